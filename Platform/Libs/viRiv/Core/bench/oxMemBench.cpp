// Small-block allocation: node allocator and memory manager against malloc/free.
// Each iteration allocates a batch of blocks and frees them again, so the figures are per
// allocate+free pair with several blocks alive at once.
#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK(BM_MallocFree)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_NodeAllocGetRelease)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_OxMemAllocateFree)->RangeMultiplier(2)->Range(16, 256);
