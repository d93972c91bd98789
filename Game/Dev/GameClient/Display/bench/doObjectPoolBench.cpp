// 100,000 display objects made and handed back through their collection (pool, list, life cycle,
// link), against the same Setup, Start, Shutdown and Destroy calls on objects of the same type
// from a boost::object_pool kept in a std::vector; both from a description without a model, and
// both hand the objects back last made first.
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
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "CollectionCreateDestroy", "ObjectPoolCreateDestroy",
                                    "100,000 display objects made and handed back through their collection over "
                                    "the same calls on objects of a boost::object_pool");
}
