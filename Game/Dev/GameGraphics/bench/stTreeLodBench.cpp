// The LOD values of 100,000 instances of the sample oak (a grid of 1000 by 100 trees 2 m apart,
// the camera at one corner: near 50 m, far 300 m, so trees lie inside, between and beyond)
// computed through the tree instances, against a plain loop of the same squared-distance
// comparisons over a position array writing a float array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "SpeedWind.h"
#include "TestSupport/tfBenchRatio.h"
#include "mgBenchEngine.h"
#include "stBaseTree.h"
#include "stTreeInstance.h"

namespace
{
// Builds one forest on first use and computes the same levels of detail from it in two ways.
// TreeInstanceLod asks each tree instance, while PlainDistanceLoop reads m_vPositions, which holds
// the same points in the same order. The program has to start in the repository root, because
// Forest copies the shaders and the sample tree from there into a scratch directory and then works
// inside it.
const u32 k_Columns = 1000, k_Rows = 100;
const f32 k_Near = 50.f, k_Far = 300.f;
const P3f k_Camera(-10.f, -10.f, 20.f);

struct Forest
{
    Forest()
    {
        const std::filesystem::path repository = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("tftreelodbench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Gfx/Trees");
        mgBenchCopyShaders(repository, m_Root);
        // Without the recursive option only the files directly in Sample are copied. The parent
        // directory has to exist, as this call creates just the last one.
        std::filesystem::copy(repository / "Data/Gfx/Trees/Sample", m_Root / "Data/Gfx/Trees/Sample");
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"stTreeLodBench");
        // The deleter pairs OX_DELETE with OX_NEW; the pointer's default delete would not match
        // the allocation.
        m_pTree = stBaseTreePtr(OX_NEW(2) stBaseTree(), [](stBaseTree* p) { OX_DELETE(p); });
        m_pTree->Load(oxString("Data/Gfx/Trees/Sample/oak.spt"), -1.f, 1, &m_Wind);
        for (u32 j = 0; j < k_Rows; ++j)
            for (u32 i = 0; i < k_Columns; ++i)
            {
                // Tree (i, j) lands at index i + j * 1000 in both vectors, and the far corner is
                // at (1998, 198).
                const P3f p(2.f * (f32)i, 2.f * (f32)j, 0.f);
                m_vInstances.push_back(stTreeInstancePtr(OX_NEW(2) stTreeInstance(m_pTree)));
                m_vInstances.back()->SetPosition(p);
                m_vPositions.push_back(p);
            }
        // Sized up front so that the timed loop writes by index and never allocates.
        m_vLods.assign(m_vPositions.size(), -1.f);
    }
    // Instances go before the tree they were made from, and both before the engine. The current
    // directory moves out of m_Root so that it can be removed.
    ~Forest()
    {
        m_vInstances.clear();
        m_pTree.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

    std::filesystem::path m_Root;
    mgEngineDx* m_pEngine = nullptr;
    CSpeedWind m_Wind;
    stBaseTreePtr m_pTree;
    std::vector<stTreeInstancePtr> m_vInstances;
    std::vector<P3f> m_vPositions;
    std::vector<f32> m_vLods;
};

Forest& TheForest()
{
    static Forest forest;
    return forest;
}

void TreeInstanceLod(benchmark::State& state)
{
    Forest& forest = TheForest();
    const f32 inverse = 1.f / (k_Far - k_Near);
    for (auto _ : state)
    {
        f32 sum = 0.f;
        for (const stTreeInstancePtr& tree : forest.m_vInstances)
            sum += tree->ComputeLod(k_Camera, k_Near, k_Near * k_Near, k_Far * k_Far, inverse, -1.f);
        benchmark::DoNotOptimize(sum);
    }
}

void PlainDistanceLoop(benchmark::State& state)
{
    Forest& forest = TheForest();
    const f32 nearSquared = k_Near * k_Near, farSquared = k_Far * k_Far, inverse = 1.f / (k_Far - k_Near);
    for (auto _ : state)
    {
        f32 sum = 0.f;
        for (size_t i = 0; i < forest.m_vPositions.size(); ++i)
        {
            const P3f& p = forest.m_vPositions[i];
            const f32 dx = p.x - k_Camera.x, dy = p.y - k_Camera.y, dz = p.z - k_Camera.z;
            const f32 d2 = dx * dx + dy * dy + dz * dz;
            // The root is taken only between the two distances. Tree (70, 0) has d2 = 22500 + 100
            // + 400 = 23000, a distance of about 151.7, so its level is 1 - 101.7 / 250, about
            // 0.59. The clamp catches rounding at the ends.
            const f32 lod = d2 < nearSquared  ? 1.f
                            : d2 > farSquared ? 0.f
                                              : std::clamp(1.f - (std::sqrt(d2) - k_Near) * inverse, 0.f, 1.f);
            forest.m_vLods[i] = lod;
            sum += lod;
        }
        // Handing over the sum and the array keeps the compiler from dropping the loop as unused
        // work.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(forest.m_vLods.data());
    }
}
} // namespace

BENCHMARK(TreeInstanceLod)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainDistanceLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "TreeInstanceLod", "PlainDistanceLoop",
                                    "LOD of 100,000 tree instances over a plain distance loop (at most 1.5)");
}
