/*
 * Indexes scene objects in a binary tree of cells split in turn along x and y, so that culling and
 * picking can skip or take whole cells. An object is listed in its leaf and in each cell above it,
 * which lets Emit hand over a fully visible cell without going deeper. m_Places keeps an object's
 * leaf, slots and box, so removal climbs from the leaf without searching. Cells and m_Places
 * change together under m_Lock; while deferred, Insert and Remove only queue until
 * SetDeferred(false) replays them. Recorded boxes do not follow a moving object: Reindex has to be
 * called.
 */
#include "ggKdTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ggRenderFlags.h"
#include "mgShape3D.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgIActionPriority.h"
#include "sgTraversal.h"

namespace
{
bool KdCullingOn()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(ggERenderFlag_CullingKdTree) : true;
}

f32 KdRadiusOf(const sgNodePtr& node) { return node ? ggKdTree::s_Radius(*node) : 0.f; }

f32 KdDistanceSq2D(const P3f& a, f32 cx, f32 cy)
{
    const f32 dx = a.x - cx, dy = a.y - cy;
    return dx * dx + dy * dy;
}

// The pick action's walk from one object: its own handler, then its children while the handler
// lets the walk go on.
void KdPickVisit(sgAction& action, const sgNodePtr& node, u32 depth)
{
    if (depth >= sgMaxGraphDepth || !action.Visit(node))
        return;
    const u32 count = node->GetNbChild();
    for (u32 i = 0; i < count; ++i)
        if (sgNodePtr child = node->FindChild(i))
            KdPickVisit(action, child, depth + 1);
}

// True when the box lies inside the cell's box without reaching any of its faces.
bool KdStrictlyInside(const mmAABB& box, const mmAABB& cell)
{
    // Touching a face already fails: a box ending at x = 5 in a cell ending at x = 5 may be what
    // holds that face in place. An empty box fails too, and the caller then recomputes.
    return !box.IsEmpty() && box.p0.x > cell.p0.x && box.p0.y > cell.p0.y && box.p0.z > cell.p0.z &&
           box.p1.x < cell.p1.x && box.p1.y < cell.p1.y && box.p1.z < cell.p1.z;
}

u32 KdArgb(u8 r, u8 g, u8 b) { return (200u << 24) | ((u32)r << 16) | ((u32)g << 8) | (u32)b; }
} // namespace

// The cell keeps its own list, so no object is lost, but their m_pLeaf may still point into the
// deleted cells: AdoptAsLeaf has to follow, or m_Places be cleared.
void ggKdNode::DeleteChildren()
{
    OX_DELETE(m_pLeft);
    OX_DELETE(m_pRight);
    m_pLeft = nullptr;
    m_pRight = nullptr;
}

ggKdTree::~ggKdTree() { m_Root.DeleteChildren(); }

oxString& ggKdTree::GetTypeName(oxString& out) const
{
    out = "ggKdTree";
    return out;
}

P3f ggKdTree::s_Position(sgNode& node)
{
    if (node.IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return static_cast<sgGraphic&>(node).GetWorldSphere().center;
    return node.GetWorldPosition();
}

f32 ggKdTree::s_Radius(sgNode& node)
{
    if (node.IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return static_cast<sgGraphic&>(node).GetWorldSphere().radius;
    return 0.f;
}

void ggKdTree::s_WorldBox(sgNode& node, mmAABB& out)
{
    if (node.IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        static_cast<sgGraphic&>(node).GetWorldBoundingBox(out);
        return;
    }
    out.Reset();
    out.AddPoint(node.GetWorldPosition());
}

bool ggKdTree::Insert(const sgNodePtr& node)
{
    if (!node)
        return false;
    {
        // While deferred, true only means queued: the box checks below run when SetDeferred(false)
        // calls Insert again.
        std::lock_guard<std::mutex> queue(m_QueueLock);
        if (m_bDeferred)
        {
            m_vPendingInsertions.push_back(node);
            return true;
        }
    }
    mmAABB box(P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f));
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        box = static_cast<sgGraphic&>(*node).GetBoundingBox();
    if (box.IsEmpty())
    {
        OX_ASSERT_TEXT(false, "ggKdTree::Insert", "!AABB.IsEmpty()",
                       "Empty AABB added to KdTree (Culling may be broken)");
        return false;
    }
    if (!box.HasNoNaN())
    {
        OX_ASSERT_TEXT(false, "ggKdTree::Insert", "AABB.IsValid()",
                       "Invalid AABB added to KdTree (Culling may be broken)");
        return false;
    }
    // A node already under the tree is not measured again here; Reindex does that after a move.
    if (node->GetParent() == this)
        return true;
    // Under the tree first, so that the measures are those of the node's place in it.
    if (!AddChild(node))
        return false;
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        InsertLocked(node);
        m_bDirty = true;
    }
    return true;
}

bool ggKdTree::Reindex(const sgNodePtr& node)
{
    if (!node || node->GetParent() != this || IsDeferred())
        return false;
    mmAABB box(P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f));
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        box = static_cast<sgGraphic&>(*node).GetBoundingBox();
    if (box.IsEmpty() || !box.HasNoNaN())
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    const auto found = m_Places.find(node.Get());
    if (found == m_Places.end())
        return false;
    // The node's entry stays and takes its new place: its slots are emptied first (the cells'
    // walks skip empty slots, so the entry is not read meanwhile).
    Place& place = found->second;
    const Place old = place;
    RemoveFromCells(old, node.Get());
    place = Place();
    TrySplit(*InsertDown(&m_Root, node, place));
    m_bDirty = true;
    return true;
}

void ggKdTree::InsertLocked(const sgNodePtr& node)
{
    // A node still indexed (detached from the tree by another hand, then inserted again) is taken
    // out first, so that it is listed once, at its present place.
    if (m_Places.count(node.Get()) != 0)
        RemoveLocked(node.Get());
    ggKdNode* leaf = InsertDown(&m_Root, node, m_Places[node.Get()]);
    TrySplit(*leaf);
}

// Lists the node in each cell from the given one down to a leaf, growing count, box and biggest on
// the way. Split starts it at a child, the slots for the depths above being already set.
ggKdNode* ggKdTree::InsertDown(ggKdNode* cell, const sgNodePtr& node, Place& place)
{
    const f32 radius = s_Radius(*node);
    const P3f position = s_Position(*node);
    mmAABB& box = place.m_Box;
    s_WorldBox(*node, box);
    for (;;)
    {
        // Taken before the push, so it is the index the node is about to get; the list's size can
        // exceed m_uCount while it holds empty slots.
        place.m_auSlot[cell->m_uDepth] = (u32)cell->m_vObjects.size();
        cell->m_vObjects.push_back(node);
        cell->m_vBounds.push_back(ggKdNode::Bound{box, radius});
        ++cell->m_uCount;
        if (radius > KdRadiusOf(cell->m_pBiggest))
            cell->m_pBiggest = node;
        if (!box.IsEmpty())
            cell->m_Box.AddBox(box);
        if (!cell->HasChildren())
        {
            place.m_pLeaf = cell;
            return cell;
        }
        // Even depths split on x, odd ones on y. A position equal to the split goes right.
        const u32 axis = cell->m_uDepth & 1u;
        const f32 at = axis == 0 ? position.x : position.y;
        cell = cell->m_afSplit[axis] > at ? cell->m_pLeft : cell->m_pRight;
    }
}

bool ggKdTree::TrySplit(ggKdNode& leaf)
{
    OX_ASSERT_TEXT(!leaf.HasChildren(), "CORE", "!_pKdNode->HasChildren()", "This node is already split.");
    if (leaf.HasChildren())
        return false;
    if (leaf.m_uDepth >= m_uMaxDepth || leaf.m_uCount < m_uLeafThreshold)
        return false;
    // The biggest radius must stay below three eighths of the box's diagonal: with a diagonal of
    // 80, a radius of 29 allows a split and 30 does not.
    if (!(KdRadiusOf(leaf.m_pBiggest) < 0.75f * leaf.m_Box.GetDiagonal() * 0.5f))
        return false;
    Split(leaf);
    return true;
}

// Sorts the cell's own list along its axis, then lists the lower half in the left child and the
// rest in the right one: five objects give two and three. The cell keeps its list, with each
// object's slot rewritten to the sorted order.
void ggKdTree::Split(ggKdNode& cell)
{
    OX_ASSERT_TEXT(!cell.HasChildren(), "CORE", "!HasChildren()", "This node is already split.");
    if (cell.HasChildren())
        return;
    // The empty slots are closed first, so that only objects are sorted.
    Compact(cell);
    cell.m_pLeft = OX_NEW(0) ggKdNode((u8)(cell.m_uDepth + 1));
    cell.m_pRight = OX_NEW(0) ggKdNode((u8)(cell.m_uDepth + 1));
    cell.m_pLeft->m_pParent = &cell;
    cell.m_pRight->m_pParent = &cell;
    const u32 axis = cell.m_uDepth & 1u;
    // The positions once each, then the list sorted along the axis.
    struct Keyed
    {
        P3f first;
        sgNodePtr second;
        Place* place;
        ggKdNode::Bound bound;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(cell.m_vObjects.size());
    for (size_t i = 0; i < cell.m_vObjects.size(); ++i)
    {
        const sgNodePtr& object = cell.m_vObjects[i];
        keyed.push_back(Keyed{s_Position(*object), object, &m_Places[object.Get()], cell.m_vBounds[i]});
    }
    std::sort(keyed.begin(), keyed.end(), [axis](const Keyed& a, const Keyed& b) {
        return axis == 0 ? a.first.x < b.first.x : a.first.y < b.first.y;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
    {
        cell.m_vObjects[i] = keyed[i].second;
        cell.m_vBounds[i] = keyed[i].bound;
        keyed[i].place->m_auSlot[cell.m_uDepth] = (u32)i;
    }
    const size_t m = keyed.size() / 2;
    if (m == 0)
        return;
    const P3f centre = cell.m_Box.GetCenter();
    const P3f& a = keyed[m - 1].first;
    const P3f& b = keyed[m].first;
    // Of the two objects either side of the middle, the one nearer the box's centre on the ground
    // gives the split; a tie takes the upper one.
    const P3f& chosen = KdDistanceSq2D(b, centre.x, centre.y) <= KdDistanceSq2D(a, centre.x, centre.y) ? b : a;
    cell.m_afSplit[0] = chosen.x;
    cell.m_afSplit[1] = chosen.y;
    // Sides are dealt by rank, not by comparing with the split, so objects sharing a coordinate
    // can land on both sides. Removal still finds them, as it goes by the recorded leaf.
    for (size_t i = 0; i < keyed.size(); ++i)
        InsertDown(i < m ? cell.m_pLeft : cell.m_pRight, keyed[i].second, *keyed[i].place);
}

void ggKdTree::Remove(const sgNodePtr& node)
{
    if (!node)
        return;
    {
        std::lock_guard<std::mutex> queue(m_QueueLock);
        if (m_bDeferred)
        {
            m_vPendingRemovals.push_back(node);
            return;
        }
    }
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        RemoveLocked(node.Get());
        m_bDirty = true;
    }
    if (node->GetParent() == this)
        node->DetachFromParent();
}

void ggKdTree::RemoveLocked(const sgNode* node)
{
    auto found = m_Places.find(node);
    if (found == m_Places.end())
        return;
    // Copied because the erase destroys the entry, whose slots and leaf the walk still needs.
    const Place place = found->second;
    m_Places.erase(found);
    RemoveFromCells(place, node);
}

void ggKdTree::RemoveFromCells(const Place& place, const sgNode* node)
{
    // From the leaf up, the cells that list the node: each empties its slot; a cell one of whose
    // children is left empty folds them back into itself; each recomputes its bounds. A leaf whose
    // box the node's box touched on no face, and whose biggest it was not, keeps them as they are:
    // the objects left reach every face and the biggest stays.
    for (ggKdNode* cell = place.m_pLeaf; cell; cell = cell->m_pParent)
    {
        // The walk only goes up, so a child cell deleted by the fold below is not touched again.
        sgNodePtr& slot = cell->m_vObjects[place.m_auSlot[cell->m_uDepth]];
        OX_ASSERT_TEXT(slot.Get() == node, "ggKdTree::Remove", "slot == node", "Kd cell slot out of step");
        // Emptied before any fold or compaction of this cell: both look objects up with
        // m_Places[], which would create a new entry for a node already erased.
        slot = sgNodePtr();
        --cell->m_uCount;
        bool folded = false;
        if (cell->HasChildren() && (cell->m_pLeft->m_uCount == 0 || cell->m_pRight->m_uCount == 0))
        {
            cell->DeleteChildren();
            AdoptAsLeaf(*cell);
            folded = true;
        }
        if (folded || cell->HasChildren() || !KdStrictlyInside(place.m_Box, cell->m_Box) ||
            cell->m_pBiggest.Get() == node)
            RecomputeBounds(*cell);
        // Closes the gaps once more than half the slots are empty: 4 objects in 10 slots do it, 5
        // do not.
        if ((cell->m_vObjects.size() - cell->m_uCount) * 2 > cell->m_vObjects.size())
            Compact(*cell);
    }
}

void ggKdTree::Compact(ggKdNode& cell)
{
    oxVector<sgNodePtr>& objects = cell.m_vObjects;
    if (cell.m_uCount == objects.size())
        return;
    size_t to = 0;
    for (size_t from = 0; from < objects.size(); ++from)
    {
        if (!objects[from])
            continue;
        if (to != from)
        {
            objects[to] = std::move(objects[from]);
            objects[from] = sgNodePtr();
            cell.m_vBounds[to] = cell.m_vBounds[from];
            // Objects move down in order, and each one moved has its slot at this depth rewritten;
            // without that a later removal would empty another object's slot.
            m_Places[objects[to].Get()].m_auSlot[cell.m_uDepth] = (u32)to;
        }
        ++to;
    }
    objects.resize(to);
    cell.m_vBounds.resize(to);
}

// Slots recorded for deeper levels become stale, but nothing reads them: removals start at m_pLeaf
// and go up, and a later split writes them anew.
void ggKdTree::AdoptAsLeaf(ggKdNode& cell)
{
    for (const sgNodePtr& object : cell.m_vObjects)
        if (object)
            m_Places[object.Get()].m_pLeaf = &cell;
}

void ggKdTree::RecomputeBounds(ggKdNode& cell)
{
    cell.m_pBiggest = sgNodePtr();
    if (cell.HasChildren())
    {
        cell.m_Box = cell.m_pLeft->m_Box;
        cell.m_Box.AddBox(cell.m_pRight->m_Box);
        cell.m_pBiggest = KdRadiusOf(cell.m_pRight->m_pBiggest) < KdRadiusOf(cell.m_pLeft->m_pBiggest)
                              ? cell.m_pLeft->m_pBiggest
                              : cell.m_pRight->m_pBiggest;
        return;
    }
    cell.m_Box.Reset();
    // The boxes and radii the objects were indexed with: an object changes them only through a
    // removal and an insertion.
    f32 biggest = 0.f;
    for (size_t i = 0; i < cell.m_vObjects.size(); ++i)
    {
        const sgNodePtr& object = cell.m_vObjects[i];
        if (!object)
            continue;
        const ggKdNode::Bound& bound = cell.m_vBounds[i];
        if (bound.m_fRadius > biggest)
        {
            biggest = bound.m_fRadius;
            cell.m_pBiggest = object;
        }
        if (!bound.m_Box.IsEmpty())
            cell.m_Box.AddBox(bound.m_Box);
    }
}

void ggKdTree::SetDeferred(bool on)
{
    oxVector<sgNodePtr> removals, insertions;
    {
        std::lock_guard<std::mutex> queue(m_QueueLock);
        // The flag and both queues change under one lock, so no call can queue a node after the
        // swap and leave it waiting.
        m_bDeferred = on;
        if (on)
            return;
        removals.swap(m_vPendingRemovals);
        insertions.swap(m_vPendingInsertions);
    }
    // Replayed outside the queue's lock, which Remove and Insert take themselves. Removals come
    // first: a node taken out and put back is detached before Insert, which would otherwise see it
    // already under the tree and leave its old place.
    for (const sgNodePtr& node : removals)
        Remove(node);
    for (const sgNodePtr& node : insertions)
        Insert(node);
}

bool ggKdTree::IsDeferred() const
{
    std::lock_guard<std::mutex> queue(m_QueueLock);
    return m_bDeferred;
}

u32 ggKdTree::DeepestLeaf(const ggKdNode& cell)
{
    if (!cell.HasChildren())
        return cell.m_uDepth;
    return std::max(DeepestLeaf(*cell.m_pLeft), DeepestLeaf(*cell.m_pRight));
}

void ggKdTree::Rebalance()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_bDirty)
        return;
    RebalanceCell(m_Root);
    m_bDirty = false;
}

void ggKdTree::RebalanceCell(ggKdNode& cell)
{
    if (!cell.HasChildren())
        return;
    const u32 left = DeepestLeaf(*cell.m_pLeft);
    const u32 right = DeepestLeaf(*cell.m_pRight);
    // Subtracts the smaller from the larger, as the depths are unsigned. With a limit of 2, leaves
    // at depths 6 and 3 rebuild the cell, while 5 and 3 do not.
    if ((left > right ? left - right : right - left) > m_uMaxImbalance)
    {
        // The cell still lists all its objects, so it can become a leaf and be split afresh; its
        // box and biggest still hold.
        cell.DeleteChildren();
        AdoptAsLeaf(cell);
        RebuildCell(cell);
        return;
    }
    RebalanceCell(*cell.m_pLeft);
    RebalanceCell(*cell.m_pRight);
}

void ggKdTree::RebuildCell(ggKdNode& cell)
{
    if (!TrySplit(cell))
        return;
    RebuildCell(*cell.m_pLeft);
    RebuildCell(*cell.m_pRight);
}

void ggKdTree::Clear()
{
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        m_Root.DeleteChildren();
        m_Root.m_vObjects.clear();
        m_Root.m_vBounds.clear();
        m_Root.m_uCount = 0;
        m_Places.clear();
        m_Root.m_Box.Reset();
        m_Root.m_pBiggest = sgNodePtr();
    }
    RemoveAllChildren();
}

// ---- Culling ----

bool ggKdTree::s_Cull(const sgNodePtr& node, void* param, sgAction& action)
{
    ggKdTree& tree = static_cast<ggKdTree&>(*node);
    auto* context = static_cast<sgCullContext*>(param);
    // Without the index the walk goes on into the children: true is returned and no cell is
    // consulted.
    if (!KdCullingOn() || !context || !context->m_pTraversal)
    {
        tree.SetVisible(false);
        return true;
    }
    {
        OX_CRITICAL_SECTION_SCOPE(tree.m_Lock);
        // Unlike in s_Pick, the objects' handlers run here with the lock held and the lists being
        // iterated, so they must not insert or remove directly.
        tree.CullCell(tree.m_Root, param, action);
    }
    tree.SetVisible(true);
    // The tree itself draws nothing; its objects went into the traversal.
    context->m_bAccepted = false;
    return false;
}

void ggKdTree::CullCell(ggKdNode& cell, void* param, sgAction& action)
{
    const sgCullContext& context = *static_cast<sgCullContext*>(param);
    ggKdNode* at = &cell;
    while (at)
    {
        // 0 is out of view, 1 wholly in view and 2 partly. With frustum culling off the root
        // counts as 1, so the objects are emitted from its list at once.
        const s32 visibility = context.m_bFrustumCulling ? context.m_Frustum.ClassifyAABB(at->m_Box) : 1;
        at->m_iVisibility = visibility;
        if (visibility == 0)
            return;
        // A leaf partly in view is emitted too, its objects' handlers being left to test the view
        // themselves.
        if (visibility == 1 || !at->HasChildren())
        {
            Emit(*at, visibility == 1, param, action);
            return;
        }
        CullCell(*at->m_pLeft, param, action);
        at = at->m_pRight;
    }
}

void ggKdTree::Emit(const ggKdNode& cell, bool allVisible, void* param, sgAction& action)
{
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    sgTraversal& traversal = *context.m_pTraversal;
    auto& cull = static_cast<sgIActionPriority&>(action);
    // All visible: the objects' own handlers skip the view test.
    const bool frustum = context.m_bFrustumCulling;
    if (allVisible)
        context.m_bFrustumCulling = false;
    for (const sgNodePtr& object : cell.m_vObjects)
    {
        if (!object)
            continue; // a slot emptied by a removal
        if (allVisible && object->GetUserFlags() == 8)
        {
            // The forest display's nodes go straight into the render queue.
            traversal.Insert(1.f, object);
            // Its own handler is not run on this path, so the visible flag is set here.
            if (object->IsClassCompatible(sgEObjectClassID_GRAPHIC))
                static_cast<sgGraphic&>(*object).SetVisible(true);
            continue;
        }
        traversal.Visit(cull, object);
    }
    // The context is shared by the whole traversal, so the flag must go back to what it was before
    // the next cell.
    context.m_bFrustumCulling = frustum;
}

// ---- Picking ----

bool ggKdTree::s_Pick(const sgNodePtr& node, void* param, sgAction& action)
{
    ggKdTree& tree = static_cast<ggKdTree&>(*node);
    const auto* pick = static_cast<const sgPickParam*>(param);
    if (!pick || !pick->m_pRequest)
        return false;
    // The cells are walked under the lock; the objects' own handlers run after it, on a copy,
    // so that a handler may change the tree.
    oxVector<sgNodePtr> met;
    {
        OX_CRITICAL_SECTION_SCOPE(tree.m_Lock);
        const mmRay ray(pick->m_pRequest->m_Origin, pick->m_pRequest->m_Direction);
        std::vector<const ggKdNode*> stack{&tree.m_Root};
        while (!stack.empty())
        {
            const ggKdNode* cell = stack.back();
            stack.pop_back();
            if (!mmIntersection::RayIntersectAABB(ray, cell->m_Box))
                continue;
            if (cell->HasChildren())
            {
                stack.push_back(cell->m_pRight);
                stack.push_back(cell->m_pLeft);
                continue;
            }
            // Only leaves are collected: the cells above list the same objects, and taking those
            // too would pick an object several times.
            met.insert(met.end(), cell->m_vObjects.begin(), cell->m_vObjects.end());
        }
    }
    // met holds a reference to each object, so one removed by an earlier handler lives until the
    // loop ends.
    for (const sgNodePtr& object : met)
        if (object)
            KdPickVisit(action, object, 0);
    // The children were handled above; false keeps the walk from visiting them again.
    return false;
}

void ggKdTree::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_KD_TREE, &ggKdTree::s_Cull);
    controller.SetHandler(sgEAction_PICK, ggEClassID_KD_TREE, &ggKdTree::s_Pick);
}

// ---- Debug drawing ----

void ggKdTree::DebugDraw(s32 debugDepth, const BoxSink& sink)
{
    if (!sink)
        return;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    DebugCell(m_Root, debugDepth, false, sink);
}

void ggKdTree::DebugCell(const ggKdNode& cell, s32 debugDepth, bool fullyVisible, const BoxSink& sink)
{
    // The cast to u8 wraps: the root gives -128, stored as 128, and a depth of half an even
    // kMaxDepth gives -64, stored as 192.
    const u8 shade = (u8)((s32)cell.m_uDepth * 128 / kMaxDepth - 128);
    const bool level = debugDepth == -1 || debugDepth == (s32)cell.m_uDepth;
    // CullCell stopped at the visible cell above, so m_iVisibility is not current here. These
    // cells are drawn only when their depth is asked for by number, not with -1.
    if (fullyVisible)
    {
        if (debugDepth >= 0 && debugDepth == (s32)cell.m_uDepth)
            sink(cell.m_Box, KdArgb(shade, shade, shade));
    }
    else if (cell.m_iVisibility == 1)
    {
        if (level)
            sink(cell.m_Box, KdArgb(0, shade, 0));
        fullyVisible = true;
    }
    else if (cell.m_iVisibility == 2)
    {
        if (level)
            sink(cell.m_Box, KdArgb(shade, 0, 0));
    }
    else
        return;
    if (cell.HasChildren())
    {
        DebugCell(*cell.m_pLeft, debugDepth, fullyVisible, sink);
        DebugCell(*cell.m_pRight, debugDepth, fullyVisible, sink);
    }
}

void ggKdTree::DebugDraw(mgShape3D& shapes)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    DebugDraw(flags ? flags->m_iKdTreeDebugDepth : -1, [&shapes](const mmAABB& box, u32 argb) {
        const mgColor colour((u8)(argb >> 16), (u8)(argb >> 8), (u8)argb, (u8)(argb >> 24));
        shapes.DrawFilledBox(box.p0, box.p1, colour, mgColor(0, 0, 0, 0));
    });
}
