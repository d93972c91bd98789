/*
 * Checks the three interpolators, straight line, curve and polyline, on their lengths, sampled
 * points, cloning and saved form. A test sets the points, calls ComputeLength and then samples,
 * since the spacing returned comes from that length. Lengths are measured in the plane, while
 * polyline sampling measures in space. Saving is compared with golden files for versions 13 and 14
 * and then read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "stInterpolator.h"

namespace
{
class TransportLineInterpolator : public sbSimTest
{
protected:
    tfRecordingLog m_oLog;
};

// A straight curve along x of the given length: tangents of that length keep
// the parameter proportional to the arc.
stCurveInterpolator StraightCurve(f32 length, f32 z0 = 0.0f, f32 z1 = 0.0f)
{
    stCurveInterpolator c;
    c.Set(P3f(0, 0, z0), P3f(length, 0, z1), P2f(length, 0), P2f(length, 0));
    // The length is worked out here so that callers can sample the curve at once.
    c.ComputeLength();
    return c;
}
} // namespace

TEST_F(TransportLineInterpolator, CurveSampleCountsAndSpacing)
{
    // The length divided by the step is rounded to a number of pieces, and each piece gives its
    // first point. The end is left out: a step of 3 gives points near 0, 3.33 and 6.67. For a step
    // of 25, 0.4 rounds to 0 and the start alone remains, with the whole length as spacing.
    struct Case
    {
        f32 step;
        u32 count;
        f32 spacing;
    };
    const Case cases[] = {
        {3.0f, 3, 10.0f / 3.0f},                    // round(3.33) = 3
        {4.0f, 3, 10.0f / 3.0f},                    // round(2.5) = 3
        {4.5f, 2, 5.0f},         {25.0f, 1, 10.0f}, // more than twice the length: the start only
        {0.0f, 1, 10.0f},                           // no positive step: the start only
        {-2.0f, 1, 10.0f},
    };
    stCurveInterpolator c = StraightCurve(10.0f);
    EXPECT_NEAR(10.0f, c.GetLength(), 1e-3f);
    for (const Case& k : cases)
    {
        oxVector<P3f> out;
        EXPECT_NEAR(k.spacing, c.Sample(out, k.step, false), 1e-3f) << k.step;
        ASSERT_EQ(k.count, out.size()) << k.step;
        EXPECT_EQ(P3f(0, 0, 0), out[0]);
        for (u32 i = 1; i < out.size(); ++i)
            EXPECT_NEAR(k.spacing * i, out[i].x, 0.02f) << k.step << " point " << i;
    }
}

TEST_F(TransportLineInterpolator, CurveOfNoLengthGivesTheStart)
{
    stCurveInterpolator c;
    // The ends differ by 5 in height only, so the length is 0 and there is nothing to divide into
    // pieces.
    c.Set(P3f(2, 3, 4), P3f(2, 3, 9), P2f(0, 0), P2f(0, 0));
    c.ComputeLength();
    oxVector<P3f> out;
    EXPECT_NEAR(0.0f, c.Sample(out, 1.0f, false), 1e-5f);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(P3f(2, 3, 4), out[0]);
}

TEST_F(TransportLineInterpolator, CurveHeightsLinearOrHermite)
{
    stCurveInterpolator c = StraightCurve(12.0f, 0.0f, 8.0f);
    oxVector<P3f> linear, smooth;
    // 12 / 3 gives four points at t = 0, 0.25, 0.5 and 0.75, so linear heights are 0, 2, 4 and 6.
    // The last argument picks the Hermite heights instead, 1.25 at the second point.
    c.Sample(linear, 3.0f, false);
    c.Sample(smooth, 3.0f, true);
    ASSERT_EQ(4u, linear.size());
    ASSERT_EQ(4u, smooth.size());
    for (u32 i = 0; i < 4; ++i)
        EXPECT_NEAR(8.0f * i / 4.0f, linear[i].z, 1e-4f) << i;
    // At t = 0.25 the Hermite weight of the end is 3t^2 - 2t^3 = 0.15625.
    EXPECT_NEAR(8.0f * 0.15625f, smooth[1].z, 0.05f);
    EXPECT_NEAR(4.0f, smooth[2].z, 0.05f);
    EXPECT_LT(smooth[1].z, linear[1].z);
}

TEST_F(TransportLineInterpolator, LengthsIgnoreHeight)
{
    stLinearInterpolator l;
    l.Set(P3f(0, 0, 0), P3f(3, 4, 50));
    l.ComputeLength();
    EXPECT_FLOAT_EQ(5.0f, l.GetLength());
    stPolylineInterpolator p;
    // In the plane the pieces are 5 and 6 long, which makes 11 whatever the heights are.
    p.SetPoints(oxVector<P3f>{P3f(0, 0, 0), P3f(3, 4, 10), P3f(3, 10, -10)});
    p.ComputeLength();
    EXPECT_FLOAT_EQ(11.0f, p.GetLength());
    stCurveInterpolator c = StraightCurve(7.0f, 0.0f, 30.0f);
    EXPECT_NEAR(7.0f, c.GetLength(), 1e-3f);
}

TEST_F(TransportLineInterpolator, LinearWritesNothing)
{
    stLinearInterpolator l;
    l.Set(P3f(0, 0, 0), P3f(6, 8, 0));
    l.ComputeLength();
    // The list starts with one point to show that Sample neither adds to it nor clears it. The
    // whole length comes back as the spacing.
    oxVector<P3f> out{P3f(1, 1, 1)};
    EXPECT_FLOAT_EQ(10.0f, l.Sample(out, 1.0f, true));
    EXPECT_EQ(1u, out.size());
}

TEST_F(TransportLineInterpolator, PolylineSampling)
{
    stPolylineInterpolator p;
    p.SetPoints(oxVector<P3f>{P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, 5, 0)});
    p.ComputeLength();
    oxVector<P3f> out;
    // Each segment is divided by itself: 10 / 4 gives three pieces and 5 / 4 gives one, so four
    // points without the end. The spacing is the whole length over that count, 15 / 4 = 3.75.
    EXPECT_FLOAT_EQ(3.75f, p.Sample(out, 4.0f, false));
    ASSERT_EQ(4u, out.size());
    const P3f expected[] = {P3f(0, 0, 0), P3f(10.0f / 3, 0, 0), P3f(20.0f / 3, 0, 0), P3f(10, 0, 0)};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, out[i].x, 1e-4f) << i;
        EXPECT_NEAR(expected[i].y, out[i].y, 1e-4f) << i;
    }
    // Appends after what the list holds; the spacing divides by the whole count.
    oxVector<P3f> more{P3f(9, 9, 9)};
    // One old point and four new ones make five, and 15 / 5 = 3.
    EXPECT_FLOAT_EQ(3.0f, p.Sample(more, 4.0f, false));
    EXPECT_EQ(5u, more.size());
    // Sampling distances count the height.
    stPolylineInterpolator steep;
    // The first segment is 3 long in the plane but 5 in space. Only the 5 explains three pieces at
    // a step of 2, as 3 / 2 would round to two.
    steep.SetPoints(oxVector<P3f>{P3f(0, 0, 0), P3f(3, 0, 4), P3f(3, 0, 5)});
    steep.ComputeLength();
    oxVector<P3f> s;
    steep.Sample(s, 2.0f, false);
    EXPECT_EQ(4u, s.size()); // 5 long in space: 3 pieces, then the second corner
    // Fewer than two points, and a step that is not positive.
    stPolylineInterpolator lone;
    lone.SetPoints(oxVector<P3f>{P3f(1, 2, 3)});
    oxVector<P3f> none;
    EXPECT_EQ(0.0f, lone.Sample(none, 1.0f, false));
    EXPECT_TRUE(none.empty());
    oxVector<P3f> start;
    EXPECT_FLOAT_EQ(15.0f, p.Sample(start, 0.0f, false));
    ASSERT_EQ(1u, start.size());
    EXPECT_EQ(P3f(0, 0, 0), start[0]);
}

TEST_F(TransportLineInterpolator, TypesAndClones)
{
    stLinearInterpolator l;
    stCurveInterpolator c;
    stPolylineInterpolator p;
    const stInterpolator* all[] = {&l, &c, &p};
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, all[i]->GetType());
        // Type numbers run from 0 to 2 in the order of the array, so 3 must match none of them.
        for (u32 j = 0; j < 4; ++j)
            EXPECT_EQ(i == j, all[i]->IsType(j));
    }
    c = StraightCurve(5.0f, 1.0f, 2.0f);
    stInterpolator* target = nullptr;
    // With a null target the clone is allocated and stored there. The caller owns it, hence the
    // delete at the end.
    stInterpolator* made = c.CloneInto(&target);
    ASSERT_EQ(made, target);
    ASSERT_TRUE(made->IsType(stInterpolator::E_TYPE_CURVE));
    EXPECT_EQ(c.GetLength(), made->GetLength());
    EXPECT_EQ(c.m_vEnd, static_cast<stCurveInterpolator*>(made)->m_vEnd);
    EXPECT_EQ(c.m_vEndTangent, static_cast<stCurveInterpolator*>(made)->m_vEndTangent);
    // A target of another kind is replaced by one of the right kind.
    p.SetPoints(oxVector<P3f>{P3f(0, 0, 0), P3f(4, 0, 0)});
    p.ComputeLength();
    // After this call "made" must not be used, since the curve it pointed to has been replaced.
    stInterpolator* replaced = p.CloneInto(&target);
    ASSERT_EQ(replaced, target);
    ASSERT_TRUE(target->IsType(stInterpolator::E_TYPE_POLYLINE));
    EXPECT_EQ(2u, static_cast<stPolylineInterpolator*>(target)->m_aPoints.size());
    EXPECT_FLOAT_EQ(4.0f, target->GetLength());
    // A target of the same kind is written in place.
    stPolylineInterpolator other;
    // This target is a local object, which works only because a matching kind is written in place
    // and not replaced.
    stInterpolator* same = &other;
    EXPECT_EQ(&other, p.CloneInto(&same));
    EXPECT_EQ(&other, same);
    EXPECT_EQ(2u, other.m_aPoints.size());
    delete target;
}

TEST_F(TransportLineInterpolator, SavesBeforeAndFromVersion14)
{
    for (s32 version : {13, 14})
    {
        stLinearInterpolator l;
        l.Set(P3f(1, 2, 3), P3f(4, 6, 9));
        l.ComputeLength();
        stCurveInterpolator c = StraightCurve(10.0f, 2.0f, 5.0f);
        // The tangent changes after the length was computed and the length is not refreshed.
        // Reading back the same value shows that the stored length is used.
        c.SetTangent(0, P2f(3, 1));
        stPolylineInterpolator p;
        p.SetPoints(oxVector<P3f>{P3f(0, 0, 1), P3f(5, 0, 2), P3f(5, 5, 3)});
        p.ComputeLength();
        auto out = NewWriter();
        cbSave writer(version, 0);
        writer.SetStream(out);
        ASSERT_TRUE(l.Serialize(*out, writer));
        ASSERT_TRUE(c.Serialize(*out, writer));
        ASSERT_TRUE(p.Serialize(*out, writer));
        tfExpectGolden(
            tfGoldenPath("SimTransport", version == 13 ? "interpolators_save13.bin" : "interpolators_save14.bin"),
            BytesOf(*out));
        const bool heights = version >= 14;
        // The line is a length and two points: 4 + 24 bytes, or 4 + 16 without heights. The curve
        // adds 16 for two flat tangents. The polyline is length, count and three full points in
        // both versions.
        EXPECT_EQ((heights ? 28u : 20u) + (heights ? 44u : 36u) + 4u + 4u + 36u, out->GetSize());

        cbSave reader(version, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        stLinearInterpolator l2;
        stCurveInterpolator c2;
        stPolylineInterpolator p2;
        ASSERT_TRUE(l2.Serialize(*in, reader));
        ASSERT_TRUE(c2.Serialize(*in, reader));
        ASSERT_TRUE(p2.Serialize(*in, reader));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(l.GetLength(), l2.GetLength());
        // Version 13 does not store the heights of line and curve ends, so they read back as 0.
        EXPECT_EQ(heights ? l.m_vEnd : P3f(4, 6, 0), l2.m_vEnd);
        EXPECT_EQ(heights ? c.m_vStart : P3f(0, 0, 0), c2.m_vStart);
        EXPECT_EQ(c.m_vStartTangent, c2.m_vStartTangent);
        EXPECT_EQ(c.GetLength(), c2.GetLength());
        EXPECT_EQ(p.m_aPoints, p2.m_aPoints);
    }
}

TEST_F(TransportLineInterpolator, PolylineCountPastTheDataIsRefused)
{
    auto out = NewWriter();
    f32 length = 1.0f;
    u32 count = 1000000;
    // Length and then count is the order in which the polyline reads them. No point data follows,
    // so the count claims a million points that the stream cannot hold.
    out->SerializeF32(length);
    out->SerializeU32(count);
    cbSave reader(14, 0);
    auto in = ReaderOf(*out);
    reader.SetStream(in);
    stPolylineInterpolator p;
    EXPECT_FALSE(p.Serialize(*in, reader));
    // The refused count must leave the list empty, and the failure is logged as one error.
    EXPECT_TRUE(p.m_aPoints.empty());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
}
