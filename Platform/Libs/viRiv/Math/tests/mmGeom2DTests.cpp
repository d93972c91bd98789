/*
 * Checks the plane geometry helpers: line and circle crossings, projection onto a segment, segment
 * bounds, angle difference, polygon area and winding, and the point-in-polygon test. Rows of
 * hand-worked values are fed to each helper. Where a helper writes through reference arguments,
 * these are first set to values that no successful row expects, so the tests can tell an output
 * that was written from one left alone.
 */
#include "mmGeom2D.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace
{
oxVector<P2f> Geom2DPoints(std::initializer_list<P2f> points)
{
    oxVector<P2f> out;
    out.assign(points.begin(), points.end());
    return out;
}

// The lines are a + u * s and b + v * t. A result of 2 stands for a crossing and 1 for parallel
// lines.
struct LineCase
{
    P2f a, u, b, v;
    u32 result;
    f32 s, t;
};

TEST(mmGeom2D, IntersectLinesTable)
{
    const LineCase cases[] = {
        // crossing axes
        {P2f(0, 0), P2f(1, 0), P2f(3, -2), P2f(0, 1), 2, 3.f, 2.f},
        // scaled directions give scaled parameters
        {P2f(0, 0), P2f(2, 0), P2f(3, -2), P2f(0, 4), 2, 1.5f, 0.5f},
        // diagonal lines through (1, 1)
        {P2f(0, 0), P2f(1, 1), P2f(2, 0), P2f(-1, 1), 2, 1.f, 1.f},
        // parallel and nearly parallel (|d| under 0.0001) leave outputs untouched
        {P2f(0, 0), P2f(1, 0), P2f(0, 1), P2f(1, 0), 1, -7.f, -7.f},
        {P2f(0, 0), P2f(1, 0), P2f(0, 1), P2f(1, 0.00005f), 1, -7.f, -7.f},
    };
    for (const LineCase& c : cases)
    {
        // The start value -7 is also the expected value of the parallel rows, which proves that
        // nothing was written there.
        f32 s = -7.f, t = -7.f;
        EXPECT_EQ(c.result, mmGeom2D::IntersectLines(c.a, c.u, c.b, c.v, s, t));
        EXPECT_NEAR(c.s, s, 1e-5f);
        EXPECT_NEAR(c.t, t, 1e-5f);
        if (c.result == 2)
        {
            // Both parameters must lead to the same point. In the second row 1.5 * (2, 0) gives
            // (3, 0), and (3, -2) + 0.5 * (0, 4) gives (3, 0) as well.
            const P2f p = c.a + c.u * s;
            const P2f q = c.b + c.v * t;
            EXPECT_NEAR(p.x, q.x, 1e-5f);
            EXPECT_NEAR(p.y, q.y, 1e-5f);
        }
    }
}

// The parameters are fractions of the way from p0 to p1, with t0 the far crossing and t1 the near
// one. Nothing clamps them to 0..1, so a caller interested in the segment alone must check the
// range.
struct CircleCase
{
    P2f p0, p1, centre;
    f32 radius;
    u32 result;
    f32 t0, t1;
};

TEST(mmGeom2D, IntersectSegmentCircleTable)
{
    const CircleCase cases[] = {
        // through the centre: far crossing first, near one second
        {P2f(0, 0), P2f(10, 0), P2f(5, 0), 2.f, 2, 0.7f, 0.3f},
        // crossings outside the segment are still reported as parameters
        {P2f(0, 0), P2f(1, 0), P2f(5, 0), 2.f, 2, 7.f, 3.f},
        // tangent
        {P2f(0, 2), P2f(10, 2), P2f(5, 0), 2.f, 2, 0.5f, 0.5f},
        // miss
        {P2f(0, 3), P2f(10, 3), P2f(5, 0), 2.f, 1, 0.f, 0.f},
        // point-like segment
        {P2f(5, 0), P2f(5.005f, 0), P2f(5, 0), 2.f, 1, 0.f, 0.f},
    };
    for (const CircleCase& c : cases)
    {
        // A miss and a point-like segment write 0 to both outputs, unlike the line test, which
        // leaves its outputs alone. A tangent still returns 2, with the same parameter twice.
        f32 t0 = -9.f, t1 = -9.f;
        EXPECT_EQ(c.result, mmGeom2D::IntersectSegmentCircle(c.p0, c.p1, c.centre, c.radius, t0, t1));
        EXPECT_NEAR(c.t0, t0, 1e-4f);
        EXPECT_NEAR(c.t1, t1, 1e-4f);
    }
}

struct ProjectCase
{
    P2f p, a, b;
    f32 t, distSq;
};

TEST(mmGeom2D, ProjectPointOnSegmentTable)
{
    // The return value is the squared distance to the nearest point of the segment, and t is
    // clamped to 0..1. Past the end, (13, 4) is measured from (10, 0): 9 + 16 = 25. A segment
    // without length gives t = 0 and the distance to its point.
    const ProjectCase cases[] = {
        {P2f(3, 4), P2f(0, 0), P2f(10, 0), 0.3f, 16.f},
        {P2f(-2, 1), P2f(0, 0), P2f(10, 0), 0.f, 5.f},  // before the start
        {P2f(13, 4), P2f(0, 0), P2f(10, 0), 1.f, 25.f}, // past the end
        {P2f(10, 2), P2f(0, 0), P2f(10, 0), 1.f, 4.f},  // dot reaches |B - A|^2
        {P2f(1, 1), P2f(2, 2), P2f(2, 2), 0.f, 2.f},    // degenerate segment
    };
    for (const ProjectCase& c : cases)
    {
        f32 t = -1.f;
        EXPECT_NEAR(c.distSq, mmGeom2D::ProjectPointOnSegment(c.p, c.a, c.b, t), 1e-4f);
        EXPECT_NEAR(c.t, t, 1e-6f);
    }
}

TEST(mmGeom2D, SegmentBoundsOrderAndMargin)
{
    struct
    {
        P2f a, b;
        f32 margin;
        // Expected values are in the order minX, minY, maxX, maxY. With margin 2 the x range -3..5
        // grows to -5..7, whichever end comes first.
        mmGeom2D::Rect expected;
    } const cases[] = {
        {P2f(5, -1), P2f(-3, 4), 0.f, {-3.f, -1.f, 5.f, 4.f}},
        {P2f(-3, 4), P2f(5, -1), 2.f, {-5.f, -3.f, 7.f, 6.f}},
        {P2f(1, 1), P2f(1, 1), 0.5f, {0.5f, 0.5f, 1.5f, 1.5f}},
    };
    for (const auto& c : cases)
    {
        mmGeom2D::Rect r{};
        mmGeom2D::GetSegmentBounds(r, c.a, c.b, c.margin);
        EXPECT_EQ(c.expected.minX, r.minX);
        EXPECT_EQ(c.expected.minY, r.minY);
        EXPECT_EQ(c.expected.maxX, r.maxX);
        EXPECT_EQ(c.expected.maxY, r.maxY);
    }
}

TEST(mmGeom2D, AngleDifferenceWraps)
{
    struct
    {
        f32 a, b, expected;
    } const cases[] = {
        {0.5f, 0.2f, 0.3f},
        {0.2f, 0.5f, 0.3f},
        {3.0f, -3.0f, 6.2831855f - 6.f},
        {-3.0f, 3.0f, 6.2831855f - 6.f},
        {0.f, 3.14159265f, 3.14159265f},
        {6.0f, 0.1f, 6.2831855f - 5.9f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, mmAngleDifference(c.a, c.b), 1e-5f) << c.a << " " << c.b;
}

TEST(mmGeom2D, DoubleAreaAndWinding)
{
    struct
    {
        oxVector<P2f> points;
        f32 doubleArea;
        bool clockwise;
    } const cases[] = {
        {Geom2DPoints({}), 0.f, false},
        {Geom2DPoints({P2f(0, 0), P2f(2, 0), P2f(2, 3), P2f(0, 3)}), 12.f, false},
        {Geom2DPoints({P2f(0, 0), P2f(0, 3), P2f(2, 3), P2f(2, 0)}), -12.f, true},
        {Geom2DPoints({P2f(0, 0), P2f(1, 1), P2f(2, 2)}), 0.f, false},
        {Geom2DPoints({P2f(1, 1), P2f(3, 1), P2f(3, 3)}), 4.f, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.doubleArea, mmGeom2D::GetPolygonDoubleArea(c.points));
        EXPECT_EQ(c.clockwise, mmGeom2D::IsClockwise(c.points));
    }
}

TEST(mmGeom2D, PointInPolygonEvenOdd)
{
    const oxVector<P2f> square = Geom2DPoints({P2f(0, 0), P2f(2, 0), P2f(2, 2), P2f(0, 2)});
    oxVector<P2f> squareCW = square;
    // Reversing the points flips the winding, which must not change what is inside.
    std::reverse(squareCW.begin(), squareCW.end());
    // A square with a notch cut down from the top edge.
    const oxVector<P2f> concave = Geom2DPoints({P2f(0, 0), P2f(4, 0), P2f(4, 4), P2f(2, 1), P2f(0, 4)});
    struct
    {
        const oxVector<P2f>* polygon;
        P2f p;
        bool inside;
    } const cases[] = {
        {&square, P2f(1, 1), true},     {&squareCW, P2f(1, 1), true},   {&square, P2f(3, 1), false},
        {&square, P2f(-1, 1), false},   {&square, P2f(1, 3), false},    {&square, P2f(1, -0.5f), false},
        {&concave, P2f(2, 0.5f), true}, {&concave, P2f(2, 2), false}, // in the notch
        {&concave, P2f(3.5f, 3), true}, {&concave, P2f(0.5f, 3), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, mmGeom2D::IsPointInPolygon(*c.polygon, c.p)) << c.p.x << "," << c.p.y;

    // Under three points nothing is inside.
    const oxVector<P2f> two = Geom2DPoints({P2f(0, 0), P2f(2, 2)});
    EXPECT_FALSE(mmGeom2D::IsPointInPolygon(two, P2f(1, 1)));
    EXPECT_FALSE(mmGeom2D::IsPointInPolygon(nullptr, 0, P2f(1, 1)));
}
} // namespace
