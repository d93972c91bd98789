// City characters: loaded from a model root whose mesh children are the detail levels, named
// after the root when they have a footsteps bone, and switched each frame to the level of
// their size on screen (or the manager's forced level), clamped to the levels present.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "ggLodActor.h"
#include "ggLodManager.h"
#include "ggNodeKinds.h"
#include "sgActionCtrl.h"
#include "mgCamera.h"
#include "mgMeshTestFixture.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

namespace
{
sgNodePtr ChNode(const char* name, const sgNodePtr& parent)
{
    sgNodePtr node = sgNode::s_Create();
    node->SetName(name);
    parent->AddChild(node);
    return node;
}

// A walker model: a skeleton (with or without footsteps) and levels L1 (a unit box) and L3
// (a smaller box); L2 and L4 are missing.
class CharacterTest : public mgMeshTest
{
protected:
    CharacterTest() : mgMeshTest(u"CharacterTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_pFine = Built("c_walker_L1", BoxMesh(1, 1, 1));
        m_pCoarse = Built("c_walker_L3", BoxMesh(0.5f, 0.5f, 0.5f));
    }
    void TearDown() override
    {
        m_pGraph = sgGraphEnginePtr();
        m_pFine.reset();
        m_pCoarse.reset();
        ggLodManager::s_Destroy();
        mgMeshTest::TearDown();
    }
    sgNodePtr Model(bool footsteps)
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("c_walker");
        const sgNodePtr bip = ChNode("Bip01", root);
        if (footsteps)
            ChNode(ggCharacter::k_FootstepsName, bip);
        for (const auto& [name, mesh] :
             {std::make_pair("c_walker_L1", m_pFine), std::make_pair("c_walker_L3", m_pCoarse)})
        {
            sgMeshPtr level = sgMesh::s_Create();
            level->SetMesh(oxString(name), mesh);
            root->AddChild(sgNodePtr(level));
        }
        return root;
    }
    // An orthographic camera looking down -z whose view is that many units high.
    static sgCullContext Seen(f32 height)
    {
        mgCamera camera;
        camera.m_Position = P3f(0, 0, 10);
        camera.m_Target = P3f(0, 0, 0);
        camera.m_Up = P3f(0, 1, 0);
        camera.m_bOrtho = true;
        camera.m_fOrthoHeight = height;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 100.f;
        return sgCullContext(camera);
    }

    sgGraphEnginePtr m_pGraph;
    mshMeshPtr m_pFine, m_pCoarse;
};

TEST_F(CharacterTest, ACharacterIsNamedAfterItsModelOnlyWhenItHasFootsteps)
{
    for (const bool footsteps : {true, false})
    {
        SCOPED_TRACE(footsteps);
        ggCharacterPtr character(OX_NEW(20) ggCharacter());
        ASSERT_TRUE(character->Load(Model(footsteps), *m_pGraph, true));
        EXPECT_STREQ(footsteps ? "c_walker_C" : "c_walker_ACTOR", character->GetName().c_str());
        EXPECT_EQ(footsteps, (bool)character->GetFootstepsBone());
        if (footsteps)
        {
            EXPECT_STREQ(ggCharacter::k_FootstepsName, character->GetFootstepsBone()->GetName().c_str());
        }
        // Levels 0 and 2 present; the coarsest is shown at once.
        EXPECT_EQ(0u, character->GetBestLod());
        EXPECT_EQ(2u, character->GetWorstLod());
        EXPECT_EQ(2u, character->GetCurrentLod());
        ASSERT_TRUE(character->GetMeshChild());
        EXPECT_EQ(m_pCoarse, character->GetMeshChild()->GetMesh());
        EXPECT_EQ(ggCharacter::k_FlagFarCutOff | ggCharacter::k_FlagDefault, character->GetFlags());
    }
    // A root without a level mesh is no character.
    sgNodePtr bare = sgNode::s_Create();
    ChNode("Bip01", bare);
    ggCharacterPtr none(OX_NEW(20) ggCharacter());
    EXPECT_FALSE(none->Load(bare, *m_pGraph, true));
}

TEST_F(CharacterTest, TheLevelFollowsTheSizeOnScreenOrTheForcedLevelClampedToThePresentOnes)
{
    ggLodManager::s_Create();
    ggLodManager& manager = *ggLodManager::s_GetInstance();
    struct Row
    {
        const char* m_pName;
        f32 m_fViewHeight;
        s32 m_iForced; // -2: no forced level
        u8 m_uLevel;
    };
    // The unit box's diagonal is about 1.73 units: its share of a view h units high is 1.73 / h.
    const Row rows[] = {
        {"near: above 0.5 of the view is level 0", 2.f, -2, 0},
        {"between 0.25 and 0.125 is level 2", 10.f, -2, 2},
        {"between 0.5 and 0.25 asks level 1, absent: the next coarser", 5.f, -2, 2},
        {"far: level 3 is past the coarsest, which is shown", 100.f, -2, 2},
        {"forced level 0 whatever the size", 100.f, 0, 0},
        {"forced level 1 is absent: the next coarser", 2.f, 1, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        manager.SetMode(row.m_iForced >= 0 ? ggLodManager::k_ModeForced : 0);
        manager.SetForcedLevel(row.m_iForced);
        ggCharacterPtr character(OX_NEW(20) ggCharacter());
        ASSERT_TRUE(character->Load(Model(true), *m_pGraph, true));
        // The box of the finest level stands for the character.
        character->SetBoundingBox(m_pFine->GetBoundingBox());
        character->UpdateLod(Seen(row.m_fViewHeight));
        EXPECT_EQ(row.m_uLevel, character->GetCurrentLod());
        EXPECT_EQ(row.m_uLevel == 0 ? m_pFine : m_pCoarse, character->GetMeshChild()->GetMesh());
        EXPECT_EQ(character->GetBoundingBox().p1, character->GetMeshChild()->GetBoundingBox().p1);
    }
}

TEST_F(CharacterTest, WithoutTheManagerTheLevelUpdateIsReportedAndShowsTheCoarsestLevel)
{
    ggCharacterPtr character(OX_NEW(20) ggCharacter());
    ASSERT_TRUE(character->Load(Model(false), *m_pGraph, true));
    character->ApplyLod(0, true);
    character->SetBoundingBox(m_pFine->GetBoundingBox());
    m_Log.Clear();
    character->UpdateLod(Seen(2.f));
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "ggLodManager::s_GetInstance() != 0";
    }));
    EXPECT_EQ(2u, character->GetCurrentLod());
}

TEST_F(CharacterTest, TheCullingOfTheMainPassUpdatesAVisibleCharactersLevel)
{
    ggLodManager::s_Create();
    sgActionCtrl& controller = *m_pGraph->GetActionCtrl();
    ggInheritNodeHandlers(controller);
    ggCharacter::s_RegisterHandlers(controller);
    ggCharacterPtr character(OX_NEW(20) ggCharacter());
    ASSERT_TRUE(character->Load(Model(true), *m_pGraph, true));
    character->SetBoundingBox(m_pFine->GetBoundingBox());
    character->SetBoundingSphere(P3f(0, 0, 0), 1.f);
    m_pGraph->AddToRoot(sgNodePtr(character));
    ASSERT_EQ(2u, character->GetCurrentLod());
    mgCamera camera;
    camera.m_Position = P3f(0, 0, 10);
    camera.m_Target = P3f(0, 0, 0);
    camera.m_Up = P3f(0, 1, 0);
    camera.m_bOrtho = true;
    camera.m_fOrthoHeight = 2.f;
    camera.m_fAspect = 1.f;
    camera.m_fNear = 1.f;
    camera.m_fFar = 100.f;
    m_pGraph->Cull(camera, true, sgNodePtr());
    EXPECT_EQ(0u, character->GetCurrentLod());
}

TEST(CharacterLodSettings, TheFirstThresholdTheSizeExceedsGivesTheLevel)
{
    ggLodSettings settings;
    const std::pair<f32, s32> rows[] = {{0.9f, 0}, {0.5f, 1}, {0.3f, 1}, {0.2f, 2}, {0.125f, 3}, {0.01f, 3}, {0.f, -1}};
    for (const auto& [size, level] : rows)
        EXPECT_EQ(level, settings.GetLevel(size)) << size;
}
} // namespace
