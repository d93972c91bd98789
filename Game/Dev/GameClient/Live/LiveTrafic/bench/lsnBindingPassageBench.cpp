// The track bindings' passage step: 1,000 track bindings over the roads of a 20 x 24 grid, each
// metatrack carrying one car path, every binding taking one passage step (its next metatrack
// asked for fresh passages, its old ones deleted, the new ones sorted by lane; the grid has no
// bus line, so no bus lane is registered), against calling smtMetaTrack::SpawnTraffic on the
// same metatracks, in the same turn, into a vector and deleting the requests. The "bindings"
// counter gives the bindings stepped and "passages" the passages they hold after the last step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfBenchRatio.h"
#include "lsnBindingMetaTrack.h"
#include "lsnPathPassage.h"
#include "oxRandom.h"
#include "oxVector.h"
#include "sbSimLinks.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtSpawnRequest.h"
#include "stConnectorLine.h"
#include "stCoTransportLine.h"
#include "stPath.h"
#include "stTransportManager.h"

namespace
{
// Each road is cut into one line per crossing plus one, so 20 east-west roads over 24
// north-south ones give 20 x 25 + 24 x 21 = 1,004 lines, the first 1,000 of them bound.
constexpr u32 kEastWest = 20;
constexpr u32 kNorthSouth = 24;
constexpr u32 kBindings = 1000;
constexpr f32 kSpacing = 50.0f;

// The demo city with a 20 x 24 grid of roads in place of its own, built outside a test run.
class BenchGrid : public stDemoCityKit
{
public:
    void TestBody() override {}
    bool Build()
    {
        SetUp();
        if (HasFatalFailure())
            return false;
        sbSimLinks::s_Get().m_pfnSpawnRequestFactory = &lsnPathPassage::s_Create;
        m_uCar = m_pTracks->GetVehicleTypeId("Car", true);
        const f32 width = kSpacing * (f32)(kNorthSouth + 1);
        const f32 height = kSpacing * (f32)(kEastWest + 1);
        bool placed = true;
        for (u32 i = 0; i < kEastWest; ++i)
            placed =
                Place(P3f(0.0f, kSpacing * (f32)(i + 1), 0.0f), P3f(width, kSpacing * (f32)(i + 1), 0.0f)) && placed;
        for (u32 i = 0; i < kNorthSouth; ++i)
            placed =
                Place(P3f(kSpacing * (f32)(i + 1), 0.0f, 0.0f), P3f(kSpacing * (f32)(i + 1), height, 0.0f)) && placed;
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (smtMetaTrack* track : line->GetLineConnector()->GetMetaTracks())
                if (track)
                    AddCarPath(track);
        return placed;
    }
    void Destroy()
    {
        if (m_pManager)
            for (stCoTransportLine* line : m_pManager->GetLines())
                for (smtMetaTrack* track : line->GetLineConnector()->GetMetaTracks())
                    if (track)
                        track->ClearPaths(false);
        m_vPaths.clear();
        sbSimLinks::s_Get().m_pfnSpawnRequestFactory = nullptr;
        TearDown();
    }
    // A car path across the metatrack with one car counted on each lane.
    void AddCarPath(smtMetaTrack* track)
    {
        m_vPaths.push_back(std::make_unique<stPath>());
        stPath& path = *m_vPaths.back();
        stPathNode2 node;
        node.m_uVehicleType = (u16)m_uCar;
        node.m_pJunction = track->GetEnd(0);
        node.m_pMetaTrack = track;
        stPathNode2 next;
        next.m_uVehicleType = node.m_uVehicleType;
        next.m_pJunction = track->GetEnd(1);
        path.GetNodeList().push_back(node);
        path.GetNodeList().push_back(next);
        track->AddPath(&path, node, track->GetEnd(1));
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
            track->GetLane(i)->IncrementCount();
    }

    u32 m_uCar = 0;
    std::vector<std::unique_ptr<stPath>> m_vPaths;
};

void PassageStepInTurn(benchmark::State& state)
{
    BenchGrid grid;
    if (!grid.Build())
    {
        state.SkipWithError("the grid could not be placed");
        grid.Destroy();
        return;
    }
    std::vector<std::unique_ptr<lsnBindingMetaTrack>> bindings;
    for (stCoTransportLine* line : grid.m_pManager->GetLines())
    {
        if (bindings.size() == kBindings)
            break;
        auto binding = std::make_unique<lsnBindingMetaTrack>();
        if (binding->ExtractLanes(line->GetEntity(), line->GetConnector()))
            bindings.push_back(std::move(binding));
        else
            binding->Release();
    }
    if (bindings.size() < kBindings)
    {
        state.SkipWithError("the grid gives fewer than 1,000 track bindings");
        bindings.clear();
        grid.Destroy();
        return;
    }
    // The plain side walks each binding's metatracks in the same turn from the same start.
    std::vector<u32> plainNext(bindings.size());
    for (size_t i = 0; i < bindings.size(); ++i)
        plainNext[i] = bindings[i]->m_uNextMetaTrack;
    oxRandom plainRandom(1u);
    oxVector<smtSpawnRequest*> requests;
    tfBenchSidesInTurn(
        state,
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (const std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
                    binding->StepPassages();
            });
        },
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (size_t i = 0; i < bindings.size(); ++i)
                {
                    const oxVector<smtMetaTrack*>& tracks = bindings[i]->m_vMetaTracks;
                    smtMetaTrack* track = tracks[plainNext[i]];
                    plainNext[i] = (plainNext[i] + 1) % (u32)tracks.size();
                    requests.clear();
                    track->SpawnTraffic(requests, plainRandom, true);
                    for (smtSpawnRequest* request : requests)
                        delete request;
                }
                requests.clear();
            });
        });
    u32 passages = 0;
    for (const std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
        for (const auto& [track, lanes] : binding->m_mapPassages)
            for (const auto& [lane, list] : lanes)
                passages += (u32)list.size();
    state.counters["bindings"] = (double)bindings.size();
    state.counters["passages"] = (double)passages;
    bindings.clear();
    grid.Destroy();
}
BENCHMARK(PassageStepInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
