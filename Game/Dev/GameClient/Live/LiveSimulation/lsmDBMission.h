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

#include "clDB.h"
#include "clSingleton.h"
#include "lsmMissionDefinition.h"

typedef boost::shared_ptr<lsmMissionDefinition> lsmMissionDefinitionPtr;

class lsmDBMission : public clSingleton<lsmDBMission, clDB>
{
public:
    lsmDBMission();
    ~lsmDBMission() override;

    static lsmDBMission* s_GetInstance() { return clSingleton<lsmDBMission, clDB>::s_GetInstance(); }

    // The staged step; when it succeeds, the empty cache.
    bool Init() override;
    // The cache dropped, then the staged step; definitions held elsewhere live on.
    bool Destroy() override;

    // The shared definition of the name: the cached one while a holder keeps it, else the one
    // read from the document the XML bank gives for the name as written. Empty for a missing
    // file, for a file without a "mission" element (an Error), and for a name that is not a
    // plain relative path (refused with an Error before anything is read).
    lsmMissionDefinitionPtr Resolve(const char* name);

private:
    typedef std::unordered_map<std::string, boost::weak_ptr<lsmMissionDefinition>> Cache;
    std::unique_ptr<Cache> m_pCache;
};
