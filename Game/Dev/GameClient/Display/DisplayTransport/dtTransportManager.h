#pragma once
// The transport display manager: the display of roads, junctions and transport lines.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dtTransportManager : public cmBaseManager, public cmManagerInstance<dtTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtTransportManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dtTransportManager();
    ~dtTransportManager() override;
};
