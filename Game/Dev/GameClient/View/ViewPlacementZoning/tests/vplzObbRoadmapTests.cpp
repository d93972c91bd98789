// The oriented-box road map: the block count, the roads and blocks of two and
// three clicks, the flips a third click makes, and the grid roads cut or
// extended by existing roads. Every row ends with the pools balanced.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfTestSupport.h"
#include "oxXML.h"
#include "sbPlacementRuler.h"
#include "ssfPlanarMeshFactory.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vplzCoZone.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzZoningFactory.h"

namespace
{
// Blocks of 100 by 100 whatever the building map holds.
class ObbSquareBlocks : public vplzObbRoadmap
{
public:
    using vplzObbRoadmap::vplzObbRoadmap;

protected:
    void GetBlockSize(const vplzRoadmapZoneParams&, f32& length, f32& depth) const override
    {
        length = 100.0f;
        depth = 100.0f;
    }
};

struct ObbRoadmap : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(meshFactory.Init());
        ASSERT_TRUE(meshFactory.Ignite());
        ASSERT_TRUE(elements.Init());
        ASSERT_TRUE(elements.Configure());
        placement = std::make_unique<vplPlacementManager>(nullptr);
        ruler = std::make_unique<sbPlacementRuler>();
        ASSERT_TRUE(ruler->SetGridStep(10.f));
        oxXML document;
        ASSERT_TRUE(document.Parse("<Z><Parameters></Parameters></Z>"));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        params = std::make_unique<vplzRoadmapZoneParams>();
        ASSERT_TRUE(params->ReadSection(section));
        // Both roads are the test road, 20 wide.
        params->SetPrototypes(m_pRoad, m_pRoad, nullptr);
        ASSERT_FLOAT_EQ(20.f, params->GetExternRoadWidth());
        ASSERT_FLOAT_EQ(20.f, params->GetInternRoadWidth());
    }
    void TearDown() override
    {
        EXPECT_EQ(0u, elements.GetLiveCount());
        elements.Shutdown();
        params.reset();
        ruler.reset();
        placement.reset();
        Close();
        sbSimTest::TearDown();
    }

    struct Pass
    {
        bool result = false;
        u32 reported = 0;
        u32 blocks = 0;
    };
    Pass Generate(vplzRoadmap& roadmap, const std::vector<P2f>& clicks)
    {
        Pass pass;
        vplzRoadmapGenerateArgs args;
        for (const P2f& p : clicks)
            args.m_vPoints.push_back(P3f(p.x, p.y, 0.f));
        args.m_pParams = params.get();
        args.OnRoad = [&pass](vplzRoad*) { ++pass.reported; };
        args.OnZoneSurface = [&pass](vplzZoneSurface*) { ++pass.blocks; };
        pass.result = roadmap.Generate(args);
        return pass;
    }
    // The road from a to b (either way round), within the tolerance.
    static const vplzRoad* Find(const vplzRoadmap& roadmap, const P2f& a, const P2f& b, f32 tolerance = 1e-3f)
    {
        auto near = [tolerance](const P2f& p, const P2f& q) {
            return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance;
        };
        for (const vplzRoad* road : roadmap.GetRoads())
            if ((near(road->GetStart(), a) && near(road->GetEnd(), b)) ||
                (near(road->GetStart(), b) && near(road->GetEnd(), a)))
                return road;
        return nullptr;
    }
    static f32 SignedArea(const oxVector<P2f>& points)
    {
        f32 sum = 0.f;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const P2f& a = points[i];
            const P2f& b = points[(i + 1) % points.size()];
            sum += a.x * b.y - a.y * b.x;
        }
        return 0.5f * sum;
    }

    ssfPlanarMeshFactory meshFactory;
    vplzZoningFactory elements;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<sbPlacementRuler> ruler;
    std::unique_ptr<vplzRoadmapZoneParams> params;
};
} // namespace

// The count rounds the fitting ratio, never below 1 nor above 10; the snapped
// length is what that many blocks and the roads between them fill.
TEST_F(ObbRoadmap, BlockCountIsRoundedAndBounded)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct
    {
        f32 length, start, end, inner, block;
        u32 count;
        f32 snapped;
    } rows[] = {
        {100.f, 0.f, 0.f, 10.f, 40.f, 2, 90.f},    // 110 / 50 = 2.2
        {10.f, 0.f, 0.f, 10.f, 40.f, 1, 40.f},     // below one block
        {1000.f, 0.f, 0.f, 10.f, 40.f, 10, 490.f}, // 20.2 is capped
        {125.f, 0.f, 0.f, 10.f, 40.f, 3, 140.f},   // 2.7 rounds up
        {100.f, 20.f, 20.f, 10.f, 40.f, 2, 110.f}, // margins count half
        {nan, 0.f, 0.f, 10.f, 40.f, 1, 40.f},      // no length from bad data
        {100.f, 0.f, 0.f, 0.f, 0.f, 1, 0.f},       // no step at all
        {1e30f, 0.f, 0.f, 0.f, 0.01f, 10, 0.1f},   // tiny blocks stay capped
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.length);
        f32 snapped = -1.f;
        EXPECT_EQ(row.count,
                  vplzObbRoadmap::ComputeBlockCount(row.length, row.start, row.end, row.inner, row.block, snapped));
        EXPECT_NEAR(row.snapped, snapped, 1e-4f);
    }
}

// Two clicks lay the front road only; three lay the four sides, the inner
// grid and one block per cell, and complete the map. Five generations in a
// row leave the pools as they found them.
TEST_F(ObbRoadmap, ClicksMakeFrontOrBox)
{
    const struct
    {
        const char* label;
        std::vector<P2f> clicks;
        u32 front, depth, roads, blocks;
        bool complete;
    } rows[] = {
        {"one click: nothing", {P2f(0.f, 0.f)}, 0, 0, 0, 0, false},
        {"two clicks: the front road", {P2f(0.f, 0.f), P2f(320.f, 0.f)}, 3, 0, 1, 0, false},
        // Front 320 -> 3 blocks (360), depth 230 -> 2 blocks (240): two roads
        // across, one along, four sides.
        {"three clicks: the box", {P2f(0.f, 0.f), P2f(320.f, 0.f), P2f(320.f, 230.f)}, 3, 2, 7, 6, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ObbSquareBlocks roadmap(&meshFactory, &elements);
        for (u32 generation = 0; generation < 5; ++generation)
        {
            const Pass pass = Generate(roadmap, row.clicks);
            EXPECT_TRUE(pass.result);
            EXPECT_EQ(row.front, roadmap.GetFrontCount());
            EXPECT_EQ(row.depth, roadmap.GetDepthCount());
            EXPECT_EQ(row.roads, (u32)roadmap.GetRoads().size());
            EXPECT_EQ(row.roads, pass.reported);
            EXPECT_EQ(row.blocks, pass.blocks);
            EXPECT_EQ(row.blocks, (u32)roadmap.GetZoneSurfaces().size());
            EXPECT_EQ(row.complete, roadmap.IsComplete());
            EXPECT_EQ(std::min<size_t>(row.clicks.size(), 3u), roadmap.GetOutline().size());
            EXPECT_TRUE(roadmap.Reset());
            EXPECT_EQ(0u, elements.GetLiveCount());
        }
    }
    // The box's own roads: the front from the first corner to 0.02 past the
    // far side, the back from 0.02 before the near side.
    ObbSquareBlocks roadmap(&meshFactory, &elements);
    Generate(roadmap, {P2f(0.f, 0.f), P2f(320.f, 0.f), P2f(320.f, 230.f)});
    EXPECT_NEAR(360.f, roadmap.GetCorner(1).x, 1e-3f);
    EXPECT_NEAR(240.f, roadmap.GetCorner(3).y, 1e-3f);
    EXPECT_NE(nullptr, Find(roadmap, P2f(-0.02f, 0.f), P2f(360.02f, 0.f)));
    EXPECT_NE(nullptr, Find(roadmap, P2f(-0.02f, 240.f), P2f(360.02f, 240.f)));
    // The inner road across, between the first two columns of blocks.
    EXPECT_NE(nullptr, Find(roadmap, P2f(120.f, -0.02f), P2f(120.f, 240.02f)));
    EXPECT_TRUE(roadmap.Reset());
}

// The third click sets the far corner: behind the origin it turns the front
// round, on the other side of the front it turns the perpendicular round.
// Every block keeps the same (clockwise) winding.
TEST_F(ObbRoadmap, ThirdClickFlipsTheBox)
{
    const struct
    {
        const char* label;
        P2f third;
        P2f front, perpendicular;
        P2f second;
    } rows[] = {
        {"ahead and left", P2f(320.f, 230.f), P2f(1.f, 0.f), P2f(0.f, 1.f), P2f(360.f, 0.f)},
        {"behind the origin", P2f(-200.f, 230.f), P2f(-1.f, 0.f), P2f(0.f, 1.f), P2f(-240.f, 0.f)},
        {"across the front", P2f(320.f, -230.f), P2f(1.f, 0.f), P2f(0.f, -1.f), P2f(360.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ObbSquareBlocks roadmap(&meshFactory, &elements);
        oxVector<oxVector<P2f>> blocks;
        vplzRoadmapGenerateArgs args;
        args.m_vPoints = {P3f(0.f, 0.f, 0.f), P3f(320.f, 0.f, 0.f), P3f(row.third.x, row.third.y, 0.f)};
        args.m_pParams = params.get();
        args.OnZoneSurface = [&blocks](vplzZoneSurface* surface) { blocks.push_back(surface->GetOuterPoints()); };
        ASSERT_TRUE(roadmap.Generate(args));
        EXPECT_NEAR(row.front.x, roadmap.GetFrontDirection().x, 1e-5f);
        EXPECT_NEAR(row.front.y, roadmap.GetFrontDirection().y, 1e-5f);
        EXPECT_NEAR(row.perpendicular.x, roadmap.GetPerpendicular().x, 1e-5f);
        EXPECT_NEAR(row.perpendicular.y, roadmap.GetPerpendicular().y, 1e-5f);
        EXPECT_NEAR(row.second.x, roadmap.GetCorner(1).x, 1e-3f);
        EXPECT_NEAR(row.second.y, roadmap.GetCorner(1).y, 1e-3f);
        ASSERT_FALSE(blocks.empty());
        for (const oxVector<P2f>& block : blocks)
        {
            ASSERT_EQ(4u, block.size());
            EXPECT_NEAR(-10000.f, SignedArea(block), 0.5f);
        }
        EXPECT_TRUE(roadmap.Reset());
    }
}

// Existing roads on the front line: one crossing the middle block at 30
// degrees splits the front road into two that stop 0.02 into the blocks on
// either side; one standing 3 past the far end draws the end to 0.02 past it
// (or onto it, when the end then snaps to the network).
TEST_F(ObbRoadmap, ExistingRoadsCutAndExtendGridRoads)
{
    ASSERT_TRUE(Place(P3f(180.f - 34.641f, -20.f, 0.f), P3f(180.f + 34.641f, 20.f, 0.f)));
    ASSERT_TRUE(Place(P3f(363.f, -60.f, 0.f), P3f(363.f, 60.f, 0.f)));
    const struct
    {
        const char* label;
        P2f from, to;
    } rows[] = {
        {"up to the block before the cut", P2f(-0.02f, 0.f), P2f(120.02f, 0.f)},
        {"from the block after the cut to the road 3 past the end", P2f(239.98f, 0.f), P2f(363.01f, 0.f)},
    };
    ObbSquareBlocks roadmap(&meshFactory, &elements);
    const Pass pass = Generate(roadmap, {P2f(0.f, 0.f), P2f(320.f, 0.f)});
    EXPECT_TRUE(pass.result);
    EXPECT_EQ(2u, roadmap.GetRoads().size());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_NE(nullptr, Find(roadmap, row.from, row.to, 0.015f));
    }
    EXPECT_TRUE(roadmap.Reset());
}

// A side of the box that runs along an existing road takes that road as its own there (an
// EXISTING road of that line) and lays no second road over it; past the existing road's end the
// side goes on as a new road. The front of the 360 x 240 box from (0, 0) runs along y = 0.
TEST_F(ObbRoadmap, ASideAlongAnExistingRoadTakesThatRoadInsteadOfLayingASecondOne)
{
    const struct
    {
        const char* label;
        P3f from, to;       // the existing road
        f32 coverTo;        // where along the front the existing road stops covering it
        bool newPastTheEnd; // a new front road from there on
    } rows[] = {
        {"under the front's first part", P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f), 200.f, true},
        {"under the whole front and beyond", P3f(-100.f, 0.f, 0.f), P3f(500.f, 0.f, 0.f), 360.02f, false},
        {"a few decimetres beside the front", P3f(0.f, 0.3f, 0.f), P3f(200.f, 0.3f, 0.f), 200.f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        TearDown();
        SetUp();
        ASSERT_TRUE(Place(row.from, row.to));
        ASSERT_EQ(1u, m_pManager->GetLines().size());
        stCoTransportLine* existing = m_pManager->GetLines()[0];
        ObbSquareBlocks roadmap(&meshFactory, &elements);
        const Pass pass = Generate(roadmap, {P2f(0.f, 0.f), P2f(320.f, 0.f), P2f(320.f, 230.f)});
        EXPECT_TRUE(pass.result);
        u32 taken = 0, past = 0;
        for (const vplzRoad* road : roadmap.GetRoads())
        {
            const P2f& a = road->GetStart();
            const P2f& b = road->GetEnd();
            if (std::fabs(a.y) > 0.5f || std::fabs(b.y) > 0.5f)
                continue; // not along the front
            const f32 low = std::min(a.x, b.x), high = std::max(a.x, b.x);
            if (road->GetPlaceType() == vplzERoadPlaceType_EXISTING)
            {
                ++taken;
                EXPECT_EQ(existing, road->GetLine());
                EXPECT_NEAR(row.coverTo, high, 0.05f);
                continue;
            }
            ASSERT_EQ(vplzERoadPlaceType_ADDING, road->GetPlaceType());
            // A new front road starts where the existing one stops, never on it.
            EXPECT_GE(low, row.coverTo - 0.05f) << low << " to " << high;
            ++past;
        }
        EXPECT_EQ(1u, taken);
        EXPECT_EQ(row.newPastTheEnd ? 1u : 0u, past);
        EXPECT_TRUE(roadmap.Reset());
    }
}

// Without zone parameters, or with a building map that gives no block size,
// the generation fails and builds nothing.
TEST_F(ObbRoadmap, NoBlockSizeFails)
{
    vplzObbRoadmap roadmap(&meshFactory, &elements);
    const Pass withMap = Generate(roadmap, {P2f(0.f, 0.f), P2f(320.f, 0.f), P2f(320.f, 230.f)});
    EXPECT_FALSE(withMap.result);
    EXPECT_EQ(0u, withMap.reported);
    EXPECT_EQ(0u, elements.GetLiveCount());
    vplzRoadmapGenerateArgs args;
    args.m_vPoints = {P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f)};
    EXPECT_FALSE(roadmap.Generate(args));
    EXPECT_TRUE(roadmap.GetRoads().empty());
    EXPECT_TRUE(roadmap.Reset());
}

// The box's own road between two free points, on the T network: along one
// section one EXISTING road, across the junction one per section (shortest
// path), back over the same pieces nothing new (each piece is already there),
// off the network one new road; no end flags. The widest road is kept.
TEST_F(ObbRoadmap, AddRoadFollowsTheShortestSectionsAndSkipsPiecesItHas)
{
    ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
    ASSERT_TRUE(Place(P3f(100.f, 0.f, 0.f), P3f(100.f, 160.f, 0.f)));
    // The two lines along x, whatever the ground height of their ends.
    auto along = [this](f32 from, f32 to) -> stCoTransportLine* {
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            const f32 p = line->GetPlug(0)->GetPosition().x, q = line->GetPlug(1)->GetPosition().x;
            if (std::fabs(line->GetPlug(0)->GetPosition().y) < 0.01f &&
                std::fabs(line->GetPlug(1)->GetPosition().y) < 0.01f &&
                ((std::fabs(p - from) < 0.01f && std::fabs(q - to) < 0.01f) ||
                 (std::fabs(p - to) < 0.01f && std::fabs(q - from) < 0.01f)))
                return line;
        }
        return nullptr;
    };
    stCoTransportLine* west = along(0.f, 100.f);
    stCoTransportLine* east = along(100.f, 200.f);
    ASSERT_NE(nullptr, west);
    ASSERT_NE(nullptr, east);
    const struct
    {
        const char* label;
        P2f a, b;
        bool back; // then a road from b back to a
        std::vector<vplzERoadPlaceType> types;
        std::vector<stCoTransportLine*> lines;
        std::vector<P2f> ends;
    } rows[] = {
        {"one section",
         P2f(20.f, 2.f),
         P2f(60.f, -2.f),
         false,
         {vplzERoadPlaceType_EXISTING},
         {west},
         {P2f(60.f, 0.f)}},
        {"two sections",
         P2f(20.f, 2.f),
         P2f(160.f, 2.f),
         false,
         {vplzERoadPlaceType_EXISTING, vplzERoadPlaceType_EXISTING},
         {west, east},
         {P2f(100.f, 0.f), P2f(160.f, 0.f)}},
        {"back over the same pieces: nothing new",
         P2f(20.f, 2.f),
         P2f(160.f, 2.f),
         true,
         {vplzERoadPlaceType_EXISTING, vplzERoadPlaceType_EXISTING},
         {west, east},
         {P2f(100.f, 0.f), P2f(160.f, 0.f)}},
        {"off the network",
         P2f(20.f, 80.f),
         P2f(60.f, 80.f),
         false,
         {vplzERoadPlaceType_ADDING},
         {nullptr},
         {P2f(60.f, 80.f)}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzObbRoadmap roadmap(&meshFactory, &elements);
        ASSERT_TRUE(roadmap.AddRoad(row.a, row.b, false, m_pRoad));
        if (row.back)
        {
            ASSERT_TRUE(roadmap.AddRoad(row.b, row.a, true, m_pRoad));
        }
        const oxVector<vplzRoad*>& roads = roadmap.GetRoads();
        ASSERT_EQ(row.types.size(), roads.size());
        EXPECT_EQ(roads.size(), elements.GetLiveCount());
        for (size_t i = 0; i < roads.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(row.types[i], roads[i]->GetPlaceType());
            EXPECT_EQ(row.lines[i], roads[i]->GetLine());
            EXPECT_NEAR(row.ends[i].x, roads[i]->GetEnd().x, 1e-3f);
            EXPECT_NEAR(row.ends[i].y, roads[i]->GetEnd().y, 1e-3f);
            EXPECT_FALSE(roads[i]->IsStartOnNetwork());
            EXPECT_FALSE(roads[i]->IsEndOnNetwork());
        }
        EXPECT_FLOAT_EQ(20.f, roadmap.GetWidestRoad());
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_EQ(0.f, roadmap.GetWidestRoad());
    }
}
