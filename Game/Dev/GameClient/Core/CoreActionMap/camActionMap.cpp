#include "camActionMap.h"

#include <algorithm>

#include "camActionMapper.h"
#include "oxLog.h"

namespace
{
const char* kModule = "ACTIONMAPPER";

// A held code matches when its key (or button) is down and the modifiers held
// are exactly its own.
u32 CurrentModifiers(bool mouse)
{
    enum : u32
    {
        VK_SHIFT_ = 0x10,
        VK_CONTROL_ = 0x11,
        VK_MENU_ = 0x12,
        VK_MBUTTON_ = 0x04,
    };
    u32 modifiers = 0;
    const bool alt = camActionMapper::s_IsKeyDown(VK_MENU_);
    if (camActionMapper::s_IsKeyDown(VK_CONTROL_) && !alt)
        modifiers |= camEEventFlag_CTRL;
    if (alt)
        modifiers |= camEEventFlag_ALT;
    if (camActionMapper::s_IsKeyDown(VK_SHIFT_))
        modifiers |= camEEventFlag_SHIFT;
    if (mouse && camActionMapper::s_IsKeyDown(VK_MBUTTON_))
        modifiers |= camEEventFlag_MBUTTON;
    return modifiers;
}

// Virtual key of the button of a mouse event kind; 0 for other kinds.
u32 ButtonKey(u32 kind)
{
    switch (kind)
    {
    case camEEventKind_LBUTTONDOWN:
    case camEEventKind_LBUTTONUP:
        return 0x01;
    case camEEventKind_RBUTTONDOWN:
    case camEEventKind_RBUTTONUP:
        return 0x02;
    case camEEventKind_MBUTTONDOWN:
    case camEEventKind_MBUTTONUP:
        return 0x04;
    default:
        return 0;
    }
}
} // namespace

camActionMap::camActionMap(const char* name) : m_sName(name ? name : "") {}

camActionMap::~camActionMap() = default;

bool camActionMap::HasAction(const camAction* action) const
{
    return std::find(m_vActions.begin(), m_vActions.end(), action) != m_vActions.end();
}

bool camActionMap::AddAction(camAction* action)
{
    if (!action)
        return false;
    const bool bFound = HasAction(action);
    OX_ASSERT(!bFound, kModule, "The action <%s> already exists in the map <%s>", action->m_sName.c_str(),
              m_sName.c_str());
    if (bFound)
        return false;
    m_vActions.push_back(action);
    m_bBuildEventsMap = true;
    return true;
}

bool camActionMap::RemoveAction(camAction* _pAction)
{
    OX_ASSERT(_pAction, kModule, "Invalid param");
    if (!_pAction)
        return false;
    auto it = std::find(m_vActions.begin(), m_vActions.end(), _pAction);
    const bool bFound = it != m_vActions.end();
    OX_ASSERT(bFound, kModule, "The action <%s> doesn't exist in the map <%s>", _pAction->m_sName.c_str(),
              m_sName.c_str());
    if (!bFound)
        return false;
    m_vActions.erase(it);
    m_bBuildEventsMap = true;
    return true;
}

void camActionMap::RebuildEvents()
{
    OX_ASSERT(m_bBuildEventsMap, kModule, "Invalid call");
    m_hEvents.clear();
    m_vContinuous.clear();
    for (camAction* action : m_vActions)
    {
        for (const camEvent& event : action->m_vEvents)
        {
            const auto itMap = m_hEvents.find(event.m_uCode);
            // Also when one action has the code twice: its bindings are doubled.
            OX_ASSERT(itMap == m_hEvents.end(), kModule,
                      "The actions <%s> and <%s> are linked to the same event in the action map <%s>",
                      itMap != m_hEvents.end() ? itMap->second->m_sName.c_str() : "", action->m_sName.c_str(),
                      m_sName.c_str());
            if (itMap == m_hEvents.end() && (event.m_uCode & camEEventFlag_HELD) != 0)
                m_vContinuous.push_back(event.m_uCode);
            m_hEvents[event.m_uCode] = action;
        }
    }
    m_bBuildEventsMap = false;
}

bool camActionMap::HandleEvent(const camEvent& event)
{
    if (m_bBuildEventsMap)
        RebuildEvents();
    auto it = m_hEvents.find(event.m_uCode);
    if (it == m_hEvents.end())
        return false;
    camAction* pAction = it->second;
    OX_ASSERT(pAction, kModule, "NULL pointer");
    if (!pAction)
        return false;
    const bool bIsInActionMap = HasAction(pAction);
    OX_ASSERT(bIsInActionMap, kModule, "The 'm_hEvents' hash_map is out of sync for the action map <%s>, action = <%s>",
              m_sName.c_str(), pAction->m_sName.c_str());
    if (!bIsInActionMap)
        return false;
    if (pAction->m_fnCallback)
        pAction->m_fnCallback(event);
    return true;
}

bool camActionMap::PollHeld(const cglTimeDesc& timeDesc)
{
    bool matched = false;
    for (const u32 code : m_vContinuous)
    {
        camEvent event;
        event.m_uCode = code;
        event.m_pTimeDesc = &timeDesc;
        const u32 wanted = code & camEEventFlag_MODIFIERS;
        if (code & camEEventFlag_KEY_MASK)
        {
            if (!camActionMapper::s_IsKeyDown((code >> 8) & 0xFF) || CurrentModifiers(false) != wanted)
                continue;
        }
        else
        {
            const u32 key = ButtonKey(code & 0xFF);
            if (!key || !camActionMapper::s_IsKeyDown(key) || CurrentModifiers(true) != wanted)
                continue;
            camActionMapper::s_GetCursorPos(event.m_iX, event.m_iY);
        }
        if (!camActionMapper::s_IsWindowActive())
            continue;
        matched = true;
        if ((code & (camEEventFlag_KEYBOARD | camEEventFlag_MOUSE)) == 0)
            continue;
        const auto it = m_hEvents.find(code);
        camAction* action = it != m_hEvents.end() ? it->second : nullptr;
        if (action && HasAction(action) && action->m_fnCallback)
            action->m_fnCallback(event);
    }
    return matched;
}
