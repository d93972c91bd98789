// Property sets: lookups by path (walked and through the find map), the
// registration forms, derivation, aggregation, removal and the class pattern.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpTreeTestSupport.h"
#include "oxStreamBin.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Lists the sons' names in index order, so a test can compare the order as well as the content. A
// null node gives an empty list.
std::vector<std::string> Names(const mpProperty* node)
{
    std::vector<std::string> out;
    for (s32 i = 0; node && i < node->GetChildCount(); ++i)
        out.push_back(node->GetChild(i)->GetName().c_str());
    return out;
}

// Returns -12345 when there is no variable or GetAsS32 leaves the value alone, so a failed read is
// not mistaken for a real 0.
s32 ReadS32(mpBaseVariable* variable)
{
    s32 value = -12345;
    if (variable)
        variable->GetAsS32(value);
    return value;
}

// --- a small hierarchy of classes with data ----------------------------------
class Motor
{
    MP_DECLARE_PROPERTY_SET(Motor)
public:
    virtual ~Motor() = default;
    s32 m_iPower = 0;
};

// Contains a Motor by value, whose own set is grafted into this one. That gives the tests a field
// two steps away from the object.
class Building
{
    MP_DECLARE_PROPERTY_SET(Building)
public:
    virtual ~Building() = default;
    u32 m_uWorkers = 0;
    f32 m_fCost = 0.0f;
    Motor m_Motor;
};

class Home : public Building
{
    MP_DECLARE_PROPERTY_SET(Home)
public:
    s32 m_iBeds = 0;
};

// Second level of derivation, so paths registered for Building have to pass through Home's set to
// get here.
class Villa : public Home
{
    MP_DECLARE_PROPERTY_SET(Villa)
public:
    s32 m_iPools = 0;
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(Motor)
void Motor::s_FillPropertySet(mpPropertySet<Motor>& set)
{
    // The last argument is the help text. The tests follow it from here into the sets that take
    // this variable over.
    set.AddVariable("Power", &Motor::m_iPower, 0u, "Horse power");
}

MP_IMPLEMENT_PROPERTY_SET(Building)
void Building::s_FillPropertySet(mpPropertySet<Building>& set)
{
    // The separator makes a branch, JobProvider, with the variable on the leaf WorkerCount. Flag
    // and help are checked again on Villa, two derivations further on.
    set.AddVariable("JobProvider/WorkerCount", &Building::m_uWorkers, mpEFlag_SAVABLE, "Workers");
    set.AddVariable("Cost", &Building::m_fCost, 0u);
    // Asking for Motor's set builds and records it if needed, so the first use of Building adds
    // two sets to the manager. The access method leads from a Building to its m_Motor member,
    // which Motor's variables then act on.
    set.Aggregate(Motor::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<Building, Motor>>(&Building::m_Motor), "Motor");
}

// The fill function adds just the class's own field. The base named in the macro supplies the
// others, such as Motor/Power.
MP_IMPLEMENT_DERIVED_PROPERTY_SET(Home, Building)
void Home::s_FillPropertySet(mpPropertySet<Home>& set) { set.AddVariable("Home/Beds", &Home::m_iBeds, 0u); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(Villa, Home)
void Villa::s_FillPropertySet(mpPropertySet<Villa>& set) { set.AddVariable("Pools", &Villa::m_iPools, 0u); }

namespace
{
class mpPropertySetTest : public mpTreeTest
{
protected:
    // JobProvider/WorkerCount, JobProvider/Jobs, Cost (all owning variables).
    void Fill(mpPropertyTree& tree)
    {
        tree.AddVariable("JobProvider/WorkerCount", (u32*)nullptr, 0u);
        tree.AddVariable("JobProvider/Jobs", (u32*)nullptr, 0u);
        tree.AddVariable("Cost", (f32*)nullptr, 0u);
    }
};

// --- lookups ---------------------------------------------------------------
class mpPathLookupTest : public mpPropertySetTest, public ::testing::WithParamInterface<bool>
{};

// Runs twice, once walking the tree and once through the find map. Both ways must give the same
// answer for each spelling, so a change to how one of them splits paths has to be made in the
// other too.
TEST_P(mpPathLookupTest, FindByPathAcceptsVariantsAndRefusesDoubledSeparators)
{
    mpPropertyTree tree;
    Fill(tree);
    if (GetParam())
        tree.RebuildFindMap();
    // The expected nodes are fetched son by son with FindSon, so they do not depend on the path
    // handling being tested.
    mpProperty* provider = tree.GetRoot()->FindSon("JobProvider");
    mpProperty* count = provider->FindSon("WorkerCount");

    struct Case
    {
        const char* path;
        mpProperty* expected;
    };
    // One separator at the front or the end is tolerated, while a doubled one refuses the whole
    // path. "WorkerCount" alone gives null because the lookup starts at the root and does not
    // search deeper levels.
    const Case cases[] = {
        {"JobProvider/WorkerCount", count},
        {"JobProvider\\WorkerCount", count},
        {"jobprovider/workercount/", count},
        {"JOBPROVIDER\\WORKERCOUNT\\", count},
        {"/JobProvider/WorkerCount", count},
        {"JobProvider", provider},
        {"JobProvider//WorkerCount", nullptr},
        {"JobProvider/WorkerCount//", nullptr},
        {"//JobProvider", nullptr},
        {"JobProvider/Missing", nullptr},
        {"WorkerCount", nullptr},
        {"", nullptr},
        {"/", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        mpProperty* parent = nullptr;
        s32 index = -1;
        EXPECT_EQ(c.expected, tree.FindByPath(c.path, &parent, &index)) << (c.path ? c.path : "(null)");
        if (c.expected)
        {
            EXPECT_EQ(c.expected->GetParent(), parent);
            // Parent and index must lead back to the node that was found. An index left over from
            // before a removal would fail here.
            EXPECT_EQ(c.expected, parent->GetChild(index));
        }
    }
    oxVString names;
    names.push_back(oxString("JOBPROVIDER"));
    names.push_back(oxString("workerCount"));
    // Names and components arrive already split, so no separator rules apply, but letter case is
    // still ignored.
    EXPECT_EQ(count, tree.FindByNames(names));
    oxVector<oxFixedString> components;
    components.push_back(oxFixedString("jobprovider"));
    components.push_back(oxFixedString("Jobs"));
    EXPECT_EQ(provider->FindSon("Jobs"), tree.FindByComponents(components));
    // Misses, including the null path, are ordinary results and must not raise an assert.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

INSTANTIATE_TEST_SUITE_P(WalkedAndHashed, mpPathLookupTest, ::testing::Values(false, true));

TEST_F(mpPropertySetTest, FindMapAnswersWithoutWalkingTheTree)
{
    mpPropertyTree tree;
    Fill(tree);
    tree.RebuildFindMap();
    EXPECT_GE(tree.GetFindMapBucketCount(), 1000u);
    EXPECT_EQ(4u, tree.GetFindMapSize()); // branches included

    // A node added behind the set's back is not in the map, so it is not found.
    tree.GetRoot()->AddSon("Hidden", nullptr);
    EXPECT_EQ(nullptr, tree.FindByPath("Hidden"));
    // Nodes created through the set are entered.
    mpProperty* made = tree.CreatePath("New/Leaf");
    EXPECT_EQ(made, tree.FindByPath("new/leaf/"));
    EXPECT_EQ(6u, tree.GetFindMapSize());
    // Rebuilding reads the nodes from the tree itself, so Hidden is picked up now although it was
    // added without the set's knowledge.
    tree.RebuildFindMap();
    EXPECT_NE(nullptr, tree.FindByPath("hidden"));
}

TEST_F(mpPropertySetTest, FindKeyHashUsesSignedCharactersOfTheLast15)
{
    // h = (h * 2) XOR c, c sign-extended.
    auto reference = [](const std::string& key) {
        // Keeps the last 15 characters: a key of 16 starts at index 1, one of 15 or fewer at 0.
        const size_t from = key.size() > 15 ? key.size() - 15 : 0;
        // For "ab" the value goes from 0 to 0x61, is doubled to 0xC2, and XOR 0x62 gives 0xA0.
        u32 h = 0;
        for (size_t i = from; i < key.size(); ++i)
            h = (h * 2) ^ (u32)(s32)(s8)key[i];
        return h;
    };
    // Covers lengths 15 and 16 on either side of the cut, and bytes above 0x7F, where signed and
    // unsigned characters give different hashes.
    const std::string keys[] = {"a",        "jobprovider/workercount", "caf\xe9",
                                "\xff\xfe", "exactly15chars.",         "sixteen chars ab"};
    for (const std::string& key : keys)
        EXPECT_EQ(reference(key), mpBasePropertySet::s_HashFindKey(key.c_str())) << key;
    // As a signed byte 0xE9 is -23, which widens to 0xFFFFFFE9. An unsigned reading would give
    // 0x000000E9.
    EXPECT_EQ(0xFFFFFFE9u, mpBasePropertySet::s_HashFindKey("\xe9"));
    // The keys have 16 and 17 characters, and both are cut down to "cdefghijklmnopq". Long keys
    // with the same ending therefore share a hash, so equal hashes do not mean equal paths.
    EXPECT_EQ(mpBasePropertySet::s_HashFindKey("bcdefghijklmnopq"),
              mpBasePropertySet::s_HashFindKey("Xbcdefghijklmnopq"));
    EXPECT_EQ(0u, mpBasePropertySet::s_HashFindKey(""));

    // Null gives 0 just like the empty string, but it is reported while the empty string is not.
    EXPECT_EQ(0u, mpBasePropertySet::s_HashFindKey(nullptr));
    const mpTreeTestLog::Record* r = m_Log.FindAssert("key is a NULL string !\n");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("p", r->m_sCondition);
}

TEST_F(mpPropertySetTest, RemovingMiddleSonKeepsLaterSonFindableAtLowerIndex)
{
    mpPropertyTree tree;
    tree.AddVariable("A", (s32*)nullptr, 0u);
    tree.AddVariable("B/Deep", (s32*)nullptr, 0u);
    tree.AddVariable("C/Leaf", (s32*)nullptr, 0u);
    tree.RebuildFindMap();
    // A, B, Deep, C and Leaf: branches have entries of their own.
    ASSERT_EQ(5u, tree.GetFindMapSize());
    // Counted after the map is built, so that its entries are part of the number the removal is
    // measured against.
    const u32 blocks = PropertyBlocks();

    EXPECT_TRUE(tree.RemovePath("b"));
    mpProperty* parent = nullptr;
    s32 index = -1;
    mpProperty* c = tree.FindByPath("C", &parent, &index);
    ASSERT_NE(nullptr, c);
    // C was at index 2 and moves down to 1 when B goes. A find map that kept the old index would
    // point past the last son.
    EXPECT_EQ(1, index);
    EXPECT_EQ(c, tree.GetRoot()->GetChild(1));
    EXPECT_NE(nullptr, tree.FindByPath("C/Leaf"));
    EXPECT_EQ(nullptr, tree.FindByPath("B"));
    EXPECT_EQ(nullptr, tree.FindByPath("B/Deep"));
    EXPECT_EQ(3u, tree.GetFindMapSize());
    // B, its sons vector, Deep, Deep's variable and the two map entries.
    EXPECT_EQ(blocks - 6, PropertyBlocks());
    // B is already gone, so the second removal returns false and, as the next check shows, does so
    // without an assert.
    EXPECT_FALSE(tree.RemovePath("B"));
    EXPECT_EQ(0u, m_Log.CountAsserts());

    // A node the map does not know is reported and left in place.
    mpProperty* stray = tree.GetRoot()->AddSon("Stray", nullptr);
    EXPECT_TRUE(tree.RemoveProperty(stray));
    EXPECT_EQ(1u, m_Log.CountAsserts("RemoveFromFindMap : Path not in find map"));
}

TEST_F(mpPropertySetTest, RemovePropertyOnRootDeletesSonsAndKeepsRoot)
{
    mpPropertyTree tree;
    Fill(tree);
    tree.RebuildFindMap();
    mpProperty* root = tree.GetRoot();
    // The result tells whether the node itself was removed. It is false for the root, even though
    // all its sons and their map entries are deleted.
    EXPECT_FALSE(tree.RemoveProperty(root));
    EXPECT_EQ(root, tree.GetRoot());
    EXPECT_FALSE(root->HasChildren());
    EXPECT_EQ(0u, tree.GetFindMapSize());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(mpPropertySetTest, ResetTreeLeavesEmptyRoot)
{
    // The find map must not keep the old paths after a reset, or lookups would return deleted
    // nodes. The map itself stays if there was one, so the set goes on answering in the same way
    // as before.
    for (bool withMap : {false, true})
    {
        mpPropertyTree tree;
        Fill(tree);
        if (withMap)
            tree.RebuildFindMap();
        tree.ResetTree();
        ASSERT_NE(nullptr, tree.GetRoot());
        EXPECT_FALSE(tree.GetRoot()->HasChildren());
        for (const char* path : {"JobProvider", "JobProvider/WorkerCount", "Cost"})
            EXPECT_EQ(nullptr, tree.FindByPath(path)) << path;
        EXPECT_EQ(withMap, tree.HasFindMap());
        mpIterator it;
        // With no sons below the root there is nothing to stand on, so the begin iterator is
        // invalid although the root exists.
        tree.GetBeginIterator(it);
        EXPECT_FALSE(it.IsValid());
    }
}

// --- registration forms ---------------------------------------------------------
struct Sample
{
    s32 m_iValue = 0;
    f32 m_fValue = 0.0f;
    s32 GetValue() const { return m_iValue; }
    void SetValue(s32 value) { m_iValue = value; }
};

TEST_F(mpPropertySetTest, RegisteringAgainReportsOnlyRealClashes)
{
    mpPropertySet<Sample> set;
    set.CreateRoot();
    s32 first = 0;
    s32 second = 0;
    f32 other = 0.0f;
    mpProperty* node = set.AddVariable("Config/Level", &first, 0u, "help");
    // The variable from the first registration has to survive each later attempt, whether or not
    // that attempt is reported.
    mpBaseVariable* kept = node->GetRawVariable();

    struct Case
    {
        const char* label;
        std::function<mpProperty*()> add;
        // Expected number of reports of each kind. Their sum is compared with the total count, so
        // an unexpected extra report fails the test as well.
        size_t typeReports;
        size_t genreReports;
    };
    // Type and genre are judged separately: the f32 reference differs in type, the owning s32 in
    // genre, and the f32 member in both, which gives two reports. The first case passes another
    // address and is silent, yet the node keeps its old variable, which still refers to first.
    const Case cases[] = {
        {"same type and genre", [&] { return set.AddVariable("config/level", &second, 0u); }, 0, 0},
        {"another type", [&] { return set.AddVariable("Config/Level", &other, 0u); }, 1, 0},
        {"owning over reference", [&] { return set.AddVariable("Config/Level", (s32*)nullptr, 0u); }, 0, 1},
        {"member over reference", [&] { return set.AddVariable("Config/Level", &Sample::m_iValue, 0u); }, 0, 1},
        {"accessors over reference",
         [&] { return set.AddVariable("Config/Level", &Sample::GetValue, &Sample::SetValue, 0u); }, 0, 1},
        {"member of another type", [&] { return set.AddVariable("Config/Level", &Sample::m_fValue, 0u); }, 1, 1},
    };
    const char* typeText = "PROPERTY ERROR: => Path \"Config/Level\" already exists and have another type";
    const char* genreText = "PROPERTY ERROR: => Path \"Config/Level\" already exists and have another genre";
    for (const Case& c : cases)
    {
        // Cleared on each round so that the counts belong to this case alone.
        m_Log.Clear();
        EXPECT_EQ(node, c.add()) << c.label;
        EXPECT_EQ(kept, node->GetRawVariable()) << c.label;
        EXPECT_EQ(c.typeReports + c.genreReports, m_Log.CountAsserts()) << c.label;
        if (c.typeReports)
        {
            EXPECT_NE(nullptr, m_Log.FindAssert(typeText)) << c.label;
        }
        if (c.genreReports)
        {
            EXPECT_NE(nullptr, m_Log.FindAssert(genreText)) << c.label;
        }
    }
    // None of the later calls passes a help text, and none of them may wipe the one already there.
    EXPECT_STREQ("help", node->GetHelp().c_str());
    // A path with an empty component cannot be split, so no node is made and the caller gets null.
    EXPECT_EQ(nullptr, set.AddVariable("A//B", &first, 0u));
}

TEST_F(mpPropertySetTest, VariableFormsMakeTheirGenres)
{
    // Static, so the two lambdas below can use it without a capture.
    static bool s_Flag = false;
    mpPropertySet<Sample> set;
    set.CreateRoot();
    // The "Ref" variable refers to this local directly, without a copy of the value.
    s32 value = 0;
    set.AddVariable("Ref", &value, 0u);
    set.AddVariable("Dyn", (oxString*)nullptr, mpEFlag_READONLY);
    set.AddVariable("Member", &Sample::m_iValue, 0u);
    set.AddVariable("Accessors", &Sample::GetValue, &Sample::SetValue, 0u);
    auto get = [] { return s_Flag; };
    auto put = [](bool v) { s_Flag = v; };
    set.AddVariable("Functors", get, put, 0u);
    set.AddVariable("Functors", get, put, 0u); // the same field again: nothing reported
    EXPECT_EQ(0u, m_Log.CountAsserts());

    struct Case
    {
        const char* path;
        mpEGenre genre;
        const char* typeName;
    };
    // The form of the arguments selects the genre: an address, a null pointer, a member pointer, a
    // pair of member functions or a pair of functors. The type follows from the value, so the bool
    // functors become oxBool.
    const Case cases[] = {{"Ref", mpEGenre_Ref, "s32"},
                          {"Dyn", mpEGenre_Dyn, "oxString"},
                          {"Member", mpEGenre_Static, "s32"},
                          {"Accessors", mpEGenre_Protected, "s32"},
                          {"Functors", mpEGenre_Functor, "oxBool"}};
    for (const Case& c : cases)
    {
        mpBaseVariable* variable = set.FindByPath(c.path)->GetRawVariable();
        ASSERT_NE(nullptr, variable) << c.path;
        EXPECT_EQ(c.genre, variable->GetGenre()) << c.path;
        EXPECT_STREQ(c.typeName, variable->GetTypeName()) << c.path;
    }
    EXPECT_TRUE(set.FindByPath("Dyn")->GetRawVariable()->HasFlag(mpEFlag_READONLY));

    // Through an iterator on an object, the member-bound forms act on that object.
    Sample sample;
    mpIterator it;
    set.MakeIterator(it, &sample);
    ASSERT_TRUE(it.MoveToPath("Accessors"));
    // The text is parsed to 17 and handed to SetValue on sample, the object the iterator was made
    // for.
    EXPECT_TRUE(it.GetVariable()->FromString(oxString("17")));
    EXPECT_EQ(17, sample.m_iValue);
    ASSERT_TRUE(it.MoveToPath("Member"));
    // Member and Accessors reach the same field by different means, so the 17 written through one
    // is read through the other.
    EXPECT_EQ(17, ReadS32(it.GetVariable()));
    ASSERT_TRUE(it.MoveToPath("Functors"));
    // The functors do not use the instance. They write the static flag, whatever object the
    // iterator stands for.
    EXPECT_TRUE(it.GetVariable()->FromString(oxString("1")));
    EXPECT_TRUE(s_Flag);
}

struct Gauge
{
    u32 m_uSize = 0;
    u32 GetSize() const { return m_uSize; }
    void SetSize(u32 size) { m_uSize = size; }
};

TEST_F(mpPropertySetTest, ObjectVariableActsOnTheGivenObject)
{
    // Declared before the tree and so destroyed after it, because the tree's variable goes on
    // referring to this object.
    Gauge gauge;
    mpPropertyTree tree;
    mpProperty* node = tree.AddObjectVariable(&gauge, "TextureCtrl/SizeFactor", &Gauge::GetSize, &Gauge::SetSize, 0u);
    ASSERT_NE(nullptr, node);
    // The leaf alone carries the link to the object. The branch above it stays plain, so variables
    // of other objects can share it.
    EXPECT_TRUE(node->IsAggregated());
    EXPECT_FALSE(tree.FindByPath("TextureCtrl")->IsAggregated());

    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(it.MoveToPath("texturectrl/sizefactor"));
    ASSERT_NE(nullptr, it.GetVariable());
    EXPECT_TRUE(it.GetVariable()->FromString(oxString("64")));
    EXPECT_EQ(64u, gauge.m_uSize);
    // Bound to the fixed object even for no instance at all.
    gauge.m_uSize = 8;
    EXPECT_EQ(8, ReadS32(node->GetVariable(nullptr)));

    // A leaf that exists as a plain node is reused: no aggregated node is made.
    Gauge other;
    tree.CreatePath("Plain/Size");
    // Works on the plain leaf created just above. The variable has the accessor genre, but the
    // node gets no access method of its own.
    mpProperty* plain = tree.AddObjectVariable(&other, "Plain/Size", &Gauge::GetSize, &Gauge::SetSize, 0u);
    EXPECT_EQ(tree.FindByPath("Plain/Size"), plain);
    EXPECT_FALSE(plain->IsAggregated());
    EXPECT_EQ(mpEGenre_Protected, plain->GetRawVariable()->GetGenre());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(mpPropertySetTest, ResolveAggregatedPathMakesOnlyAMissingLeafAggregated)
{
    Gauge gauge;
    mpPropertyTree tree;
    // The method gives access to one fixed gauge. The test compares its address later to see that
    // the leaf holds this very object.
    const mpAccessMethodPtr method = mpMakeAccessMethod<mpAccessSimplePtr<Gauge>>(&gauge);
    ASSERT_TRUE(method);
    mpProperty* leaf = tree.ResolveAggregatedPath("Shadow/Map/Size", method);
    ASSERT_NE(nullptr, leaf);
    EXPECT_TRUE(leaf->IsAggregated());
    // The cast is valid only for an aggregated node, which the check before it establishes.
    EXPECT_EQ(static_cast<mpAggregatedProperty*>(leaf)->GetAccessMethod().get(), method.get());
    EXPECT_FALSE(tree.FindByPath("Shadow")->IsAggregated());
    EXPECT_FALSE(tree.FindByPath("Shadow/Map")->IsAggregated());
    // The same path again, in another case: the node found, nothing made.
    EXPECT_EQ(tree.ResolveAggregatedPath("shadow/MAP/size", method), leaf);
    // Without a method every node is plain; a path that does not split gives nothing.
    EXPECT_FALSE(tree.ResolveAggregatedPath("Other/Leaf", mpAccessMethodPtr())->IsAggregated());
    EXPECT_EQ(nullptr, tree.ResolveAggregatedPath("", method));
}

TEST_F(mpPropertySetTest, RestrictionRegisteredForPathIsGivenOnRegistration)
{
    // Accepts any value, because the test is about which restriction a variable receives and not
    // about what it refuses.
    class AcceptAll : public mpBaseRestriction
    {
    public:
        s32 GetFullType() const override { return 3; }
        s32 GetKind() const override { return 0; }
        const char* GetName() const override { return "AcceptAll"; }
        bool Check(const void*) override { return true; }
    };
    mpRestrictionPtr restriction(new AcceptAll);
    // Has to come before the variable is added, since the restriction is looked up by path at
    // registration. The variable's path differs in letter case, which must not prevent the match.
    mpRestrictionManager::s_GetInstance()->AddRestriction("Limits/Speed", restriction);
    mpPropertyTree tree;
    tree.AddVariable("LIMITS/speed", (s32*)nullptr, 0u);
    tree.AddVariable("Limits/Other", (s32*)nullptr, 0u);
    EXPECT_EQ(restriction, tree.FindByPath("Limits/Speed")->GetRawVariable()->GetRestriction());
    EXPECT_FALSE(tree.FindByPath("Limits/Other")->GetRawVariable()->GetRestriction());
}

// --- derivation and aggregation --------------------------------------------------
TEST_F(mpPropertySetTest, DeriveVisitsBreadthFirst)
{
    mpPropertyTree base;
    base.AddVariable("A/x", (s32*)nullptr, 0u);
    base.AddVariable("y", (s32*)nullptr, 0u);
    base.AddVariable("A/B/z", (s32*)nullptr, 0u);
    base.AddVariable("w", (s32*)nullptr, 0u);
    base.FindByPath("y")->SetHelp("why");
    // Sons stand in the order in which they were first created. A comes first because "A/x" needed
    // it as a branch.
    EXPECT_EQ((std::vector<std::string>{"A", "y", "w"}), Names(base.GetRoot()));

    mpPropertyTree derived;
    derived.Derive(&base, "");
    // The order changes because the base is visited level by level and a node is made when a
    // variable needs it. A has no variable and is passed over, y and w are added, and A appears
    // when A/x is reached on the next level.
    EXPECT_EQ((std::vector<std::string>{"y", "w", "A"}), Names(derived.GetRoot()));
    // x comes ahead of B for the same reason: z, which needs B, lies one level deeper.
    EXPECT_EQ((std::vector<std::string>{"x", "B"}), Names(derived.FindByPath("A")));
    EXPECT_STREQ("why", derived.FindByPath("y")->GetHelp().c_str());

    // The copies share the base's storage.
    mpBaseVariable* copy = derived.FindByPath("A/B/z")->GetRawVariable();
    EXPECT_TRUE(copy->FromString(oxString("5")));
    EXPECT_EQ(5, ReadS32(base.FindByPath("A/B/z")->GetRawVariable()));

    mpPropertyTree prefixed;
    // The prefix works with or without a closing separator. "Slash/" must not turn into
    // "Slash//y", which would be refused as a doubled separator.
    prefixed.Derive(&base, "Base");
    prefixed.Derive(&base, "Slash/");
    EXPECT_NE(nullptr, prefixed.FindByPath("Base/A/B/z"));
    EXPECT_NE(nullptr, prefixed.FindByPath("Slash/y"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(mpPropertySetTest, DeriveReportsClashesAndUninitialisedBase)
{
    mpPropertyTree base;
    // x will clash in type, s32 against f32, with both sides owning their value. y will clash in
    // genre, a reference against an owning variable of the same type. Each should give one report
    // of its own kind.
    base.AddVariable("x", (s32*)nullptr, 0u);
    s32 storage = 0;
    base.AddVariable("y", &storage, 0u);
    mpPropertyTree derived;
    derived.AddVariable("x", (f32*)nullptr, 0u);
    derived.AddVariable("y", (s32*)nullptr, 0u);
    derived.Derive(&base, "");
    EXPECT_EQ(
        1u, m_Log.CountAsserts("PROPERTY ERROR : Derivate Error => Path \"/x/\" already exists and have another type"));
    EXPECT_EQ(1u, m_Log.CountAsserts("PROPERTY ERROR: => Path \"/y/\" already exists and have another genre"));
    // After a clash the derived set keeps its own variable: y still owns its value and does not
    // refer to storage.
    EXPECT_EQ(mpEGenre_Dyn, derived.FindByPath("y")->GetRawVariable()->GetGenre());

    // CreateRoot has not been called, so this set has no root. Deriving from it is reported in the
    // same way as deriving from null.
    mpPropertySet<Sample> empty;
    m_Log.Clear();
    derived.Derive(&empty, "");
    derived.Derive(nullptr, "");
    EXPECT_EQ(2u, m_Log.CountAsserts("Provided PSET is not initialized"));
}

TEST_F(mpPropertySetTest, AggregateGraftsMemberSetUnderPrefix)
{
    mpPropertySet<Building>* set = Building::s_GetPropertySet();
    ASSERT_NE(nullptr, set);
    mpProperty* power = set->FindByPath("Motor/Power");
    ASSERT_NE(nullptr, power);
    EXPECT_TRUE(power->IsAggregated());
    EXPECT_STREQ("Horse power", power->GetHelp().c_str());

    Building building;
    building.m_Motor.m_iPower = 120;
    // The variable is bound with the Building. The access method steps to its m_Motor, and
    // m_iPower is read there, giving 120.
    EXPECT_EQ(120, ReadS32(power->GetVariable(&building)));

    // Another type at an existing path under the prefix is reported.
    mpPropertySet<Building> clash;
    clash.CreateRoot();
    // Occupies the path in advance with an f32, where the grafted set brings an s32.
    clash.AddVariable("Motor/Power", &Building::m_fCost, 0u);
    clash.Aggregate(Motor::s_GetPropertySet(),
                    mpMakeAccessMethod<mpMemberAggregation<Building, Motor>>(&Building::m_Motor), "Motor");
    // Both variables are member-bound: only the type differs.
    EXPECT_EQ(1u, m_Log.CountAsserts("PROPERTY ERROR: Aggregation Error => Path \"Motor/Power/\" already exists"));
    EXPECT_EQ(1u, m_Log.CountAsserts());
    // The variable that was there first stays in place, so the path still has the f32 type of
    // Cost.
    EXPECT_EQ(mpGetBindedNumber((const f32*)nullptr), clash.FindByPath("Motor/Power")->GetRawVariable()->GetFullType());
}

TEST_F(mpPropertySetTest, DerivedSetsBindToTheObjectsOfTheDerivedClass)
{
    Villa villa;
    villa.m_uWorkers = 3;
    villa.m_iBeds = 4;
    villa.m_iPools = 2;
    villa.m_Motor.m_iPower = 90;

    mpPropertySet<Villa>* set = Villa::s_GetPropertySet();
    ASSERT_NE(nullptr, set);
    struct Case
    {
        const char* path;
        s32 expected;
    };
    // Motor/Power comes from Building's aggregation through two derivations.
    const Case cases[] = {{"JobProvider/WorkerCount", 3}, {"Home/Beds", 4}, {"Pools", 2}, {"Motor/Power", 90}};
    for (const Case& c : cases)
    {
        mpProperty* node = set->FindByPath(c.path);
        ASSERT_NE(nullptr, node) << c.path;
        // The address of the Villa is passed for each path, also for fields declared in Building
        // or inside its Motor. The sets themselves must find the way to the right part of the
        // object.
        EXPECT_EQ(c.expected, ReadS32(node->GetVariable(&villa))) << c.path;
    }
    // Flag and help were given once, in Building's fill function, and must arrive here unchanged
    // after two derivations.
    EXPECT_TRUE(set->FindByPath("JobProvider/WorkerCount")->GetRawVariable()->HasFlag(mpEFlag_SAVABLE));
    EXPECT_STREQ("Workers", set->FindByPath("JobProvider/WorkerCount")->GetHelp().c_str());

    Home home;
    home.m_Motor.m_iPower = 45;
    // The set in the middle of the chain must work by itself with a plain Home, unaffected by
    // Villa having been derived from it.
    EXPECT_EQ(45, ReadS32(Home::s_GetPropertySet()->FindByPath("Motor/Power")->GetVariable(&home)));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(mpPropertySetTest, ClassSetsAreBuiltOnceAndRegisteredWithTheManager)
{
    mpPropertyManager* manager = mpPropertyManager::s_GetInstance();
    const u32 before = manager->GetPropertySetCount();
    // This single call adds three sets, since building Home asks for Building, and Building in
    // turn asks for Motor.
    mpPropertySet<Home>* home = Home::s_GetPropertySet();
    EXPECT_EQ(home, Home::s_GetPropertySet());
    // Home, Building (its base) and Motor (aggregated by Building).
    EXPECT_EQ(before + 3, manager->GetPropertySetCount());
    EXPECT_TRUE(manager->IsRegistered(home));
    EXPECT_TRUE(manager->IsRegistered(Building::s_GetPropertySet()));
    manager->RegisterPropertySet<Home>(home); // only checks
    EXPECT_EQ(before + 3, manager->GetPropertySetCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());

    // After the manager is gone, a new one builds the sets again.
    mpPropertyManager::Destroy();
    // Destroy has to clear the static pointer as well. Otherwise the accessor would return the
    // deleted set instead of building a new one.
    EXPECT_EQ(nullptr, Home::ms_pPropertySet);
    mpPropertyManager::Create(true);
    mpPropertySet<Home>* again = Home::s_GetPropertySet();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, again->FindByPath("Motor/Power"));
    // The new manager starts without sets, so the count is exactly the three that Home brings
    // along.
    EXPECT_EQ(3u, mpPropertyManager::s_GetInstance()->GetPropertySetCount());
}

TEST_F(mpPropertySetTest, PropertyTreeUsesPlaceholderInstance)
{
    mpPropertyTree tree;
    EXPECT_TRUE(tree.IsDynamic());
    EXPECT_FALSE(tree.IsIntersector());
    mpPropertySet<Sample> plain;
    EXPECT_FALSE(plain.IsDynamic());
    // A typed set has no root until CreateRoot is called, whereas a tree can take variables at
    // once.
    EXPECT_EQ(nullptr, plain.GetRoot());

    tree.AddVariable("Value", (s32*)nullptr, 0u);
    mpIterator it;
    int other = 0;
    // The object passed in is ignored: the iterator gets a non-null placeholder that is not
    // &other. Thanks to that, GetVariable works on a tree that has no object behind it.
    tree.MakeIterator(it, &other);
    EXPECT_TRUE(it.IsValid());
    EXPECT_NE(nullptr, it.GetInstance());
    EXPECT_NE((void*)&other, it.GetInstance());
    EXPECT_NE(nullptr, it.GetVariable());
}
TEST_F(mpPropertySetTest, StoredFormsRoundTripThroughTheSetAndIterator)
{
    mpPropertyTree source;
    Fill(source);
    // Values other than 0, so a variable that was created on reading but not filled would be
    // noticed.
    source.FindByPath("JobProvider/WorkerCount")->GetRawVariable()->FromString(oxString("12"));
    source.FindByPath("Cost")->GetRawVariable()->FromString(oxString("2.5"));

    // Binary: the set writes its tree; a set with a find map creates what it lacks and
    // can still be searched by path afterwards.
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(source.Serialize(stream, 3));
    // Writing leaves the position at the end of the data, so the stream is rewound before it is
    // read.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mpPropertyTree binary;
    // Built while the tree is still empty. The path lookups below go through the map, so they
    // succeed only if reading enters the nodes it creates.
    binary.RebuildFindMap();
    ASSERT_TRUE(binary.Serialize(stream, 1));
    ASSERT_NE(nullptr, binary.FindByPath("jobprovider/workercount"));
    EXPECT_EQ(12, ReadS32(binary.FindByPath("JobProvider/WorkerCount")->GetRawVariable()));

    // XML file: written through one iterator, read back through another.
    const std::string file = std::string(tfTestTempRoot()) + "/proptree_roundtrip.xml";
    mpIterator writer;
    source.GetIterator(writer);
    ASSERT_TRUE(writer.SerializeXMLFile(file.c_str(), 3));
    mpPropertyTree xml;
    mpIterator reader;
    xml.GetIterator(reader);
    EXPECT_FALSE(reader.SerializeXMLFile(file.c_str(), 1)); // an empty tree gives no valid iterator
    // One variable is enough to give the iterator a node to stand on. It does not appear in the
    // file, so Cost and JobProvider must be created by the reading itself.
    xml.AddVariable("Other", (s32*)nullptr, 0u);
    xml.GetIterator(reader);
    ASSERT_TRUE(reader.SerializeXMLFile(file.c_str(), 1));
    oxString cost;
    // The node must come back with a variable and not as a bare name, so the file has to carry
    // enough to create the variable again.
    ASSERT_NE(nullptr, xml.FindByPath("Cost")->GetRawVariable());
    xml.FindByPath("Cost")->GetRawVariable()->ToString(cost);
    // 2.5 has an exact binary form, so its text can be compared without allowing for rounding.
    EXPECT_STREQ("2.5", cost.c_str());
    EXPECT_EQ(12, ReadS32(xml.FindByPath("JobProvider/WorkerCount")->GetRawVariable()));
}
} // namespace
