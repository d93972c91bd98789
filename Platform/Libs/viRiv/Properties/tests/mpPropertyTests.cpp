// Property tree nodes: sons, paths, binding through aggregated nodes.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "mpIntersector.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "mpRestrictionManager.h"
#include "mpTreeTestSupport.h"

namespace
{
// The aggregation tests reach an object of this type through a Car. Its one field gives each such
// object a number by which a test can tell it from the others.
struct CarEngine
{
    s32 m_iPower = 0;
};

// Holds engines in three ways: by value, by pointer and as vector elements. Each way needs its own
// access method in AggregatedNodesReachMemberObjects, while m_iSpeed serves the case of a variable
// bound to the car itself.
struct Car
{
    s32 m_iSpeed = 0;
    CarEngine m_Engine;
    // Not owned. The tests point it at a local engine or leave it null, and null means a node
    // reaching through it gives no variable.
    CarEngine* m_pSpare = nullptr;
    oxVector<CarEngine> m_Wheels;
};

// Makes a variable that needs no object to be bound to. The caller hands it to a node with
// SetVariable. The node then deletes it with itself, unless a later SetVariable returns it to the
// caller, who must delete it.
template <class T>
mpBaseVariable* NewDyn(u32 flags = 0)
{
    return mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, flags);
}

// Copies the names in index order, so one comparison checks both which sons exist and where they
// stand.
std::vector<std::string> SonNames(const mpProperty* node)
{
    std::vector<std::string> out;
    for (s32 i = 0; i < node->GetChildCount(); ++i)
        out.push_back(node->GetChild(i)->GetName().c_str());
    return out;
}

// Adds one son whose name mixes ASCII letters with bytes above 0x7f, then looks it up under
// several spellings. The root may already hold other sons, provided none bears a name from the
// table.
void CheckAsciiOnlyCase(mpProperty* root)
{
    mpProperty* son = root->AddSon("Tag_\xc3\xa9t\xc3\xa9", nullptr);
    struct Case
    {
        const char* name;
        bool found;
    };
    // Changing t to T still matches, but changing byte a9 to 89 does not. Those two bytes differ
    // by 0x20, just as the two cases of an ASCII letter do, so folding by that bit alone would
    // wrongly match them. A shorter or longer name must fail as well.
    const Case cases[] = {
        {"Tag_\xc3\xa9t\xc3\xa9", true},   {"TAG_\xc3\xa9T\xc3\xa9", true},
        {"tag_\xc3\x89t\xc3\x89", false},  {"Tag_", false},
        {"Tag_\xc3\xa9t\xc3\xa9x", false}, {"", false},
        {"Tag@\xc3\xa9t\xc3\xa9", false}, // '@' and '`' are no letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found ? son : nullptr, root->FindSon(c.name)) << c.name;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own m_Tree. Sons
// still attached at the end belong to that tree, which is why the tests delete by hand just the
// nodes and variables they took out.
class mpPropertyNodeTest : public mpTreeTest
{
protected:
    mpPropertyTree m_Tree;
    mpProperty* Root() { return m_Tree.GetRoot(); }
};

// A restriction of one value type that accepts everything.
class TestRestriction : public mpBaseRestriction
{
public:
    // The type number must come from the same numbering the variables use, since the tests expect
    // the restriction to reach a variable by value type.
    explicit TestRestriction(s32 type) : m_iType(type) {}
    s32 GetFullType() const override { return m_iType; }
    s32 GetKind() const override { return 99; }
    const char* GetName() const override { return "Test"; }
    // Accepting all values keeps the check itself out of the result: the test looks at whether the
    // restriction was attached, not at what it permits.
    bool Check(const void*) override { return true; }

private:
    s32 m_iType;
};
} // namespace

TEST_F(mpPropertyNodeTest, SplitPathAcceptsOneLeadingAndOneClosingSeparator)
{
    struct Case
    {
        const char* path;
        bool ok;
        std::vector<std::string> names;
    };
    // Both separators count alike. In "\\A\\B\\" one leading and one closing separator are
    // dropped, leaving A and B. In "//A" an empty name remains after the leading one is dropped,
    // so the whole path is refused. A lone "/" has no name at all and fails too.
    const Case cases[] = {
        {"JobProvider/WorkerCount", true, {"JobProvider", "WorkerCount"}},
        {"JobProvider\\WorkerCount", true, {"JobProvider", "WorkerCount"}},
        {"/JobProvider/WorkerCount", true, {"JobProvider", "WorkerCount"}},
        {"\\A\\B\\", true, {"A", "B"}},
        {"A/", true, {"A"}},
        {"A", true, {"A"}},
        {"A//B", false, {}},
        {"A/\\B", false, {}},
        {"//A", false, {}},
        {"A//", false, {}},
        {"", false, {}},
        {"/", false, {}},
        {nullptr, false, {}},
    };
    for (const Case& c : cases)
    {
        oxVString out;
        // The old entry must be gone after the call, on failure as well: the refused paths expect
        // an empty list, not the earlier content.
        out.push_back(oxString("stale"));
        EXPECT_EQ(c.ok, mpSplitPropertyPath(c.path, out)) << (c.path ? c.path : "(null)");
        std::vector<std::string> got;
        for (const oxString& s : out)
            got.push_back(s.c_str());
        EXPECT_EQ(c.names, got) << (c.path ? c.path : "(null)");
    }
}

TEST_F(mpPropertyNodeTest, FindSonIgnoresCaseAndGivesIndex)
{
    Root()->AddSon("JobProvider", nullptr);
    mpProperty* count = Root()->AddSon("WorkerCount", nullptr);
    struct Case
    {
        const char* name;
        mpProperty* expected;
    };
    const Case cases[] = {{"workercount", count}, {"WORKERCOUNT", count}, {"WorkerCount", count},
                          {"Worker", nullptr},    {"", nullptr},          {nullptr, nullptr}};
    for (const Case& c : cases)
    {
        // A value no search could return. FindSon must leave it alone when the name is not found,
        // and set it to 1 for WorkerCount, the second son.
        s32 index = -7;
        EXPECT_EQ(c.expected, Root()->FindSon(c.name, &index)) << (c.name ? c.name : "(null)");
        EXPECT_EQ(c.expected ? 1 : -7, index);
    }
    // A node without parent, name or sons must answer a search with null.
    mpProperty leaf(nullptr, nullptr);
    EXPECT_EQ(nullptr, leaf.FindSon("x"));
}

TEST_F(mpPropertyNodeTest, GetPathAppendsNamesWithClosingSeparator)
{
    mpProperty* count = Root()->AddSon("JobProvider", nullptr)->AddSon("WorkerCount", nullptr);
    // The prefix shows that GetPath appends to the caller's text and does not overwrite it.
    oxString text("path=");
    EXPECT_TRUE(count->GetPath(text));
    EXPECT_STREQ("path=JobProvider/WorkerCount/", text.c_str());

    oxVString components;
    EXPECT_TRUE(count->GetPathComponents(components));
    // The root adds no component of its own, so a node two levels down has exactly two names.
    ASSERT_EQ(2u, components.size());
    EXPECT_STREQ("WorkerCount", components[1].c_str());
    oxVector<oxFixedString> interned;
    EXPECT_TRUE(count->CreatePath(interned));
    ASSERT_EQ(2u, interned.size());
    EXPECT_TRUE(interned[0] == "JobProvider");
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The root has no names to join, so asking for its path is an error: the call returns false, logs
// an assert and does not touch the text passed in.
TEST_F(mpPropertyNodeTest, GetPathOfRootReportsAndLeavesText)
{
    oxString text("keep");
    EXPECT_FALSE(Root()->GetPath(text));
    EXPECT_STREQ("keep", text.c_str());
    const mpTreeTestLog::Record* r = m_Log.FindAssert("Failed to create a path");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("CORE", r->m_sModule);
    // The log keeps the failed condition as source text, so rewording that check in the property
    // code breaks this line.
    EXPECT_EQ("!_vpPath.empty()", r->m_sCondition);
    oxVString components;
    EXPECT_FALSE(Root()->GetPathComponents(components));
}

TEST_F(mpPropertyNodeTest, PathIsCachedUntilDetach)
{
    mpProperty* a = Root()->AddSon("A", nullptr);
    oxString first;
    // This first call fills the cache. Without it, the rename below would show up in the next
    // path.
    a->GetPath(first);
    a->SetName("Renamed");
    oxString cached;
    a->GetPath(cached);
    EXPECT_STREQ("A/", cached.c_str()); // never recomputed while attached

    EXPECT_TRUE(a->Detach());
    oxString after;
    // The parent link stays, so the path is built again from the new name.
    EXPECT_TRUE(a->GetPath(after));
    EXPECT_STREQ("Renamed/", after.c_str());
    // Detach took the node out of the tree's sons, so the tree will no longer delete it.
    OX_DELETE(a);
}

TEST_F(mpPropertyNodeTest, DuplicateSonReplacesOldOneInPlace)
{
    Root()->AddSon("First", nullptr);
    mpProperty* old = Root()->AddSon("Middle", nullptr);
    // Gives the old son a subtree, so that the block count below can prove the replacement frees
    // everything under it.
    old->AddSon("Deep", nullptr)->SetVariable(NewDyn<s32>(), nullptr);
    Root()->AddSon("Last", nullptr);
    // Counted once all three sons exist. The new son takes the old slot, so the root's own list
    // need not grow and the difference comes from the replacement alone.
    const u32 blocksBefore = PropertyBlocks();

    // From here on, old points to freed memory and must not be used.
    mpProperty* replacement = Root()->AddSon("middle", nullptr);
    EXPECT_EQ(replacement, Root()->GetChild(1));
    EXPECT_EQ((std::vector<std::string>{"First", "middle", "Last"}), SonNames(Root()));
    EXPECT_FALSE(replacement->HasChildren());
    // Old son, its son, that son's variable and the old son's sons vector are gone; one new node.
    EXPECT_EQ(blocksBefore - 4 + 1, PropertyBlocks());
    // The message carries the spelling of the new name, "middle", not that of the son it replaces.
    const mpTreeTestLog::Record* r =
        m_Log.FindAssert("The property middle already exists in this set\nReplacing old one");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("Assert", r->m_sCondition);
}

TEST_F(mpPropertyNodeTest, NamelessSonIsRefused)
{
    // Giving the root as parent does not add the node to the root's sons; AddSon does that.
    mpProperty* son = OX_NEW(38) mpProperty(Root(), nullptr);
    EXPECT_EQ(nullptr, Root()->AddSon(son));
    // Checked before the null call below, so the single assert belongs to the nameless son.
    EXPECT_EQ(1u, m_Log.CountAsserts("AddSon Failed. The property has no name"));
    EXPECT_FALSE(Root()->HasChildren());
    EXPECT_EQ(nullptr, Root()->AddSon(nullptr));

    son->SetName("Named");
    // The refused node stayed with the caller and was still usable. Once accepted, it belongs to
    // the tree, hence no delete here.
    EXPECT_EQ(son, Root()->AddSon(son));
    EXPECT_EQ(son, Root()->FindSon("named"));
}

TEST_F(mpPropertyNodeTest, RemovingOnlySonLeavesNoChildren)
{
    mpProperty* son = Root()->AddSon("Only", nullptr);
    s32 index = -1;
    EXPECT_TRUE(Root()->IndexOfSon(son, index));
    EXPECT_EQ(0, index);
    // RemoveSon unlinks the son without freeing it. The pointer therefore stays valid for the two
    // failing calls below, and the test has to delete it.
    EXPECT_TRUE(Root()->RemoveSon(son));
    EXPECT_FALSE(Root()->HasChildren());
    EXPECT_EQ(0, Root()->GetChildCount());
    EXPECT_EQ(nullptr, Root()->GetChild(0));
    EXPECT_FALSE(Root()->RemoveSon(son));
    EXPECT_FALSE(Root()->IndexOfSon(son, index));
    OX_DELETE(son);
}

TEST_F(mpPropertyNodeTest, DetachOfRootFailsAndOfSonRemovesIt)
{
    EXPECT_FALSE(Root()->Detach());
    mpProperty* a = Root()->AddSon("A", nullptr);
    mpProperty* b = Root()->AddSon("B", nullptr);
    EXPECT_TRUE(a->Detach());
    EXPECT_EQ(nullptr, Root()->FindSon("A"));
    EXPECT_EQ(b, Root()->GetChild(0));
    // The parent link outlives the detach, so a non-null parent does not prove that a node is
    // still among that parent's sons.
    EXPECT_EQ(Root(), a->GetParent());
    OX_DELETE(a);
}

// The restriction is looked up by the path components passed in, not by where the node stands: the
// node is "Speed" directly under the root, while the restriction is registered under
// "Limits/Speed".
TEST_F(mpPropertyNodeTest, SetVariableReturnsPreviousAndAppliesPathRestriction)
{
    mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance();
    ASSERT_NE(nullptr, restrictions);
    // The typed null pointer just selects s32; there is no value behind it to read.
    mpRestrictionPtr restriction(new TestRestriction(mpGetBindedNumber((const s32*)nullptr)));
    restrictions->AddRestriction("Limits/Speed", restriction);

    mpProperty* node = Root()->AddSon("Speed", nullptr);
    oxVString path;
    // Differs from the registered path in letter case and separator, and must still lead to the
    // same restriction.
    mpSplitPropertyPath("limits\\speed", path);

    struct Case
    {
        mpBaseVariable* variable;
        bool restricted;
    };
    // The rows run in order on one node, so each call must return the variable of the row before
    // it, and the first must return null.
    const Case cases[] = {
        {NewDyn<s32>(), true},
        {NewDyn<f32>(), false},          // another value type keeps none
        {NewDyn<oxVector<s32>>(), true}, // the element type decides
    };
    mpBaseVariable* previous = nullptr;
    for (const Case& c : cases)
    {
        EXPECT_EQ(previous, node->SetVariable(c.variable, &path));
        EXPECT_EQ(c.restricted, c.variable->GetRestriction() == restriction) << c.variable->GetTypeName();
        // The node has already let go of this variable, so it is deleted here, after the
        // comparison above has used its address.
        OX_DELETE(previous);
        previous = c.variable;
    }
    // Without path components nothing is applied.
    mpBaseVariable* plain = NewDyn<s32>();
    EXPECT_EQ(previous, node->SetVariable(plain, nullptr));
    OX_DELETE(previous);
    EXPECT_FALSE(plain->GetRestriction());
}

TEST_F(mpPropertyNodeTest, GetVariableWithNullInstanceDependsOnGenre)
{
    static s32 s_Value = 0;
    struct Case
    {
        const char* name;
        mpBaseVariable* variable;
        bool givenForNull;
    };
    // Ref points at a fixed address and Dyn holds its own value, so both are usable without an
    // object. Static knows just a member of Car and has nothing to read until a car is given.
    const Case cases[] = {
        {"Ref", mpNewObject<mpRefVariable<s32>>(MP_SOURCE_LINE, &s_Value, 0u), true},
        {"Dyn", NewDyn<s32>(), true},
        {"Static", mpNewObject<mpSVariable<s32, Car>>(MP_SOURCE_LINE, &Car::m_iSpeed, 0u), false},
    };
    Car car;
    for (const Case& c : cases)
    {
        mpProperty* node = Root()->AddSon(c.name, nullptr);
        node->SetVariable(c.variable, nullptr);
        EXPECT_EQ(c.givenForNull ? c.variable : nullptr, node->GetVariable(nullptr)) << c.name;
        EXPECT_EQ(c.variable, node->GetVariable(&car)) << c.name;
    }
    // A node without a variable gives null even when an instance is passed.
    mpProperty* branch = Root()->AddSon("Branch", nullptr);
    EXPECT_EQ(nullptr, branch->GetVariable(&car));
    EXPECT_EQ(nullptr, branch->GetUnboundVariable());

    // Binding a member-bound variable reads that object's field; unbinding clears it.
    car.m_iSpeed = 42;
    mpProperty* member = Root()->FindSon("Static");
    s32 value = 0;
    ASSERT_TRUE(member->GetVariable(&car)->GetAsS32(value));
    EXPECT_EQ(42, value);
    // GetUnboundVariable clears the instance that the read above had bound, so the variable keeps
    // no pointer to the car. The cast relies on the type given to "Static" in the table.
    auto* bound = static_cast<mpSVariable<s32, Car>*>(member->GetUnboundVariable());
    EXPECT_EQ(nullptr, bound->GetInstance());
}

// Each target holds a different number, from 2 for the engine to 5 for the fixed one, and the
// car's own speed is 1. A node that resolved to the wrong object would read a wrong value.
TEST_F(mpPropertyNodeTest, AggregatedNodesReachMemberObjects)
{
    Car car;
    car.m_iSpeed = 1;
    car.m_Engine.m_iPower = 2;
    CarEngine spare;
    spare.m_iPower = 3;
    car.m_pSpare = &spare;
    // Sized before the table takes the address of element 1, since a later resize could move the
    // elements.
    car.m_Wheels.resize(2);
    car.m_Wheels[1].m_iPower = 4;
    CarEngine fixed;
    fixed.m_iPower = 5;

    struct Case
    {
        const char* name;
        mpAccessMethodPtr method;
        CarEngine* expected; // for &car
        bool boundForNull;   // bound even without an instance
    };
    // With two wheels, index 1 is the last valid one and index 2 is just past the end, so Wheel2
    // expects null. Fixed ignores the instance it is given and so is the one row that stays bound
    // for a null instance.
    const Case cases[] = {
        {"Engine", mpMakeAccessMethod<mpMemberAggregation<Car, CarEngine>>(&Car::m_Engine), &car.m_Engine, false},
        {"Spare", mpMakeAccessMethod<mpMemberPtrAggregation<Car, CarEngine>>(&Car::m_pSpare), &spare, false},
        {"Wheel1", mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<Car, CarEngine>>(&Car::m_Wheels, 1u),
         &car.m_Wheels[1], false},
        {"Wheel2", mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<Car, CarEngine>>(&Car::m_Wheels, 2u), nullptr,
         false},
        {"Fixed", mpMakeAccessMethod<mpAccessSimplePtr<CarEngine>>(&fixed), &fixed, true},
    };
    for (const Case& c : cases)
    {
        mpProperty* node = Root()->AddAggregatedSon(c.name, nullptr, c.method);
        ASSERT_TRUE(node->IsAggregated());
        EXPECT_EQ(c.expected, node->GetInstance(&car)) << c.name;
        // The variable is a member of CarEngine, not of Car, so it can be read just through the
        // object the node resolves from the car.
        node->SetVariable(mpNewObject<mpSVariable<s32, CarEngine>>(MP_SOURCE_LINE, &CarEngine::m_iPower, 0u), nullptr);
        mpBaseVariable* variable = node->GetVariable(&car);
        EXPECT_EQ(c.expected != nullptr, variable != nullptr) << c.name;
        if (variable)
        {
            s32 value = 0;
            ASSERT_TRUE(variable->GetAsS32(value));
            EXPECT_EQ(c.expected->m_iPower, value) << c.name;
        }
        EXPECT_EQ(c.boundForNull, node->GetVariable(nullptr) != nullptr) << c.name;
    }
    // A missing pointed-to object binds nothing.
    car.m_pSpare = nullptr;
    EXPECT_EQ(nullptr, Root()->FindSon("Spare")->GetVariable(&car));
}

TEST_F(mpPropertyNodeTest, VectorElementBeyondSizeHidesEveryVariableBelow)
{
    Car car;
    car.m_Wheels.resize(1);
    mpProperty* wheel = Root()->AddAggregatedSon(
        "Wheel3", nullptr, mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<Car, CarEngine>>(&Car::m_Wheels, 3u));
    mpProperty* power = wheel->AddSon("Power", nullptr);
    // Power is a plain son, but its variable belongs to CarEngine. Its source node, the wheel,
    // supplies that object from the car.
    power->SetSourceProperty(wheel);
    power->SetVariable(mpNewObject<mpSVariable<s32, CarEngine>>(MP_SOURCE_LINE, &CarEngine::m_iPower, 0u), nullptr);
    EXPECT_EQ(nullptr, power->GetVariable(&car));
    EXPECT_FALSE(wheel->HasDescendantVariable(&car, nullptr, nullptr));

    // The nodes are left as they are. The same Power node now finds its variable, so the element
    // is looked up at each call and not remembered from the failed one.
    car.m_Wheels.resize(4);
    car.m_Wheels[3].m_iPower = 9;
    mpBaseVariable* variable = power->GetVariable(&car);
    ASSERT_NE(nullptr, variable);
    s32 value = 0;
    variable->GetAsS32(value);
    EXPECT_EQ(9, value);
}

// The reported index is the place of the root's direct son that leads to an accepted variable, not
// the place of the variable's own node.
TEST_F(mpPropertyNodeTest, HasDescendantVariableHonoursPredicate)
{
    mpProperty* a = Root()->AddSon("A", nullptr);
    a->AddSon("Hidden", nullptr)->SetVariable(NewDyn<s32>(mpEFlag_DEBUG), nullptr);
    mpProperty* b = Root()->AddSon("B", nullptr);
    b->AddSon("Empty", nullptr);
    b->AddSon("Shown", nullptr)->SetVariable(NewDyn<s32>(mpEFlag_SAVABLE), nullptr);

    const mpFlagNotSetPredicate noDebug(mpEFlag_DEBUG);
    const mpFlagNotSetPredicate noSavable(mpEFlag_SAVABLE);
    mpPredicateList both;
    both.Add(&noDebug);
    both.Add(&noSavable);
    const mpPredicateList empty;

    struct Case
    {
        const mpPropertyPredicate* predicate;
        bool found;
        s32 index;
    };
    // noDebug rejects Hidden, so the search moves on to B and gives 1. noSavable accepts Hidden,
    // which carries just the debug flag, and gives 0. Together they reject both variables, and the
    // index keeps its -1. A null predicate and an empty list reject nothing.
    const Case cases[] = {
        {nullptr, true, 0}, {&empty, true, 0}, {&noDebug, true, 1}, {&noSavable, true, 0}, {&both, false, -1}};
    void* instance = mpPropertyTree::s_GetPlaceholderInstance();
    for (const Case& c : cases)
    {
        s32 index = -1;
        EXPECT_EQ(c.found, Root()->HasDescendantVariable(instance, c.predicate, &index));
        EXPECT_EQ(c.index, index);
    }
    EXPECT_FALSE(b->GetChild(0)->HasDescendantVariable(instance, nullptr, nullptr));
}

// A son added for a name the caller found missing is the kind of son the node makes.
TEST_F(mpPropertyNodeTest, AddMissingSonMakesTheSonsOfTheNodesKind)
{
    mpProperty* first = Root()->AddSon("First", nullptr);
    mpProperty* added = Root()->AddMissingSon("Second");
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(Root(), added->GetParent());
    EXPECT_STREQ("Second", added->GetName().c_str());
    EXPECT_EQ(first, Root()->GetChild(0));
    EXPECT_EQ(added, Root()->GetChild(1));
    EXPECT_EQ(added, Root()->FindSon("second"));
    EXPECT_EQ(typeid(mpProperty), typeid(*added));

    // Stands alone, outside any tree, and still makes a son of its own class. The typeid
    // comparison is exact, so a plain mpProperty would fail it.
    mpIntersectProperty result(nullptr, nullptr);
    mpProperty* son = result.AddMissingSon("Member");
    ASSERT_NE(nullptr, son);
    EXPECT_EQ(typeid(mpIntersectProperty), typeid(*son));
    EXPECT_EQ(son, result.FindSon("MEMBER"));
}

// Son names compare without case for ASCII letters only, as the C library does: among few sons
// (searched one by one) and among many (found through the index by name).
TEST_F(mpPropertyNodeTest, SonNamesCompareWithoutCaseForAsciiLetters)
{
    for (s32 before : {0, 40})
    {
        // A new tree for each round, so the second count does not start with the sons of the
        // first.
        mpPropertyTree tree;
        for (s32 i = 0; i < before; ++i)
            tree.GetRoot()->AddSon(("Other" + std::to_string(i)).c_str(), nullptr);
        CheckAsciiOnlyCase(tree.GetRoot());
    }
}

// Two sons of one name (AddMissingSon does not search): the first one is found, among few sons
// and among many, until it leaves; then the second one is.
TEST_F(mpPropertyNodeTest, TheFirstOfTwoSonsOfOneNameIsFound)
{
    for (s32 before : {0, 15, 40})
    {
        mpPropertyTree tree;
        mpProperty* root = tree.GetRoot();
        for (s32 i = 0; i < before; ++i)
            root->AddSon(("Other" + std::to_string(i)).c_str(), nullptr);
        // AddSon would replace the first twin when given the second name. AddMissingSon appends
        // without looking, which is how two sons of one name can exist.
        mpProperty* first = root->AddMissingSon("Twin");
        mpProperty* second = root->AddMissingSon("TWIN");
        // The list keeps growing after the twins are in, so the order between them must survive
        // later additions too.
        for (s32 i = 0; i < 20; ++i)
            root->AddSon(("Later" + std::to_string(i)).c_str(), nullptr);
        s32 index = -1;
        EXPECT_EQ(first, root->FindSon("twin", &index)) << before;
        EXPECT_EQ(before, index);
        ASSERT_TRUE(root->RemoveSon(first));
        OX_DELETE(first);
        EXPECT_EQ(second, root->FindSon("Twin", &index)) << before;
        // The second twin stood at before + 1 and moves down one place when the first leaves. With
        // 15 sons ahead, that is from 16 to 15.
        EXPECT_EQ(before, index);
    }
}

// A node with many sons (which finds them through its index by name) answers as a node with few
// does: each son by its name without case, at its place, the replaced son in the old one's
// place, and after a son left, the later sons at their new places.
TEST_F(mpPropertyNodeTest, ManySonsAreFoundByNameAsFewAre)
{
    const s32 count = 300;
    std::vector<mpProperty*> sons;
    for (s32 i = 0; i < count; ++i)
    {
        const std::string name = "Son" + std::to_string(i);
        // Even numbers go through AddMissingSon and odd ones through AddSon, so sons added either
        // way must be found alike.
        sons.push_back(i % 2 ? Root()->AddSon(name.c_str(), nullptr) : Root()->AddMissingSon(name.c_str()));
    }
    for (s32 i = 0; i < count; ++i)
    {
        s32 index = -1;
        EXPECT_EQ(sons[(size_t)i], Root()->FindSon(("SON" + std::to_string(i)).c_str(), &index)) << i;
        EXPECT_EQ(i, index);
    }
    // One number past the last son, and a bare prefix shared by all of them: neither may match.
    EXPECT_EQ(nullptr, Root()->FindSon("Son300"));
    EXPECT_EQ(nullptr, Root()->FindSon("Son"));
    EXPECT_EQ(nullptr, Root()->FindSon(nullptr));

    // This frees the old son, so sons[57] must not be used from here on.
    mpProperty* replacement = Root()->AddSon("son57", nullptr);
    s32 index = -1;
    EXPECT_EQ(replacement, Root()->FindSon("Son57", &index));
    EXPECT_EQ(57, index);
    EXPECT_EQ(count, Root()->GetChildCount());

    ASSERT_TRUE(Root()->RemoveSon(sons[10]));
    OX_DELETE(sons[10]);
    EXPECT_EQ(nullptr, Root()->FindSon("Son10"));
    EXPECT_EQ(sons[11], Root()->FindSon("son11", &index));
    // Removing place 10 shifts each later son down by one: Son11 goes to 10 and Son299 to 298. A
    // name index that kept the old places would fail here.
    EXPECT_EQ(10, index);
    EXPECT_EQ(sons[299], Root()->FindSon("son299", &index));
    EXPECT_EQ(298, index);
    mpProperty* again = Root()->AddSon("Son10", nullptr);
    EXPECT_EQ(again, Root()->FindSon("son10", &index));
    // The name is free again, so the son is appended and not put back at place 10. With 299 sons
    // left, it lands at 299.
    EXPECT_EQ(count - 1, index);
}
