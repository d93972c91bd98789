#pragma once
// The commercial billboard manager: a game manager the game manager creates,
// drives and deletes. It holds no billboard pictures.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class mktCommercialManager : public cmBaseManager, public cmManagerInstance<mktCommercialManager>
{
public:
    static constexpr const char* s_szInstanceName = "mktCommercialManager";
    static constexpr const char* s_szInstanceModule = "LIVE";

    mktCommercialManager();
    ~mktCommercialManager() override;
};
