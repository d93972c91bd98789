/*
 * Checks sloped boxes, and the section volumes made of them, against small boxes whose results can
 * be worked out by hand. AlongX and AlongY build boxes that cross at right angles, so a pair can
 * be set apart in plan, in height or not at all. Single boxes are tested first, then volumes,
 * which compare box by box, and last their saved form. The intersection tests can also report
 * through a flag that the footprints meet, even where the heights keep the boxes apart.
 */
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "sclSectionVolume.h"
#include "sclSlopedBox.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

namespace
{
// A box along x from x0 to x1, across y from -w/2 to w/2, clockwise.
sclSlopedBox AlongX(f32 x0, f32 x1, f32 w, f32 z0, f32 z1, f32 h)
{
    // Corners 0 and 1 form the start side, which lies at z0, and corners 2 and 3 the end side at
    // z1. The thickness h is added above that slope: AlongX(0, 10, 4, 5, 2, 3) falls from 5 at x =
    // 0 to 2 at x = 10 and is 3 thick.
    sclSlopedBox b;
    b.m_aCorners[0] = P2f(x0, -w / 2);
    b.m_aCorners[1] = P2f(x0, w / 2);
    b.m_aCorners[2] = P2f(x1, w / 2);
    b.m_aCorners[3] = P2f(x1, -w / 2);
    b.m_fZStart = z0;
    b.m_fZEnd = z1;
    b.m_fHeight = h;
    return b;
}

// The same along y, centred on x = cx.
sclSlopedBox AlongY(f32 cx, f32 y0, f32 y1, f32 w, f32 z0, f32 z1, f32 h)
{
    // Begins at the larger x so that the corners still run clockwise while 0 and 1 stay on the
    // start side.
    sclSlopedBox b;
    b.m_aCorners[0] = P2f(cx + w / 2, y0);
    b.m_aCorners[1] = P2f(cx - w / 2, y0);
    b.m_aCorners[2] = P2f(cx - w / 2, y1);
    b.m_aCorners[3] = P2f(cx + w / 2, y1);
    b.m_fZStart = z0;
    b.m_fZEnd = z1;
    b.m_fHeight = h;
    return b;
}

class TransportLineBox : public sbSimTest
{
protected:
    // Lives as long as the test, so errors logged at any point in it can be counted.
    tfRecordingLog m_oLog;
};
} // namespace

TEST_F(TransportLineBox, LevelsAndBounds)
{
    const sclSlopedBox b = AlongX(0, 10, 4, 5, 2, 3);
    EXPECT_EQ(2.0f, b.GetBaseLevel());
    // The higher end of the slope without the thickness; only the bounds add that, giving 5 + 3 =
    // 8 as their top.
    EXPECT_EQ(5.0f, b.GetTopLevel());
    const mmAABB box = b.GetBounds3D();
    EXPECT_EQ(P3f(0, -2, 2), box.p0);
    EXPECT_EQ(P3f(10, 2, 8), box.p1);
    const sclBox2D flat = b.GetBounds2D(1.0f);
    EXPECT_EQ(-1.0f, flat.x0);
    EXPECT_EQ(-3.0f, flat.y0);
    EXPECT_EQ(11.0f, flat.x1);
    EXPECT_EQ(3.0f, flat.y1);
}

TEST_F(TransportLineBox, IntersectsTable)
{
    struct Case
    {
        const char* what;
        sclSlopedBox a, b;
        bool result;
        u8 footprint;
    };
    // Heights are compared where the footprints meet. At x = 5 the first ramp is at 10, level with
    // the other box. In the last case the ramp climbs from 30 to 40, so near x = 1 its underside
    // is at about 31, far above the other box's top at 2.
    const Case cases[] = {
        {"flat crossing", AlongX(0, 10, 4, 0, 0, 5), AlongY(5, -5, 5, 4, 0, 0, 5), true, 1},
        {"one 20 above the other's top", AlongX(0, 10, 4, 0, 0, 5), AlongY(5, -5, 5, 4, 25, 25, 5), false, 1},
        {"one below the other's bottom", AlongX(0, 10, 4, 30, 30, 5), AlongY(5, -5, 5, 4, 10, 10, 5), false, 1},
        {"footprints apart", AlongX(0, 10, 4, 0, 0, 5), AlongY(20, -5, 5, 4, 0, 0, 5), false, 0},
        // A ramp from 0 to 20 meets a level box at 10 halfway along.
        {"ramp through a level box", AlongX(0, 10, 4, 0, 20, 2), AlongY(5, -5, 5, 4, 10, 10, 2), true, 1},
        // The same ramp passes above a box at the start, thickness 2, at 20.
        {"ramp over a box near its start", AlongX(0, 10, 4, 30, 40, 2), AlongY(1, -5, 5, 1, 0, 0, 2), false, 1},
    };
    for (const Case& c : cases)
    {
        // Cleared for each pair, so that a 1 left by an earlier pair cannot pass for a result.
        u8 flag = 0;
        EXPECT_EQ(c.result, c.a.Intersects(c.b, &flag)) << c.what;
        EXPECT_EQ(c.footprint, flag) << c.what;
        // The answer must not depend on which box asks, nor on whether a flag is passed.
        u8 back = 0;
        EXPECT_EQ(c.result, c.b.Intersects(c.a, &back)) << c.what;
        EXPECT_EQ(c.result, c.a.Intersects(c.b)) << c.what;
    }
}

TEST_F(TransportLineBox, OverlapsShapesAndRectangles)
{
    const sclSlopedBox b = AlongX(0, 10, 4, 0, 0, 1);
    // Reaches over the end of the box at x = 10, while the next shape starts at 11, one unit clear
    // of it.
    const P2f near[4] = {P2f(8, -1), P2f(8, 1), P2f(12, 1), P2f(12, -1)};
    const P2f far[4] = {P2f(11, -1), P2f(11, 1), P2f(12, 1), P2f(12, -1)};
    EXPECT_TRUE(b.Overlaps(near));
    EXPECT_FALSE(b.Overlaps(far));
    ssfOrientedRect inside, outside;
    inside.SetFromCentreAndAngle(P2f(5, 0), 0.7853982f, 2, 2, 0);
    outside.SetFromCentreAndAxis(P2f(5, 10), P2f(1, 0), 2, 2, 0);
    EXPECT_TRUE(b.Overlaps(inside));
    EXPECT_FALSE(b.Overlaps(outside));
    ssfPolygon polygon;
    // Beyond the side y = 2; the margin lengthens the sides across the box.
    polygon.SetPoints({P2f(2, 2.5f), P2f(2, 4), P2f(4, 4), P2f(4, 2.5f)});
    // The polygon starts at y = 2.5, half a unit clear of the side at y = 2. A margin of 1 moves
    // that side to y = 3, which reaches into it.
    EXPECT_FALSE(b.Overlaps(polygon, 0.0f));
    EXPECT_TRUE(b.Overlaps(polygon, 1.0f));
}

TEST_F(TransportLineBox, ExtendedLengthensTheLongSides)
{
    // The box becomes wider and not longer: y goes from 2 to 3 on both sides, while x stays at 0
    // and 10.
    const sclSlopedBox b = AlongX(0, 10, 4, 0, 0, 1);
    P2f out[4];
    b.GetExtended(out, 1.0f);
    // Sides 0-1 and 2-3 run across; each grows by 1 at both ends.
    EXPECT_EQ(P2f(0, -3), out[0]);
    EXPECT_EQ(P2f(0, 3), out[1]);
    EXPECT_EQ(P2f(10, 3), out[2]);
    EXPECT_EQ(P2f(10, -3), out[3]);
}

TEST_F(TransportLineBox, VolumesIntersectBoxByBox)
{
    sclSectionVolume a, b, empty;
    a.AddBox(AlongX(0, 10, 4, 0, 0, 5));
    b.AddBox(AlongY(5, -5, 5, 4, 0, 0, 5));
    u8 flag = 0;
    // An empty volume meets nothing, whichever side it is on, and the flag stays as it was.
    EXPECT_FALSE(a.Intersects(empty, &flag));
    EXPECT_FALSE(empty.Intersects(a, &flag));
    EXPECT_EQ(0, flag);
    EXPECT_TRUE(a.Intersects(b, &flag));
    EXPECT_EQ(1, flag);
    sclSectionVolume high;
    high.AddBox(AlongY(5, -5, 5, 4, 25, 25, 5));
    // Reset because the hit before it left a 1; now the 1 has to come from the footprints alone,
    // with the boxes 20 apart in height.
    flag = 0;
    EXPECT_FALSE(a.Intersects(high, &flag));
    EXPECT_EQ(1, flag);
    sclSectionVolume far;
    far.AddBox(AlongY(50, -5, 5, 4, 0, 0, 5));
    flag = 0;
    EXPECT_FALSE(a.Intersects(far, &flag));
    EXPECT_EQ(0, flag);

    ssfPolygon polygon;
    polygon.SetPoints({P2f(2, -1), P2f(4, -1), P2f(4, 1), P2f(2, 1)});
    EXPECT_TRUE(a.IntersectsPolygon(polygon));
    // The two numbers after the polygon are its lowest and highest level. The box reaches from 0
    // to 5, so 4 to 9 meets it, 6 to 9 lies above it and -9 to -1 below it.
    EXPECT_TRUE(a.IntersectsPolygonVolume(polygon, 4, 9, 0));
    EXPECT_FALSE(a.IntersectsPolygonVolume(polygon, 6, 9, 0));
    EXPECT_FALSE(a.IntersectsPolygonVolume(polygon, -9, -1, 0));
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(a.GetBounds().IsEmpty());
    // The flag reads as set on a cleared volume, although it has no boxes.
    EXPECT_TRUE(a.GetIntersectionFlag());
}

TEST_F(TransportLineBox, VolumeSavesAroundVersion17)
{
    // Each side of the format change has its own stored file, and both must read back to the same
    // volume.
    for (s32 save : {16, 17})
    {
        sclSectionVolume v;
        v.AddBox(AlongX(0, 10, 4, 1, 2, 3));
        v.AddBox(AlongY(5, -5, 5, 4, 0, 0, 5));
        // Pulls the lower corner of the bounds to (-1, -5, -1), while the boxes alone reach only
        // (0, -5, 0). Bounds worked out again from the loaded boxes would therefore fail the
        // comparison below.
        v.AddPoint(P3f(-1, -1, -1));
        auto out = NewWriter();
        cbSave writer(save, 0);
        writer.SetStream(out);
        ASSERT_TRUE(v.Serialize(*out, writer));
        tfExpectGolden(tfGoldenPath("SimCollision", save == 16 ? "volume_save16.bin" : "volume_save17.bin"),
                       BytesOf(*out));
        cbSave reader(save, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        sclSectionVolume back;
        ASSERT_TRUE(back.Serialize(*in, reader));
        EXPECT_EQ(in->GetSize(), in->Tell());
        ASSERT_EQ(2u, back.GetBoxes().size());
        EXPECT_EQ(P2f(10, 2), back.GetBoxes()[0].m_aCorners[2]);
        EXPECT_EQ(2.0f, back.GetBoxes()[0].m_fZEnd);
        EXPECT_EQ(5.0f, back.GetBoxes()[1].m_fHeight);
        EXPECT_EQ(v.GetBounds().p0, back.GetBounds().p0);
        EXPECT_EQ(v.GetBounds().p1, back.GetBounds().p1);
    }
}

TEST_F(TransportLineBox, BoxCountPastTheChunkIsRefused)
{
    auto out = NewWriter();
    cbSave writer(17, 0);
    writer.SetStream(out);
    {
        cbSerializeTag tag(*out, 0);
        // Claims 5000 boxes in a chunk that ends right after the count.
        u32 count = 5000;
        out->SerializeU32(count);
    }
    cbSave reader(17, 0);
    auto in = ReaderOf(*out);
    reader.SetStream(in);
    sclSectionVolume back;
    EXPECT_FALSE(back.Serialize(*in, reader));
    EXPECT_TRUE(back.IsEmpty());
    // The reader still moves to the end of the refused chunk, so whatever follows it in a save
    // could be read.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
}
