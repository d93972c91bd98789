#pragma once
// Pushes the Lua form of one JSON text (objects and arrays as tables, arrays
// 1-based, null as nil) for the Lua tests that read the network peer's log.
#include <string>

struct lua_State;

// False, with nothing pushed and the reason in error, for text that is not
// one whole JSON value or nests deeper than 64.
bool ascPushJson(lua_State* L, const std::string& text, std::string& error);
