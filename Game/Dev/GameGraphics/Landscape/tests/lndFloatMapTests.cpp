// The float grid: clamped access, extremes that only widen, copies, row flips, downsampling and
// resizes that are refused without losing the map.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>

#include "TestSupport/tfRecordingLog.h"
#include "lndFloatMap.h"
#include "oxMem.h"

namespace
{
// Sample (x, y) holds x + 100 y.
oxRefPtr<lndFloatMap> NumberedMap(u32 w, u32 h)
{
    oxRefPtr<lndFloatMap> map(OX_NEW(2) lndFloatMap());
    EXPECT_TRUE(map->Resize(w, h));
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            map->Set((s32)x, (s32)y, (f32)(x + 100 * y));
    return map;
}

// Runs call with the address space limited to what the process holds plus 256 MiB, so that a
// large request is refused by the system rather than served; false where that cannot be
// done (the sanitizers reserve address space no such limit lets through).
template <class TCall>
bool WithAllocationProbe(TCall call)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)call;
    return false;
#else
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    rlimit old{};
    if (!(statm >> pages) || getrlimit(RLIMIT_AS, &old) != 0)
        return false;
    rlimit low = old;
    low.rlim_cur = (rlim_t)(pages * 4096ull + (256ull << 20));
    if (setrlimit(RLIMIT_AS, &low) != 0)
        return false;
    call();
    setrlimit(RLIMIT_AS, &old);
    return true;
#endif
}
} // namespace

TEST(LndFloatMap, ClampedReadsAndWrites)
{
    oxRefPtr<lndFloatMap> map = NumberedMap(8, 5);
    const s32 w = 8, h = 5;
    const struct
    {
        s32 x, y;
        f32 expected;
    } reads[] = {
        {-5, 3, 300.0f},     // sample (0, 3)
        {w + 10, h, 407.0f}, // sample (W-1, H-1)
        {3, -1, 3.0f},
        {2, 2, 202.0f},
    };
    for (const auto& r : reads)
        EXPECT_EQ(r.expected, map->Get(r.x, r.y)) << r.x << "," << r.y;
    map->Set(-1, 100, -7.0f); // lands on (0, H-1)
    EXPECT_EQ(-7.0f, map->Get(0, 4));
    EXPECT_EQ(8u, map->GetWidth());
    EXPECT_EQ(5u, map->GetHeight());
}

TEST(LndFloatMap, ExtremesOnlyWiden)
{
    oxRefPtr<lndFloatMap> map(OX_NEW(2) lndFloatMap());
    EXPECT_EQ(32u, map->GetWidth());
    EXPECT_EQ(0.0f, map->GetMax());
    map->Set(0, 0, -3.0f);
    map->Set(0, 0, 1.0f);
    EXPECT_EQ(-3.0f, map->GetMin());
    EXPECT_EQ(1.0f, map->GetMax());
    map->Fill(2.0f);
    EXPECT_EQ(-3.0f, map->GetMin());
    EXPECT_EQ(2.0f, map->GetMax());
    EXPECT_EQ(2.0f, map->Get(31, 31));

    // A copy takes the other's size and samples but widens, never replaces, the extremes.
    oxRefPtr<lndFloatMap> copy(OX_NEW(2) lndFloatMap());
    copy->Set(5, 5, 50.0f);
    oxRefPtr<lndFloatMap> source = NumberedMap(3, 2); // 0 .. 102
    ASSERT_TRUE(copy->CopyFrom(*source));
    EXPECT_EQ(3u, copy->GetWidth());
    EXPECT_EQ(2u, copy->GetHeight());
    EXPECT_EQ(102.0f, copy->Get(2, 1));
    EXPECT_EQ(102.0f, copy->GetMax());
    EXPECT_EQ(0.0f, copy->GetMin());
    source->Set(0, 0, -9.0f);
    EXPECT_EQ(0.0f, copy->Get(0, 0)); // nothing shared
    ASSERT_TRUE(map->CopyFrom(*source));
    EXPECT_EQ(-9.0f, map->GetMin());
    EXPECT_EQ(102.0f, map->GetMax());
}

TEST(LndFloatMap, FlipRowsReversesTheRowOrder)
{
    const struct
    {
        u32 rows;
        std::vector<f32> firstColumn; // after the flip
    } cases[] = {
        {1, {0.0f}},
        {2, {100.0f, 0.0f}},
        {3, {200.0f, 100.0f, 0.0f}},
        {4, {300.0f, 200.0f, 100.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        oxRefPtr<lndFloatMap> map = NumberedMap(3, c.rows);
        map->FlipRows();
        for (u32 y = 0; y < c.rows; ++y)
        {
            EXPECT_EQ(c.firstColumn[y], map->Get(0, (s32)y)) << c.rows << " rows, row " << y;
            EXPECT_EQ(c.firstColumn[y] + 2.0f, map->Get(2, (s32)y)) << c.rows << " rows, row " << y;
        }
    }
}

TEST(LndFloatMap, DownsampledMapsTakeEveryStepthSample)
{
    oxRefPtr<lndFloatMap> big = NumberedMap(2048, 2048);
    oxRefPtr<lndFloatMap> half = lndFloatMap::CreateDownsampled(*big, 2);
    ASSERT_TRUE(half);
    EXPECT_EQ(1024u, half->GetWidth());
    EXPECT_EQ(1024u, half->GetHeight());
    for (s32 j : {0, 1, 511, 1023})
        for (s32 i : {0, 7, 1023})
            EXPECT_EQ(big->Get(2 * i, 2 * j), half->Get(i, j)) << i << "," << j;
    EXPECT_EQ(big->Get(2046, 2046), half->GetMax());

    oxRefPtr<lndFloatMap> third = lndFloatMap::CreateDownsampled(*NumberedMap(10, 7), 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(3u, third->GetWidth());
    EXPECT_EQ(2u, third->GetHeight());
    EXPECT_EQ(306.0f, third->Get(2, 1));

    tfRecordingLog log;
    EXPECT_FALSE(lndFloatMap::CreateDownsampled(*big, 0));
    EXPECT_FALSE(lndFloatMap::CreateDownsampled(*NumberedMap(4, 4), 5)); // no sample left
    EXPECT_EQ(2u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));
}

TEST(LndFloatMap, ARefusedResizeKeepsTheSizeAndTheSamples)
{
    tfRecordingLog log;
    oxRefPtr<lndFloatMap> map = NumberedMap(6, 4);
    const struct
    {
        const char* label;
        u32 w, h;
    } refused[] = {
        {"no columns", 0, 4},
        {"no rows", 6, 0},
        {"more samples than 32 bits count", 65536, 65536},
    };
    auto expectUnchanged = [&](const char* label) {
        SCOPED_TRACE(label);
        EXPECT_EQ(6u, map->GetWidth());
        EXPECT_EQ(4u, map->GetHeight());
        EXPECT_EQ(305.0f, map->Get(5, 3));
        EXPECT_EQ(305.0f, map->GetMax());
    };
    for (const auto& r : refused)
    {
        EXPECT_FALSE(map->Resize(r.w, r.h)) << r.label;
        expectUnchanged(r.label);
    }
    EXPECT_EQ(3u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));

    // Memory the system refuses: 20000 x 20000 floats are 1.6 GB, past the probe's limit.
    bool resized = true;
    if (WithAllocationProbe([&] { resized = map->Resize(20000, 20000); }))
    {
        EXPECT_FALSE(resized);
        expectUnchanged("memory refused");
        EXPECT_TRUE(log.Find(oxLogType_ERROR, "lndFloatMap::Resize: no memory for 20000 x 20000 samples"));
    }
    else
        GTEST_SKIP() << "the address-space limit cannot be used here";
}
