// The environment layer function on a 512 x 512 grid with 1,000 greenery circles
// and the noise, air and demography arrays, against a plain loop over
// std::vector<float> doing the same fill, circle sums, weighted array sums and
// clamp; and a transport layer of 500 emitters on a 30 x 30 road grid spread by
// the layer rules, against one multi-source shortest-path run of the Boost Graph
// Library over the same network writing the same faded values. Each pair must
// agree before timing. The ratios printed are rules / reference, aimed at 1.2 or
// less for the environment and 2 or less for the transport layer.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfReferenceGraph.h"
#include "pesLayerFunctions.h"
#include "pesLayerRoadWorld.h"
#include "pesLayerRulesWorld.h"
#include "slaTransportValues.h"
#include "stPathfinder.h"

namespace
{
// The plain loop takes the scene as a square of 4096 units centred on the origin, so one cell is
// 4096 / 512 = 8 units wide. This must match the area that the layer's grid covers, or the two
// sides put the circles into different cells.
constexpr u32 k_Side = 512;
constexpr u32 k_Shapes = 1000;
constexpr f32 k_Scene = 4096.0f;

struct pesBenchCircle
{
    f32 x, y, radius, value;
};

// Holds both sides of the environment comparison over one set of circles and input arrays. It is a
// test fixture created by hand, so Build and Destroy call SetUp and TearDown themselves and
// TestBody stays empty. Build must come first and Destroy last.
class pesLayerBenchCity : public pesLayerRulesWorld
{
public:
    void TestBody() override {}
    void Build()
    {
        SetUp();
        IgniteRules();
        // A fixed seed gives the same city in every run, and the unsigned multiplication is meant
        // to wrap. The draws give centres from -2000 to 1999, radii from 40 to 199 and values from
        // 1 to 30, so a circle near the border can reach past the scene's edge at 2048.
        u32 draw = 777u;
        for (u32 i = 0; i < k_Shapes; ++i)
        {
            draw = draw * 1103515245u + 12345u;
            const f32 x = (f32)((draw >> 8) % 4000) - 2000.0f;
            draw = draw * 1103515245u + 12345u;
            const f32 y = (f32)((draw >> 8) % 4000) - 2000.0f;
            const f32 radius = 40.0f + (f32)((draw >> 4) % 160);
            const f32 value = 1.0f + (f32)(draw % 30);
            ShapeAt("Greenery", x, y, radius, value);
            m_vCircles.push_back({x, y, radius, value});
        }
        // All four grids get the same size because RunPlain and Agree walk them with a single
        // index, y * k_Side + x.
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
                // A repeating pattern from 0 to 49 that differs per array: cell 10 gets 70 % 50 =
                // 20 for noise, 80 % 50 = 30 for air and 90 % 50 = 40 for demography.
                const f32 v = (f32)((i * (7 + k)) % 50);
                (*inputs[k])[i] = v;
                arrays[k]->GetGrid().GetData()[i] = v;
            }
        }
        m_pParams->m_fEnvironnementBaseBonus = 20.0f;
        // The plain loop has no counterpart for these three sources, and the layer function skips
        // a source whose weight is 0. The other weights stay as they are, as RunPlain reads them
        // from the same parameters.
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
        std::fill(m_vOut.begin(), m_vOut.end(), p.m_fEnvironnementBaseBonus);
        const f32 cell = k_Scene / (f32)k_Side;
        const f32 origin = -k_Scene / 2.0f;
        const f32 w = p.m_fEnvironnementWeightGreenery;
        for (const pesBenchCircle& c : m_vCircles)
        {
            // Clamping comes before the cast because turning a negative float into an unsigned
            // integer is undefined. A circle at x = 100 with radius 40 spans (60 + 2048) / 8 =
            // 263.5 to (140 + 2048) / 8 = 273.5, so columns 263 to 273 are visited.
            const auto toCell = [&](f32 v) { return (u32)std::clamp((v - origin) / cell, 0.0f, (f32)(k_Side - 1)); };
            const u32 x0 = toCell(c.x - c.radius), x1 = toCell(c.x + c.radius);
            const u32 y0 = toCell(c.y - c.radius), y1 = toCell(c.y + c.radius);
            for (u32 y = y0; y <= y1; ++y)
                for (u32 x = x0; x <= x1; ++x)
                {
                    // Distance is measured from the cell's centre, hence the half cell: column 263
                    // has its centre at -2048 + 2104 + 4 = 60.
                    const f32 dx = origin + cell * (f32)x + cell * 0.5f - c.x;
                    const f32 dy = origin + cell * (f32)y + cell * 0.5f - c.y;
                    const f32 d = std::sqrt(dx * dx + dy * dy);
                    if (d >= c.radius)
                        continue;
                    // The value falls in a straight line from the centre to 0 at the rim: value 10
                    // and radius 40 give 10 - 10 * 10 / 40 = 7.5 at distance 10.
                    const f32 v = d == 0.0f ? c.value : c.value + (0.0f * c.value - c.value) * d / c.radius;
                    m_vOut[y * k_Side + x] += v * w;
                }
        }
        const f32 wn = p.m_fEnvironnementWeightPollutionNoise, wa = p.m_fEnvironnementWeightPollutionAir,
                  wd = p.m_fEnvironnementWeightDemography2;
        // The terms are added in the same order as in the layer function to keep rounding close,
        // and the sum is clamped once at the end, so a negative subtotal can still be raised by
        // demography.
        for (u32 i = 0; i < k_Side * k_Side; ++i)
            m_vOut[i] =
                std::clamp(((m_vOut[i] + wn * m_vNoise[i]) + wa * m_vAir[i]) + wd * m_vDemography[i], 0.0f, 100.0f);
    }
    bool Agree()
    {
        RunFunction();
        RunPlain();
        const f32* cells = Array("Environment")->GetGrid().GetData();
        // Both sides add floats by different code paths, so a cell may differ by up to 0.001
        // before the comparison fails.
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
    // Only the loop over state is timed, so building the city and comparing the results cost
    // nothing in the figures. After a mismatch no iteration runs, but the city is still torn down
    // below.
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
        // Handing the result to the library keeps the compiler from dropping the fill as unused
        // work.
        benchmark::DoNotOptimize(city->Out().data());
    }
    city->Destroy();
}
} // namespace

namespace
{
constexpr u32 k_RoadGrid = 30;
constexpr u32 k_Emitters = 500;
constexpr f32 k_Reach = 500.0f;

// Runs the rules' spread and the reference search over the same roads. Both write into the same
// value blocks but in different slots, so Agree can compare them in place.
class pesTransportBenchCity : public pesLayerRoadWorld
{
public:
    void TestBody() override {}
    void Build()
    {
        SetUp();
        m_pFinder = std::make_unique<stPathfinder>();
        IgniteRules();
        m_pRules->SetSpreadFunction({});
        BuildGrid(k_RoadGrid);
        m_pLayer = Transport("PoliceServices");
        m_pLayer->SetRestrictedVehicles(oxVector<s32>{0});
        u32 draw = 4242u;
        for (u32 i = 0; i < k_Emitters; ++i)
        {
            draw = draw * 1103515245u + 12345u;
            const u32 junction = (draw >> 8) % (k_RoadGrid * k_RoadGrid);
            ceEntity* entity = ShapeAt("PoliceServices", 0.0f, 0.0f, k_Reach, 8.0f);
            // Every emitter's shape sits at the origin; its place in the network comes only from
            // the connector set here. The same junction may be drawn twice, which merely adds a
            // second zero-cost edge from the super node.
            static_cast<slaPositionDouble*>(entity->GetComponent(26))->m_pConnector =
                m_vpGridJunctions[junction]->GetJunctionConnector();
            m_vSources.push_back(junction);
        }
        // The reference network: junctions, each road's sections in a chain (a
        // quarter of the road's cost between sections, none at its ends), and one
        // node joined to every source.
        const u32 sectionBase = k_RoadGrid * k_RoadGrid;
        // Nodes are numbered junctions first (0 to 899), then the sections road by road, then the
        // super node. Section 1 of road 2 is node 900 + 2 * k_Sections + 1; RunReference and Agree
        // rely on the same numbering.
        m_uSuper = sectionBase + (u32)m_vGridRoads.size() * k_Sections;
        m_pGraph = std::make_unique<tfReferenceGraph<f32>>(m_uSuper + 1, tfReferenceGraph<f32>::Edges::Undirected);
        const f32 cost = k_Spacing * CrossingFactor();
        for (u32 r = 0; r < m_vGridRoads.size(); ++r)
        {
            const u32 first = sectionBase + r * k_Sections;
            m_pGraph->AddEdge(m_vGridRoads[r].a, first, 0.0f);
            for (u32 k = 0; k + 1 < k_Sections; ++k)
                m_pGraph->AddEdge(first + k, first + k + 1, cost / (f32)(k_Sections - 1));
            m_pGraph->AddEdge(first + k_Sections - 1, m_vGridRoads[r].b, 0.0f);
        }
        // Zero-cost edges from one extra node turn many sources into one: the shortest path from
        // it to a node equals the cost from the nearest emitter.
        for (u32 source : m_vSources)
            m_pGraph->AddEdge(m_uSuper, source, 0.0f);
        m_vDistance.assign(m_uSuper + 1, 0.0f);
    }
    void Destroy()
    {
        // The path finder was created after SetUp, so it goes before TearDown takes the world
        // apart.
        m_pFinder.reset();
        TearDown();
    }
    // The crossing factor of an empty lane: the time per unit of length.
    f32 CrossingFactor() const
    {
        // Measured on the first road and used for all of them, so the grid's roads must share the
        // same crossing cost. It needs BuildGrid to have run.
        stPFCrossingCost out;
        m_pRules->CrossingCost(m_vGridRoads[0].track, 0.0f, 1.0f, 0, false, 0, 0xFFFFFFFFu, out);
        return out.m_fCost;
    }
    void RunRules() { m_pRules->ComputeTransportLayer(m_pLayer); }
    // The shortest costs from every source, faded into the reference slot.
    void RunReference()
    {
        m_pGraph->ShortestPaths(m_uSuper, m_vDistance.data());
        const u32 sectionBase = k_RoadGrid * k_RoadGrid;
        for (u32 r = 0; r < m_vGridRoads.size(); ++r)
            for (u32 k = 0; k < k_Sections; ++k)
                Write(m_vGridRoads[r].line->GetSection(k)->GetLayerValues(), sectionBase + r * k_Sections + k);
        for (u32 j = 0; j < sectionBase; ++j)
            Write(m_vpGridJunctions[j]->GetLayerValues(), j);
    }
    bool Agree()
    {
        RunRules();
        RunReference();
        const s32 slot = m_pLayer->GetGroupSlot(0);
        u32 reached = 0;
        auto same = [&](slaTransportValues& block, u32 node) {
            // Sources are seeded, not reached: the rules leave their junction unwritten.
            if (node < k_RoadGrid * k_RoadGrid && m_vDistance[node] == 0.0f)
                return true;
            reached += block.GetQuantized(slot) != 0 ? 1 : 0;
            // Stored values are quantized, so one step of difference is accepted as rounding.
            return std::abs((s32)block.GetQuantized(slot) - (s32)block.GetQuantized(k_ReferenceSlot)) <= 1;
        };
        const u32 sectionBase = k_RoadGrid * k_RoadGrid;
        for (u32 r = 0; r < m_vGridRoads.size(); ++r)
            for (u32 k = 0; k < k_Sections; ++k)
                if (!same(m_vGridRoads[r].line->GetSection(k)->GetLayerValues(), sectionBase + r * k_Sections + k))
                    return false;
        for (u32 j = 0; j < sectionBase; ++j)
            if (!same(m_vpGridJunctions[j]->GetLayerValues(), j))
                return false;
        // Two empty results would also match, so at least one compared block must hold a value
        // written by the rules.
        return reached > 0;
    }

private:
    static constexpr s32 k_ReferenceSlot = 30;
    void Write(slaTransportValues& block, u32 node)
    {
        // The slot is cleared first because a node at a cost of 500 or more gets no write and must
        // read as 0.
        block.SetZero(k_ReferenceSlot);
        // The value 8 and the reach repeat what Build gave each emitter's shape; changing one side
        // alone makes Agree fail.
        if (m_vDistance[node] < k_Reach)
            block.WriteFaded(*m_pLayer, k_ReferenceSlot, m_vDistance[node], 8.0f, k_Reach);
    }

    std::unique_ptr<stPathfinder> m_pFinder;
    slaLayerTransport* m_pLayer = nullptr;
    std::vector<u32> m_vSources;
    std::unique_ptr<tfReferenceGraph<f32>> m_pGraph;
    u32 m_uSuper = 0;
    std::vector<f32> m_vDistance;
};

void TransportLayerRules(benchmark::State& state)
{
    auto city = std::make_unique<pesTransportBenchCity>();
    city->Build();
    if (!city->Agree())
        state.SkipWithError("the rules' spread and the shortest paths differ");
    else
        for (auto _ : state)
            city->RunRules();
    city->Destroy();
}

void TransportLayerShortestPaths(benchmark::State& state)
{
    auto city = std::make_unique<pesTransportBenchCity>();
    city->Build();
    for (auto _ : state)
        city->RunReference();
    city->Destroy();
}
} // namespace

BENCHMARK(EnvironmentFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(EnvironmentPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(TransportLayerRules)->Unit(benchmark::kMillisecond);
BENCHMARK(TransportLayerShortestPaths)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must be spelled as registered above, with the measured side first and its
    // reference second. The ratios come after the run because the reporter gathers the times
    // during it.
    reporter.PrintRatio("EnvironmentFunction", "EnvironmentPlainLoop",
                        "the environment function over a plain loop on vectors, at most 1.2 wanted");
    reporter.PrintRatio("TransportLayerRules", "TransportLayerShortestPaths",
                        "a transport layer of 500 emitters over one multi-source shortest-path run, at most 2 wanted");
    return 0;
}
