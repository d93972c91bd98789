// The particle tools (their modes, the complete flag, creation at the cursor and the edited
// entity kept on close), the gizmo's arrows and the particle cursor's clicks, on the headless
// engine's particle manager and the placement manager with the two real particle tools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camEvent.h"
#include "dlvLevelManager.h"
#include "psInstanceFixture.h"
#include "psSystemInstance.h"
#include "v3CursorParticles.h"
#include "vcmCommandBase.h"
#include "vcmViewReceivers.h"
#include "vplAxis.h"
#include "vplPSPlacement.h"
#include "vplPlacementEntityParticle.h"
#include "vplPlacementManagerFixture.h"
#include "vplPlacementParticle.h"

namespace
{
// The placement manager of the placement tests with the two particle tools real.
struct ParticleManagerWorld : vplPlacementManagerFixture
{
    ParticleManagerWorld()
    {
        manager->Stop();
        manager->Exit();
        // One placement manager at a time: the instance is the one made last.
        manager.reset();
        manager = std::make_unique<vplPlacementManager>(nullptr, [this](s32 type) -> vplPlacement* {
            if (type == vplEPlacementType_PARTICLE || type == vplEPlacementType_ENTITY_PARTICLE)
                return nullptr;
            return OX_NEW(1) vplRecordingTool(script);
        });
        manager->SetRulesFile(RulesPath().c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
    }
    void TestBody() override {}
};

// What the particle cursor asks of the view: the scene, the mouse ray and the pick's hits.
class ParticleReceivers : public vcmViewReceivers
{
public:
    void GetCursorRay(P3f& origin, P3f& direction) const override
    {
        origin = P3f(5.f, 5.f, 100.f);
        direction = P3f(0.f, 0.f, -1.f);
    }
    void Pick(const P3f&, const P3f&, std::vector<vcmPickHit>& hits) override { hits = m_vHits; }
    bool IsGameSceneCurrent() const override { return m_bGameScene; }

    std::vector<vcmPickHit> m_vHits;
    bool m_bGameScene = true;
};

class ParticleTools : public psInstanceTest
{
protected:
    void SetUp() override
    {
        psInstanceTest::SetUp();
        m_pWorld = std::make_unique<ParticleManagerWorld>();
        m_pParticle = dynamic_cast<vplPlacementParticle*>(Manager()->GetPlacement(vplEPlacementType_PARTICLE));
        m_pEntityParticle =
            dynamic_cast<vplPlacementEntityParticle*>(Manager()->GetPlacement(vplEPlacementType_ENTITY_PARTICLE));
        ASSERT_NE(nullptr, m_pParticle);
        ASSERT_NE(nullptr, m_pEntityParticle);
        ASSERT_NE(nullptr, m_pParticle->GetAxis()) << "the gizmo lives from Init";
        ASSERT_TRUE(m_oLevel.Register());
        m_oContext.m_pReceivers = &m_oReceivers;
        vcmCommandBase::s_SetViewContext(&m_oContext);
    }
    void TearDown() override
    {
        vcmCommandBase::s_SetViewContext(nullptr);
        m_oLevel.Exit();
        m_oLevel.Unregister();
        m_pWorld.reset();
        psInstanceTest::TearDown();
    }
    vplPlacementManager* Manager() const { return m_pWorld->manager.get(); }
    vplPlacementState& State() const { return Manager()->GetState(); }
    vplParticlePlacement* Tool(s32 type) const
    {
        return type == vplEPlacementType_PARTICLE ? static_cast<vplParticlePlacement*>(m_pParticle)
                                                  : static_cast<vplParticlePlacement*>(m_pEntityParticle);
    }
    static vcmPickHit Hit(s32 kind, ceEntity* entity, s32 component = -1)
    {
        vcmPickHit hit;
        hit.m_iKind = kind;
        hit.m_pEntity = entity;
        hit.m_iComponentType = component;
        return hit;
    }

    std::unique_ptr<ParticleManagerWorld> m_pWorld;
    vplPlacementParticle* m_pParticle = nullptr;
    vplPlacementEntityParticle* m_pEntityParticle = nullptr;
    dlvLevelManager m_oLevel;
    ParticleReceivers m_oReceivers;
    vcmViewContext m_oContext;
};
} // namespace

TEST_F(ParticleTools, OpenSwitchesOnlyAnIdleToolIntoCreation)
{
    struct Row
    {
        s32 type;
        s32 mode;
        s32 modeAfter;
        bool complete; // the state's flag after the Open
        bool placing;
    } rows[] = {
        {vplEPlacementType_PARTICLE, 0, 2, true, true},
        {vplEPlacementType_PARTICLE, 1, 1, false, false},
        {vplEPlacementType_PARTICLE, 2, 2, false, false},
        {vplEPlacementType_ENTITY_PARTICLE, 0, 2, true, true},
        {vplEPlacementType_ENTITY_PARTICLE, 1, 1, false, false},
        {vplEPlacementType_ENTITY_PARTICLE, 2, 2, false, false},
    };
    for (const Row& row : rows)
    {
        vplParticlePlacement* tool = Tool(row.type);
        vplPlacementState state;
        tool->Close(&state);
        tool->SetEditMode(row.mode);
        EXPECT_TRUE(tool->Open(&state));
        EXPECT_EQ(row.modeAfter, tool->GetEditMode()) << row.type << " " << row.mode;
        EXPECT_EQ(row.complete, state.m_bComplete) << row.type << " " << row.mode;
        EXPECT_EQ(row.placing, tool->IsPlacing()) << row.type << " " << row.mode;
        EXPECT_FALSE(tool->HasCost(&state));
        EXPECT_FALSE(tool->UsesLuaRules());
        tool->UpdatePreview(&state);
        EXPECT_TRUE(state.m_bValid);
    }
}

TEST_F(ParticleTools, RemoveLastPointAnswersFalseWhileOpenAndTrueWhenClosed)
{
    for (s32 type : {vplEPlacementType_PARTICLE, vplEPlacementType_ENTITY_PARTICLE})
    {
        vplParticlePlacement* tool = Tool(type);
        vplPlacementState state;
        tool->SetEditMode(0);
        ASSERT_TRUE(tool->Open(&state));
        tool->GetAxis()->SetDragging(true);
        EXPECT_FALSE(tool->RemoveLastPoint(&state)) << type;
        EXPECT_EQ(vplParticlePlacement::E_MODE_IDLE, tool->GetEditMode());
        EXPECT_FALSE(tool->GetAxis()->IsDragging()) << "the drag ends";
        tool->Close(&state);
        EXPECT_FALSE(state.m_bComplete);
        EXPECT_FALSE(tool->IsPlacing());
        tool->SetEditMode(vplParticlePlacement::E_MODE_SELECTION);
        EXPECT_TRUE(tool->RemoveLastPoint(&state)) << type;
        EXPECT_EQ(vplParticlePlacement::E_MODE_IDLE, tool->GetEditMode());
    }
}

TEST_F(ParticleTools, ClosingTheEntityParticleToolKeepsTheEditedEntityInTheCity)
{
    ceEntity* edited = m_pWorld->MakeShaped(0.f, 0.f, 4.f, 4.f);
    ASSERT_NE(nullptr, edited);
    m_pEntityParticle->SetEditMode(vplParticlePlacement::E_MODE_SELECTION);
    ASSERT_TRUE(Manager()->OpenForEntity(edited, vplEPlacementType_ENTITY_PARTICLE));
    EXPECT_EQ(vplEPlacementType_ENTITY_PARTICLE, Manager()->GetCurrentPlacementType());
    EXPECT_EQ(edited, State().GetEntity());
    EXPECT_EQ(vplParticlePlacement::E_MODE_SELECTION, m_pEntityParticle->GetEditMode()) << "Open keeps mode 1";
    Manager()->ClosePlacement();
    EXPECT_EQ(nullptr, State().GetEntity());
    EXPECT_TRUE(edited->IsEnabled());
    EXPECT_TRUE(m_pWorld->deleted.empty());
    m_pWorld->world.m_oEntities.ReleaseEntity(edited);
}

TEST_F(ParticleTools, AClickInCreationMakesASystemAtTheCursorKeptByTheLevel)
{
    struct Row
    {
        s32 type;
        bool selects;
    } rows[] = {{vplEPlacementType_PARTICLE, true}, {vplEPlacementType_ENTITY_PARTICLE, false}};
    u32 made = 0;
    for (const Row& row : rows)
    {
        vplParticlePlacement* tool = Tool(row.type);
        vplPlacementState state;
        tool->SetEditMode(0);
        ASSERT_TRUE(tool->Open(&state));
        tool->UpdateCursor(&state, vplPlacementManagerFixture::Ray(12.f, -3.f));
        EXPECT_EQ(P3f(12.f, -3.f, 0.f), tool->GetCursorPosition());
        EXPECT_FALSE(tool->OnPointAdded(&state));
        ++made;
        ASSERT_EQ(made, (u32)m_oLevel.GetParticleSystems().size()) << row.type;
        psSystemInstance* created = m_oLevel.GetParticleSystems().back().Get();
        EXPECT_EQ(P3f(12.f, -3.f, 0.f), created->GetTransform().m_Position);
        EXPECT_TRUE(tool->IsTemplate(created->GetSystem().Get()));
        if (row.selects)
        {
            EXPECT_EQ(created, m_pParticle->GetSelected());
            EXPECT_EQ(vplParticlePlacement::E_MODE_SELECTION, tool->GetEditMode());
            EXPECT_EQ(P3f(12.f, -3.f, 0.f), tool->GetAxis()->GetPosition()) << "the gizmo on the system";
        }
        else
            EXPECT_EQ(vplParticlePlacement::E_MODE_CREATION, tool->GetEditMode()) << "the selection is left alone";
    }
    // Out of creation a click away from the gizmo picks no system: the selection is cleared.
    vplPlacementState state;
    state.m_Ray = vplPlacementManagerFixture::Ray(500.f, 500.f);
    EXPECT_FALSE(m_pParticle->OnPointAdded(&state));
    EXPECT_EQ(nullptr, m_pParticle->GetSelected());
    EXPECT_EQ(vplParticlePlacement::E_MODE_IDLE, m_pParticle->GetEditMode());
    // The default system's extent; a name the particle files lack creates nothing.
    m_pParticle->SetSystemName(oxString(""));
    EXPECT_EQ(P3f(-10.f, -10.f, 0.f), m_pParticle->GetBoundsMin());
    EXPECT_EQ(P3f(10.f, 10.f, 10.f), m_pParticle->GetBoundsMax());
    m_pParticle->SetSystemName(oxString("NoSuchSystem"));
    m_pParticle->SetEditMode(0);
    state.m_bComplete = false;
    ASSERT_TRUE(m_pParticle->Open(&state));
    EXPECT_FALSE(m_pParticle->OnPointAdded(&state));
    EXPECT_EQ(made, (u32)m_oLevel.GetParticleSystems().size());
    EXPECT_EQ(nullptr, m_pParticle->GetSelected());
}

TEST_F(ParticleTools, TheGizmoGrabsTheNearestArrowAndStepsAlongIt)
{
    vplAxis axis;
    ASSERT_TRUE(axis.Init(true, true, false));
    axis.SetPosition(0.f, 0.f, 0.f);
    struct Row
    {
        P3f origin;
        P3f direction;
        s32 grabbed;
    } rows[] = {
        {P3f(5.f, 0.f, 50.f), P3f(0.f, 0.f, -1.f), 0},   // straight down on the X arrow
        {P3f(0.f, 5.f, 50.f), P3f(0.f, 0.f, -1.f), 1},   // on the Y arrow
        {P3f(0.f, 0.f, 5.f), P3f(1.f, 0.f, 0.f), -1},    // along X, above both: Z has no arrow
        {P3f(5.f, 5.f, 50.f), P3f(0.f, 0.f, -1.f), -1},  // between the arrows
        {P3f(15.f, 0.f, 50.f), P3f(0.f, 0.f, -1.f), -1}, // past the X arrow's end
        {P3f(0.3f, 0.3f, 50.f), P3f(0.f, 0.f, -1.f), 0}, // near both: the earlier wins the tie
    };
    for (const Row& row : rows)
    {
        const vplPlacementRay ray{row.origin, row.direction};
        EXPECT_EQ(row.grabbed >= 0, axis.Pick(ray)) << row.grabbed;
        EXPECT_EQ(row.grabbed, axis.GetGrabbedArrow());
    }
    axis.Reset();
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), axis.GetTranslation(vplPlacementRay{P3f(1.f, 0.f, 50.f), P3f(0.f, 0.f, -1.f)}))
        << "nothing grabbed: no step";
    // Grabbed on X at 5, the ray moves to 8: a step of 3 along X; with the position moved by
    // it, the same ray gives no further step.
    ASSERT_TRUE(axis.BeginDrag(vplPlacementRay{P3f(5.f, 0.f, 50.f), P3f(0.f, 0.f, -1.f)}));
    const vplPlacementRay moved{P3f(8.f, 0.3f, 50.f), P3f(0.f, 0.f, -1.f)};
    const P3f step = axis.GetTranslation(moved);
    EXPECT_FLOAT_EQ(3.f, step.x);
    EXPECT_EQ(0.f, step.y);
    axis.SetPosition(step.x, step.y, step.z);
    EXPECT_NEAR(0.f, axis.GetTranslation(moved).x, 1e-5f);
    const mmQuat turn = axis.GetRotation(moved);
    EXPECT_EQ(1.f, turn.w) << "no rotation";
    axis.EndDrag();
    EXPECT_EQ(-1, axis.GetGrabbedArrow());
    EXPECT_TRUE(axis.Release());
    EXPECT_TRUE(axis.Release());
    EXPECT_FALSE(axis.Pick(vplPlacementRay{P3f(5.f, 0.f, 50.f), P3f(0.f, 0.f, -1.f)}));
}

TEST_F(ParticleTools, TheParticleCursorOpensAnEntityOnlyForAnEntityHitFirstInTheGameScene)
{
    ceEntity* target = m_pWorld->MakeShaped(0.f, 0.f, 10.f, 10.f);
    ceEntity* other = m_pWorld->MakeShaped(20.f, 0.f, 30.f, 10.f);
    ASSERT_TRUE(target && other);
    const s32 kComponent = vcmPickHit::E_KIND_COMPONENT, kEntity = vcmPickHit::E_KIND_ENTITY;
    struct Row
    {
        const char* name;
        bool gameScene;
        std::vector<vcmPickHit> hits;
        ceEntity* opened; // the entity the ENTITY_PARTICLE placement is open for after the click
    } rows[] = {
        // The rows without an opening come first: no placement was ever open.
        {"outside the game scene", false, {Hit(kEntity, target)}, nullptr},
        {"the landscape in front", true, {Hit(kComponent, target, 16), Hit(kEntity, target)}, nullptr},
        {"a junction in front", true, {Hit(kComponent, target, 27), Hit(kEntity, target)}, nullptr},
        {"nothing owned, then the entity", true, {Hit(vcmPickHit::E_KIND_NONE, nullptr), Hit(kEntity, target)}, target},
        {"the entity's component", true, {Hit(kComponent, other, 5)}, other},
    };
    v3CursorParticles cursor;
    const camEvent event;
    for (const Row& row : rows)
    {
        Manager()->ClosePlacement();
        m_pEntityParticle->SetEditMode(0);
        m_oReceivers.m_bGameScene = row.gameScene;
        m_oReceivers.m_vHits = row.hits;
        cursor.OnMouseDownLeft(event);
        if (!row.opened)
        {
            EXPECT_EQ(vplEPlacementType_NONE, Manager()->GetCurrentPlacementType()) << row.name;
            EXPECT_EQ(0, m_pEntityParticle->GetEditMode()) << row.name;
            continue;
        }
        EXPECT_EQ(vplEPlacementType_ENTITY_PARTICLE, Manager()->GetCurrentPlacementType()) << row.name;
        EXPECT_EQ(row.opened, State().GetEntity()) << row.name;
        EXPECT_EQ(vplParticlePlacement::E_MODE_SELECTION, m_pEntityParticle->GetEditMode()) << row.name;
    }
    // A right click outside the game scene keeps the placement; in it, closes it.
    m_oReceivers.m_bGameScene = false;
    cursor.OnMouseDownRight(event);
    EXPECT_EQ(other, State().GetEntity());
    m_oReceivers.m_bGameScene = true;
    cursor.OnMouseDownRight(event);
    EXPECT_EQ(nullptr, State().GetEntity());
    EXPECT_TRUE(target->IsEnabled() && other->IsEnabled()) << "the edited entities stay";
    // The cursor selects nothing itself.
    cursor.SelectOnly(target);
    EXPECT_TRUE(cursor.GetSelection().empty());
}
