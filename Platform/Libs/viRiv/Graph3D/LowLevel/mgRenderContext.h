#pragma once
// What a shader, its parameters and its selector read of the render pass being drawn: the
// pass number and the omni lights, in order. The display's render pass and the scene
// graph's pass derive from it.
#include "mgLight.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class mgRenderContext
{
public:
    mgRenderContext() = default;
    virtual ~mgRenderContext() = default;

    u32 m_uPassNumber = 0;
    oxVector<oxRefPtr<mgLight>> m_vOmniLights;
};
