// The stay with its planning and holiday days: the new stay and its Lua table,
// the hotel and its position, the day satisfaction, the day views, the read-only
// and settable properties, older chunks, count faults and the pointers of a save.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "stoRecordTestSupport.h"
#include "stoStay.h"

namespace
{
// Checks stoStay and the records nested in it: a stay holds its planning, the planning its days,
// and a day its activities. MakeFullStay and MakeDay build records in memory, while StayBytes
// writes a stay chunk by hand so that old versions and impossible counts can be fed to Serialize.
// Loads go through a cbSave, which turns stored references back into hotel and entrance pointers.
// A day's Serialize takes no save argument, so the save reaches it through g_pstoDayHolidaySave,
// which has to be set around the call and null again afterwards.
class StayPlanningTest : public stoRecordTest
{};

// A day whose activities have these GlobalActivity gauges.
stoDayHoliday MakeDay(const std::vector<f32>& gauges)
{
    stoDayHoliday day;
    for (f32 gauge : gauges)
    {
        // One activity for each gauge, with its other members at their defaults; an empty list
        // gives a day without activity.
        stoActivity activity;
        activity.m_Satisfaction.m_fGlobalActivity = gauge;
        day.m_vActivities.push_back(activity);
    }
    return day;
}

// The number the stay's Lua table holds under key.
f64 StayLuaNumber(const stoStay& stay, const char* key)
{
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // GetLuaInfo adds a subtable "Stay" to the table at the given index. It must leave the stack
    // as it found it, because the next line again expects the outer table at -1.
    stay.GetLuaInfo(L, -1);
    lua_getfield(L, -1, "Stay");
    lua_getfield(L, -1, key);
    // A missing or non-numeric entry becomes NaN, which equals nothing, so the caller's EXPECT_EQ
    // fails instead of passing on a made-up 0.
    const f64 value = lua_isnumber(L, -1) ? (f64)lua_tonumber(L, -1) : std::nan("");
    // The number is already copied out, as closing the state frees the tables.
    lua_close(L);
    return value;
}

// A stay of two days with two activities each, a hotel and a known entrance.
stoStay MakeFullStay(stoCoTouristHotel* hotel, stoCoParkEntrance* entrance)
{
    stoStay stay;
    stay.m_uArrivalTurn = 12;
    stay.m_uArrivalStep = 3;
    stay.m_uStayDayDuration = 5;
    stay.m_dInitialMoney = 900.0;
    stay.m_dCurrentMoney = 640.5;
    stay.m_uTotalStayFun = 77;
    stay.m_pHotel = hotel;
    stay.m_HotelPosition = P3f(10.0f, 20.0f, 1.5f);
    stay.m_Satisfaction.m_fStay = 55.0f;
    // A null entrance is still pushed, so the list has one entry in the tests that pass nullptr.
    stay.m_vpKnownParkEntrance.push_back(entrance);
    for (u32 d = 0; d < 2; ++d)
    {
        stoDayHoliday day;
        // Day numbers start above the 32-bit range: cut to 32 bits they would read 0 and 1, and
        // the comparison after loading would fail.
        day.m_uDayNumber = 0x100000000ull + d;
        day.m_dMoneySpent = 100.0 + d;
        day.m_dMaxMoneyToSpend = 150.0;
        day.m_fDaySatisfaction = 30.0f + (f32)d;
        for (u32 a = 0; a < 2; ++a)
        {
            stoActivity activity;
            activity.m_dMoneySpent = 10.0 * (a + 1);
            // Gives 0 and 1 on the first day, 10 and 11 on the second, so a loaded activity can be
            // told from its neighbours.
            activity.m_uFunScore = d * 10 + a;
            activity.m_uAttractivenessScore = 5;
            activity.m_TimeSlot = stTimeSlot(a ? "14-16" : "9-11");
            // The first activity has no entrance and the second has one, which puts both a null
            // and a real reference in each day.
            activity.m_pParkEntrance = a ? entrance : nullptr;
            day.m_vActivities.push_back(activity);
        }
        stay.m_Planning.m_vDays.push_back(day);
    }
    return stay;
}

// A stay chunk of that version with the given counts (entrance, days, activities of day 1).
std::vector<u8> StayBytes(u16 version, u32 entrances, u32 days, u32 activities)
{
    return sbChunkBytes(version, [=](oxStreamIO& out) {
        // The values 1 to 6 go in stream order, so a test can tell which field was read from
        // where: 1 is the arrival turn, 6 the total fun.
        sbPut<u32>(out, 1);
        sbPut<u32>(out, 2);
        sbPut<u32>(out, 3);
        sbPut<f64>(out, 4.0);
        sbPut<f64>(out, 5.0);
        sbPut<u32>(out, 6);
        sbPut<u32>(out, 0); // hotel
        stoStaySatisfaction().Serialize(out);
        sbPut<u32>(out, entrances);
        // A huge count is written with no entries behind it. The payload ends here, so 3000000
        // entrances are claimed and none follow.
        if (entrances > 100)
            return;
        for (u32 i = 0; i < entrances; ++i)
            sbPut<u32>(out, 0);
        // A version-0 stay ends after its entrances; the hotel position and the planning belong to
        // version 1.
        if (version < 1)
            return;
        for (f32 value : {7.0f, 8.0f, 9.0f})
            sbPut<f32>(out, value);
        cbSerializeTag planning(out, 0);
        sbPut<u32>(out, days);
        // With 0 days nothing needs to follow, and with 4000000 the missing days are the point.
        // Just a count of 1 gets a day chunk.
        if (days != 1)
            return;
        // This tag is nested in the planning tag. Locals are destroyed in reverse order, so the
        // day's tag goes before the one around it.
        cbSerializeTag day(out, 2);
        // The activity count leads the day, ahead of its number and money spent, and no activity
        // is written after it.
        sbPut<u32>(out, activities);
        sbPut<u64>(out, 1);
        sbPut<f64>(out, 2.0);
    });
}
} // namespace

TEST_F(StayPlanningTest, NewStay)
{
    stoStay stay;
    EXPECT_EQ(0u, stay.m_Planning.GetNbDaysPassed());
    EXPECT_EQ(0.0, stay.m_dInitialMoney);
    EXPECT_EQ(0.0, stay.m_dCurrentMoney);
    EXPECT_EQ(nullptr, stay.m_pHotel);
    EXPECT_TRUE(stay.m_vpKnownParkEntrance.empty());
    EXPECT_EQ(-1.0f, stay.m_Satisfaction.m_fStay);
    EXPECT_EQ(0.0, StayLuaNumber(stay, "NbDaysPassed"));
    EXPECT_EQ(-1.0, StayLuaNumber(stay, "SatisStay"));
    struct Row
    {
        const char* key;
        f64 value;
    };
    stay = MakeFullStay(nullptr, nullptr);
    // SatisStay is 55 because MakeFullStay sets that gauge; the other four still show their
    // initial 100. NbDaysPassed is 2, the number of days in the planning.
    const std::vector<Row> rows = {
        {"CurrentMoney", 640.5}, {"InitialMoney", 900.0}, {"TotalStayFun", 77.0},     {"StayDayDuration", 5.0},
        {"ArrivalStep", 3.0},    {"ArrivalTurn", 12.0},   {"SatisActivities", 100.0}, {"SatisFun", 100.0},
        {"SatisHotel", 100.0},   {"SatisMoney", 100.0},   {"SatisStay", 55.0},        {"NbDaysPassed", 2.0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, StayLuaNumber(stay, row.key)) << row.key;
}

TEST_F(StayPlanningTest, HotelPosition)
{
    stoRecordWorld world;
    stoStay stay;
    stoCoTouristHotel* hotel = world.NewHotel(P3f(4.0f, -2.0f, 7.5f));
    stay.SetHotel(hotel);
    EXPECT_EQ(hotel, stay.m_pHotel);
    EXPECT_EQ(4.0f, stay.m_HotelPosition.x);
    EXPECT_EQ(-2.0f, stay.m_HotelPosition.y);
    EXPECT_EQ(7.5f, stay.m_HotelPosition.z);
    for (stoCoTouristHotel* other : {world.NewBareHotel(), static_cast<stoCoTouristHotel*>(nullptr)})
    {
        // The real hotel is set again first, so the position is non-zero before each change. A
        // bare hotel and no hotel at all must both bring it back to 0.
        stay.SetHotel(hotel);
        stay.SetHotel(other);
        EXPECT_EQ(other, stay.m_pHotel);
        EXPECT_EQ(0.0f, stay.m_HotelPosition.x);
        EXPECT_EQ(0.0f, stay.m_HotelPosition.y);
        EXPECT_EQ(0.0f, stay.m_HotelPosition.z);
    }
}

TEST_F(StayPlanningTest, DaySatisfaction)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Row
    {
        const char* what;
        std::vector<f32> gauges;
        f32 cached;
        f32 result;
        bool reported;
    };
    // Up to three gauges give an eighth of their sum: 300 / 8 = 37.5. Four give three sixteenths:
    // 400 * 3 / 16 = 75, and 200 * 3 / 16 = 37.5. Five at 100 reach the cap of 100. A cached value
    // above 0 is returned as it is, so 42 wins over the 25 that two gauges of 100 would give; 0 or
    // less is computed from the gauges.
    const std::vector<Row> rows = {
        {"three at 100", {100, 100, 100}, 0.0f, 37.5f, false},
        {"four at 100", {100, 100, 100, 100}, 0.0f, 75.0f, false},
        {"five at 100: capped", {100, 100, 100, 100, 100}, 0.0f, 100.0f, false},
        {"four at 50", {50, 50, 50, 50}, 0.0f, 37.5f, false},
        {"one at 100", {100}, 0.0f, 12.5f, false},
        {"cached", {100, 100}, 42.0f, 42.0f, false},
        {"no activity", {}, 0.0f, 0.0f, false},
        {"a gauge no number counts 0", {nan, 100, 100}, 0.0f, 25.0f, true},
        {"negative sum is 0", {-100, 20}, 0.0f, 0.0f, true},
        {"cached below 0: computed again", {100, 100}, -3.0f, 25.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The error count below is for a single row, so earlier reports must go.
        m_pLog->Clear();
        stoDayHoliday day = MakeDay(row.gauges);
        day.m_fDaySatisfaction = row.cached;
        EXPECT_EQ(row.result, day.GetDaySatisfaction());
        // The second call must agree with the first and add no further error: the count below
        // covers both calls.
        EXPECT_EQ(row.result, day.GetDaySatisfaction());
        EXPECT_EQ(row.reported ? 1u : 0u, m_pLog->Count(oxLogType_ERROR));
    }
    // A day without activity is computed again once it has one.
    stoDayHoliday day;
    // The 0 returned here must not stick as a final result. The default activity added next has a
    // gauge of 100, hence 100 / 8 = 12.5.
    EXPECT_EQ(0.0f, day.GetDaySatisfaction());
    day.m_vActivities.push_back(stoActivity());
    EXPECT_EQ(12.5f, day.GetDaySatisfaction());
}

TEST_F(StayPlanningTest, DayViews)
{
    stoStay stay;
    EXPECT_EQ("0", stoPropertyText(stay, "Planning/NbDaysPassed"));
    for (u32 d = 1; d <= 30; ++d)
    {
        stoDayHoliday day = MakeDay({50});
        day.m_uDayNumber = d;
        stay.m_Planning.m_vDays.push_back(day);
        // The Day05 node is there from the start but has no value until the fifth day is added.
        // Since push_back may move the days in memory, a view has to find its day anew on each
        // read.
        EXPECT_EQ(d < 5 ? "<no value>" : "5", stoPropertyText(stay, "Planning/Day05/DayNumber")) << d;
    }
    EXPECT_EQ("30", stoPropertyText(stay, "Planning/NbDaysPassed"));
    EXPECT_EQ("30", stoPropertyText(stay, "Planning/Day30/DayNumber"));
    EXPECT_EQ("1", stoPropertyText(stay, "Planning/Day01/NbActivity"));
    // The views stop at Day30. A 31st day can be in the planning, as the next lines show, and
    // still gets no node.
    EXPECT_EQ("<no node>", stoPropertyText(stay, "Planning/Day31/DayNumber"));
    stay.m_Planning.m_vDays.push_back(MakeDay({}));
    EXPECT_EQ("<no node>", stoPropertyText(stay, "Planning/Day31/DayNumber"));
}

TEST_F(StayPlanningTest, ReadOnlyViewsAndSettableValues)
{
    stoStay stay = MakeFullStay(nullptr, nullptr);
    for (const char* path :
         {"Planning/NbDaysPassed", "Planning/Day01/DayNumber", "Planning/Day01/MoneySpent",
          "Planning/Day01/MaxMoneyToSpend", "Planning/Day01/DaySatisfaction", "Planning/Day01/NbActivity"})
    {
        const std::string before = stoPropertyText(stay, path);
        EXPECT_NE("<no value>", before) << path;
        // None of these paths reads 9 beforehand, so a write that got through despite returning
        // false would change the text compared below.
        EXPECT_FALSE(stoSetPropertyText(stay, path, "9")) << path;
        EXPECT_EQ(before, stoPropertyText(stay, path)) << path;
    }
    struct Row
    {
        const char* path;
        const char* value;
    };
    const std::vector<Row> rows = {
        {"ArrivalTurn", "40"},     {"ArrivalStep", "2"},   {"StayDayDuration", "6"},     {"InitialMoney", "1200.5"},
        {"CurrentMoney", "33.25"}, {"TotalStayFun", "19"}, {"Satisfaction/Hotel", "60"},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(stoSetPropertyText(stay, row.path, row.value)) << row.path;
    EXPECT_EQ(40u, stay.m_uArrivalTurn);
    EXPECT_EQ(2u, stay.m_uArrivalStep);
    EXPECT_EQ(6u, stay.m_uStayDayDuration);
    EXPECT_EQ(1200.5, stay.m_dInitialMoney);
    EXPECT_EQ(33.25, stay.m_dCurrentMoney);
    EXPECT_EQ(19u, stay.m_uTotalStayFun);
    EXPECT_EQ(60.0f, stay.m_Satisfaction.m_fHotel);
}

TEST_F(StayPlanningTest, OlderChunksKeepTheFieldsTheyLack)
{
    // A version-0 day: DaySatisfaction and MaxMoneyToSpend keep theirs.
    stoDayHoliday day;
    day.m_fDaySatisfaction = 42.0f;
    day.m_dMaxMoneyToSpend = 99.0;
    // A version-0 day with no activities, number 8 and 1.5 spent. The payload ends there, so the
    // two members set above have nothing to be read from.
    auto in = ReaderOfBytes(sbChunkBytes(0, [](oxStreamIO& out) {
        sbPut<u32>(out, 0);
        sbPut<u64>(out, 8);
        sbPut<f64>(out, 1.5);
    }));
    EXPECT_TRUE(day.Serialize(*in));
    EXPECT_EQ(8u, day.m_uDayNumber);
    EXPECT_EQ(1.5, day.m_dMoneySpent);
    EXPECT_EQ(42.0f, day.m_fDaySatisfaction);
    EXPECT_EQ(99.0, day.m_dMaxMoneyToSpend);

    // A version-0 stay: the hotel position and the planning keep theirs.
    stoStay stay = MakeFullStay(nullptr, nullptr);
    EXPECT_TRUE(
        ReadBack(StayBytes(0, 0, 0, 0), [&](oxStreamIO& in, cbSave& save) { return stay.Serialize(in, &save); }));
    EXPECT_EQ(1u, stay.m_uArrivalTurn);
    EXPECT_EQ(6u, stay.m_uTotalStayFun);
    // 10 is the x that MakeFullStay set, and the two days below are its days too; the chunk
    // supplied neither.
    EXPECT_EQ(10.0f, stay.m_HotelPosition.x);
    EXPECT_EQ(2u, stay.m_Planning.GetNbDaysPassed());
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(StayPlanningTest, CountsThatCannotFit)
{
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
        u32 entrances;
        u32 days;
        u32 activities; // of day 1
        const char* error;
    };
    // Each load stops at a different depth. A bad entrance count empties the entrances but leaves
    // the planning with its 2 days of 2 activities. A bad day count comes after one entrance was
    // read and leaves no days. A bad activity count leaves one day without activities.
    const std::vector<Row> rows = {
        {"entrances", StayBytes(1, 3000000, 0, 0), 0, 2, 2, "park entrances cannot fit"},
        {"days", StayBytes(1, 1, 4000000, 0), 1, 0, 0, "days cannot fit"},
        {"activities", StayBytes(1, 1, 1, 5000000), 1, 1, 0, "activities cannot fit"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        stoStay stay = MakeFullStay(nullptr, nullptr);
        auto in = ReaderOfBytes(row.bytes);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        EXPECT_FALSE(stay.Serialize(*in, &save));
        // Even a failed load must leave the reader at the end of the chunk, which here is the end
        // of the stream.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(row.entrances, (u32)stay.m_vpKnownParkEntrance.size());
        // Stops the test on a wrong count, because the check below indexes the first day.
        ASSERT_EQ(row.days, stay.m_Planning.GetNbDaysPassed());
        if (row.days)
        {
            EXPECT_EQ(row.activities, stay.m_Planning.m_vDays[0].GetNbActivity());
        }
        EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, row.error));
        // A failed load has to clear the pointer as well; left set, it would refer to this pass's
        // save after that is gone.
        EXPECT_EQ(nullptr, g_pstoDayHolidaySave);
    }
}

TEST_F(StayPlanningTest, SaveMapsTheHotelAndEntrances)
{
    stoRecordWorld world;
    stoCoTouristHotel* hotel = world.NewHotel(P3f(1.0f, 2.0f, 3.0f));
    stoCoParkEntrance* entrance = world.NewEntrance();
    const stoStay stay = MakeFullStay(hotel, entrance);
    // The hotel registers before the stay, the entrance after it.
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        hotel->SerializeChunk(out, &save);
        EXPECT_TRUE(stoStay(stay).Serialize(out, &save));
        entrance->SerializeChunk(out, &save);
    });
    // Separate objects from the ones saved, so the pointer checks below pass only if the
    // references were mapped to the loaded objects.
    stoCoTouristHotel* loadedHotel = world.NewBareHotel();
    stoCoParkEntrance* loadedEntrance = world.NewEntrance();
    stoStay loaded;
    EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) {
        // The chunks are read in the order they were written. The entrance loads last, so the
        // stay's references to it can be resolved only after the stay itself has been read.
        return loadedHotel->SerializeChunk(in, &save) && loaded.Serialize(in, &save) &&
               loadedEntrance->SerializeChunk(in, &save);
    }));
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
    EXPECT_EQ(loadedHotel, loaded.m_pHotel);
    ASSERT_EQ(1u, loaded.m_vpKnownParkEntrance.size());
    EXPECT_EQ(loadedEntrance, loaded.m_vpKnownParkEntrance[0]);
    ASSERT_EQ(2u, loaded.m_Planning.GetNbDaysPassed());
    for (u32 d = 0; d < 2; ++d)
    {
        const stoDayHoliday& day = loaded.m_Planning.m_vDays[d];
        EXPECT_EQ(0x100000000ull + d, day.m_uDayNumber);
        ASSERT_EQ(2u, day.GetNbActivity());
        EXPECT_EQ(nullptr, day.m_vActivities[0].m_pParkEntrance);
        EXPECT_EQ(loadedEntrance, day.m_vActivities[1].m_pParkEntrance);
        EXPECT_EQ(d * 10 + 1, day.m_vActivities[1].m_uFunScore);
    }
    // The stay's own stored position, not the x of 1 that the hotel was created with: loading does
    // not take it from the hotel.
    EXPECT_EQ(10.0f, loaded.m_HotelPosition.x);
    EXPECT_EQ(55.0f, loaded.m_Satisfaction.m_fStay);
    EXPECT_EQ(nullptr, g_pstoDayHolidaySave);
}

TEST_F(StayPlanningTest, GoldenChunks)
{
    stoRecordWorld world;
    stoCoTouristHotel* hotel = world.NewHotel(P3f(1.0f, 2.0f, 3.0f));
    stoCoParkEntrance* entrance = world.NewEntrance();
    const stoStay stay = MakeFullStay(hotel, entrance);
    auto writeStay = [&](const stoStay& record) {
        return Written([&](oxStreamIO& out, cbSave& save) {
            // The stay stores references to both objects, so they are registered before it is
            // written, and in the same order each time so that two writes can be compared byte for
            // byte.
            save.RegisterObject(hotel);
            save.RegisterObject(entrance);
            stoStay(record).Serialize(out, &save);
        });
    };
    const std::vector<u8> bytes = writeStay(stay);
    ExpectGolden("stoStay_v1.bin", bytes);
    stoStay read;
    EXPECT_TRUE(ReadBack(Golden("stoStay_v1.bin"), [&](oxStreamIO& in, cbSave& save) {
        // Registered ahead of the read, in the order used for writing, so the references in the
        // golden chunk lead to this hotel and this entrance.
        save.RegisterObject(hotel, 0, stoCoTouristHotel::E_COMPONENT_TYPE);
        save.RegisterObject(entrance, 0, stoCoParkEntrance::E_COMPONENT_TYPE);
        return read.Serialize(in, &save);
    }));
    EXPECT_EQ(hotel, read.m_pHotel);
    EXPECT_EQ(bytes, writeStay(read));
    ExpectGolden("stoStay_v0.bin", StayBytes(0, 1, 0, 0));
    stoStay old = stay;
    EXPECT_TRUE(
        ReadBack(Golden("stoStay_v0.bin"), [&](oxStreamIO& in, cbSave& save) { return old.Serialize(in, &save); }));
    EXPECT_EQ(2u, old.m_Planning.GetNbDaysPassed());

    // The planning and the days alone, without references.
    stoStayPlanning planning = stay.m_Planning;
    // No entrance is registered in the saves used below, so the activities must not refer to one.
    for (stoDayHoliday& d : planning.m_vDays)
        for (stoActivity& a : d.m_vActivities)
            a.m_pParkEntrance = nullptr;
    const std::vector<u8> planned = Written([&](oxStreamIO& out, cbSave& save) { planning.Serialize(out, &save); });
    ExpectGolden("stoStayPlanning_v0.bin", planned);
    stoStayPlanning readPlanning;
    EXPECT_TRUE(ReadBack(Golden("stoStayPlanning_v0.bin"),
                         [&](oxStreamIO& in, cbSave& save) { return readPlanning.Serialize(in, &save); }));
    EXPECT_EQ(planned, Written([&](oxStreamIO& out, cbSave& save) { readPlanning.Serialize(out, &save); }));

    stoDayHoliday day = MakeDay({80, 60});
    day.m_uDayNumber = 3;
    day.m_dMoneySpent = 70.0;
    day.m_dMaxMoneyToSpend = 120.0;
    // Matches what the gauges would give, (80 + 60) / 8 = 17.5.
    day.m_fDaySatisfaction = 17.5f;
    auto writeDay = [&](stoDayHoliday& record) {
        return Written([&](oxStreamIO& out, cbSave& save) {
            // The day finds its save through this pointer. It is reset right after the call
            // because the save belongs to the callback's caller and may not outlive it.
            g_pstoDayHolidaySave = &save;
            record.Serialize(out);
            g_pstoDayHolidaySave = nullptr;
        });
    };
    const std::vector<u8> dayBytes = writeDay(day);
    ExpectGolden("stoDayHoliday_v2.bin", dayBytes);
    stoDayHoliday readDay;
    EXPECT_TRUE(ReadBack(Golden("stoDayHoliday_v2.bin"), [&](oxStreamIO& in, cbSave& save) {
        g_pstoDayHolidaySave = &save;
        // The result is kept in a local so that the pointer can be cleared before returning,
        // whether the read worked or not.
        const bool ok = readDay.Serialize(in);
        g_pstoDayHolidaySave = nullptr;
        return ok;
    }));
    EXPECT_EQ(dayBytes, writeDay(readDay));
    struct Old
    {
        const char* file;
        u16 version;
        f32 satisfaction;
        f64 maxMoney;
    };
    // Version 1 carries a satisfaction, so 21 replaces the preset 6, while the maximum money keeps
    // its preset 5. Version 0 carries neither, so both presets stay.
    for (const Old& o : {Old{"stoDayHoliday_v1.bin", 1, 21.0f, 5.0}, Old{"stoDayHoliday_v0.bin", 0, 6.0f, 5.0}})
    {
        ExpectGolden(o.file, sbChunkBytes(o.version, [&](oxStreamIO& out) {
                         sbPut<u32>(out, 0);
                         sbPut<u64>(out, 4);
                         sbPut<f64>(out, 11.0);
                         if (o.version >= 1)
                             sbPut<f32>(out, 21.0f);
                     }));
        stoDayHoliday older;
        older.m_fDaySatisfaction = 6.0f;
        older.m_dMaxMoneyToSpend = 5.0;
        EXPECT_TRUE(ReadBack(Golden(o.file), [&](oxStreamIO& in, cbSave&) { return older.Serialize(in); }));
        EXPECT_EQ(4u, older.m_uDayNumber);
        EXPECT_EQ(o.satisfaction, older.m_fDaySatisfaction);
        EXPECT_EQ(o.maxMoney, older.m_dMaxMoneyToSpend);
    }
}
