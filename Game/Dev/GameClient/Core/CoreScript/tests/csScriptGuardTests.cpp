// Every Lua entry runs under an instruction limit, the scripts' memory bound and the run's
// interrupt: a stopped entry fails with one report naming the script and its line, and the
// state runs the next entry as before.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "csScriptGuard.h"
#include "csScriptTestFixture.h"
#include "oxInterrupt.h"

namespace
{
class csScriptGuardTest : public csScriptFixture
{
protected:
    void SetUp() override
    {
        csScriptFixture::SetUp();
        CreateSettings();
        oxClearInterrupt();
    }
    void TearDown() override
    {
        oxClearInterrupt();
        csScriptFixture::TearDown();
    }
    void Limit(u32 instructions)
    {
        cbGlobalSettings::s_GetInstance()->GetUIntOrAddUnsigned("Script/InstructionLimit", instructions);
        csScriptGuard::s_RefreshLimits();
    }
    void Bound(u32 megabytes)
    {
        cbGlobalSettings::s_GetInstance()->GetUIntOrAddUnsigned("Script/MemoryLimitMB", megabytes);
        csScriptGuard::s_RefreshLimits();
    }
    std::string WriteScript(const char* name, const std::string& text)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // Reports of that type whose text holds the part.
    size_t Reports(s32 type, const std::string& part) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == type && r.m_sText.find(part) != std::string::npos;
        });
    }
};
} // namespace

// A file that never ends, or ends only once its own pcall gives up, or spins in coroutines: each
// is stopped at the limit, with one Error naming the file and the line it stood at.
TEST_F(csScriptGuardTest, AnEndlessFileIsStoppedAtTheLimitWithAnErrorNamingFileAndLine)
{
    Limit(200000);
    struct Case
    {
        const char* name;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"spin.lua", "local n = 0\nwhile true do\n  n = n + 1\nend\n", 3},
        {"caught.lua", "while true do\n  pcall(function() while true do end end)\nend\n", 2},
        {"threads.lua",
         "while true do\n  local c = coroutine.create(function() while true do end end)\n  coroutine.resume(c)\nend\n",
         2},
    };
    for (const Case& c : cases)
    {
        m_oLog.Clear();
        const std::string path = WriteScript(c.name, c.text);
        const int top = lua_gettop(L);
        EXPECT_FALSE(Lua().DoFile(oxString(path.c_str()))) << c.name;
        EXPECT_EQ(top, lua_gettop(L));
        EXPECT_EQ(1u, Reports(oxLogType_ERROR, "instruction limit of 200000 reached: the script is stopped")) << c.name;
        EXPECT_EQ(1u, Reports(oxLogType_ERROR, std::string(c.name) + ":")) << c.name;
        EXPECT_EQ(1u, Reports(oxLogType_ERROR, std::string(c.name) + ":" + std::to_string(c.line) + ":")) << c.name;
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD)) << c.name;
        EXPECT_EQ(csScriptGuard::E_STOP_LIMIT, csScriptGuard::s_GetLastStop());
        // The next entry runs as before.
        EXPECT_TRUE(Lua().DoString("local n = 0 for i = 1, 50000 do n = n + i end Sum = n")) << c.name;
        EXPECT_EQ("1250025000", Eval("Sum"));
    }
}

// A function called from native code (a report's synchronize) is an entry of its own.
TEST_F(csScriptGuardTest, AFunctionCalledFromNativeCodeIsStoppedAtTheLimit)
{
    Limit(100000);
    ASSERT_TRUE(Lua().DoString("report = { synchronize = function() while true do end end }"));
    LuaPlus::LuaObject table = Lua().GetLuaState()->GetGlobal("report");
    m_oLog.Clear();
    Lua().vaCall(&table, nullptr, "synchronize", "");
    EXPECT_EQ(1u, Reports(oxLogType_ERROR, "instruction limit of 100000 reached"));
    EXPECT_TRUE(Lua().DoString("Done = true"));
}

// An entry inside another spends the other's budget: a loop of short nested entries cannot
// outlast the outer limit; a nested entry's own smaller limit stops that entry alone.
TEST_F(csScriptGuardTest, NestedEntriesShareTheBudgetAndASmallerLimitStopsOnlyItsEntry)
{
    Limit(300000);
    lua_register(L, "Nested", [](lua_State* S) -> int {
        const char* text = lua_tostring(S, 1);
        const u32 limit = (u32)lua_tonumber(S, 2);
        luaL_loadstring(S, text ? text : "");
        const int status = csScriptGuard::s_ProtectedCall(S, 0, 0, 0, limit);
        lua_pushboolean(S, status == 0);
        return 1;
    });
    EXPECT_FALSE(Lua().DoString("while true do Nested('local x = 0 for i = 1, 100 do x = x + i end', 0) end"));
    EXPECT_EQ(1u, Reports(oxLogType_ERROR, "instruction limit of 300000 reached"));

    m_oLog.Clear();
    EXPECT_TRUE(Lua().DoString("Inner = Nested('while true do end', 5000) Outer = 0 for i = 1, 1000 do Outer = i end"));
    EXPECT_EQ("false", Eval("Inner"));
    EXPECT_EQ("1000", Eval("Outer"));
    EXPECT_EQ(1u, Reports(oxLogType_ERROR, "instruction limit of 5000 reached"));
}

// Past the scripts' memory bound the running entry is refused its allocation and stopped (a
// pcall does not keep it going); what it held is collected, and the next entry runs.
TEST_F(csScriptGuardTest, AnEntryPastTheMemoryBoundIsStoppedAndTheNextOneRuns)
{
    Bound(32);
    const char* const hogs[] = {
        "local t = {} while true do t[#t + 1] = string.rep('x', 1000000) .. #t end",
        "local t = {} while true do pcall(function() t[#t + 1] = string.rep('y', 1000000) .. #t end) end",
    };
    for (const char* hog : hogs)
    {
        m_oLog.Clear();
        EXPECT_FALSE(Lua().DoString(hog)) << hog;
        EXPECT_EQ(1u, Reports(oxLogType_ERROR, "the scripts' memory bound of 32 MB is reached: the script is stopped"))
            << hog;
        EXPECT_EQ(csScriptGuard::E_STOP_MEMORY, csScriptGuard::s_GetLastStop());
        EXPECT_LT(csScriptGuard::s_GetMemoryInUse(), 16u << 20) << hog;
        EXPECT_TRUE(Lua().DoString("Kept = string.rep('z', 1000000)")) << hog;
        EXPECT_EQ("1000000", Eval("#Kept"));
    }
}

// The run's interrupt stops a script in an endless loop at its next check, with one Warning.
TEST_F(csScriptGuardTest, TheRunsInterruptStopsAnEndlessScript)
{
    Limit(4000000000u);
    lua_register(L, "Interrupt", [](lua_State*) -> int {
        oxRequestInterrupt(SIGTERM);
        return 0;
    });
    EXPECT_FALSE(Lua().DoString("Interrupt() while true do pcall(function() while true do end end) end"));
    EXPECT_EQ(csScriptGuard::E_STOP_INTERRUPT, csScriptGuard::s_GetLastStop());
    EXPECT_EQ(1u, Reports(oxLogType_WARNING, "the run is interrupted (SIGTERM): the script is stopped"));
    EXPECT_EQ(0u, Reports(oxLogType_ERROR, "instruction limit"));
    oxClearInterrupt();
    EXPECT_TRUE(Lua().DoString("After = 1"));
}
