#pragma once
// The live layer's database of saynete files: it turns a scene name into the one definition
// every scene of that file shares while any of them lives. The cache holds weak references
// keyed by the name without its extension, exactly as the caller wrote it, so a name nobody
// holds any more is read afresh. With "Live/DBSaynete/FileWatch" on it forgets the entry of a
// ".saynete" file the core file watcher reports as changed.
#include <memory>
#include <string>
#include <unordered_map>

#include <boost/signals2/connection.hpp>

#include "clDB.h"
#include "clSingleton.h"
#include "oxString.h"

class lsnSayneteDefinition;

typedef std::shared_ptr<lsnSayneteDefinition> lsnSayneteDefinitionPtr;

class lsnDBSaynete : public clSingleton<lsnDBSaynete, clDB>
{
public:
    static constexpr const char* s_szFileWatchSetting = "Live/DBSaynete/FileWatch";

    lsnDBSaynete();
    ~lsnDBSaynete() override;

    // The staged step; when it succeeds, the empty cache.
    bool Init() override;
    // clDB's Start; when it succeeds, the file watch on "*.saynete" when the setting (added as
    // false when missing) is true.
    bool Start() override;
    // The file watch disconnected, then clDB's Shutdown.
    bool Shutdown() override;
    // The cache emptied and dropped, then the staged step; definitions held elsewhere live on.
    bool Destroy() override;

    // The shared definition of the name: the cached one while some holder keeps it, else the
    // document the XML bank reads under the name as written, when it has "code", "map" and
    // "layout" (missing one: an Error, the cache unchanged). Empty for a missing or
    // unreadable file, and for a name that is not a relative path below the install tree
    // (refused with an Error before anything is read).
    lsnSayneteDefinitionPtr Resolve(const char* name);
    // The cache entry of the changed file dropped: its key is the path without extension, lower
    // case, '/' separated, from "data/design/" on. Definitions in use are kept by their holders.
    void OnFileChanged(const oxString& path);

    bool IsWatching() const { return m_WatchConnection.connected(); }
    // Whether the cache has an entry of that key (expired or not).
    bool HasEntry(const std::string& key) const;
    u32 GetEntryCount() const { return m_pCache ? (u32)m_pCache->size() : 0u; }

    // The cache key of a name: the name without its extension, otherwise unchanged.
    static std::string s_MakeKey(const char* name);
    // The key the file-changed handler drops for a reported path.
    static std::string s_MakeWatchKey(const char* path);

private:
    typedef std::unordered_map<std::string, std::weak_ptr<lsnSayneteDefinition>> Cache;

    std::unique_ptr<Cache> m_pCache;
    boost::signals2::connection m_WatchConnection;
};
