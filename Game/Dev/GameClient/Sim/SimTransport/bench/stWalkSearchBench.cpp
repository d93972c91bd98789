// The point-to-point walk over one building's walkways laid as a 20 x 20
// grid (corners 10 apart, a walkway between each pair of neighbours), from
// one corner to the opposite one, against Boost's Dijkstra over the same
// corners and walkways. Both must find the same length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "../tests/stWalkTestGrid.h"
#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfReferenceGraph.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "stPPSearchParams.h"
#include "stPathfinder.h"

namespace
{
constexpr u32 kSide = 20;
constexpr f32 kStep = 10.0f;

using WalkGraph = tfReferenceGraph<double>;

struct WalkBenchStrings
{
    WalkBenchStrings()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
};

struct WalkBenchWorld : WalkBenchStrings
{
    // Position graph: both ends of each walkway, joined along it, and every
    // two walkway ends at one corner joined at no cost.
    WalkBenchWorld()
        : reference(kSide * kSide, WalkGraph::Edges::Undirected)
        , positions(0, WalkGraph::Edges::Undirected)
        , endsAt(kSide * kSide)
        , grid(kSide, kStep, [this](u32 a, u32 b, u32 track) {
            reference.AddEdge(a, b, (double)kStep);
            positions.AddEdge(2 * track, 2 * track + 1, (double)kStep);
            endsAt[a].push_back(2 * track);
            endsAt[b].push_back(2 * track + 1);
        })
    {
        for (const std::vector<u32>& ends : endsAt)
            for (size_t x = 0; x < ends.size(); ++x)
                for (size_t y = x + 1; y < ends.size(); ++y)
                    positions.AddEdge(ends[x], ends[y], 0.0);
        distance.assign(kSide * kSide, 0.0);
        positionDistance.assign(positions.GetVertexCount(), 0.0);
        // The target corner's walkway end that the walk's lookup picks.
        targetPosition = 2 * (u32)(grid.connector.GetMetaTracks().size() - 1) + 1;
        smtMetaTrack::SetPathfinder(&finder);
    }

    // The walk's length: the summed distances of its points. The two
    // nearest-position lookups are made once, as a scene's walk prepares once.
    double Search()
    {
        if (!prepared)
            prepared = params.Prepare(&start, &target, &grid.connector, false, true, 0);
        if (!prepared || !finder.PPSearch(params))
            return -1.0;
        double length = 0.0;
        for (size_t k = 1; k < params.PointList.size(); ++k)
        {
            const P3f& a = params.PointList[k - 1];
            const P3f& b = params.PointList[k];
            length += std::sqrt((double)((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
        }
        return length;
    }

    double PositionReference()
    {
        positions.ShortestPaths(0, positionDistance.data());
        return positionDistance[targetPosition];
    }

    double Reference()
    {
        reference.ShortestPaths(0, distance.data());
        return distance.back();
    }

    WalkGraph reference;
    WalkGraph positions;
    std::vector<std::vector<u32>> endsAt;
    stWalkTestGrid grid;
    std::vector<double> distance;
    std::vector<double> positionDistance;
    u32 targetPosition = 0;
    stPathfinder finder;
    stPPSearchParams params;
    bool prepared = false;
    const P3f start{0.0f, 0.0f, 0.0f};
    const P3f target{kStep * (kSide - 1), kStep*(kSide - 1), 0.0f};
};

WalkBenchWorld& World()
{
    static WalkBenchWorld world;
    return world;
}

void BM_PPSearchGrid(benchmark::State& state)
{
    WalkBenchWorld& world = World();
    const double found = world.Search();
    if (std::fabs(found - world.Reference()) > 1e-3)
    {
        state.SkipWithError("the walk and Dijkstra differ in length");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Search());
}
BENCHMARK(BM_PPSearchGrid)->Unit(benchmark::kMicrosecond);

void BM_BoostDijkstraWalkGrid(benchmark::State& state)
{
    WalkBenchWorld& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Reference());
}
BENCHMARK(BM_BoostDijkstraWalkGrid)->Unit(benchmark::kMicrosecond);

// Dijkstra over the positions the walk labels: walkway ends and the
// crossings between them.
void BM_BoostDijkstraWalkPositions(benchmark::State& state)
{
    WalkBenchWorld& world = World();
    if (std::fabs(world.PositionReference() - world.Reference()) > 1e-3)
    {
        state.SkipWithError("the position graph and the corner graph differ in length");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(world.PositionReference());
}
BENCHMARK(BM_BoostDijkstraWalkPositions)->Unit(benchmark::kMicrosecond);

// The walk and Dijkstra over the position graph in turn, so that a change of
// load hits both alike; counter "ratio" is the walk's time over Dijkstra's.
void BM_WalkAndPositionDijkstraInTurn(benchmark::State& state)
{
    WalkBenchWorld& world = World();
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { benchmark::DoNotOptimize(world.Search()); }); },
        [&] { return tfTimeThreadCPU([&] { benchmark::DoNotOptimize(world.PositionReference()); }); });
}
BENCHMARK(BM_WalkAndPositionDijkstraInTurn)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("BM_PPSearchGrid", "BM_BoostDijkstraWalkGrid",
                        "PPSearch over Boost's Dijkstra on the 20 x 20 corner grid");
    reporter.PrintRatio("BM_PPSearchGrid", "BM_BoostDijkstraWalkPositions",
                        "PPSearch over Boost's Dijkstra on the walk's own position graph");
    return 0;
}
