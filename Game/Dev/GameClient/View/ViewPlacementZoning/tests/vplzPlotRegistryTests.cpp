// The plot registry's traversal plots: their rectangles from the slots, the
// strip plots they cut, and the traversal roads asked of the outline source.
#include <gtest/gtest.h>

#include "vplzBuildingStrip.h"
#include "vplzMultiLinesGroup.h"
#include "vplzOutlineSegment.h"
#include "vplzPlotRegistry.h"
#include "vplzRoadmapInterior.h"

namespace
{
// An outline source that takes a traversal road when told to and notes what it was asked.
class vplzRecordingSource : public vplzRoadmapInteriorBase
{
public:
    f32 GetRoadWidth() const override { return 10.f; }
    ceEntityPrototype* GetRoadPrototype() const override { return nullptr; }
    f32 GetBuildingDepth() const override { return 30.f; }
    bool AddTraversalRoad(const P2f& start, const P2f& direction, vplzRoad* road, vplzRoad* facing) override
    {
        facingAsked.push_back(facing);
        starts.push_back(start);
        directions.push_back(direction);
        roadsAsked.push_back(road);
        return accept;
    }
    const oxVector<vplzTraversalSlot>& GetTraversalSlots() const override { return slots; }
    vplzRoadmapInterior* GetChild() const override { return nullptr; }
    void GetInnerRing(oxVector<P3f>&, oxVector<vplzRoad*>&) const override {}
    void GetOuterRing(oxVector<P3f>&, oxVector<vplzRoad*>&) const override {}

    bool accept = false;
    oxVector<vplzTraversalSlot> slots;
    oxVector<P2f> starts;
    oxVector<P2f> directions;
    oxVector<vplzRoad*> facingAsked;
    oxVector<vplzRoad*> roadsAsked;
};

vplzTraversalSlot MakeSlot(const P2f& start, const P2f& end, vplzRoad* ring, vplzRoad* facing = nullptr)
{
    vplzTraversalSlot slot;
    slot.m_fRoadWidth = 10.f;
    slot.m_fStripDepth = 30.f;
    slot.m_Start = start;
    slot.m_End = end;
    slot.m_pRingRoad = ring;
    slot.m_pFacingRoad = facing;
    return slot;
}
} // namespace

TEST(PlotRegistry, CheckAsksTheSourceOncePerTraversalPlot)
{
    vplzRoad* ring = reinterpret_cast<vplzRoad*>(0x10);
    vplzRoad* facing = reinterpret_cast<vplzRoad*>(0x20);
    struct Row
    {
        const char* name;
        bool withSource;
        u32 slots;
        bool accept;
        bool result;
        u32 asked;
    };
    const Row rows[] = {
        {"no slots: true", true, 0u, false, true, 0u},
        {"no source: true", false, 1u, false, true, 0u},
        {"source refuses: false", true, 2u, false, false, 2u},
        {"source accepts: true", true, 2u, true, true, 2u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRecordingSource source;
        source.accept = row.accept;
        oxVector<vplzTraversalSlot> slots;
        for (u32 i = 0; i < row.slots; ++i)
            slots.push_back(MakeSlot(P2f(100.f * i, 0.f), P2f(100.f * i + 40.f, 0.f), ring, facing));
        vplzPlotRegistry registry;
        registry.SetTraversalSlots(slots);
        ASSERT_EQ(row.slots, registry.GetPlots().size());
        EXPECT_EQ(row.result, registry.Check(row.withSource ? &source : nullptr));
        ASSERT_EQ(row.asked, source.starts.size());
        if (row.asked == 0)
            continue;
        // The front middle of the plot, the normal of its front edge, the slot's ring and facing roads.
        EXPECT_NEAR(20.f, source.starts[0].x, 1e-3f);
        EXPECT_NEAR(0.f, source.starts[0].y, 1e-3f);
        EXPECT_NEAR(0.f, source.directions[0].x, 1e-3f);
        EXPECT_NEAR(1.f, std::abs(source.directions[0].y), 1e-3f);
        EXPECT_EQ(ring, source.roadsAsked[0]);
        EXPECT_EQ(facing, source.facingAsked[0]);
    }
}

TEST(PlotRegistry, TraversalPlotsSpanTheRoadWidthAcrossTheStrip)
{
    vplzPlotRegistry registry;
    registry.SetTraversalSlots({MakeSlot(P2f(0.f, 0.f), P2f(40.f, 0.f), nullptr)});
    ASSERT_EQ(1u, registry.GetPlots().size());
    const vplzBuildingPlot& plot = registry.GetPlots()[0];
    EXPECT_NEAR(10.f, plot.GetLength(), 1e-3f);
    EXPECT_NEAR(30.f, plot.GetDepth(), 1e-3f);
    EXPECT_NEAR(20.f, plot.GetRect().GetCentre().x, 1e-3f);
    EXPECT_NEAR(15.f, plot.GetRect().GetCentre().y, 1e-3f);
    EXPECT_TRUE(plot.HasRange());
    EXPECT_NEAR(-20.f, plot.GetRange().x, 1e-3f);
    EXPECT_NEAR(20.f, plot.GetRange().y, 1e-3f);
    EXPECT_TRUE(plot.IsEmpty());
}

// A traversal plot standing across a strip splits it; the piece after it is
// trimmed to whole keys from its far end and the traversal road moves onto its
// side edge, its range used up.
TEST(PlotRegistry, TraversalPlotFallsBetweenTwoPlots)
{
    vplzMultiLinesGroup group;
    group.Init(P2f(20.f, 30.f));
    oxVector<vplzMultiLinesGroup*> groups{&group};
    vplzBuildingStrip strip;
    // The strip runs from -10 to 130 along y = 0.
    strip.Build(vplzOutlineSegment(P3f(0.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f), 0, nullptr), groups, nullptr, 0.2f);
    vplzPlotRegistry registry;
    // The span from (45, 0) to (95, 0): the road stands from 65 to 75 across the strip.
    registry.SetTraversalSlots({MakeSlot(P2f(45.f, 0.f), P2f(95.f, 0.f), nullptr)});
    strip.PlacePlots({}, &group, &registry);
    ASSERT_EQ(2u, strip.GetPlots().size());
    const vplzBuildingPlot& first = strip.GetPlots()[0];
    const vplzBuildingPlot& second = strip.GetPlots()[1];
    // -10 .. 65 is 75 long: three keys from -10.
    EXPECT_NEAR(-10.f, first.GetCorner(0).x, 1e-3f);
    EXPECT_NEAR(60.f, first.GetLength(), 1e-3f);
    // 75 .. 130 is 55 long: two keys back from 130.
    EXPECT_NEAR(130.f, second.GetCorner(3).x, 1e-3f);
    EXPECT_NEAR(40.f, second.GetLength(), 1e-3f);
    const vplzBuildingPlot& traversal = registry.GetPlots()[0];
    EXPECT_FALSE(traversal.HasRange());
    // The road now ends at the second plot's side edge.
    EXPECT_NEAR(second.GetCorner(0).x, traversal.GetCorner(3).x, 1e-3f);
    EXPECT_FALSE(traversal.Meets(first));
    EXPECT_FALSE(traversal.Meets(second));
}

// A key of no width is reported and empties the plot rather than dividing by it.
TEST(PlotRegistry, TrimToAKeyWithoutWidthEmptiesThePlot)
{
    vplzMultiLinesGroup group;
    group.Init(P2f(0.f, 30.f));
    vplzBuildingPlot plot;
    plot.SetFromSegment(P3f(0.f, 0.f, 0.f), P3f(50.f, 0.f, 0.f), &group, 0.f, -0.2f, P2f(1.f, 0.f));
    plot.TrimToKey(true);
    EXPECT_TRUE(plot.IsEmpty());
    EXPECT_FLOAT_EQ(0.f, plot.GetLength());
}
