// Effect files and compiled effects. The first byte picks the reader: 0 the effect front end
// (the rest is an effect source; "inc.fxh" includes the same bytes again), 1 the compiled-effect
// container. Bad bytes must fail with a message, never crash; a container that reads is
// written back to the same bytes.
#include <cstring>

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
    tfEffectBlob blob;
    if (!tfEffectBlobRead(data, size, blob))
        return 0;
    const std::vector<uint8_t> again = tfEffectBlobWrite(blob);
    TF_FUZZ_CHECK(again.size() == size && std::memcmp(again.data(), data, size) == 0);
    return 0;
}
