// 100,000 display objects made and handed back through their collection (pool, list, life cycle,
// link), against the same Setup, Start, Shutdown and Destroy calls on objects of the same type
// from a boost::object_pool kept in a std::vector; both from a description without a model, and
// both hand the objects back last made first. The floor row times alone what a collection must
// do beyond the peer: the peer's calls, plus the creation-order chain, the link and unlink
// calls, and the held mark found from the address through the pool's blocks of 1000 elements
// (with its own free list: no lock), its state reached through one pointer as the collection's.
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
// The least a collection must do beyond the peer, kept as one object whose state its two calls
// reach through one pointer, as the collection's calls reach its members. Elements of 16-byte
// steps, as the pool hands them out, in blocks of 1000 as the collection's pool grows (its
// objects never move, so they cannot share one array); one held byte per 16 bytes, found through
// the blocks sorted by address, the last block found tried first; handed-back elements in a list
// of their own, taken again before a fresh one.
class FloorCollection
{
public:
    static constexpr size_t k_Step = (sizeof(PoolObject) + 15) & ~size_t(15);
    static constexpr u32 k_BlockElements = 1000;
    static constexpr u32 k_Blocks = (k_Objects + k_BlockElements - 1) / k_BlockElements;
    static constexpr u32 k_None = ~0u;

    FloorCollection()
    {
        for (u32 b = 0; b < k_Blocks; ++b)
        {
            m_vStorage.push_back(std::make_unique<Element[]>(k_BlockElements));
            const uintptr_t begin = (uintptr_t)m_vStorage.back().get();
            const Block block{begin, begin + k_BlockElements * k_Step, (u32)(b * k_BlockElements * k_Step / 16)};
            m_vBlocks.insert(std::upper_bound(m_vBlocks.begin(), m_vBlocks.end(), begin,
                                              [](uintptr_t a, const Block& x) { return a < x.m_uBegin; }),
                             block);
        }
        m_vHeld.assign((size_t)k_Blocks * k_BlockElements * k_Step / 16, 0);
        m_vLinks.resize((size_t)k_Blocks * k_BlockElements);
    }

    // Made, set up, started, chained after the newest, marked held and linked; null when its
    // Setup or Start fails.
    PoolObject* Make(const doObjectDesc& desc)
    {
        void* element = m_pSpare;
        if (element)
            m_pSpare = *static_cast<void**>(element);
        else
        {
            element = &m_vStorage[m_uFresh / k_BlockElements][m_uFresh % k_BlockElements];
            ++m_uFresh;
        }
        PoolObject* object = new (element) PoolObject();
        if (!object->Setup(desc) || !object->Start())
            return nullptr;
        const u32 slot = SlotOf(object);
        const u32 index = (u32)(slot * 16 / k_Step);
        m_vLinks[index].m_uPrev = m_uNewest;
        if (m_uNewest != k_None)
            m_vLinks[m_uNewest].m_uNext = index;
        m_uNewest = index;
        m_vHeld[slot] = 1;
        object->OnLink(nullptr);
        return object;
    }
    // Found held from its address alone, then unmarked, unchained, unlinked, stepped down and
    // its element kept for the next; false when not held.
    bool HandBack(PoolObject* object)
    {
        const u32 slot = SlotOf(object);
        if (slot == k_None || !m_vHeld[slot])
            return false;
        m_vHeld[slot] = 0;
        Links& l = m_vLinks[slot * 16 / k_Step];
        if (l.m_uPrev != k_None)
            m_vLinks[l.m_uPrev].m_uNext = l.m_uNext;
        if (l.m_uNext != k_None)
            m_vLinks[l.m_uNext].m_uPrev = l.m_uPrev;
        else
            m_uNewest = l.m_uPrev;
        l = Links();
        object->OnUnlink();
        doObject::s_StepDown(*object);
        object->PoolObject::~PoolObject();
        *reinterpret_cast<void**>(object) = m_pSpare;
        m_pSpare = object;
        return true;
    }

    // The element numbers of the chain, newest first.
    std::vector<u32> ChainFromNewest() const
    {
        std::vector<u32> out;
        for (u32 at = m_uNewest; at != k_None; at = m_vLinks[at].m_uPrev)
            out.push_back(at);
        return out;
    }
    u32 ElementNumber(const void* object) const { return (u32)(SlotOf(object) * 16 / k_Step); }
    bool AnyHeld() const { return std::count(m_vHeld.begin(), m_vHeld.end(), 1) != 0; }

private:
    struct alignas(16) Element
    {
        unsigned char m_aBytes[k_Step];
    };
    // The chain by element number, so that a neighbour needs no look-up (the collection keeps
    // it inside the objects).
    struct Links
    {
        u32 m_uPrev = k_None;
        u32 m_uNext = k_None;
    };
    struct Block
    {
        uintptr_t m_uBegin;
        uintptr_t m_uEnd;
        u32 m_uFirstGranule;
    };
    // The last block found as its start, size and first granule: one subtraction and one
    // unsigned comparison tell an address inside it (an address below it wraps past its size).
    struct LastBlock
    {
        uintptr_t m_uBegin;
        uintptr_t m_uBytes;
        u32 m_uFirstGranule;
    };

    u32 SlotOf(const void* p) const
    {
        const uintptr_t a = (uintptr_t)p;
        uintptr_t offset = a - m_oLast.m_uBegin;
        if (offset >= m_oLast.m_uBytes)
        {
            auto it = std::upper_bound(m_vBlocks.begin(), m_vBlocks.end(), a,
                                       [](uintptr_t x, const Block& b) { return x < b.m_uBegin; });
            if (it == m_vBlocks.begin() || a >= (it - 1)->m_uEnd)
                return k_None;
            --it;
            m_oLast = LastBlock{it->m_uBegin, it->m_uEnd - it->m_uBegin, it->m_uFirstGranule};
            offset = a - m_oLast.m_uBegin;
        }
        return (offset & 15) == 0 ? m_oLast.m_uFirstGranule + (u32)(offset >> 4) : k_None;
    }

    std::vector<std::unique_ptr<Element[]>> m_vStorage;
    std::vector<Block> m_vBlocks;
    std::vector<unsigned char> m_vHeld;
    std::vector<Links> m_vLinks;
    mutable LastBlock m_oLast{0, 0, 0};
    void* m_pSpare = nullptr;
    size_t m_uFresh = 0;
    u32 m_uNewest = k_None;
};

void FloorChainAndHeldMarks(benchmark::State& state)
{
    FloorCollection floor;
    std::vector<PoolObject*> objects;
    objects.reserve(k_Objects);
    doObjectDesc desc;
    desc.m_iScene = 0;
    // As the collection, every object must be made and chained in creation order, and handed
    // back, the chain left empty and nothing held.
    for (u32 i = 0; i < k_Objects; ++i)
        objects.push_back(floor.Make(desc));
    const std::vector<u32> chain = floor.ChainFromNewest();
    bool same = chain.size() == k_Objects;
    for (u32 i = 0; same && i < k_Objects; ++i)
        same = objects[i] && chain[k_Objects - 1 - i] == floor.ElementNumber(objects[i]);
    u32 handedBack = 0;
    for (u32 i = k_Objects; i-- > 0;)
        handedBack += floor.HandBack(objects[i]) ? 1 : 0;
    if (!same || handedBack != k_Objects || !floor.ChainFromNewest().empty() || floor.AnyHeld() ||
        floor.HandBack(objects[0]))
    {
        state.SkipWithError("the floor did not chain, mark and hand back every object");
        return;
    }
    objects.clear();
    for (auto _ : state)
    {
        for (u32 i = 0; i < k_Objects; ++i)
            objects.push_back(floor.Make(desc));
        for (u32 i = k_Objects; i-- > 0;)
            floor.HandBack(objects[i]);
        objects.clear();
        benchmark::DoNotOptimize(objects.size());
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
