#pragma once
// The report database: turns a ".report" file name into the one definition every report queued
// under that name shares while any of them lives. The cache holds weak references keyed by the
// name without its extension, so a name nobody holds any more is read afresh.
#include <memory>
#include <string>
#include <unordered_map>

#include "clDB.h"
#include "clSingleton.h"
#include "lsmReportDefinition.h"

typedef std::shared_ptr<lsmReportDefinition> lsmReportDefinitionPtr;

class lsmDBReport : public clSingleton<lsmDBReport, clDB>
{
public:
    lsmDBReport();
    ~lsmDBReport() override;

    static lsmDBReport* s_GetInstance() { return clSingleton<lsmDBReport, clDB>::s_GetInstance(); }

    // The staged step; when it succeeds, the empty cache.
    bool Init() override;
    // The cache dropped, then the staged step; definitions held elsewhere live on.
    bool Destroy() override;

    // The shared definition of the name: the cached one while a holder keeps it, else the one
    // read from the document the XML bank gives for the name as written, with its Lua table.
    // Empty for a missing file, and for a name that is not a plain relative path (refused
    // with an Error before anything is read).
    lsmReportDefinitionPtr Resolve(const char* name);

    u32 GetEntryCount() const { return m_pCache ? (u32)m_pCache->size() : 0u; }

private:
    typedef std::unordered_map<std::string, std::weak_ptr<lsmReportDefinition>> Cache;
    std::unique_ptr<Cache> m_pCache;
};
