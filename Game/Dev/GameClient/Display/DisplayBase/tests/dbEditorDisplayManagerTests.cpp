// The editor display manager: its configuration entries (first wins, names without case,
// defaults), the move handler and the enabling of the entities an editable data brings along.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "dbCoEditorDisplay.h"
#include "dbEditorDisplayManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxXML.h"
#include "mpPropertyManager.h"
#include "sbMoveContext.h"
#include "sltCoEditableData.h"

namespace
{
// A display component that counts what the manager asks of it.
class dbCountingEditorDisplay : public dbCoEditorDisplay
{
public:
    // The three overrides record the call and do not pass it on to the base class, so the counts
    // hold only what reached this component.
    void UpdateTransform() override { ++m_iUpdates; }
    void OnEditableDataAdded(sltCoEditableData* data) override { m_vAdded.push_back(data); }
    void OnEditableDataRemoved(sltCoEditableData* data) override { m_vRemoved.push_back(data); }
    s32 m_iUpdates = 0;
    std::vector<sltCoEditableData*> m_vAdded;
    std::vector<sltCoEditableData*> m_vRemoved;
};

// The nodes stand side by side without a common root. The first two differ only in the case of
// type and name and carry different values, so a lookup shows which of them answered. The fourth
// has a name that merely begins like the wanted one, which catches a reader that compares
// prefixes.
constexpr const char* kEditorCfg = R"(<?xml version="1.0" encoding="utf-8"?>
<DISPLAYPARAMS><DisplayType>Track</DisplayType><DisplayName>Road</DisplayName>
  <DisplaySize>2 3 4</DisplaySize><DisplayColor>10,20,30,40</DisplayColor></DISPLAYPARAMS>
<DISPLAYPARAMS><DisplayType>track</DisplayType><DisplayName>ROAD</DisplayName>
  <DisplaySize>9 9 9</DisplaySize><DisplayColor>90,90,90,90</DisplayColor></DISPLAYPARAMS>
<displayparams><DisplayType>Junction</DisplayType><DisplayColor>1,2,3,4</DisplayColor></displayparams>
<DisplayParamsOther><DisplayType>Skipped</DisplayType></DisplayParamsOther>
<DISPLAYPARAMS><DisplayType>DUMMY</DisplayType><DisplaySize>5 6 7</DisplaySize></DISPLAYPARAMS>
)";

class EditorDisplayManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered only when absent, so a table set up earlier in the same process is kept.
        // TearDown leaves it in place for later tests.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        // The parameters' class set is the property manager's to free.
        if (!mpPropertyManager::s_GetInstance())
        {
            // The flag remembers that this fixture made the instance; TearDown destroys it only
            // then and leaves one made elsewhere alone.
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        m_pWorld = std::make_unique<ceTestWorld>();
        // The pool makes the counting class but is registered under the component type of its
        // base. A lookup by dbCoEditorDisplay's type therefore finds the counting component, both
        // for the manager and for Display() below.
        m_pWorld->AddPool<dbCountingEditorDisplay>("DBCOEDITORDISPLAY", dbCoEditorDisplay::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<sltCoEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE, 2);
        m_pElement = m_pWorld->AddPattern("ELEMENT", {"DBCOEDITORDISPLAY", "SLTCOEDITABLEDATA"}, {}, 2);
        m_pPlain = m_pWorld->AddPattern("PLAIN", {"SLTCOEDITABLEDATA"}, {}, 2);
        ASSERT_TRUE(m_Manager.Init());
    }
    void TearDown() override
    {
        // The entities go first, while the pools and patterns they were built from still exist.
        // The manager then drops its parameters before the property manager, which frees their
        // class set, is destroyed at the end.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_Manager.Stop();
        m_Manager.Exit();
        m_pWorld.reset();
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    // The entity is held through a unique_ptr, so the returned pointer stays valid when a later
    // call makes the vector grow. With enabled false the entity is initialised but left disabled.
    ceEntity* Make(ceEntityPattern* pattern, bool enabled)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(pattern)));
        if (enabled)
            entity->Enable();
        return entity;
    }
    static sltCoEditableData* Data(const ceEntity* entity)
    {
        return static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
    }
    // The dynamic_cast checks that the pool really made the counting class; with any other
    // component the result is null.
    static dbCountingEditorDisplay* Display(const ceEntity* entity)
    {
        return dynamic_cast<dbCountingEditorDisplay*>(entity->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
    }
    // A text that does not parse fails the test here, apart from the returned result of
    // ReadParams. The document ends with this call while the tests look entries up afterwards, so
    // the entries must not point into it.
    bool Read(const char* text)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(text));
        return m_Manager.ReadParams(&document);
    }

    bool m_bOwnsProperties = false;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pElement = nullptr;
    ceEntityPattern* m_pPlain = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Declared before the manager, so it is constructed before it and destroyed after it.
    tfRecordingLog m_Log; // the entries' prototypes carry no layout entry
    dbEditorDisplayManager m_Manager;
};
} // namespace

TEST_F(EditorDisplayManager, LooksEntriesUpWithoutCaseFirstInFileWinsAndDefaultsStay)
{
    // Entries that lack a name, a size or a colour are no error: the result is still true.
    EXPECT_TRUE(Read(kEditorCfg));
    // Five nodes give four entries. The second Track entry is kept in the list, so it is the
    // lookup, not the reading, that lets the first one win.
    ASSERT_EQ(4u, m_Manager.GetParams().size()); // the other node name is skipped
    struct Row
    {
        const char* m_szType;
        const char* m_szName;
        bool m_bFound;
        P3f m_Size;
        mgColor m_Color;
    };
    // An entry without a DisplayName is found with an empty name (junction) as well as with a null
    // one (Dummy).
    const Row rows[] = {
        {"Track", "Road", true, P3f(2, 3, 4), mgColor(10, 20, 30, 40)},  // first of the two wins
        {"TRACK", "road", true, P3f(2, 3, 4), mgColor(10, 20, 30, 40)},  // type and name without case
        {"junction", "", true, P3f(1, 1, 1), mgColor(1, 2, 3, 4)},       // lower-case node, no size
        {"Dummy", nullptr, true, P3f(5, 6, 7), mgColor(0, 0, 0, 0)},     // no colour: all bytes zero
        {"Junction", "Other", false, P3f(0, 0, 0), mgColor(0, 0, 0, 0)}, // name differs
        {"Skipped", "", false, P3f(0, 0, 0), mgColor(0, 0, 0, 0)},       // not a DISPLAYPARAMS node
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szType) + "/" + (row.m_szName ? row.m_szName : "(null)"));
        const dbEditorDisplayParam* param = m_Manager.FindDisplayParam(row.m_szType, row.m_szName);
        ASSERT_EQ(row.m_bFound, param != nullptr);
        // For the rows that must not be found the null result is the whole check.
        if (!param)
            continue;
        EXPECT_EQ(row.m_Size.x, param->m_DisplaySize.x);
        EXPECT_EQ(row.m_Size.y, param->m_DisplaySize.y);
        EXPECT_EQ(row.m_Size.z, param->m_DisplaySize.z);
        // The four numbers of a colour are read in the order red, green, blue, alpha:
        // "10,20,30,40" gives r 10 and a 40.
        EXPECT_EQ(row.m_Color.r, param->m_DisplayColor.r);
        EXPECT_EQ(row.m_Color.g, param->m_DisplayColor.g);
        EXPECT_EQ(row.m_Color.b, param->m_DisplayColor.b);
        EXPECT_EQ(row.m_Color.a, param->m_DisplayColor.a);
    }
    // Stop empties the list and later lookups answer null. TearDown calls Stop once more, so a
    // second call has to be harmless.
    m_Manager.Stop();
    EXPECT_TRUE(m_Manager.GetParams().empty());
    EXPECT_EQ(nullptr, m_Manager.FindDisplayParam("Track", "Road"));
}

TEST_F(EditorDisplayManager, LogsUnknownAndUnreadableValuesAndKeepsTheDefault)
{
    m_Log.Clear();
    // One bad value makes the result false but does not discard the entry: type A is still found
    // below, with the size it had by default.
    EXPECT_FALSE(Read("<DISPLAYPARAMS><DisplayType>A</DisplayType><Colour>1,2,3,4</Colour>"
                      "<DisplaySize>one two</DisplaySize></DISPLAYPARAMS>"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "unknown value 'Colour'"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "does not read"));
    const dbEditorDisplayParam* param = m_Manager.FindDisplayParam("A", "");
    ASSERT_NE(nullptr, param);
    // "one two" holds no number, so the components stay at 1 rather than becoming 0.
    EXPECT_EQ(1.0f, param->m_DisplaySize.x);
    EXPECT_EQ(1.0f, param->m_DisplaySize.z);
    // Value names are read without case, and such a name is no unknown value.
    m_Log.Clear();
    // Here the result is true again: the earlier failure does not stick to the manager.
    EXPECT_TRUE(Read("<DISPLAYPARAMS><displaytype>B</displaytype><DISPLAYSIZE>3 3 3</DISPLAYSIZE></DISPLAYPARAMS>"));
    EXPECT_FALSE(m_Log.Contains(oxLogType_ERROR, "unknown value"));
    param = m_Manager.FindDisplayParam("B", "");
    ASSERT_NE(nullptr, param);
    EXPECT_EQ(3.0f, param->m_DisplaySize.y);
}

TEST_F(EditorDisplayManager, MovesOnlyTheEditorDisplayOfTheMovedEntity)
{
    // Two entities of one pattern, so that an update sent to every editor display would show up on
    // the second.
    ceEntity* element = Make(m_pElement, true);
    ceEntity* plain = Make(m_pPlain, true);
    ceEntity* other = Make(m_pElement, true);
    const sbMoveContext move{};
    m_Manager.OnEntityMoved(plain, move); // no editor display: nothing
    m_Manager.OnEntityMoved(nullptr, move);
    // Neither the entity without an editor display nor the null entity may reach another entity's
    // display.
    EXPECT_EQ(0, Display(element)->m_iUpdates);
    m_Manager.OnEntityMoved(element, move);
    EXPECT_EQ(1, Display(element)->m_iUpdates);
    EXPECT_EQ(0, Display(other)->m_iUpdates);
}

TEST_F(EditorDisplayManager, EnablesAndDisablesTheSubEntitiesOnlyForTheEditableData)
{
    ceEntity* owner = Make(m_pElement, true);
    ceEntity* sub = Make(m_pPlain, false);
    ceEntity* listener = Make(m_pElement, true);
    sltCoEditableData* data = Data(owner);
    // The sub-entity is listed by its editable data, not by the entity itself, so the manager has
    // to go from the component to its entity to enable it. The listener is the display of a third
    // entity: the hook goes to the displays listed in the data.
    data->GetSubEntityComponents().push_back(Data(sub));
    data->GetDisplayComponents().push_back(Display(listener));

    // A component that is not the entity's editable data enables nothing.
    m_Manager.OnComponentAdded(owner, Display(owner));
    // The owner is right and only the component is wrong, so the manager must compare the
    // component and not just the entity.
    EXPECT_FALSE(sub->IsEnabled());
    EXPECT_TRUE(Display(listener)->m_vAdded.empty());

    m_Manager.OnComponentAdded(owner, data);
    EXPECT_TRUE(sub->IsEnabled());
    // Exactly one entry: the refused call before left no trace, and the data itself is what the
    // hook receives.
    EXPECT_EQ(std::vector<sltCoEditableData*>{data}, Display(listener)->m_vAdded);

    m_Manager.OnComponentRemoved(owner, data);
    EXPECT_FALSE(sub->IsEnabled());
    // Removed again with the sub-entity already disabled: it stays disabled, the hook runs again.
    m_Manager.OnComponentRemoved(owner, data);
    EXPECT_FALSE(sub->IsEnabled());
    // Two removals give two entries, so the hook does not depend on whether a sub-entity changed
    // state. The outer parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<sltCoEditableData*>{data, data}), Display(listener)->m_vRemoved);
}
