/*
 * Exercises the script manager through its Lua state: log globals, registered objects, queued
 * work, stopping and restarting, the help output, the netapi opener and the current traffic
 * object. Most tests use the shared fixture, send Lua text in with Eval or Fails, and check the
 * returned text, the recorded log or the raw stack L. Two tests stand outside it: one must set the
 * opener before Init, the other needs no manager to exist.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "csScriptDoc.h"
#include "csTrafficObject.h"
#include "cmBaseManager.h"
#include "cglLinks.h"
#include "csScriptTestFixture.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
class csScriptManagerCoreTest : public csScriptFixture
{};

// One Lua call and the single record it should leave; text is not compared when type is 0.
struct LogRow
{
    const char* call;
    s32 type; // 0: nothing logged
    const char* text;
};
} // namespace

TEST_F(csScriptManagerCoreTest, LogGlobalsBuildTheirText)
{
    // The wide string goes in as UTF-16 and must reach the log as UTF-8, so the accented letter
    // becomes the two bytes c3 a9.
    lua_pushwstring(L, u"w\u00e9");
    lua_setglobal(L, "W");
    // Arguments are joined without a separator. A number gets six decimals, so 1 becomes 1.000000,
    // and a boolean, nil, table or function becomes a marker with a space on each side, which puts
    // two spaces between neighbouring markers.
    const LogRow rows[] = {
        {"LOG_ERROR('a', 1, true)", oxLogType_ERROR, "a1.000000 <<incorrect argument>> "},
        {"LOG_ERROR()", oxLogType_ERROR, ""},
        {"LOG_ERROR(nil, {}, print, 2.5)", oxLogType_ERROR,
         " <<incorrect argument>>  <<incorrect argument>>  <<incorrect argument>> 2.500000"},
        {"LOG_ERROR(W, '!')", oxLogType_ERROR, "w\xc3\xa9!"},
        {"LOG_ERROR_BUILD('b')", oxLogType_ERROR_BUILD, "b"},
        {"LOG_WARNING('w')", 0, ""},
        {"LOG_INFO('i')", 0, ""},
    };
    for (const LogRow& row : rows)
    {
        m_oLog.Clear();
        ASSERT_EQ("", Fails(row.call)) << row.call;
        if (row.type == 0)
        {
            EXPECT_TRUE(m_oLog.m_Records.empty()) << row.call;
            continue;
        }
        // Fatal, because the lines below index the first record.
        ASSERT_EQ(1u, m_oLog.m_Records.size()) << row.call;
        EXPECT_EQ(row.type, m_oLog.m_Records[0].m_iType) << row.call;
        EXPECT_EQ("LUA", m_oLog.m_Records[0].m_sModule);
        EXPECT_EQ(row.text, m_oLog.m_Records[0].m_sText) << row.call;
    }
    EXPECT_EQ("0", Eval("select('#', LOG_ERROR('x'))"));
}

TEST_F(csScriptManagerCoreTest, ScriptManagerTableAndLogCustom)
{
    EXPECT_EQ("0", Eval("select('#', ScriptManager:LOG_CUSTOM('t', 3))"));
    EXPECT_NE(std::string::npos,
              Eval("ScriptManager:LOG_CUSTOM(3, 3)").find("bad argument #1 to 'LOG_CUSTOM' (bad argument)"));
    // The types are checked strictly: the string '3' is refused although Lua could convert it to a
    // number. The argument numbers leave out the self that the colon passes.
    EXPECT_NE(std::string::npos,
              Eval("ScriptManager:LOG_CUSTOM('t', '3')").find("bad argument #2 to 'LOG_CUSTOM' (bad argument)"));
    EXPECT_EQ("true", Eval("getmetatable(ScriptManager) == MetaScriptManager"));
    const csScriptDoc* doc = m_pScripts->GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    // FindTable gives an index, or -1 for an unknown name; it must be 0 here because the next line
    // uses entry 0.
    ASSERT_EQ(0, doc->FindTable("ScriptManager"));
    EXPECT_EQ(0, doc->GetTables()[0]->FindFunction("LOG_CUSTOM"));
    EXPECT_EQ("table", Eval("type(netapi)"));
    EXPECT_EQ("table", Eval("type(lxp)"));
    EXPECT_EQ("function", Eval("type(lxp.new)"));
}

TEST_F(csScriptManagerCoreTest, SayneteEntityOutsideASayneteIsANullHandle)
{
    EXPECT_EQ("userdata", Eval("type(GetCurrentSayneteEntity())"));
    // Lua has no literal for a null pointer, so the test makes one. Light userdata compare by
    // address, which makes two nulls equal.
    lua_pushlightuserdata(L, nullptr);
    lua_setglobal(L, "NULLHANDLE");
    EXPECT_EQ("true", Eval("GetCurrentSayneteEntity() == NULLHANDLE"));
}

TEST_F(csScriptManagerCoreTest, RegisteringTwiceReplacesBothGlobals)
{
    csScriptTarget first, second;
    m_pScripts->RegisterObject("Twice", &first);
    // Keeps the first meta-table reachable from Lua, so it can be compared after the global is
    // replaced.
    ASSERT_EQ("", Fails("OldMeta = MetaTwice"));
    m_pScripts->RegisterObject("Twice", &second);
    EXPECT_EQ("false", Eval("OldMeta == MetaTwice"));
    lua_getglobal(L, "Twice");
    lua_getfield(L, -1, "__object");
    EXPECT_EQ(static_cast<void*>(static_cast<csScriptTarget*>(&second)), lua_touserdata(L, -1));
    lua_settop(L, 0);
    // The second registration takes effect and still logs one error.
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "The table <Twice> is already registered!"));

    m_pScripts->UnregisterObject("Twice");
    EXPECT_EQ("nil nil", Eval("tostring(Twice) .. ' ' .. tostring(MetaTwice)"));
    EXPECT_EQ(-1, m_pScripts->GetScriptDoc()->FindTable("Twice"));
}

TEST_F(csScriptManagerCoreTest, QueuedWorkRunsInOnePass)
{
    // This chunk calls ScriptManagerQueue before it is defined below, which works because nothing
    // runs until ProcessPending.
    m_pScripts->QueueString(oxString("order = (order or '') .. 'a'"
                                     " ScriptManagerQueue('order = order .. \"c\"')"));
    m_pScripts->QueueString(oxString("order = order .. 'b'"));
    // The test lets Lua queue a chunk while the queue runs.
    lua_pushlightuserdata(L, m_pScripts);
    // The lambda captures nothing, so it can serve as a plain C function; the manager travels as
    // the closure's one upvalue instead.
    lua_pushcclosure(
        L,
        [](lua_State* S) -> int {
            auto* self = static_cast<csScriptManager*>(lua_touserdata(S, lua_upvalueindex(1)));
            self->QueueString(oxString(luaL_checkstring(S, 1)));
            return 0;
        },
        1);
    lua_setglobal(L, "ScriptManagerQueue");
    const std::string file = std::string(tfTestTempRoot()) + "/queued.lua";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // queue reads the file.
    std::ofstream(file) << "order = 'f'";
    m_pScripts->QueueFile(oxString(file.c_str()));
    m_pScripts->QueueString(oxString("error('one fails')"));
    EXPECT_TRUE(m_pScripts->ProcessPending());
    // The file runs first although it was queued after two strings: it sets f, the strings add a
    // and b, and the chunk queued during the pass adds c. Had the file run last, order would be f
    // alone. The failing chunk costs one logged error and stops neither the pass nor its true
    // result.
    EXPECT_EQ("fabc", Eval("order"));
    EXPECT_EQ(1u, m_oLog.CountFrom(oxLogType_ERROR, "SCRIPT"));
    m_oLog.Clear();
    EXPECT_TRUE(m_pScripts->ProcessPending());
    EXPECT_EQ("fabc", Eval("order")) << "the queues were emptied";
}

TEST_F(csScriptManagerCoreTest, StopDisconnectsTheNetworkScript)
{
    // The flag turns true only if Disconnect is called with NETWORK itself as self.
    ASSERT_EQ("", Fails("NETWORK = {Disconnect = function(self) disconnected = (self == NETWORK) end}"));
    EXPECT_TRUE(m_pScripts->Stop());
    EXPECT_EQ("true", Eval("disconnected"));
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(csScriptManagerCoreTest, HelpWritesTheReferenceAndNamesIt)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The reference is written to the current folder, so the test moves into a folder of its own
    // and goes back before checking the file.
    const std::filesystem::path folder = std::filesystem::path(tfTestTempRoot()) / "install";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    ASSERT_EQ("", Fails("help()"));
    std::filesystem::current_path(before);
    EXPECT_NE(std::string::npos, tfReadBytes((folder / "ScriptDoc.txt").string()).find("ScriptManager:LOG_CUSTOM()"));
    const auto* r = m_oLog.FindIf(
        [](const tfRecordingLog::Record& r) { return r.m_sText.find("ScriptDoc.txt") != std::string::npos; });
    ASSERT_NE(nullptr, r);
    EXPECT_NE(std::string::npos, r->m_sText.find((folder / "ScriptDoc.txt").string()));
}

TEST_F(csScriptManagerCoreTest, ExitForgetsEverything)
{
    EXPECT_TRUE(m_pScripts->Exit());
    EXPECT_EQ(nullptr, m_pScripts->GetLuaState());
    EXPECT_EQ(nullptr, m_pScripts->GetScriptDoc());
    EXPECT_TRUE(m_pScripts->Stop()) << "no state: nothing to run";
    ASSERT_TRUE(m_pScripts->Init());
    // The fixture's L still pointed at the state that Exit dropped, so it must be taken again from
    // the new one.
    L = m_pScripts->GetLuaState()->GetCState();
}

namespace
{
// A stand-in for the full module: marks the state and leaves the stack as it was.
int OpenMarkedNetapi(lua_State* L)
{
    lua_newtable(L);
    // lua_setfield pops the boolean and lua_setglobal pops the table, so the pushes here are
    // balanced.
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "full");
    lua_setglobal(L, "netapi");
    return 1;
}
} // namespace

TEST(csScriptManagerNetapi, OpensTheModuleThroughTheOpenerEntry)
{
    tfEnsureStringTable();
    // The link is shared by the whole process and must be set before Init, which calls it. It is
    // cleared before the assertion, so a failed Init cannot leave it set for later tests.
    cglLinks::s_Get().m_pfnNetapiOpen = &OpenMarkedNetapi;
    csScriptManager* scripts = new csScriptManager();
    const bool initialised = scripts->Init();
    cglLinks::s_Get().m_pfnNetapiOpen = nullptr;
    ASSERT_TRUE(initialised);
    lua_State* L = scripts->GetLuaState()->GetCState();
    // Init must leave the stack empty, with the opener's work included.
    EXPECT_EQ(0, lua_gettop(L));
    lua_getglobal(L, "netapi");
    lua_getfield(L, -1, "full");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 2);
    scripts->Exit();
    delete scripts;
}

namespace
{
// The tests compare only the object's address; its position merely satisfies the interface.
class FixedTrafficObject : public csTrafficObject
{
public:
    explicit FixedTrafficObject(f32 x) : m_vPosition(x, 0.0f, 0.0f) {}
    P3f GetTrafficPosition() const override { return m_vPosition; }
    P3f m_vPosition;
};
} // namespace

TEST_F(csScriptManagerCoreTest, TheCurrentTrafficObjectLivesOnlyInItsScope)
{
    FixedTrafficObject outer(1.0f);
    FixedTrafficObject inner(2.0f);
    EXPECT_EQ(nullptr, m_pScripts->GetCurrentTrafficObject()) << "none before any condition runs";
    {
        // The inner braces matter: each scope puts back the previous object when it is destroyed,
        // so the current one goes from null to outer, inner, outer and null again.
        csScopedTrafficObject scope(&outer);
        EXPECT_EQ(&outer, m_pScripts->GetCurrentTrafficObject());
        {
            csScopedTrafficObject nested(&inner);
            EXPECT_EQ(&inner, m_pScripts->GetCurrentTrafficObject());
        }
        EXPECT_EQ(&outer, m_pScripts->GetCurrentTrafficObject()) << "the one before comes back";
    }
    EXPECT_EQ(nullptr, m_pScripts->GetCurrentTrafficObject()) << "null once the condition is over";

    // A Stop or an Ignite of the manager forgets an object left set.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Set directly, without a scope, so that only Stop or Ignite can clear it; the second pass
        // sets it again because the first cleared it.
        m_pScripts->SetCurrentTrafficObject(&outer);
        if (pass == 0)
            m_pScripts->Stop();
        else
            m_pScripts->Ignite(cmIgniteContext());
        EXPECT_EQ(nullptr, m_pScripts->GetCurrentTrafficObject()) << "pass " << pass;
    }
}

TEST(csScopedTrafficObjectTest, WithoutAScriptManagerNothingHappens)
{
    // The test depends on no earlier test having left a manager behind.
    ASSERT_EQ(nullptr, csScriptManager::s_FindInstance());
    FixedTrafficObject object(3.0f);
    csScopedTrafficObject scope(&object);
    // The scope must not create a manager just to record its object. Its destructor also runs
    // without one, after this check.
    EXPECT_EQ(nullptr, csScriptManager::s_FindInstance());
}
