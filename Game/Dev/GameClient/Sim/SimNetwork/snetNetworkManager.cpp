/*
 * Ties the online names and the trading handler to the script system. Init creates the handler and
 * Ignite publishes the functions, so Init has to come first for the handler's functions to be on
 * the table. Script calls then either store a name or pass a trading notice on to the handler,
 * which Exit destroys.
 */
#include "snetNetworkManager.h"

#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "snetTradingHandler.h"

snetNetworkManager::snetNetworkManager() { m_sName = "snetNetworkManager"; }

snetNetworkManager::~snetNetworkManager() = default;

bool snetNetworkManager::Init()
{
    bool result = cmBaseManager::Init();
    m_pTradingHandler = std::make_unique<snetTradingHandler>();
    // The handler's Init stands first in the condition, so it runs even when the base Init failed;
    // the failure is still returned.
    return m_pTradingHandler->Init() && result;
}

bool snetNetworkManager::Exit()
{
    bool result = true;
    if (m_pTradingHandler)
    {
        result = m_pTradingHandler->Exit();
        m_pTradingHandler.reset();
    }
    // The base Exit also runs when the handler's failed, so teardown is never cut short.
    return cmBaseManager::Exit() && result;
}

bool snetNetworkManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    RegisterScript();
    return result;
}

bool snetNetworkManager::Stop() { return cmBaseManager::Stop(); }

void snetNetworkManager::RegisterScript()
{
    // Running without scripts is allowed: nothing is registered, and Ignite's result does not
    // change.
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        return;
    scripts->RegisterObject("NetworkMgr", this);
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaNetworkMgr");
    if (!meta.IsTable())
        return;
    csScriptDispatch::RegisterMethod(meta, "SetLoginName", &snetNetworkManager::SetLoginName);
    csScriptDispatch::RegisterMethod(meta, "SetPlayedCityName", &snetNetworkManager::SetPlayedCityName);
    csScriptDispatch::RegisterMethod(meta, "SetNickName", &snetNetworkManager::SetNickName);
    csScriptDoc* doc = scripts->GetScriptDoc();
    if (doc)
        for (const char* name : {"SetLoginName", "SetPlayedCityName", "SetNickName"})
            doc->AddFunction("NetworkMgr", name, "");
    // Coming last puts the handler's functions after the three name setters in the documentation.
    if (m_pTradingHandler)
        m_pTradingHandler->RegisterScript(meta, doc);
}

void snetNetworkManager::SetLoginName(const char* name) { m_sLoginName = name; }

void snetNetworkManager::SetPlayedCityName(const char* name) { m_sPlayedCityName = name; }

void snetNetworkManager::SetNickName(const char* name) { m_sNickname = name; }

void snetNetworkManager::NotifyPutOffer(s32 offer, bool accepted, const char* item, s32 count)
{
    if (m_pTradingHandler)
        m_pTradingHandler->OnPutOffer(offer, accepted, item, count);
}

void snetNetworkManager::NotifyContract(LuaPlus::LuaObject)
{
    // Notices that arrive before Init or after Exit are dropped.
    if (m_pTradingHandler)
        m_pTradingHandler->OnContract();
}
