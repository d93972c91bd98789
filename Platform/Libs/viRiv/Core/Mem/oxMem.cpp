// Memory manager: tagged allocations in numbered allocators, registered by address.
#include "oxMem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMemAllocator.h"
#include "oxMemReport.h"
#include "oxMemScopes.h"

namespace
{
struct oxMemAllocatorSetup
{
    const char* name;
    s32 preallocated;
    s32 growth;
    u32 nodeSize;
    oxEMemAllocatorOwner owner;
};

// Every allocator named at start, and who names it.
const oxMemAllocatorSetup k_AllocatorTable[E_OX_MAX_ALLOCATORS] = {
    {"Default", 64, 1024, 64, oxEMemAllocatorOwner_CORE},
    {"_APPLI", 256, 64, 32, oxEMemAllocatorOwner_APPLICATION},
    {"_GRAPHIC", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_SOUND", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_VIEW", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_PROPERTIES", 50000, 2048, 28, oxEMemAllocatorOwner_APPLICATION},
    {"_NETWORK", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_SIM", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_SCALEFORM", 4096, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_LUA", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_LIVE", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_EDITOR", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_SIM_ENTITY_POS", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_SIM_LAYOUT", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_SIM_TRANS", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"_GEM", 256, 64, 64, oxEMemAllocatorOwner_APPLICATION},
    {"Strings", 64, 2048, 32, oxEMemAllocatorOwner_CORE},
    {"UNICODE Str", 64, 64, 48, oxEMemAllocatorOwner_CORE},
    {"Tree", 64, 64, 64, oxEMemAllocatorOwner_CORE},
    {"Ini", 64, 16, 64, oxEMemAllocatorOwner_CORE},
    {"STL", 64, 1024, 32, oxEMemAllocatorOwner_CORE},
    {"Math", 64, 64, 64, oxEMemAllocatorOwner_CORE},
    {"Graph", 256, 64, 0, oxEMemAllocatorOwner_ENGINE},
    {"Graph meshes", 0, 64, 64, oxEMemAllocatorOwner_ENGINE},
    {"Graph textures", 0, 64, 64, oxEMemAllocatorOwner_ENGINE},
    {"Graph fx", 0, 64, 64, oxEMemAllocatorOwner_ENGINE},
    {"Graph fonts", 0, 64, 64, oxEMemAllocatorOwner_ENGINE},
    {"Graph images", 0, 64, 64, oxEMemAllocatorOwner_ENGINE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"NoName", 0, 128, 64, oxEMemAllocatorOwner_NONE},
    {"Sound", 0, 64, 32, oxEMemAllocatorOwner_SOUND},
    {"Video", 0, 64, 32, oxEMemAllocatorOwner_VIDEO},
    {"Script", 64, 512, 128, oxEMemAllocatorOwner_CORE},
    {"Properties", 64, 512, 24, oxEMemAllocatorOwner_CORE},
    {"SceneGraph", 64, 512, 256, oxEMemAllocatorOwner_CORE},
};

const char* const k_InfoBlockName = "(InfoBlock)";

inline unsigned long long PtrValue(const void* p)
{
    return (unsigned long long)(uintptr_t)p;
}

// ---- process-wide instance ----

alignas(oxMem) unsigned char g_InstanceStorage[sizeof(oxMem)];
std::atomic<oxMem*> g_pInstance{nullptr};
std::atomic<bool> g_bShutDown{false};
std::mutex g_InstanceMutex; // constant-initialised: usable during static initialisation

// Blocks handed out after the manager was destroyed (late static destructors, the log's last
// words): plain system memory, remembered so that their frees are honoured.
template <class T>
struct oxSystemAllocator
{
    typedef T value_type;
    oxSystemAllocator() = default;
    template <class U>
    oxSystemAllocator(const oxSystemAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* p = malloc(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { free(p); }
    template <class U>
    bool operator==(const oxSystemAllocator<U>&) const
    {
        return true;
    }
};

typedef std::unordered_map<void*, size_t, std::hash<void*>, std::equal_to<void*>,
                           oxSystemAllocator<std::pair<void* const, size_t>>>
    oxLateBlockMap;

std::atomic<bool> g_bHasLateBlocks{false};

oxLateBlockMap& LateBlocks()
{
    static oxLateBlockMap* s_pMap = new (malloc(sizeof(oxLateBlockMap))) oxLateBlockMap();
    return *s_pMap;
}

void* LateAllocate(size_t bytes, size_t count)
{
    const size_t total = bytes * count;
    void* p = malloc(total ? total : 1);
    if (!p)
        return nullptr;
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    try
    {
        LateBlocks()[p] = count;
    }
    catch (...)
    {
        free(p);
        return nullptr;
    }
    g_bHasLateBlocks.store(true, std::memory_order_release);
    return p;
}

// Returns true when the pointer was a late block (then freed).
bool LateFree(void* p)
{
    if (!g_bHasLateBlocks.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    oxLateBlockMap& map = LateBlocks();
    auto it = map.find(p);
    if (it == map.end())
        return false;
    map.erase(it);
    free(p);
    return true;
}

bool LateFind(void* p, size_t* count)
{
    if (!g_bHasLateBlocks.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    oxLateBlockMap& map = LateBlocks();
    auto it = map.find(p);
    if (it == map.end())
        return false;
    if (count)
        *count = it->second;
    return true;
}

void* LateReallocate(void* p, size_t newSize)
{
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    oxLateBlockMap& map = LateBlocks();
    auto it = map.find(p);
    if (it == map.end())
        return nullptr;
    void* q = realloc(p, newSize ? newSize : 1);
    if (!q)
        return nullptr;
    map.erase(it);
    map[q] = 1;
    return q;
}
} // namespace

// =============================================================================================
// One manager
//
// Fast path: a node request pops a node from the calling thread's cache of free nodes for that
// allocator (refilled and drained in batches under the allocator's own lock); the node's record
// sits in its chunk's record table, found through the process-wide page map; statistics are
// counted per thread and summed when read. System-heap blocks carry their record in front of
// them and are registered in an address table split into independently locked shards.

namespace
{
const u32 k_Rows = E_OX_MAX_ALLOCATORS + 1; // the allocators, then the block records
const u32 k_InfoRow = E_OX_MAX_ALLOCATORS;
const s32 k_CacheBatch = 32;  // nodes moved between a thread and its allocator at once
const u32 k_CacheLimit = 64;  // free nodes a thread keeps per allocator
const s64 k_PublishBytes = 64 * 1024; // a thread's byte change kept unpublished per row
const u32 k_HeapShards = 64;
const u32 k_ShardHashPower = 10; // 64 x 1024 buckets
const u32 k_MaxLeakLines = 32;
const u64 k_HeapHeader = (sizeof(oxMemBlock) + 15) & ~size_t(15);

#define OX_MEM_INLINE inline __attribute__((always_inline))

inline void* NextOf(void* node)
{
    return *static_cast<void**>(node);
}

inline void SetNext(void* node, void* next)
{
    *static_cast<void**>(node) = next;
}

inline void RaiseTo(std::atomic<u64>& peak, u64 value)
{
    u64 cur = peak.load(std::memory_order_relaxed);
    while (value > cur && !peak.compare_exchange_weak(cur, value, std::memory_order_relaxed))
    {
    }
}

// Counter written by one thread only: a plain read-modify-write, atomic for the readers.
inline void Bump(std::atomic<u64>& a, u64 v)
{
    a.store(a.load(std::memory_order_relaxed) + v, std::memory_order_relaxed);
}

// ---- page map: address page (4 KiB) -> chunk, process-wide ----

struct oxMemChunkInfo
{
    const oxMem::State* m_pOwner;
    char* m_pBase;
    u64 m_Magic; // (2^64 - 1) / node size + 1: divides 32-bit offsets exactly
    u64 m_Span; // node count x node size
    u32 m_NodeSize;
    u32 m_NodeCount;
    u32 m_Allocator;
    u64 m_TableBytes;
    oxMemChunkInfo* m_pNext; // the allocator's chunks (its lock)
    oxMemNodeRecord* m_pRecords;
};

const u32 k_PageBits = 12;
const u32 k_LeafBits = 11;
const u32 k_MidBits = 12;
const u32 k_RootBits = 12; // 12 + 11 + 12 + 12 = 47 bits of user address space

struct oxMemPageLeaf
{
    std::atomic<oxMemChunkInfo*> m_Entries[1u << k_LeafBits];
};
struct oxMemPageMid
{
    std::atomic<oxMemPageLeaf*> m_Leaves[1u << k_MidBits];
};

std::atomic<oxMemPageMid*> g_PageRoot[1u << k_RootBits];
std::mutex g_PageMutex; // writers only

inline oxMemChunkInfo* PageFind(const void* p)
{
    const uintptr_t page = uintptr_t(p) >> k_PageBits;
    if (page >> (k_LeafBits + k_MidBits + k_RootBits))
        return nullptr;
    oxMemPageMid* mid = g_PageRoot[page >> (k_LeafBits + k_MidBits)].load(std::memory_order_acquire);
    if (!mid)
        return nullptr;
    oxMemPageLeaf* leaf = mid->m_Leaves[(page >> k_LeafBits) & ((1u << k_MidBits) - 1)].load(std::memory_order_acquire);
    if (!leaf)
        return nullptr;
    return leaf->m_Entries[page & ((1u << k_LeafBits) - 1)].load(std::memory_order_acquire);
}

// Points every page of [base, base + bytes) at info (null clears). False when out of memory.
bool PageSet(const char* base, u64 bytes, oxMemChunkInfo* info)
{
    std::lock_guard<std::mutex> g(g_PageMutex);
    const uintptr_t first = uintptr_t(base) >> k_PageBits;
    const uintptr_t last = (uintptr_t(base) + (bytes ? bytes : 1) - 1) >> k_PageBits;
    if (last >> (k_LeafBits + k_MidBits + k_RootBits))
        return false;
    for (uintptr_t page = first; page <= last; ++page)
    {
        std::atomic<oxMemPageMid*>& rootSlot = g_PageRoot[page >> (k_LeafBits + k_MidBits)];
        oxMemPageMid* mid = rootSlot.load(std::memory_order_relaxed);
        if (!mid)
        {
            if (!info)
                continue;
            mid = static_cast<oxMemPageMid*>(calloc(1, sizeof(oxMemPageMid)));
            if (!mid)
                return false;
            rootSlot.store(mid, std::memory_order_release);
        }
        std::atomic<oxMemPageLeaf*>& midSlot = mid->m_Leaves[(page >> k_LeafBits) & ((1u << k_MidBits) - 1)];
        oxMemPageLeaf* leaf = midSlot.load(std::memory_order_relaxed);
        if (!leaf)
        {
            if (!info)
                continue;
            leaf = static_cast<oxMemPageLeaf*>(calloc(1, sizeof(oxMemPageLeaf)));
            if (!leaf)
                return false;
            midSlot.store(leaf, std::memory_order_release);
        }
        leaf->m_Entries[page & ((1u << k_LeafBits) - 1)].store(info, std::memory_order_release);
    }
    return true;
}

// The record of the node at p in its chunk; null for an address that is not a node's start.
OX_MEM_INLINE oxMemNodeRecord* NodeRecord(const oxMemChunkInfo* info, const void* p)
{
    const uintptr_t offset = uintptr_t(p) - uintptr_t(info->m_pBase);
    const u64 index = u64((unsigned __int128)info->m_Magic * u32(offset) >> 64);
    if (index >= info->m_NodeCount || index * info->m_NodeSize != offset)
        return nullptr;
    return &info->m_pRecords[index];
}

// ---- per-thread caches and statistics ----

struct oxMemRowCounters
{
    std::atomic<u64> m_Allocs{0};
    std::atomic<u64> m_Live{0};  // signed changes kept modulo 2^64
    std::atomic<u64> m_Bytes{0}; // likewise
    std::atomic<u64> m_Fitting{0};
    std::atomic<u64> m_Half{0};
    std::atomic<u64> m_Quarter{0};
    std::atomic<u64> m_Larger{0};
    std::atomic<u64> m_Larger1_5{0};
    std::atomic<u64> m_LargerDouble{0};
    std::atomic<u64> m_LargerTotal{0};
    s64 m_BytesRoom = 0; // thread side only: how far the bytes may rise before the peak is checked
};

typedef std::atomic<u64> oxMemRowCounters::*oxMemCounterField;
const oxMemCounterField k_CounterFields[] = {
    &oxMemRowCounters::m_Allocs,    &oxMemRowCounters::m_Live,      &oxMemRowCounters::m_Bytes,
    &oxMemRowCounters::m_Fitting,   &oxMemRowCounters::m_Half,      &oxMemRowCounters::m_Quarter,
    &oxMemRowCounters::m_Larger,    &oxMemRowCounters::m_Larger1_5, &oxMemRowCounters::m_LargerDouble,
    &oxMemRowCounters::m_LargerTotal};

struct oxMemCacheList
{
    void* m_pHead = nullptr;
    u32 m_Count = 0;
    u32 m_Generation = 0;
};

struct oxMemThreadCache
{
    std::atomic<oxMem::State*> m_pOwner{nullptr}; // cleared when the manager goes
    oxMemThreadCache* m_pNextOfOwner = nullptr;    // g_CacheMutex
    oxMemThreadCache* m_pNextOfThread = nullptr;   // the thread's own
    std::atomic<u64> m_TotalBytes{0};              // unpublished change of the manager's total
    s64 m_TotalRoom = 0;
    std::atomic<u64> m_HeapBytes[E_OX_MAX_ALLOCATORS] = {}; // unpublished system bytes of heap blocks
    std::atomic<u64> m_HeaderBytes{0};             // unpublished record bytes of heap blocks
    const oxMemChunkInfo* m_pHint = nullptr;       // the chunk last looked up, valid for m_HintEpoch
    u64 m_HintEpoch = 0;
    oxMemCacheList m_Lists[E_OX_MAX_ALLOCATORS];
    oxMemRowCounters m_Rows[k_Rows];
};

// Guards which caches belong to which manager, and the summing of their statistics.
std::mutex g_CacheMutex;

// Reports made while the registry is held wait until it is released.
class oxMemRegistryLock
{
public:
    oxMemRegistryLock() : m_Lock(g_CacheMutex) {}

private:
    oxMemDeferScope m_Defer; // constructed first, released last
    std::lock_guard<std::mutex> m_Lock;
};

thread_local oxMemThreadCache* t_pLastCache = nullptr;
thread_local oxMemThreadCache* t_pCaches = nullptr;
thread_local bool t_bCachesClosed = false;

struct oxMemCacheReaper
{
    bool m_bArmed = false;
    ~oxMemCacheReaper();
};
thread_local oxMemCacheReaper t_Reaper;

struct oxMemHookContext
{
    oxMem::State* m_pState;
    u32 m_Allocator;
};

// Held for a few loads and stores only.
class oxMemSpinLock
{
public:
    void lock()
    {
        for (u32 spins = 0; m_bLocked.exchange(true, std::memory_order_acquire); ++spins)
        {
            while (m_bLocked.load(std::memory_order_relaxed))
            {
                if (spins++ > 64)
                    std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
                else
                    __builtin_ia32_pause();
#endif
            }
        }
    }
    void unlock() { m_bLocked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_bLocked{false};
};

// One cache line each: threads working on different shards do not slow each other down.
struct alignas(64) oxMemShard
{
    oxMemSpinLock m_Mutex;
    oxMemHashTable m_Table{k_ShardHashPower};
};

inline u32 ShardOf(const void* p)
{
    return u32((u64(uintptr_t(p) >> 4) * 0x9E3779B97F4A7C15ull) >> 58);
}

bool ChunkHook(void* context, char* chunk, u64 bytes, u32 nodeSize, s32 nodes, bool added);
} // namespace

struct oxMem::State
{
    oxMemAllocator m_Allocators[E_OX_MAX_ALLOCATORS];
    oxMemHookContext m_Hooks[E_OX_MAX_ALLOCATORS];
    oxMemChunkInfo* m_pChunks[E_OX_MAX_ALLOCATORS] = {}; // each under its allocator's lock
    oxMemShard m_Shards[k_HeapShards];
    // Published statistics: threads move their changes here in steps, and at their end.
    oxMemRowCounters m_Rows[k_Rows];
    std::atomic<u64> m_RowPeak[k_Rows] = {};
    std::atomic<u64> m_TotalBytes{0};
    std::atomic<u64> m_TotalPeak{0};
    std::atomic<u32> m_FailedAllocations{0};
    std::atomic<u64> m_RecordBytes{0}; // record tables of the chunks and headers of heap blocks
    std::atomic<u64> m_RecordPeak{0};
    oxMemThreadCache* m_pCaches = nullptr; // g_CacheMutex
    std::atomic<u64> m_ChunkEpoch{1};      // changes whenever a chunk goes

    State()
    {
        for (u32 i = 0; i < E_OX_MAX_ALLOCATORS; ++i)
        {
            m_Allocators[i].SetNumber(s32(i));
            m_Hooks[i] = {this, i};
            m_Allocators[i].GetNodeAlloc().SetChunkHook(ChunkHook, &m_Hooks[i]);
        }
    }

    void AddRecordBytes(s64 change)
    {
        const u64 now = m_RecordBytes.fetch_add(u64(change), std::memory_order_relaxed) + u64(change);
        if (change > 0)
            RaiseTo(m_RecordPeak, now);
    }

    // ---- statistics ----

    OX_MEM_INLINE void Count(oxMemThreadCache* c, u32 row, oxMemCounterField field, u64 v)
    {
        if (c)
            Bump(c->m_Rows[row].*field, v);
        else
            (m_Rows[row].*field).fetch_add(v, std::memory_order_relaxed);
    }

    // Changes a byte figure (row or total) and follows its peak. A thread keeps its change to
    // itself up to k_PublishBytes; the peak is checked only when its change passes the room
    // left under the peak (exact for one thread; within the unpublished changes of the others).
    static OX_MEM_INLINE void ChangeBytes(oxMemThreadCache* c, std::atomic<u64>* local, s64* room,
                                          std::atomic<u64>& published, std::atomic<u64>& peak, s64 change)
    {
        if (!c)
        {
            const u64 now = published.fetch_add(u64(change), std::memory_order_relaxed) + u64(change);
            if (change > 0 && s64(now) > 0)
                RaiseTo(peak, now);
            return;
        }
        s64 mine = s64(local->load(std::memory_order_relaxed)) + change;
        if (mine > *room || mine < -k_PublishBytes) [[unlikely]]
            mine = Settle(room, published, peak, mine);
        local->store(u64(mine), std::memory_order_relaxed);
    }

    static __attribute__((noinline)) s64 Settle(s64* room, std::atomic<u64>& published, std::atomic<u64>& peak,
                                                s64 mine)
    {
        if (mine > k_PublishBytes || mine < -k_PublishBytes)
        {
            published.fetch_add(u64(mine), std::memory_order_relaxed);
            mine = 0;
        }
        const s64 pub = s64(published.load(std::memory_order_relaxed));
        if (pub + mine > 0)
            RaiseTo(peak, u64(pub + mine));
        const s64 left = s64(peak.load(std::memory_order_relaxed)) - pub;
        *room = left < k_PublishBytes ? left : k_PublishBytes;
        return mine;
    }

    OX_MEM_INLINE void RowBytes(oxMemThreadCache* c, u32 row, s64 change)
    {
        ChangeBytes(c, c ? &c->m_Rows[row].m_Bytes : nullptr, c ? &c->m_Rows[row].m_BytesRoom : nullptr,
                    m_Rows[row].m_Bytes, m_RowPeak[row], change);
    }

    // A system-byte figure that other code also changes directly (chunks): the peak is checked
    // against the published figure plus the thread's own change at every rise.
    static void ChangeShared(oxMemThreadCache* c, std::atomic<u64>* local, std::atomic<u64>& published,
                             std::atomic<u64>& peak, s64 change)
    {
        if (!c)
        {
            const u64 now = published.fetch_add(u64(change), std::memory_order_relaxed) + u64(change);
            if (change > 0 && s64(now) > 0)
                RaiseTo(peak, now);
            return;
        }
        s64 mine = s64(local->load(std::memory_order_relaxed)) + change;
        if (mine > k_PublishBytes || mine < -k_PublishBytes)
        {
            published.fetch_add(u64(mine), std::memory_order_relaxed);
            mine = 0;
        }
        local->store(u64(mine), std::memory_order_relaxed);
        if (change > 0)
        {
            const s64 seen = s64(published.load(std::memory_order_relaxed)) + mine;
            if (seen > 0 && u64(seen) > peak.load(std::memory_order_relaxed))
                RaiseTo(peak, u64(seen));
        }
    }

    void HeapBytes(oxMemThreadCache* c, u32 a, s64 change)
    {
        oxMemNodeAlloc& nodes = m_Allocators[a].GetNodeAlloc();
        ChangeShared(c, c ? &c->m_HeapBytes[a] : nullptr, nodes.SystemBytesFigure(), nodes.SystemPeakFigure(), change);
    }

    void HeaderBytes(oxMemThreadCache* c, s64 change)
    {
        ChangeShared(c, c ? &c->m_HeaderBytes : nullptr, m_RecordBytes, m_RecordPeak, change);
    }

    // Publishes the thread's heap bytes of allocator a before its chunks grow, so that the
    // peak taken with the new chunk counts them.
    void PublishHeap(oxMemThreadCache* c, u32 a)
    {
        if (!c)
            return;
        const u64 mine = c->m_HeapBytes[a].exchange(0, std::memory_order_relaxed);
        if (mine)
            m_Allocators[a].GetNodeAlloc().SystemBytesFigure().fetch_add(mine, std::memory_order_relaxed);
    }

    // Sums of the figures kept partly per thread.
    u64 SystemBytesOf(u32 a) const
    {
        oxMemRegistryLock lock;
        u64 sum = m_Allocators[a].GetNodeAlloc().GetSystemBytes();
        for (const oxMemThreadCache* c = m_pCaches; c; c = c->m_pNextOfOwner)
            sum += c->m_HeapBytes[a].load(std::memory_order_relaxed);
        return sum;
    }

    u64 RecordBytes() const
    {
        oxMemRegistryLock lock;
        u64 sum = m_RecordBytes.load(std::memory_order_relaxed);
        for (const oxMemThreadCache* c = m_pCaches; c; c = c->m_pNextOfOwner)
            sum += c->m_HeaderBytes.load(std::memory_order_relaxed);
        return sum;
    }

    OX_MEM_INLINE void TotalBytes(oxMemThreadCache* c, s64 change)
    {
        ChangeBytes(c, c ? &c->m_TotalBytes : nullptr, c ? &c->m_TotalRoom : nullptr, m_TotalBytes, m_TotalPeak,
                    change);
    }

    // The allocation counter is not kept: every allocation counts as fitting or larger, and the
    // counter is their sum. The block-record row is derived from the allocators' rows except for
    // its peak, kept in records through the row's byte figure.
    OX_MEM_INLINE void OnAllocated(oxMemThreadCache* c, u32 row, u64 bytes, u32 nodeSize)
    {
        Count(c, row, &oxMemRowCounters::m_Live, 1);
        RowBytes(c, row, s64(bytes));
        const u64 s = nodeSize;
        if (bytes <= s)
        {
            Count(c, row, &oxMemRowCounters::m_Fitting, 1);
            if (bytes <= s / 2)
            {
                Count(c, row, &oxMemRowCounters::m_Half, 1);
                if (bytes <= s / 4)
                    Count(c, row, &oxMemRowCounters::m_Quarter, 1);
            }
        }
        else
        {
            Count(c, row, &oxMemRowCounters::m_Larger, 1);
            if (bytes * 2 >= s * 3)
            {
                Count(c, row, &oxMemRowCounters::m_Larger1_5, 1);
                if (bytes >= 2 * s)
                    Count(c, row, &oxMemRowCounters::m_LargerDouble, 1);
            }
            Count(c, row, &oxMemRowCounters::m_LargerTotal, bytes);
        }
        RecordTaken(c);
        TotalBytes(c, s64(bytes));
    }

    OX_MEM_INLINE void OnFreed(oxMemThreadCache* c, u32 row, u64 bytes)
    {
        Count(c, row, &oxMemRowCounters::m_Live, u64(-1));
        RowBytes(c, row, -s64(bytes));
        RecordGiven(c);
        TotalBytes(c, -s64(bytes));
    }

    OX_MEM_INLINE void RecordTaken(oxMemThreadCache* c) { RowBytes(c, k_InfoRow, 1); }

    OX_MEM_INLINE void RecordGiven(oxMemThreadCache* c) { RowBytes(c, k_InfoRow, -1); }

    struct Sum
    {
        u64 v[OX_ARRAY_COUNT(k_CounterFields)];
        u64 peak;
    };

    // One row summed over the published figures and every thread's own (registry held).
    Sum SumRowLocked(u32 row) const
    {
        Sum sum = {};
        auto add = [&](const oxMemRowCounters& r) {
            for (size_t f = 0; f < OX_ARRAY_COUNT(k_CounterFields); ++f)
                sum.v[f] += (r.*k_CounterFields[f]).load(std::memory_order_relaxed);
        };
        add(m_Rows[row]);
        for (const oxMemThreadCache* c = m_pCaches; c; c = c->m_pNextOfOwner)
            add(c->m_Rows[row]);
        sum.peak = m_RowPeak[row].load(std::memory_order_relaxed);
        if (sum.v[2] > sum.peak && s64(sum.v[2]) > 0)
            sum.peak = sum.v[2];
        if (row != k_InfoRow)
        {
            sum.v[0] += sum.v[3] + sum.v[6]; // fitting + larger
            return sum;
        }
        // Block records: one per live block, one taken per request (m_Allocs holds the failed ones).
        for (u32 a = 0; a < E_OX_MAX_ALLOCATORS; ++a)
        {
            const Sum rowSum = SumRowLocked(a);
            sum.v[0] += rowSum.v[0];
            sum.v[1] += rowSum.v[1];
        }
        sum.v[2] *= sizeof(oxMemBlock);
        sum.peak *= sizeof(oxMemBlock);
        return sum;
    }

    Sum SumRow(u32 row) const
    {
        oxMemRegistryLock lock;
        return SumRowLocked(row);
    }

    u64 SumTotal() const
    {
        oxMemRegistryLock lock;
        u64 total = m_TotalBytes.load(std::memory_order_relaxed);
        for (const oxMemThreadCache* c = m_pCaches; c; c = c->m_pNextOfOwner)
            total += c->m_TotalBytes.load(std::memory_order_relaxed);
        return total;
    }

    // ---- caches ----

    OX_MEM_INLINE oxMemThreadCache* Cache()
    {
        oxMemThreadCache* c = t_pLastCache;
        if (c && c->m_pOwner.load(std::memory_order_relaxed) == this)
            return c;
        return FindCache();
    }

    __attribute__((noinline)) oxMemThreadCache* FindCache()
    {
        if (t_bCachesClosed)
            return nullptr; // the thread is ending: counted and served directly
        // Forget the caches of managers that are gone (their nodes went with them).
        for (oxMemThreadCache** link = &t_pCaches; *link;)
        {
            oxMemThreadCache* c = *link;
            oxMem::State* owner = c->m_pOwner.load(std::memory_order_relaxed);
            if (owner == this)
            {
                t_pLastCache = c;
                return c;
            }
            if (!owner)
            {
                *link = c->m_pNextOfThread;
                if (t_pLastCache == c)
                    t_pLastCache = nullptr;
                c->~oxMemThreadCache();
                free(c);
                continue;
            }
            link = &c->m_pNextOfThread;
        }
        void* memory = malloc(sizeof(oxMemThreadCache));
        if (!memory)
            return nullptr;
        oxMemThreadCache* c = new (memory) oxMemThreadCache();
        t_Reaper.m_bArmed = true; // hands the caches back when the thread ends
        {
            oxMemRegistryLock lock;
            c->m_pOwner.store(this, std::memory_order_relaxed);
            c->m_pNextOfOwner = m_pCaches;
            m_pCaches = c;
        }
        c->m_pNextOfThread = t_pCaches;
        t_pCaches = c;
        t_pLastCache = c;
        return c;
    }

    // Gives a thread's nodes back to their allocators and publishes its statistics (registry held).
    void CloseCacheLocked(oxMemThreadCache* c)
    {
        for (u32 a = 0; a < E_OX_MAX_ALLOCATORS; ++a)
        {
            oxMemCacheList& l = c->m_Lists[a];
            if (!l.m_pHead)
                continue;
            oxMemAllocator& al = m_Allocators[a];
            oxMemLockScope lock(al.GetLock());
            if (al.GetGeneration() == l.m_Generation)
                al.GetNodeAlloc().ReleaseBatch(l.m_pHead);
            l = oxMemCacheList();
        }
        for (u32 r = 0; r < k_Rows; ++r)
            for (size_t f = 0; f < OX_ARRAY_COUNT(k_CounterFields); ++f)
            {
                std::atomic<u64>& mine = c->m_Rows[r].*k_CounterFields[f];
                (m_Rows[r].*k_CounterFields[f]).fetch_add(mine.load(std::memory_order_relaxed), std::memory_order_relaxed);
                mine.store(0, std::memory_order_relaxed);
            }
        m_TotalBytes.fetch_add(c->m_TotalBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
        c->m_TotalBytes.store(0, std::memory_order_relaxed);
        for (u32 a = 0; a < E_OX_MAX_ALLOCATORS; ++a)
            PublishHeap(c, a);
        m_RecordBytes.fetch_add(c->m_HeaderBytes.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
        for (oxMemThreadCache** link = &m_pCaches; *link; link = &(*link)->m_pNextOfOwner)
        {
            if (*link == c)
            {
                *link = c->m_pNextOfOwner;
                break;
            }
        }
        c->m_pNextOfOwner = nullptr;
        c->m_pOwner.store(nullptr, std::memory_order_relaxed);
    }

    // ---- the common case, inlined into the entry points ----

    // A block served from the thread's cache; null when anything is out of the ordinary (the
    // full path then handles, checks and reports it).
    OX_MEM_INLINE void* AllocateFast(u32 a, s32 kind, size_t elementSize, size_t count, const char* file, s32 line)
    {
        u64 bytes;
        if (a >= E_OX_MAX_ALLOCATORS || kind == E_ALLOC_UNKNOWN || count > 0xFFFFFFFFu ||
            __builtin_mul_overflow(u64(elementSize), u64(count), &bytes))
            return nullptr;
        oxMemAllocator& al = m_Allocators[a];
        const u32 threshold = al.GetThreshold();
        const u64 raw = oxMemBlock::RoundUp16(bytes);
        if (raw - 1 >= threshold || al.m_BreakOnAlloc.load(std::memory_order_relaxed) != ~u64(0))
            return nullptr;
        oxMemThreadCache* c = Cache();
        if (!c)
            return nullptr;
        oxMemCacheList& l = c->m_Lists[a];
        void* node = l.m_pHead;
        if (!node || l.m_Generation != al.GetGeneration())
            return nullptr;
        const oxMemChunkInfo* info = ChunkOf(c, node);
        oxMemNodeRecord* rec = info && info->m_Allocator == a ? NodeRecord(info, node) : nullptr;
        if (!rec || rec->m_State.load(std::memory_order_relaxed) != oxMemNodeRecord::k_Free)
            return nullptr;
        l.m_pHead = NextOf(node);
        --l.m_Count;
        OX_MEM_POISON(node, info->m_NodeSize);
        OX_MEM_UNPOISON(node, raw);
        rec->m_ElementSize = elementSize;
        rec->m_Count = u32(count);
        rec->m_pFile = file;
        rec->m_Line = line;
        rec->m_State.store(oxMemNodeRecord::k_Live, std::memory_order_release);
        OnAllocated(c, a, bytes, threshold);
        return node;
    }

    // A live node freed into the thread's cache; false leaves everything to the full path.
    OX_MEM_INLINE bool FreeFast(void* p, u64* bytes)
    {
        oxMemThreadCache* c = Cache();
        if (!c)
            return false;
        const oxMemChunkInfo* info = ChunkOf(c, p);
        if (!info)
            return false;
        oxMemNodeRecord* rec = NodeRecord(info, p);
        // A second free finds the record free and takes the full path, which reports it. (Two
        // frees of one block racing on two threads are a data race of the caller's; a locked
        // exchange here would double the cost of every free.)
        if (!rec || rec->m_State.load(std::memory_order_acquire) != oxMemNodeRecord::k_Live)
            return false;
        const u32 a = info->m_Allocator;
        oxMemCacheList& l = c->m_Lists[a];
        if (l.m_Generation != m_Allocators[a].GetGeneration() || l.m_Count >= k_CacheLimit)
            return false;
        rec->m_State.store(oxMemNodeRecord::k_Free, std::memory_order_relaxed);
        *bytes = rec->m_ElementSize * rec->m_Count;
        OnFreed(c, a, *bytes);
        OX_MEM_POISON(p, info->m_NodeSize);
        OX_MEM_UNPOISON(p, sizeof(void*));
        SetNext(p, l.m_pHead);
        l.m_pHead = p;
        ++l.m_Count;
        return true;
    }

    // ---- nodes ----

    // The chunk of this manager holding p, or null: the thread's last chunk when p lies in it,
    // else the page map.
    OX_MEM_INLINE const oxMemChunkInfo* ChunkOf(oxMemThreadCache* c, const void* p)
    {
        if (!c)
        {
            const oxMemChunkInfo* info = PageFind(p);
            return info && info->m_pOwner == this ? info : nullptr;
        }
        const u64 epoch = m_ChunkEpoch.load(std::memory_order_acquire);
        const oxMemChunkInfo* hint = c->m_pHint;
        // The epoch first: the hint's chunk may be gone.
        if (hint && c->m_HintEpoch == epoch && uintptr_t(p) - uintptr_t(hint->m_pBase) < hint->m_Span)
            return hint;
        const oxMemChunkInfo* info = PageFind(p);
        if (!info || info->m_pOwner != this)
            return nullptr;
        c->m_pHint = info;
        c->m_HintEpoch = epoch;
        return info;
    }

    void DropList(oxMemCacheList& l, u32 generation)
    {
        l.m_pHead = nullptr;
        l.m_Count = 0;
        l.m_Generation = generation;
    }

    // A free node of allocator a for raw bytes, its record set live; null when out of memory.
    OX_MEM_INLINE void* TakeNode(oxMemThreadCache* c, u32 a, u64 raw, u64 elementSize, u32 count, const char* file,
                                 s32 line)
    {
        if (c)
        {
            // The thread's most recent free node, when its chunk and record agree.
            oxMemCacheList& l = c->m_Lists[a];
            void* node = l.m_pHead;
            if (node && l.m_Generation == m_Allocators[a].GetGeneration())
            {
                const oxMemChunkInfo* info = ChunkOf(c, node);
                oxMemNodeRecord* rec = info && info->m_Allocator == a ? NodeRecord(info, node) : nullptr;
                if (rec && rec->m_State.load(std::memory_order_relaxed) == oxMemNodeRecord::k_Free) [[likely]]
                {
                    l.m_pHead = NextOf(node);
                    --l.m_Count;
                    OX_MEM_POISON(node, info->m_NodeSize);
                    OX_MEM_UNPOISON(node, raw);
                    rec->m_ElementSize = elementSize;
                    rec->m_Count = count;
                    rec->m_pFile = file;
                    rec->m_Line = line;
                    rec->m_State.store(oxMemNodeRecord::k_Live, std::memory_order_release);
                    return node;
                }
            }
        }
        return TakeNodeSlow(c, a, raw, elementSize, count, file, line);
    }

    __attribute__((noinline)) void* TakeNodeSlow(oxMemThreadCache* c, u32 a, u64 raw, u64 elementSize, u32 count,
                                                 const char* file, s32 line)
    {
        oxMemAllocator& al = m_Allocators[a];
        void* node = nullptr;
        oxMemNodeRecord* rec = nullptr;
        if (c)
        {
            oxMemCacheList& l = c->m_Lists[a];
            const oxMemChunkInfo* info = nullptr;
            for (int attempt = 0; attempt < 2 && !rec; ++attempt)
            {
                const u32 generation = al.GetGeneration();
                if (l.m_Generation != generation)
                    DropList(l, generation);
                if (!l.m_pHead)
                {
                    oxMemLockScope lock(al.GetLock());
                    PublishHeap(c, a);
                    DropList(l, al.GetGeneration());
                    l.m_Count = u32(al.GetNodeAlloc().GetBatch(&l.m_pHead, k_CacheBatch));
                }
                node = l.m_pHead;
                if (!node)
                    return nullptr;
                // Checked before the node's link is read: a stray write over a cached node's
                // link must not send the cache into foreign memory.
                info = ChunkOf(c, node);
                if (info && info->m_Allocator == a)
                    rec = NodeRecord(info, node);
                if (!rec || rec->m_State.load(std::memory_order_relaxed) != oxMemNodeRecord::k_Free)
                {
                    rec = nullptr;
                    OX_MEM_REPORT("MEMORY", oxLogType_ERROR,
                                  "Free list of allocator %s is corrupted, the thread's free nodes are dropped",
                                  al.GetName());
                    DropList(l, generation);
                    continue;
                }
                l.m_pHead = NextOf(node);
                --l.m_Count;
            }
            if (!rec)
                return nullptr;
            OX_MEM_POISON(node, info->m_NodeSize);
            OX_MEM_UNPOISON(node, raw);
        }
        else
        {
            oxMemLockScope lock(al.GetLock());
            node = al.GetNodeAlloc().Get(raw);
            if (!node)
                return nullptr;
            const oxMemChunkInfo* info = PageFind(node);
            rec = info ? NodeRecord(info, node) : nullptr;
            if (!rec)
            {
                al.GetNodeAlloc().Release(node, raw);
                return nullptr;
            }
        }
        rec->m_ElementSize = elementSize;
        rec->m_Count = count;
        rec->m_pFile = file;
        rec->m_Line = line;
        rec->m_State.store(oxMemNodeRecord::k_Live, std::memory_order_release);
        return node;
    }

    // Puts a node whose record was just set free back into the thread's cache.
    OX_MEM_INLINE void GiveNode(oxMemThreadCache* c, u32 a, void* node, u32 nodeSize)
    {
        if (c)
        {
            oxMemCacheList& l = c->m_Lists[a];
            if (l.m_Generation == m_Allocators[a].GetGeneration() && l.m_Count < k_CacheLimit) [[likely]]
            {
                OX_MEM_POISON(node, nodeSize);
                OX_MEM_UNPOISON(node, sizeof(void*));
                SetNext(node, l.m_pHead);
                l.m_pHead = node;
                ++l.m_Count;
                return;
            }
        }
        GiveNodeSlow(c, a, node, nodeSize);
    }

    __attribute__((noinline)) void GiveNodeSlow(oxMemThreadCache* c, u32 a, void* node, u32 nodeSize)
    {
        oxMemAllocator& al = m_Allocators[a];
        if (!c)
        {
            oxMemLockScope lock(al.GetLock());
            al.GetNodeAlloc().Release(node, nodeSize);
            return;
        }
        oxMemCacheList& l = c->m_Lists[a];
        const u32 generation = al.GetGeneration();
        if (l.m_Generation != generation)
            DropList(l, generation);
        OX_MEM_POISON(node, nodeSize);
        OX_MEM_UNPOISON(node, sizeof(void*));
        SetNext(node, l.m_pHead);
        l.m_pHead = node;
        if (++l.m_Count <= k_CacheLimit)
            return;
        // Keep the most recent nodes, hand the older ones back.
        void* keepLast = l.m_pHead;
        for (s32 i = 1; i < k_CacheBatch; ++i)
            keepLast = NextOf(keepLast);
        void* rest = NextOf(keepLast);
        SetNext(keepLast, nullptr);
        l.m_Count = u32(k_CacheBatch);
        oxMemLockScope lock(al.GetLock());
        if (al.GetGeneration() == l.m_Generation)
            al.GetNodeAlloc().ReleaseBatch(rest);
    }

    // ---- system heap blocks ----

    // A heap block with its record in front, registered; null when the system refuses.
    void* TakeHeap(oxMemThreadCache* c, u32 a, u64 raw, u64 elementSize, u32 count, const char* file, s32 line)
    {
        if (raw > ~u64(0) - k_HeapHeader)
            return nullptr;
        char* base = static_cast<char*>(malloc(size_t(k_HeapHeader + raw)));
        if (!base)
            return nullptr;
        oxMemBlock* b = new (base) oxMemBlock();
        b->m_ElementSize = elementSize;
        b->m_Count = count;
        b->m_Allocator = a;
        b->m_pAddress = base + k_HeapHeader;
        b->m_pFile = file;
        b->m_Line = line;
        HeapBytes(c, a, s64(raw));
        HeaderBytes(c, s64(k_HeapHeader));
        Register(b);
        return b->m_pAddress;
    }

    void Register(oxMemBlock* b)
    {
        oxMemShard& shard = m_Shards[ShardOf(b->m_pAddress)];
        std::lock_guard<oxMemSpinLock> g(shard.m_Mutex);
        shard.m_Table.Insert(b);
    }

    // Takes a heap block's record out of the table; null when the address is not registered.
    oxMemBlock* Unregister(const void* p)
    {
        oxMemShard& shard = m_Shards[ShardOf(p)];
        std::lock_guard<oxMemSpinLock> g(shard.m_Mutex);
        oxMemBlock* b = shard.m_Table.Find(p);
        if (b)
            shard.m_Table.Remove(b);
        return b;
    }

    void ReleaseHeap(oxMemThreadCache* c, oxMemBlock* b)
    {
        HeapBytes(c, b->m_Allocator, -s64(b->GetRawSize()));
        HeaderBytes(c, -s64(k_HeapHeader));
        b->~oxMemBlock();
        free(b);
    }

    // Live block at p: true with its figures (heap blocks are read under their shard's lock).
    bool Find(const void* p, u64* elementSize, u32* count, u32* allocator)
    {
        if (const oxMemChunkInfo* info = PageFind(p); info && info->m_pOwner == this)
        {
            const oxMemNodeRecord* rec = NodeRecord(info, p);
            if (!rec || rec->m_State.load(std::memory_order_acquire) != oxMemNodeRecord::k_Live)
                return false;
            *elementSize = rec->m_ElementSize;
            *count = rec->m_Count;
            *allocator = info->m_Allocator;
            return true;
        }
        oxMemShard& shard = m_Shards[ShardOf(p)];
        std::lock_guard<oxMemSpinLock> g(shard.m_Mutex);
        const oxMemBlock* b = shard.m_Table.Find(p);
        if (!b)
            return false;
        *elementSize = b->m_ElementSize;
        *count = b->m_Count;
        *allocator = b->m_Allocator;
        return true;
    }

    u32 LiveOf(u32 row) const { return u32(SumRow(row).v[1]); }
};

namespace
{
bool ChunkHook(void* context, char* chunk, u64 bytes, u32 nodeSize, s32 nodes, bool added)
{
    // Called by a node allocator under its allocator's lock.
    oxMemHookContext& hook = *static_cast<oxMemHookContext*>(context);
    oxMem::State& s = *hook.m_pState;
    if (added)
    {
        const u64 tableBytes = sizeof(oxMemChunkInfo) + u64(nodes) * sizeof(oxMemNodeRecord);
        void* memory = calloc(1, size_t(tableBytes));
        if (!memory)
            return false;
        oxMemChunkInfo* info = static_cast<oxMemChunkInfo*>(memory);
        info->m_pOwner = &s;
        info->m_pBase = chunk;
        info->m_NodeSize = nodeSize;
        info->m_NodeCount = u32(nodes);
        info->m_Span = u64(nodes) * nodeSize;
        info->m_Magic = ~u64(0) / nodeSize + 1;
        info->m_Allocator = hook.m_Allocator;
        info->m_TableBytes = tableBytes;
        info->m_pRecords = reinterpret_cast<oxMemNodeRecord*>(info + 1);
        for (s32 i = 0; i < nodes; ++i)
            new (&info->m_pRecords[i]) oxMemNodeRecord{0, 0, {oxMemNodeRecord::k_Free}, nullptr, 0};
        if (!PageSet(chunk, bytes, info))
        {
            PageSet(chunk, bytes, nullptr);
            free(memory);
            return false;
        }
        info->m_pNext = s.m_pChunks[hook.m_Allocator];
        s.m_pChunks[hook.m_Allocator] = info;
        s.AddRecordBytes(s64(tableBytes));
        return true;
    }
    for (oxMemChunkInfo** link = &s.m_pChunks[hook.m_Allocator]; *link; link = &(*link)->m_pNext)
    {
        oxMemChunkInfo* info = *link;
        if (info->m_pBase != chunk)
            continue;
        *link = info->m_pNext;
        PageSet(chunk, info->m_Span, nullptr);
        s.m_ChunkEpoch.fetch_add(1, std::memory_order_release); // threads drop their chunk hints
        s.AddRecordBytes(-s64(info->m_TableBytes));
        free(info);
        break;
    }
    return true;
}

oxMemCacheReaper::~oxMemCacheReaper()
{
    // Frees made after this (later thread-local destructors) are served without a cache.
    t_bCachesClosed = true;
    t_pLastCache = nullptr;
    while (oxMemThreadCache* c = t_pCaches)
    {
        t_pCaches = c->m_pNextOfThread;
        {
            oxMemRegistryLock lock;
            if (oxMem::State* owner = c->m_pOwner.load(std::memory_order_relaxed))
                owner->CloseCacheLocked(c);
        }
        c->~oxMemThreadCache();
        free(c);
    }
}

const char* FileOf(const char* file)
{
    return file ? file : "";
}
} // namespace

oxMem::oxMem() : m_pState(nullptr)
{
    // Parts come from the system heap: the manager cannot allocate through itself.
    m_pState = new (aligned_alloc(alignof(State), (sizeof(State) + alignof(State) - 1) & ~(alignof(State) - 1))) State();
    SetupOwner(oxEMemAllocatorOwner_CORE);
}

oxMem::~oxMem()
{
    if (!m_pState)
        return;
    State& s = *m_pState;
    {
        // Threads that still hold caches of this manager forget them.
        oxMemRegistryLock lock;
        while (oxMemThreadCache* c = s.m_pCaches)
        {
            s.m_pCaches = c->m_pNextOfOwner;
            c->m_pNextOfOwner = nullptr;
            c->m_pOwner.store(nullptr, std::memory_order_relaxed);
        }
    }

    // Leak report: the count, then where the first blocks came from.
    struct Leak
    {
        const char* file;
        s32 line;
        u64 bytes;
        u32 allocator;
    } leaks[k_MaxLeakLines];
    u32 leakCount = 0;
    auto note = [&](const char* file, s32 line, u64 bytes, u32 allocator) {
        if (leakCount < k_MaxLeakLines)
            leaks[leakCount] = {file, line, bytes, allocator};
        ++leakCount;
    };
    for (u32 a = 0; a < E_OX_MAX_ALLOCATORS; ++a)
        for (const oxMemChunkInfo* info = s.m_pChunks[a]; info; info = info->m_pNext)
            for (u32 i = 0; i < info->m_NodeCount; ++i)
            {
                const oxMemNodeRecord& r = info->m_pRecords[i];
                if (r.m_State.load(std::memory_order_acquire) == oxMemNodeRecord::k_Live)
                    note(r.m_pFile, r.m_Line, r.m_ElementSize * r.m_Count, a);
            }
    for (oxMemShard& shard : s.m_Shards)
        shard.m_Table.ForEach([&](const oxMemBlock* b) { note(b->m_pFile, b->m_Line, b->GetBytes(), b->m_Allocator); });
    if (leakCount)
    {
        OX_MEM_ASSERT(leakCount == 0, "m_NbElements == 0", "CORE", "%d Memory leaks detected !", s32(leakCount));
        for (u32 i = 0; i < leakCount && i < k_MaxLeakLines; ++i)
            OX_MEM_REPORT("MEMORY", oxLogType_WARNING, "%s(%d) : %llu bytes never freed in allocator %s",
                          FileOf(leaks[i].file), leaks[i].line, (unsigned long long)leaks[i].bytes,
                          s.m_Allocators[leaks[i].allocator].GetName());
        if (leakCount > k_MaxLeakLines)
            OX_MEM_REPORT("MEMORY", oxLogType_WARNING, "%u more blocks never freed", leakCount - k_MaxLeakLines);
    }

    // Leaked nodes go with their chunks; leaked heap blocks are released here.
    for (oxMemShard& shard : s.m_Shards)
        shard.m_Table.Drain([&](oxMemBlock* b) { s.ReleaseHeap(nullptr, b); });
    for (u32 a = 0; a < E_OX_MAX_ALLOCATORS; ++a)
    {
        oxMemLockScope lock(s.m_Allocators[a].GetLock());
        s.m_Allocators[a].GetNodeAlloc().Reset(0, 0, 0);
        // A chunk the node allocator could not list is still known here.
        while (oxMemChunkInfo* info = s.m_pChunks[a])
        {
            s.m_pChunks[a] = info->m_pNext;
            PageSet(info->m_pBase, info->m_Span, nullptr);
            free(info);
        }
    }
    s.~State();
    free(m_pState);
    m_pState = nullptr;
}

void* oxMem::AllocateBlock(size_t elementSize, size_t count, u32 allocator, s32 kind, const char* file, s32 line)
{
    if (void* p = m_pState->AllocateFast(allocator, kind, elementSize, count, file, line))
        return p;
    OX_MEM_ASSERT(allocator < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, allocator);
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return nullptr;
    OX_MEM_ASSERT(kind != E_ALLOC_UNKNOWN, "_eAllocType != E_ALLOC_UNKNOWN", "CORE",
                  "Something is wrong : _eAllocType MUST be different than E_ALLOC_UNKNOWN");
    if (kind == E_ALLOC_UNKNOWN)
        return nullptr;
    State& s = *m_pState;
    // A count beyond 32 bits or a byte size that overflows cannot be served.
    u64 bytes = 0;
    if (count > 0xFFFFFFFFu || __builtin_mul_overflow(u64(elementSize), u64(count), &bytes) || bytes > ~u64(0) - 15)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD,
                      "%s(%d) : Request for allocation failed. Out of memory (need %zu x %zu)", FileOf(file), line,
                      elementSize, count);
        s.m_FailedAllocations.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    oxMemAllocator& al = s.m_Allocators[allocator];
    const u64 breakOn = al.m_BreakOnAlloc.load(std::memory_order_relaxed);
    if (breakOn != ~u64(0))
    {
        const u64 counter = s.SumRow(allocator).v[0];
        OX_MEM_ASSERT(counter != breakOn, "m_Stats.CheckBreakOnAlloc()", "CORE",
                      "You requested a break on this allocation number %llu", (unsigned long long)counter);
    }
    const u64 raw = oxMemBlock::RoundUp16(bytes);
    const u32 threshold = al.GetThreshold();
    oxMemThreadCache* c = s.Cache();
    void* p;
    if (threshold != 0 && raw <= threshold)
        p = s.TakeNode(c, allocator, raw, elementSize, u32(count), file, line);
    else
        p = s.TakeHeap(c, allocator, raw, elementSize, u32(count), file, line);
    if (!p)
    {
        // The record taken for the request goes back, as it would for any failed request.
        s.RecordTaken(c);
        s.RecordGiven(c);
        s.m_Rows[k_InfoRow].m_Allocs.fetch_add(1, std::memory_order_relaxed);
        oxMem::LogMemoryStatus(true);
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Request for allocation failed. Out of memory (need %llu)",
                      FileOf(file), line, (unsigned long long)raw);
        s.m_FailedAllocations.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    s.OnAllocated(c, allocator, bytes, threshold);
    return p;
}

void oxMem::FreeBlock(void* pointer, s32 kind, const char* file, s32 line)
{
    (void)kind;
    u64 bytes = 0;
    ReleaseBlock(pointer, file, line, &bytes);
}

void oxMem::ReleaseBlock(void* pointer, const char* file, s32 line, u64* freedBytes)
{
    *freedBytes = 0;
    // Like free(): releasing nothing is not an error.
    if (!pointer)
        return;
    State& s = *m_pState;
    if (s.FreeFast(pointer, freedBytes))
        return;
    oxMemThreadCache* c = s.Cache();
    if (const oxMemChunkInfo* info = s.ChunkOf(c, pointer))
    {
        oxMemNodeRecord* rec = NodeRecord(info, pointer);
        if (rec && rec->m_State.load(std::memory_order_acquire) == oxMemNodeRecord::k_Live)
        {
            rec->m_State.store(oxMemNodeRecord::k_Free, std::memory_order_relaxed);
            const u64 bytes = rec->m_ElementSize * rec->m_Count;
            s.OnFreed(c, info->m_Allocator, bytes);
            s.GiveNode(c, info->m_Allocator, pointer, info->m_NodeSize);
            *freedBytes = bytes;
            return;
        }
    }
    else if (oxMemBlock* b = s.Unregister(pointer))
    {
        const u64 bytes = b->GetBytes();
        s.OnFreed(c, b->m_Allocator, bytes);
        s.ReleaseHeap(c, b);
        *freedBytes = bytes;
        return;
    }
    OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table", FileOf(file), line,
                  PtrValue(pointer));
}

void* oxMem::ReallocateBlock(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line)
{
    u64 oldBytes = 0;
    return ResizeBlock(pointer, newSize, allocator, file, line, &oldBytes);
}

void* oxMem::ResizeBlock(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line, u64* oldBytes)
{
    *oldBytes = 0;
    if (!pointer)
        return AllocateBlock(newSize, 1, allocator, E_ALLOC_RAW, file, line);
    OX_MEM_ASSERT(allocator < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, allocator);
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return nullptr;
    State& s = *m_pState;
    auto notFound = [&]() -> void* {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table", FileOf(file),
                      line, PtrValue(pointer));
        return nullptr;
    };
    auto refused = [&](u64 raw) -> void* {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD,
                      "%s(%d) : Request for reallocation failed. Out of memory (need %llu)", FileOf(file), line,
                      (unsigned long long)raw);
        return nullptr;
    };
    // Same checks as a block record's size change.
    oxMemBlock probe{};
    probe.m_Count = 1;
    const u64 newRaw = probe.SetSize(newSize, nullptr);
    oxMemThreadCache* c = s.Cache();

    const oxMemChunkInfo* info = PageFind(pointer);
    if (info && info->m_pOwner == &s)
    {
        oxMemNodeRecord* rec = NodeRecord(info, pointer);
        if (!rec || rec->m_State.load(std::memory_order_acquire) != oxMemNodeRecord::k_Live)
            return notFound();
        const u32 index = info->m_Allocator;
        OX_MEM_ASSERT(index == allocator, "index == _AllocatorNumber", "CORE",
                      "You ask a realloc in a different allocator (%u != %u)", index, allocator);
        const u64 before = rec->m_ElementSize * rec->m_Count;
        void* result = pointer;
        if (newRaw <= info->m_NodeSize)
        {
            // The node still fits.
            OX_MEM_POISON(pointer, info->m_NodeSize);
            OX_MEM_UNPOISON(pointer, newRaw);
            rec->m_ElementSize = newSize;
            rec->m_Count = 1;
        }
        else
        {
            result = s.TakeHeap(c, index, newRaw, newSize, 1, rec->m_pFile, rec->m_Line);
            if (!result)
                return refused(newRaw);
            memcpy(result, pointer, size_t(before < newSize ? before : newSize));
            u32 expected = oxMemNodeRecord::k_Live;
            if (rec->m_State.compare_exchange_strong(expected, oxMemNodeRecord::k_Free, std::memory_order_acq_rel))
                s.GiveNode(c, index, pointer, info->m_NodeSize);
        }
        s.RowBytes(c, index, s64(newSize) - s64(before));
        s.TotalBytes(c, s64(newSize) - s64(before));
        *oldBytes = before;
        return result;
    }

    oxMemBlock* b = s.Unregister(pointer);
    if (!b)
        return notFound();
    const u32 index = b->m_Allocator;
    OX_MEM_ASSERT(index == allocator, "index == _AllocatorNumber", "CORE",
                  "You ask a realloc in a different allocator (%u != %u)", index, allocator);
    const u64 before = b->GetBytes();
    const u64 oldRaw = b->GetRawSize();
    const u32 threshold = s.m_Allocators[index].GetThreshold();
    void* result = nullptr;
    if (threshold != 0 && newRaw <= threshold)
    {
        // Back into a node.
        result = s.TakeNode(c, index, newRaw, newSize, 1, b->m_pFile, b->m_Line);
        if (!result)
        {
            s.Register(b);
            return refused(newRaw);
        }
        memcpy(result, pointer, size_t(before < newSize ? before : newSize));
        s.ReleaseHeap(c, b);
    }
    else
    {
        char* base = static_cast<char*>(realloc(b, size_t(k_HeapHeader + newRaw)));
        if (!base)
        {
            s.Register(b);
            return refused(newRaw);
        }
        b = reinterpret_cast<oxMemBlock*>(base);
        b->m_pAddress = base + k_HeapHeader;
        b->m_ElementSize = newSize;
        b->m_Count = 1;
        s.HeapBytes(c, index, s64(newRaw) - s64(oldRaw));
        s.Register(b);
        result = b->m_pAddress;
    }
    s.RowBytes(c, index, s64(newSize) - s64(before));
    s.TotalBytes(c, s64(newSize) - s64(before));
    *oldBytes = before;
    return result;
}

size_t oxMem::GetBlockCount(void* pointer, const char* file, s32 line)
{
    u64 elementSize = 0;
    u32 count = 0, allocator = 0;
    if (m_pState->Find(pointer, &elementSize, &count, &allocator))
        return count;
    OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table", FileOf(file), line,
                  PtrValue(pointer));
    return 0;
}

bool oxMem::IsBlockAllocated(void* pointer, const char* file, s32 line)
{
    u64 elementSize = 0;
    u32 count = 0, allocator = 0;
    if (m_pState->Find(pointer, &elementSize, &count, &allocator))
        return true;
    OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table", FileOf(file), line,
                  PtrValue(pointer));
    return false;
}

void oxMem::Setup(u32 number, const char* name, s32 preallocated, s32 growth, u32 nodeSize, u8 flag)
{
    OX_MEM_ASSERT(number < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, number);
    if (number >= E_OX_MAX_ALLOCATORS)
        return;
    State& s = *m_pState;
    const u32 live = s.LiveOf(number);
    oxMemAllocator& a = s.m_Allocators[number];
    oxMemLockScope lock(a.GetLock());
    if (name)
        a.SetName(name);
    oxMemNodeAlloc& nodes = a.GetNodeAlloc();
    if (live == 0)
    {
        nodes.Reset(nodeSize, growth, flag);
        a.OnNodesChanged(true);
    }
    else
    {
        // Live blocks sit in the current nodes and are routed by the current node size:
        // resetting would free or misroute them. Keep the nodes, take the growth.
        const u32 rounded = u32(oxMemBlock::RoundUp16(nodeSize));
        if (rounded != nodes.GetNodeSize())
            OX_MEM_REPORT("MEMORY", oxLogType_WARNING,
                          "Allocator %u (%s) is in use: node size %u kept instead of %u", number, a.GetName(),
                          nodes.GetNodeSize(), rounded);
        nodes.Configure(nodes.GetNodeSize(), growth);
        a.OnNodesChanged(false);
    }
    if (preallocated != 0)
        nodes.Grow(preallocated);
}

void oxMem::Resize(u32 number, s32 preallocated, s32 growth, u32 nodeSize)
{
    OX_MEM_ASSERT(number < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, number);
    if (number >= E_OX_MAX_ALLOCATORS)
        return;
    State& s = *m_pState;
    const u32 live = s.LiveOf(number);
    oxMemAllocator& a = s.m_Allocators[number];
    oxMemLockScope lock(a.GetLock());
    oxMemNodeAlloc& nodes = a.GetNodeAlloc();
    const u32 rounded = u32(oxMemBlock::RoundUp16(nodeSize));
    if (rounded == nodes.GetNodeSize())
    {
        nodes.Configure(rounded, growth);
        a.OnNodesChanged(false);
    }
    else if (live == 0)
    {
        // Free nodes of the old size cannot serve the new one.
        nodes.Reset(rounded, growth, 0);
        a.OnNodesChanged(true);
    }
    else
    {
        OX_MEM_REPORT("MEMORY", oxLogType_WARNING, "Allocator %u (%s) is in use: node size %u kept instead of %u",
                      number, a.GetName(), nodes.GetNodeSize(), rounded);
        nodes.Configure(nodes.GetNodeSize(), growth);
        a.OnNodesChanged(false);
    }
    if (preallocated != 0)
        nodes.Grow(preallocated);
}

void oxMem::SetBreak(u64 allocationNumber, u32 allocator)
{
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return;
    m_pState->m_Allocators[allocator].m_BreakOnAlloc.store(allocationNumber, std::memory_order_relaxed);
}

bool oxMem::GetAllocatorStats(u32 number, oxMemStats& out) const
{
    if (number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    State& s = *m_pState;
    const State::Sum sum = s.SumRow(number);
    out = oxMemStats();
    out.m_AllocCounter = sum.v[0];
    out.m_LiveBlocks = u32(sum.v[1]);
    out.m_SizeAllocated = sum.v[2];
    out.m_PeakSize = sum.peak;
    out.m_Fitting = u32(sum.v[3]);
    out.m_FittingHalf = u32(sum.v[4]);
    out.m_FittingQuarter = u32(sum.v[5]);
    out.m_Larger = u32(sum.v[6]);
    out.m_Larger1_5 = u32(sum.v[7]);
    out.m_LargerDouble = u32(sum.v[8]);
    out.m_LargerTotal = sum.v[9];
    out.m_LargerAverage = out.m_Larger ? f32(f64(out.m_LargerTotal) / f64(out.m_Larger)) : 0.0f;
    if (number < E_OX_MAX_ALLOCATORS)
    {
        const oxMemAllocator& a = s.m_Allocators[number];
        out.m_BreakOnAlloc = a.m_BreakOnAlloc.load(std::memory_order_relaxed);
        if (out.m_AllocCounter)
        {
            // The chunk figures as of the latest allocation: the node allocator's own.
            oxMemLockScope lock(a.GetLock());
            out.m_Chunks = u32(a.GetNodeAlloc().GetChunkCount());
            out.m_Nodes = u32(a.GetNodeAlloc().GetTotalNodes());
        }
    }
    return true;
}

bool oxMem::FormatUsage(char* buffer, size_t bufferSize, u32 number, oxMemUsageTotals& totals)
{
    if (!buffer || bufferSize == 0 || number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    oxMemStats st;
    GetAllocatorStats(number, st);
    if (st.m_PeakSize == 0)
        return false;
    const bool info = number == E_OX_MEM_INFOBLOCK_ROW;
    const u64 systemBytes = info ? GetInfoBlockSystemBytes() : GetAllocatorSystemBytes(number);
    const u64 systemPeak =
        info ? std::max(m_pState->m_RecordPeak.load(std::memory_order_relaxed), systemBytes)
             : GetAllocatorSystemPeakBytes(number);
    totals.allocations += st.m_AllocCounter;
    totals.peakBytes += st.m_PeakSize;
    totals.systemBytes += systemBytes;
    totals.systemPeakBytes += systemPeak;
    char peak[32], counter[32], sys[32], sysPeak[32];
    oxMemFormatThousands(peak, sizeof(peak), st.m_PeakSize);
    oxMemFormatThousands(counter, sizeof(counter), st.m_AllocCounter);
    oxMemFormatThousands(sys, sizeof(sys), systemBytes);
    oxMemFormatThousands(sysPeak, sizeof(sysPeak), systemPeak);
    snprintf(buffer, bufferSize, "| %-16s | %12s | %12s | %12s | %12s |\n", GetAllocatorName(number), peak, counter, sys,
             sysPeak);
    return true;
}

bool oxMem::FormatSizes(char* buffer, size_t bufferSize, u32 number)
{
    if (!buffer || bufferSize == 0 || number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    oxMemStats st;
    GetAllocatorStats(number, st);
    if (st.m_Fitting == 0)
        return false;
    const u64 values[] = {st.m_Nodes,   st.m_Chunks,    st.m_Fitting,      st.m_FittingHalf, st.m_FittingQuarter,
                          st.m_Larger, st.m_Larger1_5, st.m_LargerDouble, u64(st.m_LargerAverage)};
    size_t used = size_t(snprintf(buffer, bufferSize, "| %-16s |", GetAllocatorName(number)));
    for (size_t i = 0; i < OX_ARRAY_COUNT(values) && used < bufferSize; ++i)
    {
        char text[32];
        oxMemFormatThousands(text, sizeof(text), values[i]);
        used += size_t(snprintf(buffer + used, bufferSize - used, " %12s |", text));
    }
    if (used < bufferSize)
        snprintf(buffer + used, bufferSize - used, "\n");
    return true;
}

// ---- accessors ----

u64 oxMem::GetTotalBytes() const
{
    return m_pState->SumTotal();
}

u64 oxMem::GetPeakTotalBytes() const
{
    const u64 now = m_pState->SumTotal();
    const u64 peak = m_pState->m_TotalPeak.load(std::memory_order_relaxed);
    return peak > now ? peak : now;
}

u32 oxMem::GetFailedAllocations() const
{
    return m_pState->m_FailedAllocations.load(std::memory_order_relaxed);
}

u32 oxMem::GetLiveBlockCount() const
{
    return m_pState->LiveOf(k_InfoRow);
}

const char* oxMem::GetAllocatorName(u32 number) const
{
    if (number == E_OX_MEM_INFOBLOCK_ROW)
        return k_InfoBlockName;
    if (number >= E_OX_MAX_ALLOCATORS)
        return nullptr;
    const oxMemAllocator& a = m_pState->m_Allocators[number];
    oxMemLockScope lock(a.GetLock());
    return a.GetName();
}

#define OX_MEM_ALLOCATOR_READ(expr)                                                                            \
    if (number >= E_OX_MAX_ALLOCATORS)                                                                         \
        return 0;                                                                                              \
    const oxMemAllocator& a = m_pState->m_Allocators[number];                                                  \
    oxMemLockScope lock(a.GetLock());                                                                          \
    return (expr)

u64 oxMem::GetAllocatorBytes(u32 number) const
{
    if (number >= E_OX_MAX_ALLOCATORS)
        return 0;
    return m_pState->SumRow(number).v[2];
}

u64 oxMem::GetAllocatorPeakBytes(u32 number) const
{
    if (number >= E_OX_MAX_ALLOCATORS)
        return 0;
    return m_pState->SumRow(number).peak;
}

u32 oxMem::GetAllocatorLiveBlocks(u32 number) const
{
    if (number >= E_OX_MAX_ALLOCATORS)
        return 0;
    return m_pState->LiveOf(number);
}

u64 oxMem::GetAllocatorAllocationCount(u32 number) const
{
    if (number >= E_OX_MAX_ALLOCATORS)
        return 0;
    return m_pState->SumRow(number).v[0];
}

u64 oxMem::GetAllocatorSystemBytes(u32 number) const
{
    if (number >= E_OX_MAX_ALLOCATORS)
        return 0;
    return m_pState->SystemBytesOf(number);
}

u64 oxMem::GetAllocatorSystemPeakBytes(u32 number) const
{
    if (number >= E_OX_MAX_ALLOCATORS)
        return 0;
    const u64 now = m_pState->SystemBytesOf(number);
    const u64 peak = m_pState->m_Allocators[number].GetNodeAlloc().GetSystemPeakBytes();
    return peak > now ? peak : now;
}

u32 oxMem::GetAllocatorNodeSize(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetNodeSize());
}

s32 oxMem::GetAllocatorGrowth(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetGrowth());
}

s32 oxMem::GetAllocatorChunkCount(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetChunkCount());
}

u64 oxMem::GetInfoBlockSystemBytes() const
{
    return m_pState->RecordBytes();
}

// =============================================================================================
// Process-wide entry points

oxMem* oxMem::s_GetInstance()
{
    oxMem* p = g_pInstance.load(std::memory_order_acquire);
    if (p || g_bShutDown.load(std::memory_order_acquire))
        return p;
    return s_CreateInstance();
}

oxMem* oxMem::s_CreateInstance()
{
    // Reports made while building the manager wait until it is published: the log allocates.
    oxMemDeferScope defer;
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    oxMem* p = g_pInstance.load(std::memory_order_acquire);
    if (!p)
    {
        p = new (g_InstanceStorage) oxMem();
        g_bShutDown.store(false, std::memory_order_release);
        g_pInstance.store(p, std::memory_order_release);
    }
    return p;
}

void oxMem::s_DestroyInstance()
{
    oxMem* p = nullptr;
    {
        std::lock_guard<std::mutex> g(g_InstanceMutex);
        p = g_pInstance.load(std::memory_order_acquire);
        if (!p)
            return;
        // From here on allocations are late blocks, so the leak report can reach the log.
        g_bShutDown.store(true, std::memory_order_release);
        g_pInstance.store(nullptr, std::memory_order_release);
    }
    p->~oxMem();
}

void* oxMem::Allocate(size_t elementSize, size_t count, u32 allocator, s32 kind, const char* file, s32 line)
{
    if (oxMem* mem = g_pInstance.load(std::memory_order_acquire))
    {
        if (void* p = mem->m_pState->AllocateFast(allocator, kind, elementSize, count, file, line))
        {
            oxMemScopes::s_OnAllocate(u64(elementSize) * count);
            return p;
        }
    }
    oxMem* mem = s_GetInstance();
    if (!mem)
        return LateAllocate(elementSize, count);
    void* p = mem->AllocateBlock(elementSize, count, allocator, kind, file, line);
    if (p)
        oxMemScopes::s_OnAllocate(u64(elementSize) * count);
    return p;
}

void oxMem::Free(void* pointer, s32 kind, const char* file, s32 line)
{
    if (!pointer)
        return;
    u64 bytes = 0;
    oxMem* mem = g_pInstance.load(std::memory_order_acquire);
    // Blocks handed out after a manager was gone never lie in its chunks.
    if (mem && mem->m_pState->FreeFast(pointer, &bytes))
    {
        oxMemScopes::s_OnFree(bytes);
        return;
    }
    if (LateFree(pointer))
        return;
    mem = g_pInstance.load(std::memory_order_acquire);
    if (!mem)
        return; // the manager is gone and its chunks with it
    (void)kind;
    mem->ReleaseBlock(pointer, file, line, &bytes);
    if (bytes)
        oxMemScopes::s_OnFree(bytes);
}

void* oxMem::Reallocate(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line)
{
    oxMem* mem = s_GetInstance();
    if (!mem)
        return pointer ? LateReallocate(pointer, newSize) : LateAllocate(newSize, 1);
    if (pointer && g_bHasLateBlocks.load(std::memory_order_acquire) && LateFind(pointer, nullptr))
        return LateReallocate(pointer, newSize);
    u64 oldBytes = 0;
    void* p = mem->ResizeBlock(pointer, newSize, allocator, file, line, &oldBytes);
    if (p)
    {
        if (oldBytes)
            oxMemScopes::s_OnFree(oldBytes);
        oxMemScopes::s_OnAllocate(newSize);
    }
    return p;
}

size_t oxMem::GetSize(void* pointer, const char* file, s32 line)
{
    size_t count = 0;
    if (LateFind(pointer, &count))
        return count;
    oxMem* mem = g_pInstance.load(std::memory_order_acquire);
    return mem ? mem->GetBlockCount(pointer, file, line) : 0;
}

bool oxMem::IsAllocated(void* pointer, const char* file, s32 line)
{
    if (LateFind(pointer, nullptr))
        return true;
    oxMem* mem = g_pInstance.load(std::memory_order_acquire);
    return mem ? mem->IsBlockAllocated(pointer, file, line) : false;
}

void oxMem::SetupAllocator(u32 number, const char* name, s32 preallocated, s32 growth, u32 nodeSize, u8 flag)
{
    if (oxMem* mem = s_GetInstance())
        mem->Setup(number, name, preallocated, growth, nodeSize, flag);
}

void oxMem::ResizeAllocator(u32 number, s32 preallocated, s32 growth, u32 nodeSize)
{
    if (oxMem* mem = s_GetInstance())
        mem->Resize(number, preallocated, growth, nodeSize);
}

void oxMem::SetBreakOnAllocation(u64 allocationNumber, u32 allocator)
{
    if (oxMem* mem = s_GetInstance())
        mem->SetBreak(allocationNumber, allocator);
}

void oxMem::SetupAllocatorsOf(oxEMemAllocatorOwner owner)
{
    if (oxMem* mem = s_GetInstance())
        mem->SetupOwner(owner);
}

void oxMem::SetupOwner(oxEMemAllocatorOwner owner)
{
    for (u32 i = 0; i < E_OX_MAX_ALLOCATORS; ++i)
    {
        const oxMemAllocatorSetup& s = k_AllocatorTable[i];
        if (s.owner == owner && owner != oxEMemAllocatorOwner_NONE)
            Setup(i, s.name, s.preallocated, s.growth, s.nodeSize, 0);
    }
}

bool oxMem::FormatUsageRow(char* buffer, size_t bufferSize, u32 number, oxMemUsageTotals& totals)
{
    oxMem* mem = s_GetInstance();
    return mem ? mem->FormatUsage(buffer, bufferSize, number, totals) : false;
}

bool oxMem::FormatSizeRow(char* buffer, size_t bufferSize, u32 number)
{
    oxMem* mem = s_GetInstance();
    return mem ? mem->FormatSizes(buffer, bufferSize, number) : false;
}

void oxMem::LogMemoryStatus(bool report)
{
    u64 totalPhys = 0;
    u64 availPhys = 0;
    struct sysinfo si;
    if (sysinfo(&si) == 0)
    {
        totalPhys = u64(si.totalram) * si.mem_unit;
        availPhys = u64(si.freeram + si.bufferram) * si.mem_unit;
    }
    if (FILE* f = fopen("/proc/meminfo", "r"))
    {
        char key[64];
        unsigned long long kb = 0;
        while (fscanf(f, "%63s %llu kB", key, &kb) == 2)
        {
            if (strcmp(key, "MemAvailable:") == 0)
            {
                availPhys = u64(kb) * 1024;
                break;
            }
        }
        fclose(f);
    }
    // Address space: the process limit when set, else the 47-bit user space of x86-64.
    u64 totalVirtual = u64(1) << 47;
    struct rlimit rl;
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        totalVirtual = u64(rl.rlim_cur);
    u64 usedVirtual = 0;
    if (FILE* f = fopen("/proc/self/statm", "r"))
    {
        unsigned long long pages = 0;
        if (fscanf(f, "%llu", &pages) == 1)
            usedVirtual = u64(pages) * u64(sysconf(_SC_PAGESIZE));
        fclose(f);
    }
    const u64 availVirtual = usedVirtual < totalVirtual ? totalVirtual - usedVirtual : 0;
    if (!report)
        return;
    auto gb = [](u64 bytes) { return f64(bytes >> 20) / 1024.0; };
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Available physical memory = %.3fGb", gb(availPhys));
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Available addressable virtual memory = %.3fGb", gb(availVirtual));
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Total physical memory = %.3fGb", gb(totalPhys));
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Total addressable virtual memory = %.3fGb", gb(totalVirtual));
}

void* oxMemMalloc(size_t bytes)
{
    return oxMem::Allocate(bytes, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__);
}

void oxMemFree(void* pointer)
{
    oxMem::Free(pointer, E_ALLOC_RAW, __FILE__, __LINE__);
}
