// The road and junction scene nodes under the display's cull: which of them the transport
// display is handed (the display traversal's road list), what their cull answers, and that
// their pick reports no hit of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "dsDisplayTraversal.h"
#include "ggRoad.h"
#include "mgCamera.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"

namespace
{
class TransportLineNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pController = sgActionCtrlPtr(OX_NEW(2) sgActionCtrl());
        ggInheritNodeHandlers(*m_pController);
        ggRegisterRoadNodeHandlers(*m_pController);
        // A perspective camera at the origin looking along +x.
        mgCamera camera;
        camera.m_Position = P3f(0.f, 0.f, 0.f);
        camera.m_Target = P3f(1.f, 0.f, 0.f);
        camera.m_Up = P3f(0.f, 0.f, 1.f);
        camera.m_fFov = 0.5f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 1000.f;
        m_Context.SetCamera(camera);
        m_Context.m_pCamera = nullptr;
        m_Context.m_pTraversal = &m_Traversal;
        m_pRoot = sgNode::s_Create();
    }
    // Hung under the root, its sphere at the point (in the frustum ahead of the camera on +x).
    template <class Node>
    oxRefPtr<Node> Add(const P3f& centre, bool hidden)
    {
        oxRefPtr<Node> node(OX_NEW(2) Node());
        node->SetBoundingSphere(centre, 0.1f);
        node->SetHidden(hidden);
        m_pRoot->AddChild(sgNodePtr(node.Get()));
        return node;
    }
    void Cull()
    {
        sgIActionPriority& cull = *m_pController->GetCullAction();
        cull.SetParam(&m_Context);
        m_Traversal.ClearRoadList();
        m_Traversal.Run(cull, m_pRoot);
        cull.SetParam(nullptr);
    }
    bool Listed(const sgNodePtr& node) const
    {
        const oxVector<sgNodePtr>& list = m_Traversal.GetRoadList();
        return std::find(list.begin(), list.end(), node) != list.end();
    }
    // The node's own cull answer, as the cull action calls it.
    bool Visit(const sgNodePtr& node)
    {
        sgIActionPriority& cull = *m_pController->GetCullAction();
        cull.SetParam(&m_Context);
        m_Context.m_bAccepted = true;
        const bool answer = cull.GetHandler(node->GetClassID())(node, &m_Context, cull);
        cull.SetParam(nullptr);
        return answer;
    }

    sgActionCtrlPtr m_pController;
    sgCullContext m_Context;
    dsDisplayTraversal m_Traversal;
    sgNodePtr m_pRoot;
};

TEST_F(TransportLineNodes, KindsNamesAndShadows)
{
    ggRoadPtr road(OX_NEW(2) ggRoad());
    ggJunctionPtr junction(OX_NEW(2) ggJunction());
    oxString name;
    EXPECT_STREQ("ggRoad", road->GetTypeName(name).c_str());
    EXPECT_STREQ("ggJunction", junction->GetTypeName(name).c_str());
    EXPECT_EQ(57u, road->GetClassID());
    EXPECT_EQ(58u, junction->GetClassID());
    EXPECT_TRUE(road->IsClassCompatible(57) && road->IsClassCompatible(sgEObjectClassID_GRAPHIC));
    EXPECT_FALSE(road->IsClassCompatible(58));
    EXPECT_TRUE(road->IsShadowCast());
    EXPECT_FALSE(junction->IsShadowCast());
}

TEST_F(TransportLineNodes, OnlyShownNodesInTheFrustumReachTheTransportDisplay)
{
    const ggRoadPtr shown = Add<ggRoad>(P3f(50.f, 0.f, 0.f), false);
    const ggRoadPtr hidden = Add<ggRoad>(P3f(50.f, 0.f, 0.f), true);
    const ggRoadPtr away = Add<ggRoad>(P3f(-50.f, 0.f, 0.f), false);
    const ggJunctionPtr junction = Add<ggJunction>(P3f(50.f, 1.f, 0.f), false);
    const ggJunctionPtr awayJunction = Add<ggJunction>(P3f(0.f, 50.f, 0.f), false);
    // A node's Visible flag from an earlier frame does not carry it through.
    awayJunction->SetVisible(true);
    away->SetVisible(true);
    hidden->SetVisible(true);
    Cull();
    EXPECT_TRUE(Listed(sgNodePtr(shown.Get())));
    EXPECT_TRUE(Listed(sgNodePtr(junction.Get())));
    EXPECT_EQ(2u, m_Traversal.GetRoadList().size());
    // Neither drawn by the traversal itself nor handed to the transport display.
    EXPECT_EQ(0u, m_Traversal.GetCount());
    EXPECT_FALSE(Listed(sgNodePtr(hidden.Get())));
    EXPECT_FALSE(hidden->IsVisible());
    // The junction outside the frustum went through the plain cull (its flag cleared).
    EXPECT_FALSE(Listed(sgNodePtr(awayJunction.Get())));
    EXPECT_FALSE(awayJunction->IsVisible());
    EXPECT_FALSE(Listed(sgNodePtr(away.Get())));
}

TEST_F(TransportLineNodes, TheCullAnswers)
{
    struct Case
    {
        const char* m_szWhat;
        bool m_bJunction;
        P3f m_Centre;
        bool m_bHidden;
        bool m_bAnswer;
        bool m_bAccepted;
    } cases[] = {
        // A road answers the plain cull's answer: a graphic without graphics children says false.
        {"shown road", false, P3f(50.f, 0.f, 0.f), false, false, true},
        {"hidden road", false, P3f(50.f, 0.f, 0.f), true, false, false},
        {"road outside", false, P3f(-50.f, 0.f, 0.f), false, false, false},
        // A junction answers its Visible flag.
        {"shown junction", true, P3f(50.f, 0.f, 0.f), false, true, true},
        {"hidden junction", true, P3f(50.f, 0.f, 0.f), true, false, false},
        {"junction outside: visited, not collected", true, P3f(0.f, -50.f, 0.f), false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        sgNodePtr node = c.m_bJunction ? sgNodePtr(Add<ggJunction>(c.m_Centre, c.m_bHidden).Get())
                                       : sgNodePtr(Add<ggRoad>(c.m_Centre, c.m_bHidden).Get());
        EXPECT_EQ(c.m_bAnswer, Visit(node));
        EXPECT_EQ(c.m_bAccepted, m_Context.m_bAccepted);
    }
}

TEST_F(TransportLineNodes, PickReportsNoHitOfItsOwn)
{
    const ggRoadPtr road = Add<ggRoad>(P3f(50.f, 0.f, 0.f), false);
    const ggJunctionPtr junction = Add<ggJunction>(P3f(50.f, 0.f, 0.f), false);
    sgPickRequest request;
    oxVector<sgPickHit> hits;
    sgPickParam param{&request, &hits};
    sgAction& pick = *m_pController->GetAction(sgEAction_PICK);
    for (const sgNodePtr& node : {sgNodePtr(road.Get()), sgNodePtr(junction.Get())})
    {
        const u32 references = node->GetRefCount();
        EXPECT_FALSE(pick.GetHandler(node->GetClassID())(node, &param, pick));
        EXPECT_EQ(references, node->GetRefCount());
    }
    EXPECT_TRUE(hits.empty());
}
} // namespace
