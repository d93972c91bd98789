#include <gtest/gtest.h>

#include <cmath>

#include "mmCoreTestLog.h"
#include "mmPnt.h"

namespace
{
TEST(mmPnt, NormalizeRules)
{
    struct Case
    {
        P3f in;
        P3f expected;
        bool nan;
    } cases[] = {
        {P3f(0, 0, 0), P3f(0, 0, 0), false},   {P3f(3, 4, 0), P3f(0.6f, 0.8f, 0), false},
        {P3f(0, 0, -2), P3f(0, 0, -1), false}, {P3f(1e20f, 1e20f, 1e20f), P3f(), true}, // squared length overflows
        {P3f(-1e20f, 0, 0), P3f(), true},
    };
    for (const Case& c : cases)
    {
        P3f v = c.in;
        P3f out(9, 9, 9);
        P3f::Normalized(out, v);
        EXPECT_EQ(c.in, v) << "Normalized must leave its source alone";
        v.Normalize();
        for (const P3f& r : {v, out})
        {
            if (c.nan)
                EXPECT_TRUE(std::isnan(r.x) && std::isnan(r.y) && std::isnan(r.z));
            else
                EXPECT_TRUE(mmNear(r, c.expected)) << c.in.x << "," << c.in.y << "," << c.in.z;
        }
    }
}

TEST(mmPnt, LengthsAndDistances)
{
    const P3f a(0, 0, 0), b(3, 4, 0);
    EXPECT_EQ(25.f, P3f::DistanceSq(a, b));
    EXPECT_EQ(5.f, P3f::Distance(a, b));
    EXPECT_EQ(169.f, P3f(3, 4, 12).LengthSq());
    EXPECT_EQ(13.f, P3f(3, 4, 12).Length());
    EXPECT_EQ(32.f, P3f::Dot(P3f(1, 2, 3), P3f(4, 5, 6)));

    const P2f p(1, 2), q(4, 6);
    EXPECT_EQ(16.f, p.Dot(q));
    EXPECT_EQ(5.f, P2f(3, 4).Length());
    EXPECT_EQ(25.f, p.SquaredDistance(q));
}

TEST(mmPnt, CrossProduct)
{
    struct Case
    {
        P3f a, b, expected;
    } cases[] = {
        {P3f(1, 0, 0), P3f(0, 1, 0), P3f(0, 0, 1)}, {P3f(0, 1, 0), P3f(0, 0, 1), P3f(1, 0, 0)},
        {P3f(0, 0, 1), P3f(1, 0, 0), P3f(0, 1, 0)}, {P3f(1, 2, 3), P3f(4, 5, 6), P3f(-3, 6, -3)},
        {P3f(2, 0, 0), P3f(4, 0, 0), P3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        P3f out;
        P3f::Cross(out, c.a, c.b);
        EXPECT_EQ(c.expected, out);
        P3f alias = c.a; // the output may be an input
        P3f::Cross(alias, alias, c.b);
        EXPECT_EQ(c.expected, alias);
    }
}

TEST(mmPnt, OrderingsHoldOnEveryAxis)
{
    struct Case
    {
        P3f a, b;
        bool gt, ge, le;
    } cases[] = {
        {P3f(1, 2, 3), P3f(0, 1, 2), true, true, false},
        {P3f(1, 2, 3), P3f(0, 2, 2), false, true, false},
        {P3f(1, 2, 3), P3f(1, 2, 3), false, true, true},
        {P3f(0, 5, 0), P3f(1, 0, 1), false, false, false}, // neither <= nor >=
        {P3f(0, 0, 0), P3f(1, 1, 1), false, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.gt, c.a > c.b);
        EXPECT_EQ(c.ge, c.a >= c.b);
        EXPECT_EQ(c.le, c.a <= c.b);
    }
}

TEST(mmPnt, MinMax)
{
    P3f lo, hi;
    P3f::Min(lo, P3f(1, 5, -2), P3f(3, -1, -2));
    P3f::Max(hi, P3f(1, 5, -2), P3f(3, -1, -2));
    EXPECT_EQ(P3f(1, -1, -2), lo);
    EXPECT_EQ(P3f(3, 5, -2), hi);
}

TEST(mmPnt, ArithmeticIsComponentWise)
{
    EXPECT_EQ(P3f(5, 7, 9), P3f(1, 2, 3) + P3f(4, 5, 6));
    EXPECT_EQ(P3f(-3, -3, -3), P3f(1, 2, 3) - P3f(4, 5, 6));
    EXPECT_EQ(P3f(2, 4, 6), P3f(1, 2, 3) * 2.f);
    EXPECT_EQ(P3f(2, 4, 6), 2.f * P3f(1, 2, 3));
    EXPECT_EQ(P3f(0.5f, 1, 1.5f), P3f(1, 2, 3) / 2.f);
    EXPECT_EQ(P4f(-1, -2, -3, -4), -P4f(1, 2, 3, 4));
    EXPECT_EQ(P2s32(3, -1), P2s32(1, 1) + P2s32(2, -2));
    P3s32 s(1, 2, 3);
    s *= 3;
    EXPECT_EQ(P3s32(3, 6, 9), s);
}

TEST(mmPnt, UnsignedCellsDividedByFloat)
{
    struct Case
    {
        P2u32 in;
        f32 d;
        P2u32 expected;
    } cases[] = {
        {P2u32(7, 9), 2.f, P2u32(3, 4)},                      // truncated
        {P2u32(0x80000000u, 10), 2.f, P2u32(0x40000000u, 5)}, // stays positive
        {P2u32(0xFFFFFF00u, 0), 4.f, P2u32(0x3FFFFFC0u, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.in / c.d);
    EXPECT_EQ(P2u32(0xFFFFFFFFu / 3u, 3), P2u32(0xFFFFFFFFu, 9) / 3); // integers stay exact
}

TEST(mmPnt, IndexChecksReportAndStayInside)
{
    mmCoreTestLog log;
    P3f p(1, 2, 3);
    EXPECT_EQ(2.f, p[1]);
    EXPECT_EQ(0u, log.m_Records.size());

    const f32 v = p[3];
    ASSERT_EQ(1u, log.Count(oxLogType_ASSERT));
    EXPECT_EQ("CORE", log.Last()->m_sModule);
    EXPECT_EQ("i<GetDim()", log.Last()->m_sCondition);
    EXPECT_EQ("in mmPnt3[]", log.Last()->m_sText);
    EXPECT_EQ(3.f, v); // never outside the point

    P2f q(1, 2);
    EXPECT_EQ(2.f, q[2]);
    EXPECT_EQ("in mmPnt2[]", log.Last()->m_sText);
    EXPECT_EQ("i<GetDim()", log.Last()->m_sCondition);

    P4f r(1, 2, 3, 4);
    struct Case
    {
        s32 index;
        f32 value;
    } cases[] = {{4, 4.f}, {-1, 1.f}};
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_EQ(c.value, r[c.index]);
        ASSERT_EQ(1u, log.Count(oxLogType_ASSERT));
        EXPECT_EQ("in mmPnt4[]", log.Last()->m_sText);
        EXPECT_EQ("i>=0 && i<GetDim()", log.Last()->m_sCondition);
    }
}

TEST(mmPnt, LayoutAndDims)
{
    EXPECT_EQ(2u, P2f::GetDim());
    EXPECT_EQ(3u, P3u32::GetDim());
    EXPECT_EQ(4, P4s32::GetDim());
    const P3f arr[2] = {P3f(1, 2, 3), P3f(4, 5, 6)};
    const f32* flat = &arr[0].x;
    EXPECT_EQ(4.f, flat[3]); // arrays of points are packed floats
    P3f zero{};
    EXPECT_EQ(P3f(0, 0, 0), zero);
}
} // namespace
