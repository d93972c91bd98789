#pragma once
// The render context of the scene graph: the pass number of the engine's context carries the
// mask of the pass being drawn (1 "Opac", 2 "Alpha", 4 "Add", 8 shadow, 16 and 256 for other
// callers), a mesh publishes its fade state and its box while it draws, and the traversal's
// debug switch tells the handlers whether to draw their debug shapes. The object being drawn
// may publish its render values and its box for the per-object shader values (both may be null).
#include <boost/shared_ptr.hpp>

#include "mgRenderContext.h"
#include "mpColor.h"

class ggBlendFactors;
struct mmAABB;
namespace WrapperDx11
{
class Texture;
}

// What the per-object shader values read of the object being drawn.
class sgRenderValues
{
public:
    virtual ~sgRenderValues() = default;
    // Whether the object is of the given game type (3: a building under construction).
    virtual bool IsOfType(u32 type) const { return type == m_uType; }

    bool m_bDirt = false;
    f32 m_fDirtIntensity = 0.f;
    bool m_bHighlight = false;
    mgColor m_HighlightColor;
    f32 m_fAlphaFirst = 1.f;
    f32 m_fAlphaSecond = 1.f;
    f32 m_fConstructionOffset = 0.f;
    u32 m_uType = 0;
    // A picture of the object's own (an advertising board's poster): the picture parameter binds
    // it in place of its material's; null for none.
    boost::shared_ptr<WrapperDx11::Texture> m_pPicture;
};

class sgRenderContext : public mgRenderContext
{
public:
    u32 GetPassMask() const { return m_uPassNumber; }
    void SetPassMask(u32 mask) { m_uPassNumber = mask; }

    const ggBlendFactors* m_pFadeState = nullptr;
    const mmAABB* m_pBox = nullptr;
    const sgRenderValues* m_pRenderValues = nullptr;
    // The debug switch of the traversal being drawn, written by the engine before each pass.
    bool m_bDebug = false;
    // The attribute kinds the context carries (the water's reflection context carries kind 5,
    // which the display's passes test).
    u32 m_uAttributeKinds = 0;
    bool HasAttribute(u32 kind) const { return kind < 32 && (m_uAttributeKinds & (1u << kind)) != 0; }
    void AddAttribute(u32 kind)
    {
        if (kind < 32)
            m_uAttributeKinds |= 1u << kind;
    }
};
