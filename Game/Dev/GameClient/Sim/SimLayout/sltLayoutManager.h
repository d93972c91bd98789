#pragma once
// Building layouts. Its layouts come later; here the manager the simulation
// drives and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class sltLayoutManager : public ceComponentManager, public cmManagerInstance<sltLayoutManager>
{
public:
    static constexpr const char* s_szInstanceName = "sltLayoutManager";
    static constexpr const char* s_szInstanceModule = "SimLayout";

    sltLayoutManager();
    ~sltLayoutManager() override;
};
