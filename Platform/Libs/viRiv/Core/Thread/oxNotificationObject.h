#pragma once
// Counting semaphore (oxNotificationObject) and manual/auto-reset event (oxEvent),
// both on a mutex and a condition variable.
#include "oxTypes.h"

class oxNotificationObject
{
public:
    enum
    {
        E_MAX_COUNT = 100
    };

    oxNotificationObject();
    virtual ~oxNotificationObject();
    oxNotificationObject(const oxNotificationObject&) = delete;
    oxNotificationObject& operator=(const oxNotificationObject&) = delete;

    // Raises the count by one; a raise beyond the maximum is lost.
    void Notify();
    // Waits until the count is above 0 and takes one; false only when the wait fails.
    bool Wait();
    // Waits at most that long; a time-out also answers true (only a failed wait is false).
    bool Wait(u32 milliseconds);
    // Like Wait(ms) but tells a time-out apart: true only when a unit was taken.
    bool TryWait(u32 milliseconds);

    s32 GetCount() const;
    const char* GetName() const { return m_szName; }

private:
    struct State;
    State* m_pState;
    char m_szName[32]; // "NotifyMe%d"
};

class oxEvent
{
public:
    explicit oxEvent(bool manualReset = true, bool signalled = false);
    ~oxEvent();
    oxEvent(const oxEvent&) = delete;
    oxEvent& operator=(const oxEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was (or became) set within the time; an auto-reset event is then reset.
    bool Wait(u32 milliseconds);
    void Wait();

private:
    struct State;
    State* m_pState;
    bool m_bManualReset;
};
