/*
 * Writes city bonuses into a Lua table. scFillBonusLua opens each sub-table with PushSubTable,
 * copies values into it and pops it again, so the stack ends at the height it started from.
 * Sub-tables already present are reused and keep their other keys, and a null source adds nothing
 * to its sub-table.
 */
#include "scBonusLua.h"

#include <cmath>
#include <cstdio>

#include <lua.h>

#include "scBonusTable.h"

namespace
{
// Pushes the table t[name], made when missing.
void PushSubTable(lua_State* state, s32 index, const char* name)
{
    // The index has to be absolute, since the pushes below would shift a relative one. Found or
    // made, exactly one table stays on the stack for the caller to pop.
    lua_getfield(state, index, name);
    if (lua_istable(state, -1))
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    // lua_setfield pops what it stores, so a second reference is pushed to keep the table on the
    // stack.
    lua_pushvalue(state, -1);
    lua_setfield(state, index, name);
}

void SetEntries(lua_State* state, s32 index, const scBonusTable* table, bool integers)
{
    if (!table)
        return;
    for (const scBonusTable::Entry& entry : *table)
    {
        // Truncation goes towards zero: 2.9 is written as 2 and -2.9 as -2.
        if (integers)
            lua_pushnumber(state, (lua_Number)(s64)std::trunc(entry.m_fValue));
        else
            lua_pushnumber(state, (lua_Number)entry.m_fValue);
        lua_setfield(state, index, entry.m_Name.c_str());
    }
}
} // namespace

void scFillBonusLua(lua_State* state, s32 bonusIndex, const scBonusLuaValues& values)
{
    if (!state)
        return;
    if (values.m_bTokensAlways || (values.m_pTokens && !values.m_pTokens->empty()))
    {
        PushSubTable(state, bonusIndex, "Token");
        SetEntries(state, lua_gettop(state), values.m_pTokens, true);
        lua_pop(state, 1);
    }
    PushSubTable(state, bonusIndex, "Citizen");
    PushSubTable(state, lua_gettop(state), "Satisfaction");
    const s32 satisfaction = lua_gettop(state);
    PushSubTable(state, satisfaction, "Global");
    if (values.m_pGlobal)
        for (u32 i = 0; i < values.m_pGlobal->size(); ++i)
        {
            // Keys count from 1 while the list counts from 0, so entry 0 becomes R1.
            char key[16];
            std::snprintf(key, sizeof(key), "R%u", i + 1);
            lua_pushnumber(state, (lua_Number)(*values.m_pGlobal)[i]);
            lua_setfield(state, -2, key);
        }
    lua_pop(state, 1);
    PushSubTable(state, satisfaction, "Services");
    SetEntries(state, lua_gettop(state), values.m_pServices, false);
    lua_pop(state, 3); // Services, Satisfaction, Citizen
    PushSubTable(state, bonusIndex, "Resource");
    const s32 resource = lua_gettop(state);
    const struct
    {
        const char* name;
        const scBonusTable* table;
    } groups[] = {{"FirmBuyPrice", values.m_pFirmBuyPrice},
                  {"FirmSellPrice", values.m_pFirmSellPrice},
                  {"CityConsumption", values.m_pCityConsumption},
                  {"FirmProduction", values.m_pFirmProduction},
                  {"FirmConsumption", values.m_pFirmConsumption}};
    for (const auto& group : groups)
    {
        PushSubTable(state, resource, group.name);
        SetEntries(state, lua_gettop(state), group.table, false);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}
