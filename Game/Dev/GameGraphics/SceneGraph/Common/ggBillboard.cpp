/*
 * Looks up an icon's rectangle in the renderer's atlas and, each time the cull action reaches a
 * billboard node, fills one quad of the renderer with it. SetIcon needs the renderer set first.
 * Nodes are drawn only after s_RegisterHandlers has run on the controller.
 */
#include "ggBillboard.h"

#include "dgBillboardRenderer.h"
#include "oxLog.h"
#include "sgActionCtrl.h"
#include "taNamedAtlas.h"

void ggBillboard::SetIcon(const char* name)
{
    if (!m_pRenderer)
    {
        OX_ASSERT_TEXT(false, "GAMEGRAPHICS", "m_pRenderer != NULL", "set renderer before.");
        return;
    }
    const taNamedAtlas* atlas = m_pRenderer->GetAtlas();
    if (!atlas || !name)
        return;
    const s32 index = atlas->GetIconIndex(name);
    if (!atlas->IsValidIndex(index))
        return;
    const taTextureRect rect = atlas->GetTextureRect(index);
    m_IconRect = dgTexRect{rect.m_fLeft, rect.m_fTop, rect.m_fRight, rect.m_fBottom};
}

bool ggBillboard::s_Cull(const sgNodePtr& node, void*, sgAction&)
{
    // The cast holds because the handler is registered for the billboard class identifier alone.
    ggBillboard& billboard = static_cast<ggBillboard&>(*node);
    // Only the plain layout takes billboard quads; an XY renderer draws other shapes.
    auto* renderer = dynamic_cast<dgBillboardRenderer*>(billboard.m_pRenderer);
    if (!renderer || billboard.IsHidden())
        return true;
    // Draw may hand out no quad; the node is then left out for this pass.
    if (dgBillboardQuad* quad = renderer->Draw())
        quad->Set(billboard.GetWorldPosition(), billboard.GetSize(), billboard.m_IconRect);
    return true;
}

void ggBillboard::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_BILLBOARD, &ggBillboard::s_Cull);
}
