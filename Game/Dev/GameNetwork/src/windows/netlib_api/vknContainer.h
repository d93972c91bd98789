#pragma once
// Base of every record that travels through a connection's queues: requests
// on their way to the network thread, notifications on their way to scripts.
#include "oxTypes.h"

// Record type ids; the full list is generated from the service definitions.
enum vknEContainer : s32;

class vknContainer
{
public:
    // Least memory counted for a record: the object and its queue node.
    static constexpr u64 E_MIN_BYTE_COST = 64;

    vknContainer() : m_uRequestID(0), m_uByteCost(E_MIN_BYTE_COST) {}
    virtual ~vknContainer() {}
    virtual vknEContainer GetType() const = 0;

    u32 GetRequestID() const { return m_uRequestID; }
    void SetRequestID(u32 id) { m_uRequestID = id; }
    // Memory the record is counted for in a queue's byte budget.
    u64 GetByteCost() const { return m_uByteCost; }
    void SetByteCost(u64 bytes) { m_uByteCost = bytes; }

private:
    u32 m_uRequestID;
    u64 m_uByteCost;
};
