// The building-editor cursor over the placement manager with the real editor element
// tool: its modes, the drag threshold in game time, the commands its buttons and keys
// post, and the modifier changes it sends while the click guard lets them through.
#include "TestSupport/ceTestWorld.h"
#include "camEvent.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "v3CursorBuildingEditor.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbViewManager.h"
#include "vcmECommandType.h"
#include "../../ViewPlacement/tests/vplEditorToolWorld.h"
#include "../../ViewPlacement/tests/vplPlacementManagerFixture.h"
#include "vplPlacementEditorElement.h"

namespace
{
// Puts the cursor on a placement manager of its own making and leaves it idle with m_pElement
// selected, the state each test here starts from. Tests drive the cursor through its mouse and key
// handlers, let game time pass with Step, and read what it asked for through Posted; the commands
// are only recorded in m_pEditor, so a posted command by itself changes nothing on the cursor.
struct BuildingEditorCursor : vplPlacementManagerFixture
{
    BuildingEditorCursor()
    {
        // The base fixture has already built a manager; it is stopped and exited before it is
        // destroyed and replaced.
        manager->Stop();
        manager->Exit();
        manager.reset();
        // The real element tool; the others record.
        manager = std::make_unique<vplPlacementManager>(nullptr, [this](s32 type) -> vplPlacement* {
            // A null result makes the manager fall back to its own tool for that type, so only the
            // element tool is real.
            return type == vplEPlacementType_EDITORELEMENT ? nullptr : OX_NEW(1) vplRecordingTool(script);
        });
        manager->SetRulesFile(RulesPath().c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        m_pEditor = std::make_unique<vplEditorToolWorld>(&world, false);
        m_oCursor.SetPlacementManager(manager.get());
        EXPECT_TRUE(m_oCursor.Init());
        m_pElement = m_pEditor->Element("#bench", "<Type>EDITORELEMENT</Type>");
        // StartEdit refuses an element that is not selected, so the tests depend on this
        // selection.
        m_oCursor.OnSelect(m_pElement);
    }
    ~BuildingEditorCursor() override
    {
        // This body runs before the base fixture is torn down, so the manager is still there to
        // close a placement that a test left open.
        m_oCursor.CancelEdit();
        m_oCursor.Exit();
        m_pEditor->m_oCommands.Clear();
    }

    // The code of a mouse event carries the modifier bits, zero meaning none held. It is static so
    // that the captureless lambdas in the tables below can call it.
    static camEvent Event(u32 code = 0)
    {
        camEvent event;
        event.m_uCode = code;
        return event;
    }
    void Step(f32 gameDelta, u32 count = 1)
    {
        cglTimeDesc time;
        // The real delta stays at 0.05 s whatever the game delta is, so a gameDelta of 0 plays a
        // paused game whose real clock still runs.
        time.m_fDeltaTime = 0.05f;
        time.m_fGameDeltaTime = gameDelta;
        for (u32 i = 0; i < count; ++i)
            m_oCursor.Update(time);
    }
    // "<type>:<first>[:<second>]" of what was posted since the last call.
    std::vector<std::string> Posted()
    {
        std::vector<std::string> out;
        for (const vplRecordingCommands::Posted& posted : m_pEditor->m_oCommands.Queued())
        {
            std::string text = std::to_string(posted.m_uType) + ":" + posted.m_sFirst;
            // An empty second string is dropped with its colon, but an empty first one keeps its
            // colon: first "" and second "X" read "<type>::X".
            if (!posted.m_sSecond.empty())
                text += ":" + posted.m_sSecond;
            out.push_back(text);
        }
        // Emptying the queue here keeps one check's commands out of the next one.
        m_pEditor->m_oCommands.Clear();
        return out;
    }
    bool StartEdit(bool turn)
    {
        const vplPlacementRay ray = Ray(0.f, 0.f);
        return m_oCursor.StartEdit(m_pElement, turn, &ray);
    }

    // Members are destroyed in reverse order, so the cursor goes before the editor world that
    // holds its element.
    std::unique_ptr<vplEditorToolWorld> m_pEditor;
    v3CursorBuildingEditor m_oCursor;
    ceEntity* m_pElement = nullptr;
};

// The expected texts start with the number of the command type, taken from the enum so that they
// follow it if it is renumbered.
const std::string kBEPlacement = std::to_string(vcmECommandType_CURSORBEPLACEMENT);
const std::string kBESelection = std::to_string(vcmECommandType_CURSORBUILDINGEDITOR);
} // namespace

TEST(BuildingEditorCursorDefaults, ModeZeroUntilInitAndNoModifiers)
{
    v3CursorBuildingEditor cursor;
    // PLACING is the zero value of the mode, so a cursor that has not been through Init reports it
    // although nothing is being placed. Init is what brings it to IDLE.
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_PLACING, cursor.GetMode());
    for (u32 i = 0; i < 4; ++i)
        EXPECT_FALSE(cursor.GetModifier(i)) << i;
}

TEST_F(BuildingEditorCursor, AnEditStartsOnlyOnASelectedElementWithNoPlacementOpen)
{
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());
    ceEntity* other = m_pEditor->Element("#table", "<Type>EDITORELEMENT</Type>");
    const vplPlacementRay ray = Ray(0.f, 0.f);
    EXPECT_FALSE(m_oCursor.StartEdit(other, false, &ray)); // not selected
    EXPECT_FALSE(manager->IsActive());
    ASSERT_TRUE(StartEdit(false));
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_MOVING, m_oCursor.GetMode());
    EXPECT_TRUE(manager->IsActive());
    // The placement works on the selected element itself, not on a copy.
    EXPECT_EQ(m_pElement, manager->GetState().m_pEntity);
    EXPECT_FALSE(StartEdit(false)); // a placement is open
    m_oCursor.CancelEdit();
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());
    EXPECT_FALSE(manager->IsActive());
    EXPECT_TRUE(m_pElement->IsEnabled()); // an existing element is only let go
}

TEST_F(BuildingEditorCursor, TheReleaseValidatesOnlyADragOfTheSameButtonPastTheThreshold)
{
    const struct
    {
        bool m_bTurn;
        // Three steps add up to 0, 0.06 or 0.15 s. The table holds only while the drag threshold
        // is at least 0.06 s and below 0.15 s; a threshold moved out of that range needs new
        // deltas here.
        f32 m_fGameDelta; // per step, three steps
        bool m_bReleaseLeft;
        const char* m_szPosted;
    } rows[] = {
        {false, 0.f, true, "CANCEL"},    // paused: the drag never starts
        {false, 0.02f, true, "CANCEL"},  // 0.06 s: too short
        {false, 0.05f, true, "VALID"},   // a left drag released with the left button
        {false, 0.05f, false, "CANCEL"}, // a left drag released with the right button
        {true, 0.05f, false, "VALID"},   // a right drag released with the right button
        {true, 0.05f, true, "CANCEL"},   // a right drag released with the left button
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(StartEdit(row.m_bTurn));
        Step(row.m_fGameDelta, 3);
        EXPECT_EQ(row.m_fGameDelta * 3.f > v3CursorBuildingEditor::s_fDragThreshold, m_oCursor.IsDragStarted());
        if (row.m_bReleaseLeft)
            m_oCursor.OnMouseUpLeft(Event());
        else
            m_oCursor.OnMouseUpRight(Event());
        EXPECT_EQ((std::vector<std::string>{kBEPlacement + ":" + row.m_szPosted}), Posted())
            << row.m_bTurn << " " << row.m_fGameDelta << " " << row.m_bReleaseLeft;
        // The release ends the drag whether it posted VALID or CANCEL.
        EXPECT_FALSE(m_oCursor.IsDragStarted());
        // StartEdit fails while a placement is open, so each row closes its own before the next
        // begins.
        m_oCursor.CancelEdit();
    }
}

TEST_F(BuildingEditorCursor, TheRightButtonWhilePlacingLeavesPlacingFirst)
{
    m_pEditor->Element("#vase_placed", "<Type>EDITORELEMENT</Type>", false);
    ASSERT_TRUE(m_oCursor.OpenPrototype("#vase_placed"));
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_PLACING, m_oCursor.GetMode());
    EXPECT_TRUE(manager->IsActive());
    EXPECT_EQ(vplEPlacementType_EDITORELEMENT, manager->GetCurrentPlacementType());
    m_oCursor.OnMouseDownRight(Event());
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());
    EXPECT_FALSE(manager->IsActive());
    // The press closes the placement directly, without posting a command, and so the release that
    // follows is handled in idle mode.
    EXPECT_TRUE(Posted().empty());
    // The release in idle mode deselects everything.
    m_oCursor.OnMouseUpRight(Event());
    EXPECT_EQ((std::vector<std::string>{kBESelection + ":SELECTELEMENT:DESELECTALL"}), Posted());
}

TEST_F(BuildingEditorCursor, AModifierChangeIsSentAgainUntilTheClickGuardBlocks)
{
    ASSERT_TRUE(StartEdit(false));
    ASSERT_FALSE(manager->IsClickBlocked());
    const std::string valid = kBEPlacement + ":VALID";
    const u32 ctrl = v3CursorBuildingEditor::E_MODIFIER_CTRL;
    // Both moves carry the same Ctrl bit, yet each posts VALID: the first does not store the new
    // state, so the second still sees a change.
    m_oCursor.OnMouseMove(Event(ctrl));
    m_oCursor.OnMouseMove(Event(ctrl));
    EXPECT_EQ((std::vector<std::string>{valid, valid}), Posted());
    EXPECT_FALSE(m_oCursor.GetModifier(0)); // not remembered while the guard lets clicks through
    // The manager hands out its guard as const; the cast lets the test arm it directly instead of
    // playing a click.
    const_cast<vplClickGuard*>(manager->GetClickGuard())->Arm(Ray(1.f, 1.f));
    ASSERT_TRUE(manager->IsClickBlocked());
    m_oCursor.OnMouseMove(Event(ctrl));
    // Ctrl was never stored, so this move still counts as a change and posts once more. Now that
    // the guard blocks, the state is stored and the same move again posts nothing.
    EXPECT_EQ((std::vector<std::string>{valid}), Posted());
    EXPECT_TRUE(m_oCursor.GetModifier(0));
    m_oCursor.OnMouseMove(Event(ctrl));
    EXPECT_TRUE(Posted().empty()); // nothing changed any more
    // Shift and both buttons count too.
    m_oCursor.OnMouseMove(Event(ctrl | v3CursorBuildingEditor::E_MODIFIER_SHIFT));
    // Ctrl is already remembered, so Shift alone is the change that posts this one VALID.
    EXPECT_EQ((std::vector<std::string>{valid}), Posted());
    EXPECT_TRUE(m_oCursor.GetModifier(1));
}

TEST_F(BuildingEditorCursor, ButtonsAndKeysPostTheirCommands)
{
    const std::string remove = std::to_string(vcmECommandType_EDITIONPLACEENTITY) + ":REMOVE";
    // The fixture selected an element; it is deselected so that the removal below is posted with
    // an empty selection.
    m_oCursor.OnDeselectAll();
    EXPECT_TRUE(m_oCursor.GetSelection().empty());
    m_oCursor.OnCursorSuppr(Event());
    EXPECT_EQ((std::vector<std::string>{remove}), Posted()); // even with nothing selected
    const struct
    {
        void (*m_pfnAct)(v3CursorBuildingEditor&);
        std::vector<std::string> m_vPosted;
    } rows[] = {
        {[](v3CursorBuildingEditor& c) { c.OnMouseUpLeft(Event()); }, {kBESelection + ":SELECTELEMENT:SELECTTHISONE"}},
        {[](v3CursorBuildingEditor& c) { c.OnMouseUpLeft(Event(v3CursorBuildingEditor::E_MODIFIER_SHIFT)); },
         {kBESelection + ":SELECTELEMENT:SELECTAPPEND"}},
        // A press then a move in idle mode opens a drag, left a move, right a turn.
        {[](v3CursorBuildingEditor& c) {
             c.OnMouseDownLeft(Event());
             c.OnMouseMove(Event());
             // The second move posts nothing more: one press opens at most one drag, hence the
             // single command expected.
             c.OnMouseMove(Event());
         },
         {kBEPlacement + ":OPENDRAGENTITY"}},
        {[](v3CursorBuildingEditor& c) {
             // The rows share one cursor and run in order. The row before leaves the left button
             // down, so this release ends that press first and posts the SELECTTHISONE expected
             // ahead of the turn. Moving or removing a row changes what the next one posts.
             c.OnMouseUpLeft(Event());
             c.OnMouseDownRight(Event());
             c.OnMouseMove(Event());
         },
         {kBESelection + ":SELECTELEMENT:SELECTTHISONE", kBEPlacement + ":OPENROTATEENTITY"}},
    };
    for (const auto& row : rows)
    {
        row.m_pfnAct(m_oCursor);
        EXPECT_EQ(row.m_vPosted, Posted());
    }
}

TEST_F(BuildingEditorCursor, AValidatedMoveLeavesTheEditAndPostsTheMove)
{
    ASSERT_TRUE(StartEdit(false));
    // Three steps make 0.15 s of game time, enough to pass the drag threshold before the move is
    // validated.
    Step(0.05f, 3);
    const vplPlacementRay ray = Ray(0.f, 0.f);
    EXPECT_TRUE(m_oCursor.Validate(&ray));
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());
    EXPECT_FALSE(manager->IsActive());
    const std::vector<std::string> posted = Posted();
    ASSERT_EQ(1u, posted.size());
    // rfind with position 0 gives 0 only when the text begins with this prefix; the values after
    // "Entity=" are left unchecked.
    EXPECT_EQ(0u, posted[0].rfind(std::to_string(vcmECommandType_EDITIONMOVEENTITY) + "::Entity=", 0)) << posted[0];
}

TEST_F(BuildingEditorCursor, AnUnknownPrototypeOrEntryOpensNothing)
{
    EXPECT_FALSE(m_oCursor.OpenPrototype("data/design/none.class"));
    EXPECT_FALSE(m_oCursor.OpenEntry("NoSuchEntry"));
    // A failed open must leave neither a changed mode nor a placement behind it.
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());
    EXPECT_FALSE(manager->IsActive());
}

TEST(BuildingEditorCursorInView, TheViewsElementToolFollowsTheBuildingEditorCursor)
{
    // The version is global to the process, so it is put back to 0 at the end for the tests that
    // run after this one.
    cbSave::s_uCurrentVersion = 21;
    ceTestWorld world;
    tfRecordingLog log;
    {
        // The view lives in an inner scope so that it is destroyed before the log is counted,
        // which includes the messages of its shutdown in the checks.
        vbViewManager view;
        ASSERT_TRUE(view.Init());
        cmIgniteContext ignition;
        ignition.m_pActionMapper = view.GetActionMapManager();
        ASSERT_TRUE(view.Ignite(ignition));
        auto* cursor = dynamic_cast<v3CursorBuildingEditor*>(
            view.GetCursorManager()->GetCursorByIndex(v3ECursorType_BUILDINGEDITOR));
        ASSERT_NE(nullptr, cursor);
        EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, cursor->GetMode());
        // The link is checked from both ends: the cursor holds the view's placement manager, and
        // that manager's element tool holds this same cursor.
        EXPECT_EQ(view.GetPlacementManager(), cursor->GetPlacementManager());
        auto* tool = dynamic_cast<vplPlacementEditorElement*>(
            view.GetPlacementManager()->GetPlacement(vplEPlacementType_EDITORELEMENT));
        ASSERT_NE(nullptr, tool);
        EXPECT_EQ(cursor, tool->GetCursor());
        ASSERT_TRUE(view.Stop());
        view.Exit();
    }
    // The cursor never asks the manager for a tool it has not made yet.
    EXPECT_EQ(0u, log.CountFrom(oxLogType_ASSERT, "VIEWPLACEMENT"));
    EXPECT_EQ(0u, log.CountFrom(oxLogType_ERROR, "CURSORMANAGER"));
    cbSave::s_uCurrentVersion = 0;
}
