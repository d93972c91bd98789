#include "scCityManager.h"

#include "cbPools.h"
#include "cbSave.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "scBudgetManager.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"
#include "sgmCityGemsManager.h"
#include "snetNetworkManager.h"
#include "splPlayerManager.h"
#include "srsResourceManager.h"
#include "stoTouristManager.h"

namespace
{
template <class M>
bool Create(M*& slot, u32 pool = E_POOL_SIM)
{
    slot = OX_NEW(pool) M();
    return slot->Init();
}

template <class M>
void Release(M*& slot)
{
    if (!slot)
        return;
    slot->Exit();
    OX_DELETE(slot);
    slot = nullptr;
}
} // namespace

scCityManager::scCityManager(sbSimManagerLinks* links) : m_pSimLinks(links) { m_sName = "scCityManager"; }

scCityManager::~scCityManager()
{
    if (m_pPlayerManager || m_pTimeManager || m_pCitizenManager || m_pBudgetManager || m_pResourceManager ||
        m_pCityGemsManager || m_pTouristManager || m_pNetworkManager || m_pHistoryManager)
        Exit();
}

bool scCityManager::Init()
{
    bool result = cmBaseManager::Init();
    result = Create(m_pPlayerManager) && result;
    result = Create(m_pTimeManager) && result;
    result = Create(m_pCitizenManager) && result;
    result = Create(m_pBudgetManager) && result;
    result = Create(m_pResourceManager) && result;
    result = Create(m_pCityGemsManager) && result;
    result = Create(m_pTouristManager, E_POOL_GEM) && result;
    result = Create(m_pNetworkManager) && result;
    result = Create(m_pHistoryManager) && result;
    return result;
}

bool scCityManager::Exit()
{
    // Same order as Stop.
    Release(m_pCityGemsManager);
    Release(m_pResourceManager);
    Release(m_pBudgetManager);
    Release(m_pCitizenManager);
    Release(m_pTimeManager);
    Release(m_pTouristManager);
    Release(m_pNetworkManager);
    Release(m_pHistoryManager);
    Release(m_pPlayerManager);
    cmBaseManager::Exit();
    return true;
}

bool scCityManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    cmBaseManager* managers[] = {m_pPlayerManager,   m_pTimeManager,    m_pCitizenManager, m_pBudgetManager,
                                 m_pCityGemsManager, m_pTouristManager, m_pNetworkManager, m_pHistoryManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

bool scCityManager::Stop()
{
    cmBaseManager* managers[] = {m_pCityGemsManager, m_pResourceManager, m_pBudgetManager,
                                 m_pCitizenManager,  m_pTimeManager,     m_pTouristManager,
                                 m_pNetworkManager,  m_pHistoryManager,  m_pPlayerManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            manager->Stop();
    cmBaseManager::Stop();
    return true;
}

bool scCityManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool result = true;
    if (m_pTimeManager)
        result = m_pTimeManager->SceneSerialize(stream, save) && result;
    if (m_pHistoryManager)
        result = m_pHistoryManager->SceneSerialize(stream, save) && result;
    return result;
}

bool scCityManager::CanSave(s32 sceneType)
{
    bool result = true;
    cmBaseManager* managers[] = {m_pPlayerManager,  m_pTimeManager,     m_pCitizenManager,
                                 m_pBudgetManager,  m_pResourceManager, m_pCityGemsManager,
                                 m_pTouristManager, m_pNetworkManager,  m_pHistoryManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->SceneCreate(sceneType) && result;
    return result;
}

bool scCityManager::Reset(s32 sceneType)
{
    bool result = true;
    cmBaseManager* managers[] = {m_pCityGemsManager, m_pResourceManager, m_pBudgetManager,
                                 m_pCitizenManager,  m_pTimeManager,     m_pTouristManager,
                                 m_pNetworkManager,  m_pHistoryManager,  m_pPlayerManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->SceneDestroy(sceneType) && result;
    return result;
}

void scCityManager::Update(const cglTimeDesc& time)
{
    if (m_pTimeManager)
        m_pTimeManager->Update(time);
}
