/*
 * Compiles effect sources with the fx_5_0 target and checks the binary container that comes back,
 * or the error text with its file, line and column. CompileFx copies the blobs into an FxResult
 * and releases them, then tfEffectBlobRead turns the bytes into a tfEffectBlob whose parts refer
 * to each other by index. FindVar, FloatAt and WordAt look up variables and their initial values
 * in it. Further tests check that the bytes are the same in another process and that truncated or
 * altered containers are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tfD3DCompiler.h"
#include "tfEffectBlob.h"

namespace
{
// Include files from a table; records what was opened and closed.
class FxTableInclude final : public ID3DInclude
{
public:
    // Open hands out pointers into these strings, so entries may be replaced between compiles but
    // not during one.
    std::map<std::string, std::string> m_Files;
    // Filled before the lookup, so names that could not be opened are listed too. It keeps growing
    // when one handler serves several compiles.
    std::vector<std::string> m_vOpened;
    // Goes up on a successful Open and down on Close; 0 after a compile means that the two were
    // balanced.
    int m_iOpen = 0;
    HRESULT Open(D3D_INCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
    {
        m_vOpened.push_back(name);
        auto found = m_Files.find(name);
        if (found == m_Files.end())
            return E_FAIL;
        ++m_iOpen;
        *data = found->second.data();
        *bytes = (UINT)found->second.size();
        return S_OK;
    }
    HRESULT Close(const void*) override
    {
        --m_iOpen;
        return S_OK;
    }
};

// Holds copies and owns no blob, so it can be returned and compared freely. The bytes stay empty
// when no code was returned.
struct FxResult
{
    HRESULT m_hr = E_FAIL;
    std::vector<uint8_t> m_vBytes;
    std::string m_sErrors;
};

// The entry point is null because an effect names its shaders inside its techniques. The source is
// called "main.fx", which the expected error positions rely on.
FxResult CompileFx(const std::string& src, ID3DInclude* include = nullptr, const D3D_SHADER_MACRO* macros = nullptr)
{
    FxResult r;
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    r.m_hr = D3DCompile(src.data(), src.size(), "main.fx", macros, include, nullptr, "fx_5_0",
                        D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY, 0, &code, &errors);
    if (code)
    {
        const uint8_t* p = static_cast<const uint8_t*>(code->GetBufferPointer());
        r.m_vBytes.assign(p, p + code->GetBufferSize());
        code->Release();
    }
    if (errors)
    {
        // Read up to the terminating zero, unlike the code, which is copied by its size.
        r.m_sErrors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return r;
}

// One effect that covers the accepted forms: three technique keywords, shaders set by assignment,
// by call and by macro, state blocks, annotations on a variable, technique and pass, and initial
// values in $Globals and in a named buffer. The tests below depend on its names, order and values,
// so a change here must be carried over to them.
const char* const kFxFull = R"(
float4x4 WorldViewProj : WORLDVIEWPROJ < string UIName = "wvp"; >;
float Alpha < float UIMin = 0.0; float UIMax = 1.0; > = 0.5f;
float3 Tint = float3(1, 0.5, 0.25);
int OmniCount = 2;
bool UseFog = true;
static const float kHalf = 0.5;
Texture2D DiffTex;
SamplerState DiffSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; AddressV = Mirror; MaxAnisotropy = 4;
                           BorderColor = float4(0, 0.5, 1, 1); };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
RasterizerState NoCull { CullMode = NONE; };
cbuffer PerDraw { float4 Extra = {1, 2, 3, 4}; };
struct VIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VOut VS(VIn v) { VOut o; o.pos = mul(float4(v.pos, 1), WorldViewProj) + Extra * 0; o.uv = v.uv; return o; }
float4 PS(VOut i) : SV_Target
{
    float4 c = DiffTex.Sample(DiffSampler, i.uv);
    c.rgb *= Tint;
    c.a = Alpha * (UseFog ? 1 : kHalf) * OmniCount;
    return c;
}
technique11 Main < string Group = "opaque"; >
{
    pass P0 < int Order = 3; >
    {
        VS_COMPILE_COMMAND VS();
        PixelShader = compile ps_5_0 PS();
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
technique10 Old
{
    pass { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, PS())); }
}
technique Plain { pass A { VertexShader = compile vs_5_0 VS(); PixelShader = NULL; } }
)";

// Expanding the macro turns "VS_COMPILE_COMMAND VS();" into "VertexShader = compile vs_5_0 VS();".
const D3D_SHADER_MACRO kFxMacros[] = {{"VS_COMPILE_COMMAND", "VertexShader = compile vs_5_0"}, {nullptr, nullptr}};

// Returns a pointer into the blob, valid only while the blob lives unchanged, or null if no
// variable has the name. Some tests use the null to show that something did not become a variable.
const tfEffectVariable* FindVar(const tfEffectBlob& blob, const char* name)
{
    for (const tfEffectVariable& v : blob.m_vVariables)
        if (v.m_Type.m_sName == name)
            return &v;
    return nullptr;
}

// The offset is in bytes from the start of the buffer, and offset + 4 must lie within m_vInitial.
// memcpy is used because the bytes need not be aligned for a float.
float FloatAt(const tfEffectBuffer& b, uint32_t offset)
{
    float f;
    std::memcpy(&f, b.m_vInitial.data() + offset, 4);
    return f;
}

// The same read for integers and booleans, which are stored as 32-bit words and would look wrong
// when read as a float.
uint32_t WordAt(const tfEffectBuffer& b, uint32_t offset)
{
    uint32_t w;
    std::memcpy(&w, b.m_vInitial.data() + offset, 4);
    return w;
}
} // namespace

TEST(FxFrontEnd, TechniquesPassesAndShadersInEveryForm)
{
    const FxResult r = CompileFx(kFxFull, nullptr, kFxMacros);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    tfEffectBlob blob;
    ASSERT_TRUE(tfEffectBlobRead(r.m_vBytes.data(), r.m_vBytes.size(), blob));
    ASSERT_EQ(blob.m_vTechniques.size(), 3u);
    EXPECT_EQ(blob.m_vTechniques[0].m_sName, "Main");
    EXPECT_EQ(blob.m_vTechniques[1].m_sName, "Old");
    EXPECT_EQ(blob.m_vTechniques[2].m_sName, "Plain");
    // Turns a shader index into "entry/profile" text. TF_EFFECT_NONE is tested first because it is
    // a marker and not an index into m_vShaders.
    auto profile = [&](uint32_t index) {
        return index == TF_EFFECT_NONE ? std::string("NULL")
                                       : blob.m_vShaders[index].m_sEntry + "/" + blob.m_vShaders[index].m_sProfile;
    };
    struct Row
    {
        size_t technique;
        const char* vs;
        const char* ps;
        const char* gs;
    };
    // Five shaders are named here, but VS/vs_5_0 appears in techniques 0 and 2, which leaves the
    // four distinct ones expected below.
    const Row rows[] = {
        {0, "VS/vs_5_0", "PS/ps_5_0", "NULL"}, {1, "VS/vs_4_0", "PS/ps_4_0", "NULL"}, {2, "VS/vs_5_0", "NULL", "NULL"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.technique);
        ASSERT_EQ(blob.m_vTechniques[row.technique].m_vPasses.size(), 1u);
        const tfEffectPass& p = blob.m_vTechniques[row.technique].m_vPasses[0];
        // The slots of a pass are vertex, pixel and geometry shader, in this order.
        EXPECT_EQ(profile(p.m_aShaders[0]), row.vs);
        EXPECT_EQ(profile(p.m_aShaders[1]), row.ps);
        EXPECT_EQ(profile(p.m_aShaders[2]), row.gs);
    }
    // The same entry and profile compile once.
    EXPECT_EQ(blob.m_vShaders.size(), 4u);
    // The low three bits tell which slots the pass mentions. Old sets the geometry shader to NULL
    // explicitly and gets 7, while Plain never mentions it and gets 1 + 2 = 3, although both show
    // no geometry shader.
    EXPECT_EQ(blob.m_vTechniques[1].m_vPasses[0].m_uSetMask & 7u, 7u);
    EXPECT_EQ(blob.m_vTechniques[2].m_vPasses[0].m_uSetMask & 7u, 3u);
}

TEST(FxFrontEnd, StatesSamplersAnnotationsAndInitialValuesAreKept)
{
    const FxResult r = CompileFx(kFxFull, nullptr, kFxMacros);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    tfEffectBlob blob;
    ASSERT_TRUE(tfEffectBlobRead(r.m_vBytes.data(), r.m_vBytes.size(), blob));
    const tfEffectPass& pass = blob.m_vTechniques[0].m_vPasses[0];
    // The blend index is checked against the marker before it is used to reach into m_vStates.
    ASSERT_NE(pass.m_uBlend, TF_EFFECT_NONE);
    const D3D11_BLEND_DESC& blend = blob.m_vStates[pass.m_uBlend].m_Blend;
    EXPECT_TRUE(blend.BlendEnable);
    EXPECT_EQ(blend.SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(blend.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
    // The effect does not set BlendOp, so this checks that a state block starts from defaults;
    // FillMode and the sampler's AddressW are checked below for the same reason.
    EXPECT_EQ(blend.BlendOp, D3D11_BLEND_OP_ADD);
    EXPECT_EQ(pass.m_uSampleMask, 0xFFFFFFFFu);
    const D3D11_DEPTH_STENCIL_DESC& depth = blob.m_vStates[pass.m_uDepth].m_Depth;
    EXPECT_FALSE(depth.DepthEnable);
    EXPECT_EQ(depth.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
    EXPECT_EQ(blob.m_vStates[pass.m_uRaster].m_Raster.CullMode, D3D11_CULL_NONE);
    EXPECT_EQ(blob.m_vStates[pass.m_uRaster].m_Raster.FillMode, D3D11_FILL_SOLID);

    const tfEffectVariable* sampler = FindVar(blob, "DiffSampler");
    ASSERT_NE(sampler, nullptr);
    // The variable carries an index into m_vSamplers, not the description itself.
    const D3D11_SAMPLER_DESC& sd = blob.m_vSamplers[sampler->m_uObject].m_Desc;
    EXPECT_EQ(sd.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(sd.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(sd.AddressV, D3D11_TEXTURE_ADDRESS_MIRROR);
    EXPECT_EQ(sd.AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
    EXPECT_EQ(sd.MaxAnisotropy, 4u);
    EXPECT_EQ(sd.BorderColor[1], 0.5f);

    const tfEffectVariable* wvp = FindVar(blob, "WorldViewProj");
    ASSERT_NE(wvp, nullptr);
    EXPECT_EQ(wvp->m_sSemantic, "WORLDVIEWPROJ");
    ASSERT_EQ(wvp->m_vAnnotations.size(), 1u);
    EXPECT_EQ(wvp->m_vAnnotations[0].m_sString, "wvp");
    const tfEffectVariable* alpha = FindVar(blob, "Alpha");
    ASSERT_EQ(alpha->m_vAnnotations.size(), 2u);
    EXPECT_EQ(alpha->m_vAnnotations[1].m_sName, "UIMax");
    // Annotations keep their order in the source, so UIMax, written after UIMin, is at index 1.
    EXPECT_EQ(alpha->m_vAnnotations[1].m_vFloats, std::vector<float>{1.f});
    EXPECT_EQ(blob.m_vTechniques[0].m_vAnnotations[0].m_sString, "opaque");
    // Order is declared as an int, yet its value is kept in the list of floats.
    EXPECT_EQ(pass.m_vAnnotations[0].m_vFloats, std::vector<float>{3.f});

    // Variables declared outside any cbuffer are gathered in $Globals, which is the first buffer.
    const tfEffectBuffer& globals = blob.m_vBuffers[0];
    EXPECT_EQ(globals.m_sName, "$Globals");
    EXPECT_EQ(FloatAt(globals, alpha->m_Type.m_uOffset), 0.5f);
    const uint32_t tint = FindVar(blob, "Tint")->m_Type.m_uOffset;
    // Tint is (1, 0.5, 0.25), and its components are 4 bytes apart, so y is at +4 and z at +8.
    EXPECT_EQ(FloatAt(globals, tint + 4), 0.5f);
    EXPECT_EQ(FloatAt(globals, tint + 8), 0.25f);
    // These must be the integer words 2 and 1, not the bit patterns of 2.0 and 1.0.
    EXPECT_EQ(WordAt(globals, FindVar(blob, "OmniCount")->m_Type.m_uOffset), 2u);
    EXPECT_EQ(WordAt(globals, FindVar(blob, "UseFog")->m_Type.m_uOffset), 1u);
    EXPECT_EQ(FindVar(blob, "kHalf"), nullptr); // a constant of the file, not a variable
    const tfEffectVariable* extra = FindVar(blob, "Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(blob.m_vBuffers[extra->m_uBuffer].m_sName, "PerDraw");
    // Extra is the only member of PerDraw, so byte 12 is its fourth component, 4.
    EXPECT_EQ(FloatAt(blob.m_vBuffers[extra->m_uBuffer], 12), 4.f);
    // Each stage knows where its buffers and resources are.
    const tfEffectShader& ps = blob.m_vShaders[pass.m_aShaders[1]];
    // Slots of kind 1 refer to textures and those of kind 2 to samplers, and m_uIndex points into
    // m_vVariables. The search leaves the order of the slots open.
    bool texture = false, samplerSlot = false;
    for (const tfEffectSlot& slot : ps.m_vSlots)
    {
        texture = texture || (slot.m_uKind == 1 && blob.m_vVariables[slot.m_uIndex].m_Type.m_sName == "DiffTex");
        samplerSlot =
            samplerSlot || (slot.m_uKind == 2 && blob.m_vVariables[slot.m_uIndex].m_Type.m_sName == "DiffSampler");
    }
    EXPECT_TRUE(texture);
    EXPECT_TRUE(samplerSlot);
}

TEST(FxFrontEnd, GlobalsFollowHlslPacking)
{
    // Each pair: the second variable's offset after the first (checked by every stage too).
    struct Row
    {
        // Two declarations and the byte offset expected for the second, given that the first
        // starts at 0.
        const char* first;
        const char* second;
        uint32_t offset;
    };
    // A float3 after a float2 would cross byte 16 and moves there. A row_major float4x3 has four
    // rows of three floats, 3 * 16 + 12 = 60 bytes, while the default column-major form has three
    // columns of four, 48 bytes. A float3x3 ends after 2 * 16 + 12 = 44, so a float fits right
    // behind it.
    const Row rows[] = {{"float3 a;", "float b;", 12},
                        {"float2 a;", "float3 b;", 16},
                        {"float a[3];", "float b;", 36},
                        {"float4x4 a;", "float b;", 64},
                        {"row_major float4x3 a;", "float b;", 60},
                        {"float4x3 a;", "float b;", 48},
                        {"float3x3 a;", "float b;", 44}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.first);
        // Writing b.x works for a scalar as well as for a float3, so one shader text serves every
        // row. The shader reads b, which keeps it in use in the compiled stage.
        const std::string src = std::string(row.first) + "\n" + row.second +
                                "\nfloat4 VS() : SV_Position { return float4(0, 0, 0, 1) + b.x; }\n"
                                "technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); } }\n";
        const FxResult r = CompileFx(src);
        ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
        tfEffectBlob blob;
        ASSERT_TRUE(tfEffectBlobRead(r.m_vBytes.data(), r.m_vBytes.size(), blob));
        EXPECT_EQ(FindVar(blob, "b")->m_Type.m_uOffset, row.offset);
    }
}

TEST(FxFrontEnd, IncludesAreReadThroughTheHandlerAndNamedInErrors)
{
    // One handler serves all three compiles, so its list of opened names builds up from one to the
    // next.
    FxTableInclude include;
    include.m_Files["common.fxh"] = "float Shared;\n#include \"inner.fxh\"\n";
    // The faulty declaration is on the third line, and the blank line before it must be counted
    // for the position to be right.
    include.m_Files["inner.fxh"] = "float Inner;\n\nfloat Broken = ;\n";
    const FxResult r = CompileFx("#include \"common.fxh\"\nfloat Own;\n", &include);
    EXPECT_EQ(r.m_hr, E_FAIL);
    EXPECT_NE(r.m_sErrors.find("inner.fxh(3,"), std::string::npos) << r.m_sErrors;
    EXPECT_EQ(include.m_iOpen, 0); // every opened include closed, also on failure
    EXPECT_EQ(include.m_vOpened, (std::vector<std::string>{"common.fxh", "inner.fxh"}));

    // A stage compiler error inside an include names that file and line.
    include.m_Files["inner.fxh"] = "float Inner;\nfloat4 VS() : SV_Position { return undefinedThing; }\n";
    // Here the effect itself parses, and the error appears only when the stage compiler runs on
    // VS. The message must name both the line in the include and the line of main.fx that asked
    // for the shader.
    const FxResult stage = CompileFx("#include \"common.fxh\"\n"
                                     "technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); } }\n",
                                     &include);
    EXPECT_EQ(stage.m_hr, E_FAIL);
    EXPECT_NE(stage.m_sErrors.find("inner.fxh(2,"), std::string::npos) << stage.m_sErrors;
    EXPECT_NE(stage.m_sErrors.find("main.fx(2,"), std::string::npos) << stage.m_sErrors;

    const FxResult missing = CompileFx("\n#include \"absent.fxh\"\n", &include);
    EXPECT_EQ(missing.m_hr, E_FAIL);
    // Only the last name is compared, because the earlier compiles have already added theirs.
    EXPECT_EQ(include.m_vOpened.back(), "absent.fxh");
    EXPECT_NE(missing.m_sErrors.find("main.fx(2,10): error: cannot open include file 'absent.fxh'"), std::string::npos)
        << missing.m_sErrors;
}

TEST(FxFrontEnd, BadInputIsReportedWithItsPosition)
{
    FxTableInclude include;
    // A file that includes itself would never end, so this row expects the nesting limit to stop
    // it.
    include.m_Files["self.fxh"] = "#include \"self.fxh\"\n";
    std::string deepIf;
    // The 300 conditionals are never closed, yet the expected text is about the nesting depth, so
    // the limit must act before the end of the source is reached.
    for (int i = 0; i < 300; ++i)
        deepIf += "#if 1\n";
    struct Row
    {
        std::string src;
        const char* expected;
    };
    // Lines and columns count from 1. In the first row "technique11 T { pass { " is 23 characters
    // long, so AlphaBlendEnable starts at column 24. For a directive the column is that of the
    // word after the '#', hence 2 for "#endif". The values such as 1e30 are valid numbers but too
    // large for the integer they are assigned to.
    const Row rows[] = {
        {"technique11 T { pass { AlphaBlendEnable = TRUE; } }", "main.fx(1,24): error: unsupported pass state"},
        {"BlendState B { SrcBlend = PURPLE; };", "main.fx(1,27): error: unknown value 'PURPLE'"},
        {"\n\n#error stop here", "main.fx(3,2): error: #error stop here"},
        {"#if 1\nfloat a;\n", "error: #if without #endif"},
        {"#endif\n", "main.fx(1,2): error: #endif without #if"},
        {"#if 1/0\n#endif\n", "main.fx(1,2): error: division by zero"},
        {"#include \"self.fxh\"\n", "self.fxh(1,2): error: includes nested too deeply"},
        {deepIf, "error: conditionals nested too deeply"},
        {"technique11 T { pass { SetVertexShader(CompileShader(ps_5_0, VS())); } }", "does not fit this shader stage"},
        {"technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, Missing())); } }",
         "main.fx(1,39): error: compiling 'Missing' for ps_5_0 failed"},
        {"float a = b;", "main.fx(1,11): error: a constant value is needed, not 'b'"},
        {"sampler2D s;", "main.fx(1,1): error: 'sampler2D' is not supported"},
        {"float f = 1\n", "error: ';' expected at the end of the file"},
        {"string s = \"unterminated;\n", "main.fx(1,12): error: unterminated string"},
        {"#define F(x) x\nF(1\n", "main.fx(2,1): error: unterminated call of macro 'F'"},
        {"\x01", "main.fx(1,1): error: unexpected character"},
        {"BlendState B { SrcBlend = 1e30; };", "main.fx(1,27): error: value out of range"},
        {"SamplerState S { MaxAnisotropy = 1e19; };", "error: value out of range"},
        {"int i = 1e30;", "error: value out of range"},
        {"technique11 T { pass { SetDepthStencilState(NULL, 1e300); } }", "error: value out of range"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.src);
        const FxResult r = CompileFx(row.src, &include);
        EXPECT_EQ(r.m_hr, E_FAIL);
        // A failed compile must return no bytes at all, not a partly built container.
        EXPECT_TRUE(r.m_vBytes.empty());
        EXPECT_NE(r.m_sErrors.find(row.expected), std::string::npos) << r.m_sErrors;
    }
}

TEST(FxFrontEnd, MacrosExpandWithArgumentsAndConditionals)
{
    // UNUSED has a null definition but does not end the list; only the pair with a null name does.
    const D3D_SHADER_MACRO macros[] = {{"LEVEL", "2"}, {"UNUSED", nullptr}, {nullptr, nullptr}};
    // LEVEL is 2 and NOPE is not defined, so the first branch is taken and PAIR(Hi, gh) is pasted
    // into High. The #elif 1 is true as well, but must be skipped because a branch was already
    // taken. NAME(label) turns its argument into the string "label".
    const FxResult r = CompileFx("#define PAIR(a, b) a##b\n#define NAME(n) #n\n"
                                 "#if defined(LEVEL) && LEVEL >= 2 && !defined NOPE\nfloat PAIR(Hi, gh);\n"
                                 "#elif 1\nfloat Wrong;\n#else\nfloat Wrong2;\n#endif\n"
                                 "string Label = NAME(label);\n",
                                 nullptr, macros);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    tfEffectBlob blob;
    ASSERT_TRUE(tfEffectBlobRead(r.m_vBytes.data(), r.m_vBytes.size(), blob));
    EXPECT_NE(FindVar(blob, "High"), nullptr);
    EXPECT_EQ(FindVar(blob, "Wrong"), nullptr);
    EXPECT_EQ(FindVar(blob, "Wrong2"), nullptr);
    ASSERT_NE(FindVar(blob, "Label"), nullptr);
    EXPECT_EQ(FindVar(blob, "Label")->m_sString, "label");
}

TEST(FxFrontEnd, TheSameInputGivesTheSameBytesInEveryProcess)
{
    const FxResult first = CompileFx(kFxFull, nullptr, kFxMacros);
    ASSERT_EQ(first.m_hr, S_OK) << first.m_sErrors;
    // A second compile in the same process comes first, so a difference that shows up only in the
    // child points to process state.
    EXPECT_EQ(CompileFx(kFxFull, nullptr, kFxMacros).m_vBytes, first.m_vBytes);
    // A fresh process compiles the same bytes (no address, time or order of a hash table leaks in).
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child only writes, so it gives up its copy of the read end.
        close(fds[0]);
        const FxResult again = CompileFx(kFxFull, nullptr, kFxMacros);
        size_t done = 0;
        // A write to a pipe may take only part of the data, so the loop goes on from where the
        // last one stopped. If it breaks off early, the parent receives fewer bytes and its
        // comparison fails.
        while (done < again.m_vBytes.size())
        {
            const ssize_t n = write(fds[1], again.m_vBytes.data() + done, again.m_vBytes.size() - done);
            if (n <= 0)
                break;
            done += (size_t)n;
        }
        // _exit ends the child without running exit handlers or flushing output buffers copied
        // from the parent, and the child does not go on with the remaining tests. The status tells
        // the parent whether the compile succeeded.
        _exit(again.m_hr == S_OK ? 0 : 1);
    }
    // Must come before the read loop: while the parent holds a write end open, read would never
    // report the end of the data.
    close(fds[1]);
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    ssize_t n;
    // The pipe is drained before waitpid, because a child with more data than the pipe can hold
    // stays blocked in write until someone reads.
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bytes, first.m_vBytes);
}

TEST(FxFrontEnd, EveryTruncatedContainerIsRefused)
{
    const FxResult r = CompileFx(kFxFull, nullptr, kFxMacros);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    tfEffectBlob blob;
    // The step grows with the size: every length below 64 is tried, then every second one, and at
    // 640 the step is 11. This keeps the number of reads small for a large container.
    for (size_t size = 0; size < r.m_vBytes.size(); size += 1 + size / 64)
        EXPECT_FALSE(tfEffectBlobRead(r.m_vBytes.data(), size, blob)) << size;
    std::vector<uint8_t> longer = r.m_vBytes;
    // A single extra byte must be refused too, so the reader has to account for the exact length.
    longer.push_back(0);
    EXPECT_FALSE(tfEffectBlobRead(longer.data(), longer.size(), blob));
    std::vector<uint8_t> older = r.m_vBytes;
    older[4] = 0; // another container version
    EXPECT_FALSE(tfEffectBlobRead(older.data(), older.size(), blob));
    // The same blob object went through all the refused reads, so this also shows that a failed
    // read does not spoil it for a later good one.
    EXPECT_TRUE(tfEffectBlobRead(r.m_vBytes.data(), r.m_vBytes.size(), blob));
}

// An effect found by fuzzing, whose vertex shader has a parameter with a type and a semantic but
// no name ("float3:p : POSITION"): the stage compiler crashed inside glslang on it; the effect
// now fails with an error naming the parameter.
TEST(FxFrontEnd, AnEntryPointParameterWithoutANameFailsTheEffect)
{
    std::ifstream in(TF_TEST_DATA_DIR "/fx_entry_point_unnamed_parameter.fx", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also gives an empty string, so the test stops here instead of
    // compiling nothing.
    ASSERT_FALSE(src.empty());
    // The effect sets its shaders through these two macros, and without them the text would not
    // form valid pass statements.
    const D3D_SHADER_MACRO macros[] = {{"VS_COMPILE_COMMAND", "VertexShader = compile vs_5_0"},
                                       {"PS_COMPILE_COMMAND", "PixelShader = compile ps_5_0"},
                                       {nullptr, nullptr}};
    const FxResult r = CompileFx(src, nullptr, macros);
    EXPECT_EQ(r.m_hr, E_FAIL);
    EXPECT_TRUE(r.m_vBytes.empty());
    // Two messages are expected: the effect's own, which names the shader and profile, and the
    // stage compiler's, which gives the cause.
    EXPECT_NE(r.m_sErrors.find("compiling 'VS' for vs_5_0 failed"), std::string::npos) << r.m_sErrors;
    EXPECT_NE(r.m_sErrors.find("error: parameter 1 of entry point 'VS' has no name"), std::string::npos) << r.m_sErrors;
}
