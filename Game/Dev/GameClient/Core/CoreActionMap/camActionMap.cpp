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

bool camActionMap::RemoveAction(camAction* action)
{
    OX_ASSERT(action, kModule, "Invalid param");
    if (!action)
        return false;
    auto it = std::find(m_vActions.begin(), m_vActions.end(), action);
    const bool bFound = it != m_vActions.end();
    OX_ASSERT(bFound, kModule, "The action <%s> doesn't exist in the map <%s>", action->m_sName.c_str(),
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
    for (camAction* action : m_vActions)
    {
        for (const camEvent& event : action->m_vEvents)
        {
            auto it = m_hEvents.find(event.m_uCode);
            if (it != m_hEvents.end() && it->second != action)
                OX_ASSERT(false, kModule,
                          "The actions <%s> and <%s> are linked to the same event in the action map <%s>",
                          it->second->m_sName.c_str(), action->m_sName.c_str(), m_sName.c_str());
            m_hEvents[event.m_uCode] = action;
        }
    }
    m_bBuildEventsMap = false;
}

bool camActionMap::HandleEvent(const camEvent& event)
{
    auto it = m_hEvents.find(event.m_uCode);
    if (it == m_hEvents.end())
        return false;
    camAction* action = it->second;
    OX_ASSERT(action, kModule, "NULL pointer");
    if (!action)
        return false;
    if (!HasAction(action))
    {
        OX_ASSERT(false, kModule, "The 'm_hEvents' hash_map is out of sync for the action map <%s>, action = <%s>",
                  m_sName.c_str(), action->m_sName.c_str());
        return false;
    }
    if (action->m_fnCallback)
        action->m_fnCallback(event);
    return true;
}

bool camActionMap::PollHeld(const cglTimeDesc& timeDesc)
{
    bool matched = false;
    for (const auto& entry : m_hEvents)
    {
        const u32 code = entry.first;
        if ((code & camEEventFlag_HELD) == 0)
            continue;
        camEvent event;
        event.m_uCode = code;
        event.m_pTimeDesc = &timeDesc;
        const u32 wanted = code & camEEventFlag_MODIFIERS;
        if (code & camEEventFlag_KEYBOARD)
        {
            if (!camActionMapper::s_IsKeyDown((code >> 8) & 0xFF) || CurrentModifiers(false) != wanted)
                continue;
        }
        else if (code & camEEventFlag_MOUSE)
        {
            const u32 key = ButtonKey(code & 0xFF);
            if (!key || !camActionMapper::s_IsKeyDown(key) || CurrentModifiers(true) != wanted)
                continue;
            camActionMapper::s_GetCursorPos(event.m_iX, event.m_iY);
        }
        else
        {
            continue;
        }
        if (!camActionMapper::s_IsWindowActive())
            continue;
        matched = true;
        camAction* action = entry.second;
        if (action && HasAction(action) && action->m_fnCallback)
            action->m_fnCallback(event);
    }
    return matched;
}
