// Several objects edited together: multiple variables, the intersection and
// union views, template mode, removal with pruning and the deferred intersector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mpDeferredIntersector.h"
#include "mpIntersector.h"
#include "mpMultipleVariable.h"
#include "mpPropertySet.h"
#include "mpTestRestriction.h"
#include "mpTreeTestSupport.h"
#include "oxStreamBin.h"
#include "oxTimer.h"

namespace
{
// Reached through Unit::m_pEngine, so a property bound to m_fPower has a place to read or write
// only when the unit has an engine.
struct Engine
{
    f32 m_fPower = 0.0f;
};

struct Unit
{
    f32 m_fSpeed = 0.0f;
    // Not owned. Null by default, which is how a test makes a unit whose Engine/Power cannot take
    // a value.
    Engine* m_pEngine = nullptr;
};

// Answers a reading that grows by a fixed step each time it is asked.
class SteppingClock : public oxTimer
{
public:
    // A step of 0 freezes the clock, so no time is ever charged; a larger step makes every reading
    // cost more of the budget.
    explicit SteppingClock(s64 step) : m_iStep(step) {}
    s64 GetTime() override
    {
        // The step is added before the value is returned, so with a step of 7 the first two
        // readings are 1007 and 1014. The difference between neighbouring readings is therefore
        // exactly the step, which lets a test predict the spending by hand.
        m_iNow += m_iStep;
        ++m_uReadings;
        return m_iNow;
    }
    s64 m_iStep;
    s64 m_iNow = 1000;
    u32 m_uReadings = 0;
};

std::string TextOf(mpBaseVariable* variable)
{
    oxString text;
    if (!variable || !variable->ToString(text))
        return "<none>";
    return text.c_str();
}

// The text a plain f32 variable gives for value (the engine's own number format).
std::string F32Text(f32 value)
{
    // Going through ToString keeps the expected texts free of hard-coded decimals: a change in how
    // floats are printed moves both sides of a comparison together.
    mpDynVariable<f32> plain(value, 0u);
    return TextOf(&plain);
}

// Paths (A/B) of every node whose variable the iterator can fetch, sorted.
void CollectVisible(mpIterator it, const std::string& prefix, std::vector<std::string>& out)
{
    // The iterator is taken by value, so the walk does not move the caller's one. An invalid
    // iterator, as an empty result tree gives, yields an empty list.
    if (!it.IsValid())
        return;
    do
    {
        const std::string path = prefix + it.GetName();
        // A node without a variable is left out of the list but its sons are still visited. That
        // is why Body/Gear is missing from the expected lists while Body/Gear/Armor is there.
        if (it.GetVariable())
            out.push_back(path);
        // The descent works on a copy because Down moves the iterator; using the walk's own would
        // lose the place among the siblings that Next continues from.
        mpIterator below(it);
        if (below.Down())
            CollectVisible(below, path + "/", out);
    } while (it.Next());
}

std::vector<std::string> Visible(const mpIterator& it)
{
    std::vector<std::string> out;
    CollectVisible(it, "", out);
    // Sorting makes the result independent of the order in which siblings are stored, so expected
    // lists must be written in alphabetical order.
    std::sort(out.begin(), out.end());
    return out;
}

mpMultipleVariable* MultipleAt(mpIntersector& intersector, const char* path)
{
    mpProperty* node = intersector.GetResultSet().FindByPath(path);
    // The cast is unchecked and holds because the nodes come from an intersector's result set.
    // Null means that the path does not exist there, which callers use to tell a pruned node from
    // one with zero members.
    return node ? static_cast<mpIntersectProperty*>(node)->GetMultipleVariable() : nullptr;
}

class mpIntersectorTest : public mpTreeTest
{
protected:
    // Body (s32, with sons), Body/Mass (f32), Name (string); the extra tree also has
    // Body/Gear/Armor and Cargo/Crate/Count.
    void Fill(mpPropertyTree& tree, f32 mass, bool extra)
    {
        // The typed null pointer carries no data; it selects the variable's type. The value itself
        // is held by the tree's variable, which is why Set and Get below need no object.
        tree.AddVariable("Body", (s32*)nullptr, 0u);
        tree.AddVariable("Body/Mass", (f32*)nullptr, mpEFlag_SAVABLE, "Mass in tonnes");
        tree.AddVariable("Name", (oxString*)nullptr, 0u);
        // Only the mass gets a value here. Body and Name keep what their variables start with, so
        // tests that depend on them must set them.
        Set(tree, "Body/Mass", F32Text(mass).c_str());
        if (extra)
        {
            tree.AddVariable("Body/Gear/Armor", (s32*)nullptr, 0u);
            tree.AddVariable("Cargo/Crate/Count", (s32*)nullptr, 0u);
        }
    }
    static void Set(mpPropertyTree& tree, const char* path, const char* text)
    {
        // The path must exist, since the found node is used without a check. The result of
        // FromString is dropped, so a refused text shows up only when the value is read back.
        tree.FindByPath(path)->GetRawVariable()->FromString(oxString(text));
    }
    static std::string Get(mpPropertyTree& tree, const char* path)
    {
        return TextOf(tree.FindByPath(path)->GetRawVariable());
    }
    static mpIterator Begin(mpPropertyTree& tree)
    {
        mpIterator it;
        tree.GetIterator(it);
        return it;
    }
    static mpIterator At(mpRootedPropertySet& set, void* instance, const char* path)
    {
        mpIterator it;
        set.MakeIterator(it, instance);
        // This has to be an EXPECT: the fatal ASSERT macros return without a value and cannot be
        // used in a function that returns an iterator. After a failure the test goes on with
        // whatever position the iterator has.
        EXPECT_TRUE(it.MoveToPath(path)) << path;
        return it;
    }

    // Speed (member of the unit) and Engine/Power (member of the unit's engine).
    void FillUnitSet(mpPropertySet<Unit>& set)
    {
        set.AddVariable("Speed", &Unit::m_fSpeed, mpEFlag_REPLICATED);
        // The access method leads from the unit to its engine before the member is applied. A unit
        // with a null m_pEngine still has the Engine/Power node but no value behind it.
        set.AddVariable("Engine/Power", &Engine::m_fPower, 0u, nullptr,
                        mpMakeAccessMethod<mpMemberPtrAggregation<Unit, Engine>>(&Unit::m_pEngine));
    }
};

// --- multiple variable -------------------------------------------------------------------
TEST_F(mpIntersectorTest, MultipleVariableWithoutMembersStandsForNothing)
{
    // An empty variable must not look like one whose members agree: the type is -1, the genre is
    // none, and text, comparison and cloning are all refused.
    mpMultipleVariable empty;
    EXPECT_TRUE(empty.IsMultiple());
    EXPECT_EQ(-1, empty.GetFullType());
    EXPECT_STREQ("Unset", empty.GetTypeName());
    EXPECT_EQ(mpEGenre_None, empty.GetGenre());
    EXPECT_EQ(nullptr, empty.GetElement(0));
    EXPECT_EQ(nullptr, empty.Clone());
    EXPECT_EQ(nullptr, empty.CreateDynVariable());
    EXPECT_EQ(nullptr, empty.GetFirstMemberVariable());
    EXPECT_FALSE(empty.AreAllMembersEqual());
    EXPECT_FALSE(empty.NeedsInstance());
    oxString text;
    EXPECT_FALSE(empty.ToString(text));
    mpDynVariable<f32> source(1.0f, 0u);
    // Copy succeeds when no member refuses, so zero members count as success. The same variable
    // still reports that it is not equal to the source just copied.
    EXPECT_TRUE(empty.Copy(&source)); // nothing to refuse it
    EXPECT_FALSE(empty.IsEqual(&source));
    mpBaseVariable::NameIterator first, last;
    EXPECT_FALSE(empty.GetEnumNameRange(first, last));
    EXPECT_FALSE(empty.Remove(mpIterator()));
}

TEST_F(mpIntersectorTest, SerializeIsRefused)
{
    mpPropertyTree a;
    Fill(a, 2.0f, false);
    mpMultipleVariable multiple;
    ASSERT_TRUE(multiple.Add(At(a, mpPropertyTree::s_GetPlaceholderInstance(), "Body/Mass")));
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Clearing the log here means that the report found below can only come from Serialize, not
    // from the setup.
    m_Log.Clear();
    EXPECT_FALSE(multiple.Serialize(stream, false));
    // A position of 0 shows that the refusal comes before anything is written, so the stream is
    // not left with a partial record.
    EXPECT_EQ(0u, stream.Tell());
    const mpTreeTestLog::Record* report = m_Log.FindAssert("Serialize not implemented on multiple variable");
    ASSERT_NE(nullptr, report);
    EXPECT_EQ("CORE", report->m_sModule);
}

TEST_F(mpIntersectorTest, MembersAgreeingOrNotDecideTheValue)
{
    mpPropertyTree a, b;
    Fill(a, 2.0f, false);
    Fill(b, 3.0f, false);
    void* placeholder = mpPropertyTree::s_GetPlaceholderInstance();
    mpMultipleVariable mass;
    ASSERT_TRUE(mass.Add(At(a, placeholder, "Body/Mass")));
    ASSERT_TRUE(mass.Add(At(b, placeholder, "Body/Mass")));
    EXPECT_EQ(2u, mass.GetMemberCount());
    // With members present the full type is that of the members, here the number bound to f32, in
    // place of the -1 of an empty variable.
    EXPECT_EQ(mpGetBindedNumber((const f32*)nullptr), mass.GetFullType());
    EXPECT_EQ(mpEGenre_Dyn, mass.GetGenre());

    // 2 and 3: no common value.
    EXPECT_FALSE(mass.AreAllMembersEqual());
    oxString text;
    EXPECT_FALSE(mass.ToString(text));
    u32 asU32 = 77;
    EXPECT_FALSE(mass.GetAsU32(asU32));
    f32 asF32 = 0.0f;
    EXPECT_FALSE(mass.GetAsF32(asF32));
    mpDynVariable<f32> target(9.0f, 0u);
    // The starting value is a marker: a failed GetCommonValue must leave the output as it was, so
    // it still reads 1 afterwards.
    f32 common = 1.0f;
    EXPECT_FALSE(target.GetCommonValue(&mass, common));
    EXPECT_EQ(1.0f, common);
    // A copy from disagreeing members fails as a whole. The target keeps its 9 and takes neither 2
    // nor 3.
    EXPECT_FALSE(target.Copy(&mass));
    EXPECT_EQ(F32Text(9.0f), TextOf(&target));
    EXPECT_FALSE(target.IsEqual(&mass));

    // Writing reaches every member.
    EXPECT_TRUE(mass.FromString(oxString(F32Text(5.0f).c_str())));
    EXPECT_EQ(F32Text(5.0f), Get(a, "Body/Mass"));
    EXPECT_EQ(F32Text(5.0f), Get(b, "Body/Mass"));
    EXPECT_TRUE(mass.AreAllMembersEqual());
    EXPECT_EQ(F32Text(5.0f), TextOf(&mass));
    EXPECT_TRUE(mass.GetAsU32(asU32));
    EXPECT_EQ(5u, asU32);
    EXPECT_TRUE(mass.GetAsF32(asF32));
    EXPECT_EQ(5.0f, asF32);
    EXPECT_TRUE(target.GetCommonValue(&mass, common));
    EXPECT_EQ(5.0f, common);
    EXPECT_TRUE(target.Copy(&mass));
    EXPECT_EQ(F32Text(5.0f), TextOf(&target));
    EXPECT_TRUE(target.IsEqual(&mass));
    EXPECT_TRUE(mass.IsEqual(&target));

    // Copy from a plain variable writes both; removing a member leaves the other.
    mpDynVariable<f32> seven(7.0f, 0u);
    EXPECT_FALSE(target.GetCommonValue(&seven, common)); // not a multiple variable
    EXPECT_TRUE(mass.Copy(&seven));
    EXPECT_EQ(F32Text(7.0f), Get(a, "Body/Mass"));
    EXPECT_EQ(F32Text(7.0f), Get(b, "Body/Mass"));
    // The iterator stands at the start of the tree, not at Body/Mass where the member was added,
    // so the member is found by the object it belongs to and not by its position. The second call
    // finds nothing and returns false.
    EXPECT_TRUE(mass.Remove(Begin(a)));
    EXPECT_FALSE(mass.Remove(Begin(a)));
    EXPECT_EQ(1u, mass.GetMemberCount());
    mass.Clear();
    // Clearing brings back the untyped state, so the type fixed by the first member does not
    // outlive the members.
    EXPECT_EQ(-1, mass.GetFullType());
}

TEST_F(mpIntersectorTest, FromStringStopsAtTheFirstRefusal)
{
    mpPropertyTree a, b, c;
    for (mpPropertyTree* tree : {&a, &b, &c})
    {
        Fill(*tree, 1.0f, false);
        Set(*tree, "Name", "old");
    }
    // b's name cannot be written.
    b.FindByPath("Name")->GetRawVariable()->SetFlag(mpEFlag_READONLY);
    void* placeholder = mpPropertyTree::s_GetPlaceholderInstance();
    mpMultipleVariable name;
    for (mpPropertyTree* tree : {&a, &b, &c})
        ASSERT_TRUE(name.Add(At(*tree, placeholder, "Name")));
    // Members are written in the order they were added: a takes "new", b refuses, c is never
    // tried. There is no rollback, so a false result can leave the objects with different values.
    EXPECT_FALSE(name.FromString(oxString("new")));
    EXPECT_EQ("new", Get(a, "Name"));
    EXPECT_EQ("old", Get(b, "Name"));
    EXPECT_EQ("old", Get(c, "Name"));
}

// The first member fixes the type, the flags and the restriction; later ones are checked against
// the type alone.
TEST_F(mpIntersectorTest, AddRefusesAnotherTypeAndKeepsTheFirstMembersFlags)
{
    mpPropertyTree a, b;
    Fill(a, 1.0f, false);
    Fill(b, 1.0f, false);
    auto limit = mpRestrictionPtr(new mpTestLimit<f32>(0.0f, 10.0f));
    a.FindByPath("Body/Mass")->GetRawVariable()->SetRestriction(limit);
    b.FindByPath("Body/Mass")->GetRawVariable()->SetFlag(mpEFlag_READONLY);
    void* placeholder = mpPropertyTree::s_GetPlaceholderInstance();

    mpMultipleVariable multiple;
    ASSERT_TRUE(multiple.Add(At(a, placeholder, "Body/Mass")));
    EXPECT_TRUE(multiple.HasFlag(mpEFlag_SAVABLE));
    // The same restriction object is handed back, not an equal one: the comparison is between
    // pointers.
    EXPECT_EQ(limit, multiple.GetRestriction());

    m_Log.Clear();
    // Body is s32 while the variable already holds an f32 member, so the add is reported once and
    // the count stays at 1.
    EXPECT_FALSE(multiple.Add(At(b, placeholder, "Body"))); // s32 after f32
    EXPECT_EQ(1u, m_Log.CountAsserts("Failed to add a variable into multiple variable (type mismatch)"));
    EXPECT_EQ(1u, multiple.GetMemberCount());

    // A later member of the right type joins, but its flags do not.
    EXPECT_TRUE(multiple.Add(At(b, placeholder, "Body/Mass")));
    EXPECT_EQ(2u, multiple.GetMemberCount());
    EXPECT_FALSE(multiple.HasFlag(mpEFlag_READONLY));
}

// Class sets share one variable object per field: the members must still compare the
// objects' own values and write each object.
TEST_F(mpIntersectorTest, MembersOfAClassSetAreComparedPerObject)
{
    mpPropertySet<Unit> set;
    FillUnitSet(set);
    Engine e1, e3;
    Unit u1, u2, u3;
    u1.m_pEngine = &e1;
    u3.m_pEngine = &e3; // u2 has no engine
    u1.m_fSpeed = u2.m_fSpeed = 3.0f;
    u3.m_fSpeed = 4.0f;

    mpMultipleVariable speed;
    for (Unit* unit : {&u1, &u2, &u3})
        ASSERT_TRUE(speed.Add(At(set, unit, "Speed")));
    EXPECT_TRUE(speed.NeedsInstance());
    // The speeds are 3, 3 and 4, so one differing unit is enough. Changing u3 directly is seen by
    // the next call, which shows that the result is worked out from the live objects and not
    // stored at Add time.
    EXPECT_FALSE(speed.AreAllMembersEqual());
    u3.m_fSpeed = 3.0f;
    EXPECT_TRUE(speed.AreAllMembersEqual());
    EXPECT_EQ(F32Text(3.0f), TextOf(&speed));
    mpDynVariable<f32> eight(8.0f, 0u);
    EXPECT_TRUE(speed.Copy(&eight));
    EXPECT_EQ(8.0f, u1.m_fSpeed);
    EXPECT_EQ(8.0f, u2.m_fSpeed);
    EXPECT_EQ(8.0f, u3.m_fSpeed);

    // The second member cannot take the value (no engine): the first keeps it, the
    // third is not reached.
    e1.m_fPower = e3.m_fPower = 1.0f;
    mpMultipleVariable power;
    for (Unit* unit : {&u1, &u2, &u3})
        ASSERT_TRUE(power.Add(At(set, unit, "Engine/Power")));
    mpDynVariable<f32> six(6.0f, 0u);
    // The write goes u1, u2, u3. e1 becomes 6, u2 has no engine and stops the copy, and e3 keeps
    // its 1.
    EXPECT_FALSE(power.Copy(&six));
    EXPECT_EQ(6.0f, e1.m_fPower);
    EXPECT_EQ(1.0f, e3.m_fPower);
    EXPECT_FALSE(power.AreAllMembersEqual());
}

// A multiple variable whose members are multiple variables (an intersection of
// intersections) gives the value of the innermost members.
TEST_F(mpIntersectorTest, NestedMultipleVariablesShareTheInnerValue)
{
    mpPropertyTree a, b;
    Fill(a, 6.0f, false);
    Fill(b, 6.0f, false);
    mpIntersector inner;
    inner.AddInstance(Begin(a));
    inner.AddInstance(Begin(b));
    mpMultipleVariable outer;
    // The member added here is itself a multiple variable, the Body/Mass node of the inner result
    // set, so the outer one has one member standing for two trees.
    ASSERT_TRUE(outer.Add(At(inner.GetResultSet(), (void*)(uintptr_t)2, "Body/Mass")));
    EXPECT_TRUE(outer.AreAllMembersEqual());
    mpDynVariable<f32> target(0.0f, 0u);
    EXPECT_TRUE(target.Copy(&outer));
    EXPECT_EQ(F32Text(6.0f), TextOf(&target));
    Set(b, "Body/Mass", "1");
    // The inner values are now 6 and 1. The outer variable has a single member, yet it must not
    // count as agreeing, because equality looks through to the innermost members.
    EXPECT_FALSE(outer.AreAllMembersEqual());
    EXPECT_FALSE(target.Copy(&outer));
}

// --- intersector ----------------------------------------------------------------------------
TEST_F(mpIntersectorTest, IntersectionAndUnionOfThreeObjects)
{
    mpPropertyTree a, b, c;
    Fill(a, 2.0f, false);
    Fill(b, 2.0f, false);
    Fill(c, 3.0f, true);
    mpIntersector intersector;
    EXPECT_TRUE(intersector.GetResultSet().IsIntersector());
    for (mpPropertyTree* tree : {&a, &b, &c})
        intersector.AddInstance(Begin(*tree));
    // Adding the same object again must not give it a second member in each node, or the node's
    // member count would no longer match the number of objects and the intersection would go
    // wrong.
    intersector.AddInstance(Begin(b));     // already there
    intersector.AddInstance(mpIterator()); // not valid
    EXPECT_EQ(3u, intersector.GetInstanceCount());

    const std::vector<std::string> common{"Body", "Body/Mass", "Name"};
    EXPECT_EQ(common, Visible(intersector.GetIntersectionIterator()));
    // The union lists a path as soon as one object has it. Body/Gear, Cargo and Cargo/Crate exist
    // as nodes too but have no variable, so they do not appear.
    const std::vector<std::string> any{"Body", "Body/Gear/Armor", "Body/Mass", "Cargo/Crate/Count", "Name"};
    EXPECT_EQ(any, Visible(intersector.GetUnionIterator()));

    // The filtered walk of the intersection does not even enter a branch only one object has.
    mpFilteredIterator top(intersector.GetIntersectionIterator());
    std::vector<std::string> topNames;
    // Root gives the first top-level node and Next the following siblings. Cargo comes from c
    // alone, so it is skipped even though its node is in the result tree.
    for (bool ok = top.Root(); ok; ok = top.Next())
        topNames.push_back(top.GetName());
    EXPECT_EQ((std::vector<std::string>{"Body", "Name"}), topNames);

    mpMultipleVariable* mass = MultipleAt(intersector, "Body/Mass");
    ASSERT_NE(nullptr, mass);
    EXPECT_EQ(3u, mass->GetMemberCount());
    EXPECT_EQ("Mass in tonnes", std::string(intersector.GetResultSet().FindByPath("Body/Mass")->GetHelp().c_str()));
    EXPECT_TRUE(mass->HasFlag(mpEFlag_SAVABLE));
    // The masses are 2, 2 and 3, so there is no common text to show.
    EXPECT_EQ("<none>", TextOf(mass));
    ASSERT_NE(nullptr, MultipleAt(intersector, "Cargo/Crate/Count"));
    // One member against three objects: this count is what separates a path of the union from one
    // of the intersection.
    EXPECT_EQ(1u, MultipleAt(intersector, "Cargo/Crate/Count")->GetMemberCount());

    // Editing through the view edits every object.
    mpIterator edit = intersector.GetIntersectionIterator();
    ASSERT_TRUE(edit.MoveToPath("Body/Mass"));
    ASSERT_TRUE(edit.GetVariable()->FromString(oxString("5")));
    for (mpPropertyTree* tree : {&a, &b, &c})
        EXPECT_EQ(F32Text(5.0f), Get(*tree, "Body/Mass"));
    // The same iterator reads the new value back without being rebuilt, now that the three objects
    // agree on 5.
    EXPECT_EQ(F32Text(5.0f), TextOf(edit.GetVariable()));

    intersector.Clear();
    EXPECT_EQ(0u, intersector.GetInstanceCount());
    // Outside template mode Clear drops the nodes as well as the members, so there is nothing left
    // to point at.
    EXPECT_FALSE(intersector.GetUnionIterator().IsValid());
}

TEST_F(mpIntersectorTest, RemovingAnObjectPrunesWhatOnlyItHad)
{
    struct Case
    {
        // Removing c takes away the branches that only c had, including Body/Gear and Cargo, which
        // have no variable of their own. Removing a takes away no node, since b and c still have
        // everything a had.
        const char* m_szRemoved;
        std::vector<std::string> m_vLeftInUnion;
        std::vector<std::string> m_vLeftInIntersection;
        std::vector<std::string> m_vLeftNodes; // result nodes that must still exist
        std::vector<std::string> m_vGoneNodes;
    };
    const Case cases[] = {
        {"c",
         {"Body", "Body/Mass", "Name"},
         {"Body", "Body/Mass", "Name"},
         {"Body", "Body/Mass", "Name"},
         {"Body/Gear", "Body/Gear/Armor", "Cargo", "Cargo/Crate", "Cargo/Crate/Count"}},
        {"a",
         {"Body", "Body/Gear/Armor", "Body/Mass", "Cargo/Crate/Count", "Name"},
         {"Body", "Body/Mass", "Name"},
         {"Body/Gear/Armor", "Cargo/Crate/Count"},
         {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_szRemoved);
        // The trees are declared before the intersector so that they are destroyed after it; its
        // members refer to variables inside them.
        mpPropertyTree a, b, c;
        Fill(a, 1.0f, false);
        Fill(b, 1.0f, false);
        Fill(c, 1.0f, true);
        mpIntersector intersector;
        for (mpPropertyTree* tree : {&a, &b, &c})
            intersector.AddInstance(Begin(*tree));
        mpPropertyTree& removed = std::string(test.m_szRemoved) == "a" ? a : c;
        intersector.RemoveInstance(Begin(removed));
        // A repeated removal must change nothing. The count checked next would be wrong if it took
        // out another object.
        intersector.RemoveInstance(Begin(removed)); // no longer there: nothing
        EXPECT_EQ(2u, intersector.GetInstanceCount());
        EXPECT_EQ(test.m_vLeftInUnion, Visible(intersector.GetUnionIterator()));
        EXPECT_EQ(test.m_vLeftInIntersection, Visible(intersector.GetIntersectionIterator()));
        for (const std::string& path : test.m_vLeftNodes)
            EXPECT_NE(nullptr, intersector.GetResultSet().FindByPath(path.c_str())) << path;
        for (const std::string& path : test.m_vGoneNodes)
            EXPECT_EQ(nullptr, intersector.GetResultSet().FindByPath(path.c_str())) << path;
        EXPECT_EQ(2u, MultipleAt(intersector, "Body/Mass")->GetMemberCount());
    }
}

TEST_F(mpIntersectorTest, RemovingTheLastObjectEmptiesTheTree)
{
    mpPropertyTree a;
    Fill(a, 1.0f, true);
    mpIntersector intersector;
    intersector.AddInstance(Begin(a));
    intersector.RemoveInstance(Begin(a));
    // The root itself stays, so objects can be added again without building a new intersector.
    EXPECT_FALSE(intersector.GetResultSet().GetRoot()->HasChildren());
    // And it can be filled again.
    intersector.AddInstance(Begin(a));
    EXPECT_EQ(1u, MultipleAt(intersector, "Body/Mass")->GetMemberCount());
}

// In template mode the nodes come from the class and not from the objects, so they exist before
// the first object is added and survive the last one.
TEST_F(mpIntersectorTest, TemplateKeepsEveryPropertyOfTheClass)
{
    mpPropertySet<Unit> set;
    FillUnitSet(set);
    mpIterator templateIt;
    // A null instance marks the iterator as describing the class; the constructor expects exactly
    // this.
    set.MakeIterator(templateIt, nullptr);
    m_Log.Clear();
    mpIntersector intersector(templateIt);
    EXPECT_EQ(0u, m_Log.CountAsserts());
    EXPECT_TRUE(intersector.IsTemplate());
    EXPECT_TRUE(intersector.GetResultSet().HasFindMap());
    for (const char* path : {"Speed", "Engine/Power"})
    {
        ASSERT_NE(nullptr, MultipleAt(intersector, path)) << path;
        EXPECT_EQ(0u, MultipleAt(intersector, path)->GetMemberCount()) << path;
    }
    // The nodes exist but have no members, so no variable can be fetched from them and both paths
    // stay hidden.
    EXPECT_TRUE(Visible(intersector.GetUnionIterator()).empty());

    Engine e1, e2;
    Unit u1, u2;
    u1.m_pEngine = &e1;
    u2.m_pEngine = &e2;
    u1.m_fSpeed = 2.0f;
    u2.m_fSpeed = 2.0f;
    mpIterator it1, it2;
    set.MakeIterator(it1, &u1);
    set.MakeIterator(it2, &u2);
    intersector.AddInstance(it1);
    intersector.AddInstance(it2);
    EXPECT_EQ((std::vector<std::string>{"Engine/Power", "Speed"}), Visible(intersector.GetIntersectionIterator()));
    mpMultipleVariable* speed = MultipleAt(intersector, "Speed");
    EXPECT_TRUE(speed->HasFlag(mpEFlag_REPLICATED));
    EXPECT_EQ(F32Text(2.0f), TextOf(speed));

    // Removing every object keeps the class's tree.
    intersector.RemoveInstance(it1);
    intersector.RemoveInstance(it2);
    // In a normal intersector this removal would prune the node; here it stays with zero members
    // and is hidden again.
    EXPECT_NE(nullptr, intersector.GetResultSet().FindByPath("Engine/Power"));
    EXPECT_TRUE(Visible(intersector.GetUnionIterator()).empty());

    intersector.AddInstance(it1);
    // Clear is called while an object is still present: it must drop the member but keep the Speed
    // node, unlike the same call on an intersector without a template.
    intersector.Clear();
    EXPECT_EQ(0u, intersector.GetInstanceCount());
    ASSERT_NE(nullptr, MultipleAt(intersector, "Speed"));
    EXPECT_EQ(0u, MultipleAt(intersector, "Speed")->GetMemberCount());
}

TEST_F(mpIntersectorTest, TemplateWithAnInstanceIsReported)
{
    mpPropertySet<Unit> set;
    FillUnitSet(set);
    Unit unit;
    mpIterator it;
    set.MakeIterator(it, &unit);
    m_Log.Clear();
    mpIntersector intersector(it);
    const mpTreeTestLog::Record* report = m_Log.FindAssert("Iterator should not have any instance");
    ASSERT_NE(nullptr, report);
    // The condition is compared as text, so rewording the assertion's expression breaks this test
    // even when the behaviour is unchanged.
    EXPECT_EQ("_oIt.GetInstance() == 0", report->m_sCondition);
}

// A result node holding another kind of variable is reported and left alone.
TEST_F(mpIntersectorTest, ResultNodeWithAPlainVariableIsReported)
{
    mpPropertyTree a, b;
    Fill(a, 1.0f, false);
    Fill(b, 1.0f, false);
    mpIntersector intersector;
    intersector.AddInstance(Begin(a));
    mpProperty* name = intersector.GetResultSet().FindByPath("Name");
    // SetVariable hands back the variable it replaces, and the caller becomes responsible for
    // deleting it. The node is left with a variable that cannot hold members.
    mpBaseVariable* old = name->SetVariable(mpNewObject<mpDynVariable<oxString>>(MP_SOURCE_LINE, 0u), nullptr);
    OX_DELETE(old);
    m_Log.Clear();
    intersector.AddInstance(Begin(b));
    const mpTreeTestLog::Record* report = m_Log.FindAssert("The variable should be a multiple variable");
    ASSERT_NE(nullptr, report);
    EXPECT_EQ("pVar->IsMultiple()", report->m_sCondition);
    // The report concerns the one bad node. The walk goes on, and Body/Mass still gains its second
    // member.
    EXPECT_EQ(2u, MultipleAt(intersector, "Body/Mass")->GetMemberCount());
}

// --- deferred intersector ---------------------------------------------------------------------
class mpDeferredIntersectorTest : public mpIntersectorTest
{
protected:
    // P0 .. P9 (ten properties, so ten walk steps per object).
    static void FillFlat(mpPropertyTree& tree)
    {
        // Every node sits at the top level and has a variable, so walk steps and properties are
        // the same number and the budget can be counted exactly.
        for (int i = 0; i < 10; ++i)
            tree.AddVariable(("P" + std::to_string(i)).c_str(), (s32*)nullptr, 0u);
    }
};

TEST_F(mpDeferredIntersectorTest, UpdateStopsWhenTheBudgetIsSpent)
{
    struct Case
    {
        s64 m_iStep;                   // clock advance per reading
        std::vector<u32> m_vPerUpdate; // properties processed by each Update
    };
    // Budget 20 per step: the first ask adds it, each later ask pays the time since the one
    // before; a deficit is carried into the next step.
    const Case cases[] = {
        {0, {10}},
        {7, {4, 4, 2}},           // 20,13,6,-1 | 19,12,5,-2 | 18,11
        {25, {2, 2, 2, 2, 1, 1}}, // 20,-5 | 15,-10 | 10,-15 | 5,-20 | 0 | 20
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_iStep);
        mpPropertyTree tree;
        FillFlat(tree);
        SteppingClock clock(test.m_iStep);
        mpDeferredIntersector deferred(&clock);
        deferred.AddInstance(Begin(tree));
        EXPECT_TRUE(deferred.IsPending());
        // Both views stay invalid while work is queued, so a caller cannot take a half-built
        // result for the real one.
        EXPECT_FALSE(deferred.GetIntersectionIterator().IsValid());
        EXPECT_FALSE(deferred.GetUnionIterator().IsValid());

        std::vector<u32> perUpdate;
        u32 before = 0;
        // The limit turns an Update that never finishes into a failed comparison instead of a
        // hang. The longest expected row has six entries.
        for (int guard = 0; guard < 20; ++guard)
        {
            const bool done = deferred.Update();
            // The processed count runs on across Updates, so the share of this one is the
            // difference from the previous total.
            perUpdate.push_back(deferred.GetProcessedCount() - before);
            before = deferred.GetProcessedCount();
            EXPECT_EQ(!done, deferred.IsPending());
            if (done)
                break;
            // Update may give up early only because the budget is used up, so an unfinished one
            // leaves no positive balance.
            EXPECT_LE(deferred.GetBalance(), 0);
            EXPECT_FALSE(deferred.GetIntersectionIterator().IsValid());
        }
        EXPECT_EQ(test.m_vPerUpdate, perUpdate);
        EXPECT_EQ(10u, deferred.GetProcessedCount());
        // What is left of the budget is dropped when the work is done. In the case with step 7 the
        // last balance is 11, and it must not be saved up for later objects.
        EXPECT_EQ(0, deferred.GetBalance());
        EXPECT_EQ(10u, Visible(deferred.GetIntersectionIterator()).size());
    }
}

TEST_F(mpDeferredIntersectorTest, ResultMatchesTheImmediateIntersector)
{
    mpPropertyTree a, b, c;
    Fill(a, 2.0f, false);
    Fill(b, 2.0f, false);
    Fill(c, 3.0f, true);
    // With this step the balance runs 20, 11, 2, -7, so the first Update handles four properties
    // at most and the three trees need several.
    SteppingClock clock(9);
    mpDeferredIntersector deferred(&clock);
    mpIntersector immediate;
    for (mpPropertyTree* tree : {&a, &b, &c})
    {
        deferred.AddInstance(Begin(*tree));
        immediate.AddInstance(Begin(*tree));
    }
    deferred.AddInstance(Begin(a)); // already queued: nothing
    EXPECT_EQ(3u, deferred.GetInstanceCount());
    // Starts at 1 to count the first call of the loop below, so it ends as the total number of
    // calls. The limit of 100 stops a walk that never ends.
    int updates = 1;
    while (!deferred.Update())
        ASSERT_LT(++updates, 100);
    EXPECT_GT(updates, 1);
    EXPECT_EQ(Visible(immediate.GetIntersectionIterator()), Visible(deferred.GetIntersectionIterator()));
    EXPECT_EQ(Visible(immediate.GetUnionIterator()), Visible(deferred.GetUnionIterator()));
    // Splitting the walk over several Updates must neither lose nor repeat a member: one for each
    // of the three trees.
    EXPECT_EQ(3u, MultipleAt(deferred, "Body/Mass")->GetMemberCount());
}

TEST_F(mpDeferredIntersectorTest, ClearAndRemoveDropQueuedWork)
{
    mpPropertyTree a, b;
    FillFlat(a);
    FillFlat(b);
    SteppingClock clock(7);
    mpDeferredIntersector deferred(&clock);
    deferred.AddInstance(Begin(a));
    deferred.AddInstance(Begin(b));
    // The two trees hold 20 properties and a step of 7 allows four in the first Update, so the
    // walk is cut off early with work still queued.
    EXPECT_FALSE(deferred.Update());

    // b leaves while its walk is still queued: none of its members may come back.
    deferred.RemoveInstance(Begin(b));
    while (!deferred.Update())
    {}
    // A count of 2 would mean that b's queued walk had run after its removal and put its members
    // back.
    for (const std::string& path : Visible(deferred.GetUnionIterator()))
        EXPECT_EQ(1u, MultipleAt(deferred, path.c_str())->GetMemberCount()) << path;
    EXPECT_EQ(10u, Visible(deferred.GetIntersectionIterator()).size());

    deferred.AddInstance(Begin(b));
    // The ten properties of b again exceed one budget, so Clear is called with a walk half done
    // and a debt in the balance.
    EXPECT_FALSE(deferred.Update());
    deferred.Clear();
    EXPECT_FALSE(deferred.IsPending());
    EXPECT_EQ(0u, deferred.GetProcessedCount());
    EXPECT_EQ(0, deferred.GetBalance());
    EXPECT_EQ(0u, deferred.GetInstanceCount());
    // With nothing queued Update reports completion at once, so a caller can keep calling it
    // without checking IsPending first.
    EXPECT_TRUE(deferred.Update());
    EXPECT_FALSE(deferred.GetUnionIterator().IsValid()); // empty result tree
}

TEST_F(mpDeferredIntersectorTest, DefaultClockWorksAlone)
{
    mpPropertyTree a;
    FillFlat(a);
    // Without a clock argument the intersector measures real time, so the number of Updates varies
    // from run to run and only the final result is checked.
    mpDeferredIntersector deferred;
    deferred.AddInstance(Begin(a));
    while (!deferred.Update())
    {}
    EXPECT_EQ(10u, Visible(deferred.GetIntersectionIterator()).size());
}
} // namespace
