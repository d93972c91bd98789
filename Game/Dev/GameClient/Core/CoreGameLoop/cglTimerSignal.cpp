#include "cglTimerSignal.h"

#include "oxLog.h"

cglTimerSignal::cglTimerSignal() : m_bPaused(false), m_pTimer(nullptr) {}

cglTimerSignal::~cglTimerSignal() = default;

void cglTimerSignal::Fire()
{
    // Without a timer there is no frame to describe; handlers would get a made-up one.
    OX_ASSERT(m_pTimer, "APPLI", "[cglTimerSignal::Fire] NULL pointer!");
    if (!m_pTimer)
        return;
    cglTimeDesc desc;
    m_pTimer->FillTimeDesc(desc);
    m_Signal(desc);
}

boost::signals2::connection cglTimerSignal::Connect(const cglTimerHandler& handler)
{
    if (!handler)
        return boost::signals2::connection();
    return m_Signal.connect(handler, boost::signals2::at_back);
}

void cglTimerSignal::ConnectFront(const HandlerList& handlers, ConnectionList* connections)
{
    // Each goes to the front, so walk the list backwards to keep its order.
    for (size_t i = handlers.size(); i-- > 0;)
    {
        if (!handlers[i])
            continue;
        boost::signals2::connection c = m_Signal.connect(handlers[i], boost::signals2::at_front);
        if (connections)
            connections->push_back(c);
    }
}

void cglTimerSignal::ConnectBack(const HandlerList& handlers, ConnectionList* connections)
{
    for (const cglTimerHandler& handler : handlers)
    {
        if (!handler)
            continue;
        boost::signals2::connection c = m_Signal.connect(handler, boost::signals2::at_back);
        if (connections)
            connections->push_back(c);
    }
}
