/*
 * Works on surfaces the CPU can map: it decodes image bytes into them, resizes and converts them,
 * rearranges their channels and encodes them to disk. Copy is the centre: Clone, Resize and
 * ConvertFormat create a destination and let Copy choose between a plain GPU copy and a CPU chain
 * that ends in WriteImage. The border, channel and alpha effects work on four-byte texels through
 * Rgba, FromRgba and MapTexels. Several methods hand back their argument when there is nothing to
 * do, so a result can share its texels with the source. A returned surface can also be non-null
 * yet hold no resource, hence the GetResource tests before texels are used.
 */
#include "mgTextureUtils.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgDeviceContextLock.h"
#include "mgHResult.h"
#include "mgSharedCreate.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "tfDirectXTex.h"

using WrapperDx11::Surface;
using WrapperDx11::Texture;

namespace
{
// Decodes UTF-8 by hand for the wide-character save calls. The output stops at 4096 characters,
// and a byte that starts no sequence is taken over as its own value.
std::wstring Wide(const oxString& name)
{
    std::wstring out;
    const char* p = name.c_str();
    while (*p && out.size() < 4096)
    {
        const u8 c = (u8)*p++;
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For C3 A9, extra is 1 and C3 & 1F gives 3; the next byte makes it (3 << 6) | 29
        // hex = E9 hex.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        u32 code = extra ? (c & (0x3F >> extra)) : c;
        // The test on the top two bits also fails on the terminating zero, so a sequence cut short
        // at the end of the name never reads past it.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            code = (code << 6) | ((u8)*p & 0x3F);
        out += (wchar_t)code;
    }
    return out;
}

// Format-28 copy of a surface's texels, row by row, four bytes each.
std::vector<u8> Rgba(const mgTextureUtils::SurfacePtr& s)
{
    // An empty vector is the failure signal; callers test for it or compare the size with width *
    // height * 4.
    std::vector<u8> out;
    if (!s || !s->GetResource())
        return out;
    // When the surface already has this format, plain is the surface itself and not a copy, so the
    // mapping below is for reading.
    mgTextureUtils::SurfacePtr plain = mgTextureUtils::ConvertFormat(s, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE m;
    if (!plain || !plain->Map(m))
        return out;
    out.resize((size_t)plain->GetWidth() * plain->GetHeight() * 4);
    // The mapped rows may be padded to RowPitch, while the vector is packed tightly; one memcpy
    // over the whole image would shear it.
    for (u32 y = 0; y < plain->GetHeight(); ++y)
        std::memcpy(&out[(size_t)y * plain->GetWidth() * 4], (u8*)m.pData + (size_t)y * m.RowPitch,
                    (size_t)plain->GetWidth() * 4);
    plain->Unmap();
    return out;
}

// The reverse of Rgba: texels must hold w * h * 4 bytes without row padding. If mapping fails the
// surface is still returned, without these texels in it.
mgTextureUtils::SurfacePtr FromRgba(u32 w, u32 h, const std::vector<u8>& texels)
{
    mgTextureUtils::SurfacePtr s = Surface::s_Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE m;
    if (!s || !s->Map(m))
        return s;
    for (u32 y = 0; y < h; ++y)
        std::memcpy((u8*)m.pData + (size_t)y * m.RowPitch, &texels[(size_t)y * w * 4], (size_t)w * 4);
    s->Unmap();
    return s;
}

// A same-sized copy whose texels pass through f (four bytes each).
template <class F>
mgTextureUtils::SurfacePtr MapTexels(const mgTextureUtils::SurfacePtr& s, F f)
{
    if (!s || !s->GetResource())
        return mgTextureUtils::SurfacePtr();
    // Working on a clone keeps the caller's surface unchanged, even when ConvertFormat passed the
    // original straight through to this helper.
    mgTextureUtils::SurfacePtr copy = mgTextureUtils::Clone(s);
    D3D11_MAPPED_SUBRESOURCE m;
    if (!copy || !copy->Map(m))
        return copy;
    // Texels of another size, block formats included, are not passed to f: the caller then gets a
    // plain copy with its bytes as they were.
    const size_t bytes = DirectX::BitsPerPixel(copy->GetFormat()) / 8;
    if (bytes == 4)
        for (u32 y = 0; y < copy->GetHeight(); ++y)
            for (u32 x = 0; x < copy->GetWidth(); ++x)
                f((u8*)m.pData + (size_t)y * m.RowPitch + x * 4);
    copy->Unmap();
    return copy;
}
} // namespace

// Goes by the extension alone, whatever the case of its letters, and never looks at the file's
// contents.
u32 mgTextureUtils::GetImageFileType(const oxString& fileName)
{
    const std::string name = fileName.c_str();
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    // The order must follow mgImageFileType, because the index found is returned as the enum
    // value: "png" is at index 3, which is mgImageFile_PNG. "jpeg" is not in the list and so
    // counts as unknown.
    static const char* const s_Ext[] = {"bmp", "jpg", "tga", "png", "dds"};
    for (u32 i = 0; i < 5; ++i)
        if (ext == s_Ext[i])
            return i;
    static bool s_bSite = true;
    oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "Iff != IMG_FORCE_DWORD",
                      "unknown file format extension <%s>", fileName.c_str());
    return mgImageFile_UNKNOWN;
}

bool mgTextureUtils::IsCompressedFormat(DXGI_FORMAT format) { return DirectX::IsCompressed(format); }

// The slack of one lets a side just above a power of two fall back to it: 257 gives 256, while 258
// gives 512.
u32 mgTextureUtils::PowerOfTwoSide(u32 side)
{
    u32 p = 4;
    // The test side > 1 covers side 0, where side - 1 wraps to the largest u32. The last test
    // stops at the top bit, since one more shift would make p zero and the loop endless.
    while (p < side - 1 && side > 1 && p < 0x80000000u)
        p <<= 1;
    return p;
}

// TGA comes last because its header has no leading signature to recognise it by, whereas DDS and
// the usual system-codec formats start with one.
bool mgTextureUtils::GetImageInfo(oxStreamBin& stream, DirectX::TexMetadata& out)
{
    const void* data = stream.GetBuffer();
    const size_t size = stream.GetSize();
    if (SUCCEEDED(DirectX::GetMetadataFromDDSMemory(data, size, DirectX::DDS_FLAGS_NONE, out)) ||
        SUCCEEDED(DirectX::GetMetadataFromWICMemory(data, size, DirectX::WIC_FLAGS_NONE, out)) ||
        SUCCEEDED(DirectX::GetMetadataFromTGAMemory(data, size, out)))
        return true;
    // Outside data: reported as an error, not as the end of the process.
    OX_ERROR("GRAPH3D", "mgTextureUtils::GetImageInfo : failed to get image info (check the logs to see if a file is "
                        "missing or has wrong format)");
    return false;
}

// Returns an empty pointer when the file can't be read; a file that is read but can't be decoded
// gives a surface without a resource instead.
mgTextureUtils::SurfacePtr mgTextureUtils::LoadFromFile(const oxString& fileName, u32 fileFlags)
{
    oxStreamBin stream;
    if (!stream.LoadFile(fileName, fileFlags))
        return SurfacePtr();
    return LoadFromFileStream(fileName, &stream, fileFlags);
}

// The name is needed even when a stream is passed, as its extension selects the decoder. The
// stream stays the caller's.
mgTextureUtils::SurfacePtr mgTextureUtils::LoadFromFileStream(const oxString& fileName, oxStreamBin* stream,
                                                              u32 fileFlags)
{
    oxStreamBin own;
    if (!stream)
    {
        if (!own.LoadFile(fileName, fileFlags))
            return SurfacePtr();
        // own is declared at method scope so that its buffer outlives the decoding below.
        stream = &own;
    }
    const u32 type = GetImageFileType(fileName);
    const void* data = stream->GetBuffer();
    const size_t size = stream->GetSize();
    DirectX::ScratchImage image;
    DirectX::TexMetadata md;
    HRESULT hr;
    // BMP, JPEG, PNG and unknown extensions share the system codecs, which detect the format from
    // the data. A ".jpeg" file therefore still loads, although its type is reported as unknown.
    if (type == mgImageFile_TGA)
        hr = DirectX::LoadFromTGAMemory(data, size, &md, image);
    else if (type == mgImageFile_DDS)
        hr = DirectX::LoadFromDDSMemory(data, size, DirectX::DDS_FLAGS_NONE, &md, image);
    else
        hr = DirectX::LoadFromWICMemory(data, size, DirectX::WIC_FLAGS_NONE, &md, image);
    SurfacePtr surface = mgCreateShared<Surface>("Graph3D/WrapperDx11/Surface");
    if (FAILED(hr))
    {
        OX_ERROR("GRAPH3D", "mgTextureUtils::LoadFromFileStream : failed to load texture");
        return surface;
    }
    // One image is uploaded, so the metadata has to describe exactly one: with the file's own mip
    // or array counts, or its cube flag, the texture creation would expect more images than it is
    // given.
    md.mipLevels = 1;
    md.arraySize = 1;
    md.miscFlags = 0;
    ID3D11Resource* resource = nullptr;
    {
        // Staging usage with read and write access is what lets the CPU map the surface later;
        // such a texture can't be bound to the pipeline.
        mgDeviceContextLock lock;
        hr = DirectX::CreateTextureEx(mgEngineDevice(), image.GetImages(), 1, md, D3D11_USAGE_STAGING, 0,
                                      D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, 0, false, &resource);
    }
    if (SUCCEEDED(hr) && surface)
        surface->SetResource(static_cast<ID3D11Texture2D*>(resource));
    return surface;
}

// Image and surface must share a format; otherwise, or when mapping fails, nothing is written. The
// number of rows comes from the image, so it must not be taller than the surface.
void mgTextureUtils::WriteImage(Surface& surface, const DirectX::Image& image)
{
    D3D11_MAPPED_SUBRESOURCE m;
    if (image.format != surface.GetFormat() || !surface.Map(m))
        return;
    // Equal pitches alone do not justify the single memcpy: slicePitch covers the image's full
    // height, so the sizes have to agree too.
    if (image.rowPitch == m.RowPitch && image.width == surface.GetWidth() && image.height == surface.GetHeight())
        std::memcpy(m.pData, image.pixels, image.slicePitch);
    else
    {
        // Block formats: a last, partial row of blocks counts as a row.
        const size_t rows = IsCompressedFormat(image.format) ? (image.height + 3) / 4 : image.height;
        // The shorter pitch bounds each row, so neither the source row nor the mapped row is
        // overrun. A block image 10 texels high has (10 + 3) / 4 = 3 such rows.
        const size_t row = std::min<size_t>(image.rowPitch, m.RowPitch);
        for (size_t y = 0; y < rows; ++y)
            std::memcpy((u8*)m.pData + y * m.RowPitch, image.pixels + y * image.rowPitch, row);
    }
    surface.Unmap();
}

// Brings the top level of source to the destination's size and format. The result is void: an
// error is reported through MG_CHECK_HR, and if capture or decompression fails the destination is
// not written.
void mgTextureUtils::Copy(Surface& destination, const Texture& source, bool linear)
{
    // CopyResource neither scales nor converts, so it is used only when size and format both
    // match. Everything else goes through CPU memory.
    if (destination.GetWidth() == source.GetWidth() && destination.GetHeight() == source.GetHeight() &&
        destination.GetFormat() == source.GetFormat())
    {
        if (DeviceContext* ctx = mgDevCtx())
            ctx->CopyResource(destination.GetResource(), source.GetResource());
        return;
    }
    mgDeviceContextLock lock;
    // img points into whichever of these images was produced last, so all of them must live until
    // WriteImage at the end.
    DirectX::ScratchImage captured, plain, sized, out;
    HRESULT hr = DirectX::CaptureTexture(mgEngineDevice(), lock.Raw(), source.GetResource(), captured);
    MG_CHECK_HR(hr, "\"mgTextureUtils::Copy : src CaptureTexture error\"");
    if (FAILED(hr))
        return;
    DirectX::TexMetadata md = captured.GetMetadata();
    // The steps below get one image, so the captured mip count is cut to match it.
    md.mipLevels = 1;
    const DirectX::Image* img = captured.GetImages();
    // Resize, Convert and Compress don't accept block-compressed input, so it is unpacked first.
    // DXGI_FORMAT_UNKNOWN lets the library choose the matching plain format, which md then carries
    // on to the next steps.
    if (DirectX::IsCompressed(md.format))
    {
        hr = DirectX::Decompress(img, 1, md, DXGI_FORMAT_UNKNOWN, plain);
        MG_CHECK_HR(hr, "\"mgTextureUtils::Copy : src Decompress error\"");
        if (FAILED(hr))
            return;
        img = plain.GetImages();
        md = plain.GetMetadata();
    }
    const u32 filter = linear ? DirectX::TEX_FILTER_LINEAR : DirectX::TEX_FILTER_POINT;
    // Scaling comes before compression because blocks can't be resized. A 256x256 BC1 source for a
    // 128x128 BC3 destination is unpacked, scaled to 128x128 and then packed as BC3.
    if (md.width != destination.GetWidth() || md.height != destination.GetHeight())
    {
        hr = DirectX::Resize(img, 1, md, destination.GetWidth(), destination.GetHeight(),
                             (DirectX::TEX_FILTER_FLAGS)filter, sized);
        MG_CHECK_HR(hr, "\"mgTextureUtils::Copy : rescale error\"");
        if (SUCCEEDED(hr))
        {
            img = sized.GetImages();
            md = sized.GetMetadata();
        }
    }
    // If compression or conversion fails, img keeps a format other than the destination's, and
    // WriteImage's format test then turns the write into nothing.
    if (DirectX::IsCompressed(destination.GetFormat()))
    {
        hr = DirectX::Compress(img, 1, md, destination.GetFormat(), DirectX::TEX_COMPRESS_DEFAULT, 1.0f, out);
        MG_CHECK_HR(hr, "\"mgTextureUtils::Copy : dst Compress error\"");
        if (SUCCEEDED(hr))
            img = out.GetImages();
    }
    else if (md.format != destination.GetFormat())
    {
        hr = DirectX::Convert(img, 1, md, destination.GetFormat(), (DirectX::TEX_FILTER_FLAGS)filter, 1.0f, out);
        MG_CHECK_HR(hr, "\"mgTextureUtils::Copy : dst Convert error\"");
        if (SUCCEEDED(hr))
            img = out.GetImages();
    }
    WriteImage(destination, *img);
}

// Always creates a new surface, unlike Resize and ConvertFormat, so it is the one to use before
// writing texels in place.
mgTextureUtils::SurfacePtr mgTextureUtils::Clone(const SurfacePtr& source)
{
    if (!source)
        return SurfacePtr();
    SurfacePtr s = Surface::s_Create(source->GetWidth(), source->GetHeight(), source->GetFormat());
    if (s && s->GetResource() && source->GetResource())
        Copy(*s, *source, true);
    return s;
}

// With an unchanged size the source itself comes back, so writing to the result would then change
// the source as well.
mgTextureUtils::SurfacePtr mgTextureUtils::Resize(const SurfacePtr& source, u32 width, u32 height, bool linear)
{
    if (!source || (source->GetWidth() == width && source->GetHeight() == height))
        return source;
    SurfacePtr s = Surface::s_Create(width, height, source->GetFormat());
    if (s && s->GetResource() && source->GetResource())
        Copy(*s, *source, linear);
    return s;
}

mgTextureUtils::SurfacePtr mgTextureUtils::ResizeByFactor(const SurfacePtr& source, f32 factor)
{
    if (!source || factor == 1.0f)
        return source;
    // The product is truncated and could reach zero, so it is held at one texel, or at one 4x4
    // block for block formats: 10 * 0.25 gives 2, which becomes 4 when compressed.
    const u32 least = IsCompressedFormat(source->GetFormat()) ? 4 : 1;
    const u32 w = std::max((u32)(source->GetWidth() * factor), least);
    const u32 h = std::max((u32)(source->GetHeight() * factor), least);
    return Resize(source, w, h, true);
}

// Each side is rounded on its own, so the proportions can change: 300x200 becomes 512x256.
mgTextureUtils::SurfacePtr mgTextureUtils::ResizeToPowerOfTwo(const SurfacePtr& source)
{
    if (!source)
        return source;
    return Resize(source, PowerOfTwoSide(source->GetWidth()), PowerOfTwoSide(source->GetHeight()), true);
}

// The result can differ from the source in size as well as format, and it is the source itself
// when the format already matches.
mgTextureUtils::SurfacePtr mgTextureUtils::ConvertFormat(const SurfacePtr& source, DXGI_FORMAT format)
{
    if (!source || source->GetFormat() == format)
        return source;
    SurfacePtr from = source;
    // BC1 to BC3 targets get power-of-two sides of at least 4, which are whole numbers of 4x4
    // blocks. Other targets keep the source's size.
    if (format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM)
        from = ResizeToPowerOfTwo(source);
    SurfacePtr s = Surface::s_Create(from->GetWidth(), from->GetHeight(), format);
    if (s && s->GetResource() && from->GetResource())
        Copy(*s, *from, true);
    return s;
}

// Paints in place and returns the same pointer, null included, so that a call can be nested around
// a surface creation as CreateColorSurface does.
mgTextureUtils::SurfacePtr mgTextureUtils::FillColor(const SurfacePtr& surface, mgColor colour)
{
    if (!surface)
        return surface;
    surface->BeginUpdate();
    // SetPixel runs only once the update has really begun; a surface that can't be updated comes
    // back unpainted.
    if (surface->IsUpdating())
        for (u32 y = 0; y < surface->GetHeight(); ++y)
            for (u32 x = 0; x < surface->GetWidth(); ++x)
                surface->SetPixel(x, y, colour);
    surface->EndUpdate();
    return surface;
}

// Four texels a side is the smallest size PowerOfTwoSide gives, so converting the result to a
// block format doesn't resize it.
mgTextureUtils::SurfacePtr mgTextureUtils::CreateColorSurface(mgColor colour)
{
    return FillColor(Surface::s_Create(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM), colour);
}

// Drops the top mip level and filters nothing: level i + 1 of the source becomes level i. A
// 512x256 texture with 10 levels gives 256x128 with 9.
mgTextureUtils::TexturePtr mgTextureUtils::HalfSizeCopy(const Texture& texture)
{
    TexturePtr t = Texture::s_Create();
    const u32 n = texture.GetMipLevels();
    // With a single level there is no smaller one to take, so the returned texture object is left
    // without content.
    if (!t || n < 2)
        return t;
    if (t->Create(texture.GetWidth() / 2, texture.GetHeight() / 2, texture.GetFormat(), n - 1, texture.GetUsage()))
        if (DeviceContext* ctx = mgDevCtx())
            for (u32 i = 0; i + 1 < n; ++i)
                ctx->CopySubresourceRegion(t->GetResource(), i, 0, 0, 0, texture.GetResource(), i + 1, nullptr);
    return t;
}

// Works on byte positions without converting first: byte 0 is red in R8G8B8A8 order, so the
// surface should have that layout.
mgTextureUtils::SurfacePtr mgTextureUtils::CopyRedToAlpha(const SurfacePtr& surface)
{
    return MapTexels(surface, [](u8* t) { t[3] = t[0]; });
}

// Byte order matters as in CopyRedToAlpha. Blue is saved to alpha before it is cleared; the other
// order would lose it.
mgTextureUtils::SurfacePtr mgTextureUtils::MoveBlueToAlpha(const SurfacePtr& surface)
{
    return MapTexels(surface, [](u8* t) {
        t[3] = t[2];
        t[2] = 0;
    });
}

// Converts first, so block-compressed and other layouts also reach the four-byte loop. Green fills
// all three colour channels and alpha becomes opaque.
mgTextureUtils::SurfacePtr mgTextureUtils::GreyFromGreen(const SurfacePtr& surface)
{
    return MapTexels(ConvertFormat(surface, DXGI_FORMAT_R8G8B8A8_UNORM), [](u8* t) {
        t[0] = t[2] = t[1];
        t[3] = 255;
    });
}

// The outer size stays the same: the image is shrunk to the inner area and the border is filled
// with texels from its opposite edges, so filtering across a tile edge meets matching texels. The
// result is R8G8B8A8 whatever the source format was.
mgTextureUtils::SurfacePtr mgTextureUtils::AddWrapBorder(const SurfacePtr& source, u32 border)
{
    // The inner area must keep at least one texel each way; otherwise the unsigned subtraction
    // below would give zero or wrap, and the modulo would divide by it. Such a source is returned
    // as it is.
    if (!source || 2 * border >= source->GetWidth() || 2 * border >= source->GetHeight())
        return source;
    const u32 w = source->GetWidth(), h = source->GetHeight();
    const u32 iw = w - 2 * border, ih = h - 2 * border;
    const std::vector<u8> inner = Rgba(Resize(source, iw, ih, true));
    if (inner.empty())
        return SurfacePtr();
    std::vector<u8> out((size_t)w * h * 4);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            // Adding iw before subtracting keeps the unsigned sum from going below zero, and
            // border % iw covers a border wider than the inner area. With w = 8 and border = 2, iw
            // is 4: x = 0 reads inner column 2, x = 2 reads 0, and x = 6 reads 0 again.
            const u32 sx = (x + iw - border % iw) % iw, sy = (y + ih - border % ih) % ih;
            std::memcpy(&out[((size_t)y * w + x) * 4], &inner[((size_t)sy * iw + sx) * 4], 4);
        }
    return FromRgba(w, h, out);
}

mgTextureUtils::SurfacePtr mgTextureUtils::CombineColourAlpha(const SurfacePtr& colour, const SurfacePtr& alpha)
{
    if (!colour || !alpha || !colour->GetResource() || !alpha->GetResource())
        return SurfacePtr();
    const u32 w = std::max(colour->GetWidth(), alpha->GetWidth());
    const u32 h = std::max(colour->GetHeight(), alpha->GetHeight());
    const std::vector<u8> c = Rgba(Resize(colour, w, h, true));
    const std::vector<u8> a = Rgba(Resize(alpha, w, h, true));
    // Neither the resize nor the conversion to four-byte texels changes the expected size, so a
    // mismatch here means that one of the two images could not be read.
    if (c.size() != (size_t)w * h * 4 || a.size() != c.size())
        return SurfacePtr();
    std::vector<u8> out(c.size());
    for (size_t i = 0; i < c.size(); i += 4)
    {
        mgColor ct, at;
        // The texels are copied over the mgColor objects byte for byte, which relies on mgColor
        // being four bytes.
        std::memcpy(&ct, &c[i], 4);
        std::memcpy(&at, &a[i], 4);
        f32 cf[4], af[4];
        ct.ToVector4(cf);
        at.ToVector4(af);
        mgColor result;
        // The weights add up to 1, so the new alpha stays within the range of the inputs:
        // components 1, 0.5 and 0 give 0.5 + 0.15 + 0 = 0.65. The first image's alpha and the
        // second's are both dropped.
        result.FromVector4(cf[0], cf[1], cf[2], 0.5f * af[0] + 0.3f * af[1] + 0.2f * af[2]);
        std::memcpy(&out[i], &result, 4);
    }
    return FromRgba(w, h, out);
}

bool mgTextureUtils::MirrorSurface8Bit(const SurfacePtr& surface, bool horizontal)
{
    if (!surface || !surface->GetResource())
        return false;
    const DXGI_FORMAT format = surface->GetFormat();
    OX_ASSERT_TEXT(format == DXGI_FORMAT_R8_UNORM || format == DXGI_FORMAT_A8_UNORM, "Graph3D",
                   "_pSurface->GetFormat() == DXGI_FORMAT_R8_UNORM || _pSurface->GetFormat() == DXGI_FORMAT_A8_UNORM",
                   "Invalid format : should be an 8 bits per pixel format.");
    // Other formats move whole texels; a block format has no texel to move.
    const size_t bytes = DirectX::BitsPerPixel(format) / 8;
    // Formats under one byte per texel give 0 here and are refused along with the block formats.
    if (bytes == 0 || IsCompressedFormat(format))
        return false;
    // Texels are read from a snapshot, because an in-place pass would overwrite the first half
    // before the second half had read it.
    const SurfacePtr before = Clone(surface);
    D3D11_MAPPED_SUBRESOURCE from, to;
    if (!before || !before->Map(from))
        return false;
    if (!surface->Map(to))
    {
        // The snapshot is already mapped at this point, so it has to be released before leaving.
        before->Unmap();
        return false;
    }
    const u32 w = surface->GetWidth(), h = surface->GetHeight();
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            // Only the chosen axis is reversed. In a row of 4, x = 0 reads column 3 and x = 3
            // reads column 0.
            const u32 sx = horizontal ? w - 1 - x : x, sy = horizontal ? y : h - 1 - y;
            std::memcpy((u8*)to.pData + (size_t)y * to.RowPitch + x * bytes,
                        (const u8*)from.pData + (size_t)sy * from.RowPitch + sx * bytes, bytes);
        }
    surface->Unmap();
    before->Unmap();
    return true;
}

// The extracted level is a surface of its own, so the mirrored texels reach the texture only
// through the final CopyToTexture. The format is tested here first, which keeps
// MirrorSurface8Bit's assertion from firing.
bool mgTextureUtils::MirrorTexture8Bit(Texture& texture, bool horizontal)
{
    const SurfacePtr level = texture.ExtractMipLevel(0);
    if (!level || !level->GetResource() ||
        (level->GetFormat() != DXGI_FORMAT_R8_UNORM && level->GetFormat() != DXGI_FORMAT_A8_UNORM))
        return false;
    if (!MirrorSurface8Bit(level, horizontal))
        return false;
    level->CopyToTexture(texture, 0);
    return true;
}

mgTextureUtils::SurfacePtr mgTextureUtils::CaptureBackBuffer()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Texture2D* back = engine ? engine->GetBackBuffer() : nullptr;
    DeviceContext* ctx = mgDevCtx();
    if (!back || !ctx)
    {
        OX_ERROR("GRAPH3D", "mgTextureUtils::CaptureBackBuffer : no back buffer");
        return SurfacePtr();
    }
    D3D11_TEXTURE2D_DESC desc;
    back->GetDesc(&desc);
    // The surface takes the back buffer's format because CopyResource and ResolveSubresource don't
    // do general format conversion.
    SurfacePtr surface = Surface::s_Create(engine->GetBackBufferWidth(), engine->GetBackBufferHeight(), desc.Format);
    if (!surface || !surface->GetResource())
        return surface;
    // A multisampled texture can't be copied straight into a single-sampled one, so the direct
    // copy is kept for the plain case.
    if (engine->GetMultisampleCount() < 2)
    {
        ctx->CopyResource(surface->GetResource(), back);
        return surface;
    }
    // A resolve needs a destination of default usage, so the samples are merged into this texture
    // first and then copied to the surface. If it can't be created, the surface comes back without
    // the captured texels.
    TexturePtr resolved = Texture::s_Create();
    if (!resolved ||
        !resolved->Create(surface->GetWidth(), surface->GetHeight(), desc.Format, 1, WrapperDx11::TextureUsage_DEFAULT))
        return surface;
    ctx->ResolveSubresource(resolved->GetResource(), back, desc.Format);
    ctx->CopyResource(surface->GetResource(), resolved->GetResource());
    return surface;
}

// Encodes a surface by imageType, not by the extension in fileName, so the caller has to keep the
// two in step.
bool mgTextureUtils::SaveAs(const oxString& fileName, u32 imageType, const SurfacePtr& surface, u32 pathType)
{
    if (!surface || !surface->GetResource())
        return false;
    mgDeviceContextLock lock;
    oxUniString resolved;
    std::wstring path = Wide(fileName);
    // A resolved path replaces the decoded name, and its folder is created first because the save
    // calls don't create folders. If the path can't be resolved, the name is used as given.
    if (oxFileFunc::ResolvePath(fileName, resolved, pathType))
    {
        oxFileFunc::CreateDirectory(oxFileFunc::GetDirectory(fileName), pathType);
        path.clear();
        for (const char16_t* p = resolved.c_str(); *p; ++p)
            path += (wchar_t)*p;
    }
    DirectX::ScratchImage image;
    HRESULT hr = DirectX::CaptureTexture(mgEngineDevice(), lock.Raw(), surface->GetResource(), image);
    MG_CHECK_HR(hr, "\"mgTextureUtils::SaveAs capture error\"");
    if (FAILED(hr))
        return false;
    const DirectX::Image& img = *image.GetImages();
    switch (imageType)
    {
    case mgImageFile_BMP:
        return SUCCEEDED(DirectX::SaveToWICFile(img, DirectX::WIC_FLAGS_NONE,
                                                DirectX::GetWICCodec(DirectX::WIC_CODEC_BMP), path.c_str()));
    case mgImageFile_JPEG:
        return SUCCEEDED(DirectX::SaveToWICFile(img, DirectX::WIC_FLAGS_NONE,
                                                DirectX::GetWICCodec(DirectX::WIC_CODEC_JPEG), path.c_str()));
    case mgImageFile_PNG:
        return SUCCEEDED(DirectX::SaveToWICFile(img, DirectX::WIC_FLAGS_NONE,
                                                DirectX::GetWICCodec(DirectX::WIC_CODEC_PNG), path.c_str()));
    case mgImageFile_TGA:
        return SUCCEEDED(DirectX::SaveToTGAFile(img, path.c_str()));
    case mgImageFile_DDS:
        // DDS is written from the whole captured image set with its metadata; the other types take
        // the first image alone.
        return SUCCEEDED(DirectX::SaveToDDSFile(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                                DirectX::DDS_FLAGS_NONE, path.c_str()));
    default:
        return true;
    }
}

// Writes through FreeImage so that jpegFlags, such as its quality settings, can be passed on.
// SaveAs offers no such choice.
bool mgTextureUtils::SaveJPEG(const oxString& fileName, const SurfacePtr& surface, s32 jpegFlags, u32 pathType)
{
    if (!surface || !surface->GetResource())
        return false;
    const u32 w = surface->GetWidth(), h = surface->GetHeight();
    // 24 bits a pixel: the alpha of the texels is dropped. From here on the bitmap belongs to this
    // method, and any new early return has to unload it.
    FIBITMAP* bitmap = FreeImage_Allocate((int)w, (int)h, 24);
    if (!bitmap)
        return false;
    const std::vector<u8> texels = Rgba(surface);
    for (u32 y = 0; y < h && !texels.empty(); ++y)
        for (u32 x = 0; x < w; ++x)
        {
            const u8* t = &texels[((size_t)y * w + x) * 4];
            RGBQUAD q{};
            q.rgbBlue = t[2];
            q.rgbGreen = t[1];
            q.rgbRed = t[0];
            // FreeImage counts scanlines from the bottom, so row 0 of the surface goes to row h -
            // 1; without this the picture would be upside down.
            FreeImage_SetPixelColor(bitmap, x, h - 1 - y, &q);
        }
    // File names stay UTF-8: the narrow call takes the resolved path.
    oxUniString resolved;
    std::string path = fileName.c_str();
    if (oxFileFunc::ResolvePath(fileName, resolved, pathType))
    {
        path.clear();
        for (const char16_t* p = resolved.c_str(); *p; ++p)
        {
            const u32 c = *p;
            // The resolved UTF-16 units are encoded as one, two or three UTF-8 bytes by size. E9
            // hex lies below 800 hex, so it gives C0 | 3 = C3 and 80 | 29 = A9, the reverse of the
            // example in Wide.
            if (c < 0x80)
                path += (char)c;
            else if (c < 0x800)
                path += (char)(0xC0 | (c >> 6)), path += (char)(0x80 | (c & 0x3F));
            else
                path += (char)(0xE0 | (c >> 12)), path += (char)(0x80 | ((c >> 6) & 0x3F)),
                    path += (char)(0x80 | (c & 0x3F));
        }
    }
    // The result is stored so that the bitmap is freed whether or not the save worked.
    const bool ok = FreeImage_Save(FIF_JPEG, bitmap, path.c_str(), jpegFlags) != 0;
    FreeImage_Unload(bitmap);
    return ok;
}
