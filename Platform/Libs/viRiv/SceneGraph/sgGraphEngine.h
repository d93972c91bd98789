#pragma once
// The scene-graph engine: it holds the root node of the graph.
#include "sgNode.h"

class sgGraphEngine
{
public:
    sgGraphEngine();
    ~sgGraphEngine();
    sgGraphEngine(const sgGraphEngine&) = delete;
    sgGraphEngine& operator=(const sgGraphEngine&) = delete;

    sgNodePtr GetRoot() const { return m_pRoot; }
    bool AddToRoot(const sgNodePtr& node) { return m_pRoot->AddChild(node); }
    // A new empty root in place of the old one.
    void ResetRoot();

private:
    sgNodePtr m_pRoot;
};
