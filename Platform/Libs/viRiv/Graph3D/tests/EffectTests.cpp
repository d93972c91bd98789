/*
 * Runs an effect through its passes, through wrong calls and through its setters, starting from
 * effect text that is written to disk and loaded by the engine's effect factory. Results are read
 * from three places: the log of device calls, the log of asserts, and the variables of the effects
 * framework itself. Both logs gather entries across calls, so they have to be cleared right before
 * the step that is measured. The loaded effect lives in the fixture and is released before the
 * engine goes down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "Effect.h"
#include "EffectFactory.h"
#include "Texture.h"
#include "VertexDeclaration.h"
#include "mgEngineTestFixture.h"
#include "mmMatrix44.h"

using namespace WrapperDx11;

namespace
{
// Both passes use the same shaders, so a difference in their input layouts comes from the
// declarations given to BeginPass. Fade is a scalar, which lets the misuse test ask for it as a
// vector and as a matrix.
const char* const kFxPassEffect = R"(
float4x4 WorldViewProj;
float Fade = 1;
float3 Offset;
Texture2D Diffuse;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; };
float4 VS(float3 p : POSITION, float2 uv : TEXCOORD0) : SV_Position { return mul(float4(p + Offset, 1), WorldViewProj) + uv.x * 0; }
float4 PS() : SV_Target { return Diffuse.Sample(Point, float2(0, 0)) * Fade; }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } pass p1 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

class EffectTest : public mgEngineTest
{
protected:
    EffectTest() : mgEngineTest(u"EffectTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // HOME must name a directory the test can write to.
        const std::filesystem::path path = std::filesystem::path(getenv("HOME")) / "EffectTest.fx";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the factory opens the file.
        std::ofstream(path) << kFxPassEffect;
        m_pEffect = m_pEngine->GetEffectFactory()->Create(oxString(path.string().c_str()), ShaderDx11::shdFXMacroPtr());
        ASSERT_TRUE(m_pEffect && m_pEffect->GetFX());
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_pEffect.reset();
        mgEngineTest::TearDown();
    }
    // The two forms differ by the texture coordinate, so they describe different vertices and lead
    // to different layouts.
    static oxRefPtr<VertexDeclaration> Declaration(bool withTexcoord)
    {
        oxRefPtr<VertexDeclaration> d(OX_NEW(1) VertexDeclaration());
        d->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
        if (withTexcoord)
            d->AddElement(VertexType_FLOAT2, VertexUsage_TEXCOORD);
        return d;
    }
    EffectPtr m_pEffect;
};
} // namespace

// A pass creates its input layout from the first declaration it sees and keeps it, even if a later
// call brings another one. Two creations are therefore expected for three BeginPass calls: pass 0
// with a and pass 1 with b.
TEST_F(EffectTest, PassesKeepTheLayoutOfTheirFirstDeclaration)
{
    oxRefPtr<VertexDeclaration> a = Declaration(true);
    oxRefPtr<VertexDeclaration> b = Declaration(false);
    ASSERT_EQ(m_pEffect->Begin(), 2u);
    tfD3D11ClearCallLog();
    m_pEffect->BeginPass(0, a.Get());
    m_pEffect->BeginPass(0, b.Get()); // the same pass: the first layout stays
    m_pEffect->BeginPass(1, b.Get());
    EXPECT_EQ(tfD3D11CountCalls("CreateInputLayout"), 2u);
    std::vector<uint32_t> layouts;
    // Gathers the layout id of each bind in call order, so entries 0 and 1 belong to pass 0 and
    // entry 2 to pass 1.
    for (const tfD3D11Call& c : tfD3D11GetCallLog())
        if (std::string(c.m_pCall) == "IASetInputLayout")
            layouts.push_back(c.m_aIds[0]);
    // Fatal, because the next lines index the list up to 2.
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[0], layouts[1]);
    EXPECT_NE(layouts[1], layouts[2]);
    EXPECT_EQ(m_pEffect->GetCurrentPass(), 1);
    // Without a declaration the layout is null and the pass still applies.
    tfD3D11ClearCallLog();
    m_pEffect->BeginPass(0, nullptr);
    EXPECT_EQ(tfD3D11CountCalls("VSSetShader"), 1u);
    // The layout is expected to be the first thing a pass sets, and id 0 stands for the null
    // layout.
    EXPECT_EQ(tfD3D11GetCallLog()[0].m_aIds[0], 0u);
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
    // Committing changed values sends the buffers; the light form touches nothing else.
    m_pEffect->SetFloat("Fade", 0.5f);
    tfD3D11ClearCallLog();
    m_pEffect->CommitCBufferChanges();
    EXPECT_EQ(tfD3D11CountCalls("UpdateSubresource"), 1u);
    EXPECT_EQ(tfD3D11CountCalls("VSSetShader"), 0u);
}

// Each wrong call must leave its message in the log and return. The rows look for the text only,
// not for the number of asserts or the return value.
TEST_F(EffectTest, MisuseIsReportedAndTheCallGoesOn)
{
    struct Row
    {
        std::function<void(Effect&)> call;
        const char* text;
    };
    const float values[16] = {};
    const Row rows[] = {
        {[](Effect& e) { e.SetTechnique("Missing"); }, "Technique not valid."},
        {[&](Effect& e) { e.SetVectorArray("Nope", values, 1); }, "Variable not found 'Nope' in fx '"},
        {[&](Effect& e) { e.SetVectorArray("Fade", values, 1); }, "Variable 'Fade' is not a vector in fx '"},
        {[&](Effect& e) { e.SetMatrix("Fade", values); }, "Variable 'Fade' is not a matrix in fx '"},
        {[](Effect& e) { e.BeginPass(7, nullptr); }, "EffectPass at index 7 is not valid!"},
        {[](Effect& e) { e.SetTexture("Nope", TexturePtr()); }, "Variable not found 'Nope' in fx '"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // Gives every row a valid technique, whatever the row before it left behind. The row for
        // pass 7 needs one, as t0 has only passes 0 and 1.
        ASSERT_EQ(m_pEffect->SetTechnique("t0"), S_OK);
        m_Log.Clear();
        row.call(*m_pEffect);
        EXPECT_NE(m_Log.FindAssert(row.text), nullptr);
    }
    // A default effect has no technique. Begin reports that and gives 0 passes, so a caller that
    // loops over the passes does nothing.
    Effect empty;
    m_Log.Clear();
    EXPECT_EQ(empty.Begin(), 0u);
    EXPECT_NE(m_Log.FindAssert("Technique not set."), nullptr);
}

TEST_F(EffectTest, SettersWriteTheVariables)
{
    mmMatrix44 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = (f32)i;
    m_pEffect->SetMatrix("WorldViewProj", m.m);
    m_pEffect->SetVector3(m_pEffect->GetVariableByNameChecked("Offset"), P3f(1.f, 2.f, 3.f));
    float raw[16];
    ASSERT_EQ(m_pEffect->GetFX()->GetVariableByName("WorldViewProj")->GetRawValue(raw, 0, 64), S_OK);
    // m[4] is 4 and sits in row 1, column 0. Stored by columns, it becomes the second float, where
    // storage by rows would give 1.
    EXPECT_EQ(raw[1], 4.f); // column-major storage
    float offset[3];
    ASSERT_EQ(m_pEffect->GetFX()->GetVariableByName("Offset")->GetRawValue(offset, 0, 12), S_OK);
    EXPECT_EQ(offset[2], 3.f);
    TexturePtr texture = Texture::s_Create();
    ASSERT_TRUE(texture->Create(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1, TextureUsage_DEFAULT));
    m_pEffect->SetTexture("Diffuse", texture);
    ID3D11ShaderResourceView* view = nullptr;
    ASSERT_EQ(m_pEffect->GetFX()->GetVariableByName("Diffuse")->AsShaderResource()->GetResource(&view), S_OK);
    EXPECT_EQ(view, texture->GetShaderResourceView());
    // Balances the reference that GetResource added.
    if (view)
        view->Release();
    m_pEffect->SetTexture("Diffuse", TexturePtr());
    ASSERT_EQ(m_pEffect->GetFX()->GetVariableByName("Diffuse")->AsShaderResource()->GetResource(&view), S_OK);
    // The variable still answers with S_OK when its slot is empty, so only the null view shows
    // that the texture was unbound.
    EXPECT_EQ(view, nullptr);
}
