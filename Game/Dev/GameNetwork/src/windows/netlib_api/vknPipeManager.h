#pragma once
// The two queues of one connection: notifications coming in, requests going out.
#include "vknMessageQueue.h"

class vknPipeManager
{
public:
    // A peer that floods the connection cannot grow the incoming queue without
    // bound, in records or in the bytes they decoded into.
    static constexpr u32 E_INCOMING_LIMIT = 100000;
    static constexpr u64 E_INCOMING_BYTE_LIMIT = 64u << 20;

    vknPipeManager()
    {
        m_Incoming.SetLimit(E_INCOMING_LIMIT);
        m_Incoming.SetByteLimit(E_INCOMING_BYTE_LIMIT);
    }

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
