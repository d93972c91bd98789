#pragma once
// Effects by (file, macros): compiled to "fx_5_0" with the engine's include handler, kept as
// compiled bytes in a per-adapter cache folder (path type 3) keyed by SHA-1 digests, created
// through the effect framework, shared, reloaded in place when their files change, and re-keyed
// when the global macros change. One recursive lock guards the table and every load.
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "Effect.h"
#include "oxCriticalSection.h"
#include "oxString.h"

class EffectInclude;

namespace WrapperDx11
{
class EffectFactory
{
public:
    enum : u32
    {
        E_LOAD_ATTEMPTS = 3, // compile attempts of one file before the default effect
    };

    // The include handler is the engine's; the factory watches "*.fx" files.
    explicit EffectFactory(EffectInclude* include);
    ~EffectFactory();
    EffectFactory(const EffectFactory&) = delete;
    EffectFactory& operator=(const EffectFactory&) = delete;

    // Never empty: a missing file gives the default effect, a file that never compiles the
    // default effect, then an effect without techniques.
    EffectPtr Create(const oxString& path, ShaderDx11::shdFXMacroPtr macros);
    EffectPtr Find(const oxString& key);
    void Register(const oxString& key, const EffectPtr& effect);
    void Reload(const EffectPtr& effect);
    void ReloadAll();
    void OnFileChanged(const oxString& path);
    // Relative to the local application data (path type 3); an absolute folder below that root
    // is taken relative to it, any other is refused (nothing is cached then).
    void SetCacheFolder(const oxString& folder);
    const oxString& GetCacheFolder() const { return m_CacheFolder; }
    void UnbindResources();
    void ClearTable();
    void DumpToCsv();

    static oxString MakeKey(const oxString& path, ShaderDx11::shdFXMacro* macros);
    oxString MakeCacheFileName(const oxString& path, ShaderDx11::shdFXMacro* macros);
    u32 GetTableSize();
    // The effects the table holds, taken under the factory's lock.
    std::vector<EffectPtr> GetLoaded();
    // A cache file: the compiled bytes and the dependency list (pairs of file and digest).
    static std::string MakeCacheBytes(const std::string& compiled, const oxVString& dependencies);
    static bool ParseCacheBytes(const std::string& file, oxVString& dependencies, std::string& compiled);
    // Compiles run since the factory was made (tests and the benchmark read it).
    u32 GetCompileCount() const { return m_uCompiles; }

private:
    void Load(const EffectPtr& effect, const oxString& path, const ShaderDx11::shdFXMacroPtr& macros);
    // Recompiles under the factory's lock; the caller fires the effect's reload signal once the
    // lock is released, because its listeners (meshes, shaders) take the device's locks and a
    // frame holding those may be waiting for this factory.
    bool ReloadLocked(const EffectPtr& effect);
    ID3DX11Effect* CreateFromFileRetry(const oxString& path, oxVString& dependencies, ShaderDx11::shdFXMacro* macros);
    ID3DX11Effect* CreateFromFile(const oxString& path, oxVString& dependencies, ShaderDx11::shdFXMacro* macros);
    bool GetCachedEffect(const oxString& path, ShaderDx11::shdFXMacro* macros, oxVString& dependencies,
                         std::string& bytes);
    bool Compile(const oxString& path, oxVString& dependencies, ShaderDx11::shdFXMacro* macros, std::string& bytes);
    bool ReadCacheFile(const oxString& name, oxVString& dependencies, std::string& bytes);

    oxString m_CacheFolder;
    bool m_bCacheUsable = false;
    std::unordered_map<std::string, EffectPtr> m_Table;
    oxCriticalSection m_Lock;
    boost::signals2::connection m_FileWatch;
    EffectInclude* m_pInclude;
    u32 m_uCompiles = 0;
};
} // namespace WrapperDx11
