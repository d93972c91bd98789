#pragma once
// Traversals: a cull run collects the accepted nodes with their priorities, and every render
// pass then iterates that collection instead of the tree.
#include <vector>

#include "sgNode.h"

class sgAction;
class sgIActionPriority;

class sgTraversal
{
public:
    sgTraversal() = default;
    virtual ~sgTraversal();
    sgTraversal(const sgTraversal&) = delete;
    sgTraversal& operator=(const sgTraversal&) = delete;

    // direction 0 from the first entry, 1 from the last.
    virtual void Iterate(sgAction& action, u32 direction) = 0;
    // The walk of one render pass (its mask): Iterate, unless the traversal leaves out the nodes
    // that the pass's own handlers draw.
    virtual void IteratePass(sgAction& action, u32 direction, u32 passMask);
    virtual void Insert(f32 priority, const sgNodePtr& node) = 0;
    virtual void Clear() = 0;
    // Ends a run; answers the entry count.
    virtual u32 Finish() = 0;
    virtual u32 GetCount() const = 0;

    // The debug switch: the cull lets light nodes into the traversal and the passes drawing it
    // hand the switch to their handlers through the render context (debug shapes of lights).
    void SetDebug(bool on) { m_bDebug = on; }
    bool IsDebug() const { return m_bDebug; }

    // Clear, Visit from the start node, Finish.
    u32 Run(sgIActionPriority& action, const sgNodePtr& start);
    // Inserts the node when the action gives it a priority of 0 or more, then visits the
    // children when it lets the walk descend (the child count is read before each child).
    // Subtrees deeper than the graph limit are reported and skipped.
    void Visit(sgIActionPriority& action, const sgNodePtr& node);

private:
    void VisitAt(sgIActionPriority& action, const sgNodePtr& node, u32 depth);

    bool m_bReportedDepth = false;
    bool m_bDebug = false;
};

// The default traversal: a list of (priority, node) entries sorted by ascending priority with
// a stable sort, so opaque nodes keep their visiting order. The entries lie in one array that
// keeps its room from frame to frame.
class sgTraversalList : public sgTraversal
{
public:
    struct Entry
    {
        f32 m_fPriority;
        sgNodePtr m_pNode;
    };

    void Iterate(sgAction& action, u32 direction) override;
    void Insert(f32 priority, const sgNodePtr& node) override;
    void Clear() override;
    u32 Finish() override;
    u32 GetCount() const override { return (u32)m_Entries.size(); }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};
