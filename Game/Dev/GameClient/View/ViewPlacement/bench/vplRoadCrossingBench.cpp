// The road tool's self-crossing step over a shaped line of 200 pieces (a wide
// arc that never meets itself, so every pair is tried), against a plain
// quadratic loop doing the same segment-pair tests over the same pieces'
// outlines kept in a vector. The ratio row times both in turn.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "vplPlacementRoad.h"

namespace
{
constexpr u32 kCrossingBenchPieces = 200;
constexpr f32 kCrossingBenchHalfWidth = 10.f;

struct vplCrossingBenchRoad
{
    vplCrossingBenchRoad()
    {
        m_oWorld.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        m_pLine = std::make_unique<stCoTransportLine>();
        stCoTransportLine& line = *m_pLine;
        line.OnCreate(nullptr, nullptr);
        // Pieces of 40 turning by 1.5 degrees each: 300 degrees of a circle of about 1.5 km.
        oxVector<stTransportSection>& full = line.EditSections(true);
        P3f at(0.f, 0.f, 0.f);
        f32 heading = 0.f;
        for (u32 i = 0; i < kCrossingBenchPieces; ++i)
        {
            const P2f d(std::cos(heading), std::sin(heading));
            stTransportSection section;
            section.SetStart(at);
            section.SetDirection(d);
            section.SetBorder(P2f(-d.y, d.x));
            section.SetBorderScale(1.f);
            section.SetLength(40.f);
            full.push_back(section);
            at = P3f(at.x + 40.f * d.x, at.y + 40.f * d.y, 0.f);
            heading += 1.5f * 3.14159265f / 180.f;
        }
        line.EditSections(false) = full;
        line.GetPlug(1)->SetPosition(at);
        oxVector<vplRoadPieceOutline> pieces;
        vplPlacementRoad::s_CollectPieceOutlines(line, kCrossingBenchHalfWidth, pieces);
        for (const vplRoadPieceOutline& piece : pieces)
            m_vOutlines.push_back({piece.m_aCorners[0], piece.m_aCorners[1], piece.m_aCorners[2], piece.m_aCorners[3]});
    }
    // The tool's step: the outlines from the line, then the pairs j >= i + 2.
    u32 ToolStep()
    {
        oxVector<vplRoadPieceOutline> pieces;
        vplPlacementRoad::s_CollectPieceOutlines(*m_pLine, kCrossingBenchHalfWidth, pieces);
        oxVector<u32> crossing;
        vplPlacementRoad::s_FindSelfCrossings(pieces, &crossing);
        benchmark::DoNotOptimize(crossing.data());
        return (u32)crossing.size();
    }
    static bool Crosses(const P2f& a, const P2f& b, const P2f& c, const P2f& d)
    {
        const auto side = [](const P2f& o, const P2f& p, const P2f& q) {
            return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
        };
        const f32 d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
        return ((d1 > 0.f && d2 < 0.f) || (d1 < 0.f && d2 > 0.f)) && ((d3 > 0.f && d4 < 0.f) || (d3 < 0.f && d4 > 0.f));
    }
    // Every pair j >= i + 2, every edge against every edge.
    u32 PlainLoop()
    {
        u32 found = 0;
        const u32 n = (u32)m_vOutlines.size();
        for (u32 j = 2; j < n; ++j)
            for (u32 i = 0; i + 2 <= j; ++i)
            {
                bool hit = false;
                for (u32 e = 0; e < 4 && !hit; ++e)
                    for (u32 f = 0; f < 4 && !hit; ++f)
                        hit = Crosses(m_vOutlines[i][e], m_vOutlines[i][(e + 1) % 4], m_vOutlines[j][f],
                                      m_vOutlines[j][(f + 1) % 4]);
                if (hit)
                {
                    ++found;
                    break;
                }
            }
        benchmark::DoNotOptimize(found);
        return found;
    }

    tfStringTableLog m_oLog; // first: names are interned
    ceTestWorld m_oWorld;
    std::unique_ptr<stCoTransportLine> m_pLine;
    std::vector<std::array<P2f, 4>> m_vOutlines;
};

void BM_RoadSelfCrossingStep(benchmark::State& state)
{
    vplCrossingBenchRoad road;
    for (auto _ : state)
        road.ToolStep();
}
BENCHMARK(BM_RoadSelfCrossingStep)->Unit(benchmark::kMicrosecond);

void BM_PlainSegmentPairLoop(benchmark::State& state)
{
    vplCrossingBenchRoad road;
    for (auto _ : state)
        road.PlainLoop();
}
BENCHMARK(BM_PlainSegmentPairLoop)->Unit(benchmark::kMicrosecond);

// The tool's time over the plain loop's; 0 when the two disagree on the crossings.
void BM_RoadSelfCrossingOverPlainLoop(benchmark::State& state)
{
    vplCrossingBenchRoad road;
    using Clock = std::chrono::steady_clock;
    f64 tool = 0.0, plain = 0.0;
    bool toolFirst = true, agree = true;
    for (auto _ : state)
    {
        u32 counts[2] = {0, 0};
        for (int side = 0; side < 2; ++side)
        {
            const bool doTool = (side == 0) == toolFirst;
            const auto start = Clock::now();
            counts[doTool ? 0 : 1] = doTool ? road.ToolStep() : road.PlainLoop();
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doTool ? tool : plain) += seconds;
        }
        agree = agree && counts[0] == counts[1];
        toolFirst = !toolFirst;
    }
    state.counters["ratio"] = agree && plain > 0.0 ? tool / plain : 0.0;
}
BENCHMARK(BM_RoadSelfCrossingOverPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
