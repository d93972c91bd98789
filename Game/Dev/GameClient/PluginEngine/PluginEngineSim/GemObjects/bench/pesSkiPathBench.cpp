// 2,000 skiers' path checks on a ski city of 40 lines (four east-west and four
// north-south roads cut by their sixteen crossings, their footways taking
// skiers): each skier's ski search from his door with the ski request, then
// the gauge evaluation of his stored path, against the path finder's plain
// search alone from the same doors on the same graph. The path component keeps
// no record, so every check searches again. Each tourist keeps his ski path in
// the one slot the game's check uses, so a check replaces that path: every
// benchmark runs on the graph the city opened with, each tourist holding his
// ski path, whatever ran before it. The ratio printed is ski check / plain
// search, aimed at 2 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "pesGemSkiManager.h"
#include "pesSkiPathsCity.h"
#include "pesSkiPathsWorld.h"
#include "pesSkiTransportManager.h"

namespace
{
constexpr u32 k_Skiers = 2000;
constexpr u32 k_Roads = 4;
// The slot the game's ski path check keeps its path in.
constexpr u32 k_Slot = pesGemSkiManager::E_SKI_PATH_SLOT;

struct pesSkiBenchCity : public pesSkiCity, public pesSkiParamsKit
{
    pesSkiBenchCity()
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_bOpen = OpenSkiCity();
        if (!m_bOpen)
            return;
        for (u32 road = 0; road < k_Roads; ++road)
        {
            const f32 c = 40.0f * (f32)(road + 1);
            m_bOpen = Place(P3f(0, c, 0), P3f(200, c, 0)) && m_bOpen;
            m_bOpen = Place(P3f(c, 0, 0), P3f(c, 200, 0)) && m_bOpen;
        }
        std::string body(kProfiles);
        body.append("<PFParams><SectionLength>40</SectionLength><MaxFatigue>2000</MaxFatigue></PFParams>"
                    "<SkiParams><SkierLevel>Black<Green><Fun>4</Fun><Energy>2</Energy></Green></SkierLevel>"
                    "</SkiParams>");
        OpenParams(body);
        for (u32 road = 0; road < k_Roads; ++road)
        {
            const f32 c = 40.0f * (f32)(road + 1);
            m_vpTourists.push_back(PlaceTourist(P3f(-15, c + 10, 0), P2f(-1, 0)));
            m_vpTourists.push_back(PlaceTourist(P3f(215, c - 10, 0), P2f(1, 0)));
        }
        m_pSkiManager = std::make_unique<pesSkiTransportManager>();
        cmIgniteContext context;
        m_bOpen = m_pSkiManager->Ignite(context) && m_bOpen;
        const u32 count = (u32)m_vpTourists.size();
        for (u32 i = 0; i < count; ++i)
        {
            stPath& path = NewPath();
            m_bOpen = FindSkiPath(m_vpTourists[i], m_vpTourists[(i + 3) % count], path) && m_bOpen;
            m_vpStored.push_back(&path);
        }
        m_pFound = &NewPath();
        // Each tourist's ski path kept before any benchmark runs, so that the
        // checks (which replace it) and the plain searches meet the same graph.
        pesSkierProfile* profile = Profile("Racer");
        for (stoCoTourist* tourist : m_vpTourists)
            m_pSkiManager->ComputeSkiPath(PathsOf(tourist), k_Slot, tourist, profile);
        m_vuKept = KeptPaths();
        m_bOpen = m_bOpen && !m_vuKept.empty();
    }
    ~pesSkiBenchCity()
    {
        if (m_pSkiManager)
            m_pSkiManager->Stop();
        m_pSkiManager.reset();
        CloseParams();
        CloseSkiCity();
    }
    // The plain search from the door: the ski vehicle, the same cost limit.
    bool PlainSearch(stoCoTourist* tourist)
    {
        stPFSearchParams params;
        params.m_pSrcConnector = DoorOf(tourist);
        params.m_vuStartVehicles = {m_uSki};
        params.m_fMaxCost = m_pParams->m_fMaxFatigue;
        params.m_bExplore = true;
        return m_pPathfinder->PFSearch(params);
    }

    // What every check must do whatever keeps its figures: the search from the door with
    // the ski request (its fatigue limit, revisits counted, the farthest point kept), the
    // path it found kept (in one path, made again each time), then the walk of the stored
    // path's segments through the path finder, each step only counted.
    bool SkiRequestSearchAndWalk(stoCoTourist* tourist, const stPath& stored, u32& steps)
    {
        stPFSearchParams params = m_pSkiManager->GetSkiPathRequest();
        params.m_pSrcConnector = DoorOf(tourist);
        params.m_bAllowLoops = true;
        params.m_bKeepLowestBest = false;
        const bool found = m_pPathfinder->PFSearch(params) && params.m_pDstJunction &&
                           params.m_uResultIndex != stPFMetaNode::E_NO_INDEX;
        if (found)
        {
            stPFMetaNode end;
            end.m_pJunction = params.m_pDstJunction;
            end.m_uIndex = params.m_uResultIndex;
            end.m_pSlot = &params.m_pDstJunction->GetSlot();
            m_pFound->SetFromSearchResult(end, false);
        }
        const u32 count = (u32)stored.GetNodes(false).size();
        for (u32 i = 0; i + 1 < count; ++i)
        {
            stPFCrossingCost cost;
            m_pPathfinder->WalkSegment(stored, i, cost);
        }
        steps += found ? 1 : 0;
        return found;
    }

    // The graph state the searches meet: per tourist, his path records and the
    // node count of each.
    std::vector<u32> KeptPaths() const
    {
        std::vector<u32> kept;
        for (stoCoTourist* tourist : m_vpTourists)
        {
            const oxVector<stPath*>& paths = PathsOf(tourist)->GetPaths();
            kept.push_back((u32)paths.size());
            for (const stPath* path : paths)
                kept.push_back((u32)path->GetNodes(false).size());
        }
        return kept;
    }

    u32 CountLines() const { return (u32)stNetworkUpdateWorld::m_pManager->GetLines().size(); }

    cmRegistrySet m_Registries;
    bool m_bOpen = false;
    std::vector<stoCoTourist*> m_vpTourists;
    std::vector<stPath*> m_vpStored;
    std::vector<u32> m_vuKept;
    stPath* m_pFound = nullptr;
    std::unique_ptr<pesSkiTransportManager> m_pSkiManager;
};

pesSkiBenchCity& City()
{
    static pesSkiBenchCity s_City;
    return s_City;
}

void SkiPathChecks(benchmark::State& state)
{
    pesSkiBenchCity& city = City();
    if (!city.m_bOpen || city.m_pSkiManager->GetSkiPathRequest().m_vuStartVehicles.empty())
    {
        state.SkipWithError("the ski city did not open");
        return;
    }
    pesSkierProfile* profile = city.Profile("Racer");
    const u32 tourists = (u32)city.m_vpTourists.size();
    f32 total = 0.0f;
    for (auto _ : state)
    {
        for (u32 skier = 0; skier < k_Skiers; ++skier)
        {
            stoCoTourist* tourist = city.m_vpTourists[skier % tourists];
            city.m_pSkiManager->ComputeSkiPath(pesSkiCity::PathsOf(tourist), k_Slot, tourist, profile);
            pesSkiPathResult result;
            f32 money = 100.0f;
            total +=
                city.m_pSkiManager->EvaluateSkiPath(*city.m_vpStored[skier % tourists], profile, result, money, 2, -1);
        }
        benchmark::DoNotOptimize(total);
    }
    if (city.KeptPaths() != city.m_vuKept)
        state.SkipWithError("the checks left other paths on the graph than the city opened with");
    state.counters["lines"] = (f64)city.CountLines();
    state.SetItemsProcessed(state.iterations() * k_Skiers);
}

// The two halves of a check apart: where the time goes.
void SkiSearchesOnly(benchmark::State& state)
{
    pesSkiBenchCity& city = City();
    if (!city.m_bOpen)
    {
        state.SkipWithError("the ski city did not open");
        return;
    }
    pesSkierProfile* profile = city.Profile("Racer");
    const u32 tourists = (u32)city.m_vpTourists.size();
    for (auto _ : state)
        for (u32 skier = 0; skier < k_Skiers; ++skier)
        {
            stoCoTourist* tourist = city.m_vpTourists[skier % tourists];
            benchmark::DoNotOptimize(
                city.m_pSkiManager->ComputeSkiPath(pesSkiCity::PathsOf(tourist), k_Slot, tourist, profile));
        }
    if (city.KeptPaths() != city.m_vuKept)
        state.SkipWithError("the searches left other paths on the graph than the city opened with");
    state.SetItemsProcessed(state.iterations() * k_Skiers);
}

void SkiEvaluationsOnly(benchmark::State& state)
{
    pesSkiBenchCity& city = City();
    if (!city.m_bOpen)
    {
        state.SkipWithError("the ski city did not open");
        return;
    }
    pesSkierProfile* profile = city.Profile("Racer");
    const u32 tourists = (u32)city.m_vpTourists.size();
    f32 total = 0.0f;
    for (auto _ : state)
    {
        for (u32 skier = 0; skier < k_Skiers; ++skier)
        {
            pesSkiPathResult result;
            f32 money = 100.0f;
            total +=
                city.m_pSkiManager->EvaluateSkiPath(*city.m_vpStored[skier % tourists], profile, result, money, 2, -1);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * k_Skiers);
}

void PlainSearches(benchmark::State& state)
{
    pesSkiBenchCity& city = City();
    if (!city.m_bOpen)
    {
        state.SkipWithError("the ski city did not open");
        return;
    }
    const u32 tourists = (u32)city.m_vpTourists.size();
    u32 found = 0;
    for (auto _ : state)
    {
        for (u32 skier = 0; skier < k_Skiers; ++skier)
            found += city.PlainSearch(city.m_vpTourists[skier % tourists]) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * k_Skiers);
}

// The floor of a check: the search with the ski request, its path kept, and the
// walk of the stored path, nothing scored, against the same plain searches.
void SkiRequestSearchAndWalkFloor(benchmark::State& state)
{
    pesSkiBenchCity& city = City();
    if (!city.m_bOpen || city.m_pSkiManager->GetSkiPathRequest().m_vuStartVehicles.empty())
    {
        state.SkipWithError("the ski city did not open");
        return;
    }
    const u32 tourists = (u32)city.m_vpTourists.size();
    u32 steps = 0;
    bool found = true;
    stPathfinder::StepCallbackFn previous = city.m_pPathfinder->GetStepCallback();
    city.m_pPathfinder->SetStepCallback([&steps](smtMetaTrack*, f32, f32, u16, bool, u32, stPFCrossingCost&) {
        ++steps;
        return true;
    });
    for (auto _ : state)
    {
        for (u32 skier = 0; skier < k_Skiers; ++skier)
            found = city.SkiRequestSearchAndWalk(city.m_vpTourists[skier % tourists],
                                                 *city.m_vpStored[skier % tourists], steps) &&
                    found;
        benchmark::DoNotOptimize(steps);
    }
    city.m_pPathfinder->SetStepCallback(previous);
    if (!found || steps == 0)
        state.SkipWithError("a search with the ski request found no end, or no stored path was walked");
    state.SetItemsProcessed(state.iterations() * k_Skiers);
}
} // namespace

BENCHMARK(SkiPathChecks)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSearches)->Unit(benchmark::kMillisecond);
BENCHMARK(SkiSearchesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(SkiEvaluationsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(SkiRequestSearchAndWalkFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "SkiPathChecks", "PlainSearches",
                                    "2,000 ski path checks (search and evaluation) over as many plain searches, at "
                                    "most 2 wanted");
}
