// Runs the Lua tests beside the script code: every case of every tests/lua/*.lua
// (files starting with '_' are helpers) becomes one GoogleTest, run in a
// protected call on a real application script manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "LuaPlus.h"
#include "ascScriptManager.h"
#include "ascTestAPI.h"
#include "cbGlobalSettings.h"
#include "cglLinks.h"
#include "csLuaState.h"
#include "mpPropertyManager.h"
#include "netapi.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "TestSupport/tfRecordingLog.h"

extern "C"
{
#include <lualib.h>
}

namespace
{
namespace fs = std::filesystem;

const char* const kHelpers = TF_SCRIPT_TEST_DIR "/_t.lua";

// Case names of a file, found by running it in a bare state with the helpers.
std::vector<std::string> DiscoverCases(const std::string& file, std::string& error)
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

class LuaCase : public ::testing::Test
{
public:
    LuaCase(std::string file, std::string name) : m_sFile(std::move(file)), m_sName(std::move(name)) {}

    void TestBody() override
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
            Run(scripts, log);
            scripts.Stop();
            scripts.Exit();
        }
        cbGlobalSettings::Destroy();
        if (ownProperties)
            mpPropertyManager::Destroy();
    }

private:
    void Run(ascScriptManager& scripts, tfRecordingLog& log)
    {
        csLuaState& lua = *scripts.GetLuaState();
        lua_State* L = lua.GetCState();
        const int top = lua_gettop(L);
        ASSERT_TRUE(lua.DoFile(oxString(kHelpers))) << "helpers failed to load";
        ASSERT_TRUE(lua.DoFile(oxString(m_sFile.c_str()))) << m_sFile << " failed to load";
        lua_settop(L, top);
        log.m_Records.clear();

        lua_pushcfunction(L, &Traceback);
        lua_getglobal(L, "_T");
        lua_getfield(L, -1, "cases");
        lua_getfield(L, -1, m_sName.c_str());
        lua_remove(L, -2);
        lua_remove(L, -2);
        if (lua_pcall(L, 0, 0, -2) != 0)
        {
            const char* message = lua_tostring(L, -1);
            ADD_FAILURE() << (message ? message : "(error with no message)");
            lua_pop(L, 1);
        }
        lua_pop(L, 1); // the traceback handler
        EXPECT_EQ(top, lua_gettop(L)) << "the case left the stack higher";
        lua_settop(L, top);
        for (const tfRecordingLog::Record& r : log.m_Records)
            EXPECT_FALSE(IsUnexpected(r)) << "unexpected report: " << r.m_sText;
    }

    std::string m_sFile;
    std::string m_sName;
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
        std::vector<std::string> names = DiscoverCases(file, error);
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
            testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, file.c_str(), 1,
                                  [file, name]() -> ::testing::Test* { return new LuaCase(file, name); });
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
