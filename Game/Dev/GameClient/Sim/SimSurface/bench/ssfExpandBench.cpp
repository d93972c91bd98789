// The expand operation's compute of a plaza, as the plaza tool runs it on every
// frame while it moves: 20 candidates around it against 80 (target: 80 at most
// 4.5 times the 20). Times are CPU times per call, with the sequential tessellator.
#include <benchmark/benchmark.h>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cbPools.h"
#include "oxMem.h"
#include "ssfExpandGoldenScene.h"
#include "ssfVertexBuffer.h"

namespace
{
void ComputePlaza(benchmark::State& state, u32 candidates)
{
    tfEnsureStringTable();
    ssfSurfaceManager manager(nullptr);
    manager.Init();
    cmIgniteContext context;
    manager.Ignite(context);
    // The sequential split: an OpenMP team per small outline would be most of the time.
    manager.SetTesselatorOMP(0);
    {
        ssfExpandGoldenScene scene;
        scene.MakeCandidates(candidates);
        for (auto _ : state)
        {
            ssfExpandResult result;
            benchmark::DoNotOptimize(scene.Compute(candidates, result));
            for (ssfVertexBuffer* buffer : result.m_vVertexBuffers)
                OX_DELETE(buffer);
        }
    }
    manager.Stop();
    manager.Exit();
}

void BuilderPlaza20(benchmark::State& state) { ComputePlaza(state, 20); }
void BuilderPlaza80(benchmark::State& state) { ComputePlaza(state, 80); }
} // namespace

BENCHMARK(BuilderPlaza20)->Unit(benchmark::kMillisecond);
BENCHMARK(BuilderPlaza80)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "BuilderPlaza80", "BuilderPlaza20",
                                    "mesh builder, 80 candidates over 20 (target <= 4.5)");
}
