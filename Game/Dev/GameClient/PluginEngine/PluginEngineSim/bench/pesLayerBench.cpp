// The environment layer function on a 512 x 512 grid with 1,000 greenery circles
// and the noise, air and demography arrays, against a plain loop over
// std::vector<float> doing the same fill, circle sums, weighted array sums and
// clamp. Both must agree before timing. The ratio printed is function / plain
// loop, aimed at 1.2 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pesLayerFunctions.h"
#include "pesLayerRulesWorld.h"

namespace
{
constexpr u32 k_Side = 512;
constexpr u32 k_Shapes = 1000;
constexpr f32 k_Scene = 4096.0f;

struct pesBenchCircle
{
    f32 x, y, radius, value;
};

// Holds every input twice, once in the simulation's shapes and layer arrays and once in plain
// vectors, so both versions compute from equal data.
class pesLayerBenchCity : public pesLayerRulesWorld
{
public:
    // The fixture is created directly and not by the test runner, so the pure virtual TestBody
    // needs a body, and Build and Destroy have to call SetUp and TearDown themselves.
    void TestBody() override {}
    void Build()
    {
        SetUp();
        IgniteRules();
        // A fixed seed and wrapping u32 arithmetic give the same circles on every run. The first
        // draw is 2732865806; shifted by 8 and taken modulo 4000 it leaves 3257, so the first x is
        // 1257.
        u32 draw = 777u;
        for (u32 i = 0; i < k_Shapes; ++i)
        {
            draw = draw * 1103515245u + 12345u;
            const f32 x = (f32)((draw >> 8) % 4000) - 2000.0f;
            draw = draw * 1103515245u + 12345u;
            const f32 y = (f32)((draw >> 8) % 4000) - 2000.0f;
            // Radii run from 40 to 199 and values from 1 to 30. With centres up to 2000 from the
            // middle of a scene that ends at 2048, some circles can reach over the edge.
            const f32 radius = 40.0f + (f32)((draw >> 4) % 160);
            const f32 value = 1.0f + (f32)(draw % 30);
            ShapeAt("Greenery", x, y, radius, value);
            m_vCircles.push_back({x, y, radius, value});
        }
        for (const char* name : {"Environment", "Array_PollutionNoise", "Array_PollutionAir", "Demography2"})
        {
            slaLayerArray* layer = Array(name);
            layer->SetCellCount(k_Side, k_Side);
            layer->Initialize();
        }
        std::vector<f32>* inputs[] = {&m_vNoise, &m_vAir, &m_vDemography};
        slaLayerArray* arrays[] = {Array("Array_PollutionNoise"), Array("Array_PollutionAir"), Array("Demography2")};
        for (u32 k = 0; k < 3; ++k)
        {
            inputs[k]->resize(k_Side * k_Side);
            for (u32 i = 0; i < k_Side * k_Side; ++i)
            {
                // The factor 7 + k gives each array its own pattern of values from 0 to 49: cell 8
                // holds 6 in the noise array, 14 in the air array and 22 in the demography array.
                const f32 v = (f32)((i * (7 + k)) % 50);
                (*inputs[k])[i] = v;
                arrays[k]->GetGrid().GetData()[i] = v;
            }
        }
        m_pParams->m_fEnvironnementBaseBonus = 20.0f;
        // The plain loop has no landmark, risk or simulation environment term, so these weights
        // are zeroed to keep the two results comparable.
        m_pParams->m_fEnvironnementWeightLandmark = 0.0f;
        m_pParams->m_fEnvironnementWeightRisk = 0.0f;
        m_pParams->m_fEnvironnementWeightSimEnvironment = 0.0f;
        m_vOut.resize(k_Side * k_Side);
    }
    void Destroy() { TearDown(); }
    void RunFunction() { pesLayerFunc::UpdateLayerArray_Environnement(Array("Environment"), 0); }
    // The same work on plain vectors.
    void RunPlain()
    {
        const pesSimParams& p = *m_pParams;
        // Refilling with the base bonus makes each run independent of the one before.
        std::fill(m_vOut.begin(), m_vOut.end(), p.m_fEnvironnementBaseBonus);
        const f32 cell = k_Scene / (f32)k_Side;
        const f32 origin = -k_Scene / 2.0f;
        const f32 w = p.m_fEnvironnementWeightGreenery;
        for (const pesBenchCircle& c : m_vCircles)
        {
            // Maps a scene coordinate to a cell index, 8 units per cell: -2048 gives 0 and 0 gives
            // 256. The clamp comes before the cast, so a circle over the edge stays within 0 to
            // 511 and no negative float is cast to u32.
            const auto toCell = [&](f32 v) { return (u32)std::clamp((v - origin) / cell, 0.0f, (f32)(k_Side - 1)); };
            const u32 x0 = toCell(c.x - c.radius), x1 = toCell(c.x + c.radius);
            const u32 y0 = toCell(c.y - c.radius), y1 = toCell(c.y + c.radius);
            for (u32 y = y0; y <= y1; ++y)
                for (u32 x = x0; x <= x1; ++x)
                {
                    // Distance is measured from the centre of the cell, hence the extra half cell.
                    const f32 dx = origin + cell * (f32)x + cell * 0.5f - c.x;
                    const f32 dy = origin + cell * (f32)y + cell * 0.5f - c.y;
                    const f32 d = std::sqrt(dx * dx + dy * dy);
                    if (d >= c.radius)
                        continue;
                    // Falls off linearly from the full value at the centre to zero at the radius:
                    // value 10 and radius 100 give 7.5 at distance 25.
                    const f32 v = d == 0.0f ? c.value : c.value + (0.0f * c.value - c.value) * d / c.radius;
                    m_vOut[y * k_Side + x] += v * w;
                }
        }
        const f32 wn = p.m_fEnvironnementWeightPollutionNoise, wa = p.m_fEnvironnementWeightPollutionAir,
                  wd = p.m_fEnvironnementWeightDemography2;
        // The clamp waits until all terms are in, so a sum above 100 can still be brought down by
        // a negative weight.
        for (u32 i = 0; i < k_Side * k_Side; ++i)
            m_vOut[i] =
                std::clamp(((m_vOut[i] + wn * m_vNoise[i]) + wa * m_vAir[i]) + wd * m_vDemography[i], 0.0f, 100.0f);
    }
    bool Agree()
    {
        RunFunction();
        RunPlain();
        const f32* cells = Array("Environment")->GetGrid().GetData();
        // Compares with a tolerance, since the two versions may round their float sums
        // differently.
        for (u32 i = 0; i < k_Side * k_Side; ++i)
            if (std::fabs(cells[i] - m_vOut[i]) > 1e-3f)
                return false;
        return true;
    }
    const std::vector<f32>& Out() const { return m_vOut; }

private:
    std::vector<pesBenchCircle> m_vCircles;
    std::vector<f32> m_vNoise, m_vAir, m_vDemography, m_vOut;
};

void EnvironmentFunction(benchmark::State& state)
{
    auto city = std::make_unique<pesLayerBenchCity>();
    city->Build();
    // Build and this check run before the timed loop and do not count. On a mismatch the loop is
    // not entered, but Destroy still runs.
    if (!city->Agree())
        state.SkipWithError("the function and the plain loop differ");
    else
        for (auto _ : state)
            city->RunFunction();
    city->Destroy();
}

void EnvironmentPlainLoop(benchmark::State& state)
{
    auto city = std::make_unique<pesLayerBenchCity>();
    city->Build();
    for (auto _ : state)
    {
        city->RunPlain();
        // Makes the output count as used, so the compiler cannot drop the work as having no
        // effect.
        benchmark::DoNotOptimize(city->Out().data());
    }
    city->Destroy();
}
} // namespace

BENCHMARK(EnvironmentFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(EnvironmentPlainLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The two names must match the functions registered above, because BENCHMARK registers each
    // one under its function name.
    return tfRunBenchmarksWithRatio(argc, argv, "EnvironmentFunction", "EnvironmentPlainLoop",
                                    "the environment function over a plain loop on vectors, at most 1.2 wanted");
}
