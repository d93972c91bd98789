// One resource update plus 100 provider searches and matches over a city of
// 5,000 and 10,000 agents of 4 flows with 5 deals each: the manager's hashed
// agent look-up against a scan of its ordered list (the look-up of a list whose
// hash a load has left out of date). Expected: the scan at least 20 times slower
// at 5,000 agents, and 10,000 agents at most 2.2 times the time of 5,000 (also
// timed in turn: counter "ratio").
#include <benchmark/benchmark.h>

#include <memory>

#include "TestSupport/tfBenchRatio.h"
#include "oxMem.h"
#include "oxXML.h"
#include "scBonusManager.h"
#include "srsResourceBenchCity.h"
#include "srsResourceParams.h"
#include "srsResourceType.h"

namespace
{
constexpr u32 kSearches = 100;
const char* const kResources[srsResourceBenchCity::s_uFlows] = {"food", "goods", "energy", "food"};

struct ResourceCity : srsResourceBenchCity
{
    explicit ResourceCity(u32 count) : srsResourceBenchCity(count)
    {
        bonuses = std::make_unique<scBonusManager>();
        for (const char* name : {"food", "goods", "energy"})
            manager->AddResourceType(name);
        oxXML document;
        document.Parse("<resources><consumption><citizenrange min=\"0\" max=\"1000\"><resources><food>10</food>"
                       "</resources><threshold/></citizenrange></consumption></resources>");
        auto* params = OX_NEW(srsResourceManager::E_TYPE_POOL) srsResourceParams();
        params->ReadDocument(document);
        manager->SetResourceParams(params);
        for (auto& agent : agents)
        {
            oxVector<srsResourceFlow>& flows = agent->GetProducedFlows();
            for (u32 f = 0; f < s_uFlows; ++f)
            {
                flows[f].SetResource(oxFixedString(kResources[f]));
                flows[f].m_uMaxQuantity = 1000;
                flows[f].SetStock(1000);
            }
        }
        client.SetResource(oxFixedString("food"));
        client.m_pResourceAgent = agents.front().get();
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

    std::unique_ptr<scBonusManager> bonuses;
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

// The thread CPU seconds of two steps of a city of count agents, built first.
double TimeSteps(u32 count)
{
    ResourceCity city(count);
    return tfTimeThreadCPU([&] {
        city.Step();
        city.Step();
    });
}

// 10,000 and 5,000 agents stepped in turn (one city at a time: the manager is the
// one instance), so that a change of load on the machine hits both sizes alike.
void HashedStepInTurn(benchmark::State& state)
{
    tfBenchSidesInTurn(
        state, [] { return TimeSteps(10000); }, [] { return TimeSteps(5000); });
}

void HashedStep5k(benchmark::State& state) { HashedStep(state); }
void HashedStep10k(benchmark::State& state) { HashedStep(state); }
void LinearStep5k(benchmark::State& state) { LinearStep(state); }
} // namespace

BENCHMARK(HashedStep5k)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashedStep10k)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearStep5k)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HashedStepInTurn)->Unit(benchmark::kMillisecond)->Iterations(6);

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
