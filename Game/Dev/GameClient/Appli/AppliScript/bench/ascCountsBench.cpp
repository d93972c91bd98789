// The City table's waste-plant count over 20,000 entities of 40 prototypes, four of them
// in the Waste category's search, against one plain loop over the same entities that
// tests each entity's prototype against the same prototype set (at most 2 times
// expected). The count counts every entity whatever its construction state, so the loop
// reads no state either. Counter "allocations" is the oxMem allocations per call of the
// City table's count (0 expected).
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ascCityAPI.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmNameRegistry.h"
#include "ctTagSearch.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxVector.h"

namespace
{
constexpr u32 kEntities = 20000;
constexpr u32 kPrototypes = 40;
constexpr u32 kWastePrototypes = 4;
// The waste category's slot, in registration order.
constexpr u32 kWasteSlot = 20;

u64 CountsAllocationCount()
{
    oxMem* memory = oxMem::s_GetInstance();
    u64 total = 0;
    for (u32 i = 0; memory && i < E_OX_MAX_ALLOCATORS; ++i)
        total += memory->GetAllocatorAllocationCount(i);
    return total;
}

struct CountsCity
{
    CountsCity()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        prototypes.resize(kPrototypes);
        for (std::unique_ptr<ceEntityPrototype>& prototype : prototypes)
            prototype = std::make_unique<ceEntityPrototype>();
        // Every tenth prototype is a waste plant's: 4 of the 40, spread over the list.
        for (u32 p = 0; p < kPrototypes; p += kPrototypes / kWastePrototypes)
            search.GetResults().push_back(prototypes[p].get());
        entities.resize(kEntities);
        for (u32 i = 0; i < kEntities; ++i)
        {
            entities[i] = std::make_unique<ceEntity>();
            // Also lists the entity in its prototype's entities.
            entities[i]->SetPrototype(prototypes[(i * 7u) % kPrototypes].get());
            flat.push_back(entities[i].get());
        }
        city.SetCategorySlot(kWasteSlot, &search);
    }
    ~CountsCity()
    {
        city.SetCategorySlot(kWasteSlot, nullptr);
        for (std::unique_ptr<ceEntity>& entity : entities)
            entity->SetPrototype(nullptr);
        entities.clear();
    }

    std::unique_ptr<cmRegistrySet> registries;
    std::vector<std::unique_ptr<ceEntityPrototype>> prototypes;
    std::vector<std::unique_ptr<ceEntity>> entities;
    std::vector<ceEntity*> flat;
    ctTagSearch search;
    ascCityAPI city;
};

CountsCity& TheCountsCity()
{
    static CountsCity s_City;
    return s_City;
}

void CountWaste20k(benchmark::State& state)
{
    CountsCity& city = TheCountsCity();
    const u64 before = CountsAllocationCount();
    u64 calls = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(city.city.CountBuildingsWaste());
        ++calls;
    }
    const u64 after = CountsAllocationCount();
    state.counters["allocations"] = calls ? (double)(after - before) / (double)calls : 0.0;
    state.counters["count"] = (double)city.city.CountBuildingsWaste();
}

void CountWastePlainLoop20k(benchmark::State& state)
{
    CountsCity& city = TheCountsCity();
    const oxVector<ceEntityPrototype*>& wanted = city.search.GetResults();
    u32 count = 0;
    for (auto _ : state)
    {
        count = 0;
        for (const ceEntity* entity : city.flat)
            count += std::find(wanted.begin(), wanted.end(), entity->GetPrototype()) != wanted.end() ? 1u : 0u;
        benchmark::DoNotOptimize(count);
    }
    state.counters["count"] = (double)count;
}
} // namespace

BENCHMARK(CountWaste20k)->Unit(benchmark::kMicrosecond);
BENCHMARK(CountWastePlainLoop20k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "CountWaste20k", "CountWastePlainLoop20k",
                                    "City:CountBuildingsWaste over a plain loop of the same count (at most 2)");
}
