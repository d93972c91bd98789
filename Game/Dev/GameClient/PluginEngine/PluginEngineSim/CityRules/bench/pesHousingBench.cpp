// "FindBestHousing" over 10,000 empty zones of one richness level, of four tag sets,
// with the zones' tag searches kept per (tag set, richness) for the search, against
// the same search running one tag search per zone. Before timing, both are run
// from the same seed and must choose the same zone and leave the generator in the
// same state. The ratio printed is kept / per zone, aimed at 0.2 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cstdio>
#include <memory>

#include "pesResidenceWorld.h"

namespace
{
constexpr u32 k_Zones = 10000;
constexpr u32 k_Richness = 2;
const char* const k_ZoneTags[] = {"", "Tower", "Tower Package", "Hotel"};

class pesHousingCity : public pesResidenceWorld
{
public:
    void TestBody() override {}
    void Build()
    {
        SetUp();
        // A second residence for the zones tagged "Tower": two matches to draw from.
        ResidencePrototype(k_Richness, 6, "Tower");
        ceEntityPrototype* zones[4];
        for (u32 k = 0; k < 4; ++k)
            zones[k] = ZonePrototype("benchzone_" + std::to_string(k),
                                     std::string("Zone ") + pesManagerBuilding::RichnessName(k_Richness) + " " +
                                         k_ZoneTags[k]);
        for (u32 i = 0; i < k_Zones; ++i)
        {
            ceEntity* zone = Place(zones[i % 4]);
            Position(zone)->SetPosition(P3f{1.0f + (f32)(i % 100), 0.0f, 0.0f});
            Satisfaction(zone)->m_fAttractiveness = 10.0f + (f32)((i * 7919u) % 1000u) / 10.0f;
        }
    }
    void Destroy() { TearDown(); }
    pesManagerCitizen& Rules() { return *m_pRules; }
    scTimer* Clock() { return Timer(); }
};

// The zone chosen and the next draw, from the seed.
bool pesHousingRun(pesHousingCity& city, bool cached, scnCoConstructionState*& zone, u32& next)
{
    city.Clock()->GetRandomGenerator().Seed(82);
    city.Rules().SetCompatibleSearchCache(cached);
    sczCoCitizenHome* home = nullptr;
    const bool found = city.Rules().FindBestHousing(k_Richness, false, false, false, home, zone);
    next = city.Clock()->GetRandom();
    return found && !home;
}

void Housing(benchmark::State& state, bool cached)
{
    auto city = std::make_unique<pesHousingCity>();
    city->Build();
    scnCoConstructionState *kept = nullptr, *each = nullptr;
    u32 keptDraw = 0, eachDraw = 0;
    const bool ok = pesHousingRun(*city, true, kept, keptDraw) && pesHousingRun(*city, false, each, eachDraw) &&
                    kept == each && keptDraw == eachDraw;
    if (!ok)
    {
        state.SkipWithError("the kept and the per-zone searches differ");
        city->Destroy();
        return;
    }
    city->Rules().SetCompatibleSearchCache(cached);
    for (auto _ : state)
    {
        sczCoCitizenHome* home = nullptr;
        scnCoConstructionState* zone = nullptr;
        benchmark::DoNotOptimize(city->Rules().FindBestHousing(k_Richness, false, false, false, home, zone));
        benchmark::DoNotOptimize(zone);
    }
    state.SetItemsProcessed(state.iterations() * k_Zones);
    city->Destroy();
}

void FindBestHousingKept(benchmark::State& state) { Housing(state, true); }
void FindBestHousingPerZone(benchmark::State& state) { Housing(state, false); }
} // namespace

BENCHMARK(FindBestHousingKept)->Unit(benchmark::kMillisecond);
BENCHMARK(FindBestHousingPerZone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "FindBestHousingKept", "FindBestHousingPerZone",
                                    "kept tag searches over one search per zone, at most 0.2 wanted");
}
