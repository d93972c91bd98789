// Render passes.
#include "sgRenderPass.h"

sgRenderPass::sgRenderPass() : m_Name("Unnamed") {}

// The clears are stored in the order colour, depth, stencil; a pass made without them gets 1, 0,
// 0.
sgRenderPass::sgRenderPass(const char* name, u32 mask, u32 direction, const fxRenderTargetPtr& target, u8 clearColour,
                           u8 clearDepth, u8 clearStencil)
    : m_Name(name)
    , m_uMask(mask)
    , m_uDirection(direction)
    , m_pTarget(target)
    , m_aTargetClears{clearColour, clearDepth, clearStencil}
{}
