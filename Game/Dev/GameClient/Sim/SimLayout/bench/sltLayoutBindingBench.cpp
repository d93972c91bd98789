// Layout bindings: 10,000 instances of a 50-entry definition (one sub-layout of
// five entries) made and released through the factory, against the same
// expansion with bindings from boost::object_pool; and the world transform of
// every binding on placed buildings against the plain matrix products of the
// same chains.
#include <benchmark/benchmark.h>

#include <boost/pool/object_pool.hpp>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmNameRegistry.h"
#include "mmMatrix44.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
// Times two pairs of rival methods on one shared building definition. The first pair expands the
// definition into bindings for many instances and releases them, once through sltLayoutInstance
// and once by hand with object pools. The second pair computes a world transform for each binding
// of the placed buildings, once through GetPRS and once as matrix products. World() builds the
// shared scene on its first call, outside the timed loops, and main prints each pair as a ratio.
constexpr u32 kEntities = 10000;
// Counts the sub-layout entry itself: 49 dummies and one sub-layout. With its five inner entries,
// an instance has 55 bindings when every Bind succeeds.
constexpr u32 kEntries = 50;
constexpr u32 kSubEntries = 5;
constexpr u32 kPlacedBuildings = 100;

// Holds the scene for all four benchmarks: a five-entry sub-layout, the building that includes it,
// and the entities on which the building is placed.
struct BindingBenchWorld
{
    BindingBenchWorld()
    {
        // The base pool is made first because the entity position pool is registered with it as
        // its base.
        ceComponentPool* base = world.AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
        world.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        pattern = world.AddPattern("BENCHBUILDING", {"SBCOENTITYPOSITION"});
        entities.AddEntityPattern(pattern);
        entities.AddPrototypeSectionPool(world.GetEntitySectionPool());
        layouts.Init();
        // Makes an entry of the given type, adds it to the definition and returns it for further
        // setup. The turn about the z axis grows with x, so an entry at x = 3 is turned by 0.3 and
        // most transforms contain a real rotation.
        auto entry = [&](sltLayoutDefinition& definition, sltELayoutEntryType type, f32 x, f32 y) {
            sltLayoutEntry* e = layouts.CreateEntry(type);
            e->SetPosition(P3f(x, y, 0.5f));
            mmQuat turn;
            turn.SetAxisAngle(P3f(0, 0, 1), 0.1f * x);
            e->SetRotation(turn);
            e->SetPositionType(sltELayoutEntryPositionType_KEEP_HEIGHT);
            definition.AddEntry(e);
            return e;
        };
        for (u32 i = 0; i < kSubEntries; ++i)
            entry(sub, sltELayoutEntryType_DUMMY, (f32)i, 1.0f);
        sub.ComputeBounds();
        // Stops one short of kEntries to leave room for the sub-layout entry. The dummies fill a
        // grid seven wide, from (0, 0) to (6, 6) for i = 48.
        for (u32 i = 0; i + 1 < kEntries; ++i)
            entry(building, sltELayoutEntryType_DUMMY, (f32)(i % 7), (f32)(i / 7));
        // The cast relies on CreateEntry having been asked for the SUBLAYOUT type. The building is
        // given the address of sub, which is declared before it and so is destroyed after it.
        static_cast<sltLayoutEntrySubLayout*>(entry(building, sltELayoutEntryType_SUBLAYOUT, 3.0f, -2.0f))
            ->SetIncludedDefinition(&sub);
        for (u32 i = 0; i < kPlacedBuildings; ++i)
        {
            ceEntity* entity = entities.CreateEntity(world.AddPrototype(pattern), true);
            // The buildings stand 30 apart along x, and the direction (0.6, 0.8) has length 1.
            static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                ->SetPositionAndDirection(P3f((f32)i * 30.0f, 5.0f, 1.0f), P2f(0.6f, 0.8f));
            placed.push_back(entity);
        }
    }
    ~BindingBenchWorld()
    {
        // The definitions give up their entries while the layout manager that created them is
        // still running, and the entities go before their manager stops.
        building.Clear();
        sub.Clear();
        layouts.Exit();
        entities.DestroyAllEntities();
        entities.Stop();
    }

    ceTestWorld world;
    ceEntityPattern* pattern = nullptr;
    ceEntityManager entities;
    sltLayoutManager layouts;
    sltLayoutDefinition sub;
    sltLayoutDefinition building;
    std::vector<ceEntity*> placed;
};

// The scene is built on first use and then shared. It is held by a plain pointer and never
// deleted, so its destructor does not run at program exit.
BindingBenchWorld& World()
{
    static BindingBenchWorld* s_pWorld = new BindingBenchWorld();
    return *s_pWorld;
}

void InstantiateWithFactory(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    std::vector<std::unique_ptr<sltLayoutInstance>> instances(kEntities);
    // The instance objects are made before timing starts, so the loop measures only making and
    // releasing their bindings.
    for (auto& instance : instances)
        instance = std::make_unique<sltLayoutInstance>();
    for (auto _ : state)
    {
        // All instances are expanded before the first is released, so the bindings of all 10,000
        // are alive at once, as in the object-pool version.
        for (auto& instance : instances)
            instance->Instantiate(nullptr, &world.building);
        benchmark::DoNotOptimize(instances.back()->GetBindings().size());
        for (auto& instance : instances)
            instance->ReleaseBindings();
    }
}

// The same depth-first expansion, each binding made and destroyed in object pools.
void InstantiateWithObjectPool(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    // An object pool serves a single type, so there is one for plain bindings and one for bindings
    // of entries inside a sub-layout. Each binding must go back to the pool that made it.
    boost::object_pool<sltLayoutEntryBinding> bases;
    boost::object_pool<sltLayoutEntryBindingSubLayout> subs;
    std::vector<oxVector<sltLayoutEntryBinding*>> instances(kEntities);
    for (auto _ : state)
    {
        for (auto& bindings : instances)
            for (sltLayoutEntry* entry : world.building.GetEntries())
            {
                sltLayoutEntryBinding* b = bases.construct();
                if (!b->Bind(nullptr, entry))
                {
                    bases.destroy(b);
                    continue;
                }
                bindings.push_back(b);
                if (!entry->IsType(sltELayoutEntryType_SUBLAYOUT))
                    continue;
                // Taken right after the push and before the inner entries follow, so it is the
                // index of the sub-layout entry's own binding. Here that is 49, and the inner
                // bindings take 50 to 54.
                const u32 parent = (u32)bindings.size() - 1;
                sltLayoutDefinition* included = static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false);
                for (sltLayoutEntry* e : included->GetEntries())
                {
                    sltLayoutEntryBindingSubLayout* s = subs.construct();
                    // The parent is named by list and index. The address of the list stays valid
                    // because instances is never resized.
                    s->SetParent(&bindings, parent);
                    if (s->Bind(nullptr, e))
                        bindings.push_back(s);
                    else
                        subs.destroy(s);
                }
            }
        benchmark::DoNotOptimize(instances.back().size());
        // Last made, first destroyed: the pools keep their free lists ordered, and
        // a chunk below every free one goes in at the front.
        for (auto it = instances.rbegin(); it != instances.rend(); ++it)
        {
            // Tests and then decrements, so the unsigned index runs from size - 1 down to 0 and an
            // empty list is skipped.
            for (size_t i = it->size(); i-- > 0;)
            {
                sltLayoutEntryBinding* b = (*it)[i];
                // The type tells which pool made the binding. The sub-layout entry's own binding
                // came from bases; only those of its inner entries came from subs.
                if (b->IsType(sltELayoutEntryBindingType_SUBLAYOUT))
                    subs.destroy(static_cast<sltLayoutEntryBindingSubLayout*>(b));
                else
                    bases.destroy(b);
            }
            it->clear();
        }
    }
}

// One instance of the building on each placed entity.
std::vector<std::unique_ptr<sltLayoutInstance>> PlacedInstances(BindingBenchWorld& world)
{
    // Instance i belongs to world.placed[i]; both transform benchmarks rely on this shared order.
    std::vector<std::unique_ptr<sltLayoutInstance>> instances;
    for (ceEntity* entity : world.placed)
    {
        instances.push_back(std::make_unique<sltLayoutInstance>());
        instances.back()->Instantiate(entity, &world.building);
    }
    return instances;
}

void TransformsOfBindings(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    const std::vector<std::unique_ptr<sltLayoutInstance>> instances = PlacedInstances(world);
    for (auto _ : state)
        for (size_t i = 0; i < instances.size(); ++i)
            for (sltLayoutEntryBinding* b : instances[i]->GetBindings())
                benchmark::DoNotOptimize(b->GetPRS(world.placed[i], nullptr, nullptr, nullptr, 0));
}

// Entity matrix times the parent entry's matrix (for sub-layout entries) times the entry's.
void TransformsAsMatrixProducts(benchmark::State& state)
{
    BindingBenchWorld& world = World();
    const std::vector<std::unique_ptr<sltLayoutInstance>> instances = PlacedInstances(world);
    for (auto _ : state)
        for (size_t i = 0; i < instances.size(); ++i)
        {
            // The entity matrix is fetched once per building and reused for all its bindings, and
            // that fetch is part of the measured time.
            mmMatrix44 frame;
            static_cast<sbCoEntityPosition*>(world.placed[i]->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                ->GetMatrix(frame);
            for (sltLayoutEntryBinding* b : instances[i]->GetBindings())
            {
                // The matrix named world hides the bench world of the same name inside this loop.
                mmMatrix44 local, world, chained;
                b->GetEntry()->GetPRS().GetMatrix(local);
                // Only one parent level is applied, which is enough because the sub-layout holds
                // nothing but dummies.
                if (const sltLayoutEntryBinding* parent = b->GetParentBinding())
                {
                    mmMatrix44 up;
                    parent->GetEntry()->GetPRS().GetMatrix(up);
                    // The parent goes on the left, so the entry's own transform applies first,
                    // then the parent's, then the entity's. The product gets its own matrix so
                    // that no operand is overwritten while it is read.
                    mmMatrix44::Multiply(chained, up, local);
                    local = chained;
                }
                mmMatrix44::Multiply(world, frame, local);
                benchmark::DoNotOptimize(world);
            }
        }
}
} // namespace

BENCHMARK(InstantiateWithFactory)->Unit(benchmark::kMillisecond);
BENCHMARK(InstantiateWithObjectPool)->Unit(benchmark::kMillisecond);
BENCHMARK(TransformsOfBindings)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformsAsMatrixProducts)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must match the registered functions. The targets are only printed: a missed one
    // does not change the exit code.
    reporter.PrintRatio("InstantiateWithFactory", "InstantiateWithObjectPool",
                        "instances through the factory over object-pool bindings (target <= 1.0)");
    reporter.PrintRatio("TransformsOfBindings", "TransformsAsMatrixProducts",
                        "binding transforms over plain matrix products (target <= 3.0)");
    return 0;
}
