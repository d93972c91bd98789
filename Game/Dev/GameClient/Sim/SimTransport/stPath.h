#pragma once
// One route found through the traffic graph, in travel order, with the mode
// used on each stretch.
#include "oxVector.h"
#include "stCompressedPathNode.h"
#include "stPathNode2.h"

class stCoPath;
class smtMetaJunction;

class stPath
{
public:
    explicit stPath(stCoPath* owner = nullptr) : m_pOwner(owner) {}
    stPath(const stPath&) = delete;
    stPath& operator=(const stPath&) = delete;
    virtual ~stPath() = default;

    // The nodes whatever the path's state (for the metatracks' bookkeeping).
    const oxVector<stPathNode2>& GetNodeList() const { return m_vNode; }
    oxVector<stPathNode2>& GetNodeList() { return m_vNode; }

protected:
    stCoPath* m_pOwner = nullptr;
    oxVector<stPathNode2> m_vNode;
};
