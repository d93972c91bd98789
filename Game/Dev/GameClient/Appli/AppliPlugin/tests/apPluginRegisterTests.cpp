/*
 * Checks how plug-in objects of each kind join their owners and leave them again. Load creates and
 * binds the objects, Start attaches them, Stop detaches them and Unload ends and frees them; the
 * tests look at the owners' lists between these steps. The objects are reached through the
 * register of their class, and their life-cycle calls are read back from the module's journal,
 * which still holds them after the objects are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "apPluginDll.h"
#include "apPluginRegister.h"
#include "apTestPluginModule.h"
#include "apTestPluginWorld.h"
#include "ceComponentPool.h"
#include "ceEntityPattern.h"
#include "cePrototypeSection.h"
#include "sgmGemManager.h"
#include "stGemRouteManager.h"

namespace
{
using apTestPlugin::Journal;

// The journal's calls for one object, in order.
std::vector<std::string> CallsOf(const std::string& name)
{
    // An entry belongs to the object if it ends in a space and the name. For "tpManager", "Init
    // tpManager" has 14 characters, so the comparison starts at 14 - 9 - 1 = 4 and "Init" is what
    // remains. The size test comes first because the unsigned subtraction would wrap for an entry
    // no longer than the name.
    std::vector<std::string> calls;
    for (const std::string& entry : Journal())
        if (entry.size() > name.size() &&
            entry.compare(entry.size() - name.size() - 1, std::string::npos, " " + name) == 0)
            calls.push_back(entry.substr(0, entry.size() - name.size() - 1));
    return calls;
}

// Compares bare addresses, so a list of one pointer type can be searched for an object held as
// another.
template <class List, class T>
size_t Occurrences(const List& list, const T* object)
{
    return (size_t)std::count_if(list.begin(), list.end(),
                                 [&](const auto* p) { return (const void*)p == (const void*)object; });
}

} // namespace

// The module is in the table before a test can load it, and a new world for every test makes
// counts and type ids start from the same point.
struct RegistrarTest : ::testing::Test
{
    tfStringTableLog m_oLog;
    apTestPlugin::ScopedModule m_oModule;
    apTestPlugin::World m_oWorld;
};

TEST_F(RegistrarTest, ObjectsJoinTheirOwnersOnceAndLeaveThemAtStop)
{
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    // One descriptor field holds objects of several kinds, so the cast on the result has to name
    // the same base that the module's entry point stored.
    auto object = [&](s32 index) {
        return static_cast<apPluginManagerRegister*>(dll.GetClass((u32)index)->GetRegister())->GetDesc()->m_pObject;
    };
    cmBaseManager* manager = static_cast<cmBaseManager*>(object(apTestPlugin::E_MANAGER));
    ceComponentManager* componentManager = static_cast<ceComponentManager*>(object(apTestPlugin::E_COMPONENT_MANAGER));
    // Bound: initialised, not yet with an owner.
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, manager->GetState());
    EXPECT_EQ(0u, Occurrences(m_oWorld.Sim()->GetManagers(), manager));

    ASSERT_TRUE(dll.Start());
    // A second Start is refused; the journal below shows that it ignited nothing again.
    EXPECT_FALSE(dll.Start());
    // The last row turns an expected 0 into 1, so one check serves all rows. A component manager
    // found among the managers would give 0 and fail.
    const struct
    {
        const char* m_pszCase;
        size_t m_uCount;
    } listed[] = {
        {"manager", Occurrences(m_oWorld.Sim()->GetManagers(), manager)},
        {"component manager", Occurrences(m_oWorld.Sim()->GetComponentManagers(), componentManager)},
        {"component manager not among managers", 1 - Occurrences(m_oWorld.Sim()->GetManagers(), componentManager)},
    };
    for (const auto& row : listed)
        EXPECT_EQ(1u, row.m_uCount) << row.m_pszCase;
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, manager->GetState());
    // Init at binding, Ignite once it is listed, once in spite of the second Start.
    EXPECT_EQ((std::vector<std::string>{"Init", "Ignite"}), CallsOf("tpManager"));
    EXPECT_EQ((std::vector<std::string>{"Init", "Ignite"}), CallsOf("tpComponentManager"));

    ASSERT_TRUE(dll.Stop());
    // The pointers are compared before Unload, which frees the objects behind them.
    EXPECT_EQ(0u, Occurrences(m_oWorld.Sim()->GetManagers(), manager));
    EXPECT_EQ(0u, Occurrences(m_oWorld.Sim()->GetComponentManagers(), componentManager));
    ASSERT_TRUE(dll.Unload());
    EXPECT_EQ((std::vector<std::string>{"Init", "Ignite", "Stop", "Exit", "Delete"}), CallsOf("tpManager"));
    EXPECT_EQ((std::vector<std::string>{"Init", "Ignite", "Stop", "Exit", "Delete"}), CallsOf("tpComponentManager"));
}

TEST_F(RegistrarTest, OwnerMissingLeavesTheManagerDetachedButStillEnded)
{
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    apPluginRegister* orphan = dll.GetClass(apTestPlugin::E_ORPHAN_MANAGER)->GetRegister();
    ASSERT_NE(nullptr, orphan);
    // One class without an owner does not make the whole module's Start fail.
    ASSERT_TRUE(dll.Start());
    // The register by itself does report the failure, since no domain has the name "noSuchDomain".
    EXPECT_FALSE(orphan->Start());
    // Answers false as there is nothing to detach, yet still runs the object's own Stop. The dll's
    // Stop below runs it once more, hence two "Stop" entries in the journal.
    EXPECT_FALSE(orphan->Stop());
    ASSERT_TRUE(dll.Stop());
    ASSERT_TRUE(dll.Unload());
    // Never ignited; its own Stop still ran, and it was ended and freed.
    EXPECT_EQ((std::vector<std::string>{"Init", "Stop", "Stop", "Exit", "Delete"}), CallsOf("tpOrphan"));
}

TEST_F(RegistrarTest, OnlyGemsOfRoutesReachTheRouteManager)
{
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    ASSERT_TRUE(dll.Start());
    const oxVector<sgmGemManager*>& gems = m_oWorld.m_pGems->GetGemManagers();
    // Both gems join the city gems, in the order of their class indexes: E_GEM is 1 and
    // E_ROUTE_GEM is 6.
    ASSERT_EQ(2u, gems.size());
    EXPECT_STREQ("tpGemManager", gems[0]->GetName().c_str());
    EXPECT_STREQ("tpRouteGem", gems[1]->GetName().c_str());
    // Routes are looked up by gem name, which is not the manager's own name: "GemTestRoute" finds
    // the manager called "tpRouteGem".
    const struct
    {
        const char* m_pszGem;
        bool m_bRouted;
    } rows[] = {{"GemTest", false}, {"GemTestRoute", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszGem);
        stGemRouteManager* found = m_oWorld.m_pRoutes->FindGemRouteManager(oxFixedString(row.m_pszGem));
        EXPECT_EQ(row.m_bRouted, found != nullptr);
    }
    EXPECT_EQ(1u, m_oWorld.m_pRoutes->GetGemRouteManagers().size());
    // Listed with two owners, but initialised and ignited once.
    EXPECT_EQ((std::vector<std::string>{"Init", "Ignite"}), CallsOf("tpRouteGem"));

    ASSERT_TRUE(dll.Stop());
    // The reference taken above isn't needed here: the list is asked for again after Stop, and
    // both owners must be empty while the gems still exist.
    EXPECT_TRUE(m_oWorld.m_pGems->GetGemManagers().empty());
    EXPECT_TRUE(m_oWorld.m_pRoutes->GetGemRouteManagers().empty());
    ASSERT_TRUE(dll.Unload());
    EXPECT_EQ((std::vector<std::string>{"Init", "Ignite", "Stop", "Exit", "Delete"}), CallsOf("tpGemManager"));
}

TEST_F(RegistrarTest, GemManagerWithoutCityGemsStaysDetached)
{
    // Taken away before the module is loaded. The world's destructor resets the same pointer
    // again, which does nothing on an empty one.
    m_oWorld.m_pGems.reset();
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    ASSERT_TRUE(dll.Start());
    // The route manager is still there, but a route gem that can't join the city gems does not
    // join it either.
    EXPECT_TRUE(m_oWorld.m_pRoutes->GetGemRouteManagers().empty());
    EXPECT_EQ((std::vector<std::string>{"Init"}), CallsOf("tpRouteGem"));
    ASSERT_TRUE(dll.Stop());
    ASSERT_TRUE(dll.Unload());
    // Never ignited, yet stopped, ended and freed like the others.
    EXPECT_EQ((std::vector<std::string>{"Init", "Stop", "Exit", "Delete"}), CallsOf("tpRouteGem"));
}

TEST_F(RegistrarTest, PoolsTakeTypeIdsAfterTheBuiltInOnesInClassOrder)
{
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    ASSERT_TRUE(dll.Start());
    // Class indexes 3, 8, 9 and 10 take the consecutive ids 83 to 86: the classes of other kinds
    // between pools A and B use up no id.
    const struct
    {
        s32 m_iClass;
        const char* m_pszName;
        s32 m_iTypeId;
    } rows[] = {{apTestPlugin::E_POOL_A, "TPCOPOOLA", 83},
                {apTestPlugin::E_POOL_B, "TPCOPOOLB", 84},
                {apTestPlugin::E_POOL_C, "TPCOPOOLC", 85},
                {apTestPlugin::E_POOL_D, "TPCOPOOLD", 86}};
    aenComponentFactory* factory = m_oWorld.m_pEntities->GetComponentFactory();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        auto* reg = static_cast<apPluginComponentPoolRegister*>(dll.GetClass((u32)row.m_iClass)->GetRegister());
        auto* pool = static_cast<ceComponentPool*>(reg->GetDesc()->m_pObject);
        ASSERT_NE(nullptr, pool);
        EXPECT_EQ(row.m_iTypeId, pool->GetTypeId());
        // The id is also the key under which the factory returns the pool.
        EXPECT_EQ(pool, factory->GetPool(row.m_iTypeId));
        // Bound to the plug-in's component manager by its name.
        ASSERT_NE(nullptr, pool->GetManager());
        EXPECT_STREQ("tpComponentManager", pool->GetManager()->GetName().c_str());
    }
    // A second registration of a listed pool is refused.
    auto* first = static_cast<apPluginComponentPoolRegister*>(dll.GetClass(apTestPlugin::E_POOL_A)->GetRegister());
    EXPECT_FALSE(first->Start());
    ASSERT_TRUE(dll.Stop());
    // All four pools are gone after Stop, and the refused second Start left no extra entry behind.
    EXPECT_EQ((size_t)aenComponentFactory::E_BUILTIN_COUNT, factory->GetPools().size());
    ASSERT_TRUE(dll.Unload());
}

TEST_F(RegistrarTest, PatternsComeAndGoButBuiltInOnesStay)
{
    aenEntityManager& entities = *m_oWorld.m_pEntities;
    // The built-in pattern and its pool count are noted before loading, to compare with after the
    // plug-in has tried to add a pattern of the same name.
    ceEntityPattern* building = entities.FindEntityPattern("BUILDING");
    ASSERT_NE(nullptr, building);
    const s32 buildingPools = (s32)building->GetPoolCount();

    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    // Loading alone publishes no pattern; it can be found only from Start to Stop.
    EXPECT_EQ(nullptr, entities.FindEntityPattern("TPPATTERN"));
    ASSERT_TRUE(dll.Start());
    ceEntityPattern* added = entities.FindEntityPattern("TPPATTERN");
    ASSERT_NE(nullptr, added);
    // Ids below E_PATTERN_COUNT belong to the built-in patterns, so an added one must lie at or
    // above it.
    EXPECT_GE(added->GetId(), (s32)aenEntityManager::E_PATTERN_COUNT);
    // The name a built-in pattern has is refused: that pattern does not change.
    EXPECT_FALSE(dll.GetClass(apTestPlugin::E_BUILTIN_PATTERN)->GetRegister()->Start());
    EXPECT_EQ(building, entities.FindEntityPattern("BUILDING"));
    EXPECT_EQ(buildingPools, (s32)building->GetPoolCount());

    ASSERT_TRUE(dll.Stop());
    // Stop removes the plug-in's pattern but must not remove "BUILDING" by name, although the
    // module has a class called that too.
    EXPECT_EQ(nullptr, entities.FindEntityPattern("TPPATTERN"));
    EXPECT_EQ(building, entities.FindEntityPattern("BUILDING"));
    EXPECT_LT(building->GetId(), (s32)aenEntityManager::E_PATTERN_COUNT);
    ASSERT_TRUE(dll.Unload());
}

TEST_F(RegistrarTest, SectionPoolJoinsTheEntityManagerUnderItsSectionName)
{
    aenEntityManager& entities = *m_oWorld.m_pEntities;
    // The length before loading is also the type id the new pool must get: it is added at the end,
    // so with n pools listed it becomes number n.
    const size_t before = entities.GetPrototypeSectionPools().size();
    apPluginDll dll;
    ASSERT_TRUE(dll.Load(apTestPlugin::k_szFileName));
    auto* reg =
        static_cast<apPluginPrototypeSectionPoolRegister*>(dll.GetClass(apTestPlugin::E_SECTION_POOL)->GetRegister());
    auto* pool = static_cast<cePrototypeSectionPool*>(reg->GetDesc()->m_pObject);
    ASSERT_NE(nullptr, pool);
    EXPECT_NE(nullptr, pool->GetDefaultSection()); // its Init ran at binding
    ASSERT_TRUE(dll.Start());
    ASSERT_EQ(before + 1, entities.GetPrototypeSectionPools().size());
    EXPECT_EQ(pool, entities.GetPrototypeSectionPools().back());
    EXPECT_EQ((s32)before, pool->GetTypeId());
    // The element name is the target given in the descriptor, not the class name "TPPSSECTION"
    // that the pool was given with SetName.
    EXPECT_STREQ("TestSection", pool->GetElementName().c_str());
    // A pool already listed is refused, so a single Stop is enough to bring the list back to its
    // former length.
    EXPECT_FALSE(reg->Start());
    ASSERT_TRUE(dll.Stop());
    EXPECT_EQ(before, entities.GetPrototypeSectionPools().size());
    ASSERT_TRUE(dll.Unload());
}
