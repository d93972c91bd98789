/*
 * Caches the log module ids in one instance that registers itself on construction; until Setup
 * finds a global log, the ids stay 0.
 */
#include "amaLogModules.h"

#include "oxLog.h"

amaLogModules* amaLogModules::ms_pInstance = nullptr;

amaLogModules::amaLogModules()
{
    OX_ASSERT(!ms_pInstance, "APPLI", "amaLogModules: an instance exists already");
    ms_pInstance = this;
}

amaLogModules::~amaLogModules()
{
    // An object that is not the registered instance leaves the pointer alone.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void amaLogModules::Setup()
{
    oxLog* log = oxLog::s_GetInstance();
    if (!log)
        return; // after the core's shutdown there is nothing to register with
    m_uHeartbeat = log->GetModuleId("HEARTBEAT");
    m_uAppli = log->GetModuleId("APPLI");
    m_uStateManager = log->GetModuleId("STATEMANAGER");
    m_uPlacement = log->GetModuleId("PLACEMENT");
}
