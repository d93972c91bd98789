// DDS files: the legacy header (FourCC and RGB masks) and the DX10 extension.
#include <algorithm>
#include <cstring>

#include "oxLog.h"
#include "tfDxtInternal.h"

using namespace DirectX;

namespace
{
// Read as a little-endian number, like every field handled by Rd and Wr here, so the bytes in the
// file are 44 44 53 20.
constexpr uint32_t kMagic = 0x20534444; // "DDS "
constexpr uint32_t kHeaderSize = 124;
// Texels of a file with the legacy header alone start at byte 128, 4 of magic plus 124 of header;
// with the DX10 extension they start at 148.
constexpr size_t kFileHeader = 4 + kHeaderSize;
constexpr size_t kDx10Size = 20;

constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8, kFlagPixelFormat = 0x1000,
                   kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000, kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRGB = 0x40, kPfLuminance = 0x20000;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
// kCaps2AllFaces is six separate bits, one per cube face, so a complete cube needs the whole mask
// set, not just a nonzero overlap.
constexpr uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// Puts the first character in the lowest byte, so the value equals what Rd yields for the
// characters in file order: D, X, T, 1 gives 0x31545844. Going through uint8_t keeps a negative
// char from spreading sign bits into the higher bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return (uint32_t)(uint8_t)a | ((uint32_t)(uint8_t)b << 8) | ((uint32_t)(uint8_t)c << 16) |
           ((uint32_t)(uint8_t)d << 24);
}

// Works byte by byte, so neither the alignment of p nor the host's byte order matters. The caller
// must already know that four bytes are there.
uint32_t Rd(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
void Wr(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// Members follow the header fields from offset 76 to 100. ReadHeader and LegacyOf fill them by
// position, so reordering them would mix up the masks without a compile error.
struct PixelFormat
{
    uint32_t flags, fourCC, bits, r, g, b, a;
};

// Legacy pixel format of a DXGI format; flags 0 when it needs the DX10 header.
PixelFormat LegacyOf(DXGI_FORMAT fmt)
{
    // The labels are raw DXGI_FORMAT values. FormatOfLegacy must know each entry too, FourCC codes
    // in its switch and mask formats in its list, or a file saved with the legacy header could not
    // be loaded again.
    switch ((uint32_t)fmt)
    {
    case 71:
        return {kPfFourCC, FourCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0};
    case 74:
        return {kPfFourCC, FourCC('D', 'X', 'T', '3'), 0, 0, 0, 0, 0};
    case 77:
        return {kPfFourCC, FourCC('D', 'X', 'T', '5'), 0, 0, 0, 0, 0};
    case 80:
        return {kPfFourCC, FourCC('A', 'T', 'I', '1'), 0, 0, 0, 0, 0};
    case 83:
        return {kPfFourCC, FourCC('A', 'T', 'I', '2'), 0, 0, 0, 0, 0};
    // Masks apply to the little-endian texel value: red at 0xFF is the first byte in memory, while
    // red at 0xFF0000 in the next two entries is the third.
    case 28:
        return {kPfRGB | kPfAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    case 87:
        return {kPfRGB | kPfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    case 88:
        return {kPfRGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    case 85:
        return {kPfRGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    case 86:
        return {kPfRGB | kPfAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case 65:
        return {kPfAlpha, 0, 8, 0, 0, 0, 0xFF};
    case 61:
        return {kPfLuminance, 0, 8, 0xFF, 0, 0, 0};
    default:
        return {0, 0, 0, 0, 0, 0, 0};
    }
}

// A FourCC decides alone and the masks are then ignored. Without one, the bit count and masks are
// compared with the entries of LegacyOf, which keeps reading and writing in step.
DXGI_FORMAT FormatOfLegacy(const PixelFormat& pf)
{
    if (pf.flags & kPfFourCC)
    {
        switch (pf.fourCC)
        {
        case FourCC('D', 'X', 'T', '1'):
            return (DXGI_FORMAT)71;
        // DXT2 and DXT4 share the block layout of DXT3 and DXT5, so they map to the same formats.
        case FourCC('D', 'X', 'T', '2'):
        case FourCC('D', 'X', 'T', '3'):
            return (DXGI_FORMAT)74;
        case FourCC('D', 'X', 'T', '4'):
        case FourCC('D', 'X', 'T', '5'):
            return (DXGI_FORMAT)77;
        case FourCC('A', 'T', 'I', '1'):
        case FourCC('B', 'C', '4', 'U'):
            return (DXGI_FORMAT)80;
        case FourCC('A', 'T', 'I', '2'):
        case FourCC('B', 'C', '5', 'U'):
            return (DXGI_FORMAT)83;
        // This label and the next two are plain numbers in the FourCC field, not packed
        // characters.
        case 36:
            return (DXGI_FORMAT)11; // 16-bit RGBA
        case 113:
            return (DXGI_FORMAT)10; // half RGBA
        case 116:
            return (DXGI_FORMAT)2; // float RGBA
        default:
            return DXGI_FORMAT_UNKNOWN;
        }
    }
    for (uint32_t f : {28u, 87u, 88u, 85u, 86u, 65u, 61u})
    {
        const PixelFormat known = LegacyOf((DXGI_FORMAT)f);
        // Leaves kPfAlphaPixels out of the comparison, since alpha is judged by its mask below.
        const uint32_t kind = known.flags & (kPfRGB | kPfAlpha | kPfLuminance);
        // A format without alpha tolerates a leftover alpha mask if the file does not flag alpha
        // pixels: 16 bits with F800, 07E0 and 001F gives 85 whatever pf.a holds.
        if ((pf.flags & kind) && pf.bits == known.bits && pf.r == known.r && pf.g == known.g && pf.b == known.b &&
            (pf.a == known.a || (known.a == 0 && !(pf.flags & kPfAlphaPixels))))
            return (DXGI_FORMAT)f;
    }
    return DXGI_FORMAT_UNKNOWN;
}

// Reads the headers; offset gets the position of the first texel byte.
HRESULT ReadHeader(const uint8_t* p, size_t size, TexMetadata& md, size_t& offset)
{
    // After a failure md may hold defaults or partly read fields, so it is meaningful only on
    // success.
    md = TexMetadata();
    // The size test must come before the first Rd; it covers all reads of the legacy header, the
    // last of which is at h + 108.
    if (!p || size < kFileHeader || Rd(p) != kMagic)
        return E_FAIL;
    const uint8_t* h = p + 4;
    if (Rd(h) != kHeaderSize || Rd(h + 72) != 32)
        return E_FAIL;
    const uint32_t flags = Rd(h + 4);
    const uint32_t caps2 = Rd(h + 108);
    // A volume names its depth and carries the volume capability.
    const bool volume = (flags & kFlagDepth) || (caps2 & kCaps2Volume);
    md.height = Rd(h + 8);
    md.width = Rd(h + 12);
    const uint32_t mips = Rd(h + 24);
    // A count of zero stands for the top level alone.
    md.mipLevels = mips ? mips : 1;
    md.depth = 1;
    md.arraySize = 1;
    md.dimension = TEX_DIMENSION_TEXTURE2D;
    if (volume)
    {
        // Tested before the format is known, so a header claiming both is refused even if a DX10
        // extension follows.
        if (caps2 & kCaps2Cube)
            return E_FAIL;
        md.depth = Rd(h + 20);
        md.dimension = TEX_DIMENSION_TEXTURE3D;
    }
    PixelFormat pf{Rd(h + 76), Rd(h + 80), Rd(h + 84), Rd(h + 88), Rd(h + 92), Rd(h + 96), Rd(h + 100)};
    offset = kFileHeader;
    if ((pf.flags & kPfFourCC) && pf.fourCC == FourCC('D', 'X', '1', '0'))
    {
        if (size < kFileHeader + kDx10Size)
            return E_FAIL;
        const uint8_t* x = p + kFileHeader;
        md.format = (DXGI_FORMAT)Rd(x);
        const uint32_t dim = Rd(x + 4);
        const uint32_t misc = Rd(x + 8);
        const uint32_t array = Rd(x + 12);
        md.miscFlags2 = Rd(x + 16);
        // The extension's dimension rules over the legacy flags: 3 a 2D texture, 4 a volume.
        if (!IsValid(md.format) || (dim != 3 && dim != 4) || array == 0 || array > tfdxt::kMaxArray)
            return E_FAIL;
        if (dim == 4)
        {
            if (array != 1 || (misc & TEX_MISC_TEXTURECUBE))
                return E_FAIL;
            // Read here as well because dimension 4 is enough to make a volume, even if the legacy
            // flags did not say so.
            md.depth = Rd(h + 20);
            md.dimension = TEX_DIMENSION_TEXTURE3D;
        }
        else
        {
            // Takes back what the legacy flags may have set: a header with the depth flag but
            // dimension 3 ends up as a flat texture.
            md.depth = 1;
            md.dimension = TEX_DIMENSION_TEXTURE2D;
        }
        md.arraySize = array;
        if (misc & TEX_MISC_TEXTURECUBE)
        {
            md.miscFlags = TEX_MISC_TEXTURECUBE;
            // The extension counts whole cubes while the metadata counts faces, so 2 cubes become
            // 12 items. SaveToDDSMemory divides by 6 again.
            md.arraySize = (size_t)array * 6;
        }
        offset += kDx10Size;
    }
    else
    {
        md.format = FormatOfLegacy(pf);
        if (md.format == DXGI_FORMAT_UNKNOWN)
            return E_FAIL;
        if (caps2 & kCaps2Cube)
        {
            if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces)
                return E_FAIL; // partial cube maps cannot be made into a texture
            md.miscFlags = TEX_MISC_TEXTURECUBE;
            md.arraySize = 6;
        }
    }
    // Width, height, depth and mip count were copied unchecked up to here; both header kinds pass
    // through this one test.
    if (!tfdxt::MetadataValid(md))
        return E_FAIL;
    return S_OK;
}
} // namespace

namespace DirectX
{
HRESULT GetMetadataFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS, TexMetadata& metadata)
{
    size_t offset = 0;
    // Only the headers are examined, so success does not promise that LoadFromDDSMemory will find
    // all the texels.
    return ReadHeader((const uint8_t*)pSource, size, metadata, offset);
}

HRESULT LoadFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS, TexMetadata* metadata, ScratchImage& image)
{
    // The old image is gone even if loading fails, whereas metadata is written only once
    // everything has succeeded.
    image.Release();
    TexMetadata md;
    size_t offset = 0;
    HRESULT hr = ReadHeader((const uint8_t*)pSource, size, md, offset);
    if (FAILED(hr))
        return hr;
    // The texels announced must be present and within the budget before anything is allocated.
    size_t bytes = 0;
    if (!tfdxt::FitsBudget(md, bytes))
    {
        OX_ERROR("GRAPH3D",
                 "DDS image of %zu x %zu x %zu, %zu items, %zu mips exceeds the %zu MiB a file may decode to", md.width,
                 md.height, md.depth, md.arraySize, md.mipLevels, tfdxt::kMaxImageBytes >> 20);
        return E_FAIL;
    }
    // The subtraction cannot wrap, as ReadHeader succeeds only when size covers offset. Bytes
    // after the last texel are ignored.
    if (bytes > size - offset)
    {
        OX_ERROR("GRAPH3D", "DDS image of %zu x %zu needs %zu bytes of texels, %zu present", md.width, md.height, bytes,
                 size - offset);
        return E_FAIL;
    }
    ScratchImage tmp;
    hr = tmp.Initialize(md);
    if (FAILED(hr))
        return hr;
    // The file stores items major with their mips, tightly packed: the scratch layout.
    std::memcpy(tmp.GetPixels(), (const uint8_t*)pSource + offset, tmp.GetPixelsSize());
    if (metadata)
        *metadata = md;
    image = std::move(tmp);
    tfdxt::Count("dds");
    return S_OK;
}

HRESULT SaveToDDSMemory(const Image* images, size_t nimages, const TexMetadata& md, DDS_FLAGS, Blob& blob)
{
    blob.Release();
    const bool volume = md.dimension == TEX_DIMENSION_TEXTURE3D;
    if (!images || (md.dimension != TEX_DIMENSION_TEXTURE2D && !volume) || !tfdxt::MetadataValid(md))
        return E_INVALIDARG;
    // The level of each image: items major with their mips, or a volume's slices level by level.
    std::vector<size_t> mipOf;
    // A cube map with 3 mips gives 0, 1, 2 six times over, 18 entries; a volume adds one entry per
    // slice of each level.
    for (size_t item = 0; item < md.arraySize; ++item)
        for (size_t mip = 0; mip < md.mipLevels; ++mip)
            mipOf.insert(mipOf.end(), tfdxt::DepthAt(md, mip), mip);
    if (nimages != mipOf.size())
        return E_INVALIDARG;
    const PixelFormat legacy = LegacyOf(md.format);
    const bool cube = md.IsCubemap();
    // The legacy header can describe one texture or one cube, so a second array item or cube
    // forces the extension, as does a format LegacyOf does not list.
    const bool dx10 = legacy.flags == 0 || (cube ? md.arraySize != 6 : md.arraySize != 1);
    size_t body = 0;
    for (size_t i = 0; i < nimages; ++i)
    {
        const size_t mip = mipOf[i];
        size_t row, slice;
        // Source rows may be longer than the tight row, but not shorter; body adds up tight sizes
        // only. The clamp to 1 matters for narrow textures: 8 x 2 at level 2 is 2 x 1, not 2 x 0.
        if (FAILED(ComputePitch(md.format, std::max<size_t>(md.width >> mip, 1), std::max<size_t>(md.height >> mip, 1),
                                row, slice)) ||
            !images[i].pixels || images[i].format != md.format || images[i].rowPitch < row)
            return E_INVALIDARG;
        body += slice;
    }
    const size_t head = kFileHeader + (dx10 ? kDx10Size : 0);
    HRESULT hr = blob.Initialize(head + body);
    if (FAILED(hr))
        return hr;
    uint8_t* p = (uint8_t*)blob.GetBufferPointer();
    Wr(p, kMagic);
    uint8_t* h = p + 4;
    const bool compressed = IsCompressed(md.format);
    size_t row0, slice0;
    ComputePitch(md.format, md.width, md.height, row0, slice0);
    Wr(h, kHeaderSize);
    Wr(h + 4, kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat | (md.mipLevels > 1 ? kFlagMipCount : 0) |
                  (compressed ? kFlagLinearSize : kFlagPitch) | (volume ? kFlagDepth : 0));
    Wr(h + 8, (uint32_t)md.height);
    Wr(h + 12, (uint32_t)md.width);
    // Holds the size of the whole top level for block formats, otherwise that of one row. BC1 at
    // 256 x 256 has 64 block rows of 512 bytes and stores 32768.
    Wr(h + 16, (uint32_t)(compressed ? slice0 : row0));
    if (volume)
        Wr(h + 20, (uint32_t)md.depth);
    Wr(h + 24, (uint32_t)md.mipLevels);
    Wr(h + 72, 32);
    if (dx10)
    {
        Wr(h + 76, kPfFourCC);
        Wr(h + 80, FourCC('D', 'X', '1', '0'));
    }
    else
    {
        Wr(h + 76, legacy.flags);
        Wr(h + 80, legacy.fourCC);
        Wr(h + 84, legacy.bits);
        Wr(h + 88, legacy.r);
        Wr(h + 92, legacy.g);
        Wr(h + 96, legacy.b);
        Wr(h + 100, legacy.a);
    }
    Wr(h + 104,
       kCapsTexture | (md.mipLevels > 1 ? kCapsComplex | kCapsMipmap : 0) | (cube || volume ? kCapsComplex : 0));
    Wr(h + 108, cube ? kCaps2Cube | kCaps2AllFaces : volume ? kCaps2Volume : 0);
    if (dx10)
    {
        uint8_t* x = p + kFileHeader;
        Wr(x, md.format);
        Wr(x + 4, volume ? 4 : 3);
        Wr(x + 8, cube ? (uint32_t)TEX_MISC_TEXTURECUBE : 0u);
        Wr(x + 12, (uint32_t)(cube ? md.arraySize / 6 : md.arraySize));
        Wr(x + 16, md.miscFlags2);
    }
    uint8_t* out = p + head;
    for (size_t i = 0; i < nimages; ++i)
    {
        const Image& img = images[i];
        size_t row, slice;
        ComputePitch(md.format, img.width, img.height, row, slice);
        // For block formats this counts rows of 4 x 4 blocks, so a 256 high image has 64. Copying
        // row by row drops any padding in the source pitch.
        const size_t rows = slice / row;
        for (size_t y = 0; y < rows; ++y, out += row)
            std::memcpy(out, img.pixels + y * img.rowPitch, row);
    }
    return S_OK;
}

HRESULT SaveToDDSFile(const Image* images, size_t nimages, const TexMetadata& metadata, DDS_FLAGS flags,
                      const wchar_t* szFile)
{
    Blob blob;
    // The whole file is built in memory first, so if encoding fails WriteFile is not called.
    HRESULT hr = SaveToDDSMemory(images, nimages, metadata, flags, blob);
    if (FAILED(hr))
        return hr;
    return tfdxt::WriteFile(szFile, blob.GetBufferPointer(), blob.GetBufferSize());
}
} // namespace DirectX
