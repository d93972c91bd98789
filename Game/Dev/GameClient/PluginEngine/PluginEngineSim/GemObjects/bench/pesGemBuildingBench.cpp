// The tourism buildings' read-back of the domain script's results: 200 activities
// with 30 listed tourists each (payments within the budgets, served list and
// noise, ranking by priority, the five weightiest comments), against a plain loop
// doing the same on arrays with std::sort. Before timing both must give the same
// incomes and comments. The ratio printed is read-back / plain loop, aimed at 2 or
// less; a second ratio is over the plain loop reading its tourists from the same
// Lua tables as the read-back does. "PlainArraysReadRawFromTheTables" reads those
// tables' tourist lists with the fewest C API calls. "PlainReadFromTablesAndTourists"
// is the floor of the read-back: every entry field it reads, read raw, the handles
// checked, and each listed tourist's own budget, priority and comment, the results
// in plain arrays (equal to the read-back's before timing). The rows "...InTurn"
// time two sides alternately, their counter "ratio" being the first side's time
// over the second's.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gtbPsRecords.h"
#include "pesGemLuaHandle.h"
#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"

namespace
{
constexpr u32 k_Buildings = 200;
constexpr u32 k_PerBuilding = 30;
constexpr f32 k_Price = 10.0f;
const char* const k_BenchDesign = "<Upgrades><Upgrade1><Base><Category>LEISURE</Category><IsActivity>1</IsActivity>"
                                  "</Base><Activity><TouristCapacityPerStep>30</TouristCapacityPerStep>"
                                  "<PriceForTourist>10</PriceForTourist><NoisePerTourist>1.5</NoisePerTourist>"
                                  "</Activity></Upgrade1></Upgrades>";

// The same work on arrays: tourist i of building b is b * 30 + i.
struct pesPlainComment
{
    const char* m_szKey;
    s32 m_iHour;
    s32 m_iLifeTime;
    bool m_bIsOK;
};
// Where the plain loop takes its tourists from: its arrays, the script's tables
// read with lua_getfield, or those tables read with the fewest C API calls.
enum class pesPlainRead
{
    ARRAYS,
    TABLES,
    TABLES_RAW,
    TABLES_AND_TOURISTS,
};
struct pesPlainBuilding
{
    std::vector<u32> m_vServed;
    std::vector<u32> m_vRanked;
    std::vector<pesPlainComment> m_vComments;
    f32 m_fIncomes = 0.0f;
    f32 m_fNoise = 0.0f;
    f32 m_fMaintenance = 0.0f;
};

class pesGemBenchCity : public pesGemTouristTest
{
public:
    void TestBody() override {}
    pesGemBenchCity()
    {
        SetUp();
        EXPECT_EQ(0, luaL_dostring(m_pLua, "Domain = {Configuration = {TouristCommentLifeTime = 3}}"));
        lua_getglobal(m_pLua, "Domain");
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        m_pPrototype = std::make_unique<ceEntityPrototype>();
        std::string design = "<GemTourismBuilding>";
        design += k_BenchDesign;
        design += "</GemTourismBuilding>";
        auto section = SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings, design);
        m_pPrototype->AddSection(section.release());
        u32 draw = 2468u;
        for (u32 b = 0; b < k_Buildings; ++b)
        {
            auto* building = static_cast<pesCoGemTourismBuilding*>(
                m_pBuildingComponents->CreateComponent(nullptr, m_pPrototype.get()));
            building->SetManager(&m_Manager);
            m_vBuildings.push_back(building);
            for (u32 i = 0; i < k_PerBuilding; ++i)
            {
                draw = draw * 1103515245u + 12345u;
                pesCoGemTourist* tourist = NewTourist();
                gtAction& action = tourist->GetAction();
                action.m_pBuilding = building;
                // Distinct within a building, so that both sides rank alike.
                action.m_iPriorityPoint = (s32)((draw >> 8) % 1000 * k_PerBuilding + i);
                action.m_bIsOK = (draw >> 20) % 2 == 0;
                action.m_BulleLocKey = oxFixedString((draw >> 12) % 3 == 0 ? "" : action.m_bIsOK ? "#Good" : "#Bad");
                m_vTourists.push_back(tourist);
                m_vPriority.push_back((u32)action.m_iPriorityPoint);
                m_vKey.push_back(action.m_BulleLocKey.IsEmpty() ? nullptr : action.m_BulleLocKey.c_str());
                m_vIsOK.push_back(action.m_bIsOK);
            }
        }
        // The script's "Buildings" table, as the domain script leaves it.
        lua_newtable(m_pLua);
        for (u32 b = 0; b < k_Buildings; ++b)
        {
            lua_newtable(m_pLua);
            const s32 entry = lua_gettop(m_pLua);
            lua_pushboolean(m_pLua, 1);
            lua_setfield(m_pLua, entry, "Open");
            lua_pushboolean(m_pLua, 1);
            lua_setfield(m_pLua, entry, "Active");
            lua_pushinteger(m_pLua, 0);
            lua_setfield(m_pLua, entry, "ResourceProblem");
            lua_pushnumber(m_pLua, 80.0);
            lua_setfield(m_pLua, entry, "MaintenanceState");
            lua_newtable(m_pLua);
            for (u32 i = 0; i < k_PerBuilding; ++i)
            {
                lua_newtable(m_pLua);
                pesGemPushLuaHandle(m_pLua, m_vTourists[b * k_PerBuilding + i]);
                lua_setfield(m_pLua, -2, "Pointer");
                lua_rawseti(m_pLua, -2, (s32)i + 1);
            }
            lua_setfield(m_pLua, entry, "tTourists");
            lua_rawseti(m_pLua, -2, (s32)b + 1);
        }
        m_iTable = lua_gettop(m_pLua);
        m_uFirstHandle = pesGemLuaHandleOf(m_vTourists[0]) - 1u;
        m_vPlain.resize(k_Buildings);
        Refill();
    }
    ~pesGemBenchCity() override
    {
        m_Manager.SetDomain(nullptr, 0);
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        TearDown();
    }
    // Budgets for many steps on both sides.
    void Refill()
    {
        m_vBudget.assign(m_vTourists.size(), 1.0e6f);
        for (pesCoGemTourist* tourist : m_vTourists)
            tourist->AddBudget(1.0e6f - tourist->GetCurrentBudget());
    }
    void ReadBack(u32 hour)
    {
        for (u32 b = 0; b < k_Buildings; ++b)
        {
            lua_rawgeti(m_pLua, m_iTable, (s32)b + 1);
            m_vBuildings[b]->UpdateFromLuaInfo(m_pLua, lua_gettop(m_pLua), hour);
            lua_pop(m_pLua, 1);
        }
    }
    // The handles of building b's listed tourists read from the script's table
    // into tourist numbers (handle - 1).
    void ReadHandles(u32 b, std::vector<u32>& out)
    {
        out.clear();
        lua_rawgeti(m_pLua, m_iTable, (s32)b + 1);
        lua_getfield(m_pLua, -1, "tTourists");
        const s32 list = lua_gettop(m_pLua);
        const s32 count = (s32)lua_objlen(m_pLua, list);
        for (s32 i = 1; i <= count; ++i)
        {
            lua_rawgeti(m_pLua, list, i);
            lua_getfield(m_pLua, -1, "Pointer");
            out.push_back((u32)lua_tointeger(m_pLua, -1) - 1u - m_uFirstHandle);
            lua_pop(m_pLua, 2);
        }
        lua_pop(m_pLua, 2);
    }
    // The same handles read as cheaply as Lua's C API allows: the two keys kept on
    // the stack, raw reads, and each entry and its handle left on the stack (room
    // made once) until the list is done, so that a tourist costs four calls.
    void ReadHandlesRaw(u32 b, std::vector<u32>& out, s32 listKey, s32 pointerKey)
    {
        out.clear();
        lua_rawgeti(m_pLua, m_iTable, (s32)b + 1);
        lua_pushvalue(m_pLua, listKey);
        lua_rawget(m_pLua, -2);
        const s32 list = lua_gettop(m_pLua);
        const s32 count = (s32)lua_objlen(m_pLua, list);
        if (!lua_checkstack(m_pLua, 2 * count))
        {
            lua_settop(m_pLua, list - 2);
            ReadHandles(b, out);
            return;
        }
        for (s32 i = 1; i <= count; ++i)
        {
            lua_rawgeti(m_pLua, list, i);
            lua_pushvalue(m_pLua, pointerKey);
            lua_rawget(m_pLua, -2);
            out.push_back((u32)lua_tointeger(m_pLua, -1) - 1u - m_uFirstHandle);
        }
        lua_settop(m_pLua, list - 2);
    }
    // What any read-back of these tables must do, in the plainest form: each
    // entry's fields the read-back reads (its state, its tourist list, its extra
    // comments, its manager's advice, its maintenance) and the listed handles read
    // raw with the keys kept on the stack; each listed tourist taken from the
    // tourist list by his handle (checked: a table entry, a whole number naming a
    // listed tourist), paid from his own budget, served once, ranked by his
    // action's priority as (priority, tourist) pairs, and his action's comment
    // taken; the results written to the plain arrays.
    void PlainFromTablesAndTourists(u32 hour)
    {
        const s32 base = lua_gettop(m_pLua);
        const char* const names[] = {"ResourceProblem",     "Open",          "Active",           "tTourists",
                                     "AdditionnalComments", "ManagerAdvise", "MaintenanceState", "Pointer"};
        for (const char* name : names)
            lua_pushstring(m_pLua, name);
        const s32 keys = base + 1;
        const s32 pointerKey = base + 8;
        const u32 known = (u32)m_vTourists.size();
        m_vServedIn.resize(known, 0);
        for (u32 b = 0; b < k_Buildings; ++b)
        {
            pesPlainBuilding& building = m_vPlain[b];
            lua_rawgeti(m_pLua, m_iTable, (s32)b + 1);
            const s32 entry = lua_gettop(m_pLua);
            for (s32 k = 0; k < 7; ++k)
            {
                lua_pushvalue(m_pLua, keys + k);
                lua_rawget(m_pLua, entry);
            }
            const bool selling = lua_tointeger(m_pLua, entry + 1) == 0 && lua_toboolean(m_pLua, entry + 2) &&
                                 lua_toboolean(m_pLua, entry + 3);
            building.m_fMaintenance = (f32)lua_tonumber(m_pLua, entry + 7);
            const s32 list = entry + 4;
            const s32 count = (s32)lua_objlen(m_pLua, list);
            if (!lua_checkstack(m_pLua, 2 * count))
            {
                lua_settop(m_pLua, base);
                return;
            }
            u32 paid = 0;
            const u64 stamp = ++m_uReadBacks;
            building.m_vServed.clear();
            m_vByPriority.clear();
            for (s32 i = 1; i <= count; ++i)
            {
                lua_rawgeti(m_pLua, list, i);
                if (lua_type(m_pLua, -1) != LUA_TTABLE)
                    continue;
                lua_pushvalue(m_pLua, pointerKey);
                lua_rawget(m_pLua, -2);
                // Outside input: only a whole number naming a listed tourist is taken.
                const f64 value = lua_type(m_pLua, -1) == LUA_TNUMBER ? (f64)lua_tonumber(m_pLua, -1) : 0.0;
                const f64 first = (f64)m_uFirstHandle + 1.0;
                if (!(value >= first && value < first + (f64)known && (f64)(u32)value == value))
                    continue;
                const u32 t = (u32)value - 1u - m_uFirstHandle;
                pesCoGemTourist* tourist = m_vTourists[t];
                if (selling)
                    paid += tourist->Pay(k_Price) ? 1u : 0u;
                // Each tourist is served once however often he is listed.
                if (m_vServedIn[t] == stamp)
                    continue;
                m_vServedIn[t] = stamp;
                building.m_vServed.push_back(t);
                m_vByPriority.emplace_back((u32)tourist->GetAction().m_iPriorityPoint, t);
            }
            lua_settop(m_pLua, entry - 1);
            building.m_fIncomes += (f32)paid * k_Price;
            building.m_fNoise = (f32)building.m_vServed.size() * 1.5f;
            std::sort(m_vByPriority.begin(), m_vByPriority.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
            building.m_vRanked.clear();
            for (const auto& ranked : m_vByPriority)
                building.m_vRanked.push_back(ranked.second);
            u32 made = 0;
            for (u32 t : building.m_vRanked)
            {
                if (made >= 5)
                    break;
                const gtAction& action = m_vTourists[t]->GetAction();
                if (action.m_pBuilding != m_vBuildings[b] || action.m_BulleLocKey.IsEmpty())
                    continue;
                ++made;
                if (building.m_vComments.size() >= 5)
                    building.m_vComments.erase(building.m_vComments.begin());
                building.m_vComments.push_back({action.m_BulleLocKey.c_str(), (s32)hour, 3, action.m_bIsOK});
            }
        }
        lua_settop(m_pLua, base);
    }
    void Plain(u32 hour, pesPlainRead read = pesPlainRead::ARRAYS)
    {
        if (read == pesPlainRead::TABLES_AND_TOURISTS)
        {
            PlainFromTablesAndTourists(hour);
            return;
        }
        const bool fromTables = read != pesPlainRead::ARRAYS;
        s32 listKey = 0, pointerKey = 0;
        if (read == pesPlainRead::TABLES_RAW)
        {
            lua_pushliteral(m_pLua, "tTourists");
            listKey = lua_gettop(m_pLua);
            lua_pushliteral(m_pLua, "Pointer");
            pointerKey = lua_gettop(m_pLua);
        }
        for (u32 b = 0; b < k_Buildings; ++b)
        {
            pesPlainBuilding& building = m_vPlain[b];
            if (read == pesPlainRead::TABLES)
                ReadHandles(b, m_vHandles);
            else if (read == pesPlainRead::TABLES_RAW)
                ReadHandlesRaw(b, m_vHandles, listKey, pointerKey);
            u32 paid = 0;
            for (u32 i = 0; i < k_PerBuilding; ++i)
            {
                f32& budget = m_vBudget[b * k_PerBuilding + i];
                if (budget >= k_Price)
                {
                    budget -= k_Price;
                    ++paid;
                }
            }
            building.m_fIncomes += (f32)paid * k_Price;
            building.m_vServed.clear();
            for (u32 i = 0; i < k_PerBuilding; ++i)
                building.m_vServed.push_back(fromTables ? m_vHandles[i] : b * k_PerBuilding + i);
            building.m_fNoise = (f32)building.m_vServed.size() * 1.5f;
            building.m_vRanked = building.m_vServed;
            std::sort(building.m_vRanked.begin(), building.m_vRanked.end(),
                      [&](u32 x, u32 y) { return m_vPriority[x] > m_vPriority[y]; });
            u32 made = 0;
            for (u32 t : building.m_vRanked)
            {
                if (made >= 5)
                    break;
                if (!m_vKey[t])
                    continue;
                ++made;
                if (building.m_vComments.size() >= 5)
                    building.m_vComments.erase(building.m_vComments.begin());
                building.m_vComments.push_back({m_vKey[t], (s32)hour, 3, m_vIsOK[t]});
            }
        }
        if (listKey)
            lua_settop(m_pLua, listKey - 1);
    }
    bool Same() const
    {
        for (u32 b = 0; b < k_Buildings; ++b)
        {
            const pesCoGemTourismBuilding& building = *m_vBuildings[b];
            const pesPlainBuilding& plain = m_vPlain[b];
            if (building.m_CurrentBudgetTurn.m_fIncomes != plain.m_fIncomes ||
                building.m_Activity.m_fNoise != plain.m_fNoise ||
                building.m_Activity.m_vComments.size() != plain.m_vComments.size())
                return false;
            for (u32 c = 0; c < (u32)plain.m_vComments.size(); ++c)
                if (std::strcmp(building.m_Activity.m_vComments[c].m_LocKey.c_str(), plain.m_vComments[c].m_szKey) !=
                        0 ||
                    building.m_Activity.m_vComments[c].m_iHour != plain.m_vComments[c].m_iHour)
                    return false;
        }
        return true;
    }

    pesNewManagerTourist m_Manager;
    std::unique_ptr<ceEntityPrototype> m_pPrototype;
    std::vector<pesCoGemTourismBuilding*> m_vBuildings;
    std::vector<pesCoGemTourist*> m_vTourists;
    std::vector<u32> m_vPriority;
    std::vector<const char*> m_vKey;
    std::vector<bool> m_vIsOK;
    std::vector<f32> m_vBudget;
    std::vector<pesPlainBuilding> m_vPlain;
    std::vector<u32> m_vHandles;
    std::vector<std::pair<u32, u32>> m_vByPriority;
    // The floor's read-back number each tourist was last served in.
    std::vector<u64> m_vServedIn;
    u64 m_uReadBacks = 0;
    u32 m_uFirstHandle = 0;
    s32 m_iTable = 0;
};

pesGemBenchCity& City()
{
    static pesGemBenchCity s_City;
    return s_City;
}

// Checked on the first run, while both sides have seen the same steps.
bool BothSidesAgree(benchmark::State& state)
{
    static const bool s_bSame = [] {
        City().ReadBack(2);
        City().Plain(2);
        bool same = City().Same();
        // Both table reads find every tourist where the arrays have it.
        for (pesPlainRead read : {pesPlainRead::TABLES, pesPlainRead::TABLES_RAW})
        {
            City().Plain(2, read);
            for (u32 b = 0; b < k_Buildings; ++b)
                for (u32 i = 0; i < k_PerBuilding; ++i)
                    same = same && City().m_vPlain[b].m_vServed[i] == b * k_PerBuilding + i;
        }
        // The floor's read gives the read-back's incomes, noise and comments after one step from fresh.
        City().m_vPlain.assign(k_Buildings, pesPlainBuilding());
        City().Plain(2, pesPlainRead::TABLES_AND_TOURISTS);
        same = same && City().Same();
        return same;
    }();
    if (!s_bSame)
        state.SkipWithError("the read-back and the plain loop differ");
    // Every tourist can pay on both sides however long the runs.
    City().Refill();
    return s_bSame;
}

void GemBuildingUpdateFromLuaInfo(benchmark::State& state)
{
    if (!BothSidesAgree(state))
        return;
    u32 hour = 0;
    for (auto _ : state)
    {
        City().ReadBack(hour);
        hour = (hour + 1) % 8;
    }
    state.SetItemsProcessed(state.iterations() * k_Buildings * k_PerBuilding);
}

void PlainArraysWithSort(benchmark::State& state)
{
    if (!BothSidesAgree(state))
        return;
    u32 hour = 0;
    for (auto _ : state)
    {
        City().Plain(hour);
        benchmark::DoNotOptimize(City().m_vPlain[0].m_fIncomes);
        hour = (hour + 1) % 8;
    }
    state.SetItemsProcessed(state.iterations() * k_Buildings * k_PerBuilding);
}

// The plain loop taking its tourists from the script's tables: the part of the
// read-back that Lua's table reads cost.
void PlainLoop(benchmark::State& state, pesPlainRead read)
{
    if (!BothSidesAgree(state))
        return;
    u32 hour = 0;
    for (auto _ : state)
    {
        City().Plain(hour, read);
        benchmark::DoNotOptimize(City().m_vPlain[0].m_fIncomes);
        hour = (hour + 1) % 8;
    }
    state.SetItemsProcessed(state.iterations() * k_Buildings * k_PerBuilding);
}

void PlainArraysReadFromTheTables(benchmark::State& state) { PlainLoop(state, pesPlainRead::TABLES); }

// The floor of any read-back of these tables: the plain loop with the cheapest
// reads of them.
void PlainArraysReadRawFromTheTables(benchmark::State& state) { PlainLoop(state, pesPlainRead::TABLES_RAW); }

// The floor of the read-back itself: every field it reads, read raw, and the
// tourists' own budgets, priorities and comments, the results in plain arrays.
void PlainReadFromTablesAndTourists(benchmark::State& state) { PlainLoop(state, pesPlainRead::TABLES_AND_TOURISTS); }

// Two sides in turn, so that a change of load on the machine hits both alike;
// counter "ratio" is the first side's time over the second's. The first side is
// the read-back when readBack, else the plain loop reading as first says.
void SidesInTurn(benchmark::State& state, pesPlainRead first, pesPlainRead second, bool readBack)
{
    if (!BothSidesAgree(state))
        return;
    u32 firstHour = 0, secondHour = 0;
    tfBenchSidesInTurn(
        state,
        [&] {
            return tfTimeThreadCPU([&] {
                if (readBack)
                    City().ReadBack(firstHour);
                else
                    City().Plain(firstHour, first);
                benchmark::DoNotOptimize(City().m_vPlain[0].m_fIncomes);
                firstHour = (firstHour + 1) % 8;
            });
        },
        [&] {
            return tfTimeThreadCPU([&] {
                City().Plain(secondHour, second);
                benchmark::DoNotOptimize(City().m_vPlain[0].m_fIncomes);
                secondHour = (secondHour + 1) % 8;
            });
        });
}

void ReadBackAndPlainArraysInTurn(benchmark::State& state)
{
    SidesInTurn(state, pesPlainRead::ARRAYS, pesPlainRead::ARRAYS, true);
}

void ReadBackAndTablesReadInTurn(benchmark::State& state)
{
    SidesInTurn(state, pesPlainRead::ARRAYS, pesPlainRead::TABLES, true);
}

void ReadBackAndRawTablesReadInTurn(benchmark::State& state)
{
    SidesInTurn(state, pesPlainRead::ARRAYS, pesPlainRead::TABLES_RAW, true);
}

// The floor's ratio: the cheapest reads of the tables over none.
void RawTablesReadAndPlainArraysInTurn(benchmark::State& state)
{
    SidesInTurn(state, pesPlainRead::TABLES_RAW, pesPlainRead::ARRAYS, false);
}

// The read-back's floor in turn with the plain loop on arrays.
void TablesAndTouristsReadAndPlainArraysInTurn(benchmark::State& state)
{
    SidesInTurn(state, pesPlainRead::TABLES_AND_TOURISTS, pesPlainRead::ARRAYS, false);
}
} // namespace

BENCHMARK(GemBuildingUpdateFromLuaInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArraysWithSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArraysReadFromTheTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBackAndPlainArraysInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArraysReadRawFromTheTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBackAndTablesReadInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBackAndRawTablesReadInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawTablesReadAndPlainArraysInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainReadFromTablesAndTourists)->Unit(benchmark::kMicrosecond);
BENCHMARK(TablesAndTouristsReadAndPlainArraysInTurn)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("GemBuildingUpdateFromLuaInfo", "PlainArraysWithSort",
                        "the buildings' read-back over a plain loop on arrays, at most 2 wanted");
    reporter.PrintRatio("GemBuildingUpdateFromLuaInfo", "PlainArraysReadFromTheTables",
                        "the buildings' read-back over the plain loop reading the same tables");
    reporter.PrintRatio("PlainArraysReadRawFromTheTables", "PlainArraysWithSort",
                        "the cheapest reads of the tables over none: the floor of any read-back");
    reporter.PrintRatio("GemBuildingUpdateFromLuaInfo", "PlainArraysReadRawFromTheTables",
                        "the buildings' read-back over the plain loop with the cheapest reads of the tables");
    return 0;
}
