#include "stTransportRouteManager.h"

#include <algorithm>

#include "stGemRouteManager.h"

stTransportRouteManager::stTransportRouteManager() { m_sName = "stTransportRouteManager"; }

stTransportRouteManager::~stTransportRouteManager() = default;

void stTransportRouteManager::AddGemRouteManager(stGemRouteManager* manager)
{
    if (!manager)
        return;
    if (std::find(m_vpGemRouteManagers.begin(), m_vpGemRouteManagers.end(), manager) == m_vpGemRouteManagers.end())
        m_vpGemRouteManagers.push_back(manager);
}

void stTransportRouteManager::RemoveGemRouteManager(stGemRouteManager* manager)
{
    auto it = std::find(m_vpGemRouteManagers.begin(), m_vpGemRouteManagers.end(), manager);
    if (it != m_vpGemRouteManagers.end())
        m_vpGemRouteManagers.erase(it);
}

stGemRouteManager* stTransportRouteManager::FindGemRouteManager(const oxFixedString& name) const
{
    for (stGemRouteManager* manager : m_vpGemRouteManagers)
        if (manager->GetGemName() == name)
            return manager;
    return nullptr;
}
