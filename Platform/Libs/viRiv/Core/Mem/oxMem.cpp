// Memory manager: tagged allocations in numbered allocators, registered by address.
#include "oxMem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMemAllocator.h"
#include "oxMemReport.h"
#include "oxMemScopes.h"
#include "oxMemState.h"

namespace
{
inline unsigned long long PtrValue(const void* p) { return (unsigned long long)(uintptr_t)p; }

// ---- process-wide instance ----

alignas(oxMem) unsigned char g_InstanceStorage[sizeof(oxMem)];
std::atomic<oxMem*> g_pInstance{nullptr};
// Tells a manager that was destroyed from one not yet built: while set, s_GetInstance returns null
// instead of building another, and allocations become late blocks.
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
    {}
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

// Lets frees and lookups skip the mutex until the first late block exists. Once set it stays set,
// even after the last late block is freed.
std::atomic<bool> g_bHasLateBlocks{false};

// The map is built on first use in malloc memory and is never destroyed, so static destructors
// that run late can still free through it. Callers hold g_InstanceMutex, which guards its
// contents.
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
        // The map can throw when it grows. A block it does not know could not be recognised by
        // LateFree, so it is given back and the request fails.
        free(p);
        return nullptr;
    }
    // Set after the block is in the map and before the caller has the pointer, so a thread handed
    // this block finds the flag set when it frees it.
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

// Resizes a late block, and returns null for an address that is not one. If realloc fails the
// entry is left alone, because the old block is still valid and must stay freeable.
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

// ---- page map and per-thread caches ----

std::atomic<oxMemPageMid*> g_PageRoot[1u << k_RootBits];
std::mutex g_CacheMutex;
thread_local oxMemThreadCache* t_pLastCache = nullptr;
thread_local oxMemThreadCache* t_pCaches = nullptr;
thread_local bool t_bCachesClosed = false;
thread_local oxMemCacheReaper t_Reaper;

namespace
{
// Serialises changes to the page map. Lookups can read without it because each table pointer and
// entry is an atomic stored with release order.
std::mutex g_PageMutex; // writers only
} // namespace

// Points every page of [base, base + bytes) at info (null clears). False when out of memory.
bool PageSet(const char* base, u64 bytes, oxMemChunkInfo* info)
{
    std::lock_guard<std::mutex> g(g_PageMutex);
    // Page numbers of the first and last byte. The - 1 keeps a range that ends exactly on a page
    // boundary from touching the next page, and zero bytes are treated as one.
    const uintptr_t first = uintptr_t(base) >> k_PageBits;
    const uintptr_t last = (uintptr_t(base) + (bytes ? bytes : 1) - 1) >> k_PageBits;
    // An address with bits above what the root, middle and leaf indexes cover has no slot; going
    // on would index past g_PageRoot.
    if (last >> (k_LeafBits + k_MidBits + k_RootBits))
        return false;
    for (uintptr_t page = first; page <= last; ++page)
    {
        std::atomic<oxMemPageMid*>& rootSlot = g_PageRoot[page >> (k_LeafBits + k_MidBits)];
        oxMemPageMid* mid = rootSlot.load(std::memory_order_relaxed);
        if (!mid)
        {
            // While clearing, a missing table means no page below it was set, so nothing is
            // allocated just to store null.
            if (!info)
                continue;
            mid = static_cast<oxMemPageMid*>(calloc(1, sizeof(oxMemPageMid)));
            if (!mid)
                return false;
            // Release order makes the zeroed table visible before the pointer to it, so a reader
            // sees null entries and not stale memory.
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

// Keeps the page map and the chunk lists in step with a node allocator. When a chunk is added it
// builds the record table, or returns false and leaves nothing registered; otherwise it unlinks
// and frees that table.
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
        // 2^64 / nodeSize rounded up, a reciprocal that turns a division into a multiplication:
        // for 48-byte nodes, offset 96 times it has 2 in its high 64 bits, the node's index.
        info->m_Magic = ~u64(0) / nodeSize + 1;
        info->m_Allocator = hook.m_Allocator;
        info->m_TableBytes = tableBytes;
        info->m_pRecords = reinterpret_cast<oxMemNodeRecord*>(info + 1);
        // Each record is constructed free before PageSet publishes the table, since other threads
        // can find it through the page map from then on.
        for (s32 i = 0; i < nodes; ++i)
            new (&info->m_pRecords[i]) oxMemNodeRecord{0, 0, {oxMemNodeRecord::k_Free}, nullptr, 0};
        if (!PageSet(chunk, bytes, info))
        {
            // PageSet may have filled some pages before it ran out of memory. They are cleared
            // first, or they would point at the info freed next.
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
        // The map is cleared before the info is freed, so lookups that start later do not reach
        // it.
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
            // The owner is read under the registry lock because ~oxMem clears it under the same
            // lock. Null means the manager went first, and only the cache's own memory is left to
            // free.
            if (oxMem::State* owner = c->m_pOwner.load(std::memory_order_relaxed))
                owner->CloseCacheLocked(c);
        }
        c->~oxMemThreadCache();
        free(c);
    }
}

namespace
{
const char* FileOf(const char* file) { return file ? file : ""; }
} // namespace

// aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: with
// alignment 64, 200 bytes become 256. The matching release is in the destructor, an explicit
// ~State and then free.
oxMem::oxMem() : m_pState(nullptr)
{
    // Parts come from the system heap: the manager cannot allocate through itself.
    m_pState =
        new (aligned_alloc(alignof(State), (sizeof(State) + alignof(State) - 1) & ~(alignof(State) - 1))) State();
    SetupOwner(oxEMemAllocatorOwner_CORE);
}

// Order matters here: caches are detached, then leaks are reported while records and allocator
// names still exist, and only then are heap blocks, chunks and the state released.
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
    // Counts every leak but stores only the first k_MaxLeakLines, so a fixed array on the stack is
    // enough and the list itself needs no allocation.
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

// Tries AllocateFast first; the code after it deals with whatever that declined, bad arguments
// included. Small requests go to a node, the others to the heap, and a failed request returns
// null.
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
    // Records hold the count in 32 bits. The last test leaves room for rounding up by as much as
    // 15, which would otherwise wrap a huge size to a small one.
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
    // The rounded size picks the source, while the exact size goes to OnAllocated: 3 x 40 asks for
    // 120, and 128 is compared with the threshold. A zero threshold sends the request to the heap.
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
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD,
                      "%s(%d) : Request for allocation failed. Out of memory (need %llu)", FileOf(file), line,
                      (unsigned long long)raw);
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
        // An address inside a chunk is judged by its node record alone. If that is not live, as on
        // a second free, control falls to the report at the end and the heap table is not asked.
        oxMemNodeRecord* rec = NodeRecord(info, pointer);
        if (rec && rec->m_State.load(std::memory_order_acquire) == oxMemNodeRecord::k_Live)
        {
            // The record is marked free before GiveNode, since afterwards the node may be handed
            // out again and its record rewritten for the new owner.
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

// A null pointer becomes a plain allocation with *oldBytes 0. A node stays if it is large enough,
// else its contents move to the heap; a heap block moves into a node once the new size is within
// the threshold. On failure the old block stays valid.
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
        // A shrinking block keeps its node: in a 64-byte node, a new size of 20 needs only a
        // record update, and the address stays the same.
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
            // The new block carries the file and line of the first allocation, so a leak is
            // reported where the block was made, not where it was resized.
            result = s.TakeHeap(c, index, newRaw, newSize, 1, rec->m_pFile, rec->m_Line);
            if (!result)
                return refused(newRaw);
            memcpy(result, pointer, size_t(before < newSize ? before : newSize));
            u32 expected = oxMemNodeRecord::k_Live;
            // Only the call that changes the record from live to free gives the node back. If
            // another thread freed it during the copy, the exchange fails and the node is not
            // returned twice.
            if (rec->m_State.compare_exchange_strong(expected, oxMemNodeRecord::k_Free, std::memory_order_acq_rel))
                s.GiveNode(c, index, pointer, info->m_NodeSize);
        }
        // Statistics take the difference in requested bytes: 100 resized to 40 adds -60.
        s.RowBytes(c, index, s64(newSize) - s64(before));
        s.TotalBytes(c, s64(newSize) - s64(before));
        *oldBytes = before;
        return result;
    }

    // Taken out of the table for the whole resize, because realloc may move the block and its
    // record with it. Each failure path below registers it again, or the still valid block could
    // not be freed.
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
        // The record sits in front of the user bytes in the same heap block, so realloc works from
        // b and carries the record along. m_pAddress must then be set anew, since it still holds
        // the old address.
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

// Returns the number of elements, not bytes: 10 elements of 8 bytes give 10, and a block that was
// resized gives 1. An unknown address is reported and gives 0.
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

// An unknown address is logged as an error as well as answered with false, so this is not a silent
// test.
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

// =============================================================================================
// Process-wide entry points

oxMem* oxMem::s_GetInstance()
{
    oxMem* p = g_pInstance.load(std::memory_order_acquire);
    if (p || g_bShutDown.load(std::memory_order_acquire))
        return p;
    return s_CreateInstance();
}

// Builds the manager in g_InstanceStorage, or returns the one already there. Called directly after
// s_DestroyInstance it builds a new one and clears g_bShutDown, which s_GetInstance does not do.
oxMem* oxMem::s_CreateInstance()
{
    // Reports made while building the manager wait until it is published: the log allocates.
    oxMemDeferScope defer;
    // Locked after the defer scope is opened, and so unlocked before that scope ends: a report let
    // through at its end can allocate by way of s_GetInstance without meeting this mutex.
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
    // Run after the mutex is released: the leak report can allocate through the log, and
    // LateAllocate takes g_InstanceMutex, which would deadlock if still held. Only the destructor
    // is called, as the object lies in static storage.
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
    // Late blocks are checked before ReleaseBlock, which does not know them and would report the
    // address as not found.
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
    // A late block stays on the system heap it came from, even if a manager has been built again
    // since, as ResizeBlock could not find it.
    if (pointer && g_bHasLateBlocks.load(std::memory_order_acquire) && LateFind(pointer, nullptr))
        return LateReallocate(pointer, newSize);
    u64 oldBytes = 0;
    void* p = mem->ResizeBlock(pointer, newSize, allocator, file, line, &oldBytes);
    if (p)
    {
        // To the scopes a resize is a free of the old size and an allocation of the new one. A
        // null pointer gave oldBytes 0, so only the allocation is counted.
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

// Uses allocator 0 and records this file and line, so a leaked block is reported here and not at
// the caller.
void* oxMemMalloc(size_t bytes) { return oxMem::Allocate(bytes, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__); }

void oxMemFree(void* pointer) { oxMem::Free(pointer, E_ALLOC_RAW, __FILE__, __LINE__); }
