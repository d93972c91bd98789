// The path finder over a 100 x 100 junction grid, searched from a corner over
// the whole grid, against Boost's Dijkstra on the same grid as an adjacency
// list weighted length / speed. The ratio counter is the first over the second.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "../tests/stTrafficTestGraph.h"
#include "TestSupport/tfReferenceGraph.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "stPathfinder.h"

namespace
{
constexpr u32 kGridSize = 100;

using BenchGraph = tfReferenceGraph<double>;

// Parameter sets hold interned names: the table comes before the graph.
struct BenchStrings
{
    BenchStrings()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
};

struct BenchWorld : BenchStrings
{
    BenchWorld() : reference(kGridSize * kGridSize, BenchGraph::Edges::Directed)
    {
        edges = graph.BuildGrid(kGridSize, 7);
        for (const auto& edge : edges)
        {
            const double weight = (double)edge.m_fLength / (double)edge.m_fSpeed;
            reference.AddEdge(edge.m_uFrom, edge.m_uTo, weight);
            if (!edge.m_bOneWay)
                reference.AddEdge(edge.m_uTo, edge.m_uFrom, weight);
        }
        distance.assign(kGridSize * kGridSize, 0.0);
    }

    f32 Search()
    {
        stPFSearchParams params;
        params.m_pSrcJunction = graph.m_vJunctions[0].get();
        params.m_vuStartVehicles = {0};
        params.m_fMaxCost = FLT_MAX;
        finder.PFSearch(params);
        const stPFMetaValue* far = graph.m_vJunctions.back()->FindLabel(finder.GetSearchStamp(), 0, 0xFFFF);
        return far ? far->m_fCost : -1.0f;
    }

    double Reference()
    {
        reference.ShortestPaths(0, distance.data());
        return distance.back();
    }

    stTrafficTestGraph graph;
    std::vector<stTrafficTestGraph::GridEdge> edges;
    BenchGraph reference;
    std::vector<double> distance;
    stPathfinder finder;
};

BenchWorld& World()
{
    static BenchWorld world;
    return world;
}

void BM_PFSearchGrid(benchmark::State& state)
{
    BenchWorld& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Search());
}
BENCHMARK(BM_PFSearchGrid)->Unit(benchmark::kMillisecond);

void BM_BoostDijkstraGrid(benchmark::State& state)
{
    BenchWorld& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Reference());
}
BENCHMARK(BM_BoostDijkstraGrid)->Unit(benchmark::kMillisecond);

// Both in turn, best of several rounds each; also checks the far corner.
// Each timed run follows an untimed run of the same side, so that both are
// timed with their own data in the caches, as when each runs alone; the
// turns spread the machine's noise over both, and the best round of each
// drops it.
void BM_PFSearchOverDijkstra(benchmark::State& state)
{
    BenchWorld& world = World();
    using Clock = std::chrono::steady_clock;
    double ratio = 0.0;
    double bestSearch = 0.0;
    double bestDijkstra = 0.0;
    for (auto _ : state)
    {
        double best[2] = {1e30, 1e30};
        f32 found = 0.0f;
        double expected = 0.0;
        for (int round = 0; round < 15; ++round)
        {
            world.Search();
            auto t0 = Clock::now();
            found = world.Search();
            auto t1 = Clock::now();
            world.Reference();
            auto t2 = Clock::now();
            expected = world.Reference();
            auto t3 = Clock::now();
            best[0] = std::min(best[0], std::chrono::duration<double>(t1 - t0).count());
            best[1] = std::min(best[1], std::chrono::duration<double>(t3 - t2).count());
        }
        if (std::fabs(found - expected) > 1e-5 * expected)
        {
            state.SkipWithError("far-corner costs differ");
            return;
        }
        ratio = best[0] / best[1];
        bestSearch = best[0];
        bestDijkstra = best[1];
    }
    state.counters["ratio"] = ratio;
    state.counters["search_ms"] = bestSearch * 1e3;
    state.counters["dijkstra_ms"] = bestDijkstra * 1e3;
}
BENCHMARK(BM_PFSearchOverDijkstra)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
