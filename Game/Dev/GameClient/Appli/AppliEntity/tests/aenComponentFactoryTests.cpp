/*
 * Checks that the component factory turns its catalogue of rows into pools, each at the index of
 * its id, bound by name to a manager and linked to its parent pool. The fixture first replaces the
 * creators of the rows with one for an empty component, then each test registers the managers it
 * wants and calls Ignite, which makes the pools and logs what it could not find. The tests read
 * the result back through the factory, the pool registry and the recorded log. One test leaves
 * Ignite out and runs the catalogue's own creators, to check which class each row makes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "aenComponentCreator.h"
#include "aenComponentFactory.h"
#include "ceComponent.h"
#include "ceComponentManager.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "saCoSimAlert.h"
#include "sltCoEvLayouts.h"
#include "scCoResourceAgent.h"
#include "sbCoEditorPosition.h"
#include "sbCoEntityPosition.h"
#include "scuCoCulture.h"
#include "slvCoForestPosition.h"
#include "dlvCoLandscape.h"
#include "lmcCoTransportRoute.h"
#include "lsnCoContext.h"
#include "lviCoLiveInfoContainer.h"
#include "slvCoLevel.h"
#include "stCoHub.h"
#include "stCoTransportBuilding.h"
#include "stoCoTouristActivity.h"
#include "vinCoRouteInfo.h"
#include "vinCoSimInfo.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// An empty component, so that ids, names, managers and parent links are tested apart from the
// behaviour of the game's classes.
class CataloguePiece : public ceComponent
{};

// Owns the factory and the registries it works with, both made anew for each test. One manager
// object is registered under many names, so a test can tell only whether a pool has a manager, not
// which name it was found by.
struct ComponentFactoryTest : ::testing::Test
{
    ComponentFactoryTest()
    {
        // The string table is global and outlives a test, so it is registered only when no earlier
        // test has done so.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    // The registries must exist before the factory is used, and the creators must be replaced
    // before Ignite, because that is when they are called.
    void SetUp() override
    {
        registries = std::make_unique<cmRegistrySet>();
        factory = std::make_unique<aenComponentFactory>();
        for (s32 id = 0; id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
            factory->SetCreator(id, &aenMakeTypedPool<CataloguePiece>);
    }
    // The factory stops while its managers are still registered, then the names are taken back,
    // and the registries go last.
    void TearDown() override
    {
        factory->Stop();
        factory.reset();
        for (const std::string& name : m_vRegistered)
            cmComponentManagerRegistry::s_Unregister(oxFixedString(name.c_str()), &manager);
        registries.reset();
    }
    // Every manager of the catalogue, except the one named.
    void RegisterManagersBut(const char* missing)
    {
        // Rows can share a manager, so the set reduces their names to one registration each.
        std::set<std::string> names;
        for (s32 id = 0; id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
            names.insert(aenComponentFactory::s_GetRow(id).m_pManager);
        // Only names the registry accepted are kept, so TearDown takes back exactly what was
        // registered here.
        for (const std::string& name : names)
            if (name != missing && cmComponentManagerRegistry::s_Register(oxFixedString(name.c_str()), &manager))
                m_vRegistered.push_back(name);
    }

    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
    ceComponentManager manager;
    std::unique_ptr<aenComponentFactory> factory;
    std::vector<std::string> m_vRegistered;
};

TEST_F(ComponentFactoryTest, EveryRowMakesItsPoolAtItsId)
{
    RegisterManagersBut("stHubManager");
    // A missing manager does not make Ignite fail; it costs one error in the log and leaves that
    // pool without a manager.
    ASSERT_TRUE(factory->Ignite(cmIgniteContext()));
    ASSERT_EQ((size_t)aenComponentFactory::E_BUILTIN_COUNT, factory->GetPools().size());
    for (s32 id = 0; id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
    {
        const char* name = aenComponentFactory::s_GetRow(id).m_pName;
        SCOPED_TRACE(name);
        ceComponentPool* pool = factory->GetPool(id);
        ASSERT_NE(nullptr, pool);
        EXPECT_EQ(id, pool->GetTypeId());
        EXPECT_EQ(pool, cmComponentPoolRegistry::s_GetInstance()->Find(oxFixedString(name)));
        EXPECT_EQ(aenComponentFactory::s_GetRow(id).m_iScene, pool->GetScene());
    }
    // One report for the missing manager; its pool exists without one.
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Cant't find component manager <stHubManager> associated with <STCOHUB>"));
    // Row 82 is STCOHUB, whose manager was left out; row 81 shows that its neighbour was still
    // bound.
    EXPECT_EQ(nullptr, factory->GetPool(82)->GetManager());
    EXPECT_EQ(&manager, factory->GetPool(81)->GetManager());

    // Kind-of through the parent links.
    s32 links = 0;
    // The loop above has asserted that no slot is null, so the pools can be used unchecked here. A
    // row without creator would leave a null slot.
    for (ceComponentPool* pool : factory->GetPools())
        links += pool->GetParentPool() ? 1 : 0;
    EXPECT_EQ(aenComponentFactory::E_PARENT_LINK_COUNT, links);
    ceComponentPool* metro = cmComponentPoolRegistry::s_GetInstance()->Find(oxFixedString("VPLZCOMULTIMETRO"));
    ASSERT_NE(nullptr, metro);
    // The metro pool must count as kind 79, 44, 41 and 26, but not as 42, although that id lies
    // between two that match, nor as 0. This shows that the answer follows the links and not the
    // order of the ids.
    const struct
    {
        s32 m_iId;
        bool m_bKind;
    } kinds[] = {{79, true}, {44, true}, {41, true}, {26, true}, {42, false}, {0, false}};
    for (const auto& k : kinds)
        EXPECT_EQ(k.m_bKind, metro->IsKindOf(k.m_iId)) << k.m_iId;
}

// Clears the creators of rows 3 and 82 and expects one error for each, by pool name. Slot 3 stays
// empty and slot 4 is still filled, so a missing pool does not move the ids after it.
TEST_F(ComponentFactoryTest, RowsWithoutClassReportTheirMissingPool)
{
    RegisterManagersBut("");
    factory->SetCreator(3, nullptr);
    factory->SetCreator(82, nullptr);
    factory->Ignite(cmIgniteContext());
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Null pointer, missing component pool <STCOPATH> declaration"));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Null pointer, missing component pool <STCOHUB> declaration"));
    EXPECT_EQ(nullptr, factory->GetPool(3));
    EXPECT_NE(nullptr, factory->GetPool(4));
}

// A row without class that is not waiting for its subsystem is an Error; no row waits any more
// (the live info containers have their class), so no pool is kept for the Info line; every
// waiting name would be a row that has no class yet.
TEST_F(ComponentFactoryTest, WaitingRowsAreLeftOutWithoutAnError)
{
    RegisterManagersBut("");
    factory->SetCreator(3, nullptr);
    factory->Ignite(cmIgniteContext());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Null pointer, missing component pool <STCOPATH> declaration"));
    EXPECT_TRUE(factory->GetMissingWaitingPools().empty());
    EXPECT_NE(nullptr, aenComponentFactory::s_GetRow(81).m_pCreator);
    EXPECT_NE(nullptr, factory->GetPool(81));
    // The catalogue has no class for any waiting row (a name whose class landed would be stale).
    for (const std::string& name : aenComponentFactory::s_GetWaitingPools())
    {
        // A waiting name must also exist in the catalogue: one that matches no row leaves this
        // false and fails the test.
        bool found = false;
        for (s32 id = 0; id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
            if (name == aenComponentFactory::s_GetRow(id).m_pName)
            {
                found = true;
                EXPECT_EQ(nullptr, aenComponentFactory::s_GetRow(id).m_pCreator) << name;
            }
        EXPECT_TRUE(found) << name;
    }
}

// Calls the catalogue's creators directly, without Ignite, and checks by dynamic_cast that each
// pool holds the expected component class. Row 26 is only checked for making a pool at all.
TEST_F(ComponentFactoryTest, PositionAlertAndLevelRowsMakePoolsOfTheirClasses)
{
    const struct
    {
        // A plain function pointer is enough because the lambdas below capture nothing.
        s32 m_iId;
        bool (*m_fnIsOfClass)(ceComponentPool*);
    } rows[] = {
        {0, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<sbCoEntityPosition>*>(p) != nullptr; }},
        {9, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<scuCoCulture>*>(p) != nullptr; }},
        {12, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<sbCoEditorPosition>*>(p) != nullptr; }},
        {69, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<saCoSimAlert>*>(p) != nullptr; }},
        {16, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<dlvCoLandscape>*>(p) != nullptr; }},
        {70, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<slvCoLevel>*>(p) != nullptr; }},
        {81,
         [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<lviCoLiveInfoContainer>*>(p) != nullptr; }},
        {39, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<slvCoForestPosition>*>(p) != nullptr; }},
        {71,
         [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<stCoTransportBuilding>*>(p) != nullptr; }},
        {24, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<scCoResourceAgent>*>(p) != nullptr; }},
        {26, [](ceComponentPool* p) { return p != nullptr; }},
        {60,
         [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<stoCoTouristActivity>*>(p) != nullptr; }},
        {82, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<stCoHub>*>(p) != nullptr; }},
        {11, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<vinCoSimInfo>*>(p) != nullptr; }},
        {67, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<vinCoRouteInfo>*>(p) != nullptr; }},
        {23, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<sltCoEvLayouts>*>(p) != nullptr; }},
        {15, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<lsnCoContext>*>(p) != nullptr; }},
        {57, [](ceComponentPool* p) { return dynamic_cast<ceTypedComponentPool<lmcCoTransportRoute>*>(p) != nullptr; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iId);
        // Read from the static row, which keeps the catalogue's creator; the replacements made in
        // SetUp belong to the factory object and do not show here.
        aenComponentRow::Creator creator = aenComponentFactory::s_GetRow(row.m_iId).m_pCreator;
        ASSERT_NE(nullptr, creator);
        // The pool a creator returns belongs to its caller, so each one is deleted at the end of
        // its turn.
        std::unique_ptr<ceComponentPool> pool(creator());
        EXPECT_TRUE(row.m_fnIsOfClass(pool.get()));
    }
    // Every row has its class now.
    for (s32 id = 0; id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
        EXPECT_NE(nullptr, aenComponentFactory::s_GetRow(id).m_pCreator) << id;
}

// The contexts' pool binds to the context manager by name; without that manager it is an Error
// like any other row, and the pool is made without manager.
TEST_F(ComponentFactoryTest, TheContextsPoolBindsToTheContextManager)
{
    RegisterManagersBut("");
    ASSERT_TRUE(factory->Ignite(cmIgniteContext()));
    ASSERT_NE(nullptr, factory->GetPool(lsnCoContext::E_COMPONENT_TYPE));
    EXPECT_EQ(&manager, factory->GetPool(lsnCoContext::E_COMPONENT_TYPE)->GetManager());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    // Every name is taken back and the list emptied before registering anew, so that TearDown does
    // not unregister a name twice. The pool is fetched again after the second Ignite, since the
    // earlier pointer belongs to the first one.
    for (const std::string& name : m_vRegistered)
        cmComponentManagerRegistry::s_Unregister(oxFixedString(name.c_str()), &manager);
    m_vRegistered.clear();
    RegisterManagersBut("lsnContextManager");
    ASSERT_TRUE(factory->Ignite(cmIgniteContext()));
    ceComponentPool* contexts = factory->GetPool(lsnCoContext::E_COMPONENT_TYPE);
    ASSERT_NE(nullptr, contexts);
    EXPECT_EQ(nullptr, contexts->GetManager());
    EXPECT_EQ(contexts, cmComponentPoolRegistry::s_GetInstance()->Find(oxFixedString("LSNCOCONTEXT")));
    // The log was free of errors before the second Ignite, so this one comes from it.
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR,
                            "Cant't find component manager <lsnContextManager> associated with <LSNCOCONTEXT>"));
}

// Plugin pools are added after the catalogue's last row, 82, and get the ids 83, 84 and 85 in
// turn. An id is not given out again after its pool has left. The pools are locals of the test, so
// they are unregistered before it ends, ahead of the factory's Stop in TearDown.
TEST_F(ComponentFactoryTest, PluginPoolsTakeIdsNeverGivenBefore)
{
    RegisterManagersBut("");
    factory->Ignite(cmIgniteContext());
    ceTypedComponentPool<CataloguePiece> first, second, third;
    ASSERT_TRUE(factory->RegisterPluginPool(&first, "sbSimManager"));
    // An unknown manager name does not refuse the pool; it is registered without a manager.
    ASSERT_TRUE(factory->RegisterPluginPool(&second, "noSuchManager"));
    EXPECT_EQ(83, first.GetTypeId());
    EXPECT_EQ(84, second.GetTypeId());
    EXPECT_EQ(&manager, first.GetManager());
    EXPECT_EQ(nullptr, second.GetManager());
    // Registering a pool that is already in, or removing one that is already out, is refused with
    // false.
    EXPECT_FALSE(factory->RegisterPluginPool(&first, "sbSimManager"));
    ASSERT_TRUE(factory->UnregisterPluginPool(&first));
    EXPECT_FALSE(factory->UnregisterPluginPool(&first));
    // GetPool goes by position in the list. Once first has left position 83, second moves down
    // into it but keeps its type id 84, so position and id can differ for plugin pools.
    EXPECT_EQ(&second, factory->GetPool(83));
    EXPECT_EQ(84, second.GetTypeId());
    ASSERT_TRUE(factory->RegisterPluginPool(&third, ""));
    EXPECT_EQ(85, third.GetTypeId());
    EXPECT_TRUE(factory->UnregisterPluginPool(&second));
    EXPECT_TRUE(factory->UnregisterPluginPool(&third));
}

// Stop must empty the pool list and also take the names out of the pool registry; otherwise a
// lookup by name would return a pool of the stopped factory.
TEST_F(ComponentFactoryTest, StopThenIgniteRebuildsEveryPool)
{
    RegisterManagersBut("");
    factory->Ignite(cmIgniteContext());
    ASSERT_NE(nullptr, factory->GetPool(10));
    factory->Stop();
    EXPECT_TRUE(factory->GetPools().empty());
    EXPECT_EQ(nullptr, cmComponentPoolRegistry::s_GetInstance()->Find(oxFixedString("SCZCOSATISFACTION")));
    factory->Ignite(cmIgniteContext());
    ASSERT_EQ((size_t)aenComponentFactory::E_BUILTIN_COUNT, factory->GetPools().size());
    for (s32 id = 0; id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
        ASSERT_NE(nullptr, factory->GetPool(id)) << id;
    // The name must lead to the pool made by the second Ignite, the same one the factory holds.
    EXPECT_EQ(factory->GetPool(10), cmComponentPoolRegistry::s_GetInstance()->Find(oxFixedString("SCZCOSATISFACTION")));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}
} // namespace
