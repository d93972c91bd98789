// The bus lines zone: the terminal at the first stop (only with begin buildings, and never
// from an end building), the end building refused by ForceEndOnStart, the snap distance the
// route gets, the route record the placement tool collects, and the cursor snapped through
// the placement manager's picker (over water to the water surface along the ray); the route
// and buildings go back to the zoning factory after each pass.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sgNode.h"
#include "ssfCoSurfacePosition.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplPSPlacement.h"
#include "vplRouteData.h"
#include "vplzCoMultiBus.h"
#include "vplzMultiBus.h"
#include "vplzPlacementRoute.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Carries no data of its own: an entity built from these is told apart only by which pool its
// component is bound to. The name given to BindPool has to match the one the fixture passes to
// AddPool, and each derived struct below fixes its own.
class MbComponent : public ceComponent
{
public:
    explicit MbComponent(const char* pool) { BindPool(pool); }
};
struct MbRoute : MbComponent
{
    MbRoute() : MbComponent("MBROUTE") {}
};
struct MbLine : MbComponent
{
    MbLine() : MbComponent("MBLINE") {}
};
struct MbLand : MbComponent
{
    MbLand() : MbComponent("MBLAND") {}
};

// What the test lays under the cursor, nearest first; the sea bed at z -10, the water
// where the test puts it.
class MbPicker : public vplGroundPicker
{
public:
    // Ignores the ray and hands back the whole prepared list, so a test decides both what is met
    // and in which order. The list is copied, so repeated picks see the same contents until the
    // test replaces it.
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out = m_vPicks; }
    bool GetGroundPosition(const vplPlacementRay&, P3f&) override { return false; }
    // Water counts only when it is asked for and stands above the bed: with the default level of
    // -20 the answer is -10 either way, with a level of 5 it is 5 with water and -10 without.
    f32 GetHeight(f32, f32, bool withWater) override { return withWater && m_fWater > -10.f ? m_fWater : -10.f; }
    f32 GetWaterLevel() override { return m_fWater; }
    std::vector<vplGroundPick> m_vPicks;
    f32 m_fWater = -20.f;
};

// Each test gets its own world with the zone pools, four kinds of pickable prototype and a picker
// it controls. Tests create zones through Zone(), which records them in made; the destructor
// releases those and then checks that the zoning factory has nothing left out.
struct MultiBus : vplzSurfaceWorld
{
    MultiBus()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        // The three pools are created base first, because each later AddPool takes the pointer of
        // the one before it as parent: surface position, then zone, then multi bus. The MBZONE
        // pattern names only the last.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oWorld.AddPool<vplzCoMultiBus>("VPLZCOMULTIBUS", vplzCoMultiBus::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("MBZONE", {"VPLZCOMULTIBUS"}));
        // Kept as a pointer so that tests can compare a preview's prototype by identity and not
        // just by name.
        station = world.m_oEntities.GetPrototype("ml_station.class");
        // What a pick may meet: a bus stop (a position and a route), a road, the ground, a
        // plain building.
        world.m_oWorld.AddPool<MbRoute>("MBROUTE", 56);
        world.m_oWorld.AddPool<MbLine>("MBLINE", 1);
        world.m_oWorld.AddPool<MbLand>("MBLAND", 16);
        // A stop and a plain building share VPLBRICK and differ only in MBROUTE, so a test that
        // accepts one and passes over the other shows that the route component decides.
        stop = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("MBSTOP", {"VPLBRICK", "MBROUTE"}));
        road = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("MBROAD", {"MBLINE"}));
        ground = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("MBGROUND", {"MBLAND"}));
        plain = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("MBPLAIN", {"VPLBRICK"}));
        // The placement manager takes ownership; the raw pointer is kept beforehand so tests can
        // still change the picks and the water level. It must not be used once the manager has
        // dropped the picker.
        auto own = std::make_unique<MbPicker>();
        picker = own.get();
        placement->SetGroundPicker(std::move(own));
    }
    ~MultiBus() override
    {
        // Releases every entity still listed, so a test that releases its zones itself has to
        // empty the list first or they would be released twice. The count below is taken only
        // afterwards, when no zone is left to hold a preview.
        for (vplzCoMultiBus* component : made)
            world.m_oEntities.ReleaseEntity(component->GetEntity());
        EXPECT_EQ(0u, Factory().GetLiveCount()) << "the route and the buildings went back";
    }
    // Creates one zone entity from a prototype file and returns its multi bus component, or null
    // after recording a failure. It returns a value, so gtest's ASSERT macros cannot be used here;
    // callers make the fatal check themselves.
    vplzCoMultiBus* Zone(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        auto* component =
            entity ? static_cast<vplzCoMultiBus*>(entity->GetComponent(vplzCoMultiBus::E_KIND_TYPE)) : nullptr;
        EXPECT_NE(nullptr, component);
        if (component)
        {
            // Listed before the collecting step, so the entity is released at teardown even when
            // that expectation fails.
            made.push_back(component);
            // As the surface placement tool does before it gives the zone its path.
            oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
            EXPECT_TRUE(component->CollectPlacementStates(records));
        }
        return component;
    }
    // Builds one pick with a newly created entity at the given position. With enabled false the
    // entity exists but is never enabled, which is how the disabled stop row is made.
    vplGroundPick Under(ceEntityPrototype* prototype, const P3f& at, bool enabled = true)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
        EXPECT_NE(nullptr, entity);
        if (entity && enabled)
            entity->Enable();
        vplGroundPick pick;
        pick.m_pEntity = entity;
        pick.m_Position = at;
        return pick;
    }
    static std::vector<ceEntityPrototype*> Buildings(const vplzMultiBus& tool)
    {
        std::vector<ceEntityPrototype*> buildings;
        // The type is checked before the cast because the surface list also holds the route. The
        // result keeps the list's order, and a prototype used at both ends appears twice.
        for (vplzPlacementSurface* child : tool.GetSurfaces())
            if (child->GetType() == ssfESurfaceType_PLACEMENTBUILDING)
                buildings.push_back(static_cast<vplzPlacementBuilding*>(child)->GetPrototype());
        return buildings;
    }

    ceEntityPrototype* station = nullptr;
    ceEntityPrototype* stop = nullptr;
    ceEntityPrototype* road = nullptr;
    ceEntityPrototype* ground = nullptr;
    ceEntityPrototype* plain = nullptr;
    MbPicker* picker = nullptr;
    std::vector<vplzCoMultiBus*> made;
};

TEST_F(MultiBus, TerminalsRouteAndOptions)
{
    const P3f a(0.f, 0.f, 5.f), b(300.f, 0.f, 5.f), c(300.f, 300.f, 5.f);
    struct Row
    {
        const char* name;
        const char* zone;
        oxVector<P3f> points;
        size_t buildings;
        bool force;
        u32 snap;
    };
    // The building count is one for the terminal plus one for the end building. Three stops with a
    // begin building give 2, the same stops with ForceEndOnStart give 1, and a zone without a
    // begin building gives 0 even though it names an end building.
    const Row rows[] = {
        {"a single click: the terminal only", "mb_zone_begin.class", {a}, 1, false, 35},
        {"three stops: terminal and end building", "mb_zone_begin.class", {a, b, c}, 2, false, 35},
        {"ForceEndOnStart: no end building", "mb_zone_force.class", {a, b, c}, 1, true, 20},
        {"no begin building: no terminal, and no end building either", "mb_zone_endonly.class", {a, b}, 0, false, 20},
        {"no SnapDistance: 20", "mb_zone_nosnap.class", {a, b}, 0, false, 20},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzCoMultiBus* zone = Zone(row.zone);
        ASSERT_NE(nullptr, zone);
        vplzMultiBus* tool = zone->GetTool();
        ASSERT_NE(nullptr, tool);
        // Update lays the previews and the route, so everything read from the tool below depends
        // on this call having run.
        EXPECT_TRUE(zone->Update(row.points));
        EXPECT_TRUE(zone->IsValid()) << "every preview valid";
        EXPECT_TRUE(zone->IsSurfaceValid()) << "the valid flag the surface tool reads";
        const std::vector<ceEntityPrototype*> buildings = Buildings(*tool);
        EXPECT_EQ(row.buildings, buildings.size());
        for (ceEntityPrototype* building : buildings)
            EXPECT_EQ(station, building) << "the terminal prototype, at either end";
        // Laid on its one point: each building preview holds its entity.
        for (vplzPlacementSurface* child : tool->GetSurfaces())
            if (child->GetType() == ssfESurfaceType_PLACEMENTBUILDING)
            {
                EXPECT_NE(nullptr, child->GetState().GetEntity());
            }
        EXPECT_EQ(row.force, zone->GetParams().GetForceEndOnStart());
        EXPECT_EQ(row.snap, zone->GetParams().GetSnapDistance());
        vplzPlacementRoute* route = tool->GetRoute();
        ASSERT_NE(nullptr, route);
        // Equality alone would also hold if both prototypes were null, which is why the next check
        // is needed.
        EXPECT_EQ(zone->GetParams().GetBusStopPrototype(), route->GetPrototype());
        EXPECT_NE(nullptr, route->GetPrototype());
        auto* record = dynamic_cast<vplRouteData*>(zone->GetRouteRecord().get());
        ASSERT_NE(nullptr, record) << "the component's route record";
        // Compared by address: the record the placement tool collected from the zone must be the
        // very object the route works on, not an equal copy.
        EXPECT_EQ(record, route->GetState().m_spToolData.get());
        EXPECT_FLOAT_EQ((f32)row.snap, record->m_fSnapRadius);
        // The outline is the route's stops (the scripted tool lays none in the record).
        EXPECT_EQ(route->GetVertices().size(), tool->GetVertices().size());
        // The route and building pointers obtained above belong to this pass and are not used
        // after Clear, which empties the surface list before the next row lays its own.
        EXPECT_TRUE(tool->Clear());
        EXPECT_TRUE(tool->GetSurfaces().empty());
    }
}

TEST_F(MultiBus, TheRouteRecordIsTheComponentsOwn)
{
    vplzCoMultiBus* zone = Zone("mb_zone_begin.class");
    ASSERT_NE(nullptr, zone);
    // Holding a shared pointer keeps this record alive for the whole test, so a later match by
    // address cannot come from a new record placed at a freed address. Zone() has already
    // collected once, so the two calls below are the second and third.
    const std::shared_ptr<vplPlacementStatePlugin> first = zone->GetRouteRecord();
    ASSERT_NE(nullptr, first) << "made on the first call";
    oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
    EXPECT_TRUE(zone->CollectPlacementStates(records));
    EXPECT_TRUE(zone->CollectPlacementStates(records));
    ASSERT_EQ(2u, records.size()) << "one record added on every call";
    EXPECT_EQ(first, records[0]);
    EXPECT_EQ(first, records[1]) << "the same record, shared";
    auto* data = dynamic_cast<vplRouteData*>(first.get());
    ASSERT_NE(nullptr, data);
    // Collecting alone puts no nodes or segments in the record; this is checked before Update lays
    // a route.
    EXPECT_TRUE(data->m_vNodes.empty() && data->m_vSegments.empty());
    EXPECT_TRUE(zone->Update(oxVector<P3f>{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)}));
    EXPECT_EQ(first.get(), zone->GetTool()->GetRoute()->GetState().m_spToolData.get()) << "the route shares it";
    EXPECT_TRUE(zone->GetTool()->Clear());
}

TEST_F(MultiBus, TheCursorSnapsThroughThePlacementPicker)
{
    vplzCoMultiBus* zone = Zone("mb_zone_begin.class");
    ASSERT_NE(nullptr, zone);
    // The ray meets the water at 5 a hundred below its origin.
    const vplPlacementRay ray{P3f(0.f, 0.f, 105.f), P3f(0.6f, 0.f, -0.8f)};
    // The first point is where the ray reaches the bed: from z 105 down to -10 is 115, divided by
    // 0.8 gives 143.75 along the ray, and times 0.6 gives x 86.25. The second lies off the ray, so
    // getting it back shows that the pick's own position was used.
    const P3f below(86.25f, 0.f, -10.f), at(40.f, 20.f, 3.f);
    struct Row
    {
        const char* name;
        std::vector<vplGroundPick> picks;
        f32 water;
        bool snapped;
        P3f expected;
    };
    // For water at 5 the ray falls 100, which is 125 along it, so x is 75 and not the 86.25 of the
    // bed pick. Without water the pick's z of 40 is replaced by the picker's height of -10 while x
    // stays. Rows that do not snap expect the starting position of 1, 2, 3.
    const Row rows[] = {
        {"nothing under the cursor", {}, -20.f, false, P3f(1.f, 2.f, 3.f)},
        {"a plain building and a disabled stop are passed over",
         {Under(plain, at), Under(stop, at, false)},
         -20.f,
         false,
         P3f(1.f, 2.f, 3.f)},
        {"ground under water: the water surface",
         {Under(plain, at), Under(ground, below)},
         5.f,
         true,
         P3f(75.f, 0.f, 5.f)},
        {"ground without water: the ground's height", {Under(ground, P3f(86.25f, 0.f, 40.f))}, -20.f, true, below},
        {"a road under water stays the road", {Under(road, below)}, 5.f, true, below},
        {"the nearest of a stop and the ground: the stop", {Under(stop, at), Under(ground, below)}, 5.f, true, at},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        picker->m_vPicks = row.picks;
        picker->m_fWater = row.water;
        vplPlacementHit hit;
        // A recognisable starting value: when SnapPoint returns false the hit must still hold it,
        // so a position written before the refusal would be noticed.
        hit.m_Position = P3f(1.f, 2.f, 3.f);
        EXPECT_EQ(row.snapped, zone->SnapPoint(ray, hit));
        EXPECT_NEAR(row.expected.x, hit.m_Position.x, 1e-3f);
        EXPECT_NEAR(row.expected.y, hit.m_Position.y, 1e-3f);
        EXPECT_NEAR(row.expected.z, hit.m_Position.z, 1e-3f);
        // Zero holds because no height offset has been set yet; the loop therefore has to come
        // before the offset part below.
        EXPECT_EQ(0.f, hit.m_fHeightOffset);
    }

    // The placement manager's height offset is added and kept in the hit.
    placement->SetHeightOffset(2.f);
    // The offset is read back instead of being taken as 2, and must not be zero, or the two
    // comparisons below would also pass with the offset ignored.
    const f32 offset = placement->GetCurrentHeightOffset();
    ASSERT_NE(0.f, offset);
    // The water level is still 5 from the last row, but a road is not lifted to it, so the
    // expected height is -10 plus the offset.
    picker->m_vPicks = {Under(road, below)};
    vplPlacementHit hit;
    ASSERT_TRUE(zone->SnapPoint(ray, hit));
    EXPECT_FLOAT_EQ(below.z + offset, hit.m_Position.z);
    EXPECT_FLOAT_EQ(offset, hit.m_fHeightOffset);
    // Without this reset the offset would carry into the tool pass below and shift its expected
    // height of 5.
    placement->ResetHeightOffset();

    // The surface placement tool takes the zone's hit for its cursor and lays the zone.
    picker->m_vPicks = {Under(ground, below)};
    picker->m_fWater = 5.f;
    vplzCoMultiBus* fresh = Zone("mb_zone_begin.class");
    ASSERT_NE(nullptr, fresh);
    vplPlacementState state;
    ASSERT_TRUE(state.PrepareFromEntity(fresh->GetEntity()));
    // Runs the same snap through the surface tool instead of calling the zone directly. The
    // expected cursor is again x 75 and z 5, and the route existing afterwards shows that the tool
    // also updated the zone.
    Tool(vplEPlacementType_SURFACE).UpdateCursor(&state, ray);
    EXPECT_NEAR(75.f, state.m_CursorHit.m_Position.x, 1e-3f);
    EXPECT_NEAR(5.f, state.m_CursorHit.m_Position.z, 1e-3f);
    ASSERT_NE(nullptr, fresh->GetTool()->GetRoute()) << "the zone was laid on the snapped cursor";
    EXPECT_EQ(fresh->GetRouteRecord().get(), fresh->GetTool()->GetRoute()->GetState().m_spToolData.get());
    EXPECT_TRUE(fresh->GetTool()->Clear());
    state.Reset();
}

TEST_F(MultiBus, ClearingTheZoneEndsMultiLineMode)
{
    // The local manager becomes the instance that s_FindInstance returns, so the zone's code and
    // this test see the same multi-line flag. The assertion guards that, since otherwise the flag
    // checked at the end could belong to another manager.
    stTransportManager transport(nullptr);
    ASSERT_EQ(&transport, stTransportManager::s_FindInstance());
    vplzCoMultiBus* zone = Zone("mb_zone_begin.class");
    ASSERT_NE(nullptr, zone);
    // Left on by a multi-line pass before.
    transport.SetMultiLine(true);
    EXPECT_TRUE(zone->Update(oxVector<P3f>{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)}));
    EXPECT_TRUE(zone->GetTool()->Clear());
    EXPECT_FALSE(transport.IsMultiLine()) << "a plain road laid next is not part of a line";
    // The transport manager is a local and is destroyed before the fixture's destructor runs, so
    // the zones are released here while it still exists. Emptying the list keeps the destructor
    // from releasing them again.
    for (vplzCoMultiBus* component : made)
        world.m_oEntities.ReleaseEntity(component->GetEntity());
    made.clear();
}
} // namespace
