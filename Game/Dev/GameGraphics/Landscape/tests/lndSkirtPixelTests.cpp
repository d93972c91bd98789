// The skirt drawn for real on the GL back end, seen from the side: a flat map at height 0 whose
// skirt drops to the frame's lower border, darkening with its depth.
#include <gtest/gtest.h>

#include <cstdio>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "lndHeightMap.h"
#include "lndSkirt.h"
#include "mgEngineDx.h"
#include "mgScreenShotFixture.h"
#include "mgViewport.h"
#include "sgRenderContext.h"

namespace
{
class LndSkirtPixels : public ScreenShotGlTest
{
protected:
    LndSkirtPixels() : ScreenShotGlTest(u"LndSkirtPixelsTest") {}
    void TearDown() override
    {
        m_pSkirt.reset();
        ScreenShotGlTest::TearDown();
    }
    static u32 Red(const std::string& pixel)
    {
        u32 r = 0, g = 0, b = 0, a = 0;
        return std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &r, &g, &b, &a) == 4 && a == 255 ? r : 0u;
    }
    std::unique_ptr<lndSkirt> m_pSkirt = std::make_unique<lndSkirt>();
};

TEST_F(LndSkirtPixels, SideViewShowsTheSkirtFromTheMapEdgeToTheFrameBottom)
{
    // 16 x 16 samples at 0, scale 1500: the deep bottom is one raw unit (1500 m) down.
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    ASSERT_TRUE(map->GetFloatMap().Resize(16, 16));
    map->SetScale(1500.0f);
    m_pSkirt->Create(*map, 0, 0.0f);
    ASSERT_TRUE(m_pSkirt->GetShader());
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pSkirt->GetShader()->GetEffect();
    ASSERT_TRUE(effect && effect->GetFX());
    const f32 unit[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    effect->SetFloatVector("WorldSize", unit, 4);
    // White earth: the colour is then the lighting (one half, the sun overhead) times the depth
    // term, fine enough in 8 bits to compare the rows.
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    effect->SetFloatVector("SkirtColor", white, 4);

    mgEngineDx* engine = m_pEngine;
    DeviceContext* context = mgDevCtx();
    ASSERT_NE(nullptr, context);
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    context->SetRenderTarget(colour->GetRenderTargetView(), nullptr);
    context->SetViewport(mgViewport(0, 0, (f32)colour->GetWidth(), (f32)colour->GetHeight(), 0, 1));
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
    // Orthographic, looking along y (the values column by column): map x of [-0.5, 0.5] fills the width, height 0 is the
    // frame's middle row and one unit down its lower border.
    engine->SetViewMatrix(mmMatrix44(true));
    engine->SetProjMatrix(mmMatrix44(2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 1));
    context->ApplyRenderStates();
    sgRenderContext pass;
    pass.SetPassMask(1);
    m_pSkirt->Draw(pass);
    engine->ResolveBackBuffer();

    const ShotPixels frame = Read(*colour);
    const u32 w = colour->GetWidth(), h = colour->GetHeight();
    ASSERT_EQ(h, frame.size());
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            if (y < h / 2)
                ASSERT_EQ("0,0,0,0", frame[y][x]) << "above the map edge " << x << "," << y;
            else
                ASSERT_NE(0u, Red(frame[y][x])) << "skirt " << x << "," << y;
    // Darker with depth: v runs from 0 at the edge to 1 at the bottom, where the colour is
    // halved; the rows are sampled at their pixel centres.
    const f32 top = (f32)Red(frame[h / 2][w / 2]), bottom = (f32)Red(frame[h - 1][w / 2]);
    const f32 rows = (f32)(h - h / 2);
    EXPECT_NEAR(127.5f * (1.0f - 0.25f / rows), top, 1.5f);
    EXPECT_NEAR(127.5f * (1.0f - 0.5f * (rows - 0.5f) / rows), bottom, 1.5f);
}
} // namespace
