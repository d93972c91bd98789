#pragma once
// Planet areas. Its areas come later; here the manager the simulation drives
// and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class spAreaManager : public ceComponentManager, public cmManagerInstance<spAreaManager>
{
public:
    static constexpr const char* s_szInstanceName = "spAreaManager";
    static constexpr const char* s_szInstanceModule = "SimPlanet";

    spAreaManager();
    ~spAreaManager() override;
};
