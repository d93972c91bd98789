// The line road map: the band's side lists per building side, each road framed
// by separators; a generation without clicks; the kinds it answers; the line
// roads a reset destroys; the building side read from the zone; and the
// shipped line zone on the sample level, which yields a multi-lines zone and a
// building-map band zone. Every element goes back to the zoning factory.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfTestSupport.h"
#include "oxXML.h"
#include "sbPlacementRuler.h"
#include "ssfPlanarMeshFactory.h"
#include "ssfPolygon.h"
#include "ssfSurfaceManager.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"
#include "vplPlacementManager.h"
#include "vplPlacementSurface.h"
#include "vplPsPlacingZone.h"
#include "vplzBuildingMapZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoMultiLines.h"
#include "vplzCoRoadmapZone.h"
#include "vplzLineOutlineSource.h"
#include "vplzMultiLines.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapZone.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzSurfaceWorld.h"
#include "vplzZoningFactory.h"

namespace
{
struct LineRoadmap : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(meshFactory.Init());
        ASSERT_TRUE(meshFactory.Ignite());
        ASSERT_TRUE(elements.Init());
        ASSERT_TRUE(elements.Configure());
        ceTestWorld::InitSections(zonesSections, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        m_pEntities->AddPrototypeSectionPool(&zonesSections);
        placement = std::make_unique<vplPlacementManager>(nullptr);
        // Two roads along x, apart: one from 0 to 200, one from 400 to 600.
        ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
        ASSERT_TRUE(Place(P3f(400.f, 0.f, 0.f), P3f(600.f, 0.f, 0.f)));
        first = LineAt(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
        second = LineAt(P3f(400.f, 0.f, 0.f), P3f(600.f, 0.f, 0.f));
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
    }
    void TearDown() override
    {
        EXPECT_EQ(0u, elements.GetLiveCount());
        elements.Shutdown();
        params.reset();
        placement.reset();
        Close();
        zonesSections.Exit();
        sbSimTest::TearDown();
    }
    // Zone parameters from a PLACINGZONE parameter body.
    void Params(const std::string& values)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(("<Z><Parameters>" + values + "</Parameters></Z>").c_str()));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        params = std::make_unique<vplzRoadmapZoneParams>();
        ASSERT_TRUE(params->ReadSection(section));
    }
    static bool IsSeparator(const P3f& p) { return p.x == FLT_MAX && p.y == FLT_MAX && p.z == FLT_MAX; }

    ssfPlanarMeshFactory meshFactory;
    vplzZoningFactory elements;
    ceTypedPrototypeSectionPool<vplPsPlacingZone> zonesSections;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<vplzRoadmapZoneParams> params;
    stCoTransportLine* first = nullptr;
    stCoTransportLine* second = nullptr;
};
} // namespace

// RIGHT fills only the minus side (below roads running along +x), LEFT only
// the plus side, BOTH both; every road's side is framed by two separators, and
// its points carry that road. The band reaches 70 from the lines.
TEST_F(LineRoadmap, EachBuildingSideFillsItsOwnListFramedBySeparators)
{
    const struct
    {
        const char* label;
        vplzELinemapBuildingSide side;
        bool minus, plus;
    } rows[] = {{"right", vplzELinemapBuildingSide_RIGHT, true, false},
                {"left", vplzELinemapBuildingSide_LEFT, false, true},
                {"both", vplzELinemapBuildingSide_BOTH, true, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzLineRoadmap roadmap(&meshFactory, &elements);
        roadmap.SetBuildingSide(row.side);
        oxVector<P2f> band;
        ASSERT_TRUE(roadmap.BuildBandFromLines({first, second}, band));
        const oxVector<vplzRoad*>& roads = roadmap.GetLineRoads();
        ASSERT_EQ(2u, roads.size());
        EXPECT_EQ(first, roads[0]->GetLine());
        EXPECT_EQ(second, roads[1]->GetLine());
        EXPECT_EQ(vplzERoadPlaceType_EXISTING, roads[0]->GetPlaceType());
        EXPECT_NEAR(0.f, roads[0]->GetStart().x, 1e-3f);
        EXPECT_NEAR(600.f, roads[1]->GetEnd().x, 1e-3f);

        ASSERT_NE(nullptr, roadmap.GetOutlineSource());
        // Kind 1 is the minus (right) side's ring, kind 0 the plus (left) side's.
        for (u8 kind : {u8(1), u8(0)})
        {
            SCOPED_TRACE((int)kind);
            const bool filled = kind == 1 ? row.minus : row.plus;
            u32 separators = 0, points = 0;
            std::vector<const vplzRoad*> framed;
            for (const vplzOutlineSegment& segment : roadmap.GetOutlineSource()->GetSegments())
            {
                if (segment.m_uKind != kind)
                    continue;
                if (IsSeparator(segment.m_Start))
                {
                    ++separators;
                    EXPECT_EQ(nullptr, segment.m_pRoad);
                    EXPECT_TRUE(segment.m_bSkip);
                    continue;
                }
                ++points;
                EXPECT_NE(nullptr, segment.m_pRoad);
                EXPECT_LT(kind == 1 ? segment.m_Start.y : -segment.m_Start.y, 0.f) << "on its own side";
                if (framed.empty() || framed.back() != segment.m_pRoad)
                    framed.push_back(segment.m_pRoad);
            }
            EXPECT_EQ(filled ? 4u : 0u, separators) << "two per road";
            EXPECT_EQ(filled, points > 0);
            if (filled)
            {
                EXPECT_EQ((std::vector<const vplzRoad*>{roads[0], roads[1]}), framed);
            }
        }
        ssfPolygon surround;
        surround.SetPoints(band);
        EXPECT_TRUE(surround.Contains(P2f(100.f, 65.f)));
        EXPECT_TRUE(surround.Contains(P2f(500.f, -65.f)));
        EXPECT_FALSE(surround.Contains(P2f(100.f, 75.f)));
        EXPECT_TRUE(roadmap.Reset());
    }
}

// Without a click the generation answers true, calls nothing back and takes
// nothing from the pools; without zone parameters a line fails the same way.
TEST_F(LineRoadmap, NoClickIsTrueAndCreatesNothing)
{
    Params("");
    const struct
    {
        const char* label;
        std::vector<P3f> clicks;
        bool withParams, result;
    } rows[] = {{"no click", {}, true, true},
                {"no click, no parameters", {}, false, true},
                {"clicks without parameters", {P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f)}, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzLineRoadmap roadmap(&meshFactory, &elements);
        vplzRoadmapGenerateArgs args;
        args.m_vPoints.assign(row.clicks.begin(), row.clicks.end());
        args.m_pParams = row.withParams ? params.get() : nullptr;
        u32 calls = 0;
        args.OnRoad = [&](vplzRoad*) { ++calls; };
        args.OnZoneSurface = [&](vplzZoneSurface*) { ++calls; };
        args.OnInterior = [&](vplzEntitySelector*, vplzRoadmapInterior*) { ++calls; };
        EXPECT_EQ(row.result, roadmap.Generate(args));
        EXPECT_EQ(0u, calls);
        EXPECT_EQ(0u, elements.GetLiveCount());
        EXPECT_EQ(nullptr, roadmap.GetMultiLinesZone());
        EXPECT_EQ(nullptr, roadmap.GetBuildingMapZone());
        EXPECT_TRUE(roadmap.GetLineRoads().empty());
        EXPECT_TRUE(roadmap.GetOutline().empty());
        EXPECT_FALSE(roadmap.IsComplete());
    }
}

// The line map is a radial map too, and no box map.
TEST_F(LineRoadmap, IsTypeRadialAndLineNotBox)
{
    vplzLineRoadmap roadmap(&meshFactory, &elements);
    EXPECT_EQ(vplzERoadmapType_LINE, roadmap.GetType());
    const struct
    {
        vplzERoadmapType type;
        bool answer;
    } rows[] = {{vplzERoadmapType_RADIAL, true}, {vplzERoadmapType_LINE, true}, {vplzERoadmapType_OBB, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE((int)row.type);
        EXPECT_EQ(row.answer, roadmap.IsType(row.type));
    }
}

// Five generations with a reset after each: every one keeps its two line
// roads and the same segments, and each reset leaves no line road, no outline
// source and no element behind.
TEST_F(LineRoadmap, ResetLeavesNoLineRoadOverFiveGenerations)
{
    vplzLineRoadmap roadmap(&meshFactory, &elements);
    size_t segments = 0;
    for (int generation = 0; generation < 5; ++generation)
    {
        SCOPED_TRACE(generation);
        oxVector<P2f> band;
        ASSERT_TRUE(roadmap.BuildBandFromLines({first, second}, band));
        EXPECT_EQ(2u, roadmap.GetLineRoads().size());
        ASSERT_NE(nullptr, roadmap.GetOutlineSource());
        const size_t now = roadmap.GetOutlineSource()->GetSegments().size();
        EXPECT_GT(now, 0u);
        if (generation == 0)
            segments = now;
        EXPECT_EQ(segments, now) << "the segments of one generation only";
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_TRUE(roadmap.GetLineRoads().empty());
        EXPECT_EQ(nullptr, roadmap.GetOutlineSource());
        EXPECT_EQ(0u, elements.GetLiveCount());
    }
}

namespace
{
// The shipped line zone on the sample level's data: the zone's own road,
// multi-lines and building-map entities, scripted placement tools.
struct LineRoadmapOnTheSampleLevel : vplzSurfaceWorld
{
    LineRoadmapOnTheSampleLevel()
    {
        world.m_oEntities.SetDataRoot("");
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", sbEPrototypeSection_TRANSPORTLINE);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
        ceComponentPool* surfacePool = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool);
        world.m_oWorld.AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0,
                                                      zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BUILDINGMAPZONE", {"VPLZCOBUILDINGMAPZONE"}));
        world.m_oWorld.AddPool<vplzCoMultiLines>("VPLZCOMULTILINES", vplzCoMultiLines::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("MULTILINES", {"VPLZCOMULTILINES"}));
        world.m_oWorld.AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("ROADMAPZONE", {"VPLZCOROADMAPZONE"}));
        // The road's entities carry their transport line, which the band follows.
        world.m_oWorld.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("ROADLINE", {"STCOTRANSPORTLINE"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("RESIDENCE", {"VPLBRICK"}));
        surfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        EXPECT_TRUE(surfaces->Init());
        EXPECT_TRUE(surfaces->Ignite(cmIgniteContext()));
        ruler = std::make_unique<sbPlacementRuler>();
        EXPECT_TRUE(ruler->SetGridStep(10.f));
    }
    ~LineRoadmapOnTheSampleLevel() override
    {
        for (ceEntity* entity : made)
            world.m_oEntities.ReleaseEntity(entity);
        zoning->ResetPlacement();
        ruler.reset();
        surfaces->Stop();
        surfaces->Exit();
        surfaces.reset();
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
            {
                EXPECT_FALSE(recycler->IsInUse(i)) << "preview entity " << i << " still in use";
            }
        zoning->PurgeEntityPools();
        lines.Exit();
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
    }

    // The road tool lays each zone road's line straight from its first control
    // point to its last: one section, the plugs at both ends.
    void LayStraightRoads()
    {
        Tool(vplEPlacementType_ROAD).m_OnPath = [](vplPlacementState* state, const oxVector<P3f>& points) {
            ceEntity* entity = state->GetEntity();
            auto* line =
                entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                       : nullptr;
            if (!line || points.size() < 2)
                return;
            const P3f a = points.front(), b = points.back();
            P2f d(b.x - a.x, b.y - a.y);
            const f32 length = d.Length();
            if (!(length > 0.f))
                return;
            d = d * (1.f / length);
            stTransportSection section;
            section.SetStart(a);
            section.SetDirection(d);
            section.SetBorder(P2f(-d.y, d.x));
            section.SetBorderScale(1.f);
            section.SetLength(length);
            line->EditSections(false) = {section};
            line->EditSections(true) = {section};
            line->GetPlug(0)->SetPosition(a);
            line->GetPlug(0)->SetDirection(P2f(-d.x, -d.y));
            line->GetPlug(1)->SetPosition(b);
            line->GetPlug(1)->SetDirection(d);
        };
    }

    // Zone parameters from a PLACINGZONE parameter body.
    static std::unique_ptr<vplzRoadmapZoneParams> Params(const std::string& values)
    {
        oxXML document;
        if (!document.Parse(("<Z><Parameters>" + values + "</Parameters></Z>").c_str()))
            return nullptr;
        vplPsPlacingZone section;
        if (!section.Create(&document, document.GetFirstChild()))
            return nullptr;
        auto params = std::make_unique<vplzRoadmapZoneParams>();
        params->ReadSection(section);
        return params;
    }

    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    std::unique_ptr<ssfSurfaceManager> surfaces;
    std::unique_ptr<sbPlacementRuler> ruler;
    std::vector<ceEntity*> made;
};
} // namespace

// Two and three clicks along the sample level's flat ground: the zone leaves
// two plots, a multi-lines zone laying one piece per pair of clicks (the
// zone's outline is its stops) and a building-map zone whose outline source is
// the line map's band; the line helper is made once and reaches every piece;
// a closing click completes the map; the same over five passes, with the
// pools balanced.
TEST_F(LineRoadmapOnTheSampleLevel, ALineZoneGivesAMultiLinesZoneAndABandZone)
{
    ceEntityPrototype* prototype =
        world.m_oEntities.GetPrototype("Data/Design/Buildings/Construction/Zone/LineZone.class");
    ASSERT_NE(nullptr, prototype);
    ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
    ASSERT_NE(nullptr, entity);
    made.push_back(entity);
    auto* zone = static_cast<vplzCoRoadmapZone*>(entity->GetComponent(vplzCoRoadmapZone::E_KIND_TYPE));
    ASSERT_NE(nullptr, zone);
    EXPECT_EQ(vplzERoadmapType_LINE, zone->GetParams().GetRoadmapType());
    auto* zoneTool = dynamic_cast<vplzRoadmapZone*>(zone->GetZoneTool());
    ASSERT_NE(nullptr, zoneTool);

    // A last click closer than the snap line distance to the one before is left
    // out by the multi-line, which finishes the line: the map is complete.
    const f32 snap = vplPlacementSurface::s_GetSnapDistance();
    const struct
    {
        const char* label;
        oxVector<P3f> clicks;
        size_t stops;
        bool complete;
    } rows[] = {{"two clicks", {P3f(-150.f, 0.f, 0.f), P3f(150.f, 0.f, 0.f)}, 2, false},
                {"three clicks", {P3f(-150.f, -100.f, 0.f), P3f(0.f, 50.f, 0.f), P3f(200.f, 60.f, 0.f)}, 3, false},
                {"a closing click",
                 {P3f(-150.f, 0.f, 0.f), P3f(150.f, 0.f, 0.f), P3f(150.f + 0.5f * snap, 0.f, 0.f)},
                 2,
                 true}};
    const void* helper = nullptr;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        for (int pass = 0; pass < 5; ++pass)
        {
            SCOPED_TRACE(pass);
            zoneTool->Update(row.clicks);
            EXPECT_EQ(2u, zoneTool->GetLastPass().m_uZoneSurfaces);
            EXPECT_EQ(0u, zoneTool->GetLastPass().m_uInteriors);
            vplzMultiLines* multiLines = nullptr;
            vplzBuildingMapZone* band = nullptr;
            for (vplzPlacementSurface* child : zoneTool->GetSurfaces())
            {
                ASSERT_EQ(ssfESurfaceType_PLACEMENTZONE, child->GetType()) << "the line map lays no road itself";
                vplzZoneTool* nested = static_cast<vplzPlacementZone*>(child)->GetNestedZone();
                if (auto* asLines = dynamic_cast<vplzMultiLines*>(nested))
                    multiLines = asLines;
                else if (auto* asBand = dynamic_cast<vplzBuildingMapZone*>(nested))
                    band = asBand;
            }
            ASSERT_NE(nullptr, multiLines);
            ASSERT_NE(nullptr, band);
            EXPECT_EQ(row.stops, multiLines->GetVertices().size()) << "the open line, not closed";
            EXPECT_EQ(row.complete, multiLines->HasError());
            EXPECT_EQ(row.complete, zoneTool->HasError()) << "the zone's outcome follows the map's completeness";
            // The line helper is made once and kept by the zone's component; every piece has it.
            ASSERT_NE(nullptr, zone->GetLineCache());
            if (!helper)
                helper = zone->GetLineCache().get();
            EXPECT_EQ(helper, zone->GetLineCache().get());
            u32 pieces = 0;
            for (vplzPlacementSurface* piece : multiLines->GetSurfaces())
                if (piece->GetType() == ssfESurfaceType_PLACEMENTROAD)
                {
                    ++pieces;
                    EXPECT_EQ(helper, static_cast<vplzPlacementRoad*>(piece)->GetPreviewContext());
                }
            EXPECT_EQ(row.stops - 1, pieces);
            ASSERT_EQ(row.stops, zoneTool->GetVertices().size());
            for (size_t i = 0; i < row.stops; ++i)
            {
                EXPECT_NEAR(row.clicks[i].x, zoneTool->GetVertices()[i].x, 20.f);
                EXPECT_NEAR(row.clicks[i].y, zoneTool->GetVertices()[i].y, 20.f);
            }
            EXPECT_TRUE(band->GetDescriptor().HasOutlineSource());
            feedbacks.DeleteFeedbacks(zone->GetFeedbacks());
            zone->GetFeedbacks().clear();
        }
    }
    zoneTool->Clear();
}

// "BuildingSide" by value name; a value that names no side gives BOTH; no
// entry keeps the side. The generation takes its two zone elements, which the
// reset gives back; without a zone no multi-lines surface exists: false.
TEST_F(LineRoadmapOnTheSampleLevel, TheBuildingSideIsReadByItsName)
{
    const struct
    {
        const char* label;
        std::string values;
        vplzELinemapBuildingSide before, after;
    } rows[] = {
        {"left", "<BuildingSide Type=\"oxString\">LEFT</BuildingSide>", vplzELinemapBuildingSide_BOTH,
         vplzELinemapBuildingSide_LEFT},
        {"right", "<BuildingSide Type=\"oxString\">RIGHT</BuildingSide>", vplzELinemapBuildingSide_BOTH,
         vplzELinemapBuildingSide_RIGHT},
        {"no side of that name", "<BuildingSide Type=\"oxString\">SIDEWAYS</BuildingSide>",
         vplzELinemapBuildingSide_LEFT, vplzELinemapBuildingSide_BOTH},
        {"no entry", "", vplzELinemapBuildingSide_RIGHT, vplzELinemapBuildingSide_RIGHT},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        std::unique_ptr<vplzRoadmapZoneParams> params = Params(row.values);
        ASSERT_NE(nullptr, params);
        vplzLineRoadmap roadmap(nullptr, &Factory());
        roadmap.SetBuildingSide(row.before);
        vplzRoadmapGenerateArgs args;
        args.m_vPoints = {P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f)};
        args.m_pParams = params.get();
        EXPECT_FALSE(roadmap.Generate(args));
        EXPECT_EQ(row.after, roadmap.GetBuildingSide());
        EXPECT_EQ(2u, Factory().GetLiveCount());
        ASSERT_NE(nullptr, roadmap.GetMultiLinesZone());
        EXPECT_TRUE(roadmap.GetMultiLinesZone()->GetDesc().IsMultiLines());
        EXPECT_EQ(2u, roadmap.GetMultiLinesZone()->GetOuterPoints().size());
        EXPECT_TRUE(roadmap.Reset());
        EXPECT_EQ(0u, Factory().GetLiveCount());
    }
}

// With road lines laid along the clicks, the band reaches 70 around them, and
// its building-map zone takes the band as its outline during the zone's pass
// (the zone's plot lays it from its path while the map's outline source lives).
TEST_F(LineRoadmapOnTheSampleLevel, TheBandAroundLaidRoadsIsLaidWithTheZonesPass)
{
    LayStraightRoads();
    ceEntityPrototype* prototype =
        world.m_oEntities.GetPrototype("Data/Design/Buildings/Construction/Zone/LineZone.class");
    ASSERT_NE(nullptr, prototype);
    ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
    ASSERT_NE(nullptr, entity);
    made.push_back(entity);
    auto* zone = static_cast<vplzCoRoadmapZone*>(entity->GetComponent(vplzCoRoadmapZone::E_KIND_TYPE));
    ASSERT_NE(nullptr, zone);
    auto* zoneTool = dynamic_cast<vplzRoadmapZone*>(zone->GetZoneTool());
    ASSERT_NE(nullptr, zoneTool);
    const struct
    {
        const char* label;
        oxVector<P3f> clicks;
        size_t bandPoints;
    } rows[] = {{"one road", {P3f(-200.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)}, 4},
                {"two roads in a line", {P3f(-200.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)}, 8}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(pass);
            zoneTool->Update(row.clicks);
            vplzBuildingMapZone* band = nullptr;
            for (vplzPlacementSurface* child : zoneTool->GetSurfaces())
                if (auto* asBand =
                        dynamic_cast<vplzBuildingMapZone*>(static_cast<vplzPlacementZone*>(child)->GetNestedZone()))
                    band = asBand;
            ASSERT_NE(nullptr, band);
            const oxVector<P3f>& outline = band->GetVertices();
            ASSERT_EQ(row.bandPoints, outline.size()) << "two band points per line point";
            for (const P3f& p : outline)
            {
                EXPECT_NEAR(vplzLineRoadmap::s_fBandDistance, std::fabs(p.y), 0.5f);
                EXPECT_LE(std::fabs(p.x), 200.5f);
            }
            EXPECT_TRUE(band->GetDescriptor().HasOutlineSource());
            feedbacks.DeleteFeedbacks(zone->GetFeedbacks());
            zone->GetFeedbacks().clear();
        }
    }
    zoneTool->Clear();
    Tool(vplEPlacementType_ROAD).m_OnPath = nullptr;
}
