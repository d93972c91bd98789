#pragma once
// The re-entrant lock of a node's child list, held inside the node: an owner word and a depth,
// no system object to make or free. The owning thread may enter again and leaves as often as it
// entered; another thread spins, then yields, until the owner has left.
#include <atomic>
#include <cstdint>

#include "oxTypes.h"

class sgNodeLock
{
public:
    sgNodeLock() = default;
    sgNodeLock(const sgNodeLock&) = delete;
    sgNodeLock& operator=(const sgNodeLock&) = delete;

    void Enter()
    {
        const uintptr_t self = Self();
        if (m_uOwner.load(std::memory_order_relaxed) == self)
        {
            ++m_uDepth;
            return;
        }
        uintptr_t free = 0;
        if (!m_uOwner.compare_exchange_strong(free, self, std::memory_order_acquire, std::memory_order_relaxed))
            WaitAndEnter(self);
        m_uDepth = 1;
    }
    void Leave()
    {
        if (--m_uDepth == 0)
            m_uOwner.store(0, std::memory_order_release);
    }
    // Enter without waiting: false when another thread holds the lock.
    bool TryEnter();

private:
    // A word no other running thread has: the address of a thread-local byte.
    static uintptr_t Self()
    {
        static thread_local char s_Marker;
        return reinterpret_cast<uintptr_t>(&s_Marker);
    }
    [[gnu::noinline]] void WaitAndEnter(uintptr_t self);

    std::atomic<uintptr_t> m_uOwner{0};
    u32 m_uDepth = 0;
};

// Holds a node lock for the life of a scope.
class sgNodeLockScope
{
public:
    explicit sgNodeLockScope(sgNodeLock& lock) : m_Lock(lock) { m_Lock.Enter(); }
    ~sgNodeLockScope() { m_Lock.Leave(); }
    sgNodeLockScope(const sgNodeLockScope&) = delete;
    sgNodeLockScope& operator=(const sgNodeLockScope&) = delete;

private:
    sgNodeLock& m_Lock;
};
