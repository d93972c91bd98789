#pragma once
// CPU-side texture work on surfaces: loading images as surfaces, copies with resizing and
// format conversion, power-of-two sizes, channel shuffles, wrap borders and saving.
#include "Surface.h"
#include "oxString.h"

namespace DirectX
{
struct TexMetadata;
struct Image;
} // namespace DirectX
class oxStreamBin;

// Image types of the save operations; 0x7FFFFFFF for an unknown extension.
enum mgImageFileType : u32
{
    mgImageFile_BMP = 0,
    mgImageFile_JPEG = 1,
    mgImageFile_TGA = 2,
    mgImageFile_PNG = 3,
    mgImageFile_DDS = 4,
    mgImageFile_UNKNOWN = 0x7FFFFFFF,
};

class mgTextureUtils
{
public:
    typedef WrapperDx11::SurfacePtr SurfacePtr;
    typedef WrapperDx11::TexturePtr TexturePtr;

    static u32 GetImageFileType(const oxString& fileName);
    static bool IsCompressedFormat(DXGI_FORMAT format);
    // The smallest power of two not below side - 1, at least 4.
    static u32 PowerOfTwoSide(u32 side);

    static SurfacePtr LoadFromFile(const oxString& fileName, u32 fileFlags = 0);
    // Without a stream the file is read first.
    static SurfacePtr LoadFromFileStream(const oxString& fileName, oxStreamBin* stream, u32 fileFlags = 0);
    // DDS, then the system codecs, then TGA; false (reported) when none reads it.
    static bool GetImageInfo(oxStreamBin& stream, DirectX::TexMetadata& out);

    static void Copy(WrapperDx11::Surface& destination, const WrapperDx11::Texture& source, bool linear);
    static SurfacePtr Clone(const SurfacePtr& source);
    static SurfacePtr Resize(const SurfacePtr& source, u32 width, u32 height, bool linear);
    static SurfacePtr ResizeByFactor(const SurfacePtr& source, f32 factor);
    static SurfacePtr ResizeToPowerOfTwo(const SurfacePtr& source);
    static SurfacePtr ConvertFormat(const SurfacePtr& source, DXGI_FORMAT format);
    // Every row of texels, or of blocks (rounded up) for block formats.
    static void WriteImage(WrapperDx11::Surface& surface, const DirectX::Image& image);
    static SurfacePtr FillColor(const SurfacePtr& surface, mgColor colour);
    static SurfacePtr CreateColorSurface(mgColor colour);
    static TexturePtr HalfSizeCopy(const WrapperDx11::Texture& texture);
    static SurfacePtr CopyRedToAlpha(const SurfacePtr& surface);
    static SurfacePtr MoveBlueToAlpha(const SurfacePtr& surface);
    static SurfacePtr GreyFromGreen(const SurfacePtr& surface);
    static SurfacePtr AddWrapBorder(const SurfacePtr& source, u32 border);
    // Colour from the first image, alpha a weighted grey of the second, both at the larger size.
    static SurfacePtr CombineColourAlpha(const SurfacePtr& colour, const SurfacePtr& alpha);
    // In place, left-right or top-bottom; meant for 8-bit formats (other formats are reported
    // and mirrored by whole texels, block formats not at all).
    static bool MirrorSurface8Bit(const SurfacePtr& surface, bool horizontal);
    // Level 0 mirrored and copied back; false unless the format is 8-bit.
    static bool MirrorTexture8Bit(WrapperDx11::Texture& texture, bool horizontal);
    // A surface of the back buffer's size and format holding its texels (resolved first
    // when the engine multisamples); empty without a device or back buffer.
    static SurfacePtr CaptureBackBuffer();

    static bool SaveAs(const oxString& fileName, u32 imageType, const SurfacePtr& surface, u32 pathType = 0);
    static bool SaveJPEG(const oxString& fileName, const SurfacePtr& surface, s32 jpegFlags, u32 pathType = 0);
};
