/*
 * Binds the generic component pool to ski slopes by their pool name.
 */
#include "pesSkiSlopePool.h"

pesSkiSlopePool::pesSkiSlopePool()
    : pesComponentPool<pesCoSkiSlope>(pesCoSkiSlope::s_szPoolName,
                                      "Game/Dev/GameClient/PluginEngine/PluginEngineSim/pesSkiSlopePool")
{}
