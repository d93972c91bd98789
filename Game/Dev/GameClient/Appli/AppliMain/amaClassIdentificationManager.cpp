#include "amaClassIdentificationManager.h"

#include "oxLog.h"

amaClassIdentificationManager* amaClassIdentificationManager::ms_pInstance = nullptr;

amaClassIdentificationManager::amaClassIdentificationManager()
{
    if (!ms_pInstance)
        ms_pInstance = this;
}

amaClassIdentificationManager::~amaClassIdentificationManager()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

bool amaClassIdentificationManager::Init() { return true; }
bool amaClassIdentificationManager::Exit() { return true; }
bool amaClassIdentificationManager::Ignite(const cmIgniteContext&) { return true; }
bool amaClassIdentificationManager::Stop() { return true; }

amaClassIdentificationManager* amaClassIdentificationManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "AppliMain", "NULL pointer!");
    return ms_pInstance;
}
