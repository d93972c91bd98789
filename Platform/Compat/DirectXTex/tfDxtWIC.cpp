// Image codecs of the system imaging component: PNG through libpng, JPEG through libjpeg,
// BMP our own. Every image is decoded to R8G8B8A8_UNORM.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "tfDxtInternal.h"

using namespace DirectX;

namespace
{
// Callers can tell the two failures apart: kNoCodec means that no reader or writer here handles
// the format, kBadImage that a known signature was followed by data its reader refused.
constexpr HRESULT kNoCodec = (HRESULT)0x88982F50;
constexpr HRESULT kBadImage = (HRESULT)0x88982F60;
constexpr DXGI_FORMAT kRgba = (DXGI_FORMAT)28;

enum class Kind
{
    Unknown,
    Png,
    Jpeg,
    Bmp
};

// Decides by the leading bytes alone, never by a file name. Each length test comes before its
// comparison, so short or empty input falls through to Unknown without being read past its end.
Kind KindOf(const uint8_t* p, size_t size)
{
    if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Kind::Png;
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return Kind::Jpeg;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M')
        return Kind::Bmp;
    return Kind::Unknown;
}

uint32_t Rd32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit. Reading bytewise also works at unaligned positions,
    // such as 10 or 14 in a BMP.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

TexMetadata Rgba2D(size_t w, size_t h)
{
    TexMetadata md;
    md.width = w;
    md.height = h;
    md.depth = md.arraySize = md.mipLevels = 1;
    md.format = kRgba;
    return md;
}

// ---- PNG ----
HRESULT ReadPng(const uint8_t* p, size_t size, bool pixels, TexMetadata& md, ScratchImage* out)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, p, size))
        return kBadImage;
    // The side limit is applied to the declared size before any pixel memory is requested.
    if (img.width == 0 || img.height == 0 || img.width > tfdxt::kMaxSide || img.height > tfdxt::kMaxSide)
    {
        png_image_free(&img);
        return kBadImage;
    }
    md = Rgba2D(img.width, img.height);
    if (!pixels)
    {
        png_image_free(&img);
        return S_OK;
    }
    ScratchImage tmp;
    HRESULT hr = tmp.Initialize(md);
    if (FAILED(hr))
    {
        png_image_free(&img);
        return hr;
    }
    // Set after the begin call, which stores the file's own format here. Asking for RGBA makes
    // libpng expand palettes, grey and 16-bit samples to four 8-bit channels, matching the layout
    // from Rgba2D.
    img.format = PNG_FORMAT_RGBA;
    const Image& dst = *tmp.GetImages();
    // libpng counts the row stride in components, not bytes; with 8-bit channels the two are
    // equal, so rowPitch can be passed directly.
    if (!png_image_finish_read(&img, nullptr, dst.pixels, (png_int_32)dst.rowPitch, nullptr))
    {
        png_image_free(&img);
        return kBadImage;
    }
    *out = std::move(tmp);
    tfdxt::Count("png");
    return S_OK;
}

// ---- JPEG ----
struct JpegError
{
    // Must stay the first member: libjpeg only knows a pointer to mgr, and JpegFail casts that
    // back to the whole JpegError to reach jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, and its default ends the process. Jumping back
// to the setjmp in ReadJpeg or WriteJpeg turns a fatal error into an ordinary failure code.
void JpegFail(j_common_ptr info) { std::longjmp(((JpegError*)info->err)->jump, 1); }
// Replaces the default that prints to stderr. Warnings are silenced, but they don't stop the
// decoding.
void JpegQuiet(j_common_ptr) {}

// libjpeg reports fatal errors by jumping to the setjmp below instead of returning codes, so the
// calls after it have no error checks of their own.
HRESULT ReadJpeg(const uint8_t* p, size_t size, bool pixels, TexMetadata& md, ScratchImage* out)
{
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.output_message = JpegQuiet;
    // Objects with destructors belong above setjmp, because a longjmp that skips a destructor is
    // undefined behaviour. Keep to this when adding locals.
    ScratchImage tmp;
    std::vector<uint8_t> row;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&info);
        return kBadImage;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, p, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > tfdxt::kMaxSide ||
        info.image_height > tfdxt::kMaxSide)
    {
        jpeg_destroy_decompress(&info);
        return kBadImage;
    }
    md = Rgba2D(info.image_width, info.image_height);
    if (!pixels)
    {
        jpeg_destroy_decompress(&info);
        return S_OK;
    }
    // These settings only count between jpeg_read_header, which fills in defaults, and
    // jpeg_start_decompress, which acts on them. Grey and YCbCr files come out as RGB; a
    // conversion that libjpeg lacks ends in JpegFail.
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    if (FAILED(tmp.Initialize(md)))
    {
        jpeg_destroy_decompress(&info);
        return E_OUTOFMEMORY;
    }
    jpeg_start_decompress(&info);
    row.resize((size_t)info.output_width * 3);
    const Image& dst = *tmp.GetImages();
    while (info.output_scanline < info.output_height)
    {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint8_t* d = dst.pixels + y * dst.rowPitch;
        // JPEG has no alpha, so three bytes per texel widen to four with an opaque 255.
        for (size_t x = 0; x < info.output_width; ++x)
            d[x * 4] = row[x * 3], d[x * 4 + 1] = row[x * 3 + 1], d[x * 4 + 2] = row[x * 3 + 2], d[x * 4 + 3] = 255;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *out = std::move(tmp);
    tfdxt::Count("jpeg");
    return S_OK;
}

// ---- BMP: uncompressed 24 and 32 bits ----
HRESULT ReadBmp(const uint8_t* p, size_t size, bool pixels, TexMetadata& md, ScratchImage* out)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed reads below,
    // the last ending at byte 34, stay inside the input.
    if (size < 54)
        return kBadImage;
    const uint32_t offset = Rd32(p + 10);
    const uint32_t headerSize = Rd32(p + 14);
    const int32_t width = (int32_t)Rd32(p + 18);
    const int32_t rawHeight = (int32_t)Rd32(p + 22);
    const uint16_t bits = (uint16_t)(p[28] | (p[29] << 8));
    const uint32_t compression = Rd32(p + 30);
    if (headerSize < 40 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || (bits != 24 && bits != 32) ||
        (compression != 0 && !(compression == 3 && bits == 32)))
        return kBadImage;
    const size_t w = (size_t)width;
    // A negative height marks rows stored top to bottom. It is widened to 64 bits before the sign
    // is flipped.
    const size_t h = (size_t)(rawHeight < 0 ? -(int64_t)rawHeight : rawHeight);
    if (w > tfdxt::kMaxSide || h > tfdxt::kMaxSide)
        return kBadImage;
    // Rows are padded to a multiple of four bytes: 5 texels at 24 bits take 15 bytes and give (15
    // + 3) & ~3 = 16.
    const size_t stride = ((w * bits / 8) + 3) & ~(size_t)3;
    // The offset test comes first so that the subtraction can't wrap. Dividing by stride, which is
    // at least 4 here, compares row counts without a product that could overflow. A metadata query
    // runs this check too, so a truncated BMP fails there as well.
    if (offset > size || (size - offset) / stride < h)
        return kBadImage;
    md = Rgba2D(w, h);
    if (!pixels)
        return S_OK;
    ScratchImage tmp;
    HRESULT hr = tmp.Initialize(md);
    if (FAILED(hr))
        return hr;
    const Image& dst = *tmp.GetImages();
    for (size_t y = 0; y < h; ++y)
    {
        // With a positive height the file starts at the bottom row, so image row 0 is read from
        // file row h - 1.
        const uint8_t* src = p + offset + (rawHeight > 0 ? h - 1 - y : y) * stride;
        uint8_t* d = dst.pixels + y * dst.rowPitch;
        for (size_t x = 0; x < w; ++x)
        {
            const uint8_t* t = src + x * (bits / 8);
            d[x * 4] = t[2], d[x * 4 + 1] = t[1], d[x * 4 + 2] = t[0];
            d[x * 4 + 3] = bits == 32 ? t[3] : 255;
        }
    }
    *out = std::move(tmp);
    tfdxt::Count("bmp");
    return S_OK;
}

// Shared by metadata queries and loading. out may be null only when pixels is false, since the
// readers assign through it after a full decode.
HRESULT Read(const void* src, size_t size, bool pixels, TexMetadata& md, ScratchImage* out)
{
    const uint8_t* p = (const uint8_t*)src;
    if (!p)
        return E_INVALIDARG;
    switch (KindOf(p, size))
    {
    case Kind::Png:
        return ReadPng(p, size, pixels, md, out);
    case Kind::Jpeg:
        return ReadJpeg(p, size, pixels, md, out);
    case Kind::Bmp:
        return ReadBmp(p, size, pixels, md, out);
    default:
        return kNoCodec;
    }
}

// RGBA8 texels of an image in any row format, tightly packed.
bool ToRgba8(const Image& image, std::vector<uint8_t>& out)
{
    // A format whose texels can't be loaded row by row is refused here, which the caller sees as
    // E_INVALIDARG.
    if (!image.pixels || image.width == 0 || image.height == 0 || !tfdxt::IsRowFormat(image.format))
        return false;
    out.resize(image.width * image.height * 4);
    std::vector<float> row(image.width * 4);
    for (size_t y = 0; y < image.height; ++y)
    {
        tfdxt::LoadRow(image, y, row.data());
        for (size_t i = 0; i < row.size(); ++i)
        {
            // Clamping keeps values outside 0 to 1 from wrapping in the byte cast, and adding 0.5
            // rounds to nearest: 0.25 gives 63.75 + 0.5 = 64.25, stored as 64.
            const float v = row[i] < 0 ? 0 : row[i] > 1 ? 1 : row[i];
            out[y * image.width * 4 + i] = (uint8_t)(v * 255.0f + 0.5f);
        }
    }
    return true;
}

HRESULT WritePng(const Image& image, const std::vector<uint8_t>& rgba, Blob& blob)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = (png_uint_32)image.width;
    img.height = (png_uint_32)image.height;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer this call only works out the encoded size. The second call must get the
    // same image and options, or its output may not fit the blob.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return E_FAIL;
    HRESULT hr = blob.Initialize(size);
    if (FAILED(hr))
        return hr;
    if (!png_image_write_to_memory(&img, blob.GetBufferPointer(), &size, 0, rgba.data(), 0, nullptr))
        return E_FAIL;
    return S_OK;
}

HRESULT WriteJpeg(const Image& image, const std::vector<uint8_t>& rgba, Blob& blob)
{
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.output_message = JpegQuiet;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    std::vector<uint8_t> row(image.width * 3);
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&info);
        // With mem null at the start, libjpeg allocates the output with malloc and leaves it to
        // the caller; jpeg_destroy_compress doesn't free it.
        std::free(mem);
        return E_FAIL;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &mem, &memSize);
    info.image_width = (JDIMENSION)image.width;
    info.image_height = (JDIMENSION)image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its defaults from in_color_space, which must therefore be set already. It also
    // overwrites quality and dct_method, so those have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        const uint8_t* src = &rgba[(size_t)info.next_scanline * image.width * 4];
        // Drops alpha, which JPEG can't store; the colour bytes are kept as they are, not blended
        // with a background.
        for (size_t x = 0; x < image.width; ++x)
            row[x * 3] = src[x * 4], row[x * 3 + 1] = src[x * 4 + 1], row[x * 3 + 2] = src[x * 4 + 2];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // mem and memSize are final only after this call flushes the last bytes, so the copy into the
    // blob has to come later.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    HRESULT hr = blob.Initialize(memSize);
    if (SUCCEEDED(hr))
        std::memcpy(blob.GetBufferPointer(), mem, memSize);
    std::free(mem);
    return hr;
}

void Wr32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8), p[2] = (uint8_t)(v >> 16), p[3] = (uint8_t)(v >> 24);
}

// Writes 24-bit uncompressed rows, so alpha is lost. The blob holds the 54 header bytes followed
// by the padded rows, a layout that ReadBmp accepts.
HRESULT WriteBmp(const Image& image, const std::vector<uint8_t>& rgba, Blob& blob)
{
    // Three bytes per texel rounded up to a multiple of four: width 5 gives 18 & ~3 = 16, one byte
    // of it padding.
    const size_t stride = (image.width * 3 + 3) & ~(size_t)3;
    const size_t size = 54 + stride * image.height;
    HRESULT hr = blob.Initialize(size);
    if (FAILED(hr))
        return hr;
    uint8_t* p = (uint8_t*)blob.GetBufferPointer();
    p[0] = 'B', p[1] = 'M';
    Wr32(p + 2, (uint32_t)size);
    Wr32(p + 10, 54);
    Wr32(p + 14, 40);
    Wr32(p + 18, (uint32_t)image.width);
    Wr32(p + 22, (uint32_t)image.height);
    p[26] = 1, p[28] = 24;
    Wr32(p + 34, (uint32_t)(stride * image.height));
    for (size_t y = 0; y < image.height; ++y)
    {
        // The height in the header is positive, which means bottom row first, so image row 0 goes
        // to the last row of the file.
        uint8_t* d = p + 54 + (image.height - 1 - y) * stride;
        const uint8_t* s = &rgba[y * image.width * 4];
        for (size_t x = 0; x < image.width; ++x)
            d[x * 3] = s[x * 4 + 2], d[x * 3 + 1] = s[x * 4 + 1], d[x * 3 + 2] = s[x * 4];
    }
    return S_OK;
}
} // namespace

namespace DirectX
{
HRESULT GetMetadataFromWICMemory(const void* pSource, size_t size, WIC_FLAGS, TexMetadata& metadata)
{
    // The flags are ignored. No image is passed, which is allowed because pixels is false.
    return Read(pSource, size, false, metadata, nullptr);
}

HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS, TexMetadata* metadata, ScratchImage& image)
{
    image.Release();
    // Readers may fill md before a later step fails; the local copy keeps the caller's metadata
    // unchanged in that case.
    TexMetadata md;
    HRESULT hr = Read(pSource, size, true, md, &image);
    if (SUCCEEDED(hr) && metadata)
        *metadata = md;
    return hr;
}

HRESULT SaveToWICMemory(const Image& image, WIC_FLAGS, const WICContainer& container, Blob& blob)
{
    blob.Release();
    std::vector<uint8_t> rgba;
    // Conversion comes before the container is examined, so an unusable image reports E_INVALIDARG
    // even when the codec is unsupported too. The writers then all work from the same packed RGBA
    // bytes and take only the dimensions from image.
    if (!ToRgba8(image, rgba))
        return E_INVALIDARG;
    switch (container.m_eCodec)
    {
    case WIC_CODEC_PNG:
        return WritePng(image, rgba, blob);
    case WIC_CODEC_JPEG:
        return WriteJpeg(image, rgba, blob);
    case WIC_CODEC_BMP:
        return WriteBmp(image, rgba, blob);
    default:
        return kNoCodec;
    }
}

HRESULT SaveToWICFile(const Image& image, WIC_FLAGS flags, const WICContainer& container, const wchar_t* szFile)
{
    Blob blob;
    HRESULT hr = SaveToWICMemory(image, flags, container, blob);
    if (FAILED(hr))
        return hr;
    return tfdxt::WriteFile(szFile, blob.GetBufferPointer(), blob.GetBufferSize());
}
} // namespace DirectX
