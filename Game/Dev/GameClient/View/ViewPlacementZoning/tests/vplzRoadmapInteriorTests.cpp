// The road-map interior: outline roads from a mesh face, the road distances of
// its records, the nearest road met along a direction, the recursion guard and
// the rings inset from the roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "sbEPrototypeSection.h"
#include "ssfPlanarMeshFactory.h"
#include "ssfPolygon.h"
#include "stPsTransportLine.h"
#include "vplzCoZone.h"
#include "vplzOutlineSegment.h"
#include "vplzRoadDistanceRing.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapInterior.h"
#include "vplzRoadsFilter.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningManager.h"

namespace
{
// Roads along a closed outline: road i from point i to point i + 1.
struct OutlineRoads
{
    explicit OutlineRoads(const std::vector<P2f>& outline, ceEntityPrototype* prototype = nullptr)
    {
        roads.resize(outline.size());
        for (size_t i = 0; i < outline.size(); ++i)
        {
            roads[i].SetAdding(outline[i], outline[(i + 1) % outline.size()], prototype);
            points.push_back(outline[i]);
            pointers.push_back(&roads[i]);
        }
    }
    std::vector<vplzRoad> roads;
    oxVector<P2f> points;
    oxVector<vplzRoad*> pointers;
};

// A clockwise square of that side with its corner at the origin.
std::vector<P2f> Square(f32 side) { return {P2f(0, 0), P2f(0, side), P2f(side, side), P2f(side, 0)}; }

struct RoadmapInterior : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(meshFactory.Init());
        ASSERT_TRUE(meshFactory.Ignite());
        // A road prototype whose line is 8 wide.
        prototype = Draw(P3f(0, 0, 0), P3f(80, 0, 0))->GetPrototype();
        auto* section = const_cast<stPsTransportLine*>(
            static_cast<const stPsTransportLine*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTLINE, false)));
        ASSERT_NE(nullptr, section);
        section->m_vDimension.y = 8.0f;
    }
    void TearDown() override
    {
        Close();
        sbSimTest::TearDown();
    }
    ceEntityPrototype* prototype = nullptr;
    ssfPlanarMeshFactory meshFactory;
};
} // namespace

TEST(RoadmapInteriorDistances, RecordDistancesByTypeWithoutRoadOrOffset)
{
    vplzRoad road;
    road.SetAdding(P2f(0, 0), P2f(100, 0), nullptr);
    vplzRoadDistance none;
    vplzRoadDistance plain;
    plain.SetRoad(&road);
    vplzRoadDistance flat;
    flat.SetRoad(&road);
    flat.SetNoOffset(true);
    const f32 depth = 60.0f;
    const f32 width = 20.0f;
    struct Row
    {
        const vplzRoadDistance* record;
        f32 expected[vplzERoadDistanceType_COUNT];
    };
    // Without a line width: the margins only; with the no-offset flag the testing line keeps the depth.
    const Row rows[] = {
        {&none, {0, 0, 0, 0, 0}},
        {&plain, {0, 130, 70, 80, 60}},
        {&flat, {0, 60, 0, 0, 0}},
    };
    for (const Row& row : rows)
        for (s32 type = 0; type < vplzERoadDistanceType_COUNT; ++type)
            EXPECT_FLOAT_EQ(row.record->GetRoadDistance(type, depth, width), row.expected[type])
                << &row - rows << " type " << type;

    // The interior: no record gives the internal road width; a road without its first
    // state flag takes the road-map depth, with it the building depth once or twice.
    vplzRoadmapInterior interior;
    EXPECT_FLOAT_EQ(interior.GetRoadDistance(vplzERoadDistanceType_INTERN_OUTLINE, 0, nullptr), 20.0f);
    EXPECT_FLOAT_EQ(interior.GetBuildingDepth(), 120.0f);
    EXPECT_FLOAT_EQ(interior.GetRoadDistance(vplzERoadDistanceType_EXTERN_BACKBONE, 0, &plain), 30.0f);
    road.SetStateFlag1(true);
    EXPECT_FLOAT_EQ(interior.GetRoadDistance(vplzERoadDistanceType_EXTERN_BACKBONE, 0, &plain), 120.0f);
    EXPECT_FLOAT_EQ(interior.GetRoadDistance(vplzERoadDistanceType_EXTERN_BACKBONE, 1, &plain), 60.0f);
}

TEST_F(RoadmapInterior, AnEightWideLineGivesTheFiveDistances)
{
    vplzRoad road;
    road.SetAdding(P2f(0, 0), P2f(100, 0), prototype);
    ASSERT_FLOAT_EQ(road.GetLineWidth(), 8.0f);
    vplzRoadDistance record;
    record.SetRoad(&road);
    const f32 expected[] = {4.0f, 134.0f, 74.0f, 84.0f, 60.0f};
    for (s32 type = 0; type < vplzERoadDistanceType_COUNT; ++type)
        EXPECT_FLOAT_EQ(record.GetRoadDistance(type, 60.0f, 20.0f), expected[type]) << type;
}

TEST(RoadmapInteriorDistances, BandsOrderHighFirstThenIndex)
{
    const f32 values[] = {0.5f, 1.5f, 2.5f, 1.7f, 0.1f};
    std::vector<u32> order = {0, 1, 2, 3, 4};
    std::sort(order.begin(), order.end(),
              [&values](u32 i, u32 j) { return vplzRoadmapInterior::CompareByDistanceBand(values, i, j, 1.0f, 2.0f); });
    EXPECT_EQ(order, (std::vector<u32>{2, 1, 3, 0, 4}));
    EXPECT_TRUE(vplzRoadmapInterior::CompareByDistanceBand(nullptr, 0, 1, 1.0f, 2.0f));
    EXPECT_FALSE(vplzRoadmapInterior::CompareByDistanceBand(nullptr, 1, 0, 1.0f, 2.0f));
}

TEST_F(RoadmapInterior, NearestCrossingRoadKeepsTheEarlierOfEquals)
{
    // From the origin along +x: both roads are met and their middles are both 10 away;
    // the road behind the point is never met.
    vplzRoad across;
    across.SetAdding(P2f(10, -5), P2f(10, 5), nullptr);
    vplzRoad slanted;
    slanted.SetAdding(P2f(5, -5), P2f(15, 5), nullptr);
    vplzRoad behind;
    behind.SetAdding(P2f(-3, -5), P2f(-3, 5), nullptr);
    for (bool acrossFirst : {true, false})
    {
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        oxVector<vplzRoad*> roads;
        roads.push_back(&behind);
        roads.push_back(acrossFirst ? &across : &slanted);
        roads.push_back(acrossFirst ? &slanted : &across);
        oxVector<P2f> points;
        points.push_back(P2f(0, 0));
        points.push_back(P2f(1, 0));
        points.push_back(P2f(1, 1));
        interior.BuildFromRoads(nullptr, points, 0.0f, roads, 0);
        P2f hit(0, 0);
        vplzRoadDistance* found = interior.FindNearestCrossingRoad(P2f(0, 0), P2f(1, 0), &hit);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(found->GetRoad(), acrossFirst ? &across : &slanted);
        EXPECT_NEAR(hit.x, 10.0f, 1e-4f);
        EXPECT_EQ(nullptr, interior.FindNearestCrossingRoad(P2f(0, 0), P2f(0, 1)));
        interior.Clear();
    }
}

TEST_F(RoadmapInterior, OneRoadAlongTheWholeFaceGivesOneOutlinePoint)
{
    struct Row
    {
        const char* name;
        std::vector<u32> roadOfEdge; // which of three roads each square edge carries
        size_t points;
    };
    const Row rows[] = {
        {"one road", {0, 0, 0, 0}, 1},
        {"two roads", {0, 0, 1, 1}, 2},
        {"four roads", {0, 1, 2, 0}, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoad roads[3];
        for (vplzRoad& road : roads)
            road.SetAdding(P2f(0, 0), P2f(400, 0), prototype);
        ssfPlanarMesh mesh(&meshFactory);
        oxVector<P2f> outline;
        for (const P2f& p : Square(400.0f))
            outline.push_back(p);
        ASSERT_TRUE(mesh.AddPolygon(outline));
        ssfPlanarFace* face = mesh.GetFace(0);
        ssfMeshFaceWalk walk;
        ASSERT_TRUE(walk.WalkFace(&mesh, face));
        ASSERT_EQ(walk.GetEdges().size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            walk.GetEdges()[i]->m_pData = static_cast<vplzRoadmapElement*>(&roads[row.roadOfEdge[i]]);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        // Without a zone taking the surface the interior fails, but the records stay.
        EXPECT_FALSE(interior.BuildFromFace(nullptr, face, &mesh, 0, 0.0f, nullptr));
        EXPECT_EQ(interior.GetRoadDistances().size(), row.points);
        // Fewer than three outline roads give no inset ring at all.
        EXPECT_EQ(interior.GetRing(vplzERoadDistanceType_EXTERN_OUTLINE) != nullptr, row.points >= 3);
        interior.Clear();
    }
}

TEST_F(RoadmapInterior, DepthFiveComputesDepthSixReportsOnce)
{
    OutlineRoads square(Square(400.0f), prototype);
    vplzRoadmapInterior interior(nullptr, &meshFactory);
    vplzCoZone taken;
    interior.SetZoneSurfaceCreatedCallback([&taken](vplzZoneSurface* surface) { surface->SetPlacement(&taken); });
    ASSERT_TRUE(interior.BuildFromRoads(nullptr, square.points, 0.0f, square.pointers, 5));
    EXPECT_EQ(interior.GetDepth(), 5u);
    const vplzRoadDistanceRing* ring = interior.GetRing(vplzERoadDistanceType_EXTERN_OUTLINE);
    ASSERT_NE(nullptr, ring);
    const oxVector<P2f> before = ring->GetPoints();

    // As in a headless run, the assertion only logs; a site then stays silent.
    oxLog* log = oxLog::s_GetInstance();
    const bool dialogs = log->GetDisplayMessageBox();
    log->SetDisplayMessageBox(false);
    const u64 asserts = log->GetAssertCount();
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(interior.Compute(nullptr, square.points, 0.0f, 6, nullptr));
    EXPECT_EQ(log->GetAssertCount(), asserts + 1);
    log->SetDisplayMessageBox(dialogs);
    EXPECT_EQ(interior.GetDepth(), 5u);
    ASSERT_EQ(interior.GetRing(vplzERoadDistanceType_EXTERN_OUTLINE), ring);
    EXPECT_TRUE(ring->GetPoints() == before);
    ASSERT_EQ(interior.GetZoneSurfaces().size(), 1u);
    EXPECT_EQ(interior.GetZoneSurfaces()[0]->GetDesc().GetOutlineSource(), &interior);
    EXPECT_FALSE(interior.GetZoneSurfaces()[0]->GetDesc().HasOutlineSource()); // not a top-level block
    interior.Clear();
}

TEST_F(RoadmapInterior, InsetRingsOfConvexAndOppositeOutlines)
{
    // A convex triangle with a 26.6 degree corner at (400, 0): inset by the road
    // distances and that corner cut in two; every ring edge faces one of the roads.
    {
        OutlineRoads triangle({P2f(0, 0), P2f(0, 200), P2f(400, 0)}, prototype);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        EXPECT_FALSE(interior.BuildFromRoads(nullptr, triangle.points, 0.0f, triangle.pointers, 0));
        ssfPolygon source;
        source.SetPoints(triangle.points);
        struct Row
        {
            vplzERoadDistanceType type;
            f32 fromFirstRoad; // x of the ring's nearest point to the road along x = 0
        };
        // Half the line width; then the road-map depth 30 plus half of the 20 wide internal road.
        const Row rows[] = {{vplzERoadDistanceType_EXTERN_OUTLINE, 4.0f},
                            {vplzERoadDistanceType_INTERN_ROAD_VALIDATED, 44.0f}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.type);
            ASSERT_TRUE(interior.BuildRing(triangle.points, 0.0f, row.type, interior.GetStamper()));
            const vplzRoadDistanceRing* ring = interior.GetRing(row.type);
            ASSERT_NE(nullptr, ring);
            EXPECT_EQ(ring->GetCount(), 4u);
            f32 nearest = 1e9f;
            for (u32 i = 0; i < ring->GetCount(); ++i)
            {
                EXPECT_TRUE(source.Contains(ring->GetPoints()[i])) << i;
                EXPECT_NE(nullptr, ring->GetRecords()[i]) << i;
                nearest = std::min(nearest, ring->GetPoints()[i].x);
            }
            EXPECT_NEAR(nearest, row.fromFirstRoad, 1e-3f);
        }
        interior.Clear();
    }
    // The same outline walked the other way round: its inset gives no clockwise loop to
    // use, so no ring is made and nothing is left behind.
    {
        OutlineRoads reversed({P2f(400, 0), P2f(0, 200), P2f(0, 0)}, prototype);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        EXPECT_FALSE(interior.BuildFromRoads(nullptr, reversed.points, 0.0f, reversed.pointers, 0));
        EXPECT_EQ(nullptr, interior.GetRing(vplzERoadDistanceType_EXTERN_OUTLINE));
        EXPECT_TRUE(interior.GetZoneSurfaces().empty());
        interior.Clear();
    }
}

namespace
{
// A block with internal roads tried: zone roads are made for announced roads
// (valid or not, by the row) and taken back when announced as removed; every
// zone surface is taken by one zone.
struct InternalRoads : RoadmapInterior
{
    struct Attempt
    {
        bool built = false;
        size_t announced = 0;
        // Ends of every road announced as added, in order.
        std::vector<std::pair<P2f, P2f>> adding;
    };
    // The interior keeps its callbacks after the run (its roads are retired later), so what they
    // count lives in the fixture, not on the run's stack.
    Attempt attempt;
    Attempt Run(vplzRoadmapInterior& interior, const std::vector<P2f>& outline, bool valid)
    {
        attempt = Attempt();
        filters.clear();
        filters.push_back(&standard);
        filters.push_back(&empty);
        interior.SetRoadsFilters(filters);
        interior.m_pRoadPrototype = prototype;
        interior.SetRoadCreatedCallback([this, valid](vplzRoad* road) {
            ++attempt.announced;
            if (road->GetPlaceType() == vplzERoadPlaceType_REMOVING)
            {
                delete road->GetZoneRoad();
                road->SetZoneRoad(nullptr);
            }
            else
                attempt.adding.emplace_back(road->GetStart(), road->GetEnd());
            if (road->GetPlaceType() != vplzERoadPlaceType_REMOVING && !road->GetZoneRoad())
            {
                auto* zoneRoad = new vplzPlacementRoad(nullptr);
                zoneRoad->GetState().SetValid(valid);
                road->SetZoneRoad(zoneRoad);
            }
        });
        // Only the top block's surfaces are taken unless the child blocks are too.
        interior.SetZoneSurfaceCreatedCallback([this](vplzZoneSurface* surface) {
            if (takeChildBlocks || surface->GetDesc().HasOutlineSource())
                surface->SetPlacement(&zone);
        });
        // The records keep pointing at the outline roads until the interior is cleared.
        roads = std::make_unique<OutlineRoads>(outline, prototype);
        attempt.built = interior.BuildFromRoads(nullptr, roads->points, 0.0f, roads->pointers, 0);
        return attempt;
    }
    static void Finish(vplzRoadmapInterior& interior)
    {
        // As the road map does: retire what the zone would keep, then clear.
        for (vplzRoad* road : interior.GetInternRoads())
        {
            delete road->GetZoneRoad();
            road->SetZoneRoad(nullptr);
        }
        interior.RetireRoads();
        interior.DeleteChild();
        interior.Clear();
    }
    std::unique_ptr<OutlineRoads> roads;
    vplzRoadsFilter standard;
    vplzRoadsFilterEmpty empty;
    oxVector<vplzRoadsFilter*> filters;
    vplzCoZone zone;
    bool takeChildBlocks = true;
};

oxVector<u32> Pass(std::initializer_list<u32> types)
{
    oxVector<u32> out;
    for (u32 t : types)
        out.push_back(t);
    return out;
}
} // namespace

TEST_F(InternalRoads, PassesAcceptByTheirRuleAndSlotsShareTheRingRoads)
{
    const std::vector<P2f> square = Square(1000.0f);
    const f32 side = std::sqrt(3.0f) * 0.5f * 1000.0f;
    const std::vector<P2f> triangle = {P2f(0, 0), P2f(500, side), P2f(1000, 0)};
    const u32 standardType = vplzERoadsFilterType_STANDARD;
    const u32 lCut = vplzERoadsFilterType_L_CUT; // no such filter in this zone
    struct Row
    {
        const char* name;
        std::vector<P2f> outline;
        std::vector<oxVector<u32>> passes;
        bool valid;
        f32 spacing, buildingDepth, roadWidth;
        bool child;   // the internal roads were kept
        size_t slots; // traversal slots placed
    };
    const Row rows[] = {
        // The ring 44 inside the roads (30 depth, 4 half line, 10 half road): four runs of 912,
        // three cuts each at a spacing of 300, every slot reaching its neighbour cuts.
        {"pass 0, all valid", square, {Pass({standardType})}, true, 300, 60, 20, true, 12},
        {"missing filter type", square, {Pass({lCut})}, true, 300, 60, 20, false, 0},
        {"pass 0, none valid", square, {Pass({standardType})}, false, 300, 60, 20, false, 0},
        {"pass 1, one valid", square, {Pass({}), Pass({standardType})}, true, 300, 60, 20, true, 12},
        {"pass 2 never", square, {Pass({}), Pass({}), Pass({standardType})}, true, 300, 60, 20, false, 0},
        {"three-point loop", triangle, {Pass({standardType})}, true, 300, 60, 20, false, 0},
        // Total length under the spacing: one slot, on the first of the longest edges.
        {"short loop", square, {Pass({standardType})}, true, 5000, 60, 20, true, 1},
        // Three cuts on 912 with buildings 400 deep (912 / 3 < 400): no slot, so no layout.
        {"cuts too close", square, {Pass({standardType})}, true, 300, 400, 20, false, 0},
        // Road 250 wide: two cuts per edge, each slot 455 long, not over 2 x 250.
        {"slots too short", square, {Pass({standardType})}, true, 300, 60, 250, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        interior.m_vvFilterPasses.clear();
        for (const oxVector<u32>& pass : row.passes)
            interior.m_vvFilterPasses.push_back(pass);
        interior.m_fTraversalSpacing = row.spacing;
        interior.m_fBuildingDepth = row.buildingDepth;
        interior.m_fRoadWidth = interior.m_fRoadWidthCopy = row.roadWidth;
        const Attempt attempt = Run(interior, row.outline, row.valid);
        EXPECT_TRUE(attempt.built); // the whole block is the fallback
        EXPECT_EQ(interior.GetChild() != nullptr, row.child);
        EXPECT_EQ(interior.GetTraversalSlots().size(), row.slots);
        EXPECT_EQ(interior.GetInternRoads().size(), row.child ? 4u : 0u);
        if (row.name == rows[1].name)
        {
            EXPECT_EQ(attempt.announced, 0u); // no ring was built for a missing filter
        }
        if (row.child)
        {
            // The main zone surface and the child's block.
            EXPECT_EQ(interior.GetZoneSurfaces().size(), 1u);
            EXPECT_EQ(interior.GetChild()->GetDepth(), 1u);
            EXPECT_EQ(interior.GetRingRoads().size(), 4u);
        }
        if (row.slots == 12)
        {
            // Slot 1 of the first edge spans from cut 0 to cut 2 (228 to 684 along a 912
            // road), shortened by a road width at each end and moved half a width left.
            const vplzTraversalSlot& slot = interior.GetTraversalSlots()[1];
            EXPECT_NEAR((slot.m_End - slot.m_Start).Length(), 456.0f - 40.0f, 0.05f);
            EXPECT_NE(nullptr, slot.m_pFacingRoad);
            EXPECT_EQ(slot.m_pRingRoad, interior.GetRingRoads()[0]);
        }
        Finish(interior);
    }
}

// A loop whose child block failed is not laid again: another side mode that
// gives the same loop, the same filter later in the pass or in the next pass
// would rebuild the same child and announce a second set of roads on top of the
// first. The outline roads carry no building depth of their own, so both side
// modes inset them alike.
TEST_F(InternalRoads, ALoopWhoseChildFailedIsNotLaidAgain)
{
    const u32 standardType = vplzERoadsFilterType_STANDARD;
    struct Row
    {
        const char* name;
        std::vector<oxVector<u32>> passes;
        bool takeChildBlocks;
        bool child;      // the internal roads were kept
        size_t perPlace; // most roads announced as added with the same two ends
    };
    const Row rows[] = {
        // Each kept layout announces its run roads twice: when tried and when kept.
        {"child fails, filter in both passes", {Pass({standardType}), Pass({standardType})}, false, false, 2},
        {"child fails, filter twice in pass 0", {Pass({standardType, standardType})}, false, false, 2},
        {"child kept at the first try", {Pass({standardType}), Pass({standardType})}, true, true, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        interior.m_vvFilterPasses.clear();
        for (const oxVector<u32>& pass : row.passes)
            interior.m_vvFilterPasses.push_back(pass);
        takeChildBlocks = row.takeChildBlocks;
        const Attempt attempt = Run(interior, Square(1000.0f), true);
        EXPECT_TRUE(attempt.built); // the whole block when no layout is kept
        EXPECT_EQ(interior.GetChild() != nullptr, row.child);
        size_t most = 0;
        for (const auto& road : attempt.adding)
        {
            const size_t same =
                (size_t)std::count_if(attempt.adding.begin(), attempt.adding.end(), [&](const auto& other) {
                    return other.first.SquaredDistance(road.first) < 1e-6f &&
                           other.second.SquaredDistance(road.second) < 1e-6f;
                });
            most = std::max(most, same);
        }
        EXPECT_EQ(most, row.perPlace);
        Finish(interior);
    }
    takeChildBlocks = true;
}

TEST_F(RoadmapInterior, TheRoadMapKeepsTheInteriorsTheZoneTakes)
{
    for (bool taken : {true, false})
    {
        SCOPED_TRACE(taken);
        vplzRadialRoadmap roadmap(&meshFactory);
        vplzRoad roads[4];
        oxVector<P2f> outline;
        for (const P2f& p : Square(400.0f))
            outline.push_back(p);
        ASSERT_TRUE(roadmap.AddPolygon(outline));
        ssfMeshFaceWalk walk;
        ASSERT_TRUE(walk.WalkFace(&roadmap, roadmap.GetFace(0)));
        ASSERT_EQ(walk.GetEdges().size(), 4u);
        for (u32 i = 0; i < 4; ++i)
        {
            roads[i].SetAdding(outline[i], outline[(i + 1) % 4], prototype);
            walk.GetEdges()[i]->m_pData = static_cast<vplzRoadmapElement*>(&roads[i]);
        }
        vplzCoZone zone;
        std::vector<vplzRoadmapInterior*> handed;
        vplzRoadmapGenerateArgs args;
        args.OnZoneSurface = [&zone, taken](vplzZoneSurface* surface) {
            if (taken)
                surface->SetPlacement(&zone);
        };
        args.OnInterior = [&handed](vplzEntitySelector*, vplzRoadmapInterior* interior) { handed.push_back(interior); };
        EXPECT_EQ(roadmap.BuildInteriors(args), taken ? 1u : 0u);
        ASSERT_EQ(roadmap.GetInteriors().size(), handed.size());
        if (taken)
        {
            EXPECT_EQ(handed[0], roadmap.GetInteriors()[0]);
            EXPECT_EQ(handed[0]->GetZoneSurfaces().size(), 1u);
            EXPECT_EQ(handed[0]->GetRoadDistances().size(), 4u);
        }
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_TRUE(roadmap.GetInteriors().empty());
    }
}

TEST_F(RoadmapInterior, ANearbyNetworkLineCapsTheDistance)
{
    // A road on the network with a parallel line 50 away and a spur sharing its junction.
    ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(200, 0, 0)));
    ASSERT_TRUE(Place(P3f(0, 50, 0), P3f(200, 50, 0)));
    ASSERT_TRUE(Place(P3f(100, 0, 0), P3f(100, -120, 0)));
    stCoTransportLine* west = LineAt(P3f(0, 0, 0), P3f(100, 0, 0));
    ASSERT_NE(nullptr, west);
    vplzRoad road;
    ASSERT_TRUE(road.SetExistingFromLine(west));
    vplzRoadDistance record;
    record.SetRoad(&road);
    vplzRoadmapInterior interior;
    const f32 half = road.GetLineWidth() * 0.5f;
    struct Row
    {
        vplzERoadDistanceType type;
        f32 expected;
    };
    const Row rows[] = {
        // 30 + 1 does not reach the line 50 away.
        {vplzERoadDistanceType_EXTERN_BACKBONE, 30.0f},
        // 30 + half + 30 + 10 does: doubled, then held at the line's 50.
        {vplzERoadDistanceType_INTERN_ROAD_TESTING, 50.0f},
        // The road edge itself is never capped.
        {vplzERoadDistanceType_EXTERN_OUTLINE, half},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(interior.GetRoadDistance(row.type, 0, &record), row.expected) << row.type;
}

TEST_F(InternalRoads, OutlineSegmentsFollowTheRoadsOutsideAndTheRingRoadsInside)
{
    struct Row
    {
        const char* name;
        u32 passType;
        bool child;
        size_t segments; // with the separators' skipped ones
    };
    const Row rows[] = {
        // Four outer chords 992 long on the outline roads (the ring 4 inside them), four inner
        // chords 892 long on the ring roads 44 inside (the building line is 54 inside).
        {"internal roads", vplzERoadsFilterType_STANDARD, true, 32},
        {"whole block", vplzERoadsFilterType_L_CUT, false, 16},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        interior.m_vvFilterPasses.clear();
        interior.m_vvFilterPasses.push_back(Pass({row.passType}));
        Run(interior, Square(1000.0f), true);
        ASSERT_EQ(interior.GetChild() != nullptr, row.child);
        oxVector<vplzOutlineSegment> segments;
        interior.CollectOutlineSegments(segments);
        ASSERT_EQ(segments.size(), row.segments);
        std::vector<const vplzRoad*> outer;
        std::vector<const vplzRoad*> inner;
        for (size_t i = 0; i < segments.size(); ++i)
        {
            const vplzOutlineSegment& segment = segments[i];
            EXPECT_EQ(segment.m_uKind, 1u);
            if (segment.m_bSkip)
                continue;
            const f32 length = (segment.m_End - segment.m_Start).Length();
            (i < 16 ? outer : inner).push_back(segment.m_pRoad);
            EXPECT_NEAR(length, i < 16 ? 992.0f : 892.0f, 0.05f) << i;
        }
        ASSERT_EQ(outer.size(), 4u);
        EXPECT_EQ(inner.size(), row.child ? 4u : 0u);
        for (const vplzRoad* road : outer)
        {
            EXPECT_NE(nullptr, road);
            EXPECT_EQ(std::count(outer.begin(), outer.end(), road), 1);
        }
        for (const vplzRoad* road : inner)
            EXPECT_NE(std::find(interior.GetRingRoads().begin(), interior.GetRingRoads().end(), road),
                      interior.GetRingRoads().end());
        // A second collection appends the same segments again.
        interior.CollectOutlineSegments(segments);
        EXPECT_EQ(segments.size(), 2 * row.segments);
        Finish(interior);
    }
}

TEST_F(RoadmapInterior, TheConvexClippingSwitchCutsAConvexRingAlongTheRoadLines)
{
    // The convex triangle again: inset and corner-passed, its 26.6 degree corner cut in two,
    // unless the zoning manager's switch is on; then cut along the three offset lines.
    vplzZoningManager zoning;
    for (bool clipping : {false, true})
    {
        SCOPED_TRACE(clipping);
        zoning.SetUseConvexClipping(clipping);
        OutlineRoads triangle({P2f(0, 0), P2f(0, 200), P2f(400, 0)}, prototype);
        vplzRoadmapInterior interior(nullptr, &meshFactory);
        EXPECT_FALSE(interior.BuildFromRoads(nullptr, triangle.points, 0.0f, triangle.pointers, 0));
        ASSERT_TRUE(
            interior.BuildRing(triangle.points, 0.0f, vplzERoadDistanceType_EXTERN_OUTLINE, interior.GetStamper()));
        const vplzRoadDistanceRing* ring = interior.GetRing(vplzERoadDistanceType_EXTERN_OUTLINE);
        ASSERT_NE(nullptr, ring);
        EXPECT_EQ(ring->GetCount(), clipping ? 3u : 4u);
        bool corner = false; // the corner 4 from both straight roads
        for (u32 i = 0; i < ring->GetCount(); ++i)
        {
            const P2f& p = ring->GetPoints()[i];
            EXPECT_NE(nullptr, ring->GetRecords()[i]) << i;
            corner = corner || (std::fabs(p.x - 4.0f) < 1e-3f && std::fabs(p.y - 4.0f) < 1e-3f);
        }
        EXPECT_TRUE(corner);
        interior.Clear();
    }
    // A concave outline is inset whatever the switch says.
    zoning.SetUseConvexClipping(true);
    OutlineRoads notch({P2f(0, 0), P2f(0, 300), P2f(300, 300), P2f(300, 0), P2f(150, 150)}, prototype);
    vplzRoadmapInterior interior(nullptr, &meshFactory);
    interior.BuildFromRoads(nullptr, notch.points, 0.0f, notch.pointers, 0);
    ASSERT_TRUE(interior.BuildRing(notch.points, 0.0f, vplzERoadDistanceType_EXTERN_OUTLINE, interior.GetStamper()));
    ssfPolygon source;
    source.SetPoints(notch.points);
    for (const P2f& p : interior.GetRing(vplzERoadDistanceType_EXTERN_OUTLINE)->GetPoints())
        EXPECT_TRUE(source.Contains(p));
    interior.Clear();
}

TEST(RoadmapInteriorDistances, ARoadIsMetAlongItsLineOrItsPolyline)
{
    struct Row
    {
        const char* name;
        std::vector<P2f> polyline; // network polyline given beforehand; empty: filled with the ends
        P2f origin, direction;
        bool forwardOnly;
        bool met;
        P2f at;
    };
    const Row rows[] = {
        {"ahead", {}, P2f(50, 10), P2f(0, -1), true, true, P2f(50, 0)},
        {"behind, forward only", {}, P2f(50, 10), P2f(0, 1), true, false, P2f()},
        {"behind, both ways", {}, P2f(50, 10), P2f(0, 2), false, true, P2f(50, 0)},
        {"past the end", {}, P2f(150, 10), P2f(0, -1), false, false, P2f()},
        {"parallel", {}, P2f(0, 10), P2f(1, 0), false, false, P2f()},
        // The first polyline segment crossed within its ends.
        {"polyline", {P2f(0, 0), P2f(50, 20), P2f(100, 0)}, P2f(75, 50), P2f(0, -1), true, true, P2f(75, 10)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoad road;
        road.SetAdding(P2f(0, 0), P2f(100, 0), nullptr);
        for (const P2f& p : row.polyline)
            road.GetNetworkPolyline().push_back(p);
        P2f at(-1, -1);
        EXPECT_EQ(road.IntersectLine(row.origin, row.direction, at, row.forwardOnly), row.met);
        if (row.met)
        {
            EXPECT_NEAR(at.x, row.at.x, 1e-3f);
            EXPECT_NEAR(at.y, row.at.y, 1e-3f);
        }
        EXPECT_EQ(road.GetNetworkPolyline().size(), row.polyline.empty() ? 2u : row.polyline.size());
    }
}

TEST_F(RoadmapInterior, ANetworkRoadIsMetOnItsOwnPartAndGivesItsHeight)
{
    // A line 200 long at height 5, in sections of 40; the road follows its middle 100.
    ceEntity* entity = Draw(P3f(0, 0, 5), P3f(200, 0, 5));
    auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, line);
    struct Row
    {
        f32 x;
        bool met;
    };
    const Row rows[] = {{100.0f, true}, {60.0f, true}, {20.0f, false}, {180.0f, false}};
    for (const Row& row : rows)
    {
        vplzRoad road;
        road.SetExisting(P2f(50, 0), P2f(150, 0), line);
        P2f at;
        EXPECT_EQ(road.IntersectLine(P2f(row.x, 30), P2f(0, -1), at, true), row.met) << row.x;
        EXPECT_GT(road.GetNetworkPolyline().size(), 2u); // the line's own points between the ends
        EXPECT_EQ(road.GetNetworkPolyline().front(), P2f(50, 0));
        EXPECT_EQ(road.GetNetworkPolyline().back(), P2f(150, 0));
    }
    // A ring edge along the road takes the road's height at the edge's projected ends.
    vplzRoad road;
    road.SetExisting(P2f(50, 0), P2f(150, 0), line);
    vplzRoadDistance record;
    record.SetRoad(&road);
    vplzRoadDistanceRing ring;
    ring.Append(P2f(60, 10), &record);
    ring.Append(P2f(140, 10), nullptr);
    ring.Append(P2f(100, 50), nullptr);
    oxVector<P3f> points;
    ring.Emit3D(points, nullptr, true, false, false);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_NEAR(points[0].x, 60.0f, 1e-3f);
    EXPECT_NEAR(points[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(points[0].z, 5.0f, 1e-3f);
    EXPECT_NEAR(points[1].x, 140.0f, 1e-3f);
    EXPECT_NEAR(points[1].z, 5.0f, 1e-3f);
    EXPECT_NEAR(points[2].z, 0.0f, 1e-3f); // an edge without a road stays at 0
}
