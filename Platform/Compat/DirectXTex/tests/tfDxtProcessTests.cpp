/*
 * Checks the texel operations on images held in memory: block compression and decompression, mip
 * chains, resizing, format conversion and the round trip through a D3D11 texture. Expected values
 * come from three sources: palette entries worked out by hand, stored block files, and libsquish
 * called directly with the same flags. Most tests build a source with MakeRgba, run one operation
 * into an empty ScratchImage, and compare bytes or allow a small error where the codec loses
 * detail. Sizes are asserted before buffers are compared wherever the two could differ in length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <squish.h>

#include "tfDxtInternal.h"
#include "tfDxtTestSupport.h"
#include "tfD3D11Control.h"

using namespace DirectX;

namespace
{
// Decodes one hand-made block through Decompress and answers texel i as 0xAABBGGRR.
std::vector<uint32_t> DecodeBlock(uint32_t format, const std::vector<uint8_t>& block)
{
    ScratchImage src;
    EXPECT_EQ(S_OK, src.Initialize2D((DXGI_FORMAT)format, 4, 4, 1, 1));
    // The 4x4 image holds exactly one block, so block must be no longer than that: 8 bytes for
    // BC1, 16 for BC2 and BC3.
    std::memcpy(src.GetPixels(), block.data(), block.size());
    ScratchImage out;
    // DXGI_FORMAT_UNKNOWN leaves the output format to Decompress. TexelAt then reads texel i at
    // column i & 3, row i >> 2; texel 6 is at (2, 1).
    EXPECT_EQ(S_OK, Decompress(src.GetImages(), 1, src.GetMetadata(), DXGI_FORMAT_UNKNOWN, out));
    std::vector<uint32_t> texels;
    for (size_t i = 0; i < 16; ++i)
        texels.push_back(TexelAt(*out.GetImages(), i & 3, i >> 2));
    return texels;
}

struct BlockCase
{
    const char* what;
    uint32_t format;
    std::vector<uint8_t> block;
    size_t texel;
    uint32_t expected;
};

class BlockDecode : public testing::TestWithParam<BlockCase>
{};

TEST_P(BlockDecode, GivesThePaletteEntry)
{
    const BlockCase& c = GetParam();
    EXPECT_EQ(c.expected, DecodeBlock(c.format, c.block)[c.texel]) << c.what;
}

// Red 0xF800 and blue 0x001F; texel 0 takes index 0, texel 1 index 1, texel 2 index 2, texel 3 index 3.
const std::vector<uint8_t> kFourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
// The same endpoints swapped. With the first (0x001F) not greater than the second (0xF800), BC1
// switches to three colours plus transparent black at index 3. The index byte 0xE4 is 11 10 01 00
// in binary, and texel 0 takes the lowest two bits.
const std::vector<uint8_t> kThreeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
// Puts the 8 alpha bytes before the 8 colour bytes. BC2 has the same layout, so its rows use this
// as well.
std::vector<uint8_t> Bc3(std::vector<uint8_t> alpha, const std::vector<uint8_t>& colour)
{
    alpha.insert(alpha.end(), colour.begin(), colour.end());
    return alpha;
}

// Index 2 of the four-colour palette is two thirds of endpoint 0 and one third of endpoint 1: red
// 170 (0xAA), blue 85 (0x55). Alpha byte 0x38 is 111 000 in binary, so texel 0 has index 0 and
// texel 1 has index 7, which is 255. A BC2 nibble is widened by 17: 8 * 17 = 136 = 0x88. BC2
// ignores the endpoint order, so index 3 of the swapped block is a real colour and not
// transparent.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockDecode,
    testing::Values(
        BlockCase{"bc1 endpoint 0", 71, kFourColour, 0, 0xFF0000FF},
        BlockCase{"bc1 endpoint 1", 71, kFourColour, 1, 0xFFFF0000},
        BlockCase{"bc1 two thirds", 71, kFourColour, 2, 0xFF5500AA},
        BlockCase{"bc1 one third", 71, kFourColour, 3, 0xFFAA0055},
        BlockCase{"bc1 three-colour middle", 71, kThreeColour, 2, 0xFF7F007F},
        BlockCase{"bc1 three-colour transparent", 71, kThreeColour, 3, 0x00000000},
        // Alpha 255 and 0, eight values: index 2 of texel 0 is 6/7 of 255, rounded down.
        BlockCase{"bc3 eight alphas", 77, Bc3({255, 0, 0x02, 0, 0, 0, 0, 0}, kFourColour), 0, 0xDA0000FF},
        // Alpha 0 and 255, six values: index 6 is 0, index 7 is 255.
        BlockCase{"bc3 six alphas zero", 77, Bc3({0, 255, 0x06, 0, 0, 0, 0, 0}, kFourColour), 0, 0x000000FF},
        BlockCase{"bc3 six alphas full", 77, Bc3({0, 255, 0x38, 0, 0, 0, 0, 0}, kFourColour), 1, 0xFFFF0000},
        BlockCase{"bc2 nibble 8", 74, Bc3({0x08, 0, 0, 0, 0, 0, 0, 0}, kFourColour), 0, 0x880000FF},
        BlockCase{"bc2 bc1 block keeps four colours", 74, Bc3({0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, kThreeColour), 3,
                  0xFF5500AA}),
    [](const testing::TestParamInfo<BlockCase>& i) { return "Case" + std::to_string(i.index); });

// The casts wrap at 256, which gives sharp jumps: at x 15, y 15, channel 2 the value 300 * 3 = 900
// becomes 132. Alpha is 112 at x 7 and 128 at x 8, so a reference of 0.5 splits a 16-wide image
// down the middle.
uint8_t Pattern(size_t x, size_t y, int c)
{
    return c == 3 ? (uint8_t)(x * 16) : (uint8_t)((x * 13 + y * 7) * (c + 1));
}

TEST(Compress, SixteenBySixteenMatchesStoredBlocks)
{
    // Reference 0.5: the left half of the pattern is transparent in BC1, the right half opaque.
    ScratchImage src = MakeRgba(16, 16, Pattern);
    // The stored files fix the encoder's exact output. Any change to the flags or to the choice of
    // endpoints shows up here, even if the decoded image looks the same.
    for (auto [format, file] : {std::pair<uint32_t, const char*>{71, "pattern16.bc1"}, {77, "pattern16.bc3"}})
    {
        ScratchImage out;
        ASSERT_EQ(S_OK, Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)format, TEX_COMPRESS_DEFAULT, 0.5f,
                                 out));
        const std::vector<uint8_t> golden = ReadFixture(file);
        ASSERT_EQ(golden.size(), out.GetPixelsSize()) << file;
        EXPECT_EQ(0, std::memcmp(golden.data(), out.GetPixels(), golden.size())) << file;
    }
}

// format goes to Compress and codec to SquishFlags, so both must name the same codec in a row.
struct SquishCase
{
    uint32_t format;
    tfdxt::Codec3 codec;
    size_t width, height;
};

class SquishImages : public testing::TestWithParam<SquishCase>
{};

// Compress and Decompress give libsquish's own image bytes for the fixed flags, ragged edges
// included (at reference 0.5 the BC1 transparency rule is libsquish's own).
TEST_P(SquishImages, GiveLibsquishBytes)
{
    const SquishCase& c = GetParam();
    ScratchImage src = MakeRgba(c.width, c.height, [](size_t x, size_t y, int ch) {
        return ch == 3 ? (int)((x * 37 + y * 11) & 0xFF) : (int)((x * 29 + y * 17 + (size_t)ch * 80) & 0xFF);
    });
    ScratchImage packed, back;
    ASSERT_EQ(S_OK, Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)c.format, TEX_COMPRESS_DEFAULT, 0.5f,
                             packed));
    const int flags = tfdxt::SquishFlags(c.codec);
    // The buffer takes its size from the packed image, and libsquish writes whole blocks into it:
    // 10x6 in BC1 is 3 * 2 blocks of 8 bytes, 48 in all.
    std::vector<uint8_t> expected(packed.GetPixelsSize());
    squish::CompressImage(src.GetPixels(), (int)c.width, (int)c.height, (int)src.GetImages()->rowPitch, expected.data(),
                          flags);
    ASSERT_EQ(0, std::memcmp(expected.data(), packed.GetPixels(), expected.size()));

    ASSERT_EQ(S_OK, Decompress(packed.GetImages(), 1, packed.GetMetadata(), DXGI_FORMAT_UNKNOWN, back));
    std::vector<uint8_t> texels(c.width * c.height * 4);
    // Starts from the expected blocks, already shown equal to the packed ones, so a difference
    // from here on lies in Decompress.
    squish::DecompressImage(texels.data(), (int)c.width, (int)c.height, expected.data(), flags);
    EXPECT_EQ(0, std::memcmp(texels.data(), back.GetPixels(), texels.size()));
}

INSTANTIATE_TEST_SUITE_P(Codecs, SquishImages,
                         testing::Values(SquishCase{71, tfdxt::Codec3::BC1, 16, 16},
                                         SquishCase{71, tfdxt::Codec3::BC1, 10, 6},
                                         SquishCase{74, tfdxt::Codec3::BC2, 13, 9},
                                         SquishCase{77, tfdxt::Codec3::BC3, 16, 16},
                                         SquishCase{77, tfdxt::Codec3::BC3, 7, 5}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(Compress, GradientComesBackClose)
{
    ScratchImage src =
        MakeRgba(12, 8, [](size_t x, size_t y, int c) { return c == 3 ? 255 - x * 20 : x * 20 + y * c; });
    for (uint32_t format : {71u, 74u, 77u})
    {
        ScratchImage packed, back;
        // Reference 0 keeps every BC1 texel opaque. At 0.5 the right-hand columns, whose alpha
        // falls to 255 - 11 * 20 = 35, would decode as transparent black and fail the colour
        // check.
        ASSERT_EQ(S_OK, Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)format, TEX_COMPRESS_DEFAULT, 0.0f,
                                 packed));
        ASSERT_EQ(S_OK, Decompress(packed.GetImages(), 1, packed.GetMetadata(), DXGI_FORMAT_UNKNOWN, back));
        for (size_t k = 0; k < src.GetPixelsSize(); ++k)
        {
            if (k % 4 == 3 && format == 71)
                continue; // BC1 has no alpha levels
            ASSERT_NEAR(src.GetPixels()[k], back.GetPixels()[k], 20) << format << " byte " << k;
        }
    }
}

struct AlphaRefCase
{
    float threshold;
    uint8_t alpha;
    uint8_t decoded;
};

class Bc1AlphaReference : public testing::TestWithParam<AlphaRefCase>
{};

// Only column 0 takes the alpha under test; the rest stay at 255. Byte 3 is the alpha of texel 0,
// and byte 7 that of its neighbour, which must stay opaque whatever happens beside it. At
// reference 1.0 even alpha 254 turns transparent.
TEST_P(Bc1AlphaReference, DecidesTransparency)
{
    const AlphaRefCase& c = GetParam();
    ScratchImage src =
        MakeRgba(4, 4, [&](size_t x, size_t, int ch) { return ch == 3 ? (x == 0 ? c.alpha : 255) : 200; });
    ScratchImage packed, back;
    ASSERT_EQ(S_OK, Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)71, TEX_COMPRESS_DEFAULT, c.threshold,
                             packed));
    ASSERT_EQ(S_OK, Decompress(packed.GetImages(), 1, packed.GetMetadata(), DXGI_FORMAT_UNKNOWN, back));
    EXPECT_EQ(c.decoded, back.GetImages()->pixels[3]);
    EXPECT_EQ(255, back.GetImages()->pixels[7]);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Bc1AlphaReference,
                         testing::Values(AlphaRefCase{1.0f, 254, 0}, AlphaRefCase{1.0f, 255, 255},
                                         AlphaRefCase{1.0f, 128, 0}, AlphaRefCase{0.5f, 200, 255},
                                         AlphaRefCase{0.5f, 100, 0}, AlphaRefCase{0.0f, 0, 255}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(Compress, EdgeBlocksKeepSizeAndColours)
{
    // 6x6: the right and bottom blocks are partly outside the image.
    ScratchImage src = MakeRgba(6, 6, [](size_t x, size_t y, int c) { return c == 3 ? 255 : (x >= 4 ? 250 : 10); });
    ScratchImage packed, back;
    ASSERT_EQ(S_OK,
              Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)77, TEX_COMPRESS_DEFAULT, 0.5f, packed));
    // Partly covered blocks are stored whole: 6x6 takes 2 * 2 blocks of 16 bytes.
    EXPECT_EQ(4u * 16u, packed.GetPixelsSize());
    ASSERT_EQ(S_OK, Decompress(packed.GetImages(), 1, packed.GetMetadata(), DXGI_FORMAT_UNKNOWN, back));
    EXPECT_EQ(6u, back.GetMetadata().width);
    // Each block holds one flat colour inside the image, so texels beyond the edge must not pull
    // it away. The margin of 4 allows for endpoints of 5 and 6 bits.
    for (size_t k = 0; k < src.GetPixelsSize(); ++k)
        ASSERT_NEAR(src.GetPixels()[k], back.GetPixels()[k], 4) << k;
}

TEST(Compress, UnsupportedTargetsAreRefused)
{
    ScratchImage src = MakeRgba(4, 4, Pattern), out;
    for (uint32_t format : {95u, 28u, 0u})
        EXPECT_TRUE(FAILED(
            Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)format, TEX_COMPRESS_DEFAULT, 0.5f, out)))
            << format;
}

TEST(Compress, SameBytesOnEveryThread)
{
    ScratchImage src = MakeRgba(32, 32, Pattern);
    ScratchImage first;
    ASSERT_EQ(S_OK,
              Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)71, TEX_COMPRESS_DEFAULT, 0.5f, first));
    std::vector<ScratchImage> results(4);
    std::vector<std::thread> threads;
    // The vector already has its final size, so the reference each lambda captures stays valid.
    // The threads share src for reading and write to a result of their own; the comparison after
    // the joins judges each run.
    for (auto& r : results)
        threads.emplace_back(
            [&] { Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)71, TEX_COMPRESS_DEFAULT, 0.5f, r); });
    for (auto& t : threads)
        t.join();
    for (auto& r : results)
    {
        ASSERT_EQ(first.GetPixelsSize(), r.GetPixelsSize());
        EXPECT_EQ(0, std::memcmp(first.GetPixels(), r.GetPixels(), first.GetPixelsSize()));
    }
}

struct ChainCase
{
    size_t width, height, levels;
    HRESULT result;
    size_t lastWidth, lastHeight;
};

class MipChain : public testing::TestWithParam<ChainCase>
{};

TEST_P(MipChain, HasTheRequestedLevels)
{
    const ChainCase& c = GetParam();
    ScratchImage src = MakeRgba(c.width, c.height, Pattern), chain;
    ASSERT_EQ(c.result,
              GenerateMipMaps(src.GetImages(), 1, src.GetMetadata(),
                              (TEX_FILTER_FLAGS)(TEX_FILTER_LINEAR | TEX_FILTER_SEPARATE_ALPHA), c.levels, chain));
    // A refused request leaves no level to look at.
    if (FAILED(c.result))
        return;
    const Image* last = chain.GetImage(chain.GetMetadata().mipLevels - 1, 0, 0);
    EXPECT_EQ(c.lastWidth, last->width);
    EXPECT_EQ(c.lastHeight, last->height);
    EXPECT_EQ(0, std::memcmp(src.GetPixels(), chain.GetPixels(), src.GetPixelsSize())); // level 0 unchanged
}

// A level count of 0 asks for the full chain. 8x2 goes 8x2, 4x1, 2x1, 1x1, as a side stops at 1
// while the other goes on halving. 8x8 has only four levels, so asking for 5 is an error and is
// not cut down to 4.
INSTANTIATE_TEST_SUITE_P(Sizes, MipChain,
                         testing::Values(ChainCase{8, 8, 0, S_OK, 1, 1}, ChainCase{8, 2, 0, S_OK, 1, 1},
                                         ChainCase{8, 8, 2, S_OK, 4, 4}, ChainCase{8, 8, 5, E_INVALIDARG, 0, 0},
                                         ChainCase{1, 1, 0, S_OK, 1, 1}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(MipChain, LevelsAreBoxAverages)
{
    ScratchImage src = MakeRgba(4, 4, [](size_t x, size_t y, int) { return x * 40 + y * 4; }), chain;
    ASSERT_EQ(S_OK, GenerateMipMaps(src.GetImages(), 1, src.GetMetadata(), TEX_FILTER_LINEAR, 0, chain));
    const Image* l1 = chain.GetImage(1, 0, 0);
    // Texel (1,0) of level 1 averages x 2..3, y 0..1: (80 + 120) / 2 + (0 + 4) / 2 = 102.
    EXPECT_EQ(102, l1->pixels[4]);
    // Level 2 averages level 1 (22, 102, 30, 110), not level 0.
    EXPECT_EQ(66, chain.GetImage(2, 0, 0)->pixels[0]);
}

TEST(Resize, ShrinksByAreaAndEnlargesLinearly)
{
    ScratchImage src = MakeRgba(4, 1, [](size_t x, size_t, int) { return x * 60; }), out;
    // Each output texel covers two source texels: (0 + 60) / 2 = 30 and (120 + 180) / 2 = 150.
    ASSERT_EQ(S_OK, Resize(src.GetImages(), 1, src.GetMetadata(), 2, 1, TEX_FILTER_LINEAR, out));
    EXPECT_EQ(30, out.GetPixels()[0]);
    EXPECT_EQ(150, out.GetPixels()[4]);
    ScratchImage two = MakeRgba(2, 1, [](size_t x, size_t, int) { return x * 100; }), big;
    // Output texel i samples the source at (i + 0.5) * 2 / 4 - 0.5. The first and last positions
    // fall outside the texel centres and take the edge value.
    ASSERT_EQ(S_OK, Resize(two.GetImages(), 1, two.GetMetadata(), 4, 1, TEX_FILTER_LINEAR, big));
    // Centres at -0.25, 0.25, 0.75, 1.25 of the source: 0, 25, 75, 100.
    EXPECT_EQ(0, big.GetPixels()[0]);
    EXPECT_EQ(25, big.GetPixels()[4]);
    EXPECT_EQ(75, big.GetPixels()[8]);
    EXPECT_EQ(100, big.GetPixels()[12]);
}

TEST(Convert, SwapsRedAndBlue)
{
    ScratchImage src = MakeRgba(1, 1, [](size_t, size_t, int c) { return 10 + c; }), out;
    ASSERT_EQ(S_OK, Convert(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)87, TEX_FILTER_DEFAULT, 0.5f, out));
    // The source bytes are 10, 11, 12, 13; the first and third change places, green and alpha
    // stay.
    const uint8_t expected[4] = {12, 11, 10, 13};
    EXPECT_EQ(0, std::memcmp(expected, out.GetPixels(), 4));
}

TEST(Formats, TestsOnTheTable)
{
    EXPECT_TRUE(IsCompressed((DXGI_FORMAT)71));
    EXPECT_FALSE(IsCompressed((DXGI_FORMAT)28));
    EXPECT_TRUE(IsTypeless((DXGI_FORMAT)39));
    EXPECT_TRUE(IsTypeless((DXGI_FORMAT)46));
    // Format 46 counts as typeless by default, but not when the second argument is false.
    EXPECT_FALSE(IsTypeless((DXGI_FORMAT)46, false));
    EXPECT_FALSE(IsTypeless((DXGI_FORMAT)41));
    // A BC1 block spends 8 bytes on 16 texels: 64 / 16 = 4 bits. An unknown format gives 0, so a
    // caller must check before dividing by the result.
    EXPECT_EQ(4u, BitsPerPixel((DXGI_FORMAT)71));
    EXPECT_EQ(32u, BitsPerPixel((DXGI_FORMAT)87));
    EXPECT_EQ(0u, BitsPerPixel((DXGI_FORMAT)150));
}

TEST(Device, UploadAndCaptureKeepEveryLevel)
{
    tfD3D11Reset();
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                      &device, nullptr, &context));
    for (const char* name : {"bc1_chain.dds", "cube_chain.dds"})
    {
        const std::vector<uint8_t> file = ReadFixture(name);
        ScratchImage img, captured;
        ASSERT_EQ(S_OK, LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, nullptr, img));
        ID3D11Resource* res = nullptr;
        // The full image list goes up, 4 images for the BC1 chain and 6 * 3 = 18 for the cube. The
        // caller owns the reference returned in res and releases it on each pass.
        ASSERT_EQ(S_OK, CreateTexture(device, img.GetImages(), img.GetImageCount(), img.GetMetadata(), &res));
        ASSERT_EQ(S_OK, CaptureTexture(device, context, res, captured));
        EXPECT_EQ(img.GetMetadata().IsCubemap(), captured.GetMetadata().IsCubemap());
        ASSERT_EQ(img.GetPixelsSize(), captured.GetPixelsSize());
        EXPECT_EQ(0, std::memcmp(img.GetPixels(), captured.GetPixels(), img.GetPixelsSize())) << name;
        res->Release();
    }
    context->Release();
    device->Release();
}
} // namespace
