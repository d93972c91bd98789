/*
 * Passes the tourist component's pool name and a path string to the pool base.
 */
#include "pesGemTouristPool.h"

pesGemTouristPool::pesGemTouristPool()
    : pesComponentPool<pesCoGemTourist>(pesCoGemTourist::s_szPoolName,
                                        "Game/Dev/GameClient/PluginEngine/PluginEngineSim/pesGemTouristPool")
{}
