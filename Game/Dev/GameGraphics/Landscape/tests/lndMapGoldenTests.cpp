// The map records as tools/make_landscape_goldens.py writes them from their layouts: each is
// read, checked against the values the script put in, and written back to the same bytes; a
// damaged end marker is reported by the section code and the record refused.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport/tfRecordingLog.h"
#include "lndHeightMap.h"
#include "lndOffsetMap.h"
#include "lndTestStreams.h"
#include "oxMem.h"

namespace
{
// The script's reference samples, exact in 32 bits.
f32 GoldenReference(s32 x, s32 y) { return (f32)((x * 7 + y * 13) % 50) / 8.0f - 2.0f; }

oxRefPtr<lndHeightMap> GoldenReferenceMap()
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    lndReadStream in(lndGolden("heightmap_raw_v1.bin"));
    // EXPECT and not ASSERT, because the function returns a value and ASSERT needs a void one.
    EXPECT_TRUE(map->SerializeRaw(in));
    return map;
}
} // namespace

TEST(LndHeightMap, GoldenRawRecordReadsAndWritesBack)
{
    const std::string golden = lndGolden("heightmap_raw_v1.bin");
    ASSERT_FALSE(golden.empty());
    oxRefPtr<lndHeightMap> map = GoldenReferenceMap();
    EXPECT_EQ(96u, map->GetGridSize().x);
    EXPECT_EQ(4u, map->GetGridSize().y);
    EXPECT_EQ(192.0f, map->GetSize().x);
    EXPECT_EQ(8.0f, map->GetSize().y);
    EXPECT_EQ(2.5f, map->GetScale());
    for (s32 y = 0; y < 4; ++y)
        for (s32 x = 0; x < 96; ++x)
            ASSERT_EQ(GoldenReference(x, y), map->GetRawHeight(x, y)) << x << "," << y;
    // The remainder is at most 49, reached at (7, 0), and 49 / 8 - 2 = 4.125; the smallest is 0 at
    // (0, 0), which gives -2.
    EXPECT_EQ(4.125f, map->GetFloatMap().GetMax());
    EXPECT_EQ(-2.0f, map->GetFloatMap().GetMin());
    // SerializeRaw serves both directions, and the stream decides whether it reads or writes.
    EXPECT_EQ(golden, lndWritten([&](oxStreamIO& s) { return map->SerializeRaw(s); }));

    oxRefPtr<lndHeightMap> skipped(OX_NEW(2) lndHeightMap());
    // Skipping still consumes the whole record and takes over its maximum and scale, but the
    // samples are not kept: the grid is 1 wide and not 96.
    ASSERT_TRUE(lndReadsAll(golden, [&](oxStreamIO& s) { return skipped->SkipRaw(s); }));
    EXPECT_EQ(1u, skipped->GetGridSize().x);
    EXPECT_EQ(4.125f, skipped->GetFloatMap().GetMax());
    EXPECT_EQ(2.5f, skipped->GetScale());
}

TEST(LndHeightMap, GoldenDifferenceRecordReadsAppliesAndWritesBack)
{
    const std::string golden = lndGolden("heightmap_difference_v0.bin");
    ASSERT_FALSE(golden.empty());
    oxRefPtr<lndHeightMap> reference = GoldenReferenceMap();
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    // The difference is relative to the reference, so the map starts as a copy of it.
    ASSERT_TRUE(map->CopyFrom(*reference));
    lndFloatMap differences;
    lndReadStream in(golden);
    ASSERT_TRUE(map->ReadDifference(in, differences));
    EXPECT_EQ(0u, in.Left());
    // The bounds now come from the difference record; the reference had 4.125 and -2.
    EXPECT_EQ(1000.0f, map->GetFloatMap().GetMax());
    EXPECT_EQ(-1000.0f, map->GetFloatMap().GetMin());
    ASSERT_EQ(96u, differences.GetWidth());
    // The script's values: (31 x + 17 y) % 2000 - 1000 in the 16-bit block, 40000 + 100 (x - 64)
    // - 30011 y in the 32-bit one, in 1/511 m.
    const struct
    {
        // The points at x = 63 and x = 64 lie on either side of the block border. 40000 is more
        // than a signed 16-bit number holds, which is why the second block needs 32 bits.
        s32 x, y, units;
    } values[] = {{0, 0, -1000}, {3, 2, -873}, {63, 3, -996}, {64, 0, 40000}, {70, 3, -49433}, {95, 1, 13089}};
    for (const auto& v : values)
        EXPECT_FLOAT_EQ((f32)v.units / 511.0f, differences.Get(v.x, v.y)) << v.x << "," << v.y;
    ASSERT_TRUE(map->ApplyDifference(differences, reference->GetFloatMap()));
    // For (3, 2) the reference is 47 / 8 - 2 = 3.875, times the scale 2.5 is 9.6875, and -873 /
    // 511 is about -1.708, so the height is about 7.979.
    for (const auto& v : values)
        EXPECT_NEAR(GoldenReference(v.x, v.y) * 2.5f + (f32)v.units / 511.0f, map->GetHeight(v.x, v.y), 1e-4f);
    // The differences are worked out again from the applied heights, so rounding to 1/511 m must
    // land on the same units for the bytes to match.
    EXPECT_EQ(golden, lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); }));
}

TEST(LndOffsetMap, GoldenRecordReadsAndWritesBack)
{
    const std::string golden = lndGolden("offsetmap_v1.bin");
    ASSERT_FALSE(golden.empty());
    lndOffsetMap offsets;
    ASSERT_TRUE(lndReadsAll(golden, [&](oxStreamIO& s) { return offsets.Serialize(s); }));
    EXPECT_EQ(5u, offsets.GetWidth());
    EXPECT_EQ(3u, offsets.GetHeight());
    // 1000 x - 7000 y + 11.
    EXPECT_EQ(11, offsets.Get(0, 0));
    EXPECT_EQ(-9989, offsets.Get(4, 2));
    // The largest offset is at (4, 0), 4000 + 11, and the smallest at (0, 2), -14000 + 11.
    EXPECT_EQ(4011, offsets.GetMax());
    EXPECT_EQ(-13989, offsets.GetMin());
    EXPECT_EQ(golden, lndWritten([&](oxStreamIO& s) { return offsets.Serialize(s); }));
}

TEST(LndHeightMap, AWrongEndTagOfAGoldenRecordIsReportedAndRefused)
{
    oxRefPtr<lndHeightMap> reference = GoldenReferenceMap();
    typedef std::function<bool(oxStreamIO&)> Reader;
    const struct
    {
        const char* file;
        size_t fromEnd; // where the damaged end marker's first byte is, counted from the end
        Reader read;
    } cases[] = {
        {"heightmap_raw_v1.bin", 14, [](oxStreamIO& s) { return lndHeightMap().SerializeRaw(s); }},
        {"heightmap_raw_v1.bin", 14, [](oxStreamIO& s) { return lndHeightMap().SkipRaw(s); }},
        {"heightmap_difference_v0.bin", 2,
         [&](oxStreamIO& s) {
             lndHeightMap map;
             lndFloatMap differences;
             return map.CopyFrom(*reference) && map.ReadDifference(s, differences);
         }},
        {"heightmap_difference_v0.bin", 4,
         [&](oxStreamIO& s) {
             lndHeightMap map;
             lndFloatMap differences;
             return map.CopyFrom(*reference) && map.ReadDifference(s, differences);
         }},
        {"offsetmap_v1.bin", 2, [](oxStreamIO& s) { return lndOffsetMap().Serialize(s); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << ", marker " << c.fromEnd << " bytes from the end");
        std::string bytes = lndGolden(c.file);
        ASSERT_GT(bytes.size(), c.fromEnd);
        {
            lndReadStream in(bytes);
            // The undamaged record must pass through the same reader first, so the refusal below
            // is due to the one changed byte.
            ASSERT_TRUE(c.read(in));
        }
        bytes[bytes.size() - c.fromEnd] = 0x12;
        // Created only now, so that it records the damaged read alone.
        tfRecordingLog log;
        lndReadStream in(bytes);
        EXPECT_FALSE(c.read(in));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "oxSerializeTag: Corrupted file, Invalid tag"));
        // The line above counts this message and this one all errors of the module; both being 1
        // means that the refusal brings no further CORE errors.
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "CORE"));
    }
}

TEST(LndHeightMap, TheSampleLevelsHeightMapReads)
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    lndReadStream in(lndGolden("../../../../../../Data/Level/Sample/Heightmap.map"));
    // An empty stream ends the test here, before the read.
    ASSERT_GT(in.GetSize(), 0u);
    ASSERT_TRUE(map->SerializeRaw(in));
    EXPECT_EQ(0u, in.Left());
    EXPECT_EQ(32u, map->GetGridSize().x);
    // 2048 over 32 samples puts them 64 apart.
    EXPECT_EQ(2048.0f, map->GetSize().x);
}
