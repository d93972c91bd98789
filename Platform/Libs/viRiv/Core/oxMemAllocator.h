#pragma once
// Pieces inside the memory manager: block records, node allocators, statistics and the
// address table. None of them locks: the manager's lock covers them.
#include "oxTypes.h"

// Describes one live block. Blocks carry no header; the record is found by address.
struct oxMemBlock
{
    u64 m_ElementSize;
    u32 m_Count;
    u32 m_Allocator;
    void* m_pAddress;
    oxMemBlock* m_pNext; // next record of the same hash bucket

    // Stores the three fields; returns the raw size (bytes rounded up to 16).
    u64 Init(u64 elementSize, u32 count, u32 allocator);
    u64 GetBytes() const { return m_ElementSize * m_Count; }
    u64 GetRawSize() const { return RoundUp16(GetBytes()); }
    // Changes the element size; returns the new raw size and the old address.
    u64 SetSize(u64 newElementSize, void** oldAddress);

    static u64 RoundUp16(u64 bytes) { return (bytes + 15) & ~u64(15); }
};

class oxMemNodeAlloc;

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
    u64 GetSystemBytes() const { return m_SystemBytes; }
    u64 GetSystemPeakBytes() const { return m_SystemPeak; }
    void* GetFreeListHead() const { return m_pFreeList; }

private:
    void FreeChunks();
    void AddSystemBytes(u64 bytes);
    void OnCorruptFreeList();

    void** m_ppChunks;
    s32 m_ChunkCount;
    void* m_pFreeList;
    s32 m_TotalNodes;
    u32 m_Threshold;
    u32 m_NodeSize;
    s32 m_Growth;
    u64 m_SystemBytes;
    u64 m_SystemPeak;
    const char* m_pName;
    u8 m_Flag;
};

class oxMemAllocator
{
public:
    oxMemAllocator();

    void SetNumber(s32 number) { m_Number = number; }
    s32 GetNumber() const { return m_Number; }
    void SetName(const char* name);
    const char* GetName() const { return m_pName; }

    oxMemBlock* Allocate(oxMemBlock* block, u64 elementSize, u32 count, s32 kind, const char* file, s32 line);
    void Free(oxMemBlock* block, s32 kind, const char* file, s32 line);
    bool Reallocate(oxMemBlock* block, u64 newElementSize, const char* file, s32 line);

    oxMemStats& GetStats() { return m_Stats; }
    const oxMemStats& GetStats() const { return m_Stats; }
    oxMemNodeAlloc& GetNodeAlloc() { return m_NodeAlloc; }
    const oxMemNodeAlloc& GetNodeAlloc() const { return m_NodeAlloc; }

private:
    s32 m_Number;
    oxMemStats m_Stats;
    const char* m_pName;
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

private:
    u32 Bucket(const void* address) const { return u32((uintptr_t(address) >> 4) & (m_BucketCount - 1)); }

    bool m_bLeakReport;
    s32 m_NbElements;
    oxMemBlock** m_ppBuckets;
    u32 m_BucketCount;
};

// Groups thousands with points: 1234567 -> "1.234.567".
void oxMemFormatThousands(char* buffer, size_t size, u64 n);
