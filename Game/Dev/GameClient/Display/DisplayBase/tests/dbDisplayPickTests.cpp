// A world pick of the display manager: the hits of the ray among the current scene's meshes and,
// in the game scene, the landscape under them, nearest first; nothing from the other scenes, and
// false without a cursor or scene manager.
#include "dbDisplayTestSupport.h"

#include "cglTimeDesc.h"
#include "mgMeshTestFixture.h"
#include "sgMesh.h"

namespace
{
class DisplayManagerPick : public mgMeshTest
{
protected:
    DisplayManagerPick() : mgMeshTest(u"DisplayManagerPick") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        if (HasFatalFailure())
            return;
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1); // as in every display test
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
    }
    void TearDown() override
    {
        ReleaseDisplay();
        m_pFar = nullptr;
        m_pNear = nullptr;
        m_pRegistry.reset();
        cbGlobalSettings::Destroy();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        cbSave::s_uCurrentVersion = 0;
        mgMeshTest::TearDown();
    }
    dbTestDisplay& StartDisplay(std::set<dbESubManager> missing = {})
    {
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        m_pDisplay->m_Missing = missing;
        m_pDisplay->Init();
        m_pDisplay->Ignite(m_Context);
        return *m_pDisplay;
    }
    void ReleaseDisplay()
    {
        if (!m_pDisplay)
            return;
        m_pDisplay->Stop();
        m_pDisplay->Exit();
        OX_DELETE(m_pDisplay);
        m_pDisplay = nullptr;
    }
    // A unit box mesh centred there.
    static sgNodePtr Box(const char* name, const P3f& position)
    {
        sgMeshPtr mesh(OX_NEW(20) dbVisibleMesh());
        mesh->SetMesh(oxString(name), Built(name, BoxMesh(1.f, 1.f, 1.f)));
        mesh->SetLocalTransform(position, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        return sgNodePtr(mesh);
    }
    // Two boxes under the game scene's root, above the ground, their tops at z = 2.5 and z = 5.5.
    void AddBoxes(dbDisplayManager& display)
    {
        const sgNodePtr& root = display.GetSceneManager()->GetGameScene()->GetRoot();
        ASSERT_TRUE(root);
        m_pFar = Box("far", P3f(0, 0, 2));
        m_pNear = Box("near", P3f(0, 0, 5));
        ASSERT_TRUE(root->AddChild(m_pFar));
        ASSERT_TRUE(root->AddChild(m_pNear));
    }

    tfRecordingLog m_Log;
    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    cmIgniteContext m_Context;
    dbTestDisplay* m_pDisplay = nullptr;
    sgNodePtr m_pFar;
    sgNodePtr m_pNear;
};
} // namespace

TEST_F(DisplayManagerPick, HitsOfTheCurrentSceneNearestFirst)
{
    struct Case
    {
        const char* m_szName;
        sbESceneType m_eScene;
        P3f m_Origin;
        std::vector<std::string> m_Hits;
    };
    const Case cases[] = {
        {"through both boxes", sbESceneType_GAME, P3f(0.25f, 0.25f, 10.f), {"near", "far", "LandscapeRoot"}},
        {"beside them", sbESceneType_GAME, P3f(5.f, 5.f, 10.f), {"LandscapeRoot"}},
        {"another scene is current", sbESceneType_EARTHVIEW, P3f(0.25f, 0.25f, 10.f), {}},
    };
    dbTestDisplay& display = StartDisplay();
    AddBoxes(display);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        display.GetSceneManager()->SetCurrentScene(c.m_eScene);
        mgRay ray;
        ray.m_Origin = c.m_Origin;
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        std::vector<dbPickHit> hits(3); // emptied by the pick
        EXPECT_EQ(!c.m_Hits.empty(), display.Pick(ray, hits));
        std::vector<std::string> names;
        for (const dbPickHit& hit : hits)
            names.push_back(hit.m_pNode ? hit.m_pNode->GetName().c_str() : "<null>");
        EXPECT_EQ(c.m_Hits, names);
        for (size_t i = 1; i < hits.size(); ++i)
        {
            EXPECT_LE(hits[i - 1].m_fDistance, hits[i].m_fDistance);
            EXPECT_GT(hits[i - 1].m_Position.z, hits[i].m_Position.z);
        }
    }
}

TEST_F(DisplayManagerPick, WithoutCursorOrSceneManagerNothingIsPicked)
{
    for (dbESubManager missing : {dbESubManager_CURSOR, dbESubManager_SCENE})
    {
        SCOPED_TRACE(missing);
        dbTestDisplay& display = StartDisplay({missing});
        if (display.GetSceneManager())
            AddBoxes(display);
        mgRay ray;
        ray.m_Origin = P3f(0.25f, 0.25f, 10.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        std::vector<dbPickHit> hits;
        EXPECT_FALSE(display.Pick(ray, hits));
        EXPECT_TRUE(hits.empty());
        ReleaseDisplay();
    }
}

// On the engine's call log: a frame of the game scene in the loading state clears, draws the
// interface and presents, and draws nothing of the world that a playing frame draws.
TEST_F(DisplayManagerPick, LoadingFrameDrawsNoWorld)
{
    static s32 s_iState = 0;
    static u32 s_uInterface = 0;
    static mgCamera s_Camera;
    s_Camera.m_Position = P3f(0.f, -6.f, 6.f);
    s_Camera.m_Target = P3f(0.f, 0.f, 1.f);
    s_Camera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbDisplayLinks& links = dbDisplayLinks::s_Get();
    links.m_pfnViewState = [] { return s_iState; };
    links.m_pfnInterfaceShown = [] { return true; };
    links.m_pfnInterfaceDraw = [] { ++s_uInterface; };
    links.m_pfnActiveCamera = [](mgCamera& out) {
        out = s_Camera;
        return true;
    };
    dbTestDisplay& display = StartDisplay();
    AddBoxes(display);
    cglTimeDesc time;
    display.OnFrame(time); // the render-settings choice and the first cull
    struct Case
    {
        s32 m_iState;
        bool m_bWorld;
    };
    for (const Case& c : {Case{0, true}, Case{dbViewState_LOADING, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.m_iState);
        s_iState = c.m_iState;
        s_uInterface = 0;
        tfD3D11ClearCallLog();
        const uint64_t presents = tfD3D11GetPresentCount();
        display.OnFrame(time);
        EXPECT_EQ(1u, tfD3D11CountCalls("ClearRenderTargetView"));
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
        EXPECT_EQ(1u, s_uInterface);
        EXPECT_EQ(c.m_bWorld, tfD3D11CountCalls("DrawIndexed") > 0);
    }
    while (display.GetWorkerPool().GetPendingCount() > 0)
    {}
}
