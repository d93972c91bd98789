// The construction manager's list of states: 20,000 states added then removed in
// random order against the same on a std::unordered_set with a vector keeping the
// arrival order (at most 3 times), and one Update over 20,000 states against a loop
// subtracting the delta from 20,000 floats (at most 4 times). Run from the source
// folder: the clock reads the game's timer files.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

#include "ceTypedComponentPool.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"

namespace
{
// Both sides of each ratio are sized by this count, so changing it keeps them comparable, but the
// 20k in the benchmark names and the printed texts would then be wrong.
constexpr u32 kStates = 20000;

// Names, registries, the states' pool, a clock and a manager with 20,000 states.
struct ConstructionCity
{
    // The pool has its name, its type id and its Init before the first state is made, because the
    // constructor of scnCoConstructionState calls BindPool with that same name. The states are
    // only created here; a benchmark that needs them listed calls OnComponentAdded itself.
    ConstructionCity()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCNCOCONSTRUCTIONSTATE");
        pool.SetTypeId(scnCoConstructionState::E_COMPONENT_TYPE);
        pool.Init();
        time = std::make_unique<scTimeManager>();
        time->Init();
        manager = std::make_unique<scnConstructionManager>();
        for (u32 i = 0; i < kStates; ++i)
            states.push_back(std::make_unique<scnCoConstructionState>());
    }
    // The manager is reset while the states still exist, and the states go before the manager they
    // may point to and the pool they are bound to. Clearing them later would leave them referring
    // to objects already gone.
    ~ConstructionCity()
    {
        manager->Reset(0);
        states.clear();
        manager.reset();
        time->Exit();
        time.reset();
        pool.Exit();
    }

    // Declared first and therefore destroyed last, after the pool.
    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scnCoConstructionState> pool;
    std::unique_ptr<scTimeManager> time;
    std::unique_ptr<scnConstructionManager> manager;
    std::vector<std::unique_ptr<scnCoConstructionState>> states;
};

// Built on the first call and shared by the four benchmarks. Whichever runs first, that call falls
// before its timed loop or while timing is paused, so the setup never counts.
ConstructionCity& TheCity()
{
    static ConstructionCity s_City;
    return s_City;
}

// The pointers are borrowed from the city. The generator comes by reference, so each call moves it
// on and the next iteration gets another order.
std::vector<scnCoConstructionState*> Shuffled(std::mt19937& random)
{
    std::vector<scnCoConstructionState*> order;
    for (auto& state : TheCity().states)
        order.push_back(state.get());
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

void AddRemoveStates20k(benchmark::State& state)
{
    ConstructionCity& city = TheCity();
    // UnorderedSet20k uses the same seed, so iteration n removes in the same order on both sides.
    std::mt19937 random(5);
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<scnCoConstructionState*> order = Shuffled(random);
        state.ResumeTiming();
        // States are added in creation order and all removed again below, so each iteration starts
        // from the same list as the one before.
        for (auto& added : city.states)
            city.manager->OnComponentAdded(nullptr, added.get());
        for (scnCoConstructionState* removed : order)
            city.manager->OnComponentRemoved(nullptr, removed);
    }
    benchmark::DoNotOptimize(city.manager->GetConstructionStates().size());
}

// A set for membership and a vector for the order, each removal leaving a hole.
void UnorderedSet20k(benchmark::State& state)
{
    std::mt19937 random(5);
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<scnCoConstructionState*> order = Shuffled(random);
        state.ResumeTiming();
        // Both containers are built and freed inside the timed part, so each iteration pays for
        // growing them from empty.
        std::unordered_set<scnCoConstructionState*> set;
        std::vector<scnCoConstructionState*> arrival;
        for (auto& added : TheCity().states)
            if (set.insert(added.get()).second)
                arrival.push_back(added.get());
        for (scnCoConstructionState* removed : order)
            set.erase(removed);
        benchmark::DoNotOptimize(arrival.data());
        benchmark::DoNotOptimize(set.size());
    }
}

void Update20k(benchmark::State& state)
{
    ConstructionCity& city = TheCity();
    city.manager->Reset(0);
    for (auto& added : city.states)
    {
        city.manager->OnComponentAdded(nullptr, added.get());
        // SetState writes the state's own time step into the countdown, so the long time has to be
        // set after it. Near 1.0e9 neighbouring floats are 64 apart, so a small delta such as 0.01
        // leaves the value as it was and no state runs out during the loop.
        added->SetState(scnEConstructionState_CONSTRUCTING);
        added->SetRemainingTime(1.0e9f);
    }
    cglTimeDesc frame;
    frame.m_fGameDeltaTime = 0.01f;
    // A multiplier of 0 would scale the delta to nothing, so the run is marked as failed and the
    // loop below is not entered.
    if (city.time->GetSpeedMultiplier() == 0.0f)
        state.SkipWithError("no active timer: run from the source folder");
    for (auto _ : state)
        city.manager->Update(frame);
    benchmark::DoNotOptimize(city.states.front()->GetRemainingTime());
    // Leaves nothing listed for the next run, which adds the same states again.
    city.manager->Reset(0);
}

void PlainFloats20k(benchmark::State& state)
{
    std::vector<f32> remaining(kStates, 1.0e9f);
    // The same frame delta as in Update20k, with the multiplier raised to at least 1: a multiplier
    // of 0 still gives 0.01, not 0.
    const f32 dt = 0.01f * std::max(TheCity().time->GetSpeedMultiplier(), 1.0f);
    for (auto _ : state)
    {
        for (f32& value : remaining)
            value -= dt;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(remaining.data());
}
} // namespace

BENCHMARK(AddRemoveStates20k)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedSet20k)->Unit(benchmark::kMillisecond);
BENCHMARK(Update20k)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFloats20k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must match the registered functions. The limits stand only in the printed text,
    // and main returns 0 whatever the ratios are.
    reporter.PrintRatio("AddRemoveStates20k", "UnorderedSet20k",
                        "adding and removing 20,000 states over the unordered set (at most 3 expected)");
    reporter.PrintRatio("Update20k", "PlainFloats20k",
                        "Update over 20,000 states over the loop over floats (at most 4 expected)");
    return 0;
}
