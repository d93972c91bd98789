/*
 * Runs buildings made from small XML designs through a pesNewManagerTourist and checks the
 * consumption, production and pressure it keeps for them. The fixture turns a design into a
 * building component, and the tests add or remove that building on the manager and compare the
 * records as short text lines. The same figures are also read through the Lua table, a save read
 * into a fresh manager and the look-up, so a difference between those paths shows. Later tests
 * cover the type and name rules of a single record, the byte layout of the saved chunks and the
 * category counts in the Lua domain. Buildings must be destroyed before the prototypes they were
 * made from, and the manager must drop its domain before the Lua state closes; TearDown keeps that
 * order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gtbCoResource.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"

namespace
{
// One upgrade whose consumption and production lists are given as XML children.
std::string DomainDesign(const char* name, const std::string& consumption, const std::string& production)
{
    // The text has no root element, so Building wraps it in one before parsing. Nothing is
    // escaped: a name holding a markup character would break the XML.
    return std::string("<Name>") + name + "</Name><Upgrades><Upgrade1><Base><Category>DOMAIN</Category>" +
           "<IsDomain>1</IsDomain></Base><Consommation>" + consumption + "</Consommation><Production>" + production +
           "</Production></Upgrade1></Upgrades>";
}

std::string Entry(u32 slot, const char* type, const char* name, u32 quantity)
{
    // The slot number becomes part of the tag, so entries joined into one list need different
    // numbers: Entry(2, ...) gives a Resource2 element.
    const std::string tag = "Resource" + std::to_string(slot);
    return "<" + tag + "><Type>" + type + "</Type><Name>" + name + "</Name><Quantity>" + std::to_string(quantity) +
           "</Quantity></" + tag + ">";
}

// Shared setup for the tests below: one manager, the prototypes behind the buildings, and helpers
// that turn records, Lua tables and saved chunks into values that compare with EXPECT_EQ.
class SkiDomainResources : public pesGemTouristTest
{
protected:
    void TearDown() override
    {
        // Destroying the first component until none is left avoids stepping through a list that
        // shrinks meanwhile. It comes first because the components were created from raw pointers
        // to the prototypes freed next.
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_vPrototypes.clear();
        // The domain reference goes before the Lua state.
        m_Manager.SetDomain(nullptr, 0);
        // The base class goes last, since the steps above still use its component manager and the
        // Lua state must outlive the domain.
        pesGemTouristTest::TearDown();
    }
    // Makes a building of a new design. The component manager holds the building, so callers must
    // not delete it. The design's prototype ends up last in m_vPrototypes, where some tests take
    // it again to make a second building of the same design.
    pesCoGemTourismBuilding* Building(const std::string& design)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        auto section = SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings,
                                                            "<GemTourismBuilding>" + design + "</GemTourismBuilding>");
        // The prototype takes a raw pointer, so the unique_ptr has to let go of the section here.
        prototype->AddSection(section.release());
        auto* building =
            static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(nullptr, prototype.get()));
        // Moving the unique_ptr leaves the prototype at its address, so the pointer handed to
        // CreateComponent above stays valid.
        m_vPrototypes.push_back(std::move(prototype));
        return building;
    }
    // Type, name, Consommation, Production and Pressure of one record.
    static std::string Line(const gtbCoResource& r)
    {
        // std::to_string prints a float with six decimals, so 7/6 reads 1.166667 and pressures are
        // compared to that precision.
        return std::string(r.GetTypeName().c_str()) + ":" + r.GetName().c_str() + " " +
               std::to_string(r.m_uConsommation) + "/" + std::to_string(r.m_uProduction) + " " +
               std::to_string(r.m_fPressure);
    }
    // Every record's line, in list order.
    static std::vector<std::string> Totals(const pesNewManagerTourist& manager)
    {
        std::vector<std::string> out;
        // The order of the lines is part of what the tests compare: a record that moved in the
        // list fails them just as a wrong figure does.
        for (const gtbCoResource& r : manager.GetResources())
            out.push_back(Line(r));
        return out;
    }
    // The lines of the records as saved and read into a fresh manager.
    static std::vector<std::string> SavedTotals(pesNewManagerTourist& manager)
    {
        auto out = NewWriter();
        // The ASSERT macros return without a value and so do not compile in a function that
        // returns one; the helpers with a result use EXPECT instead.
        EXPECT_TRUE(manager.SerializeResources(*out));
        const std::vector<u8> bytes = BytesOf(*out);
        // The manager starts empty, so the lines returned can come only from the bytes.
        pesNewManagerTourist read;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_TRUE(read.SerializeResources(*in));
        return Totals(read);
    }
    // The "Resources" table as "Name C P Pressure", one per entry from 1.
    std::vector<std::string> LuaResources()
    {
        lua_newtable(m_pLua);
        // The index is kept as an absolute one, because a relative index such as -1 would point
        // elsewhere once more values are pushed.
        const s32 table = lua_gettop(m_pLua);
        m_Manager.WriteResources(m_pLua, table);
        std::vector<std::string> out;
        for (s32 i = 1;; ++i)
        {
            lua_rawgeti(m_pLua, table, i);
            // The first entry that is not a table ends the list. The value just read has to be
            // popped on this path too, or the stack would grow.
            if (!lua_istable(m_pLua, -1))
            {
                lua_pop(m_pLua, 1);
                break;
            }
            const s32 entry = lua_gettop(m_pLua);
            std::string text;
            // InterfaceRatio follows the four fields named above, which is why the expected texts
            // end in a fifth value, as in "electricity 3 5 60 0 ". A space follows each value, the
            // last included.
            for (const char* key : {"Name", "Consommation", "Production", "Pressure", "InterfaceRatio"})
            {
                lua_getfield(m_pLua, entry, key);
                text += std::string(lua_tostring(m_pLua, -1) ? lua_tostring(m_pLua, -1) : "nil") + " ";
                lua_pop(m_pLua, 1);
            }
            out.push_back(text);
            lua_pop(m_pLua, 1);
        }
        // Drops the table and anything above it, so the stack is as high as it was on entry.
        lua_settop(m_pLua, table - 1);
        return out;
    }
    // Saves the categories of whichever domain m_Manager holds at the time, so a test calls
    // SetDomain first.
    std::vector<u8> SaveCategories()
    {
        auto out = NewWriter();
        EXPECT_TRUE(m_Manager.SerializeCategories(*out));
        return BytesOf(*out);
    }
    // The value of a Lua expression as text ("nil" for nil).
    std::string Eval(const char* chunk)
    {
        // The added "return " turns the expression into a chunk that leaves its value on the
        // stack. If the chunk fails, the error message lies there instead and becomes the returned
        // text.
        EXPECT_EQ(0, luaL_dostring(m_pLua, (std::string("return ") + chunk).c_str())) << chunk;
        // lua_isstring also accepts numbers, so counts come back as text. Other values, such as a
        // table or a boolean, give "?".
        std::string value = lua_isnil(m_pLua, -1) ? "nil" : lua_isstring(m_pLua, -1) ? lua_tostring(m_pLua, -1) : "?";
        lua_pop(m_pLua, 1);
        return value;
    }
    void SetDomain(const char* chunk)
    {
        // The table is stored as the global Domain, so Eval can look at the same table that the
        // manager changes. A failed chunk ends this helper but not the test that called it.
        ASSERT_EQ(0, luaL_dostring(m_pLua, (std::string("Domain = ") + chunk).c_str())) << chunk;
        lua_getglobal(m_pLua, "Domain");
        // SetDomain takes the table by its stack index, so the table must still be on the stack
        // here and is popped afterwards. The global keeps it alive from then on.
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
    }

    pesNewManagerTourist m_Manager;
    // Keeps the prototypes alive as long as their buildings. The last one belongs to the design
    // made most recently.
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vPrototypes;
};
} // namespace

// Adds one building to an empty list per row. Pressure is consumption divided by production, or
// the consumption itself when production is 0: 3/5 gives 0.6 and 4/0 gives 4. The script gets the
// pressure times 100 as a whole number, and gets no entry for a CITYTOKEN record. In the row with
// the type OIL the total stays 1, so neither the 9 of that entry nor the 5 after it is counted.
TEST_F(SkiDomainResources, BuildingsSetTotalsPressureAndTheScriptsTable)
{
    const struct
    {
        const char* m_szWhat;
        std::string m_Consumption;
        std::string m_Production;
        std::vector<std::string> m_Totals;
        std::vector<std::string> m_Lua;
    } rows[] = {
        {"3 and 5 give 0.6, written 60",
         Entry(1, "GEMSKIRESOURCE", "electricity", 3),
         Entry(1, "GEMSKIRESOURCE", "electricity", 5),
         {"GEMSKIRESOURCE:electricity 3/5 0.600000"},
         {"electricity 3 5 60 0 "}},
        {"0 and 4 give 4, written 400",
         Entry(1, "GEMSKIRESOURCE", "waste", 4),
         "",
         {"GEMSKIRESOURCE:waste 4/0 4.000000"},
         {"waste 4 0 400 0 "}},
        {"CITYTOKEN counted, not written",
         Entry(1, "CITYTOKEN", "worker1", 7) + Entry(2, "GEMSKIRESOURCE", "health", 2),
         "",
         {"CITYTOKEN:worker1 7/0 7.000000", "GEMSKIRESOURCE:health 2/0 2.000000"},
         {"health 2 0 200 0 "}},
        {"same name, two types: two records",
         Entry(1, "CITYTOKEN", "security", 1),
         Entry(1, "GEMSKIRESOURCE", "security", 2),
         {"CITYTOKEN:security 1/0 1.000000", "GEMSKIRESOURCE:security 0/2 0.000000"},
         {"security 0 2 0 0 "}},
        {"entries after an unknown type are not used",
         Entry(1, "GEMSKIRESOURCE", "waste", 1) + Entry(2, "OIL", "waste", 9) + Entry(3, "GEMSKIRESOURCE", "waste", 5),
         "",
         {"GEMSKIRESOURCE:waste 1/0 1.000000"},
         {"waste 1 0 100 0 "}},
        {"an unknown name is one record, however often it is added",
         Entry(1, "GEMSKIRESOURCE", "fuel", 2),
         Entry(1, "GEMSKIRESOURCE", "coal", 1),
         {"GEMSKIRESOURCE:unknown 2/1 2.000000"},
         {"unknown 2 1 200 0 "}},
    };
    for (const auto& row : rows)
    {
        // Buildings of earlier rows still exist but are not removed from the manager. Clearing the
        // records is what makes the row start from nothing.
        m_Manager.ClearResources();
        pesCoGemTourismBuilding* building = Building(DomainDesign("Lift", row.m_Consumption, row.m_Production));
        m_Manager.AddBuildingResources(*building);
        EXPECT_EQ(row.m_Totals, Totals(m_Manager)) << row.m_szWhat;
        EXPECT_EQ(row.m_Lua, LuaResources()) << row.m_szWhat;
    }
}

// Follows one record through additions and removals. The hut leaves it at 4/0; the lift's 3/5
// makes it 7/5, a pressure of 1.4, and its removal has to lead back to 4/0.
TEST_F(SkiDomainResources, RemovalSubtractsWhatTheBuildingAdded)
{
    pesCoGemTourismBuilding* lift = Building(DomainDesign("Lift", Entry(1, "GEMSKIRESOURCE", "electricity", 3),
                                                          Entry(1, "GEMSKIRESOURCE", "electricity", 5)));
    pesCoGemTourismBuilding* hut = Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "electricity", 4), ""));
    m_Manager.AddBuildingResources(*hut);
    const std::vector<std::string> before = Totals(m_Manager);

    // Add then remove restores the former figures and keeps the record.
    m_Manager.AddBuildingResources(*lift);
    EXPECT_EQ((std::vector<std::string>{"GEMSKIRESOURCE:electricity 7/5 1.400000"}), Totals(m_Manager));
    m_Manager.RemoveBuildingResources(*lift);
    EXPECT_EQ(before, Totals(m_Manager));

    // The lift's upgrade changes its figures while it stands: its removal takes
    // back what it added, not the new figures.
    m_Manager.AddBuildingResources(*lift);
    gtbPsUpgrade* upgrade = lift->GetCurrentUpgrade();
    ASSERT_NE(nullptr, upgrade);
    // With the new figures the removal would take 30 from 7 and 50 from 5 and end at 0/0. Ending
    // at 4/0 shows that the manager remembers the 3 and 5 that were added.
    upgrade->m_vConsumption[0].m_uQuantity = 30;
    upgrade->m_vProduction[0].m_uQuantity = 50;
    m_Manager.RemoveBuildingResources(*lift);
    EXPECT_EQ(before, Totals(m_Manager));

    // A building never added (or added before a load) subtracts its current
    // figures, and totals stop at 0 instead of wrapping.
    m_Manager.RemoveBuildingResources(*lift);
    EXPECT_EQ((std::vector<std::string>{"GEMSKIRESOURCE:electricity 0/0 0.000000"}), Totals(m_Manager));
    // The hut takes its 4 from a total that is already 0. Wrapping would give 4294967292.
    m_Manager.RemoveBuildingResources(*hut);
    EXPECT_EQ((std::vector<std::string>{"GEMSKIRESOURCE:electricity 0/0 0.000000"}), Totals(m_Manager));
}

// Removals free their notes and later additions take them again, in any order:
// each removal still takes back what its own building added, although every
// building's figures change right after its addition.
TEST_F(SkiDomainResources, NotesFreedByRemovalsServeLaterAdditions)
{
    std::vector<pesCoGemTourismBuilding*> buildings;
    // Powers of ten make the total show which buildings are counted: 1101 stands for the buildings
    // with 1, 100 and 1000.
    for (u32 quantity : {1u, 10u, 100u, 1000u, 10000u})
        buildings.push_back(Building(DomainDesign(("Hut" + std::to_string(quantity)).c_str(),
                                                  Entry(1, "GEMSKIRESOURCE", "electricity", quantity), "")));
    // The figures include the 7 that an addition puts on top of the entry afterwards. Building 0
    // adds 1 at first and 8 on its second addition, so 11100 becomes 11108. Building 1 adds 10 and
    // later 17, which takes 8 to 25. The last two removals take back 8 and 17 and end at 0.
    const struct
    {
        bool m_bAdd;
        u32 m_uBuilding;
        u32 m_uConsumed;
    } steps[] = {{true, 0, 1},     {true, 1, 11},    {true, 2, 111},   {false, 1, 101},   {true, 3, 1101},
                 {false, 0, 1100}, {true, 4, 11100}, {true, 0, 11108}, {false, 2, 11008}, {false, 4, 1008},
                 {false, 3, 8},    {true, 1, 25},    {false, 0, 17},   {false, 1, 0}};
    for (const auto& step : steps)
    {
        pesCoGemTourismBuilding& building = *buildings[step.m_uBuilding];
        gtbPsResource& entry = building.GetCurrentUpgrade()->m_vConsumption[0];
        if (step.m_bAdd)
        {
            m_Manager.AddBuildingResources(building);
            // What the removal must take back no longer is the current figure.
            entry.m_uQuantity += 7;
        }
        else
            m_Manager.RemoveBuildingResources(building);
        // Also guards the index below. The record stays in the list even when its total falls to
        // 0, as it does after the last step.
        ASSERT_EQ(1u, (u32)m_Manager.GetResources().size());
        EXPECT_EQ(step.m_uConsumed, m_Manager.GetResources()[0].m_uConsommation)
            << (step.m_bAdd ? "add " : "remove ") << step.m_uBuilding;
    }
}

// Cleared records take their plans with them: a building of the same design
// added next makes its records again.
TEST_F(SkiDomainResources, AdditionsAfterTheRecordsAreClearedMakeThemAgain)
{
    pesCoGemTourismBuilding* first = Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "electricity", 4), ""));
    // The last prototype is the one Building just made, so both buildings share one design and one
    // upgrade.
    auto* second = static_cast<pesCoGemTourismBuilding*>(
        m_pBuildingComponents->CreateComponent(nullptr, m_vPrototypes.back().get()));
    ASSERT_NE(nullptr, second);
    for (pesCoGemTourismBuilding* building : {first, second})
    {
        m_Manager.AddBuildingResources(*building);
        EXPECT_EQ((std::vector<std::string>{"GEMSKIRESOURCE:electricity 4/0 4.000000"}), Totals(m_Manager));
        // The first building is not removed before the clearing. The second then has to create the
        // electricity record again instead of adding to one remembered from the first addition.
        m_Manager.ClearResources();
        EXPECT_TRUE(Totals(m_Manager).empty());
    }
}

// A record behind more than thirty others (only from a save) has its pressure
// follow its totals as the first ones do, through addition and removal.
TEST_F(SkiDomainResources, ARecordFarDownTheListFollowsItsTotals)
{
    // The chunk is written by hand as a count followed by that many records, the layout
    // SerializeResources reads.
    auto out = NewWriter();
    u32 count = 33;
    ASSERT_EQ(1, out->SerializeU32(count));
    for (u32 i = 0; i < count; ++i)
    {
        gtbCoResource saved;
        saved.SetType(gtbResourceTypeId_GEMSKIRESOURCE);
        // The first 32 records are waste and the last one is electricity. Additions cannot build
        // such a list, since they reuse the record that already has the type and name.
        saved.SetName(oxFixedString(i + 1 < count ? "waste" : "electricity"));
        ASSERT_TRUE(saved.Serialize(*out));
    }
    const std::vector<u8> bytes = BytesOf(*out);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(m_Manager.SerializeResources(*in));
    pesCoGemTourismBuilding* hut = Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "electricity", 4), ""));
    m_Manager.AddBuildingResources(*hut);
    EXPECT_EQ("GEMSKIRESOURCE:electricity 4/0 4.000000", Line(m_Manager.GetResources().back()));
    m_Manager.RemoveBuildingResources(*hut);
    EXPECT_EQ("GEMSKIRESOURCE:electricity 0/0 0.000000", Line(m_Manager.GetResources().back()));
}

// Every reader sees the pressure of the current totals, whichever reads first
// after a change: the list, the script's table, the save and the look-up.
TEST_F(SkiDomainResources, EveryReaderSeesThePressureOfTheCurrentTotals)
{
    pesCoGemTourismBuilding* hut = Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "electricity", 4), ""));
    pesCoGemTourismBuilding* lift = Building(DomainDesign("Lift", Entry(1, "GEMSKIRESOURCE", "electricity", 3),
                                                          Entry(1, "GEMSKIRESOURCE", "electricity", 5)));
    pesCoGemTourismBuilding* shed = Building(
        DomainDesign("Shed", Entry(1, "GEMSKIRESOURCE", "waste", 2), Entry(1, "GEMSKIRESOURCE", "electricity", 1)));
    // Serves as the key for the look-up, which goes by the entry's type and name. It refers into
    // the hut's upgrade, so that list must not be reallocated while the key is in use.
    const gtbPsResource& electricity = hut->GetCurrentUpgrade()->m_vConsumption[0];
    // The script's pressure is cut, not rounded: 7/6 gives 116, and 7/5 gives 139 because 1.4 as a
    // float lies slightly below 1.4. The steps leave in another order than they came, so the
    // electricity record passes through 4/0, 7/5, 7/6, 4/1, 0/1 and 0/0.
    const struct
    {
        pesCoGemTourismBuilding* m_pBuilding;
        bool m_bAdd;
        std::vector<std::string> m_Totals;
        std::vector<std::string> m_Lua;
    } steps[] = {
        {hut, true, {"GEMSKIRESOURCE:electricity 4/0 4.000000"}, {"electricity 4 0 400 0 "}},
        {lift, true, {"GEMSKIRESOURCE:electricity 7/5 1.400000"}, {"electricity 7 5 139 0 "}},
        {shed,
         true,
         {"GEMSKIRESOURCE:electricity 7/6 1.166667", "GEMSKIRESOURCE:waste 2/0 2.000000"},
         {"electricity 7 6 116 0 ", "waste 2 0 200 0 "}},
        {lift,
         false,
         {"GEMSKIRESOURCE:electricity 4/1 4.000000", "GEMSKIRESOURCE:waste 2/0 2.000000"},
         {"electricity 4 1 400 0 ", "waste 2 0 200 0 "}},
        {hut,
         false,
         {"GEMSKIRESOURCE:electricity 0/1 0.000000", "GEMSKIRESOURCE:waste 2/0 2.000000"},
         {"electricity 0 1 0 0 ", "waste 2 0 200 0 "}},
        {shed,
         false,
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000"},
         {"electricity 0 0 0 0 ", "waste 0 0 0 0 "}},
    };
    // Each pass uses a single reader. If several read after the same change, the first could bring
    // the pressure up to date and hide that another one returns an old value.
    for (const char* reader : {"list", "table", "save", "look-up"})
    {
        m_Manager.ClearResources();
        for (const auto& step : steps)
        {
            if (step.m_bAdd)
                m_Manager.AddBuildingResources(*step.m_pBuilding);
            else
                m_Manager.RemoveBuildingResources(*step.m_pBuilding);
            const std::string what = std::string(reader) + ", " + step.m_Totals[0];
            // The std::string makes this a comparison of text; two char pointers would be compared
            // by address.
            if (reader == std::string("list"))
                EXPECT_EQ(step.m_Totals, Totals(m_Manager)) << what;
            else if (reader == std::string("table"))
                EXPECT_EQ(step.m_Lua, LuaResources()) << what;
            else if (reader == std::string("save"))
                EXPECT_EQ(step.m_Totals, SavedTotals(m_Manager)) << what;
            else
                EXPECT_EQ(step.m_Totals[0], Line(m_Manager.FindOrAddResource(electricity))) << what;
        }
    }
}

// A loaded pressure stands, even one that does not follow its totals, until a
// building changes that record's totals.
TEST_F(SkiDomainResources, ALoadedPressureStandsUntilItsTotalsChange)
{
    gtbCoResource odd;
    odd.SetType(gtbResourceTypeId_GEMSKIRESOURCE);
    odd.SetName(oxFixedString("electricity"));
    odd.m_uConsommation = 3;
    odd.m_uProduction = 5;
    // The totals 3/5 would give 0.6, so 9 can only be the loaded value.
    odd.m_fPressure = 9.0f;
    auto out = NewWriter();
    u32 count = 1;
    ASSERT_EQ(1, out->SerializeU32(count));
    ASSERT_TRUE(odd.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(m_Manager.SerializeResources(*in));

    pesCoGemTourismBuilding* shed = Building(DomainDesign("Shed", Entry(1, "GEMSKIRESOURCE", "waste", 2), ""));
    pesCoGemTourismBuilding* hut = Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "electricity", 4), ""));
    // The shed adds waste and leaves the totals of electricity alone, so the loaded 9 has to stay
    // while the new waste record gets its own pressure.
    m_Manager.AddBuildingResources(*shed);
    const std::vector<std::string> untouched = {"GEMSKIRESOURCE:electricity 3/5 9.000000",
                                                "GEMSKIRESOURCE:waste 2/0 2.000000"};
    EXPECT_EQ(untouched, SavedTotals(m_Manager));
    EXPECT_EQ((std::vector<std::string>{"electricity 3 5 900 0 ", "waste 2 0 200 0 "}), LuaResources());
    EXPECT_EQ(untouched, Totals(m_Manager));

    // The hut's 4 joins the loaded 3, and 7/5 replaces the loaded pressure with 1.4.
    m_Manager.AddBuildingResources(*hut);
    EXPECT_EQ(
        (std::vector<std::string>{"GEMSKIRESOURCE:electricity 7/5 1.400000", "GEMSKIRESOURCE:waste 2/0 2.000000"}),
        SavedTotals(m_Manager));
}

// Records are found by the type and kind they have now: the first of a loaded
// list that holds one twice, and a record renamed through the look-up under its
// new name only.
TEST_F(SkiDomainResources, RecordsAreFoundByTheirTypeAndKindAsTheyStand)
{
    auto out = NewWriter();
    u32 count = 3;
    ASSERT_EQ(1, out->SerializeU32(count));
    // Electricity stands at positions 1 and 2. Additions have to go to position 1, the first
    // match.
    for (const char* name : {"waste", "electricity", "electricity"})
    {
        gtbCoResource saved;
        saved.SetType(gtbResourceTypeId_GEMSKIRESOURCE);
        saved.SetName(oxFixedString(name));
        ASSERT_TRUE(saved.Serialize(*out));
    }
    const std::vector<u8> bytes = BytesOf(*out);
    pesCoGemTourismBuilding* hut = Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "electricity", 4), ""));
    pesCoGemTourismBuilding* shed = Building(DomainDesign("Shed", Entry(1, "GEMSKIRESOURCE", "waste", 2), ""));
    const gtbPsResource& electricity = hut->GetCurrentUpgrade()->m_vConsumption[0];
    for (bool addedFirst : {false, true})
    {
        // Once with the look-up remembered before the load, once without.
        if (addedFirst)
            m_Manager.AddBuildingResources(*hut);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        ASSERT_TRUE(m_Manager.SerializeResources(*in));
        // Adding, removing and adding again goes through both the first look-up after the load and
        // the repeated one. The net result is a single 4 on the first electricity record.
        m_Manager.AddBuildingResources(*hut);
        m_Manager.RemoveBuildingResources(*hut);
        m_Manager.AddBuildingResources(*hut);
        EXPECT_EQ(
            (std::vector<std::string>{"GEMSKIRESOURCE:waste 0/0 0.000000", "GEMSKIRESOURCE:electricity 4/0 4.000000",
                                      "GEMSKIRESOURCE:electricity 0/0 0.000000"}),
            Totals(m_Manager))
            << addedFirst;

        // The first electricity record becomes health: electricity is the
        // second one now, waste is found, health is not added again.
        m_Manager.FindOrAddResource(electricity).SetName(oxFixedString("health"));
        m_Manager.AddBuildingResources(*shed);
        // The key still names electricity, and position 1 is health by now, so the 5 lands on
        // position 2 and gives 0/5.
        m_Manager.FindOrAddResource(electricity).m_uProduction += 5;
        pesCoGemTourismBuilding* clinic = Building(DomainDesign("Clinic", Entry(1, "GEMSKIRESOURCE", "health", 1), ""));
        // The clinic's 1 joins the 4 that the renamed record already holds, which makes health 5/0
        // without a fourth record.
        m_Manager.AddBuildingResources(*clinic);
        EXPECT_EQ((std::vector<std::string>{"GEMSKIRESOURCE:waste 2/0 2.000000", "GEMSKIRESOURCE:health 5/0 5.000000",
                                            "GEMSKIRESOURCE:electricity 0/5 0.000000"}),
                  Totals(m_Manager))
            << addedFirst;
        m_Manager.ClearResources();
    }
}

// A design added again after a change in between: each addition follows the
// upgrade's entries and the records as they stand then, and every removal
// takes back what its building added.
TEST_F(SkiDomainResources, AnAdditionFollowsTheEntriesAndRecordsAsTheyStandThen)
{
    const std::string design =
        DomainDesign("Lift", Entry(1, "GEMSKIRESOURCE", "electricity", 3), Entry(1, "GEMSKIRESOURCE", "waste", 5));
    // Points to the electricity record found before the first addition. The row that renames
    // through it does so after that addition has also made the waste record, so it needs records
    // to keep their address while the list grows.
    gtbCoResource* held = nullptr;
    // Made before the row's first addition: the consumed list with its first
    // entry become health, and a health entry of its own.
    oxVector<gtbPsResource> refill;
    gtbPsResource health;
    health.SetType(oxString("GEMSKIRESOURCE"));
    health.SetName(oxFixedString("health"));
    health.m_uQuantity = 3;
    // The added figures are those after both buildings: the first is added before the change, the
    // second after it. Without a change that is 3+3=6 electricity and 5+5=10 waste; with the
    // quantity set to 7 it is 3+7=10 electricity. The removed figures come after both removals,
    // when the entries no longer match what the first building added.
    const struct
    {
        const char* m_szWhat;
        std::function<void(gtbPsUpgrade&)> m_Change;
        std::vector<std::string> m_Added;
        std::vector<std::string> m_Removed;
    } rows[] = {
        {"nothing changed",
         [](gtbPsUpgrade&) {},
         {"GEMSKIRESOURCE:electricity 6/0 6.000000", "GEMSKIRESOURCE:waste 0/10 0.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000"}},
        {"a quantity changed",
         [](gtbPsUpgrade& upgrade) { upgrade.m_vConsumption[0].m_uQuantity = 7; },
         {"GEMSKIRESOURCE:electricity 10/0 10.000000", "GEMSKIRESOURCE:waste 0/10 0.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000"}},
        {"an entry renamed",
         [](gtbPsUpgrade& upgrade) { upgrade.m_vConsumption[0].SetName(oxFixedString("health")); },
         {"GEMSKIRESOURCE:electricity 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "GEMSKIRESOURCE:health 3/0 3.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "GEMSKIRESOURCE:health 0/0 0.000000"}},
        {"an entry's type changed",
         [](gtbPsUpgrade& upgrade) { upgrade.m_vProduction[0].SetType(oxString("CITYTOKEN")); },
         {"GEMSKIRESOURCE:electricity 6/0 6.000000", "GEMSKIRESOURCE:waste 0/5 0.000000",
          "CITYTOKEN:waste 0/5 0.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "CITYTOKEN:waste 0/0 0.000000"}},
        {"an entry assigned another's type and name",
         [&health](gtbPsUpgrade& upgrade) { upgrade.m_vConsumption[0] = health; },
         {"GEMSKIRESOURCE:electricity 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "GEMSKIRESOURCE:health 3/0 3.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "GEMSKIRESOURCE:health 0/0 0.000000"}},
        {"the list refilled in place with copies of other entries",
         [&refill](gtbPsUpgrade& upgrade) {
             // The address is kept for the check below. Since neither the place nor the size of
             // the list differs after the refill, only the content of the entries tells that
             // something changed.
             const gtbPsResource* const place = upgrade.m_vConsumption.data();
             upgrade.m_vConsumption.clear();
             for (const gtbPsResource& entry : refill)
                 upgrade.m_vConsumption.push_back(entry);
             ASSERT_EQ(place, upgrade.m_vConsumption.data());
         },
         {"GEMSKIRESOURCE:electricity 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "GEMSKIRESOURCE:health 3/0 3.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "GEMSKIRESOURCE:health 0/0 0.000000"}},
        {"the list refilled in place with entries made anew",
         [](gtbPsUpgrade& upgrade) {
             const gtbPsResource* const place = upgrade.m_vConsumption.data();
             const size_t size = upgrade.m_vConsumption.size();
             upgrade.m_vConsumption.clear();
             // The new entries have the default type and name and a quantity of 0. The used count
             // is not touched, so the second building still makes a record for the first entry,
             // UNKNOWN:unknown with 0/0.
             upgrade.m_vConsumption.resize(size);
             ASSERT_EQ(place, upgrade.m_vConsumption.data());
         },
         {"GEMSKIRESOURCE:electricity 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "UNKNOWN:unknown 0/0 0.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "UNKNOWN:unknown 0/0 0.000000"}},
        {"an unused entry filled in, the list moved and counted again",
         [](gtbPsUpgrade& upgrade) {
             oxVector<gtbPsResource> moved(upgrade.m_vConsumption);
             // The design names a single consumed resource, yet the list holds further unused
             // entries. The line below needs at least one of them.
             ASSERT_LT(1u, (u32)moved.size());
             moved[1].SetType(oxString("GEMSKIRESOURCE"));
             moved[1].SetName(oxFixedString("security"));
             moved[1].m_uQuantity = 2;
             // After the swap the list lies at another address, and the old storage goes with the
             // local vector.
             upgrade.m_vConsumption.swap(moved);
             // A count of -1 has the used entries counted again, which brings in the entry just
             // filled. Security shows 2 and not 4 because only the second building was added after
             // this.
             upgrade.m_iConsumptionCount = -1;
         },
         {"GEMSKIRESOURCE:electricity 6/0 6.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "GEMSKIRESOURCE:security 2/0 2.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "GEMSKIRESOURCE:security 0/0 0.000000"}},
        {"the used count cut to none",
         [](gtbPsUpgrade& upgrade) { upgrade.m_iConsumptionCount = 0; },
         {"GEMSKIRESOURCE:electricity 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000"}},
        {"a record renamed through the look-up",
         [this](gtbPsUpgrade& upgrade) {
             // The first building's 3 moves to health along with the record, and the second
             // building makes a new electricity record. The removal of the first has to follow the
             // record it added to, or health would stay at 3.
             m_Manager.FindOrAddResource(upgrade.m_vConsumption[0]).SetName(oxFixedString("health"));
         },
         {"GEMSKIRESOURCE:health 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "GEMSKIRESOURCE:electricity 3/0 3.000000"},
         {"GEMSKIRESOURCE:health 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "GEMSKIRESOURCE:electricity 0/0 0.000000"}},
        {"a record renamed through a reference held since before the first addition",
         [&held](gtbPsUpgrade&) { held->SetName(oxFixedString("health")); },
         {"GEMSKIRESOURCE:health 3/0 3.000000", "GEMSKIRESOURCE:waste 0/10 0.000000",
          "GEMSKIRESOURCE:electricity 3/0 3.000000"},
         {"GEMSKIRESOURCE:health 0/0 0.000000", "GEMSKIRESOURCE:waste 0/0 0.000000",
          "GEMSKIRESOURCE:electricity 0/0 0.000000"}},
        {"a record's total near the top: the addition saturates",
         [this](gtbPsUpgrade& upgrade) {
             // Two below the 32-bit limit of 4294967296, the total has room for 1 of the second
             // building's 5 and stops at 4294967295. Its removal takes back that 1 and the first
             // building's takes 5, which leaves 4294967289.
             m_Manager.FindOrAddResource(upgrade.m_vProduction[0]).m_uProduction = 0xFFFFFFFEu;
         },
         {"GEMSKIRESOURCE:electricity 6/0 6.000000", "GEMSKIRESOURCE:waste 0/4294967295 0.000000"},
         {"GEMSKIRESOURCE:electricity 0/0 0.000000", "GEMSKIRESOURCE:waste 0/4294967289 0.000000"}},
    };
    for (const auto& row : rows)
    {
        m_Manager.ClearResources();
        pesCoGemTourismBuilding* first = Building(design);
        // Both buildings share the upgrade, so a change made through the first one applies to the
        // second one's addition.
        pesCoGemTourismBuilding* second = static_cast<pesCoGemTourismBuilding*>(
            m_pBuildingComponents->CreateComponent(nullptr, m_vPrototypes.back().get()));
        ASSERT_NE(nullptr, second);
        gtbPsUpgrade* upgrade = first->GetCurrentUpgrade();
        ASSERT_NE(nullptr, upgrade);
        // Copied before the first addition, so the row that refills the list brings in entries
        // that the manager has not met in that list.
        refill = upgrade->m_vConsumption;
        refill[0] = health;
        // The look-up creates the electricity record with empty totals, which puts it first in the
        // list before any building is added.
        held = &m_Manager.FindOrAddResource(upgrade->m_vConsumption[0]);
        m_Manager.AddBuildingResources(*first);
        row.m_Change(*upgrade);
        m_Manager.AddBuildingResources(*second);
        EXPECT_EQ(row.m_Added, Totals(m_Manager)) << row.m_szWhat;
        m_Manager.RemoveBuildingResources(*first);
        m_Manager.RemoveBuildingResources(*second);
        EXPECT_EQ(row.m_Removed, Totals(m_Manager)) << row.m_szWhat;
    }
}

// Covers how a record stores its type and name. A type text matches in any letter case and is kept
// as written, while a type set by number gets the upper-case text. Names must match exactly, so
// "Health" becomes "unknown" with kind 0.
TEST_F(SkiDomainResources, TypeAndNameTexts)
{
    const struct
    {
        const char* m_szText;
        u32 m_uType;
        const char* m_szStored;
    } typeNames[] = {{"citytoken", 1, "citytoken"},
                     {"CITYTOKEN", 1, "CITYTOKEN"},
                     {"GemSkiResource", 2, "GemSkiResource"},
                     {"token", 0, "UNKNOWN"},
                     {"", 0, "UNKNOWN"}};
    for (const auto& row : typeNames)
    {
        gtbCoResource resource;
        resource.SetTypeName(row.m_szText);
        EXPECT_EQ(row.m_uType, resource.GetType()) << row.m_szText;
        EXPECT_STREQ(row.m_szStored, resource.GetTypeName().c_str()) << row.m_szText;
    }
    // Numbers outside the known types, such as 3, are stored as 0 and not kept.
    const struct
    {
        u32 m_uGiven;
        u32 m_uType;
        const char* m_szStored;
    } types[] = {{1, 1, "CITYTOKEN"}, {2, 2, "GEMSKIRESOURCE"}, {0, 0, "UNKNOWN"}, {3, 0, "UNKNOWN"}};
    for (const auto& row : types)
    {
        gtbCoResource resource;
        resource.SetType(row.m_uGiven);
        EXPECT_EQ(row.m_uType, resource.GetType()) << row.m_uGiven;
        EXPECT_STREQ(row.m_szStored, resource.GetTypeName().c_str()) << row.m_uGiven;
    }
    const struct
    {
        const char* m_szName;
        u32 m_uKind;
        const char* m_szStored;
    } names[] = {{"electricity", 1, "electricity"},
                 {"worker4", 6, "worker4"},
                 {"health", 8, "health"},
                 {"Health", 0, "unknown"},
                 {"", 0, "unknown"}};
    for (const auto& row : names)
    {
        gtbCoResource resource;
        resource.SetName(oxFixedString(row.m_szName));
        EXPECT_EQ(row.m_uKind, resource.GetKind()) << row.m_szName;
        EXPECT_STREQ(row.m_szStored, resource.GetName().c_str()) << row.m_szName;
    }

    // The property "Type" writes through the type-name rule.
    gtbCoResource resource;
    // A record that was never set has the type text UNKNOWN but an empty name. The name "unknown"
    // appears only once a name that does not match has been set.
    EXPECT_STREQ("UNKNOWN", resource.GetTypeName().c_str());
    EXPECT_TRUE(resource.GetName().IsEmpty());
    mpProperty* type = resource.GetProperty("Type");
    ASSERT_NE(nullptr, type);
    ASSERT_NE(nullptr, type->GetVariable(&resource));
    // The type turns to 1 although only a text was written, so the property must not store the
    // text alone and leave the number behind.
    EXPECT_TRUE(type->GetVariable(&resource)->FromString(oxString("citytoken")));
    EXPECT_EQ(1u, resource.GetType());
    EXPECT_NE(nullptr, resource.GetProperty("Consommation"));
    EXPECT_NE(nullptr, resource.GetProperty("Production"));
}

// Fixes the saved form of one record against a stored file, so a change to the order or size of
// the fields fails here before it makes existing saves unreadable.
TEST_F(SkiDomainResources, RecordChunkRoundTripsByteForByte)
{
    gtbCoResource resource;
    resource.SetTypeName("GemSkiResource");
    resource.SetName(oxFixedString("worker2"));
    resource.m_uConsommation = 12;
    resource.m_uProduction = 5;
    resource.m_fInterfaceRatio = 0.25f;
    // Writing the totals directly leaves the pressure as it was, so it is worked out here: 12/5
    // gives the 2.4 checked after reading.
    resource.UpdatePressure();
    auto out = NewWriter();
    ASSERT_TRUE(resource.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(Golden("ski_domain_resource_v1.bin"), bytes);

    gtbCoResource read;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(read.Serialize(*in));
    // Reading has to use up the whole chunk. Bytes left over would shift whatever a save holds
    // after the record.
    EXPECT_EQ(in->GetSize(), in->Tell());
    auto again = NewWriter();
    ASSERT_TRUE(read.Serialize(*again));
    EXPECT_EQ(bytes, BytesOf(*again));
    EXPECT_EQ(4u, read.GetKind());
    EXPECT_EQ(2.4f, read.m_fPressure);

    // Cut short anywhere: refused, never read past the end.
    for (u32 size = 0; size < (u32)bytes.size(); ++size)
    {
        gtbCoResource cut;
        auto part = ReaderOf(bytes.data(), size);
        EXPECT_FALSE(cut.Serialize(*part)) << size;
    }
}

// Loading replaces the records a manager already has: the waste record of the second manager must
// be gone afterwards. Unlike the script's table, the chunk also holds CITYTOKEN records.
TEST_F(SkiDomainResources, ResourceListChunkReplacesTheList)
{
    pesCoGemTourismBuilding* lift = Building(
        DomainDesign("Lift", Entry(1, "CITYTOKEN", "worker1", 2), Entry(1, "GEMSKIRESOURCE", "electricity", 5)));
    m_Manager.AddBuildingResources(*lift);
    auto out = NewWriter();
    ASSERT_TRUE(m_Manager.SerializeResources(*out));
    const std::vector<u8> bytes = BytesOf(*out);

    pesNewManagerTourist read;
    read.AddBuildingResources(*Building(DomainDesign("Hut", Entry(1, "GEMSKIRESOURCE", "waste", 1), "")));
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(read.SerializeResources(*in));
    EXPECT_EQ(Totals(m_Manager), Totals(read));

    // A count past the bytes is refused before anything is allocated.
    std::vector<u8> damaged = bytes;
    // The chunk starts with the 32-bit record count. With three of its bytes at 0xFF the count is
    // at least 16777215 in either byte order, far more than the few bytes that follow could hold.
    damaged[0] = 0xFF;
    damaged[1] = 0xFF;
    damaged[2] = 0xFF;
    auto bad = ReaderOf(damaged.data(), (u32)damaged.size());
    EXPECT_FALSE(read.SerializeResources(*bad));
}

// A building counts in the category that lists its type name, where both its own number and Count
// change by one. The shed is listed nowhere and changes nothing, Gondola stays at 0, and the entry
// Bad, which is no table, must not disturb the rest.
TEST_F(SkiDomainResources, CategoriesCountTheirTypeNames)
{
    SetDomain("{Categories = {Lifts = {Lift = 0, Gondola = 0, Count = 0}, Food = {Hut = 2, Count = 2}, Bad = 3},"
              " PriceOverride = {Lift = {{PriceForTourist = 11}, {PriceForTourist = 22}}}}");
    pesCoGemTourismBuilding* lift = Building(DomainDesign("Lift", "", ""));
    pesCoGemTourismBuilding* hut = Building(DomainDesign("Hut", "", ""));
    pesCoGemTourismBuilding* shed = Building(DomainDesign("Shed", "", ""));
    const struct
    {
        pesCoGemTourismBuilding* m_pBuilding;
        bool m_bAdd;
        const char* m_szLifts;
        const char* m_szFood;
    } rows[] = {
        {lift, true, "1 1", "2 2"}, {lift, true, "2 2", "2 2"},  {hut, true, "2 2", "3 3"},
        {shed, true, "2 2", "3 3"}, {lift, false, "1 1", "3 3"}, {hut, false, "1 1", "2 2"},
    };
    for (const auto& row : rows)
    {
        if (row.m_bAdd)
            m_Manager.IncrementCategories(*row.m_pBuilding);
        else
            m_Manager.DecrementCategories(*row.m_pBuilding);
        EXPECT_EQ(row.m_szLifts, Eval("Domain.Categories.Lifts.Lift .. ' ' .. Domain.Categories.Lifts.Count"));
        EXPECT_EQ(row.m_szFood, Eval("Domain.Categories.Food.Hut .. ' ' .. Domain.Categories.Food.Count"));
        EXPECT_EQ("0", Eval("Domain.Categories.Lifts.Gondola"));
    }
    // PriceOverride is indexed by upgrade level plus one: level 0 reads entry 1.
    EXPECT_EQ(11.0f, m_Manager.GetPrice(*lift, 5.0f));
    // The hut has no override, so the price passed in comes back. The same holds for the lift's
    // step cost below, as its entries give nothing but PriceForTourist.
    EXPECT_EQ(5.0f, m_Manager.GetPrice(*hut, 5.0f));
    EXPECT_EQ(5.0f, m_Manager.GetStepCost(*lift, 5.0f));

    // Without "Categories" nothing changes and nothing fails.
    SetDomain("{}");
    // The missing table is not created on the way either, as the nil below shows.
    m_Manager.IncrementCategories(*lift);
    EXPECT_EQ("nil", Eval("Domain.Categories"));
}

// Fixes the saved form of the category counts against a stored file and reads it back into domains
// with and without a table. The input includes a negative number, a fraction and an empty category
// as edge cases.
TEST_F(SkiDomainResources, CategoriesChunkRoundTripsByteForByte)
{
    SetDomain("{Categories = {Lifts = {Lift = 3, Count = 3}, Food = {Hut = -2, Count = 1.75}, Empty = {}}}");
    const std::vector<u8> bytes = SaveCategories();
    tfExpectGolden(Golden("ski_domain_categories.bin"), bytes);
    // A second save has to give the same bytes, so saving must not change the domain.
    EXPECT_EQ(bytes, SaveCategories());

    // Read into a domain without categories: the tables are created.
    SetDomain("{}");
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(m_Manager.SerializeCategories(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    // The -2 keeps its sign, while the Count of 1.75 comes back as 1 because counts are saved as
    // whole numbers with the fraction cut off.
    EXPECT_EQ("3 3 -2 1", Eval("Domain.Categories.Lifts.Lift .. ' ' .. Domain.Categories.Lifts.Count .. ' ' .. "
                               "Domain.Categories.Food.Hut .. ' ' .. Domain.Categories.Food.Count"));
    EXPECT_EQ(bytes, SaveCategories());

    // Without a domain table the entries are read and dropped.
    pesNewManagerTourist bare;
    auto dropped = ReaderOf(bytes.data(), (u32)bytes.size());
    EXPECT_TRUE(bare.SerializeCategories(*dropped));
    // The entries must be read to the end even with nowhere to put them, or the next part of a
    // save would start at the wrong place.
    EXPECT_EQ(dropped->GetSize(), dropped->Tell());

    // A category count past the bytes and a cut chunk are refused.
    std::vector<u8> damaged = bytes;
    // This is the last byte of the leading category count. Changing it alone makes the count
    // larger than the rest of the chunk can hold.
    damaged[3] = 0x7F;
    auto bad = ReaderOf(damaged.data(), (u32)damaged.size());
    EXPECT_FALSE(m_Manager.SerializeCategories(*bad));
    // The cuts fall inside the count, shortly after it, and just before the last byte.
    for (u32 size : {2u, 6u, (u32)bytes.size() - 1})
    {
        auto cut = ReaderOf(bytes.data(), size);
        EXPECT_FALSE(m_Manager.SerializeCategories(*cut)) << size;
    }
}
