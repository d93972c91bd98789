// Compiled shader containers, as the engine hands them to reflection and the GL back
// end: the input is reflected, then every buffer, variable, type, binding and
// signature it answers is walked. Damaged bytes must fail, never crash.
#include "tfD3DCompiler.h"
#include "tfFuzzSupport.h"

namespace
{
void WalkType(ID3D11ShaderReflectionType* type, int depth)
{
    D3D11_SHADER_TYPE_DESC desc{};
    if (!type || depth > 8 || FAILED(type->GetDesc(&desc)))
        return;
    for (UINT m = 0; m < desc.Members && m < 64; ++m)
    {
        const char* name = type->GetMemberTypeName(m);
        if (name)
            TF_FUZZ_CHECK(type->GetMemberTypeByName(name) != nullptr);
        WalkType(type->GetMemberTypeByIndex(m), depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    void* out = nullptr;
    if (FAILED(D3DReflect(data, size, IID_ID3D11ShaderReflection, &out)))
    {
        TF_FUZZ_CHECK(out == nullptr);
        return 0;
    }
    auto* reflection = static_cast<ID3D11ShaderReflection*>(out);
    D3D11_SHADER_DESC desc{};
    if (SUCCEEDED(reflection->GetDesc(&desc)))
    {
        for (UINT b = 0; b < desc.ConstantBuffers && b < 256; ++b)
        {
            ID3D11ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(b);
            D3D11_SHADER_BUFFER_DESC bufferDesc{};
            if (!buffer || FAILED(buffer->GetDesc(&bufferDesc)))
                continue;
            for (UINT v = 0; v < bufferDesc.Variables && v < 1024; ++v)
            {
                ID3D11ShaderReflectionVariable* variable = buffer->GetVariableByIndex(v);
                D3D11_SHADER_VARIABLE_DESC variableDesc{};
                if (variable && SUCCEEDED(variable->GetDesc(&variableDesc)))
                    WalkType(variable->GetType(), 0);
            }
        }
        D3D11_SHADER_INPUT_BIND_DESC bind{};
        for (UINT r = 0; r < desc.BoundResources && r < 256; ++r)
            reflection->GetResourceBindingDesc(r, &bind);
        D3D11_SIGNATURE_PARAMETER_DESC parameter{};
        for (UINT p = 0; p < desc.InputParameters && p < 256; ++p)
            reflection->GetInputParameterDesc(p, &parameter);
        for (UINT p = 0; p < desc.OutputParameters && p < 256; ++p)
            reflection->GetOutputParameterDesc(p, &parameter);
        // Asking past the end answers a failing object, never a crash.
        reflection->GetConstantBufferByIndex(desc.ConstantBuffers);
        TF_FUZZ_CHECK(FAILED(reflection->GetResourceBindingDesc(desc.BoundResources, &bind)));
    }
    reflection->Release();
    return 0;
}
