#pragma once
// Writing history figures into Lua tables: values are pushed and set by key,
// never built into Lua text. Indexes are absolute stack indexes.
#include <lua.h>

#include "oxTypes.h"

// Pushes t[name] of the table at index, making and storing a new table when the
// field is not a table.
inline void scHistoPushSubTable(lua_State* L, s32 index, const char* name)
{
    lua_getfield(L, index, name);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, index, name);
}

inline void scHistoSetNumber(lua_State* L, s32 index, const char* key, f64 value)
{
    lua_pushnumber(L, (lua_Number)value);
    lua_setfield(L, index, key);
}

inline void scHistoSetInteger(lua_State* L, s32 index, const char* key, s64 value)
{
    lua_pushinteger(L, (lua_Integer)value);
    lua_setfield(L, index, key);
}

// A figure as a 32-bit integer: its whole part kept within the range first, so the
// conversion is always defined (NaN gives 0).
inline s64 scHistoClampedInteger(f64 value)
{
    if (!(value == value))
        return 0;
    value = value < -2147483648.0 ? -2147483648.0 : (value > 2147483647.0 ? 2147483647.0 : value);
    return (s64)value;
}

// The index made absolute (pseudo-indexes stay).
inline s32 scHistoAbsIndex(lua_State* L, s32 index)
{
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}
