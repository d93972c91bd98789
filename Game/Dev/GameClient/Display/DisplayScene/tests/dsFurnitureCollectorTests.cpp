// The furniture collector: the nodes it lists stay alive, Stop and its destructor give their
// references back, and the scene manager makes one at Init and frees it at Exit.
#include <gtest/gtest.h>

#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "dsFurnitureCollectorManager.h"
#include "dsSceneManager.h"
#include "oxMem.h"
#include "sgNode.h"

namespace
{
// Measures what the collector holds through reference counts. The fixture keeps one reference to
// each node, so whatever lies above that belongs to the collector, and the nodes can still be
// examined after the collector is gone.
class FurnitureCollector : public dbDisplayTest
{
protected:
    // Three nodes held by the test, each listed once, the second twice.
    void Fill(dsFurnitureCollectorManager& collector)
    {
        for (u32 i = 0; i < 3; ++i)
            m_vNodes.push_back(sgNodePtr(OX_NEW(2) sgNode()));
        for (const sgNodePtr& node : m_vNodes)
            collector.AddNode(node);
        // Duplicates are not merged: three nodes plus this repeat make four entries and the counts
        // 1, 2, 1. The null added next leaves the list unchanged.
        collector.AddNode(m_vNodes[1]);
        collector.AddNode(sgNodePtr());
    }
    // The references above the test's own, per node.
    std::vector<s32> Listed() const
    {
        std::vector<s32> out;
        for (const sgNodePtr& node : m_vNodes)
            out.push_back(node->GetRefCount() - 1);
        return out;
    }

    std::vector<sgNodePtr> m_vNodes;
};
} // namespace

TEST_F(FurnitureCollector, StopEmptiesTheListAndTheDestructorReleasesEveryNode)
{
    const struct
    {
        const char* m_szWhat;
        bool m_bStop;
    } rows[] = {{"stopped, then deleted", true}, {"deleted while listing", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // Fill appends, so the nodes of the previous row must go first or the expected counts of
        // three entries would not match.
        m_vNodes.clear();
        dsFurnitureCollectorManager* collector = OX_NEW(2) dsFurnitureCollectorManager();
        EXPECT_TRUE(collector->GetName().IsEmpty()) << "a nameless manager";
        Fill(*collector);
        EXPECT_EQ(4u, (u32)collector->GetNodes().size()) << "the null node is not listed";
        EXPECT_EQ((std::vector<s32>{1, 2, 1}), Listed());
        if (row.m_bStop)
        {
            EXPECT_TRUE(collector->Stop());
            EXPECT_TRUE(collector->GetNodes().empty());
            EXPECT_EQ((std::vector<s32>{0, 0, 0}), Listed());
            EXPECT_TRUE(collector->Stop()) << "an empty list stops as well";
            // A stopped collector still accepts nodes. This one also gives the destructor
            // something to release in the row that called Stop.
            collector->AddNode(m_vNodes[2]);
            EXPECT_EQ((std::vector<s32>{0, 0, 1}), Listed());
        }
        OX_DELETE(collector);
        EXPECT_EQ((std::vector<s32>{0, 0, 0}), Listed()) << "every reference given back";
    }
}

// Runs Init and Exit twice on one manager without Ignite, as the collector does not depend on the
// scenes.
TEST_F(FurnitureCollector, TheSceneManagerMakesOneAtInitAndFreesItAtExit)
{
    dsSceneManager scenes;
    EXPECT_EQ(nullptr, scenes.GetFurnitureCollector());
    ASSERT_TRUE(scenes.Init());
    dsFurnitureCollectorManager* collector = scenes.GetFurnitureCollector();
    ASSERT_NE(nullptr, collector);
    Fill(*collector);
    EXPECT_EQ((std::vector<s32>{1, 2, 1}), Listed());
    // From here the local collector pointer is dangling; only the manager's getter and the nodes'
    // counts may be used.
    EXPECT_TRUE(scenes.Exit());
    EXPECT_EQ(nullptr, scenes.GetFurnitureCollector());
    EXPECT_EQ((std::vector<s32>{0, 0, 0}), Listed()) << "freed with its nodes' references";
    // The new collector must start with an empty list, though the fixture still holds the three
    // nodes from before.
    ASSERT_TRUE(scenes.Init());
    EXPECT_NE(nullptr, scenes.GetFurnitureCollector()) << "a new one at the next Init";
    EXPECT_TRUE(scenes.GetFurnitureCollector()->GetNodes().empty());
    EXPECT_TRUE(scenes.Exit());
}
