#pragma once
// The pool of the gem tourism-building sections (tag "GEMTOURISMBUILDING").
#include "pesPsGemTourismBuilding.h"
#include "pesPluginPools.h"

class pesPsGemTourismBuildingPool : public pesSectionPool<pesPsGemTourismBuilding>
{
public:
    static constexpr const char* s_szPoolName = "GEMTOURISMBUILDING";

    pesPsGemTourismBuildingPool();
};
