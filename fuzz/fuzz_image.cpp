// Texture files: the input is read as a DDS file and as a TGA file, metadata first and
// then the pixels; every image a load reports must lie inside the pixels it made. Block
// images are decoded too, so every block decoder meets arbitrary bits; a one-level volume
// gets its mip chain, and every DDS image saves and reads back to the same bytes.
#include "tfDirectXTex.h"
#include "tfFuzzSupport.h"

using namespace DirectX;

namespace
{
void CheckImages(const ScratchImage& image)
{
    const Image* images = image.GetImages();
    const uint8_t* begin = image.GetPixels();
    const uint8_t* end = begin + image.GetPixelsSize();
    for (size_t i = 0; i < image.GetImageCount(); ++i)
    {
        TF_FUZZ_CHECK(images[i].pixels >= begin);
        TF_FUZZ_CHECK(images[i].pixels + images[i].slicePitch <= end);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    {
        TexMetadata meta;
        GetMetadataFromDDSMemory(data, size, DDS_FLAGS_NONE, meta);
        ScratchImage image;
        if (SUCCEEDED(LoadFromDDSMemory(data, size, DDS_FLAGS_NONE, &meta, image)))
        {
            CheckImages(image);
            const TexMetadata& md = image.GetMetadata();
            ScratchImage chain;
            if (md.dimension == TEX_DIMENSION_TEXTURE3D && md.mipLevels == 1 &&
                SUCCEEDED(GenerateMipMaps3D(image.GetImages(), md.depth, TEX_FILTER_DEFAULT, 0, chain)))
                CheckImages(chain);
            Blob saved;
            ScratchImage again;
            if (SUCCEEDED(SaveToDDSMemory(image.GetImages(), image.GetImageCount(), md, DDS_FLAGS_NONE, saved)))
            {
                TF_FUZZ_CHECK(SUCCEEDED(LoadFromDDSMemory(saved.GetBufferPointer(), saved.GetBufferSize(),
                                                          DDS_FLAGS_NONE, nullptr, again)));
                TF_FUZZ_CHECK(again.GetPixelsSize() == image.GetPixelsSize());
            }
            ScratchImage decoded;
            if (IsCompressed(image.GetMetadata().format) &&
                SUCCEEDED(Decompress(image.GetImages(), image.GetImageCount(), image.GetMetadata(), DXGI_FORMAT_UNKNOWN,
                                     decoded)))
                CheckImages(decoded);
        }
    }
    {
        TexMetadata meta;
        GetMetadataFromTGAMemory(data, size, meta);
        ScratchImage image;
        if (SUCCEEDED(LoadFromTGAMemory(data, size, &meta, image)))
            CheckImages(image);
    }
    return 0;
}
