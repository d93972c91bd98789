/*
 * Runs small hand-computed cases through the vplzRoadmapGeometry functions. The first tests cover
 * snapping: a direction to 45 degree steps, then a point against its neighbours or a grid. The
 * rest cover crossings: AddCrossingRecords appends vplzRoadCrossing records to a vector, and
 * FindFirstCut and IsIntervalFree then read such a vector. The tests share no state, only the row
 * types, the tolerance and the GeomTestRecord helper. Table rows carry a name or a target point
 * that is streamed into the failure message, so a broken row can be told from its neighbours.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "vplzRoadmapGeometry.h"

namespace
{
constexpr f32 kGeomTestEps = 1e-4f;

struct DirectionRow
{
    P2f to;
    f32 degrees;
};

// Rounding of (to - origin) to the nearest multiple of 45 degrees.
TEST(NetworkGeometry, SnapDirectionRoundsToFortyFiveDegrees)
{
    // The target of no length still expects the unit vector (1, 0), not a zero vector.
    const DirectionRow rows[] = {
        {P2f(2.f, 1.f), 45.f},                                             // 26.6 degrees
        {P2f(3.f, 1.f), 0.f},                                              // 18.4 degrees
        {P2f(-1.f, -2.f), -135.f},                                         // -116.6 degrees
        {P2f(0.f, 5.f), 90.f},                                             // already on a step
        {P2f(-1.f, 0.f), 180.f},                                           // the negative x axis
        {P2f(0.f, 0.f), 0.f},                                              // no direction at all
        {P2f(1.f, std::tan(22.5f * 3.14159265f / 180.f) * 1.0001f), 45.f}, // just past half a step
    };
    for (const DirectionRow& row : rows)
    {
        P2f out;
        vplzRoadmapGeometry::SnapDirection(out, P2f(0.f, 0.f), row.to);
        const f32 radians = row.degrees * 3.14159265f / 180.f;
        // Comparing cosine and sine instead of angles lets 180 and -180 degrees count as the same
        // direction.
        EXPECT_NEAR(out.x, std::cos(radians), kGeomTestEps) << row.to.x << "," << row.to.y;
        EXPECT_NEAR(out.y, std::sin(radians), kGeomTestEps) << row.to.x << "," << row.to.y;
    }
}

struct GridRow
{
    // previous and next mean something only when their flag is set; otherwise the test passes a
    // null pointer and the stored value is ignored.
    const char* name;
    P2f point;
    bool hasPrevious, hasNext;
    P2f previous, next;
    bool snapAngles, snapToGrid;
    P2f expected;
};

TEST(NetworkGeometry, SnapPointToGridProjectsOnNeighbourRays)
{
    // Grid rounding on the step of 20: 30 / 20 = 1.5 goes to 2, giving 40, and -30 goes to -40; 29
    // / 20 = 1.45 goes to 1 and 11 / 20 = 0.55 also to 1, giving (20, 20). Projection: (33, 3)
    // lies about 5 degrees off the x axis seen from (0, 0), so the ray snaps to 0 degrees and the
    // point lands on (33, 0), which is not a multiple of 20.
    const GridRow rows[] = {
        {"no angles, grid rounding halves away", P2f(30.f, -30.f), false, false, {}, {}, false, true, P2f(40.f, -40.f)},
        {"no angles, no grid", P2f(31.f, 7.f), true, false, P2f(0.f, 0.f), {}, false, false, P2f(31.f, 7.f)},
        {"angles without neighbours round to grid", P2f(29.f, 11.f), false, false, {}, {}, true, true, P2f(20.f, 20.f)},
        {"previous only: projection, no rounding",
         P2f(33.f, 3.f),
         true,
         false,
         P2f(0.f, 0.f),
         {},
         true,
         true,
         P2f(33.f, 0.f)},
        {"next only: projection from next", P2f(3.f, 33.f), false, true, {}, P2f(0.f, 0.f), true, true, P2f(0.f, 33.f)},
        // Previous ray along +x, next ray along +y from (50, -50): they meet at (50, 0).
        {"both: rays meet near the projection", P2f(48.f, 2.f), true, true, P2f(0.f, 0.f), P2f(50.f, -50.f), true, true,
         P2f(50.f, 0.f)},
        // Both rays along +x: parallel, so the projection from previous stands unrounded.
        {"both parallel: projection from previous", P2f(33.f, 3.f), true, true, P2f(0.f, 0.f), P2f(-10.f, 1.f), true,
         true, P2f(33.f, 0.f)},
        // The meeting (-50, 0) lies 83 units from the projection (33, 0): ignored.
        {"both meeting far away: projection from previous", P2f(33.f, 3.f), true, true, P2f(0.f, 0.f),
         P2f(150.f, -200.f), true, true, P2f(33.f, 0.f)},
    };
    for (const GridRow& row : rows)
    {
        // The nines are a marker: z must come back as exactly 0, which shows that the call writes
        // it and does not leave the old value.
        P3f out(9.f, 9.f, 9.f);
        vplzRoadmapGeometry::SnapPointToGrid(out, row.point, row.hasPrevious ? &row.previous : nullptr,
                                             row.hasNext ? &row.next : nullptr, 20.f, row.snapAngles, row.snapToGrid);
        EXPECT_NEAR(out.x, row.expected.x, 1e-3f) << row.name;
        EXPECT_NEAR(out.y, row.expected.y, 1e-3f) << row.name;
        EXPECT_EQ(out.z, 0.f) << row.name;
    }
}

struct CrossingRow
{
    // along, otherParam and parallel are compared only when records is not zero, and only with the
    // first record.
    const char* name;
    P2f s0, s1;
    size_t records;
    f32 along, otherParam;
    bool parallel;
};

// A planned road from (0, 0) along +x, 100 long, against one section.
TEST(NetworkGeometry, CrossingRecordsOfOneSection)
{
    // along is measured on the road and otherParam is the fraction of the section: from (40, -10)
    // to (40, 10) the road is met after 10 of 20 units, so 40 and 0.5. Touches at either end of
    // the section count, with 0 or 1.
    const CrossingRow rows[] = {
        {"plain crossing", P2f(40.f, -10.f), P2f(40.f, 10.f), 1, 40.f, 0.5f, false},
        {"section starts on the road", P2f(60.f, 0.f), P2f(60.f, 10.f), 1, 60.f, 0.f, false},
        {"section ends on the road", P2f(70.f, -10.f), P2f(70.f, 0.f), 1, 70.f, 1.f, false},
        {"road ends on the section", P2f(100.f, -10.f), P2f(100.f, 10.f), 1, 100.f, 0.5f, false},
        {"section beyond the road", P2f(140.f, -10.f), P2f(140.f, 10.f), 0, 0.f, 0.f, false},
        {"section lying on the road", P2f(20.f, 0.f), P2f(30.f, 0.f), 2, 20.f, 0.f, true},
        {"section of no length", P2f(40.f, 0.f), P2f(40.f, 0.f), 0, 0.f, 0.f, false},
    };
    int line = 0;
    for (const CrossingRow& row : rows)
    {
        std::vector<vplzRoadCrossing> out;
        // The address of a local int stands in for a line. The test only compares the pointer and
        // must not read through it, as no such object exists.
        auto* fakeLine = reinterpret_cast<stCoTransportLine*>(&line);
        const bool added = vplzRoadmapGeometry::AddCrossingRecords(out, row.s0, row.s1, P2f(0.f, 0.f), P2f(1.f, 0.f),
                                                                   100.f, fakeLine, 3);
        // This has to be an ASSERT, because out[0] is read below and would be out of range if no
        // record had been added.
        ASSERT_EQ(out.size(), row.records) << row.name;
        EXPECT_EQ(added, row.records != 0) << row.name;
        if (!row.records)
            continue;
        EXPECT_NEAR(out[0].Along, row.along, 1e-3f) << row.name;
        EXPECT_NEAR(out[0].OtherParam, row.otherParam, 1e-4f) << row.name;
        EXPECT_EQ(out[0].bParallel != 0, row.parallel) << row.name;
        EXPECT_EQ(out[0].iSection, 3) << row.name;
        EXPECT_EQ(out[0].pLine, fakeLine) << row.name;
        EXPECT_GE(out[0].Angle, 0.f) << row.name;
    }
}

// Leaves pLine and iSection unset, so a test that reads them must fill them in itself.
vplzRoadCrossing GeomTestRecord(f32 along, f32 otherParam, f32 angle, bool parallel = false)
{
    vplzRoadCrossing record;
    record.Along = along;
    record.OtherParam = otherParam;
    record.Angle = angle;
    record.bParallel = parallel ? 1u : 0u;
    return record;
}

// A touch at a section's end is walked past unless it lies beyond the limit.
TEST(NetworkGeometry, FirstCutWalksPastEndTouchesWithinTheLimit)
{
    // A right angle in radians, so this crossing is not a sharp one.
    const f32 right = 1.5707964f;
    // Built from a real touch: the section ends on the planned road at 30.
    std::vector<vplzRoadCrossing> crossings;
    ASSERT_TRUE(vplzRoadmapGeometry::AddCrossingRecords(crossings, P2f(30.f, 0.f), P2f(30.f, 10.f), P2f(0.f, 0.f),
                                                        P2f(1.f, 0.f), 100.f, nullptr, 0));
    ASSERT_EQ(crossings[0].OtherParam, 0.f);
    crossings.push_back(GeomTestRecord(60.f, 0.5f, right));
    crossings.push_back(GeomTestRecord(45.f, 0.25f, 0.3f, true)); // parallel: never counts
    // The records were added at 30, 60 and 45, so they are put into CrossingBefore order before
    // the walk.
    std::sort(crossings.begin(), crossings.end(), CrossingBefore);

    struct Row
    {
        // from greater than to means walking down. With limit 50 the touch at 30 is passed, the
        // parallel record at 45 is skipped and the cut is at 60; with limit 20 the touch at 30
        // already lies beyond it and becomes the cut.
        const char* name;
        f32 from, to, limit;
        bool found;
        f32 along;
    } rows[] = {
        {"touch inside the limit walked past", 0.f, 100.f, 50.f, true, 60.f},
        {"touch beyond the limit stops the walk", 0.f, 100.f, 20.f, true, 30.f},
        {"descending from the end", 100.f, 0.f, 0.f, true, 60.f},
        {"nothing in the interval", 0.f, 25.f, 10.f, false, 0.f},
        {"from is excluded when ascending", 60.f, 100.f, 100.f, false, 0.f},
    };
    for (const Row& row : rows)
    {
        f32 along = -1.f;
        EXPECT_EQ(vplzRoadmapGeometry::FindFirstCut(row.from, row.to, row.limit, crossings, along), row.found)
            << row.name;
        // The position is checked only for a found cut; nothing here fixes what along holds after
        // a failure.
        if (row.found)
        {
            EXPECT_FLOAT_EQ(along, row.along) << row.name;
        }
    }

    // A sharp stopping crossing refuses the cut.
    const std::vector<vplzRoadCrossing> sharp = {GeomTestRecord(40.f, 0.5f, 0.5f)};
    // At 0.5 radians the crossing at 40 lies inside the interval and within the limit, yet the
    // result is false: it is neither walked past nor accepted as a cut.
    f32 along = -1.f;
    EXPECT_FALSE(vplzRoadmapGeometry::FindFirstCut(0.f, 100.f, 100.f, sharp, along));
}

TEST(NetworkGeometry, IntervalIsFreeOfSharpCrossingsOnly)
{
    // Only the record at 30 blocks: the one at 10 is nearly square, and the one at 20 has the same
    // small angle but is parallel.
    const std::vector<vplzRoadCrossing> crossings = {
        GeomTestRecord(10.f, 0.5f, 1.5f), GeomTestRecord(20.f, 0.5f, 0.5f, true), GeomTestRecord(30.f, 0.5f, 0.5f)};
    EXPECT_TRUE(vplzRoadmapGeometry::IsIntervalFree(crossings, 0.f, 29.f));
    EXPECT_FALSE(vplzRoadmapGeometry::IsIntervalFree(crossings, 0.f, 30.f));
    // Both ends of the interval are inclusive: the crossing at 30 blocks 0 to 30 as well as 30 to
    // 40, while 0 to 29 and 31 to 40 stay free.
    EXPECT_FALSE(vplzRoadmapGeometry::IsIntervalFree(crossings, 30.f, 40.f));
    EXPECT_TRUE(vplzRoadmapGeometry::IsIntervalFree(crossings, 31.f, 40.f));
}
} // namespace
