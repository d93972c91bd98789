// The game's render-pass selectors by name, the post-process parameters and the records that
// write groups of variables by name.
#include <gtest/gtest.h>

#include "Effect.h"
#include "ParamFactory.h"
#include "RenderPassSelectorCreator.h"
#include "TestSupport/tfRecordingLog.h"
#include "ggBlendFactors.h"
#include "ggRenderPassSelectorCreator.h"
#include "ggShaderTestFixture.h"
#include "ggSimInfoTextures.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"
#include "ppPostProcessParam.h"
#include "shdStdmat.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
// Slot 2 is the only thing that differs between the two materials, so a different technique for
// the same tag must come from that slot.
boost::shared_ptr<shdStdmat> MaterialWithTexture(bool slot2)
{
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    if (slot2)
        material->m_aSlots[2].m_pTexmap = shdTexmapUtil::CreateTexmap(shdTexmap::k_Texture);
    return material;
}
} // namespace

// Each row creates a selector from a tag and a material, then asks it for its technique and for
// three passes under one fade state. It covers the tag's case, the slot 2 texture, the fade and
// the fallback for a tag nobody registered.
TEST(SelectorTest, NamesChooseSelectorsThatChoosePassesAndTechniques)
{
    ggRenderPassSelectorCreator creator;
    // The rows keep raw pointers to these two, so the counted pointers must live until the loop
    // ends.
    ggBlendFactorsPtr half(OX_NEW(22) ggBlendFactors(1.f, 0.5f));
    ggBlendFactorsPtr opaque(OX_NEW(22) ggBlendFactors(1.f, 1.f));
    struct Row
    {
        const char* m_szName;
        bool m_bTexture2;
        const ggBlendFactors* m_pFade;
        const char* m_szTechnique; // null: none
        bool m_aPasses[3];         // accepted passes 1, 2, 8
    };
    // Plain building tags expect t0 with a texture in slot 2 and t1 without, while Lod3 expects t1
    // even with it. A second factor of 0.5 moves an object from pass 1 to pass 2; no fade state
    // counts as opaque. Earth has no technique and takes passes 1 and 2 whatever the fade, but not
    // 8.
    const Row rows[] = {
        {"#Building", false, nullptr, "t1", {true, false, true}},
        {"#Building", true, nullptr, "t0", {true, false, true}},
        {"#building", true, nullptr, "t0", {true, false, true}},
        {"#building", false, nullptr, "t1", {true, false, true}},
        {"#BuildingLod3", true, opaque.Get(), "t1", {true, false, true}},
        {"#Building", true, half.Get(), "t0", {false, true, true}},
        {"#Character", true, half.Get(), "t0", {false, true, true}},
        {"#Vehicle", false, opaque.Get(), "t0", {true, false, true}},
        {"#Furniture", false, nullptr, "t0", {true, false, true}},
        {"#Commercial", false, half.Get(), "t0", {false, true, true}},
        {"#Earth", false, nullptr, nullptr, {true, true, false}},
        {"#Earth", false, half.Get(), nullptr, {true, true, false}},
        {"#Unknown", false, nullptr, "t0", {true, false, true}},
    };
    // Same order as m_aPasses: {false, true, true} means pass 1 is refused, 2 and 8 accepted.
    const u32 passes[3] = {1, 2, 8};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szName) + (row.m_bTexture2 ? " with" : " without") + " texture 2");
        boost::shared_ptr<shdStdmat> material = MaterialWithTexture(row.m_bTexture2);
        RenderPassSelectorPtr selector = creator.Create(oxString(row.m_szName), material);
        ASSERT_TRUE(selector);
        if (row.m_szTechnique)
            EXPECT_STREQ(row.m_szTechnique, selector->GetTechniqueName());
        else
            EXPECT_EQ(nullptr, selector->GetTechniqueName());
        for (u32 i = 0; i < 3; ++i)
        {
            // A new context for each pass keeps one query from influencing the next.
            sgRenderContext context;
            context.m_uPassNumber = passes[i];
            context.m_pFadeState = row.m_pFade;
            EXPECT_EQ(row.m_aPasses[i], selector->Select(&context, material)) << "pass " << passes[i];
        }
        EXPECT_FALSE(selector->Select(nullptr, material)) << "no context, no pass";
    }
    // A name without a selector of its own gets the default one itself.
    EXPECT_EQ(creator.GetDefault(), creator.Create(oxString("#Unknown"), MaterialWithTexture(true)));
    // The pointers are compared, so both tags must give the very same selector, not just two that
    // behave alike.
    EXPECT_EQ(creator.Create(oxString("#Building"), MaterialWithTexture(false)),
              creator.Create(oxString("#BuildingLod3"), MaterialWithTexture(false)));
}

// The same split between passes 1 and 2 as with the fade state, but here the factors come from the
// context's render values and no fade state is set.
TEST(SelectorTest, TheOpacityRuleReadsTheDrawnObjectsOpacityFactors)
{
    ggRenderPassSelectorCreator creator;
    struct Row
    {
        const char* m_szTag;
        f32 m_fFirst, m_fSecond;
        bool m_aPasses[3]; // accepted passes 1, 2, 8
    };
    // One factor below 1 is enough, in either position: 1 x 0.5 and 0.5 x 1 both go to pass 2. A
    // factor of 0 also goes to pass 2 and is not dropped. Earth again ignores opacity.
    const Row rows[] = {
        {"#Furniture", 1.f, 0.5f, {false, true, true}}, {"#Furniture", 0.5f, 1.f, {false, true, true}},
        {"#Furniture", 1.f, 1.f, {true, false, true}},  {"#Building", 0.f, 1.f, {false, true, true}},
        {"#Unknown", 1.f, 0.5f, {false, true, true}},   {"#Earth", 1.f, 0.5f, {true, true, false}},
        {"#Earth", 1.f, 1.f, {true, true, false}},
    };
    const u32 passes[3] = {1, 2, 8};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szTag) + " " + std::to_string(row.m_fFirst) + " x " +
                     std::to_string(row.m_fSecond));
        sgRenderValues object;
        object.m_fAlphaFirst = row.m_fFirst;
        object.m_fAlphaSecond = row.m_fSecond;
        RenderPassSelectorPtr selector = creator.Create(oxString(row.m_szTag), MaterialWithTexture(true));
        for (u32 i = 0; i < 3; ++i)
        {
            sgRenderContext context;
            context.m_uPassNumber = passes[i];
            context.m_pRenderValues = &object;
            // The material is null here, so the answer can rest only on the context and on what
            // the selector took at creation.
            EXPECT_EQ(row.m_aPasses[i], selector->Select(&context, nullptr)) << "pass " << passes[i];
        }
    }
}

// Swaps the factory's default creator and back, making a new selector after each switch to see
// which creator answered.
TEST(SelectorTest, TheEngineFactoryHandsOutTheGameSelectorsOnceSetAsDefault)
{
    RenderPassSelectorFactory factory;
    RenderPassSelectorCreatorPtr game(OX_NEW(22) ggRenderPassSelectorCreator());
    sgRenderContext pass8;
    // Pass 8 tells the creators apart, because the game's Earth selector refuses it and the
    // engine's default accepts it.
    pass8.m_uPassNumber = 8;
    EXPECT_TRUE(factory.Create(oxString("#Earth"), MaterialWithTexture(false))->Select(&pass8, nullptr))
        << "the engine's default takes every pass";
    factory.SetDefaultCreator(game);
    EXPECT_FALSE(factory.Create(oxString("#Earth"), MaterialWithTexture(false))->Select(&pass8, nullptr));
    // A null creator brings the engine's own default back.
    factory.SetDefaultCreator(RenderPassSelectorCreatorPtr());
    EXPECT_TRUE(factory.Create(oxString("#Earth"), MaterialWithTexture(false))->Select(&pass8, nullptr));
}

namespace
{
class PostProcessParamTest : public ggShaderTest
{
protected:
    PostProcessParamTest() : ggShaderTest(u"PostProcessParamTest") {}
};

// Every variable feeds an output, so none is left unused: the vertex shader adds the last element
// of both arrays and InputTexture, and the pixel shader samples InputTex. InputTexture is the name
// the parameter is looked up by, while the texture itself is bound to InputTex.
const char* const kFxPostProcess = R"(
Texture2D InputTex;
float BlurWeights[3];
float BlurDeltaUVs[3];
float InputTexture;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; };
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, BlurWeights[2] + BlurDeltaUVs[2] + InputTexture); }
float4 PS() : SV_Target { return InputTex.Sample(Point, float2(0, 0)); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";
} // namespace

// Applies the same shader three times: with nothing held, with a texture and weights but no
// offsets, and with everything. The input parameter never gets a texture, so the view found in
// InputTex comes from the blur parameter.
TEST_F(PostProcessParamTest, InputTexturesAndBlurArraysAreWrittenOnlyWhenHeld)
{
    // Must come before MakeShader, so that the factory knows these types when the shader's
    // parameters are created; the casts below depend on it.
    ppRegisterPostProcessParams(*Parser().GetParamFactory());
    Shader& shader = MakeShader("ggPostProcess", kFxPostProcess);
    EffectPtr effect = shader.GetEffect();
    auto* input = dynamic_cast<ppPostProcessParam*>(shader.FindParam("InputTexture"));
    auto* blur = dynamic_cast<ppBlurParam*>(shader.FindParam("BlurWeights"));
    ASSERT_TRUE(input && blur);
    EXPECT_TRUE(input->IsPerDraw());
    EXPECT_TRUE(blur->IsPerDraw());
    TexturePtr texture = m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(1, 2, 3, 4));
    // A marker no weight uses. It goes into the first four bytes of the array and stays there
    // until an apply really writes the weights.
    const f32 mark = -7.f;
    Variable(effect, "BlurWeights")->SetRawValue(&mark, 0, 4);
    shader.ApplyParams(nullptr, true);
    EXPECT_EQ(nullptr, Bound(effect, "InputTex")) << "nothing held, nothing bound";
    blur->SetTexture(texture);
    // Three weights, matching the size of both arrays in the effect.
    oxVector<f32> weights = {0.25f, 0.5f, 0.25f};
    blur->SetWeights(weights, oxVector<f32>());
    shader.ApplyParams(nullptr, true);
    EXPECT_EQ(texture->GetShaderResourceView(), Bound(effect, "InputTex"));
    EXPECT_EQ(std::vector<f32>{-7.f}, Floats(effect, "BlurWeights", 1)) << "the offsets are missing";
    blur->SetWeights(weights, oxVector<f32>{1.f, 2.f, 3.f});
    shader.ApplyParams(nullptr, true);
    // In a constant buffer each element of a float array starts a new 16-byte register, so the
    // three values sit at floats 0, 4 and 8 with gaps between them. A tightly packed copy would
    // show 0.25, 0.5, 0.25 at the front instead. The marker is gone too.
    EXPECT_EQ((std::vector<f32>{0.25f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.25f}), Floats(effect, "BlurWeights", 9));
    EXPECT_EQ((std::vector<f32>{1.f, 0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 0.f, 3.f}), Floats(effect, "BlurDeltaUVs", 9));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Fills the layer and scattering records, applies the shader once and reads the variables back by
// name. The numbers differ from each other, so a swapped pair or a wrong component shows up.
TEST_F(PostProcessParamTest, RecordsWriteTheirGroupsOfVariablesByName)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    m_pSettings->m_pShadow = ggShadowStatePtr(OX_NEW(25) ggShadowState());
    ggSimInfoTextures& layers = *m_pSettings->m_pSimInfoTextures;
    layers.SetGameLayerTexture(m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(5, 6, 7, 8)));
    layers.SetSceneExtent(7.f, 7.f);
    layers.SetLayerViewSize(0.5f, 0.5f);
    layers.SetLayerCentre(3.f, 4.f);
    layers.SetSimInfoTexture(m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(9, 9, 9, 9)));
    m_pSettings->m_pScattering->m_Turbidity.m_fValue = 3.f;
    m_pSettings->m_pScattering->m_SunSize.m_fValue = 0.5f;
    // Called after the two values are written straight into their fields, so that the constants
    // read below are taken from the new settings.
    m_pSettings->m_pScattering->Recompute();
    // Already of unit length: 0.36 + 0.64 = 1.
    m_pSettings->m_pScattering->SetSunDirection(P3f(0.6f, 0.f, 0.8f));
    P4f constants[ggScatteringSettings::k_ConstantCount];
    // Read once all settings are final and before the apply, so both sides see the same state. The
    // check is therefore on the transfer to the effect, not on the scattering formulas.
    m_pSettings->m_pScattering->GetConstants(ggScatteringSettings::k_ModeObjects, constants);
    shader.ApplyParams(nullptr, false);
    // Taken from the texture itself, so the test assumes nothing about the size of a colour
    // texture.
    const f32 w = (f32)layers.GetGameLayerTexture()->GetWidth();
    EXPECT_EQ((std::vector<f32>{7.f, 0.5f, w}), Floats(effect, "DimensionParams", 3));
    EXPECT_EQ((std::vector<f32>{3.f, 4.f}), Floats(effect, "DimensionParams2", 2));
    // Nothing above asked for a gradient, so the apply must have loaded it. This has to be an
    // ASSERT because the next line dereferences the pointer.
    ASSERT_TRUE(layers.GetCurrentGradient()) << "loaded on first use";
    EXPECT_EQ(layers.GetCurrentGradient()->GetShaderResourceView(), Bound(effect, "SimInfosGradientTex"));
    for (u32 i = 0; i < ggScatteringSettings::k_ConstantCount; ++i)
    {
        // Constants are handed out as four floats, but a variable may be narrower. Only its own
        // width is compared: a width of 3 checks x, y and z.
        const u32 width = ggScatteringSettings::GetConstantWidth(i);
        const std::vector<f32> all = {constants[i].x, constants[i].y, constants[i].z, constants[i].w};
        EXPECT_EQ(std::vector<f32>(all.begin(), all.begin() + width),
                  Floats(effect, ggScatteringSettings::GetConstantName(i), width))
            << ggScatteringSettings::GetConstantName(i);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Lists alternate key and value, and the lookup returns the string after the first matching key.
TEST(AnnotationTest, FindsTheValueAfterAKeyOfAnyCase)
{
    tfRecordingLog log;
    struct Row
    {
        std::vector<const char*> m_vList;
        const char* m_szKey;
        const char* m_szExpected; // null: none
        u32 m_uAsserts;
    };
    // Only even positions are keys, so searching for DXT5 in Format, DXT5 finds nothing. Of two
    // equal keys the first wins, giving a and not b, and an empty string is a valid key.
    const Row rows[] = {
        {{"Default", "1,2,3"}, "default", "1,2,3", 0},
        {{"Format", "DXT5", "Default", "1,2,3"}, "DEFAULT", "1,2,3", 0},
        {{"Format", "DXT5", "Default", "1,2,3"}, "format", "DXT5", 0},
        {{"Format", "DXT5"}, "DXT5", nullptr, 0},
        {{"", "empty"}, "", "empty", 0},
        {{"Default", "a", "default", "b"}, "Default", "a", 0},
        {{}, "Default", nullptr, 0},
        // The unpaired last string is reported and never read as a key.
        {{"Format", "DXT5", "Default"}, "Format", "DXT5", 1},
        {{"Format", "DXT5", "Default"}, "Default", nullptr, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szKey);
        oxVString list;
        for (const char* text : row.m_vList)
            list.push_back(oxString(text));
        // Emptied for each row, so the counts below belong to this lookup alone.
        log.Clear();
        const char* value = ggParams::FindAnnotation(list, row.m_szKey);
        if (row.m_szExpected)
            EXPECT_STREQ(row.m_szExpected, value);
        else
            EXPECT_EQ(nullptr, value);
        EXPECT_EQ(row.m_uAsserts, log.CountAsserts("The annotation vector should have 2n elements."));
        // The total equals the count of the expected message, so no other assert was raised.
        EXPECT_EQ(row.m_uAsserts, log.CountAsserts());
        if (row.m_uAsserts)
        {
            EXPECT_NE(nullptr, log.FindIf([](const tfRecordingLog::Record& r) {
                return r.m_sModule == "CORE" && r.m_sCondition == "_vstrAnnotations.size() % 2 == 0";
            }));
        }
    }
    // With an empty list even a null key gives null.
    EXPECT_EQ(nullptr, ggParams::FindAnnotation(oxVString(), nullptr));
}
