// The occlusion-check node and its visibility and render handlers.
#include "sgOcclusionCheck.h"

#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgRenderContext.h"

namespace
{
// The cast is unchecked: the handlers below are registered for the occlusion-check class only, so
// the node must be one.
sgOcclusionCheck& AsCheck(const sgNodePtr& node) { return static_cast<sgOcclusionCheck&>(*node); }

// The visibility test of the first child; a check without children is not visible.
bool FirstChildVisible(sgOcclusionCheck& check, sgCullContext& context, sgAction& action)
{
    const sgNodePtr first = check.FindChild(0);
    if (!first)
        return false;
    // Cleared first, so that a child without a handler, or one whose handler leaves the flag
    // alone, counts as not accepted.
    context.m_bAccepted = false;
    if (sgActionHandler handler = action.GetHandler(first->GetClassID()))
        handler(first, &context, action);
    // A graphic child is judged by its own visible state once its handler has run, any other kind
    // by the flag left in the context.
    if (first->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return static_cast<sgGraphic&>(*first).IsVisible();
    return context.m_bAccepted;
}

// The first child's handler is called from here because the answer false keeps the walk from
// reaching it; only a forced-visible check answers true.
bool CullCheck(const sgNodePtr& node, void* param, sgAction& action)
{
    sgOcclusionCheck& check = AsCheck(node);
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    if (check.IsForcedVisible())
    {
        check.SetVisible(true);
        context.m_bAccepted = true;
        return true;
    }
    const bool childVisible = FirstChildVisible(check, context, action);
    // The child's handler has run even for a hidden check; being hidden only overrides the result.
    const bool visible = childVisible && !check.IsHidden();
    check.SetVisible(visible);
    context.m_bAccepted = visible;
    context.m_bTransparent = false;
    return false;
}

bool RenderCheck(const sgNodePtr& node, void* param, sgAction&)
{
    sgOcclusionCheck& check = AsCheck(node);
    sgRenderContext* context = static_cast<sgRenderContext*>(param);
    if (context && context->GetPassMask() == 256 && !check.IsForcedVisible())
        check.Render(*context);
    return true;
}
} // namespace

sgOcclusionCheckPtr sgOcclusionCheck::s_Create()
{
    return sgOcclusionCheckPtr(OX_NEW(sgNodeAllocator) sgOcclusionCheck());
}

oxString& sgOcclusionCheck::GetTypeName(oxString& out) const
{
    out = "sgOcclusionCheck";
    return out;
}

void sgOcclusionCheck::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, sgEObjectClassID_OCCLUSION_CHECK, CullCheck);
    controller.SetHandler(sgEAction_RENDER, sgEObjectClassID_OCCLUSION_CHECK, RenderCheck);
}
