#pragma once
// Turns full avatars (".avatar" streams) into the light avatars the city shows, on the five
// workers of the pool "AvatarAsyncLoadingPool", and keeps a disk cache of the light avatars in
// the per-user "Live/AvatarsCache" folder, held near 20,000,000 bytes by deleting the oldest
// file, one per cache write. A cache file is named after a hash of the avatar name (32 hex
// digits, ".sgbin"): names come from other players and never enter a path. The manager also
// keeps, per body-part mesh name, the number of variant textures found on disk.
//
// The maps are reached from the workers and from the main thread: one lock guards them. A job
// builds into a light avatar of its own; the requester's light avatar takes the result over,
// and the completion callback runs, on the main thread at its next Update for an asynchronous
// request, before Request returns for a synchronous one.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "oxCriticalSection.h"
#include "oxString.h"
#include "oxTypes.h"
#include "sgNode.h"

class ggAvatarHead;
class ggAvatarHeadLight;
class oxStreamIO;
class oxThreadPool;
class sgGraphEngine;

class ggAvatarHeadManager
{
public:
    static constexpr u16 k_Unknown = 0xFFFF;
    static constexpr const char* k_PoolName = "AvatarAsyncLoadingPool";
    static constexpr s32 k_WorkerCount = 5;
    static constexpr const char* k_CacheFolder = "Live/AvatarsCache";
    static constexpr u32 k_CacheLimit = 20000000;
    // The kind of the manager's request records (ggAvatarHeadRefItem).
    static constexpr u32 k_KindLightAvatar = 0;

    typedef std::function<void()> Callback;
    typedef boost::shared_ptr<oxStreamIO> StreamPtr;

    ggAvatarHeadManager();
    // Stops and joins the pool; callbacks still posted are dropped.
    ~ggAvatarHeadManager();
    ggAvatarHeadManager(const ggAvatarHeadManager&) = delete;
    ggAvatarHeadManager& operator=(const ggAvatarHeadManager&) = delete;

    // False without a stream or an engine (no job). An empty holder gets a new light avatar
    // at once, on the caller's thread; the job fills the holder's light avatar.
    bool Request(oxRefPtr<ggAvatarHeadLight>& holder, const oxString& name, const StreamPtr& stream,
                 sgGraphEngine* engine, const Callback& callback, bool force, bool asynchronous, bool useCache);
    // The light avatar of a full avatar written as the cache file of the name, then the purge.
    // With finish, the avatar is given back its meshes, its parent and its transform.
    void CreateCache(ggAvatarHead* avatar, const oxString& name, sgGraphEngine& engine, bool finish);
    // "Live/AvatarsCache/" + the name's hash + ".sgbin" (below the local application folder).
    static oxString GetCachePath(const oxString& name);
    // Whether a file name is a cache file's (32 lower-case hex digits, ".sgbin").
    static bool IsCacheFileName(const std::string& fileName);
    // While the cache files are above the limit, the oldest cache file (the protected one
    // aside) is deleted: one per call.
    void PurgeCache();
    void SetProtectedName(const oxString& name);

    // Runs the callbacks the workers posted, in posting order (main thread, once a frame).
    void Update();
    // Waits until no job is queued or running.
    void WaitIdle();

    void ForgetLightAvatar(ggAvatarHeadLight* light);
    ggAvatarHeadLight* FindLightAvatar(const oxString& name) const;

    // The count stored for the part mesh name, k_Unknown when none is.
    u16 GetTextureCount(const oxString& partName) const;
    void SetTextureCount(const oxString& partName, u16 count);

    oxThreadPool& GetPool() { return *m_pPool; }
    // Requests are numbered from 1 in the order they are made; the number of the last one
    // completed (its light avatar filled, its callback called), 0 before any.
    u32 GetLastCompletedRequest() const { return m_uLastCompleted; }

private:
    class Delivery;
    class Job;
    friend class Delivery;
    friend class Job;
    void Post(const Callback& callback);
    // The job's work; false leaves the callback uncalled.
    bool RunJob(Job& job);

    mutable oxCriticalSection m_Lock;
    std::map<oxString, ggAvatarHeadLight*> m_LightAvatars;
    // Every light avatar that tells the manager of its end.
    std::set<ggAvatarHeadLight*> m_Subscribed;
    oxString m_ProtectedName;
    std::unordered_map<std::string, u16> m_TextureCounts;
    std::deque<Callback> m_PendingCallbacks;
    // The graph engine's loads and saves of the jobs, one at a time.
    oxCriticalSection m_EngineLock;
    oxThreadPool* m_pPool = nullptr;
    u32 m_uRequests = 0;
    u32 m_uLastCompleted = 0;
};
