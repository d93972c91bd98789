#pragma once
// The layer display manager: the data layers drawn over the city. Ignited with the building display manager it colours.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dbBuildingDisplayManager;

class dlaLayerDisplayManager : public cmBaseManager, public cmManagerInstance<dlaLayerDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlaLayerDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dlaLayerDisplayManager();
    ~dlaLayerDisplayManager() override;

    // The display manager's ignite: the base one, with the building display it colours.
    bool Ignite(const cmIgniteContext& context, dbBuildingDisplayManager* buildings);
    using cmBaseManager::Ignite;
    dbBuildingDisplayManager* GetBuildingDisplay() const { return m_pBuildings; }

private:
    dbBuildingDisplayManager* m_pBuildings = nullptr;
};
