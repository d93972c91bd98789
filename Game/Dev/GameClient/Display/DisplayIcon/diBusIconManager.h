#pragma once
// The bus-line icon manager: the icons of the bus lines' stops.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class diBusIconManager : public cmBaseManager, public cmManagerInstance<diBusIconManager>
{
public:
    static constexpr const char* s_szInstanceName = "diBusIconManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    diBusIconManager();
    ~diBusIconManager() override;
};
