/*
 * Builds and tears down the display's scene graph in two nested steps. Init makes the graph engine
 * with its action controller, the two traversals and the furniture collector; Ignite then makes
 * one scene per type and hangs its root under the engine's root. Stop takes the scenes down and
 * Exit frees the traversals and the collector, so the order is Init, Ignite, Stop, Exit. Culling
 * trees take the extent the simulation gives for a scene type, and are built again around saving
 * and loading. Beside the scenes, a locked map remembers which files exist until Exit empties it.
 */
#include "dsSceneManager.h"

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbSceneManager.h"
#include "dsDisplayTraversal.h"
#include "dsFurnitureCollectorManager.h"

namespace
{
constexpr cbSettingDecl kSceneSettings[] = {
    cbSettingDecl::Bool("Render/LoadLandscape", "1"),
};

// Indexed by sbESceneType, so the order must follow that enumeration.
const char* const k_SceneNames[sbESceneType_COUNT] = {"GameScene", "EarthViewScene", "BuildingEditorScene",
                                                      "PlaybackSayneteScene", "AvatarEditorScene"};
} // namespace

cbSettingTable dsSceneManager::s_GetSettings() { return cbMakeSettingTable(kSceneSettings); }

dsSceneManager::dsSceneManager(const dsDisplayManagers* managers)
{
    m_sName = "dsSceneManager";
    if (managers)
        m_Managers = *managers;
}

dsSceneManager::~dsSceneManager()
{
    // Exit nulls these three pointers, so a manager already shut down does not run it twice.
    if (m_pTraversalA || m_pTraversalB || m_pFurnitureCollector)
        Exit();
}

const char* dsSceneManager::s_GetSceneName(sbESceneType scene)
{
    return scene >= 0 && scene < sbESceneType_COUNT ? k_SceneNames[scene] : nullptr;
}

bool dsSceneManager::Init()
{
    const bool result = cmBaseManager::Init();
    // The controller comes first because the engine's constructor takes it.
    m_pActionController = OX_NEW(2) sgActionCtrl(k_NodeClassCount);
    m_pGraphEngine = OX_NEW(2) sgGraphEngine(m_pActionController);
    m_pTraversalA = OX_NEW(2) dsDisplayTraversal();
    m_pTraversalB = OX_NEW(2) dsDisplayTraversal();
    m_pFurnitureCollector = OX_NEW(2) dsFurnitureCollectorManager();
    m_pGraphEngine->SetTraversals(m_pTraversalA, m_pTraversalB);
    return result;
}

bool dsSceneManager::Exit()
{
    // The engine is not released here, so it must let go of the traversals before they are
    // deleted.
    if (m_pGraphEngine)
        m_pGraphEngine->SetTraversals(nullptr, nullptr);
    OX_DELETE(m_pTraversalA);
    OX_DELETE(m_pTraversalB);
    OX_DELETE(m_pFurnitureCollector);
    m_pTraversalA = nullptr;
    m_pTraversalB = nullptr;
    m_pFurnitureCollector = nullptr;
    const bool result = cmBaseManager::Exit();
    std::lock_guard<std::mutex> lock(m_FileLock);
    m_FileExists.clear();
    return result;
}

sbSceneDimension dsSceneManager::SceneDimension(s32 sceneType)
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    return scenes ? scenes->GetSceneDimension(sceneType) : sbSceneDimension();
}

bool dsSceneManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // Without a settings object the flag keeps its default, true.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(kSceneSettings[0], m_bLoadLandscape);
    for (gsScenePtr& scene : m_apScenes)
        scene = nullptr;
    m_uSceneCount = sbESceneType_COUNT;
    for (s32 type = 0; type < sbESceneType_COUNT; ++type)
    {
        // The game scene carries the spatial index; the other scenes are plain.
        gsSceneGridPtr grid;
        if (type == sbESceneType_GAME)
            grid = gsSceneGridPtr(OX_NEW(2) gsSceneGrid());
        gsScenePtr scene = grid ? gsScenePtr(grid) : gsScenePtr(OX_NEW(2) gsScene());
        if (type == sbESceneType_GAME)
        {
            m_pGameScene = scene;
            m_pGameGrid = grid;
        }
        m_apScenes[type] = scene;
        scene->SetName(k_SceneNames[type]);
        // The call stands before the && so that it still runs when an earlier step has failed; one
        // failure makes the final result false.
        result = scene->CreateRoot() && result;
        if (grid)
        {
            // Needs CreateRoot first, since the grid's own nodes hang under the scene's root.
            result = grid->CreateRootNode() && grid->CreateKdTree() && result;
            // The cell grids cover the game scene's extent.
            const sbSceneDimension dimension = SceneDimension(type);
            grid->SetLandscapeExtent(dimension.m_fX, dimension.m_fY);
        }
        result = scene->CreateCullingTree(SceneDimension(type)) && result;
        if (m_pGraphEngine && scene->GetRoot())
            m_pGraphEngine->AddToRoot(scene->GetRoot());
    }
    m_eCurrentScene = sbESceneType_GAME;
    return result;
}

bool dsSceneManager::Stop()
{
    // The grid's nodes go before the root they hang under is removed below.
    if (m_pGameGrid)
    {
        m_pGameGrid->DestroyKdTree();
        m_pGameGrid->DestroyRootNode();
    }
    // The count is 0 before Ignite and after a Stop, so an extra Stop finds no scene to take down.
    for (u32 i = 0; i < m_uSceneCount; ++i)
    {
        gsScenePtr& scene = m_apScenes[i];
        if (!scene)
            continue;
        scene->RemoveCullingTree();
        scene->RemoveRoot();
        scene = nullptr;
    }
    m_uSceneCount = 0;
    m_pGameScene = nullptr;
    m_pGameGrid = nullptr;
    return cmBaseManager::Stop();
}

bool dsSceneManager::Reset(s32)
{
    if (m_pGameScene)
        m_pGameScene->ResetCullingTree();
    return true;
}

bool dsSceneManager::RebuildCullingTree(s32 sceneType)
{
    gsScenePtr scene = GetScene(sceneType);
    // A type without a scene, such as 5, counts as done, so CanSave does not refuse it.
    if (!scene)
        return true;
    scene->RemoveCullingTree();
    scene->CreateCullingTree(SceneDimension(sceneType));
    return true;
}

bool dsSceneManager::CanSave(s32 sceneType) { return RebuildCullingTree(sceneType); }

bool dsSceneManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    // The tag of version 0 is all this writes; loading takes the scene type from the save's
    // header, not from the stream.
    cbSerializeTag tag(stream, 0);
    if (stream.IsLoading() && tag.IsValid())
        RebuildCullingTree(save.GetHeaderId());
    return true;
}

void dsSceneManager::SetCurrentScene(sbESceneType scene)
{
    const sbESceneType old = m_eCurrentScene;
    m_eCurrentScene = scene;
    // Listeners get the address of this local, so they must read the old scene during the
    // broadcast and not keep the pointer.
    s32 oldValue = old;
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, 7, scene, &oldValue);
}

gsScenePtr dsSceneManager::GetCurrentSceneObject() const { return m_apScenes[m_eCurrentScene]; }

gsScenePtr dsSceneManager::GetScene(s32 index) const
{
    if (index < 0 || (u32)index >= m_uSceneCount)
        return gsScenePtr();
    return m_apScenes[index];
}

bool dsSceneManager::TestFileSystem(const oxString& path) { return oxFileFunc::FileExist(path); }

bool dsSceneManager::FileExists(const oxString& path)
{
    // Held across the file test too, so two threads asking for one new path test it once. A
    // negative answer is also kept.
    std::lock_guard<std::mutex> lock(m_FileLock);
    const std::string key(path.c_str());
    auto found = m_FileExists.find(key);
    if (found != m_FileExists.end())
        return found->second;
    const bool exists = TestFileSystem(path);
    m_FileExists.emplace(key, exists);
    return exists;
}
