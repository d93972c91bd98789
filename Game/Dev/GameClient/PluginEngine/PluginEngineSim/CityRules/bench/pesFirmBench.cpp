// The scoring of one firm arrival: 200 firm prototypes on 500 empty zones in a city
// of 20,000 firms (100 copies of each prototype spread over 30 km), the nearest copy
// of a prototype taken from a grid of buckets of side 300 built for the arrival,
// against the scan of every entity of the city for each pair. Before timing, every one of the
// 100,000 scores is computed both ways and must be the same float. The ratio
// printed is grid / scan, aimed at 0.1 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <string>

#include "pesFirmWorld.h"

namespace
{
constexpr u32 k_Prototypes = 200;
constexpr u32 k_CopiesEach = 100;
constexpr u32 k_Zones = 500;
constexpr f32 k_Side = 30000.0f;

// A spread of points from a counter, the same on every run.
f32 pesBenchCoordinate(u32 i, u32 salt)
{
    u32 h = i * 2654435761u ^ salt * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (f32)(h % 30000u) * (k_Side / 30000.0f);
}

class pesFirmCity : public pesFirmWorld
{
public:
    void TestBody() override {}
    void Build()
    {
        SetUp();
        Weights(0.0f, 1.0f, 0.0f, 1.0f);
        Timer()->SetCounters(10, 0, 0);
        m_pBuilding->PreUpdateStepAndTurn();
        m_oType.m_strFirmType = "Shop";
        for (u32 p = 0; p < k_Prototypes; ++p)
        {
            ceEntityPrototype* prototype = FirmPrototype("benchfirm_" + std::to_string(p), "Company UnqualifiedWorker");
            m_vPrototypes.push_back(prototype);
            for (u32 c = 0; c < k_CopiesEach; ++c)
            {
                const u32 i = p * k_CopiesEach + c;
                ceEntity* entity = Place(prototype);
                Position(entity)->SetPosition(P3f{pesBenchCoordinate(i, 1), pesBenchCoordinate(i, 2), 0.0f});
            }
        }
        for (u32 z = 0; z < k_Zones; ++z)
            m_vZones.push_back(State(NewFirmZone(0.0f)));
        for (u32 z = 0; z < k_Zones; ++z)
            Position(m_vZones[z]->GetEntity())
                ->SetPosition(P3f{pesBenchCoordinate(z, 3), pesBenchCoordinate(z, 4), 0.0f});
    }
    void Destroy() { TearDown(); }
    // Every score of the arrival, the grid on or off.
    std::vector<f32> Scores(bool grid)
    {
        m_pBuilding->SetProximityGrid(grid);
        if (grid)
            m_pBuilding->BuildProximityGrid(m_vPrototypes);
        std::vector<f32> scores;
        scores.reserve(k_Prototypes * k_Zones);
        for (ceEntityPrototype* prototype : m_vPrototypes)
            for (scnCoConstructionState* zone : m_vZones)
                scores.push_back(m_pBuilding->ComputeWishSatisfactionScoreProtoForZac(&m_oType, prototype, zone));
        return scores;
    }
    f32 Arrival(bool grid)
    {
        m_pBuilding->SetProximityGrid(grid);
        ceEntityPrototype* prototype = nullptr;
        scnCoConstructionState* zone = nullptr;
        return m_pBuilding->ScoreArrival(&m_oType, m_vPrototypes, m_vZones, prototype, zone);
    }

    scFirmTypeStats m_oType;
    oxVector<ceEntityPrototype*> m_vPrototypes;
    oxVector<scnCoConstructionState*> m_vZones;
};

// One city for both benchmarks, checked once: a failed check is kept for both.
std::unique_ptr<pesFirmCity> s_city;

pesFirmCity* pesBenchCity(bool& same)
{
    static bool s_same = false;
    if (!s_city)
    {
        s_city = std::make_unique<pesFirmCity>();
        s_city->Build();
        s_same = s_city->Scores(true) == s_city->Scores(false);
    }
    same = s_same;
    return s_city.get();
}

void Arrival(benchmark::State& state, bool grid)
{
    bool same = false;
    pesFirmCity* city = pesBenchCity(same);
    if (!same)
    {
        state.SkipWithError("the grid and the scan give different scores");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(city->Arrival(grid));
    state.SetItemsProcessed(state.iterations() * k_Prototypes * k_Zones);
}

void FirmImmigrationGrid(benchmark::State& state) { Arrival(state, true); }
void FirmImmigrationScan(benchmark::State& state) { Arrival(state, false); }
} // namespace

BENCHMARK(FirmImmigrationGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(FirmImmigrationScan)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int result =
        tfRunBenchmarksWithRatio(argc, argv, "FirmImmigrationGrid", "FirmImmigrationScan",
                                 "proximity from a grid over a scan of every entity, at most 0.1 wanted");
    if (s_city)
        s_city->Destroy();
    s_city.reset();
    return result;
}
