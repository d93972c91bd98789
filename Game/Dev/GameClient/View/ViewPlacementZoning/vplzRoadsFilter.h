#pragma once
// The road filters of the road-map interiors, one class per filter type (none
// answers MIN_CUT).
#include "oxEnumText.h"

OX_ENUM(vplzERoadsFilterType, vplzERoadsFilterType_STANDARD = 0, vplzERoadsFilterType_L_CUT = 1,
        vplzERoadsFilterType_MIN_CUT = 2, vplzERoadsFilterType_EMPTY = 3, vplzERoadsFilterType_COUNT = 4)

class vplzRoadsFilter
{
public:
    virtual ~vplzRoadsFilter() = default;
    virtual vplzERoadsFilterType GetType() const = 0;
};

class vplzStandardRoadsFilter : public vplzRoadsFilter
{
public:
    vplzERoadsFilterType GetType() const override { return vplzERoadsFilterType_STANDARD; }
};

class vplzLCutRoadsFilter : public vplzRoadsFilter
{
public:
    vplzERoadsFilterType GetType() const override { return vplzERoadsFilterType_L_CUT; }
};

class vplzEmptyRoadsFilter : public vplzRoadsFilter
{
public:
    vplzERoadsFilterType GetType() const override { return vplzERoadsFilterType_EMPTY; }
};
