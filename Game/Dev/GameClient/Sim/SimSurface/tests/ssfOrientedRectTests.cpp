/*
 * Checks the oriented rectangle, the ray and edge intersection and the collision box formulas
 * against results that can be worked out by hand. A rectangle is described by an origin corner, a
 * unit axis along its length, a normal across its width and a height range, and most expected
 * values follow from those four. Many tests are tables of inputs and answers run through one loop,
 * with the row's input in the failure message. Outputs that may stay unwritten are filled with a
 * marker value first. Each test builds its own objects, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "sclSlopedBox.h"
#include "ssfOrientedRect.h"

namespace
{
// An axis-aligned rectangle of the given size, centred on (cx, cy).
ssfOrientedRect SgRectAt(f32 cx, f32 cy, f32 length, f32 width)
{
    ssfOrientedRect r;
    // With this axis the origin is the corner with the lowest x and y: centre (2, 1) with size 4
    // by 2 covers (0, 0) to (4, 2).
    r.SetFromCentreAndAxis(P2f(cx, cy), P2f(1, 0), length, width, 0.0f);
    return r;
}

void SgExpectNear(const P2f& expected, const P2f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
}
} // namespace

TEST(SurfaceGeometryRect, BuildersFillEveryField)
{
    ssfOrientedRect r;
    // The segment is 4 long and the margin of 0.5 is added at each end, giving 5. The last
    // argument reaches out to each side, so the width is 4. The origin is the centre (1, 3) less
    // 2.5 along the axis (0, 1) and 2 along the normal (-1, 0), which is (3, 0.5).
    r.SetFromSegment(P2f(1, 1), P2f(1, 5), 0.5f, 2.0f);
    SgExpectNear(P2f(0, 1), r.GetAxis(), "segment axis");
    SgExpectNear(P2f(-1, 0), r.GetNormal(), "segment normal");
    SgExpectNear(P2f(3, 0.5f), r.GetOrigin(), "segment origin");
    EXPECT_FLOAT_EQ(5.0f, r.GetLength());
    EXPECT_FLOAT_EQ(4.0f, r.GetWidth());
    SgExpectNear(P2f(1, 3), r.GetCentre(), "segment centre");

    // The margin widens x and y only: 3 by 6 becomes 5 by 8, while the heights stay 3 and 9.
    r.SetFromBox(P3f(1, 2, 3), P3f(4, 8, 9), 1.0f);
    SgExpectNear(P2f(0, 1), r.GetOrigin(), "box origin");
    EXPECT_FLOAT_EQ(5.0f, r.GetLength());
    EXPECT_FLOAT_EQ(8.0f, r.GetWidth());
    EXPECT_EQ(3.0f, r.GetMinZ());
    EXPECT_EQ(9.0f, r.GetMaxZ());

    // Every other builder clears the height range.
    r.SetFromCentreAndAngle(P2f(0, 0), 1.5707964f, 4, 2, 0.5f);
    // The box builder left 3 and 9 in the same object, so zeros here show that the range was
    // reset.
    EXPECT_EQ(0.0f, r.GetMinZ());
    EXPECT_EQ(0.0f, r.GetMaxZ());
    SgExpectNear(P2f(0, 1), r.GetAxis(), "angle axis");
    EXPECT_FLOAT_EQ(5.0f, r.GetLength());
    EXPECT_FLOAT_EQ(3.0f, r.GetWidth());
    // Half of 5 back along the axis (0, 1) and half of 3 back along the normal (-1, 0) lead from
    // (0, 0) to (1.5, -2.5).
    SgExpectNear(P2f(1.5f, -2.5f), r.GetOrigin(), "angle origin");
}

TEST(SurfaceGeometryRect, CoincidentSegmentEndsGiveTheXAxis)
{
    ssfOrientedRect r;
    r.SetFromSegment(P2f(2, 3), P2f(2, 3), 1.5f, 1.0f);
    EXPECT_EQ(P2f(1, 0), r.GetAxis());
    EXPECT_EQ(P2f(0, 1), r.GetNormal());
    // The segment adds nothing, so the length is the margin of 1.5 at both ends.
    EXPECT_EQ(3.0f, r.GetLength());
    // A zero axis would contain every point.
    EXPECT_FALSE(r.Contains(P2f(50, 50)));
    EXPECT_TRUE(r.Contains(P2f(2, 3)));
}

TEST(SurfaceGeometryRect, CornersRunClockwiseFromTheOrigin)
{
    ssfOrientedRect r;
    r.SetFromCentreAndAxis(P2f(2, 1), P2f(1, 0), 4, 2, 0);
    P2f corners[4];
    r.GetCorners(corners);
    // From the origin the corners go along the normal first, then along the axis, so corner 1 is a
    // width away and corner 3 a length away.
    const P2f expected[4] = {P2f(0, 0), P2f(0, 2), P2f(4, 2), P2f(4, 0)};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i], corners[i]) << i;
        P2f one(-7, -7);
        r.GetCorner(i, one);
        EXPECT_EQ(expected[i], one) << i;
    }
    // Index 4 is past the last corner, and the output must keep its marker.
    P2f untouched(-7, -7);
    r.GetCorner(4, untouched);
    EXPECT_EQ(P2f(-7, -7), untouched);

    f32 bounds[4];
    // The bounds come as lowest x, lowest y, highest x, highest y, each moved outwards by the
    // margin.
    r.GetBoundingRect(bounds, 0.5f);
    EXPECT_EQ(-0.5f, bounds[0]);
    EXPECT_EQ(-0.5f, bounds[1]);
    EXPECT_EQ(4.5f, bounds[2]);
    EXPECT_EQ(2.5f, bounds[3]);
    r.SetHeightRange(-1, 6);
    mmAABB box;
    r.GetBoundingBox3D(box, 1.0f);
    EXPECT_EQ(P3f(-1, -1, -1), box.p0);
    // The margin of 1 grows x and y, but z keeps the height range of -1 to 6.
    EXPECT_EQ(P3f(5, 3, 6), box.p1);
}

TEST(SurfaceGeometryRect, ContainsIsInclusive)
{
    const ssfOrientedRect r = SgRectAt(2, 1, 4, 2); // (0, 0) to (4, 2)
    const struct
    {
        P2f point;
        bool inside;
    } cases[] = {{P2f(2, 1), true},        {P2f(4, 1), true},   {P2f(0, 0), true},
                 {P2f(4, 2), true},        {P2f(2, 2), true},   {P2f(4.001f, 1), false},
                 {P2f(2, -0.001f), false}, {P2f(-1, 1), false}, {P2f(2, 2.5f), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, r.Contains(c.point)) << c.point.x << "," << c.point.y;

    ssfOrientedRect tall = r;
    tall.SetHeightRange(0, 10);
    EXPECT_TRUE(tall.Contains(P3f(2, 1, 10)));
    EXPECT_FALSE(tall.Contains(P3f(2, 1, 10.5f)));
    // The height fits but x = 5 lies beyond the end at 4, so both conditions have to hold.
    EXPECT_FALSE(tall.Contains(P3f(5, 1, 5)));
}

TEST(SurfaceGeometryRect, EditsKeepTheNamedSide)
{
    ssfOrientedRect r = SgRectAt(1.5f, 1, 3, 2); // (0, 0) to (3, 2)
    // With false the far end stays at x = 3, so a length of 5 puts the origin at 3 - 5 = -2. With
    // true the origin stays and the far end moves.
    r.SetLength(5, false);
    SgExpectNear(P2f(-2, 0), r.GetOrigin(), "length moves the origin back");
    P2f corner3;
    r.GetCorner(3, corner3);
    SgExpectNear(P2f(3, 0), corner3, "corner 3 stays");
    r.SetLength(1, true);
    SgExpectNear(P2f(-2, 0), r.GetOrigin(), "length keeps the origin");
    EXPECT_EQ(1.0f, r.GetLength());

    // The side at y = 2 stays, so a width of 6 puts the origin at 2 - 6 = -4.
    r.SetWidth(6, false);
    SgExpectNear(P2f(-2, -4), r.GetOrigin(), "width moves the origin");
    r.SetWidth(1, true);
    SgExpectNear(P2f(-2, -4), r.GetOrigin(), "width keeps the origin");

    ssfOrientedRect grown = SgRectAt(0, 0, 2, 2);
    grown.Inflate(0.5f);
    SgExpectNear(P2f(-1.5f, -1.5f), grown.GetOrigin(), "inflate origin");
    EXPECT_EQ(3.0f, grown.GetLength());
    // A negative amount shrinks both sides: 3 - 2 * 1 = 1.
    grown.Inflate(-1.0f);
    EXPECT_EQ(1.0f, grown.GetWidth());
}

TEST(SurfaceGeometryRect, IntersectsNeedsMoreThanATouch)
{
    // The squares have side 1, so a centre offset of 0.98 leaves an overlap of 0.02. In the plane
    // 0.005 is still too little for a hit, whereas height ranges that merely meet at 10 do count.
    const struct
    {
        f32 dx;
        f32 dy;
        f32 minZ, maxZ;
        bool hit;
    } cases[] = {
        {0.98f, 0, 0, 10, true},   // overlap 0.02
        {0.995f, 0, 0, 10, false}, // overlap 0.005
        {1.0f, 0, 0, 10, false},   // touching
        {0, 0.98f, 0, 10, true},     {0, 0.995f, 0, 10, false},
        {5, 5, 0, 10, false},        {0.5f, 0, 10, 20, true}, // touching height ranges overlap
        {0.5f, 0, 10.5f, 20, false},                          // apart in height
    };
    for (const auto& c : cases)
    {
        ssfOrientedRect a = SgRectAt(0, 0, 1, 1);
        ssfOrientedRect b = SgRectAt(c.dx, c.dy, 1, 1);
        a.SetHeightRange(0, 10);
        b.SetHeightRange(c.minZ, c.maxZ);
        EXPECT_EQ(c.hit, a.Intersects(b)) << c.dx << "," << c.dy << " z " << c.minZ;
        EXPECT_EQ(c.hit, b.Intersects(a)) << c.dx << "," << c.dy << " z " << c.minZ;
    }
    // A diamond reaching into a square's corner.
    ssfOrientedRect diamond;
    // The square's corner (1, 1) is about 0.28 from the diamond's centre along the diagonal,
    // within its half width of 0.5. The second square ends at 0, while the diamond's lowest x and
    // y are about 0.49.
    diamond.SetFromCentreAndAngle(P2f(1.2f, 1.2f), 0.7853982f, 1, 1, 0);
    EXPECT_TRUE(SgRectAt(0, 0, 2, 2).Intersects(diamond));
    EXPECT_FALSE(SgRectAt(-1, -1, 2, 2).Intersects(diamond));
}

TEST(SurfaceGeometryRect, DistanceAlongCentres)
{
    // The value is the centre distance less the reach of both squares: 3 - 0.5 - 0.5 = 2,
    // whichever side the other lies on. Coincident centres give no direction and yield 1e8.
    const struct
    {
        f32 dx;
        f32 expected;
    } cases[] = {{3.0f, 2.0f}, {0.5f, -0.5f}, {0.0f, 1e8f}, {-3.0f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, SgRectAt(0, 0, 1, 1).GetDistanceAlongCentres(SgRectAt(c.dx, 0, 1, 1)), 1e-5f) << c.dx;
}

TEST(SurfaceGeometryRect, ClipSegmentCodes)
{
    const ssfOrientedRect r = SgRectAt(2, 1, 4, 2); // (0, 0) to (4, 2)
    const f32 untouched = -99.0f;
    // Each point is x, y and a third value that is interpolated along with the position. From (-2,
    // 1, 0) to (6, 1, 8) the entry at x = 0 is a quarter of the way, giving 2, and the exit at x =
    // 4 gives 6. Code 0 copies the segment, 1 is a miss that writes nothing and 2 means it was
    // clipped.
    const struct
    {
        f32 in[6];
        u32 code;
        f32 out[6];
    } cases[] = {
        {{1, 1, 5, 3, 1.5f, 7}, 0, {1, 1, 5, 3, 1.5f, 7}},                                             // wholly inside
        {{-3, 0, 1, -2, 2, 1}, 1, {untouched, untouched, untouched, untouched, untouched, untouched}}, // left
        {{2, 1, 0, 6, 1, 4}, 2, {2, 1, 0, 4, 1, 2}},  // inside to outside through side 1 (u = 4)
        {{-2, 1, 0, 2, 1, 4}, 2, {0, 1, 2, 2, 1, 4}}, // outside to inside through side 0
        {{-2, 1, 0, 6, 1, 8}, 2, {0, 1, 2, 4, 1, 6}}, // through both ends
        {{2, -1, 0, 2, 3, 4}, 2, {2, 0, 1, 2, 2, 3}}, // across the width
        {{5, -1, 0, 7, 3, 0}, 1, {untouched, untouched, untouched, untouched, untouched, untouched}}, // right
    };
    for (const auto& c : cases)
    {
        f32 out[6] = {untouched, untouched, untouched, untouched, untouched, untouched};
        EXPECT_EQ(c.code, r.ClipSegment(c.in, out)) << c.in[0] << "," << c.in[1];
        for (u32 i = 0; i < 6; ++i)
            EXPECT_NEAR(c.out[i], out[i], 1e-5f) << c.in[0] << "," << c.in[1] << " [" << i << "]";
    }
}

TEST(SurfaceGeometryRect, RayAgainstEdge)
{
    // s counts multiples of dir from p, and a crossing behind p with s = -2 is still a hit. The
    // edge runs from q to q + edge, so the third row's edge covers y from 1 to 3 and is missed,
    // yet s is written. A false result therefore does not mean that s is unchanged.
    const struct
    {
        P2f p, dir, q, edge;
        bool hit;
        bool written;
        f32 s;
    } cases[] = {
        {P2f(0, 0), P2f(1, 0), P2f(2, -1), P2f(0, 2), true, true, 2.0f},
        {P2f(0, 0), P2f(1, 0), P2f(-2, -1), P2f(0, 2), true, true, -2.0f},
        {P2f(0, 0), P2f(1, 0), P2f(2, 1), P2f(0, 2), false, true, 2.0f},  // beyond the edge's end
        {P2f(0, 0), P2f(1, 0), P2f(2, 0), P2f(3, 0), false, false, 0.0f}, // parallel
    };
    for (const auto& c : cases)
    {
        f32 s = 123.0f;
        EXPECT_EQ(c.hit, IntersectRayWithEdge(c.p, c.dir, c.q, c.edge, s));
        EXPECT_FLOAT_EQ(c.written ? c.s : 123.0f, s);
    }
}

TEST(SurfaceGeometryBox, RecordFormulas)
{
    // Corners clockwise around a 4 x 2 box along x.
    sbCollisionBox box;
    box.m_aCorners[0] = P2f(0, 0);
    box.m_aCorners[1] = P2f(0, 2);
    box.m_aCorners[2] = P2f(4, 2);
    box.m_aCorners[3] = P2f(4, 0);
    const struct
    {
        f32 z0, z1, height, bottom, top;
    } levels[] = {{5, 2, 3, 2, 5}, {1, 4, 2, 1, 3}, {-2, -2, 0, -2, -2}};
    // The base is the lower of the two end heights and the top is the base plus the height: ends 1
    // and 4 with height 2 give 1 and 3, so the top can lie below the higher end.
    for (const auto& l : levels)
    {
        box.m_fZStart = l.z0;
        box.m_fZEnd = l.z1;
        box.m_fHeight = l.height;
        EXPECT_EQ(l.bottom, box.GetBaseLevel()) << l.z0 << " " << l.z1;
        EXPECT_EQ(l.top, box.GetTopLevel()) << l.z0 << " " << l.z1;
    }
    // Sides 0 -> 1 and 2 -> 3 are lengthened by the margin at both ends.
    P2f grown[4];
    box.GetExtended(grown, 1.0f);
    const P2f expected[4] = {P2f(0, -1), P2f(0, 3), P2f(4, 3), P2f(4, -1)};
    for (u32 i = 0; i < 4; ++i)
        SgExpectNear(expected[i], grown[i], "grown corner");
    // A slanted side 0 -> 1 takes the sine of its angle with side 3 -> 0 as the factor.
    box.m_aCorners[0] = P2f(0, 0);
    box.m_aCorners[1] = P2f(1, 1);
    box.m_aCorners[2] = P2f(5, 1);
    box.m_aCorners[3] = P2f(4, 0);
    box.GetExtended(grown, 1.0f);
    // k serves twice: as the sine of 45 degrees and as each component of the side's unit
    // direction. The margin of 1 thus moves a corner by k * k = 0.5 in both x and y.
    const f32 k = 0.70710677f;
    SgExpectNear(P2f(-k * k, -k * k), grown[0], "slanted corner 0");
    SgExpectNear(P2f(1 + k * k, 1 + k * k), grown[1], "slanted corner 1");
}
