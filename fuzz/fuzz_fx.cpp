// Effect files and compiled effects. The first byte picks the reader: 0 the effect front end
// (the rest is an effect source; "inc.fxh" includes the same bytes again), 1 the compiled-effect
// container, 2 a real compiled effect damaged by the rest (pairs of offset and byte). Bad bytes
// must fail with a message, never crash; a container that reads is written back to the same
// bytes. 3 reads the rest as an effect cache file (compiled bytes and dependency pairs); one
// that reads is written back to the same bytes.
#include <cstring>

#include "EffectFactory.h"

#include "tfD3DCompiler.h"
#include "tfEffectBlob.h"
#include "tfFuzzSupport.h"

namespace
{
class FuzzFxInclude final : public ID3DInclude
{
public:
    FuzzFxInclude(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}
    HRESULT Open(D3D_INCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
    {
        if (std::strcmp(name, "inc.fxh") != 0)
            return E_FAIL;
        *data = m_pData;
        *bytes = (UINT)m_uSize;
        return S_OK;
    }
    HRESULT Close(const void*) override { return S_OK; }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
};

// A compiled effect with buffers, a structure, annotations, a sampler, states and two passes.
std::vector<uint8_t> FuzzFxRealBlob()
{
    const char* const source = R"(
struct Light { float3 dir; float power; };
float4x4 WorldViewProj < string UIName = "wvp"; >;
float Alpha = 0.5f;
Light Lights[2];
Texture2D DiffTex;
SamplerState DiffSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };
cbuffer Extra { int Count = 2; };
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj) * Lights[1].power; }
float4 PS() : SV_Target { return DiffTex.Sample(DiffSampler, float2(0, 0)) * Alpha * Count; }
technique11 t0 < int Order = 1; >
{
    pass p0 { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); }
    pass p1 { SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF); }
}
)";
    ID3DBlob* code = nullptr;
    std::vector<uint8_t> bytes;
    if (SUCCEEDED(D3DCompile(source, std::strlen(source), "real.fx", nullptr, nullptr, nullptr, "fx_5_0", 0, 0, &code,
                             nullptr)) &&
        code)
    {
        const uint8_t* p = static_cast<const uint8_t*>(code->GetBufferPointer());
        bytes.assign(p, p + code->GetBufferSize());
        code->Release();
    }
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode == 0)
    {
        if (size > 16384)
            return 0; // long sources only slow the stage compiler down
        FuzzFxInclude include(data, size);
        const D3D_SHADER_MACRO macros[] = {{"VS_COMPILE_COMMAND", "VertexShader = compile vs_5_0"},
                                           {"PS_COMPILE_COMMAND", "PixelShader = compile ps_5_0"},
                                           {nullptr, nullptr}};
        ID3DBlob* code = nullptr;
        ID3DBlob* errors = nullptr;
        const HRESULT hr =
            D3DCompile(data, size, "fuzz.fx", macros, &include, nullptr, "fx_5_0", 0x1000, 0, &code, &errors);
        if (SUCCEEDED(hr))
        {
            TF_FUZZ_CHECK(code != nullptr);
            tfEffectBlob blob;
            TF_FUZZ_CHECK(tfEffectBlobRead(code->GetBufferPointer(), code->GetBufferSize(), blob));
        }
        else
            TF_FUZZ_CHECK(code == nullptr && errors != nullptr && errors->GetBufferSize() > 0);
        if (code)
            code->Release();
        if (errors)
            errors->Release();
        return 0;
    }
    if (mode == 3)
    {
        const std::string file(reinterpret_cast<const char*>(data), size);
        oxVString dependencies;
        std::string compiled;
        if (WrapperDx11::EffectFactory::ParseCacheBytes(file, dependencies, compiled))
        {
            TF_FUZZ_CHECK(dependencies.size() % 2 == 0);
            TF_FUZZ_CHECK(WrapperDx11::EffectFactory::MakeCacheBytes(compiled, dependencies) == file);
        }
        return 0;
    }
    std::vector<uint8_t> damaged;
    if (mode == 2)
    {
        static const std::vector<uint8_t> s_Real = FuzzFxRealBlob();
        damaged = s_Real;
        for (size_t i = 0; i + 2 < size && !damaged.empty(); i += 3)
        {
            const size_t at = ((size_t)data[i] << 8 | data[i + 1]) % damaged.size();
            damaged[at] = data[i + 2];
        }
        if (size % 3 == 1 && !damaged.empty())
            damaged.resize(damaged.size() - data[size - 1] % damaged.size());
        data = damaged.data();
        size = damaged.size();
    }
    tfEffectBlob blob;
    if (!tfEffectBlobRead(data, size, blob))
        return 0;
    const std::vector<uint8_t> again = tfEffectBlobWrite(blob);
    TF_FUZZ_CHECK(again.size() == size && std::memcmp(again.data(), data, size) == 0);
    return 0;
}
