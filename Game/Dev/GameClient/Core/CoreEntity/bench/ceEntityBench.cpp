// Component lookup through the pattern's tables against a hash-map lookup.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ceComponent.h"
#include "ceEntity.h"
#include "TestSupport/ceTestWorld.h"

namespace
{
template <int N>
class Piece : public ceComponent
{
public:
    Piece() { BindPool(("PIECE" + std::to_string(N)).c_str()); }
};

template <int... N>
void AddPools(ceTestWorld& world, std::integer_sequence<int, N...>)
{
    (world.AddPool<Piece<N>>(("PIECE" + std::to_string(N)).c_str(), N), ...);
}

void LookupThroughPattern(benchmark::State& state)
{
    ceTestWorld world;
    AddPools(world, std::make_integer_sequence<int, 20>());
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("PIECE" + std::to_string(i));
    ceEntity entity;
    entity.Init(world.AddPrototype(world.AddPattern("TWENTY", names)));
    s32 type = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(entity.GetComponent(type));
        type = (type + 7) % 20;
    }
    entity.Destroy();
}

void LookupThroughMap(benchmark::State& state)
{
    std::unordered_map<s32, ceComponent*> map;
    std::vector<ceComponent> components(20);
    for (s32 i = 0; i < 20; ++i)
        map[i] = &components[(size_t)i];
    s32 type = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(type)->second);
        type = (type + 7) % 20;
    }
}
} // namespace

BENCHMARK(LookupThroughPattern);
BENCHMARK(LookupThroughMap);
