/*
 * Checks the state changes of a single module record against a test module and a test world. The
 * tests drive Load, RegisterClasses, UnregisterClasses and Unload, then compare the record's state
 * with two outside witnesses: the journal of calls the plug-in's objects received, and the lists
 * of the managers that own them. In each test the world is declared before the records, so it is
 * destroyed after them and the owners are still there when a record goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "apPluginDll.h"
#include "apTestPluginModule.h"
#include "apTestPluginWorld.h"

namespace
{
// How often the journal holds "<call> <name>".
size_t RecordCalls(const char* call, const char* name)
{
    // Entries are compared whole, so "Ignite tpManager" does not count "Ignite tpManagerX".
    const std::string entry = std::string(call) + " " + name;
    return (size_t)std::count(apTestPlugin::Journal().begin(), apTestPlugin::Journal().end(), entry);
}

// How often the simulation domain lists the plug-in's manager.
size_t RecordListed(const apTestPlugin::World& world)
{
    const auto& managers = world.Sim()->GetManagers();
    return (size_t)std::count_if(managers.begin(), managers.end(),
                                 [](const cmBaseManager* m) { return m && m->GetName() == "tpManager"; });
}
} // namespace

struct PluginDllRecord : ::testing::Test
{
    tfStringTableLog m_oLog;
    apTestPlugin::ScopedModule m_oModule;
};

// A transition asked from the wrong state answers false and reaches no class.
TEST_F(PluginDllRecord, TransitionsFromTheWrongStateCallNoClass)
{
    // Three records cover the three states at once; two of them are loaded from the same module
    // and keep separate states.
    apTestPlugin::World world;
    apPluginDll unloaded; // state 0
    apPluginDll loaded;   // state 1
    ASSERT_TRUE(loaded.Load(apTestPlugin::k_szFileName));
    apPluginDll registered; // state 2
    ASSERT_TRUE(registered.Load(apTestPlugin::k_szFileName));
    ASSERT_TRUE(registered.RegisterClasses());
    // Taken after the one valid registration, so these are the baseline: any later rise would mean
    // that a refused call reached a class.
    const size_t ignites = RecordCalls("Ignite", "tpManager");
    const size_t stops = RecordCalls("Stop", "tpManager");
    const struct
    {
        const char* m_pszName;
        apPluginDll* m_pRecord;
        bool m_bRegister; // else unregister
        s32 m_iState;
    } rows[] = {
        {"register, not loaded", &unloaded, true, apPluginDll::E_STATE_UNLOADED},
        {"register, registered already", &registered, true, apPluginDll::E_STATE_STARTED},
        {"unregister, not loaded", &unloaded, false, apPluginDll::E_STATE_UNLOADED},
        {"unregister, loaded only", &loaded, false, apPluginDll::E_STATE_LOADED},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        EXPECT_FALSE(row.m_bRegister ? row.m_pRecord->RegisterClasses() : row.m_pRecord->UnregisterClasses());
        // A refused call must also leave the state where it was, not just answer false.
        EXPECT_EQ(row.m_iState, row.m_pRecord->GetState());
        EXPECT_EQ(ignites, RecordCalls("Ignite", "tpManager"));
        EXPECT_EQ(stops, RecordCalls("Stop", "tpManager"));
    }
    EXPECT_EQ(1u, RecordListed(world)); // the registered record's manager, listed once
    // The valid way down still works after the refused calls, and it empties the owner's list.
    EXPECT_TRUE(registered.UnregisterClasses());
    EXPECT_EQ(0u, RecordListed(world));
    EXPECT_TRUE(registered.Unload());
    EXPECT_TRUE(loaded.Unload());
}

TEST_F(PluginDllRecord, EmptyClassListGoesUpAndDown)
{
    apTestPlugin::World world;
    // Set before Load, because the record reads the class count from the module while loading.
    apTestPlugin::ClassCount() = 0;
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    ASSERT_EQ(0u, dll.GetClassCount());
    EXPECT_TRUE(dll.RegisterClasses());
    // The state moves even though there is no class to start, so an empty module needs the same
    // order of calls as a full one.
    EXPECT_EQ(apPluginDll::E_STATE_STARTED, dll.GetState());
    EXPECT_TRUE(dll.UnregisterClasses());
    EXPECT_EQ(apPluginDll::E_STATE_LOADED, dll.GetState());
    EXPECT_TRUE(apTestPlugin::Journal().empty());
    EXPECT_TRUE(dll.Unload());
}

// Register, unregister, register: every class is registered once more, never twice at a time.
TEST_F(PluginDllRecord, RegisteringAgainRegistersEveryClassOnceMore)
{
    apTestPlugin::World world;
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    size_t gems = 0; // the plug-in's gem managers, as the first registration listed them
    for (const char* step : {"register", "unregister", "register"})
    {
        SCOPED_TRACE(step);
        const bool registering = std::string(step) == "register";
        EXPECT_TRUE(registering ? dll.RegisterClasses() : dll.UnregisterClasses());
        EXPECT_EQ(registering ? apPluginDll::E_STATE_STARTED : apPluginDll::E_STATE_LOADED, dll.GetState());
        // The list swings 1, 0, 1 over the three steps; a 2 at the last step would mean that the
        // first registration had left its manager behind.
        EXPECT_EQ(registering ? 1u : 0u, RecordListed(world));
        // Filled at the first step, while the count is still zero; later steps compare with it, so
        // the test need not know how many gem managers the module has.
        if (!gems)
            gems = world.m_pGems->GetGemManagers().size();
        EXPECT_EQ(registering ? gems : 0u, world.m_pGems->GetGemManagers().size());
    }
    // Guards the comparisons above, which would also hold if no gem manager had ever been listed.
    EXPECT_NE(0u, gems);
    for (const char* name : {"tpManager", "tpComponentManager"})
    {
        SCOPED_TRACE(name);
        // Register, unregister, register gives two Ignites and one Stop; the second Stop comes
        // with the UnregisterClasses after this loop.
        EXPECT_EQ(2u, RecordCalls("Ignite", name));
        EXPECT_EQ(1u, RecordCalls("Stop", name));
    }
    EXPECT_TRUE(dll.UnregisterClasses());
    EXPECT_TRUE(dll.Unload());
}

// Only modules built into the program load: a record of any other name stays unloaded,
// so registering it answers false and no code of it runs.
TEST_F(PluginDllRecord, ANameNotBuiltInNeverRegisters)
{
    apTestPlugin::World world;
    // Drops what was logged while the world was set up, so the count at the end covers the loads
    // alone.
    m_oLog.Clear();
    for (const char* name : {"Evil_Win32Shipping.dll", "../../bin/TestPlugin_Win32Shipping.dll.so", ""})
    {
        SCOPED_TRACE(name);
        apPluginDll dll;
        EXPECT_FALSE(dll.Load(name));
        // Load has left the record unloaded, so there is no class for this call to reach.
        EXPECT_FALSE(dll.RegisterClasses());
        EXPECT_EQ(apPluginDll::E_STATE_UNLOADED, dll.GetState());
    }
    EXPECT_TRUE(apTestPlugin::Journal().empty());
    // One error for each of the three refused names; RegisterClasses must not add another with
    // this text.
    EXPECT_EQ(3u, m_oLog.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("is not built into the program") != std::string::npos;
    }));
}
