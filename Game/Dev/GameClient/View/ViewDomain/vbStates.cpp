// What each view state sets up on Enter and undoes on Leave: the cursor, the
// cursor camera, the camera, the display's scene, the action map, the screen and
// a few display switches.
#include <string>

#include "cmeMessage.h"
#include "dlvForestManager.h"
#include "dlvLevelManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "lsmReportManager.h"
#include "oxFixedString.h"
#include "sbSceneManager.h"
#include "strTrackManager.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "vinInterfaceManager.h"

namespace
{
void StatesSetCursor(s32 cursor)
{
    if (v3CursorManager* cursors = v3CursorManager::s_FindInstance())
        cursors->SetCursor(cursor);
}

void StatesSetCursorCamera(s32 camera)
{
    if (v3CursorManager* cursors = v3CursorManager::s_FindInstance())
        cursors->SetCursorCamera(camera);
}

// Selects the camera of that name: the camera takes its data and the view is told.
void StatesSelectCamera(const char* name)
{
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
        cameras->SelectCameraByName(oxFixedString(name));
}

// The camera controller's apply step on the current camera data.
void StatesApplyCamera()
{
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
        cameras->ApplyCurrentCameraData();
}

bool StatesCameraInList(const char* name)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    return cameras && cameras->FindInCurrentListByName(oxFixedString(name)) >= 0;
}

// The name of the camera data in use; empty without a camera manager.
std::string StatesActiveCameraName()
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const v3CameraData* data = cameras ? cameras->GetCurrentCameraData() : nullptr;
    return data ? data->GetName().c_str() : "";
}

// The building editor's camera unless an editor camera is already in use.
void StatesEditorCamera()
{
    if (StatesActiveCameraName().find("EDITOR_") != std::string::npos)
        return;
    StatesSelectCamera("GAME");
    StatesSelectCamera("EDITOR_BUILDING");
    StatesApplyCamera();
}

v3CursorCamera* StatesCursorCamera()
{
    const v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    return cursors ? cursors->GetCursorCamera() : nullptr;
}

// The night-and-day override: the night switch of the shared shader settings
// that the night-and-day manager holds.
bool StatesNightDaySwitch()
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics && graphics->GetShaderSettings() && graphics->GetShaderSettings()->m_uNight != 0;
}

void StatesSetNightDaySwitch(bool on)
{
    if (const ggManager* graphics = ggManager::s_GetInstanceIfAny())
        if (graphics->GetShaderSettings())
            graphics->GetShaderSettings()->m_uNight = on ? 1 : 0;
}

// The forest display's switch, through the display's level manager; nothing
// without one or without its forest display.
void StatesSetForestDisplay(bool on)
{
    if (const dlvLevelManager* level = dlvLevelManager::s_FindInstance())
        if (dlvForestManager* forest = level->GetForestManager())
            forest->SetTreePolicyActive(on);
}

void StatesSetScene(sbESceneType scene)
{
    if (dsSceneManager* scenes = dsSceneManager::s_FindInstance())
        scenes->SetCurrentScene(scene);
}

bool StatesSceneReady(s32 scene)
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    return scenes && scenes->IsSceneCreated(scene);
}

void StatesPost(s32 type, s32 first)
{
    vbViewMessenger* messenger = vbViewMessenger::s_FindInstance();
    if (!messenger)
        return;
    cmeMessage message;
    message.m_iType = type;
    message.SetParam<s32>(0, first);
    messenger->Send(message);
}

// A scene that is not ready yet is asked for, unless a load or a creation of
// it is already on its way (a second request would create it again without
// the first one's settings).
void StatesCreateSceneIfNeeded(s32 scene)
{
    if (StatesSceneReady(scene))
        return;
    const vbViewMessenger* messenger = vbViewMessenger::s_FindInstance();
    if (messenger && !messenger->IsSceneRequestQueued(scene))
        StatesPost(vbEMessageType_ONCREATESCENE, scene);
}

void StatesOpenScreen(const char* screen)
{
    if (vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance())
        ui->OpenScreen(screen);
}

// A switch between the street and avatar cameras starts the reports afresh, when there is a
// report manager.
void StatesResetReports()
{
    if (lsmReportManager::s_HasInstance())
        lsmReportManager::s_GetInstance()->ResetReports();
}
} // namespace

bool vbStatePlay::Enter()
{
    const bool result = vbState::Enter();
    // The city stays where the hold left it: its clock and its history start again on return.
    const vbStateManager* states = vbStateManager::s_FindInstance();
    if (states && states->IsFlagSet())
        vbStateManager::s_ResetHeldCity();
    StatesSetCursor(v3ECursorType_PLAY);
    // A city scene still to be made, or a camera list without the game camera,
    // starts from the game camera; otherwise the player's camera stays.
    if (!StatesSceneReady(sbESceneType_GAME) || !StatesCameraInList("GAME"))
    {
        StatesSelectCamera("GAME");
        StatesApplyCamera();
    }
    StatesSetScene(sbESceneType_GAME);
    StatesSetForestDisplay(true);
    StatesCreateSceneIfNeeded(sbESceneType_GAME);
    return result;
}

bool vbStatePlay::Leave()
{
    const bool result = vbState::Leave();
    StatesSetForestDisplay(false);
    StatesPost(vbEMessageType_ONDESELECTALL, 0);
    return result;
}

bool vbStateScreenGeneric::Enter() { return vbState::Enter(); }
bool vbStateScreenGeneric::Leave() { return vbState::Leave(); }

bool vbStateBEQ::Enter()
{
    // The state's own screen is not opened: the building tools' screen is.
    StatesSetScene(sbESceneType_BUILDINGEDITOR);
    PushOwnMap();
    StatesSetCursor(v3ECursorType_BUILDINGEDITOR);
    StatesEditorCamera();
    StatesOpenScreen("S_TOOLBUILDING");
    return true;
}

// The base Leave closes the state's own screen (empty by default), so the
// building tools' screen stays open unless the screen was set to it; then the
// track patterns are checked again against the layouts.
bool vbStateBEQ::Leave()
{
    const bool result = vbState::Leave();
    if (strTrackManager* tracks = strTrackManager::s_FindInstance())
        tracks->ValidatePatterns();
    return result;
}

vbStateLandscape::vbStateLandscape() : vbState("Landscape", "", vbEActionMap_GAME)
{
    m_aCursor[0] = v3ECursorType_PLAY;
    m_aCursor[1] = v3ECursorType_PARTICLES;
}

bool vbStateLandscape::Init()
{
    m_aCursor[0] = v3ECursorType_PLAY;
    m_aCursor[1] = v3ECursorType_PARTICLES;
    m_iCursorIndex = 0;
    return vbState::Init();
}

bool vbStateLandscape::Enter()
{
    m_iCursorIndex = 0;
    StatesSetCursor(m_aCursor[0]);
    StatesSelectCamera("FLYBY");
    StatesApplyCamera();
    StatesSetScene(sbESceneType_GAME);
    PushOwnMap();
    StatesCreateSceneIfNeeded(sbESceneType_GAME);
    return true;
}

bool vbStateLandscape::Leave()
{
    PopOwnMap();
    return true;
}

void vbStateLandscape::SetCursor(s32 cursor) { m_aCursor[0] = cursor; }

void vbStateLandscape::SetParticlesCursor(bool particles)
{
    m_iCursorIndex = particles ? 1 : 0;
    StatesSetCursor(m_aCursor[m_iCursorIndex]);
}

namespace
{
// The planet's view, for the earth view and the planet editor: the planet
// scene, its cursor, the earth-view cursor camera at the origin, the planet
// camera and the night-and-day override on.
void StatesEnterPlanet(s32 cursor)
{
    StatesSetScene(sbESceneType_EARTHVIEW);
    StatesSetCursor(cursor);
    StatesSetCursorCamera(v3ECursorCameraType_EARTHVIEW);
    StatesApplyCamera();
    StatesSelectCamera("PLANET");
    if (v3CursorCamera* camera = StatesCursorCamera())
        camera->SetPosition(P3f(0.0f, 0.0f, 0.0f));
    StatesCreateSceneIfNeeded(sbESceneType_EARTHVIEW);
    StatesSetNightDaySwitch(true);
}
} // namespace

bool vbStateEarthView::Enter()
{
    const bool result = vbState::Enter();
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
        graphics->PrepareEarthView();
    StatesEnterPlanet(v3ECursorType_EARTHVIEW);
    return result;
}

bool vbStateEarthView::Leave()
{
    StatesSetNightDaySwitch(false);
    const bool result = vbState::Leave();
    StatesPost(vbEMessageType_ONDESELECTALL, 0);
    return result;
}

namespace
{
// The playbacks: the play cursor and the building editor's camera unless an
// editor camera is already active.
void StatesEnterPlayback(sbESceneType scene)
{
    StatesSetCursor(v3ECursorType_PLAY);
    StatesEditorCamera();
    StatesSetScene(scene);
}
} // namespace

bool vbStatePlaybackSaynete::Enter()
{
    const bool result = vbState::Enter();
    StatesEnterPlayback(sbESceneType_PLAYBACKSAYNETE);
    return result;
}
bool vbStatePlaybackSaynete::Leave() { return vbState::Leave(); }

bool vbStatePlaybackBEQ::Enter()
{
    const bool result = vbState::Enter();
    StatesEnterPlayback(sbESceneType_GAME);
    return result;
}
bool vbStatePlaybackBEQ::Leave() { return vbState::Leave(); }

bool vbStatePlanetEditor::Enter()
{
    const bool result = vbState::Enter();
    StatesEnterPlanet(v3ECursorType_PLANET_EDITOR);
    return result;
}

bool vbStatePlanetEditor::Leave()
{
    StatesSetNightDaySwitch(false);
    const bool result = vbState::Leave();
    StatesPost(vbEMessageType_ONDESELECTALL, 0);
    return result;
}

bool vbStateAvatar::Enter()
{
    const bool result = vbState::Enter();
    StatesSetCursor(v3ECursorType_AVATAR);
    StatesSelectCamera("AVATAR_10M");
    StatesApplyCamera();
    StatesSetScene(sbESceneType_GAME);
    StatesResetReports();
    return result;
}
bool vbStateAvatar::Leave() { return vbState::Leave(); }

bool vbStateVisit::Enter()
{
    const bool result = vbState::Enter();
    // The visit starts where the camera was.
    const v3CursorCamera* before = StatesCursorCamera();
    const P3f position = before ? before->GetPosition() : P3f(0.0f, 0.0f, 0.0f);
    const bool fromGame = before && before->GetName() == "GAME";
    StatesSetCursor(v3ECursorType_VISIT);
    StatesSetCursorCamera(v3ECursorCameraType_GAME_VISIT);
    if (v3CursorCamera* camera = StatesCursorCamera())
        camera->SetPosition(position);
    if (!fromGame)
    {
        StatesSelectCamera("STREET");
        StatesApplyCamera();
    }
    StatesSetScene(sbESceneType_GAME);
    StatesResetReports();
    return result;
}
bool vbStateVisit::Leave() { return vbState::Leave(); }

bool vbStateMenuLoadSave::Enter() { return vbState::Enter(); }
bool vbStateMenuLoadSave::Leave() { return vbState::Leave(); }

bool vbStateLoading::Enter()
{
    const bool result = vbState::Enter();
    // Without a scene file there is nothing to load.
    vbViewMessenger* messenger = vbViewMessenger::s_FindInstance();
    if (messenger && !m_SceneFile.IsEmpty())
    {
        cmeMessage message;
        message.m_iType = vbEMessageType_ONLOADSCENE;
        message.SetParam<s32>(0, 0);
        message.SetParam<u8>(4, 1);
        message.m_Text = m_SceneFile;
        messenger->Send(message);
    }
    return result;
}

bool vbStateSpaceView::Enter()
{
    const bool result = vbState::Enter();
    if (ggRenderFlags* flags = ggGetRenderFlags())
    {
        m_bSavedShowSky = flags->Get(ggERenderFlag_ShowSky);
        flags->Set(ggERenderFlag_ShowSky, true);
    }
    m_bSavedNightDaySwitch = StatesNightDaySwitch();
    StatesSetNightDaySwitch(true);
    return result;
}

bool vbStateSpaceView::Leave()
{
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_ShowSky, m_bSavedShowSky);
    StatesSetNightDaySwitch(m_bSavedNightDaySwitch);
    return vbState::Leave();
}
