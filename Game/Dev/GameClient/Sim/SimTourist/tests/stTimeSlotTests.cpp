// Time slots: the hours read from a slot text, the default state, the read-only
// properties and the chunk of each version.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "stTimeSlot.h"
#include "stoRecordTestSupport.h"

namespace
{
class TimeSlotTest : public stoRecordTest
{};

// A slot that differs from the default in every field.
stTimeSlot MakeOpenedSlot()
{
    // The constructor sets only the hours here, 9 and 17. The flags and costs are set by hand so
    // that a test can tell a field that was kept from one that was reset.
    stTimeSlot slot("9-17");
    slot.m_dUpkeepCost = 12.5;
    slot.m_dUnlockCost = 300.25;
    slot.m_bUnlocked = false;
    slot.m_bClosed = true;
    slot.m_bAlwaysLocked = true;
    return slot;
}
} // namespace

TEST_F(TimeSlotTest, TextGivesTheHours)
{
    struct Row
    {
        const char* text;
        u32 start;
        u32 end;
    };
    // Letters and other signs are dropped and the digits around them join up, so "8:30-12" starts
    // at 830. Only the first dash splits the text: "8-10-12" ends at 1012. Without a dash the end
    // stays 0, and leading zeros do not matter.
    const std::vector<Row> rows = {
        {"8-12", 8, 12},
        {"08h-12h", 8, 12},
        {"14", 14, 0},
        {"", 0, 0},
        {"8:30-12", 830, 12},
        {"8-10-12", 8, 1012},
        // A run of digits past the u32 range stops at its largest value.
        {"4294967320", 0xFFFFFFFFu, 0},
        {"7-99999999999999", 7, 0xFFFFFFFFu},
        {"4294967295-1", 0xFFFFFFFFu, 1},
    };
    for (const Row& row : rows)
    {
        const stTimeSlot slot(row.text);
        EXPECT_EQ(row.start, slot.m_uStartTime) << row.text;
        EXPECT_EQ(row.end, slot.m_uEndTime) << row.text;
    }
}

TEST_F(TimeSlotTest, NewSlotsAreUnlockedOpenAndFree)
{
    for (const stTimeSlot& slot : {stTimeSlot(), stTimeSlot("8-12")})
    {
        EXPECT_TRUE(slot.m_bUnlocked);
        EXPECT_FALSE(slot.m_bClosed);
        EXPECT_FALSE(slot.m_bAlwaysLocked);
        EXPECT_EQ(0.0, slot.m_dUnlockCost);
        EXPECT_EQ(0.0, slot.m_dUpkeepCost);
    }
    const stTimeSlot copy(MakeOpenedSlot());
    EXPECT_EQ(9u, copy.m_uStartTime);
    EXPECT_EQ(17u, copy.m_uEndTime);
    EXPECT_EQ(300.25, copy.m_dUnlockCost);
    EXPECT_TRUE(copy.m_bAlwaysLocked);
}

// Each value is read, a write is tried, and the value is read again. The text "3" differs from
// every value in the table, and the flags show as 0 or 1.
TEST_F(TimeSlotTest, PropertiesAreReadOnly)
{
    stTimeSlot slot = MakeOpenedSlot();
    struct Row
    {
        const char* path;
        const char* value;
    };
    const std::vector<Row> rows = {
        {"StartTime", "9"},    {"EndTime", "17"},        {"Closed", "1"},        {"Unlocked", "0"},
        {"AlwaysLocked", "1"}, {"UnlockCost", "300.25"}, {"UpkeepCost", "12.5"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.value, stoPropertyText(slot, row.path)) << row.path;
        EXPECT_FALSE(stoSetPropertyText(slot, row.path, "3")) << row.path;
        EXPECT_EQ(row.value, stoPropertyText(slot, row.path)) << row.path;
    }
    // Checks the member itself as well, not just the text the property gives for it.
    EXPECT_EQ(9u, slot.m_uStartTime);
}

TEST_F(TimeSlotTest, OlderChunksKeepTheFieldsTheyLack)
{
    // Every row starts from a copy of this slot, so the fields an older chunk lacks have known
    // values other than the defaults to keep.
    const stTimeSlot before = MakeOpenedSlot();
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
        u32 start;
        u32 end;
    };
    // Version 1 replaces 9 and 17 with 6 and 10. Version 0 replaces nothing, so its row expects
    // the hours of MakeOpenedSlot.
    const std::vector<Row> rows = {
        {"version 1: the hours only",
         sbChunkBytes(1,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 6);
                          sbPut<u32>(out, 10);
                      }),
         6, 10},
        {"version 0: nothing", sbChunkBytes(0, [](oxStreamIO&) {}), 9, 17},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stTimeSlot slot = before;
        auto in = ReaderOfBytes(row.bytes);
        EXPECT_TRUE(slot.Serialize(*in));
        // The reader must stand at the end of the chunk, or whatever follows it in a save would be
        // read from the wrong place.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(row.start, slot.m_uStartTime);
        EXPECT_EQ(row.end, slot.m_uEndTime);
        EXPECT_EQ(before.m_bClosed, slot.m_bClosed);
        EXPECT_EQ(before.m_bUnlocked, slot.m_bUnlocked);
        EXPECT_EQ(before.m_bAlwaysLocked, slot.m_bAlwaysLocked);
        EXPECT_EQ(before.m_dUnlockCost, slot.m_dUnlockCost);
        EXPECT_EQ(before.m_dUpkeepCost, slot.m_dUpkeepCost);
    }
}

TEST_F(TimeSlotTest, DamagedChunks)
{
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
        f64 unlockCost;
        const char* error;
    };
    // A version 2 body is two hours, three flag bytes and two f64 costs. A cut body fails and
    // leaves the old unlock cost of 300.25. A cost that is not finite is reported but does not
    // fail the read: it becomes 0.0, not the old value.
    const std::vector<Row> rows = {
        {"cut in the costs",
         sbChunkBytes(2,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 1);
                          sbPut<u32>(out, 2);
                          sbPut<u8>(out, 0);
                          sbPut<u8>(out, 0);
                          sbPut<u8>(out, 1);
                          // Four bytes where the two costs need sixteen, so the body ends inside
                          // the first cost.
                          sbPut<u32>(out, 0);
                      }),
         false, 300.25, "is cut off"},
        {"a cost that is no number",
         sbChunkBytes(2,
                      [nan](oxStreamIO& out) {
                          sbPut<u32>(out, 1);
                          sbPut<u32>(out, 2);
                          sbPut<u8>(out, 0);
                          sbPut<u8>(out, 0);
                          sbPut<u8>(out, 1);
                          sbPut<f64>(out, nan);
                          sbPut<f64>(out, 4.0);
                      }),
         true, 0.0, "not a finite number"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        stTimeSlot slot = MakeOpenedSlot();
        auto in = ReaderOfBytes(row.bytes);
        EXPECT_EQ(row.ok, slot.Serialize(*in));
        // Holds for the failed read too: a damaged slot still leaves the stream at the end of its
        // chunk.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(row.unlockCost, slot.m_dUnlockCost);
        // One report per damaged chunk, so the cut row must not add further messages for the
        // fields after the cut.
        EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR));
        EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, row.error));
    }
}

TEST_F(TimeSlotTest, GoldenChunks)
{
    const std::vector<u8> written = Written([](oxStreamIO& out, cbSave&) {
        stTimeSlot slot = MakeOpenedSlot();
        EXPECT_TRUE(slot.Serialize(out));
    });
    ExpectGolden("stTimeSlot_v2.bin", written);
    // Starts from the defaults, which differ from the written slot in every field. Writing it
    // again must give the same bytes, so a field lost while reading shows up as a difference.
    stTimeSlot read;
    EXPECT_TRUE(ReadBack(Golden("stTimeSlot_v2.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_EQ(written, Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }));

    // Built by hand, because the slot itself writes version 2. Only the hours come from this
    // chunk; the always-locked flag and the upkeep of 12.5 checked below must survive from the
    // slot that was there before.
    const std::vector<u8> v1 = sbChunkBytes(1, [](oxStreamIO& out) {
        sbPut<u32>(out, 20);
        sbPut<u32>(out, 22);
    });
    ExpectGolden("stTimeSlot_v1.bin", v1);
    stTimeSlot old = MakeOpenedSlot();
    EXPECT_TRUE(ReadBack(Golden("stTimeSlot_v1.bin"), [&](oxStreamIO& in, cbSave&) { return old.Serialize(in); }));
    EXPECT_EQ(20u, old.m_uStartTime);
    EXPECT_EQ(22u, old.m_uEndTime);
    EXPECT_TRUE(old.m_bAlwaysLocked);
    EXPECT_EQ(12.5, old.m_dUpkeepCost);
}
