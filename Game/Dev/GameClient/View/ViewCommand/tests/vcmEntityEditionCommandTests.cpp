// The building editor's edition commands on the element world with the real
// element tool and building-editor cursor: what placing, removing and moving
// record, do and undo, the move record's pivots and snapping, the labels, the
// replayed commands that keep no history copy; and the placement command's
// requests, from the design file it opens to the element a drag acts on.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "TestSupport/tfTestSupport.h"
#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmGameCommandLink.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mmQuat.h"
#include "oxPath.h"
#include "mmTransform.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "v3CursorBuildingEditor.h"
#include "vbViewLinks.h"
#include "vbViewMessenger.h"
#include "vcmCommandCursorBEPlacement.h"
#include "vcmCommandEditionMoveEntity.h"
#include "vcmCommandEditionPlaceEntity.h"
#include "vcmECommandType.h"
#include "vcmEditionHistory.h"
#include "vcmViewTestReceivers.h"
#include "vplEditorDataLink.h"
#include "vplEditorMoveTransform.h"
#include "vplEditorSnap.h"
#include "vplPlacementEditorElement.h"
#include "../../ViewPlacement/tests/vplEditorToolWorld.h"
#include "../../ViewPlacement/tests/vplPlacementManagerFixture.h"
#include "vcmEntityEditionWorld.h"

namespace
{
// An edition that names no label of its own.
class UnlabelledEdition : public vcmCommandEdition
{
public:
    // Only GetLabel is called on this type. Clone and Duplicate return null, so an instance must
    // not be handed to code that stores or replays copies.
    explicit UnlabelledEdition(ccmCommandDesc* desc) : vcmCommandEdition(desc, false) {}
    ccmCommand* Clone() override { return nullptr; }
    vcmCommandEdition* Duplicate() override { return nullptr; }
    bool Do() override { return true; }
    bool Undo() override { return true; }
};

// Adds nothing to the shared world; the separate name gives the edition commands a suite of their
// own.
class EntityEditionCommands : public EntityEditionWorld
{};
// Uses the same world as the edition tests, but here the command under test drives the cursor
// instead of recording what the cursor did.
class BEPlacementCommand : public EntityEditionWorld
{};
} // namespace

// Follows one placement from making to redo. The command is made from the tool's state, Execute
// leaves a copy in the history, and from then on the copy alone is run backwards and forwards.
TEST_F(EntityEditionCommands, PlacingAnElementAddsItWithItsSubElementsAndUndoRestoresTheSelection)
{
    // Something must be selected before the placement, otherwise the undo would have no earlier
    // selection to return to and the check on it would prove nothing.
    ceEntity* before = Element("#before");
    Select({before});
    ceEntity *first = nullptr, *second = nullptr;
    ceEntity* group = Linked("#linked", false, first, second);
    // The placement takes its entity from the manager's state, not from the selection or an
    // argument. With this pointer null the making fails, as a later test shows.
    manager->GetState().m_pEntity = group;
    // The store has to be alive before Execute runs, because that is when the history copy is
    // handed over; RunCopy then works on what it caught.
    EntityEditionStore history;
    vcmCommandEditionPlaceEntity command(&m_PlaceDesc, false);
    ASSERT_TRUE(InitWith(command, nullptr));
    // The order is part of the expectation: the group first, then its sub-elements in link order.
    // The selection after the placement has the same order.
    EXPECT_EQ((std::vector<ceEntity*>{group, first, second}), List(command.GetAdded()));
    EXPECT_TRUE(command.GetRemoved().empty());
    EXPECT_EQ((std::vector<ceEntity*>{before}), List(command.GetPreviousSelection()));

    ASSERT_TRUE(command.Execute());
    ASSERT_EQ(1u, history.m_vCopies.size());
    for (ceEntity* entity : {group, first, second})
    {
        EXPECT_TRUE(entity->IsEnabled());
        EXPECT_TRUE(vplEditorToolWorld::Position(entity)->IsValidated());
    }
    EXPECT_EQ((std::vector<ceEntity*>{group, first, second}), Selection());

    // The second round starts from a state the copy itself left behind, so an undo or redo that
    // works just once is caught here.
    for (int round = 0; round < 2; ++round)
    {
        // The flag is the direction: true undoes the edition, false does it again.
        ASSERT_TRUE(RunCopy(history, true));
        for (ceEntity* entity : {group, first, second})
            EXPECT_FALSE(entity->IsEnabled()) << round;
        EXPECT_EQ((std::vector<ceEntity*>{before}), Selection()) << round;
        ASSERT_TRUE(RunCopy(history, false));
        for (ceEntity* entity : {group, first, second})
            EXPECT_TRUE(entity->IsEnabled()) << round;
    }
    EXPECT_EQ(1u, history.m_vCopies.size()); // copies never record again
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_WARNING));
}

// Runs the removal over a table of selections. Each accepted row is executed and then undone, so
// the next row finds the shared entities enabled again; a new row must keep to that.
TEST_F(EntityEditionCommands, RemovalTakesTheSelectionButTheEditedPrototype)
{
    ceEntity* edited = Element("#edited", true, "EDITEDPROTOTYPE");
    ceEntity* plain = Element("#plain");
    ceEntity* bare = Element("#bare", true, "POSITIONONLY");
    ceEntity *first = nullptr, *second = nullptr;
    ceEntity* group = Linked("#removed_linked", true, first, second);
    // An element whose second sub-element an earlier edition already took away.
    ceEntity *kept = nullptr, *gone = nullptr;
    ceEntity* partly = Linked("#partly", true, kept, gone);
    // Disabled before any row runs. If a removal listed this sub-element, its undo would enable
    // something that this edition never took away.
    world.m_oEntities.DisableEntity(gone);
    const struct
    {
        const char* name;
        std::vector<ceEntity*> selection;
        bool made;
        // Serves three checks: the command's removal list, the entities disabled by Execute and
        // enabled by the undo, and the selection after the undo. Order matters, with a group
        // before its sub-elements.
        std::vector<ceEntity*> removed;
        size_t asserts; // "NULL pointer!" for an element without editable data
    } rows[] = {
        {"only the edited prototype", {edited}, false, {}, 0},
        {"nothing selected", {}, false, {}, 0},
        {"the edited prototype and an element", {edited, plain}, true, {plain}, 0},
        {"an element with its sub-elements", {group}, true, {group, first, second}, 0},
        {"an element and one of its sub-elements", {group, second}, true, {group, first, second}, 0},
        {"a sub-element already gone stays out", {partly}, true, {partly, kept}, 0},
        {"an entity without editable data", {bare, plain}, true, {bare, plain}, 1},
    };
    // Worked example: selecting the group and its second sub-element gives group, first, second.
    // The second is reached both by selection and through the group, yet it is listed once.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_oLog.Clear();
        Select(row.selection);
        EntityEditionStore history;
        vcmCommandEditionPlaceEntity command(&m_PlaceDesc, false);
        EXPECT_EQ(row.made, InitWith(command, "remove"));
        // A refusal logs exactly one error and an accepted removal none. The row with the bare
        // entity raises an assert but still expects 0 errors, so the two are counted apart.
        EXPECT_EQ(row.made ? 0u : 1u, m_oLog.Count(oxLogType_ERROR));
        EXPECT_EQ(row.asserts, m_oLog.CountAsserts("NULL pointer!"));
        if (!row.made)
            continue;
        EXPECT_EQ(row.removed, List(command.GetRemoved()));
        EXPECT_TRUE(command.GetAdded().empty());
        ASSERT_TRUE(command.Execute());
        for (ceEntity* entity : row.removed)
            EXPECT_FALSE(entity->IsEnabled());
        EXPECT_TRUE(Selection().empty());
        ASSERT_TRUE(RunCopy(history, true));
        for (ceEntity* entity : row.removed)
            EXPECT_TRUE(entity->IsEnabled());
        // Undoing a removal selects what came back, not what was selected before. With the edited
        // prototype and the plain element selected, only the plain one is selected afterwards;
        // with the group selected, its sub-elements join it.
        EXPECT_EQ(row.removed, Selection());
        // Checked after each undo, since that is the step that could wrongly bring this
        // sub-element back.
        EXPECT_FALSE(gone->IsEnabled());
    }
    // Two rows select the edited prototype, one of them together with a removable element; it has
    // to survive both.
    EXPECT_TRUE(edited->IsEnabled());
}

TEST_F(EntityEditionCommands, AnActionThatCannotBeReadIsAnErrorAndMakesNoCommand)
{
    ceEntity* placed = Element("#placed", false);
    // A valid entity is waiting to be placed, so a refusal in the loop can come only from the
    // action text.
    manager->GetState().m_pEntity = placed;
    for (const char* action : {"FOO", "3", "", "-1"})
    {
        SCOPED_TRACE(action);
        m_oLog.Clear();
        vcmCommandEditionPlaceEntity command(&m_PlaceDesc, false);
        EXPECT_FALSE(InitWith(command, action));
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    }
    // PLACE by number, and a placement without an entity.
    vcmCommandEditionPlaceEntity byNumber(&m_PlaceDesc, false);
    // An action may be given by its number as well as by its name: "0" is accepted as PLACE, while
    // "3" and "-1" fall outside the range and are refused above.
    EXPECT_TRUE(InitWith(byNumber, "0"));
    EXPECT_EQ(vcmECommandEditionPlaceEntityType_PLACE, byNumber.GetAction());
    manager->GetState().m_pEntity = nullptr;
    m_oLog.Clear();
    vcmCommandEditionPlaceEntity nothing(&m_PlaceDesc, false);
    // One command object is made twice and fails twice. The log was cleared just before, so the
    // count of 2 below means one error for each attempt.
    EXPECT_FALSE(InitWith(nothing, nullptr));
    EXPECT_FALSE(InitWith(nothing, "REPLACE")); // no element tool target either
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ERROR));
}

// A history copy can outlive the entities it names. Running it must skip the missing one, still
// treat the others and still report success.
TEST_F(EntityEditionCommands, AnEntityDestroyedMeanwhileIsSkippedWithOneWarning)
{
    ceEntity *first = nullptr, *second = nullptr;
    ceEntity* group = Linked("#doomed", false, first, second);
    manager->GetState().m_pEntity = group;
    EntityEditionStore history;
    vcmCommandEditionPlaceEntity command(&m_PlaceDesc, false);
    ASSERT_TRUE(InitWith(command, nullptr));
    ASSERT_TRUE(command.Execute());
    // The pointer to the second sub-element is not used again after this release; the checks that
    // follow look at the group and the first one.
    world.m_oEntities.ReleaseEntity(second);
    // Cleared after the release, and the warning is counted before the redo, so the single warning
    // belongs to the undo alone.
    m_oLog.Clear();
    ASSERT_TRUE(RunCopy(history, true));
    EXPECT_FALSE(group->IsEnabled());
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_WARNING));
    ASSERT_TRUE(RunCopy(history, false));
    EXPECT_TRUE(group->IsEnabled());
    EXPECT_EQ((std::vector<ceEntity*>{group, first}), Selection());
}

// Tests the move record without the command or the cursor: Setup captures the pivot and the
// entities, Rebase gives the new frame, and ApplyForward and ApplyBackward switch between the two
// states.
TEST_F(EntityEditionCommands, UndoThenRedoOfAMoveReturnsEveryEntityToTheSameMatrix)
{
    ceEntity* pivot = Element("#pivot");
    ceEntity* follower = Element("#follower");
    // The pivot and the follower are turned around different axes and stand at different places,
    // so a matrix product taken in the wrong order would show up in the comparisons.
    vplEditorToolWorld::Position(pivot)->SetMatrix(vcmTurned(P3f(0.f, 0.f, 1.f), 0.4f, P3f(1.f, 2.f, 0.f)), false);
    vplEditorToolWorld::Position(follower)->SetMatrix(vcmTurned(P3f(1.f, 0.f, 0.f), 0.3f, P3f(4.f, -1.f, 2.f)), false);
    const mmMatrix44 pivotBefore = World(pivot);
    const mmMatrix44 followerBefore = World(follower);
    vplEditorSnap snap;
    // With snapping on, the pivot's translation would be rounded and could no longer be compared
    // with the entity's own matrix.
    snap.m_bGridSnap = false;
    vplEditorMoveTransform move;
    oxVector<ceEntity*> selection;
    selection.push_back(follower);
    ASSERT_TRUE(move.Setup(pivot, selection, snap, false));
    // The selection held just the follower. Setup adds the missing pivot entity at the end, so it
    // moves with the others.
    EXPECT_EQ((std::vector<ceEntity*>{follower, pivot}), List(move.GetEntities()));
    vcmExpectNear(pivotBefore, move.GetPivot(), "pivot");
    const mmMatrix44 target = vcmTurned(P3f(0.f, 1.f, 1.f), 1.1f, P3f(-3.f, 5.f, 1.f));
    move.Rebase(target);
    ASSERT_TRUE(move.ApplyForward());
    // The pivot lands on the new frame; the follower keeps its place relative to it.
    vcmExpectNear(target, World(pivot), "pivot moved");
    mmMatrix44 relativeBefore, relativeAfter, inverse;
    // The follower's place relative to the pivot is inverse(pivot) times follower. The inverse is
    // computed again after the move, because the pivot's matrix has changed by then.
    inverse.Invert(pivotBefore);
    mmMatrix44::Multiply(relativeBefore, inverse, followerBefore);
    inverse.Invert(World(pivot));
    mmMatrix44::Multiply(relativeAfter, inverse, World(follower));
    vcmExpectNear(relativeBefore, relativeAfter, "follower relative to the pivot");
    const mmMatrix44 pivotAfter = World(pivot);
    const mmMatrix44 followerAfter = World(follower);
    // Each round compares with the matrices saved before the loop, not with those of the previous
    // round, so error that builds up over repeated undo and redo is measured against the start.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(move.ApplyBackward());
        vcmExpectNear(pivotBefore, World(pivot), "pivot undone");
        vcmExpectNear(followerBefore, World(follower), "follower undone");
        ASSERT_TRUE(move.ApplyForward());
        vcmExpectNear(pivotAfter, World(pivot), "pivot redone");
        vcmExpectNear(followerAfter, World(follower), "follower redone");
    }
    EXPECT_FALSE(move.Setup(nullptr, selection, snap, false)); // world mode needs a pivot
}

// Joins the parts: a real drag through the cursor, the command made from it, and the history copy
// that undoes and redoes it for both selected entities.
TEST_F(EntityEditionCommands, TheMoveCommandUndoesAndRedoesTheToolsDrag)
{
    ceEntity* element = Element("#dragged");
    ceEntity* other = Element("#other");
    vplEditorToolWorld::Position(other)->SetMatrix(vcmTurned(P3f(0.f, 0.f, 1.f), 0.5f, P3f(3.f, 1.f, 0.f)), false);
    Select({element, other});
    const mmMatrix44 elementBefore = World(element);
    const mmMatrix44 otherBefore = World(other);
    const vplPlacementRay start = Ray(0.f, 0.f);
    // The edit starts with the same ray that is then set as the mouse ray, so the movement comes
    // from the difference to the second ray and not from a jump at the start.
    ASSERT_TRUE(m_oCursor.StartEdit(element, false, &start));
    manager->SetMouseRay(&start);
    vplPlacementRay moved = Ray(6.f, -2.f);
    manager->SetMouseRay(&moved);
    cglTimeDesc time;
    time.m_fDeltaTime = 0.05f;
    time.m_fGameDeltaTime = 0.05f;
    // Four updates of 0.05 s give the tool 0.2 s to carry the entities along. The result is read
    // from the world afterwards, so the test does not depend on how far the tool gets.
    for (int i = 0; i < 4; ++i)
        m_oCursor.Update(time);
    const mmMatrix44 elementShown = World(element);
    const mmMatrix44 otherShown = World(other);
    // Without this guard a drag that did nothing would let the undo and redo comparisons below
    // pass with equal matrices.
    ASSERT_NE(elementBefore.GetTranslation().x, elementShown.GetTranslation().x); // the drag moved it

    EntityEditionStore history;
    vcmCommandEditionMoveEntity command(&m_MoveDesc, false);
    // Made while the drag is still active, because the command takes its entity, its selection and
    // the move from the tool.
    ASSERT_TRUE(InitWith(command, nullptr));
    EXPECT_EQ(element, command.GetEntity());
    EXPECT_EQ((std::vector<ceEntity*>{element, other}), List(command.GetSelection()));
    ASSERT_TRUE(command.Execute()); // the drag already shows the move: it is only validated
    vcmExpectNear(elementShown, World(element), "element done");
    vcmExpectNear(otherShown, World(other), "other done");
    ASSERT_EQ(1u, history.m_vCopies.size());
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(RunCopy(history, true));
        vcmExpectNear(elementBefore, World(element), "element undone");
        vcmExpectNear(otherBefore, World(other), "other undone");
        // The undo must leave the position validated, as the placement does, and not in the state
        // of a pending drag.
        EXPECT_TRUE(vplEditorToolWorld::Position(element)->IsValidated());
        ASSERT_TRUE(RunCopy(history, false));
        vcmExpectNear(elementShown, World(element), "element redone");
        vcmExpectNear(otherShown, World(other), "other redone");
    }
    EXPECT_EQ((std::vector<ceEntity*>{element, other}), Selection());
}

// Covers how Setup picks its pivot: local mode with one entity, local mode with several, and world
// mode, where the pivot entity's own matrix is used. Snapping acts differently in each.
TEST_F(EntityEditionCommands, LocalModePivotsOnOneEntityOrTheSnappedCentreOfSeveral)
{
    ceEntity* tilted = Element("#tilted");
    ceEntity* second = Element("#second");
    vplEditorToolWorld::Position(tilted)->SetMatrix(vcmTurned(P3f(1.f, 0.f, 0.f), 0.6f, P3f(1.2f, 2.2f, 0.7f)), false);
    vplEditorToolWorld::Position(second)->SetMatrix(vcmTurned(P3f(0.f, 0.f, 1.f), 1.f, P3f(3.2f, 0.4f, 0.1f)), false);
    vplEditorSnap snap; // steps of 0.5
    snap.m_bGridSnap = true;
    vplEditorMoveTransform move;

    // One entity: along its Z axis, at its place, no roll (the axis across the tilt stays level).
    oxVector<ceEntity*> one;
    // The selection list is empty here; the pivot entity given as first argument is the one
    // entity.
    ASSERT_TRUE(move.Setup(tilted, one, snap, true));
    EXPECT_TRUE(move.IsLocal());
    const mmMatrix44 tiltedWorld = World(tilted);
    const P3f z = move.GetPivot().GetAxisZ();
    const P3f expectedZ = tiltedWorld.GetAxisZ().GetNormalized();
    EXPECT_NEAR(expectedZ.x, z.x, 1e-5f);
    EXPECT_NEAR(expectedZ.y, z.y, 1e-5f);
    EXPECT_NEAR(expectedZ.z, z.z, 1e-5f);
    // The entity is tilted around X, so its own Y axis is not level. A level Y axis shows that the
    // pivot was rebuilt from the Z direction and not copied from the entity.
    EXPECT_NEAR(0.f, move.GetPivot().GetAxisY().z, 1e-5f);
    EXPECT_NEAR(1.f, move.GetPivot().GetAxisY().Length(), 1e-5f);
    EXPECT_NEAR(0.f, P3f::Dot(move.GetPivot().GetAxisX(), z), 1e-5f);
    const P3f at = move.GetPivot().GetTranslation();
    // Snapping is on, yet the place stays at 1.2, 2.2, 0.7: the pivot of a single entity in local
    // mode is not rounded to the 0.5 steps.
    EXPECT_NEAR(1.2f, at.x, 1e-5f);
    EXPECT_NEAR(2.2f, at.y, 1e-5f);
    EXPECT_NEAR(0.7f, at.z, 1e-5f);

    // Several: axis-aligned at the centre (2.2, 1.3, 0.4) snapped to 0.5 steps.
    oxVector<ceEntity*> both;
    both.push_back(second);
    // The centre is the mean of both places: (1.2 + 3.2) / 2 = 2.2, (2.2 + 0.4) / 2 = 1.3, (0.7 +
    // 0.1) / 2 = 0.4. Rounded to the nearest 0.5 step this gives 2, 1.5 and 0.5.
    ASSERT_TRUE(move.Setup(tilted, both, snap, true));
    mmMatrix44 expected(true);
    expected.SetTranslation(P3f(2.f, 1.5f, 0.5f));
    vcmExpectNear(expected, move.GetPivot(), "centre snapped");

    // Steps of 0: no snapping.
    snap.m_fStepX = snap.m_fStepY = snap.m_fStepZ = 0.f;
    // A step of 0 must be treated as no snapping although the grid flag is still on; dividing by
    // it would ruin the pivot.
    ASSERT_TRUE(move.Setup(tilted, both, snap, true));
    expected.SetTranslation(P3f(2.2f, 1.3f, 0.4f));
    vcmExpectNear(expected, move.GetPivot(), "centre not snapped");
    ASSERT_TRUE(move.Setup(tilted, both, snap, false));
    vcmExpectNear(tiltedWorld, move.GetPivot(), "world pivot not snapped");
    // Snapping on in world mode: the pivot's translation only.
    snap.m_fStepX = snap.m_fStepY = snap.m_fStepZ = 1.f;
    // With steps of 1 the place 1.2, 2.2, 0.7 rounds to 1, 2, 1, while the rotation is left as it
    // was.
    ASSERT_TRUE(move.Setup(tilted, both, snap, false));
    mmMatrix44 snapped = tiltedWorld;
    snapped.SetTranslation(P3f(1.f, 2.f, 1.f));
    vcmExpectNear(snapped, move.GetPivot(), "world pivot snapped");
}

TEST_F(EntityEditionCommands, TheLabelsNameTheEdition)
{
    ceEntity* placed = Element("#labelled", false);
    ceEntity* removable = Element("#removable");
    // Both an entity to place and a selection to remove are prepared, so the same loop can make
    // either kind of command.
    manager->GetState().m_pEntity = placed;
    Select({removable});
    const struct
    {
        // Null stands for no action given, which the command takes as PLACE.
        const char* action;
        const char* label;
    } rows[] = {{nullptr, "Place Entity"}, {"PLACE", "Place Entity"}, {"REMOVE", "Remove Entity"}};
    for (const auto& row : rows)
    {
        vcmCommandEditionPlaceEntity command(&m_PlaceDesc, false);
        ASSERT_TRUE(InitWith(command, row.action));
        EXPECT_STREQ(row.label, command.GetLabel());
        // The duplicate must carry the action along, or a removal would appear in the history
        // under the placement's label. The caller owns it and deletes it.
        vcmCommandEdition* copy = command.Duplicate();
        EXPECT_STREQ(row.label, copy->GetLabel());
        EXPECT_STREQ("EDITIONPLACEENTITY", copy->GetTypeName());
        OX_DELETE(copy);
    }
    vcmCommandEditionMoveEntity move(&m_MoveDesc, false);
    ASSERT_TRUE(InitWith(move, nullptr));
    EXPECT_STREQ("Move Entity", move.GetLabel());
    // Without a label of its own an edition is named by its type.
    UnlabelledEdition plain(&m_MoveDesc);
    // The type name comes from the description passed to the constructor, here that of the move
    // command, and not from the C++ class.
    EXPECT_STREQ("EDITIONMOVEENTITY", plain.GetLabel());
}

// A record read from a file carries the undo flag but no entities or matrices. Running it must
// succeed, warn and leave the world alone, both inside and outside a replay.
TEST_F(EntityEditionCommands, AReplayedEditionKeepsNoHistoryCopyAndChangesNothing)
{
    ceEntity* element = Element("#replayed");
    vplEditorToolWorld::Position(element)->SetMatrix(vcmTurned(P3f(0.f, 0.f, 1.f), 0.2f, P3f(1.f, 1.f, 0.f)), false);
    const mmMatrix44 before = World(element);
    Select({element});
    for (const bool replaying : {true, false})
    {
        SCOPED_TRACE(replaying ? "replaying" : "a record read outside a replay");
        // Lives for one pass of the loop, so each case has its own replay state.
        EntityEditionReplayLink link(replaying);
        EntityEditionStore history;
        m_oLog.Clear();
        vcmCommandEditionMoveEntity prototype(&m_MoveDesc, false);
        // Clone gives the command that Serialize then fills from the record; the test owns it and
        // deletes it at the end of the pass.
        ccmCommand* read = prototype.Clone();
        oxXML doc;
        ASSERT_TRUE(doc.Parse("<Command>EDITIONMOVEENTITY<Undo>1</Undo></Command>"));
        ASSERT_TRUE(read->Serialize(doc.GetFirstChild(), true));
        EXPECT_TRUE(static_cast<vcmCommandEdition*>(read)->IsUndo());
        EXPECT_TRUE(read->Execute());
        // The replay state alone decides about the copy: none while replaying, one otherwise.
        EXPECT_EQ(replaying ? 0u : 1u, history.m_vCopies.size());
        // An exact comparison, unlike the tolerant ones for moves, since the matrix must not be
        // touched at all.
        EXPECT_EQ(before, World(element));
        EXPECT_EQ((std::vector<ceEntity*>{element}), Selection());
        EXPECT_LE(1u, m_oLog.Count(oxLogType_WARNING));
        OX_DELETE(read);
    }
}

TEST_F(BEPlacementCommand, OpenPrototypeOpensADesignFileAndRefusesNamesOutsideTheFolder)
{
    // A data folder holding Data/Design/Houses/a.class, an editor element.
    const std::filesystem::path root = std::filesystem::path(tfTestTempRoot()) / "beplacement_data";
    // Clears what an interrupted earlier run may have left, so the folder holds just the file
    // written below.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Data/Design/Houses");
    {
        // The inner block closes the stream, so the content is on disk before the command opens
        // the file.
        std::ofstream file(root / "Data/Design/Houses/a.class");
        file << "<X><Entity><Type>EDITORELEMENT</Type></Entity><Placement><Type>EDITORELEMENT</Type></Placement></X>";
    }
    // The data root belongs to the shared world and is put back at the end of the test.
    const std::string savedRoot = world.m_oEntities.GetDataRoot();
    world.m_oEntities.SetDataRoot((root.string() + "/").c_str());
    const struct
    {
        const char* name;
        bool made;
    } rows[] = {
        {"Houses/a.class", true}, {"../x", false},       {"Houses/../../x", false},
        {"/etc/passwd", false},   {"C:/x.class", false}, {nullptr, false},
    };
    // Names are taken relative to the design folder: "Houses/a.class" becomes
    // "Data/Design/Houses/a.class", while "Houses/../../x" would end at "Data/x" and is refused.
    // Refusal comes at the making, before anything is executed.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name ? row.name : "(none)");
        m_oLog.Clear();
        vcmCommandCursorBEPlacement command(&m_BEDesc);
        ASSERT_EQ(row.made, InitWith(command, "OPENPROTOTYPE", row.name));
        if (!row.made)
        {
            EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
            continue;
        }
        EXPECT_EQ(std::string("Data/Design/Houses/a.class"), command.GetParameter().c_str());
        ASSERT_TRUE(command.Execute());
        EXPECT_EQ(v3CursorBuildingEditor::E_MODE_PLACING, m_oCursor.GetMode());
        EXPECT_EQ(std::string("Data/Design/Houses/a.class"), m_oCursor.GetPrototypePath().c_str());
        // Ends the placement so that the cursor is idle again. The lower-case name also shows that
        // actions are read without regard to case.
        vcmCommandCursorBEPlacement cancel(&m_BEDesc);
        ASSERT_TRUE(InitWith(cancel, "cancel"));
        ASSERT_TRUE(cancel.Execute());
        EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());
        EXPECT_FALSE(manager->IsActive());
    }
    // A record naming a file outside the folder is refused before it runs.
    for (const char* record : {"<Command>CURSORBEPLACEMENT<Parameter>Data/Design/../x</Parameter><CommandType>"
                               "OPENPROTOTYPE</CommandType></Command>",
                               "<Command>CURSORBEPLACEMENT<CommandType>7</CommandType></Command>"})
    {
        SCOPED_TRACE(record);
        vcmCommandCursorBEPlacement command(&m_BEDesc);
        oxXML doc;
        ASSERT_TRUE(doc.Parse(record));
        // Reading the record is not where the verdict is tested; CanReplay and Execute each have
        // to refuse it afterwards.
        command.Serialize(doc.GetFirstChild(), true);
        oxString reason;
        EXPECT_FALSE(command.CanReplay(reason));
        EXPECT_FALSE(reason.IsEmpty());
        m_oLog.Clear();
        // Execute checks for itself and does not rely on the caller having asked CanReplay first.
        // The log is cleared in between, so the one error is its own.
        EXPECT_FALSE(command.Execute());
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
        EXPECT_FALSE(manager->IsActive());
    }
    vcmCommandCursorBEPlacement unknown(&m_BEDesc);
    EXPECT_FALSE(InitWith(unknown, "JUMP"));
    EXPECT_FALSE(InitWith(unknown, "6"));
    // There is no default action here, in contrast to the entity placement, where a missing action
    // means PLACE.
    EXPECT_FALSE(InitWith(unknown, nullptr));
    world.m_oEntities.SetDataRoot(savedRoot.c_str());
    std::filesystem::remove_all(root);
}

TEST_F(BEPlacementCommand, PressingOnAnUnselectedElementOnlyTurnsTheLastSelected)
{
    ceEntity* first = Element("#first");
    ceEntity* last = Element("#last");
    ceEntity* unselected = Element("#unselected");
    Select({first, last});
    vcmPickHit hit;
    hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
    hit.m_pEntity = unselected;
    // The receivers answer the command's pick with this list, which stands in for a real press on
    // the screen.
    m_oReceivers.m_Hits = {hit};

    vcmCommandCursorBEPlacement drag(&m_BEDesc);
    ASSERT_TRUE(InitWith(drag, "OPENDRAGENTITY"));
    // Making the drag succeeds and running it fails: what lies under the pointer is judged at
    // execution, and an unselected element is not dragged.
    EXPECT_FALSE(drag.Execute());
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_IDLE, m_oCursor.GetMode());

    vcmCommandCursorBEPlacement turn(&m_BEDesc);
    ASSERT_TRUE(InitWith(turn, "OPENROTATEENTITY"));
    ASSERT_TRUE(turn.Execute());
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_TURNING, m_oCursor.GetMode());
    // Turning ignores the picked element and takes the last entry of the selection.
    EXPECT_EQ(last, manager->GetState().m_pEntity);
    // The turn has to end here, or the drag below would start while another edit is running.
    m_oCursor.CancelEdit();

    // A press on a selected element drags it.
    hit.m_pEntity = first;
    // The list holds its own copy of the hit, so a changed hit must be assigned again.
    m_oReceivers.m_Hits = {hit};
    vcmCommandCursorBEPlacement onSelected(&m_BEDesc);
    ASSERT_TRUE(InitWith(onSelected, "1"));
    ASSERT_TRUE(onSelected.Execute());
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_MOVING, m_oCursor.GetMode());
    EXPECT_EQ(first, manager->GetState().m_pEntity);
}

// Builds the chain root, group, middle, deep and picks the deepest. The drag must act on the
// ancestor directly below the editor's root, not on the element that was hit.
TEST_F(BEPlacementCommand, DraggingASubElementDragsTheTopGroupUnderTheRoot)
{
    ceEntity* root = Element("#root", true, "EDITORSUBLAYOUT");
    ceEntity *inner = nullptr, *other = nullptr;
    ceEntity* group = Group("#outer", true, inner, other);
    ceEntity* deep = Element("#deep");
    ceEntity* middle = Element("#middle", true, "EDITORSUBLAYOUT");
    Layout(root)->AddItem(vplEditorToolWorld::Data(group));
    Layout(group)->AddItem(vplEditorToolWorld::Data(middle));
    Layout(middle)->AddItem(vplEditorToolWorld::Data(deep));
    m_oRoot.m_pRoot = Layout(root);
    // The climb goes from deep to middle to group and stops there, because the next parent is the
    // root. An element already directly below the root is its own answer.
    EXPECT_EQ(group, vcmCommandCursorBEPlacement::TopElement(deep));
    EXPECT_EQ(group, vcmCommandCursorBEPlacement::TopElement(group));
    // The group is selected and the picked element is not, so the drag can succeed only if the
    // selection is checked after the climb.
    Select({group});
    vcmPickHit hit;
    hit.m_iKind = vcmPickHit::E_KIND_COMPONENT;
    hit.m_pEntity = deep;
    m_oReceivers.m_Hits = {hit};
    vcmCommandCursorBEPlacement drag(&m_BEDesc);
    ASSERT_TRUE(InitWith(drag, "OPENDRAGENTITY"));
    ASSERT_TRUE(drag.Execute());
    EXPECT_EQ(group, manager->GetState().m_pEntity);
    EXPECT_EQ(v3CursorBuildingEditor::E_MODE_MOVING, m_oCursor.GetMode());
    m_oCursor.CancelEdit();

    // Without a root the climb goes to the top of the chain; an element without
    // editable data cannot be dragged.
    m_oRoot.m_pRoot = nullptr;
    EXPECT_EQ(root, vcmCommandCursorBEPlacement::TopElement(deep));
    ceEntity* bare = Element("#bare_picked", true, "POSITIONONLY");
    // The bare entity is selected, so the refusal comes from its missing editable data and not
    // from the selection rule.
    Select({bare});
    hit.m_pEntity = bare;
    m_oReceivers.m_Hits = {hit};
    vcmCommandCursorBEPlacement bareDrag(&m_BEDesc);
    ASSERT_TRUE(InitWith(bareDrag, "OPENDRAGENTITY"));
    EXPECT_FALSE(bareDrag.Execute());
    EXPECT_FALSE(manager->IsActive());
}

// Checks that the real game command manager knows the editor's three command types and builds the
// right classes for them, without the edition world of the other tests.
TEST(BEPlacementCommandPosts, TheGameCommandManagerMakesTheCommandsTheEditorPosts)
{
    tfStringTableLog log;
    // The property manager and the settings are created before the command manager and destroyed
    // after it, in reverse order. The inner block ends the manager's life in between.
    mpPropertyManager::Create(false);
    cbGlobalSettings::Create();
    {
        cglTimer timer;
        cglTimerSignal signal;
        // The signal gets its timer before the manager is ignited with it.
        signal.SetTimer(&timer);
        agGameCommandManager manager;
        manager.Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        manager.Ignite(context);
        for (u32 type : {(u32)vcmECommandType_CURSORBEPLACEMENT, (u32)vcmECommandType_EDITIONMOVEENTITY,
                         (u32)vcmECommandType_EDITIONPLACEENTITY})
            EXPECT_FALSE(manager.IsRefused(type)) << type;
        const oxString cancel("CANCEL"), remove("REMOVE");
        ccmCommand* placement = manager.CreateCommand(vcmECommandType_CURSORBEPLACEMENT, false, &cancel, nullptr);
        ASSERT_NE(nullptr, placement);
        // A non-null result is not enough; the cast shows that the type number is bound to the
        // right class.
        EXPECT_NE(nullptr, dynamic_cast<vcmCommandCursorBEPlacement*>(placement));
        ccmCommand* move = manager.CreateCommand(vcmECommandType_EDITIONMOVEENTITY, false, nullptr, nullptr);
        ASSERT_NE(nullptr, move);
        EXPECT_NE(nullptr, dynamic_cast<vcmCommandEditionMoveEntity*>(move));
        // Nothing is selected: the removal is refused at its making.
        EXPECT_EQ(nullptr, manager.CreateCommand(vcmECommandType_EDITIONPLACEENTITY, false, &remove, nullptr));
        // These checks look at the whole log since the start, so a refusal reported while the
        // manager was being initialised is caught as well.
        for (const char* refused : {"CURSORBEPLACEMENT (9)", "EDITIONMOVEENTITY (10)", "EDITIONPLACEENTITY (11)"})
            EXPECT_FALSE(log.Contains(oxLogType_WARNING, refused)) << refused;
        EXPECT_FALSE(log.Contains(oxLogType_ERROR, "Command index out of range"));
        EXPECT_FALSE(log.Contains(oxLogType_ASSERT, "Command index out of range"));
        manager.Stop();
        manager.Exit();
    }
    cbGlobalSettings::Destroy();
    mpPropertyManager::Destroy();
}

namespace
{
// A suite with a running command manager, recording and replaying through files, in place of the
// tool and cursor of the other fixtures.
class BEPlacementRecord : public EditionRecordWorld
{};
} // namespace

TEST_F(BEPlacementRecord, ARecordedDesignFileReplaysAndATamperedOneIsRefused)
{
    agGameCommandManager& manager = StartManager();
    EXPECT_TRUE(manager.PostCommandByName("CURSORBEPLACEMENT", "OPENPROTOTYPE", "Houses/a.class"));
    EXPECT_TRUE(manager.PostCommandByName("CURSORBEPLACEMENT", "CANCEL", nullptr));
    m_Log.Clear();
    EXPECT_FALSE(manager.PostCommandByName("CURSORBEPLACEMENT", "OPENPROTOTYPE", "../x"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    Frame();
    // Three requests were posted and two recorded: the name outside the folder was refused when
    // posted and never reached the record.
    ASSERT_EQ(2u, manager.GetRecord().size());
    ASSERT_TRUE(manager.SerializeCommandFile("be.xml", false));
    std::string text;
    {
        std::ifstream in(LocalPath("be.xml"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string recorded = "Data/Design/Houses/a.class";
    // The record holds the full path although the request said "Houses/a.class". The position
    // found here is used again to tamper with a copy of the text.
    const size_t at = text.find(recorded);
    ASSERT_NE(std::string::npos, at) << text;

    // As recorded: both requests run again (no building-editor cursor here: each says so).
    m_Log.Clear();
    Replay("be.xml");
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("no building-editor cursor") != std::string::npos;
    }));

    // A record edited to climb out of the design folder: that entry is refused, the next plays.
    std::string tampered = text;
    // The new path climbs two folders up from "Data/Design" and so ends at "x.class", outside the
    // data folder.
    tampered.replace(at, recorded.size(), "Data/Design/../../x.class");
    {
        std::ofstream out(LocalPath("tampered.xml"), std::ios::binary);
        out << tampered;
    }
    m_Log.Clear();
    Replay("tampered.xml");
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "is refused: design file <Data/Design/../../x.class>"));
    // One warning instead of two: the cancel request got as far as looking for the cursor, while
    // the tampered one was stopped before that.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("no building-editor cursor") != std::string::npos;
    }));
}

TEST_F(BEPlacementRecord, AReplayedEditionLeavesNoCopyInTheHistory)
{
    StartManager();
    {
        std::ofstream out(LocalPath("edit.xml"), std::ios::binary);
        // A hand-written record with both edition commands at frame 0, one as an undo and one as a
        // do, so both directions are replayed.
        out << "<Header/><Command>EDITIONMOVEENTITY<FrameID>0</FrameID><Undo>1</Undo></Command>"
               "<Command>EDITIONPLACEENTITY<FrameID>0</FrameID><Undo>0</Undo></Command>";
    }
    EntityEditionStore history;
    m_Log.Clear();
    Replay("edit.xml");
    EXPECT_TRUE(history.m_vCopies.empty());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    // Each command reports once that it has no effect, which also proves that both were really run
    // and not skipped.
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("nothing changes") != std::string::npos;
    }));
}
