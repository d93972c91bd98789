/*
 * Runs entities through pools, patterns and prototypes in a small test world, checking which
 * components they get and which callbacks run in which order. A typical test adds pools, builds a
 * pattern from their names, adds a prototype and calls Init on an entity with it. Part components
 * and the Manager append a line to g_Log for their callbacks; a test clears it just before the
 * step it measures, then compares the whole list. Tests that make entities with Init destroy them
 * by hand before the fixture's world goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ceComponent.h"
#include "ceComponentManager.h"
#include "ceEntity.h"
#include "TestSupport/ceTestWorld.h"

namespace
{
// Outlives a single test because it is global, so SetUp empties it. The order of its lines is what
// the sequence tests compare.
std::vector<std::string> g_Log;

// Each Name gives a separate component type with its own pool name, so Part<'a'> belongs with a
// pool added as "PARTa". Kept becomes the component's answer when its entity changes prototype.
template <char Name, bool Kept = false>
class Part : public ceComponent
{
public:
    Part() { BindPool(s_PoolName()); }
    static const char* s_PoolName()
    {
        // Built character by character because a string literal can't take in a template argument;
        // the final 0 ends the string. Static storage keeps the returned pointer valid after the
        // call.
        static const char name[] = {'P', 'A', 'R', 'T', Name, 0};
        return name;
    }
    bool OnCreate(ceEntity* entity, ceEntityPrototype*) override
    {
        // The pool test creates components with a null entity, so the pointer is checked first and
        // the flag then stays false.
        m_bLookupFound = entity && entity->GetComponentByName(s_PoolName()) != nullptr;
        // The pool already counts the component being created here: the first one reads 1, so
        // count - 1 is its own index.
        m_iCountDuringCreate = GetPool()->GetComponentCount();
        m_bLastDuringCreate = GetPool()->GetComponent(m_iCountDuringCreate - 1) == this;
        g_Log.push_back(std::string("create ") + Name);
        return true;
    }
    bool OnDestroy() override
    {
        g_Log.push_back(std::string("destroy ") + Name);
        return true;
    }
    void OnPreEnable() override { g_Log.push_back(std::string("pre ") + Name); }
    void OnEnable(bool enable) override { g_Log.push_back(std::string(enable ? "on " : "off ") + Name); }
    bool IsKeptOnPrototypeChange() const override { return Kept; }
    void OnPrototypeChanged(ceEntityPrototype*) override { g_Log.push_back(std::string("changed ") + Name); }

    bool m_bLookupFound = false;
    // -1 means OnCreate has not run, since a count taken there is at least 1.
    s32 m_iCountDuringCreate = -1;
    bool m_bLastDuringCreate = false;
};

class Manager : public ceComponentManager
{
public:
    void OnComponentAdded(ceEntity*, ceComponent* c) override
    {
        g_Log.push_back(std::string("added ") + c->GetTypeName());
    }
    void OnComponentRemoved(ceEntity*, ceComponent* c) override
    {
        g_Log.push_back(std::string("removed ") + c->GetTypeName());
    }
};

// Members are destroyed in reverse order, so log exists before world is built and until after it
// is gone.
struct PatternTest : ::testing::Test
{
    void SetUp() override { g_Log.clear(); }
    tfStringTableLog log;
    ceTestWorld world;
    Manager manager;
};

// Passes a null entity and prototype, so the pool is exercised without any pattern or slot.
TEST_F(PatternTest, PoolKeepsCreationOrderAndCountsDuringCreate)
{
    ceComponentPool* pool = world.AddPool<Part<'a'>>("PARTa", 0);
    EXPECT_EQ(0, pool->GetComponentCount());
    ceComponent* made[3];
    for (int i = 0; i < 3; ++i)
    {
        made[i] = pool->CreateComponent(nullptr, nullptr);
        EXPECT_EQ(made[i], pool->GetComponent(i));
        EXPECT_EQ(i + 1, static_cast<Part<'a'>*>(made[i])->m_iCountDuringCreate);
        EXPECT_TRUE(static_cast<Part<'a'>*>(made[i])->m_bLastDuringCreate);
    }
    // Removing the middle one closes the gap without reordering: made[2] moves from index 2 to
    // index 1, rather than leaving a hole.
    pool->DestroyComponent(made[1]);
    ASSERT_EQ(2, pool->GetComponentCount());
    EXPECT_EQ(made[0], pool->GetComponent(0));
    EXPECT_EQ(made[2], pool->GetComponent(1));
    pool->DestroyComponent(made[0]);
    pool->DestroyComponent(made[2]);
    EXPECT_EQ(0, pool->GetComponentCount());
    ceComponent* again = pool->CreateComponent(nullptr, nullptr);
    EXPECT_EQ(again, pool->GetComponent(0));
    pool->DestroyComponent(again);
}

// Of the four names only PARTg gets in, and once: the repeat adds nothing, NOSUCHPOOL is unknown,
// and PARTe belongs to scene 1 while the pattern is in scene 0.
TEST_F(PatternTest, BuildKeepsOnlyKnownPoolsOfItsScene)
{
    world.AddPool<Part<'g'>>("PARTg", 0, 0);
    world.AddPool<Part<'e'>>("PARTe", 1, 1);
    ceEntityPattern* pattern = world.AddPattern("MIXED", {"PARTg", "NOSUCHPOOL", "PARTg", "PARTe"});
    EXPECT_EQ(1u, pattern->GetPoolCount());
    // The total equals the count of the scene message below, so unknown and repeated names are not
    // logged as errors.
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u,
              log.Count(oxLogType_ERROR, "Component pool <PARTe> scene 1 does not match with entity pattern scene 0"));

    // A second build reports that the pattern has pools already.
    pattern->Build(ceTestWorld::Names({"PARTg"}), {});
    EXPECT_EQ(1u, log.Count(oxLogType_ASSERT, "m_vpComponentPool must be empty"));
}

TEST_F(PatternTest, FreedSlotsAreReusedLowestFirst)
{
    world.AddPool<Part<'a'>>("PARTa", 0);
    ceEntityPattern* pattern = world.AddPattern("A", {"PARTa"});
    ceEntityPrototype* prototype = world.AddPrototype(pattern);
    ceEntity first, second, third;
    first.Init(prototype);
    second.Init(prototype);
    EXPECT_EQ(1, second.GetIndex());
    // Frees slot 0 while slot 1 is still held. The third entity then takes index 0 and the slot
    // count stays at 2 instead of growing to 3.
    first.Destroy();
    third.Init(prototype);
    EXPECT_EQ(0, third.GetIndex());
    EXPECT_EQ(2, pattern->GetSlotCount());
    EXPECT_EQ(2, pattern->GetEntityCount());
    second.Destroy();
    third.Destroy();
}

// The second name list given to AddPattern holds optional pools: a prototype gets such a component
// only when it names the pool itself.
TEST_F(PatternTest, OptionalPoolsOnlyForPrototypesThatAskForThem)
{
    world.AddPool<Part<'a'>>("PARTa", 0);
    world.AddPool<Part<'o'>>("PARTo", 1);
    ceEntityPattern* pattern = world.AddPattern("A", {"PARTa"}, {"PARTo"});
    struct Case
    {
        const char* m_pName;
        std::vector<std::string> m_vOptional;
        bool m_bHasOptional;
    };
    // The last case names PARTa, which the pattern requires anyway; asking for one pool must not
    // switch on another.
    const Case cases[] = {{"asked", {"PARTo"}, true}, {"not asked", {}, false}, {"other name", {"PARTa"}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        ceEntity entity;
        ASSERT_TRUE(entity.Init(world.AddPrototype(pattern, c.m_vOptional)));
        EXPECT_NE(nullptr, entity.GetComponentExact(0));
        EXPECT_EQ(c.m_bHasOptional, entity.GetComponentExact(1) != nullptr);
        entity.Destroy();
    }
}

// PARTc has id 6 and PARTp, id 5, as its parent, so a lookup by kind 5 matches both, while an
// exact lookup matches only PARTp.
TEST_F(PatternTest, LookupsByKindExactAndName)
{
    ceComponentPool* parent = world.AddPool<Part<'p'>>("PARTp", 5);
    world.AddPool<Part<'c'>>("PARTc", 6, 0, parent);
    world.AddPool<Part<'a'>>("PARTa", 0);
    ceEntity entity;
    // PARTc is listed before its parent on purpose: with the parent first, GetComponent(5) and
    // GetComponentExact(5) would agree and the test could not tell them apart.
    ASSERT_TRUE(entity.Init(world.AddPrototype(world.AddPattern("KIND", {"PARTa", "PARTc", "PARTp"}))));
    ceComponent* child = entity.GetComponentByName("PARTc");
    ceComponent* own = entity.GetComponentByName("PARTp");
    ASSERT_NE(nullptr, child);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(child, entity.GetComponent(5)); // first kind-of in pattern order
    EXPECT_EQ(own, entity.GetComponentExact(5));
    EXPECT_EQ(nullptr, entity.GetComponentExact(99));
    EXPECT_EQ(nullptr, entity.GetComponentByName("PARTz"));

    // Components were made while the entity was idle: their lookups found nothing.
    EXPECT_FALSE(static_cast<Part<'c'>*>(child)->m_bLookupFound);
    entity.Destroy();
    // Once destroyed, the entity must answer null to all three lookups instead of handing out
    // components it no longer owns.
    EXPECT_EQ(nullptr, entity.GetComponent(5));
    EXPECT_EQ(nullptr, entity.GetComponentExact(5));
    EXPECT_EQ(nullptr, entity.GetComponentByName("PARTp"));
}

// Lookups by kind follow parent links set after the first lookup, and tables that grow
// as entities are added (their storage moves).
TEST_F(PatternTest, LookupsByKindFollowRelinkingAndGrowingTables)
{
    ceComponentPool* parent = world.AddPool<Part<'p'>>("PARTp", 3);
    ceComponentPool* child = world.AddPool<Part<'c'>>("PARTc", 4);
    ceEntityPrototype* prototype = world.AddPrototype(world.AddPattern("RELINK", {"PARTc"}));
    ceEntity entities[40];
    ASSERT_TRUE(entities[0].Init(prototype));
    // This miss has to come before SetParentPool: it makes the lookup answer once without the
    // link, so the hit below shows that the old answer was not kept.
    EXPECT_EQ(nullptr, entities[0].GetComponent(3));
    child->SetParentPool(parent);
    ceComponent* first = entities[0].GetComponentByName("PARTc");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, entities[0].GetComponent(3));
    // Goes from 1 entity to 40 in the same pattern, then looks at all of them again, including the
    // one added before the growth.
    for (int i = 1; i < 40; ++i)
        ASSERT_TRUE(entities[i].Init(prototype));
    for (int i = 0; i < 40; ++i)
    {
        ceComponent* own = entities[i].GetComponentByName("PARTc");
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(own, entities[i].GetComponent(4));
        EXPECT_EQ(own, entities[i].GetComponent(3));
        // Ids 3 and 4 are in use, so -1 and 5 probe just outside both the valid range and the
        // known pools.
        EXPECT_EQ(nullptr, entities[i].GetComponent(-1));
        EXPECT_EQ(nullptr, entities[i].GetComponent(5));
    }
    // Unlinking must take effect as well: kind 3 no longer finds the PARTc component.
    child->SetParentPool(nullptr);
    EXPECT_EQ(nullptr, entities[7].GetComponent(3));
    for (ceEntity& entity : entities)
        entity.Destroy();
}

TEST_F(PatternTest, EnableAndDisableTellTheManagersInOrder)
{
    world.AddPool<Part<'a'>>("PARTa", 0, 0, nullptr, &manager);
    world.AddPool<Part<'b'>>("PARTb", 1, 0, nullptr, &manager);
    ceEntity entity;
    entity.Init(world.AddPrototype(world.AddPattern("AB", {"PARTa", "PARTb"})));
    // Drops the create lines that Init logged.
    g_Log.clear();
    entity.Enable();
    EXPECT_TRUE(entity.IsEnabled());
    // Each component finishes its three steps before the next one starts, and the manager hears of
    // it between OnPreEnable and OnEnable(true).
    const std::vector<std::string> enabled = {"pre a", "added PARTa", "on a", "pre b", "added PARTb", "on b"};
    EXPECT_EQ(enabled, g_Log);
    g_Log.clear();
    entity.Disable();
    // OnEnable(false) runs before the manager is told, and components go in the same forward order
    // as when enabling.
    const std::vector<std::string> disabled = {"off a", "removed PARTa", "off b", "removed PARTb"};
    EXPECT_EQ(disabled, g_Log);
    entity.Destroy();
}

TEST_F(PatternTest, RemoveEntityOutsideTheSlotsChangesNothing)
{
    world.AddPool<Part<'a'>>("PARTa", 0);
    ceEntityPattern* pattern = world.AddPattern("A", {"PARTa"});
    ceEntity entity;
    entity.Init(world.AddPrototype(pattern));
    // The pattern has one slot, index 0, so 1 is the first index past the end and -1 lies below
    // the start.
    for (s32 index : {-1, 1, 7})
    {
        SCOPED_TRACE(index);
        ceEntity stray;
        stray.SetIndex(index);
        // A bad index is asserted but still returns true, and neither the stray's index nor the
        // real entity changes. Three indices give the three asserts counted below.
        EXPECT_TRUE(pattern->RemoveEntity(&stray));
        EXPECT_EQ(index, stray.GetIndex());
        EXPECT_EQ(1, pattern->GetEntityCount());
        EXPECT_NE(nullptr, entity.GetComponentByName("PARTa"));
    }
    EXPECT_EQ(3u, log.Count(oxLogType_ASSERT));
    entity.Destroy();
}

// The first entity takes its slot before PARTl joins the pattern, so it has no component for that
// pool, and every later step has to cope with the gap.
TEST_F(PatternTest, PoolAddedAfterTheSlotsReadsAsNoComponent)
{
    world.AddPool<Part<'a'>>("PARTa", 0, 0, nullptr, &manager);
    world.AddPool<Part<'l'>>("PARTl", 1, 0, nullptr, &manager);
    ceEntityPattern* pattern = world.AddPattern("A", {"PARTa"});
    ceEntity entity;
    entity.Init(world.AddPrototype(pattern));
    EXPECT_EQ(nullptr, entity.GetComponent(1)); // the kind lookup knows no such pool yet
    EXPECT_TRUE(pattern->AddPool(oxFixedString("PARTl"), false));
    // Adding a pool the pattern already has returns false.
    EXPECT_FALSE(pattern->AddPool(oxFixedString("PARTl"), false));
    EXPECT_EQ(nullptr, entity.GetComponentByName("PARTl"));
    g_Log.clear();
    entity.Enable();
    entity.Disable();
    // No line for PARTl: enabling and disabling pass over the empty place without calling the
    // manager.
    const std::vector<std::string> expected = {"pre a", "added PARTa", "on a", "off a", "removed PARTa"};
    EXPECT_EQ(expected, g_Log);
    EXPECT_TRUE(entity.Destroy());
    EXPECT_EQ(0, pattern->GetEntityCount());
    // A new entity gets the late pool's component.
    ceEntity later;
    later.Init(world.AddPrototype(pattern));
    EXPECT_NE(nullptr, later.GetComponentByName("PARTl"));
    EXPECT_EQ(later.GetComponentByName("PARTl"), later.GetComponent(1));
    later.Destroy();
    EXPECT_TRUE(pattern->RemovePool(oxFixedString("PARTl")));
    EXPECT_FALSE(pattern->RemovePool(oxFixedString("PARTl")));
    // The kind lookup forgets the removed pool.
    ceEntity last;
    last.Init(world.AddPrototype(pattern));
    EXPECT_EQ(nullptr, last.GetComponent(1));
    EXPECT_NE(nullptr, last.GetComponent(0));
    last.Destroy();
}

TEST_F(PatternTest, PrototypeChangeToTheSamePatternRecreatesAllButKept)
{
    world.AddPool<Part<'a'>>("PARTa", 0, 0, nullptr, &manager);
    world.AddPool<Part<'k', true>>("PARTk", 1, 0, nullptr, &manager);
    ceEntityPattern* pattern = world.AddPattern("AK", {"PARTa", "PARTk"});
    ceEntityPrototype* first = world.AddPrototype(pattern);
    ceEntityPrototype* second = world.AddPrototype(pattern);
    ceEntity entity;
    entity.Init(first);
    // Enabled first, so that the change has to switch the recreated component off and on again.
    entity.Enable();
    ceComponent* a = entity.GetComponentByName("PARTa");
    ceComponent* k = entity.GetComponentByName("PARTk");
    struct Case
    {
        const char* m_pName;
        ceEntityPrototype* m_pPrototype;
    };
    // Setting the prototype the entity already has is not a shortcut: both cases must log the same
    // eight lines.
    for (const Case& c : {Case{"same prototype", first}, Case{"other prototype", second}})
    {
        SCOPED_TRACE(c.m_pName);
        g_Log.clear();
        EXPECT_TRUE(entity.SetPrototype(c.m_pPrototype));
        // Only PARTa is torn down and rebuilt. PARTk stays enabled throughout and gets just
        // OnPrototypeChanged, after PARTa is back on.
        const std::vector<std::string> expected = {"off a", "removed PARTa", "destroy a", "create a",
                                                   "pre a", "added PARTa",   "on a",      "changed k"};
        EXPECT_EQ(expected, g_Log);
        // The same pointer comes back although PARTa went through OnDestroy and OnCreate, because
        // the pool hands out the component it has just freed.
        EXPECT_EQ(a, entity.GetComponentByName("PARTa"));
        EXPECT_EQ(k, entity.GetComponentByName("PARTk"));
        EXPECT_TRUE(k->IsEnabled());
        EXPECT_EQ(c.m_pPrototype, entity.GetPrototype());
        // Exactly one entry, so setting the same prototype again does not list the entity twice.
        EXPECT_EQ(1u, c.m_pPrototype->GetEntities().size());
    }
    EXPECT_TRUE(first->GetEntities().empty());
    entity.Disable();
    entity.Destroy();
}

// The entity is never enabled, so the log holds only destroy and create lines. PARTb is in both
// patterns but is not kept, so it is destroyed and created like the others.
TEST_F(PatternTest, PrototypeChangeToAnotherPatternMovesTheEntity)
{
    world.AddPool<Part<'a'>>("PARTa", 0);
    world.AddPool<Part<'b'>>("PARTb", 1);
    world.AddPool<Part<'c'>>("PARTc", 2);
    ceEntityPattern* from = world.AddPattern("AB", {"PARTa", "PARTb"});
    ceEntityPattern* to = world.AddPattern("BC", {"PARTb", "PARTc"});
    ceEntity filler, entity;
    // Takes slot 0 of the target pattern, so the moved entity must change its index from 0 to 1.
    filler.Init(world.AddPrototype(to));
    entity.Init(world.AddPrototype(from));
    ceComponent* b = entity.GetComponentByName("PARTb");
    g_Log.clear();
    EXPECT_TRUE(entity.SetPrototype(world.AddPrototype(to)));
    const std::vector<std::string> expected = {"destroy a", "destroy b", "create b", "create c"};
    EXPECT_EQ(expected, g_Log);
    EXPECT_EQ(to, entity.GetPattern());
    EXPECT_EQ(1, entity.GetIndex());
    EXPECT_EQ(b, entity.GetComponentByName("PARTb"));
    EXPECT_EQ(nullptr, entity.GetComponentByName("PARTa"));
    EXPECT_NE(nullptr, entity.GetComponentByName("PARTc"));
    EXPECT_EQ(0, from->GetEntityCount());
    EXPECT_EQ(2, to->GetEntityCount());
    entity.Destroy();
    filler.Destroy();
}

TEST_F(PatternTest, MissingEntitySectionIsReported)
{
    world.AddPool<Part<'a'>>("PARTa", 0);
    ceEntityPattern* pattern = world.AddPattern("A", {"PARTa"});
    ceEntityPrototype* bare = world.AddPrototype(pattern, {}, false);
    // The pool's default ENTITY section stands in when the prototype has none.
    ceEntity entity;
    EXPECT_TRUE(entity.Init(bare));
    // The log has been counting since the fixture was built, so this covers adding the pattern and
    // the prototype as well as Init.
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    entity.Destroy();
}
} // namespace
