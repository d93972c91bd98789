// 100,000 display objects made and handed back through their collection (pool, list, life cycle,
// link), against the same Setup, Start, Shutdown and Destroy calls on objects of the same type
// from a boost::object_pool kept in a std::vector; both from a description without a model, and
// both hand the objects back last made first. The floor row times alone what a collection must
// do beyond the peer: the peer's calls, plus the creation-order chain, the link and unlink
// calls, and the held mark found from the address by a range check over the pool's storage
// (one array here, with its own free list: no lock, no blocks to choose among).
#include <cstdint>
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
void FloorChainAndHeldMarks(benchmark::State& state)
{
    // Elements of 16-byte steps, as the pool hands them out; one held byte per 16 bytes.
    constexpr size_t k_Step = (sizeof(PoolObject) + 15) & ~size_t(15);
    struct alignas(16) Element
    {
        unsigned char m_aBytes[k_Step];
    };
    struct Links
    {
        PoolObject* m_pPrev = nullptr;
        PoolObject* m_pNext = nullptr;
    };
    std::vector<Element> storage(k_Objects);
    std::vector<unsigned char> held(k_Objects * k_Step / 16, 0);
    std::vector<Links> links(k_Objects);
    const uintptr_t begin = (uintptr_t)storage.data(), end = begin + k_Objects * k_Step;
    void* spare = nullptr;
    size_t fresh = 0;
    PoolObject* last = nullptr;
    std::vector<PoolObject*> objects;
    objects.reserve(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    auto slotOf = [&](const void* p) -> size_t {
        const uintptr_t a = (uintptr_t)p;
        return a >= begin && a < end && ((a - begin) & 15) == 0 ? (a - begin) >> 4 : SIZE_MAX;
    };
    for (auto _ : state)
    {
        for (u32 i = 0; i < k_Objects; ++i)
        {
            void* element = spare ? spare : &storage[fresh++];
            if (element == spare)
                spare = *static_cast<void**>(spare);
            PoolObject* object = new (element) PoolObject();
            if (object->Setup(desc) && object->Start())
            {
                const size_t slot = slotOf(object);
                Links& l = links[slot * 16 / k_Step];
                l.m_pPrev = last;
                if (last)
                    links[slotOf(last) * 16 / k_Step].m_pNext = object;
                last = object;
                held[slot] = 1;
                object->OnLink(nullptr);
                objects.push_back(object);
            }
        }
        for (u32 i = k_Objects; i-- > 0;)
        {
            PoolObject* object = objects[i];
            const size_t slot = slotOf(object);
            if (slot == SIZE_MAX || !held[slot])
                continue;
            held[slot] = 0;
            Links& l = links[slot * 16 / k_Step];
            if (l.m_pPrev)
                links[slotOf(l.m_pPrev) * 16 / k_Step].m_pNext = l.m_pNext;
            if (l.m_pNext)
                links[slotOf(l.m_pNext) * 16 / k_Step].m_pPrev = l.m_pPrev;
            else
                last = l.m_pPrev;
            l = Links();
            object->OnUnlink();
            doObject::s_StepDown(*object);
            object->PoolObject::~PoolObject();
            *reinterpret_cast<void**>(object) = spare;
            spare = object;
        }
        objects.clear();
        benchmark::DoNotOptimize(last);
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
