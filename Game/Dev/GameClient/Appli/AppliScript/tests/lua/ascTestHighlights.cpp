// The Test table's probes of the CitizenMgr building highlights on the running test city:
// the highlight a building display holds, and the highlight the City tables build.
#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbHighlightDesc.h"
#include "dtHighlightState.h"

namespace
{
// Here what is the whole error text, used as it stands when there is no script manager or no Lua
// state.
LuaPlus::LuaObject HighlightTable(const char* what)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState())
        throw LuaPlus::LuaException(what);
    LuaPlus::LuaObject table;
    table.AssignNewTable(scripts->GetLuaState()->GetCState());
    return table;
}

// Adds the four channels to a table the caller already made, next to its other fields, so both
// probes report colours under the same keys.
void HighlightColour(LuaPlus::LuaObject& table, const mgColor& colour)
{
    table.SetInteger("r", colour.r);
    table.SetInteger("g", colour.g);
    table.SetInteger("b", colour.b);
    table.SetInteger("a", colour.a);
}
} // namespace

void ascTestAPI::RegisterHighlightProbes()
{
    RegisterFunction("Test", "HighlightOf", &ascTestAPI::HighlightOf);
    RegisterFunction("Test", "MakeHighlight", &ascTestAPI::MakeHighlight);
}

// Reads what the building's display holds now. The colour is reported even when "on" is false, so
// a script has to look at "on" before it judges the colour.
LuaPlus::LuaObject ascTestAPI::HighlightOf(u32 id)
{
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    auto* display =
        entity ? dynamic_cast<dbCoBuildingDisplay*>(entity->GetComponentExact(dbCoBuildingDisplay::E_COMPONENT_TYPE))
               : nullptr;
    if (!display)
        throw LuaPlus::LuaException("HighlightOf: no building display for that ID");
    LuaPlus::LuaObject table = HighlightTable("HighlightOf: no script manager runs");
    table.SetBoolean("on", display->IsPlacementHighlighted());
    HighlightColour(table, display->GetPlacementHighlight());
    return table;
}

// Builds a highlight with the City tables' own helper and applies it to no building, so a script
// can see how the four arguments are converted.
LuaPlus::LuaObject ascTestAPI::MakeHighlight(s32 red, s32 green, s32 blue, s32 alpha)
{
    const dbHighlightDesc highlight = ascCityAPI::s_MakeHighlight(red, green, blue, alpha);
    LuaPlus::LuaObject table = HighlightTable("MakeHighlight: no script manager runs");
    table.SetBoolean("on", highlight.m_bEnabled);
    HighlightColour(table, highlight.m_Color);
    // Kind and opacity come from the road part of the description, which is held apart from the
    // colour written above.
    table.SetInteger("kind", (s32)highlight.m_Road.GetColor());
    table.SetInteger("opacity", highlight.m_Road.GetOpacityByte());
    return table;
}
