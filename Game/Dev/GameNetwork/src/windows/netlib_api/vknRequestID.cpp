/*
 * Numbers requests from one process-wide counter and moves each stamped record into its
 * connection's outgoing queue.
 */
#include "vknRequestID.h"

#include "oxLog.h"
#include "vknContainer.h"
#include "vknPipeManager.h"

std::atomic<u32> gLastRequestID{0};

u32 vknNextRequestID()
{
    u32 id = gLastRequestID.fetch_add(1, std::memory_order_relaxed) + 1;
    // After 0xFFFFFFFF the sum wraps to 0, so a second draw returns 1.
    while (id == 0)
        id = gLastRequestID.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

u32 vknQueueRequest(vknPipeManager* pipes, vknContainer* record)
{
    if (!pipes)
    {
        delete record;
        OX_ERROR("NETWORK", "Request dropped: the service has no connection queues");
        return 0;
    }
    const u32 id = vknNextRequestID();
    record->SetRequestID(id);
    pipes->Outgoing().Push(record);
    return id;
}
