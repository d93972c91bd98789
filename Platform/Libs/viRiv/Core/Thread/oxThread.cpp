/*
 * Runs a derived class's OnStart, OnTick and OnStop on a system thread steered by three
 * manual-reset events. Create clears the events and starts ThreadMain, which ticks whenever its
 * wait for the stop request times out. Stop raises that request, waits for the stopped event and
 * joins the thread, after which Create may be called again. The threading switch and the helpers
 * for names, ids and sleeping work independently of this.
 */
#include "oxThread.h"

#include <chrono>
#include <cstring>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "oxLog.h"
#include "oxNotificationObject.h"

namespace
{
std::atomic<bool> s_bThreadingEnabled{true};

void SetThreadName(pthread_t thread, const char* name)
{
    char cut[16];
    // The system refuses names longer than 15 characters plus the terminator, so a long name is
    // cut here rather than lost.
    snprintf(cut, sizeof(cut), "%s", name ? name : "");
    pthread_setname_np(thread, cut);
}

void GetThreadName(pthread_t thread, char* buffer, u32 size)
{
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    char name[16] = {};
    if (pthread_getname_np(thread, name, sizeof(name)) == 0)
        snprintf(buffer, size, "%s", name);
}
} // namespace

void oxSetThreadingEnabled(bool enabled) { s_bThreadingEnabled.store(enabled); }

bool oxIsThreadingEnabled() { return s_bThreadingEnabled.load(); }

void oxSleepCurrentThread(u32 milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void oxSetCurrentThreadName(const char* name) { SetThreadName(pthread_self(), name); }

void oxGetCurrentThreadName(char* buffer, u32 size) { GetThreadName(pthread_self(), buffer, size); }

u32 oxGetCurrentThreadId() { return (u32)syscall(SYS_gettid); }

// ---------------------------------------------------------------------------
// oxThreadCtrl

struct oxThreadCtrl::ThreadState
{
    std::thread thread;
};

oxThreadCtrl::oxThreadCtrl()
    : m_pStarted(new oxEvent(true, false))
    , m_pStopRequest(new oxEvent(true, false))
    , m_pStopped(new oxEvent(true, false))
{}

oxThreadCtrl::~oxThreadCtrl()
{
    // The derived part is already destroyed here, so a thread still ticking could no longer reach
    // its overrides. A derived class has to call Stop before its own destructor ends.
    OX_ASSERT(m_iStatus.load() == E_THREAD_INITIALIZED, "CORE", "Thread must be stopped first");
    // Never leave a thread running over freed events.
    m_pStopRequest->Set();
    JoinThread();
    delete m_pStarted;
    delete m_pStopRequest;
    delete m_pStopped;
}

bool oxThreadCtrl::Create(const char* name, s32 priority, u32 period)
{
    if (m_iStatus.load() != E_THREAD_INITIALIZED)
    {
        OX_ASSERT(m_iStatus.load() == E_THREAD_INITIALIZED, "CORE",
                  "Thread must be in Initialized state to call Create");
        return false;
    }
    // A thread that ended by itself (OnStart or OnTick said no) is still ours to join.
    if (m_pThread)
    {
        m_pStopRequest->Set();
        JoinThread();
    }
    m_uPeriod = period;
    m_iPriority = priority;
    // Cleared only after the join above, because the old thread sets its stopped event as its last
    // step.
    m_pStarted->Reset();
    m_pStopRequest->Reset();
    m_pStopped->Reset();
    m_uThreadId.store(0);

    ThreadState* state = new ThreadState;
    try
    {
        state->thread = std::thread([this] { ThreadMain(); });
    }
    catch (...)
    {
        // m_pThread is still null here, so a later Create can try again.
        delete state;
        return false;
    }
    m_pThread = state;
    SetThreadName(state->thread.native_handle(), name);
    std::this_thread::yield();
    return true;
}

void oxThreadCtrl::ThreadMain()
{
    // Stored by the thread itself before any callback, so that Stop can recognise a call made from
    // OnStart, OnTick or OnStop.
    m_uThreadId.store(oxGetCurrentThreadId());
    if (OnStart())
    {
        m_iStatus.store(E_THREAD_RUNNING);
        m_pStarted->Set();
        for (;;)
        {
            // This wait is also the tick timer, so the first tick comes one period after OnStart.
            // The time spent in OnTick adds to the period: 20 ms with a 5 ms tick gives about 25
            // ms from tick to tick.
            if (m_pStopRequest->Wait(m_uPeriod))
                break;
            if (!OnTick())
                m_pStopRequest->Set();
        }
        m_iStatus.store(E_THREAD_INITIALIZED);
        OnStop();
    }
    // Also reached when OnStart refuses, without OnStop, so that a waiting Stop is released in
    // that case too.
    m_pStopped->Set();
}

void oxThreadCtrl::Stop(u32 timeout)
{
    m_pStopRequest->Set();
    // From the controlled thread itself only the request can be made; the owner joins later.
    if (m_uThreadId.load() == oxGetCurrentThreadId() && !m_pStopped->IsSet())
        return;
    if (m_pThread)
    {
        // The timeout only decides when the warning is logged; the join below has no limit.
        if (!m_pStopped->Wait(timeout))
            OX_WARNING("CORE", "oxThreadCtrl::Stop: thread %u did not stop within %u ms, waiting for it",
                       m_uThreadId.load(), timeout);
        JoinThread();
    }
    m_pStarted->Reset();
    m_pStopRequest->Reset();
    // After a completed Stop this event is clear again, so WaitForStopped doesn't report the
    // earlier end.
    m_pStopped->Reset();
    m_iStatus.store(E_THREAD_INITIALIZED);
}

void oxThreadCtrl::JoinThread()
{
    if (!m_pThread)
        return;
    if (m_pThread->thread.joinable())
        m_pThread->thread.join();
    delete m_pThread;
    m_pThread = nullptr;
}

bool oxThreadCtrl::IsRunning() const
{
    return m_iStatus.load() == E_THREAD_RUNNING && m_pStarted->IsSet() && !m_pStopped->IsSet();
}

bool oxThreadCtrl::WaitForStopped(u32 timeout) const { return m_pStopped->Wait(timeout); }

s32 oxThreadCtrl::GetStatus() const { return m_iStatus.load(); }

void oxThreadCtrl::GetThreadName(char* buffer, u32 size) const
{
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    if (m_pThread && m_pThread->thread.joinable())
        ::GetThreadName(m_pThread->thread.native_handle(), buffer, size);
}
