// Outline tessellation: the best-diagonal split of a 200-point outline on one
// thread against two (target: the parallel search at least 1.6 times faster),
// and ear clipping against the math library's triangulation (target: within
// twice its time). Times are wall-clock times per call; SplitSidesInTurn runs both
// splits in each iteration and gives their ratio as its counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "mmPolygonFunc.h"
#include "ssfPolygon.h"
#include "ssfSurfaceTestShapes.h"
#include "ssfTessellation.h"
#include "TestSupport/tfBenchRatio.h"

namespace
{
constexpr u32 kPoints = 200;

oxVector<P3f> BenchOutline() { return SfWavyRing(kPoints); }

void SplitSequential(benchmark::State& state)
{
    const oxVector<P2f> points = SfFlat(BenchOutline());
    oxVector<u16> indices;
    for (auto _ : state)
    {
        indices.clear();
        ssfTessellation::SplitTessellate(points, indices);
        benchmark::DoNotOptimize(indices.data());
    }
}

void SplitTwoThreads(benchmark::State& state)
{
    ssfTessellation::SetParallelThreads(2);
    const oxVector<P2f> points = SfFlat(BenchOutline());
    oxVector<u16> indices;
    for (auto _ : state)
    {
        indices.clear();
        ssfTessellation::SplitTessellateParallel(points, indices);
        benchmark::DoNotOptimize(indices.data());
    }
}

// Both splits each iteration, the order swapped every iteration, so that a change
// of load hits both alike; counter "ratio" is the one-thread split's wall time over
// the two threads'.
void SplitSidesInTurn(benchmark::State& state)
{
    ssfTessellation::SetParallelThreads(2);
    const oxVector<P2f> points = SfFlat(BenchOutline());
    oxVector<u16> indices;
    auto timeSplit = [&](void (*split)(const oxVector<P2f>&, oxVector<u16>&)) {
        indices.clear();
        const auto start = std::chrono::steady_clock::now();
        split(points, indices);
        benchmark::DoNotOptimize(indices.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    tfBenchSidesInTurn(
        state, [&] { return timeSplit(&ssfTessellation::SplitTessellate); },
        [&] { return timeSplit(&ssfTessellation::SplitTessellateParallel); });
}

void EarClipping(benchmark::State& state)
{
    ssfPolygon outline;
    outline.SetPoints(SfFlat(BenchOutline()));
    oxVector<u16> indices;
    for (auto _ : state)
    {
        indices.clear();
        ssfTessellation::EarClipTessellate(outline, indices);
        benchmark::DoNotOptimize(indices.data());
    }
}

void MathTriangulation(benchmark::State& state)
{
    const oxVector<P3f> points = BenchOutline();
    oxVector<u16> indices;
    for (auto _ : state)
    {
        indices.clear();
        mmPolygonFunc::Triangulate(points, indices);
        benchmark::DoNotOptimize(indices.data());
    }
}

// Keeps each benchmark's wall-clock time per iteration: the median of the
// repetitions when there are several, else the last run's.
class WallClockReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0 && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                m_Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* numerator, const char* denominator, const char* meaning) const
    {
        const auto top = m_Times.find(numerator);
        const auto bottom = m_Times.find(denominator);
        if (top != m_Times.end() && bottom != m_Times.end() && bottom->second > 0.0)
            std::printf("ratio %.2f: %s\n", top->second / bottom->second, meaning);
    }

private:
    std::map<std::string, double> m_Times;
};
} // namespace

BENCHMARK(SplitSequential)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitSidesInTurn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EarClipping)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MathTriangulation)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    WallClockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("SplitSequential", "SplitTwoThreads", "sequential split over two threads (target >= 1.6)");
    reporter.PrintRatio("EarClipping", "MathTriangulation", "ear clipping over the math library (target <= 2)");
    return 0;
}
