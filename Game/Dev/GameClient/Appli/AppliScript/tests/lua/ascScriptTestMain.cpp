// Runs the Lua tests beside the script code: every case of every tests/lua/*.lua
// (files starting with '_' are helpers) becomes one GoogleTest, run in a
// protected call on a real application script manager, or, for a file whose
// fixture is { level = "city" }, on the Lua state of the game booted headless
// with a city in a child process (the game owns process-wide singletons).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "LuaPlus.h"
#include "WinMain.h"
#include "amaMainApplication.h"
#include "ascScriptManager.h"
#include "ascTestAPI.h"
#include "ascTestDisplayAPI.h"
#include "cbGlobalSettings.h"
#include "cglLinks.h"
#include "csLuaState.h"
#include "mpPropertyManager.h"
#include "netapi.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfSteamControl.h"
#include "tfWin32Control.h"
#include "TestSupport/tfRecordingLog.h"

extern "C"
{
#include <lualib.h>
}

namespace
{
namespace fs = std::filesystem;

const char* const kHelpers = TF_SCRIPT_TEST_DIR "/_t.lua";
// The test city, relative to the install folder (the working directory of the tests).
const char* const kDefaultCity = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/City.cfg";

// What a file's fixture{...} asks for.
struct Fixture
{
    bool m_bCity = false;
    std::string m_sCity = kDefaultCity;
    unsigned m_uTurns = 0;
    // install = "copy": the city runs in a copy of the install tree in the run's own folder, so
    // that a case may look at the install tree and what lies beside it without meeting the
    // files of other programs.
    bool m_bOwnInstall = false;
};

// The run's own folder: the test HOME and, for a fixture that asks, the copy of the install tree.
fs::path s_RunRoot;
// What the copy of the install tree holds: what the game and the test city read.
const char* const kInstallParts[] = {"LogConfig.cfg", "Data", "Game/Dev/GameClient/Appli/AppliScript/tests/data"};

// The fixture of a file run in a bare state: "" or why it is refused.
std::string ReadFixture(lua_State* L, Fixture& fixture)
{
    lua_getglobal(L, "_T");
    lua_getfield(L, -1, "fixture");
    std::string error;
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "level");
        const char* level = lua_tostring(L, -1);
        if (level && std::string(level) == "city")
            fixture.m_bCity = true;
        else if (level && std::string(level) != "bare")
            error = std::string("fixture: level \"") + level + "\" is neither \"bare\" nor \"city\"";
        lua_pop(L, 1);
        lua_getfield(L, -1, "city");
        if (lua_isstring(L, -1))
            fixture.m_sCity = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_getfield(L, -1, "install");
        if (const char* install = lua_tostring(L, -1))
        {
            if (std::string(install) == "copy")
                fixture.m_bOwnInstall = true;
            else
                error = std::string("fixture: install \"") + install + "\" is not \"copy\"";
        }
        lua_pop(L, 1);
        lua_getfield(L, -1, "turns");
        if (lua_isnumber(L, -1))
        {
            const double turns = lua_tonumber(L, -1);
            if (turns >= 0 && turns <= 1000)
                fixture.m_uTurns = unsigned(turns);
            else
                error = "fixture: turns must be from 0 to 1000";
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    if (error.empty() && fixture.m_bCity && !oxIsConfinedPath(fixture.m_sCity))
        error = "fixture: the city must be a relative path below the install folder";
    if (error.empty() && fixture.m_bOwnInstall && !fixture.m_bCity)
        error = "fixture: only a city fixture runs in a copy of the install tree";
    return error;
}

// Case names of a file, found by running it in a bare state with the helpers.
std::vector<std::string> DiscoverCases(const std::string& file, Fixture& fixture, std::string& error)
{
    std::vector<std::string> names;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dofile(L, kHelpers) != 0 || luaL_dofile(L, file.c_str()) != 0)
    {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_close(L);
        return names;
    }
    error = ReadFixture(L, fixture);
    lua_getglobal(L, "_T");
    lua_getfield(L, -1, "names");
    const int n = int(lua_objlen(L, -1));
    for (int i = 1; i <= n; ++i)
    {
        lua_rawgeti(L, -1, i);
        names.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

int Traceback(lua_State* L)
{
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

bool IsUnexpected(const tfRecordingLog::Record& r)
{
    return r.m_sText.rfind("LUA_ERR", 0) == 0 || r.m_sText.find("PANIC") != std::string::npos;
}

// Runs one case on a Lua state whose Test table is registered; the failures, if any.
std::vector<std::string> RunCase(csLuaState& lua, tfRecordingLog& log, const std::string& file, const std::string& name)
{
    std::vector<std::string> failures;
    lua_State* L = lua.GetCState();
    const int top = lua_gettop(L);
    if (!lua.DoFile(oxString(kHelpers)))
        return {"helpers failed to load"};
    if (!lua.DoFile(oxString(file.c_str())))
        return {file + " failed to load"};
    lua_settop(L, top);
    log.m_Records.clear();

    lua_pushcfunction(L, &Traceback);
    lua_getglobal(L, "_T");
    lua_getfield(L, -1, "cases");
    lua_getfield(L, -1, name.c_str());
    lua_remove(L, -2);
    lua_remove(L, -2);
    if (lua_pcall(L, 0, 0, -2) != 0)
    {
        const char* message = lua_tostring(L, -1);
        failures.push_back(message ? message : "(error with no message)");
        lua_pop(L, 1);
    }
    lua_pop(L, 1); // the traceback handler
    if (top != lua_gettop(L))
        failures.push_back("the case left the stack higher: " + std::to_string(lua_gettop(L) - top));
    lua_settop(L, top);
    for (const tfRecordingLog::Record& r : log.m_Records)
        if (IsUnexpected(r))
            failures.push_back("unexpected report: " + r.m_sText);
    return failures;
}

// The game booted headless with the city as the program starts it, N turns played, then the
// case on its script manager's state. Runs in a child process; the exit code says the outcome
// and the failures go to the pipe.
// A fresh copy of the install tree's parts in the run's own folder, made the working directory
// (the game's install folder); "" or why it could not be made.
std::string EnterOwnInstall()
{
    const fs::path source = fs::current_path();
    const fs::path install = s_RunRoot / "install";
    std::error_code error;
    fs::remove_all(install, error);
    for (const char* part : kInstallParts)
    {
        fs::create_directories((install / part).parent_path(), error);
        fs::copy(source / part, install / part, fs::copy_options::recursive, error);
        if (error)
            return std::string("the install tree's ") + part + " could not be copied: " + error.message();
    }
    fs::current_path(install, error);
    if (error)
        return "the copy of the install tree could not be entered: " + error.message();
    // The game takes its install folder from the working directory at its first request.
    if (oxUniFileFunc::GetInstallFolderUtf8() != fs::current_path().string())
        return "the install folder was fixed before the copy was made: run the case in a process of its own";
    return std::string();
}

int RunCityChild(const Fixture& fixture, const std::string& file, const std::string& name, int out)
{
    auto say = [out](const std::string& text) {
        const std::string line = text + "\n";
        for (size_t done = 0; done < line.size();)
        {
            const ssize_t n = write(out, line.data() + done, line.size() - done);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    };
    if (fixture.m_bOwnInstall)
        if (const std::string why = EnterOwnInstall(); !why.empty())
        {
            say(why);
            return 3;
        }
    static std::vector<std::string> s_vWords;
    // The sample city's scripts (resources, firms, citizens) drive the test city too.
    s_vWords = {"townforge", "Game/StartCity=" + fixture.m_sCity, "Game/CityScripts=Data/Level/Sample",
                "Game/RandomSeed=88",
                // Turns are counted (and the clock paced one sub-step a frame) without an end.
                "Platform/QuitAfterTurns=1000000"};
    std::vector<char*> argv;
    for (std::string& word : s_vWords)
        argv.push_back(word.data());
    tfWin32SetCommandLine(int(argv.size()), argv.data());
    oxUniFileFunc::StoreApplicationDirName();
    SteamAPI_Init();
    amaMainApplication::RegisterAllocators();
    amaMainApplication* application = new amaMainApplication();
    amaInitParams params;
    params.m_pWndProc = &MainWndProc;
    if (!application->Init(params))
    {
        say("the game did not start with " + fixture.m_sCity);
        return 3;
    }
    int code = 0;
    {
        tfRecordingLog log;
        csScriptManager* scripts = csScriptManager::s_FindInstance();
        ascTestAPI* test = scripts && scripts->GetLuaState() ? new ascTestAPI(&log, application) : nullptr;
        if (!test)
        {
            say("the started game has no script manager");
            code = 3;
        }
        else
        {
            test->Register();
            ascTestDisplayAPI display;
            display.Register();
            try
            {
                if (fixture.m_uTurns)
                    test->Step(fixture.m_uTurns);
                for (const std::string& failure : RunCase(*scripts->GetLuaState(), log, file, name))
                {
                    say(failure);
                    code = 1;
                }
            }
            catch (const LuaPlus::LuaException& e)
            {
                say(std::string("the city fixture failed: ") + e.GetErrorMessage());
                code = 1;
            }
            display.Unregister();
            test->Unregister();
            delete test;
        }
    }
    application->Shutdown();
    delete application;
    SteamAPI_Shutdown();
    return code;
}

class LuaCase : public ::testing::Test
{
public:
    LuaCase(std::string file, std::string name, Fixture fixture)
        : m_sFile(std::move(file))
        , m_sName(std::move(name))
        , m_Fixture(std::move(fixture))
    {}

    void TestBody() override
    {
        if (m_Fixture.m_bCity)
            RunCity();
        else
            RunBare();
    }

private:
    void RunBare()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        tfRecordingLog log;
        const bool ownProperties = mpPropertyManager::s_GetInstance() == nullptr;
        if (ownProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        cbGlobalSettings::Create();
        {
            ascScriptManager scripts;
            scripts.AppendScriptApi(OX_NEW(1) ascTestAPI(&log));
            ASSERT_TRUE(scripts.Init());
            ASSERT_TRUE(scripts.Ignite(cmIgniteContext()));
            for (const std::string& failure : RunCase(*scripts.GetLuaState(), log, m_sFile, m_sName))
                ADD_FAILURE() << failure;
            scripts.Stop();
            scripts.Exit();
        }
        cbGlobalSettings::Destroy();
        if (ownProperties)
            mpPropertyManager::Destroy();
        tfSteamReset();
    }

    void RunCity()
    {
        int pipes[2];
        ASSERT_EQ(0, pipe(pipes));
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipes[0]);
            const int code = RunCityChild(m_Fixture, m_sFile, m_sName, pipes[1]);
            close(pipes[1]);
            std::fflush(nullptr);
            _exit(code);
        }
        close(pipes[1]);
        std::string text;
        char block[4096];
        for (ssize_t n; (n = read(pipes[0], block, sizeof(block))) > 0;)
            text.append(block, size_t(n));
        close(pipes[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status))
            ADD_FAILURE() << "the city child ended on signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                          << text;
        else if (WEXITSTATUS(status) != 0 || !text.empty())
            ADD_FAILURE() << "the city case failed (exit code " << WEXITSTATUS(status) << "):\n" << text;
    }

    std::string m_sFile;
    std::string m_sName;
    Fixture m_Fixture;
};

void RegisterLuaTests()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TF_SCRIPT_TEST_DIR))
        if (entry.path().extension() == ".lua" && entry.path().filename().string()[0] != '_')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
    {
        const std::string file = path.string();
        const std::string suite = path.stem().string();
        std::string error;
        Fixture fixture;
        std::vector<std::string> names = DiscoverCases(file, fixture, error);
        if (!error.empty())
        {
            // A file that does not load is one failing test.
            testing::RegisterTest(suite.c_str(), "Loads", nullptr, nullptr, file.c_str(), 1,
                                  [error]() -> ::testing::Test* {
                                      struct Fails : ::testing::Test
                                      {
                                          std::string m_sError;
                                          void TestBody() override { FAIL() << m_sError; }
                                      };
                                      auto* t = new Fails();
                                      t->m_sError = error;
                                      return t;
                                  });
            continue;
        }
        for (const std::string& name : names)
            testing::RegisterTest(
                suite.c_str(), name.c_str(), nullptr, nullptr, file.c_str(), 1,
                [file, name, fixture]() -> ::testing::Test* { return new LuaCase(file, name, fixture); });
    }
}
} // namespace

int main(int argc, char** argv)
{
    RegisterLuaTests();
    testing::InitGoogleTest(&argc, argv);
    // The scripts see the full netapi module, as the game wires it.
    cglLinks::s_Get().m_pfnNetapiOpen = &Netapi_Init;

    std::string root = (fs::temp_directory_path() / "tfscript.XXXXXX").string();
    if (!mkdtemp(root.data()))
        return 2;
    s_RunRoot = root;
    const std::string home = root + "/home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (home + "/Pictures").c_str(), 1);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
