#include "sgmCityGemsManager.h"

#include <algorithm>

#include "sgmGemManager.h"

sgmCityGemsManager::sgmCityGemsManager() { m_sName = "sgmCityGemsManager"; }

sgmCityGemsManager::~sgmCityGemsManager() = default;

void sgmCityGemsManager::RegisterGemManager(sgmGemManager* manager)
{
    if (!manager)
        return;
    if (std::find(m_vpGemManagers.begin(), m_vpGemManagers.end(), manager) == m_vpGemManagers.end())
        m_vpGemManagers.push_back(manager);
}

void sgmCityGemsManager::UnregisterGemManager(sgmGemManager* manager)
{
    auto it = std::find(m_vpGemManagers.begin(), m_vpGemManagers.end(), manager);
    if (it != m_vpGemManagers.end())
        m_vpGemManagers.erase(it);
}

sgmGemManager* sgmCityGemsManager::FindGemManagerByGemName(const oxFixedString& gemName) const
{
    for (sgmGemManager* manager : m_vpGemManagers)
        if (manager->GetGemName() == gemName)
            return manager;
    return nullptr;
}

sgmGemManager* sgmCityGemsManager::FindGemManagerByName(const oxFixedString& name) const
{
    for (sgmGemManager* manager : m_vpGemManagers)
        if (manager->GetName() == name)
            return manager;
    return nullptr;
}
