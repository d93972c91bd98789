#pragma once
// The network layer's Lua module as the script manager opens it without the
// services: the global table netapi, empty (it holds no requests). The full
// module is Netapi_Init (netapi.h).
struct lua_State;

// Opens the module in the state; returns 1 and leaves the stack as it was.
int luaopen_netapi(lua_State* L);
