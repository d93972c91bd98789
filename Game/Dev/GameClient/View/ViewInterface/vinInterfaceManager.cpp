/*
 * Owns the interface movies, the video player and four sub-managers, and drives them through the
 * manager life cycle. The constructor offers a frame handler to the interface slot, Init builds
 * the owned objects, and Ignite clears the last session's state before loading the interface and
 * starting the sub-managers. Update then advances events, icons, videos, movies, panels and script
 * garbage in that order, while Render draws the movies and the videos. Most entry points test the
 * active state or a pointer first, so calls made before Init or after Exit do nothing harmful to
 * the movie manager pointer, which is null then.
 */
#include "vinInterfaceManager.h"

#include <lua.h>

#include <cctype>
#include <string>

#include "camEvent.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cglFrameSlots.h"
#include "cglTimeDesc.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "cmeMessage.h"
#include "ggRenderFlags.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "msSoundEngine.h"
#include "mvMovie.h"
#include "mvVideoEngine.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sdbSoundManager.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "vinAvatar3DManager.h"
#include "vinMovieDrawSink.h"
#include "vinPlanetIconManager.h"
#include "vinRouteInfoManager.h"
#include "vinSimInfoManager.h"

namespace
{
cglTimerHandler InterfaceFrameHandler()
{
    // The manager is looked up when the handler is requested, so an empty handler results while
    // none exists. The returned handler keeps a plain pointer and must not be called after the
    // manager is gone.
    vinInterfaceManager* manager = vinInterfaceManager::s_FindInstance();
    if (!manager)
        return cglTimerHandler();
    return [manager](const cglTimeDesc& desc) { manager->Update(desc); };
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vinInterfaceManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(vinInterfaceManager)

void vinInterfaceManager::s_FillPropertySet(mpPropertySet<vinInterfaceManager>& set)
{
    set.AddVariable("InterfaceManager/Activate", &vinInterfaceManager::m_bActive, 0);
    set.AddVariable("InterfaceManager/ExecScaleformCmd", &vinInterfaceManager::m_bExecScaleformCmd, 0);
    set.AddVariable("InterfaceManager/ExecuteGarbageCollect", &vinInterfaceManager::m_bExecuteGarbageCollect, 0);
}

vinInterfaceManager::vinInterfaceManager()
{
    m_sName = "vinInterfaceManager";
    // The video player is the program's one: whoever plays a video finds it.
    m_pVideo = OX_NEW(E_POOL_VIEW) mvVideoEngine();
    // A player that is already registered stays the program's one; this manager still owns and
    // uses its own.
    if (!mvVideoEngine::GetInstance())
        mvVideoEngine::SetInstance(m_pVideo);
    cglFrameSlots::s_SetSlot(cglEFrameSlot_INTERFACE, &InterfaceFrameHandler);
}

vinInterfaceManager::~vinInterfaceManager()
{
    // After a normal Exit the pointers are null and this does nothing; it does the work for a
    // manager destroyed without Exit.
    DeleteSubManagers();
    m_ViewMessageConnection.disconnect();
    // The player lives from constructor to destructor, not from Init to Exit, which is why the
    // other methods use m_pVideo without a null check.
    OX_DELETE(m_pVideo);
    m_pVideo = nullptr;
    if (m_pScaleform)
    {
        m_pScaleform->Stop();
        m_pScaleform->Exit();
        OX_DELETE(m_pScaleform);
        m_pScaleform = nullptr;
    }
    // The slot is emptied only if it still holds this handler and this object is the registered
    // instance, so a handler set by someone else is not removed.
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_INTERFACE) == &InterfaceFrameHandler && s_FindInstance() == this)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_INTERFACE, nullptr);
}

bool vinInterfaceManager::Init()
{
    const bool result = cmBaseManager::Init();
    // Each object is made only when its pointer is null, so a second Init keeps what exists, and
    // an Init after Exit builds it again.
    if (!m_pScaleform)
    {
        m_pScaleform = OX_NEW(E_POOL_VIEW) ciScaleformManager();
        if (!m_pDrawSink)
            m_pDrawSink = std::make_unique<vinMovieDrawSink>();
        // The movie manager gets a plain pointer to the sink, so the sink has to outlive it. Exit
        // deletes the movie manager but keeps the sink for the next Init, and in the destructor
        // the body deletes the movie manager before the members go.
        m_pScaleform->SetDrawSink(m_pDrawSink.get());
        m_pScaleform->Init();
        m_pScaleform->SetCommandSink(
            [this](GFxMovieView* movie, const char* command, const char* args) { OnCommand(movie, command, args); });
    }
    bool ok = result;
    if (!m_pSimInfoManager)
    {
        m_pSimInfoManager = OX_NEW(E_POOL_VIEW) vinSimInfoManager();
        // The call stands left of the && so that it runs even when ok is already false; with the
        // operands swapped, one failed Init would skip the Init of the managers after it.
        ok = m_pSimInfoManager->Init() && ok;
    }
    if (!m_pAvatar3DManager)
    {
        m_pAvatar3DManager = OX_NEW(E_POOL_VIEW) vinAvatar3DManager();
        ok = m_pAvatar3DManager->Init() && ok;
    }
    if (!m_pPlanetIconManager)
    {
        m_pPlanetIconManager = OX_NEW(E_POOL_VIEW) vinPlanetIconManager();
        ok = m_pPlanetIconManager->Init() && ok;
    }
    if (!m_pRouteInfoManager)
    {
        m_pRouteInfoManager = OX_NEW(E_POOL_VIEW) vinRouteInfoManager();
        ok = m_pRouteInfoManager->Init() && ok;
    }
    return ok;
}

void vinInterfaceManager::DeleteSubManagers()
{
    // Each pointer is set to null after the deletion, which lets both Exit and the destructor call
    // this.
    if (m_pRouteInfoManager)
    {
        m_pRouteInfoManager->Exit();
        OX_DELETE(m_pRouteInfoManager);
        m_pRouteInfoManager = nullptr;
    }
    if (m_pPlanetIconManager)
    {
        m_pPlanetIconManager->Exit();
        OX_DELETE(m_pPlanetIconManager);
        m_pPlanetIconManager = nullptr;
    }
    if (m_pAvatar3DManager)
    {
        m_pAvatar3DManager->Exit();
        OX_DELETE(m_pAvatar3DManager);
        m_pAvatar3DManager = nullptr;
    }
    if (m_pSimInfoManager)
    {
        m_pSimInfoManager->Exit();
        OX_DELETE(m_pSimInfoManager);
        m_pSimInfoManager = nullptr;
    }
}

bool vinInterfaceManager::Exit()
{
    DeleteSubManagers();
    if (m_pScaleform)
    {
        m_pScaleform->Exit();
        OX_DELETE(m_pScaleform);
        m_pScaleform = nullptr;
    }
    return cmBaseManager::Exit();
}

bool vinInterfaceManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    ReadSettings();
    m_fUpdateElapsed = 0.0f;
    m_fGarbageCollectElapsed = 0.0f;
    // The movie lists hold plain pointers from the previous session, so they are emptied before
    // LoadInterface fills the panel map again.
    m_vUpdatedMovies.clear();
    m_mPanels.clear();
    m_bDeferring = false;
    m_vPendingScreens.clear();
    m_sOpenScreens.clear();
    if (m_pScaleform)
        m_pScaleform->Ignite(context);
    RegisterConsoleAction(context.m_pActionMapper);
    RegisterActions(context.m_pActionMapper);
    // Assigning a new connection does not break the old one in boost signals2. Without this, a
    // second Ignite without a Stop would leave two handlers, and each view message would arrive
    // twice.
    m_ViewMessageConnection.disconnect();
    if (IsInterfaceActive())
        if (vbViewMessenger* messenger = vbViewMessenger::s_FindInstance())
            m_ViewMessageConnection = messenger->Connect([this](const cmeMessage& message) { OnViewMessage(message); });
    if (IsInterfaceActive() && m_pScaleform)
        LoadInterface();
    bool ok = result;
    if (m_pSimInfoManager)
        ok = m_pSimInfoManager->Ignite(context) && ok;
    if (m_pPlanetIconManager)
        ok = m_pPlanetIconManager->Ignite(context) && ok;
    if (m_pAvatar3DManager)
        ok = m_pAvatar3DManager->Ignite(context) && ok;
    if (m_pRouteInfoManager)
        ok = m_pRouteInfoManager->Ignite(context) && ok;
    // The videos play their sound through the sound engine while "Sound/SoundManager/UseSound"
    // is on and the engine runs.
    const bool useSound = sdbSoundManager::s_IsSoundWanted();
    m_pVideo->Init(useSound, useSound ? msSoundEngine::GetDigitalDriver() : nullptr);
    return ok;
}

bool vinInterfaceManager::Stop()
{
    m_pVideo->DestroyAllMovies();
    if (m_pRouteInfoManager)
        m_pRouteInfoManager->Stop();
    if (m_pAvatar3DManager)
        m_pAvatar3DManager->Stop();
    if (m_pPlanetIconManager)
        m_pPlanetIconManager->Stop();
    if (m_pSimInfoManager)
        m_pSimInfoManager->Stop();
    m_ViewMessageConnection.disconnect();
    // Everything that refers to the session is dropped before the movie manager stops. The menu
    // document is released, while the bus route manager is only forgotten, not deleted.
    m_pMenuDocument.reset();
    m_pBusRouteManager = nullptr;
    m_mPanels.clear();
    m_vUpdatedMovies.clear();
    // Recorded screen operations are discarded, not run, so a Stop during a view-state change
    // carries no "+NAME" into the next session.
    m_vPendingScreens.clear();
    m_sOpenScreens.clear();
    m_bDeferring = false;
    if (m_pScaleform)
        m_pScaleform->Stop();
    return cmBaseManager::Stop();
}

bool vinInterfaceManager::Reset(s32 flag)
{
    bool ok = true;
    if (m_pSimInfoManager)
        ok = m_pSimInfoManager->Reset(flag) && ok;
    if (m_pRouteInfoManager)
        ok = m_pRouteInfoManager->Reset(flag) && ok;
    if (m_pAvatar3DManager)
    {
        ok = m_pAvatar3DManager->Reset(flag) && ok;
        // The avatars are cleared whatever Reset returned; a failure only shows in the result.
        m_pAvatar3DManager->ClearAvatars();
    }
    return ok;
}

bool vinInterfaceManager::CanSave(s32 arg)
{
    // The base class answers only while there is no route-info manager, before Init or after Exit;
    // the two answers are never combined.
    return m_pRouteInfoManager ? m_pRouteInfoManager->CanSave(arg) : cmBaseManager::CanSave(arg);
}

bool vinInterfaceManager::OnMouseMove(s32 x, s32 y) { return m_pScaleform && m_pScaleform->OnMouseMove(x, y); }

bool vinInterfaceManager::OnMouseWheel(s32 delta, s32 x, s32 y)
{
    return m_pScaleform && m_pScaleform->OnMouseWheel(delta, x, y);
}

bool vinInterfaceManager::OnMouseButton(bool down, s32 button, s32 x, s32 y)
{
    return m_pScaleform && m_pScaleform->OnMouseButton(down, button, x, y);
}

bool vinInterfaceManager::FilterKey(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, bool& consumed)
{
    // Without a filter, consumed is left untouched, so the caller must give it a value before the
    // call.
    return m_fnKeyFilter ? m_fnKeyFilter(event, ascii, unicode, specialKeys, consumed) : false;
}

bool vinInterfaceManager::OnTextInput(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, u32)
{
    return m_pScaleform && m_pScaleform->OnKey(event.GetKind(), event.GetKey(), ascii, unicode, specialKeys);
}

void vinInterfaceManager::SetActive(bool active)
{
    m_bActive = active;
    if (m_pScaleform)
        m_pScaleform->SetActive(active);
}

void vinInterfaceManager::Render3DStep()
{
    if (IsInterfaceActive() && m_pSimInfoManager && vbStateManager::s_GetCurrentStateType() == vbEStateType_PLAY)
        m_pSimInfoManager->Render();
}

void vinInterfaceManager::Render()
{
    // The return comes before both draws, so a suspended movie manager or "ShowUI" off hides the
    // videos as well. Update still calls UpdateMovies in that case.
    if (!IsInterfaceActive() || !m_pScaleform || !m_pScaleform->IsActive() ||
        !ggRenderFlagOn(ggERenderFlag_ShowUI, true))
        return;
    m_pScaleform->RenderIfVisible(nullptr);
    m_pVideo->RenderMovies();
}

void vinInterfaceManager::PlayVideo(const char* path)
{
    if (!IsInterfaceActive() || !path)
        return;
    // Both path checks come before the running videos are destroyed, so a refused or missing file
    // leaves the current video playing. Only the refused path is logged.
    if (!oxIsConfinedPath(path))
    {
        OX_ERROR("INTERFACE", "PlayVideo: the file <%s> lies outside the game's folders", path);
        return;
    }
    if (!oxFileFunc::FileExist(oxString(path)))
        return;
    // From here the old videos are gone even if the new movie cannot be made; then nothing plays.
    m_pVideo->DestroyAllMovies();
    // Drawn over the frame as a full-screen rectangle with the movie's aspect; movies are made
    // paused.
    if (mvMovie* movie = m_pVideo->CreateMovieFullscreenTexture(path, 0.99f, true))
        movie->SetPaused(false);
}

void vinInterfaceManager::StopVideo()
{
    if (IsInterfaceActive())
        m_pVideo->DestroyAllMovies();
}

bool vinInterfaceManager::AreAllMoviesFinished() const
{
    // An inactive interface counts as finished, so a caller that waits for the end of a video is
    // not held up by it.
    return !IsInterfaceActive() || m_pVideo->GetMovieCount() == 0 || m_pVideo->AreMoviesFinished();
}

void vinInterfaceManager::s_LinkRender()
{
    if (vinInterfaceManager* manager = s_FindInstance())
        manager->Render();
}

void vinInterfaceManager::s_Link3DStep(const cglTimeDesc&)
{
    if (vinInterfaceManager* manager = s_FindInstance())
        manager->Render3DStep();
}

void vinInterfaceManager::s_LinkUpdate(const cglTimeDesc& time)
{
    if (vinInterfaceManager* manager = s_FindInstance())
        manager->Update(time);
}

bool vinInterfaceManager::s_LinkShown()
{
    const vinInterfaceManager* manager = s_FindInstance();
    return manager && manager->IsInterfaceActive() && manager->m_pScaleform && manager->m_pScaleform->IsVisible();
}

bool vinInterfaceManager::IsCapturingInput() const { return m_pScaleform && m_pScaleform->HasFocus(); }

void vinInterfaceManager::Update(const cglTimeDesc& timeDesc)
{
    // While the interface is inactive the panel and garbage timers stand still too, since they are
    // only advanced further down.
    if (!IsInterfaceActive())
        return;
    UpdateSimEvents();
    if (m_pPlanetIconManager)
        m_pPlanetIconManager->Update();
    m_pVideo->UpdateMovies();
    // With the display switch "DoUIUpdate" off the movies stand still where they are.
    if (m_pScaleform && ggRenderFlagOn(ggERenderFlag_DoUIUpdate, true))
        m_pScaleform->Advance(timeDesc);
    UpdatePanelsAndGarbage(timeDesc.m_fGameDeltaTime);
}

void vinInterfaceManager::UpdatePanelsAndGarbage(f32 gameDelta)
{
    // An interface that is off ("Interface/Activate" 0 leaves no loader) or
    // suspended neither updates its panels nor collects.
    if (!IsInterfaceActive() || !m_pScaleform || !m_pScaleform->GetLoader() || !m_pScaleform->IsActive() ||
        !ggRenderFlagOn(ggERenderFlag_DoUIUpdate, true))
        return;
    m_fGarbageCollectElapsed += gameDelta;
    // A collection waits for a frame without the panel update.
    const bool panelsUpdated = UpdatePanels(gameDelta);
    // The time has already been added, so it keeps growing while collection is off. Switched on
    // again at 90 seconds, it collects on that frame, since 90 is above 60.
    if (!m_bExecuteGarbageCollect)
        return;
    // Both limits must be exceeded, not just reached. At 30.1 seconds a frame that updated the
    // panels waits, and the next one without an update collects. If frames of 0.25 seconds each
    // update the panels, the first test keeps failing and the collection comes at 60.25.
    if ((m_fGarbageCollectElapsed > s_fGarbageCollectTime && !panelsUpdated) ||
        m_fGarbageCollectElapsed > s_fGarbageCollectMaxTime)
    {
        if (csScriptManager* scripts = csScriptManager::s_FindInstance())
            if (csLuaState* lua = scripts->GetLuaState())
                lua->CollectGarbage();
        // The timer restarts even when there was no script manager or Lua state to collect, so the
        // next try comes a full wait later and not on the next frame.
        m_fGarbageCollectElapsed = 0.0f;
    }
}
