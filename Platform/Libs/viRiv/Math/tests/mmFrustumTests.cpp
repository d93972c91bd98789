/*
 * Checks a view frustum built from a view and a projection matrix: the direction and place of its
 * planes, its corners, and its overlap tests with spheres and boxes. The fixture gives each test a
 * fresh frustum with simple numbers: at depth d the visible half width and half height are both d,
 * so expected results can be worked out by hand. Later tests move the planes or narrow the frustum
 * to a part of the screen, given either as a fraction or as pixels.
 */
#include "mmFrustum.h"

#include <cmath>

#include "mmAABB.h"
#include "mmGeometryTestLog.h"
#include "mmOBB.h"
#include "mmSphere.h"

namespace
{
// Camera at the origin looking down -Z, 90 degrees, near 1, far 100.
class mmFrustumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_View.SetLookAtRH(P3f(0, 0, 0), P3f(0, 0, -1), P3f(0, 1, 0));
        m_Projection.SetPerspectiveFovRH(1.5707964f, 1.f, 1.f, 100.f);
        // Both matrices must be filled before this call, since the planes come from them. The
        // fixture is rebuilt for each test, so planes moved by one test do not reach another.
        m_Frustum.Set(m_View, m_Projection);
    }
    mmMatrix44 m_View;
    mmMatrix44 m_Projection;
    mmFrustum m_Frustum;
};

TEST_F(mmFrustumTest, EyeAxisAndOutwardPlanes)
{
    MM_EXPECT_P3_NEAR(P3f(0, 0, 0), m_Frustum.GetEye(), 1e-6f);
    MM_EXPECT_P3_NEAR(P3f(0, 0, 1), m_Frustum.GetZAxis(), 1e-6f);
    EXPECT_EQ(m_View, m_Frustum.GetView());
    EXPECT_EQ(m_Projection, m_Frustum.GetProjection());
    // The loop relies on TOP being the first plane and MAX following the last one.
    for (s32 p = mmEFrustumPlane_TOP; p < mmEFrustumPlane_MAX; ++p)
    {
        const mmPlane& plane = m_Frustum.GetPlane((mmEFrustumPlane)p);
        EXPECT_NEAR(1.f, plane.normal.Length(), 1e-5f) << p;
        EXPECT_LT(plane.DotCoord(P3f(0, 0, -50)), 0.f) << p; // the inside is behind every plane
    }
    // Normals point out of the frustum, so DotCoord is negative inside. For the near plane it is z
    // + 1: 0 at z = -1 and -49 at z = -50. For the far plane it is -z - 100, which gives -50 at
    // the same point.
    MM_EXPECT_P3_NEAR(P3f(0, 0, 1), m_Frustum.GetPlane(mmEFrustumPlane_NEAR).normal, 1e-5f);
    EXPECT_NEAR(1.f, m_Frustum.GetPlane(mmEFrustumPlane_NEAR).d, 1e-4f);
    MM_EXPECT_P3_NEAR(P3f(0, 0, -1), m_Frustum.GetPlane(mmEFrustumPlane_FAR).normal, 1e-5f);
    EXPECT_NEAR(-100.f, m_Frustum.GetPlane(mmEFrustumPlane_FAR).d, 1e-2f);
    MM_EXPECT_P3_NEAR(P3f(0, 0.70710677f, 0.70710677f), m_Frustum.GetPlane(mmEFrustumPlane_TOP).normal, 1e-5f);
    MM_EXPECT_P3_NEAR(P3f(-0.70710677f, 0, 0.70710677f), m_Frustum.GetPlane(mmEFrustumPlane_LEFT).normal, 1e-5f);
}

TEST_F(mmFrustumTest, SpheresAgainstTheFrustum)
{
    struct Case
    {
        const char* name;
        P3f center;
        f32 radius;
        bool visible;
    };
    // Side planes are slanted, so a sphere's distance to them is its sideways excess divided by
    // sqrt(2). At depth 10 the edge is x = 10: a centre at x = 10.5 is 0.35 outside and radius 1
    // reaches in, while y = 12 is 1.41 outside and does not.
    const Case cases[] = {
        {"ahead", P3f(0, 0, -10), 1.f, true},
        {"behind the eye", P3f(0, 0, 10), 1.f, false},
        {"beyond the far plane", P3f(0, 0, -200), 1.f, false},
        {"straddling the far plane", P3f(0, 0, -100.5f), 1.f, true},
        {"between eye and near plane", P3f(0, 0, -0.5f), 0.2f, false},
        {"reaching the near plane", P3f(0, 0, -0.5f), 0.6f, true},
        {"far right", P3f(20, 0, -10), 1.f, false},
        {"touching the right side", P3f(10.5f, 0, -10), 1.f, true},
        {"above", P3f(0, 12, -10), 1.f, false},
        {"below, touching", P3f(0, -10.5f, -10), 1.f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.visible, m_Frustum.IntersectSphere(c.center, c.radius));
        EXPECT_EQ(c.visible, m_Frustum.IntersectSphere(mmSphere(c.center, c.radius)));
    }
}

TEST_F(mmFrustumTest, BoxesAgainstTheFrustum)
{
    struct Case
    {
        const char* name;
        mmAABB box;
        bool visible;
    };
    // The box holding the whole frustum has none of its corners inside, so a test that looked just
    // for corners within the view would lose it.
    const Case cases[] = {
        {"ahead", mmAABB(P3f(-1, -1, -11), P3f(1, 1, -9)), true},
        {"behind", mmAABB(P3f(-1, -1, 2), P3f(1, 1, 4)), false},
        {"across the near plane", mmAABB(P3f(-0.1f, -0.1f, -2), P3f(0.1f, 0.1f, 3)), true},
        {"holding the whole frustum", mmAABB(P3f(-500, -500, -500), P3f(500, 500, 500)), true},
        {"left of the left side", mmAABB(P3f(-30, -1, -11), P3f(-20, 1, -9)), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.visible, m_Frustum.IntersectAABB(c.box));
    }
    // A long box beside the view reaches into it lengthwise, not turned across.
    const mmAABB longBox(P3f(-4, -0.5f, -0.5f), P3f(4, 0.5f, 0.5f));
    mmMatrix44 world;
    world.SetTranslationMatrix(P3f(13, 0, -10));
    // Unturned, the box covers x from 9 to 17, and at its depth the view ends between x = 9.5 and
    // 10.5, so its near end reaches in.
    EXPECT_TRUE(m_Frustum.IntersectOBB(mmOBB(longBox, world)));
    world.SetRotation(1.5707964f);
    // The position is the same as before, so only the turn differs: the box now covers x from 12.5
    // to 13.5 and stays outside.
    world.SetTranslation(P3f(13, 0, -10));
    EXPECT_FALSE(m_Frustum.IntersectOBB(mmOBB(longBox, world)));
}

TEST_F(mmFrustumTest, OffsetPlanesGrowsOrShrinks)
{
    EXPECT_FALSE(m_Frustum.IntersectSphere(P3f(0, 0, -101.5f), 0.1f));
    // A positive offset pushes the planes outwards. The far plane goes from z = -100 to -102 and
    // takes in the sphere at -101.5.
    m_Frustum.OffsetPlanes(2.f);
    EXPECT_TRUE(m_Frustum.IntersectSphere(P3f(0, 0, -101.5f), 0.1f));
    // A negative offset pulls the planes inwards: the far plane ends nearer than z = -99, yet the
    // middle of the view stays visible.
    m_Frustum.OffsetPlanes(-4.f);
    EXPECT_FALSE(m_Frustum.IntersectSphere(P3f(0, 0, -99.f), 0.1f));
    EXPECT_TRUE(m_Frustum.IntersectSphere(P3f(0, 0, -50.f), 0.1f));
}

TEST_F(mmFrustumTest, SubRectangleKeepsTheWholeNearRectangle)
{
    P3f whole[8];
    // Corner indices work as bits: 1 for right, 2 for top, 4 for far. Corner 0 is near bottom left
    // and corner 7 far top right; the table of sides below depends on this order.
    mmFrustum::ComputeCorners(whole, m_View, m_Projection);
    MM_EXPECT_P3_NEAR(P3f(-1, -1, -1), whole[0], 1e-4f);
    MM_EXPECT_P3_NEAR(P3f(1, 1, -1), whole[3], 1e-4f);
    MM_EXPECT_P3_NEAR(P3f(-100, -100, -100), whole[4], 0.05f);
    MM_EXPECT_P3_NEAR(P3f(100, 100, -100), whole[7], 0.05f);

    // Upper right quarter of the screen.
    const P4f rectangle(0.5f, 0.5f, 0.5f, 0.5f);
    P3f part[8];
    mmFrustum::ComputeCorners(part, m_View, m_Projection, rectangle);
    for (u32 i = 0; i < 4; ++i)
        MM_EXPECT_P3_NEAR(whole[i], part[i], 1e-6f);
    // The rectangle cuts the far corners alone. Its lower left is the centre of the screen, so far
    // corner 4 moves from (-100, -100, -100) to the view axis.
    MM_EXPECT_P3_NEAR(P3f(0, 0, -100), part[4], 0.05f);
    MM_EXPECT_P3_NEAR(whole[7], part[7], 1e-3f);

    const mmFrustum narrow(m_View, m_Projection, rectangle);
    const struct
    {
        mmEFrustumPlane plane;
        u32 nearCorners[2];
        u32 farCorners[2];
    } sides[] = {{mmEFrustumPlane_LEFT, {0, 2}, {4, 6}},
                 {mmEFrustumPlane_RIGHT, {1, 3}, {5, 7}},
                 {mmEFrustumPlane_TOP, {2, 3}, {6, 7}},
                 {mmEFrustumPlane_BOTTOM, {0, 1}, {4, 5}}};
    for (const auto& side : sides)
    {
        // Each side plane must hold two near corners of the whole view and two far corners of the
        // part. The left plane thus runs from x = -1 at the near side to x = 0 at the far side and
        // no longer passes through the eye.
        const mmPlane& plane = narrow.GetPlane(side.plane);
        for (u32 k = 0; k < 2; ++k)
        {
            EXPECT_NEAR(0.f, plane.DotCoord(part[side.nearCorners[k]]), 1e-4f) << side.plane;
            EXPECT_NEAR(0.f, plane.DotCoord(part[side.farCorners[k]]), 0.05f) << side.plane;
        }
    }
    EXPECT_TRUE(m_Frustum.IntersectSphere(P3f(-50, 0, -99), 1.f));
    EXPECT_FALSE(narrow.IntersectSphere(P3f(-50, 0, -99), 1.f));
    EXPECT_TRUE(narrow.IntersectSphere(P3f(50, 50, -99), 1.f));
}

TEST_F(mmFrustumTest, ScreenRectangleInEitherOrder)
{
    const P4f viewport(0, 0, 400, 400);
    mmFrustum a, b;
    a.SetFromScreenRect(m_View, m_Projection, P2u32(100, 50), P2u32(300, 250), viewport);
    b.SetFromScreenRect(m_View, m_Projection, P2u32(300, 50), P2u32(100, 250), viewport);
    // Pixel y runs down while the rectangle's y runs up. The lower pixel edge 250 of 400 becomes 1
    // - 0.625 = 0.375, and the 200 pixels in each direction become 0.5. These fractions are exact
    // in binary, which lets the planes be compared without a tolerance.
    const mmFrustum expected(m_View, m_Projection, P4f(0.25f, 0.375f, 0.5f, 0.5f));
    for (s32 p = mmEFrustumPlane_TOP; p < mmEFrustumPlane_MAX; ++p)
    {
        EXPECT_EQ(expected.GetPlane((mmEFrustumPlane)p).normal, a.GetPlane((mmEFrustumPlane)p).normal) << p;
        EXPECT_EQ(expected.GetPlane((mmEFrustumPlane)p).d, a.GetPlane((mmEFrustumPlane)p).d) << p;
        EXPECT_EQ(a.GetPlane((mmEFrustumPlane)p).normal, b.GetPlane((mmEFrustumPlane)p).normal) << p;
        EXPECT_EQ(a.GetPlane((mmEFrustumPlane)p).d, b.GetPlane((mmEFrustumPlane)p).d) << p;
    }
    // An offset viewport moves the pixels first.
    mmFrustum c;
    // Less the viewport origin (10, 20), these corners are (100, 50) and (300, 250), the same as
    // for the first frustum.
    c.SetFromScreenRect(m_View, m_Projection, P2u32(110, 70), P2u32(310, 270), P4f(10, 20, 400, 400));
    EXPECT_EQ(a.GetPlane(mmEFrustumPlane_LEFT).normal, c.GetPlane(mmEFrustumPlane_LEFT).normal);
}

TEST(mmEFrustumPlane, NamesForTheEnumerationTables)
{
    // The string table must exist before the enumeration texts are fetched.
    tfEnsureStringTable();
    const oxEnumText<mmEFrustumPlane>* table = oxEnumText<mmEFrustumPlane>::s_GetInstance();
    const char* names[] = {"TOP", "BOTTOM", "LEFT", "RIGHT", "NEAR", "FAR", "MAX"};
    // MAX has a text of its own, so the loop includes it. The names must stay in the order of the
    // enumeration values.
    for (s32 v = 0; v <= mmEFrustumPlane_MAX; ++v)
    {
        const oxFixedString* name = table->GetText(v);
        ASSERT_NE(nullptr, name) << v;
        EXPECT_STREQ(names[v], name->c_str());
    }
    EXPECT_EQ(6, (s32)mmEFrustumPlane_MAX);
}
} // namespace
