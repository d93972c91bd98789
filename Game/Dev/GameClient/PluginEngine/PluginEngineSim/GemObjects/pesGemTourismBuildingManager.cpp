/*
 * Passes the manager's name and the component pool's name to the list base, and keeps null and
 * repeated entries out of the listener lists.
 */
#include "pesGemTourismBuildingManager.h"

#include <algorithm>

pesGemTourismBuildingManager::pesGemTourismBuildingManager()
    : pesComponentListManager<pesCoGemTourismBuilding>(s_szInstanceName, pesCoGemTourismBuilding::s_szPoolName)
{}

pesGemTourismBuildingManager::~pesGemTourismBuildingManager() = default;

void pesGemTourismBuildingManager::AddTo(oxVector<cmNotification*>& list, cmNotification* listener)
{
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}
