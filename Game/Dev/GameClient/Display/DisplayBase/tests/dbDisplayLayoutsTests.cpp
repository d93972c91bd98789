// The display's tick: the display's layout manager reads the visibility settings at Ignite and, on
// each update, hands the candidates of the drawn traversal to its visibility manager; the active
// route's blink runs down with the real time of each tick.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "dbDisplayTestSupport.h"
#include "dltLayoutVisibilityManager.h"
#include "dsDisplayTraversal.h"
#include "dsNodeUserData.h"
#include "dtTransportRouteManager.h"
#include "ggSurface.h"
#include "sgGraphEngine.h"
#include "sltCoLayouts.h"
#include "sltLayoutInstance.h"

namespace
{
class FrameLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    sltLayoutInstance* GetLayoutInstance() const override { return m_pCurrent; }
    sltLayoutInstance* m_pCurrent = nullptr;
};

class LayoutDisplayFrame : public dbDisplayTest
{
protected:
    void TearDown() override
    {
        m_pDisplay.reset();
        m_pWorld.reset();
        dbDisplayTest::TearDown();
    }
    std::unique_ptr<ceTestWorld> m_pWorld;
};

TEST_F(LayoutDisplayFrame, TheTickHandsTheDrawnBuildingsToTheVisibilityManager)
{
    Settings("<Layout><VisibilityEnabled Type=\"s32\">1</VisibilityEnabled>"
             "<VisibilityNearDistance Type=\"f32\">5</VisibilityNearDistance></Layout>");
    m_pWorld = std::make_unique<ceTestWorld>();
    m_pWorld->AddPool<FrameLayouts>("SLTCOLAYOUTS", 18);
    ceEntity entity;
    ASSERT_TRUE(entity.Init(m_pWorld->AddPrototype(m_pWorld->AddPattern("LAID", {"SLTCOLAYOUTS"}))));
    auto* layouts = static_cast<FrameLayouts*>(entity.GetComponent(18));
    ASSERT_NE(nullptr, layouts);
    sltLayoutInstance instance;
    layouts->m_pCurrent = &instance;

    dbTestDisplay& display = StartDisplay();
    dltLayoutVisibilityManager* visibility = display.GetLayoutManager()->GetVisibilityManager();
    ASSERT_NE(nullptr, visibility);
    EXPECT_EQ(dltEVisibilityMode_KNOWN, visibility->GetMode());
    EXPECT_EQ(25.0f, visibility->GetNearSquaredDistance());

    // A surface the last cull accepted, owned by the entity.
    auto* drawn = dynamic_cast<dsDisplayTraversal*>(display.GetSceneObject()->GetTraversal2());
    ASSERT_NE(nullptr, drawn);
    dsNodeUserData owner;
    owner.SetOwner(dsNodeUserData::eOwner_ENTITY, &entity);
    sgNodePtr node(OX_NEW(0) ggSurface());
    node->SetUserData(&owner);
    drawn->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).push_back(node);
    cglTimeDesc time;
    time.m_uFrame = 12;
    display.OnUpdate(time);
    const dltLayoutVisibilityState* state = visibility->FindState(layouts);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(dltEVisibilityState_NEAR, state->m_iState);
    EXPECT_EQ(12, state->m_iStateFrameID);
    drawn->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).clear();
    node->SetUserData(nullptr);
    entity.Destroy();
}

TEST_F(LayoutDisplayFrame, TheTickRunsTheActiveRoutesBlinkDownInRealTime)
{
    dbTestDisplay& display = StartDisplay();
    dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance();
    ASSERT_NE(nullptr, routes) << "the transport display makes the route display";
    ceComponent route;
    routes->SetActiveRoute(&route, 3, 0.6f);
    // From 1.8 s left: 0.4 s later 1.4 s are left (lit), 0.3 s more paused 1.1 s (dark), then
    // the rest runs out and the route stops blinking.
    const struct
    {
        f32 m_fDelta;
        bool m_bPaused;
        f32 m_fLeft;
        bool m_bLit;
    } rows[] = {{0.4f, false, 1.4f, true}, {0.3f, true, 1.1f, false}, {2.0f, false, 0.0f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_fLeft);
        cglTimeDesc time;
        time.m_fDeltaTime = row.m_fDelta;
        time.m_bPaused = row.m_bPaused;
        display.OnUpdate(time);
        EXPECT_NEAR(row.m_fLeft, routes->GetBlinkTimeLeft(), 1e-5f);
        EXPECT_EQ(row.m_bLit, routes->IsBlinkLit());
    }
    EXPECT_FALSE(routes->IsBlinking());
    routes->SetActiveRoute(nullptr, 0, 0.0f);
}
} // namespace
