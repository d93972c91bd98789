#pragma once
// Owner of the world. Scene creation and destruction are announced to every
// manager with the broadcasts 4 (created), 5 and 6 (before and after the
// destruction). It owns no entity manager, domain controller or game manager.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class awdWorldManager : public cmBaseManager, public cmManagerInstance<awdWorldManager>
{
public:
    static constexpr const char* s_szInstanceName = "awdWorldManager";
    static constexpr const char* s_szInstanceModule = "APPLI";

    awdWorldManager();
    ~awdWorldManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Slot 12 (CreateScene): broadcasts 4 with the scene id; returns true.
    bool CanSave(s32 sceneId) override;
    // Slot 13 (DestroyScene): broadcasts 5, then 6, with the scene id.
    bool Reset(s32 sceneId) override;

private:
};
