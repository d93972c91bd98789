/*
 * Owns the game's managers and drives them through their life: created and initialised, ignited,
 * updated each frame, stopped, exited and deleted. Creation fixes the order, and deletion runs it
 * backwards, because later managers build on earlier ones. Each Update lets the scheduler run,
 * then carries out the scene requests found among the view messages, then gives the headless run
 * its turn. Saving and loading are passed to the scene file object, which gets its links to the
 * managers afresh before each operation. The destructor frees only that scene file, so
 * StopManagers and DeleteManagers have to be called before it.
 */
#include "amaMainController.h"

#include "aenEntityManager.h"
#include "agGameCommandManager.h"
#include "ainInputManager.h"
#include "amaClassIdentificationManager.h"
#include "amaEditorExchangeManager.h"
#include "amaEngineInterfaceLink.h"
#include "amaFrameSteps.h"
#include "amaHeadlessRun.h"
#include "amaLogModules.h"
#include "amaSceneFile.h"
#include "amaSchedulerManager.h"
#include "amaUGCManager.h"
#include "amaWireLinks.h"
#include "ascScriptManager.h"
#include "awdWorldManager.h"
#include "cbPools.h"
#include "cloLocalizationManager.h"
#include "cmMessenger.h"
#include "cmNotification.h"
#include "cmeMessage.h"
#include "dbDisplayManager.h"
#include "ctTagManager.h"
#include "lbLiveController.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "pesTurnReport.h"
#include "sbSceneManager.h"
#include "sdbSoundManager.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "ggManager.h"
#include "ggWater.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "lndTerraformingManager.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementManager.h"
#include "cglTimer.h"

namespace
{
const char* const kMainControllerModule = "AppliMain";

// Every life-cycle step is logged, so a run's log shows the orders.
void Step(const char* what, const char* object) { OX_INFO(kMainControllerModule, "%s %s", what, object); }

// The accessors name the missing member as the failed condition.
template <class T>
T* Checked(T* pointer, const char* member)
{
    // One flag exists per pointer type, since each instantiation of the template has its own. All
    // accessors share this file and line in the report, so the member name is what tells them
    // apart. A null pointer is reported and then returned as it is.
    static bool s_bSite = true;
    if (!pointer)
        oxLogReportAssert(&s_bSite, kMainControllerModule, __FILE__, __LINE__, member, "NULL pointer!");
    return pointer;
}

// The parameter block of a scene message: a 32-bit value at 0, a flag at 4, a 32-bit value at 5.
struct SceneParams
{
    s32 m_iSceneId;
    u8 m_bFlag;
    s32 m_iPathKind;
};

SceneParams ReadSceneParams(const cmeMessage& message)
{
    // Read field by field because the block is packed into 9 bytes. In the struct, alignment puts
    // m_iPathKind at offset 8, whereas the message holds it at 5, so copying the block over the
    // struct would give wrong values.
    return SceneParams{message.GetParam<s32>(0), message.GetParam<u8>(4), message.GetParam<s32>(5)};
}

template <class T>
void DeleteOwned(T*& object)
{
    // The pointer is nulled along with the deletion, so the null tests used throughout this class
    // see the object as gone.
    OX_DELETE(object);
    object = nullptr;
}
} // namespace

amaMainController::amaMainController()
    : m_iExitCode(0)
    , m_bQuit(0)
    , m_iSaveVersion(E_SAVE_VERSION)
    , m_pSchedulerManager(nullptr)
    , m_pRegistry(nullptr)
    , m_pWorldManager(nullptr)
    , m_pScriptManager(nullptr)
    , m_pInputManager(nullptr)
    , m_pLogModules(nullptr)
    , m_pEditorExchangeManager(nullptr)
    , m_oVersion(1, 0, 406, 0)
    , m_pLiveController(nullptr)
    , m_pLocalizationManager(nullptr)
    , m_pSoundManager(nullptr)
    , m_pSceneFile(std::make_unique<amaSceneFile>())
{}

// Frees the scene file only. The managers are plain pointers and are released by DeleteManagers.
amaMainController::~amaMainController() { m_pSceneFile.reset(); }

amaSchedulerManager* amaMainController::GetSchedulerManager() const
{
    return Checked(m_pSchedulerManager, "m_pSchedulerManager");
}
awdWorldManager* amaMainController::GetWorldManager() const { return Checked(m_pWorldManager, "m_pWorldManager"); }
ascScriptManager* amaMainController::GetScriptManager() const { return Checked(m_pScriptManager, "m_pScriptManager"); }
ainInputManager* amaMainController::GetInputManager() const { return Checked(m_pInputManager, "m_pInputManager"); }
amaEditorExchangeManager* amaMainController::GetEditorExchangeManager() const
{
    return Checked(m_pEditorExchangeManager, "m_pEditorExchangeManager");
}
cloLocalizationManager* amaMainController::GetLocalizationManager() const
{
    return Checked(m_pLocalizationManager, "m_pLocalizationManager");
}

bool amaMainController::CreateManagers()
{
    // Collects the results without stopping: each Init stands to the left of "&& ok", so later
    // managers are made even after one has failed.
    bool ok = true;

    Step("Create", "amaLogModules");
    // Made ahead of everything else, so that the log modules are set up when the managers start to
    // log; DeleteManagers accordingly removes them after the managers.
    m_pLogModules = OX_NEW(E_POOL_APPLI) amaLogModules();
    Step("Init", "amaLogModules");
    m_pLogModules->Setup();

    // Each object is initialised before the next one exists.
    auto make = [&ok](auto*& member, const char* name) {
        using T = std::remove_reference_t<decltype(*member)>;
        Step("Create", name);
        // The concrete type is deduced from the member pointer. The member is assigned before Init
        // runs, so code called from that Init can already reach the new object through this
        // controller.
        member = OX_NEW(E_POOL_APPLI) T();
        Step("Init", name);
        ok = member->Init() && ok;
    };
    // The links records are filled before any manager is made.
    amaWireLinks();
    // The interface movies need the engine registered before the view manager makes
    // the interface manager with the world.
    m_pEngineLink = OX_NEW(E_POOL_APPLI) amaEngineInterfaceLink(mgEngineDx::s_GetInstance());
    make(m_pRegistry, "amaClassIdentificationManager");
    make(m_pSchedulerManager, "amaSchedulerManager");
    make(m_pScriptManager, "ascScriptManager");
    make(m_pInputManager, "ainInputManager");
    make(m_pWorldManager, "awdWorldManager");
    // The world's domain controller made the display and its graphics root: the display takes
    // the frame steps of the objects that root holds.
    if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
        amaWireFrameSteps(*display);
    make(m_pEditorExchangeManager, "amaEditorExchangeManager");

    make(m_pLiveController, "lbLiveController");
    make(m_pLocalizationManager, "cloLocalizationManager");
    make(m_pSoundManager, "sdbSoundManager");

    // Before the scheduler's Ignite: the run may add the view messenger's frame handler.
    m_pHeadlessRun = OX_NEW(E_POOL_APPLI) amaHeadlessRun();
    ok = m_pHeadlessRun->Init() && ok;
    m_pTurnReport = OX_NEW(E_POOL_APPLI) pesTurnReport();
    ok = m_pTurnReport->Init() && ok;
    // The view manager made its placement manager with the world: the terraforming
    // writes into the height map of the landscape shown, has the terrain it wrote
    // regenerated, and rebuilds the water after a write below its level.
    vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    // The callbacks are installed only if both the placement manager and its terraforming manager
    // exist; without them nothing is set and ok is not affected.
    if (vplLandscapeTerraformingManager* terraforming = placement ? placement->GetTerraformingManager() : nullptr)
    {
        terraforming->SetLandscapeSource([]() -> lndHeightMap* {
            // The chain is looked up on each call instead of being captured once, so a landscape
            // that is replaced or not there yet causes no stale pointer. If any link is missing
            // the result is null.
            ggManager* graphics = ggManager::s_GetInstanceIfAny();
            lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
            lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
            return landscape ? landscape->GetHeightMap().Get() : nullptr;
        });
        terraforming->SetRegionRefresh([](const oxVector<vplTerrainRegion>& regions) {
            ggManager* graphics = ggManager::s_GetInstanceIfAny();
            lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
            lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
            if (!landscape)
                return;
            // The regions are translated into the landscape's own rectangle type and passed on in
            // one call, so a stroke that touches several regions gives one update.
            oxVector<lndTerraformRect> change;
            change.reserve(regions.size());
            for (const vplTerrainRegion& region : regions)
                change.push_back(lndTerraformRect{region.m_fX, region.m_fY, region.m_fWidth, region.m_fHeight});
            landscape->UpdateSkirt(change);
        });
        terraforming->SetWaterRebuild([] {
            ggManager* graphics = ggManager::s_GetInstanceIfAny();
            if (ggWater* water = graphics ? graphics->GetWater() : nullptr)
            {
                // The foam is rebuilt after the mesh, so that it follows the new water surface.
                water->RebuildMesh();
                water->RebuildFoam();
            }
        });
    }
    return ok;
}

void amaMainController::StartHeadlessRun()
{
    if (m_pHeadlessRun)
        m_pHeadlessRun->Start();
}

bool amaMainController::IgniteManagers()
{
    // The shared context is filled before the first Ignite, because each manager receives the same
    // signals and action mapper through it. Entries stay null where the scheduler or the input
    // manager is missing.
    m_oIgniteContext.m_pFirstSignal = m_pSchedulerManager ? m_pSchedulerManager->GetFirstSignal() : nullptr;
    m_oIgniteContext.m_pSecondSignal = m_pSchedulerManager ? m_pSchedulerManager->GetSecondSignal() : nullptr;
    m_oIgniteContext.m_pActionMapper = m_pInputManager ? m_pInputManager->GetActionMapper() : nullptr;

    bool ok = true;
    // A missing manager is skipped and does not count as a failure. A failed Ignite is remembered,
    // and the remaining managers are still ignited.
    auto ignite = [this, &ok](cmBaseManager* manager, const char* name) {
        if (!manager)
            return;
        Step("Ignite", name);
        ok = manager->Ignite(m_oIgniteContext) && ok;
    };
    // The scheduler comes first, as it owns the signals the context hands to all the others.
    ignite(m_pSchedulerManager, "amaSchedulerManager");
    ignite(m_pRegistry, "amaClassIdentificationManager");
    // The tag manager belongs to the game manager; it is ignited here when it exists.
    ignite(ctTagManager::s_HasInstance() ? ctTagManager::s_GetInstance() : nullptr, "ctTagManager");
    ignite(cloLocalizationManager::s_HasInstance() ? cloLocalizationManager::s_GetInstance() : nullptr,
           "cloLocalizationManager");
    ignite(m_pSoundManager, "sdbSoundManager");
    ignite(m_pWorldManager, "awdWorldManager");
    ignite(m_pScriptManager, "ascScriptManager");
    ignite(m_pInputManager, "ainInputManager");
    ignite(m_pEditorExchangeManager, "amaEditorExchangeManager");
    // The live controller is ignited through its domain-manager base.
    ignite(static_cast<cmDomainManager*>(m_pLiveController), "lbLiveController");

    // Sent once the ignition calls are through, so receivers can rely on the managers having been
    // ignited.
    cmNotification::SendAll(255, 11, 0, nullptr);

    // The reserve depends on the save version: 35 takes the old size, 36 and above the current
    // one. The casts give both enumerators the same type for the conditional.
    const u32 reserve = m_iSaveVersion < 36 ? (u32)E_SAVE_STREAM_OLD_RESERVE : (u32)E_SAVE_STREAM_RESERVE;
    m_pSceneFile->MakeStream(reserve);
    return ok;
}

bool amaMainController::Update()
{
    // The scheduler runs first, so scene messages posted during this frame are handled in the same
    // Update, outside the scheduler's own work. The headless run comes last and sees the frame's
    // result; if it asks to quit, this very call returns false.
    if (m_pSchedulerManager)
        m_pSchedulerManager->Update();
    ProcessMessages();
    if (m_pHeadlessRun)
        m_pHeadlessRun->AfterFrame(*this);
    return !m_bQuit;
}

void amaMainController::ProcessMessages()
{
    if (!vbViewMessenger::s_HasInstance())
        return;
    const vbViewMessenger* messenger = vbViewMessenger::s_GetInstance();
    // The cursor is local and is moved on by GetNextMessage. The messenger is only read through a
    // const pointer, so the messages stay there for other readers.
    u32 cursor = messenger->GetFirstMessageIndex();
    while (const cmeMessage* message = messenger->GetNextMessage(cursor))
    {
        const s32 type = message->GetType();
        // Filters before the parameters are read, because messages of other types need not have
        // the block layout that ReadSceneParams expects. It relies on the scene types being
        // numbered together, with ONLOADSCENE lowest and ONCREATESCENE highest.
        if (type < vbEMessageType_ONLOADSCENE || type > vbEMessageType_ONCREATESCENE)
            continue;
        const SceneParams params = ReadSceneParams(*message);
        switch (type)
        {
        case vbEMessageType_ONLOADSCENE:
            // The message has no way to return a result, so the outcome of a load is kept in the
            // two counters.
            if (!LoadScene(message->m_Text.c_str(), params.m_iSceneId, (oxEPathType)params.m_iPathKind))
                ++m_uRefusedLoads;
            else
                ++m_uCompletedLoads;
            break;
        case vbEMessageType_ONSAVESCENE:
            SaveScene(message->m_Text.c_str(), params.m_iSceneId, params.m_bFlag != 0, nullptr,
                      (oxEPathType)params.m_iPathKind);
            break;
        case vbEMessageType_ONDESTROYSCENE:
            if (m_pWorldManager)
                m_pWorldManager->DestroyScene(params.m_iSceneId);
            break;
        case vbEMessageType_ONCREATESCENE:
            // The settings file has to be in place before ResetWorld, which creates the new scene
            // straight away.
            if (sbSceneManager::s_HasInstance())
                sbSceneManager::s_GetInstance()->SetCreationSettingsFile(message->m_Text.c_str());
            ResetWorld(params.m_iSceneId);
            break;
        default:
            break;
        }
    }
}

void amaMainController::RequestQuit(s32 exitCode)
{
    // Only leaves a note: the current Update runs to its end and then returns false, which ends
    // the application's loop, and Run returns the code stored here. With several requests the last
    // code wins.
    m_bQuit = 1;
    m_iExitCode = exitCode;
}

bool amaMainController::ResetWorld(s32 sceneId)
{
    if (awdWorldManager* world = GetWorldManager())
    {
        // The old scene goes first, since the new one is created under the same id.
        world->DestroyScene(sceneId);
        world->CreateScene(sceneId);
    }
    return true;
}

u32 amaMainController::GetSaveStreamPosition() const { return m_pSceneFile->GetStreamPosition(); }

oxStreamBin* amaMainController::GetSaveStream() const { return m_pSceneFile->GetStream(); }

std::unordered_map<u32, u32>& amaMainController::GetChunkSizes() { return m_pSceneFile->GetChunkSizes(); }

void amaMainController::BindSceneFile()
{
    // Runs before each save, load and check instead of once at start, so the hooks hold the
    // manager pointers valid at that moment and not ones from before creation or after deletion.
    amaSceneFileHooks& hooks = m_pSceneFile->GetHooks();
    m_pSceneFile->SetSaveVersion(m_iSaveVersion);
    m_pSceneFile->SetProgramVersion(m_oVersion);
    hooks.m_pWorld = m_pWorldManager;
    hooks.m_pLive = m_pLiveController ? static_cast<cmDomainManager*>(m_pLiveController) : nullptr;
    hooks.m_fnViewStateFlag = [] {
        const vbStateManager* states = vbStateManager::s_FindInstance();
        return states && states->IsFlagSet();
    };
    hooks.m_fnCompleteLoad = [this](cbSave& save) {
        aenEntityManager* entities = m_pWorldManager ? m_pWorldManager->GetEntityManager() : nullptr;
        // Without an entity manager there is nothing to complete, which counts as success and does
        // not fail the load.
        return entities ? entities->PostLoad(save) : true;
    };
    // Copied into a local so that the callbacks capture the script manager itself and not this
    // controller. Without a script manager they stay empty callbacks rather than calling through
    // null.
    ascScriptManager* script = m_pScriptManager;
    hooks.m_fnOverallProgress =
        script ? cbSave::ProgressCallback([script](f32 v) { script->LoadingProgress(v); }) : cbSave::ProgressCallback();
    hooks.m_fnStepProgress = script ? cbSave::ProgressCallback([script](f32 v) { script->LoadingSubProgress(v); })
                                    : cbSave::ProgressCallback();
    hooks.m_fnGetWorkshopItems = [](std::vector<u64>& out) {
        // Cleared first, so that a missing workshop manager gives an empty list and not whatever
        // the caller had in it.
        out.clear();
        if (amaUGCManager* workshop = amaUGCManager::s_GetInstance())
        {
            oxVector<u64> ids;
            workshop->GetInstalledItems(ids);
            out.assign(ids.begin(), ids.end());
        }
    };
    hooks.m_fnCheckWorkshopItems = [](std::vector<u64>& items) {
        amaUGCManager* workshop = amaUGCManager::s_GetInstance();
        // Without a workshop manager the check passes only for a save that needs no items.
        if (!workshop)
            return items.empty();
        oxVector<u64> ids;
        ids.assign(items.begin(), items.end());
        const bool available = workshop->CheckRequiredItems(ids);
        // Copies the list back, so changes CheckRequiredItems makes to it reach the caller; the
        // two containers are of different types and cannot be passed through directly.
        items.assign(ids.begin(), ids.end());
        return available;
    };
    hooks.m_fnCommandFile = [](const char* savePath) {
        std::string disk;
        // An empty string is the sign for "no command file". The text is cleared on failure
        // because the resolver may already have written to it.
        if (!agGameCommandManager::ResolveCommandFilePath(agGameCommandManager::GetCommandFilePath(savePath).c_str(),
                                                          disk))
            disk.clear();
        return disk;
    };
}

bool amaMainController::SaveScene(const char* path, s32 sceneId, bool fullData, char* digestOut, oxEPathType pathKind)
{
    BindSceneFile();
    return m_pSceneFile->SaveScene(path, sceneId, fullData, digestOut, pathKind);
}

bool amaMainController::LoadScene(const char* path, s32 sceneId, oxEPathType pathKind)
{
    BindSceneFile();
    return m_pSceneFile->LoadScene(path, sceneId, pathKind);
}

bool amaMainController::CheckSceneFile(const char* path, oxEPathType pathKind)
{
    BindSceneFile();
    return m_pSceneFile->CheckSceneFile(path, pathKind);
}

bool amaMainController::StopManagers()
{
    // The scene is taken down while all managers are still running, and the save stream is
    // released before any of them stops.
    if (m_pWorldManager)
        m_pWorldManager->DestroyScene(0);
    m_pSceneFile->ReleaseStream();

    bool ok = true;
    auto stop = [&ok](cmBaseManager* manager, const char* name) {
        if (!manager)
            return;
        Step("Stop", name);
        ok = manager->Stop() && ok;
    };
    // Stops in reverse order of creation, except that the registry goes before the scheduler,
    // which is left for last. The tag manager ignited above is not stopped here because it belongs
    // to the game manager.
    stop(m_pSoundManager, "sdbSoundManager");
    stop(m_pLocalizationManager, "cloLocalizationManager");
    stop(static_cast<cmDomainManager*>(m_pLiveController), "lbLiveController");
    stop(m_pEditorExchangeManager, "amaEditorExchangeManager");
    stop(m_pWorldManager, "awdWorldManager");
    stop(m_pInputManager, "ainInputManager");
    stop(m_pScriptManager, "ascScriptManager");
    stop(m_pRegistry, "amaClassIdentificationManager");
    stop(m_pSchedulerManager, "amaSchedulerManager");
    if (m_pTurnReport)
        ok = m_pTurnReport->Stop() && ok;
    if (m_pHeadlessRun)
        ok = m_pHeadlessRun->Stop() && ok;
    return ok;
}

bool amaMainController::DeleteManagers()
{
    bool ok = true;
    auto remove = [&ok](auto*& member, const char* name) {
        // Skips what was never made, which matters after a start-up that failed partway. As each
        // pointer is nulled after deletion, a second call finds no manager left to delete.
        if (!member)
            return;
        Step("Exit", name);
        ok = member->Exit() && ok;
        Step("Delete", name);
        DeleteOwned(member);
    };
    remove(m_pSoundManager, "sdbSoundManager");
    remove(m_pLocalizationManager, "cloLocalizationManager");
    remove(m_pLiveController, "lbLiveController");
    remove(m_pEditorExchangeManager, "amaEditorExchangeManager");
    // The display was made by the world's domain controller, so its frame steps have to be
    // detached while the world manager still exists.
    if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
        amaUnwireFrameSteps(*display);
    remove(m_pWorldManager, "awdWorldManager");
    // Freed only after the world manager, whose view side uses the interface link.
    if (m_pEngineLink)
        DeleteOwned(m_pEngineLink);
    remove(m_pInputManager, "ainInputManager");
    remove(m_pScriptManager, "ascScriptManager");
    remove(m_pSchedulerManager, "amaSchedulerManager");
    remove(m_pRegistry, "amaClassIdentificationManager");
    if (m_pTurnReport)
    {
        ok = m_pTurnReport->Exit() && ok;
        DeleteOwned(m_pTurnReport);
    }
    if (m_pHeadlessRun)
    {
        ok = m_pHeadlessRun->Exit() && ok;
        DeleteOwned(m_pHeadlessRun);
    }
    // Kept until the managers are gone, since they may still log during Exit and deletion.
    if (m_pLogModules)
    {
        Step("Delete", "amaLogModules");
        DeleteOwned(m_pLogModules);
    }
    // The counterpart of amaWireLinks in CreateManagers: links were filled before the first
    // manager was made and are cleared after the last one is deleted.
    amaUnwireLinks();
    return ok;
}
