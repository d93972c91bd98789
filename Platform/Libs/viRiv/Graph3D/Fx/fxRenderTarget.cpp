// Render targets of render passes and effects.
#include "fxRenderTarget.h"

#include <cmath>

#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxLog.h"
#include "oxMem.h"

// An open scene is ended here because the texture is still held during this body; the members are
// destroyed only after it.
fxRenderTarget::~fxRenderTarget()
{
    if (m_bInScene)
        EndScene();
}

fxRenderTargetPtr fxRenderTarget::s_Create()
{
    // The deleter pairs OX_DELETE with OX_NEW, so the last owner returns the block the way it was
    // obtained.
    return fxRenderTargetPtr(OX_NEW(25) fxRenderTarget(), [](fxRenderTarget* p) { OX_DELETE(p); });
}

DXGI_FORMAT fxRenderTarget::DepthFormatOf(bool withDepth, bool withStencil)
{
    if (!withDepth)
        return DXGI_FORMAT_UNKNOWN;
    return withStencil ? DXGI_FORMAT_D24_UNORM_S8_UINT : DXGI_FORMAT_D32_FLOAT;
}

bool fxRenderTarget::Create(u32 width, u32 height, DXGI_FORMAT colourFormat, bool withDepth, bool withStencil)
{
    // The open scene belongs to the old texture. Ended later, EndScene would reach the new
    // texture, which never began one.
    if (m_bInScene)
        EndScene();
    m_uWidth = width;
    m_uHeight = height;
    m_bWithDepth = withDepth;
    m_bWithStencil = withStencil;
    m_eColorFormat = colourFormat;
    m_pTexture.reset(OX_NEW(25) mgRenderTextureDx(), [](mgRenderTextureDx* p) { OX_DELETE(p); });
    const bool ok = m_pTexture->Create(width, height, colourFormat, DepthFormatOf(withDepth, withStencil));
    if (!ok)
        OX_ERROR("GRAPH3D", "fxRenderTarget::Create: no %ux%u render texture", width, height);
    // A new texture does not know the stored clear colour, so it is handed over after each
    // creation.
    m_pTexture->SetClearColor(m_ClearColor);
    return ok;
}

bool fxRenderTarget::CreateRelative(f32 scale, DXGI_FORMAT colourFormat, bool withDepth, bool withStencil)
{
    // Written as a negated comparison so that NaN, which compares false, is refused too; infinity
    // passes it and is caught by isfinite.
    if (!(scale > 0.f) || !std::isfinite(scale))
    {
        OX_ERROR("GRAPH3D", "fxRenderTarget::CreateRelative: scale %g refused (a finite value above 0 is needed)",
                 (double)scale);
        return false;
    }
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
    {
        OX_ERROR("GRAPH3D", "fxRenderTarget::CreateRelative: no engine to take the back buffer's size from");
        return false;
    }
    // The cast drops the fraction: 0.5 of a 1365 pixel wide back buffer gives 682.
    const u32 width = (u32)(scale * (f32)engine->GetBackBufferWidth());
    const u32 height = (u32)(scale * (f32)engine->GetBackBufferHeight());
    // Stored only after the checks, so a refused scale does not change what Recreate will use.
    m_fScale = scale;
    return Create(width, height, colourFormat, withDepth, withStencil);
}

bool fxRenderTarget::Recreate()
{
    // Zero marks that no scale is stored; CreateRelative refuses 0, so the exact comparison is
    // enough.
    if (m_fScale == 0.f)
        return Create(m_uWidth, m_uHeight, m_eColorFormat, m_bWithDepth, m_bWithStencil);
    return CreateRelative(m_fScale, m_eColorFormat, m_bWithDepth, m_bWithStencil);
}

void fxRenderTarget::Release()
{
    if (!m_pTexture)
        return;
    if (m_bInScene)
        EndScene();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The controller is told first because it needs the pointer that the reset below clears.
    if (mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr)
        ctrl->RemoveTexture(m_pTexture);
    m_pTexture.reset();
}

void fxRenderTarget::SetClearColor(const mgColor& colour)
{
    m_ClearColor = colour;
    if (m_pTexture)
        m_pTexture->SetClearColor(colour);
}

void fxRenderTarget::BeginScene(u8 clearColour, u8 clearDepth, u8 clearStencil)
{
    // Scenes do not nest: a second BeginScene is ignored, and one EndScene closes the first.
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

void fxRenderTarget::Lock()
{
    OX_ASSERT_TEXT(!m_bLock, "CORE", "m_bLock == false", "fxRenderTarget allready locked");
    m_bLock = true;
}

void fxRenderTarget::Unlock()
{
    OX_ASSERT_TEXT(m_bLock, "CORE", "m_bLock == true", "fxRenderTarget not locked");
    m_bLock = false;
}
