// Small-block allocation: node allocator and memory manager against malloc/free.
// Each iteration allocates a batch of blocks and frees them again, so the figures are per
// allocate+free pair with several blocks alive at once.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>

#include "oxMem.h"
#include "oxMemAllocator.h"

namespace
{
const int k_Batch = 64;

void BM_MallocFree(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0));
    void* blocks[k_Batch];
    for (auto _ : state)
    {
        for (int i = 0; i < k_Batch; ++i)
        {
            blocks[i] = malloc(bytes);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < k_Batch; ++i)
            free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * k_Batch);
}

void BM_NodeAllocGetRelease(benchmark::State& state)
{
    const u64 bytes = u64(state.range(0));
    oxMemNodeAlloc nodes;
    nodes.Reset(u32(bytes), 1024, 0);
    void* blocks[k_Batch];
    for (auto _ : state)
    {
        for (int i = 0; i < k_Batch; ++i)
        {
            blocks[i] = nodes.Get(bytes);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = k_Batch; i > 0; --i)
            nodes.Release(blocks[i - 1], bytes);
    }
    state.SetItemsProcessed(state.iterations() * k_Batch);
}

// The whole manager: lock, block record, statistics and address table.
void BM_OxMemAllocateFree(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0));
    oxMem mem;
    mem.Setup(30, "Bench", 1024, 1024, u32(bytes), 0);
    void* blocks[k_Batch];
    for (auto _ : state)
    {
        for (int i = 0; i < k_Batch; ++i)
        {
            blocks[i] = mem.AllocateBlock(bytes, 1, 30, E_ALLOC_RAW, __FILE__, __LINE__);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = k_Batch; i > 0; --i)
            mem.FreeBlock(blocks[i - 1], E_ALLOC_RAW, __FILE__, __LINE__);
    }
    state.SetItemsProcessed(state.iterations() * k_Batch);
}
// The path game code takes (oxMem::Allocate + oxMem::Free on the process-wide manager) against
// malloc/free, timed batch by batch in turn so that both see the same machine load. Allocator
// 39 ("SceneGraph", 256-byte nodes) serves 16 to 256 bytes from nodes and 4096 from the heap.
// Counters: ox_ns and malloc_ns, thread CPU time per allocate+free pair; time_ratio = ox_ns /
// malloc_ns; throughput_ratio = its inverse, oxMem's operations per second over malloc's.
// The C library keeps its default tuning, as in the game: 4096-byte batches may hand
// freed pages back to the system on both sides.
const u32 k_BenchAllocator = 39;

const int k_Rounds = 16; // batches per timed stretch

// Thread CPU time, so that a thread put aside by the system does not count.
double ThreadNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

template <class A, class F>
double TimeBatches(void** blocks, size_t bytes, A&& allocate, F&& release)
{
    const double start = ThreadNs();
    for (int round = 0; round < k_Rounds; ++round)
    {
        for (int i = 0; i < k_Batch; ++i)
        {
            blocks[i] = allocate(bytes);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = k_Batch; i > 0; --i)
            release(blocks[i - 1]);
    }
    return ThreadNs() - start;
}

void BM_OxMemAgainstMalloc(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0));
    void* blocks[k_Batch];
    double oxNs = 0, mallocNs = 0;
    for (auto _ : state)
    {
        mallocNs += TimeBatches(
            blocks, bytes, [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
        oxNs += TimeBatches(
            blocks, bytes,
            [](size_t n) { return oxMem::Allocate(n, 1, k_BenchAllocator, E_ALLOC_RAW, __FILE__, __LINE__); },
            [](void* p) { oxMem::Free(p, E_ALLOC_RAW, __FILE__, __LINE__); });
    }
    const double pairs = double(state.iterations()) * k_Batch * k_Rounds;
    state.counters["ox_ns"] = benchmark::Counter(oxNs / pairs, benchmark::Counter::kAvgThreads);
    state.counters["malloc_ns"] = benchmark::Counter(mallocNs / pairs, benchmark::Counter::kAvgThreads);
    if (state.threads() == 1)
        state.counters["time_ratio"] = oxNs / mallocNs;
    else
        state.counters["throughput_ratio"] = benchmark::Counter(mallocNs / oxNs, benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations() * k_Batch * k_Rounds * 2);
}
} // namespace

BENCHMARK(BM_OxMemAgainstMalloc)->Arg(16)->Arg(64)->Arg(256)->Arg(4096);
BENCHMARK(BM_OxMemAgainstMalloc)->Arg(16)->Arg(64)->Arg(256)->Arg(4096)->Threads(4)->UseRealTime();
BENCHMARK(BM_MallocFree)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_NodeAllocGetRelease)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_OxMemAllocateFree)->RangeMultiplier(2)->Range(16, 256);
