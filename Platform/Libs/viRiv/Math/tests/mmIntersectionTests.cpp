/*
 * Checks the intersection tests between boxes, oriented boxes, spheres, triangles, cylinders,
 * rays, lines and segments, and the storage of a triangle. Tables pair each shape with touching,
 * separated and degenerate partners, and symmetric tests run in both argument orders. The helpers
 * differ in how far they extend their input: some treat a ray as an endless line and accept hits
 * behind its origin, others keep only what lies ahead or between two ends. The rows pin that
 * choice, so they show which form suits a caller.
 */
#include "mmIntersection.h"

#include <cmath>
#include <cstring>

#include "mmAABB.h"
#include "mmGeometryTestLog.h"
#include "mmMatrix44.h"
#include "mmOBB.h"
#include "mmPrimitives.h"
#include "mmSphere.h"
#include "oxStreamBin.h"

#include "mmTestHelpers.h"

namespace
{
const f32 kHalfRoot2 = 0.70710677f;

TEST(mmIntersection, BoxesTouchingOrApart)
{
    struct Case
    {
        const char* name;
        mmAABB b;
        bool hit;
    };
    // Touching counts as a hit, with no tolerance: a gap of 1e-6 already separates the boxes.
    const Case cases[] = {
        {"overlapping", mmAABB(P3f(0.5f, 0.5f, 0.5f), P3f(2, 2, 2)), true},
        {"sharing a face", mmAABB(P3f(1, 0, 0), P3f(2, 1, 1)), true},
        {"sharing an edge", mmAABB(P3f(1, 1, 0), P3f(2, 2, 1)), true},
        {"apart by 1e-6 on x", mmAABB(P3f(1.000001f, 0, 0), P3f(2, 1, 1)), false},
        {"apart on z below", mmAABB(P3f(0, 0, -2), P3f(1, 1, -0.5f)), false},
        {"inside", mmAABB(P3f(0.2f, 0.2f, 0.2f), P3f(0.3f, 0.3f, 0.3f)), true},
    };
    mmGeometryTestLog log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hit, mmIntersection::AABBIntersectAABB(kUnit, c.b));
        EXPECT_EQ(c.hit, mmIntersection::AABBIntersectAABB(c.b, kUnit));
    }
    // The log has recorded since before the loop, so this covers every row in both orders.
    EXPECT_TRUE(log.m_Records.empty());

    // Boxes that are not oriented are reported, then tested as they are.
    const mmAABB inverted(P3f(1, 1, 1), P3f(0, 0, 0));
    // The inverted box runs from 1 down to 0, so its limits just meet those of the unit box and
    // the plain comparison still says they overlap.
    EXPECT_TRUE(mmIntersection::AABBIntersectAABB(inverted, kUnit));
    EXPECT_TRUE(mmIntersection::AABBIntersectAABB(kUnit, inverted));
    // One report per call, naming the argument that was inverted: the first in the first call, the
    // second in the other.
    const std::vector<std::string> expected = {"_AABB0.GetMin()<=_AABB0.GetMax()", "_AABB1.GetMin()<=_AABB1.GetMax()"};
    EXPECT_EQ(expected, log.Conditions());
    ASSERT_FALSE(log.m_Records.empty());
    EXPECT_EQ("Les AABB de la fonction mmIntersection::AABBIntersectAABB doivent être orientées avec p0.x<=p1.x (idem "
              "en y et z)",
              log.m_Records[0].m_sText);
}

TEST(mmIntersection, BoxAgainstSphereUsesTheEnclosingCube)
{
    const mmSphere unit(P3f(0, 0, 0), 1.f);
    struct Case
    {
        const char* name;
        mmAABB box;
        bool hit;
    };
    // The sphere is widened to the cube around it, so a hit may be reported where the ball itself
    // does not reach. The corner (0.9, 0.9, 0.9) is about 1.56 from the centre, beyond the radius
    // 1, and still hits.
    const Case cases[] = {
        {"corner in the cube's corner", mmAABB(P3f(0.9f, 0.9f, 0.9f), P3f(2, 2, 2)), true},
        {"beyond the cube", mmAABB(P3f(1.1f, 0, 0), P3f(2, 1, 1)), false},
        {"holding the centre", mmAABB(P3f(-5, -5, -5), P3f(5, 5, 5)), true},
        {"below", mmAABB(P3f(-1, -1, -3), P3f(1, 1, -1.01f)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, mmIntersection::AABBIntersectSphere(c.box, unit)) << c.name;

    // The oriented form moves the sphere into the box's frame.
    mmMatrix44 world;
    world.SetRotation(1.5707964f);
    world.SetTranslation(P3f(10, 0, 0));
    const mmOBB box(mmAABB(P3f(0, 0, 0), P3f(4, 1, 1)), world); // covers x 9..10, y 0..4
    EXPECT_TRUE(mmIntersection::OBBIntersectSphere(box, mmSphere(P3f(9.5f, 3.5f, 0.5f), 0.1f)));
    // This sphere would be inside the box if the turn were ignored, since the unturned box covers
    // x from 10 to 14 and y from 0 to 1.
    EXPECT_FALSE(mmIntersection::OBBIntersectSphere(box, mmSphere(P3f(12.5f, 0.5f, 0.5f), 0.1f)));
}

// Half extents 1 on every axis.
mmOBBFrame Frame(const P3f& center, const P3f& a0, const P3f& a1, const P3f& a2)
{
    // Nothing here normalizes the axes, so callers must pass perpendicular vectors of unit length.
    mmOBBFrame f;
    f.center = center;
    f.axis[0] = a0;
    f.axis[1] = a1;
    f.axis[2] = a2;
    f.extent[0] = f.extent[1] = f.extent[2] = 1.f;
    return f;
}

TEST(mmIntersection, OrientedBoxSeparation)
{
    const P3f X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const mmOBBFrame a = Frame(P3f(0, 0, 0), X, Y, Z);
    // Turned 45 degrees about z: its corner points along x.
    const P3f d0(kHalfRoot2, kHalfRoot2, 0), d1(-kHalfRoot2, kHalfRoot2, 0);
    // Top edge along x, and a box whose bottom edge runs along y: only the
    // cross product of those edges (z) separates them above 2*sqrt(2).
    const mmOBBFrame ridge = Frame(P3f(0, 0, 0), X, P3f(0, kHalfRoot2, kHalfRoot2), P3f(0, -kHalfRoot2, kHalfRoot2));
    // The ridge's top edge is at z = sqrt(2) and the valley's bottom edge at h - sqrt(2), so they
    // part at h = 2.83. At h = 3.2 a face of the ridge does not show the gap: along its normal the
    // centres are 2.26 apart, but the boxes reach 1 + 1.71.
    auto valley = [&](f32 h) {
        return Frame(P3f(0, 0, h), P3f(kHalfRoot2, 0, -kHalfRoot2), Y, P3f(kHalfRoot2, 0, kHalfRoot2));
    };
    struct Case
    {
        const char* name;
        mmOBBFrame a;
        mmOBBFrame b;
        bool hit;
    };
    // A box turned by 45 degrees reaches sqrt(2) along x, so it touches the other's face at a
    // distance of 1 + sqrt(2). At (2, 2, 0) neither x nor y separates the boxes, but the turned
    // box's own diagonal does: the centres are 2.83 apart and the reaches add up to 2.41. Where
    // both boxes share the same axes, the cross products of parallel edges are zero vectors, and
    // these must not count as separating.
    const Case cases[] = {
        {"same box", a, a, true},
        {"faces touching", a, Frame(P3f(2, 0, 0), X, Y, Z), true},
        {"apart on x", a, Frame(P3f(2.01f, 0, 0), X, Y, Z), false},
        {"turned, corner touching the face", a, Frame(P3f(1 + kRoot2 - 1e-4f, 0, 0), d0, d1, Z), true},
        {"turned, corner short of the face", a, Frame(P3f(1 + kRoot2 + 1e-3f, 0, 0), d0, d1, Z), false},
        {"turned, separated by its own face", a, Frame(P3f(2, 2, 0), d0, d1, Z), false},
        {"crossed edges overlapping", ridge, valley(2.6f), true},
        {"crossed edges apart", ridge, valley(3.2f), false},
        {"axes nearly parallel", a, Frame(P3f(1.5f, 1.5f, 0), X, Y, Z), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hit, mmIntersection::FrameIntersectFrame(c.a, c.b));
        // Swapping the boxes also swaps whose faces supply the separating direction, so both
        // orders must agree.
        EXPECT_EQ(c.hit, mmIntersection::FrameIntersectFrame(c.b, c.a));
    }

    // Through the boxes and their world matrices.
    mmMatrix44 turned;
    turned.SetRotation(0.7853982f);
    // The margins here are wider than in the table above, because the axes now come from a
    // rotation by a rounded angle.
    turned.SetTranslation(P3f(1 + kRoot2 - 1e-3f, 0, 0));
    const mmOBB boxA(mmAABB(P3f(-1, -1, -1), P3f(1, 1, 1)), mmMatrix44(true));
    mmOBB boxB(mmAABB(P3f(-1, -1, -1), P3f(1, 1, 1)), turned);
    EXPECT_TRUE(mmIntersection::OBBIntersectOBB(boxA, boxB));
    turned.SetTranslation(P3f(1 + kRoot2 + 1e-2f, 0, 0));
    // The box receives the moved matrix before it is tested again; the 0.01 gap must now separate
    // the two.
    boxB.SetWorld(turned);
    EXPECT_FALSE(mmIntersection::OBBIntersectOBB(boxA, boxB));
}

TEST(mmIntersection, OrientedBoxesOnTheGround)
{
    const mmAABB box(P3f(-1, -1, 0), P3f(1, 1, 1));
    mmMatrix44 turned;
    turned.SetRotation(0.7853982f);
    const struct
    {
        f32 x;
        bool hit;
    } cases[] = {{1 + kRoot2 - 1e-4f, true}, {1 + kRoot2 + 1e-3f, false}, {0.5f, true}, {-3, false}};
    for (const auto& c : cases)
    {
        // The rotation is set once before the loop, so setting the translation must leave it
        // alone. The first row depends on this: unturned, the boxes would already part at x = 2.
        turned.SetTranslation(P3f(c.x, 0, 0));
        EXPECT_EQ(c.hit, mmIntersection::OBB2DIntersect(box, mmMatrix44(true), box, turned)) << c.x;
    }
}

TEST(mmIntersection, RayAgainstTriangleOneAndTwoSided)
{
    const mmTriangle tri(P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0)); // front face looks up +z
    struct Case
    {
        const char* name;
        mmRay ray;
        bool oneSided;
        bool twoSided;
        P3f hit;
    };
    // The ray works as an endless line here: a triangle behind the origin is still hit. The
    // one-sided form rejects by direction, accepting rays that run against the front face. A ray
    // within the triangle's plane misses. The slanted ray arrives after 1.25 lengths: x = 0.8 -
    // 0.75 = 0.05.
    const Case cases[] = {
        {"down onto the front", mmRay(P3f(0.2f, 0.2f, 5), P3f(0, 0, -1)), true, true, P3f(0.2f, 0.2f, 0)},
        {"up onto the back", mmRay(P3f(0.2f, 0.2f, -5), P3f(0, 0, 1)), false, true, P3f(0.2f, 0.2f, 0)},
        {"beyond and pointing away", mmRay(P3f(0.2f, 0.2f, -1), P3f(0, 0, -1)), true, true, P3f(0.2f, 0.2f, 0)},
        {"outside the edges", mmRay(P3f(0.8f, 0.8f, 5), P3f(0, 0, -1)), false, false, P3f()},
        {"on a vertex", mmRay(P3f(0, 0, 5), P3f(0, 0, -1)), true, true, P3f(0, 0, 0)},
        {"parallel", mmRay(P3f(-1, 0.2f, 0), P3f(1, 0, 0)), false, false, P3f()},
        {"slanted", mmRay(P3f(0.8f, 0.1f, 1), P3f(-0.6f, 0, -0.8f)), true, true, P3f(0.05f, 0.1f, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.oneSided, mmIntersection::RayIntersectTriangle(c.ray, tri));
        EXPECT_EQ(c.twoSided, mmIntersection::RayIntersectTriangleTwoSided(c.ray, tri));
        // Starts away from the plane z = 0, so the checks below fail if the hit point is not
        // written.
        P3f hit(9, 9, 9);
        if (c.oneSided)
        {
            ASSERT_TRUE(mmIntersection::RayIntersectTriangle(c.ray, tri, hit));
            EXPECT_NEAR(0.f, hit.z, 1e-6f);
        }
        if (c.twoSided)
        {
            ASSERT_TRUE(mmIntersection::RayIntersectTriangleTwoSided(c.ray, tri, hit));
            EXPECT_NEAR(0.f, hit.z, 1e-6f);
            MM_EXPECT_P3_NEAR(c.hit, hit, 1e-6f);
        }
    }
    // A flat (collinear) triangle is never hit.
    const mmTriangle flat(P3f(0, 0, 0), P3f(1, 1, 0), P3f(2, 2, 0));
    EXPECT_FALSE(mmIntersection::RayIntersectTriangleTwoSided(mmRay(P3f(1, 1, 1), P3f(0, 0, -1)), flat));
}

TEST(mmTriangle, StoresTheFirstVertexAndBothEdges)
{
    mmTriangle tri(P3f(1, 2, 3), P3f(4, 2, 3), P3f(1, 7, 3));
    // Edges are stored relative to the first vertex, and the third vertex is rebuilt as v0 plus
    // the second edge: (1, 2, 3) + (0, 5, 0).
    EXPECT_EQ(P3f(3, 0, 0), tri.e1);
    EXPECT_EQ(P3f(1, 7, 3), tri.GetV2());
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(tri.Serialize(stream));
    // Nine floats of four bytes. The copy below reads that many, so a wrong size must end the test
    // here.
    ASSERT_EQ(36u, stream.GetSize());
    f32 raw[9];
    std::memcpy(raw, stream.GetBuffer(), sizeof(raw));
    EXPECT_EQ(3.f, raw[2]);
    EXPECT_EQ(3.f, raw[3]);
    // The layout is v0, then e1, then e2. Index 7 is the y of the second edge, 5; had the vertex
    // been stored, it would be 7.
    EXPECT_EQ(5.f, raw[7]);

    // Writing leaves the position at the end, so the stream is rewound before it is read back.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmTriangle back;
    EXPECT_TRUE(back.Serialize(stream));
    EXPECT_EQ(tri.v0, back.v0);
    EXPECT_EQ(tri.e1, back.e1);
    EXPECT_EQ(tri.e2, back.e2);
}

TEST(mmIntersection, RayAgainstSphere)
{
    const mmSphere s(P3f(0, 0, 5), 1.f);
    f32 distance = 0.f;
    EXPECT_TRUE(mmIntersection::RayIntersectSphere(distance, mmRay(P3f(0, 0, 0), P3f(0, 0, 1)), s));
    EXPECT_FLOAT_EQ(4.f, distance);
    // Behind the origin the distance is negative.
    EXPECT_TRUE(mmIntersection::RayIntersectSphere(distance, mmRay(P3f(0, 0, 10), P3f(0, 0, 1)), s));
    // The sphere covers z from 4 to 6. The crossing reported is the first one along the direction,
    // at z = 4, so the distance from z = 10 is -6 and not -4.
    EXPECT_FLOAT_EQ(-6.f, distance);
    EXPECT_FALSE(mmIntersection::RayIntersectSphere(distance, mmRay(P3f(2, 0, 0), P3f(0, 0, 1)), s));

    P3f hit, normal;
    EXPECT_TRUE(mmIntersection::RayIntersectSphere(hit, normal, mmRay(P3f(0.6f, 0, 0), P3f(0, 0, 1)), s));
    // At 0.6 from the axis half the chord is sqrt(1 - 0.36) = 0.8, so the ray enters at z = 5 -
    // 0.8. The normal is the hit point less the centre, here already of unit length.
    MM_EXPECT_P3_NEAR(P3f(0.6f, 0, 4.2f), hit, 1e-5f);
    MM_EXPECT_P3_NEAR(P3f(0.6f, 0, -0.8f), normal, 1e-5f);
}

TEST(mmIntersection, SegmentsAndLinesAgainstCylinders)
{
    // The last argument decides whether the caps belong to the surface. Both cylinders have their
    // caps at z = -1 and z = 1.
    const mmCylinder closed(P3f(0, 0, 0), P3f(0, 0, 1), 2.f, 1.f, true);
    const mmCylinder open(P3f(0, 0, 0), P3f(0, 0, 1), 2.f, 1.f, false);
    struct Case
    {
        const char* name;
        mmSegment segment;
        const mmCylinder* cylinder;
        std::vector<P3f> points;
    };
    // Points do not always come in the order of travel: through both caps the top is listed first,
    // although the segment runs upwards. In the row with the top cap and the side, the segment
    // meets z = 1 halfway at x = 0.5, then x = 1 at z = 0.5. The open cylinder drops the first of
    // these, and the other side crossing would be at z = 2.5, above the top.
    const Case cases[] = {
        {"through both caps", mmSegment(P3f(0, 0, -2), P3f(0, 0, 2)), &closed, {P3f(0, 0, 1), P3f(0, 0, -1)}},
        {"along the axis, side only", mmSegment(P3f(0, 0, -2), P3f(0, 0, 2)), &open, {}},
        {"across the side", mmSegment(P3f(-3, 0, 0.5f), P3f(3, 0, 0.5f)), &closed, {P3f(-1, 0, 0.5f), P3f(1, 0, 0.5f)}},
        {"across the side, open",
         mmSegment(P3f(-3, 0, 0.5f), P3f(3, 0, 0.5f)),
         &open,
         {P3f(-1, 0, 0.5f), P3f(1, 0, 0.5f)}},
        {"stopping inside", mmSegment(P3f(-3, 0, 0), P3f(0, 0, 0)), &closed, {P3f(-1, 0, 0)}},
        {"above the top", mmSegment(P3f(-3, 0, 1.5f), P3f(3, 0, 1.5f)), &closed, {}},
        {"top cap, then the side",
         mmSegment(P3f(-1.5f, 0, 3), P3f(2.5f, 0, -1)),
         &closed,
         {P3f(0.5f, 0, 1), P3f(1, 0, 0.5f)}},
        {"the side only, open", mmSegment(P3f(-1.5f, 0, 3), P3f(2.5f, 0, -1)), &open, {P3f(1, 0, 0.5f)}},
        {"zero length", mmSegment(P3f(0, 0, 0), P3f(0, 0, 0)), &closed, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts at a count no row expects, so a miss must set it to 0 itself.
        u32 count = 99;
        P3f points[2];
        const bool any = mmIntersection::SegmentIntersectCylinder(c.segment, *c.cylinder, count, points);
        EXPECT_EQ(!c.points.empty(), any);
        // The point loop below relies on this count, and the buffer holds two points, the largest
        // number of crossings in the table.
        ASSERT_EQ(c.points.size(), count);
        for (u32 i = 0; i < count; ++i)
            MM_EXPECT_P3_NEAR(c.points[i], points[i], 1e-5f);
    }
}

TEST(mmIntersection, CylinderCrossingParameters)
{
    const mmCylinder cyl(P3f(0, 0, 0), P3f(0, 0, 1), 2.f, 1.f, true);
    f32 t[2] = {0, 0};
    // Tangent to the side, perpendicular to the axis: one crossing.
    EXPECT_EQ(1u, mmIntersection::LineIntersectCylinder(P3f(-5, 1, 0), P3f(1, 0, 0), cyl, t));
    EXPECT_NEAR(5.f, t[0], 1e-5f);
    // Perpendicular but above the top.
    EXPECT_EQ(0u, mmIntersection::LineIntersectCylinder(P3f(-5, 0, 1.5f), P3f(1, 0, 0), cyl, t));
    // Parameters follow the given (not unit) direction.
    EXPECT_EQ(2u, mmIntersection::LineIntersectCylinder(P3f(-5, 0, 0), P3f(2, 0, 0), cyl, t));
    EXPECT_NEAR(2.f, t[0], 1e-5f);
    EXPECT_NEAR(3.f, t[1], 1e-5f);
    // A line in the side surface itself touches the surface-only form.
    EXPECT_EQ(2u, mmIntersection::LineIntersectCylinderSurface(P3f(1, 0, -5), P3f(0, 0, 1), cyl, t));
    // Parallel to the axis but inside the radius, the line never meets the side.
    EXPECT_EQ(0u, mmIntersection::LineIntersectCylinderSurface(P3f(0.5f, 0, -5), P3f(0, 0, 1), cyl, t));
    // A direction of zero length yields no crossing, even from inside the cylinder.
    EXPECT_EQ(0u, mmIntersection::LineIntersectCylinder(P3f(0, 0, 0), P3f(0, 0, 0), cyl, t));

    // Rays keep what lies ahead, lines keep everything.
    u32 count = 0;
    P3f points[2];
    // From the centre the crossings lie at x = -1 and x = 1; the ray drops the one behind it.
    EXPECT_TRUE(mmIntersection::RayIntersectCylinder(mmRay(P3f(0, 0, 0), P3f(1, 0, 0)), cyl, count, points));
    ASSERT_EQ(1u, count);
    MM_EXPECT_P3_NEAR(P3f(1, 0, 0), points[0], 1e-6f);
    // The segment ends at x = 0.5, inside the cylinder, but it only gives the direction here, so
    // both crossings count.
    EXPECT_TRUE(mmIntersection::LineIntersectCylinder(mmSegment(P3f(0, 0, 0), P3f(0.5f, 0, 0)), cyl, count, points));
    ASSERT_EQ(2u, count);
    MM_EXPECT_P3_NEAR(P3f(-1, 0, 0), points[0], 1e-6f);
    MM_EXPECT_P3_NEAR(P3f(1, 0, 0), points[1], 1e-6f);
}

TEST(mmIntersection, SegmentAgainstBox)
{
    struct Case
    {
        const char* name;
        mmRay ray;
        bool hit;
        P3f point;
    };
    // From inside, the point returned is where the ray leaves the box; from outside, it is where
    // the line first meets it. The length of the direction is no limit, and a box behind the
    // origin is still found. A zero direction is rejected even from inside.
    const Case cases[] = {
        {"from inside along +x", mmRay(P3f(0.5f, 0.5f, 0.5f), P3f(1, 0, 0)), true, P3f(1, 0.5f, 0.5f)},
        {"from inside along -y", mmRay(P3f(0.5f, 0.25f, 0.5f), P3f(0, -1, 0)), true, P3f(0.5f, 0, 0.5f)},
        {"from outside along +x", mmRay(P3f(-5, 0.5f, 0.5f), P3f(1, 0, 0)), true, P3f(0, 0.5f, 0.5f)},
        {"from outside, pointing away", mmRay(P3f(-5, 0.5f, 0.5f), P3f(-1, 0, 0)), true, P3f(0, 0.5f, 0.5f)},
        {"diagonal", mmRay(P3f(-1, -0.5f, 0.5f), P3f(1, 1, 0)), true, P3f(0, 0.5f, 0.5f)},
        {"missing", mmRay(P3f(-5, 2, 0.5f), P3f(1, 0, 0)), false, P3f()},
        {"zero direction", mmRay(P3f(0.5f, 0.5f, 0.5f), P3f(0, 0, 0)), false, P3f()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        P3f hit(7, 7, 7);
        EXPECT_EQ(c.hit, mmIntersection::SegmentIntersectAABB(hit, c.ray, kUnit));
        if (c.hit)
        {
            MM_EXPECT_P3_NEAR(c.point, hit, 1e-6f);
        }
        else
        {
            // A miss must leave the caller's point as it was.
            EXPECT_EQ(P3f(7, 7, 7), hit);
        }
    }
}

TEST(mmIntersection, LineThroughBoxIsOrderedAlongTheDirection)
{
    P3f hit1, hit2;
    EXPECT_TRUE(
        mmIntersection::LineIntersectAABB(hit1, hit2, mmSegment(P3f(3, 0.5f, 0.5f), P3f(2, 0.5f, 0.5f)), kUnit));
    // The line runs towards -x, so the face at x = 1 comes first and the one at x = 0 second.
    EXPECT_EQ(P3f(1, 0.5f, 0.5f), hit1);
    EXPECT_EQ(P3f(0, 0.5f, 0.5f), hit2);
    // Along a face: faces count.
    EXPECT_TRUE(mmIntersection::LineIntersectAABB(hit1, hit2, mmSegment(P3f(-1, 1, 0.5f), P3f(2, 1, 0.5f)), kUnit));
    EXPECT_EQ(P3f(0, 1, 0.5f), hit1);
    EXPECT_EQ(P3f(1, 1, 0.5f), hit2);
    EXPECT_FALSE(mmIntersection::LineIntersectAABB(hit1, hit2, mmSegment(P3f(2, 2, 2), P3f(3, 2, 2)), kUnit));
    // Two equal points give no direction, so the call fails although the point lies within the
    // box.
    EXPECT_FALSE(
        mmIntersection::LineIntersectAABB(hit1, hit2, mmSegment(P3f(0.5f, 0.5f, 0.5f), P3f(0.5f, 0.5f, 0.5f)), kUnit));

    // The oriented form returns the first crossing in world space.
    mmMatrix44 world;
    world.SetTranslationMatrix(P3f(10, 0, 0));
    const mmOBB box(kUnit, world);
    P3f hit;
    EXPECT_TRUE(mmIntersection::RayIntersectOBB(hit, mmRay(P3f(5, 0.5f, 0.5f), P3f(1, 0, 0)), box));
    // In the box's own frame the ray meets x = 0; the translation brings that to x = 10 in the
    // world.
    MM_EXPECT_P3_NEAR(P3f(10, 0.5f, 0.5f), hit, 1e-5f);
    EXPECT_FALSE(mmIntersection::RayIntersectOBB(hit, mmRay(P3f(5, 3, 0.5f), P3f(1, 0, 0)), box));
    mmMatrix44 singular;
    // A zero matrix has no inverse, so the ray cannot be brought into the box's frame and the test
    // must report no hit.
    singular.SetZero();
    EXPECT_FALSE(mmIntersection::RayIntersectOBB(hit, mmRay(P3f(5, 0.5f, 0.5f), P3f(1, 0, 0)), mmOBB(kUnit, singular)));

    mmSegment segment;
    mmIntersection::RayToSegment(mmRay(P3f(1, 2, 3), P3f(0, 0, 2)), segment);
    EXPECT_EQ(P3f(1, 2, 3), segment.p0);
    // The second end is the origin plus the whole direction, whose length is kept: 3 + 2 = 5.
    EXPECT_EQ(P3f(1, 2, 5), segment.p1);
}

TEST(mmIntersection, SegmentsIn2D)
{
    struct Case
    {
        const char* name;
        P2f a0, a1, b0, b1;
        bool hit;
        P2f out;
    };
    // Meeting at an end counts as a hit. Parallel segments are refused even when they overlap, as
    // the collinear pair does from x = 1 to 2, because they have no single crossing point. A
    // segment without length is refused too, though it lies on the other one.
    const Case cases[] = {
        {"meeting at an end", P2f(0, 0), P2f(1, 0), P2f(1, 0), P2f(1, 1), true, P2f(1, 0)},
        {"crossing", P2f(0, 0), P2f(2, 2), P2f(0, 2), P2f(2, 0), true, P2f(1, 1)},
        {"parallel", P2f(0, 0), P2f(1, 0), P2f(0, 1), P2f(1, 1), false, P2f()},
        {"collinear", P2f(0, 0), P2f(2, 0), P2f(1, 0), P2f(3, 0), false, P2f()},
        {"short of each other", P2f(0, 0), P2f(1, 0), P2f(2, -1), P2f(2, 1), false, P2f()},
        {"point segment", P2f(0, 0), P2f(0, 0), P2f(0, -1), P2f(0, 1), false, P2f()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        P2f out(9, 9);
        EXPECT_EQ(c.hit, mmIntersection::SegmentIntersectSegment2D(out, c.a0, c.a1, c.b0, c.b1));
        if (c.hit)
        {
            MM_EXPECT_P2_NEAR(c.out, out, 1e-6f);
        }
    }
}

// A segment shortened to its part inside the unit box, and the ray form of the same test: a
// segment stopping short of the box misses it where the ray through it meets it.
TEST(mmIntersection, SegmentClippedToABoxAndRayThroughIt)
{
    const mmAABB unit(P3f(0, 0, 0), P3f(1, 1, 1));
    struct Row
    {
        const char* name;
        mmAABB box;
        P3f a, b;
        bool segmentMeets, rayMeets;
        P3f clippedA, clippedB;
    };
    // The ray form looks ahead only: it finds the box when the segment stops short of it, but not
    // when the segment starts beyond it. Running along a face counts as meeting the box. The
    // default box holds nothing, so both forms must refuse it.
    const Row rows[] = {
        {"crosses along x", unit, P3f(-1, 0.5f, 0.5f), P3f(2, 0.5f, 0.5f), true, true, P3f(0, 0.5f, 0.5f),
         P3f(1, 0.5f, 0.5f)},
        {"wholly inside", unit, P3f(0.2f, 0.2f, 0.2f), P3f(0.8f, 0.8f, 0.8f), true, true, P3f(0.2f, 0.2f, 0.2f),
         P3f(0.8f, 0.8f, 0.8f)},
        {"stops short of the box", unit, P3f(-2, 0.5f, 0.5f), P3f(-1, 0.5f, 0.5f), false, true, P3f(), P3f()},
        {"starts beyond the box", unit, P3f(2, 0.5f, 0.5f), P3f(3, 0.5f, 0.5f), false, false, P3f(), P3f()},
        {"parallel outside a face", unit, P3f(-1, 2, 0.5f), P3f(2, 2, 0.5f), false, false, P3f(), P3f()},
        {"along a face", unit, P3f(-1, 1, 0.5f), P3f(2, 1, 0.5f), true, true, P3f(0, 1, 0.5f), P3f(1, 1, 0.5f)},
        {"the reset box", mmAABB(), P3f(-1, 0, 0), P3f(1, 0, 0), false, false, P3f(), P3f()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clipping changes the end points in place, so it works on copies and the row keeps the
        // originals for the checks and the ray below.
        P3f a = row.a, b = row.b;
        EXPECT_EQ(row.segmentMeets, mmIntersection::ClipSegmentToAABB(row.box, a, b));
        if (row.segmentMeets)
        {
            MM_EXPECT_P3_NEAR(row.clippedA, a, 1e-6f);
            MM_EXPECT_P3_NEAR(row.clippedB, b, 1e-6f);
        }
        else
        {
            // A tolerance of zero: on a miss both ends must come back exactly as given.
            MM_EXPECT_P3_NEAR(row.a, a, 0.0f);
            MM_EXPECT_P3_NEAR(row.b, b, 0.0f);
        }
        // The ray starts at the first end and points to the second, so it differs from the segment
        // just in not stopping there.
        const mmRay ray(row.a, P3f(row.b.x - row.a.x, row.b.y - row.a.y, row.b.z - row.a.z));
        EXPECT_EQ(row.rayMeets, mmIntersection::RayIntersectAABB(ray, row.box));
    }
}
} // namespace
