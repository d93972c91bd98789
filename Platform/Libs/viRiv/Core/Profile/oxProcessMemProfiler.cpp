/*
 * Measures how much the resident memory of the process grows while named scopes are open, as one
 * call tree per thread. A scope's constructor enters a node and samples the working set, and its
 * destructor samples again and adds the difference. The trees sit in one map keyed by thread id,
 * guarded by one lock. Scopes of a thread must close in reverse order of opening, because leaving
 * acts on the thread's current node and not on a name.
 */
#include "oxProcessMemProfiler.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

#include "oxCriticalSection.h"
#include "oxMem.h"
#include "oxThread.h"

namespace
{
struct MemState
{
    oxCriticalSection m_Lock;
    std::map<u32, oxBaseProfilerThread*> m_Threads;
};

MemState& ProcessMemProfilerState()
{
    // Built on first use, so a scope opened during static initialisation elsewhere still finds a
    // constructed lock and map.
    static MemState s_State;
    return s_State;
}

std::atomic<bool> s_bReportOutput{false};
std::atomic<oxProcessMemProfiler::WorkingSetFn> s_pWorkingSet{nullptr};
std::atomic<oxProcessMemProfiler::OutputFn> s_pOutput{nullptr};
std::atomic<void*> s_pOutputUser{nullptr};

const u64 k_MiB = 1048576;

u64 ReadWorkingSet()
{
    oxProcessMemProfiler::WorkingSetFn source = s_pWorkingSet.load();
    return source ? source() : GetProcessWorkingSet();
}

oxBaseProfilerThread* ProcessMemProfilerFindThread(MemState& state, u32 threadId)
{
    auto found = state.m_Threads.find(threadId);
    return found == state.m_Threads.end() ? nullptr : found->second;
}
} // namespace

u64 GetProcessWorkingSet()
{
    // VmRSS of /proc/self/status, else the resident pages of /proc/self/statm.
    if (FILE* status = fopen("/proc/self/status", "r"))
    {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        // Other lines fail on the literal prefix and give 0 conversions. "VmRSS: 2048 kB" gives
        // 2048, returned as 2097152 bytes.
        while (!found && fgets(line, sizeof(line), status))
            found = sscanf(line, "VmRSS: %llu kB", &kib) == 1;
        fclose(status);
        if (found)
            return (u64)kib * 1024;
    }
    if (FILE* statm = fopen("/proc/self/statm", "r"))
    {
        unsigned long long size = 0, resident = 0;
        const int read = fscanf(statm, "%llu %llu", &size, &resident);
        fclose(statm);
        const long page = sysconf(_SC_PAGESIZE);
        if (read == 2 && page > 0)
            return (u64)resident * (u64)page;
    }
    return 0;
}

// With report output on, every node of the subtree is printed, growth in MiB: 1572864 bytes show
// as 1.500. With it off, a node below 1 MiB ends the descent.
void oxProcessMemNode::Dump(u32 depth)
{
    const bool output = oxProcessMemProfiler::GetReportOutput();
    if (output)
    {
        oxString indent;
        MakeIndent(depth, indent);
        char line[512];
        snprintf(line, sizeof(line), "%s %s; %0.3f\n", indent.c_str(), m_strName.c_str(),
                 (double)m_uGrowth / (double)k_MiB);
        oxProcessMemProfiler::Output(line);
    }
    else if (m_uGrowth < k_MiB)
        return;
    for (auto& child : m_Children)
        child.second->Dump(depth + 1);
}

oxProcessMemProfiler::oxProcessMemProfiler(const char* name) { Enter(name); }

oxProcessMemProfiler::~oxProcessMemProfiler() { Exit(); }

void oxProcessMemProfiler::Enter(const char* name)
{
    MemState& state = ProcessMemProfilerState();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    const u32 threadId = oxGetCurrentThreadId();
    oxBaseProfilerThread*& record = state.m_Threads[threadId];
    if (!record)
        record = OX_NEW(0) oxBaseProfilerThread(threadId);
    if (!record)
        return;
    // A null current node means the thread is outside any section, so the name is looked up among
    // the thread's top-level nodes.
    if (!record->m_pCurrent)
    {
        oxBaseProfilerNode* top = record->FindChild(name);
        if (!top)
        {
            top = OX_NEW(0) oxProcessMemNode(name);
            if (!top)
                return;
            record->m_Children[oxString(name)] = top;
        }
        record->m_pCurrent = top;
    }
    oxBaseProfilerNode* counted = record->m_pCurrent;
    // Re-entering the current name, in whatever case, stays on the same node and only raises its
    // count; another name descends one level.
    if (!counted->m_strName.EqualsNoCase(name))
    {
        oxBaseProfilerNode* child = counted->FindChild(name);
        if (!child)
        {
            child = OX_NEW(0) oxProcessMemNode(name);
            if (!child)
                return;
            child->m_pParent = counted;
            counted->m_Children[oxString(name)] = child;
        }
        counted = child;
        record->m_pCurrent = child;
    }
    // Only the outermost entry samples. The figure covers the whole process, so growth caused by
    // other threads or nested sections counts here too.
    if (counted->m_uCount++ == 0)
        static_cast<oxProcessMemNode*>(counted)->m_uEntry = ReadWorkingSet();
    // Set last, so a scope whose allocation failed above leaves Exit with nothing to undo.
    m_bEntered = true;
    m_uThreadId = threadId;
}

void oxProcessMemProfiler::Exit()
{
    if (!m_bEntered)
        return;
    m_bEntered = false;
    MemState& state = ProcessMemProfilerState();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    oxBaseProfilerThread* record = ProcessMemProfilerFindThread(state, m_uThreadId);
    if (!record || !record->m_pCurrent)
        return; // cleared while the scope was open
    oxProcessMemNode* current = static_cast<oxProcessMemNode*>(record->m_pCurrent);
    // With a count of 2, the first Exit lowers it to 1 and returns; the second reaches 0 and
    // measures.
    if (current->m_uCount == 0 || --current->m_uCount != 0)
        return;
    const u64 now = ReadWorkingSet();
    // Shrinkage is ignored, which also keeps the unsigned subtraction from wrapping. Passes of 10
    // to 14 MiB and 14 to 12 MiB add up to 4.
    if (now > current->m_uEntry)
        current->m_uGrowth += now - current->m_uEntry;
    record->m_pCurrent = current->m_pParent;
}

void oxProcessMemProfiler::DumpAll(bool clear)
{
    MemState& state = ProcessMemProfilerState();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    for (auto& thread : state.m_Threads)
        for (auto& child : thread.second->GetChildren())
            child.second->Dump(1);
    // Clear enters the same lock again, so the lock must let its owning thread re-enter.
    if (clear)
        Clear();
}

void oxProcessMemProfiler::Clear()
{
    MemState& state = ProcessMemProfilerState();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    for (auto& thread : state.m_Threads)
        OX_DELETE(thread.second);
    state.m_Threads.clear();
}

// Searches threads in ascending id and returns the first match. The node belongs to its tree, so
// the pointer must not be used after Clear.
oxProcessMemNode* oxProcessMemProfiler::FindNode(const char* name)
{
    MemState& state = ProcessMemProfilerState();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    for (auto& thread : state.m_Threads)
        for (auto& child : thread.second->GetChildren())
            if (oxBaseProfilerNode* found = oxBaseProfilerNode::FindDepthFirst(child.second, name))
                return static_cast<oxProcessMemNode*>(found);
    return nullptr;
}

void oxProcessMemProfiler::SetReportOutput(bool on) { s_bReportOutput.store(on); }

bool oxProcessMemProfiler::GetReportOutput() { return s_bReportOutput.load(); }

void oxProcessMemProfiler::SetWorkingSetSource(WorkingSetFn source) { s_pWorkingSet.store(source); }

void oxProcessMemProfiler::SetOutput(OutputFn output, void* user)
{
    // Stored before the function, while Output loads the function first, so a newly installed
    // function is not called with the user value from before it.
    s_pOutputUser.store(user);
    s_pOutput.store(output);
}

void oxProcessMemProfiler::Output(const char* text)
{
    OutputFn output = s_pOutput.load();
    if (output)
        output(s_pOutputUser.load(), text);
    else
        fputs(text, stderr);
}
