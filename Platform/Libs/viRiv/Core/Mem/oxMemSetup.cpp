// Allocator set-up and the figures read from a manager: the table of allocators named at
// start, their sizes, statistics, usage rows and the machine's memory status.
#include "oxMem.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "oxLog.h"
#include "oxMemAllocator.h"
#include "oxMemReport.h"
#include "oxMemState.h"

namespace
{
// One row of the table below: the arguments SetupOwner passes to Setup, with flag 0. The row's
// index is the allocator number, so moving a row gives its settings to another allocator.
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
} // namespace

// Names an allocator and gives it its node size and growth. With no live block the nodes are
// reset; with live blocks the existing nodes and their size are kept and only the growth changes.
// A null name leaves the current one.
void oxMem::Setup(u32 number, const char* name, s32 preallocated, s32 growth, u32 nodeSize, u8 flag)
{
    OX_MEM_ASSERT(number < E_OX_MAX_ALLOCATORS, "_AllocatorNumber < E_OX_MAX_ALLOCATORS", "CORE",
                  "Max number of allocators = %d, you wanted to use allocator %u", E_OX_MAX_ALLOCATORS, number);
    // The assertion only reports and lets execution go on, so the number still has to be stopped
    // here before it indexes m_Allocators.
    if (number >= E_OX_MAX_ALLOCATORS)
        return;
    State& s = *m_pState;
    // Read before the allocator's lock is taken: LiveOf takes the registry lock, and
    // CloseCacheLocked takes the registry first and then an allocator's lock. The opposite order
    // here could deadlock two threads.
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
        // The size is compared after rounding, so a request that rounds to the current size raises
        // no warning. The report is made under the lock and therefore waits until the outermost
        // scope ends.
        if (rounded != nodes.GetNodeSize())
            OX_MEM_REPORT("MEMORY", oxLogType_WARNING, "Allocator %u (%s) is in use: node size %u kept instead of %u",
                          number, a.GetName(), nodes.GetNodeSize(), rounded);
        nodes.Configure(nodes.GetNodeSize(), growth);
        a.OnNodesChanged(false);
    }
    if (preallocated != 0)
        nodes.Grow(preallocated);
}

// Changes the sizes of an allocator but not its name. Unlike Setup, it keeps the nodes when the
// rounded size equals the current one, even with no live block, so free nodes already there stay
// usable. Another size resets the nodes when nothing is live, and is refused with a warning when
// something is.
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

// A value other than ~0 also sends this allocator's requests down the full path, because
// AllocateFast steps aside while m_BreakOnAlloc is set; setting ~0 opens the fast path again. An
// allocator number out of range is ignored without a report.
void oxMem::SetBreak(u64 allocationNumber, u32 allocator)
{
    if (allocator >= E_OX_MAX_ALLOCATORS)
        return;
    m_pState->m_Allocators[allocator].m_BreakOnAlloc.store(allocationNumber, std::memory_order_relaxed);
}

// Fills out from the row's counters summed over all threads, and accepts the block-record row as
// well as the allocators. On false, out is left untouched.
bool oxMem::GetAllocatorStats(u32 number, oxMemStats& out) const
{
    if (number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    State& s = *m_pState;
    const State::Sum sum = s.SumRow(number);
    out = oxMemStats();
    // The indexes follow the order of k_CounterFields, so a change there must be made here too.
    // Fitting, half and quarter are nested: with a threshold of 64, a 16-byte request counts in
    // all three.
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
    // With a threshold of 64, requests of 100 and 200 bytes give m_Larger 2, m_LargerTotal 300 and
    // an average of 150. The test avoids a division by zero.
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

// Writes one table row and adds its figures to totals, which the caller must carry from row to
// row. A row whose peak is 0 returns false with buffer and totals untouched, so totals cover just
// the rows written.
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
    // Threads keep part of their changes to themselves, so the stored record peak can lag behind
    // the sum just read. Taking the larger of the two keeps the peak from showing below the
    // current figure.
    const u64 systemPeak = info ? std::max(m_pState->m_RecordPeak.load(std::memory_order_relaxed), systemBytes)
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
    snprintf(buffer, bufferSize, "| %-16s | %12s | %12s | %12s | %12s |\n", GetAllocatorName(number), peak, counter,
             sys, sysPeak);
    return true;
}

// Writes the row of request-size figures. Returns false when no request fitted a node, even if
// larger ones were served.
bool oxMem::FormatSizes(char* buffer, size_t bufferSize, u32 number)
{
    if (!buffer || bufferSize == 0 || number > E_OX_MEM_INFOBLOCK_ROW)
        return false;
    oxMemStats st;
    GetAllocatorStats(number, st);
    if (st.m_Fitting == 0)
        return false;
    const u64 values[] = {st.m_Nodes,  st.m_Chunks,    st.m_Fitting,      st.m_FittingHalf,       st.m_FittingQuarter,
                          st.m_Larger, st.m_Larger1_5, st.m_LargerDouble, u64(st.m_LargerAverage)};
    // used adds up the lengths snprintf wanted, not those written: 20 for a name of up to 16
    // characters and 15 per column. In a 100-byte buffer it reaches 110 after the sixth column,
    // which stops the loop and skips the newline; the text ends cut at 99 characters.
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

u64 oxMem::GetTotalBytes() const { return m_pState->SumTotal(); }

// Each thread keeps up to k_PublishBytes unpublished, so the stored peak can miss what several
// threads hold together. If two threads each allocate one 40 KiB block from an empty start,
// m_TotalPeak stands at 40 KiB while the sum is 80 KiB, and 80 KiB is returned.
u64 oxMem::GetPeakTotalBytes() const
{
    const u64 now = m_pState->SumTotal();
    const u64 peak = m_pState->m_TotalPeak.load(std::memory_order_relaxed);
    return peak > now ? peak : now;
}

u32 oxMem::GetFailedAllocations() const { return m_pState->m_FailedAllocations.load(std::memory_order_relaxed); }

// The record row's live figure is the sum over all allocators' rows. A thread freeing another's
// block counts one below zero in its own row, modulo 2^64, and the sum evens that out.
u32 oxMem::GetLiveBlockCount() const { return m_pState->LiveOf(k_InfoRow); }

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

// Forms a whole function body: an unknown number gives 0, and expr is evaluated before the lock
// scope ends. It relies on a parameter called number, and expr may refer to the allocator as a.
#define OX_MEM_ALLOCATOR_READ(expr)                           \
    if (number >= E_OX_MAX_ALLOCATORS)                        \
        return 0;                                             \
    const oxMemAllocator& a = m_pState->m_Allocators[number]; \
    oxMemLockScope lock(a.GetLock());                         \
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

u32 oxMem::GetAllocatorNodeSize(u32 number) const { OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetNodeSize()); }

s32 oxMem::GetAllocatorGrowth(u32 number) const { OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetGrowth()); }

s32 oxMem::GetAllocatorChunkCount(u32 number) const { OX_MEM_ALLOCATOR_READ(a.GetNodeAlloc().GetChunkCount()); }

u64 oxMem::GetInfoBlockSystemBytes() const { return m_pState->RecordBytes(); }

// This and the static calls below that go through s_GetInstance do nothing when there is no
// manager; the two formatting ones then return false.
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
        // Rows owned by NONE are never set up here, not even when NONE is asked for.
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

// Gathers physical and address-space figures and reports them in Gb when asked to. A source that
// cannot be read leaves its figure at the value set before it.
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
                // MemAvailable replaces the sysinfo estimate because it also counts memory the
                // kernel can reclaim, such as page cache.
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
        // The first field of statm is the program's size in pages: 25600 pages of 4096 bytes give
        // 100 MiB.
        unsigned long long pages = 0;
        if (fscanf(f, "%llu", &pages) == 1)
            usedVirtual = u64(pages) * u64(sysconf(_SC_PAGESIZE));
        fclose(f);
    }
    // Unsigned subtraction would wrap to a huge figure if usage were above the limit, so the
    // result stops at 0.
    const u64 availVirtual = usedVirtual < totalVirtual ? totalVirtual - usedVirtual : 0;
    if (!report)
        return;
    // Cut to whole MiB first: 1610612736 bytes become 1536, shown as 1.500.
    auto gb = [](u64 bytes) { return f64(bytes >> 20) / 1024.0; };
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Available physical memory = %.3fGb", gb(availPhys));
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Available addressable virtual memory = %.3fGb", gb(availVirtual));
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Total physical memory = %.3fGb", gb(totalPhys));
    OX_MEM_REPORT("CORE", oxLogType_ERROR, "Total addressable virtual memory = %.3fGb", gb(totalVirtual));
}
