#pragma once
// The mission database: turns a ".mission" file name into the one definition every mission of
// that file shares while any of them lives. The cache holds weak references keyed by the name
// without its extension, which is also the definition's name; a name nobody holds any more is
// read afresh.
#include <memory>
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <boost/signals2/connection.hpp>

#include "cbSettingDecl.h"
#include "clDB.h"
#include "clSingleton.h"
#include "oxString.h"
#include "lsmMissionDefinition.h"

typedef boost::shared_ptr<lsmMissionDefinition> lsmMissionDefinitionPtr;

class lsmDBMission : public clSingleton<lsmDBMission, clDB>
{
public:
    static constexpr const char* s_szFileWatchSetting = "Live/DBMission/FileWatch";

    lsmDBMission();
    ~lsmDBMission() override;

    // The settings it reads: the watch switch, added as off when missing.
    static cbSettingTable s_GetSettings();

    static lsmDBMission* s_GetInstance() { return clSingleton<lsmDBMission, clDB>::s_GetInstance(); }

    // The staged step; when it succeeds, the empty cache.
    bool Init() override;
    // clDB's Start; when it succeeds, the file watch on "*.mission" when the setting (added as
    // false when missing) is true.
    bool Start() override;
    // The file watch disconnected, then clDB's Shutdown.
    bool Shutdown() override;
    // The cache dropped, then the staged step; definitions held elsewhere live on.
    bool Destroy() override;

    // The shared definition of the name: the cached one while a holder keeps it, else the one
    // read from the document the XML bank gives for the name as written. Empty for a missing
    // file, for a file without a "mission" element (an Error), and for a name outside the install
    // folder (refused with an Error before anything is read).
    lsmMissionDefinitionPtr Resolve(const char* name);
    // The cache entry of the changed file dropped (its key: the path without extension, lower
    // case, '/' separated, from "data/design/" on), and the XML bank's document of that key's
    // file forgotten so the next Resolve reads the new text. Holders keep their definition.
    void OnFileChanged(const oxString& path);

    bool IsWatching() const { return m_WatchConnection.connected(); }
    // Whether the cache has an entry of that key (expired or not).
    u32 GetEntryCount() const { return m_pCache ? (u32)m_pCache->size() : 0u; }
    bool HasEntry(const std::string& key) const { return m_pCache && m_pCache->count(key) != 0; }

private:
    typedef std::unordered_map<std::string, boost::weak_ptr<lsmMissionDefinition>> Cache;
    std::unique_ptr<Cache> m_pCache;
    boost::signals2::connection m_WatchConnection;
};
