// The free-form road map from clicked corners: merging close corners, the
// closing side, existing roads cut into equal pieces, division of the faces
// and the area limit on the interiors. Every row ends with the pools balanced.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfTestSupport.h"
#include "dbDisplayManager.h"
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
struct RadialRoadmap : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(meshFactory.Init());
        ASSERT_TRUE(meshFactory.Ignite());
        ASSERT_TRUE(elements.Init());
        ASSERT_TRUE(elements.Configure());
        // The snap searches find the network through the placement manager.
        placement = std::make_unique<vplPlacementManager>(nullptr);
        ruler = std::make_unique<sbPlacementRuler>();
        // A fine grid keeps the clicked corners where they are.
        ASSERT_TRUE(ruler->SetGridStep(10.f));
    }
    void TearDown() override
    {
        EXPECT_EQ(0u, elements.GetLiveCount());
        elements.Shutdown();
        ruler.reset();
        placement.reset();
        Close();
        sbSimTest::TearDown();
    }

    // Zone parameters from a PLACINGZONE body, with the test road as both roads.
    std::unique_ptr<vplzRoadmapZoneParams> Params(const std::string& values)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(("<Z><Parameters>" + values + "</Parameters></Z>").c_str()));
        vplPsPlacingZone section;
        EXPECT_TRUE(section.Create(&document, document.GetFirstChild()));
        auto params = std::make_unique<vplzRoadmapZoneParams>();
        EXPECT_TRUE(params->ReadSection(section));
        params->SetPrototypes(m_pRoad, m_pRoad, nullptr);
        EXPECT_EQ(m_pRoad, params->GetExternRoad());
        return params;
    }
    static std::string Value(const char* name, const char* type, const char* value)
    {
        return std::string("<") + name + " Type=\"" + type + "\">" + value + "</" + name + ">";
    }

    // One generation; the roads reported and the interiors handed are counted.
    struct Pass
    {
        bool result = false;
        u32 reported = 0;
        u32 interiors = 0;
    };
    Pass Generate(vplzRoadmap& roadmap, const std::vector<P2f>& clicks, const vplzRoadmapZoneParams* params)
    {
        Pass pass;
        vplzRoadmapGenerateArgs args;
        for (const P2f& p : clicks)
            args.m_vPoints.push_back(P3f(p.x, p.y, 0.f));
        args.m_pParams = params;
        args.OnRoad = [&pass](vplzRoad*) { ++pass.reported; };
        // The zone takes every block: its interiors are kept.
        args.OnZoneSurface = [this](vplzZoneSurface* surface) { surface->SetPlacement(&zone); };
        args.OnInterior = [&pass](vplzEntitySelector*, vplzRoadmapInterior*) { ++pass.interiors; };
        pass.result = roadmap.Generate(args);
        return pass;
    }

    ssfPlanarMeshFactory meshFactory;
    vplzZoningFactory elements;
    vplzCoZone zone;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<sbPlacementRuler> ruler;
};

bool RadialNear(const P2f& a, const P2f& b, f32 tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}
} // namespace

// Corners and what the outline becomes: merged corners, the closing side, a
// two-point outline.
TEST_F(RadialRoadmap, CornersMergeAndClose)
{
    auto params = Params("");
    const struct
    {
        const char* label;
        std::vector<P2f> clicks;
        u32 roads;
        u32 outline;
        bool complete;
        bool closesOnFirst;
    } rows[] = {
        {"the last two clicks 10 apart merge and complete",
         {P2f(0.f, 0.f), P2f(0.f, 200.f), P2f(200.f, 200.f), P2f(200.f, 0.f), P2f(200.f, 10.f)},
         4,
         4,
         true,
         true},
        {"a last click near the first is dropped",
         {P2f(0.f, 0.f), P2f(0.f, 200.f), P2f(200.f, 200.f), P2f(200.f, 0.f), P2f(10.f, 0.f)},
         4,
         4,
         false,
         true},
        {"two points: one road, no closing road", {P2f(0.f, 0.f), P2f(0.f, 200.f)}, 1, 2, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzRadialRoadmap roadmap(&meshFactory, &elements);
        const Pass pass = Generate(roadmap, row.clicks, params.get());
        EXPECT_TRUE(pass.result);
        const oxVector<vplzRoad*>& roads = roadmap.GetRoads();
        ASSERT_EQ(row.roads, roads.size());
        EXPECT_EQ(row.outline, roadmap.GetOutline().size());
        EXPECT_EQ(row.complete, roadmap.GetCompleteFlag());
        EXPECT_EQ(row.complete, roadmap.IsComplete());
        if (row.closesOnFirst)
        {
            EXPECT_TRUE(RadialNear(roads.front()->GetStart(), roads.back()->GetEnd()));
            // Every outline road is reported; the interiors report their own too.
            EXPECT_LE(row.roads, pass.reported);
        }
        else
        {
            EXPECT_EQ(1u, pass.reported);
            EXPECT_FALSE(RadialNear(roads.front()->GetStart(), roads.back()->GetEnd()));
        }
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}

// An existing boundary road 2.5 pieces long (210 m, pieces of at most 84 m) is cut into three equal pieces
// along its network road; the two cut points join the outline unflagged.
TEST_F(RadialRoadmap, ExistingRoadIsCutIntoEqualPieces)
{
    ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(250.f, 0.f, 0.f)));
    stCoTransportLine* line = LineAt(P3f(0.f, 0.f, 0.f), P3f(250.f, 0.f, 0.f));
    ASSERT_NE(nullptr, line);
    auto params = Params(Value("Division", "oxBool", "0"));
    vplzRadialRoadmap roadmap(&meshFactory, &elements);
    roadmap.SetSegmentLength(84.f);
    const Pass pass =
        Generate(roadmap, {P2f(20.f, 0.f), P2f(230.f, 0.f), P2f(230.f, -200.f), P2f(20.f, -200.f)}, params.get());
    EXPECT_TRUE(pass.result);
    std::vector<const vplzRoad*> pieces;
    for (const vplzRoad* road : roadmap.GetRoads())
        if (road->GetPlaceType() == vplzERoadPlaceType_EXISTING)
            pieces.push_back(road);
    ASSERT_EQ(3u, pieces.size());
    for (const vplzRoad* piece : pieces)
    {
        EXPECT_EQ(line, piece->GetLine());
        EXPECT_NEAR(70.f, (piece->GetEnd() - piece->GetStart()).Length(), 1e-2f);
    }
    ASSERT_EQ(6u, roadmap.GetOutline().size());
    u32 cleared = 0;
    for (u32 i = 0; i < 6; ++i)
    {
        const P2f& p = roadmap.GetOutline()[i];
        const bool cut = std::fabs(p.y) < 1e-3f && p.x > 21.f && p.x < 229.f;
        if (cut)
        {
            EXPECT_FALSE(roadmap.IsOutlinePointOnRoad(i)) << i;
            ++cleared;
        }
    }
    EXPECT_EQ(2u, cleared);
    EXPECT_TRUE(roadmap.Reset());
}

// Division and the area limit decide the interiors: an L-shaped outline
// splits in two faces, one without division; an outline larger than the
// limit keeps no interior and its area.
TEST_F(RadialRoadmap, DivisionAndAreaLimitDecideTheInteriors)
{
    const std::vector<P2f> ell = {P2f(0.f, 0.f),     P2f(0.f, 400.f),   P2f(200.f, 400.f),
                                  P2f(200.f, 200.f), P2f(400.f, 200.f), P2f(400.f, 0.f)};
    const std::vector<P2f> small = {P2f(0.f, 0.f), P2f(0.f, 30.f), P2f(50.f, 30.f), P2f(50.f, 0.f)};
    const struct
    {
        const char* label;
        std::string values;
        std::vector<P2f> clicks;
        u32 faces;
        u32 interiors;
        f32 area;
    } rows[] = {
        {"divided L", "", ell, 2, 2, 120000.f},
        {"undivided L", Value("Division", "oxBool", "0"), ell, 1, 1, 120000.f},
        {"over the area limit", Value("MaxArea", "f32", "1000"), small, 1, 0, 1500.f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto params = Params(row.values);
        vplzRadialRoadmap roadmap(&meshFactory, &elements);
        const Pass pass = Generate(roadmap, row.clicks, params.get());
        EXPECT_TRUE(pass.result);
        EXPECT_EQ(row.faces, roadmap.GetFaceCount());
        EXPECT_EQ(row.interiors, pass.interiors);
        EXPECT_EQ(row.interiors, roadmap.GetInteriors().size());
        EXPECT_NEAR(row.area, roadmap.m_fArea, 1.f);
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}

// One corner makes no road: the outline is that corner alone and the pass
// still succeeds. A map reset and generated again gives the same roads and
// keeps the pools balanced.
TEST_F(RadialRoadmap, OneCornerAndRepeatedPasses)
{
    auto params = Params("");
    vplzRadialRoadmap roadmap(&meshFactory, &elements);
    Pass pass = Generate(roadmap, {P2f(40.f, 40.f)}, params.get());
    EXPECT_TRUE(pass.result);
    EXPECT_EQ(0u, pass.reported);
    EXPECT_TRUE(roadmap.GetRoads().empty());
    ASSERT_EQ(1u, roadmap.GetOutline().size());
    EXPECT_TRUE(RadialNear(P2f(40.f, 40.f), roadmap.GetOutline()[0]));
    EXPECT_FALSE(roadmap.IsOutlinePointOnRoad(0));
    EXPECT_TRUE(roadmap.Reset());
    EXPECT_EQ(0u, elements.GetLiveCount());

    const std::vector<P2f> square = {P2f(0.f, 0.f), P2f(0.f, 200.f), P2f(200.f, 200.f), P2f(200.f, 0.f)};
    u32 first = 0;
    for (u32 run = 0; run < 5; ++run)
    {
        SCOPED_TRACE(run);
        pass = Generate(roadmap, square, params.get());
        EXPECT_TRUE(pass.result);
        if (run == 0)
            first = pass.reported;
        EXPECT_EQ(first, pass.reported);
        EXPECT_EQ(4u, roadmap.GetOutline().size());
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}

// A pass that produced roads asks the display manager for a redraw; a single corner, which
// makes none, leaves the request as it was.
TEST_F(RadialRoadmap, RoadsAskTheDisplayForARedraw)
{
    auto params = Params("");
    dbDisplayManager display;
    ASSERT_EQ(&display, dbDisplayManager::s_FindInstance());
    vplzRadialRoadmap roadmap(&meshFactory, &elements);
    const struct
    {
        const char* label;
        std::vector<P2f> clicks;
        bool requested;
    } rows[] = {
        {"one corner", {P2f(40.f, 40.f)}, false},
        {"two corners", {P2f(0.f, 0.f), P2f(0.f, 200.f)}, true},
        {"a square", {P2f(0.f, 0.f), P2f(0.f, 200.f), P2f(200.f, 200.f), P2f(200.f, 0.f)}, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        display.SetRedrawRequest(false);
        Generate(roadmap, row.clicks, params.get());
        EXPECT_EQ(row.requested, display.IsRedrawRequested());
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}
