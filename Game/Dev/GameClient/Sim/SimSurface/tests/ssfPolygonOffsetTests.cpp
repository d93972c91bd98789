/*
 * Checks how a polygon outline is moved and how the result is cut into clean loops. Offset moves
 * the whole outline by one distance and keeps its point count; a positive distance grows a
 * clockwise square. OffsetByEdge takes one distance per edge in the opposite sense, positive
 * moving inwards, and appends its loops to a flat point list plus a list of loop starts.
 * SplitIntoSimpleLoops is also called directly with hand-made outlines and a reference polygon.
 * Kept loops are clockwise, which shows as a negative doubled area.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "TestSupport/tfRecordingLog.h"
#include "mmGeom2D.h"
#include "ssfPolygon.h"

namespace
{
ssfPolygon SgOffsetPolygon(std::initializer_list<P2f> points)
{
    ssfPolygon p;
    p.SetPoints(oxVector<P2f>(points));
    return p;
}

// Clockwise square from (0, 0) with the given side.
ssfPolygon SgOffsetSquare(f32 side)
{
    return SgOffsetPolygon({P2f(0, 0), P2f(0, side), P2f(side, side), P2f(side, 0)});
}

bool SgOffsetNear(const P2f& a, const P2f& b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }
} // namespace

TEST(SurfaceGeometryOffset, UniformOffsets)
{
    // With a clean result a corner moves by the distance on both axes: side 10 by -4 gives low 0 +
    // 4 = 4 and high 10 - 4 = 6. Side 10 by -6 would give low 6 and high 4, a square turned inside
    // out, so the answer is false.
    const struct
    {
        f32 side;
        f32 distance;
        bool clean;
        f32 low, high; // the expected square, when clean
    } cases[] = {
        {1, 1, true, -1, 2},   {1, -0.4f, true, 0.4f, 0.6f}, {10, -4, true, 4, 6}, {10, 2.5f, true, -2.5f, 12.5f},
        {10, -6, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        const ssfPolygon square = SgOffsetSquare(c.side);
        ssfPolygon out;
        EXPECT_EQ(c.clean, square.Offset(c.distance, out)) << c.side << " by " << c.distance;
        // The point count is kept even when the answer is false, so a caller must go by the return
        // value.
        ASSERT_EQ(4u, out.GetPointCount());
        if (!c.clean)
            continue;
        const P2f expected[4] = {P2f(c.low, c.low), P2f(c.low, c.high), P2f(c.high, c.high), P2f(c.high, c.low)};
        for (u32 i = 0; i < 4; ++i)
            EXPECT_TRUE(SgOffsetNear(expected[i], out.GetPoint(i)))
                << c.side << " by " << c.distance << " [" << i << "] " << out.GetPoint(i).x << "," << out.GetPoint(i).y;
    }
}

TEST(SurfaceGeometryOffset, DegenerateInputs)
{
    // The height range goes to the output.
    ssfPolygon square = SgOffsetSquare(4);
    square.SetHeightRange(P2f(2, 3));
    ssfPolygon out;
    EXPECT_TRUE(square.Offset(1, out));
    EXPECT_EQ(2.0f, out.GetMinZ());
    EXPECT_EQ(3.0f, out.GetMaxZ());

    // A repeated vertex is stepped over: both copies get the same new vertex.
    const ssfPolygon repeated = SgOffsetPolygon({P2f(0, 0), P2f(0, 4), P2f(0, 4), P2f(4, 4), P2f(4, 0)});
    // The corner (0, 4) moves out by 1 on both axes to (-1, 5). The edge between the two copies
    // has no length and so no direction to offset along. The copies are not merged, so the count
    // stays 5.
    EXPECT_TRUE(repeated.Offset(1, out));
    ASSERT_EQ(5u, out.GetPointCount());
    EXPECT_TRUE(SgOffsetNear(P2f(-1, 5), out.GetPoint(1))) << out.GetPoint(1).x << "," << out.GetPoint(1).y;
    EXPECT_TRUE(SgOffsetNear(out.GetPoint(1), out.GetPoint(2))) << out.GetPoint(2).x << "," << out.GetPoint(2).y;

    // Two points are copied and the answer is false.
    const ssfPolygon two = SgOffsetPolygon({P2f(1, 2), P2f(3, 4)});
    EXPECT_FALSE(two.Offset(5, out));
    ASSERT_EQ(2u, out.GetPointCount());
    EXPECT_EQ(P2f(1, 2), out.GetPoint(0));
    EXPECT_EQ(P2f(3, 4), out.GetPoint(1));

    // Offsetting into itself reads the old outline to the end.
    ssfPolygon self = SgOffsetSquare(1);
    // Vertex 2 goes from (1, 1) to (2, 2). It depends on vertex 1, so a pass that overwrote points
    // while still reading them would take the moved (-1, 2) for the old (0, 1).
    EXPECT_TRUE(self.Offset(1, self));
    EXPECT_TRUE(SgOffsetNear(P2f(2, 2), self.GetPoint(2)));
}

TEST(SurfaceGeometryOffset, ByEdgeKeepsTheInnerLoop)
{
    const ssfPolygon square = SgOffsetSquare(10);
    oxVector<P2f> points;
    oxVector<u32> starts;
    EXPECT_TRUE(square.OffsetByEdge(oxVector<f32>(4, 1.0f), points, starts));
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(0u, starts[0]);
    // Every point is one of the four corners (crossing points repeat where loops closed).
    const P2f corners[4] = {P2f(1, 9), P2f(9, 9), P2f(9, 1), P2f(1, 1)};
    bool seen[4] = {false, false, false, false};
    for (const P2f& p : points)
    {
        bool known = false;
        for (u32 i = 0; i < 4; ++i)
            if (SgOffsetNear(corners[i], p))
                known = seen[i] = true;
        EXPECT_TRUE(known) << p.x << "," << p.y;
    }
    for (u32 i = 0; i < 4; ++i)
        EXPECT_TRUE(seen[i]) << i;
    // Repeated crossing points add no area, so the sum is still that of the 8 by 8 square: 64
    // doubled is 128, negative because the loop is clockwise.
    EXPECT_LT(mmGeom2D::GetPolygonDoubleArea(points), 0.0f);
    EXPECT_NEAR(-128.0f, mmGeom2D::GetPolygonDoubleArea(points), 1e-3f);
}

TEST(SurfaceGeometryOffset, ByEdgeRefusalsAndShortOutlines)
{
    tfRecordingLog log;
    const ssfPolygon square = SgOffsetSquare(10);
    // Both lists start with one entry, to tell untouched from cleared and appended from replaced.
    oxVector<P2f> points{P2f(7, 7)};
    oxVector<u32> starts{0};
    for (size_t count : {3u, 5u, 0u})
    {
        EXPECT_FALSE(square.OffsetByEdge(oxVector<f32>(count, 1.0f), points, starts)) << count;
        EXPECT_EQ(1u, points.size()) << count;
        EXPECT_EQ(1u, starts.size()) << count;
    }
    EXPECT_EQ(3u, log.Count(oxLogType_ERROR));

    const ssfPolygon two = SgOffsetPolygon({P2f(1, 2), P2f(3, 4)});
    // The distance count fits here, but two points enclose nothing. The answer is false, yet the
    // points are appended as they are: the list grows from 1 to 3, and the new start is 1, the
    // index of the first point added.
    EXPECT_FALSE(two.OffsetByEdge(oxVector<f32>(2, 1.0f), points, starts));
    ASSERT_EQ(3u, points.size());
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(1u, starts[1]);
    EXPECT_EQ(P2f(3, 4), points[2]);

    // Offsets running out of the outline leave nothing.
    oxVector<P2f> none;
    oxVector<u32> noStarts;
    EXPECT_TRUE(square.OffsetByEdge(oxVector<f32>(4, -1.0f), none, noStarts));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noStarts.empty());
}

TEST(SurfaceGeometryOffset, SplitIntoSimpleLoops)
{
    const ssfPolygon reference = SgOffsetSquare(10);
    // The bow tie's long edges cross at (5, 3). The left half (1, 1), (1, 5), (5, 3) runs
    // clockwise and stays; the right half (5, 3), (9, 1), (9, 5) runs the other way and is
    // dropped.
    const struct
    {
        oxVector<P2f> points;
        bool split;
        u32 loops;
        const char* what;
    } cases[] = {
        // A clockwise square inside the reference: one loop, no split.
        {{P2f(1, 1), P2f(1, 9), P2f(9, 9), P2f(9, 1)}, false, 1, "simple"},
        // Counter-clockwise: dropped.
        {{P2f(1, 1), P2f(9, 1), P2f(9, 9), P2f(1, 9)}, false, 0, "counter-clockwise"},
        // Outside the reference: dropped.
        {{P2f(21, 21), P2f(21, 29), P2f(29, 29), P2f(29, 21)}, false, 0, "outside"},
        // A bow tie: one clockwise half is kept.
        {{P2f(1, 1), P2f(1, 5), P2f(9, 1), P2f(9, 5)}, true, 1, "bow tie"},
        {{P2f(1, 1)}, false, 0, "one point, too few to close"},
    };
    for (const auto& c : cases)
    {
        oxVector<u32> edges;
        for (u32 i = 0; i < (u32)c.points.size(); ++i)
            edges.push_back(i);
        oxVector<P2f> points;
        oxVector<u32> starts;
        EXPECT_EQ(c.split, ssfPolygon::SplitIntoSimpleLoops(reference, c.points, edges, points, starts)) << c.what;
        EXPECT_EQ(c.loops, (u32)starts.size()) << c.what;
        for (u32 k = 0; k < starts.size(); ++k)
        {
            const u32 end = k + 1 < starts.size() ? starts[k + 1] : (u32)points.size();
            oxVector<P2f> loop(points.begin() + starts[k], points.begin() + end);
            EXPECT_LT(mmGeom2D::GetPolygonDoubleArea(loop), 0.0f) << c.what;
            EXPECT_FALSE(loop.empty());
        }
    }
}

TEST(SurfaceGeometryOffset, SplitEndsOnManyCrossings)
{
    // A star polygram whose edges cross many times: the work list ends, with every kept loop clockwise.
    oxVector<P2f> star;
    const u32 count = 41;
    for (u32 i = 0; i < count; ++i)
    {
        // Each step goes 17 of 41 places clockwise. As 41 is prime, each point of the circle is
        // visited once before the outline closes. Radius 40 about (50, 50) stays between 10 and
        // 90, within the reference square.
        const f32 angle = -6.2831855f * (f32)((i * 17) % count) / (f32)count;
        star.push_back(P2f(50.0f + 40.0f * std::cos(angle), 50.0f + 40.0f * std::sin(angle)));
    }
    oxVector<u32> edges;
    for (u32 i = 0; i < count; ++i)
        edges.push_back(i);
    const ssfPolygon reference = SgOffsetSquare(100);
    oxVector<P2f> points;
    oxVector<u32> starts;
    EXPECT_TRUE(ssfPolygon::SplitIntoSimpleLoops(reference, star, edges, points, starts));
    EXPECT_FALSE(starts.empty());
    ssfPolygon whole;
    whole.SetPoints(star);
    oxVector<u32> byEdge;
    oxVector<P2f> byEdgePoints;
    // The same star goes through OffsetByEdge, to see that it ends there too; the loops it returns
    // are not checked.
    EXPECT_TRUE(whole.OffsetByEdge(oxVector<f32>(count, 0.5f), byEdgePoints, byEdge));
}
