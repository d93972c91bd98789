// The effect front end: preprocess, parse the effect part, hand the remaining plain HLSL to the
// stage compiler once per (entry point, profile), check the layout against each stage's
// reflection and write the effect container.
#include <cstring>
#include <map>

#include "tfD3DCompilerInternal.h"
#include "tfFxInternal.h"

namespace tfFx
{
namespace
{
// Compiles an effect by giving each requested stage the same HLSL text, made of the tokens the
// parser did not cut. While that text is built, an FxSourceLine is stored for each output line,
// and stage errors are traced back through this list to the place the author wrote. Each compiled
// stage is then reflected, both to confirm the parser's layout and to collect its slots.
// CompileEffect drives these steps on the blob inside the Parsed result and produces code only
// once every stage has passed.
struct FxSourceLine
{
    uint32_t m_uFile;
    uint32_t m_uLine;
    uint32_t m_uColumn;
};

// The kept tokens as text: one output line per source line that keeps tokens, pragmas alone on
// their line. lines[i] is where output line i + 1 comes from.
std::string FxHlslText(const Preprocessed& pp, const std::vector<bool>& cut, std::vector<FxSourceLine>& lines)
{
    std::string text;
    bool open = false;
    uint32_t file = 0, line = 0;
    for (size_t i = 0; i < pp.m_vTokens.size(); ++i)
    {
        // cut is indexed by token, so it needs an entry for each token in pp.
        if (cut[i])
            continue;
        const Token& t = pp.m_vTokens[i];
        const bool pragma = t.m_eKind == Token_PRAGMA;
        if (!open || pragma || t.m_uFile != file || t.m_uLine != line)
        {
            if (open)
                text += '\n';
            lines.push_back({t.m_uFile, t.m_uLine, t.m_uColumn});
            file = t.m_uFile;
            line = t.m_uLine;
            open = true;
        }
        else
            text += ' ';
        text += t.m_sText;
        if (pragma)
        {
            text += '\n';
            open = false;
        }
    }
    text += '\n';
    return text;
}

// "name(line): error: text" of the stage compiler back to the effect's files and lines.
std::string FxRemap(const std::string& log, const std::string& name, const Preprocessed& pp,
                    const std::vector<FxSourceLine>& lines)
{
    std::string out;
    size_t from = 0;
    while (from < log.size())
    {
        size_t end = log.find('\n', from);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(from, end - from);
        from = end + 1;
        const std::string head = name + "(";
        const size_t close = line.find("): ", head.size());
        // Only lines of the form name(digits): are rewritten. For "fx(12): error: X" the head is
        // "fx(", the first non-digit is the closing bracket, and the position comes from
        // lines[11]. Anything else, such as "fx(12,5): ", passes through unchanged.
        if (line.compare(0, head.size(), head) == 0 && close != std::string::npos && close > head.size() &&
            line.find_first_not_of("0123456789", head.size()) == close)
        {
            const unsigned long n = std::strtoul(line.c_str() + head.size(), nullptr, 10);
            if (n >= 1 && n <= lines.size())
            {
                const FxSourceLine& s = lines[n - 1];
                Token at;
                at.m_uFile = s.m_uFile;
                at.m_uLine = s.m_uLine;
                at.m_uColumn = s.m_uColumn;
                std::string rest = line.substr(close + 3);
                if (rest.compare(0, 7, "error: ") == 0)
                    rest.erase(0, 7);
                line = ErrorAt(pp, at, rest);
            }
        }
        out += line + "\n";
    }
    return out;
}

void FxSetError(ID3DBlob** errors, const std::string& text)
{
    if (!errors)
        return;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The closing zero lets callers read the blob as a C string.
    bytes.push_back(0);
    *errors = tfD3DCompiler::NewBlob(std::move(bytes));
}

// The first variable of that name wins. A null name skips the loop and gives TF_EFFECT_NONE.
uint32_t FxFindVariable(const tfEffectBlob& blob, const char* name)
{
    for (size_t i = 0; name && i < blob.m_vVariables.size(); ++i)
        if (blob.m_vVariables[i].m_Type.m_sName == name)
            return (uint32_t)i;
    return TF_EFFECT_NONE;
}

uint32_t FxFindBuffer(const tfEffectBlob& blob, const char* name)
{
    if (!name)
        return TF_EFFECT_NONE;
    // Both spellings give index 0 without a search, so the global variables must be the first
    // buffer in the blob.
    if (std::strcmp(name, "$Global") == 0 || std::strcmp(name, "$Globals") == 0)
        return 0;
    for (size_t i = 0; i < blob.m_vBuffers.size(); ++i)
        if (blob.m_vBuffers[i].m_sName == name)
            return (uint32_t)i;
    return TF_EFFECT_NONE;
}

// Checks our layout against the stage's and lists where the stage finds each resource.
bool FxCheckStage(tfEffectBlob& blob, tfEffectShader& shader, const Token& at, const Preprocessed& pp,
                  std::string& error)
{
    void* out = nullptr;
    if (FAILED(D3DReflect(shader.m_vCode.data(), shader.m_vCode.size(), IID_ID3D11ShaderReflection, &out)))
    {
        error = ErrorAt(pp, at, "the compiled shader cannot be reflected");
        return false;
    }
    auto* reflection = static_cast<ID3D11ShaderReflection*>(out);
    D3D11_SHADER_DESC desc{};
    // From here on failures clear ok instead of returning, so that every path reaches the Release
    // at the end.
    bool ok = SUCCEEDED(reflection->GetDesc(&desc));
    for (UINT b = 0; ok && b < desc.ConstantBuffers; ++b)
    {
        ID3D11ShaderReflectionConstantBuffer* cb = reflection->GetConstantBufferByIndex(b);
        D3D11_SHADER_BUFFER_DESC bd{};
        if (FAILED(cb->GetDesc(&bd)))
            continue;
        const uint32_t index = FxFindBuffer(blob, bd.Name);
        if (index == TF_EFFECT_NONE)
        {
            error = ErrorAt(pp, at, std::string("constant buffer '") + bd.Name + "' is unknown to the effect");
            ok = false;
            break;
        }
        for (UINT v = 0; v < bd.Variables; ++v)
        {
            D3D11_SHADER_VARIABLE_DESC vd{};
            if (FAILED(cb->GetVariableByIndex(v)->GetDesc(&vd)))
                continue;
            const uint32_t var = FxFindVariable(blob, vd.Name);
            // The name alone is not enough: the variable must also sit in the same buffer at the
            // same offset. If the effect has it at 16 and the shader at 20, values written by the
            // effect would land in the wrong bytes.
            if (var == TF_EFFECT_NONE || blob.m_vVariables[var].m_uBuffer != index ||
                blob.m_vVariables[var].m_Type.m_uOffset != vd.StartOffset)
            {
                error = ErrorAt(pp, at,
                                std::string("the layout of '") + vd.Name + "' differs from the shader's (offset " +
                                    std::to_string(vd.StartOffset) + ")");
                ok = false;
                break;
            }
        }
    }
    for (UINT r = 0; ok && r < desc.BoundResources; ++r)
    {
        D3D11_SHADER_INPUT_BIND_DESC bind{};
        if (FAILED(reflection->GetResourceBindingDesc(r, &bind)))
            continue;
        tfEffectSlot slot;
        slot.m_uSlot = bind.BindPoint;
        if (bind.Type == D3D_SIT_CBUFFER)
        {
            slot.m_uKind = 0;
            slot.m_uIndex = FxFindBuffer(blob, bind.Name);
        }
        else
        {
            // Every bound resource that is neither a constant buffer nor a sampler is recorded as
            // kind 1, and both kinds look up a variable by name.
            slot.m_uKind = bind.Type == D3D_SIT_SAMPLER ? 2 : 1;
            slot.m_uIndex = FxFindVariable(blob, bind.Name);
        }
        // tfEffectBlobRead applies the same slot limit and also refuses an unset index, so such a
        // slot must not reach the container.
        if (slot.m_uIndex == TF_EFFECT_NONE || slot.m_uSlot >= D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
        {
            error = ErrorAt(pp, at,
                            std::string("resource '") + (bind.Name ? bind.Name : "") + "' is unknown to the effect");
            ok = false;
            break;
        }
        shader.m_vSlots.push_back(slot);
    }
    reflection->Release();
    return ok;
}
} // namespace

HRESULT CompileEffect(const void* src, SIZE_T size, const char* name, const D3D_SHADER_MACRO* defines,
                      ID3DInclude* include, UINT flags1, ID3DBlob** code, ID3DBlob** errors)
{
    // Both outputs are cleared before the arguments are checked, so a caller never finds a stale
    // pointer after a failure.
    if (code)
        *code = nullptr;
    if (errors)
        *errors = nullptr;
    if (!src || !code)
        return E_INVALIDARG;
    // The same name goes to D3DCompile and to FxRemap, which recognises the stage compiler's
    // messages by it.
    const std::string sourceName = name && *name ? name : "memory";
    Preprocessed pp;
    std::string error;
    if (!Preprocess(static_cast<const char*>(src), size, sourceName, defines, include, pp, error))
    {
        FxSetError(errors, error + "\n");
        return E_FAIL;
    }
    Parsed parsed;
    // The row-major flag affects matrix layout, so the parser must see the same setting that
    // D3DCompile gets through flags1.
    if (!Parse(pp, (flags1 & D3DCOMPILE_PACK_MATRIX_ROW_MAJOR) != 0, parsed, error))
    {
        FxSetError(errors, error + "\n");
        return E_FAIL;
    }
    std::vector<FxSourceLine> lines;
    const std::string text = FxHlslText(pp, parsed.m_vCut, lines);
    tfEffectBlob& blob = parsed.m_Blob;
    for (const ShaderRequest& request : parsed.m_vShaders)
    {
        ID3DBlob* stage = nullptr;
        ID3DBlob* log = nullptr;
        // Macros and includes are null because the text was built from tokens that are already
        // preprocessed.
        const HRESULT hr = D3DCompile(text.data(), text.size(), sourceName.c_str(), nullptr, nullptr,
                                      request.m_sEntry.c_str(), request.m_sProfile.c_str(), flags1, 0, &stage, &log);
        std::string message;
        if (log)
        {
            message.assign(static_cast<const char*>(log->GetBufferPointer()), log->GetBufferSize());
            // Trailing zeros are removed so that they do not end up inside the remapped error
            // text.
            while (!message.empty() && message.back() == 0)
                message.pop_back();
            log->Release();
        }
        if (FAILED(hr))
        {
            FxSetError(errors, ErrorAt(pp, request.m_At,
                                       "compiling '" + request.m_sEntry + "' for " + request.m_sProfile + " failed") +
                                   "\n" + FxRemap(message, sourceName, pp, lines));
            return E_FAIL;
        }
        tfEffectShader shader;
        shader.m_sEntry = request.m_sEntry;
        shader.m_sProfile = request.m_sProfile;
        const uint8_t* bytes = static_cast<const uint8_t*>(stage->GetBufferPointer());
        // The bytes are copied out before the Release below, which may free the memory they lie
        // in.
        shader.m_vCode.assign(bytes, bytes + stage->GetBufferSize());
        stage->Release();
        if (!FxCheckStage(blob, shader, request.m_At, pp, error))
        {
            FxSetError(errors, error + "\n");
            return E_FAIL;
        }
        // Shaders are added in request order, so entry i of m_vShaders belongs to request i; the
        // shader indices in the passes count on this order.
        blob.m_vShaders.push_back(std::move(shader));
    }
    *code = tfD3DCompiler::NewBlob(tfEffectBlobWrite(blob));
    return S_OK;
}
} // namespace tfFx
