#pragma once
// A scene visitor: Accept walks a node and, while the visitor answers true for a node, that
// node's children, depth first in child order. The visitor keeps what it finds; the answer
// only says whether to go below the node. The base holds the three values a visitor is made
// with (a data pointer, a count and a second data pointer, null and 0 unless given).
#include "oxTypes.h"
#include "sgNode.h"

class sgNodeVisitor
{
public:
    sgNodeVisitor() = default;
    sgNodeVisitor(const void* data, u32 count, const void* second) : m_pData(data), m_uCount(count), m_pSecond(second)
    {}
    virtual ~sgNodeVisitor() = default;
    sgNodeVisitor(const sgNodeVisitor&) = default;
    sgNodeVisitor& operator=(const sgNodeVisitor&) = default;

    // True: the node's children are visited next.
    virtual bool Visit(const sgNodePtr& node) = 0;
    // Called once after a walk of Accept ends; nothing in the base.
    virtual void OnWalkEnd() {}

    // The node, then, while the answers are true, its children; a null node is not visited.
    void Accept(const sgNodePtr& node);

    const void* GetData() const { return m_pData; }
    u32 GetCount() const { return m_uCount; }
    const void* GetSecondData() const { return m_pSecond; }

private:
    void Walk(const sgNodePtr& node);

    const void* m_pData = nullptr;
    u32 m_uCount = 0;
    const void* m_pSecond = nullptr;
};
