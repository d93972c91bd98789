// The culling tree: when a leaf splits and where, the collapse of a parent on removal, deferred
// edits, removal straight to the node's slots (the others keep their order, a second or stray
// removal changes nothing, random edits keep every cell in step), the reindex of a moved child, the refused boxes, the view cull against a brute-force sphere test, the pick against a
// brute-force ray loop and the debug boxes of the classified cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <set>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "ggKdTree.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "mmIntersection.h"
#include "mmMatrix44.h"
#include "mmPrimitives.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgTraversal.h"

namespace
{
// A graphic of half-size h at (x, y, z): its local box is the cube, its sphere the cube's inner
// sphere (radius h), so a box outside a view plane means a sphere outside it too.
sgGraphicPtr MakeObject(f32 x, f32 y, f32 z = 0.f, f32 h = 0.1f)
{
    sgGraphicPtr node = sgGraphic::s_Create();
    node->SetBoundingBox(mmAABB(P3f(-h, -h, -h), P3f(h, h, h)));
    node->SetBoundingSphere(P3f(0.f, 0.f, 0.f), h);
    mmMatrix44 place(true);
    place.SetTranslation(P3f(x, y, z));
    node->SetLocalMatrix(place);
    // The tree files an object by its world box, and callers insert the node just as it is
    // returned here, so the world matrix has to be brought up to date after the local one is set.
    node->UpdateWorldMatrix();
    return node;
}

ggKdTreePtr MakeTree() { return ggKdTreePtr(OX_NEW(0) ggKdTree()); }

// Looks through the cell's own list and not its children's. Slots emptied by a removal hold null
// and so do not match a node; a result of 2 would mean that the node is listed twice.
size_t CountOf(const ggKdNode& cell, const sgNode* node)
{
    return (size_t)std::count_if(cell.m_vObjects.begin(), cell.m_vObjects.end(),
                                 [node](const sgNodePtr& held) { return held.Get() == node; });
}

// A removal may leave a null slot in the list until the slots are closed. Skipping these gives the
// live objects in list order, so the size of the result can be compared with m_uCount, while
// m_vObjects.size() may be larger.
std::vector<sgNode*> KdHeldBy(const ggKdNode& cell)
{
    std::vector<sgNode*> held;
    for (const sgNodePtr& object : cell.m_vObjects)
        if (object)
            held.push_back(object.Get());
    return held;
}

// Compares exactly, without a tolerance: the union of boxes picks its corners from the values of
// the given boxes, so computing it again from the same boxes gives the same floats. The text in
// where names the cell by its path.
void KdExpectSameBox(const mmAABB& a, const mmAABB& b, const std::string& where)
{
    EXPECT_TRUE(a.p0.x == b.p0.x && a.p0.y == b.p0.y && a.p0.z == b.p0.z && a.p1.x == b.p1.x && a.p1.y == b.p1.y &&
                a.p1.z == b.p1.z)
        << where;
}

// What every cell must hold whatever the edits before: its count is its objects, each listed
// once; a split cell's objects are its two children's, and neither child is empty; a leaf's box is the union of its objects' world boxes, a split cell's
// the union of its children's. Returns the cell's objects in their order.
std::vector<sgNode*> KdCheckCell(const ggKdNode& cell, const ggKdNode* parent, const std::string& where = "r")
{
    // Works from the bottom up by recursion: each child is checked against its own objects first,
    // then this cell against its two children. A correct root box therefore follows from correct
    // leaves. Call it on the root with a null parent.
    const std::vector<sgNode*> held = KdHeldBy(cell);
    EXPECT_EQ(held.size(), cell.m_uCount) << where;
    // A set drops duplicates, so it comes out smaller than the list as soon as one object is
    // listed twice in this cell.
    EXPECT_EQ(std::set<sgNode*>(held.begin(), held.end()).size(), held.size()) << where << ": each object once";
    EXPECT_EQ(cell.m_pParent, parent) << where;
    if (!cell.HasChildren())
    {
        // A default box is the empty one, so adding the first object's box to it gives just that
        // box.
        mmAABB box;
        for (sgNode* object : held)
        {
            mmAABB one;
            ggKdTree::s_WorldBox(*object, one);
            box.AddBox(one);
        }
        // With no objects there is no union to compare with, so the box of an empty leaf, such as
        // the root of an empty tree, is left unchecked.
        if (!held.empty())
            KdExpectSameBox(cell.m_Box, box, where + ": leaf box");
        return held;
    }
    const std::vector<sgNode*> left = KdCheckCell(*cell.m_pLeft, &cell, where + "l");
    const std::vector<sgNode*> right = KdCheckCell(*cell.m_pRight, &cell, where + "r");
    EXPECT_FALSE(left.empty() || right.empty()) << where << ": an empty child folds back";
    // A multiset keeps repeats. An object filed in both children would count twice here and once
    // in this cell's list, and the comparison would fail; plain sets would hide it.
    std::multiset<sgNode*> both(left.begin(), left.end());
    both.insert(right.begin(), right.end());
    EXPECT_EQ(both, std::multiset<sgNode*>(held.begin(), held.end())) << where;
    mmAABB box = cell.m_pLeft->m_Box;
    box.AddBox(cell.m_pRight->m_Box);
    KdExpectSameBox(cell.m_Box, box, where + ": split box");
    return held;
}

// Every cell's objects in order, keyed by the cell's path from the root (r, then l or r a level).
void KdSnapshot(const ggKdNode& cell, const std::string& path, std::map<std::string, std::vector<sgNode*>>& out)
{
    // Stores the live objects and not the raw slots, so closing empty slots between two snapshots
    // makes no difference. A folded cell loses the paths below it but keeps its own. The map is
    // added to, so pass an empty one for each snapshot.
    out[path] = KdHeldBy(cell);
    if (cell.HasChildren())
    {
        KdSnapshot(*cell.m_pLeft, path + "l", out);
        KdSnapshot(*cell.m_pRight, path + "r", out);
    }
}

// Changes the node's matrices only; the tree is not told. Its cells keep the old place until the
// caller runs Reindex, or Remove before the move and Insert after it. The height is set back to 0.
void KdMoveObject(sgGraphic& node, f32 x, f32 y)
{
    mmMatrix44 place(true);
    place.SetTranslation(P3f(x, y, 0.f));
    node.SetLocalMatrix(place);
    node.UpdateWorldMatrix();
}
} // namespace

TEST(KdTreeSplit, ALeafSplitsAtTheFiftiethSmallObjectIntoTwoHalves)
{
    ggKdTreePtr tree = MakeTree();
    for (u32 i = 0; i < 49; ++i)
        ASSERT_TRUE(tree->Insert(sgNodePtr(MakeObject((f32)i, 0.f))));
    EXPECT_FALSE(tree->GetRoot().HasChildren()) << "49 objects stay in one leaf";
    ASSERT_TRUE(tree->Insert(sgNodePtr(MakeObject(49.f, 0.f))));
    const ggKdNode& root = tree->GetRoot();
    ASSERT_TRUE(root.HasChildren()) << "the 50th splits the leaf";
    EXPECT_EQ(root.m_pLeft->m_vObjects.size(), 25u);
    EXPECT_EQ(root.m_pRight->m_vObjects.size(), 25u);
    EXPECT_EQ(root.m_vObjects.size(), 50u) << "the split cell keeps its whole list";
    EXPECT_EQ(root.m_pLeft->m_uDepth, 1u);
    EXPECT_EQ(tree->GetNbChild(), 50u);
    // The left side is strictly below the split. The split is at x = 25, so objects 0 to 24 go
    // left, and object 25, lying on the plane, goes right with 26 to 49: 25 on each side.
    for (const sgNodePtr& object : root.m_pLeft->m_vObjects)
        EXPECT_LT(object->GetWorldPosition().x, root.m_afSplit[0]);
}

TEST(KdTreeSplit, TheSplitTakesTheMedianCandidateNearerTheCentreAndObjectMOnATie)
{
    struct Row
    {
        const char* m_szName;
        f32 m_fFirstX; // the first object's x (the others at 1 to 49)
        f32 m_fLastX;  // the last object's x
        f32 m_fSplit;  // expected split x
    };
    // The centre is that of the leaf's box, which reaches 0.1 past the outer objects. Row one:
    // (-0.1 + 49.1) / 2 = 24.5, half a unit from both 24 and 25. Row two: (-0.1 + 70.1) / 2 = 35,
    // nearer to 25. Row three: (-30.1 + 49.1) / 2 = 9.5, nearer to 24.
    const Row rows[] = {
        {"centre between objects 24 and 25: a tie, object m (25) splits", 0.f, 49.f, 25.f},
        {"centre to the right: object 25 is nearer", 0.f, 70.f, 25.f},
        {"centre to the left: object 24 is nearer", -30.f, 49.f, 24.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ggKdTreePtr tree = MakeTree();
        for (u32 i = 0; i < 50; ++i)
        {
            // Only the two outer objects move, and outwards, so the order along x stays the same
            // and the middle pair stays at x = 24 and x = 25 in every row.
            const f32 x = i == 0 ? row.m_fFirstX : i == 49 ? row.m_fLastX : (f32)i;
            tree->Insert(sgNodePtr(MakeObject(x, 3.f)));
        }
        ASSERT_TRUE(tree->GetRoot().HasChildren());
        EXPECT_FLOAT_EQ(tree->GetRoot().m_afSplit[0], row.m_fSplit);
        // All objects share y = 3, so both candidates on this axis are 3 whichever one is taken.
        EXPECT_FLOAT_EQ(tree->GetRoot().m_afSplit[1], 3.f);
    }
}

TEST(KdTreeSplit, ALeafDominatedByOneBigObjectSplitsOnlyBelowThreeQuartersOfItsHalfDiagonal)
{
    // The big object's box is the leaf's box: half-diagonal 5 * sqrt(3).
    const f32 halfDiagonal = 5.f * std::sqrt(3.f);
    struct Row
    {
        f32 m_fFactor;
        bool m_bSplits;
    };
    // The half-diagonal is about 8.66, and three quarters of it about 6.50. The factors give radii
    // of about 6.93 and 6.58, which hold the leaf back, and 6.06, which lets it split.
    for (const Row& row : {Row{0.8f, false}, Row{0.76f, false}, Row{0.7f, true}})
    {
        SCOPED_TRACE(row.m_fFactor);
        ggKdTreePtr tree = MakeTree();
        sgGraphicPtr big = MakeObject(0.f, 0.f, 0.f, 5.f);
        // Replaces the inner sphere set by MakeObject and leaves the box as it is, so the rows
        // differ in the ratio of radius to box alone. The world matrix is updated again before the
        // insertion.
        big->SetBoundingSphere(P3f(0.f, 0.f, 0.f), row.m_fFactor * halfDiagonal);
        big->UpdateWorldMatrix();
        tree->Insert(sgNodePtr(big));
        // The small objects run from x = -4 to 3.96 at y = 1, inside the big box of -5 to 5, so
        // the leaf's box remains the big object's. There are far more than 50 of them, so in the
        // unsplit rows it is not the count that holds the leaf back.
        for (u32 i = 0; i < 200; ++i)
            tree->Insert(sgNodePtr(MakeObject(-4.f + 0.04f * (f32)i, 1.f)));
        EXPECT_EQ(tree->GetRoot().HasChildren(), row.m_bSplits);
        EXPECT_EQ(tree->GetRoot().m_pBiggest.Get(), big.Get());
    }
}

TEST(KdTreeEdit, RemovingAChildsLastObjectCollapsesTheParentWhichKeepsItsOthers)
{
    ggKdTreePtr tree = MakeTree();
    // The test keeps its own references, so the nodes can still be read and removed again after
    // they have left the tree.
    std::vector<sgGraphicPtr> objects;
    for (u32 i = 0; i < 50; ++i)
    {
        objects.push_back(MakeObject((f32)i, 0.f));
        tree->Insert(sgNodePtr(objects.back()));
    }
    ASSERT_TRUE(tree->GetRoot().HasChildren());
    // The right child holds objects 25 to 49. This takes out 25 to 48 and leaves object 49 as its
    // last.
    for (u32 i = 25; i < 49; ++i)
        tree->Remove(sgNodePtr(objects[i]));
    ASSERT_TRUE(tree->GetRoot().HasChildren()) << "the right child still holds one object";
    tree->Remove(sgNodePtr(objects[49]));
    const ggKdNode& root = tree->GetRoot();
    EXPECT_FALSE(root.HasChildren()) << "the emptied child collapses its parent";
    EXPECT_EQ(root.m_uCount, 25u);
    // Object 24 is now the rightmost: 24 + 0.1 = 24.1. Before the removals the box reached 49.1.
    EXPECT_NEAR(root.m_Box.p1.x, 24.1f, 1e-4f) << "the bounds are those of the objects left";
    EXPECT_EQ(objects[49]->GetParent(), nullptr) << "a removed node leaves the tree node";
    EXPECT_EQ(tree->GetNbChild(), 25u);
    // Removals mark the tree dirty, and the mark stays until Rebalance runs.
    EXPECT_TRUE(tree->IsDirty());
    tree->Rebalance();
    EXPECT_FALSE(tree->IsDirty());

    // The folded cell's objects now sit in the root: their removal must not reach the deleted
    // children (under ASan a stale cell is a use after free; here another tree's new cells,
    // likely in the freed memory, must stay whole).
    tfRecordingLog log;
    ggKdTreePtr other = MakeTree();
    std::vector<sgGraphicPtr> others;
    for (u32 i = 0; i < 50; ++i)
    {
        others.push_back(MakeObject((f32)i, 1.f));
        other->Insert(sgNodePtr(others.back()));
    }
    // Objects 0 to 24 were filed in the left child before the fold, so each of these removals
    // depends on the fold having pointed them back at the root.
    for (u32 i = 0; i < 25; ++i)
        tree->Remove(sgNodePtr(objects[i]));
    EXPECT_EQ(tree->GetRoot().m_uCount, 0u);
    EXPECT_EQ(tree->GetNbChild(), 0u);
    EXPECT_EQ(other->GetRoot().m_uCount, 50u);
    KdCheckCell(other->GetRoot(), nullptr);
    EXPECT_EQ(other->GetRoot().m_pLeft->m_uCount, 25u);
    EXPECT_EQ(log.CountAsserts(), 0u);
}

TEST(KdTreeEdit, InsertingAChildTwiceChangesNothingAndBrokenBoxesAreRefused)
{
    ggKdTreePtr tree = MakeTree();
    sgGraphicPtr node = MakeObject(1.f, 2.f);
    EXPECT_TRUE(tree->Insert(sgNodePtr(node)));
    // Inserting a child that is already there also answers true: the result tells that the node is
    // in the tree, not that something was changed.
    EXPECT_TRUE(tree->Insert(sgNodePtr(node)));
    EXPECT_EQ(CountOf(tree->GetRoot(), node.Get()), 1u);
    EXPECT_EQ(tree->GetNbChild(), 1u);

    struct Row
    {
        const char* m_szText;
        const char* m_szCondition;
        mmAABB m_Box;
    };
    const f32 nan = std::nanf("");
    const Row rows[] = {
        {"Empty AABB added to KdTree (Culling may be broken)", "!AABB.IsEmpty()", mmAABB()},
        {"Invalid AABB added to KdTree (Culling may be broken)", "AABB.IsValid()",
         mmAABB(P3f(0.f, nan, 0.f), P3f(1.f, 1.f, 1.f))},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szText);
        // A new log for each row, so the report found below can only come from this row's
        // insertion.
        tfRecordingLog log;
        sgGraphicPtr broken = sgGraphic::s_Create();
        broken->SetBoundingBox(row.m_Box);
        EXPECT_FALSE(tree->Insert(sgNodePtr(broken)));
        EXPECT_EQ(broken->GetParent(), nullptr);
        // The one object counted is the sound node inserted above; the refused one reached no cell
        // and got no parent.
        EXPECT_EQ(tree->GetRoot().m_uCount, 1u);
        const tfRecordingLog::Record* report = log.Find(oxLogType_ASSERT, row.m_szText);
        // Stops the test here when no report was found, since the next lines read through the
        // pointer.
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->m_sCondition, row.m_szCondition);
        EXPECT_EQ(report->m_sModule, "ggKdTree::Insert");
    }
}

TEST(KdTreeEdit, DeferredEditsWaitAndReplayRemovalsBeforeInsertions)
{
    ggKdTreePtr tree = MakeTree();
    sgGraphicPtr kept = MakeObject(0.f, 0.f), gone = MakeObject(5.f, 0.f), fresh = MakeObject(9.f, 0.f);
    tree->Insert(sgNodePtr(gone));
    // From here on the edits are queued. The queue holds the removals of kept and gone and the
    // insertions of kept and fresh; their order between the two kinds is lost.
    tree->SetDeferred(true);
    tree->Insert(sgNodePtr(kept));
    tree->Remove(sgNodePtr(kept));
    tree->Remove(sgNodePtr(gone));
    tree->Insert(sgNodePtr(fresh));
    EXPECT_EQ(tree->GetNbChild(), 1u) << "nothing changes while deferred";
    EXPECT_EQ(gone->GetParent(), tree.Get());
    // Leaving the mode replays the queue. Removing kept does nothing, as it is not in the tree
    // yet, and gone is detached; then kept and fresh go in. So kept ends up in the tree although
    // its removal was called after its insertion.
    tree->SetDeferred(false);
    EXPECT_EQ(kept->GetParent(), tree.Get()) << "insert then remove replays as inserted";
    EXPECT_EQ(fresh->GetParent(), tree.Get());
    EXPECT_EQ(gone->GetParent(), nullptr);
    EXPECT_EQ(CountOf(tree->GetRoot(), kept.Get()), 1u);
    EXPECT_EQ(CountOf(tree->GetRoot(), gone.Get()), 0u);
}

TEST(KdTreeEdit, RemovalsLeaveTheOthersInTheirOrderInEveryCell)
{
    ggKdTreePtr tree = MakeTree();
    std::vector<sgGraphicPtr> objects;
    for (u32 i = 0; i < 40; ++i)
    {
        // 17 and 40 share no factor, so the x values are 0 to 39, each once, in mixed order. The
        // insertion order thus differs from the order in space, and a list sorted by place would
        // not pass for one in insertion order.
        objects.push_back(MakeObject((f32)((i * 17) % 40), (f32)((i * 7) % 13)));
        tree->Insert(sgNodePtr(objects.back()));
    }
    // Takes a middle slot, the first, the last and another middle one, in an order that is not
    // that of the list.
    for (u32 i : {3u, 0u, 39u, 17u})
        tree->Remove(sgNodePtr(objects[i]));
    std::vector<sgNode*> expected;
    for (u32 i = 0; i < 40; ++i)
        if (i != 3 && i != 0 && i != 39 && i != 17)
            expected.push_back(objects[i].Get());
    EXPECT_EQ(KdHeldBy(tree->GetRoot()), expected) << "one leaf: the insertion order less the removed";

    // A split tree: removing one object in four, then two of the three left in four, the cells
    // that stay keep their lists less the removed, in the same order, while empty slots pile up
    // past half a list and are closed.
    std::mt19937 random(5);
    std::uniform_real_distribution<f32> place(-300.f, 300.f);
    for (u32 i = 0; i < 400; ++i)
    {
        objects.push_back(MakeObject(place(random), place(random)));
        tree->Insert(sgNodePtr(objects.back()));
    }
    // The snapshot must show the settled tree: a cell made by a later split would have no entry in
    // it to compare with.
    tree->Rebalance();
    ASSERT_TRUE(tree->GetRoot().m_pLeft && tree->GetRoot().m_pLeft->HasChildren());
    std::map<std::string, std::vector<sgNode*>> before;
    KdSnapshot(tree->GetRoot(), "r", before);
    std::set<sgNode*> removed;
    for (u32 pass : {0u, 1u})
        for (size_t i = 0; i < objects.size(); ++i)
            if (pass == 0 ? i % 4 == 1 : i % 4 == 2 || i % 4 == 3)
            {
                // Objects 3, 17 and 39 left the tree in the first part and come up here again;
                // removing them a second time changes nothing, so they need no special case.
                tree->Remove(sgNodePtr(objects[i]));
                removed.insert(objects[i].Get());
            }
    std::map<std::string, std::vector<sgNode*>> after;
    KdSnapshot(tree->GetRoot(), "r", after);
    // Goes through the cells that are left and not those of the first snapshot, as cells whose
    // parent folded are gone. The parent itself is still compared, under its own path.
    for (const auto& [path, held] : after)
    {
        ASSERT_EQ(before.count(path), 1u) << path << ": removals make no new cell";
        std::vector<sgNode*> left;
        for (sgNode* node : before[path])
            if (removed.count(node) == 0)
                left.push_back(node);
        EXPECT_EQ(held, left) << path;
    }
    // 436 objects were in the root before the passes and 109 are left: the 110 whose index divides
    // by four, less object 0. The list may therefore have at most 218 slots; without closing it
    // would still have 436.
    EXPECT_LE(tree->GetRoot().m_vObjects.size(), 2u * tree->GetRoot().m_uCount) << "the empty slots were closed";
    KdCheckCell(tree->GetRoot(), nullptr);
}

TEST(KdTreeEdit, RemovingANodeTwiceOrOneNeverIndexedChangesNoCell)
{
    struct Row
    {
        const char* m_szName;
        u32 m_uKind;      // 0 removed before, 1 never inserted, 2 child of another node, 3 child of the tree only
        bool m_bDetached; // the stray node has no parent afterwards
    };
    const Row rows[] = {
        {"a node removed a second time", 0, true},
        {"a node never inserted", 1, true},
        {"a node under another parent stays there", 2, false},
        {"a plain child of the tree is detached, no cell changes", 3, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        tfRecordingLog log;
        ggKdTreePtr tree = MakeTree();
        std::vector<sgGraphicPtr> objects;
        for (u32 i = 0; i < 120; ++i)
        {
            // 37 and 120 share no factor, so every x from 0 to 119 occurs once. With 120 objects
            // the root is split, and a wrong removal could show up in a child as well as in the
            // root.
            objects.push_back(MakeObject((f32)((i * 37) % 120), (f32)((i * 11) % 30)));
            tree->Insert(sgNodePtr(objects.back()));
        }
        // A new stray node lies at (50, 10), in the midst of the indexed objects, so its place
        // alone does not tell it from an indexed one.
        sgGraphicPtr stray = row.m_uKind == 0 ? objects[60] : MakeObject(50.f, 10.f);
        sgGraphicPtr other = MakeObject(0.f, 0.f);
        // The first removal comes before the snapshot; the one under test below is then the
        // second.
        if (row.m_uKind == 0)
            tree->Remove(sgNodePtr(stray));
        if (row.m_uKind == 2)
            other->AddChild(sgNodePtr(stray));
        // AddChild makes the node a child of the tree without filing it in a cell, so its parent
        // alone does not tell whether it is indexed.
        if (row.m_uKind == 3)
            tree->AddChild(sgNodePtr(stray));
        std::map<std::string, std::vector<sgNode*>> before, after;
        KdSnapshot(tree->GetRoot(), "r", before);
        // The number expected after the removal. Only the plain child of the tree is really
        // detached by it, so only that row loses one.
        const u32 children = tree->GetNbChild() - (row.m_uKind == 3 ? 1u : 0u);
        tree->Remove(sgNodePtr(stray));
        KdSnapshot(tree->GetRoot(), "r", after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(tree->GetNbChild(), children);
        EXPECT_EQ(stray->GetParent() == nullptr, row.m_bDetached);
        EXPECT_EQ(log.CountAsserts(), 0u);
        KdCheckCell(tree->GetRoot(), nullptr);
    }
}

TEST(KdTreeEdit, ANodeDetachedByAnotherHandAndInsertedAgainIsListedOnceAtItsNewPlace)
{
    ggKdTreePtr tree = MakeTree();
    std::vector<sgGraphicPtr> objects;
    for (u32 i = 0; i < 100; ++i)
    {
        objects.push_back(MakeObject((f32)i, (f32)(i % 9)));
        tree->Insert(sgNodePtr(objects.back()));
    }
    sgGraphicPtr node = objects[10];
    // Detaches the node without calling the tree's Remove. The insertion below must therefore cope
    // with an entry that may still be filed under the old place.
    node->DetachFromParent();
    KdMoveObject(*node, 95.5f, 4.f);
    ASSERT_TRUE(tree->Insert(sgNodePtr(node)));
    EXPECT_EQ(CountOf(tree->GetRoot(), node.Get()), 1u);
    const ggKdNode* cell = &tree->GetRoot();
    // Walks down to the node's leaf. At each split exactly one child may list the node; an entry
    // left over from x = 10 would show up as a second one on the way.
    while (cell->HasChildren())
    {
        EXPECT_EQ(CountOf(*cell->m_pLeft, node.Get()) + CountOf(*cell->m_pRight, node.Get()), 1u);
        cell = CountOf(*cell->m_pLeft, node.Get()) ? cell->m_pLeft : cell->m_pRight;
    }
    // The node's box ends at 95.5 + 0.1 = 95.6, so its leaf has to reach past 95, which a leaf
    // around the old place at x = 10 would not.
    EXPECT_GT(cell->m_Box.p1.x, 95.f) << "its leaf is the one of its new place";
    KdCheckCell(tree->GetRoot(), nullptr);
    tree->Remove(sgNodePtr(node));
    EXPECT_EQ(CountOf(tree->GetRoot(), node.Get()), 0u);
    EXPECT_EQ(tree->GetRoot().m_uCount, 99u);
    KdCheckCell(tree->GetRoot(), nullptr);
}

// Reindexing a moved child: it stays where it was among the tree's children, is listed once at
// its new place, and every leaf's box follows (big objects hold leaves back from splitting, so
// their leaves' bounds are recomputed from the boxes the objects were indexed with).
TEST(KdTreeEdit, AReindexedChildKeepsItsPlaceAmongTheChildrenAndIsListedAtItsNewPlace)
{
    ggKdTreePtr tree = MakeTree();
    std::vector<sgGraphicPtr> objects;
    std::mt19937 random(5);
    std::uniform_real_distribution<f32> place(-200.f, 200.f);
    for (u32 i = 0; i < 200; ++i)
    {
        // Objects 0, 25, 50 and so on, eight in all, have a half-size of 40 against 0.1 for the
        // others.
        objects.push_back(MakeObject(place(random), place(random), 0.f, i % 25 == 0 ? 40.f : 0.1f));
        ASSERT_TRUE(tree->Insert(sgNodePtr(objects.back())));
    }
    for (u32 step = 0; step < 400; ++step)
    {
        // The same object may be drawn several times, so a reindexed child is also reindexed
        // again.
        const u32 i = (u32)(random() % objects.size());
        KdMoveObject(*objects[i], place(random), place(random));
        ASSERT_TRUE(tree->Reindex(sgNodePtr(objects[i])));
        // The full check walks the whole tree and all children, so it runs on every fiftieth step:
        // 49, 99 and so on up to 399.
        if (step % 50 != 49)
            continue;
        SCOPED_TRACE(step);
        tree->Rebalance();
        const std::vector<sgNode*> held = KdCheckCell(tree->GetRoot(), nullptr);
        EXPECT_EQ(held.size(), objects.size());
        // The children in the order they were inserted: no reindex moved one.
        ASSERT_EQ(tree->GetNbChild(), (u32)objects.size());
        for (u32 k = 0; k < tree->GetNbChild(); ++k)
            EXPECT_EQ(tree->GetChild(k).Get(), objects[k].Get()) << k;
    }
}

// What Reindex refuses, the tree left as it was: a node that is not a child, a child the tree
// does not index, a tree in deferred mode and a child whose box became empty.
TEST(KdTreeEdit, ReindexRefusesWhatIsNotAnIndexedChildAndChangesNothing)
{
    struct Case
    {
        const char* m_pName;
        int m_iKind;
    };
    const Case cases[] = {{"not a child", 0}, {"a child never indexed", 1}, {"deferred", 2}, {"empty box", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        ggKdTreePtr tree = MakeTree();
        for (u32 i = 0; i < 60; ++i)
            ASSERT_TRUE(tree->Insert(sgNodePtr(MakeObject((f32)i, (f32)(i % 7)))));
        sgGraphicPtr node = MakeObject(3.f, 3.f);
        if (c.m_iKind != 0)
        {
            // Kind 1 becomes a child by AddChild and so sits in no cell. Kinds 2 and 3 are
            // properly indexed, and it is what is done to them after the snapshot that makes
            // Reindex refuse.
            if (c.m_iKind == 1)
                ASSERT_TRUE(tree->AddChild(sgNodePtr(node)));
            else
                ASSERT_TRUE(tree->Insert(sgNodePtr(node)));
        }
        std::map<std::string, std::vector<sgNode*>> before, after;
        KdSnapshot(tree->GetRoot(), "r", before);
        if (c.m_iKind == 2)
            tree->SetDeferred(true);
        // The box is emptied after the insertion, because Insert would have refused the node with
        // an empty box.
        if (c.m_iKind == 3)
            node->SetBoundingBox(mmAABB());
        EXPECT_FALSE(tree->Reindex(sgNodePtr(node)));
        KdSnapshot(tree->GetRoot(), "r", after);
        EXPECT_EQ(before, after);
        if (c.m_iKind == 2)
            tree->SetDeferred(false);
    }
}

TEST(KdTreeEdit, RandomInsertionsRemovalsAndMovesKeepEveryCellInStep)
{
    tfRecordingLog log;
    ggKdTreePtr tree = MakeTree();
    std::mt19937 random(19);
    std::uniform_real_distribution<f32> place(-200.f, 200.f);
    std::vector<sgGraphicPtr> pool;
    // One object in thirty is big enough to hold its leaf back from splitting.
    for (u32 i = 0; i < 300; ++i)
        pool.push_back(MakeObject(place(random), place(random), 0.f, i % 30 == 0 ? 40.f : 0.1f));
    // Tells for each object of the pool whether it should be in the tree. Every edit below updates
    // it, and the checks compare the tree with it.
    std::vector<bool> in(pool.size(), false);
    for (u32 step = 0; step < 4000; ++step)
    {
        const size_t i = random() % pool.size();
        const sgNodePtr node(pool[i]);
        switch (random() % 4)
        {
        case 0: // insert (again: changes nothing)
            EXPECT_TRUE(tree->Insert(node));
            in[i] = true;
            break;
        case 1: // remove (perhaps one not in the tree)
            tree->Remove(node);
            in[i] = false;
            break;
        case 2: // move: out, to a new place, in again
            tree->Remove(node);
            // From step 2000 on, x is drawn from -20 to 20 and no longer from -200 to 200. The
            // moved objects crowd into a narrow strip, so cells fill up there while those
            // elsewhere empty.
            KdMoveObject(*pool[i], place(random) * (step < 2000 ? 1.f : 0.1f), place(random));
            EXPECT_TRUE(tree->Insert(node));
            in[i] = true;
            break;
        default: // many removals in a row empty whole cells
            // Takes up to 12 neighbours in the pool and stops at its end: from i = 295 it removes
            // 295 to 299. Some may be out of the tree already, which is allowed.
            for (size_t j = i; j < std::min(pool.size(), i + 12); ++j)
            {
                tree->Remove(sgNodePtr(pool[j]));
                in[j] = false;
            }
        }
        // Runs at half the rate of the checks and before the one of the same step. The check at
        // step 99 thus sees a tree not yet rebalanced and the one at 199 a tree just rebalanced;
        // the rules of KdCheckCell must hold in both.
        if (step % 200 == 199)
            tree->Rebalance();
        if (step % 100 != 99)
            continue;
        SCOPED_TRACE(step);
        const std::vector<sgNode*> held = KdCheckCell(tree->GetRoot(), nullptr);
        std::set<sgNode*> expected;
        for (size_t j = 0; j < pool.size(); ++j)
        {
            if (in[j])
                expected.insert(pool[j].Get());
            // The parent link has to agree with the cells: a node is a child of the tree exactly
            // when it is listed.
            EXPECT_EQ(pool[j]->GetParent() == tree.Get(), in[j]);
        }
        EXPECT_EQ(std::set<sgNode*>(held.begin(), held.end()), expected);
        EXPECT_EQ(tree->GetNbChild(), (u32)expected.size());
        // A broken tree would fail at every later check too, so the run ends with the first step
        // that shows it.
        if (HasFailure())
            break;
    }
    EXPECT_EQ(log.CountAsserts(), 0u);
}

namespace
{
// A scene engine with the game's kinds and the tree's handlers; graphics pick by their world box.
struct KdTreeScene : testing::Test
{
    void SetUp() override
    {
        m_pController = sgActionCtrlPtr(OX_NEW(0) sgActionCtrl());
        ggInheritNodeHandlers(*m_pController);
        ggKdTree::s_RegisterHandlers(*m_pController);
        // Set after the game's handlers are in place, so that graphics answer a pick with
        // PickByBox in these tests.
        m_pController->SetHandler(sgEAction_PICK, sgEObjectClassID_GRAPHIC, &PickByBox);
        m_pEngine = sgGraphEnginePtr(OX_NEW(0) sgGraphEngine(m_pController));
        m_pTree = MakeTree();
        std::mt19937 random(7);
        std::uniform_real_distribution<f32> place(-500.f, 500.f), size(0.5f, 4.f);
        for (u32 i = 0; i < 1000; ++i)
        {
            // The third value is the height and the fourth the half-size, both from 0.5 to 4, so
            // no object reaches above z = 8.
            m_vObjects.push_back(MakeObject(place(random), place(random), size(random), size(random)));
            m_pTree->Insert(sgNodePtr(m_vObjects.back()));
        }
        m_pTree->Rebalance();
    }
    // A test may have published flags that live on its own stack. Withdrawing them here keeps the
    // next test from reading a dead object.
    void TearDown() override { ggPublishRenderFlags(nullptr); }

    static bool PickByBox(const sgNodePtr& node, void* param, sgAction&)
    {
        const sgPickParam& pick = *static_cast<sgPickParam*>(param);
        mmAABB box;
        static_cast<sgGraphic&>(*node).GetWorldBoundingBox(box);
        // Adds a hit for every box the ray meets, without sorting. The tests read only the node of
        // a hit; the centre, the upward normal and the zero are fillers.
        if (mmIntersection::RayIntersectAABB(mmRay(pick.m_pRequest->m_Origin, pick.m_pRequest->m_Direction), box))
            pick.m_pHits->push_back(sgPickHit{node, box.GetCenter(), P3f(0.f, 0.f, 1.f), 0.f});
        return true;
    }
    // A view from above looking down on part of the map.
    void SetView(sgCullContext& context, const P3f& eye, const P3f& target, f32 fov)
    {
        mmMatrix44 view(true), projection(true);
        view.SetLookAtRH(eye, target, P3f(0.f, 1.f, 0.f));
        projection.SetPerspectiveFovRH(fov, 1.f, 1.f, 5000.f);
        // The context's matrices and its frustum are set from the same pair, so the engine's cull
        // and BruteForce judge by the same view.
        context.SetMatrices(view, projection);
        context.m_Frustum.Set(view, projection);
    }
    std::multiset<sgNode*> Culled(sgCullContext& context)
    {
        m_pEngine->CullWithContext(context, true, sgNodePtr(m_pTree));
        // A multiset, so that a node handed over twice by the traversal differs from the single
        // entry of BruteForce.
        std::multiset<sgNode*> seen;
        for (const auto& entry : static_cast<sgTraversalList*>(m_pEngine->GetTraversal1())->GetEntries())
            seen.insert(entry.m_pNode.Get());
        return seen;
    }
    std::multiset<sgNode*> BruteForce(const sgCullContext& context)
    {
        // Tests every object's world sphere with no tree involved. As each sphere lies inside its
        // object's box, a cell whose box is outside a view plane cannot hide an object that this
        // loop sees.
        std::multiset<sgNode*> seen;
        for (const sgGraphicPtr& object : m_vObjects)
            if (context.m_Frustum.IntersectSphere(object->GetWorldSphere()))
                seen.insert(object.Get());
        return seen;
    }

    sgActionCtrlPtr m_pController;
    sgGraphEnginePtr m_pEngine;
    ggKdTreePtr m_pTree;
    // Own references to the objects, which also serve as the reference set for BruteForce and the
    // pick loop. A test that takes objects out of the tree has to take them out of here as well.
    std::vector<sgGraphicPtr> m_vObjects;
};
} // namespace

TEST_F(KdTreeScene, TheCullEmitsWhatABruteForceSphereTestSeesEachOnce)
{
    ASSERT_TRUE(m_pTree->GetRoot().HasChildren());
    struct Row
    {
        const char* m_szName;
        P3f m_Eye, m_Target;
        f32 m_fFov;
        bool m_bSome, m_bAll;
    };
    // The half-width seen at ground level is the height times tan(fov / 2). From 3000 with 1.2 it
    // is about 2050, more than the map's 500. From 300 with 0.6 it is about 93, so x and y from
    // about 207 to 393 are seen. The last view looks upwards from above all objects.
    const Row rows[] = {
        {"the whole map: the root is inside", P3f(0.f, 0.f, 3000.f), P3f(0.f, 0.f, 0.f), 1.2f, true, true},
        {"a corner of the map", P3f(300.f, 300.f, 300.f), P3f(300.f, 300.f, 0.f), 0.6f, true, false},
        {"away from the map: nothing", P3f(0.f, 0.f, 3000.f), P3f(0.f, 0.f, 6000.f), 0.6f, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        sgCullContext context;
        SetView(context, row.m_Eye, row.m_Target, row.m_fFov);
        const std::multiset<sgNode*> culled = Culled(context);
        EXPECT_EQ(culled, BruteForce(context));
        EXPECT_EQ(!culled.empty(), row.m_bSome);
        EXPECT_EQ(culled.size() == m_vObjects.size(), row.m_bAll);
        EXPECT_EQ(culled.count(m_pTree.Get()), 0u) << "the tree itself is not drawn";
        // Holds in all three rows, also in the one where no object is seen.
        EXPECT_TRUE(m_pTree->IsVisible());
    }
    // The loop ended with the view that sees nothing, and the cells keep the result of the last
    // cull. The whole map is culled again so that the root's visibility below belongs to that
    // view.
    sgCullContext all;
    SetView(all, rows[0].m_Eye, rows[0].m_Target, rows[0].m_fFov);
    EXPECT_EQ(Culled(all).size(), m_vObjects.size());
    EXPECT_EQ(m_pTree->GetRoot().m_iVisibility, 1) << "inside: the children were never visited";
}

TEST_F(KdTreeScene, AfterRemovalsAndMovesTheCullAndThePickStillAgreeWithBruteForce)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<f32> place(-500.f, 500.f);
    std::vector<sgGraphicPtr> kept;
    for (size_t i = 0; i < m_vObjects.size(); ++i)
    {
        const sgNodePtr node(m_vObjects[i]);
        // Objects fall into three groups by index: every third is removed for good, those with i %
        // 15 == 10 are moved (10, 25, 40 and so on, 66 in all), and the rest stay untouched.
        if (i % 3 == 0)
        {
            m_pTree->Remove(node);
            continue;
        }
        if (i % 3 == 1 && i % 5 == 0)
        {
            // Taken out before the move and put back after it, so the tree files the object afresh
            // by its new box.
            m_pTree->Remove(node);
            KdMoveObject(*m_vObjects[i], place(random), place(random));
            m_pTree->Insert(node);
        }
        kept.push_back(m_vObjects[i]);
    }
    // BruteForce walks m_vObjects, so the removed objects have to leave it, or they would be
    // expected in the cull.
    m_vObjects = kept;
    m_pTree->Rebalance();
    KdCheckCell(m_pTree->GetRoot(), nullptr);
    for (const P3f& eye : {P3f(0.f, 0.f, 3000.f), P3f(300.f, 300.f, 300.f), P3f(-200.f, 100.f, 400.f)})
    {
        sgCullContext context;
        SetView(context, eye, P3f(eye.x, eye.y, 0.f), 0.6f);
        EXPECT_EQ(Culled(context), BruteForce(context)) << eye.x;
    }
    sgPickRequest request;
    // A ray straight down through the centre of kept[7], which is object 11, one that stayed where
    // it was. It starts at z = 200, above every object.
    request.m_Origin = P3f(kept[7]->GetWorldPosition().x, kept[7]->GetWorldPosition().y, 200.f);
    request.m_Direction = P3f(0.f, 0.f, -1.f);
    oxVector<sgPickHit> hits;
    sgNodePtr first;
    m_pEngine->Pick(first, hits, request, sgNodePtr(m_pTree));
    // Asks only that the object is among the hits, as the ray may pass through other boxes as
    // well.
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(),
                            [&](const sgPickHit& hit) { return hit.m_pNode.Get() == kept[7].Get(); }));
}

TEST_F(KdTreeScene, WithoutCullingKdTreeTheOrdinaryTraversalVisitsTheChildren)
{
    ggRenderFlags flags;
    flags.Set(ggERenderFlag_CullingKdTree, false);
    // Publishes the address of a local; TearDown withdraws it.
    ggPublishRenderFlags(&flags);
    sgCullContext context;
    SetView(context, P3f(300.f, 300.f, 300.f), P3f(300.f, 300.f, 0.f), 0.6f);
    const std::multiset<sgNode*> culled = Culled(context);
    EXPECT_EQ(culled, BruteForce(context));
    // The ordinary traversal gives the same objects but leaves the tree itself not marked visible,
    // unlike the tree's own cull. This shows which of the two ways was taken.
    EXPECT_FALSE(m_pTree->IsVisible());
}

TEST_F(KdTreeScene, PickingAgreesWithABruteForceRayLoop)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<f32> place(-500.f, 500.f), tilt(-0.3f, 0.3f);
    for (u32 ray = 0; ray < 20; ++ray)
    {
        sgPickRequest request;
        request.m_Origin = P3f(place(random), place(random), 200.f);
        // The direction is not normalised. With z at -1, a ray coming down from 200 drifts by at
        // most 60 in x and in y, so it crosses cells at a slant.
        request.m_Direction = P3f(tilt(random), tilt(random), -1.f);
        oxVector<sgPickHit> hits;
        sgNodePtr first;
        m_pEngine->Pick(first, hits, request, sgNodePtr(m_pTree));
        std::multiset<sgNode*> picked, expected;
        for (const sgPickHit& hit : hits)
            picked.insert(hit.m_pNode.Get());
        for (const sgGraphicPtr& object : m_vObjects)
        {
            mmAABB box;
            object->GetWorldBoundingBox(box);
            // The same box test as in PickByBox. A difference can thus only come from the way down
            // the tree: a cell wrongly skipped, or an object visited twice.
            if (mmIntersection::RayIntersectAABB(mmRay(request.m_Origin, request.m_Direction), box))
                expected.insert(object.Get());
        }
        EXPECT_EQ(picked, expected) << "ray " << ray;
    }
}

TEST_F(KdTreeScene, TheDebugBoxesFollowTheLastClassification)
{
    sgCullContext context;
    SetView(context, P3f(300.f, 300.f, 300.f), P3f(300.f, 300.f, 0.f), 0.6f);
    // Run for its effect on the cells: the colours drawn below come from the visibility that this
    // cull leaves in them.
    Culled(context);
    std::vector<u32> colours;
    // With -1 no single depth is chosen, and boxes from the root downwards are drawn.
    m_pTree->DebugDraw(-1, [&colours](const mmAABB&, u32 argb) { colours.push_back(argb); });
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), 0xC8800000u) << "the root cuts the view: red, shade 128 at depth 0";
    for (u32 argb : colours)
    {
        EXPECT_EQ(argb >> 24, 200u);
        // The first test passes a colour with no green and no blue, the second one with no red and
        // no blue.
        EXPECT_TRUE((argb & 0xFFFFu) == 0 || (argb & 0xFF00FFu) == 0) << "red or green only without a depth";
    }
    colours.clear();
    m_pTree->DebugDraw(1, [&colours](const mmAABB&, u32 argb) { colours.push_back(argb); });
    // Shade 136 is 0x88, against 0x80 for the root. When a depth is given, grey is accepted too,
    // beside red and green.
    for (u32 argb : colours)
        EXPECT_TRUE(argb == 0xC8880000u || argb == 0xC8008800u || argb == 0xC8888888u)
            << std::hex << argb << ": depth 1 only (shade 136)";
    m_pTree->Clear();
    EXPECT_EQ(m_pTree->GetNbChild(), 0u);
    // The list itself has to be empty, not just the count of live objects: Clear leaves no null
    // slots behind.
    EXPECT_TRUE(m_pTree->GetRoot().m_vObjects.empty());
}
