// Re-entrant lock on std::recursive_mutex. The mutex comes from the standard
// heap, never from oxMem: the memory manager itself locks with these.
#include "oxCriticalSection.h"

#include <mutex>

struct oxCriticalSection::SysLock
{
    std::recursive_mutex mutex;
};

oxCriticalSection::oxCriticalSection() : m_pLock(new SysLock) {}

oxCriticalSection::~oxCriticalSection() { delete m_pLock; }

void oxCriticalSection::Create()
{
    if (!m_pLock)
        m_pLock = new SysLock;
}

void oxCriticalSection::Destroy()
{
    delete m_pLock;
    m_pLock = nullptr;
}

void oxCriticalSection::Enter()
{
    if (!m_pLock)
        Create();
    m_pLock->mutex.lock();
}

void oxCriticalSection::Leave()
{
    if (m_pLock)
        m_pLock->mutex.unlock();
}

bool oxCriticalSection::TryEnter()
{
    if (!m_pLock)
        Create();
    return m_pLock->mutex.try_lock();
}
