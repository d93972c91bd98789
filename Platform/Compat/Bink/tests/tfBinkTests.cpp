/*
 * Exercises the movie playback calls on small container files written to the temp directory,
 * covering opening, frame timing, clipped copies, memory callbacks and sound. A movie either asks
 * for generated pattern pixels or carries its frames in the file. Time is a manual clock shared
 * with the Miles layer, and moves only when a test advances it. Results are read back from the
 * handle's fields, the state query and the record of copies. Both layers are reset before and
 * after each test, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "tfBink.h"
#include "tfBinkControl.h"
#include "tfMilesControl.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
std::string Temp(const std::string& name) { return std::string(tfTestTempRoot()) + "/" + name; }

class Bink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfMilesReset(); // manual clock at 0
        tfBinkReset();
    }
    void TearDown() override
    {
        tfBinkReset();
        tfMilesReset();
    }
    // Writes a movie that has a header but no pixel data, with the pattern flag set, and opens it.
    // The file name holds only the size, so a second movie of the same size overwrites the first.
    // The result may be null, which is why callers check it.
    HBINK OpenPattern(uint32_t w, uint32_t h, uint32_t frames, uint32_t num = 30, uint32_t div = 1, uint32_t flags = 0)
    {
        tfBinkMovieHeader header;
        header.width = w, header.height = h, header.frames = frames;
        header.rateNumerator = num, header.rateDivisor = div, header.flags = TF_BINK_PATTERN;
        const std::string path = Temp("pattern_" + std::to_string(w) + "x" + std::to_string(h) + ".tfmv");
        EXPECT_TRUE(tfBinkWriteFile(path, tfBinkContainer(header)));
        return BinkOpen(path.c_str(), flags);
    }
};

TEST_F(Bink, HandleFieldsAndOpenFlags)
{
    HBINK b = OpenPattern(64, 48, 10, 25, 2, BINKPRELOADALL | BINKALPHA);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width, 64u);
    EXPECT_EQ(b->Height, 48u);
    EXPECT_EQ(b->Frames, 10u);
    // Frame numbers count from 1, so a LastFrameNum of 0 means that no frame has been decoded yet.
    EXPECT_EQ(b->FrameNum, 1u);
    EXPECT_EQ(b->LastFrameNum, 0u);
    EXPECT_EQ(b->FrameRate, 25u);
    EXPECT_EQ(b->FrameRateDiv, 2u);
    EXPECT_EQ(tfBinkGetState(b).m_uOpenFlags, (uint32_t)(BINKPRELOADALL | BINKALPHA));
    BinkClose(b);
    EXPECT_EQ(tfBinkOpenMovies(), 0u);
}

TEST_F(Bink, BadContainersDoNotOpen)
{
    // The valid base is 4 x 2 pixels in 2 frames: 16 pixels or 64 bytes after a 32-byte header.
    // Each case below departs from it in one respect, so a refusal can be traced to that change.
    tfBinkMovieHeader good;
    good.width = 4, good.height = 2, good.frames = 2;
    const std::vector<uint32_t> pixels(4 * 2 * 2, 0xFF102030u);
    const std::vector<uint8_t> ok = tfBinkContainer(good, pixels);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Changes a copy of the header but keeps the 16 pixels. With 3 frames, for example, the header
    // calls for 96 bytes of pixels where the file has 64.
    auto with = [&](const char* name, void (*change)(tfBinkMovieHeader&)) {
        tfBinkMovieHeader h = good;
        change(h);
        cases.push_back({name, tfBinkContainer(h, pixels)});
    };
    with("zero width", [](tfBinkMovieHeader& h) { h.width = 0; });
    with("zero height", [](tfBinkMovieHeader& h) { h.height = 0; });
    with("zero frames", [](tfBinkMovieHeader& h) { h.frames = 0; });
    with("zero rate", [](tfBinkMovieHeader& h) { h.rateNumerator = 0; });
    with("zero divisor", [](tfBinkMovieHeader& h) { h.rateDivisor = 0; });
    with("version", [](tfBinkMovieHeader& h) { h.version = 7; });
    with("more frames than bytes", [](tfBinkMovieHeader& h) { h.frames = 3; });
    with("huge", [](tfBinkMovieHeader& h) { h.width = 100000; });
    cases.push_back({"truncated", std::vector<uint8_t>(ok.begin(), ok.end() - 1)});
    cases.push_back({"header only", std::vector<uint8_t>(ok.begin(), ok.begin() + 20)});
    std::vector<uint8_t> magic = ok;
    magic[0] = 'X';
    cases.push_back({"magic", magic});
    std::vector<uint8_t> longer = ok;
    // One byte too many is refused just like one too few: the file size must match the header
    // exactly.
    longer.push_back(0);
    cases.push_back({"trailing bytes", longer});
    for (const Case& c : cases)
    {
        const std::string path = Temp("bad.tfmv");
        ASSERT_TRUE(tfBinkWriteFile(path, c.bytes));
        EXPECT_EQ(BinkOpen(path.c_str(), 0), nullptr) << c.name;
    }
    EXPECT_EQ(BinkOpen(Temp("absent.tfmv").c_str(), 0), nullptr);
    // Past 2^31 - 1 bytes, whatever the header says (a sparse file uses no disk).
    tfBinkMovieHeader big;
    // 8192 x 8192 x 4 x 8 is exactly 2^31 bytes, and the 32-byte header comes on top. The file is
    // then extended to the very size the header calls for, so only the size limit can refuse it.
    big.width = 8192, big.height = 8192, big.frames = 8;
    const std::string huge = Temp("huge.tfmv");
    ASSERT_TRUE(tfBinkWriteFile(huge, tfBinkContainer(big)));
    ASSERT_EQ(truncate(huge.c_str(), 32 + 8LL * 8192 * 8192 * 4), 0);
    EXPECT_EQ(BinkOpen(huge.c_str(), 0), nullptr);
    std::remove(huge.c_str());
    // The unchanged container opens, which shows that the refusals above came from the changes.
    const std::string path = Temp("good.tfmv");
    ASSERT_TRUE(tfBinkWriteFile(path, ok));
    HBINK b = BinkOpen(path.c_str(), 0);
    ASSERT_NE(b, nullptr);
    BinkClose(b);
}

TEST_F(Bink, FramesComeOnTheClock)
{
    HBINK b = OpenPattern(8, 8, 3, 10, 1); // 100 ms a frame
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(BinkWait(b), 0) << "the first frame is due at once";
    BinkDoFrame(b);
    BinkNextFrame(b);
    EXPECT_EQ(BinkWait(b), 1);
    // At 99 ms the second frame is not yet due; one more millisecond completes the 100.
    tfMilesAdvance(99);
    EXPECT_EQ(BinkWait(b), 1);
    tfMilesAdvance(1);
    EXPECT_EQ(BinkWait(b), 0);
    BinkDoFrame(b);
    EXPECT_EQ(b->LastFrameNum, 2u);
    BinkNextFrame(b);
    BinkNextFrame(b);
    EXPECT_EQ(b->FrameNum, 3u) << "never past the last frame";
    // Going back to frame 1 makes it due at once, without another 100 ms.
    BinkGoto(b, 1, 0);
    EXPECT_EQ(b->FrameNum, 1u);
    EXPECT_EQ(BinkWait(b), 0);
    // Only the two BinkDoFrame calls count as decoding; moving to another frame does not.
    EXPECT_EQ(tfBinkGetState(b).m_uFramesDecoded, 2u);
    BinkClose(b);
}

TEST_F(Bink, CopiesAreClippedToTheDestination)
{
    HBINK b = OpenPattern(10, 6, 2);
    ASSERT_NE(b, nullptr);
    BinkDoFrame(b);
    struct Case
    {
        // Destination size, position of the copy, then the width and height expected after
        // clipping. For 12 x 8 at 5,5 a 10 x 6 frame is cut to 12 - 5 = 7 by 8 - 5 = 3. At x = 10
        // in a width of 10 nothing is left of the width, but the height is still reported as 6.
        uint32_t destW, destH, x, y, w, h;
    } cases[] = {{10, 6, 0, 0, 10, 6},
                 {16, 10, 3, 2, 10, 6},
                 {8, 4, 0, 0, 8, 4},
                 {12, 8, 5, 5, 7, 3},
                 {10, 6, 10, 0, 0, 6},
                 {10, 6, 40, 40, 0, 0},
                 // Whole rows below a first row, and clipped at the bottom.
                 {10, 9, 0, 2, 10, 6},
                 {10, 4, 0, 1, 10, 3}};
    for (const Case& c : cases)
    {
        // One guard row and column of sentinels around the destination.
        const uint32_t pitchPixels = c.destW + 1;
        std::vector<uint32_t> dest((size_t)pitchPixels * (c.destH + 1), 0xDEADBEEFu);
        // The pitch covers the guard column; the height stops before the guard row.
        ASSERT_EQ(
            BinkCopyToBuffer(b, dest.data(), (int32_t)(c.destW * 4), c.destH, c.x, c.y, BINKCOPYALL | BINKSURFACE32A),
            0);
        const tfBinkCopy& copy = tfBinkCopies().back();
        EXPECT_EQ(copy.copiedWidth, c.w) << c.destW << "x" << c.destH << " at " << c.x << "," << c.y;
        EXPECT_EQ(copy.copiedHeight, c.h);
        EXPECT_EQ(copy.flags, BINKCOPYALL | BINKSURFACE32A);
        size_t written = 0;
        for (uint32_t y = 0; y < c.destH; ++y)
            for (uint32_t x = 0; x < c.destW; ++x)
            {
                // The pitch passed above is destW * 4 bytes, so rows follow each other every destW
                // pixels and the index uses destW, not pitchPixels.
                const uint32_t v = dest[(size_t)y * c.destW + x];
                const bool inside = x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
                if (inside)
                {
                    // The source pixel is the destination position minus the offset, from frame 1,
                    // the one decoded.
                    EXPECT_EQ(v, tfBinkPatternPixel(x - c.x, y - c.y, 1));
                    ++written;
                }
                else
                    EXPECT_EQ(v, 0xDEADBEEFu);
            }
        EXPECT_EQ(written, (size_t)c.w * c.h);
        // The spare elements all lie after the last row, 77 - 60 = 17 of them for 10 x 6, and must
        // keep their sentinel.
        for (size_t i = (size_t)c.destW * c.destH; i < dest.size(); ++i)
            EXPECT_EQ(dest[i], 0xDEADBEEFu) << "past the destination";
    }
    BinkClose(b);
}

TEST_F(Bink, StoredFramesAreReadInOrder)
{
    // Runs once without and once with preloading, which must give the same pixels.
    for (uint32_t flags : {0u, (uint32_t)BINKPRELOADALL})
    {
        tfBinkMovieHeader h;
        h.width = 2, h.height = 1, h.frames = 3;
        const std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};
        const std::string path = Temp("stored.tfmv");
        ASSERT_TRUE(tfBinkWriteFile(path, tfBinkContainer(h, pixels)));
        HBINK b = BinkOpen(path.c_str(), flags);
        ASSERT_NE(b, nullptr);
        for (uint32_t frame = 1; frame <= 3; ++frame)
        {
            BinkDoFrame(b);
            uint32_t out[2] = {};
            BinkCopyToBuffer(b, out, 8, 1, 0, 0, 0);
            // Frame n holds the values 2n - 1 and 2n, so frame 2 must give 3 and 4.
            EXPECT_EQ(out[0], frame * 2 - 1) << flags;
            EXPECT_EQ(out[1], frame * 2) << flags;
            BinkNextFrame(b);
        }
        BinkClose(b);
    }
}

uint64_t s_uLiveBytes = 0;
// Stores the size in 8 bytes ahead of the block and returns the address after them, so
// CountingFree can subtract the right amount. A request for 1024 bytes allocates 1032 but counts
// 1024.
void* CountingAlloc(uint32_t bytes)
{
    s_uLiveBytes += bytes;
    uint64_t* p = static_cast<uint64_t*>(malloc(bytes + 8));
    *p = bytes;
    return p + 1;
}
void CountingFree(void* block)
{
    if (!block)
        return;
    uint64_t* p = static_cast<uint64_t*>(block) - 1;
    s_uLiveBytes -= *p;
    free(p);
}

TEST_F(Bink, BuffersComeFromTheMemoryCallbacks)
{
    s_uLiveBytes = 0;
    // Set before opening, because the buffer is already counted right after the open.
    BinkSetMemory(CountingAlloc, CountingFree);
    HBINK b = OpenPattern(16, 16, 2);
    ASSERT_NE(b, nullptr);
    // One frame of 16 x 16 pixels at 4 bytes is 1024 bytes. The movie has two frames, so they
    // share a single buffer.
    EXPECT_EQ(s_uLiveBytes, 16u * 16 * 4);
    EXPECT_EQ(tfBinkAllocatedThroughCallbacks(), 16u * 16 * 4);
    BinkClose(b);
    EXPECT_EQ(s_uLiveBytes, 0u);
}

TEST_F(Bink, SoundSwitchAndSoundSystem)
{
    // A driver of 0 is refused with 0; any other value here returns 1 and can be read back.
    EXPECT_EQ(BinkSetSoundSystem(BinkOpenMiles, 0), 0);
    EXPECT_EQ(BinkSetSoundSystem(BinkOpenMiles, 0x1234), 1);
    EXPECT_EQ(tfBinkSoundDriver(), 0x1234u);
    HBINK b = OpenPattern(4, 4, 1);
    // Sound is on for a newly opened movie until it is switched off for that handle.
    EXPECT_EQ(tfBinkGetState(b).m_iSoundOn, 1);
    BinkSetSoundOnOff(b, 0);
    EXPECT_EQ(tfBinkGetState(b).m_iSoundOn, 0);
    BinkClose(b);
}
} // namespace
