// The road map on a network laid through the transport manager: its checks,
// its kinds, its mesh tolerance, and the roads it builds between outline
// points. Every element it takes from the zoning factory goes back there.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfTestSupport.h"
#include "sbPlacementRuler.h"
#include "ssfPlanarMeshFactory.h"
#include "vplzElementStamper.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzSnapPoint.h"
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

    // The T network: a road along x from 0 to 200 and one up from its
    // middle, which makes a junction at (100, 0) and three lines.
    void LayT()
    {
        ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
        ASSERT_TRUE(Place(P3f(100.f, 0.f, 0.f), P3f(100.f, 160.f, 0.f)));
        ASSERT_EQ(1u, m_pManager->GetJunctions().size());
        west = LineAt(P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f));
        east = LineAt(P3f(100.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
        north = LineAt(P3f(100.f, 0.f, 0.f), P3f(100.f, 160.f, 0.f));
        ASSERT_NE(nullptr, west);
        ASSERT_NE(nullptr, east);
        ASSERT_NE(nullptr, north);
    }

    ssfPlanarMeshFactory meshFactory;
    vplzZoningFactory elements;
    stCoTransportLine* west = nullptr;
    stCoTransportLine* east = nullptr;
    stCoTransportLine* north = nullptr;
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
// Without zone parameters only the radial kind generates its roads; the box
// and line kinds build nothing, call no callback and take nothing from the
// pools.
TEST_F(Roadmap, KindsAnswerTheirTypes)
{
    const struct
    {
        vplzERoadmapType type;
        bool radial, obb, line, generates;
    } rows[] = {{vplzERoadmapType_RADIAL, true, false, false, true},
                {vplzERoadmapType_OBB, false, true, false, false},
                {vplzERoadmapType_LINE, true, false, true, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE((int)row.type);
        auto roadmap = Make(row.type);
        EXPECT_EQ(row.type, roadmap->GetType());
        EXPECT_EQ(row.radial, roadmap->IsType(vplzERoadmapType_RADIAL));
        EXPECT_EQ(row.obb, roadmap->IsType(vplzERoadmapType_OBB));
        EXPECT_EQ(row.line, roadmap->IsType(vplzERoadmapType_LINE));
        vplzRoadmapGenerateArgs args;
        args.m_vPoints = {P3f(0.f, 0.f, 0.f), P3f(0.f, 100.f, 0.f), P3f(100.f, 0.f, 0.f)};
        args.m_aFlags[1] = 1;
        u32 calls = 0;
        args.OnRoad = [&](vplzRoad*) { ++calls; };
        EXPECT_EQ(row.generates, roadmap->Generate(args));
        EXPECT_EQ(row.generates, calls > 0);
        EXPECT_EQ(1, roadmap->GetFlags()[1]);
        EXPECT_EQ(row.generates, elements.GetLiveCount() > 0);
        roadmap.reset();
        EXPECT_EQ(0u, elements.GetLiveCount());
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

// Closing: when the last click lies within the merge distance of the line
// from the last road's start to the first road's start, the last road is
// extended to the first road's start instead of adding a closing road.
TEST_F(Roadmap, ClosingNearTheStartLineExtendsTheLastRoad)
{
    const struct
    {
        const char* label;
        P2f lastClick;
        bool added;
        u32 roads;
        bool complete;
        P2f lastEnd;
    } rows[] = {
        // (50, 45) is 3.5 from the line (100, 100)-(0, 0).
        {"within 20 of the start line", P2f(50.f, 45.f), false, 3, true, P2f(0.f, 0.f)},
        {"far from it: a closing road", P2f(100.f, 10.f), true, 4, false, P2f(0.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto roadmap = Make(vplzERoadmapType_RADIAL);
        roadmap->SetMergeDistance(20.f);
        ASSERT_TRUE(roadmap->AddRoad(P2f(0.f, 0.f), P2f(0.f, 100.f), false, m_pRoad));
        ASSERT_TRUE(roadmap->AddRoad(P2f(0.f, 100.f), P2f(100.f, 100.f), false, m_pRoad));
        ASSERT_TRUE(roadmap->AddRoad(P2f(100.f, 100.f), row.lastClick, false, m_pRoad));
        EXPECT_EQ(row.added, roadmap->AddRoad(row.lastClick, P2f(0.f, 0.f), true, m_pRoad));
        ASSERT_EQ(row.roads, roadmap->GetRoads().size());
        EXPECT_EQ(row.roads, elements.GetLiveCount());
        const vplzRoad* last = roadmap->GetRoads().back();
        EXPECT_EQ(row.lastEnd.x, last->GetEnd().x);
        EXPECT_EQ(row.lastEnd.y, last->GetEnd().y);
        EXPECT_EQ(row.complete, roadmap->GetCompleteFlag());
        EXPECT_EQ(row.complete, roadmap->IsComplete());
        // Roads added before completion are marked as not closing.
        EXPECT_EQ(!row.complete, last->IsNotClosing());
        for (const vplzRoad* road : roadmap->GetRoads())
            EXPECT_EQ(vplzERoadPlaceType_ADDING, road->GetPlaceType());
    }
}

// Two clicks on the network: one section gives one existing road on it; two
// sections give two existing roads meeting at the junction; a side that
// would repeat a piece already in the map falls back to one new road.
TEST_F(Roadmap, ExistingRoadsAlongTheNetwork)
{
    LayT();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* label;
        P2f a, b;
        bool back; // then a side from b back to a
        u32 roads;
        std::vector<vplzERoadPlaceType> types;
        std::vector<P2f> ends;
    } rows[] = {
        {"one section", P2f(20.f, 2.f), P2f(60.f, -2.f), false, 1, {vplzERoadPlaceType_EXISTING}, {P2f(60.f, 0.f)}},
        {"two sections",
         P2f(20.f, 2.f),
         P2f(160.f, 2.f),
         false,
         2,
         {vplzERoadPlaceType_EXISTING, vplzERoadPlaceType_EXISTING},
         {P2f(100.f, 0.f), P2f(160.f, 0.f)}},
        {"back along the same pieces: one new road",
         P2f(20.f, 2.f),
         P2f(160.f, 2.f),
         true,
         3,
         {vplzERoadPlaceType_EXISTING, vplzERoadPlaceType_EXISTING, vplzERoadPlaceType_ADDING},
         {P2f(100.f, 0.f), P2f(160.f, 0.f), P2f(20.f, 0.f)}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto roadmap = Make(vplzERoadmapType_RADIAL);
        ASSERT_TRUE(roadmap->AddRoad(row.a, row.b, false, m_pRoad));
        if (row.back)
        {
            ASSERT_TRUE(roadmap->AddRoad(row.b, row.a, false, m_pRoad));
        }
        const oxVector<vplzRoad*>& roads = roadmap->GetRoads();
        ASSERT_EQ(row.roads, roads.size());
        EXPECT_EQ(row.roads, elements.GetLiveCount());
        EXPECT_NEAR(row.a.x, roads[0]->GetStart().x, 1e-3f);
        EXPECT_NEAR(0.f, roads[0]->GetStart().y, 1e-3f);
        for (size_t i = 0; i < roads.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(row.types[i], roads[i]->GetPlaceType());
            EXPECT_NEAR(row.ends[i].x, roads[i]->GetEnd().x, 1e-3f);
            EXPECT_NEAR(row.ends[i].y, roads[i]->GetEnd().y, 1e-3f);
            EXPECT_TRUE(roads[i]->IsStartOnNetwork());
            EXPECT_TRUE(roads[i]->IsEndOnNetwork());
            if (i + 1 < roads.size())
            {
                EXPECT_EQ(roads[i]->GetEnd().x, roads[i + 1]->GetStart().x);
            }
        }
        EXPECT_EQ(west, roads[0]->GetLine());
        if (row.roads > 1)
        {
            EXPECT_EQ(east, roads[1]->GetLine());
        }
        if (row.back)
        {
            EXPECT_EQ(nullptr, roads[2]->GetLine());
        }
        roadmap.reset();
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}

// The section search: the chain across the junction, and the same two
// sections in shortest mode; a line to itself is one section.
TEST_F(Roadmap, SectionPathSearch)
{
    LayT();
    ASSERT_FALSE(HasFatalFailure());
    stCoTransportJunction* junction = m_pManager->GetJunctions()[0];
    const struct
    {
        const char* label;
        vplzSectionPath::EMode mode;
        sbCoBasePosition *from, *to;
        bool found;
        std::vector<stCoTransportLine*> sections;
    } rows[] = {
        {"same line", vplzSectionPath::E_MODE_CHAIN, west, west, true, {west}},
        {"across the junction", vplzSectionPath::E_MODE_CHAIN, west, east, true, {west, east}},
        {"across the junction, shortest", vplzSectionPath::E_MODE_SHORTEST, west, east, true, {west, east}},
        // The turn north is not straight enough to follow in shortest mode.
        {"turning, shortest", vplzSectionPath::E_MODE_SHORTEST, west, north, false, {}},
        // Chain mode stops at a junction that reaches the target.
        {"turning, chain", vplzSectionPath::E_MODE_CHAIN, west, north, true, {west, north}},
        {"from the junction: its own line", vplzSectionPath::E_MODE_CHAIN, junction, east, true, {east}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzSectionPath path(row.mode);
        EXPECT_EQ(row.found, path.Search(row.from, row.to));
        ASSERT_EQ(row.sections.size(), path.GetSectionCount());
        for (u32 i = 0; i < path.GetSectionCount(); ++i)
            EXPECT_EQ(row.sections[i], path.GetSection(i));
        if (path.GetSectionCount() == 2)
        {
            EXPECT_EQ(junction, path.GetJunction(0));
        }
    }
}

// The nearest network point: a junction counts at a quarter of its squared
// distance, and nothing farther than the snap distance counts.
TEST_F(Roadmap, NearestNetworkPoint)
{
    LayT();
    ASSERT_FALSE(HasFatalFailure());
    sbPlacementRuler ruler;
    const std::string path = std::string(tfTestTempRoot()) + "/roadmap_rules.cfg";
    if (FILE* f = std::fopen(path.c_str(), "w"))
    {
        std::fputs("<PlacementRules><SnapLineDistance>20</SnapLineDistance></PlacementRules>", f);
        std::fclose(f);
    }
    ruler.SetRulesFile(path.c_str());
    ASSERT_TRUE(ruler.Ignite(cmIgniteContext()));
    ASSERT_EQ(20.f, ruler.GetSnapLineDistance());
    const struct
    {
        const char* label;
        P2f point;
        bool found;
        bool junction;
        P2f at;
    } rows[] = {
        // 900 from the junction's centre, 400 from the east line: 225 wins.
        {"junction at 900 beats line at 400", P2f(122.36068f, -20.f), true, true, P2f(100.f, 0.f)},
        {"lone line at 441", P2f(50.f, 21.f), false, false, P2f(0.f, 0.f)},
        {"lone line at 361", P2f(50.f, 19.f), true, false, P2f(50.f, 0.f)},
    };
    auto roadmap = Make(vplzERoadmapType_RADIAL);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const vplzNetworkPoint point = roadmap->FindNearestNetworkPoint(row.point);
        EXPECT_EQ(row.found, point.m_pObject != nullptr);
        if (!row.found)
        {
            EXPECT_EQ(0.f, point.m_fDistance2);
            continue;
        }
        ASSERT_NE(nullptr, point.m_pObject);
        EXPECT_EQ(row.junction, point.m_pObject->IsType(sclECollisionType_TRANSPORTJUNCTION));
        EXPECT_NEAR(row.at.x, point.m_Point.x, 1e-2f);
        EXPECT_NEAR(row.at.y, point.m_Point.y, 1e-2f);
    }
    oxVector<vplzNetworkPoint> both;
    roadmap->FindNetworkPoints(both, rows[2].point, rows[1].point);
    ASSERT_EQ(2u, both.size());
    EXPECT_NE(nullptr, both[0].m_pObject);
    EXPECT_EQ(nullptr, both[1].m_pObject);
    ruler.Stop();
}

// The mesh listener moves a vertex being added onto a junction within 20
// and tags it with the map's one element for that junction.
TEST_F(Roadmap, VerticesSnapOntoJunctions)
{
    LayT();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* label;
        P2f at;
        bool moved;
    } rows[] = {{"near the junction", P2f(104.f, 3.f), true},
                {"again near it: the same element", P2f(97.f, -2.f), true},
                {"25 away", P2f(125.f, 0.f), false}};
    auto roadmap = Make(vplzERoadmapType_RADIAL);
    roadmap->GetListener().Reset(30.f);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ssfPlanarVertex vertex;
        vertex.m_Pos = row.at;
        EXPECT_TRUE(roadmap->GetListener().OnVertex(vplzEMeshEventType_ONADDING, &vertex));
        EXPECT_EQ(row.moved, vertex.m_pData != nullptr);
        EXPECT_NEAR(row.moved ? 100.f : row.at.x, vertex.m_Pos.x, 1e-3f);
        EXPECT_NEAR(row.moved ? 0.f : row.at.y, vertex.m_Pos.y, 1e-3f);
        ASSERT_EQ(1u, roadmap->GetJunctions().size());
        if (row.moved)
        {
            EXPECT_EQ(roadmap->GetJunctions()[0], vertex.m_pData);
        }
    }
    EXPECT_EQ(m_pManager->GetJunctions()[0]->GetEntity(), roadmap->GetJunctions()[0]->GetJunction());
}

// A side between two snap points: both on the west line give one existing
// road; a free second point gives one new road carrying its axis flag. The
// snap points go back to the factory with the map.
TEST_F(Roadmap, RoadBetweenSnapPoints)
{
    LayT();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* label;
        bool secondOnRoad;
        vplzERoadPlaceType type;
        bool endOnNetwork;
    } rows[] = {{"both on the west line", true, vplzERoadPlaceType_EXISTING, true},
                {"second point free", false, vplzERoadPlaceType_ADDING, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto roadmap = Make(vplzERoadmapType_RADIAL);
        const P3f positions[2] = {P3f(20.f, 0.f, 0.f), P3f(60.f, row.secondOnRoad ? 0.f : 30.f, 0.f)};
        for (u32 i = 0; i < 2; ++i)
        {
            vplzSnapPoint* point = elements.CreateSnapPoint(vplzEMultiLinesType_NORMAL);
            ASSERT_NE(nullptr, point);
            point->SetPosition(positions[i]);
            point->m_pRoad = i == 0 || row.secondOnRoad ? west : nullptr;
            point->m_bAxisSnapped = true;
            roadmap->GetSnapPoints().push_back(point);
        }
        ASSERT_TRUE(roadmap->AddRoadAt(1, false, m_pRoad));
        ASSERT_EQ(1u, roadmap->GetRoads().size());
        const vplzRoad* road = roadmap->GetRoads()[0];
        EXPECT_EQ(row.type, road->GetPlaceType());
        EXPECT_EQ(row.secondOnRoad ? west : nullptr, road->GetLine());
        EXPECT_TRUE(road->IsStartOnNetwork());
        EXPECT_EQ(row.endOnNetwork, road->IsEndOnNetwork());
        EXPECT_EQ(!row.secondOnRoad, road->IsAxisSnapped());
        EXPECT_EQ(60.f, road->GetEnd().x);
        EXPECT_EQ(3u, elements.GetLiveCount());
        EXPECT_TRUE(roadmap->Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}

// The section search goes no deeper than four sections past the first: on a
// straight road cut into sections by side roads, the sixth section is still
// found, the seventh is not.
TEST_F(Roadmap, SectionSearchIsBoundedByDepth)
{
    ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(800.f, 0.f, 0.f)));
    for (f32 x = 100.f; x < 800.f; x += 100.f)
        ASSERT_TRUE(Place(P3f(x, 0.f, 0.f), P3f(x, 100.f, 0.f)));
    std::vector<stCoTransportLine*> sections;
    for (f32 x = 0.f; x < 800.f; x += 100.f)
    {
        sections.push_back(LineAt(P3f(x, 0.f, 0.f), P3f(x + 100.f, 0.f, 0.f)));
        ASSERT_NE(nullptr, sections.back()) << x;
    }
    const struct
    {
        u32 target;
        vplzSectionPath::EMode mode;
        bool found;
    } rows[] = {{4, vplzSectionPath::E_MODE_SHORTEST, true},  {5, vplzSectionPath::E_MODE_SHORTEST, true},
                {6, vplzSectionPath::E_MODE_SHORTEST, false}, {5, vplzSectionPath::E_MODE_CHAIN, true},
                {6, vplzSectionPath::E_MODE_CHAIN, false},    {7, vplzSectionPath::E_MODE_CHAIN, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "to section " << row.target << " mode " << (int)row.mode);
        vplzSectionPath path(row.mode);
        EXPECT_EQ(row.found, path.Search(sections[0], sections[row.target]));
        EXPECT_EQ(row.found ? row.target + 1 : 0u, path.GetSectionCount());
        if (row.found)
        {
            EXPECT_EQ(sections[row.target], path.GetSection(row.target));
        }
    }
}
