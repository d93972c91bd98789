// The node lock's waiting side.
#include "sgNodeLock.h"

#include <thread>

bool sgNodeLock::TryEnter()
{
    const uintptr_t self = Self();
    if (m_uOwner.load(std::memory_order_relaxed) == self)
    {
        ++m_uDepth;
        return true;
    }
    uintptr_t free = 0;
    if (!m_uOwner.compare_exchange_strong(free, self, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    m_uDepth = 1;
    return true;
}

void sgNodeLock::WaitAndEnter(uintptr_t self)
{
    // Child lists are held for a few steps: a short spin first, then the time slice is given up.
    for (u32 round = 0;; ++round)
    {
        if (m_uOwner.load(std::memory_order_relaxed) == 0)
        {
            uintptr_t free = 0;
            if (m_uOwner.compare_exchange_weak(free, self, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
        if (round >= 64)
            std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
        else
            __builtin_ia32_pause();
#endif
    }
}
