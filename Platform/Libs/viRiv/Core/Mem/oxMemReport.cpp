/*
 * Delivers the memory manager's reports to the log, holding them back while the calling thread is
 * inside a lock or defer scope. Both report functions go through Queue, which posts at once at
 * depth 0 and otherwise stores the report in a per-thread list. The scope that brings the depth
 * back to 0 flushes that list.
 */
#include "oxMemReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "oxCriticalSection.h"
#include "oxLog.h"

namespace
{
struct oxMemPendingReport
{
    // The strings are kept as pointers, so they must outlive the scope that queued them; only the
    // text is copied.
    const char* module;
    const char* file;
    const char* condition;
    bool* siteFlag;
    s32 type;
    s32 line;
    char text[480];
};

enum
{
    k_MaxPending = 8
};

// Plain thread-local data: usable during static initialisation, never allocates.
struct oxMemPendingList
{
    s32 depth;
    s32 count;
    u32 dropped;
    oxMemPendingReport reports[k_MaxPending];
};

thread_local oxMemPendingList t_Pending;

void Post(const oxMemPendingReport& r)
{
    // The text is already formatted, so it goes through "%s": a percent sign in it must not be
    // read as a conversion.
    if (r.type == oxLogType_ASSERT)
        oxLogReportAssert(r.siteFlag, r.module, r.file, r.line, r.condition, "%s", r.text);
    else
        oxLogReport(r.module, r.type, r.file, r.line, "%s", r.text);
}

void Flush()
{
    oxMemPendingList& list = t_Pending;
    while (list.count > 0 || list.dropped > 0)
    {
        // Copy out first: posting may allocate and queue (then flush) further reports.
        oxMemPendingReport local[k_MaxPending];
        const s32 n = list.count;
        const u32 dropped = list.dropped;
        memcpy(local, list.reports, sizeof(oxMemPendingReport) * n);
        list.count = 0;
        list.dropped = 0;
        for (s32 i = 0; i < n; ++i)
            Post(local[i]);
        if (dropped)
            oxLogReport("MEMORY", oxLogType_ERROR, __FILE__, __LINE__, "%u further memory reports were dropped",
                        dropped);
    }
}

void Queue(const char* module, s32 type, const char* file, s32 line, const char* condition, bool* siteFlag,
           const char* format, va_list args)
{
    oxMemPendingReport local;
    oxMemPendingReport* r = &local;
    oxMemPendingList& list = t_Pending;
    const bool defer = list.depth > 0;
    if (defer)
    {
        // With 8 reports waiting, a ninth and tenth only raise dropped to 2, and Flush then adds
        // one line giving that number.
        if (list.count >= k_MaxPending)
        {
            ++list.dropped;
            return;
        }
        r = &list.reports[list.count];
    }
    r->module = module;
    r->file = file;
    r->condition = condition;
    r->siteFlag = siteFlag;
    r->type = type;
    r->line = line;
    vsnprintf(r->text, sizeof(r->text), format, args);
    if (defer)
        ++list.count;
    else
        Post(*r);
}
} // namespace

oxMemLockScope::oxMemLockScope(oxCriticalSection* lock) : m_pLock(lock)
{
    // Raised before Enter, so a report made while taking the lock is queued too.
    ++t_Pending.depth;
    m_pLock->Enter();
}

oxMemLockScope::~oxMemLockScope()
{
    // Released before the flush, because posting must not happen under the lock. Of two nested
    // scopes only the outer one brings depth to 0 and flushes.
    m_pLock->Leave();
    oxMemPendingList& list = t_Pending;
    if (--list.depth == 0 && (list.count || list.dropped))
        Flush();
}

oxMemDeferScope::oxMemDeferScope() { ++t_Pending.depth; }

oxMemDeferScope::~oxMemDeferScope()
{
    oxMemPendingList& list = t_Pending;
    if (--list.depth == 0 && (list.count || list.dropped))
        Flush();
}

void oxMemReport(const char* module, s32 type, const char* file, s32 line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Queue(module, type, file, line, nullptr, nullptr, format, args);
    va_end(args);
}

void oxMemReportAssert(bool* siteFlag, const char* module, const char* file, s32 line, const char* condition,
                       const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Queue(module, oxLogType_ASSERT, file, line, condition, siteFlag, format, args);
    va_end(args);
}
