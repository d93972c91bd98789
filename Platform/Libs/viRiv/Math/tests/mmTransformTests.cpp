/*
 * Checks a transform made of position, rotation and scale: conversion to and from a matrix,
 * composition, inversion, interpolation and Euler angles. Several results are judged by where a
 * point lands, using a local Apply that builds the matrix and sends the point through it. Inputs
 * that this form cannot represent, such as a shear, must be refused, and the tests pin which
 * members keep their values then.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mmCoreTestLog.h"
#include "mmMatrix44.h"
#include "mmTransform.h"

#include "mmTestHelpers.h"

namespace
{

mmQuat AxisAngle(const P3f& axis, f32 angle)
{
    mmQuat q;
    q.SetAxisAngle(axis, angle);
    return q;
}

// Goes through GetMatrix, so a test that uses it relies on that conversion as well as on the
// operation it checks.
P3f Apply(const mmTransform& t, const P3f& p)
{
    mmMatrix44 m;
    t.GetMatrix(m);
    P3f out;
    mmMatrix44::TransformPoint(out, m, p);
    return out;
}

TEST(mmTransform, ConstructionAndIdentity)
{
    const mmTransform d;
    EXPECT_EQ(P3f(0, 0, 0), d.m_Position);
    EXPECT_EQ(P3f(1, 1, 1), d.m_Scale);
    EXPECT_TRUE(d.m_Rotation.IsIdentity());

    mmTransform t(P3f(1, 2, 3), AxisAngle(P3f(0, 0, 1), 1.f), P3f(4, 5, 6)); // position, rotation, scale
    EXPECT_EQ(P3f(1, 2, 3), t.m_Position);
    EXPECT_EQ(P3f(4, 5, 6), t.m_Scale);
    EXPECT_NE(d, t);
    t.SetIdentity();
    EXPECT_EQ(d, t);
}

TEST(mmTransform, MatrixScalesThenRotatesThenMoves)
{
    const mmTransform t(P3f(10, 0, 0), AxisAngle(P3f(0, 0, 1), kPi / 2), P3f(2, 3, 1));
    // (1,0,0) is scaled to (2,0,0), turned to (0,2,0) and moved to (10,2,0). Turning before
    // scaling would apply the y factor and end at (10,3,0).
    EXPECT_TRUE(mmNear(P3f(10, 2, 0), Apply(t, P3f(1, 0, 0))));
    EXPECT_TRUE(mmNear(P3f(7, 0, 0), Apply(t, P3f(0, 1, 0))));

    mmMatrix44 m, viaMatrix;
    t.GetMatrix(m);
    viaMatrix.SetFromTransform(t);
    EXPECT_EQ(m, viaMatrix);

    mmTransform back;
    ASSERT_TRUE(back.SetFromMatrix(m));
    EXPECT_TRUE(mmNear(t.m_Position, back.m_Position));
    EXPECT_TRUE(mmNear(t.m_Scale, back.m_Scale));
    // q and -q describe the same rotation, so the absolute dot product is compared with 1.
    EXPECT_NEAR(1.f, std::fabs(back.m_Rotation.Dot(t.m_Rotation)), 1e-6);
}

TEST(mmTransform, SetFromShearFailsAndKeepsTheRotation)
{
    mmMatrix44 shear(true);
    // The y axis now leans towards x, so the axes are no longer perpendicular and no rotation with
    // scale can produce them.
    shear.SetAxisY(P3f(0.5f, 1, 0));
    shear.SetTranslation(P3f(1, 2, 3));
    mmTransform t;
    t.m_Rotation = AxisAngle(P3f(1, 0, 0), 0.3f);
    const mmQuat before = t.m_Rotation;
    EXPECT_FALSE(t.SetFromMatrix(shear));
    // Position and scale are taken over despite the failure; the y scale is the axis length,
    // sqrt(0.25 + 1).
    EXPECT_EQ(P3f(1, 2, 3), t.m_Position);
    EXPECT_NEAR(std::sqrt(1.25f), t.m_Scale.y, 1e-6);
    EXPECT_TRUE(t.m_Rotation == before);

    t.SetRotationFromMatrix(mmMatrix44(true));
    EXPECT_TRUE(t.m_Rotation.IsIdentity());
    EXPECT_EQ(P3f(1, 2, 3), t.m_Position);
}

TEST(mmTransform, CompositionAppliesTheOtherFirst)
{
    mmTransform a(P3f(5, 0, 0), mmQuat(), P3f(1, 1, 1));
    const mmTransform b(P3f(0, 0, 0), AxisAngle(P3f(0, 0, 1), kPi / 2), P3f(2, 2, 2));
    a *= b;
    // (1,0,0): b scales and turns it to (0,2,0), then a moves it to (5,2,0).
    EXPECT_TRUE(mmNear(P3f(5, 2, 0), Apply(a, P3f(1, 0, 0))));
}

TEST(mmTransform, Invert)
{
    // The scale is uniform, so its inverse stays uniform and the rotation between them does no
    // harm.
    mmTransform t(P3f(1, 2, 3), AxisAngle(P3f(1, 1, 0), 0.7f), P3f(2, 2, 2));
    mmTransform inv;
    ASSERT_TRUE(inv.SetInverse(t));
    const P3f p(0.5f, -4, 2);
    EXPECT_TRUE(mmNear(p, Apply(inv, Apply(t, p)), 1e-5f));

    // Non-uniform scale under a rotation has no inverse of this form: unchanged.
    mmTransform skew(P3f(1, 2, 3), AxisAngle(P3f(0, 0, 1), 0.7f), P3f(1, 3, 1));
    const mmTransform copy = skew;
    EXPECT_FALSE(skew.Invert());
    EXPECT_EQ(copy, skew);

    // There is no rotation here, so the refusal comes from the zero x scale alone, which flattens
    // space.
    mmTransform flat(P3f(1, 2, 3), mmQuat(), P3f(0, 1, 1));
    EXPECT_FALSE(flat.Invert());
}

TEST(mmTransform, Lerp)
{
    const mmTransform a(P3f(0, 0, 0), mmQuat(), P3f(1, 1, 1));
    const mmTransform b(P3f(10, 20, 30), AxisAngle(P3f(0, 0, 1), kPi / 2), P3f(3, 3, 3));
    mmTransform out;
    mmTransform::Lerp(out, a, b, 0.5f);
    EXPECT_EQ(P3f(5, 10, 15), out.m_Position);
    EXPECT_EQ(P3f(2, 2, 2), out.m_Scale);
    const mmQuat q = AxisAngle(P3f(0, 0, 1), kPi / 4);
    // No absolute value this time: the result must also have the same sign as q.
    EXPECT_NEAR(1.f, out.m_Rotation.Dot(q), 1e-6);
}

TEST(mmTransform, EulerAngleConventionsDiffer)
{
    const f32 a = 0.4f;
    // One angle is set at a time, so the order of the turns plays no part. Set x comes back as -y
    // and set y as x, so the output of GetEulerAngles must not be passed to SetEulerAngles to
    // restore a rotation.
    struct Case
    {
        P3f set, got;
    } cases[] = {
        {P3f(0, 0, a), P3f(0, 0, a)},
        {P3f(a, 0, 0), P3f(0, -a, 0)},
        {P3f(0, a, 0), P3f(a, 0, 0)},
    };
    for (const Case& c : cases)
    {
        mmTransform t;
        t.SetEulerAngles(c.set);
        P3f got;
        t.GetEulerAngles(got);
        EXPECT_TRUE(mmNear(c.got, got)) << c.set.x << "," << c.set.y << "," << c.set.z;
    }
}
} // namespace
