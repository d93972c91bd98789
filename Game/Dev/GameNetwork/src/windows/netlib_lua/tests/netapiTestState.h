#pragma once
// A fresh Lua state with the netapi module open, and a runner that gives a
// chunk's results (or its error) as one text for table-driven rows.
#include <string>

struct lua_State;

class netapiTestState
{
public:
    netapiTestState();
    ~netapiTestState();
    netapiTestState(const netapiTestState&) = delete;
    netapiTestState& operator=(const netapiTestState&) = delete;

    // Runs the chunk; its results joined by "," (tostring of each, strings
    // quoted with %q-like escapes for zero bytes as \0), or "error: " and the
    // error value.
    std::string Run(const std::string& chunk);
    lua_State* L() { return m_pState; }

private:
    lua_State* m_pState;
};

// One table row: a chunk and what it gives.
struct netapiRow
{
    const char* m_pChunk;
    const char* m_pExpected;
};
