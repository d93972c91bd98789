// "ComputeCitizenProcess" over 50,000 housed citizens whose countdowns are all above
// 0 (so each is only counted down), against a plain loop counting down the same
// countdowns in a std::vector<u8>, with the same draws (none while no countdown runs
// out). The city is the rules' test city; the ratio printed is process / plain loop,
// aimed at 2 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <vector>

#include "pesCitizenRulesWorld.h"

namespace
{
constexpr u32 k_Citizens = 50000;
constexpr u32 k_HomeSize = 1000;
// Countdowns run from 250 down to 50, then start over at 250; M is 255 here.
constexpr u32 k_Top = 250;
constexpr u32 k_Bottom = 50;

class pesBenchCity : public pesCitizenRulesWorld
{
public:
    void TestBody() override {}
    void Build()
    {
        SetUp();
        BuildCity();
        sczCoCitizenHome* homes[4] = {};
        for (u32 i = 0; i < k_Citizens; ++i)
        {
            const u32 richness = 1 + i % 4;
            if (i % (4 * k_HomeSize) < 4)
                homes[richness - 1] = NewHome(k_HomeSize, richness);
            NewResident(richness, homes[richness - 1]);
        }
        ResetCountdowns();
    }
    void Destroy() { TearDown(); }
    void ResetCountdowns()
    {
        u32 k = 0;
        for (sczCoCitizen* citizen : m_pManager->GetCitizens())
            citizen->SetUpdateStep(k_Bottom + 1 + (k++ * 7) % (k_Top - k_Bottom));
    }
    pesManagerCitizen& Rules() { return *m_pRules; }
    scTimer* Clock() { return Timer(); }
    const oxVector<sczCoCitizen*>& Citizens() const { return m_pManager->GetCitizens(); }
};

void ComputeCitizenProcess(benchmark::State& state)
{
    auto city = std::make_unique<pesBenchCity>();
    city->Build();
    u32 step = 1, runs = 0;
    for (auto _ : state)
    {
        city->Clock()->SetCounters(0, step, 0);
        city->Rules().ComputeCitizenProcess();
        step = step % 58 + 1; // steps 1 to 58: no new planning period at 50,000 citizens
        if (++runs == k_Bottom - 1)
        {
            state.PauseTiming();
            city->ResetCountdowns();
            runs = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(city->Citizens().front()->GetUpdateStep());
    state.SetItemsProcessed(state.iterations() * k_Citizens);
    city->Destroy();
}

void PlainCountdownLoop(benchmark::State& state)
{
    std::vector<u8> countdowns(k_Citizens);
    auto reset = [&countdowns] {
        for (u32 k = 0; k < k_Citizens; ++k)
            countdowns[k] = (u8)(k_Bottom + 1 + (k * 7) % (k_Top - k_Bottom));
    };
    reset();
    const u32 maxCountdown = 255;
    u32 runs = 0;
    for (auto _ : state)
    {
        for (u8& countdown : countdowns)
        {
            if (countdown == 0 || countdown > maxCountdown)
                countdown = 60; // never reached: the same draws as the process, none
            else
                --countdown;
        }
        benchmark::ClobberMemory();
        if (++runs == k_Bottom - 1)
        {
            state.PauseTiming();
            reset();
            runs = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(countdowns.data());
    state.SetItemsProcessed(state.iterations() * k_Citizens);
}
} // namespace

BENCHMARK(ComputeCitizenProcess)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCountdownLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "ComputeCitizenProcess", "PlainCountdownLoop",
                                    "citizen process over a plain countdown loop, at most 2 wanted");
}
