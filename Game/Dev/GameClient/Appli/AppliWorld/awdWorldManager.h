#pragma once
// Owner of the world: the entity manager, the domain controller and the game
// manager, made in that order. Every life-cycle and save step is passed to them
// in a fixed order; scene creation and destruction are announced to every
// manager with the broadcasts 4 (created), 5 and 6 (before and after the
// destruction).
#include <functional>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class aenEntityManager;
class awdDomainController;
class agGameManager;

// How the three owned managers are made; an empty member makes the real one.
struct awdWorldFactory
{
    std::function<cmBaseManager*()> m_fnEntity;
    std::function<cmBaseManager*()> m_fnDomain;
    std::function<cmBaseManager*()> m_fnGame;
};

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
    // Slot 12 (CreateScene): game, domains, entities, then broadcast 4 with the scene
    // id and the AND of their answers; returns true.
    bool CanSave(s32 sceneId) override;
    // Slot 13 (DestroyScene): broadcast 5, domains, entities, game, then broadcast 6.
    bool Reset(s32 sceneId) override;

    awdDomainController* GetDomainController() const;
    aenEntityManager* GetEntityManager() const;
    agGameManager* GetGameManager() const;

    // For the next Init (tests give recording managers).
    // Test seam: tests give recording managers; the game makes the real ones.
    static void s_SetFactory(const awdWorldFactory& factory);
    static void s_ResetFactory();

private:
    cmBaseManager* m_pEntityManager = nullptr;
    cmBaseManager* m_pDomainController = nullptr;
    cmBaseManager* m_pGameManager = nullptr;
};
