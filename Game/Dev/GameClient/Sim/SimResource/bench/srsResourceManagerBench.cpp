// One resource update plus 100 provider searches and matches over a city of
// 5,000 and 10,000 agents of 4 flows with 5 deals each: the manager's hashed
// agent look-up against a scan of its ordered list (the look-up of a list whose
// hash a load has left out of date). Expected: the scan at least 20 times slower
// at 5,000 agents, and 10,000 agents at most 2.2 times the time of 5,000.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxXML.h"
#include "scBonusManager.h"
#include "scCoResourceAgent.h"
#include "srsResourceManager.h"
#include "srsResourceParams.h"
#include "srsResourceType.h"

namespace
{
constexpr u32 kFlows = 4;
constexpr u32 kDeals = 5;
constexpr u32 kSearches = 100;
const char* const kResources[kFlows] = {"food", "goods", "energy", "food"};

struct ResourceCity
{
    explicit ResourceCity(u32 count)
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCCORESOURCEAGENT");
        pool.SetTypeId(scCoResourceAgent::E_COMPONENT_TYPE);
        pool.Init();
        manager = std::make_unique<srsResourceManager>();
        bonuses = std::make_unique<scBonusManager>();
        for (const char* name : {"food", "goods", "energy"})
            manager->AddResourceType(name);
        oxXML document;
        document.Parse("<resources><consumption><citizenrange min=\"0\" max=\"1000\"><resources><food>10</food>"
                       "</resources><threshold/></citizenrange></consumption></resources>");
        auto* params = OX_NEW(srsResourceManager::E_TYPE_POOL) srsResourceParams();
        params->ReadDocument(document);
        manager->SetResourceParams(params);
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
            {
                flows[f].SetResource(oxFixedString(kResources[f]));
                flows[f].m_uId = f;
                flows[f].m_bRequired = false;
                flows[f].m_pResourceAgent = agent.get();
                flows[f].m_uMaxQuantity = 1000;
                flows[f].SetStock(1000);
                for (u32 d = 0; d < kDeals; ++d)
                {
                    srsResourceTransaction deal;
                    deal.m_pContact = agents[pick(random)].get();
                    deal.m_uContactFlowId = d;
                    flows[f].m_vTransactions.push_back(deal);
                }
            }
        }
        client.SetResource(oxFixedString("food"));
        client.m_pResourceAgent = agents.front().get();
    }
    ~ResourceCity()
    {
        manager->Reset(0);
        agents.clear();
    }

    // One step of the firm rules: the update, then searches that each serve a client
    // wanting 10 and give the units back, so every search sees the same city.
    void Step()
    {
        manager->Update();
        const oxFixedString food("food");
        for (u32 i = 0; i < kSearches; ++i)
        {
            const scCoResourceAgent* excluded = agents[(i * 37) % agents.size()].get();
            manager->CollectProducerAgents(producers, food, excluded);
            manager->CollectProviderFlows(flows, producers, food, excluded);
            client.SetNbWanted(10);
            client.SetStock(0);
            client.m_vTransactions.clear();
            manager->MatchClientWithProviders(client, flows, srsResourcePathFinder());
            for (srsResourceFlow* flow : flows)
            {
                if (flow->GetNbWanted() == 0)
                    break;
                flow->SetStock(flow->GetStock() + flow->GetNbWanted());
                flow->SetNbWanted(0);
                flow->m_vTransactions.pop_back();
            }
            benchmark::DoNotOptimize(flows.size());
        }
    }

    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scCoResourceAgent> pool;
    std::unique_ptr<srsResourceManager> manager;
    std::unique_ptr<scBonusManager> bonuses;
    std::vector<std::unique_ptr<scCoResourceAgent>> agents;
    srsResourceFlow client;
    oxVector<scCoResourceAgent*> producers;
    oxVector<srsResourceFlow*> flows;
};

void HashedStep(benchmark::State& state)
{
    ResourceCity city((u32)state.range(0));
    for (auto _ : state)
        city.Step();
}

void LinearStep(benchmark::State& state)
{
    ResourceCity city((u32)state.range(0));
    city.manager->InvalidateAgentTable();
    for (auto _ : state)
        city.Step();
}

void HashedStep5k(benchmark::State& state) { HashedStep(state); }
void HashedStep10k(benchmark::State& state) { HashedStep(state); }
void LinearStep5k(benchmark::State& state) { LinearStep(state); }
} // namespace

BENCHMARK(HashedStep5k)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashedStep10k)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearStep5k)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("LinearStep5k", "HashedStep5k",
                        "the scan over the hashed look-up at 5,000 agents (at least 20 expected)");
    reporter.PrintRatio("HashedStep10k", "HashedStep5k", "10,000 agents over 5,000 (at most 2.2 expected: linear)");
    return 0;
}
