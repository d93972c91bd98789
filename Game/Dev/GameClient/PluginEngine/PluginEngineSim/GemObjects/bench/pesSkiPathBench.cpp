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

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "pesGemSkiManager.h"
#include "pesGemSkiParams.h"
#include "pesSkiPathContext.h"
#include "pesSkiPathSegment.h"
#include "pesSkierProfile.h"
#include "stoPsTouristActivity.h"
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
        m_pProfile = profile;
        m_bOpen = m_bOpen && profile;
        m_uSkierLevel = profile ? (u32)profile->GetSkierLevel() : 0;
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
    // path's segments through the path finder, each segment's track read and its gauges
    // added into one running set, scored once at the end (PlainScoreSegment, PlainResult).
    bool SkiRequestSearchAndWalk(stoCoTourist* tourist, const stPath& stored, pesSkiPathResult& result)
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
        PlainWalk(stored, result);
        return found;
    }

    // The stored path's segments walked, each scored by PlainScoreSegment through
    // the step callback this bench sets, then the running gauges scored.
    void PlainWalk(const stPath& stored, pesSkiPathResult& result)
    {
        m_vfGauges.assign(pesSkiGaugeStep::E_GAUGE_COUNT, 0.0f);
        const u32 count = (u32)stored.GetNodes(false).size();
        for (u32 i = 0; i + 1 < count; ++i)
        {
            stPFCrossingCost cost;
            m_pPathfinder->WalkSegment(stored, i, cost);
        }
        PlainResult(result);
    }

    // A segment's gauges added as the evaluation adds them, into the running
    // set: the distance, the ride by piste level or vehicle, the line's own
    // effects, damping and crowding. Activities along the way are not visited
    // here (none stands on this city's footways; m_bPlugged tells otherwise).
    void PlainScoreSegment(const pesSkiSegment& segment)
    {
        const pesGemVisitParams& params = *m_pParams;
        const f32 inv = params.m_fSectionLength > 0.0f ? 1.0f / params.m_fSectionLength : 0.0f;
        const f32 start = segment.m_fStart;
        const f32 end = segment.m_fEnd;
        const f32 length = std::fabs(end - start);
        const bool backward = start > end;
        for (const pesSkiSegment::Plug& plug : segment.m_vPlugs)
            m_bPlugged = m_bPlugged || (segment.m_bCarriesPlugs && plug.m_pActivity);
        for (u32 i = 0; i < pesSkiGaugeStep::E_GAUGE_COUNT; ++i)
            m_vfGauges[i] += params.m_oGaugeIncreaseBySectionLength[i] * (std::fabs(start - end) * inv);
        f32 fun = 0.0f;
        f32 energy = 0.0f;
        if (segment.m_uVehicleType == m_uSki && segment.m_bSkiLine)
        {
            const f32 low = std::min(start, end);
            const f32 high = std::max(start, end);
            for (const pesSkiSegment::Section& section : segment.m_vSections)
            {
                const f32 covered =
                    std::min(high, section.m_fBegin + section.m_fLength) - std::max(low, section.m_fBegin);
                const u32 level = (u32)(backward ? section.m_eReverse : section.m_eForward);
                if (!(covered > 0.0f) || level >= pesGemVisitParams::E_LEVEL_COUNT)
                    continue;
                const pesSkierParams& k = params.m_aSkierLevel[m_uSkierLevel][level];
                fun += k[stoETouristGauge_Fun] * covered * inv;
                energy += k[stoETouristGauge_Energy] * covered * inv;
                m_vfGauges[stoETouristGauge_Security] += k[stoETouristGauge_Security] * covered * inv;
            }
        }
        else
        {
            const pesSkierParams& k =
                segment.m_uVehicleType == m_uSki ? params.m_aSkierLevel[m_uSkierLevel][pesESkiLevel_Green]
                : segment.m_uVehicleType < params.m_vVehicle.size() ? params.m_vVehicle[segment.m_uVehicleType]
                                                                    : params.m_oDefaultVehicle;
            fun = k[stoETouristGauge_Fun] * length * inv;
            energy = k[stoETouristGauge_Energy] * length * inv;
        }
        if (segment.m_pLineActivity)
            segment.m_pLineActivity->ApplyGauges(m_vfGauges, length * inv);
        if (fun != 0.0f)
            fun *= std::exp(-params.m_fFunDamping * (f32)segment.m_uRepeat);
        energy *= 2.0f - std::exp(-(std::max(1.0f, segment.m_fLoadRatio) - 1.0f) * params.m_fFatigueDamping);
        m_vfGauges[stoETouristGauge_Fun] += fun;
        m_vfGauges[stoETouristGauge_Energy] += energy;
    }

    // The running gauges normalised by the profile's fun range and scored.
    void PlainResult(pesSkiPathResult& result) const
    {
        const P2f fun = m_pProfile->m_vFunRange;
        const P2f whole(0.0f, 100.0f);
        f32 g[pesSkiGaugeStep::E_GAUGE_COUNT];
        for (u32 i = 0; i < pesSkiGaugeStep::E_GAUGE_COUNT; ++i)
            g[i] = m_vfGauges[i];
        g[stoETouristGauge_Fun] = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Fun], fun);
        g[stoETouristGauge_Energy] = 100.0f - pesGemVisitParams::PercentInRange(g[stoETouristGauge_Energy], fun);
        g[stoETouristGauge_Security] = 100.0f - pesGemVisitParams::PercentInRange(g[stoETouristGauge_Security], fun);
        for (u32 gauge :
             {(u32)stoETouristGauge_WC, (u32)stoETouristGauge_TemperatureComfort, (u32)stoETouristGauge_Satiety})
            g[gauge] = 100.0f - pesGemVisitParams::PercentInRange(g[gauge], whole);
        f32 sum = 0.0f;
        for (u32 i = 0; i < pesSkiGaugeStep::E_GAUGE_COUNT; ++i)
            sum += g[i] * m_pParams->m_oSatisfaction[i];
        if (m_pParams->m_fSatisfactionTotal != 0.0f)
            sum /= m_pParams->m_fSatisfactionTotal;
        result.m_fSatisfaction = pesGemVisitParams::PercentInRange(sum, whole);
        result.m_fFun = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Fun], whole);
        result.m_fWC = pesGemVisitParams::PercentInRange(g[stoETouristGauge_WC], whole);
        result.m_fTemperatureComfort = pesGemVisitParams::PercentInRange(g[stoETouristGauge_TemperatureComfort], whole);
        result.m_fSatiety = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Satiety], whole);
        result.m_fEnergy = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Energy], whole);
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
    // The floor's running gauges, its profile and skier level, and whether its
    // walk met an activity it does not visit.
    oxVector<f32> m_vfGauges;
    pesSkierProfile* m_pProfile = nullptr;
    u32 m_uSkierLevel = 0;
    bool m_bPlugged = false;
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
// walk of the stored path with each segment's track read and its gauges added
// plainly, scored once, against the same plain searches. Before timing, its
// figures must equal the evaluation's for every stored path.
void SkiRequestSearchAndWalkFloor(benchmark::State& state)
{
    pesSkiBenchCity& city = City();
    if (!city.m_bOpen || city.m_pSkiManager->GetSkiPathRequest().m_vuStartVehicles.empty() ||
        city.m_pSkiManager->GetSkiVehicleType() != (s32)city.m_uSki)
    {
        state.SkipWithError("the ski city did not open");
        return;
    }
    const u32 tourists = (u32)city.m_vpTourists.size();
    u32 steps = 0;
    const stPathfinder::StepCallbackFn previous = city.m_pPathfinder->GetStepCallback();
    // The same read of each segment's track the evaluation makes, kept in one segment.
    pesSkiSegment segment;
    const stPathfinder::StepCallbackFn score = [&](smtMetaTrack* track, f32 start, f32 end, u16 vehicle, bool countThis,
                                                   u32 repeat, stPFCrossingCost&) {
        segment.ReadTrack(track, start, end, vehicle, countThis, repeat);
        city.PlainScoreSegment(segment);
        ++steps;
        return true;
    };
    bool same = true;
    for (u32 i = 0; i < tourists; ++i)
    {
        city.m_pPathfinder->SetStepCallback(score);
        pesSkiPathResult plain;
        city.PlainWalk(*city.m_vpStored[i], plain);
        city.m_pPathfinder->SetStepCallback(previous);
        pesSkiPathResult real;
        f32 money = 100.0f;
        city.m_pSkiManager->EvaluateSkiPath(*city.m_vpStored[i], city.m_pProfile, real, money, 2, -1);
        same = same && plain.m_fSatisfaction == real.m_fSatisfaction && plain.m_fFun == real.m_fFun &&
               plain.m_fWC == real.m_fWC && plain.m_fTemperatureComfort == real.m_fTemperatureComfort &&
               plain.m_fSatiety == real.m_fSatiety && plain.m_fEnergy == real.m_fEnergy;
    }
    if (!same || city.m_bPlugged || steps == 0)
    {
        state.SkipWithError("the floor's walk scored the stored paths otherwise than the evaluation, or walked none");
        return;
    }
    city.m_pPathfinder->SetStepCallback(score);
    bool found = true;
    f32 total = 0.0f;
    for (auto _ : state)
    {
        for (u32 skier = 0; skier < k_Skiers; ++skier)
        {
            pesSkiPathResult result;
            found = city.SkiRequestSearchAndWalk(city.m_vpTourists[skier % tourists],
                                                 *city.m_vpStored[skier % tourists], result) &&
                    found;
            total += result.m_fSatisfaction;
        }
        benchmark::DoNotOptimize(total);
    }
    city.m_pPathfinder->SetStepCallback(previous);
    if (!found)
        state.SkipWithError("a search with the ski request found no end");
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
