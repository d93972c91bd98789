#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tfD3D11Control.h"
#include "tfD3DCompiler.h"
#include "tfEffects11.h"

namespace
{
const char* const kEffectSource = R"(
float4x4 WorldViewProj;
row_major float4x4 RowMatrix;
float Alpha < string UIName = "alpha"; float UIMax = 2.5; > = 0.75;
float3 Tint = float3(1, 0.5, 0.25);
float Weights[3];
string Title = "effect title";
Texture2D DiffTex;
SamplerState DiffSampler { Filter = MIN_MAG_MIP_POINT; };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };
cbuffer Light { float4 LightColor; int OmniCount; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0)
{
    VOut o;
    o.pos = mul(float4(p, 1), WorldViewProj) + mul(float4(p, 1), RowMatrix) * Weights[2];
    o.uv = uv;
    return o;
}
float4 PS(VOut i) : SV_Target
{
    return DiffTex.Sample(DiffSampler, i.uv) * float4(Tint, Alpha) * LightColor * OmniCount;
}
technique11 Main < string Group = "opaque"; >
{
    pass P0 < int Order = 3; >
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
)";

std::vector<uint8_t> CompileEffectBytes()
{
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    const HRESULT hr = D3DCompile(kEffectSource, std::strlen(kEffectSource), "effect.fx", nullptr, nullptr, nullptr,
                                  "fx_5_0", 0, 0, &code, &errors);
    std::vector<uint8_t> bytes;
    if (SUCCEEDED(hr))
    {
        const uint8_t* p = static_cast<const uint8_t*>(code->GetBufferPointer());
        bytes.assign(p, p + code->GetBufferSize());
    }
    else
        ADD_FAILURE() << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "no message");
    if (code)
        code->Release();
    if (errors)
        errors->Release();
    return bytes;
}

class Effects11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfD3D11Reset();
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                          &m_pDevice, nullptr, &m_pContext));
        static const std::vector<uint8_t> s_Bytes = CompileEffectBytes();
        m_vBytes = s_Bytes;
        ASSERT_FALSE(m_vBytes.empty());
        ASSERT_EQ(S_OK, D3DX11CreateEffectFromMemory(m_vBytes.data(), m_vBytes.size(), 0, m_pDevice, &m_pEffect));
    }
    void TearDown() override
    {
        if (m_pEffect)
            m_pEffect->Release();
        if (m_pContext)
            m_pContext->Release();
        if (m_pDevice)
            m_pDevice->Release();
        EXPECT_EQ(tfD3D11GetLiveObjectCount(), 0);
    }
    std::set<std::string> CallNames()
    {
        std::set<std::string> names;
        for (const tfD3D11Call& c : tfD3D11GetCallLog())
            names.insert(c.m_pCall);
        return names;
    }

    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    ID3DX11Effect* m_pEffect = nullptr;
    std::vector<uint8_t> m_vBytes;
};
} // namespace

TEST_F(Effects11Test, UnknownNamesGiveInvalidObjectsWhoseSetsFail)
{
    ID3DX11EffectVariable* missing = m_pEffect->GetVariableByName("Missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsValid());
    const float values[16] = {1};
    EXPECT_TRUE(FAILED(missing->AsScalar()->SetFloat(1.f)));
    EXPECT_TRUE(FAILED(missing->AsVector()->SetFloatVector(values)));
    EXPECT_TRUE(FAILED(missing->AsMatrix()->SetMatrix(values)));
    EXPECT_TRUE(FAILED(missing->AsShaderResource()->SetResource(nullptr)));
    EXPECT_TRUE(FAILED(missing->SetRawValue(values, 0, 4)));
    EXPECT_FALSE(m_pEffect->GetVariableByIndex(999)->IsValid());
    EXPECT_FALSE(m_pEffect->GetVariableBySemantic("NOPE")->IsValid());
    EXPECT_FALSE(m_pEffect->GetConstantBufferByName("Nope")->IsValid());

    ID3DX11EffectTechnique* technique = m_pEffect->GetTechniqueByName("Missing");
    ASSERT_NE(technique, nullptr);
    EXPECT_FALSE(technique->IsValid());
    ID3DX11EffectPass* pass = technique->GetPassByIndex(0);
    ASSERT_NE(pass, nullptr);
    EXPECT_FALSE(pass->IsValid());
    EXPECT_TRUE(FAILED(pass->Apply(0, m_pContext)));
    EXPECT_FALSE(m_pEffect->GetTechniqueByName("Main")->GetPassByIndex(1)->IsValid());
    EXPECT_FALSE(m_pEffect->GetTechniqueByName("Main")->GetPassByName("P9")->IsValid());
}

TEST_F(Effects11Test, TypedViewsFitOnlyTheirKindOfVariable)
{
    struct Row
    {
        const char* name;
        bool scalar, vector, matrix, string, resource, sampler;
    };
    const Row rows[] = {{"Alpha", true, false, false, false, false, false},
                        {"Tint", false, true, false, false, false, false},
                        {"WorldViewProj", false, false, true, false, false, false},
                        {"Title", false, false, false, true, false, false},
                        {"DiffTex", false, false, false, false, true, false},
                        {"DiffSampler", false, false, false, false, false, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ID3DX11EffectVariable* v = m_pEffect->GetVariableByName(row.name);
        EXPECT_TRUE(v->IsValid());
        EXPECT_EQ(!!v->AsScalar()->IsValid(), row.scalar);
        EXPECT_EQ(!!v->AsVector()->IsValid(), row.vector);
        EXPECT_EQ(!!v->AsMatrix()->IsValid(), row.matrix);
        EXPECT_EQ(!!v->AsString()->IsValid(), row.string);
        EXPECT_EQ(!!v->AsShaderResource()->IsValid(), row.resource);
        EXPECT_EQ(!!v->AsSampler()->IsValid(), row.sampler);
    }
    // A float is no matrix: the set fails and nothing is written.
    EXPECT_TRUE(
        FAILED(m_pEffect->GetVariableByName("Alpha")->AsMatrix()->SetMatrix(std::vector<float>(16, 9.f).data())));
    float alpha = 0;
    EXPECT_EQ(m_pEffect->GetVariableByName("Alpha")->AsScalar()->GetFloat(&alpha), S_OK);
    EXPECT_EQ(alpha, 0.75f); // the initial value
    const char* title = nullptr;
    EXPECT_EQ(m_pEffect->GetVariableByName("Title")->AsString()->GetString(&title), S_OK);
    EXPECT_STREQ(title, "effect title");
}

TEST_F(Effects11Test, MatricesLandTransposedUnlessRowMajor)
{
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = (float)i; // row r, column c holds 4r + c
    struct Row
    {
        const char* name;
        bool transposed;
    };
    for (const Row& row : {Row{"WorldViewProj", true}, Row{"RowMatrix", false}})
    {
        SCOPED_TRACE(row.name);
        ID3DX11EffectVariable* v = m_pEffect->GetVariableByName(row.name);
        ASSERT_EQ(v->AsMatrix()->SetMatrix(m), S_OK);
        float raw[16];
        ASSERT_EQ(v->GetRawValue(raw, 0, sizeof(raw)), S_OK);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(raw[r * 4 + c], row.transposed ? m[c * 4 + r] : m[r * 4 + c]);
        float back[16];
        ASSERT_EQ(v->AsMatrix()->GetMatrix(back), S_OK);
        EXPECT_EQ(std::memcmp(back, m, sizeof(m)), 0);
        ASSERT_EQ(v->AsMatrix()->SetMatrixTranspose(m), S_OK);
        ASSERT_EQ(v->GetRawValue(raw, 0, sizeof(raw)), S_OK);
        EXPECT_EQ(raw[1], row.transposed ? m[1] : m[4]);
    }
}

TEST_F(Effects11Test, ArraysMembersAndAnnotations)
{
    ID3DX11EffectVariable* weights = m_pEffect->GetVariableByName("Weights");
    const float w[3] = {1.f, 2.f, 3.f};
    EXPECT_EQ(weights->AsScalar()->SetFloatArray(w, 0, 3), S_OK);
    EXPECT_TRUE(FAILED(weights->AsScalar()->SetFloatArray(w, 1, 3))); // past the last element
    float third = 0;
    EXPECT_EQ(weights->GetElement(2)->AsScalar()->GetFloat(&third), S_OK);
    EXPECT_EQ(third, 3.f);
    EXPECT_FALSE(weights->GetElement(3)->IsValid());

    ID3DX11EffectVariable* alpha = m_pEffect->GetVariableByName("Alpha");
    const char* ui = nullptr;
    EXPECT_EQ(alpha->GetAnnotationByName("UIName")->AsString()->GetString(&ui), S_OK);
    EXPECT_STREQ(ui, "alpha");
    float max = 0;
    EXPECT_EQ(alpha->GetAnnotationByIndex(1)->AsScalar()->GetFloat(&max), S_OK);
    EXPECT_EQ(max, 2.5f);
    EXPECT_FALSE(alpha->GetAnnotationByName("Nope")->IsValid());
    ID3DX11EffectTechnique* t = m_pEffect->GetTechniqueByName("Main");
    EXPECT_EQ(t->GetAnnotationByName("Group")->AsString()->GetString(&ui), S_OK);
    EXPECT_STREQ(ui, "opaque");
    int order = 0;
    EXPECT_EQ(t->GetPassByName("P0")->GetAnnotationByName("Order")->AsScalar()->GetInt(&order), S_OK);
    EXPECT_EQ(order, 3);
    EXPECT_TRUE(m_pEffect->GetVariableByName("OmniCount")->GetParentConstantBuffer()->IsValid());
}

TEST_F(Effects11Test, ApplyBindsThePassAndLightOnlyTheBuffers)
{
    ID3DX11EffectPass* pass = m_pEffect->GetTechniqueByIndex(0)->GetPassByIndex(0);
    ASSERT_TRUE(pass->IsValid());
    ASSERT_EQ(m_pEffect->GetVariableByName("OmniCount")->AsScalar()->SetInt(4), S_OK);
    tfD3D11ClearCallLog();
    ASSERT_EQ(pass->Apply(0, m_pContext), S_OK);
    const std::set<std::string> full = CallNames();
    for (const char* call : {"VSSetShader", "PSSetShader", "OMSetBlendState", "VSSetConstantBuffers",
                             "PSSetConstantBuffers", "PSSetShaderResources", "PSSetSamplers", "UpdateSubresource"})
        EXPECT_TRUE(full.count(call)) << call;
    // Only the changed buffer was sent.
    EXPECT_EQ(tfD3D11CountCalls("UpdateSubresource"), 1u);

    tfD3D11ClearCallLog();
    ASSERT_EQ(pass->OXApply(m_pContext), S_OK);
    EXPECT_EQ(tfD3D11CountCalls("UpdateSubresource"), 0u); // nothing changed since
    EXPECT_EQ(tfD3D11CountCalls("VSSetShader"), 1u);

    ASSERT_EQ(m_pEffect->GetVariableByName("Alpha")->AsScalar()->SetFloat(0.25f), S_OK);
    tfD3D11ClearCallLog();
    ASSERT_EQ(pass->OXApplyLight(m_pContext), S_OK);
    const std::set<std::string> light = CallNames();
    EXPECT_EQ(light, (std::set<std::string>{"UpdateSubresource", "VSSetConstantBuffers", "PSSetConstantBuffers"}));

    D3DX11_PASS_DESC desc{};
    ASSERT_EQ(pass->GetDesc(&desc), S_OK);
    const D3D11_INPUT_ELEMENT_DESC elements[] = {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0},
                                                 {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, 0, 0}};
    ID3D11InputLayout* layout = nullptr;
    EXPECT_EQ(m_pDevice->CreateInputLayout(elements, 2, desc.pIAInputSignature, desc.IAInputSignatureSize, &layout),
              S_OK);
    if (layout)
        layout->Release();
}

TEST_F(Effects11Test, DrawsAfterAnAppliedPassCarryItsTechniqueName)
{
    ID3DX11EffectPass* pass = m_pEffect->GetTechniqueByName("Main")->GetPassByIndex(0);
    ASSERT_TRUE(pass->IsValid());
    tfD3D11ClearCallLog();
    m_pContext->Draw(3, 0);
    ASSERT_EQ(pass->Apply(0, m_pContext), S_OK);
    m_pContext->Draw(3, 0);
    // Sending the buffers again keeps the pass bound.
    ASSERT_EQ(pass->OXApplyLight(m_pContext), S_OK);
    m_pContext->Draw(3, 0);
    // A shader set by hand is no effect pass's.
    m_pContext->VSSetShader(nullptr, nullptr, 0);
    m_pContext->Draw(3, 0);
    // A failed apply binds nothing and names nothing.
    EXPECT_TRUE(FAILED(m_pEffect->GetTechniqueByName("Main")->GetPassByIndex(7)->Apply(0, m_pContext)));
    m_pContext->Draw(3, 0);
    std::vector<std::string> draws;
    for (const tfD3D11Call& c : tfD3D11GetCallLog())
        if (std::string(c.m_pCall) == "Draw")
            draws.push_back(c.m_pTechnique ? c.m_pTechnique : "-");
    EXPECT_EQ((std::vector<std::string>{"-", "Main", "Main", "-", "-"}), draws);
    // The name outlives the effect.
    ASSERT_EQ(pass->Apply(0, m_pContext), S_OK);
    m_pContext->Draw(3, 0);
    const char* kept = tfD3D11GetCallLog().back().m_pTechnique;
    m_pEffect->Release();
    m_pEffect = nullptr;
    EXPECT_STREQ("Main", kept);
}

TEST_F(Effects11Test, DamagedBytesAreRefusedAndReferencesCounted)
{
    for (size_t size = 0; size < m_vBytes.size(); size += 1 + size / 32)
    {
        ID3DX11Effect* effect = reinterpret_cast<ID3DX11Effect*>(1);
        EXPECT_TRUE(FAILED(D3DX11CreateEffectFromMemory(m_vBytes.data(), size, 0, m_pDevice, &effect))) << size;
        EXPECT_EQ(effect, nullptr);
    }
    ID3DX11Effect* effect = nullptr;
    EXPECT_TRUE(FAILED(D3DX11CreateEffectFromMemory(m_vBytes.data(), m_vBytes.size(), 0, nullptr, &effect)));
    EXPECT_EQ(m_pEffect->AddRef(), 2u);
    EXPECT_EQ(m_pEffect->Release(), 1u);
    ID3D11Device* device = nullptr;
    ASSERT_EQ(m_pEffect->GetDevice(&device), S_OK);
    EXPECT_EQ(device, m_pDevice);
    device->Release();
}

TEST_F(Effects11Test, WriteCountsFollowTheWritesThatLanded)
{
    const float four[4] = {1.f, 2.f, 3.f, 4.f};
    struct Row
    {
        const char* name;
        HRESULT (*write)(ID3DX11Effect*, const float*);
        UINT added;
    } const rows[] = {
        {"Alpha",
         [](ID3DX11Effect* e, const float*) { return e->GetVariableByName("Alpha")->AsScalar()->SetFloat(2.f); }, 1},
        {"Tint",
         [](ID3DX11Effect* e, const float* v) { return e->GetVariableByName("Tint")->AsVector()->SetFloatVector(v); },
         3},
        {"Alpha", [](ID3DX11Effect* e, const float* v) { return e->GetVariableByName("Alpha")->SetRawValue(v, 0, 4); },
         1},
        // Refused: a vector view on a scalar, a raw write past the variable.
        {"Alpha",
         [](ID3DX11Effect* e, const float* v) { return e->GetVariableByName("Alpha")->AsVector()->SetFloatVector(v); },
         0},
        {"Alpha", [](ID3DX11Effect* e, const float* v) { return e->GetVariableByName("Alpha")->SetRawValue(v, 0, 16); },
         0},
        {"Missing",
         [](ID3DX11Effect* e, const float*) { return e->GetVariableByName("Missing")->AsScalar()->SetFloat(1.f); }, 0},
    };
    for (const Row& row : rows)
    {
        const UINT before = TFEffectVariableWriteCount(m_pEffect, row.name);
        const HRESULT hr = row.write(m_pEffect, four);
        EXPECT_EQ(SUCCEEDED(hr), row.added > 0) << row.name;
        EXPECT_EQ(TFEffectVariableWriteCount(m_pEffect, row.name) - before, row.added) << row.name;
    }
    EXPECT_EQ(TFEffectVariableWriteCount(nullptr, "Alpha"), 0u);
    EXPECT_EQ(TFEffectVariableWriteCount(m_pEffect, nullptr), 0u);
}
