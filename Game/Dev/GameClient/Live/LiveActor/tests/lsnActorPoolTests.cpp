// The actor pool of the prototype database, over real display collections of the headless
// display: slots, the free list, reuse by prototype and class, and what clearing leaves alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../../../Display/DisplayLive/tests/dlActorTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbXMLBank.h"
#include "dlActor.h"
#include "dlPedestrian.h"
#include "dlStatic.h"
#include "ggLodActor.h"
#include "lsnActor.h"
#include "lsnActorPedestrian.h"
#include "lsnActorPool.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "mpPropertyManager.h"

namespace
{
// A static actor that reports its destruction.
class TrackedActor : public lsnActorStatic
{
public:
    explicit TrackedActor(bool* gone) : m_pGone(gone) {}
    ~TrackedActor() override { *m_pGone = true; }

private:
    bool* m_pGone;
};

class ActorPool : public dlActorWorld
{
protected:
    void SetUp() override
    {
        dlActorWorld::SetUp();
        if (HasFatalFailure())
            return;
        // Description property sets register with the property manager, as in the game.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        // A prototype publishes its display description through the description's class set,
        // which is built once the property manager is there.
        m_Prop = Prototype<lsnPrototype_Static>("models/prop.sgbin");
        lsnActor::s_CreateTransformActors(16);
        ASSERT_TRUE(m_Database.Init());
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The pool goes first: it lets go of the actors still in use, which the test then
        // destroys (destroyed first, their slots would point at freed actors).
        if (m_Database.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Database.Destroy();
        for (lsnActor* actor : m_Owned)
            lsnFactory::DestroyActor(actor);
        lsnActor::s_DestroyTransformActors();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        dlActorWorld::TearDown();
    }

    template <class P>
    static lsnPrototypePtr Prototype(const char* model)
    {
        auto prototype = std::make_shared<P>();
        prototype->GetDisplayDesc().m_strResourceFile = model;
        prototype->GetDisplayDesc().m_strPlaceholderFile = model;
        prototype->GetDisplayDesc().m_iScene = 0;
        return prototype;
    }
    // The actor started from the prototype; the test destroys it at the end unless the pool
    // takes it (Forget).
    template <class A, class... Args>
    A* Spawn(const lsnPrototypePtr& prototype, Args... args)
    {
        A* actor = new A(args...);
        actor->SetPrototype(prototype);
        EXPECT_TRUE(actor->Init());
        EXPECT_TRUE(actor->Start());
        m_Owned.push_back(actor);
        return actor;
    }
    // Spawned and registered.
    lsnActor* Pooled(const lsnPrototypePtr& prototype)
    {
        lsnActor* actor = Spawn<lsnActorStatic>(prototype);
        EXPECT_TRUE(m_Database.RegisterActor(actor));
        return actor;
    }
    // The pool destroys this one: the test no longer does.
    void Forget(const lsnActor* actor) { std::erase(m_Owned, actor); }
    lsnActorPool& Pool() { return *m_Database.GetPool(); }
    // A destruction flag that outlives the actor it is given to.
    bool* Flag()
    {
        m_Flags.push_back(std::make_unique<bool>(false));
        return m_Flags.back().get();
    }

    bool m_bOwnsPropertyManager = false;
    lsnDBPrototype m_Database{3u};
    std::vector<lsnActor*> m_Owned;
    std::vector<std::unique_ptr<bool>> m_Flags;
    lsnPrototypePtr m_Prop;
};

TEST_F(ActorPool, RegistrationFillsSlotsUpToTheLimitAndRecyclesTheOldestReleased)
{
    const struct
    {
        u32 limit;
        u32 inUse;
        u32 released;
        u32 available; // before a further actor registers
        bool registered;
        u32 slots; // after it
        bool full; // after it
        bool recycled;
    } rows[] = {
        {2, 2, 0, 0, false, 2, true, false}, // full: refused, the actor stays outside
        {2, 1, 1, 1, true, 2, true, true},   // the released actor's slot goes to the new one
        {10, 3, 1, 7, true, 5, false, false}, {2, 0, 2, 2, true, 2, false, true}, // the oldest released one goes first
        {1, 0, 0, 1, true, 1, true, false},
    };
    for (const auto& row : rows)
    {
        m_Database.ClearActors();
        Pool().SetLimit(row.limit);
        bool* gone = Flag();
        std::vector<lsnActor*> released;
        for (u32 i = 0; i < row.released; ++i)
        {
            lsnActor* actor = i == 0 ? Spawn<TrackedActor>(m_Prop, gone) : Spawn<lsnActorStatic>(m_Prop);
            ASSERT_TRUE(m_Database.RegisterActor(actor));
            released.push_back(actor);
        }
        for (u32 i = 0; i < row.inUse; ++i)
            Pooled(m_Prop);
        for (lsnActor* actor : released)
        {
            ASSERT_TRUE(m_Database.ReleaseActor(actor));
            Forget(actor);
        }
        EXPECT_EQ(row.available, m_Database.GetAvailableActorCount()) << row.limit;
        const s32 oldIndex = released.empty() ? -1 : released.front()->GetPoolIndex();
        lsnActor* fresh = Spawn<lsnActorStatic>(m_Prop);
        EXPECT_EQ(row.registered, m_Database.RegisterActor(fresh)) << row.limit;
        EXPECT_EQ(row.slots, m_Database.GetPoolActorCount()) << row.limit;
        EXPECT_EQ(row.full, m_Database.IsPoolFull()) << row.limit;
        EXPECT_EQ(row.recycled, *gone) << row.limit;
        if (!row.registered)
        {
            EXPECT_EQ(-1, fresh->GetPoolIndex());
        }
        if (row.recycled)
        {
            EXPECT_EQ(oldIndex, fresh->GetPoolIndex());
            EXPECT_EQ(row.released - 1, m_Database.GetPoolFreeSlots());
        }
        // Registering again changes nothing; a null actor is refused.
        EXPECT_EQ(row.registered, m_Database.RegisterActor(fresh));
        EXPECT_FALSE(m_Database.RegisterActor(nullptr));
        EXPECT_EQ(row.slots, m_Database.GetPoolActorCount());
    }
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorPool, AcquisitionTakesTheOldestReleasedActorOfThePrototypeAndClass)
{
    lsnPrototypePtr other = Prototype<lsnPrototype_Static>("models/prop.sgbin");
    lsnActor* first = Pooled(m_Prop);
    lsnActor* second = Pooled(m_Prop);
    lsnActor* bare = Pooled(Prototype<lsnPrototype_Static>("")); // no model: no display object
    ASSERT_EQ(nullptr, bare->GetDisplayObject());
    // Nothing released yet: a miss.
    EXPECT_EQ(nullptr, m_Database.AcquireActor(m_Prop));
    for (lsnActor* actor : {second, first, bare})
        ASSERT_TRUE(m_Database.ReleaseActor(actor));
    EXPECT_TRUE(m_Database.ReleaseActor(first)); // already released: listed once
    EXPECT_EQ(3u, m_Database.GetPoolFreeSlots());

    const struct
    {
        const lsnPrototypePtr* prototype;
        bool withClass;
        lsnEActorClass actorClass;
        lsnActor* expected;
    } rows[] = {
        {&m_Prop, true, lsnEActorClass_VEHICLE, nullptr}, // released actors of another class only
        {&other, false, lsnEActorClass_UNDEFINED, nullptr},
        {&m_Prop, true, lsnEActorClass_STATIC, second}, // released first
        {&m_Prop, false, lsnEActorClass_UNDEFINED, first},
        {&m_Prop, false, lsnEActorClass_UNDEFINED, nullptr},
    };
    u32 hits = 0;
    u32 misses = 1;
    for (const auto& row : rows)
    {
        lsnActor* got = row.withClass ? m_Database.AcquireActor(*row.prototype, row.actorClass)
                                      : m_Database.AcquireActor(*row.prototype);
        EXPECT_EQ(row.expected, got);
        (got ? hits : misses) += 1;
        EXPECT_EQ(hits, m_Database.GetPoolRetrieveCount());
        EXPECT_EQ(misses, m_Database.GetPoolCreationCount());
    }
    // An acquired actor keeps its slot; the one without display is never handed out again.
    EXPECT_EQ(0, first->GetPoolIndex());
    EXPECT_EQ(nullptr, m_Database.AcquireActor(bare->GetPrototype()));
    EXPECT_EQ(nullptr, m_Database.AcquireActor(bare->GetPrototype(), lsnEActorClass_STATIC));
    EXPECT_EQ(1u, m_Database.GetPoolFreeSlots());
    EXPECT_EQ(3u, m_Database.GetPoolActorCount());
    EXPECT_EQ(lsnActorPool::s_uDefaultLimit, m_Database.GetPoolSize());
    Forget(bare); // released: the pool destroys it
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorPool, ReleaseHidesAPedestrianWithItsChildrenAndTakesItsDisplayOutOfTheScene)
{
    lsnPrototypePtr walker = Prototype<lsnPrototype_Pedestrian>("models/walker_levels.sgbin");
    lsnActor* pedestrian = Spawn<lsnActorPedestrian>(walker);
    ASSERT_NE(nullptr, pedestrian->GetDisplayObject());
    lsnActorPtr child(new lsnActorStatic(), &lsnFactory::DestroyActor);
    child->SetPrototype(m_Prop);
    ASSERT_TRUE(child->Init());
    ASSERT_TRUE(child->Start());
    pedestrian->Attach(child, oxString(""));
    pedestrian->SetVisible(true);
    ASSERT_TRUE(pedestrian->IsVisible());
    ASSERT_TRUE(child->IsVisible());
    const sgNodePtr node = pedestrian->GetNode();
    const bool linked = InZones(node);
    // Its level-of-detail node shows its finest level until it is parked.
    auto* character = dynamic_cast<ggCharacter*>(pedestrian->GetDisplayObject()->GetNodePtr().Get());
    ASSERT_NE(nullptr, character);
    ASSERT_GT(character->GetWorstLod(), 0u) << "the walker's model has one level";
    character->ApplyLod(0, true);

    // Unpooled: nothing changes.
    EXPECT_FALSE(m_Database.ReleaseActor(pedestrian));
    EXPECT_TRUE(pedestrian->IsVisible());

    ASSERT_TRUE(m_Database.RegisterActor(pedestrian));
    ASSERT_TRUE(m_Database.ReleaseActor(pedestrian));
    EXPECT_FALSE(pedestrian->IsVisible());
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(InZones(node));
    EXPECT_EQ(character->GetWorstLod(), character->GetCurrentLod()) << "parked, it shows its coarsest level";
    // Reused with its own display object, back in the scene it left.
    const dlActor* display = pedestrian->GetDisplayObject();
    EXPECT_EQ(pedestrian, m_Database.AcquireActor(walker, lsnEActorClass_PEDESTRIAN));
    EXPECT_EQ(display, pedestrian->GetDisplayObject());
    EXPECT_EQ(linked, InZones(node));
    EXPECT_TRUE(Collection<dlPedestrian>().Holds(display));
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorPool, ClearingDestroysReleasedActorsAndLetsActorsInUseGo)
{
    bool* releasedGone = Flag();
    bool* inUseGone = Flag();
    lsnActor* released = Spawn<TrackedActor>(m_Prop, releasedGone);
    lsnActor* inUse = Spawn<TrackedActor>(m_Prop, inUseGone);
    ASSERT_TRUE(m_Database.RegisterActor(released));
    ASSERT_TRUE(m_Database.RegisterActor(inUse));
    ASSERT_TRUE(m_Database.ReleaseActor(released));
    Forget(released);
    Forget(inUse); // its holder destroys it below
    const u32 misses = m_Database.GetPoolCreationCount();

    m_Database.ClearActors();
    EXPECT_TRUE(*releasedGone);
    EXPECT_FALSE(*inUseGone);
    EXPECT_EQ(-1, inUse->GetPoolIndex());
    EXPECT_EQ(0u, m_Database.GetPoolActorCount());
    EXPECT_EQ(0u, m_Database.GetPoolFreeSlots());
    EXPECT_EQ(misses, m_Database.GetPoolCreationCount());
    EXPECT_EQ(lsnActorPool::s_uDefaultLimit, m_Database.GetPoolSize());
    EXPECT_EQ(clSimpleton::EState_STAGE2, inUse->GetInternalState());
    // The holder's release: the actor is no longer the pool's, so the holder destroys it.
    EXPECT_FALSE(m_Database.ReleaseActor(inUse));
    lsnFactory::DestroyActor(inUse);
    EXPECT_TRUE(*inUseGone);

    // The database's end clears its pool the same way.
    lsnActor* last = Spawn<TrackedActor>(m_Prop, inUseGone = Flag());
    ASSERT_TRUE(m_Database.RegisterActor(last));
    m_Database.Destroy();
    EXPECT_FALSE(*inUseGone);
    EXPECT_EQ(-1, last->GetPoolIndex());
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorPool, NamesAndQueriesAcquireTheActorsOfTheirPrototype)
{
    const bool madeBank = cbXMLBank::Create();
    lsnFactory factory;
    ASSERT_TRUE(factory.Init());
    std::filesystem::create_directories("data/design/actor");
    const char* cart = "data/design/actor/cart.actor";
    std::ofstream(cart) << "<actor><class>STATIC</class><displayobject><resourcefile>models/prop.sgbin</resourcefile>"
                           "<placeholderfile>models/prop.sgbin</placeholderfile><pickable>0</pickable>"
                           "</displayobject></actor><casting><type>cart</type></casting>";
    std::ofstream("data/design/actor/bad.actor")
        << "<actor><class>STATIC</class><displayobject><resourcefile>/etc/passwd</resourcefile></displayobject>"
           "</actor>";
    m_Database.SetLoaded(true);
    lsnActor* actor = lsnFactory::SpawnByName(cart);
    ASSERT_NE(nullptr, actor);
    ASSERT_NE(nullptr, actor->GetDisplayObject());
    EXPECT_FALSE(actor->GetPrototype()->IsPickable());
    ASSERT_TRUE(m_Database.RegisterActor(actor));
    Forget(actor);
    const struct
    {
        const char* name;
        bool withClass;
        lsnEActorClass actorClass;
        bool found;
    } rows[] = {
        {cart, true, lsnEActorClass_VEHICLE, false},
        {cart, false, lsnEActorClass_UNDEFINED, true},
        {"Data\\Design\\Actor\\Cart.actor", true, lsnEActorClass_STATIC, true},
        {"/type==cart", false, lsnEActorClass_UNDEFINED, true},
        {"/type==cart", true, lsnEActorClass_STATIC, true},
        {"/type==cart", true, lsnEActorClass_VEHICLE, false}, // the query itself finds nothing
        {"../cart.actor", false, lsnEActorClass_UNDEFINED, false},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(m_Database.ReleaseActor(actor));
        lsnActor* got =
            row.withClass ? m_Database.AcquireActor(row.name, row.actorClass) : m_Database.AcquireActor(row.name);
        EXPECT_EQ(row.found ? actor : nullptr, got) << row.name;
    }
    // A model outside the install tree is refused and the prototype keeps no model.
    m_Log.Clear();
    lsnPrototypePtr bad = m_Database.Resolve("data/design/actor/bad.actor");
    ASSERT_NE(nullptr, bad);
    EXPECT_TRUE(bad->GetDisplayDesc().m_strResourceFile.IsEmpty());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "[lsnDBPrototype] Resolve : (data/design/actor/bad.actor) Refused display "
                                           "file '/etc/passwd': not below the install tree."));
    factory.Destroy();
    if (madeBank)
        cbXMLBank::Destroy();
}

TEST_F(ActorPool, WithoutAPoolEveryOperationAssertsAndGivesNothing)
{
    m_Database.Destroy();
    lsnActor* actor = Spawn<lsnActorStatic>(m_Prop);
    const struct
    {
        const char* operation;
        bool result;
    } rows[] = {
        {"AcquireActor(prototype, class)", m_Database.AcquireActor(m_Prop, lsnEActorClass_STATIC) != nullptr},
        {"AcquireActor(name, class)", m_Database.AcquireActor("/type==car", lsnEActorClass_STATIC) != nullptr},
        {"AcquireActor(name)", m_Database.AcquireActor("/type==car") != nullptr},
        {"AcquireActor(prototype)", m_Database.AcquireActor(m_Prop) != nullptr},
        {"ReleaseActor", m_Database.ReleaseActor(actor)},
        {"RegisterActor", m_Database.RegisterActor(actor)},
        {"IsPoolFull", m_Database.IsPoolFull()},
        {"GetAvailableActorCount", m_Database.GetAvailableActorCount() != 0},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(row.result) << row.operation;
    m_Database.ClearActors();
    EXPECT_EQ(9u, m_Log.Count(oxLogType_ASSERT, "Pool d'acteurs null"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Pool d'acteurs null", "m_pActorsPool"));
    EXPECT_EQ(-1, actor->GetPoolIndex());
    for (u32 value : {m_Database.GetPoolSize(), m_Database.GetPoolActorCount(), m_Database.GetPoolFreeSlots(),
                      m_Database.GetPoolCreationCount(), m_Database.GetPoolRetrieveCount()})
        EXPECT_EQ(0u, value);
}
} // namespace
