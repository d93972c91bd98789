#pragma once
// The building display manager: the display components of placed buildings.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class cglTimeDesc;

class dbBuildingDisplayManager : public ceComponentManager, public cmManagerInstance<dbBuildingDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbBuildingDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dbBuildingDisplayManager();
    ~dbBuildingDisplayManager() override;

    // The tick (nothing timed here).
    virtual void Update(const cglTimeDesc& time);
};
