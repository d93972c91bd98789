// Booking on an account's lines by interned names, against the same adds into a
// hash map keyed by the two names: 20 categories of 10 sub-categories each.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scBudgetAccount.h"

namespace
{
// Times adding an amount to a budget account's line, found by category and sub-category name,
// against the same add in a hash map keyed by the name pair. Both sides share one data set, built
// on first use, which creates every line beforehand, so the timed loops add only to existing
// entries. Each iteration makes one add and takes the next key of a shuffled list; main then
// reports the ratio.
struct LineKeyHash
{
    size_t operator()(const std::pair<oxFixedString, oxFixedString>& key) const
    {
        // The factor 31 makes the order of the names count; a plain XOR would give 0 for every
        // pair of equal names.
        const oxFixedStringHash hash;
        return hash(key.first) * 31u ^ hash(key.second);
    }
};

struct Lines
{
    Lines()
    {
        // Needed before the first oxFixedString below is made; an existing table is kept.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        for (int c = 0; c < 20; ++c)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "CAT%02d", c);
            scBudgetCategory& category = account.FindOrCreateCategory(oxFixedString(name));
            // Makes the lines expenses, the side whose total AccountAddToLine reads at the end.
            category.SetType(scEBudgetCategory_EXPENSE);
            for (int s = 0; s < 10; ++s)
            {
                // Overwrites the category's name in the shared buffer, which is why the keys below
                // take it from category.GetName().
                std::snprintf(name, sizeof(name), "SUB%02d", s);
                category.FindOrAddSubCategory(oxFixedString(name));
                map[{category.GetName(), oxFixedString(name)}] = 0.0;
                keys.push_back({category.GetName(), oxFixedString(name)});
            }
        }
        // Shuffled so that neither side is walked in creation order; the fixed seed repeats the
        // order from run to run.
        std::mt19937 random(11);
        std::shuffle(keys.begin(), keys.end(), random);
    }
    scBudgetAccount account;
    std::unordered_map<std::pair<oxFixedString, oxFixedString>, f64, LineKeyHash> map;
    std::vector<std::pair<oxFixedString, oxFixedString>> keys;
};

Lines& TheLines()
{
    static Lines s_Lines;
    return s_Lines;
}

void AccountAddToLine(benchmark::State& state)
{
    Lines& lines = TheLines();
    size_t i = 0;
    for (auto _ : state)
    {
        // Wraps around the 200 keys: iteration 200 takes key 0 again.
        const auto& key = lines.keys[i++ % lines.keys.size()];
        lines.account.AddToLine(key.first, key.second, 1.0);
    }
    benchmark::DoNotOptimize(lines.account.GetTotalExpense());
}

void HashMapAdd(benchmark::State& state)
{
    Lines& lines = TheLines();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& key = lines.keys[i++ % lines.keys.size()];
        auto found = lines.map.find(key);
        // Every key was put into the map by the constructor, so the find succeeds each time and
        // the map never grows here.
        if (found != lines.map.end())
            found->second += 1.0;
    }
    benchmark::DoNotOptimize(lines.map.size());
}
} // namespace

BENCHMARK(AccountAddToLine);
BENCHMARK(HashMapAdd);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "AccountAddToLine", "HashMapAdd",
                                    "the account's add over the hash map's (at most 2 expected)");
}
