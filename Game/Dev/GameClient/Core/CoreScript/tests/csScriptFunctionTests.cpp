/*
 * Checks how a script function object chooses between a native callback and a Lua function found
 * by table and name, and how it passes values on. The fixture gives each test a fresh script
 * manager whose Lua state holds the tables T and U. Their Step functions raise the shared global
 * calls by 1 and by 100, so the total tells which table ran. The tests drive the object from C++
 * and then read the Lua globals back through the raw Lua stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lua's own headers declare plain C functions without a linkage guard; included bare, the names
// would be mangled and fail to link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "csLuaState.h"
#include "csScriptFunction.h"
#include "csScriptManager.h"

namespace
{
class ScriptFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pScripts = csScriptManager::s_CreateInstance();
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so
        // s_DestroyInstance is also reached after a failed creation.
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_NE(nullptr, m_pScripts->GetLuaState());
        ASSERT_TRUE(
            m_pScripts->GetLuaState()->DoString("calls = 0 last = nil "
                                                "T = { Step = function(self) calls = calls + 1 last = self end } "
                                                "U = { Step = function(self) calls = calls + 100 end }"));
    }
    void TearDown() override { csScriptManager::s_DestroyInstance(); }

    // A global that is nil or not numeric reads as 0. The pop leaves the stack as it was found.
    double Global(const char* name)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    bool LastIsTableT()
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "last");
        lua_getglobal(L, "T");
        // Raw equality compares identity and runs no __eq, so only the very table T passes as the
        // recorded self.
        const bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        return same;
    }

    csScriptManager* m_pScripts = nullptr;
};
} // namespace

TEST_F(ScriptFunctionTest, CallsByNameNativeFirstAndNamesFrozen)
{
    tfRecordingLog log;
    struct Case
    {
        const char* table;
        const char* function;
        bool native;
        double calls; // Lua counter after the call
        int nativeCalls;
        bool error;
    } cases[] = {
        {"", "Step", false, 0, 0, false},           // no table: nothing
        {"T", "Step", false, 1, 0, false},          // T:Step() with T as self
        {"T", "Step", true, 0, 1, false},           // the native one wins
        {"Missing", "Step", false, 0, 0, true},     // no such table: logged
        {"T", "Nothing", false, 0, 0, true},        // no such function: logged
        {"x;os.exit()", "Step", false, 0, 0, true}, // text in a name never runs
        {"T", "Step;os.exit", false, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + ":" + c.function);
        // T and U stay from SetUp; only the counter and the recorded self start afresh, so each
        // row's count is absolute.
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("calls = 0 last = nil"));
        log.Clear();
        // Each row needs its own object, because the table is fixed by the first call.
        csScriptFunction function(c.function);
        function.SetScriptTable(c.table);
        int nativeCalls = 0;
        if (c.native)
            function.SetCallback([&] { ++nativeCalls; });
        function.Call();
        EXPECT_EQ(c.calls, Global("calls"));
        EXPECT_EQ(c.nativeCalls, nativeCalls);
        EXPECT_EQ(c.error, log.Count(oxLogType_ERROR) > 0);
        if (c.calls > 0)
        {
            EXPECT_TRUE(LastIsTableT());
            EXPECT_STREQ("T:Step()", function.GetCallText().c_str());
        }
    }
}

TEST_F(ScriptFunctionTest, TableChangedAfterFirstCallKeepsTheFirst)
{
    csScriptFunction function("Step");
    function.SetScriptTable("T");
    function.Call();
    function.SetScriptTable("U");
    function.Call();
    // Two runs of T.Step give 2; had the second call moved to U, the sum would be 101.
    EXPECT_EQ(2, Global("calls"));
    // An empty callback gives the call back to Lua.
    int nativeCalls = 0;
    function.SetCallback([&] { ++nativeCalls; });
    function.Call();
    function.SetCallback(csScriptFunction::Callback());
    function.Call();
    EXPECT_EQ(1, nativeCalls);
    // The third call went to the callback and left the counter at 2; the fourth, with the callback
    // emptied, brings it to 3.
    EXPECT_EQ(3, Global("calls"));
}

TEST_F(ScriptFunctionTest, ValuesFollowTheTableAsOneStringOrNumberEach)
{
    // A wrong self leaves got at nil. table.concat accepts only strings and numbers, so a value of
    // another type would raise an error.
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(
        "got = nil T.Args = function(self, ...) if self == T then got = table.concat({...}, '|') end end"));
    const std::string longText(2000, 'x');
    const struct
    {
        const char* what;
        std::vector<csScriptValue> values;
        std::string got;
    } cases[] = {
        {"none", {}, ""},
        {"a text and two numbers",
         {csScriptValue::Text("food"), csScriptValue::Number(1), csScriptValue::Number(-2)},
         "food|1|-2"},
        {"Lua text in a value stays a string", {csScriptValue::Text("\")os.exit()--")}, "\")os.exit()--"},
        {"2,000 characters arrive whole", {csScriptValue::Text(longText.c_str())}, longText},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("got = nil"));
        csScriptFunction function("Args");
        function.SetScriptTable("T");
        function.Call(c.values.data(), (u32)c.values.size());
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "got");
        // With no values got must be an empty string, not nil, which proves that the function ran.
        ASSERT_TRUE(lua_isstring(L, -1)) << c.what;
        EXPECT_EQ(std::string(lua_tostring(L, -1), lua_strlen(L, -1)), c.got) << c.what;
        lua_pop(L, 1);
    }
    // The native function stands in whatever the values.
    int nativeCalls = 0;
    csScriptFunction native("Args");
    native.SetScriptTable("T");
    native.SetCallback([&] { ++nativeCalls; });
    const csScriptValue one = csScriptValue::Number(1);
    native.Call(&one, 1);
    EXPECT_EQ(1, nativeCalls);
}
