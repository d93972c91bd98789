// The actor pool's reuse path: 1,000 AcquireActor / ReleaseActor pairs on a full pool of 2,048
// slots holding 1,500 released actors over 50 prototypes, against a plain std::list walk over a
// copy of the same released actors with the same three tests (same prototype, same class, a
// display object), the same unlink and append, the same hiding on release and a critical
// section taken the same way.
#include <list>
#include <memory>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "dlActor.h"
#include "lsnActor.h"
#include "lsnActorPool.h"
#include "lsnDBPrototype.h"
#include "lsnPrototype.h"
#include "oxCriticalSection.h"
#include "sgNode.h"

namespace
{
constexpr u32 k_Slots = 2048;
constexpr u32 k_Released = 1500;
constexpr u32 k_Prototypes = 50;
constexpr u32 k_Pairs = 1000;

// An actor drawn by a display object of the bench's own.
class BenchActor : public lsnActor
{
public:
    BenchActor() : lsnActor(lsnEActorClass_STATIC) {}
    void Show(dlActor* display) { m_pDisplayObject = display; }
};

struct BenchWorld
{
    BenchWorld() : m_Database(1u)
    {
        m_Database.Init();
        m_Database.GetPool()->SetLimit(k_Slots);
        for (u32 i = 0; i < k_Prototypes; ++i)
            m_vPrototypes.push_back(std::make_shared<lsnPrototype_Static>());
        for (u32 i = 0; i < k_Slots; ++i)
        {
            auto display = std::make_unique<dlActor>();
            display->SetNode(sgNode::s_Create());
            BenchActor* actor = new BenchActor();
            actor->Show(display.get());
            actor->SetPrototype(m_vPrototypes[i % k_Prototypes]);
            m_Database.RegisterActor(actor);
            m_vDisplays.push_back(std::move(display));
            m_vActors.push_back(actor);
        }
        for (u32 i = 0; i < k_Released; ++i)
        {
            m_Database.ReleaseActor(m_vActors[i]);
            m_lPlain.push_back(m_vActors[i]);
        }
    }
    ~BenchWorld()
    {
        // Every actor released and without display, so that the pool's end destroys them all.
        for (BenchActor* actor : m_vActors)
        {
            m_Database.ReleaseActor(actor);
            actor->Show(nullptr);
        }
        m_Database.Destroy();
    }

    // The plain side: the same walk, tests, unlink, append and lock over a list of its own.
    lsnActor* PlainAcquire(const lsnPrototype* prototype, lsnEActorClass actorClass)
    {
        OX_CRITICAL_SECTION_SCOPE(m_PlainLock);
        for (auto it = m_lPlain.begin(); it != m_lPlain.end(); ++it)
        {
            lsnActor* actor = *it;
            if (actor->GetPrototype().get() == prototype && actor->GetActorClass() == actorClass &&
                actor->GetDisplayObject())
            {
                m_lPlain.erase(it);
                return actor;
            }
        }
        return nullptr;
    }
    void PlainRelease(lsnActor* actor)
    {
        actor->SetVisible(false);
        m_lPlain.push_back(actor);
    }

    lsnDBPrototype m_Database;
    std::vector<lsnPrototypePtr> m_vPrototypes;
    std::vector<std::unique_ptr<dlActor>> m_vDisplays;
    std::vector<BenchActor*> m_vActors;
    std::list<lsnActor*> m_lPlain;
    oxCriticalSection m_PlainLock;
};

void AcquireReleaseInTurn(benchmark::State& state)
{
    tfEnsureStringTable();
    BenchWorld world;
    u32 found = 0;
    tfBenchSidesInTurn(
        state,
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (u32 i = 0; i < k_Pairs; ++i)
                {
                    lsnActor* actor = world.m_Database.AcquireActor(world.m_vPrototypes[(i * 7) % k_Prototypes],
                                                                    lsnEActorClass_STATIC);
                    found += actor != nullptr;
                    world.m_Database.ReleaseActor(actor);
                }
            });
        },
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (u32 i = 0; i < k_Pairs; ++i)
                {
                    lsnActor* actor =
                        world.PlainAcquire(world.m_vPrototypes[(i * 7) % k_Prototypes].get(), lsnEActorClass_STATIC);
                    found += actor != nullptr;
                    if (actor)
                        world.PlainRelease(actor);
                }
            });
        });
    benchmark::DoNotOptimize(found);
    state.counters["hits"] = (double)world.m_Database.GetPoolRetrieveCount();
}
BENCHMARK(AcquireReleaseInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
