/*
 * Feeds hand-computed shapes to the mmBasicGeometry functions: boxes, triangles, rays, lines,
 * planes and 2D segments. Most tests walk a table of named cases and compare both the returned
 * flag and the output written through the first parameters. Degenerate input is covered
 * throughout, such as zero vectors, parallel planes, collinear triangles and segments reduced to a
 * point. The box tests also record the log, since a box with inverted corners must be reported
 * while the call still goes on.
 */
#include "mmBasicGeometry.h"

#include <cmath>

#include "mmAABB.h"
#include "mmGeometryTestLog.h"
#include "mmPrimitives.h"

#include "mmTestHelpers.h"

namespace
{

TEST(mmBasicGeometry, BoxIntersectionTouchingAndUnion)
{
    struct Case
    {
        const char* name;
        mmAABB b;
        bool touching;
        bool overlap;
        mmAABB common;
        mmAABB both;
    };
    const mmAABB zero(P3f(0, 0, 0), P3f(0, 0, 0));
    // The expected values follow from kUnit reaching from 0 to 1 on each axis. One separated axis
    // is enough to keep boxes apart, while a shared face counts as touching and gives a flat
    // common box.
    const Case cases[] = {
        {"apart on y", mmAABB(P3f(0.5f, 2, 0.5f), P3f(2, 3, 2)), false, false, zero,
         mmAABB(P3f(0, 0, 0), P3f(2, 3, 2))},
        {"shared face", mmAABB(P3f(1, 0, 0), P3f(2, 1, 1)), true, true, mmAABB(P3f(1, 0, 0), P3f(1, 1, 1)),
         mmAABB(P3f(0, 0, 0), P3f(2, 1, 1))},
        {"overlapping", mmAABB(P3f(0.5f, -1, 0.25f), P3f(3, 0.5f, 0.75f)), true, true,
         mmAABB(P3f(0.5f, 0, 0.25f), P3f(1, 0.5f, 0.75f)), mmAABB(P3f(0, -1, 0), P3f(3, 1, 1))},
        {"inside", mmAABB(P3f(0.25f, 0.25f, 0.25f), P3f(0.5f, 0.5f, 0.5f)), true, true,
         mmAABB(P3f(0.25f, 0.25f, 0.25f), P3f(0.5f, 0.5f, 0.5f)), kUnit},
    };
    mmGeometryTestLog log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.touching, mmBasicGeometry::AreTouching(kUnit, c.b));
        // Filled with 9 so that the box expected after a failed intersection, all zeros, must
        // really have been written.
        mmAABB out(P3f(9, 9, 9), P3f(9, 9, 9));
        EXPECT_EQ(c.overlap, mmBasicGeometry::Intersect(out, kUnit, c.b));
        EXPECT_EQ(c.common.p0, out.p0);
        EXPECT_EQ(c.common.p1, out.p1);
        mmBasicGeometry::Union(out, kUnit, c.b);
        EXPECT_EQ(c.both.p0, out.p0);
        EXPECT_EQ(c.both.p1, out.p1);
    }
    // Boxes with ordered corners must pass through all three functions without a report.
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(mmBasicGeometry, BoxesThatAreNotOrientedAreReported)
{
    mmGeometryTestLog log;
    mmAABB out;
    // The reset corners are FLT_MAX and -FLT_MAX, so taking minima and maxima still yields kUnit
    // although the box is reported.
    mmBasicGeometry::Union(out, mmAABB(), kUnit); // a reset box is not oriented
    EXPECT_EQ(kUnit.p0, out.p0);
    EXPECT_EQ(kUnit.p1, out.p1);
    mmBasicGeometry::AreTouching(kUnit, mmAABB(P3f(1, 1, 1), P3f(0, 0, 0)));
    mmBasicGeometry::Intersect(out, mmAABB(P3f(1, 1, 1), P3f(0, 0, 0)), mmAABB(P3f(1, 1, 1), P3f(0, 0, 0)));
    // One report comes from Union for its first box, one from AreTouching for its second, and two
    // from Intersect, where both boxes are inverted.
    const std::vector<std::string> expected = {"_aabb0.p0<=_aabb0.p1", "_aabb1.p0<=_aabb1.p1", "_aabb0.p0<=_aabb0.p1",
                                               "_aabb1.p0<=_aabb1.p1"};
    EXPECT_EQ(expected, log.Conditions());
    ASSERT_EQ(4u, log.m_Records.size());
    EXPECT_EQ("Les AABB de la fonction mmBasicGeometry::Union doivent être orientées avec p0.x<=p1.x (idem en y et z)",
              log.m_Records[0].m_sText);
    EXPECT_NE(std::string::npos, log.m_Records[1].m_sText.find("mmBasicGeometry::AreTouching"));
    EXPECT_NE(std::string::npos, log.m_Records[3].m_sText.find("mmBasicGeometry::Intersect"));
}

TEST(mmBasicGeometry, TriangleArea)
{
    const struct
    {
        const char* name;
        P3f a, b, c;
        f32 area;
    } cases[] = {
        {"3-4-5", P3f(0, 0, 0), P3f(3, 0, 0), P3f(0, 4, 0), 6.f},
        {"upright", P3f(0, 0, 0), P3f(2, 0, 0), P3f(0, 0, 2), 2.f},
        {"collinear", P3f(0, 0, 0), P3f(1, 1, 1), P3f(3.3f, 3.3f, 3.3f), 0.f},
        {"collinear, uneven", P3f(0.1f, 0.7f, 0), P3f(1.3f, 3.1f, 0), P3f(0.7f, 1.9f, 0), 0.f},
        {"a point", P3f(1, 2, 3), P3f(1, 2, 3), P3f(1, 2, 3), 0.f},
    };
    for (const auto& c : cases)
    {
        // The square root of a term rounded just below zero would be NaN, so the collinear rows
        // must still give a number close to 0.
        const f32 area = mmBasicGeometry::TriangleArea(c.a, c.b, c.c);
        EXPECT_FALSE(std::isnan(area)) << c.name;
        EXPECT_NEAR(c.area, area, 1e-3f) << c.name;
    }
}

TEST(mmBasicGeometry, PlueckerRayTriangle)
{
    const P3f v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
    struct Case
    {
        const char* name;
        mmRay ray;
        bool oneSided;
        bool twoSided;
    };
    // Seen from +z the vertices run counter-clockwise, so a ray going down meets the front. The
    // one-sided test rejects the back, and both tests reject a ray lying in the plane. The point
    // (0.8, 0.8) is outside because its coordinates sum to more than 1.
    const Case cases[] = {
        {"onto the front", mmRay(P3f(0.2f, 0.3f, 2), P3f(0, 0, -1)), true, true},
        {"onto the back", mmRay(P3f(0.2f, 0.3f, -2), P3f(0, 0, 1)), false, true},
        {"pointing away", mmRay(P3f(0.2f, 0.3f, 2), P3f(0, 0, 1)), false, false},
        {"outside", mmRay(P3f(0.8f, 0.8f, 2), P3f(0, 0, -1)), false, false},
        {"in the plane", mmRay(P3f(-1, 0.2f, 0), P3f(1, 0, 0)), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        P3f hit, normal;
        EXPECT_EQ(c.oneSided, mmBasicGeometry::RayIntersectTrianglePlucker(hit, v0, v1, v2, c.ray, &normal));
        if (c.oneSided)
        {
            MM_EXPECT_P3_NEAR(P3f(0.2f, 0.3f, 0), hit, 1e-5f);
            EXPECT_EQ(P3f(0, 0, 1), normal);
        }
        EXPECT_EQ(c.twoSided, mmBasicGeometry::RayIntersectTrianglePluckerTwoSided(hit, v0, v1, v2, c.ray));
        if (c.twoSided)
        {
            EXPECT_NEAR(0.f, hit.z, 1e-5f);
        }
    }
    // The normal is not normalised.
    P3f hit, normal;
    EXPECT_TRUE(mmBasicGeometry::RayIntersectTrianglePlucker(hit, P3f(0, 0, 0), P3f(2, 0, 0), P3f(0, 3, 0),
                                                             mmRay(P3f(0.5f, 0.5f, 1), P3f(0, 0, -1)), &normal));
    // This is the cross product of the edges (2, 0, 0) and (0, 3, 0); its length 6 is twice the
    // triangle's area.
    EXPECT_EQ(P3f(0, 0, 6), normal);
}

TEST(mmBasicGeometry, LineThroughBoxUsesTheDirectionAsGiven)
{
    P3f hit1, hit2;
    // The direction has length 10 and is not normalised first. The hits come in order along it:
    // entry at z = 1, then exit at z = 0. A zero direction gives no hit.
    EXPECT_TRUE(mmBasicGeometry::LineIntersectAABB(hit1, hit2, kUnit, mmRay(P3f(0.5f, 0.5f, 5), P3f(0, 0, -10))));
    EXPECT_EQ(P3f(0.5f, 0.5f, 1), hit1);
    EXPECT_EQ(P3f(0.5f, 0.5f, 0), hit2);
    EXPECT_FALSE(mmBasicGeometry::LineIntersectAABB(hit1, hit2, kUnit, mmRay(P3f(0.5f, 0.5f, 5), P3f(0, 0, 0))));
}

TEST(mmBasicGeometry, LinesAndPoints)
{
    const mmLine line(P3f(0, 0, 0), P3f(2, 0, 0));
    // The result is a fraction of the line's vector, not a length: dot((1, 5, 0), (2, 0, 0)) / 4 =
    // 0.5. It is not clamped, so a point behind the origin gives -1.
    EXPECT_FLOAT_EQ(0.5f, mmBasicGeometry::ProjectOnLine(P3f(1, 5, 0), line));
    EXPECT_FLOAT_EQ(-1.f, mmBasicGeometry::ProjectOnLine(P3f(-2, 0, 0), line));
    EXPECT_FLOAT_EQ(9.f, mmBasicGeometry::DistanceToLineSq(P3f(0, 3, 0), line));
    // A zero vector measures to the origin point.
    EXPECT_EQ(0.f, mmBasicGeometry::ProjectOnLine(P3f(1, 1, 0), mmLine(P3f(0, 0, 0), P3f(0, 0, 0))));
    EXPECT_FLOAT_EQ(2.f, mmBasicGeometry::DistanceToLineSq(P3f(1, 1, 0), mmLine(P3f(0, 0, 0), P3f(0, 0, 0))));

    const struct
    {
        P3f p;
        f32 threshold;
        bool near;
    } cases[] = {{P3f(1, 0.5f, 0), 0.3f, true}, // 0.25 < 0.3: the threshold is squared
                 {P3f(1, 0.5f, 0), 0.2f, false},
                 {P3f(2.5f, 0, 0), 10.f, false}, // beyond the end
                 {P3f(-0.1f, 0, 0), 10.f, false},
                 {P3f(2, 0, 0), 0.01f, true}};
    // The threshold only applies between the ends: x = 2.5 is at fraction 1.25 and fails even with
    // 10, while the end point itself, at fraction 1, is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(c.near, mmBasicGeometry::PointNearSegment(c.p, line, c.threshold)) << c.p.x << " " << c.threshold;
}

TEST(mmBasicGeometry, PlaneIntersectPlane)
{
    mmLine out;
    // The ground and the wall x = 2: the line runs along y at x = 2, z = 0.
    mmBasicGeometry::PlaneIntersectPlane(out, P3f(5, 5, 0), P3f(0, 0, 1), P3f(2, 7, 3), P3f(1, 0, 0));
    // The direction is the cross product of the first normal and the second, (0, 0, 1) x (1, 0,
    // 0). The y of the origin is left unchecked, since any point along the line would do.
    EXPECT_EQ(P3f(0, 1, 0), out.vector);
    EXPECT_NEAR(2.f, out.origin.x, 1e-6f);
    EXPECT_NEAR(0.f, out.origin.z, 1e-6f);
    // Oblique planes: the point lies on both.
    const P3f n1(1, 1, 0), n2(0, 1, 1), q1(1, 2, 3), q2(-1, 0, 4);
    mmBasicGeometry::PlaneIntersectPlane(out, q1, n1, q2, n2);
    // A point lies on a plane when its offset from the plane's point is perpendicular to the
    // normal, so both dot products must vanish.
    EXPECT_NEAR(0.f, P3f::Dot(n1, out.origin - q1), 1e-5f);
    EXPECT_NEAR(0.f, P3f::Dot(n2, out.origin - q2), 1e-5f);
    // Same point given twice: that point.
    mmBasicGeometry::PlaneIntersectPlane(out, q1, n1, q1, n2);
    EXPECT_EQ(q1, out.origin);
    // Parallel planes: all zeros.
    mmBasicGeometry::PlaneIntersectPlane(out, q1, P3f(0, 0, 1), q2, P3f(0, 0, 2));
    EXPECT_EQ(P3f(0, 0, 0), out.origin);
    EXPECT_EQ(P3f(0, 0, 0), out.vector);
}

TEST(mmBasicGeometry, LinesAndSegmentsIn2D)
{
    P2f out;
    // Each line is a point and a direction and has no ends: the first one reaches (4, 4) at four
    // times its direction.
    EXPECT_TRUE(
        mmBasicGeometry::LineIntersectLine2D(out, mmLine2D(P2f(0, 0), P2f(1, 1)), mmLine2D(P2f(4, 0), P2f(0, 1))));
    EXPECT_EQ(P2f(4, 4), out);
    EXPECT_FALSE(
        mmBasicGeometry::LineIntersectLine2D(out, mmLine2D(P2f(0, 0), P2f(1, 1)), mmLine2D(P2f(4, 0), P2f(2, 2))));

    struct Case
    {
        const char* name;
        mmSegment2D a, b;
        bool hit;
        P2f out;
    };
    // Segments are given by their two end points, and a meeting at an end counts as a hit. A
    // segment reduced to a point never hits, even when it lies on the other one. Vertical segments
    // appear in both argument positions, as their slope dy/dx is undefined.
    const Case cases[] = {
        {"crossing", mmSegment2D(P2f(0, 0), P2f(2, 2)), mmSegment2D(P2f(0, 2), P2f(2, 0)), true, P2f(1, 1)},
        {"vertical first", mmSegment2D(P2f(1, -1), P2f(1, 1)), mmSegment2D(P2f(0, 0), P2f(3, 0)), true, P2f(1, 0)},
        {"vertical second", mmSegment2D(P2f(0, 0), P2f(3, 0)), mmSegment2D(P2f(1, -1), P2f(1, 1)), true, P2f(1, 0)},
        {"ending before", mmSegment2D(P2f(0, 0), P2f(0.5f, 0.5f)), mmSegment2D(P2f(0, 2), P2f(2, 0)), false, P2f()},
        {"end to end", mmSegment2D(P2f(0, 0), P2f(1, 0)), mmSegment2D(P2f(1, 0), P2f(1, 1)), true, P2f(1, 0)},
        {"point first", mmSegment2D(P2f(1, 0), P2f(1, 0)), mmSegment2D(P2f(1, -1), P2f(1, 1)), false, P2f()},
        {"point second", mmSegment2D(P2f(0, 0), P2f(2, 0)), mmSegment2D(P2f(1, 0), P2f(1, 0)), false, P2f()},
        {"parallel", mmSegment2D(P2f(0, 0), P2f(2, 0)), mmSegment2D(P2f(0, 1), P2f(2, 1)), false, P2f()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        P2f result(9, 9);
        EXPECT_EQ(c.hit, mmBasicGeometry::SegmentIntersectSegment2D(result, c.a, c.b));
        // The output is compared only after a hit; its content after a miss is left open.
        if (c.hit)
        {
            MM_EXPECT_P2_NEAR(c.out, result, 1e-6f);
        }
    }
}
} // namespace
