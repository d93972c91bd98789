// Network layers on generated road grids (junctions joined to their right and lower
// neighbours by roads of three sections):
// - Spread: one multi-source search of 50 sources over 100 x 100 junctions as the
//   game's layer rules run it (the search logs its offers, the faded costs are
//   written after it in the order made), against boost::dijkstra_shortest_paths
//   from the same sources over a BGL adjacency list of the junctions; the counter
//   "cost_mismatches" counts junctions whose costs differ. BM_SpreadObserved runs
//   the spread with the layer observer writing during the search, and
//   BM_SpreadLoggedAndObservedInTurn both in turn. BM_SpreadNoObserver
//   runs the same search without the observer, BM_SpreadCountingObserver with
//   one that only counts the offers, BM_SpreadReset the slot reset alone,
//   BM_SpreadBlockWrites one write into every block without a search.
// - Diffusion: ComputeDiffusion (and the same pass by the walk over the connectors,
//   BM_ComputeDiffusionWalk) on 50 x 50, 100 x 100 and 200 x 200 grids, against
//   the same erosion and fourth-power mean written over a
//   boost::compressed_sparse_row_graph of the blocks (and both in turn,
//   BM_DiffusionAndCsrInTurn); BM_FlatNetworkRebuild and BM_FlatNetworkCheck time
//   the flat form's building and its check alone.
// - Floors (the parts every pass needs, timed alone, in turn with the baseline):
//   BM_SpreadFloorAndDijkstraInTurn (slot reset, search without observer and the
//   spread's final values stored once a block, against Dijkstra) and BM_DiffusionFloor (each block's value read, eroded and diffused
//   over plain neighbour arrays, both slots written back; alone and, in
//   BM_DiffusionFloorAndCsrInTurn, in turn with the CSR pass).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/range/iterator_range.hpp>
#include <boost/property_map/property_map.hpp>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxXML.h"
#include "slaErosion.h"
#include "slaFlatNetwork.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaNetworkTestKit.h"
#include "slaTransportValues.h"
#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfReferenceGraph.h"
#include "stCoTransportLine.h"
#include "stPathfinder.h"
#include "stTransportSection.h"

namespace
{
constexpr u32 kSections = 3;
constexpr f32 kLength = 90.0f;

// The test kit's network and a layer manager with one diffusion layer, outside a test run.
class slaBenchGrid : public slaNetworkTest
{
public:
    using slaNetworkTest::DistanceSearch;
    using slaNetworkTest::m_pTracks;
    using slaNetworkTest::MetaOf;

    void TestBody() override {}
    void Build(u32 size)
    {
        SetUp();
        m_uSize = size;
        for (u32 i = 0; i < size * size; ++i)
            m_vpJunctions.push_back(&Junction());
        for (u32 y = 0; y < size; ++y)
            for (u32 x = 0; x < size; ++x)
            {
                const u32 j = y * size + x;
                if (x + 1 < size)
                    AddRoad(j, j + 1);
                if (y + 1 < size)
                    AddRoad(j, j + size);
            }
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        oxXML document;
        document.Parse("<Layers><Layer>TLayerComp0<Type>TRANSPORT</Type></Layer><Layer>TLayerComp1<Type>TRANSPORT"
                       "</Type></Layer><Layer>TPreviewComp<Type>TRANSPORT</Type></Layer><Layer>TLayerTrafic<Type>"
                       "TRANSPORT</Type></Layer><Layer>Greenery<Type>TRANSPORTDIFFUSION</Type></Layer></Layers>");
        m_pLayers->LoadLayers(&document);
        cmIgniteContext context;
        m_pLayers->GetTransportLayerManager()->Ignite(context);
        m_pLayers->GetTransportLayerManager()->AssignSlots();
    }
    void Destroy()
    {
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLayers.reset();
        TearDown();
    }
    void AddRoad(u32 a, u32 b)
    {
        stCoTransportLine& line = Road(*m_vpJunctions[a], *m_vpJunctions[b], kSections, kLength);
        line.GetSection(0)->SetType(stETransportSectionType_BEGINBORDER);
        line.GetSection(kSections - 1)->SetType(stETransportSectionType_ENDCUT);
        m_vRoads.push_back({a, b});
        m_vpLines.push_back(&line);
    }
    slaLayerTransportManager& Manager() { return *m_pLayers->GetTransportLayerManager(); }

    u32 m_uSize = 0;
    std::vector<stCoTransportJunction*> m_vpJunctions;
    std::vector<std::pair<u32, u32>> m_vRoads;
    std::vector<stCoTransportLine*> m_vpLines;
    std::unique_ptr<slaLayerManager> m_pLayers;
};

// The 50 sources: junctions spread over the grid.
std::vector<u32> slaBenchSources(u32 size)
{
    std::vector<u32> sources;
    for (u32 i = 0; i < 50; ++i)
        sources.push_back((i * 7919u) % (size * size));
    return sources;
}

// The distance search from the 50 sources over the grid, up to that cost.
void slaBenchSourceSearch(slaBenchGrid& grid, stPFSearchParams& params, f32 maxCost)
{
    slaBenchGrid::DistanceSearch(params, maxCost);
    for (u32 source : slaBenchSources(grid.m_uSize))
        params.m_vpSrcConnectors.push_back(grid.m_vpJunctions[source]->GetJunctionConnector());
}

// One search as the game's spread runs it: the search writes its result (the
// first destination reached) back into the parameters, and a search given a
// destination connector is an exact search for it, so each search starts
// without one, as the game's layer rules clear it before every spread.
bool slaBenchSearch(stPathfinder& finder, stPFSearchParams& params)
{
    params.m_pDstConnector = nullptr;
    params.m_pDstJunction = nullptr;
    return finder.PFSearch(params);
}

// The grid's roads as edges of the reference graph, and an extra node (the last)
// joined at no cost to the 50 sources.
void slaBenchReferenceRoads(const slaBenchGrid& grid, tfReferenceGraph<double>& graph)
{
    const u32 count = grid.m_uSize * grid.m_uSize;
    for (const auto& [a, b] : grid.m_vRoads)
        graph.AddEdge(a, b, (double)kLength);
    for (u32 source : slaBenchSources(grid.m_uSize))
        graph.AddEdge(count, source, 0.0);
}

// The spread's set-up: the 100 x 100 grid, a layer with its write context,
// and the search from the 50 sources.
struct slaBenchSpreadSetUp
{
    slaBenchGrid grid;
    slaLayerTransport layer;
    const slaPFLayerContext context{&layer, 0, 10.0f, 2000.0f};
    stPathfinder finder;
    stPFSearchParams params;
    oxVector<stPFOffer> offers;

    slaBenchSpreadSetUp()
    {
        grid.Build(100);
        slaBenchSourceSearch(grid, params, context.m_fMaxCost);
    }
    ~slaBenchSpreadSetUp() { grid.Destroy(); }
    // The observer writing during the search.
    void Observe()
    {
        slaLayerTransportManager& manager = grid.Manager();
        params.m_OnLabel = [&manager, this](smtMetaJunction* junction, const stPFMetaValue& value, bool stored) {
            manager.OnMetaJunctionReached(junction, value, stored, &context);
        };
    }
    // The spread as the game runs it (the search logging its offers, then the
    // offers written in the order made), or with the layer observer writing
    // during the search.
    void Spread(bool observed)
    {
        slaLayerTransportManager::s_ResetSlotOverNetwork(0);
        if (observed)
        {
            Observe();
            benchmark::DoNotOptimize(slaBenchSearch(finder, params));
            params.m_OnLabel = nullptr;
            return;
        }
        offers.clear();
        params.m_pOffers = &offers;
        benchmark::DoNotOptimize(slaBenchSearch(finder, params));
        params.m_pOffers = nullptr;
        grid.Manager().WriteOffers(offers, &context);
    }
};

// The quantised value of slot 0 of every block, in network order.
std::vector<u16> slaBenchSlotValues(slaBenchGrid& grid)
{
    oxVector<slaTransportValues*> blocks;
    for (stConnectorBase* connector : grid.m_pTracks->GetConnectors())
        slaLayerTransportManager::s_CollectBlocks(connector, blocks);
    std::vector<u16> values;
    for (slaTransportValues* block : blocks)
        values.push_back(block->GetQuantized(0));
    return values;
}

// The spread timed, the game's way or observed. The costs are checked against
// the reference's ("cost_mismatches"), the values the logged spread leaves
// against those of the observed one ("value_mismatches") and those of the
// last spread against the first's ("repeat_mismatches"), all 0.
void slaBenchSpreadSearch(benchmark::State& state, bool observed)
{
    slaBenchSpreadSetUp setUp;
    slaBenchGrid& grid = setUp.grid;
    setUp.Spread(observed);
    const std::vector<u16> first = slaBenchSlotValues(grid);
    for (auto _ : state)
        setUp.Spread(observed);
    const std::vector<u16> values = slaBenchSlotValues(grid);
    setUp.Spread(!observed);
    const std::vector<u16> other = slaBenchSlotValues(grid);
    u32 valueMismatches = 0;
    u32 repeatMismatches = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        valueMismatches += values[i] != other[i];
        repeatMismatches += values[i] != first[i];
    }
    setUp.Spread(observed);
    // The costs against the reference's.
    const u32 count = 100 * 100;
    tfReferenceGraph<double> graph(count + 1, tfReferenceGraph<double>::Edges::Undirected);
    slaBenchReferenceRoads(grid, graph);
    std::vector<double> distance(count + 1, 0.0);
    graph.ShortestPaths(count, distance.data());
    u32 mismatches = 0;
    for (u32 j = 0; j < count; ++j)
    {
        const stPFMetaValue* label = slaBenchGrid::MetaOf(*grid.m_vpJunctions[j])
                                         ->FindLabel(setUp.finder.GetSearchStamp(), 0, stPFMetaValue::E_NO_ROUTE);
        if (distance[j] > setUp.context.m_fMaxCost)
            continue;
        if (!label || std::fabs(label->m_fCost - distance[j]) > 1e-3 * std::max(1.0, distance[j]))
            ++mismatches;
    }
    state.counters["cost_mismatches"] = mismatches;
    state.counters["value_mismatches"] = valueMismatches;
    state.counters["repeat_mismatches"] = repeatMismatches;
    if (!observed)
        state.counters["offers"] = (double)setUp.offers.size();
}

void BM_SpreadSearch(benchmark::State& state) { slaBenchSpreadSearch(state, false); }
BENCHMARK(BM_SpreadSearch)->Unit(benchmark::kMillisecond);

void BM_SpreadObserved(benchmark::State& state) { slaBenchSpreadSearch(state, true); }
BENCHMARK(BM_SpreadObserved)->Unit(benchmark::kMillisecond);

// The logged spread and the observed one in turn; counter "ratio" is the
// logged over the observed.
void BM_SpreadLoggedAndObservedInTurn(benchmark::State& state)
{
    slaBenchSpreadSetUp setUp;
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { setUp.Spread(false); }); },
        [&] { return tfTimeThreadCPU([&] { setUp.Spread(true); }); });
}
BENCHMARK(BM_SpreadLoggedAndObservedInTurn)->Unit(benchmark::kMillisecond);

// The spread's search alone, no reset: without an observer, or with one that only
// counts the offers (counter "offers"), what a label observer costs the search by
// itself, since with one the path finder relaxes every offer through its general step.
void slaBenchSearchAlone(benchmark::State& state, bool counting)
{
    slaBenchGrid grid;
    grid.Build(100);
    stPathfinder finder;
    stPFSearchParams params;
    slaBenchSourceSearch(grid, params, 2000.0f);
    u64 offers = 0;
    if (counting)
        params.m_OnLabel = [&offers](smtMetaJunction*, const stPFMetaValue&, bool) { ++offers; };
    for (auto _ : state)
        benchmark::DoNotOptimize(slaBenchSearch(finder, params));
    if (counting)
        state.counters["offers"] = (double)offers / (double)state.iterations();
    grid.Destroy();
}

void BM_SpreadNoObserver(benchmark::State& state) { slaBenchSearchAlone(state, false); }
BENCHMARK(BM_SpreadNoObserver)->Unit(benchmark::kMillisecond);

void BM_SpreadCountingObserver(benchmark::State& state) { slaBenchSearchAlone(state, true); }
BENCHMARK(BM_SpreadCountingObserver)->Unit(benchmark::kMillisecond);

// The slot reset of the spread alone, over the same network.
void BM_SpreadReset(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build(100);
    for (auto _ : state)
        slaLayerTransportManager::s_ResetSlotOverNetwork(0);
    grid.Destroy();
}
BENCHMARK(BM_SpreadReset)->Unit(benchmark::kMillisecond);

// One faded write into every block the spread writes (each section and
// junction block of the network), walked in network order without a search:
// the writes alone, for comparison with the search and the reset.
void BM_SpreadBlockWrites(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build(100);
    slaLayerTransport layer;
    const slaFadedWrite write(layer, 0, 10.0f, 2000.0f);
    oxVector<slaTransportValues*> blocks;
    f32 cost = 0.0f;
    for (auto _ : state)
    {
        cost = cost < 1000.0f ? cost + 1.0f : 0.0f;
        for (stConnectorBase* connector : grid.m_pTracks->GetConnectors())
        {
            blocks.clear();
            slaLayerTransportManager::s_CollectBlocks(connector, blocks);
            for (slaTransportValues* block : blocks)
                benchmark::DoNotOptimize(block->WriteFaded(write, cost));
        }
        // The next round writes again: every block back to 0.
        state.PauseTiming();
        slaLayerTransportManager::s_ResetSlotOverNetwork(0);
        state.ResumeTiming();
    }
    grid.Destroy();
}
BENCHMARK(BM_SpreadBlockWrites)->Unit(benchmark::kMillisecond);

void BM_SpreadDijkstra(benchmark::State& state)
{
    const u32 size = 100;
    const u32 count = size * size;
    tfReferenceGraph<double> graph(count + 1, tfReferenceGraph<double>::Edges::Undirected);
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x)
        {
            const u32 j = y * size + x;
            if (x + 1 < size)
                graph.AddEdge(j, j + 1, (double)kLength);
            if (y + 1 < size)
                graph.AddEdge(j, j + size, (double)kLength);
        }
    for (u32 source : slaBenchSources(size))
        graph.AddEdge(count, source, 0.0);
    std::vector<double> distance(count + 1, 0.0);
    for (auto _ : state)
    {
        graph.ShortestPaths(count, distance.data());
        benchmark::DoNotOptimize(distance.data());
    }
}
BENCHMARK(BM_SpreadDijkstra)->Unit(benchmark::kMillisecond);

// The spread as the game runs it in turn with Dijkstra over the same grid, timed
// like its floor (BM_SpreadFloorAndDijkstraInTurn): counter "ratio" is the
// spread over Dijkstra, each side starting from the caches the other left.
void BM_SpreadAndDijkstraInTurn(benchmark::State& state)
{
    slaBenchSpreadSetUp setUp;
    const u32 count = 100 * 100;
    tfReferenceGraph<double> graph(count + 1, tfReferenceGraph<double>::Edges::Undirected);
    slaBenchReferenceRoads(setUp.grid, graph);
    std::vector<double> distance(count + 1, 0.0);
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { setUp.Spread(false); }); },
        [&] {
            return tfTimeThreadCPU([&] {
                graph.ShortestPaths(count, distance.data());
                benchmark::DoNotOptimize(distance.data());
            });
        });
}
BENCHMARK(BM_SpreadAndDijkstraInTurn)->Unit(benchmark::kMillisecond);

// A block's quantised value of the slot, 0 where its array stops before it (read without growing it).
u16 slaBenchQuantized(const slaTransportValues& block, u32 slot)
{
    return slot < block.m_vuQuantized.size() ? block.m_vuQuantized[slot] : 0;
}

// The spread's floor: what every spread must do, timed together: the slot reset
// over the network, the path finder's search from the same sources without an
// observer, and the spread's results stored, each block the spread leaves
// non-zero written once with its final value, in network order (the spread
// writes them as the search reaches them, some more than once). The values are
// those one real spread left in the blocks; after one floor round every block is
// compared with them ("mismatches", which must stay 0). In turn with Dijkstra;
// counter "ratio" is the floor over Dijkstra, the lowest ratio any spread on
// this search can reach.
void BM_SpreadFloorAndDijkstraInTurn(benchmark::State& state)
{
    slaBenchSpreadSetUp setUp;
    slaBenchGrid& grid = setUp.grid;
    stPathfinder& finder = setUp.finder;
    stPFSearchParams& params = setUp.params;
    setUp.Observe();
    slaLayerTransportManager::s_ResetSlotOverNetwork(0);
    slaBenchSearch(finder, params);
    params.m_OnLabel = nullptr;
    oxVector<slaTransportValues*> blocks;
    for (stConnectorBase* connector : grid.m_pTracks->GetConnectors())
        slaLayerTransportManager::s_CollectBlocks(connector, blocks);
    std::vector<u16> spread;
    std::vector<std::pair<slaTransportValues*, u16>> writes;
    for (slaTransportValues* block : blocks)
    {
        spread.push_back(slaBenchQuantized(*block, 0));
        if (spread.back() != 0)
            writes.push_back({block, spread.back()});
    }
    auto floor = [&] {
        slaLayerTransportManager::s_ResetSlotOverNetwork(0);
        benchmark::DoNotOptimize(slaBenchSearch(finder, params));
        for (const auto& [block, value] : writes)
            block->SetQuantized(0, value);
    };
    floor();
    u32 mismatches = 0;
    for (u32 i = 0; i < (u32)blocks.size(); ++i)
        mismatches += slaBenchQuantized(*blocks[i], 0) != spread[i];
    const u32 count = 100 * 100;
    tfReferenceGraph<double> graph(count + 1, tfReferenceGraph<double>::Edges::Undirected);
    slaBenchReferenceRoads(grid, graph);
    std::vector<double> distance(count + 1, 0.0);
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU(floor); },
        [&] {
            return tfTimeThreadCPU([&] {
                graph.ShortestPaths(count, distance.data());
                benchmark::DoNotOptimize(distance.data());
            });
        });
    state.counters["mismatches"] = mismatches;
    state.counters["writes"] = (double)writes.size();
}
BENCHMARK(BM_SpreadFloorAndDijkstraInTurn)->Unit(benchmark::kMillisecond);

// Every block's value of the diffusion layer: its position in the network's order, modulo 97.
u32 slaBenchSeedValues(slaBenchGrid& grid)
{
    slaLayerTransportDiffusion* layer = grid.Manager().GetDiffusionLayers()[0];
    u32 blocks = 0;
    oxVector<slaTransportValues*> all;
    for (stConnectorBase* connector : grid.m_pTracks->GetConnectors())
        slaLayerTransportManager::s_CollectBlocks(connector, all);
    for (slaTransportValues* block : all)
        block->SetFloat(layer->GetSlot(0), (f32)(++blocks % 97));
    return blocks;
}

// One diffusion pass of the manager per iteration, by the flat form or by the walk.
void slaBenchDiffusion(benchmark::State& state, void (slaLayerTransportManager::*pass)())
{
    slaBenchGrid grid;
    grid.Build((u32)state.range(0));
    const u32 blocks = slaBenchSeedValues(grid);
    // The flat form is built by a first pass, outside the timing.
    (grid.Manager().*pass)();
    for (auto _ : state)
        (grid.Manager().*pass)();
    state.counters["blocks"] = blocks;
    state.counters["rebuilds"] = grid.Manager().GetFlatNetwork().GetRebuildCount();
    grid.Destroy();
}

void BM_ComputeDiffusion(benchmark::State& state)
{
    slaBenchDiffusion(state, &slaLayerTransportManager::ComputeDiffusion);
}
BENCHMARK(BM_ComputeDiffusion)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same pass walking connectors, plugs and components instead of the flat form.
void BM_ComputeDiffusionWalk(benchmark::State& state)
{
    slaBenchDiffusion(state, &slaLayerTransportManager::ComputeDiffusionByWalk);
}
BENCHMARK(BM_ComputeDiffusionWalk)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Building the flat form anew, as after a change of the network.
void BM_FlatNetworkRebuild(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build((u32)state.range(0));
    slaFlatNetwork flat;
    for (auto _ : state)
        flat.Rebuild(grid.m_pTracks->GetConnectors());
    state.counters["blocks"] = flat.GetBlockCount();
    grid.Destroy();
}
BENCHMARK(BM_FlatNetworkRebuild)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The check of the flat form against an unchanged network, the first step of every pass.
void BM_FlatNetworkCheck(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build((u32)state.range(0));
    slaFlatNetwork flat;
    flat.Rebuild(grid.m_pTracks->GetConnectors());
    for (auto _ : state)
        benchmark::DoNotOptimize(flat.IsCurrent(grid.m_pTracks->GetConnectors()));
    state.counters["blocks"] = flat.GetBlockCount();
    grid.Destroy();
}
BENCHMARK(BM_FlatNetworkCheck)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same pass over a compressed sparse row graph: node i's out-edges are its
// neighbours (a junction's: the end sections of its roads; a section's: the
// sections or junctions beside it). The erosion and the fourth root are the
// manager's own functions, so that the two sides differ only in how they reach
// the values.
class slaBenchCsr
{
public:
    using Csr = boost::compressed_sparse_row_graph<boost::directedS>;

    explicit slaBenchCsr(u32 size)
    {
        std::vector<std::pair<u32, u32>> roads;
        for (u32 y = 0; y < size; ++y)
            for (u32 x = 0; x < size; ++x)
            {
                const u32 j = y * size + x;
                if (x + 1 < size)
                    roads.push_back({j, j + 1});
                if (y + 1 < size)
                    roads.push_back({j, j + size});
            }
        const u32 junctions = size * size;
        m_uNodes = junctions + (u32)roads.size() * kSections;
        std::vector<std::pair<u32, u32>> edges;
        for (u32 r = 0; r < roads.size(); ++r)
        {
            const u32 first = junctions + r * kSections;
            const u32 last = first + kSections - 1;
            edges.push_back({roads[r].first, first});
            edges.push_back({roads[r].second, last});
            edges.push_back({first, roads[r].first});
            edges.push_back({last, roads[r].second});
            for (u32 s = first; s < last; ++s)
            {
                edges.push_back({s, s + 1});
                edges.push_back({s + 1, s});
            }
        }
        std::sort(edges.begin(), edges.end());
        m_oGraph = Csr(boost::edges_are_sorted, edges.begin(), edges.end(), m_uNodes);
        m_vfCurrent.resize(m_uNodes);
        m_vfNext.resize(m_uNodes);
        for (u32 i = 0; i < m_uNodes; ++i)
            m_vfCurrent[i] = (f32)((i + 1) % 97);
    }
    void Pass()
    {
        for (f32& v : m_vfCurrent)
            v = slaErodedValue(v, 50.0, 15.0f, 0.03f);
        for (u32 i = 0; i < m_uNodes; ++i)
        {
            f32 square = m_vfCurrent[i] * m_vfCurrent[i];
            f32 sum = square * square;
            u32 count = 1;
            for (auto e : boost::make_iterator_range(boost::out_edges((Csr::vertex_descriptor)i, m_oGraph)))
            {
                const f32 w = m_vfCurrent[boost::target(e, m_oGraph)];
                square = w * w;
                sum += square * square;
                ++count;
            }
            m_vfNext[i] = slaFourthRootOfMean(sum, count);
        }
        m_vfCurrent.swap(m_vfNext);
        benchmark::DoNotOptimize(m_vfCurrent.data());
    }
    u32 GetNodeCount() const { return m_uNodes; }

private:
    u32 m_uNodes = 0;
    Csr m_oGraph;
    std::vector<f32> m_vfCurrent, m_vfNext;
};

void BM_DiffusionCsr(benchmark::State& state)
{
    slaBenchCsr csr((u32)state.range(0));
    for (auto _ : state)
        csr.Pass();
    state.counters["blocks"] = csr.GetNodeCount();
}
BENCHMARK(BM_DiffusionCsr)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The diffusion's floor: what every pass of the layer must do, with the values
// where they live. A section's neighbours depend on its line's section array and
// on the kinds of its sections, which change through public setters without any
// notice, so every pass reads them: here each line's array (address and size)
// and its sections' kinds up to the first start and end kinds, compared with
// those of the first pass. Then each block's value of the source slot is read
// once, eroded, diffused over the plainest neighbour arrays (the blocks'
// neighbours in the order the pass sums them, so that the results are the same
// floats), and both slots are written back into the blocks, the slots then
// swapped as the pass swaps them; no flat form. The constructor runs
// ComputeDiffusion once and this pass once from the same values and counts the
// block slots whose floats differ ("mismatches", which must stay 0).
class slaBenchDiffusionFloor
{
public:
    explicit slaBenchDiffusionFloor(slaBenchGrid& grid) : m_oLayer(*grid.Manager().GetDiffusionLayers()[0])
    {
        for (stConnectorBase* connector : grid.m_pTracks->GetConnectors())
            slaLayerTransportManager::s_CollectBlocks(connector, m_vpBlocks);
        std::unordered_map<const slaTransportValues*, u32> index;
        for (u32 i = 0; i < (u32)m_vpBlocks.size(); ++i)
            index.emplace(m_vpBlocks[i], i);
        auto section = [&grid](u32 road, u32 s) { return &grid.m_vpLines[road]->GetSection(s)->GetLayerValues(); };
        // A junction's neighbours are the end sections of its roads in the order
        // they were laid; a section's, the blocks before and after it on its road.
        std::vector<std::vector<u32>> neighbours(m_vpBlocks.size());
        for (u32 r = 0; r < (u32)grid.m_vRoads.size(); ++r)
        {
            const auto [a, b] = grid.m_vRoads[r];
            slaTransportValues* ja = &grid.m_vpJunctions[a]->GetLayerValues();
            slaTransportValues* jb = &grid.m_vpJunctions[b]->GetLayerValues();
            neighbours[index.at(ja)].push_back(index.at(section(r, 0)));
            neighbours[index.at(jb)].push_back(index.at(section(r, kSections - 1)));
            for (u32 s = 0; s < kSections; ++s)
            {
                std::vector<u32>& list = neighbours[index.at(section(r, s))];
                list.push_back(index.at(s == 0 ? ja : section(r, s - 1)));
                list.push_back(index.at(s + 1 == kSections ? jb : section(r, s + 1)));
            }
        }
        m_vuStarts.push_back(0);
        for (const std::vector<u32>& list : neighbours)
        {
            m_vuNeighbours.insert(m_vuNeighbours.end(), list.begin(), list.end());
            m_vuStarts.push_back((u32)m_vuNeighbours.size());
        }
        for (stCoTransportLine* line : grid.m_vpLines)
        {
            const oxVector<stTransportSection>& sections = line->GetSections();
            const auto [first, last] = s_EndKinds(sections);
            m_vLines.push_back({line, sections.data(), (u32)sections.size(), first, last});
        }
        m_vfValues.resize(m_vpBlocks.size());
        m_vfResults.resize(m_vpBlocks.size());
        m_uMismatches = CountMismatches(grid.Manager());
    }
    void Pass()
    {
        constexpr u32 kAhead = 32;
        // The lines' sections as they were: each line's array, then its sections' kinds, asked for ahead.
        constexpr u32 kLinesAhead = 16;
        constexpr u32 kSectionsAhead = 8;
        const u32 lineCount = (u32)m_vLines.size();
        for (u32 i = 0; i < lineCount; ++i)
        {
            if (i + kLinesAhead < lineCount)
                __builtin_prefetch(&m_vLines[i + kLinesAhead].m_pLine->GetSections());
            if (i + kSectionsAhead < lineCount)
                for (u32 k = 0; k < m_vLines[i + kSectionsAhead].m_uCount; ++k)
                    __builtin_prefetch(&m_vLines[i + kSectionsAhead].m_pSections[k]);
            const slaLine& line = m_vLines[i];
            const oxVector<stTransportSection>& sections = line.m_pLine->GetSections();
            const auto [first, last] = s_EndKinds(sections);
            m_uStale += sections.data() != line.m_pSections || sections.size() != line.m_uCount ||
                        first != line.m_iFirst || last != line.m_iLast;
        }
        const u32 count = (u32)m_vpBlocks.size();
        slaTransportValues* const* blocks = m_vpBlocks.data();
        const s32 from = m_oLayer.GetSlot(0);
        const s32 to = m_oLayer.GetSlot(1);
        f32* values = m_vfValues.data();
        f32* results = m_vfResults.data();
        for (u32 i = 0; i < count; ++i)
        {
            if (i + kAhead < count)
                __builtin_prefetch(blocks[i + kAhead]);
            slaTransportValues& block = *blocks[i];
            values[i] = (u32)from < block.m_vfValues.size() ? block.m_vfValues[(u32)from] : block.GetFloat(from);
        }
        const f64 exponent = (f64)m_oLayer.GetErosionPower();
        const f32 factor = m_oLayer.GetErosionFactor();
        const f32 constant = m_oLayer.GetErosionConstant();
        for (u32 i = 0; i < count; ++i)
            values[i] = slaErodedValue(values[i], exponent, factor, constant);
        const u32* starts = m_vuStarts.data();
        const u32* neighbours = m_vuNeighbours.data();
        for (u32 i = 0; i < count; ++i)
        {
            f32 sum = slaTransportValues::s_FourthPower(values[i]);
            for (u32 k = starts[i]; k < starts[i + 1]; ++k)
                sum += slaTransportValues::s_FourthPower(values[neighbours[k]]);
            results[i] = slaFourthRootOfMean(sum, starts[i + 1] - starts[i] + 1);
        }
        for (u32 i = 0; i < count; ++i)
        {
            if (i + kAhead < count)
                __builtin_prefetch(blocks[i + kAhead], 1);
            slaTransportValues& block = *blocks[i];
            // The read grew the array to the source slot.
            block.m_vfValues[(u32)from] = values[i];
            if ((u32)to < block.m_vfValues.size())
                block.m_vfValues[(u32)to] = results[i];
            else
                block.SetFloat(to, results[i]);
        }
        m_oLayer.SwapSlots();
    }
    u32 GetBlockCount() const { return (u32)m_vpBlocks.size(); }
    u32 GetMismatches() const { return m_uMismatches + m_uStale; }

private:
    struct slaLine
    {
        stCoTransportLine* m_pLine;
        const stTransportSection* m_pSections;
        u32 m_uCount;
        s32 m_iFirst;
        s32 m_iLast;
    };
    // The first sections of the start and end kinds, -1 when none.
    static std::pair<s32, s32> s_EndKinds(const oxVector<stTransportSection>& sections)
    {
        s32 first = -1;
        s32 last = -1;
        for (u32 i = 0; i < sections.size() && (first < 0 || last < 0); ++i)
        {
            const stETransportSectionType type = sections[i].GetType();
            if (first < 0 && type == stETransportSectionType_BEGINBORDER)
                first = (s32)i;
            if (last < 0 && type == stETransportSectionType_ENDCUT)
                last = (s32)i;
        }
        return {first, last};
    }

    // Both slots of every block after one ComputeDiffusion and after one floor
    // pass from the same values and slots.
    u32 CountMismatches(slaLayerTransportManager& manager)
    {
        const s32 from = m_oLayer.GetSlot(0);
        const s32 to = m_oLayer.GetSlot(1);
        std::vector<f32> before, real;
        for (slaTransportValues* block : m_vpBlocks)
        {
            before.push_back(block->GetFloat(from));
            before.push_back(block->GetFloat(to));
        }
        manager.ComputeDiffusion();
        for (slaTransportValues* block : m_vpBlocks)
        {
            real.push_back(block->GetFloat(from));
            real.push_back(block->GetFloat(to));
        }
        m_oLayer.SwapSlots();
        for (u32 i = 0; i < (u32)m_vpBlocks.size(); ++i)
        {
            m_vpBlocks[i]->SetFloat(from, before[2 * i]);
            m_vpBlocks[i]->SetFloat(to, before[2 * i + 1]);
        }
        Pass();
        u32 mismatches = m_oLayer.GetSlot(0) == to ? 0 : 1;
        for (u32 i = 0; i < (u32)m_vpBlocks.size(); ++i)
        {
            mismatches += m_vpBlocks[i]->GetFloat(from) != real[2 * i];
            mismatches += m_vpBlocks[i]->GetFloat(to) != real[2 * i + 1];
        }
        return mismatches;
    }

    slaLayerTransportDiffusion& m_oLayer;
    oxVector<slaTransportValues*> m_vpBlocks;
    std::vector<u32> m_vuStarts, m_vuNeighbours;
    std::vector<slaLine> m_vLines;
    std::vector<f32> m_vfValues, m_vfResults;
    u32 m_uMismatches = 0;
    // Lines found changed by a pass (none: the network stays as it is).
    u32 m_uStale = 0;
};

void BM_DiffusionFloor(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build((u32)state.range(0));
    slaBenchSeedValues(grid);
    slaBenchDiffusionFloor floor(grid);
    for (auto _ : state)
        floor.Pass();
    state.counters["blocks"] = floor.GetBlockCount();
    state.counters["mismatches"] = floor.GetMismatches();
    grid.Destroy();
}
BENCHMARK(BM_DiffusionFloor)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor and the CSR pass in turn; counter "ratio" is the floor over the CSR
// pass: the lowest ratio a pass over the values where they live can reach.
void BM_DiffusionFloorAndCsrInTurn(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build((u32)state.range(0));
    slaBenchSeedValues(grid);
    slaBenchDiffusionFloor floor(grid);
    slaBenchCsr csr((u32)state.range(0));
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { floor.Pass(); }); },
        [&] { return tfTimeThreadCPU([&] { csr.Pass(); }); });
    state.counters["mismatches"] = floor.GetMismatches();
    grid.Destroy();
}
BENCHMARK(BM_DiffusionFloorAndCsrInTurn)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// ComputeDiffusion and the CSR pass in turn, so that a change of load hits both
// alike; counter "ratio" is the manager's pass over the CSR pass.
void BM_DiffusionAndCsrInTurn(benchmark::State& state)
{
    slaBenchGrid grid;
    grid.Build((u32)state.range(0));
    slaBenchSeedValues(grid);
    slaBenchCsr csr((u32)state.range(0));
    slaLayerTransportManager& manager = grid.Manager();
    manager.ComputeDiffusion();
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { manager.ComputeDiffusion(); }); },
        [&] { return tfTimeThreadCPU([&] { csr.Pass(); }); });
    grid.Destroy();
}
BENCHMARK(BM_DiffusionAndCsrInTurn)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
} // namespace
