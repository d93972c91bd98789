#include "cloLocalizationManager.h"

#include "oxLog.h"

cloLocalizationManager::cloLocalizationManager() = default;

cloLocalizationManager::~cloLocalizationManager()
{
    OX_ASSERT(( this == s_FindInstance() ), "APPLI", "[cloLocalizationManager] Corruption!");
    // Only our own registration: a newer instance that replaced this one stays reachable.
}

// The text tables (language choice, loading from "data/localization", lookups)
// come with the localisation layer.
bool cloLocalizationManager::Init() { return cmBaseManager::Init(); }
bool cloLocalizationManager::Exit() { return cmBaseManager::Exit(); }
bool cloLocalizationManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }
bool cloLocalizationManager::Stop() { return cmBaseManager::Stop(); }
