// What each view state sets up on Enter and undoes on Leave: the cursor, the
// cursor camera, the camera, the display's scene, the action map, the screen and
// a few display switches.
#include <string>

#include "cmeMessage.h"
#include "dbDisplayLinks.h"
#include "dsSceneManager.h"
#include "ggRenderFlags.h"
#include "sbSceneManager.h"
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

// Selects the camera of that name through the display's camera link.
void StatesSelectCamera(const char* name) { dbDisplayLinks::s_Get().SelectCamera(name, nullptr); }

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
} // namespace

bool vbStatePlay::Enter()
{
    const bool result = vbState::Enter();
    // The city stays where the hold left it: its clock starts again on return.
    const vbStateManager* states = vbStateManager::s_FindInstance();
    if (states && states->IsFlagSet())
        vbStateManager::s_ResetCityClock();
    StatesSetCursor(v3ECursorType_PLAY);
    const bool ready = StatesSceneReady(sbESceneType_GAME);
    if (!ready)
        StatesSelectCamera("GAME");
    StatesSetScene(sbESceneType_GAME);
    StatesCreateSceneIfNeeded(sbESceneType_GAME);
    return result;
}

bool vbStatePlay::Leave()
{
    const bool result = vbState::Leave();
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
    StatesOpenScreen("S_TOOLBUILDING");
    return true;
}

// The base Leave closes the state's own screen (empty by default), so the
// building tools' screen stays open unless the screen was set to it.
bool vbStateBEQ::Leave() { return vbState::Leave(); }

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

bool vbStateEarthView::Enter()
{
    const bool result = vbState::Enter();
    StatesSetScene(sbESceneType_EARTHVIEW);
    StatesSetCursor(v3ECursorType_EARTHVIEW);
    StatesSetCursorCamera(v3ECursorCameraType_EARTHVIEW);
    StatesSelectCamera("PLANET");
    StatesCreateSceneIfNeeded(sbESceneType_EARTHVIEW);
    return result;
}

bool vbStateEarthView::Leave()
{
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
    // The link names the camera that was active before "GAME": an editor camera
    // is selected again, any other gives way to the building editor's.
    std::string previous;
    dbDisplayLinks::s_Get().SelectCamera("GAME", &previous);
    StatesSelectCamera(previous.find("EDITOR_") != std::string::npos ? previous.c_str() : "EDITOR_BUILDING");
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
    StatesSetScene(sbESceneType_EARTHVIEW);
    StatesSetCursor(v3ECursorType_PLANET_EDITOR);
    StatesSetCursorCamera(v3ECursorCameraType_EARTHVIEW);
    StatesSelectCamera("PLANET");
    StatesCreateSceneIfNeeded(sbESceneType_EARTHVIEW);
    return result;
}

bool vbStatePlanetEditor::Leave()
{
    const bool result = vbState::Leave();
    StatesPost(vbEMessageType_ONDESELECTALL, 0);
    return result;
}

bool vbStateAvatar::Enter()
{
    const bool result = vbState::Enter();
    StatesSetCursor(v3ECursorType_AVATAR);
    StatesSelectCamera("AVATAR_10M");
    StatesSetScene(sbESceneType_GAME);
    return result;
}
bool vbStateAvatar::Leave() { return vbState::Leave(); }

bool vbStateVisit::Enter()
{
    const bool result = vbState::Enter();
    StatesSetCursor(v3ECursorType_VISIT);
    StatesSetCursorCamera(v3ECursorCameraType_GAME_VISIT);
    StatesSetScene(sbESceneType_GAME);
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
    return result;
}

bool vbStateSpaceView::Leave()
{
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_ShowSky, m_bSavedShowSky);
    return vbState::Leave();
}
