/*
 * Checks edge cases of three vector helpers: 2D normalising, the homogeneous point transform and
 * the pitch of a direction.
 */
#include <gtest/gtest.h>

#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mmUtils.h"

TEST(VectorHelpers, NormalizeOfTwoVectors)
{
    struct Case
    {
        P2f in, out;
    };
    // The zero vector must stay zero; dividing by its length would give NaN.
    for (const Case& c : {Case{{3.f, 4.f}, {0.6f, 0.8f}}, Case{{0.f, 0.f}, {0.f, 0.f}}, Case{{0.f, -2.f}, {0.f, -1.f}}})
    {
        P2f v = c.in;
        v.Normalize();
        EXPECT_FLOAT_EQ(c.out.x, v.x);
        EXPECT_FLOAT_EQ(c.out.y, v.y);
    }
}

TEST(VectorHelpers, HomogeneousTransformDividesByW)
{
    mmMatrix44 m;
    m.SetIdentity();
    // Element 3 feeds x into w: x = 1 gives w = 2 and halves the point, x = -1 gives w = 0.
    m.m[3] = 1.f; // w = x + 1
    P3f out;
    mmMatrix44::TransformHomogeneous(out, m, P3f(1.f, 4.f, 6.f));
    EXPECT_FLOAT_EQ(0.5f, out.x);
    EXPECT_FLOAT_EQ(2.f, out.y);
    EXPECT_FLOAT_EQ(3.f, out.z);
    // w = 0: no division.
    mmMatrix44::TransformHomogeneous(out, m, P3f(-1.f, 4.f, 6.f));
    EXPECT_FLOAT_EQ(-1.f, out.x);
    EXPECT_FLOAT_EQ(4.f, out.y);
}

TEST(VectorHelpers, PitchOfDirections)
{
    EXPECT_FLOAT_EQ(mmHalfPi, mmDirectionToPitch(P3f(0.f, 0.f, 1.f)));
    // Horizontal is pi, not 0; up lies a quarter turn below it and down a quarter turn above.
    EXPECT_FLOAT_EQ(mmPi, mmDirectionToPitch(P3f(1.f, 0.f, 0.f)));
    EXPECT_FLOAT_EQ(mmPi + mmHalfPi, mmDirectionToPitch(P3f(0.f, 0.f, -1.f)));
}
