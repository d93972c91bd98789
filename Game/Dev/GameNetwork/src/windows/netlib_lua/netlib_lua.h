#pragma once
// The network layer's Lua module: the global table netapi. Its requests come
// with the network transport; for now the table is opened empty.
struct lua_State;

// Opens the module in the state; leaves the netapi table on the stack (one result).
int luaopen_netapi(lua_State* L);
