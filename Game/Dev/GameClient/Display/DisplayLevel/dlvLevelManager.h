#pragma once
// The display level manager: the level's forests and terraforming display. It makes the
// terraforming level display at Init and drives its life cycle; its saved parts are empty
// chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dlvTerraformingManager;

class dlvLevelManager : public cmBaseManager, public cmManagerInstance<dlvLevelManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlvLevelManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dlvLevelManager();
    ~dlvLevelManager() override;

    // The base's answer; the terraforming display is made and initialised (its answer unused).
    bool Init() override;
    // The base Exit, then the terraforming display's Exit and deletion.
    bool Exit() override;
    // The AND of the base's and the terraforming display's.
    bool Ignite(const cmIgniteContext& context) override;
    // The base Stop, then the terraforming display's, whose answer it is.
    bool Stop() override;

    dlvTerraformingManager* GetTerraformingManager() const { return m_pTerraforming; }

protected:
    virtual dlvTerraformingManager* CreateTerraformingManager();

private:
    dlvTerraformingManager* m_pTerraforming = nullptr;
};
