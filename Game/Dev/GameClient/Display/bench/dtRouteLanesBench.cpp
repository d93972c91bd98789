// The lanes of 200 route pieces on one road (20 routes of 10 pieces each, their intervals spread
// and overlapping): the route display manager's lane assignment (sort by line id, one lane per
// route, stacking over the nearest overlapping piece, compaction per route, colour and weight,
// the drawing order by weight). Its peer is a sort-and-sweep interval colouring over the same
// intervals: sorted by start, each interval takes the lowest lane freed by an interval that ended
// before it (a min-heap of lane ends), then the same colour lookup per piece. The ratio printed at
// the end is the first over the second (at most 3 expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "cmNameRegistry.h"
#include "dtTransportRouteManager.h"
#include "oxRandom.h"
#include "stCoTransportRoute.h"

namespace
{
constexpr u32 k_uRoutes = 20;
constexpr u32 k_uPiecesPerRoute = 10;

struct LanesWorld
{
    LanesWorld()
    {
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pManager = std::make_unique<dtTransportRouteManager>();
        m_vRoutes.resize(k_uRoutes);
        for (u32 i = 0; i < k_uRoutes; ++i)
        {
            m_vRoutes[i] = std::make_unique<stCoTransportRoute>();
            // Line ids out of order, so that the sort has work.
            m_vRoutes[i]->SetLineId((i * 7) % k_uRoutes + 1);
            m_vRoutes[i]->SetLineColor(mgColor((u8)(i * 12), 100, 200, 255));
        }
        u32 seed = 12345u;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return (f32)(seed >> 8) / (f32)(1u << 24);
        };
        for (u32 r = 0; r < k_uRoutes; ++r)
            for (u32 k = 0; k < k_uPiecesPerRoute; ++k)
            {
                dtTransportRoutePiece piece;
                const f32 start = next() * 900.0f;
                const f32 length = 5.0f + next() * 95.0f;
                const bool reversed = next() < 0.5f;
                piece.m_fFrom = reversed ? start + length : start;
                piece.m_fTo = reversed ? start : start + length;
                piece.m_pRoute = m_vRoutes[r].get();
                piece.m_Style.m_uAlpha = 255;
                piece.m_iOrder = (s32)k;
                m_vPieces.push_back(piece);
            }
        // Interleaved as collection would leave them: route after route is not guaranteed.
        std::vector<size_t> order(m_vPieces.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = (i * 37) % order.size();
        oxVector<dtTransportRoutePiece> shuffled;
        for (size_t i : order)
            shuffled.push_back(m_vPieces[i]);
        m_vPieces.swap(shuffled);
    }

    void Lanes()
    {
        m_pManager->ComputeLanes(m_vPieces, m_Lanes);
        benchmark::DoNotOptimize(m_Lanes.m_vLane.data());
    }

    // Sort by start, sweep with a heap of lane ends; the same colour per piece.
    void Sweep()
    {
        const u32 n = (u32)m_vPieces.size();
        m_vOrder.resize(n);
        m_vLane.assign(n, 0);
        m_vColor.resize(n);
        m_vWeight.resize(n);
        m_vStart.resize(n);
        m_vEnd.resize(n);
        for (u32 i = 0; i < n; ++i)
        {
            m_vOrder[i] = i;
            m_vStart[i] = std::min(m_vPieces[i].m_fFrom, m_vPieces[i].m_fTo);
            m_vEnd[i] = std::max(m_vPieces[i].m_fFrom, m_vPieces[i].m_fTo);
        }
        std::sort(m_vOrder.begin(), m_vOrder.end(), [&](u32 a, u32 b) { return m_vStart[a] < m_vStart[b]; });
        typedef std::pair<f32, u32> End;
        std::priority_queue<End, std::vector<End>, std::greater<End>> ends;
        std::priority_queue<u32, std::vector<u32>, std::greater<u32>> freeLanes;
        u32 lanes = 0;
        for (u32 i : m_vOrder)
        {
            while (!ends.empty() && ends.top().first < m_vStart[i])
            {
                freeLanes.push(ends.top().second);
                ends.pop();
            }
            u32 lane = 0;
            if (!freeLanes.empty())
            {
                lane = freeLanes.top();
                freeLanes.pop();
            }
            else
                lane = ++lanes;
            m_vLane[i] = lane;
            ends.push(End(m_vEnd[i], lane));
        }
        for (u32 i = 0; i < n; ++i)
            m_pManager->GetRouteColor(m_vPieces[i].m_pRoute, m_vPieces[i].m_Style, m_vColor[i], m_vWeight[i]);
        benchmark::DoNotOptimize(m_vLane.data());
    }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<dtTransportRouteManager> m_pManager;
    std::vector<std::unique_ptr<stCoTransportRoute>> m_vRoutes;
    oxVector<dtTransportRoutePiece> m_vPieces;
    dtTransportRouteLanes m_Lanes;
    std::vector<u32> m_vOrder;
    std::vector<u32> m_vLane;
    std::vector<mgColor> m_vColor;
    std::vector<f32> m_vWeight;
    std::vector<f32> m_vStart;
    std::vector<f32> m_vEnd;
};

LanesWorld& World()
{
    static LanesWorld world;
    return world;
}

void RouteLanes(benchmark::State& state)
{
    LanesWorld& world = World();
    for (auto _ : state)
        world.Lanes();
    state.counters["lanes"] = (double)world.m_Lanes.m_uLaneCount;
}
BENCHMARK(RouteLanes);

void SortSweepColouring(benchmark::State& state)
{
    LanesWorld& world = World();
    for (auto _ : state)
        world.Sweep();
}
BENCHMARK(SortSweepColouring);

// Both sides each iteration, the order swapped every iteration: counter "ratio" holds under a
// changing load.
void LanesInTurn(benchmark::State& state)
{
    LanesWorld& world = World();
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { world.Lanes(); }); },
        [&]() { return tfTimeThreadCPU([&]() { world.Sweep(); }); });
}
BENCHMARK(LanesInTurn);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "RouteLanes", "SortSweepColouring",
                                    "the route lanes over a sort-and-sweep interval colouring (at most 3)");
}
