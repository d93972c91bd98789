// The ground the game and avatar cursor cameras stand on when the camera data adjusts on
// entities: the entity picked straight below through the display's cursor manager, the game
// camera keeping to the entity it stood on last, the landscape raised to the water, an
// avatar skipping disabled entities. The scene's mesh pick answers from a table of boxes
// (x span and top height), so that no geometry is needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceComponent.h"
#include "dbCursorManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "sbSimLinks.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgTypes.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorCameraGame.h"
#include "v3CursorManager.h"
#include "v3CursorTestSupport.h"

namespace
{
class PickCursorManager : public v3CursorManager
{
public:
    explicit PickCursorManager(const vcmViewContext* context) : v3CursorManager(context) {}

protected:
    v3Cursor* CreateCursor(s32) override { return OX_NEW(1) v3RecordingCursor(); }
};

// Components of the test entities: a plain one, and the landscape's display type.
class PickPlainComponent : public ceComponent
{
public:
    PickPlainComponent() { BindPool("PICKPLAIN"); }
};
class PickLandscapeComponent : public ceComponent
{
public:
    PickLandscapeComponent() { BindPool("PICKLANDSCAPE"); }
};

// What the scene's meshes answer to a pick: a box over [x0, x1] whose top is at z.
struct PickBox
{
    const sgNode* m_pNode;
    f32 m_fX0, m_fX1, m_fTop;
};
std::vector<PickBox> g_vPickBoxes;

bool PickFromTable(const sgNodePtr& node, void* param, sgAction&)
{
    const sgPickParam& pick = *static_cast<sgPickParam*>(param);
    const P3f& origin = pick.m_pRequest->m_Origin;
    for (const PickBox& box : g_vPickBoxes)
        if (box.m_pNode == node.Get() && origin.x >= box.m_fX0 && origin.x <= box.m_fX1 && origin.z > box.m_fTop)
        {
            const P3f point(origin.x, origin.y, box.m_fTop);
            pick.m_pHits->push_back(sgPickHit{node, point, P3f(0.f, 0.f, 1.f), origin.z - box.m_fTop});
        }
    return true;
}

f32 g_fPickWater = 0.f;
f32 PickWater() { return g_fPickWater; }

class CursorCameraGround : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        m_oWorld.AddPool<PickPlainComponent>("PICKPLAIN", 90);
        m_oWorld.AddPool<PickLandscapeComponent>("PICKLANDSCAPE", 16);
        m_oWorld.AddPool<slvCoLevel>("SLVCOLEVEL", slvCoLevel::E_COMPONENT_TYPE);
        m_pPlain = m_oWorld.AddPrototype(m_oWorld.AddPattern("PickPlain", {"PICKPLAIN"}));
        m_pLandscape = m_oWorld.AddPrototype(m_oWorld.AddPattern("PickLandscape", {"PICKLANDSCAPE"}));
        m_pLevelPrototype = m_oWorld.AddPrototype(m_oWorld.AddPattern("PickLevel", {"SLVCOLEVEL"}));

        m_pCursors = std::make_unique<PickCursorManager>(&m_oContext);
        ASSERT_TRUE(m_pCursors->Init());
        const std::string cameras = tfGoldenPath("View3D", "Camera.cfg");
        const std::string lists = tfGoldenPath("View3D", "CameraList.cfg");
        m_pCameras = std::make_unique<v3CameraManager>(&m_oContext, cameras.c_str(), lists.c_str());
        ASSERT_TRUE(m_pCameras->Init());
        ASSERT_TRUE(m_pCameras->Ignite(cmIgniteContext()));
        m_pCameras->SelectCamera(m_pCameras->FindCamera(oxFixedString("GAME"), true));
        m_pCameras->GetCurrentCameraData()->m_bAdjustOnEntities = true;

        m_pScenes = std::make_unique<dsSceneManager>();
        ASSERT_TRUE(m_pScenes->Init());
        ASSERT_TRUE(m_pScenes->Ignite(cmIgniteContext()));
        // A plain scene, and the table's answers for its meshes.
        m_pScenes->SetCurrentScene(sbESceneType_EARTHVIEW);
        m_pScenes->GetActionController()->SetHandler(sgEAction_PICK, sgEObjectClassID_MESH, &PickFromTable);
        m_pPicks = std::make_unique<dbCursorManager>(m_pScenes.get());
        sbSimLinks::s_Get().m_pfnWaterLevel = &PickWater;
    }
    void TearDown() override
    {
        sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
        g_vPickBoxes.clear();
        m_pPicks.reset();
        m_pScenes->Stop();
        m_pScenes->Exit();
        m_pScenes.reset();
        m_vRecords.clear();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pCameras->Exit();
        m_pCameras.reset();
        m_pCursors->Exit();
        m_pCursors.reset();
        v3CursorWorldTest::TearDown();
    }

    ceEntity* MakeEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // A mesh under the current scene's root, answering over [x0, x1] at height top, owned by
    // the entity's first component (no owner when null).
    void AddBox(ceEntity* owner, s32 type, f32 x0, f32 x1, f32 top)
    {
        sgNodePtr node(sgMesh::s_Create().Get());
        m_pScenes->GetCurrentSceneObject()->GetRoot()->AddChild(node);
        if (owner)
        {
            m_vRecords.push_back(std::make_unique<dsNodeUserData>());
            m_vRecords.back()->SetOwner(dsNodeUserData::eOwner_COMPONENT, owner->GetComponent(type));
            node->SetUserData(m_vRecords.back().get());
        }
        g_vPickBoxes.push_back(PickBox{node.Get(), x0, x1, top});
    }

    std::unique_ptr<PickCursorManager> m_pCursors;
    std::unique_ptr<v3CameraManager> m_pCameras;
    std::unique_ptr<dsSceneManager> m_pScenes;
    std::unique_ptr<dbCursorManager> m_pPicks;
    ceEntityPrototype* m_pPlain = nullptr;
    ceEntityPrototype* m_pLandscape = nullptr;
    ceEntityPrototype* m_pLevelPrototype = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<dsNodeUserData>> m_vRecords;
};
} // namespace

TEST_F(CursorCameraGround, TheGameCameraStandsOnThePickedEntityAndKeepsToTheOneItStoodOn)
{
    slvLevelManager level;
    ceEntity* levelEntity = MakeEntity(m_pLevelPrototype);
    level.OnComponentAdded(levelEntity, levelEntity->GetComponent(slvCoLevel::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, level.GetLevelComponent());

    // A roof over [0, 10] at 10 above a deck over [-10, 10] at 5, the landscape everywhere
    // at 0, and an ownerless mesh over [20, 30] at 50.
    ceEntity* roof = MakeEntity(m_pPlain);
    ceEntity* deck = MakeEntity(m_pPlain);
    ceEntity* ground = MakeEntity(m_pLandscape);
    AddBox(roof, 90, 0.f, 10.f, 10.f);
    AddBox(deck, 90, -10.f, 10.f, 5.f);
    AddBox(ground, 16, -100.f, 100.f, 0.f);
    AddBox(nullptr, 0, 20.f, 30.f, 50.f);

    v3CursorCamera& camera = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
    auto& game = static_cast<v3CursorCameraGame&>(camera);
    const struct
    {
        const char* what;
        f32 x;
        ceEntity* disabled; // for this row only
        f32 water;
        f32 height;
        ceEntity* standsOn;
    } rows[] = {
        {"the deck alone", -5.f, nullptr, -1.f, 5.f, deck},
        {"under the roof it keeps to the deck", 5.f, nullptr, -1.f, 5.f, deck},
        {"a disabled deck is left for the first hit", 5.f, deck, -1.f, 10.f, roof},
        {"on the roof it keeps to the roof", 5.f, nullptr, -1.f, 10.f, roof},
        {"the landscape raised to the water", 50.f, nullptr, 3.f, 3.f, ground},
        {"the landscape above the water", 50.f, nullptr, -1.f, 0.f, ground},
        {"the landscape is never kept to", 5.f, nullptr, -1.f, 10.f, roof},
        {"an ownerless hit is passed over", 25.f, nullptr, -1.f, 0.f, ground},
    };
    for (const auto& row : rows)
    {
        g_fPickWater = row.water;
        if (row.disabled)
            row.disabled->Disable();
        EXPECT_FLOAT_EQ(row.height, camera.GetGroundHeight(row.x, 0.f)) << row.what;
        EXPECT_EQ(row.standsOn, game.GetGroundEntity()) << row.what;
        if (row.disabled)
            row.disabled->Enable();
    }

    // Entity adjustment off: the terrain (0 without a height layer) or the water above it.
    m_pCameras->GetCurrentCameraData()->m_bAdjustOnEntities = false;
    g_fPickWater = 2.f;
    EXPECT_FLOAT_EQ(2.f, camera.GetGroundHeight(5.f, 0.f));
    level.OnComponentRemoved(levelEntity, levelEntity->GetComponent(slvCoLevel::E_COMPONENT_TYPE));
}

TEST_F(CursorCameraGround, TheAvatarCameraStandsOnTheFirstEnabledEntityBelow)
{
    ceEntity* roof = MakeEntity(m_pPlain);
    ceEntity* deck = MakeEntity(m_pPlain);
    AddBox(roof, 90, 0.f, 10.f, 10.f);
    AddBox(deck, 90, -10.f, 10.f, 5.f);
    AddBox(nullptr, 0, 20.f, 30.f, 50.f);
    v3CursorCamera& avatar = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_AVATAR);
    const struct
    {
        const char* what;
        f32 x;
        ceEntity* disabled;
        bool adjust;
        f32 height;
    } rows[] = {
        {"the roof above the deck", 5.f, nullptr, true, 10.f},
        {"the deck alone", -5.f, nullptr, true, 5.f},
        {"a disabled roof is skipped", 5.f, roof, true, 5.f},
        {"both disabled: the ground", 5.f, deck, true, 0.f},
        {"an ownerless hit: the ground", 25.f, nullptr, true, 0.f},
        {"adjustment off: the ground", 5.f, nullptr, false, 0.f},
    };
    for (const auto& row : rows)
    {
        m_pCameras->GetCurrentCameraData()->m_bAdjustOnEntities = row.adjust;
        if (row.disabled == deck)
            roof->Disable();
        if (row.disabled)
            row.disabled->Disable();
        EXPECT_FLOAT_EQ(row.height, avatar.GetGroundHeight(row.x, 0.f)) << row.what;
        roof->Enable();
        deck->Enable();
    }
}
