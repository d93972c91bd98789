#pragma once
// The display level manager: the level's forests and terraforming display. It makes the
// terraforming level display and the forest display manager at Init and drives their life
// cycle; its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dlvForestManager;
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
    // The base Exit, then the forest display's and the terraforming display's Exit and deletion.
    bool Exit() override;
    // The AND of the base's, the terraforming display's and the forest display's.
    bool Ignite(const cmIgniteContext& context) override;
    // The base Stop, then the forest display's and the terraforming display's; their AND.
    bool Stop() override;
    // Flag 0: the forest display's CanSave; true.
    bool CanSave(s32 sceneType) override;
    // Flag 0: the forest display's Reset; true.
    bool Reset(s32 sceneType) override;

    dlvTerraformingManager* GetTerraformingManager() const { return m_pTerraforming; }
    dlvForestManager* GetForestManager() const { return m_pForest; }

protected:
    virtual dlvTerraformingManager* CreateTerraformingManager();

private:
    dlvTerraformingManager* m_pTerraforming = nullptr;
    dlvForestManager* m_pForest = nullptr;
};
