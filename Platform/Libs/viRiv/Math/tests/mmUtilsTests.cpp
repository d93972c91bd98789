/*
 * Exercises numeric utilities: float comparison by representable steps, angle gaps, field of view,
 * half-float conversion, orthonormal bases, four-lane trigonometry and clamping. The half-float
 * tests build on one another: a table fixes single conversions, a sweep covers all 65536 halves,
 * and the array form is then held to the scalar one. In these halves the top exponent carries
 * ordinary numbers up to 131008 instead of infinity and NaN, so they differ from the IEEE format
 * at that end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "mmCoreTestLog.h"
#include "mmUtils.h"

#include "mmTestHelpers.h"

namespace
{

TEST(mmUtils, AlmostEqualsCountsRepresentableSteps)
{
    mmCoreTestLog log;
    const f32 one = 1.f;
    const f32 next = std::nextafter(one, 2.f);
    // NaN patterns 0x7FFFFFFF and 0xFFFFFFFF: 2 steps apart if the gap wrapped round in 32 bits.
    const u32 nanBits[2] = {0x7FFFFFFFu, 0xFFFFFFFFu};
    // Counted in steps from zero the patterns lie at +2147483647 and -2147483647. The gap of
    // 4294967294 does not fit a signed 32-bit number and would turn into -2.
    f32 nanPos, nanNeg;
    std::memcpy(&nanPos, &nanBits[0], 4);
    std::memcpy(&nanNeg, &nanBits[1], 4);
    // Near 1 a step is about 1.19e-7, so 1.0000002f lands two steps up. The two zeros count as one
    // place, which puts the smallest positive and negative floats two steps apart.
    struct Case
    {
        f32 a, b;
        s32 ulps;
        bool expected;
    } cases[] = {
        {one, next, 1, true},
        {one, 1.0000002f, 1, false}, // two steps
        {one, 1.0000002f, 2, true},
        {0.f, -0.f, 1, true},
        {std::nextafter(0.f, 1.f), std::nextafter(0.f, -1.f), 2, true}, // across zero
        {std::nextafter(0.f, 1.f), std::nextafter(0.f, -1.f), 1, false},
        {-1.f, 1.f, 4 * 1024 * 1024 - 1, false},
        {nanPos, nanNeg, 4 * 1024 * 1024 - 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, mmUtils::AlmostEquals(c.a, c.b, c.ulps)) << c.a << " " << c.b << " " << c.ulps;
    // The largest count used above, 4 * 1024 * 1024 - 1, is still within the accepted range, so
    // nothing may be reported yet.
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));

    // A wrong count is reported and still used: 0 compares exactly.
    EXPECT_TRUE(mmUtils::AlmostEquals(one, one, 0));
    EXPECT_FALSE(mmUtils::AlmostEquals(one, next, 0));
    EXPECT_EQ(2u, log.Count(oxLogType_ASSERT));
    EXPECT_EQ("maxUlps > 0 && maxUlps < 4 * 1024 * 1024", log.Last()->m_sCondition);
    EXPECT_EQ("Invalid call to mmUtils::AlmostEquals", log.Last()->m_sText);
    EXPECT_EQ("CORE", log.Last()->m_sModule);
}

TEST(mmUtils, AngularGap)
{
    mmCoreTestLog log;
    // The expected value is b - a brought into one turn around zero: 0 to 3pi/2 gives -pi/2, the
    // shorter way back. An exact half turn comes out as -pi, and 10 to -10 needs three whole turns
    // added to -20.
    struct Case
    {
        f32 a, b, expected;
    } cases[] = {
        {0.f, 3 * kPi / 2, -kPi / 2},   {3 * kPi / 2, 0.f, kPi / 2}, {0.f, kPi, -kPi},    {0.f, 0.f, 0.f},
        {0.f, -2 * kPi, 0.f},           {0.1f, 0.3f, 0.2f},          {0.3f, 0.1f, -0.2f}, {-3.f, 3.f, 6.f - 2 * kPi},
        {10.f, -10.f, -20.f + 6 * kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, mmUtils::ecartAngulaire(c.a, c.b), 1e-5) << c.a << " -> " << c.b;
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
}

TEST(mmUtils, VerticalFov)
{
    EXPECT_NEAR(kPi / 2, mmUtils::ComputeVerticalFov(kPi / 2, 1.f), 1e-6);
    // The aspect ratio divides the tangent of the half angle, not the angle: tan(pi/4) / 2 = 0.5,
    // which gives about 0.927 and not pi/4.
    EXPECT_NEAR(2 * std::atan(0.5f), mmUtils::ComputeVerticalFov(kPi / 2, 2.f), 1e-6);
}

TEST(mmUtils, HalfFloatTable)
{
    // 0x3555 has exponent 13 and fraction 341, so it is 2^-2 * (1 + 341/1024) = 0.333251953125.
    // With exponent 0 there is no implicit one, so 0x0001 is 2^-24. 0x7C00 continues the normal
    // range at 65536.
    struct ToFloat
    {
        u16 h;
        f32 f;
    } toFloat[] = {
        {0x3C00, 1.f},
        {0x0001, std::ldexp(1.f, -24)},
        {0x03FF, std::ldexp(1023.f, -24)},
        {0x7C00, 65536.f},
        {0x7FFF, 131008.f},
        {0x7BFF, 65504.f},
        {0xC000, -2.f},
        {0x0000, 0.f},
        {0x3555, 0.333251953125f},
    };
    for (const ToFloat& c : toFloat)
        EXPECT_EQ(c.f, mmUtils::HalfToFloat(c.h)) << std::hex << c.h;
    // -0 compares equal to 0, so the sign has to be checked by itself.
    EXPECT_TRUE(std::signbit(mmUtils::HalfToFloat(0x8000)));

    const f32 inf = std::numeric_limits<f32>::infinity();
    // Values past the range, infinity included, saturate at 0x7FFF or 0xFFFF; tiny ones become
    // zero and keep their sign. 131071.875 would round up to 131072, which has no half, so it is
    // held at the maximum too.
    struct ToHalf
    {
        f32 f;
        u16 h;
    } toHalf[] = {
        {1.f, 0x3C00},
        {65504.f, 0x7BFF},
        {70000.f, 0x7C46},
        {200000.f, 0x7FFF},
        {1e-30f, 0x0000},
        {-1e-30f, 0x8000},
        {-2.f, 0xC000},
        {std::ldexp(1.f, -24), 0x0001},
        {-inf, 0xFFFF},
        {131071.875f, 0x7FFF},
        {1.00048828125f, 0x3C00}, // tie rounds to even
        {1.00146484375f, 0x3C02}, // tie rounds up to even
    };
    for (const ToHalf& c : toHalf)
        EXPECT_EQ(c.h, mmUtils::FloatToHalf(c.f)) << c.f;
    // Above 65536 the halves are 64 apart: 70000 lies 69.75 steps up, rounds to 70 and comes back
    // as 65536 + 70 * 64.
    EXPECT_EQ(70016.f, mmUtils::HalfToFloat(mmUtils::FloatToHalf(70000.f)));
}

TEST(mmUtils, EveryHalfSurvivesTheRoundTrip)
{
    // The counter is wider than a half because a u16 could never reach 0x10000 and the loop would
    // not end.
    for (u32 h = 0; h < 0x10000; ++h)
        ASSERT_EQ(h, mmUtils::FloatToHalf(mmUtils::HalfToFloat((u16)h))) << std::hex << h;
}

TEST(mmUtils, AnArrayOfFloatsBecomesTheHalvesEachFloatBecomesAlone)
{
    // Bit patterns at every bound of the conversion (the flush to zero, the subnormal halves, the
    // smallest normal, rounding ties, the largest half, infinities and NaNs), every half's own
    // float, and a spread of other patterns; each lands in every place of a step of four.
    const u32 bounds[] = {0x00000000, 0x00000001, 0x2C7FFFFF, 0x2C800000, 0x2C800001, 0x33000000,
                          0x337FFFFF, 0x387FFFFF, 0x38800000, 0x38800FFF, 0x38801000, 0x38803000,
                          0x3F801000, 0x3F803000, 0x477FE000, 0x477FF000, 0x47FFEFFF, 0x47FFF000,
                          0x7F7FFFFF, 0x7F800000, 0x7F800001, 0x7FC00000, 0x7FFFFFFF};
    std::vector<u32> bits;
    for (u32 b : bounds)
    {
        bits.push_back(b);
        bits.push_back(b | 0x80000000u);
    }
    for (u32 h = 0; h < 0x10000; ++h)
    {
        const f32 f = mmUtils::HalfToFloat((u16)h);
        u32 b;
        std::memcpy(&b, &f, sizeof b);
        bits.push_back(b);
    }
    // A fixed start value and unsigned wrap-around give the same patterns on each run, so a
    // failure can be repeated.
    u32 state = 12345;
    for (int k = 0; k < 20000; ++k)
    {
        state = state * 1664525u + 1013904223u;
        bits.push_back(state);
    }
    std::vector<f32> floats(bits.size());
    // Copied as raw bytes, so NaN patterns get into the array without a float operation that might
    // alter them.
    std::memcpy(floats.data(), bits.data(), bits.size() * sizeof(u32));
    // Moving the start by 0 to 3 shifts a pattern through the four places of a group. There are
    // 85582 patterns, so the runs also leave 2, 1, 0 and 3 floats behind the last full group.
    for (size_t offset = 0; offset < 4; ++offset)
    {
        const u32 count = (u32)(floats.size() - offset);
        std::vector<u16> halves(count, 0xABCD);
        mmUtils::FloatToHalfArray(halves.data(), floats.data() + offset, count);
        for (u32 i = 0; i < count; ++i)
            ASSERT_EQ(mmUtils::FloatToHalf(floats[offset + i]), halves[i])
                << std::hex << "bits " << bits[offset + i] << " at " << std::dec << i << " offset " << offset;
    }
    // Short arrays end where they are asked to.
    for (u32 count = 0; count <= 9; ++count)
    {
        // Ten places for at most nine results: those from count on must keep the fill value, so a
        // store of a whole group past the end is caught.
        std::vector<u16> halves(10, 0xABCD);
        mmUtils::FloatToHalfArray(halves.data(), floats.data(), count);
        for (u32 i = 0; i < 10; ++i)
            EXPECT_EQ(i < count ? mmUtils::FloatToHalf(floats[i]) : 0xABCD, halves[i]) << count << " " << i;
    }
}

TEST(mmUtils, HalfArraysAndStrides)
{
    const f32 floats[3] = {1.f, -2.f, 0.5f};
    u16 halves[3];
    EXPECT_EQ(halves, mmUtils::FloatToHalfArray(halves, floats, 3));
    EXPECT_EQ(0x3C00, halves[0]);
    EXPECT_EQ(0xC000, halves[1]);
    EXPECT_EQ(0x3800, halves[2]);
    f32 back[3];
    mmUtils::HalfToFloatArray(back, halves, 3);
    EXPECT_EQ(0, std::memcmp(floats, back, sizeof back));

    // Interleaved vertex data: one half every 6 bytes, one float every 8 bytes.
    u8 packed[18] = {};
    mmUtils::FloatToHalfStream(packed, 6, floats, 4, 3);
    u16 second;
    std::memcpy(&second, packed + 6, 2);
    EXPECT_EQ(0xC000, second);
    // A stride of 8 bytes puts the results in places 0, 2 and 4; the places between them must keep
    // their 9.
    f32 wide[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(wide, mmUtils::HalfToFloatStream(wide, 8, packed, 6, 3));
    EXPECT_EQ(-2.f, wide[2]);
    EXPECT_EQ(9.f, wide[3]);
    EXPECT_EQ(0.5f, wide[4]);
}

TEST(mmUtils, OrthonormalBasis)
{
    // unit tells the function that w already has length 1. The cases with false pass longer
    // vectors, and w itself must come back normalised.
    struct Case
    {
        P3f w;
        bool unit;
    } cases[] = {
        {P3f(0, 0, 1), true},  {P3f(1, 0, 0), true},      {P3f(0, 1, 0), true},
        {P3f(1, 2, 3), false}, {P3f(-4, 0.5f, 0), false},
    };
    for (const Case& c : cases)
    {
        P3f u, v, w = c.w;
        mmUtils::GenerateOrthonormalBasis(u, v, w, c.unit);
        EXPECT_NEAR(1.f, w.Length(), 1e-6);
        EXPECT_NEAR(1.f, u.Length(), 1e-6);
        EXPECT_NEAR(1.f, v.Length(), 1e-6);
        EXPECT_NEAR(0.f, u.Dot(w), 1e-6);
        EXPECT_NEAR(0.f, v.Dot(w), 1e-6);
        EXPECT_NEAR(0.f, u.Dot(v), 1e-6);
        // Fixes the handedness: v is w cross u, which the length and dot checks would not tell
        // from its negative.
        EXPECT_TRUE(mmNear(P3f::Cross(w, u), v));
    }
    P3f u, v, w(0, 0, 1);
    mmUtils::GenerateOrthonormalBasis(u, v, w, true);
    // Infinitely many u are perpendicular to w; this pins the one chosen for +z, on which callers
    // may come to depend.
    EXPECT_EQ(P3f(-1, 0, 0), u);
}

TEST(mmUtils, FourLaneTrigonometry)
{
    P4f s, c;
    // The second lane adds 50 whole turns. Near 314 neighbouring floats are about 3e-5 apart, so
    // the angle itself is inexact and the tolerance for that lane is wider.
    mmVec4SinCos(s, c, P4f(0.5f, 0.5f + 100 * kPi, -kPi / 2, 7.f));
    EXPECT_NEAR(std::sin(0.5f), s.x, 1e-6);
    EXPECT_NEAR(std::sin(0.5f), s.y, 1e-4); // reduced by whole turns first
    EXPECT_NEAR(-1.f, s.z, 1e-6);
    EXPECT_NEAR(std::cos(7.f), c.w, 1e-6);
    P4f a;
    // The last lane is one step above 1, as rounding of a dot product can produce; it must give 0,
    // not NaN.
    mmVec4ACos(a, P4f(1.f, -1.f, 0.f, 1.0000001f));
    EXPECT_EQ(0.f, a.x);
    EXPECT_NEAR(kPi, a.y, 1e-6);
    EXPECT_NEAR(kPi / 2, a.z, 1e-6);
    EXPECT_EQ(0.f, a.w);
    // The first argument is y and the second x: y = 1, x = 0 gives a quarter turn, and y = 0, x =
    // -1 a half turn.
    mmVec4ATan2(a, P4f(1, 0, -1, 0), P4f(0, -1, 0, 1));
    EXPECT_NEAR(kPi / 2, a.x, 1e-6);
    EXPECT_NEAR(kPi, a.y, 1e-6);
    mmVec4ATan(a, P4f(1, 0, 0, 0));
    EXPECT_NEAR(kPi / 4, a.x, 1e-6);
}

TEST(mmUtils, Clamp)
{
    EXPECT_EQ(1.f, mmUtils::Clamp(3.f, 0.f, 1.f));
    EXPECT_EQ(0.f, mmUtils::Clamp(-3.f, 0.f, 1.f));
    EXPECT_EQ(0.5f, mmUtils::Clamp(0.5f, 0.f, 1.f));
    EXPECT_EQ(4u, mmUtils::Clamp(9u, 2u, 4u));
    EXPECT_EQ(2u, mmUtils::Clamp(0u, 2u, 4u));
}
} // namespace
