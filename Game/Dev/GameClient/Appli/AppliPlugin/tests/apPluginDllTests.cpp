/*
 * Tests a plug-in module from its description to its removal: how the class count is checked, how
 * entry points are found by name, how each class binds by kind, and which life-cycle calls a state
 * allows. Load binds the classes, Start joins their objects to the owners in the test world, Stop
 * takes them out and Unload drops the classes. The fixture records the log, which several tests
 * read as part of the expected result. Worlds are declared before the records that use them, so
 * they are destroyed after them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "apPluginClass.h"
#include "apPluginDll.h"
#include "apPluginRegister.h"
#include "apTestPluginModule.h"
#include "apTestPluginWorld.h"

namespace
{

size_t ErrorsNamed(const tfRecordingLog& log, const std::string& text) { return log.Count(oxLogType_ERROR, text); }
} // namespace

struct PluginDllTest : ::testing::Test
{
    tfStringTableLog m_oLog;
    apTestPlugin::ScopedModule m_oModule;
};

TEST_F(PluginDllTest, ModuleDescriptionAndClassCounts)
{
    // Zero is a valid count and loads a module without classes; -1 is the value apPluginDllInfo
    // starts with, so it stands for a module that did not set it.
    const struct
    {
        s32 m_iCount;
        bool m_bLoads;
        s32 m_iState;
        u32 m_uClasses;
    } rows[] = {
        {0, true, apPluginDll::E_STATE_LOADED, 0},
        {1, true, apPluginDll::E_STATE_LOADED, 1},
        // A module that leaves the count unset is refused rather than read as four billion.
        {-1, false, apPluginDll::E_STATE_UNLOADED, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iCount);
        // Each row gets its own world and record, so nothing started by one row is seen by the
        // next.
        apTestPlugin::World world;
        apTestPlugin::ClassCount() = row.m_iCount;
        apPluginDll dll;
        EXPECT_EQ(row.m_bLoads, dll.Load(apTestPlugin::k_szFileName));
        EXPECT_EQ(row.m_iState, dll.GetState());
        EXPECT_EQ(row.m_uClasses, dll.GetClassCount());
        // Name and description are expected in the refused row too: the record fills them before
        // it turns the count down.
        EXPECT_STREQ(apTestPlugin::k_szFileName, dll.GetName().c_str());
        EXPECT_STREQ("Plug-in of the tests", dll.GetInfo().m_Description.c_str());
        // For the refused row all three calls answer false, since the record never left the
        // unloaded state; for the others they form one full cycle.
        EXPECT_EQ(row.m_bLoads, dll.Start());
        EXPECT_EQ(row.m_bLoads, dll.Stop());
        EXPECT_EQ(row.m_bLoads, dll.Unload());
    }
}

TEST_F(PluginDllTest, NullStaticNameAssertsThenFindsNoModule)
{
    EXPECT_EQ(nullptr, apPluginClass::GetProc(apPluginClass::s_GetOwnModule(), "GetPluginClassInfo", nullptr));
    // The assert does not end the call: the search goes on with the null name and logs an error of
    // its own, so two records are expected in this order.
    ASSERT_EQ(2u, m_oLog.m_Records.size());
    EXPECT_EQ(oxLogType_ASSERT, m_oLog.m_Records[0].m_iType);
    EXPECT_EQ("Invalid NULL param for procname <GetPluginClassInfo>", m_oLog.m_Records[0].m_sText);
    // The recorded condition is the checked expression as text, so renaming that parameter in
    // GetProc breaks this line.
    EXPECT_EQ("_pszStaticPluginName", m_oLog.m_Records[0].m_sCondition);
    EXPECT_EQ("CORE", m_oLog.m_Records[0].m_sModule);
    EXPECT_EQ(oxLogType_ERROR, m_oLog.m_Records[1].m_iType);
    EXPECT_EQ("Can't find the static module <(null)>", m_oLog.m_Records[1].m_sText);
    EXPECT_EQ("CORE", m_oLog.m_Records[1].m_sModule);
}

TEST_F(PluginDllTest, StaticEntryPointsMatchWithoutCase)
{
    // The last two rows fail at different depths: a known module without that entry point, and a
    // module that is not in the table. Each has its own message.
    const struct
    {
        const char* m_pszModule;
        const char* m_pszProc;
        bool m_bFound;
        const char* m_pszError;
    } rows[] = {
        {"TestPlugin_", "GetPluginClassInfo", true, nullptr},
        {"testplugin_", "getpluginclassinfo", true, nullptr},
        {"TESTPLUGIN_", "CREATEPLUGINCLASSENTITYPATTERN", true, nullptr},
        {"TestPlugin_", "CreatePluginClassGemManager", true, nullptr},
        {"TestPlugin_", "CreatePluginClassWidget", false,
         "Can't find static function <CreatePluginClassWidget> inside the static module <TestPlugin_>"},
        {"OtherPlugin_", "GetPluginDllInfo", false, "Can't find the static module <OtherPlugin_>"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_pszModule) + row.m_pszProc);
        // Cleared for each row, because the found rows expect a log with no records at all.
        m_oLog.Clear();
        const apPluginProc proc =
            apPluginClass::GetProc(apPluginClass::s_GetOwnModule(), row.m_pszProc, row.m_pszModule);
        EXPECT_EQ(row.m_bFound, proc != nullptr);
        EXPECT_EQ(0u, m_oLog.CountAsserts());
        if (row.m_pszError)
            EXPECT_EQ(1u, ErrorsNamed(m_oLog, row.m_pszError));
        else
            EXPECT_TRUE(m_oLog.m_Records.empty());
    }
    // The same entry point whatever the case of its name.
    EXPECT_EQ(apPluginClass::GetProc(nullptr, "CreatePluginClassManager", "TestPlugin_"),
              apPluginClass::GetProc(nullptr, "createpluginclassmanager", "testplugin_"));
}

TEST_F(PluginDllTest, ClassesBindByKind)
{
    apTestPlugin::World world;
    m_oLog.Clear(); // the entity manager's reports of classes the program lacks
    apPluginDll dll;
    // Loading alone creates the objects and binds the classes; nothing is started in this test.
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    ASSERT_EQ((u32)apTestPlugin::E_CLASS_COUNT, dll.GetClassCount());
    // Bound and having a registrar are separate facts. A kind without a registrar, such as 4 or
    // the unknown 9, has neither, while a manager whose object was not made has a registrar but
    // stays unbound.
    const struct
    {
        s32 m_iClass;
        s32 m_iKind;
        bool m_bBound;
        bool m_bRegistrar;
    } rows[] = {
        {apTestPlugin::E_MANAGER, 0, true, true},
        {apTestPlugin::E_GEM, 5, true, true},
        {apTestPlugin::E_COMPONENT_MANAGER, 2, true, true},
        {apTestPlugin::E_POOL_A, 1, true, true},
        {apTestPlugin::E_NO_KIND, 4, false, false},
        {apTestPlugin::E_PATTERN, 3, true, true},
        {apTestPlugin::E_ROUTE_GEM, 5, true, true},
        {apTestPlugin::E_SECTION_POOL, 6, true, true},
        // The entry point made no object: the class stays unbound, its registrar kept.
        {apTestPlugin::E_EMPTY_MANAGER, 0, false, true},
        {apTestPlugin::E_BAD_KIND, 9, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iClass);
        const apPluginClass* pluginClass = dll.GetClass((u32)row.m_iClass);
        // An assert, not an expect, because the lines below read through the pointer.
        ASSERT_NE(nullptr, pluginClass);
        EXPECT_EQ(row.m_iClass, pluginClass->GetIndex());
        EXPECT_EQ(row.m_iKind, pluginClass->GetInfo().m_Kind);
        EXPECT_EQ(row.m_bBound ? apPluginClass::E_STATE_BOUND : apPluginClass::E_STATE_UNBOUND,
                  pluginClass->GetState());
        EXPECT_EQ(row.m_bRegistrar, pluginClass->GetRegister() != nullptr);
    }
    EXPECT_EQ(apPluginDll::E_STATE_LOADED, dll.GetState());
    // The two types are joined as bits, so one count covers both; even the unknown kind and the
    // missing object must load without an error.
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
    ASSERT_TRUE(dll.Unload());
}

TEST_F(PluginDllTest, AClassWithoutObjectIsNeverStarted)
{
    apTestPlugin::World world;
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    // The class belongs to the record, so this pointer is used only before Unload.
    apPluginClass* empty = dll.GetClass(apTestPlugin::E_EMPTY_MANAGER);
    // Stop marks even a failed class bound, so the second Start reaches its registrar.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // One class that cannot start does not make the whole module fail.
        ASSERT_TRUE(dll.Start());
        // Asked directly, the registrar finds no object and answers false before it looks for an
        // owner, so no null can be attached.
        EXPECT_FALSE(empty->GetRegister()->Start());
        // Looks at the owner's list itself: a null entry there would show that the empty class had
        // been attached after all.
        for (const cmBaseManager* listed : world.Sim()->GetManagers())
            EXPECT_NE(nullptr, listed);
        ASSERT_TRUE(dll.Stop());
        EXPECT_EQ(apPluginClass::E_STATE_BOUND, empty->GetState());
    }
    ASSERT_TRUE(dll.Unload());
    EXPECT_EQ(0u, dll.GetClassCount());
}

TEST_F(PluginDllTest, LifeCycleCallsInTheWrongStateChangeNothing)
{
    apTestPlugin::World world;
    {
        // A module that is not built in: refused, nothing read from disk.
        apPluginDll missing;
        EXPECT_FALSE(missing.Load("Plugins/NoSuch_Win32Shipping.dll"));
        EXPECT_EQ(1u, ErrorsNamed(m_oLog, "Plug-in module <Plugins/NoSuch_Win32Shipping.dll> is not built into the "
                                          "program; no library is loaded"));
        // The name is set even for a refused module, and without its directory, which is the form
        // apPluginManager compares.
        EXPECT_STREQ("NoSuch_Win32Shipping.dll", missing.GetName().c_str());
        EXPECT_EQ(apPluginDll::E_STATE_UNLOADED, missing.GetState());
        EXPECT_FALSE(missing.Start());
        EXPECT_FALSE(missing.Stop());
        EXPECT_FALSE(missing.Unload());
    }
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    // Loaded but not started, so there is nothing to stop.
    EXPECT_FALSE(dll.Stop());
    ASSERT_TRUE(dll.Start());
    // A started module must be stopped first; freeing its classes now would pull objects from
    // under their owners. The state and class count below show that the refusal changed nothing.
    EXPECT_FALSE(dll.Unload());
    EXPECT_EQ(apPluginDll::E_STATE_STARTED, dll.GetState());
    EXPECT_EQ((u32)apTestPlugin::E_CLASS_COUNT, dll.GetClassCount());
    ASSERT_TRUE(dll.Stop());
    ASSERT_TRUE(dll.Unload());
    EXPECT_EQ(apPluginDll::E_STATE_UNLOADED, dll.GetState());
    // The second Unload finds the record unloaded already and is refused.
    EXPECT_FALSE(dll.Unload());
}

TEST_F(PluginDllTest, AStartedModuleFreedLeavesNoObjectWithItsOwners)
{
    apTestPlugin::World world;
    {
        // The inner scope destroys the record while it is still started, without Stop or Unload,
        // and the world outlives it. The owners' lists can therefore be checked afterwards.
        apPluginDll dll;
        ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
        ASSERT_TRUE(dll.Start());
        // Proves that the manager had really joined, so its absence below means that it was taken
        // out.
        ASSERT_EQ(1, std::count_if(world.Sim()->GetManagers().begin(), world.Sim()->GetManagers().end(),
                                   [](const cmBaseManager* m) { return m->GetName() == "tpManager"; }));
    }
    for (const cmBaseManager* listed : world.Sim()->GetManagers())
        EXPECT_STRNE("tpManager", listed->GetName().c_str());
    // Gem managers and the entity pattern leave by other registries than the domain's list, so
    // each is checked on its own.
    EXPECT_TRUE(world.m_pGems->GetGemManagers().empty());
    EXPECT_EQ(nullptr, world.m_pEntities->FindEntityPattern("TPPATTERN"));
}
