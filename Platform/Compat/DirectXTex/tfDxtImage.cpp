// Image containers, format tests and decoder counters.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "tfDxtInternal.h"

using namespace DirectX;

namespace
{
// Holds the texture container and the rules around it: metadata checks, pitch and mip-size
// arithmetic, format tests, and a table of named counters. ScratchImage::Initialize validates a
// TexMetadata, sizes it through ItemBytes and DepthAt, allocates the records and the pixels, then
// fills the Image records in the order item, mip, slice. TexMetadata::ComputeIndex computes
// positions in that same order, so the two must change together. Count, tfDirectXTexGetCounter and
// tfDirectXTexResetCounters share one map and take the same mutex around each access.
std::mutex s_CounterLock;
// The map is built on the first call, so a count made while another unit's statics are being set
// up still finds it constructed. Callers hold s_CounterLock for as long as they use the reference.
std::map<std::string, uint64_t>& Counters()
{
    static std::map<std::string, uint64_t> s_Counters;
    return s_Counters;
}

bool PitchOf(DXGI_FORMAT fmt, size_t w, size_t h, size_t& row, size_t& slice)
{
    return SUCCEEDED(ComputePitch(fmt, w, h, row, slice));
}
} // namespace

namespace tfdxt
{
void Count(const char* name, uint64_t n)
{
    std::lock_guard<std::mutex> lock(s_CounterLock);
    // operator[] inserts a missing name with value 0, so a counter needs no registration.
    Counters()[name] += n;
}

// Sums slice pitch times slice count over the mips. With tight rows, a 4x4 image of 4-byte texels
// and 3 mips gives 64 + 16 + 4 = 84. After a false return, bytes holds only the levels added so
// far.
bool ItemBytes(const TexMetadata& md, size_t& bytes)
{
    bytes = 0;
    size_t w = md.width, h = md.height;
    for (size_t l = 0; l < md.mipLevels; ++l)
    {
        size_t row, slice;
        if (!PitchOf(md.format, w, h, row, slice))
            return false;
        bytes += slice * DepthAt(md, l);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return true;
}

bool FitsBudget(const TexMetadata& md, size_t& bytes)
{
    size_t item = 0;
    bytes = 0;
    if (!MetadataValid(md) || !ItemBytes(md, item))
        return false;
    // Dividing the limit keeps the multiplication below from wrapping. MetadataValid has already
    // ruled out a zero arraySize. With 6 items, one item may take 536870912 / 6 = 89478485 bytes.
    if (item > kMaxImageBytes / md.arraySize)
        return false;
    bytes = item * md.arraySize;
    return true;
}

size_t FullChain(size_t width, size_t height, size_t depth)
{
    // Level 0 counts, so 256x64 gives 9 levels, down to 1x1. A zero side also ends the loop and
    // gives 1; MetadataValid rejects such sizes later.
    size_t levels = 1;
    while (width > 1 || height > 1 || depth > 1)
    {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        depth = depth > 1 ? depth / 2 : 1;
        ++levels;
    }
    return levels;
}

size_t DepthAt(const TexMetadata& md, size_t mip)
{
    if (md.dimension != TEX_DIMENSION_TEXTURE3D)
        return 1;
    // A shift by the full width of the type is undefined, so mips from 64 up take 0 and end as one
    // slice. A depth of 5 yields 5, 2, 1, 1.
    const size_t d = mip < 64 ? md.depth >> mip : 0;
    return d ? d : 1;
}

bool MetadataValid(const TexMetadata& m)
{
    if (m.width == 0 || m.height == 0 || m.width > kMaxSide || m.height > kMaxSide)
        return false;
    if (m.dimension == TEX_DIMENSION_TEXTURE3D)
    {
        if (m.depth == 0 || m.width > kMaxVolumeSide || m.height > kMaxVolumeSide || m.depth > kMaxVolumeSide ||
            m.arraySize != 1 || m.IsCubemap())
            return false;
        // Depth counts towards the mip limit here: 4x4x16 may have 5 levels, while a 4x4 2D image
        // may have 3.
        if (m.mipLevels == 0 || m.mipLevels > FullChain(m.width, m.height, m.depth))
            return false;
        return BitsPerPixel(m.format) != 0;
    }
    if (m.arraySize == 0 || m.arraySize > kMaxArray || m.depth != 1)
        return false;
    if (m.mipLevels == 0 || m.mipLevels > FullChain(m.width, m.height))
        return false;
    // arraySize counts faces, not cubes, so two cubes are 12 items.
    if (m.IsCubemap() && (m.arraySize % 6) != 0)
        return false;
    // Zero bits means the format table has no usable entry, which rejects unknown formats.
    return BitsPerPixel(m.format) != 0;
}

// Encodes the path as UTF-8, with one to four bytes chosen by the size of the code value: 0xE9
// becomes C3 A9. A null path gives an empty string, which WriteFile turns into E_INVALIDARG.
std::string NarrowPath(const wchar_t* path)
{
    std::string out;
    if (!path)
        return out;
    for (; *path; ++path)
    {
        const uint32_t c = (uint32_t)*path;
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
        {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
        else
        {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

HRESULT WriteFile(const wchar_t* path, const void* data, size_t size)
{
    const std::string name = NarrowPath(path);
    if (name.empty())
        return E_INVALIDARG;
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f)
        return E_FAIL;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result matters too, because buffered data may only reach the disk there.
    return (std::fclose(f) == 0 && ok) ? S_OK : E_FAIL;
}
} // namespace tfdxt

uint64_t tfDirectXTexGetCounter(const char* name)
{
    std::lock_guard<std::mutex> lock(s_CounterLock);
    // find is used rather than operator[] so that asking for an unknown name adds no entry.
    auto it = Counters().find(name);
    return it == Counters().end() ? 0 : it->second;
}

void tfDirectXTexResetCounters()
{
    std::lock_guard<std::mutex> lock(s_CounterLock);
    Counters().clear();
}

namespace DirectX
{
bool IsValid(DXGI_FORMAT fmt) { return fmt >= 1 && fmt <= 99; }

// A format missing from the table also answers false, so false alone does not prove that its rows
// can be loaded; IsRowFormat decides that.
bool IsCompressed(DXGI_FORMAT fmt)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(fmt);
    return info && info->m_uBlockBytes != 0;
}

bool IsTypeless(DXGI_FORMAT fmt, bool partialTypeless)
{
    switch ((uint32_t)fmt)
    {
    case 1:
    case 5:
    case 9:
    case 15:
    case 19:
    case 23:
    case 27:
    case 33:
    case 39:
    case 44:
    case 48:
    case 53:
    case 60:
    case 70:
    case 73:
    case 76:
    case 79:
    case 82:
    case 90:
    case 92:
    case 94:
    case 97:
        return true;
    // These four count as typeless only when the caller asks for partly typeless formats too.
    case 21:
    case 22:
    case 46:
    case 47:
        return partialTypeless;
    default:
        return false;
    }
}

bool IsSRGB(DXGI_FORMAT fmt)
{
    switch ((uint32_t)fmt)
    {
    case 29:
    case 72:
    case 75:
    case 78:
    case 91:
    case 93:
    case 99:
        return true;
    default:
        return false;
    }
}

size_t BitsPerPixel(DXGI_FORMAT fmt)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(fmt);
    return info ? info->m_uBitsPerPixel : 0;
}

// Formats without a case come back unchanged, so a second call has no further effect: 28 gives 29,
// and 29 stays 29. Each result here must also be listed in IsSRGB.
DXGI_FORMAT MakeSRGB(DXGI_FORMAT fmt)
{
    switch ((uint32_t)fmt)
    {
    case 28:
        return (DXGI_FORMAT)29;
    case 71:
        return (DXGI_FORMAT)72;
    case 74:
        return (DXGI_FORMAT)75;
    case 77:
        return (DXGI_FORMAT)78;
    case 87:
        return (DXGI_FORMAT)91;
    case 88:
        return (DXGI_FORMAT)93;
    case 98:
        return (DXGI_FORMAT)99;
    default:
        return fmt;
    }
}

HRESULT ComputePitch(DXGI_FORMAT fmt, size_t width, size_t height, size_t& rowPitch, size_t& slicePitch)
{
    rowPitch = slicePitch = 0;
    // The upper limit also makes the casts to UINT below lossless.
    if (width == 0 || height == 0 || width > tfdxt::kMaxSide || height > tfdxt::kMaxSide)
        return E_INVALIDARG;
    UINT row = 0, rows = 0;
    tfDxgiComputePitch(fmt, (UINT)width, (UINT)height, row, rows);
    if (row == 0)
        return E_INVALIDARG;
    rowPitch = row;
    // Widened before the multiplication so that the product is not formed in 32 bits.
    slicePitch = (size_t)row * rows;
    return S_OK;
}

size_t TexMetadata::ComputeIndex(size_t mip, size_t item, size_t slice) const
{
    if (mip >= mipLevels || item >= arraySize)
        return size_t(-1);
    // With 4 mips, item 2 at mip 1 is image 2 * 4 + 1 = 9. Only slice 0 exists outside volumes.
    if (dimension != TEX_DIMENSION_TEXTURE3D)
        return slice == 0 ? item * mipLevels + mip : size_t(-1);
    if (slice >= tfdxt::DepthAt(*this, mip))
        return size_t(-1);
    // A volume stores all slices of one level before the next. At depth 8, mip 2 slice 1 is 8 + 4
    // + 1 = 13.
    size_t index = 0;
    for (size_t l = 0; l < mip; ++l)
        index += tfdxt::DepthAt(*this, l);
    return index + slice;
}

ScratchImage::ScratchImage(ScratchImage&& other) noexcept { *this = std::move(other); }

ScratchImage& ScratchImage::operator=(ScratchImage&& other) noexcept
{
    if (this != &other)
    {
        m_Metadata = other.m_Metadata;
        m_nImages = other.m_nImages;
        m_Size = other.m_Size;
        m_pImages = std::move(other.m_pImages);
        m_pMemory = std::move(other.m_pMemory);
        // Moving empties the pointers, but metadata and counts are plain copies. Without this
        // reset the source would still report images it no longer owns.
        other.m_Metadata = TexMetadata();
        other.m_nImages = other.m_Size = 0;
    }
    return *this;
}

void ScratchImage::Release()
{
    m_Metadata = TexMetadata();
    m_nImages = m_Size = 0;
    m_pImages.reset();
    m_pMemory.reset();
}

HRESULT ScratchImage::Initialize(const TexMetadata& md)
{
    // Old content goes first, so each failing return leaves the object empty.
    Release();
    if ((md.dimension != TEX_DIMENSION_TEXTURE2D && md.dimension != TEX_DIMENSION_TEXTURE3D) ||
        !tfdxt::MetadataValid(md))
        return E_INVALIDARG;
    size_t total = 0;
    if (!tfdxt::ItemBytes(md, total))
        return E_INVALIDARG;
    // Caps the total over all items at 2^34 bytes, again by division. This is looser than
    // kMaxImageBytes, which FitsBudget applies.
    if (total > (size_t(1) << 34) / md.arraySize)
        return E_OUTOFMEMORY;
    size_t count = 0;
    for (size_t l = 0; l < md.mipLevels; ++l)
        count += tfdxt::DepthAt(md, l);
    count *= md.arraySize;
    m_pImages.reset(new (std::nothrow) Image[count]);
    // The trailing parentheses zero the memory, so texels that are never written read as 0.
    m_pMemory.reset(new (std::nothrow) uint8_t[total * md.arraySize]());
    if (!m_pImages || !m_pMemory)
    {
        Release();
        return E_OUTOFMEMORY;
    }
    m_Metadata = md;
    m_nImages = count;
    m_Size = total * md.arraySize;
    uint8_t* p = m_pMemory.get();
    size_t index = 0;
    for (size_t item = 0; item < md.arraySize; ++item)
    {
        size_t w = md.width, h = md.height;
        for (size_t l = 0; l < md.mipLevels; ++l)
        {
            for (size_t z = 0; z < tfdxt::DepthAt(md, l); ++z)
            {
                Image& img = m_pImages[index++];
                img.width = w;
                img.height = h;
                img.format = md.format;
                // The result needs no test, because ItemBytes already computed the same pitches
                // successfully.
                PitchOf(md.format, w, h, img.rowPitch, img.slicePitch);
                img.pixels = p;
                // Images lie back to back without padding, so p ends exactly m_Size bytes from the
                // start.
                p += img.slicePitch;
            }
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }
    return S_OK;
}

HRESULT ScratchImage::Initialize2D(DXGI_FORMAT format, size_t width, size_t height, size_t arraySize, size_t mipLevels)
{
    TexMetadata md;
    md.width = width;
    md.height = height;
    md.depth = 1;
    md.arraySize = arraySize;
    // Zero mips asks for the full chain.
    md.mipLevels = mipLevels ? mipLevels : tfdxt::FullChain(width, height);
    md.format = format;
    md.dimension = TEX_DIMENSION_TEXTURE2D;
    return Initialize(md);
}

HRESULT ScratchImage::InitializeCube(DXGI_FORMAT format, size_t width, size_t height, size_t nCubes, size_t mipLevels)
{
    TexMetadata md;
    md.width = width;
    md.height = height;
    md.depth = 1;
    md.arraySize = nCubes * 6;
    md.mipLevels = mipLevels ? mipLevels : tfdxt::FullChain(width, height);
    md.miscFlags = TEX_MISC_TEXTURECUBE;
    md.format = format;
    return Initialize(md);
}

HRESULT ScratchImage::Initialize3D(DXGI_FORMAT format, size_t width, size_t height, size_t depth, size_t mipLevels)
{
    TexMetadata md;
    md.width = width;
    md.height = height;
    md.depth = depth;
    md.arraySize = 1;
    md.mipLevels = mipLevels ? mipLevels : tfdxt::FullChain(width, height, depth);
    md.format = format;
    md.dimension = TEX_DIMENSION_TEXTURE3D;
    return Initialize(md);
}

const Image* ScratchImage::GetImage(size_t mip, size_t item, size_t slice) const
{
    const size_t index = m_Metadata.ComputeIndex(mip, item, slice);
    // ComputeIndex reports failure as size_t(-1), which this one bound test turns into null; so
    // does an empty container with m_nImages 0.
    return index < m_nImages ? &m_pImages[index] : nullptr;
}

HRESULT Blob::Initialize(size_t size)
{
    Release();
    // An empty blob still gets one byte, so its pointer is non-null while m_Size stays 0.
    m_pData.reset(new (std::nothrow) uint8_t[size ? size : 1]());
    if (!m_pData)
        return E_OUTOFMEMORY;
    m_Size = size;
    return S_OK;
}

void Blob::Release()
{
    m_pData.reset();
    m_Size = 0;
}

const WICContainer& GetWICCodec(WICCodecs codec)
{
    static const WICContainer s_Codecs[] = {{WIC_CODEC_BMP},  {WIC_CODEC_BMP}, {WIC_CODEC_JPEG}, {WIC_CODEC_PNG},
                                            {WIC_CODEC_TIFF}, {WIC_CODEC_GIF}, {WIC_CODEC_WMP},  {WIC_CODEC_ICO}};
    const int i = (int)codec;
    // The table is indexed by the enum's integer value, so its order must follow the enum. Values
    // outside 1 to 7 take entry 0, the BMP one.
    return s_Codecs[(i >= 1 && i <= 7) ? i : 0];
}
} // namespace DirectX
