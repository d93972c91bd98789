#pragma once
// The terraforming display: the previews of terrain edits, created by the display manager's Ignite.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class cglTimeDesc;

class dbTerraformDisplayManager : public cmBaseManager, public cmManagerInstance<dbTerraformDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbTerraformDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dbTerraformDisplayManager();
    ~dbTerraformDisplayManager() override;

    // The frame's terraforming display among the simulation overlays (nothing drawn here).
    virtual void Render(const cglTimeDesc& time);
};
