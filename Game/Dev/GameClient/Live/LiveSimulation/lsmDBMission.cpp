#include "lsmDBMission.h"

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
constexpr cbSettingDecl kMissionDBSettings[] = {
    cbSettingDecl::Bool(lsmDBMission::s_szFileWatchSetting, "0").Added(),
};

// The definition is freed in the live pool it was made in.
void DeleteMissionDefinition(lsmMissionDefinition* definition) { OX_DELETE(definition); }
} // namespace

lsmDBMission::lsmDBMission() = default;

cbSettingTable lsmDBMission::s_GetSettings() { return cbMakeSettingTable(kMissionDBSettings); }

lsmDBMission::~lsmDBMission() { m_WatchConnection.disconnect(); }

bool lsmDBMission::Init()
{
    if (!clSimpleton::Init())
        return false;
    m_pCache = std::make_unique<Cache>();
    return true;
}

bool lsmDBMission::Start()
{
    if (!clDB::Start())
        return false;
    lsmWatchFiles(m_WatchConnection, kMissionDBSettings[0], "*.mission",
                  [this](const oxString& path) { OnFileChanged(path); });
    return true;
}

bool lsmDBMission::Shutdown()
{
    m_WatchConnection.disconnect();
    return clDB::Shutdown();
}

void lsmDBMission::OnFileChanged(const oxString& path)
{
    const std::string key = lsmForgetChangedFile(path);
    if (m_pCache)
        m_pCache->erase(key);
}

bool lsmDBMission::Destroy()
{
    m_pCache.reset();
    return clSimpleton::Destroy();
}

lsmMissionDefinitionPtr lsmDBMission::Resolve(const char* name)
{
    const std::string text(name ? name : "");
    // Names come from scripts and saved cities: only a place below the install tree is read.
    if (!oxIsConfinedPath(text))
    {
        OX_ERROR("LIVE", "[lsmDBMission] Resolve : (%s) Refused: the path is not below the install folder.",
                 text.c_str());
        return lsmMissionDefinitionPtr();
    }
    const std::string key = lsnDBSaynete::s_MakeKey(text.c_str());
    if (m_pCache)
        if (auto found = m_pCache->find(key); found != m_pCache->end())
            if (lsmMissionDefinitionPtr held = found->second.lock())
                return held;
    // What the file's elements refuse one by one is one report a kind for the file.
    oxRepeatedReportScope once(text.c_str());
    const oxXMLPtr document =
        cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance()->GetXML(text.c_str(), true, 0) : oxXMLPtr();
    if (!document)
        return lsmMissionDefinitionPtr();
    lsmMissionDefinition* made = OX_NEW(E_POOL_LIVE) lsmMissionDefinition();
    // Named first, so that the reports of its reading name it.
    made->SetName(key.c_str());
    if (!made->SerializeXML(document.get(), 0))
    {
        OX_ERROR("LIVE", "[lsmDBMission] Resolve : mission file seems corrupted.");
        OX_DELETE(made);
        return lsmMissionDefinitionPtr();
    }
    lsmMissionDefinitionPtr definition(made, &DeleteMissionDefinition);
    if (m_pCache)
        (*m_pCache)[key] = definition;
    return definition;
}
