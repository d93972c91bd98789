#pragma once
// The kinds of surfaces and of surface-operation parameter records, with their
// text tables (design files and scripts name them without the prefix).
#include "oxEnumText.h"
#include "oxTypes.h"

OX_ENUM(ssfESurfaceType, ssfESurfaceType_PLANE = 0, ssfESurfaceType_ZONE, ssfESurfaceType_PLACEMENTSURFACE,
        ssfESurfaceType_PLACEMENTBUILDING, ssfESurfaceType_PLACEMENTROAD, ssfESurfaceType_PLACEMENTZONE,
        ssfESurfaceType_ROAD, ssfESurfaceType_BUILDINGMAP, ssfESurfaceType_ROADMAP, ssfESurfaceType_MULTILINES,
        ssfESurfaceType_SURFACEOPERATION, ssfESurfaceType_SO_PATTERNFILL, ssfESurfaceType_SO_EXPAND,
        ssfESurfaceType_PROJECT, ssfESurfaceType_SO_EXPANDSOURCE, ssfESurfaceType_VERTEXBUFFER, ssfESurfaceType_MESH,
        ssfESurfaceType_PLACEMENTROUTE, ssfESurfaceType_SO_BRUSH, ssfESurfaceType_MULTIBUS, ssfESurfaceType_MULTIMETRO)

OX_ENUM(ssfESOInfoType, ssfESOInfoType_NONE = 0, ssfESOInfoType_PATTERNFILL, ssfESOInfoType_EXPAND,
        ssfESOInfoType_EXPANDSOURCE, ssfESOInfoType_BRUSH)
