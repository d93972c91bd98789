/*
 * Checks the builders that make a mmMatrix44 from angles, axes, directions, cameras, projections
 * and planes, along with the getters that read such values back. Most results are checked by
 * sending a known point through the matrix, or by comparing it with a product of simpler matrices.
 * Turns are counterclockwise, views look along -Z, and projected depth runs from 0 at the near
 * plane to 1 at the far plane. Degenerate input such as a zero axis or a parallel up vector has
 * its own expected result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mmCoreTestLog.h"
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "mmUtils.h"

#include "mmTestHelpers.h"

namespace
{

// The axis need not have unit length: (0, 0, 3) acts like (0, 0, 1). A third of a full turn about
// (1, 1, 1) cycles the axes, X to Y to Z.
TEST(mmMatrixBuilders, AxisRotationsTurnCounterclockwise)
{
    struct Case
    {
        void (*build)(mmMatrix44&);
        P3f in, expected;
    } cases[] = {
        {[](mmMatrix44& m) { m.SetRotationX(kPi / 2); }, P3f(0, 1, 0), P3f(0, 0, 1)},
        {[](mmMatrix44& m) { m.SetRotationY(kPi / 2); }, P3f(0, 0, 1), P3f(1, 0, 0)},
        {[](mmMatrix44& m) { m.SetRotation(kPi / 2); }, P3f(1, 0, 0), P3f(0, 1, 0)},
        {[](mmMatrix44& m) { m.SetRotationAxis(P3f(0, 0, 3), kPi / 2); }, P3f(1, 0, 0), P3f(0, 1, 0)},
        {[](mmMatrix44& m) { m.SetRotationAxis(P3f(2, 0, 0), kPi / 2); }, P3f(0, 1, 0), P3f(0, 0, 1)},
        {[](mmMatrix44& m) { m.SetRotationAxis(P3f(1, 1, 1), 2 * kPi / 3); }, P3f(1, 0, 0), P3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        mmMatrix44 m;
        // Cleared first, so that an element the builder leaves unwritten, such as the 1 in the
        // corner, would show.
        m.SetZero();
        c.build(m);
        EXPECT_TRUE(mmNear(c.expected, Apply(m, c.in)));
        EXPECT_EQ(P3f(0, 0, 0), m.GetTranslation());
        EXPECT_TRUE(m.GetColumn3() == P4f(0, 0, 0, 1));
    }
    mmMatrix44 m;
    m.SetRotationAxis(P3f(0, 0, 0), 1.f); // a zero axis is not a direction
    EXPECT_TRUE(std::isnan(m.m[0]));
}

TEST(mmMatrixBuilders, QuaternionMatchesAxisRotation)
{
    mmQuat q;
    q.SetAxisAngle(P3f(0, 0, 1), kPi / 2);
    mmMatrix44 a, b;
    a.SetFromQuat(q);
    b.SetRotation(kPi / 2);
    EXPECT_TRUE(Near(a, b, 1e-6f));

    q.SetAxisAngle(P3f(1, -2, 0.5f), 0.8f);
    a.SetFromQuat(q);
    b.SetRotationAxis(P3f(1, -2, 0.5f), 0.8f);
    EXPECT_TRUE(Near(a, b, 1e-6f));
}

// The products spell out the orders: Ry * Rx * Rz for Euler angles, Rz(yaw) * Rx(-pitch) *
// Ry(roll) for the other. Pitch enters negated, so a positive one raises the front axis.
TEST(mmMatrixBuilders, EulerAndYawPitchRollOrders)
{
    const P3f v(0.3f, -0.7f, 1.2f);
    mmMatrix44 m, rx, ry, rz, tmp, expected;
    m.SetRotationEuler(v);
    rx.SetRotationX(v.x);
    ry.SetRotationY(v.y);
    rz.SetRotation(v.z);
    tmp.Multiply(rx, rz);       // Rz then Rx
    expected.Multiply(ry, tmp); // then Ry
    EXPECT_TRUE(Near(expected, m));

    m.SetYawPitchRoll(1.1f, 0.3f, -0.5f);
    rz.SetRotation(1.1f);
    rx.SetRotationX(-0.3f);
    ry.SetRotationY(-0.5f);
    tmp.Multiply(rx, ry);       // Ry(roll) then Rx(-pitch)
    expected.Multiply(rz, tmp); // then Rz(yaw)
    EXPECT_TRUE(Near(expected, m));

    mmMatrix44 full, s, t;
    full.SetScaleYawPitchRollPosition(P3f(2, 3, 4), 1.1f, 0.3f, -0.5f, P3f(5, 6, 7));
    s.SetScaleMatrix(P3f(2, 3, 4));
    // m still holds the rotation checked above. The full transform is translation * rotation *
    // scale, so the scale acts first.
    tmp.Multiply(m, s);
    t.SetTranslationMatrix(P3f(5, 6, 7));
    expected.Multiply(t, tmp);
    EXPECT_TRUE(Near(expected, full));
}

// The same angles come back only while pitch stays within pi / 2 of zero and yaw and roll within
// pi; the cases keep to that. Uneven scales must not disturb the angles.
TEST(mmMatrixBuilders, GetYawPitchRollInvertsSetYawPitchRoll)
{
    struct Case
    {
        f32 yaw, pitch, roll;
        P3f scale;
    } cases[] = {
        {1.1f, 0.3f, -0.5f, P3f(1, 1, 1)},
        {-2.f, 1.f, 0.2f, P3f(1, 1, 1)},
        {0.5f, -1.2f, 2.5f, P3f(2, 3, 0.5f)},
        {3.f, 0.f, 0.f, P3f(1, 4, 1)},
    };
    for (const Case& c : cases)
    {
        mmMatrix44 m;
        m.SetScaleYawPitchRollPosition(c.scale, c.yaw, c.pitch, c.roll, P3f(1, 2, 3));
        P3f scale;
        f32 yaw, pitch, roll;
        m.GetYawPitchRoll(scale, yaw, pitch, roll);
        EXPECT_TRUE(mmNear(c.scale, scale));
        EXPECT_NEAR(c.yaw, yaw, 1e-5);
        EXPECT_NEAR(c.pitch, pitch, 1e-5);
        EXPECT_NEAR(c.roll, roll, 1e-5);
    }
}

TEST(mmMatrixBuilders, GetYawPitchRollSpecialCases)
{
    P3f scale;
    f32 yaw = 9, pitch = 9, roll = 9;
    mmMatrix44 m(true);
    m.SetAxisZ(P3f(0, 0, 0));
    m.GetYawPitchRoll(scale, yaw, pitch, roll);
    EXPECT_EQ(P3f(1, 1, 0), scale);
    EXPECT_EQ(0.f, yaw + std::fabs(pitch) + std::fabs(roll));

    // Front axis vertical: m4 = m5 = 0, m6 = 1.
    m.SetAxes(P3f(0.6f, 0.8f, 0), P3f(0, 0, 1), P3f(0.8f, -0.6f, 0), P3f(0, 0, 0));
    // Yaw and roll now turn about the same line, so only their combination is known. The whole
    // turn goes to yaw, read from the X axis (0.6, 0.8, 0), and roll is set to 0.
    m.GetYawPitchRoll(scale, yaw, pitch, roll);
    EXPECT_EQ(-1.5707964f, pitch);
    EXPECT_EQ(std::atan2(0.8f, 0.6f), yaw);
    EXPECT_EQ(0.f, roll);

    // Yaw of exactly pi/2 (m5 = 0, m4 not 0): the pitch comes from m4.
    const f32 p = 0.3f, r = -0.5f;
    const f32 sP = std::sin(-p), cP = std::cos(-p), sr = std::sin(r), cr = std::cos(r);
    // The zero in the Y axis is written literally because the f32 cosine of pi / 2 is a tiny
    // non-zero number, which would miss the exact m5 = 0 case.
    m.SetAxes(P3f(-sr * sP, cr, -sr * cP), P3f(-cP, 0, sP), P3f(cr * sP, sr, cr * cP), P3f(0, 0, 0));
    m.GetYawPitchRoll(scale, yaw, pitch, roll);
    EXPECT_NEAR(kPi / 2, yaw, 1e-6);
    EXPECT_NEAR(p, pitch, 1e-6);
    EXPECT_NEAR(r, roll, 1e-6);
}

// The angles turn about X and Y and are kept non-negative, so the direction -X gives 3 * pi / 2
// about Y instead of -pi / 2.
TEST(mmMatrixBuilders, DirectionToAngles)
{
    struct Case
    {
        P3f d, angles;
    } cases[] = {
        {P3f(0, 0, -1), P3f(0, kPi, 0)},     {P3f(-1, 0, 0), P3f(0, 3 * kPi / 2, 0)}, {P3f(0, 0, 1), P3f(0, 0, 0)},
        {P3f(0, -1, 0), P3f(kPi / 2, 0, 0)}, {P3f(0, 1, 0), P3f(3 * kPi / 2, 0, 0)},
    };
    for (const Case& c : cases)
    {
        P3f a;
        mmMatrix44::DirectionToAngles(c.d, a);
        EXPECT_TRUE(mmNear(c.angles, a)) << c.d.x << "," << c.d.y << "," << c.d.z;
        EXPECT_TRUE(a.x >= 0.f && a.y >= 0.f);

        mmMatrix44 m;
        m.SetRotationFromDirection(c.d); // local +Z turns onto d
        EXPECT_TRUE(mmNear(c.d.GetNormalized(), Apply(m, P3f(0, 0, 1))));
    }
    mmMatrix44 m;
    m.SetRotationFromDirection(P3f(3, 4, 5));
    EXPECT_TRUE(mmNear(P3f(3, 4, 5).GetNormalized(), Apply(m, P3f(0, 0, 1))));
}

TEST(mmMatrixBuilders, OrientationFromDirections)
{
    const P3f front = P3f(1, 2, 0).GetNormalized();
    const P3f up(0, 0, 1);
    // With front along +Y this gives right = (-1, 0, 0). Swapping the operands would mirror the
    // frame and turn the determinant to -1.
    const P3f right = P3f::Cross(up, front); // X = right, Y = -front, Z = up
    mmMatrix44 a, b, c;
    // The factors 3, 2 and 5 on the inputs must vanish, since the setters return unit axes.
    a.SetFrontUp(front * 3.f, up);
    b.SetFrontRight(front, right * 2.f);
    c.SetUpRight(up * 5.f, right);
    for (const mmMatrix44* m : {&a, &b, &c})
    {
        EXPECT_TRUE(mmNear(front, m->GetFront()));
        EXPECT_TRUE(mmNear(up, m->GetUp()));
        EXPECT_TRUE(mmNear(right, m->GetRight()));
        EXPECT_NEAR(1.f, m->Determinant(), 1e-5); // right-handed
        EXPECT_EQ(P3f(0, 0, 0), m->GetTranslation());
    }
    a.SetFrontUp(P3f(0, 0, 0), up); // zero vectors stay zero, never NaN
    EXPECT_EQ(P3f(0, 0, 0), a.GetFront());
    EXPECT_FALSE(std::isnan(a.GetRight().x));
}

TEST(mmMatrixBuilders, LookAt)
{
    mmMatrix44 view;
    view.SetLookAtRH(P3f(0, -10, 0), P3f(0, 0, 0), P3f(0, 0, 1));
    EXPECT_TRUE(mmNear(P3f(0, 0, -10), Apply(view, P3f(0, 0, 0)))); // the camera looks along -Z
    EXPECT_TRUE(mmNear(P3f(1, 0, -10), Apply(view, P3f(1, 0, 0)))); // +X to the right
    EXPECT_TRUE(mmNear(P3f(0, 1, -10), Apply(view, P3f(0, 0, 1)))); // world up is view up

    view.SetLookAtRH(P3f(0, 0, 10), P3f(0, 0, 0), P3f(0, 0, 1)); // up parallel to the view direction
    // The view matrix holds its basis in columns. Right and up come from cross products with the
    // parallel up vector and collapse to zero, while the backward axis, eye minus target, is still
    // defined.
    EXPECT_EQ(P3f(0, 0, 0), P3f(view.m[0], view.m[4], view.m[8]));
    EXPECT_EQ(P3f(0, 0, 0), P3f(view.m[1], view.m[5], view.m[9]));
    EXPECT_EQ(P3f(0, 0, 1), P3f(view.m[2], view.m[6], view.m[10]));
}

TEST(mmMatrixBuilders, PerspectiveFovElements)
{
    mmMatrix44 p;
    // 1 / tan(pi / 4) gives the 1 in m[0]; m[10] is zf / (zn - zf) = -100 / 99 and m[14] is zn
    // times that. Near then equals m[14] / m[10], and far equals m[14] / (m[10] + 1), a small
    // difference that costs precision and explains the looser tolerance.
    p.SetPerspectiveFovRH(kPi / 2, 1.f, 1.f, 100.f);
    mmMatrix44 expected;
    expected.SetZero();
    expected.m[0] = expected.m[5] = 1.f;
    expected.m[10] = -100.f / 99.f;
    expected.m[11] = -1.f;
    expected.m[14] = -100.f / 99.f;
    EXPECT_TRUE(Near(expected, p, 1e-6f));
    EXPECT_NEAR(1.f, p.GetNear(), 1e-5);
    EXPECT_NEAR(100.f, p.GetFar(), 1e-3);

    p.SetPerspectiveFovRH(kPi / 2, 2.f, 1.f, 100.f); // the field of view is horizontal
    EXPECT_NEAR(1.f, p.m[0], 1e-6);
    EXPECT_NEAR(2.f, p.m[5], 1e-6);

    // The arguments are added to the present distances: 1 + 1 and 100 + 100.
    p.OffsetNearFar(1.f, 100.f);
    EXPECT_NEAR(2.f, p.GetNear(), 1e-5);
    EXPECT_NEAR(200.f, p.GetFar(), 1e-2);
}

TEST(mmMatrixBuilders, ProjectionsMapNearToZeroAndFarToOne)
{
    struct Case
    {
        void (*build)(mmMatrix44&);
        f32 zn, zf;
    } cases[] = {
        {[](mmMatrix44& m) { m.SetPerspectiveFovRH(1.f, 1.5f, 0.5f, 50.f); }, 0.5f, 50.f},
        {[](mmMatrix44& m) { m.SetPerspectiveOffCenterRH(-1, 2, -1, 1, 2.f, 20.f); }, 2.f, 20.f},
        {[](mmMatrix44& m) { m.SetOrthoRH(4, 3, 1.f, 10.f); }, 1.f, 10.f},
        {[](mmMatrix44& m) { m.SetOrthoOffCenterRH(-1, 3, 0, 2, 1.f, 10.f); }, 1.f, 10.f},
    };
    for (const Case& c : cases)
    {
        mmMatrix44 m;
        c.build(m);
        P4f n, f;
        // Points in front of the camera have negative z, hence the minus signs. The division by w
        // inside TransformCoord is what brings perspective depth into the range 0 to 1.
        mmMatrix44::TransformCoord(n, m, P4f(0, 0, -c.zn, 1));
        mmMatrix44::TransformCoord(f, m, P4f(0, 0, -c.zf, 1));
        EXPECT_NEAR(0.f, n.z, 1e-6);
        EXPECT_NEAR(1.f, f.z, 1e-6);
    }
    mmMatrix44 a, b;
    a.SetOrthoRH(4, 3, 1, 10);
    b.SetOrthoOffCenterRH(-2, 2, -1.5f, 1.5f, 1, 10);
    EXPECT_TRUE(Near(a, b));
    a.SetPerspectiveFovRH(kPi / 2, 1, 1, 10);
    // At near distance 1, a field of view of pi / 2 reaches tan(pi / 4) = 1 to each side, hence
    // the window from -1 to 1.
    b.SetPerspectiveOffCenterRH(-1, 1, -1, 1, 1, 10);
    EXPECT_TRUE(Near(a, b, 1e-6f));
}

TEST(mmMatrixBuilders, ProjectToScreen)
{
    mmMatrix44 view, proj;
    view.SetLookAtRH(P3f(0, -10, 0), P3f(0, 0, 0), P3f(0, 0, 1));
    proj.SetPerspectiveFovRH(kPi / 2, 1.f, 1.f, 100.f);
    P3f s;
    mmUtils::ProjectToScreen(view, proj, P3f(0, 0, 0), s);
    EXPECT_NEAR(0.5f, s.x, 1e-6);
    EXPECT_NEAR(0.5f, s.y, 1e-6);
    EXPECT_GT(s.z, 0.f);
    EXPECT_LT(s.z, 1.f);

    P2f s2;
    // In view space the point is (5, 5, -10), which projects to (0.5, 0.5). Screen x is (0.5 + 1)
    // / 2 = 0.75, and y is (1 - 0.5) / 2 = 0.25 because it runs downwards.
    mmUtils::ProjectToScreen2D(view, proj, P3f(5, 0, 5), s2); // up and right of the centre
    EXPECT_NEAR(0.75f, s2.x, 1e-6);
    EXPECT_NEAR(0.25f, s2.y, 1e-6);
}

// A mirror at z = 1 sends z = 3 to 2 * 1 - 3 = -1. Neither the length nor the sign of the normal
// changes the result.
TEST(mmMatrixBuilders, ReflectAndShadow)
{
    struct Case
    {
        P3f point, normal, in, expected;
    } cases[] = {
        {P3f(0, 0, 0), P3f(0, 0, 2), P3f(1, 2, 3), P3f(1, 2, -3)},
        {P3f(0, 0, 1), P3f(0, 0, 1), P3f(1, 2, 3), P3f(1, 2, -1)},
        {P3f(1, 0, 0), P3f(-1, 0, 0), P3f(3, 1, 1), P3f(-1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        mmMatrix44 m;
        m.SetReflect(c.point, c.normal);
        EXPECT_TRUE(mmNear(c.expected, Apply(m, c.in)));
    }
    mmMatrix44 m;
    const f32 inf = std::numeric_limits<f32>::infinity();
    for (const P4f& bad : {P4f(0, 0, 0, 1), P4f(inf, 0, 0, 1)})
    {
        m.SetReflect(bad); // no plane: no reflection, and no NaN
        EXPECT_TRUE(m.IsIdentity());
    }

    // The light is at height 10 and the point at height 5, so x = 1 lands at 1 * 10 / (10 - 5) =
    // 2. The projection depends on the divide by w, hence TransformCoord.
    m.SetShadow(P3f(0, 0, 10), P3f(0, 0, 0), P3f(0, 0, 1));
    P4f out;
    mmMatrix44::TransformCoord(out, m, P4f(1, 0, 5, 1));
    EXPECT_TRUE(mmNear(P3f(2, 0, 0), out.GetXYZ())); // along the light ray onto z = 0
}

TEST(mmMatrixBuilders, CreatePlanarProjectionReportsAndChangesNothing)
{
    mmCoreTestLog log;
    mmMatrix44 m(true);
    m.CreatePlanarProjection(1, 2);
    EXPECT_TRUE(m.IsIdentity());
    ASSERT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ("MATH", log.Last()->m_sModule);
}

TEST(mmMatrixBuilders, RotationBetween)
{
    mmMatrix44 m;
    // The second and third points lie one unit along X and Y from the first, which becomes the
    // translation. Determinant 1 with unit scale rules out a mirrored frame.
    m.SetRotationBetween(P3f(1, 2, 3), P3f(2, 2, 3), P3f(1, 3, 3));
    EXPECT_EQ(P3f(1, 2, 3), m.GetTranslation());
    EXPECT_NEAR(1.f, m.Determinant(), 1e-5);
    EXPECT_TRUE(mmNear(P3f(1, 1, 1), m.GetScale()));
}
} // namespace
