// The effect parser (parameters from variables, vertex declarations from signatures, render
// orders) and the render-pass selectors.
#include <gtest/gtest.h>

#include "RenderPassSelectorCreator.h"
#include "Shader.h"
#include "VertexDeclaration.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
// World, ViewProj and Diffuse are fed for each draw, Unfed has no creator, and the tests register
// creators for Custom and Ranked. The RenderOrder annotations differ in case, and Opaque has none,
// to cover the default.
const char* const kFxParsed = R"(
float4x4 World;
float Unfed < string Note = "not fed"; >;
float Custom;
float4x4 ViewProj;
float4 Diffuse;
float Ranked < float UIMax = 2.5; string Format = "DXT1"; >;
float4 VS(float3 p : POSITION, float2 uv : TEXCOORD0) : SV_Position
{
    return mul(float4(p, 1), World) + mul(float4(p, 1), ViewProj) + Diffuse + Unfed + Custom + Ranked + uv.x;
}
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 Opaque { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 Adding < string RenderOrder = "add"; > { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 Blending < string RenderOrder = "ALPHA"; > { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 Solid < string RenderOrder = "OPAC"; > { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

// Records the annotation lists it is called with; makes a parameter that is not per draw.
class RecordingCreator : public ParamCreator
{
public:
    Param* Create(const oxString&, const boost::shared_ptr<shdStdmat>&, const oxString&,
                  const oxVString& annotations) override
    {
        m_vCalls.push_back(annotations);
        // A new Param for each call, which the caller owns; the test deletes the parsed ones
        // itself.
        return OX_NEW(25) Param(false);
    }
    std::vector<oxVString> m_vCalls;
};

class EffectParserTest : public mgShaderTest
{
protected:
    EffectParserTest() : mgShaderTest(u"EffectParserTest") {}
};
} // namespace

TEST_F(EffectParserTest, PerDrawParametersStandInFrontInReverseOrder)
{
    EffectPtr effect = LoadEffect("Parsed", kFxParsed);
    boost::shared_ptr<RecordingCreator> custom(new RecordingCreator());
    boost::shared_ptr<RecordingCreator> ranked(new RecordingCreator());
    // Creators are found by the name of the variable and must be registered before the parse that
    // is to use them.
    Parser().GetParamFactory()->RegisterCreator(oxString("Custom"), custom);
    Parser().GetParamFactory()->RegisterCreator(oxString("Ranked"), ranked);
    oxVector<Param*> params;
    m_Log.Clear();
    Parser().ParseEffectForParams(effect, shdStdmat::s_Create(), oxString(), params);
    std::vector<std::string> names;
    for (Param* p : params)
    {
        names.push_back(p->GetName().c_str());
        EXPECT_EQ(p->GetVariable(), Variable(effect, p->GetName().c_str()));
    }
    // Parameters set per draw are put in at the front, so World, ViewProj, Diffuse end up as
    // Diffuse, ViewProj, World. The others are appended and keep the order of the source. Unfed,
    // for which there is no creator, gives no parameter.
    EXPECT_EQ((std::vector<std::string>{"Diffuse", "ViewProj", "World", "Custom", "Ranked"}), names);
    ASSERT_EQ(1u, custom->m_vCalls.size());
    EXPECT_TRUE(custom->m_vCalls[0].empty()) << "no annotation, an empty list";
    // The number annotation is reported and loses its value: the list is no longer pairs.
    ASSERT_EQ(1u, ranked->m_vCalls.size());
    // Two annotations would make 4 strings. UIMax is a number and has no string value, so its name
    // is followed directly by Format. A creator that reads the list as pairs would take Format for
    // the value of UIMax.
    ASSERT_EQ(3u, ranked->m_vCalls[0].size());
    EXPECT_STREQ("UIMax", ranked->m_vCalls[0][0].c_str());
    EXPECT_STREQ("Format", ranked->m_vCalls[0][1].c_str());
    EXPECT_STREQ("DXT1", ranked->m_vCalls[0][2].c_str());
    const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ASSERT, "NULL pointer");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("pStringVar", r->m_sCondition);
    // The parser only fills the vector; the parameters in it belong to the caller.
    for (Param* p : params)
        OX_DELETE(p);
}

TEST_F(EffectParserTest, InputFormatsFollowMaskAndComponentType)
{
    struct Case
    {
        u32 m_uUsage, m_uMask, m_uType;
        bool m_bPacked;
        u32 m_uFormat;
        bool m_bAssert;
    };
    // The mask has one bit for each component, so 7 is xyz and 15 is xyzw. A mask of 0 still gives
    // a two-component format, while a mask beyond w or an unknown type gives 0 without an assert.
    // Packed positions expect four floats, packed normals and tangents four unsigned integers. On
    // a mismatch the packed format is returned all the same, with an assert. Packing depends on
    // the flag: the last row has the same input as the position mismatch but gets format 6.
    const Case cases[] = {
        {VertexUsage_TEXCOORD, 7, D3D_REGISTER_COMPONENT_FLOAT32, false, 6, false},  // float3
        {VertexUsage_TEXCOORD, 15, D3D_REGISTER_COMPONENT_UINT32, false, 3, false},  // uint4
        {VertexUsage_TEXCOORD, 3, D3D_REGISTER_COMPONENT_SINT32, false, 18, false},  // int2
        {VertexUsage_TEXCOORD, 1, D3D_REGISTER_COMPONENT_FLOAT32, false, 41, false}, // mask 1
        {VertexUsage_TEXCOORD, 0, D3D_REGISTER_COMPONENT_FLOAT32, false, 16, false}, // mask 0
        {VertexUsage_TEXCOORD, 16, D3D_REGISTER_COMPONENT_FLOAT32, false, 0, false}, // beyond w
        {VertexUsage_TEXCOORD, 15, D3D_REGISTER_COMPONENT_UNKNOWN, false, 0, false}, // no type
        {VertexUsage_POSITION, 15, D3D_REGISTER_COMPONENT_FLOAT32, true, 13, false}, // packed
        {VertexUsage_POSITION, 7, D3D_REGISTER_COMPONENT_FLOAT32, true, 13, true},   // mismatch
        {VertexUsage_NORMAL, 15, D3D_REGISTER_COMPONENT_UINT32, true, 30, false},    // packed
        {VertexUsage_TANGENT, 7, D3D_REGISTER_COMPONENT_FLOAT32, true, 30, true},    // mismatch
        {VertexUsage_POSITION, 7, D3D_REGISTER_COMPONENT_FLOAT32, false, 6, false},  // not packed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_uUsage << " mask " << c.m_uMask << " type " << c.m_uType);
        // Cleared for each row, since the check below expects either no assert or exactly one from
        // this call.
        m_Log.Clear();
        EXPECT_EQ(c.m_uFormat, (u32)Parser::GetInputFormat(c.m_uUsage, c.m_uMask, c.m_uType, c.m_bPacked));
        EXPECT_EQ(c.m_bAssert ? 1u : 0u, m_Log.CountAsserts("Wrong format"));
    }
}

TEST_F(EffectParserTest, TheFirstPassGivesTheDeclarationOfItsVertexShader)
{
    Shader shader;
    shader.Create(oxString(WriteShader("ParsedDecl", kFxParsed).c_str()), oxString(), false);
    oxRefPtr<VertexDeclaration> declaration(Parser::CreateVertexDeclarationFromEffect(shader));
    ASSERT_TRUE(declaration);
    // The vertex shader takes a float3 position and a float2 texture coordinate. They become
    // elements 0 and 1 in the order of its parameters, with three and two float components.
    ASSERT_EQ(2u, declaration->GetElementCount());
    EXPECT_STREQ("POSITION", declaration->GetElement(0).SemanticName);
    EXPECT_EQ(DXGI_FORMAT_R32G32B32_FLOAT, declaration->GetElement(0).Format);
    EXPECT_STREQ("TEXCOORD", declaration->GetElement(1).SemanticName);
    EXPECT_EQ(DXGI_FORMAT_R32G32_FLOAT, declaration->GetElement(1).Format);
    // The text is 12 bytes long. Bytes that hold no shader signature give a null declaration, so
    // callers have to test the result.
    EXPECT_EQ(nullptr, Parser::CreateVertexDeclarationFromSignature("not a shader", 12, nullptr, false));
}

TEST_F(EffectParserTest, RenderOrdersComeFromTheTechniqueAnnotation)
{
    EffectPtr effect = LoadEffect("Ordered", kFxParsed);
    struct Case
    {
        const char* m_szTechnique;
        u32 m_uOrder;
    };
    // The annotation is matched without regard to case: add gives 4 and ALPHA gives 2. OPAC gives
    // 1, the same as Opaque, which has no annotation.
    const Case cases[] = {{"Adding", 4}, {"Blending", 2}, {"Solid", 1}, {"Opaque", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.m_uOrder, Parser::GetRenderOrder(*effect, c.m_szTechnique)) << c.m_szTechnique;
    m_Log.Clear();
    // An unknown technique also counts as opaque, 1, so the return value cannot tell it from a
    // real one; only the assert does.
    EXPECT_EQ(1u, Parser::GetRenderOrder(*effect, "Missing"));
    // Tests for a prefix, so whatever the message says after the technique's name does not matter
    // here.
    const tfRecordingLog::Record* r = m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sText.rfind("Could not find technique 'Missing'", 0) == 0;
    });
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("GRAPH3D", r->m_sModule);
}

// ---- Selectors ----

TEST(RenderPassSelectorTest, WithoutACreatorEveryPassIsDrawnWithTheCurrentTechnique)
{
    RenderPassSelectorFactory factory;
    // No creator is registered and the material is null. The factory still returns a usable
    // selector, so callers need not test for a missing one.
    RenderPassSelectorPtr selector = factory.Create(oxString("#Anything"), boost::shared_ptr<shdStdmat>());
    ASSERT_TRUE(selector);
    mgRenderContext context;
    for (u32 pass : {0u, 1u, 2u, 7u})
    {
        context.m_uPassNumber = pass;
        EXPECT_TRUE(selector->Select(&context, boost::shared_ptr<shdStdmat>())) << pass;
    }
    // The default selector accepts a null context as well. The pass-two selector in the next test
    // refuses it.
    EXPECT_TRUE(selector->Select(nullptr, boost::shared_ptr<shdStdmat>()));
    // Null means that the selector names no technique of its own, and the current one stays in
    // use.
    EXPECT_EQ(nullptr, selector->GetTechniqueName());
    EXPECT_EQ(selector, factory.Create(oxString("#Other"), boost::shared_ptr<shdStdmat>())) << "one default selector";
}

TEST(RenderPassSelectorTest, ShadersOfOneNameShareTheirCreatorsSelector)
{
    RenderPassSelectorFactory factory;
    factory.Register(oxString("WaterDraft"), RenderPassSelectorCreatorPtr(OX_NEW(22) PassTwoSelectorCreator()));
    RenderPassSelectorPtr first = factory.Create(oxString("WaterDraft"), boost::shared_ptr<shdStdmat>());
    // The factory may hold references of its own, so the starting count is noted and only the
    // difference is checked: the second Create adds exactly one.
    const s32 count = first->GetRefCount();
    RenderPassSelectorPtr second = factory.Create(oxString("WaterDraft"), boost::shared_ptr<shdStdmat>());
    EXPECT_EQ(first, second);
    EXPECT_EQ(count + 1, first->GetRefCount());
    mgRenderContext context;
    for (u32 pass : {0u, 1u, 2u, 3u})
    {
        context.m_uPassNumber = pass;
        // Only pass 2 is selected. Pass 3 is tried as well, to show that the test is for equality
        // and not for a minimum.
        EXPECT_EQ(pass == 2, first->Select(&context, boost::shared_ptr<shdStdmat>())) << pass;
    }
    EXPECT_FALSE(first->Select(nullptr, boost::shared_ptr<shdStdmat>()));
    EXPECT_NE(first, factory.Create(oxString("waterdraft"), boost::shared_ptr<shdStdmat>())) << "names match exactly";

    // Drops the registered creators, so the same name now leads to the default selector. The
    // selector in first stays alive through the reference held here.
    factory.Clear();
    RenderPassSelectorPtr after = factory.Create(oxString("WaterDraft"), boost::shared_ptr<shdStdmat>());
    EXPECT_NE(first, after) << "new shaders get the default";
    // Pass 0 tells the two apart: the old selector draws only in pass 2 and refuses it, while the
    // default accepts it.
    context.m_uPassNumber = 0;
    EXPECT_FALSE(first->Select(&context, boost::shared_ptr<shdStdmat>())) << "old shaders keep theirs";
    EXPECT_TRUE(after->Select(&context, boost::shared_ptr<shdStdmat>()));
}
