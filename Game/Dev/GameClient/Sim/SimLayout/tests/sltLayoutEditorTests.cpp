// The building editor's components: editable items owning one entry each, the
// editable layout holding their entries in its definition, and their teardown.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport/sbChunkBytes.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceTypedComponentPool.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sbCoEditorPosition.h"
#include "sbSimLinks.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutEntryBinding.h"
#include "sltPsLayoutEntry.h"
#include "sltLayoutFileWorld.h"

namespace
{
// Adds the editor components to the layout file fixture: three component pools and an entity world
// whose element class uses two of them. Entities made through NewElement are recorded in
// m_vpEntities, so that TearDown can destroy them while the pools still exist.
class LayoutEditor : public sltLayoutFileWorld
{
protected:
    // The pools get their names and are initialised before the class world is built, because the
    // class world refers to the position and item components by those same names.
    void MakeClasses() override
    {
        m_Positions.SetName("SBCOEDITORPOSITION");
        m_Items.SetName("SLTCOEDITABLEDATA");
        m_Layouts.SetName("SLTCOEDITABLELAYOUT");
        // The two arrays run in parallel: types[i] belongs to pools[i], so their order has to be
        // changed together.
        const s32 types[3] = {sbCoEditorPosition::E_COMPONENT_TYPE, sltCoEditableData::E_COMPONENT_TYPE,
                              sltCoEditableLayout::E_COMPONENT_TYPE};
        ceComponentPool* pools[3] = {&m_Positions, &m_Items, &m_Layouts};
        for (u32 i = 0; i < 3; ++i)
        {
            // Type and scene are set before Init.
            pools[i]->SetTypeId(types[i]);
            pools[i]->SetScene(2);
            pools[i]->Init();
        }
        // The element pattern of the class files carries a position and an item.
        m_pClasses = std::make_unique<sltEditorClassWorld>(
            std::vector<std::vector<std::string>>{{}, {}, {"SBCOEDITORPOSITION", "SLTCOEDITABLEDATA"}});
    }
    // Takes things down from the users to the used: entities first, then layouts that no entity
    // took along, then the class world, then the pools, and the base fixture last. A pool that
    // exits earlier would leave live components without their pool.
    void TearDown() override
    {
        for (ceEntity* entity : m_vpEntities)
            if (entity->IsValid())
                m_pClasses->m_pEntities->DestroyEntity(entity, true);
        m_vpEntities.clear();
        // Layouts from NewLayout are created without an entity, so destroying the entities doesn't
        // reach them. Taking index 0 until the count is zero avoids stepping through a pool that
        // shrinks with each deletion.
        while (m_Layouts.GetComponentCount() > 0)
            m_Layouts.DestroyComponent(m_Layouts.GetComponent(0));
        m_pClasses.reset();
        m_Layouts.Exit();
        m_Items.Exit();
        m_Positions.Exit();
        sltLayoutFileWorld::TearDown();
    }

    // An editor element made from an editor class file.
    ceEntity* NewElement(const char* classFile = "Data/Design/Editor/Tree.class")
    {
        // A missing prototype is reported with EXPECT, since ASSERT can't be used in a function
        // that returns a value. The null check below then hands null to the caller instead of
        // creating an entity from nothing.
        ceEntityPrototype* prototype = m_pClasses->m_pEntities->GetPrototype(classFile);
        EXPECT_NE(nullptr, prototype) << classFile;
        ceEntity* entity = prototype ? m_pClasses->m_pEntities->CreateEntity(prototype, true) : nullptr;
        if (entity)
        {
            // Elements made here are enabled, which IsUsable depends on. Tests that call
            // CreateEntity themselves get no such call and have to add the entity to m_vpEntities
            // on their own.
            entity->Enable();
            m_vpEntities.push_back(entity);
        }
        return entity;
    }
    static sltCoEditableData* Item(ceEntity* entity)
    {
        // Null passes through, so a failed NewElement shows up as a null item in the test.
        return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                      : nullptr;
    }
    // Makes an element and names its entry, so that tests can look the item up by ID. An item
    // without an entry is returned unnamed.
    sltCoEditableData* NewItem(const char* id, const char* classFile = "Data/Design/Editor/Tree.class")
    {
        sltCoEditableData* item = Item(NewElement(classFile));
        if (item && item->GetEntry())
            item->GetEntry()->SetID(id);
        return item;
    }
    sltCoEditableLayout* NewLayout()
    {
        // The layout belongs to no entity. It is destroyed by the test itself or by the loop in
        // TearDown.
        return static_cast<sltCoEditableLayout*>(m_Layouts.CreateComponent(nullptr, nullptr));
    }
    // Counts the occurrences instead of just looking for one, so that an entry listed twice gives
    // 2 and fails a check for 1.
    static u32 Held(const sltLayoutDefinition* definition, const sltLayoutEntry* entry)
    {
        u32 count = 0;
        for (const sltLayoutEntry* held : definition->GetEntries())
            count += held == entry ? 1u : 0u;
        return count;
    }

    ceTypedComponentPool<sbCoEditorPosition> m_Positions;
    ceTypedComponentPool<sltCoEditableData> m_Items;
    ceTypedComponentPool<sltCoEditableLayout> m_Layouts;
    // The entities TearDown destroys. A test that destroys them itself has to clear this list, or
    // TearDown would work with pointers to deleted entities.
    std::vector<ceEntity*> m_vpEntities;
};

TEST_F(LayoutEditor, ItemsAreAddedOnceAndRemovedOnlyWhenListed)
{
    sltCoEditableLayout* layout = NewLayout();
    ASSERT_NE(nullptr, layout->GetDefinition());
    sltCoEditableData* oak = NewItem("Oak");
    sltCoEditableData* stranger = NewItem("Stranger");
    ASSERT_NE(nullptr, oak);
    ASSERT_NE(nullptr, oak->GetEntry());
    layout->AddItem(oak);
    // Neither the second add of the same item nor the null changes anything: items, bindings and
    // the definition's entries all stay at one.
    layout->AddItem(oak);
    layout->AddItem(nullptr);
    EXPECT_EQ(1u, layout->GetItems().size());
    EXPECT_EQ(1u, layout->GetBindings().size());
    EXPECT_EQ(1u, Held(layout->GetDefinition(), oak->GetEntry()));
    // Adding links both levels: the item knows its layout, and the item's entry knows the layout's
    // definition.
    EXPECT_EQ(layout, oak->GetOwnerLayout());
    EXPECT_EQ(layout->GetDefinition(), oak->GetEntry()->GetDefinition());

    // The stranger was made but not added, so removing it must leave the oak and its entry in
    // place.
    layout->RemoveItem(stranger);
    layout->RemoveItem(nullptr);
    EXPECT_EQ(1u, layout->GetItems().size());
    EXPECT_EQ(1u, Held(layout->GetDefinition(), oak->GetEntry()));

    // Out of the layout the entry stays with its item, which deletes it (ASan and
    // the leak check see a second deletion or none).
    sltLayoutEntry* entry = oak->GetEntry();
    layout->RemoveItem(oak);
    EXPECT_TRUE(layout->GetItems().empty());
    EXPECT_TRUE(layout->GetBindings().empty());
    // The entry pointer was read before the removal, so it can still be looked up in the
    // definition and compared with what the item holds.
    EXPECT_EQ(0u, Held(layout->GetDefinition(), entry));
    EXPECT_EQ(nullptr, entry->GetDefinition());
    EXPECT_EQ(entry, oak->GetEntry());
}

TEST_F(LayoutEditor, ItemsAreFoundByEntryIdWithoutCase)
{
    sltCoEditableLayout* layout = NewLayout();
    sltCoEditableData* oak = NewItem("Oak");
    sltCoEditableData* birch = NewItem("Birch");
    layout->AddItem(oak);
    layout->AddItem(birch);
    // The names differ from the IDs only in case where an item is expected: "oak" finds "Oak".
    // Empty and null names find nothing as long as both entries have an ID; the check after the
    // table changes that.
    const struct
    {
        const char* name;
        sltCoEditableData* found;
    } rows[] = {{"oak", oak}, {"BIRCH", birch}, {"Elm", nullptr}, {"", nullptr}, {nullptr, nullptr}};
    // The message replaces a null name by a text, because streaming a null character pointer isn't
    // allowed.
    for (const auto& row : rows)
        EXPECT_EQ(row.found, layout->FindItemByEntryID(row.name)) << (row.name ? row.name : "null");
    // Null and empty names are equal: an entry without ID answers an empty name.
    birch->GetEntry()->SetID("");
    EXPECT_EQ(birch, layout->FindItemByEntryID(nullptr));
}

TEST_F(LayoutEditor, DefinitionPropertiesShowOnlyWhenAsked)
{
    sltCoEditableLayout* layout = NewLayout();
    // Until the switch is set, the definition's properties are hidden and the lookup gives null.
    EXPECT_EQ(nullptr, layout->GetProperty("Type"));
    layout->SetShowDefinitionProperties(true);
    mpProperty* typeNode = layout->GetProperty("Type");
    ASSERT_NE(nullptr, typeNode);
    // The property only describes the field. The variable is bound to the object passed in, so the
    // definition has to be given here, not the layout.
    mpBaseVariable* type = typeNode->GetVariable(layout->GetDefinition());
    ASSERT_NE(nullptr, type);
    oxString text;
    ASSERT_TRUE(type->ToString(text));
    EXPECT_STREQ("BASE", text.c_str());
    // The field is changed directly, without the property system. Reading "SAYNETE" afterwards
    // shows that the variable reads the definition's current value.
    layout->GetDefinition()->m_eType = sltELayoutDefinitionType_SAYNETE;
    ASSERT_TRUE(layout->GetProperty("Type")->GetVariable(layout->GetDefinition())->ToString(text));
    EXPECT_STREQ("SAYNETE", text.c_str());
}

TEST_F(LayoutEditor, OnlyFilesOfTheDataTreeThatMayBeWrittenAreWritable)
{
    // Inside the data tree of the working folder, as the editor's files are.
    const std::string root = "Data/LayoutEditorTest_" + std::to_string(::getpid());
    std::filesystem::create_directories(root);
    std::ofstream(root + "/open.layout") << "<Layout/>";
    std::ofstream(root + "/locked.layout") << "<Layout/>";
    ::chmod((root + "/locked.layout").c_str(), 0444);
    // A file that doesn't exist yet counts as writable, while one with mode 0444 does not. Paths
    // leading out of the data tree are refused: root is two folders deep, so root/../../x.layout
    // ends up beside Data, not in it. Absolute paths and drive letters are refused too.
    const struct
    {
        std::string name;
        bool writable;
    } rows[] = {
        {root + "/missing.layout", true}, {root + "/open.layout", true},     {root + "/locked.layout", false},
        {"../x.layout", false},           {root + "/../../x.layout", false}, {"/tmp/x.layout", false},
        {"C:/x.layout", false},
    };
    sltCoEditableLayout* layout = NewLayout();
    for (const auto& row : rows)
    {
        layout->GetDefinition()->SetFileName(row.name.c_str());
        EXPECT_EQ(row.writable, layout->IsFileWritable()) << row.name;
    }
    // The definition given away is the test's to delete.
    std::unique_ptr<sltLayoutDefinition> given(layout->GetDefinition());
    // The unique_ptr has taken over the old definition just before, so it is still deleted
    // although the layout lets go of it. A layout without a definition has no file and answers
    // false.
    layout->SetDefinition(nullptr);
    EXPECT_FALSE(layout->IsFileWritable());
    ::chmod((root + "/locked.layout").c_str(), 0644);
    std::filesystem::remove_all(root);
}

TEST_F(LayoutEditor, ItemTakesAClonedTemplateEntryNamedAfterItsPrototype)
{
    sltCoEditableData* item = Item(NewElement("Data/Design/Editor/Tree.class"));
    ASSERT_NE(nullptr, item);
    sltLayoutEntry* entry = item->GetEntry();
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry->IsType(sltELayoutEntryType_TREE));
    EXPECT_STREQ(item->GetEntity()->GetPrototype()->GetFilename().c_str(), entry->GetPrototypeFile().c_str());
    // The prototype's LAYOUTENTRY section holds the template entry. The item must have a different
    // object, or editing one element would change every element made from the same class.
    ceEntityPrototype* prototype = item->GetEntity()->GetPrototype();
    auto* section = static_cast<sltPsLayoutEntry*>(prototype->GetSectionByName("LAYOUTENTRY", false));
    ASSERT_NE(nullptr, section);
    EXPECT_NE(section->GetEntry(), entry);
    // The binding ties the entry to the entity and names its item.
    ASSERT_NE(nullptr, item->GetBinding());
    EXPECT_EQ(entry, item->GetBinding()->GetEntry());
    // The binding's clone index carries the item's address as an integer, which leads from a
    // binding back to its item.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(item), item->GetBinding()->GetCloneIndex());
    // The item's properties are the entry's.
    mpProperty* idNode = item->GetProperty("ID");
    ASSERT_NE(nullptr, idNode);
    // The item hands out the property, but the variable is bound to the entry, since that is the
    // object holding the ID. Writing through it therefore renames the entry.
    mpBaseVariable* id = idNode->GetVariable(entry);
    ASSERT_NE(nullptr, id);
    ASSERT_TRUE(id->FromString(oxString("Renamed")));
    EXPECT_STREQ("Renamed", entry->GetID().c_str());
}

TEST_F(LayoutEditor, SetEntryKeepsTheHeldEntryAndReplacesAnOtherOne)
{
    sltCoEditableLayout* layout = NewLayout();
    sltCoEditableData* item = NewItem("Oak");
    layout->AddItem(item);
    sltLayoutEntry* held = item->GetEntry();
    sltLayoutEntryBinding* binding = item->GetBinding();
    // Setting the entry already held must do nothing. A plain replacement would delete the old
    // entry, which here is the very one being set. The unchanged binding pointer shows that
    // nothing was rebuilt.
    item->SetEntry(held);
    EXPECT_EQ(held, item->GetEntry());
    EXPECT_EQ(binding, item->GetBinding());

    // The new entry comes from the layout manager and is in no definition. SetEntry passes it to
    // the item, which then puts it in the place of the old one in the layout's definition.
    sltLayoutEntry* fresh = m_pLayouts->CreateEntry(sltELayoutEntryType_FURNITURE);
    ASSERT_NE(nullptr, fresh);
    item->SetEntry(fresh);
    EXPECT_EQ(fresh, item->GetEntry());
    EXPECT_EQ(fresh, item->GetBinding()->GetEntry());
    // The old entry left the definition and was deleted with its binding (ASan sees
    // a later use); the layout lists the new binding and edits the new entry.
    ASSERT_EQ(1u, layout->GetDefinition()->GetEntries().size());
    EXPECT_EQ(fresh, layout->GetDefinition()->GetEntries()[0]);
    EXPECT_EQ((oxVector<sltLayoutEntryBinding*>{item->GetBinding()}), layout->GetBindings());
    fresh->SetID("Bench");
    // Lookup goes through the new entry: its ID is found without regard to case, and the old ID is
    // gone with the old entry.
    EXPECT_EQ(item, layout->FindItemByEntryID("bench"));
    EXPECT_EQ(nullptr, layout->FindItemByEntryID("Oak"));
    // The fresh entry was made from a type alone, so its prototype file name was filled in from
    // the item's entity by SetEntry.
    EXPECT_STREQ(item->GetEntity()->GetPrototype()->GetFilename().c_str(), fresh->GetPrototypeFile().c_str());
}

TEST_F(LayoutEditor, PrototypeWithoutLayoutEntryLeavesTheItemEmpty)
{
    oxXML document;
    // The prototype has an entity type but no layout entry section. The type still gives the
    // entity its editable data component, which stays without entry and binding.
    ASSERT_TRUE(document.Parse("<Prototype><Entity><Type>EDITORELEMENT</Type></Entity></Prototype>"));
    ceEntityPrototype* prototype = m_pClasses->m_pEntities->CreatePrototypeFromXML("#bare_element", &document);
    ASSERT_NE(nullptr, prototype);
    // The name is set by hand because the error expected below quotes it.
    prototype->SetFilename("#bare_element");
    ceEntity* entity = m_pClasses->m_pEntities->CreateEntity(prototype, true);
    ASSERT_NE(nullptr, entity);
    m_vpEntities.push_back(entity);
    EXPECT_EQ(nullptr, Item(entity)->GetEntry());
    EXPECT_EQ(nullptr, Item(entity)->GetBinding());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "No LayoutEntry found in file : #bare_element"));
}

TEST_F(LayoutEditor, PlacedEntityTakesTheEntryTransform)
{
    sltCoEditableData* item = NewItem("Oak");
    mmQuat turn;
    // The angle is a quarter turn in radians, pi / 2.
    turn.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), 1.57079633f);
    item->GetEntry()->SetTransform(P3f(1.0f, 2.0f, 3.0f), turn, P3f(1.0f, 1.0f, 1.0f));
    item->PlaceEntity();
    auto* position =
        static_cast<sbCoEditorPosition*>(item->GetEntity()->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    mmMatrix44 matrix;
    // False asks for the world matrix. This item is in no layout, so it has no parent and the
    // world matrix equals the entry's transform.
    position->GetMatrix(matrix, false);
    const P3f at = matrix.GetTranslation();
    EXPECT_NEAR(1.0f, at.x, 1e-5f);
    EXPECT_NEAR(2.0f, at.y, 1e-5f);
    EXPECT_NEAR(3.0f, at.z, 1e-5f);
    // A quarter turn about z takes the x axis to y.
    P3f x;
    // The expected result is (0, 1, 0) without the position (1, 2, 3) added, since a direction is
    // turned but not moved.
    mmMatrix44::TransformNormal(x, matrix, P3f(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(0.0f, x.x, 1e-5f);
    EXPECT_NEAR(1.0f, x.y, 1e-5f);
    EXPECT_NEAR(0.0f, x.z, 1e-5f);
}

// An element hangs under the element whose editable layout holds it: its world
// matrix is its own, then its parents' up the chain.
class EditorParents : public LayoutEditor
{
protected:
    // The result isn't checked, so the entity must exist and carry an editor position.
    static sbCoEditorPosition* Position(ceEntity* entity)
    {
        return static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    }
    // An element whose own layout holds the item given.
    void Hold(ceEntity* parent, sltCoEditableData* item)
    {
        // The layout is created for the parent entity. Adding the item to it is what makes that
        // entity the item's parent element.
        auto* layout = static_cast<sltCoEditableLayout*>(m_Layouts.CreateComponent(parent, nullptr));
        layout->AddItem(item);
    }
    // Builds a matrix from a position, a turn about z in radians and one scale for all three axes.
    static mmMatrix44 Placed(const P3f& at, f32 turn, f32 scale)
    {
        mmQuat rotation;
        rotation.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), turn);
        mmMatrix44 matrix;
        mmTransform(at, rotation, P3f(scale, scale, scale)).GetMatrix(matrix);
        return matrix;
    }
    // Sends the point zero through the matrix, which leaves just the place where it puts its own
    // origin.
    static P3f Origin(const mmMatrix44& matrix)
    {
        P3f out;
        mmMatrix44::TransformPoint(out, matrix, P3f(0.0f, 0.0f, 0.0f));
        return out;
    }
    static void ExpectNear(const P3f& expected, const P3f& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-4f);
        EXPECT_NEAR(expected.y, actual.y, 1e-4f);
        EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    }
};

TEST_F(EditorParents, WorldMatricesGoUpTheChainOfParents)
{
    sltCoEditableData* house = NewItem("House");
    sltCoEditableData* room = NewItem("Room");
    sltCoEditableData* chair = NewItem("Chair");
    // The chain is house, room, chair from the top down, each held by a layout on the one above
    // it.
    Hold(house->GetEntity(), room);
    Hold(room->GetEntity(), chair);
    EXPECT_EQ(house->GetEntity(), room->GetParentElement());
    EXPECT_EQ(nullptr, house->GetParentElement());
    EXPECT_EQ(room->GetEntity(), sltCoEditableData::s_GetParentElementOf(chair->GetEntity()));
    EXPECT_EQ(house->GetEntity(), sltCoEditableData::s_GetParentElementOf(room->GetEntity()));
    EXPECT_EQ(nullptr, sltCoEditableData::s_GetParentElementOf(house->GetEntity()));
    EXPECT_EQ(nullptr, sltCoEditableData::s_GetParentElementOf(nullptr));
    // Held by a root that is no element (no editable data, no editor position): the
    // house is a top element and its parent matrix stays identity.
    oxXML document;
    ASSERT_TRUE(document.Parse("<Prototype><Entity><Type>EDITORJUNCTION</Type></Entity></Prototype>"));
    ceEntityPrototype* prototype = m_pClasses->m_pEntities->CreatePrototypeFromXML("#root", &document);
    ASSERT_NE(nullptr, prototype);
    ceEntity* root = m_pClasses->m_pEntities->CreateEntity(prototype, true);
    ASSERT_NE(nullptr, root);
    m_vpEntities.push_back(root);
    Hold(root, house);
    // The two questions differ here. GetParentElement names the entity owning the layout, whatever
    // it is, while s_GetParentElementOf answers null because the root has no editable data.
    EXPECT_EQ(root, house->GetParentElement());
    EXPECT_EQ(nullptr, sltCoEditableData::s_GetParentElementOf(house->GetEntity()));
    // The house stands at (10, 0, 0) turned a quarter about z and doubled; the room
    // at (1, 0, 0) in the house; the chair at (0, 1, 0) in the room.
    Position(house->GetEntity())->SetMatrix(Placed(P3f(10, 0, 0), 1.57079633f, 2.0f), true);
    // True gives the matrix in the parent's frame, false in the world's. The getters take the same
    // flag.
    Position(room->GetEntity())->SetMatrix(Placed(P3f(1, 0, 0), 0.0f, 1.0f), true);
    Position(chair->GetEntity())->SetPosition(P3f(0, 1, 0));
    mmMatrix44 matrix;
    Position(house->GetEntity())->GetParentMatrix(matrix);
    EXPECT_TRUE(matrix.IsIdentity());
    // The house doubles the room's (1, 0, 0) to (2, 0, 0), turns it to (0, 2, 0) and adds its own
    // (10, 0, 0), which gives (10, 2, 0).
    Position(room->GetEntity())->GetMatrix(matrix, false);
    ExpectNear(P3f(10, 2, 0), Origin(matrix));
    Position(chair->GetEntity())->GetParentMatrix(matrix);
    ExpectNear(P3f(10, 2, 0), Origin(matrix));
    // The chair's (0, 1, 0) becomes (1, 1, 0) in the house. Doubled it is (2, 2, 0), turned (-2,
    // 2, 0), and with the house's position (8, 2, 0).
    Position(chair->GetEntity())->GetMatrix(matrix, false);
    ExpectNear(P3f(8, 2, 0), Origin(matrix));
    Position(chair->GetEntity())->GetMatrix(matrix, true);
    ExpectNear(P3f(0, 1, 0), Origin(matrix));

    // A world matrix given is brought into the parents' frame, and reads back the same.
    sbCoEditorPosition* chairAt = Position(chair->GetEntity());
    const mmMatrix44 world = Placed(P3f(4, 6, 1), 0.5f, 2.0f);
    // Going back from (4, 6, 1): less the house's position it is (-6, 6, 1), turned back (6, 6,
    // 1), halved (3, 3, 0.5), and less the room's position (2, 3, 0.5).
    chairAt->SetMatrix(world, false);
    chairAt->GetMatrix(matrix, true);
    ExpectNear(P3f(2, 3, 0.5f), Origin(matrix)); // out of the house (turned back, halved), less the room's (1, 0, 0)
    chairAt->GetMatrix(matrix, false);
    // All sixteen elements are compared, so turn and scale have to survive the way into the
    // parents' frame and back as well as the position.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(world.m[i], matrix.m[i], 1e-4f) << i;

    // The validated matrix keeps the place of the last validation, in the parents' frame.
    chairAt->SetPosition(P3f(0, 1, 0));
    // Validate takes a copy of the current place. The move to zero afterwards changes only the
    // current matrix, so the validated one still gives (8, 2, 0) while the current one falls on
    // the room's origin at (10, 2, 0).
    chairAt->Validate();
    chairAt->SetPosition(P3f(0, 0, 0));
    chairAt->GetValidatedMatrix(matrix, false);
    ExpectNear(P3f(8, 2, 0), Origin(matrix));
    chairAt->GetValidatedMatrix(matrix, true);
    ExpectNear(P3f(0, 1, 0), Origin(matrix));
    chairAt->GetMatrix(matrix, false);
    ExpectNear(P3f(10, 2, 0), Origin(matrix));
}

TEST_F(EditorParents, AnEntryIsPlacedInItsLayoutsFrame)
{
    sltCoEditableData* house = NewItem("House");
    sltCoEditableData* chair = NewItem("Chair");
    Hold(house->GetEntity(), chair);
    // The house has no parent, so setting its world matrix is the same as setting its local one.
    Position(house->GetEntity())->SetMatrix(Placed(P3f(10, 0, 0), 0.0f, 1.0f), false);
    mmQuat none;
    none.SetIdentity();
    // The entry's transform counts in the frame of the layout holding it: the chair is at (1, 2,
    // 3) locally and, with the house at x = 10, at (11, 2, 3) in the world.
    chair->GetEntry()->SetTransform(P3f(1, 2, 3), none, P3f(1, 1, 1));
    chair->PlaceEntity();
    mmMatrix44 matrix;
    Position(chair->GetEntity())->GetMatrix(matrix, true);
    ExpectNear(P3f(1, 2, 3), Origin(matrix));
    Position(chair->GetEntity())->GetMatrix(matrix, false);
    ExpectNear(P3f(11, 2, 3), Origin(matrix));
}

TEST_F(EditorParents, ParentsThatLoopOrCannotBeInvertedAreReported)
{
    sltCoEditableData* a = NewItem("A");
    sltCoEditableData* b = NewItem("B");
    // Each of the two elements holds the other, so a walk up the parents never reaches a top
    // element.
    Hold(a->GetEntity(), b);
    Hold(b->GetEntity(), a);
    mmMatrix44 matrix;
    Position(a->GetEntity())->SetPosition(P3f(1, 0, 0));
    // The walk has to notice the loop and stop. The result is identity, not a partial product,
    // which would show the (1, 0, 0) of the other element.
    Position(b->GetEntity())->GetParentMatrix(matrix);
    EXPECT_TRUE(matrix.IsIdentity());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "[sbCoEditorPosition] the parents of an editor element form a loop; "
                                           "its parent matrix is taken as identity"));

    sltCoEditableData* flat = NewItem("Flat");
    sltCoEditableData* child = NewItem("Child");
    Hold(flat->GetEntity(), child);
    mmMatrix44 squashed;
    // A scale of zero along z flattens the space, so the matrix has no inverse and a world place
    // can't be brought into the parent's frame.
    squashed.SetScaleMatrix(P3f(1, 1, 0));
    Position(flat->GetEntity())->SetMatrix(squashed, true);
    Position(child->GetEntity())->SetPosition(P3f(3, 4, 5));
    // Setting a world matrix needs the parent's inverse. As there is none, the call is reported
    // and the local place set just before, (3, 4, 5), stays.
    Position(child->GetEntity())->SetMatrix(Placed(P3f(7, 7, 7), 0.0f, 1.0f), false);
    Position(child->GetEntity())->GetMatrix(matrix, true);
    ExpectNear(P3f(3, 4, 5), Origin(matrix)); // kept
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "[sbCoEditorPosition] the parent element's matrix cannot be inverted; "
                                           "the element keeps its place"));
}

// Validating places the element's scene node by its local matrix; an editor
// position outside editable data has no node to place.
TEST_F(EditorParents, ValidationPlacesTheElementsSceneNode)
{
    // The list is static because the hook is a plain function pointer, and only a lambda without
    // captures converts to one. It is cleared next, since a static list would keep its contents
    // when the test is repeated in one process.
    static std::vector<std::pair<ceEntity*, mmTransform>> s_Placed;
    s_Placed.clear();
    sbSimLinks::s_Get().m_pfnEditorNodeTransform = [](ceEntity* element, const mmTransform& transform) {
        s_Placed.emplace_back(element, transform);
    };
    sltCoEditableData* house = NewItem("House");
    sltCoEditableData* chair = NewItem("Chair");
    Hold(house->GetEntity(), chair);
    Position(house->GetEntity())->SetMatrix(Placed(P3f(10, 0, 0), 0.0f, 1.0f), true);
    sbCoEditorPosition* chairAt = Position(chair->GetEntity());
    chairAt->SetMatrix(Placed(P3f(1, 2, 3), 1.57079633f, 2.0f), true);
    EXPECT_TRUE(s_Placed.empty()); // editing moves no node
    chairAt->Validate();
    // This position belongs to no entity, so validating it must not call the hook. The count of
    // one below covers both calls.
    auto* bare = static_cast<sbCoEditorPosition*>(m_Positions.CreateComponent(nullptr, nullptr));
    bare->Validate();
    m_Positions.DestroyComponent(bare);
    // The hook sits in a shared object and is reset before the ASSERT, which would leave the test
    // early and keep the hook set for later tests.
    sbSimLinks::s_Get().m_pfnEditorNodeTransform = nullptr;
    ASSERT_EQ(1u, s_Placed.size());
    EXPECT_EQ(chair->GetEntity(), s_Placed[0].first);
    const mmTransform& transform = s_Placed[0].second;
    // The node gets the chair's local place (1, 2, 3), not its world place (11, 2, 3).
    ExpectNear(P3f(1, 2, 3), transform.m_Position);
    ExpectNear(P3f(2, 2, 2), transform.m_Scale);
    mmMatrix44 rebuilt;
    transform.GetMatrix(rebuilt);
    P3f x;
    mmMatrix44::TransformNormal(x, rebuilt, P3f(1, 0, 0));
    // The x axis is doubled by the scale and taken to y by the quarter turn.
    ExpectNear(P3f(0, 2, 0), x);
}

TEST_F(LayoutEditor, UsableItemsAndLinks)
{
    sltCoEditableData* a = NewItem("A");
    sltCoEditableData* b = NewItem("B");
    sltCoEditableData* c = NewItem("C");
    EXPECT_FALSE(a->IsUsable(nullptr));
    EXPECT_TRUE(a->IsUsable(b));
    // Usability depends on the other item's entity being enabled, not just on the pointer.
    b->GetEntity()->Disable();
    EXPECT_FALSE(a->IsUsable(b));

    a->AddLink(b);
    a->AddLink(b);
    a->AddLink(c);
    // Links are a plain list: the same item can be linked twice, and the order of adding is kept.
    EXPECT_EQ((oxVector<sltCoEditableData*>{b, b, c}), a->GetLinks());
    // Replacing changes every occurrence, so {b, b, c} becomes {c, c, c}. Removing takes out just
    // one, which leaves {c, c}.
    a->ReplaceLink(b, c);
    EXPECT_EQ((oxVector<sltCoEditableData*>{c, c, c}), a->GetLinks());
    a->RemoveLink(c);
    EXPECT_EQ((oxVector<sltCoEditableData*>{c, c}), a->GetLinks(7));
    // After the replacement b is no longer linked, and removing it changes nothing.
    a->RemoveLink(b);
    EXPECT_EQ(2u, a->GetLinks().size());
    EXPECT_FALSE(a->GetFlag());
    a->SetFlag(true);
    EXPECT_TRUE(a->GetFlag());
}

// Each entry is deleted exactly once whichever goes first (run under ASan).
TEST_F(LayoutEditor, TeardownInEitherOrderDeletesEachEntryOnce)
{
    // Runs the same set-up twice, once for each order of destruction.
    for (bool layoutFirst : {true, false})
    {
        sltCoEditableLayout* layout = NewLayout();
        sltCoEditableData* oak = NewItem("Oak");
        sltCoEditableData* birch = NewItem("Birch");
        layout->AddItem(oak);
        layout->AddItem(birch);
        // An entry of the definition without an item goes with the definition.
        layout->GetDefinition()->AddEntry(m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY));
        // The entities are read while the items are alive, because an item goes with its entity
        // and can't be asked afterwards.
        ceEntity* oakEntity = oak->GetEntity();
        ceEntity* birchEntity = birch->GetEntity();
        if (layoutFirst)
        {
            // A layout that goes first must release its items: their owner and their entries'
            // definition become null, so the items can later delete their entries without touching
            // the destroyed layout.
            m_Layouts.DestroyComponent(layout);
            EXPECT_EQ(nullptr, oak->GetOwnerLayout());
            EXPECT_EQ(nullptr, oak->GetEntry()->GetDefinition());
            m_pClasses->m_pEntities->DestroyEntity(oakEntity, true);
            m_pClasses->m_pEntities->DestroyEntity(birchEntity, true);
        }
        else
        {
            m_pClasses->m_pEntities->DestroyEntity(oakEntity, true);
            // An item that goes first takes itself and its entry out of the layout. Of the three
            // entries two are left: the birch's and the dummy without an item.
            EXPECT_EQ(1u, layout->GetItems().size());
            EXPECT_EQ(2u, layout->GetDefinition()->GetEntries().size());
            m_pClasses->m_pEntities->DestroyEntity(birchEntity, true);
            EXPECT_TRUE(layout->GetItems().empty());
            m_Layouts.DestroyComponent(layout);
        }
        // Both branches have destroyed the entities, so the list is emptied before the next round
        // and before TearDown.
        m_vpEntities.clear();
    }
}
} // namespace

// The accessors of the editable data the editor exchange reads.
class EditableData : public LayoutEditor
{};

TEST_F(EditableData, LinkingNeedsAComponentOfAnEnabledEntity)
{
    sltCoEditableData* a = NewItem("A");
    sltCoEditableData* b = NewItem("B");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_FALSE(a->IsUsable(nullptr));
    EXPECT_TRUE(a->IsUsable(b));
    // An item is usable for itself, so a caller that doesn't want links to the same item has to
    // exclude that case.
    EXPECT_TRUE(a->IsUsable(a));
    b->GetEntity()->Disable();
    EXPECT_FALSE(a->IsUsable(b));
    // The state is asked at each call, so enabling the entity again makes the item usable again.
    b->GetEntity()->Enable();
    EXPECT_TRUE(a->IsUsable(b));
}

TEST_F(EditableData, NumberStartsAtZeroAndKeepsWhatIsSet)
{
    sltCoEditableData* item = NewItem("A");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0u, item->GetNumber());
    // Zero after 7 shows that a number can be reset, and the largest u32 that the value isn't
    // narrowed on its way.
    for (u32 number : {7u, 0u, 0xFFFFFFFFu})
    {
        item->SetNumber(number);
        EXPECT_EQ(number, item->GetNumber());
    }
    // The number belongs to the item: a new one starts at zero although the first now holds the
    // largest value.
    EXPECT_EQ(0u, NewItem("B")->GetNumber());
}

TEST_F(EditableData, CreationAnswersTrueWithOrWithoutAnEntry)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<Prototype><Entity><Type>EDITORELEMENT</Type></Entity></Prototype>"));
    ceEntityPrototype* bare = m_pClasses->m_pEntities->CreatePrototypeFromXML("#bare_data", &document);
    ASSERT_NE(nullptr, bare);
    bare->SetFilename("#bare_data");
    ceEntity* empty = m_pClasses->m_pEntities->CreateEntity(bare, true);
    ASSERT_NE(nullptr, empty);
    m_vpEntities.push_back(empty);
    // OnCreate is called directly to see its answer. A missing layout entry is no failure of
    // creation: the answer is true and the binding stays null.
    EXPECT_TRUE(Item(empty)->OnCreate(empty, bare));
    EXPECT_EQ(nullptr, Item(empty)->GetBinding());

    sltCoEditableData* item = NewItem("A");
    ASSERT_NE(nullptr, item);
    // This item already has an entry and a binding, and calling OnCreate on it must leave it with
    // a binding.
    EXPECT_TRUE(item->OnCreate(item->GetEntity(), item->GetEntity()->GetPrototype()));
    EXPECT_NE(nullptr, item->GetBinding());
}

TEST_F(EditableData, SerializeStoresNothing)
{
    sltCoEditableData* item = NewItem("A");
    ASSERT_NE(nullptr, item);
    item->SetNumber(7);
    auto out = sbNewWriter();
    EXPECT_TRUE(item->Serialize(*out, nullptr));
    // The writer stays empty, so the number 7 isn't stored.
    EXPECT_EQ(0u, out->GetSize());
    const u8 bytes[4] = {1, 2, 3, 4};
    auto in = sbReaderOf(bytes, sizeof(bytes));
    EXPECT_TRUE(item->Serialize(*in, nullptr));
    // The reader has four bytes to offer but must stay at position zero. Reading even one would
    // shift whatever follows in the stream, and the number would no longer be the one set.
    EXPECT_EQ(0u, (u32)in->Tell());
    EXPECT_EQ(7u, item->GetNumber());
}
