// The foundation layout of a chain of 2,000 segments over three candidate
// prototypes (a tunnel, a low and a high bridge) against std::sort of the same
// 2,000 clearances (at most 5 times).
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ceEntityPrototype.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scnPsTransportFoundation.h"
#include "scnTransportFoundationManager.h"

namespace
{
// At 10 units a segment the chain runs from x = 0 to x = 20,000.
constexpr u32 kSegments = 2000;

// Three foundations and a chain whose clearance swings between -45 and 45.
struct FoundationChain
{
    FoundationChain()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("TRANSPORTFOUNDATION");
        pool.SetTypeId(scnPsTransportFoundation::E_SECTION_TYPE);
        pool.Init();
        // Clearances from -2 to 2 and beyond 40 either way lie in none of these ranges. Widened by
        // 1 at each end for propagation they become -41 to -1, 1 to 16 and 14 to 41, so the two
        // bridges overlap between 14 and 16.
        const P2f ranges[] = {P2f(-40, -2), P2f(2, 15), P2f(15, 40)};
        oxVector<ceEntityPrototype*> candidates;
        for (const P2f& range : ranges)
        {
            auto* section = new scnPsTransportFoundation();
            section->m_AltitudeRange = range;
            section->m_AltitudePropagationRange = P2f(range.x - 1.0f, range.y + 1.0f);
            section->m_vElements = {2, 2, 3, 1, 1};
            section->m_uMaxDeckBeforePier = 4;
            section->m_uMaxDeckBetweenPier = 6;
            prototypes.push_back(std::make_unique<ceEntityPrototype>());
            prototypes.back()->AddSection(section);
            // The candidates are plain pointers in the order of the ranges; the unique_ptrs in
            // prototypes keep them alive.
            candidates.push_back(prototypes.back().get());
        }
        manager = std::make_unique<scnTransportFoundationManager>();
        manager->SetFoundationPrototypes(candidates);
        manager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
        // The deck is flat at z = 0, so the clearance is the ground height with its sign turned.
        // At x = 1,100 the slow sine is close to 1, which puts the ground near -45 and the
        // clearance near 45. Over 20,000 units that sine makes about four and a half swings, so
        // the layout has to change type many times, and the small fast sine adds ripple.
        manager->SetGround([](f32 x, f32) { return -45.0f * std::sin(x / 700.0f) + 0.3f * std::sin(x * 0.37f); },
                           [] { return -1000.0f; });
        manager->ClearChain();
        manager->AppendChainSegment(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(10.0f * kSegments, 0, 0)), 10.0f);
        // The clearance of a segment is the mean over its two ends: 10 at one and 14 at the other
        // give 12. Reading i + 1 needs kSegments + 1 points and as many ground heights.
        for (u32 i = 0; i < kSegments; ++i)
            clearances.push_back((manager->GetChainPoints()[i].z - manager->GetChainGroundHeights()[i] +
                                  manager->GetChainPoints()[i + 1].z - manager->GetChainGroundHeights()[i + 1]) *
                                 0.5f);
    }
    // The manager was given plain pointers to the prototypes, so it goes before them, and the pool
    // is closed once the sections' prototypes are gone.
    ~FoundationChain()
    {
        manager.reset();
        prototypes.clear();
        pool.Exit();
    }

    std::unique_ptr<cmRegistrySet> registries;
    ceTypedPrototypeSectionPool<scnPsTransportFoundation> pool;
    std::vector<std::unique_ptr<ceEntityPrototype>> prototypes;
    std::unique_ptr<scnTransportFoundationManager> manager;
    std::vector<f32> clearances;
};

// Both benchmarks make their first call before the timed loop, so building the chain is not
// measured.
FoundationChain& TheChain()
{
    static FoundationChain s_Chain;
    return s_Chain;
}

void ChainLayout2k(benchmark::State& state)
{
    FoundationChain& chain = TheChain();
    oxVector<scnTransportFoundationRef> records;
    for (auto _ : state)
    {
        // Puts each record back to its default, so no iteration starts from the layout of the one
        // before. The vector lives outside the loop and keeps its memory.
        records.assign(kSegments, scnTransportFoundationRef());
        // The prototype pass comes first: the element pass is handed the same records and needs
        // the choice already made.
        chain.manager->AssignFoundationPrototypes(chain.manager->GetChainPoints(),
                                                  chain.manager->GetChainGroundHeights(), records);
        chain.manager->AssignFoundationElements(chain.manager->GetChainPoints(), chain.manager->GetChainGroundHeights(),
                                                records);
        benchmark::DoNotOptimize(records.data());
    }
}

void SortClearances2k(benchmark::State& state)
{
    const std::vector<f32>& clearances = TheChain().clearances;
    std::vector<f32> sorted;
    for (auto _ : state)
    {
        // A fresh copy each time, because sorting the result of the last iteration would measure
        // sorted input. The copy is part of the timed work.
        sorted = clearances;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}
} // namespace

BENCHMARK(ChainLayout2k)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortClearances2k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Can only follow the run, since the reporter takes its times from it; the names must match
    // the functions registered above.
    reporter.PrintRatio("ChainLayout2k", "SortClearances2k",
                        "laying foundations under 2,000 segments over sorting their clearances (at most 5 expected)");
    return 0;
}
