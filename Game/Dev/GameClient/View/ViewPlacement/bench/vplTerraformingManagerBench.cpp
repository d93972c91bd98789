// The terraforming manager's GetHeight over 100 pending updates of 10 x 10
// points, asked at every point of their union, against a plain loop over the
// same updates' height arrays taking the same lowest height. The ratio row
// times both in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "vplLandscapeWorld.h"
#include "vplTestFlatUpdate.h"

namespace
{
// The constructor files a hundred updates with the manager and copies their height arrays into a
// vector, so the two passes sum over the same data.
struct vplBenchPending
{
    vplBenchPending() : m_oWorld(256, 1.0f)
    {
        // A 10 x 10 arrangement of updates, 8 points apart: neighbours overlap.
        for (u32 k = 0; k < 100; ++k)
        {
            // Update 37 starts at x = 20 + 8 * 7 = 76, y = 20 + 8 * 3 = 44. Steps of 8 under a
            // width of 10 make neighbours share two columns or rows.
            const s32 x = 20 + 8 * (s32)(k % 10), y = 20 + 8 * (s32)(k / 10);
            auto* update = OX_NEW(2) vplTestFlatUpdate(x, y, 10, 10, 2.0f + 0.01f * (f32)k);
            m_oWorld.Manager().AddUpdate(update);
            m_vPlain.push_back({x, y, update->GetGrid()});
        }
        m_iLow = 20;
        // One past the last covered point: 20 + 72 + 10 = 102. Each pass therefore asks 82 x 82 =
        // 6,724 points, and some update covers each of them.
        m_iHigh = 20 + 8 * 9 + 10;
    }
    f32 ManagerPass() const
    {
        f32 sum = 0.0f;
        for (s32 y = m_iLow; y < m_iHigh; ++y)
            for (s32 x = m_iLow; x < m_iHigh; ++x)
                sum += m_oWorld.Manager().GetHeight((u32)x, (u32)y);
        return sum;
    }
    // The same minimum over the arrays, the terrain where none covers the point.
    f32 PlainPass() const
    {
        f32 sum = 0.0f;
        const lndHeightMap& landscape = m_oWorld.Landscape();
        for (s32 y = m_iLow; y < m_iHigh; ++y)
            for (s32 x = m_iLow; x < m_iHigh; ++x)
            {
                bool any = false;
                f32 lowest = 0.0f;
                for (const Plain& plain : m_vPlain)
                {
                    // A point left of or above the update gives a negative difference, which wraps
                    // to a huge unsigned value, so one comparison rejects both sides: 20 - 28
                    // becomes 4294967288.
                    const u32 i = (u32)(x - plain.x), j = (u32)(y - plain.y);
                    if (i >= 10u || j >= 10u)
                        continue;
                    const f32 height = plain.heights[i + j * 10u];
                    // The flag lets the first covering height in whatever its value; without it
                    // the initial 0 would win over positive heights.
                    if (!any || height < lowest)
                        lowest = height;
                    any = true;
                }
                sum += any ? lowest : landscape.GetHeight(x, y);
            }
        return sum;
    }

    struct Plain
    {
        s32 x, y;
        oxVector<f32> heights;
    };
    // Mutable because the const passes need non-const access to the world.
    mutable vplLandscapeWorld m_oWorld;
    std::vector<Plain> m_vPlain;
    s32 m_iLow = 0, m_iHigh = 0;
};

void BM_ManagerGetHeightOverUnion(benchmark::State& state)
{
    vplBenchPending pending;
    for (auto _ : state)
        benchmark::DoNotOptimize(pending.ManagerPass());
}
BENCHMARK(BM_ManagerGetHeightOverUnion);

void BM_PlainLowestOverUnion(benchmark::State& state)
{
    vplBenchPending pending;
    for (auto _ : state)
        benchmark::DoNotOptimize(pending.PlainPass());
}
BENCHMARK(BM_PlainLowestOverUnion);

void BM_ManagerGetHeightOverPlainLoop(benchmark::State& state)
{
    vplBenchPending pending;
    using Clock = std::chrono::steady_clock;
    f64 manager = 0.0, plain = 0.0;
    bool managerFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            // Side 0 runs the manager when managerFirst is set, side 1 otherwise, so each
            // iteration times both passes once.
            const bool doManager = (side == 0) == managerFirst;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(doManager ? pending.ManagerPass() : pending.PlainPass());
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doManager ? manager : plain) += seconds;
        }
        // Swapping the order spreads cache and frequency effects of going first over both sums.
        managerFirst = !managerFirst;
    }
    state.counters["ratio"] = plain > 0.0 ? manager / plain : 0.0;
}
BENCHMARK(BM_ManagerGetHeightOverPlainLoop);
} // namespace
