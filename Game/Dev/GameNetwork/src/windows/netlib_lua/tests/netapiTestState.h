#pragma once
// A fresh Lua state with the netapi module open, and a runner that gives a
// chunk's results (or its error) as one text for table-driven rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// One table row: a chunk and what it gives, run after the setup chunk.
struct netapiRow
{
    const char* m_pChunk;
    const char* m_pExpected;
    const char* m_pSetup = "";
};

// The rows with one setup chunk before each.
template <size_t N>
std::vector<netapiRow> netapiWithSetup(const char* setup, const netapiRow (&rows)[N])
{
    std::vector<netapiRow> out(rows, rows + N);
    for (netapiRow& row : out)
        row.m_pSetup = setup;
    return out;
}

// Each row runs in a fresh state (the one test body, netapiTestState.cpp);
// every table instantiates it under its own name.
class netapiRowTest : public ::testing::TestWithParam<netapiRow>
{};
