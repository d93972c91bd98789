#pragma once
// Base of every record that travels through a connection's queues: requests
// on their way to the network thread, notifications on their way to scripts.
#include "oxTypes.h"

// Record type ids; the full list is generated from the service definitions.
enum vknEContainer : s32;

class vknContainer
{
public:
    vknContainer() : m_uRequestID(0) {}
    virtual ~vknContainer() {}
    virtual vknEContainer GetType() const = 0;

    u32 GetRequestID() const { return m_uRequestID; }
    void SetRequestID(u32 id) { m_uRequestID = id; }

private:
    u32 m_uRequestID;
};
