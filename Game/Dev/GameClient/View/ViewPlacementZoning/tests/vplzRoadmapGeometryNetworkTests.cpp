// The road-map geometry that reads the network: snapping onto a road object,
// the width along a snap point's road and the crossings of a planned road, on
// the straight road, its T junction and the curved road.
#include <gtest/gtest.h>

#include "vplzRoadmapGeometry.h"
#include "vplzSnapNetworkWorld.h"

namespace
{
using vplzRoadmapGeometry::SnapAlongToSegment;

// Probes against the segment from (0, 0) to (100, 0), or as the row says.
TEST(NetworkGeometry, SnapAlongToSegmentInsideAtEndsAndOnTheGrid)
{
    // The probe line runs through origin along direction, and distances are measured from
    // reference. In the first row the line meets the segment at (30, 0), 5 from (30, 5): a reach
    // of 10 accepts it, a reach of 4 does not.
    struct Row
    {
        const char* name;
        // The vector is the segment's extent and not its end point: in the grid row (0, 5) plus
        // (100, 100) ends at (100, 105).
        P2f start, vector, origin, direction, reference;
        // A probe at level 1 loses to a best at 15 even though it is nearer, 5 against 9. At equal
        // levels distance decides: the best at (30, 4) is 1 away and stands against a crossing 5
        // away.
        s32 probeLevel, bestLevel;
        P2f best; // the existing best when bestLevel is not 0
        bool grid;
        // When the crossing falls outside the segment, the nearer end is tried instead. From (3,
        // 2) the start is 3.6 away and the end 5.4, so the start wins; from (4, 2) both are 4.47
        // away and neither is taken.
        f32 maxDistance;
        bool found;
        P2f result;
    } rows[] = {
        {"crossing inside within reach",
         P2f(0.f, 0.f),
         P2f(100.f, 0.f),
         P2f(30.f, 20.f),
         P2f(0.f, -1.f),
         P2f(30.f, 5.f),
         15,
         0,
         {},
         false,
         10.f,
         true,
         P2f(30.f, 0.f)},
        {"crossing beyond maxDistance",
         P2f(0.f, 0.f),
         P2f(100.f, 0.f),
         P2f(30.f, 20.f),
         P2f(0.f, -1.f),
         P2f(30.f, 5.f),
         15,
         0,
         {},
         false,
         4.f,
         false,
         {}},
        {"a weaker probe than the best",
         P2f(0.f, 0.f),
         P2f(100.f, 0.f),
         P2f(30.f, 20.f),
         P2f(0.f, -1.f),
         P2f(30.f, 5.f),
         1,
         15,
         P2f(30.f, 9.f),
         false,
         10.f,
         false,
         {}},
        {"a nearer best stands",
         P2f(0.f, 0.f),
         P2f(100.f, 0.f),
         P2f(30.f, 20.f),
         P2f(0.f, -1.f),
         P2f(30.f, 5.f),
         15,
         15,
         P2f(30.f, 4.f),
         false,
         10.f,
         false,
         {}},
        {"a farther best is replaced", P2f(0.f, 0.f), P2f(100.f, 0.f), P2f(30.f, 20.f), P2f(0.f, -1.f), P2f(30.f, 5.f),
         15, 1, P2f(30.f, 12.f), false, 10.f, true, P2f(30.f, 0.f)},
        {"parallel line",
         P2f(0.f, 0.f),
         P2f(100.f, 0.f),
         P2f(0.f, 5.f),
         P2f(1.f, 0.f),
         P2f(30.f, 5.f),
         15,
         0,
         {},
         false,
         10.f,
         false,
         {}},
        {"outside the segment: its start",
         P2f(0.f, 0.f),
         P2f(8.f, 0.f),
         P2f(20.f, 20.f),
         P2f(0.f, -1.f),
         P2f(3.f, 2.f),
         15,
         0,
         {},
         false,
         10.f,
         true,
         P2f(0.f, 0.f)},
        {"outside the segment: its strictly nearer end",
         P2f(0.f, 0.f),
         P2f(8.f, 0.f),
         P2f(20.f, 20.f),
         P2f(0.f, -1.f),
         P2f(6.f, 2.f),
         15,
         0,
         {},
         false,
         10.f,
         true,
         P2f(8.f, 0.f)},
        {"outside the segment: ends equally far",
         P2f(0.f, 0.f),
         P2f(8.f, 0.f),
         P2f(20.f, 20.f),
         P2f(0.f, -1.f),
         P2f(4.f, 2.f),
         15,
         0,
         {},
         false,
         10.f,
         false,
         {}},
        // (47, 52) rounds to (40, 60), which slides along x back onto y = x + 5.
        {"grid point slid back onto the segment",
         P2f(0.f, 5.f),
         P2f(100.f, 100.f),
         P2f(47.f, 80.f),
         P2f(0.f, -1.f),
         P2f(47.f, 52.f),
         15,
         0,
         {},
         true,
         10.f,
         true,
         P2f(55.f, 60.f)},
    };
    for (const Row& row : rows)
    {
        // Both best and level are read as the match to beat and overwritten on success, so each
        // row works on its own copies.
        P3f best(row.best.x, row.best.y, 0.f);
        s32 level = row.bestLevel;
        EXPECT_EQ(row.found, SnapAlongToSegment(row.origin, row.direction, row.start, row.vector, row.reference, best,
                                                row.probeLevel, level, row.grid, 20.f, row.maxDistance))
            << row.name;
        // A hit raises or keeps the level at the probe's own; a miss must leave the caller's level
        // as it was.
        EXPECT_EQ(row.found ? row.probeLevel : row.bestLevel, level) << row.name;
        if (!row.found)
            continue;
        // The grid row's result (55, 60) lies 11.3 from its reference (47, 52) although the reach
        // is 10. The reach therefore applies to the crossing itself, before rounding and sliding
        // move it.
        EXPECT_NEAR(row.result.x, best.x, 1e-3f) << row.name;
        EXPECT_NEAR(row.result.y, best.y, 1e-3f) << row.name;
    }
}

using NetworkGeometryRoads = vplzSnapNetworkWorld;

TEST_F(NetworkGeometryRoads, SnapToRoadObjectByLevel)
{
    sclCollisionShape* junctionShape = junction->GetCollisionShape();
    struct Row
    {
        const char* name;
        sclCollisionShape* object;
        P2f point;
        bool hasPrevious;
        P2f previous;
        // The strength of the match the caller already holds. At 15 neither the junction nor the
        // perpendicular onto the stem can replace it.
        s32 level;
        bool found;
        P2f result;
        // The level tells how good the hit is: a perpendicular gives 1, a free end or a ray from
        // the previous point gives 15, and a junction centre leaves the 0 it was called with. The
        // ray along y = 60 reaches (100, 60), the same point a perpendicular would give, but rates
        // higher.
        s32 resultLevel;
    } rows[] = {
        {"a junction gives its centre", junctionShape, P2f(104.f, 3.f), false, {}, 0, true, P2f(100.f, 0.f), 0},
        {"a junction below a strong match", junctionShape, P2f(104.f, 3.f), false, {}, 15, false, {}, 15},
        {"the perpendicular onto the stem",
         stem->GetShape(),
         P2f(97.f, 120.f),
         false,
         {},
         0,
         true,
         P2f(100.f, 120.f),
         1},
        {"the stem's free end", stem->GetShape(), P2f(102.f, 146.f), false, {}, 0, true, P2f(100.f, 150.f), 15},
        {"the ray from the previous point", stem->GetShape(), P2f(97.f, 60.f), true, P2f(0.f, 60.f), 0, true,
         P2f(100.f, 60.f), 15},
        {"nothing beats the caller's strong match", stem->GetShape(), P2f(97.f, 120.f), false, {}, 15, false, {}, 15},
        {"the curved road's second leg", curve->GetShape(), P2f(343.f, 80.f), false, {}, 0, true, P2f(340.f, 80.f), 1},
    };
    for (const Row& row : rows)
    {
        // No row expects negative coordinates, so a call that reports a hit without writing the
        // point fails the comparison below.
        P3f out(-1.f, -1.f, -1.f);
        s32 level = row.level;
        EXPECT_EQ(row.found, vplzRoadmapGeometry::SnapToRoadObject(row.object, row.point,
                                                                   row.hasPrevious ? &row.previous : nullptr, nullptr,
                                                                   false, false, out, level, 20.f, 10.f))
            << row.name;
        EXPECT_EQ(row.resultLevel, level) << row.name;
        if (!row.found)
            continue;
        EXPECT_NEAR(row.result.x, out.x, 1e-3f) << row.name;
        EXPECT_NEAR(row.result.y, out.y, 1e-3f) << row.name;
    }
}

// Roads are 20 wide; anything more than 45 degrees off gets the default 7.
TEST_F(NetworkGeometryRoads, RoadWidthAlongWhatThePointRestsOn)
{
    // The three points rest on different things: a segment of a road, a junction's centre and one
    // end of a line. Each kind finds its road direction in its own way.
    vplzSnapPoint onRoad;
    onRoad.m_pRoad = left;
    onRoad.m_iRoadSegment = 0;
    vplzSnapPoint atJunction;
    atJunction.Attach(centre, m_pRoad);
    vplzSnapPoint atEnd;
    atEnd.Attach(stem->GetPlug(1), m_pRoad);
    // The line's end is asked with (0, -1) below and still gives 20, so the sign of the direction
    // does not matter there. At the junction it does: (0, 1) finds the stem, while (0, -1) finds
    // no road and gets the default.
    atEnd.SetDirection(P2f(0.f, 1.f));
    struct Row
    {
        const char* name;
        const vplzSnapPoint* point;
        // Unit vectors, compared by their angle to the road. Against a road along x, (-0.8, 0.6)
        // has a cosine of 0.8 in size, above the 0.707 of 45 degrees, and gets 20; (0.6, 0.8) has
        // only 0.6 and gets 7.
        P2f direction;
        f32 width;
    } rows[] = {
        {"along the road", &onRoad, P2f(1.f, 0.f), 20.f},
        {"against the road", &onRoad, P2f(-0.8f, 0.6f), 20.f},
        {"across the road", &onRoad, P2f(0.f, 1.f), 7.f},
        {"53 degrees off the road", &onRoad, P2f(0.6f, 0.8f), 7.f},
        {"into the junction's stem", &atJunction, P2f(0.f, 1.f), 20.f},
        {"along the junction's left road", &atJunction, P2f(-1.f, 0.f), 20.f},
        {"where the junction has no road", &atJunction, P2f(0.f, -1.f), 7.f},
        {"along a line's end", &atEnd, P2f(0.f, -1.f), 20.f},
        {"across a line's end", &atEnd, P2f(1.f, 0.f), 7.f},
        {"resting on nothing", nullptr, P2f(1.f, 0.f), 7.f},
    };
    // Stands in for the row whose point is null, since the function takes a reference. It is
    // attached to nothing, so the default width comes back.
    const vplzSnapPoint free;
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(row.width,
                        vplzRoadmapGeometry::RoadWidthAlong(row.point ? *row.point : free, row.direction, 7.f))
            << row.name;
}

TEST_F(NetworkGeometryRoads, CrossingsOfAPlannedRoad)
{
    struct Row
    {
        const char* name;
        P2f origin, direction;
        f32 length, width;
        // Along is the distance from the origin to the first crossing: from (50, -50) upwards the
        // road at y = 0 is met after 50. An overlap has no parameter on the other road, so both
        // bounds are -1 and demand exactly that value.
        f32 along, otherParamMin, otherParamMax;
        // An overlap starts where the planned road enters the band of the existing one. At (10, 8)
        // it is already inside, so Along is 0; from x = -50 it enters at x = 0, after 50. Such an
        // entry names no line.
        bool overlap;
        stCoTransportLine* line;
    } rows[] = {
        {"across the straight road", P2f(50.f, -50.f), P2f(0.f, 1.f), 100.f, 20.f, 50.f, 0.f, 1.f, false, left},
        {"across the curved road's second leg", P2f(300.f, 70.f), P2f(1.f, 0.f), 80.f, 10.f, 40.f, 0.f, 1.f, false,
         curve},
        {"alongside within the road's band", P2f(10.f, 8.f), P2f(1.f, 0.f), 50.f, 10.f, 0.f, -1.f, -1.f, true, nullptr},
        {"running into the road's band", P2f(-50.f, 5.f), P2f(1.f, 0.f), 100.f, 2.f, 50.f, -1.f, -1.f, true, nullptr},
    };
    for (const Row& row : rows)
    {
        std::vector<vplzRoadCrossing> crossings;
        // The search area is centred on the middle of the planned road, for the first row (50,
        // -50) + (0, 1) * 50 = (50, 0).
        vplzRoadmapGeometry::CollectRoadCrossings(Around(row.origin + row.direction * (0.5f * row.length)), row.origin,
                                                  row.direction, row.length, row.width, crossings);
        // Has to be fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(crossings.empty()) << row.name;
        // The crossings must come sorted by Along, which is what makes the front one the nearest
        // to the origin.
        for (size_t i = 1; i < crossings.size(); ++i)
            EXPECT_LE(crossings[i - 1].Along, crossings[i].Along) << row.name;
        const vplzRoadCrossing& first = crossings.front();
        EXPECT_NEAR(row.along, first.Along, 0.05f) << row.name;
        EXPECT_GE(first.OtherParam, row.otherParamMin) << row.name;
        EXPECT_LE(first.OtherParam, row.otherParamMax) << row.name;
        EXPECT_EQ(row.line, first.pLine) << row.name;
        EXPECT_EQ(0u, first.bParallel) << row.name;
        // A true crossing here is at a right angle, pi / 2, while an overlap reports 0. The
        // parallel flag stays 0 for both, so it cannot be used to tell an overlap apart.
        EXPECT_NEAR(row.overlap ? 0.f : 1.5707964f, first.Angle, 1e-4f) << row.name;
    }
}
} // namespace
