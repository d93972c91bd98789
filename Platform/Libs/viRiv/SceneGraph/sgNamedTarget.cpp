// A target node with its name.
#include "sgNamedTarget.h"

#include "sgGraphEngine.h"

void sgNamedTarget::Set(const sgNodePtr& node)
{
    m_pNode = node;
    if (node)
        m_Name = node->GetName();
}

void sgNamedTarget::Resolve(sgGraphEngine& engine, const sgNodePtr& graph)
{
    if (m_Name.IsEmpty())
        return;
    // The search fills a local, so a failed lookup cannot clear a node that is already bound.
    sgNodePtr found;
    engine.FindNodeByName(found, m_Name, graph);
    if (found)
        m_pNode = found;
}

const oxString& sgNamedTarget::RefreshName()
{
    // Picks up a rename made since binding, and the node's own letter case, which Resolve does not
    // copy into m_Name.
    if (m_pNode)
        m_Name = m_pNode->GetName();
    return m_Name;
}
