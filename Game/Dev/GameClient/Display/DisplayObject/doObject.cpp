/*
 * Gives display objects their default behaviour, mostly empty hooks for derived classes to
 * override, and the static helpers that read and write highlight and dirt in a graphic node's
 * display state. The readers only look at an existing state, while the writers create it on
 * demand, so asking never adds a state to a node.
 */
#include "doObject.h"

#include "doObjectDesc.h"
#include "mmAABB.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "sgGraphic.h"
#include "sgRenderContext.h"

namespace
{
// The graphic behind the node, or null: a null node silently, another class reported.
sgGraphic* GraphicOf(const sgNodePtr& node)
{
    // A null node passes the assertion. The class is tested again below, so a node of another
    // class still gives null and is never cast.
    OX_ASSERT_TEXT(node ? node->IsClassCompatible(sgEObjectClassID_GRAPHIC) : true, "CORE",
                   "_pNode != 0 ? _pNode->IsClassCompatible( sgEObjectClassID_GRAPHIC ) : true", "%s",
                   "the node is not a graphic");
    if (!node || !node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return nullptr;
    return static_cast<sgGraphic*>(node.Get());
}
} // namespace

bool doObject::Setup(const doObjectDesc& desc)
{
    m_iScene = desc.m_iScene;
    return clSimpleton::Init();
}

void doObject::SetTransform(const mmTransform&) {}

void doObject::GetTransform(mmTransform& out) const { out = mmTransform(); }

void doObject::GetBoundingBox(mmAABB& out) const { out = mmAABB(P3f(-0.5f, -0.5f, -0.5f), P3f(0.5f, 0.5f, 0.5f)); }

void doObject::Update(const cglTimeDesc&) {}

void doObject::SetVisible(bool visible)
{
    // Only the visible bit changes: flags 6 become 7 when shown and 6 again when hidden.
    m_uFlags = visible ? (m_uFlags | eFlag_VISIBLE) : (m_uFlags & ~(u32)eFlag_VISIBLE);
}

void doObject::SetHighlight(bool, const mgColor*) {}

void doObject::OnLink(doObjectCollection*) {}

void doObject::OnUnlink() {}

bool doObject::s_IsHighlighted(const sgNodePtr& node)
{
    const sgGraphic* graphic = GraphicOf(node);
    const sgRenderValues* state = graphic ? graphic->GetDisplayState() : nullptr;
    return state && state->m_bHighlight;
}

void doObject::s_SetHighlight(const sgNodePtr& node, bool on, const mgColor* colour)
{
    if (sgGraphic* graphic = GraphicOf(node))
    {
        sgRenderValues& state = graphic->GetOrCreateDisplayState();
        state.m_bHighlight = on;
        // Without a colour the one set earlier stays.
        if (colour)
            state.m_HighlightColor = *colour;
    }
}

bool doObject::s_IsDeteriorated(const sgNodePtr& node)
{
    const sgGraphic* graphic = GraphicOf(node);
    const sgRenderValues* state = graphic ? graphic->GetDisplayState() : nullptr;
    return state && state->m_bDirt;
}

void doObject::s_SetDeteriorated(const sgNodePtr& node, bool on)
{
    if (sgGraphic* graphic = GraphicOf(node))
        graphic->GetOrCreateDisplayState().m_bDirt = on;
}
