#pragma once
// Owner of the world: the domain controller (and, with their own issues, the
// entity manager before it and the game manager after it). Scene creation and
// destruction are announced to every manager with the broadcasts 4 (created),
// 5 and 6 (before and after the destruction).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class aenEntityManager;
class awdDomainController;

class awdWorldManager : public cmBaseManager, public cmManagerInstance<awdWorldManager>
{
public:
    static constexpr const char* s_szInstanceName = "awdWorldManager";
    static constexpr const char* s_szInstanceModule = "APPLI";

    enum : s32
    {
        E_VERSION_NO_SCENE_CHUNK = 21, // from this save version on, no chunk around the scene parts
    };

    awdWorldManager();
    ~awdWorldManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Slot 12 (CreateScene): the domains, then broadcast 4 with the scene id; returns true.
    bool CanSave(s32 sceneId) override;
    // Slot 13 (DestroyScene): broadcast 5, the domains, then broadcast 6.
    bool Reset(s32 sceneId) override;

    awdDomainController* GetDomainController() const { return m_pDomainController; }
    aenEntityManager* GetEntityManager() const { return m_pEntityManager; }

private:
    aenEntityManager* m_pEntityManager = nullptr;
    awdDomainController* m_pDomainController = nullptr;
};
