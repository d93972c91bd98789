// Removing 50,000 display objects from their collection in a seeded random order, against
// erasing the same objects in the same order from an unordered_map index of them.
#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "doTObjectCollection.h"

namespace
{
constexpr u32 k_Objects = 50000;

class BenchObject : public doObject
{};

// Each call seeds its own generator with the same number, so both benchmarks get the same
// permutation. Starting from 0 to k_Objects - 1 makes every index appear exactly once, so no
// object is removed twice.
std::vector<u32> Order()
{
    std::vector<u32> order(k_Objects);
    for (u32 i = 0; i < k_Objects; ++i)
        order[i] = i;
    std::mt19937 random(20261230u);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

void CollectionRemove(benchmark::State& state)
{
    const std::vector<u32> order = Order();
    doTObjectCollection<BenchObject> collection;
    collection.Init();
    collection.Start();
    std::vector<doObject*> objects(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    for (auto _ : state)
    {
        // Removal empties the collection, so each iteration makes its objects anew with the clock
        // stopped. The pointers from the previous iteration are overwritten here before they are
        // used again.
        state.PauseTiming();
        for (u32 i = 0; i < k_Objects; ++i)
            objects[i] = collection.Create(desc);
        state.ResumeTiming();
        for (u32 i : order)
            collection.Remove(objects[i]);
        benchmark::DoNotOptimize(collection.GetObjectCount());
    }
    collection.Shutdown();
    collection.Destroy();
}
BENCHMARK(CollectionRemove)->Unit(benchmark::kMillisecond);

void MapIndexErase(benchmark::State& state)
{
    const std::vector<u32> order = Order();
    doTObjectCollection<BenchObject> collection;
    collection.Init();
    collection.Start();
    std::vector<doObject*> objects(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    // The objects are made once and stay in the collection throughout; the loop below only refills
    // and empties the index, so its timed part destroys no display object.
    for (u32 i = 0; i < k_Objects; ++i)
        objects[i] = collection.Create(desc);
    std::unordered_map<doObject*, u32> index;
    // Room for every key up front keeps the table from rehashing while it is refilled.
    index.reserve(k_Objects);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (u32 i = 0; i < k_Objects; ++i)
            index.emplace(objects[i], i);
        state.ResumeTiming();
        for (u32 i : order)
            index.erase(objects[i]);
        benchmark::DoNotOptimize(index.size());
    }
    collection.Shutdown();
    collection.Destroy();
}
BENCHMARK(MapIndexErase)->Unit(benchmark::kMillisecond);
} // namespace

// The two names must match the registered benchmarks, with the numerator of the ratio first.
int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "CollectionRemove", "MapIndexErase",
                                    "removing 50,000 display objects from their collection in random order over "
                                    "erasing them from an unordered_map index");
}
