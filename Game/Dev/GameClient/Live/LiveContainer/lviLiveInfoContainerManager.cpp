#include "lviLiveInfoContainerManager.h"

#include <algorithm>

#include "cmNotification.h"
#include "lviCoLiveInfoContainer.h"

lviLiveInfoContainerManager* lviLiveInfoContainerManager::ms_pInstance = nullptr;

lviLiveInfoContainerManager::lviLiveInfoContainerManager()
{
    m_sName = "lviLiveInfoContainerManager";
    ms_pInstance = this;
}

lviLiveInfoContainerManager::~lviLiveInfoContainerManager()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

bool lviLiveInfoContainerManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    m_sServedType = lviCoLiveInfoContainer::s_szTypeName;
    m_bChanged = true;
    return result;
}

bool lviLiveInfoContainerManager::Reset(s32 flag)
{
    if (!flag)
    {
        m_vContainers.clear();
        m_bChanged = true;
    }
    return true;
}

bool lviLiveInfoContainerManager::Serves(ceComponent* component) const
{
    return component && !m_sServedType.IsEmpty() && dynamic_cast<lviCoLiveInfoContainer*>(component);
}

void lviLiveInfoContainerManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (Serves(component))
    {
        m_vContainers.push_back(static_cast<lviCoLiveInfoContainer*>(component));
        m_bChanged = true;
        cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_LISTED, 0, component);
    }
    ceComponentManager::OnComponentAdded(entity, component);
}

void lviLiveInfoContainerManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    auto* container = dynamic_cast<lviCoLiveInfoContainer*>(component);
    auto found = std::find(m_vContainers.begin(), m_vContainers.end(), container);
    if (container && found != m_vContainers.end())
    {
        m_vContainers.erase(found);
        m_bChanged = true;
        cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_UNLISTED, 0, component);
    }
    ceComponentManager::OnComponentRemoved(entity, component);
}
