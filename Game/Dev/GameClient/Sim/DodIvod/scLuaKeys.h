#pragma once
// Key texts of Lua fields written many times, kept interned in the registry: a list
// of keys becomes, once per Lua state, a table of its strings (1 to count) stored
// under the list's address, so that a write fetches its key by index and hashes no
// text. The writes honour metamethods as lua_setfield and lua_getfield do. Indexes
// are absolute stack indexes.
#include <lua.h>

#include "oxTypes.h"

class scLuaKeys
{
public:
    // Pushes the table of the count keys of names (made on first use in this state)
    // and answers its index. May raise a Lua error (call it protected).
    static s32 Push(lua_State* L, const char* const* names, s32 count);
    // table[key k] = value.
    static void SetNumber(lua_State* L, s32 keys, s32 k, s32 table, f64 value)
    {
        lua_rawgeti(L, keys, k + 1);
        lua_pushnumber(L, (lua_Number)value);
        lua_settable(L, table);
    }
    // Pushes table[key k] and, when it is no table, a new table stored there.
    static void PushSubTable(lua_State* L, s32 keys, s32 k, s32 table)
    {
        lua_rawgeti(L, keys, k + 1);
        lua_gettable(L, table);
        if (lua_istable(L, -1))
            return;
        lua_pop(L, 1);
        lua_newtable(L);
        lua_rawgeti(L, keys, k + 1);
        lua_pushvalue(L, -2);
        lua_settable(L, table);
    }
};
