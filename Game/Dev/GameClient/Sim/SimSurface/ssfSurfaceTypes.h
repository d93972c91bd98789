#pragma once
// The kinds of surfaces and of surface-operation parameter records.
#include "oxTypes.h"

enum ssfESurfaceType : s32
{
    ssfESurfaceType_PLANE = 0,
    ssfESurfaceType_ZONE = 1,
    ssfESurfaceType_PLACEMENTSURFACE = 2,
    ssfESurfaceType_PLACEMENTBUILDING = 3,
    ssfESurfaceType_PLACEMENTROAD = 4,
    ssfESurfaceType_PLACEMENTZONE = 5,
    ssfESurfaceType_ROAD = 6,
    ssfESurfaceType_BUILDINGMAP = 7,
    ssfESurfaceType_ROADMAP = 8,
    ssfESurfaceType_MULTILINES = 9,
    ssfESurfaceType_SURFACEOPERATION = 10,
    ssfESurfaceType_SO_PATTERNFILL = 11,
    ssfESurfaceType_SO_EXPAND = 12,
    ssfESurfaceType_PROJECT = 13,
    ssfESurfaceType_SO_EXPANDSOURCE = 14,
    ssfESurfaceType_VERTEXBUFFER = 15,
    ssfESurfaceType_MESH = 16,
    ssfESurfaceType_PLACEMENTROUTE = 17,
    ssfESurfaceType_SO_BRUSH = 18,
    ssfESurfaceType_MULTIBUS = 19,
    ssfESurfaceType_MULTIMETRO = 20,
};

enum ssfESOInfoType : s32
{
    ssfESOInfoType_NONE = 0,
    ssfESOInfoType_PATTERNFILL = 1,
    ssfESOInfoType_EXPAND = 2,
    ssfESOInfoType_EXPANDSOURCE = 3,
    ssfESOInfoType_BRUSH = 4,
};
