// The levels of 500 ski lines of 20 sections each (pesCoSkiLine::ComputeLevels:
// ten terrain heights and mountain-slope values per section, the section and
// line histograms, the direction of descent and the length) against a plain
// loop taking the same samples from a height grid and a slope grid held in
// std::vector<float>. Both must agree on every level before timing. The ratio
// printed is component / plain loop, aimed at 1.5 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "pesSkiLineWorld.h"

namespace
{
constexpr u32 k_Lines = 500;
constexpr u32 k_Sections = 20;
constexpr f32 k_Step = 20.0f;
constexpr u32 k_Cells = 64;

// Borrows the ski line test's fixture outside a test runner, which is why TestBody is empty and
// SetUp and TearDown are called by hand. Build comes first, then the runs, then Destroy.
class pesSkiLineBenchWorld : public pesSkiLineTest
{
public:
    void TestBody() override {}
    void Build()
    {
        SetUp();
        // The terrain is a grid of heights read by cell, as the slope layer is.
        m_vHeights.resize(k_Cells * k_Cells);
        for (u32 i = 0; i < m_vHeights.size(); ++i)
            m_vHeights[i] = 40.0f * std::sin(0.37f * (f32)(i % k_Cells)) + 25.0f * std::cos(0.23f * (f32)(i / k_Cells));
        // The lambda holds this and reads m_fOrigin and m_fCell when called, not when made, so
        // lines built after both are assigned sample the final grid.
        m_fnHeight = [this](f32 x, f32 y) { return m_vHeights[Cell(x, y)]; };
        // The terrain reads the grid itself, not through the frame's height field.
        m_pLevel->GetHeightLayer()->SetLandscape([this](f32 x, f32 y) { return m_vHeights[Cell(x, y)]; });
        SetSlope([](f32 x, f32 y) { return std::fabs(std::sin(0.004f * x) * 90.0f + std::cos(0.003f * y) * 30.0f); });
        auto* layer = static_cast<slaLayerArray*>(m_pLayers->FindLayerByName(pesCoSkiLine::s_szSlopeLayer));
        m_fOrigin = layer->GetOrigin().x;
        m_fCell = layer->GetCellSize();
        // Copied after SetSlope has filled the layer, so a later change to the layer would not
        // reach the plain loop. The layer must hold at least 64 x 64 cells.
        m_vSlopes.assign(layer->GetGrid().GetData(), layer->GetGrid().GetData() + k_Cells * k_Cells);
        // A fixed seed and wrapping unsigned arithmetic give the same lines in each world, so both
        // benchmarks work on equal input.
        u32 draw = 99u;
        for (u32 l = 0; l < k_Lines; ++l)
        {
            std::vector<P2f> points;
            draw = draw * 1103515245u + 12345u;
            // The range is -1500 to 1499. The first draw is 1873839200; shifted by 8 it is
            // 7319684, modulo 3000 it is 2684, so x starts at 1184.
            P2f at((f32)((draw >> 8) % 3000) - 1500.0f, 0.0f);
            draw = draw * 1103515245u + 12345u;
            at.y = (f32)((draw >> 8) % 3000) - 1500.0f;
            points.push_back(at);
            for (u32 s = 0; s < k_Sections; ++s)
            {
                draw = draw * 1103515245u + 12345u;
                // Angles run from 0 to 6.27, just short of a full turn.
                const f32 angle = (f32)(draw % 628) * 0.01f;
                at = at + P2f(std::cos(angle), std::sin(angle)) * k_Step;
                points.push_back(at);
            }
            m_vPoints.push_back(points);
            m_vpLines.push_back(NewSkiLine(points));
        }
    }
    void Destroy() { TearDown(); }
    u32 Cell(f32 x, f32 y) const
    {
        // One origin serves both axes, so the slope layer must start at the same x and y.
        const u32 c = slaCellIndex(x - m_fOrigin, m_fCell, k_Cells);
        const u32 r = slaCellIndex(y - m_fOrigin, m_fCell, k_Cells);
        return c + r * k_Cells;
    }
    void RunComponent()
    {
        for (pesCoSkiLine* line : m_vpLines)
            line->ComputeLevels();
    }
    // The same samples, histograms and rules over the two grids.
    void RunReference()
    {
        m_vReference.clear();
        for (const std::vector<P2f>& points : m_vPoints)
        {
            u32 lineHistogram[pesESkiLevel_COUNT] = {};
            // 21 points give 20 sections; adding to s rather than subtracting from size() keeps an
            // empty list from wrapping round.
            for (u32 s = 0; s + 1 < points.size(); ++s)
            {
                const P2f d = points[s + 1] - points[s];
                const f32 length = d.Length();
                // Needs a section of non-zero length, which Build's fixed step provides.
                const P2f u = d * (1.0f / length);
                u32 histogram[pesESkiLevel_COUNT] = {};
                const f32 step = length / 10.0f;
                // Samples fall at 0, 2, ... 18 along a section of 20; its end point is left to the
                // next section's first sample.
                for (u32 k = 0; k < 10; ++k)
                {
                    const f32 x = points[s].x + (f32)k * step * u.x;
                    const f32 y = points[s].y + (f32)k * step * u.y;
                    // The height feeds no level here, so without this the compiler could drop the
                    // read and the loop would do less work.
                    benchmark::DoNotOptimize(m_vHeights[Cell(x, y)]);
                    ++histogram[pesSkiLevelFromSlope(m_vSlopes[Cell(x, y)])];
                }
                const f32 slope = std::atan(
                    (m_vHeights[Cell(points[s].x, points[s].y)] - m_vHeights[Cell(points[s + 1].x, points[s + 1].y)]) /
                    length);
                benchmark::DoNotOptimize(slope);
                const pesESkiLevel level = pesSkiLevelFromHistogram(histogram);
                m_vReference.push_back(level);
                ++lineHistogram[level];
            }
            // Strictly higher: a line ending level with its start keeps its histogram's level.
            const bool revert =
                m_vHeights[Cell(points.back().x, points.back().y)] > m_vHeights[Cell(points[0].x, points[0].y)];
            m_vReference.push_back(revert ? pesESkiLevel_Revert : pesSkiLevelFromHistogram(lineHistogram));
        }
    }
    bool Agree()
    {
        RunComponent();
        RunReference();
        u32 i = 0;
        for (pesCoSkiLine* line : m_vpLines)
        {
            // Follows the order RunReference pushes in: a line's sections, then the line itself.
            for (const pesSkiSection& section : line->GetSkiSections())
                if (m_vReference[i++] != section.m_eSkiLevel)
                    return false;
            if (m_vReference[i++] != line->GetSkiLevel())
                return false;
        }
        // Also fails on leftover reference levels; a full match ends at 500 x 21 = 10500.
        return i == m_vReference.size();
    }

    std::vector<f32> m_vHeights;
    std::vector<f32> m_vSlopes;
    std::vector<std::vector<P2f>> m_vPoints;
    std::vector<pesCoSkiLine*> m_vpLines;
    std::vector<pesESkiLevel> m_vReference;
    f32 m_fOrigin = 0.0f;
    f32 m_fCell = 0.0f;
};

void SkiLineComputeLevels(benchmark::State& state)
{
    auto world = std::make_unique<pesSkiLineBenchWorld>();
    world->Build();
    // After this error the timed loop runs no iterations, but control still reaches Destroy.
    if (!world->Agree())
        state.SkipWithError("the component and the plain loop disagree");
    for (auto _ : state)
        world->RunComponent();
    world->Destroy();
}

void SkiLinePlainLoop(benchmark::State& state)
{
    auto world = std::make_unique<pesSkiLineBenchWorld>();
    world->Build();
    for (auto _ : state)
        world->RunReference();
    world->Destroy();
}
} // namespace

BENCHMARK(SkiLineComputeLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(SkiLinePlainLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Comes after the run, since the reporter has no timings before it.
    reporter.PrintRatio("SkiLineComputeLevels", "SkiLinePlainLoop",
                        "the levels of 500 ski lines over a plain loop on two grids, at most 1.5 wanted");
    return 0;
}
