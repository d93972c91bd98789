// The road map on a network laid through the transport manager: its checks,
// its kinds, its mesh tolerance, and the roads it builds between outline
// points. Every element it takes from the zoning factory goes back there.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "ssfPlanarMeshFactory.h"
#include "vplzElementStamper.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzZoningFactory.h"

namespace
{
struct Roadmap : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(meshFactory.Init());
        ASSERT_TRUE(meshFactory.Ignite());
        ASSERT_TRUE(elements.Init());
        ASSERT_TRUE(elements.Configure());
    }
    void TearDown() override
    {
        // Pool balance: the road maps gave back every element they took.
        EXPECT_EQ(0u, elements.GetLiveCount());
        elements.Shutdown();
        Close();
        sbSimTest::TearDown();
    }
    std::unique_ptr<vplzRoadmap> Make(vplzERoadmapType type)
    {
        switch (type)
        {
        case vplzERoadmapType_OBB:
            return std::make_unique<vplzObbRoadmap>(&meshFactory, &elements);
        case vplzERoadmapType_LINE:
            return std::make_unique<vplzLineRoadmap>(&meshFactory, &elements);
        default:
            return std::make_unique<vplzRadialRoadmap>(&meshFactory, &elements);
        }
    }

    ssfPlanarMeshFactory meshFactory;
    vplzZoningFactory elements;
};
} // namespace

// Fewer than three roads: never complete, roads always valid. The third new
// road without a network line makes the roads invalid.
TEST_F(Roadmap, FewRoadsAreIncompleteAndValid)
{
    const struct
    {
        u32 roads;
        bool complete, valid;
    } rows[] = {{0, false, true}, {1, false, true}, {2, false, true}, {3, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.roads);
        auto roadmap = Make(vplzERoadmapType_RADIAL);
        for (u32 i = 0; i < row.roads; ++i)
            ASSERT_NE(nullptr, roadmap->CreateRoad(P2f(0.f, 40.f * (f32)i), P2f(0.f, 40.f * (f32)(i + 1)), m_pRoad));
        EXPECT_EQ(row.roads, elements.GetLiveCount());
        EXPECT_EQ(row.complete, roadmap->IsComplete());
        EXPECT_EQ(row.valid, roadmap->AreRoadsValid());
        EXPECT_EQ(nullptr, roadmap->GetStartRoad());
        EXPECT_FALSE(roadmap->StartsOnExistingRoad());
        EXPECT_TRUE(roadmap->IsStartRoadValid());
        EXPECT_TRUE(roadmap->Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
        EXPECT_TRUE(roadmap->GetRoads().empty());
    }
}

// The kind each road map answers to: a line road map is also a radial one.
TEST_F(Roadmap, KindsAnswerTheirTypes)
{
    const struct
    {
        vplzERoadmapType type;
        bool radial, obb, line;
    } rows[] = {{vplzERoadmapType_RADIAL, true, false, false},
                {vplzERoadmapType_OBB, false, true, false},
                {vplzERoadmapType_LINE, true, false, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE((int)row.type);
        auto roadmap = Make(row.type);
        EXPECT_EQ(row.type, roadmap->GetType());
        EXPECT_EQ(row.radial, roadmap->IsType(vplzERoadmapType_RADIAL));
        EXPECT_EQ(row.obb, roadmap->IsType(vplzERoadmapType_OBB));
        EXPECT_EQ(row.line, roadmap->IsType(vplzERoadmapType_LINE));
    }
}

// The tolerance is a distance: two outline points 4.0 apart become one vertex
// with 4.5 and stay two with 3.9.
TEST_F(Roadmap, ToleranceIsADistance)
{
    const struct
    {
        f32 tolerance;
        u32 vertices;
    } rows[] = {{4.5f, 4}, {3.9f, 5}, {0.f, 5}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.tolerance);
        auto roadmap = Make(vplzERoadmapType_RADIAL);
        roadmap->SetTolerance(row.tolerance);
        ASSERT_TRUE(roadmap->AddOutlinePolygon(
            {P2f(0.f, 0.f), P2f(0.f, 40.f), P2f(40.f, 40.f), P2f(40.f, 0.f), P2f(4.f, 0.f)}, &roadmap->GetListener()));
        EXPECT_EQ(row.vertices, roadmap->GetVertexCount());
        EXPECT_FLOAT_EQ(row.tolerance * row.tolerance, roadmap->GetSnapDistance2());
        // The listener saw the first vertex added.
        ASSERT_NE(nullptr, roadmap->GetListener().GetFirstVertex());
        EXPECT_EQ(0.f, roadmap->GetListener().GetFirstVertex()->m_Pos.x);
        EXPECT_TRUE(roadmap->Reset());
        EXPECT_EQ(0u, roadmap->GetVertexCount());
        EXPECT_EQ(nullptr, roadmap->GetListener().GetFirstVertex());
    }
}

// A triangle whose edges carry roads 0, 1, 2: the start road is road 2, the
// one that ends at the first vertex added. Whether it and the roads before it
// follow a network line decides completeness and validity.
TEST_F(Roadmap, StartRoadDecidesCompleteness)
{
    ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
    stCoTransportLine* line = LineAt(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    ASSERT_NE(nullptr, line);
    const oxVector<P2f> triangle = {P2f(0.f, 0.f), P2f(0.f, 100.f), P2f(100.f, 0.f)};
    const struct
    {
        const char* label;
        bool startExisting, othersExisting;
        bool complete, valid, startValid;
    } rows[] = {
        {"all new", false, false, false, false, false},
        {"start on the network", true, false, true, false, true},
        {"others on the network", false, true, false, true, false},
        {"all on the network", true, true, true, true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto roadmap = Make(vplzERoadmapType_RADIAL);
        vplzElementStamper::Table table;
        for (u32 i = 0; i < 3; ++i)
        {
            const P2f& a = triangle[i];
            const P2f& b = triangle[(i + 1) % 3];
            vplzRoad* road = roadmap->CreateRoad(a, b, m_pRoad);
            ASSERT_NE(nullptr, road);
            if (i == 2 ? row.startExisting : row.othersExisting)
                road->SetExisting(a, b, line);
            table.push_back(static_cast<vplzRoadmapElement*>(road));
        }
        vplzChainedElementStamper stamper;
        stamper.Init(false, nullptr, &table, nullptr);
        stamper.SetNext(&roadmap->GetListener());
        ASSERT_TRUE(roadmap->AddOutlinePolygon(triangle, &stamper));
        EXPECT_EQ(roadmap->GetRoads()[2], roadmap->GetStartRoad());
        EXPECT_EQ(row.complete, roadmap->IsComplete());
        EXPECT_EQ(row.startExisting, roadmap->StartsOnExistingRoad());
        EXPECT_EQ(row.valid, roadmap->AreRoadsValid());
        EXPECT_EQ(row.startValid, roadmap->IsStartRoadValid());
        EXPECT_TRUE(roadmap->Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}
