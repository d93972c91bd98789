// The height map's stored forms: raw records (read whole or with the samples skipped) and the
// difference form in blocks of 64 x 64, whose sizes, flags and counts are checked before a
// read takes anything, and whose values come back through ApplyDifference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "lndHeightMap.h"
#include "lndTestStreams.h"
#include "oxMem.h"

namespace
{
// Header bytes of the height-map difference record before the first block: section word and
// begin marker, width, depth, scale, the float map's section word and marker, max, min, W, H.
const size_t k_DifferenceHeader = 6 + 12 + 6 + 16;

// A map with 2 m per sample whose heights are a sine of 20 m along x and a slope along y. The raw
// values are divided by the scale, so maps of different scales describe the same heights. Two maps
// that differ only in phase are at most 40 m apart, or 20440 units of 1/511 m, which still fits in
// 16 bits.
oxRefPtr<lndHeightMap> WavyMap(u32 w, u32 h, f32 scale, f32 phase)
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    map->SetSize((f32)w * 2.0f, (f32)h * 2.0f);
    map->SetScale(scale);
    EXPECT_TRUE(map->GetFloatMap().Resize(w, h));
    for (s32 y = 0; y < (s32)h; ++y)
        for (s32 x = 0; x < (s32)w; ++x)
            map->SetRawHeight(x, y, (std::sin(0.37f * (f32)x + phase) * 20.0f + 0.11f * (f32)y) / scale);
    return map;
}

// The flags of the stored blocks, walked with the expected geometry; empty when the bytes do
// not hold exactly those blocks.
std::vector<u8> BlockFlags(const std::string& bytes, const std::vector<u32>& widths, const std::vector<u32>& heights)
{
    std::vector<u8> flags;
    size_t at = k_DifferenceHeader;
    for (u32 bh : heights)
        for (u32 bw : widths)
        {
            // A flag past the end means that the record has fewer blocks than expected; the check
            // also keeps the next line inside the string.
            if (at >= bytes.size())
                return {};
            const u8 flag = (u8)bytes[at];
            flags.push_back(flag);
            // A block is its flag byte and then 2 bytes a sample, or 4 when the flag is set. A
            // full 64 x 64 block with flag 0 takes 1 + 8192 bytes.
            at += 1 + (size_t)bw * bh * (flag ? 4 : 2);
        }
    // The last block has to end exactly at the two markers of two bytes each, so surplus blocks or
    // values are noticed as well.
    if (at + 4 != bytes.size()) // the two end markers
        return {};
    return flags;
}
} // namespace

TEST(LndHeightMap, RawRecordsRoundTripOrSkipTheirSamples)
{
    oxRefPtr<lndHeightMap> map = WavyMap(7, 3, 2.0f, 0.0f);
    map->GetFloatMap().Set(0, 0, -40.0f); // extremes wider than the samples are kept as stored
    bool written = false;
    const std::string bytes = lndWritten([&](oxStreamIO& s) { return map->SerializeRaw(s); }, &written);
    ASSERT_TRUE(written);
    // The section word and begin marker take 6 bytes; max, min, W, H and the sample count 20; the
    // 7 x 3 samples 84; the end marker 2; width, depth and scale 12: 124 in all.
    ASSERT_EQ(6u + 20 + 21 * 4 + 2 + 12, bytes.size());

    oxRefPtr<lndHeightMap> back(OX_NEW(2) lndHeightMap());
    ASSERT_TRUE(lndReadsAll(bytes, [&](oxStreamIO& s) { return back->SerializeRaw(s); }));
    EXPECT_EQ(7u, back->GetGridSize().x);
    EXPECT_EQ(14.0f, back->GetSize().x);
    EXPECT_EQ(2.0f, back->GetScale());
    EXPECT_EQ(map->GetRawHeight(6, 2), back->GetRawHeight(6, 2));
    EXPECT_EQ(-40.0f, back->GetFloatMap().GetMin());
    // Writing the map that was read gives the same bytes, so the extremes come from the record and
    // are not worked out again from the samples.
    EXPECT_EQ(bytes, lndWritten([&](oxStreamIO& s) { return back->SerializeRaw(s); }));

    oxRefPtr<lndHeightMap> skipped(OX_NEW(2) lndHeightMap());
    // Skipping still uses up the whole record, so whatever follows it in a stream can be read.
    // Extent and extremes are taken over, while the grid shrinks to one sample.
    ASSERT_TRUE(lndReadsAll(bytes, [&](oxStreamIO& s) { return skipped->SkipRaw(s); }));
    EXPECT_EQ(1u, skipped->GetGridSize().x);
    EXPECT_EQ(1u, skipped->GetGridSize().y);
    EXPECT_EQ(-40.0f, skipped->GetFloatMap().GetMin());
    EXPECT_EQ(14.0f, skipped->GetSize().x);
}

TEST(LndHeightMap, RefusedRawRecordsKeepTheMap)
{
    oxRefPtr<lndHeightMap> map = WavyMap(7, 3, 2.0f, 0.0f);
    const std::string bytes = lndWritten([&](oxStreamIO& s) { return map->SerializeRaw(s); });
    // The count follows the 6 header bytes and the four words max, min, W and H; W itself is at 6
    // + 8.
    const size_t count = 6 + 16;
    std::string wrongEnd = bytes;
    // The last 12 bytes are width, depth and scale, so the 13th from the end is the second byte of
    // the end marker.
    wrongEnd[wrongEnd.size() - 13] = 0; // the section's end, before width, depth and scale
    // The first case is one short of 7 x 3 = 21. In the second the count disagrees with the size
    // as well, yet the expected message is about the bytes left: that check comes before the
    // comparison with W x H.
    const struct
    {
        const char* label;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"count beside W x H", lndWithWord(bytes, count, 20),
         "lndFloatMap::SerializeRaw: 20 samples stored for a map of 7 x 3"},
        {"count past the bytes left", lndWithWord(bytes, count, 0x3FFFFFFFu),
         "lndFloatMap::SerializeRaw: the samples of a 7 x 3 map do not fit in the record"},
        {"W x H of the count past the bytes left",
         lndWithWord(lndWithWord(bytes, count, 0x3FFFFFFFu), 6 + 8, 0x3FFFFFFFu),
         "lndFloatMap::SerializeRaw: the samples of a 1073741823 x 3 map do not fit in the record"},
        {"cut before the scale", bytes.substr(0, bytes.size() - 4),
         "lndHeightMap::SerializeRaw: the record ends before the width, depth and scale"},
        {"a wrong end marker", wrongEnd, "oxSerializeTag: Corrupted file, Invalid tag"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Both ways of reading must refuse the record and leave size, samples and scale alone,
        // even when the fault lies behind the samples.
        for (bool skip : {false, true})
        {
            tfRecordingLog log;
            oxRefPtr<lndHeightMap> kept = WavyMap(5, 5, 3.0f, 1.0f);
            const f32 sample = kept->GetRawHeight(4, 4);
            lndReadStream in(c.bytes);
            EXPECT_FALSE(skip ? kept->SkipRaw(in) : kept->SerializeRaw(in));
            EXPECT_EQ(5u, kept->GetGridSize().x);
            EXPECT_EQ(sample, kept->GetRawHeight(4, 4));
            EXPECT_EQ(3.0f, kept->GetScale());
            EXPECT_GE(log.CountTypes(oxLogType_ERROR), 1u);
            // Only the full read is held to the exact text; for the skipping read any Error will
            // do.
            if (!skip)
            {
                EXPECT_TRUE(log.Find(oxLogType_ERROR, c.error));
            }
        }
    }
}

TEST(LndHeightMap, DifferenceBlocksCoverEverySample)
{
    // Blocks are 64 samples a side and the last one in a row or column takes what is left: 80
    // gives 64 and 16, 70 gives 64 and 6. The 2048 map has 32 x 32 = 1024 blocks.
    const struct
    {
        u32 w, h;
        std::vector<u32> widths, heights;
    } cases[] = {
        {64, 64, {64}, {64}},   {32, 32, {32}, {32}},
        {96, 8, {64, 32}, {8}}, {80, 8, {64, 16}, {8}}, // 16 samples past the block: a column of its own
        {8, 70, {8}, {64, 6}},  {2048, 2048, std::vector<u32>(32, 64), std::vector<u32>(32, 64)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        oxRefPtr<lndHeightMap> reference = WavyMap(c.w, c.h, 4.0f, 0.0f);
        oxRefPtr<lndHeightMap> map = WavyMap(c.w, c.h, 4.0f, 0.5f);
        const std::string bytes = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
        const std::vector<u8> flags = BlockFlags(bytes, c.widths, c.heights);
        ASSERT_EQ(c.widths.size() * c.heights.size(), flags.size());
        // Half a radian of phase moves a height by less than 10 m, so less than 5110 units, and no
        // block needs 32-bit values.
        for (u8 flag : flags)
            EXPECT_EQ(0, flag);

        lndFloatMap differences;
        oxRefPtr<lndHeightMap> back(OX_NEW(2) lndHeightMap());
        // The differences are applied to a map of the reference's size, and ApplyDifference
        // refuses any other, so the copy comes first.
        ASSERT_TRUE(back->CopyFrom(*reference));
        lndReadStream in(bytes);
        ASSERT_TRUE(back->ReadDifference(in, differences));
        EXPECT_EQ(0u, in.Left());
        ASSERT_TRUE(back->ApplyDifference(differences, reference->GetFloatMap()));
        // Every sample, the last column and row included, within half of 1/511 m.
        f32 worst = 0.0f;
        for (s32 y = 0; y < (s32)c.h; ++y)
            for (s32 x = 0; x < (s32)c.w; ++x)
                worst = std::max(worst, std::fabs(back->GetHeight(x, y) - map->GetHeight(x, y)));
        // Differences are rounded to the nearest 1/511 m, which is off by at most half a step,
        // about 0.00098 m. The rest allows for float arithmetic.
        EXPECT_LE(worst, 0.5f / 511.0f + 1e-5f);
    }
}

TEST(LndHeightMap, BlocksNeedingMoreThan16BitsAloneUseFlag1)
{
    oxRefPtr<lndHeightMap> reference = WavyMap(128, 70, 1.0f, 0.0f);
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    ASSERT_TRUE(map->CopyFrom(*reference));
    // 100 * 511 = 51100 is above 32767, the largest signed 16-bit value. Column 100 lies in the
    // second block across.
    map->SetRawHeight(100, 3, reference->GetRawHeight(100, 3) + 100.0f); // 51100 units: block (1, 0)
    // 64.2 * 511 rounds to 32806, just past the lower limit of -32768. Row 69 lies in the second
    // row of blocks, which is only 6 high.
    map->SetRawHeight(5, 69, reference->GetRawHeight(5, 69) - 64.2f);    // -32806 units: block (0, 1)
    const std::string bytes = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
    // Blocks are stored across first and then down: (0, 0), (1, 0), (0, 1), (1, 1). One large
    // difference widens its own block and no other.
    EXPECT_EQ((std::vector<u8>{0, 1, 1, 0}), BlockFlags(bytes, {64, 64}, {64, 6}));

    lndFloatMap differences;
    oxRefPtr<lndHeightMap> back(OX_NEW(2) lndHeightMap());
    ASSERT_TRUE(back->CopyFrom(*reference));
    lndReadStream in(bytes);
    ASSERT_TRUE(back->ReadDifference(in, differences));
    EXPECT_FLOAT_EQ(100.0f, differences.Get(100, 3));
    // The stored value is -32806 / 511 = -64.1996, so the result is near -64.2 but not equal to
    // it.
    EXPECT_NEAR(-64.2f, differences.Get(5, 69), 1.0f / 511.0f);
    ASSERT_TRUE(back->ApplyDifference(differences, reference->GetFloatMap()));
    EXPECT_NEAR(map->GetHeight(100, 3), back->GetHeight(100, 3), 1.0f / 511.0f);
}

TEST(LndHeightMap, RepeatedSavesKeepTheStoredValues)
{
    // Each load and save goes through the float arithmetic again; the stored values must not
    // creep by a unit per cycle (the extremes may widen by the arithmetic's last bit).
    oxRefPtr<lndHeightMap> reference = WavyMap(64, 4, 2.5f, 0.0f);
    oxRefPtr<lndHeightMap> map = WavyMap(64, 4, 2.5f, 2.0f);
    const std::string first = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
    std::string bytes = first;
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        lndFloatMap differences;
        lndReadStream in(bytes);
        // Reads into the same map that is written again below, so any rounding error would build
        // up over the ten cycles.
        ASSERT_TRUE(map->ReadDifference(in, differences));
        ASSERT_TRUE(map->ApplyDifference(differences, reference->GetFloatMap()));
        bytes = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
        ASSERT_EQ(first.size(), bytes.size());
        // Compares everything from the first block on, so no stored unit may change.
        ASSERT_EQ(first.substr(k_DifferenceHeader), bytes.substr(k_DifferenceHeader)) << "cycle " << cycle;
        // The first 24 bytes hold the section word and marker, width, depth, scale and the float
        // map's own word and marker. Bytes 24 to 39 are left out because the extremes stand there.
        ASSERT_EQ(first.substr(0, 24), bytes.substr(0, 24)) << "cycle " << cycle;
    }
}

TEST(LndHeightMap, DifferencesOfAnotherSizeAreRefused)
{
    oxRefPtr<lndHeightMap> reference = WavyMap(64, 4, 2.0f, 0.0f);
    oxRefPtr<lndHeightMap> other = WavyMap(32, 4, 2.0f, 1.0f);
    tfRecordingLog log;
    bool written = true;
    const std::string none = lndWritten([&](oxStreamIO& s) { return other->WriteDifference(s, *reference); }, &written);
    EXPECT_FALSE(written);
    // The sizes are compared before anything is written, so a refused write leaves no half header
    // in the stream.
    EXPECT_TRUE(none.empty());

    lndFloatMap differences;
    // These differences fit the reference of 64 x 4 but not the map of 32 x 4 they are applied to.
    // The second call below turns it round: differences of 32 x 4 for a map of 64 x 4.
    ASSERT_TRUE(differences.Resize(64, 4));
    differences.Fill(1.0f);
    const f32 before = other->GetRawHeight(3, 3);
    EXPECT_FALSE(other->ApplyDifference(differences, reference->GetFloatMap()));
    EXPECT_EQ(before, other->GetRawHeight(3, 3));
    lndFloatMap small;
    ASSERT_TRUE(small.Resize(32, 4));
    EXPECT_FALSE(reference->ApplyDifference(small, reference->GetFloatMap()));
    // One Error for the refused write and one for each refused ApplyDifference.
    EXPECT_EQ(3u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));
}

TEST(LndHeightMap, RefusedDifferenceRecordsChangeNothing)
{
    oxRefPtr<lndHeightMap> reference = WavyMap(96, 3, 2.0f, 0.0f);
    oxRefPtr<lndHeightMap> map = WavyMap(96, 3, 2.0f, 1.0f);
    const std::string bytes = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
    // W stands after the width, depth and scale, the float map's header and its max and min, at
    // offset 32; H follows at 36 and the first flag at 40.
    const size_t w = 6 + 12 + 6 + 8, firstFlag = k_DifferenceHeader;
    std::string badFlag = bytes;
    badFlag[firstFlag] = 2;
    std::string wideFlag = bytes; // a first block of 32-bit values runs past the record
    // With flag 1 the first block would need 64 * 3 * 4 = 768 bytes, more than the whole rest of
    // the record.
    wideFlag[firstFlag] = 1;
    std::string wrongEnd = bytes;
    // The record ends in two markers of two bytes, the float map's first, so the third byte from
    // the end is the second byte of that one.
    wrongEnd[wrongEnd.size() - 3] = 0; // the float map's end marker
    // The 582 bytes left are the blocks 1 + 64 * 3 * 2 = 385 and 1 + 32 * 3 * 2 = 193 and the 4
    // bytes of markers. 65536 x 65536 is 2^32, which is 0 in 32 bits, so the product has to be
    // formed in a wider type to be refused.
    const struct
    {
        const char* label;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"a size its blocks cannot fit", lndWithWord(bytes, w, 100000),
         "lndHeightMap::ReadDifference: a map of 100000 x 3 samples cannot fit in the 582 bytes left"},
        {"a size past 32 bits", lndWithWord(lndWithWord(bytes, w, 0x10000), w + 4, 0x10000),
         "lndHeightMap::ReadDifference: a map of 65536 x 65536 samples cannot fit in the 582 bytes left"},
        {"no columns", lndWithWord(bytes, w, 0),
         "lndHeightMap::ReadDifference: a map of 0 x 3 samples cannot fit in the 582 bytes left"},
        {"a flag that is neither 0 nor 1", badFlag, "lndHeightMap::ReadDifference: block 0 has no flag or the flag 2"},
        {"a block longer than the record", wideFlag, "lndHeightMap::ReadDifference: the record ends inside block 0"},
        {"a wrong end marker", wrongEnd, "oxSerializeTag: Corrupted file, Invalid tag"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        tfRecordingLog log;
        oxRefPtr<lndHeightMap> kept = WavyMap(96, 3, 2.0f, 3.0f);
        const f32 max = kept->GetFloatMap().GetMax();
        lndFloatMap differences;
        // Marks one sample of the new 32 x 32 map, so that the checks below can tell whether a
        // refused read resized or overwrote the caller's differences.
        differences.Set(1, 1, 9.0f);
        lndReadStream in(c.bytes);
        EXPECT_FALSE(kept->ReadDifference(in, differences));
        EXPECT_TRUE(log.Find(oxLogType_ERROR, c.error));
        EXPECT_EQ(max, kept->GetFloatMap().GetMax());
        // The stored width is the same 192 m, so this does not tell the two apart; the maximum
        // above does, as the phases differ.
        EXPECT_EQ(192.0f, kept->GetSize().x);
        EXPECT_EQ(32u, differences.GetWidth());
        EXPECT_EQ(9.0f, differences.Get(1, 1));
    }
}

TEST(LndHeightMap, RecordsOnAStreamOfUnknownLengthStopAtTheirData)
{
    // Whole records read through a stream that cannot count the bytes left.
    oxRefPtr<lndHeightMap> reference = WavyMap(96, 3, 2.0f, 0.0f);
    oxRefPtr<lndHeightMap> map = WavyMap(96, 3, 2.0f, 1.0f);
    const std::string raw = lndWritten([&](oxStreamIO& s) { return map->SerializeRaw(s); });
    const std::string difference = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
    {
        lndStreamedStream in(raw);
        // This value stands for an unknown length. A check against the bytes left cannot refuse
        // anything here, so the reads have to notice the end of the data themselves.
        ASSERT_EQ(0xFFFFFFFFu, in.GetBytesLeft());
        oxRefPtr<lndHeightMap> back(OX_NEW(2) lndHeightMap());
        ASSERT_TRUE(back->SerializeRaw(in));
        EXPECT_EQ(map->GetRawHeight(95, 2), back->GetRawHeight(95, 2));
    }
    {
        lndStreamedStream in(difference);
        lndFloatMap differences;
        oxRefPtr<lndHeightMap> back(OX_NEW(2) lndHeightMap());
        // ApplyDifference needs a map of the reference's size, as with a stream of known length.
        ASSERT_TRUE(back->CopyFrom(*reference));
        ASSERT_TRUE(back->ReadDifference(in, differences));
        ASSERT_TRUE(back->ApplyDifference(differences, reference->GetFloatMap()));
        EXPECT_NEAR(map->GetHeight(95, 2), back->GetHeight(95, 2), 1.0f / 511.0f);
    }
    // Sizes of 2^30 and 2^32 samples over a few hundred bytes: refused where the data ends,
    // nothing reserved for the stored size.
    const size_t rawW = 6 + 8, rawCount = 6 + 16, differenceW = 6 + 12 + 6 + 8;
    // In the raw case the count is changed along with the size: 0x8000 * 0x8000 = 0x40000000, so
    // the comparison of count and size passes and only the end of the data can stop the read.
    const struct
    {
        const char* label;
        std::string bytes;
        bool difference;
        const char* error;
    } cases[] = {
        {"raw", lndWithWord(lndWithWord(lndWithWord(raw, rawW, 0x8000), rawW + 4, 0x8000), rawCount, 0x40000000u),
         false, "lndFloatMap::SerializeRaw: the samples of a 32768 x 32768 map do not fit in the record"},
        {"difference", lndWithWord(lndWithWord(difference, differenceW, 0x10000), differenceW + 4, 0xFFFF), true,
         "lndHeightMap::ReadDifference: the record ends inside block 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        tfRecordingLog log;
        lndStreamedStream in(c.bytes);
        oxRefPtr<lndHeightMap> kept = WavyMap(4, 4, 1.0f, 0.0f);
        lndFloatMap differences;
        EXPECT_FALSE(c.difference ? kept->ReadDifference(in, differences) : kept->SerializeRaw(in));
        EXPECT_TRUE(log.Find(oxLogType_ERROR, c.error));
        EXPECT_EQ(4u, kept->GetGridSize().x);
        // Still the size of a newly made float map: the stored 65536 x 65535 was never taken over.
        EXPECT_EQ(32u, differences.GetWidth());
    }
}

TEST(LndHeightMap, RecordsWhoseExtentCannotBeUsedAreRefused)
{
    // A width or depth that is not positive and finite, or a scale that is not finite, would
    // send every height query outside the samples or to NaN: both record forms refuse it.
    oxRefPtr<lndHeightMap> reference = WavyMap(96, 3, 2.0f, 0.0f);
    oxRefPtr<lndHeightMap> map = WavyMap(96, 3, 2.0f, 1.0f);
    const std::string raw = lndWritten([&](oxStreamIO& s) { return map->SerializeRaw(s); });
    const std::string difference = lndWritten([&](oxStreamIO& s) { return map->WriteDifference(s, *reference); });
    // The raw record keeps width, depth and scale in its last 12 bytes, the difference record
    // right behind its first 6, so the same offsets from the width serve both.
    const size_t rawWidth = raw.size() - 12, differenceWidth = 6;
    // lndWithWord takes a u32, so the floats are passed as their bit patterns. The plain 0 of the
    // second case is also the pattern of 0.0f.
    const u32 negative = std::bit_cast<u32>(-1500.0f), nan = std::bit_cast<u32>(std::nanf("")),
              infinite = std::bit_cast<u32>(INFINITY);
    const struct
    {
        const char* label;
        size_t offset; // from the width: 0 width, 4 depth, 8 scale
        u32 value;
        const char* error;
    } cases[] = {
        {"a negative width", 0, negative, "a map of -1500 x 6 m with the scale 2 cannot be used"},
        {"no depth", 4, 0, "a map of 192 x 0 m with the scale 2 cannot be used"},
        {"a width that is no number", 0, nan, "a map of nan x 6 m with the scale 2 cannot be used"},
        {"an infinite scale", 8, infinite, "a map of 192 x 6 m with the scale inf cannot be used"},
    };
    for (const auto& c : cases)
        for (const bool asDifference : {false, true})
        {
            SCOPED_TRACE(std::string(c.label) + (asDifference ? ", difference record" : ", raw record"));
            const std::string bytes = asDifference ? lndWithWord(difference, differenceWidth + c.offset, c.value)
                                                   : lndWithWord(raw, rawWidth + c.offset, c.value);
            tfRecordingLog log;
            oxRefPtr<lndHeightMap> kept = WavyMap(96, 3, 2.0f, 3.0f);
            const f32 height = kept->GetRawHeight(5, 1);
            lndReadStream in(bytes);
            lndFloatMap differences;
            EXPECT_FALSE(asDifference ? kept->ReadDifference(in, differences) : kept->SerializeRaw(in));
            // Kept for the failure message only: it shows which Error came instead of the expected
            // one.
            const tfRecordingLog::Record* last = log.Last(oxLogType_ERROR);
            EXPECT_TRUE(log.Find(oxLogType_ERROR, std::string("lndHeightMap::") +
                                                      (asDifference ? "ReadDifference: " : "SerializeRaw: ") + c.error))
                << (last ? last->m_sText : std::string("no Error"));
            EXPECT_EQ(192.0f, kept->GetSize().x);
            EXPECT_EQ(6.0f, kept->GetSize().y);
            // In the raw form the extent stands behind the samples, so they have been passed by
            // the time it is refused; the map must still have its old ones.
            EXPECT_EQ(height, kept->GetRawHeight(5, 1));
        }
}
