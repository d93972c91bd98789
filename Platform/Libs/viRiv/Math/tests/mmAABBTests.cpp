/*
 * Checks the axis-aligned box through its two public corners, p0 for the minimum and p1 for the
 * maximum. The central case is the reset box, whose corners are inverted at FLT_MAX: it must count
 * as empty yet valid, accept a first point, and survive a transform unchanged. The other tests pin
 * down measures, corner order, transformed bounds and the stored bytes, mostly with small numbers
 * that can be checked by hand.
 */
#include "mmAABB.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "mmGeometryTestLog.h"
#include "mmMatrix44.h"
#include "oxStreamBin.h"

namespace
{
// Ordered comparisons with NaN are false, so a NaN coordinate must make a box invalid and a point
// lie outside.
const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

TEST(mmAABB, ResetBoxIsEmptyAndValidUntilAPointIsAdded)
{
    mmAABB box;
    // Moves one corner away from its initial value so that Reset has something to restore.
    box.p0.Set(1.f, 1.f, 1.f);
    box.Reset();
    EXPECT_EQ(P3f(FLT_MAX, FLT_MAX, FLT_MAX), box.p0);
    EXPECT_EQ(P3f(-FLT_MAX, -FLT_MAX, -FLT_MAX), box.p1);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_TRUE(box.IsValid());

    box.AddPoint(P3f(1.f, 2.f, 3.f));
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), box.p0);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), box.p1);
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_TRUE(box.IsValid());

    // Each axis is handled on its own: x and z lower p0, while y = 5 raises p1.
    box.AddPoint(P3f(-1.f, 5.f, 0.f));
    EXPECT_EQ(P3f(-1.f, 2.f, 0.f), box.p0);
    EXPECT_EQ(P3f(1.f, 5.f, 3.f), box.p1);
}

TEST(mmAABB, EmptinessAndValidity)
{
    struct Case
    {
        const char* name;
        mmAABB box;
        bool empty;
        bool valid;
        bool noNaN;
    };
    // Empty and valid are separate answers. A box inverted on one axis is neither, and one with a
    // single axis still reset is empty but not valid, unlike a fully reset box, which is both.
    const Case cases[] = {
        {"ordinary", mmAABB(P3f(0, 0, 0), P3f(1, 2, 3)), false, true, true},
        {"flat", mmAABB(P3f(0, 0, 0), P3f(1, 0, 3)), false, true, true},
        {"inverted on y", mmAABB(P3f(0, 0, 0), P3f(1, -1, 1)), false, false, true},
        {"one axis still reset", mmAABB(P3f(FLT_MAX, 0, 0), P3f(-FLT_MAX, 1, 1)), true, false, true},
        {"NaN corner", mmAABB(P3f(0, kNaN, 0), P3f(1, 1, 1)), false, false, false},
        {"NaN in p1", mmAABB(P3f(0, 0, 0), P3f(1, 1, kNaN)), false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.empty, c.box.IsEmpty());
        EXPECT_EQ(c.valid, c.box.IsValid());
        EXPECT_EQ(c.valid, mmAABB::IsValid(&c.box));
        EXPECT_EQ(c.noNaN, c.box.HasNoNaN());
    }
    EXPECT_FALSE(mmAABB::IsValid(nullptr));
}

TEST(mmAABB, ContainsIncludesTheFaces)
{
    const mmAABB box(P3f(0, 0, 0), P3f(1, 1, 1));
    const struct
    {
        P3f p;
        bool inside;
    } cases[] = {{P3f(0.5f, 0.5f, 0.5f), true},
                 {P3f(0, 0, 0), true},
                 {P3f(1, 1, 1), true},
                 {P3f(1, 0.5f, 0), true},
                 {P3f(1.0001f, 0.5f, 0.5f), false},
                 {P3f(0.5f, -0.001f, 0.5f), false},
                 {P3f(0.5f, 0.5f, kNaN), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.p)) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(mmAABB, Measures)
{
    // The sides are 2, 4 and 4, so the diagonal is sqrt(4 + 16 + 16) = 6, the radius half of it
    // and the volume 32.
    mmAABB box(P3f(1, 2, 3), P3f(3, 6, 7));
    EXPECT_EQ(P3f(2, 4, 5), box.GetCenter());
    EXPECT_FLOAT_EQ(6.f, box.GetDiagonal());
    EXPECT_FLOAT_EQ(3.f, box.GetRadius());
    EXPECT_FLOAT_EQ(32.f, box.GetVolume());
    box.Inflate(0.5f);
    EXPECT_EQ(P3f(0.5f, 1.5f, 2.5f), box.p0);
    EXPECT_EQ(P3f(3.5f, 6.5f, 7.5f), box.p1);
    // A negative amount shrinks the box: p0.x goes from 0.5 to 1.5.
    box.Inflate(-1.f);
    EXPECT_EQ(P3f(1.5f, 2.5f, 3.5f), box.p0);
}

TEST(mmAABB, CornersFollowTheBitOrder)
{
    const mmAABB box(P3f(0, 10, 20), P3f(1, 11, 21));
    P3f corners[8];
    box.GetCorners(corners);
    // Bit 2 of the index selects the maximum x, bit 1 the maximum y and bit 0 the maximum z, so
    // index 1 differs from p0 in z only.
    for (u32 i = 0; i < 8; ++i)
    {
        EXPECT_EQ((i & 4) ? 1.f : 0.f, corners[i].x) << i;
        EXPECT_EQ((i & 2) ? 11.f : 10.f, corners[i].y) << i;
        EXPECT_EQ((i & 1) ? 21.f : 20.f, corners[i].z) << i;
    }
    EXPECT_EQ(box.p0, corners[0]);
    EXPECT_EQ(P3f(0, 10, 21), corners[1]);
    EXPECT_EQ(box.p1, corners[7]);

    mmMatrix44 move;
    move.SetTranslationMatrix(P3f(5, 0, 0));
    box.TransformCorners(corners, move);
    EXPECT_EQ(P3f(5, 10, 20), corners[0]);
    EXPECT_EQ(P3f(6, 11, 21), corners[7]);
}

TEST(mmAABB, TransformBoundsTheMovedCorners)
{
    mmMatrix44 rotate;
    rotate.SetRotation(1.5707964f); // a quarter turn about Z: x -> y, y -> -x
    mmMatrix44 move;
    move.SetTranslationMatrix(P3f(10, 20, 30));
    mmMatrix44 zero;
    zero.SetZero();

    mmAABB out;
    // The turn sends y in [0, 1] to x in [-1, 0] and x in [0, 2] to y in [0, 2]. The angle is a
    // rounded pi/2, hence the tolerance.
    mmAABB::Transform(out, rotate, mmAABB(P3f(0, 0, 0), P3f(2, 1, 1)));
    MM_EXPECT_P3_NEAR(P3f(-1, 0, 0), out.p0, 1e-6f);
    MM_EXPECT_P3_NEAR(P3f(0, 2, 1), out.p1, 1e-6f);

    mmAABB::Transform(out, move, mmAABB(P3f(0, 0, 0), P3f(2, 1, 1)));
    EXPECT_EQ(P3f(10, 20, 30), out.p0);
    EXPECT_EQ(P3f(12, 21, 31), out.p1);

    // A reset box stays reset whatever the matrix.
    for (const mmMatrix44* m : {&rotate, &move, &zero})
    {
        // Starts from an ordinary box, so a Transform that merely left out alone would fail. The
        // zero matrix matters because it would collapse real corners onto the origin.
        out = mmAABB(P3f(1, 1, 1), P3f(2, 2, 2));
        mmAABB::Transform(out, *m, mmAABB());
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_EQ(P3f(FLT_MAX, FLT_MAX, FLT_MAX), out.p0);
    }
}

// The sphere's radius is the whole diagonal, sqrt(3) for a unit cube, whereas GetRadius is
// expected to give half the diagonal.
TEST(mmAABB, BoundingSphereRadiusIsTheFullDiagonal)
{
    P3f center;
    f32 radius = 0.f;
    mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)).GetBoundingSphere(center, radius);
    EXPECT_EQ(P3f(0.5f, 0.5f, 0.5f), center);
    EXPECT_FLOAT_EQ(std::sqrt(3.f), radius);
}

TEST(mmAABB, SerializeWritesBothCornersAndReadsThemBack)
{
    mmAABB box(P3f(-1.5f, 2, 3), P3f(4, 5.25f, 6));
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(box.Serialize(stream));
    // Six floats of four bytes with no header: p0 fills raw[0] to raw[2] and p1 raw[3] to raw[5].
    ASSERT_EQ(24u, stream.GetSize());
    f32 raw[6];
    std::memcpy(raw, stream.GetBuffer(), sizeof(raw));
    EXPECT_EQ(-1.5f, raw[0]);
    EXPECT_EQ(4.f, raw[3]);
    EXPECT_EQ(5.25f, raw[4]);

    // The write left the position at the end, so the stream is rewound before reading.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmAABB back;
    EXPECT_TRUE(back.Serialize(stream));
    EXPECT_EQ(box.p0, back.p0);
    EXPECT_EQ(box.p1, back.p1);
}
} // namespace
