// Cube textures and their per-face render-target views.
#include "CubeTexture.h"

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "tfDirectXTex.h"

namespace WrapperDx11
{
CubeTexture::CubeTexture() = default;

// The base class destructor runs after this body, so the face views go before whatever the base
// holds.
CubeTexture::~CubeTexture() { ReleaseFaceViews(); }

void CubeTexture::ReleaseFaceViews()
{
    for (ID3D11RenderTargetView*& view : m_pCubeRTVs)
    {
        if (view)
            view->Release();
        view = nullptr;
    }
}

// Both releases come before the device check, so a failed call leaves no old texture behind.
bool CubeTexture::Create(u32 size, u32 mipLevels, DXGI_FORMAT format, s32 usage)
{
    // GetFaceRenderTargetView returns cached views unchecked; any left here would still point at
    // the previous texture.
    ReleaseFaceViews();
    ReleaseResources();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    if (!device)
        return false;
    D3D11_TEXTURE2D_DESC cubeDesc{};
    cubeDesc.Width = size;
    cubeDesc.Height = size;
    cubeDesc.MipLevels = mipLevels;
    // Direct3D 11 treats a cube as an array of six 2D slices, one for each face.
    cubeDesc.ArraySize = 6;
    cubeDesc.Format = format;
    // The zeroed description would ask for 0 samples, which Direct3D 11 rejects.
    cubeDesc.SampleDesc.Count = 1;
    FillDescription(cubeDesc, usage, true);
    ID3D11Texture2D* resource = nullptr;
    const HRESULT hr = device->CreateTexture2D(&cubeDesc, nullptr, &resource);
    MG_CHECK_HR(hr, "\"Error creating cube map texture\"");
    if (FAILED(hr))
        return false;
    SetResource(resource);
    UpdateDescription();
    return true;
}

// The value of levels matters only as zero or non-zero: asking for 5 on an image with 10 levels
// still passes 10.
bool CubeTexture::CreateFromStream(oxStreamBin& stream, u32 levels)
{
    ReleaseFaceViews();
    ReleaseResources();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    // No path returns between here and the matching Unlock, so the lock is released on failure
    // too.
    if (context)
        context->Lock();
    const u32 size = stream.GetSize();
    DirectX::TexMetadata md;
    DirectX::ScratchImage image;
    // An empty stream is turned into a failure without calling the loader.
    const HRESULT hr =
        size ? DirectX::LoadFromDDSMemory(stream.GetBuffer(), size, DirectX::DDS_FLAGS_NONE, &md, image) : E_FAIL;
    // Only levels 0 on a one-level image builds the chain; any other count takes the image as stored.
    if (FAILED(hr))
        OX_ERROR("GRAPH3D", "CubeTexture::CreateFromStream : not a DDS image (%u bytes)", size);
    else
        CreateFromImage(&image, levels == 0 ? 0u : (u32)md.mipLevels);
    if (context)
        context->Unlock();
    // Success is read from the resource itself, which covers both a failed load and a failed
    // creation. This relies on ReleaseResources having emptied it above.
    if (!GetResource())
        OX_ERROR("GRAPH3D", "CubeTexture::CreateFromStream : failed to create texture");
    return GetResource() != nullptr;
}

// The view stays owned by this object; a caller that keeps it past the next create or load needs
// its own reference.
ID3D11RenderTargetView* CubeTexture::GetFaceRenderTargetView(u32 face)
{
    if (face > 5)
        face = 5;
    // Without a resource the slot is null, because the views are released along with it, so one
    // return serves both cases.
    if (!GetResource() || m_pCubeRTVs[face])
        return m_pCubeRTVs[face];
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    if (!device)
        return nullptr;
    D3D11_RENDER_TARGET_VIEW_DESC desc{};
    desc.Format = GetFormat();
    desc.MostDetailedMip = 0;
    desc.MipLevels = 1;
    desc.FirstArraySlice = face;
    desc.ArraySize = 1;
    const HRESULT hr = device->CreateRenderTargetView(GetResource(), &desc, &m_pCubeRTVs[face]);
    MG_CHECK_HR(hr, "\"Error creating cube map render target view\"");
    // A null slot makes the next request for this face try again.
    if (FAILED(hr))
        m_pCubeRTVs[face] = nullptr;
    return m_pCubeRTVs[face];
}
} // namespace WrapperDx11
