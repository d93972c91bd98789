// One step of the ski domain with 3,000 objects (1,000 activities and 2,000
// staying tourists) whose script methods do nothing, against the same tables
// built and read with the raw Lua C API: the tables one step hands to the
// script are taken down once as lists of fields, then replayed into new
// tables, the five methods called and every top-level field read back. The
// ratio printed is domain step / raw tables, aimed at 1.5 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <lualib.h>

#include <memory>
#include <string>
#include <vector>

#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"
#include "scTimer.h"

namespace
{
// Ready compares both counts with the lists taken down, and SetItemsProcessed adds them, so a
// change here also needs the numbers in the benchmark names and error texts changed.
constexpr u32 k_ScriptBuildings = 1000;
constexpr u32 k_ScriptTourists = 2000;

const char* const k_ScriptDomain = R"(
GemSki = {Configuration = {}, Events = {}}
function GemSki:UpdateGauges(tourists, phase) end
function GemSki:CheckResources(resources, buildings, phase) end
function GemSki:SelectActivity(buildings, tourists, phase) end
function GemSki:DomainUpdate(tourists, shuttles, lines, paths, phase) end
function GemSki:ApplyAction(buildings, phase) end
)";

// One field of a table taken down: a value, or a nested table of fields.
struct pesScriptField
{
    std::string m_sKey;
    // Integer keys land here, so an entry at [3] is kept as an empty m_sKey with index 3.
    s32 m_iIndex = 0; // used when the key is empty
    s32 m_iType = LUA_TNIL;
    // Holds booleans as well, true as 1.0 and false as 0.0; m_iType tells the two apart when the
    // field is replayed.
    lua_Number m_dNumber = 0.0;
    std::string m_sText;
    std::vector<pesScriptField> m_vChildren;
};

// Walks the table with lua_next and recurses into nested tables. The index must be absolute,
// because the key and value pushed on each turn would shift a relative one. A table that contains
// itself must not be passed, as the recursion ends only at values that are no tables.
std::vector<pesScriptField> ScriptTakeDown(lua_State* L, s32 table)
{
    std::vector<pesScriptField> fields;
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        pesScriptField field;
        // The type is tested before lua_tostring because that call turns a number key into a
        // string in place, which would make the next lua_next lose its position.
        if (lua_type(L, -2) == LUA_TSTRING)
            field.m_sKey = lua_tostring(L, -2);
        else
            field.m_iIndex = (s32)lua_tonumber(L, -2);
        field.m_iType = lua_type(L, -1);
        if (field.m_iType == LUA_TNUMBER || field.m_iType == LUA_TBOOLEAN)
            field.m_dNumber = field.m_iType == LUA_TNUMBER ? lua_tonumber(L, -1) : lua_toboolean(L, -1);
        else if (field.m_iType == LUA_TSTRING)
            field.m_sText = lua_tostring(L, -1);
        else if (field.m_iType == LUA_TTABLE)
            field.m_vChildren = ScriptTakeDown(L, lua_gettop(L));
        fields.push_back(std::move(field));
        // Only the value is popped; the key stays on the stack, where lua_next needs it to find
        // the following entry.
        lua_pop(L, 1);
    }
    return fields;
}

// Builds one new table from the fields and leaves it on top of the stack, where the caller's set
// call takes it. A nested table is built by the same method and then stored like a plain value.
void ScriptReplay(lua_State* L, const std::vector<pesScriptField>& fields)
{
    // The hash part is sized for all fields at once, so that string keys cause no rehash while the
    // table is filled.
    lua_createtable(L, 0, (s32)fields.size());
    const s32 table = lua_gettop(L);
    for (const pesScriptField& field : fields)
    {
        switch (field.m_iType)
        {
        case LUA_TNUMBER:
            lua_pushnumber(L, field.m_dNumber);
            break;
        case LUA_TBOOLEAN:
            lua_pushboolean(L, field.m_dNumber != 0.0);
            break;
        case LUA_TSTRING:
            lua_pushstring(L, field.m_sText.c_str());
            break;
        case LUA_TTABLE:
            ScriptReplay(L, field.m_vChildren);
            break;
        default:
            // Nothing was pushed for this type, so the set below must be skipped: it would pop the
            // new table itself instead of a value. Functions and userdata are therefore left out
            // of the replay.
            continue;
        }
        if (field.m_sKey.empty())
            lua_rawseti(L, table, field.m_iIndex);
        else
            lua_setfield(L, table, field.m_sKey.c_str());
    }
}

class pesSkiScriptBenchCity : public pesGemTouristTest
{
public:
    // Empty, since the class borrows only the test's fixture and is created directly by City
    // rather than by a test runner.
    void TestBody() override {}
    pesSkiScriptBenchCity()
    {
        // No runner calls SetUp here, so the constructor does it before anything touches the Lua
        // state or the component managers; the destructor calls TearDown in the same way.
        SetUp();
        luaL_openlibs(m_pLua);
        // The script has to run before the global GemSki is fetched below, since running it is
        // what creates that table.
        luaL_dostring(m_pLua, k_ScriptDomain);
        m_Domain.SetDomain("GemSki");
        lua_getglobal(m_pLua, "GemSki");
        m_Domain.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        m_Domain.OnNotify(32, 0, const_cast<char*>("GemSki"));
        cmIgniteContext context;
        m_Domain.Ignite(context);
        m_Domain.GetDomainTimer()->SetTurnStepCount(40);
        // Phase 2: no turn start, the same work every step.
        m_Domain.GetDomainTimer()->SetCounters(0, 5, 0);
        const std::string design = "<GemTourismBuilding><Name>Hut</Name><Upgrades><Upgrade1><Base><Category>C"
                                   "</Category><IsActivity>1</IsActivity></Base><Activity><TouristCapacityPerStep>"
                                   "10</TouristCapacityPerStep></Activity></Upgrade1></Upgrades></GemTourismBuilding>";
        // Kept as a member because every building is created from this one prototype, which so
        // lives as long as the city.
        m_pPrototype = std::make_unique<ceEntityPrototype>();
        m_pPrototype->AddSection(SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings, design).release());
        for (u32 b = 0; b < k_ScriptBuildings; ++b)
            m_Domain.OnNotify(37, 0, m_pBuildingComponents->CreateComponent(nullptr, m_pPrototype.get()));
        // One table serves all the tourists: its stack index stays valid through the loop, and it
        // is popped only after the last InitFromLua.
        const s32 stay = Table("{StayDuration = 1000000, MoneyPerTourist = 100}");
        for (u32 t = 0; t < k_ScriptTourists; ++t)
        {
            pesCoGemTourist* tourist = NewTourist();
            m_Domain.OnNotify(37, 0, tourist);
            tourist->SetState(pesEGemTouristState_STAYING);
            tourist->InitFromLua(m_pLua, stay);
        }
        lua_pop(m_pLua, 1);
        // The tables of one step, taken down for the raw side.
        m_Domain.UpdateTouristActivity();
        lua_getglobal(m_pLua, "GemSki");
        for (const char* key : {"Buildings", "Tourists"})
        {
            lua_getfield(m_pLua, -1, key);
            std::vector<std::vector<pesScriptField>>& out = key[0] == 'B' ? m_vBuildingTables : m_vTouristTables;
            // Lua lists start at 1 and the walk stops at the first entry that is no table, so a
            // gap shortens the list and Ready then returns false.
            for (s32 i = 1;; ++i)
            {
                lua_rawgeti(m_pLua, -1, i);
                if (!lua_istable(m_pLua, -1))
                {
                    lua_pop(m_pLua, 1);
                    break;
                }
                out.push_back(ScriptTakeDown(m_pLua, lua_gettop(m_pLua)));
                lua_pop(m_pLua, 1);
            }
            lua_pop(m_pLua, 1);
        }
        lua_pop(m_pLua, 1);
    }
    ~pesSkiScriptBenchCity() override
    {
        m_Domain.Stop();
        // The first component is destroyed until none is left, so no index has to be kept while
        // the list shrinks. This happens after the domain is stopped and before TearDown.
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_Domain.SetDomain(nullptr, 0);
        TearDown();
    }
    lua_State* Lua() const { return m_pLua; }
    // Guards the comparison: with fewer objects handed out, both sides would time less work than
    // their names say.
    bool Ready() const
    {
        return m_vBuildingTables.size() == k_ScriptBuildings && m_vTouristTables.size() == k_ScriptTourists;
    }
    // The raw side: the same tables replayed, the five methods called, every
    // top-level field of every table read back.
    void Raw()
    {
        lua_State* L = m_pLua;
        lua_getglobal(L, "GemSki");
        // An absolute index, used by the three lambdas while the stack grows above it and by the
        // final lua_settop to restore the height found on entry.
        const s32 domain = lua_gettop(L);
        const auto list = [&](const char* key, const std::vector<std::vector<pesScriptField>>& tables) {
            lua_createtable(L, (s32)tables.size(), 0);
            for (u32 i = 0; i < tables.size(); ++i)
            {
                ScriptReplay(L, tables[i]);
                lua_rawseti(L, -2, (s32)i + 1);
            }
            // Stored under the key the step's own list was read from, so the previous list is
            // replaced and becomes garbage for the collector step in the timed loop.
            lua_setfield(L, domain, key);
        };
        list("Buildings", m_vBuildingTables);
        list("Tourists", m_vTouristTables);
        // Pushes the method, the domain as self, the named lists and the phase 2. SelectActivity
        // thus gets 2 lists + 2 = 4 arguments. lua_pcall removes the function and its arguments
        // and keeps no result.
        const auto call = [&](const char* method, std::initializer_list<const char*> fields) {
            lua_getfield(L, domain, method);
            lua_pushvalue(L, domain);
            for (const char* field : fields)
                lua_getfield(L, domain, field);
            lua_pushinteger(L, 2);
            lua_pcall(L, (s32)fields.size() + 2, 0, 0);
        };
        call("UpdateGauges", {"Tourists"});
        call("CheckResources", {"Buildings", "Buildings"});
        call("SelectActivity", {"Buildings", "Tourists"});
        // Four lists match the four list parameters of the script method, which makes 6 arguments
        // with self and the phase.
        call("DomainUpdate", {"Tourists", "Tourists", "Tourists", "Tourists"});
        call("ApplyAction", {"Buildings"});
        const auto read = [&](const char* key, const std::vector<std::vector<pesScriptField>>& tables) {
            lua_getfield(L, domain, key);
            for (u32 i = 0; i < tables.size(); ++i)
            {
                lua_rawgeti(L, -1, (s32)i + 1);
                // Fields with integer keys are skipped, and a nested table is fetched as one value
                // without reading its contents. DoNotOptimize keeps the compiler from dropping a
                // read whose result is unused.
                for (const pesScriptField& field : tables[i])
                    if (!field.m_sKey.empty())
                    {
                        lua_getfield(L, -1, field.m_sKey.c_str());
                        benchmark::DoNotOptimize(lua_tonumber(L, -1));
                        lua_pop(L, 1);
                    }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        };
        read("Buildings", m_vBuildingTables);
        read("Tourists", m_vTouristTables);
        // Drops the domain table and also the error message that a failed lua_pcall leaves on the
        // stack, so repeated iterations do not make it grow.
        lua_settop(L, domain - 1);
    }

    pesNewManagerTourist m_Domain;
    std::unique_ptr<ceEntityPrototype> m_pPrototype;
    std::vector<std::vector<pesScriptField>> m_vBuildingTables;
    std::vector<std::vector<pesScriptField>> m_vTouristTables;
};

pesSkiScriptBenchCity& City()
{
    // Built on first use and shared by both benchmarks, so they work on the same objects. It is
    // never deleted, hence its destructor does not run at exit.
    static pesSkiScriptBenchCity* s_pCity = new pesSkiScriptBenchCity();
    return *s_pCity;
}

void DomainStepWith3000Objects(benchmark::State& state)
{
    // This first call to City also builds the city, which keeps the setup out of the timed loop.
    if (!City().Ready())
    {
        state.SkipWithError("the domain's step did not hand out 1,000 buildings and 2,000 tourists");
        return;
    }
    for (auto _ : state)
    {
        City().m_Domain.UpdateTouristActivity();
        // The collector step is timed on both sides, so each one pays for garbage from the tables
        // it creates.
        lua_gc(City().Lua(), LUA_GCSTEP, 0);
    }
    // Each iteration counts 1,000 + 2,000 = 3,000 items, the same on both sides, so the item rates
    // can be compared.
    state.SetItemsProcessed(state.iterations() * (k_ScriptBuildings + k_ScriptTourists));
}

void RawLuaTablesWith3000Objects(benchmark::State& state)
{
    if (!City().Ready())
    {
        state.SkipWithError("the domain's step did not hand out 1,000 buildings and 2,000 tourists");
        return;
    }
    for (auto _ : state)
    {
        City().Raw();
        lua_gc(City().Lua(), LUA_GCSTEP, 0);
    }
    state.SetItemsProcessed(state.iterations() * (k_ScriptBuildings + k_ScriptTourists));
}
} // namespace

BENCHMARK(DomainStepWith3000Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLuaTablesWith3000Objects)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The two names must match the registered functions, and the ratio can only be printed once
    // both have run.
    reporter.PrintRatio("DomainStepWith3000Objects", "RawLuaTablesWith3000Objects",
                        "one domain step over the same tables built and read with the raw Lua C API, at most 1.5 "
                        "wanted");
    return 0;
}
