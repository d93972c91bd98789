/*
 * Passes the ski line component's pool name and a path string to the base.
 */
#include "pesSkiLinePool.h"

pesSkiLinePool::pesSkiLinePool()
    : pesComponentPool<pesCoSkiLine>(pesCoSkiLine::s_szPoolName,
                                     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/pesSkiLinePool")
{}
