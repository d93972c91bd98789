// TGA files: true-colour and grey, plain and run-length encoded; 8, 16, 24 and 32 bits.
#include <cstring>
#include <vector>

#include "oxLog.h"
#include "tfDxtInternal.h"

using namespace DirectX;

namespace
{
// Loading and saving share this size: TGAReadHeader rejects input shorter than it and counts from
// it to find the texels, and SaveToTGAMemory places its first texel right behind it.
constexpr size_t kHeader = 18;

// Filled by TGAReadHeader and usable only when that returned S_OK; an early failure leaves some
// fields unset.
struct TgaInfo
{
    // bits is the texel size in the file, not in the decoded image, where 24 becomes 32. offset is
    // the byte position of the first texel, counted from the start of the file.
    size_t width, height, bits, offset;
    bool rle, topDown, rightToLeft;
    DXGI_FORMAT format;
};

HRESULT TGAReadHeader(const uint8_t* p, size_t size, TgaInfo& info)
{
    if (!p || size < kHeader)
        return E_FAIL;
    const uint8_t idLength = p[0], mapType = p[1], type = p[2];
    // Two-byte fields are stored low byte first: bytes 0x00 0x04 give 0 | (4 << 8) = 1024.
    const size_t mapLength = p[5] | (p[6] << 8);
    const size_t mapBits = p[7];
    info.width = p[12] | (p[13] << 8);
    info.height = p[14] | (p[15] << 8);
    info.bits = p[16];
    const uint8_t desc = p[17];
    info.topDown = (desc & 0x20) != 0;
    info.rightToLeft = (desc & 0x10) != 0;
    if (mapType > 1)
        return E_FAIL;
    const bool grey = type == 3 || type == 11;
    const bool colour = type == 2 || type == 10;
    if (!grey && !colour)
        return E_FAIL; // colour-mapped and unknown kinds are not read
    // Only types 2, 3, 10 and 11 get this far, so the comparison picks out exactly 10 and 11.
    info.rle = type >= 9;
    if (grey && info.bits != 8)
        return E_FAIL;
    if (colour && info.bits != 16 && info.bits != 24 && info.bits != 32)
        return E_FAIL;
    if (info.width == 0 || info.height == 0 || info.width > tfdxt::kMaxSide || info.height > tfdxt::kMaxSide)
        return E_FAIL;
    // 24-bit and 32-bit files share one four-byte format, since PutTexel adds the missing alpha.
    // This choice and the cases in PutTexel must change together, or texels are written with the
    // wrong size.
    info.format = grey ? (DXGI_FORMAT)61 : info.bits == 16 ? (DXGI_FORMAT)86 : (DXGI_FORMAT)28;
    // A true-colour file may still carry a colour map, which is skipped, not read. With an id of
    // 10 bytes and 256 map entries of 24 bits, the texels start at 18 + 10 + 256 * 3 = 796. Entry
    // sizes round up to whole bytes, so 15 bits take 2.
    info.offset = kHeader + idLength + (mapType ? mapLength * ((mapBits + 7) / 8) : 0);
    // BodyCanFill subtracts offset from size and depends on this check to keep the unsigned result
    // from wrapping.
    if (info.offset > size)
        return E_FAIL;
    return S_OK;
}

void FillMetadata(const TgaInfo& info, TexMetadata& md)
{
    md = TexMetadata();
    md.width = info.width;
    md.height = info.height;
    md.depth = md.arraySize = md.mipLevels = 1;
    md.format = info.format;
    md.dimension = TEX_DIMENSION_TEXTURE2D;
}

// Whether the bytes after the header can hold the declared image, and whether it stays
// within the decoding budget; reported when not. A run-length packet covers at most 128
// texels with at least its head byte and one texel.
bool BodyCanFill(const TgaInfo& info, const TexMetadata& md, size_t size)
{
    size_t decoded = 0;
    if (!tfdxt::FitsBudget(md, decoded))
    {
        OX_ERROR("GRAPH3D", "TGA image of %zu x %zu exceeds the %zu MiB a file may decode to", info.width, info.height,
                 tfdxt::kMaxImageBytes >> 20);
        return false;
    }
    const size_t texels = info.width * info.height;
    const size_t texelBytes = info.bits / 8;
    // Run before any pixel memory is allocated, so a tiny file can't claim a huge image. For 256 x
    // 256 at 24 bits, plain data needs 196608 bytes, while run-length data needs at least 512
    // packets of 4 bytes, 2048 in all. Passing is no proof for run-length data, so the decoder
    // still checks each packet.
    const size_t needed = info.rle ? (texels + 127) / 128 * (1 + texelBytes) : texels * texelBytes;
    const size_t present = size - info.offset;
    if (present < needed)
    {
        OX_ERROR("GRAPH3D", "TGA image of %zu x %zu needs at least %zu bytes of texels, %zu present", info.width,
                 info.height, needed, present);
        return false;
    }
    return true;
}

// One file texel into the image's layout.
void PutTexel(const TgaInfo& info, const uint8_t* src, uint8_t* dst)
{
    // File texels hold blue first and the four-byte image format holds red first, hence the swap
    // of bytes 0 and 2. Sizes of 8 and 16 bits are copied unchanged.
    switch (info.bits)
    {
    case 8:
        dst[0] = src[0];
        break;
    case 16:
        dst[0] = src[0], dst[1] = src[1];
        break;
    case 24:
        dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = 255;
        break;
    default:
        dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = src[3];
        break;
    }
}
} // namespace

namespace DirectX
{
HRESULT GetMetadataFromTGAMemory(const void* pSource, size_t size, TexMetadata& metadata)
{
    TgaInfo info;
    HRESULT hr = TGAReadHeader((const uint8_t*)pSource, size, info);
    if (SUCCEEDED(hr))
        FillMetadata(info, metadata);
    return hr;
}

// Decodes into a local image and moves it out only after the last texel, so a damaged file never
// hands over a half-filled picture. The caller's image is released up front even if loading then
// fails, while metadata, which may be null, is written only on success.
HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    image.Release();
    TgaInfo info;
    const uint8_t* p = (const uint8_t*)pSource;
    HRESULT hr = TGAReadHeader(p, size, info);
    if (FAILED(hr))
        return hr;
    TexMetadata md;
    FillMetadata(info, md);
    if (!BodyCanFill(info, md, size))
        return E_FAIL;
    ScratchImage out;
    hr = out.Initialize(md);
    if (FAILED(hr))
        return hr;
    const Image& img = *out.GetImage(0, 0, 0);
    const size_t inBytes = info.bits / 8;
    const size_t outBytes = BitsPerPixel(md.format) / 8;
    const size_t total = info.width * info.height;
    const uint8_t* in = p + info.offset;
    const uint8_t* end = p + size;
    size_t n = 0;
    // Maps the running texel number in file order to its place in the top-down image. In a 4 x 3
    // file stored bottom-up, index 9 is x = 1, y = 2, and lands in row 3 - 1 - 2 = 0. Since the
    // index is linear, a packet may run across the end of a row.
    auto place = [&](size_t index, const uint8_t* texel) {
        size_t x = index % info.width, y = index / info.width;
        if (info.rightToLeft)
            x = info.width - 1 - x;
        if (!info.topDown)
            y = info.height - 1 - y;
        PutTexel(info, texel, img.pixels + y * img.rowPitch + x * outBytes);
    };
    if (!info.rle)
    {
        if ((size_t)(end - in) / inBytes < total)
            return E_FAIL;
        for (; n < total; ++n, in += inBytes)
            place(n, in);
    }
    else
    {
        while (n < total)
        {
            if (in >= end)
                return E_FAIL;
            const uint8_t head = *in++;
            // The low seven bits hold the count less one: head 0x85 repeats one texel 6 times, and
            // head 0x05 is followed by 6 separate texels.
            const size_t count = (head & 0x7F) + 1u;
            // n is below total inside the loop, so the subtraction can't wrap, and place never
            // gets an index outside the image.
            if (count > total - n)
                return E_FAIL; // a run past the image's end
            if (head & 0x80)
            {
                if ((size_t)(end - in) < inBytes)
                    return E_FAIL;
                // in stays on the same texel for the whole run and moves on once afterwards.
                for (size_t i = 0; i < count; ++i)
                    place(n++, in);
                in += inBytes;
            }
            else
            {
                // Dividing the bytes left gives the number of whole texels still available, so a
                // packet cut short fails before it is read.
                if ((size_t)(end - in) / inBytes < count)
                    return E_FAIL;
                for (size_t i = 0; i < count; ++i, in += inBytes)
                    place(n++, in);
            }
        }
    }
    if (metadata)
        *metadata = md;
    image = std::move(out);
    tfdxt::Count("tga");
    return S_OK;
}

HRESULT SaveToTGAMemory(const Image& image, Blob& blob)
{
    blob.Release();
    size_t bits = 0;
    switch ((uint32_t)image.format)
    {
    case 28:
    case 29:
    case 87:
    case 91:
        bits = 32;
        break;
    case 86:
        bits = 16;
        break;
    case 61:
    case 65:
        bits = 8;
        break;
    default:
        return (HRESULT)0x80004001;
    }
    // The header has two bytes for each side, so 65535 is the largest size it can express.
    if (!image.pixels || image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535)
        return E_INVALIDARG;
    const size_t bytes = bits / 8;
    HRESULT hr = blob.Initialize(kHeader + image.width * image.height * bytes);
    if (FAILED(hr))
        return hr;
    uint8_t* p = (uint8_t*)blob.GetBufferPointer();
    p[2] = bits == 8 ? 3 : 2;
    p[12] = (uint8_t)image.width, p[13] = (uint8_t)(image.width >> 8);
    p[14] = (uint8_t)image.height, p[15] = (uint8_t)(image.height >> 8);
    p[16] = (uint8_t)bits;
    // 0x20 is the bit that TGAReadHeader reads as topDown, so rows can be written in image order.
    // The low bits give the attribute bits per texel, making 0x28 for 32 bits and 0x21 for 16.
    p[17] = 0x20 | (bits == 32 ? 8 : bits == 16 ? 1 : 0); // top-down rows
    uint8_t* out = p + kHeader;
    for (size_t y = 0; y < image.height; ++y)
    {
        // Source rows may be padded, so each one is located through rowPitch; the output has no
        // gaps between rows.
        const uint8_t* row = image.pixels + y * image.rowPitch;
        for (size_t x = 0; x < image.width; ++x, out += bytes)
        {
            const uint8_t* t = row + x * bytes;
            // Formats 28 and 29 need their first and third bytes exchanged for the file's order;
            // the other accepted formats are copied byte for byte.
            if (bits == 32 && (image.format == 28 || image.format == 29))
                out[0] = t[2], out[1] = t[1], out[2] = t[0], out[3] = t[3];
            else
                std::memcpy(out, t, bytes);
        }
    }
    return S_OK;
}

// The file is written only after encoding has succeeded in memory, so a rejected image never
// reaches WriteFile.
HRESULT SaveToTGAFile(const Image& image, const wchar_t* szFile)
{
    Blob blob;
    HRESULT hr = SaveToTGAMemory(image, blob);
    if (FAILED(hr))
        return hr;
    return tfdxt::WriteFile(szFile, blob.GetBufferPointer(), blob.GetBufferSize());
}
} // namespace DirectX
