#pragma once
// Terrain height and water. Its level comes later; here the manager the
// simulation drives and saves.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class slvLevelManager : public cmBaseManager, public cmManagerInstance<slvLevelManager>
{
public:
    static constexpr const char* s_szInstanceName = "slvLevelManager";
    static constexpr const char* s_szInstanceModule = "SimLevel";

    slvLevelManager();
    ~slvLevelManager() override;
};
