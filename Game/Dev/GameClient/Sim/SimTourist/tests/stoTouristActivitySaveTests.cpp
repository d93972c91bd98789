// The activity's save chunk of each version, its slots' chunks with the old
// formats' dropped object lists, and the slots kept in step with the section.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "stoActivityWorld.h"

namespace
{
// Checks that a tourist activity survives saving and loading, and that its time slots follow its
// design section. An activity is brought to a known state by two finished days and a started third
// one, then written, compared with a golden file and read into a fresh activity. Chunks of older
// versions are built by hand, group by group, to show which values each version carries and which
// stay at zero. Damaged chunks must fail, yet leave the stream at their end. The last tests change
// the section under a live activity and look at what a sync or a refresh keeps.
class TouristActivitySaveTest : public stoActivityWorld
{
protected:
    // A morning of upkeep 3 and a closed afternoon.
    stoCoTouristActivity* TwoSlotActivity()
    {
        stTimeSlot morning = stoActivityHours(9, 12);
        morning.m_dUpkeepCost = 3.0;
        return NewActivity({morning, stoClosedHours(13, 17)});
    }
    // A served activity with two days of bookings.
    stoCoTouristActivity* BusyActivity()
    {
        // This slot has the same hours as the stored morning but not its upkeep of 3. The bookings
        // still land there, so a caller needs the hours and not an exact copy.
        const stTimeSlot morning = stoActivityHours(9, 12);
        stoCoTouristActivity* activity = TwoSlotActivity();
        Serve(activity, 5);
        // Three bookings on each of two days, with the second change of day passed as true. That
        // leaves 6 tourists for last month, 3 for the previous day and none for today.
        for (u32 day = 0; day < 2; ++day)
        {
            for (u32 richness = 1; richness <= 3; ++richness)
                activity->SubscribeTourist(morning, richness, false);
            activity->AddSatisfaction(40.0f);
            activity->OnNewDay(day == 1);
        }
        // One booking after the last change of day, of a richness not used before, so today's
        // count and the count for richness 4 are both 1.
        activity->SubscribeTourist(morning, 4, false);
        activity->SetPrice(20.0);
        return activity;
    }
    static std::vector<u8> SavedActivity(stoCoTouristActivity& activity)
    {
        auto out = NewWriter();
        activity.Serialize(*out, nullptr);
        return BytesOf(*out);
    }
};
} // namespace

TEST_F(TouristActivitySaveTest, GoldenActivityRoundTrip)
{
    stoCoTouristActivity* activity = BusyActivity();
    const std::vector<u8> written = SavedActivity(*activity);
    ExpectGolden("stoCoTouristActivity_v15.bin", written);
    // Built with the same two slots but no bookings, so the counts checked below can come from
    // nowhere but the chunk.
    stoCoTouristActivity* read = TwoSlotActivity();
    auto in = ReaderOfBytes(Golden("stoCoTouristActivity_v15.bin"));
    EXPECT_TRUE(read->Serialize(*in, nullptr));
    // The read must end exactly at the end of the chunk; stopping short would leave whatever
    // follows in a save out of step.
    EXPECT_EQ(in->GetSize(), in->Tell());
    // Saving the loaded activity again compares every stored value at once, including those
    // without a check of their own here.
    EXPECT_EQ(written, SavedActivity(*read));
    EXPECT_EQ(20.0, read->GetPrice());
    EXPECT_EQ(1u, read->GetNumberOfClientsToday());
    EXPECT_EQ(6u, read->GetTotalTouristsLastMonth());
    EXPECT_EQ(1u, read->GetClientsOfRichness(4));
    EXPECT_EQ(3u, read->GetTimeSlots()[0].GetTouristPreviousDay());
    // Two changes of day at the morning's upkeep of 3 give 6.
    EXPECT_EQ(6.0, read->GetUpkeepToBePaid());
    EXPECT_EQ(0u, m_pLog->CountFrom(oxLogType_ERROR, "SIMTOURIST"));
}

namespace
{
// An activity chunk of an older version: each group its version adds, then the
// slots in the slot chunk of version slotVersion.
std::vector<u8> OldActivity(u16 version, u16 slotVersion)
{
    // The newest group comes first and the oldest values last, so a version 7 chunk starts with
    // the group of version 7. The order of these blocks is the file format and can't be
    // rearranged.
    return sbChunkBytes(version, [&](oxStreamIO& out) {
        if (version >= 14)
            sbPut<u32>(out, 600);
        if (version >= 13)
        {
            for (u32 i = 0; i < 4; ++i)
                sbPut<u32>(out, i + 1);
            for (u32 i = 0; i < 4; ++i)
                sbPut<f64>(out, 10.0 * (i + 1));
        }
        if (version >= 12)
            sbPut<f32>(out, 2.0f);
        if (version >= 11)
            for (f32 v : {50.0f, 100.0f, 45.0f, 90.0f})
                sbPut<f32>(out, v);
        if (version >= 10)
            sbPut<u32>(out, 0); // no parent domain
        if (version >= 9)
            sbPut<f32>(out, 0.5f);
        if (version >= 8)
        {
            sbPut<f32>(out, 100.0f);
            sbPut<f32>(out, 80.0f);
        }
        if (version >= 7)
            sbPut<u32>(out, 2);
        if (version >= 6)
            sbPut<f32>(out, 40.0f);
        if (version >= 5)
            for (f64 v : {30.0, 3.0, 9.0})
                sbPut<f64>(out, v);
        if (version >= 4)
        {
            sbPut<u32>(out, 11);
            sbPut<u32>(out, 22);
        }
        if (version >= 3)
            sbPut<u32>(out, 5);
        if (version >= 2)
        {
            sbPut<u32>(out, 4);
            sbPut<f64>(out, 50.0);
        }
        sbPut<u32>(out, 0xDEADBEEFu); // the reserved word
        // The first two are the price and the income waiting to be cashed, which every version
        // stores; the test expects 12.5 and 25 in each row.
        for (f64 v : {12.5, 25.0, 100.0})
            sbPut<f64>(out, v);
        sbPut<u32>(out, 1);
        const std::vector<u8> slot = sbChunkBytes(slotVersion, [&](oxStreamIO& slotOut) {
            if (slotVersion >= 5)
                sbPut<u8>(slotOut, 1);
            if (slotVersion >= 4)
            {
                for (u8 flag : {0, 0, 1})
                    sbPut<u8>(slotOut, flag);
                sbPut<f64>(slotOut, 70.0);
                sbPut<f64>(slotOut, 8.0);
            }
            // From slot version 3 on, the hours come first and the counters after them. Before
            // that the hours close the chunk, behind the previous day's count of version 2 and the
            // object list of version 1.
            if (slotVersion >= 3)
                for (u32 v : {9u, 12u, 2u, 3u})
                    sbPut<u32>(slotOut, v);
            else
            {
                if (slotVersion >= 2)
                    sbPut<u32>(slotOut, 3);
                if (slotVersion >= 1)
                {
                    // A count followed by that many references. The reader has to step over both,
                    // or it would take 17 and 18 for the opening hours 9 and 12.
                    sbPut<u32>(slotOut, 2); // two old object references, dropped
                    sbPut<u32>(slotOut, 17);
                    sbPut<u32>(slotOut, 18);
                }
                sbPut<u32>(slotOut, 9);
                sbPut<u32>(slotOut, 12);
            }
        });
        // The slot goes in as a finished chunk with its own version, independent of the
        // activity's. The cast is needed because Serialize takes a non-const pointer for reading
        // and writing alike.
        out.Serialize(const_cast<u8*>(slot.data()), 1, (u32)slot.size());
    });
}
} // namespace

TEST_F(TouristActivitySaveTest, OlderActivityChunksRead)
{
    struct Row
    {
        u16 version;
        u16 slotVersion;
        const char* golden;
        u32 monthly;
        u32 clientsToday;
        u32 maxClients;
        u32 previousDay;
    };
    // Each expected value is zero until the version that introduced it. The monthly capacity
    // appears in 14, today's clients in 7, the maximum of clients in 3, and the previous day's
    // tourists in slot version 2. So row 6 with slot version 2 gives 0, 0, 5 and 3.
    const std::vector<Row> rows = {
        {14, 5, "stoCoTouristActivity_v14.bin", 600, 2, 5, 3}, {13, 4, "stoCoTouristActivity_v13.bin", 0, 2, 5, 3},
        {7, 3, "stoCoTouristActivity_v7.bin", 0, 2, 5, 3},     {6, 2, "stoCoTouristActivity_v6.bin", 0, 0, 5, 3},
        {3, 1, "stoCoTouristActivity_v3.bin", 0, 0, 5, 0},     {2, 0, "stoCoTouristActivity_v2.bin", 0, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.golden);
        ExpectGolden(row.golden, OldActivity(row.version, row.slotVersion));
        stoCoTouristActivity* read = NewActivity({stoActivityHours(9, 12)});
        auto in = ReaderOfBytes(Golden(row.golden));
        EXPECT_TRUE(read->Serialize(*in, nullptr));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(12.5, read->GetPrice());
        EXPECT_EQ(25.0, read->GetIncomeToBeCashed());
        EXPECT_EQ(row.monthly, read->GetMonthlyCapacity());
        EXPECT_EQ(row.clientsToday, read->GetNumberOfClientsToday());
        EXPECT_EQ(row.maxClients, read->GetNbMaxClients());
        ASSERT_EQ(1u, read->GetTimeSlots().size());
        EXPECT_EQ(9u, read->GetTimeSlots()[0].m_uStartTime);
        EXPECT_EQ(12u, read->GetTimeSlots()[0].m_uEndTime);
        EXPECT_EQ(row.previousDay, read->GetTimeSlots()[0].GetTouristPreviousDay());
    }
    // A chunk of version 0 is skipped whole.
    const std::vector<u8> empty = sbChunkBytes(0, [](oxStreamIO& out) { sbPut<u32>(out, 7); });
    stoCoTouristActivity* read = NewActivity({stoActivityHours(9, 12)});
    auto in = ReaderOfBytes(empty);
    EXPECT_TRUE(read->Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
}

TEST_F(TouristActivitySaveTest, GoldenSlotChunks)
{
    stoTimeSlotActivity slot(stoActivityHours(8, 11));
    slot.m_uTouristToday = 4;
    slot.m_uTouristPreviousDay = 6;
    slot.m_bWasOpenYesterday = true;
    slot.m_dUnlockCost = 90.0;
    slot.m_bClosed = true;
    const std::vector<u8> written = Written([&](oxStreamIO& out, cbSave&) { slot.Serialize(out); });
    ExpectGolden("stoTimeSlotActivity_v5.bin", written);
    stoTimeSlotActivity read;
    EXPECT_TRUE(
        ReadBack(Golden("stoTimeSlotActivity_v5.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    // Writing the slot again covers the fields not checked singly, such as the unlock cost and the
    // closed flag.
    EXPECT_EQ(written, Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }));
    EXPECT_EQ(4u, read.GetTouristToday());
    EXPECT_TRUE(read.m_bWasOpenYesterday);
}

// Counts larger than their chunk are refused: the chunk is skipped and reported.
TEST_F(TouristActivitySaveTest, DamagedChunksFail)
{
    const std::vector<std::vector<u8>> chunks = {
        sbChunkBytes(1,
                     [](oxStreamIO& out) {
                         sbPut<u32>(out, 0);
                         for (u32 i = 0; i < 3; ++i)
                             sbPut<f64>(out, 0.0);
                         // Announces 268,435,456 slots with no byte behind it, so the count has to
                         // be checked against what is left of the chunk before anything is
                         // reserved for it.
                         sbPut<u32>(out, 0x10000000u);
                     }),
        sbChunkBytes(1,
                     [](oxStreamIO& out) {
                         sbPut<u32>(out, 0);
                         for (u32 i = 0; i < 3; ++i)
                             sbPut<f64>(out, 0.0);
                         sbPut<u32>(out, 1);
                         // Here the outer count of 1 is fine and the fault lies one level down, in
                         // the slot's old object list. The failure has to pass from the slot's
                         // read up to the activity's result.
                         const std::vector<u8> slot =
                             sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u32>(s, 0x7FFFFFFFu); });
                         out.Serialize(const_cast<u8*>(slot.data()), 1, (u32)slot.size());
                     }),
        sbChunkBytes(15, [](oxStreamIO& out) { sbPut<u32>(out, 1); }),
    };
    for (const std::vector<u8>& bytes : chunks)
    {
        m_pLog->Clear();
        stoCoTouristActivity* read = NewActivity({stoActivityHours(9, 12)});
        auto in = ReaderOfBytes(bytes);
        EXPECT_FALSE(read->Serialize(*in, nullptr));
        // Even a failed read ends at the chunk's end, so the data after it can still be read.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_LE(1u, m_pLog->CountFrom(oxLogType_ERROR, "SIMTOURIST"));
    }
}

TEST_F(TouristActivitySaveTest, SlotsFollowTheSection)
{
    stoCoTouristActivity* activity = NewActivity({stoActivityHours(9, 12), stoActivityHours(13, 17)});
    Serve(activity, 5);
    activity->SubscribeTourist(stoActivityHours(9, 12), 1, false);
    // The tests edit the section in place. The activity keeps its own copy of the slots, which
    // changes when a sync is called.
    stoPsTouristActivity* section = activity->GetSection();
    // Same hours: the costs follow, the bookings stay.
    section->m_vTimeSlots[0].m_dUpkeepCost = 9.0;
    activity->SyncSlotsWithPrototype();
    EXPECT_EQ(9.0, activity->GetTimeSlots()[0].m_dUpkeepCost);
    EXPECT_EQ(1u, activity->GetTimeSlots()[0].GetTouristToday());
    // Fewer section slots: the extra ones go.
    section->m_vTimeSlots.pop_back();
    activity->SyncSlotsWithPrototype();
    EXPECT_EQ(1u, activity->GetTimeSlots().size());
    // More section slots alone add nothing.
    section->m_vTimeSlots.push_back(stoActivityHours(18, 20));
    activity->SyncSlotsWithPrototype();
    EXPECT_EQ(1u, activity->GetTimeSlots().size());
    // Other hours: rebuilt from the section, counters reset.
    section->m_vTimeSlots[0] = stoActivityHours(8, 12);
    activity->SyncSlotsWithPrototype();
    ASSERT_EQ(2u, activity->GetTimeSlots().size());
    EXPECT_EQ(8u, activity->GetTimeSlots()[0].m_uStartTime);
    EXPECT_EQ(0u, activity->GetTimeSlots()[0].GetTouristToday());
}

TEST_F(TouristActivitySaveTest, RefreshRestoresTheDay)
{
    stoCoTouristActivity* activity = BusyActivity();
    stoPsTouristActivity* section = activity->GetSection();
    // Below the price of 20 set by BusyActivity, so the refresh has to lower it to 15. Price and
    // maximum are then equal, which gives a price percent of 1.
    section->m_fCustomerMaxPrice = 15.0f;
    section->m_vTimeSlots[1].m_bAlwaysLocked = true;
    activity->Refresh();
    EXPECT_EQ(15.0, activity->GetPrice());
    EXPECT_EQ(1.0f, activity->GetPricePercent());
    // The refresh takes new limits and locks from the section without starting a new day: the
    // booking of today and the mark for yesterday both stay.
    EXPECT_EQ(1u, activity->GetNumberOfClientsToday());
    EXPECT_TRUE(activity->GetTimeSlots()[1].m_bAlwaysLocked);
    EXPECT_TRUE(activity->GetTimeSlots()[0].m_bWasOpenYesterday);
}
