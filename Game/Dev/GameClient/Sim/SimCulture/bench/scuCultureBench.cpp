// Per-vehicle culture queries (10^6 a run, culture and vehicle indices in and out of
// range) against reading a plain vector of floats with the same index pattern.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"

namespace
{
constexpr u32 kScuVehicleTypes = 8;
constexpr u32 kScuQueries = 1000000;

// Test data shared by both benchmarks: four cultures with eight vehicle types each, a flat vector
// of the same 32 entries, and one index pattern, so both loops walk the same sequence of pairs.
struct scuBenchCultures
{
    scuBenchCultures()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        manager = std::make_unique<scuCultureManager>();
        for (u32 i = 0; i < 4; ++i)
        {
            scuConfigCulture config;
            config.m_uIndex = i;
            config.m_uRichness = i + 1;
            // Values differ by culture: sensitivities run 1, 2, 3, 4 and time penalties 0, 30, 60,
            // 90.
            config.m_vSensitivityByVehicle.assign(kScuVehicleTypes, 1.0f + (f32)i);
            config.m_vTimePenaltyByVehicle.assign(kScuVehicleTypes, 30.0f * (f32)i);
            manager->AddConfigCulture(config);
        }
        plain.assign(4 * kScuVehicleTypes, 1.5f);
        // Cultures 0 to 4 (4 is past the slots) and vehicle types 0 to 9 (8 and 9 are past the tables).
        for (u32 i = 0; i < 64; ++i)
            pattern.push_back({i % 5, (i * 7) % 10});
    }
    std::unique_ptr<scuCultureManager> manager;
    std::vector<float> plain;
    std::vector<std::pair<u32, u32>> pattern;
};

// The static is built on the first call. Both benchmarks call this before their timed loop, so
// setup cost stays out of the measurement.
scuBenchCultures& scuTheCultures()
{
    static scuBenchCultures s_cultures;
    return s_cultures;
}

void CultureVehicleQueries(benchmark::State& state)
{
    scuBenchCultures& cultures = scuTheCultures();
    const scuCultureManager& manager = *cultures.manager;
    for (auto _ : state)
    {
        f32 sum = 0.0f;
        for (u32 i = 0; i < kScuQueries; ++i)
        {
            // The mask wraps i over the 64 pattern entries. Entry 4 is (4, 8), with both indices
            // out of range; entry 7 is (2, 9), with only the vehicle out of range.
            const auto& q = cultures.pattern[i & 63];
            sum += manager.GetSensitivityByVehicle(q.first, q.second);
        }
        // Without this use of the sum, the optimizer could drop the whole query loop.
        benchmark::DoNotOptimize(sum);
    }
}

void PlainVectorReads(benchmark::State& state)
{
    scuBenchCultures& cultures = scuTheCultures();
    const std::vector<float>& plain = cultures.plain;
    for (auto _ : state)
    {
        f32 sum = 0.0f;
        for (u32 i = 0; i < kScuQueries; ++i)
        {
            const auto& q = cultures.pattern[i & 63];
            // The remainders fold out-of-range pairs back into the 32 floats: (4, 8) reads index 0
            // and (2, 9) reads 2 * 8 + 1 = 17.
            sum += plain[(q.first % 4) * kScuVehicleTypes + (q.second % kScuVehicleTypes)];
        }
        benchmark::DoNotOptimize(sum);
    }
}
} // namespace

BENCHMARK(CultureVehicleQueries);
BENCHMARK(PlainVectorReads);

int main(int argc, char** argv)
{
    // Both names must match the functions registered above.
    return tfRunBenchmarksWithRatio(argc, argv, "CultureVehicleQueries", "PlainVectorReads",
                                    "culture queries over plain vector reads (target: at most 2)");
}
