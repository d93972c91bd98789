#pragma once
// The live layer's database of actor prototypes: ".actor" files (or ".class" files of the same
// form) resolved by path into typed prototypes, cached by key (path without extension,
// lower-cased, '/' separated) in key order, and queries over their casting keys
// ("/type==car;/mkt!=none") that pick one match at random with the live random generator. It
// owns the actor pool, whose acquisitions it serves under its lock, and reloads a changed file
// when the file watch setting is on.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "clDB.h"
#include "clSingleton.h"
#include "lsnPrototype.h"
#include "oxCriticalSection.h"
#include "oxRandom.h"
#include "oxString.h"
#include "oxVector.h"

class lsnActor;
class lsnActorPool;

class lsnDBPrototype : public clSingleton<lsnDBPrototype, clDB>
{
public:
    static constexpr const char* s_szActorFolder = "data/design/actor";
    static constexpr const char* s_szFileWatchSetting = "Live/DBPrototype/FileWatch";
    // Distinct queries remembered; past it the oldest is forgotten.
    static constexpr u32 s_uMaxCachedQueries = 1024;

    // Draws come from the live random generator; without one, from a self-seeded generator.
    lsnDBPrototype();
    // The fallback generator seeded: reproducible draws without a live random generator.
    explicit lsnDBPrototype(u32 seed);
    ~lsnDBPrototype() override;

    // The class table (a creator for each supported class) and the pool (limit 2048).
    bool Init() override;
    // LoadAll (flag 2), the pool limit from "Live/PoolSize", and the file watch on "*.actor"
    // when "Live/DBPrototype/FileWatch" (added as false when missing) is true.
    bool Start() override;
    // The file watch disconnected, then the base step.
    bool Shutdown() override;
    // The class table, the results, the query cache and the map go, then the pool: released
    // actors destroyed, actors in use let go.
    bool Destroy() override;

    // A name whose extension is neither "actor" nor "class" (without case) is a query: a random
    // match (GetRandom). A file name that is not a relative path below the install tree is
    // refused with an Error before anything is read. Otherwise the cached prototype of its key
    // (unless a fresh copy is asked for), else the file read: its "actor/class" picks the typed
    // prototype (missing: "Corruption!"; UNDEFINED: "undefined"; out of range: "invalid"; no
    // creator: "not supported"; each an Error), its casting keys and attachments are read. With
    // freshCopy the new prototype goes there, owned by the caller, with its attachment
    // properties registered with blank entries; nothing is cached and the cached handle (maybe
    // empty) is returned. Otherwise it is cached and returned. A missing or unreadable file
    // gives what the cache held.
    lsnPrototypePtr Resolve(const char* name, lsnPrototypePtr* freshCopy, lsnEActorClass filter);
    lsnPrototypePtr Resolve(const char* name, lsnEActorClass filter = lsnEActorClass_UNDEFINED)
    {
        return Resolve(name, nullptr, filter);
    }
    // One match of the query chosen uniformly, from the cached matches of the same text and
    // filter when there are some, else from a new evaluation; empty when nothing matches.
    lsnPrototypePtr GetRandom(const char* query, lsnEActorClass filter = lsnEActorClass_UNDEFINED);
    // The matches of the query (tokens split at ';', each "path==values" or "path!=values" on
    // the casting keys, all of them to pass; a '\' in a path reads as '/', the values are
    // compared as written, without case), in key order; keys appended when names is given.
    // Nothing matches before the database is loaded. Remembered in the query cache.
    const std::vector<lsnPrototypePtr>& Query(const char* query, lsnEActorClass filter,
                                              std::vector<std::string>* names = nullptr);
    // The list cleared, then the keys of the matches; their number.
    u32 QueryNames(oxVString& names, const char* query, lsnEActorClass filter);
    // Every ".actor" file below the actor folder, resolved.
    bool LoadAll() override;
    // The changed file's cached prototype dropped and the file resolved again. Actors made
    // before keep the old prototype.
    void OnFileChanged(const oxString& path);
    // For a database filled file by file (tests, tools): queries answer from then on.
    void SetLoaded(bool loaded);
    bool IsLoaded() const { return (m_uFlags & (E_FLAG_STAGED | E_FLAG_LOADED)) != 0; }
    u32 GetCount() const { return (u32)m_Prototypes.size(); }
    u32 GetCachedQueryCount() const { return (u32)m_QueryCache.size(); }
    bool IsWatching() const { return m_WatchConnection.connected(); }

    // --- the actor pool (each asserts "Pool d'acteurs null" without one)
    lsnActor* AcquireActor(const lsnPrototypePtr& prototype, lsnEActorClass actorClass);
    lsnActor* AcquireActor(const char* name, lsnEActorClass actorClass);
    lsnActor* AcquireActor(const char* name);
    lsnActor* AcquireActor(const lsnPrototypePtr& prototype);
    bool ReleaseActor(lsnActor* actor);
    bool RegisterActor(lsnActor* actor);
    void ClearActors();
    bool IsPoolFull();
    u32 GetAvailableActorCount();
    // "Size", "Actors", "FreeSlots", "Actor Creation", "Actor Retrieve"; 0 without a pool.
    u32 GetPoolSize() const;
    u32 GetPoolActorCount() const;
    u32 GetPoolFreeSlots() const;
    u32 GetPoolCreationCount() const;
    u32 GetPoolRetrieveCount() const;
    lsnActorPool* GetPool() const { return m_pActorsPool.get(); }

    // The key of a file path: without extension, lower-cased, '\' turned into '/'.
    static std::string s_MakeKey(const char* path);

private:
    typedef lsnPrototype* (*Creator)();
    typedef std::pair<s32, std::string> QueryKey;

    // False (with the assertion) when there is no pool.
    bool CheckPool() const;
    lsnActor* AcquireFromPool(const lsnPrototypePtr& prototype, const lsnEActorClass* actorClass);
    u32 Draw(u32 count);
    // The cache entry of that query, made empty (the oldest dropped past the bound).
    std::vector<lsnPrototypePtr>& MakeCacheEntry(const QueryKey& key);

    oxCriticalSection m_Lock;
    std::map<std::string, lsnPrototypePtr> m_Prototypes;
    std::vector<lsnPrototypePtr> m_Results;
    std::vector<Creator> m_vCreators;
    boost::signals2::connection m_WatchConnection;
    std::unique_ptr<lsnActorPool> m_pActorsPool;
    std::map<QueryKey, std::vector<lsnPrototypePtr>> m_QueryCache;
    std::deque<QueryKey> m_QueryOrder;
    oxRandom m_Random;
};
