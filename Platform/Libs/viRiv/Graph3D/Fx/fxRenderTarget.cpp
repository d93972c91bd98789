// Render targets of render passes.
#include "fxRenderTarget.h"

#include "oxLog.h"
#include "oxMem.h"

fxRenderTarget::~fxRenderTarget()
{
    if (m_bInScene)
        EndScene();
}

fxRenderTargetPtr fxRenderTarget::s_Create()
{
    return fxRenderTargetPtr(OX_NEW(25) fxRenderTarget(), [](fxRenderTarget* p) { OX_DELETE(p); });
}

bool fxRenderTarget::Create(u32 width, u32 height, DXGI_FORMAT colourFormat, DXGI_FORMAT depthFormat)
{
    boost::shared_ptr<mgRenderTextureDx> texture(OX_NEW(25) mgRenderTextureDx(),
                                                 [](mgRenderTextureDx* p) { OX_DELETE(p); });
    if (!texture->Create(width, height, colourFormat, depthFormat))
    {
        OX_ERROR("GRAPH3D", "fxRenderTarget::Create: no %ux%u render texture", width, height);
        return false;
    }
    m_pTexture = texture;
    return true;
}

void fxRenderTarget::BeginScene(u8 clearColour, u8 clearDepth, u8 clearStencil)
{
    if (!m_pTexture || m_bInScene)
        return;
    m_pTexture->BeginScene(nullptr, clearColour != 0, clearDepth != 0, clearStencil != 0);
    m_bInScene = true;
}

void fxRenderTarget::EndScene()
{
    if (!m_pTexture || !m_bInScene)
        return;
    m_pTexture->EndScene();
    m_bInScene = false;
}
