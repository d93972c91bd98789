#pragma once
// Owner of the four domains of the game: display, simulation, view and editor.
// Creates and links them, and passes every life-cycle call, save, scene change
// and entity event on to them in fixed orders, reporting the AND of their answers.
#include <functional>
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class dbDisplayManager;
class sbSimManager;
class vbViewManager;
class ebEditorManager;

// How the domains are made; an empty member makes the real one (application pool).
struct awdDomainFactory
{
    std::function<dbDisplayManager*()> m_fnDisplay;
    std::function<sbSimManager*()> m_fnSim;
    std::function<vbViewManager*()> m_fnView;
    std::function<ebEditorManager*()> m_fnEditor;
};

class awdDomainController : public ceComponentManager, public cmManagerInstance<awdDomainController>
{
public:
    static constexpr const char* s_szInstanceName = "awdDomainController";
    static constexpr const char* s_szInstanceModule = "APPLI";

    enum : u16
    {
        E_CHUNK_VERSION = 1,
        E_SCENE_CHUNK_VERSION = 0,
    };

    awdDomainController();
    ~awdDomainController() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy
    void OnEntityAdded(ceEntity* entity) override;
    void OnEntityRemoved(ceEntity* entity) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    dbDisplayManager* GetDisplayManager() const { return m_pDisplayManager; }
    sbSimManager* GetSimManager() const { return m_pSimManager; }
    vbViewManager* GetViewManager() const { return m_pViewManager; }
    ebEditorManager* GetEditorManager() const { return m_pEditorManager; }
    const std::vector<ceComponentManager*>& GetManagers() const { return m_vpManagers; }
    // The domain of that registered name, or null.
    ceComponentManager* FindManager(const char* name) const;

    // For the next Init (tests give recording domains).
    // Test seam: tests give recording domains; the game makes the real ones.
    static void s_SetFactory(const awdDomainFactory& factory);
    static void s_ResetFactory();

private:
    std::vector<ceComponentManager*> m_vpManagers;
    dbDisplayManager* m_pDisplayManager = nullptr;
    sbSimManager* m_pSimManager = nullptr;
    vbViewManager* m_pViewManager = nullptr;
    ebEditorManager* m_pEditorManager = nullptr;
};
