/*
 * Checks distances between points, lines and segments, in space and in the plane, and the
 * containment test of a cylinder. The distance tests walk tables of hand-worked rows in which the
 * same two end points are read once as an endless line and once as a segment, so a row shows where
 * the two answers part. Zero-length segments sit among the rows because they have no direction and
 * must still give the plain distance to a point.
 */
#include "mmDistance.h"

#include <cmath>

#include "mmGeometryTestLog.h"
#include "mmPrimitives.h"

#include "mmTestHelpers.h"

namespace
{

TEST(mmDistance, PointToLineAndSegment)
{
    struct Case
    {
        const char* name;
        P3f p;
        mmSegment s;
        f32 toLine;
        f32 toSegment;
    };
    // Line and segment answers differ where the nearest point of the line falls outside the ends.
    // For (5, 4, 0) the line gives the height 4, while the segment measures to its end (2, 0, 0):
    // sqrt(3*3 + 4*4) = 5.
    const Case cases[] = {
        {"before the start", P3f(-1, 1, 0), mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), 1.f, kRoot2},
        {"beside the middle", P3f(1, 0, 3), mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), 3.f, 3.f},
        {"past the end", P3f(5, 4, 0), mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), 4.f, 5.f},
        {"on the segment", P3f(0.5f, 0, 0), mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), 0.f, 0.f},
        {"zero-length segment", P3f(3, 4, 0), mmSegment(P3f(0, 0, 0), P3f(0, 0, 0)), 5.f, 5.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.toLine, mmDistance::PointToLine(c.p, c.s), 1e-6f);
        EXPECT_NEAR(c.toSegment, mmDistance::PointToSegment(c.p, c.s), 1e-6f);
        const mmSegment2D flat(P2f(c.s.p0.x, c.s.p0.y), P2f(c.s.p1.x, c.s.p1.y));
        // Dropping z puts the point (1, 0, 3) on the line, so that row expects 0 in 2D instead of
        // 3. The shortcut holds because every segment in the table lies in z = 0 and the one
        // raised point has y = 0.
        const f32 expected2D = c.p.z == 0.f ? c.toLine : 0.f;
        EXPECT_NEAR(expected2D, mmDistance::PointToLine2D(P2f(c.p.x, c.p.y), flat), 1e-6f);
    }
}

TEST(mmDistance, LinesAndSegments)
{
    struct Case
    {
        const char* name;
        mmSegment s1, s2;
        f32 lines;
        f32 segments;
    };
    // In the skew row with ends apart the lines pass 2 from each other, but the first segment
    // stops at (1, 0, 0), and the nearest point of the second is (3, 0, 2): sqrt(4 + 4).
    const Case cases[] = {
        {"parallel, offset", mmSegment(P3f(0, 0, 0), P3f(1, 0, 0)), mmSegment(P3f(2, 1, 0), P3f(3, 1, 0)), 1.f, kRoot2},
        {"crossing", mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), mmSegment(P3f(1, -1, 0), P3f(1, 1, 0)), 0.f, 0.f},
        {"skew", mmSegment(P3f(0, 0, 0), P3f(1, 0, 0)), mmSegment(P3f(0, 0, 1), P3f(0, 1, 1)), 1.f, 1.f},
        {"skew, ends apart", mmSegment(P3f(0, 0, 0), P3f(1, 0, 0)), mmSegment(P3f(3, -1, 2), P3f(3, 1, 2)), 2.f,
         std::sqrt(8.f)},
        {"lines cross beyond the ends", mmSegment(P3f(0, 0, 0), P3f(1, 0, 0)), mmSegment(P3f(3, 1, 0), P3f(3, 2, 0)),
         0.f, std::sqrt(5.f)},
        {"same segment", mmSegment(P3f(1, 1, 1), P3f(2, 2, 2)), mmSegment(P3f(1, 1, 1), P3f(2, 2, 2)), 0.f, 0.f},
        {"second is a point", mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), mmSegment(P3f(1, 1, 0), P3f(1, 1, 0)), 1.f, 1.f},
        {"first is a point", mmSegment(P3f(5, 1, 0), P3f(5, 1, 0)), mmSegment(P3f(0, 0, 0), P3f(2, 0, 0)), 1.f,
         std::sqrt(10.f)},
        {"both points", mmSegment(P3f(0, 0, 0), P3f(0, 0, 0)), mmSegment(P3f(0, 3, 4), P3f(0, 3, 4)), 5.f, 5.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const f32 lines = mmDistance::LineToLine(c.s1, c.s2);
        const f32 segments = mmDistance::SegmentToSegment(c.s1, c.s2);
        EXPECT_NEAR(c.lines, lines, 1e-5f);
        EXPECT_NEAR(c.segments, segments, 1e-5f);
        // Swapping the arguments must not change the distance, also when just one of the two is a
        // point.
        EXPECT_NEAR(c.segments, mmDistance::SegmentToSegment(c.s2, c.s1), 1e-5f);
    }
}

TEST(mmDistance, LinesIn2D)
{
    // In the last row the second line is the point (1, 0), measured against the diagonal x = y: 1
    // / sqrt(2).
    const struct
    {
        mmSegment2D s1, s2;
        f32 distance;
    } cases[] = {
        {mmSegment2D(P2f(0, 0), P2f(1, 0)), mmSegment2D(P2f(5, 3), P2f(6, 4)), 0.f}, // not parallel: they meet
        {mmSegment2D(P2f(0, 0), P2f(1, 0)), mmSegment2D(P2f(5, 3), P2f(7, 3)), 3.f},
        {mmSegment2D(P2f(0, 0), P2f(1, 1)), mmSegment2D(P2f(1, 0), P2f(1, 0)), 0.70710677f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.distance, mmDistance::LineToLine2D(c.s1, c.s2), 1e-5f);
}

TEST(mmCylinder, ContainsIncludesItsBounds)
{
    // The height 2 is the full length centred on the position, so the caps lie at z = -1 and z =
    // 1.
    const mmCylinder cyl(P3f(0, 0, 0), P3f(0, 0, 1), 2.f, 1.f);
    const struct
    {
        P3f p;
        bool inside;
    } cases[] = {{P3f(0, 0, 1), true},         {P3f(1, 0, 0), true},      {P3f(0, 0, -1), true},
                 {P3f(0, 0, 1.01f), false},    {P3f(1.01f, 0, 0), false}, {P3f(0.7f, 0.7f, 0.9f), true},
                 {P3f(0.72f, 0.72f, 0), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, cyl.Contains(c.p)) << c.p.x << "," << c.p.y << "," << c.p.z;

    // Along x this one covers 3 to 7. The first point below lies on the rim, at the limit of both
    // length and radius; the other two exceed one limit each.
    const mmCylinder tilted(P3f(5, 5, 5), P3f(1, 0, 0), 4.f, 0.5f);
    EXPECT_TRUE(mmCylinder::Contains(tilted, P3f(7, 5, 5.5f)));
    EXPECT_FALSE(mmCylinder::Contains(tilted, P3f(7.1f, 5, 5)));
    EXPECT_FALSE(mmCylinder::Contains(tilted, P3f(5, 5, 5.6f)));
}
} // namespace
