// Waits on a condition variable instead of sleeping a millisecond at a time.
#include "oxSharedLock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct oxSharedLock::State
{
    mutable std::mutex mutex;
    std::condition_variable cv;
    s32 available = 0;
    // Meaningful only while depth is above 0.
    std::thread::id owner; // exclusive owner, none when default
    s32 depth = 0;
};

oxSharedLock::oxSharedLock(s32 units) : m_iUnits(units), m_pState(new State) { m_pState->available = units; }

oxSharedLock::~oxSharedLock() { delete m_pState; }

void oxSharedLock::AcquireShared()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_pState->mutex);
    // The exclusive owner passes the first test although depth is above 0, but it still needs a
    // free unit.
    m_pState->cv.wait(lock, [&] { return (m_pState->depth == 0 || m_pState->owner == me) && m_pState->available > 0; });
    --m_pState->available;
}

void oxSharedLock::ReleaseShared()
{
    {
        std::lock_guard<std::mutex> guard(m_pState->mutex);
        ++m_pState->available;
    }
    // Shared and exclusive waiters sleep on the same variable with different conditions, so waking
    // just one could pick a thread that can't go on.
    m_pState->cv.notify_all();
}

void oxSharedLock::LockExclusive()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_pState->mutex);
    if (m_pState->depth > 0 && m_pState->owner == me)
    {
        ++m_pState->depth;
        return;
    }
    m_pState->cv.wait(lock, [&] { return m_pState->depth == 0; });
    // Ownership is claimed before the units are back, which keeps new holders out. With 4 units
    // and 1 lent, available is 3 and the second wait lasts until it is 4. The caller must hold no
    // shared unit itself, or that wait can't end.
    m_pState->owner = me;
    m_pState->depth = 1;
    m_pState->cv.wait(lock, [&] { return m_pState->available >= m_iUnits; });
}

void oxSharedLock::UnlockExclusive()
{
    {
        std::lock_guard<std::mutex> guard(m_pState->mutex);
        if (m_pState->depth == 0 || m_pState->owner != std::this_thread::get_id())
            return;
        // Nested unlocks only count down; the last one frees the lock.
        if (--m_pState->depth == 0)
            m_pState->owner = std::thread::id();
    }
    m_pState->cv.notify_all();
}

s32 oxSharedLock::GetAvailable() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->available;
}
