#pragma once
// The culling tree node: it holds many city objects as its children and indexes them in a
// two-dimensional kd-tree over the ground plane, so that the view cull and the cursor's pick
// visit only the cells that matter. Each cell lists every object of its subtree, keeps the
// union of their world boxes and its biggest object; objects are routed by one point, so an
// object straddling a split plane lives in exactly one child and child boxes may overlap.
// The tree remembers where each indexed node sits (its leaf and its slot in every cell above),
// so a removal goes straight to those slots instead of searching the lists.
#include <functional>
#include <mutex>
#include <unordered_map>

#include "ggNodeKinds.h"
#include "mmAABB.h"
#include "oxCriticalSection.h"
#include "oxVector.h"

class mgShape3D;
class sgAction;
class sgActionCtrl;

class ggKdNode
{
public:
    ggKdNode() = default;
    explicit ggKdNode(u8 depth) : m_uDepth(depth) {}
    ~ggKdNode() { DeleteChildren(); }
    ggKdNode(const ggKdNode&) = delete;
    ggKdNode& operator=(const ggKdNode&) = delete;

    bool HasChildren() const { return m_pLeft != nullptr; }
    void DeleteChildren();

    // Last culling classification: 0 outside, 1 inside, 2 intersecting.
    s32 m_iVisibility = 0;
    // The subtree's objects in the order they came. A removal leaves an empty slot there, so that
    // the others keep their places; the slots are closed, in order, once they are half the list.
    // m_uCount counts the objects held.
    oxVector<sgNodePtr> m_vObjects;
    // Beside each slot, the world box and radius its object was indexed with: a leaf's bounds are
    // recomputed from them without asking every object again.
    struct Bound
    {
        mmAABB m_Box;
        f32 m_fRadius = 0.f;
    };
    oxVector<Bound> m_vBounds;
    u32 m_uCount = 0;
    ggKdNode* m_pParent = nullptr;
    mmAABB m_Box;
    sgNodePtr m_pBiggest;
    ggKdNode* m_pLeft = nullptr;
    ggKdNode* m_pRight = nullptr;
    u8 m_uDepth = 0;
    // x is used at even depths, y at odd depths.
    f32 m_afSplit[2] = {0.f, 0.f};
};

class ggKdTree : public ggTGraphicKind<ggEClassID_KD_TREE, true>
{
public:
    static constexpr u32 kLeafThreshold = 50;
    static constexpr u8 kMaxDepth = 15;
    static constexpr u8 kMaxImbalance = 2;

    ggKdTree() = default;
    ~ggKdTree() override;
    oxString& GetTypeName(oxString& out) const override;

    // Indexes the node and makes it a child of the tree. A node whose local box is empty or
    // holds a NaN is reported and left out; a node already a child changes nothing. In deferred
    // mode the node is only queued. False when the node did not go in (queued counts as in).
    bool Insert(const sgNodePtr& node);
    // Takes the node out of the cells and detaches it (queued in deferred mode).
    void Remove(const sgNodePtr& node);
    // Remove then Insert for an indexed child whose box changed, the node left where it is among
    // the children. False, nothing changed, in deferred mode, for a node the tree does not index
    // or whose local box is empty or holds a NaN.
    bool Reindex(const sgNodePtr& node);
    // Switching it off replays the queued removals first, then the queued insertions.
    void SetDeferred(bool on);
    bool IsDeferred() const;
    // Rebuilds the subtrees whose children's deepest leaves differ by more than the allowed
    // imbalance; once a frame, when an insertion or removal happened.
    void Rebalance();
    // Deletes the cells and removes every child node.
    void Clear();

    // The measures the tree uses: for a graphic node its world sphere's centre and radius and its
    // local box placed by its world matrix; for any other node its world position (radius 0).
    static P3f s_Position(sgNode& node);
    static f32 s_Radius(sgNode& node);
    static void s_WorldBox(sgNode& node, mmAABB& out);

    // The cull handler (class 40): without the render flag CullingKdTree the tree is not visible
    // and the ordinary traversal visits its children; otherwise the cells are classified against
    // the view and the objects of the visible ones are handed to the traversal.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    // The pick handler (class 40): every object of the leaves whose box the ray meets is visited
    // by the pick action; the tree's children are not visited again.
    static bool s_Pick(const sgNodePtr& node, void* param, sgAction& action);
    static void s_RegisterHandlers(sgActionCtrl& controller);

    // The boxes of the classified cells, each with its colour (ARGB), for the debug view; a
    // debug depth of -1 shows every level, another value that level only.
    typedef std::function<void(const mmAABB& box, u32 argb)> BoxSink;
    void DebugDraw(s32 debugDepth, const BoxSink& sink);
    // The same through the engine's debug shapes, with the render flags' debug depth.
    void DebugDraw(mgShape3D& shapes);

    const ggKdNode& GetRoot() const { return m_Root; }
    bool IsDirty() const { return m_bDirty; }

private:
    // An indexed node's leaf, the world box its cells took in, and for each depth from the root
    // to that leaf, its slot in the cell of that depth on its way down.
    struct Place
    {
        ggKdNode* m_pLeaf = nullptr;
        mmAABB m_Box;
        u32 m_auSlot[kMaxDepth + 1] = {};
    };

    void InsertLocked(const sgNodePtr& node);
    static ggKdNode* InsertDown(ggKdNode* cell, const sgNodePtr& node, Place& place);
    bool TrySplit(ggKdNode& leaf);
    void Split(ggKdNode& cell);
    void RemoveLocked(const sgNode* node);
    // The removal's walk over the cells from the node's leaf up.
    void RemoveFromCells(const Place& place, const sgNode* node);
    void Compact(ggKdNode& cell);
    void AdoptAsLeaf(ggKdNode& cell);
    static void RecomputeBounds(ggKdNode& cell);
    static u32 DeepestLeaf(const ggKdNode& cell);
    void RebalanceCell(ggKdNode& cell);
    void RebuildCell(ggKdNode& cell);
    void CullCell(ggKdNode& cell, void* param, sgAction& action);
    static void Emit(const ggKdNode& cell, bool allVisible, void* param, sgAction& action);
    static void PickCell(const ggKdNode& cell, sgAction& action);
    static void DebugCell(const ggKdNode& cell, s32 debugDepth, bool fullyVisible, const BoxSink& sink);

    u32 m_uLeafThreshold = kLeafThreshold;
    u8 m_uMaxDepth = kMaxDepth;
    u8 m_uMaxImbalance = kMaxImbalance;
    bool m_bDirty = false;
    ggKdNode m_Root;
    // Guarded by m_Lock with the cells.
    std::unordered_map<const sgNode*, Place> m_Places;
    mutable oxCriticalSection m_Lock;
    // The queues and the deferred switch have their own lock: the display's visibility job may
    // switch deferred mode off its worker while the main thread inserts.
    mutable std::mutex m_QueueLock;
    oxVector<sgNodePtr> m_vPendingInsertions;
    oxVector<sgNodePtr> m_vPendingRemovals;
    bool m_bDeferred = false;
};
typedef oxRefPtr<ggKdTree> ggKdTreePtr;
