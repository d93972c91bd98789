/*
 * Joins two base classes with separate life cycles, running both for each step and succeeding only
 * if both do. Bring-up runs the domain manager first and the staged object second; teardown runs
 * them in reverse.
 */
#include "clLiveController.h"

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"

clLiveController::clLiveController() { m_sName = "clLiveController"; }

clLiveController::~clLiveController()
{
    // Left over after a missing Exit: the list only points at managers, it does not own them.
    if (m_pCtManagers)
    {
        OX_DELETE(m_pCtManagers);
        m_pCtManagers = nullptr;
    }
}

void clLiveController::OnNotify(s32, s32, void*) {}

bool clLiveController::Init()
{
    // A repeated Init keeps the existing list and its contents.
    if (!m_pCtManagers)
        m_pCtManagers = OX_NEW(E_POOL_LIVE) std::vector<cmBaseManager*>();
    // Both results are stored before being combined, since && on the calls themselves would skip
    // the second after a failure.
    const bool base = cmDomainManager::Init();
    const bool staged = clSimpleton::Init();
    return base && staged;
}

bool clLiveController::Ignite(const cmIgniteContext& context)
{
    const bool base = cmDomainManager::Ignite(context);
    const bool staged = clSimpleton::Start();
    return base && staged;
}

bool clLiveController::Stop() { return Shutdown(); }

bool clLiveController::Shutdown()
{
    const bool staged = clSimpleton::Shutdown();
    const bool base = cmDomainManager::Stop();
    return staged && base;
}

bool clLiveController::Exit() { return Destroy(); }

bool clLiveController::Destroy()
{
    // The managers must have left the list by now. A null list, as on a second call, also trips
    // the assertion.
    OX_ASSERT(m_pCtManagers && m_pCtManagers->empty(), "clLiveController", "Corruption!");
    if (m_pCtManagers)
    {
        OX_DELETE(m_pCtManagers);
        m_pCtManagers = nullptr;
    }
    const bool staged = clSimpleton::Destroy();
    const bool base = cmDomainManager::Exit();
    return staged && base;
}
