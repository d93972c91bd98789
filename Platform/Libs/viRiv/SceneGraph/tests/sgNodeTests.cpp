// Scene-graph nodes, the camera node and the graph engine's root: names, moving children
// between parents, refused loops, and the camera's projection values.
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "sgCamera.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
class SceneNodeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Log.Clear();
    }
    static sgNodePtr Named(const char* name)
    {
        sgNodePtr n = sgNode::s_Create();
        n->SetName(name);
        return n;
    }
    static std::string Children(const sgNode& node)
    {
        std::string out;
        for (u32 i = 0; i < node.GetChildCount(); ++i)
            out += std::string(out.empty() ? "" : ",") + node.GetChild(i)->GetName().c_str();
        return out;
    }

    tfRecordingLog m_Log;
};
} // namespace

TEST_F(SceneNodeTest, NamesAreKeptAndEmptyMeansUnnamed)
{
    sgNodePtr n = Named("House");
    EXPECT_STREQ("House", n->GetName().c_str());
    n->SetName(nullptr);
    EXPECT_STREQ("", n->GetName().c_str());
    EXPECT_EQ(sgEObjectClassID_NODE, n->GetClassID());
    EXPECT_STREQ("Node", n->GetTypeName());
}

TEST_F(SceneNodeTest, AddChildMovesTheChildFromItsOldParent)
{
    sgNodePtr a = Named("a"), b = Named("b");
    sgNodePtr x = Named("x"), y = Named("y");
    sgNode* raw = x.Get();
    ASSERT_TRUE(a->AddChild(x));
    ASSERT_TRUE(a->AddChild(y));
    EXPECT_EQ("x,y", Children(*a));
    EXPECT_EQ(a.Get(), x->GetParent());
    // Moved: gone from the old parent, appended to the new one; the node stays alive.
    x = sgNodePtr();
    ASSERT_TRUE(b->AddChild(sgNodePtr(raw)));
    EXPECT_EQ("y", Children(*a));
    EXPECT_EQ("x", Children(*b));
    EXPECT_EQ(b.Get(), raw->GetParent());
    EXPECT_EQ(1, raw->GetRefCount());
    // Added again to its own parent it goes to the end.
    ASSERT_TRUE(a->AddChild(Named("z")));
    ASSERT_TRUE(a->AddChild(a->GetChild(0)));
    EXPECT_EQ("z,y", Children(*a));
    EXPECT_FALSE(a->GetChild(2));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(SceneNodeTest, ANodeIsNeverPlacedBelowItself)
{
    sgNodePtr top = Named("top"), middle = Named("middle"), leaf = Named("leaf");
    ASSERT_TRUE(top->AddChild(middle));
    ASSERT_TRUE(middle->AddChild(leaf));
    for (const sgNodePtr& parent : {top, middle, leaf})
    {
        SCOPED_TRACE(parent->GetName().c_str());
        m_Log.Clear();
        EXPECT_FALSE(parent->AddChild(top));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    }
    EXPECT_EQ(nullptr, top->GetParent());
    EXPECT_EQ("middle", Children(*top));
    EXPECT_FALSE(top->AddChild(sgNodePtr()));
}

TEST_F(SceneNodeTest, RemovedAndDestroyedParentsLeaveNoParentBehind)
{
    sgNodePtr child = Named("child");
    {
        sgNodePtr parent = Named("parent");
        ASSERT_TRUE(parent->AddChild(child));
        EXPECT_FALSE(parent->RemoveChild(Named("other").Get()));
        EXPECT_TRUE(parent->RemoveChild(child.Get()));
        EXPECT_EQ(nullptr, child->GetParent());
        ASSERT_TRUE(parent->AddChild(child));
    }
    EXPECT_EQ(nullptr, child->GetParent());
    child->DetachFromParent();
    EXPECT_EQ(1, child->GetRefCount());
}

TEST_F(SceneNodeTest, TheCameraNodeStoresItsProjectionInItsCamera)
{
    sgCameraPtr camera = sgCamera::s_Create();
    EXPECT_EQ(sgEObjectClassID_CAMERA, camera->GetClassID());
    EXPECT_STREQ("sgCamera", camera->GetTypeName());
    camera->SetProjection(0.5f, 1.25f, 2.f, 900.f, P3f(0, 1, 0));
    const mgCamera& c = camera->GetCamera();
    EXPECT_FLOAT_EQ(0.5f, c.m_fFov);
    EXPECT_FLOAT_EQ(1.25f, c.m_fAspect);
    EXPECT_FLOAT_EQ(2.f, c.m_fNear);
    EXPECT_FLOAT_EQ(900.f, c.m_fFar);
    EXPECT_EQ(P3f(0, 1, 0), c.m_Up);
}

TEST_F(SceneNodeTest, TheGraphEngineHoldsARootForItsNodes)
{
    sgGraphEngine engine;
    sgNodePtr root = engine.GetRoot();
    ASSERT_TRUE(root);
    sgCameraPtr camera = sgCamera::s_Create();
    ASSERT_TRUE(engine.AddToRoot(sgNodePtr(camera.Get())));
    EXPECT_EQ(root.Get(), camera->GetParent());
    engine.ResetRoot();
    EXPECT_NE(root.Get(), engine.GetRoot().Get());
    EXPECT_EQ(0u, engine.GetRoot()->GetChildCount());
    EXPECT_EQ(1u, root->GetChildCount());
}
