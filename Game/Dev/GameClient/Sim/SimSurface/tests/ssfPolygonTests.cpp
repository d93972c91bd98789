/*
 * Checks the polygon as a shape in plan with a height range: containment, bounds, overlap with
 * segments, polygons, boxes and rectangles, building from a polyline, clipping, and storage. The
 * tests are mostly tables of small outlines whose answers can be worked out by hand. A polygon
 * starts with an unlimited height range, so heights matter only where a test sets them. The
 * storage tests write with one archive, read back with another, and use a recording log to count
 * the errors reported.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "sclSlopedBox.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

namespace
{
ssfPolygon SgPolygonOf(std::initializer_list<P2f> points)
{
    ssfPolygon p;
    p.SetPoints(oxVector<P2f>(points));
    return p;
}

// Clockwise axis-aligned square from (x0, y0) with the given side.
ssfPolygon SgSquareAt(f32 x0, f32 y0, f32 side)
{
    return SgPolygonOf({P2f(x0, y0), P2f(x0, y0 + side), P2f(x0 + side, y0 + side), P2f(x0 + side, y0)});
}

// Taking the corners as a reference to an array of four makes any other count a compile error.
sbCollisionBox SgBoxOf(const P2f (&corners)[4], f32 z0, f32 z1, f32 height)
{
    sbCollisionBox box;
    for (u32 i = 0; i < 4; ++i)
        box.m_aCorners[i] = corners[i];
    box.m_fZStart = z0;
    box.m_fZEnd = z1;
    box.m_fHeight = height;
    return box;
}

void SgExpectPoints(const oxVector<P2f>& expected, const oxVector<P2f>& actual, const char* what)
{
    // The size must be asserted first, or the loop could read past the end of the shorter list.
    // The assertion leaves this helper only; the calling test goes on. Points are compared in
    // order, so the same outline starting at another vertex fails.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-5f) << what << " [" << i << "]";
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-5f) << what << " [" << i << "]";
    }
}

class SurfaceGeometryPolygonChunk : public sbSimTest
{
protected:
    tfRecordingLog m_oLog;
};
} // namespace

TEST(SurfaceGeometryPolygon, ContainsAndBounds)
{
    // Two points enclose nothing, so even (2, 2), which lies on the segment between them, is not
    // contained.
    EXPECT_FALSE(SgPolygonOf({P2f(0, 0), P2f(5, 5)}).Contains(P2f(2, 2)));
    EXPECT_FALSE(ssfPolygon().Contains(P2f(0, 0)));
    // An L shape: a 4 by 4 square without its upper right 2 by 2 quarter, so the area is 16 - 4 =
    // 12. The point (3, 3) lies in that notch, inside the bounds but outside the outline.
    const ssfPolygon l = SgPolygonOf({P2f(0, 0), P2f(0, 4), P2f(2, 4), P2f(2, 2), P2f(4, 2), P2f(4, 0)});
    const struct
    {
        P2f point;
        bool inside;
    } cases[] = {{P2f(1, 1), true}, {P2f(1, 3), true}, {P2f(3, 1), true}, {P2f(3, 3), false}, {P2f(-1, 1), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, l.Contains(c.point)) << c.point.x << "," << c.point.y;

    for (f32 margin : {0.0f, 2.0f, -3.0f})
    {
        // The nines show that the rectangle is really written. Without points it is all zeros, and
        // the margin is not applied.
        f32 out[4] = {9, 9, 9, 9};
        ssfPolygon().GetBoundingRect(out, margin);
        for (f32 v : out)
            EXPECT_EQ(0.0f, v) << margin;
    }
    f32 out[4];
    l.GetBoundingRect(out, 1.0f);
    EXPECT_EQ(-1.0f, out[0]);
    EXPECT_EQ(-1.0f, out[1]);
    EXPECT_EQ(5.0f, out[2]);
    EXPECT_EQ(5.0f, out[3]);
    EXPECT_EQ(12.0f, l.GetArea());
    EXPECT_EQ(-FLT_MAX, l.GetMinZ());
    EXPECT_EQ(FLT_MAX, l.GetMaxZ());
}

TEST(SurfaceGeometryPolygon, SelfIntersection)
{
    // The spike runs from (4, 0) to (2, 6) and back to (0, 0), so it cuts the top side y = 4 at
    // about x = 2.67 and x = 1.33. Touching at a vertex does not count as crossing.
    const struct
    {
        ssfPolygon polygon;
        bool crossing;
        const char* what;
    } cases[] = {
        {SgPolygonOf({P2f(0, 0), P2f(1, 1), P2f(1, 0), P2f(0, 1)}), true, "figure of eight"},
        {SgSquareAt(0, 0, 1), false, "square"},
        // Two loops meeting at the shared vertex (1, 1): edges meet, none crosses.
        {SgPolygonOf({P2f(0, 0), P2f(0, 1), P2f(1, 1), P2f(2, 2), P2f(2, 1), P2f(1, 1), P2f(1, 0)}), false,
         "shared vertex"},
        {SgPolygonOf({P2f(0, 0), P2f(0, 4), P2f(4, 4), P2f(4, 0), P2f(2, 6)}), true, "spike across the top"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.crossing, c.polygon.IsSelfIntersecting()) << c.what;
}

TEST(SurfaceGeometryPolygon, SegmentAndPolygonTests)
{
    const ssfPolygon square = SgSquareAt(0, 0, 4);
    const struct
    {
        P2f p0, p1;
        bool hit;
    } segments[] = {
        {P2f(1, 1), P2f(9, 9), true},   {P2f(-1, 2), P2f(5, 2), true}, {P2f(-1, 5), P2f(5, 5), false},
        {P2f(5, -1), P2f(5, 5), false}, {P2f(2, 2), P2f(2, 2), true}, // a point inside
        {P2f(6, 2), P2f(6, 2), false},                                // a piece without length
    };
    for (const auto& s : segments)
        EXPECT_EQ(s.hit, square.Intersects(s.p0, s.p1)) << s.p0.x << "," << s.p0.y << " " << s.p1.x;

    // The inside square crosses no side, so it has to be found by containment. The band is the
    // opposite case: no corner of either shape lies in the other, so it has to be found by
    // crossing sides. Both directions are asked, as the answer must not depend on which polygon is
    // the caller.
    const struct
    {
        ssfPolygon other;
        bool hit;
        const char* what;
    } polygons[] = {
        {SgSquareAt(1, 1, 1), true, "inside"},
        {SgSquareAt(3, 3, 4), true, "overlapping corner"},
        {SgPolygonOf({P2f(-1, 1), P2f(-1, 2), P2f(6, 2), P2f(6, 1)}), true, "crossing band"},
        {SgSquareAt(5, 5, 1), false, "apart"},
        {ssfPolygon(), false, "empty"},
    };
    for (const auto& p : polygons)
    {
        EXPECT_EQ(p.hit, square.Intersects(p.other)) << p.what;
        EXPECT_EQ(p.hit, p.other.Intersects(square)) << p.what;
    }
    ssfPolygon low = SgSquareAt(1, 1, 1);
    low.SetHeightRange(P2f(0, 5));
    ssfPolygon high = square;
    high.SetHeightRange(P2f(6, 8));
    EXPECT_FALSE(low.Intersects(high));
    // Ranges that share just one height, here 5, still meet.
    high.SetHeightRange(P2f(5, 8));
    EXPECT_TRUE(low.Intersects(high));
}

TEST(SurfaceGeometryPolygon, BoxAndRectangleTests)
{
    const P2f corners[4] = {P2f(0, 0), P2f(0, 4), P2f(4, 4), P2f(4, 0)};
    const sbCollisionBox box = SgBoxOf(corners, 1, 3, 2); // bottom 1, top 3
    ssfOrientedRect rect;
    // Centre (2, 2) with sides of 4 covers the same ground as the box, from 0 to 4, so the two
    // tests can be compared row by row.
    rect.SetFromCentreAndAxis(P2f(2, 2), P2f(1, 0), 4, 4, 0);
    rect.SetHeightRange(1, 3);

    // Wholly inside without touching: the box test misses it, the rectangle's step 4 finds it.
    const ssfPolygon inner = SgSquareAt(1, 1, 2);
    EXPECT_FALSE(inner.Intersects(box));
    EXPECT_TRUE(inner.Intersects(rect));
    EXPECT_TRUE(rect.Intersects(inner));

    // The 1.0 margin reaches over side 1-2, where a square starting at y = 4.5 is hit, but not
    // over side 2-3 at x = 4. Nor does it stretch the heights: ranges 0.5 above the top or below
    // the bottom still miss. The box test does find a polygon lying around the box, unlike the one
    // lying inside it above.
    const struct
    {
        ssfPolygon polygon;
        P2f range;
        bool boxHit;
        bool grownHit;
        bool rectHit;
        const char* what;
    } cases[] = {
        {SgSquareAt(3, 3, 2), P2f(-FLT_MAX, FLT_MAX), true, true, true, "over a corner"},
        {SgSquareAt(-2, -2, 8), P2f(-FLT_MAX, FLT_MAX), true, true, true, "around it"},
        {SgSquareAt(1, 4.5f, 1), P2f(-FLT_MAX, FLT_MAX), false, true, false, "beyond side 1-2, within the margin"},
        {SgSquareAt(4.5f, 1, 1), P2f(-FLT_MAX, FLT_MAX), false, false, false, "beyond side 2-3"},
        {SgSquareAt(3, 3, 2), P2f(3.5f, 9), false, false, false, "above the top"},
        {SgSquareAt(3, 3, 2), P2f(-9, 0.5f), false, false, false, "below the bottom"},
        {SgSquareAt(3, 3, 2), P2f(3, 9), true, true, true, "touching the top"},
    };
    for (const auto& c : cases)
    {
        ssfPolygon p = c.polygon;
        p.SetHeightRange(c.range);
        EXPECT_EQ(c.boxHit, p.Intersects(box)) << c.what;
        EXPECT_EQ(c.grownHit, p.Intersects(box, 1.0f)) << c.what;
        EXPECT_EQ(c.rectHit, p.Intersects(rect)) << c.what;
    }
    // A polygon whose height range is [0, 5] misses a rectangle at [6, 8].
    ssfPolygon low = SgSquareAt(0, 0, 4);
    low.SetHeightRange(P2f(0, 5));
    // The rectangle is moved up only after the table, whose rows rely on its heights 1 to 3.
    rect.SetHeightRange(6, 8);
    EXPECT_FALSE(low.Intersects(rect));
}

TEST(SurfaceGeometryPolygon, Ribbons)
{
    // The expected list runs along the left side of the line, then back along the right, giving
    // two points per polyline vertex. At the right angle in (10, 0) the left side meets at (9, 1)
    // and the right side at (11, -1), each one half width from both pieces.
    const struct
    {
        oxVector<P2f> polyline;
        f32 halfWidth;
        oxVector<P2f> expected;
        const char* what;
    } cases[] = {
        {{P2f(0, 0), P2f(10, 0)}, 1.0f, {P2f(0, 1), P2f(10, 1), P2f(10, -1), P2f(0, -1)}, "straight"},
        {{P2f(0, 0), P2f(10, 0), P2f(10, 10)},
         1.0f,
         {P2f(0, 1), P2f(9, 1), P2f(9, 10), P2f(11, 10), P2f(11, -1), P2f(0, -1)},
         "right angle to the left"},
        // A repeated vertex is stepped over.
        {{P2f(0, 0), P2f(0, 0), P2f(10, 0)},
         2.0f,
         {P2f(0, 2), P2f(0, 2), P2f(10, 2), P2f(10, -2), P2f(0, -2), P2f(0, -2)},
         "repeated start"},
        // Turning back on itself: the side offset stands in for the mitre.
        {{P2f(0, 0), P2f(10, 0), P2f(0, 0)},
         1.0f,
         {P2f(0, 1), P2f(10, 1), P2f(0, -1), P2f(0, 1), P2f(10, -1), P2f(0, -1)},
         "turning back"},
    };
    for (const auto& c : cases)
    {
        ssfPolygon p;
        // This range is there to be lost: SetRibbon puts the default height range back.
        p.SetHeightRange(P2f(1, 2));
        p.SetRibbon(c.polyline, c.halfWidth);
        SgExpectPoints(c.expected, p.GetPoints(), c.what);
        EXPECT_EQ(-FLT_MAX, p.GetMinZ()) << c.what;
    }
    ssfPolygon unchanged = SgSquareAt(0, 0, 1);
    // One vertex gives no direction, so the polygon keeps its old points.
    unchanged.SetRibbon(oxVector<P2f>{P2f(3, 3)}, 1.0f);
    SgExpectPoints(SgSquareAt(0, 0, 1).GetPoints(), unchanged.GetPoints(), "one vertex");
}

TEST(SurfaceGeometryPolygon, ClipToHalfPlane)
{
    // The part to the right of the line from p0 to p1 is kept. In the first row the edge from (0,
    // 4) to (4, 4) enters at (2, 4), and the edge from (4, 0) to (0, 0) leaves at (2, 0). False
    // means nothing was cut off, yet the points may still come back starting at another vertex.
    const struct
    {
        P2f p0, p1;
        bool changed;
        oxVector<P2f> expected;
        const char* what;
    } cases[] = {
        {P2f(2, 0), P2f(2, 4), true, {P2f(2, 4), P2f(4, 4), P2f(4, 0), P2f(2, 0)}, "keeps x > 2"},
        {P2f(2, 4), P2f(2, 0), true, {P2f(0, 4), P2f(2, 4), P2f(2, 0), P2f(0, 0)}, "keeps x < 2"},
        // Every vertex kept: the list starts at vertex 1 and closes on vertex 0.
        {P2f(-1, 0), P2f(-1, 4), false, {P2f(0, 4), P2f(4, 4), P2f(4, 0), P2f(0, 0)}, "all on the right"},
        {P2f(-1, 4), P2f(-1, 0), true, {}, "all on the left"},
        {P2f(1, 1), P2f(1, 1), false, {P2f(0, 0), P2f(0, 4), P2f(4, 4), P2f(4, 0)}, "no line"},
    };
    for (const auto& c : cases)
    {
        ssfPolygon p = SgSquareAt(0, 0, 4);
        EXPECT_EQ(c.changed, p.ClipToHalfPlane(c.p0, c.p1)) << c.what;
        SgExpectPoints(c.expected, p.GetPoints(), c.what);
    }
    ssfPolygon empty;
    EXPECT_FALSE(empty.ClipToHalfPlane(P2f(0, 0), P2f(1, 0)));
}

TEST_F(SurfaceGeometryPolygonChunk, GoldenRoundTripAndOlderVersion)
{
    ssfPolygon p = SgPolygonOf({P2f(0, 0), P2f(0, 2.5f), P2f(3, 2.5f)});
    p.SetHeightRange(P2f(-1, 7));
    auto out = NewWriter();
    ASSERT_TRUE(p.Serialize(*out));
    // The bytes are compared with a stored file, so a change of the written layout shows here even
    // if writing and reading still agree with each other.
    tfExpectGolden(tfGoldenPath("SimSurface", "polygon_v1.bin"), BytesOf(*out));
    ssfPolygon back;
    auto in = ReaderOf(*out);
    ASSERT_TRUE(back.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    SgExpectPoints(p.GetPoints(), back.GetPoints(), "round trip");
    EXPECT_EQ(-1.0f, back.GetMinZ());
    EXPECT_EQ(7.0f, back.GetMaxZ());

    // Version 0 had no height range: the default stays.
    auto old = NewWriter();
    {
        cbSerializeTag tag(*old, 0);
        u32 count = 2;
        old->SerializeU32(count);
        for (f32 v : {1.0f, 2.0f, 3.0f, 4.0f})
            old->SerializeF32(v);
    }
    ssfPolygon fromOld;
    // The range is set beforehand to prove that loading resets it, and does not merely leave it
    // alone.
    fromOld.SetHeightRange(P2f(3, 4));
    auto oldIn = ReaderOf(*old);
    ASSERT_TRUE(fromOld.Serialize(*oldIn));
    SgExpectPoints({P2f(1, 2), P2f(3, 4)}, fromOld.GetPoints(), "version 0");
    EXPECT_EQ(-FLT_MAX, fromOld.GetMinZ());
    EXPECT_EQ(FLT_MAX, fromOld.GetMaxZ());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(SurfaceGeometryPolygonChunk, CountBeyondTheChunkIsRefused)
{
    // Two points stored, a count of 1000 claimed; more bytes follow the chunk.
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, 1);
        u32 count = 1000;
        // The six floats after the count take 24 bytes, while 1000 points of 8 bytes would need
        // 8000. The count has to be measured against the chunk, not against the rest of the
        // stream, where the filler would add 4000 bytes.
        out->SerializeU32(count);
        for (f32 v : {1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 1.0f})
            out->SerializeF32(v);
    }
    for (u32 i = 0; i < 4000; ++i)
    {
        u8 filler = 0;
        out->Serialize(&filler, 1, 1);
    }
    ssfPolygon p = SgSquareAt(0, 0, 1);
    auto in = ReaderOf(*out);
    EXPECT_FALSE(p.Serialize(*in));
    // A refused load leaves the polygon empty; the four points it held before are gone.
    EXPECT_EQ(0u, p.GetPointCount());
    EXPECT_EQ(1u,
              m_oLog.Count(oxLogType_ERROR, "ssfPolygon::Serialize: 1000 points do not fit the 24 bytes of the chunk"));

    // A chunk cut short reads nothing either.
    const std::vector<u8> bytes = BytesOf(*out);
    auto cut = ReaderOf(bytes.data(), 9);
    ssfPolygon q = SgSquareAt(0, 0, 1);
    EXPECT_FALSE(q.Serialize(*cut));
    EXPECT_EQ(0u, q.GetPointCount());

    // The bare form of older owners.
    auto bare = NewWriter();
    ssfPolygon square = SgSquareAt(0, 0, 1);
    ASSERT_TRUE(square.SerializePointsOnly(*bare));
    // A 4 byte count and four points of 8 bytes make 36, so this form has neither a chunk tag nor
    // a height range.
    EXPECT_EQ(36u, bare->GetSize());
    ssfPolygon fromBare;
    auto bareIn = ReaderOf(*bare);
    ASSERT_TRUE(fromBare.SerializePointsOnly(*bareIn));
    SgExpectPoints(square.GetPoints(), fromBare.GetPoints(), "bare form");
}
