// The city history's export into an existing "Sim" table (a step with 4 richness
// levels of 6 satisfaction layers and 50 resource lines), against raw
// lua_pushnumber and lua_setfield of the same fields into the same tables.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scHistoCity.h"

namespace
{
// The record list in ExportWorld's constructor names richness entries 0 to 3 by hand, so this
// count must not drop below 4, and raising it leaves the added levels without satisfaction layers.
constexpr u32 kRichness = 4;
constexpr u32 kResources = 50;
constexpr u32 kLayers = 6;

// One table of the exported tree: its registry reference and its number fields.
struct ExportedTable
{
    int m_iRef;
    std::vector<std::pair<std::string, double>> m_vFields;
};

// Builds the Lua state and a filled history step, exports once so that the nested tables exist,
// then lets Collect record them. Later exports and raw writes therefore both work on tables that
// are already there.
struct ExportWorld
{
    ExportWorld()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        L = luaL_newstate();
        luaL_openlibs(L);
        city.Init();
        scHistoStep& step = *city.GetCurrentStep();
        step.Resource.resize(kResources);
        for (u32 i = 0; i < kResources; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "resource_%02u", i);
            step.Resource[i].ResourceName = name;
            step.Resource[i].QtyProduced = i;
        }
        step.CitizenRichness.resize(kRichness);
        step.TouristRichness.resize(kRichness);
        for (scHistoCitizen* record : {&step.CitizenAll, &step.CitizenRichness[0], &step.CitizenRichness[1],
                                       &step.CitizenRichness[2], &step.CitizenRichness[3]})
        {
            record->NbCitizen = 100;
            // Layers run from "Layer0" with 0.0 to "Layer5" with 5.0, giving all five records the
            // same six names.
            for (u32 k = 0; k < kLayers; ++k)
            {
                char layer[16];
                std::snprintf(layer, sizeof(layer), "Layer%u", k);
                record->Satisfaction.SetLayer(layer, (f32)k);
            }
        }
        step.Money.Cash = 1000.0;
        lua_newtable(L);
        lua_setglobal(L, "Sim");
        Export();
        lua_getglobal(L, "Sim");
        Collect(lua_gettop(L));
        lua_pop(L, 1);
    }
    ~ExportWorld() { lua_close(L); }
    void Export()
    {
        lua_getglobal(L, "Sim");
        city.ExportToLua(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    // Every table below the one at index, with its number fields.
    void Collect(int index)
    {
        // The index must be absolute, because the pushes below would shift what a negative one
        // refers to. The tables must form a tree, since a cycle would recurse without end.
        ExportedTable table;
        lua_pushvalue(L, index);
        table.m_iRef = luaL_ref(L, LUA_REGISTRYINDEX);
        std::vector<int> children;
        lua_pushnil(L);
        while (lua_next(L, index) != 0)
        {
            // The key's type is tested before lua_tostring, which would turn a numeric key into a
            // string in place and confuse lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER)
                table.m_vFields.emplace_back(lua_tostring(L, -2), lua_tonumber(L, -1));
            else if (lua_istable(L, -1))
            {
                // luaL_ref pops the child table, so a nil takes its place and the shared pop below
                // still leaves the key on top for lua_next. Children wait in the registry until
                // this traversal is over.
                children.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
                lua_pushnil(L);
            }
            lua_pop(L, 1);
        }
        tables.push_back(table);
        for (int child : children)
        {
            lua_rawgeti(L, LUA_REGISTRYINDEX, child);
            Collect(lua_gettop(L));
            lua_pop(L, 1);
        }
    }
    lua_State* L = nullptr;
    scHistoCity city;
    std::vector<ExportedTable> tables;
};

ExportWorld& TheWorld()
{
    // Built on the first call, before either timed loop starts, and then shared by both
    // benchmarks.
    static ExportWorld s_World;
    return s_World;
}

void HistoryExportToLua(benchmark::State& state)
{
    ExportWorld& world = TheWorld();
    for (auto _ : state)
        world.Export();
}

void RawPushAndSetField(benchmark::State& state)
{
    ExportWorld& world = TheWorld();
    lua_State* L = world.L;
    for (auto _ : state)
        for (const ExportedTable& table : world.tables)
        {
            // The table sits at -2 once a number is pushed, and lua_setfield pops that number, so
            // the table is on top again for the next field.
            lua_rawgeti(L, LUA_REGISTRYINDEX, table.m_iRef);
            for (const auto& field : table.m_vFields)
            {
                lua_pushnumber(L, field.second);
                lua_setfield(L, -2, field.first.c_str());
            }
            lua_pop(L, 1);
        }
}
} // namespace

BENCHMARK(HistoryExportToLua);
BENCHMARK(RawPushAndSetField);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "HistoryExportToLua", "RawPushAndSetField",
                                    "the history export over raw pushes of the same fields (at most 2 expected)");
}
