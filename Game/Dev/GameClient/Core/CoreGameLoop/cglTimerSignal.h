#pragma once
// One per-frame update signal of the scheduler. This header pulls in
// Boost.Signals2: include it only in the units that fire the signals or
// connect handler lists (managers connect through cglTimer::Connect).
#include <boost/signals2/signal.hpp>

#include "cglTimer.h"
#include "oxVector.h"

class cglTimerSignal
{
public:
    typedef boost::signals2::signal<void(const cglTimeDesc&)> Signal;
    typedef oxVector<cglTimerHandler> HandlerList;
    typedef oxVector<boost::signals2::connection> ConnectionList;

    cglTimerSignal();
    ~cglTimerSignal();
    cglTimerSignal(const cglTimerSignal&) = delete;
    cglTimerSignal& operator=(const cglTimerSignal&) = delete;

    // Set with the timer's pause by the application's activation handler; firing does not look at it.
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }
    void SetTimer(cglTimer* timer) { m_pTimer = timer; }
    cglTimer* GetTimer() const { return m_pTimer; }

    // Calls every handler, in connection order, with the time description of the timer.
    void Fire();

    // At the back; an empty handler connects nothing (the connection is empty).
    boost::signals2::connection Connect(const cglTimerHandler& handler);
    // After the call the list's handlers come first, in the list's order.
    void ConnectFront(const HandlerList& handlers, ConnectionList* connections = nullptr);
    // At the back, in the list's order.
    void ConnectBack(const HandlerList& handlers, ConnectionList* connections = nullptr);

    u32 GetHandlerCount() const { return (u32)m_Signal.num_slots(); }
    Signal& GetSignal() { return m_Signal; }

private:
    bool m_bPaused;
    cglTimer* m_pTimer;
    Signal m_Signal;
};
