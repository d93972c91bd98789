// D3DCompile through glslang's HLSL front end, reflection through SPIRV-Cross, packed into
// our container (tfShaderBlob.h).
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <atomic>
#include <map>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

#include "tfD3DCompiler.h"
#include "tfD3DCompilerControl.h"
#include "tfD3DCompilerInternal.h"
#include "tfFxInternal.h"
#include "tfShaderBlob.h"

namespace tfD3DCompiler
{
namespace
{
// Turns HLSL source into a container of SPIR-V plus reflection data, handed out as
// reference-counted blobs. D3DCompile sends effect targets to the effect compiler and the rest to
// Compile, which checks the target and entry point, looks in the cache, preprocesses and guards
// the text, then parses, links, generates SPIR-V, reflects and packs. Two process-wide locks are
// in play: one serialises the front end, the other covers the cache and its hit counter. A failure
// after the argument check leaves the code pointer null and puts text in the error blob if the
// caller asked for one.
class Blob final : public ID3DBlob
{
public:
    explicit Blob(std::vector<uint8_t> bytes) : m_vBytes(std::move(bytes)) {}
    ULONG AddRef() override { return ++m_uRef; }
    ULONG Release() override
    {
        const ULONG left = --m_uRef;
        if (!left)
            delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_vBytes.empty() ? nullptr : m_vBytes.data(); }
    SIZE_T GetBufferSize() override { return m_vBytes.size(); }

private:
    // Starts at one, so whoever receives the new blob already owns a reference and must release
    // it.
    std::atomic<ULONG> m_uRef{1};
    std::vector<uint8_t> m_vBytes;
};

// glslang's include callbacks answered by the caller's handler. Each file is asked for once per
// compile and kept, so the guard's preprocessing pass and the parse read the same bytes.
class Includer final : public glslang::TShader::Includer
{
public:
    explicit Includer(ID3DInclude* handler) : m_pHandler(handler) {}
    IncludeResult* includeLocal(const char* name, const char*, size_t) override
    {
        return Open(D3D_INCLUDE_LOCAL, name);
    }
    IncludeResult* includeSystem(const char* name, const char*, size_t) override
    {
        return Open(D3D_INCLUDE_SYSTEM, name);
    }
    // Frees just the small result record. The bytes it points to belong to m_Files and must
    // outlive it, because the parse is served from the same map after the preprocessing pass.
    void releaseInclude(IncludeResult* result) override { delete result; }

private:
    // Gives the front end a view of the kept bytes, asking the handler only on the first request
    // for a type and name. Keys look like "0:common.hlsli" for a local include and
    // "1:common.hlsli" for a system one. A null return tells glslang that the include could not be
    // resolved.
    IncludeResult* Open(D3D_INCLUDE_TYPE type, const char* name)
    {
        // The front end retries a failed local include as a system one: the handler answers once.
        if (!m_pHandler || m_Failed.count(name))
            return nullptr;
        const std::string key = std::to_string((int)type) + ":" + name;
        auto kept = m_Files.find(key);
        if (kept == m_Files.end())
        {
            const void* data = nullptr;
            UINT bytes = 0;
            if (FAILED(m_pHandler->Open(type, name, nullptr, &data, &bytes)) || (!data && bytes))
            {
                // Stored without the include type, so the system retry that follows a failed local
                // include matches it and does not reach the handler again.
                m_Failed.insert(name);
                return nullptr;
            }
            // The copy has to come before Close, since the handler may free its buffer there. Map
            // nodes do not move on later inserts, so pointers into a kept string stay valid while
            // nested includes add more files.
            std::string copy(static_cast<const char*>(data), bytes);
            m_pHandler->Close(data);
            kept = m_Files.emplace(key, std::move(copy)).first;
            m_bOpened = true;
        }
        return new IncludeResult(name, kept->second.data(), kept->second.size(), nullptr);
    }
    ID3DInclude* m_pHandler;
    std::set<std::string> m_Failed;
    std::map<std::string, std::string> m_Files;

public:
    // Set on the first file the handler delivers. Compile reads it at the end to decide whether
    // the result may go into the cache.
    bool m_bOpened = false;
};

// Does nothing when the caller passed no error pointer, so call sites need no check of their own.
// The terminating zero is added to the bytes and counted in the blob's size, letting callers read
// the buffer as a C string.
void SetError(ID3DBlob** out, const std::string& text)
{
    if (!out)
        return;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    *out = new Blob(std::move(bytes));
}

// glslang reports "ERROR: name:line: text"; the engine logs "name(line): error: text".
std::string FormatLog(const std::string& log)
{
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
    {
        const char* kinds[] = {"ERROR: ", "WARNING: "};
        bool done = false;
        for (const char* kind : kinds)
        {
            if (line.rfind(kind, 0) != 0)
                continue;
            const std::string rest = line.substr(std::strlen(kind));
            // name:line: text, the name itself may hold no colon followed by digits
            const size_t c1 = rest.find(':');
            const size_t c2 = c1 == std::string::npos ? c1 : rest.find(':', c1 + 1);
            // The text between the two colons must be digits only and not empty. For "a.hlsl:12:
            // 'x' : undeclared", c1 is 6 and c2 is 9, and the first non-digit after c1 is also at
            // 9, so the output is "a.hlsl(12): error: 'x' : undeclared".
            if (c2 != std::string::npos && c2 > c1 + 1 && rest.find_first_not_of("0123456789", c1 + 1) == c2)
            {
                out += rest.substr(0, c1) + "(" + rest.substr(c1 + 1, c2 - c1 - 1) +
                       "): " + (kind[0] == 'E' ? "error: " : "warning: ") +
                       rest.substr(c2 + 1 + (rest[c2 + 1] == ' ')) + "\n";
                done = true;
            }
            break;
        }
        if (!done && !line.empty())
            out += line + "\n";
    }
    return out;
}

// Splits a profile into stage and version: "ps_4_1" gives the pixel stage, major 4 and minor 1.
// The length test comes first so that the fixed positions can be read. The outputs may be partly
// written when it returns false, so use them only on success.
bool ParseTarget(const char* target, tfShaderBlob& blob, EShLanguage& stage)
{
    if (!target || std::strlen(target) < 6 || target[2] != '_' || target[4] != '_')
        return false;
    const std::string kind(target, 2);
    if (kind == "vs")
        blob.m_uStage = TF_STAGE_VERTEX, stage = EShLangVertex;
    else if (kind == "ps")
        blob.m_uStage = TF_STAGE_PIXEL, stage = EShLangFragment;
    else if (kind == "gs")
        blob.m_uStage = TF_STAGE_GEOMETRY, stage = EShLangGeometry;
    else
        return false;
    if (target[3] < '4' || target[3] > '5' || target[5] < '0' || target[5] > '1')
        return false;
    blob.m_uMajor = (uint32_t)(target[3] - '0');
    blob.m_uMinor = (uint32_t)(target[5] - '0');
    // Index 6 is the terminator for a plain six-character profile. Otherwise a feature level
    // suffix such as "vs_4_0_level_9_3" is accepted, and the level itself is not stored.
    return target[6] == 0 || std::strncmp(target + 6, "_level_9_", 9) == 0;
}

// True when the source defines the function (the front end otherwise makes an empty entry).
bool HasFunction(const glslang::TIntermediate& code, const std::string& entry)
{
    auto* root = code.getTreeRoot();
    glslang::TIntermAggregate* top = root ? root->getAsAggregate() : nullptr;
    if (!top)
        return false;
    for (auto* node : top->getSequence())
    {
        glslang::TIntermAggregate* f = node ? node->getAsAggregate() : nullptr;
        if (!f || f->getOp() != glslang::EOpFunction)
            continue;
        // Names in the tree carry their parameter signature, and the HLSL front end puts '@'
        // before the user's entry function because it wraps it in a generated one. Comparing up to
        // and including "(" makes "main" match "@main(vf4;" but not "mainPS(".
        std::string name = f->getName().c_str();
        if (!name.empty() && name[0] == '@')
            name.erase(0, 1);
        if (name.compare(0, entry.size() + 1, entry + "(") == 0)
            return true;
    }
    return false;
}

// Compiled containers by their whole input (exact keys: no two inputs share an entry).
std::mutex s_CacheLock;
// Guarded by s_CacheLock, as is the hit counter. It grows with each distinct input until
// tfD3DCompilerClearCache empties it.
std::map<std::string, std::vector<uint8_t>> s_Cache;
uint64_t s_uCacheHits = 0;

// Joins entry, target, flags and macros with zero characters, so "ab" followed by "c" differs from
// "a" followed by "bc". The source goes last with its explicit size, as it may hold any bytes.
// Entry and target must not be null.
std::string CacheKey(const void* src, SIZE_T size, const D3D_SHADER_MACRO* defines, const char* entry,
                     const char* target, UINT flags)
{
    std::string key = std::string(entry) + '\0' + target + '\0' + std::to_string(flags) + '\0';
    for (const D3D_SHADER_MACRO* m = defines; m && m->Name; ++m)
        key += std::string(m->Name) + '=' + (m->Definition ? m->Definition : "1") + '\0';
    key += '\0';
    key.append(static_cast<const char*>(src), size);
    return key;
}

std::once_flag s_InitOnce;
std::mutex s_CompileLock; // glslang's front end keeps process-wide tables
} // namespace

// Runs the whole pipeline for one shader stage. The output pointers are cleared before any check,
// so a caller sees null rather than an old pointer on each early return. S_OK can come with a
// filled error blob, which then holds warnings.
HRESULT Compile(const void* src, SIZE_T size, const char* name, const D3D_SHADER_MACRO* defines, ID3DInclude* include,
                const char* entry, const char* target, UINT flags1, ID3DBlob** code, ID3DBlob** errors)
{
    if (code)
        *code = nullptr;
    if (errors)
        *errors = nullptr;
    if (!src || !code)
        return E_INVALIDARG;
    tfShaderBlob blob;
    EShLanguage stage = EShLangVertex;
    if (!ParseTarget(target, blob, stage))
    {
        SetError(errors, std::string("error: unsupported target '") + (target ? target : "") + "'\n");
        return E_FAIL;
    }
    if (!entry || !*entry)
    {
        SetError(errors, "error: an entry point is required\n");
        return E_FAIL;
    }
    // Built only after target and entry have been checked, because making a std::string from a
    // null pointer is undefined.
    const std::string key = CacheKey(src, size, defines, entry, target, flags1);
    {
        // The scope releases the cache lock before the compile lock is taken. The store further
        // down takes the cache lock while holding the compile lock, so keep to that order: the
        // reverse nesting could deadlock.
        std::lock_guard<std::mutex> lock(s_CacheLock);
        auto found = s_Cache.find(key);
        if (found != s_Cache.end())
        {
            ++s_uCacheHits;
            *code = new Blob(found->second);
            return S_OK;
        }
    }
    std::call_once(s_InitOnce, [] { glslang::InitializeProcess(); });
    // Held until the function returns. Two threads that miss on the same key compile one after the
    // other, and the second simply stores its result over the first.
    std::lock_guard<std::mutex> lock(s_CompileLock);

    // Macros reach the front end as #define lines in front of the source. The string must outlive
    // both shader objects, since glslang keeps the pointer and not a copy; the same goes for text,
    // length and names.
    std::string preamble;
    for (const D3D_SHADER_MACRO* m = defines; m && m->Name; ++m)
        preamble += std::string("#define ") + m->Name + " " + (m->Definition ? m->Definition : "1") + "\n";
    if (flags1 & D3DCOMPILE_PACK_MATRIX_ROW_MAJOR)
        preamble += "#pragma pack_matrix(row_major)\n";

    const std::string sourceName = name && *name ? name : "memory";
    const char* text = static_cast<const char*>(src);
    const int length = (int)size;
    const char* names[] = {sourceName.c_str()};
    glslang::TShader shader(stage);
    shader.setStringsWithLengthsAndNames(&text, &length, names, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint(entry);
    shader.setSourceEntryPoint(entry);
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setHlslIoMapping(true);
    shader.setAutoMapBindings(true);
    shader.setAutoMapLocations(true);
    // HLSL numbers b, s and t registers separately, while a Vulkan descriptor set has one range of
    // bindings. The bases keep them apart: t3 lands at TF_BINDING_TEXTURE_BASE + 3.
    shader.setShiftBinding(glslang::EResUbo, TF_BINDING_CBUFFER_BASE);
    shader.setShiftBinding(glslang::EResSampler, TF_BINDING_SAMPLER_BASE);
    shader.setShiftBinding(glslang::EResTexture, TF_BINDING_TEXTURE_BASE);
    const EShMessages messages =
        (EShMessages)(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets | EShMsgHlslLegalization);
    // Shared by the preprocessing pass and the parse, so the second is served from the files kept
    // by the first.
    Includer includer(include);
    {
        // The grammar is only run on text that passed the guard (see tfD3DSourceGuard.cpp).
        glslang::TShader pre(stage);
        pre.setStringsWithLengthsAndNames(&text, &length, names, 1);
        pre.setPreamble(preamble.c_str());
        pre.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
        pre.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        pre.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
        std::string expanded;
        // Yields the text with macros and includes already expanded, so the guard checks see what
        // the grammar will see. Stages, environment and messages match those of the real shader
        // for the same reason.
        if (!pre.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, messages, &expanded, includer))
        {
            SetError(errors, FormatLog(pre.getInfoLog()));
            return E_FAIL;
        }
        std::string guard;
        // The second check is skipped when the first fails, so guard holds the message of the
        // check that stopped the compile.
        if (!CheckArrayDimensions(expanded, guard) || !CheckEntryPointParameters(expanded, entry, guard))
        {
            SetError(errors, sourceName + ": error: " + guard + "\n");
            return E_FAIL;
        }
    }
    if (!shader.parse(GetDefaultResources(), 100, false, messages, includer))
    {
        SetError(errors, FormatLog(shader.getInfoLog()));
        return E_FAIL;
    }
    // Declared after the shader so that it is destroyed first, as glslang requires of a program
    // and the shaders linked into it.
    glslang::TProgram program;
    program.addShader(&shader);
    const bool linked = program.link(messages);
    const std::string linkLog = program.getInfoLog();
    // The linker only warns about a missing entry point; the caller asked for that function.
    const bool found =
        linked ? HasFunction(*program.getIntermediate(stage), entry) : HasFunction(*shader.getIntermediate(), entry);
    if (!found)
    {
        SetError(errors, sourceName + ": error: entry point '" + entry + "' not found\n");
        return E_FAIL;
    }
    // mapIO applies the automatic bindings and locations and the register shifts set above, so it
    // must run before SPIR-V is generated.
    if (!linked || !program.mapIO())
    {
        SetError(errors, FormatLog(std::string(shader.getInfoLog()) + program.getInfoLog()));
        return E_FAIL;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = false; // runs HLSL legalisation
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(stage), blob.m_vSpirv, &logger, &options);
    if (blob.m_vSpirv.empty())
    {
        SetError(errors, "error: no code generated\n" + logger.getAllMessages());
        return E_FAIL;
    }
    std::string reflectError;
    if (!Reflect(blob, reflectError))
    {
        SetError(errors, "error: " + reflectError + "\n");
        return E_FAIL;
    }
    std::vector<uint8_t> bytes = tfShaderBlobWrite(blob);
    // The key covers the main source but not the contents of included files, so a cached result
    // could outlive an edit to one of them.
    if (!includer.m_bOpened) // included files may change between compiles: not cached
    {
        std::lock_guard<std::mutex> lock(s_CacheLock);
        // Stores a copy, which has to happen before the bytes are moved into the caller's blob.
        s_Cache[key] = bytes;
    }
    *code = new Blob(std::move(bytes));
    const std::string warnings = FormatLog(shader.getInfoLog());
    if (errors && !warnings.empty())
        SetError(errors, warnings);
    return S_OK;
}

// Gives code outside the unnamed namespace a way to make a Blob, whose class is not visible there.
ID3DBlob* NewBlob(std::vector<uint8_t> bytes) { return new Blob(std::move(bytes)); }
} // namespace tfD3DCompiler

// Public entry point. Effect targets are picked out first because ParseTarget knows only the vs,
// ps and gs prefixes. An effect is compiled as a whole, so pEntrypoint is not passed on.
HRESULT D3DCompile(const void* pSrcData, SIZE_T SrcDataSize, const char* pSourceName, const D3D_SHADER_MACRO* pDefines,
                   ID3DInclude* pInclude, const char* pEntrypoint, const char* pTarget, UINT Flags1, UINT Flags2,
                   ID3DBlob** ppCode, ID3DBlob** ppErrorMsgs)
{
    (void)Flags2;
    if (pTarget && std::strncmp(pTarget, "fx_", 3) == 0)
    {
        if (std::strcmp(pTarget, "fx_5_0") != 0)
        {
            if (ppCode)
                *ppCode = nullptr;
            if (ppErrorMsgs)
            {
                const std::string text = std::string("error: unsupported target '") + pTarget + "'\n";
                *ppErrorMsgs =
                    tfD3DCompiler::NewBlob(std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
            }
            return E_FAIL;
        }
        return tfFx::CompileEffect(pSrcData, SrcDataSize, pSourceName, pDefines, pInclude, Flags1, ppCode, ppErrorMsgs);
    }
    return tfD3DCompiler::Compile(pSrcData, SrcDataSize, pSourceName, pDefines, pInclude, pEntrypoint, pTarget, Flags1,
                                  ppCode, ppErrorMsgs);
}

uint64_t tfD3DCompilerCacheHits()
{
    std::lock_guard<std::mutex> lock(tfD3DCompiler::s_CacheLock);
    return tfD3DCompiler::s_uCacheHits;
}

// Resets the counter together with the entries under one lock, so a reader cannot see hits from
// before the clear beside an empty cache.
void tfD3DCompilerClearCache()
{
    std::lock_guard<std::mutex> lock(tfD3DCompiler::s_CacheLock);
    tfD3DCompiler::s_Cache.clear();
    tfD3DCompiler::s_uCacheHits = 0;
}

// Accepts sizes up to and including 2 GiB (2147483648 bytes) and hands out zero-filled memory. A
// size of zero succeeds, with a blob whose buffer pointer is null.
HRESULT D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob)
{
    if (!ppBlob || Size > (SIZE_T(1) << 31))
        return E_INVALIDARG;
    *ppBlob = tfD3DCompiler::NewBlob(std::vector<uint8_t>(Size));
    return S_OK;
}
