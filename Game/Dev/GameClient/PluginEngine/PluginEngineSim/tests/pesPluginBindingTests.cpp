// The plug-in's module: its entry points and class table, the row it hands to
// the plug-in manager, and its binding through Plugins.cfg.
#include <memory>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "apPluginClass.h"
#include "apPluginDll.h"
#include "apPluginManager.h"
#include "apPluginStaticModule.h"
#include "apTestPluginWorld.h"
#include "cbXMLBank.h"
#include "cmBaseManager.h"
#include "oxMem.h"
#include "pesManager.h"
#include "pesPluginModule.h"
#include "sgmGemManager.h"

namespace
{
// Adds the module's row for the life of a test, as the program's start-up does.
class pesScopedModule
{
public:
    // Fills a local row and hands it to the module table; the row itself need not outlive the
    // constructor's call.
    pesScopedModule()
    {
        apPluginStaticModule row;
        pesRegisterStaticModule(row);
        m_bAdded = apPluginStaticModules::s_Add(row);
    }
    ~pesScopedModule()
    {
        // Only a row this object added is removed. If s_Add refused it, the table is left as it
        // was found.
        if (m_bAdded)
            apPluginStaticModules::s_Remove(k_szPesStaticModuleName);
    }

private:
    bool m_bAdded = false;
};

// Written into a record before a call, so that a name the entry point did not set can be told from
// one it set.
const char* const k_Untouched = "untouched";
} // namespace

// This fixture and the next add nothing to sbSimTest; they only give their tests separate suite
// names.
class PluginBindingEntryPoints : public sbSimTest
{};
class PluginBindingRegistrar : public sbSimTest
{};

TEST_F(PluginBindingEntryPoints, ModuleDescribesItselfWithEighteenClasses)
{
    apPluginDllInfo info;
    pesGetPluginDllInfo(&info);
    EXPECT_STREQ("PluginEngine", info.m_Name.c_str());
    EXPECT_STREQ("PluginEngine for Simulation computing", info.m_Description.c_str());
    EXPECT_FALSE(info.m_Author.IsEmpty());
    // Must agree with the table of the next test, whose valid indexes run from 0 to 17.
    EXPECT_EQ(18, info.m_ClassCount);
}

TEST_F(PluginBindingEntryPoints, ClassInfoByIndex)
{
    // The pattern classes (5, 11, 13, 17) report kind 3 but no name, so their name stays
    // "untouched". Index 18, one past the end, and -1 change neither field.
    const struct
    {
        s32 index;
        const char* name; // null: the name is left as it was
        s32 kind;         // -1: the kind is left as it was
    } rows[] = {
        {0, "pesManager", 0},
        {1, "pesGemSkiManager", 5},
        {2, "pesSkiTransportManager", 2},
        {3, "pesSkiLinePool", 1},
        {4, "pesPsSkiLinePool", 6},
        {5, nullptr, 3},
        {6, "pesGemBusManager", 5},
        {7, "pesGemBeachManager", 5},
        {8, "pesGemMetroManager", 5},
        {9, "pesGemTourismBuildingPool", 1},
        {10, "pesPsGemTourismBuildingPool", 6},
        {11, nullptr, 3},
        {12, "pesGemTourismBuildingManager", 2},
        {13, nullptr, 3},
        {14, "pesGemTouristPool", 1},
        {15, "pesGemTouristManager", 2},
        {16, "pesSkiSlopePool", 1},
        {17, nullptr, 3},
        {18, nullptr, -1},
        {-1, nullptr, -1},
    };
    for (const auto& row : rows)
    {
        apPluginClassInfo info;
        info.m_Name = k_Untouched;
        // 77 is none of the kinds in the table, so finding it afterwards proves that the kind was
        // not written.
        info.m_Kind = 77;
        pesGetPluginClassInfo(&info, row.index);
        EXPECT_STREQ(row.name ? row.name : "untouched", info.m_Name.c_str()) << row.index;
        EXPECT_EQ(row.kind >= 0 ? row.kind : 77, info.m_Kind) << row.index;
    }
}

TEST_F(PluginBindingEntryPoints, ManagerEntryPointMakesTheMainManagerWhateverTheIndex)
{
    // 7 is a gem manager's index and 99 lies beyond the 18 classes, yet both give the main
    // manager: this entry point does not look at the index.
    for (s32 index : {0, 7, 99})
    {
        apPluginClassObject desc;
        pesCreatePluginClassManager(&desc, index, 0);
        EXPECT_STREQ("sbSimManager", desc.m_Name.c_str()) << index;
        // dynamic_cast needs a polymorphic type to start from, so the object is first taken as
        // cmBaseManager. The test owns it and deletes it below.
        auto* manager = static_cast<cmBaseManager*>(desc.m_pObject);
        ASSERT_NE(nullptr, dynamic_cast<pesManager*>(manager)) << index;
        OX_DELETE(manager);
    }
}

TEST_F(PluginBindingEntryPoints, GemManagersByIndex)
{
    const struct
    {
        s32 index;
        const char* name; // null: nothing is written
    } rows[] = {{1, "pesGemSkiManager"},
                {6, "pesGemBusManager"},
                {7, "pesGemBeachManager"},
                {8, "pesGemMetroManager"},
                {2, nullptr},
                {0, nullptr},
                {18, nullptr}};
    for (const auto& row : rows)
    {
        // The pointer starts at a real object, not at null, so that "nothing written" and "null
        // written" give different results.
        sgmGemManager sentinel;
        sgmGemManager* made = &sentinel;
        pesCreatePluginClassGemManager(&made, row.index, 0);
        if (!row.name)
        {
            EXPECT_EQ(&sentinel, made) << row.index;
            continue;
        }
        // Both checks are needed: the first catches an index that was not handled, the second a
        // creation that gave null. Either would make the name check or the delete below wrong.
        ASSERT_NE(&sentinel, made) << row.index;
        ASSERT_NE(nullptr, made) << row.index;
        EXPECT_STREQ(row.name, made->GetName().c_str());
        OX_DELETE(made);
    }
}

TEST_F(PluginBindingEntryPoints, OtherKindsIndexesLeaveTheRecordUntouched)
{
    // None of these is a component manager (2, 12, 15) or a component pool (3, 9, 14, 16), so one
    // list serves both entry points; 18 and -3 lie outside the table.
    for (s32 index : {0, 1, 5, 13, 17, 18, -3})
    {
        apPluginClassObject manager;
        manager.m_Name = k_Untouched;
        pesCreatePluginClassComponentManager(&manager, index, 0);
        EXPECT_STREQ(k_Untouched, manager.m_Name.c_str()) << index;
        EXPECT_EQ(nullptr, manager.m_pObject) << index;
        apPluginClassObject pool;
        pool.m_Name = k_Untouched;
        pesCreatePluginClassComponentPool(&pool, index, 0);
        EXPECT_STREQ(k_Untouched, pool.m_Name.c_str()) << index;
        EXPECT_EQ(nullptr, pool.m_pObject) << index;
    }
    for (s32 index : {0, 1, 2, 4, 12, 16, 18})
    {
        apPluginEntityPatternDesc pattern;
        pattern.m_Name = k_Untouched;
        // Preset to 1 because a pattern index sets it to 0, as the next test checks; a 1
        // afterwards means the record was not touched.
        pattern.m_bExtend = 1;
        pesCreatePluginClassEntityPattern(&pattern, index, 0);
        EXPECT_STREQ(k_Untouched, pattern.m_Name.c_str()) << index;
        EXPECT_EQ(1, pattern.m_bExtend) << index;
    }
}

TEST_F(PluginBindingEntryPoints, FourPatternsWithTheirLists)
{
    const struct
    {
        s32 index;
        const char* name;
        size_t countA;
        const char* firstA;
        const char* lastA;
        size_t countB;
    } rows[] = {
        {5, "SKILINE", 9, "STCOTRANSPORTLINE", "LVICOLIVEINFOCONTAINER", 1},
        {11, "GEMTOURISMBUILDING", 11, "SBCOENTITYPOSITION", "SLACOLAYER", 0},
        {13, "GEMTOURIST", 2, "PESCOGEMTOURIST", "STCOPATH", 0},
        {17, "SKISLOPE", 8, "STCOTRANSPORTLINE", "VINCOSIMINFO", 0},
    };
    for (const auto& row : rows)
    {
        apPluginEntityPatternDesc pattern;
        pattern.m_bExtend = 1;
        // A second call replaces the lists: nothing accumulates.
        for (int call = 0; call < 2; ++call)
        {
            // Each call finds a leftover in both lists. For SKILINE the first list must still have
            // 9 entries after both calls, not 10 after the first or 18 and more after the second.
            pattern.m_vComponents.emplace_back("LEFTOVER");
            pattern.m_vOptionalComponents.emplace_back("LEFTOVER");
            pesCreatePluginClassEntityPattern(&pattern, row.index, 0);
            EXPECT_STREQ(row.name, pattern.m_Name.c_str());
            EXPECT_EQ(0, pattern.m_bExtend) << row.name;
            ASSERT_EQ(row.countA, pattern.m_vComponents.size()) << row.name;
            EXPECT_STREQ(row.firstA, pattern.m_vComponents.front().c_str()) << row.name;
            EXPECT_STREQ(row.lastA, pattern.m_vComponents.back().c_str()) << row.name;
            EXPECT_EQ(row.countB, pattern.m_vOptionalComponents.size()) << row.name;
        }
        // Only SKILINE has an optional component; for the other rows the list is empty and must
        // not be indexed.
        if (row.countB)
        {
            EXPECT_STREQ("PESCOGEMTOURISMBUILDING", pattern.m_vOptionalComponents[0].c_str());
        }
    }
}

TEST_F(PluginBindingEntryPoints, RowNamesTheModuleAndItsEightEntryPoints)
{
    apPluginStaticModule row;
    pesRegisterStaticModule(row);
    EXPECT_STREQ("PluginEngineSim_", row.m_pszName);
    for (const char* name :
         {"GetPluginDllInfo", "GetPluginClassInfo", "CreatePluginClassManager", "CreatePluginClassGemManager",
          "CreatePluginClassComponentManager", "CreatePluginClassComponentPool",
          "CreatePluginClassPrototypeSectionPool", "CreatePluginClassEntityPattern"})
        EXPECT_NE(nullptr, row.FindProc(name)) << name;
    EXPECT_EQ(nullptr, row.FindProc("CreatePluginClassSomethingElse"));
    // The local row above was only filled in, not added, so the lookup by file name needs this
    // one. It is found because its name, "PluginEngineSim_", is the start of the file name.
    pesScopedModule added;
    EXPECT_NE(nullptr, apPluginStaticModules::s_FindByFileName("PluginEngineSim_Win32Shipping.dll"));
}

namespace
{
// A manager of a test module whose Init answers false.
class pesRefusingManager : public cmBaseManager
{
public:
    bool Init() override { return false; }
};
void RefusingDllInfo(apPluginDllInfo* info) { info->m_ClassCount = 1; }
// Kind 0 is the kind pesManager reports, so binding goes through the manager entry point below.
void RefusingClassInfo(apPluginClassInfo* info, s32) { info->m_Kind = 0; }
void RefusingManager(apPluginClassObject* desc, s32, s32 allocator)
{
    desc->m_Name = "sbSimManager";
    // Converted to cmBaseManager before it is stored, the type under which the manager tests above
    // take the object back.
    desc->m_pObject = static_cast<cmBaseManager*>(OX_NEW(allocator) pesRefusingManager());
}
} // namespace

TEST_F(PluginBindingRegistrar, ClassWhoseInitAnswersFalseStaysUnbound)
{
    apPluginStaticModule row;
    row.m_pszName = "pesRefusingPlugin_";
    row.m_pGetPluginDllInfo = &RefusingDllInfo;
    row.m_pGetPluginClassInfo = &RefusingClassInfo;
    row.m_pCreatePluginClassManager = &RefusingManager;
    ASSERT_TRUE(apPluginStaticModules::s_Add(row));
    {
        // The inner block ends the class object's life before its module's row is removed.
        apPluginClass pluginClass;
        EXPECT_FALSE(pluginClass.Bind(apPluginClass::s_GetOwnModule(), 0, "pesRefusingPlugin_"));
        EXPECT_EQ(apPluginClass::E_STATE_UNBOUND, pluginClass.GetState());
    }
    apPluginStaticModules::s_Remove("pesRefusingPlugin_");
}

class PluginBindingConfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // Create answers whether this call made the bank; TearDown destroys it only then, so a
        // bank that was already there survives the test.
        m_bOwnsBank = cbXMLBank::Create();
    }
    void TearDown() override
    {
        if (m_bOwnsBank)
            cbXMLBank::Destroy();
    }

    // Members are built in this order before SetUp and destroyed in reverse after TearDown: the
    // module's row is in place before the world exists and is removed after it is gone.
    tfStringTableLog m_oLog;
    pesScopedModule m_oModule;
    apTestPlugin::World m_oWorld;
    bool m_bOwnsBank = false;
};

TEST_F(PluginBindingConfig, PluginsCfgBindsTheModuleWithTheMainManagerFirst)
{
    apPluginManager plugins;
    ASSERT_TRUE(plugins.Init());
    ASSERT_TRUE(plugins.LoadPlugins(apPluginManager::s_szConfigPath));
    ASSERT_EQ(1u, plugins.GetPluginCount());
    apPluginDll* module = plugins.GetPlugin(0);
    EXPECT_STREQ("PluginEngineSim_Win32Shipping.dll", module->GetName().c_str());
    EXPECT_EQ(apPluginDll::E_STATE_STARTED, module->GetState());
    ASSERT_EQ(18u, module->GetClassCount());
    EXPECT_STREQ("pesManager", module->GetClass(0)->GetInfo().m_Name.c_str());
    EXPECT_EQ(apPluginClass::E_STATE_BOUND, module->GetClass(0)->GetState());
    pesManager* manager = pesManager::s_FindInstance();
    ASSERT_NE(nullptr, manager);
    // Attached to the simulation domain and ignited before the other classes were started.
    bool attached = false;
    // Compares addresses, so it is this very manager that the simulation domain must list, not
    // just one of the same class.
    for (const cmBaseManager* m : m_oWorld.Sim()->GetManagers())
        attached = attached || m == manager;
    EXPECT_TRUE(attached);
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, manager->GetState());
    for (s32 gem :
         {pesEPluginClass_GEM_SKI, pesEPluginClass_GEM_BUS, pesEPluginClass_GEM_BEACH, pesEPluginClass_GEM_METRO})
        EXPECT_EQ(apPluginClass::E_STATE_BOUND, module->GetClass((u32)gem)->GetState()) << gem;
    // EXPECT rather than ASSERT, so that Exit still runs when Stop fails. After both, the main
    // manager's instance must be gone.
    EXPECT_TRUE(plugins.Stop());
    EXPECT_TRUE(plugins.Exit());
    EXPECT_EQ(nullptr, pesManager::s_FindInstance());
}
