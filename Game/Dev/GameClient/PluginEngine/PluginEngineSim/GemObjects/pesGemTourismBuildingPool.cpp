/*
 * Passes the component's pool name and a path string to the pool base.
 */
#include "pesGemTourismBuildingPool.h"

pesGemTourismBuildingPool::pesGemTourismBuildingPool()
    : pesComponentPool<pesCoGemTourismBuilding>(
          pesCoGemTourismBuilding::s_szPoolName,
          "Game/Dev/GameClient/PluginEngine/PluginEngineSim/pesGemTourismBuildingPool")
{}
