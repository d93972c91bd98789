#pragma once
// The points where a zone outline or a line meets the existing network: a
// plain snap point and the one of a station building. They live in the zoning
// factory's pools, chosen by the type each one reports.
#include "mmPnt.h"
#include "oxEnumText.h"

OX_ENUM(vplzEMultiLinesType, vplzEMultiLinesType_NORMAL = 0, vplzEMultiLinesType_BUILDING = 1,
        vplzEMultiLinesType_COUNT = 2)

class vplzSnapPoint
{
public:
    virtual ~vplzSnapPoint() = default;
    virtual vplzEMultiLinesType GetType() const { return vplzEMultiLinesType_NORMAL; }

    P3f m_Position{0.f, 0.f, 0.f};
    bool m_bSnapped = false;
};

class vplzBuildingSnapPoint : public vplzSnapPoint
{
public:
    vplzEMultiLinesType GetType() const override { return vplzEMultiLinesType_BUILDING; }
};
