// The forest tool's preview of a brush of diameter 600 with three species
// (the scatter of GeneratePreview, then FilterPreview at the brush's spot on a
// map with a lake), against a plain loop over arrays that makes the same
// seeded draws, keeps the same trees by the same spacing test against the
// trees accepted so far, and applies the same map, terrain and water tests.
// The ratio row times both in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "oxRandom.h"
#include "sgNode.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "vplGroundPicker.h"
#include "vplPlacementForest.h"

namespace
{
constexpr u32 kSeed = 7;
constexpr f32 kMapSize = 4000.f;
const P3f kBrush(150.f, -80.f, 0.f);

// Rolling ground with a lake: water stands at 0 where the ground dips below it.
f32 BenchGround(f32 x, f32 y) { return 3.f * std::sin(x * 0.01f) + 2.f * std::cos(y * 0.013f) + 1.f; }

class vplBenchPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay&, P3f&) override { return false; }
    f32 GetHeight(f32 x, f32 y, bool) override { return BenchGround(x, y); }
    f32 GetWaterLevel() override { return 0.f; }
};

struct vplForestBenchWorld
{
    vplForestBenchWorld()
    {
        world.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE, 0, nullptr,
                                           &forests);
        ceEntityPattern* pattern = world.AddPattern("FORESTBRUSH", {"SLVCOFORESTPOSITION"});
        entities.AddEntityPattern(pattern);
        entities.AddPrototypeSectionPool(world.GetEntitySectionPool());
        forests.Init();
        height.SetLandscape([](f32 x, f32 y) { return BenchGround(x, y); }, kMapSize);
        forests.SetHeightLayer(&height);
        forests.CanSave(0);
        vplPlacementContext context;
        context.m_pGroundPicker = &picker;
        vplPlacement::s_SetContext(context);
        std::vector<vplForestSpecies> species(3);
        const f32 radii[3] = {3.f, 4.f, 5.f};
        for (u32 i = 0; i < 3; ++i)
        {
            species[i].m_Name = i == 0 ? "oak" : (i == 1 ? "pine" : "birch");
            species[i].m_Sphere = mmSphere(P3f(0.f, 0.f, 0.f), radii[i]);
            squared.push_back(0.f);
        }
        tool.Init();
        tool.SetSpeciesTable(species);
        for (u32 i = 0; i < 3; ++i)
            tool.m_vbSpecies[i] = true;
        state.PrepareFromPrototype(world.AddPrototype(pattern));
        tool.Open(&state);
        brush = state.GetEntity();
        static_cast<slvCoForestPosition*>(brush->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
            ->SetOrigin(kBrush);
        f32 mean = 0.f;
        tool.ComputeSpacings(species, squared, mean);
        attempts = tool.AttemptCount(mean);
    }
    ~vplForestBenchWorld()
    {
        tool.Close(&state);
        state.Reset();
        forests.Reset(0);
        entities.DestroyAllEntities();
        forests.Exit();
        vplPlacement::s_SetContext(vplPlacementContext());
    }

    // The tool's preview: its scatter from the seed, then its filter at the brush's spot.
    u32 Preview()
    {
        tool.SetSeed(kSeed);
        tool.GeneratePreview();
        tool.FilterPreview(brush);
        u32 kept = 0;
        for (const auto& [species, bits] : tool.GetSelection())
            for (bool bit : bits)
                kept += bit ? 1u : 0u;
        return kept;
    }

    // The same draws and tests over plain arrays.
    u32 Peer()
    {
        oxRandom random(kSeed);
        const f32 d = tool.GetBrushDiameter(), r = d / 2.f, inner = (1.f - tool.m_fFalloff) * r;
        xs.clear();
        ys.clear();
        ss.clear();
        kinds.clear();
        for (u32 attempt = 0; attempt < attempts && xs.size() < vplPlacementForest::E_MAX_TREES; ++attempt)
        {
            const u32 k = random.GetInt(2);
            const f32 x = random.GetUnitFloat() * d - r, y = random.GetUnitFloat() * d - r;
            const f32 distance = std::sqrt(x * x + y * y);
            if (distance > r || (distance > inner && random.GetInt(5) != 2))
                continue;
            bool collides = false;
            for (size_t t = 0; t < xs.size() && !collides; ++t)
                collides = (xs[t] - x) * (xs[t] - x) + (ys[t] - y) * (ys[t] - y) <= squared[k] + ss[t];
            if (collides)
                continue;
            random.GetUnitFloat();
            random.GetUnitFloat();
            xs.push_back(x);
            ys.push_back(y);
            ss.push_back(squared[k]);
            kinds.push_back(k);
        }
        const f32 half = kMapSize / 2.f;
        u32 kept = 0;
        for (size_t t = 0; t < xs.size(); ++t)
        {
            const f32 x = kBrush.x + xs[t], y = kBrush.y + ys[t];
            if (!(x >= -half && x <= half && y >= -half && y <= half))
                continue;
            kept += 0.f >= BenchGround(x, y) ? 0u : 1u;
        }
        return kept;
    }

    ceTestWorld world;
    slvForestManager forests;
    slaLayerHeightmap height;
    ceEntityManager entities;
    vplBenchPicker picker;
    vplPlacementForest tool;
    vplPlacementState state;
    ceEntity* brush = nullptr;
    std::vector<f32> squared;
    u32 attempts = 0;
    std::vector<f32> xs, ys, ss;
    std::vector<u32> kinds;
};

void BM_ForestPreview(benchmark::State& state)
{
    vplForestBenchWorld world;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Preview());
}
BENCHMARK(BM_ForestPreview)->Unit(benchmark::kMillisecond);

void BM_PlainScatterLoop(benchmark::State& state)
{
    vplForestBenchWorld world;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Peer());
}
BENCHMARK(BM_PlainScatterLoop)->Unit(benchmark::kMillisecond);

// Both in turn in one world; the ratio of the summed times is the figure. The
// two must keep the same trees.
void BM_ForestPreviewInTurn(benchmark::State& state)
{
    vplForestBenchWorld world;
    if (world.Preview() != world.Peer())
        state.SkipWithError("the tool and the plain loop keep different trees");
    f64 tool = 0.0, peer = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world.Preview());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world.Peer());
        const auto t2 = std::chrono::steady_clock::now();
        tool += std::chrono::duration<f64>(t1 - t0).count();
        peer += std::chrono::duration<f64>(t2 - t1).count();
    }
    state.counters["ratio"] = peer > 0.0 ? tool / peer : 0.0;
    state.counters["kept"] = (f64)world.Preview();
}
BENCHMARK(BM_ForestPreviewInTurn)->Unit(benchmark::kMillisecond);
} // namespace
