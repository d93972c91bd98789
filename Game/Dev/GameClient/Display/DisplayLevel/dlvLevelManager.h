#pragma once
// The display level manager: the level's forests and terraforming display.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dlvLevelManager : public cmBaseManager, public cmManagerInstance<dlvLevelManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlvLevelManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dlvLevelManager();
    ~dlvLevelManager() override;
};
