// The network update on the demo grid (three east-west and three north-south
// roads, 200 long, 50 apart): a preview placing one road across the grid
// against the commit of the same change, which rebuilds the same pieces and
// also enables, disables and refreshes the city's entities.
#include <benchmark/benchmark.h>

#include <memory>

#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"

namespace
{
struct GridCity
{
    GridCity()
    {
        tfEnsureStringTable();
        registries = std::make_unique<cmRegistrySet>();
        opened = city.Open();
        for (u32 i = 1; opened && i <= 3; ++i)
        {
            const f32 c = 50.0f * (f32)i;
            city.Place(P3f(0, c, 0), P3f(200, c, 0));
            city.Place(P3f(c, 0, 0), P3f(c, 200, 0));
        }
        // The road across the grid, drawn once and placed again and again.
        if (opened)
            road = city.Draw(P3f(0, 75, 0), P3f(200, 75, 0));
    }
    ~GridCity()
    {
        if (opened)
            city.Close();
    }
    void Update(bool preview)
    {
        city.m_pManager->ClearChanges(true);
        city.m_pManager->AddPlacedLine(road);
        city.m_pManager->UpdateNetwork(preview);
        // As frames would: the messenger's queue drains, the kept messages go.
        city.m_pMessenger->Update();
        city.m_pMessenger->Update();
        city.m_vShown.clear();
        city.m_vDestroyed.clear();
    }

    std::unique_ptr<cmRegistrySet> registries;
    stNetworkUpdateWorld city;
    ceEntity* road = nullptr;
    bool opened = false;
};

void PreviewRoadAcrossGrid(benchmark::State& state)
{
    GridCity grid;
    if (!grid.opened)
    {
        state.SkipWithError("the city could not be opened");
        return;
    }
    for (auto _ : state)
        grid.Update(true);
}

void CommitRoadAcrossGrid(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Each commit starts from the same grid.
        state.PauseTiming();
        auto grid = std::make_unique<GridCity>();
        state.ResumeTiming();
        grid->Update(false);
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(PreviewRoadAcrossGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(CommitRoadAcrossGrid)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "PreviewRoadAcrossGrid", "CommitRoadAcrossGrid",
                                    "a preview of a road across the grid over its commit (target <= 1)");
}
