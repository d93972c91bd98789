// 100,000 display objects made and handed back through their collection (pool, list, life cycle,
// link), against the same Setup, Start, Shutdown and Destroy calls on objects of the same type
// from a boost::object_pool kept in a std::vector; both from a description without a model, and
// both hand the objects back last made first. The floor row times alone what a collection must
// do beyond the peer: the peer's calls, plus the creation-order chain, the link and unlink
// calls through replaceable hooks, and the held mark found from the address through the pool's
// blocks of 1000 elements (with its own free list: no lock).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include <boost/pool/object_pool.hpp>

#include "TestSupport/tfBenchRatio.h"
#include "doTObjectCollection.h"

namespace
{
constexpr u32 k_Objects = 100000;

class PoolObject : public doObject
{};

void CollectionCreateDestroy(benchmark::State& state)
{
    doTObjectCollection<PoolObject> collection;
    collection.Init();
    collection.Start();
    std::vector<PoolObject*> objects;
    objects.reserve(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    for (auto _ : state)
    {
        for (u32 i = 0; i < k_Objects; ++i)
            objects.push_back(collection.Create(desc));
        for (u32 i = k_Objects; i-- > 0;)
            collection.Remove(objects[i]);
        objects.clear();
        benchmark::DoNotOptimize(collection.GetObjectCount());
    }
    collection.Shutdown();
    collection.Destroy();
}
BENCHMARK(CollectionCreateDestroy)->Unit(benchmark::kMillisecond);

void ObjectPoolCreateDestroy(benchmark::State& state)
{
    // One first block for all the objects: boost's destroy keeps its free list in address
    // order, so with several blocks its time would hang on where the allocator put them
    // (quadratic when a later block lies below an earlier one).
    boost::object_pool<PoolObject> pool(k_Objects);
    std::vector<PoolObject*> objects;
    objects.reserve(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    for (auto _ : state)
    {
        for (u32 i = 0; i < k_Objects; ++i)
        {
            PoolObject* object = pool.construct();
            object->Setup(desc);
            object->Start();
            objects.push_back(object);
        }
        for (u32 i = k_Objects; i-- > 0;)
        {
            PoolObject* object = objects[i];
            object->Shutdown();
            object->Destroy();
            pool.destroy(object);
        }
        objects.clear();
        benchmark::DoNotOptimize(objects.size());
    }
}
BENCHMARK(ObjectPoolCreateDestroy)->Unit(benchmark::kMillisecond);
// The collection's replaceable link and unlink hooks, as the plain collection has them: the
// specialised collections replace them, so the collection reaches them through a virtual call.
class FloorHooks
{
public:
    virtual ~FloorHooks() = default;
    virtual void Link(doObject* object) { object->OnLink(nullptr); }
    virtual void Unlink(doObject* object) { object->OnUnlink(); }
};

void FloorChainAndHeldMarks(benchmark::State& state)
{
    // Elements of 16-byte steps, as the pool hands them out, in blocks of 1000 as the
    // collection's pool grows (its objects never move, so they cannot share one array); one
    // held byte per 16 bytes, found through the blocks sorted by address, the last block
    // found tried first.
    constexpr size_t k_Step = (sizeof(PoolObject) + 15) & ~size_t(15);
    constexpr u32 k_BlockElements = 1000;
    constexpr u32 k_Blocks = (k_Objects + k_BlockElements - 1) / k_BlockElements;
    struct alignas(16) Element
    {
        unsigned char m_aBytes[k_Step];
    };
    // The chain by element number, so that a neighbour needs no look-up (the collection keeps
    // it inside the objects).
    constexpr size_t k_None = SIZE_MAX;
    struct Links
    {
        size_t m_uPrev = k_None;
        size_t m_uNext = k_None;
    };
    struct Block
    {
        uintptr_t m_uBegin;
        uintptr_t m_uEnd;
        size_t m_uFirstGranule;
    };
    std::vector<std::unique_ptr<Element[]>> storage;
    std::vector<Block> blocks;
    for (u32 b = 0; b < k_Blocks; ++b)
    {
        storage.push_back(std::make_unique<Element[]>(k_BlockElements));
        const uintptr_t begin = (uintptr_t)storage.back().get();
        const Block block{begin, begin + k_BlockElements * k_Step, (size_t)b * k_BlockElements * k_Step / 16};
        blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), begin,
                                       [](uintptr_t a, const Block& x) { return a < x.m_uBegin; }),
                      block);
    }
    std::vector<unsigned char> held((size_t)k_Blocks * k_BlockElements * k_Step / 16, 0);
    std::vector<Links> links((size_t)k_Blocks * k_BlockElements);
    Block last{0, 0, 0};
    auto slotOf = [&](const void* p) -> size_t {
        const uintptr_t a = (uintptr_t)p;
        if (!(a >= last.m_uBegin && a < last.m_uEnd))
        {
            auto it = std::upper_bound(blocks.begin(), blocks.end(), a,
                                       [](uintptr_t x, const Block& b) { return x < b.m_uBegin; });
            if (it == blocks.begin() || a >= (it - 1)->m_uEnd)
                return SIZE_MAX;
            last = *(it - 1);
        }
        const uintptr_t offset = a - last.m_uBegin;
        return (offset & 15) == 0 ? last.m_uFirstGranule + (offset >> 4) : SIZE_MAX;
    };
    FloorHooks hookObject;
    FloorHooks* hooks = &hookObject;
    benchmark::DoNotOptimize(hooks);
    void* spare = nullptr;
    size_t fresh = 0;
    size_t newest = k_None;
    std::vector<PoolObject*> objects;
    objects.reserve(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    size_t removed = 0;
    // One pass: every object made, chained, marked and linked, then handed back.
    auto pass = [&]() {
        for (u32 i = 0; i < k_Objects; ++i)
        {
            void* element = spare;
            if (element)
                spare = *static_cast<void**>(spare);
            else
            {
                element = &storage[fresh / k_BlockElements][fresh % k_BlockElements];
                ++fresh;
            }
            PoolObject* object = new (element) PoolObject();
            if (object->Setup(desc) && object->Start())
            {
                const size_t slot = slotOf(object);
                const size_t index = slot * 16 / k_Step;
                links[index].m_uPrev = newest;
                if (newest != k_None)
                    links[newest].m_uNext = index;
                newest = index;
                held[slot] = 1;
                hooks->Link(object);
                objects.push_back(object);
            }
        }
        for (size_t i = objects.size(); i-- > 0;)
        {
            PoolObject* object = objects[i];
            const size_t slot = slotOf(object);
            if (slot == SIZE_MAX || !held[slot])
                continue;
            held[slot] = 0;
            Links& l = links[slot * 16 / k_Step];
            if (l.m_uPrev != k_None)
                links[l.m_uPrev].m_uNext = l.m_uNext;
            if (l.m_uNext != k_None)
                links[l.m_uNext].m_uPrev = l.m_uPrev;
            else
                newest = l.m_uPrev;
            l = Links();
            hooks->Unlink(object);
            doObject::s_StepDown(*object);
            object->PoolObject::~PoolObject();
            *reinterpret_cast<void**>(object) = spare;
            spare = object;
            ++removed;
        }
    };
    // As the collection, every object must be made and handed back, the chain left empty.
    pass();
    if (objects.size() != k_Objects || removed != k_Objects || newest != k_None ||
        std::count(held.begin(), held.end(), 1) != 0)
    {
        state.SkipWithError("the floor did not make and hand back every object");
        return;
    }
    for (auto _ : state)
    {
        objects.clear();
        pass();
        benchmark::DoNotOptimize(newest);
    }
}
BENCHMARK(FloorChainAndHeldMarks)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "CollectionCreateDestroy", "ObjectPoolCreateDestroy",
                                    "100,000 display objects made and handed back through their collection over "
                                    "the same calls on objects of a boost::object_pool");
}
