/*
 * Builds three small images in memory and returns each as the bytes of a whole image file, leaving
 * the writing to the caller. Each maker fills a DirectXTex scratch image by a rule that depends on
 * the texel's place alone, encodes it into a blob and copies the blob into a string. A failed
 * allocation or encoding gives an empty string, so callers test for that before using the bytes.
 */
#include "lndMaterialData.h"

#include <cstdint>
#include <cstring>

#include "tfDirectXTex.h"

namespace
{
// A well-mixed byte of the texel's place and channel.
uint8_t Hash(uint32_t x, uint32_t y, uint32_t z, uint32_t c)
{
    // Unsigned products wrap modulo 2^32, which is defined behaviour, so the bytes do not vary
    // between compilers. Texel (0, 0, 0) in channel 0 stays 0 through every step below.
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ z * 0xCB1AB31Fu ^ c * 0x9E3779B9u;
    // A product carries bits upward only; the right shifts bring the high bits back down so that
    // they affect the next product too.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (uint8_t)(h >> 24);
}

std::string Bytes(const DirectX::Blob& blob)
{
    // The size is passed because image data holds zero bytes, at which a plain C string would end.
    return std::string(static_cast<const char*>(blob.GetBufferPointer()), blob.GetBufferSize());
}

// An 8 x 8 image of 8-bit RGBA filled by the rule.
template <class Fill>
bool MakeImage(DirectX::ScratchImage& image, Fill fill)
{
    if (FAILED(image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, 1)))
        return false;
    const DirectX::Image& level = *image.GetImage(0, 0, 0);
    // Rows are stepped by the image's own rowPitch, not by an assumed 8 * 4 = 32 bytes: texel (3,
    // 2) starts at 2 * rowPitch + 12.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            fill(level.pixels + y * level.rowPitch + x * 4, x, y);
    return true;
}
} // namespace

std::string lndMakeNoiseVolumeBytes()
{
    DirectX::ScratchImage volume;
    if (FAILED(volume.Initialize3D(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 8, 1)))
        return std::string();
    for (uint32_t z = 0; z < 8; ++z)
    {
        // The depth slice is the third argument; the second is the array item, which is 0 for a
        // volume.
        const DirectX::Image* slice = volume.GetImage(0, 0, z);
        if (!slice)
            return std::string();
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                for (uint32_t c = 0; c < 4; ++c)
                    slice->pixels[y * slice->rowPitch + x * 4 + c] = Hash(x, y, z, c);
    }
    DirectX::Blob blob;
    // All the slices go in together with the metadata, which is what marks the file as a volume
    // texture.
    if (FAILED(DirectX::SaveToDDSMemory(volume.GetImages(), volume.GetImageCount(), volume.GetMetadata(),
                                        DirectX::DDS_FLAGS_NONE, blob)))
        return std::string();
    return Bytes(blob);
}

std::string lndMakeDefaultDetailBytes()
{
    DirectX::ScratchImage image;
    if (!MakeImage(image, [](uint8_t* p, uint32_t, uint32_t) {
            p[0] = p[1] = p[2] = 128;
            p[3] = 255;
        }))
        return std::string();
    DirectX::Blob blob;
    if (FAILED(DirectX::SaveToDDSMemory(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                        DirectX::DDS_FLAGS_NONE, blob)))
        return std::string();
    return Bytes(blob);
}

std::string lndMakeDefaultTextureBytes()
{
    DirectX::ScratchImage image;
    if (!MakeImage(image, [](uint8_t* p, uint32_t x, uint32_t y) {
            // Integer halving makes blocks of 2 x 2 texels: (3, 0) gives 1 + 0 = 1, dark, and (3,
            // 2) gives 1 + 1 = 2, light.
            const bool dark = ((x / 2) + (y / 2)) % 2 != 0;
            p[0] = dark ? 70 : 96;
            p[1] = dark ? 110 : 140;
            p[2] = dark ? 40 : 56;
            p[3] = 255;
        }))
        return std::string();
    DirectX::Blob blob;
    if (FAILED(DirectX::SaveToWICMemory(*image.GetImage(0, 0, 0), DirectX::WIC_FLAGS_NONE,
                                        DirectX::GetWICCodec(DirectX::WIC_CODEC_PNG), blob)))
        return std::string();
    return Bytes(blob);
}
