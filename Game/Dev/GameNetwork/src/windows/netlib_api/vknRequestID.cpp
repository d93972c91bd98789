#include "vknRequestID.h"

std::atomic<u32> gLastRequestID{0};

u32 vknNextRequestID()
{
    u32 id = gLastRequestID.fetch_add(1, std::memory_order_relaxed) + 1;
    while (id == 0)
        id = gLastRequestID.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}
