// Component lookup through the pattern's tables against a hash-map lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "ceComponent.h"
#include "ceEntity.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"

namespace
{
// The same spread of type ids for both lookups, without a division in the loop.
struct TypeCycle
{
    // 7 and 20 share no factor, so the first 20 entries (0, 7, 14, 1, 8, ...) hit each id from 0
    // to 19 once; the last 12 repeat the start.
    TypeCycle()
    {
        for (u32 i = 0; i < 32; ++i)
            m_aType[i] = (s32)((i * 7u) % 20u);
    }
    // The mask stands in for a modulo because the table has 32 entries, a power of two.
    s32 Next() { return m_aType[m_uAt++ & 31u]; }
    s32 m_aType[32];
    u32 m_uAt = 0;
};

template <int N>
class Piece : public ceComponent
{
public:
    // The pool of this name must be in the registry before the first Piece<N> is built, since
    // BindPool looks it up here.
    Piece() { BindPool(("PIECE" + std::to_string(N)).c_str()); }
};

template <int... N>
void AddPools(ceTestWorld& world, std::integer_sequence<int, N...>)
{
    (world.AddPool<Piece<N>>(("PIECE" + std::to_string(N)).c_str(), N), ...);
}

// World, pattern and entity are set up before the timed loop, so only Next and GetComponent are
// measured.
void LookupThroughPattern(benchmark::State& state)
{
    ceTestWorld world;
    AddPools(world, std::make_integer_sequence<int, 20>());
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("PIECE" + std::to_string(i));
    ceEntity entity;
    entity.Init(world.AddPrototype(world.AddPattern("TWENTY", names)));
    TypeCycle types;
    for (auto _ : state)
        benchmark::DoNotOptimize(entity.GetComponent(types.Next()));
    entity.Destroy();
}

// The map holds each id that TypeCycle yields, so find always hits and its result is dereferenced
// without a test.
void LookupThroughMap(benchmark::State& state)
{
    std::unordered_map<s32, ceComponent*> map;
    std::vector<ceComponent> components(20);
    for (s32 i = 0; i < 20; ++i)
        map[i] = &components[(size_t)i];
    TypeCycle types;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(types.Next())->second);
}
} // namespace

BENCHMARK(LookupThroughPattern);
BENCHMARK(LookupThroughMap);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double speed = 0.0;
    // The target is only printed: main returns 0 whether or not it is reached.
    if (reporter.GetRatio("LookupThroughMap", "LookupThroughPattern", speed))
        std::printf("GetComponent speed against the hash map: %.2fx (target at least 1.0x)\n", speed);
    return 0;
}
