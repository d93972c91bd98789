/*
 * Serves small requests from fixed-size nodes carved out of chunks and larger ones from the system
 * heap, and keeps the records and figures that go with them. Whether a block is a node follows
 * from its byte size alone, so the size given at release or resize must be the one the block was
 * obtained with. Free nodes form a list linked through their own first word. Nothing here takes a
 * lock: the numbered allocator only owns one, and callers hold it around chunk and free-list work.
 * Its own storage comes from malloc, calloc and realloc, because the manager cannot allocate
 * through itself.
 */
#include "oxMemAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxMemReport.h"
#include "oxMemState.h"

namespace
{
const u64 k_MEGABYTES = 1024 * 1024;
} // namespace

void oxMemFormatThousands(char* buffer, size_t size, u64 n)
{
    // The longest u64 has 20 digits and gains 6 points, so both local buffers have room; the
    // caller's buffer is truncated by snprintf if too small.
    char digits[32];
    const int len = snprintf(digits, sizeof(digits), "%llu", (unsigned long long)n);
    char out[48];
    int o = 0;
    for (int i = 0; i < len; ++i)
    {
        // A point goes in wherever the digits left are a multiple of three. For 1234567 (7 digits)
        // that is at i = 1 (6 left) and i = 4 (3 left); i > 0 prevents a leading point for 123456.
        if (i > 0 && (len - i) % 3 == 0)
            out[o++] = '.';
        out[o++] = digits[i];
    }
    out[o] = 0;
    snprintf(buffer, size, "%s", out);
}

// ---------------------------------------------------------------------------------------------
// oxMemBlock

u64 oxMemBlock::Init(u64 elementSize, u32 count, u32 allocator)
{
    // Address, file, line and bucket link are not touched here, so the caller fills them in. Three
    // elements of 10 bytes give 30 bytes and a raw size of 32.
    m_ElementSize = elementSize;
    m_Count = count;
    m_Allocator = allocator;
    return GetRawSize();
}

// The count stays, so a record with count 3 and a new element size of 20 returns 60 rounded up to
// 64. m_pAddress is only read out: it also selects the hash bucket, so a record has to leave the
// table before its address changes.
u64 oxMemBlock::SetSize(u64 newElementSize, void** oldAddress)
{
    OX_MEM_ASSERT(newElementSize > 0, "_NewSize > 0", "CORE", "You request a size of 0 bytes");
    OX_MEM_ASSERT(newElementSize < 256 * k_MEGABYTES, "_NewSize < 256 * k_MEGABYTES", "CORE",
                  "You request a size of %llu", (unsigned long long)newElementSize);
    m_ElementSize = newElementSize;
    if (oldAddress)
        *oldAddress = m_pAddress;
    return GetRawSize();
}

// ---------------------------------------------------------------------------------------------
// oxMemStats

void oxMemStats::OnAlloc(u64 bytes)
{
    // The peak is tested right after the addition, so it catches each new high. m_AllocCounter
    // only grows, as the break-on-allocation test compares against it, while m_LiveBlocks falls
    // again on a free.
    m_SizeAllocated += bytes;
    if (m_SizeAllocated > m_PeakSize)
        m_PeakSize = m_SizeAllocated;
    ++m_AllocCounter;
    ++m_LiveBlocks;
}

// The classes are cumulative. With 64-byte nodes, a 16-byte request counts as fitting, half and
// quarter; 100 bytes counts as larger and 1.5 times (200 >= 192); 128 bytes also counts as double.
// Chunk and node counts are snapshots, refreshed on each call.
void oxMemStats::Classify(u64 bytes, const oxMemNodeAlloc& nodes)
{
    m_Chunks = u32(nodes.GetChunkCount());
    m_Nodes = u32(nodes.GetTotalNodes());
    const u64 s = nodes.GetNodeSize();
    if (bytes <= s)
    {
        ++m_Fitting;
        if (bytes <= s / 2)
        {
            ++m_FittingHalf;
            if (bytes <= s / 4)
                ++m_FittingQuarter;
        }
    }
    else
    {
        ++m_Larger;
        // Integer form of bytes >= 1.5 * s, which avoids rounding.
        if (bytes * 2 >= s * 3)
        {
            ++m_Larger1_5;
            if (bytes >= 2 * s)
                ++m_LargerDouble;
        }
        m_LargerTotal += bytes;
        m_LargerAverage = f32(f64(m_LargerTotal) / f64(m_Larger));
    }
}

void oxMemStats::OnFree(u64 bytes)
{
    OX_MEM_ASSERT(bytes <= m_SizeAllocated, "_Size <= m_SizeAllocated", "CORE", "Problem with size deallocation");
    // A statistics underflow is a bug elsewhere; clamp rather than wrap so the figures stay readable.
    m_SizeAllocated = bytes <= m_SizeAllocated ? m_SizeAllocated - bytes : 0;
    if (m_LiveBlocks)
        --m_LiveBlocks;
}

// Removes the old size before adding the new one, so the peak never counts both: with 100 bytes in
// use, resizing 40 to 70 gives 130. The allocation counter and live block count stay as they are.
void oxMemStats::OnResize(u64 newBytes, u64 oldBytes)
{
    OX_MEM_ASSERT(oldBytes <= m_SizeAllocated, "_OldSize <= m_SizeAllocated", "CORE", "Problem with size deallocation");
    const u64 base = oldBytes <= m_SizeAllocated ? m_SizeAllocated - oldBytes : 0;
    m_SizeAllocated = base + newBytes;
    if (m_SizeAllocated > m_PeakSize)
        m_PeakSize = m_SizeAllocated;
}

// ---------------------------------------------------------------------------------------------
// oxMemNodeAlloc

oxMemNodeAlloc::oxMemNodeAlloc()
    : m_ppChunks(nullptr)
    , m_ChunkCount(0)
    , m_pFreeList(nullptr)
    , m_TotalNodes(0)
    , m_Threshold(64)
    , m_NodeSize(64)
    , m_Growth(128)
    , m_SystemBytes(0)
    , m_SystemPeak(0)
    , m_pName("NoName")
    , m_Hook(nullptr)
    , m_pHookContext(nullptr)
    , m_Flag(0)
{}

oxMemNodeAlloc::~oxMemNodeAlloc() { FreeChunks(); }

void oxMemNodeAlloc::FreeChunks()
{
    for (s32 i = 0; i < m_ChunkCount; ++i)
    {
        // The hook hears of the removal while the chunk is still owned; after free, the system
        // could hand the same address out again before the old entry was gone. Size and node count
        // are passed as 0 on removal.
        if (m_Hook)
            m_Hook(m_pHookContext, static_cast<char*>(m_ppChunks[i]), 0, m_NodeSize, 0, false);
        free(m_ppChunks[i]);
    }
    free(m_ppChunks);
    m_ppChunks = nullptr;
    m_ChunkCount = 0;
    m_pFreeList = nullptr;
    m_TotalNodes = 0;
}

// Every node handed out from the old chunks becomes invalid. A node size of 0 sets the threshold
// to 0, which sends all requests to the system heap.
void oxMemNodeAlloc::Reset(u32 nodeSize, s32 growth, u8 flag)
{
    // Computed first, because FreeChunks zeroes the node count and does not adjust the system
    // figures itself.
    const u64 chunkBytes = u64(m_NodeSize) * u64(m_TotalNodes);
    FreeChunks();
    SubSystemBytes(chunkBytes);
    m_NodeSize = u32(oxMemBlock::RoundUp16(nodeSize));
    m_Threshold = m_NodeSize;
    m_Growth = growth;
    m_Flag = flag;
}

void oxMemNodeAlloc::Configure(u32 nodeSize, s32 growth)
{
    m_NodeSize = u32(oxMemBlock::RoundUp16(nodeSize));
    m_Threshold = m_NodeSize;
    m_Growth = growth;
}

void oxMemNodeAlloc::AddSystemBytes(u64 bytes)
{
    // fetch_add returns the value before the addition, hence the second + bytes. A failed exchange
    // reloads peak, so the loop ends once the value is stored or another thread has set a peak at
    // least as high.
    const u64 now = m_SystemBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    u64 peak = m_SystemPeak.load(std::memory_order_relaxed);
    while (now > peak && !m_SystemPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {}
}

void oxMemNodeAlloc::SubSystemBytes(u64 bytes)
{
    // Not clamped: a manager keeps part of the figure per thread, so the stored part may dip
    // below zero while the sum stays right.
    m_SystemBytes.fetch_sub(bytes, std::memory_order_relaxed);
}

void oxMemNodeAlloc::Grow(s32 n)
{
    // With no node size or no growth nothing is added, and Get then returns null for node-sized
    // requests.
    if (m_NodeSize == 0 || n <= 0)
        return;
    const u64 bytes = u64(n) * m_NodeSize;
    char* chunk = nullptr;
    if (m_Hook)
    {
        // Page aligned, so each page of the address space belongs to at most one chunk.
        if (bytes < (u64(1) << 32))
            chunk = static_cast<char*>(aligned_alloc(4096, (bytes + 4095) & ~u64(4095)));
        // A refused chunk goes straight back to the system, before it is counted or linked.
        if (chunk && !m_Hook(m_pHookContext, chunk, bytes, m_NodeSize, n, true))
        {
            free(chunk);
            chunk = nullptr;
        }
    }
    else
    {
        chunk = static_cast<char*>(malloc(bytes));
    }
    if (!chunk)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "can't allocate Node size of %llu", (unsigned long long)bytes);
        return;
    }
    AddSystemBytes(bytes);
    // Links the nodes in ascending address order and hangs the previous free list behind the last
    // one, so the new chunk is served first.
    for (s32 i = 0; i < n - 1; ++i)
        SetNext(chunk + u64(i) * m_NodeSize, chunk + u64(i + 1) * m_NodeSize);
    SetNext(chunk + u64(n - 1) * m_NodeSize, m_pFreeList);
    m_pFreeList = chunk;
    OX_MEM_POISON(chunk, bytes);
    // The link word of each free node stays readable, since the free list is walked through it.
    for (s32 i = 0; i < n; ++i)
        OX_MEM_UNPOISON(chunk + u64(i) * m_NodeSize, sizeof(void*));

    void** list = static_cast<void**>(realloc(m_ppChunks, sizeof(void*) * (m_ChunkCount + 1)));
    if (!list)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "can't reallocate Node management list size = %llu",
                      (unsigned long long)(sizeof(void*) * (m_ChunkCount + 1)));
        return;
    }
    m_ppChunks = list;
    m_ppChunks[m_ChunkCount++] = chunk;
    m_TotalNodes += n;
}

static std::string oxMemCrashDumpPath()
{
    std::string base;
    if (const char* state = getenv("XDG_STATE_HOME"); state && *state)
        base = state;
    else if (const char* home = getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/state";
    else
        base = ".";
    std::string path = base + "/Kestrel Softworks/Townforge";
    // Create every missing folder on the way (mkdir -p).
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        // Results are ignored because existing folders simply fail. On the last pass slash is
        // npos, so substr yields the whole path and the innermost folder is created before the
        // loop ends.
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
    return path + "/Townforge_CrashDump.dmp";
}

void oxMemNodeAlloc::OnCorruptFreeList()
{
    // Dump what we own: this allocator's record followed by the start of the broken node.
    const std::string path = oxMemCrashDumpPath();
    if (FILE* f = fopen(path.c_str(), "wt"))
    {
        unsigned char bytes[200] = {}; // always 200 bytes; what we do not own stays zero
        size_t n = sizeof(*this) < sizeof(bytes) ? sizeof(*this) : sizeof(bytes);
        memcpy(bytes, this, n);
        size_t tail = sizeof(bytes) - n;
        // The node part is capped at the node size, so the copy does not read past the broken
        // node.
        if (tail > m_NodeSize)
            tail = m_NodeSize;
        // A free node is poisoned beyond its link word, so copying it would otherwise trip the
        // address sanitizer.
        OX_MEM_UNPOISON(m_pFreeList, m_NodeSize);
        memcpy(bytes + n, m_pFreeList, tail);
        fwrite(bytes, 1, sizeof(bytes), f);
        fclose(f);
    }
    OX_MEM_REPORT("MEMORY", oxLogType_ERROR, "Free list of allocator %s is corrupted, dump written to %s",
                  m_pName ? m_pName : "", path.c_str());
    // The free nodes cannot be trusted any more: abandon them and serve from fresh chunks.
    m_pFreeList = nullptr;
}

void* oxMemNodeAlloc::Get(u64 bytes)
{
    if (!IsNode(bytes))
    {
        // Zero bytes arrive here only when the threshold is 0; asking for 1 gives a distinct
        // pointer, as malloc(0) may return null.
        void* memory = malloc(bytes ? bytes : 1);
        if (memory)
            AddSystemBytes(bytes);
        return memory;
    }
    // The mark is looked for before the link is followed, otherwise the mark itself would become
    // part of the next list head.
    if (m_pFreeList && *static_cast<const u32*>(m_pFreeList) == k_CorruptMark)
        OnCorruptFreeList();
    if (!m_pFreeList)
    {
        Grow(m_Growth);
        if (!m_pFreeList)
            return nullptr;
    }
    void* node = m_pFreeList;
    m_pFreeList = NextOf(node);
    // Only the requested bytes become accessible: for 40 bytes in a 64-byte node the last 24 stay
    // poisoned.
    OX_MEM_POISON(node, m_NodeSize);
    OX_MEM_UNPOISON(node, bytes);
    return node;
}

void oxMemNodeAlloc::Release(void* memory, u64 bytes)
{
    if (!memory)
        return;
    if (!IsNode(bytes))
    {
        free(memory);
        SubSystemBytes(bytes);
        return;
    }
    OX_MEM_POISON(memory, m_NodeSize);
    OX_MEM_UNPOISON(memory, sizeof(void*));
    SetNext(memory, m_pFreeList);
    m_pFreeList = memory;
}

s32 oxMemNodeAlloc::GetBatch(void** head, s32 n)
{
    *head = nullptr;
    if (m_Threshold == 0 || n <= 0)
        return 0;
    // tail points at the cell to fill next: first the caller's head, then the first word of the
    // node just taken. The closing null cuts the batch off from the remaining free list.
    void** tail = head;
    s32 taken = 0;
    while (taken < n)
    {
        if (m_pFreeList && *static_cast<const u32*>(m_pFreeList) == k_CorruptMark)
            OnCorruptFreeList();
        if (!m_pFreeList)
        {
            if (taken > 0)
                break; // what we have serves; grow on the next batch
            Grow(m_Growth);
            if (!m_pFreeList)
                break;
        }
        void* node = m_pFreeList;
        m_pFreeList = NextOf(node);
        *tail = node;
        tail = static_cast<void**>(node);
        ++taken;
    }
    *tail = nullptr;
    return taken;
}

void oxMemNodeAlloc::ReleaseBatch(void* head)
{
    if (!head)
        return;
    // Walks to the end of the batch, so the cost grows with its length; the list must end in null.
    void* last = head;
    while (NextOf(last))
        last = NextOf(last);
    SetNext(last, m_pFreeList);
    m_pFreeList = head;
}

// With a threshold of 64, going from 40 to 60 bytes stays in place, 60 to 100 moves to the heap
// copying 60 bytes, and 100 to 60 moves into a node, also copying 60.
void* oxMemNodeAlloc::Resize(void* memory, u64 newBytes, u64 oldBytes)
{
    const bool oldIsNode = IsNode(oldBytes);
    const bool newIsNode = IsNode(newBytes);
    if (!oldIsNode && !newIsNode)
    {
        // Heap to heap, growing or shrinking, so the system figures stay exact.
        if (newBytes == oldBytes)
            return memory;
        void* moved = realloc(memory, newBytes ? newBytes : 1);
        if (!moved)
            return nullptr;
        // Subtracted before the new size is added, so the recorded peak does not include both
        // sizes at once.
        SubSystemBytes(oldBytes);
        AddSystemBytes(newBytes);
        return moved;
    }
    if (oldIsNode && newIsNode)
    {
        // The node still fits.
        OX_MEM_POISON(memory, m_NodeSize);
        OX_MEM_UNPOISON(memory, newBytes);
        return memory;
    }
    // Between a node and the heap: the block's origin follows its size, so it must move.
    void* moved = Get(newBytes);
    // The old block is released only after the new one exists and holds the data, so on failure
    // the caller keeps its block intact.
    if (!moved)
        return nullptr;
    memcpy(moved, memory, oldBytes < newBytes ? oldBytes : newBytes);
    Release(memory, oldBytes);
    return moved;
}

// ---------------------------------------------------------------------------------------------
// oxMemAllocator

oxMemAllocator::oxMemAllocator() : m_Number(0), m_pName("NoName"), m_pLock(nullptr)
{
    // From the system heap: the manager cannot allocate through itself.
    m_pLock = new (malloc(sizeof(oxCriticalSection))) oxCriticalSection();
    // Copies the node allocator's default threshold of 64 into the mirror, which would otherwise
    // stay 0.
    OnNodesChanged(false);
}

oxMemAllocator::~oxMemAllocator()
{
    // Built with placement new on malloc memory, so it is destroyed and freed in two steps. The
    // node allocator's chunks go afterwards, as a member, without a lock; no thread may still use
    // the allocator.
    m_pLock->~oxCriticalSection();
    free(m_pLock);
}

void oxMemAllocator::SetName(const char* name)
{
    // Only the pointer is kept, here and in the node allocator, so the string must outlive both.
    m_pName = name;
    m_NodeAlloc.SetName(name);
}

void oxMemAllocator::OnNodesChanged(bool chunksDropped)
{
    // The threshold is stored before the generation is raised with release order, so a thread that
    // acquires the new generation also sees the new threshold.
    m_Threshold.store(m_NodeAlloc.GetThreshold(), std::memory_order_relaxed);
    if (chunksDropped)
        m_Generation.fetch_add(1, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------------------------
// oxMemHashTable

oxMemHashTable::oxMemHashTable(u32 power)
    : m_bLeakReport(false)
    , m_NbElements(0)
    , m_ppBuckets(nullptr)
    , m_BucketCount(1u << power)
{
    m_ppBuckets = static_cast<oxMemBlock**>(calloc(m_BucketCount, sizeof(oxMemBlock*)));
    if (!m_ppBuckets)
    {
        // Without buckets every lookup would crash; fall back to a single one.
        static oxMemBlock* s_pSingleBucket[1];
        m_BucketCount = 1;
        m_ppBuckets = s_pSingleBucket;
    }
}

oxMemHashTable::~oxMemHashTable()
{
    if (m_NbElements != 0 && m_bLeakReport)
    {
        OX_MEM_ASSERT(m_NbElements == 0, "m_NbElements == 0", "CORE", "%d Memory leaks detected !", m_NbElements);
    }
    // A count of 1 can mean the static fallback bucket, which must not go to free. Records still
    // linked are not released here.
    if (m_BucketCount > 1)
        free(m_ppBuckets);
    m_ppBuckets = nullptr;
}

void oxMemHashTable::Insert(oxMemBlock* block)
{
    // The bucket comes from m_pAddress, so it must be set before the call and stay unchanged until
    // Remove. Duplicates are not checked; the newest record comes first and is the one Find
    // returns.
    oxMemBlock*& head = m_ppBuckets[Bucket(block->m_pAddress)];
    block->m_pNext = head;
    head = block;
    ++m_NbElements;
}

oxMemBlock* oxMemHashTable::Find(const void* address) const
{
    for (oxMemBlock* b = m_ppBuckets[Bucket(address)]; b; b = b->m_pNext)
        if (b->m_pAddress == address)
            return b;
    return nullptr;
}

void oxMemHashTable::Remove(oxMemBlock* block)
{
    OX_MEM_ASSERT(m_NbElements != 0, "m_NbElements != 0", "CORE", "Not enough elements to deallocate");
    // Walking the links rather than the records lets the bucket head be unlinked like any other
    // entry. The match is on the record itself, not its address; if it is not found, the table and
    // count stay unchanged.
    for (oxMemBlock** link = &m_ppBuckets[Bucket(block->m_pAddress)]; *link; link = &(*link)->m_pNext)
    {
        if (*link == block)
        {
            *link = block->m_pNext;
            block->m_pNext = nullptr;
            if (m_NbElements > 0)
                --m_NbElements;
            return;
        }
    }
    OX_MEM_REPORT("MEMORY", oxLogType_ERROR, "Cannot remove pBlock from allocator");
}
