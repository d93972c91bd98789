#include "camActionMapper.h"

#include <algorithm>
#include <cstring>

#include "cbPools.h"
#include "cglLinks.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* kActionMapperModule = "ACTIONMAPPER";

template <class T>
auto FindByName(const std::vector<T*>& items, const char* name)
{
    return std::find_if(items.begin(), items.end(),
                        [name](const T* item) { return item->GetName() == (name ? name : ""); });
}

auto FindActionByName(const std::vector<camAction*>& actions, const char* name)
{
    return std::find_if(actions.begin(), actions.end(),
                        [name](const camAction* a) { return a->m_sName == (name ? name : ""); });
}
} // namespace

camActionMapper::camActionMapper() = default;

camActionMapper::~camActionMapper()
{
    m_vStack.clear();
    for (camActionMap* map : m_vMaps)
        OX_DELETE(map);
    for (camAction* action : m_vActions)
        OX_DELETE(action);
}

bool camActionMapper::CreateMap(const char* name)
{
    camActionMap* pActionMap = FindMap(name);
    OX_ASSERT(!pActionMap, kActionMapperModule, "The map <%s> already exists", name ? name : "");
    if (pActionMap)
        return false;
    m_vMaps.push_back(OX_NEW(E_POOL_APPLI) camActionMap(name));
    m_bDirty = true;
    return true;
}

bool camActionMapper::DeleteMap(const char* name)
{
    auto it = FindByName(m_vMaps, name);
    if (it == m_vMaps.end())
        return false;
    camActionMap* map = *it;
    // A deleted map must not stay on the stack: dispatch would reach freed memory.
    m_vStack.erase(std::remove(m_vStack.begin(), m_vStack.end(), map), m_vStack.end());
    m_vMaps.erase(it);
    OX_DELETE(map);
    return true;
}

camActionMap* camActionMapper::FindMap(const char* name) const
{
    auto it = FindByName(m_vMaps, name);
    return it == m_vMaps.end() ? nullptr : *it;
}

camAction* camActionMapper::FindAction(const char* name) const
{
    auto it = FindActionByName(m_vActions, name);
    return it == m_vActions.end() ? nullptr : *it;
}

bool camActionMapper::CreateAction(const char* name)
{
    auto it = FindActionByName(m_vActions, name);
    OX_ASSERT(it == m_vActions.end(), kActionMapperModule, "The action <%s> already exists in the ActionMapper",
              name ? name : "");
    if (it != m_vActions.end())
        return false;
    camAction* action = OX_NEW(E_POOL_APPLI) camAction();
    action->m_sName = name ? name : "";
    m_vActions.push_back(action);
    return true;
}

bool camActionMapper::DeleteAction(const char* name)
{
    auto it = FindActionByName(m_vActions, name);
    if (it == m_vActions.end())
        return false;
    camAction* action = *it;
    for (camActionMap* map : m_vMaps)
        map->RemoveAction(action);
    m_vActions.erase(it);
    OX_DELETE(action);
    m_bDirty = true;
    return true;
}

bool camActionMapper::AddEvent(const char* action, u32 code1, u32 code2, u32 code3)
{
    auto it = FindActionByName(m_vActions, action);
    OX_ASSERT(it != m_vActions.end(), kActionMapperModule, "The action <%s> doesn't exist in the Action Mapper",
              action ? action : "");
    if (it == m_vActions.end())
        return false;
    camEvent event;
    event.m_uCode = code1 | code2 | code3;
    (*it)->m_vEvents.push_back(event);
    m_bDirty = true;
    return true;
}

bool camActionMapper::SetCallback(const char* action, const camActionCallback& callback)
{
    auto it = FindActionByName(m_vActions, action);
    OX_ASSERT(it != m_vActions.end(), kActionMapperModule, "The action <%s> doesn't exist in the Action Mapper",
              action ? action : "");
    if (it == m_vActions.end())
        return false;
    (*it)->m_fnCallback = callback;
    return true;
}

// Each caller passes its own lambda type, so each keeps its own assertion sites.
template <class Edit>
bool camActionMapper::EditMap(const char* action, const char* map, Edit edit)
{
    camActionMap* pActionMap = FindMap(map);
    OX_ASSERT(pActionMap, kActionMapperModule, "The action map <%s> doesn't exist", map ? map : "");
    auto it = FindActionByName(m_vActions, action);
    OX_ASSERT(it != m_vActions.end(), kActionMapperModule, "The action <%s> doesn't exist in the Action Mapper",
              action ? action : "");
    if (!pActionMap || it == m_vActions.end())
        return false;
    const bool done = edit(*pActionMap, *it);
    m_bDirty = true;
    return done;
}

bool camActionMapper::AddActionToMap(const char* action, const char* map)
{
    return EditMap(action, map, [](camActionMap& m, camAction* a) { return m.AddAction(a); });
}

bool camActionMapper::RemoveActionFromMap(const char* action, const char* map)
{
    return EditMap(action, map, [](camActionMap& m, camAction* a) { return m.RemoveAction(a); });
}

void camActionMapper::PushMap(const char* name)
{
    camActionMap* pActionMap = FindMap(name);
    OX_ASSERT(pActionMap, kActionMapperModule, "The map <%s> doesn't exist", name ? name : "");
    if (pActionMap)
        m_vStack.push_back(pActionMap);
}

void camActionMapper::PopMap(const char* name)
{
    camActionMap* pActionMap = FindMap(name);
    OX_ASSERT(pActionMap, kActionMapperModule, "The map <%s> doesn't exist", name ? name : "");
    if (!pActionMap || m_vStack.empty())
        return;
    if (m_vStack.back() != pActionMap)
        OX_ERROR(kActionMapperModule, "The map <%s> to pop is not on top of stack, Top = <%s>", name,
                 m_vStack.back()->GetName().c_str());
    m_vStack.pop_back();
}

void camActionMapper::RebuildEvents()
{
    if (!m_bDirty)
    {
        // A map changed on its own (through the map's own operations) is rebuilt too.
        for (camActionMap* map : m_vMaps)
            if (map->IsDirty())
                map->RebuildEvents();
        return;
    }
    for (camActionMap* map : m_vMaps)
    {
        map->SetDirty();
        map->RebuildEvents();
    }
    m_bDirty = false;
}

bool camActionMapper::ProcessEvent(const camEvent& event)
{
    RebuildEvents();
    // Index walk: a handler may push or pop maps.
    for (size_t i = 0; i < m_vStack.size(); ++i)
    {
        if ((s32)event.m_uCode < 0)
            continue;
        if (s_IsWindowActive() && m_vStack[i]->HandleEvent(event))
            return true;
    }
    return false;
}

void camActionMapper::ProcessHeld(const cglTimeDesc& timeDesc)
{
    RebuildEvents();
    for (size_t i = 0; i < m_vStack.size(); ++i)
        if (m_vStack[i]->PollHeld(timeDesc))
            return;
}

bool camActionMapper::s_IsWindowActive()
{
    const cglLinks::WindowActiveFn source = cglLinks::s_Get().m_pfnWindowActive;
    return source ? source() : true;
}

bool camActionMapper::s_IsKeyDown(u32 virtualKey)
{
    const cglLinks::KeyDownFn source = cglLinks::s_Get().m_pfnKeyDown;
    return source ? source(virtualKey) : false;
}

void camActionMapper::s_GetCursorPos(s32& x, s32& y)
{
    x = 0;
    y = 0;
    if (const cglLinks::CursorPosFn source = cglLinks::s_Get().m_pfnCursorPos)
        source(x, y);
}
