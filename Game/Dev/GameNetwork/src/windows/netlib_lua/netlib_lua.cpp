#include "netlib_lua.h"

extern "C"
{
#include <lua.h>
}

int luaopen_netapi(lua_State* L)
{
    // Reuse a table a script may already have made under that name.
    lua_getglobal(L, "netapi");
    if (!lua_istable(L, -1))
    {
        lua_newtable(L);
        lua_setglobal(L, "netapi");
    }
    lua_pop(L, 1);
    return 1;
}
