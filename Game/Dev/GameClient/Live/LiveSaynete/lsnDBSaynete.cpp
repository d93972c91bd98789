#include "lsnDBSaynete.h"

#include <cctype>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbXMLBank.h"
#include "lsnSayneteDefinition.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxRepeatedReport.h"
#include "oxXML.h"

namespace
{
const char* const kSayneteChannel = "LIVE";

// The position of the extension's dot (after the last '/' or '\'), or the size when none.
size_t lsnExtensionDot(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name.size();
    return dot;
}

// The definition is freed in the live pool it was made in.
void lsnDeleteDefinition(lsnSayneteDefinition* definition) { OX_DELETE(definition); }
} // namespace

lsnDBSaynete::lsnDBSaynete() = default;

lsnDBSaynete::~lsnDBSaynete() { m_WatchConnection.disconnect(); }

bool lsnDBSaynete::Init()
{
    if (!clSimpleton::Init())
        return false;
    m_pCache = std::make_unique<Cache>();
    return true;
}

bool lsnDBSaynete::Start()
{
    if (!clDB::Start())
        return false;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (settings && settings->GetBoolOrAdd(s_szFileWatchSetting, false))
    {
        m_WatchConnection.disconnect();
        // Delivered by the watcher's Dispatch, which the main loop runs on the main thread.
        m_WatchConnection = oxFileWatcher::GetInstance()->Connect(
            oxString("*.saynete"), [this](const oxString& path) { OnFileChanged(path); });
    }
    return true;
}

bool lsnDBSaynete::Shutdown()
{
    m_WatchConnection.disconnect();
    return clDB::Shutdown();
}

bool lsnDBSaynete::Destroy()
{
    m_pCache.reset();
    return clSimpleton::Destroy();
}

std::string lsnDBSaynete::s_MakeKey(const char* name)
{
    std::string text(name ? name : "");
    text.resize(lsnExtensionDot(text));
    return text;
}

std::string lsnDBSaynete::s_MakeWatchKey(const char* path)
{
    std::string key = s_MakeKey(path);
    for (char& c : key)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    const size_t found = key.find("/data/design/");
    if (found != std::string::npos)
        key.erase(0, found + 1);
    return key;
}

bool lsnDBSaynete::HasEntry(const std::string& key) const { return m_pCache && m_pCache->count(key) != 0; }

lsnSayneteDefinitionPtr lsnDBSaynete::Resolve(const char* name)
{
    const std::string text(name ? name : "");
    // Names come from layouts, scripts and visitors' avatars: only a place below the install
    // tree is read.
    if (!oxIsConfinedPath(text))
    {
        OX_ERROR(kSayneteChannel, "[lsnDBSaynete] Resolve : (%s) Refused: the path is not below the install tree.",
                 text.c_str());
        return lsnSayneteDefinitionPtr();
    }
    const std::string key = s_MakeKey(text.c_str());
    if (m_pCache)
        if (auto found = m_pCache->find(key); found != m_pCache->end())
            if (lsnSayneteDefinitionPtr held = found->second.lock())
                return held;

    // What the file's elements refuse one by one is one report a kind for the file.
    oxRepeatedReportScope once(text.c_str());
    oxXMLPtr document =
        cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance()->GetXML(text.c_str(), false, 0) : oxXMLPtr();
    if (!document)
        return lsnSayneteDefinitionPtr();
    if (!document->FindPath("code") || !document->FindPath("map") || !document->FindPath("layout"))
    {
        OX_ERROR(kSayneteChannel, "[lsnDBSaynete] Resolve : saynete file seems corrupted.");
        return lsnSayneteDefinitionPtr();
    }
    lsnSayneteDefinitionPtr definition(OX_NEW(E_POOL_LIVE) lsnSayneteDefinition(), &lsnDeleteDefinition);
    definition->SerializeXML(document.get(), false);
    if (m_pCache)
        (*m_pCache)[key] = definition;
    return definition;
}

void lsnDBSaynete::OnFileChanged(const oxString& path)
{
    if (m_pCache)
        m_pCache->erase(s_MakeWatchKey(path.c_str()));
}
