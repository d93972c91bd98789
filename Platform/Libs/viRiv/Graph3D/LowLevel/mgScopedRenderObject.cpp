/*
 * Turns a stored render description into the scene calls of its target texture. The viewport lives
 * as six plain words in which all zeros mean that none was set; BeginTarget then passes null and
 * the texture uses its full size. Each successful BeginTarget needs an EndTarget, with the target
 * pointer unchanged in between.
 */
#include "mgScopedRenderObject.h"

#include "mgRenderTextureDx.h"
#include "mgViewport.h"

bool mgScopedRenderObject::GetViewport(mgViewport& out) const
{
    bool any = false;
    // One nonzero word is enough, so 0, 0, 640, 0, 0, 0 already counts as a viewport.
    for (f32 word : m_afViewport)
        any = any || word != 0.f;
    if (!any)
        return false;
    out = mgViewport(m_afViewport[0], m_afViewport[1], m_afViewport[2], m_afViewport[3], m_afViewport[4],
                     m_afViewport[5]);
    return true;
}

void mgScopedRenderObject::SetViewport(const mgViewport& viewport)
{
    m_afViewport[0] = viewport.m_fX;
    m_afViewport[1] = viewport.m_fY;
    m_afViewport[2] = viewport.m_fWidth;
    m_afViewport[3] = viewport.m_fHeight;
    m_afViewport[4] = viewport.m_fMinZ;
    m_afViewport[5] = viewport.m_fMaxZ;
}

bool mgScopedRenderObject::BeginTarget() const
{
    if (!m_pTarget)
        return false;
    mgViewport viewport;
    const bool own = GetViewport(viewport);
    m_pTarget->BeginScene(own ? &viewport : nullptr, (m_uClearFlags & E_CLEAR_COLOR) != 0,
                          (m_uClearFlags & E_CLEAR_DEPTH) != 0, (m_uClearFlags & E_CLEAR_STENCIL) != 0);
    return true;
}

bool mgScopedRenderObject::EndTarget() const
{
    if (!m_pTarget)
        return false;
    m_pTarget->EndScene();
    return true;
}
