// One frame's level-of-detail pass of the tree manager over 10 models of 10,900 visible
// instances each (PrepareRender: the level of every visible instance from what the hand-over
// took of it, each changed level given to its instance, and the render list of those with a
// level above 0), against a plain loop over the same positions in arrays of their own computing
// the same levels. The culling's
// hand-over and the end of the frame are outside the timing. The ratio printed at the end is
// the first over the second (at most 1.5 expected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "ggShaderSettings.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "oxRandom.h"
#include "stTreeManager.h"

namespace
{
constexpr u32 k_uModels = 10;
constexpr u32 k_uPerModel = stTreeManager::E_MAX_TREES_PER_MODEL;
constexpr f32 k_fNear = 50.f, k_fFar = 400.f;

struct stBenchWorld
{
    stBenchWorld()
    {
        const std::filesystem::path source(TF_GG_SOURCE_DIR);
        m_Root = std::filesystem::temp_directory_path() / ("tftreebench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Engine/Trees");
        std::filesystem::create_directories(m_Root / "Data/Gfx/Trees/Bench");
        std::filesystem::copy_file(source / "Data/Engine/DefaultCubemap.dds",
                                   m_Root / "Data/Engine/DefaultCubemap.dds");
        std::filesystem::copy_file(source / "Data/Engine/Trees/SpeedWind.ini",
                                   m_Root / "Data/Engine/Trees/SpeedWind.ini");
        // Ten models: the sample oak under ten file names, each its own model key.
        for (const auto& entry : std::filesystem::directory_iterator(source / "Data/Gfx/Trees/Sample"))
            if (entry.path().extension() == ".tga")
                std::filesystem::copy_file(entry.path(), m_Root / "Data/Gfx/Trees/Bench" / entry.path().filename());
        for (u32 m = 0; m < k_uModels; ++m)
            std::filesystem::copy_file(source / "Data/Gfx/Trees/Sample/oak.spt",
                                       m_Root / "Data/Gfx/Trees/Bench" / ("oak" + std::to_string(m) + ".spt"));
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"stTreeBench");
        m_pManager = stTreeManagerPtr(OX_NEW(2) stTreeManager());
        m_pManager->Init(ggShaderSettingsPtr());
        m_pManager->SetPolicyActive(false);
        m_pManager->m_fNearLod = k_fNear;
        m_pManager->m_fFarLod = k_fFar;
        // A square of 1,000 units with the camera at its centre: about an eighth of the trees
        // stand within FarLod.
        oxRandom random(2027); // a fixed seed: every run times the same forest
        for (u32 m = 0; m < k_uModels; ++m)
        {
            const std::string path = "Data/Gfx/Trees/Bench/oak" + std::to_string(m) + ".spt";
            for (u32 i = 0; i < k_uPerModel; ++i)
            {
                stTreeInstancePtr instance = m_pManager->CreateTreeInstance(oxString(path.c_str()), -1.f, 1);
                if (!instance)
                    continue;
                const P3f position(random.GetUnitFloat() * 1000.f - 500.f, random.GetUnitFloat() * 1000.f - 500.f, 0.f);
                instance->SetPosition(position);
                m_vInstances.push_back(instance);
                m_vX.push_back(position.x);
                m_vY.push_back(position.y);
                m_vZ.push_back(position.z);
            }
        }
        m_vLevels.assign(m_vX.size(), -1.f);
    }
    ~stBenchWorld()
    {
        m_vInstances.clear();
        if (m_pManager)
            m_pManager->Shutdown();
        m_pManager = nullptr;
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    void HandOver()
    {
        for (const stTreeInstancePtr& instance : m_vInstances)
            m_pManager->AddVisibleTree(instance);
    }
    // The same levels from plain arrays: 1 within near, 0 beyond far, linear between.
    u32 PlainLevels(const P3f& camera)
    {
        const f32 nearSquared = k_fNear * k_fNear, farSquared = k_fFar * k_fFar;
        const f32 inverse = 1.f / (k_fFar - k_fNear);
        u32 drawn = 0;
        const size_t count = m_vX.size();
        for (size_t i = 0; i < count; ++i)
        {
            const f32 dx = m_vX[i] - camera.x, dy = m_vY[i] - camera.y, dz = m_vZ[i] - camera.z;
            const f32 d2 = dx * dx + dy * dy + dz * dz;
            const f32 level = d2 < nearSquared  ? 1.f
                              : d2 > farSquared ? 0.f
                                                : std::clamp(1.f - (std::sqrt(d2) - k_fNear) * inverse, 0.f, 1.f);
            m_vLevels[i] = level;
            drawn += level > 0.f;
        }
        return drawn;
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    stTreeManagerPtr m_pManager;
    std::vector<stTreeInstancePtr> m_vInstances;
    std::vector<f32> m_vX, m_vY, m_vZ, m_vLevels;
};

stBenchWorld& World()
{
    static stBenchWorld world;
    return world;
}

const P3f k_Camera(3.f, -7.f, 20.f);

void PrepareRenderVisibleModels(benchmark::State& state)
{
    stBenchWorld& world = World();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.HandOver();
        state.ResumeTiming();
        world.m_pManager->PrepareRender(k_Camera);
        benchmark::DoNotOptimize(world.m_pManager->GetRenderList().data());
        state.PauseTiming();
        world.m_pManager->EndFrame();
        state.ResumeTiming();
    }
    state.counters["instances"] = (double)world.m_vInstances.size();
}
BENCHMARK(PrepareRenderVisibleModels);

void PlainLevelsOverArrays(benchmark::State& state)
{
    stBenchWorld& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.PlainLevels(k_Camera));
}
BENCHMARK(PlainLevelsOverArrays);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "PrepareRenderVisibleModels", "PlainLevelsOverArrays",
                                    "the tree manager's level pass over 10 models of 10,900 visible instances "
                                    "over a plain loop over position arrays (at most 1.5)");
}
