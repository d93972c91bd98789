/*
 * Compiles small HLSL sources through D3DCompile and checks the returned code, the error text and
 * what D3DReflect reads back from the code. CompileText fills a CompileResult, which owns the code
 * blob; the reflection tests pass that blob to ReflectBlob and must release the interface they
 * get. The compile tests add a FileTable as include handler, which records what was asked for and
 * whether each successful open was closed. The compile cache is shared by the whole process, so
 * the test that counts hits clears it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tfD3DCompiler.h"
#include "tfD3DCompilerControl.h"

namespace
{
// Owns one reference to the code blob and drops it at the end of the scope. Use a new object for
// each compile, because CompileText writes over m_pCode without releasing an earlier blob.
struct CompileResult
{
    // Starts as a failure, so a result that was never filled cannot pass for a success.
    HRESULT m_hr = E_FAIL;
    ID3DBlob* m_pCode = nullptr;
    std::string m_sErrors;
    ~CompileResult()
    {
        if (m_pCode)
            m_pCode->Release();
    }
};

// The source gets the name "test.hlsl", which is why the expected error texts below begin with it.
// The error text is copied by its length and its blob released here, so only the code blob
// outlives the call.
void CompileText(const std::string& src, const char* entry, const char* target, CompileResult& out,
                 ID3DInclude* include = nullptr, const D3D_SHADER_MACRO* macros = nullptr)
{
    ID3DBlob* errors = nullptr;
    out.m_hr =
        D3DCompile(src.data(), src.size(), "test.hlsl", macros, include, entry, target, 0, 0, &out.m_pCode, &errors);
    if (errors)
    {
        out.m_sErrors.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        errors->Release();
    }
}

// Returns null when the bytes are refused, so callers assert on the pointer before using it. On
// success the caller owns the reference and calls Release.
ID3D11ShaderReflection* ReflectBlob(ID3DBlob* code)
{
    void* out = nullptr;
    if (FAILED(D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), IID_ID3D11ShaderReflection, &out)))
        return nullptr;
    return static_cast<ID3D11ShaderReflection*>(out);
}

// main reads every member of both buffers and samples both textures, so none of them can drop out
// as unused. The registers are given out of declaration order (b2 before b0, t3 before t0) so that
// a bind point taken from the order of declaration would be noticed.
const char* kLayoutShader = R"(
struct Light { float3 dir; float power; float2 spot; };
cbuffer Frame : register(b2)
{
    float3 eye;
    float fog;
    float weights[3];
    float after;
    float2 pairs[2];
    float tail;
    float4x4 world;
    Light light;
    float end;
};
cbuffer Tint : register(b0) { float4 tint; };
Texture2D diffuse : register(t3);
SamplerState pointSampler : register(s1);
TextureCube sky : register(t0);
struct VIn { float3 pos : POSITION; float2 uv : TEXCOORD0; float4 extra : TEXCOORD3; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD1; float4 col : COLOR0; };
VOut main(VIn v)
{
    VOut o;
    o.pos = mul(float4(v.pos, 1), world) + eye.xyzz * fog + weights[2] + after + pairs[1].xyxy + tail + end;
    o.pos += float4(light.dir * light.power, light.spot.x);
    o.uv = v.uv;
    o.col = diffuse.SampleLevel(pointSampler, v.uv, 0) * tint + sky.SampleLevel(pointSampler, v.extra.xyz, 0);
    return o;
}
)";

// Compares each variable of Frame with a table worked out by hand from the HLSL packing rules:
// registers are 16 bytes, a vector may not straddle two of them, and arrays, matrices and
// structures start a new one.
TEST(D3DCompilerReflect, ConstantBufferLayoutFollowsHlslPacking)
{
    CompileResult r;
    CompileText(kLayoutShader, "main", "vs_5_0", r);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    ID3D11ShaderReflection* refl = ReflectBlob(r.m_pCode);
    ASSERT_NE(refl, nullptr);
    ID3D11ShaderReflectionConstantBuffer* frame = refl->GetConstantBufferByName("Frame");
    D3D11_SHADER_BUFFER_DESC bd{};
    ASSERT_EQ(frame->GetDesc(&bd), S_OK);
    // One row per variable in declaration order. An elements value of 0 means that the variable is
    // not an array.
    struct Expected
    {
        const char* name;
        UINT offset;
        UINT size;
        D3D_SHADER_VARIABLE_CLASS cls;
        UINT rows, columns, elements;
    };
    // Array elements before the last take a whole register: weights needs 16 + 16 + 4 = 36 bytes
    // and ends at 52, where after fits. pairs must start a register, so it begins at 64, takes 16
    // + 8 = 24 bytes and leaves room for tail at 88. light takes 12 + 4 + 8 = 24 bytes from 160,
    // so end lands at 184.
    const Expected table[] = {
        {"eye", 0, 12, D3D_SVC_VECTOR, 1, 3, 0},
        {"fog", 12, 4, D3D_SVC_SCALAR, 1, 1, 0},      // a scalar fills the float3's register
        {"weights", 16, 36, D3D_SVC_SCALAR, 1, 1, 3}, // each element starts a register
        {"after", 52, 4, D3D_SVC_SCALAR, 1, 1, 0},    // packs after the last element
        {"pairs", 64, 24, D3D_SVC_VECTOR, 1, 2, 2},
        {"tail", 88, 4, D3D_SVC_SCALAR, 1, 1, 0},
        {"world", 96, 64, D3D_SVC_MATRIX_COLUMNS, 4, 4, 0},
        {"light", 160, 24, D3D_SVC_STRUCT, 1, 1, 0},
        {"end", 184, 4, D3D_SVC_SCALAR, 1, 1, 0},
    };
    // Asserted before the loop, because the loop uses the table's index for the reflected
    // variables as well.
    ASSERT_EQ(bd.Variables, std::size(table));
    // The last variable ends at 188, and the buffer size is rounded up to the next 16 bytes, 192.
    EXPECT_EQ(bd.Size, 192u);
    for (size_t i = 0; i < std::size(table); ++i)
    {
        SCOPED_TRACE(table[i].name);
        ID3D11ShaderReflectionVariable* v = frame->GetVariableByIndex((UINT)i);
        D3D11_SHADER_VARIABLE_DESC vd{};
        ASSERT_EQ(v->GetDesc(&vd), S_OK);
        EXPECT_STREQ(vd.Name, table[i].name);
        EXPECT_EQ(vd.StartOffset, table[i].offset);
        EXPECT_EQ(vd.Size, table[i].size);
        D3D11_SHADER_TYPE_DESC td{};
        ASSERT_EQ(v->GetType()->GetDesc(&td), S_OK);
        // A 4x4 matrix takes 64 bytes in either majority, so both matrix classes are accepted for
        // it while the other classes must match exactly.
        if (table[i].cls != D3D_SVC_MATRIX_COLUMNS)
            EXPECT_EQ(td.Class, table[i].cls);
        else
            EXPECT_TRUE(td.Class == D3D_SVC_MATRIX_COLUMNS || td.Class == D3D_SVC_MATRIX_ROWS);
        EXPECT_EQ(td.Rows, table[i].rows);
        EXPECT_EQ(td.Columns, table[i].columns);
        EXPECT_EQ(td.Elements, table[i].elements);
    }
    // Members of the nested structure, offsets inside it.
    ID3D11ShaderReflectionType* light = frame->GetVariableByName("light")->GetType();
    D3D11_SHADER_TYPE_DESC ld{};
    ASSERT_EQ(light->GetDesc(&ld), S_OK);
    ASSERT_EQ(ld.Members, 3u);
    // Offsets count from the start of the structure, not of the buffer: power is at 12 here and at
    // 160 + 12 = 172 in Frame.
    const std::pair<const char*, UINT> members[] = {{"dir", 0}, {"power", 12}, {"spot", 16}};
    for (UINT i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(light->GetMemberTypeName(i), members[i].first);
        D3D11_SHADER_TYPE_DESC md{};
        ASSERT_EQ(light->GetMemberTypeByIndex(i)->GetDesc(&md), S_OK);
        EXPECT_EQ(md.Offset, members[i].second);
    }
    // An index or name that does not exist still yields an object, not null, and the failure shows
    // in its GetDesc. That lets callers chain the calls without a null check in between.
    EXPECT_EQ(light->GetMemberTypeByIndex(9)->GetDesc(&ld), E_FAIL);
    EXPECT_EQ(refl->GetConstantBufferByName("Missing")->GetDesc(&bd), E_FAIL);
    // Only the reflection interface is reference counted. The buffer, variable and type pointers
    // obtained from it have no Release of their own.
    refl->Release();
}

// Checks the bind point and type of each resource and the semantics of both signatures, using the
// same shader as the layout test.
TEST(D3DCompilerReflect, BoundResourcesAndSignatures)
{
    CompileResult r;
    CompileText(kLayoutShader, "main", "vs_5_0", r);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    ID3D11ShaderReflection* refl = ReflectBlob(r.m_pCode);
    ASSERT_NE(refl, nullptr);
    D3D11_SHADER_DESC sd{};
    ASSERT_EQ(refl->GetDesc(&sd), S_OK);
    // The upper 16 bits tell the shader stage: 0xFFFE for a vertex shader, and 0xFFFF in the pixel
    // shader test below.
    EXPECT_EQ(sd.Version >> 16, 0xFFFEu);
    EXPECT_EQ(sd.ConstantBuffers, 2u);
    // Keyed by name, so the test does not depend on the order in which resources are listed.
    std::map<std::string, std::pair<D3D_SHADER_INPUT_TYPE, UINT>> bound;
    std::map<std::string, D3D_SRV_DIMENSION> dims;
    for (UINT i = 0; i < sd.BoundResources; ++i)
    {
        D3D11_SHADER_INPUT_BIND_DESC b{};
        ASSERT_EQ(refl->GetResourceBindingDesc(i, &b), S_OK);
        bound[b.Name] = {b.Type, b.BindPoint};
        dims[b.Name] = b.Dimension;
    }
    const std::map<std::string, std::pair<D3D_SHADER_INPUT_TYPE, UINT>> expected = {
        {"Frame", {D3D_SIT_CBUFFER, 2}},
        {"Tint", {D3D_SIT_CBUFFER, 0}},
        {"diffuse", {D3D_SIT_TEXTURE, 3}},
        {"sky", {D3D_SIT_TEXTURE, 0}},
        {"pointSampler", {D3D_SIT_SAMPLER, 1}}};
    // Comparing whole maps also catches a resource that should not be listed, which looking up the
    // five names would not.
    EXPECT_EQ(bound, expected);
    EXPECT_EQ(dims["diffuse"], D3D_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(dims["sky"], D3D_SRV_DIMENSION_TEXTURECUBE);

    // Collects one signature as "NAME/index" strings and sorts them, so the order of parameters is
    // left open. It uses EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    auto params = [&](bool input) {
        std::vector<std::string> out;
        const UINT n = input ? sd.InputParameters : sd.OutputParameters;
        for (UINT i = 0; i < n; ++i)
        {
            D3D11_SIGNATURE_PARAMETER_DESC p{};
            EXPECT_EQ(input ? refl->GetInputParameterDesc(i, &p) : refl->GetOutputParameterDesc(i, &p), S_OK);
            out.push_back(std::string(p.SemanticName) + "/" + std::to_string(p.SemanticIndex));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // The digits at the end of a semantic become its index and leave the name: TEXCOORD3 is
    // reported as TEXCOORD with index 3, and POSITION without digits has index 0.
    EXPECT_EQ(params(true), (std::vector<std::string>{"POSITION/0", "TEXCOORD/0", "TEXCOORD/3"}));
    EXPECT_EQ(params(false), (std::vector<std::string>{"COLOR/0", "SV_Position/0", "TEXCOORD/1"}));
    D3D11_SIGNATURE_PARAMETER_DESC p{};
    // The shader has three inputs, so 7 is out of range; here the call itself reports it, unlike
    // the lookups by name or index in the layout test.
    EXPECT_EQ(refl->GetInputParameterDesc(7, &p), E_INVALIDARG);
    refl->Release();
}

// Outputs of a pixel shader must come back as render targets, with the semantic's digit as the
// target index and in ascending order.
TEST(D3DCompilerReflect, PixelOutputsAreTargets)
{
    CompileResult r;
    CompileText("struct O { float4 a : SV_Target0; float4 b : SV_Target1; };\n"
                "O main(float4 p : SV_Position, float2 uv : TEXCOORD2) { O o; o.a = uv.xyxy; o.b = p; return o; }",
                "main", "ps_4_0", r);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    ID3D11ShaderReflection* refl = ReflectBlob(r.m_pCode);
    ASSERT_NE(refl, nullptr);
    D3D11_SHADER_DESC sd{};
    refl->GetDesc(&sd);
    // The low byte holds the shader model with the major number in the upper four bits, so 4.0
    // reads 0x40.
    EXPECT_EQ(sd.Version, (0xFFFFu << 16) | 0x40u);
    ASSERT_EQ(sd.OutputParameters, 2u);
    for (UINT i = 0; i < 2; ++i)
    {
        D3D11_SIGNATURE_PARAMETER_DESC p{};
        ASSERT_EQ(refl->GetOutputParameterDesc(i, &p), S_OK);
        EXPECT_STREQ(p.SemanticName, "SV_Target");
        EXPECT_EQ(p.SemanticIndex, i);
        EXPECT_EQ(p.SystemValueType, D3D_NAME_TARGET);
    }
    refl->Release();
}

// Takes one good blob and alters a copy of its bytes in several ways; each altered form must be
// refused with an error code instead of being read.
TEST(D3DCompilerReflect, RefusesForeignOrDamagedBytes)
{
    CompileResult r;
    CompileText("float4 main(float4 p : POSITION) : SV_Position { return p; }", "main", "vs_4_0", r);
    ASSERT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(r.m_pCode->GetBufferPointer()),
                               static_cast<uint8_t*>(r.m_pCode->GetBufferPointer()) + r.m_pCode->GetBufferSize());
    void* out = nullptr;
    // The bytes are intact here, so the refusal comes from the interface id alone and has its own
    // error code.
    EXPECT_EQ(D3DReflect(bytes.data(), bytes.size(), IID_ID3D11Debug, &out), E_NOINTERFACE);
    // The cuts cover no data at all, a few bytes, half the data, and everything but the last byte.
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 2, bytes.size() - 1})
    {
        EXPECT_EQ(D3DReflect(bytes.data(), cut, IID_ID3D11ShaderReflection, &out), E_INVALIDARG) << cut;
        EXPECT_EQ(out, nullptr);
    }
    std::vector<uint8_t> damaged = bytes;
    // Flipping every bit of the first byte is sure to change it, whatever its value was.
    damaged[0] ^= 0xFF;
    EXPECT_EQ(D3DReflect(damaged.data(), damaged.size(), IID_ID3D11ShaderReflection, &out), E_INVALIDARG);
    // A huge count inside stays bounded.
    damaged = bytes;
    // The copy was restored just above, so the overwritten count is the only difference from the
    // good bytes. Four bytes of 0xFF read as 4294967295.
    std::memset(damaged.data() + 20, 0xFF, 4);
    EXPECT_EQ(D3DReflect(damaged.data(), damaged.size(), IID_ID3D11ShaderReflection, &out), E_INVALIDARG);
}

// Serves includes from memory. Open hands out pointers into the strings of m_Files, so the table
// must not change while a compile is running.
class FileTable : public ID3DInclude
{
public:
    HRESULT Open(D3D_INCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
    {
        // The name is recorded before the lookup, so that a request for a file not in the table
        // can be checked too.
        m_vAsked.push_back(name);
        auto it = m_Files.find(name);
        if (it == m_Files.end())
            return E_FAIL;
        *data = it->second.data();
        *bytes = (UINT)it->second.size();
        // Counted only on success, because a failed Open has no matching Close. After a compile
        // the count must be back at 0.
        ++m_iOpen;
        return S_OK;
    }
    HRESULT Close(const void*) override
    {
        --m_iOpen;
        return S_OK;
    }
    std::map<std::string, std::string> m_Files;
    std::vector<std::string> m_vAsked;
    int m_iOpen = 0;
};

// FACTOR is defined only by the macro list and used only inside the included file, so the compile
// succeeds only if the macros also apply to included text.
TEST(D3DCompilerCompile, IncludesAndMacrosReachTheSource)
{
    FileTable files;
    files.m_Files["common.hlsl"] = "float4 Scale(float4 v) { return v * FACTOR; }\n";
    // The list has no length; the pair of null pointers ends it.
    const D3D_SHADER_MACRO macros[] = {{"FACTOR", "2.0"}, {nullptr, nullptr}};
    CompileResult r;
    CompileText("#include \"common.hlsl\"\nfloat4 main(float4 p : POSITION) : SV_Position { return Scale(p); }", "main",
                "vs_5_0", r, &files, macros);
    EXPECT_EQ(r.m_hr, S_OK) << r.m_sErrors;
    EXPECT_EQ(files.m_vAsked, std::vector<std::string>{"common.hlsl"});
    EXPECT_EQ(files.m_iOpen, 0);
}

TEST(D3DCompilerCompile, CacheAnswersTheSameInputOnly)
{
    // The hit counts below are absolute, so the test must start from a cleared cache, whatever ran
    // before it.
    tfD3DCompilerClearCache();
    const std::string src = "float4 main(float4 p : POSITION) : SV_Position { return p * SCALE; }";
    const D3D_SHADER_MACRO two[] = {{"SCALE", "2"}, {nullptr, nullptr}};
    const D3D_SHADER_MACRO three[] = {{"SCALE", "3"}, {nullptr, nullptr}};
    CompileResult a, b, c;
    CompileText(src, "main", "vs_5_0", a, nullptr, two);
    CompileText(src, "main", "vs_5_0", b, nullptr, two);
    ASSERT_EQ(a.m_hr, S_OK) << a.m_sErrors;
    ASSERT_EQ(b.m_hr, S_OK);
    // The first compile fills the cache and the second, equal in source, entry, target and macros,
    // is answered from it: one hit.
    EXPECT_EQ(tfD3DCompilerCacheHits(), 1u);
    const std::string bytesA(static_cast<char*>(a.m_pCode->GetBufferPointer()), a.m_pCode->GetBufferSize());
    EXPECT_EQ(bytesA, std::string(static_cast<char*>(b.m_pCode->GetBufferPointer()), b.m_pCode->GetBufferSize()));
    CompileText(src, "main", "vs_5_0", c, nullptr, three); // other macros: compiled anew
    ASSERT_EQ(c.m_hr, S_OK);
    EXPECT_EQ(tfD3DCompilerCacheHits(), 1u);
    EXPECT_NE(bytesA, std::string(static_cast<char*>(c.m_pCode->GetBufferPointer()), c.m_pCode->GetBufferSize()));
    // Sources with includes are compiled every time: the included file may have changed.
    FileTable files;
    // The included text stays the same between the next two compiles, so only the presence of an
    // include can keep the cache from answering.
    files.m_Files["k.hlsl"] = "#define K 1\n";
    CompileResult d, e;
    CompileText("#include \"k.hlsl\"\n" + src, "main", "vs_5_0", d, &files, two);
    CompileText("#include \"k.hlsl\"\n" + src, "main", "vs_5_0", e, &files, two);
    EXPECT_EQ(e.m_hr, S_OK);
    // Two requests show that both compiles opened the file, and the hit count stays at 1.
    EXPECT_EQ(files.m_vAsked.size(), 2u);
    EXPECT_EQ(tfD3DCompilerCacheHits(), 1u);
}

TEST(D3DCompilerCompile, FailuresCarryTheirText)
{
    struct Case
    {
        const char* what;
        const char* source;
        const char* entry;
        const char* target;
        const char* expectInErrors;
    };
    const Case cases[] = {
        {"syntax error", "float4 main() : SV_Position\n{\n  return float4(1,2,3,4)\n}\n", "main", "vs_5_0",
         "test.hlsl(4)"},
        {"unknown entry point", "float4 main() : SV_Position { return 0; }\n", "other", "vs_5_0", "other"},
        {"unknown target", "float4 main() : SV_Position { return 0; }\n", "main", "cs_5_0", "cs_5_0"},
        {"missing include", "#include \"nowhere.hlsl\"\nfloat4 main() : SV_Position { return 0; }\n", "main", "vs_5_0",
         "test.hlsl(1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The table is empty, so any include a source asks for cannot be opened.
        FileTable files;
        CompileResult r;
        CompileText(c.source, c.entry, c.target, r, &files);
        EXPECT_TRUE(FAILED(r.m_hr));
        EXPECT_EQ(r.m_pCode, nullptr);
        EXPECT_NE(r.m_sErrors.find(c.expectInErrors), std::string::npos) << r.m_sErrors;
        // Only the source with an include may ask the handler, and it asks exactly once.
        if (std::strstr(c.source, "nowhere"))
        {
            EXPECT_EQ(files.m_vAsked, std::vector<std::string>{"nowhere.hlsl"});
        }
    }
}

// Effect files keep several entry points in one source and name each.
TEST(D3DCompilerCompile, NamedEntryPointsOfOneSourceEachCompile)
{
    // There is no function called main in this source, so the "main" row fails only if the
    // compiler does not fall back to another function.
    const char* source = "float4 VSMain(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
                         "float4 PSMain() : SV_Target { return float4(1, 0, 0, 1); }\n";
    const struct
    {
        const char* entry;
        const char* target;
        bool compiles;
    } cases[] = {
        {"VSMain", "vs_5_0", true}, {"PSMain", "ps_5_0", true}, {"main", "vs_5_0", false}, {"GSMain", "vs_5_0", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        CompileResult r;
        CompileText(source, c.entry, c.target, r);
        EXPECT_EQ(c.compiles, SUCCEEDED(r.m_hr)) << r.m_sErrors;
        // The result code and the blob must agree: code is returned exactly when the compile
        // succeeded.
        EXPECT_EQ(c.compiles, r.m_pCode != nullptr);
    }
}
} // namespace

// glslang's grammar crashes on a parameter whose array dimension does not close right after its
// size: such sources fail with an error before it runs; well-formed brackets still compile.
TEST(D3DCompilerCompile, ArrayDimensionsAreCheckedBeforeTheGrammar)
{
    // Each parameter text is placed between the parentheses of main. "float3 p[2" becomes
    // "main(float3 p[2)", where the closing parenthesis meets a bracket that is still open. The
    // good rows hold a conditional operator, a cast and an exponent, so a colon or a sign inside a
    // dimension must not be refused on sight.
    const struct
    {
        const char* param;
        bool compiles;
        const char* expectInErrors;
    } cases[] = {
        {"float3 p[: POSITION", false, "unbalanced ')'"},
        {"float3 p[", false, "unbalanced ')'"},
        {"float3 p[2", false, "unbalanced ')'"},
        {"float3 p[:]", false, "malformed array dimension near ':'"},
        {"float3 p[;]", false, "malformed array dimension near ';'"},
        {"float3 p[2 3]", false, "malformed array dimension near '3'"},
        {"float3 p[a b]", false, "malformed array dimension near 'b'"},
        {"float3 p[, float2 u", false, "unbalanced ')'"},
        {"float3 p[2] : POSITION", true, ""},
        {"float3 p[(2 > 1) ? 2 : 3] : POSITION", true, ""},
        {"float3 p[(int)2.0e+0f] : POSITION", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.param);
        // The body has well-formed brackets in other roles: a dimension that comes from a macro,
        // an [unroll] attribute and an index with a conditional operator. The good rows compile
        // only if the check lets all of these pass.
        const std::string src = std::string("#define ARR [2]\nfloat4 main(") + c.param +
                                ") : SV_Position\n{\n  float k ARR = {1, 2};\n  [unroll] for (int i = 0; i < 2; ++i) "
                                "k[i] += 1;\n  return float4(k[0], k[1 > 0 ? 1 : 0], 0, 1);\n}\n";
        CompileResult r;
        CompileText(src, "main", "vs_5_0", r);
        EXPECT_EQ(SUCCEEDED(r.m_hr), c.compiles) << r.m_sErrors;
        if (!c.compiles)
        {
            EXPECT_EQ(r.m_pCode, nullptr);
            EXPECT_NE(r.m_sErrors.find(std::string("test.hlsl: error: ") + c.expectInErrors), std::string::npos)
                << r.m_sErrors;
        }
    }
}

// glslang's entry-point transform reads through a null pointer when a parameter of the entry
// point has no name: such sources fail with an error naming the parameter before it runs. Named
// parameters in every form still compile, and other functions may leave a parameter unnamed.
TEST(D3DCompilerCompile, EntryPointParametersWithoutANameAreRefusedBeforeTheGrammar)
{
    // Parameters are counted from 1, and uniform ones count too. In "vector<float, 3>" the comma
    // belongs to the type, so the message must still speak of parameter 1. An empty list and
    // "void" have no parameter that could lack a name.
    const struct
    {
        const char* params;
        bool compiles;
        const char* expectInErrors;
    } cases[] = {
        {"float3 : POSITION", false, "parameter 1 of entry point 'main' has no name"},
        {"float3", false, "parameter 1 of entry point 'main' has no name"},
        {"float3 p : POSITION, in float2 : TEXCOORD0", false, "parameter 2 of entry point 'main' has no name"},
        {"uniform float4x4 : WORLD, float3 p : POSITION", false, "parameter 1 of entry point 'main' has no name"},
        {"vector<float, 3> : POSITION", false, "parameter 1 of entry point 'main' has no name"},
        {"", true, ""},
        {"void", true, ""},
        {"float3 p : POSITION", true, ""},
        {"in float3 p : POSITION, uniform float k = 1.0f", true, ""},
        {"vector<float, 3> p : POSITION, float2 uv[2] : TEXCOORD0", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.params);
        // Helper leaves its own parameter unnamed in every source, so each good row also shows
        // that the rule applies to the entry point alone.
        const std::string src = std::string("float Helper(float) { return 1; }\nfloat4 main(") + c.params +
                                ") : SV_Position\n{\n  return float4(Helper(2), 0, 0, 1);\n}\n";
        CompileResult r;
        CompileText(src, "main", "vs_5_0", r);
        EXPECT_EQ(SUCCEEDED(r.m_hr), c.compiles) << r.m_sErrors;
        if (!c.compiles)
        {
            EXPECT_EQ(r.m_pCode, nullptr);
            EXPECT_NE(r.m_sErrors.find(std::string("test.hlsl: error: ") + c.expectInErrors), std::string::npos)
                << r.m_sErrors;
        }
    }
}
