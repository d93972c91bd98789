#pragma once
// Inside the memory manager, shared by its source files (oxMem.cpp: the blocks and the
// process-wide entry points; oxMemSetup.cpp: allocator set-up and figures).
//
// Fast path: a node request pops a node from the calling thread's cache of free nodes for that
// allocator (refilled and drained in batches under the allocator's own lock); the node's record
// sits in its chunk's record table, found through the process-wide page map; statistics are
// counted per thread and summed when read. System-heap blocks carry their record in front of
// them and are registered in an address table split into independently locked shards.
#include <atomic>
#include <mutex>
#include <thread>

#include "oxLog.h"
#include "oxMem.h"
#include "oxMemAllocator.h"
#include "oxMemReport.h"

const u32 k_Rows = E_OX_MAX_ALLOCATORS + 1; // the allocators, then the block records
const u32 k_InfoRow = E_OX_MAX_ALLOCATORS;
const s32 k_CacheBatch = 128;         // nodes moved between a thread and its allocator at once
const u32 k_CacheLimit = 512;         // free nodes a thread keeps per allocator
const s64 k_PublishBytes = 64 * 1024; // a thread's byte change kept unpublished per row
const u32 k_HeapShards = 64;
const u32 k_ShardHashPower = 10; // 64 x 1024 buckets
const u32 k_MaxLeakLines = 32;
const u64 k_HeapHeader = (sizeof(oxMemBlock) + 15) & ~size_t(15);

#define OX_MEM_INLINE inline __attribute__((always_inline))

inline void* NextOf(void* node) { return *static_cast<void**>(node); }

inline void SetNext(void* node, void* next) { *static_cast<void**>(node) = next; }

inline void RaiseTo(std::atomic<u64>& peak, u64 value)
{
    u64 cur = peak.load(std::memory_order_relaxed);
    while (value > cur && !peak.compare_exchange_weak(cur, value, std::memory_order_relaxed))
    {}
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
    u64 m_Span;  // node count x node size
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

extern std::atomic<oxMemPageMid*> g_PageRoot[1u << k_RootBits]; // readers lock nothing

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
bool PageSet(const char* base, u64 bytes, oxMemChunkInfo* info);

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
const oxMemCounterField k_CounterFields[] = {&oxMemRowCounters::m_Allocs,       &oxMemRowCounters::m_Live,
                                             &oxMemRowCounters::m_Bytes,        &oxMemRowCounters::m_Fitting,
                                             &oxMemRowCounters::m_Half,         &oxMemRowCounters::m_Quarter,
                                             &oxMemRowCounters::m_Larger,       &oxMemRowCounters::m_Larger1_5,
                                             &oxMemRowCounters::m_LargerDouble, &oxMemRowCounters::m_LargerTotal};

struct oxMemCacheList
{
    void* m_pHead = nullptr;
    u32 m_Count = 0;
    u32 m_Generation = 0;
};

struct oxMemThreadCache
{
    std::atomic<oxMem::State*> m_pOwner{nullptr}; // cleared when the manager goes
    oxMemThreadCache* m_pNextOfOwner = nullptr;   // g_CacheMutex
    oxMemThreadCache* m_pNextOfThread = nullptr;  // the thread's own
    std::atomic<u64> m_TotalBytes{0};             // unpublished change of the manager's total
    s64 m_TotalRoom = 0;
    std::atomic<u64> m_HeapBytes[E_OX_MAX_ALLOCATORS] = {}; // unpublished system bytes of heap blocks
    std::atomic<u64> m_HeaderBytes{0};                      // unpublished record bytes of heap blocks
    const oxMemChunkInfo* m_pHint = nullptr;                // the chunk last looked up, valid for m_HintEpoch
    u64 m_HintEpoch = 0;
    oxMemCacheList m_Lists[E_OX_MAX_ALLOCATORS];
    oxMemRowCounters m_Rows[k_Rows];
};

// Guards which caches belong to which manager, and the summing of their statistics.
extern std::mutex g_CacheMutex;

// Reports made while the registry is held wait until it is released.
class oxMemRegistryLock
{
public:
    oxMemRegistryLock() : m_Lock(g_CacheMutex) {}

private:
    oxMemDeferScope m_Defer; // constructed first, released last
    std::lock_guard<std::mutex> m_Lock;
};

extern thread_local oxMemThreadCache* t_pLastCache;
extern thread_local oxMemThreadCache* t_pCaches;
extern thread_local bool t_bCachesClosed;

struct oxMemCacheReaper
{
    bool m_bArmed = false;
    ~oxMemCacheReaper();
};
extern thread_local oxMemCacheReaper t_Reaper;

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

// Each shard's buckets cover one 16 KiB run of addresses (a bucket per 16 bytes), the shards
// the 64 runs of a MiB: blocks allocated one after another meet neighbouring buckets of one
// shard, which stay in the caches, and distinct addresses of a MiB never share a bucket.
inline u32 ShardOf(const void* p) { return u32((uintptr_t(p) >> (4 + k_ShardHashPower)) & (k_HeapShards - 1)); }

bool ChunkHook(void* context, char* chunk, u64 bytes, u32 nodeSize, s32 nodes, bool added);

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
                (m_Rows[r].*k_CounterFields[f])
                    .fetch_add(mine.load(std::memory_order_relaxed), std::memory_order_relaxed);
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
