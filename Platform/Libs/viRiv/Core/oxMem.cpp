// Memory manager: tagged allocations in numbered allocators, registered by address.
#include "oxMem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
// One row of the start-up table. A row's position is its allocator number, so inserting or moving
// a row renumbers the allocators after it: "Default" is 0 and "SceneGraph" is 39.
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
const u32 k_HashPower = 16;
const s32 k_InfoBlockGrowth = 1024;

inline unsigned long long PtrValue(const void* p)
{
    return (unsigned long long)(uintptr_t)p;
}

// ---- process-wide instance ----

alignas(oxMem) unsigned char g_InstanceStorage[sizeof(oxMem)];
// Points into g_InstanceStorage while the manager lives and is null before and after. The object
// is built by placement new, so no destructor runs on its own at exit; s_DestroyInstance calls it.
std::atomic<oxMem*> g_pInstance{nullptr};
// Tells "not created yet" from "destroyed". Both leave g_pInstance null, but s_GetInstance creates
// the manager in the first case and returns null in the second.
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
        // Goes straight to malloc because the map using this allocator works when the manager is
        // gone. Going through oxMem would lead back into LateAllocate while g_InstanceMutex is
        // held.
        void* p = malloc(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { free(p); }
    template <class U>
    bool operator==(const oxSystemAllocator<U>&) const
    {
        // The allocator has no state, so memory taken by one instance may be freed by another.
        return true;
    }
};

typedef std::unordered_map<void*, size_t, std::hash<void*>, std::equal_to<void*>,
                           oxSystemAllocator<std::pair<void* const, size_t>>>
    oxLateBlockMap;

// Becomes true with the first late block and is never cleared. Until then LateFree and LateFind
// return without taking the mutex, which keeps ordinary frees cheap.
std::atomic<bool> g_bHasLateBlocks{false};

// The map is built in malloc memory and never destroyed, so it still works for frees that come
// from static destructors. Callers hold g_InstanceMutex.
oxLateBlockMap& LateBlocks()
{
    static oxLateBlockMap* s_pMap = new (malloc(sizeof(oxLateBlockMap))) oxLateBlockMap();
    return *s_pMap;
}

void* LateAllocate(size_t bytes, size_t count)
{
    const size_t total = bytes * count;
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte and gets an address of its own.
    void* p = malloc(total ? total : 1);
    if (!p)
        return nullptr;
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    try
    {
        // Keeps the element count and not the bytes, because that is what GetSize answers.
        LateBlocks()[p] = count;
    }
    catch (...)
    {
        // The map could not grow. An unrecorded block would not be recognised by LateFree, so it
        // is given back and the request fails.
        free(p);
        return nullptr;
    }
    // Stored after the map entry exists. The release pairs with the acquire loads in LateFree and
    // LateFind.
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

// Tells whether the pointer is a late block and, when count is not null, also hands out its
// element count.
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

// Returns null both for a pointer that is not a late block and when the system has no memory. In
// the second case the old block and its entry stay as they were.
void* LateReallocate(void* p, size_t newSize)
{
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    oxLateBlockMap& map = LateBlocks();
    auto it = map.find(p);
    if (it == map.end())
        return nullptr;
    // realloc with size 0 may free the block and return null, which would leave a dead address in
    // the map; one byte avoids that.
    void* q = realloc(p, newSize ? newSize : 1);
    if (!q)
        return nullptr;
    // Erase comes before insert because realloc may return the same address, and the other order
    // would then drop the new entry. The resized block counts as one element, whatever its count
    // was before.
    map.erase(it);
    map[q] = 1;
    return q;
}
} // namespace

// =============================================================================================
// Process-wide entry points

oxMem* oxMem::s_GetInstance()
{
    // The usual path is this one atomic load, without a mutex. Null is returned only after
    // shutdown, and callers then turn to the late-block functions or do nothing.
    oxMem* p = g_pInstance.load(std::memory_order_acquire);
    if (p || g_bShutDown.load(std::memory_order_acquire))
        return p;
    return s_CreateInstance();
}

oxMem* oxMem::s_CreateInstance()
{
    // Reports made while building the manager wait until it is published: the log allocates.
    oxMemDeferScope defer;
    // Declared after the defer scope and therefore released before it ends. The mutex is not
    // recursive, so a held-back report that allocated while it was still locked could block on it.
    std::lock_guard<std::mutex> g(g_InstanceMutex);
    // Checked again under the mutex: another thread may have built the manager while this one
    // waited.
    oxMem* p = g_pInstance.load(std::memory_order_acquire);
    if (!p)
    {
        p = new (g_InstanceStorage) oxMem();
        g_bShutDown.store(false, std::memory_order_release);
        // Published last, so a thread that sees the pointer also sees a finished object. Coming
        // here after a shutdown builds a new manager and clears the flag.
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
        // The flag is set before the pointer is cleared. A thread that reads the null stored here
        // therefore also sees the shutdown and does not create a second manager.
        g_pInstance.store(nullptr, std::memory_order_release);
    }
    // Runs outside the mutex, because allocations made during destruction become late blocks and
    // LateAllocate takes the same mutex.
    p->~oxMem();
}

void* oxMem::Allocate(size_t elementSize, size_t count, u32 allocator, s32 kind, const char* file, s32 line)
{
    oxMem* mem = s_GetInstance();
    if (!mem)
        return LateAllocate(elementSize, count);
    void* p = mem->AllocateBlock(elementSize, count, allocator, kind, file, line);
    // Scopes hear of successful allocations only. The product cannot overflow here, since
    // AllocateBlock has already refused such requests.
    if (p)
        oxMemScopes::s_OnAllocate(u64(elementSize) * count);
    return p;
}

void oxMem::Free(void* pointer, s32 kind, const char* file, s32 line)
{
    // Late blocks are tested first: they are not in the manager's address table, and FreeBlock
    // would report them as unknown.
    if (!pointer || LateFree(pointer))
        return;
    oxMem* mem = g_pInstance.load(std::memory_order_acquire);
    if (!mem)
        return; // the manager is gone and its chunks with it
    // The size has to be read before FreeBlock gives the block's record back. The table is
    // searched a second time for this, so it happens only while a scopes instance exists.
    if (oxMemScopes::s_GetInstance())
    {
        size_t bytes = 0;
        {
            oxMemLockScope lock(mem->m_pLock);
            if (oxMemBlock* b = mem->m_pHashTable->Find(pointer))
                bytes = size_t(b->GetBytes());
        }
        oxMemScopes::s_OnFree(bytes);
    }
    mem->FreeBlock(pointer, kind, file, line);
}

void* oxMem::Reallocate(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line)
{
    oxMem* mem = s_GetInstance();
    if (!mem)
        return pointer ? LateReallocate(pointer, newSize) : LateAllocate(newSize, 1);
    // A late block can meet a live manager when one was created again after a shutdown. The block
    // belongs to the system heap and stays there.
    if (pointer && g_bHasLateBlocks.load(std::memory_order_acquire) && LateFind(pointer, nullptr))
        return LateReallocate(pointer, newSize);
    u64 oldBytes = 0;
    const bool track = pointer && oxMemScopes::s_GetInstance();
    if (track)
    {
        oxMemLockScope lock(mem->m_pLock);
        if (oxMemBlock* b = mem->m_pHashTable->Find(pointer))
            oldBytes = b->GetBytes();
    }
    void* p = mem->ReallocateBlock(pointer, newSize, allocator, file, line);
    // A resize is told to the scopes as a free of the old size and an allocation of the new one:
    // 100 to 250 bytes gives a free of 100, then an allocation of 250. On failure nothing is told,
    // because the old block still stands.
    if (p)
    {
        if (track)
            oxMemScopes::s_OnFree(oldBytes);
        oxMemScopes::s_OnAllocate(newSize);
    }
    return p;
}

// Answers with an element count, not with bytes: a late block allocated as 10 elements of 8 bytes
// gives 10. A pointer nobody knows gives 0.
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

// Like the other forwarding calls below, it creates the manager if needed and does nothing once
// the manager has been shut down.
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
        // Rows owned by oxEMemAllocatorOwner_NONE, numbers 28 to 34, are never set up from the
        // table, even when that owner is asked for.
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
        // sysinfo counts in units of mem_unit bytes, so every figure must be multiplied by it.
        totalPhys = u64(si.totalram) * si.mem_unit;
        availPhys = u64(si.freeram + si.bufferram) * si.mem_unit;
    }
    if (FILE* f = fopen("/proc/meminfo", "r"))
    {
        char key[64];
        unsigned long long kb = 0;
        while (fscanf(f, "%63s %llu kB", key, &kb) == 2)
        {
            // The kernel's own estimate replaces the sum above when present. It also counts cache
            // that can be reclaimed, which free plus buffer memory leaves out.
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
        // The first number in statm is the size of the process's address space in pages.
        if (fscanf(f, "%llu", &pages) == 1)
            usedVirtual = u64(pages) * u64(sysconf(_SC_PAGESIZE));
        fclose(f);
    }
    // Stops at 0, since an unsigned subtraction would wrap if usage were above the limit.
    const u64 availVirtual = usedVirtual < totalVirtual ? totalVirtual - usedVirtual : 0;
    if (!report)
        return;
    // Drops to whole mebibytes before dividing: 1.5 GiB is 1536 MiB and prints as 1.500.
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

// =============================================================================================
// One manager

oxMem::oxMem()
    : m_TotalBytes(0), m_PeakTotalBytes(0), m_pAllocators(nullptr), m_pHashTable(nullptr), m_pInfoBlockAlloc(nullptr),
      m_pInfoBlockStats(nullptr), m_FailedAllocations(0), m_pLock(nullptr)
{
    // Parts come from the system heap: the manager cannot allocate through itself.
    m_pInfoBlockStats = new (malloc(sizeof(oxMemStats))) oxMemStats();
    // Must exist before SetupOwner runs below, because Setup takes this lock. The allocators have
    // to be built by then for the same reason.
    m_pLock = new (malloc(sizeof(oxCriticalSection))) oxCriticalSection();
    m_pAllocators = static_cast<oxMemAllocator*>(malloc(sizeof(oxMemAllocator) * E_OX_MAX_ALLOCATORS));
    for (s32 i = 0; i < E_OX_MAX_ALLOCATORS; ++i)
    {
        new (&m_pAllocators[i]) oxMemAllocator();
        m_pAllocators[i].SetNumber(i);
    }
    m_pHashTable = new (malloc(sizeof(oxMemHashTable))) oxMemHashTable(k_HashPower);
    m_pHashTable->SetLeakReport(true);
    SetupOwner(oxEMemAllocatorOwner_CORE);
    m_pInfoBlockAlloc = new (malloc(sizeof(oxMemNodeAlloc))) oxMemNodeAlloc();
    // Block records get a node allocator of their own, with nodes the size of one record. They are
    // thus kept apart from the numbered allocators and their statistics.
    m_pInfoBlockAlloc->Reset(u32(sizeof(oxMemBlock)), k_InfoBlockGrowth, 0);
    m_pInfoBlockAlloc->SetName(k_InfoBlockName);
}

oxMem::~oxMem()
{
    // The lock is held while the parts are taken down and destroyed last, after the scope has let
    // go of it.
    if (!m_pLock)
        return;
    {
        oxMemLockScope lock(m_pLock);
        // Leaked nodes go with their chunks; leaked heap blocks are released here likewise.
        m_pHashTable->ForEach([this](oxMemBlock* b) {
            oxMemNodeAlloc& nodes = m_pAllocators[b->m_Allocator].GetNodeAlloc();
            if (!nodes.IsNode(b->GetRawSize()))
                nodes.Release(b->m_pAddress, b->GetRawSize());
        });
        // The table refers to records that live in m_pInfoBlockAlloc, so it has to go before that
        // allocator. The heap blocks were released above while both the records and the numbered
        // allocators were still there.
        m_pHashTable->~oxMemHashTable(); // leak report
        free(m_pHashTable);
        m_pHashTable = nullptr;
        m_pInfoBlockAlloc->~oxMemNodeAlloc();
        free(m_pInfoBlockAlloc);
        m_pInfoBlockAlloc = nullptr;
        for (s32 i = 0; i < E_OX_MAX_ALLOCATORS; ++i)
            m_pAllocators[i].~oxMemAllocator();
        free(m_pAllocators);
        m_pAllocators = nullptr;
        m_pInfoBlockStats->~oxMemStats();
        free(m_pInfoBlockStats);
        m_pInfoBlockStats = nullptr;
    }
    m_pLock->~oxCriticalSection();
    free(m_pLock);
    m_pLock = nullptr;
}

// Takes a record from m_pInfoBlockAlloc, lets the numbered allocator fill it with a block, then
// files it by address so that a later free needs only the pointer. Failure returns null. Running
// out of memory or an impossible size raises m_FailedAllocations; a bad allocator number or kind
// is refused before that and is not counted.
void* oxMem::AllocateBlock(size_t elementSize, size_t count, u32 allocator, s32 kind, const char* file, s32 line)
{
    OX_MEM_ASSERT(allocator < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, allocator);
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return nullptr;
    OX_MEM_ASSERT(kind != E_ALLOC_UNKNOWN, "_eAllocType != E_ALLOC_UNKNOWN", "CORE",
                  "Something is wrong : _eAllocType MUST be different than E_ALLOC_UNKNOWN");
    if (kind == E_ALLOC_UNKNOWN)
        return nullptr;

    oxMemLockScope lock(m_pLock);
    // A count beyond 32 bits or a byte size that overflows cannot be served.
    if (count > 0xFFFFFFFFu || (count && elementSize > (~u64(0) - 15) / count))
    {
        // For a count of 2 the largest element is (2^64 - 16) / 2 = 2^63 - 8 bytes, so 2^63 ends
        // up here. The 15 bytes held back leave room for rounding the total up to a multiple of
        // 16.
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD,
                      "%s(%d) : Request for allocation failed. Out of memory (need %zu x %zu)", file ? file : "", line,
                      elementSize, count);
        ++m_FailedAllocations;
        return nullptr;
    }
    oxMemBlock* block = static_cast<oxMemBlock*>(m_pInfoBlockAlloc->Get(sizeof(oxMemBlock)));
    if (!block)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : can't get a memory block", file ? file : "", line);
        ++m_FailedAllocations;
        return nullptr;
    }
    // Nodes are reused, so the record may still hold the data of an earlier block.
    memset(block, 0, sizeof(oxMemBlock));
    m_pInfoBlockStats->OnAlloc(sizeof(oxMemBlock));
    if (!m_pAllocators[allocator].Allocate(block, elementSize, u32(count), kind, file, line))
    {
        // No block was obtained, so the record goes back and its statistics are undone; otherwise
        // each failed request would lose one record.
        m_pInfoBlockAlloc->Release(block, sizeof(oxMemBlock));
        m_pInfoBlockStats->OnFree(sizeof(oxMemBlock));
        ++m_FailedAllocations;
        return nullptr;
    }
    m_TotalBytes += block->GetBytes();
    if (m_TotalBytes > m_PeakTotalBytes)
        m_PeakTotalBytes = m_TotalBytes;
    // Only now does the record carry the address under which the table files it.
    m_pHashTable->Insert(block);
    return block->m_pAddress;
}

// Undoes AllocateBlock with nothing but the pointer. An address that is not in the table is
// reported and otherwise ignored.
void oxMem::FreeBlock(void* pointer, s32 kind, const char* file, s32 line)
{
    // Like free(): releasing nothing is not an error.
    if (!pointer)
        return;
    oxMemLockScope lock(m_pLock);
    oxMemBlock* block = m_pHashTable->Find(pointer);
    if (!block)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table",
                      file ? file : "", line, PtrValue(pointer));
        return;
    }
    // Taken out of the table first, while the record still holds the address it is filed under.
    m_pHashTable->Remove(block);
    const u64 bytes = block->GetBytes();
    // The size was read before the allocator frees the block. The total stops at 0 instead of
    // wrapping to a huge number.
    m_TotalBytes = bytes <= m_TotalBytes ? m_TotalBytes - bytes : 0;
    m_pAllocators[block->m_Allocator].Free(block, kind, file, line);
    // The record goes back last, because the allocator's Free above still works on it.
    m_pInfoBlockAlloc->Release(block, sizeof(oxMemBlock));
    m_pInfoBlockStats->OnFree(sizeof(oxMemBlock));
}

// Resizes a block within the allocator it came from. A null pointer makes it a plain raw
// allocation; an unknown pointer is reported and gives null.
void* oxMem::ReallocateBlock(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line)
{
    if (!pointer)
        return AllocateBlock(newSize, 1, allocator, E_ALLOC_RAW, file, line);
    OX_MEM_ASSERT(allocator < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, allocator);
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return nullptr;

    oxMemLockScope lock(m_pLock);
    oxMemBlock* block = m_pHashTable->Find(pointer);
    if (!block)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table",
                      file ? file : "", line, PtrValue(pointer));
        return nullptr;
    }
    // The record decides, not the caller: if another allocator is named, the mismatch is asserted
    // and the work still goes to the block's own one.
    const u32 index = block->m_Allocator;
    OX_MEM_ASSERT(index == allocator, "index == _AllocatorNumber", "CORE",
                  "You ask a realloc in a different allocator (%u != %u)", index, allocator);
    const u64 oldBytes = block->GetBytes();
    // The record is filed under its address: take it out while the address may change.
    m_pHashTable->Remove(block);
    const bool ok = m_pAllocators[index].Reallocate(block, newSize, file, line);
    // Filed again whether or not the resize worked. After a failure the caller still owns the old
    // block and must be able to free it.
    m_pHashTable->Insert(block);
    if (!ok)
        return nullptr;
    const u64 newBytes = block->GetBytes();
    // The old size is taken off before the new one is added: a total of 1000 with a block going
    // from 200 to 300 becomes 1100. The peak therefore never counts both sizes of one block.
    m_TotalBytes = (oldBytes <= m_TotalBytes ? m_TotalBytes - oldBytes : 0) + newBytes;
    if (m_TotalBytes > m_PeakTotalBytes)
        m_PeakTotalBytes = m_TotalBytes;
    return block->m_pAddress;
}

// Reads the count kept in the block's record. The 0 for an unknown address comes with an error
// report.
size_t oxMem::GetBlockCount(void* pointer, const char* file, s32 line)
{
    oxMemLockScope lock(m_pLock);
    oxMemBlock* block = m_pHashTable->Find(pointer);
    if (!block)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table",
                      file ? file : "", line, PtrValue(pointer));
        return 0;
    }
    return block->m_Count;
}

// A negative answer is also logged as an error, so this suits checks that expect the block to
// exist and not casual probing.
bool oxMem::IsBlockAllocated(void* pointer, const char* file, s32 line)
{
    oxMemLockScope lock(m_pLock);
    if (m_pHashTable->Find(pointer))
        return true;
    OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "%s(%d) : Address %llX not found in hash table", file ? file : "",
                  line, PtrValue(pointer));
    return false;
}

// Names an allocator and sets its node size and growth. It can be called while the allocator is in
// use, but a new node size takes effect only if no block is alive.
void oxMem::Setup(u32 number, const char* name, s32 preallocated, s32 growth, u32 nodeSize, u8 flag)
{
    OX_MEM_ASSERT(number < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, number);
    if (number >= E_OX_MAX_ALLOCATORS)
        return;
    oxMemLockScope lock(m_pLock);
    oxMemAllocator& a = m_pAllocators[number];
    // A null name keeps the present one.
    if (name)
        a.SetName(name);
    oxMemNodeAlloc& nodes = a.GetNodeAlloc();
    // With no live block, the nodes can be dropped and rebuilt at the new size.
    if (a.GetStats().m_LiveBlocks == 0)
    {
        nodes.Reset(nodeSize, growth, flag);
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
        // Passes the present node size back in, so that only the growth changes.
        nodes.Configure(nodes.GetNodeSize(), growth);
    }
    if (preallocated != 0)
        nodes.Grow(preallocated);
}

// Same choice as Setup, with one more case: if the rounded size equals the present one, existing
// nodes are kept and only the growth changes, even when nothing is alive. A request for 28 is
// compared as 32.
void oxMem::Resize(u32 number, s32 preallocated, s32 growth, u32 nodeSize)
{
    OX_MEM_ASSERT(number < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, number);
    if (number >= E_OX_MAX_ALLOCATORS)
        return;
    oxMemLockScope lock(m_pLock);
    oxMemAllocator& a = m_pAllocators[number];
    oxMemNodeAlloc& nodes = a.GetNodeAlloc();
    const u32 rounded = u32(oxMemBlock::RoundUp16(nodeSize));
    if (rounded == nodes.GetNodeSize())
    {
        nodes.Configure(rounded, growth);
    }
    else if (a.GetStats().m_LiveBlocks == 0)
    {
        // Free nodes of the old size cannot serve the new one.
        nodes.Reset(rounded, growth, 0);
    }
    else
    {
        OX_MEM_REPORT("MEMORY", oxLogType_WARNING, "Allocator %u (%s) is in use: node size %u kept instead of %u",
                      number, a.GetName(), nodes.GetNodeSize(), rounded);
        nodes.Configure(nodes.GetNodeSize(), growth);
    }
    if (preallocated != 0)
        nodes.Grow(preallocated);
}

void oxMem::SetBreak(u64 allocationNumber, u32 allocator)
{
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return;
    oxMemLockScope lock(m_pLock);
    // The number is kept in the allocator's statistics and so counts within that allocator, not
    // over the whole manager.
    m_pAllocators[allocator].GetStats().m_BreakOnAlloc = allocationNumber;
}

// Formats one row of the usage table and adds its figures to totals, so the caller can walk the
// rows and print the sums afterwards. The row E_OX_MEM_INFOBLOCK_ROW stands for the manager's own
// block records.
bool oxMem::FormatUsage(char* buffer, size_t bufferSize, u32 number, oxMemUsageTotals& totals)
{
    if (!buffer || bufferSize == 0 || number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    oxMemLockScope lock(m_pLock);
    const bool info = number == E_OX_MEM_INFOBLOCK_ROW;
    const oxMemStats& st = info ? *m_pInfoBlockStats : m_pAllocators[number].GetStats();
    const oxMemNodeAlloc& nodes = info ? *m_pInfoBlockAlloc : m_pAllocators[number].GetNodeAlloc();
    const char* name = info ? k_InfoBlockName : m_pAllocators[number].GetName();
    // An allocator that never held anything gives no row and leaves both the buffer and totals
    // untouched.
    if (st.m_PeakSize == 0)
        return false;
    totals.allocations += st.m_AllocCounter;
    // This adds up peaks that may have come at different times: allocators that peaked at 100 and
    // 50 bytes give 150, though the process may never have held that much at once.
    totals.peakBytes += st.m_PeakSize;
    totals.systemBytes += nodes.GetSystemBytes();
    totals.systemPeakBytes += nodes.GetSystemPeakBytes();
    char peak[32], counter[32], sys[32], sysPeak[32];
    oxMemFormatThousands(peak, sizeof(peak), st.m_PeakSize);
    oxMemFormatThousands(counter, sizeof(counter), st.m_AllocCounter);
    oxMemFormatThousands(sys, sizeof(sys), nodes.GetSystemBytes());
    oxMemFormatThousands(sysPeak, sizeof(sysPeak), nodes.GetSystemPeakBytes());
    snprintf(buffer, bufferSize, "| %-16s | %12s | %12s | %12s | %12s |\n", name, peak, counter, sys, sysPeak);
    return true;
}

bool oxMem::FormatSizes(char* buffer, size_t bufferSize, u32 number)
{
    if (!buffer || bufferSize == 0 || number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    oxMemLockScope lock(m_pLock);
    const bool info = number == E_OX_MEM_INFOBLOCK_ROW;
    const oxMemStats& st = info ? *m_pInfoBlockStats : m_pAllocators[number].GetStats();
    const char* name = info ? k_InfoBlockName : m_pAllocators[number].GetName();
    // A row without any fitting allocation is left out, as callers can tell from the false result.
    if (st.m_Fitting == 0)
        return false;
    const u64 values[] = {st.m_Nodes,   st.m_Chunks,    st.m_Fitting,      st.m_FittingHalf, st.m_FittingQuarter,
                          st.m_Larger, st.m_Larger1_5, st.m_LargerDouble, u64(st.m_LargerAverage)};
    // snprintf returns the length the text needed, not what it wrote, so used can pass bufferSize.
    // The tests on used stop the writing before bufferSize - used could wrap. With 32 bytes and a
    // short name the head takes 20 and the first cell 15; used is then 35, so the row is cut and
    // gets no line feed.
    size_t used = size_t(snprintf(buffer, bufferSize, "| %-16s |", name));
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

#define OX_MEM_READ(expr)                                                                                      \
    oxMemLockScope lock(m_pLock);                                                                              \
    return (expr)

// The value is read under the lock and may already be out of date when the caller sees it, as with
// the other getters below.
u64 oxMem::GetTotalBytes() const
{
    OX_MEM_READ(m_TotalBytes);
}

u64 oxMem::GetPeakTotalBytes() const
{
    OX_MEM_READ(m_PeakTotalBytes);
}

u32 oxMem::GetFailedAllocations() const
{
    OX_MEM_READ(m_FailedAllocations);
}

u32 oxMem::GetLiveBlockCount() const
{
    OX_MEM_READ(u32(m_pHashTable->GetCount()));
}

const char* oxMem::GetAllocatorName(u32 number) const
{
    if (number == E_OX_MEM_INFOBLOCK_ROW)
        return k_InfoBlockName;
    if (number > E_OX_MAX_ALLOCATORS)
        return nullptr;
    OX_MEM_READ(m_pAllocators[number].GetName());
}

bool oxMem::GetAllocatorStats(u32 number, oxMemStats& out) const
{
    if (number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    // The whole structure is copied under one lock, so its fields belong together. Separate getter
    // calls could see different moments.
    oxMemLockScope lock(m_pLock);
    out = number == E_OX_MEM_INFOBLOCK_ROW ? *m_pInfoBlockStats : m_pAllocators[number].GetStats();
    return true;
}

// For getters that have a parameter called number; one out of range gives 0 instead of an error.
// The expression may use a, and it is evaluated before the lock is released.
#define OX_MEM_ALLOCATOR_READ(expr)                                                                            \
    if (number >= E_OX_MAX_ALLOCATORS)                                                                         \
        return 0;                                                                                              \
    oxMemLockScope lock(m_pLock);                                                                              \
    const oxMemAllocator& a = m_pAllocators[number];                                                           \
    return (expr)

u64 oxMem::GetAllocatorBytes(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetStats().m_SizeAllocated);
}

u64 oxMem::GetAllocatorPeakBytes(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetStats().m_PeakSize);
}

// When this is 0, Setup and Resize are free to change the allocator's node size.
u32 oxMem::GetAllocatorLiveBlocks(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetStats().m_LiveBlocks);
}

u64 oxMem::GetAllocatorAllocationCount(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetStats().m_AllocCounter);
}

u64 oxMem::GetAllocatorSystemBytes(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetSystemBytes());
}

u64 oxMem::GetAllocatorSystemPeakBytes(u32 number) const
{
    OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetSystemPeakBytes());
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

// Memory taken for block records only. It belongs to no numbered allocator, so a sum over those
// leaves it out.
u64 oxMem::GetInfoBlockSystemBytes() const
{
    OX_MEM_READ(m_pInfoBlockAlloc->GetSystemBytes());
}
