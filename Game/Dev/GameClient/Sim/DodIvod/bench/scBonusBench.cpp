// The firm production bonus of 5,000 agents over 20 bonus types, against the same
// look-ups in a hash map keyed by the names.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scBonusManager.h"

namespace
{
// Times firm production bonus look-ups by name in scBonusManager against the same look-ups in a
// std::unordered_map. Both sides read one shared data set, built on first use, in which each name
// has the same value in the manager and in the map. One benchmark iteration looks up the names of
// all agents, and main reports the ratio of the two times.
constexpr int kTypes = 20;
constexpr int kAgents = 5000;

struct Agents
{
    Agents()
    {
        // The string table must be registered before the first oxFixedString is made below; one
        // that already exists is kept.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        std::vector<oxFixedString> types;
        for (int t = 0; t < kTypes; ++t)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "resource_type_%02d", t);
            types.push_back(oxFixedString(name));
            manager.m_mFirmProduction.Set(name, (f32)t);
            map[name] = (f32)t;
        }
        // The fixed seed gives the same sequence of requests in every run, so runs can be
        // compared.
        std::mt19937 random(7);
        for (int a = 0; a < kAgents; ++a)
        {
            // A few agents ask for a resource that has no bonus.
            const int t = (int)(random() % (kTypes + 2));
            // t runs from 0 to 21, and 20 and 21 have no type, so about 1 request in 11 is a miss.
            names.push_back(t < kTypes ? types[t] : oxFixedString("no_bonus_resource"));
            // Stored as std::string so that the map's timed loop need not build a key for each
            // find.
            keys.push_back(names.back().c_str());
        }
    }
    scBonusManager manager;
    std::unordered_map<std::string, f32> map;
    std::vector<oxFixedString> names;
    std::vector<std::string> keys;
};

Agents& TheAgents()
{
    // Built at the first call, which both benchmarks make before their timed loop, so the set-up
    // is not measured.
    static Agents s_Agents;
    return s_Agents;
}

void BonusManagerFirmProduction(benchmark::State& state)
{
    Agents& agents = TheAgents();
    for (auto _ : state)
    {
        f32 total = 0.0f;
        for (const oxFixedString& name : agents.names)
            total += agents.manager.GetFirmProductionBonus(name.c_str());
        // Keeps the sum in use; otherwise the optimizer could drop the look-ups.
        benchmark::DoNotOptimize(total);
    }
}

void HashMapFirmProduction(benchmark::State& state)
{
    Agents& agents = TheAgents();
    for (auto _ : state)
    {
        f32 total = 0.0f;
        for (const std::string& key : agents.keys)
        {
            auto found = agents.map.find(key);
            // A miss adds 0 and still costs a full find, so misses count in the time.
            total += found != agents.map.end() ? found->second : 0.0f;
        }
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

BENCHMARK(BonusManagerFirmProduction);
BENCHMARK(HashMapFirmProduction);

int main(int argc, char** argv)
{
    // The two names must match the functions registered above, as the ratio is formed from their
    // results.
    return tfRunBenchmarksWithRatio(argc, argv, "BonusManagerFirmProduction", "HashMapFirmProduction",
                                    "the bonus manager's look-ups over the hash map's (at most 2 expected)");
}
