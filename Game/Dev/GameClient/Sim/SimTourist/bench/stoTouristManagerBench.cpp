// 20,000 tourists added to the tourism manager's current set and removed in a
// random order, against the same on a plain vector with swap-and-pop and a
// position index (which does not keep the order the set keeps). The former floor,
// BM_PlainOrderedAddRemoveFloor, printed for comparison: the same node-based index by
// tourist over a vector that keeps the order (a removal leaves a hole, closed when the
// vector is next read, as the set does, which is not timed), and each removed tourist
// leaving its hotel and park entrances (LeaveAll); the set's own table of slots now
// costs less than that index.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "stoCoTourist.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
constexpr u32 kTourists = 20000;

// The tourists' entities, made while no set is current (so nothing is filed),
// and a removal order.
struct stoBenchTourists
{
    stoBenchTourists()
    {
        manager = std::make_unique<stoTouristManager>();
        world = std::make_unique<ceTestWorld>();
        world->AddPool<stoCoTourist>("STOCOTOURIST", 46, 0, nullptr, manager.get());
        ceEntityPrototype* prototype = world->AddPrototype(world->AddPattern("TOURIST", {"STOCOTOURIST"}));
        for (u32 i = 0; i < kTourists; ++i)
        {
            entities.push_back(std::make_unique<ceEntity>());
            entities.back()->Init(prototype);
            entities.back()->Enable();
            components.push_back(entities.back()->GetComponent(46));
        }
        order.resize(kTourists);
        for (u32 i = 0; i < kTourists; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(90));
        manager->CreateTouristSet("GemSki");
        manager->GetTouristSet("GemSki")->Ignite(0);
        manager->SetCurrentTouristSet("GemSki");
    }
    ~stoBenchTourists()
    {
        manager->Reset(0);
        ceTestWorld::DestroyEntities(entities);
        world.reset();
        manager.reset();
    }

    tfRecordingLog log;
    std::unique_ptr<stoTouristManager> manager;
    std::unique_ptr<ceTestWorld> world;
    std::vector<std::unique_ptr<ceEntity>> entities;
    std::vector<ceComponent*> components;
    std::vector<u32> order;
};

stoBenchTourists& Tourists()
{
    static stoBenchTourists s_Tourists;
    return s_Tourists;
}

void BM_TouristManagerAddRemove(benchmark::State& state)
{
    stoBenchTourists& t = Tourists();
    for (auto _ : state)
    {
        for (ceComponent* component : t.components)
            t.manager->AddComponentToWorld(component->GetEntity(), component);
        for (u32 i : t.order)
            t.manager->OnComponentRemoved(t.components[i]->GetEntity(), t.components[i]);
        benchmark::DoNotOptimize(t.manager->GetNbTourists());
    }
}
BENCHMARK(BM_TouristManagerAddRemove)->Unit(benchmark::kMillisecond);

// The plain sides' list with an index of positions: every tourist appended, then each
// one of the removal order found in the index and handed to erase with its position.
struct stoBenchPlainList
{
    std::vector<ceComponent*> list;
    std::unordered_map<ceComponent*, u32> position;

    template <class Erase>
    void AddAndRemove(const stoBenchTourists& t, Erase erase)
    {
        for (ceComponent* component : t.components)
        {
            position.emplace(component, (u32)list.size());
            list.push_back(component);
        }
        for (u32 i : t.order)
        {
            auto found = position.find(t.components[i]);
            if (found == position.end())
                continue;
            const u32 at = found->second;
            position.erase(found);
            erase(t.components[i], at);
        }
    }
};

void BM_PlainVectorAddRemove(benchmark::State& state)
{
    stoBenchTourists& t = Tourists();
    stoBenchPlainList plain;
    std::vector<ceComponent*>& list = plain.list;
    for (auto _ : state)
    {
        plain.AddAndRemove(t, [&](ceComponent*, u32 at) {
            if (at + 1 != list.size())
            {
                list[at] = list.back();
                plain.position[list[at]] = at;
            }
            list.pop_back();
        });
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_PlainVectorAddRemove)->Unit(benchmark::kMillisecond);

void BM_PlainOrderedAddRemoveFloor(benchmark::State& state)
{
    stoBenchTourists& t = Tourists();
    stoBenchPlainList plain;
    std::vector<ceComponent*>& list = plain.list;
    for (auto _ : state)
    {
        plain.AddAndRemove(t, [&](ceComponent* component, u32 at) {
            static_cast<stoCoTourist*>(component)->LeaveAll();
            list[at] = nullptr;
        });
        benchmark::DoNotOptimize(list.data());
        if (!plain.position.empty())
            state.SkipWithError("a tourist was left in the ordered vector");
        list.clear();
    }
}
BENCHMARK(BM_PlainOrderedAddRemoveFloor)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "BM_TouristManagerAddRemove", "BM_PlainVectorAddRemove",
                                    "tourists added to and removed from the manager, over a plain vector");
}
