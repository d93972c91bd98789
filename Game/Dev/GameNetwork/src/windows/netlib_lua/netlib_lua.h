#pragma once
// The network layer's Lua module: the global table netapi, opened empty (it
// holds no requests).
struct lua_State;

// Opens the module in the state; leaves the netapi table on the stack (one result).
int luaopen_netapi(lua_State* L);
