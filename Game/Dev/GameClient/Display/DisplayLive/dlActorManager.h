#pragma once
// The live actor display manager: the display of the live scenes' actors.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dlActorManager : public cmBaseManager, public cmManagerInstance<dlActorManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlActorManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dlActorManager();
    ~dlActorManager() override;
};
