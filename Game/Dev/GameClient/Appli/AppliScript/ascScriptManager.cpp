#include "ascScriptManager.h"

#include "oxLog.h"

ascScriptManager::ascScriptManager() { m_sName = "ascScriptManager"; }

ascScriptManager::~ascScriptManager() = default;

ascScriptManager* ascScriptManager::s_GetInstance()
{
    ascScriptManager* ms_pInstance = dynamic_cast<ascScriptManager*>(csScriptManager::s_FindInstance());
    OX_ASSERT(ms_pInstance, "SCRIPT", "NULL pointer!");
    return ms_pInstance;
}

bool ascScriptManager::Init() { return csScriptManager::Init(); }
bool ascScriptManager::Exit() { return csScriptManager::Exit(); }
bool ascScriptManager::Ignite(const cmIgniteContext& context) { return csScriptManager::Ignite(context); }
bool ascScriptManager::Stop() { return csScriptManager::Stop(); }
