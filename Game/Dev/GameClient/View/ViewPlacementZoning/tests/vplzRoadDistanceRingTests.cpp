// The road-distance ring: its emission along the roads of its records, its
// split into near-straight runs and the corner pass over inset loops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vplzOutlineSegment.h"
#include "vplzRoadDistanceRing.h"
#include "vplzRoadmapElement.h"

namespace
{
constexpr f32 kPi = 3.14159265f;

oxVector<P2f> Points(const std::vector<P2f>& list)
{
    oxVector<P2f> out;
    for (const P2f& p : list)
        out.push_back(p);
    return out;
}

oxVector<P2f> RegularPolygon(u32 n, f32 radius)
{
    oxVector<P2f> out;
    for (u32 i = 0; i < n; ++i)
    {
        const f32 a = 2.0f * kPi * (f32)i / (f32)n;
        out.push_back(P2f(radius * std::cos(a), radius * std::sin(a)));
    }
    return out;
}

bool Near(const P2f& a, const P2f& b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }
} // namespace

TEST(RoadDistanceRing, RecordsWithoutRoadsEmitTheirEdgeEndsForwardAndBackward)
{
    vplzRoadDistance records[3];
    const P2f square[4] = {P2f(0, 0), P2f(10, 0), P2f(10, 10), P2f(0, 10)};
    struct Row
    {
        bool withRecords;
        bool reverse;
        bool separators;
    };
    const Row rows[] = {{true, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.withRecords << row.reverse << row.separators);
        vplzRoadDistanceRing ring;
        for (u32 i = 0; i < 4; ++i)
            ring.Append(square[i], row.withRecords && i < 3 ? &records[i] : nullptr);
        oxVector<P2f> out;
        ring.Emit2D(out, true, row.reverse, row.separators);
        const u32 per = row.separators ? 4u : 2u;
        ASSERT_EQ(out.size(), 4u * per);
        for (u32 k = 0; k < 4; ++k)
        {
            const u32 base = k * per + (row.separators ? 1u : 0u);
            // Forward: edge k from point k to k + 1; reverse: edge 3 - k from its end back to its start.
            const P2f a = row.reverse ? square[(4 - k) % 4] : square[k];
            const P2f b = row.reverse ? square[3 - k] : square[(k + 1) % 4];
            EXPECT_TRUE(Near(out[base], a)) << k;
            EXPECT_TRUE(Near(out[base + 1], b)) << k;
            if (row.separators)
            {
                EXPECT_TRUE(vplzRoadDistanceRing::IsSeparator(out[k * per]));
                EXPECT_TRUE(vplzRoadDistanceRing::IsSeparator(out[k * per + 3]));
            }
        }
    }
}

TEST(RoadDistanceRing, ForwardFollowsTheRoadAndReverseTheRingRoad)
{
    // The road bends through (5, -2) under the first edge; the ring road is straight.
    vplzRoad road;
    oxVector<P2f> bent = Points({P2f(-5, 0), P2f(5, -2), P2f(15, 0)});
    ASSERT_TRUE(road.SetFromPolyline(bent, false, nullptr));
    road.GetRoadPolyline() = bent;
    vplzRoad ringRoad;
    ringRoad.SetAdding(P2f(0, 0), P2f(10, 0), nullptr);
    vplzRoadDistance record;
    record.SetRoad(&road);
    record.SetRingRoad(&ringRoad);
    vplzRoadDistanceRing ring;
    ring.Append(P2f(0, 0), &record);
    ring.Append(P2f(10, 0), nullptr);
    ring.Append(P2f(10, 10), nullptr);

    oxVector<P2f> curved;
    ring.Emit2D(curved, true, false, false);
    ASSERT_EQ(curved.size(), 7u);
    EXPECT_TRUE(Near(curved[0], P2f(0, 0)));
    EXPECT_TRUE(Near(curved[1], P2f(5, -2)));
    EXPECT_TRUE(Near(curved[2], P2f(10, 0)));

    oxVector<P2f> chords;
    ring.Emit2D(chords, false, false, false);
    EXPECT_EQ(chords.size(), 6u);

    // Reverse: edge 0 comes last, from point 1 back to point 0, along its ring road.
    oxVector<P2f> back;
    ring.Emit2D(back, true, true, false);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_TRUE(Near(back[4], P2f(10, 0)));
    EXPECT_TRUE(Near(back[5], P2f(0, 0)));
}

TEST(RoadDistanceRing, SplitRunsGroupsEdgesTurningLessThanTheTolerance)
{
    struct Row
    {
        const char* name;
        oxVector<P2f> points;
        std::vector<std::pair<u32, u32>> runs;
    };
    const Row rows[] = {
        {"square", Points({P2f(0, 0), P2f(10, 0), P2f(10, 10), P2f(0, 10)}), {{2, 2}, {3, 3}, {0, 0}, {1, 1}}},
        {"36-gon", RegularPolygon(36, 100.0f), {{20, 54}, {19, 19}}},
        // A bent side of two edges 10 degrees apart stays one run.
        {"bent side",
         Points({P2f(0, 0), P2f(50, 0), P2f(100, 8.816f), P2f(100, 60), P2f(0, 60)}),
         {{2, 2}, {3, 3}, {4, 4}, {0, 1}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzRoadDistanceRing ring;
        for (const P2f& p : row.points)
            ring.Append(p, nullptr);
        oxVector<u32> map;
        oxVector<vplzRoadDistanceRing::Run> runs;
        ring.SplitRuns(vplzRoadDistanceRing::s_fRunCosTolerance, map, runs);
        ASSERT_EQ(runs.size(), row.runs.size());
        for (size_t r = 0; r < runs.size(); ++r)
        {
            EXPECT_EQ(runs[r].m_uFirst, row.runs[r].first) << r;
            EXPECT_EQ(runs[r].m_uLast, row.runs[r].second) << r;
            for (u32 k = runs[r].m_uFirst; k <= runs[r].m_uLast; ++k)
                EXPECT_EQ(map[k % map.size()], (u32)r) << k;
        }
        EXPECT_EQ(map.size(), row.points.size());
    }
}

TEST(RoadDistanceRing, CornerPassCutsOnlySharpCornersBetweenLongEdges)
{
    const f32 a44 = 44.0f * kPi / 180.0f;
    struct Row
    {
        const char* name;
        oxVector<P2f> points;
        size_t count;
        bool result;
    };
    const Row rows[] = {
        // The short side of a triangle is never folded away; its sharp corner is cut.
        {"triangle", Points({P2f(0, 10), P2f(0, 0), P2f(40, 0)}), 4, true},
        // Exactly 45 degrees at (0, 0) stays; 44 degrees is cut into two points.
        {"45 degrees", Points({P2f(0, 0), P2f(200, 0), P2f(200, 100), P2f(100, 100)}), 4, true},
        {"44 degrees", Points({P2f(0, 0), P2f(200, 0), P2f(200, 100 * std::tan(a44)), P2f(100, 100 * std::tan(a44))}),
         5, true},
        // A 30 degree corner at (0, 0) whose next edge is 10 long.
        {"short edge", Points({P2f(0, 0), P2f(8.660254f, 5), P2f(60, 60), P2f(100, 0)}), 4, true},
        // A repeated point goes; an equilateral triangle keeps three points and fails.
        {"duplicate", Points({P2f(0, 0), P2f(100, 0), P2f(100, 0.05f), P2f(100, 100), P2f(0, 100)}), 4, true},
        {"equilateral", RegularPolygon(3, 50.0f), 3, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        oxVector<P2f> points = row.points;
        EXPECT_EQ(vplzRoadDistanceRing::CornerPass(points, 15.0f, kPi / 4.0f), row.result);
        EXPECT_EQ(points.size(), row.count);
    }
    // The triangle's short side (0, 10)-(0, 0) survives; the cut points lie on the corner's
    // edges at 15 / cos(half the corner angle) from (40, 0).
    oxVector<P2f> triangle = rows[0].points;
    vplzRoadDistanceRing::CornerPass(triangle, 15.0f, kPi / 4.0f);
    ASSERT_EQ(triangle.size(), 4u);
    EXPECT_TRUE(Near(triangle[0], P2f(0, 10)));
    EXPECT_TRUE(Near(triangle[1], P2f(0, 0)));
    const f32 cut = 15.0f / std::cos(0.5f * std::atan2(10.0f, 40.0f));
    EXPECT_NEAR((triangle[2] - P2f(40, 0)).Length(), cut, 0.01f);
    EXPECT_NEAR((triangle[3] - P2f(40, 0)).Length(), cut, 0.01f);
    EXPECT_NEAR(triangle[2].y, 0.0f, 1e-4f);
}

TEST(RoadDistanceRing, Emit3DKeepsTheChordOfEachRoadBetweenTheProjectedEnds)
{
    // Edge 0 faces a road 2 beside it, edge 1 has a record without roads, edge 2 none; the
    // ring road of edge 0 runs 3 on the other side.
    vplzRoad road;
    road.SetAdding(P2f(-5, 2), P2f(15, 2), nullptr);
    vplzRoad ringRoad;
    ringRoad.SetAdding(P2f(-10, -3), P2f(20, -3), nullptr);
    vplzRoadDistance records[2];
    records[0].SetRoad(&road);
    records[0].SetRingRoad(&ringRoad);
    vplzRoadDistanceRing ring;
    ring.Append(P2f(0, 0), &records[0]);
    ring.Append(P2f(10, 0), &records[1]);
    ring.Append(P2f(10, 10), nullptr);
    const P3f sep = vplzRoadDistanceRing::Separator3D();
    struct Row
    {
        const char* name;
        bool keep, reverse, separators;
        std::vector<P3f> points;
        std::vector<vplzRoad*> roads;
    };
    const Row rows[] = {
        {"forward",
         true,
         false,
         false,
         {P3f(0, 2, 0), P3f(10, 2, 0), P3f(10, 0, 0), P3f(10, 10, 0), P3f(10, 10, 0), P3f(0, 0, 0)},
         {&road, &road, nullptr, nullptr, nullptr, nullptr}},
        // Without keepRingPoints a road edge starts at its own ring point.
        {"forward, ring start",
         false,
         false,
         false,
         {P3f(0, 0, 0), P3f(0, 2, 0), P3f(10, 2, 0), P3f(10, 0, 0), P3f(10, 10, 0), P3f(10, 10, 0), P3f(0, 0, 0)},
         {nullptr, &road, &road, nullptr, nullptr, nullptr, nullptr}},
        {"forward, separators",
         true,
         false,
         true,
         {sep, P3f(0, 2, 0), P3f(10, 2, 0), sep, sep, P3f(10, 0, 0), P3f(10, 10, 0), sep, sep, P3f(10, 10, 0),
          P3f(0, 0, 0), sep},
         {nullptr, &road, &road, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        // Reverse: edges last to first, each point with its record's ring road; edge 0 from
        // point 1 back to point 0 along the ring road.
        {"reverse",
         false,
         true,
         false,
         {P3f(0, 0, 0), P3f(10, 10, 0), P3f(10, 10, 0), P3f(10, 0, 0), P3f(10, -3, 0), P3f(0, -3, 0)},
         {nullptr, nullptr, nullptr, nullptr, &ringRoad, &ringRoad}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        oxVector<P3f> points;
        oxVector<vplzRoad*> roads;
        ring.Emit3D(points, &roads, row.keep, row.reverse, row.separators);
        ASSERT_EQ(points.size(), row.points.size());
        ASSERT_EQ(roads.size(), row.points.size());
        for (size_t k = 0; k < points.size(); ++k)
        {
            EXPECT_NEAR(points[k].x, row.points[k].x, 1e-3f) << k;
            EXPECT_NEAR(points[k].y, row.points[k].y, 1e-3f) << k;
            EXPECT_NEAR(points[k].z, row.points[k].z, 1e-3f) << k;
            EXPECT_EQ(roads[k], row.roads[k]) << k;
        }
        // Without a road list the same points come out.
        oxVector<P3f> alone;
        ring.Emit3D(alone, nullptr, row.keep, row.reverse, row.separators);
        EXPECT_EQ(alone.size(), points.size());
    }
}

TEST(RoadDistanceRing, OutlineSegmentsSkipUnsetEndsAndShortOnes)
{
    const f32 unset = vplzOutlineSegment::s_fUnset;
    struct Row
    {
        P3f start, end;
        bool skip;
    };
    const Row rows[] = {
        {P3f(0, 0, 0), P3f(30, 0, 0), false},
        // 500 squared is the limit: just under it skipped, at it kept.
        {P3f(0, 0, 0), P3f(22.36f, 0, 0), true},
        {P3f(0, 0, 0), P3f(20, 10, 0), false},
        {P3f(0, 0, 0), P3f(20, 0, 10), false}, // the height counts
        {P3f(0, 0, 0), P3f(0, 0, 0), true},
        {P3f(unset, 0, 0), P3f(100, 0, 0), true},
        {P3f(0, 0, 0), P3f(100, 0, unset), true},
    };
    vplzRoad road;
    for (const Row& row : rows)
    {
        const vplzOutlineSegment segment(row.start, row.end, 1, &road);
        EXPECT_EQ(segment.m_bSkip, row.skip) << &row - rows;
        EXPECT_EQ(segment.m_uKind, 1u);
        EXPECT_EQ(segment.m_pRoad, &road);
    }
}
