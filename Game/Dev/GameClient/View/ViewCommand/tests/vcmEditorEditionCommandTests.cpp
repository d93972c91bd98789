// The building editor's property, group and clipboard commands and the
// replacement of a dropped element on the element world with the real
// building-editor cursor: elements whose class files carry layout entries, the
// layout manager that copies them, and the shipped group class. What each
// command takes at set-up, does, undoes and redoes, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "mmMatrix44.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutManager.h"
#include "sltPsLayoutEntry.h"
#include "vcmCommandEditionChangeProperty.h"
#include "vcmCommandEditionClipboard.h"
#include "vcmCommandEditionGroup.h"
#include "vcmCommandEditionPlaceEntity.h"
#include "vcmECommandType.h"
#include "vcmEntityEditionWorld.h"

namespace
{
// A job provider of the tests: a worker count that may be changed and a
// capacity that may only be read.
class vcmTestJobProvider : public ceComponent
{
public:
    // The same name as the pool and the pattern entry set up in EditorEditionWorld.
    vcmTestJobProvider() { BindPool("TESTJOBPROVIDER"); }
    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    static mpPropertySet<vcmTestJobProvider>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vcmTestJobProvider>& set);
    static mpPropertySet<vcmTestJobProvider>* ms_pPropertySet;
    u32 m_uWorkerCount = 0;
    // The read-only test expects to find this 5 both as the old value and after the refused write.
    u32 m_uCapacity = 5;
};

MP_IMPLEMENT_PROPERTY_SET_BASE(vcmTestJobProvider, ceComponent)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vcmTestJobProvider, GetIterator)

void vcmTestJobProvider::s_FillPropertySet(mpPropertySet<vcmTestJobProvider>& set)
{
    // These paths are what the tests pass as the command's first parameter. The flag alone
    // separates the two variables: 0 leaves the worker count writable, and the capacity can be
    // read but not set.
    set.AddVariable("JobProvider/WorkerCount", &vcmTestJobProvider::m_uWorkerCount, 0, "");
    set.AddVariable("JobProvider/Capacity", &vcmTestJobProvider::m_uCapacity, mpEFlag_READONLY, "");
}

// Adds to the entity world what the editor commands need: a pool for the layout entries of class
// files, the layout manager, and an element pattern with a job provider. Elements come from Entry,
// which writes a class file in memory, while the default group class is read from disk. The
// command descriptors are members because commands built in the tests are given their addresses.
class EditorEditionWorld : public EntityEditionWorld
{
protected:
    EditorEditionWorld()
    {
        // The section pool is in place before Entry parses its first class text, as that text
        // holds a LayoutEntry section.
        m_Sections.SetName("LAYOUTENTRY");
        m_Sections.SetElementName("LayoutEntry");
        m_Sections.SetTypeId(12);
        m_Sections.Init();
        world.m_oEntities.AddPrototypeSectionPool(&m_Sections);
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pLayouts->Init();
        // 64 is the number under which Jobs asks an entity for this component, so the two must
        // change together. The pool is added before the pattern that names it.
        world.m_oWorld.AddPool<vcmTestJobProvider>("TESTJOBPROVIDER", 64, 2);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern(
            "JOBELEMENT", {"SBCOEDITORPOSITION", "SLTCOEDITABLEDATA", "TESTJOBPROVIDER"}, {}, 2));
        // The shipped class files are read from the working folder.
        world.m_oEntities.SetDataRoot("");
    }
    ~EditorEditionWorld() override
    {
        // The element tool lets go of the element under placement before the entities go.
        m_oCursor.CancelEdit();
        m_oCursor.OnDeselectAll();
        // Entities go while the layout manager and the section pool still stand, since the
        // elements are bound to layout entries. The manager is then dropped by hand, ahead of the
        // section pool's Exit.
        world.m_oEntities.DestroyAllEntities();
        world.m_oEntities.Stop();
        m_pLayouts->Exit();
        m_pLayouts.reset();
        m_Sections.Exit();
    }
    // An enabled element whose class file gives it a layout entry with that ID (and the
    // PLACEMENT section body given).
    ceEntity* Entry(const char* name, const char* type = "EDITORELEMENT", bool enabled = true,
                    const std::string& placement = std::string())
    {
        // A name already known reuses its prototype, and type and placement are then ignored.
        // Three calls with "#jobs" give three entities of one class, while a test that wants
        // another class needs another name.
        ceEntityPrototype* prototype = world.m_oEntities.FindPrototype(name);
        if (!prototype)
        {
            oxXML document;
            const std::string text = std::string("<X><Entity><Type>") + type + "</Type></Entity><LayoutEntry><ID>" +
                                     name + "</ID><Type>TREE</Type></LayoutEntry>" +
                                     (placement.empty() ? std::string() : "<Placement>" + placement + "</Placement>") +
                                     "</X>";
            EXPECT_TRUE(document.Parse(text.c_str()));
            // As a class file read from disk: the entries name it.
            document.SetFileName(name);
            prototype = world.m_oEntities.CreatePrototypeFromXML(name, &document);
        }
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        // A failed creation is reported but does not stop the test, so the caller gets null back
        // and the enabling below is skipped.
        EXPECT_NE(nullptr, entity) << name;
        if (entity && enabled)
            world.m_oEntities.EnableEntity(entity);
        return entity;
    }
    // The cast is unchecked: pass an element of the JOBELEMENT pattern, as others have no such
    // component to read.
    static vcmTestJobProvider* Jobs(const ceEntity* entity)
    {
        return static_cast<vcmTestJobProvider*>(entity->GetComponent(64));
    }
    // Null when the entity has no editable data. The tests compare these pointers to tell an entry
    // of its own from a shared one.
    static sltLayoutEntry* EntryOf(const ceEntity* entity)
    {
        const sltCoEditableData* data = vplEditorToolWorld::Data(entity);
        return data ? data->GetEntry() : nullptr;
    }
    // Read with the same true flag with which the clipboard test sets its matrices, so the values
    // compare directly.
    static mmMatrix44 Local(const ceEntity* entity)
    {
        mmMatrix44 matrix;
        vplEditorToolWorld::Position(entity)->GetMatrix(matrix, true);
        return matrix;
    }
    // Taken before and after a command's set-up to show that a refused one leaves no extra entity
    // in the world.
    size_t Listed() const { return world.m_oEntities.GetListedEntities().size(); }

    ceTypedPrototypeSectionPool<sltPsLayoutEntry> m_Sections;
    // A pointer, so that the constructor can make the manager after the section pool is registered
    // and the destructor can drop it before the pool's Exit.
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    ccmCommandDesc m_PropertyDesc{oxFixedString("EDITIONCHANGEPROPERTY"), vcmECommandType_EDITIONCHANGEPROPERTY};
    ccmCommandDesc m_GroupDesc{oxFixedString("EDITIONGROUP"), vcmECommandType_EDITIONGROUP};
    ccmCommandDesc m_ClipboardDesc{oxFixedString("CLIPBOARD"), vcmECommandType_CLIPBOARD};
};

class PropertyEditionCommand : public EditorEditionWorld
{};
class GroupEditionCommand : public EditorEditionWorld
{};
class ClipboardEditionCommand : public EditorEditionWorld
{};
class ReplaceEditionCommand : public EditorEditionWorld
{
protected:
    // Returns a copy of the list, so a snapshot taken before a command stays as it was while the
    // element's own list changes.
    static std::vector<sltCoEditableData*> Subs(const ceEntity* entity)
    {
        const oxVector<sltCoEditableData*>& subs = vplEditorToolWorld::Data(entity)->GetSubElements();
        return std::vector<sltCoEditableData*>(subs.begin(), subs.end());
    }
    // Looks in the holder's list alone. A tie counts as whole when it is found from both ends, so
    // tests that care ask from the other side too.
    static bool Holds(const ceEntity* holder, const ceEntity* held)
    {
        const std::vector<sltCoEditableData*> subs = Subs(holder);
        return std::find(subs.begin(), subs.end(), vplEditorToolWorld::Data(held)) != subs.end();
    }
    // Linked once, from a, and seen from both: after Tie(part, end) the part lists the end and the
    // end lists the part.
    static void Tie(const ceEntity* a, const ceEntity* b)
    {
        vplEditorToolWorld::Data(a)->Link(vplEditorToolWorld::Data(b));
    }
    // Drags the new element of the prototype onto the target until the tool takes the target
    // as the one it replaces; the element under placement, null when that failed.
    ceEntity* DropOnto(const char* prototype, ceEntity* target)
    {
        // Opening the prototype puts a new element into the placement state, and that element is
        // what gets dropped.
        if (!m_oCursor.OpenPrototype(prototype))
            return nullptr;
        vplPlacementState& state = manager->GetState();
        ceEntity* dropped = state.m_pEntity;
        if (!dropped)
            return nullptr;
        vplEditorToolWorld::Data(dropped)->m_bAcceptsOthers = true;
        // The placement context is shared by the whole program, so it is saved here and put back
        // right after the update, before the result is judged.
        const vplPlacementContext saved = vplPlacement::s_GetContext();
        vplPlacementContext context = saved;
        context.m_pGroundPicker = &m_pEditor->m_oPicker;
        vplPlacement::s_SetContext(context);
        // The picker is told its answer: a single pick, on the target and at the target's
        // position.
        m_pEditor->m_oPicker.m_vPicks.resize(1);
        m_pEditor->m_oPicker.m_vPicks[0].m_pEntity = target;
        m_pEditor->m_oPicker.m_vPicks[0].m_Position = vplEditorToolWorld::At(target);
        vplPlacementRay down;
        // Starts 9 above the target and points straight down: a target at (8, 8, 0) gives an
        // origin of (8, 8, 9) and a direction of (0, 0, -1).
        down.m_Origin = vplEditorToolWorld::At(target) + P3f(0.f, 0.f, 9.f);
        down.m_Direction = P3f(0.f, 0.f, -1.f);
        Tool()->UpdateCursor(&state, down);
        vplPlacement::s_SetContext(saved);
        // The tool decides by itself whether to take the target, so null here also covers an
        // update that ran but chose nothing or something else.
        return Tool()->GetTarget() == target ? dropped : nullptr;
    }
};

// Turns the engine's string list into standard strings, so a whole list can be compared at once
// and is printed readably on failure.
std::vector<std::string> Texts(const oxVString& list)
{
    std::vector<std::string> out;
    for (const oxString& text : list)
        out.push_back(text.c_str());
    return out;
}
} // namespace

TEST_F(PropertyEditionCommand, EachEntityKeepsItsOwnOldValueThroughUndoAndRedo)
{
    ceEntity* jobs[3] = {Entry("#jobs", "JOBELEMENT"), Entry("#jobs", "JOBELEMENT"), Entry("#jobs", "JOBELEMENT")};
    ceEntity* plain = Entry("#plain");
    // Distinct values 1, 2 and 3, so that an old value handed back to the wrong entity shows.
    for (u32 i = 0; i < 3; ++i)
        Jobs(jobs[i])->m_uWorkerCount = i + 1;
    // The element without the property sits in the middle. If its slot were left out, the later
    // values would move up by one and undo would give the second job element the 3 of the third.
    Select({jobs[0], plain, jobs[1], jobs[2]});
    EntityEditionStore history;
    // Cleared after the elements are made, so the error count at the end covers the command and
    // its replays alone.
    m_oLog.Clear();
    vcmCommandEditionChangeProperty command(&m_PropertyDesc, false);
    // The old values are gathered here, at set-up, before Execute writes the 9.
    ASSERT_TRUE(InitWith(command, "JobProvider/WorkerCount", "9"));
    // One slot per selected entity, empty for the one without the path.
    EXPECT_EQ((std::vector<std::string>{"1", "", "2", "3"}), Texts(command.GetOldValues()));
    ASSERT_TRUE(command.Execute());
    ASSERT_EQ(1u, history.m_vCopies.size());
    for (ceEntity* entity : jobs)
        EXPECT_EQ(9u, Jobs(entity)->m_uWorkerCount);
    // Two rounds, because the same history copy serves again and again: undoing must not use up
    // its old values, and redoing must still know the new one.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(RunCopy(history, true));
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(i + 1, Jobs(jobs[i])->m_uWorkerCount) << round;
        ASSERT_TRUE(RunCopy(history, false));
        for (ceEntity* entity : jobs)
            EXPECT_EQ(9u, Jobs(entity)->m_uWorkerCount) << round;
    }
    // The selection is neither taken nor changed.
    EXPECT_EQ((std::vector<ceEntity*>{jobs[0], plain, jobs[1], jobs[2]}), Selection());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
    // Running the stored copy adds no further copy, so undo and redo leave the history at its one
    // entry.
    EXPECT_EQ(1u, history.m_vCopies.size());
}

TEST_F(PropertyEditionCommand, AReadOnlyPropertyIsRefusedForEachEntityAndNothingIsWritten)
{
    ceEntity* jobs[3] = {Entry("#ro", "JOBELEMENT"), Entry("#ro", "JOBELEMENT"), Entry("#ro", "JOBELEMENT")};
    Select({jobs[0], jobs[1], jobs[2]});
    EntityEditionStore history;
    m_oLog.Clear();
    vcmCommandEditionChangeProperty command(&m_PropertyDesc, false);
    // Set-up succeeds although the property cannot be written. The refusal shows as one error per
    // selected entity, three here, and the old values are still read.
    ASSERT_TRUE(InitWith(command, "JobProvider/Capacity", "77"));
    EXPECT_EQ(3u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ((std::vector<std::string>{"5", "5", "5"}), Texts(command.GetOldValues()));
    // Execute, undo and redo all report success with nothing to write, so a refused property does
    // not break the history.
    ASSERT_TRUE(command.Execute());
    ASSERT_TRUE(RunCopy(history, true));
    ASSERT_TRUE(RunCopy(history, false));
    for (ceEntity* entity : jobs)
        EXPECT_EQ(5u, Jobs(entity)->m_uCapacity);
    EXPECT_EQ(3u, m_oLog.Count(oxLogType_ERROR)); // only the refusals at set-up
}

TEST_F(PropertyEditionCommand, AValueTheVariableRefusesIsAnErrorAndAnEntityGoneMeanwhileIsSkipped)
{
    ceEntity* kept = Entry("#gone", "JOBELEMENT");
    ceEntity* doomed = Entry("#gone", "JOBELEMENT");
    Jobs(kept)->m_uWorkerCount = 4;
    Select({kept, doomed});
    EntityEditionStore history;
    vcmCommandEditionChangeProperty command(&m_PropertyDesc, false);
    ASSERT_TRUE(InitWith(command, "JobProvider/WorkerCount", "6"));
    ASSERT_TRUE(command.Execute());
    // Released between doing and undoing, while the history copy still covers it. The undo must
    // restore the 4 of the other entity, succeed, and leave one warning.
    world.m_oEntities.ReleaseEntity(doomed);
    m_oLog.Clear();
    ASSERT_TRUE(RunCopy(history, true));
    EXPECT_EQ(4u, Jobs(kept)->m_uWorkerCount);
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_WARNING));
    m_oLog.Clear();
    // The released entity is left out, so the one error counted below can come from the unreadable
    // value alone.
    Select({kept});
    vcmCommandEditionChangeProperty refused(&m_PropertyDesc, false);
    // "many" is no number for a u32 variable. Set-up and Execute still return true; the entity
    // keeps its 4 and the log gets one error.
    ASSERT_TRUE(InitWith(refused, "JobProvider/WorkerCount", "many"));
    ASSERT_TRUE(refused.Execute());
    EXPECT_EQ(4u, Jobs(kept)->m_uWorkerCount);
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(GroupEditionCommand, GroupingTakesTheShippedClassAndUngroupingGivesTheElementsBack)
{
    ceEntity* first = Entry("#ga");
    ceEntity* second = Entry("#gb");
    Select({first, second});
    EntityEditionStore history;
    m_oLog.Clear();
    vcmCommandEditionGroup group(&m_GroupDesc, false);
    // The group entity is already made at set-up, but disabled. Execute then merely swaps which
    // elements are enabled and selected, so undo and redo can reuse the same entities.
    ASSERT_TRUE(InitWith(group, "GROUP", ""));
    EXPECT_STREQ(vcmCommandEditionGroup::s_szDefaultPrototype, group.GetPrototypeFile().c_str());
    EXPECT_STREQ("data/design/editor/group.class", group.GetPrototypeFile().c_str());
    ASSERT_EQ(1u, group.GetAdded().size());
    ceEntity* made = group.GetAdded()[0];
    ASSERT_NE(nullptr, made->GetPrototype());
    EXPECT_STREQ("data/design/editor/group.class", made->GetPrototype()->GetFilename().c_str());
    EXPECT_FALSE(made->IsEnabled());
    EXPECT_EQ((std::vector<ceEntity*>{first, second}), List(group.GetRemoved()));
    // The group's layout holds a copy of each grouped element's entry.
    const sltLayoutDefinition* held = Layout(made)->GetDefinition();
    ASSERT_NE(nullptr, held);
    ASSERT_EQ(2u, held->GetEntries().size());
    EXPECT_STREQ("#ga", held->GetEntries()[0]->GetID().c_str());
    EXPECT_STREQ("#gb", held->GetEntries()[1]->GetID().c_str());
    // A different object with the same ID: the group works on its own copy and leaves the
    // element's entry alone.
    EXPECT_NE(EntryOf(first), held->GetEntries()[0]);
    ASSERT_TRUE(group.Execute());
    EXPECT_TRUE(made->IsEnabled());
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ((std::vector<ceEntity*>{made}), Selection());
    ASSERT_TRUE(RunCopy(history, true));
    EXPECT_FALSE(made->IsEnabled());
    EXPECT_TRUE(first->IsEnabled() && second->IsEnabled());
    EXPECT_EQ((std::vector<ceEntity*>{first, second}), Selection());
    // Redone so that the group is enabled and selected again, because the ungroup command below
    // takes its work from the selection.
    ASSERT_TRUE(RunCopy(history, false));
    EXPECT_EQ((std::vector<ceEntity*>{made}), Selection());

    // Ungrouping the group of two: two new elements made from its entries.
    vcmCommandEditionGroup ungroup(&m_GroupDesc, false);
    // Lower case is accepted. The parts are new entities made from the group's entries, which is
    // why they are compared with the first two by prototype and ID and not by address.
    ASSERT_TRUE(InitWith(ungroup, "ungroup"));
    EXPECT_EQ(vcmECommandEditionGroupType_UNGROUP, ungroup.GetAction());
    ASSERT_EQ(2u, ungroup.GetAdded().size());
    EXPECT_EQ((std::vector<ceEntity*>{made}), List(ungroup.GetRemoved()));
    const std::vector<ceEntity*> parts = List(ungroup.GetAdded());
    EXPECT_EQ(first->GetPrototype(), parts[0]->GetPrototype());
    EXPECT_EQ(second->GetPrototype(), parts[1]->GetPrototype());
    ASSERT_NE(nullptr, EntryOf(parts[0]));
    EXPECT_STREQ("#ga", EntryOf(parts[0])->GetID().c_str());
    ASSERT_TRUE(ungroup.Execute());
    EXPECT_TRUE(parts[0]->IsEnabled() && parts[1]->IsEnabled());
    EXPECT_FALSE(made->IsEnabled());
    EXPECT_EQ(parts, Selection());
    // Acts on the latest of the two copies: the ungrouping is undone and the group comes back,
    // while the grouping stays done.
    ASSERT_TRUE(RunCopy(history, true));
    EXPECT_TRUE(made->IsEnabled());
    EXPECT_FALSE(parts[0]->IsEnabled() || parts[1]->IsEnabled());
    EXPECT_EQ((std::vector<ceEntity*>{made}), Selection());
    // One entry for each of the two commands; the four replays added none.
    EXPECT_EQ(2u, history.m_vCopies.size());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(GroupEditionCommand, MergeAndOtherNumbersOnlyEmptyTheSelection)
{
    ceEntity* first = Entry("#ma");
    ceEntity* second = Entry("#mb");
    // The name in either case and the numbers 1 and 7 end alike: no element is made or removed,
    // yet Execute succeeds and clears the selection.
    for (const char* action : {"MERGE", "merge", "1", "7"})
    {
        SCOPED_TRACE(action);
        Select({first, second});
        const size_t listed = Listed();
        // A new history for each action, so no copy is carried over from the one before.
        EntityEditionStore history;
        vcmCommandEditionGroup command(&m_GroupDesc, false);
        ASSERT_TRUE(InitWith(command, action));
        EXPECT_TRUE(command.GetAdded().empty());
        EXPECT_TRUE(command.GetRemoved().empty());
        EXPECT_EQ(listed, Listed());
        ASSERT_TRUE(command.Execute());
        EXPECT_TRUE(Selection().empty());
        EXPECT_TRUE(first->IsEnabled() && second->IsEnabled());
    }
    // Absent or unreadable: a group.
    for (const char* action : {(const char*)nullptr, "nonsense"})
    {
        Select({first});
        // Checked after set-up alone, without Execute. The one added element also shows that a
        // single selected element is enough for a group.
        vcmCommandEditionGroup command(&m_GroupDesc, false);
        ASSERT_TRUE(InitWith(command, action));
        EXPECT_EQ(vcmECommandEditionGroupType_GROUP, command.GetAction());
        EXPECT_EQ(1u, command.GetAdded().size());
    }
}

TEST_F(GroupEditionCommand, ARefusedGroupLeavesNoEntityBehind)
{
    ceEntity* element = Entry("#ra");
    const struct
    {
        const char* name;
        bool selected;
        // Null leaves the choice of class to the command. The first path begins inside the design
        // folder and then climbs out, so a check of the beginning alone would accept it.
        const char* file;
    } rows[] = {
        {"empty selection", false, nullptr},
        {"climbing out of the design folder", true, "data/design/../../x.class"},
        {"a parent part", true, "../x.class"},
        {"an absolute path", true, "/etc/group.class"},
        {"outside the design folder", true, "Houses/a.class"},
        {"a missing class file", true, "data/design/editor/missing.class"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Select(row.selected ? std::vector<ceEntity*>{element} : std::vector<ceEntity*>{});
        // Counted anew for each row, after the selection is set, so the comparison below concerns
        // this command only.
        const size_t listed = Listed();
        m_oLog.Clear();
        vcmCommandEditionGroup command(&m_GroupDesc, false);
        EXPECT_FALSE(InitWith(command, "GROUP", row.file));
        // At least one error; the number may differ with the reason for the refusal.
        EXPECT_LE(1u, m_oLog.Count(oxLogType_ERROR));
        EXPECT_EQ(listed, Listed());
    }
    // The element that was to be grouped stays enabled through all the refusals.
    EXPECT_TRUE(element->IsEnabled());
}

TEST_F(ClipboardEditionCommand, PastingAnElementWithASubElementLinksTheCopiesAndMovesEach)
{
    ceEntity* parent = Entry("#cp", "EDITORSUBLAYOUT");
    ceEntity* child = Entry("#cc");
    // Makes the child an item of the parent's layout, which is how the command finds it although
    // it is never selected.
    Layout(parent)->AddItem(vplEditorToolWorld::Data(child));
    // Parent and child are turned about different axes by different angles, so a copy that lost
    // its rotation or took the other's matrix would show below.
    vplEditorToolWorld::Position(parent)->SetMatrix(vcmTurned(P3f(0.f, 0.f, 1.f), 0.5f, P3f(1.f, 2.f, 3.f)), true);
    vplEditorToolWorld::Position(child)->SetMatrix(vcmTurned(P3f(1.f, 0.f, 0.f), 0.2f, P3f(-1.f, 0.f, 2.f)), true);
    // The parent alone is selected; the sources still list parent and child, in that order, and
    // the copies follow the same order.
    Select({parent});
    EntityEditionStore history;
    m_oLog.Clear();
    vcmCommandEditionClipboard command(&m_ClipboardDesc, false);
    ASSERT_TRUE(InitWith(command, "PASTE"));
    EXPECT_STREQ("Paste", command.GetLabel());
    EXPECT_EQ((std::vector<ceEntity*>{parent, child}), List(command.GetSources()));
    ASSERT_EQ(2u, command.GetCopies().size());
    ceEntity* parentCopy = command.GetCopies()[0];
    ceEntity* childCopy = command.GetCopies()[1];
    EXPECT_EQ(parent->GetPrototype(), parentCopy->GetPrototype());
    EXPECT_EQ(child->GetPrototype(), childCopy->GetPrototype());
    EXPECT_FALSE(parentCopy->IsEnabled() || childCopy->IsEnabled());
    // The copy of the parent holds the copy of the sub-element, and nothing else.
    EXPECT_EQ(
        (std::vector<sltCoEditableData*>{vplEditorToolWorld::Data(childCopy)}),
        std::vector<sltCoEditableData*>(Layout(parentCopy)->GetItems().begin(), Layout(parentCopy)->GetItems().end()));
    EXPECT_EQ(parentCopy, vplEditorToolWorld::Data(childCopy)->GetParentElement());
    // The source parent still has its one item, so the child's copy was not added to the original
    // layout as well.
    EXPECT_EQ(1u, Layout(parent)->GetItems().size());
    // Each copy's own entry, with the source's values.
    ASSERT_NE(nullptr, EntryOf(childCopy));
    EXPECT_NE(EntryOf(child), EntryOf(childCopy));
    EXPECT_STREQ("#cc", EntryOf(childCopy)->GetID().c_str());
    for (u32 i = 0; i < 2; ++i)
    {
        const ceEntity* source = command.GetSources()[i];
        // Expected is the source's matrix with 4 added on each axis: the parent at (1, 2, 3) gives
        // a copy at (5, 6, 7), and the child at (-1, 0, 2) one at (3, 4, 6). The rotation stays.
        mmMatrix44 expected = Local(source);
        const P3f at = expected.GetTranslation();
        expected.SetTranslation(P3f(at.x + 4.f, at.y + 4.f, at.z + 4.f));
        vcmExpectNear(expected, Local(command.GetCopies()[i]), i ? "sub-element copy" : "parent copy");
    }
    ASSERT_TRUE(command.Execute());
    EXPECT_EQ(1u, history.m_vCopies.size());
    EXPECT_TRUE(parentCopy->IsEnabled() && childCopy->IsEnabled());
    EXPECT_EQ((std::vector<ceEntity*>{parentCopy, childCopy}), Selection());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(ClipboardEditionCommand, CopyKeepsNoHistoryEntryWhileCutAndPasteUndoAndRedo)
{
    ceEntity* element = Entry("#clip");
    // An action may be a name in either case or a number; "2" stands for pasting. All three make a
    // copy of the selected element, but copying is kept out of the history.
    const struct
    {
        const char* action;
        const char* label;
        size_t copies; // left in the history
    } rows[] = {{"COPY", "Copy", 0}, {"cut", "Cut", 1}, {"2", "Paste", 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.action);
        Select({element});
        // Declared inside the loop so that each row counts from an empty history.
        EntityEditionStore history;
        vcmCommandEditionClipboard command(&m_ClipboardDesc, false);
        ASSERT_TRUE(InitWith(command, row.action));
        EXPECT_STREQ(row.label, command.GetLabel());
        ASSERT_EQ(1u, command.GetCopies().size());
        ceEntity* copy = command.GetCopies()[0];
        ASSERT_TRUE(command.Execute());
        EXPECT_EQ(row.copies, history.m_vCopies.size());
        EXPECT_TRUE(copy->IsEnabled());
        EXPECT_EQ((std::vector<ceEntity*>{copy}), Selection());
        // Without a history entry there is no copy to undo or redo.
        if (!row.copies)
            continue;
        EXPECT_STREQ(row.label, history.m_vCopies[0]->GetLabel());
        // The second round shows that the pasted element survives an undo: it is disabled, not
        // destroyed, and the redo brings back the same entity.
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE(RunCopy(history, true));
            EXPECT_FALSE(copy->IsEnabled()) << round;
            EXPECT_EQ((std::vector<ceEntity*>{element}), Selection()) << round;
            ASSERT_TRUE(RunCopy(history, false));
            EXPECT_TRUE(copy->IsEnabled()) << round;
            EXPECT_EQ((std::vector<ceEntity*>{copy}), Selection()) << round;
        }
        EXPECT_EQ(1u, history.m_vCopies.size());
    }
}

TEST_F(ClipboardEditionCommand, AnActionThatNamesNoneIsAnError)
{
    // Something is selected, so the failure is due to the action and not to an empty selection.
    Select({Entry("#none")});
    // A missing or unreadable action is an error here, whereas the group command falls back to
    // grouping. 3 is the number after "2", which pastes, and -1 lies below the range.
    for (const char* action : {(const char*)nullptr, "FOO", "", "3", "-1"})
    {
        // The null action needs a text of its own, as a null pointer must not be printed as a
        // string.
        SCOPED_TRACE(action ? action : "<absent>");
        const size_t listed = Listed();
        m_oLog.Clear();
        vcmCommandEditionClipboard command(&m_ClipboardDesc, false);
        EXPECT_FALSE(InitWith(command, action));
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
        EXPECT_EQ(listed, Listed());
    }
}

TEST_F(ClipboardEditionCommand, ACopyDestroyedMeanwhileIsSkippedWithOneWarning)
{
    ceEntity* parent = Entry("#gp", "EDITORSUBLAYOUT");
    ceEntity* child = Entry("#gc");
    Layout(parent)->AddItem(vplEditorToolWorld::Data(child));
    Select({parent});
    EntityEditionStore history;
    vcmCommandEditionClipboard command(&m_ClipboardDesc, false);
    ASSERT_TRUE(InitWith(command, "CUT"));
    ASSERT_TRUE(command.Execute());
    ceEntity* parentCopy = command.GetCopies()[0];
    // Index 1 is the copy of the sub-element, since copies are listed as the sources are, parent
    // first.
    world.m_oEntities.ReleaseEntity(command.GetCopies()[1]);
    m_oLog.Clear();
    ASSERT_TRUE(RunCopy(history, true));
    EXPECT_FALSE(parentCopy->IsEnabled());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_WARNING));
    ASSERT_TRUE(RunCopy(history, false));
    EXPECT_TRUE(parentCopy->IsEnabled());
    // The selection holds the living copy only.
    EXPECT_EQ((std::vector<ceEntity*>{parentCopy}), Selection());
    // The log is not cleared between the two runs, so this is one warning for the undo and one for
    // the redo.
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_WARNING));
}

TEST_F(ReplaceEditionCommand, EachSubElementComesAgainBoundToItsEntryAndTiedToTheTargetUntilUndone)
{
    // The target, two outer elements and the new element dropped onto the target, tied to
    // each outer one through a sub-element (a junction dropped onto a junction, its tracks
    // ending at two others), and through a third one to the target itself.
    const std::string merge = "<Type>EDITORELEMENT</Type><Merge>1</Merge>";
    ceEntity* target = Entry("#target");
    vplEditorToolWorld::Position(target)->SetPosition(P3f(8.f, 8.f, 0.f));
    ceEntity* ends[2] = {Entry("#end_a"), Entry("#end_b")};
    // Made for its class alone: it registers the "#joint" prototype that DropOnto opens next, and
    // this first element stays disabled.
    Entry("#joint", "EDITORELEMENT", false, merge);
    ceEntity* dropped = DropOnto("#joint", target);
    ASSERT_NE(nullptr, dropped);
    ceEntity* parts[2] = {Entry("#part_a"), Entry("#part_b")};
    ceEntity* between = Entry("#between");
    for (u32 i = 0; i < 2; ++i)
    {
        // The dropped element is tied first and the end second. That order returns in the lists
        // below, where the copies have the target in the first place.
        Tie(parts[i], dropped);
        Tie(parts[i], ends[i]);
        // The parts stand at (2, 3, 0) and (3, 3, 0), so a copy placed at the other part's
        // position would be noticed.
        vplEditorToolWorld::Position(parts[i])->SetPosition(P3f(2.f + (f32)i, 3.f, 0.f));
    }
    Tie(between, dropped);
    Tie(between, target);
    // Taken after the last tie, so it already includes the element between the two; undo must
    // bring back exactly this list.
    const std::vector<sltCoEditableData*> targetBefore = Subs(target);

    EntityEditionStore history;
    m_oLog.Clear();
    vcmCommandEditionPlaceEntity command(&m_PlaceDesc, false);
    // Set-up prepares the whole exchange: the dropped element and its three sub-elements are to
    // leave, and two disabled copies are to come in.
    ASSERT_TRUE(InitWith(command, "REPLACE"));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_STREQ("Replace Entity", command.GetLabel());
    EXPECT_EQ((std::vector<ceEntity*>{dropped, parts[0], parts[1], between}), List(command.GetRemoved()));
    // Three sub-elements leave but two copies arrive: a copy of the one in between would tie the
    // target to itself.
    ASSERT_EQ(2u, command.GetAdded().size()); // the sub-element tied to the target gets no copy
    ceEntity* copies[2] = {command.GetAdded()[0], command.GetAdded()[1]};
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        ceEntity* copy = copies[i];
        EXPECT_EQ(parts[i]->GetPrototype(), copy->GetPrototype());
        EXPECT_FALSE(copy->IsEnabled());
        // Bound to an entry of its own, in no layout (the target's included).
        const sltCoEditableData* data = vplEditorToolWorld::Data(copy);
        ASSERT_NE(nullptr, data->GetLayoutData());
        EXPECT_EQ(data->GetEntry(), data->GetLayoutData()->GetEntry());
        ASSERT_NE(nullptr, EntryOf(copy));
        EXPECT_NE(EntryOf(parts[i]), EntryOf(copy));
        EXPECT_STREQ(i ? "#part_b" : "#part_a", EntryOf(copy)->GetID().c_str());
        // No owner layout: the entry belongs to the copy alone, so adding the copy does not alter
        // a layout that already exists.
        EXPECT_EQ(nullptr, data->GetOwnerLayout());
        // The sub-elements of the one it replaces, with the target for the dropped element.
        EXPECT_EQ(
            (std::vector<sltCoEditableData*>{vplEditorToolWorld::Data(target), vplEditorToolWorld::Data(ends[i])}),
            Subs(copy));
        vcmExpectNear(World(parts[i]), World(copy), "copy placed as the part");
    }
    // Nothing is tied to the copies before the replacement is done.
    EXPECT_EQ(targetBefore, Subs(target));

    world.m_oEntities.EnableEntity(dropped); // as the drag showed it
    ASSERT_TRUE(command.Execute());
    ASSERT_EQ(1u, history.m_vCopies.size());
    // Each round begins with the replacement done, checks it, undoes it, checks again and redoes
    // it. The second round therefore tests the state that the redo left behind.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        for (ceEntity* entity : {dropped, parts[0], parts[1], between})
            EXPECT_FALSE(entity->IsEnabled());
        for (u32 i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(copies[i]->IsEnabled());
            // Asked from the target's and the end's side, because the copies listed both of them
            // before anything was done.
            EXPECT_TRUE(Holds(target, copies[i]));
            EXPECT_TRUE(Holds(ends[i], copies[i]));
        }
        EXPECT_EQ((std::vector<ceEntity*>{copies[0], copies[1]}), Selection());

        // Undone: the copies leave and nothing lists them; the replaced elements come back
        // tied as they were.
        ASSERT_TRUE(RunCopy(history, true));
        for (ceEntity* entity : {dropped, parts[0], parts[1], between})
            EXPECT_TRUE(entity->IsEnabled());
        // Order counts too: the comparison fails if undo puts a tie back in another place of the
        // list.
        EXPECT_EQ(targetBefore, Subs(target));
        for (u32 i = 0; i < 2; ++i)
        {
            EXPECT_FALSE(copies[i]->IsEnabled());
            EXPECT_FALSE(Holds(ends[i], copies[i]));
            EXPECT_EQ(
                (std::vector<sltCoEditableData*>{vplEditorToolWorld::Data(dropped), vplEditorToolWorld::Data(ends[i])}),
                Subs(parts[i]));
            EXPECT_TRUE(Holds(ends[i], parts[i]));
        }
        EXPECT_EQ((std::vector<ceEntity*>{dropped, parts[0], parts[1], between}), Selection());
        ASSERT_TRUE(RunCopy(history, false));
    }
    // Both undos and redos found their entities; one that was gone would have left a warning.
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_WARNING));
}
