#pragma once
// A console reporter that keeps each benchmark's CPU time per iteration, so that a
// benchmark program can print the ratio of two of them after the run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// The runs a summary line reads: each repetition's own run, then the mean of the
// repetitions, which comes after them and so stands last; never the median, the
// deviation or the coefficient of variation. With --benchmark_report_aggregates_only
// the mean is the only one.
inline bool tfBenchRunIsMeasure(const benchmark::BenchmarkReporter::Run& run)
{
    return run.iterations > 0 &&
           (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration || run.aggregate_name == "mean");
}

class tfBenchRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (tfBenchRunIsMeasure(run))
                m_Times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of `numerator` over that of `denominator`; false when either did not run.
    bool GetRatio(const char* numerator, const char* denominator, double& ratio) const
    {
        const auto top = m_Times.find(numerator);
        const auto bottom = m_Times.find(denominator);
        if (top == m_Times.end() || bottom == m_Times.end() || !(bottom->second > 0.0))
            return false;
        ratio = top->second / bottom->second;
        return true;
    }
    // The same ratio printed; nothing when either did not run.
    void PrintRatio(const char* numerator, const char* denominator, const char* meaning) const
    {
        double ratio = 0.0;
        if (GetRatio(numerator, denominator, ratio))
            std::printf("ratio %.2f: %s\n", ratio, meaning);
    }

private:
    std::map<std::string, double> m_Times;
};

// Runs the benchmarks named on the command line, then prints the ratio.
inline int tfRunBenchmarksWithRatio(int argc, char** argv, const char* numerator, const char* denominator,
                                    const char* meaning)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio(numerator, denominator, meaning);
    return 0;
}

// The calling thread's CPU seconds so far.
inline double tfThreadCPUSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Each iteration runs both sides, the order swapped every iteration, so that a change of
// load on the machine hits both alike. A side returns the thread CPU seconds of its timed
// part (its set-up left out); counter "ratio" is the first side's total over the second's.
template <class First, class Second>
void tfBenchSidesInTurn(benchmark::State& state, First first, Second second)
{
    double firstSeconds = 0.0, secondSeconds = 0.0;
    bool secondFirst = false;
    for (auto _ : state)
    {
        if (secondFirst)
            secondSeconds += second();
        firstSeconds += first();
        if (!secondFirst)
            secondSeconds += second();
        secondFirst = !secondFirst;
    }
    state.counters["ratio"] = secondSeconds > 0.0 ? firstSeconds / secondSeconds : 0.0;
}

// Thread CPU seconds taken by work().
template <class Work>
double tfTimeThreadCPU(Work work)
{
    const double start = tfThreadCPUSeconds();
    work();
    return tfThreadCPUSeconds() - start;
}

// Writes and reads a buffer twice the size of the machine's last cache level, so that
// the timed part that follows starts from caches holding none of its set-up.
inline void tfEvictCaches()
{
    static std::vector<unsigned char> s_Buffer(64u << 20);
    unsigned sum = 0;
    for (std::size_t i = 0; i < s_Buffer.size(); i += 64)
    {
        s_Buffer[i] = (unsigned char)(s_Buffer[i] + 1);
        sum += s_Buffer[i];
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
}
