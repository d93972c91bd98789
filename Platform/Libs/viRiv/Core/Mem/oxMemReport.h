#pragma once
// Reports of the memory manager and its pools are never posted while one of their locks is
// held: the log allocates under its own lock, so posting from inside a memory lock could
// deadlock two threads. Reports made inside oxMemLockScope are queued per thread and posted
// once the thread holds no memory lock any more.
#include "oxTypes.h"

class oxCriticalSection;

class oxMemLockScope
{
public:
    explicit oxMemLockScope(oxCriticalSection* lock);
    ~oxMemLockScope();
    oxMemLockScope(const oxMemLockScope&) = delete;
    oxMemLockScope& operator=(const oxMemLockScope&) = delete;

private:
    oxCriticalSection* m_pLock;
};

// Queues reports while no lock is held but a report must still wait (construction of the
// process-wide manager, which the log may need).
class oxMemDeferScope
{
public:
    oxMemDeferScope();
    ~oxMemDeferScope();
    oxMemDeferScope(const oxMemDeferScope&) = delete;
    oxMemDeferScope& operator=(const oxMemDeferScope&) = delete;
};

void oxMemReport(const char* module, s32 type, const char* file, s32 line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void oxMemReportAssert(bool* siteFlag, const char* module, const char* file, s32 line, const char* condition,
                       const char* format, ...) __attribute__((format(printf, 6, 7)));

#define OX_MEM_REPORT(module, type, ...) oxMemReport((module), (type), __FILE__, __LINE__, __VA_ARGS__)
// cond is tested; condText is the text shown as the failed condition.
#define OX_MEM_ASSERT(cond, condText, module, ...)                                                         \
    do                                                                                                     \
    {                                                                                                      \
        static bool s_bOxMemAssertSite = true;                                                             \
        if (!(cond))                                                                                       \
            oxMemReportAssert(&s_bOxMemAssertSite, (module), __FILE__, __LINE__, (condText), __VA_ARGS__); \
    } while (0)
