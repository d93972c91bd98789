// The building-map zone over a zone entity: the slots of a plot front, the
// strip order along a straight side, the same picks in two passes with every
// preview of the first given back, an outline too short to fill, and the fake
// gauges' plot sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ceEntity.h"
#include "ssfCoSurfacePosition.h"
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
} // namespace
