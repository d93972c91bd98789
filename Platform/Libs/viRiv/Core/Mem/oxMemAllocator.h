#pragma once
// Pieces inside the memory manager: block records, node allocators, statistics and the
// address table. A node allocator's chunks and free list are guarded by its allocator's lock
// in the manager; only its system-byte figures are atomic.
#include <atomic>

#include "oxTypes.h"

#if defined(__SANITIZE_ADDRESS__)
#define OX_MEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OX_MEM_ASAN 1
#endif
#endif

#ifdef OX_MEM_ASAN
#include <sanitizer/asan_interface.h>
// Free nodes (except their link word) and the unused tail of a node are poisoned, so the
// sanitizer sees use-after-free and overruns inside chunks too.
#define OX_MEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define OX_MEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define OX_MEM_POISON(p, n) ((void)(p), (void)(n))
#define OX_MEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Describes one live block of the system heap; node blocks are described by the record table
// of their chunk (oxMemNodeRecord).
struct oxMemBlock
{
    u64 m_ElementSize;
    u32 m_Count;
    u32 m_Allocator;
    void* m_pAddress;
    oxMemBlock* m_pNext; // next record of the same hash bucket
    const char* m_pFile; // where the block was allocated, for the leak report
    s32 m_Line;

    // Stores the three fields; returns the raw size (bytes rounded up to 16).
    u64 Init(u64 elementSize, u32 count, u32 allocator);
    u64 GetBytes() const { return m_ElementSize * m_Count; }
    u64 GetRawSize() const { return RoundUp16(GetBytes()); }
    // Changes the element size; returns the new raw size and the old address.
    u64 SetSize(u64 newElementSize, void** oldAddress);

    static u64 RoundUp16(u64 bytes) { return (bytes + 15) & ~u64(15); }
};

// One record per node of a chunk: found from the node's address in O(1) (address -> chunk
// through the page map, then the node index). The state changes by compare-and-swap, so a
// double free is seen by exactly one of two racing frees.
struct oxMemNodeRecord
{
    enum : u32
    {
        k_Free = 0,
        k_Live = 1,
    };
    u64 m_ElementSize;
    u32 m_Count;
    std::atomic<u32> m_State;
    const char* m_pFile;
    s32 m_Line;
};

class oxMemNodeAlloc;

// Called when a node allocator gets a chunk from the system (added) or gives it back.
// Returning false from an addition refuses the chunk.
typedef bool (*oxMemChunkHook)(void* context, char* chunk, u64 bytes, u32 nodeSize, s32 nodes, bool added);

struct oxMemStats
{
    u64 m_BreakOnAlloc = ~u64(0); // never
    u64 m_AllocCounter = 0;
    u32 m_LiveBlocks = 0;
    u64 m_SizeAllocated = 0;
    u64 m_PeakSize = 0;
    u32 m_Chunks = 0;
    u32 m_Nodes = 0;
    u32 m_Fitting = 0;
    u32 m_FittingHalf = 0;
    u32 m_FittingQuarter = 0;
    u32 m_Larger = 0;
    u32 m_Larger1_5 = 0;
    u32 m_LargerDouble = 0;
    f32 m_LargerAverage = 0.0f;
    u64 m_LargerTotal = 0;

    void OnAlloc(u64 bytes);
    void Classify(u64 bytes, const oxMemNodeAlloc& nodes);
    void OnFree(u64 bytes);
    void OnResize(u64 newBytes, u64 oldBytes);
    bool CheckBreakOnAlloc() const { return m_AllocCounter != m_BreakOnAlloc; }
};

// Serves requests up to the node size from fixed-size nodes carved out of large chunks, larger
// ones from the system heap. Freed nodes are reused last-in, first-out.
class oxMemNodeAlloc
{
public:
    enum : u32
    {
        k_CorruptMark = 0x6E776F64 // "down": written over a free node's link by a stray write
    };

    oxMemNodeAlloc();
    ~oxMemNodeAlloc();
    oxMemNodeAlloc(const oxMemNodeAlloc&) = delete;
    oxMemNodeAlloc& operator=(const oxMemNodeAlloc&) = delete;

    // Sets node size (rounded up to 16; also the threshold), growth and flag; frees every chunk.
    void Reset(u32 nodeSize, s32 growth, u8 flag);
    // Changes node size and growth in place; only valid while no node is handed out.
    void Configure(u32 nodeSize, s32 growth);
    void Grow(s32 n);

    void* Get(u64 bytes);
    void Release(void* memory, u64 bytes);
    // Takes up to n free nodes as one list linked through their first word, in free-list order
    // (growing when needed); returns how many. Free nodes keep their poisoning.
    s32 GetBatch(void** head, s32 n);
    // Puts a list of free nodes (linked through their first word, null-terminated) in front
    // of the free list, keeping its order.
    void ReleaseBatch(void* head);
    // Chunks come 4 KiB aligned and are announced to the hook (the manager's page map).
    void SetChunkHook(oxMemChunkHook hook, void* context)
    {
        m_Hook = hook;
        m_pHookContext = context;
    }
    // System-heap blocks served outside the lock count here (relaxed atomics).
    void AddSystemBytes(u64 bytes);
    void SubSystemBytes(u64 bytes);
    // Moves or resizes a block; null (old block untouched) when the system heap refuses.
    void* Resize(void* memory, u64 newBytes, u64 oldBytes);

    bool IsNode(u64 bytes) const { return m_Threshold != 0 && bytes <= m_Threshold; }
    // Name used in the corruption report.
    void SetName(const char* name) { m_pName = name; }

    s32 GetChunkCount() const { return m_ChunkCount; }
    s32 GetTotalNodes() const { return m_TotalNodes; }
    u32 GetNodeSize() const { return m_NodeSize; }
    u32 GetThreshold() const { return m_Threshold; }
    s32 GetGrowth() const { return m_Growth; }
    u64 GetSystemBytes() const { return m_SystemBytes.load(std::memory_order_relaxed); }
    // The figures themselves, for a manager that keeps part of them per thread.
    std::atomic<u64>& SystemBytesFigure() { return m_SystemBytes; }
    std::atomic<u64>& SystemPeakFigure() { return m_SystemPeak; }
    u64 GetSystemPeakBytes() const { return m_SystemPeak.load(std::memory_order_relaxed); }
    void* GetFreeListHead() const { return m_pFreeList; }

private:
    void FreeChunks();
    void OnCorruptFreeList();

    void** m_ppChunks;
    s32 m_ChunkCount;
    void* m_pFreeList;
    s32 m_TotalNodes;
    u32 m_Threshold;
    u32 m_NodeSize;
    s32 m_Growth;
    std::atomic<u64> m_SystemBytes;
    std::atomic<u64> m_SystemPeak;
    const char* m_pName;
    oxMemChunkHook m_Hook;
    void* m_pHookContext;
    u8 m_Flag;
};

// One numbered allocator: its name, node allocator and lock. Statistics live in the manager
// (per thread, summed when read). The threshold, generation and break number are read without
// the lock on the fast path.
class oxCriticalSection;

class oxMemAllocator
{
public:
    oxMemAllocator();
    ~oxMemAllocator();
    oxMemAllocator(const oxMemAllocator&) = delete;
    oxMemAllocator& operator=(const oxMemAllocator&) = delete;

    void SetNumber(s32 number) { m_Number = number; }
    s32 GetNumber() const { return m_Number; }
    void SetName(const char* name);
    const char* GetName() const { return m_pName; }

    oxMemNodeAlloc& GetNodeAlloc() { return m_NodeAlloc; }
    const oxMemNodeAlloc& GetNodeAlloc() const { return m_NodeAlloc; }
    oxCriticalSection* GetLock() const { return m_pLock; }

    // Requests up to this many bytes are nodes (0: none). Mirrors the node allocator.
    u32 GetThreshold() const { return m_Threshold.load(std::memory_order_relaxed); }
    // Changes whenever the chunks are dropped: nodes cached by threads are then forgotten.
    u32 GetGeneration() const { return m_Generation.load(std::memory_order_acquire); }
    // Call under the lock after changing the node allocator.
    void OnNodesChanged(bool chunksDropped);

    std::atomic<u64> m_BreakOnAlloc{~u64(0)};

private:
    s32 m_Number;
    const char* m_pName;
    oxCriticalSection* m_pLock;
    std::atomic<u32> m_Threshold{0};
    std::atomic<u32> m_Generation{1};
    oxMemNodeAlloc m_NodeAlloc;
};

// Live blocks by address: 2^power buckets, bucket = (address >> 4) & (buckets - 1).
class oxMemHashTable
{
public:
    explicit oxMemHashTable(u32 power);
    ~oxMemHashTable();
    oxMemHashTable(const oxMemHashTable&) = delete;
    oxMemHashTable& operator=(const oxMemHashTable&) = delete;

    void Insert(oxMemBlock* block);
    oxMemBlock* Find(const void* address) const;
    void Remove(oxMemBlock* block);

    void SetLeakReport(bool on) { m_bLeakReport = on; }
    // Walks every registered record (the table must not change meanwhile).
    template <class F>
    void ForEach(F&& f) const
    {
        for (u32 i = 0; i < m_BucketCount; ++i)
            for (oxMemBlock* b = m_ppBuckets[i]; b; b = b->m_pNext)
                f(b);
    }
    s32 GetCount() const { return m_NbElements; }
    // Unlinks every record, handing each to f (which may release it).
    template <class F>
    void Drain(F&& f)
    {
        for (u32 i = 0; i < m_BucketCount; ++i)
        {
            while (oxMemBlock* b = m_ppBuckets[i])
            {
                m_ppBuckets[i] = b->m_pNext;
                b->m_pNext = nullptr;
                --m_NbElements;
                f(b);
            }
        }
    }

private:
    u32 Bucket(const void* address) const { return u32((uintptr_t(address) >> 4) & (m_BucketCount - 1)); }

    bool m_bLeakReport;
    s32 m_NbElements;
    oxMemBlock** m_ppBuckets;
    u32 m_BucketCount;
};

// Groups thousands with points: 1234567 -> "1.234.567".
void oxMemFormatThousands(char* buffer, size_t size, u64 n);
