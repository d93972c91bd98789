// Building strips along outline segments: the plots cut around standing
// objects and trimmed to whole key widths, the strip's length along straight
// and curved roads, its setback and its own road, and the junctions it meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "ssfOrientedRect.h"
#include "vplzBuildingStrip.h"
#include "vplzMultiLinesGroup.h"
#include "vplzOutlineSegment.h"
#include "vplzPlotCutter.h"
#include "vplzRoadmapElement.h"
#include "vplzSnapNetworkWorld.h"

namespace
{
// An axis-aligned box of a chosen collision type.
class vplzTestBox : public sclCollisionShape
{
public:
    vplzTestBox(const P2f& lo, const P2f& hi, sclECollisionType type) : m_Lo(lo), m_Hi(hi), m_eType(type) {}
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        out.x0 = m_Lo.x - margin;
        out.y0 = m_Lo.y - margin;
        out.x1 = m_Hi.x + margin;
        out.y1 = m_Hi.y + margin;
    }
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect& rect) const override
    {
        ssfOrientedRect own;
        own.SetFromBox(P3f(m_Lo.x, m_Lo.y, -1e6f), P3f(m_Hi.x, m_Hi.y, 1e6f), 0.f);
        return own.Intersects(rect);
    }
    bool ContainsPoint(const P2f& p) const override
    {
        return p.x >= m_Lo.x && p.x <= m_Hi.x && p.y >= m_Lo.y && p.y <= m_Hi.y;
    }
    bool IsType(sclECollisionType type) const override { return type == m_eType; }
    sclECollisionType GetType() const override { return m_eType; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32 edge, sclSegment2D& out) const override
    {
        const P2f c[4] = {m_Lo, P2f(m_Hi.x, m_Lo.y), m_Hi, P2f(m_Lo.x, m_Hi.y)};
        out.a = c[edge & 3];
        out.b = c[(edge + 1) & 3];
    }
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override
    {
        sclSegment2D flat;
        GetEdge(edge, flat);
        out.a = P3f(flat.a.x, flat.a.y, 0.f);
        out.b = P3f(flat.b.x, flat.b.y, 0.f);
    }
    s32 GetEdgeCount() const override { return 4; }

private:
    P2f m_Lo;
    P2f m_Hi;
    sclECollisionType m_eType;
};

vplzMultiLinesGroup MakeGroup(f32 x, f32 y)
{
    vplzMultiLinesGroup group;
    group.Init(P2f(x, y));
    return group;
}

f32 TotalLength(const vplzBuildingStrip& strip)
{
    f32 total = 0.f;
    for (const vplzBuildingPlot& plot : strip.GetPlots())
        total += plot.GetLength();
    return total;
}
} // namespace

// Without a road: a segment from (0, 0) to (80, 0) gives a strip from x -10
// to 90; an object standing from cutX on leaves the part before it.
TEST(BuildingStrip, PlotsBeforeAnObjectAreKeptWhenLongEnoughAndTrimmedToWholeKeys)
{
    struct Row
    {
        const char* name;
        sclECollisionType type;
        f32 cutX;
        u32 plots;
        f32 length;
    };
    const Row rows[] = {
        {"39.8 kept, trimmed to 40", sclECollisionType_ENTITYPOS, 29.8f, 1u, 40.f},
        {"19.7 dropped", sclECollisionType_ENTITYPOS, 9.7f, 0u, 0.f},
        {"a forest never cuts", sclECollisionType_FOREST, 9.7f, 1u, 100.f},
        {"a surface cuts", sclECollisionType_SURFACE, 49.9f, 1u, 60.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzMultiLinesGroup group = MakeGroup(20.f, 30.f);
        oxVector<vplzMultiLinesGroup*> groups{&group};
        vplzBuildingStrip strip;
        strip.Build(vplzOutlineSegment(P3f(0.f, 0.f, 0.f), P3f(80.f, 0.f, 0.f), 0, nullptr), groups, nullptr, 0.2f);
        EXPECT_FLOAT_EQ(100.f, strip.GetRect().GetLength());
        EXPECT_FLOAT_EQ(0.f, strip.GetSetback());
        vplzTestBox box(P2f(row.cutX, -5.f), P2f(300.f, 60.f), row.type);
        strip.PlacePlots({&box}, &group, nullptr);
        ASSERT_EQ(row.plots, strip.GetPlots().size());
        if (row.plots == 0)
            continue;
        const vplzBuildingPlot& plot = strip.GetPlots()[0];
        EXPECT_NEAR(row.length, plot.GetLength(), 1e-3f);
        // Corner 0 stays where the strip starts, the depth is the key's less the strip parameter.
        EXPECT_NEAR(-10.f, plot.GetCorner(0).x, 1e-3f);
        EXPECT_NEAR(0.1f, plot.GetCorner(0).y, 1e-3f);
        EXPECT_NEAR(29.8f, plot.GetDepth(), 1e-3f);
    }
}

// A second, smaller group gets only what the first left free.
TEST(BuildingStrip, TheNextGroupCutsOnlyTheFreeRest)
{
    vplzMultiLinesGroup big = MakeGroup(40.f, 30.f);
    vplzMultiLinesGroup small = MakeGroup(20.f, 20.f);
    oxVector<vplzMultiLinesGroup*> groups{&big, &small};
    vplzBuildingStrip strip;
    // 70 long: the strip runs from -20 to 110, 130 long; big takes 120 of it.
    strip.Build(vplzOutlineSegment(P3f(0.f, 0.f, 0.f), P3f(90.f, 0.f, 0.f), 0, nullptr), groups, nullptr, 0.2f);
    strip.PlacePlots({}, &big, nullptr);
    ASSERT_EQ(1u, strip.GetPlots().size());
    EXPECT_NEAR(120.f, strip.GetPlots()[0].GetLength(), 1e-3f);
    strip.PlacePlots({}, &small, nullptr);
    // The 10 left over is too short for a 20-wide key.
    EXPECT_EQ(1u, strip.GetPlots().size());
}

struct BuildingStripRoad : vplzSnapNetworkWorld
{
    vplzRoad* Road(stCoTransportLine* line, const P2f& a, const P2f& b)
    {
        roads.push_back(std::make_unique<vplzRoad>());
        roads.back()->SetExisting(a, b, line);
        return roads.back().get();
    }
    sclCollisionShape* ShapeOf(stCoTransportLine* line) const { return line->GetShape(); }
    sclCollisionShape* JunctionShape() const
    {
        for (sclCollisionShape* shape : Around(P2f(100.f, 0.f)))
            if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
                return shape;
        return nullptr;
    }
    std::vector<std::unique_ptr<vplzRoad>> roads;
};

// Longer than the segment by twice the first key width along a straight
// network road, by one key width along a curved one.
TEST_F(BuildingStripRoad, StripIsLongerAlongAStraightRoad)
{
    vplzMultiLinesGroup group = MakeGroup(20.f, 30.f);
    oxVector<vplzMultiLinesGroup*> groups{&group};
    struct Row
    {
        const char* name;
        stCoTransportLine* line;
        P3f a;
        P3f b;
        f32 extension;
    };
    const Row rows[] = {
        {"straight", right, P3f(130.f, 10.f, 0.f), P3f(170.f, 10.f, 0.f), 40.f},
        {"curved", curve, P3f(300.f, 10.f, 0.f), P3f(330.f, 40.f, 0.f), 20.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzBuildingStrip strip;
        vplzOutlineSegment segment(row.a, row.b, 0, Road(row.line, P2f(row.a.x, row.a.y), P2f(row.b.x, row.b.y)));
        strip.Build(segment, groups, nullptr, 0.2f);
        ASSERT_EQ(row.line, strip.GetRoadEntity());
        const f32 length = P2f(row.b.x - row.a.x, row.b.y - row.a.y).Length();
        EXPECT_NEAR(length + row.extension, strip.GetRect().GetLength(), 1e-3f);
    }
}

// A strip on the centre line of its road sets back by half the road width
// (less the strip parameter's half) and keeps its plots although its own road
// covers its front; the same road as a plain cutter takes the whole plot.
TEST_F(BuildingStripRoad, OwnRoadCutsOnlyBeyondTheSetbackAndOutsideTheSections)
{
    vplzMultiLinesGroup group = MakeGroup(20.f, 30.f);
    oxVector<vplzMultiLinesGroup*> groups{&group};
    vplzBuildingStrip strip;
    vplzOutlineSegment segment(P3f(140.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f), 0,
                               Road(right, P2f(140.f, 0.f), P2f(160.f, 0.f)));
    strip.Build(segment, groups, nullptr, 0.2f);
    const f32 halfWidth = roads.back()->GetLineWidth() * 0.5f;
    ASSERT_GT(halfWidth, 1.f);
    EXPECT_NEAR(halfWidth - 0.1f, strip.GetSetback(), 1e-3f);
    EXPECT_LE(strip.GetFirstSection(), strip.GetLastSection());
    EXPECT_GE(strip.GetFirstSection(), 0);
    EXPECT_NEAR(30.f - 0.2f + strip.GetSetback(), strip.GetRect().GetDepth(), 1e-3f);

    vplzBuildingPlot plain = strip.GetRect();
    vplzPlotCutter cutter(ShapeOf(right), nullptr);
    oxVector<vplzBuildingPlot> pieces;
    plain.Cut(cutter, pieces);
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_TRUE(pieces.empty());

    strip.PlacePlots({ShapeOf(right)}, &group, nullptr);
    ASSERT_EQ(1u, strip.GetPlots().size());
    EXPECT_NEAR(60.f, strip.GetPlots()[0].GetLength(), 1e-3f);
    // The plot reaches the setback deeper than the key.
    EXPECT_NEAR(30.f - 0.2f + strip.GetSetback(), strip.GetPlots()[0].GetDepth(), 1e-3f);

    // A crossing deeper than the setback cuts the own road's cutter as any other.
    vplzBuildingPlot deep = strip.GetRect();
    vplzPlotCutter soft(ShapeOf(right), nullptr);
    soft.m_iFirstSection = strip.GetFirstSection();
    soft.m_iLastSection = strip.GetLastSection();
    soft.m_fDepthThreshold = strip.GetSetback();
    EXPECT_TRUE(soft.IsSoft());
    deep.Cut(soft, pieces);
    EXPECT_FALSE(deep.IsEmpty());
    EXPECT_NEAR(60.f, deep.GetLength(), 1e-3f);
}

// A junction of the strip's own road is skipped; without a road entity the
// setback is 0 and the junction cuts.
TEST_F(BuildingStripRoad, JunctionCutsOnlyAStripWithoutRoadEntity)
{
    vplzMultiLinesGroup group = MakeGroup(20.f, 30.f);
    oxVector<vplzMultiLinesGroup*> groups{&group};
    sclCollisionShape* junctionShape = JunctionShape();
    ASSERT_NE(nullptr, junctionShape);
    struct Row
    {
        const char* name;
        bool withRoad;
        f32 start;
        f32 length;
    };
    // The segment runs from (110, 0) to (150, 0), on the road's centre line.
    const Row rows[] = {
        {"own road's junction skipped", true, 90.f, 80.f},
        {"no road entity: cut by the junction", false, 0.f, 0.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoad* road = row.withRoad ? Road(right, P2f(110.f, 0.f), P2f(150.f, 0.f)) : nullptr;
        vplzBuildingStrip strip;
        strip.Build(vplzOutlineSegment(P3f(110.f, 0.f, 0.f), P3f(150.f, 0.f, 0.f), 0, road), groups, nullptr, 0.2f);
        if (!row.withRoad)
        {
            EXPECT_FLOAT_EQ(0.f, strip.GetSetback());
        }
        const vplzBuildingPlot before = strip.GetRect();
        strip.PlacePlots({junctionShape}, &group, nullptr);
        if (row.withRoad)
        {
            ASSERT_EQ(1u, strip.GetPlots().size());
            EXPECT_NEAR(row.start, strip.GetPlots()[0].GetCorner(0).x, 1e-3f);
            EXPECT_NEAR(row.length, strip.GetPlots()[0].GetLength(), 1e-3f);
        }
        else
        {
            // Without the road the strip runs from 100 to 160; nothing starts inside the junction.
            ASSERT_TRUE(junctionShape->IntersectsRect(before.GetRect()));
            EXPECT_LT(TotalLength(strip), 60.f);
            for (const vplzBuildingPlot& plot : strip.GetPlots())
                EXPECT_FALSE(junctionShape->IntersectsRect(plot.GetRect()));
        }
    }
}
