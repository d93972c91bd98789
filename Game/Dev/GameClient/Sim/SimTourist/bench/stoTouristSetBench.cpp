// The tourism set's update over 20,000 tourists (1 % corrupted, who leave) and
// 500 hotels refreshed, against one loop over a plain vector that tests the same
// flags, refreshes the same hotels and compacts with std::erase_if. Between
// iterations, outside the timing, 200 corrupted tourists join: two groups take
// turns, so a group comes back after the list was read without it.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
constexpr u32 kTourists = 20000;
constexpr u32 kHotels = 500;
constexpr u32 kCorrupted = kTourists / 100;

// A hotel whose refresh only counts.
class stoBenchHotel : public stoCoTouristHotel
{
public:
    void PostLoad(cbSave*) override { ++m_uRefreshes; }
    u32 m_uRefreshes = 0;
};

struct stoBenchSet
{
    stoBenchSet()
    {
        manager = std::make_unique<stoTouristManager>();
        world = std::make_unique<ceTestWorld>();
        world->AddPool<stoCoTourist>("STOCOTOURIST", 46, 0, nullptr, manager.get());
        world->AddPool<stoBenchHotel>("STOCOTOURISTHOTEL", 47, 0, nullptr, manager.get());
        manager->CreateTouristSet("GemSki");
        set = manager->GetTouristSet("GemSki");
        set->Ignite(0);
        manager->SetCurrentTouristSet("GemSki");
        ceEntityPrototype* tourist = world->AddPrototype(world->AddPattern("TOURIST", {"STOCOTOURIST"}));
        ceEntityPrototype* hotel = world->AddPrototype(world->AddPattern("HOTEL", {"STOCOTOURISTHOTEL"}));
        // Healthy tourists, two groups of corrupted ones (no richness), then hotels.
        const u32 healthy = kTourists - kCorrupted;
        for (u32 i = 0; i < healthy + 2 * kCorrupted + kHotels; ++i)
        {
            entities.push_back(std::make_unique<ceEntity>());
            const bool isTourist = i < healthy + 2 * kCorrupted;
            entities.back()->Init(isTourist ? tourist : hotel);
            entities.back()->Enable();
            if (!isTourist)
            {
                hotels.push_back(entities.back()->GetComponent(47));
                continue;
            }
            auto* component = static_cast<stoCoTourist*>(entities.back()->GetComponent(46));
            component->GetProfile().m_uRichnessId = i < healthy ? 1u + i % 4 : 0u;
            if (i < healthy)
                tourists.push_back(component);
            else
                corrupted[(i - healthy) / kCorrupted].push_back(component);
        }
        // The plain list holds the healthy tourists and one group, spread among them.
        for (u32 i = 0; i < kCorrupted; ++i)
            tourists.insert(tourists.begin() + (i * 100 + 7), corrupted[0][i]);
    }
    ~stoBenchSet()
    {
        manager->Reset(0);
        ceTestWorld::DestroyEntities(entities);
        world.reset();
        manager.reset();
    }

    tfRecordingLog log;
    std::unique_ptr<stoTouristManager> manager;
    std::unique_ptr<ceTestWorld> world;
    stoTouristSet* set = nullptr;
    std::vector<std::unique_ptr<ceEntity>> entities;
    std::vector<stoCoTourist*> tourists;
    std::vector<stoCoTourist*> corrupted[2];
    std::vector<ceComponent*> hotels;
};

stoBenchSet& Set()
{
    static stoBenchSet s_Set;
    return s_Set;
}

void BM_TouristSetUpdate(benchmark::State& state)
{
    stoBenchSet& b = Set();
    u32 group = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (stoCoTourist* tourist : b.corrupted[group])
            b.set->AddComponentToWorld(tourist->GetEntity(), tourist);
        group ^= 1u;
        state.ResumeTiming();
        b.set->Update(nullptr);
        benchmark::DoNotOptimize(b.set->GetNbTourists());
    }
}
BENCHMARK(BM_TouristSetUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainVectorUpdate(benchmark::State& state)
{
    stoBenchSet& b = Set();
    std::vector<stoCoTourist*> list;
    for (auto _ : state)
    {
        state.PauseTiming();
        list = b.tourists;
        state.ResumeTiming();
        std::erase_if(list, [](const stoCoTourist* tourist) { return tourist->IsCorrupted(); });
        for (ceComponent* hotel : b.hotels)
            hotel->PostLoad(nullptr);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_PlainVectorUpdate)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "BM_TouristSetUpdate", "BM_PlainVectorUpdate",
                                    "the tourism set's update over one plain loop with std::erase_if");
}
