/*
 * Checks an oriented box that combines a local mmAABB with a world matrix and computes its corners
 * and inverse on demand. Both results are cached behind dirty flags, which the setters and a
 * reading Serialize raise; after a direct write to the matrix, SetDirty has to be called. The flat
 * mmOBB2D is filled from the same kind of input, using only x and y.
 */
#include "mmOBB.h"

#include <cmath>

#include "mmGeometryTestLog.h"
#include "oxStreamBin.h"

namespace
{
const f32 kQuarterTurn = 1.5707964f;

mmMatrix44 ObbTranslation(const P3f& t)
{
    mmMatrix44 m;
    m.SetTranslationMatrix(t);
    return m;
}

TEST(mmOBB, CornersAreCachedUntilMarkedDirty)
{
    mmOBB box(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)), ObbTranslation(P3f(10, 0, 0)));
    // This call fills the cache that the later checks depend on. Corner 0 is the transformed box
    // minimum and corner 7 the maximum.
    EXPECT_EQ(P3f(10, 0, 0), box.GetCorners()[0]);
    EXPECT_EQ(P3f(11, 1, 1), box.GetCorners()[7]);

    // Changing the matrix behind the cache's back keeps the old corners.
    box.m_World = ObbTranslation(P3f(0, 5, 0));
    EXPECT_EQ(P3f(10, 0, 0), box.GetCorners()[0]);
    box.SetDirty();
    EXPECT_EQ(P3f(0, 5, 0), box.GetCorners()[0]);

    box.SetWorld(ObbTranslation(P3f(0, 0, -3)));
    EXPECT_EQ(P3f(1, 1, -2), box.GetCorners()[7]);
    box.SetBox(mmAABB(P3f(0, 0, 0), P3f(2, 2, 2)));
    EXPECT_EQ(P3f(2, 2, -1), box.GetCorners()[7]);
}

TEST(mmOBB, InverseIsCachedAndSurvivesASingularWorld)
{
    mmOBB box(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)), ObbTranslation(P3f(1, 2, 3)));
    P3f p;
    mmMatrix44::TransformPoint(p, box.GetInverse(), P3f(1, 2, 3));
    MM_EXPECT_P3_NEAR(P3f(0, 0, 0), p, 1e-6f);

    mmMatrix44 singular;
    singular.SetZero();
    // The inverse was already computed by the call above, so there is an earlier one to fall back
    // on when this matrix cannot be inverted.
    box.SetWorld(singular);
    mmMatrix44::TransformPoint(p, box.GetInverse(), P3f(1, 2, 3));
    MM_EXPECT_P3_NEAR(P3f(0, 0, 0), p, 1e-6f); // the previous inverse stays
}

// The quarter turn maps (x, y) to (-y, x), so after the shift by 5 the 4 by 2 box covers x from 3
// to 5 and y from 0 to 4. Extents are half sizes along the box's own axes: 2, 1 and 1.
TEST(mmOBB, BoundsCentreAndFrame)
{
    mmMatrix44 world;
    world.SetRotation(kQuarterTurn);
    world.SetTranslation(P3f(5, 0, 0));
    mmOBB box(mmAABB(P3f(0, 0, 0), P3f(4, 2, 2)), world);

    const mmAABB bounds = box.GetAABB();
    MM_EXPECT_P3_NEAR(P3f(3, 0, 0), bounds.p0, 1e-5f);
    MM_EXPECT_P3_NEAR(P3f(5, 4, 2), bounds.p1, 1e-5f);
    MM_EXPECT_P3_NEAR(P3f(4, 2, 1), box.GetCenter(), 1e-5f);

    mmOBBFrame frame;
    box.GetFrame(frame);
    MM_EXPECT_P3_NEAR(P3f(4, 2, 1), frame.center, 1e-5f);
    MM_EXPECT_P3_NEAR(P3f(0, 1, 0), frame.axis[0], 1e-6f);
    MM_EXPECT_P3_NEAR(P3f(-1, 0, 0), frame.axis[1], 1e-6f);
    MM_EXPECT_P3_NEAR(P3f(0, 0, 1), frame.axis[2], 1e-6f);
    EXPECT_EQ(2.f, frame.extent[0]);
    EXPECT_EQ(1.f, frame.extent[1]);
    EXPECT_EQ(1.f, frame.extent[2]);

    // A scale in the world matrix is not applied to the extents; the axes stay unit.
    mmMatrix44 scaled;
    scaled.SetScaleMatrix(P3f(3, 3, 3));
    mmOBB big(mmAABB(P3f(0, 0, 0), P3f(2, 2, 2)), scaled);
    big.GetFrame(frame);
    MM_EXPECT_P3_NEAR(P3f(3, 3, 3), frame.center, 1e-6f);
    EXPECT_FLOAT_EQ(1.f, frame.axis[0].Length());
    EXPECT_EQ(1.f, frame.extent[0]);
}

TEST(mmOBB, SerializeMarksTheCachesDirtyOnReading)
{
    mmOBB box(mmAABB(P3f(0, 0, 0), P3f(1, 2, 3)), ObbTranslation(P3f(7, 8, 9)));
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(box.Serialize(stream));
    // Two corners of 12 bytes each and sixteen 4-byte floats; the cached corners, the inverse and
    // the flags are not stored.
    EXPECT_EQ(24u + 64u, stream.GetSize());

    mmOBB back;
    // Filling both caches clears their flags, so the flags seen after reading must have been
    // raised by Serialize.
    back.GetCorners();
    back.GetInverse();
    EXPECT_FALSE(back.m_bCornersDirty);
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    EXPECT_TRUE(back.Serialize(stream));
    EXPECT_TRUE(back.m_bCornersDirty);
    EXPECT_TRUE(back.m_bInverseDirty);
    EXPECT_EQ(box.m_Box.p1, back.m_Box.p1);
    EXPECT_EQ(box.m_World, back.m_World);
    EXPECT_EQ(P3f(8, 10, 12), back.GetCorners()[7]);
}

TEST(mmOBB2D, SetTakesAxesAndExtentsOnTheGround)
{
    mmMatrix44 world;
    world.SetRotation(kQuarterTurn);
    world.SetTranslation(P3f(3, 4, 5));
    mmOBB2D box;
    box.Set(mmAABB(P3f(0, 0, 0), P3f(4, 2, 1)), world);
    // The centre is taken straight from the x and y of the world translation, so it matches with
    // no tolerance.
    MM_EXPECT_P2_NEAR(P2f(3, 4), box.center, 0.f);
    MM_EXPECT_P2_NEAR(P2f(0, 1), box.axis0, 1e-6f);
    MM_EXPECT_P2_NEAR(P2f(-1, 0), box.axis1, 1e-6f);
    EXPECT_NEAR(2.f, box.extent0, 1e-6f);
    EXPECT_NEAR(1.f, box.extent1, 1e-6f);

    // A box without width along x has no first axis.
    box.Set(mmAABB(P3f(1, 0, 0), P3f(1, 2, 1)), world);
    EXPECT_EQ(P2f(0, 0), box.axis0);
    EXPECT_EQ(0.f, box.extent0);
    EXPECT_NEAR(1.f, box.extent1, 1e-6f);
}
} // namespace
