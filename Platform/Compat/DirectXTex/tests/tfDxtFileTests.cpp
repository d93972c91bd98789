/*
 * Runs the DDS, TGA and WIC loaders and savers on bytes in memory and compares the results with
 * tables of known answers. Sound fixtures must give the listed metadata and texels, and what the
 * savers write must load again. Damaged input, made by patching one header word or by cutting a
 * file short, must come back as a failed HRESULT. The parameterized suites run their body once per
 * table row, and named counters tell which decoder handled a file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tfDxtTestSupport.h"

using namespace DirectX;

namespace
{
struct DdsCase
{
    const char* file;
    uint32_t format;
    size_t width, height, arraySize, mips;
    bool cube;
};

class DdsRoundTrip : public testing::TestWithParam<DdsCase>
{};

TEST_P(DdsRoundTrip, ReadsMetadataAndWritesTheSameBytes)
{
    const DdsCase& c = GetParam();
    const std::vector<uint8_t> file = ReadFixture(c.file);
    ASSERT_FALSE(file.empty());
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(S_OK, LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, &md, img));
    EXPECT_EQ(c.format, (uint32_t)md.format);
    EXPECT_EQ(c.width, md.width);
    EXPECT_EQ(c.height, md.height);
    EXPECT_EQ(c.arraySize, md.arraySize);
    EXPECT_EQ(c.mips, md.mipLevels);
    EXPECT_EQ(c.cube, md.IsCubemap());
    EXPECT_EQ(c.arraySize * c.mips, img.GetImageCount());
    Blob blob;
    // Saving uses the metadata that came out of the load, so a field changed on the way in shows
    // up as a differing header byte. The size is asserted before the memcmp, which reads
    // file.size() bytes from both buffers.
    ASSERT_EQ(S_OK, SaveToDDSMemory(img.GetImages(), img.GetImageCount(), md, DDS_FLAGS_NONE, blob));
    ASSERT_EQ(file.size(), blob.GetBufferSize());
    EXPECT_EQ(0, std::memcmp(file.data(), blob.GetBufferPointer(), file.size()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DdsRoundTrip,
                         testing::Values(DdsCase{"bc1_chain.dds", 71, 8, 8, 1, 4, false},
                                         DdsCase{"bc3_single.dds", 77, 8, 8, 1, 1, false},
                                         DdsCase{"rgba_chain.dds", 28, 4, 4, 1, 3, false},
                                         DdsCase{"cube_chain.dds", 87, 4, 4, 6, 3, true},
                                         DdsCase{"array_dx10.dds", 11, 4, 2, 3, 2, false}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(Dds, CubeFacesKeepTheirOwnChains)
{
    const std::vector<uint8_t> file = ReadFixture("cube_chain.dds");
    ScratchImage img;
    ASSERT_EQ(S_OK, LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, nullptr, img));
    // Face 2, level 1 (2x2): the fixture's seed is 2 * 7 + 1, first byte (0 + 0 + 0 + seed).
    const Image* face = img.GetImage(1, 2, 0);
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(2u, face->width);
    EXPECT_EQ(15, face->pixels[0]);
    // This fixture has levels 0 to 2, so level 3 is the first past the chain. GetImage must answer
    // null there and not run on into the next face.
    EXPECT_EQ(nullptr, img.GetImage(3, 0, 0));
}

// Writes v in the host's byte order, at an offset that need not be aligned. Nothing checks the
// range: at + 4 must not exceed f.size().
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); }

struct BadHeader
{
    const char* what;
    const char* file;
    size_t offset;
    uint32_t value;
    bool headerFails = true; // false: the header is sound, the texels are missing
};

class DdsBadHeader : public testing::TestWithParam<BadHeader>
{};

TEST_P(DdsBadHeader, FailsWithoutReading)
{
    std::vector<uint8_t> file = ReadFixture(GetParam().file);
    Put32(file, GetParam().offset, GetParam().value);
    ScratchImage img;
    TexMetadata md;
    // The comparison works both ways: a row with headerFails false requires the metadata call to
    // succeed although texels are missing. The full load must fail for either kind of row and
    // leave img without pixels.
    EXPECT_EQ(GetParam().headerFails, FAILED(GetMetadataFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, md)));
    EXPECT_TRUE(FAILED(LoadFromDDSMemory(file.data(), file.size(), DDS_FLAGS_NONE, nullptr, img)));
    EXPECT_EQ(nullptr, img.GetPixels());
}

// Offsets count from the start of the file: height is at 12, width at 16, the mip count at 28, and
// the DX10 extension begins at 128. An 8x8 image has four levels (8, 4, 2, 1), so a count of 5 is
// a bad header. A count of 4 on the single-level BC3 file is a legal header, but it needs 64 + 16
// + 16 + 16 = 112 bytes of blocks where 64 are stored.
INSTANTIATE_TEST_SUITE_P(Fields, DdsBadHeader,
                         testing::Values(BadHeader{"magic", "bc1_chain.dds", 0, 0x11111111},
                                         BadHeader{"header size", "bc1_chain.dds", 4, 100},
                                         BadHeader{"side over 16384", "bc1_chain.dds", 16, 20000},
                                         BadHeader{"height 0", "bc1_chain.dds", 12, 0},
                                         BadHeader{"more mips than a chain", "bc1_chain.dds", 28, 5},
                                         BadHeader{"bytes missing for the mips", "bc3_single.dds", 28, 4, false},
                                         BadHeader{"large width, bytes missing", "rgba_chain.dds", 16, 16384, false},
                                         BadHeader{"unknown FourCC", "bc1_chain.dds", 84, 0x31313131},
                                         BadHeader{"partial cube", "cube_chain.dds", 112, 0x0600},
                                         BadHeader{"DX10 format 0", "array_dx10.dds", 128, 0},
                                         BadHeader{"DX10 format 200", "array_dx10.dds", 128, 200},
                                         BadHeader{"DX10 array 0", "array_dx10.dds", 140, 0},
                                         BadHeader{"DX10 array past bytes", "array_dx10.dds", 140, 2000, false},
                                         BadHeader{"DX10 volume", "array_dx10.dds", 132, 4}),
                         [](const testing::TestParamInfo<BadHeader>& i) { return "Case" + std::to_string(i.index); });

// Every prefix of a good file fails cleanly (sanitizer builds catch any over-read).
TEST(ImageFiles, EveryTruncationFails)
{
    for (const char* name : {"bc1_chain.dds", "array_dx10.dds", "plain24.tga", "rle32.tga", "texels.bmp", "texels.png"})
    {
        const std::vector<uint8_t> file = ReadFixture(name);
        ASSERT_FALSE(file.empty()) << name;
        // A PNG is whole once its data chunk is; only its closing chunk may go.
        const size_t end = std::string(name).ends_with(".png") ? file.size() - 12 : file.size();
        // Length 0 is tried too. For a PNG the longest prefix is file.size() - 13, so besides the
        // 12-byte closing chunk at least one byte of the chunk before it is gone.
        for (size_t n = 0; n < end; ++n)
        {
            // Each prefix gets a buffer of its own, so a read past n leaves the allocation instead
            // of quietly finding the rest of the file.
            std::vector<uint8_t> part(file.begin(), file.begin() + n);
            ScratchImage img;
            const void* p = part.empty() ? nullptr : part.data();
            // The DDS loader also gets the TGA, BMP and PNG prefixes and must turn them down; the
            // loader for the file's own type follows.
            EXPECT_TRUE(FAILED(LoadFromDDSMemory(p, n, DDS_FLAGS_NONE, nullptr, img))) << name << " " << n;
            if (std::string(name).ends_with(".tga"))
            {
                EXPECT_TRUE(FAILED(LoadFromTGAMemory(p, n, nullptr, img))) << name << " " << n;
            }
            else if (!std::string(name).ends_with(".dds"))
            {
                EXPECT_TRUE(FAILED(LoadFromWICMemory(p, n, WIC_FLAGS_NONE, nullptr, img))) << name << " " << n;
            }
        }
    }
}

struct DecodeCase
{
    const char* file;
    bool tga;
    const char* counter;
    uint32_t texels[6]; // 0xAABBGGRR, rows top to bottom
    uint32_t format;
};

class DecodeToTexels : public testing::TestWithParam<DecodeCase>
{};

TEST_P(DecodeToTexels, GivesTheStoredTexels)
{
    const DecodeCase& c = GetParam();
    const std::vector<uint8_t> file = ReadFixture(c.file);
    // Cleared right before the load being measured, so that the count of 1 below stands for this
    // load and no earlier one.
    tfDirectXTexResetCounters();
    ScratchImage img;
    TexMetadata md;
    const HRESULT hr = c.tga ? LoadFromTGAMemory(file.data(), file.size(), &md, img)
                             : LoadFromWICMemory(file.data(), file.size(), WIC_FLAGS_NONE, &md, img);
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(1u, tfDirectXTexGetCounter(c.counter));
    ASSERT_EQ(3u, md.width);
    ASSERT_EQ(2u, md.height);
    ASSERT_EQ(c.format, (uint32_t)md.format);
    const Image& i = *img.GetImages();
    for (size_t y = 0; y < 2; ++y)
        for (size_t x = 0; x < 3; ++x)
        {
            // Rows are found through rowPitch, so padding after a row does no harm. The 16-bit
            // case joins the low byte first: 0x00 and 0xFC give 0xFC00, whatever the host's byte
            // order.
            uint32_t got;
            if (c.format == 28)
                got = TexelAt(i, x, y);
            else if (c.format == 61)
                got = i.pixels[y * i.rowPitch + x];
            else
                got = (uint32_t)(i.pixels[y * i.rowPitch + x * 2] | (i.pixels[y * i.rowPitch + x * 2 + 1] << 8));
            EXPECT_EQ(c.texels[y * 3 + x], got) << c.file << " at " << x << "," << y;
        }
}

// The run-length TGA and the PNG expect the same texels, with alphas 10, 20 and so on up to 60,
// which shows that stored alpha is kept. The 24-bit TGA has no alpha to store, so 0xFF is
// expected. In the 16-bit row the top bit is alpha: 0xFC00 is opaque red, 0x7FFF is white with
// alpha clear.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodeToTexels,
    testing::Values(
        DecodeCase{
            "plain24.tga", true, "tga", {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF808080}, 28},
        DecodeCase{
            "rle32.tga", true, "tga", {0x0A0000FF, 0x1400FF00, 0x1EFF0000, 0x28FFFFFF, 0x32000000, 0x3C808080}, 28},
        DecodeCase{"grey8.tga", true, "tga", {0, 50, 100, 150, 200, 250}, 61},
        DecodeCase{"rgb16.tga", true, "tga", {0xFC00, 0x83E0, 0x801F, 0x7FFF, 0x0000, 0x4210}, 86},
        DecodeCase{
            "texels.png", false, "png", {0x0A0000FF, 0x1400FF00, 0x1EFF0000, 0x28FFFFFF, 0x32000000, 0x3C808080}, 28},
        DecodeCase{
            "texels.bmp", false, "bmp", {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF808080}, 28}),
    [](const testing::TestParamInfo<DecodeCase>& i) { return "Case" + std::to_string(i.index); });

TEST(Tga, RunPastTheImageFails)
{
    const std::vector<uint8_t> file = ReadFixture("rle_overrun.tga");
    ScratchImage img;
    EXPECT_TRUE(FAILED(LoadFromTGAMemory(file.data(), file.size(), nullptr, img)));
}

TEST(Tga, WrittenFileReadsBack)
{
    const std::vector<uint8_t> file = ReadFixture("rle32.tga");
    ScratchImage img;
    ASSERT_EQ(S_OK, LoadFromTGAMemory(file.data(), file.size(), nullptr, img));
    Blob blob;
    ASSERT_EQ(S_OK, SaveToTGAMemory(*img.GetImages(), blob));
    ScratchImage again;
    ASSERT_EQ(S_OK, LoadFromTGAMemory(blob.GetBufferPointer(), blob.GetBufferSize(), nullptr, again));
    EXPECT_EQ(0, std::memcmp(img.GetPixels(), again.GetPixels(), img.GetPixelsSize()));
}

TEST(Jpeg, DecodesHalvesNearTheirColours)
{
    const std::vector<uint8_t> file = ReadFixture("halves.jpg");
    ScratchImage img;
    TexMetadata md;
    tfDirectXTexResetCounters();
    ASSERT_EQ(S_OK, LoadFromWICMemory(file.data(), file.size(), WIC_FLAGS_NONE, &md, img));
    EXPECT_EQ(1u, tfDirectXTexGetCounter("jpeg"));
    ASSERT_EQ(16u, md.width);
    ASSERT_EQ(8u, md.height);
    const uint8_t left[3] = {240, 120, 30}, right[3] = {20, 160, 170};
    const Image& i = *img.GetImages();
    // JPEG is lossy, hence the margin of 6. The sampled columns keep away from the border between
    // x 7 and 8, where the halves can bleed into each other. Alpha is not compared.
    for (size_t y = 0; y < 8; ++y)
        for (size_t x : {0, 3, 12, 15})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(x < 8 ? left[c] : right[c], i.pixels[y * i.rowPitch + x * 4 + c], 6) << x << "," << y;
}

// The last name is a sound TGA that LoadFromTGAMemory accepts; the WIC entry point must still
// refuse it. Every failure has to come back as an HRESULT.
TEST(Wic, BadFilesFailWithoutEndingTheProcess)
{
    for (const char* name : {"broken.jpg", "garbage.jpg", "truncated.png", "rle32.tga"})
    {
        const std::vector<uint8_t> file = ReadFixture(name);
        ScratchImage img;
        TexMetadata md;
        EXPECT_TRUE(FAILED(LoadFromWICMemory(file.data(), file.size(), WIC_FLAGS_NONE, &md, img))) << name;
    }
}

TEST(Wic, WrittenImagesReadBack)
{
    // The largest colour value is 4 * 12 + 2 * 8 + 2 * 20 = 104, so no channel wraps. Alpha is a
    // constant 255, so a codec that stores no alpha can still match.
    ScratchImage src =
        MakeRgba(5, 3, [](size_t x, size_t y, int c) { return c == 3 ? 255 : (x * 12 + y * 8 + c * 20); });
    for (WICCodecs codec : {WIC_CODEC_PNG, WIC_CODEC_BMP, WIC_CODEC_JPEG})
    {
        Blob blob;
        ASSERT_EQ(S_OK, SaveToWICMemory(*src.GetImages(), WIC_FLAGS_NONE, GetWICCodec(codec), blob)) << codec;
        ScratchImage back;
        ASSERT_EQ(S_OK,
                  LoadFromWICMemory(blob.GetBufferPointer(), blob.GetBufferSize(), WIC_FLAGS_NONE, nullptr, back));
        ASSERT_EQ(5u, back.GetMetadata().width);
        const int tolerance = codec == WIC_CODEC_JPEG ? 40 : 0;
        for (size_t k = 0; k < src.GetPixelsSize(); ++k)
            ASSERT_NEAR(src.GetPixels()[k], back.GetPixels()[k], tolerance) << codec << " byte " << k;
    }
}
} // namespace
