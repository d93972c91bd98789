// Scene-graph nodes, the camera node and the graph engine's root: names, moving children
// between parents, refused loops, graphic-subtree counters, invalidation, transforms and the
// camera's projection values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "sgCamera.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgNode.h"
#include "sgNodeLock.h"
#include "sgPropertyTestFixture.h"

namespace
{
// A node that answers as a graphic kind, so the counters see it.
class NodeTestGraphic : public sgNode
{
public:
    u32 GetClassID() const override { return sgEObjectClassID_GRAPHIC; }
    // Answers for the graphic kind alone, not for the plain node kind it derives from.
    bool IsClassCompatible(u32 id) const override { return id == sgEObjectClassID_GRAPHIC; }
};

// Elements in memory order, row after row.
mmMatrix44 NodeTestRows(std::initializer_list<f32> v)
{
    // Expects 16 values. The last four hold the position: {..., 7, 8, 9, 1} puts it in elements 12
    // to 14.
    mmMatrix44 out;
    u32 i = 0;
    for (f32 x : v)
        out[i++] = x;
    return out;
}

// Helpers that make named nodes and turn a node's children or a property into text, so that one
// comparison covers content and order.
class SceneNodeTest : public sgPropertyTest
{
protected:
    static sgNodePtr Named(const char* name)
    {
        sgNodePtr n = sgNode::s_Create();
        n->SetName(name);
        return n;
    }
    static sgNodePtr Graphic(const char* name)
    {
        sgNodePtr n(OX_NEW(20) NodeTestGraphic());
        n->SetName(name);
        return n;
    }
    // Joins the names in child order, as in "x,y"; no children give an empty string.
    static std::string Children(const sgNode& node)
    {
        std::string out;
        for (u32 i = 0; i < node.GetNbChild(); ++i)
            out += std::string(out.empty() ? "" : ",") + node.GetChild(i)->GetName().c_str();
        return out;
    }
    static std::string Property(sgNode& node, const char* path)
    {
        mpBaseVariable* v = node.GetProperty(path);
        oxString text;
        if (!v || !v->ToString(text))
            return "<none>";
        return text.c_str();
    }
    // Allows 1e-5 per element, for matrices that come out of sines and cosines. Tests that need
    // exact bits compare with memcmp instead.
    static void ExpectMatrix(const mmMatrix44& expected, const mmMatrix44& actual)
    {
        for (u32 i = 0; i < 16; ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "element " << i;
    }
};
} // namespace

TEST_F(SceneNodeTest, NamesAreInternedAndUnnamedNodesReportEmptyName)
{
    sgNodePtr n = sgNode::s_Create();
    EXPECT_STREQ("EmptyName", n->GetName().c_str());
    EXPECT_FALSE(n->HasName());
    // "EmptyName" is just what GetName shows; for comparisons an unnamed node has the empty name.
    EXPECT_TRUE(n->IsNamed(oxString("")));
    n->SetName("House");
    EXPECT_STREQ("House", n->GetName().c_str());
    // Names compare without regard to case, while GetName gives the spelling that was set.
    EXPECT_TRUE(n->IsNamed(oxString("HOUSE")));
    EXPECT_FALSE(n->IsNamed(oxString("")));
    // Two nodes of one name share the stored string.
    sgNodePtr twin = Named("House");
    // Compares addresses, not text: both nodes must refer to the same stored string.
    EXPECT_EQ(&n->GetName(), &twin->GetName());
    oxString type;
    EXPECT_STREQ("Node", n->GetTypeName(type).c_str());
    EXPECT_EQ(sgEObjectClassID_NODE, n->GetClassID());
    EXPECT_TRUE(n->IsClassCompatible(sgEObjectClassID_NODE));
    EXPECT_FALSE(n->IsClassCompatible(sgEObjectClassID_GRAPHIC));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(SceneNodeTest, NameAndFatherPropertiesAndBipedNames)
{
    sgNodePtr root = sgNode::s_Create();
    sgNodePtr hand = Named("Bip01 L Hand");
    ASSERT_TRUE(root->AddChild(hand));
    EXPECT_EQ("EmptyName", Property(*root, "Name"));
    // A node without a parent reports the same text as one whose parent has no name.
    EXPECT_EQ("EmptyName", Property(*root, "Father"));
    EXPECT_EQ("Bip01 L Hand", Property(*hand, "Name"));
    // The parent is renamed after the child was attached, so the child's property must look the
    // name up when asked, not keep a copy from the attaching.
    root->SetName("ROOT");
    EXPECT_EQ("ROOT", Property(*hand, "Father"));
    struct Row
    {
        u32 index;
        const char* expected;
    };
    // Index 0 and 1 leave the name as it is; from 2 on the index replaces the number after "Bip"
    // with two digits, so 7 turns "Bip01" into "Bip07".
    for (const Row& row :
         {Row{0, "Bip01 L Hand"}, Row{1, "Bip01 L Hand"}, Row{2, "Bip02 L Hand"}, Row{7, "Bip07 L Hand"}})
        EXPECT_STREQ(row.expected, hand->GetBipName(row.index).c_str()) << row.index;
}

// The lock counts entries of the thread that holds it and opens to others when the count is back
// at zero.
TEST(SceneNodeLockTest, TheOwnerEntersAgainAndOthersWaitUntilItLeftAsOftenAsItEntered)
{
    sgNodeLock lock;
    // Tries the lock from a thread of its own, since the calling thread would be let in again as
    // its owner. The thread leaves what it entered, so the next check starts unchanged, and join
    // makes the result ready to read.
    const auto otherEnters = [&lock] {
        bool entered = false;
        std::thread([&] {
            entered = lock.TryEnter();
            if (entered)
                lock.Leave();
        }).join();
        return entered;
    };
    EXPECT_TRUE(otherEnters());
    lock.Enter();
    // A successful TryEnter counts as an entry like Enter and needs its own Leave.
    EXPECT_TRUE(lock.TryEnter());
    lock.Enter();
    EXPECT_FALSE(otherEnters());
    lock.Leave();
    lock.Leave();
    EXPECT_FALSE(otherEnters()); // entered three times, left twice
    lock.Leave();
    EXPECT_TRUE(otherEnters());
    // Threads adding children to one parent at once each find the list as the last one left it.
    sgNodePtr parent = sgNode::s_Create();
    std::vector<std::thread> threads;
    for (u32 t = 0; t < 4; ++t)
        threads.emplace_back([&parent] {
            for (u32 i = 0; i < 500; ++i)
                parent->AddChild(sgNode::s_Create());
        });
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads of 500 children each; a lost update to the list would give fewer.
    EXPECT_EQ(2000u, parent->GetNbChild());
    parent->RemoveAllChildren();
    EXPECT_EQ(0u, parent->GetNbChild());
}

TEST_F(SceneNodeTest, AddChildMovesTheChildFromItsOldParent)
{
    sgNodePtr a = Named("a"), b = Named("b");
    sgNodePtr x = Graphic("x"), y = Named("y");
    // Kept to reach the node after the test has given up its own reference.
    sgNode* raw = x.Get();
    ASSERT_TRUE(a->AddChild(x));
    ASSERT_TRUE(a->AddChild(y));
    EXPECT_EQ("x,y", Children(*a));
    EXPECT_EQ(a.Get(), x->GetParent());
    EXPECT_EQ(a.Get(), x->GetFather().Get());
    EXPECT_EQ(1u, a->GetGraphicCount());
    // Moved: gone from the old parent and its counter, appended to the new one; still alive.
    x = sgNodePtr();
    ASSERT_TRUE(b->AddChild(sgNodePtr(raw)));
    EXPECT_EQ("y", Children(*a));
    EXPECT_EQ("x", Children(*b));
    EXPECT_EQ(0u, a->GetGraphicCount());
    EXPECT_EQ(1u, b->GetGraphicCount());
    EXPECT_EQ(b.Get(), raw->GetParent());
    // One reference is left, that of the new parent's list; the move leaked none.
    EXPECT_EQ(1, raw->GetRefCount());
    // Added again to its own parent it goes to the end.
    ASSERT_TRUE(a->AddChild(Named("z")));
    // The children are y and z, so adding the first one again gives "z,y": still two, with no
    // duplicate.
    ASSERT_TRUE(a->AddChild(a->GetChild(0)));
    EXPECT_EQ("z,y", Children(*a));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
    // Past the last child: null with a report.
    EXPECT_FALSE(a->GetChild(2));
    // The report is an assert and not an error, and there is exactly one.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// Attaching, detaching and renaming change the stamp each time; under holds on this thread they
// change it once, when the outer hold ends, and not at all when nothing changed; another thread's
// changes are not held.
TEST_F(SceneNodeTest, HeldHierarchyChangesChangeTheStampOnceWhenTheLastHoldEnds)
{
    sgNodePtr a = Named("a"), b = Named("b");
    u32 stamp = sgNode::s_GetHierarchyStamp();
    // Attach, rename, detach: the list ends with b detached again, so it can be run a second time
    // under the holds.
    const std::vector<std::function<void()>> changes = {[&] { a->AddChild(b); }, [&] { b->SetName("c"); },
                                                        [&] { a->RemoveChild(b.Get()); }};
    for (const std::function<void()>& change : changes)
    {
        change();
        EXPECT_NE(stamp, sgNode::s_GetHierarchyStamp());
        stamp = sgNode::s_GetHierarchyStamp();
    }
    {
        const sgNode::HierarchyChangesHeld outer;
        {
            const sgNode::HierarchyChangesHeld inner;
            for (const std::function<void()>& change : changes)
                change();
        }
        // The inner hold has ended but the outer one has not, so the stamp must still stand.
        EXPECT_EQ(stamp, sgNode::s_GetHierarchyStamp());
        a->AddChild(b);
        EXPECT_EQ(stamp, sgNode::s_GetHierarchyStamp());
        std::thread other([] { Named("elsewhere")->AddChild(Named("child")); });
        other.join();
        // Holds belong to a thread, so the other thread's changes reach the stamp at once. The new
        // value is taken as the base for the check after the hold.
        EXPECT_NE(stamp, sgNode::s_GetHierarchyStamp());
        stamp = sgNode::s_GetHierarchyStamp();
    }
    // Exactly one step for four held changes: the three from the list and the AddChild after them.
    EXPECT_EQ(stamp + 1, sgNode::s_GetHierarchyStamp());
    stamp = sgNode::s_GetHierarchyStamp();
    {
        // A hold without changes must not touch the stamp, or whatever is kept by stamp would be
        // rebuilt for nothing.
        const sgNode::HierarchyChangesHeld unchanged;
    }
    EXPECT_EQ(stamp, sgNode::s_GetHierarchyStamp());
    // Past the holds, each change counts again.
    a->RemoveChild(b.Get());
    EXPECT_NE(stamp, sgNode::s_GetHierarchyStamp());
}

// A node's counter is the number of its direct children that are graphics or hold some below them.
// It is not the number of graphics in the subtree.
TEST_F(SceneNodeTest, GraphicCountersCountChildrenHoldingGraphicsNotGraphics)
{
    // G1 and G2 under C under the root: removing one keeps the other visible to every walk, and
    // detaching C brings the root back to 0 without wrapping.
    sgNodePtr root = Named("root"), c = Named("C");
    sgNodePtr g1 = Graphic("G1"), g2 = Graphic("G2");
    ASSERT_TRUE(c->AddChild(g1));
    ASSERT_TRUE(c->AddChild(g2));
    ASSERT_TRUE(root->AddChild(c));
    struct Step
    {
        sgNodePtr node;
        u32 c, root;
    };
    // C has two graphics as children and counts 2; the root has one child that holds graphics and
    // counts 1.
    EXPECT_EQ(2u, c->GetGraphicCount());
    EXPECT_EQ(1u, root->GetGraphicCount());
    // Without G1, C still holds G2 and the root stays at 1. Detaching C takes the root to 0 while
    // C keeps its 1. G2 then leaves a C that has no parent, so the root must not be lowered a
    // second time.
    for (const Step& step : {Step{g1, 1, 1}, Step{c, 1, 0}, Step{g2, 0, 0}})
    {
        SCOPED_TRACE(step.node->GetName().c_str());
        step.node->DetachFromParent();
        EXPECT_EQ(step.c, c->GetGraphicCount());
        EXPECT_EQ(step.root, root->GetGraphicCount());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));

    // Ten graphics below an empty chain raise each ancestor by 1; removing the subtree lowers it.
    sgNodePtr top = Named("top"), middle = Named("middle"), holder = Named("holder");
    ASSERT_TRUE(top->AddChild(middle));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(holder->AddChild(Graphic("g")));
    // The holder counts its ten graphics, but attaching it raises middle by 1, and middle going
    // from 0 to 1 raises top by 1.
    EXPECT_EQ(10u, holder->GetGraphicCount());
    ASSERT_TRUE(middle->AddChild(holder));
    EXPECT_EQ(1u, middle->GetGraphicCount());
    EXPECT_EQ(1u, top->GetGraphicCount());
    EXPECT_TRUE(middle->RemoveChild(holder.Get()));
    EXPECT_EQ(0u, middle->GetGraphicCount());
    EXPECT_EQ(0u, top->GetGraphicCount());
    // A graphic holding graphics counts once for its parent, however its own counter moves.
    sgNodePtr outer = Graphic("outer");
    // As a graphic, outer counts for middle from the start. Its own counter going to 1 and back to
    // 0 must therefore not be passed on, or middle would read 2 and then be lowered too far.
    ASSERT_TRUE(middle->AddChild(outer));
    ASSERT_TRUE(outer->AddChild(Graphic("inner")));
    outer->RemoveAllChildren();
    EXPECT_EQ(1u, middle->GetGraphicCount());
    EXPECT_EQ(1u, top->GetGraphicCount());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(SceneNodeTest, ANodeIsNeverPlacedBelowItself)
{
    sgNodePtr top = Named("top"), middle = Named("middle"), leaf = Named("leaf");
    ASSERT_TRUE(top->AddChild(middle));
    ASSERT_TRUE(middle->AddChild(leaf));
    // Tries the node itself, its child and its grandchild as the new parent, so the check must
    // follow the parents all the way up.
    for (const sgNodePtr& parent : {top, middle, leaf})
    {
        SCOPED_TRACE(parent->GetName().c_str());
        m_Log.Clear();
        EXPECT_FALSE(parent->AddChild(top));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    }
    // A refused call leaves the tree as it was: top has no parent and keeps its child.
    EXPECT_EQ(nullptr, top->GetParent());
    EXPECT_EQ("middle", Children(*top));
    // A null child is refused as well.
    EXPECT_FALSE(top->AddChild(sgNodePtr()));
}

TEST_F(SceneNodeTest, RemovedAndDestroyedParentsLeaveNoParentBehind)
{
    // Declared outside the block so that it outlives its parent.
    sgNodePtr child = Named("child");
    {
        sgNodePtr parent = Named("parent");
        ASSERT_TRUE(parent->AddChild(child));
        // Removing a node that is no child of this one answers false and changes nothing. The
        // temporary lives to the end of the statement, so the pointer is valid during the call.
        EXPECT_FALSE(parent->RemoveChild(Named("other").Get()));
        EXPECT_TRUE(parent->RemoveChild(child.Get()));
        EXPECT_EQ(nullptr, child->GetParent());
        ASSERT_TRUE(parent->AddChild(child));
        ASSERT_TRUE(parent->AddChild(Named("second")));
        parent->RemoveLastChild();
        EXPECT_EQ("child", Children(*parent));
    }
    // The parent was destroyed with the child still attached; it must clear the child's pointer to
    // it, or the pointer would be left dangling.
    EXPECT_EQ(nullptr, child->GetParent());
    // Detaching a node without a parent does nothing, and the test's own reference is the one that
    // remains.
    child->DetachFromParent();
    EXPECT_EQ(1, child->GetRefCount());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

// The walk relies on a rule: below an out-of-date node the subtree counts as already marked, so
// the walk can stop there. Nodes with bit 0 clear get no mark, but their children may still depend
// on nodes further up, so the walk goes through them.
TEST_F(SceneNodeTest, InvalidationMarksDownToOutOfDateNodesAndPassesThroughFixedOnes)
{
    // a -> b -> c -> d; each row brings the chain up to date, sets flags, invalidates one node
    // and reads which nodes are out of date.
    struct Row
    {
        const char* what;
        u8 flagsB; // node flags of b before the invalidation
        u8 flagsC; // node flags of c before the invalidation
        const char* invalidated;
        const char* expected; // out-of-date bit of a, b, c, d afterwards
    };
    const u8 fromLocal = sgNode::NODE_FLAG_FROM_LOCAL, outOfDate = sgNode::NODE_FLAG_OUT_OF_DATE;
    // Row 2 starts at b and stops at c, so d stays unmarked. In row 3 b is fixed and stays
    // unmarked while c and d are reached. In row 4 b is already marked, so the call ends there.
    const Row rows[] = {
        {"up-to-date reaches the subtree", fromLocal, fromLocal, "a", "1111"},
        {"an out-of-date node stops the walk", fromLocal, fromLocal | outOfDate, "b", "0110"},
        {"bit 0 clear marks nothing and passes on", 0, fromLocal, "a", "1011"},
        {"an out-of-date start reaches nothing", fromLocal | outOfDate, fromLocal, "b", "0100"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        sgNodePtr n[4] = {Named("a"), Named("b"), Named("c"), Named("d")};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(n[i]->AddChild(n[i + 1]));
        // Reading the last node brings the nodes above it up to date too, so the marks found
        // afterwards come from the row.
        n[3]->GetWorldMatrix();
        // Sets the flags directly, which builds states such as an out-of-date c above an
        // up-to-date d.
        n[1]->SetNodeFlags(row.flagsB);
        n[2]->SetNodeFlags(row.flagsC);
        // The letter gives the index: 'b' - 'a' is 1.
        n[row.invalidated[0] - 'a']->Invalidate();
        std::string flags;
        for (const sgNodePtr& node : n)
            flags += (node->GetNodeFlags() & outOfDate) ? '1' : '0';
        EXPECT_EQ(row.expected, flags);
    }
}

TEST_F(SceneNodeTest, WorldMatricesFollowParentsAndFixedNodesKeepTheirs)
{
    sgNodePtr parent = Named("parent"), child = Named("child");
    ASSERT_TRUE(parent->AddChild(child));
    parent->SetLocalTransform(P3f(10, 0, 0), mmQuat(0, 0, 0, 1), P3f(2, 2, 2));
    child->SetLocalTransform(P3f(1, 2, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    EXPECT_TRUE(child->NeedsWorldUpdate());
    // The parent's scale applies to the child's position before the parent's is added: 10 + 2 * 1
    // = 12 and 0 + 2 * 2 = 4.
    EXPECT_EQ(P3f(12, 4, 0), child->GetWorldPosition());
    EXPECT_FALSE(child->NeedsWorldUpdate());
    parent->SetLocalTransform(P3f(0, 0, 5), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    // Moving the parent after the child was read must mark the child, or the old (12, 4, 0) would
    // come back.
    EXPECT_EQ(P3f(1, 2, 5), child->GetWorldPosition());

    // A node with bit 0 clear keeps the matrix it was given, yet its children follow moves.
    const mmMatrix44 fixed = NodeTestRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 7, 7, 1});
    parent->SetWorldMatrix(fixed, false);
    // Clears bit 0, so from here the node's world matrix is no longer derived from its local
    // transform.
    parent->SetNodeFlags(0);
    parent->SetLocalTransform(P3f(100, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    EXPECT_FALSE(parent->NeedsWorldUpdate());
    EXPECT_EQ(P3f(7, 7, 7), parent->GetWorldPosition());
    // The fixed position plus the child's own (1, 2, 0). The parent's new local position of 100
    // plays no part.
    EXPECT_EQ(P3f(8, 9, 7), child->GetWorldPosition());
}

// One call gives the sphere and the position together, and must first bring the chain up to date
// just as GetWorldPosition does.
TEST_F(SceneNodeTest, TheWorldSphereAndPositionReadTogetherFollowEveryMoveOfTheChain)
{
    sgNodePtr parent = Named("parent");
    oxRefPtr<sgGraphic> graphic(OX_NEW(20) sgGraphic());
    ASSERT_TRUE(parent->AddChild(sgNodePtr(graphic.Get())));
    // The centre lies 3 above the node in z, so each expected centre is the expected position with
    // 3 added to z.
    graphic->SetBoundingSphere(P3f(0, 0, 3), 2.f);
    struct Move
    {
        const char* what;
        P3f parentAt, ownAt;
        P3f position, centre;
    };
    // Each row starts from the state the one before left. In the last row the same transforms are
    // set again and the results must not change.
    const Move moves[] = {
        {"both placed", P3f(10, 0, 0), P3f(1, 2, 0), P3f(11, 2, 0), P3f(11, 2, 3)},
        {"the parent moved", P3f(0, 0, 5), P3f(1, 2, 0), P3f(1, 2, 5), P3f(1, 2, 8)},
        {"the node moved", P3f(0, 0, 5), P3f(-4, 0, 1), P3f(-4, 0, 6), P3f(-4, 0, 9)},
        {"nothing moved", P3f(0, 0, 5), P3f(-4, 0, 1), P3f(-4, 0, 6), P3f(-4, 0, 9)},
    };
    for (const Move& move : moves)
    {
        parent->SetLocalTransform(move.parentAt, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        graphic->SetLocalTransform(move.ownAt, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        // A value no row expects, so a position that was not written shows.
        P3f position(-99, -99, -99);
        const mmSphere& sphere = graphic->GetWorldSphere(position);
        EXPECT_EQ(move.position, position) << move.what;
        EXPECT_EQ(move.centre, sphere.center) << move.what;
        // The scales are all 1, so the radius stays 2.
        EXPECT_EQ(2.f, sphere.radius) << move.what;
        EXPECT_FALSE(graphic->NeedsWorldUpdate()) << move.what;
        // GetWorldPosition must give exactly the position that came with the sphere.
        EXPECT_EQ(graphic->GetWorldPosition(), position) << move.what;
    }
}

// The walk starts at the node and goes up while a node is derived from its parent and up to date.
// The first node that is out of date and derived causes an update; the first one with bit 0 clear
// ends the walk and the matrix is kept.
TEST_F(SceneNodeTest, AnUpdateFollowsTheFirstDecidingNodeUpTheChain)
{
    // a -> b -> c; c is given a world matrix of its own, the flags are set, and asking for c's
    // world matrix either recomputes it from the chain (111) or keeps the one given (7).
    struct Row
    {
        const char* what;
        u8 flagsA, flagsB, flagsC;
        f32 expectedX;
    };
    const u8 fromLocal = sgNode::NODE_FLAG_FROM_LOCAL, outOfDate = sgNode::NODE_FLAG_OUT_OF_DATE;
    const u8 stale = fromLocal | outOfDate;
    // In the row with the fixed parent, a is out of date but b ends the walk before a is reached,
    // so c keeps 7. The out-of-date bit without bit 0 counts as fixed, for b as well as for c.
    const Row rows[] = {
        {"the node itself out of date", fromLocal, fromLocal, stale, 111},
        {"its parent out of date", fromLocal, stale, fromLocal, 111},
        {"its grandparent out of date", stale, fromLocal, fromLocal, 111},
        {"the whole chain up to date", fromLocal, fromLocal, fromLocal, 7},
        {"a fixed parent stops the walk", stale, 0, fromLocal, 7},
        {"a parent marked but not derived stops it", stale, outOfDate, fromLocal, 7},
        {"a fixed node keeps its matrix", fromLocal, stale, 0, 7},
        {"a node marked but not derived keeps it", fromLocal, fromLocal, outOfDate, 7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        sgNodePtr a = Named("a"), b = Named("b"), c = Named("c");
        ASSERT_TRUE(a->AddChild(b));
        ASSERT_TRUE(b->AddChild(c));
        a->SetLocalTransform(P3f(100, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        b->SetLocalTransform(P3f(10, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        c->SetLocalTransform(P3f(1, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        // 100 + 10 + 1 = 111. The read also brings the three nodes up to date before the flags are
        // set by hand.
        ASSERT_EQ(P3f(111, 0, 0), c->GetWorldPosition());
        // The x of 7 cannot come out of the chain, so it marks a matrix that was kept.
        c->SetWorldMatrix(NodeTestRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1}), false);
        a->SetNodeFlags(row.flagsA);
        b->SetNodeFlags(row.flagsB);
        c->SetNodeFlags(row.flagsC);
        EXPECT_EQ(row.expectedX, c->GetWorldPosition().x);
        // Holds in the last row too, where c has the out-of-date bit but not bit 0: the bit alone
        // does not ask for an update.
        EXPECT_FALSE(c->NeedsWorldUpdate());
    }
}

// Covers blocks taken and given back on one thread, blocks passing from an ended thread to
// another, and nodes whose blocks are reused around live nodes.
TEST_F(SceneNodeTest, MatrixBlocksOfDestroyedNodesServeNewNodesWithoutTouchingLiveOnes)
{
    // Blocks lie on their own cache lines and never overlap.
    sgMatrixBlock* blocks[300];
    for (sgMatrixBlock*& block : blocks)
    {
        block = sgMatrixSlab::Take();
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 64);
        EXPECT_TRUE(block->m_World.IsIdentity() && block->m_Local.IsIdentity());
    }
    // Once sorted by address, comparing neighbours is enough to show that no two blocks overlap.
    std::sort(std::begin(blocks), std::end(blocks));
    for (size_t i = 1; i < std::size(blocks); ++i)
        EXPECT_GE(reinterpret_cast<char*>(blocks[i]) - reinterpret_cast<char*>(blocks[i - 1]),
                  (ptrdiff_t)sizeof(sgMatrixBlock));
    // A block given back comes back cleared, and only once.
    blocks[7]->m_World.SetTranslation(P3f(5, 5, 5));
    // Given back with a changed matrix. The next Take on this thread returns this same block, so
    // the identity seen below was restored and does not come from an unused block.
    sgMatrixSlab::Give(blocks[7]);
    sgMatrixBlock* again = sgMatrixSlab::Take();
    EXPECT_EQ(blocks[7], again);
    EXPECT_TRUE(again->m_World.IsIdentity());
    sgMatrixBlock* other = sgMatrixSlab::Take();
    EXPECT_NE(again, other);
    sgMatrixSlab::Give(other);
    // The block in again is blocks[7], so this loop gives it back; giving it separately as well
    // would return it twice.
    for (sgMatrixBlock* block : blocks)
        sgMatrixSlab::Give(block);

    // A thread keeps given-back blocks for itself while it runs and hands them on when it ends.
    std::vector<sgMatrixBlock*> ended(64);
    std::thread([&ended] {
        // Takes all 64 before giving any back; otherwise the first block could come round again
        // and the list would hold one address many times.
        for (sgMatrixBlock*& block : ended)
            block = sgMatrixSlab::Take();
        for (sgMatrixBlock* block : ended)
            sgMatrixSlab::Give(block);
    }).join();
    // After the thread has given it back, the pointer serves as an address to look up and is not
    // read through.
    sgMatrixBlock* handed = nullptr;
    std::thread([&handed] {
        handed = sgMatrixSlab::Take();
        sgMatrixSlab::Give(handed);
    }).join();
    EXPECT_NE(ended.end(), std::find(ended.begin(), ended.end(), handed));

    // Nodes created and destroyed around a parent and child leave their matrices alone.
    sgNodePtr parent = Named("parent"), child = Named("child");
    ASSERT_TRUE(parent->AddChild(child));
    child->SetLocalTransform(P3f(1, 2, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    parent->SetLocalTransform(P3f(10, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    EXPECT_EQ(P3f(11, 2, 0), child->GetWorldPosition());
    for (int round = 0; round < 3; ++round)
    {
        // Destroyed at the end of each round, so the next round's nodes can take up the blocks
        // just given back.
        std::vector<sgNodePtr> passing;
        for (int i = 0; i < 200; ++i)
        {
            passing.push_back(sgNode::s_Create());
            passing.back()->SetLocalTransform(P3f(-1, -1, -1), mmQuat(0, 0, 0, 1), P3f(3, 3, 3));
            passing.back()->GetWorldMatrix();
        }
    }
    // No move has marked the child since the last read, so this gives the stored matrix; a block
    // shared with a passing node would show here.
    EXPECT_EQ(P3f(11, 2, 0), child->GetWorldPosition());
    parent->SetLocalTransform(P3f(0, 0, 4), mmQuat(0, 0, 0, 1), P3f(2, 2, 2));
    // The chain still updates: 2 * 1, 2 * 2, and 4 from the parent.
    EXPECT_EQ(P3f(2, 4, 4), child->GetWorldPosition());
}

TEST_F(SceneNodeTest, RotationAnglesAndWorldMatricesAgainstHandComputedMatrices)
{
    // A quarter turn in radians.
    const f32 h = 1.5707964f;
    struct Row
    {
        const char* what;
        f32 a, b, c;
        mmMatrix44 expected; // scale 2, position (1, 2, 3)
    };
    // The first three matrix rows are the turned axes times the scale 2. Yaw takes x to y, so the
    // first row is (0, 2, 0); pitch takes y to negative z, so the second row is (0, 0, -2).
    const Row rows[] = {
        {"yaw", h, 0, 0, NodeTestRows({0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1})},
        {"pitch turns the other way", 0, h, 0, NodeTestRows({2, 0, 0, 0, 0, 0, -2, 0, 0, 2, 0, 0, 1, 2, 3, 1})},
        {"none", 0, 0, 0, NodeTestRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        sgNodePtr n = Named("n");
        n->SetLocalTransform(P3f(1, 2, 3), mmQuat(0, 0, 0, 1), P3f(2, 2, 2));
        // Read first, so that NeedsWorldUpdate below shows what SetRotationAngles did.
        n->GetWorldMatrix();
        n->SetRotationAngles(row.a, row.b, row.c);
        EXPECT_TRUE(n->NeedsWorldUpdate());
        ExpectMatrix(row.expected, n->GetWorldMatrix());
        // The angles read back must be the ones set. The third is 0 in each row and is not
        // compared.
        const P3f angles = n->GetRotationAngles();
        EXPECT_NEAR(row.a, angles.x, 1e-5f);
        EXPECT_NEAR(row.b, angles.y, 1e-5f);
    }

    // The local transform of a world matrix below a moved, scaled parent.
    sgNodePtr parent = Named("parent"), child = Named("child");
    ASSERT_TRUE(parent->AddChild(child));
    parent->SetLocalTransform(P3f(10, 0, 0), mmQuat(0, 0, 0, 1), P3f(2, 2, 2));
    const mmMatrix44 world = NodeTestRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12, 4, 0, 1});
    // The local transform is worked out against the parent's world matrix, so that is brought up
    // to date first.
    parent->GetWorldMatrix();
    // With false the matrix is stored as it is: the local transform stays at zero and the node is
    // not marked.
    child->SetWorldMatrix(world, false);
    EXPECT_FALSE(child->NeedsWorldUpdate());
    EXPECT_EQ(P3f(0, 0, 0), child->GetLocalTransform().m_Position);
    // With true the local transform is derived: (12 - 10) / 2 = 1, 4 / 2 = 2 and a scale of 1 / 2.
    // The node is marked, and computing it again gives the same world matrix.
    child->SetWorldMatrix(world, true);
    const mmTransform& local = child->GetLocalTransform();
    EXPECT_NEAR(1.f, local.m_Position.x, 1e-6f);
    EXPECT_NEAR(2.f, local.m_Position.y, 1e-6f);
    EXPECT_NEAR(0.5f, local.m_Scale.x, 1e-6f);
    EXPECT_TRUE(child->NeedsWorldUpdate());
    ExpectMatrix(world, child->GetWorldMatrix());
}

TEST_F(SceneNodeTest, WorldMatricesHoldTheTransformsMatrixBitForBit)
{
    // The node's world matrix, alone and below a moved parent, against the transform's own
    // matrix and the product with it, compared byte for byte: signed zeros, infinities, NaNs and
    // underflows included.
    const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
    struct Row
    {
        const char* what;
        mmQuat rotation;
        P3f scale;
    };
    // The rows aim at values where a reordered or shortened calculation gives other bits. For the
    // overflowing rotation, squaring 1e20 gives 1e40, beyond the largest f32 of about 3.4e38.
    const Row rows[] = {
        {"unit", mmQuat(0, 0, 0, 1), P3f(1, 1, 1)},
        {"negative scales", mmQuat(0, 0, 0, 1), P3f(-1, 2, -3)},
        {"a zero scale of negative elements", mmQuat(0, 0, 0.7071068f, 0.7071068f), P3f(0, -1, 1)},
        {"any rotation", mmQuat(0.3f, -0.5f, 0.1f, 0.8062258f), P3f(1.5f, -0.25f, 3)},
        {"an underflow to a negative zero", mmQuat(-1e-20f, 0, 0, 1), P3f(1, 1e-30f, 1)},
        {"an overflowing product", mmQuat(2, 0, 0, 0), P3f(1, 3e38f, 1)},
        {"an overflowing rotation", mmQuat(1e20f, 0, 0, 1), P3f(1, 1, 1)},
        {"an infinite scale", mmQuat(0, 0, 0, 1), P3f(inf, 1, 1)},
        {"a NaN scale", mmQuat(0, 0, 0, 1), P3f(1, nan, 1)},
        {"a NaN rotation", mmQuat(nan, 0, 0, 1), P3f(1, 1, 1)},
    };
    // Comparing bytes is needed here: == takes -0 and 0 as equal and a NaN as unequal to itself.
    const auto same = [](const mmMatrix44& a, const mmMatrix44& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const mmTransform transform(P3f(1, -2, 3), row.rotation, row.scale);
        mmMatrix44 expected;
        transform.GetMatrix(expected);
        sgNodePtr alone = Named("alone"), parent = Named("parent"), child = Named("child");
        // Sets the transform as a whole, the same one the expected matrix was made from.
        alone->SetLocalTransformRaw(transform);
        EXPECT_TRUE(same(expected, alone->GetWorldMatrix()));
        ASSERT_TRUE(parent->AddChild(child));
        parent->SetLocalTransform(P3f(4, 5, 6), mmQuat(0, 0.6f, 0, 0.8f), P3f(2, 2, 2));
        child->SetLocalTransformRaw(transform);
        mmMatrix44 below;
        // Parent first, then the child's own matrix; the node's result must match this product in
        // its bits too.
        mmMatrix44::Multiply(below, parent->GetWorldMatrix(), expected);
        EXPECT_TRUE(same(below, child->GetWorldMatrix()));
    }
}

// A move that keeps rotation and scale could reuse the matrix elements computed before. These
// steps check that this never shows in the result, whatever change came before the move.
TEST_F(SceneNodeTest, WorldMatricesFollowEveryChangeOfTransformBitForBit)
{
    // Steps on one root and its child: each sets the root's transform, and where asked, both
    // world matrices are compared byte for byte with the transform's own matrix and the product
    // with it. Moves that keep rotation and scale come between the others, with and without a
    // read before them.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const mmQuat unit(0, 0, 0, 1), turned(0.3f, -0.5f, 0.1f, 0.8062258f), broken(nan, 0, 0, 1);
    struct Step
    {
        const char* what;
        P3f position;
        mmQuat rotation;
        P3f scale;
        bool read;
    };
    // The order matters, since each step starts from the last one's state. Two steps hold a trap
    // for comparing by value: a scale going from -0 to 0 compares as equal but changes bits, and a
    // NaN rotation that was kept compares as different from itself.
    const Step steps[] = {
        {"first placed", P3f(1, 2, 3), turned, P3f(2, 2, 2), true},
        {"moved", P3f(4, 5, 6), turned, P3f(2, 2, 2), true},
        {"moved again", P3f(-4, 0, 1e-30f), turned, P3f(2, 2, 2), true},
        {"turned, not read", P3f(0, 0, 0), unit, P3f(2, 2, 2), false},
        {"moved after the unread turn", P3f(7, 8, 9), unit, P3f(2, 2, 2), true},
        {"scaled, not read", P3f(7, 8, 9), unit, P3f(1, -3, 0.5f), false},
        {"moved after the unread scale", P3f(1, 1, 1), unit, P3f(1, -3, 0.5f), true},
        {"a negative zero scale", P3f(1, 1, 1), unit, P3f(-0.f, 1, 1), true},
        {"moved with the negative zero", P3f(2, 1, 1), unit, P3f(-0.f, 1, 1), true},
        {"a positive zero scale", P3f(2, 1, 1), unit, P3f(0.f, 1, 1), true},
        {"a NaN rotation", P3f(2, 1, 1), broken, P3f(1, 1, 1), true},
        {"moved with the NaN rotation", P3f(3, 1, 1), broken, P3f(1, 1, 1), true},
        {"back to a finite rotation", P3f(3, 1, 1), turned, P3f(1, 1, 1), true},
        {"moved twice unread, then read", P3f(5, 1, 1), turned, P3f(1, 1, 1), false},
        {"the second unread move", P3f(6, 1, 1), turned, P3f(1, 1, 1), true},
    };
    const auto same = [](const mmMatrix44& a, const mmMatrix44& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    sgNodePtr root = Named("root"), child = Named("child");
    ASSERT_TRUE(root->AddChild(child));
    const mmTransform childTransform(P3f(1, -2, 3), mmQuat(0, 0.6f, 0, 0.8f), P3f(1, 2, 1));
    child->SetLocalTransformRaw(childTransform);
    mmMatrix44 childLocal;
    childTransform.GetMatrix(childLocal);
    // The unread steps leave a turn, a scale or a move pending, and the following move must not
    // hide it: after "turned, not read" the next matrix needs the new rotation as well as the new
    // position.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        root->SetLocalTransform(step.position, step.rotation, step.scale);
        const mmTransform transform(step.position, step.rotation, step.scale);
        // The local transform must be stored at once, also in the steps that read no matrix.
        EXPECT_EQ(0, std::memcmp(&transform, &root->GetLocalTransform(), sizeof transform));
        if (!step.read)
            continue;
        mmMatrix44 expected, below;
        transform.GetMatrix(expected);
        mmMatrix44::Multiply(below, expected, childLocal);
        // The child is read before the root, so this read has to bring the root up to date by
        // itself.
        EXPECT_TRUE(same(below, child->GetWorldMatrix()));
        EXPECT_TRUE(same(expected, root->GetWorldMatrix()));
    }
    // The other setters after a kept-rotation move.
    root->SetLocalMatrix(NodeTestRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
    mmMatrix44 expected;
    root->GetLocalMatrix(expected);
    EXPECT_TRUE(same(expected, root->GetWorldMatrix()));
    root->SetRotationAxisAngle(P3f(0, 0, 1), 0.5f);
    root->GetLocalMatrix(expected);
    EXPECT_TRUE(same(expected, root->GetWorldMatrix()));
}

TEST_F(SceneNodeTest, TheCameraNodeStoresItsProjectionInItsCamera)
{
    sgCameraPtr camera = sgCamera::s_Create();
    EXPECT_EQ(sgEObjectClassID_CAMERA, camera->GetClassID());
    oxString type;
    EXPECT_STREQ("sgCamera", camera->GetTypeName(type).c_str());
    // The arguments are field of view, aspect, near, far and up. The four numbers differ, so two
    // that were swapped would show.
    camera->SetProjection(0.5f, 1.25f, 2.f, 900.f, P3f(0, 1, 0));
    const mgCamera& c = camera->GetCamera();
    EXPECT_FLOAT_EQ(0.5f, c.m_fFov);
    EXPECT_FLOAT_EQ(1.25f, c.m_fAspect);
    EXPECT_FLOAT_EQ(2.f, c.m_fNear);
    EXPECT_FLOAT_EQ(900.f, c.m_fFar);
    EXPECT_EQ(P3f(0, 1, 0), c.m_Up);
}

TEST_F(SceneNodeTest, TheGraphEngineHoldsARootForItsNodes)
{
    sgGraphEngine engine;
    // This reference keeps the old root alive past ResetRoot, so the new root cannot take its
    // address and the comparison below holds.
    sgNodePtr root = engine.GetRoot();
    ASSERT_TRUE(root);
    sgCameraPtr camera = sgCamera::s_Create();
    ASSERT_TRUE(engine.AddToRoot(sgNodePtr(camera.Get())));
    EXPECT_EQ(root.Get(), camera->GetParent());
    engine.ResetRoot();
    EXPECT_NE(root.Get(), engine.GetRoot().Get());
    EXPECT_EQ(0u, engine.GetRoot()->GetNbChild());
    // ResetRoot puts a new, empty root in place and does not empty the old one, which still holds
    // the camera.
    EXPECT_EQ(1u, root->GetNbChild());
}
