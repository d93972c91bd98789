/*
 * Owns the depth texture that shadows are drawn into and passes it to the shaders through the
 * shared shadow record. Create must succeed first; each render is then Begin, the draws, End. The
 * record's texture pointer is emptied by Begin and Release and filled again by End.
 */
#include "ggShadowMap.h"

#include "mgDeviceContextLock.h"
#include "mgHResult.h"
#include "mgRenderTextureDx.h"
#include "mgScopedRenderObject.h"
#include "mgTextureCtrl.h"
#include "mgViewport.h"
#include "shdFXMacro.h"

ggShadowMap::ggShadowMap(const ggShadowStatePtr& record) : m_pRecord(record) {}

ggShadowMap::~ggShadowMap()
{
    // Must run while the record is still held, since Release empties the record's texture through
    // it.
    Release();
    m_pRecord = nullptr;
}

bool ggShadowMap::Create()
{
    Release();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !m_pRecord)
        return false;
    // Read only here, so a new size in the record takes effect at the next Create.
    const u32 size = m_pRecord->m_uMapSize;
    if (shdFXMacroMap* macros = engine->GetFXMacroMap())
        macros->Set("_NVIDIA", "true");
    // Typeless storage lets one texture carry both the D32 depth view and the R32 float shader
    // view.
    if (mgTextureCtrl* textures = engine->GetTextureCtrl())
        m_pRenderTexture = textures->CreateRenderTexture(size, size, DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_R32_TYPELESS);
    const boost::shared_ptr<WrapperDx11::Texture> depth =
        m_pRenderTexture ? m_pRenderTexture->GetDepthTexture() : boost::shared_ptr<WrapperDx11::Texture>();
    ID3D11Device* device = mgEngineDevice();
    // Starts as a failure so that a missing device or texture takes the same path as a failed
    // call.
    HRESULT hr = E_FAIL;
    if (device && depth && depth->GetResource())
    {
        // A 2D view of mip 0 (the stand-in's views name no dimension: the resource's is taken).
        D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
        desc.Format = DXGI_FORMAT_D32_FLOAT;
        desc.MostDetailedMip = 0;
        desc.MipLevels = 1;
        hr = device->CreateDepthStencilView(depth->GetResource(), &desc, &m_pRenderTextureView);
    }
    MG_CHECK_HR(hr, "Could not create CreateDepthStencilView.");
    if (FAILED(hr))
        m_pRenderTextureView = nullptr;
    return IsBindable();
}

void ggShadowMap::Begin(const mgViewport* viewport, bool clear)
{
    mgScopedRenderObject description;
    if (viewport)
        description.SetViewport(*viewport);
    if (clear)
        description.m_uClearFlags = mgScopedRenderObject::E_CLEAR_COLOR | mgScopedRenderObject::E_CLEAR_DEPTH |
                                    mgScopedRenderObject::E_CLEAR_STENCIL;
    Begin(description);
}

void ggShadowMap::Begin(mgScopedRenderObject& description)
{
    // Direct3D 11 cannot have a texture bound for reading and depth writing at once, so the record
    // lets go before binding.
    if (m_pRecord)
        m_pRecord->m_pShadowMap.reset();
    description.m_pTarget = m_pRenderTexture;
    description.BeginTarget();
}

void ggShadowMap::End()
{
    if (!m_pRenderTexture)
        return;
    m_pRenderTexture->EndScene();
    // The shaders read the depth through its R32 float view.
    if (m_pRecord)
        m_pRecord->m_pShadowMap = m_pRenderTexture->GetDepthTexture();
}

void ggShadowMap::Clear()
{
    Begin(nullptr, true);
    End();
}

void ggShadowMap::Release()
{
    m_pRenderTexture.reset();
    if (m_pRecord)
        m_pRecord->m_pShadowMap.reset();
    if (m_pRenderTextureView)
    {
        // A raw COM pointer: its reference is dropped by hand, and nulling it prevents a second
        // release.
        m_pRenderTextureView->Release();
        m_pRenderTextureView = nullptr;
    }
}
