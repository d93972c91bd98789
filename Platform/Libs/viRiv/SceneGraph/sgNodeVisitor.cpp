#include "sgNodeVisitor.h"

void sgNodeVisitor::Accept(const sgNodePtr& node)
{
    Walk(node);
    OnWalkEnd();
}

void sgNodeVisitor::Walk(const sgNodePtr& node)
{
    if (!node || !Visit(node))
        return;
    // Each child is fetched in turn: a visitor may take children away below the node.
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = node->FindChild(i);
        if (!child)
            break;
        Walk(child);
    }
}
