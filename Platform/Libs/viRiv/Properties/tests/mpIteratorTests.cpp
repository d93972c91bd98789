// Iterators: moves, assignment, lookups, copies between trees and filtering.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mpIterator.h"
#include "mpPropertySet.h"
#include "mpTreeTestSupport.h"

namespace
{
// Gives the variable's text, or an empty string for a null variable, so a missing variable shows
// up as a failed comparison instead of a crash. The return value copies the characters before the
// local oxString is destroyed.
std::string ValueText(mpBaseVariable* variable)
{
    oxString text;
    if (variable)
        variable->ToString(text);
    return text.c_str();
}

// The path must lead to a node that holds a variable, since neither pointer is checked. The result
// of FromString is dropped, so a refused text shows up later, when the value is compared.
void SetVariableText(mpPropertyTree& tree, const char* path, const char* text)
{
    tree.FindByPath(path)->GetRawVariable()->FromString(oxString(text));
}

class mpIteratorTest : public mpTreeTest
{
protected:
    // A/x, A/y, B/C/z, D (owning s32 variables; A, B and C are branches).
    void Fill(mpPropertyTree& tree)
    {
        // The order matters: it puts A, B and D at indices 0, 1 and 2 below the root, and the
        // tests use those numbers directly. The null pointer serves to pick the s32 type.
        for (const char* path : {"A/x", "A/y", "B/C/z", "D"})
            tree.AddVariable(path, (s32*)nullptr, 0u);
    }
    // Writes each name and puts its sons in parentheses, so one string shows both shape and order.
    // At A, Down moves to x, the inner call returns "x y " and the outer one has "A ( x y ) ". The
    // iterator is shared by reference and must be valid on entry, because GetName's result is
    // appended unchecked. It ends on the last node reached at the starting level, and brothers
    // before the start are not visited.
    std::string Walk(mpIterator& it, const mpPropertyPredicate* predicate = nullptr)
    {
        // Depth first over the whole tree from the current position.
        std::string out;
        do
        {
            out += it.GetName();
            out += ' ';
            if (it.Down(predicate))
            {
                out += "( " + Walk(it, predicate) + ") ";
                // Undoes the Down above. Without it the next call to Next would look for a brother
                // of the last son, and the rest of the outer level would be lost.
                it.Up();
            }
        } while (it.Next(predicate));
        return out;
    }
};

TEST_F(mpIteratorTest, IteratorOnEmptySetIsInvalid)
{
    mpPropertyTree tree;
    mpIterator it;
    tree.MakeIterator(it, nullptr);
    EXPECT_FALSE(it.IsValid());
    // MakeIterator records the set even when there is no node to stand on, so an invalid iterator
    // still knows its set.
    EXPECT_EQ(&tree, it.GetPropertySet());
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Previous());
    EXPECT_FALSE(it.Down());
    EXPECT_FALSE(it.Root());
    EXPECT_FALSE(it.Up());
    EXPECT_EQ(nullptr, it.GetName());
    EXPECT_EQ(nullptr, it.GetVariable());
    EXPECT_EQ(nullptr, it.GetUnboundVariable());
    EXPECT_EQ(nullptr, it.GetCurrentNode());
    EXPECT_FALSE(it.MoveToPath("A"));
}

// Refused moves must leave the iterator where it was: Previous at index 0 stays on A, and Next at
// index 2 stays on D.
TEST_F(mpIteratorTest, MovesStopAtTheEndsOfALevel)
{
    mpPropertyTree tree;
    Fill(tree);
    mpIterator it;
    tree.MakeIterator(it, nullptr);
    ASSERT_TRUE(it.IsValid());
    EXPECT_STREQ("A", it.GetName());
    EXPECT_FALSE(it.Previous());
    EXPECT_EQ(0, it.GetIndex());
    EXPECT_FALSE(it.Up()); // the parent is the root
    EXPECT_TRUE(it.Next());
    EXPECT_TRUE(it.Next());
    EXPECT_STREQ("D", it.GetName());
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(2, it.GetIndex());
    EXPECT_FALSE(it.Down()); // D has no sons
    // The iterator stands on D here, from where a walk would yield just "D ". The lambda puts Root
    // before Walk inside the one expression being compared.
    EXPECT_EQ("A ( x y ) B ( C ( z ) ) D ", [&] {
        it.Root();
        return Walk(it);
    }());
}

TEST_F(mpIteratorTest, RootFromAnyDepthAndUpFindsTheParent)
{
    mpPropertyTree tree;
    Fill(tree);
    mpIterator it;
    tree.MakeIterator(it, nullptr);
    ASSERT_TRUE(it.MoveToPath("B/C/z"));
    EXPECT_STREQ("z", it.GetName());
    EXPECT_TRUE(it.Up());
    EXPECT_STREQ("C", it.GetName());
    EXPECT_TRUE(it.Up());
    EXPECT_STREQ("B", it.GetName());
    // Up has to recover the parent's own index among its brothers. B is the second root son, so 1
    // is expected and not a reset to 0.
    EXPECT_EQ(1, it.GetIndex());
    // Goes back to depth three before Root is tried, and shows that backslashes and other letter
    // case are accepted in a path.
    ASSERT_TRUE(it.MoveToPath("b\\c\\z"));
    EXPECT_TRUE(it.Root());
    EXPECT_EQ(tree.GetRoot(), it.GetParent());
    EXPECT_EQ(0, it.GetIndex());
}

TEST_F(mpIteratorTest, MovesByNameKeepPositionOnFailure)
{
    mpPropertyTree tree;
    Fill(tree);
    mpIterator it;
    tree.MakeIterator(it, nullptr);
    ASSERT_TRUE(it.MoveToPath("A/y"));
    struct Case
    {
        const char* path;
        bool found;
    };
    // The cases share one iterator, so their order counts. The first three must leave it on y,
    // "B/C" moves it to C, and "nope" must then leave it on C, which the check after the loop
    // relies on.
    const Case cases[] = {{"A/missing", false}, {"A//x", false}, {"", false}, {"B/C", true}, {"nope", false}};
    for (const Case& c : cases)
    {
        const std::string before = it.GetName();
        EXPECT_EQ(c.found, it.MoveToPath(c.path)) << c.path;
        if (!c.found)
        {
            EXPECT_EQ(before, it.GetName()) << c.path;
        }
    }
    EXPECT_STREQ("C", it.GetName());

    // Relative moves start at the current node.
    ASSERT_TRUE(it.MoveToPath("B"));
    // C exists and the component after it does not. The move must fail as a whole and return to B,
    // not stop halfway on C.
    EXPECT_FALSE(it.MoveDownByPath("C/missing"));
    EXPECT_STREQ("B", it.GetName());
    EXPECT_FALSE(it.MoveDownByPath("C//z"));
    // Succeeds only if the refused "C//z" above left the iterator on B, since the path is taken
    // from the current node.
    EXPECT_TRUE(it.MoveDownByPath("c/Z"));
    EXPECT_STREQ("z", it.GetName());

    oxVString names;
    names.push_back(oxString("a"));
    names.push_back(oxString("X"));
    // The iterator stands on z, which has no sons, so finding A and then x shows that the names
    // are followed from the root.
    EXPECT_TRUE(it.MoveToNames(names));
    EXPECT_STREQ("x", it.GetName());
    oxVector<oxFixedString> components;
    components.push_back(oxFixedString("D"));
    EXPECT_TRUE(it.MoveToComponents(components));
    EXPECT_STREQ("D", it.GetName());
}

TEST_F(mpIteratorTest, AssignTakesPositionOnlyFromValidIterators)
{
    mpPropertyTree tree;
    Fill(tree);
    mpPropertyTree empty;
    int instance = 0;

    // A position is a parent plus a son's index: the root and 2 mean D.
    mpIterator valid(&instance, &tree, tree.GetRoot(), 2);
    mpIterator target;
    target = valid;
    EXPECT_TRUE(target.IsValid());
    EXPECT_STREQ("D", target.GetName());
    EXPECT_EQ(&instance, target.GetInstance());

    mpIterator invalid(&instance, &empty, nullptr, -1);
    // Assigning an invalid iterator still takes over its set and instance. The target must lose
    // its place on D, because that position belongs to the other tree.
    target.Assign(invalid);
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(&empty, target.GetPropertySet());
    EXPECT_EQ(&instance, target.GetInstance());

    // The root has three sons, so 3 is the first index past the end. The constructor accepts it,
    // and IsValid is what reveals it.
    mpIterator outOfRange(nullptr, &tree, tree.GetRoot(), 3);
    EXPECT_FALSE(outOfRange.IsValid());
}

TEST_F(mpIteratorTest, IteratorsCompareBySetThenInstance)
{
    mpPropertyTree tree;
    Fill(tree);
    // Two elements of one array have a defined address order, which the checks with operator<
    // below depend on. All four iterators use the same tree, so the instance alone decides each
    // result.
    int objects[2] = {};
    mpIterator a(&objects[0], &tree, tree.GetRoot(), 0);
    mpIterator b(&objects[1], &tree, tree.GetRoot(), 2);
    mpIterator none(nullptr, &tree, tree.GetRoot(), 1);
    mpIterator sameAsA(&objects[0], &tree, nullptr, -1);
    EXPECT_TRUE(a == sameAsA); // the position takes no part
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(b < none); // no instance orders last
    EXPECT_FALSE(none < a);
    // An iterator must not be less than itself, as ordered containers require of operator<.
    EXPECT_FALSE(none < none);
}

TEST_F(mpIteratorTest, GetVariableBindsToTheIteratorsInstance)
{
    struct Point
    {
        s32 m_iX = 0;
    };
    mpPropertySet<Point> set;
    // A typed set starts without a root, unlike mpPropertyTree, so one is created before the first
    // variable is added.
    set.CreateRoot();
    set.AddVariable("X", &Point::m_iX, 0u);
    Point first;
    first.m_iX = 1;
    Point second;
    second.m_iX = 2;
    mpIterator a;
    mpIterator b;
    set.MakeIterator(a, &first);
    set.MakeIterator(b, &second);
    // Each value is read as soon as it is bound. Both iterators hand out the same variable object,
    // so a pointer kept from the first call would read the second object after the next call.
    EXPECT_EQ("1", ValueText(a.GetVariable()));
    EXPECT_EQ("2", ValueText(b.GetVariable()));
    EXPECT_EQ(a.GetVariable(), b.GetVariable()); // one variable object, rebound each time
    mpIterator unbound;
    // No instance is given here. A member variable then has nothing to bind to and GetVariable
    // yields null, while the unbound variable can still be asked for.
    set.GetBeginIterator(unbound);
    EXPECT_EQ(nullptr, unbound.GetVariable());
    EXPECT_NE(nullptr, unbound.GetUnboundVariable());
}

TEST_F(mpIteratorTest, CopyValuesByNameMatchesNamesWithoutCase)
{
    mpPropertyTree source;
    for (const char* path : {"Size/Width", "Size/Height", "Extra"})
        source.AddVariable(path, (s32*)nullptr, 0u);
    SetVariableText(source, "Size/Width", "640");
    SetVariableText(source, "Size/Height", "480");
    SetVariableText(source, "Extra", "9");

    mpPropertyTree target;
    // Order and letter case differ from the source on purpose. Copying by position would pair
    // Other with Size, so the expected values can come only from matching names.
    for (const char* path : {"Other", "size/depth", "size/width", "SIZE/HEIGHT"})
        target.AddVariable(path, (s32*)nullptr, 0u);
    SetVariableText(target, "Other", "1");
    SetVariableText(target, "Size/Depth", "2");

    mpIterator from;
    mpIterator to;
    source.MakeIterator(from, nullptr);
    target.MakeIterator(to, nullptr);
    // Names found on one side only are left alone: Other keeps 1, size/depth keeps 2, and Extra is
    // not created in the target.
    EXPECT_TRUE(to.CopyValuesByName(from));

    struct Case
    {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {{"size/width", "640"}, {"size/height", "480"}, {"size/depth", "2"}, {"Other", "1"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ValueText(target.FindByPath(c.path)->GetRawVariable())) << c.path;
    EXPECT_EQ(nullptr, target.FindByPath("Extra"));

    mpIterator invalid;
    EXPECT_FALSE(to.CopyValuesByName(invalid));
}

TEST_F(mpIteratorTest, CopyValuesInOrderWalksBothTreesInStep)
{
    mpPropertyTree source;
    Fill(source);
    SetVariableText(source, "A/x", "1");
    SetVariableText(source, "A/y", "2");
    SetVariableText(source, "B/C/z", "3");
    SetVariableText(source, "D", "4");

    mpPropertyTree same;
    Fill(same);
    mpIterator from;
    mpIterator to;
    source.MakeIterator(from, nullptr);
    same.MakeIterator(to, nullptr);
    EXPECT_TRUE(to.CopyValuesInOrder(from));
    for (const char* path : {"A/x", "A/y", "B/C/z", "D"})
        EXPECT_EQ(ValueText(source.FindByPath(path)->GetRawVariable()),
                  ValueText(same.FindByPath(path)->GetRawVariable()))
            << path;
    EXPECT_STREQ("A", to.GetName()); // the walk comes back to where it started

    // Names at the same place that differ, if only in letter case: false.
    for (const char* path : {"A", "A/y", "B/C/z"})
    {
        mpPropertyTree other;
        Fill(other);
        mpProperty* node = other.FindByPath(path);
        std::string name = node->GetName().c_str();
        // Flips the case of the first letter, so "A" becomes "a" and "z" becomes "Z". The casts
        // are needed because the cctype functions are undefined for negative char values. The
        // three paths put the difference at depths one, two and three.
        name[0] = (char)(std::isupper((unsigned char)name[0]) ? std::tolower((unsigned char)name[0])
                                                              : std::toupper((unsigned char)name[0]));
        node->SetName(name.c_str());
        mpIterator otherIt;
        other.MakeIterator(otherIt, nullptr);
        // The source iterator is made anew each round, so the comparison starts at A wherever the
        // refused walk before it ended.
        source.MakeIterator(from, nullptr);
        EXPECT_FALSE(otherIt.CopyValuesInOrder(from)) << path;
    }
}

TEST_F(mpIteratorTest, FilteredIteratorSkipsRefusedVariables)
{
    const mpFlagNotSetPredicate noDebug(mpEFlag_DEBUG);
    mpPropertyTree tree;
    tree.AddVariable("A/x", (s32*)nullptr, mpEFlag_DEBUG);
    tree.AddVariable("B/C/z", (s32*)nullptr, 0u);
    tree.AddVariable("D", (s32*)nullptr, mpEFlag_DEBUG);
    tree.AddVariable("E", (s32*)nullptr, 0u);

    mpIterator plain;
    tree.MakeIterator(plain, nullptr);
    mpFilteredIterator it;
    // With false as the last argument the position is checked against the predicate, which moves
    // the iterator from A on to B.
    it.Assign(plain, &noDebug, false);
    ASSERT_TRUE(it.IsValid(&noDebug));
    EXPECT_STREQ("B", it.GetName()); // A leads to nothing acceptable
    EXPECT_EQ("B ( C ( z ) ) E ", Walk(it, &noDebug));
    EXPECT_STREQ("E", it.GetName());
    EXPECT_FALSE(it.Next(&noDebug));
    // From E the step back passes over D, whose variable is refused, and lands on B. The next
    // Previous finds just A before it and must stay on B.
    EXPECT_TRUE(it.Previous(&noDebug));
    EXPECT_STREQ("B", it.GetName());
    EXPECT_FALSE(it.Previous(&noDebug));
    EXPECT_STREQ("B", it.GetName());
    EXPECT_TRUE(it.Down(&noDebug));
    EXPECT_STREQ("C", it.GetName());
    EXPECT_TRUE(it.Down(&noDebug));
    EXPECT_STREQ("z", it.GetName());

    // Without a predicate every variable counts.
    EXPECT_EQ("A ( x ) B ( C ( z ) ) D E ", [&] {
        // Built from plain, which still stands on A, because the moves above were made on the
        // filtered iterator alone.
        mpFilteredIterator all(plain);
        return Walk(all);
    }());
}

TEST_F(mpIteratorTest, FilteredIteratorOverRefusedTreeIsInvalid)
{
    const mpFlagNotSetPredicate noDebug(mpEFlag_DEBUG);
    mpPropertyTree tree;
    tree.AddVariable("A/x", (s32*)nullptr, mpEFlag_DEBUG);
    tree.AddVariable("D", (s32*)nullptr, mpEFlag_DEBUG);
    mpIterator plain;
    tree.MakeIterator(plain, nullptr);
    mpFilteredIterator it;
    it.Assign(plain, &noDebug, false);
    EXPECT_FALSE(it.IsValid(&noDebug));
    EXPECT_FALSE(it.IsChecked());

    // Trusted, the position is taken as it is; a filtered copy keeps the checked mark.
    mpFilteredIterator trusted;
    // Same position and predicate as the refused Assign above. The last argument alone makes A
    // count as valid, although the predicate accepts nothing below it.
    trusted.Assign(plain, &noDebug, true);
    EXPECT_TRUE(trusted.IsValid(&noDebug));
    mpFilteredIterator copy(trusted);
    EXPECT_TRUE(copy.IsChecked());
    // Invalidate has to clear the checked mark along with the position, or the iterator would go
    // on claiming an accepted place it no longer has.
    copy.Invalidate();
    EXPECT_FALSE(copy.IsChecked());
    EXPECT_FALSE(copy.IsValid());
}

TEST_F(mpIteratorTest, FilteredDownLeadsTowardsTheAcceptableVariable)
{
    const mpFlagNotSetPredicate noDebug(mpEFlag_DEBUG);
    mpPropertyTree tree;
    // The first son is a dead end at two levels: Hidden comes before Mid, and Skip before Deep.
    // Simply taking son 0 would fail at both, so Down must look for a son that leads to Wanted.
    tree.AddVariable("Top/Hidden", (s32*)nullptr, mpEFlag_DEBUG);
    tree.AddVariable("Top/Mid/Skip", (s32*)nullptr, mpEFlag_DEBUG);
    tree.AddVariable("Top/Mid/Deep/Wanted", (s32*)nullptr, 0u);
    mpIterator plain;
    tree.MakeIterator(plain, nullptr);
    mpFilteredIterator it(plain);
    // Top holds no variable itself and counts as acceptable because Wanted lies three levels below
    // it.
    ASSERT_TRUE(it.IsValid(&noDebug));
    for (const char* name : {"Mid", "Deep", "Wanted"})
    {
        ASSERT_TRUE(it.Down(&noDebug)) << name;
        EXPECT_STREQ(name, it.GetName());
    }
    EXPECT_FALSE(it.Down(&noDebug));
    EXPECT_TRUE(it.Root(&noDebug));
    EXPECT_STREQ("Top", it.GetName());
}
} // namespace
