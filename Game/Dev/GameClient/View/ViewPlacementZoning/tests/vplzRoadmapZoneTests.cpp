// The road-map zone's pass: the zone roads and plots it leaves, the area,
// slope and size feedbacks, the selection check, testing roads, the usable
// area of an interior, and nothing of a pass surviving the next one. Every
// test ends with the pools and recyclers given back everything.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementTestShapes.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfGolden.h"
#include "oxXML.h"
#include "sbPlacementRuler.h"
#include "scnFeedback.h"
#include "sclCollisionManager.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSurfaceManager.h"
#include "stPsTransportLine.h"
#include "vplzBuildingMapZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoRoadmapZone.h"
#include "vplzCoZonePrototypeResult.h"
#include "vplzEntitySelector.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapInterior.h"
#include "vplzRoadmapZone.h"
#include "vplzSelectorNeed.h"
#include "vplzSurfaceWorld.h"

namespace
{
// The zoning feedbacks with texts that show their arguments.
constexpr const char* kZoningFeedbacks =
    "<Rules><PlacementFeedbacks>"
    "<ERROR_ZONING_BADTAGS><ID>ERROR_ZONING_BADTAGS</ID><Type>ERROR</Type><ShortText>tags</ShortText>"
    "</ERROR_ZONING_BADTAGS>"
    "<WARNING_ZONING_TOOBIG><ID>WARNING_ZONING_TOOBIG</ID><Type>WARNING</Type><ShortText>big</ShortText>"
    "</WARNING_ZONING_TOOBIG>"
    "<ERROR_ZONING_NOTREACHED><ID>ERROR_ZONING_NOTREACHED</ID><Type>ERROR</Type>"
    "<ShortText>%d of %d</ShortText></ERROR_ZONING_NOTREACHED>"
    "<WARNING_ZONING_TOOSMALL><ID>WARNING_ZONING_TOOSMALL</ID><Type>WARNING</Type><ShortText>small</ShortText>"
    "</WARNING_ZONING_TOOSMALL>"
    "<INFO_ZONING_SIZE><ID>INFO_ZONING_SIZE</ID><Type>INFO</Type><ShortText>size %d</ShortText>"
    "</INFO_ZONING_SIZE>"
    "<ERROR_ZONING_SLOPE_TOO_HIGH><ID>ERROR_ZONING_SLOPE_TOO_HIGH</ID><Type>ERROR</Type>"
    "<ShortText>slope</ShortText></ERROR_ZONING_SLOPE_TOO_HIGH>"
    "<WARNING_ZONING_SIZE_TOO_SMALL><ID>WARNING_ZONING_SIZE_TOO_SMALL</ID><Type>WARNING</Type>"
    "<ShortText>below %d</ShortText></WARNING_ZONING_SIZE_TOO_SMALL>"
    "<WARNING_ZONING_SIZE_TOO_BIG><ID>WARNING_ZONING_SIZE_TOO_BIG</ID><Type>WARNING</Type>"
    "<ShortText>above %d</ShortText></WARNING_ZONING_SIZE_TOO_BIG>"
    "</PlacementFeedbacks></Rules>";

struct RoadmapZone : vplzSurfaceWorld
{
    RoadmapZone()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", sbEPrototypeSection_TRANSPORTLINE);
        ceTestWorld::InitSections(operations, "SURFACEOPERATION", "SurfaceOperation",
                                  sbEPrototypeSection_SURFACEOPERATION);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
        world.m_oEntities.AddPrototypeSectionPool(&operations);
        // A block plot is a building-map zone: its zone component keeps the block's interior.
        ceComponentPool* surfacePool = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool);
        world.m_oWorld.AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0,
                                                      zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BUILDINGMAPZONE", {"VPLZCOBUILDINGMAPZONE"}));
        world.m_oWorld.AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("ROADMAPZONE", {"VPLZCOROADMAPZONE"}));
        // The shipped road and house as plain entities.
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("ROADLINE", {"VPLBRICK"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("RESIDENCE", {"VPLBRICK"}));
        surfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        EXPECT_TRUE(surfaces->Init());
        EXPECT_TRUE(surfaces->Ignite(cmIgniteContext()));
        ruler = std::make_unique<sbPlacementRuler>();
        EXPECT_TRUE(ruler->SetGridStep(10.f));
        // The zoning manager takes the definitions at its ignition; the bare
        // ones its first ignition made go first.
        feedbacks.Stop();
        feedbacks.SetUpHandlers();
        EXPECT_TRUE(feedbacks.LoadStandardDefinitions(kZoningFeedbacks));
        EXPECT_TRUE(zoning->Ignite(cmIgniteContext()));
        tool = std::make_unique<vplzRoadmapZone>(&component);
        component.SetZone(tool.get());
    }
    ~RoadmapZone() override
    {
        DropFeedbacks();
        tool->Clear();
        component.SetZone(nullptr);
        zoning->ResetPlacement();
        component.GetParams().Clear();
        tool.reset();
        ruler.reset();
        surfaces->Stop();
        surfaces->Exit();
        surfaces.reset();
        // The balance check of the base, done here as the section pools go first.
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
            {
                EXPECT_FALSE(recycler->IsInUse(i)) << "preview entity " << i << " still in use";
            }
        zoning->PurgeEntityPools();
        lines.Exit();
        operations.Exit();
    }

    // The zone's settings from a PLACINGZONE body: the test road for both road
    // kinds and the test blocks unless the body names its own.
    void Settings(const std::string& values, bool withBlocks = true)
    {
        std::string body = Category("InternRoad", "rmz_outer.class") + Category("ExternRoad", "rmz_outer.class");
        if (withBlocks)
            body += Category("BuildingMap", "rmz_blocks.class");
        body += "<Parameters>" + values + "</Parameters>";
        oxXML document;
        ASSERT_TRUE(document.Parse(("<Z>" + body + "</Z>").c_str()));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        component.GetParams().Clear();
        ASSERT_TRUE(component.GetParams().ReadSection(section));
    }
    static std::string Category(const char* name, const char* file)
    {
        return std::string("<Category>") + name + "<PrototypeFile>" + file + "</PrototypeFile></Category>";
    }
    static std::string Value(const char* name, const char* type, const char* value)
    {
        return std::string("<") + name + " Type=\"" + type + "\">" + value + "</" + name + ">";
    }
    static oxVector<P3f> Square(f32 x, f32 y, f32 side)
    {
        return {P3f(x, y, 0.f), P3f(x, y + side, 0.f), P3f(x + side, y + side, 0.f), P3f(x + side, y, 0.f)};
    }
    // The square closed by the player: a last click 10 m from the fourth corner completes it.
    static oxVector<P3f> Closed(f32 x, f32 y, f32 side)
    {
        oxVector<P3f> points = Square(x, y, side);
        points.push_back(P3f(x + side, y + 10.f, 0.f));
        return points;
    }

    // The feedback ids of the list, in order.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const scnFeedback* feedback : component.GetFeedbacks())
            ids.push_back(feedback->GetDefinition()->GetID().c_str());
        return ids;
    }
    static bool Has(const std::vector<std::string>& ids, const char* id)
    {
        for (const std::string& each : ids)
            if (each == id)
                return true;
        return false;
    }
    std::string TextOf(const char* id) const
    {
        for (const scnFeedback* feedback : component.GetFeedbacks())
            if (feedback->GetDefinition()->HasId(id))
                return feedback->GetMessage() ? feedback->GetMessage()->c_str() : "";
        return "<none>";
    }
    // What the placement manager does with the list each pass: takes and frees it.
    void DropFeedbacks()
    {
        feedbacks.DeleteFeedbacks(component.GetFeedbacks());
        component.GetFeedbacks().clear();
    }
    u32 Children(s32 type) const
    {
        u32 count = 0;
        for (const vplzPlacementSurface* child : tool->GetSurfaces())
            count += child->GetType() == type ? 1u : 0u;
        return count;
    }
    // A company building prototype whose SURFACEOPERATION judges areas between the limits.
    ceEntityPrototype* Company(const P2f& limits)
    {
        if (!companyPattern)
            companyPattern = world.m_oWorld.AddPattern("COMPANY", {"VPLBRICK"});
        ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(companyPattern);
        auto* section = new ssfPsSurfaceOperation();
        section->BindPool("SURFACEOPERATION");
        section->GetAreaInfoRecord().m_AreaLimits = limits;
        prototype->AddSection(section);
        return prototype;
    }

    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    ceTypedPrototypeSectionPool<ssfPsSurfaceOperation> operations;
    std::unique_ptr<ssfSurfaceManager> surfaces;
    std::unique_ptr<sbPlacementRuler> ruler;
    ceEntityPattern* companyPattern = nullptr;
    vplzCoRoadmapZone component;
    std::unique_ptr<vplzRoadmapZone> tool;
};
} // namespace

// The area limits of a pass: two points never measure small, -1 switches a
// limit off, and a zone with no buildings to choose from raises only BADTAGS.
TEST_F(RoadmapZone, AreaLimitsOfAPass)
{
    const struct
    {
        const char* label;
        std::string values;
        bool blocks;
        oxVector<P3f> outline;
        bool tooBig;
        bool tooSmall;
        bool badTags;
    } rows[] = {
        {"two points with a minimum: no TOOSMALL",
         Value("MinArea", "f32", "1000000"),
         true,
         {P3f(0.f, 0.f, 0.f), P3f(0.f, 200.f, 0.f)},
         false,
         false,
         false},
        {"both limits -1: neither", Value("MinArea", "f32", "-1") + Value("MaxArea", "f32", "-1"), true,
         Square(0.f, 0.f, 200.f), false, false, false},
        {"a maximum below the area: TOOBIG", Value("MaxArea", "f32", "1000"), true, Closed(0.f, 0.f, 200.f), true,
         false, false},
        {"a minimum above the area: TOOSMALL", Value("MinArea", "f32", "1000000"), true, Square(0.f, 0.f, 200.f), false,
         true, false},
        {"no building groups: BADTAGS alone", "", false, Square(0.f, 0.f, 200.f), false, false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Settings(row.values, row.blocks);
        const bool result = tool->Update(row.outline);
        const std::vector<std::string> ids = Ids();
        EXPECT_EQ(row.tooBig, Has(ids, "WARNING_ZONING_TOOBIG"));
        EXPECT_EQ(row.tooSmall, Has(ids, "WARNING_ZONING_TOOSMALL"));
        if (row.badTags)
        {
            EXPECT_FALSE(result);
            EXPECT_EQ(std::vector<std::string>{"ERROR_ZONING_BADTAGS"}, ids);
            EXPECT_TRUE(tool->GetSurfaces().empty());
        }
        else
        {
            EXPECT_FALSE(Has(ids, "ERROR_ZONING_BADTAGS"));
            EXPECT_LE(1u, Children(ssfESurfaceType_PLACEMENTROAD));
            EXPECT_EQ(row.tooBig, !result);
        }
        DropFeedbacks();
        tool->Clear();
        EXPECT_EQ(0u, Factory().GetLiveCount());
    }
}

// The slope check holds every pair of outline points to the limit; 0 and -1
// switch it off.
TEST_F(RoadmapZone, SlopeCheckOverEveryPair)
{
    const oxVector<P3f> diagonal = {P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 14.f), P3f(100.f, 100.f, 28.f),
                                    P3f(0.f, 100.f, 14.f)};
    const oxVector<P3f> corner = {P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f), P3f(100.f, 100.f, 30.f),
                                  P3f(0.f, 100.f, 0.f)};
    const struct
    {
        const char* label;
        const char* maxSlope;
        const oxVector<P3f>* points;
        u32 raised;
    } rows[] = {
        {"0 is off", "0", &corner, 0},
        {"-1 is off", "-1", &corner, 0},
        {"a steep pair that are no neighbours", "10", &diagonal, 1},
        {"three steep pairs", "10", &corner, 3},
        {"a limit above every pair", "30", &corner, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Settings(Value("InteriorMaxSlope", "f32", row.maxSlope));
        component.ClearFeedbacks();
        EXPECT_EQ(row.raised, tool->CheckOutlineSlope(*row.points));
        ASSERT_EQ(row.raised, component.GetFeedbacks().size());
        for (const scnFeedback* feedback : component.GetFeedbacks())
            EXPECT_TRUE(feedback->GetDefinition()->HasId("ERROR_ZONING_SLOPE_TOO_HIGH"));
        EXPECT_EQ(row.raised == 0, component.IsSlopeOk());
        if (row.points == &diagonal && row.raised == 1)
        {
            EXPECT_EQ(P3f(50.f, 50.f, 14.f), component.GetFeedbacks()[0]->GetPosition());
        }
        DropFeedbacks();
    }
}

// The size gauge of an interior: which limits judge it, the id by the ratio,
// and the percent it shows.
TEST_F(RoadmapZone, SizeGaugeOfAnInterior)
{
    ceEntityPrototype* bare = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("BARE", {"VPLBRICK"}));
    ceEntityPrototype* invalid = Company(P2f(500.f, 100.f));
    ceEntityPrototype* judged = Company(P2f(0.f, 1000.f));
    auto* judgedSection =
        static_cast<ssfPsSurfaceOperation*>(judged->GetSection(sbEPrototypeSection_SURFACEOPERATION, false));
    ASSERT_NE(nullptr, judgedSection);
    judgedSection->GetAreaInfoRecord().m_AreaEfficiency = P3f(0.2f, 0.6f, 1.0f);
    const struct
    {
        const char* label;
        ceEntityPrototype* company;
        f32 min;
        f32 max;
        f32 area;
        const char* id; // null: no feedback
        const char* text;
    } rows[] = {
        {"a company without SURFACEOPERATION", bare, 100.f, 200.f, 150.f, nullptr, ""},
        {"a company whose limits are invalid", invalid, 100.f, 200.f, 150.f, nullptr, ""},
        {"no company and a negative limit", nullptr, -1.f, 200.f, 150.f, nullptr, ""},
        {"t = 1", nullptr, 100.f, 200.f, 200.f, "WARNING_ZONING_SIZE_TOO_BIG", "above 100"},
        {"t = 0", nullptr, 100.f, 200.f, 100.f, "INFO_ZONING_SIZE", "size 100"},
        {"t below 0", nullptr, 100.f, 200.f, 50.f, "WARNING_ZONING_SIZE_TOO_SMALL", "below 100"},
        {"the company's limits and curve", judged, 100.f, 200.f, 250.f, "INFO_ZONING_SIZE", "size 40"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        component.ClearFeedbacks();
        scnFeedback* feedback = component.AddSizeFeedback(row.company, row.min, row.max, row.area);
        if (!row.id)
        {
            EXPECT_EQ(nullptr, feedback);
            EXPECT_TRUE(component.GetFeedbacks().empty());
            continue;
        }
        ASSERT_NE(nullptr, feedback);
        ASSERT_EQ(1u, component.GetFeedbacks().size());
        EXPECT_TRUE(feedback->GetDefinition()->HasId(row.id));
        EXPECT_EQ(std::string(row.text), TextOf(row.id));
        EXPECT_EQ(P3f(0.f, 0.f, 0.f), feedback->GetPosition());
        // Only the size warnings are warnings.
        EXPECT_EQ(std::string(row.id) == "INFO_ZONING_SIZE", component.HasNoWarning());
        DropFeedbacks();
    }
    EXPECT_TRUE(component.HasNoWarning());
}

// The company building of a block is judged by its SURFACEOPERATION limits
// during the pass: a size warning leaves the outcome flag false on a complete
// map, an info gauge leaves the list free of warnings.
TEST_F(RoadmapZone, CompanyGaugeDuringThePass)
{
    const struct
    {
        const char* label;
        P2f limits;
        const char* id;
        bool warning;
    } rows[] = {
        {"an area above the company's range", P2f(10.f, 20.f), "WARNING_ZONING_SIZE_TOO_BIG", true},
        {"an area inside the company's range", P2f(0.f, 1.0e9f), "INFO_ZONING_SIZE", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Settings("");
        // One selector still short of buildings serves every block; its company building is judged.
        vplzEntitySelector* selector = zoning->GetEntitySelector(true);
        vplzTestNeed(selector, 5, 0);
        vplzCoZonePrototypeResult company;
        company.InitCategory("Company");
        company.AddPrototype(Company(row.limits));
        selector->GetResults().AddResult(company);
        tool->Update(Closed(0.f, 0.f, 200.f));
        const std::vector<std::string> ids = Ids();
        ASSERT_FALSE(ids.empty());
        // The gauges come first, one per block.
        EXPECT_EQ(row.id, ids.front());
        EXPECT_FALSE(Has(ids, row.warning ? "INFO_ZONING_SIZE" : "WARNING_ZONING_SIZE_TOO_BIG"));
        EXPECT_EQ(!row.warning, component.HasNoWarning());
        if (row.warning)
        {
            EXPECT_FALSE(tool->HasError());
        }
        DropFeedbacks();
        tool->Clear();
        zoning->ReleaseEntity(selector->GetCompany());
        zoning->ResetPlacement();
    }
}

// ERROR_ZONING_NOTREACHED only for a failed pass whose selection is incomplete,
// with the placed and required counts.
TEST_F(RoadmapZone, NotReachedOnlyForAFailedPassShortOfBuildings)
{
    const struct
    {
        const char* label;
        oxVector<P3f> outline;
        bool incomplete;
        bool result;
        bool notReached;
    } rows[] = {
        {"a failed complete map short of buildings", Closed(0.f, 0.f, 200.f), true, false, true},
        {"a failed complete map with its buildings", Closed(0.f, 0.f, 200.f), false, false, false},
        {"an open outline short of buildings", {P3f(0.f, 0.f, 0.f), P3f(0.f, 200.f, 0.f)}, true, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Settings("");
        ASSERT_TRUE(zoning->SetCurrentZone(tool.get()));
        if (row.incomplete)
            vplzTestNeed(zoning->GetEntitySelector(true), 5, 2);
        EXPECT_EQ(row.result, tool->Update(row.outline));
        const std::vector<std::string> ids = Ids();
        EXPECT_EQ(row.notReached, Has(ids, "ERROR_ZONING_NOTREACHED"));
        if (row.notReached)
        {
            EXPECT_EQ("2 of 5", TextOf("ERROR_ZONING_NOTREACHED"));
            EXPECT_EQ("ERROR_ZONING_NOTREACHED", ids.back());
        }
        DropFeedbacks();
        tool->Clear();
        zoning->ResetPlacement();
    }
}

// A TESTING road is built but stays out of the zone's children; the same road
// placed as ADDING becomes a child, no longer passed unchecked.
TEST_F(RoadmapZone, TestingRoadBecomesAChildWhenAdded)
{
    Settings("");
    vplzRoadmapElement* element = Factory().CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
    ASSERT_NE(nullptr, element);
    auto* road = static_cast<vplzRoad*>(element);
    road->SetTesting(P2f(0.f, 0.f), P2f(0.f, 100.f));
    tool->OnRoad(road, nullptr);
    vplzPlacementRoad* zoneRoad = road->GetZoneRoad();
    ASSERT_NE(nullptr, zoneRoad);
    EXPECT_TRUE(tool->GetSurfaces().empty());
    EXPECT_TRUE(zoneRoad->IsFlag2());
    EXPECT_TRUE(zoneRoad->IsFlag3());
    EXPECT_EQ(component.GetParams().GetInternRoad(), zoneRoad->GetPrototype());
    ASSERT_EQ(1u, tool->GetTestingRoads().size());

    road->MarkAdding();
    tool->OnRoad(road, nullptr);
    EXPECT_EQ(zoneRoad, road->GetZoneRoad());
    ASSERT_EQ(1u, tool->GetSurfaces().size());
    EXPECT_EQ(zoneRoad, tool->GetSurfaces()[0]);
    EXPECT_FALSE(zoneRoad->IsFlag2());
    EXPECT_FALSE(zoneRoad->IsFlag3());

    // A testing road that never became a child goes back with Clear too.
    vplzRoadmapElement* other = Factory().CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
    ASSERT_NE(nullptr, other);
    static_cast<vplzRoad*>(other)->SetTesting(P2f(50.f, 0.f), P2f(50.f, 100.f));
    tool->OnRoad(static_cast<vplzRoad*>(other), nullptr);
    EXPECT_EQ(1u, tool->GetSurfaces().size());
    tool->Clear();
    road->SetZoneRoad(nullptr);
    static_cast<vplzRoad*>(other)->SetZoneRoad(nullptr);
    Factory().ReleaseElement(element);
    Factory().ReleaseElement(other);
}

// A footprint wholly inside the interior is taken off its usable area; one
// outside, or one across the border, is not.
TEST_F(RoadmapZone, UsableAreaLessFootprintsInside)
{
    sclCollisionManager grid;
    grid.Ignite(cmIgniteContext());
    const oxVector<P2f> block = {P2f(0.f, 0.f), P2f(100.f, 0.f), P2f(100.f, 100.f), P2f(0.f, 100.f)};
    const struct
    {
        const char* label;
        f32 x0, y0, x1, y1;
        f32 usable;
    } rows[] = {
        {"inside", 10.f, 10.f, 30.f, 20.f, 9800.f},
        {"outside", 200.f, 200.f, 220.f, 210.f, 10000.f},
        {"across the border", 90.f, 10.f, 110.f, 20.f, 10000.f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplTestBoxShape shape(sclECollisionType_ENTITYPOS, row.x0, row.y0, row.x1, row.y1);
        ASSERT_TRUE(grid.InsertShape(&shape));
        EXPECT_NEAR(row.usable, vplzRoadmapZone::ComputeUsableArea(block), 1e-2f);
        grid.RemoveShape(&shape);
    }
    EXPECT_NEAR(10000.f, vplzRoadmapZone::ComputeUsableArea(block), 1e-2f);
    grid.Stop();
}

// Five cursor moves: each pass gives back the previous one's roads and plots,
// and leaves as many previews and feedbacks as the first.
TEST_F(RoadmapZone, EveryMoveRebuildsEverything)
{
    Settings(Value("MaxArea", "f32", "1000"));
    u32 firstChildren = 0;
    u32 firstLive = 0;
    size_t firstFeedbacks = 0;
    u32 firstPreviews = 0;
    for (u32 move = 0; move < 5; ++move)
    {
        SCOPED_TRACE(move);
        tool->Update(Closed(10.f * (f32)move, 0.f, 200.f));
        const u32 children = (u32)tool->GetSurfaces().size();
        const u32 live = Factory().GetLiveCount();
        const size_t count = component.GetFeedbacks().size();
        u32 previews = 0;
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            previews += recycler->GetEntityCount();
        EXPECT_TRUE(Has(Ids(), "WARNING_ZONING_TOOBIG"));
        if (move == 0)
        {
            firstChildren = children;
            firstLive = live;
            firstFeedbacks = count;
            firstPreviews = previews;
            EXPECT_LT(0u, children);
        }
        // The recyclers serve every pass from the entities of the first.
        EXPECT_EQ(firstPreviews, previews);
        EXPECT_EQ(firstChildren, children);
        EXPECT_EQ(firstLive, live);
        EXPECT_EQ(firstFeedbacks, count);
        // Every child is the zone's and in the pools' count.
        EXPECT_LE(children, live);
        DropFeedbacks();
    }
    tool->Clear();
    EXPECT_EQ(0u, Factory().GetLiveCount());
}

namespace
{
// The five corners of the sample zone, clicked in this order; the last click
// lands 10 m from the fifth corner and closes the outline.
const oxVector<P3f> kFiveCorners = {P3f(-200.f, -150.f, 0.f), P3f(-220.f, 130.f, 0.f), P3f(60.f, 240.f, 0.f),
                                    P3f(250.f, 20.f, 0.f),    P3f(80.f, -200.f, 0.f),  P3f(80.f, -190.f, 0.f)};

std::string RzNumber(f32 value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", (double)value);
    return std::strcmp(text, "-0.00") == 0 ? std::string("0.00") : std::string(text);
}

std::string RzPoint(const P3f& p) { return RzNumber(p.x) + " " + RzNumber(p.y) + " " + RzNumber(p.z); }

f32 RzPathArea(const oxVector<vplPathPoint>& path)
{
    f32 sum = 0.f;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        sum += path[i].m_Position.x * path[i + 1].m_Position.y - path[i + 1].m_Position.x * path[i].m_Position.y;
    return 0.5f * std::fabs(sum);
}
// The plots of a block's building-map zone per group key and its buildings:
// prototype file and the first footprint corner.
std::string RzBuildingMapRows(const vplzBuildingMapZone& zone)
{
    std::string rows;
    const std::vector<vplzMultiLinesGroup>& groups = zone.GetPassGroups();
    for (const vplzMultiLinesGroup& group : groups)
    {
        u32 plots = 0;
        for (const vplzBuildingStrip& strip : zone.GetStrips())
            for (const vplzBuildingPlot& plot : strip.GetPlots())
                plots += plot.GetGroup() == &group ? 1u : 0u;
        rows += "  group " + RzNumber(group.GetKey().x) + " x " + RzNumber(group.GetKey().y) + " plots " +
                std::to_string(plots) + "\n";
    }
    for (const vplzPlacementSurface* child : zone.GetSurfaces())
    {
        const auto* building = dynamic_cast<const vplzPlacementBuilding*>(child);
        if (!building)
            continue;
        const oxVector<P3f>& corners = const_cast<vplzPlacementBuilding*>(building)->GetVertices();
        std::string name = building->GetPrototype() ? building->GetPrototype()->GetFilename().c_str() : "";
        name = name.substr(name.find_last_of('/') + 1);
        rows += "  building " + name + (corners.empty() ? std::string() : "  " + RzPoint(corners[0])) +
                (const_cast<vplzPlacementSurface*>(child)->GetState().m_bValid ? "" : " invalid") + "\n";
    }
    return rows;
}
// One update of the zone over the clicks at that thread count, as a text
// table: what the road map reported, the zone roads and plots it left and its
// feedbacks, each block's plots per group and its houses.
std::string RzZoneTable(vplzCoRoadmapZone* zone, vplzRoadmapZone* zoneTool, const oxVector<P3f>& clicks,
                        scnFeedbackManager& feedbacks, int threads)
{
    omp_set_num_threads(threads);
    zoneTool->Update(clicks);
    std::string table;
    std::vector<std::pair<P3f, P3f>> built;
    const vplzRoadmapZonePass& pass = zoneTool->GetLastPass();
    const char* const kinds[5] = {"ADDING", "EXISTING", "CONTINUING", "TESTING", "REMOVING"};
    for (u32 k = 0; k < 5; ++k)
        table += std::string("roads ") + kinds[k] + " " + std::to_string(pass.m_auRoads[k]) + "\n";
    table += "blocks " + std::to_string(pass.m_uZoneSurfaces) + "\n";
    table += "interiors " + std::to_string(pass.m_uInteriors) + "\n";
    table += "outline";
    for (const P3f& p : zoneTool->GetVertices())
        table += "  " + RzPoint(p);
    table += "\n";
    for (const vplzPlacementSurface* child : zoneTool->GetSurfaces())
    {
        const oxVector<vplPathPoint>& path = const_cast<vplzPlacementSurface*>(child)->GetState().GetPath();
        if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
        {
            const auto* road = static_cast<const vplzPlacementRoad*>(child);
            // A withdrawn road (announced as removed) is given up on commit; the others are built.
            table += std::string("road ") + (road->IsExisting() ? "existing" : "new") +
                     (road->IsFlag2() ? " withdrawn" : "") + " points " + std::to_string(path.size());
            if (!path.empty())
            {
                table += "  " + RzPoint(path.front().m_Position) + "  " + RzPoint(path.back().m_Position);
                if (!road->IsFlag2())
                    built.emplace_back(path.front().m_Position, path.back().m_Position);
            }
            table += "\n";
        }
        else if (child->GetType() == ssfESurfaceType_PLACEMENTZONE)
        {
            table += "plot points " + std::to_string(path.size()) + " area " + RzNumber(RzPathArea(path)) + "\n";
            // The block's building-map zone takes the plot's path as the surface tool hands it on.
            auto* nested =
                dynamic_cast<vplzBuildingMapZone*>(static_cast<const vplzPlacementZone*>(child)->GetNestedZone());
            if (!nested || !nested->GetComponent())
                continue;
            oxVector<P3f> points;
            for (const vplPathPoint& point : path)
                points.push_back(point.m_Position);
            nested->GetComponent()->Update(points);
            table += RzBuildingMapRows(*nested);
        }
    }
    for (const scnFeedback* feedback : zone->GetFeedbacks())
        table += std::string("feedback ") + feedback->GetDefinition()->GetID().c_str() + "\n";
    // The internal roads of the kept layouts are built with the outline roads, and no two
    // built roads lie on top of each other.
    EXPECT_LT(zoneTool->GetVertices().size(), built.size());
    for (size_t a = 0; a < built.size(); ++a)
        for (size_t b = a + 1; b < built.size(); ++b)
            EXPECT_FALSE(P3f::DistanceSq(built[a].first, built[b].first) < 1e-4f &&
                         P3f::DistanceSq(built[a].second, built[b].second) < 1e-4f)
                << a << " " << b;
    feedbacks.DeleteFeedbacks(zone->GetFeedbacks());
    zone->GetFeedbacks().clear();
    return table;
}
// The zone's commit after a pass over the clicks, as the zoning manager runs it
// when the zone's entity joins the city: every valid road, plot and house
// preview is committed by its tool once, the houses through their block's
// building-map zone, and what they took from the recyclers stays theirs when
// the recyclers are flushed. The counts as the table's last section.
std::string RzCommitSection(vplzSurfaceWorld& world, vplzCoRoadmapZone* zone, vplzRoadmapZone* zoneTool,
                            const oxVector<P3f>& clicks, scnFeedbackManager& feedbacks)
{
    RzZoneTable(zone, zoneTool, clicks, feedbacks, 1);
    std::vector<ceEntity*> kept;
    u32 roads = 0, plots = 0;
    for (vplzPlacementSurface* child : zoneTool->GetSurfaces())
    {
        if (!child->GetState().IsValid() || child->IsExisting())
            continue;
        if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
        {
            if (!static_cast<vplzPlacementRoad*>(child)->IsFlag2())
                ++roads;
            continue;
        }
        if (child->GetType() != ssfESurfaceType_PLACEMENTZONE)
            continue;
        ++plots;
        kept.push_back(child->GetState().GetEntity());
        vplzZoneTool* nested = static_cast<vplzPlacementZone*>(child)->GetNestedZone();
        for (vplzPlacementSurface* house : nested ? nested->GetSurfaces() : oxVector<vplzPlacementSurface*>())
            if (house->GetState().IsValid() && house->GetState().GetEntity())
                kept.push_back(house->GetState().GetEntity());
    }
    const s32 types[3] = {vplEPlacementType_ROAD, vplEPlacementType_SURFACE, vplEPlacementType_BUILDING};
    for (s32 type : types)
        world.Tool(type).m_sCalls.clear();
    EXPECT_TRUE(zoneTool->Finish());
    u32 commits[3] = {0, 0, 0};
    for (u32 k = 0; k < 3; ++k)
        for (char call : world.Tool(types[k]).m_sCalls)
            commits[k] += call == 'C' ? 1u : 0u;
    EXPECT_EQ(roads, commits[0]) << "each valid road once";
    EXPECT_EQ(plots, commits[1]) << "each valid plot once";
    EXPECT_EQ(kept.size() - plots, commits[2]) << "each valid house once, through its block's zone";
    EXPECT_TRUE(zoneTool->GetSurfaces().empty());
    // A second commit finds nothing left to commit.
    for (s32 type : types)
        world.Tool(type).m_sCalls.clear();
    EXPECT_TRUE(zoneTool->Finish());
    for (s32 type : types)
        EXPECT_EQ(std::string::npos, world.Tool(type).m_sCalls.find('C'));
    // The committed entities left their recyclers and outlive the flush of the previews.
    world.zoning->PurgeEntityPools();
    for (ceEntity* entity : kept)
        EXPECT_TRUE(world.world.m_oEntities.HasEntity(entity));
    return "city after commit: roads " + std::to_string(commits[0]) + " plots " + std::to_string(commits[1]) +
           " buildings " + std::to_string(commits[2]) + "\n";
}
} // namespace

// The shipped free-form zone over five corners of the sample level's flat
// ground: what the road map reported, the zone roads and plots it left and its
// feedbacks, each block's plots per group and its houses, as a text table;
// the same in two runs and with 1 and 4 threads; then what its commit builds.
TEST_F(RoadmapZone, FiveCornerZoneOnTheSampleLevel)
{
    world.m_oEntities.SetDataRoot("");
    ceEntityPrototype* prototype =
        world.m_oEntities.GetPrototype("Data/Design/Buildings/Construction/Zone/RadialZone.class");
    ASSERT_NE(nullptr, prototype);
    ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
    ASSERT_NE(nullptr, entity);
    auto* zone = static_cast<vplzCoRoadmapZone*>(entity->GetComponent(vplzCoRoadmapZone::E_KIND_TYPE));
    ASSERT_NE(nullptr, zone);
    auto* zoneTool = dynamic_cast<vplzRoadmapZone*>(zone->GetZoneTool());
    ASSERT_NE(nullptr, zoneTool);
    EXPECT_EQ(ssfESurfaceType_ROADMAP, zoneTool->GetType());
    EXPECT_TRUE(zoneTool->IsKind(ssfESurfaceType_ZONE));

    auto run = [&](int threads) { return RzZoneTable(zone, zoneTool, kFiveCorners, feedbacks, threads); };
    const std::string first = run(1);
    EXPECT_EQ(first, run(1));
    EXPECT_EQ(first, run(4));
    const int threads = omp_get_max_threads();
    omp_set_num_threads(threads);
    const std::string table = first + RzCommitSection(*this, zone, zoneTool, kFiveCorners, feedbacks);
    tfExpectGolden(tfGoldenPath("ViewPlacementZoning", "radial_zone_5.txt"),
                   std::vector<unsigned char>(table.begin(), table.end()));

    zoneTool->Clear();
    world.m_oEntities.ReleaseEntity(entity);
    world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
}

// The shipped box zone from three clicks spanning 80 by 120 on the sample
// level's flat ground: the grid roads, the blocks and their houses, the same
// in two runs and with 1 and 4 threads; then what its commit builds.
TEST_F(RoadmapZone, ThreeClickBoxZoneOnTheSampleLevel)
{
    world.m_oEntities.SetDataRoot("");
    ceEntityPrototype* prototype =
        world.m_oEntities.GetPrototype("Data/Design/Buildings/Construction/Zone/ObbZone.class");
    ASSERT_NE(nullptr, prototype);
    ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
    ASSERT_NE(nullptr, entity);
    auto* zone = static_cast<vplzCoRoadmapZone*>(entity->GetComponent(vplzCoRoadmapZone::E_KIND_TYPE));
    ASSERT_NE(nullptr, zone);
    auto* zoneTool = dynamic_cast<vplzRoadmapZone*>(zone->GetZoneTool());
    ASSERT_NE(nullptr, zoneTool);
    EXPECT_EQ(vplzERoadmapType_OBB, zone->GetParams().GetRoadmapType());
    const oxVector<P3f> clicks = {P3f(-40.f, -60.f, 0.f), P3f(40.f, -60.f, 0.f), P3f(40.f, 60.f, 0.f)};
    const std::string first = RzZoneTable(zone, zoneTool, clicks, feedbacks, 1);
    EXPECT_EQ(first, RzZoneTable(zone, zoneTool, clicks, feedbacks, 1));
    EXPECT_EQ(first, RzZoneTable(zone, zoneTool, clicks, feedbacks, 4));
    omp_set_num_threads(omp_get_max_threads());
    const std::string table = first + RzCommitSection(*this, zone, zoneTool, clicks, feedbacks);
    tfExpectGolden(tfGoldenPath("ViewPlacementZoning", "obb_zone_3.txt"),
                   std::vector<unsigned char>(table.begin(), table.end()));

    zoneTool->Clear();
    world.m_oEntities.ReleaseEntity(entity);
    world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
}

namespace
{
// A road-map zone beside a built road: the road from (0, 0) to (250, 0) of the
// network world, the zoning services, tools that accept every preview, and the
// test blocks of houses.
struct RoadmapZoneOnNetwork : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(250.f, 0.f, 0.f)));
        line = LineAt(P3f(0.f, 0.f, 0.f), P3f(250.f, 0.f, 0.f));
        ASSERT_NE(nullptr, line);
        m_pEntities->SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        ceTestWorld::InitSections(zonesSections, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        ceTestWorld::InitSections(operations, "SURFACEOPERATION", "SurfaceOperation",
                                  sbEPrototypeSection_SURFACEOPERATION);
        m_pEntities->AddPrototypeSectionPool(&positions);
        m_pEntities->AddPrototypeSectionPool(&zonesSections);
        m_pEntities->AddPrototypeSectionPool(&operations);
        m_pWorld->AddPool<vplTestBrick>("VPLBRICK", 0);
        ceComponentPool* surfacePool =
            m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            m_pWorld->AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool);
        m_pWorld->AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0, zones);
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("BUILDINGMAPZONE", {"VPLZCOBUILDINGMAPZONE"}));
        m_pWorld->AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, zones);
        ceEntityPattern* plain = m_pWorld->AddPattern("BUILDING", {"VPLBRICK"});
        m_pEntities->AddEntityPattern(plain);
        companyPattern = m_pWorld->AddPattern("COMPANY", {"VPLBRICK"});

        m_pDefinitions->SetUpHandlers();
        ASSERT_TRUE(m_pDefinitions->LoadStandardDefinitions(kZoningFeedbacks));
        placement = std::make_unique<vplPlacementManager>(
            nullptr, [](s32) -> vplPlacement* { return OX_NEW(1) vplzScriptedTool(); });
        placement->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ASSERT_TRUE(placement->Init());
        ASSERT_TRUE(placement->Ignite(cmIgniteContext()));
        surfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        ASSERT_TRUE(surfaces->Init());
        ASSERT_TRUE(surfaces->Ignite(cmIgniteContext()));
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
        ruler = std::make_unique<sbPlacementRuler>();
        ASSERT_TRUE(ruler->SetGridStep(10.f));

        component = std::make_unique<vplzCoRoadmapZone>();
        oxXML document;
        ASSERT_TRUE(
            document.Parse("<Z><Category>BuildingMap<PrototypeFile>rmz_blocks.class</PrototypeFile></Category></Z>"));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        ASSERT_TRUE(component->GetParams().ReadSection(section));
        // The zone's road previews are lines of the network world's road, as the road tool makes them.
        component->GetParams().SetPrototypes(m_pRoad, m_pRoad, nullptr);
        ASSERT_FALSE(component->GetParams().GetBuildingMapSettings().GetGroups().empty());
        tool = std::make_unique<vplzRoadmapZone>(component.get());
        component->SetZone(tool.get());
    }
    void TearDown() override
    {
        if (tool)
            tool->Clear();
        if (component)
            component->SetZone(nullptr);
        if (zoning)
        {
            EXPECT_EQ(0u, zoning->GetZoningFactory()->GetLiveCount());
            for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
                for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
                {
                    EXPECT_FALSE(recycler->IsInUse(i)) << "preview entity " << i << " still in use";
                }
            zoning->ResetPlacement();
            zoning->PurgeEntityPools();
        }
        if (component)
            component->GetParams().Clear();
        tool.reset();
        component.reset();
        ruler.reset();
        if (surfaces)
        {
            surfaces->Stop();
            surfaces->Exit();
        }
        surfaces.reset();
        if (zoning)
        {
            zoning->Stop();
            zoning->Exit();
        }
        zoning.reset();
        if (placement)
        {
            placement->Stop();
            placement->Exit();
        }
        placement.reset();
        Close();
        positions.Exit();
        zonesSections.Exit();
        operations.Exit();
        sbSimTest::TearDown();
    }
    ceEntityPrototype* Company(const P2f& limits)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(companyPattern);
        auto* section = new ssfPsSurfaceOperation();
        section->BindPool("SURFACEOPERATION");
        section->GetAreaInfoRecord().m_AreaLimits = limits;
        prototype->AddSection(section);
        return prototype;
    }
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const scnFeedback* feedback : component->GetFeedbacks())
            ids.push_back(feedback->GetDefinition()->GetID().c_str());
        return ids;
    }
    void DropFeedbacks()
    {
        m_pDefinitions->DeleteFeedbacks(component->GetFeedbacks());
        component->GetFeedbacks().clear();
    }

    stCoTransportLine* line = nullptr;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    ceTypedPrototypeSectionPool<vplPsPlacingZone> zonesSections;
    ceTypedPrototypeSectionPool<ssfPsSurfaceOperation> operations;
    ceEntityPattern* companyPattern = nullptr;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<ssfSurfaceManager> surfaces;
    std::unique_ptr<vplzZoningManager> zoning;
    std::unique_ptr<sbPlacementRuler> ruler;
    std::unique_ptr<vplzCoRoadmapZone> component;
    std::unique_ptr<vplzRoadmapZone> tool;
};

// The zone closes on the built road: its side along the road stands for the
// road itself, and the outcome flag holds for a complete map unless a block's
// size gauge warns.
TEST_F(RoadmapZoneOnNetwork, SizeWarningLeavesTheFlagFalseOnACompleteMap)
{
    const struct
    {
        const char* label;
        P2f limits;
        const char* id;
        bool flag;
    } rows[] = {
        {"an area above the company's range", P2f(10.f, 20.f), "WARNING_ZONING_SIZE_TOO_BIG", false},
        {"an area inside the company's range", P2f(0.f, 1.0e9f), "INFO_ZONING_SIZE", true},
    };
    const oxVector<P3f> clicks = {P3f(20.f, 0.f, 0.f), P3f(230.f, 0.f, 0.f), P3f(230.f, -200.f, 0.f),
                                  P3f(20.f, -200.f, 0.f), P3f(20.f, -190.f, 0.f)};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzEntitySelector* selector = zoning->GetEntitySelector(true);
        vplzTestNeed(selector, 5, 0);
        vplzCoZonePrototypeResult company;
        company.InitCategory("Company");
        company.AddPrototype(Company(row.limits));
        selector->GetResults().AddResult(company);
        const bool result = tool->Update(clicks);
        const std::vector<std::string> ids = Ids();
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(row.id, ids.front());
        EXPECT_EQ(row.flag, tool->HasError());
        EXPECT_EQ(row.flag, result);
        // The built road's side is a zone road standing for that road.
        u32 existing = 0;
        for (const vplzPlacementSurface* child : tool->GetSurfaces())
            existing += child->GetType() == ssfESurfaceType_PLACEMENTROAD && child->IsExisting() ? 1u : 0u;
        EXPECT_LE(1u, existing);
        DropFeedbacks();
        tool->Clear();
        zoning->ReleaseEntity(selector->GetCompany());
        zoning->ResetPlacement();
    }
}
} // namespace
