// The particle tools (their modes, the complete flag, creation at the cursor and the edited
// entity kept on close), dragging with the gizmo and its drawing in a frame, and the particle
// cursor's clicks, on the headless engine's particle manager and the placement manager with
// the two real particle tools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camEvent.h"
#include "dbCursorManager.h"
#include "dbCursorPlacement.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "mgShape3D.h"
#include "tfD3D11Control.h"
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
        // The inherited manager is shut down completely before its replacement is built.
        manager->Stop();
        manager->Exit();
        // One placement manager at a time: the instance is the one made last.
        manager.reset();
        // Assigning the new manager directly would build it while the old one still existed, hence
        // the reset before. The factory answers null for the two particle types, which leaves the
        // manager to make its real tools; other types get a recording tool.
        manager = std::make_unique<vplPlacementManager>(nullptr, [this](s32 type) -> vplPlacement* {
            if (type == vplEPlacementType_PARTICLE || type == vplEPlacementType_ENTITY_PARTICLE)
                return nullptr;
            return OX_NEW(1) vplRecordingTool(script);
        });
        // Rules and ground picker are in place before Init and Ignite run.
        manager->SetRulesFile(RulesPath().c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
    }
    // A GoogleTest fixture stays abstract until this is defined. The empty body lets the world be
    // created as a plain object; the framework does not run it as a test, so its setup sits in the
    // constructor.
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
    // The ray is ignored and the prepared hits are handed back in their order, so a test decides
    // what lies in front.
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
        // The base goes first, so that the engine side stands before the placement manager is
        // built on it.
        psInstanceTest::SetUp();
        m_pWorld = std::make_unique<ParticleManagerWorld>();
        // The cast gives null if the manager holds a recording tool for this type, so the
        // assertions below also prove that the factory left both tools real.
        m_pParticle = dynamic_cast<vplPlacementParticle*>(Manager()->GetPlacement(vplEPlacementType_PARTICLE));
        m_pEntityParticle =
            dynamic_cast<vplPlacementEntityParticle*>(Manager()->GetPlacement(vplEPlacementType_ENTITY_PARTICLE));
        ASSERT_NE(nullptr, m_pParticle);
        ASSERT_NE(nullptr, m_pEntityParticle);
        ASSERT_NE(nullptr, m_pParticle->GetAxis()) << "the gizmo lives from Init";
        ASSERT_TRUE(m_oLevel.Register());
        m_oContext.m_pReceivers = &m_oReceivers;
        // The context is static and points into this fixture, so TearDown has to take it back.
        vcmCommandBase::s_SetViewContext(&m_oContext);
    }
    void TearDown() override
    {
        // Cleared first, so that no command can reach the receivers while the rest is taken down.
        // The level and the placement world then go before the engine of the base class.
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
        // The casts to the shared base give both branches one type, so the tests can run the same
        // steps on either tool.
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
    // Mode 0 is idle, 1 selection and 2 creation. Only from idle does Open switch the mode, set
    // the complete flag and begin placing. A tool already in mode 2 stays there without placing,
    // so the mode alone does not tell whether a placement is under way.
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
        // A state of the test's own, so the tool is driven directly and the manager's state stays
        // out of it.
        vplPlacementState state;
        // Ends what the previous row opened; the mode is set afterwards so that closing cannot
        // alter it.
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
        // Set by hand, so the test needs no gizmo click to have a drag to end.
        tool->GetAxis()->SetDragging(true);
        // While open, the call puts the tool back to idle and ends the drag but does not close it.
        EXPECT_FALSE(tool->RemoveLastPoint(&state)) << type;
        EXPECT_EQ(vplParticlePlacement::E_MODE_IDLE, tool->GetEditMode());
        EXPECT_FALSE(tool->GetAxis()->IsDragging()) << "the drag ends";
        tool->Close(&state);
        EXPECT_FALSE(state.m_bComplete);
        EXPECT_FALSE(tool->IsPlacing());
        tool->SetEditMode(vplParticlePlacement::E_MODE_SELECTION);
        // The answer depends on whether the tool is open and not on the mode, which returns to
        // idle in both cases.
        EXPECT_TRUE(tool->RemoveLastPoint(&state)) << type;
        EXPECT_EQ(vplParticlePlacement::E_MODE_IDLE, tool->GetEditMode());
    }
}

TEST_F(ParticleTools, ClosingTheEntityParticleToolKeepsTheEditedEntityInTheCity)
{
    ceEntity* edited = m_pWorld->MakeShaped(0.f, 0.f, 4.f, 4.f);
    ASSERT_NE(nullptr, edited);
    // Set before opening: from idle, Open would switch the tool to creation.
    m_pEntityParticle->SetEditMode(vplParticlePlacement::E_MODE_SELECTION);
    ASSERT_TRUE(Manager()->OpenForEntity(edited, vplEPlacementType_ENTITY_PARTICLE));
    EXPECT_EQ(vplEPlacementType_ENTITY_PARTICLE, Manager()->GetCurrentPlacementType());
    EXPECT_EQ(edited, State().GetEntity());
    EXPECT_EQ(vplParticlePlacement::E_MODE_SELECTION, m_pEntityParticle->GetEditMode()) << "Open keeps mode 1";
    Manager()->ClosePlacement();
    // Closing only lets go of the entity: the state forgets it, yet it stays enabled and is not
    // among the deleted ones.
    EXPECT_EQ(nullptr, State().GetEntity());
    EXPECT_TRUE(edited->IsEnabled());
    EXPECT_TRUE(m_pWorld->deleted.empty());
    // The tool did not take the entity away, so the test releases it.
    m_pWorld->world.m_oEntities.ReleaseEntity(edited);
}

TEST_F(ParticleTools, AClickInCreationMakesASystemAtTheCursorKeptByTheLevel)
{
    struct Row
    {
        s32 type;
        bool selects;
    } rows[] = {{vplEPlacementType_PARTICLE, true}, {vplEPlacementType_ENTITY_PARTICLE, false}};
    // Runs on across the rows, since the level keeps the system of the first row when the second
    // adds its own.
    u32 made = 0;
    for (const Row& row : rows)
    {
        vplParticlePlacement* tool = Tool(row.type);
        vplPlacementState state;
        tool->SetEditMode(0);
        ASSERT_TRUE(tool->Open(&state));
        tool->UpdateCursor(&state, vplPlacementManagerFixture::Ray(12.f, -3.f));
        EXPECT_EQ(P3f(12.f, -3.f, 0.f), tool->GetCursorPosition());
        // The answer is false even though a system was made, so success has to be read from the
        // level's list.
        EXPECT_FALSE(tool->OnPointAdded(&state));
        ++made;
        ASSERT_EQ(made, (u32)m_oLevel.GetParticleSystems().size()) << row.type;
        psSystemInstance* created = m_oLevel.GetParticleSystems().back().Get();
        EXPECT_EQ(P3f(12.f, -3.f, 0.f), created->GetTransform().m_Position);
        EXPECT_TRUE(tool->IsTemplate(created->GetSystem().Get()));
        if (row.selects)
        {
            // The plain tool selects what it made and leaves creation, so its next click is a
            // selection. The entity tool stays in creation and can place again.
            EXPECT_EQ(created, m_pParticle->GetSelected());
            EXPECT_EQ(vplParticlePlacement::E_MODE_SELECTION, tool->GetEditMode());
            EXPECT_EQ(P3f(12.f, -3.f, 0.f), tool->GetAxis()->GetPosition()) << "the gizmo on the system";
        }
        else
            EXPECT_EQ(vplParticlePlacement::E_MODE_CREATION, tool->GetEditMode()) << "the selection is left alone";
    }
    // Out of creation a click away from the gizmo picks no system: the selection is cleared.
    vplPlacementState state;
    // Outside creation the click is resolved with the state's ray, so it is set here without
    // moving the cursor first.
    state.m_Ray = vplPlacementManagerFixture::Ray(500.f, 500.f);
    EXPECT_FALSE(m_pParticle->OnPointAdded(&state));
    EXPECT_EQ(nullptr, m_pParticle->GetSelected());
    EXPECT_EQ(vplParticlePlacement::E_MODE_IDLE, m_pParticle->GetEditMode());
    // The default system's extent; a name the particle files lack creates nothing.
    m_pParticle->SetSystemName(oxString(""));
    EXPECT_EQ(P3f(-10.f, -10.f, 0.f), m_pParticle->GetBoundsMin());
    EXPECT_EQ(P3f(10.f, 10.f, 10.f), m_pParticle->GetBoundsMax());
    m_pParticle->SetSystemName(oxString("NoSuchSystem"));
    // Back to idle, so that Open enters creation again and the failure tested is the unknown name
    // and not the mode.
    m_pParticle->SetEditMode(0);
    state.m_bComplete = false;
    ASSERT_TRUE(m_pParticle->Open(&state));
    EXPECT_FALSE(m_pParticle->OnPointAdded(&state));
    // Nothing was added: the count is still that of the two rows.
    EXPECT_EQ(made, (u32)m_oLevel.GetParticleSystems().size());
    EXPECT_EQ(nullptr, m_pParticle->GetSelected());
}

TEST_F(ParticleTools, TheGizmoDragsTheSelectedSystemAndTheDragEndsOnMouseUp)
{
    vplPlacementState state;
    m_pParticle->SetEditMode(0);
    ASSERT_TRUE(m_pParticle->Open(&state));
    m_pParticle->UpdateCursor(&state, vplPlacementManagerFixture::Ray(12.f, -3.f));
    EXPECT_FALSE(m_pParticle->OnPointAdded(&state));
    psSystemInstance* system = m_pParticle->GetSelected();
    ASSERT_NE(nullptr, system);
    // A click on the square of normal z grabs it; the ray moved by (3, -1) moves the system and
    // the gizmo with it, on the ground plane.
    state.m_Ray = vplPlacementManagerFixture::Ray(13.5f, -1.5f);
    EXPECT_FALSE(m_pParticle->OnPointAdded(&state));
    ASSERT_TRUE(m_pParticle->GetAxis()->IsDragging());
    EXPECT_EQ(system, m_pParticle->GetSelected()) << "the click grabbed the gizmo, not another system";
    // The drag adds the ray's movement and keeps the offset of the grab: 12 + 3 = 15 and -3 - 1 =
    // -4. The system does not jump to the cursor at (16.5, -2.5).
    m_pParticle->UpdateCursor(&state, vplPlacementManagerFixture::Ray(16.5f, -2.5f));
    const P3f moved = system->GetTransform().m_Position;
    EXPECT_NEAR(15.f, moved.x, 1e-4f);
    EXPECT_NEAR(-4.f, moved.y, 1e-4f);
    EXPECT_NEAR(0.f, moved.z, 1e-4f);
    // Exact equality, because gizmo and system must share one position; the tolerance above allows
    // only for rounding in the drag.
    EXPECT_EQ(moved, m_pParticle->GetAxis()->GetPosition());
    EXPECT_TRUE(m_pParticle->OnMouseUp(&state));
    EXPECT_FALSE(m_pParticle->GetAxis()->IsDragging());
    // Releasing the button clears the grabbed handle as well as the drag, so the next cursor move
    // has nothing to act on.
    EXPECT_EQ(-1, m_pParticle->GetAxis()->GetSelectedHandle());
    // Not dragging, the cursor moves nothing.
    m_pParticle->UpdateCursor(&state, vplPlacementManagerFixture::Ray(30.f, 30.f));
    EXPECT_EQ(moved, system->GetTransform().m_Position);
    // A click away from the gizmo starts no drag.
    state.m_Ray = vplPlacementManagerFixture::Ray(500.f, 500.f);
    m_pParticle->OnPointAdded(&state);
    EXPECT_FALSE(m_pParticle->GetAxis()->IsDragging());
}

namespace
{
// What the application's placement description gives the cursor display: the manager's state.
bool DescribeParticlePlacement(dbPlacementSnapshot& out)
{
    // Without a manager the answer is false and the snapshot is left as it was.
    const vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (!manager)
        return false;
    // Reset first, so that fields not set here hold their defaults and not those of an earlier
    // frame.
    out = dbPlacementSnapshot();
    out.m_bActive = manager->IsActive();
    out.m_iType = manager->GetCurrentPlacementType();
    return true;
}

// The non-indexed draws of 36 vertices (the gizmo's 12 plane triangles) and the indexed ones
// (cylinders) in the call log.
std::pair<u32, u32> GizmoDraws()
{
    u32 triangles = 0, indexed = 0;
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
    {
        // Turned into a string so that the comparisons look at the text and not at the pointer.
        const std::string name = call.m_pCall;
        // 12 triangles of 3 vertices make 36. Matching the count keeps other plain draws of the
        // frame out of the sum.
        triangles += name == "Draw" && call.m_aArgs[0] == 36 ? 1u : 0u;
        indexed += name == "DrawIndexed" ? 1u : 0u;
    }
    return {triangles, indexed};
}
} // namespace

TEST_F(ParticleTools, AFrameWithAnOpenParticleToolDrawsItsGizmo)
{
    // The links are shared by the whole process, so they are copied here and put back at the end.
    dbDisplayLinks saved = dbDisplayLinks::s_Get();
    dbDisplayLinks::s_Get().m_pfnPlacement = &DescribeParticlePlacement;
    dbDisplayLinks::s_Get().m_pfnDrawPlacementGizmo = &vplParticlePlacement::s_LinkDrawAxis;
    ceEntity* edited = m_pWorld->MakeShaped(0.f, 0.f, 4.f, 4.f);
    ASSERT_NE(nullptr, edited);
    auto cursor = std::make_unique<dbCursorManager>();
    ASSERT_TRUE(cursor->Init());
    cursor->SetCursorType(dbCursorType_PARTICLES);
    ASSERT_NE(nullptr, m_pEngine->GetShape3D());
    // Without a device no draw would reach the call log, and the rows that expect none would pass
    // for the wrong reason.
    ASSERT_TRUE(m_pEngine->GetShape3D()->HasDevice());
    struct Row
    {
        const char* name;
        bool open;
        bool linked;
        bool drawn;
    } rows[] = {
        {"open particle tool", true, true, true},
        {"no placement open", false, true, false},
        {"hook left empty", true, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.open)
        {
            // As the particle cursor opens it on a clicked entity.
            m_pEntityParticle->SetEditMode(vplParticlePlacement::E_MODE_SELECTION);
            ASSERT_TRUE(Manager()->OpenForEntity(edited, vplEPlacementType_ENTITY_PARTICLE));
        }
        // Set anew in each row, because the last row empties it. There the placement is open, so
        // the missing hook is the one reason for drawing nothing.
        dbDisplayLinks::s_Get().m_pfnDrawPlacementGizmo = row.linked ? &vplParticlePlacement::s_LinkDrawAxis : nullptr;
        tfD3D11SetCallLogging(true);
        // Cleared after the placement is opened, so the counts belong to the Render call alone.
        tfD3D11ClearCallLog();
        // The frame's cursor step.
        cursor->Render();
        const std::pair<u32, u32> draws = GizmoDraws();
        // Exactly one draw for the planes, so drawing the gizmo twice in a frame would fail too.
        EXPECT_EQ(row.drawn ? 1u : 0u, draws.first) << "the plane triangles";
        EXPECT_EQ(row.drawn, draws.second > 0u) << "the arrows' and rings' cylinders";
        EXPECT_EQ(0u, m_Log.CountAsserts()) << "the gizmo's brackets fit in the frame's";
        // Closed after each row, which is what makes the second row a frame without an open
        // placement.
        Manager()->ClosePlacement();
    }
    // The cursor is shut down and destroyed while the test's links are still in place.
    cursor->Exit();
    cursor.reset();
    dbDisplayLinks::s_Get() = saved;
    m_pWorld->world.m_oEntities.ReleaseEntity(edited);
}

TEST_F(ParticleTools, TheParticleCursorOpensAnEntityOnlyForAnEntityHitFirstInTheGameScene)
{
    ceEntity* target = m_pWorld->MakeShaped(0.f, 0.f, 10.f, 10.f);
    ceEntity* other = m_pWorld->MakeShaped(20.f, 0.f, 30.f, 10.f);
    ASSERT_TRUE(target && other);
    // Short names keep the table readable. A hit's place in the list is its depth, the first being
    // nearest.
    const s32 kComponent = vcmPickHit::E_KIND_COMPONENT, kEntity = vcmPickHit::E_KIND_ENTITY;
    // The first hit that counts decides. Component types 16 and 27 stop the click even though they
    // carry the entity, while type 5 opens its owner. A hit of kind NONE is passed over, so the
    // entity behind it still opens.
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
        // Closed first and set to idle afterwards, so the mode checked after the click is the
        // cursor's doing and not left from the row before.
        m_pEntityParticle->SetEditMode(0);
        m_oReceivers.m_bGameScene = row.gameScene;
        m_oReceivers.m_vHits = row.hits;
        cursor.OnMouseDownLeft(event);
        if (!row.opened)
        {
            EXPECT_EQ(vplEPlacementType_NONE, Manager()->GetCurrentPlacementType()) << row.name;
            // A click that opens nothing must leave the tool's mode alone as well.
            EXPECT_EQ(0, m_pEntityParticle->GetEditMode()) << row.name;
            continue;
        }
        EXPECT_EQ(vplEPlacementType_ENTITY_PARTICLE, Manager()->GetCurrentPlacementType()) << row.name;
        EXPECT_EQ(row.opened, State().GetEntity()) << row.name;
        // The cursor sets selection mode before it opens the tool; from idle, Open would have gone
        // to creation.
        EXPECT_EQ(vplParticlePlacement::E_MODE_SELECTION, m_pEntityParticle->GetEditMode()) << row.name;
    }
    // A right click outside the game scene keeps the placement; in it, closes it.
    m_oReceivers.m_bGameScene = false;
    // The last row left the placement open for the second entity, which is what this click must
    // not close.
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
