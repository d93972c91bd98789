// City:SetSavedLuaCodeTable: the player manager's saved code becomes t[1] .. t[N],
// N counting every entry of t, numbers as their text, anything else empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascCityAPI.h"
#include "splPlayerManager.h"

namespace
{
// The fixture needs no script harness. It opens a bare Lua state, turns expressions into
// LuaObjects with Value(), hands these straight to the C++ method and reads the outcome back from
// the player manager with Saved().
class CitySavedCode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pState = LuaPlus::LuaState::Create(true);
        ASSERT_NE(nullptr, m_pState);
        m_pPlayers = std::make_unique<splPlayerManager>();
        m_pPlayers->Init();
    }
    void TearDown() override
    {
        if (m_pPlayers)
            m_pPlayers->Exit();
        m_pPlayers.reset();
        // The state goes last. The objects that Value() returned in the tests were temporaries and
        // are gone by then.
        LuaPlus::LuaState::Destroy(m_pState);
    }
    // The value of a Lua expression.
    LuaPlus::LuaObject Value(const std::string& expression)
    {
        lua_State* L = m_pState->GetCState();
        const int top = lua_gettop(L);
        // The chunk leaves its value on top of the stack. If it fails, the error message lies
        // there instead, and the test goes on with that string after the failure is noted.
        EXPECT_EQ(0, luaL_dostring(L, ("return " + expression).c_str())) << expression;
        // The object is built before lua_settop drops the slot; afterwards index -1 would name
        // something else.
        LuaPlus::LuaObject value(L, -1);
        lua_settop(L, top);
        return value;
    }
    std::vector<std::string> Saved() const
    {
        std::vector<std::string> out;
        for (const oxString& text : m_pPlayers->GetSavedLuaCode())
            out.emplace_back(text.c_str());
        return out;
    }

    tfRecordingLog m_oLog;
    LuaPlus::LuaState* m_pState = nullptr;
    std::unique_ptr<splPlayerManager> m_pPlayers;
    ascCityAPI m_oCity;
};
} // namespace

TEST_F(CitySavedCode, EntriesBecomeTheSavedCodeInIndexOrder)
{
    struct Row
    {
        const char* m_szTable;
        std::vector<std::string> m_vCode;
        // The length counts the characters of all entries together: 5 + 5 = 10 in the first row,
        // and 2 for "12" with two empty entries.
        u32 m_uLength;
    };
    const Row rows[] = {
        {"{ 'aaaaa', 'bbbbb' }", {"aaaaa", "bbbbb"}, 10},
        // A named entry counts towards N; its place is taken from index 2, missing.
        {"{ 'x = 1', name = 'ignored' }", {"x = 1", ""}, 5},
        {"{ 12, true, {} }", {"12", "", ""}, 2},
        {"{ [3] = 'c', [1] = 'a' }", {"a", ""}, 1},
        {"{}", {}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szTable);
        // Each row starts from empty code, so a row cannot pass on what the one before it left.
        m_pPlayers->SetSavedLuaCode(oxVString());
        m_oCity.SetSavedLuaCodeTable(Value(row.m_szTable));
        // For { [3] = 'c', [1] = 'a' } there are two entries, so t[1] and t[2] are read: 'a' and a
        // missing one, which becomes empty. 'c' at index 3 is not reached.
        EXPECT_EQ(row.m_vCode, Saved());
        EXPECT_EQ(row.m_uLength, m_pPlayers->GetSavedLuaCodeLength());
    }
}

TEST_F(CitySavedCode, ACallReplacesTheCodeAndANonTableEmptiesIt)
{
    m_oCity.SetSavedLuaCodeTable(Value("{ 'one', 'two', 'three' }"));
    m_oCity.SetSavedLuaCodeTable(Value("{ 'four' }"));
    // The shorter table leaves nothing of 'two' and 'three' behind.
    EXPECT_EQ(std::vector<std::string>{"four"}, Saved());
    m_oCity.SetSavedLuaCodeTable(Value("42"));
    EXPECT_TRUE(Saved().empty());
    EXPECT_EQ(0u, m_pPlayers->GetSavedLuaCodeLength());
}

TEST_F(CitySavedCode, WithoutAPlayerManagerTheCallIsLoggedAndKeepsNothing)
{
    m_pPlayers->Exit();
    // TearDown tests the pointer for null, so the manager can be taken away here.
    m_pPlayers.reset();
    m_oCity.SetSavedLuaCodeTable(Value("{ 'code' }"));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR,
                               "ascCityAPI::SetSavedLuaCodeTable : no player manager, the code is not kept"));
}
