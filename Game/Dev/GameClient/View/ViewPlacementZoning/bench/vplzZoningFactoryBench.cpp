// The zoning factory's CreateElement and ReleaseElement of 10,000 road-map
// elements of the five kinds in turn, against a synchronized pool resource doing
// the same allocations, constructions, destructions and deallocations. The
// ratio row times both in alternating order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory_resource>
#include <new>
#include <vector>

#include "vplzRoadmapElement.h"
#include "vplzZoningFactory.h"

namespace
{
// A multiple of five, so a pass makes exactly 2,000 elements of each kind.
constexpr int kElements = 10000;

// One pass creates all the elements before it releases the first, so the factory has to hold
// 10,000 live elements at once. The vector is reserved here and only cleared in Run, which keeps
// its capacity, so its own growth stays out of the timed work.
struct FactoryPass
{
    FactoryPass()
    {
        m_oFactory.Init();
        m_oFactory.Configure();
        m_vpElements.reserve(kElements);
    }
    ~FactoryPass() { m_oFactory.Shutdown(); }
    size_t Run()
    {
        for (int i = 0; i < kElements; ++i)
            m_vpElements.push_back(m_oFactory.CreateElement(1 + i % 5));
        const size_t made = m_vpElements.size();
        // Bound by reference, so ReleaseElement works on the pointer held in the vector and not on
        // a copy of it.
        for (vplzRoadmapElement*& element : m_vpElements)
            m_oFactory.ReleaseElement(element);
        m_vpElements.clear();
        return made;
    }
    vplzZoningFactory m_oFactory;
    std::vector<vplzRoadmapElement*> m_vpElements;
};

struct PeerPass
{
    PeerPass() { m_vItems.reserve(kElements); }
    template <class T>
    vplzRoadmapElement* Make()
    {
        return new (m_oPool.allocate(sizeof(T), alignof(T))) T();
    }
    size_t Run()
    {
        for (int i = 0; i < kElements; ++i)
        {
            vplzRoadmapElement* element = nullptr;
            size_t size = 0;
            switch (1 + i % 5)
            {
            case 1:
                element = Make<vplzRoad>(), size = sizeof(vplzRoad);
                break;
            case 2:
                element = Make<vplzRoadmapJunction>(), size = sizeof(vplzRoadmapJunction);
                break;
            case 3:
                element = Make<vplzRoadDistance>(), size = sizeof(vplzRoadDistance);
                break;
            case 4:
                element = Make<vplzTraversalRoad>(), size = sizeof(vplzTraversalRoad);
                break;
            // 1 + i % 5 runs from 1 to 5, so the default branch is the fifth kind and keeps both
            // passes on the same sequence.
            default:
                element = Make<vplzZoneSurface>(), size = sizeof(vplzZoneSurface);
                break;
            }
            m_vItems.push_back({element, size});
        }
        const size_t made = m_vItems.size();
        for (const Item& item : m_vItems)
        {
            item.m_pElement->~vplzRoadmapElement();
            m_oPool.deallocate(item.m_pElement, item.m_uSize, alignof(std::max_align_t));
        }
        m_vItems.clear();
        return made;
    }
    // The base pointer does not tell which kind was built, so the size is kept beside it for
    // deallocate.
    struct Item
    {
        vplzRoadmapElement* m_pElement;
        size_t m_uSize;
    };
    std::pmr::synchronized_pool_resource m_oPool;
    std::vector<Item> m_vItems;
};

void BM_ZoningFactoryElements(benchmark::State& state)
{
    FactoryPass pass;
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.Run());
}
BENCHMARK(BM_ZoningFactoryElements);

void BM_SynchronizedPoolElements(benchmark::State& state)
{
    PeerPass pass;
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.Run());
}
BENCHMARK(BM_SynchronizedPoolElements);

// Both passes are built before the loop, so Init, Configure and the reserves are not measured.
void BM_ZoningFactoryInTurn(benchmark::State& state)
{
    FactoryPass factory;
    PeerPass peer;
    using Clock = std::chrono::steady_clock;
    f64 ours = 0.0, theirs = 0.0;
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            // With oursFirst true, side 0 is the factory and side 1 the pool; with it false, the
            // order is reversed. Flipping it after each iteration spreads any advantage of running
            // second over both.
            const bool doOurs = (side == 0) == oursFirst;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(doOurs ? factory.Run() : peer.Run());
            (doOurs ? ours : theirs) += std::chrono::duration<f64>(Clock::now() - start).count();
        }
        oursFirst = !oursFirst;
    }
    // A ratio of the summed times, not a mean of ratios: 0.8 s against 1.0 s gives 0.8, so below 1
    // the factory is faster.
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_ZoningFactoryInTurn);
} // namespace
