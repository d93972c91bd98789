/*
 * Turns report names into shared definitions, parsed at most once while someone holds them.
 * Resolve refuses unconfined paths, tries the weak cache, and otherwise reads the XML document,
 * binds the definition to Lua and records it. Start may connect a file watch whose callback drops
 * the changed key, so the next Resolve misses the cache and parses again. Init must precede
 * caching, since every use of the cache tolerates its absence.
 */
#include "lsmDBReport.h"

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbXMLBank.h"
#include "lsmDBWatch.h"
#include "lsnDBSaynete.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxRepeatedReport.h"
#include "oxXML.h"

namespace
{
constexpr cbSettingDecl kReportDBSettings[] = {
    cbSettingDecl::Bool(lsmDBReport::s_szFileWatchSetting, "0").Added(),
};

// The definition is freed in the live pool it was made in.
void DeleteReportDefinition(lsmReportDefinition* definition) { OX_DELETE(definition); }
} // namespace

lsmDBReport::lsmDBReport() = default;

cbSettingTable lsmDBReport::s_GetSettings() { return cbMakeSettingTable(kReportDBSettings); }

lsmDBReport::~lsmDBReport() { m_WatchConnection.disconnect(); }

bool lsmDBReport::Init()
{
    if (!clSimpleton::Init())
        return false;
    m_pCache = std::make_unique<Cache>();
    return true;
}

bool lsmDBReport::Start()
{
    if (!clDB::Start())
        return false;
    // The callback captures this without owning it, so both Shutdown and the destructor cut the
    // connection.
    lsmWatchFiles(m_WatchConnection, kReportDBSettings[0], "*.report",
                  [this](const oxString& path) { OnFileChanged(path); });
    return true;
}

bool lsmDBReport::Shutdown()
{
    m_WatchConnection.disconnect();
    return clDB::Shutdown();
}

void lsmDBReport::OnFileChanged(const oxString& path)
{
    const std::string key = lsmForgetChangedFile(path);
    if (m_pCache)
        m_pCache->erase(key);
}

bool lsmDBReport::Destroy()
{
    m_pCache.reset();
    return clSimpleton::Destroy();
}

lsmReportDefinitionPtr lsmDBReport::Resolve(const char* name)
{
    const std::string text(name ? name : "");
    // Names come from scripts: only a place below the install tree is read.
    if (!oxIsConfinedPath(text))
    {
        OX_ERROR("LIVE", "[lsmDBReport] Resolve : (%s) Refused: the path is not below the install folder.",
                 text.c_str());
        return lsmReportDefinitionPtr();
    }
    const std::string key = lsnDBSaynete::s_MakeKey(text.c_str());
    // An entry whose last holder is gone fails the lock and falls through to a fresh read, which
    // later overwrites it under the same key.
    if (m_pCache)
        if (auto found = m_pCache->find(key); found != m_pCache->end())
            if (lsmReportDefinitionPtr held = found->second.lock())
                return held;
    // What the file's elements refuse one by one is one report a kind for the file.
    oxRepeatedReportScope once(text.c_str());
    const oxXMLPtr document =
        cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance()->GetXML(text.c_str(), true, 0) : oxXMLPtr();
    if (!document)
        return lsmReportDefinitionPtr();
    lsmReportDefinitionPtr definition(OX_NEW(E_POOL_LIVE) lsmReportDefinition(text.c_str()), &DeleteReportDefinition);
    definition->ReadXML(document.get());
    definition->LuaBind(true);
    // Stored only once read and bound, and as a weak reference: the returned pointer is what keeps
    // the definition alive.
    if (m_pCache)
        (*m_pCache)[key] = definition;
    return definition;
}
