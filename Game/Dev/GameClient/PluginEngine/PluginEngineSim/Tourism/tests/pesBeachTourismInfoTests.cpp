// The beach tourism rules' statistics: the property paths and their flags, the
// LastMonth record as property and as Lua table, the departures records, the
// tourist counts of the Lua table, and "Stats/CheatCash" behind its setting.
#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "cbGlobalSettings.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "pesBeachTourismWorld.h"

// Reads the tourism statistics in two ways, through the rules' property tree and through the table
// that ExportToLua fills, and compares both with values written straight into the rules. The
// fixture adds a Lua state to the shared world, and its helpers turn a path or a chain of keys
// into a text, a variable or a number. A failed lookup comes back as a recognisable answer instead
// of a crash on a null node. The cheat cash test also depends on the global settings, which are
// rebuilt for each of its rows and dropped at teardown.
class BeachTourismInfo : public pesBeachTourismWorld
{
protected:
    void SetUp() override
    {
        pesBeachTourismWorld::SetUp();
        L = luaL_newstate();
    }
    void TearDown() override
    {
        lua_close(L);
        // Runs after each test, also after those that never called AllowCheatCash, so a setting
        // made by one test cannot reach the next.
        cbGlobalSettings::Destroy();
        pesBeachTourismWorld::TearDown();
    }
    // The text at a property path; "<none>" when the path or its value is missing.
    std::string Text(const char* path)
    {
        mpProperty* node = m_pRules->GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(m_pRules.get()) : nullptr;
        oxString text;
        return variable && variable->ToString(text) ? text.c_str() : "<none>";
    }
    mpBaseVariable* Variable(const char* path)
    {
        mpProperty* node = m_pRules->GetProperty(path);
        return node ? node->GetVariable(m_pRules.get()) : nullptr;
    }
    // The number at a path of keys in the table ExportToLua fills.
    double LuaNumber(std::initializer_list<const char*> keys)
    {
        // The new table sits at index -1, where ExportToLua expects its target. Each turn of the
        // loop pushes a child and removes its parent, so a single slot stays in use however long
        // the path is. Only the last key may be absent: that gives nil, while indexing a nil
        // parent would raise a Lua error outside any protected call.
        lua_newtable(L);
        EXPECT_TRUE(m_pRules->ExportToLua(L, -1));
        for (const char* key : keys)
        {
            lua_getfield(L, -1, key);
            lua_remove(L, -2);
        }
        // -1 marks a missing or non-numeric value. No expected value in these tests is negative,
        // so an absent key fails its comparison, even where 0 is expected.
        const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
        lua_pop(L, 1);
        return value;
    }
    void AllowCheatCash(bool allowed)
    {
        // Starting from new settings keeps the flag of an allowed row from leaking into a refused
        // one. For a refused row nothing is written, so that case covers an absent entry, not one
        // set to false.
        cbGlobalSettings::Destroy();
        ASSERT_TRUE(cbGlobalSettings::Create());
        if (allowed)
            cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Debug/AllowCheatCash", true);
    }

    lua_State* L = nullptr;
};

TEST_F(BeachTourismInfo, LastMonthKeysCarryThePreviousValues)
{
    m_pRules->m_uNbActivityProcessed = 30;
    m_pRules->m_uNbLeavingTourists = 6;
    m_pRules->m_LastMonth.m_uNbActivityProcessed = 21;
    m_pRules->m_LastMonth.m_uNbLeavingTourists = 4;
    m_pRules->m_LastMonth.m_fHotelSatisfaction = 47.5f;
    // The two numbers of a row differ, such as 30 and 21, so a key bound to the wrong record is
    // noticed. The live HotelSatisfaction is not written above and must still be 0.
    const struct
    {
        const char* key;
        double live;
        double last;
    } rows[] = {{"NbActivityProcessed", 30, 21}, {"NbLeavingTourists", 6, 4}, {"HotelSatisfaction", 0, 47.5}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.key);
        const std::string live = std::string("Stats/") + row.key;
        const std::string last = std::string("Stats/LastMonth/") + row.key;
        EXPECT_DOUBLE_EQ(row.live, std::stod(Text(live.c_str())));
        EXPECT_DOUBLE_EQ(row.last, std::stod(Text(last.c_str())));
        EXPECT_DOUBLE_EQ(row.live, LuaNumber({"Stats", row.key}));
        EXPECT_DOUBLE_EQ(row.last, LuaNumber({"Stats", "LastMonth", row.key}));
    }
}

TEST_F(BeachTourismInfo, PathsAreReadOnlyButTheThreeSwitches)
{
    const struct
    {
        const char* path;
        bool writable;
    } rows[] = {
        {"Stats/NbIncommingTourists", false},
        {"Stats/TotalExpenses", false},
        {"Stats/HotelSatisfaction", false},
        {"Stats/NewActivityAttractiveness", true},
        {"Stats/NewTourismImmigration", true},
        {"Stats/CheatCash", true},
        {"Stats/_LeavingTourist/R1/Total", false},
        {"Stats/_LeavingTourist/R4/Unsatisfied", false},
        {"Stats/LastMonth/TotalIncome", false},
        {"Stats/MoneySpentByHourAndRichness/H01", false},
        {"Stats/MoneySpentByHourAndRichness/H24", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        mpBaseVariable* variable = Variable(row.path);
        // Stops the whole test at the first missing path, because the next line reads the
        // variable's flags.
        ASSERT_NE(nullptr, variable);
        EXPECT_EQ(row.writable, (variable->GetFlags() & mpEFlag_READONLY) == 0);
    }
    // The keys end at H24 and R4. One step past either end must give no node at all, not an empty
    // one.
    EXPECT_EQ(nullptr, m_pRules->GetProperty("Stats/MoneySpentByHourAndRichness/H25"));
    EXPECT_EQ(nullptr, m_pRules->GetProperty("Stats/_LeavingTourist/R5"));
}

TEST_F(BeachTourismInfo, TheDeparturesRecordsAndTheHourlyVectorsArePublished)
{
    // The arrays count from 0 and the keys from 1: index 2 is published as R3 and hour index 23 as
    // H24. R1 is left untouched and must read 0.
    m_pRules->m_aLeavingTourist[2].m_uSatisfied = 5;
    m_pRules->m_aLeavingTourist[2].m_uTotal = 9;
    m_pRules->m_avMoneySpentByHour[23] = {1.0f, 2.0f, 3.5f, 4.0f};
    EXPECT_EQ("5", Text("Stats/_LeavingTourist/R3/Satisfied"));
    EXPECT_EQ("9", Text("Stats/_LeavingTourist/R3/Total"));
    EXPECT_EQ("0", Text("Stats/_LeavingTourist/R1/Total"));
    // Looks for the third value inside the text, so the separators and the layout of the vector
    // stay free to change.
    EXPECT_NE(std::string::npos, Text("Stats/MoneySpentByHourAndRichness/H24").find("3.5"));
}

TEST_F(BeachTourismInfo, TheLuaTableCountsTheSetsTouristsByRichness)
{
    ASSERT_TRUE(Start());
    NewTourist(2);
    NewTourist(2);
    NewTourist(4);
    // A tourist of a richness outside 1 to 4 counts in the total only.
    NewTourist(7);
    // The total is 2 + 1 + 1 = 4, the last being the tourist of richness 7, while the counts by
    // richness add up to 3.
    EXPECT_DOUBLE_EQ(4, LuaNumber({"NbTouristsAll"}));
    EXPECT_DOUBLE_EQ(0, LuaNumber({"NbTouristsR1"}));
    EXPECT_DOUBLE_EQ(2, LuaNumber({"NbTouristsR2"}));
    EXPECT_DOUBLE_EQ(1, LuaNumber({"NbTouristsR4"}));
    // No company account for the domain: no money.
    EXPECT_DOUBLE_EQ(0, LuaNumber({"Cash"}));
    EXPECT_DOUBLE_EQ(0, LuaNumber({"CashFlow"}));
    // With nil in place of a table the export must answer false. The pop then takes the nil off
    // again.
    lua_pushnil(L);
    EXPECT_FALSE(m_pRules->ExportToLua(L, -1));
    lua_pop(L, 1);
}

TEST_F(BeachTourismInfo, CheatCashIsTakenOnlyBehindTheSetting)
{
    const struct
    {
        const char* name;
        bool allowed;
        f32 kept;
        size_t errors;
    } rows[] = {{"allowed", true, 250.0f, 0}, {"refused", false, 0.0f, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        AllowCheatCash(row.allowed);
        // Built after the setting is in place and anew for each row, so neither the kept amount
        // nor an already reported refusal carries over.
        pesManagerTourist rules;
        mpBaseVariable* variable =
            rules.GetProperty("Stats/CheatCash") ? rules.GetProperty("Stats/CheatCash")->GetVariable(&rules) : nullptr;
        ASSERT_NE(nullptr, variable);
        // Written twice, from a debug view: a refusal is reported once.
        EXPECT_TRUE(variable->FromString(oxString("250")));
        EXPECT_TRUE(variable->FromString(oxString("250")));
        EXPECT_FLOAT_EQ(row.kept, rules.GetCheatCash());
        EXPECT_EQ(row.errors, m_pLog->Count(oxLogType_ERROR));
        // A request for 10 succeeds against the kept 250 and fails against 0. It comes last, after
        // the kept amount has been checked.
        EXPECT_EQ(row.allowed, rules.RequestCheatCash(10.0f));
    }
}
