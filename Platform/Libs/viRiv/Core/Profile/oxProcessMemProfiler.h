#pragma once
// Scope tree measuring how much the process working set grew inside each named scope.
//
//   { oxProcessMemProfiler scope("LoadCity"); ... }
//   oxProcessMemProfiler::DumpAll(true);
#include "oxBaseProfiler.h"

// Resident bytes of the process (VmRSS); 0 when it cannot be read.
u64 GetProcessWorkingSet();

class oxProcessMemNode : public oxBaseProfilerNode
{
public:
    explicit oxProcessMemNode(const char* name) : oxBaseProfilerNode(name) {}

    // With the report output on, "<indent> <name>; <growth MiB>" then the children.
    void Dump(u32 depth) override;

    u64 GetEntryWorkingSet() const { return m_uEntry; }
    u64 GetGrowth() const { return m_uGrowth; }

private:
    friend class oxProcessMemProfiler;
    u64 m_uEntry = 0;  // working set when the outermost scope was entered
    u64 m_uGrowth = 0; // summed growth over the scopes (a shrink adds nothing)
};

class oxProcessMemProfiler
{
public:
    explicit oxProcessMemProfiler(const char* name);
    ~oxProcessMemProfiler();
    oxProcessMemProfiler(const oxProcessMemProfiler&) = delete;
    oxProcessMemProfiler& operator=(const oxProcessMemProfiler&) = delete;

    // Dumps the top nodes of every thread; clear then forgets every record.
    static void DumpAll(bool clear);
    static void Clear();
    // Depth first over the thread records, names compared without case.
    static oxProcessMemNode* FindNode(const char* name);

    // The report output is off at start.
    static void SetReportOutput(bool on);
    static bool GetReportOutput();

    // Test seams: the working-set source (null: the process's) and the receiver of the
    // report lines (null: stderr).
    typedef u64 (*WorkingSetFn)();
    typedef void (*OutputFn)(void* user, const char* text);
    static void SetWorkingSetSource(WorkingSetFn source);
    static void SetOutput(OutputFn output, void* user);
    static void Output(const char* text);

private:
    void Enter(const char* name);
    void Exit();

    bool m_bEntered = false;
    u32 m_uThreadId = 0;
};
