#pragma once
// Starts loading the cache line that holds an address, so that reads asked for
// together wait for memory together. The instruction is an asm statement with side
// effects: GCC may drop a plain __builtin_prefetch with a function it takes for one
// without effects (one that only prefetches and returns nothing). The address travels
// in a register and is never dereferenced, so a null or stale one is harmless.
[[gnu::always_inline]] inline void sbPrefetch(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
#endif
}
