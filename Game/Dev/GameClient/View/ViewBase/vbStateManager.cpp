#include "vbStateManager.h"

#include <cctype>
#include <cstring>
#include <string>

#include "cglTimer.h"
#include "cglTimeDesc.h"
#include "oxMem.h"
#include "vbState.h"

vbStateManager::vbStateManager() { m_sName = "vbStateManager"; }

vbStateManager::~vbStateManager()
{
    m_Connection.disconnect();
    DeleteStates();
}

void vbStateManager::DeleteStates()
{
    if (m_pCurrent)
        m_pCurrent->Leave();
    m_pCurrent = nullptr;
    for (vbState* state : m_vpStates)
        OX_DELETE(state);
    m_vpStates.clear();
}

bool vbStateManager::Exit()
{
    m_Connection.disconnect();
    DeleteStates();
    return cmBaseManager::Exit();
}

bool vbStateManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (context.m_pFirstSignal && !m_Connection.connected())
        m_Connection = cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { Update(time); });
    return result;
}

bool vbStateManager::Stop()
{
    m_Connection.disconnect();
    return cmBaseManager::Stop();
}

void vbStateManager::AddState(vbState* state)
{
    if (!state)
        return;
    m_vpStates.push_back(state);
    if (!m_pCurrent)
        SetCurrentState(state);
}

vbState* vbStateManager::FindState(const char* name) const
{
    if (!name)
        return nullptr;
    for (vbState* state : m_vpStates)
        if (std::strcmp(state->GetName().c_str(), name) == 0)
            return state;
    return nullptr;
}

void vbStateManager::SetCurrentState(vbState* state)
{
    if (m_pCurrent)
        m_pCurrent->Leave();
    m_pCurrent = state;
    if (m_pCurrent)
        m_pCurrent->Enter();
}

void vbStateManager::Update(const cglTimeDesc& time)
{
    if (m_pCurrent)
        m_pCurrent->Update(time);
}

s32 vbStateManager::GetState() const
{
    if (!m_pCurrent)
        return vbEStateType_UNKNOWN;
    std::string name(m_pCurrent->GetName().c_str());
    for (char& c : name)
        c = (char)std::toupper((unsigned char)c);
    s32 value = vbEStateType_UNKNOWN;
    if (name.empty() || !oxEnumText<vbEStateType>::s_GetInstance()->FromText(name.c_str(), value) ||
        value < vbEStateType_PLAY || value >= vbEStateType_COUNT)
        return vbEStateType_UNKNOWN;
    return value;
}

s32 vbStateManager::s_GetCurrentStateType()
{
    const vbStateManager* manager = s_FindInstance();
    return manager ? manager->GetState() : vbEStateType_PLAY;
}
