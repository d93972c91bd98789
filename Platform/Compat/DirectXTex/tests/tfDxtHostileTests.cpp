#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TestSupport/tfPeakMemory.h"
#include "TestSupport/tfRecordingLog.h"
#include "tfDxtTestSupport.h"

using namespace DirectX;

namespace
{
void PutWord(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); }

// A fixture with header words replaced (offset, value).
std::vector<uint8_t> PatchedFixture(const char* file, std::initializer_list<std::pair<size_t, uint32_t>> words)
{
    std::vector<uint8_t> bytes = ReadFixture(file);
    for (const auto& w : words)
        PutWord(bytes, w.first, w.second);
    return bytes;
}

HRESULT LoadTgaBytes(const std::vector<uint8_t>& bytes, ScratchImage& image)
{
    return LoadFromTGAMemory(bytes.data(), bytes.size(), nullptr, image);
}

HRESULT LoadDdsBytes(const std::vector<uint8_t>& bytes, ScratchImage& image)
{
    return LoadFromDDSMemory(bytes.data(), bytes.size(), DDS_FLAGS_NONE, nullptr, image);
}
} // namespace

// Files that declare far more image than they hold: refused with a report before
// the image is allocated.
TEST(ImageFiles, HostileHeadersAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<HRESULT(const std::vector<uint8_t>&, ScratchImage&)> load;
        const char* error;
    };
    const Case cases[] = {
        // 19 bytes: a run-length header declaring 16384 x 16384 x 32.
        {"tga_header_1GiB.tga", ReadFixture("tga_header_1GiB.tga"), LoadTgaBytes, "TGA image of 16384 x 16384 exceeds"},
        // 24 bytes: its header declares 11134 x 9220 x 32, run-length, within the budget
        // but not within the bytes.
        {"tga_rle_slow_11009x8196.tga", ReadFixture("tga_rle_slow_11009x8196.tga"), LoadTgaBytes,
         "TGA image of 11134 x 9220 needs at least 4009980 bytes of texels, 6 present"},
        // The plain form needs every texel: 1000 x 1000 x 24 of a 12 x 5 file.
        {"plain TGA of 1000 x 1000", PatchedFixture("plain24.tga", {{12, 1000 | (1000u << 16)}}), LoadTgaBytes,
         "TGA image of 1000 x 1000 needs at least 3000000 bytes of texels"},
        {"DDS of 16384 x 16384 RGBA", PatchedFixture("rgba_chain.dds", {{12, 16384}, {16, 16384}, {28, 1}}),
         LoadDdsBytes, "exceeds the 512 MiB a file may decode to"},
        {"DDS of 4096 x 4096 RGBA, texels missing", PatchedFixture("rgba_chain.dds", {{12, 4096}, {16, 4096}, {28, 1}}),
         LoadDdsBytes, "DDS image of 4096 x 4096 needs 67108864 bytes of texels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.bytes.size(), 18u);
        tfRecordingLog log;
        ScratchImage image;
        tfPeakMemory peak;
        peak.Start();
        EXPECT_TRUE(FAILED(c.load(c.bytes, image)));
        EXPECT_LE(peak.Rise(), c.bytes.size() + tfHostileMemoryAllowance);
        EXPECT_EQ(nullptr, image.GetPixels());
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, c.error)) << (log.m_Records.empty() ? "" : log.m_Records[0].m_sText);
    }
}

// The checks leave sound files alone: a run-length file of the least size per
// packet for its image still loads.
TEST(ImageFiles, LeastRunLengthBodyStillLoads)
{
    // 300 x 1 grey, 8 bits: three runs (128 + 128 + 44), two bytes each.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 11;
    tga[12] = 300 & 0xFF, tga[13] = 300 >> 8;
    tga[14] = 1;
    tga[16] = 8;
    tga[17] = 0x20;
    for (uint8_t run : {128, 128, 44})
    {
        tga.push_back((uint8_t)(0x80 | (run - 1)));
        tga.push_back(run);
    }
    ScratchImage image;
    ASSERT_TRUE(SUCCEEDED(LoadTgaBytes(tga, image)));
    const Image& img = *image.GetImage(0, 0, 0);
    EXPECT_EQ(128, img.pixels[0]);
    EXPECT_EQ(128, img.pixels[255]);
    EXPECT_EQ(44, img.pixels[256]);
    EXPECT_EQ(44, img.pixels[299]);
    // One byte fewer cannot hold the three packets.
    tga.pop_back();
    tfRecordingLog log;
    EXPECT_TRUE(FAILED(LoadTgaBytes(tga, image)));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "TGA image of 300 x 1 needs at least 6 bytes of texels, 5 present"));
}
