/*
 * Drives a real ascScriptManager from Init to Exit inside a temporary folder. A test writes the
 * Lua, XML and settings files it needs under relative paths, then Start creates the manager and
 * points L at its Lua state. Results come back by two ways: Eval reads Lua values as text, and
 * m_oLog holds the reports. Files that the start-up should pick up must therefore be written
 * before Start. Notifications, frames and the life cycle of appended tables are checked on the
 * same fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "ascScriptManager.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "csLuaState.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// Points at the running fixture's m_vCalls from SetUp to TearDown and is null otherwise, in which
// case Note records nothing.
std::vector<std::string>* g_pCalls = nullptr;

// A table object that notes its life cycle and serves one function.
class NotingApi : public ascScriptBaseAPI
{
public:
    // The result given here is what Init, Exit and Unregister answer; Register notes its call but
    // returns the base class's answer instead.
    NotingApi(const char* name, bool result) : m_sName(name), m_bResult(result) {}
    // The note makes the moment of deletion visible in the call list, so a test can check who
    // deletes a table and when.
    ~NotingApi() override { Note("delete"); }
    bool Init() override { return Note("Init"); }
    bool Exit() override { return Note("Exit"); }
    bool Register() override
    {
        RegisterTable(m_sName.c_str());
        RegisterFunction(m_sName.c_str(), "Twice", &NotingApi::Twice, "n = T:Twice( n )");
        Note("Register");
        return ascScriptBaseAPI::Register();
    }
    // Notes the call without passing it on to the base class.
    bool Unregister() override { return Note("Unregister"); }
    s32 Twice(s32 v) { return 2 * v; }

private:
    bool Note(const char* what)
    {
        if (g_pCalls)
            g_pCalls->push_back(m_sName + "." + what);
        return m_bResult;
    }
    std::string m_sName;
    bool m_bResult;
};

class ascScriptManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the managers are made, because they intern names in the string table.
        tfEnsureStringTable();
        m_oBefore = fs::current_path();
        m_oRoot = fs::path(tfTestTempRoot()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_oRoot);
        // The manager looks for its scripts under relative paths, so the working directory decides
        // which files it sees. TearDown puts the old one back.
        fs::current_path(m_oRoot);
        g_pCalls = &m_vCalls;
        // Remembers whether the property manager was made here, so that TearDown destroys it only
        // then and leaves one it found alone.
        m_bOwnPropertyManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        ASSERT_TRUE(cbGlobalSettings::Create());
    }
    void TearDown() override
    {
        // A test that deletes the manager itself must set m_pScripts to null, or it would be
        // deleted a second time here.
        if (m_pScripts)
        {
            m_pScripts->Stop();
            m_pScripts->Exit();
            delete m_pScripts;
        }
        // Cleared only after the manager is gone, since deleting tables still adds notes; the
        // vector behind it dies with the fixture.
        g_pCalls = nullptr;
        cbGlobalSettings::Destroy();
        if (m_bOwnPropertyManager)
            mpPropertyManager::Destroy();
        fs::current_path(m_oBefore);
    }

    void Write(const std::string& path, const std::string& text)
    {
        // A bare name such as start.lua has no parent folder to create.
        if (fs::path(path).has_parent_path())
            fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the manager reads it.
        std::ofstream(path) << text;
    }
    // Init and Ignite; the network script's functions exist unless told otherwise.
    void Start(bool network = true)
    {
        if (network)
            Write("Data/Design/Script/net.lua",
                  "NETWORK = {Disconnect = function() end} function NETWORK_Update() end");
        m_pScripts = new ascScriptManager();
        ASSERT_TRUE(m_pScripts->Init());
        ASSERT_TRUE(m_pScripts->Ignite(cmIgniteContext()));
        // The state belongs to the manager: L is stale once the manager exits and is fetched again
        // by the next Start.
        L = m_pScripts->GetLuaState()->GetCState();
    }
    // Text makes any result comparable: a missing global gives "nil", a number its digits, and a
    // failure "error: " with Lua's message, which then shows up in the failed comparison.
    std::string Eval(const std::string& expr)
    {
        const int top = lua_gettop(L);
        const std::string code = "return tostring(" + expr + ")";
        std::string out;
        // The call runs only if the chunk compiled. Whichever step fails leaves its message on top
        // of the stack, so one branch serves both.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + lua_tostring(L, -1);
        else
            out = lua_tostring(L, -1);
        // Drops the result or the message, so repeated calls do not grow the stack.
        lua_settop(L, top);
        return out;
    }
    size_t Errors() { return m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD); }

    tfRecordingLog m_oLog;
    fs::path m_oBefore, m_oRoot;
    std::vector<std::string> m_vCalls;
    ascScriptManager* m_pScripts = nullptr;
    lua_State* L = nullptr;
    bool m_bOwnPropertyManager = false;
};
} // namespace

TEST_F(ascScriptManagerTest, ExclusionsSkipSubFoldersOnly)
{
    const char* const kEntries[] = {"ui", "UI"}; // capitals exclude the lower-case folder too
    for (const char* entry : kEntries)
    {
        // Removes the previous round's scripts and exclusion list before new ones are written.
        fs::remove_all("Data");
        Write("Data/Design/Script/Exclude.xml",
              std::string("<Exclude><ExcludeDir>") + entry + "</ExcludeDir></Exclude>");
        Write("Data/Design/Script/ui/menu.lua", "ran_menu = true");
        // Shares the excluded name but is a file in another folder, so it must still run.
        Write("Data/Design/Script/game/ui.lua", "ran_game_ui = true");
        Write("Data/Design/UnProtectedScript/extra.lua", "ran_extra = true");
        Start();
        EXPECT_EQ("nil", Eval("ran_menu")) << entry;
        EXPECT_EQ("true", Eval("ran_game_ui")) << entry;
        EXPECT_EQ("true", Eval("ran_extra")) << entry;
        // Taken down inside the loop so that the next round gets a new Lua state, where ran_menu
        // and the other globals are unset again.
        m_pScripts->Stop();
        m_pScripts->Exit();
        delete m_pScripts;
        m_pScripts = nullptr;
    }
    EXPECT_EQ(0u, Errors());
}

TEST_F(ascScriptManagerTest, AFailingScriptDoesNotStopTheFolder)
{
    Write("Data/Design/Script/a.lua", "error('first fails')");
    Write("Data/Design/Script/b.lua", "ran_b = true");
    Start();
    EXPECT_EQ("true", Eval("ran_b"));
    // One report, from a.lua; b.lua and the network script add none.
    EXPECT_EQ(1u, Errors());
}

TEST_F(ascScriptManagerTest, LifeCycleRunsInListOrderAndAndsResults)
{
    // Start is not used because the tables have to be appended before Init.
    m_pScripts = new ascScriptManager();
    m_pScripts->AppendScriptApi(OX_NEW(1) NotingApi("A", true));
    m_pScripts->AppendScriptApi(OX_NEW(1) NotingApi("B", false));
    // True from A and false from B combine to false, yet the manager stays usable and Ignite
    // follows.
    EXPECT_FALSE(m_pScripts->Init());
    EXPECT_TRUE(m_pScripts->Ignite(cmIgniteContext())) << "Register results are not failures of the table";
    L = m_pScripts->GetLuaState()->GetCState();
    EXPECT_EQ("42", Eval("A:Twice(21)"));
    // The function can also be reached through the Meta table named after the script table.
    EXPECT_EQ("true", Eval("MetaB.Twice ~= nil"));
    EXPECT_FALSE(m_pScripts->Stop());
    EXPECT_EQ("42", Eval("A:Twice(21)")) << "tables stay after Stop";
    EXPECT_FALSE(m_pScripts->Exit());
    delete m_pScripts;
    m_pScripts = nullptr;
    // Init, Register and Unregister each go through both tables before the next step begins, while
    // Exit and deletion are paired: A is gone before B exits. The test deletes neither table, so
    // the manager owns what is appended.
    const std::vector<std::string> expected = {"A.Init",       "B.Init", "A.Register", "B.Register", "A.Unregister",
                                               "B.Unregister", "A.Exit", "A.delete",   "B.Exit",     "B.delete"};
    EXPECT_EQ(expected, m_vCalls);
}

TEST_F(ascScriptManagerTest, StartScriptFrameFunctionRunsUntilItFails)
{
    // In the second row, frame 1 counts to 1, frame 2 counts to 2 and then raises, and frame 3 no
    // longer calls the function: the count stays 2 with one report. In the third row _Process_ is
    // a number, so nothing ever sets frames and it reads "nil".
    struct Row
    {
        const char* script; // null: the named file is missing
        bool enabled;
        const char* reported; // the one report of the three frames, "" for none
        const char* frames;   // frames counted by the script
    } rows[] = {
        {"frames = 0 function _Process_() frames = frames + 1 end", true, "", "3"},
        {"frames = 0 function _Process_() frames = frames + 1 if frames == 2 then error('two') end end", true, "two",
         "2"},
        {"_Process_ = 5", true, "m_functionObj.IsFunction()", "nil"},
        {nullptr, false, "", "nil"},
    };
    for (const Row& row : rows)
    {
        // Without this the last row would still find the script of the row before it.
        fs::remove("start.lua");
        if (row.script)
            Write("start.lua", row.script);
        Write("settings.cfg", "<LuaRun>start.lua</LuaRun>\n");
        // The settings must name the start script before Start, as the manager takes it from
        // there.
        ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile("settings.cfg", true));
        Start();
        EXPECT_EQ(row.enabled, m_pScripts->IsProcessEnabled());
        // Leaves only the reports of the three frames to be counted below.
        m_oLog.Clear();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(m_pScripts->Update());
        if (*row.reported)
        {
            ASSERT_EQ(1u, Errors()) << row.script;
            EXPECT_NE(std::string::npos, m_oLog.m_Records[0].m_sText.find(row.reported));
            // The failure switches the frame function off, which is why three frames give a single
            // report.
            EXPECT_FALSE(m_pScripts->IsProcessEnabled());
        }
        else
            EXPECT_EQ(0u, Errors());
        EXPECT_EQ(row.frames, Eval("frames"));
        m_pScripts->Stop();
        m_pScripts->Exit();
        delete m_pScripts;
        m_pScripts = nullptr;
    }
}

TEST_F(ascScriptManagerTest, MissingNetworkUpdateLogsEveryFrameAndGoesOn)
{
    Start(false);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(m_pScripts->Update());
    EXPECT_EQ(3u, m_oLog.CountIf([](const tfRecordingLog::Record& r) {
        // With position 0, rfind can match only at the very start, so this tests for a prefix.
        return r.m_sText.rfind("LUA_ERRRUN : runtime error (", 0) == 0 &&
               r.m_sText.find("NETWORK_Update") != std::string::npos;
    }));
}

TEST_F(ascScriptManagerTest, NotificationsCallTheInterfaceTablesWithValues)
{
    // The script joins a function's name and arguments with '|' into calls, so OpenState with 7
    // and 3 becomes "OpenState|7|3". Counting with select('#') keeps nil arguments visible, and
    // the assert on self checks that the table itself is passed first.
    Write("Data/Design/Script/serialize.lua",
          "calls = {} local function note(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, "
          "...))) end"
          " calls[#calls + 1] = table.concat(t, '|') end\n"
          "SCENESERIALIZE = {} STATEMANAGER = {}\n"
          "for _, n in "
          "ipairs({'SceneCreate','SceneDestroyPre','SceneDestroyPost','BeginLoading','EndLoading','LoadLandscape',"
          "'LoadingProgress','LoadingSubProgress','BeginSaving','SavingProgress','EndSaving'}) do"
          " SCENESERIALIZE[n] = function(self, ...) assert(self == SCENESERIALIZE) note(n, ...) end end\n"
          "for _, n in ipairs({'OpenState','ChangeState'}) do STATEMANAGER[n] = function(self, ...) note(n, ...) end "
          "end");
    Start();
    // Static, so the lambda below can read it without a capture and still convert to a plain
    // function pointer.
    static const char* kLandscape = "Alpine";
    ascScriptManager::s_pLandscapeName = [] { return kLandscape; };
    // Pasted into chunk text, the quote would end the string and os.exit would run. Arriving
    // unchanged shows that the path travels as a value. Its extra dots also show that name and
    // extension part at the last dot.
    const char* evil = "Data/Save/a\")..os.exit()--.city";
    // The number 3 is carried in the pointer argument itself; nothing is pointed at.
    m_pScripts->OnNotify(2, 7, reinterpret_cast<void*>(intptr_t(3)));
    m_pScripts->OnNotify(4, 0, nullptr);
    m_pScripts->OnNotify(13, 0, const_cast<char*>(evil));
    m_pScripts->OnNotify(16, 1, nullptr); // not the landscape's own load: nothing
    m_pScripts->OnNotify(16, 0, nullptr);
    m_pScripts->OnNotify(21, 1, const_cast<char*>(evil));
    m_pScripts->OnNotify(22, 0, const_cast<char*>("Data/Save/b.city"));
    m_pScripts->OnNotify(23, 40, nullptr);
    m_pScripts->OnNotify(24, 0, const_cast<char*>("Data/Save/b.city"));
    m_pScripts->OnNotify(99, 0, nullptr);
    // The fraction is cut off, not rounded: 12.9 arrives as 12.
    m_pScripts->LoadingProgress(12.9f);
    // The hook is static and would otherwise outlast this test.
    ascScriptManager::s_pLandscapeName = nullptr;
    const std::vector<std::string> expected = {
        "OpenState|7|3",
        "SceneCreate",
        "BeginLoading|Data/Save/a\")..os.exit()--.city|a\")..os.exit()--|city",
        "LoadLandscape|alpine",
        "EndLoading|Data/Save/a\")..os.exit()--.city|a\")..os.exit()--|city|1",
        "BeginSaving|Data/Save/b.city",
        "SavingProgress|40",
        "EndSaving|Data/Save/b.city|0",
        "LoadingProgress|12",
    };
    // Eleven calls give nine entries: code 16 with 1 and the unknown code 99 must add nothing.
    ASSERT_EQ(std::to_string(expected.size()), Eval("#calls"));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], Eval("calls[" + std::to_string(i + 1) + "]"));
    EXPECT_EQ(0u, Errors());
}

TEST_F(ascScriptManagerTest, LevelCompanionScriptRunsOnceAndOnlyForLevels)
{
    Write("Data/Level/x.lua", "level_runs = (level_runs or 0) + 1");
    Write("Data/Save/y.lua", "save_ran = true");
    Write("Elsewhere/z.lua", "elsewhere_ran = true");
    Start();
    // One manager serves all rows, so level_runs adds up: 1 after x.lvl, then 2 after X.LVL, which
    // finds the same companion. The last path begins in Data/Level but its ".." steps lead out of
    // it, so its script must not run.
    struct Row
    {
        const char* path;
        const char* global;
        const char* expected;
    } rows[] = {
        {"Data/Level/x.lvl", "level_runs", "1"},     {"Data/Level/X.LVL", "level_runs", "2"},
        {"Data/Save/y.city", "save_ran", "nil"},     {"Data/Save/y.lvl", "save_ran", "nil"},
        {"Elsewhere/z.lvl", "elsewhere_ran", "nil"}, {"Data/Level/../../Elsewhere/z.lvl", "elsewhere_ran", "nil"}};
    for (const Row& row : rows)
    {
        cbSave save(40, 0);
        ASSERT_TRUE(save.OpenMemory(row.path, 2));
        ASSERT_STREQ(row.path, save.GetPath().c_str());
        const f32 before = save.GetPercent();
        m_pScripts->OnNotify(15, 0, &save);
        // The progress moves by ten whether or not a companion script exists.
        EXPECT_FLOAT_EQ(before + 10.0f, save.GetPercent());
        m_pScripts->OnNotify(3, 1, nullptr);
        m_pScripts->OnNotify(3, 2, nullptr); // a second change runs nothing more
        EXPECT_EQ(row.expected, Eval(row.global)) << row.path;
    }
}
