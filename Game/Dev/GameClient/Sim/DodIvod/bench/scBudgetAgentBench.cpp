// The budget manager's agent lists and budget turn: 20,000 and 40,000 agents
// removed one by one in random order, apart and in turn (the time should grow
// linearly: at most 2.2 times for twice the agents), and one ComputeBudget over
// 5,000 agents against one loop over the same figures kept in plain arrays (at
// most 3 times), and against a loop over part of them.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"

namespace
{
// Names, registries, the agents' pool, a manager without a city account and agents
// of alternately public and private sections.
struct AgentCity
{
    AgentCity()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCCOBUDGETAGENT");
        pool.SetTypeId(scCoBudgetAgent::E_COMPONENT_TYPE);
        pool.Init();
        manager = std::make_unique<scBudgetManager>();
        sections[0].m_iUpkeepCost = 300;
        sections[0].m_iMaxMonthlyDeficit = -4000;
        sections[1].m_iUpkeepCost = 500;
        sections[1].m_bIsPublicBuilding = true;
    }
    ~AgentCity()
    {
        manager->Reset(0);
        agents.clear();
        manager.reset();
        pool.Exit();
    }
    void MakeAgents(u32 count)
    {
        manager->Reset(0);
        agents.clear();
        for (u32 i = 0; i < count; ++i)
        {
            agents.push_back(std::make_unique<scCoBudgetAgent>());
            agents.back()->SetProto(&sections[i % 2]);
            agents.back()->GetCurrentTurn().m_uProdCapacityPercent = i % 101;
            manager->OnComponentAdded(nullptr, agents.back().get());
        }
    }

    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scCoBudgetAgent> pool;
    std::unique_ptr<scBudgetManager> manager;
    scPsBudgetAgent sections[2];
    std::vector<std::unique_ptr<scCoBudgetAgent>> agents;
};

AgentCity& TheCity()
{
    static AgentCity s_City;
    return s_City;
}

void RemoveAgents(benchmark::State& state)
{
    AgentCity& city = TheCity();
    const u32 count = (u32)state.range(0);
    std::mt19937 random(5);
    for (auto _ : state)
    {
        state.PauseTiming();
        city.MakeAgents(count);
        std::vector<scCoBudgetAgent*> order;
        for (auto& agent : city.agents)
            order.push_back(agent.get());
        std::shuffle(order.begin(), order.end(), random);
        tfEvictCaches();
        state.ResumeTiming();
        for (scCoBudgetAgent* agent : order)
            city.manager->OnComponentRemoved(nullptr, agent);
    }
    benchmark::DoNotOptimize(city.manager->GetBudgetAgentCount());
}
// Thread CPU seconds of count agents made and removed one by one in the random order.
// Unless warm, the caches are emptied between the set-up and the removals: straight
// after the set-up its last additions leave part of the index cached, about 42 % of it
// at 20,000 agents against 24 % at 40,000, which the smaller side alone profits from;
// in a city agents leave long after they came.
double TimeRemovals(u32 count, std::mt19937& random, bool warm)
{
    AgentCity& city = TheCity();
    city.MakeAgents(count);
    std::vector<scCoBudgetAgent*> order;
    for (auto& agent : city.agents)
        order.push_back(agent.get());
    std::shuffle(order.begin(), order.end(), random);
    if (!warm)
        tfEvictCaches();
    return tfTimeThreadCPU([&] {
        for (scCoBudgetAgent* agent : order)
            city.manager->OnComponentRemoved(nullptr, agent);
    });
}

// 40,000 and 20,000 removals in turn: counter "ratio" is the first's time over the
// second's, which a change of load on the machine leaves alone. Both sides start from
// emptied caches; RemoveAgentsInTurnAfterSetUp starts each straight after its set-up.
void RemoveAgentsInTurnFrom(benchmark::State& state, bool warm)
{
    std::mt19937 random(5);
    tfBenchSidesInTurn(
        state, [&] { return TimeRemovals(40000, random, warm); }, [&] { return TimeRemovals(20000, random, warm); });
    benchmark::DoNotOptimize(TheCity().manager->GetBudgetAgentCount());
}
void RemoveAgentsInTurn(benchmark::State& state) { RemoveAgentsInTurnFrom(state, false); }
void RemoveAgentsInTurnAfterSetUp(benchmark::State& state) { RemoveAgentsInTurnFrom(state, true); }
void RemoveAgents20k(benchmark::State& state) { RemoveAgents(state); }
void RemoveAgents40k(benchmark::State& state) { RemoveAgents(state); }

void ComputeBudget5k(benchmark::State& state)
{
    AgentCity& city = TheCity();
    city.MakeAgents(5000);
    for (auto _ : state)
        city.manager->ComputeBudget();
    benchmark::DoNotOptimize(city.agents.front()->GetCash());
}

// The plain loops' agents: alternately private (upkeep 300) and public (upkeep 500),
// capacities 0 to 100, and their histories of ten values, oldest first.
struct PlainAgents
{
    explicit PlainAgents(u32 count)
        : upkeep(count)
        , capacity(count)
        , isPublic(count)
        , history(count * 10)
        , margins(count * 10)
        , historySize(count)
    {
        for (u32 i = 0; i < count; ++i)
        {
            isPublic[i] = i % 2 == 1;
            upkeep[i] = isPublic[i] ? 500.0 : 300.0;
            capacity[i] = i % 101;
        }
    }
    void PushHistory(u32 i, f64 net, f32 margin)
    {
        f64* h = &history[i * 10];
        f32* m = &margins[i * 10];
        if (historySize[i] == 10)
        {
            std::move(h + 1, h + 10, h);
            std::move(m + 1, m + 10, m);
            --historySize[i];
        }
        h[historySize[i]] = net;
        m[historySize[i]++] = margin;
    }

    std::vector<f64> upkeep;
    std::vector<u32> capacity;
    std::vector<bool> isPublic;
    std::vector<f64> history;
    std::vector<f32> margins;
    std::vector<u32> historySize;
};

// Part of the figures in plain arrays: the upkeep, the lines, the margin, the booking,
// the histories of ten values and the cash.
void PlainArrays5k(benchmark::State& state)
{
    const u32 n = 5000;
    PlainAgents agents(n);
    const std::vector<f64>& upkeep = agents.upkeep;
    const std::vector<u32>& capacity = agents.capacity;
    const std::vector<bool>& isPublic = agents.isPublic;
    std::vector<f64> gross(n), surplus(n), deficit(n), taxes(n), subsidy(n), net(n), cash(n);
    std::vector<f32> margin(n);
    for (auto _ : state)
    {
        for (u32 i = 0; i < n; ++i)
        {
            f64 u = upkeep[i];
            if (isPublic[i])
                u = std::ceil(u * capacity[i] / 100.0);
            gross[i] = -u;
            surplus[i] = gross[i] > 0 ? gross[i] : 0.0;
            deficit[i] = gross[i] < 0 ? -gross[i] : 0.0;
            margin[i] = isPublic[i] ? 0.0f : std::max(-100.0f, -(f32)deficit[i] * 100.0f / 4000.0f);
            taxes[i] = std::trunc((f64)((f32)surplus[i] * (isPublic[i] ? 1.0f : 0.0f)));
            subsidy[i] = isPublic[i] ? deficit[i] : 0.0;
            net[i] = subsidy[i] + gross[i] - taxes[i];
            agents.PushHistory(i, net[i], margin[i]);
            cash[i] += net[i];
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(cash.data());
}

// The same figures in plain arrays: the upkeep with its minimum share, the lines, the
// margin, the booking, the copies of the turn kept before a bankruptcy and as the
// previous turn, the histories of ten values, the cash, the balance change and the
// firm counts and sums of the statistics pass.
void PlainAllFigures5k(benchmark::State& state)
{
    const u32 n = 5000;
    enum : u32
    {
        E_LINES = 12, // the f64 lines of a turn, ResourceSold to NetBalance
    };
    PlainAgents agents(n);
    const std::vector<f64>& upkeep = agents.upkeep;
    const std::vector<u32>& capacity = agents.capacity;
    const std::vector<bool>& isPublic = agents.isPublic;
    std::vector<f64> cash(n);
    std::vector<f64> current(n * E_LINES), previous(n * E_LINES), beforeBankrupt(n * E_LINES);
    std::vector<f32> margin(n), previousMargin(n), beforeMargin(n);
    std::vector<s32> balanceChange(n);
    const f64 least = (f64)TheCity().manager->GetMinPercentUpkeepCost();
    u32 firms = 0, publicFirms = 0;
    f64 sales = 0.0;
    f32 taxesForCity = 0.0f;
    for (auto _ : state)
    {
        firms = publicFirms = 0;
        sales = 0.0;
        taxesForCity = 0.0f;
        for (u32 i = 0; i < n; ++i)
        {
            f64* cur = &current[i * E_LINES];
            f64 u = upkeep[i];
            if (isPublic[i])
            {
                const f64 m = std::ceil(least * u / 100.0);
                u = std::ceil(m + (u - m) * capacity[i] / 100.0);
            }
            // ResourceSold, ServiceSold, UpkeepPaid, SalaryPaid, ResourcePaid.
            cur[0] = 0.0;
            cur[1] = 0.0;
            cur[2] = u;
            cur[3] = 0.0;
            cur[4] = 0.0;
            const f64 gross = cur[1] + cur[0] - cur[4] - cur[2] - cur[3];
            cur[5] = gross;
            cur[6] = gross > 0 ? gross : 0.0;
            cur[7] = gross < 0 ? -gross : 0.0;
            margin[i] = isPublic[i] ? 0.0f : std::max(-100.0f, -(f32)cur[7] * 100.0f / 4000.0f);
            const f64 taxes = std::trunc((f64)((f32)cur[6] * (isPublic[i] ? 1.0f : 0.0f)));
            cur[8] = taxes;
            cur[9] = taxes;
            cur[10] = isPublic[i] ? cur[7] : 0.0;
            cur[11] = cur[10] + gross - taxes;
            std::copy(cur, cur + E_LINES, &beforeBankrupt[i * E_LINES]);
            beforeMargin[i] = margin[i];
            agents.PushHistory(i, cur[11], margin[i]);
            cash[i] += cur[11];
            f64* prev = &previous[i * E_LINES];
            const f64 change = gross - prev[5];
            balanceChange[i] = change > 0.0 ? 1 : (change < 0.0 ? -1 : 0);
            std::copy(cur, cur + E_LINES, prev);
            previousMargin[i] = margin[i];
            firms += 1;
            publicFirms += isPublic[i] ? 1 : 0;
            sales += prev[0] + prev[1];
            taxesForCity += (f32)prev[9];
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(cash.data());
    benchmark::DoNotOptimize(balanceChange.data());
    benchmark::DoNotOptimize(firms + publicFirms);
    benchmark::DoNotOptimize(sales + taxesForCity);
}
} // namespace

BENCHMARK(RemoveAgents20k)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveAgents40k)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveAgentsInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveAgentsInTurnAfterSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(ComputeBudget5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArrays5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainAllFigures5k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("RemoveAgents40k", "RemoveAgents20k",
                        "40,000 removals over 20,000 (at most 2.2 expected: linear removal)");
    reporter.PrintRatio("ComputeBudget5k", "PlainAllFigures5k",
                        "ComputeBudget over the plain arrays' loop of all its figures (at most 3 expected)");
    reporter.PrintRatio("ComputeBudget5k", "PlainArrays5k",
                        "ComputeBudget over the plain arrays' loop of part of its figures (no target)");
    return 0;
}
