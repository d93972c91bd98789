// 10^6 table calls (two numbers -> number) through the table dispatch against a
// bare lua_CFunction doing the same work, both called with the method syntax.
#include <benchmark/benchmark.h>

#include "LuaPlus.h"
#include "csScriptDispatch.h"

namespace
{
class Adder : public csScriptTarget
{
public:
    [[gnu::noinline]] double Add(double a, double b) { return a + b; }
};

// What a hand-written binding of the same call does: the object from the
// table's __object, both arguments checked as numbers, the member called.
int BareAdd(lua_State* L)
{
    lua_getfield(L, 1, "__object");
    Adder* adder = static_cast<Adder*>(static_cast<csScriptTarget*>(lua_touserdata(L, -1)));
    const double a = luaL_checknumber(L, 2);
    const double b = luaL_checknumber(L, 3);
    lua_pushnumber(L, adder->Add(a, b));
    return 1;
}

struct Bench
{
    Bench()
    {
        state = LuaState::Create(true);
        L = state->GetCState();
        csScriptTarget::s_Add(&adder);
        LuaObject globals = state->GetGlobals();
        LuaObject meta = globals.CreateTable("MetaT");
        meta.SetObject("__index", meta);
        LuaObject t = globals.CreateTable("T");
        t.SetLightUserData("__object", static_cast<csScriptTarget*>(&adder));
        t.SetMetaTable(meta);
        csScriptDispatch::RegisterMethod(meta, "Add", &Adder::Add);
        meta.Register("BareAdd", &BareAdd);
        luaL_loadstring(L, "local T = T for i = 1, 1000000 do local r = T:Add(i, 1) end");
        dispatched = luaL_ref(L, LUA_REGISTRYINDEX);
        luaL_loadstring(L, "local T = T for i = 1, 1000000 do local r = T:BareAdd(i, 1) end");
        bare = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Bench() { LuaState::Destroy(state); }
    void Run(int ref)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_call(L, 0, 0);
    }
    Adder adder;
    LuaState* state;
    lua_State* L;
    int dispatched, bare;
};

void BM_DispatchedTableCall(benchmark::State& s)
{
    Bench b;
    for (auto _ : s)
        b.Run(b.dispatched);
}
BENCHMARK(BM_DispatchedTableCall)->Unit(benchmark::kMillisecond);

void BM_BareCFunction(benchmark::State& s)
{
    Bench b;
    for (auto _ : s)
        b.Run(b.bare);
}
BENCHMARK(BM_BareCFunction)->Unit(benchmark::kMillisecond);
} // namespace
