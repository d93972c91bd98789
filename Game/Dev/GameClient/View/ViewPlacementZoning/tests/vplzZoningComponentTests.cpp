// The zoning manager's side of the zone and surface components: the zone check
// of a placement, the end of a zone whose entity enters the city, the selectors
// refreshed after an applied network change, the road maps, the surface work
// memory and the stale-surface callback given to the surface manager.
#include <gtest/gtest.h>

#include <memory>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "ceEntityManager.h"
#include "oxMemoryPool.h"
#include "scnFeedbackManager.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfaceWorkMemory.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"
#include "vplzCoZone.h"
#include "vplzEntitySelector.h"
#include "vplzZone.h"
#include "vplzSelectorNeed.h"
#include "vplzZoningManager.h"

namespace
{
// A zone of a chosen kind that counts its ends of placement and shutdowns.
class vplzCountingZone : public vplzZone
{
public:
    // The tests rely on two kinds: a zone of kind 1 is finished and shut down by the manager,
    // while one of kind 4 is left alone.
    explicit vplzCountingZone(s32 kind) : m_iKind(kind) {}
    bool IsKind(s32 kind) const override { return kind == m_iKind; }
    // The base version is not called, so an end of placement leaves no trace but the count.
    void FinishPlacement() override { ++m_uFinished; }
    void Shutdown() override { ++m_uShutdowns; }
    s32 m_iKind;
    u32 m_uFinished = 0;
    u32 m_uShutdowns = 0;
};

// A zone component counting the section checks it is asked for.
class vplzCountingCoZone : public vplzCoZone
{
public:
    // The state is left untouched, so a cleared m_bComplete in a test can only come from the
    // manager's own zone check, not from the section check.
    void CheckPlacement(const vplPSPlacement&, vplPlacementState&) override { ++m_uChecks; }
    u32 m_uChecks = 0;
};

struct ZoningManagerComponents : ::testing::Test
{
    // The checks here are EXPECT because gtest's ASSERT macros return from the enclosing function,
    // which a constructor does not allow.
    ZoningManagerComponents()
    {
        // The zone pool is a surface-position pool's child, as in the game.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        // The counting class is registered under the real component's name and type. Entities of
        // the ZONE pattern therefore carry it, which is what makes the static_cast in Zone()
        // valid.
        world.m_oWorld.AddPool<vplzCountingCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("ZONE", {"VPLZCOZONE"}));
        feedbacks.SetUpHandlers();
        zoning = std::make_unique<vplzZoningManager>();
        EXPECT_TRUE(zoning->Init());
        EXPECT_TRUE(zoning->Ignite(cmIgniteContext()));
    }
    ~ZoningManagerComponents() override
    {
        // Some tests end and reset the manager themselves, so it may already be null here.
        if (zoning)
        {
            zoning->Stop();
            zoning->Exit();
        }
        // The manager is destroyed by hand while the feedback manager is still running; the member
        // order alone would do it only after feedbacks.Stop().
        zoning.reset();
        feedbacks.Stop();
    }
    // Creates an entity from the file and ties its component to the zone. It answers null if the
    // entity or the component is missing, so callers must check the result. The zone may be null,
    // and it stays owned by the caller.
    vplzCountingCoZone* Zone(const char* file, vplzZone* zone)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        auto* component =
            entity ? static_cast<vplzCountingCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE)) : nullptr;
        if (component)
            component->SetZone(zone);
        return component;
    }

    // Members are destroyed in reverse order, so the world outlives the managers declared below
    // it. The zone goes first of all, which is harmless only because the destructor body has
    // already reset the manager.
    vplPlacementWorld world;
    scnFeedbackManager feedbacks;
    std::unique_ptr<vplzZoningManager> zoning;
    vplzCountingZone zone{1};
};
} // namespace

TEST_F(ZoningManagerComponents, CheckZoneWarnsOfAnUnreachedZoneAndAsksForTheSectionCheck)
{
    // The two outcomes are independent. The last row has no section to check, yet its unreached
    // zone still makes the placement incomplete. The first row is left complete because a zone
    // that is not current is not measured against the selector.
    const struct
    {
        const char* label;
        const char* file;
        bool current;
        bool selectorDone;
        bool complete;
        u32 checks;
    } cases[] = {
        {"not the current zone", "zone_ground.class", false, false, true, 0},
        {"reached, a ground asked", "zone_ground.class", true, true, true, 1},
        {"unreached: incomplete, then checked", "zone_ground.class", true, false, false, 1},
        {"any ground, no layer", "zone_any.class", true, true, true, 0},
        {"any ground, a layer named", "zone_layer.class", true, true, true, 1},
        {"no PLACEMENT section", "zone_plain.class", true, false, false, 0},
    };
    // A new component is made for each row, so its count of checks starts at zero.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        vplzCountingCoZone* component = Zone(row.file, &zone);
        ASSERT_NE(nullptr, component);
        if (row.current)
        {
            ASSERT_TRUE(zoning->SetCurrentZone(&zone));
            // The selector needs three entries and has either all three or two; with two the zone
            // is unreached and CheckZone must clear m_bComplete.
            vplzTestNeed(zoning->GetEntitySelector(false), 3, row.selectorDone ? 3 : 2);
        }
        vplPlacementState state;
        // Set to true beforehand, so that a false afterwards shows that CheckZone wrote it.
        state.m_bComplete = true;
        zoning->CheckZone(component, state);
        EXPECT_EQ(row.complete, state.m_bComplete);
        EXPECT_EQ(row.checks, component->m_uChecks);
        // Drops the current zone and its selector, so the next row starts without either and can
        // set the zone again.
        zoning->ResetPlacement();
    }
    vplPlacementState state;
    // A null component must be accepted; the call has only to return.
    zoning->CheckZone(nullptr, state);
}

TEST_F(ZoningManagerComponents, AZoneEnteringTheCityEndsItsPlacement)
{
    // One zone is current, one has the same kind but is not current, and one is of another kind.
    vplzCountingZone apart(1), other(4);
    vplzCountingCoZone* current = Zone("zone_plain.class", &zone);
    vplzCountingCoZone* elsewhere = Zone("zone_plain.class", &apart);
    vplzCountingCoZone* otherKind = Zone("zone_plain.class", &other);
    ASSERT_TRUE(current && elsewhere && otherKind);
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* selector = zoning->GetEntitySelector(false);
    // Nothing of the two needed entries is present, so the selector can be done only because the
    // zone entered the city, not because its need was met.
    vplzTestNeed(selector, 2, 0);
    zoning->OnComponentAdded(current->GetEntity(), current);
    EXPECT_EQ(1u, zone.m_uFinished);
    EXPECT_TRUE(selector->IsZoneDone());
    EXPECT_EQ(nullptr, zoning->GetCurrentZone());
    // Being current is not required for the end of placement: the zone of kind 1 is finished
    // although it never was current, and the one of kind 4 is not.
    zoning->OnComponentAdded(elsewhere->GetEntity(), elsewhere);
    zoning->OnComponentAdded(otherKind->GetEntity(), otherKind);
    EXPECT_EQ(1u, apart.m_uFinished);
    EXPECT_EQ(0u, other.m_uFinished);
    // Each is a surface position the manager follows, once.
    zoning->OnComponentAdded(current->GetEntity(), current);
    // Four additions of three different components leave three entries.
    EXPECT_EQ(3u, zoning->GetSurfaceComponents().size());
    // Both removals shorten the list, 3 - 2 = 1, but only the zone of kind 1 is shut down.
    zoning->OnComponentRemoved(current->GetEntity(), current);
    zoning->OnComponentRemoved(otherKind->GetEntity(), otherKind);
    EXPECT_EQ(1u, zone.m_uShutdowns);
    EXPECT_EQ(0u, other.m_uShutdowns);
    EXPECT_EQ(1u, zoning->GetSurfaceComponents().size());
}

TEST_F(ZoningManagerComponents, ACommittedZoneGivesItsCompanyToItsBuildings)
{
    // Pools have to exist before the patterns that name their components.
    world.m_oWorld.AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
    world.m_oWorld.AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
    ceEntityPrototype* head = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("HEAD", {"SGMCOCOMPANY"}));
    ceEntityPrototype* shop = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("SHOP", {"SGMCOCOMPANYAGENT"}));
    vplzCountingCoZone* current = Zone("zone_plain.class", &zone);
    ASSERT_TRUE(current);
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* selector = zoning->GetEntitySelector(false);
    selector->GetResults().EnsureDefaultResult();
    // The selector learns which prototype heads the company from a result in the "Company"
    // category, so this must be added before GetCompany is called.
    vplzCoZonePrototypeResult company;
    company.InitCategory("Company");
    company.AddPrototype(head);
    selector->GetResults().AddResult(company);
    ceEntity* building = world.m_oEntities.CreateEntity(shop, true);
    ASSERT_NE(nullptr, building);
    selector->AddEntity(building);
    ceEntity* headquarters = selector->GetCompany();
    ASSERT_NE(nullptr, headquarters);
    sgmCompany record;
    static_cast<sgmCoCompany*>(headquarters->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))->SetCompany(&record);
    auto* agent = static_cast<sgmCoCompanyAgent*>(building->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, agent);
    // The agent starts without a company, so the one found after the zone enters must have been
    // handed over by OnComponentAdded.
    EXPECT_EQ(nullptr, agent->GetCompany());

    zoning->OnComponentAdded(current->GetEntity(), current);
    EXPECT_TRUE(headquarters->IsEnabled());
    EXPECT_EQ(&record, agent->GetCompany());
    // The record is a local and dies before the entities of the fixture's world, so its links are
    // cut first; otherwise their components would keep a pointer to it.
    record.DetachAll();
}

TEST_F(ZoningManagerComponents, AnAppliedNetworkRefreshesEverySelector)
{
    ceEntityPrototype* plot = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PLOT", {"SSFCOSURFACEPOSITION"}));
    // The placement manager is never passed to the zoning manager, but it must exist for the
    // refreshed surfaces to be queued.
    vplPlacementManager placement;
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* first = zoning->GetEntitySelector(true);
    // Without this the next call would return the first selector again, as an unfinished one is
    // reused.
    first->SetZoneDone();
    vplzEntitySelector* second = zoning->GetEntitySelector(true);
    ASSERT_NE(first, second);
    // The expected queue, in the order the selectors were made; the comparison below is sensitive
    // to that order.
    oxVector<sbCoBasePosition*> surfaces;
    for (vplzEntitySelector* selector : {first, second})
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(plot, true);
        ASSERT_NE(nullptr, entity);
        selector->AddZoneEntity(entity);
        surfaces.push_back(
            static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE)));
    }
    const struct
    {
        s32 type;
        bool refreshed;
    } cases[] = {{39, false}, {31, true}, {7, false}, {31, true}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.type);
        // Empties the queue. Otherwise the row of type 7 would still see the surfaces queued by
        // the row of type 31 before it.
        placement.Reset(0);
        zoning->OnNotify(row.type, 0, nullptr);
        EXPECT_EQ(row.refreshed ? surfaces : oxVector<sbCoBasePosition*>(), placement.GetQueuedSurfaces(false));
    }
    zoning->ResetPlacement();
}

TEST_F(ZoningManagerComponents, RoadmapsOfTheThreeTypes)
{
    // The last two rows lie just outside the range, one past the end and one before the start.
    const struct
    {
        s32 type;
        bool made;
    } cases[] = {{vplzERoadmapType_RADIAL, true},
                 {vplzERoadmapType_OBB, true},
                 {vplzERoadmapType_LINE, true},
                 {vplzERoadmapType_COUNT, false},
                 {-1, false}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.type);
        vplzRoadmap* roadmap = zoning->CreateRoadmap(row.type);
        EXPECT_EQ(row.made, roadmap != nullptr);
        if (roadmap)
        {
            EXPECT_EQ(row.type, (s32)roadmap->GetType());
        }
        // Refused types reach this call with a null pointer, so it must accept one.
        zoning->DestroyRoadmap(roadmap);
    }
}

TEST_F(ZoningManagerComponents, SurfaceWorkMemoryLivesFromIgniteToExit)
{
    ssfSurfaceWorkMemory* pools = zoning->GetSurfacePools();
    ASSERT_NE(nullptr, pools);
    // Elements per block, by pool index. There are four pools, so index 4 answers null.
    const s32 blocks[] = {500, 500, 50, 500};
    for (u32 i = 0; i < 4; ++i)
    {
        ASSERT_NE(nullptr, pools->GetPool(i));
        EXPECT_EQ(blocks[i], pools->GetPool(i)->GetElementsPerBlock());
    }
    EXPECT_EQ(nullptr, pools->GetPool(4));
    zoning->Stop();
    zoning->Exit();
    EXPECT_EQ(nullptr, zoning->GetSurfacePools());
    // Leaves the pointer null, so the fixture's destructor does not stop and exit the manager a
    // second time.
    zoning.reset();
}

TEST_F(ZoningManagerComponents, StaleSurfaceCallbackEndsWithTheManager)
{
    // A manager ignited with a surface manager present leaves it a callback.
    zoning->Stop();
    zoning->Exit();
    zoning.reset();
    // It must be constructed before the new manager is ignited, since Ignite is where the callback
    // is given. Being a local, it is destroyed before the fixture's members.
    ssfSurfaceManager surfaces(nullptr);
    zoning = std::make_unique<vplzZoningManager>();
    ASSERT_TRUE(zoning->Init());
    ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
    EXPECT_TRUE(zoning->HasSurfaceCallback());
    // The component has no zone, which OnComponentAdded must cope with.
    vplzCountingCoZone* component = Zone("zone_plain.class", nullptr);
    ASSERT_NE(nullptr, component);
    zoning->OnComponentAdded(component->GetEntity(), component);
    // The surface manager forgets it: only the zoning manager's callback marks it.
    surfaces.OnComponentRemoved(component->GetEntity(), component);
    component->SetGeneration(5);
    // One below the reserved value, so the next advance reaches it and triggers the marking. The
    // component's generation then goes from 5 to E_NEVER_BUILT.
    surfaces.GetGeneration() = ssfSurfaceManager::E_NEVER_BUILT - 1;
    surfaces.AdvanceGeneration();
    EXPECT_EQ((u32)ssfSurfaceManager::E_NEVER_BUILT, component->GetGeneration());
    // After Stop the surface manager calls nothing of it, nor once it is gone.
    zoning->Stop();
    EXPECT_FALSE(zoning->HasSurfaceCallback());
    // The same steps as before, but now the 5 has to survive because no callback is left.
    component->SetGeneration(5);
    surfaces.GetGeneration() = ssfSurfaceManager::E_NEVER_BUILT - 1;
    surfaces.AdvanceGeneration();
    EXPECT_EQ(5u, component->GetGeneration());
    // This time Stop is left out: Exit alone must withdraw the callback too.
    zoning->Ignite(cmIgniteContext());
    zoning->Exit();
    EXPECT_FALSE(zoning->HasSurfaceCallback());
    zoning.reset();
    // The manager no longer exists, so a callback left behind would run on a destroyed object
    // here.
    surfaces.GetGeneration() = ssfSurfaceManager::E_NEVER_BUILT - 1;
    surfaces.AdvanceGeneration();
    // The entities are destroyed while the local surface manager still exists, not later with the
    // fixture's world.
    world.m_oEntities.DestroyAllEntities();
}
