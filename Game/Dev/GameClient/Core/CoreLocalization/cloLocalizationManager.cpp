#include "cloLocalizationManager.h"

#include "oxLog.h"

cloLocalizationManager* cloLocalizationManager::ms_pInstance = nullptr;

cloLocalizationManager::cloLocalizationManager()
{
    OX_ASSERT(( NULL == ms_pInstance ), "APPLI", "[cloLocalizationManager] Corruption!");
    ms_pInstance = this;
}

cloLocalizationManager::~cloLocalizationManager()
{
    OX_ASSERT(( this == ms_pInstance ), "APPLI", "[cloLocalizationManager] Corruption!");
    // Only our own registration: a newer instance that replaced this one stays reachable.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

cloLocalizationManager* cloLocalizationManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "APPLI", "NULL pointer!");
    return ms_pInstance;
}

// The text tables (language choice, loading from "data/localization", lookups)
// come with the localisation layer.
bool cloLocalizationManager::Init() { return cmBaseManager::Init(); }
bool cloLocalizationManager::Exit() { return cmBaseManager::Exit(); }
bool cloLocalizationManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }
bool cloLocalizationManager::Stop() { return cmBaseManager::Stop(); }
