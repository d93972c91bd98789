// The offset grid of terraforming: offsets built in 1/511 m with their 16-bit clamp reported
// once a build, taken back out of a float map (a smaller grid repeats its border), and stored
// as one section whose counts are checked before anything is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSupport/tfRecordingLog.h"
#include "lndFloatMap.h"
#include "lndOffsetMap.h"
#include "oxMem.h"
#include "lndTestStreams.h"

namespace
{
const char* const k_Overflow = "Terraforming value exceeds min/max range of +-64 meters. We lost precision";

// The height in metres whose float product with 511 comes nearest to units from below, or
// from above: no float product with 511 is 32767 itself, the products step over it.
f32 MetresNear(f32 units, bool above)
{
    f32 metres = units / 511.0f;
    while (metres * 511.0f < units)
        metres = std::nextafter(metres, 1e9f);
    while (metres * 511.0f >= units)
        metres = std::nextafter(metres, -1e9f);
    return above ? std::nextafter(metres, 1e9f) : metres;
}

oxRefPtr<lndFloatMap> FilledMap(u32 w, u32 h, f32 value)
{
    oxRefPtr<lndFloatMap> map(OX_NEW(2) lndFloatMap());
    EXPECT_TRUE(map->Resize(w, h));
    map->Fill(value);
    return map;
}
} // namespace

TEST(LndOffsetMap, BuildStoresTruncatedOffsetsAndReportsTheClampOnce)
{
    ASSERT_LT(MetresNear(32767.0f, false) * 511.0f, 32767.0f);
    ASSERT_GE(MetresNear(32767.0f, true) * 511.0f, 32767.0f);
    const struct
    {
        const char* label;
        f32 current; // metres above a flat reference, scale 1
        s16 stored;
        size_t reports;
    } cases[] = {
        {"no edit", 0.0f, 0, 0},
        {"one metre", 1.0f, 511, 0},
        {"a fraction is truncated toward zero", 1.5f / 511.0f, 1, 0},
        {"below zero as well", -1.5f / 511.0f, -1, 0},
        {"just below 32767 is inside the range", MetresNear(32767.0f, false), 32766, 0},
        {"32767 is reported", MetresNear(32767.0f, true), 32767, 1},
        {"just above -32768 is inside the range", -MetresNear(32768.0f, false), -32767, 0},
        {"70 m clamps high", 70.0f, 32767, 1},
        {"-70 m clamps low", -70.0f, -32768, 1},
        {"not a number clamps low", std::nanf(""), -32768, 1},
    };
    oxRefPtr<lndFloatMap> reference = FilledMap(6, 5, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        tfRecordingLog log;
        // The whole map carries the edit: one report for the whole build.
        oxRefPtr<lndFloatMap> current = FilledMap(6, 5, c.current);
        lndOffsetMap offsets;
        ASSERT_TRUE(offsets.Build(*current, *reference, 1.0f));
        EXPECT_EQ(6u, offsets.GetWidth());
        EXPECT_EQ(5u, offsets.GetHeight());
        EXPECT_EQ(c.stored, offsets.Get(0, 0));
        EXPECT_EQ(c.stored, offsets.Get(5, 4));
        EXPECT_EQ(c.reports, log.Count(oxLogType_ERROR, k_Overflow));
        EXPECT_EQ(c.reports, log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));
        EXPECT_EQ(std::max<s16>(c.stored, 0), offsets.GetMax());
        EXPECT_EQ(std::min<s16>(c.stored, 0), offsets.GetMin());
    }
    // The scale turns both maps into metres before they are compared.
    oxRefPtr<lndFloatMap> current = FilledMap(2, 2, 0.75f);
    oxRefPtr<lndFloatMap> base = FilledMap(2, 2, 0.25f);
    lndOffsetMap scaled;
    ASSERT_TRUE(scaled.Build(*current, *base, 4.0f));
    EXPECT_EQ(1022, scaled.Get(1, 1));
}

TEST(LndOffsetMap, SubtractFromRemovesTheEditsAndRepeatsTheBorder)
{
    // Offsets of 3 x 2 against a 5 x 4 source: columns 3 and 4 take column 2, rows 2 and 3 row 1.
    lndOffsetMap offsets;
    ASSERT_TRUE(offsets.Resize(3, 2));
    for (s32 y = 0; y < 2; ++y)
        for (s32 x = 0; x < 3; ++x)
            offsets.Set(x, y, (s16)(511 * (x + 1) * (y + 1)));
    oxRefPtr<lndFloatMap> source = FilledMap(5, 4, 10.0f);
    lndFloatMap destination;
    ASSERT_TRUE(offsets.SubtractFrom(destination, *source, 2.0f));
    EXPECT_EQ(5u, destination.GetWidth());
    EXPECT_EQ(4u, destination.GetHeight());
    const struct
    {
        s32 x, y;
        f32 metresRemoved;
    } cases[] = {{0, 0, 1.0f}, {2, 0, 3.0f}, {4, 0, 3.0f}, {1, 1, 4.0f}, {4, 3, 6.0f}, {0, 3, 2.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ((20.0f - c.metresRemoved) / 2.0f, destination.Get(c.x, c.y)) << c.x << "," << c.y;

    // The destination may be the source itself.
    ASSERT_TRUE(offsets.SubtractFrom(*source, *source, 2.0f));
    EXPECT_FLOAT_EQ(7.0f, source->Get(4, 3));
}

TEST(LndOffsetMap, RecordsRoundTripAndBadCountsAreRefused)
{
    lndOffsetMap offsets;
    ASSERT_TRUE(offsets.Resize(4, 3));
    offsets.Set(1, 2, -300);
    offsets.Set(3, 0, 1200);
    bool written = false;
    const std::string bytes = lndWritten([&](oxStreamIO& out) { return offsets.Serialize(out); }, &written);
    ASSERT_TRUE(written);
    // Section word and begin marker, max, min, W, H, count, 12 samples, end marker.
    ASSERT_EQ(6u + 2 + 2 + 12 + 24 + 2, bytes.size());

    auto read = [](const std::string& b, lndOffsetMap& into) {
        lndReadStream in(b);
        return into.Serialize(in);
    };
    lndOffsetMap back;
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(4u, back.GetWidth());
    EXPECT_EQ(-300, back.Get(1, 2));
    EXPECT_EQ(1200, back.GetMax());
    EXPECT_EQ(-300, back.GetMin());

    auto withWord = [&](size_t at, u32 value) { return lndWithWord(bytes, at, value); };
    const struct
    {
        const char* label;
        std::string bytes;
        const char* error;
    } refused[] = {
        {"count beside W x H", withWord(6 + 4, 5), "lndOffsetMap::Serialize: 12 samples stored for a map of 5 x 3"},
        {"count past the bytes left", withWord(6 + 12, 0x40000000u),
         "lndOffsetMap::Serialize: the samples of a 4 x 3 map do not fit in the record"},
        {"cut inside the samples", bytes.substr(0, 30),
         "lndOffsetMap::Serialize: the samples of a 4 x 3 map do not fit in the record"},
        {"no width", withWord(6 + 4, 0), "lndOffsetMap::Serialize: 12 samples stored for a map of 0 x 3"},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.label);
        tfRecordingLog log;
        lndOffsetMap kept;
        kept.Set(2, 2, 77);
        EXPECT_FALSE(read(r.bytes, kept));
        EXPECT_TRUE(log.Find(oxLogType_ERROR, r.error));
        EXPECT_EQ(32u, kept.GetWidth());
        EXPECT_EQ(77, kept.Get(2, 2));
    }
}
