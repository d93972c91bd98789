// The building editor's element tool: grid and angle snapping, the turn of a drag,
// the drag plane under Ctrl, picking through the dragged element, and the edition
// commands a drop posts with what the tool knew at the drop.
#include <cmath>

#include "camEvent.h"
#include "sltCoEditableLayout.h"
#include "v3CursorBuildingEditor.h"
#include "vbViewLinks.h"
#include "vplEditorDataLink.h"
#include "vplEditorToolWorld.h"
#include "vplPlacementEditorElement.h"

namespace
{
// Runs vplPlacementEditorElement in a small world: the fixture gives the tool a cursor and a
// placement state, while vplEditorToolWorld supplies elements, listed picks and a command manager
// that records. The drag tests set these inputs, then call the tool in the order a drag does
// (Open, StartDrag, UpdateCursor or PickTarget, OnPointAdded) and read back the hit, the element's
// position or the queued commands. The snapping and turning sums are static functions, checked
// with plain tables. Picks reach the tool through the global placement context, which the world
// sets on construction and puts back on destruction.
struct EditorElementTool : ::testing::Test
{
    EditorElementTool() { m_oTool.SetCursor(&m_oCursor); }
    // This body runs before the members are destroyed, so the tool has let go of the cursor and
    // the state holds no entity by the time their own destructors run.
    ~EditorElementTool() override
    {
        m_oTool.SetCursor(nullptr);
        m_oState.m_pEntity = nullptr;
    }
    // The cursor's modifiers as a mouse move with those bits leaves them.
    void Modifiers(u32 bits)
    {
        camEvent move;
        move.m_uCode = bits;
        m_oCursor.OnMouseMove(move);
    }
    // The state edits the element, the tool opened on it.
    bool OpenOn(ceEntity* element)
    {
        // Fills the state by hand instead of preparing it from a prototype. A null element gives a
        // null prototype too, which lets a test check that Open refuses it.
        m_oState.m_pEntity = element;
        m_oState.m_pPrototype = element ? element->GetPrototype() : nullptr;
        return m_oTool.Open(&m_oState);
    }
    static vplPlacementRay Ray(const P3f& origin, const P3f& direction)
    {
        vplPlacementRay ray;
        ray.m_Origin = origin;
        ray.m_Direction = direction;
        return ray;
    }

    // Members are destroyed in reverse order, so the world, which holds the elements, the picker
    // and the commands, outlives the state, the tool and the cursor declared after it.
    vplEditorToolWorld m_oWorld;
    v3CursorBuildingEditor m_oCursor; // not initialised: placing mode, no placement manager
    vplPlacementEditorElement m_oTool;
    vplPlacementState m_oState;
};

TEST_F(EditorElementTool, SnapValueTakesTheNearestMultipleHalvesAwayFromZero)
{
    // The value is divided by the step, rounded and multiplied back: 1.3 / 0.5 = 2.6 goes to 3 and
    // gives 1.5, and -7.2 / 2 = -3.6 goes to -4 and gives -8. Exact halves move outward, so 0.25
    // gives 0.5 and -0.25 gives -0.5. A step of 0, or one as small as 1e-8, returns the value
    // unchanged.
    const struct
    {
        f32 m_fValue, m_fStep, m_fExpected;
    } rows[] = {
        {0.26f, 0.5f, 0.5f}, {0.24f, 0.5f, 0.f},  {-0.25f, 0.5f, -0.5f}, {0.25f, 0.5f, 0.5f},
        {-0.24f, 0.5f, 0.f}, {1.3f, 0.5f, 1.5f},  {-7.2f, 2.f, -8.f},    {3.3f, 0.f, 3.3f},
        {-3.3f, 0.f, -3.3f}, {0.7f, 1e-8f, 0.7f}, {0.f, 0.5f, 0.f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.m_fExpected, vplPlacementEditorElement::SnapValue(row.m_fValue, row.m_fStep))
            << row.m_fValue << " step " << row.m_fStep;
    // The axes snap separately with the default steps of 0.5: 0.3 goes up to 0.5, -0.8 to -1 and
    // 0.2 down to 0.
    vplEditorSnap snap;
    EXPECT_EQ(P3f(0.5f, -1.f, 0.f), vplPlacementEditorElement::SnapVector(snap, P3f(0.3f, -0.8f, 0.2f)));
    // A zero step frees its own axis: z keeps 0.2 while x and y still snap.
    snap.m_fStepZ = 0.f;
    EXPECT_EQ(P3f(0.5f, -1.f, 0.2f), vplPlacementEditorElement::SnapVector(snap, P3f(0.3f, -0.8f, 0.2f)));
    // The grid flag overrides the steps, so x and y pass through as well although their steps are
    // still 0.5.
    snap.m_bGridSnap = false;
    EXPECT_EQ(P3f(0.3f, -0.8f, 0.2f), vplPlacementEditorElement::SnapVector(snap, P3f(0.3f, -0.8f, 0.2f)));
}

TEST_F(EditorElementTool, TheDefaultSnapIsHalfAMetreAndFifteenDegrees)
{
    const vplEditorSnap& snap = m_oTool.GetSnap();
    EXPECT_TRUE(snap.m_bGridSnap);
    EXPECT_EQ(P3f(0.5f, 0.5f, 0.5f), P3f(snap.m_fStepX, snap.m_fStepY, snap.m_fStepZ));
    EXPECT_FLOAT_EQ(15.f, snap.m_fAngleStep);
    vplEditorSnap other;
    other.m_fAngleStep = 45.f;
    m_oTool.SetSnap(other);
    EXPECT_FLOAT_EQ(45.f, m_oTool.GetSnap().m_fAngleStep);
}

TEST_F(EditorElementTool, ATurnIsFiveTimesTheCrossProductSnappedToTheAngleStep)
{
    const P3f start(1.f, 0.f, 0.f);
    const P3f turned(std::sqrt(1.f - 0.01f), 0.1f, 0.f); // cross z = 0.1
    vplEditorSnap free;
    free.m_bGridSnap = false;
    // A cross product of 0.1 times 5 is 0.5 radians, about 28.65 degrees. With a step of 15 that
    // goes to 30 degrees, and with 45 it is past the half at 22.5 and goes to 45. A negative y
    // turns the other way, and equal directions give no turn.
    const struct
    {
        P3f m_Current;
        bool m_bSnap;
        f32 m_fStepDegrees;
        f32 m_fExpected;
    } rows[] = {
        {turned, false, 15.f, 0.5f},
        {turned, true, 15.f, 30.f * 3.14159265f / 180.f},
        {turned * 4.f, true, 15.f, 30.f * 3.14159265f / 180.f}, // lengths do not count
        {P3f(turned.x, -0.1f, 0.f), true, 15.f, -30.f * 3.14159265f / 180.f},
        {turned, true, 45.f, 45.f * 3.14159265f / 180.f},
        {start, true, 15.f, 0.f},
    };
    for (const auto& row : rows)
    {
        vplEditorSnap snap;
        snap.m_bGridSnap = row.m_bSnap;
        snap.m_fAngleStep = row.m_fStepDegrees;
        EXPECT_NEAR(row.m_fExpected, vplPlacementEditorElement::TurnAngle(start, row.m_Current, snap), 1e-5f)
            << row.m_Current.y << " step " << row.m_fStepDegrees;
    }
}

TEST_F(EditorElementTool, CtrlKeepsTheDragStartsXAndY)
{
    // The drag starts where a downward ray meets the plane z = 0.
    m_oTool.StartDrag(nullptr);
    const vplPlacementRay down = Ray(P3f(2.f, 3.f, 10.f), P3f(0.f, 0.f, -1.f));
    // The picker's ground answers here: from height 10 straight down the ray meets z = 0 at (2,
    // 3), the start that the Ctrl rows hold on to.
    m_oTool.StartDrag(&down);
    ASSERT_EQ(P3f(2.f, 3.f, 0.f), m_oTool.GetDragStart().m_Position);
    // The horizontal rays never meet z = 0, so their hits must come from the upright plane through
    // the drag start. From (7, -10, 4) along y the ray reaches y = 3 at (7, 3, 4), and x is then
    // put back to 2. Shift gives the same result as Ctrl.
    const struct
    {
        u32 m_uModifiers;
        vplPlacementRay m_Ray;
        P3f m_Expected;
    } rows[] = {
        // Ctrl: the plane faces the view (the ray without a camera); only the height follows.
        {v3CursorBuildingEditor::E_MODIFIER_CTRL, Ray(P3f(2.f, -10.f, 5.f), P3f(0.f, 1.f, 0.f)), P3f(2.f, 3.f, 5.f)},
        {v3CursorBuildingEditor::E_MODIFIER_CTRL, Ray(P3f(7.f, -10.f, 4.f), P3f(0.f, 1.f, 0.f)), P3f(2.f, 3.f, 4.f)},
        {v3CursorBuildingEditor::E_MODIFIER_SHIFT, Ray(P3f(7.f, -10.f, 4.f), P3f(0.f, 1.f, 0.f)), P3f(2.f, 3.f, 4.f)},
        // No modifier: the plane z = 0.
        {0u, Ray(P3f(6.f, 1.f, 8.f), P3f(0.f, 0.f, -1.f)), P3f(6.f, 1.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        // The tool takes the modifiers from its cursor, so they have to be set before the pick.
        // The last row passes 0 to clear what the earlier rows left.
        Modifiers(row.m_uModifiers);
        vplPlacementHit hit;
        EXPECT_EQ(nullptr, m_oTool.PickTarget(row.m_Ray, hit));
        EXPECT_EQ(row.m_Expected, hit.m_Position) << row.m_uModifiers;
    }
}

TEST_F(EditorElementTool, PressingOverTheDraggedElementPicksThroughIt)
{
    ceEntity* dragged = m_oWorld.Element("#bench");
    ceEntity* other = m_oWorld.Element("#table");
    ceEntity* hidden = m_oWorld.Element("#chair", "<OverPickable>0</OverPickable>");
    ceEntity* disabled = m_oWorld.Element("#lamp", "", false);
    ASSERT_TRUE(OpenOn(dragged));
    // Each pick gets its own x, so the hit position shows which pick was taken.
    const auto pick = [](ceEntity* entity, f32 x) {
        vplGroundPick p;
        p.m_pEntity = entity;
        p.m_Position = P3f(x, 0.f, 1.f);
        return p;
    };
    // Picks are tried in list order, passing over the dragged element, the one with OverPickable 0
    // and the one not enabled. When none is left, the target is null and the position falls back
    // to the ground under the ray, (4, 5, 0).
    const struct
    {
        std::vector<vplGroundPick> m_vPicks;
        ceEntity* m_pExpected;
        P3f m_Position;
    } rows[] = {
        {{pick(dragged, 1.f), pick(other, 2.f)}, other, P3f(2.f, 0.f, 1.f)},
        {{pick(dragged, 1.f)}, nullptr, P3f(4.f, 5.f, 0.f)},
        {{pick(hidden, 1.f), pick(disabled, 2.f), pick(other, 3.f)}, other, P3f(3.f, 0.f, 1.f)},
        {{}, nullptr, P3f(4.f, 5.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        m_oWorld.m_oPicker.m_vPicks = row.m_vPicks;
        vplPlacementHit hit;
        EXPECT_EQ(row.m_pExpected, m_oTool.PickTarget(Ray(P3f(4.f, 5.f, 9.f), P3f(0.f, 0.f, -1.f)), hit));
        EXPECT_EQ(row.m_Position, hit.m_Position);
    }
}

// The root layout the editable data manager would give.
class RootLink : public vplEditorDataLink
{
public:
    sltCoEditableLayout* GetRootLayout() override { return m_pRoot; }
    sltCoEditableLayout* m_pRoot = nullptr;
};
// The view link is a plain function pointer and cannot carry an object, so the answer lives in
// this global and RootOf returns its address.
RootLink g_Root;
vplEditorDataLink* RootOf() { return &g_Root; }

TEST_F(EditorElementTool, APickClimbsToTheElementBelowTheRoot)
{
    ceEntity* child = m_oWorld.Element("#cup");
    // The parent is an element with a layout of its own that holds the child.
    ceEntity* parent = m_oWorld.Element("#shelf", "", true, "EDITORSUBLAYOUT");
    auto& layout = *static_cast<sltCoEditableLayout*>(parent->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
    layout.AddItem(vplEditorToolWorld::Data(child));
    m_oWorld.m_oPicker.m_vPicks.resize(1);
    m_oWorld.m_oPicker.m_vPicks[0].m_pEntity = child;
    vbViewLinks::s_Get().m_pfnEditorData = &RootOf;
    // With no root the climb goes from the cup up to the shelf that holds it. With the shelf's own
    // layout as root, the cup is already directly below the root and is returned itself.
    const struct
    {
        sltCoEditableLayout* m_pRoot;
        ceEntity* m_pExpected;
    } rows[] = {{nullptr, parent}, {&layout, child}};
    for (const auto& row : rows)
    {
        g_Root.m_pRoot = row.m_pRoot;
        vplPlacementHit hit;
        EXPECT_EQ(row.m_pExpected, m_oTool.PickTarget(Ray(P3f(0.f, 0.f, 9.f), P3f(0.f, 0.f, -1.f)), hit));
    }
    // The link is global and would outlast this test, leaving g_Root pointing at a layout whose
    // world is gone.
    vbViewLinks::s_Get().m_pfnEditorData = nullptr;
    layout.RemoveAllItems();
}

TEST_F(EditorElementTool, ADropPostsTheEditionCommandOfWhatWasDropped)
{
    ceEntity* moved = m_oWorld.Element("#bench");
    // Created without being enabled, which is how it differs from the bench when the tool reports
    // it as new.
    ceEntity* fresh = m_oWorld.Element("#vase", "<Merge>1</Merge>", false);
    ceEntity* target = m_oWorld.Element("#table");
    vplEditorToolWorld::Data(fresh)->m_bAcceptsOthers = true;

    // An existing element dropped where it started.
    ASSERT_TRUE(OpenOn(moved));
    EXPECT_EQ(moved, m_oTool.GetTarget());
    EXPECT_FALSE(m_oTool.IsNewElement());
    EXPECT_TRUE(m_oTool.OnPointAdded(&m_oState));
    // A finished drop takes the entity out of the state, so the tool has to be opened again before
    // the next one.
    EXPECT_EQ(nullptr, m_oState.m_pEntity);

    // A new element over nothing.
    ASSERT_TRUE(OpenOn(fresh));
    EXPECT_TRUE(m_oTool.IsNewElement());
    m_oTool.StartDrag(nullptr);
    m_oTool.UpdateCursor(&m_oState, Ray(P3f(1.2f, 2.9f, 9.f), P3f(0.f, 0.f, -1.f)));
    EXPECT_EQ(nullptr, m_oTool.GetTarget());
    EXPECT_EQ(P3f(1.f, 3.f, 0.f), vplEditorToolWorld::At(fresh)); // snapped to the half metre
    EXPECT_TRUE(m_oTool.OnPointAdded(&m_oState));
    EXPECT_EQ(fresh, m_oTool.GetLastPlaced());

    // A new element dropped onto one it merges with.
    ASSERT_TRUE(OpenOn(fresh));
    vplEditorToolWorld::Position(target)->SetPosition(P3f(8.f, 8.f, 0.f));
    m_oWorld.m_oPicker.m_vPicks.resize(1);
    m_oWorld.m_oPicker.m_vPicks[0].m_pEntity = target;
    // The pick lies at height 0.5 but the target stands at 0. The position checked below is
    // therefore the target's own, not the snapped hit.
    m_oWorld.m_oPicker.m_vPicks[0].m_Position = P3f(8.f, 8.f, 0.5f);
    m_oTool.UpdateCursor(&m_oState, Ray(P3f(8.f, 8.f, 9.f), P3f(0.f, 0.f, -1.f)));
    EXPECT_EQ(target, m_oTool.GetTarget());
    // The merge is already shown while hovering. The drop ends it, and the last placed element is
    // then the target rather than the dropped one.
    EXPECT_TRUE(vplEditorToolWorld::Data(fresh)->IsMerged());
    EXPECT_EQ(P3f(8.f, 8.f, 0.f), vplEditorToolWorld::At(fresh)); // on the target
    EXPECT_TRUE(m_oTool.OnPointAdded(&m_oState));
    EXPECT_FALSE(vplEditorToolWorld::Data(fresh)->IsMerged());
    EXPECT_EQ(target, m_oTool.GetLastPlaced());

    const std::vector<vplRecordingCommands::Posted> posted = m_oWorld.m_oCommands.Queued();
    ASSERT_EQ(3u, posted.size());
    // m_bFirst tells whether a first text was passed at all, which an empty string alone would not
    // show. Only the merge passes one.
    const struct
    {
        u32 m_uType;
        bool m_bFirst;
        const char* m_szFirst;
        const char* m_szRecordStart;
    } expected[] = {
        {vplPlacementEditorElement::E_COMMAND_EDITION_MOVE_ENTITY, false, "", "Entity=0;Target=0;New=0;Frame="},
        {vplPlacementEditorElement::E_COMMAND_EDITION_PLACE_ENTITY, false, "", "Entity=0;Target=0;New=1;Frame="},
        {vplPlacementEditorElement::E_COMMAND_EDITION_PLACE_ENTITY, true, "REPLACE", "Entity=0;Target=0;New=1;Frame="},
    };
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].m_uType, posted[i].m_uType) << i;
        EXPECT_EQ(expected[i].m_bFirst, posted[i].m_bFirst) << i;
        EXPECT_EQ(expected[i].m_szFirst, posted[i].m_sFirst) << i;
        // rfind from position 0 can match only at the start, so this is a prefix test. The numbers
        // after Frame= are left out of it.
        EXPECT_EQ(0u, posted[i].m_sSecond.rfind(expected[i].m_szRecordStart, 0)) << posted[i].m_sSecond;
    }
    // The merge carries the frame of the target it was dropped on.
    EXPECT_NE(std::string::npos, posted[2].m_sSecond.find(",8,8,0,1")) << posted[2].m_sSecond;
}

TEST_F(EditorElementTool, AnElementWithoutEditableDataIsRefused)
{
    // With nothing opened, the calls below must cope with a state without an entity, and no
    // command may be queued.
    EXPECT_FALSE(OpenOn(nullptr));
    m_oState.m_bComplete = false;
    EXPECT_FALSE(m_oTool.OnPointAdded(&m_oState));
    EXPECT_FALSE(m_oTool.HasCost(&m_oState));
    EXPECT_FALSE(m_oTool.UsesLuaRules());
    EXPECT_TRUE(m_oWorld.m_oCommands.Queued().empty());
}
} // namespace
