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
#include "oxMem.h"

namespace
{
// The settings vinInterfaceManager reads.
constexpr cbSettingDecl kInterfaceSettings[] = {
    cbSettingDecl::F32("Interface/UpdateTime", "0.2", 0.0).Added(),
};

cglTimerHandler InterfaceFrameHandler()
{
    vinInterfaceManager* manager = vinInterfaceManager::s_FindInstance();
    if (!manager)
        return cglTimerHandler();
    return [manager](const cglTimeDesc& desc) { manager->Update(desc); };
}
} // namespace

cbSettingTable vinInterfaceManager::s_GetSettings() { return cbMakeSettingTable(kInterfaceSettings); }

vinInterfaceManager::vinInterfaceManager()
{
    m_sName = "vinInterfaceManager";
    cglFrameSlots::s_SetSlot(cglEFrameSlot_INTERFACE, &InterfaceFrameHandler);
}

vinInterfaceManager::~vinInterfaceManager()
{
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
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kInterfaceSettings, "Interface/UpdateTime"), m_fUpdateTime);
    m_fUpdateElapsed = 0.0f;
    m_fGarbageCollectElapsed = 0.0f;
    if (m_pScaleform)
        m_pScaleform->Ignite(context);
    return result;
}

bool vinInterfaceManager::Stop()
{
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
    if (m_pScaleform)
        m_pScaleform->SetActive(active);
}

bool vinInterfaceManager::IsCapturingInput() const { return m_pScaleform && m_pScaleform->HasFocus(); }

void vinInterfaceManager::Update(const cglTimeDesc& timeDesc)
{
    if (m_pScaleform)
        m_pScaleform->Advance(timeDesc);
    UpdatePanelsAndGarbage(timeDesc.m_fGameDeltaTime);
}

void vinInterfaceManager::UpdatePanelsAndGarbage(f32 gameDelta)
{
    // An interface that is off ("Interface/Activate" 0 leaves no loader) or
    // suspended neither updates its panels nor collects.
    if (!m_pScaleform || !m_pScaleform->GetLoader() || !m_pScaleform->IsActive())
        return;
    m_fUpdateElapsed += gameDelta;
    m_fGarbageCollectElapsed += gameDelta;
    // The panel update's tick: the panels are the view screens' own, so it only
    // restarts the period here; a collection waits for a frame without it.
    bool panelsUpdated = false;
    if (m_fUpdateElapsed > m_fUpdateTime)
    {
        m_fUpdateElapsed = 0.0f;
        panelsUpdated = true;
    }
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

void vinInterfaceManager::OpenScreen(const char* name) { CallScreen(name, "OnOpen"); }

void vinInterfaceManager::CloseScreen(const char* name) { CallScreen(name, "OnClose"); }

void vinInterfaceManager::CallScreen(const char* name, const char* method)
{
    if (!name || !*name)
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    if (!lua)
        return;
    std::string table(name);
    for (char& c : table)
        c = (char)std::toupper((unsigned char)c);
    lua_State* state = lua->GetCState();
    const int top = lua_gettop(state);
    lua_getglobal(state, table.c_str());
    bool present = false;
    if (lua_istable(state, -1))
    {
        lua_getfield(state, -1, method);
        present = lua_isfunction(state, -1);
    }
    lua_settop(state, top);
    if (present)
        lua->DoMethod(table.c_str(), method, "");
}
