/*
 * Keeps a count or a flag under a mutex and lets threads sleep on a condition variable until it
 * allows them through. A successful semaphore wait uses up one unit, while an event stays set
 * until Reset, or until one waiter takes it in auto-reset mode. The public objects own this state
 * on the heap, so no thread may still be waiting when they are destroyed.
 */
#include "oxNotificationObject.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace
{
std::atomic<s32> s_iNotifyCounter{0};
}

struct oxNotificationObject::State
{
    mutable std::mutex mutex;
    std::condition_variable cv;
    s32 count = 0;
};

oxNotificationObject::oxNotificationObject() : m_pState(new State)
{
    snprintf(m_szName, sizeof(m_szName), "NotifyMe%d", (int)s_iNotifyCounter.fetch_add(1));
}

oxNotificationObject::~oxNotificationObject() { delete m_pState; }

void oxNotificationObject::Notify()
{
    {
        std::lock_guard<std::mutex> guard(m_pState->mutex);
        if (m_pState->count >= E_MAX_COUNT)
            return;
        ++m_pState->count;
    }
    m_pState->cv.notify_one();
}

bool oxNotificationObject::Wait()
{
    std::unique_lock<std::mutex> lock(m_pState->mutex);
    // The condition is tested before sleeping and after each wake-up, so an earlier Notify still
    // counts and a spurious wake-up takes nothing.
    m_pState->cv.wait(lock, [this] { return m_pState->count > 0; });
    --m_pState->count;
    return true;
}

bool oxNotificationObject::TryWait(u32 milliseconds)
{
    std::unique_lock<std::mutex> lock(m_pState->mutex);
    if (!m_pState->cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_pState->count > 0; }))
        return false;
    --m_pState->count;
    return true;
}

bool oxNotificationObject::Wait(u32 milliseconds)
{
    // The result is dropped on purpose of the contract: callers that must know whether a unit was
    // taken use TryWait.
    TryWait(milliseconds);
    return true;
}

s32 oxNotificationObject::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->count;
}

struct oxEvent::State
{
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool set = false;
};

oxEvent::oxEvent(bool manualReset, bool signalled) : m_pState(new State), m_bManualReset(manualReset)
{
    m_pState->set = signalled;
}

oxEvent::~oxEvent() { delete m_pState; }

void oxEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_pState->mutex);
        m_pState->set = true;
    }
    // With auto-reset, the first waiter to get the mutex clears the flag and the others sleep on.
    m_pState->cv.notify_all();
}

void oxEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->set = false;
}

bool oxEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->set;
}

bool oxEvent::Wait(u32 milliseconds)
{
    std::unique_lock<std::mutex> lock(m_pState->mutex);
    if (!m_pState->cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_pState->set; }))
        return false;
    if (!m_bManualReset)
        m_pState->set = false;
    return true;
}

void oxEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_pState->mutex);
    m_pState->cv.wait(lock, [this] { return m_pState->set; });
    if (!m_bManualReset)
        m_pState->set = false;
}
