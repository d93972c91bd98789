// The value block of the network layers: growth on access, merges, its stored forms.
#include <gtest/gtest.h>

#include <vector>

#include "slaLayerTestKit.h"
#include "slaTransportValues.h"

namespace
{
// Pins down how slaTransportValues keeps two separate lists, quantised u16 slots and float slots.
// The first test carries one block through reads, writes, a merge and a clear, so later checks
// rest on the state left by earlier ones. The second takes both lists across their inline sizes
// and checks copies, moves and a write-and-read round trip. The third writes one block under
// several file versions and flags, compares the bytes with a golden file and reads that file back
// in the same order.
class LayerValueBlock : public slaLayerTest
{};
} // namespace

TEST_F(LayerValueBlock, SlotsGrowOnAccess)
{
    slaTransportValues block;
    block.m_vuQuantized = {1, 2, 3};
    // Even a read grows the list: slot 9 of a three-entry list reads 0 and leaves ten entries. The
    // float list grows apart from it, to five entries after slot 4 is read.
    EXPECT_EQ(0u, block.GetQuantized(9));
    EXPECT_EQ(10u, block.m_vuQuantized.size());
    EXPECT_EQ(3u, block.GetQuantized(2));
    EXPECT_EQ(0.0f, block.GetFloat(4));
    EXPECT_EQ(5u, block.m_vfValues.size());
    block.SetFloat(1, 2.5f);
    EXPECT_EQ(2.5f, block.GetFloat(1));
    // Slots below 0 read 0 and write nothing.
    block.SetQuantized(-1, 7);
    block.SetFloat(-3, 7.0f);
    EXPECT_EQ(0u, block.GetQuantized(-1));
    EXPECT_EQ(0.0f, block.GetFloat(-3));
    EXPECT_EQ(10u, block.m_vuQuantized.size());
    EXPECT_EQ(5u, block.m_vfValues.size());
    block.SetZero(2);
    EXPECT_EQ(0u, block.GetQuantized(2));

    slaTransportValues other;
    other.m_vuQuantized = {5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 65535};
    // The merge keeps the larger value of each slot and grows to the longer list. Slot 0 goes from
    // 1 to 5, slot 1 keeps 2 against 0, and slots 10 and 11 are new.
    block.MergeMax(other);
    EXPECT_EQ(12u, block.m_vuQuantized.size());
    EXPECT_EQ(5u, block.GetQuantized(0));
    EXPECT_EQ(2u, block.GetQuantized(1));
    EXPECT_EQ(1u, block.GetQuantized(2));
    EXPECT_EQ(65535u, block.GetQuantized(11));

    block.Clear();
    EXPECT_TRUE(block.m_vuQuantized.empty());
    EXPECT_TRUE(block.m_vuQuantized.IsInline());
    EXPECT_TRUE(block.m_vfValues.empty());
    EXPECT_TRUE(block.m_vfValues.IsInline());
}

// The quantised and float slots inside the block and on the heap: growth,
// copies, moves and stored forms across both inline sizes keep every value.
TEST_F(LayerValueBlock, SlotsKeepTheirValuesInsideAndOnTheHeap)
{
    constexpr u32 kInline = slaQuantizedSlots::E_INLINE;
    constexpr u32 kFloatInline = slaFloatSlots::E_INLINE;
    static_assert(kFloatInline < kInline, "the sizes below cross both inline sizes");
    auto filled = [](u32 count, u16 base) {
        slaTransportValues block;
        for (u32 s = 0; s < count; ++s)
        {
            block.SetQuantized((s32)s, (u16)(base + 7 * s));
            // Half of a small whole number is exact in a float, so the checks can compare with
            // EXPECT_EQ and need no tolerance.
            block.SetFloat((s32)s, 0.5f * (f32)(base + 3 * s));
        }
        return block;
    };
    // Reads the lists by index, because GetQuantized and GetFloat would grow a short list and hide
    // the error. A failed ASSERT here leaves only the lambda; the calling test runs on.
    auto expectSlots = [](const slaTransportValues& block, u32 count, u16 base) {
        ASSERT_EQ(count, block.m_vuQuantized.size());
        ASSERT_EQ(count, block.m_vfValues.size());
        for (u32 s = 0; s < count; ++s)
        {
            EXPECT_EQ((u16)(base + 7 * s), block.m_vuQuantized[s]) << s;
            EXPECT_EQ(0.5f * (f32)(base + 3 * s), block.m_vfValues[s]) << s;
        }
    };
    // At kFloatInline + 1 the floats are on the heap while the quantised slots are still inline,
    // so the two storage forms are also tested mixed.
    const u32 sizes[] = {0, 1, kFloatInline, kFloatInline + 1, kInline, kInline + 1, 3 * kInline + 5};
    for (u32 count : sizes)
    {
        SCOPED_TRACE(count);
        slaTransportValues block = filled(count, 100);
        EXPECT_EQ(count <= kInline, block.m_vuQuantized.IsInline());
        EXPECT_EQ(count <= kFloatInline, block.m_vfValues.IsInline());
        expectSlots(block, count, 100);
        const slaTransportValues copy(block);
        expectSlots(copy, count, 100);
        EXPECT_TRUE(copy.m_vuQuantized == block.m_vuQuantized);
        EXPECT_TRUE(copy.m_vfValues == block.m_vfValues);
        for (u32 other : sizes)
        {
            // The target already holds other values, so assignment runs over every pairing of old
            // and new size, inline and heap alike.
            slaTransportValues target = filled(other, 9);
            target = block;
            expectSlots(target, count, 100);
            slaTransportValues moved = filled(other, 9);
            slaTransportValues source = block;
            moved = std::move(source);
            expectSlots(moved, count, 100);
            // A block that has been moved from must still accept a new value.
            source = filled(other, 9);
            expectSlots(source, other, 9);
        }
        slaTransportValues grown = block;
        // Slot count + kInline lies past both inline sizes even when count is 0, so this write
        // always ends on the heap.
        grown.SetQuantized((s32)(count + kInline), 5);
        grown.SetFloat((s32)(count + kInline), 2.5f);
        EXPECT_EQ(5u, grown.GetQuantized((s32)(count + kInline)));
        EXPECT_EQ(2.5f, grown.GetFloat((s32)(count + kInline)));
        for (u32 s = 0; s < count; ++s)
        {
            EXPECT_EQ((u16)(100 + 7 * s), grown.GetQuantized((s32)s)) << s;
            EXPECT_EQ(0.5f * (f32)(100 + 3 * s), grown.GetFloat((s32)s)) << s;
        }
        // This slot was skipped by the write above, so growth has to fill the gap with zeros.
        EXPECT_EQ(0u, grown.GetQuantized((s32)(count + 1)));
        EXPECT_EQ(0.0f, grown.GetFloat((s32)(count + 1)));

        auto out = NewWriter();
        cbSave save(28, 0);
        ASSERT_TRUE(block.Serialize(*out, save));
        const std::vector<u8> bytes = BytesOf(*out);
        // Each list is a 4-byte count followed by its values, 2 bytes per quantised slot and 4 per
        // float. One slot in each gives 4 + 2 + 4 + 4 = 14 bytes.
        EXPECT_EQ(4 + 2 * count + 4 + 4 * count, (u32)bytes.size());
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        // Reading into a filled block shows that stored values replace the old ones and are not
        // appended.
        slaTransportValues read = filled(kInline + 2, 9);
        ASSERT_TRUE(read.Serialize(*in, save));
        expectSlots(read, count, 100);

        block.Clear();
        EXPECT_TRUE(block.m_vuQuantized.empty());
        EXPECT_TRUE(block.m_vuQuantized.IsInline());
        EXPECT_TRUE(block.m_vfValues.empty());
        EXPECT_TRUE(block.m_vfValues.IsInline());
    }
}

TEST_F(LayerValueBlock, StoredByFileVersionAndFlag)
{
    struct Case
    {
        s32 fileVersion;
        bool full;
        u32 bytes;
    };
    // Two quantised values take a 4-byte count and 4 bytes of data. Version 16 has 8 more bytes,
    // present with the flag off too; version 28 adds the float list, 4 + 8 bytes.
    const Case cases[] = {{16, true, 8 + 4 + 4}, {16, false, 8}, {17, true, 4 + 4},         {17, false, 0},
                          {27, true, 4 + 4},     {27, false, 0}, {28, true, 4 + 4 + 4 + 8}, {28, false, 0}};
    slaTransportValues block;
    block.m_vuQuantized = {7, 65535};
    block.m_vfValues = {1.5f, -2.0f};
    auto out = NewWriter();
    for (const Case& c : cases)
    {
        cbSave save(c.fileVersion, 0);
        save.SetFullData(c.full);
        const u32 before = out->GetSize();
        ASSERT_TRUE(block.Serialize(*out, save));
        EXPECT_EQ(c.bytes, out->GetSize() - before) << c.fileVersion << " " << c.full;
    }
    tfExpectGolden(Golden("layer_values.bin"), BytesOf(*out));

    const std::vector<u8> golden = ReadGoldenBytes("layer_values.bin");
    auto in = ReaderOf(golden.data(), (u32)golden.size());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileVersion);
        SCOPED_TRACE(c.full);
        cbSave save(c.fileVersion, 0);
        save.SetFullData(c.full);
        slaTransportValues read;
        // A marker value: versions up to 27 store no floats, so this single entry must survive the
        // read.
        read.m_vfValues = {9.0f};
        ASSERT_TRUE(read.Serialize(*in, save));
        EXPECT_EQ(c.full ? 2u : 0u, read.m_vuQuantized.size());
        EXPECT_EQ(c.full && c.fileVersion > 27 ? 2u : 1u, read.m_vfValues.size()); // not stored: kept
    }
    // The cases lie back to back with no separators, so ending exactly at the end shows that each
    // read took as many bytes as its write made.
    EXPECT_EQ(in->GetSize(), in->Tell());

    // A count past the data is refused and reported.
    u32 count[2] = {1000, 0};
    // The count of 1000 would need 2000 bytes, but only 4 follow it.
    auto bad = ReaderOf(count, sizeof(count));
    tfRecordingLog log;
    cbSave save(28, 0);
    slaTransportValues read;
    EXPECT_FALSE(read.Serialize(*bad, save));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_TRUE(read.m_vuQuantized.empty());
}
