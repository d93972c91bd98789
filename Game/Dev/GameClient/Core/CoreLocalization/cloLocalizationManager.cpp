#include "cloLocalizationManager.h"

#include "oxLog.h"

cloLocalizationManager::cloLocalizationManager() = default;

cloLocalizationManager::~cloLocalizationManager()
{
    OX_ASSERT(( this == s_FindInstance() ), "APPLI", "[cloLocalizationManager] Corruption!");
    // Only our own registration: a newer instance that replaced this one stays reachable.
}

// The life cycle is the base manager's: no table is loaded.
bool cloLocalizationManager::Init() { return cmBaseManager::Init(); }
bool cloLocalizationManager::Exit() { return cmBaseManager::Exit(); }
bool cloLocalizationManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }
bool cloLocalizationManager::Stop() { return cmBaseManager::Stop(); }
