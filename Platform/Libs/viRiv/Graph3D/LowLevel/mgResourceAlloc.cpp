/*
 * Keeps a running byte total per category and lets each record take back exactly what it added. A
 * record passes its bytes to the one registered manager in Set and returns them in Release, which
 * its destructor also calls. Without a manager the records still hold their values, but nothing is
 * counted.
 */
#include "mgResourceAlloc.h"

#include <cstdio>

#include "mgStats.h"
#include "oxLog.h"

mgResourceAllocManager* mgResourceAllocManager::ms_pInstance = nullptr;

mgResourceAllocManager::mgResourceAllocManager()
{
    OX_ASSERT(ms_pInstance == 0, "CORE", "%s", "");
    ms_pInstance = this;
}

mgResourceAllocManager::~mgResourceAllocManager()
{
    // Clears the pointer only while it still names this manager, so destroying another one leaves
    // the registered one reachable.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void mgResourceAllocManager::Increment(const oxFixedString& category, s32 bytes)
{
    m_Categories[category].m_AllocatedMemory += bytes;
}

void mgResourceAllocManager::Decrement(const oxFixedString& category, s32 bytes)
{
    mgResourceAllocStats& stats = m_Categories[category];
    stats.m_AllocatedMemory -= bytes;
    const s32 m_AllocatedMemory = stats.m_AllocatedMemory;
    OX_ASSERT(m_AllocatedMemory >= 0, "CORE", "Trying to decrement non allocated stats");
}

void mgResourceAllocManager::Print(mgStatsPrinter& printer) const
{
    char line[128];
    for (const auto& entry : m_Categories)
    {
        // The shift by 20 divides by 1048576, so 5767168 bytes, or 5.5 MB, print as 5.
        std::snprintf(line, sizeof(line), "<%32s> : %8d MB\n", entry.first.c_str(),
                      entry.second.m_AllocatedMemory >> 20);
        printer.Print(line);
        printer.Flush();
    }
}

void mgResourceAllocRecord::Set(const oxFixedString& category, s32 bytes)
{
    if (mgResourceAllocManager* manager = mgResourceAllocManager::s_GetInstance())
        manager->Increment(category, bytes);
    m_Category = category;
    m_iBytes = bytes;
}

void mgResourceAllocRecord::Release()
{
    // Zero bytes means nothing is held, so a Release by hand followed by the one in the destructor
    // subtracts once.
    if (m_iBytes == 0)
        return;
    if (mgResourceAllocManager* manager = mgResourceAllocManager::s_GetInstance())
        manager->Decrement(m_Category, m_iBytes);
    m_iBytes = 0;
}
