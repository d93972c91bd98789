#pragma once
// Thread control: the process-wide threading switch, thread naming and
// oxThreadCtrl, the base of long-lived periodic threads.
#include <atomic>

#include "oxCriticalSection.h"
#include "oxTypes.h"

// One process-wide switch, on at start. When off, thread-pool jobs run at once
// on the caller's thread (the application clears it for "Application/UseThreading"
// false, the game-graphics manager at its start).
void oxSetThreadingEnabled(bool enabled);
bool oxIsThreadingEnabled();

// Names the calling thread (cut to the 15 characters the system keeps).
void oxSetCurrentThreadName(const char* name);
// The calling thread's system name, empty when unknown.
void oxGetCurrentThreadName(char* buffer, u32 size);
// A small number identifying the calling thread (the kernel thread id).
u32 oxGetCurrentThreadId();
// Suspends the calling thread for at least that long; 0 only gives way to other threads.
void oxSleepCurrentThread(u32 milliseconds);

class oxEvent;

class oxThreadCtrl
{
public:
    enum EStatus : s32
    {
        E_THREAD_INITIALIZED = 1,
        E_THREAD_RUNNING = 2,
    };

    oxThreadCtrl();
    virtual ~oxThreadCtrl();
    oxThreadCtrl(const oxThreadCtrl&) = delete;
    oxThreadCtrl& operator=(const oxThreadCtrl&) = delete;

    // Starts the thread; OnTick runs every period milliseconds until a stop.
    // The priority is kept but not applied (raising it needs privileges on Linux).
    virtual bool Create(const char* name, s32 priority, u32 period);
    // Asks the thread to stop and waits for it to end. The thread is always joined
    // before its events are reset, also when it outlives the timeout.
    virtual void Stop(u32 timeout);
    virtual void ThreadMain();

    virtual bool OnStart() = 0;
    virtual bool OnTick() = 0;
    virtual void OnStop() = 0;

    bool IsRunning() const;
    // Waits until the thread has set its stopped event; true when it did within the time.
    bool WaitForStopped(u32 timeout) const;
    s32 GetStatus() const;
    u32 GetPeriod() const { return m_uPeriod; }
    s32 GetPriority() const { return m_iPriority; }
    u32 GetThreadId() const { return m_uThreadId; }
    // The system name of the controlled thread, empty when there is none.
    void GetThreadName(char* buffer, u32 size) const;

protected:
    oxCriticalSection m_Lock; // for the use of derived classes

private:
    struct ThreadState;
    void JoinThread();

    u32 m_uPeriod = 0;
    ThreadState* m_pThread = nullptr; // the system thread, null when none was started
    oxEvent* m_pStarted;              // manual reset
    oxEvent* m_pStopRequest;          // manual reset
    oxEvent* m_pStopped;              // manual reset
    std::atomic<s32> m_iStatus{E_THREAD_INITIALIZED};
    s32 m_iPriority = 0;
    std::atomic<u32> m_uThreadId{0};
};
