// The context manager fed by the display frame: the shipped sample depot and a road node, placed
// in the game scene and culled by the display on the GL back end, reach the manager's sets
// through the drawn traversal's building and road lists when the camera sees them, and stay
// out of them when it looks elsewhere; a switch to a camera without live content keeps the
// bindings while the display's screenshot manager is capturing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../Display/DisplayObject/tests/doSampleDepotPixelFixture.h"
#include "cglTimeDesc.h"
#include "dsDisplayTraversal.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "ggRoad.h"
#include "gsSceneGrid.h"
#include "dbScreenshotManager.h"
#include "lbLiveLinks.h"
#include "lsnBinding.h"
#include "lsnContextController.h"
#include "lsnCoContext.h"
#include "lsnContextManager.h"
#include "sgGraphEngine.h"
#include "stCoTransportLine.h"

namespace
{
const mgCamera* g_pDisplayWorldCamera = nullptr;
// Whether the current camera shows live content.
bool g_bDisplayWorldLive = true;

bool DisplayWorldEyeTarget(P3f& eye, P3f& target)
{
    if (!g_pDisplayWorldCamera)
        return false;
    eye = g_pDisplayWorldCamera->m_Position;
    target = g_pDisplayWorldCamera->m_Target;
    return true;
}

// Every kind of live content, within a reach that leaves the choice to the cull.
bool DisplayWorldCameraData(lbLiveCameraData& out)
{
    out = lbLiveCameraData();
    out.m_LiveData.m_bSayneteVisible = g_bDisplayWorldLive;
    out.m_LiveData.m_bVehicleVisible = g_bDisplayWorldLive;
    out.m_LiveData.m_bPedestrianVisible = g_bDisplayWorldLive;
    out.m_LiveData.m_uDistanceMax = 100000;
    return true;
}

// A binding that counts its deletions.
class DisplayWorldBinding : public lsnBinding
{
public:
    explicit DisplayWorldBinding(u32& deletions) : m_rDeletions(deletions) {}
    ~DisplayWorldBinding() override { ++m_rDeletions; }

private:
    u32& m_rDeletions;
};

class ContextManagerDisplay : public doSampleDepotPixelTest
{
protected:
    ContextManagerDisplay() : doSampleDepotPixelTest(u"ContextManagerDisplay") {}
    void SetUp() override
    {
        doSampleDepotPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_SavedLinks = lbLiveLinks::s_Get();
        g_pDisplayWorldCamera = &m_Camera;
        g_bDisplayWorldLive = true;
        lbLiveLinks::s_Get().m_pfnCameraEyeTarget = &DisplayWorldEyeTarget;
        lbLiveLinks::s_Get().m_pfnCameraData = &DisplayWorldCameraData;
        lsnContextManager::s_SetEnabled(true);
        lsnContextManager::s_SetSuspended(false);
        m_fnMorePools = [this](ceTestWorld& world, std::vector<std::string>& components) {
            world.AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE, 0, nullptr,
                                        &m_Manager);
            world.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
            components.push_back(lsnCoContext::s_szTypeName);
            m_pRoadPrototype =
                world.AddPrototype(world.AddPattern("ROAD", {"STCOTRANSPORTLINE", lsnCoContext::s_szTypeName}));
        };
        ASSERT_TRUE(m_Manager.Init());
        ASSERT_TRUE(m_Manager.Ignite(cmIgniteContext()));
        m_bStarted = true;
    }
    void TearDown() override
    {
        if (m_pRoadNode)
        {
            if (dsSceneManager* scenes = dsSceneManager::s_FindInstance())
                if (gsSceneGrid* grid = scenes->GetGameSceneGrid().Get())
                    grid->Remove(m_pRoadNode, m_RoadRecord.GetGridObject().get());
            m_pRoadNode->DetachFromParent();
            m_pRoadNode->SetUserData(nullptr);
            m_RoadRecord.Release();
            m_pRoadNode = nullptr;
        }
        // Disabled first, so that its context leaves the manager's sets before it is freed.
        if (m_pRoad)
        {
            m_pRoad->Disable();
            m_pRoad->Destroy();
        }
        m_pRoad.reset();
        // The contexts go while their manager still runs, the manager before the registry.
        ceTestWorld::DestroyEntities(m_vEntities);
        if (m_bStarted)
        {
            m_Manager.Stop();
            m_Manager.Exit();
            lbLiveLinks::s_Get() = m_SavedLinks;
            g_pDisplayWorldCamera = nullptr;
        }
        doSampleDepotPixelTest::TearDown();
    }
    // A road entity whose path runs along the x axis from 8 to 12 and whose road node, owned by
    // its line component, stands in the game scene around (10, 0).
    ceEntity* PlaceRoad()
    {
        m_pRoad = std::make_unique<ceEntity>();
        EXPECT_TRUE(m_pRoad->Init(m_pRoadPrototype));
        m_pRoad->Enable();
        auto* line = static_cast<stCoTransportLine*>(m_pRoad->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        EXPECT_NE(nullptr, line);
        if (!line)
            return nullptr;
        for (f32 x : {8.f, 12.f})
        {
            stTransportSection section;
            section.SetStart(P3f(x, 0.f, 0.f));
            line->EditSections().push_back(section);
        }
        ggRoadPtr road(OX_NEW(2) ggRoad());
        m_pRoadNode = sgNodePtr(road.Get());
        m_RoadRecord.SetOwner(dsNodeUserData::eOwner_COMPONENT, line);
        m_RoadRecord.Register(m_pRoadNode);
        m_pRoadNode->SetUserData(&m_RoadRecord);
        road->SetBoundingBox(mmAABB(P3f(-2.f, -1.f, 0.f), P3f(2.f, 1.f, 0.5f)));
        road->SetBoundingSphere(P3f(0.f, 0.f, 0.f), 2.5f);
        road->SetLocalTransform(P3f(10.f, 0.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
        road->Invalidate();
        dsSceneManager* scenes = dsSceneManager::s_FindInstance();
        gsSceneGrid* grid = scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
        EXPECT_NE(nullptr, grid);
        if (grid)
        {
            EXPECT_TRUE(grid->Insert(m_pRoadNode, m_RoadRecord.GetGridObject().get(), 0u, scenes->GetLoadLandscape()));
        }
        return m_pRoad.get();
    }
    // The camera above (x, 0): two display frames cull and draw, then one live frame rescans.
    void LookAndStep(f32 x)
    {
        LookFromAbove();
        m_Camera.m_Position.x = x;
        m_Camera.m_Target.x = x;
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        cglTimeDesc step;
        step.m_fDeltaTime = 0.1f;
        step.m_fRasterDelta[0] = 0.1f;
        m_Manager.FrameUpdate(step);
    }
    bool InSet(u32 mask, const lsnCoContext* context) const
    {
        for (const lsnCoContext* member : m_Manager.GetContexts(mask))
            if (member == context)
                return true;
        return false;
    }
    static lsnCoContext* ContextOf(ceEntity* entity)
    {
        return entity ? static_cast<lsnCoContext*>(entity->GetComponent(lsnCoContext::E_COMPONENT_TYPE)) : nullptr;
    }

    lbLiveLinks m_SavedLinks;
    lsnContextManager m_Manager;
    ceEntityPrototype* m_pRoadPrototype = nullptr;
    std::unique_ptr<ceEntity> m_pRoad;
    sgNodePtr m_pRoadNode;
    dsNodeUserData m_RoadRecord;
    bool m_bStarted = false;
};
} // namespace

TEST_F(ContextManagerDisplay, TheDrawnDepotAndRoadJoinTheSetsOnlyWhileTheCameraSeesThem)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(StartDisplay());
    lsnCoContext* depot = ContextOf(PlaceSampleDepot());
    lsnCoContext* road = ContextOf(PlaceRoad());
    ASSERT_NE(nullptr, depot);
    ASSERT_NE(nullptr, road);

    // Looking at a spot 300 m away: nothing is drawn, nothing joins, though all is within reach.
    LookAndStep(300.f);
    const auto* drawn = dynamic_cast<dsDisplayTraversal*>(m_pDisplay->GetSceneObject()->GetTraversal2());
    ASSERT_NE(nullptr, drawn);
    EXPECT_TRUE(drawn->GetRoadList().empty());
    EXPECT_FALSE(InSet(lsnContextRegistry::E_BUILDING, depot));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_NETWORK, road));

    // Over the city: the depot's building node and the road node were drawn; the depot joins the
    // building set, the road the network set, both in range.
    LookAndStep(0.f);
    EXPECT_EQ(1u, drawn->GetRoadList().size());
    EXPECT_FALSE(drawn->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).empty());
    EXPECT_TRUE(InSet(lsnContextRegistry::E_BUILDING, depot));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_NETWORK, depot));
    EXPECT_TRUE(InSet(lsnContextRegistry::E_NETWORK, road));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_BUILDING, road));
    EXPECT_TRUE(depot->IsInRange());
    EXPECT_TRUE(road->IsInRange());
    // The lists are let go once the rescan has read them.
    EXPECT_TRUE(m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING).empty());
    EXPECT_TRUE(m_Manager.GetVisibleNodes(lsnContextRegistry::E_NETWORK).empty());

    // Away again: both stay in their sets, out of range.
    LookAndStep(300.f);
    EXPECT_TRUE(InSet(lsnContextRegistry::E_BUILDING, depot));
    EXPECT_FALSE(depot->IsInRange());
    EXPECT_FALSE(road->IsInRange());
}

TEST_F(ContextManagerDisplay, ASwitchToACameraWithoutLiveContentKeepsTheBindingsWhileCapturing)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(StartDisplay());
    lsnCoContext* depot = ContextOf(PlaceSampleDepot());
    ASSERT_NE(nullptr, depot);
    LookAndStep(0.f);
    ASSERT_TRUE(InSet(lsnContextRegistry::E_BUILDING, depot));
    dbScreenshotManager* shots = m_pDisplay->GetScreenshotManager();
    ASSERT_NE(nullptr, shots);
    struct Row
    {
        bool m_bCapture;
        u32 m_uDeletions;
    };
    // Capturing first would leave the shot pending for the second row: it comes last.
    const Row rows[] = {{false, 1}, {true, 0}};
    u32 deletions = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_bCapture);
        const u32 before = deletions;
        m_Manager.GetController(lsnContextManager::E_TRAFIC)->AddBinding(depot, new DisplayWorldBinding(deletions));
        if (row.m_bCapture)
        {
            ASSERT_TRUE(shots->TakeScreenshot(oxString("Screenshots/context.png"), 0, 0, false, false));
        }
        ASSERT_EQ(row.m_bCapture, shots->IsCapturing());
        g_bDisplayWorldLive = false;
        m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, nullptr);
        g_bDisplayWorldLive = true;
        EXPECT_EQ(before + row.m_uDeletions, deletions);
        EXPECT_EQ(row.m_uDeletions == 0, depot->GetFirstBinding() != nullptr);
    }
    m_Manager.GetController(lsnContextManager::E_TRAFIC)->RemoveAllBindings();
}
