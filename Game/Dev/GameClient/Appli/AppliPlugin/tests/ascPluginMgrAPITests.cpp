/*
 * Calls PluginMgr:CreatePluginDll from Lua and compares the answer, the list of modules and the
 * log. The fixture starts a script manager in a temporary working folder that holds a small
 * script, and Eval runs one expression and returns its result as text. The script interface gets
 * its plug-in manager from a source function, which a test can point at its own manager.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LuaPlus.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "apPluginDll.h"
#include "apPluginManager.h"
#include "apTestPluginModule.h"
#include "ascPluginMgrAPI.h"
#include "ascScriptManager.h"
#include "cbGlobalSettings.h"
#include "csLuaState.h"
#include "mpPropertyManager.h"

namespace
{
namespace fs = std::filesystem;

// The source function takes no arguments, so a manager that is local to a test is passed to it
// through this pointer, which does not own it.
apPluginManager* g_pScriptPluginManager = nullptr;

apPluginManager* ScriptPluginManager() { return g_pScriptPluginManager; }

} // namespace

class PluginMgrScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // Remembered because the working folder belongs to the whole process and has to be
        // restored.
        m_oBefore = fs::current_path();
        m_oRoot =
            fs::path(tfTestTempRoot()) / "pluginmgr" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_oRoot / "Data/Design/Script");
        fs::current_path(m_oRoot);
        // The path is relative, so the change of folder has to come first, and the file must exist
        // before the script manager starts. Its functions do nothing.
        std::ofstream("Data/Design/Script/net.lua")
            << "NETWORK = {Disconnect = function() end} function NETWORK_Update() end";
        m_bOwnPropertyManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        ASSERT_TRUE(cbGlobalSettings::Create());
        m_pScripts = new ascScriptManager();
        ASSERT_TRUE(m_pScripts->Init());
        ASSERT_TRUE(m_pScripts->Ignite(cmIgniteContext()));
        // Borrowed from the script manager; not to be used once TearDown has deleted that.
        L = m_pScripts->GetLuaState()->GetCState();
        // Drops what the start-up logged, so the tests' counts cover only their own calls.
        m_oLog.Clear();
    }
    void TearDown() override
    {
        m_pScripts->Stop();
        m_pScripts->Exit();
        delete m_pScripts;
        // A manager used by a test was a local and has ended by now, so neither the source nor the
        // pointer may stay set for the next test.
        ascPluginMgrAPI::s_SetPluginManagerSource(nullptr);
        g_pScriptPluginManager = nullptr;
        cbGlobalSettings::Destroy();
        if (m_bOwnPropertyManager)
            mpPropertyManager::Destroy();
        // Leaves the folder before deleting it, as some platforms refuse to remove the current
        // directory.
        fs::current_path(m_oBefore);
        fs::remove_all(m_oRoot);
    }
    // tostring turns any result into text, so a boolean comes back as "true" or "false". If the
    // code does not compile or the call fails, Lua leaves a message on the stack and the result is
    // "error: " followed by it.
    std::string Eval(const std::string& expr)
    {
        const int top = lua_gettop(L);
        const std::string code = "return tostring(" + expr + ")";
        std::string out;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + lua_tostring(L, -1);
        else
            out = lua_tostring(L, -1);
        // Restores the stack on either path. The text was copied to out beforehand, since Lua may
        // free a string once it is off the stack.
        lua_settop(L, top);
        return out;
    }

    tfRecordingLog m_oLog;
    apTestPlugin::ScopedModule m_oModule;
    fs::path m_oBefore, m_oRoot;
    ascScriptManager* m_pScripts = nullptr;
    lua_State* L = nullptr;
    bool m_bOwnPropertyManager = false;
};

TEST_F(PluginMgrScriptTest, CreatePluginDllWithoutGameManagerAnswersFalse)
{
    // No source is set, so there is no plug-in manager to ask: the script gets a plain false
    // instead of a Lua error, and the log one assert.
    EXPECT_EQ("false", Eval("PluginMgr:CreatePluginDll('TestPlugin_Win32Shipping.dll')"));
    ASSERT_EQ(1u, m_oLog.CountAsserts());
    EXPECT_EQ("NULL pointer!", m_oLog.FindAssert("NULL")->m_sText);
    EXPECT_EQ("ms_pInstance", m_oLog.FindAssert("NULL")->m_sCondition);
    EXPECT_EQ("UNKNOWN", m_oLog.FindAssert("NULL")->m_sModule);
}

TEST_F(PluginMgrScriptTest, CreatePluginDllLoadsAndStartsOnce)
{
    apPluginManager manager;
    ASSERT_TRUE(manager.Init());
    g_pScriptPluginManager = &manager;
    ascPluginMgrAPI::s_SetPluginManagerSource(&ScriptPluginManager);
    // The rows run in order on one manager, and m_uModules is the length of its list after the
    // call. The third call lists the failed module; the fourth finds that entry by file name
    // without its folder, so the count stays at 2.
    const struct
    {
        const char* m_pszCall;
        const char* m_pszResult;
        u32 m_uModules;
    } rows[] = {
        {"PluginMgr:CreatePluginDll('TestPlugin_Win32Shipping.dll')", "true", 1},
        // Started already: nothing more to create.
        {"PluginMgr:CreatePluginDll('testplugin_win32shipping.dll')", "false", 1},
        // Not built in: refused, listed as a failed module.
        {"PluginMgr:CreatePluginDll('../../bin/Evil_Win32Shipping.dll')", "false", 2},
        {"PluginMgr:CreatePluginDll('Evil_Win32Shipping.dll')", "false", 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszCall);
        EXPECT_EQ(row.m_pszResult, Eval(row.m_pszCall));
        EXPECT_EQ(row.m_uModules, manager.GetPluginCount());
    }
    // The second call answered false but left the running module started.
    EXPECT_EQ(apPluginDll::E_STATE_STARTED, manager.GetPlugin(0)->GetState());
    EXPECT_EQ(apPluginDll::E_STATE_UNLOADED, manager.GetPlugin(1)->GetState());
    // Two refused calls, one error: the listed failure is not tried again.
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_oLog.CountAsserts());
    // A name that is no text is the script's error.
    EXPECT_NE(std::string::npos, Eval("PluginMgr:CreatePluginDll({})").find("bad argument"));
    // The table was turned down before any module was looked up, so the list has not grown.
    EXPECT_EQ(2u, manager.GetPluginCount());
    EXPECT_TRUE(manager.Stop());
    EXPECT_TRUE(manager.Exit());
}
