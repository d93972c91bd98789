// Upload of images to Direct3D textures and capture of textures back into images.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tfDxtInternal.h"

namespace DirectX
{
namespace
{
// One record per level, pointing at its first slice; the level's slices follow at their pitch.
HRESULT CreateVolume(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& md,
                     D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags, unsigned int miscFlags,
                     bool forceSRGB, ID3D11Resource** ppResource)
{
    std::vector<D3D11_SUBRESOURCE_DATA> data(md.mipLevels);
    for (size_t mip = 0; mip < md.mipLevels; ++mip)
    {
        const size_t first = md.ComputeIndex(mip, 0, 0);
        const size_t slices = tfdxt::DepthAt(md, mip);
        // Must precede the loop below, which reads srcImages up to first + slices - 1.
        if (first + slices > nimages)
            return E_INVALIDARG;
        // The records address the slices as one block: they must lie one pitch apart.
        for (size_t z = 0; z < slices; ++z)
        {
            // Slice 0 is compared with itself, so for it only the null test counts. With a slice
            // pitch of 4096, slice 3 has to start 12288 bytes after slice 0; slices allocated
            // separately are refused, not gathered.
            const Image& img = srcImages[first + z];
            if (!img.pixels || img.slicePitch != srcImages[first].slicePitch ||
                img.pixels != srcImages[first].pixels + z * srcImages[first].slicePitch)
                return E_INVALIDARG;
        }
        const Image& top = srcImages[first];
        data[mip] = {top.pixels, (UINT)top.rowPitch, (UINT)top.slicePitch};
    }
    D3D11_TEXTURE3D_DESC desc{};
    desc.Width = (UINT)md.width;
    desc.Height = (UINT)md.height;
    desc.Depth = (UINT)md.depth;
    desc.MipLevels = (UINT)md.mipLevels;
    // Only the format label changes; the texel bytes are uploaded as they are.
    desc.Format = forceSRGB ? MakeSRGB(md.format) : md.format;
    desc.Usage = usage;
    desc.BindFlags = bindFlags;
    desc.CPUAccessFlags = cpuAccessFlags;
    desc.MiscFlags = miscFlags;
    ID3D11Texture3D* tex = nullptr;
    const HRESULT hr = pDevice->CreateTexture3D(&desc, data.data(), &tex);
    if (SUCCEEDED(hr))
        *ppResource = tex;
    return hr;
}
} // namespace

HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& md,
                        D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags, unsigned int miscFlags,
                        bool forceSRGB, ID3D11Resource** ppResource)
{
    // The output is cleared before the other arguments are checked, so any later failure leaves
    // the caller with null and not a stale pointer.
    if (!ppResource)
        return E_INVALIDARG;
    *ppResource = nullptr;
    if (!pDevice || !srcImages || !tfdxt::MetadataValid(md))
        return E_INVALIDARG;
    if (md.dimension == TEX_DIMENSION_TEXTURE3D)
        return CreateVolume(pDevice, srcImages, nimages, md, usage, bindFlags, cpuAccessFlags, miscFlags, forceSRGB,
                            ppResource);
    // Surplus images are tolerated and ignored; too few would make the loop below read past the
    // array.
    if (md.dimension != TEX_DIMENSION_TEXTURE2D || nimages < md.arraySize * md.mipLevels)
        return E_INVALIDARG;
    // Direct3D numbers subresources as mip + item * mipLevels, so the images must come item by
    // item, each with its mips: with 4 mips, item 2 at mip 1 is entry 9.
    std::vector<D3D11_SUBRESOURCE_DATA> data(md.arraySize * md.mipLevels);
    for (size_t i = 0; i < data.size(); ++i)
    {
        if (!srcImages[i].pixels)
            return E_INVALIDARG;
        data[i] = {srcImages[i].pixels, (UINT)srcImages[i].rowPitch, (UINT)srcImages[i].slicePitch};
    }
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = (UINT)md.width;
    desc.Height = (UINT)md.height;
    desc.MipLevels = (UINT)md.mipLevels;
    desc.ArraySize = (UINT)md.arraySize;
    desc.Format = forceSRGB ? MakeSRGB(md.format) : md.format;
    desc.SampleDesc.Count = 1;
    desc.Usage = usage;
    desc.BindFlags = bindFlags;
    desc.CPUAccessFlags = cpuAccessFlags;
    // The cube flag comes from the metadata, so callers need not pass it in miscFlags.
    desc.MiscFlags = miscFlags | (md.IsCubemap() ? D3D11_RESOURCE_MISC_TEXTURECUBE : 0u);
    ID3D11Texture2D* tex = nullptr;
    HRESULT hr = pDevice->CreateTexture2D(&desc, data.data(), &tex);
    if (SUCCEEDED(hr))
        *ppResource = tex;
    return hr;
}

HRESULT CreateTexture(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                      ID3D11Resource** ppResource)
{
    // Default usage without CPU access: the texture is meant for sampling in shaders, and callers
    // needing anything else use CreateTextureEx.
    return CreateTextureEx(pDevice, srcImages, nimages, metadata, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0,
                           false, ppResource);
}

HRESULT CaptureTexture(ID3D11Device* pDevice, ID3D11DeviceContext* pContext, ID3D11Resource* pSource,
                       ScratchImage& result)
{
    // Emptied up front and filled only at the end, so a failed capture leaves no image behind.
    result.Release();
    if (!pDevice || !pContext || !pSource)
        return E_INVALIDARG;
    D3D11_RESOURCE_DIMENSION dim;
    pSource->GetType(&dim);
    if (dim != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return E_INVALIDARG;
    // The cast relies on the dimension test just above.
    ID3D11Texture2D* src = static_cast<ID3D11Texture2D*>(pSource);
    D3D11_TEXTURE2D_DESC desc;
    src->GetDesc(&desc);
    if (desc.SampleDesc.Count > 1)
        return E_INVALIDARG; // multisampled textures are resolved by the caller
    ID3D11Texture2D* staging = src;
    // A source the CPU can already read is mapped directly. The extra reference lets the single
    // Release at the end serve both this case and a temporary copy.
    staging->AddRef();
    if (desc.Usage != D3D11_USAGE_STAGING || !(desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ))
    {
        staging->Release();
        staging = nullptr;
        D3D11_TEXTURE2D_DESC sd = desc;
        sd.Usage = D3D11_USAGE_STAGING;
        // Staging textures cannot be bound to the pipeline, so the bind flags must go, and of the
        // misc flags only the cube one is kept. Size, format, mips and array size stay equal,
        // which CopyResource requires.
        sd.BindFlags = 0;
        sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        sd.MiscFlags &= D3D11_RESOURCE_MISC_TEXTURECUBE;
        HRESULT hr = pDevice->CreateTexture2D(&sd, nullptr, &staging);
        if (FAILED(hr))
            return hr;
        pContext->CopyResource(staging, src);
    }
    TexMetadata md;
    md.width = desc.Width;
    md.height = desc.Height;
    md.depth = 1;
    md.arraySize = desc.ArraySize;
    md.mipLevels = desc.MipLevels;
    md.format = desc.Format;
    md.miscFlags = (desc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) ? (uint32_t)TEX_MISC_TEXTURECUBE : 0u;
    ScratchImage out;
    HRESULT hr = out.Initialize(md);
    // Image i and subresource i must mean the same item and mip. If Initialize failed, the loop is
    // skipped and control still reaches the Release below.
    for (size_t i = 0; SUCCEEDED(hr) && i < out.GetImageCount(); ++i)
    {
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Reading waits until the GPU has finished the copy, so this call can stall.
        hr = pContext->Map(staging, (UINT)i, D3D11_MAP_READ, 0, &mapped);
        // Leaves the loop instead of returning, so that the staging reference is still released.
        if (FAILED(hr))
            break;
        const Image& img = out.GetImages()[i];
        const size_t rows = img.slicePitch / img.rowPitch;
        // The driver may pad its rows, so the two pitches can differ; each row starts at its own
        // pitch and the shorter length is copied. For block formats a row is a row of blocks.
        for (size_t y = 0; y < rows; ++y)
            std::memcpy(img.pixels + y * img.rowPitch, (const uint8_t*)mapped.pData + y * mapped.RowPitch,
                        std::min<size_t>(img.rowPitch, mapped.RowPitch));
        pContext->Unmap(staging, (UINT)i);
    }
    staging->Release();
    if (SUCCEEDED(hr))
        result = std::move(out);
    return hr;
}
} // namespace DirectX
