// Effect creation with the compiled-effect cache, reloads and the cache folder.
#include "EffectFactory.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <strings.h>

#include "DeviceContext.h"
#include "EffectInclude.h"
#include "mgEngineDx.h"
#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"
#include "tfWin32.h"

namespace WrapperDx11
{
namespace
{
// Turns shader source files into shared effects, keeping one table entry per file name and macro
// list and a disk cache of compiled code. Create looks in the table and, on a miss, goes through
// Load, CreateFromFileRetry and CreateFromFile to GetCachedEffect, which hands back cached bytes
// or calls Compile. Reloads run the same Load on an existing effect, so its holders keep their
// pointer. The table, the cache settings and the include handler are shared state used under
// m_Lock, which is taken again by nested calls and so has to be re-entrant. SetCacheFolder must
// have accepted a folder before anything is cached; until then loads compile from source.
const char* const kFxDefaultPath = "Data/Shader/#Default.fx";
const char* const kFxGpuId = "/gpu.id";

// The later of the two separators wins, so "a/b\c.fx" gives "c.fx"; a path without a separator
// comes back whole.
oxString FxFileNamePart(const oxString& path)
{
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    const char* back = std::strrchr(text, '\\');
    const char* last = slash > back ? slash : back;
    return oxString(last ? last + 1 : text);
}

oxString FxUpper(const oxString& text)
{
    std::string s = text.c_str();
    for (char& c : s)
        c = (char)std::toupper((unsigned char)c);
    // The unsigned char cast above matters because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    return oxString(s.c_str());
}

oxString FxDigestOf(const std::string& bytes) { return EffectInclude::s_DigestText(bytes.data(), (u32)bytes.size()); }

// Cache files in the core's serialisation: tag, buffer, string list, end mark.
class FxCacheWriter
{
public:
    void U16(u16 v)
    {
        m_s.push_back((char)(v & 0xFF));
        m_s.push_back((char)(v >> 8));
    }
    // Low byte first, whatever the machine's own order: 0x80000001 is stored as 01 00 00 80.
    void U32(u32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_s.push_back((char)(v >> (8 * i)));
    }
    // The stored length counts the closing zero: "ab" becomes 03 00 00 00, then 61 62 00.
    // FxCacheReader::Str relies on both the count and the zero.
    void Str(const oxString& s)
    {
        const u32 n = (u32)std::strlen(s.c_str());
        U32(n + 1);
        m_s.append(s.c_str(), n);
        m_s.push_back('\0');
    }
    std::string m_s;
};

// Reads what FxCacheWriter wrote, with a bounds check before each access. It keeps a reference to
// the string, which must outlive the reader. m_i never passes the end, so size minus m_i cannot
// wrap below zero.
class FxCacheReader
{
public:
    explicit FxCacheReader(const std::string& s) : m_s(s) {}
    bool U16(u16& v)
    {
        if (m_s.size() - m_i < 2)
            return false;
        // The u8 casts stop a byte such as 0xBE from being sign-extended and setting the high bits
        // of the result.
        v = (u16)((u8)m_s[m_i] | (u8)m_s[m_i + 1] << 8);
        m_i += 2;
        return true;
    }
    bool U32(u32& v)
    {
        if (m_s.size() - m_i < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= (u32)(u8)m_s[m_i + (size_t)i] << (8 * i);
        m_i += 4;
        return true;
    }
    bool Bytes(u32 n, std::string& out)
    {
        if (n > m_s.size() - m_i)
            return false;
        out.assign(m_s, m_i, n);
        m_i += n;
        return true;
    }
    bool Str(oxString& out)
    {
        u32 n = 0;
        std::string bytes;
        // A zero length is refused before back() is called on an empty string. The first zero byte
        // must also be the last byte: for "ab", n is 3 and find must give 2. An embedded zero
        // would otherwise cut the text short at c_str().
        if (!U32(n) || n == 0 || !Bytes(n, bytes) || bytes.back() != '\0' || bytes.find('\0') != n - 1)
            return false;
        out = bytes.c_str();
        return true;
    }
    size_t Left() const { return m_s.size() - m_i; }

private:
    const std::string& m_s;
    size_t m_i = 0;
};

// Fixed fields take 24 bytes; the compiled code and the strings come on top. One include pair,
// "A.FXH" and its 40-digit digest, adds 10 + 45 = 55 bytes. FxParseCache checks these fields in
// the same order, so the two functions have to change together.
std::string FxCacheBytes(const std::string& compiled, const oxVString& dependencies)
{
    FxCacheWriter w;
    w.U32(0x80000000u);
    w.U16(0xBEBE);
    w.U32(0x80000001u);
    w.U16(0xBEBE);
    w.U32((u32)compiled.size());
    w.m_s += compiled;
    w.U16(0xEDED);
    w.U32((u32)dependencies.size());
    for (const oxString& s : dependencies)
        w.Str(s);
    w.U16(0xEDED);
    return w.m_s;
}

// Accepts a file only if each mark matches and nothing is left over at the end. On false the
// outputs may already be partly overwritten, so a caller must not use them.
bool FxParseCache(const std::string& file, oxVString& dependencies, std::string& bytes)
{
    FxCacheReader r(file);
    u32 word = 0, count = 0;
    u16 mark = 0;
    if (!r.U32(word) || word != 0x80000000u || !r.U16(mark) || mark != 0xBEBE)
        return false;
    if (!r.U32(word) || word != 0x80000001u || !r.U16(mark) || mark != 0xBEBE || !r.U32(count) ||
        !r.Bytes(count, bytes))
        return false;
    // A string needs at least 5 bytes, 4 for its length and 1 for the zero, so a damaged count is
    // refused before the loop starts. The product is taken in 64 bits because count * 5 could
    // overflow 32. An odd count is refused as the list holds pairs of include name and digest.
    if (!r.U16(mark) || mark != 0xEDED || !r.U32(count) || (u64)count * 5 > r.Left() || count % 2)
        return false;
    dependencies.clear();
    for (u32 i = 0; i < count; ++i)
    {
        oxString s;
        if (!r.Str(s))
            return false;
        dependencies.push_back(s);
    }
    return r.U16(mark) && mark == 0xEDED && r.Left() == 0;
}

bool FxReadFile(const oxString& path, oxEPathType type, std::string& out)
{
    return oxFileFunc::ReadWholeFile(path, type, out);
}

bool FxWriteFile(const oxString& path, oxEPathType type, const std::string& bytes)
{
    std::string disk;
    if (!oxFileFunc::GetDiskPath(path, type, disk))
        return false;
    std::ofstream out(disk, std::ios::binary | std::ios::trunc);
    // If the file could not be opened, this write fails too, so the single stream test below
    // covers both cases.
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

// Names the cache folder may hold: "gpu.id" and "<40 hex>_<40 hex>".
bool FxIsCacheName(const oxString& name)
{
    const char* s = name.c_str();
    if (strcasecmp(s, "gpu.id") == 0)
        return true;
    // 40 digits, the underscore at index 40 and 40 more digits make 81 characters, the form
    // MakeCacheFileName builds.
    if (std::strlen(s) != 81 || s[40] != '_')
        return false;
    for (int i = 0; i < 81; ++i)
        if (i != 40 && !std::isxdigit((unsigned char)s[i]))
            return false;
    return true;
}

// Null when there is no engine or device, or when the framework refuses the bytes. The returned
// reference passes to the caller, and Load hands it on to Effect::SetFX.
ID3DX11Effect* FxCreateFramework(const std::string& bytes)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    ID3DX11Effect* fx = nullptr;
    if (!device || FAILED(D3DX11CreateEffectFromMemory(bytes.data(), bytes.size(), 0, device, &fx)))
        return nullptr;
    return fx;
}
} // namespace

std::string EffectFactory::MakeCacheBytes(const std::string& compiled, const oxVString& dependencies)
{
    return FxCacheBytes(compiled, dependencies);
}

bool EffectFactory::ParseCacheBytes(const std::string& file, oxVString& dependencies, std::string& compiled)
{
    return FxParseCache(file, dependencies, compiled);
}

// The include handler is kept as a plain pointer and not deleted by the destructor, so it has to
// outlive the factory. The watch callback captures this, which is why the destructor disconnects
// it before emptying the table.
EffectFactory::EffectFactory(EffectInclude* include) : m_pInclude(include)
{
    m_FileWatch =
        oxFileWatcher::GetInstance()->Connect(oxString("*.fx"), [this](const oxString& path) { OnFileChanged(path); });
}

EffectFactory::~EffectFactory()
{
    m_FileWatch.disconnect();
    ClearTable();
}

// "Data/Shader/Sky.fx" with FOG defined as 1 gives "SKY.FXFOG1". The folder is left out and the
// file name is in upper case, so other spellings of the path find the same entry; macro text keeps
// its case and its order. OnFileChanged depends on the key starting with the file name.
oxString EffectFactory::MakeKey(const oxString& path, ShaderDx11::shdFXMacro* macros)
{
    oxString key = FxUpper(FxFileNamePart(path));
    if (!macros)
        return key;
    // The macro array ends at an entry with a null Name, as D3DCompile expects; a null Definition
    // counts as empty text.
    for (const D3D_SHADER_MACRO* m = macros->GetMacros(); m->Name; ++m)
    {
        key += m->Name;
        key += m->Definition ? m->Definition : "";
    }
    return key;
}

// The first digest stands for the key, the second for the source text. An edited source therefore
// gets a new name and its old cache file is simply not looked up. Included files do not affect the
// name, which is why GetCachedEffect checks their digests separately.
oxString EffectFactory::MakeCacheFileName(const oxString& path, ShaderDx11::shdFXMacro* macros)
{
    const oxString key = FxFileNamePart(MakeKey(path, macros));
    std::string source;
    FxReadFile(path, 0, source);
    return m_CacheFolder + oxString("/") + EffectInclude::s_DigestText(key.c_str(), (u32)std::strlen(key.c_str())) +
           oxString("_") + FxDigestOf(source);
}

EffectPtr EffectFactory::Find(const oxString& key)
{
    OX_ASSERT_TEXT(std::strlen(key.c_str()) > 0, "CORE", "_Name.length()", "%s", "_Name.length()");
    oxCriticalSectionScope lock(m_Lock);
    auto found = m_Table.find(key.c_str());
    return found == m_Table.end() ? EffectPtr() : found->second;
}

// An effect already stored under the key is replaced in the table; others holding it keep it
// alive.
void EffectFactory::Register(const oxString& key, const EffectPtr& effect)
{
    OX_ASSERT_TEXT(std::strlen(key.c_str()) > 0, "CORE", "_Name.length()", "%s", "_Name.length()");
    OX_ASSERT_TEXT(!!effect, "CORE", "!!_pEffect", "%s", "!!_pEffect");
    oxCriticalSectionScope lock(m_Lock);
    m_Table[key.c_str()] = effect;
}

u32 EffectFactory::GetTableSize()
{
    oxCriticalSectionScope lock(m_Lock);
    return (u32)m_Table.size();
}

// The returned pointers are copies, so the caller can walk them without the lock and the effects
// stay alive meanwhile.
std::vector<EffectPtr> EffectFactory::GetLoaded()
{
    oxCriticalSectionScope lock(m_Lock);
    std::vector<EffectPtr> out;
    out.reserve(m_Table.size());
    for (const auto& entry : m_Table)
        if (entry.second)
            out.push_back(entry.second);
    return out;
}

// Returns an effect object even if loading failed; it may then have no techniques. Without a macro
// list the engine's current one is used, or an empty one if there is no engine or map.
EffectPtr EffectFactory::Create(const oxString& path, ShaderDx11::shdFXMacroPtr macros)
{
    oxString file = path;
    if (!oxFileFunc::FileExist(file, 0))
    {
        OX_ERROR("GRAPH3D", "Fx file <%s> not found. Switching to default.", file.c_str());
        file = kFxDefaultPath;
    }
    if (!macros)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        macros = engine && engine->GetFXMacroMap() ? engine->GetFXMacroMap()->ToMacroList()
                                                   : ShaderDx11::shdFXMacroPtr(new ShaderDx11::shdFXMacro());
    }
    // The key is made after the fallbacks above, so missing files requested with the same macros
    // share the default effect's entry.
    const oxString key = MakeKey(file, macros.get());
    // Held from the lookup to Register, so two threads asking for the same key cannot both compile
    // it and end up with different effects.
    oxCriticalSectionScope lock(m_Lock);
    if (EffectPtr found = Find(key))
        return found;
    EffectPtr effect = Effect::s_Create();
    Load(effect, file, macros);
    Register(key, effect);
    return effect;
}

void EffectFactory::Load(const EffectPtr& effect, const oxString& path, const ShaderDx11::shdFXMacroPtr& macros)
{
    oxCriticalSectionScope lock(m_Lock);
    oxVString dependencies;
    ID3DX11Effect* fx = CreateFromFileRetry(path, dependencies, macros.get());
    // The requested path is kept even if CreateFromFileRetry fell back to the default effect, so a
    // later reload tries the real file again. During a reload path and macros refer to the
    // effect's own members, so these setters assign a member to itself.
    effect->SetFileName(path);
    effect->SetMacros(macros);
    effect->GetDependencies() = dependencies;
    effect->SetFX(fx);
    // The technique belongs to the framework effect, so it is chosen after SetFX. The framework
    // answers a bad index with an invalid object, not null, hence IsValid. Without a valid first
    // technique none is selected here.
    if (fx && fx->GetTechniqueByIndex(0)->IsValid())
        effect->SetTechnique(fx->GetTechniqueByIndex(0));
}

// Each failing attempt has shown its box (answered at once when headless): a few attempts,
// then the default effect once, then an effect without techniques, so a load always ends.
ID3DX11Effect* EffectFactory::CreateFromFileRetry(const oxString& path, oxVString& dependencies,
                                                  ShaderDx11::shdFXMacro* macros)
{
    const oxString folder = oxFileFunc::GetDirectory(path);
    for (u32 attempt = 0; attempt < E_LOAD_ATTEMPTS; ++attempt)
    {
        m_pInclude->SetFolder(folder);
        if (ID3DX11Effect* fx = CreateFromFile(path, dependencies, macros))
            return fx;
    }
    // If the default effect is itself the one failing, another try would be pointless, so it goes
    // straight to the empty effect.
    if (strcasecmp(path.c_str(), kFxDefaultPath) != 0)
    {
        OX_ERROR("GRAPH3D", "Fx file <%s> failed %u times. Switching to default.", path.c_str(), (u32)E_LOAD_ATTEMPTS);
        m_pInclude->SetFolder(oxFileFunc::GetDirectory(oxString(kFxDefaultPath)));
        if (ID3DX11Effect* fx = CreateFromFile(oxString(kFxDefaultPath), dependencies, macros))
            return fx;
    }
    OX_ERROR("GRAPH3D", "Fx file <%s>: no effect could be made; it has no techniques.", path.c_str());
    // Failed attempts may have left include names here, and the empty effect depends on no files.
    dependencies.clear();
    ID3DBlob* code = nullptr;
    ID3DX11Effect* empty = nullptr;
    if (SUCCEEDED(D3DCompile("", 0, "empty.fx", nullptr, nullptr, nullptr, "fx_5_0", 0, 0, &code, nullptr)) && code)
    {
        empty = FxCreateFramework(std::string((const char*)code->GetBufferPointer(), code->GetBufferSize()));
        code->Release();
    }
    return empty;
}

// Null means this attempt failed and a message has been shown, either here or in Compile.
ID3DX11Effect* EffectFactory::CreateFromFile(const oxString& path, oxVString& dependencies,
                                             ShaderDx11::shdFXMacro* macros)
{
    std::string bytes;
    if (!GetCachedEffect(path, macros, dependencies, bytes))
        return nullptr;
    ID3DX11Effect* fx = FxCreateFramework(bytes);
    if (!fx && m_bCacheUsable)
    {
        // Cached bytes the framework refuses (another container version, damage) are stale.
        oxFileFunc::DeleteFile(MakeCacheFileName(path, macros), 3);
        // Compile is called directly, not through GetCachedEffect, so the refused bytes cannot
        // come back from the cache. This happens once per attempt.
        if (Compile(path, dependencies, macros, bytes))
            fx = FxCreateFramework(bytes);
    }
    if (!fx)
    {
        char text[1024];
        std::snprintf(text, sizeof(text), "D3DXCreateEffect has failed.\n\nFile  : <%s>\nPress OK to Retry.",
                      path.c_str());
        OX_ERROR("GRAPH3D", "%s", text);
        MessageBoxA(nullptr, text, "D3DXCreateEffect Error", MB_OK);
    }
    return fx;
}

bool EffectFactory::ReadCacheFile(const oxString& name, oxVString& dependencies, std::string& bytes)
{
    std::string file;
    return FxReadFile(name, 3, file) && ParseCacheBytes(file, dependencies, bytes);
}

// Serves cached bytes if the file parses and the includes still have the digests recorded with it;
// otherwise deletes the file and compiles. False comes only from a failed compile.
bool EffectFactory::GetCachedEffect(const oxString& path, ShaderDx11::shdFXMacro* macros, oxVString& dependencies,
                                    std::string& bytes)
{
    if (!m_bCacheUsable)
        return Compile(path, dependencies, macros, bytes);
    const oxString name = MakeCacheFileName(path, macros);
    bool stale = false;
    const bool exists = oxFileFunc::ExistsOnDisk(name, 3);
    if (exists)
    {
        stale = !ReadCacheFile(name, dependencies, bytes);
        // Names sit at even indices, digests at odd ones, so i runs 0, 2, 4. The first mismatch
        // sets stale and ends the loop without reading further includes.
        for (u32 i = 0; !stale && i + 1 < dependencies.size(); i += 2)
        {
            const char* include = dependencies[i].c_str();
            // Compile stores bare file names, so an empty name or one with a separator did not
            // come from it. Refusing it also keeps the read below inside the shader folder.
            if (std::strchr(include, '/') || std::strchr(include, '\\') || !*include)
            {
                stale = true;
                break;
            }
            std::string content;
            FxReadFile(oxString("data/shader/") + dependencies[i], 0, content);
            stale = strcasecmp(FxDigestOf(content).c_str(), dependencies[i + 1].c_str()) != 0;
        }
        // The name does not change when only an include does, so without this delete a failed
        // compile would leave the outdated file in place.
        if (stale)
            oxFileFunc::DeleteFile(name, 3);
    }
    if (!exists || stale)
        return Compile(path, dependencies, macros, bytes);
    return true;
}

// On success bytes holds the compiled effect and dependencies the include pairs, whether or not
// the cache could be written. On false a message has been shown.
bool EffectFactory::Compile(const oxString& path, oxVString& dependencies, ShaderDx11::shdFXMacro* macros,
                            std::string& bytes)
{
    std::string source;
    if (!FxReadFile(path, 0, source))
    {
        char text[1024];
        std::snprintf(text, sizeof(text), "CreateFromFilename failed to read file.\n\nFile  : <%s>\nPress OK to Retry.",
                      path.c_str());
        OX_ERROR("GRAPH3D", "%s", text);
        MessageBoxA(nullptr, text, "s_EffectFactory_CreateCompiledEffect Error", MB_OK);
        return false;
    }
    ++m_uCompiles;
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    oxVString ignored;
    // A failed compile returns without collecting its include names, so leftovers are taken out
    // and dropped here; otherwise they would be recorded as dependencies of this effect.
    m_pInclude->TakeDependencies(ignored);
    const HRESULT hr =
        D3DCompile(source.data(), source.size(), path.c_str(), macros ? macros->GetMacros() : nullptr, m_pInclude,
                   nullptr, "fx_5_0", D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY, 0, &code, &errors);
    // The text is copied before the blob is released, since the blob owns it.
    const std::string message = errors && errors->GetBufferSize()
                                    ? std::string(static_cast<const char*>(errors->GetBufferPointer()))
                                    : std::string("Unknown error");
    if (errors)
        errors->Release();
    if (FAILED(hr) || !code)
    {
        if (code)
            code->Release();
        std::string text = "D3DCompile has failed.\n\nFile  : <" + std::string(path.c_str()) + ">\nError : <" +
                           message + ">\nPress OK to Retry.";
        OX_ERROR("GRAPH3D", "%s", text.c_str());
        MessageBoxA(nullptr, text.c_str(), "s_EffectFactory_CreateCompiledEffect Error", MB_OK);
        return false;
    }
    bytes.assign(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
    code->Release();
    m_pInclude->TakeDependencies(dependencies);
    // Even entries are the names; the digests between them stay as they are. Bare upper-case names
    // are what GetCachedEffect appends to the shader folder and what OnFileChanged compares with.
    for (u32 i = 0; i < dependencies.size(); i += 2)
        dependencies[i] = FxUpper(FxFileNamePart(dependencies[i]));
    if (!m_bCacheUsable)
        return true;
    const oxString name = MakeCacheFileName(path, macros);
    if (!FxWriteFile(name, 3, FxCacheBytes(bytes, dependencies)))
    {
        // The bytes just compiled still make the effect: Load does not repeat for a full disk.
        OX_ASSERT_TEXT(false, "CORE", "Shader Binarization failed", "Shader Binarization failed (%s/%s)...",
                       path.c_str(), name.c_str());
        return true;
    }
    oxVString stored;
    std::string again;
    // Reading the file back makes the effect from the same bytes a later start will load. Separate
    // variables receive them, so if the read fails the fresh compile result is still intact.
    if (ReadCacheFile(name, stored, again))
    {
        bytes.swap(again);
        dependencies = stored;
    }
    return true;
}

// Must be called with m_Lock held. True means Load ran, even if it ended in the default or the
// empty effect, so listeners still have to rebind.
bool EffectFactory::ReloadLocked(const EffectPtr& effect)
{
    if (!effect || !effect->IsReloadable())
        return false;
    // The technique name is memory of the framework effect that Load replaces, so it is copied
    // first. If the new effect lacks that technique, the one chosen by Load stays.
    std::string technique;
    if (effect->GetCurrentTechnique() && effect->GetTechniqueDesc().Name)
        technique = effect->GetTechniqueDesc().Name;
    Load(effect, effect->GetFileName(), effect->GetMacros());
    if (!technique.empty() && effect->ValidateTechnique(technique.c_str()))
        effect->SetTechnique(technique.c_str());
    return true;
}

void EffectFactory::Reload(const EffectPtr& effect)
{
    bool reloaded = false;
    {
        oxCriticalSectionScope lock(m_Lock);
        reloaded = ReloadLocked(effect);
    }
    // Fired after the lock is released, so a slow listener does not hold up other threads, and one
    // waiting on another thread that needs the factory does not deadlock.
    if (reloaded)
        effect->FireReload();
}

// Recomputes the keys first, because a macro list may have changed in place since its effect was
// registered: "SKY.FXFOG0" then moves to "SKY.FXFOG1" and Create finds the effect under its
// present macros.
void EffectFactory::ReloadAll()
{
    std::vector<EffectPtr> effects;
    {
        oxCriticalSectionScope lock(m_Lock);
        std::vector<std::pair<std::string, std::string>> moves;
        for (auto& entry : m_Table)
        {
            if (!entry.second)
                continue;
            const oxString key = MakeKey(entry.second->GetFileName(), entry.second->GetMacros().get());
            // Moves are collected and applied after the loop, as inserting and erasing while
            // walking the table would disturb the iteration. Keys differing only in case are left
            // alone.
            if (strcasecmp(key.c_str(), entry.first.c_str()) != 0)
                moves.push_back({entry.first, key.c_str()});
            effects.push_back(entry.second);
        }
        for (const auto& move : moves)
        {
            EffectPtr effect = m_Table[move.first];
            m_Table.erase(move.first);
            m_Table[move.second] = effect;
        }
    }
    // One effect at a time, its listeners told before the next is recompiled, as each reload
    // frees the variables the listeners rebind.
    for (const EffectPtr& effect : effects)
        Reload(effect);
}

void EffectFactory::OnFileChanged(const oxString& path)
{
    std::vector<EffectPtr> reload;
    {
        oxCriticalSectionScope lock(m_Lock);
        m_pInclude->SetFolder(oxFileFunc::GetDirectory(path));
        const oxString name = FxUpper(FxFileNamePart(path));
        for (auto& entry : m_Table)
        {
            if (!entry.second)
                continue;
            bool depends = false;
            // The list also holds digests, but 40 hex digits cannot equal a file name ending in
            // ".fx".
            for (const oxString& d : entry.second->GetDependencies())
                depends = depends || strcasecmp(d.c_str(), name.c_str()) == 0;
            // A key starts with its file name, so "SKY.FX" matches "SKY.FXFOG1" and a single edit
            // reloads the effect's macro variants too.
            if (depends || std::strncmp(entry.first.c_str(), name.c_str(), std::strlen(name.c_str())) == 0)
                reload.push_back(entry.second);
        }
    }
    for (const EffectPtr& effect : reload)
        Reload(effect);
}

// Chooses where compiled effects are kept and empties that folder if it was filled for another
// adapter. If the folder is refused, m_bCacheUsable is false and effects are compiled on each
// load.
void EffectFactory::SetCacheFolder(const oxString& folder)
{
    oxCriticalSectionScope lock(m_Lock);
    std::string relative = folder.c_str();
    while (!relative.empty() && (relative.back() == '/' || relative.back() == '\\'))
        relative.pop_back();
    if (!relative.empty() && relative[0] == '/')
    {
        // An absolute folder must lie below the local application data.
        const std::string root = oxUniFileFunc::GetFolderUtf8(3);
        // With root "/u/app", "/u/app/fx" passes and becomes "fx". "/u/app" itself is too short,
        // and "/u/application" fails because the character after the root is not a slash.
        if (relative.compare(0, root.size(), root) != 0 || relative.size() <= root.size() + 1 ||
            relative[root.size()] != '/')
        {
            OX_ERROR("GRAPH3D",
                     "EffectFactory::SetCacheFolder: <%s> is not below the local data folder; effects "
                     "are not cached",
                     folder.c_str());
            m_CacheFolder = "";
            m_bCacheUsable = false;
            return;
        }
        relative.erase(0, root.size() + 1);
    }
    m_CacheFolder = relative.c_str();
    m_bCacheUsable = !relative.empty() && oxUniFileFunc::CheckPathType(m_CacheFolder, 3);
    if (!m_bCacheUsable)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const char* described = engine ? engine->GetAdapterDescription() : nullptr;
    const oxString current = described && *described ? oxString(described) : oxString("noadapter");
    // A missing or unreadable id file counts as "noadapter". With a real adapter that differs and
    // clears the folder; with no adapter description the two match and nothing is deleted or
    // written.
    oxString stored("noadapter");
    std::string file;
    const oxString idPath = m_CacheFolder + oxString(kFxGpuId);
    if (FxReadFile(idPath, 3, file))
    {
        FxCacheReader r(file);
        oxString text;
        if (r.Str(text))
            stored = text;
    }
    if (strcasecmp(stored.c_str(), current.c_str()) == 0)
        return;
    // Another adapter: only what this cache itself writes is deleted.
    oxVString names;
    oxFileFunc::ListFilesToVector(names, m_CacheFolder, oxString("*"), 3);
    for (const oxString& entry : names)
    {
        const oxString name = FxFileNamePart(entry);
        if (FxIsCacheName(name))
            oxFileFunc::DeleteFile(m_CacheFolder + oxString("/") + name, 3);
    }
    // On a first run the folder may not exist yet, and the id file below needs it.
    oxFileFunc::CreateDirectory(m_CacheFolder, 3);
    FxCacheWriter w;
    w.Str(current);
    if (!FxWriteFile(idPath, 3, w.m_s))
        OX_ERROR("GRAPH3D", "EffectFactory::SetCacheFolder: cannot write <%s>", idPath.c_str());
}

// Puts null views in pixel-shader slots 0 to 7; other stages and slots are not touched. The
// context lock is taken inside m_Lock, so code needing both must keep that order to avoid a
// deadlock.
void EffectFactory::UnbindResources()
{
    oxCriticalSectionScope lock(m_Lock);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context)
        return;
    ID3D11ShaderResourceView* none[8] = {};
    for (auto& entry : m_Table)
    {
        if (!entry.second)
            continue;
        context->Lock();
        context->GetDX11DeviceContext()->PSSetShaderResources(0, 8, none);
        context->Unlock();
    }
}

// Drops the table's references only. An effect still held elsewhere lives on, but file changes and
// ReloadAll no longer reach it, and the next Create for its key makes a new one.
void EffectFactory::ClearTable()
{
    oxCriticalSectionScope lock(m_Lock);
    m_Table.clear();
}

void EffectFactory::DumpToCsv()
{
    oxCriticalSectionScope lock(m_Lock);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[256];
    // tm_year counts from 1900 and tm_mon from 0, so a tm_year of 125 prints as 25 and January as
    // 01.
    std::snprintf(name, sizeof(name), "%s_%02d-%02d-%02d_%02d%02d%02d.csv", "./CacheEffect", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string text = "Name;Refcount;\n";
    for (auto& entry : m_Table)
    {
        char line[1024];
        // The count includes the table's own reference, so 1 means nobody else holds the effect;
        // -1 marks an empty entry.
        std::snprintf(line, sizeof(line), "%s;%d;\n", entry.first.c_str(),
                      entry.second ? (int)entry.second.use_count() : -1);
        text += line;
    }
    FxWriteFile(oxString(name), 0, text);
}
} // namespace WrapperDx11
