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
#include "oxMem.h"
#include "oxXML.h"
#include "vbViewMessenger.h"

namespace
{
cglTimerHandler InterfaceFrameHandler()
{
    vinInterfaceManager* manager = vinInterfaceManager::s_FindInstance();
    if (!manager)
        return cglTimerHandler();
    return [manager](const cglTimeDesc& desc) { manager->Update(desc); };
}
} // namespace

vinInterfaceManager::vinInterfaceManager()
{
    m_sName = "vinInterfaceManager";
    cglFrameSlots::s_SetSlot(cglEFrameSlot_INTERFACE, &InterfaceFrameHandler);
}

vinInterfaceManager::~vinInterfaceManager()
{
    m_ViewMessageConnection.disconnect();
    if (m_pScaleform)
    {
        m_pScaleform->Stop();
        m_pScaleform->Exit();
        OX_DELETE(m_pScaleform);
        m_pScaleform = nullptr;
    }
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_INTERFACE) == &InterfaceFrameHandler && s_FindInstance() == this)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_INTERFACE, nullptr);
}

bool vinInterfaceManager::Init()
{
    const bool result = cmBaseManager::Init();
    if (!m_pScaleform)
    {
        m_pScaleform = OX_NEW(E_POOL_VIEW) ciScaleformManager();
        m_pScaleform->Init();
        m_pScaleform->SetCommandSink(
            [this](GFxMovieView* movie, const char* command, const char* args) { OnCommand(movie, command, args); });
    }
    return result;
}

bool vinInterfaceManager::Exit()
{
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
    m_vUpdatedMovies.clear();
    m_mPanels.clear();
    m_bDeferring = false;
    m_vPendingScreens.clear();
    m_sOpenScreens.clear();
    if (m_pScaleform)
        m_pScaleform->Ignite(context);
    RegisterConsoleAction(context.m_pActionMapper);
    RegisterActions(context.m_pActionMapper);
    m_ViewMessageConnection.disconnect();
    if (IsInterfaceActive())
        if (vbViewMessenger* messenger = vbViewMessenger::s_FindInstance())
            m_ViewMessageConnection = messenger->Connect([this](const cmeMessage& message) { OnViewMessage(message); });
    if (IsInterfaceActive() && m_pScaleform)
        LoadInterface();
    return result;
}

bool vinInterfaceManager::Stop()
{
    m_ViewMessageConnection.disconnect();
    m_pMenuDocument.reset();
    m_pBusRouteManager = nullptr;
    m_mPanels.clear();
    m_vUpdatedMovies.clear();
    m_vPendingScreens.clear();
    m_sOpenScreens.clear();
    m_bDeferring = false;
    if (m_pScaleform)
        m_pScaleform->Stop();
    return cmBaseManager::Stop();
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

bool vinInterfaceManager::IsCapturingInput() const { return m_pScaleform && m_pScaleform->HasFocus(); }

void vinInterfaceManager::Update(const cglTimeDesc& timeDesc)
{
    UpdateSimEvents();
    if (m_pScaleform)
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
    if (!m_bExecuteGarbageCollect)
        return;
    if ((m_fGarbageCollectElapsed > s_fGarbageCollectTime && !panelsUpdated) ||
        m_fGarbageCollectElapsed > s_fGarbageCollectMaxTime)
    {
        if (csScriptManager* scripts = csScriptManager::s_FindInstance())
            if (csLuaState* lua = scripts->GetLuaState())
                lua->CollectGarbage();
        m_fGarbageCollectElapsed = 0.0f;
    }
}
