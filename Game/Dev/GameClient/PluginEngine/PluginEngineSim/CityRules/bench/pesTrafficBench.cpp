// The traffic statistics' count over 100,000 road tracks of one lane each (the
// step's per-track work: the busiest lane's load and capacity, the level, the
// class) against a plain loop computing the same levels from (load, capacity)
// arrays. Before timing both must give the same counts. The ratio printed is
// step / plain loop, aimed at 1.5 or less. The step keeps the pairs packed while
// the traffic graph and its loads are unchanged; a third run moves one car before
// each count, so every count packs the pairs again.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "pesTraficStats.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stTrafficTestGraph.h"

namespace
{
constexpr u32 k_Tracks = 100000;

struct pesTrafficCity
{
    pesTrafficCity()
    {
        tfEnsureStringTable();
        smtMetaJunction* a = graph.AddJunction();
        smtMetaJunction* b = graph.AddJunction();
        u32 draw = 12345u;
        for (u32 i = 0; i < k_Tracks; ++i)
        {
            draw = draw * 1103515245u + 12345u;
            stTrafficTestLane lane{{{0, 10.0f}}};
            lane.m_uCapacity = 4 + (draw >> 16) % 8;
            lane.m_fJamRatio = 0.5f + (f32)((draw >> 8) % 16) * 0.5f;
            smtMetaTrack* track = graph.Connect(a, b, 10.0f, {lane});
            const u32 cars = (draw >> 4) % 90;
            for (u32 c = 0; c < cars; ++c)
                track->GetLane(0)->IncrementCount();
            tracks.push_back(track);
            f32 capacity = 1.0f;
            loads.push_back(track->GetMaxLoadRatio(capacity, 0xFFFFFFFFu));
            capacities.push_back(capacity);
        }
    }
    stTrafficTestGraph graph;
    oxVector<smtMetaTrack*> tracks;
    std::vector<f32> loads;
    std::vector<f32> capacities;
};

pesTrafficCity& City()
{
    static pesTrafficCity s_City;
    return s_City;
}

// The level formula written out on plain arrays.
void PlainCounts(const std::vector<f32>& loads, const std::vector<f32>& capacities, u32 (&counts)[4])
{
    counts[0] = counts[1] = counts[2] = counts[3] = 0;
    for (size_t i = 0; i < loads.size(); ++i)
    {
        const f32 k = capacities[i];
        f32 level = 0.0f;
        if (k > 0.0f)
        {
            const f32 x = std::min(loads[i], k);
            const f32 b1 = k <= 1.0f ? 0.5f * k : 1.0f;
            const f32 b2 = k <= 1.0f ? 0.75f * k : (k <= 2.0f ? (k + 1.0f) * 0.5f : 2.0f);
            level = x < b1 ? x / b1 * 33.0f
                           : (x < b2 ? (x - b1) / (b2 - b1) * 33.0f + 33.0f : (x - b2) / (k - b2) * 34.0f + 66.0f);
        }
        ++counts[level <= 25.0f ? 0 : (level <= 50.0f ? 1 : (level <= 99.0f ? 2 : 3))];
    }
}

bool SameCounts(const pesTraficStats& stats, const u32 (&plain)[4])
{
    return stats.m_uTotalCount == k_Tracks && stats.m_uGreenCount == plain[0] && stats.m_uYellowCount == plain[1] &&
           stats.m_uRedCount == plain[2] && stats.m_uBlackCount == plain[3];
}

// The object walk and the packed pairs against the plain loop.
bool SameCounts()
{
    u32 plain[4];
    PlainCounts(City().loads, City().capacities, plain);
    pesTraficStats objects;
    objects.CountTrackSet(City().tracks);
    pesTraficStats packed;
    packed.CountTrackSets({&City().tracks});
    return SameCounts(objects, plain) && SameCounts(packed, plain);
}

void UpdateTraficStatsTracks(benchmark::State& state)
{
    if (!SameCounts())
    {
        state.SkipWithError("the step and the plain loop count differently");
        return;
    }
    pesTraficStats stats;
    const oxVector<const oxVector<smtMetaTrack*>*> sets = {&City().tracks};
    for (auto _ : state)
    {
        stats.Reset();
        stats.CountTrackSets(sets);
        stats.ComputeShares();
        benchmark::DoNotOptimize(stats.m_uRedCount);
    }
    state.SetItemsProcessed(state.iterations() * k_Tracks);
}

// One car moved on and off the first track before each count: the loads' generation
// changes, so each count packs the pairs again from the track objects.
void UpdateTraficStatsMovingTraffic(benchmark::State& state)
{
    pesTraficStats stats;
    const oxVector<const oxVector<smtMetaTrack*>*> sets = {&City().tracks};
    smtMetaLane* lane = City().tracks[0]->GetLane(0);
    for (auto _ : state)
    {
        lane->IncrementCount();
        lane->DecrementCount();
        stats.Reset();
        stats.CountTrackSets(sets);
        stats.ComputeShares();
        benchmark::DoNotOptimize(stats.m_uRedCount);
    }
    state.SetItemsProcessed(state.iterations() * k_Tracks);
}

void PlainLevelLoop(benchmark::State& state)
{
    u32 counts[4];
    for (auto _ : state)
    {
        PlainCounts(City().loads, City().capacities, counts);
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations() * k_Tracks);
}
} // namespace

BENCHMARK(UpdateTraficStatsTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLevelLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateTraficStatsMovingTraffic)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "UpdateTraficStatsTracks", "PlainLevelLoop",
                                    "the step's count over a plain loop on arrays, at most 1.5 wanted");
}
