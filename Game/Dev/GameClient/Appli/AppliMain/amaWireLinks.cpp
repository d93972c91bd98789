#include "amaWireLinks.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "aenEntityManager.h"
#include "ainInputManager.h"
#include "amaLogManager.h"
#include "amaMainApplication.h"
#include "amaPlacementHandlers.h"
#include "apPluginStaticModule.h"
#include "ascLayerAPI.h"
#include "cbGlobalSettings.h"
#include "dbDisplayUtils.h"
#include "dgArrowManager.h"
#include "dgRainbowArrow.h"
#include "ebEditableDataManager.h"
#include "mktCommercialManager.h"
#include "mgEngineDx.h"
#include "netapi.h"
#include "oxLog.h"
#include "pesPisteFilters.h"
#include "pesPluginModule.h"
#include "pesViewLinks.h"
#include "dbCoBuildingDisplay.h"
#include "dbCoEditorDisplay.h"
#include "dbDisplayLinks.h"
#include "lavAvatarManager.h"
#include "amaLiveMessageLinks.h"
#include "lbLiveLinks.h"
#include "mgEngineBank.h"
#include "motActorMotionBank.h"
#include "lsmSelectionManager.h"
#include "lsnActor.h"
#include "lsnContextManager.h"
#include "lsnPathPassage.h"
#include "lsnSaynete.h"
#include "lsnTraficController.h"
#include "sgNode.h"
#include "dbDisplayManager.h"
#include "sbSimLinks.h"
#include "scCityAccount.h"
#include "ggLightFXManager.h"
#include "cglGraphicsLink.h"
#include "ggManager.h"
#include "ggVideoRecorder.h"
#include "ggWater.h"
#include "ndManager.h"
#include "vinCoSimInfo.h"
#include "tfWin32.h"
#include "tfWin32Control.h"
#include "vbStateManager.h"
#include "vinInterfaceManager.h"
#include "vbViewLinks.h"
#include "vcmCommandBase.h"
#include "dlaLayerDisplayManager.h"
#include "vcmViewReceivers.h"
#include "mgCamera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vplParticlePlacement.h"
#include "vplPlacementSnapshot.h"
#include "vplPsPlacingZone.h"
#include "ceEntity.h"
#include "vinPlanetIconManager.h"
#include "vknNetapiWinsock.h"

namespace
{
const char* const kWireLinksModule = "APPLIMAIN";

// What the input layer asks of the window system.
bool IsKeyDown(u32 virtualKey) { return (GetAsyncKeyState((int)virtualKey) & 0x8000) != 0; }
bool IsKeyToggled(u32 virtualKey) { return (GetKeyState((int)virtualKey) & 1) != 0; }
// The play cursor (cursor 0) and its selection, for the ski command.
ceEntity* FirstSelectedEntity() { return vcmCommandBase::GetReceivers().GetFirstSelected(0); }
bool IsWindowActive()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine && engine->IsRenderable();
}
// The display skips its frame while the main window is minimised.
bool IsMainWindowMinimised()
{
    if (amaMainApplication::IsShutDown())
        return false;
    const amaMainApplication* application = amaMainApplication::s_GetInstance();
    return application && application->GetWindow() && IsIconic(application->GetWindow());
}
bool IsMainWindowShown()
{
    if (amaMainApplication::IsShutDown())
        return false;
    const amaMainApplication* application = amaMainApplication::s_GetInstance();
    return application && application->GetWindow() && tfWin32IsWindowShown(application->GetWindow());
}
void GetClientCursorPos(s32& x, s32& y)
{
    POINT point = {0, 0};
    GetCursorPos(&point);
    if (!amaMainApplication::IsShutDown())
        ScreenToClient(amaMainApplication::s_GetInstance()->GetWindow(), &point);
    x = (s32)point.x;
    y = (s32)point.y;
}

// The display's camera (its culling, the cursor's mouse ray, the shots) is the engine camera of
// the view's camera manager, while there is one.
bool ActiveCamera(mgCamera& out)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const mgCamera* camera = cameras ? cameras->GetEngineCamera() : nullptr;
    if (!camera)
        return false;
    out = *camera;
    return true;
}

// The live layer's camera is the view's current one: its engine camera's eye and target.
bool LiveCameraEyeTarget(P3f& eye, P3f& target)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const mgCamera* camera = cameras ? cameras->GetEngineCamera() : nullptr;
    if (!camera)
        return false;
    eye = camera->m_Position;
    target = camera->m_Target;
    return true;
}

// A camera data record's name, height and live group, copied for the live layer; false for none.
bool DescribeLiveCameraData(const v3CameraData* data, lbLiveCameraData& out)
{
    if (!data)
        return false;
    out.m_sName = data->GetName().c_str();
    out.m_fHeight = data->GetHeight();
    out.m_LiveData = data->m_LiveData;
    return true;
}

// The current camera data, described for the live layer.
bool LiveCameraData(lbLiveCameraData& out)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    return DescribeLiveCameraData(cameras ? cameras->GetCurrentCameraData() : nullptr, out);
}

// The record a camera-change notification hands over is the camera manager's own record.
bool LiveDescribeCameraData(const void* cameraData, lbLiveCameraData& out)
{
    return DescribeLiveCameraData(static_cast<const v3CameraData*>(cameraData), out);
}

// The live selection's cursor camera: the cursor manager's active one, its name and position.
bool LiveCursorCamera(std::string& name, P3f& position)
{
    const v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    const v3CursorCamera* camera = cursors ? cursors->GetCursorCamera() : nullptr;
    if (!camera)
        return false;
    name = camera->GetName().c_str();
    position = camera->GetPosition();
    return true;
}

// The cursor camera of that name made active and, given a position, put there.
bool LiveSwitchCursorCamera(const char* name, const P3f* position)
{
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    if (!cursors || !cursors->SetCursorCameraByName(name))
        return false;
    if (v3CursorCamera* camera = cursors->GetCursorCamera(); camera && position)
        camera->SetPosition(*position);
    return true;
}

bool LiveHasCameraManager() { return v3CameraManager::s_FindInstance() != nullptr; }

bool LiveHasViewStateManager() { return vbStateManager::s_FindInstance() != nullptr; }

bool LiveRequestViewState(s32 state)
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    return states && states->RequestState(state);
}

// The actor the live selection follows: its position and its heading, the angle about Z.
bool SelectedLiveActor(vbLiveActorPose& out)
{
    if (!lsmSelectionManager::s_HasInstance())
        return false;
    const lsnActorPtr actor = lsmSelectionManager::s_GetInstance()->GetSelectedActor();
    if (!actor)
        return false;
    out.m_Position = actor->GetPosition();
    out.m_fHeading = actor->GetRotation().z;
    out.m_bValid = true;
    return true;
}

// The local avatar: its state and its actor's position; while it faces another avatar, that
// avatar's actor's position and heading.
bool PlayerAvatarPose(vbPlayerAvatarPose& out)
{
    const lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
    const boost::shared_ptr<lavAvatar> local = avatars ? avatars->GetLocalAvatar() : boost::shared_ptr<lavAvatar>();
    if (!local)
        return false;
    out.m_iState = local->GetStatus();
    local->GetActorPosition(out.m_Position);
    const boost::shared_ptr<lavAvatar> partner = local->GetFaceTarget();
    const lsnActorPtr partnerActor = partner ? partner->GetActor() : lsnActorPtr();
    out.m_bInConversation = partner != nullptr;
    if (partnerActor)
    {
        out.m_PartnerPosition = partnerActor->GetPosition();
        out.m_fPartnerHeading = partnerActor->GetRotation().z;
    }
    return true;
}

// The local avatar's actor node and everything below it take the state.
void SetPlayerAvatarNodeState(u32 state)
{
    const lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
    const boost::shared_ptr<lavAvatar> local = avatars ? avatars->GetLocalAvatar() : boost::shared_ptr<lavAvatar>();
    const lsnActorPtr actor = local ? local->GetActor() : lsnActorPtr();
    if (const sgNodePtr node = actor ? actor->GetNode() : sgNodePtr())
        node->SetStateRecursive(state);
}

// A level shot switches the camera manager to its camera by name and back afterwards.
bool SelectCameraByName(const char* name, std::string* previous)
{
    v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    if (!cameras || !name || cameras->FindCamera(oxFixedString(name), true) < 0)
        return false;
    if (previous)
    {
        const v3CameraData* current = cameras->GetCurrentCameraData();
        *previous = current ? current->GetName().c_str() : "";
    }
    cameras->SelectCameraByName(oxFixedString(name));
    return true;
}

// The building display follows the view's edit mode.
bool IsEditMode()
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    return states && states->IsFlagSet();
}

// The earth-view area display shows the planet the planet icon manager entered.
const char* WiredEnteredPlanet()
{
    const vinPlanetIconManager* icons = vinPlanetIconManager::s_FindInstance();
    return icons ? icons->GetEnteredPlanet().c_str() : nullptr;
}

bool WiredTakePlanetChanged()
{
    vinPlanetIconManager* icons = vinPlanetIconManager::s_FindInstance();
    return icons && icons->TakePlanetChanged();
}

// The interface's messages to the player go to a plain system message box.
void ShowInterfaceMessage(const char* text) { MessageBoxA(nullptr, text ? text : "", "Townforge", MB_OK); }

// The building script calls name entities as the application entity manager does.
aenEntityManager* ApplicationEntities() { return dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance()); }
u32 EntityHandle(ceEntity* entity)
{
    aenEntityManager* entities = ApplicationEntities();
    return entities ? entities->GetEntityHandle(entity) : 0;
}
vplEditorDataLink* EditorData() { return ebEditableDataManager::s_FindInstance(); }

// The building tool's layer goes through the Layer table's texture display; nothing without the table.
void ShowPlacementLayer(const char* layer)
{
    if (ascLayerAPI* table = ascLayerAPI::s_GetInstance())
        table->DisplayLayerTexture(layer);
}
ceEntity* EntityByHandle(u32 handle)
{
    aenEntityManager* entities = ApplicationEntities();
    return entities ? entities->FindEntityByHandle(handle) : nullptr;
}
std::string ZoneName(ceEntity* entity)
{
    aenEntityManager* entities = ApplicationEntities();
    return entities ? entities->GetCompanyName(entity) : std::string();
}

// The citizen rules' arrows: made between the two entities' display tops and faded by the display
// utilities on the graphics root's arrow manager, when there is one. The handle is the arrow's
// place in the manager's list, counted from 1.
u32 CreateArrow(ceEntity* end, ceEntity* start, const u8 (&rgba)[4], f32 width, s32 kind, f32 value)
{
    dgRainbowArrow* arrow = dbDisplayUtils::s_CreateRainbowArrowBetweenEntities(
        start, end, mgColor(rgba[0], rgba[1], rgba[2], rgba[3]), width);
    if (!arrow)
        return 0;
    arrow->SetTag(kind);
    arrow->SetRemainingLife(value);
    const dgArrowManager* arrows = dgArrowManager::s_GetInstance();
    return arrows ? (u32)arrows->GetArrows().size() : 0;
}
void FadeArrows(s32 kind, f32 amount) { dbDisplayUtils::s_FadeArrows(kind, amount); }

// Furniture is dressed by the game's commercial manager, while there is one.
void ApplyCommercial(sgNode* furniture, const char* resourceFile)
{
    if (mktCommercialManager* commercials = mktCommercialManager::s_FindInstance())
        commercials->ApplyCommercial(furniture, resourceFile);
}

// The city history's "CPUDeltaTimeLastUserEvent".
f32 SecondsSinceUserEvent()
{
    const ainInputManager* input = ainInputManager::s_FindInstance();
    return input ? input->GetSecondsSinceLastInput() : 0.0f;
}

// The lighting devices of the graphics root hear the city's balance.
void ConnectCityBalance(scCityAccount& account)
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (ggLightFXManager* lights = root ? root->GetLightFXManager() : nullptr)
        lights->ConnectBalance(account.GetCashFlowSignal());
}

// The game-loop timer's day raster runs the graphics root's night-and-day manager: its pause is
// the manager's running switch, its duration the time of day.
ndManager* NightDayManager()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    return root ? root->GetNightDayManager() : nullptr;
}
class amaNightDayClock : public cglNightDayClock
{
public:
    bool IsPaused() const override
    {
        const ndManager* manager = NightDayManager();
        return manager && !manager->IsRunning();
    }
    void SetPaused(bool paused) override
    {
        if (ndManager* manager = NightDayManager())
            manager->SetRunning(!paused);
    }
    f32 GetTimeOfDay() const override
    {
        const ndManager* manager = NightDayManager();
        return manager ? manager->GetTimeOfDay() : 0.0f;
    }
    void SetTime(f32 time) override
    {
        if (ndManager* manager = NightDayManager())
            manager->SetTime(time);
    }
};
cglNightDayClock* NightDaySource(bool* pHasGraphics)
{
    static amaNightDayClock s_Clock;
    if (pHasGraphics)
        *pHasGraphics = ggManager::s_GetInstanceIfAny() != nullptr;
    return NightDayManager() ? &s_Clock : nullptr;
}

// The level of the graphics root's water while it has water; without a root, 0 (as an empty entry).
f32 WaterLevel()
{
    const ggManager* root = ggManager::s_GetInstanceIfAny();
    if (!root)
        return 0.0f;
    const ggWater* water = root->GetWater();
    const ggWaterStatePtr state = water ? water->GetState() : ggWaterStatePtr();
    return state && state->IsPresent() ? state->m_fHeight : -std::numeric_limits<f32>::max();
}

// The plug-in's layers refreshed only while shown ask the layer display.
bool IsLayerDisplayed(slaLayerBase* layer)
{
    const dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    return display && display->IsLayerDisplayed(layer);
}

// The entity that hosts a running scene: its owner entity, null without one.
void* SayneteEntity(const lsnSaynete* saynete) { return saynete ? saynete->GetEntity() : nullptr; }

// The ski commands' groomer switch on the entity's ski lanes; nothing without a traffic controller.
void SetSkiLanesGroomer(ceEntity* entity, bool groomer)
{
    if (lsnTraficController::s_HasInstance())
        lsnTraficController::s_GetInstance()->SetGroomer(entity, groomer);
}

// The script manager starts the network stack while it opens its modules.
void StartNetwork() { Netapi_WinsockInit(); }

// The entries no built subsystem provides yet, "record, entry", one a line: the program leaves
// them empty and their records answer as their comments say. None today.
const std::vector<std::string> kWaitingLinks = {};

// The entries the program leaves empty on purpose, with why. None today.
const std::vector<amaEmptyLink> kEmptyByDesignLinks = {};

std::string EntryName(const cglLinkEntry& entry) { return std::string(entry.m_pRecord) + ", " + entry.m_pName; }

const amaEmptyLink* FindEmptyByDesign(const cglLinkEntry& entry)
{
    const std::string name = EntryName(entry);
    for (const amaEmptyLink& link : kEmptyByDesignLinks)
        if (name == link.m_pName)
            return &link;
    return nullptr;
}

bool IsWaiting(const cglLinkEntry& entry)
{
    const std::vector<std::string>& waiting = amaListWaitingLinks();
    return std::find(waiting.begin(), waiting.end(), EntryName(entry)) != waiting.end();
}
} // namespace

void amaWireLinks()
{
    cglLinks& core = cglLinks::s_Get();
    core.m_pfnNightDaySource = &NightDaySource;
    core.m_pfnRecorderTime = &ggVideoRecorder::s_FixedFrameTime;
    core.m_pfnWindowActive = &IsWindowActive;
    core.m_pfnKeyDown = &IsKeyDown;
    core.m_pfnCursorPos = &GetClientCursorPos;
    core.m_pfnMessageBox = &ShowInterfaceMessage;
    core.m_pSettingsReader = cbGlobalSettings::s_GetSettingsReader();
    core.m_pfnNetworkStartup = &StartNetwork;
    core.m_pfnNetapiOpen = &Netapi_Init;
    core.m_pfnSayneteEntity = &SayneteEntity;
    // The main application fills the engine's record before it makes the engine; filled again
    // here, the record holds the same maker wherever the links are wired.
    motInstallEngineBankLinks();

    vbViewLinks::s_Get().m_pLogEchoSwitch = &amaLogManager::s_bEchoToConsole;
    vbViewLinks::s_Get().m_pfnIsKeyToggled = &IsKeyToggled;
    vbViewLinks::s_Get().m_pfnEntityByHandle = &EntityByHandle;
    vbViewLinks::s_Get().m_pfnEditorData = &EditorData;
    vbViewLinks::s_Get().m_pfnShowPlacementLayer = &ShowPlacementLayer;

    sbSimLinks& sim = sbSimLinks::s_Get();
    sim.m_pfnEntityHandle = &EntityHandle;
    sim.m_pfnZoneName = &ZoneName;
    sim.m_pfnViewState = &vbStateManager::s_GetCurrentStateType;
    sim.m_pfnPostSimInfo = &vinCoSimInfo::s_LinkPost;
    sim.m_pfnClearSimInfo = &vinCoSimInfo::s_LinkClear;
    sim.m_pfnAddSimInfoMessage = &vinCoSimInfo::s_LinkAdd;
    sim.m_pfnSecondsSinceUserEvent = &SecondsSinceUserEvent;
    sim.m_pfnCityAccountBuilt = &ConnectCityBalance;
    sim.m_pfnBoxDrawer = &dbDisplayManager::s_DrawDebugBox;
    sim.m_pfnWaterLevel = &WaterLevel;
    sim.m_pfnBuildingDisplayRefresh = &dbCoBuildingDisplay::s_LinkRefresh;
    sim.m_pfnBuildingDeteriorated = &dbCoBuildingDisplay::s_LinkDeteriorated;
    sim.m_pfnCameraFrame = &v3CameraManager::s_LinkCameraFrame;
    sim.m_pfnCameraPosition = &v3CameraManager::s_LinkCameraPosition;
    sim.m_pfnPlacingZoneCost = &vplPsPlacingZone::s_LinkEstimatedCost;
    sim.m_pfnDebugText = &dbDisplayManager::s_DrawDebugText;
    sim.m_pfnSpawnRequestFactory =
        sim.m_pfnSpawnRequestFactory ? sim.m_pfnSpawnRequestFactory : &lsnPathPassage::s_Create;
    sim.m_pfnEditorNodeTransform = &dbCoEditorDisplay::s_LinkNodeTransform;

    dbDisplayLinks::s_Get().m_pfnActiveCamera = &ActiveCamera;
    dbDisplayLinks::s_Get().m_pfnSelectCamera = &SelectCameraByName;
    dbDisplayLinks::s_Get().m_pfnViewState = &vbStateManager::s_GetCurrentStateType;
    dbDisplayLinks::s_Get().m_pfnEditMode = &IsEditMode;
    dbDisplayLinks::s_Get().m_pfnEnteredPlanet = &WiredEnteredPlanet;
    dbDisplayLinks::s_Get().m_pfnTakePlanetChanged = &WiredTakePlanetChanged;
    dbDisplayLinks::s_Get().m_pfnRenderPlanetIcons = &vinPlanetIconManager::s_LinkRender;
    dbDisplayLinks::s_Get().m_pfnMinimised = &IsMainWindowMinimised;
    dbDisplayLinks::s_Get().m_pfnWindowShown = &IsMainWindowShown;
    dbDisplayLinks::s_Get().m_pfnApplyCommercial = &ApplyCommercial;
    dbDisplayLinks::s_Get().m_pfnPlacement = &vplDescribePlacement;
    dbDisplayLinks::s_Get().m_pfnDrawPlacementGizmo = &vplParticlePlacement::s_LinkDrawAxis;
    dbDisplayLinks::s_Get().m_pfnInterfaceDraw = &vinInterfaceManager::s_LinkRender;
    dbDisplayLinks::s_Get().m_pfnInterfaceShown = &vinInterfaceManager::s_LinkShown;
    dbDisplayLinks::s_Get().m_pfnInterface3D = &vinInterfaceManager::s_Link3DStep;
    dbDisplayLinks::s_Get().m_pfnInterfaceUpdate = &vinInterfaceManager::s_LinkUpdate;
    dbDisplayLinks::s_Get().m_pfnLiveContextDebug = &lsnContextManager::s_DrawStatistics;

    ainInputManager::s_SetKeyToggledSource(&IsKeyToggled);

    lbLiveLinks& live = lbLiveLinks::s_Get();
    live.m_pfnViewState = &vbStateManager::s_GetCurrentStateType;
    live.m_pfnHasViewStateManager = &LiveHasViewStateManager;
    live.m_pfnRequestViewState = &LiveRequestViewState;
    live.m_pfnCameraEyeTarget = &LiveCameraEyeTarget;
    live.m_pfnCameraData = &LiveCameraData;
    live.m_pfnDescribeCameraData = &LiveDescribeCameraData;
    live.m_pfnCursorCamera = &LiveCursorCamera;
    live.m_pfnSwitchCursorCamera = &LiveSwitchCursorCamera;
    live.m_pfnHasCameraManager = &LiveHasCameraManager;
    amaFillLiveMessageLinks();
    vbViewLinks::s_Get().m_pfnSelectedActor = &SelectedLiveActor;
    vbViewLinks::s_Get().m_pfnPlayerAvatar = &PlayerAvatarPose;
    vbViewLinks::s_Get().m_pfnSetPlayerAvatarNodeState = &SetPlayerAvatarNodeState;

    pesViewLinks::s_Get().m_pfnCreateArrow = &CreateArrow;
    pesViewLinks::s_Get().m_pfnFadeArrows = &FadeArrows;
    pesViewLinks::s_Get().m_pfnIsLayerDisplayed = &IsLayerDisplayed;
    pesViewLinks::s_Get().m_pfnRegisterPisteFilters = &pesRegisterPisteFiltersWithDisplay;
    pesViewLinks::s_Get().m_pfnUnregisterPisteFilters = &pesUnregisterPisteFiltersWithDisplay;
    pesViewLinks::s_Get().m_pfnFirstSelectedEntity = &FirstSelectedEntity;
    pesViewLinks::s_Get().m_pfnSetSkiLanesEnabled = &SetSkiLanesGroomer;
    pesViewLinks::s_Get().m_pfnAddPlacementHandler = &amaAddPlacementHandler;
    pesViewLinks::s_Get().m_pfnRemovePlacementHandler = &amaRemovePlacementHandler;

    // The simulation plug-in is built in: its row must be listed before the plug-in manager reads Plugins.cfg.
    apPluginStaticModule simulation;
    pesRegisterStaticModule(simulation);
    apPluginStaticModules::s_Add(simulation);
}

void amaUnwireLinks()
{
    cglLinks& core = cglLinks::s_Get();
    core.m_pfnNightDaySource = nullptr;
    core.m_pfnRecorderTime = nullptr;
    core.m_pfnWindowActive = nullptr;
    core.m_pfnKeyDown = nullptr;
    core.m_pfnCursorPos = nullptr;
    core.m_pfnMessageBox = nullptr;
    core.m_pSettingsReader = nullptr;
    core.m_pfnNetworkStartup = nullptr;
    core.m_pfnNetapiOpen = nullptr;
    core.m_pfnSayneteEntity = nullptr;
    motRemoveEngineBankLinks();

    vbViewLinks::s_Get().m_pLogEchoSwitch = nullptr;
    vbViewLinks::s_Get().m_pfnIsKeyToggled = nullptr;
    vbViewLinks::s_Get().m_pfnEntityByHandle = nullptr;
    vbViewLinks::s_Get().m_pfnEditorData = nullptr;
    vbViewLinks::s_Get().m_pfnShowPlacementLayer = nullptr;

    sbSimLinks& sim = sbSimLinks::s_Get();
    sim.m_pfnEntityHandle = nullptr;
    sim.m_pfnZoneName = nullptr;
    sim.m_pfnViewState = nullptr;
    sim.m_pfnPostSimInfo = nullptr;
    sim.m_pfnClearSimInfo = nullptr;
    sim.m_pfnAddSimInfoMessage = nullptr;
    sim.m_pfnSecondsSinceUserEvent = nullptr;
    sim.m_pfnCityAccountBuilt = nullptr;
    sim.m_pfnBoxDrawer = nullptr;
    sim.m_pfnWaterLevel = nullptr;
    sim.m_pfnBuildingDisplayRefresh = nullptr;
    sim.m_pfnBuildingDeteriorated = nullptr;
    sim.m_pfnCameraFrame = nullptr;
    sim.m_pfnCameraPosition = nullptr;
    sim.m_pfnPlacingZoneCost = nullptr;
    sim.m_pfnDebugText = nullptr;
    sim.m_pfnSpawnRequestFactory =
        sim.m_pfnSpawnRequestFactory == &lsnPathPassage::s_Create ? nullptr : sim.m_pfnSpawnRequestFactory;
    sim.m_pfnEditorNodeTransform = nullptr;

    dbDisplayLinks::s_Get().m_pfnActiveCamera = nullptr;
    dbDisplayLinks::s_Get().m_pfnSelectCamera = nullptr;
    dbDisplayLinks::s_Get().m_pfnLiveContextDebug = nullptr;
    dbDisplayLinks::s_Get().m_pfnViewState = nullptr;
    dbDisplayLinks::s_Get().m_pfnEditMode = nullptr;
    dbDisplayLinks::s_Get().m_pfnEnteredPlanet = nullptr;
    dbDisplayLinks::s_Get().m_pfnTakePlanetChanged = nullptr;
    dbDisplayLinks::s_Get().m_pfnRenderPlanetIcons = nullptr;
    dbDisplayLinks::s_Get().m_pfnMinimised = nullptr;
    dbDisplayLinks::s_Get().m_pfnWindowShown = nullptr;
    dbDisplayLinks::s_Get().m_pfnApplyCommercial = nullptr;
    dbDisplayLinks::s_Get().m_pfnPlacement = nullptr;
    dbDisplayLinks::s_Get().m_pfnDrawPlacementGizmo = nullptr;
    dbDisplayLinks::s_Get().m_pfnInterfaceDraw = nullptr;
    dbDisplayLinks::s_Get().m_pfnInterfaceShown = nullptr;
    dbDisplayLinks::s_Get().m_pfnInterface3D = nullptr;
    dbDisplayLinks::s_Get().m_pfnInterfaceUpdate = nullptr;

    ainInputManager::s_SetKeyToggledSource(nullptr);

    lbLiveLinks& live = lbLiveLinks::s_Get();
    live.m_pfnViewState = nullptr;
    live.m_pfnHasViewStateManager = nullptr;
    live.m_pfnRequestViewState = nullptr;
    live.m_pfnCameraEyeTarget = nullptr;
    live.m_pfnCameraData = nullptr;
    live.m_pfnDescribeCameraData = nullptr;
    live.m_pfnCursorCamera = nullptr;
    live.m_pfnSwitchCursorCamera = nullptr;
    live.m_pfnHasCameraManager = nullptr;
    amaClearLiveMessageLinks();
    vbViewLinks::s_Get().m_pfnSelectedActor = nullptr;
    vbViewLinks::s_Get().m_pfnPlayerAvatar = nullptr;
    vbViewLinks::s_Get().m_pfnSetPlayerAvatarNodeState = nullptr;

    pesViewLinks::s_Get().m_pfnCreateArrow = nullptr;
    pesViewLinks::s_Get().m_pfnFadeArrows = nullptr;
    pesViewLinks::s_Get().m_pfnIsLayerDisplayed = nullptr;
    pesViewLinks::s_Get().m_pfnRegisterPisteFilters = nullptr;
    pesViewLinks::s_Get().m_pfnUnregisterPisteFilters = nullptr;
    pesViewLinks::s_Get().m_pfnFirstSelectedEntity = nullptr;
    pesViewLinks::s_Get().m_pfnSetSkiLanesEnabled = nullptr;
    pesViewLinks::s_Get().m_pfnAddPlacementHandler = nullptr;
    pesViewLinks::s_Get().m_pfnRemovePlacementHandler = nullptr;
    amaReleasePlacementAdapters();
    apPluginStaticModules::s_Remove(k_szPesStaticModuleName);
}

std::vector<cglLinkEntry> amaListLinks()
{
    std::vector<cglLinkEntry> entries;
    cglLinks::s_Get().ListEntries(entries);
    sbSimLinks::s_Get().ListEntries(entries);
    dbDisplayLinks::s_Get().ListEntries(entries);
    vbViewLinks::s_Get().ListEntries(entries);
    pesViewLinks::s_Get().ListEntries(entries);
    lbLiveLinks::s_Get().ListEntries(entries);
    // The engine's record lies below the core and cannot list itself in its entries' shape.
    static_assert(sizeof(mgEngineBankLinks) == 2 * sizeof(void*), "each entry of mgEngineBankLinks needs its row here");
    const mgEngineBankLinks& bank = mgEngineBankLinks::s_Get();
    const char* const bankFiller = "the actor-motion bank's maker (viriv_motion, motInstallEngineBankLinks)";
    entries.push_back({"mgEngineBankLinks", "create motion bank", bankFiller, bank.m_pfnCreateMotionBank != nullptr});
    entries.push_back({"mgEngineBankLinks", "destroy motion bank", bankFiller, bank.m_pfnDestroyMotionBank != nullptr});
    return entries;
}

const std::vector<std::string>& amaListWaitingLinks() { return kWaitingLinks; }

const std::vector<amaEmptyLink>& amaListEmptyByDesignLinks() { return kEmptyByDesignLinks; }

std::vector<std::string> amaListUnexpectedEmptyLinks()
{
    std::vector<std::string> out;
    for (const cglLinkEntry& entry : amaListLinks())
        if (!entry.m_bFilled && !IsWaiting(entry) && !FindEmptyByDesign(entry))
            out.push_back(EntryName(entry) + " (provider: " + entry.m_pFiller + ")");
    return out;
}

void amaLogUnfilledLinks()
{
    for (const cglLinkEntry& entry : amaListLinks())
    {
        if (entry.m_bFilled)
            continue;
        if (const amaEmptyLink* empty = FindEmptyByDesign(entry))
            OX_INFO(kWireLinksModule, "Link empty by design: %s, %s (%s)", entry.m_pRecord, entry.m_pName,
                    empty->m_pReason);
        else if (IsWaiting(entry))
            OX_INFO(kWireLinksModule, "Link left empty: %s, %s (provider: %s)", entry.m_pRecord, entry.m_pName,
                    entry.m_pFiller);
        else
            OX_WARNING(kWireLinksModule, "Link not wired: %s, %s (provider: %s)", entry.m_pRecord, entry.m_pName,
                       entry.m_pFiller);
    }
}
