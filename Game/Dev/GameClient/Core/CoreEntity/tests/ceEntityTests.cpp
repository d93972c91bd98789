/*
 * Follows entities and components through their life: creation, enabling and destruction, lookup
 * by entity or pool name, property access, and placement in memory. Probe components are
 * instantiated with a letter, which gives each its own class and pool name, and they write their
 * hooks to a global list. The fixture supplies a world that holds the pools, patterns and
 * prototypes; many tests use a pool directly and need no entity at all. Components made that way
 * are handed back to their pool by the test itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ceComponent.h"
#include "ceComponentManager.h"
#include "ceEntity.h"
#include "ceTypedComponentPool.h"
#include "TestSupport/ceTestWorld.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"

namespace
{
// A global because a component's destructor writes here as well; the fixture empties it before
// each test.
std::vector<std::string> g_Events;

// A component that records its hooks; Failing answers false to OnDestroy.
template <char Name, bool Failing = false, bool Kept = false>
class Probe : public ceComponent
{
public:
    Probe() { BindPool(s_PoolName()); }
    ~Probe() override { g_Events.push_back(std::string("delete ") + Name); }
    // Builds the name from the template letter: Probe<'a'> gives "PROBEa". The array is static
    // within each instantiation, so the pointer remains valid for as long as the program runs.
    static const char* s_PoolName()
    {
        static const char name[] = {'P', 'R', 'O', 'B', 'E', Name, 0};
        return name;
    }
    bool OnCreate(ceEntity* entity, ceEntityPrototype*) override
    {
        // The entity is still idle while its components are made.
        m_bEntityLookupWhileCreating = entity && entity->GetComponentByName(s_PoolName()) != nullptr;
        // -1 stands for a component without a pool, which a count of 0 could not express.
        m_iCountDuringCreate = GetPool() ? GetPool()->GetComponentCount() : -1;
        m_bLastDuringCreate = GetPool() && GetPool()->GetComponent(GetPool()->GetComponentCount() - 1) == this;
        g_Events.push_back(std::string("create ") + Name);
        return true;
    }
    bool OnDestroy() override
    {
        g_Events.push_back(std::string("destroy ") + Name);
        // A Failing probe reports false, which lets a test follow that answer up through Destroy.
        return !Failing;
    }
    void OnPreEnable() override { g_Events.push_back(std::string("preenable ") + Name); }
    void OnEnable(bool enable) override
    {
        // Taken inside the hook, to show whether the enabled bit has changed by the time the hook
        // runs.
        m_bEnabledSeen = IsEnabled();
        g_Events.push_back(std::string(enable ? "enable " : "disable ") + Name);
    }
    bool IsKeptOnPrototypeChange() const override { return Kept; }
    void OnPrototypeChanged(ceEntityPrototype*) override { g_Events.push_back(std::string("changed ") + Name); }

    bool m_bEntityLookupWhileCreating = false;
    s32 m_iCountDuringCreate = -1;
    bool m_bLastDuringCreate = false;
    bool m_bEnabledSeen = false;
};

// A component class whose property set extends the components' root set with one value.
class PropertiedProbe : public ceComponent
{
public:
    PropertiedProbe() { BindPool("VALUED"); }
    // This accessor, the next one and the static set get their definitions from the two macros
    // below; only s_FillPropertySet is written by hand.
    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    static mpPropertySet<PropertiedProbe>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<PropertiedProbe>& set);
    static mpPropertySet<PropertiedProbe>* ms_pPropertySet;
    s32 m_iValue = 0;
};

MP_IMPLEMENT_PROPERTY_SET_BASE(PropertiedProbe, ceComponent)
MP_IMPLEMENT_PROPERTY_ACCESSORS(PropertiedProbe, GetIterator)

void PropertiedProbe::s_FillPropertySet(mpPropertySet<PropertiedProbe>& set)
{
    // Registered by member pointer, so one set serves every object of the class. The object is
    // supplied later, when the variable is fetched.
    set.AddVariable("Valued/Value", &PropertiedProbe::m_iValue, 0);
}

// A component class that asks for cache-line bounds, its first field four bytes long.
class alignas(64) LineProbe : public ceComponent
{
public:
    LineProbe() { BindPool("LINEPROBE"); }
    u32 m_uFirst = 7;
    // With 8-byte pointers the base's fields end at 28, m_uFirst at 32 and this array at 122. The
    // alignment rounds the size up to 128, two lines.
    u8 m_aRest[90] = {};
};

class RecordingManager : public ceComponentManager
{
public:
    // Has to be called before Register, which enters the manager under this name.
    void SetName(const char* name) { m_sName = name; }
    void OnComponentAdded(ceEntity*, ceComponent* component) override
    {
        g_Events.push_back(std::string("added ") + component->GetTypeName());
    }
    void OnComponentRemoved(ceEntity*, ceComponent* component) override
    {
        g_Events.push_back(std::string("removed ") + component->GetTypeName());
    }
};

struct EntityTest : ::testing::Test
{
    void SetUp() override { g_Events.clear(); }
    tfStringTableLog log;
    ceTestWorld world;
};

// An entity is idle (flags 1, index -1) until Init succeeds and again after Destroy. In between,
// the prototype lists it and the index is its place in that list, 0 for the first.
TEST_F(EntityTest, EntityLifeCycleFlagsAndIndex)
{
    world.AddPool<Probe<'a'>>("PROBEa", 0);
    ceEntityPrototype* prototype = world.AddPrototype(world.AddPattern("A", {"PROBEa"}));
    ceEntity entity;
    EXPECT_EQ(1u, entity.GetFlags());
    EXPECT_FALSE(entity.IsValid());
    EXPECT_EQ(-1, entity.GetIndex());
    ASSERT_TRUE(entity.Init(prototype));
    EXPECT_TRUE(entity.IsValid());
    EXPECT_EQ(0, entity.GetIndex());
    EXPECT_EQ(1u, prototype->GetEntities().size());
    EXPECT_TRUE(entity.Destroy());
    EXPECT_FALSE(entity.IsValid());
    EXPECT_EQ(-1, entity.GetIndex());
    EXPECT_TRUE(prototype->GetEntities().empty());
    // Runs before the orphan part, so it speaks only for the regular life cycle.
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));

    // A prototype without a pattern is refused and leaves the entity idle.
    ceEntity orphan;
    EXPECT_FALSE(orphan.Init(world.AddPrototype(nullptr)));
    // The flags are as after construction, so a failed Init leaves nothing half set up.
    EXPECT_EQ(1u, orphan.GetFlags());
}

// Destroy passes on what OnDestroy answered, but the component ends up idle either way: a false
// result reports a failure and does not keep the component alive.
TEST_F(EntityTest, ComponentDestroyAnswersOnDestroyAndStaysIdle)
{
    ceComponentPool* failing = world.AddPool<Probe<'f', true>>("PROBEf", 0);
    ceComponentPool* fine = world.AddPool<Probe<'g'>>("PROBEg", 1);
    struct Case
    {
        ceComponentPool* m_pPool;
        bool m_bResult;
    };
    for (const Case& c : {Case{failing, false}, Case{fine, true}})
    {
        SCOPED_TRACE(c.m_pPool->GetName().c_str());
        // No entity and no prototype are given, so a hook that runs during creation has to cope
        // with null, as the probe's OnCreate does.
        ceComponent* component = c.m_pPool->CreateComponent(nullptr, nullptr);
        EXPECT_TRUE(component->TestFlags(ceComponent::E_FLAG_CREATED));
        EXPECT_FALSE(component->TestFlags(ceComponent::E_FLAG_IDLE));
        EXPECT_EQ(c.m_bResult, component->Destroy());
        EXPECT_TRUE(component->TestFlags(ceComponent::E_FLAG_IDLE));
        EXPECT_FALSE(component->TestFlags(ceComponent::E_FLAG_CREATED));
        // Frees the object. It has been through Destroy by then, so the pool must accept a
        // component that is already idle.
        c.m_pPool->DestroyComponent(component);
    }
}

// The bit changes before the hook is called, in both directions, so OnEnable can rely on
// IsEnabled.
TEST_F(EntityTest, OnEnableSeesTheEnabledBit)
{
    ceComponentPool* pool = world.AddPool<Probe<'a'>>("PROBEa", 0);
    auto* component = static_cast<Probe<'a'>*>(pool->CreateComponent(nullptr, nullptr));
    component->SetEnabled(true);
    EXPECT_TRUE(component->m_bEnabledSeen);
    component->SetEnabled(false);
    EXPECT_FALSE(component->m_bEnabledSeen);
    pool->DestroyComponent(component);
}

// The relation runs upwards only. From 11 the walk finds 11 itself and its parent 10; the pool 12
// below it and the unrelated 13 give false.
TEST_F(EntityTest, KindOfWalksTheParentPools)
{
    ceComponentPool* root = world.AddPool<Probe<'r'>>("PROBEr", 10);
    ceComponentPool* middle = world.AddPool<Probe<'m'>>("PROBEm", 11, 0, root);
    ceComponentPool* leaf = world.AddPool<Probe<'l'>>("PROBEl", 12, 0, middle);
    world.AddPool<Probe<'u'>>("PROBEu", 13);
    struct Case
    {
        const char* m_pName;
        s32 m_iTypeId;
        bool m_bExpected;
    };
    const Case cases[] = {{"own", 11, true}, {"ancestor", 10, true}, {"derived", 12, false}, {"unrelated", 13, false}};
    ceComponent* component = middle->CreateComponent(nullptr, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(c.m_bExpected, middle->IsKindOf(c.m_iTypeId));
        EXPECT_EQ(c.m_bExpected, component->IsKindOf(c.m_iTypeId));
    }
    // Two steps up, 12 to 11 to 10, so the walk does not end at the direct parent.
    EXPECT_TRUE(leaf->IsKindOf(10));
    middle->DestroyComponent(component);
}

TEST_F(EntityTest, ComponentsAreFoundByEntityInPoolOrderWhileThePoolChanges)
{
    ceComponentPool* pool = world.AddPool<Probe<'e'>>("PROBEe", 20);
    // Neither entity is given to Init; the lookup needs only their addresses as keys.
    ceEntity a, b;
    const int other = 0; // an object that is no entity
    ceComponent* a1 = pool->CreateComponent(&a, nullptr);
    // An entity without components in the pool gives null, not an empty list, so callers must test
    // the pointer before using it.
    EXPECT_EQ(nullptr, pool->FindByEntity(&b));
    EXPECT_EQ(nullptr, pool->FindByEntity(&other));
    ASSERT_NE(nullptr, pool->FindByEntity(&a));
    EXPECT_EQ(std::vector<ceComponent*>({a1}), *pool->FindByEntity(&a));
    // Made and destroyed after the first lookup: the table follows the pool.
    ceComponent* b1 = pool->CreateComponent(&b, nullptr);
    ceComponent* a2 = pool->CreateComponent(&a, nullptr);
    // Fetched anew after each change. The order is that of creation, and b1, made in between, does
    // not appear.
    EXPECT_EQ(std::vector<ceComponent*>({a1, a2}), *pool->FindByEntity(&a));
    pool->DestroyComponent(a1);
    // Removing the first component moves the later one up.
    EXPECT_EQ(std::vector<ceComponent*>({a2}), *pool->FindByEntity(&a));
    pool->DestroyComponent(a2);
    // With its last component gone the entity's entry goes too; that of b is untouched.
    EXPECT_EQ(nullptr, pool->FindByEntity(&a));
    ASSERT_NE(nullptr, pool->FindByEntity(&b));
    EXPECT_EQ(std::vector<ceComponent*>({b1}), *pool->FindByEntity(&b));
    pool->DestroyComponent(b1);
    EXPECT_EQ(nullptr, pool->FindByEntity(&b));
}

TEST_F(EntityTest, RegistryNames)
{
    ceComponentPool* first = world.AddPool<Probe<'a'>>("SCZCOJOBPROVIDER", 0);
    ceTypedComponentPool<Probe<'a'>> twin;
    twin.SetName("SCZCOJOBPROVIDER");
    // The first pool keeps the name: the second is turned away and does not replace it.
    EXPECT_FALSE(twin.Register());
    EXPECT_EQ(first, world.GetRegistries().GetComponentPools().Find(oxFixedString("SCZCOJOBPROVIDER")));

    const u32 count = world.GetRegistries().GetComponentPools().GetCount();
    ceTypedComponentPool<Probe<'a'>> unnamed;
    // A pool without a name reports success but is not entered, so the count stays as it was.
    EXPECT_TRUE(unnamed.Register());
    EXPECT_EQ(count, world.GetRegistries().GetComponentPools().GetCount());

    RecordingManager manager1, manager2;
    manager1.SetName("SAMEMANAGER");
    manager2.SetName("SAMEMANAGER");
    EXPECT_TRUE(manager1.Register());
    EXPECT_FALSE(manager2.Register());
    EXPECT_EQ(&manager1, world.GetRegistries().GetComponentManagers().Find(oxFixedString("SAMEMANAGER")));
    // The registry holds the address of this local object, so it must be taken out before the
    // scope ends. The second manager was refused and has no entry to remove.
    manager1.Unregister();

    // Lookups are case-sensitive.
    Probe<'x'> lower; // binds "PROBEx", which nobody registered
    EXPECT_EQ(nullptr, lower.GetPool());
    EXPECT_EQ(1u, log.Count(oxLogType_ASSERT, "Can't find pool <PROBEx> (try with capital letters?)"));
    lower.BindPool("sczcojobprovider");
    EXPECT_EQ(nullptr, lower.GetPool());
    // Binding may be repeated: a component left without a pool by earlier attempts finds it once
    // the name matches exactly.
    lower.BindPool("SCZCOJOBPROVIDER");
    EXPECT_EQ(first, lower.GetPool());
}
} // namespace

// Each component answers for its class property set, bound to itself; the entity hands out one
// iterator per component in pattern order.
TEST_F(EntityTest, ComponentsAnswerForTheirPropertiesAndTheEntityListsTheirIterators)
{
    // The sets are built through the process's property manager (made here when there is none).
    const bool ownManager = !mpPropertyManager::s_GetInstance();
    // Only a manager made here is destroyed at the end; one that was already there belongs to
    // somebody else.
    if (ownManager)
        mpPropertyManager::Create(false);
    world.AddPool<Probe<'a'>>("PROBEa", 0);
    world.AddPool<Probe<'b'>>("PROBEb", 1);
    world.AddPool<PropertiedProbe>("VALUED", 2);
    // VALUED stands in the middle although its pool has the highest number, so the order checked
    // below can only come from the pattern.
    ceEntityPrototype* prototype = world.AddPrototype(world.AddPattern("A", {"PROBEa", "VALUED", "PROBEb"}));
    ceEntity entity;
    // Before Init the entity is not valid: the list is left as it was.
    oxVector<mpIterator> iterators(1);
    entity.GetComponentIterators(iterators);
    EXPECT_EQ(1u, iterators.size());
    ASSERT_TRUE(entity.Init(prototype));
    auto* valued = static_cast<PropertiedProbe*>(entity.GetComponentByName("VALUED"));
    ceComponent* probe = entity.GetComponentByName("PROBEa");
    ASSERT_NE(nullptr, valued);
    ASSERT_NE(nullptr, probe);
    valued->m_iValue = 42;

    // The root set of a class without variables of its own: nothing to walk, no path found.
    mpIterator plain;
    EXPECT_EQ(&plain, &probe->GetIterator(plain));
    // The iterator is bound to the component even though the set has nothing to visit.
    EXPECT_EQ(static_cast<void*>(probe), plain.GetInstance());
    EXPECT_FALSE(plain.IsValid());
    EXPECT_EQ(nullptr, probe->GetProperty("Valued/Value"));
    EXPECT_EQ(nullptr, probe->GetProperty(nullptr));

    // A class with a variable: found by path and read through this component.
    mpProperty* node = valued->GetProperty("Valued/Value");
    ASSERT_NE(nullptr, node);
    s32 read = 0;
    // The node belongs to the class, not to the object; the component passed in here decides whose
    // value is read.
    ASSERT_NE(nullptr, node->GetVariable(valued));
    EXPECT_TRUE(node->GetVariable(valued)->GetAsS32(read));
    EXPECT_EQ(42, read);
    EXPECT_EQ(nullptr, valued->GetProperty("Valued/Missing"));
    mpIterator walk;
    valued->GetIterator(walk);
    ASSERT_TRUE(walk.MoveToPath("Valued/Value"));
    ASSERT_NE(nullptr, walk.GetVariable());
    EXPECT_TRUE(walk.GetVariable()->FromString(oxString("7")));
    // Writing through the iterator reaches the member itself, not a copy.
    EXPECT_EQ(7, valued->m_iValue);

    // One iterator per component in pattern order, whatever the list held.
    oxVector<ceComponent*> components;
    entity.GatherComponents(components);
    ASSERT_EQ(3u, components.size());
    ASSERT_EQ(valued, components[1]);
    // More entries than there are components: the call has to replace the list and shrink it to 3,
    // not append to it or only overwrite the front.
    iterators.assign(5, mpIterator());
    entity.GetComponentIterators(iterators);
    ASSERT_EQ(components.size(), iterators.size());
    for (size_t i = 0; i < components.size(); ++i)
    {
        SCOPED_TRACE(components[i]->GetTypeName());
        const bool hasValue = iterators[i].MoveToPath("Valued/Value");
        EXPECT_EQ(components[i] == valued, hasValue);
        if (hasValue)
        {
            ASSERT_NE(nullptr, iterators[i].GetVariable());
            EXPECT_TRUE(iterators[i].GetVariable()->GetAsS32(read));
            // The 7 was written through the walk iterator above, so this new iterator reads the
            // live member.
            EXPECT_EQ(7, read);
        }
    }
    EXPECT_TRUE(entity.Destroy());
    // A destroyed entity lists nothing and leaves the list alone.
    entity.GetComponentIterators(iterators);
    EXPECT_EQ(components.size(), iterators.size());
    // Comes after the entity's Destroy, when the property sets are no longer in use here.
    if (ownManager)
        mpPropertyManager::Destroy();
    // On failure the text and condition of the last logged message are printed, which tells which
    // assertion fired.
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT)) << (log.Last() ? log.Last()->m_sText + log.Last()->m_sCondition : "");
}

TEST_F(EntityTest, APoolStartsItsComponentsOnTheBoundTheirClassAsksFor)
{
    ceComponentPool* pool = world.AddPool<LineProbe>("LINEPROBE", 0);
    // Blocks of other sizes between the components, so that the allocator's blocks start at
    // every offset from a line.
    std::vector<void*> spacers;
    std::vector<ceComponent*> made;
    for (u32 i = 0; i < 24; ++i)
    {
        // The sizes cycle through 80, 96, 112, 128 and 144 bytes. The blocks are kept until the
        // components are gone, so none of them is handed out again in between.
        spacers.push_back(OX_MALLOC(80 + 16 * (i % 5), 0));
        made.push_back(pool->CreateComponent(nullptr, nullptr));
        ASSERT_NE(nullptr, made.back());
    }
    for (u32 i = 0; i < (u32)made.size(); ++i)
    {
        auto* probe = static_cast<LineProbe*>(made[i]);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(probe) % 64) << i;
        // The initial value shows that the constructor ran at the aligned address.
        EXPECT_EQ(7u, probe->m_uFirst) << i;
        // A four-byte first field takes the four bytes after the base's flags.
        EXPECT_EQ(3 * sizeof(void*) + sizeof(u32),
                  (size_t)(reinterpret_cast<const char*>(&probe->m_uFirst) -
                           reinterpret_cast<const char*>(static_cast<const ceComponent*>(probe))));
    }
    EXPECT_EQ(24, pool->GetComponentCount());
    // Each goes back to the allocator from the block it was made in.
    for (ceComponent* component : made)
        pool->DestroyComponent(component);
    EXPECT_EQ(0, pool->GetComponentCount());
    // Taken with OX_MALLOC, so they have to go back through OX_FREE.
    for (void* spacer : spacers)
        OX_FREE(spacer);
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
}
