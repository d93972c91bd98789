// Effect setters and commits: what reaches the constant buffers, what is refused and reported,
// and which device calls a commit makes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "mgShaderTestFixture.h"
#include "mgTextureCtrl.h"
#include "mmMatrix44.h"
#include "mmPnt.h"

using namespace WrapperDx11;

namespace
{
// The vertex shader reads every numeric variable, so a change to one of them is a change to a
// buffer that pass p0 uses. None of them is put in a cbuffer block, so they share one global
// buffer, and the commit test relies on that when it expects a single upload. The two compile
// commands are not defined in this text and have to come from the loader.
const char* const kFxSetters = R"(
float Scalar;
float4 Wide;
float4 Other;
float Weights[4];
float4x4 Mats[2];
float4x4 Single;
Texture2D Tex;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; };
float4 VS(float3 p : POSITION) : SV_Position
{
    return mul(float4(p, 1), Mats[0]) + mul(float4(p, 1), Mats[1]) + mul(float4(p, 1), Single)
        + Wide + Other + Scalar + Weights[3];
}
float4 PS() : SV_Target { return Tex.Sample(Point, float2(0, 0)); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

// Gives each test a freshly loaded effect, known bytes in both vectors and an empty log, so the
// assert counts in a test start from zero.
class EffectSetterTest : public mgShaderTest
{
protected:
    EffectSetterTest() : mgShaderTest(u"EffectSetterTest") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_pEffect = LoadEffect("EffectSetter", kFxSetters);
        // A fatal failure here makes gtest skip the test body, so the tests use m_pEffect without
        // checking it again.
        ASSERT_TRUE(m_pEffect && m_pEffect->GetFX());
        // The tests pass no -7 to a setter, so a component that still reads -7 was left alone. A
        // zero could not show that, because it may also be a value that was written.
        const f32 marks[4] = {-7.f, -7.f, -7.f, -7.f};
        for (const char* name : {"Wide", "Other"})
            Variable(m_pEffect, name)->SetRawValue(marks, 0, 16);
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The effect goes first, while the base fixture that loaded it is still up, in the reverse
        // order of SetUp.
        m_pEffect.reset();
        mgShaderTest::TearDown();
    }
    ID3DX11EffectVariable* Handle(const char* name) { return Variable(m_pEffect, name); }

    EffectPtr m_pEffect;
};
} // namespace

// A bad name or a wrong type does not stop the setter early. It still attempts the write through
// the unusable view, so one call leaves two asserts, returns a failure code and changes nothing in
// the kept variable.
TEST_F(EffectSetterTest, MissingOrMistypedVariablesAreReportedTwiceAndKeepTheirBytes)
{
    struct Row
    {
        const char* m_szCase;
        std::function<HRESULT(Effect&)> m_Call;
        const char* m_szFirstReport; // the view's report; the second is the refused write
        const char* m_szKept;        // a variable whose bytes must not change
    };
    // Its contents do not matter, because both calls that take it are refused.
    mmMatrix44 identity;
    const Row rows[] = {
        {"float by unknown name", [](Effect& e) { return e.SetFloat("Nope", 1.f); },
         "Variable not found 'Nope' in fx '", "Scalar"},
        {"vector by unknown name", [](Effect& e) { return e.SetVector("Nope", P4f(1.f, 2.f, 3.f, 4.f)); },
         "Variable not found 'Nope' in fx '", "Wide"},
        {"two floats by unknown name", [](Effect& e) { return e.SetVector("Nope", P2f(1.f, 2.f)); },
         "Variable not found 'Nope' in fx '", "Wide"},
        {"float on a vector by name", [](Effect& e) { return e.SetFloat("Wide", 1.f); },
         "Variable 'Wide' is not a scalar in fx '", "Wide"},
        {"float on a vector by handle", [this](Effect& e) { return e.SetFloat(Handle("Wide"), 1.f); },
         "Variable 'Wide' is not a scalar in fx '", "Wide"},
        {"three floats on a matrix by handle",
         [this](Effect& e) { return e.SetVector(Handle("Single"), P3f(1, 2, 3)); }, "Variable is not a vector in fx '",
         "Single"},
        {"matrices on a vector by name", [&](Effect& e) { return e.SetMatrixArray("Wide", &identity, 1); },
         "Variable 'Wide' is not a matrix in fx '", "Wide"},
        {"transpose by unknown name", [&](Effect& e) { return e.SetMatrixTranspose("Nope", &identity); },
         "Variable not found 'Nope' in fx '", "Single"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Taken anew for each row. Four floats cover a whole vector, but only the first 4 of the
        // 16 values of Single.
        const std::vector<f32> before = Floats(m_pEffect, row.m_szKept, 4);
        m_Log.Clear();
        // A failed HRESULT is negative, so the caller learns of the refusal from the return value
        // as well as from the log.
        EXPECT_LT(row.m_Call(*m_pEffect), 0);
        EXPECT_EQ(2u, m_Log.CountAsserts());
        EXPECT_NE(nullptr, m_Log.FindAssert(row.m_szFirstReport));
        const tfRecordingLog::Record* write = m_Log.FindAssert("hr code: ");
        // Fatal, because the record is dereferenced in the lines that follow.
        ASSERT_NE(nullptr, write);
        EXPECT_NE(std::string::npos, write->m_sText.find("\nEffectError"));
        // The condition is recorded as the text of the checked expression, so respelling that
        // check in the effect code also changes what is expected here.
        EXPECT_EQ("(((HRESULT)(hRet)) >= 0)", write->m_sCondition);
        EXPECT_EQ(before, Floats(m_pEffect, row.m_szKept, 4));
    }
}

// Checks that a setter touches just the components it was given. The rows share one effect and
// build on each other, so their order matters: w of Wide is still -7 in the third row because no
// earlier row wrote it, and Other must take three floats before it takes four.
TEST_F(EffectSetterTest, EachSetterWritesItsOwnWidth)
{
    mmMatrix44 a;
    mmMatrix44 b;
    // a holds 0 to 15 and b holds 100 to 115, so the two share no value and neither equals its own
    // transpose.
    for (u32 i = 0; i < 16; ++i)
    {
        a.m[i] = (f32)i;
        b.m[i] = 100.f + i;
    }
    // b comes before a, so the expected result follows the order of the pointers and not the order
    // in which the matrices were declared.
    const f32* pointers[2] = {b.m, a.m};
    const f32 weights[4] = {0.25f, 0.5f, 0.75f, 1.f};
    const f32 m = -7.f;
    struct Row
    {
        const char* m_szCase;
        std::function<HRESULT(Effect&)> m_Call;
        const char* m_szVariable;
        // Its length also sets how many floats are read back, so a short list leaves the rest of
        // the variable unchecked.
        std::vector<f32> m_vExpected;
    };
    // An element of a float array starts on its own 16-byte register. Weight 1 therefore lands at
    // float 4 and weight 3 at float 12, which makes 13 floats up to the last weight, with the
    // padding between them still 0. The last row passes weights + 2 and a count of 2, so 0.75 and
    // 1 go to elements 0 and 1.
    const Row rows[] = {
        {"two floats by name keep z and w",
         [](Effect& e) { return e.SetVector("Wide", P2f(1.f, 2.f)); },
         "Wide",
         {1.f, 2.f, m, m}},
        {"two floats by handle",
         [this](Effect& e) { return e.SetVector(Handle("Wide"), P2f(3.f, 4.f)); },
         "Wide",
         {3.f, 4.f, m, m}},
        {"three floats by handle keep w",
         [this](Effect& e) { return e.SetVector(Handle("Wide"), P3f(1, 2, 3)); },
         "Wide",
         {1.f, 2.f, 3.f, m}},
        {"three floats by name keep w",
         [](Effect& e) { return e.SetVector("Other", P3f(5, 6, 7)); },
         "Other",
         {5.f, 6.f, 7.f, m}},
        {"four floats by handle",
         [this](Effect& e) { return e.SetVector(Handle("Other"), P4f(1, 2, 3, 4)); },
         "Other",
         {1.f, 2.f, 3.f, 4.f}},
        {"float by handle", [this](Effect& e) { return e.SetFloat(Handle("Scalar"), 2.5f); }, "Scalar", {2.5f}},
        {"float array by name",
         [&](Effect& e) { return e.SetFloatArray("Weights", weights, 4); },
         "Weights",
         {0.25f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.75f, 0.f, 0.f, 0.f, 1.f}},
        {"float array by handle",
         [&, this](Effect& e) { return e.SetFloatArray(Handle("Weights"), weights + 2, 2); },
         "Weights",
         {0.75f, 0.f, 0.f, 0.f, 1.f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        EXPECT_EQ(S_OK, row.m_Call(*m_pEffect));
        EXPECT_EQ(0u, m_Log.CountAsserts());
        EXPECT_EQ(row.m_vExpected, Floats(m_pEffect, row.m_szVariable, (u32)row.m_vExpected.size()));
    }
    // Matrices go through the framework's own layout: read back the way they were given.
    struct MatrixRow
    {
        const char* m_szCase;
        std::function<HRESULT(Effect&)> m_Call;
        const mmMatrix44* m_pFirst;
        // Null when the row checks only the first element.
        const mmMatrix44* m_pSecond;
        // Also selects the variable: Single when set, otherwise the elements of Mats.
        bool m_bTransposed;
    };
    const MatrixRow matrices[] = {
        {"array by name", [&](Effect& e) { return e.SetMatrixArray("Mats", &a, 1); }, &a, nullptr, false},
        {"array by handle", [&, this](Effect& e) { return e.SetMatrixArray(Handle("Mats"), &b, 1); }, &b, nullptr,
         false},
        {"pointer array", [&](Effect& e) { return e.SetMatrixPointerArray("Mats", pointers, 2); }, &b, &a, false},
        {"transpose", [&](Effect& e) { return e.SetMatrixTranspose("Single", &a); }, &a, nullptr, true},
    };
    for (const MatrixRow& row : matrices)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        EXPECT_EQ(S_OK, row.m_Call(*m_pEffect));
        EXPECT_EQ(0u, m_Log.CountAsserts());
        ID3DX11EffectVariable* variable = Handle(row.m_bTransposed ? "Single" : "Mats");
        f32 got[16] = {};
        (row.m_bTransposed ? variable : variable->GetElement(0))->AsMatrix()->GetMatrix(got);
        // With r = 0 and c = 1, got[1] must equal m[4], which is 4 in a. An untransposed write
        // would give 1 there.
        if (row.m_bTransposed)
            for (u32 r = 0; r < 4; ++r)
                for (u32 c = 0; c < 4; ++c)
                    EXPECT_EQ(row.m_pFirst->m[4 * c + r], got[4 * r + c]);
        else
            EXPECT_EQ(0, std::memcmp(got, row.m_pFirst->m, sizeof(got)));
        if (row.m_pSecond)
        {
            variable->GetElement(1)->AsMatrix()->GetMatrix(got);
            EXPECT_EQ(0, std::memcmp(got, row.m_pSecond->m, sizeof(got)));
        }
    }
}

// Follows the shader resource slot through bind, unbind and a raw view. An empty texture pointer
// is a valid way to clear the slot and must not be reported, unlike an unknown name.
TEST_F(EffectSetterTest, TexturesBindTheirViewAndAnEmptyPointerUnbindsSilently)
{
    TexturePtr texture = m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(1, 2, 3, 4));
    ASSERT_TRUE(texture && texture->GetShaderResourceView());
    ID3DX11EffectShaderResourceVariable* slot = Handle("Tex")->AsShaderResource();
    ID3D11ShaderResourceView* bound = nullptr;
    EXPECT_EQ(S_OK, m_pEffect->SetTexture("Tex", texture));
    slot->GetResource(&bound);
    EXPECT_EQ(texture->GetShaderResourceView(), bound);
    // GetResource adds a reference to the view it hands out, so the test has to give it back.
    if (bound)
        bound->Release();
    EXPECT_EQ(S_OK, m_pEffect->SetTexture("Tex", TexturePtr()));
    slot->GetResource(&bound);
    EXPECT_EQ(nullptr, bound);
    EXPECT_EQ(S_OK, m_pEffect->SetResource("Tex", texture->GetShaderResourceView()));
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // An unknown name: only the lookup is reported, the framework's refusal is handed back.
    EXPECT_LT(m_pEffect->SetResource("Nope", nullptr), 0);
    // The log was still empty just before the unknown name, so this one assert belongs to the
    // lookup. The numeric setters would have added a second one for the refused write.
    EXPECT_EQ(1u, m_Log.CountAsserts());
    EXPECT_NE(nullptr, m_Log.FindAssert("Variable not found 'Nope' in fx '"));
    // Empties the slot so the effect no longer points at the view when the local texture goes out
    // of scope.
    m_pEffect->SetTexture("Tex", TexturePtr());
}

TEST_F(EffectSetterTest, CommitsApplyTheCurrentPassOrOnlyItsChangedBuffers)
{
    // Before any pass began: the report names index -1 and no pass operation runs.
    ASSERT_EQ(S_OK, m_pEffect->SetTechnique("t0"));
    m_Log.Clear();
    tfD3D11ClearCallLog();
    m_pEffect->CommitChanges();
    m_pEffect->CommitCBufferChanges();
    EXPECT_EQ(2u, m_Log.CountAsserts("EffectPass at index -1 is not valid!"));
    // Both counts are unsigned, so a sum of 0 means that neither call was made.
    EXPECT_EQ(0u, tfD3D11CountCalls("VSSetShader") + tfD3D11CountCalls("UpdateSubresource"));

    m_pEffect->BeginPass(0, nullptr);
    m_pEffect->SetFloat("Scalar", 3.f);
    // Cleared after BeginPass and SetFloat, so that the device calls of starting the pass are not
    // counted as part of the commit.
    m_Log.Clear();
    tfD3D11ClearCallLog();
    m_pEffect->CommitCBufferChanges();
    // Scalar shares its buffer with the other numeric variables, so one changed value costs one
    // upload of that buffer.
    EXPECT_EQ(1u, tfD3D11CountCalls("UpdateSubresource"));
    EXPECT_EQ(0u, tfD3D11CountCalls("VSSetShader") + tfD3D11CountCalls("PSSetShaderResources"));
    tfD3D11ClearCallLog();
    m_pEffect->CommitCBufferChanges();
    EXPECT_EQ(0u, tfD3D11CountCalls("UpdateSubresource")) << "nothing changed since";

    // The full commit binds the shaders again.
    m_pEffect->SetVector("Wide", P4f(1, 1, 1, 1));
    // Wide was changed just before, so the full commit has one buffer to send in addition to
    // binding the shaders.
    tfD3D11ClearCallLog();
    m_pEffect->CommitChanges();
    EXPECT_EQ(1u, tfD3D11CountCalls("UpdateSubresource"));
    EXPECT_EQ(1u, tfD3D11CountCalls("VSSetShader"));
    EXPECT_EQ(1u, tfD3D11CountCalls("PSSetShader"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
