// The road-map interior with a zone behind it: traversal roads across the
// building strips, the zone's dependencies on a kept layout and the zone
// entities handed to the block's entity selector. Every element comes from
// the zoning factory and goes back there.
#include <gtest/gtest.h>

#include <vector>

#include "ssfPlanarMeshFactory.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplzCoZone.h"
#include "vplzEntitySelector.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapInterior.h"
#include "vplzRoadsFilter.h"
#include "vplzZoneWorld.h"
#include "vplzZoningManager.h"

namespace
{
struct RoadmapInteriorZone : vplzZoneWorld
{
    RoadmapInteriorZone()
    {
        // Outline roads of a line 24 wide.
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        world.m_oTags.DeclareTag("MlLine");
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", stCoTransportLine::E_SECTION_TRANSPORTLINE);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
        prototype = world.m_oEntities.GetPrototype("ml_line.class");
        EXPECT_NE(nullptr, prototype);
        EXPECT_TRUE(meshFactory.Init());
        EXPECT_TRUE(meshFactory.Ignite());
        tool.m_pComponent = &component;
        component.SetZone(&tool);
        filters.push_back(&standard);
        // A clockwise square 1000 across, road i from corner i to the next.
        const P2f corners[4] = {P2f(0, 0), P2f(0, 1000), P2f(1000, 1000), P2f(1000, 0)};
        for (u32 i = 0; i < 4; ++i)
        {
            roads[i].SetAdding(corners[i], corners[(i + 1) % 4], prototype);
            points.push_back(corners[i]);
            pointers.push_back(&roads[i]);
        }
    }
    ~RoadmapInteriorZone() override
    {
        tool.Clear();
        world.m_oEntities.DestroyAllEntities();
        lines.Exit();
    }

    // Zone roads for announced roads, valid as asked; given back when a road is
    // announced as removed. Blocks are taken by the zone (the placement given).
    void Connect(vplzRoadmapInterior& interior, vplzCoZone* placement)
    {
        interior.SetRoadsFilters(filters);
        interior.m_pRoadPrototype = prototype;
        interior.SetRoadCreatedCallback([this](vplzRoad* road) {
            ++announced;
            vplzPlacementRoad* zoneRoad = road->GetZoneRoad();
            if (road->GetPlaceType() == vplzERoadPlaceType_REMOVING)
            {
                ++removed;
                if (zoneRoad)
                {
                    vplzPlacementSurface* surface = zoneRoad;
                    vplzReleasePlacementSurface(surface);
                    road->SetZoneRoad(nullptr);
                }
            }
            else if (!zoneRoad)
                road->SetZoneRoad(static_cast<vplzPlacementRoad*>(Child(ssfESurfaceType_PLACEMENTROAD, valid)));
        });
        interior.SetZoneSurfaceCreatedCallback(
            [placement](vplzZoneSurface* surface) { surface->SetPlacement(placement); });
    }
    // What the zone does with what it keeps: its zone roads back, then the
    // interior retired and cleared.
    void Finish(vplzRoadmapInterior& interior)
    {
        for (const oxVector<vplzRoad*>* list : {&interior.GetInternRoads(), &interior.GetTraversalRoads()})
            for (vplzRoad* road : *list)
                if (vplzPlacementSurface* surface = road->GetZoneRoad())
                {
                    vplzReleasePlacementSurface(surface);
                    road->SetZoneRoad(nullptr);
                }
        interior.RetireRoads();
        interior.DeleteChild();
        interior.Clear();
    }

    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    ceEntityPrototype* prototype = nullptr;
    ssfPlanarMeshFactory meshFactory;
    vplzTestZoneTool tool;
    vplzCoZone component;
    vplzRoadsFilter standard;
    oxVector<vplzRoadsFilter*> filters;
    vplzRoad roads[4];
    oxVector<P2f> points;
    oxVector<vplzRoad*> pointers;
    bool valid = true;
    size_t announced = 0;
    size_t removed = 0;
};
} // namespace

TEST_F(RoadmapInteriorZone, TraversalRoadsRunFromTheRingRoadToTheFacingRoad)
{
    // A ring road 100 inside the south road.
    vplzRoad ringRoad;
    ringRoad.SetAdding(P2f(100, 100), P2f(900, 100), nullptr);
    struct Row
    {
        const char* name;
        P2f start, direction;
        vplzRoad* facing; // the slot's facing road, or null for the nearest road ahead
        bool callback, valid;
        bool kept;
        size_t announced; // the road announced, then announced as removed
    };
    const Row rows[] = {
        {"valid zone road", P2f(500, 50), P2f(0, -1), nullptr, true, true, true, 1},
        {"invalid zone road", P2f(500, 50), P2f(0, -1), nullptr, true, false, false, 2},
        {"no zone to ask", P2f(500, 50), P2f(0, -1), nullptr, false, true, false, 0},
        {"parallel to the ring road", P2f(500, 50), P2f(1, 0), nullptr, true, true, false, 0},
        {"beside the ring road's end", P2f(950, 50), P2f(0, -1), nullptr, true, true, false, 0},
        {"no road ahead", P2f(500, -50), P2f(0, -1), nullptr, true, true, false, 0},
        // A plot beside the south road points north, away from it: the road still
        // ends on the south road, not on the north road ahead across the block.
        {"the facing road behind the normal", P2f(500, 10), P2f(0, 1), &roads[3], true, true, true, 1},
        {"the facing road ahead", P2f(500, 50), P2f(0, -1), &roads[3], true, true, true, 1},
        // The west road runs along the line: the nearest road ahead is taken.
        {"a facing road the line misses", P2f(500, 50), P2f(0, -1), &roads[0], true, true, true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        Connect(interior, &component);
        interior.m_vvFilterPasses.clear(); // the whole block, no internal roads
        ASSERT_TRUE(interior.BuildFromRoads(nullptr, points, 0.0f, pointers, 0));
        if (!row.callback)
            interior.SetRoadCreatedCallback(nullptr);
        valid = row.valid;
        announced = 0;
        EXPECT_EQ(interior.AddTraversalRoad(row.start, row.direction, &ringRoad, row.facing), row.kept);
        EXPECT_EQ(announced, row.announced);
        ASSERT_EQ(interior.GetTraversalRoads().size(), row.kept ? 1u : 0u);
        if (row.kept)
        {
            const vplzRoad* road = interior.GetTraversalRoads()[0];
            ASSERT_TRUE(road->IsKind(vplzEMeshUserDataType_TRAVERSAL_ROAD));
            ASSERT_TRUE(road->IsKind(vplzEMeshUserDataType_ROADMAP_ROAD));
            const auto* traversal = static_cast<const vplzTraversalRoad*>(road);
            EXPECT_NEAR(traversal->GetStart().y, 100.0f, 1e-3f);
            EXPECT_NEAR(traversal->GetEnd().y, 0.0f, 1e-3f);
            EXPECT_NEAR(traversal->GetEnd().x, 500.0f, 1e-3f);
            EXPECT_EQ(traversal->GetStartRoad(), &ringRoad);
            EXPECT_EQ(traversal->GetEndRoad(), &roads[3]);
            EXPECT_TRUE(traversal->GetStateFlag1() && traversal->GetStateFlag2());
            EXPECT_FLOAT_EQ(traversal->GetValue(), 0.0f);
        }
        Finish(interior);
    }
}

TEST_F(RoadmapInteriorZone, AKeptLayoutMakesTheZoneDependOnItsRoads)
{
    // Internal roads kept: the zone depends on all four of them; a traversal road added
    // later makes it depend on one of the traversal roads too.
    vplzRoadmapInterior interior(nullptr, &meshFactory);
    Connect(interior, &component);
    interior.m_pOwner = &tool;
    interior.m_vvFilterPasses.clear();
    oxVector<u32> pass;
    pass.push_back(vplzERoadsFilterType_STANDARD);
    interior.m_vvFilterPasses.push_back(pass);
    ASSERT_TRUE(interior.BuildFromRoads(nullptr, points, 0.0f, pointers, 0));
    ASSERT_NE(nullptr, interior.GetChild());
    ASSERT_EQ(interior.GetInternRoads().size(), 4u);
    ASSERT_EQ(component.GetDependencies().size(), 1u);
    const vplzPlacementDependency& all = component.GetDependencies()[0];
    EXPECT_EQ(all.GetOperator(), vplzEPlacementDependencyType_ALL);
    ASSERT_EQ(all.GetConditions().size(), 4u);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(all.GetConditions()[i].GetSubject(), interior.GetInternRoads()[i]->GetZoneRoad());

    vplzRoad* ringRoad = interior.GetRingRoads()[0];
    ASSERT_NE(nullptr, ringRoad);
    const P2f middle = (ringRoad->GetStart() + ringRoad->GetEnd()) * 0.5f;
    P2f outwards(ringRoad->GetEnd().y - ringRoad->GetStart().y, ringRoad->GetStart().x - ringRoad->GetEnd().x);
    outwards.Normalize();
    ASSERT_TRUE(interior.AddTraversalRoad(middle + outwards * 20.0f, outwards, ringRoad, nullptr));
    interior.AddPlacementDependencies();
    ASSERT_EQ(component.GetDependencies().size(), 3u);
    const vplzPlacementDependency& one = component.GetDependencies()[1];
    EXPECT_EQ(one.GetOperator(), vplzEPlacementDependencyType_ONEOF);
    ASSERT_EQ(one.GetConditions().size(), 1u);
    EXPECT_EQ(one.GetConditions()[0].GetSubject(), interior.GetTraversalRoads()[0]->GetZoneRoad());
    EXPECT_EQ(component.GetDependencies()[2].GetOperator(), vplzEPlacementDependencyType_ALL);

    // Without an owner nothing is added.
    interior.m_pOwner = nullptr;
    interior.AddPlacementDependencies();
    EXPECT_EQ(component.GetDependencies().size(), 3u);
    Finish(interior);
}

TEST_F(RoadmapInteriorZone, TheSelectorGetsTheEntitiesOfTheBlocksTheZoneTook)
{
    ceComponentPool* surfaces =
        world.m_oWorld.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
    world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
    ceEntityPattern* pattern = world.m_oWorld.AddPattern("ZONE", {"VPLZCOZONE"});
    world.m_oEntities.AddEntityPattern(pattern);
    ceEntity* entity = world.m_oEntities.CreateEntity(world.m_oWorld.AddPrototype(pattern), true);
    ASSERT_NE(nullptr, entity);
    auto* plot = static_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, plot);

    vplzRoadmapInterior interior(nullptr, &meshFactory);
    Connect(interior, plot);
    interior.m_vvFilterPasses.clear();
    ASSERT_TRUE(interior.BuildFromRoads(nullptr, points, 0.0f, pointers, 0));
    ASSERT_EQ(interior.GetZoneSurfaces().size(), 1u);
    vplzEntitySelector selector;
    interior.AttachSelector(&selector);
    interior.AttachSelector(&selector); // an entity is held once
    interior.AttachSelector(nullptr);
    ASSERT_EQ(selector.GetZoneEntities().size(), 1u);
    EXPECT_EQ(selector.GetZoneEntities()[0], entity);
    EXPECT_TRUE(selector.GetCreatedEntities().empty());
    Finish(interior);
}
