#pragma once
// What a shader, its parameters and its selector read of the render pass being drawn: the
// pass number and the omni lights, in order, and the three words a renderer hands to the copy
// routine of its dynamic vertex buffer. The display's render pass and the scene graph's pass
// derive from it.
#include "mgLight.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

// Three 32-bit words for a copy routine that transforms vertices while copying them into a
// vertex buffer; whoever makes the context writes them, 0 until then.
struct mgRenderCopyValue
{
    u32 m_auWords[3] = {0, 0, 0};
};
static_assert(sizeof(mgRenderCopyValue) == 12, "the copy value is three 32-bit words");

class mgRenderContext
{
public:
    mgRenderContext() = default;
    virtual ~mgRenderContext() = default;

    u32 m_uPassNumber = 0;
    oxVector<oxRefPtr<mgLight>> m_vOmniLights;
    mgRenderCopyValue m_CopyValue;
};
