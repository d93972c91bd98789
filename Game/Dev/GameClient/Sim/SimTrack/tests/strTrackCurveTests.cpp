/*
 * Checks the geometry of a track curve: a start, an end and control points whose z is not a height
 * but the setback at which the corner is cut. BuildPieces turns these into straight segments and
 * arcs, and the tests check length, points by distance, drawing and crossings against values
 * worked out by hand. Length is measured in the plane, while height runs evenly from start to end.
 * The last test checks the arc intersection functions on their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport/tfStringTable.h"
#include "mgShape3D.h"
#include "strTrackCurve.h"

namespace
{
constexpr f32 kTrackCurvePi = 3.14159265f;

struct TrackConfigCurve : ::testing::Test
{
    tfStringTableLog m_Log;
    oxVector<P3f> m_Controls;
    // The curve keeps a pointer to m_Controls, which each call refills. It is valid only while the
    // fixture lives, and a second call changes the control points of a curve made earlier, so
    // finish with one before making the next.
    strTrackCurve Curve(P3f start, P3f end, std::initializer_list<P3f> controls)
    {
        m_Controls.assign(controls.begin(), controls.end());
        strTrackCurve curve;
        curve.m_pControlPoints = &m_Controls;
        curve.m_Start = start;
        curve.m_End = end;
        return curve;
    }
};

TEST_F(TrackConfigCurve, CornerBecomesAnArc)
{
    // The setback of 2 cuts the corner at (10, 0) back to (8, 0) and (10, 2). At a right angle the
    // radius equals the setback, so a quarter circle of radius 2 around (8, 2) joins them. Its
    // length is pi, and the two legs add 8 each: 16 + pi.
    const strTrackCurve curve = Curve(P3f(0, 0, 0), P3f(10, 10, 0), {P3f(10, 0, 2)});
    oxVector<strCurveSegment> segments;
    oxVector<strCurveArc> arcs;
    strTrackCurve::BuildPieces(curve, segments, arcs);
    ASSERT_EQ(2u, segments.size());
    ASSERT_EQ(1u, arcs.size());
    EXPECT_FLOAT_EQ(8.0f, segments[0].m_To.x);
    EXPECT_FLOAT_EQ(0.0f, segments[0].m_To.y);
    EXPECT_FLOAT_EQ(10.0f, segments[1].m_From.x);
    EXPECT_FLOAT_EQ(2.0f, segments[1].m_From.y);
    const P2f centre = arcs[0].GetCentre();
    EXPECT_NEAR(8.0f, centre.x, 1e-5f);
    EXPECT_NEAR(2.0f, centre.y, 1e-5f);
    EXPECT_NEAR(10.0f, arcs[0].m_End.x, 1e-5f);
    EXPECT_NEAR(2.0f, arcs[0].m_End.y, 1e-5f);
    EXPECT_NEAR(16.0f + kTrackCurvePi, strTrackCurve::GetLength(curve), 1e-4f);
}

TEST_F(TrackConfigCurve, PointsAlongTheCourse)
{
    const strTrackCurve curve = Curve(P3f(0, 0, 0), P3f(10, 10, 4), {P3f(10, 0, 2)});
    const f32 length = strTrackCurve::GetLength(curve);
    struct Case
    {
        f32 m_fDistance;
        P2f m_Point;
        P2f m_Direction;
    };
    const f32 h = std::sqrt(2.0f);
    // 8 + pi/2 is halfway round the arc, 45 degrees on, where the offset from the centre is
    // sqrt(2) on each axis. 12 + pi lies 8 + pi + 4 along, so 4 up the second leg from (10, 2). A
    // distance past the end is held at the end point with the last direction.
    const Case cases[] = {
        {4.0f, P2f(4, 0), P2f(1, 0)},
        {8.0f + kTrackCurvePi / 2.0f, P2f(8 + h, 2 - h), P2f(h / 2, h / 2)},
        {12.0f + kTrackCurvePi, P2f(10, 6), P2f(0, 1)},
        {length + 50.0f, P2f(10, 10), P2f(0, 1)}, // past the end
    };
    for (const Case& c : cases)
    {
        P3f point, direction;
        strTrackCurve::GetPointAtDistance(curve, c.m_fDistance, length, point, &direction);
        EXPECT_NEAR(c.m_Point.x, point.x, 1e-4f) << c.m_fDistance;
        EXPECT_NEAR(c.m_Point.y, point.y, 1e-4f) << c.m_fDistance;
        EXPECT_NEAR(c.m_Direction.x, direction.x, 1e-4f) << c.m_fDistance;
        EXPECT_NEAR(c.m_Direction.y, direction.y, 1e-4f) << c.m_fDistance;
        // The direction stays flat although this course climbs from 0 to 4.
        EXPECT_FLOAT_EQ(0.0f, direction.z);
    }
    P3f half;
    // The direction may be left out by passing null. Half the length gives half the climb, 2.
    strTrackCurve::GetPointAtDistance(curve, length / 2, length, half, nullptr);
    EXPECT_FLOAT_EQ(2.0f, half.z);
}

TEST_F(TrackConfigCurve, StraightAndCollinearCourses)
{
    const strTrackCurve straight = Curve(P3f(0, 0, 2), P3f(6, 8, 4), {});
    // Only the plane counts: 6 and 8 give 10, and the rise from 2 to 4 adds nothing.
    EXPECT_FLOAT_EQ(10.0f, strTrackCurve::GetLength(straight));
    P3f middle;
    strTrackCurve::GetPointAtDistance(straight, 5.0f, 10.0f, middle, nullptr);
    EXPECT_FLOAT_EQ(3.0f, middle.x);
    EXPECT_FLOAT_EQ(4.0f, middle.y);
    EXPECT_FLOAT_EQ(3.0f, middle.z);

    const strTrackCurve collinear = Curve(P3f(0, 0, 0), P3f(10, 0, 0), {P3f(5, 0, 1)});
    oxVector<strCurveSegment> segments;
    oxVector<strCurveArc> arcs;
    strTrackCurve::BuildPieces(collinear, segments, arcs);
    // A control point on the straight line has no turn to round, so the stretch between the two
    // setback points, 4 to 6, becomes a third segment. The length stays 4 + 2 + 4 = 10.
    EXPECT_EQ(0u, arcs.size());
    ASSERT_EQ(3u, segments.size());
    EXPECT_FLOAT_EQ(4.0f, segments[1].m_From.x);
    EXPECT_FLOAT_EQ(6.0f, segments[1].m_To.x);
    EXPECT_FLOAT_EQ(10.0f, strTrackCurve::GetLength(collinear));
}

TEST_F(TrackConfigCurve, DegenerateCoursesGiveNoNaN)
{
    struct Case
    {
        P3f m_Start;
        P3f m_End;
        P3f m_Control;
    };
    const Case cases[] = {
        {P3f(0, 0, 0), P3f(10, 10, 0), P3f(0, 0, 1)},   // zero-length first leg
        {P3f(0, 0, 0), P3f(10, 10, 0), P3f(10, 0, 0)},  // setback 0
        {P3f(0, 0, 0), P3f(0, 0, 5), P3f(0, 0, 0)},     // everything at one point
        {P3f(0, 0, 0), P3f(10, 10, 0), P3f(10, 10, 3)}, // zero-length last leg
    };
    for (const Case& c : cases)
    {
        const strTrackCurve curve = Curve(c.m_Start, c.m_End, {c.m_Control});
        const f32 length = strTrackCurve::GetLength(curve);
        EXPECT_FALSE(std::isnan(length));
        for (f32 d : {0.0f, 0.5f * length, length, length + 1.0f})
            for (f32 total : {length, 0.0f})
            {
                P3f point, direction;
                strTrackCurve::GetPointAtDistance(curve, d, total, point, &direction);
                EXPECT_FALSE(std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z)) << d;
                EXPECT_FALSE(std::isnan(direction.x) || std::isnan(direction.y)) << d;
            }
    }
}

TEST_F(TrackConfigCurve, DrawSkipsPointsThatCoincide)
{
    const mgColor red(255, 0, 0, 255), blue(0, 0, 255, 255);
    struct Case
    {
        P3f m_Control;
        u32 m_uLines;
    };
    // Start, F, seven arc points, H, end; a corner of setback 0 keeps only start, corner, end.
    const Case cases[] = {{P3f(10, 0, 2), 10}, {P3f(10, 0, 0), 2}, {P3f(5, 5, 1), 3}};
    for (const Case& c : cases)
    {
        mgShape3D shape;
        const strTrackCurve curve = Curve(P3f(0, 0, 0), P3f(10, 10, 10), {c.m_Control});
        strTrackCurve::Draw(curve, red, blue, shape);
        // Stops here on a wrong count, since front() and back() below need lines to exist.
        ASSERT_EQ(c.m_uLines, shape.GetLines().size()) << c.m_Control.x;
        const auto& lines = shape.GetLines();
        EXPECT_EQ(red, lines.front().m_FromColor);
        EXPECT_EQ(blue, lines.back().m_ToColor);
        EXPECT_FLOAT_EQ(0.0f, lines.front().m_From.z);
        EXPECT_FLOAT_EQ(10.0f, lines.back().m_To.z);
        for (u32 i = 1; i < lines.size(); ++i)
        {
            // Compared exactly: each line must start at the very point and colour where the one
            // before ended, or the drawn course would show gaps or jumps in its colour.
            EXPECT_EQ(lines[i - 1].m_To.x, lines[i].m_From.x);
            EXPECT_EQ(lines[i - 1].m_ToColor, lines[i].m_FromColor);
        }
    }
}

TEST_F(TrackConfigCurve, Crossings)
{
    // The curves below hold pointers to these vectors, so they must outlive the cases.
    oxVector<P3f> noControls, cornerB;
    cornerB.push_back(P3f(50, 0, 2));
    struct Case
    {
        strTrackCurve m_A;
        strTrackCurve m_B;
        bool m_bCross;
    };
    // In the last case B's first leg runs from (50, 0) back through (10, 0) and on to (-90, 0), so
    // it meets A at (0, 0). The straight B before it lies on the same line but stays at x = 10 and
    // beyond.
    const Case cases[] = {
        {{&noControls, P3f(0, 0, 0), P3f(10, 10, 0)}, {&noControls, P3f(0, 10, 0), P3f(10, 0, 0)}, true},
        {{&noControls, P3f(0, 0, 0), P3f(10, 0, 0)}, {&noControls, P3f(0, 1, 0), P3f(10, 1, 0)}, false},
        // Straight B is not lengthened.
        {{&noControls, P3f(0, -5, 0), P3f(0, 5, 0)}, {&noControls, P3f(10, 0, 0), P3f(50, 0, 0)}, false},
        // With a corner, B's ends reach 100 further.
        {{&noControls, P3f(0, -5, 0), P3f(0, 5, 0)}, {&cornerB, P3f(10, 0, 0), P3f(50, 50, 0)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bCross, strTrackCurve::IntersectsCurve(c.m_A, c.m_B));

    const strTrackCurve corner = Curve(P3f(0, 0, 0), P3f(10, 10, 0), {P3f(10, 0, 2)});
    oxVector<P2f> points;
    oxVector<u32> starts;
    // Polyline 0 runs far away; polyline 1 crosses the arc only; the gap between them is no edge.
    points.push_back(P2f(100, 100));
    points.push_back(P2f(120, 100));
    // Holds the index of each polyline's first point; without the 2 added below, the step from
    // (120, 100) to (9, 0.5) would count as an edge.
    starts.push_back(0);
    EXPECT_FALSE(strTrackCurve::IntersectsPolylines(corner, points, starts));
    // This edge starts inside the circle around (8, 2) and leaves it at (9.6, 0.8), on the arc. It
    // passes x = 10 at y = 1, below the second leg, so only the arc can be hit.
    points.push_back(P2f(9.0f, 0.5f));
    points.push_back(P2f(11.0f, 1.5f));
    starts.push_back(2);
    EXPECT_TRUE(strTrackCurve::IntersectsPolylines(corner, points, starts));
    points[2] = P2f(20, 0);
    points[3] = P2f(20, 1);
    EXPECT_FALSE(strTrackCurve::IntersectsPolylines(corner, points, starts));
}

TEST_F(TrackConfigCurve, ArcTestsCountOnlyTheArc)
{
    // Quarter arc from (8, 0) to (10, 2) around (8, 2).
    sltArc arc;
    arc.m_Start = P2f(8, 0);
    arc.m_End = P2f(10, 2);
    // The normals point from the ends to the centre: (8, 0) + 2 * (0, 1) and (10, 2) + 2 * (-1, 0)
    // both give (8, 2). They must agree with the radius.
    arc.m_StartNormal = P2f(0, 1);
    arc.m_EndNormal = P2f(-1, 0);
    arc.m_fRadius = 2.0f;
    struct Case
    {
        P2f m_From;
        P2f m_To;
        bool m_bMeets;
    };
    const Case cases[] = {
        {P2f(8, 2), P2f(12, -2), true},      // through the arc
        {P2f(8, 2), P2f(4, 6), false},       // through the opposite side of the circle
        {P2f(8, 2), P2f(8.5f, 1.5f), false}, // inside, too short
        {P2f(0, -5), P2f(20, -5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bMeets, sltArcIntersectsSegment(arc, c.m_From, c.m_To)) << c.m_To.x;
    sltArc other;
    other.m_Start = P2f(11, 0);
    other.m_End = P2f(9, 2);
    other.m_StartNormal = P2f(-1, 0);
    other.m_EndNormal = P2f(0, -1);
    other.m_fRadius = 2.0f; // around (9, 0)
    // The two circles meet near (9.98, 1.74) and (7.02, 0.26). The first point lies on both
    // quarters.
    EXPECT_TRUE(sltArcIntersectsArc(arc, other));
    sltArc away = other;
    away.m_Start = P2f(7, 0);
    away.m_End = P2f(9, -2);
    away.m_StartNormal = P2f(1, 0);
    away.m_EndNormal = P2f(0, 1); // the lower-left quarter around (9, 0)
    // Same circle as the arc before, but neither meeting point is on its lower-left quarter, so
    // crossing circles alone must not count.
    EXPECT_FALSE(sltArcIntersectsArc(arc, away));
}
} // namespace
