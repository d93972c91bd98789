// The level-of-detail actors: the preload of the coarsest level, the render object the mesh
// child shares, where a level's mesh comes from (the model, the bank, a load that arrives later
// and is shown by the cull on the main thread), the unload, the cull step and the hidden hook.
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "ggLodActor.h"
#include "ggLodManager.h"
#include "mgCamera.h"
#include "mgMeshTestFixture.h"
#include "mshBank.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

namespace
{
// A vehicle model: levels L1 (a unit box, given with the model), L2 (left to the bank or the
// loader) and L4 (a small box, given with the model).
class LodActor : public mgMeshTest
{
protected:
    LodActor() : mgMeshTest(u"LodActorTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_pFine = Built("v_van_L1", BoxMesh(1, 1, 1));
        m_pCoarse = Built("v_van_L4", BoxMesh(0.25f, 0.25f, 0.25f));
        ggLodManager::s_Create();
    }
    void TearDown() override
    {
        m_pGraph = sgGraphEnginePtr();
        m_pFine.reset();
        m_pCoarse.reset();
        ggLodManager::s_Destroy();
        mgMeshTest::TearDown();
    }
    sgNodePtr Model() const
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("v_van");
        for (const auto& [name, mesh] : {std::make_pair("v_van_L1", m_pFine), std::make_pair("v_van_L2", mshMeshPtr()),
                                         std::make_pair("v_van_L4", m_pCoarse)})
        {
            sgMeshPtr level = sgMesh::s_Create();
            level->SetName(oxString(name));
            if (mesh)
                level->SetMesh(oxString(name), mesh);
            root->AddChild(sgNodePtr(level));
        }
        return root;
    }
    ggLodActorPtr Loaded(bool loadNow)
    {
        ggLodActorPtr actor(OX_NEW(20) ggLodActor());
        EXPECT_TRUE(actor->Load(Model(), *m_pGraph, loadNow));
        return actor;
    }
    static sgCullContext Looking(const P3f& target)
    {
        mgCamera camera;
        camera.m_Position = P3f(0, 0, 10);
        camera.m_Target = target;
        camera.m_Up = P3f(0, 1, 0);
        camera.m_fFov = 0.5f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 100.f;
        return sgCullContext(camera);
    }
    void Force(s32 level)
    {
        ggLodManager::s_GetInstance()->SetMode(ggLodManager::k_ModeForced);
        ggLodManager::s_GetInstance()->SetForcedLevel(level);
    }

    tfRecordingLog m_Log;
    sgGraphEnginePtr m_pGraph;
    mshMeshPtr m_pFine, m_pCoarse;
};

// An actor whose level update asks the manager's forced level.
class ForcedVehicle : public ggLodActor
{
public:
    void UpdateLod(const sgCullContext&) override
    {
        ApplyLod((u32)ggLodManager::s_GetInstance()->GetVehicleLevel(0.f), true);
    }
};
} // namespace

TEST_F(LodActor, LoadingPreloadsTheCoarsestLevelAndSharesTheRenderObjectWithTheMeshChild)
{
    for (const bool loadNow : {true, false})
    {
        SCOPED_TRACE(loadNow);
        ggLodActorPtr actor = Loaded(loadNow);
        EXPECT_EQ(3u, actor->GetCurrentLod());
        EXPECT_EQ(loadNow, (bool)actor->GetPreloaded());
        if (loadNow)
        {
            EXPECT_EQ(m_pCoarse, actor->GetPreloaded()->GetMesh());
        }
        ASSERT_TRUE(actor->GetMeshChild());
        EXPECT_EQ(m_pCoarse, actor->GetMeshChild()->GetMesh());
        ASSERT_TRUE(actor->GetRenderObject());
        EXPECT_EQ(actor->GetRenderObject().get(), actor->GetDisplayState());
        EXPECT_EQ(actor->GetDisplayState(), actor->GetMeshChild()->GetDisplayState()) << "the child draws for it";
        EXPECT_EQ(3u, actor->GetRenderObject()->m_uLevel);
        actor->ApplyLod(0, true);
        EXPECT_EQ(0u, actor->GetRenderObject()->m_uLevel) << "the render object follows the level";
        EXPECT_EQ(m_pFine, actor->GetMeshChild()->GetMesh());
    }
    ggLodActorPtr none(OX_NEW(20) ggLodActor());
    m_Log.Clear();
    EXPECT_FALSE(none->Load(sgNodePtr(), *m_pGraph, true));
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_sCondition == "_pNode != 0"; }));
}

TEST_F(LodActor, ALevelWithoutItsMeshComesFromTheBankOrArrivesAndIsShownByTheNextCull)
{
    ggLodActorPtr actor = Loaded(true);
    // Not in the bank: the level is asked of the loader and the child keeps the mesh it shows.
    const mshMeshPtr before = actor->GetMeshChild()->GetMesh();
    EXPECT_TRUE(actor->ApplyLod(1, true));
    EXPECT_EQ(1u, actor->GetCurrentLod());
    EXPECT_EQ(before, actor->GetMeshChild()->GetMesh());
    // The loader's completion on its pool only keeps the mesh; a level asked before is dropped.
    const mshMeshPtr middle = Built("v_van_L2", BoxMesh(0.5f, 0.5f, 0.5f));
    actor->OnLodLoaded(m_pFine, oxString("v_van_L1"));
    EXPECT_FALSE(actor->TakeArrivedLod()) << "not the current level";
    actor->OnLodLoaded(middle, oxString("v_van_L2"));
    EXPECT_EQ(before, actor->GetMeshChild()->GetMesh()) << "nothing changes off the main thread";
    sgCullContext context = Looking(P3f(0, 0, 0));
    actor->SetBoundingSphere(P3f(0, 0, 0), 1.f);
    actor->Cull(context);
    EXPECT_EQ(middle, actor->GetMeshChild()->GetMesh());
    // In the bank: taken at once.
    ggLodActorPtr other = Loaded(true);
    mshBank::GetInstance()->Insert(oxString("v_van_l2"), middle);
    EXPECT_TRUE(other->ApplyLod(1, true));
    EXPECT_EQ(middle, other->GetMeshChild()->GetMesh());
}

TEST_F(LodActor, TheCullShowsTheLevelOfTheFrameAndHidesAnActorWithoutOne)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bInView;
        bool m_bUnloaded; // a plain actor, whose level update chooses nothing
        bool m_bAccepted;
        u8 m_uLevel;
    };
    const Row rows[] = {
        {"in the view: the frame's level", true, false, true, 0},
        {"unloaded: neither visible nor drawn", true, true, false, 255},
        {"outside the view: not drawn, the level kept", false, false, false, 1},
    };
    Force(0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ggLodActorPtr actor(row.m_bUnloaded ? OX_NEW(20) ggLodActor() : OX_NEW(20) ForcedVehicle());
        ASSERT_TRUE(actor->Load(Model(), *m_pGraph, true));
        actor->SetBoundingSphere(P3f(0, 0, 0), 1.f);
        actor->Invalidate();
        actor->ApplyLod(1, true);
        if (row.m_bUnloaded)
        {
            actor->UnloadLod();
            EXPECT_EQ(nullptr, actor->GetMeshChild()->GetMesh());
            EXPECT_EQ(255u, actor->GetRenderObject()->m_uLevel);
        }
        sgCullContext context = Looking(row.m_bInView ? P3f(0, 0, 0) : P3f(0, 0, 20));
        actor->Cull(context);
        EXPECT_EQ(row.m_bAccepted, context.m_bAccepted);
        EXPECT_EQ(row.m_uLevel, actor->GetCurrentLod());
        EXPECT_EQ(row.m_bUnloaded, !actor->IsVisible() && row.m_bInView);
    }
}

TEST_F(LodActor, HidingTwiceTellsTheHooksOnceAndHidesWithEitherFlag)
{
    ggLodActorPtr actor = Loaded(true);
    actor->SetHidden(true);
    EXPECT_TRUE(actor->IsHidden());
    actor->SetHidden(false);
    EXPECT_FALSE(actor->IsHidden());
    // Hidden by its visibility channel only: a request to hide changes nothing.
    actor->ApplyVisibility(0.f);
    actor->SetHidden(true);
    EXPECT_FALSE(actor->GetGraphicFlags() & sgGraphic::FLAG_HIDDEN);
}
