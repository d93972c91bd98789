// The water drawn for real on the GL back end into a 128 x 128 target seen straight down: a flat
// green map at 0 m under water at 5 m shows the water's colour over the refraction of the green,
// and a quadrant raised above the water keeps the terrain's colour. The reflection switch being
// off leaves the reflection target untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../Shader/tests/ggShaderTestFixture.h"
#include "Effect.h"
#include "ggWater.h"
#include "mgCamera.h"
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "sgGraphEngine.h"

namespace
{
// World positions through ViewProj, one flat colour, depth tested and written.
const char* const kFxTerrain = R"(
float4x4 ViewProj;
float4 TerrainColour;
DepthStencilState Depth { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS_EQUAL; };
float4 TerrainVS(float3 p : POSITION, float2 uv : TEXCOORD0) : SV_Position { return mul(float4(p, 1), ViewProj); }
float4 TerrainPS() : SV_Target { return TerrainColour; }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND TerrainVS(); PS_COMPILE_COMMAND TerrainPS();
    SetRasterizerState(NoCull); SetDepthStencilState(Depth, 0); } }
)";

class WaterPixels : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    WaterPixels() : mgGlPixelTestOn<ggShaderTest>(u"WaterPixelTest") {}
    void TearDown() override
    {
        m_pWater = nullptr;
        mgGlPixelTestOn<ggShaderTest>::TearDown();
    }
    static bool Near(const std::string& pixel, f32 r, f32 g, f32 b)
    {
        u32 pr = 0, pg = 0, pb = 0, pa = 0;
        if (std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &pr, &pg, &pb, &pa) != 4)
            return false;
        auto close = [](u32 v, f32 want) { return (f32)v >= want - 1.f && (f32)v <= want + 1.f; };
        return close(pr, r) && close(pg, g) && close(pb, b);
    }

    ggWaterPtr m_pWater;
};

TEST_F(WaterPixels, WaterOverAFlatGreenMapAndARaisedQuadrant)
{
    mgEngineDx* engine = m_pEngine;
    m_pWater = ggWaterPtr(OX_NEW(25) ggWater());
    ASSERT_TRUE(m_pWater->Init(m_pSettings.Get(), nullptr));
    ASSERT_TRUE(m_pWater->GetShader()->GetEffect() && m_pWater->GetShader()->GetEffect()->GetFX());
    ggWaterState& water = *m_pSettings->m_pWater;
    water.m_uPresent = 1;
    water.m_fHeight = 5.f;
    water.m_uReflection = 0;
    water.m_afWorldSize[0] = water.m_afWorldSize[1] = 100.f;
    const boost::shared_ptr<mgRenderTextureDx> frame = MakeTarget(128, 128, DXGI_FORMAT_D24_UNORM_S8_UINT);
    m_pWater->SetRenderTarget(frame);
    ASSERT_EQ(128u, m_pWater->GetRefractionCopy()->GetWidth());

    // The reflection target filled with red beforehand: with the switch off it stays red.
    const boost::shared_ptr<mgRenderTextureDx> reflection = water.GetReflectionTarget();
    ASSERT_TRUE(reflection);
    reflection->SetClearColor(mgColor(255, 0, 0, 255));
    reflection->BeginScene(nullptr, true, true, false);
    reflection->EndScene();

    // Straight down over the 100 m map, orthographic, the map filling the frame.
    mgCamera camera;
    camera.m_Position = P3f(0.f, 0.f, 100.f);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    camera.m_bOrtho = true;
    camera.m_fOrthoHeight = 100.f;
    camera.SetProjection(1.f, 1.f, 1.f, 200.f);
    camera.UpdateMatrices();
    oxRefPtr<sgGraphEngine> graph(OX_NEW(2) sgGraphEngine());
    m_pWater->RenderReflection(camera, *graph, nullptr);
    EXPECT_EQ(0u, m_pWater->GetReflectionRenders());
    engine->SetViewMatrix(camera.m_View);
    engine->SetProjMatrix(camera.m_Projection);

    frame->SetClearColor(mgColor(0, 0, 0, 0));
    frame->BeginScene(nullptr, true, true, false);
    WrapperDx11::EffectPtr terrain = LoadPixelEffect("ggWaterTerrain", std::string(kFxPixelCommon) + kFxTerrain);
    ASSERT_TRUE(terrain && terrain->GetFX());
    terrain->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    const f32 green[4] = {32.f / 255.f, 232.f / 255.f, 32.f / 255.f, 1.f};
    terrain->SetFloatVector("TerrainColour", green, 4);
    DrawQuad(*terrain, "t0", -50.f, -50.f, 50.f, 50.f, 0.f);
    // The quadrant of positive x and y rises to 10 m, above the water.
    DrawQuad(*terrain, "t0", 0.f, 0.f, 50.f, 50.f, 10.f);
    sgRenderContext context;
    context.SetPassMask(1);
    m_pWater->Render(context);
    frame->EndScene();
    ASSERT_EQ(1u, m_pWater->GetLastTechniques().size());

    // tWater: lerp(refraction, WaterColor.rgb, WaterColor.a) without reflection or depth.
    const f32 a = 0.5f;
    const f32 want[3] = {(32.f * (1 - a) + 0.2f * 255.f * a), (232.f * (1 - a) + 0.4f * 255.f * a),
                         (32.f * (1 - a) + 0.6f * 255.f * a)};
    const auto pixels = Read(*frame);
    ASSERT_EQ(128u, pixels.size());
    u32 waterPixels = 0, terrainPixels = 0;
    for (u32 y = 0; y < 128; ++y)
        for (u32 x = 0; x < 128; ++x)
        {
            // The top right quadrant of the picture is the raised one (x right, y up).
            const bool raised = x >= 64 && y < 64;
            if (raised)
            {
                ASSERT_TRUE(Near(pixels[y][x], 32.f, 232.f, 32.f)) << x << "," << y << " " << pixels[y][x];
                ++terrainPixels;
            }
            else
            {
                ASSERT_TRUE(Near(pixels[y][x], want[0], want[1], want[2])) << x << "," << y << " " << pixels[y][x];
                ++waterPixels;
            }
        }
    EXPECT_EQ(3u * 64u * 64u, waterPixels);
    EXPECT_EQ(64u * 64u, terrainPixels);
    for (const auto& row : Read(*reflection))
        for (const std::string& pixel : row)
            ASSERT_EQ("255,0,0,255", pixel);
}
} // namespace
