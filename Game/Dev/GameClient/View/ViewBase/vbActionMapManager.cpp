/*
 * Translates between vbEActionMap values and the text names under which the base mapper keeps its
 * maps. Init creates the maps; push and pop turn a value into a name for the base, while the stack
 * queries turn a map's name back into a value.
 */
#include "vbActionMapManager.h"

#include "oxLog.h"

vbActionMapManager::vbActionMapManager() { m_sName = "vbActionMapManager"; }

vbActionMapManager::~vbActionMapManager() = default;

const char* vbActionMapManager::s_GetMapName(vbEActionMap map)
{
    if (map < 0 || map >= vbEActionMap_COUNT)
        return nullptr;
    const oxFixedString* text = oxEnumText<vbEActionMap>::s_GetInstance()->GetText(map);
    return text ? text->c_str() : nullptr;
}

bool vbActionMapManager::Init()
{
    // The maps are created even when the base Init fails; the answer is the base's alone.
    const bool result = camActionMapper::Init();
    CreateActionMaps();
    return result;
}

void vbActionMapManager::CreateActionMaps()
{
    // COUNT (3) has a text of its own, so the range test is what keeps it from becoming a map.
    // Names already present are skipped, so a second call adds nothing.
    for (const auto& entry : oxEnumText<vbEActionMap>::s_GetInstance()->GetValueMap())
        if (entry.first >= 0 && entry.first < vbEActionMap_COUNT && !FindMap(entry.second.c_str()))
            CreateMap(entry.second.c_str());
}

void vbActionMapManager::PushActionMap(vbEActionMap map)
{
    const char* name = s_GetMapName(map);
    OX_ASSERT(name, "ACTIONMAPPER", "vbActionMapManager::PushActionMap: no action map of value %d", (s32)map);
    // Tested apart from the assert, so a null name never reaches PushMap.
    if (name)
        PushMap(name);
}

void vbActionMapManager::PopActionMap(vbEActionMap map)
{
    const char* name = s_GetMapName(map);
    OX_ASSERT(name, "ACTIONMAPPER", "vbActionMapManager::PopActionMap: no action map of value %d", (s32)map);
    if (!name)
        return;
    // The base pops nothing from an empty stack without a word; a view state
    // leaving more often than it entered is a fault worth seeing.
    if (GetStack().empty())
    {
        OX_ERROR("ACTIONMAPPER",
                 "vbActionMapManager::PopActionMap: the map <%s> to pop is not on the stack, which is empty", name);
        return;
    }
    PopMap(name);
}

vbEActionMap vbActionMapManager::s_FindMapValue(const camActionMap* map)
{
    s32 value = vbEActionMap_COUNT;
    if (!map || !oxEnumText<vbEActionMap>::s_GetInstance()->FromText(map->GetName().c_str(), value) || value < 0 ||
        value >= vbEActionMap_COUNT)
        return vbEActionMap_COUNT;
    return (vbEActionMap)value;
}

vbEActionMap vbActionMapManager::GetActionMap() const
{
    // The empty test must come first, since back() needs an element.
    return GetStack().empty() ? vbEActionMap_COUNT : s_FindMapValue(GetStack().back());
}

std::vector<vbEActionMap> vbActionMapManager::GetActionMapStack() const
{
    std::vector<vbEActionMap> stack;
    // Foreign maps become COUNT instead of being dropped, so positions match GetStack.
    for (const camActionMap* map : GetStack())
        stack.push_back(s_FindMapValue(map));
    return stack;
}
