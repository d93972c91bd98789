#pragma once
// The pool of the gem tourism-building components, bound to the tourism-building manager.
#include "pesCoGemTourismBuilding.h"
#include "pesPluginPools.h"

class pesGemTourismBuildingPool : public pesComponentPool<pesCoGemTourismBuilding>
{
public:
    pesGemTourismBuildingPool();
};
