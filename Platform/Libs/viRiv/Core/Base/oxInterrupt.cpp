/*
 * Holds one signal number for the whole process in a lock-free atomic, with 0 meaning none.
 */
#include "oxInterrupt.h"

#include <atomic>
#include <csignal>

namespace
{
std::atomic<int> s_iInterruptSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt flag is set by a signal handler");
} // namespace

bool oxRequestInterrupt(int signal) noexcept
{
    int none = 0;
    // Succeeds only from 0: after SIGINT, a SIGTERM returns false and SIGINT stays. Relaxed order
    // suffices, as no other data is published with the number.
    return s_iInterruptSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

int oxGetInterruptSignal() noexcept { return s_iInterruptSignal.load(std::memory_order_relaxed); }

void oxClearInterrupt() noexcept { s_iInterruptSignal.store(0, std::memory_order_relaxed); }

const char* oxInterruptSignalName(int signal) noexcept
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}
