/*
 * These tests drive tourist components through their stay, day start, script choices, payments,
 * Lua export and links to buildings. Tourists and buildings come from the pools of the base
 * fixture, and Lua tables built from short strings stand for what the script hands over. Most
 * tests walk a table of rows and make a new tourist for each row, so counts and budgets do not
 * carry over. The handle test instead reuses one tourist, because handles follow the order in
 * which the pools were filled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pesGemTouristWorld.h"

namespace
{
// Adds two Lua helpers to the shared fixture. Choice wraps the given fields in braces and leaves
// the table on the stack, returning its absolute index, so later pushes do not shift it. Nothing
// pops it, so each call leaves the stack one slot higher.
class GemTourist : public pesGemTouristTest
{
protected:
    // An action row of the script: name, visual index, hour; BuildingPointer as given.
    s32 Choice(const std::string& fields) { return Table(("{" + fields + "}").c_str()); }

    // True when a light user data (an address) is anywhere in the table at index.
    bool HoldsAddress(s32 index, int depth = 0)
    {
        // Walks the table with lua_next, which takes the previous key from the top of the stack.
        // The closing call pops the last key, so the stack ends at the height it started from.
        bool found = false;
        lua_pushnil(m_pLua);
        while (lua_next(m_pLua, index) != 0)
        {
            // An absolute index is needed here, because the recursive call pushes its own keys and
            // values and a relative index would then point elsewhere.
            const s32 value = lua_gettop(m_pLua);
            // Full user data is counted as well as light user data. Nested tables are followed
            // four levels below the first, which also ends the walk if a table contains itself.
            if (lua_type(m_pLua, value) == LUA_TLIGHTUSERDATA || lua_type(m_pLua, value) == LUA_TUSERDATA)
                found = true;
            else if (lua_istable(m_pLua, value) && depth < 4)
                found = HoldsAddress(value, depth + 1) || found;
            // Drops only the value. The key must stay on top for the next lua_next call.
            lua_pop(m_pLua, 1);
        }
        return found;
    }
};
} // namespace

TEST_F(GemTourist, TheStayIsCountedInStepsAndEndsTheStay)
{
    // A day has 8 steps, so 3 days give 24, and 2.9 days are cut to 2 and give 16. A negative stay
    // becomes 0. The huge stay is held at the largest u32 for steps too, where a plain
    // multiplication by 8 would wrap to 0xFFFFFFF8. Money that is absent or not a number reads as
    // 0.
    const struct
    {
        const char* m_szTable;
        u32 m_uDays;
        u32 m_uSteps;
        f32 m_fBudget;
    } rows[] = {
        {"{StayDuration = 3, MoneyPerTourist = 120.5}", 3, 24, 120.5f},
        {"{StayDuration = 0, MoneyPerTourist = 10}", 0, 0, 10.0f},
        {"{StayDuration = -4}", 0, 0, 0.0f},
        {"{StayDuration = 1e12}", 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f},
        {"{StayDuration = 2.9, MoneyPerTourist = 'lots'}", 2, 16, 0.0f},
    };
    for (const auto& row : rows)
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->InitFromLua(m_pLua, Table(row.m_szTable));
        EXPECT_EQ(row.m_uDays, tourist->GetStayDuration()) << row.m_szTable;
        EXPECT_EQ(row.m_uDays, tourist->GetRemainingDays()) << row.m_szTable;
        EXPECT_EQ(row.m_uSteps, tourist->GetRemainingSteps()) << row.m_szTable;
        EXPECT_EQ(row.m_fBudget, tourist->GetCurrentBudget()) << row.m_szTable;
        EXPECT_EQ(row.m_fBudget, tourist->GetInitialBudget()) << row.m_szTable;
    }
    pesCoGemTourist* tourist = NewTourist();
    tourist->InitFromLua(m_pLua, Table("{StayDuration = 3}"));
    // Runs 23 of the 24 steps with hours 1 to 7, then 0 again, so exactly one step is left and the
    // tourist must still be staying.
    for (u32 step = 1; step < 24; ++step)
        tourist->UpdateStep(step % 8);
    EXPECT_EQ(pesEGemTouristState_STAYING, tourist->GetState());
    EXPECT_FALSE(tourist->IsLeaving());
    // The 24th step passes hour 0, as 24 % 8 would, and is the one that changes the state.
    tourist->UpdateStep(0);
    EXPECT_EQ(pesEGemTouristState_STAY_OVER, tourist->GetState());
    EXPECT_TRUE(tourist->IsLeaving());
    // Steps never go below 0.
    tourist->UpdateStep(0);
    EXPECT_EQ(0u, tourist->GetRemainingSteps());
    for (pesEGemTouristState state : {pesEGemTouristState_STAYING_TOO, pesEGemTouristState_STAYING})
    {
        // No steps are left at this point, so IsLeaving must follow the state and not the step
        // counter.
        tourist->SetState(state);
        EXPECT_FALSE(tourist->IsLeaving());
    }
}

TEST_F(GemTourist, TheDayStartDecaysTheGaugesWhileDaysAreLeft)
{
    // GaugesMemory is the factor kept overnight: 40 * 0.5 gives 20, 1 keeps everything, and a
    // missing value empties the gauges. With no days left nothing decays, the three OK actions
    // stay counted and the day count stays at 0 instead of wrapping.
    const struct
    {
        const char* m_szStay;
        const char* m_szReputation;
        f32 m_fCurrent;
        f32 m_fOK;
        u32 m_uDaysAfter;
    } rows[] = {
        {"{StayDuration = 2}", "{GaugesMemory = 0.5}", 20.0f, 0.0f, 1},
        {"{StayDuration = 2}", "{GaugesMemory = 1}", 40.0f, 0.0f, 1},
        {"{StayDuration = 2}", "{}", 0.0f, 0.0f, 1},
        {"{StayDuration = 0}", "{GaugesMemory = 0.5}", 40.0f, 3.0f, 0},
    };
    for (const auto& row : rows)
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->InitFromLua(m_pLua, Table(row.m_szStay));
        // Taken by reference, since a copy would leave the tourist's own gauges unchanged.
        for (gtGauge& gauge : tourist->GetGauges())
        {
            gauge.m_fCurrent = 40.0f;
            gauge.m_fMax = 80.0f;
        }
        // Three satisfying actions before the day ends.
        for (int i = 0; i < 3; ++i)
            tourist->UpdateFromLuaInfo(m_pLua, Choice("VisualActionName = 'Sleep', ActionVisualIndex = 1, Hour = 2"));
        tourist->StartNewDay(m_pLua, Table(row.m_szReputation));
        for (gtGauge& gauge : tourist->GetGauges())
        {
            EXPECT_EQ(row.m_fCurrent, gauge.m_fCurrent) << row.m_szStay << row.m_szReputation;
            // The maximum starts at twice the current value, 80 against 40, and decays by the same
            // factor, so the ratio holds in every row.
            EXPECT_EQ(row.m_fCurrent * 2.0f, gauge.m_fMax) << row.m_szStay << row.m_szReputation;
        }
        EXPECT_EQ(row.m_fOK, tourist->GetOKCount()) << row.m_szStay << row.m_szReputation;
        EXPECT_EQ(0.0f, tourist->GetKOCount());
        EXPECT_EQ(row.m_uDaysAfter, tourist->GetRemainingDays());
    }
}

TEST_F(GemTourist, TheScriptsChoiceIsReadFromTheActionTable)
{
    // The script's hour counts from 1 and is stored from 0, so Hour = 3 is kept as 2. An unknown
    // name still has its hour stored, whereas a missing name leaves the reset value -1. OK flag
    // and priority belong to the entry and survive a wrong visual index; place, icon and bubble
    // text belong to the visual.
    const struct
    {
        const char* m_szChoice;
        bool m_bTaken;
        const char* m_szSaynete;
        gtEWhere m_eWhere;
        bool m_bOK;
        s32 m_iPriority;
        s32 m_iHour;
        s32 m_iIcon;
        const char* m_szBulle;
    } rows[] = {
        {"VisualActionName = 'SkiRun', ActionVisualIndex = 1, Hour = 3", true, "SkiJump", gtEWhere_ON_BUILDING, true, 5,
         2, 3, "#Bulle_SkiRun"},
        {"VisualActionName = 'SkiRun', ActionVisualIndex = 2, Hour = 8", true, "", gtEWhere_ON_ROAD, true, 5, 7, 4,
         "#Bulle_SkiFall"},
        {"VisualActionName = 'WaitLift', ActionVisualIndex = 1, Hour = 1", true, "", gtEWhere_NOWHERE, false, 2, 0, 7,
         "#Bulle_Wait"},
        // A visual index the entry lacks keeps the reset visual fields.
        {"VisualActionName = 'Sleep', ActionVisualIndex = 9, Hour = 1", true, "", gtEWhere_NOWHERE, true, 1, 0, 0, ""},
        {"VisualActionName = 'Ghost', ActionVisualIndex = 1, Hour = 4", false, "", gtEWhere_NOWHERE, false, 0, 3, 0,
         ""},
        {"ActionVisualIndex = 1, Hour = 4", false, "", gtEWhere_NOWHERE, false, 0, -1, 0, ""},
    };
    for (const auto& row : rows)
    {
        // Emptied per row so that the Ghost message counted below can only come from this row's
        // choice.
        m_Log.Clear();
        pesCoGemTourist* tourist = NewTourist();
        tourist->UpdateFromLuaInfo(m_pLua, Choice(row.m_szChoice));
        const gtAction& action = tourist->GetAction();
        EXPECT_STREQ(row.m_szSaynete, action.m_Saynete.c_str()) << row.m_szChoice;
        EXPECT_EQ(row.m_eWhere, action.m_eWhere) << row.m_szChoice;
        EXPECT_EQ(row.m_bOK, action.m_bIsOK) << row.m_szChoice;
        EXPECT_EQ(row.m_iPriority, action.m_iPriorityPoint) << row.m_szChoice;
        EXPECT_EQ(row.m_iHour, action.m_iHour) << row.m_szChoice;
        EXPECT_EQ(row.m_iIcon, action.m_iIcon) << row.m_szChoice;
        EXPECT_STREQ(row.m_szBulle, action.m_BulleLocKey.c_str()) << row.m_szChoice;
        // Satisfaction counts taken actions only.
        EXPECT_EQ(row.m_bTaken ? 1.0f : 0.0f, tourist->GetOKCount() + tourist->GetKOCount()) << row.m_szChoice;
        // With no action taken the result must be 0, so the empty count may not end in a division
        // of 0 by 0.
        EXPECT_EQ(row.m_bTaken && row.m_bOK ? 100.0f : 0.0f, tourist->GetSatisfaction()) << row.m_szChoice;
        const bool ghost = std::string(row.m_szChoice).find("Ghost") != std::string::npos;
        // The unknown name is logged exactly once. The row without a name is refused as well, but
        // must not log this message.
        EXPECT_EQ(ghost ? 1u : 0u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sModule == "GEMTOURISM" && r.m_sText == "gtAction::UpdateFromLuaInfo : Ghost doesn't exist";
        })) << row.m_szChoice;
    }
    // One OK and one KO give half satisfaction.
    pesCoGemTourist* mixed = NewTourist();
    mixed->UpdateFromLuaInfo(m_pLua, Choice("VisualActionName = 'SkiRun', ActionVisualIndex = 1, Hour = 1"));
    mixed->UpdateFromLuaInfo(m_pLua, Choice("VisualActionName = 'WaitLift', ActionVisualIndex = 1, Hour = 1"));
    // One OK out of two taken actions: 1 / (1 + 1) * 100 = 50.
    EXPECT_EQ(50.0f, mixed->GetSatisfaction());
}

TEST_F(GemTourist, ALeavingTouristIgnoresTheScript)
{
    // STAYING_TOO is in this list although IsLeaving is false for it, so the script is shut out by
    // more states than those that count as leaving.
    for (pesEGemTouristState state : {pesEGemTouristState_STAY_OVER, pesEGemTouristState_EVICTED,
                                      pesEGemTouristState_REFUSED, pesEGemTouristState_STAYING_TOO})
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->UpdateFromLuaInfo(m_pLua, Choice("VisualActionName = 'SkiRun', ActionVisualIndex = 1, Hour = 3"));
        // Set only after a first choice was taken, so there is an action and an OK count that the
        // second choice could wrongly replace.
        tourist->SetState(state);
        tourist->UpdateFromLuaInfo(m_pLua, Choice("VisualActionName = 'WaitLift', ActionVisualIndex = 1, Hour = 1"));
        EXPECT_STREQ("SkiRun", tourist->GetAction().m_Name.c_str()) << state;
        EXPECT_EQ(1.0f, tourist->GetOKCount()) << state;
        EXPECT_EQ(0.0f, tourist->GetKOCount()) << state;
    }
}

TEST_F(GemTourist, PaymentsTakeNoMoreThanTheBudget)
{
    // An amount equal to the budget is still paid, and 0 can be paid from an empty budget. A
    // refused payment takes nothing, not even a part. NaN is refused, so it cannot spread into the
    // budget. A negative amount counts as paid and raises 10 to 15.
    const struct
    {
        f32 m_fBudget;
        f32 m_fAmount;
        bool m_bPaid;
        f32 m_fLeft;
    } rows[] = {
        {50.0f, 50.0f, true, 0.0f},   {50.0f, 20.0f, true, 30.0f},
        {50.0f, 50.5f, false, 50.0f}, {50.0f, std::numeric_limits<f32>::quiet_NaN(), false, 50.0f},
        {0.0f, 0.0f, true, 0.0f},     {10.0f, -5.0f, true, 15.0f},
    };
    for (const auto& row : rows)
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->AddBudget(row.m_fBudget);
        EXPECT_EQ(row.m_bPaid, tourist->Pay(row.m_fAmount)) << row.m_fAmount;
        EXPECT_EQ(row.m_fLeft, tourist->GetCurrentBudget()) << row.m_fAmount;
    }
}

TEST_F(GemTourist, LuaSeesHandlesNotAddresses)
{
    // Created first so that the hotel is second in its pool and its handle is 2. The spare tourist
    // below does the same for the tourist under test.
    pesCoGemTourismBuilding* first = NewBuilding();
    pesCoGemTourismBuilding* hotel = NewBuilding();
    NewTourist();
    pesCoGemTourist* tourist = NewTourist();
    tourist->SetHotel(hotel);
    // Both values have a fraction to show that export cuts toward zero: 12.9 becomes 12 and -3.7
    // becomes -3, where rounding down would give -4.
    tourist->GetGauges()[2].m_fCurrent = 12.9f;
    tourist->GetGauges()[2].m_fMax = -3.7f;
    tourist->AddBudget(99.99f);
    tourist->SetProfileIndex(4);
    tourist->SetSkiLevel(pesESkiLevel_Red);
    lua_newtable(m_pLua);
    const s32 table = lua_gettop(m_pLua);
    ASSERT_TRUE(tourist->GetLuaInfo(m_pLua, table));
    EXPECT_FALSE(HoldsAddress(table));
    // Indices are exported counting from 1, so profile 4 appears as 5, and the budget 99.99 is cut
    // to 99.
    const struct
    {
        const char* m_szKey;
        lua_Integer m_iValue;
    } rows[] = {{"Pointer", 2},
                {"HotelPointer", 2},
                {"ProfileIndex", 5},
                {"CurrentBudget", 99},
                {"SkiLevel", pesESkiLevel_Red},
                {"DecalTimer", tourist->GetDecalTimer()}};
    for (const auto& row : rows)
    {
        lua_getfield(m_pLua, table, row.m_szKey);
        // The type is checked separately because lua_tointeger also converts numeric strings.
        EXPECT_EQ(LUA_TNUMBER, lua_type(m_pLua, -1)) << row.m_szKey;
        EXPECT_EQ(row.m_iValue, lua_tointeger(m_pLua, -1)) << row.m_szKey;
        lua_pop(m_pLua, 1);
    }
    EXPECT_GE(tourist->GetDecalTimer(), 0);
    EXPECT_LT(tourist->GetDecalTimer(), 8);
    lua_getfield(m_pLua, table, "Gauges");
    lua_getfield(m_pLua, -1, "Love");
    lua_getfield(m_pLua, -1, "Current");
    EXPECT_EQ(12.0, lua_tonumber(m_pLua, -1));
    // The value of Current is still on top, so the gauge table is now at -2.
    lua_getfield(m_pLua, -2, "Max");
    EXPECT_EQ(-3.0, lua_tonumber(m_pLua, -1));
    lua_settop(m_pLua, table);

    // A building handle back from the script names a building of the pool or nothing.
    const struct
    {
        const char* m_szPointer;
        pesCoGemTourismBuilding* m_pBuilding;
        size_t m_uWarnings;
    } back[] = {
        {"1", first, 0},   {"2", hotel, 0},     {"nil", nullptr, 0}, {"0", nullptr, 0},
        {"3", nullptr, 1}, {"1.5", nullptr, 1}, {"'1'", nullptr, 1}, {"{}", nullptr, 1},
    };
    // Two buildings exist, so 1 and 2 resolve. Both nil and 0 mean no building and give no
    // warning. A handle past the pool, a fraction, a string or a table also gives null, but with
    // one warning; the string '1' is not converted.
    for (const auto& row : back)
    {
        m_Log.Clear();
        tourist->UpdateFromLuaInfo(
            m_pLua,
            Choice(std::string("VisualActionName = 'SkiRun', ActionVisualIndex = 1, Hour = 1, BuildingPointer = ") +
                   row.m_szPointer));
        EXPECT_EQ(row.m_pBuilding, tourist->GetAction().m_pBuilding) << row.m_szPointer;
        EXPECT_EQ(row.m_uWarnings, m_Log.CountFrom(oxLogType_WARNING, "PluginEngineSim")) << row.m_szPointer;
    }
    tourist->SetHotel(nullptr);
}

TEST_F(GemTourist, HotelsAndTouristsForgetEachOtherWhenOneGoes)
{
    pesCoGemTourismBuilding* hotel = NewBuilding();
    pesCoGemTourismBuilding* other = NewBuilding();
    pesCoGemTourist* guest = NewTourist();
    pesCoGemTourist* visitor = NewTourist();
    guest->SetHotel(hotel);
    visitor->SetHotel(other);
    // The visitor is also listed by the hotel (a guest of another building).
    hotel->AddTourist(visitor);
    hotel->AddTourist(visitor);
    // SetHotel has put the guest into the hotel's list, and adding the visitor twice lists it
    // once, which makes two.
    ASSERT_EQ(2u, (u32)hotel->GetTourists().size());
    // Destroying the hotel evicts both and ends: no guest is left in its list.
    m_pBuildingComponents->DestroyComponent(hotel);
    EXPECT_EQ(pesEGemTouristState_EVICTED, guest->GetState());
    EXPECT_EQ(pesEGemTouristState_EVICTED, visitor->GetState());
    EXPECT_EQ(nullptr, guest->GetHotel());
    // Eviction reaches everyone the destroyed building listed, but the hotel link is cleared only
    // where it pointed to that building.
    EXPECT_EQ(other, visitor->GetHotel());

    // A tourist that goes is forgotten by every building listing it.
    pesCoGemTourismBuilding* third = NewBuilding();
    // The visitor is now listed by two buildings in different ways: by other through SetHotel and
    // by third through AddTourist. Both lists must drop it when it is destroyed.
    third->AddTourist(visitor);
    m_pTourists->DestroyComponent(visitor);
    EXPECT_TRUE(other->GetTourists().empty());
    EXPECT_TRUE(third->GetTourists().empty());
}
