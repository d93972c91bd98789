/*
 * Exercises the area manager first by itself, then through the component that asks it for areas.
 * The first fixture runs a real script manager and a recording log, so tests can call the script
 * table and count reports. The second adds a small entity world with a section pool, a component
 * pool and a pattern, from which prototypes are built out of design text. Ownership is the common
 * thread: tests check the manager's list after each creation and removal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cmNotificationIds.h"
#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "spAreaManager.h"
#include "spCoArea.h"
#include "spPsArea.h"

namespace
{
// Each test starts with an ignited manager, an empty area list and an empty log. A test may
// replace the manager, or delete it and set the pointer to null.
class spAreaManagerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The script manager has to come before Ignite, which registers the AreaMgr table only if
        // it finds one with a Lua state.
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        m_pAreas = new spAreaManager();
        ASSERT_TRUE(m_pAreas->Init());
        ASSERT_TRUE(m_pAreas->Ignite(cmIgniteContext()));
        // Whatever start-up logged is dropped here, so the counts in a test cover only its own
        // calls.
        m_oLog.Clear();
    }
    void TearDown() override
    {
        // Null when a test has already deleted the manager itself, as ExitFreesEveryArea does.
        if (m_pAreas)
        {
            m_pAreas->Exit();
            delete m_pAreas;
        }
        // Destroyed after the area manager, which its script table refers to.
        csScriptManager::s_DestroyInstance();
        sbSimTest::TearDown();
    }
    // The error of a chunk, or "" when it ran.
    std::string Run(const std::string& code)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        std::string out;
        // A failed compile and a failed call both leave their message on top of the stack. An
        // error value that is neither string nor number has no text and gives "?", so that a
        // failure is never mistaken for the empty string of success.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        // Drops the error message, if any, so that repeated calls do not grow the stack.
        lua_settop(L, top);
        return out;
    }

    tfRecordingLog m_oLog;
    csScriptManager* m_pScripts = nullptr;
    spAreaManager* m_pAreas = nullptr;
};
} // namespace

TEST_F(spAreaManagerTest, EachClassGivesItsAreaAndOthersNone)
{
    struct Case
    {
        s32 m_iClass;
        bool m_bMade;
    };
    // The four real classes are 0 to 3. COUNT is 4, the first value past them, and -1 and 9 lie
    // further outside on either side.
    const Case cases[] = {
        {spEAreaClassID_PLANET, true},
        {spEAreaClassID_CITY, true},
        {spEAreaClassID_REGION, true},
        {spEAreaClassID_CONTINENT, true},
        {spEAreaClassID_COUNT, false},
        {-1, false},
        {9, false},
    };
    for (const Case& c : cases)
    {
        oxEnum<spEAreaClassID> value;
        // Set by number so that values outside the enum can be tried as well; a value set this way
        // counts as initialized, which is why no assert is expected at the end.
        value.SetValue(c.m_iClass);
        // The list is not emptied between rows: it grows from 0 to 4 over the first four and must
        // stay at 4 for the last three.
        const size_t before = m_pAreas->GetAreas().size();
        spArea* area = m_pAreas->AddArea(value);
        EXPECT_EQ(c.m_bMade, area != nullptr) << c.m_iClass;
        EXPECT_EQ(before + (c.m_bMade ? 1 : 0), m_pAreas->GetAreas().size()) << c.m_iClass;
        if (area)
        {
            EXPECT_EQ(c.m_iClass, (s32)area->GetClassId());
            EXPECT_EQ(area, m_pAreas->GetAreas().back());
        }
    }
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(spAreaManagerTest, UnsetClassIsReportedAndMakesNothing)
{
    // A default-constructed enum holds its marker, not a class. Reading it raises the report, and
    // since the marker names no class either, the factory returns null and the list stays empty.
    EXPECT_EQ(nullptr, m_pAreas->AddArea(oxEnum<spEAreaClassID>()));
    EXPECT_TRUE(m_pAreas->GetAreas().empty());
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "oxEnum : accessing not initialized value (-842150451)", "IsValid()"));
}

TEST_F(spAreaManagerTest, TwoCitiesAreTwoAreasInOrder)
{
    spArea* first = m_pAreas->AddArea(spEAreaClassID_CITY);
    spArea* second = m_pAreas->AddArea(spEAreaClassID_CITY);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    ASSERT_EQ(2u, m_pAreas->GetAreas().size());
    EXPECT_EQ(first, m_pAreas->GetAreas()[0]);
    EXPECT_EQ(second, m_pAreas->GetAreas()[1]);
    // Removing the first area must move the second to index 0 and leave it alive; the erase keeps
    // the order of the rest.
    m_pAreas->DestroyArea(first);
    ASSERT_EQ(1u, m_pAreas->GetAreas().size());
    EXPECT_EQ(second, m_pAreas->GetAreas()[0]);
}

TEST_F(spAreaManagerTest, DestroyingAnAreaItDoesNotHoldChangesNothing)
{
    spArea* kept = m_pAreas->AddArea(spEAreaClassID_REGION);
    // This area lives on the stack, so the manager must not free it. The lookup by pointer fails
    // and DestroyArea returns before it calls or deletes anything; null takes the same path.
    spAreaCity stranger;
    m_pAreas->DestroyArea(&stranger);
    m_pAreas->DestroyArea(nullptr);
    ASSERT_EQ(1u, m_pAreas->GetAreas().size());
    EXPECT_EQ(kept, m_pAreas->GetAreas()[0]);
    // Neither call may leave a report, since an unknown area is a silent no-op and not an error.
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

namespace
{
// An area that records which of its two operations ran, and answers as told.
class spCountingArea : public spAreaRegion
{
public:
    bool PostLoad() override
    {
        m_sCalls += "L";
        return m_bAnswer;
    }
    bool PreSave() override
    {
        m_sCalls += "S";
        return m_bAnswer;
    }
    bool m_bAnswer = true;
    // One letter is appended per call, so the string shows order and repetition as well as which
    // operation ran.
    std::string m_sCalls;
};
// Makes the protected AdoptArea public, so that a test can hand over area types that the factory
// does not create.
class spTestAreaManager : public spAreaManager
{
public:
    using spAreaManager::AdoptArea;
};
} // namespace

TEST_F(spAreaManagerTest, LoadAndSaveNotificationsReachEveryArea)
{
    // The fixture's manager is replaced by one that can adopt areas. It is stored in m_pAreas so
    // that TearDown exits and deletes it. It is not ignited, as notifications need no script
    // table.
    m_pAreas->Exit();
    delete m_pAreas;
    auto* areas = new spTestAreaManager();
    m_pAreas = areas;
    ASSERT_TRUE(areas->Init());
    // Allocated with OX_NEW because the manager will release them with OX_DELETE on Exit; a stack
    // object would not do here.
    auto* good = OX_NEW(E_POOL_SIM) spCountingArea();
    auto* bad = OX_NEW(E_POOL_SIM) spCountingArea();
    bad->m_bAnswer = false;
    areas->AdoptArea(good);
    areas->AdoptArea(bad);
    struct Row
    {
        s32 type;
        const char* calls; // of each area, after the notification
        const char* report;
    };
    // The calls column accumulates over the rows: the first notification adds "L", the second "S",
    // and the third, which the manager does not handle, leaves "LS" as it was and reports nothing.
    const Row rows[] = {{E_NOTIFY_POINTERS_RESOLVED, "L", "[spAreaManager] PostLoad failed"},
                        {E_NOTIFY_SAVE_BEGIN, "LS", "[spAreaManager] PreSave failed"},
                        {E_NOTIFY_LOAD_END, "LS", nullptr}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type);
        m_oLog.Clear();
        areas->OnNotify(row.type, 0, nullptr);
        EXPECT_EQ(row.calls, good->m_sCalls);
        EXPECT_EQ(row.calls, bad->m_sCalls);
        // Only the second area answers false, so a handled notification gives exactly one assert.
        EXPECT_EQ(row.report ? 1u : 0u, m_oLog.CountAsserts());
        if (row.report)
        {
            // The last argument is the text of the asserted expression, so renaming the local
            // bSuccess in OnNotify would break this check.
            EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, row.report, "bSuccess"));
        }
    }
}

TEST_F(spAreaManagerTest, ExitFreesEveryArea)
{
    // Copies of the pointers are kept because the manager's list is empty after Exit. From then on
    // they serve only as addresses for the allocation lookup and must not be dereferenced.
    spArea* areas[] = {m_pAreas->AddArea(spEAreaClassID_PLANET), m_pAreas->AddArea(spEAreaClassID_CITY),
                       m_pAreas->AddArea(spEAreaClassID_CONTINENT)};
    for (spArea* area : areas)
        ASSERT_TRUE(oxMem::IsAllocated(area, __FILE__, __LINE__));
    m_pAreas->Exit();
    EXPECT_TRUE(m_pAreas->GetAreas().empty());
    for (spArea* area : areas)
        EXPECT_FALSE(oxMem::IsAllocated(area, __FILE__, __LINE__));
    delete m_pAreas;
    // Tells TearDown that there is no manager left to exit or delete.
    m_pAreas = nullptr;
}

TEST_F(spAreaManagerTest, ScriptTableChecksItsArguments)
{
    struct Case
    {
        const char* m_pszCode;
        const char* m_pszError; // "" when the call runs
    };
    // Argument numbers depend on the call syntax. With a colon the object is not counted, so 'x'
    // is argument 2; with a dot and the object passed by hand, the same 'x' is argument 3. The
    // number parameter takes 3.7 but neither 'x' nor nil, whereas the object parameter takes a
    // table, a number or nothing at all. The last two rows give a wrong object: a table without
    // __object, and a plain number.
    const Case cases[] = {
        {"AreaMgr:AddCity({}, 'x')", "bad argument #2 to 'AddCity' (bad argument)"},
        {"AreaMgr.AddCity(AreaMgr, {}, 'x')", "bad argument #3 to 'AddCity' (bad argument)"},
        {"AreaMgr:AddCity({}, 3.7)", ""},
        {"AreaMgr:AddRegion({}, nil)", "bad argument #2 to 'AddRegion' (bad argument)"},
        {"AreaMgr:AddRegion(1, 2)", ""},
        {"AreaMgr:AddContinent({})", ""},
        {"AreaMgr:AddContinent()", ""},
        {"AreaMgr.AddCity({}, {}, 1)", "The table does not have a userdata member called __object."},
        {"AreaMgr.AddCity(5, {}, 1)", "must be userdata or a table with a userdata member called __object"},
    };
    for (const Case& c : cases)
    {
        const std::string error = Run(c.m_pszCode);
        // Errors are searched for the expected text, since the full message may carry more, such
        // as the chunk's position. Success has to match exactly.
        if (*c.m_pszError)
            EXPECT_NE(std::string::npos, error.find(c.m_pszError)) << c.m_pszCode << ": " << error;
        else
            EXPECT_EQ("", error) << c.m_pszCode;
    }
    EXPECT_TRUE(m_pAreas->GetAreas().empty()) << "the script functions build nothing";
}

TEST_F(spAreaManagerTest, ScriptFunctionsAreDocumented)
{
    csScriptDoc* doc = m_pScripts->GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    const s32 table = doc->FindTable("AreaMgr");
    ASSERT_GE(table, 0);
    const auto& functions = doc->GetTables()[table]->GetFunctions();
    const char* const names[] = {"AddContinent", "AddCity", "AddRegion"};
    // A hard stop, because the loop below uses the index of each documented function to read
    // names, which has three entries.
    ASSERT_EQ(std::size(names), functions.size());
    // Functions must appear in the order in which RegisterScript added them.
    for (size_t i = 0; i < functions.size(); ++i)
        EXPECT_STREQ(names[i], functions[i]->GetName().c_str());
}

TEST_F(spAreaManagerTest, NothingIsSavedWithTheScene)
{
    // The list is deliberately not empty, so that zero bytes written means areas are left out, not
    // that there were none to write.
    m_pAreas->AddArea(spEAreaClassID_CITY);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    EXPECT_TRUE(m_pAreas->SceneSerialize(*out, save));
    EXPECT_EQ(0u, out->GetSize());
}

namespace
{
// Adds what a component needs to be created from a prototype: the section pool, the component pool
// and a pattern that joins them. It inherits the manager, script and log set-up.
class spCoAreaTest : public spAreaManagerTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the component pool below is handed the manager that it
        // creates.
        spAreaManagerTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oSections.SetName("EARTHVIEWAREA");
        m_oSections.SetElementName("EarthViewArea");
        m_oSections.SetTypeId(spPsArea::E_SECTION_TYPE);
        m_oSections.Init();
        m_pPool = m_pWorld->AddPool<spCoArea>("SPCOAREA", spCoArea::E_COMPONENT_TYPE, 1, nullptr, m_pAreas);
        m_pPattern = m_pWorld->AddPattern("EARTHVIEWAREA", {"SPCOAREA"}, {}, 1);
    }
    void TearDown() override
    {
        // Components go while the manager still exists, because OnDestroy looks it up to give the
        // area back. Each pass removes the component at index 0, so the loop ends when the pool is
        // empty.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pWorld.reset();
        m_oSections.Exit();
        // Deletes the area manager, hence last.
        spAreaManagerTest::TearDown();
    }
    // A prototype whose section is read from the design text.
    ceEntityPrototype* PrototypeOf(const std::string& design)
    {
        // With an empty design the prototype is returned without a section, which is how tests get
        // a component without an area.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        oxXML document;
        if (!design.empty())
        {
            EXPECT_TRUE(document.Parse(design.c_str()));
            prototype->AddSection(m_oSections.CreateSection(&document, nullptr));
        }
        return prototype;
    }

    ceTypedPrototypeSectionPool<spPsArea> m_oSections;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
    ceEntityPattern* m_pPattern = nullptr;
};
} // namespace

TEST_F(spCoAreaTest, ComponentHoldsTheAreaOfItsSectionWhileItLives)
{
    struct Case
    {
        const char* m_pszDesign;
        s32 m_iClass; // -1: no area
    };
    // The class can be given by name or by number: "2" is read as REGION. COUNT is a name the enum
    // knows, but no area class belongs to it, so it ends like the row without a section: a
    // component with a null area.
    const Case cases[] = {
        {"<Class><EarthViewArea><Type>CITY</Type></EarthViewArea></Class>", spEAreaClassID_CITY},
        {"<Class><EarthViewArea><Type>CONTINENT</Type></EarthViewArea></Class>", spEAreaClassID_CONTINENT},
        {"<Class><EarthViewArea><Type>2</Type></EarthViewArea></Class>", spEAreaClassID_REGION},
        {"<Class><EarthViewArea><Type>COUNT</Type></EarthViewArea></Class>", -1},
        {"", -1}, // no section
    };
    for (const Case& c : cases)
    {
        // No entity is passed; OnCreate uses only the prototype. The component must exist in every
        // row, as a missing area does not make creation fail.
        ceComponent* component = m_pPool->CreateComponent(nullptr, PrototypeOf(c.m_pszDesign));
        ASSERT_NE(nullptr, component) << c.m_pszDesign;
        spArea* area = static_cast<spCoArea*>(component)->GetArea();
        if (c.m_iClass < 0)
        {
            EXPECT_EQ(nullptr, area) << c.m_pszDesign;
            EXPECT_TRUE(m_pAreas->GetAreas().empty()) << c.m_pszDesign;
        }
        else
        {
            ASSERT_NE(nullptr, area) << c.m_pszDesign;
            EXPECT_EQ(c.m_iClass, (s32)area->GetClassId()) << c.m_pszDesign;
            ASSERT_EQ(1u, m_pAreas->GetAreas().size()) << c.m_pszDesign;
            EXPECT_EQ(area, m_pAreas->GetAreas()[0]);
        }
        // Giving the area back here empties the manager's list, which the next row relies on when
        // it expects exactly one area or none.
        m_pPool->DestroyComponent(component);
        EXPECT_TRUE(m_pAreas->GetAreas().empty()) << c.m_pszDesign;
    }
}

TEST_F(spCoAreaTest, SectionKeepsItsClassThroughItsChunk)
{
    ceEntityPrototype* prototype = PrototypeOf("<Class><EarthViewArea><Type>PLANET</Type></EarthViewArea></Class>");
    auto* section = static_cast<spPsArea*>(prototype->GetSection(spPsArea::E_SECTION_TYPE, false));
    ASSERT_NE(nullptr, section);
    auto out = NewWriter();
    ASSERT_TRUE(section->Serialize(*out));
    spPsArea copy;
    // Starts from a different class, so that PLANET can only have come from the chunk.
    copy.SetAreaClass(spEAreaClassID_CITY);
    auto in = ReaderOf(*out);
    ASSERT_TRUE(copy.Serialize(*in));
    EXPECT_TRUE(copy.GetAreaClass() == spEAreaClassID_PLANET);
}

// The component's chunk holds its area's: a city keeps its id and placement; a
// component without area passes a saved area over.
TEST_F(spCoAreaTest, ChunkHoldsTheArea)
{
    const char* city = "<Class><EarthViewArea><Type>CITY</Type></EarthViewArea></Class>";
    // Stays alive until TearDown, so the areas loaded below are made next to this one and share
    // nothing with it.
    auto* written = static_cast<spCoArea*>(m_pPool->CreateComponent(nullptr, PrototypeOf(city)));
    ASSERT_NE(nullptr, written->GetArea());
    written->GetArea()->SetId(12);
    // The cast holds because the design names CITY. The rotation is a unit quaternion (0.36 + 0.64
    // = 1), and the scale differs in y, so a mix-up of position, rotation and scale would show.
    static_cast<spAreaCity*>(written->GetArea())
        ->SetTransform(mmTransform(P3f(4.0f, 5.0f, 6.0f), mmQuat(0.0f, 0.0f, 0.6f, 0.8f), P3f(1.0f, 2.0f, 1.0f)));
    auto out = NewWriter();
    cbSave writer(30, 0);
    writer.SetStream(out);
    ASSERT_TRUE(written->Serialize(*out, &writer));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(tfGoldenPath("SimPlanet", "area_component_city_v0.bin"), bytes);

    // The same bytes are loaded twice: into a component with a city area, and into one whose
    // prototype has no section.
    struct
    {
        const char* design;
        bool hasArea;
    } cases[] = {{city, true}, {"", false}};
    for (const auto& c : cases)
    {
        auto* loaded = static_cast<spCoArea*>(m_pPool->CreateComponent(nullptr, PrototypeOf(c.design)));
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave reader(30, 0);
        reader.SetStream(in);
        ASSERT_TRUE(loaded->Serialize(*in, &reader)) << c.design;
        // The stream must stand at its end in both cases. With an area its chunk is read to the
        // last byte; without one the component skips the saved area, so whatever follows in a save
        // would still be read from the right place.
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.design;
        ASSERT_EQ(c.hasArea, loaded->GetArea() != nullptr) << c.design;
        if (!c.hasArea)
            continue;
        EXPECT_EQ(12, loaded->GetArea()->GetId());
        const mmTransform& t = static_cast<spAreaCity*>(loaded->GetArea())->GetTransform();
        EXPECT_EQ(P3f(4.0f, 5.0f, 6.0f), t.m_Position);
        EXPECT_EQ(P3f(1.0f, 2.0f, 1.0f), t.m_Scale);
        EXPECT_EQ(0.6f, t.m_Rotation.z);
    }
}
