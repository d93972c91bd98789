// 1M ground heights asked of the landscape on a 1024-sample map along walkers' paths against a
// plain bilinear interpolation over the same float array at the same points (both read four
// samples a point), the two timed apart and in turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "lndTestLandscape.h"

namespace
{
const u32 k_Samples = 1024;
const f32 k_Width = 4096.0f;
const size_t k_Points = 1000000;

struct Scene : lndTestLandscape
{
    Scene()
    {
        lndHeightMap& map = *m_pLandscape->GetHeightMap();
        map.GetFloatMap().Resize(k_Samples, k_Samples);
        for (u32 j = 0; j < k_Samples; ++j)
            for (u32 i = 0; i < k_Samples; ++i)
                map.SetRawHeight((s32)i, (s32)j, 0.01f * std::sin((f32)i * 0.013f) * std::cos((f32)j * 0.021f));
        map.SetSize(k_Width, k_Width);
        map.SetScale(4096.0f);
        // As traffic and placement ask: 1000 walkers, each 1000 steps of about a metre from
        // a random start, so that neighbouring queries share cells.
        u32 seed = 12345;
        const auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return (f32)(seed >> 8) / 16777216.0f - 0.5f;
        };
        m_vPoints.reserve(k_Points * 2);
        for (size_t walker = 0; walker < 1000; ++walker)
        {
            f32 x = next() * k_Width, y = next() * k_Width;
            const f32 dx = next() * 2.0f, dy = next() * 2.0f;
            for (size_t step = 0; step < k_Points / 1000; ++step)
            {
                m_vPoints.push_back(x);
                m_vPoints.push_back(y);
                x += dx + next() * 0.25f;
                y += dy + next() * 0.25f;
            }
        }
    }
    std::vector<f32> m_vPoints;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The 1M heights asked of the landscape once.
void AskLandscape(const Scene& scene)
{
    const lndLandscape& landscape = *scene.m_pLandscape;
    f32 sum = 0.0f;
    for (size_t i = 0; i < k_Points; ++i)
        sum += landscape.GetHeight(scene.m_vPoints[2 * i], scene.m_vPoints[2 * i + 1]);
    benchmark::DoNotOptimize(sum);
}

// The same points interpolated from the float array once.
void AskPlainBilinear(const Scene& scene)
{
    const lndHeightMap& map = *scene.m_pLandscape->GetHeightMap();
    const f32* data = map.GetFloatMap().GetData();
    const f32 scale = map.GetScale(), cell = k_Width / (f32)k_Samples, half = k_Width * 0.5f;
    const s32 last = (s32)k_Samples - 1;
    f32 sum = 0.0f;
    for (size_t i = 0; i < k_Points; ++i)
    {
        const f32 gx = (scene.m_vPoints[2 * i] + half) / cell, gy = (scene.m_vPoints[2 * i + 1] + half) / cell;
        const f32 fx = std::floor(gx), fy = std::floor(gy);
        const s32 x0 = std::min(std::max((s32)fx, 0), last), y0 = std::min(std::max((s32)fy, 0), last);
        const s32 x1 = std::min(x0 + 1, last), y1 = std::min(y0 + 1, last);
        const f32 a = gx - fx, b = gy - fy;
        const f32 h00 = data[x0 + y0 * k_Samples], h10 = data[x1 + y0 * k_Samples];
        const f32 h01 = data[x0 + y1 * k_Samples], h11 = data[x1 + y1 * k_Samples];
        const f32 low = h00 + a * (h10 - h00), high = h01 + a * (h11 - h01);
        sum += (low + b * (high - low)) * scale;
    }
    benchmark::DoNotOptimize(sum);
}

void LandscapeGetHeight(benchmark::State& state)
{
    const Scene& scene = TheScene();
    for (auto _ : state)
        AskLandscape(scene);
}

void PlainBilinear(benchmark::State& state)
{
    const Scene& scene = TheScene();
    for (auto _ : state)
        AskPlainBilinear(scene);
}

// Both sides in turn, the order swapped every iteration, so that a change of load on the machine
// hits both alike. Counter "ratio" is the landscape's time over the plain interpolation's.
void LandscapeAndPlainInTurn(benchmark::State& state)
{
    const Scene& scene = TheScene();
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { AskLandscape(scene); }); },
        [&] { return tfTimeThreadCPU([&] { AskPlainBilinear(scene); }); });
}
} // namespace

BENCHMARK(LandscapeGetHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(LandscapeAndPlainInTurn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(
        argc, argv, "LandscapeGetHeight", "PlainBilinear",
        "1M landscape heights over a plain bilinear interpolation, timed apart (the target of "
        "at most 1.5 is on the in-turn row)");
}
