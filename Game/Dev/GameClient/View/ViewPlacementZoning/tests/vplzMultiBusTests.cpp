// The bus lines zone: the terminal at the first stop (only with begin buildings, and never
// from an end building), the end building refused by ForceEndOnStart, the snap distance the
// route gets, and the cursor over water snapping to the water surface along the ray; the
// route and buildings go back to the zoning factory after each pass.
#include <gtest/gtest.h>

#include <vector>

#include "sbSimLinks.h"
#include "ssfCoSurfacePosition.h"
#include "stTransportManager.h"
#include "vplRouteData.h"
#include "vplzCoMultiBus.h"
#include "vplzMultiBus.h"
#include "vplzPlacementRoute.h"
#include "vplzSurfaceWorld.h"

namespace
{
f32 MbWater() { return 5.f; }
f32 MbDry() { return -20.f; }

struct MultiBus : vplzSurfaceWorld
{
    MultiBus()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oWorld.AddPool<vplzCoMultiBus>("VPLZCOMULTIBUS", vplzCoMultiBus::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("MBZONE", {"VPLZCOMULTIBUS"}));
        station = world.m_oEntities.GetPrototype("ml_station.class");
    }
    ~MultiBus() override
    {
        for (vplzCoMultiBus* component : made)
            world.m_oEntities.ReleaseEntity(component->GetEntity());
        EXPECT_EQ(0u, Factory().GetLiveCount()) << "the route and the buildings went back";
    }
    vplzCoMultiBus* Zone(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        auto* component =
            entity ? static_cast<vplzCoMultiBus*>(entity->GetComponent(vplzCoMultiBus::E_KIND_TYPE)) : nullptr;
        EXPECT_NE(nullptr, component);
        if (component)
            made.push_back(component);
        return component;
    }
    static std::vector<ceEntityPrototype*> Buildings(const vplzMultiBus& tool)
    {
        std::vector<ceEntityPrototype*> buildings;
        for (vplzPlacementSurface* child : tool.GetSurfaces())
            if (child->GetType() == ssfESurfaceType_PLACEMENTBUILDING)
                buildings.push_back(static_cast<vplzPlacementBuilding*>(child)->GetPrototype());
        return buildings;
    }

    ceEntityPrototype* station = nullptr;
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
        EXPECT_TRUE(zone->Update(row.points));
        const std::vector<ceEntityPrototype*> buildings = Buildings(*tool);
        EXPECT_EQ(row.buildings, buildings.size());
        for (ceEntityPrototype* building : buildings)
            EXPECT_EQ(station, building) << "the terminal prototype, at either end";
        EXPECT_EQ(row.force, zone->GetParams().GetForceEndOnStart());
        EXPECT_EQ(row.snap, zone->GetParams().GetSnapDistance());
        vplzPlacementRoute* route = tool->GetRoute();
        ASSERT_NE(nullptr, route);
        EXPECT_EQ(zone->GetParams().GetBusStopPrototype(), route->GetPrototype());
        EXPECT_NE(nullptr, route->GetPrototype());
        auto* record = dynamic_cast<vplRouteData*>(zone->GetRouteRecord().get());
        ASSERT_NE(nullptr, record) << "the component's route record";
        EXPECT_EQ(record, route->GetState().m_spToolData.get());
        EXPECT_FLOAT_EQ((f32)row.snap, record->m_fSnapRadius);
        // The outline is the route's stops (the scripted tool lays none in the record).
        EXPECT_EQ(route->GetVertices().size(), tool->GetVertices().size());
        EXPECT_TRUE(tool->Clear());
        EXPECT_TRUE(tool->GetSurfaces().empty());
    }
}

TEST_F(MultiBus, TheCursorOverWaterSnapsToTheWaterSurface)
{
    vplzCoMultiBus* zone = Zone("mb_zone_begin.class");
    ASSERT_NE(nullptr, zone);
    const P3f origin(0.f, 0.f, 105.f), direction(0.6f, 0.f, -0.8f);
    P3f out;
    f32 offset = -1.f;
    EXPECT_FALSE(zone->SnapPointOnRay(origin, direction, out, offset)) << "no pick, no point";
    struct Row
    {
        const char* name;
        vplzCursorHit::EKind kind;
        bool water;
        P3f expected;
    };
    // The sea bed at z -10; the water at 5 meets the ray 100 below its origin.
    const Row rows[] = {
        {"ground under water: the water surface", vplzCursorHit::E_KIND_GROUND, true, P3f(75.f, 0.f, 5.f)},
        {"ground without water: the ground", vplzCursorHit::E_KIND_GROUND, false, P3f(86.25f, 0.f, -10.f)},
        {"a road under water stays the road", vplzCursorHit::E_KIND_ROAD, true, P3f(86.25f, 0.f, -10.f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        sbSimLinks::s_Get().m_pfnWaterLevel = row.water ? &MbWater : &MbDry;
        const vplzCursorHit::EKind kind = row.kind;
        zone->SetPick([kind](const P3f&, const P3f&) {
            vplzCursorHit other;
            vplzCursorHit hit;
            hit.m_eKind = kind;
            hit.m_Point = P3f(86.25f, 0.f, -10.f);
            return oxVector<vplzCursorHit>{other, hit};
        });
        ASSERT_TRUE(zone->SnapPointOnRay(origin, direction, out, offset));
        EXPECT_NEAR(row.expected.x, out.x, 1e-3f);
        EXPECT_NEAR(row.expected.y, out.y, 1e-3f);
        EXPECT_NEAR(row.expected.z, out.z, 1e-3f);
        EXPECT_EQ(0.f, offset);
    }
    sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
}
TEST_F(MultiBus, ClearingTheZoneEndsMultiLineMode)
{
    stTransportManager transport(nullptr);
    ASSERT_EQ(&transport, stTransportManager::s_FindInstance());
    vplzCoMultiBus* zone = Zone("mb_zone_begin.class");
    ASSERT_NE(nullptr, zone);
    // Left on by a multi-line pass before.
    transport.SetMultiLine(true);
    EXPECT_TRUE(zone->Update(oxVector<P3f>{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)}));
    EXPECT_TRUE(zone->GetTool()->Clear());
    EXPECT_FALSE(transport.IsMultiLine()) << "a plain road laid next is not part of a line";
    for (vplzCoMultiBus* component : made)
        world.m_oEntities.ReleaseEntity(component->GetEntity());
    made.clear();
}
} // namespace
