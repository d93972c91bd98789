#pragma once
// The online state seen by the simulation. Its names come later; here the
// manager the city drives.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class snetNetworkManager : public cmBaseManager, public cmManagerInstance<snetNetworkManager>
{
public:
    static constexpr const char* s_szInstanceName = "snetNetworkManager";
    static constexpr const char* s_szInstanceModule = "SimNetwork";

    snetNetworkManager();
    ~snetNetworkManager() override;
};
