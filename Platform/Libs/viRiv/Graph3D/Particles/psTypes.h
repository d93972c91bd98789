#pragma once
// The enumerations of particle systems, declared with their texts for oxEnumText.
#include "oxEnumText.h"

OX_ENUM(psEEmissionType, psEEmissionType_POINT = 0, psEEmissionType_SPRAY = 1, psEEmissionType_CUBE = 2,
        psEEmissionType_SPHERE = 3, psEEmissionType_LINE = 4, psEEmissionType_PLANE = 5)
OX_ENUM(psEType, psEType_GPU_STATIC_PARTICLES = 0, psEType_GPU_DYNAMIC_PARTICLES = 1, psEType_CPU_PARTICLES = 2)
OX_ENUM(psEShapeType, psEShapeType_CAMERA_BILLBOARD = 0, psEShapeType_ORIENTED_BILLBOARD = 1)

// Stored values are checked before they become enumerators.
constexpr u32 k_psETypeCount = 3;
constexpr u32 k_psEShapeTypeCount = 2;
