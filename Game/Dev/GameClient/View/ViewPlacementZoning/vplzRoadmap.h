#pragma once
// The road maps of the zoning tools, one class per road map type.
#include "oxEnumText.h"

OX_ENUM(vplzERoadmapType, vplzERoadmapType_RADIAL = 0, vplzERoadmapType_OBB = 1, vplzERoadmapType_LINE = 2,
        vplzERoadmapType_COUNT = 3)

class vplzRoadmap
{
public:
    virtual ~vplzRoadmap() = default;
    virtual vplzERoadmapType GetType() const = 0;
};

class vplzRadialRoadmap : public vplzRoadmap
{
public:
    vplzERoadmapType GetType() const override { return vplzERoadmapType_RADIAL; }
};

class vplzObbRoadmap : public vplzRoadmap
{
public:
    vplzERoadmapType GetType() const override { return vplzERoadmapType_OBB; }
};

class vplzLineRoadmap : public vplzRoadmap
{
public:
    vplzERoadmapType GetType() const override { return vplzERoadmapType_LINE; }
};
