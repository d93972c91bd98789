/*
 * Puts a hook node under its parent with the parent's bounds and forwards each Render to the
 * stored callback until the target is cleared.
 */
#include "ggRenderDrawHooker.h"

#include "oxMem.h"

ggRenderDrawHooker::ggRenderDrawHooker(void* target, Callback callback, sgGraphicPtr parent)
    : m_pTarget(target)
    , m_pCallback(callback)
{
    // Without a parent the hook still keeps its target, but gets no bounds and joins no scene.
    if (!parent)
        return;
    oxString name = parent->GetName();
    name += "_RenderDrawHooker";
    SetName(name);
    SetBoundingBox(parent->GetBoundingBox());
    Invalidate();
    const mmSphere& sphere = parent->GetBoundingSphere();
    SetBoundingSphere(sphere.center, sphere.radius);
    parent->AddChild(oxRefPtr<sgNode>(this));
}

void ggRenderDrawHooker::Render(sgRenderContext& context)
{
    if (m_pTarget && m_pCallback)
        m_pCallback(m_pTarget, context);
}

void ggRenderDrawHooker::ClearTarget()
{
    m_pTarget = nullptr;
    m_pCallback = nullptr;
}
