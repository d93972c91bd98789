// The check of notification 14 (every deal's contact still listed) over 5,000 and
// 10,000 agents of 4 flows with 5 deals each: the manager's walk of AreContactsValid
// with its hashed look-up against a scan of its ordered list. Expected: the scan at least 50 times slower at 5,000
// agents, and 10,000 agents at most 2.2 times the time of 5,000 (also timed in turn: counter "ratio").
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>

#include "srsResourceBenchCity.h"

namespace
{
using AgentCity = srsResourceBenchCity;

void HashedCheck(benchmark::State& state)
{
    AgentCity city((u32)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(city.manager->AreAllContactsValid());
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

// The walk reading the deal arrays alone (no look-up): the memory the check streams,
// each list's stamp and its contacts' ids.
void DealsOnly(benchmark::State& state)
{
    AgentCity city((u32)state.range(0));
    const oxVector<scCoResourceAgent*>& list = city.manager->GetResourceAgents();
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            scCoResourceAgent::s_PrefetchAhead(list, i);
            for (const srsResourceFlow& flow : list[i]->GetProducedFlows())
            {
                const srsTransactionList& deals = flow.m_vTransactions;
                sum += deals.GetIdStamp();
                for (u32 d = 0; d < deals.size(); ++d)
                    sum += deals.ContactIds()[d];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The thread CPU seconds of kWalks checks of a city of count agents, built first.
constexpr u32 kWalks = 20;
double TimeChecks(u32 count)
{
    AgentCity city(count);
    return tfTimeThreadCPU([&] {
        for (u32 i = 0; i < kWalks; ++i)
            benchmark::DoNotOptimize(city.manager->AreAllContactsValid());
    });
}

// 10,000 and 5,000 agents checked in turn (one city at a time: the manager is the
// one instance), so that a change of load on the machine hits both sizes alike.
void HashedCheckInTurn(benchmark::State& state)
{
    tfBenchSidesInTurn(
        state, [] { return TimeChecks(10000); }, [] { return TimeChecks(5000); });
}

void HashedCheck5k(benchmark::State& state) { HashedCheck(state); }
void HashedCheck10k(benchmark::State& state) { HashedCheck(state); }
void LinearCheck5k(benchmark::State& state) { LinearCheck(state); }
} // namespace

BENCHMARK(HashedCheck5k)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HashedCheck10k)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearCheck5k)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HashedCheckInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(DealsOnly)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
