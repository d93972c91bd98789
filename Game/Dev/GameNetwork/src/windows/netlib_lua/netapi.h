#pragma once
// Opens the netapi Lua module with every bound class, function and constant.
struct lua_State;

// Registers the module in the state (global netapi); returns 1 and leaves no
// value on the stack.
int Netapi_Init(lua_State* L);
