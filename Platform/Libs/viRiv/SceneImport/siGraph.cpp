// Imported scenes: the file form, the name index and nodes added by tools.
#include "siGraph.h"

#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

// Holds an imported scene as a tree of owned nodes plus a name index that points into it without
// owning. Reading replaces the whole tree and builds the index only once each record has been
// accepted; a refused read clears both. Tools can instead add nodes singly, and each is placed
// through the same index, so a parent has to be added before its children. Clearing drops index
// and tree together, which keeps the index from pointing at deleted nodes.
siGraph::~siGraph() { Clear(); }

void siGraph::Clear()
{
    m_Index.clear();
    OX_DELETE(m_pRoot);
    m_pRoot = nullptr;
}

bool siGraph::Serialize(oxStreamIO& stream, bool createRoot)
{
    const bool reading = stream.IsLoading();
    u32 version = k_Version;
    if (stream.SerializeU32(version) != 1)
    {
        if (reading)
        {
            OX_ERROR("CORE", "siGraph: the file is empty or cut short");
            Clear();
        }
        return false;
    }
    if (!reading)
        version = k_Version;
    OX_ASSERT_TEXT(version >= k_MinVersion, "CORE", "Version >= 101", "wrong siGraph version");
    if (reading)
        Clear();
    if (!m_pRoot && createRoot)
    {
        m_pRoot = OX_NEW(0) siNode();
        m_pRoot->m_Name = "Root";
    }
    // Reached only without createRoot: a write then ends after the version and succeeds, while a
    // read fails.
    if (!m_pRoot)
        return !reading;
    if (!m_pRoot->Serialize(stream))
    {
        if (reading)
        {
            OX_ERROR("CORE", "siGraph: a node record is cut short or refused; the graph stays empty");
            Clear();
        }
        return false;
    }
    if (reading)
        IndexTree(m_pRoot, 0);
    return true;
}

void siGraph::IndexTree(siNode* node, u32 depth)
{
    // Same limit as the record reader, so a tree that was read is indexed completely.
    if (depth >= siNode::k_MaxDepth)
        return;
    // File order: the children's records come before the node's own fields.
    for (siNode* child : node->m_vChildren)
        IndexTree(child, depth + 1);
    // Assignment replaces an earlier entry, so of two nodes with one name the later visited wins.
    if (!node->m_Name.IsEmpty())
        m_Index[node->m_Name.c_str()] = node;
}

siNode* siGraph::FindNode(const oxString& name) const
{
    if (name.IsEmpty())
        return nullptr;
    const auto it = m_Index.find(name.c_str());
    return it == m_Index.end() ? nullptr : it->second;
}

void siGraph::AddNode(siNode* node)
{
    if (!node)
        return;
    OX_ASSERT_TEXT(!node->m_Name.IsEmpty(), "CORE", "_pNode->m_Name.empty() == false",
                   "Error : can't add node to siGraph, a valid name is required\n");
    if (!node->m_Name.IsEmpty())
        m_Index[node->m_Name.c_str()] = node;
    siNode* parent = FindNode(node->m_ParentName);
    // The node is already indexed, so one that names itself as parent finds itself here and goes
    // to the root instead.
    if (!parent || parent == node)
        parent = m_pRoot;
    if (!parent)
    {
        m_pRoot = node;
        return;
    }
    // Adding the root again must not make it its own child, or walks and deletion would never end.
    if (node == m_pRoot)
        return;
    parent->AddChild(node);
}
