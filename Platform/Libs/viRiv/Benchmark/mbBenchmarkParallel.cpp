// The multi-core prime count: an OpenMP loop whose workers add to one counter.
#include <omp.h>

#include <atomic>

#include "mbBenchmark.h"

u32 mbBenchmark::s_CountPrimesParallel(u32 limit)
{
    std::atomic<u32> count{0};
#pragma omp parallel for schedule(dynamic, 1000)
    for (s32 i = 2; i <= (s32)limit; ++i)
        if (s_IsPrime((u32)i))
            count.fetch_add(1, std::memory_order_relaxed);
    return count.load();
}

u32 mbBenchmark::s_MaxThreads() { return (u32)omp_get_max_threads(); }
