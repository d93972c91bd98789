#pragma once
// A render pass of the graph engine: a name, the mask written into the render context, the
// direction the traversal list is drawn in, and an optional render target with its clears.
#include "fxRenderTarget.h"
#include "oxString.h"
#include "oxTypes.h"

class sgRenderPass
{
public:
    // "Unnamed", mask 1, forward, no target.
    sgRenderPass();
    sgRenderPass(const char* name, u32 mask, u32 direction, const fxRenderTargetPtr& target = fxRenderTargetPtr(),
                 u8 clearColour = 1, u8 clearDepth = 0, u8 clearStencil = 0);

    oxString m_Name;
    u32 m_uMask = 1;
    u32 m_uDirection = 0; // 0 first entry first, 1 last entry first
    fxRenderTargetPtr m_pTarget;
    u8 m_aTargetClears[3] = {1, 0, 0};
};
