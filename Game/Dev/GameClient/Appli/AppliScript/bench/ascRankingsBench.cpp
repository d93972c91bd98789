// The City table's profit ranking over 5,000 private firms of 20 prototypes, written into
// a Lua table, against one plain loop doing the same work without Lua: the same figures
// gathered into a vector, sorted, folded by (prototype, figure) with std::unordered_map
// into at most ten rows from each end (at most 2 times expected).
//
// The firms' entities have no pattern and the Entity table is not registered, so neither
// side builds the building records of the rows; the ranking still writes its rows, their
// Number and their Pointers into the table.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "LuaPlus.h"
#include "ascCityAPI.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"

namespace
{
constexpr u32 kFirms = 5000;
constexpr u32 kPrototypes = 20;
constexpr size_t kRows = 10;

// The firms both benchmarks rank. Firm i takes prototype and section i % 20 and a balance between
// -200 and 200: for i = 1, 7919 % 401 is 300, so the balance is 100.
struct RankingCity
{
    RankingCity()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCCOBUDGETAGENT");
        pool.SetTypeId(scCoBudgetAgent::E_COMPONENT_TYPE);
        pool.Init();
        scripts = csScriptManager::s_CreateInstance();
        manager = std::make_unique<scBudgetManager>();
        entities.resize(kFirms);
        for (u32 i = 0; i < kFirms; ++i)
        {
            entities[i] = std::make_unique<ceEntity>();
            entities[i]->SetPrototype(&prototypes[i % kPrototypes]);
            // Held by pointer, so the agent's address, which the manager is given below, stays the
            // same while the vector grows.
            agents.push_back(std::make_unique<scCoBudgetAgent>());
            scCoBudgetAgent& agent = *agents.back();
            agent.Create(entities[i].get(), nullptr);
            agent.SetProto(&sections[i % kPrototypes]);
            // Many equal figures, of both signs: rows fold and both lists fill.
            agent.GetCurrentTurn().m_dNetBalance = (f64)((s32)((i * 7919u) % 401u) - 200);
            manager->OnComponentAdded(nullptr, &agent);
        }
    }
    // The order matters: the manager is reset while the agents still exist, the agents go before
    // the entities they were created with, and each entity lets go of its prototype before it is
    // destroyed. The registries are the first member, so they are destroyed last.
    ~RankingCity()
    {
        manager->Reset(0);
        agents.clear();
        for (std::unique_ptr<ceEntity>& entity : entities)
            entity->SetPrototype(nullptr);
        entities.clear();
        manager.reset();
        csScriptManager::s_DestroyInstance();
        pool.Exit();
    }

    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scCoBudgetAgent> pool;
    csScriptManager* scripts = nullptr;
    std::unique_ptr<scBudgetManager> manager;
    // Agents and entities are given the addresses of elements in these two arrays, so the arrays
    // must not move or go first.
    scPsBudgetAgent sections[kPrototypes];
    ceEntityPrototype prototypes[kPrototypes];
    std::vector<std::unique_ptr<ceEntity>> entities;
    std::vector<std::unique_ptr<scCoBudgetAgent>> agents;
    ascCityAPI city;
};

// Built on the first call and shared by both benchmarks. Each calls it ahead of its timed loop, so
// the setup is not measured.
RankingCity& TheRankingCity()
{
    static RankingCity s_City;
    return s_City;
}

// Each pass fills a new table, so making the table is part of the measured time.
void RankingProfit5k(benchmark::State& state)
{
    RankingCity& city = TheRankingCity();
    lua_State* L = city.scripts->GetLuaState()->GetCState();
    for (auto _ : state)
    {
        LuaPlus::LuaObject table;
        table.AssignNewTable(L);
        city.city.GetPrivateFirmSortedByProfit(table);
        benchmark::DoNotOptimize(table.GetCState());
    }
}

// The same rows from the same agents, into plain vectors.
struct PlainRanking
{
    struct Firm
    {
        ceEntity* entity;
        const void* prototype;
        f64 figure;
    };
    // The figure is kept as its bit pattern, so equality and hash work on the same 64 bits.
    struct Key
    {
        const void* prototype;
        uint64_t figure;
        bool operator==(const Key& other) const { return prototype == other.prototype && figure == other.figure; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.prototype) ^
                   (std::hash<uint64_t>()(key.figure) * 0x9E3779B97F4A7C15ull);
        }
    };

    // Walks the sorted firms from one end and opens a row for each new key; a firm whose key is
    // known joins that row. The walk stops as soon as the tenth row is opened, so later firms with
    // that row's key are not added to it.
    void Fold(bool fromLast, bool positiveOnly, std::vector<std::vector<ceEntity*>>& rows)
    {
        rows.clear();
        std::unordered_map<Key, size_t, KeyHash> made;
        for (size_t step = 0; step < firms.size() && rows.size() < kRows; ++step)
        {
            const Firm& firm = firms[fromLast ? firms.size() - 1 - step : step];
            // Written as a negated test so that zero and NaN are skipped along with the losses.
            if (positiveOnly && !(firm.figure > 0.0))
                continue;
            // Adding 0.0 turns -0.0 into +0.0. Without it the two zeros compare equal but differ
            // in bits, and would get separate rows.
            const f64 normal = firm.figure + 0.0;
            Key key{firm.prototype, 0};
            std::memcpy(&key.figure, &normal, sizeof(key.figure));
            auto found = made.find(key);
            if (found != made.end())
            {
                rows[found->second].push_back(firm.entity);
                continue;
            }
            // The size before the push is the index of the row about to be added, so this must
            // come first.
            made.emplace(key, rows.size());
            rows.push_back({firm.entity});
        }
    }

    // Gathers, sorts and folds afresh on each call; clear keeps the vector's capacity, so later
    // calls with as many agents need no new block for it.
    void Run(const scBudgetManager& manager)
    {
        firms.clear();
        firms.reserve(manager.GetBudgetAgents().Size());
        manager.GetBudgetAgents().ForEach([&](scCoBudgetAgent* agent) {
            const scPsBudgetAgent* section = agent->GetProto();
            // The null test must come first, as the tests after it read the section.
            if (!section || section->m_bIsPublicBuilding || section->IsCityLinkBuilding() || agent->IsBankrupt())
                return;
            ceEntity* entity = agent->GetEntity();
            firms.push_back({entity, entity ? entity->GetPrototype() : nullptr, agent->GetCurrentTurn().m_dNetBalance});
        });
        // Highest figure first, with equal figures left in gathering order. The worst list is read
        // from the back, so it meets equal figures in reverse order.
        std::stable_sort(firms.begin(), firms.end(), [](const Firm& a, const Firm& b) { return a.figure > b.figure; });
        Fold(false, true, best);
        // Without the positive filter, firms in profit also enter the worst list when the losses
        // do not fill ten rows.
        Fold(true, false, worst);
    }

    std::vector<Firm> firms;
    std::vector<std::vector<ceEntity*>> best, worst;
};

void RankingPlainLoop5k(benchmark::State& state)
{
    RankingCity& city = TheRankingCity();
    PlainRanking plain;
    for (auto _ : state)
    {
        plain.Run(*city.manager);
        benchmark::DoNotOptimize(plain.best.data());
        benchmark::DoNotOptimize(plain.worst.data());
    }
}
} // namespace

BENCHMARK(RankingProfit5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(RankingPlainLoop5k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The two names are those of the functions registered above, so renaming one means changing it
    // here too.
    return tfRunBenchmarksWithRatio(argc, argv, "RankingProfit5k", "RankingPlainLoop5k",
                                    "the profit ranking written into a Lua table over the plain loop of the same "
                                    "work (at most 2 expected)");
}
