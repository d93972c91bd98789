// The base display component: where LinkNode puts trees, furniture and other nodes and how
// UnlinkNode takes each out again, the lazily made node, the bounding-box message and the
// component's end.
#include <gtest/gtest.h>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cmeMessage.h"
#include "dbCoBaseDisplay.h"
#include "dsSceneManager.h"
#include "ggLodMesh.h"
#include "ggNodeKinds.h"
#include "ggTree.h"
#include "gsSceneGrid.h"
#include "mmAABB.h"
#include "mgMeshTestFixture.h"
#include "mshMesh.h"
#include "sbCoEntityPosition.h"
#include "sgGraphic.h"
#include "sgMesh.h"

namespace
{
// A display component whose node is a plain graphic, made on request, counting its calls.
class TestDisplay : public dbCoBaseDisplay
{
public:
    // Counts the call first, then fills m_spNode when allowed, and calls the base last, since the
    // base reports an assert if m_spNode is still null at that point.
    void CreateNode() override
    {
        ++m_iCreated;
        if (m_bMakes)
            m_spNode = sgNodePtr(sgGraphic::s_Create());
        dbCoBaseDisplay::CreateNode();
    }
    // Only counts and leaves m_spNode alone, so a null node after OnDestroy is the work of
    // OnDestroy itself.
    void DestroyNode() override { ++m_iDestroyed; }
    // Puts a node in place without going through CreateNode, so the counter stays at 0; null is
    // accepted as well.
    void SetNode(const sgNodePtr& node) { m_spNode = node; }

    // Set to false, it makes CreateNode come back without a node.
    bool m_bMakes = true;
    s32 m_iCreated = 0;
    s32 m_iDestroyed = 0;
};

// Adds a component pool and a running scene manager to the mesh fixture; the manager's game scene
// grid is where linked trees and furniture are looked up.
class BaseDisplay : public mgMeshTest
{
protected:
    BaseDisplay() : mgMeshTest(u"BaseDisplay") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_World.AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        Grid().SetLandscapeExtent(1000.f, 1000.f);
        // Drops what the set-up logged, so the tests' assert checks see only their own records.
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Scenes.Stop();
        m_Scenes.Exit();
        mgMeshTest::TearDown();
    }
    // Usable only between the scene manager's start in SetUp and its Exit in TearDown, as the grid
    // is dereferenced unchecked.
    gsSceneGrid& Grid() { return *m_Scenes.GetGameSceneGrid(); }
    static ggFurniturePtr Furniture(s8 group)
    {
        ggFurniturePtr piece(OX_NEW(2) ggFurniture());
        piece->SetGroup(group);
        piece->SetBoundingBox(mmAABB(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, 1.f)));
        piece->SetLocalTransform(P3f(10.f, 10.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
        // Follows SetLocalTransform, so the piece already carries its position of (10, 10, 0) in
        // world space when it is linked.
        piece->UpdateWorldMatrix();
        return piece;
    }
    // The bounding-box message of an entity display, with the flag it is sent with.
    static sbLocalBoundsReply Ask(dbCoBaseDisplay& display, s32 code, s32 type, mmAABB& box)
    {
        // The message carries only the address of this local, so the reply must be filled before
        // OnMessage returns. The box itself is written through m_pBox into the caller's variable.
        sbLocalBoundsReply reply;
        reply.m_pBox = &box;
        cmeMessage message(type, nullptr);
        message.SetParam<sbLocalBoundsReply*>(0, &reply);
        display.OnMessage(code, message);
        return reply;
    }

    ceTestWorld m_World;
    dsSceneManager m_Scenes;
};
} // namespace

TEST_F(BaseDisplay, LinkingWithoutANodeMakesItFirstAndAFailedMakeDropsTheRequest)
{
    TestDisplay display;
    EXPECT_EQ(nullptr, display.GetNode());
    const sgNodePtr child = sgNode::s_Create();
    display.LinkNode(child);
    EXPECT_EQ(1, display.m_iCreated);
    ASSERT_NE(nullptr, display.GetNode());
    EXPECT_EQ(display.GetNode().Get(), child->GetParent());
    // A second link finds the node.
    display.LinkNode(sgNodePtr(sgNode::s_Create()));
    EXPECT_EQ(1, display.m_iCreated);
    EXPECT_EQ(2u, display.GetNode()->GetNbChild());
    // The local pointer keeps the child alive after the unlink, so its parent can still be read.
    display.UnlinkNode(child);
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(0u, m_Log.CountAsserts());

    TestDisplay failing;
    failing.m_bMakes = false;
    const sgNodePtr orphan = sgNode::s_Create();
    failing.LinkNode(orphan);
    // With no node to hang it on, the child is left without a parent; the link is not kept for
    // later.
    EXPECT_EQ(nullptr, failing.GetNode());
    EXPECT_EQ(nullptr, orphan->GetParent());
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ASSERT, "dbCoBaseDisplay::CreateNode : Should have a node to link to...", "m_spNode"));
    // EnsureNode asks again only while there is no node.
    failing.EnsureNode();
    // One call came from LinkNode and one from EnsureNode, as the first left no node behind.
    EXPECT_EQ(2, failing.m_iCreated);
    display.EnsureNode();
    EXPECT_EQ(1, display.m_iCreated);
}

TEST_F(BaseDisplay, TreesAndFurnitureGoToTheGameScenesIndexAndLeaveItFromThere)
{
    TestDisplay display;
    display.EnsureNode();
    // A tree goes into the tree grid and never under the component's node.
    ggTreePtr tree(OX_NEW(2) ggTree());
    tree->SetLocalTransform(P3f(-20.f, 30.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    tree->UpdateWorldMatrix();
    display.LinkNode(sgNodePtr(tree.Get()));
    // Only receives the cell found; the tests use the returned flag and not the number.
    u16 cell = 0;
    EXPECT_TRUE(Grid().GetTreeGrid().GetNodeCell(tree.Get(), cell));
    EXPECT_NE(display.GetNode().Get(), tree->GetParent());
    EXPECT_EQ(0u, display.GetNode()->GetNbChild());
    display.UnlinkNode(sgNodePtr(tree.Get()));
    EXPECT_FALSE(Grid().GetTreeGrid().GetNodeCell(tree.Get(), cell));

    struct Row
    {
        s8 m_iGroup;
        bool m_bCullingTree;
    };
    // Group -99 goes into the culling tree; groups 0 and 3 go into the furniture grid.
    for (const Row& row : {Row{-99, true}, Row{0, false}, Row{3, false}})
    {
        SCOPED_TRACE(row.m_iGroup);
        const ggFurniturePtr piece = Furniture(row.m_iGroup);
        display.LinkNode(sgNodePtr(piece.Get()));
        // Together the two checks demand exactly one home: for group -99 the parent is the culling
        // tree and the furniture grid has no cell for the piece, for the others the reverse.
        EXPECT_EQ(row.m_bCullingTree, piece->GetParent() == Grid().GetKdTree().Get());
        EXPECT_EQ(!row.m_bCullingTree, Grid().GetFurnitureGrid().GetNodeCell(piece.Get(), cell));
        EXPECT_EQ(0u, display.GetNode()->GetNbChild());
        display.UnlinkNode(sgNodePtr(piece.Get()));
        // Checked for both homes, so UnlinkNode has to find out where the piece went and take it
        // out there.
        EXPECT_EQ(nullptr, piece->GetParent());
        EXPECT_FALSE(Grid().GetFurnitureGrid().GetNodeCell(piece.Get(), cell));
    }
}

TEST_F(BaseDisplay, TheBoundingBoxMessageIsAnsweredFromTheNodeOnly)
{
    const mmAABB nodeBox(P3f(-1.f, -2.f, -3.f), P3f(4.f, 5.f, 6.f));
    sgGraphicPtr graphic = sgGraphic::s_Create();
    graphic->SetBoundingBox(nodeBox);
    const mshMeshPtr data = Built("Data/base_display_box.msh", BoxMesh(1.f, 1.f, 12.f));
    ASSERT_TRUE(data);
    const mmAABB meshBox = data->GetBoundingBox();
    // If both boxes ended at the same corner, the mesh row could not tell which of them was
    // returned.
    ASSERT_NE(nodeBox.p1, meshBox.p1);
    sgMeshPtr mesh = sgMesh::s_Create();
    mesh->SetMesh(oxString("box"), data);
    // The mesh node gets the node box too, so an answer taken from the node instead of its mesh
    // data gives the wrong corners and fails.
    mesh->SetBoundingBox(nodeBox);
    // Preloaded into the caller's box; a message that is not answered must leave both corners at 7
    // and 8.
    const mmAABB untouched(P3f(7.f, 7.f, 7.f), P3f(8.f, 8.f, 8.f));
    struct Row
    {
        const char* m_pName;
        sgNodePtr m_pNode;
        s32 m_iCode;
        s32 m_iType;
        const mmAABB* m_pExpected; // null: not answered
    };
    // Only code 0 with type 15 is answered, and only for a graphic or a mesh. The last two rows
    // keep the graphic and change the code or the type alone, so a refusal there cannot come from
    // the node.
    const Row rows[] = {
        {"graphic", sgNodePtr(graphic.Get()), 0, 15, &nodeBox},
        {"mesh box, not the node's", sgNodePtr(mesh.Get()), 0, 15, &meshBox},
        {"plain node", sgNode::s_Create(), 0, 15, nullptr},
        {"no node", sgNodePtr(), 0, 15, nullptr},
        {"other flag", sgNodePtr(graphic.Get()), 2, 15, nullptr},
        {"other message", sgNodePtr(graphic.Get()), 0, 13, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        TestDisplay display;
        // Set directly, since EnsureNode would make a graphic and spoil the row without a node.
        display.SetNode(row.m_pNode);
        mmAABB box = untouched;
        const sbLocalBoundsReply reply = Ask(display, row.m_iCode, row.m_iType, box);
        EXPECT_EQ(row.m_pExpected != nullptr, reply.m_bHandled);
        const mmAABB& expected = row.m_pExpected ? *row.m_pExpected : untouched;
        EXPECT_EQ(expected.p0, box.p0);
        EXPECT_EQ(expected.p1, box.p1);
    }
}

TEST_F(BaseDisplay, DestroyingTwiceHandsTheNodeBackOnce)
{
    TestDisplay display;
    display.EnsureNode();
    // This extra reference keeps the node alive, so the null below means that the component let go
    // of it.
    const sgNodePtr held = display.GetNode();
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(display.OnDestroy());
    EXPECT_EQ(1, display.m_iDestroyed);
    EXPECT_EQ(nullptr, display.GetNode());
    // The second call still reports success but finds no node, so the count of 1 must not rise.
    EXPECT_TRUE(display.OnDestroy());
    EXPECT_EQ(1, display.m_iDestroyed);
    // Nothing saved, and the component stays bound to its pool.
    EXPECT_STREQ("DBCOBASEDISPLAY", display.GetTypeName());
}
