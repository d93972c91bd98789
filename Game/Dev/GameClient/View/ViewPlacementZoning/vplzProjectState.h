#pragma once
// The project state record of a project zone: its validity, the feedback texts
// its scripts gave, the entities the project placed, those of the element being
// placed and the project entity; handed to the PROJECT section's table
// functions as a Lua table and read back after the validation.
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
struct lua_State;
namespace LuaPlus
{
class LuaObject;
}

class vplzProjectState
{
public:
    // Validity false, lists empty, no project entity.
    void Reset();

    // The object becomes a new table of state L: "pProjectEntity" (an entity
    // handle), "vPlacedEntities" and "vCurrentEntities" (arrays of entity
    // handles from index 1), "vFeedbacks" (an empty table) and "bIsValid".
    void ToLua(LuaPlus::LuaObject& object, lua_State* L) const;
    // The feedbacks become the items 1 to the length of "vFeedbacks" (an item
    // that is not a string gives an empty text; no table, no feedback) and the
    // validity "bIsValid".
    void FromLua(const LuaPlus::LuaObject& object);

    bool m_bValid = false;
    oxVector<oxString> m_vFeedbacks;
    oxVector<ceEntity*> m_vPlacedEntities;
    oxVector<ceEntity*> m_vCurrentEntities;
    ceEntity* m_pProjectEntity = nullptr;
};
