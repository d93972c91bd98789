#pragma once
// The engine's texture controller: every texture of the game is asked of it by name and kind
// of conversion. One name and kind give one shared texture (kept in a controlled cache under
// its key); prepared textures come from the packs or the cache archives; slow conversions run
// on "TextureAsyncLoadingPool" behind a placeholder that the finished texture replaces in the
// same handle; the size factor of the active settings shrinks rescalable textures.
#include <boost/shared_ptr.hpp>

#include "Texture.h"
#include "mgTextureCtrlSettings.h"
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxCriticalSection.h"
#include "oxGlobals.h"
#include "oxString.h"
#include "oxThreadPool.h"
#include "oxVector.h"

template <class T>
class oxControlledCache;
class oxStreamBin;
class mgTextureCache;
class mgTextureCacheManager;
class mgRenderTextureDx;
struct mgTextureCtrlKeys;
namespace WrapperDx11
{
class CubeTexture;
class VolumeTexture;
} // namespace WrapperDx11

class mgTextureCtrl : public oxGlobalObject
{
    MP_DECLARE_PROPERTY_SET(mgTextureCtrl)
public:
    typedef WrapperDx11::TexturePtr TexturePtr;
    typedef boost::shared_ptr<WrapperDx11::CubeTexture> CubeTexturePtr;

    enum : u32
    {
        k_PoolWorkers = 3,
    };
    // The largest shrink divisor the size factor may ask for.
    static constexpr f64 k_MaxDivisor = 1048576.0;

    // A null clock: the caches use the core clock; purge threads are started unless told not to.
    explicit mgTextureCtrl(bool startPurgeThreads = true);
    ~mgTextureCtrl() override;
    mgTextureCtrl(const mgTextureCtrl&) = delete;
    mgTextureCtrl& operator=(const mgTextureCtrl&) = delete;

    // ---- Getters ----
    TexturePtr LoadTexture(const oxString& name, u32 levels = 0, bool unique = false, bool rescalable = true);
    TexturePtr LoadTextureFromStream(oxStreamBin& stream, const oxString& name, u32 levels = 0, bool unique = false);
    TexturePtr GetTextureDXT1(const oxString& name, u32 levels = 0, bool async = true,
                              const TexturePtr& def = TexturePtr());
    TexturePtr GetTextureDXT5(const oxString& name, u32 levels = 0, bool async = true, u32 fileFlags = 0);
    TexturePtr GetTextureL8(const oxString& name, u32 levels = 0, bool async = true,
                            const TexturePtr& def = TexturePtr());
    TexturePtr GetTextureDXT5WithAlpha(const oxString& colourName, const oxString& alphaName, u32 levels = 0,
                                       bool async = true);
    TexturePtr GetCombinedTexture(const oxString& colourName, const oxString& alphaName, u32 levels = 0);
    TexturePtr GetNormalMap(const oxString& name, u32 levels = 0, bool unique = false);
    TexturePtr GetColorTexture(mgColor colour);
    CubeTexturePtr GetCubeTexture(const oxString& name, u32 levels = 0, bool unique = false);
    TexturePtr CreateTexture(const oxString& key, u32 width, u32 height, DXGI_FORMAT format, u32 levels, bool staging);
    TexturePtr CreateDynamicTexture(u32 width, u32 height, DXGI_FORMAT format, u32 levels, bool staging);
    TexturePtr CreateTextureFromTexture(const oxString& key, const WrapperDx11::Texture& source, u32 levels);
    // Never cached.
    boost::shared_ptr<mgRenderTextureDx> CreateRenderTexture(u32 width, u32 height, DXGI_FORMAT colourFormat,
                                                             DXGI_FORMAT depthFormat);
    // The 2D cache, then a prepared texture of exactly that key in the packs; empty otherwise.
    // A texture made here from the packs gets the rescalable flag before it is shrunk.
    TexturePtr FindOrLoadPrepared(const oxString& key, const TexturePtr& def, bool rescalable = true);
    TexturePtr FindTexture(const oxString& key);
    // A file of exactly the key's name in the registered packs (a prepared texture).
    static bool IsPrepared(const oxString& key);

    // ---- Cache ----
    // The controller's lock (that of its texture cache, re-entrant): a caller that changes what
    // its textures are bound to holds it, so no lookup sees the change half made.
    void Lock();
    void Unlock();
    void RemoveTexture(const TexturePtr& texture);
    TexturePtr InsertTexture(const oxString& key, const TexturePtr& texture);
    CubeTexturePtr InsertCubeTexture(const oxString& key, const CubeTexturePtr& texture);
    oxControlledCache<WrapperDx11::Texture>& GetCache() { return *m_pCache; }
    // Volume textures by key; the controller itself puts nothing in it.
    oxControlledCache<WrapperDx11::VolumeTexture>& GetVolumeCache() { return *m_pVolumeCache; }

    // ---- Settings ----
    void PushSettings();
    void PushSettings(const mgTextureCtrlSettings& settings);
    void PopSettings();
    // A copy of the active settings (the default ones when the stack is empty).
    mgTextureCtrlSettings GetSettings() const;
    // Outside ]0;1] (NaN included): the assertion, nothing changes. Otherwise the cached
    // rescalable textures get jobs that bring them to the new factor.
    void SetSizeFactor(f32 factor);
    f32 GetSizeFactor() const;
    // The controller's properties ("TextureCtrl/SizeFactor").
    mpIterator& GetProperties(mpIterator& out);
    mpBaseVariable* GetProperty(const char* path);
    void SetCachePath(const oxString& path);

    // ---- Default textures ----
    // The 4x4 opaque magenta missing texture (needs the device).
    void CreateDefaultTextures();
    const TexturePtr& GetMissingTexture() const { return m_pMissingTexture; }

    // ---- Names ----
    static oxString MakeUniqueName(const oxString& name);
    static oxString ConcatNames(const oxString& first, const oxString& second);
    static oxString ConcatNames(const oxVString& names);
    static oxString MakeColorName(mgColor colour);
    oxString GetCacheEntryName(const oxString& key) const;
    oxString GetCacheEntryName(const oxVString& names) const;

    // Drops top levels while the integer part of 1 / factor (at most 2^20), halved after each
    // drop, is above 1 and both sides are above the minimum size.
    static void DownscaleByFactor(WrapperDx11::Texture& texture, f32 factor, u32 minSize);
    // The integer part of 1 / factor, clamped to [0, 2^20].
    static u32 Divisor(f32 factor);
    // The target takes the source's resource under the device-context lock, so a draw never
    // sees it between the release of its views and the new resource.
    static void SwapInto(WrapperDx11::Texture& target, const WrapperDx11::Texture& source);

    // ---- Cache archive (nothing, and false, while the cache path is empty) ----
    // The folder of a source's archive; empty without a cache path.
    oxString GetCacheFolder(const oxString& sourcePath) const;
    boost::shared_ptr<mgTextureCache> GetCacheArchive(const oxString& sourcePath);
    bool LoadFromCacheArchive(const oxString& sourcePath, WrapperDx11::Texture& target, oxString entry);
    bool LoadFromCacheArchiveList(const oxVString& sourcePaths, WrapperDx11::Texture& target, oxString entry);
    bool StoreInCacheArchive(const oxString& entry, WrapperDx11::Texture& texture, const oxString& sourcePath);
    bool StoreInCacheArchiveList(const oxString& entry, WrapperDx11::Texture& texture, const oxVString& sourcePaths);

    // ---- Jobs ----
    void PostJob(const oxJobPtr& job);
    // Waits until every posted job has run.
    void WaitForJobs();
    oxThreadPool& GetPool() { return m_Pool; }

private:
    TexturePtr NewPlaceholder(const TexturePtr& def) const;
    // The conversion getters: the key is the name and the suffix; the job converts to format.
    TexturePtr GetConverted(const oxString& name, const char* suffix, DXGI_FORMAT format, u32 levels, bool async,
                            const TexturePtr& def, u32 fileFlags);
    TexturePtr PrepareWithJob(const oxString& key, const oxJobPtr& job, const TexturePtr& texture, bool async);
    bool IsEntryUpToDate(mgTextureCache& archive, const oxString& entry, const oxVString& sources,
                         const mgTextureCtrlSettings& settings);

    TexturePtr m_pEmpty2D;
    CubeTexturePtr m_pEmptyCube;
    TexturePtr m_pMissingTexture;
    CubeTexturePtr m_pMissingCubeTexture;
    mgTextureCacheManager* m_pArchives;
    oxControlledCache<WrapperDx11::Texture>* m_pCache;
    oxControlledCache<WrapperDx11::CubeTexture>* m_pCubeCache;
    oxControlledCache<WrapperDx11::VolumeTexture>* m_pVolumeCache;
    oxVector<mgTextureCtrlSettings> m_vSettings;
    mgTextureCtrlSettings m_DefaultSettings;
    mutable oxCriticalSection m_SettingsLock;
    oxThreadPool m_Pool;
    mgTextureCtrlKeys* m_pKeys;
};
