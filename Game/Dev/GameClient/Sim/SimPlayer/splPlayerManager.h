#pragma once
// The local players and their condition tags. Its players come later; here the
// manager the city drives.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class splPlayerManager : public ceComponentManager, public cmManagerInstance<splPlayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "splPlayerManager";
    static constexpr const char* s_szInstanceModule = "SimPlayer";

    splPlayerManager();
    ~splPlayerManager() override;
};
