// The module's element and attribute reads against a small hand-written
// userdata binding of the same data. Built with TF_BUILD_BENCHMARKS, never run
// by ctest. Target: the module at most twice the hand-written time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "netapi.h"

// Lua's own headers do not declare C linkage. Without this block the calls would be compiled
// against C++-mangled names and fail to link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
// ---- the hand-written binding: a vector of integers with v[i] and v.name ----
struct BenchInts
{
    std::vector<int> m_Values;
};

// Serves as __index for both kinds of read. A number is a zero-based element index, "name" gives
// the one-character string "x", and another string returns no result, which Lua reads as nil.
int BenchIndex(lua_State* L)
{
    BenchInts* v = static_cast<BenchInts*>(luaL_checkudata(L, 1, "BenchInts"));
    if (lua_type(L, 2) == LUA_TNUMBER)
    {
        const lua_Number i = lua_tonumber(L, 2);
        // The range is tested on the double, before the cast, because converting a negative or
        // oversized double to size_t is undefined.
        if (i < 0 || i >= static_cast<lua_Number>(v->m_Values.size()))
            return luaL_error(L, "index out of range");
        lua_pushnumber(L, v->m_Values[static_cast<size_t>(i)]);
        return 1;
    }
    if (std::strcmp(luaL_checkstring(L, 2), "name") == 0)
    {
        lua_pushlstring(L, "x", 1);
        return 1;
    }
    return 0;
}

int BenchGc(lua_State* L)
{
    // Lua frees only the userdata block itself, so the destructor must run here to release the
    // vector's heap storage.
    static_cast<BenchInts*>(luaL_checkudata(L, 1, "BenchInts"))->~BenchInts();
    return 0;
}

int BenchNew(lua_State* L)
{
    // The object is built in Lua's memory before the metatable is attached, so __gc cannot run on
    // an unconstructed vector.
    new (lua_newuserdata(L, sizeof(BenchInts))) BenchInts{std::vector<int>(10000, 1)};
    luaL_getmetatable(L, "BenchInts");
    lua_setmetatable(L, -2);
    return 1;
}

lua_State* NewState()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Netapi_Init(L);
    luaL_newmetatable(L, "BenchInts");
    lua_pushcfunction(L, &BenchIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &BenchGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    lua_register(L, "BenchInts", &BenchNew);
    return L;
}

void RunChunk(benchmark::State& state, const char* setup, const char* loop)
{
    lua_State* L = NewState();
    if (luaL_dostring(L, setup) != 0)
    {
        // The message string belongs to the state, so it is reported before lua_close.
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    // Compiled once and kept in the registry, so that the timed loop measures running the chunk
    // and not parsing it.
    luaL_loadstring(L, loop);
    const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state)
    {
        // lua_pcall consumes the function, so it is fetched again for each pass.
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        if (lua_pcall(L, 0, 0, 0) != 0)
        {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    lua_close(L);
}

// One pass reads indices 0 to 9999, matching the 10000 ones in both vectors. The global is copied
// to a local first so that global lookups stay out of the measurement.
const char* const s_IndexLoop = "local v = V local s = 0 for i = 0, 9999 do s = s + v[i] end";
const char* const s_AttributeLoop = "local k = K local s = 0 for i = 1, 10000 do s = s + #k.m_Mod end";
const char* const s_HandAttributeLoop = "local k = K local s = 0 for i = 1, 10000 do s = s + #k.name end";

void BM_ModuleIndexReads(benchmark::State& state) { RunChunk(state, "V = netapi.IntVector(10000, 1)", s_IndexLoop); }
void BM_HandIndexReads(benchmark::State& state) { RunChunk(state, "V = BenchInts()", s_IndexLoop); }
void BM_ModuleAttributeReads(benchmark::State& state)
{
    RunChunk(state, "K = netapi.ServerKey() K.m_Mod = 'x'", s_AttributeLoop);
}
void BM_HandAttributeReads(benchmark::State& state) { RunChunk(state, "K = BenchInts()", s_HandAttributeLoop); }
} // namespace

BENCHMARK(BM_ModuleIndexReads);
BENCHMARK(BM_HandIndexReads);
BENCHMARK(BM_ModuleAttributeReads);
BENCHMARK(BM_HandAttributeReads);
