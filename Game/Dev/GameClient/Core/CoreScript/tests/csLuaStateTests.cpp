/*
 * Drives the Lua state wrapper through its C++ entry points: running files and strings, reporting
 * statuses and exceptions, and calling Lua functions by signature. Failures are read from the
 * recording log, because DoFile and DoString answer only true or false and vaCall answers true
 * even when nothing ran. Many tests also compare the height of the Lua stack before and after,
 * since a value left behind or popped too often would harm the caller. Scripts are given as
 * strings or written below the test's temp root.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include "csScriptTestFixture.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
class csLuaStateTest : public csScriptFixture
{
protected:
    std::string WriteScript(const char* name, const char* text)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before its path is handed to DoFile. A name used twice is overwritten, not appended to.
        std::ofstream(path) << text;
        return path;
    }
};
} // namespace

TEST_F(csLuaStateTest, MissingFileIsReportedAndTheStackUntouched)
{
    // Two values of a caller lie on the stack, so both a message left behind and one pop too many
    // would show in the height or in the string on top.
    lua_pushinteger(L, 1);
    lua_pushstring(L, "caller's");
    const int top = lua_gettop(L);
    const std::string path = std::string(tfTestTempRoot()) + "/none.lua";
    EXPECT_FALSE(Lua().DoFile(oxString(path.c_str())));
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_STREQ("caller's", lua_tostring(L, -1));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "File " + path + " not found "));
    lua_settop(L, 0);
}

TEST_F(csLuaStateTest, FileRunsAndErrorsCarryTheTraceback)
{
    // The script counts its own runs, so "1" below proves that it ran exactly once.
    const std::string good = WriteScript("good.lua", "ran = (ran or 0) + 1\n");
    EXPECT_TRUE(Lua().DoFile(oxString(good.c_str()), 0));
    EXPECT_EQ("1", Eval("ran"));
    // The error is raised on the second line, inside f, while the call stands on the fourth; the
    // report must name the place of the error, "bad.lua:2".
    const std::string bad = WriteScript("bad.lua", "local function f()\n error('deep')\nend\nf()\n");
    const int top = lua_gettop(L);
    EXPECT_FALSE(Lua().DoFile(oxString(bad.c_str())));
    EXPECT_EQ(top, lua_gettop(L));
    const auto* r = m_oLog.FindIf([](const tfRecordingLog::Record& r) { return r.m_sModule == "SCRIPT"; });
    ASSERT_NE(nullptr, r);
    // A find result of 0 means that the report starts with this text; the two searches after it
    // accept a match at any place.
    EXPECT_EQ(0u, r->m_sText.find("LUA_ERRRUN : runtime error ("));
    EXPECT_NE(std::string::npos, r->m_sText.find("bad.lua:2: deep"));
    EXPECT_NE(std::string::npos, r->m_sText.find("stack traceback"));
}

TEST_F(csLuaStateTest, SyntaxErrorTypeFollowsTheSetting)
{
    // Without the setting: an error; with it on: a build error.
    const s32 expected[] = {oxLogType_ERROR, oxLogType_ERROR_BUILD};
    for (int row = 0; row < 2; ++row)
    {
        // Row 0 has to run before the settings are created: the fixture is not rebuilt between the
        // rows, so the setting would otherwise hold for both.
        if (row == 1)
        {
            CreateSettings();
            cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Errors/LUA/ConsiderCompilSyntaxErrorAsBuildError", true);
        }
        m_oLog.Clear();
        const std::string file = WriteScript("syntax.lua", "x = = 2");
        EXPECT_FALSE(Lua().DoFile(oxString(file.c_str())));
        ASSERT_EQ(1u, m_oLog.m_Records.size());
        EXPECT_EQ(expected[row], m_oLog.m_Records[0].m_iType) << row;
        EXPECT_EQ(0u, m_oLog.m_Records[0].m_sText.find("LUA_ERRSYNTAX : syntax error during pre-compilation ("));
    }
}

TEST_F(csLuaStateTest, StatusesReportTheirTextsAsErrors)
{
    // Statuses 4, 5 and 6 wrap the message in a text of their own; for -1 and 42, which have none,
    // the message is reported alone.
    struct Row
    {
        s32 status;
        const char* text;
    } rows[] = {{4, "LUA_ERRMEM : memory allocation error (m)"},
                {5, "LUA_ERRERR : error while running the error handler function (m)"},
                {6, "LUA_ERRFILE : file error (m)"},
                {-1, "m"},
                {42, "m"}};
    for (const Row& row : rows)
    {
        m_oLog.Clear();
        lua_pushstring(L, "m");
        EXPECT_FALSE(Lua().ReportError(row.status));
        EXPECT_EQ(1, lua_gettop(L)) << "the message stays";
        // ReportError leaves the message on the stack. Without this the next row would find a
        // height of 2 instead of 1.
        lua_settop(L, 0);
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, row.text)) << row.status;
    }
    // Status 0 is success and needs no message on the stack.
    EXPECT_TRUE(Lua().ReportError(0));
}

TEST_F(csLuaStateTest, ExceptionReportChoosesItsText)
{
    // The three reports cover three sources: the exception's own text, the string on top of the
    // stack when that text is the single character "x", and a fixed text when the exception is
    // empty and the stack has been cleared.
    Lua().ReportException(LuaException("long text"));
    lua_pushstring(L, "from the stack");
    Lua().ReportException(LuaException("x"));
    lua_settop(L, 0);
    Lua().ReportException(LuaException(""));
    ASSERT_EQ(3u, m_oLog.m_Records.size());
    EXPECT_EQ("long text", m_oLog.m_Records[0].m_sText);
    EXPECT_EQ("from the stack", m_oLog.m_Records[1].m_sText);
    EXPECT_EQ("Lua exception", m_oLog.m_Records[2].m_sText);
}

TEST_F(csLuaStateTest, CallsWithSignatures)
{
    ASSERT_TRUE(Lua().DoString("function echo(s, t) return s .. (t and t.k or 'nil') end\n"
                               "function seen(t, b) last = tostring(t and t.k) .. tostring(b) end\n"
                               "function gives(...) return ... end\n"
                               "T = {k = '!'}"));
    // In the signatures below, the letters before ':' or '>' are arguments and those after it are
    // results, whose outputs are passed as pointers after the arguments.
    LuaObject table = Lua().GetLuaState()->GetGlobal("T");
    LuaObject notTable = Lua().GetLuaState()->GetGlobal("echo");
    const char* out = nullptr;
    Lua().vaCall(nullptr, nullptr, "echo", "zo:z", "a", &table, &out);
    EXPECT_STREQ("a!", out);
    // A LuaObject that holds no table arrives as nil: had echo received the function itself, t.k
    // would have raised an error instead of giving "nil".
    Lua().vaCall(nullptr, nullptr, "echo", "zo:z", "b", &notTable, &out);
    EXPECT_STREQ("bnil", out);
    // The boolean is passed as an int, 1 or 0. A null object pointer, as in the second call,
    // arrives as nil and gives "nilfalse".
    Lua().vaCall(nullptr, nullptr, "seen", "ob", &table, 1);
    EXPECT_EQ("!true", Eval("last"));
    Lua().vaCall(nullptr, nullptr, "seen", "ob", nullptr, 0);
    EXPECT_EQ("nilfalse", Eval("last"));

    // A nil result leaves its output; the next result goes to the next output.
    s32 i = 77;
    float f = 0;
    bool b = false;
    u32 u = 0;
    Lua().vaCall(nullptr, nullptr, "gives", "ndbu>ifbu", 0, 2.5, 1, 4294967295u, &i, &f, &b, &u);
    EXPECT_EQ(0, i);
    Lua().vaCall(nullptr, nullptr, "gives", "t>if", "missing", &i, &f);
    EXPECT_EQ(0, i);
    // Set back to 77 so that an output left alone can be told from one written with 0.
    i = 77;
    ASSERT_TRUE(Lua().DoString("function nilthen() return nil, 3.5 end"));
    Lua().vaCall(nullptr, nullptr, "nilthen", ":if", &i, &f);
    EXPECT_EQ(77, i);
    EXPECT_FLOAT_EQ(3.5f, f);
    Lua().vaCall(nullptr, nullptr, "gives", "dbu:fbu", -2.9, 1, 4294967295u, &f, &b, &u);
    EXPECT_FLOAT_EQ(-2.9f, f);
    EXPECT_TRUE(b);
    EXPECT_EQ(4294967295u, u);
    // NaN and a number far beyond 32 bits both become 0, and -2.9 is cut toward zero to -2. The
    // outputs start at 5 to show that each was written.
    ASSERT_TRUE(Lua().DoString("function huge() return 0/0, 1e300, -2.9 end"));
    s32 a = 5, c = 5, d = 5;
    Lua().vaCall(nullptr, nullptr, "huge", ":iii", &a, &c, &d);
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, c);
    EXPECT_EQ(-2, d);
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(csLuaStateTest, ExtraResultsAreCutAndNonFunctionsSkipped)
{
    ASSERT_TRUE(Lua().DoString("function many() return 1, 2, 3, 4 end  notfn = 3"));
    s32 i = 0;
    const int top = lua_gettop(L);
    // The signature names one result, so 2, 3 and 4 are dropped and must not stay on the stack.
    EXPECT_TRUE(Lua().vaCall(nullptr, nullptr, "many", ":i", &i));
    EXPECT_EQ(1, i);
    EXPECT_EQ(top, lua_gettop(L));
    // A global that is a number and one that does not exist are both skipped without a report, so
    // a true from vaCall does not mean that a function ran.
    EXPECT_TRUE(Lua().vaCall(nullptr, nullptr, "notfn", nullptr));
    EXPECT_TRUE(Lua().vaCall(nullptr, nullptr, "nothing", "i", 1));
    EXPECT_TRUE(m_oLog.m_Records.empty());
    EXPECT_TRUE(Lua().vaCall(nullptr, nullptr, "", nullptr));
    EXPECT_EQ(1u, m_oLog.CountAsserts("[csLuaState] vaCall, _szFunction : NULL pointer."));
}

TEST_F(csLuaStateTest, CallsInATableAndWithAnEnvironment)
{
    ASSERT_TRUE(Lua().DoString("M = {f = function(x) return x * 2 end}  function g() return y end"));
    LuaObject m = Lua().GetLuaState()->GetGlobal("M");
    s32 i = 0;
    // The first parameter is the table in which the function is looked up; f is no global here.
    Lua().vaCall(&m, nullptr, "f", "i:i", 21, &i);
    EXPECT_EQ(42, i);
    ASSERT_TRUE(Lua().DoString("Env = {y = 9}"));
    LuaObject env = Lua().GetLuaState()->GetGlobal("Env");
    // The second parameter is the environment of the call: g comes from the globals, but its y is
    // read from Env.
    Lua().vaCall(nullptr, &env, "g", ":i", &i);
    EXPECT_EQ(9, i);
}

TEST_F(csLuaStateTest, RuntimeErrorInACallIsReportedAndTheStackKept)
{
    ASSERT_TRUE(Lua().DoString("function bad() error('nope') end"));
    lua_pushinteger(L, 3);
    // The true result does not tell of the failure, only the log does. The 3 pushed before must be
    // all that is left on the stack.
    EXPECT_TRUE(Lua().vaCall(nullptr, nullptr, "bad", "i:i", 1, nullptr));
    EXPECT_EQ(1, lua_gettop(L));
    lua_settop(L, 0);
    ASSERT_EQ(1u, m_oLog.m_Records.size());
    EXPECT_NE(std::string::npos, m_oLog.m_Records[0].m_sText.find("LUA_ERRRUN : runtime error ("));
    EXPECT_NE(std::string::npos, m_oLog.m_Records[0].m_sText.find("nope"));
}

TEST_F(csLuaStateTest, GuardedTableLookupIsReportedNotRaised)
{
    // The error comes from the lookup of "f" itself, before there is a function to call, so the
    // lookup has to run protected as well as the call.
    ASSERT_TRUE(Lua().DoString("G = setmetatable({}, {__index = function() error('guarded') end})"));
    LuaObject g = Lua().GetLuaState()->GetGlobal("G");
    EXPECT_TRUE(Lua().vaCall(&g, nullptr, "f", nullptr));
    ASSERT_EQ(1u, m_oLog.m_Records.size());
    EXPECT_NE(std::string::npos, m_oLog.m_Records[0].m_sText.find("guarded"));
    EXPECT_EQ(0, lua_gettop(L));
}
