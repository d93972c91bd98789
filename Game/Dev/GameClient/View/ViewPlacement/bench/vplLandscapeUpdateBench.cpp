// The entity landscape update's Compute over a 64 x 64-cell footprint with ten
// neighbour buildings, against a plain loop making the same height reads and
// writes over the same cells. The ratio row times both in turn.
#include <benchmark/benchmark.h>

#include <chrono>

#include "vplLandscapeEntityUpdate.h"
#include "vplLandscapeWorld.h"

namespace
{
struct vplBenchCity
{
    vplBenchCity() : m_oWorld(128, 10.0f), m_oUpdate(Params())
    {
        m_oWorld.SetWater(-100.0f);
        // Ten buildings over the footprint, their ground below the terrain.
        for (u32 i = 0; i < 10; ++i)
            m_oWorld.AddBuilding(-24.0f + 12.0f * (f32)(i % 5), -12.0f + 24.0f * (f32)(i / 5), 6.0f, 14.0f, 1.0f);
        m_oUpdate.Setup(P3f(0, 0, 6.0f), P3f(0, 0, 1), vplLandscapeWorld::Square(0, 0, 64), nullptr);
        m_vPlain.assign(m_oUpdate.GetGrid().size(), vplLandscapeUpdate::s_fNoHeight);
    }
    static vplTerraformingParams Params()
    {
        vplTerraformingParams params;
        params.m_fLevelWidth = 0.0f;
        params.m_fCutWidth = 0.0f;
        return params;
    }
    // The same height reads and writes without the rules: each cell's present
    // height, one proposed height per neighbour (the lowest kept), its target written.
    void PlainLoop()
    {
        const lndHeightMap& landscape = m_oWorld.Landscape();
        const P2s32 origin = m_oUpdate.GetOrigin();
        const P2u32 size = m_oUpdate.GetSize();
        u32 k = 0;
        for (u32 row = 0; row < size.y; ++row)
            for (u32 column = 0; column < size.x; ++column, ++k)
            {
                f32 target = landscape.GetHeight((u32)origin.x + column, (u32)origin.y + row);
                for (f32 proposed : m_afNeighbourHeights)
                    target = proposed < target ? proposed : target;
                m_vPlain[k] = target;
            }
        benchmark::DoNotOptimize(m_vPlain.data());
        benchmark::ClobberMemory();
    }
    void Compute()
    {
        m_oUpdate.Compute();
        benchmark::DoNotOptimize(m_oUpdate.GetGrid().data());
        benchmark::ClobberMemory();
    }

    vplLandscapeWorld m_oWorld;
    vplLandscapeEntityUpdate m_oUpdate;
    oxVector<f32> m_vPlain;
    f32 m_afNeighbourHeights[10] = {5.0f, 6.0f, 4.0f, 7.0f, 5.5f, 6.5f, 4.5f, 8.0f, 3.0f, 9.0f};
};

void BM_EntityUpdateCompute(benchmark::State& state)
{
    vplBenchCity city;
    for (auto _ : state)
        city.Compute();
    state.counters["cells"] = (double)city.m_oUpdate.GetGrid().size();
}
BENCHMARK(BM_EntityUpdateCompute);

// As a placement preview does each frame: the records are made again first.
void BM_EntityUpdateComputeWithNewRecords(benchmark::State& state)
{
    vplBenchCity city;
    for (auto _ : state)
    {
        city.m_oWorld.Manager().Clear();
        city.Compute();
    }
}
BENCHMARK(BM_EntityUpdateComputeWithNewRecords);

void BM_PlainHeightLoop(benchmark::State& state)
{
    vplBenchCity city;
    for (auto _ : state)
        city.PlainLoop();
}
BENCHMARK(BM_PlainHeightLoop);

void BM_EntityUpdateComputeOverPlainLoop(benchmark::State& state)
{
    vplBenchCity city;
    using Clock = std::chrono::steady_clock;
    f64 compute = 0.0, plain = 0.0;
    bool computeFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool doCompute = (side == 0) == computeFirst;
            const auto start = Clock::now();
            if (doCompute)
                city.Compute();
            else
                city.PlainLoop();
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doCompute ? compute : plain) += seconds;
        }
        computeFirst = !computeFirst;
    }
    state.counters["ratio"] = plain > 0.0 ? compute / plain : 0.0;
}
BENCHMARK(BM_EntityUpdateComputeOverPlainLoop);
} // namespace
