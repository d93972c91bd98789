#pragma once
// The grid record a display object keeps for its node: the flags word the scene grid placed it
// with (bit 0: under the scene grid's root node, out of every index), and the children of a
// surface group that went into the surface grid, so that they can be taken out again although
// they no longer hang under the group. A record made for a node holds a reference to it.
#include <vector>

#include "sgNode.h"

class gsSceneGridObject
{
public:
    static constexpr u32 kUnderRoot = 1;

    gsSceneGridObject() = default;
    explicit gsSceneGridObject(const sgNodePtr& node) : m_pNode(node) {}

    const sgNodePtr& GetNode() const { return m_pNode; }

    u32 GetFlags() const { return m_uFlags; }
    void SetFlags(u32 flags) { m_uFlags = flags; }
    bool IsUnderRoot() const { return (m_uFlags & kUnderRoot) != 0; }

    std::vector<sgNodePtr>& GetGridChildren() { return m_vGridChildren; }

private:
    sgNodePtr m_pNode;
    u32 m_uFlags = 0;
    std::vector<sgNodePtr> m_vGridChildren;
};
