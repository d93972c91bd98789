/*
 * Runs the plug-in manager on configuration files and on direct module paths, with a plug-in
 * module that is built into the test program. The fixture gives a test its own folder, log, module
 * and set of owners, so that what a plug-in joins can be inspected. The tests go through Init,
 * loading, Stop and Exit in that order. They read the outcome from the state of the listed
 * modules, from the simulation's list of managers and from the journal that the plug-in's objects
 * write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "apPluginDll.h"
#include "apPluginManager.h"
#include "apTestPluginModule.h"
#include "apTestPluginWorld.h"
#include "cbXMLBank.h"

namespace
{
namespace fs = std::filesystem;

} // namespace

struct PluginManagerTest : ::testing::Test
{
    void SetUp() override
    {
        // Create's answer is kept, so that TearDown destroys the bank only if this fixture made
        // it.
        m_bOwnsBank = cbXMLBank::Create();
        // The folder bears the test's name, which keeps the files of one test out of another's
        // way.
        m_oRoot =
            fs::path(tfTestTempRoot()) / "plugins" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_oRoot);
        m_oLog.Clear(); // the entity manager's reports of classes the program lacks
    }
    void TearDown() override
    {
        if (m_bOwnsBank)
            cbXMLBank::Destroy();
        fs::remove_all(m_oRoot);
    }
    // A configuration file of that text; its path.
    std::string WriteConfig(const std::string& name, const std::string& text)
    {
        const fs::path path = m_oRoot / name;
        std::ofstream(path) << text;
        return path.string();
    }
    // Counts instead of searching, so that a manager attached twice shows as 2 and does not pass
    // for one.
    size_t ManagersNamed(const char* name)
    {
        size_t n = 0;
        for (const cmBaseManager* m : m_oWorld.Sim()->GetManagers())
            n += m->GetName() == name ? 1 : 0;
        return n;
    }

    // Members are built in this order and destroyed in reverse: the log already records while the
    // world is set up, and the world goes before the module is taken out of the table.
    tfStringTableLog m_oLog;
    apTestPlugin::ScopedModule m_oModule;
    apTestPlugin::World m_oWorld;
    fs::path m_oRoot;
    bool m_bOwnsBank = false;
};

TEST_F(PluginManagerTest, ConfigurationNamesModulesByBaseName)
{
    using States = std::vector<s32>;
    // Element and module names are compared without regard to case, and a name given twice makes
    // one entry. A module that can't be loaded still takes its place: NoSuchPlugin before
    // TestPlugin gives index 0 unloaded and index 1 started.
    const struct
    {
        const char* m_pszCase;
        const char* m_pszBody;
        States m_vStates; // of the listed modules, in order
        size_t m_uStartedManagers;
    } rows[] = {
        {"no plug-in element", "<Other>TestPlugin</Other><Plugins>TestPlugin</Plugins>", {}, 0},
        {"lower case", "<plugin>TestPlugin</plugin>", {apPluginDll::E_STATE_STARTED}, 1},
        {"upper case", "<PLUGIN>TestPlugin</PLUGIN>", {apPluginDll::E_STATE_STARTED}, 1},
        {"twice", "<Plugin>TestPlugin</Plugin><Plugin>testplugin</Plugin>", {apPluginDll::E_STATE_STARTED}, 1},
        {"failed module counted",
         "<Plugin>NoSuchPlugin</Plugin><Plugin>TestPlugin</Plugin>",
         {apPluginDll::E_STATE_UNLOADED, apPluginDll::E_STATE_STARTED},
         1},
        {"failed module once",
         "<Plugin>NoSuchPlugin</Plugin><Plugin>NOSUCHPLUGIN</Plugin>",
         {apPluginDll::E_STATE_UNLOADED},
         0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszCase);
        // The rows share one journal. Without this, the "upper case" row would count two "Ignite
        // tpManager" entries, its own and that of "lower case".
        apTestPlugin::Journal().clear();
        const std::string config =
            WriteConfig(std::string(row.m_pszCase) + ".cfg", std::string("<Plugins>") + row.m_pszBody + "</Plugins>");
        apPluginManager manager;
        ASSERT_TRUE(manager.Init());
        // True even for a file that names no plug-in or one that fails to load; only the states
        // below tell these cases apart.
        EXPECT_TRUE(manager.LoadPlugins(config.c_str()));
        // An ASSERT, because the loop below indexes m_vStates by the manager's count.
        ASSERT_EQ(row.m_vStates.size(), (size_t)manager.GetPluginCount());
        for (u32 i = 0; i < manager.GetPluginCount(); ++i)
            EXPECT_EQ(row.m_vStates[i], manager.GetPlugin(i)->GetState()) << i;
        EXPECT_EQ(row.m_uStartedManagers, ManagersNamed("tpManager"));
        // Started once, whatever the number of elements naming it.
        EXPECT_EQ(row.m_uStartedManagers, (size_t)std::count(apTestPlugin::Journal().begin(),
                                                             apTestPlugin::Journal().end(), "Ignite tpManager"));
        // The index one past the last entry answers null.
        EXPECT_EQ(nullptr, manager.GetPlugin(manager.GetPluginCount()));
        // Stop has to take the manager out of the simulation, as the next row works on the same
        // world and would count a leftover. The module list itself is emptied only by Exit.
        EXPECT_TRUE(manager.Stop());
        EXPECT_EQ(0u, ManagersNamed("tpManager"));
        EXPECT_TRUE(manager.Exit());
        EXPECT_EQ(0u, manager.GetPluginCount());
    }
}

TEST_F(PluginManagerTest, MissingConfigurationLoadsNothingAndIgniteSucceeds)
{
    apPluginManager manager;
    ASSERT_TRUE(manager.Init());
    EXPECT_FALSE(manager.LoadPlugins((m_oRoot / "absent.cfg").string().c_str()));
    // Ignite reads the game's own configuration, which names the simulation module:
    // not in this test's table of built-in modules, it stays listed and unloaded.
    EXPECT_TRUE(manager.Ignite(cmIgniteContext()));
    // The single entry comes from Ignite, so the absent file has added none.
    ASSERT_EQ(1u, manager.GetPluginCount());
    EXPECT_EQ(apPluginDll::E_STATE_UNLOADED, manager.GetPlugin(0)->GetState());
    EXPECT_TRUE(manager.Stop());
    EXPECT_TRUE(manager.Exit());
}

TEST_F(PluginManagerTest, ModulesAreKnownByFileNameOnly)
{
    apPluginManager manager;
    ASSERT_TRUE(manager.Init());
    // A bare name, a folder with slashes, a drive path with backslashes and a parent path, in
    // differing case: all come down to one file name.
    const char* const paths[] = {"TestPlugin_Win32Shipping.dll", "Some/Folder/TestPlugin_Win32Shipping.dll",
                                 "C:\\Game\\Plugins\\testplugin_win32shipping.DLL", "../TESTPLUGIN_WIN32SHIPPING.dll"};
    apPluginDll* first = manager.LoadPlugin(paths[0]);
    ASSERT_NE(nullptr, first);
    // Starts again with paths[0], so the identical path is covered as well as the other spellings.
    for (const char* path : paths)
        EXPECT_EQ(first, manager.LoadPlugin(path)) << path;
    EXPECT_EQ(1u, manager.GetPluginCount());
    // LoadPlugin stops at loaded, whereas a module named in a configuration file is also started.
    EXPECT_EQ(apPluginDll::E_STATE_LOADED, first->GetState());

    // A failed module stays listed and is never tried again.
    apPluginDll* failed = manager.LoadPlugin("Other/Missing_Win32Shipping.dll");
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(apPluginDll::E_STATE_UNLOADED, failed->GetState());
    EXPECT_EQ(failed, manager.LoadPlugin("missing_win32shipping.dll"));
    EXPECT_EQ(2u, manager.GetPluginCount());
    // One error for two requests: the second was answered from the list without another attempt.
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_TRUE(manager.Exit());
}

TEST_F(PluginManagerTest, StopDetachesAndExitFreesEveryObject)
{
    const std::string config = WriteConfig("one.cfg", "<Plugins><Plugin>TestPlugin</Plugin></Plugins>");
    apPluginManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.LoadPlugins(config.c_str()));
    EXPECT_EQ(1u, ManagersNamed("tpManager"));
    EXPECT_TRUE(manager.Stop());
    // Back to loaded, not unloaded: the objects are detached but live on until Exit.
    EXPECT_EQ(apPluginDll::E_STATE_LOADED, manager.GetPlugin(0)->GetState());
    EXPECT_TRUE(manager.Exit());
    const std::vector<std::string> expected = {"Init tpManager", "Ignite tpManager", "Stop tpManager", "Exit tpManager",
                                               "Delete tpManager"};
    // The module's other classes write to the same journal, so only this manager's entries are
    // compared. The leading space keeps the match to the start of a name.
    std::vector<std::string> calls;
    for (const std::string& entry : apTestPlugin::Journal())
        if (entry.find(" tpManager") != std::string::npos)
            calls.push_back(entry);
    EXPECT_EQ(expected, calls);
}
