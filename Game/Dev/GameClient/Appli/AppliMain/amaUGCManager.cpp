#include "amaUGCManager.h"

#include "oxLog.h"

amaUGCManager* amaUGCManager::ms_pInstance = nullptr;

// Registration with the workshop and the synchronisation of the installed items
// come with the workshop issue.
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
