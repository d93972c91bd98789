/*
 * Hands the pool name and the section's design-file name to the base.
 */
#include "pesPsGemTourismBuildingPool.h"

pesPsGemTourismBuildingPool::pesPsGemTourismBuildingPool()
    : pesSectionPool<pesPsGemTourismBuilding>(s_szPoolName, pesPsGemTourismBuilding::s_szName)
{}
