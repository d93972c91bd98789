// The shader: effect by material name, parameters, selectors, bones and reloads; and the
// drawing chain on the GL back end, read back pixel by pixel.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "DeviceContext.h"
#include "Shader.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
// HLSL names are case sensitive, so world and WORLD are two variables, yet both match the same
// engine name. t1 has two passes and t0 one, so the returned pass count tells which technique was
// begun.
const char* const kFxSkinned = R"(
float4x4 SkinMatrixArray[4];
float4x4 world;
float4x4 WORLD;
float Counted;
float4 VS(float3 p : POSITION) : SV_Position
{
    return mul(float4(p, 1), SkinMatrixArray[1]) + mul(float4(p, 1), world) + mul(float4(p, 1), WORLD) + Counted;
}
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 t1 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } pass p1 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

// Has no SkinMatrixArray, which makes it the effect that cannot skin. The reload test searches
// this text for "float4 Diffuse;" and "+ Diffuse;", so both must stay spelled exactly like this.
const char* const kFxPlain = R"(
float4x4 World;
float4 Diffuse;
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), World) + Diffuse; }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 t1 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } pass p1 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

// Counts its applies; not per draw.
class CountedParam : public Param
{
public:
    explicit CountedParam(std::atomic<u32>* applies) : Param(false), m_pApplies(applies) {}
    void Set(Effect&) override { ++*m_pApplies; }
    // Points into the CountedCreator that made the parameter, which must therefore live longer. In
    // the test the creator's pointer is declared before the shader and so is released after it.
    std::atomic<u32>* m_pApplies;
};

class CountedCreator : public ParamCreator
{
public:
    Param* Create(const oxString&, const boost::shared_ptr<shdStdmat>&, const oxString&, const oxVString&) override
    {
        return OX_NEW(25) CountedParam(&m_Applies);
    }
    // Shared by all parameters this creator makes, so it counts applies in total and not per
    // parameter.
    std::atomic<u32> m_Applies{0};
};

class ShaderTest : public mgShaderTest
{
protected:
    ShaderTest() : mgShaderTest(u"ShaderTest") {}
    static boost::shared_ptr<shdStdmat> Material(const std::string& shaderName)
    {
        boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
        material->m_ShaderName = shaderName.c_str();
        return material;
    }
};
} // namespace

// "undefined" is matched in any case and treated like an empty name.
TEST_F(ShaderTest, AnEmptyOrUndefinedNameUsesTheDefaultEffect)
{
    for (const char* name : {"", "undefined", "UNDEFINED"})
    {
        SCOPED_TRACE(name);
        Shader shader;
        shader.InitFromMaterial(Material(name), oxString(), false, false);
        ASSERT_TRUE(shader.GetEffect());
        EXPECT_STREQ("Data/Shader/#Default.fx", shader.GetEffect()->GetFileName().c_str());
        EXPECT_STREQ("#Default", shader.GetDisplayName().c_str());
        EXPECT_TRUE(shader.FindParam("WorldViewProj")) << "the default effect's matrix is fed";
    }
    // A shader that was never initialised still answers with a usable name. Slots 0 to 9 have
    // texture names; an index past them gives an empty string, not null, so the result can be used
    // as text without a check.
    Shader bare;
    EXPECT_STREQ("UnknownShader", bare.GetMaterialShaderName().c_str());
    EXPECT_STREQ("DiffTex", Shader::GetTextureSlotName(0));
    EXPECT_STREQ("DisplaceTex", Shader::GetTextureSlotName(9));
    EXPECT_STREQ("", Shader::GetTextureSlotName(10));
}

TEST_F(ShaderTest, ASecondInitAndAnEmptyMaterialAreReported)
{
    Shader shader;
    m_Log.Clear();
    // The wrong parameter here is the empty pointer. A material with an empty shader name is valid
    // and leads to the default effect.
    shader.InitFromMaterial(boost::shared_ptr<shdStdmat>(), oxString(), false, false);
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "Shader::Init : Wrong parameter..."));
    shader.InitFromMaterial(Material(""), oxString(), false, false);
    shader.InitFromMaterial(Material(""), oxString(), false, false);
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "Shader::Init : This shader has already been initialized..."));
}

// Asking for skinning sets the _SKINNING macro whatever the effect contains. IsSkinning() and the
// skin parameter depend on the effect itself: they appear for the one that declares
// SkinMatrixArray.
TEST_F(ShaderTest, SkinnedRequestsDefineSkinningAndBonesFillThePalette)
{
    const std::string skinnedName = WriteShader("Skinned", kFxSkinned);
    const std::string plainName = WriteShader("Unskinned", kFxPlain);
    Shader plain;
    plain.Create(oxString(plainName.c_str()), oxString(), true);
    EXPECT_STREQ("true", plain.GetEffect()->GetMacros()->Get("_SKINNING"));
    EXPECT_FALSE(plain.IsSkinning());
    EXPECT_EQ(nullptr, plain.GetSkinParam());

    Shader skinned;
    skinned.Create(oxString(skinnedName.c_str()), oxString(), true);
    ASSERT_TRUE(skinned.IsSkinning());
    ASSERT_NE(nullptr, skinned.GetSkinParam());
    oxVector<mmMatrix44> bones(3, mmMatrix44(true));
    for (u32 i = 0; i < 3; ++i)
        bones[i].m[12] = (f32)(i + 1);
    oxVector<u32> indices;
    // With three bones, index 7 is out of range. It is dropped with one error and leaves no gap,
    // so bone 0 moves up to slot 1: the palette is bone 2 (m[12] = 3), then bone 0 (m[12] = 1).
    // Slots after a dropped index thus no longer line up with the index list.
    for (u32 i : {2u, 7u, 0u})
        indices.push_back(i);
    m_Log.Clear();
    skinned.SetBones(bones, indices);
    ASSERT_EQ(2u, skinned.GetBonePalette().size()) << "index 7 is skipped";
    EXPECT_EQ(3.f, skinned.GetBonePalette()[0].m[12]);
    EXPECT_EQ(1.f, skinned.GetBonePalette()[1].m[12]);
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "GRAPH3D"));
    f32 written[16] = {};
    // No ApplyParams call comes before this read: SetBones itself writes the palette to the
    // effect.
    Variable(skinned.GetEffect(), "SkinMatrixArray")->GetElement(1)->AsMatrix()->GetMatrix(written);
    EXPECT_EQ(1.f, written[12]);
}

// The selector refuses pass number 0 and accepts 2. A refusal has to come before any change: Begin
// returns 0, so a loop over the passes draws nothing, and both the current technique and the World
// variable stay as they were.
TEST_F(ShaderTest, ARejectedPassDrawsNothingAndLeavesTheEffectAlone)
{
    const std::string name = WriteShader("PassTwo", kFxPlain);
    Parser().GetSelectorFactory()->Register(oxString(name.c_str()),
                                            RenderPassSelectorCreatorPtr(OX_NEW(22) PassTwoSelectorCreator()));
    Shader shader;
    shader.Create(oxString(name.c_str()), oxString(), false);
    mmMatrix44 world(true);
    world.m[12] = 5.f;
    m_pEngine->SetWorldMatrix(world);
    mgRenderContext context;
    context.m_uPassNumber = 0;
    ID3DX11EffectTechnique* t1 = shader.GetEffect()->GetFX()->GetTechniqueByName("t1");
    ID3DX11EffectTechnique* before = shader.GetCurrentTechnique();
    // If t1 were current already, the check that a refused Begin keeps the technique would prove
    // nothing.
    ASSERT_NE(t1, before);
    EXPECT_EQ(0u, shader.Begin(&context, t1));
    EXPECT_EQ(before, shader.GetCurrentTechnique());
    f32 untouched[16] = {};
    Variable(shader.GetEffect(), "World")->AsMatrix()->GetMatrix(untouched);
    EXPECT_NE(5.f, untouched[12]) << "not applied";
    context.m_uPassNumber = 2;
    EXPECT_EQ(2u, shader.Begin(&context, t1));
    EXPECT_EQ(t1, shader.GetCurrentTechnique());
    f32 read[16] = {};
    Variable(shader.GetEffect(), "World")->AsMatrix()->GetMatrix(read);
    EXPECT_EQ(5.f, read[12]);
    // 2 is the pass count of t1, set by the Begin above; falling back to t0 would give 1.
    EXPECT_EQ(2u, shader.BeginForContext(&context)) << "no technique from the selector keeps the current one";
}

TEST_F(ShaderTest, APartialApplyRewritesOnlyThePerDrawFront)
{
    const std::string name = WriteShader("Partial", kFxSkinned);
    boost::shared_ptr<CountedCreator> counted(new CountedCreator());
    // Must come before Create, which builds the parameter list. Without a creator nothing would
    // feed "Counted" and the list would be one shorter.
    Parser().GetParamFactory()->RegisterCreator(oxString("Counted"), counted);
    Shader shader;
    shader.Create(oxString(name.c_str()), oxString(), false);
    // The three are world, WORLD and Counted; SkinMatrixArray is not in the list. Parameters that
    // are not per draw stand behind the per-draw ones, so a partial apply can stop at the first of
    // them.
    ASSERT_EQ(3u, shader.GetParams().size());
    EXPECT_FALSE(shader.GetParams().back()->IsPerDraw());
    mmMatrix44 world(true);
    m_pEngine->SetWorldMatrix(world);
    // The flag asks for a partial apply: false writes the whole list, true just the per-draw
    // front.
    shader.ApplyParams(nullptr, false);
    EXPECT_EQ(1u, counted->m_Applies.load());
    world.m[12] = 9.f;
    m_pEngine->SetWorldMatrix(world);
    shader.ApplyParams(nullptr, true);
    EXPECT_EQ(1u, counted->m_Applies.load()) << "the back group is left out";
    f32 read[16] = {};
    Variable(shader.GetEffect(), "world")->AsMatrix()->GetMatrix(read);
    EXPECT_EQ(9.f, read[12]) << "the front group is written again";
    // "world" and "WORLD" both match; the later one in the list is found.
    ASSERT_NE(nullptr, shader.FindParam("World"));
    EXPECT_STREQ("world", shader.FindParam("World")->GetName().c_str());
    EXPECT_EQ(nullptr, shader.FindParam("Nothing"));
}

// The reload changes the effect in place: the pointer taken before it still equals the shader's
// afterwards. The parameters are rebuilt from the new variables, so a Param pointer fetched
// earlier must not be kept across a reload.
TEST_F(ShaderTest, EditingTheEffectRebuildsTheParametersBehindTheSameShader)
{
    const std::string name = WriteShader("Edited", kFxPlain);
    Shader shader;
    shader.Create(oxString(name.c_str()), oxString(), false);
    EffectPtr before = shader.GetEffect();
    EXPECT_EQ(nullptr, shader.FindParam("SpecPower"));
    EXPECT_TRUE(shader.IsReady());
    std::string edited = kFxPlain;
    edited.replace(edited.find("float4 Diffuse;"), 15, "float4 Diffuse; float SpecPower;");
    edited.replace(edited.find("+ Diffuse;"), 10, "+ Diffuse + SpecPower;");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before Reload reads it.
    std::ofstream("Data/Shader/" + name + ".fx", std::ios::binary) << edited;
    m_pEngine->GetEffectFactory()->Reload(before);
    EXPECT_EQ(before, shader.GetEffect());
    ASSERT_NE(nullptr, shader.FindParam("SpecPower"));
    // World, Diffuse and the new SpecPower; the old entries are replaced and not added to.
    EXPECT_EQ(3u, shader.GetParams().size());
    // A shader whose effect is not reloadable keeps its parameters.
    shader.SetEffectReloadable(false);
    EXPECT_FALSE(shader.IsReady());
    shader.OnEffectReloaded();
    EXPECT_EQ(3u, shader.GetParams().size());
}

// ---- Pixels on the GL back end ----

namespace
{
// Works only behind kFxPixelCommon, which supplies VS, VOut, Point and the two state objects. The
// Default annotation gives DiffTex a plain yellow texture when no file is named.
const char* const kFxPixelShader = R"(
float4 Diffuse;
Texture2D DiffTex < string Default = "255,255,0"; >;
Texture2D Source;
float4 Lit(VOut i) : SV_Target { return DiffTex.Sample(Point, i.Uv) * Diffuse; }
float4 Show(VOut i) : SV_Target { return Source.Sample(Point, i.Uv); }
technique11 lit { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Lit(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 show { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Show(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

class ShaderPixelTest : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    ShaderPixelTest() : mgGlPixelTestOn<mgShaderTest>(u"ShaderPixelTest") {}

    // Every pixel of a 4x4 target after one quad over all of it.
    std::vector<std::string> DrawAll(Shader& shader, const char* technique, Param* extra = nullptr)
    {
        auto target = MakeTarget(4, 4, DXGI_FORMAT_UNKNOWN);
        // Opaque black is none of the colours the tests expect, so a pixel the quad missed cannot
        // pass.
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        // For a parameter the test built itself, which is not in the shader's list. It has to be
        // applied before the passes begin, so that the draws use its value.
        if (extra)
            extra->Apply(*shader.GetEffect(), &shader, nullptr);
        const u32 passes = shader.BeginWithTechniqueName(nullptr, technique);
        // From -1 to 1 in both directions covers the target; the six vertices drawn below are its
        // two triangles. With zero passes nothing is drawn and the clear colour remains.
        BindQuad(-1, -1, 1, 1);
        for (u32 pass = 0; pass < passes; ++pass)
        {
            shader.BeginPass(pass, QuadDeclaration());
            mgDevCtx()->Draw(6, 0);
        }
        target->EndScene();
        std::vector<std::string> pixels;
        for (const auto& row : Read(*target))
            pixels.insert(pixels.end(), row.begin(), row.end());
        return pixels;
    }
};
} // namespace

TEST_F(ShaderPixelTest, TheMaterialsDiffuseAndDefaultTextureFeedTheEffect)
{
    const std::string name = WriteShader("PixelLit", std::string(kFxPixelCommon) + kFxPixelShader);
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_ShaderName = name.c_str();
    Shader shader;
    shader.InitFromMaterial(material, oxString(), false, false);
    ASSERT_NE(nullptr, shader.FindParam("DiffTex"));
    struct Case
    {
        P4f m_Diffuse;
        const char* m_szPixel;
    };
    // The texture is yellow (1, 1, 0) and is multiplied by the diffuse colour: (0, 1, 1) leaves
    // green, (1, 0, 1) leaves red and white leaves the yellow itself.
    const Case cases[] = {{P4f(0.f, 1.f, 1.f, 1.f), "0,255,0,255"},
                          {P4f(1.f, 0.f, 1.f, 1.f), "255,0,0,255"},
                          {P4f(1.f, 1.f, 1.f, 1.f), "255,255,0,255"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szPixel);
        // Set after InitFromMaterial on purpose: the shader shares the material, and each DrawAll
        // picks up the new value without another init.
        material->m_Diffuse = c.m_Diffuse;
        const std::vector<std::string> pixels = DrawAll(shader, "lit");
        ASSERT_EQ(16u, pixels.size());
        for (const std::string& p : pixels)
            EXPECT_EQ(c.m_szPixel, p);
    }
}

TEST_F(ShaderPixelTest, AnAsyncTextureShowsMagentaUntilItsJobEndsThroughTheSameHandle)
{
    const std::string name = WriteShader("PixelShow", std::string(kFxPixelCommon) + kFxPixelShader);
    const std::string file = WriteImage("blue.tga", 8, 8, mgColor(0, 0, 255));
    Shader shader;
    shader.Create(oxString(name.c_str()), oxString(), false);
    // Must come before the request. Otherwise the job could finish before the first draw, and the
    // magenta step would fail now and then.
    HoldWorkers();
    TexturePtr texture = Ctrl().GetTextureDXT5(file.c_str(), 0, true);
    // Made once and used for both draws. The second one turns blue although the handle is never
    // set again, so the loaded image must arrive behind the same texture object.
    ShaderTextureParam source(texture);
    source.SetVariable(Variable(shader.GetEffect(), "Source"));
    struct Step
    {
        bool m_bRelease;
        const char* m_szPixel;
    };
    const Step steps[] = {{false, "255,0,255,255"}, {true, "0,0,255,255"}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_szPixel);
        if (step.m_bRelease)
            ReleaseWorkers();
        const std::vector<std::string> pixels = DrawAll(shader, "show", &source);
        ASSERT_EQ(16u, pixels.size());
        for (const std::string& p : pixels)
            EXPECT_EQ(step.m_szPixel, p);
    }
    // BC3 is the DXGI name for DXT5, the format asked for above; it is checked once the job has
    // ended.
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, texture->GetFormat());
}
