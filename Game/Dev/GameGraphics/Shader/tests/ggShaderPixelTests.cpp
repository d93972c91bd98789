// Per-object shader values drawn for real on the GL back end: two objects in one pass, the
// second only refreshing the per-object parameters and committing the constant buffers.
#include <gtest/gtest.h>

#include "VertexBuffer.h"
#include "ggShaderTestFixture.h"
#include "mgGlPixelFixture.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
// Tint multiplies the sun colour by the highlight and takes its alpha from AlphaValue alone, so
// under a white sun of intensity 1 a pixel shows the highlight colour unchanged. The annotation on
// HighlightColor holds the blue that the second row expects.
const char* const kFxObjectColour = R"(
float4 SunColor;
float AlphaValue;
float4 HighlightColor <string Default = "0,0,255";>;
float4 Tint(VOut i) : SV_Target { return float4(SunColor.rgb * HighlightColor.rgb, AlphaValue); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Tint(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

class ShaderParamPixelTest : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    ShaderParamPixelTest() : mgGlPixelTestOn<ggShaderTest>(u"ShaderParamPixelTest") {}
};
} // namespace

TEST_F(ShaderParamPixelTest, TwoObjectsInOnePassGetTheirOwnColours)
{
    // White at intensity 1 makes SunColor a neutral factor; any other light would scale the
    // expected colours below.
    m_pSettings->m_pSunLight->m_Color = mgColor(255, 255, 255, 255);
    m_pSettings->m_pSunLight->m_fIntensity = 1.f;
    Shader& shader = MakeShader("ggObjectColour", std::string(kFxPixelCommon) + kFxObjectColour);
    EffectPtr effect = shader.GetEffect();
    ASSERT_TRUE(effect && effect->GetFX());
    sgRenderValues first;
    first.m_bHighlight = true;
    first.m_HighlightColor = mgColor(255, 0, 0, 255);
    sgRenderValues second;
    second.m_bHighlight = true;
    second.m_HighlightColor = mgColor(0, 255, 0, 255);
    // The two alphas are multiplied: 0.5 * 0.4 = 0.2, and 0.2 * 255 = 51, the last number of the
    // first row's right half.
    second.m_fAlphaFirst = 0.5f;
    second.m_fAlphaSecond = 0.4f;
    struct Row
    {
        const char* m_szCase;
        const sgRenderValues* m_pSecond;
        const char* m_szLeft;
        const char* m_szRight;
    };
    const Row rows[] = {
        {"two highlighted objects", &second, "255,0,0,255", "0,255,0,51"},
        {"the second without an object: the annotation's default", nullptr, "255,0,0,255", "0,0,255,255"},
    };
    auto target = MakeTarget(8, 4, DXGI_FORMAT_UNKNOWN);
    // Both quads in one buffer: the left half, then the right half of the target.
    const f32 v[12 * 5] = {-1, 1,  0, 0, 0, 0, 1,  0, 1, 0, -1, -1, 0, 0, 1, -1, -1, 0, 0, 1,
                           0,  1,  0, 1, 0, 0, -1, 0, 1, 1, 0,  1,  0, 0, 0, 1,  1,  0, 1, 0,
                           0,  -1, 0, 0, 1, 0, -1, 0, 0, 1, 1,  1,  0, 1, 0, 1,  -1, 0, 1, 1};
    // Twelve vertices of 20 bytes: three position floats and two texture coordinates each.
    boost::shared_ptr<VertexBuffer> quads = VertexBuffer::s_Create(12, 20, "ObjectQuads", v, false, false);
    ASSERT_TRUE(quads);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The clear colour matches none of the expected ones, so a pixel that neither quad covers
        // fails the comparison.
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        DeviceContext* context = mgDevCtx();
        context->ApplyRenderStates();
        context->SetVertexBuffer(0, *quads, 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        ASSERT_EQ(S_OK, effect->SetTechnique("t0"));
        ASSERT_EQ(1u, effect->Begin());
        sgRenderContext scene;
        scene.m_uPassNumber = 1;
        scene.m_pRenderValues = &first;
        // The first object gets the full set of parameters, before BeginPass.
        shader.ApplyParams(&scene, false);
        effect->BeginPass(0, QuadDeclaration());
        context->Draw(6, 0);
        scene.m_pRenderValues = row.m_pSecond;
        // With true only the per-object parameters are refreshed. The pass has already begun, so
        // CommitCBufferChanges has to carry the new values over before the draw; without it the
        // right half would still use the first object's.
        shader.ApplyParams(&scene, true);
        effect->CommitCBufferChanges();
        // Six vertices starting at vertex 6, which is the right-hand quad.
        context->Draw(6, 6);
        target->EndScene();
        const auto pixels = Read(*target);
        ASSERT_EQ(4u, pixels.size());
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 8; ++x)
                EXPECT_EQ(x < 4 ? row.m_szLeft : row.m_szRight, pixels[y][x]) << x << "," << y;
    }
    // The effect has no "AlphaThreshold": told once for the shader, not at every draw.
    EXPECT_EQ(1u, m_Log.CountAsserts());
    // Together with the total above, this shows that the one assert logged is the missing variable
    // and nothing else.
    EXPECT_EQ(1u, m_Log.CountAsserts("Variable not found 'AlphaThreshold' in fx '"));
}
