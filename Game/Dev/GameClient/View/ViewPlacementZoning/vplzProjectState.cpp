/*
 * Carries a project's state to Lua scripts and back. ToLua writes entities as numeric handles,
 * while FromLua takes back just the feedback texts and the validity, so a script cannot change the
 * entity lists.
 */
#include "vplzProjectState.h"

#include "LuaPlus.h"
#include "sbSimLinks.h"

void vplzProjectState::Reset()
{
    m_bValid = false;
    m_vFeedbacks.clear();
    m_vPlacedEntities.clear();
    m_vCurrentEntities.clear();
    m_pProjectEntity = nullptr;
}

namespace
{
// Scripts are told entities by the entity manager's handle (0 without one),
// never by address.
f64 Handle(ceEntity* entity)
{
    const sbSimLinks& links = sbSimLinks::s_Get();
    return entity && links.m_pfnEntityHandle ? (f64)links.m_pfnEntityHandle(entity) : 0.0;
}

void EntityArray(LuaPlus::LuaObject& table, const char* name, const oxVector<ceEntity*>& entities)
{
    LuaPlus::LuaObject array = table.CreateTable(name, (int)entities.size());
    int index = 1;
    // A null entity still takes its place as 0, so positions match the C++ list shifted by one.
    for (ceEntity* entity : entities)
        array.SetNumber(index++, Handle(entity));
}
} // namespace

void vplzProjectState::ToLua(LuaPlus::LuaObject& object, lua_State* L) const
{
    object.AssignNewTable(L);
    object.SetNumber("pProjectEntity", Handle(m_pProjectEntity));
    EntityArray(object, "vPlacedEntities", m_vPlacedEntities);
    EntityArray(object, "vCurrentEntities", m_vCurrentEntities);
    object.CreateTable("vFeedbacks");
    object.SetBoolean("bIsValid", m_bValid);
}

void vplzProjectState::FromLua(const LuaPlus::LuaObject& object)
{
    // Old feedbacks go even when the object is no table; the validity then stays as it was.
    m_vFeedbacks.clear();
    if (!object.IsTable())
        return;
    const LuaPlus::LuaObject feedbacks = object.GetByName("vFeedbacks");
    if (feedbacks.IsTable())
    {
        // The count is the table's own length: nothing is reserved from a number
        // the script gives.
        const int count = feedbacks.GetN();
        for (int i = 1; i <= count; ++i)
        {
            const LuaPlus::LuaObject item = feedbacks.GetByIndex(i);
            // A non-string item keeps its position: the items "a", true, "b" become "a", an empty
            // text and "b".
            m_vFeedbacks.push_back(item.IsString() ? oxString(item.ToString()) : oxString());
        }
    }
    m_bValid = object.GetByName("bIsValid").GetBoolean();
}
