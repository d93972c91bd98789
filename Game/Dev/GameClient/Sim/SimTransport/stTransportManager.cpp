#include "stTransportManager.h"

#include "cbPools.h"
#include "oxMem.h"
#include "stTransportRouteManager.h"

stTransportManager::stTransportManager(sbSimManagerLinks* links) : m_pSimLinks(links)
{
    m_sName = "stTransportManager";
}

stTransportManager::~stTransportManager()
{
    ReleaseMessengerLink();
    if (m_pRouteManager)
        Exit();
}

bool stTransportManager::Init()
{
    bool result = ceComponentManager::Init();
    if (!m_pRouteManager)
        m_pRouteManager = OX_NEW(E_POOL_SIM) stTransportRouteManager();
    result = m_pRouteManager->Init() && result;
    return result;
}

bool stTransportManager::Exit()
{
    ReleaseMessengerLink();
    if (m_pRouteManager)
    {
        m_pRouteManager->Exit();
        OX_DELETE(m_pRouteManager);
        m_pRouteManager = nullptr;
    }
    ceComponentManager::Exit();
    return true;
}

bool stTransportManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceComponentManager::Ignite(context);
    ConnectMessenger();
    if (m_pRouteManager)
        result = m_pRouteManager->Ignite(context) && result;
    return result;
}

bool stTransportManager::Stop()
{
    ReleaseMessengerLink();
    if (m_pRouteManager)
        m_pRouteManager->Stop();
    ceComponentManager::Stop();
    return true;
}

bool stTransportManager::CanSave(s32 sceneType)
{
    if (sceneType != 0)
        return true;
    if (m_pRouteManager)
        m_pRouteManager->SceneCreate(sceneType);
    return true;
}

bool stTransportManager::Reset(s32 sceneType)
{
    if (sceneType != 0)
        return true;
    const bool result = m_pRouteManager ? m_pRouteManager->SceneDestroy(sceneType) : true;
    m_vpJunctions.clear();
    m_vpLines.clear();
    m_vpTouched.clear();
    m_vpDeferredConnectors.clear();
    return result;
}

bool stTransportManager::IsInRebuildList(const ceComponent* component) const
{
    if (!component)
        return false;
    for (const ceComponent* c : m_vpRebuildList)
        if (c == component)
            return true;
    return false;
}
