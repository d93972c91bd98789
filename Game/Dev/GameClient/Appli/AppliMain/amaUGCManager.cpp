#include "amaUGCManager.h"

#include "oxLog.h"

amaUGCManager* amaUGCManager::ms_pInstance = nullptr;

// Nothing registers with the workshop and no installed item is synchronised.
amaUGCManager::amaUGCManager()
{
    OX_ASSERT(!ms_pInstance, "amaUGCManager", "amaUGCManager: an instance exists already");
    ms_pInstance = this;
}

amaUGCManager::~amaUGCManager()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void amaUGCManager::Shutdown() {}

void amaUGCManager::Update() {}

void amaUGCManager::PostUpdate() {}
