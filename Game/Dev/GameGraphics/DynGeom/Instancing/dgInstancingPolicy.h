#pragma once
// How instanced objects are drawn: not at all through instancing, one instanced draw per mesh
// with the matrices on a second stream, matrices in shader constants, or the best the engine
// offers. Files name the values without the "dgEInstancingPolicy_" prefix.
#include "oxEnumText.h"

OX_ENUM(dgEInstancingPolicy, dgEInstancingPolicy_NONE = 0, dgEInstancingPolicy_HARDWARE, dgEInstancingPolicy_SHADER,
        dgEInstancingPolicy_AUTO)
