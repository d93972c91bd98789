#include <gtest/gtest.h>

#include <cmath>

#include "stCoTransportJunction.h"

namespace
{
void JgExpectNear(const P2f& expected, const P2f& actual, f32 tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
}
} // namespace

// Tangent lengths and factor of a corner curve: the meeting point of the two
// lines, half the chord when there is none (or it lies behind), the clamp at
// 25, the lengthening of short tangents and the factor by plug count.
TEST(NetworkGeometryCornerCurve, TangentsByCase)
{
    struct Case
    {
        const char* name;
        P2f p0, d0, p1, d1;
        u32 plugs;
        f32 t, u, k;
    };
    const Case cases[] = {
        // Lines meet at the origin, 20 from each end: g = 40.
        {"meet 20/20, 3 plugs", {0, -20}, {0, 1}, {-20, 0}, {1, 0}, 3, 20.0f, 20.0f, 1.0f + 4.0f * 30.0f / 80.0f},
        {"meet 20/20, 2 plugs", {0, -20}, {0, 1}, {-20, 0}, {1, 0}, 2, 20.0f, 20.0f, 3.0f},
        // 60 and 40: both clamped to 25, g = 100 clamped to 90.
        {"clamped", {0, -60}, {0, 1}, {-40, 0}, {1, 0}, 4, 25.0f, 25.0f, 5.0f},
        // Parallel: half of the chord of 10 is 5, lengthened by 3 - 2*4/9.
        {"parallel", {0, 0}, {1, 0}, {0, 10}, {1, 0}, 3, 5.0f * (3.0f - 8.0f / 9.0f), 5.0f * (3.0f - 8.0f / 9.0f),
         1.0f},
        // The meeting point lies behind p0 (t = -10): half the chord, sqrt(200)/2.
        {"behind", {0, 10}, {0, 1}, {-10, 0}, {1, 0}, 3, 7.0710678f * (3.0f - 2.0f * 6.0710678f / 9.0f),
         7.0710678f * (3.0f - 2.0f * 6.0710678f / 9.0f), 1.0f + 4.0f * (14.142136f - 10.0f) / 80.0f},
        // t = 0.05 < 0.1: half the chord (0.5 * sqrt(0.05^2 + 4^2) = 2.0001562).
        {"too close", {0, -0.05f}, {0, 1}, {-4, 0}, {1, 0}, 3, 2.0001562f * (3.0f - 2.0f * 1.0001562f / 9.0f),
         2.0001562f * (3.0f - 2.0f * 1.0001562f / 9.0f), 1.0f},
        // Tangents under 1 are tripled; g = 1 is raised to 10.
        {"tiny", {0, -0.5f}, {0, 1}, {-0.5f, 0}, {1, 0}, 3, 1.5f, 1.5f, 1.0f},
        // 5.5 gets the factor 3 - 2*4.5/9 = 2; 10 keeps its length.
        {"mixed", {0, -5.5f}, {0, 1}, {-10, 0}, {1, 0}, 3, 11.0f, 10.0f, 1.0f + 4.0f * 5.5f / 80.0f},
    };
    for (const Case& c : cases)
    {
        f32 t = -1.0f;
        f32 u = -1.0f;
        const f32 k = stCoTransportJunction::ComputeCornerTangents(c.p0, c.d0, c.p1, c.d1, t, u, c.plugs);
        EXPECT_NEAR(c.t, t, 1e-4f) << c.name;
        EXPECT_NEAR(c.u, u, 1e-4f) << c.name;
        EXPECT_NEAR(c.k, k, 1e-5f) << c.name;
    }
}

// The cubic Hermite curve: its ends, its middle ((p0 + p1)/2 + (T0 - T1)/8)
// and a quarter point (27/32 p0 + 9/64 T0 + 5/32 p1 - 3/64 T1).
TEST(NetworkGeometryCornerCurve, HermitePoints)
{
    const P2f p0(-10, -30);
    const P2f t0(0, 40);
    const P2f p1(-30, -10);
    const P2f t1(-40, 0);
    struct Case
    {
        f32 s;
        P2f expected;
    };
    const Case cases[] = {
        {0.0f, p0},
        {1.0f, p1},
        {0.5f, P2f(-20.0f + 5.0f, -20.0f + 5.0f)},
        {0.25f, P2f(-10.0f * 27.0f / 32.0f + 0.0f - 30.0f * 5.0f / 32.0f + 40.0f * 3.0f / 64.0f,
                     -30.0f * 27.0f / 32.0f + 40.0f * 9.0f / 64.0f - 10.0f * 5.0f / 32.0f)},
    };
    for (const Case& c : cases)
        JgExpectNear(c.expected, stCoTransportJunction::EvaluateCorner(p0, t0, p1, t1, c.s), 1e-4f, "hermite");
}
