// Scene-graph nodes: names and the parent and child links.
#include "sgNode.h"

#include <algorithm>

#include "oxLog.h"
#include "oxMem.h"

sgNode::sgNode() = default;

sgNode::~sgNode()
{
    oxCriticalSectionScope guard(m_ChildrenLock);
    for (const sgNodePtr& child : m_vChildren)
        if (child)
            child->m_pParent = nullptr;
}

sgNodePtr sgNode::s_Create() { return sgNodePtr(OX_NEW(20) sgNode()); }

void sgNode::SetName(const char* name) { m_Name = oxFixedString(name ? name : ""); }

bool sgNode::IsAncestorOrSelf(const sgNode* node) const
{
    for (const sgNode* n = this; n; n = n->m_pParent)
        if (n == node)
            return true;
    return false;
}

bool sgNode::AddChild(const sgNodePtr& child)
{
    if (!child)
        return false;
    // A loop in the tree would never end a walk up or down it.
    if (IsAncestorOrSelf(child.Get()))
    {
        OX_ERROR("SCENEGRAPH", "sgNode::AddChild: a node cannot be placed below itself");
        return false;
    }
    // The reference is kept across the detachment, which drops the old parent's one.
    const sgNodePtr keep = child;
    oxCriticalSectionScope guard(m_ChildrenLock);
    child->DetachFromParent();
    m_vChildren.push_back(keep);
    child->m_pParent = this;
    return true;
}

bool sgNode::RemoveChild(sgNode* child)
{
    oxCriticalSectionScope guard(m_ChildrenLock);
    auto it =
        std::find_if(m_vChildren.begin(), m_vChildren.end(), [child](const sgNodePtr& c) { return c.Get() == child; });
    if (!child || it == m_vChildren.end())
        return false;
    child->m_pParent = nullptr;
    m_vChildren.erase(it);
    return true;
}

void sgNode::DetachFromParent()
{
    if (m_pParent)
        m_pParent->RemoveChild(this);
}

u32 sgNode::GetChildCount() const
{
    oxCriticalSectionScope guard(m_ChildrenLock);
    return (u32)m_vChildren.size();
}

sgNodePtr sgNode::GetChild(u32 index) const
{
    oxCriticalSectionScope guard(m_ChildrenLock);
    return index < m_vChildren.size() ? m_vChildren[index] : sgNodePtr();
}
