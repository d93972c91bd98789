#pragma once
// The render context of the scene graph: the pass number of the engine's context carries the
// mask of the pass being drawn (1 "Opac", 2 "Alpha", 4 "Add", 8 shadow, 16 and 256 for other
// callers), a mesh publishes its fade state and its box while it draws, and the traversal's
// debug switch tells the handlers whether to draw their debug shapes.
#include "mgRenderContext.h"

class ggBlendFactors;
struct mmAABB;

class sgRenderContext : public mgRenderContext
{
public:
    u32 GetPassMask() const { return m_uPassNumber; }
    void SetPassMask(u32 mask) { m_uPassNumber = mask; }

    const ggBlendFactors* m_pFadeState = nullptr;
    const mmAABB* m_pBox = nullptr;
    // The debug switch of the traversal being drawn, written by the engine before each pass.
    bool m_bDebug = false;
};
