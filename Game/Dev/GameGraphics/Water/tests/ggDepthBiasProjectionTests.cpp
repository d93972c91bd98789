// The depth-biased projection: the far plane read back from the adjusted depth terms of a
// perspective and of an orthographic projection built by the camera, the near plane kept, the
// other elements untouched, and a matrix without depth terms left alone.
#include <gtest/gtest.h>

#include "ggDepthBiasProjection.h"
#include "mgCamera.h"
#include "mmMatrix44.h"

namespace
{
// The near and far distances of a right-handed projection's depth terms.
void DepthPlanes(const mmMatrix44& p, bool ortho, f32& nearDist, f32& farDist)
{
    nearDist = p[14] / p[10];
    farDist = ortho ? nearDist - 1.f / p[10] : p[10] * nearDist / (p[10] + 1.f);
}

mgCamera MakeBiasCamera(bool ortho, f32 nearClip, f32 farClip)
{
    mgCamera camera;
    camera.m_Position = P3f(0.f, -10.f, 5.f);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    camera.m_bOrtho = ortho;
    camera.m_fOrthoHeight = 50.f;
    camera.SetProjection(1.f, 1.5f, nearClip, farClip);
    camera.UpdateMatrices();
    return camera;
}
} // namespace

TEST(WaterDepthBias, PullsTheFarPlaneInByOnePercentOfTheRange)
{
    struct Case
    {
        bool ortho;
        f32 nearClip, farClip, nearScale, farBias, wantNear, wantFar;
    };
    const Case cases[] = {
        {false, 1.f, 1001.f, 0.f, -0.01f, 1.f, 991.f},
        {true, 1.f, 1001.f, 0.f, -0.01f, 1.f, 991.f},
        {false, 2.f, 502.f, 0.5f, -0.1f, 3.f, 452.f},
        {true, 10.f, 110.f, 0.1f, 0.f, 11.f, 110.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ortho " << c.ortho << " near " << c.nearClip << " far " << c.farClip);
        const mgCamera camera = MakeBiasCamera(c.ortho, c.nearClip, c.farClip);
        mmMatrix44 p = camera.m_Projection;
        ggDepthBiasProjection bias(c.nearScale, c.farBias);
        bias.Adjust(p, &camera);
        f32 n = 0.f, f = 0.f;
        DepthPlanes(p, c.ortho, n, f);
        EXPECT_NEAR(n, c.wantNear, 1e-3f * c.wantNear);
        EXPECT_NEAR(f, c.wantFar, 1e-4f * c.wantFar);
        for (u32 i = 0; i < 16; ++i)
        {
            if (i != 10 && i != 14)
            {
                EXPECT_EQ(p[i], camera.m_Projection[i]) << "element " << i;
            }
        }
    }
}

TEST(WaterDepthBias, DefaultsAndTheFormWithoutCamera)
{
    const ggDepthBiasProjection bias;
    EXPECT_TRUE(bias.IsEnabled());
    EXPECT_EQ(bias.GetNearScale(), 0.f);
    EXPECT_EQ(bias.GetFarBias(), -0.01f);

    // Without a camera the perspective form holds, whatever the matrix was built for.
    const mgCamera camera = MakeBiasCamera(false, 1.f, 1001.f);
    mmMatrix44 p = camera.m_Projection;
    bias.Adjust(p, nullptr);
    f32 n = 0.f, f = 0.f;
    DepthPlanes(p, false, n, f);
    EXPECT_NEAR(f, 991.f, 0.1f);
    EXPECT_NEAR(n, 1.f, 1e-4f);

    // An orthographic matrix read as perspective gives another far plane than the ortho form.
    const mgCamera ortho = MakeBiasCamera(true, 1.f, 1001.f);
    mmMatrix44 asPerspective = ortho.m_Projection;
    mmMatrix44 asOrtho = ortho.m_Projection;
    bias.Adjust(asPerspective, nullptr);
    bias.Adjust(asOrtho, &ortho);
    EXPECT_NE(asPerspective[10], asOrtho[10]);
}

TEST(WaterDepthBias, MatrixWithoutDepthTermsIsKept)
{
    const ggDepthBiasProjection bias;
    mmMatrix44 zero;
    zero.SetZero();
    mmMatrix44 p = zero;
    bias.Adjust(p, nullptr);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], 0.f);
    // _33 = -1 is a far plane at infinity: the perspective form cannot pull it in.
    mmMatrix44 infinite(true);
    infinite[10] = -1.f;
    infinite[14] = -1.f;
    mmMatrix44 q = infinite;
    bias.Adjust(q, nullptr);
    EXPECT_EQ(q[10], -1.f);
    EXPECT_EQ(q[14], -1.f);
}
