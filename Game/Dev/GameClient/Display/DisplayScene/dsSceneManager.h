#pragma once
// The display scenes: the scene-graph engine of the display with its action controller and
// its two traversals, the five scenes (one per sbESceneType), which one is current, and the
// cache of which model files exist. The display manager creates it first.
#include <map>
#include <mutex>
#include <string>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "gsScene.h"
#include "gsSceneGrid.h"
#include "oxString.h"
#include "sbScene.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"

class dbDisplayManager;
struct cbSettingTable;
class dsDisplayTraversal;
class dsFurnitureCollectorManager;

// The managers the display hands its scene manager: simulation, view, display, camera.
struct dsDisplayManagers
{
    void* m_pSimManager = nullptr;
    void* m_pViewManager = nullptr;
    dbDisplayManager* m_pDisplayManager = nullptr;
    void* m_pCameraManager = nullptr;
};

class dsSceneManager : public cmBaseManager, public cmManagerInstance<dsSceneManager>
{
public:
    static constexpr const char* s_szInstanceName = "dsSceneManager";
    static constexpr const char* s_szInstanceModule = "DISPLAYSCENE";
    enum : u32
    {
        k_NodeClassCount = 59,
    };

    explicit dsSceneManager(const dsDisplayManagers* managers = nullptr);

    // The settings the scene manager reads.
    static cbSettingTable s_GetSettings();
    ~dsSceneManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Reset(s32 arg) override;
    bool CanSave(s32 sceneType) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // Stores the scene and broadcasts notification 7 (new scene, old scene as data), also
    // when it does not change.
    void SetCurrentScene(sbESceneType scene);
    sbESceneType GetCurrentScene() const { return m_eCurrentScene; }
    // The scene of the current type; only while the scenes exist (Ignite to Stop).
    gsScenePtr GetCurrentSceneObject() const;
    // Null for an index at or past the list's end.
    gsScenePtr GetScene(s32 index) const;
    gsScenePtr GetGameScene() const { return m_pGameScene; }
    // The game scene's spatial index, from Ignite to Stop.
    gsSceneGridPtr GetGameSceneGrid() const { return m_pGameGrid; }
    sgGraphEnginePtr GetGraphEngine() const { return m_pGraphEngine; }
    sgActionCtrlPtr GetActionController() const { return m_pActionController; }
    bool GetLoadLandscape() const { return m_bLoadLandscape; }
    // The furniture collector, made by Init and freed by Exit; no other call of this manager
    // reaches it.
    dsFurnitureCollectorManager* GetFurnitureCollector() const { return m_pFurnitureCollector; }

    // Whether the file exists (packs first, then disk); each path is tested once while the
    // manager lives, safe from any thread.
    bool FileExists(const oxString& path);

    // The names of the five scenes, by sbESceneType.
    static const char* s_GetSceneName(sbESceneType scene);

protected:
    // The file-system test behind the cache.
    virtual bool TestFileSystem(const oxString& path);

private:
    // Removes that scene's culling tree and builds it again for the extent the simulation
    // now gives its type.
    bool RebuildCullingTree(s32 sceneType);
    static sbSceneDimension SceneDimension(s32 sceneType);

    sbESceneType m_eCurrentScene = sbESceneType_GAME;
    std::mutex m_FileLock;
    std::map<std::string, bool> m_FileExists;
    dsDisplayManagers m_Managers;
    sgGraphEnginePtr m_pGraphEngine;
    sgActionCtrlPtr m_pActionController;
    gsScenePtr m_pGameScene;
    gsSceneGridPtr m_pGameGrid;
    gsScenePtr m_apScenes[sbESceneType_COUNT];
    u32 m_uSceneCount = 0; // entries of the list (five from Ignite to Stop)
    dsDisplayTraversal* m_pTraversalA = nullptr;
    dsDisplayTraversal* m_pTraversalB = nullptr;
    dsFurnitureCollectorManager* m_pFurnitureCollector = nullptr;
    bool m_bLoadLandscape = true;
};
