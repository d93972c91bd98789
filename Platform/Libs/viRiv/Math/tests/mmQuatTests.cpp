#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "mmCoreTestLog.h"
#include "mmMatrix44.h"
#include "mmQuat.h"

#include "mmTestHelpers.h"

namespace
{

bool Near(const mmQuat& a, const mmQuat& b, f32 eps = 1e-6f)
{
    return mmNear(a.x, b.x, eps) && mmNear(a.y, b.y, eps) && mmNear(a.z, b.z, eps) && mmNear(a.w, b.w, eps);
}

mmQuat AxisAngle(const P3f& axis, f32 angle)
{
    mmQuat q;
    q.SetAxisAngle(axis, angle);
    return q;
}

P3f Rotate(const mmQuat& q, const P3f& p)
{
    mmMatrix44 m;
    m.SetFromQuat(q);
    P3f out;
    mmMatrix44::TransformPoint(out, m, p);
    return out;
}

TEST(mmQuat, BasicsAndComparisons)
{
    mmQuat q;
    EXPECT_TRUE(q.IsIdentity());
    q.Set(1, 2, 3, 4);
    EXPECT_FALSE(q.IsIdentity());
    EXPECT_TRUE(q == mmQuat(1, 2, 3, 4));
    EXPECT_TRUE(q != mmQuat(1, 2, 3, 5));
    EXPECT_EQ(30.f, q.LengthSq());
    EXPECT_TRUE(q + mmQuat(1, 1, 1, 1) == mmQuat(2, 3, 4, 5));
    EXPECT_TRUE(q - mmQuat(1, 1, 1, 1) == mmQuat(0, 1, 2, 3));
    EXPECT_TRUE(q * 2.f == mmQuat(2, 4, 6, 8));
    EXPECT_TRUE(q / 2.f == mmQuat(0.5f, 1, 1.5f, 2));
    mmQuat c;
    c.SetConjugate(q);
    EXPECT_TRUE(c == mmQuat(-1, -2, -3, 4));
    q.Negate();
    EXPECT_TRUE(q == mmQuat(-1, -2, -3, -4));
}

TEST(mmQuat, NormalizeAndInverseEdges)
{
    const f32 inf = std::numeric_limits<f32>::infinity();
    mmQuat q(0, 0, 0, 0);
    q.Normalize();
    EXPECT_TRUE(q == mmQuat(0, 0, 0, 0));
    q.Set(1e30f, 0, 0, 1e30f);
    q.Normalize(); // squared length overflows
    EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z) && std::isnan(q.w));
    q.Set(inf, 0, 0, 0);
    q.Normalize();
    EXPECT_TRUE(std::isnan(q.w));
    q.SetNormalized(mmQuat(0, 3, 0, 4));
    EXPECT_TRUE(Near(mmQuat(0, 0.6f, 0, 0.8f), q));

    struct Case
    {
        mmQuat in;
        bool zero;
    } cases[] = {
        {mmQuat(0, 0, 0, 0), true},
        {mmQuat(0, 0, 0, 3e-4f), true}, // LengthSq below FLT_EPSILON
        {mmQuat(0.1f, 0.2f, 0.3f, 0.9f), false},
        {mmQuat(0, 0, 0, 2), false},
    };
    for (const Case& c : cases)
    {
        mmQuat inv;
        inv.SetInverse(c.in);
        if (c.zero)
        {
            EXPECT_TRUE(inv == mmQuat(0, 0, 0, 0));
            continue;
        }
        mmQuat product;
        product.Multiply(c.in, inv);
        EXPECT_TRUE(Near(mmQuat(0, 0, 0, 1), product));
        mmQuat self = c.in;
        self.Invert();
        EXPECT_TRUE(self == inv);
    }
}

TEST(mmQuat, MultiplyRotatesByTheFirstOperandFirst)
{
    const mmQuat a = AxisAngle(P3f(0, 0, 1), kPi / 2);
    const mmQuat b = AxisAngle(P3f(1, 0, 0), kPi / 2);
    mmQuat ab;
    ab.Multiply(a, b);
    EXPECT_TRUE(mmNear(P3f(0, 0, 1), Rotate(ab, P3f(1, 0, 0))));
    EXPECT_TRUE(ab == a * b);

    // Its matrix is the matrix of a times the matrix of b (a applied first).
    mmMatrix44 ma, mb, product, direct;
    ma.SetFromQuat(a);
    mb.SetFromQuat(b);
    product.Multiply(mb, ma);
    direct.SetFromQuat(ab);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], direct.m[i], 1e-6);

    mmQuat alias = a;
    alias.Multiply(alias, b);
    EXPECT_TRUE(alias == ab);
}

TEST(mmQuat, AxisAngleForms)
{
    mmQuat q = AxisAngle(P3f(0, 0, 5), 1.f);
    EXPECT_TRUE(Near(mmQuat(0, 0, std::sin(0.5f), std::cos(0.5f)), q));
    P3f axis;
    f32 angle;
    q.GetAxisAngle(axis, angle);
    EXPECT_NEAR(1.f, angle, 1e-6);
    EXPECT_TRUE(mmNear(P3f(0, 0, std::sin(0.5f)), axis)); // as stored, not normalised

    mmQuat().GetAxisAngle(axis, angle);
    EXPECT_EQ(0.f, angle);
    EXPECT_EQ(P3f(0, 0, 0), axis);

    q = AxisAngle(P3f(0, 0, 0), 1.f); // zero axis: no rotation axis, w still cos(a/2)
    EXPECT_EQ(0.f, q.x + q.y + q.z);
    q = AxisAngle(P3f(1e20f, 1e20f, 0), 1.f);
    EXPECT_TRUE(std::isnan(q.x));

    mmQuat big(0, 0, 0, 1.0000001f); // a rounding step above 1
    big.GetAxisAngle(axis, angle);
    EXPECT_EQ(0.f, angle);
}

TEST(mmQuat, FromMatrixRoundTrip)
{
    // Each case has a different dominant component.
    const mmQuat cases[] = {
        AxisAngle(P3f(1, 2, 3), 0.5f),      AxisAngle(P3f(1, 0.1f, 0.2f), 3.f), AxisAngle(P3f(0.1f, 1, 0.3f), 3.f),
        AxisAngle(P3f(0.2f, 0.1f, 1), 3.f), AxisAngle(P3f(0, 0, 1), kPi),       mmQuat(),
    };
    for (const mmQuat& q : cases)
    {
        mmMatrix44 m;
        m.SetFromQuat(q);
        mmQuat r;
        r.SetFromMatrix(m);
        EXPECT_NEAR(1.f, std::fabs(r.Dot(q)), 1e-5) << q.x << "," << q.y << "," << q.z << "," << q.w;
        mmMatrix44 back;
        back.SetFromQuat(r);
        for (u32 i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i], back.m[i], 1e-5);
    }
}

TEST(mmQuat, RotationEulerMatchesTheMatrixBuilder)
{
    const P3f sets[] = {P3f(0.3f, -0.7f, 1.2f), P3f(1, 0, 0), P3f(0, 1, 0), P3f(0, 0, 1), P3f(-2, 0.5f, 3)};
    for (const P3f& v : sets)
    {
        mmQuat q;
        q.SetRotationEuler(v.x, v.y, v.z);
        mmMatrix44 fromQuat, direct;
        fromQuat.SetFromQuat(q);
        direct.SetRotationEuler(v);
        for (u32 i = 0; i < 16; ++i)
            EXPECT_NEAR(direct.m[i], fromQuat.m[i], 1e-5);
    }
}

TEST(mmQuat, ExpAndLn)
{
    mmQuat q;
    q.Ln();
    EXPECT_TRUE(q == mmQuat(0, 0, 0, 0));
    q.Exp();
    EXPECT_TRUE(q.IsIdentity());

    const mmQuat r = AxisAngle(P3f(1, -1, 2), 1.3f);
    q = r;
    q.Ln();
    EXPECT_EQ(0.f, q.w);
    EXPECT_NEAR(0.65f, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 1e-5); // half the angle
    q.Exp();
    EXPECT_TRUE(Near(r, q, 1e-5f));
}

TEST(mmQuat, SlerpTakesTheShorterArc)
{
    const mmQuat q = AxisAngle(P3f(1, 2, 0.5f), 1.1f);
    mmQuat minus = q;
    minus.Negate();
    for (f32 t : {0.f, 0.25f, 0.5f, 1.f})
    {
        mmQuat r;
        r.Slerp(q, minus, t);
        EXPECT_TRUE(Near(q, r)) << t;
    }

    mmQuat half;
    half.Slerp(mmQuat(), AxisAngle(P3f(0, 0, 1), kPi / 2), 0.5f);
    EXPECT_TRUE(Near(AxisAngle(P3f(0, 0, 1), kPi / 4), half));

    // Nearly equal rotations use the linear weights 1 - t and t.
    const f32 c = 0.999995f;
    const mmQuat a(0, 0, 0, 1), b(std::sqrt(1.f - c * c), 0, 0, c);
    ASSERT_NEAR(c, a.Dot(b), 1e-7);
    for (f32 t : {0.f, 0.3f, 1.f})
    {
        mmQuat r;
        r.Slerp(a, b, t);
        EXPECT_TRUE(r == a * (1.f - t) + b * t) << t;
    }
}

TEST(mmQuat, Squad)
{
    const mmQuat q = AxisAngle(P3f(0, 1, 0), 0.8f);
    mmQuat r;
    r.Squad(q, q, q, q, 0.4f);
    EXPECT_TRUE(Near(q, r));
    r.Squad(mmQuat(), q, q, AxisAngle(P3f(0, 1, 0), 1.6f), 0.f);
    EXPECT_TRUE(Near(mmQuat(), r)); // t = 0 gives q0
}
} // namespace
