// The zone component: the outline it hands on, its dependencies, the ground
// check of a point zone, the commit check over nested zones and their roads,
// and the zone kinds found on their entities as zone components.
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "cbContainerBank.h"
#include "sbSimLinks.h"
#include "scnFeedback.h"
#include "vplPSPlacement.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoMultiBus.h"
#include "vplzCoMultiLines.h"
#include "vplzCoMultiMetro.h"
#include "vplzCoProjectZone.h"
#include "vplzCoRoadmapZone.h"
#include "vplzCoZone.h"
#include "vplzZoneWorld.h"

namespace
{
// Ties a zone component to a test tool whose surfaces the tests fill in by hand. The component
// reads its outline and children through that tool, so a test changes the tool or a surface's
// state and then asks the component. The second tool stands for a zone inside the first; it counts
// only once an entity's own zone component is pointed at it.
struct CoZone : vplzZoneWorld
{
    CoZone()
    {
        // The surface pool has to exist first because the zone pool takes it as its parent.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        // Kept in a member because the zone kinds test passes it on as the parent of its own
        // pools.
        zones = world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        zonePattern = world.m_oWorld.AddPattern("ZONE", {"VPLZCOZONE"});
        world.m_oEntities.AddEntityPattern(zonePattern);
        component.SetZone(&tool);
    }
    ~CoZone() override
    {
        // Runs before the members and the base fixture are destroyed, so the surfaces made through
        // Child go while the world behind them still stands.
        tool.Clear();
        nested.Clear();
    }
    // The cast relies on Child returning a vplzPlacementRoad for PLACEMENTROAD. After AddSurface
    // the road belongs to the owner's list, and the tests drop it through the owner's Clear, not
    // one by one.
    vplzPlacementRoad* Road(vplzZoneTool& owner, bool valid, bool flag1 = false, bool flag2 = false)
    {
        auto* road = static_cast<vplzPlacementRoad*>(Child(ssfESurfaceType_PLACEMENTROAD, valid));
        road->m_bFlag1 = flag1;
        road->m_bFlag2 = flag2;
        owner.AddSurface(road);
        return road;
    }
    // Starts with both validity bytes set, so a false result afterwards comes from the check under
    // test. Rows that need the second byte clear overwrite m_bComplete.
    vplPlacementState Commit()
    {
        vplPlacementState state;
        state.SetValid(true);
        state.m_bComplete = true;
        return state;
    }

    ceComponentPool* zones = nullptr;
    ceEntityPattern* zonePattern = nullptr;
    vplzTestZoneTool tool;
    vplzTestZoneTool nested;
    vplzCoZone component;
};

// The network update world and a zoning manager whose current zone is the tested one.
struct CoZoneCommit : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        // The simulation comes up first, then the network, the container bank and the zoning
        // manager; TearDown takes them down in the opposite order.
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        // The bank is a process-wide instance that may already exist. ownBank records whether this
        // fixture created it, so TearDown destroys only its own.
        if (!cbContainerBank::s_GetInstance())
            ownBank = cbContainerBank::Create();
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
        // The manager is given the tool but is later asked about the component. This link lets
        // IsActiveZone(&component) recognise the current zone.
        component.SetZone(&tool);
        ASSERT_TRUE(zoning->SetCurrentZone(&tool));
    }
    void TearDown() override
    {
        // The roads must go before the live count is read, and the count must be read while the
        // manager still owns its factory. A surface left over from a test shows up here as a count
        // above 0.
        tool.Clear();
        EXPECT_EQ(0u, zoning->GetZoningFactory()->GetLiveCount());
        zoning->EndZone(&tool);
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        if (ownBank)
            cbContainerBank::Destroy();
        Close();
        sbSimTest::TearDown();
    }
    // Lists of the bank still lent out.
    static u32 BorrowedLists()
    {
        u32 count = 0;
        const cbContainerBank* bank = cbContainerBank::s_GetInstance();
        for (u32 i = 0; bank && i < bank->GetContainerCount(); ++i)
            count += bank->GetContainer((s32)i)->IsInUse() ? 1u : 0u;
        return count;
    }
    // Unlike the other fixture's Road, this one creates the surface directly and ties it to a
    // drawn line's entity, which is how the commit finds the line to send or withdraw. The second
    // flag is left to the test, which sets it through the returned pointer.
    vplzPlacementRoad* Road(ceEntity* entity, bool valid, bool flag1)
    {
        auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        road->GetState().m_pEntity = entity;
        road->GetState().SetValid(valid);
        road->m_bFlag1 = flag1;
        tool.AddSurface(road);
        return road;
    }

    std::unique_ptr<vplzZoningManager> zoning;
    vplzTestZoneTool tool;
    vplzCoZone component;
    bool ownBank = false;
};
} // namespace

TEST_F(CoZone, AClosingPointOnTheFirstIsDropped)
{
    // Only x and y decide: the first row differs by 7 in z and is still dropped. The second row's
    // squared distance is 0.0005² + 0.0005² = 0.0000005, under the 0.000001 limit; the third row's
    // is 0.002² = 0.000004, so its point stays as a fourth vertex.
    const struct
    {
        const char* label;
        P3f last;
        u32 count;
    } rows[] = {
        {"on the first", P3f(0.f, 0.f, 7.f), 3},
        {"within 0.000001 squared", P3f(0.0005f, 0.0005f, 0.f), 3},
        {"further", P3f(0.002f, 0.f, 0.f), 4},
    };
    for (const auto& row : rows)
    {
        // The same component serves all rows, so the counts 3, 3, 4 also show that an update
        // replaces the outline and does not append to it.
        EXPECT_TRUE(component.Update({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f), P3f(10.f, 10.f, 0.f), row.last}))
            << row.label;
        EXPECT_EQ(row.count, (u32)tool.GetVertices().size()) << row.label;
        EXPECT_TRUE(component.IsSurfaceValid()) << row.label;
    }
    // A path point has four components and the outline keeps the first three: (5, 6, 7, 8) becomes
    // the vertex (5, 6, 7).
    EXPECT_TRUE(component.UpdateFromPath({P4f(1.f, 2.f, 3.f, 4.f), P4f(5.f, 6.f, 7.f, 8.f)}));
    ASSERT_EQ(2u, (u32)tool.GetVertices().size());
    EXPECT_EQ(P3f(5.f, 6.f, 7.f), tool.GetVertices()[1]);
}

TEST_F(CoZone, DependenciesCombineTheirItems)
{
    // Three subjects cover the cases: valid with no record, invalid, and valid with an error
    // record attached to its entity.
    vplzPlacementSurface* valid = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
    vplzPlacementSurface* invalid = Child(ssfESurfaceType_PLACEMENTBUILDING, false);
    vplzPlacementSurface* flagged = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
    ceEntity entity;
    flagged->GetState().m_pEntity = &entity;
    scnFeedback* record = feedbacks.CreateFeedbackFromXml("<ID>X</ID><Type>ERROR</Type>");
    ASSERT_NE(nullptr, record);
    // The record hangs on the entity, not on the surface, so the flagged surface is linked to it
    // only through m_pEntity.
    placement->AddFeedback(record, &entity);
    const scnFeedbackDefinition* other = reinterpret_cast<const scnFeedbackDefinition*>(&entity);
    // A null kind means that any record on the subject fails the item; a set kind fails it only
    // when a record of that definition is there.
    auto Item = [](const scnFeedbackDefinition* kind, vplzPlacementSurface* subject) {
        vplzPlacementDependencyItem item(subject);
        item.SetKind(kind);
        return item;
    };
    const struct
    {
        const char* label;
        vplzEPlacementDependencyType kind;
        std::vector<vplzPlacementDependencyItem> items;
        bool satisfied;
    } rows[] = {
        {"ALL without items", vplzEPlacementDependencyType_ALL, {}, true},
        {"ONEOF without items", vplzEPlacementDependencyType_ONEOF, {}, false},
        {"item without placement", vplzEPlacementDependencyType_ALL, {Item(nullptr, nullptr)}, true},
        {"invalid placement", vplzEPlacementDependencyType_ALL, {Item(nullptr, invalid)}, false},
        {"valid placement without records", vplzEPlacementDependencyType_ALL, {Item(nullptr, valid)}, true},
        {"null feedback, any record fails", vplzEPlacementDependencyType_ALL, {Item(nullptr, flagged)}, false},
        {"the record's feedback fails",
         vplzEPlacementDependencyType_ALL,
         {Item(record->GetDefinition(), flagged)},
         false},
        {"another feedback passes", vplzEPlacementDependencyType_ALL, {Item(other, flagged)}, true},
        {"ONEOF with one good",
         vplzEPlacementDependencyType_ONEOF,
         {Item(nullptr, invalid), Item(nullptr, valid)},
         true},
        {"ALL with one bad", vplzEPlacementDependencyType_ALL, {Item(nullptr, invalid), Item(nullptr, valid)}, false},
        {"unknown kind", (vplzEPlacementDependencyType)7, {}, false},
    };
    for (const auto& row : rows)
    {
        // Built anew for each row so no operator or condition carries over. With no items the
        // operator alone decides: ALL holds, ONEOF does not, and a value outside the enum, such as
        // 7, does not either.
        vplzPlacementDependency dependency;
        dependency.SetOperator(row.kind);
        dependency.AssignConditions(oxVector<vplzPlacementDependencyItem>(row.items.begin(), row.items.end()));
        EXPECT_EQ(row.satisfied, dependency.Test()) << row.label;
    }
    EXPECT_TRUE(component.AreDependenciesSatisfied()); // an empty list
    vplzPlacementDependency none;
    // ONEOF without conditions cannot be met, which makes it the shortest way to get a failing
    // dependency.
    none.SetOperator(vplzEPlacementDependencyType_ONEOF);
    component.AddDependency(none);
    EXPECT_FALSE(component.AreDependenciesSatisfied());
    component.Update({P3f(0.f, 0.f, 0.f)});
    EXPECT_TRUE(component.GetDependencies().empty()); // an update starts them again
    // The placement must let go of the record before the record is deleted, and the surface must
    // let go of the local entity before it is released.
    placement->RemoveFeedback(record);
    feedbacks.DeleteFeedback(record);
    flagged->GetState().m_pEntity = nullptr;
    // These surfaces were not added to a tool, so the fixture's Clear does not reach them and they
    // are released here.
    for (vplzPlacementSurface* surface : {valid, invalid, flagged})
        vplzReleasePlacementSurface(surface);
}

TEST_F(CoZone, APointZoneAtTheWaterLevelPassesBothGrounds)
{
    // Static, because the water level link is a plain function pointer and its lambda therefore
    // cannot capture a local.
    static f32 s_fWater = 0.f;
    sbSimLinks::s_Get().m_pfnWaterLevel = []() { return s_fWater; };
    const struct
    {
        const char* label;
        f32 water;
        vplEGroundType ground;
        bool valid;
    } rows[] = {
        {"terrain at water level", 0.f, vplEGroundType_TERRAIN, true},
        {"water at water level", 0.f, vplEGroundType_WATER, true},
        {"terrain under water", 1.f, vplEGroundType_TERRAIN, false},
        {"water over dry land", -1.f, vplEGroundType_WATER, false},
        {"any under water", 1.f, vplEGroundType_ANY, true},
    };
    // A single vertex makes this a point zone, here at height 0. Water at 0 is the tie and
    // satisfies both TERRAIN and WATER; at 1 the point is under water and TERRAIN fails; at -1 it
    // is dry and WATER fails.
    tool.Update({P3f(2.f, 3.f, 0.f)});
    for (const auto& row : rows)
    {
        s_fWater = row.water;
        vplPSPlacement section;
        section.m_eGroundType = row.ground;
        // A fresh valid state per row, since the check reports failure by clearing validity in the
        // state it is given.
        vplPlacementState state = Commit();
        component.CheckPlacement(section, state);
        EXPECT_EQ(row.valid, state.IsValid()) << row.label;
    }
    // The link is global, so it is cleared to keep later tests from reading this test's level.
    sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
}

TEST_F(CoZone, CommitCheckOverRoadsAndNestedZones)
{
    // The first and fourth rows differ only in the second validity byte: with it set the nested
    // invalid road fails the zone, with it clear the same road is let through.
    const struct
    {
        const char* label;
        bool nestedValid; // the nested zone's own placement state
        bool roadValid;   // the nested zone's road
        bool flag1;       // held back
        bool complete;    // the commit's second validity byte
        bool valid;
    } rows[] = {
        {"a valid nested zone's invalid road", true, false, false, true, false},
        {"an invalid nested zone is not visited", false, false, false, true, true},
        {"a held-back road does not fail the zone", true, false, true, true, true},
        {"the road without flags, second byte clear", true, false, false, false, true},
        {"every road valid", true, true, false, true, true},
    };
    ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(zonePattern);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
        ASSERT_NE(nullptr, entity);
        auto* inner = static_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, inner);
        // The check reaches the nested road in steps: the outer tool's zone surface, the entity in
        // its state, that entity's zone component, and the tool set here. Without this link the
        // nested roads would not be visited.
        inner->SetZone(&nested);
        // The outer road is valid in each row, so the result depends on the nested zone alone.
        Road(tool, true);
        vplzPlacementSurface* plot = Child(ssfESurfaceType_PLACEMENTZONE, row.nestedValid);
        plot->GetState().m_pEntity = entity;
        tool.AddSurface(plot);
        Road(nested, row.roadValid, row.flag1);
        vplPlacementState state = Commit();
        state.m_bComplete = row.complete;
        EXPECT_EQ(row.valid, component.Validate(state));
        // The links are undone before the next row because both tools are reused while each row
        // creates a new entity. The earlier entity's component must not keep pointing at a tool
        // that is refilled later.
        plot->GetState().m_pEntity = nullptr;
        tool.Clear();
        nested.Clear();
        inner->SetZone(nullptr);
    }
    // The state goes in valid, so the false result comes from the missing zone object, and the
    // cost stays 0 for the same reason.
    vplzCoZone lone;
    vplPlacementState state = Commit();
    EXPECT_FALSE(lone.Validate(state)); // no zone object
    lone.ComputeCost(state);
    EXPECT_EQ(0.f, state.m_fBuildCost);
}

TEST_F(CoZone, EveryZoneKindIsFoundAsAZoneComponent)
{
    const struct
    {
        const char* name;
        s32 type;
        // A function pointer per row, because AddPool needs the component class at compile time
        // while the loop only knows the name and number.
        ceComponentPool* (*add)(ceTestWorld&, const char*, s32, ceComponentPool*);
    } rows[] = {
        {"VPLZCOROADMAPZONE", 49,
         [](ceTestWorld& w, const char* n, s32 t, ceComponentPool* p) {
             return w.AddPool<vplzCoRoadmapZone>(n, t, 0, p);
         }},
        {"VPLZCOBUILDINGMAPZONE", 50,
         [](ceTestWorld& w, const char* n, s32 t, ceComponentPool* p) {
             return w.AddPool<vplzCoBuildingMapZone>(n, t, 0, p);
         }},
        {"VPLZCOMULTILINES", 52,
         [](ceTestWorld& w, const char* n, s32 t, ceComponentPool* p) {
             return w.AddPool<vplzCoMultiLines>(n, t, 0, p);
         }},
        {"VPLZCOPROJECT", 59,
         [](ceTestWorld& w, const char* n, s32 t, ceComponentPool* p) {
             return w.AddPool<vplzCoProjectZone>(n, t, 0, p);
         }},
        {"VPLZCOMULTIBUS", 75,
         [](ceTestWorld& w, const char* n, s32 t, ceComponentPool* p) {
             return w.AddPool<vplzCoMultiBus>(n, t, 0, p);
         }},
        {"VPLZCOMULTIMETRO", 79,
         [](ceTestWorld& w, const char* n, s32 t, ceComponentPool* p) {
             return w.AddPool<vplzCoMultiMetro>(n, t, 0, p);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Passing the zone pool as parent is what lets a lookup by the base type find the derived
        // component.
        row.add(world.m_oWorld, row.name, row.type, zones);
        // The pattern names only the kind's own component, so a base type lookup that succeeds
        // cannot have found a separate plain zone.
        ceEntityPattern* pattern = world.m_oWorld.AddPattern(row.name, {row.name});
        ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(pattern);
        ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
        ASSERT_NE(nullptr, entity);
        ceComponent* zone = entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE);
        ASSERT_NE(nullptr, zone);
        EXPECT_TRUE(zone->IsKindOf(vplzCoZone::E_COMPONENT_TYPE));
        // Both lookups must give the same object: the kind is itself the zone component, not a
        // companion to one.
        EXPECT_EQ(zone, entity->GetComponent(row.type));
        vplPlacementState state;
        EXPECT_FALSE(static_cast<vplzCoZone*>(zone)->Validate(state)); // no zone object yet
    }
}

TEST_F(CoZone, TheZoneIsActiveUntilItsPlacementEnds)
{
    // Has not been made current, so ending it must leave the active zone alone.
    vplzTestZoneTool stranger;
    const struct
    {
        const char* label;
        void (*end)(vplzZoningManager&, vplzZoneTool& zone, vplzZoneTool& stranger);
        bool active;
    } rows[] = {
        {"the zone ends", [](vplzZoningManager& m, vplzZoneTool& z, vplzZoneTool&) { m.EndZone(&z); }, false},
        {"the zone placement is reset", [](vplzZoningManager& m, vplzZoneTool&, vplzZoneTool&) { m.ResetPlacement(); },
         false},
        {"another zone's end", [](vplzZoningManager& m, vplzZoneTool&, vplzZoneTool& s) { m.EndZone(&s); }, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Each row must start idle; this also catches a previous row that left its zone active.
        EXPECT_FALSE(zoning->IsActiveZone(&component));
        ASSERT_TRUE(zoning->SetCurrentZone(&tool));
        EXPECT_TRUE(zoning->IsActiveZone(&component));
        row.end(*zoning, tool, stranger);
        EXPECT_EQ(row.active, zoning->IsActiveZone(&component));
        EXPECT_EQ(row.active, zoning->IsZonePlacementActive());
        // The third row leaves the zone active, so it is ended here. For the other rows this is a
        // repeated end, which must leave the manager idle as well.
        zoning->EndZone(&tool);
        EXPECT_FALSE(zoning->IsZonePlacementActive());
    }
}

TEST_F(CoZoneCommit, TwoValidRoadsGoToTheNetworkInOneUpdate)
{
    // The lines are parallel and 200 apart, so they have no point in common and each counts as one
    // line in the network.
    ceEntity* a = Draw(P3f(0, 0, 0), P3f(80, 0, 0));
    ceEntity* b = Draw(P3f(0, 200, 0), P3f(80, 200, 0));
    ceEntity* c = Draw(P3f(0, 400, 0), P3f(80, 400, 0));
    Road(a, true, false);
    Road(b, true, false);
    Road(c, false, true); // invalid, held back: withdrawn since the zone is fine
    ASSERT_TRUE(zoning->IsActiveZone(&component));
    // Counted after drawing and before the check, so the difference is what the commit itself
    // adds: a and b make 2, while c is withdrawn.
    const u32 before = (u32)m_pManager->GetLines().size();
    vplPlacementState state;
    state.SetValid(true);
    state.m_bComplete = true;
    // Taken just before the check, so the growth compared below belongs to the commit.
    const u32 banked = cbContainerBank::s_GetInstance()->GetContainerCount();
    EXPECT_TRUE(component.Validate(state));
    EXPECT_EQ(before + 2u, (u32)m_pManager->GetLines().size());
    for (const stCoTransportLine* line : m_pManager->GetLines())
        EXPECT_NE(c, line->GetEntity());
    // The commit's five lists were lent by the bank and all came back; a second
    // commit check borrows the same ones again.
    const u32 after = cbContainerBank::s_GetInstance()->GetContainerCount();
    EXPECT_GE(after, banked + 5u);
    EXPECT_EQ(0u, BorrowedLists());
    vplPlacementState again;
    again.SetValid(true);
    EXPECT_TRUE(component.Validate(again));
    // An equal count shows that the second check found its lists in the bank and had no new ones
    // made.
    EXPECT_EQ(after, cbContainerBank::s_GetInstance()->GetContainerCount());
    EXPECT_EQ(0u, BorrowedLists());
}

TEST_F(CoZoneCommit, AnInvalidZoneSendsItsHeldBackRoadsWithTheOthers)
{
    ceEntity* finished = Draw(P3f(0, 0, 0), P3f(80, 0, 0));
    ceEntity* failing = Draw(P3f(0, 200, 0), P3f(80, 200, 0));
    ceEntity* held = Draw(P3f(0, 400, 0), P3f(80, 400, 0));
    Road(finished, true, false)->m_bFlag2 = true; // finished elsewhere: withdrawn, never sent
    Road(failing, false, false);                  // invalid without flags: the zone fails
    Road(held, false, true);                      // held back: sent since the zone failed
    // Of the three roads, the failing and the held-back one are expected in the network, hence 2
    // more lines. A zone that fails its check still sends roads, so false here does not mean that
    // the network is unchanged.
    const u32 before = (u32)m_pManager->GetLines().size();
    vplPlacementState state;
    state.SetValid(true);
    state.m_bComplete = true;
    EXPECT_FALSE(component.Validate(state));
    EXPECT_EQ(before + 2u, (u32)m_pManager->GetLines().size());
    for (const stCoTransportLine* line : m_pManager->GetLines())
        EXPECT_NE(finished, line->GetEntity());
}
