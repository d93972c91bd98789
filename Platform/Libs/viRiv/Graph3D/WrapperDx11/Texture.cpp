/*
 * Owns one D3D11 2D texture and the views made from it. A resource comes from a plain description,
 * a decoded image file or stream, another texture's texels, or an existing resource that is shared
 * or taken over. These paths drop the old resource and its views first, and the views are made
 * again on first request. Most image work goes through DirectXTex: capture to system memory,
 * convert there, then create or upload. Work on the device context itself holds the context lock
 * or goes through DeviceContext.
 */
#include "Texture.h"

#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <cmath>
#include <new>
#include <string>

#include "mgEngineDx.h"
#include "mgDeviceContextLock.h"
#include "mgHResult.h"
#include "mgSharedCreate.h"
#include "oxMem.h"
#include "DeviceContext.h"
#include "Surface.h"
#include "oxBuffer.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"
#include "tfD3D11.h"
#include "tfDirectXTex.h"

namespace WrapperDx11
{
namespace
{
const char* const s_Header = "Graph3D/WrapperDx11/Texture";

struct UsageRow
{
    s32 m_iUsage;
    TextureUsageDesc m_Desc;
};
// Matched on the whole usage value, so a combination with the multisample flag needs its own row.
// Staging rows have no bind flags because D3D11 does not let staging resources be bound to the
// pipeline.
const UsageRow s_Usages[] = {
    {TextureUsage_DEFAULT, {D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, false}},
    {TextureUsage_DYNAMIC, {D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE, false}},
    {TextureUsage_STAGING_READ, {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, false}},
    {TextureUsage_STAGING_WRITE, {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE, false}},
    {TextureUsage_STAGING_READWRITE, {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, false}},
    {TextureUsage_RENDERTARGET, {D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, false}},
    {TextureUsage_RENDERTARGET | TextureUsage_MULTISAMPLED,
     {D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, true}},
    {TextureUsage_DEPTHSTENCIL, {D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, false}},
    {TextureUsage_DEPTHSTENCIL | TextureUsage_MULTISAMPLED, {D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, true}},
    {TextureUsage_DEPTHSTENCIL_SHADERRESOURCE,
     {D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0, false}},
};

// Takes the pointer by reference and clears it, so releasing the same member again does nothing.
template <class T>
void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

// The images as a texture on the engine's device; null (with the HRESULT assertion, reason
// naming the caller) when it cannot be made.
ID3D11Texture2D* CreateFromImages(const DirectX::ScratchImage& images, const char* reason)
{
    ID3D11Resource* resource = nullptr;
    const HRESULT hr = DirectX::CreateTexture(mgEngineDevice(), images.GetImages(), images.GetImageCount(),
                                              images.GetMetadata(), &resource);
    MG_CHECK_HR(hr, reason);
    return static_cast<ID3D11Texture2D*>(resource);
}

} // namespace

// An unlisted usage gives false and leaves out as it was.
bool GetTextureUsageDesc(s32 usage, TextureUsageDesc& out)
{
    for (const UsageRow& row : s_Usages)
        if (row.m_iUsage == usage)
        {
            out = row.m_Desc;
            return true;
        }
    return false;
}

boost::shared_ptr<Texture> Texture::s_Create() { return mgCreateShared<Texture>(s_Header); }

Texture::Texture() {}

Texture::~Texture()
{
    // The watcher's callback holds a raw pointer to this texture, so it is cut off before anything
    // is released.
    if (m_pFileWatch)
        m_pFileWatch->disconnect();
    ReleaseResources();
}

// Drops the views along with the resource, since a view left behind would keep the old texture
// alive and be handed out for the new one. The description and usage stay, and ShrinkBy relies on
// its own copies of them.
void Texture::ReleaseResources()
{
    SafeRelease(m_pShaderResourceView);
    SafeRelease(m_pDepthStencilView);
    SafeRelease(m_pRenderTargetView);
    SafeRelease(m_pResource);
}

// Takes over the caller's reference without adding one. The view lasts until the next
// ReleaseResources, like one made here.
void Texture::AdoptShaderResourceView(ID3D11ShaderResourceView* view)
{
    SafeRelease(m_pShaderResourceView);
    m_pShaderResourceView = view;
}

void Texture::FillDescription(D3D11_TEXTURE2D_DESC& desc, s32 usage, bool cube)
{
    desc.SampleDesc.Quality = 0;
    desc.SampleDesc.Count = 1;
    TextureUsageDesc kind{};
    if (GetTextureUsageDesc(usage, kind))
    {
        desc.Usage = (D3D11_USAGE)kind.m_uUsage;
        desc.BindFlags = kind.m_uBindFlags;
        desc.CPUAccessFlags = kind.m_uCpuAccess;
        if (kind.m_bMultisampled)
        {
            mgEngineDx* engine = mgEngineDx::s_GetInstance();
            // The sample count comes from the engine at creation time; without an engine it stays
            // 1.
            desc.SampleDesc.Count = engine ? engine->GetMultisampleCount() : 1;
        }
    }
    desc.MiscFlags = cube ? (UINT)D3D11_RESOURCE_MISC_TEXTURECUBE : 0u;
}

// The previous texture is gone before the new one is tried, so a failure leaves this one empty but
// with m_Desc already changed. With mipLevels 0, D3D11 makes the full chain while m_Desc still
// says 0 until UpdateDescription reads the real count back.
bool Texture::Create(u32 width, u32 height, DXGI_FORMAT format, u32 mipLevels, s32 usage)
{
    ReleaseResources();
    m_iUsage = usage;
    m_Desc.Width = width;
    m_Desc.Height = height;
    m_Desc.MipLevels = mipLevels;
    m_Desc.ArraySize = 1;
    m_Desc.Format = format;
    FillDescription(m_Desc, usage, false);

    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    if (!device)
        return false;
    const HRESULT hr = device->CreateTexture2D(&m_Desc, nullptr, &m_pResource);
    MG_CHECK_HR(hr, "\"Error creating 2D map texture\"");
    return SUCCEEDED(hr) && m_pResource;
}

void Texture::UpdateDescription()
{
    if (!m_pResource)
        return;
    m_pResource->GetDesc(&m_Desc);
    // Only an unknown usage is derived, so one set by Create survives. The resource's usage cannot
    // tell render targets from plain textures, as both are D3D11_USAGE_DEFAULT.
    if (m_iUsage == TextureUsage_UNKNOWN)
    {
        if (m_Desc.Usage == D3D11_USAGE_DEFAULT)
            m_iUsage = TextureUsage_DEFAULT;
        else if (m_Desc.Usage == D3D11_USAGE_STAGING)
            m_iUsage = TextureUsage_STAGING_READWRITE;
    }
}

// Fractional on purpose of the block formats: BC1 has 4 bits per texel and gives 0.5, while
// R8G8B8A8 has 32 and gives 4.
f32 Texture::GetBytesPerPixel() const { return (f32)DirectX::BitsPerPixel(m_Desc.Format) * 0.125f; }

void Texture::SetMinLOD(u32 level)
{
    if (m_pResource && level != m_MinLOD)
    {
        if (DeviceContext* ctx = mgDevCtx())
            ctx->SetResourceMinLOD(*this, (f32)level);
        m_MinLOD = level;
    }
}

namespace
{
ID3D11Device* DeviceOf(ID3D11Texture2D* resource)
{
    ID3D11Device* device = nullptr;
    resource->GetDevice(&device);
    if (device)
        device->Release(); // the resource keeps it alive
    return device;
}

constexpr u32 s_MipFilter = DirectX::TEX_FILTER_LINEAR | DirectX::TEX_FILTER_SEPARATE_ALPHA;

std::wstring WidePath(const oxString& name)
{
    // File names stay UTF-8 on this platform: bytes go through one by one and come back
    // together when the kit narrows the name again.
    std::wstring out;
    const char* p = name.c_str();
    while (*p && out.size() < 4096)
    {
        const u8 c = (u8)*p;
        u32 code = c;
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. Example:
        // C3 A9 has one extra byte, C3 & 1F gives 3, and (3 << 6) | 29 gives E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            code = c & (0x3F >> extra);
        ++p;
        // Stops at the first byte that is not a continuation. The terminator is not one either, so
        // a sequence cut short cannot run past the end of the name.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            code = (code << 6) | ((u8)*p & 0x3F);
        out += (wchar_t)code;
    }
    return out;
}

// The second argument makes partly typeless formats count too, such as R24_UNORM_X8_TYPELESS.
bool IsTypelessFormat(DXGI_FORMAT f) { return DirectX::IsTypeless(f, true); }
} // namespace

ID3D11ShaderResourceView* Texture::GetShaderResourceView()
{
    if (!m_pShaderResourceView && m_pResource)
    {
        D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
        // A null description lets the view take the resource's own format. That does not work for
        // a typeless resource, which needs a typed format named for it.
        const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc = nullptr;
        if (IsTypelessFormat(m_Desc.Format))
        {
            // Depth formats are read through their colour twin; no other typeless format has a view.
            if (m_Desc.Format != DXGI_FORMAT_R32_TYPELESS && m_Desc.Format != DXGI_FORMAT_R24G8_TYPELESS)
            {
                OX_ERROR("GRAPH3D", "Texture::GetShaderResourceView : Typless format %d not supported !",
                         (s32)m_Desc.Format);
                return nullptr;
            }
            desc.Format =
                m_Desc.Format == DXGI_FORMAT_R32_TYPELESS ? DXGI_FORMAT_R32_FLOAT : DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
            desc.MostDetailedMip = 0;
            desc.MipLevels = 1;
            pDesc = &desc;
        }
        DeviceOf(m_pResource)->CreateShaderResourceView(m_pResource, pDesc, &m_pShaderResourceView);
    }
    return m_pShaderResourceView;
}

ID3D11RenderTargetView* Texture::GetRenderTargetView()
{
    // The null description selects level 0 in the resource's own format. The view is kept until
    // the resource is released.
    if (!m_pRenderTargetView && m_pResource)
        DeviceOf(m_pResource)->CreateRenderTargetView(m_pResource, nullptr, &m_pRenderTargetView);
    return m_pRenderTargetView;
}

ID3D11DepthStencilView* Texture::GetDepthStencilView()
{
    if (!m_pDepthStencilView && m_pResource)
    {
        D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
        const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc = nullptr;
        if (IsTypelessFormat(m_Desc.Format))
        {
            if (m_Desc.Format != DXGI_FORMAT_R32_TYPELESS && m_Desc.Format != DXGI_FORMAT_R24G8_TYPELESS)
            {
                OX_ERROR("GRAPH3D", "Texture::GetDepthStencilView : Typless format %d not supported !",
                         (s32)m_Desc.Format);
                return nullptr;
            }
            // The depth counterpart of the choice in GetShaderResourceView: the same R32_TYPELESS
            // memory is written as D32_FLOAT here and read as R32_FLOAT there.
            desc.Format =
                m_Desc.Format == DXGI_FORMAT_R32_TYPELESS ? DXGI_FORMAT_D32_FLOAT : DXGI_FORMAT_D24_UNORM_S8_UINT;
            desc.MipLevels = 1;
            pDesc = &desc;
        }
        DeviceOf(m_pResource)->CreateDepthStencilView(m_pResource, pDesc, &m_pDepthStencilView);
    }
    return m_pDepthStencilView;
}

// imagePtr must point to a DirectX::ScratchImage; the cast checks nothing. The old resource must
// be released already, as CreateFromStream does, because m_pResource is simply overwritten below.
bool Texture::CreateFromImage(const void* imagePtr, u32 levels)
{
    DirectX::ScratchImage& image = *(DirectX::ScratchImage*)imagePtr;
    const DirectX::TexMetadata md = image.GetMetadata();
    ID3D11Device* device = mgEngineDevice();
    DirectX::ScratchImage chain;
    const DirectX::ScratchImage* use = &image;
    // A differing level count is only reported; the image goes on with the levels it has. Example:
    // 3 requested for a file with 1 gives the report and a texture of 1 level.
    if (levels != 0 && levels != md.mipLevels)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "_Levels == 0 || _Levels == metadata.mipLevels",
                          "DX11 : not implemented for levels %d ", levels);
    }
    // Only level count 0 with a single-level image makes a chain. An image that brings its own
    // levels keeps them.
    if (levels == 0 && md.mipLevels == 1)
    {
        // Blocks cannot be filtered, so they are decoded, given a chain and packed again into the
        // format they came in.
        if (DirectX::IsCompressed(md.format))
        {
            DirectX::ScratchImage plain, mips;
            HRESULT hr = DirectX::Decompress(image.GetImages(), image.GetImageCount(), md, DXGI_FORMAT_UNKNOWN, plain);
            MG_CHECK_HR(hr, "\"Texture::CreateFromStream : src Decompress error\"");
            hr = DirectX::GenerateMipMaps(plain.GetImages(), plain.GetImageCount(), plain.GetMetadata(),
                                          (DirectX::TEX_FILTER_FLAGS)s_MipFilter, 0, mips);
            MG_CHECK_HR(hr, "\"Texture::CreateFromStream : mip chain error\"");
            hr = DirectX::Compress(mips.GetImages(), mips.GetImageCount(), mips.GetMetadata(), md.format,
                                   DirectX::TEX_COMPRESS_DEFAULT, 1.0f, chain);
            MG_CHECK_HR(hr, "\"Texture::CreateFromStream : compress error\"");
        }
        else
        {
            const HRESULT hr = DirectX::GenerateMipMaps(image.GetImages(), image.GetImageCount(), md,
                                                        (DirectX::TEX_FILTER_FLAGS)s_MipFilter, 0, chain);
            MG_CHECK_HR(hr, "\"Texture::CreateFromStream : mip chain error\"");
        }
        // A failed step leaves the image as decoded.
        if (chain.GetImageCount())
            use = &chain;
    }
    ID3D11Resource* resource = nullptr;
    {
        mgDeviceContextLock lock;
        const HRESULT hr =
            DirectX::CreateTexture(device, use->GetImages(), use->GetImageCount(), use->GetMetadata(), &resource);
        MG_CHECK_HR(hr, "\"Texture::CreateFromStream : create error\"");
    }
    m_pResource = static_cast<ID3D11Texture2D*>(resource);
    OX_ASSERT(m_pResource, "CORE", "Texture::CreateFromStream : error creating texture from stream");
    // Size, format and level count are read back from the created resource, since nothing on this
    // path has filled m_Desc.
    UpdateDescription();
    return m_pResource != nullptr;
}

bool Texture::CreateFromStream(oxStreamBin& stream, u32 levels)
{
    // Released before decoding, so an empty or undecodable stream leaves the texture empty, not
    // with its old picture.
    ReleaseResources();
    const u32 size = stream.GetSize();
    if (size == 0)
        return false;
    const void* data = stream.GetBuffer();
    DirectX::TexMetadata md;
    DirectX::ScratchImage image;
    // Tried in turn until one succeeds. TGA comes last because it has no signature at its start by
    // which other data could be told apart reliably.
    HRESULT hr = DirectX::LoadFromDDSMemory(data, size, DirectX::DDS_FLAGS_NONE, &md, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromWICMemory(data, size, DirectX::WIC_FLAGS_NONE, &md, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromTGAMemory(data, size, &md, image);
    if (FAILED(hr))
    {
        // Bad files come from packs and mods: reported, the texture stays empty.
        OX_ERROR("GRAPH3D", "Texture::CreateFromStream : cannot decode image (%u bytes)", size);
        return false;
    }
    return CreateFromImage(&image, levels);
}

bool Texture::LoadFromFile(const oxString& fileName, u32 levels)
{
    oxStreamBin stream;
    if (!stream.LoadFile(fileName))
    {
        ReleaseResources();
        return false;
    }
    return CreateFromStream(stream, levels);
}

bool Texture::CreateFromFile(const oxString& fileName, u32 levels)
{
    // The result does not decide about the watch below: a file that fails to load is still
    // watched, so a later change to it can fill the texture.
    const bool ok = LoadFromFile(fileName, levels);
    // Destroying a signals2 connection object does not disconnect its slot, so the old watch is
    // cut explicitly before the reset. Otherwise the previous file would go on reloading this
    // texture.
    if (m_pFileWatch)
        m_pFileWatch->disconnect();
    m_pFileWatch.reset();
    if (oxFileWatcher* watcher = oxFileWatcher::GetInstance())
        m_pFileWatch = std::make_unique<boost::signals2::connection>(
            watcher->Connect(fileName, [this](const oxString& name) { OnFileChanged(name); }));
    return ok;
}

void Texture::OnFileChanged(const oxString& fileName) { LoadFromFile(fileName, m_Desc.MipLevels); }

// Packs another texture's texels into a block format, with a level count of its own choosing. The
// source must be a different texture, since this one's resource is released before the capture.
// The lock is held throughout because the capture uses the device context.
bool Texture::CreateBCn(const Texture& source, DXGI_FORMAT format, u32 levels)
{
    mgDeviceContextLock lock;
    ReleaseResources();
    DirectX::ScratchImage captured, plain, mips, packed;
    HRESULT hr = DirectX::CaptureTexture(mgEngineDevice(), lock.Raw(), source.GetResource(), captured);
    MG_CHECK_HR(hr, "\"Texture::CreateBCn : src CaptureTexture error\"");
    if (FAILED(hr))
        return false;
    const DirectX::ScratchImage* img = &captured;
    if (DirectX::IsCompressed(captured.GetMetadata().format))
    {
        hr = DirectX::Decompress(captured.GetImages(), captured.GetImageCount(), captured.GetMetadata(),
                                 DXGI_FORMAT_UNKNOWN, plain);
        MG_CHECK_HR(hr, "\"Texture::CreateBCn : src Decompress error\"");
        img = &plain;
    }
    // Level count 0 makes the full chain down to 1x1, and n makes n levels. The source's own lower
    // levels are not used.
    if (levels != 1)
    {
        // The chain is made from level 0 only.
        DirectX::TexMetadata top = img->GetMetadata();
        top.mipLevels = 1;
        hr = DirectX::GenerateMipMaps(img->GetImages(), 1, top, (DirectX::TEX_FILTER_FLAGS)s_MipFilter, levels, mips);
        MG_CHECK_HR(hr, "\"Texture::CreateBCn : mip chain error\"");
        img = &mips;
    }
    else if (img->GetMetadata().mipLevels > 1)
    {
        DirectX::TexMetadata top = img->GetMetadata();
        top.mipLevels = 1;
        hr = DirectX::Compress(img->GetImages(), 1, top, format, DirectX::TEX_COMPRESS_DEFAULT, 1.0f, packed);
        MG_CHECK_HR(hr, "\"Texture::CreateBCn : compress error\"");
        img = nullptr;
    }
    if (img)
    {
        hr = DirectX::Compress(img->GetImages(), img->GetImageCount(), img->GetMetadata(), format,
                               DirectX::TEX_COMPRESS_DEFAULT, 1.0f, packed);
        MG_CHECK_HR(hr, "\"Texture::CreateBCn : compress error\"");
    }
    m_pResource = CreateFromImages(packed, "\"Texture::CreateBCn : create texture error\"");
    UpdateDescription();
    return m_pResource != nullptr;
}

bool Texture::CreateWithMips(const Texture& source, u32 levels)
{
    if (!Create(source.GetWidth(), source.GetHeight(), source.GetFormat(), levels, TextureUsage_DEFAULT))
        return false;
    // The order matters. Level 0 must be filled before the chain is made from it, and
    // UpdateDescription must come before BuildMipChain: with levels 0 the description would still
    // say 0 and the loop over the levels would not run.
    CopyFrom(source, 0);
    UpdateDescription();
    BuildMipChain();
    return true;
}

// Both textures hold a reference of their own to one resource, so either may go first and texels
// written through one show in the other. Views are not shared.
void Texture::ShareResource(const Texture& other)
{
    ReleaseResources();
    m_pResource = other.m_pResource;
    if (m_pResource)
        m_pResource->AddRef();
    UpdateDescription();
}

// Takes over the caller's reference, unlike ShareResource, which adds one. The caller must not
// release it afterwards.
void Texture::SetResource(ID3D11Texture2D* resource)
{
    ReleaseResources();
    m_pResource = resource;
    UpdateDescription();
}

// The texture travels as a complete DDS image inside one buffer block, so loading uses the same
// decoder as files do.
bool Texture::Serialize(oxStreamIO& stream)
{
    oxBuffer block;
    if (stream.IsReading())
    {
        if (!block.Serialize(stream))
            return false;
        oxStreamBin bytes;
        bytes.UseBuffer(block.GetData(), block.GetSize(), block.GetSize());
        // With levels 0 a stored chain is kept and a single stored level gets a chain made. The
        // result is not passed on: a block that was read but does not decode leaves the texture
        // empty and still returns true.
        CreateFromStream(bytes, 0);
        return true;
    }
    oxStreamBin dds;
    if (!SaveDDS(dds))
        return false;
    block.Copy(dds.GetBuffer(), dds.GetSize());
    return block.Serialize(stream);
}

// Copies the chosen source level into level 0 here; CopyFrom does the reverse and copies source
// level 0 into a chosen level. The null box means the whole level, so the two levels must match in
// size.
void Texture::CopySubresource(const Texture& source, u32 sourceLevel)
{
    if (DeviceContext* ctx = mgDevCtx())
        ctx->CopySubresourceRegion(m_pResource, 0, 0, 0, 0, source.GetResource(), sourceLevel, nullptr);
}

void Texture::CopyFrom(const Texture& source, u32 destinationLevel)
{
    if (DeviceContext* ctx = mgDevCtx())
        ctx->CopySubresourceRegion(m_pResource, destinationLevel, 0, 0, 0, source.GetResource(), 0, nullptr);
}

boost::shared_ptr<Surface> Texture::ExtractMipLevel(u32 level) const
{
    // Each side halves per level but stays at least 1. Example: level 7 of 256x64 gives 2 and 0,
    // so 2x1. A block format raises this to 4x4, as D3D11 wants the top level of such a texture in
    // whole blocks.
    u32 w = std::max(m_Desc.Width >> level, 1u), h = std::max(m_Desc.Height >> level, 1u);
    if (DirectX::IsCompressed(m_Desc.Format))
        w = std::max(w, 4u), h = std::max(h, 4u);
    boost::shared_ptr<Surface> surface = Surface::s_Create(w, h, m_Desc.Format);
    // A surface without a resource is returned as it is, so callers check GetResource as well as
    // the pointer.
    if (surface && surface->GetResource() && m_pResource)
        if (DeviceContext* ctx = mgDevCtx())
            ctx->CopySubresourceRegion(surface->GetResource(), 0, 0, 0, 0, m_pResource, level, nullptr);
    return surface;
}

bool Texture::ShrinkBy(u32 count)
{
    const u32 n = GetMipLevels();
    // At least one level has to remain, so the count must be below the number of levels.
    if (count == 0 || count >= n)
    {
        OX_ERROR("GRAPH3D", "Texture::DropTopMipLevels : cannot drop %u of %u levels", count, n);
        return false;
    }
    const s32 usage = m_iUsage;
    ID3D11Texture2D* old = m_pResource;
    // Hides the old resource from ReleaseResources, which then drops only the views. The texels
    // are still needed for the copies, or for going back if Create fails.
    m_pResource = nullptr;
    const D3D11_TEXTURE2D_DESC oldDesc = m_Desc;
    ReleaseResources();
    // Example: dropping 2 of the 11 levels of 1024x512 divides by 4 and gives 256x128 with 9
    // levels.
    const f64 div = std::pow(2.0, (f64)count);
    if (!Create((u32)(oldDesc.Width / div), (u32)(oldDesc.Height / div), oldDesc.Format, n - count, usage))
    {
        // Keep the texture as it was.
        SafeRelease(m_pResource);
        m_pResource = old;
        m_Desc = oldDesc;
        return false;
    }
    if (DeviceContext* ctx = mgDevCtx())
        for (u32 i = 0; i < n - count; ++i)
            ctx->CopySubresourceRegion(m_pResource, i, 0, 0, 0, old, count + i, nullptr);
    // The reference taken over above is given back only after the copies have been issued.
    old->Release();
    return true;
}

bool Texture::DropTopMipLevel() { return ShrinkBy(1); }

bool Texture::DropTopMipLevels(u32 count) { return ShrinkBy(count); }

// Fills the levels below the top one from level 0, on the CPU, one at a time. The level count is
// taken from m_Desc, so that must be up to date. UpdateSubresource needs a texture that is neither
// dynamic nor immutable.
void Texture::BuildMipChain()
{
    if (!m_pResource)
        return;
    mgDeviceContextLock lock;
    DirectX::ScratchImage level;
    if (FAILED(DirectX::CaptureTexture(mgEngineDevice(), lock.Raw(), m_pResource, level)))
        return;
    DirectX::TexMetadata md = level.GetMetadata();
    // The capture holds all levels, but only the first image is passed on, so the metadata must
    // claim one level to match.
    md.mipLevels = 1;
    // Blocks cannot be resized: a block format's levels are made from decoded texels, each level
    // from the decoded one above it, and packed again one by one.
    const bool blocks = DirectX::IsCompressed(md.format);
    DirectX::ScratchImage current;
    const HRESULT top =
        blocks ? DirectX::Decompress(level.GetImages(), 1, md, DXGI_FORMAT_UNKNOWN, current)
               : DirectX::Resize(level.GetImages(), 1, md, md.width, md.height, DirectX::TEX_FILTER_LINEAR, current);
    if (FAILED(top))
    {
        OX_ERROR("GRAPH3D", "Texture::BuildMipChain : level 0 of <%s> cannot be read (format %d)", m_Name.c_str(),
                 (s32)md.format);
        return;
    }
    for (u32 i = 1; i < m_Desc.MipLevels; ++i)
    {
        const DirectX::TexMetadata& cm = current.GetMetadata();
        DirectX::ScratchImage next, packed;
        // Halves with a floor of 1: 5x2 is followed by 2x1 and then 1x1. A failure ends the work
        // here, with the levels above already uploaded.
        if (FAILED(DirectX::Resize(current.GetImages(), 1, cm, std::max<size_t>(cm.width / 2, 1),
                                   std::max<size_t>(cm.height / 2, 1), DirectX::TEX_FILTER_LINEAR, next)) ||
            (blocks && FAILED(DirectX::Compress(next.GetImages(), 1, next.GetMetadata(), md.format,
                                                DirectX::TEX_COMPRESS_DEFAULT, 1.0f, packed))))
        {
            OX_ERROR("GRAPH3D", "Texture::BuildMipChain : level %u of <%s> cannot be made", i, m_Name.c_str());
            return;
        }
        const DirectX::Image& img = blocks ? *packed.GetImages() : *next.GetImages();
        lock.Raw()->UpdateSubresource(m_pResource, i, nullptr, img.pixels, (UINT)img.rowPitch, (UINT)img.slicePitch);
        // The unpacked level is carried on, not the packed one, so packing losses do not add up
        // down the chain. This comes last because cm refers to current and img may refer to next.
        current = std::move(next);
    }
}

// Packs the levels the source already has, where CreateBCn makes its own from level 0. This keeps
// levels that were filled by hand. A source that is already packed is refused, and this texture is
// then empty, as it was released first.
bool Texture::CreateBCnOfLevels(const Texture& source, DXGI_FORMAT format)
{
    mgDeviceContextLock lock;
    ReleaseResources();
    DirectX::ScratchImage captured, packed;
    HRESULT hr = DirectX::CaptureTexture(mgEngineDevice(), lock.Raw(), source.GetResource(), captured);
    MG_CHECK_HR(hr, "\"Texture::CreateBCnOfLevels : src CaptureTexture error\"");
    if (FAILED(hr) || DirectX::IsCompressed(captured.GetMetadata().format))
        return false;
    hr = DirectX::Compress(captured.GetImages(), captured.GetImageCount(), captured.GetMetadata(), format,
                           DirectX::TEX_COMPRESS_DEFAULT, 1.0f, packed);
    MG_CHECK_HR(hr, "\"Texture::CreateBCnOfLevels : compress error\"");
    if (FAILED(hr))
        return false;
    m_pResource = CreateFromImages(packed, "\"Texture::CreateBCnOfLevels : create texture error\"");
    UpdateDescription();
    return m_pResource != nullptr;
}

namespace
{
// The texture's levels as images, through a capture under the context lock.
bool Capture(ID3D11Texture2D* resource, DirectX::ScratchImage& out)
{
    // Held only for the capture, so the callers encode and write files without blocking the
    // context.
    mgDeviceContextLock lock;
    return SUCCEEDED(DirectX::CaptureTexture(mgEngineDevice(), lock.Raw(), resource, out));
}
} // namespace

bool Texture::SaveDDS(oxStreamBin& stream)
{
    if (!m_pResource)
        return false;
    DirectX::ScratchImage image;
    DirectX::Blob blob;
    if (!Capture(m_pResource, image) ||
        FAILED(DirectX::SaveToDDSMemory(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                        DirectX::DDS_FLAGS_NONE, blob)))
    {
        OX_ERROR("GRAPH3D", "Texture::SaveDDS(oxStreamBin) : Failed to save texture");
        return false;
    }
    // With an element size of 1 the count written equals the byte count, so a short write gives
    // false.
    return stream.Write(blob.GetBufferPointer(), 1, (u32)blob.GetBufferSize()) == blob.GetBufferSize();
}

bool Texture::SaveDDS(const oxString& fileName)
{
    if (!m_pResource)
        return false;
    DirectX::ScratchImage image;
    if (!Capture(m_pResource, image))
        return false;
    return SUCCEEDED(DirectX::SaveToDDSFile(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                            DirectX::DDS_FLAGS_NONE, WidePath(fileName).c_str()));
}

bool Texture::SaveSurfaceToFile(const oxString& fileName, u32 imageType, u32 level)
{
    // A type past TextureImage_DDS writes nothing and still returns true.
    if (imageType > TextureImage_DDS)
        return true;
    boost::shared_ptr<Surface> surface = ExtractMipLevel(level);
    DirectX::ScratchImage image;
    // Stays a failure if the surface, its resource or the capture is missing, so those cases reach
    // the same error report as a failed save.
    HRESULT hr = E_FAIL;
    if (surface && surface->GetResource() && Capture(surface->GetResource(), image))
    {
        const std::wstring path = WidePath(fileName);
        // The surface has a single level, so the first image is the whole of it.
        const DirectX::Image& img = *image.GetImages();
        switch (imageType)
        {
        case TextureImage_BMP:
            hr = DirectX::SaveToWICFile(img, DirectX::WIC_FLAGS_NONE, DirectX::GetWICCodec(DirectX::WIC_CODEC_BMP),
                                        path.c_str());
            break;
        case TextureImage_JPEG:
            hr = DirectX::SaveToWICFile(img, DirectX::WIC_FLAGS_NONE, DirectX::GetWICCodec(DirectX::WIC_CODEC_JPEG),
                                        path.c_str());
            break;
        case TextureImage_PNG:
            hr = DirectX::SaveToWICFile(img, DirectX::WIC_FLAGS_NONE, DirectX::GetWICCodec(DirectX::WIC_CODEC_PNG),
                                        path.c_str());
            break;
        case TextureImage_TGA:
            hr = DirectX::SaveToTGAFile(img, path.c_str());
            break;
        default:
            hr = DirectX::SaveToDDSFile(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                        DirectX::DDS_FLAGS_NONE, path.c_str());
            break;
        }
    }
    if (FAILED(hr))
    {
        OX_ERROR("GRAPH3D", "Texture::SaveSurfaceToFile : Failed to save surface %s", fileName.c_str());
        return false;
    }
    return true;
}
} // namespace WrapperDx11
