#include "pesGemSkiManager.h"

#include "cbPools.h"
#include "cbSave.h"
#include "ccmCommandManager.h"
#include "ccmPluginCommandSet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "pesCommandGemSki.h"
#include "pesGemSkiAPI.h"
#include "pesNewManagerTourist.h"
#include "pesSkiScriptManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace
{
constexpr const char* kSkiGemModule = "PluginEngineSim";

// Whether the time manager can give the domain its clock: a timer of that name,
// or a configuration to make it from. Without a time manager nothing asks for one.
bool SkiDomainHasTimer(const oxFixedString& name)
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    if (!time)
        return true;
    for (const scTimer* timer : time->GetTimers())
        if (timer && timer->GetName() == name)
            return true;
    for (const scTimerConfig& config : time->GetTimerConfigs())
        if (config.m_Name == name)
            return true;
    return false;
}
} // namespace

pesGemSkiManager::~pesGemSkiManager()
{
    // Deleted without Exit: nothing it made may stay registered.
    ReleaseOwned();
}

bool pesGemSkiManager::Init()
{
    bool result = pesGemTourismBase::Init();
    if (!m_pSkiLineTable)
        m_pSkiLineTable = OX_NEW(E_POOL_GEM) pesSkiScriptManager();
    result = m_pSkiLineTable != nullptr && result;
    if (!m_pTourismManager)
    {
        m_pTourismManager = OX_NEW(E_POOL_GEM) pesNewManagerTourist();
        if (m_pTourismManager)
        {
            m_pTourismManager->SetDomain(m_GemName.c_str());
            result = m_pTourismManager->Init() && result;
        }
    }
    result = m_pTourismManager != nullptr && result;
    if (!m_pSkiAPI)
        m_pSkiAPI = OX_NEW(E_POOL_GEM) pesGemSkiAPI();
    if (m_pSkiAPI)
        m_pSkiAPI->SetManager(m_pTourismManager);
    result = m_pSkiAPI != nullptr && result;
    if (!m_pCommandSet)
    {
        m_pCommandSet = OX_NEW(E_POOL_GEM) ccmPluginCommandSet();
        if (m_pCommandSet)
        {
            m_pCommandSet->SetName(m_GemName);
            result = m_pCommandSet->Init() && result;
        }
    }
    result = m_pCommandSet != nullptr && result;
    // The command joins only a set whose every step succeeded; its outcome is not the result.
    if (result && m_pCommandSet->GetPrototypeCount() == 0)
        m_pCommandSet->RegisterCommand<pesCommandGemSki>(s_szCommandName);
    return result;
}

bool pesGemSkiManager::Ignite(const cmIgniteContext& context)
{
    bool result = pesGemTourismBase::Ignite(context);
    if (m_pSkiLineTable)
        result = m_pSkiLineTable->Register() && result;
    if (m_pTourismManager)
    {
        // A configuration without the domain's clock leaves the domain still, reported.
        if (SkiDomainHasTimer(m_GemName))
            result = m_pTourismManager->Ignite(context) && result;
        else
            OX_ERROR(kSkiGemModule,
                     "pesGemSkiManager::Ignite : the time manager has no timer <%s>, the ski domain does not run",
                     m_GemName.c_str());
    }
    if (m_pSkiAPI)
    {
        // Stop dropped the manager: it is handed over again.
        m_pSkiAPI->SetManager(m_pTourismManager);
        result = m_pSkiAPI->Register() && result;
    }
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (m_pCommandSet && commands && !m_bCommandSetRegistered)
        m_bCommandSetRegistered = commands->RegisterPluginCommandSet(m_pCommandSet);
    return result;
}

bool pesGemSkiManager::Stop()
{
    if (m_bCommandSetRegistered)
    {
        // Only its own entry: a set refused for its name leaves the other one registered.
        ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
        if (commands && commands->FindPluginCommandSet(m_pCommandSet->GetName()) == m_pCommandSet)
            commands->UnregisterPluginCommandSet(m_pCommandSet);
        m_bCommandSetRegistered = false;
    }
    bool result = true;
    if (m_pSkiAPI)
        result = m_pSkiAPI->Unregister() && result;
    if (m_pSkiLineTable)
        result = m_pSkiLineTable->Unregister() && result;
    if (m_pTourismManager)
        result = m_pTourismManager->Stop() && result;
    // The handler leaves the placement tools, the parameters stop, then the gem-manager Stop.
    return pesGemTourismBase::Stop() && result;
}

void pesGemSkiManager::ReleaseOwned()
{
    if (m_bCommandSetRegistered)
    {
        ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
        if (commands && commands->FindPluginCommandSet(m_pCommandSet->GetName()) == m_pCommandSet)
            commands->UnregisterPluginCommandSet(m_pCommandSet);
        m_bCommandSetRegistered = false;
    }
    OX_DELETE(m_pCommandSet);
    m_pCommandSet = nullptr;
    OX_DELETE(m_pSkiAPI);
    m_pSkiAPI = nullptr;
    OX_DELETE(m_pTourismManager);
    m_pTourismManager = nullptr;
    OX_DELETE(m_pSkiLineTable);
    m_pSkiLineTable = nullptr;
}

bool pesGemSkiManager::Exit()
{
    bool result = sgmGemManager::Exit();
    if (m_pCommandSet)
        result = m_pCommandSet->Exit() && result;
    if (m_pSkiAPI)
        m_pSkiAPI->Unregister();
    if (m_pTourismManager)
        m_pTourismManager->Exit();
    ReleaseOwned();
    return ReleaseHandlerAndParams() && result;
}

bool pesGemSkiManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    if (!sgmGemManager::SceneSerialize(stream, save))
        return false;
    if (save.GetVersion() <= E_LAST_SAVE_WITHOUT_CHUNK)
        return true;
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    const bool loading = stream.IsLoading();
    if (!chunk.IsValid() || (loading && chunk.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR(kSkiGemModule, "pesGemSkiManager::SceneSerialize : damaged ski gem chunk");
        if (loading)
            chunk.Skip();
        return false;
    }
    if (chunk.GetVersion() == 1)
        return ReadOldTourism(stream, save, chunk);
    if (chunk.GetVersion() < 1)
        return true;
    if (!m_pTourismManager)
    {
        OX_ERROR(kSkiGemModule, "pesGemSkiManager::SceneSerialize : no tourism manager for the ski gem chunk");
        if (loading)
            chunk.Skip();
        return false;
    }
    return m_pTourismManager->SceneSerialize(stream, save);
}

bool pesGemSkiManager::CanSave(s32 arg)
{
    if (arg != 0)
        return true;
    sgmGemManager::CanSave(0);
    if (m_pTourismManager)
    {
        m_pTourismManager->CanSave(0);
        // A new city's domain takes its account and hotel room maximum as a
        // loaded city's does while it loads, so both save the same figures.
        m_pTourismManager->OnNotify(pesNewManagerTourist::E_NOTIFY_CITY_LOADING, 0, nullptr);
    }
    return true;
}

bool pesGemSkiManager::Reset(s32 arg)
{
    if (arg != 0)
        return true;
    if (m_pTourismManager)
        m_pTourismManager->Reset(0);
    sgmGemManager::Reset(0);
    return true;
}
