/*
 * Checks the algebra of mmMatrix44: products, inversion, scale extraction, decomposition, and the
 * transforms of points, directions and planes. The tests rest on one convention: axes are stored
 * as rows and the translation in elements 12 to 14, while a product applies its right operand
 * first. Small translations and turns about Z serve as inputs whose results can be worked out by
 * hand. Failure cases also pin down which outputs keep their old value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mmCoreTestLog.h"
#include "mmMatrix44.h"
#include "mmQuat.h"

#include "mmTestHelpers.h"

namespace
{

mmMatrix44 Translation(const P3f& t)
{
    mmMatrix44 m;
    m.SetTranslationMatrix(t);
    return m;
}

mmMatrix44 RotationZ(f32 a)
{
    mmMatrix44 m;
    m.SetRotation(a);
    return m;
}

// For the point (1, 0, 0), a * b rotates to (0, 1, 0) and then shifts to (1, 1, 0); b * a shifts
// to (2, 0, 0) and then rotates to (0, 2, 0). The member, static and operator forms have to agree
// on this order.
TEST(mmMatrix44, MultiplyAppliesTheSecondFactorFirst)
{
    const mmMatrix44 a = Translation(P3f(1, 0, 0));
    const mmMatrix44 b = RotationZ(kPi / 2);

    mmMatrix44 m;
    m.Multiply(a, b);
    EXPECT_TRUE(mmNear(P3f(1, 1, 0), Apply(m, P3f(1, 0, 0)))); // rotate first, then translate

    mmMatrix44 s;
    mmMatrix44::Multiply(s, a, b);
    EXPECT_EQ(m, s);

    mmMatrix44 c = a;
    c *= b; // b acts in c's local frame
    EXPECT_EQ(m, c);

    mmMatrix44 other;
    other.Multiply(b, a); // translate first, then rotate
    EXPECT_TRUE(mmNear(P3f(0, 2, 0), Apply(other, P3f(1, 0, 0))));

    mmMatrix44 alias = a; // operands may be the result
    // Multiply has to read both operands before it overwrites them, or later elements would be
    // computed from new values.
    alias.Multiply(alias, alias);
    EXPECT_EQ(Translation(P3f(2, 0, 0)), alias);
}

TEST(mmMatrix44, ColumnOrderConstructorAndAccessors)
{
    // The values are listed column by column, so the first four land in elements 0, 4, 8 and 12.
    const mmMatrix44 m(1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1);
    EXPECT_EQ(P3f(7, 8, 9), m.GetTranslation()); // the 4th value is the X translation
    EXPECT_TRUE(m.GetRow(0) == P4f(1, 0, 0, 0));
    EXPECT_TRUE(m.GetColumn(0) == P4f(1, 0, 0, 7));
    EXPECT_TRUE(m.GetRow3() == P4f(7, 8, 9, 1));
    {
        mmCoreTestLog log;
        // Index 5 wraps to 1 and index 4 to 0; each bad access logs one assert, which gives the
        // count of 2.
        EXPECT_TRUE(m.GetColumn(5) == m.GetColumn(1)); // reported, and kept inside the matrix
        EXPECT_TRUE(m.GetRow(4) == m.GetRow(0));
        EXPECT_EQ(2u, log.Count(oxLogType_ASSERT));
    }

    mmMatrix44 f(true);
    EXPECT_TRUE(f.IsIdentity());
    f.SetFront(P3f(0, 1, 0));
    EXPECT_EQ(P3f(0, -1, 0), f.GetAxisY()); // front is the negated Y row
    EXPECT_EQ(P3f(0, 1, 0), f.GetFront());
    EXPECT_FALSE(f.IsIdentity());
    f.SetAxes(P3f(1, 0, 0), P3f(0, 1, 0), P3f(0, 0, 1), P3f(4, 5, 6));
    EXPECT_EQ(Translation(P3f(4, 5, 6)), f);
    EXPECT_NE(mmMatrix44(true), f);
}

// Each op is multiplied in on the right, so it reaches the point before the translation does.
// Scale gives 1 * 2 + 1 = 3, where scaling afterwards would give (1 + 1) * 2 = 4.
TEST(mmMatrix44, ElementaryTransformsActBeforeTheExistingOne)
{
    struct Case
    {
        void (*op)(mmMatrix44&);
        P3f expected; // image of (1, 0, 0) under Translation(1,0,0) composed after the op
    } cases[] = {
        {[](mmMatrix44& m) { m.Scale(P3f(2, 2, 2)); }, P3f(3, 0, 0)},
        {[](mmMatrix44& m) { m.Translate(P3f(0, 5, 0)); }, P3f(2, 5, 0)},
        {[](mmMatrix44& m) { m.RotateZ(kPi / 2); }, P3f(1, 1, 0)},
        {[](mmMatrix44& m) { m.RotateY(kPi / 2); }, P3f(1, 0, -1)},
        {[](mmMatrix44& m) { m.RotateX(kPi / 2); }, P3f(2, 0, 0)},
    };
    for (const Case& c : cases)
    {
        mmMatrix44 m = Translation(P3f(1, 0, 0));
        c.op(m);
        EXPECT_TRUE(mmNear(c.expected, Apply(m, P3f(1, 0, 0))));
    }
}

TEST(mmMatrix44, InvertRegularMatrices)
{
    mmMatrix44 scaled;
    scaled.SetScaleMatrix(P3f(2, 0.5f, 4));
    mmMatrix44 composed = RotationZ(0.7f);
    composed.Scale(P3f(1, 3, 2));
    composed.Translate(P3f(-4, 2, 9));
    // A projection-like matrix with w = -z and determinant 1 * 0 - (-2) * (-1) = -2. Its last
    // column is not (0, 0, 0, 1), so an inverse meant only for affine matrices would fail here.
    mmMatrix44 persp(true);
    persp.m[11] = -1.f;
    persp.m[15] = 0.f;
    persp.m[14] = -2.f;

    for (const mmMatrix44& src : {mmMatrix44(true), Translation(P3f(1, 2, 3)), scaled, composed, persp})
    {
        mmMatrix44 inv;
        ASSERT_TRUE(inv.Invert(src));
        mmMatrix44 product;
        product.Multiply(src, inv);
        EXPECT_TRUE(Near(mmMatrix44(true), product, 1e-5f));

        mmMatrix44 inPlace = src;
        ASSERT_TRUE(inPlace.Invert(inPlace));
        EXPECT_EQ(inv, inPlace);
    }
}

TEST(mmMatrix44, InvertSingularReportsFailureAndKeepsTheMatrix)
{
    mmMatrix44 zero;
    zero.SetZero();
    mmMatrix44 flat;
    flat.SetScaleMatrix(P3f(1, 0, 1));
    mmMatrix44 nan(true);
    // The determinant becomes NaN, which compares unequal to zero, so a plain test against zero
    // would not catch this case.
    nan.m[5] = std::nanf("");
    for (const mmMatrix44& src : {zero, flat, nan})
    {
        mmMatrix44 target = Translation(P3f(1, 2, 3));
        EXPECT_FALSE(target.Invert(src));
        EXPECT_EQ(Translation(P3f(1, 2, 3)), target);
    }
}

TEST(mmMatrix44, Determinant)
{
    mmMatrix44 s;
    s.SetScaleMatrix(P3f(2, 3, 4));
    EXPECT_EQ(24.f, s.Determinant());
    // Exchanging two axes mirrors the space and flips the sign; the translation has no influence.
    s.SetAxes(P3f(0, 1, 0), P3f(1, 0, 0), P3f(0, 0, 1), P3f(5, 5, 5)); // swapped axes
    EXPECT_EQ(-1.f, s.Determinant());
    EXPECT_NEAR(1.f, RotationZ(1.2f).Determinant(), 1e-6);
}

// GetScale measures rows and GetScaleMatrix measures columns. Row 1 is (3, 1, 0) with length
// sqrt(10), column 0 is (2, 3, 0) with length sqrt(13). The scale matrix also carries the
// translation over.
TEST(mmMatrix44, ScaleOfRowsAndColumns)
{
    mmMatrix44 m(true);
    m.m[0] = 2.f;
    m.m[4] = 3.f;
    m.SetTranslation(P3f(7, 8, 9));
    EXPECT_TRUE(mmNear(P3f(2, std::sqrt(10.f), 1), m.GetScale()));

    mmMatrix44 s;
    m.GetScaleMatrix(s);
    mmMatrix44 expected = Translation(P3f(7, 8, 9));
    expected.m[0] = std::sqrt(13.f);
    EXPECT_TRUE(Near(expected, s));
}

// SetScale brings each axis row to the requested length: (3, 4, 0) has length 5 and becomes (0.6,
// 0.8, 0). A zero row has no direction to stretch, so its scale stays 0 even when 7 is asked for.
TEST(mmMatrix44, SetScaleLeavesZeroRows)
{
    mmMatrix44 m(true);
    m.SetAxisX(P3f(3, 4, 0));
    m.SetAxisY(P3f(0, 2, 0));
    m.SetAxisZ(P3f(0, 0, 0));
    m.SetScale(P3f(1, 1, 1));
    EXPECT_TRUE(mmNear(P3f(0.6f, 0.8f, 0), m.GetAxisX()));
    EXPECT_EQ(P3f(0, 1, 0), m.GetAxisY());
    EXPECT_EQ(P3f(0, 0, 0), m.GetAxisZ());

    m.SetScale(P3f(5, 2, 7));
    EXPECT_TRUE(mmNear(P3f(5, 2, 0), m.GetScale()));
}

// Composes a matrix from known parts and takes it apart again. The quaternions hold half angles,
// so sin(0.4) and cos(0.4) mean a turn of 0.8 about Z.
TEST(mmMatrix44, DecomposeScaleRotationTranslation)
{
    struct Case
    {
        P3f scale;
        mmQuat rotation;
        P3f position;
    } cases[] = {
        {P3f(1, 1, 1), mmQuat(0, 0, 0, 1), P3f(0, 0, 0)},
        {P3f(2, 3, 4), mmQuat(0, 0, std::sin(0.4f), std::cos(0.4f)), P3f(1, -2, 3)},
        {P3f(0.5f, 0.5f, 0.5f), mmQuat(0.5f, 0.5f, 0.5f, 0.5f), P3f(10, 0, 0)},
        {P3f(1, 2, 1), mmQuat(std::sin(1.f), 0, 0, std::cos(1.f)), P3f(0, 0, -5)},
    };
    for (const Case& c : cases)
    {
        mmMatrix44 m;
        m.SetPositionRotationScale(c.position, c.rotation, c.scale);
        P3f s, t;
        mmQuat q;
        ASSERT_TRUE(m.Decompose(s, q, t));
        EXPECT_TRUE(mmNear(c.scale, s, 1e-5f));
        EXPECT_EQ(c.position, t);
        EXPECT_NEAR(1.f, std::fabs(q.Dot(c.rotation)), 1e-5f); // same rotation up to sign
    }
}

// A rotation alone cannot express a mirror, so the negative sign goes into the scale, here on X.
// With zero scales the rotation is not unique, so the parts are checked by rebuilding the matrix
// instead of being compared one by one.
TEST(mmMatrix44, DecomposeMirrorAndDegenerateScales)
{
    mmMatrix44 mirror;
    mirror.SetScaleMatrix(P3f(-2, 1, 1));
    P3f s, t;
    mmQuat q(9, 9, 9, 9);
    ASSERT_TRUE(mirror.Decompose(s, q, t));
    EXPECT_EQ(P3f(-2, 1, 1), s);
    EXPECT_TRUE(q.IsIdentity());

    // Zero-length axes are rebuilt so that the parts still rebuild the matrix.
    const P3f degenerate[] = {P3f(0, 2, 3), P3f(0, 0, 5), P3f(0, 0, 0), P3f(3, 0, 3)};
    for (const P3f& scale : degenerate)
    {
        mmMatrix44 m;
        m.SetScaleMatrix(scale);
        m.SetTranslation(P3f(1, 2, 3));
        ASSERT_TRUE(m.Decompose(s, q, t)) << scale.x << "," << scale.y << "," << scale.z;
        mmMatrix44 rebuilt;
        rebuilt.SetPositionRotationScale(t, q, s);
        EXPECT_TRUE(Near(m, rebuilt, 1e-5f));
    }
}

// The Y axis (0.5, 1, 0) has a dot product of 0.5 with X, so no rotation fits the axes. Scale, as
// axis lengths, and translation are written even on failure; only the rotation is kept.
TEST(mmMatrix44, DecomposeShearFails)
{
    mmMatrix44 shear(true);
    shear.SetAxisY(P3f(0.5f, 1, 0));
    shear.SetTranslation(P3f(4, 5, 6));
    P3f s, t;
    mmQuat q(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(shear.Decompose(s, q, t));
    EXPECT_TRUE(q == mmQuat(0.1f, 0.2f, 0.3f, 0.4f)); // rotation untouched
    EXPECT_EQ(P3f(4, 5, 6), t);
    EXPECT_TRUE(mmNear(P3f(1, std::sqrt(1.25f), 1), s));
}

TEST(mmMatrix44, TransformValues)
{
    mmMatrix44 m = RotationZ(kPi / 2);
    m.SetTranslation(P3f(10, 0, 0));
    P3f n;
    mmMatrix44::TransformNormal(n, m, P3f(1, 0, 0));
    EXPECT_TRUE(mmNear(P3f(0, 1, 0), n)); // no translation for directions
    P4f p4;
    mmMatrix44::TransformPoint4(p4, m, P3f(1, 0, 0));
    EXPECT_TRUE(mmNear(P3f(10, 1, 0), p4.GetXYZ()));
    EXPECT_EQ(1.f, p4.w);

    // TransformCoord divides x, y and z by the resulting w but hands back w itself undivided.
    struct Case
    {
        P4f in, expected;
    } cases[] = {
        {P4f(2, 4, 6, 0), P4f(2, 4, 6, 0)}, // w = 0: nothing divided
        {P4f(2, 4, 6, 2), P4f(1, 2, 3, 2)}, // w kept
    };
    for (const Case& c : cases)
    {
        P4f out;
        mmMatrix44::TransformCoord(out, mmMatrix44(true), c.in);
        EXPECT_EQ(c.expected, out);
    }
}

// A plane (n, d) holds the points p with dot(n, p) + d = 0, so z = 0 raised by 5 becomes (0, 0, 1,
// -5). A flattening matrix has no inverse to carry the plane over, and the result is all zero.
TEST(mmMatrix44, TransformPlane)
{
    P4f out;
    mmMatrix44::TransformPlane(out, Translation(P3f(0, 0, 5)), P4f(0, 0, 1, 0));
    EXPECT_EQ(P4f(0, 0, 1, -5), out);

    mmMatrix44 turn = RotationZ(kPi / 2);
    mmMatrix44::TransformPlane(out, turn, P4f(1, 0, 0, -2)); // x = 2 becomes y = 2
    EXPECT_TRUE(mmNear(P3f(0, 1, 0), out.GetXYZ()));
    EXPECT_NEAR(-2.f, out.w, 1e-6);

    mmMatrix44 flat;
    flat.SetScaleMatrix(P3f(1, 1, 0));
    mmMatrix44::TransformPlane(out, flat, P4f(0, 0, 1, 0));
    EXPECT_EQ(P4f(0, 0, 0, 0), out);
}

TEST(mmMatrix44, ArithmeticAndTranspose)
{
    mmMatrix44 a(true);
    a += mmMatrix44(true);
    a *= 0.5f;
    EXPECT_TRUE(a.IsIdentity());
    a /= 0.5f;
    a -= mmMatrix44(true);
    EXPECT_TRUE(a.IsIdentity());

    // Sixteen distinct non-zero values expose an element that is misplaced by the transpose or
    // skipped by the three partial copies.
    const mmMatrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    mmMatrix44 t;
    t.SetTranspose(m);
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[4 * c + r], t.m[4 * r + c]);
    // In place, the elements have to be swapped in pairs; copying one way would lose half of them.
    t.SetTranspose(t);
    EXPECT_EQ(m, t);

    mmMatrix44 copy;
    copy.SetZero();
    copy.CopyRotation(m);
    copy.CopyTranslation(m);
    copy.CopyColumn3(m);
    EXPECT_EQ(m, copy);
}
} // namespace
