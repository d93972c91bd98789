// Interning cost of the fixed-string table: new texts (each one a map insertion)
// and repeated texts (lookups), against an unordered_set of std::string as a
// reference point for the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "oxFixedString.h"
#include "oxMem.h"

namespace
{
// Seed 1 and index 0 give "Entity/Building_1_0/Layer". The names differ only in the digits in the
// middle, so a hash that looks at the end of a text alone would put them close together.
std::vector<std::string> MakeNames(int count, int seed)
{
    std::vector<std::string> names;
    names.reserve(count);
    char text[64];
    for (int i = 0; i < count; ++i)
    {
        snprintf(text, sizeof(text), "Entity/Building_%d_%d/Layer", seed, i);
        names.emplace_back(text);
    }
    return names;
}

const int s_NameCount = 4096;

void BM_FixedStringInternNew(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(s_NameCount, 1);
    for (auto _ : state)
    {
        state.PauseTiming();
        // The constructor makes this table the current one, which the handles below look up. A
        // fresh table in each iteration is what makes every name a new entry.
        oxFixedStringTable* table = OX_NEW(1) oxFixedStringTable();
        state.ResumeTiming();
        for (const std::string& n : names)
            benchmark::DoNotOptimize(oxFixedString(n.c_str()).c_str());
        // Deleting 4096 entries would otherwise be counted as interning cost.
        state.PauseTiming();
        OX_DELETE(table);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * s_NameCount);
}
BENCHMARK(BM_FixedStringInternNew);

void BM_FixedStringInternRepeated(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(s_NameCount, 2);
    oxFixedStringTable* table = OX_NEW(1) oxFixedStringTable();
    // Fills the table before timing starts, so the measured loop finds its names already stored.
    for (const std::string& n : names)
        oxFixedString h(n.c_str());
    for (auto _ : state)
        for (const std::string& n : names)
            benchmark::DoNotOptimize(oxFixedString(n.c_str()).c_str());
    OX_DELETE(table);
    state.SetItemsProcessed(state.iterations() * s_NameCount);
}
BENCHMARK(BM_FixedStringInternRepeated);

void BM_UnorderedSetInsertNew(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(s_NameCount, 3);
    for (auto _ : state)
    {
        std::unordered_set<std::string> set;
        for (const std::string& n : names)
            benchmark::DoNotOptimize(set.insert(n).first->c_str());
        state.PauseTiming();
        // Assigning an empty set frees the nodes while the clock is paused. The destructor at the
        // end of the loop body runs with timing on and then has almost nothing left to do.
        set = std::unordered_set<std::string>();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * s_NameCount);
}
BENCHMARK(BM_UnorderedSetInsertNew);

void BM_UnorderedSetInsertRepeated(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(s_NameCount, 4);
    // Already holds every name, so each timed insert returns the existing element and adds
    // nothing.
    std::unordered_set<std::string> set(names.begin(), names.end());
    for (auto _ : state)
        for (const std::string& n : names)
            benchmark::DoNotOptimize(set.insert(n).first->c_str());
    state.SetItemsProcessed(state.iterations() * s_NameCount);
}
BENCHMARK(BM_UnorderedSetInsertRepeated);
} // namespace
