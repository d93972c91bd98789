// The building-map zone over a zone entity: the slots of a plot front, the
// strip order along a straight side, the same picks in two passes with every
// preview of the first given back, an outline too short to fill, and the fake
// gauges' plot sizes; the second pass along the outline: the free range at
// the edge ends, the slots of a range, the snap of a building to the network
// near its front, its result rule and a line road map's band reaching it; a scene reset
// withdrawing the previews of a zone half drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementTestShapes.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "ceEntity.h"
#include "sbPlacementRuler.h"
#include "ssfCoSurfacePosition.h"
#include "ssfOrientedRect.h"
#include "vplzLineOutlineSource.h"
#include "vplzBuildingMapZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzEntitySelector.h"
#include "vplzPlacementSurface.h"
#include "vplzSurfaceWorld.h"

namespace
{
struct BuildingMapZone : vplzSurfaceWorld
{
    BuildingMapZone()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oWorld.AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0,
                                                      zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BMZONE", {"VPLZCOBUILDINGMAPZONE"}));
    }
    ~BuildingMapZone() override
    {
        for (vplzCoBuildingMapZone* component : made)
            world.m_oEntities.ReleaseEntity(component->GetEntity());
        EXPECT_EQ(0u, Factory().GetLiveCount()) << "previews went back";
    }
    vplzCoBuildingMapZone* Zone(const char* file = "bm_zone.class")
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        auto* component =
            entity ? static_cast<vplzCoBuildingMapZone*>(entity->GetComponent(vplzCoBuildingMapZone::E_KIND_TYPE))
                   : nullptr;
        EXPECT_NE(nullptr, component);
        if (component)
            made.push_back(component);
        return component;
    }
    // A counter-clockwise square: the strips lie inside it.
    static oxVector<P3f> Square(f32 side)
    {
        return {P3f(0.f, 0.f, 0.f), P3f(side, 0.f, 0.f), P3f(side, side, 0.f), P3f(0.f, side, 0.f)};
    }
    // The prototype and position of every preview, in order.
    static std::vector<std::pair<std::string, std::pair<f32, f32>>> Picks(const vplzBuildingMapZone& tool)
    {
        std::vector<std::pair<std::string, std::pair<f32, f32>>> out;
        for (vplzPlacementSurface* child : tool.GetSurfaces())
        {
            auto* building = dynamic_cast<vplzPlacementBuilding*>(child);
            if (!building)
                continue;
            const oxVector<P3f>& corners = building->GetVertices();
            const P3f first = corners.empty() ? P3f(0.f, 0.f, 0.f) : corners[0];
            std::string name = building->GetPrototype() ? building->GetPrototype()->GetFilename().c_str() : "";
            name = name.substr(name.find_last_of('/') + 1);
            out.emplace_back(name, std::make_pair(first.x, first.y));
        }
        return out;
    }
    // Preview entities in use over every recycler.
    u32 EntitiesInUse()
    {
        u32 count = 0;
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
                count += recycler->IsInUse(i) ? 1u : 0u;
        return count;
    }

    std::vector<vplzCoBuildingMapZone*> made;
};

// A placement test box that also meets the rectangles its box overlaps.
class vplzRangeBox : public vplTestBoxShape
{
public:
    using vplTestBoxShape::vplTestBoxShape;
    bool IntersectsRect(const ssfOrientedRect& rect) const override
    {
        sclBox2D own;
        GetBoundingBox(own, 0.f);
        P2f lo;
        P2f hi;
        rect.GetBoundingBox(lo, hi, 0.f);
        return lo.x < own.x1 && hi.x > own.x0 && lo.y < own.y1 && hi.y > own.y0;
    }
};

// The centre of a preview's footprint.
P2f PreviewCentre(vplzPlacementSurface* surface)
{
    P2f centre(0.f, 0.f);
    const oxVector<P3f>& corners = surface->GetVertices();
    for (const P3f& corner : corners)
        centre = centre + P2f(corner.x, corner.y) * (1.f / (f32)corners.size());
    return centre;
}

TEST_F(BuildingMapZone, APlotFrontHoldsItsWholeKeyWidthsPlusOne)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    ASSERT_NE(nullptr, tool);
    // A first pass over a large block fills the selector and gives the zone its outline.
    ASSERT_TRUE(tool->Update(Square(400.f)));
    vplzMultiLinesGroup group;
    group.Init(P2f(20.f, 20.f));
    struct Row
    {
        const char* name;
        f32 front;
        u32 slots;
    };
    const Row rows[] = {
        {"39.5 holds 2", 39.5f, 2u},
        {"19.0 holds 1", 19.0f, 1u},
        {"18.9 holds none", 18.9f, 0u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzBuildingPlot plot;
        plot.SetFromSegment(P3f(100.f, 100.f, 0.f), P3f(100.f + row.front, 100.f, 0.f), &group, 0.f, 0.f,
                            P2f(1.f, 0.f));
        const u32 before = (u32)tool->GetSurfaces().size();
        std::vector<sclCollisionShape*> objects;
        tool->PlacePlotBuildings(plot, nullptr, objects, 1.f);
        EXPECT_EQ(before + row.slots, tool->GetSurfaces().size());
        for (u32 i = before; i < tool->GetSurfaces().size(); ++i)
            EXPECT_TRUE(tool->GetSurfaces()[i]->GetState().m_bValid);
    }
}

TEST_F(BuildingMapZone, StripsStartAtTheStraightSideOrTheLongestSegment)
{
    struct Row
    {
        const char* name;
        const char* file;
        f32 lastY;
        u32 first;
    };
    // The outline (50, 0), (100, 0), (100, 100), (0, 100), (0, lastY): the
    // last segment turns by atan(lastY / 50) from the first.
    const Row rows[] = {
        {"within 10 degrees: the side's start", "bm_zone.class", 5.f, 4u},
        {"past 10 degrees: the first segment", "bm_zone.class", 15.f, 0u},
        {"sorted by length: the longest", "bm_zone_sorted.class", 5.f, 1u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzCoBuildingMapZone* zone = Zone(row.file);
        ASSERT_NE(nullptr, zone);
        vplzBuildingMapZone* tool = zone->GetTool();
        const oxVector<P3f> outline{P3f(50.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f), P3f(100.f, 100.f, 0.f),
                                    P3f(0.f, 100.f, 0.f), P3f(0.f, row.lastY, 0.f)};
        tool->Update(outline);
        ASSERT_EQ(5u, tool->GetStripOrder().size());
        EXPECT_EQ(row.first, tool->GetStripOrder()[0]);
        tool->Clear();
    }
}

TEST_F(BuildingMapZone, TwoPassesPickTheSamePrototypesAndGiveTheFirstPassBack)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    ASSERT_TRUE(tool->Update(Square(200.f)));
    const auto first = Picks(*tool);
    ASSERT_FALSE(first.empty());
    // Both 20 x 20 prototypes were picked: the generator decided.
    bool a = false;
    bool b = false;
    for (const auto& pick : first)
    {
        a = a || pick.first == "bm_square.class";
        b = b || pick.first == "bm_square_b.class";
    }
    EXPECT_TRUE(a && b);
    EXPECT_EQ(tool->GetSurfaces().size(), EntitiesInUse());
    const u32 live = Factory().GetLiveCount();
    ASSERT_TRUE(tool->Update(Square(200.f)));
    EXPECT_EQ(first, Picks(*tool));
    EXPECT_EQ(tool->GetSurfaces().size(), EntitiesInUse());
    EXPECT_EQ(live, Factory().GetLiveCount());
    tool->Clear();
    EXPECT_EQ(0u, EntitiesInUse());
}

// Strips lie on the left of their segments: a clockwise outline runs them
// backwards and fills its inside as the counter-clockwise one does.
TEST_F(BuildingMapZone, AClockwiseOutlineFillsItsInsideToo)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    oxVector<P3f> counter = Square(200.f);
    oxVector<P3f> clockwise(counter.rbegin(), counter.rend());
    size_t counts[2] = {0, 0};
    const oxVector<P3f>* outlines[2] = {&counter, &clockwise};
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "counter-clockwise" : "clockwise");
        ASSERT_TRUE(tool->Update(*outlines[i]));
        counts[i] = tool->GetSurfaces().size();
        // Every building stands with its centre inside or on the outline.
        for (vplzPlacementSurface* child : tool->GetSurfaces())
        {
            P3f centre(0.f, 0.f, 0.f);
            for (const P3f& corner : child->GetVertices())
                centre = centre + corner * 0.25f;
            EXPECT_GE(centre.x, 0.f);
            EXPECT_LE(centre.x, 200.f);
            EXPECT_GE(centre.y, 0.f);
            EXPECT_LE(centre.y, 200.f);
        }
    }
    EXPECT_GT(counts[0], 0u);
    EXPECT_EQ(counts[0], counts[1]);
    tool->Clear();
}

TEST_F(BuildingMapZone, TwoPointsAnswerTrueAndMakeNothing)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    EXPECT_TRUE(tool->Update({P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)}));
    EXPECT_TRUE(tool->GetSurfaces().empty());
    EXPECT_TRUE(tool->GetStrips().empty());
    EXPECT_EQ(0u, Factory().GetLiveCount());
}

TEST_F(BuildingMapZone, FakeGaugesCutTheirThreeSizes)
{
    zoning->SetUseFakeGauges(true);
    zoning->SetDrawZoneLimitsDebug(true);
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    ASSERT_TRUE(tool->Update(Square(200.f)));
    const std::vector<vplzMultiLinesGroup>& groups = tool->GetPassGroups();
    ASSERT_EQ(3u, groups.size());
    const P2f keys[3] = {P2f(40.f, 40.f), P2f(20.f, 40.f), P2f(20.f, 20.f)};
    u32 plots = 0;
    u32 perGroup[3] = {0u, 0u, 0u};
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(keys[i].x, groups[i].GetKey().x);
        EXPECT_EQ(keys[i].y, groups[i].GetKey().y);
    }
    for (const vplzBuildingStrip& strip : tool->GetStrips())
        for (const vplzBuildingPlot& plot : strip.GetPlots())
        {
            ++plots;
            const u32 g = (u32)(plot.GetGroup() - &groups[0]);
            ASSERT_LT(g, 3u);
            ++perGroup[g];
            // Whole key widths, the key depth less the strip parameter of an outline without source.
            const f32 widths = plot.GetLength() / keys[g].x;
            EXPECT_NEAR(std::round(widths), widths, 1e-3f);
            EXPECT_NEAR(keys[g].y - 0.5f, plot.GetDepth(), 1e-3f);
        }
    EXPECT_GT(perGroup[0], 0u);
    EXPECT_EQ(plots, zone->GetDebugBoxes().size());
    tool->Clear();
    zoning->SetUseFakeGauges(false);
    zoning->SetDrawZoneLimitsDebug(false);
}

// A zone plot whose entity is a building-map zone hands it the block's
// descriptor and its inner points, which the zone then fills instead.
TEST_F(BuildingMapZone, AZonePlotHandsItsBlockToTheZone)
{
    auto* plot = static_cast<vplzPlacementZone*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTZONE));
    ASSERT_NE(nullptr, plot);
    plot->SetPrototype(world.m_oEntities.GetPrototype("bm_zone.class"));
    plot->m_Desc.SetHasOutlineSource(true);
    plot->m_Desc.SetCheckWater(true);
    const oxVector<P3f> inner = Square(120.f);
    plot->UpdatePlot(Square(200.f), inner);
    ceEntity* entity = plot->GetState().GetEntity();
    ASSERT_NE(nullptr, entity);
    auto* component = static_cast<vplzCoBuildingMapZone*>(entity->GetComponent(vplzCoBuildingMapZone::E_KIND_TYPE));
    ASSERT_NE(nullptr, component);
    vplzBuildingMapZone* tool = component->GetTool();
    ASSERT_NE(nullptr, tool);
    EXPECT_TRUE(tool->GetDescriptor().HasOutlineSource());
    EXPECT_TRUE(tool->GetDescriptor().IsCheckWater());
    EXPECT_TRUE(tool->Update(Square(200.f)));
    ASSERT_EQ(inner.size(), tool->GetVertices().size());
    EXPECT_EQ(120.f, tool->GetVertices()[1].x);
    EXPECT_FALSE(tool->GetSurfaces().empty());
    tool->Clear();
    plot->Withdraw();
    plot->Destroy();
    vplzPlacementSurface* given = plot;
    vplzReleasePlacementSurface(given);
}

// Unless sorted by length, the strips keep to the zone's own placement
// surface: no plot reaches past the block, although every strip is longer
// than its side.
TEST_F(BuildingMapZone, StripsKeepToTheZonesSurfaceUnlessSortedByLength)
{
    const struct
    {
        const char* file;
        bool inside;
    } rows[] = {{"bm_zone.class", true}, {"bm_zone_sorted.class", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        vplzCoBuildingMapZone* zone = Zone(row.file);
        ASSERT_NE(nullptr, zone);
        ASSERT_NE(nullptr, zone->GetCollisionShape());
        vplzBuildingMapZone* tool = zone->GetTool();
        ASSERT_TRUE(tool->Update(Square(200.f)));
        bool inside = true;
        u32 plots = 0;
        for (const vplzBuildingStrip& strip : tool->GetStrips())
        {
            EXPECT_GT(strip.GetRect().GetLength(), 200.f);
            for (const vplzBuildingPlot& plot : strip.GetPlots())
            {
                ++plots;
                for (u32 c = 0; c < 4; ++c)
                {
                    const P2f corner = plot.GetCorner(c);
                    inside =
                        inside && corner.x > -0.01f && corner.x < 200.01f && corner.y > -0.01f && corner.y < 200.01f;
                }
            }
        }
        EXPECT_GT(plots, 0u);
        EXPECT_EQ(row.inside, inside);
        tool->Clear();
    }
}

// Every preview takes the tags of the zone's tag search for its layouts; a
// zone without one hands none.
TEST_F(BuildingMapZone, PreviewsTakeTheZonesTags)
{
    world.m_oTags.DeclareTag("BmHouse");
    const struct
    {
        const char* file;
        u32 tags;
    } rows[] = {{"bm_zone_tags.class", 1u}, {"bm_zone.class", 0u}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        vplzCoBuildingMapZone* zone = Zone(row.file);
        ASSERT_NE(nullptr, zone);
        vplzBuildingMapZone* tool = zone->GetTool();
        ASSERT_TRUE(tool->Update(Square(200.f)));
        ASSERT_FALSE(tool->GetSurfaces().empty());
        for (vplzPlacementSurface* child : tool->GetSurfaces())
        {
            auto* building = dynamic_cast<vplzPlacementBuilding*>(child);
            ASSERT_NE(nullptr, building);
            EXPECT_EQ(row.tags, building->GetTags().GetTags().size());
            EXPECT_EQ(row.tags != 0u, building->GetTags().HasTag("BmHouse"));
        }
        tool->Clear();
    }
}

// The free range of an edge from (100, 100) to (200, 100), lane below it for
// a 20 x 20 key: only a foreign object crossing the lane more than 0.2 inside
// its borders moves an end of [-10, 110].
TEST_F(BuildingMapZone, FreeRangeNarrowsAtAForeignObjectInTheLane)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    ASSERT_TRUE(tool->Update(Square(400.f)));
    struct Row
    {
        const char* name;
        sclECollisionType type;
        bool own;
        f32 x0, y0, x1, y1;
        f32 from, to;
    };
    const Row rows[] = {
        {"a building at the start", sclECollisionType_ENTITYPOS, false, 95.f, 85.f, 105.f, 95.f, 5.f, 110.f},
        {"a building at the end", sclECollisionType_ENTITYPOS, false, 195.f, 85.f, 205.f, 95.f, -10.f, 95.f},
        {"only within 0.2 of the border", sclECollisionType_ENTITYPOS, false, 95.f, 99.85f, 105.f, 99.95f, -10.f,
         110.f},
        {"the zone's own entity", sclECollisionType_ENTITYPOS, true, 95.f, 85.f, 105.f, 95.f, -10.f, 110.f},
        {"a surface", sclECollisionType_SURFACE, false, 95.f, 85.f, 105.f, 95.f, -10.f, 110.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRangeBox box(row.type, row.x0, row.y0, row.x1, row.y1, row.own ? zone->GetEntity() : nullptr);
        placement->AddPendingShape(&box, false);
        f32 from = -10.f;
        f32 to = 110.f;
        tool->FindFreeRange(P3f(100.f, 100.f, 0.f), P3f(200.f, 100.f, 0.f), P2f(1.f, 0.f), P2f(0.f, -1.f),
                            P2f(20.f, 20.f), from, to);
        EXPECT_NEAR(row.from, from, 1e-3f);
        EXPECT_NEAR(row.to, to, 1e-3f);
        placement->RemovePendingShape(&box);
    }
    tool->Clear();
}

// A range holds the integer part of (length + 0.4) / key.x slots, at least
// one; every slot picks once (nothing stands here without a road, so each
// slot takes its first pick and moves on), a pick smaller than the key ends
// the range, and a range holding more slots than can be laid is refused.
TEST_F(BuildingMapZone, AnEdgeRangeHoldsItsKeyWidthsAndStopsAtASmallerPick)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    ASSERT_TRUE(tool->Update(Square(400.f)));
    struct Row
    {
        const char* name;
        P2f key;
        f32 to;
        s32 picks;
    };
    const Row rows[] = {
        {"39.7 with key 20: two", P2f(20.f, 20.f), 39.7f, 2},
        {"100 with key 20: five", P2f(20.f, 20.f), 100.f, 5},
        {"10 with key 20: at least one", P2f(20.f, 20.f), 10.f, 1},
        {"a 20 x 20 pick for a 30 x 20 key stops", P2f(30.f, 20.f), 100.f, 1},
        {"a range of 1e9 is refused before any pick", P2f(20.f, 20.f), 1.0e9f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzMultiLinesGroup group;
        group.Init(row.key);
        f32 from = 0.f;
        f32 to = row.to;
        const s32 before = zone->GetPickCounter();
        const size_t surfaces = tool->GetSurfaces().size();
        EXPECT_FALSE(tool->FillEdgeRange(P3f(100.f, 100.f, 0.f), P3f(300.f, 100.f, 0.f), P2f(1.f, 0.f), P2f(0.f, -1.f),
                                         &group, from, to));
        EXPECT_EQ(row.picks, zone->GetPickCounter() - before);
        EXPECT_EQ(surfaces, tool->GetSurfaces().size());
    }
    tool->Clear();
}

// Without a road nothing stands along the outline: the pass then holds only
// with "TurnToIntern".
TEST_F(BuildingMapZone, TheSecondPassWithoutBuildingsHoldsWithTurnToIntern)
{
    const struct
    {
        const char* file;
        bool result;
    } rows[] = {{"bm_zone.class", true}, {"bm_zone_extern.class", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        vplzCoBuildingMapZone* zone = Zone(row.file);
        ASSERT_NE(nullptr, zone);
        vplzBuildingMapZone* tool = zone->GetTool();
        EXPECT_EQ(row.result, tool->UpdateAlongOutline(Square(200.f)));
        EXPECT_TRUE(tool->GetSurfaces().empty());
        EXPECT_GT(zone->GetPickCounter(), 0);
        EXPECT_EQ(4u, tool->GetShape().GetOutline().GetPointCount());
        tool->Clear();
    }
}

// A building-map zone beside a road of the network world from (0, 0) to
// (250, 0), 20 wide: the zoning services, preview tools that accept every
// preview and the zone test houses (20 x 20 and 40 x 20).
struct BuildingMapZoneOnRoad : sbSimTest, stNetworkUpdateWorld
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
        m_pEntities->AddPrototypeSectionPool(&positions);
        m_pEntities->AddPrototypeSectionPool(&zonesSections);
        m_pWorld->AddPool<vplTestBrick>("VPLBRICK", 0);
        ceComponentPool* surfacePool =
            m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            m_pWorld->AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool);
        m_pWorld->AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0, zones);
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("BMZONE", {"VPLZCOBUILDINGMAPZONE"}));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("BUILDING", {"VPLBRICK"}));
        placement = std::make_unique<vplPlacementManager>(
            nullptr, [](s32) -> vplPlacement* { return OX_NEW(1) vplzScriptedTool(); });
        placement->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ASSERT_TRUE(placement->Init());
        ASSERT_TRUE(placement->Ignite(cmIgniteContext()));
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
        ruler = std::make_unique<sbPlacementRuler>();
        ceEntityPrototype* prototype = m_pEntities->GetPrototype("bm_zone.class");
        ASSERT_NE(nullptr, prototype);
        entity = m_pEntities->CreateEntity(prototype, true);
        ASSERT_NE(nullptr, entity);
        zone = static_cast<vplzCoBuildingMapZone*>(entity->GetComponent(vplzCoBuildingMapZone::E_KIND_TYPE));
        ASSERT_NE(nullptr, zone);
        tool = zone->GetTool();
        ASSERT_NE(nullptr, tool);
    }
    void TearDown() override
    {
        if (tool)
            tool->Clear();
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
        if (entity)
            m_pEntities->ReleaseEntity(entity);
        ruler.reset();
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
        sbSimTest::TearDown();
    }
    // The selector of the zone holds the road, as a road-map zone's selector holds its roads.
    void HoldRoad(bool hold)
    {
        vplzEntitySelector* selector = zoning->GetEntitySelector(false);
        if (hold)
            selector->AddRoad(line->GetEntity()->GetIndex());
        else
            selector->RemoveRoad(line->GetEntity()->GetIndex());
    }
    u32 EntitiesInUse()
    {
        u32 count = 0;
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
                count += recycler->IsInUse(i) ? 1u : 0u;
        return count;
    }
    // A clockwise block whose first side runs along the road at that y (the
    // road's side at -10): its inside lies on the right.
    static oxVector<P3f> Block(f32 top = -10.f)
    {
        return {P3f(20.f, top, 0.f), P3f(230.f, top, 0.f), P3f(230.f, top - 100.f, 0.f), P3f(20.f, top - 100.f, 0.f)};
    }

    stCoTransportLine* line = nullptr;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    ceTypedPrototypeSectionPool<vplPsPlacingZone> zonesSections;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<vplzZoningManager> zoning;
    std::unique_ptr<sbPlacementRuler> ruler;
    ceEntity* entity = nullptr;
    vplzCoBuildingMapZone* zone = nullptr;
    vplzBuildingMapZone* tool = nullptr;
};

// A 20 x 20 building centred at A below the road needs a network point
// within a squared distance of 200 of its front or side corners, and then
// moves that far back; the zone's shape must hold A, and with
// "TurnToIntern" only a road the selector holds snaps it.
TEST_F(BuildingMapZoneOnRoad, ABuildingNeedsANetworkPointNearItsFront)
{
    HoldRoad(true);
    ASSERT_TRUE(tool->UpdateAlongOutline(Block(0.f)));
    const u32 before = (u32)tool->GetSurfaces().size();
    ceEntityPrototype* house = m_pEntities->GetPrototype("bm_square.class");
    ASSERT_NE(nullptr, house);
    struct Row
    {
        const char* name;
        P2f a;
        bool held;
        bool placed;
        f32 centreY;
    };
    const Row rows[] = {
        {"front on the centre line", P2f(100.f, -10.f), true, true, -10.f},
        {"front 10 off: moved back by 10", P2f(100.f, -20.f), true, true, -30.f},
        {"front 15 off: too far", P2f(100.f, -25.f), true, false, 0.f},
        {"outside the zone's shape", P2f(10.f, -10.f), true, false, 0.f},
        {"a road the selector does not hold", P2f(100.f, -10.f), false, false, 0.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HoldRoad(row.held);
        vplzPlacementSurface* surface =
            tool->PlaceBuilding(P3f(row.a.x, row.a.y, 0.f), P3f(row.a.x - 1.f, row.a.y, 0.f), P2f(20.f, 20.f), house);
        EXPECT_EQ(row.placed, surface != nullptr);
        if (surface)
        {
            const P2f centre = PreviewCentre(surface);
            EXPECT_NEAR(row.a.x, centre.x, 1e-3f);
            EXPECT_NEAR(row.centreY, centre.y, 1e-3f);
            tool->RemoveSurface(surface);
        }
        EXPECT_EQ(before, tool->GetSurfaces().size());
    }
}

// A plot building 20 x 20 below the road, not on a road of its own: the road
// near it moves or refuses it only when the selector holds that road
// ("TurnToIntern"); a road not held is not looked at.
TEST_F(BuildingMapZoneOnRoad, APlotBuildingSnapsOnlyToARoadTheSelectorHolds)
{
    ASSERT_TRUE(tool->UpdateAlongOutline(Block(0.f)));
    const u32 before = (u32)tool->GetSurfaces().size();
    ceEntityPrototype* house = m_pEntities->GetPrototype("bm_square.class");
    ASSERT_NE(nullptr, house);
    struct Row
    {
        const char* name;
        bool held;
        f32 y;
        bool placed;
    };
    const Row rows[] = {
        {"held, front on the road's side", true, -20.f, true},
        {"held, front 5 off beyond the limit 1", true, -25.f, false},
        {"not held: placed where it is", false, -25.f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HoldRoad(row.held);
        std::vector<sclCollisionShape*> objects{line->GetShape()};
        vplzPlacementSurface* surface =
            tool->PlaceBuildingAt(P3f(100.f, row.y, 0.f), P3f(99.f, row.y, 0.f), P2f(20.f, 20.f), house, nullptr,
                                  objects, 1.f, -1000.f, 1000.f);
        EXPECT_EQ(row.placed, surface != nullptr);
        if (surface)
        {
            EXPECT_NEAR(row.y, PreviewCentre(surface).y, 1e-3f);
            tool->RemoveSurface(surface);
        }
        EXPECT_EQ(before, tool->GetSurfaces().size());
    }
}

// Along the road's side from x = 20, a range [-20, 200] of 20-wide slots:
// the first slot's centre (x = 10) lies outside the zone, the others stand,
// so the range becomes [0, 200], both ends measured from its old start.
TEST_F(BuildingMapZoneOnRoad, AFilledRangeShrinksToItsUsedSlots)
{
    HoldRoad(true);
    ASSERT_TRUE(tool->UpdateAlongOutline(Block()));
    const u32 before = (u32)tool->GetSurfaces().size();
    vplzMultiLinesGroup group;
    group.Init(P2f(20.f, 20.f));
    f32 from = -20.f;
    f32 to = 200.f;
    EXPECT_TRUE(tool->FillEdgeRange(P3f(20.f, -10.f, 0.f), P3f(230.f, -10.f, 0.f), P2f(1.f, 0.f), P2f(0.f, -1.f),
                                    &group, from, to));
    EXPECT_NEAR(0.f, from, 1e-3f);
    EXPECT_NEAR(200.f, to, 1e-3f);
    EXPECT_EQ(before + 10u, tool->GetSurfaces().size());
}

// Along the block the side on the road fills with buildings on its inner
// side; a second pass gives the first one's previews back and picks the
// same, and a separator before the side leaves the side itself filled.
TEST_F(BuildingMapZoneOnRoad, TwoPassesAlongTheOutlineAreTheSame)
{
    HoldRoad(true);
    const P3f separator(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    oxVector<P3f> separated = Block();
    separated.insert(separated.begin(), separator);
    const struct
    {
        const char* name;
        oxVector<P3f> outline;
    } rows[] = {{"the block", Block()}, {"a separator before the side", separated}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(tool->UpdateAlongOutline(row.outline));
        std::vector<std::pair<f32, f32>> first;
        for (vplzPlacementSurface* child : tool->GetSurfaces())
        {
            EXPECT_TRUE(child->GetState().m_bValid);
            const P2f centre = PreviewCentre(child);
            EXPECT_LT(centre.y, -10.f);
            EXPECT_GT(centre.y, -60.f);
            first.emplace_back(centre.x, centre.y);
        }
        EXPECT_GE(first.size(), 5u);
        const s32 picks = zone->GetPickCounter();
        const u32 live = zoning->GetZoningFactory()->GetLiveCount();
        EXPECT_EQ(tool->GetSurfaces().size(), EntitiesInUse());
        ASSERT_TRUE(tool->UpdateAlongOutline(row.outline));
        std::vector<std::pair<f32, f32>> second;
        for (vplzPlacementSurface* child : tool->GetSurfaces())
        {
            const P2f centre = PreviewCentre(child);
            second.emplace_back(centre.x, centre.y);
        }
        EXPECT_EQ(first, second);
        EXPECT_EQ(picks, zone->GetPickCounter());
        EXPECT_EQ(live, zoning->GetZoningFactory()->GetLiveCount());
        EXPECT_EQ(tool->GetSurfaces().size(), EntitiesInUse());
        tool->Clear();
        EXPECT_EQ(0u, EntitiesInUse());
    }
}

// A line road map's band (the outline-source marker with a line outline
// source) whose strips hold no building fills along its outline; the same
// block without the marker keeps its strip pass.
TEST_F(BuildingMapZoneOnRoad, ALineBandWithoutStripBuildingsFillsAlongItsOutline)
{
    HoldRoad(true);
    vplzLineOutlineSource source;
    const struct
    {
        const char* name;
        bool band;
        bool along;
    } rows[] = {{"a line road map's band", true, true}, {"a block without marker", false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzZoneSurfaceDesc descriptor;
        descriptor.SetHasOutlineSource(row.band);
        descriptor.SetOutlineSource(row.band ? &source : nullptr);
        tool->SetDescriptor(descriptor);
        const bool result = tool->Update(Block());
        bool anyPlot = false;
        for (const vplzBuildingStrip& strip : tool->GetStrips())
            anyPlot = anyPlot || !strip.GetPlots().empty();
        EXPECT_EQ(!row.along, anyPlot);
        EXPECT_TRUE(result);
        ASSERT_FALSE(tool->GetSurfaces().empty());
        if (row.along)
            for (vplzPlacementSurface* child : tool->GetSurfaces())
            {
                const P2f centre = PreviewCentre(child);
                EXPECT_LT(centre.y, -10.f);
                EXPECT_GT(centre.y, -60.f);
            }
        EXPECT_EQ(nullptr, tool->GetDescriptor().GetOutlineSource()) << "the source serves one pass";
        tool->Clear();
    }
}
} // namespace

// A scene reset with a zone half drawn: the zoning manager's reset, which comes before the
// entity manager frees the scene's entities, withdraws the zone's previews, so no preview
// is left for the zone to withdraw once the entities it uses are gone.
TEST_F(BuildingMapZone, ASceneResetWithdrawsTheZonesPreviewsBeforeTheEntitiesGo)
{
    vplzCoBuildingMapZone* zone = Zone();
    ASSERT_NE(nullptr, zone);
    vplzBuildingMapZone* tool = zone->GetTool();
    ASSERT_TRUE(tool->Update(Square(200.f)));
    ASSERT_FALSE(tool->GetSurfaces().empty());
    ASSERT_GT(EntitiesInUse(), 0u);
    EXPECT_TRUE(zoning->Reset(0));
    EXPECT_TRUE(tool->GetSurfaces().empty());
    EXPECT_EQ(0u, Factory().GetLiveCount());
    // Another scene's reset leaves the zones alone.
    ASSERT_TRUE(tool->Update(Square(200.f)));
    ASSERT_FALSE(tool->GetSurfaces().empty());
    EXPECT_TRUE(zoning->Reset(1));
    EXPECT_FALSE(tool->GetSurfaces().empty());
    tool->Clear();
}
