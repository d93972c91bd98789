#pragma once
// The bus gem: city bus and park-and-ride lines.
#include "pesGemRouteConfigured.h"

class pesGemBusManager : public pesGemRouteConfigured
{
public:
    static constexpr const char* s_szConfigFile = "Data/Config/GemBus.cfg";
    pesGemBusManager();
    // Park-and-ride lines need a park-and-ride headquarters, the others a city one.
    void UpdateServiceState() override;
};
