// The road-map interior with a zone behind it: traversal roads across the
// building strips, the zone's dependencies on a kept layout and the zone
// entities handed to the block's entity selector. Every element comes from
// the zoning factory and goes back there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ssfPlanarMeshFactory.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplzCoZone.h"
#include "vplzEntitySelector.h"
#include "vplzPlotRegistry.h"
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
    // The square laid with its internal roads kept, and a child block inside them.
    void BuildKeptLayout(vplzRoadmapInterior& interior)
    {
        Connect(interior, &component);
        interior.m_pOwner = &tool;
        interior.m_vvFilterPasses.clear();
        interior.m_vvFilterPasses.push_back(oxVector<u32>{vplzERoadsFilterType_STANDARD});
        ASSERT_TRUE(interior.BuildFromRoads(nullptr, points, 0.0f, pointers, 0));
        ASSERT_NE(nullptr, interior.GetChild());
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
    ASSERT_NO_FATAL_FAILURE(BuildKeptLayout(interior));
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

namespace
{
// A kept layout of the square: its first ring road, the point of that road
// nearest a slot of the ring, and the way out of the ring towards the outline.
struct RingSide
{
    vplzRoad* road = nullptr;
    P2f along{0.f, 0.f};
    P2f outwards{0.f, 0.f};
    P2f slotPoint{0.f, 0.f};
    size_t slot = 0;
};

// Where the slot's middle meets its ring road, along that road.
P2f SlotPointOnRing(const vplzTraversalSlot& slot, P2f& along)
{
    const P2f a = slot.m_pRingRoad->GetStart();
    along = slot.m_pRingRoad->GetEnd() - a;
    along.Normalize();
    const P2f middle = (slot.m_Start + slot.m_End) * 0.5f;
    return a + along * (middle - a).Dot(along);
}

// The slot of the layout farthest from its ring road's ends.
bool FindRingSide(const vplzRoadmapInterior& interior, RingSide& side)
{
    f32 best = -1.f;
    for (size_t i = 0; i < interior.GetTraversalSlots().size(); ++i)
    {
        const vplzTraversalSlot& slot = interior.GetTraversalSlots()[i];
        if (!slot.m_pRingRoad)
            continue;
        P2f along;
        const P2f point = SlotPointOnRing(slot, along);
        const f32 room =
            std::min((point - slot.m_pRingRoad->GetStart()).Length(), (point - slot.m_pRingRoad->GetEnd()).Length());
        if (room <= best)
            continue;
        best = room;
        side.road = slot.m_pRingRoad;
        side.along = along;
        side.slotPoint = point;
        side.slot = i;
        side.outwards = (slot.m_Start + slot.m_End) * 0.5f - point;
        side.outwards.Normalize();
    }
    return side.road != nullptr;
}

// A traversal road of the block inside, from an inner ring road 40 within to
// the given point of the ring road.
bool LayInnerTraversal(vplzRoadmapInterior& child, const RingSide& side, const P2f& end, vplzRoad& innerRing)
{
    innerRing.SetAdding(end - side.outwards * 40.f - side.along * 100.f,
                        end - side.outwards * 40.f + side.along * 100.f, nullptr);
    return child.AddTraversalRoad(end - side.outwards * 5.f, side.outwards, &innerRing, side.road);
}
} // namespace

// Two traversal roads meeting a ring road from its two sides, closer than the
// reach of their junctions (28 for roads 20 wide), would leave the ring road
// between them too short for either: the outer slot moves onto the inner road's end and keeps
// that place; one farther away stays where it was, and of two slots near the
// same end only the first is kept.
TEST_F(RoadmapInteriorZone, TraversalSlotsSettleOnTheInnerBlocksRoads)
{
    struct Row
    {
        const char* name;
        f32 spacing;     // the traversal spacing of the layout
        f32 endOffset;   // the inner road's end from the slot's point, along the ring road
        bool settled;    // the slot moved onto the end
        int slotsChange; // slots after the settle less slots before
    };
    const Row rows[] = {
        {"an inner end 10 from the slot", 300.f, 10.f, true, 0},
        {"an inner end 40 from the slot", 300.f, 40.f, false, 0},
        {"an inner end halfway between two slots 40 apart", 40.f, 20.f, true, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        interior.m_fTraversalSpacing = row.spacing;
        interior.m_fBuildingDepth = 10.f;
        ASSERT_NO_FATAL_FAILURE(BuildKeptLayout(interior));
        vplzRoadmapInterior* child = interior.GetChild();
        RingSide side;
        ASSERT_TRUE(FindRingSide(interior, side));
        // Nothing inside yet: the slots stay as they are.
        const size_t before = interior.GetTraversalSlots().size();
        EXPECT_EQ(before, interior.SettleTraversalSlots().size());
        EXPECT_FALSE(interior.GetTraversalSlots()[side.slot].m_bSettled);

        // The inner block's traversal road, 40 long, ends on the ring road.
        const P2f end = side.slotPoint + side.along * row.endOffset;
        vplzRoad innerRing;
        ASSERT_TRUE(LayInnerTraversal(*child, side, end, innerRing));
        ASSERT_EQ(1u, child->GetTraversalRoads().size());
        EXPECT_LT(child->GetTraversalRoads()[0]->GetEnd().SquaredDistance(end), 1e-4f);

        const oxVector<vplzTraversalSlot>& settled = interior.SettleTraversalSlots();
        EXPECT_EQ((int)before + row.slotsChange, (int)settled.size());
        size_t onEnd = 0;
        for (const vplzTraversalSlot& slot : settled)
        {
            if (slot.m_pRingRoad != side.road)
                continue;
            P2f along;
            const P2f point = SlotPointOnRing(slot, along);
            if (point.SquaredDistance(end) < 1e-2f)
            {
                ++onEnd;
                EXPECT_TRUE(slot.m_bSettled);
            }
            else
                EXPECT_FALSE(slot.m_bSettled);
        }
        EXPECT_EQ(row.settled ? 1u : 0u, onEnd);
        // A settled slot's plot keeps its place in the registry: it has no range to slide in.
        vplzPlotRegistry registry;
        registry.SetTraversalSlots(settled);
        for (size_t i = 0; i < settled.size(); ++i)
            EXPECT_EQ(!settled[i].m_bSettled, registry.GetPlots()[i].HasRange());
        Finish(interior);
    }
}

// A traversal road keeps room for its junctions: it is refused where it would
// meet its ring road near a corner of the ring, or near (but not at) where a
// road of the block inside ends on the ring road, and where it would run
// shorter than the reach of its two junctions; right next to such an end it
// starts on it.
TEST_F(RoadmapInteriorZone, ATraversalRoadLeavesRoomForItsJunctions)
{
    struct Row
    {
        const char* name;
        f32 fromInner;  // where it meets the ring road, from the inner road's end along the ring
        f32 fromCorner; // or, when positive, from the ring road's start instead
        f32 facingAt;   // a facing road that far outwards, or 0 for the outline road ahead
        bool kept;
    };
    const Row rows[] = {
        {"at the inner road's end", 0.f, 0.f, 0.f, true},
        {"0.3 from the inner road's end", 0.3f, 0.f, 0.f, true},
        {"10 from the inner road's end", 10.f, 0.f, 0.f, false},
        {"40 from the inner road's end", 40.f, 0.f, 0.f, true},
        {"10 from a corner of the ring", 0.f, 10.f, 0.f, false},
        {"30 from a corner of the ring", 0.f, 30.f, 0.f, true},
        {"20 long", 0.f, 0.f, 20.f, false},
        {"35 long", 0.f, 0.f, 35.f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        ASSERT_NO_FATAL_FAILURE(BuildKeptLayout(interior));
        vplzRoadmapInterior* child = interior.GetChild();
        RingSide side;
        ASSERT_TRUE(FindRingSide(interior, side));
        const P2f end = side.slotPoint;
        vplzRoad innerRing;
        ASSERT_TRUE(LayInnerTraversal(*child, side, end, innerRing));

        const P2f at = row.fromCorner > 0.f ? side.road->GetStart() + side.along * row.fromCorner
                                            : end + side.along * row.fromInner;
        vplzRoad facing;
        facing.SetAdding(at + side.outwards * row.facingAt - side.along * 100.f,
                         at + side.outwards * row.facingAt + side.along * 100.f, nullptr);
        EXPECT_EQ(row.kept, interior.AddTraversalRoad(at + side.outwards * 5.f, side.outwards, side.road,
                                                      row.facingAt > 0.f ? &facing : nullptr));
        ASSERT_EQ(row.kept ? 1u : 0u, interior.GetTraversalRoads().size());
        // Next to the inner road's end, the two meet the ring road at one point.
        if (row.kept && row.fromCorner == 0.f && row.fromInner < vplzRoadmapInterior::s_fCoincident)
        {
            EXPECT_EQ(child->GetTraversalRoads()[0]->GetEnd(), interior.GetTraversalRoads()[0]->GetStart());
        }
        Finish(interior);
    }
}

// A layout given up takes its traversal roads along: the zone hears that they
// go and gets their zone roads back, and the ring roads report the line of the
// internal road they lie along.
TEST_F(RoadmapInteriorZone, ARetiredLayoutTakesItsTraversalRoadsAlong)
{
    vplzRoadmapInterior interior(nullptr, &meshFactory);
    ASSERT_NO_FATAL_FAILURE(BuildKeptLayout(interior));
    for (const vplzRoad* ring : interior.GetRingRoads())
    {
        ASSERT_NE(nullptr, ring);
        EXPECT_NE(interior.GetInternRoads().end(),
                  std::find(interior.GetInternRoads().begin(), interior.GetInternRoads().end(), ring->GetAlong()));
    }
    RingSide side;
    ASSERT_TRUE(FindRingSide(interior, side));
    ASSERT_TRUE(interior.AddTraversalRoad(side.slotPoint + side.outwards * 5.f, side.outwards, side.road, nullptr));
    ASSERT_EQ(1u, interior.GetTraversalRoads().size());
    removed = 0;
    interior.RetireRoads();
    EXPECT_TRUE(interior.GetTraversalRoads().empty());
    EXPECT_TRUE(interior.GetRingRoads().empty());
    // The four ring roads, the four internal roads and the traversal road are announced as removed.
    EXPECT_EQ(9u, removed);
    interior.DeleteChild();
    interior.Clear();
}
