/*
 * Builds small volume DDS files in memory and checks how they load, shrink into mips, save and
 * upload to a Direct3D 11 texture. VolumeDds gives every texel a value made from its position and
 * level, so a test can tell from one texel whether the right slice was read. Put writes the header
 * fields and also spoils single fields of a good file for the refusal tests. The tests share no
 * data: each builds its own input and images, and the upload test also brackets its work with
 * tfD3D11Reset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tfD3D11Control.h"
#include "tfDxtTestSupport.h"

using namespace DirectX;

namespace
{
// Copies the four bytes in host order, which matches the little-endian DDS layout on a
// little-endian host. It overwrites in place, so at + 4 must not pass the end of f.
void Put(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); }

// A volume DDS of RGBA8 texels: legacy header (depth flag, volume capability) or the DX10
// extension with dimension 4. Texel bytes are (x, y, z, level) so every slice differs.
std::vector<uint8_t> VolumeDds(uint32_t w, uint32_t h, uint32_t d, uint32_t mips, bool dx10)
{
    // 4 magic bytes and a 124-byte header make 128; the DX10 extension adds 20. The zero fill
    // matters, since fields not written below are read as 0.
    std::vector<uint8_t> f(128 + (dx10 ? 20 : 0), 0);
    Put(f, 0, 0x20534444);
    Put(f, 4, 124);
    // The mip-count bit is added only for a real chain, although the count itself is stored at
    // offset 28 in either case.
    Put(f, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x800000 | (mips > 1 ? 0x20000 : 0));
    Put(f, 12, h);
    Put(f, 16, w);
    Put(f, 20, w * 4);
    Put(f, 24, d);
    Put(f, 28, mips);
    Put(f, 76, 32);
    if (dx10)
    {
        // The colour masks stay 0 here, because the format comes from the extension: 28 is the
        // same RGBA8 number MakeRgba uses, and the item count at 140 must be 1 for a volume.
        Put(f, 80, 0x4);
        Put(f, 84, 0x30315844); // "DX10"
        Put(f, 128, 28);
        Put(f, 132, 4);
        Put(f, 140, 1);
    }
    else
    {
        Put(f, 80, 0x41); // RGB with alpha
        Put(f, 88, 32);
        // Red has the lowest byte, so the four bytes pushed per texel land in R, G, B and A in
        // that order.
        Put(f, 92, 0x000000FF);
        Put(f, 96, 0x0000FF00);
        Put(f, 100, 0x00FF0000);
        Put(f, 104, 0xFF000000);
    }
    Put(f, 108, 0x1000 | 0x8);
    Put(f, 112, 0x200000);
    // Levels are the outer loop, so all slices of a level precede the next one, as ComputeIndex
    // expects. For 4x2x3 with two levels this appends 96 + 8 = 104 bytes.
    for (uint32_t l = 0; l < mips; ++l)
    {
        // Each extent halves rounding down but stays at least 1: 4x2x3 becomes 2x1x1.
        const uint32_t lw = w >> l ? w >> l : 1, lh = h >> l ? h >> l : 1, ld = d >> l ? d >> l : 1;
        for (uint32_t z = 0; z < ld; ++z)
            for (uint32_t y = 0; y < lh; ++y)
                for (uint32_t x = 0; x < lw; ++x)
                    for (uint8_t c : {(uint8_t)x, (uint8_t)y, (uint8_t)z, (uint8_t)(l * 10)})
                        f.push_back(c);
    }
    return f;
}
} // namespace

TEST(VolumeImages, DdsVolumesLoadSliceBySliceInBothHeaderForms)
{
    for (bool dx10 : {false, true})
    {
        SCOPED_TRACE(dx10 ? "DX10" : "legacy");
        const std::vector<uint8_t> file = VolumeDds(4, 2, 3, 2, dx10);
        ScratchImage img;
        TexMetadata md;
        ASSERT_EQ(S_OK, LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, &md, img));
        EXPECT_EQ(TEX_DIMENSION_TEXTURE3D, md.dimension);
        EXPECT_EQ(3u, md.depth);
        EXPECT_EQ(1u, md.arraySize);
        EXPECT_EQ(2u, md.mipLevels);
        // Level 0 holds three slices, level 1 one (depth 3 halves to 1).
        EXPECT_EQ(4u, img.GetImageCount());
        for (size_t z = 0; z < 3; ++z)
        {
            const Image* slice = img.GetImage(0, 0, z);
            ASSERT_NE(nullptr, slice);
            // Texel (3, 1) of slice z holds the bytes 3, 1, z, 0, which TexelAt joins to
            // 0x00zz0103.
            EXPECT_EQ(0x00000103u | ((uint32_t)z << 16), TexelAt(*slice, 3, 1)) << z;
        }
        const Image* small = img.GetImage(1, 0, 0);
        ASSERT_NE(nullptr, small);
        EXPECT_EQ(2u, small->width);
        // Level 1 stores 1 * 10 = 0x0A in alpha, so a texel taken from level 0 by mistake would
        // show 0 there.
        EXPECT_EQ(0x0A000001u, TexelAt(*small, 1, 0));
        EXPECT_EQ(nullptr, img.GetImage(1, 0, 1)) << "the small level has one slice";
        EXPECT_EQ(nullptr, img.GetImage(0, 0, 3));
    }
}

// Each case changes one field of a valid 4x4x4 file, so a refusal can be put down to that field
// alone.
TEST(VolumeImages, BadVolumeHeadersAreRefused)
{
    struct Case
    {
        const char* what;
        bool dx10;
        size_t offset;
        uint32_t value;
    };
    // The limits follow from 4x4x4: its chain is 4, 2, 1, so four levels are one too many, and its
    // 256 texel bytes cannot fill 40 slices of 64. The mip case leaves the header's mip-count bit
    // clear, yet the count must still be refused.
    const Case cases[] = {
        {"depth 0", false, 24, 0},
        {"depth over 2048", false, 24, 4096},
        {"a cube and a volume", false, 112, 0x200000 | 0xFE00},
        {"more mips than the chain", false, 28, 4},
        {"texels missing for the depth", false, 24, 40},
        {"DX10 volume of two items", true, 140, 2},
        {"DX10 cube volume", true, 136, 0x4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = VolumeDds(4, 4, 4, 1, c.dx10);
        Put(file, c.offset, c.value);
        ScratchImage img;
        EXPECT_TRUE(FAILED(LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, nullptr, img)));
        // A refused load must also leave the image without a pixel buffer.
        EXPECT_EQ(nullptr, img.GetPixels());
    }
    // Every prefix of a good volume fails cleanly.
    const std::vector<uint8_t> file = VolumeDds(4, 2, 3, 2, false);
    // The file is 128 + 104 = 232 bytes, so the cuts fall in the magic, the header and the texels
    // of both levels.
    for (size_t n = 0; n < file.size(); ++n)
    {
        ScratchImage img;
        EXPECT_TRUE(FAILED(LoadFromDDSMemory(file.data(), n, DDS_FLAGS_NONE, nullptr, img))) << n;
    }
}

TEST(VolumeImages, MipChainAveragesEightTexelsAndKeepsTheBase)
{
    ScratchImage base;
    ASSERT_EQ(S_OK, base.Initialize3D((DXGI_FORMAT)28, 4, 4, 2, 1));
    // Red: 8 * x + 16 * y + 64 * z; green: 255 on slice 1 only; alpha 255.
    for (size_t z = 0; z < 2; ++z)
    {
        const Image& s = *base.GetImage(0, 0, z);
        for (size_t y = 0; y < 4; ++y)
            for (size_t x = 0; x < 4; ++x)
            {
                uint8_t* p = s.pixels + y * s.rowPitch + x * 4;
                // The largest red is 24 + 48 + 64 = 136, so no value wraps in the byte.
                p[0] = (uint8_t)(8 * x + 16 * y + 64 * z);
                p[1] = z ? 255 : 0;
                p[2] = 0;
                p[3] = 255;
            }
    }
    ScratchImage chain;
    ASSERT_EQ(S_OK, GenerateMipMaps3D(base.GetImages(), 2, TEX_FILTER_DEFAULT, 0, chain));
    const TexMetadata& md = chain.GetMetadata();
    EXPECT_EQ(3u, md.mipLevels) << "4x4x2 -> 2x2x1 -> 1x1x1";
    // One base slice is 4 * 4 texels of 4 bytes, 64 in all.
    EXPECT_EQ(0, std::memcmp(base.GetImage(0, 0, 1)->pixels, chain.GetImage(0, 0, 1)->pixels, 64));
    // Level 1 texel (1, 0): x 2..3, y 0..1, z 0..1 -> red mean 8 * 2.5 + 16 * 0.5 + 64 * 0.5 = 60.
    const uint32_t t = TexelAt(*chain.GetImage(1, 0, 0), 1, 0);
    EXPECT_EQ(60u, t & 0xFF);
    // The mean of 0 and 255 is 127.5, so rounding either way is accepted.
    EXPECT_NEAR(128.0, (double)((t >> 8) & 0xFF), 1.0);
    EXPECT_EQ(255u, t >> 24);
    // The last level averages everything: red 8 * 1.5 + 16 * 1.5 + 64 * 0.5 = 68.
    EXPECT_EQ(68u, TexelAt(*chain.GetImage(2, 0, 0), 0, 0) & 0xFF);

    // The chain saves as a DDS volume and reads back byte for byte, in the legacy form (RGBA8)
    // and in the extension's (a format the legacy header cannot name).
    for (DXGI_FORMAT format : {(DXGI_FORMAT)28, DXGI_FORMAT_R8G8_UNORM})
    {
        ScratchImage typed;
        ScratchImage* save = &chain;
        if (format != (DXGI_FORMAT)28)
        {
            // This volume has the same shape as the chain. Its constant fill need not be a true
            // mip chain, as only the bytes are compared after the round trip.
            ASSERT_EQ(S_OK, typed.Initialize3D(format, 4, 4, 2, 3));
            std::memset(typed.GetPixels(), 0x5A, typed.GetPixelsSize());
            save = &typed;
        }
        Blob blob;
        ASSERT_EQ(S_OK,
                  SaveToDDSMemory(save->GetImages(), save->GetImageCount(), save->GetMetadata(), DDS_FLAGS_NONE, blob));
        ScratchImage back;
        TexMetadata backMd;
        ASSERT_EQ(S_OK,
                  LoadFromDDSMemory(blob.GetBufferPointer(), blob.GetBufferSize(), DDS_FLAGS_NONE, &backMd, back));
        EXPECT_EQ(TEX_DIMENSION_TEXTURE3D, backMd.dimension);
        EXPECT_EQ(2u, backMd.depth);
        EXPECT_EQ(3u, backMd.mipLevels);
        EXPECT_EQ(format, backMd.format);
        // Equal sizes must be settled first, because the memcmp below reads that many bytes from
        // both buffers.
        ASSERT_EQ(save->GetPixelsSize(), back.GetPixelsSize());
        EXPECT_EQ(0, std::memcmp(save->GetPixels(), back.GetPixels(), back.GetPixelsSize()));
        EXPECT_TRUE(FAILED(
            SaveToDDSMemory(save->GetImages(), save->GetImageCount() - 1, save->GetMetadata(), DDS_FLAGS_NONE, blob)))
            << "an image short";
    }

    // Point filtering picks the first texel of each 2x2x2 group.
    ASSERT_EQ(S_OK, GenerateMipMaps3D(base.GetImages(), 2, TEX_FILTER_POINT, 2, chain));
    // Texel (1, 0) of level 1 starts its group at base texel (2, 0, 0), where red is 8 * 2 = 16;
    // averaging would give 60.
    EXPECT_EQ(16u, TexelAt(*chain.GetImage(1, 0, 0), 1, 0) & 0xFF);

    // Refused: block formats, slices of different sizes, a chain longer than the volume's.
    ScratchImage out;
    EXPECT_TRUE(FAILED(GenerateMipMaps3D(base.GetImages(), 2, TEX_FILTER_DEFAULT, 4, out)));
    // Only the descriptors are copied, so narrowing the second one leaves the base volume intact.
    std::vector<Image> mixed = {*base.GetImage(0, 0, 0), *base.GetImage(0, 0, 1)};
    mixed[1].width = 2;
    EXPECT_TRUE(FAILED(GenerateMipMaps3D(mixed.data(), 2, TEX_FILTER_DEFAULT, 0, out)));
    ScratchImage bc;
    ASSERT_EQ(S_OK, bc.Initialize3D(DXGI_FORMAT_BC1_UNORM, 4, 4, 1, 1));
    EXPECT_TRUE(FAILED(GenerateMipMaps3D(bc.GetImages(), 1, TEX_FILTER_DEFAULT, 0, out)));
    // The 2D processing functions leave volumes alone.
    EXPECT_TRUE(FAILED(
        GenerateMipMaps(base.GetImages(), base.GetImageCount(), base.GetMetadata(), TEX_FILTER_DEFAULT, 0, out)));
}

TEST(VolumeImages, CreateTextureMakesAVolumeResourceWithEverySlice)
{
    tfD3D11Reset();
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                      &device, nullptr, &context));
    const std::vector<uint8_t> file = VolumeDds(4, 2, 3, 2, false);
    ScratchImage img;
    ASSERT_EQ(S_OK, LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, nullptr, img));
    ID3D11Resource* resource = nullptr;
    ASSERT_EQ(S_OK, CreateTexture(device, img.GetImages(), img.GetImageCount(), img.GetMetadata(), &resource));
    D3D11_RESOURCE_DIMENSION dim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dim);
    // The cast to ID3D11Texture3D below is valid only for this dimension, so a mismatch has to end
    // the test here.
    ASSERT_EQ(D3D11_RESOURCE_DIMENSION_TEXTURE3D, dim);
    D3D11_TEXTURE3D_DESC desc{};
    static_cast<ID3D11Texture3D*>(resource)->GetDesc(&desc);
    EXPECT_EQ(3u, desc.Depth);
    EXPECT_EQ(2u, desc.MipLevels);

    // Read the last slice back through a staging volume.
    D3D11_TEXTURE3D_DESC stagingDesc = desc;
    // CopyResource needs matching size, format and mip count, so the description is copied and
    // only usage, binding and CPU access change. A staging resource may have no bind flags.
    stagingDesc.Usage = D3D11_USAGE_STAGING;
    stagingDesc.BindFlags = 0;
    stagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture3D* staging = nullptr;
    ASSERT_EQ(S_OK, device->CreateTexture3D(&stagingDesc, nullptr, &staging));
    context->CopyResource(staging, resource);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(S_OK, context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
    EXPECT_EQ(16u, mapped.RowPitch);
    EXPECT_EQ(32u, mapped.DepthPitch);
    // Slice 2, row 1, texel 3 lies at 64 + 16 + 12 = 92 bytes, and its position is what the three
    // checks expect back.
    const uint8_t* texel = static_cast<const uint8_t*>(mapped.pData) + 2 * mapped.DepthPitch + 1 * 16 + 3 * 4;
    EXPECT_EQ(3, texel[0]);
    EXPECT_EQ(1, texel[1]);
    EXPECT_EQ(2, texel[2]);
    context->Unmap(staging, 0);

    // A scratch volume whose slices do not lie one pitch apart cannot be uploaded.
    std::vector<Image> images(img.GetImages(), img.GetImages() + img.GetImageCount());
    // Slices 0 and 1 trade pixel pointers in the copied descriptors only. Direct3D takes a volume
    // level as one pointer with a fixed slice pitch, which cannot describe this order.
    std::swap(images[0].pixels, images[1].pixels);
    ID3D11Resource* refused = nullptr;
    EXPECT_TRUE(FAILED(CreateTexture(device, images.data(), images.size(), img.GetMetadata(), &refused)));
    EXPECT_EQ(nullptr, refused);

    // Every object has to be released before the live count is compared with 0; the refused upload
    // left a null pointer, so it adds none.
    staging->Release();
    resource->Release();
    context->Release();
    device->Release();
    EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
    tfD3D11Reset();
}
