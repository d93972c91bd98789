/*
 * Serves light-avatar requests by building each result in a private light avatar and then moving
 * it into the requester's own. A request either builds straight in memory or goes through a cache
 * file, which is written when needed and then read back. Jobs run one at a time under the engine
 * lock, on a pool worker or on the caller's thread. The second lock guards the maps, the protected
 * name and the callback queue. It may be taken while the engine lock is held, so code must not
 * take the two in the opposite order. Finished asynchronous jobs only queue their delivery, and
 * nothing reaches the requester until Update runs.
 */
#include "ggAvatarHeadManager.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "Surface.h"
#include "ggAvatarHead.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadRefItem.h"
#include "ggAvatarHeadUtils.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "oxDate.h"
#include "oxDigest.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamIO.h"
#include "oxThreadPool.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"

namespace
{
// Goes with the name's hash into the light avatar's name, so a hash H gives "A_H_avatar[1]"
// through MakeName. The in-memory build and the cached build use the same key and so produce the
// same names.
constexpr const char* kLightKey = "1";

oxString HashOf(const oxString& name) { return oxFileDigest::GetStringMD5(name); }

// A swapped skin input, put back once the light avatar is built.
struct SwappedInput
{
    mshSkinMdl* m_pSkin;
    // The input the skin had before the swap. Holding it here keeps it alive while the skin points
    // to the remapped copy.
    mgTriMeshDataPtr m_pInput;
};

// Null when any link from the mesh node down to its skin is missing, which lets the baker pass
// over parts without a skin.
mshSkinMdl* SkinOf(const oxRefPtr<sgMesh>& mesh)
{
    if (!mesh || !mesh->GetMesh() || !mesh->GetMesh()->GetSkin())
        return nullptr;
    return mesh->GetMesh()->GetSkin()->GetSkinMdl();
}

// The head's parts laid into one atlas per channel, each part's geometry mapped into its cell
// (on a copy, swapped in while the light avatar merges the skins), then each atlas compressed
// into the light avatar's texture of its channel.
ggAvatarHeadLight::Baker MakeBaker(const ggAvatarHead& avatar, std::vector<SwappedInput>& swapped)
{
    // Both captures are references, so the avatar and the swap list must outlive the baker. The
    // callers run it inside BuildFromNode and read the list right after.
    return [&avatar, &swapped](sgNode&, std::map<u32, WrapperDx11::TexturePtr>& textures) {
        std::vector<ggAvatarHead::LightPart> parts;
        u16 counter = 0;
        avatar.CollectLightParts(parts, counter);
        std::map<u32, WrapperDx11::SurfacePtr> atlas;
        // The channels come from the textures the light avatar has already made, so each one gets
        // exactly one atlas.
        for (const auto& [channel, texture] : textures)
            atlas[channel] = WrapperDx11::Surface::s_Create(ggAvatarHeadUtils::k_AtlasSize,
                                                            ggAvatarHeadUtils::k_AtlasSize, DXGI_FORMAT_R8G8B8A8_UNORM);
        for (const ggAvatarHead::LightPart& part : parts)
        {
            u32 slot = part.m_uSlot;
            ggAvatarHeadUtils::Cell cell;
            // A part that gets no cell keeps its input untouched and adds no entry to the swap
            // list.
            if (!ggAvatarHeadUtils::BuildAtlasPart(part.m_Textures, slot, atlas, cell))
                continue;
            mshSkinMdl* skin = SkinOf(part.m_pMesh);
            if (!skin || !skin->m_pInput)
                continue;
            // The remap changes texture coordinates in place, so it works on a copy. The full
            // avatar's own geometry must still fit its own textures afterwards.
            mgTriMeshDataPtr copy = mgTriMeshData::s_Create();
            *copy = *skin->m_pInput;
            ggAvatarHeadUtils::RemapUVs(*copy, cell);
            // The old input is recorded before it is replaced, because this entry is the only way
            // back to it.
            swapped.push_back({skin, skin->m_pInput});
            skin->m_pInput = copy;
        }
        for (auto& [channel, texture] : textures)
        {
            const WrapperDx11::SurfacePtr& surface = atlas[channel];
            // Format and mip count are read from the texture being replaced, so each channel keeps
            // the compression it was created with.
            if (texture && surface && surface->GetResource())
                texture->CreateBCn(*surface, texture->GetFormat(), texture->GetMipLevels());
        }
    };
}
} // namespace

// One light-avatar request: its own avatar, stream and light avatar, built apart from the
// requester's, which may be in the scene: the result goes into it on the requester's thread.
// The requester's side of a request: completed with what the job built, the requester's light
// avatar takes it over, then the completion callback runs.
class ggAvatarHeadManager::Delivery : public ggAvatarHeadRefItem
{
public:
    Delivery(ggAvatarHeadManager& manager, const oxRefPtr<ggAvatarHeadLight>& target)
        : m_pManager(&manager)
        , m_pTarget(target)
    {}
    u32 GetKind() const override { return k_KindLightAvatar; }
    void Complete(u32 identifier, oxRefPtr<oxRefCounted> argument) override
    {
        if (auto* built = dynamic_cast<ggAvatarHeadLight*>(argument.Get()))
            m_pTarget->TakeContent(*built);
        // Set before the base class completes the record, so a callback that asks for the last
        // completed request finds its own number.
        m_pManager->m_uLastCompleted = identifier;
        ggAvatarHeadRefItem::Complete(identifier, argument);
    }

private:
    ggAvatarHeadManager* m_pManager;
    oxRefPtr<ggAvatarHeadLight> m_pTarget;
};

class ggAvatarHeadManager::Job : public oxJob
{
public:
    bool Run() override
    {
        const bool done = m_pManager->RunJob(*this);
        // A failed job delivers nothing: the requester's light avatar keeps its content and the
        // request number is not recorded as completed.
        if (!done)
            return false;
        // The delivery and the built light avatar are captured by value, since a posted callback
        // can run after the job itself is gone. By now RunJob has returned and released the engine
        // lock, so the callback does not run under it.
        Callback deliver = [delivery = m_pDelivery, built = m_pLight, request = m_uRequest] {
            delivery->Complete(request, oxRefPtr<oxRefCounted>(built));
        };
        if (m_bPost)
            m_pManager->Post(deliver);
        else
            deliver();
        return true;
    }

    ggAvatarHeadManager* m_pManager = nullptr;
    oxRefPtr<ggAvatarHeadLight> m_pTarget;
    oxRefPtr<ggAvatarHeadLight> m_pLight;
    oxRefPtr<ggAvatarHead> m_pAvatar;
    oxString m_Name;
    StreamPtr m_pStream;
    sgGraphEngine* m_pEngine = nullptr;
    bool m_bForce = false;
    bool m_bUseCache = false;
    bool m_bPost = false;
    u32 m_uRequest = 0;
    std::shared_ptr<Delivery> m_pDelivery;
};

ggAvatarHeadManager::ggAvatarHeadManager()
{
    m_TextureCounts.max_load_factor(1.f);
    m_pPool = OX_NEW(0) oxThreadPool(k_PoolName, k_WorkerCount);
}

ggAvatarHeadManager::~ggAvatarHeadManager()
{
    // The workers are joined before the lock is taken. A job still finishing needs that lock to
    // post its callback, so joining while holding it would deadlock.
    m_pPool->Stop();
    OX_DELETE(m_pPool);
    m_pPool = nullptr;
    // Declared outside the locked block so that the queued callbacks, and the light avatars they
    // hold, are destroyed after the lock is released.
    std::deque<Callback> dropped;
    {
        oxCriticalSectionScope guard(m_Lock);
        // Light avatars outliving the manager tell nobody.
        for (ggAvatarHeadLight* light : m_Subscribed)
            light->SetDestroyedCallback(ggAvatarHeadLight::DestroyedCallback());
        m_Subscribed.clear();
        m_LightAvatars.clear();
        dropped.swap(m_PendingCallbacks);
    }
}

bool ggAvatarHeadManager::IsCacheFileName(const std::string& fileName)
{
    // A valid name has exactly 38 characters, 32 for the hash and 6 for the extension. The length
    // is tested first, so the later reads stay in range.
    if (fileName.size() != 32 + 6 || fileName.compare(32, 6, ".sgbin") != 0)
        return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    return std::all_of(fileName.begin(), fileName.begin() + 32,
                       [](char c) { return std::isdigit((unsigned char)c) || (c >= 'a' && c <= 'f'); });
}

oxString ggAvatarHeadManager::GetCachePath(const oxString& name)
{
    oxString path(k_CacheFolder);
    path += "/";
    path += HashOf(name);
    path += ".sgbin";
    return path;
}

void ggAvatarHeadManager::SetProtectedName(const oxString& name)
{
    oxCriticalSectionScope guard(m_Lock);
    m_ProtectedName = name;
}

bool ggAvatarHeadManager::Request(oxRefPtr<ggAvatarHeadLight>& holder, const oxString& name, const StreamPtr& stream,
                                  sgGraphEngine* engine, const Callback& callback, bool force, bool asynchronous,
                                  bool useCache)
{
    // Nothing has been touched yet at this point, so a refused request leaves the holder as it
    // was.
    if (!stream || !engine)
        return false;
    if (!holder)
        holder = oxRefPtr<ggAvatarHeadLight>(OX_NEW(20) ggAvatarHeadLight());
    {
        oxCriticalSectionScope guard(m_Lock);
        // The map stores a plain pointer and owns nothing. A later request under the same name
        // replaces the entry.
        m_LightAvatars[name] = holder.Get();
        // The insert succeeds only the first time a light avatar is seen, so one reused for
        // several requests is subscribed once.
        if (m_Subscribed.insert(holder.Get()).second)
            holder->SetDestroyedCallback([this](ggAvatarHeadLight& light) { ForgetLightAvatar(&light); });
    }

    boost::shared_ptr<Job> job(new Job());
    job->m_pManager = this;
    job->m_pTarget = holder;
    job->m_pLight = oxRefPtr<ggAvatarHeadLight>(OX_NEW(20) ggAvatarHeadLight());
    job->m_pAvatar = oxRefPtr<ggAvatarHead>(OX_NEW(20) ggAvatarHead());
    job->m_pAvatar->DisconnectRenderSettings();
    job->m_pAvatar->SetGraphEngine(engine);
    job->m_pAvatar->SetHeadManager(this);
    job->m_Name = name;
    job->m_pStream = stream;
    job->m_pEngine = engine;
    job->m_bForce = force;
    job->m_bUseCache = useCache;
    job->m_bPost = asynchronous;
    job->m_uRequest = ++m_uRequests;
    job->m_pDelivery = std::make_shared<Delivery>(*this, holder);
    job->m_pDelivery->SetName(name);
    job->m_pDelivery->SetCallback(callback);
    // The body model of the stream's sex, loaded here; the stream goes back to its start.
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    // When the sex cannot be read, the avatar keeps the one it was constructed with, and that
    // value is passed on below.
    u8 sex = 0;
    if (ggAvatarHead::PeekSex(*stream, sex))
    {
        oxCriticalSectionScope guard(m_EngineLock);
        // The remainder keeps the value at 0 or 1 whatever the stream holds: a 3 becomes 1. The
        // engine lock is needed because a worker may be loading at the same moment.
        job->m_pAvatar->SetSex((u8)(sex % 2), true);
    }
    // The light avatar takes the avatar's sex.
    holder->SetSex((u8)job->m_pAvatar->GetSex());
    job->m_pLight->SetSex((u8)job->m_pAvatar->GetSex());
    // A pool that stopped accepting drops the job: the request failed.
    if (asynchronous)
        return m_pPool->AddJob(job);
    // Runs on the caller's thread without the pool. The true returned below means the request was
    // carried out; only the callback tells that a light avatar was delivered.
    job->Run();
    return true;
}

bool ggAvatarHeadManager::RunJob(Job& job)
{
    // Held for the whole job, so builds, loads and cache writes never overlap even with several
    // workers.
    oxCriticalSectionScope engine(m_EngineLock);
    const oxString path = GetCachePath(job.m_Name);
    // Without the cache option this is false even if a file exists, so such a request takes the
    // building branch.
    bool cached = job.m_bUseCache && oxFileFunc::FileExist(path, oxPathTypeValues::E_LOCAL_APPDATA);
    if (job.m_bForce || !cached)
    {
        // If the stream fails to load during a forced rebuild, the cached flag is unchanged and an
        // existing cache file is still used below.
        if (job.m_pAvatar->Load(*job.m_pStream))
        {
            if (!job.m_bUseCache)
            {
                std::vector<SwappedInput> swapped;
                const bool built =
                    job.m_pLight->BuildFromNode(sgNodePtr(job.m_pAvatar.Get()), HashOf(job.m_Name), oxString(kLightKey),
                                                false, MakeBaker(*job.m_pAvatar, swapped));
                // The original inputs go back whether or not the build succeeded, since the baker
                // may already have swapped some.
                for (const SwappedInput& input : swapped)
                    input.m_pSkin->m_pInput = input.m_pInput;
                return built;
            }
            // The avatar belongs to this job alone, so there is no parent or transform worth
            // giving back.
            CreateCache(job.m_pAvatar.Get(), job.m_Name, *job.m_pEngine, false);
            // CreateCache reports no result, so the file's presence is what tells whether there is
            // something to load.
            cached = oxFileFunc::FileExist(path, oxPathTypeValues::E_LOCAL_APPDATA);
        }
    }
    else
    {
        oxDate now;
        // Stamping the file on every hit makes the purge's oldest file the least recently used
        // one, not the first written.
        now.SetNowLocal();
        oxFileFunc::SetFileDate(path, now, oxPathTypeValues::E_LOCAL_APPDATA);
    }
    if (!cached)
        return false;
    // The result of Load is not consulted: if the file cannot be read, the error model is
    // delivered and the callback still runs.
    job.m_pLight->Load(*job.m_pEngine, path, HashOf(job.m_Name));
    return true;
}

void ggAvatarHeadManager::CreateCache(ggAvatarHead* avatar, const oxString& name, sgGraphEngine& engine, bool finish)
{
    if (!avatar)
        return;
    const oxString path = GetCachePath(name);
    // The old file goes first, so a build that fails afterwards does not leave outdated content
    // under this name.
    if (oxFileFunc::FileExist(path, oxPathTypeValues::E_LOCAL_APPDATA))
        oxFileFunc::DeleteFile(path, oxPathTypeValues::E_LOCAL_APPDATA);
    oxFileFunc::CreateDirectory(oxString(k_CacheFolder), oxPathTypeValues::E_LOCAL_APPDATA);
    const mmTransform transform = avatar->GetLocalTransform();
    const sgNodePtr parent(avatar->GetParent());
    mmTransform identity;
    identity.SetIdentity();
    // The build sees the avatar with an identity transform, so its current placement does not
    // enter the cached model.
    avatar->SetLocalTransformRaw(identity);

    oxRefPtr<ggAvatarHeadLight> light(OX_NEW(20) ggAvatarHeadLight());
    std::vector<SwappedInput> swapped;
    // Holds a reference to the avatar for the length of the call, while the build rearranges its
    // nodes.
    const sgNodePtr source(avatar);
    if (light->BuildFromNode(source, HashOf(name), oxString(kLightKey), false, MakeBaker(*avatar, swapped)))
        light->Save(path, engine);
    for (const SwappedInput& input : swapped)
        input.m_pSkin->m_pInput = input.m_pInput;
    // Runs after failed saves too, and after the new file exists, so that file counts towards the
    // total.
    PurgeCache();
    light->Restore();
    if (finish)
    {
        avatar->SetLocalTransformRaw(transform);
        if (parent)
            parent->AddChild(source);
    }
}

void ggAvatarHeadManager::PurgeCache()
{
    oxVString files;
    oxFileFunc::ListFilesToVector(files, oxString(k_CacheFolder), oxString("*.sgbin"),
                                  oxPathTypeValues::E_LOCAL_APPDATA);
    oxString protectedFile;
    {
        // The lock covers only the reading of the name; the slow file work below runs without it.
        oxCriticalSectionScope guard(m_Lock);
        if (!m_ProtectedName.IsEmpty())
            protectedFile = oxFileFunc::GetFileName(GetCachePath(m_ProtectedName));
    }
    u64 total = 0;
    oxString oldestPath;
    oxDate oldest;
    bool found = false;
    for (const oxString& entry : files)
    {
        const oxString fileName = oxFileFunc::GetFileName(entry);
        // Other files matching the pattern are neither counted nor deleted.
        if (!IsCacheFileName(fileName.c_str()))
            continue;
        oxString relative(k_CacheFolder);
        relative += "/";
        relative += fileName;
        total += oxFileFunc::GetFileSize(relative, oxPathTypeValues::E_LOCAL_APPDATA);
        // The protected file has already been added to the total but cannot become the candidate.
        // If it is the only cache file, nothing is deleted.
        if (fileName == protectedFile)
            continue;
        oxDate date;
        oxFileFunc::GetFileDate(date, relative, false, oxPathTypeValues::E_LOCAL_APPDATA);
        if (!found || date < oldest)
        {
            oldest = date;
            oldestPath = relative;
            found = true;
        }
    }
    // A total of exactly 20,000,000 is kept. With 21,000,000 bytes and an oldest file of 300,000,
    // one deletion leaves 20,700,000, and the next call continues from there.
    if (total > k_CacheLimit && found)
        oxFileFunc::DeleteFile(oldestPath, oxPathTypeValues::E_LOCAL_APPDATA);
}

void ggAvatarHeadManager::Post(const Callback& callback)
{
    oxCriticalSectionScope guard(m_Lock);
    m_PendingCallbacks.push_back(callback);
}

void ggAvatarHeadManager::Update()
{
    std::deque<Callback> ready;
    {
        oxCriticalSectionScope guard(m_Lock);
        // Swapping the queue out lets callbacks run without the lock, so they may make new
        // requests. Anything posted meanwhile waits for the next Update.
        ready.swap(m_PendingCallbacks);
    }
    for (const Callback& callback : ready)
        callback();
}

void ggAvatarHeadManager::WaitIdle()
{
    // Callbacks posted by the finished jobs stay queued; Update must still be called to deliver
    // them.
    m_pPool->Drain();
    m_pPool->Resume();
}

void ggAvatarHeadManager::ForgetLightAvatar(ggAvatarHeadLight* light)
{
    oxCriticalSectionScope guard(m_Lock);
    m_Subscribed.erase(light);
    // Searches by pointer because the map is keyed by request name. The light avatar is only
    // compared, never dereferenced, as it is being destroyed when its callback leads here.
    for (auto it = m_LightAvatars.begin(); it != m_LightAvatars.end(); ++it)
        if (it->second == light)
        {
            m_LightAvatars.erase(it);
            return;
        }
}

ggAvatarHeadLight* ggAvatarHeadManager::FindLightAvatar(const oxString& name) const
{
    oxCriticalSectionScope guard(m_Lock);
    auto it = m_LightAvatars.find(name);
    // The pointer is borrowed and stays valid only while some holder keeps the light avatar alive.
    return it == m_LightAvatars.end() ? nullptr : it->second;
}

u16 ggAvatarHeadManager::GetTextureCount(const oxString& partName) const
{
    oxCriticalSectionScope guard(m_Lock);
    const auto it = m_TextureCounts.find(partName.c_str());
    // Unknown is distinct from a stored 0, which means a count was recorded and it was zero.
    return it == m_TextureCounts.end() ? k_Unknown : it->second;
}

void ggAvatarHeadManager::SetTextureCount(const oxString& partName, u16 count)
{
    oxCriticalSectionScope guard(m_Lock);
    m_TextureCounts[partName.c_str()] = count;
}
