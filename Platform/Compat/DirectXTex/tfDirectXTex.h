#pragma once
// Headless stand-in for the texture-file kit the engine calls: image containers,
// DDS/TGA/WIC (PNG, JPEG, BMP) reading and writing, mip generation, resizing,
// format conversion, block compression (BC1 to BC3 both ways, BC4/BC5 decoding)
// and upload to / capture from the Direct3D 11 stand-in.
//
// Every reader checks each header field against the bytes present and answers
// an error code for a bad file; nothing reads past the caller's buffer.
// Same input gives the same bytes on every run.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tfD3D11.h"

namespace DirectX
{
enum TEX_DIMENSION : uint32_t
{
    TEX_DIMENSION_TEXTURE1D = 2,
    TEX_DIMENSION_TEXTURE2D = 3,
    TEX_DIMENSION_TEXTURE3D = 4,
};

enum TEX_MISC_FLAG : uint32_t
{
    TEX_MISC_TEXTURECUBE = 0x4,
};

struct TexMetadata
{
    size_t width = 0;
    size_t height = 0;
    size_t depth = 0;
    size_t arraySize = 0;
    size_t mipLevels = 0;
    uint32_t miscFlags = 0;
    uint32_t miscFlags2 = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    TEX_DIMENSION dimension = TEX_DIMENSION_TEXTURE2D;

    bool IsCubemap() const { return (miscFlags & TEX_MISC_TEXTURECUBE) != 0; }
    // Index of (mip, item, slice) among the images of a scratch image; size_t(-1) outside.
    // Volumes keep every slice of a level before the next level.
    size_t ComputeIndex(size_t mip, size_t item, size_t slice) const;
};

struct Image
{
    size_t width;
    size_t height;
    DXGI_FORMAT format;
    size_t rowPitch;
    size_t slicePitch;
    uint8_t* pixels;
};

// One block of memory holding every image of a texture: items major, mips inside.
class ScratchImage
{
public:
    ScratchImage() = default;
    ScratchImage(ScratchImage&& other) noexcept;
    ScratchImage& operator=(ScratchImage&& other) noexcept;
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    ~ScratchImage() { Release(); }

    HRESULT Initialize(const TexMetadata& metadata);
    HRESULT Initialize2D(DXGI_FORMAT format, size_t width, size_t height, size_t arraySize, size_t mipLevels);
    HRESULT InitializeCube(DXGI_FORMAT format, size_t width, size_t height, size_t nCubes, size_t mipLevels);
    HRESULT Initialize3D(DXGI_FORMAT format, size_t width, size_t height, size_t depth, size_t mipLevels);
    void Release();

    const TexMetadata& GetMetadata() const { return m_Metadata; }
    const Image* GetImage(size_t mip, size_t item, size_t slice) const;
    const Image* GetImages() const { return m_pImages.get(); }
    size_t GetImageCount() const { return m_nImages; }
    uint8_t* GetPixels() const { return m_pMemory.get(); }
    size_t GetPixelsSize() const { return m_Size; }

private:
    TexMetadata m_Metadata;
    size_t m_nImages = 0;
    size_t m_Size = 0;
    std::unique_ptr<Image[]> m_pImages;
    std::unique_ptr<uint8_t[]> m_pMemory;
};

// A block of bytes written by the savers.
class Blob
{
public:
    HRESULT Initialize(size_t size);
    void Release();
    void* GetBufferPointer() const { return m_pData.get(); }
    size_t GetBufferSize() const { return m_Size; }

private:
    std::unique_ptr<uint8_t[]> m_pData;
    size_t m_Size = 0;
};

enum DDS_FLAGS : uint32_t
{
    DDS_FLAGS_NONE = 0,
};
enum TGA_FLAGS : uint32_t
{
    TGA_FLAGS_NONE = 0,
};
enum WIC_FLAGS : uint32_t
{
    WIC_FLAGS_NONE = 0,
};
enum TEX_FILTER_FLAGS : uint32_t
{
    TEX_FILTER_DEFAULT = 0,
    TEX_FILTER_WRAP = 0x3,
    TEX_FILTER_MIRROR = 0x30,
    TEX_FILTER_SEPARATE_ALPHA = 0x100,
    TEX_FILTER_POINT = 0x100000,
    TEX_FILTER_LINEAR = 0x200000,
    TEX_FILTER_CUBIC = 0x300000,
    TEX_FILTER_BOX = 0x400000,
    TEX_FILTER_FANT = 0x400000,
    TEX_FILTER_TRIANGLE = 0x500000,
};
enum TEX_COMPRESS_FLAGS : uint32_t
{
    TEX_COMPRESS_DEFAULT = 0,
};
constexpr float TEX_THRESHOLD_DEFAULT = 0.5f;

// Containers for SaveToWICFile.
enum WICCodecs
{
    WIC_CODEC_BMP = 1,
    WIC_CODEC_JPEG,
    WIC_CODEC_PNG,
    WIC_CODEC_TIFF,
    WIC_CODEC_GIF,
    WIC_CODEC_WMP,
    WIC_CODEC_ICO,
};
struct WICContainer
{
    WICCodecs m_eCodec;
};
const WICContainer& GetWICCodec(WICCodecs codec);

// ---- Format tests (on the Direct3D stand-in's table) ----
bool IsValid(DXGI_FORMAT fmt);
bool IsCompressed(DXGI_FORMAT fmt);
// Partially typeless formats (R32G8X24, R24G8 families' X/typeless members) count when asked.
bool IsTypeless(DXGI_FORMAT fmt, bool partialTypeless = true);
bool IsSRGB(DXGI_FORMAT fmt);
size_t BitsPerPixel(DXGI_FORMAT fmt);
DXGI_FORMAT MakeSRGB(DXGI_FORMAT fmt);
HRESULT ComputePitch(DXGI_FORMAT fmt, size_t width, size_t height, size_t& rowPitch, size_t& slicePitch);

// ---- DDS ----
HRESULT GetMetadataFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS flags, TexMetadata& metadata);
HRESULT LoadFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image);
HRESULT SaveToDDSMemory(const Image* images, size_t nimages, const TexMetadata& metadata, DDS_FLAGS flags, Blob& blob);
HRESULT SaveToDDSFile(const Image* images, size_t nimages, const TexMetadata& metadata, DDS_FLAGS flags,
                      const wchar_t* szFile);

// ---- TGA ----
HRESULT GetMetadataFromTGAMemory(const void* pSource, size_t size, TexMetadata& metadata);
HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image);
HRESULT SaveToTGAFile(const Image& image, const wchar_t* szFile);
HRESULT SaveToTGAMemory(const Image& image, Blob& blob);

// ---- WIC: PNG, JPEG and BMP ----
HRESULT GetMetadataFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata& metadata);
HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image);
HRESULT SaveToWICMemory(const Image& image, WIC_FLAGS flags, const WICContainer& container, Blob& blob);
HRESULT SaveToWICFile(const Image& image, WIC_FLAGS flags, const WICContainer& container, const wchar_t* szFile);

// ---- Processing ----
HRESULT Decompress(const Image* cImages, size_t nimages, const TexMetadata& metadata, DXGI_FORMAT format,
                   ScratchImage& images);
HRESULT Compress(const Image* srcImages, size_t nimages, const TexMetadata& metadata, DXGI_FORMAT format,
                 TEX_COMPRESS_FLAGS compress, float threshold, ScratchImage& cImages);
// levels 0: the full chain down to 1x1.
HRESULT GenerateMipMaps(const Image* srcImages, size_t nimages, const TexMetadata& metadata, TEX_FILTER_FLAGS filter,
                        size_t levels, ScratchImage& mipChain, bool allow1D = false);
// A volume's chain from its depth slices (uncompressed formats; each level averages 2x2x2
// texels of the one above). levels 0: the full chain down to 1x1x1.
HRESULT GenerateMipMaps3D(const Image* baseImages, size_t depth, TEX_FILTER_FLAGS filter, size_t levels,
                          ScratchImage& mipChain);
HRESULT Resize(const Image* srcImages, size_t nimages, const TexMetadata& metadata, size_t width, size_t height,
               TEX_FILTER_FLAGS filter, ScratchImage& result);
HRESULT Convert(const Image* srcImages, size_t nimages, const TexMetadata& metadata, DXGI_FORMAT format,
                TEX_FILTER_FLAGS filter, float threshold, ScratchImage& result);

// ---- Direct3D ----
HRESULT CreateTexture(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                      ID3D11Resource** ppResource);
HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                        D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags, unsigned int miscFlags,
                        bool forceSRGB, ID3D11Resource** ppResource);
HRESULT CaptureTexture(ID3D11Device* pDevice, ID3D11DeviceContext* pContext, ID3D11Resource* pSource,
                       ScratchImage& result);
} // namespace DirectX

// ---- Stand-in control ----
// How many images each decoder ("dds", "tga", "png", "jpeg", "bmp") has decoded, and
// how many blocks each block codec ("bc1".."bc5" with "-encode"/"-decode") handled.
uint64_t tfDirectXTexGetCounter(const char* name);
void tfDirectXTexResetCounters();
