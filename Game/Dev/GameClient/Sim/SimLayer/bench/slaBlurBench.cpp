// One blur pass over a 1024 x 1024 array layer against a copy of the same 4 MB of
// cells: the pass should take at most 8 times the copy.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cstring>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "slaLayerArray.h"

namespace
{
// 1024 x 1024 cells of 4 bytes make the 4 MB that both benchmarks handle.
constexpr u32 kSide = 1024;

// Built on the first call and kept for the whole run, so repeated calls of the benchmark don't pay
// for it again.
slaLayerArray& TheLayer()
{
    static slaLayerArray* s_pLayer = [] {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        auto* layer = new slaLayerArray();
        layer->SetCellCount(kSide, kSide);
        layer->Initialize();
        // Fills the grid with uneven values from 0 to 100: cell (1, 2) gets (31 + 34) % 101 = 65.
        for (u32 y = 0; y < kSide; ++y)
            for (u32 x = 0; x < kSide; ++x)
                layer->GetGrid()(x, y) = (f32)((x * 31 + y * 17) % 101);
        return layer;
    }();
    return *s_pLayer;
}

void BlurPass(benchmark::State& state)
{
    slaLayerArray& layer = TheLayer();
    for (auto _ : state)
    {
        // The grid isn't refilled, so each pass blurs the result of the one before.
        layer.Blur(1.0f);
        benchmark::DoNotOptimize(layer.GetGrid().GetData());
    }
}

void CopyFourMegabytes(benchmark::State& state)
{
    std::vector<f32> from(kSide * kSide, 1.0f), to(kSide * kSide);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(f32));
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the copy.
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BlurPass);
BENCHMARK(CopyFourMegabytes);

int main(int argc, char** argv)
{
    // The two names must match the registered functions, or there is no pair to compare.
    return tfRunBenchmarksWithRatio(argc, argv, "BlurPass", "CopyFourMegabytes",
                                    "one blur pass over the time of a 4 MB copy (target at most 8)");
}
