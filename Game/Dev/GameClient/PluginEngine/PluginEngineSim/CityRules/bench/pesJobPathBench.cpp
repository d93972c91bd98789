// One job search from 500 homes over a 100 x 100 road grid: the path finder
// with the job rules' search (their limits, destination test, per-vehicle
// counters and stop test; 500 candidates and 200 one-job firms, so the counters
// never complete and the search floods to its cost limit), against Boost's
// multi-source dijkstra_shortest_paths from the same 500 junctions over the
// same grid. Before timing, every firm reached must cost what Dijkstra gives.
// The ratio counter is the first over the second (target: at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfReferenceGraph.h"
#include "pesPathRulesSearchWorld.h"

namespace
{
constexpr u32 kGrid = 100;
constexpr u32 kHomes = 500;
constexpr u32 kFirms = 200;
constexpr f32 kJobSearchMaxCost = 3600.0f;

class pesJobPathBenchCity : public pesPathRulesSearchWorld
{
public:
    void TestBody() override {}
    bool Build()
    {
        SetUp();
        ClearCity(false);
        m_pGraph = std::make_unique<stTrafficTestGraph>();
        for (scuConfigCulture* culture : m_pCultures->GetConfigCultures())
        {
            culture->m_vMaxTimeSearchByVehicle.assign(2, 1.0e9f);
            culture->m_vAllowedStartVehicle = {0};
        }
        // The grid of the path finder's benchmark (two-way roads).
        const std::vector<stTrafficTestGraph::GridEdge> edges = m_pGraph->BuildGrid(kGrid, 0);
        for (const stTrafficTestGraph::GridEdge& edge : edges)
        {
            const double weight = (double)edge.m_fLength / (double)edge.m_fSpeed;
            m_oReference.AddEdge(edge.m_uFrom, edge.m_uTo, weight);
            m_oReference.AddEdge(edge.m_uTo, edge.m_uFrom, weight);
        }
        // Homes and firms are stops along roads (homes on even edges, firms on
        // odd ones), each one more vertex of the reference graph joined to the
        // ends of its edge; firms are ends of the search, homes are passed.
        const u32 half = (u32)edges.size() / 2;
        for (u32 f = 0; f < kFirms; ++f)
        {
            const u32 index = 2 * ((f * 97u + 13u) % half) + 1;
            sczCoJobProvider* firm = NewFirm({1}, "BAREFIRM");
            m_vFirmStops.push_back(Stop(firm, index, edges[index], 0.5f, kGrid * kGrid + f, true));
        }
        for (u32 h = 0; h < kHomes; ++h)
        {
            const u32 index = 2 * ((h * 7919u + 101u) % half);
            sczCoCitizenHome* home = NewHome(1, 1);
            Stop(home, index, edges[index], 0.25f, kGrid * kGrid + kFirms + h, false);
            m_vSources.push_back(EntranceOf(home));
            m_vSourceVertices.push_back(kGrid * kGrid + kFirms + h);
            m_vCandidates.push_back(Resident(0, home));
        }
        m_vDistance.assign(m_uVertices, 0.0);
        return Check();
    }
    // The building's entrance: a stop at `at` of the edge's length.
    smtMetaJunction* Stop(ceComponent* building, u32 index, const stTrafficTestGraph::GridEdge& edge, f32 at,
                          u32 vertex, bool endPoint)
    {
        smtMetaTrack* track = m_pGraph->m_vTracks[index].get();
        stConnectorBase* entrance = EntranceOf(building);
        auto* stop = m_pGraph->AddJunction<strJunctionTraffic>();
        stop->Init(nullptr, 0, entrance);
        stop->SetMetaTrack(track);
        stop->SetDistance(edge.m_fLength * at);
        stop->AddLane(track);
        track->AddIntermediate(stop);
        entrance->AddMetaJunction(stop);
        entrance->SetEndPoint(endPoint);
        m_vEntrances.push_back(entrance);
        const double before = (double)(edge.m_fLength * at) / (double)edge.m_fSpeed;
        const double after = (double)edge.m_fLength / (double)edge.m_fSpeed - before;
        m_oReference.AddEdge(edge.m_uFrom, vertex, before);
        m_oReference.AddEdge(edge.m_uTo, vertex, after);
        if (!endPoint)
        {
            m_oReference.AddEdge(vertex, edge.m_uFrom, before);
            m_oReference.AddEdge(vertex, edge.m_uTo, after);
        }
        return stop;
    }
    void Destroy()
    {
        m_vCandidates.clear();
        TearDown();
    }

    // The job rules' search from every home at once.
    u32 Search()
    {
        const u32 vehicles = m_pTracks->GetVehicleTypeCount();
        m_vCounters.assign(vehicles, pesPFJobCounter());
        for (pesPFJobCounter& counter : m_vCounters)
            counter.Reset(m_vCandidates);
        m_vResults.clear();
        m_oParams = stPFSearchParams();
        m_oParams.m_fMaxCost = kJobSearchMaxCost;
        m_oParams.m_vpSrcConnectors = m_vSources;
        m_oParams.m_pResults = &m_vResults;
        m_oParams.m_bStopAtEndPoints = true;
        m_oParams.m_pContext = &m_vCounters;
        m_oParams.m_IsDestination = &pesPFJobSearchTests::s_AcceptJobDestination;
        m_oParams.m_AcceptDestination = &pesPFJobSearchTests::s_StopJobSearch;
        pesManagerPathfinding::s_MergeCultureSearchLimits(m_vCandidates, vehicles, m_oParams.m_vfMaxTimeByVehicle,
                                                          m_oParams.m_vuStartVehicles);
        m_pFinder->PFSearch(m_oParams);
        return (u32)m_vResults.size();
    }
    double Reference()
    {
        m_oReference.ShortestPaths(m_vSourceVertices, m_vDistance.data());
        return m_vDistance[kGrid * kGrid];
    }

private:
    // Every firm within the cost limit is found at Dijkstra's cost.
    bool Check()
    {
        Search();
        Reference();
        u32 reachable = 0;
        for (u32 f = 0; f < kFirms; ++f)
        {
            const double expected = m_vDistance[kGrid * kGrid + f];
            if (expected > kJobSearchMaxCost)
                continue;
            ++reachable;
            auto found = std::find_if(m_vResults.begin(), m_vResults.end(),
                                      [&](const stPFMetaNode& r) { return r.m_pJunction == m_vFirmStops[f]; });
            if (found == m_vResults.end() || std::fabs(found->m_fCost - expected) > 1e-4 * (expected + 1.0))
                return false;
        }
        return reachable > 0 && reachable == (u32)m_vResults.size();
    }

    static constexpr u32 m_uVertices = kGrid * kGrid + kFirms + kHomes;
    tfReferenceGraph<double> m_oReference{m_uVertices, tfReferenceGraph<double>::Edges::Directed};
    std::vector<double> m_vDistance;
    std::vector<u32> m_vSourceVertices;
    std::vector<smtMetaJunction*> m_vFirmStops;
    oxVector<stConnectorBase*> m_vSources;
    oxVector<sczCoCitizen*> m_vCandidates;
    oxVector<pesPFJobCounter> m_vCounters;
    oxVector<stPFMetaNode> m_vResults;
    stPFSearchParams m_oParams;
};

void BM_JobSearchOverDijkstra(benchmark::State& state)
{
    auto city = std::make_unique<pesJobPathBenchCity>();
    if (!city->Build())
    {
        state.SkipWithError("the job search's costs differ from Dijkstra's");
        city->Destroy();
        return;
    }
    using Clock = std::chrono::steady_clock;
    double ratio = 0.0, bestSearch = 0.0, bestDijkstra = 0.0;
    for (auto _ : state)
    {
        double best[2] = {1e30, 1e30};
        for (int round = 0; round < 15; ++round)
        {
            city->Search();
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(city->Search());
            const auto t1 = Clock::now();
            city->Reference();
            const auto t2 = Clock::now();
            benchmark::DoNotOptimize(city->Reference());
            const auto t3 = Clock::now();
            best[0] = std::min(best[0], std::chrono::duration<double>(t1 - t0).count());
            best[1] = std::min(best[1], std::chrono::duration<double>(t3 - t2).count());
        }
        ratio = best[0] / best[1];
        bestSearch = best[0];
        bestDijkstra = best[1];
    }
    state.counters["ratio"] = ratio;
    state.counters["search_ms"] = bestSearch * 1e3;
    state.counters["dijkstra_ms"] = bestDijkstra * 1e3;
    city->Destroy();
}
BENCHMARK(BM_JobSearchOverDijkstra)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
