// The Manager and Entity script tables: managers found by registered name, their
// properties read and written as numbers, texts and three numbers, their Lua
// information, and entity identifiers turned back into listed entities only.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "aenEntityManager.h"
#include "ascEntAPI.h"
#include "ascScriptTablesHarness.h"
#include "ceComponentManager.h"
#include "ceEntity.h"
#include "cmDomainManager.h"
#include "mmPnt.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbCoEntityPosition.h"

namespace
{
// A manager whose own property set holds one value of each kind the tests read.
template <class Base>
class ascManagedThing : public Base
{
public:
    // The property set keeps the addresses of the members. A script write therefore lands in the
    // member, and a test can change a member and see the script read it. The object must stay
    // where it is while the set is in use.
    ascManagedThing(const char* name, bool fills)
    {
        this->m_sName = name;
        m_bFills = fills;
        mpPropertyTree& own = this->GetOwnPropertySet();
        own.AddVariable("Score", &m_fScore, 0, "");
        own.AddVariable("Open", &m_bOpen, 0, "");
        own.AddVariable("Title", &m_sTitle, 0, "");
        own.AddVariable("Where", &m_vWhere, 0, "");
        own.AddVariable("Locked", &m_uLocked, mpEFlag_READONLY, "");
    }
    // With m_bFills set, the manager leaves its name in the table and answers true; otherwise the
    // base class answers. The index must count from the bottom of the stack, because after the
    // push a negative one would name another slot.
    bool ExportToLua(lua_State* L, s32 tableIndex) override
    {
        if (!m_bFills)
            return Base::ExportToLua(L, tableIndex);
        lua_pushstring(L, this->m_sName.c_str());
        lua_setfield(L, tableIndex, "FilledBy");
        return true;
    }

    f32 m_fScore = 2.5f;
    bool m_bOpen = true;
    oxString m_sTitle = "12 apples";
    P3f m_vWhere = P3f(1.0f, -2.5f, 3.0f);
    // Registered with the read-only flag, so it can be read as 7 while script writes must leave it
    // alone.
    u32 m_uLocked = 7;
    bool m_bFills = false;
};

// The fixture keeps four named managers over three base classes, so a lookup by name has to reach
// plain, component and domain managers alike. Scripts ask by name, and the tests look at the
// members directly.
class ManagerTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oScripts.Start();
        m_pThing = std::make_unique<ascManagedThing<cmBaseManager>>("Thing", true);
        m_pQuiet = std::make_unique<ascManagedThing<cmBaseManager>>("Quiet", false);
        m_pComponents = std::make_unique<ascManagedThing<ceComponentManager>>("Components", true);
        m_pDomain = std::make_unique<ascManagedThing<cmDomainManager>>("Domain", true);
        // A manager that was constructed but not initialised is not ready for the tests, so a
        // failed Init ends the setup.
        for (cmBaseManager* manager : Managers())
            ASSERT_TRUE(manager->Init());
    }
    void TearDown() override
    {
        // All managers leave before the first is destroyed, and the world they were built in goes
        // last.
        for (cmBaseManager* manager : Managers())
            manager->Exit();
        m_pThing.reset();
        m_pQuiet.reset();
        m_pComponents.reset();
        m_pDomain.reset();
        m_oScripts.Stop();
        m_pWorld.reset();
    }
    std::vector<cmBaseManager*> Managers()
    {
        // The list is made anew at each call from the owning pointers, so it must not be used once
        // they are reset.
        return {m_pThing.get(), m_pQuiet.get(), m_pComponents.get(), m_pDomain.get()};
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }

    tfRecordingLog m_oLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ascScriptTablesHarness m_oScripts;
    std::unique_ptr<ascManagedThing<cmBaseManager>> m_pThing;
    std::unique_ptr<ascManagedThing<cmBaseManager>> m_pQuiet;
    std::unique_ptr<ascManagedThing<ceComponentManager>> m_pComponents;
    std::unique_ptr<ascManagedThing<cmDomainManager>> m_pDomain;
};
} // namespace

TEST_F(ManagerTable, ReadsFindTheManagerByNameAndTheValueByPath)
{
    // 'Title' holds "12 apples": as a number it gives the leading 12, as a text the whole string.
    // An unknown manager, an empty name and an unknown path all give 0 or "" and no script error.
    // The bars around the last text make an empty result visible.
    const struct
    {
        const char* expression;
        const char* expected;
    } rows[] = {
        {"Manager:GetValue('Thing', 'Score')", "2.5"},
        {"Manager:GetString('Thing', 'Score')", "2.5"},
        {"Manager:GetValue('Thing', 'Title')", "12"},
        {"Manager:GetString('Thing', 'Title')", "12 apples"},
        {"Manager:GetValue('Thing', 'Locked')", "7"},
        // A boolean's text is "1" or "0", read as that number.
        {"Manager:GetValue('Thing', 'Open')", "1"},
        {"Manager:GetValue('Components', 'Score')", "2.5"},
        {"Manager:GetValue('Domain', 'Locked')", "7"},
        {"Manager:GetValue('Nobody', 'Score')", "0"},
        {"Manager:GetValue('Thing', 'Nothing/Here')", "0"},
        {"type(Manager:GetString('Nobody', 'Score'))", "string"},
        {"'|' .. Manager:GetString('Thing', 'Nothing') .. '|'", "||"},
        {"Manager:GetValue('', 'Score')", "0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Eval(row.expression)) << row.expression;
}

TEST_F(ManagerTable, NumbersAreReadFromTheStartOfTheText)
{
    // Blanks, tabs and line breaks in front are skipped, an exponent is understood and the rest is
    // ignored: "  -3e2 left" gives -300. A text that starts with a word gives 0 even if a number
    // follows.
    const struct
    {
        const char* title;
        double expected;
    } rows[] = {
        {"  -3e2 left", -300.0},
        {"\t\n0.25", 0.25},
        {"apples 12", 0.0},
        {"", 0.0},
    };
    for (const auto& row : rows)
    {
        // Set straight on the member; the property set points at it, so the next read sees the new
        // text.
        m_pThing->m_sTitle = row.title;
        EXPECT_EQ(row.expected, std::stod(Eval("Manager:GetValue('Thing', 'Title')"))) << '"' << row.title << '"';
    }
}

TEST_F(ManagerTable, WritesGoThroughTheVariableAndItsReadOnlyFlag)
{
    EXPECT_EQ("", m_oScripts.Do("Manager:SetValue('Thing', 'Score', 0.1)"));
    // Equality is exact: the script's double 0.1 must arrive as the very float nearest to it.
    EXPECT_EQ(0.1f, m_pThing->m_fScore);
    // Twenty digits reach the float's nearest value, which reads back as itself.
    const double read = std::stod(Eval("Manager:GetValue('Thing', 'Score')"));
    // The float 0.1f is about 0.1000000015, some 1.5e-9 above the double 0.1. The tolerance of
    // 1e-9 is thus tight enough to tell the two apart.
    EXPECT_NEAR((double)0.1f, read, 1e-9);
    EXPECT_NE(0.1, read);
    EXPECT_EQ("", m_oScripts.Do("Manager:SetString('Thing', 'Title', 'pears')"));
    EXPECT_EQ("pears", std::string(m_pThing->m_sTitle.c_str()));
    EXPECT_EQ("", m_oScripts.Do("Manager:SetValue('Thing', 'Title', 42)"));
    // A number written to a text variable becomes its shortest text, with no decimals added.
    EXPECT_EQ("42", std::string(m_pThing->m_sTitle.c_str()));
    // Refused or aimless writes change nothing and raise nothing.
    EXPECT_EQ("", m_oScripts.Do("Manager:SetValue('Thing', 'Locked', 99)"));
    EXPECT_EQ("", m_oScripts.Do("Manager:SetString('Thing', 'Locked', '99')"));
    EXPECT_EQ(7u, m_pThing->m_uLocked);
    // Both calls are in one chunk, so the empty answer also shows that the first did not stop the
    // second.
    EXPECT_EQ("", m_oScripts.Do("Manager:SetValue('Nobody', 'Score', 1) Manager:SetString('Thing', 'No', 'x')"));
    EXPECT_EQ(0.1f, m_pThing->m_fScore);
}

TEST_F(ManagerTable, ThreeNumbersAreAppendedWithoutClearingTheTable)
{
    // t is a global, so it outlives this call and the next one adds to the same table.
    ASSERT_EQ("", m_oScripts.Do("t = { 9 } Manager:GetValue3D('Thing', 'Where', t)"));
    EXPECT_EQ("4 9 1 -2.5 3", Eval("#t .. ' ' .. t[1] .. ' ' .. t[2] .. ' ' .. t[3] .. ' ' .. t[4]"));
    ASSERT_EQ("", m_oScripts.Do("Manager:GetValue3D('Thing', 'Where', t)"));
    // The second read appends three more to the four entries, and the last of them, t[7], is the
    // third number again.
    EXPECT_EQ("7 3", Eval("#t .. ' ' .. t[7]"));
    // Texts without three numbers, and missing values, append nothing.
    m_pThing->m_sTitle = "1,2";
    ASSERT_EQ("", m_oScripts.Do("u = {} Manager:GetValue3D('Thing', 'Title', u) "
                                "Manager:GetValue3D('Thing', 'Nothing', u) Manager:GetValue3D('No', 'Where', u)"));
    // "1,2" holds just two numbers and adds neither of them: either all three are appended or
    // none.
    EXPECT_EQ("0", Eval("#u"));
}

TEST_F(ManagerTable, LuaInformationComesFromTheNamedManager)
{
    const struct
    {
        const char* name;
        const char* result;
        const char* filledBy;
    } rows[] = {
        {"Thing", "true", "Thing"}, {"Components", "true", "Components"}, {"Domain", "true", "Domain"},
        {"Quiet", "false", "nil"},  {"Nobody", "false", "nil"},
    };
    for (const auto& row : rows)
    {
        const std::string call = std::string("Manager:GetLuaInfo('") + row.name + "', t)";
        // A fresh table for each row, so that FilledBy cannot come from the row before.
        ASSERT_EQ("", m_oScripts.Do("t = {}"));
        // "Quiet" exists but leaves the answer to its base class, and "Nobody" is not found; the
        // script sees the same false and an unfilled table for both.
        EXPECT_EQ(row.result, Eval(call)) << row.name;
        EXPECT_EQ(row.filledBy, Eval("t.FilledBy")) << row.name;
    }
    // Not a table: the manager is not asked to fill it.
    EXPECT_EQ("false", Eval("Manager:GetLuaInfo('Thing', 3)"));
}

TEST_F(ManagerTable, NullHandlesAreTold)
{
    EXPECT_EQ("true", Eval("Manager:IsNullPointer(Manager:NullPointer())"));
    // The null handle is a userdata value and not nil, so a script must test it with IsNullPointer
    // and not by its truth.
    EXPECT_EQ("userdata", Eval("type(Manager:NullPointer())"));
    EXPECT_NE(std::string::npos, Eval("Manager:IsNullPointer(0)").find("bad argument"));
    // Lua itself would turn the number 3 into a string, but the table insists on a real string.
    EXPECT_NE(std::string::npos, Eval("Manager:GetValue('Thing', 3)").find("bad argument"));
}

namespace
{
// The fixture builds entities from one small prototype that has a position component. Valid() and
// ByID() ask the script side about an identifier, and the tests compare this with the entity
// manager's own view.
class EntityTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        // The pool for the component comes first, then the pattern that names it, then the
        // prototype made from that pattern.
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("PLACE", {"SBCOENTITYPOSITION"}));
        m_pEntities = std::make_unique<aenEntityManager>();
        m_oScripts.Start();
    }
    void TearDown() override
    {
        m_oScripts.Stop();
        // The entity manager goes before the world whose prototype its entities were made from.
        m_pEntities.reset();
        m_pWorld.reset();
    }
    std::string Valid(u32 id) { return m_oScripts.Eval("Entity:IsValidEntityID(" + std::to_string(id) + ")"); }
    void* ByID(u32 id) { return m_oScripts.Pointer("Entity:GetEntityByID(" + std::to_string(id) + ")"); }

    tfRecordingLog m_oLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPrototype* m_pPrototype = nullptr;
    std::unique_ptr<aenEntityManager> m_pEntities;
    ascScriptTablesHarness m_oScripts;
};
} // namespace

TEST_F(EntityTable, IdentifiersResolveOnlyWhileTheEntityIsListed)
{
    ceEntity* listed = m_pEntities->CreateEntity(m_pPrototype, true);
    // The last argument decides whether the entity is listed. This one is real and gets an
    // identifier, yet scripts must not reach it.
    ceEntity* unlisted = m_pEntities->CreateEntity(m_pPrototype, false);
    ceEntity* released = m_pEntities->CreateEntity(m_pPrototype, true);
    ASSERT_TRUE(listed && unlisted && released);
    const u32 listedId = m_pEntities->GetEntityHandle(listed);
    const u32 unlistedId = m_pEntities->GetEntityHandle(unlisted);
    // The identifier is taken while the entity is alive, since the pointer must not be used after
    // the release below.
    const u32 releasedId = m_pEntities->GetEntityHandle(released);
    // Asking twice gives the same identifier, and null has the identifier 0, which no entity
    // resolves from.
    EXPECT_EQ(listedId, m_pEntities->GetEntityHandle(listed));
    EXPECT_EQ(0u, m_pEntities->GetEntityHandle(nullptr));
    m_pEntities->ReleaseEntity(released);
    // A new entity may take the freed address; it never takes the freed identifier.
    ceEntity* later = m_pEntities->CreateEntity(m_pPrototype, true);
    const u32 laterId = m_pEntities->GetEntityHandle(later);

    // An entity of null means that the identifier must not resolve. "never given" lies 100 above
    // the newest identifier, so no entity of this test has it.
    const struct
    {
        const char* name;
        u32 id;
        ceEntity* entity;
    } rows[] = {
        {"listed", listedId, listed},      {"later", laterId, later}, {"unlisted", unlistedId, nullptr},
        {"released", releasedId, nullptr}, {"zero", 0, nullptr},      {"never given", laterId + 100, nullptr},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.entity ? "true" : "false", Valid(row.id)) << row.name;
        EXPECT_EQ(row.entity, ByID(row.id)) << row.name;
        // The script's validity check, the script's pointer and the C++ lookup must agree for each
        // row.
        EXPECT_EQ(row.entity, ascEntAPI::s_FindEntity(row.id)) << row.name;
    }
    EXPECT_NE(releasedId, laterId);
    // An unknown identifier gives a null handle and not nil, so the result can be passed straight
    // to IsNullPointer.
    EXPECT_EQ("userdata", m_oScripts.Eval("type(Entity:GetEntityByID(0))"));
    EXPECT_EQ("true", m_oScripts.Eval("Manager:IsNullPointer(Entity:GetEntityByID(0))"));
    EXPECT_EQ("false",
              m_oScripts.Eval("Manager:IsNullPointer(Entity:GetEntityByID(" + std::to_string(listedId) + "))"));
    EXPECT_NE(std::string::npos, m_oScripts.Eval("Entity:GetEntityByID('1')").find("bad argument"));
    // The unlisted entity is released by hand, while the listed ones stay with the manager until
    // teardown.
    m_pEntities->ReleaseEntity(unlisted);
}

TEST_F(EntityTable, NoEntityManagerResolvesNothing)
{
    ceEntity* entity = m_pEntities->CreateEntity(m_pPrototype, true);
    const u32 id = m_pEntities->GetEntityHandle(entity);
    ASSERT_EQ("true", Valid(id));
    // The identifier was valid a moment ago and the entity was not released; with the manager gone
    // it must still resolve to nothing. TearDown's own reset then finds an empty pointer.
    m_pEntities.reset();
    EXPECT_EQ("false", Valid(id));
    EXPECT_EQ(nullptr, ByID(id));
}

TEST_F(EntityTable, ABuildingRecordNeedsAListedEntity)
{
    ceEntity* listed = m_pEntities->CreateEntity(m_pPrototype, true);
    ceEntity* unlisted = m_pEntities->CreateEntity(m_pPrototype, false);
    ASSERT_TRUE(listed && unlisted);
    lua_State* L = m_oScripts.L;
    // Raw addresses are handed to the script, because the unlisted entity cannot be had through
    // GetEntityByID.
    lua_pushlightuserdata(L, unlisted);
    lua_setglobal(L, "Unlisted");
    lua_pushlightuserdata(L, listed);
    lua_setglobal(L, "Listed");
    ASSERT_EQ("", m_oScripts.Do("Kept = { kept = 1 }; Record = {}"));

    EXPECT_EQ("false", m_oScripts.Eval("Entity:GetBuildingInfo(Unlisted, Kept)"));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "GetEntityInfo: invalid Entity"));
    // next() after the key 'kept' gives nil, so the table still has that one entry: a refused
    // entity writes nothing at all.
    EXPECT_EQ("1 nil", m_oScripts.Eval("Kept.kept .. ' ' .. tostring(next(Kept, 'kept'))"));

    EXPECT_EQ("true", m_oScripts.Eval("Entity:GetBuildingInfo(Listed, Record)"));
    EXPECT_EQ("PLACE", m_oScripts.Eval("Record.Entity.Type"));
    // Light userdata compare by address, so this holds exactly when the record points at the same
    // entity.
    EXPECT_EQ("true", m_oScripts.Eval("Record.Entity.Pointer == Listed"));
    EXPECT_EQ("true false",
              m_oScripts.Eval("tostring(Record.State.IsNormal) .. ' ' .. tostring(Record.State.IsZacEmpty)"));
    // The prototype has a position component alone, and the record gets neither a Road nor a
    // Company part.
    EXPECT_EQ("nil nil", m_oScripts.Eval("tostring(Record.Road) .. ' ' .. tostring(Record.Company)"));

    // A value that is no table takes no entries; the entity is still valid.
    EXPECT_EQ("true", m_oScripts.Eval("Entity:GetBuildingInfo(Listed, 5)"));
    EXPECT_NE(std::string::npos, m_oScripts.Eval("Entity:GetBuildingInfo(1, {})").find("bad argument"));
    m_pEntities->ReleaseEntity(unlisted);
}

// The load is traffic / capacity * 100, held between 0 and 100: 1 of 3 gives 33.33, and 150 of 100
// gives 100. A capacity of 0 or less gives 0, so no division by zero shows up, and negative
// traffic gives 0 too.
TEST(EntityRecord, RoadLoadIsAPercentOfCapacityCappedAt100)
{
    const struct
    {
        f32 traffic;
        f32 capacity;
        f32 percent;
    } rows[] = {
        {50.0f, 100.0f, 50.0f}, {100.0f, 100.0f, 100.0f}, {150.0f, 100.0f, 100.0f}, {1.0f, 3.0f, 100.0f / 3.0f},
        {5.0f, 0.0f, 0.0f},     {0.0f, 0.0f, 0.0f},       {-4.0f, 10.0f, 0.0f},     {5.0f, -1.0f, 0.0f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.percent, ascEntAPI::s_CongestionPercent(row.traffic, row.capacity))
            << row.traffic << " of " << row.capacity;
    // NaN compares false with everything, so a plain cap could let it through; the result must be
    // a real 0.
    EXPECT_EQ(0.0f, ascEntAPI::s_CongestionPercent(std::nanf(""), 100.0f));
}
