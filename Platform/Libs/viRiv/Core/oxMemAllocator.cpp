/*
 * Serves memory blocks from two sources: small requests take fixed-size nodes from a free list
 * carved out of malloc'd chunks, larger ones go straight to malloc. Allocate fills in a block
 * record, gets memory for its raw size and updates the statistics; Free and Reallocate later
 * derive the source again from the size stored in that record. A record's sizes must therefore
 * keep matching the memory it points to. The hash table separately chains the records by address,
 * so that a record can be found again from a plain pointer. Nothing here takes a lock.
 */
#include "oxMemAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "oxLog.h"
#include "oxMem.h"
#include "oxMemReport.h"

#if defined(__SANITIZE_ADDRESS__)
#define OX_MEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature could not parse the call if it
// shared a line with the defined() check.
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

namespace
{
const u64 k_MEGABYTES = 1024 * 1024;

// A free node stores the link to the next one in its own first bytes, so the list needs no extra
// memory but a node must hold at least a pointer.
inline void* NextOf(void* node)
{
    return *static_cast<void**>(node);
}

inline void SetNext(void* node, void* next)
{
    *static_cast<void**>(node) = next;
}
} // namespace

// Puts a dot before each group of three digits counted from the right: for 1234567 (len 7) dots go
// in at i = 1 and i = 4, giving "1.234.567". The longest u64 has 20 digits and 6 dots, which fits
// in out; a smaller caller buffer gets a truncated but terminated string.
void oxMemFormatThousands(char* buffer, size_t size, u64 n)
{
    char digits[32];
    const int len = snprintf(digits, sizeof(digits), "%llu", (unsigned long long)n);
    char out[48];
    int o = 0;
    for (int i = 0; i < len; ++i)
    {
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
    m_ElementSize = elementSize;
    m_Count = count;
    m_Allocator = allocator;
    return GetRawSize();
}

// Changes only the recorded size. The address stays as it was and is handed back through
// oldAddress, so the caller still has to resize the memory and store the new address.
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
    m_SizeAllocated += bytes;
    if (m_SizeAllocated > m_PeakSize)
        m_PeakSize = m_SizeAllocated;
    ++m_AllocCounter;
    ++m_LiveBlocks;
}

// The counters are nested: with 64-byte nodes, a 16-byte request counts as fitting, half and
// quarter, and a 128-byte one as larger, 1.5 and double. They cover all allocations so far, as
// OnFree never lowers them.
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
        // Integer form of bytes >= 1.5 * s: with s = 64 it first holds at 96, where 192 >= 192.
        if (bytes * 2 >= s * 3)
        {
            ++m_Larger1_5;
            if (bytes >= 2 * s)
                ++m_LargerDouble;
        }
        m_LargerTotal += bytes;
        // m_Larger was incremented just above, so the divisor is never zero.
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

// The block stays the same one, so the allocation counter and the live block count are left alone.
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
    : m_ppChunks(nullptr), m_ChunkCount(0), m_pFreeList(nullptr), m_TotalNodes(0), m_Threshold(64), m_NodeSize(64),
      m_Growth(128), m_SystemBytes(0), m_SystemPeak(0), m_pName("NoName"), m_Flag(0)
{
}

oxMemNodeAlloc::~oxMemNodeAlloc()
{
    FreeChunks();
}

// Releases every chunk at once, including nodes still in use, so pointers to them become invalid.
// Blocks that Get took directly from malloc are not recorded here and stay allocated.
void oxMemNodeAlloc::FreeChunks()
{
    for (s32 i = 0; i < m_ChunkCount; ++i)
        free(m_ppChunks[i]);
    free(m_ppChunks);
    m_ppChunks = nullptr;
    m_ChunkCount = 0;
    m_pFreeList = nullptr;
    m_TotalNodes = 0;
}

void oxMemNodeAlloc::Reset(u32 nodeSize, s32 growth, u8 flag)
{
    // Must be computed first: FreeChunks clears m_TotalNodes, and the node size is replaced below.
    // What remains in m_SystemBytes belongs to direct heap blocks.
    const u64 chunkBytes = u64(m_NodeSize) * u64(m_TotalNodes);
    FreeChunks();
    m_SystemBytes = chunkBytes <= m_SystemBytes ? m_SystemBytes - chunkBytes : 0;
    m_NodeSize = u32(oxMemBlock::RoundUp16(nodeSize));
    m_Threshold = m_NodeSize;
    m_Growth = growth;
    m_Flag = flag;
}

// Unlike Reset, this keeps existing chunks and the free list. Nodes already carved keep their old
// spacing, so call it before the first Grow.
void oxMemNodeAlloc::Configure(u32 nodeSize, s32 growth)
{
    m_NodeSize = u32(oxMemBlock::RoundUp16(nodeSize));
    m_Threshold = m_NodeSize;
    m_Growth = growth;
}

void oxMemNodeAlloc::AddSystemBytes(u64 bytes)
{
    m_SystemBytes += bytes;
    if (m_SystemBytes > m_SystemPeak)
        m_SystemPeak = m_SystemBytes;
}

// Adds one chunk of n nodes to the free list. On a failed malloc the list is unchanged, which Get
// detects by finding it still empty.
void oxMemNodeAlloc::Grow(s32 n)
{
    if (m_NodeSize == 0 || n <= 0)
        return;
    const u64 bytes = u64(n) * m_NodeSize;
    char* chunk = static_cast<char*>(malloc(bytes));
    if (!chunk)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "can't allocate Node size of %llu", (unsigned long long)bytes);
        return;
    }
    AddSystemBytes(bytes);
    // Links the nodes in address order; with n = 3, node 0 points to 1 and 1 to 2, then the last
    // one points to the previous list head.
    for (s32 i = 0; i < n - 1; ++i)
        SetNext(chunk + u64(i) * m_NodeSize, chunk + u64(i + 1) * m_NodeSize);
    SetNext(chunk + u64(n - 1) * m_NodeSize, m_pFreeList);
    m_pFreeList = chunk;
    // Poison the whole chunk first, then reopen just the link words, since the allocator itself
    // must read them while a node is free.
    OX_MEM_POISON(chunk, bytes);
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

// An empty environment variable counts as unset, and the current directory is the last resort.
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
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        // The result is ignored because existing folders make mkdir fail harmlessly. For "/a/b"
        // this creates "/a", then substr with npos yields the full path and creates "/a/b" before
        // the loop ends.
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
    return path + "/Townforge_CrashDump.dmp";
}

// The list is abandoned even if the dump can't be opened. The dropped nodes are still part of
// their chunks, so FreeChunks releases them later.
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
        if (tail > m_NodeSize)
            tail = m_NodeSize;
        // The body of a free node is poisoned, so copying it would otherwise trigger the
        // sanitizer.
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

// Returns null only when the system is out of memory. The same byte count must later be passed to
// Release or Resize, because it alone tells a node from a heap block.
void* oxMemNodeAlloc::Get(u64 bytes)
{
    if (!IsNode(bytes))
    {
        // malloc(0) may return null, which the caller would take for out of memory.
        void* memory = malloc(bytes ? bytes : 1);
        if (memory)
            AddSystemBytes(bytes);
        return memory;
    }
    // Looks only at the first four bytes of the head node, before its link is followed.
    if (m_pFreeList && *static_cast<const u32*>(m_pFreeList) == k_CorruptMark)
        OnCorruptFreeList();
    // Tested after the corruption check, since that check may just have emptied the list.
    if (!m_pFreeList)
    {
        Grow(m_Growth);
        if (!m_pFreeList)
            return nullptr;
    }
    void* node = m_pFreeList;
    m_pFreeList = NextOf(node);
    OX_MEM_POISON(node, m_NodeSize);
    OX_MEM_UNPOISON(node, bytes);
    return node;
}

// Nodes go back to the head of the list, so the last one freed is the next one handed out. The
// link overwrites the first bytes of the old contents, and the chunk itself stays allocated.
void oxMemNodeAlloc::Release(void* memory, u64 bytes)
{
    if (!memory)
        return;
    if (!IsNode(bytes))
    {
        free(memory);
        m_SystemBytes = bytes <= m_SystemBytes ? m_SystemBytes - bytes : 0;
        return;
    }
    OX_MEM_POISON(memory, m_NodeSize);
    OX_MEM_UNPOISON(memory, sizeof(void*));
    SetNext(memory, m_pFreeList);
    m_pFreeList = memory;
}

// On failure returns null and leaves the old memory valid and unchanged, in the heap case as well
// as when moving.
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
        // Subtract before adding, so the peak doesn't count both sizes: growing a lone 1000-byte
        // block to 1500 records a peak of 1500, not 2500.
        m_SystemBytes = oldBytes <= m_SystemBytes ? m_SystemBytes - oldBytes : 0;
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
    if (!moved)
        return nullptr;
    // Copy only what both blocks can hold, and release the old one afterwards, as releasing a node
    // overwrites its start.
    memcpy(moved, memory, oldBytes < newBytes ? oldBytes : newBytes);
    Release(memory, oldBytes);
    return moved;
}

// ---------------------------------------------------------------------------------------------
// oxMemAllocator

oxMemAllocator::oxMemAllocator() : m_Number(0), m_pName("NoName")
{
}

void oxMemAllocator::SetName(const char* name)
{
    m_pName = name;
    m_NodeAlloc.SetName(name);
}

// Fills in a record supplied by the caller and returns that record, not the memory. On failure the
// record already has its new sizes, but its address is not set and the statistics are untouched.
oxMemBlock* oxMemAllocator::Allocate(oxMemBlock* block, u64 elementSize, u32 count, s32 kind, const char* file,
                                     s32 line)
{
    (void)kind;
    // The counter is raised only after success, so here it equals the number of allocations
    // completed before this one.
    OX_MEM_ASSERT(m_Stats.CheckBreakOnAlloc(), "m_Stats.CheckBreakOnAlloc()", "CORE",
                  "You requested a break on this allocation number %llu", (unsigned long long)m_Stats.m_AllocCounter);
    const u64 raw = block->Init(elementSize, count, u32(m_Number));
    void* memory = m_NodeAlloc.Get(raw);
    if (!memory)
    {
        oxMem::LogMemoryStatus(true);
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Request for allocation failed. Out of memory (need %llu)",
                      file ? file : "", line, (unsigned long long)raw);
        return nullptr;
    }
    block->m_pAddress = memory;
    const u64 bytes = block->GetBytes();
    m_Stats.OnAlloc(bytes);
    // Runs after Get, so the chunk and node totals it copies include any growth this request
    // caused.
    m_Stats.Classify(bytes, m_NodeAlloc);
    return block;
}

// Gives back the memory but not the record, whose address is left in place and must not be used
// again.
void oxMemAllocator::Free(oxMemBlock* block, s32 kind, const char* file, s32 line)
{
    (void)kind;
    (void)file;
    (void)line;
    m_Stats.OnFree(block->GetBytes());
    m_NodeAlloc.Release(block->m_pAddress, block->GetRawSize());
}

// The address may change, and the hash table picks its bucket from it, so a block in a table has
// to be removed before this call and inserted again after it.
bool oxMemAllocator::Reallocate(oxMemBlock* block, u64 newElementSize, const char* file, s32 line)
{
    // Take the old figures before the record is changed; Resize needs the old raw size to know
    // where the memory came from. A block of 10 elements of 16 bytes resized to 400 ends up as 1
    // element of 400.
    const u64 oldBytes = block->GetBytes();
    const u64 oldRaw = block->GetRawSize();
    const u64 oldElementSize = block->m_ElementSize;
    const u32 oldCount = block->m_Count;
    // The new size is the block's new size in bytes: it becomes a block of one element.
    block->m_Count = 1;
    void* oldAddress = nullptr;
    const u64 newRaw = block->SetSize(newElementSize, &oldAddress);
    void* memory = m_NodeAlloc.Resize(oldAddress, newRaw, oldRaw);
    if (!memory)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD,
                      "%s(%d) : Request for reallocation failed. Out of memory (need %llu)", file ? file : "", line,
                      (unsigned long long)newRaw);
        // The old memory is still in place, so the record must describe it again or a later Free
        // would release it with the wrong size.
        block->m_ElementSize = oldElementSize;
        block->m_Count = oldCount;
        return false;
    }
    block->m_pAddress = memory;
    m_Stats.OnResize(newElementSize, oldBytes);
    return true;
}

// ---------------------------------------------------------------------------------------------
// oxMemHashTable

oxMemHashTable::oxMemHashTable(u32 power)
    : m_bLeakReport(false), m_NbElements(0), m_ppBuckets(nullptr), m_BucketCount(1u << power)
{
    // Zeroed memory is needed because a null head marks an empty chain.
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
    if (m_BucketCount > 1)
        free(m_ppBuckets);
    m_ppBuckets = nullptr;
}

// The block's address must be set beforehand, as it selects the bucket. The chain runs through the
// block's own m_pNext, so a block can be in one table at a time; duplicates are not checked.
void oxMemHashTable::Insert(oxMemBlock* block)
{
    oxMemBlock*& head = m_ppBuckets[Bucket(block->m_pAddress)];
    block->m_pNext = head;
    head = block;
    ++m_NbElements;
}

// Matches only the exact start address of a block, not a pointer into its middle. With duplicate
// addresses, the block inserted last is found.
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
    // Walks the links rather than the blocks, so removing the head needs no special case. The
    // address must still be the one used at insertion, or the wrong chain may be searched and the
    // error below reported.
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
