// One update of the route tool (its cursor pass with the segment search, then
// the validation with the catchment and near-stop searches) over a grid of
// 10,224 metatracks, against the path finder's own search for the same pair of
// stops plus a plain loop over the buildings within the catchment radius of
// either stop. The ratio row times both in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "vplRouteWorld.h"

namespace
{
constexpr u32 kGrid = 72;      // 2 x 72 x 71 = 10,224 metatracks
constexpr f32 kBlock = 40.f;   // metres between grid junctions
constexpr u32 kHouseEvery = 7; // a house beside every seventh metatrack

class vplRouteBenchWorld : public vplRouteWorld
{
public:
    void TestBody() override {}
    void Start()
    {
        SetUp();
        BuildGrid();
    }
    void Finish() { TearDown(); }

    void BuildGrid()
    {
        m_vGrid.clear();
        for (u32 i = 0; i < kGrid * kGrid; ++i)
            m_vGrid.push_back(m_pGraph->AddJunction<strJunctionTraffic>());
        u32 k = 0;
        for (u32 y = 0; y < kGrid; ++y)
            for (u32 x = 0; x < kGrid; ++x)
                for (u32 dir = 0; dir < 2; ++dir)
                {
                    const u32 nx = x + (dir == 0 ? 1 : 0), ny = y + (dir == 1 ? 1 : 0);
                    if (nx >= kGrid || ny >= kGrid)
                        continue;
                    smtMetaTrack* track =
                        m_pGraph->Connect(m_vGrid[y * kGrid + x], m_vGrid[ny * kGrid + nx], kBlock, {Lane()});
                    ++k;
                    // Grid coordinates start 1 km away from the street.
                    const f32 wx = 1000.f + (f32)x * kBlock + (dir == 0 ? kBlock * 0.5f : 0.f);
                    const f32 wy = 1000.f + (f32)y * kBlock + (dir == 1 ? kBlock * 0.5f : 0.f);
                    if (x == 10 && y == 10 && dir == 0)
                        m_pA = Building("route_stop_a.class", wx, wy, track, kBlock * 0.5f);
                    else if (x == 30 && y == 30 && dir == 0)
                        m_pB = Building("route_stop_b.class", wx, wy, track, kBlock * 0.5f);
                    else if (k % kHouseEvery == 0)
                        m_vHouses.push_back(Building("route_house.class", wx, wy + 5.f, track, kBlock * 0.5f));
                }
        OpenRoute();
        Click(Position(m_pA).x, Position(m_pA).y);
    }
    static P3f Position(ceEntity* entity)
    {
        P3f out(0.f, 0.f, 0.f);
        static_cast<sbCoBasePosition*>(entity->GetComponent(26))->CopyPosition(out);
        return out;
    }
    // The tool's update with the cursor on stop B.
    bool RouteUpdate()
    {
        const P3f b = Position(m_pB);
        m_pState->m_Ray = RayAt(b.x, b.y);
        m_pTool->UpdateFromRay(m_pState.get());
        return m_pTool->Validate(m_pState.get()) && m_pState->IsComplete();
    }
    // The path finder's own bus search from A to B, and the buildings within
    // the catchment radius of either stop counted by a plain loop.
    u32 PeerUpdate()
    {
        stPFSearchParams params;
        params.m_fMaxCost = vplPlacementRoute::s_fSegmentMaxCost;
        params.m_vuStartVehicles.assign(1, m_uBus);
        params.m_vuAllowedVehicles.assign(1, m_uBus);
        params.m_pSrcConnector = static_cast<sbCoBasePosition*>(m_pA->GetComponent(26))->GetConnector();
        params.m_pDstConnector = static_cast<sbCoBasePosition*>(m_pB->GetComponent(26))->GetConnector();
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        m_pFinder->PFSearch(params);
        const P3f a = Position(m_pA), b = Position(m_pB);
        const f32 r2 = 300.f * 300.f;
        u32 within = (u32)results.size();
        for (ceEntity* house : m_vHouses)
        {
            const P3f p = Position(house);
            const f32 da = (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
            const f32 db = (p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y);
            within += (da <= r2 || db <= r2) ? 1u : 0u;
        }
        return within;
    }

    std::vector<strJunctionTraffic*> m_vGrid;
    std::vector<ceEntity*> m_vHouses;
    ceEntity* m_pA = nullptr;
    ceEntity* m_pB = nullptr;
};

void BM_RouteUpdate(benchmark::State& state)
{
    vplRouteBenchWorld world;
    world.Start();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.RouteUpdate());
    world.Finish();
}
BENCHMARK(BM_RouteUpdate)->Unit(benchmark::kMicrosecond);

void BM_RouteUpdatePeer(benchmark::State& state)
{
    vplRouteBenchWorld world;
    world.Start();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.PeerUpdate());
    world.Finish();
}
BENCHMARK(BM_RouteUpdatePeer)->Unit(benchmark::kMicrosecond);

// Both in turn in one world; the ratio of the summed times is the figure.
void BM_RouteUpdateInTurn(benchmark::State& state)
{
    vplRouteBenchWorld world;
    world.Start();
    if (!world.RouteUpdate())
        state.SkipWithError("the route over the grid is not complete");
    f64 tool = 0.0, peer = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world.RouteUpdate());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world.PeerUpdate());
        const auto t2 = std::chrono::steady_clock::now();
        tool += std::chrono::duration<f64>(t1 - t0).count();
        peer += std::chrono::duration<f64>(t2 - t1).count();
    }
    state.counters["ratio"] = peer > 0.0 ? tool / peer : 0.0;
    state.counters["target"] = 2.0;
    world.Finish();
}
BENCHMARK(BM_RouteUpdateInTurn)->Unit(benchmark::kMicrosecond);
} // namespace
