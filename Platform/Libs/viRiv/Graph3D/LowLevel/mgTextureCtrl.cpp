/*
 * Holds the 2D, cube and volume texture caches, a stack of settings and the pool that runs texture
 * jobs. Inserting a texture returns the one that is live under its key, and a 2D texture also gets
 * a pointer to a key string owned by mgTextureCtrlKeys, which RemoveTexture later uses to find its
 * cache entry. Setters change the top of the settings stack, and readers get a copy of it.
 * SetSizeFactor walks the 2D cache and posts a job for each texture that has to change size. The
 * pool must stop before the caches go.
 */
#include "mgTextureCtrl.h"

#include <atomic>
#include <memory>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "CubeTexture.h"
#include "VolumeTexture.h"
#include "mgDeviceContextLock.h"
#include "mgRenderTextureDx.h"
#include "mgSharedCreate.h"
#include "mgTextureCache.h"
#include "mgTextureCtrlJobs.h"
#include "mgTextureUtils.h"
#include "oxControlledCache.h"
#include "oxDate.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"

using namespace WrapperDx11;

namespace
{
const char* const s_Module = "GRAPH3D";

// Process-wide counter of unique names; each use gives a distinct number on any thread.
std::atomic<u32> s_uUniqueCounter{0};
} // namespace

// The key records live beside the controller (one per key ever inserted and alive).
struct mgTextureCtrlKeys
{
    // The key strings textures point at, kept while their texture lives.
    struct KeyRecord
    {
        // Textures hold this address raw, so the string is made once per record and is not
        // replaced while the record stands.
        std::unique_ptr<oxString> m_pKey;
        // Weak, so that a record does not keep its texture alive; an expired one marks the record
        // for the sweep in Hold.
        boost::weak_ptr<Texture> m_pTexture;
    };
    oxCriticalSection m_Lock;
    std::unordered_map<std::string, KeyRecord> m_Map;
    u32 m_uInserts = 0;

    const oxString* Hold(const oxString& key, const TexturePtr& texture)
    {
        oxCriticalSectionScope guard(m_Lock);
        // Inserts number 64, 128, 192 and so on first sweep out the records of dead textures,
        // which keeps the map from growing without a full walk at each insert.
        if ((++m_uInserts & 63u) == 0)
            for (auto it = m_Map.begin(); it != m_Map.end();)
                it = it->second.m_pTexture.expired() ? m_Map.erase(it) : std::next(it);
        KeyRecord& record = m_Map[key.c_str()];
        if (!record.m_pKey)
            record.m_pKey.reset(new oxString(key));
        // A key used again keeps its string and now follows the newest texture, so the sweep
        // judges the record by that one.
        record.m_pTexture = texture;
        return record.m_pKey.get();
    }
    // Frees the key string, so the texture's pointer to it has to be cleared before this call.
    void Drop(const oxString& key)
    {
        oxCriticalSectionScope guard(m_Lock);
        m_Map.erase(key.c_str());
    }
};

mgTextureCtrl::mgTextureCtrl(bool startPurgeThreads)
    : m_pArchives(OX_NEW(24) mgTextureCacheManager())
    , m_pCache(new oxControlledCache<Texture>(oxString("TextureCache"), {}, startPurgeThreads))
    , m_pCubeCache(new oxControlledCache<CubeTexture>(oxString("CubeTextureCache"), {}, startPurgeThreads))
    , m_pVolumeCache(new oxControlledCache<VolumeTexture>(oxString("VolTextureCache"), {}, startPurgeThreads))
    , m_Pool("TextureAsyncLoadingPool", k_PoolWorkers)
    , m_pKeys(new mgTextureCtrlKeys())
{
    // The stack starts with a copy of the defaults, so the setters change that copy and
    // m_DefaultSettings stays as it was for the time when the stack is empty.
    m_vSettings.push_back(m_DefaultSettings);
}

mgTextureCtrl::~mgTextureCtrl()
{
    // Jobs write into textures of the caches: they end first.
    m_Pool.Stop();
    m_pCache->Clear();
    OX_DELETE(m_pArchives);
    m_pArchives = nullptr;
    m_pCubeCache->Clear();
    m_pVolumeCache->Clear();
    delete m_pCache;
    delete m_pCubeCache;
    delete m_pVolumeCache;
    m_pCache = nullptr;
    m_pCubeCache = nullptr;
    m_pVolumeCache = nullptr;
    m_pEmpty2D.reset();
    m_pEmptyCube.reset();
    m_pMissingTexture.reset();
    m_pMissingCubeTexture.reset();
    // Goes after the caches and the default textures, because textures may point at the strings it
    // owns.
    delete m_pKeys;
}

// ---- Names ----

oxString mgTextureCtrl::MakeUniqueName(const oxString& name)
{
    // The number is shared by all names: "stone" may become "stone[0]" and the next "brick" is
    // then "brick[1]". Relaxed order is enough, since only the distinct value matters and no other
    // data is published with it.
    const u32 n = s_uUniqueCounter.fetch_add(1, std::memory_order_relaxed);
    oxString out;
    out.Format("%s[%d]", name.c_str(), (s32)n);
    return out;
}

oxString mgTextureCtrl::ConcatNames(const oxString& first, const oxString& second)
{
    oxString out(first);
    out += second;
    return out;
}

oxString mgTextureCtrl::ConcatNames(const oxVString& names)
{
    oxString out;
    // Names are joined without a separator, so the order and the exact spelling of the parts
    // decide the key: "ab", "c" gives "abc".
    for (const oxString& name : names)
        out += name;
    return out;
}

oxString mgTextureCtrl::MakeColorName(mgColor colour)
{
    oxString out;
    out.Format("[%d.%d.%d.%d]", (s32)colour.r, (s32)colour.g, (s32)colour.b, (s32)colour.a);
    return out;
}

oxString mgTextureCtrl::GetCacheEntryName(const oxString& key) const
{
    // The cache path is put in front as it stands, with no separator added: "cache/" and "stone"
    // give "cache/stone.dds". mgTextureCache::EntryName later cuts the folder part off again.
    oxString out(GetSettings().m_CachePath);
    out += key;
    out += ".dds";
    return out;
}

oxString mgTextureCtrl::GetCacheEntryName(const oxVString& names) const
{
    return GetCacheEntryName(ConcatNames(names));
}

// ---- Sizes ----

u32 mgTextureCtrl::Divisor(f32 factor)
{
    // In double and clamped: a tiny factor would overflow a 32-bit integer.
    if (!(factor > 0.f))
        return (u32)k_MaxDivisor;
    // 0.5 gives 2, 0.3 gives 3 and a factor above 1 gives 0. A factor of 1e-9 would give about a
    // thousand million and is held at 1048576, the value that zero, negative and NaN factors get
    // above.
    const f64 d = std::floor(1.0 / (f64)factor);
    return d >= k_MaxDivisor ? (u32)k_MaxDivisor : (u32)d;
}

void mgTextureCtrl::DownscaleByFactor(Texture& texture, f32 factor, u32 minSize)
{
    // Halving k makes the number of drops the whole part of log2 of the divisor. At 0.25, a
    // 1024x512 texture with minimum 64 goes to 512x256 (k = 4), then 256x128 (k = 2), and stops at
    // k = 1; 0.3 starts at 3 and drops once. The minimum is tested before a drop, so a side of 100
    // still goes to 50.
    for (u32 k = Divisor(factor); k > 1 && minSize < texture.GetHeight() && minSize < texture.GetWidth(); k >>= 1)
        if (!texture.DropTopMipLevel())
            break; // a single level left: nothing smaller to show
}

void mgTextureCtrl::SwapInto(Texture& target, const Texture& source)
{
    mgDeviceContextLock lock;
    target.ShareResource(source);
}

// ---- Cache ----

TexturePtr mgTextureCtrl::FindTexture(const oxString& key) { return m_pCache->Find(key, m_pEmpty2D); }

// Callers must go on with the returned texture, which can be another one than they passed in. A
// null texture comes back as it is and touches neither the cache nor the key records.
TexturePtr mgTextureCtrl::InsertTexture(const oxString& key, const TexturePtr& texture)
{
    if (!texture)
        return texture;
    if (!m_pCache->Insert(key, texture))
    {
        // Another thread made the same texture meanwhile: one name and kind give one texture.
        if (TexturePtr live = m_pCache->Find(key))
            return live;
    }
    texture->SetCacheKey((*m_pKeys).Hold(key, texture));
    return texture;
}

mgTextureCtrl::CubeTexturePtr mgTextureCtrl::InsertCubeTexture(const oxString& key, const CubeTexturePtr& texture)
{
    if (texture && !m_pCubeCache->Insert(key, texture))
        if (CubeTexturePtr live = m_pCubeCache->Find(key))
            return live;
    return texture;
}

void mgTextureCtrl::Lock() { m_pCache->Lock(); }

void mgTextureCtrl::Unlock() { m_pCache->Unlock(); }

void mgTextureCtrl::RemoveTexture(const TexturePtr& texture)
{
    if (!texture || !texture->GetCacheKey())
        return;
    // A copy, because the texture's key points into the record that Drop destroys below.
    const oxString key = *texture->GetCacheKey();
    if (m_pCache->Remove(key))
    {
        // Cleared before Drop frees the string, so the texture is not left with a dangling
        // pointer. If the cache did not hold the key, both the pointer and the record stay.
        texture->SetCacheKey(nullptr);
        (*m_pKeys).Drop(key);
    }
}

// ---- Settings ----

void mgTextureCtrl::PushSettings()
{
    oxCriticalSectionScope guard(m_SettingsLock);
    m_vSettings.push_back(m_vSettings.empty() ? m_DefaultSettings : m_vSettings.back());
}

void mgTextureCtrl::PushSettings(const mgTextureCtrlSettings& settings)
{
    oxCriticalSectionScope guard(m_SettingsLock);
    m_vSettings.push_back(settings);
}

void mgTextureCtrl::PopSettings()
{
    oxCriticalSectionScope guard(m_SettingsLock);
    // The first entry may be popped as well; GetSettings then falls back to the defaults, and the
    // next setter pushes a fresh copy of them.
    if (!m_vSettings.empty())
        m_vSettings.pop_back();
}

// Returned by value, because another thread may push, pop or change the top entry as soon as the
// lock is released.
mgTextureCtrlSettings mgTextureCtrl::GetSettings() const
{
    oxCriticalSectionScope guard(m_SettingsLock);
    return m_vSettings.empty() ? m_DefaultSettings : m_vSettings.back();
}

f32 mgTextureCtrl::GetSizeFactor() const { return GetSettings().m_fSizeFactor; }

void mgTextureCtrl::SetCachePath(const oxString& path)
{
    oxCriticalSectionScope guard(m_SettingsLock);
    if (m_vSettings.empty())
        m_vSettings.push_back(m_DefaultSettings);
    // Only the top entry changes, so a path set after PushSettings goes away with the matching
    // PopSettings.
    m_vSettings.back().m_CachePath = path;
}

MP_IMPLEMENT_PROPERTY_SET(mgTextureCtrl)

// The graphics options read and change the size factor through this property.
void mgTextureCtrl::s_FillPropertySet(mpPropertySet<mgTextureCtrl>& set)
{
    set.AddVariable("TextureCtrl/SizeFactor", &mgTextureCtrl::GetSizeFactor, &mgTextureCtrl::SetSizeFactor,
                    mpEFlag_NONE);
}

mpIterator& mgTextureCtrl::GetProperties(mpIterator& out)
{
    if (mpPropertySet<mgTextureCtrl>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* mgTextureCtrl::GetProperty(const char* path)
{
    mpIterator it;
    GetProperties(it);
    return it.MoveToPath(path) ? it.GetVariable() : nullptr;
}

void mgTextureCtrl::SetSizeFactor(f32 factor)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(factor > 0.f && factor <= 1.f))
    {
        OX_ASSERT_TEXT(false, s_Module, "Assert", "Invalid factor must be in ]0;1]");
        return;
    }
    f32 previous;
    u32 minSize;
    {
        // The old factor and the minimum size are read in the same hold that stores the new
        // factor, so they belong together. This lock is released before the cache lock is taken,
        // so the two are not nested here.
        oxCriticalSectionScope guard(m_SettingsLock);
        if (m_vSettings.empty())
            m_vSettings.push_back(m_DefaultSettings);
        previous = m_vSettings.back().m_fSizeFactor;
        minSize = m_vSettings.back().m_uMinSize;
        m_vSettings.back().m_fSizeFactor = factor;
    }
    if (factor == previous)
        return;
    // Held over the whole walk, since an insert or removal by another thread could invalidate the
    // map iterator.
    m_pCache->Lock();
    for (const auto& entry : m_pCache->GetMap())
    {
        // The map holds weak pointers, so a dead texture yields null and is skipped. A live one is
        // handed to its job as a strong pointer.
        TexturePtr texture = entry.second.lock();
        if (!texture || !texture->IsRescalable())
            continue;
        const oxString key(entry.first.c_str());
        if (IsPrepared(key))
        {
            // Dropped top levels are gone from the texture, so growing (0.5 to 1) reads the
            // prepared file again, while shrinking (1 to 0.5) can work on the levels that are
            // there.
            if (factor > previous)
                PostJob(mgJobDeserializeTexture::s_Create(key, texture, factor, minSize));
            else
                PostJob(mgJobDowngradeTexture::s_Create(key, texture, previous, factor));
        }
        else if (!texture->GetName().IsEmpty())
            PostJob(mgJobConvertTexture::s_Create(texture->GetName(), texture, texture->GetFormat(), this, 0, 0));
    }
    m_pCache->Unlock();
}

// ---- Jobs ----

void mgTextureCtrl::PostJob(const oxJobPtr& job)
{
    // A null job is ignored silently; a refused one is only logged, and its texture gets no other
    // job from here.
    if (job && !m_Pool.AddJob(job))
        OX_ERROR(s_Module, "mgTextureCtrl: the texture pool refused a job");
}

void mgTextureCtrl::WaitForJobs()
{
    m_Pool.Drain();
    m_Pool.Resume();
}

// ---- Default textures ----

void mgTextureCtrl::CreateDefaultTextures()
{
    SurfacePtr magenta = mgTextureUtils::CreateColorSurface(mgColor(255, 0, 255, 255));
    TexturePtr missing = Texture::s_Create();
    if (!magenta || !missing || !missing->CreateWithMips(*magenta, 1))
    {
        OX_ERROR(s_Module, "mgTextureCtrl: the missing texture could not be made");
        return;
    }
    // With the flag off, SetSizeFactor passes over this texture should it ever be put in the
    // cache.
    missing->SetRescalable(false);
    // Assigned only once the texture is complete, so after a failure above the member keeps its
    // former value.
    m_pMissingTexture = missing;
}
