// The sim-info parameters drawn for real on the GL back end: a 64 x 64 target filled by an
// effect that shows the bound gradient across its width and the game-layer texture's colour.
#include <gtest/gtest.h>

#include "ggShaderTestFixture.h"
#include "ggSimInfoTextures.h"
#include "mgGlPixelFixture.h"
#include "mgTextureCtrl.h"

using namespace WrapperDx11;

namespace
{
class SimInfoPixelTest : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    SimInfoPixelTest() : mgGlPixelTestOn<ggShaderTest>(u"SimInfoPixelTest") {}

    // Top left: the gradient at the pixel's x over the half width; bottom left: the sim-info
    // texture; top right: the game-layer texture, or magenta while "DimensionParams" is zero;
    // bottom right: the layer centre as red and green, the scene extent over 4096 as blue.
    static std::string EffectText()
    {
        return std::string(kFxPixelCommon) + R"(
Texture2D SimInfosGradientTex;
Texture2D SimInfosTex;
Texture2D GameLayersTex;
float3 DimensionParams;
float2 DimensionParams2;
float4 PS(VOut i) : SV_Target
{
    if (i.Uv.x < 0.5)
        return i.Uv.y < 0.5 ? SimInfosGradientTex.Sample(Point, float2(i.Uv.x * 2, 0.5))
                            : SimInfosTex.Sample(Point, float2(0.5, 0.5));
    if (i.Uv.y >= 0.5)
        return float4(DimensionParams2 / 255, DimensionParams.x / 4096, 1);
    if (DimensionParams.z == 0)
        return float4(1, 0, 1, 1);
    return GameLayersTex.Sample(Point, float2(0.5, 0.5));
}
technique11 tShow { pass p0 { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS()));
    SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";
    }
    std::vector<std::vector<std::string>> Frame(Effect& effect)
    {
        ggSimInfoTextures& textures = *m_pSettings->m_pSimInfoTextures;
        textures.SetGameLayerParameters(effect);
        textures.SetSimInfoParameters(effect);
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        DrawQuad(effect, "tShow", -1.f, -1.f, 1.f, 1.f);
        target->EndScene();
        return Read(*target);
    }
};
} // namespace

TEST_F(SimInfoPixelTest, TheGradientTexturesAndPlacementReachTheShader)
{
    EffectPtr effect = LoadPixelEffect("ggSimInfoPixel", EffectText());
    ASSERT_TRUE(effect);
    ggSimInfoTextures& textures = *m_pSettings->m_pSimInfoTextures;
    textures.SetGradient(false);
    textures.PlaceLayer(0.f, 0.f, 100.f, 100.f, 4096.f, 2048.f);
    auto pixels = Frame(*effect);
    ASSERT_EQ(64u, pixels.size());
    // Pixel x of the top left samples texel 8x + 4 of the 256 texels of the static ramp.
    EXPECT_EQ("42,92,255,4", pixels[10][0]);
    EXPECT_EQ("159,218,255,252", pixels[10][31]);
    EXPECT_EQ(0u, pixels[50][10].rfind("0,0,0,", 0)) << "no sim-info texture: " << pixels[50][10];
    EXPECT_EQ("255,0,255,255", pixels[10][48]) << "no layer texture";
    EXPECT_EQ("0,0,0,255", pixels[50][48]) << "no layer texture: zeros";

    textures.SetGameLayerTexture(m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(10, 200, 30, 255)));
    textures.SetSimInfoTexture(m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(255, 255, 0, 255)));
    pixels = Frame(*effect);
    EXPECT_EQ("10,200,30,255", pixels[10][48]);
    EXPECT_EQ("255,255,0,255", pixels[50][10]);
    EXPECT_EQ("50,50,255,255", pixels[50][48]) << "centre (50, 50), extent 4096";
    textures.SetGradient(true);
    pixels = Frame(*effect);
    EXPECT_NE("42,92,255,4", pixels[10][0]) << "the sim-info ramp replaces the static one";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
