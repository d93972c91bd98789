/*
 * Checks curve interpolation and the fitting of a plane to points. The curve tests pin the end
 * points first, then the effect of the tangents between them. The plane tests fit z = a * x + b *
 * y + c and keep a recording log alive during the calls, so that good input can be shown to report
 * nothing and degenerate input to report the right condition.
 */
#include "mmInterpol.h"

#include <cmath>

#include "mmGeometryTestLog.h"

namespace
{
TEST(mmInterpol, HermiteMeetsItsEndsWhateverTheTangents)
{
    const P3f p0(1, 2, 3), p1(-4, 5, 0.5f);
    const P3f tangents[] = {P3f(0, 0, 0), P3f(10, -3, 7), P3f(-100, 50, 1)};
    for (const P3f& t0 : tangents)
    {
        for (const P3f& t1 : tangents)
        {
            P3f out;
            mmInterpol::Hermite(out, p0, t0, p1, t1, 0.f);
            // The start must match exactly, whatever the tangents; the end is allowed some
            // rounding.
            EXPECT_EQ(p0, out);
            mmInterpol::Hermite(out, p0, t0, p1, t1, 1.f);
            MM_EXPECT_P3_NEAR(p1, out, 1e-5f);
        }
    }
    // Straight line with matching tangents: the curve runs at even speed.
    P2f flat;
    // Arguments go point, tangent, point, tangent. Both tangents equal the step (2, 0) between the
    // points, so a quarter of the time covers a quarter of the way.
    mmInterpol::Hermite(flat, P2f(0, 0), P2f(2, 0), P2f(2, 0), P2f(2, 0), 0.25f);
    MM_EXPECT_P2_NEAR(P2f(0.5f, 0), flat, 1e-6f);
    // Tangents bend the middle: h10(0.5) = 0.125, h11(0.5) = -0.125.
    P3f mid;
    // Both points weigh 0.5, which gives x = 1. The tangents add 0.125 * 8 and -0.125 * -8, which
    // gives y = 2.
    mmInterpol::Hermite(mid, P3f(0, 0, 0), P3f(0, 8, 0), P3f(2, 0, 0), P3f(0, -8, 0), 0.5f);
    MM_EXPECT_P3_NEAR(P3f(1, 2, 0), mid, 1e-6f);
    // Outside [0, 1] the curve extrapolates.
    mmInterpol::Hermite(flat, P2f(0, 0), P2f(2, 0), P2f(2, 0), P2f(2, 0), 1.5f);
    MM_EXPECT_P2_NEAR(P2f(3, 0), flat, 1e-5f);
}

TEST(mmInterpol, CatmullRomRunsFromTheSecondToTheThirdPoint)
{
    const P3f p0(0, 0, 0), p1(1, 0, 0), p2(2, 0, 0), p3(3, 0, 0);
    P3f out;
    mmInterpol::CatmullRom(out, p0, p1, p2, p3, 0.f);
    EXPECT_EQ(p1, out);
    mmInterpol::CatmullRom(out, p0, p1, p2, p3, 1.f);
    EXPECT_EQ(p2, out);
    mmInterpol::CatmullRom(out, p0, p1, p2, p3, 0.5f);
    MM_EXPECT_P3_NEAR(P3f(1.5f, 0, 0), out, 1e-6f);

    // A bent sequence: the tangent at p1 is (p2 - p0) / 2.
    const P3f q0(0, 0, 0), q1(1, 1, 0), q2(2, 0, 0), q3(3, 1, 0);
    // The slope is measured by a forward difference, and the curve's bend at q1 makes it wrong by
    // about 3 * h = 0.003 in y. The tolerance 5e-3 leaves room for that; a larger step would not
    // fit.
    const f32 h = 1e-3f;
    P3f a, b;
    mmInterpol::CatmullRom(a, q0, q1, q2, q3, 0.f);
    mmInterpol::CatmullRom(b, q0, q1, q2, q3, h);
    MM_EXPECT_P3_NEAR((q2 - q0) * 0.5f, (b - a) / h, 5e-3f);
}

TEST(mmInterpol, LeastSquarePlane)
{
    mmGeometryTestLog log;
    f32 a = 0, b = 0, c = 0;
    // Three points fix the plane exactly: c = 1 at the origin, a = 3 - 1 = 2 and b = 0 - 1 = -1.
    const P3f three[] = {P3f(0, 0, 1), P3f(1, 0, 3), P3f(0, 1, 0)};
    mmInterpol::CalcLeastSquarePlan(a, b, c, three, 3);
    EXPECT_NEAR(2.f, a, 1e-5f);
    EXPECT_NEAR(-1.f, b, 1e-5f);
    EXPECT_NEAR(1.f, c, 1e-5f);

    // Points on z = 0.5x + 2y - 3 plus symmetric noise fit the plane.
    std::vector<P3f> grid;
    for (s32 i = 0; i < 4; ++i)
        for (s32 j = 0; j < 4; ++j)
            grid.push_back(P3f((f32)i, (f32)j, 0.5f * i + 2.f * j - 3.f + (((i + j) & 1) ? 0.1f : -0.1f)));
    mmInterpol::CalcLeastSquarePlan(a, b, c, grid.data(), (u32)grid.size());
    EXPECT_NEAR(0.5f, a, 1e-4f);
    EXPECT_NEAR(2.f, b, 1e-4f);
    EXPECT_NEAR(-3.f, c, 1e-4f);
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(mmInterpol, LeastSquarePlaneReportsDegenerateSets)
{
    struct Case
    {
        const char* name;
        std::vector<P3f> points;
        const char* condition;
        const char* text;
    };
    const Case cases[] = {
        {"points on the line x = y",
         {P3f(0, 0, 1), P3f(1, 1, 2), P3f(2, 2, 5)},
         "Denominateur!=0",
         "Il faut au moins trois points non allignés dans CalcLeastSquarePlan"},
        {"no point", {}, "nbP!=0", "le nombre de point est nul dans CalcLeastSquarePlan"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mmGeometryTestLog log;
        f32 a = 0, b = 0, k = 0;
        mmInterpol::CalcLeastSquarePlan(a, b, k, c.points.data(), (u32)c.points.size());
        // Stops the test before the first record is read from an empty list.
        ASSERT_FALSE(log.m_Records.empty());
        EXPECT_EQ(c.condition, log.m_Records[0].m_sCondition);
        EXPECT_EQ(c.text, log.m_Records[0].m_sText);
        // The outputs start finite, so a value that is not finite shows they were written despite
        // the report.
        EXPECT_FALSE(std::isfinite(a) && std::isfinite(b) && std::isfinite(k));
    }
}
} // namespace
