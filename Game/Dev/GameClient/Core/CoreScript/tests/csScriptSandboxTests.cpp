// The scripts that come with data (levels, missions, reports, live files) run in the sandbox:
// each library function that reaches the machine is refused to them, call by call, with an
// Error and a Lua error naming it; the game's own scripts keep every function as Lua has it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "csScriptGuard.h"
#include "csScriptSandbox.h"
#include "csScriptTestFixture.h"

extern "C"
{
#include <lualib.h>
}

namespace
{
class csScriptSandboxTest : public csScriptFixture
{
protected:
    void SetUp() override
    {
        csScriptFixture::SetUp();
        m_Folder = std::filesystem::path(tfTestTempRoot()) / "sandbox";
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        // The tables a mission's and a scene's chunks run in answer the globals.
        const std::string code = "mission = setmetatable({}, { __index = _G }) Outside = '" + Outside("made") + "'";
        ASSERT_TRUE(Lua().DoString(code.c_str()));
    }
    // A path in the test's folder, which the refused calls must not reach.
    std::string Outside(const std::string& name) const { return (m_Folder / name).string(); }

    // Runs the code as a script of data (the data environment); "" when it ran, else its error.
    std::string RunData(const std::string& code, const char* name = "=data")
    {
        const int top = lua_gettop(L);
        std::string out;
        if (luaL_loadbuffer(L, code.c_str(), code.size(), name) != 0)
            out = lua_tostring(L, -1);
        else
        {
            csScriptSandbox::s_PushDataEnvironment(L);
            lua_setfenv(L, -2);
            if (csScriptGuard::s_ProtectedCall(L, 0, 0, 0) != 0)
                out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        }
        lua_settop(L, top);
        return out;
    }
    size_t Errors(const std::string& part) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos;
        });
    }

    std::filesystem::path m_Folder;
};
} // namespace

// Each function that reaches the machine, called by a script of data, directly or through
// pcall, is a Lua error naming it and one Error; nothing is made outside.
TEST_F(csScriptSandboxTest, EachRefusedFunctionIsALuaErrorNamingItAndAnError)
{
    struct Case
    {
        const char* name;
        const char* call; // a call of the function, as a script writes it
    };
    const Case cases[] = {
        {"os.execute", "os.execute('touch ' .. Outside)"},
        {"os.exit", "os.exit(0)"},
        {"os.remove", "os.remove(Outside)"},
        {"os.rename", "os.rename(Outside, Outside .. '2')"},
        {"os.tmpname", "os.tmpname()"},
        {"os.getenv", "os.getenv('HOME')"},
        {"os.setlocale", "os.setlocale('C')"},
        {"io.open", "io.open(Outside, 'w')"},
        {"io.popen", "io.popen('touch ' .. Outside)"},
        {"io.lines", "io.lines(Outside)"},
        {"io.output", "io.output(Outside)"},
        {"io.write", "io.write('x')"},
        {"io.read", "io.read('*l')"},
        {"file.write", "io.stdout:write('x')"},
        {"file.read", "io.stdin:read('*l')"},
        {"package.loadlib", "package.loadlib('libc.so.6', 'system')"},
        {"require", "require('socket')"},
        {"module", "module('x')"},
        {"debug.sethook", "debug.sethook()"},
        {"debug.getregistry", "debug.getregistry()"},
        {"debug.getupvalue", "debug.getupvalue(io.open, 1)"},
        {"debug.getinfo", "debug.getinfo(1)"},
        {"debug.setmetatable", "debug.setmetatable(1, {})"},
        {"collectgarbage", "collectgarbage('stop')"},
        {"setfenv", "setfenv(1, getmetatable(mission).__index)"},
        {"dofile", "dofile('/etc/passwd')"},
    };
    for (const Case& c : cases)
    {
        m_oLog.Clear();
        const std::string direct = RunData(c.call);
        EXPECT_NE(std::string::npos, direct.find(std::string(c.name) + " is not available to this script")) << direct;
        EXPECT_EQ(1u, Errors(std::string(c.name) + " refused")) << c.name;
        // Caught by the script, which goes on.
        const std::string caught =
            RunData(std::string("local ok, e = pcall(function() ") + c.call + " end) assert(not ok and e:find('" +
                    c.name + " is not available', 1, true)) Went = (Went or 0) + 1");
        EXPECT_EQ("", caught) << c.name;
        EXPECT_EQ(2u, Errors(std::string(c.name) + " refused")) << c.name;
    }
    EXPECT_EQ(std::to_string(sizeof(cases) / sizeof(cases[0])), Eval("Went"));
    EXPECT_FALSE(std::filesystem::exists(Outside("made")));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
}

// The ways around the check that a script of data has: the globals reached through a table's
// meta-table, a coroutine, a tail call, a helper of the game's own, a chunk it compiles, its
// own function called later by the game: each call is still refused.
TEST_F(csScriptSandboxTest, TheWaysAroundAreRefusedToo)
{
    ASSERT_TRUE(Lua().DoString("function GameOpen(path) return io.open(path, 'w') end"));
    const std::vector<std::string> ways = {
        "getmetatable(mission).__index.io.open(Outside, 'w')",
        "coroutine.wrap(GameOpen)(Outside)",
        "local ok, e = coroutine.resume(coroutine.create(GameOpen), Outside) error(e, 0)",
        "local c = coroutine.create(function() return io.open(Outside, 'w') end) local ok, e = coroutine.resume(c) "
        "error(e, 0)",
        "return io.open(Outside, 'w')",
        "GameOpen(Outside)",
        "return GameOpen(Outside)",
        "loadstring('io.open(Outside, \"w\")')()",
        "assert(loadstring(string.dump(function() end)) == nil) io.open(Outside, 'w')",
        "local f = loadfile('Data/Level/Sample/Missions.lua') assert(getfenv(f) ~= getmetatable(mission).__index) "
        "setfenv(f, getmetatable(mission).__index)",
        "setfenv(GameOpen, {})",
        "setfenv(0, {})",
    };
    for (const std::string& way : ways)
    {
        m_oLog.Clear();
        const std::string error = RunData(way);
        EXPECT_NE(std::string::npos, error.find("is not available to this script")) << way << ": " << error;
        EXPECT_EQ(1u, Errors(" refused")) << way;
    }
    // A function of data the game calls later, from its own code.
    ASSERT_EQ("", RunData("function OnBuildingConstructed() io.open(Outside, 'w') end"));
    m_oLog.Clear();
    EXPECT_FALSE(Lua().DoString("OnBuildingConstructed()"));
    EXPECT_EQ(1u, Errors("io.open refused"));
    EXPECT_FALSE(std::filesystem::exists(Outside("made")));
}

// What a script of data keeps: the safe parts of the libraries, chunks it compiles and Lua files
// of the install folder's Data folder (run in its own environment), its own functions'
// environments, collecting and counting; new globals reach the game, the libraries' names it sets
// stay its own.
TEST_F(csScriptSandboxTest, ScriptsOfDataKeepTheSafeParts)
{
    EXPECT_EQ("", RunData("assert(os.time() > 0 and os.clock() >= 0 and os.date('%Y') ~= nil)"
                          "assert(string.format('%d', 3) == '3' and math.floor(2.5) == 2 and #table.concat({'a'}) == 1)"
                          "assert(loadstring('return 1 + 1')() == 2)"
                          "local f = loadstring('Compiled = true') f() assert(Compiled)"
                          "local g = function() return X end setfenv(g, { X = 5 }) assert(g() == 5)"
                          "assert(collectgarbage('count') > 0) collectgarbage() collectgarbage('step')"
                          "local f = assert(loadfile('Data/Level/Sample/Missions.lua')) assert(type(f) == 'function')"
                          "assert(debug.traceback('x'):find('x'))"
                          "local c = coroutine.wrap(function(a) coroutine.yield(a + 1) end) assert(c(1) == 2)"
                          "FreshGlobal = 7 print = nil"));
    EXPECT_EQ("7", Eval("FreshGlobal"));
    EXPECT_EQ("function", Eval("type(print)"));
    EXPECT_EQ("true", Eval("Compiled"));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

// The game's own scripts keep every function as Lua has it, with the levels of the debug
// functions and setfenv counted from their caller.
TEST_F(csScriptSandboxTest, TheGamesOwnScriptsKeepEveryFunction)
{
    ASSERT_TRUE(Lua().DoString("local f = assert(io.open(Outside .. '.own', 'w')) f:write('own') f:close()"
                               "assert(io.open(Outside .. '.own'):read('*a') == 'own')"
                               "assert(type(os.getenv('HOME')) == 'string' and os.remove(Outside .. '.own'))"
                               "assert(debug.getinfo(1, 'S').what == 'main')"
                               "local function here() return debug.getinfo(1, 'n').name end assert(here() == 'here')"
                               "local function name2() return debug.getinfo(2, 'S').what end assert(name2() == 'main')"
                               "assert(debug.traceback('m', 1):find('^m\\nstack traceback:'))"
                               "local function loc() local secret = 4 return debug.getlocal(1, 1) end "
                               "assert(loc() == 'secret')"
                               "local function env() setfenv(1, { Y = 3, assert = assert }) assert(Y == 3) end env()"
                               "assert(collectgarbage('count') > 0) collectgarbage('stop') collectgarbage('restart')"
                               "Own = true"));
    EXPECT_EQ("true", Eval("Own"));
    EXPECT_FALSE(std::filesystem::exists(Outside("made")));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

// A data script's build error is logged as an Error: it does not end the game.
TEST_F(csScriptSandboxTest, ADataScriptsBuildErrorIsAnError)
{
    EXPECT_EQ("", RunData("LOG_ERROR_BUILD('broken ', 'mission')"));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "broken mission"));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
}

// The wrapped functions, called wrongly by the game's own scripts, raise the errors Lua's own
// give: the function's name, the argument's number (a method's self not counted), the position.
TEST_F(csScriptSandboxTest, TheWrappedFunctionsRaiseTheErrorsLuasOwnRaise)
{
    const char* const code = "local out = {}\n"
                             "for _, f in ipairs({\n"
                             "  function() coroutine.create(1) end,\n"
                             "  function() io.stdout:write({}) end,\n"
                             "  function() io.stdout.write(1) end,\n"
                             "  function() os.getenv({}) end,\n"
                             "  function() setfenv(1, 2) end,\n"
                             "  function() loadstring({}) end,\n"
                             "  function() collectgarbage('nosuch') end,\n"
                             "  function() debug.getinfo({}) end,\n"
                             "  function() debug.traceback(1, 2, 3, 4) end,\n"
                             "}) do out[#out + 1] = select(2, pcall(f)) or 'none' end\n"
                             "return table.concat(out, '\\n')";
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    auto run = [code](lua_State* S) {
        std::string out;
        if (luaL_loadbuffer(S, code, std::strlen(code), "=errors") != 0 || lua_pcall(S, 0, 1, 0) != 0)
            out = "error: ";
        out += lua_tostring(S, -1) ? lua_tostring(S, -1) : "?";
        lua_settop(S, 0);
        return out;
    };
    const std::string expected = run(plain);
    lua_close(plain);
    EXPECT_EQ(expected, run(L));
    EXPECT_NE(std::string::npos, expected.find("errors:3: bad argument #1 to 'create'")) << expected;
}
