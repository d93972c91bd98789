// The post-load joining of plugs that share a spot, over 50,000 connectors
// (10,000 junctions on a 100 x 100 lattice, 40,000 lines between them, their
// ends lying on the junctions) in a scene of 20 x 20 patches: plugs filed by
// patch once, against every connector scanned for every patch.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "sclCollisionManager.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strTrackManager.h"

namespace
{
constexpr u32 kSide = 100;
// One pass over the lattice gives 2 x 100 x 99 = 19,800 edges, so the 40,000 lines take two full
// passes and 400 lines of a third.
constexpr u32 kConnectors = 50000;
constexpr f32 kSpacing = 100.0f;

// Owns the components and lends their connectors to the track manager as raw pointers, so the
// components must outlive their entries in that list.
struct Network
{
    Network()
    {
        // The table is a process-wide global, so it is registered only when nothing has done so
        // yet.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        cmIgniteContext context;
        grid.Ignite(context);
        grid.SetSceneSize(10240.0f, 10240.0f);
        // Centres the lattice on the origin: index 0 lies at -4950 and index 99 at 4950, a span of
        // 9,900 within the scene side of 10,240.
        auto at = [](u32 i, u32 j) {
            return P3f(-0.5f * kSpacing * (kSide - 1) + kSpacing * (f32)i,
                       -0.5f * kSpacing * (kSide - 1) + kSpacing * (f32)j, 0.0f);
        };
        for (u32 j = 0; j < kSide; ++j)
            for (u32 i = 0; i < kSide; ++i)
            {
                junctions.push_back(std::make_unique<stCoTransportJunction>());
                junctions.back()->OnCreate(nullptr, nullptr);
                junctions.back()->GetJunctionConnector()->GetCentralPlug()->SetPosition(at(i, j));
                tracks.GetConnectors().push_back(junctions.back()->GetJunctionConnector());
            }
        // Lattice edges, each carrying lines until the count is reached.
        for (u32 copy = 0; tracks.GetConnectors().size() < kConnectors; ++copy)
            for (u32 j = 0; j < kSide && tracks.GetConnectors().size() < kConnectors; ++j)
                for (u32 i = 0; i < kSide && tracks.GetConnectors().size() < kConnectors; ++i)
                    for (u32 d = 0; d < 2 && tracks.GetConnectors().size() < kConnectors; ++d)
                    {
                        // Direction 0 leads to the next junction along i and direction 1 to the
                        // next along j, so a pass visits each edge once. Edges past the last row
                        // or column are skipped.
                        const u32 i2 = i + (d == 0 ? 1 : 0), j2 = j + (d == 1 ? 1 : 0);
                        if (i2 >= kSide || j2 >= kSide)
                            continue;
                        lines.push_back(std::make_unique<stCoTransportLine>());
                        lines.back()->OnCreate(nullptr, nullptr);
                        stConnectorLine* line = lines.back()->GetLineConnector();
                        // The ends come from the same function as the junction plugs, so the
                        // positions match exactly and the join does not hinge on rounding.
                        line->GetEndPlug(0)->SetPosition(at(i, j));
                        line->GetEndPlug(1)->SetPosition(at(i2, j2));
                        tracks.GetConnectors().push_back(line);
                    }
    }
    // The order matters: plugs are detached while both sides still exist, the manager's raw
    // pointers are dropped before their owners are destroyed, and the grid stops last.
    ~Network()
    {
        Unplug();
        tracks.GetConnectors().clear();
        for (auto& junction : junctions)
            junction->OnDestroy();
        for (auto& line : lines)
            line->OnDestroy();
        grid.Stop();
    }
    // Takes plugs from the back until the list is empty, so the loop relies on DetachPlug removing
    // the plug from that same list.
    void Unplug()
    {
        for (auto& junction : junctions)
        {
            stConnectorJunction* connector = junction->GetJunctionConnector();
            while (!connector->GetAttachedPlugs().empty())
                connector->DetachPlug(connector->GetAttachedPlugs().back());
        }
    }
    // Copies the plug lists, one per junction in creation order, so a result survives the next
    // Unplug. Comparing two results then checks the order of the plugs as well as their
    // membership.
    std::vector<std::vector<stConnectorPlug*>> Attached() const
    {
        std::vector<std::vector<stConnectorPlug*>> out;
        for (const auto& junction : junctions)
        {
            const oxVector<stConnectorPlug*>& plugs = junction->GetJunctionConnector()->GetAttachedPlugs();
            out.emplace_back(plugs.begin(), plugs.end());
        }
        return out;
    }

    sclCollisionManager grid;
    strTrackManager tracks;
    std::vector<std::unique_ptr<stCoTransportJunction>> junctions;
    std::vector<std::unique_ptr<stCoTransportLine>> lines;
};

// Built on the first call and shared from then on, so main and both benchmarks work on the same
// network and its construction stays out of the timings.
Network& TheNetwork()
{
    static Network network;
    return network;
}

// Each round starts from a network with no line end plugged in.
void Join(benchmark::State& state, void (strTrackManager::*join)(const sclCollisionManager&))
{
    Network& network = TheNetwork();
    for (auto _ : state)
    {
        // Detaching is kept off the clock; without it, rounds after the first would find the ends
        // already joined.
        state.PauseTiming();
        network.Unplug();
        state.ResumeTiming();
        (network.tracks.*join)(network.grid);
    }
}

void PatchFiling(benchmark::State& state) { Join(state, &strTrackManager::ReconnectPlugsByPatch); }
void PatchScan(benchmark::State& state) { Join(state, &strTrackManager::ReconnectPlugsByPatchScan); }
} // namespace

// main passes these two function names as strings to form the ratio, so renaming one means
// changing it there too.
BENCHMARK(PatchFiling)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PatchScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Both ways join the same plugs in the same order.
    Network& network = TheNetwork();
    network.Unplug();
    network.tracks.ReconnectPlugsByPatchScan(network.grid);
    const auto scanned = network.Attached();
    network.Unplug();
    network.tracks.ReconnectPlugsByPatch(network.grid);
    const bool same = scanned == network.Attached();
    // Counts the plugs from the scan's result; 40,000 lines with two ends each allow at most
    // 80,000.
    size_t joined = 0;
    for (const auto& plugs : scanned)
        joined += plugs.size();
    std::printf("%zu connectors, %zu line ends joined, same result: %s\n", network.tracks.GetConnectors().size(),
                joined, same ? "yes" : "NO");
    const int result = tfRunBenchmarksWithRatio(argc, argv, "PatchFiling", "PatchScan",
                                                "filing by patch over the per-patch scan (target: at most 0.1)");
    // Differing results fail the run with 1 even when the benchmarks themselves succeeded.
    return same ? result : 1;
}
