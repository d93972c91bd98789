// Volume textures: DDS volumes with their mip chain, made into a 3D resource and its view.
#include "VolumeTexture.h"

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "tfDirectXTex.h"

namespace WrapperDx11
{
// Loads a DDS volume from memory, may build its mip chain, and creates the 3D resource with a
// shader view. A load drops what the object held before, then works under the context lock when
// there is a context. Success is judged at the end by m_pVolume alone, so a missing device and a
// failed creation both come out as false.
VolumeTexture::VolumeTexture() = default;

VolumeTexture::~VolumeTexture() { ReleaseVolume(); }

void VolumeTexture::ReleaseVolume()
{
    // Nulling the pointer after Release keeps a second call, such as the destructor's after a
    // reload, from releasing twice. The description is zeroed with it so that GetVolumeDesc never
    // describes a volume that is gone.
    ReleaseResources();
    if (m_pVolume)
        m_pVolume->Release();
    m_pVolume = nullptr;
    m_VolumeDesc = D3D11_TEXTURE3D_DESC{};
}

bool VolumeTexture::CreateFromStream(oxStreamBin& stream, u32 levels)
{
    ReleaseVolume();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (context)
        context->Lock();
    const u32 size = stream.GetSize();
    DirectX::TexMetadata md;
    DirectX::ScratchImage image;
    // An empty stream becomes E_FAIL without calling the loader, so it is reported like bad data.
    // md is read below only after the result has passed the FAILED test.
    HRESULT hr =
        size ? DirectX::LoadFromDDSMemory(stream.GetBuffer(), size, DirectX::DDS_FLAGS_NONE, &md, image) : E_FAIL;
    if (FAILED(hr) || md.dimension != DirectX::TEX_DIMENSION_TEXTURE3D)
        OX_ERROR("GRAPH3D", "VolumeTexture::CreateFromStream : not a DDS volume (%u bytes)", size);
    else if (device)
    {
        // Block formats have no volume filter here: they keep the levels they came with.
        DirectX::ScratchImage chain;
        const DirectX::ScratchImage* use = &image;
        // A stored 64 x 64 x 64 volume with one level gets 7 levels here (64, 32, 16, 8, 4, 2, 1).
        // If the filter fails, use still points at the loaded image and the volume is made with
        // its single level.
        if (levels == 0 && md.mipLevels == 1 && !DirectX::IsCompressed(md.format))
        {
            hr = DirectX::GenerateMipMaps3D(image.GetImages(), md.depth, DirectX::TEX_FILTER_DEFAULT, 0, chain);
            MG_CHECK_HR(hr, "\"VolumeTexture::CreateFromStream mip chain error\"");
            if (SUCCEEDED(hr))
                use = &chain;
        }
        ID3D11Resource* resource = nullptr;
        hr = DirectX::CreateTexture(device, use->GetImages(), use->GetImageCount(), use->GetMetadata(), &resource);
        MG_CHECK_HR(hr, "\"VolumeTexture::CreateFromStream create error\"");
        if (SUCCEEDED(hr) && resource)
        {
            // The cast holds because the metadata was checked to be a 3D texture. The reference
            // that CreateTexture returned is kept and given back in ReleaseVolume.
            m_pVolume = static_cast<ID3D11Texture3D*>(resource);
            m_pVolume->GetDesc(&m_VolumeDesc);
            ID3D11ShaderResourceView* view = nullptr;
            if (SUCCEEDED(device->CreateShaderResourceView(m_pVolume, nullptr, &view)))
                AdoptShaderResourceView(view);
            // The 2D description answers the plain size, format and level queries.
            m_Desc.Width = m_VolumeDesc.Width;
            m_Desc.Height = m_VolumeDesc.Height;
            m_Desc.MipLevels = m_VolumeDesc.MipLevels;
            m_Desc.ArraySize = 1;
            m_Desc.Format = m_VolumeDesc.Format;
        }
    }
    if (context)
        context->Unlock();
    if (!m_pVolume)
        OX_ERROR("GRAPH3D", "VolumeTexture::CreateFromStream : failed to create texture");
    return m_pVolume != nullptr;
}
} // namespace WrapperDx11
