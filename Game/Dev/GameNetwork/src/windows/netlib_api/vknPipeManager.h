#pragma once
// The two queues of one connection: notifications coming in, requests going out.
#include "vknMessageQueue.h"

class vknPipeManager
{
public:
    // A peer that floods the connection cannot grow the incoming queue without bound.
    static constexpr u32 E_INCOMING_LIMIT = 100000;

    vknPipeManager() { m_Incoming.SetLimit(E_INCOMING_LIMIT); }

    vknMessageQueue& Incoming() { return m_Incoming; }
    vknMessageQueue& Outgoing() { return m_Outgoing; }

    void FlushAll()
    {
        m_Incoming.Flush();
        m_Outgoing.Flush();
    }

private:
    vknMessageQueue m_Incoming;
    vknMessageQueue m_Outgoing;
};
