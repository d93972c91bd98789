// Render textures: scenes drawn into a texture.
#include "mgRenderTextureDx.h"

#include <strings.h>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "oxFileUtils.h"
#include "oxLog.h"

using WrapperDx11::Texture;

namespace
{
void RenderTextureCheckZ(f32 z)
{
    // The check reports a value outside 0 to 1 but does not change it; BeginScene clamps its own
    // copy before clearing.
    OX_ASSERT_TEXT(z >= 0.0f && z <= 1.0f, "CORE", "m_ClearZ >= 0.0f && m_ClearZ <= 1.0f", "%s",
                   "BeginScene(): Invalid Z value");
}
} // namespace

mgRenderTextureDx::mgRenderTextureDx() = default;

mgRenderTextureDx::~mgRenderTextureDx() = default;

bool mgRenderTextureDx::Create(u32 width, u32 height, DXGI_FORMAT colourFormat, DXGI_FORMAT depthFormat)
{
    bool ok = true;
    // An unknown colour format skips this step and still counts as success, which allows a texture
    // with depth alone.
    if (colourFormat != DXGI_FORMAT_UNKNOWN)
        ok = Texture::Create(width, height, colourFormat, 1, WrapperDx11::TextureUsage_RENDERTARGET);
    // The old depth texture goes first, so creating again with an unknown depth format leaves none
    // behind.
    ReleaseDepth();
    if (depthFormat != DXGI_FORMAT_UNKNOWN)
    {
        m_pDepth = Texture::s_Create();
        const s32 usage = depthFormat == DXGI_FORMAT_R32_TYPELESS
                              ? WrapperDx11::TextureUsage_DEPTHSTENCIL_SHADERRESOURCE
                              : WrapperDx11::TextureUsage_DEPTHSTENCIL;
        // The earlier result stands last in the condition, so the depth texture is attempted even
        // when the colour texture failed. The return value is true when every requested part was
        // made.
        ok = m_pDepth && m_pDepth->Create(width, height, depthFormat, 1, usage) && ok;
    }
    return ok;
}

void mgRenderTextureDx::ReleaseDepth() { m_pDepth.reset(); }

void mgRenderTextureDx::BeginScene(const mgViewport* viewport, bool clearColour, bool clearDepth, bool clearStencil)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context)
        return;
    // The engine's flag is kept so that a scene opened inside another one does not end the outer
    // one. There is one slot per texture, so each BeginScene on a texture needs its EndScene
    // before the next BeginScene on it.
    m_bOuterInScene = engine->IsInScene();
    engine->SetInScene(true);
    // Viewport and targets are saved before they are replaced below; EndScene pops both, in
    // reverse order.
    context->PushViewport(nullptr);
    context->PushRenderTarget();
    ID3D11DepthStencilView* depth = m_pDepth ? m_pDepth->GetDepthStencilView() : nullptr;
    context->SetRenderTarget(GetRenderTargetView(), depth);
    // Without a viewport the whole texture is used: a 512 by 256 texture gets 0, 0, 512, 256 with
    // depth 0 to 1.
    context->SetViewport(viewport ? *viewport : mgViewport(0.f, 0.f, (f32)GetWidth(), (f32)GetHeight(), 0.f, 1.f));
    if (clearColour)
        Clear();
    RenderTextureCheckZ(m_ClearZ);
    if (depth && (clearDepth || clearStencil))
    {
        // Clamped for the clear alone, so a stored 1.5 clears to 1 while GetClearZ still returns
        // 1.5.
        const f32 z = m_ClearZ < 0.f ? 0.f : (m_ClearZ > 1.f ? 1.f : m_ClearZ);
        context->ClearDepthStencil(depth, z, m_ClearStencil);
    }
}

void mgRenderTextureDx::EndScene()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context)
        return;
    context->PopRenderTarget();
    context->PopViewport();
    // Restores what BeginScene found, which is true when this scene was nested in another.
    engine->SetInScene(m_bOuterInScene);
}

void mgRenderTextureDx::Clear()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context)
        return;
    f32 colour[4];
    m_ClearColor.ToVector4(colour);
    // Clears this texture's own view, whatever target is bound at the time, so it can also be
    // called outside BeginScene and EndScene.
    context->ClearRenderTarget(GetRenderTargetView(), colour);
}

void mgRenderTextureDx::SetClearZ(f32 z)
{
    RenderTextureCheckZ(z);
    m_ClearZ = z;
}

bool mgRenderTextureDx::SaveAsBMP(const oxString& path, u32 level)
{
    return SaveSurfaceToFile(path, WrapperDx11::TextureImage_BMP, level);
}

bool mgRenderTextureDx::SaveAsDDS(const oxString& path, u32 level)
{
    return SaveSurfaceToFile(path, WrapperDx11::TextureImage_DDS, level);
}

bool mgRenderTextureDx::SaveAs(const oxString& path)
{
    const oxString ext = oxFileFunc::GetExtension(path);
    const char* e = ext.c_str();
    // Accepts the extension with or without its leading dot.
    if (*e == '.')
        ++e;
    // BMP is the fallback for a missing or unknown extension. The comparisons ignore case, so
    // "PNG" and "png" both select PNG.
    u32 type = WrapperDx11::TextureImage_BMP;
    if (strcasecmp(e, "jpg") == 0 || strcasecmp(e, "jpeg") == 0)
        type = WrapperDx11::TextureImage_JPEG;
    else if (strcasecmp(e, "tga") == 0)
        type = WrapperDx11::TextureImage_TGA;
    else if (strcasecmp(e, "png") == 0)
        type = WrapperDx11::TextureImage_PNG;
    else if (strcasecmp(e, "dds") == 0)
        type = WrapperDx11::TextureImage_DDS;
    return SaveSurfaceToFile(path, type, 0);
}
