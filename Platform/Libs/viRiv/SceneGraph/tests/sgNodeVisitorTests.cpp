// The scene visitor's walk: a node, then its children in order, depth first, while the visitor
// answers true for the node; the end hook once a walk; the three values a visitor is made with.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "sgNode.h"
#include "sgNodeVisitor.h"

namespace
{
// Writes down the nodes it is handed and goes below those whose name is not "stop".
class sgTestVisitor : public sgNodeVisitor
{
public:
    using sgNodeVisitor::sgNodeVisitor;
    bool Visit(const sgNodePtr& node) override
    {
        m_vSeen.push_back(node->GetName().c_str());
        return std::string(node->GetName().c_str()) != "stop";
    }
    void OnWalkEnd() override { ++m_uEnds; }
    std::vector<std::string> m_vSeen;
    u32 m_uEnds = 0;
};

sgNodePtr sgTestNamed(const char* name, std::initializer_list<sgNodePtr> children = {})
{
    sgNodePtr node = sgNode::s_Create();
    node->SetName(name);
    for (const sgNodePtr& child : children)
        node->AddChild(child);
    return node;
}
} // namespace

TEST(NodeVisitor, TheWalkGoesBelowANodeOnlyWhileTheVisitorAnswersTrue)
{
    const sgNodePtr root =
        sgTestNamed("root", {sgTestNamed("a", {sgTestNamed("a1"), sgTestNamed("a2")}),
                             sgTestNamed("stop", {sgTestNamed("hidden", {sgTestNamed("deeper")})}), sgTestNamed("b")});
    sgTestVisitor visitor;
    visitor.Accept(root);
    EXPECT_EQ((std::vector<std::string>{"root", "a", "a1", "a2", "stop", "b"}), visitor.m_vSeen);
    EXPECT_EQ(1u, visitor.m_uEnds);
    visitor.Accept(sgNodePtr());
    EXPECT_EQ(6u, visitor.m_vSeen.size()) << "a null node is not visited";
    EXPECT_EQ(2u, visitor.m_uEnds);

    EXPECT_EQ(nullptr, visitor.GetData());
    EXPECT_EQ(0u, visitor.GetCount());
    const int values[2] = {1, 2};
    sgTestVisitor given(values, 2, &root);
    EXPECT_EQ(values, given.GetData());
    EXPECT_EQ(2u, given.GetCount());
    EXPECT_EQ(&root, given.GetSecondData());
}
