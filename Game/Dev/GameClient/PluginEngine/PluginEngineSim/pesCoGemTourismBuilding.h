#pragma once
// A tourism building of a gem domain: a component of its own pool, listed by the tourism-building manager.
#include "ceComponent.h"

class pesCoGemTourismBuilding : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOGEMTOURISMBUILDING";

    pesCoGemTourismBuilding();
    ~pesCoGemTourismBuilding() override;
};
