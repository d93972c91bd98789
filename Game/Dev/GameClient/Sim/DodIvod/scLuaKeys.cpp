#include "scLuaKeys.h"

s32 scLuaKeys::Push(lua_State* L, const char* const* names, s32 count)
{
    void* id = const_cast<void*>(static_cast<const void*>(names));
    lua_pushlightuserdata(L, id);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // A table of another length (the registry changed by a script) is made anew.
    if (lua_istable(L, -1) && (s32)lua_objlen(L, -1) == count)
        return lua_gettop(L);
    lua_pop(L, 1);
    lua_createtable(L, count, 0);
    for (s32 k = 0; k < count; ++k)
    {
        lua_pushstring(L, names[k]);
        lua_rawseti(L, -2, k + 1);
    }
    lua_pushlightuserdata(L, id);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return lua_gettop(L);
}
