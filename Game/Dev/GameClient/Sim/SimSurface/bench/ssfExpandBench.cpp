// The expand operation's compute of a plaza, as the plaza tool runs it on every
// frame while it moves, with each expander: the mesh builder and the expansion
// front within 1.5 times each other among 20 candidates, and 80 candidates at
// most 4.5 times 20 with each, apart and in turn. Times are CPU times per call, with the
// shipped tessellator.
#include <benchmark/benchmark.h>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cbPools.h"
#include "oxMem.h"
#include "ssfExpandGoldenScene.h"
#include "ssfVertexBuffer.h"

namespace
{
void ComputePlaza(benchmark::State& state, u32 candidates, u32 expander)
{
    tfEnsureStringTable();
    ssfSurfaceManager manager(nullptr);
    manager.Init();
    cmIgniteContext context;
    manager.Ignite(context);
    manager.SetExpander(expander);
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

// The mesh builder and the expansion front in turn on the same scene (the manager's
// expander switched between them): counter "ratio" is the builder's time over the
// front's, which a change of load on the machine leaves alone.
void BuilderOverFrontInTurn(benchmark::State& state)
{
    tfEnsureStringTable();
    ssfSurfaceManager manager(nullptr);
    manager.Init();
    cmIgniteContext context;
    manager.Ignite(context);
    {
        ssfExpandGoldenScene scene;
        scene.MakeCandidates(20);
        auto timeCompute = [&](u32 expander) {
            manager.SetExpander(expander);
            ssfExpandResult result;
            const double seconds = tfTimeThreadCPU([&] { benchmark::DoNotOptimize(scene.Compute(20, result)); });
            for (ssfVertexBuffer* buffer : result.m_vVertexBuffers)
                OX_DELETE(buffer);
            return seconds;
        };
        tfBenchSidesInTurn(
            state, [&] { return timeCompute(0); }, [&] { return timeCompute(1); });
    }
    manager.Stop();
    manager.Exit();
}

void BuilderPlaza20(benchmark::State& state) { ComputePlaza(state, 20, 0); }
void BuilderPlaza80(benchmark::State& state) { ComputePlaza(state, 80, 0); }
void FrontPlaza20(benchmark::State& state) { ComputePlaza(state, 20, 1); }
void FrontPlaza80(benchmark::State& state) { ComputePlaza(state, 80, 1); }
} // namespace

BENCHMARK(BuilderPlaza20)->Unit(benchmark::kMillisecond);
BENCHMARK(BuilderPlaza80)->Unit(benchmark::kMillisecond);
BENCHMARK(FrontPlaza20)->Unit(benchmark::kMillisecond);
BENCHMARK(FrontPlaza80)->Unit(benchmark::kMillisecond);
BENCHMARK(BuilderOverFrontInTurn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("BuilderPlaza20", "FrontPlaza20",
                        "mesh builder over expansion front, 20 candidates (target <= 1.5)");
    reporter.PrintRatio("FrontPlaza20", "BuilderPlaza20",
                        "expansion front over mesh builder, 20 candidates (target <= 1.5)");
    reporter.PrintRatio("BuilderPlaza80", "BuilderPlaza20", "mesh builder, 80 candidates over 20 (target <= 4.5)");
    reporter.PrintRatio("FrontPlaza80", "FrontPlaza20", "expansion front, 80 candidates over 20 (target <= 4.5)");
    return 0;
}
