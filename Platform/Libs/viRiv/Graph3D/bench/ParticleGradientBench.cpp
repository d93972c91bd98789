// psManager::GetGradientRow3 finding each of 200 distinct gradients already stored, against a
// plain memcmp scan over a CPU copy of the same rows; the ratio is printed at the end and
// should stay at or below 2.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "mgBenchEngine.h"
#include "psManager.h"

namespace
{
// Measures how fast the particle manager finds a gradient it already holds, beside a linear memcmp
// search. A shared world generates 200 rows of 256 samples, hands each to GetGradientRow3 once and
// appends the same samples to a CPU array. The benchmarks then ask for those rows in turn, so
// their timed lookups are for gradients stored beforehand.
const u32 k_Gradients = 200;

struct GradientWorld
{
    GradientWorld()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tfgradientbench." + std::to_string(getpid()));
        m_pEngine = mgBenchStartEngine(m_Root, u"GradientBench");
        m_pManager = oxRefPtr<psManager>(OX_NEW(0) psManager());
        m_pManager->Init();
        // Because of this first row, gradient g sits in row g + 1 of the copy.
        m_vRows.assign(256, 0xFFFFFFFFu); // row 0 is white
        for (u32 g = 0; g < k_Gradients; ++g)
        {
            oxVector<u32> samples(256);
            // The byte at bits 8 to 15 is g itself, which stays below 200, so no two gradients are
            // equal. For g = 5 and x = 10 the sample is 0xFF0F051E.
            for (u32 x = 0; x < 256; ++x)
                samples[x] = 0xFF000000u | ((x + g) & 0xFFu) << 16 | (g & 0xFFu) << 8 | ((x * 3u) & 0xFFu);
            m_pManager->GetGradientRow3(samples);
            m_vRows.insert(m_vRows.end(), samples.begin(), samples.end());
            m_vSamples.push_back(samples);
        }
    }
    ~GradientWorld()
    {
        // The manager exits and is released while the engine still exists.
        m_pManager->Exit();
        m_pManager.Reset();
        OX_DELETE(m_pEngine);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    // The first row equal to samples in the CPU copy.
    u32 Scan(const oxVector<u32>& samples) const
    {
        const u32 rows = (u32)(m_vRows.size() / 256);
        // Gradient g is found after g + 2 comparisons, 101.5 on average over the 200. The 0
        // returned after the loop is also the index of the white row, so it does not by itself
        // tell a miss.
        for (u32 r = 0; r < rows; ++r)
            if (std::memcmp(&m_vRows[(size_t)r * 256], samples.data(), 256 * sizeof(u32)) == 0)
                return r;
        return 0;
    }

    std::filesystem::path m_Root;
    mgEngineDx* m_pEngine = nullptr;
    oxRefPtr<psManager> m_pManager;
    std::vector<u32> m_vRows;
    std::vector<oxVector<u32>> m_vSamples;
};

GradientWorld& World()
{
    static GradientWorld s_World;
    return s_World;
}

void ManagerGradientRow3(benchmark::State& state)
{
    GradientWorld& world = World();
    u32 g = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.m_pManager->GetGradientRow3(world.m_vSamples[g]));
        // Wraps after 199, so early and late rows weigh the same over a full cycle.
        g = (g + 1) % k_Gradients;
    }
}
BENCHMARK(ManagerGradientRow3);

void MemcmpScan(benchmark::State& state)
{
    GradientWorld& world = World();
    u32 g = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.Scan(world.m_vSamples[g]));
        g = (g + 1) % k_Gradients;
    }
}
BENCHMARK(MemcmpScan);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "ManagerGradientRow3", "MemcmpScan",
                                    "psManager::GetGradientRow3 over a memcmp scan of a CPU copy (at most 2 expected)");
}
