// The check of notification 14 (every deal's contact still listed) over 5,000 and
// 10,000 agents of 4 flows with 5 deals each: the manager's hashed look-up against a
// scan of its ordered list. Expected: the scan at least 50 times slower at 5,000
// agents, and 10,000 agents at most 2.2 times the time of 5,000.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scCoResourceAgent.h"
#include "srsResourceManager.h"

namespace
{
constexpr u32 kFlows = 4;
constexpr u32 kDeals = 5;

struct AgentCity
{
    explicit AgentCity(u32 count)
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCCORESOURCEAGENT");
        pool.SetTypeId(scCoResourceAgent::E_COMPONENT_TYPE);
        pool.Init();
        manager = std::make_unique<srsResourceManager>();
        for (u32 i = 0; i < count; ++i)
        {
            agents.push_back(std::make_unique<scCoResourceAgent>());
            manager->AddResourceAgent(agents.back().get());
        }
        std::mt19937 random(7);
        std::uniform_int_distribution<u32> pick(0, count - 1);
        for (auto& agent : agents)
        {
            oxVector<srsResourceFlow>& flows = agent->GetProducedFlows();
            flows.resize(kFlows);
            for (u32 f = 0; f < kFlows; ++f)
                for (u32 d = 0; d < kDeals; ++d)
                {
                    srsResourceTransaction deal;
                    deal.m_pContact = agents[pick(random)].get();
                    deal.m_uContactFlowId = d;
                    flows[f].m_vTransactions.push_back(deal);
                }
        }
    }
    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scCoResourceAgent> pool;
    std::unique_ptr<srsResourceManager> manager;
    std::vector<std::unique_ptr<scCoResourceAgent>> agents;
};

void HashedCheck(benchmark::State& state)
{
    AgentCity city((u32)state.range(0));
    for (auto _ : state)
    {
        bool valid = true;
        for (const scCoResourceAgent* agent : city.manager->GetResourceAgents())
            valid = agent->AreContactsValid() && valid;
        benchmark::DoNotOptimize(valid);
    }
}

// The same walk answering each contact by a scan of the ordered list.
void LinearCheck(benchmark::State& state)
{
    AgentCity city((u32)state.range(0));
    const oxVector<scCoResourceAgent*>& list = city.manager->GetResourceAgents();
    for (auto _ : state)
    {
        bool valid = true;
        for (scCoResourceAgent* agent : list)
            for (const srsResourceFlow& flow : agent->GetProducedFlows())
                for (const srsResourceTransaction& deal : flow.m_vTransactions)
                    valid = (!deal.m_pContact || std::find(list.begin(), list.end(), deal.m_pContact) != list.end()) &&
                            valid;
        benchmark::DoNotOptimize(valid);
    }
}

void HashedCheck5k(benchmark::State& state) { HashedCheck(state); }
void HashedCheck10k(benchmark::State& state) { HashedCheck(state); }
void LinearCheck5k(benchmark::State& state) { LinearCheck(state); }
} // namespace

BENCHMARK(HashedCheck5k)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HashedCheck10k)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearCheck5k)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("LinearCheck5k", "HashedCheck5k",
                        "the scan over the hashed look-up at 5,000 agents (at least 50 expected)");
    reporter.PrintRatio("HashedCheck10k", "HashedCheck5k", "10,000 agents over 5,000 (at most 2.2 expected: linear)");
    return 0;
}
