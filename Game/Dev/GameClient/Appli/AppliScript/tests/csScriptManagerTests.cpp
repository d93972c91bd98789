/*
 * Checks the Lua state that ascScriptManager owns: running chunks, turning failures into log
 * reports, closing and remaking the state, and the allocator behind it. The fixture only calls
 * Init, and the tests feed text to Lua().DoString, then look at the Lua stack and at the single
 * report Only finds. Global settings are made just by the tests that turn a switch on, so the
 * behaviour without settings is seen first.
 */
#include <gtest/gtest.h>

#include <string>

// The Lua headers are plain C, so their functions need C linkage to be found by the linker.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "TestSupport/tfStringTable.h"
#include "ascScriptManager.h"
#include "cbGlobalSettings.h"
#include "csLuaState.h"
#include "mpPropertyManager.h"

namespace
{
class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_NE(nullptr, m_oScripts.GetLuaState());
    }
    void TearDown() override
    {
        m_oScripts.Exit();
        // Runs after tests without CreateSettings too. Settings go before the property manager,
        // the reverse of how they were made.
        cbGlobalSettings::Destroy();
        if (m_bOwnPropertyManager)
            mpPropertyManager::Destroy();
    }

    // The settings a switch is read from.
    void CreateSettings()
    {
        m_bOwnPropertyManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        ASSERT_TRUE(cbGlobalSettings::Create());
    }

    // Valid only between Init and Exit, since GetLuaState gives null after Exit.
    csLuaState& Lua() { return *m_oScripts.GetLuaState(); }

    // The one report of the given module, or an empty record.
    tfRecordingLog::Record Only(const char* module)
    {
        // Stays empty if no report matches; with several, the last one is returned and the count
        // below fails the test.
        tfRecordingLog::Record found{0, "", "", ""};
        int n = 0;
        for (const tfRecordingLog::Record& r : m_oLog.m_Records)
            if (r.m_sModule == module)
            {
                found = r;
                ++n;
            }
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(1, n) << module;
        return found;
    }

    tfStringTableFirst m_oTable; // the managers below intern their names
    // Members are destroyed in reverse order, so the log, declared before the manager, is still
    // there while the manager is destroyed.
    tfRecordingLog m_oLog;
    ascScriptManager m_oScripts;
    bool m_bOwnPropertyManager = false;
};
} // namespace

TEST_F(ScriptTest, ManagerHasItsNameAndInstance)
{
    EXPECT_STREQ("ascScriptManager", m_oScripts.GetName().c_str());
    EXPECT_EQ(&m_oScripts, ascScriptManager::s_GetInstance());
    EXPECT_EQ(&m_oScripts, csScriptManager::s_GetInstance());
}

TEST_F(ScriptTest, ChunksRunWithTheStandardLibraries)
{
    // Needs the string, math and table libraries at once: floor(2.5) prints as "2" and concat
    // gives "ab", hence "2ab".
    EXPECT_TRUE(Lua().DoString("x = string.format('%d', math.floor(2.5)) .. table.concat({'a','b'})"));
    lua_State* L = Lua().GetCState();
    lua_getglobal(L, "x");
    EXPECT_STREQ("2ab", lua_tostring(L, -1));
    lua_pop(L, 1);
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(ScriptTest, SyntaxErrorIsAnErrorUnlessSwitchedToBuildError)
{
    const int top = lua_gettop(Lua().GetCState());
    EXPECT_FALSE(Lua().DoString("x = = 1"));
    // The compiler's message must not be left on the stack.
    EXPECT_EQ(top, lua_gettop(Lua().GetCState()));
    tfRecordingLog::Record r = Only("SCRIPT");
    EXPECT_EQ(oxLogType_ERROR, r.m_iType);
    EXPECT_EQ(0u, r.m_sText.find("LUA_ERRSYNTAX : syntax error during pre-compilation ("));

    // Only expects a single report, so the first one has to go.
    m_oLog.Clear();
    CreateSettings();
    // Asking with true as the fallback is what turns the switch on in the settings just made.
    cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Errors/LUA/ConsiderCompilSyntaxErrorAsBuildError", true);
    EXPECT_FALSE(Lua().DoString("x = = 1"));
    EXPECT_EQ(oxLogType_ERROR_BUILD, Only("SCRIPT").m_iType);
}

TEST_F(ScriptTest, RuntimeErrorCarriesTheTracebackAndLeavesTheStack)
{
    lua_State* L = Lua().GetCState();
    lua_pushinteger(L, 7); // something of the caller's on the stack
    const int top = lua_gettop(L);
    EXPECT_FALSE(Lua().DoString("local function f() error('boom') end f()"));
    // The caller's 7 is still there and neither message nor traceback was left above it.
    EXPECT_EQ(top, lua_gettop(L));
    lua_pop(L, 1);

    tfRecordingLog::Record r = Only("SCRIPT");
    EXPECT_EQ(oxLogType_ERROR, r.m_iType);
    EXPECT_EQ(0u, r.m_sText.find("LUA_ERRRUN : runtime error ("));
    EXPECT_NE(std::string::npos, r.m_sText.find("boom"));
    EXPECT_NE(std::string::npos, r.m_sText.find("stack traceback"));

    m_oLog.Clear();
    CreateSettings();
    cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Errors/LUA/ConsiderRuntimeErrorAsBuildError", true);
    EXPECT_FALSE(Lua().DoString("error('again')"));
    EXPECT_EQ(oxLogType_ERROR_BUILD, Only("SCRIPT").m_iType);
}

TEST_F(ScriptTest, ErrorWithoutMessageIsNamedSo)
{
    EXPECT_FALSE(Lua().DoString("error(nil)"));
    // A nil error value has no text, so a placeholder stands in. Its own parentheses inside those
    // of the report give the doubled ones, and no traceback follows.
    EXPECT_EQ("LUA_ERRRUN : runtime error ((error with no message))", Only("SCRIPT").m_sText);
}

TEST_F(ScriptTest, OtherLuaFailuresAreErrorsOfTheScript)
{
    // A script's failures end its call, never the process.
    const struct
    {
        s32 status;
        const char* text;
    } cases[] = {
        {LUA_ERRMEM, "LUA_ERRMEM : memory allocation error (m)"},
        {LUA_ERRERR, "LUA_ERRERR : error while running the error handler function (m)"},
        {LUA_ERRFILE, "LUA_ERRFILE : file error (m)"},
        {99, "m"},
    };
    lua_State* L = Lua().GetCState();
    for (const auto& c : cases)
    {
        m_oLog.Clear();
        // ReportError takes its message from the top of the stack and leaves it there, so the pop
        // is up to the caller.
        lua_pushstring(L, "m");
        EXPECT_FALSE(Lua().ReportError(c.status));
        lua_pop(L, 1);
        const tfRecordingLog::Record r = Only("SCRIPT");
        EXPECT_EQ(oxLogType_ERROR, r.m_iType) << c.text;
        EXPECT_EQ(c.text, r.m_sText);
    }
}

TEST_F(ScriptTest, ExitClosesTheStateAndInitMakesANewOne)
{
    ASSERT_TRUE(Lua().DoString("kept = 1"));
    EXPECT_TRUE(m_oScripts.Exit());
    EXPECT_EQ(nullptr, m_oScripts.GetLuaState());
    ASSERT_TRUE(m_oScripts.Init());
    // Fetched anew, because Exit closed the earlier state and pointers to it are dead.
    lua_State* L = Lua().GetCState();
    lua_getglobal(L, "kept");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST(csScriptManager, LuaAllocatorFollowsTheLuaContract)
{
    // The arguments are user data, block, old size and new size; no block and an old size of 0 ask
    // for a new one.
    void* block = csScriptManager::LuaAlloc(nullptr, nullptr, 0, 32);
    ASSERT_NE(nullptr, block);
    // Same size: the same block.
    EXPECT_EQ(block, csScriptManager::LuaAlloc(nullptr, block, 32, 32));
    // Marks the first byte to show that growing from 32 to 4096 bytes keeps the contents, even if
    // the block moves.
    static_cast<char*>(block)[0] = 'k';
    block = csScriptManager::LuaAlloc(nullptr, block, 32, 4096);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ('k', static_cast<char*>(block)[0]);
    // A new size of 0 frees the block and answers null, so nothing is left to release; with no
    // block at all the answer is null too.
    EXPECT_EQ(nullptr, csScriptManager::LuaAlloc(nullptr, block, 4096, 0));
    EXPECT_EQ(nullptr, csScriptManager::LuaAlloc(nullptr, nullptr, 0, 0));
}
