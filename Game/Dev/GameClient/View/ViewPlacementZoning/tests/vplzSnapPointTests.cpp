/*
 * Checks a snap point's resting state and, one at a time, the static functions that find and
 * choose where it goes: direction fallbacks, axis choice, plugs on a line, road sections, the
 * scene limit and the grid. Most of them work on a vplzSnapQuery, which the test fills with
 * origin, point and mode before the call and from which it reads the result afterwards. The scene,
 * state and ruler objects are not passed in, so the tests that depend on them create them first.
 * No road network is needed here, since sections and plugs are given as plain coordinates.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "sbPlacementRuler.h"
#include "sbSceneManager.h"
#include "vbStateManager.h"
#include "vplzSnapPoint.h"

namespace
{
// The float n representable steps above value.
f32 SnapStepsAbove(f32 value, s32 n)
{
    // Starting from 0, each step is the smallest subnormal float, so offsets of a few steps are
    // far below any tolerance given in units. With n = 0 the value comes back unchanged.
    for (s32 i = 0; i < n; ++i)
        value = std::nextafter(value, INFINITY);
    return value;
}

TEST(SnapPoint, ConstructedDetachedAndUnoriented)
{
    for (const bool building : {false, true})
    {
        vplzBuildingSnapPoint derived;
        vplzSnapPoint plain;
        // The reference binds to the object itself and not to a base class copy, so GetType still
        // answers for the building point through it.
        const vplzSnapPoint& point = building ? static_cast<const vplzSnapPoint&>(derived) : plain;
        EXPECT_EQ(point.m_iRoadSegment, -1);
        EXPECT_TRUE(point.IsUnoriented());
        EXPECT_FALSE(point.IsSnapped());
        EXPECT_FALSE(point.m_bPreviewUsed);
        EXPECT_FALSE(point.m_bAxisSnapped);
        EXPECT_EQ(point.GetConnector(), nullptr);
        EXPECT_EQ(point.m_pRoad, nullptr);
        EXPECT_EQ(point.GetType(), building ? vplzEMultiLinesType_BUILDING : vplzEMultiLinesType_NORMAL);
    }
}

TEST(SnapPoint, GroundPositionDropsHeightAndPreviewFlagIsCleared)
{
    vplzSnapPoint point;
    EXPECT_TRUE(point.SetPosition(P3f(1.f, 2.f, 3.f)));
    EXPECT_EQ(point.GetPosition(), P3f(1.f, 2.f, 3.f));
    EXPECT_TRUE(point.SetGroundPosition(P3f(4.f, 5.f, 6.f)));
    EXPECT_EQ(point.GetPosition(), P3f(4.f, 5.f, 0.f));
    point.m_bPreviewUsed = true;
    // The point holds no preview here; the release succeeds all the same and clears the flag.
    EXPECT_TRUE(point.ReleaseUnusedPreview());
    EXPECT_FALSE(point.m_bPreviewUsed);
}

// A stored direction of no length offers (1, 0) to the next point; the
// previous-to-current direction falls back to (1, 0) at 0.001 or closer.
TEST(SnapPoint, ZeroLengthDirectionsBecomeTheXAxis)
{
    struct Row
    {
        const char* name;
        P2f stored, expected;
    } axes[] = {
        {"no stored direction", P2f(0.f, 0.f), P2f(1.f, 0.f)},
        {"stored direction kept", P2f(0.f, -1.f), P2f(0.f, -1.f)},
    };
    for (const Row& row : axes)
    {
        vplzSnapPoint point;
        point.SetDirection(row.stored);
        EXPECT_EQ(point.GetFallbackAxis(), row.expected) << row.name;
    }

    struct DistanceRow
    {
        const char* name;
        P2f previous, current, expected;
    } distances[] = {
        {"same point", P2f(5.f, 5.f), P2f(5.f, 5.f), P2f(1.f, 0.f)},
        {"0.001 apart", P2f(5.f, 5.f), P2f(5.f, 5.001f), P2f(1.f, 0.f)},
        {"0.01 apart", P2f(5.f, 5.f), P2f(5.f, 5.01f), P2f(0.f, 1.f)},
        {"far along -x", P2f(0.f, 0.f), P2f(-30.f, 0.f), P2f(-1.f, 0.f)},
    };
    for (const DistanceRow& row : distances)
    {
        // The result has unit length: 30 units along -x give (-1, 0), and a gap of 0.01 still
        // gives a full (0, 1).
        const P2f d = vplzSnapPoint::DirectionFromPrevious(row.previous, row.current);
        EXPECT_NEAR(d.x, row.expected.x, 1e-3f) << row.name;
        EXPECT_NEAR(d.y, row.expected.y, 1e-3f) << row.name;
    }
}

// Axis choice among the eight 45-degree turns of the axes offered.
TEST(SnapPoint, AxisChoiceNeedsAnAlmostAlignedPointNearTheLine)
{
    // Sine and cosine of 45 degrees, the components of a diagonal unit vector.
    const f32 s = 0.70710678f;
    struct Row
    {
        const char* name;
        P2f axis, point;
        bool found;
        P2f direction, result;
    } rows[] = {
        {"straight along the axis", P2f(1.f, 0.f), P2f(50.f, 2.f), true, P2f(1.f, 0.f), P2f(50.f, 0.f)},
        {"a turn of the axis", P2f(1.f, 0.f), P2f(-3.f, 40.f), true, P2f(0.f, 1.f), P2f(0.f, 40.f)},
        {"diagonal turn", P2f(0.f, 1.f), P2f(30.f, -29.f), true, P2f(s, -s), P2f(29.5f, -29.5f)},
        {"too far off every turn", P2f(1.f, 0.f), P2f(50.f, 10.f), false, {}, {}},
        {"aligned but beyond 60 units of the line", P2f(1.f, 0.f), P2f(4000.f, 61.f), false, {}, {}},
        {"point on the origin", P2f(1.f, 0.f), P2f(0.f, 0.f), false, {}, {}},
    };
    for (const Row& row : rows)
    {
        vplzSnapQuery query;
        // The origin is left at its default, which the rows take to be (0, 0).
        query.Point = row.point;
        // Both limits have to hold. (50, 10) is only 10 off the x axis but 11.3 degrees away from
        // it and is refused; (4000, 61) is under 1 degree away but more than 60 off the line. A
        // point on the origin has no direction to compare at all.
        EXPECT_EQ(vplzSnapPoint::ChooseAxis(&row.axis, 1, query), row.found) << row.name;
        if (!row.found)
            continue;
        EXPECT_NEAR(query.AxisDirection.x, row.direction.x, 1e-4f) << row.name;
        EXPECT_NEAR(query.AxisDirection.y, row.direction.y, 1e-4f) << row.name;
        // The result is the foot of the perpendicular on the chosen axis. For (30, -29) on (s, -s)
        // the length along it is 59 * s, and 59 * s * s = 29.5 for each component.
        EXPECT_NEAR(query.Result.x, row.result.x, 1e-3f) << row.name;
        EXPECT_NEAR(query.Result.y, row.result.y, 1e-3f) << row.name;
    }
}

TEST(SnapSearch, UlpDistanceCountsRepresentableSteps)
{
    // The two zeros have different bit patterns but must count as the same value.
    EXPECT_EQ(vplzUlpDistance(0.f, -0.f), 0);
    EXPECT_EQ(vplzUlpDistance(1.f, SnapStepsAbove(1.f, 8)), 8);
    // Across zero the steps of both sides add up, 3 + 4 = 7, so subtracting raw bit patterns would
    // not do.
    EXPECT_EQ(vplzUlpDistance(SnapStepsAbove(0.f, 3), -SnapStepsAbove(0.f, 4)), 7);
    EXPECT_EQ(vplzUlpDistance(-1.f, 1.f), vplzUlpDistance(-1.f, 0.f) * 2);
}

// In line mode a plug counts only when its lateral offset from the query line
// is at most 8 ulps from 0.
TEST(SnapSearch, PlugOnTheQueryLineWithinEightUlps)
{
    struct Row
    {
        s32 ulps;
        bool onLine;
    } rows[] = {{0, true}, {7, true}, {8, true}, {9, false}};
    for (const Row& row : rows)
        for (const f32 sign : {1.f, -1.f})
        {
            vplzSnapQuery query;
            query.Origin = P2f(0.f, 0.f);
            query.Direction = P2f(1.f, 0.f);
            // Mode 1 is the line mode; the query line is the x axis, so a plug's y is its lateral
            // offset.
            query.Mode = 1;
            // Both signs are tried because the limit applies to either side of the line. With 0
            // steps the negative sign gives -0, which has to pass like 0.
            const P2f plug(25.f, sign * SnapStepsAbove(0.f, row.ulps));
            EXPECT_EQ(vplzSnapPoint::IsOnQueryLine(query, plug), row.onLine) << row.ulps << " ulps, sign " << sign;
        }
}

// The query: from the origin along +x, 50 units out; snap distance 10.
struct SnapSectionRow
{
    const char* name;
    P3f start, end;
    // When found is false the fields after it are not read, so those rows leave them empty.
    bool found;
    bool fromCircle;
    P2f point;
    f32 height;
};

TEST(SnapSearch, SectionCrossingByCircleThenByLine)
{
    const SnapSectionRow rows[] = {
        // Meets the circle at (48, 14), 47 degrees off the radius.
        {"circle hit", P3f(44.f, 6.f, 0.f), P3f(52.f, 22.f, 4.f), true, true, P2f(48.f, 14.f), 2.f},
        // Tangent to the circle at the point: too steep for the circle, so the line test.
        {"tangent to the circle", P3f(50.f, -10.f, 0.f), P3f(50.f, 10.f, 2.f), true, false, P2f(50.f, 0.f), 1.f},
        // Its circle hits lie outside the segment; crosses the query line at 48.
        {"line crossing within tolerance", P3f(48.f, -10.f, 0.f), P3f(48.f, 10.f, 10.f), true, false, P2f(48.f, 0.f),
         5.f},
        // Both stay inside the circle and would cross the query line at 50.
        {"40 degrees off the direction", P3f(30.f, -16.78f, 0.f), P3f(49.9f, -0.0839f, 0.f), true, false,
         P2f(50.f, 0.f), 0.f},
        {"20 degrees off the direction rejected",
         P3f(30.f, -7.28f, 0.f),
         P3f(49.9f, -0.0364f, 0.f),
         false,
         false,
         {},
         0.f},
        {"parallel far from the point", P3f(10.f, 5.f, 0.f), P3f(30.f, 5.f, 0.f), false, false, {}, 0.f},
        {"too far along the line", P3f(70.f, -10.f, 0.f), P3f(70.f, 10.f, 0.f), false, false, {}, 0.f},
        {"segment of no length", P3f(50.f, 0.f, 0.f), P3f(50.f, 0.f, 0.f), false, false, {}, 0.f},
    };
    for (const SnapSectionRow& row : rows)
    {
        vplzSnapQuery query;
        query.Origin = P2f(0.f, 0.f);
        query.Direction = P2f(1.f, 0.f);
        query.Point = P2f(50.f, 0.f);
        // Has to agree with Origin, Direction and Point: it is the distance of the point along the
        // direction, and the radius of the circle the sections are tested against.
        query.Along = 50.f;
        query.Mode = 1;
        vplzSectionCrossing candidate;
        EXPECT_EQ(vplzSnapPoint::TestSectionCrossing(row.start, row.end, 5.f, query, 10.f, candidate), row.found)
            << row.name;
        if (!row.found)
            continue;
        EXPECT_EQ(candidate.bFromCircle, row.fromCircle) << row.name;
        EXPECT_NEAR(candidate.Point.x, row.point.x, 1e-3f) << row.name;
        EXPECT_NEAR(candidate.Point.y, row.point.y, 1e-3f) << row.name;
        // The height is interpolated along the section. The circle hit at (48, 14) lies halfway
        // from (44, 6) to (52, 22), so heights 0 and 4 give 2.
        EXPECT_NEAR(candidate.Height, row.height, 1e-3f) << row.name;
        // Measured from the query point, not from the origin: (48, 14) less (50, 0) is (-2, 14),
        // which gives 4 + 196 = 200.
        EXPECT_NEAR(candidate.DistanceSq, (candidate.Point - query.Point).LengthSq(), 1e-3f) << row.name;
    }
}
// A 1000-unit scene with a 100-unit border: the playable square spans
// -450 to 450 on both axes.
TEST(SnapSearch, ClampToTheSceneUnlessTheStateFlagIsSet)
{
    sbSceneManager scenes;
    scenes.Init();
    ASSERT_TRUE(scenes.SetSceneDimension(0, 1000.f, 1000.f, 1.f));
    // The margin comes off the whole span, 50 on each side: 1000 - 100 leaves 900, from -450 to
    // 450.
    scenes.SetTerrainBorderMargin(100.f);
    vbStateManager states;
    struct Row
    {
        const char* name;
        P2f origin, point;
        bool flag;
        bool clamped;
        P2f result;
    } rows[] = {
        {"inside", P2f(0.f, 0.f), P2f(300.f, -400.f), false, false, {}},
        {"leaving along x", P2f(0.f, 0.f), P2f(600.f, 0.f), false, true, P2f(450.f, 0.f)},
        {"leaving through a corner side", P2f(0.f, 0.f), P2f(-300.f, -600.f), false, true, P2f(-225.f, -450.f)},
        {"leaving while the flag is set", P2f(0.f, 0.f), P2f(600.f, 0.f), true, false, {}},
    };
    for (const Row& row : rows)
    {
        states.SetFlag(row.flag);
        vplzSnapQuery query;
        query.Origin = row.origin;
        query.Point = row.point;
        // A marker no row expects as a result, which shows that the query's result is left
        // untouched when nothing is clamped.
        query.Result = P3f(-1.f, -1.f, -1.f);
        EXPECT_EQ(vplzSnapPoint::ClampToScene(nullptr, query, 2.f), row.clamped) << row.name;
        if (!row.clamped)
        {
            EXPECT_EQ(query.Result, P3f(-1.f, -1.f, -1.f)) << row.name;
            continue;
        }
        // The point moves back along its line from the origin instead of having each axis cut by
        // itself. (-300, -600) leaves at y = -450, which is 0.75 of the way, so x becomes -225
        // although -300 would still be inside.
        EXPECT_NEAR(query.Result.x, row.result.x, 1e-2f) << row.name;
        EXPECT_NEAR(query.Result.y, row.result.y, 1e-2f) << row.name;
        EXPECT_FLOAT_EQ(query.Result.z, 2.f) << row.name; // no terrain: the offset alone
    }
    states.SetFlag(false);
}

// Grid step 20: free points go to the grid, line points to a grid crossing.
TEST(SnapSearch, FreePlacementOnTheGrid)
{
    // Not passed to PlaceFree, but it has to exist before the calls, as the grid step comes from
    // it.
    sbPlacementRuler ruler;
    struct Row
    {
        const char* name;
        s32 mode;
        P2f origin, point, result;
    } rows[] = {
        {"free: nearest grid node, halves away from 0", 0, P2f(0.f, 0.f), P2f(31.f, -30.f), P2f(40.f, -40.f)},
        {"on a line: grid crossing near the point", 1, P2f(0.f, 3.f), P2f(43.f, 3.f), P2f(40.f, 3.f)},
        {"on a line inside one cell: the point itself", 2, P2f(41.f, 3.f), P2f(43.f, 3.f), P2f(43.f, 3.f)},
    };
    for (const Row& row : rows)
    {
        vplzSnapQuery query;
        query.Mode = row.mode;
        query.Origin = row.origin;
        query.Point = row.point;
        vplzSnapPoint::PlaceFree(query, 1.5f);
        // Free points round each coordinate to the step: 31 / 20 = 1.55 gives 40 and -30 / 20 =
        // -1.5 gives -40. On the line from (0, 3) to (43, 3) the crossings are at 20 and 40, and
        // the one nearer the point is taken while y stays 3. Between 41 and 43 there is no
        // crossing, so the point stays.
        EXPECT_NEAR(query.Result.x, row.result.x, 1e-4f) << row.name;
        EXPECT_NEAR(query.Result.y, row.result.y, 1e-4f) << row.name;
        EXPECT_FLOAT_EQ(query.Result.z, 1.5f) << row.name;
    }
}
} // namespace
