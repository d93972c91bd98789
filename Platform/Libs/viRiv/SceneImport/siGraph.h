#pragma once
// An imported scene: the root node (owned) and an index of every node by name (case-sensitive).
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "siNode.h"

class siGraph
{
public:
    enum : u32
    {
        k_Version = 102,
        k_MinVersion = 101,
    };

    siGraph() = default;
    ~siGraph();
    siGraph(const siGraph&) = delete;
    siGraph& operator=(const siGraph&) = delete;

    // Reads or writes the file form. With createRoot, a graph without a root gets one named
    // "Root" first. A refused read is reported and leaves the graph empty.
    bool Serialize(oxStreamIO& stream, bool createRoot);
    // Null for an empty or unknown name.
    siNode* FindNode(const oxString& name) const;
    // Takes ownership: the node joins the node of its parent name, else the root; without a root
    // it becomes the root. An unnamed node is reported and joins unindexed.
    void AddNode(siNode* node);
    siNode* GetRoot() const { return m_pRoot; }
    void Clear();

private:
    void IndexTree(siNode* node, u32 depth);

    siNode* m_pRoot = nullptr;
    std::unordered_map<std::string, siNode*> m_Index;
};
typedef boost::shared_ptr<siGraph> siGraphPtr;
