// The building update's tolerance check over a 2 km footprint of 1 m cells
// (4 M cells, one of them out of tolerance) with the terraforming manager's
// OpenMP switch on and four threads, against the same call with the switch
// off. The ratio row times both in turn and checks that they agree.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>

#include "ssfOrientedRect.h"
#include "vplLandscapeBuildingUpdate.h"
#include "vplLandscapeWorld.h"

namespace
{
struct vplToleranceBenchSite
{
    vplToleranceBenchSite() : m_oWorld(2048, 1.0f), m_oUpdate(Params())
    {
        m_oWorld.SetWater(-100.0f);
        // A gentle relief, and one cell far above the building's base.
        lndHeightMap& landscape = m_oWorld.Landscape();
        for (u32 j = 0; j < 2048; ++j)
            for (u32 i = 0; i < 2048; ++i)
                landscape.SetRawHeight((s32)i, (s32)j, 1.0f + (f32)((i * 7 + j * 13) % 17) * 0.25f);
        const P2u32 spike = m_oWorld.CellOf(613.0f, -377.0f);
        landscape.SetRawHeight((s32)spike.x, (s32)spike.y, 60.0f);
        ssfOrientedRect footprint;
        footprint.SetFromCentreAndAxis(P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), 2000.0f, 2000.0f, 0.0f);
        m_oUpdate.BuildFromFootprint(footprint, 3.0f);
        m_oUpdate.SwitchOn();
        omp_set_num_threads(4);
    }
    static vplTerraformingParams Params()
    {
        vplTerraformingParams params;
        params.m_fLevelWidth = 0.0f;
        params.m_fHeightMax = 20.0f;
        return params;
    }
    bool Check(bool parallel)
    {
        m_oWorld.Manager().SetUpdateBuildingOMP(parallel);
        m_oUpdate.CheckTolerance(1);
        const bool out = m_oUpdate.IsOutOfTolerance();
        benchmark::DoNotOptimize(out);
        return out;
    }

    vplLandscapeWorld m_oWorld;
    vplLandscapeBuildingUpdate m_oUpdate;
};

void BM_ToleranceSerial(benchmark::State& state)
{
    vplToleranceBenchSite site;
    for (auto _ : state)
        site.Check(false);
    state.counters["samples"] = (double)site.m_oUpdate.GetToleranceSamples();
}
BENCHMARK(BM_ToleranceSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToleranceFourThreads(benchmark::State& state)
{
    vplToleranceBenchSite site;
    for (auto _ : state)
        site.Check(true);
    state.counters["samples"] = (double)site.m_oUpdate.GetToleranceSamples();
}
BENCHMARK(BM_ToleranceFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Serial time over parallel time, both in wall-clock seconds; 0 when the two
// calls disagree on the flag.
void BM_ToleranceFourThreadsOverSerial(benchmark::State& state)
{
    vplToleranceBenchSite site;
    using Clock = std::chrono::steady_clock;
    f64 serial = 0.0, parallel = 0.0;
    bool parallelFirst = true, agree = true;
    for (auto _ : state)
    {
        bool flags[2] = {false, false};
        for (int side = 0; side < 2; ++side)
        {
            const bool doParallel = (side == 0) == parallelFirst;
            const auto start = Clock::now();
            flags[doParallel ? 1 : 0] = site.Check(doParallel);
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doParallel ? parallel : serial) += seconds;
        }
        agree = agree && flags[0] && flags[1];
        parallelFirst = !parallelFirst;
    }
    state.counters["speedup"] = agree && parallel > 0.0 ? serial / parallel : 0.0;
}
BENCHMARK(BM_ToleranceFourThreadsOverSerial)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
