// The tourist: its days, the leaving test in its order, the day satisfaction
// folded into the stay, the spending curve, park entrances, the hotel message,
// the faults of the day's samples and its save chunk.
#include <cmath>
#include <limits>

#include "TestSupport/sbChunkBytes.h"
#include "oxLog.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoDayHoliday.h"
#include "stoHotelWorld.h"

// Fixture for the tourist's own rules. Its helpers make hotels, activities, bookings and days with
// just the values that the satisfaction samples are computed from, so each expected number can be
// worked out by hand.
class TouristsTest : public stoHotelWorld
{
protected:
    void SetUp() override
    {
        stoHotelWorld::SetUp();
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoParkEntrance>("STOCOPARKENTRANCE", stoCoParkEntrance::E_COMPONENT_TYPE);
        // One prototype carries both the activity and the park entrance, so the entrance test can
        // use it as well.
        m_pActivityPrototype =
            m_pWorld->AddPrototype(m_pWorld->AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY", "STOCOPARKENTRANCE"}));
    }
    // A served hotel with a company agent and that global satisfaction.
    stoCoTouristHotel* AgentHotel(f32 global)
    {
        // The company agent sets this hotel apart from a plain NewHotel(): without it, processing
        // a day leaves the fun value as it was.
        stoCoTouristHotel* hotel = NewHotel(1, 10, 5.0, {"SGMCOCOMPANYAGENT"});
        Serve(hotel);
        hotel->SetSatisfactionGlobalHotel(global);
        return hotel;
    }
    stoCoTouristActivity* NewActivity(u32 points)
    {
        auto* activity = Of<stoCoTouristActivity>(NewEntity(m_pActivityPrototype));
        // The points are the divisor of the fun sample: a fun score of 20 over 100 points counts
        // as 20 percent, and 0 points is the fault case tested further down.
        activity->m_uEntertainmentPoints = points;
        return activity;
    }
    // A booked activity at that component scoring that fun.
    static stoActivity Booked(stoCoTouristActivity* component, u32 fun)
    {
        // A null component stands for a booking whose activity is gone.
        stoActivity booked;
        booked.m_pTouristActivity = component;
        booked.m_uFunScore = fun;
        return booked;
    }
    static stoDayHoliday Day(u64 number, f32 satisfaction, f64 spent, f64 budget)
    {
        // This day is handed straight to ProcessDaySatisfaction and never enters the tourist's
        // planning.
        stoDayHoliday day;
        day.m_uDayNumber = number;
        day.m_fDaySatisfaction = satisfaction;
        day.m_dMoneySpent = spent;
        day.m_dMaxMoneyToSpend = budget;
        return day;
    }

    ceEntityPrototype* m_pActivityPrototype = nullptr;
};

TEST_F(TouristsTest, StayIsOverAfterMoreDaysThanPlanned)
{
    stoCoTourist* tourist = NewTourist();
    // The hotel and the money rule out the NoHotel and NoMoney causes, so only the number of days
    // can make the tourist leave.
    tourist->SetHotel(NewHotel());
    tourist->GetStay().m_uStayDayDuration = 3;
    tourist->GetStay().m_dCurrentMoney = 10.0;
    for (s32 day = 1; day <= 3; ++day)
    {
        tourist->StartNewDay();
        EXPECT_FALSE(tourist->IsStayOver()) << day;
        EXPECT_FALSE(tourist->IsLeaving()) << day;
    }
    // The fourth day of three planned: the stay is over only when the day count exceeds the
    // duration, not when it reaches it.
    tourist->StartNewDay();
    EXPECT_TRUE(tourist->IsStayOver());
    EXPECT_TRUE(tourist->IsLeaving());
    EXPECT_EQ(tourist->GetLeavingCause(), stoETouristLeavingCause_EndOfStay);
    EXPECT_EQ(tourist->GetStay().m_Planning.m_vDays.back().m_uDayNumber, 4u);
}

// Each row drops the cause that won in the row before and keeps the later ones, which pins the
// order: corrupted, end of stay, no hotel, no money.
TEST_F(TouristsTest, LeavingTestTakesTheFirstCauseThatHolds)
{
    struct Row
    {
        bool corrupted;
        bool over;
        bool hotel;
        f64 money;
        bool leaves;
        stoETouristLeavingCause cause;
    };
    for (const Row& row : {Row{true, true, false, 0.0, true, stoETouristLeavingCause_IsCorrupted},
                           Row{false, true, false, 0.0, true, stoETouristLeavingCause_EndOfStay},
                           Row{false, false, false, 0.0, true, stoETouristLeavingCause_NoHotel},
                           Row{false, false, true, 0.0, true, stoETouristLeavingCause_NoMoney},
                           Row{false, false, true, -3.0, true, stoETouristLeavingCause_NoMoney},
                           Row{false, false, true, 0.01, false, stoETouristLeavingCause_LowSatisfaction}})
    {
        stoCoTourist* tourist = NewTourist();
        // A cause stored earlier stays when the tourist does not leave.
        tourist->SetLeavingCause(stoETouristLeavingCause_LowSatisfaction);
        if (row.corrupted)
            tourist->GetProfile().m_uRichnessId = 0;
        if (row.hotel)
            tourist->SetHotel(NewHotel());
        // The planned duration is left at its default, so a single started day is already one too
        // many.
        if (row.over)
            tourist->StartNewDay();
        // Zero and a negative amount both count as no money, while 0.01 is enough to stay.
        tourist->GetStay().m_dCurrentMoney = row.money;
        EXPECT_EQ(tourist->IsLeaving(), row.leaves) << row.money;
        EXPECT_EQ(tourist->GetLeavingCause(), row.cause) << row.money;
    }
}

// Works through two days by hand. Each sample is a percentage, and the values kept in the stay are
// whole numbers.
TEST_F(TouristsTest, DaySatisfactionFoldsIntoTheStay)
{
    stoCoTourist* tourist = NewTourist();
    tourist->SetHotel(AgentHotel(80.0f));
    stoCoTouristActivity* activity = NewActivity(100);
    stoDayHoliday first = Day(1, 55.9f, 40.0, 100.0);
    first.m_vActivities.push_back(Booked(activity, 20));
    tourist->ProcessDaySatisfaction(first);
    // A reference to the tourist's own record, so the checks after the second day see the updated
    // values without fetching it again.
    const stoStaySatisfaction& stay = tourist->GetSatisfaction();
    EXPECT_EQ(stay.m_fActivities, 55.0f);
    EXPECT_EQ(stay.m_fHotel, 80.0f);
    EXPECT_EQ(stay.m_fMoney, 40.0f);
    EXPECT_EQ(stay.m_fFun, 20.0f);
    // The mean of the four values above, cut to its whole part: (55 + 80 + 40 + 20) / 4 = 48.75
    // gives 48.
    EXPECT_EQ(stay.m_fStay, 48.0f);
    stoDayHoliday second = Day(2, 60.0f, 40.0, 100.0);
    second.m_vActivities.push_back(Booked(activity, 20));
    tourist->ProcessDaySatisfaction(second);
    // The mean of the stored 55 and the new 60 is 57.5, kept as 57.
    EXPECT_EQ(stay.m_fActivities, 57.0f);
    EXPECT_EQ(stay.m_fHotel, 80.0f);
}

// A lost booking adds nothing to the sum but still counts in the divisor. The row without bookings
// must give 0 and not divide by zero.
TEST_F(TouristsTest, FunSampleCountsEveryBookedActivity)
{
    struct Row
    {
        u32 lost;
        u32 kept;
        f32 fun;
    };
    // Two of 30 points over 100 and one lost booking: 60 / 3.
    for (const Row& row : {Row{1, 2, 20.0f}, Row{0, 2, 30.0f}, Row{0, 0, 0.0f}, Row{3, 0, 0.0f}})
    {
        stoCoTourist* tourist = NewTourist();
        tourist->SetHotel(AgentHotel(50.0f));
        stoDayHoliday day = Day(1, 50.0f, 0.0, 100.0);
        for (u32 i = 0; i < row.kept; ++i)
            day.m_vActivities.push_back(Booked(NewActivity(100), 30));
        for (u32 i = 0; i < row.lost; ++i)
            day.m_vActivities.push_back(Booked(nullptr, 30));
        // With two kept and no lost bookings the sample is 60 / 2 = 30; with three lost ones it is
        // 0 / 3 = 0.
        tourist->ProcessDaySatisfaction(day);
        EXPECT_EQ(tourist->GetSatisfaction().m_fFun, row.fun) << row.lost << " " << row.kept;
    }
}

// Covers no hotel at all and a hotel without an agent. The day's own satisfaction of 50 shows up
// in neither expected value.
TEST_F(TouristsTest, WithoutAHotelAgentOnlyTheActivitiesValueChanges)
{
    struct Row
    {
        bool hotel;
        f32 activities;
    };
    for (const Row& row : {Row{false, 0.0f}, Row{true, 100.0f}})
    {
        stoCoTourist* tourist = NewTourist();
        if (row.hotel)
            tourist->SetHotel(NewHotel());
        stoDayHoliday day = Day(1, 50.0f, 10.0, 100.0);
        // Read before the call, because the check is that the day leaves this value unchanged.
        const f32 fun = tourist->GetSatisfaction().m_fFun;
        tourist->ProcessDaySatisfaction(day);
        EXPECT_EQ(tourist->GetSatisfaction().m_fActivities, row.activities);
        EXPECT_EQ(tourist->GetSatisfaction().m_fFun, fun);
    }
}

TEST_F(TouristsTest, SpendingCurveOfTheCurrentDay)
{
    stoCoTourist* tourist = NewTourist();
    // Left uninitialised, so the call has to write all 24 hours even when the tourist has no day
    // yet.
    f32 curve[24];
    tourist->GetDaySpendingCurve(curve);
    for (f32 value : curve)
        EXPECT_EQ(value, 0.0f);
    tourist->GetStay().m_uStayDayDuration = 2;
    tourist->StartNewDay();
    stoDayHoliday& day = tourist->GetStay().m_Planning.m_vDays.back();
    // The curve is a share of this budget: 25 of 100 gives 0.25.
    day.m_dMaxMoneyToSpend = 100.0;
    stoActivity booked;
    booked.m_TimeSlot.m_uStartTime = 8;
    booked.m_TimeSlot.m_uEndTime = 10;
    booked.m_dMoneySpent = 25.0;
    day.m_vActivities.push_back(booked);
    // The curve is cumulative. The whole amount counts from the start hour 8, is not spread over
    // the slot, and stays at 0.25 up to hour 23.
    tourist->GetDaySpendingCurve(curve);
    for (u32 hour = 0; hour < 24; ++hour)
        EXPECT_EQ(curve[hour], hour < 8 ? 0.0f : 0.25f) << hour;
}

TEST_F(TouristsTest, ParkEntranceIsAddedOnceWithItsMessage)
{
    stoCoTourist* tourist = NewTourist();
    auto* entrance = Of<stoCoParkEntrance>(NewEntity(m_pActivityPrototype));
    tourist->AddParkEntrance(entrance);
    // The repeated add must neither lengthen the list nor send a second message.
    tourist->AddParkEntrance(entrance);
    EXPECT_EQ(tourist->GetStay().m_vpKnownParkEntrance.size(), 1u);
    EXPECT_EQ(ListenerOf(tourist)->m_vTypes, std::vector<s32>{5});
    EXPECT_EQ(ListenerOf(tourist)->m_vFirst, std::vector<void*>{entrance});
    EXPECT_TRUE(tourist->HasVisitedParkEntrance(entrance));
    tourist->StartNewDay();
    stoActivity booked;
    booked.m_pParkEntrance = entrance;
    tourist->GetStay().m_Planning.m_vDays.back().m_vActivities.push_back(booked);
    // Removal also reaches into the planned days: the booking stays in its day, but its entrance
    // pointer is cleared so that it does not refer to a removed entrance.
    tourist->RemoveParkEntrance(entrance);
    EXPECT_FALSE(tourist->HasVisitedParkEntrance(entrance));
    EXPECT_EQ(tourist->GetStay().m_Planning.m_vDays.back().m_vActivities[0].m_pParkEntrance, nullptr);
}

TEST_F(TouristsTest, SettingTheSameHotelChecksOutAndInAgainAndSendsTheMessage)
{
    stoCoTourist* tourist = NewTourist();
    stoCoTouristHotel* hotel = NewHotel();
    tourist->SetHotel(hotel);
    // The same hotel is not a shortcut: the tourist checks out and in again, so the count stays at
    // 1 while the message goes out twice.
    tourist->SetHotel(hotel);
    EXPECT_EQ(hotel->GetNbTourists(), 1u);
    EXPECT_EQ(tourist->GetHotel(), hotel);
    EXPECT_EQ(ListenerOf(tourist)->m_vTypes, (std::vector<s32>{4, 4}));
    EXPECT_EQ(ListenerOf(tourist)->m_vFirst, (std::vector<void*>{hotel, hotel}));
    // The check-out before the stay is over shows the icon over the hotel.
    EXPECT_EQ(InfoOf(hotel)->m_vIcons, std::vector<std::string>{"CitizenOut 30"});
    // A null hotel is a plain check-out, and its message carries null as the first parameter.
    tourist->SetHotel(nullptr);
    EXPECT_EQ(hotel->GetNbTourists(), 0u);
    EXPECT_EQ(ListenerOf(tourist)->m_vFirst.back(), nullptr);
}

using TouristsFaults = TouristsTest;

// Zero points and a zero budget would each divide by zero on both days. The samples become 0
// instead, and a single warning is logged in all.
TEST_F(TouristsFaults, ZeroDivisorsGiveSampleZeroReportedOnce)
{
    stoCoTourist* tourist = NewTourist();
    tourist->SetHotel(AgentHotel(80.0f));
    stoCoTouristActivity* pointless = NewActivity(0);
    for (u64 number : {1u, 2u})
    {
        stoDayHoliday day = Day(number, 40.0f, 30.0, 0.0);
        day.m_vActivities.push_back(Booked(pointless, 10));
        tourist->ProcessDaySatisfaction(day);
    }
    const stoStaySatisfaction& stay = tourist->GetSatisfaction();
    EXPECT_EQ(stay.m_fMoney, 0.0f);
    EXPECT_EQ(stay.m_fFun, 0.0f);
    // The zero samples still take part in the mean: (40 + 80 + 0 + 0) / 4 = 30.
    EXPECT_EQ(stay.m_fStay, 30.0f);
    EXPECT_EQ(m_pLog->CountFrom(oxLogType_WARNING, "SIMTOURIST"), 1u);
}

TEST_F(TouristsFaults, SamplesOutOfRangeAreClampedBeforeTheWholePart)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Row
    {
        f32 day;
        f64 spent;
        f64 budget;
        f32 activities;
        f32 money;
    };
    // The first row pairs NaN with a ratio of 1e60, far beyond the range of f32; the second pairs
    // a huge day value with negative spending. The money sample must end at 100 and at 0.
    for (const Row& row : {Row{nan, 1e30, 1e-30, 0.0f, 100.0f}, Row{1e30f, -5.0, 1.0, 100.0f, 0.0f}})
    {
        stoCoTourist* tourist = NewTourist();
        tourist->SetHotel(AgentHotel(80.0f));
        stoDayHoliday day = Day(1, row.day, row.spent, row.budget);
        tourist->ProcessDaySatisfaction(day);
        const stoStaySatisfaction& stay = tourist->GetSatisfaction();
        EXPECT_EQ(stay.m_fMoney, row.money);
        // A NaN that got past the clamp would spread through the mean into the stay value.
        EXPECT_TRUE(std::isfinite(stay.m_fStay));
        EXPECT_GE(stay.m_fStay, 0.0f);
        EXPECT_LE(stay.m_fStay, 100.0f);
        EXPECT_LE(stay.m_fActivities, 100.0f);
    }
}

// Adds chunks built by hand, so that the reader can be checked against layouts that the current
// writer no longer produces.
class TouristsChunk : public TouristsTest
{
protected:
    // A tourist chunk by hand: creation step 7, reserved word, then what the version holds.
    static std::vector<u8> TouristChunk(u16 version, const std::vector<u8>& profileAndStay)
    {
        return sbChunkBytes(version, [&](oxStreamIO& out) {
            sbPut<u32>(out, 7);
            sbPut<u32>(out, 0xDEADBEEFu);
            // Version 0 has a single further word and no profile or stay, so a tourist read from
            // it keeps its defaults for those.
            if (version == 0)
            {
                sbPut<u32>(out, 99);
                return;
            }
            // These bytes are already serialized, so they are copied raw, without a length in
            // front.
            out.Write(profileAndStay.data(), 1, (u32)profileAndStay.size());
            if (version >= 2)
                sbPut<u32>(out, 12);
            if (version >= 3)
            {
                sbPut<u32>(out, 2);
                sbPut<u32>(out, 3);
            }
        });
    }
};

// Writes a tourist with known values, compares the bytes with the stored file, then reads each
// version into a new tourist. Fields that a version does not hold must come out at their defaults.
TEST_F(TouristsChunk, GoldenRoundTripAndOlderVersions)
{
    stoCoTourist* tourist = NewTourist();
    tourist->m_uCreationStep = 7;
    tourist->m_uCreationTurn = 12;
    tourist->m_ePreferredAttractiveness = stoETouristAttractiveness_Athletic;
    tourist->GetProfile().m_uRichnessId = 2;
    tourist->GetProfile().m_uAthletic = 9;
    tourist->GetStay().m_uStayDayDuration = 4;
    tourist->GetStay().m_dInitialMoney = 300.0;
    tourist->GetStay().m_dCurrentMoney = 120.5;
    tourist->SetSatisfaction(48.0f, 80.0f);
    tourist->StartNewDay();
    tourist->m_uMatchingActivityCount = 3;
    // Set to show that the leaving cause is not restored: after reading it must be Unknown.
    tourist->SetLeavingCause(stoETouristLeavingCause_NoMoney);
    const auto write = [](stoCoTourist* t) {
        return Written([&](oxStreamIO& out, cbSave& save) { t->Serialize(out, &save); });
    };
    const std::vector<u8> bytes = write(tourist);
    ExpectGolden("stoCoTourist_v3.bin", bytes);
    // The profile and the stay as the writer gives them, for the older chunks.
    const std::vector<u8> inner = Written([&](oxStreamIO& out, cbSave& save) {
        tourist->GetProfile().Serialize(out);
        tourist->GetStay().Serialize(out, &save);
    });
    struct Row
    {
        u16 version;
        const char* file;
    };
    for (const Row& row : {Row{3, "stoCoTourist_v3.bin"}, Row{2, "stoCoTourist_v2.bin"}, Row{1, "stoCoTourist_v1.bin"},
                           Row{0, "stoCoTourist_v0.bin"}})
    {
        SCOPED_TRACE(row.file);
        // The version 3 file was already compared with the real writer's bytes above; only the
        // older layouts are built by hand.
        if (row.version < 3)
            ExpectGolden(row.file, TouristChunk(row.version, inner));
        stoCoTourist* read = NewTourist();
        // Preset to another cause, so that the reset to Unknown during reading is visible.
        read->SetLeavingCause(stoETouristLeavingCause_NoHotel);
        EXPECT_TRUE(
            ReadBack(Golden(row.file), [&](oxStreamIO& in, cbSave& save) { return read->Serialize(in, &save); }));
        EXPECT_EQ(read->m_uCreationStep, 7u);
        EXPECT_EQ(read->GetLeavingCause(), stoETouristLeavingCause_Unknown);
        // Each condition names the version from which the field is stored: the profile and stay
        // from 1, the creation turn from 2, the attractiveness and the matching count from 3.
        EXPECT_EQ(read->GetRichnessId(), row.version >= 1 ? 2u : 1u);
        EXPECT_EQ(read->GetStay().m_uStayDayDuration, row.version >= 1 ? 4u : 0u);
        EXPECT_EQ(read->GetStay().m_dCurrentMoney, row.version >= 1 ? 120.5 : 0.0);
        EXPECT_EQ(read->GetStaySatisfaction(), row.version >= 1 ? 48.0f : stoStaySatisfaction().m_fStay);
        EXPECT_EQ(read->m_uCreationTurn, row.version >= 2 ? 12u : 0u);
        EXPECT_EQ(read->m_ePreferredAttractiveness,
                  row.version >= 3 ? stoETouristAttractiveness_Athletic : stoETouristAttractiveness_Consumer);
        EXPECT_EQ(read->m_uMatchingActivityCount, row.version >= 3 ? 3u : 0u);
        // Writing always uses the current layout, so only a version 3 chunk can come back byte for
        // byte.
        if (row.version == 3)
        {
            EXPECT_EQ(write(read), bytes);
        }
    }
}

TEST_F(TouristsChunk, DamagedChunksFailWithAnError)
{
    // Claims version 3 but ends after the creation step, so reading runs out of data at the next
    // word.
    const std::vector<u8> cut = sbChunkBytes(3, [](oxStreamIO& out) { sbPut<u32>(out, 7); });
    stoCoTourist* read = NewTourist();
    // Taken before the read, so that only an error logged by this read satisfies the last check.
    const size_t errors = m_pLog->Count(oxLogType_ERROR);
    EXPECT_FALSE(ReadBack(cut, [&](oxStreamIO& in, cbSave& save) { return read->Serialize(in, &save); }));
    EXPECT_GT(m_pLog->Count(oxLogType_ERROR), errors);
}
