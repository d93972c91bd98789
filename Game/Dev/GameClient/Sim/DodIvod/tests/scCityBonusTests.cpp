// The CITYBONUS section, the bonus component and the bonus manager's totals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "mpProperty.h"
#include "scCityBonusTestSupport.h"

namespace
{
// Token stands directly under CityBonus, while the five percent groups lie under Resource and have
// their path built by Report.
const char* const kTokenReport = "scPsBonus::Create invalid section CityBonus/Token <bonus.class>";

std::string Report(const char* group)
{
    return std::string("scPsBonus::Create invalid section CityBonus/Resource/") + group + " <bonus.class>";
}

// A section read from a CITYBONUS element.
std::unique_ptr<scPsBonus> ReadSection(const std::string& body)
{
    // The document ends with this function, so the returned section must not depend on it.
    oxXML document;
    EXPECT_TRUE(document.Parse(("<Class><CityBonus>" + body + "</CityBonus></Class>").c_str()));
    document.SetFileName("bonus.class");
    auto section = std::make_unique<scPsBonus>();
    // Create is expected to succeed for bodies with bad entries too, since those are reported and
    // skipped one by one.
    EXPECT_TRUE(section->Create(&document, document.GetFirstChild()->FindPath("CityBonus")));
    return section;
}

// Copies the entries in the table's own order, so comparing two lists checks the order as well as
// names and values.
std::vector<std::pair<std::string, f32>> Entries(const scBonusTable& table)
{
    std::vector<std::pair<std::string, f32>> out;
    for (const scBonusTable::Entry& entry : table)
        out.push_back({entry.m_Name.c_str(), entry.m_fValue});
    return out;
}
} // namespace

using CityBonusSection = scCityBonusTest;

TEST_F(CityBonusSection, GlobalHoldsOneValuePerRichnessWhenPresent)
{
    const struct
    {
        const char* body;
        // The list stays empty unless a Global element is found at its full path. Once it is,
        // there are four values, one per culture: R2 alone gives 0, 7.5, 0, 0, and R5 is passed
        // over. Element names match in any case, as r1 does.
        std::vector<f32> global;
    } cases[] = {
        {"", {}},
        {"<Citizen><Satisfaction><Services/></Satisfaction></Citizen>", {}},
        {"<Citizen><Satisfaction><Global><R2>7.5</R2></Global></Satisfaction></Citizen>", {0.0f, 7.5f, 0.0f, 0.0f}},
        {"<citizen><satisfaction><global><r1>1</r1><R4>-4</R4><R5>9</R5></global></satisfaction></citizen>",
         {1.0f, 0.0f, 0.0f, -4.0f}},
        {"<Citizen><Global><R1>1</R1></Global></Citizen>", {}}, // no Satisfaction level
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        auto section = ReadSection(c.body);
        EXPECT_EQ(c.global, std::vector<f32>(section->GetGlobal().begin(), section->GetGlobal().end()));
    }
    // Neither a missing level nor the surplus R5 is worth a message of any type.
    EXPECT_EQ(0u, m_pLog->CountTypes(~0));
}

TEST_F(CityBonusSection, NamesOfResourcesShareALowerCaseKeyTokensKeepTheirCase)
{
    auto section = ReadSection(
        "<Token><T><Name>Gold</Name><Quantity>3</Quantity></T><T><Name>GOLD</Name><Quantity>4</Quantity></T></Token>"
        "<Citizen><Satisfaction><Services><Health>5</Health><health>2</health></Services></Satisfaction></Citizen>"
        "<Resource><FirmBuyPrice><E><Name>Coal</Name><Percent>5</Percent></E>"
        "<E><Name>COAL</Name><Percent>7</Percent></E></FirmBuyPrice>"
        "<CityConsumption><E><Name>Water</Name><Percent>-10</Percent></E></CityConsumption>"
        "<FirmProduction><E><Name>Wood</Name><Percent>1.5</Percent></E></FirmProduction>"
        "<FirmConsumption><E><Name>Iron</Name><Percent>2</Percent></E></FirmConsumption>"
        "<FirmSellPrice><E><Name>Oil</Name><Percent>3</Percent></E></FirmSellPrice></Resource>");
    using List = std::vector<std::pair<std::string, f32>>;
    // Tokens that differ in case stay two entries, and so do the services below.
    EXPECT_EQ((List{{"Gold", 3.0f}, {"GOLD", 4.0f}}), Entries(section->GetTokens()));
    EXPECT_EQ((List{{"Health", 5.0f}, {"health", 2.0f}}), Entries(section->GetServices()));
    // Coal and COAL both become the key coal, and the later 7 replaces the 5 instead of adding to
    // it.
    EXPECT_EQ((List{{"coal", 7.0f}}), Entries(section->GetFirmBuyPrice()));
    EXPECT_EQ((List{{"water", -10.0f}}), Entries(section->GetCityConsumption()));
    EXPECT_EQ((List{{"wood", 1.5f}}), Entries(section->GetFirmProduction()));
    EXPECT_EQ((List{{"iron", 2.0f}}), Entries(section->GetFirmConsumption()));
    EXPECT_EQ((List{{"oil", 3.0f}}), Entries(section->GetFirmSellPrice()));
    EXPECT_EQ(0u, m_pLog->CountTypes(~0));
}

TEST_F(CityBonusSection, AnEntryWithoutItsNameOrValueIsReportedAsAnErrorAndSkipped)
{
    // A quantity must not be negative, while a percent may be. Numbers are also held to the range
    // of an f32, which ends near 3.4e38: 1e39 is refused and -3e38 is kept. A good entry that
    // follows a bad one is still read.
    const struct
    {
        const char* body;
        std::string report;
        u32 kept; // entries of the group that stay
    } cases[] = {
        {"<Token><T><Quantity>3</Quantity></T><T><Name>A</Name><Quantity>1</Quantity></T></Token>", kTokenReport, 1},
        {"<Token><T><Name>A</Name></T></Token>", kTokenReport, 0},
        {"<Token><T><Name>A</Name><Quantity>-2</Quantity></T></Token>", kTokenReport, 0},
        {"<Token><T><Name>A</Name><Quantity>lots</Quantity></T></Token>", kTokenReport, 0},
        {"<Resource><FirmProduction><E><Percent>3</Percent></E></FirmProduction></Resource>", Report("FirmProduction"),
         0},
        {"<Resource><FirmConsumption><E><Name>a</Name></E></FirmConsumption></Resource>", Report("FirmConsumption"), 0},
        {"<Resource><FirmBuyPrice><E><Name>a</Name><Percent>nan</Percent></E></FirmBuyPrice></Resource>",
         Report("FirmBuyPrice"), 0},
        {"<Resource><FirmSellPrice><E><Name>a</Name><Percent>x</Percent></E>"
         "<E><Name>b</Name><Percent>1</Percent></E></FirmSellPrice></Resource>",
         Report("FirmSellPrice"), 1},
        {"<Resource><CityConsumption><E/></CityConsumption></Resource>", Report("CityConsumption"), 0},
        // Past an f32's range (what the section keeps): the value would be stored as infinite.
        {"<Token><T><Name>A</Name><Quantity>1e39</Quantity></T></Token>", kTokenReport, 0},
        {"<Resource><CityConsumption><E><Name>w</Name><Percent>-1e39</Percent></E>"
         "<E><Name>v</Name><Percent>-3e38</Percent></E></CityConsumption></Resource>",
         Report("CityConsumption"), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        m_pLog->Clear();
        auto section = ReadSection(c.body);
        // The report names the group and the file, not the entry, and comes once for the one bad
        // entry of the body.
        EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, c.report));
        EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "AppliMain"));
        EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR_BUILD));
        // A body fills a single group, so the sum over the six tables is that group's size.
        const u32 kept = section->GetTokens().size() + section->GetFirmProduction().size() +
                         section->GetFirmConsumption().size() + section->GetFirmBuyPrice().size() +
                         section->GetFirmSellPrice().size() + section->GetCityConsumption().size();
        EXPECT_EQ(c.kept, kept);
    }
}

using CityBonusManager = scCityBonusTest;

TEST_F(CityBonusManager, ResourceTablesCombineOrAddPerLowerCaseName)
{
    // City consumption and firm production percents combine as factors: 10 and 20 give 1.1 * 1.2 =
    // 1.32, so 32, and -50 twice gives 0.5 * 0.5 = 0.25, so -75. Prices and tokens add: 5 and -8
    // give -3.
    const struct
    {
        const char* what;
        scBonusPercents a, b;
        f32 (scBonusManager::*get)(const char*) const;
        // Some rows spell it in another case than the entry, since resource look-ups ignore case;
        // the token is asked for as it was written.
        const char* name;
        f32 expected;
    } cases[] = {
        {"city consumption", scBonusPercents().CityConsumption({{"electricity", 10.0f}}),
         scBonusPercents().CityConsumption({{"electricity", 20.0f}}), &scBonusManager::GetCityConsumptionBonus,
         "electricity", 32.0f},
        {"city consumption down", scBonusPercents().CityConsumption({{"electricity", -50.0f}}),
         scBonusPercents().CityConsumption({{"electricity", -50.0f}}), &scBonusManager::GetCityConsumptionBonus,
         "Electricity", -75.0f},
        {"firm production", scBonusPercents().FirmProduction({{"wood", 100.0f}}),
         scBonusPercents().FirmProduction({{"Wood", 50.0f}}), &scBonusManager::GetFirmProductionBonus, "WOOD", 200.0f},
        {"firm consumption",
         scBonusPercents().FirmConsumption({{"iron", -20.0f}}),
         {},
         &scBonusManager::GetFirmConsumptionBonus,
         "iron",
         -20.0f},
        {"buy price", scBonusPercents().BuyPrice({{"Electricity", 5.0f}}),
         scBonusPercents().BuyPrice({{"electricity", -8.0f}}), &scBonusManager::GetFirmBuyPriceBonus, "electricity",
         -3.0f},
        {"sell price", scBonusPercents().SellPrice({{"water", 5.0f}}), scBonusPercents().SellPrice({{"water", 5.0f}}),
         &scBonusManager::GetFirmSellPriceBonus, "water", 10.0f},
        {"tokens", scBonusPercents().Tokens({{"Gold", 2.0f}}), scBonusPercents().Tokens({{"Gold", 3.0f}}),
         &scBonusManager::GetTokens, "Gold", 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Buildings of the previous row would otherwise still count in the totals of this one.
        ceTestWorld::DestroyEntities(m_vEntities);
        Building(c.a);
        Building(c.b);
        // The buildings were put in service after their arrival, so the totals need computing
        // again.
        m_pManager->ComputeCityBonus();
        EXPECT_FLOAT_EQ(c.expected, (m_pManager.get()->*c.get)(c.name));
        EXPECT_EQ(0.0f, (m_pManager.get()->*c.get)("nothing"));
    }
}

TEST_F(CityBonusManager, PriceBonusesArePushedIntoTheResourceTypes)
{
    Building(scBonusPercents().BuyPrice({{"Electricity", 5.0f}}).SellPrice({{"water", 4.0f}}));
    Building(scBonusPercents().BuyPrice({{"electricity", -8.0f}}));
    m_pManager->ComputeCityBonus();
    // Both spellings end up in one entry under the lower-case key, so 5 and -8 meet and give -3.
    EXPECT_EQ(1u, m_pManager->m_mFirmBuyPrice.size());
    EXPECT_STREQ("electricity", m_pManager->m_mFirmBuyPrice[0].m_Name.c_str());
    EXPECT_FLOAT_EQ(-3.0f, Type("Electricity")->GetState().m_fBuyBonusPercent);
    EXPECT_FLOAT_EQ(0.0f, Type("Electricity")->GetState().m_fSellBonusPercent);
    EXPECT_FLOAT_EQ(4.0f, Type("water")->GetState().m_fSellBonusPercent);
    // The buildings go: every type's bonuses come back to 0.
    ceTestWorld::DestroyEntities(m_vEntities);
    // No call to ComputeCityBonus is needed: a bonus that leaves makes the manager compute again.
    EXPECT_TRUE(m_pManager->GetBonuses().empty());
    for (const char* name : {"electricity", "water"})
    {
        EXPECT_EQ(0.0f, Type(name)->GetState().m_fBuyBonusPercent) << name;
        EXPECT_EQ(0.0f, Type(name)->GetState().m_fSellBonusPercent) << name;
    }
}

TEST_F(CityBonusManager, OnlyBuildingsInServiceCount)
{
    const scBonusPercents bonus = scBonusPercents()
                                      .CityConsumption({{"water", 10.0f}})
                                      .Services({{"Health", 4.0f}})
                                      .Tokens({{"Gold", 1.0f}})
                                      .Global({1.0f, 2.0f, 3.0f, 4.0f});
    // In these states the building's component is in the manager's list, yet it adds nothing to
    // the totals.
    const s32 states[] = {scnEConstructionState_EMPTY, scnEConstructionState_CONSTRUCTING,
                          scnEConstructionState_DESTROYING, scnEConstructionState_UPGRADING};
    for (s32 state : states)
    {
        SCOPED_TRACE(state);
        ceTestWorld::DestroyEntities(m_vEntities);
        ceEntity* building = Building(bonus, state);
        m_pManager->ComputeCityBonus();
        EXPECT_EQ(0.0f, m_pManager->GetCityConsumptionBonus("water"));
        EXPECT_EQ(0.0f, m_pManager->GetServiceBonus("Health"));
        EXPECT_EQ(0.0f, m_pManager->GetTokens("Gold"));
        EXPECT_EQ(0.0f, m_pManager->GetCitizenGlobalSat(4));
        // Once in service, the next computation counts it.
        SetState(building, scnEConstructionState_NORMAL);
        m_pManager->ComputeCityBonus();
        EXPECT_FLOAT_EQ(10.0f, m_pManager->GetCityConsumptionBonus("water"));
        EXPECT_FLOAT_EQ(4.0f, m_pManager->GetServiceBonus("health"));
        EXPECT_FLOAT_EQ(1.0f, m_pManager->GetTokens("Gold"));
        EXPECT_FLOAT_EQ(4.0f, m_pManager->GetCitizenGlobalSat(4));
    }
    // Without a construction state a bonus is never active.
    ceTestWorld::DestroyEntities(m_vEntities);
    // The plain pattern has the bonus component but no construction state to ask.
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPlain, {"SCCOBONUS"});
    prototype->AddSection(MakeSection(bonus));
    ceEntity* plain = NewEntity(prototype);
    EXPECT_FALSE(BonusOf(plain)->IsActive());
    m_pManager->ComputeCityBonus();
    EXPECT_EQ(0.0f, m_pManager->GetCityConsumptionBonus("water"));
}

TEST_F(CityBonusManager, SatisfactionTotalsPerRichnessAndService)
{
    // The first building gives two global values and the second four. A short list counts for the
    // lowest richness levels: 1 + 10 = 11, 2 + 0 = 2, then 0 and 3 from the second building alone.
    Building(scBonusPercents().Services({{"Health", 5.0f}, {"Parks", 9.0f}}).Global({1.0f, 2.0f}));
    Building(scBonusPercents().Services({{"Health", 2.0f}, {"Police", 1.0f}}).Global({10.0f, 0.0f, 0.0f, 3.0f}));
    m_pManager->ComputeCityBonus();
    const f32 global[] = {11.0f, 2.0f, 0.0f, 3.0f};
    for (u32 richness = 1; richness <= 4; ++richness)
        EXPECT_FLOAT_EQ(global[richness - 1], m_pManager->GetCitizenGlobalSat(richness)) << richness;
    using List = std::vector<std::pair<std::string, f32>>;
    // One entry per service of the citizen parameters, in their order; "Parks" is none.
    EXPECT_EQ((List{{"Health", 7.0f}, {"Police", 1.0f}, {"Education", 0.0f}}), Entries(m_pManager->m_mServiceSat));
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    // Richness counts from 1, so 0 and 5 lie just outside. Both trip the same upper-bound assert:
    // less one, 0 wraps round to a huge unsigned index. The getter then still returns 0.
    for (u32 richness : {0u, 5u})
    {
        m_pLog->Clear();
        EXPECT_EQ(0.0f, m_pManager->GetCitizenGlobalSat(richness));
        EXPECT_EQ(1u, m_pLog->CountAsserts("index out of range"));
        ASSERT_EQ(1u, m_pLog->CountAsserts());
        EXPECT_EQ("uRichnessIndex < m_vCitizenGlobalSat.size()", m_pLog->Conditions()[0]);
    }
}

TEST_F(CityBonusManager, WithNoBonusEverythingIsZeroOrEmpty)
{
    // A stale value that no building explains; computing with an empty list has to write 0 over
    // it.
    Type("water")->GetState().m_fBuyBonusPercent = 12.0f;
    m_pManager->ComputeCityBonus();
    // The global list keeps its four entries at 0, while the named tables checked next hold none
    // at all.
    EXPECT_EQ(4u, m_pManager->GetCitizenGlobalSatList().size());
    for (u32 richness = 1; richness <= 4; ++richness)
        EXPECT_EQ(0.0f, m_pManager->GetCitizenGlobalSat(richness));
    for (const scBonusTable* table :
         {&m_pManager->m_mServiceSat, &m_pManager->m_mTokens, &m_pManager->m_mCityConsumption,
          &m_pManager->m_mFirmProduction, &m_pManager->m_mFirmConsumption, &m_pManager->m_mFirmBuyPrice,
          &m_pManager->m_mFirmSellPrice})
        EXPECT_TRUE(table->empty());
    EXPECT_EQ(0.0f, Type("water")->GetState().m_fBuyBonusPercent);
    EXPECT_EQ(0.0f, m_pManager->GetServiceBonus("Health"));
    // The script export still shows every service of the citizen parameters, at 0.
    lua_State* L = luaL_newstate();
    // The expressions below call pairs, which comes from the base library.
    luaL_openlibs(L);
    lua_newtable(L);
    // Fills the table at the given index, here the top of the stack, and must leave the stack as
    // it found it, because lua_setglobal takes whatever is on top.
    m_pManager->FillLuaTable(L, -1);
    lua_setglobal(L, "Bonus");
    const struct
    {
        const char* expression;
        lua_Number value;
    } reads[] = {{"return Bonus.Citizen.Satisfaction.Services.Health", 0.0},
                 {"return Bonus.Citizen.Satisfaction.Services.Education", 0.0},
                 {"return Bonus.Citizen.Satisfaction.Global.R4", 0.0},
                 {"local n = 0 for _ in pairs(Bonus.Token) do n = n + 1 end return n", 0.0},
                 {"local n = 0 for _ in pairs(Bonus.Resource.FirmBuyPrice) do n = n + 1 end return n", 0.0}};
    for (const auto& read : reads)
    {
        // luaL_dostring gives 0 on success. With ASSERT, a failed expression ends the test before
        // its error text could be read as a value.
        ASSERT_EQ(0, luaL_dostring(L, read.expression)) << read.expression;
        EXPECT_EQ(read.value, lua_tonumber(L, -1)) << read.expression;
        lua_pop(L, 1);
    }
    lua_close(L);
}

TEST_F(CityBonusManager, ServiceLookUpIgnoresCase)
{
    // Set by hand in both spellings to show that case is ignored on either side: health is found
    // as Health, and Police as POLICE.
    m_pManager->m_mServiceSat = {{oxString("health"), 6.0f}, {oxString("Police"), 2.0f}};
    EXPECT_EQ(6.0f, m_pManager->GetServiceBonus("Health"));
    EXPECT_EQ(2.0f, m_pManager->GetServiceBonus("POLICE"));
    EXPECT_EQ(0.0f, m_pManager->GetServiceBonus("Fire"));
    // A null name is answered with 0, like an unknown one.
    EXPECT_EQ(0.0f, m_pManager->GetServiceBonus(nullptr));
}

TEST_F(CityBonusManager, ScriptTablesOfABuildingAndOfTheCity)
{
    // A building under construction separates the two exports: its own table still shows its
    // values, while the city's totals leave them out.
    ceEntity* building = Building(scBonusPercents()
                                      .CityConsumption({{"water", 10.0f}})
                                      .BuyPrice({{"coal", -2.0f}})
                                      .Services({{"Health", 4.0f}})
                                      .Tokens({{"Gold", 2.75f}})
                                      .Global({1.0f, 2.0f}),
                                  scnEConstructionState_CONSTRUCTING);
    m_pManager->ComputeCityBonus();
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // The component puts its values in a Bonus table inside the one given, whereas the manager
    // fills the given table directly; hence Entity.Bonus.Citizen but City.Citizen.
    BonusOf(building)->FillLuaTable(L, -1);
    lua_setglobal(L, "Entity");
    lua_newtable(L);
    m_pManager->FillLuaTable(L, -1);
    lua_setglobal(L, "City");
    // The token quantity 2.75 is cut to 2, not rounded to 3. In the last row, "or -1" tells an
    // absent entry from one that is 0, since lua_tonumber turns nil into 0 as well.
    const struct
    {
        const char* expression;
        lua_Number value;
    } reads[] = {
        // The building's values whether in service or not; quantities without fraction.
        {"return Entity.Bonus.Token.Gold", 2.0},
        {"return Entity.Bonus.Citizen.Satisfaction.Global.R2", 2.0},
        {"return Entity.Bonus.Citizen.Satisfaction.Services.Health", 4.0},
        {"return Entity.Bonus.Resource.CityConsumption.water", 10.0},
        {"return Entity.Bonus.Resource.FirmBuyPrice.coal", -2.0},
        {"return City.Citizen.Satisfaction.Global.R1", 0.0},
        {"return City.Citizen.Satisfaction.Services.Health", 0.0},
        {"return City.Resource.CityConsumption.water or -1", -1.0},
    };
    for (const auto& read : reads)
    {
        ASSERT_EQ(0, luaL_dostring(L, read.expression)) << read.expression;
        EXPECT_EQ(read.value, lua_tonumber(L, -1)) << read.expression;
        lua_pop(L, 1);
    }
    lua_close(L);
}

using CityBonusComponent = scCityBonusTest;

TEST_F(CityBonusComponent, APrototypeWithoutSectionIsReportedAndGivesNothing)
{
    ceEntity* building = Building({}, scnEConstructionState_NORMAL, false);
    // The Error comes while the building is created; the entity and its component are made all the
    // same.
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "scCoBonus::Create : invalid CityBonus in proto <test0.class>"));
    EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "SIM"));
    scCoBonus* bonus = BonusOf(building);
    ASSERT_NE(nullptr, bonus);
    EXPECT_EQ(nullptr, bonus->GetSection());
    // The component joins the list even without a section, so the manager has to cope with a null
    // section whenever it computes.
    EXPECT_EQ(1u, m_pManager->GetBonuses().size());
    EXPECT_EQ(0.0f, bonus->GetGlobalSat(0));
    EXPECT_EQ(0.0f, bonus->GetServiceSat("Health"));
    // Null and not an empty table, so a caller has to test the pointer.
    EXPECT_EQ(nullptr, bonus->GetTokens());
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    bonus->FillLuaTable(L, -1);
    // lua_getfield pushes nil for an absent field: without a section no Bonus table is added.
    lua_getfield(L, -1, "Bonus");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
    m_pManager->ComputeCityBonus();
    EXPECT_EQ(0.0f, m_pManager->GetCitizenGlobalSat(1));
}

TEST_F(CityBonusComponent, TheListFollowsTheComponentsAndTheCity)
{
    ceEntity* a = Building(scBonusPercents().CityConsumption({{"water", 10.0f}}));
    ceEntity* b = Building(scBonusPercents().CityConsumption({{"water", 20.0f}}));
    ASSERT_EQ(2u, m_pManager->GetBonuses().size());
    // Computed on arrival, when the second building was not in service yet.
    EXPECT_FLOAT_EQ(10.0f, m_pManager->GetCityConsumptionBonus("water"));
    m_pManager->ComputeCityBonus();
    // Both count now: 1.1 * 1.2 = 1.32, so 32 percent.
    EXPECT_FLOAT_EQ(32.0f, m_pManager->GetCityConsumptionBonus("water"));
    // Destroying the entity takes its bonus off the list. The ceEntity object itself stays in
    // m_vEntities, so b may still be passed to the call below.
    b->Disable();
    b->Destroy();
    ASSERT_EQ(1u, m_pManager->GetBonuses().size());
    EXPECT_EQ(BonusOf(a), m_pManager->GetBonuses()[0]);
    EXPECT_FLOAT_EQ(10.0f, m_pManager->GetCityConsumptionBonus("water")); // computed on leaving
    // Removing a component the list does not hold, or of another kind, changes nothing.
    m_pManager->OnComponentRemoved(b, BonusOf(a)->GetEntity()->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    EXPECT_EQ(1u, m_pManager->GetBonuses().size());
    // A new city or a reset empties it.
    EXPECT_TRUE(m_pManager->CanSave(0));
    // CanSave does more than answer: with the argument 0 it empties the list too.
    EXPECT_TRUE(m_pManager->GetBonuses().empty());
    // The component still exists but is no longer listed, so it is added by hand to give Reset
    // something to empty.
    m_pManager->OnComponentAdded(a, BonusOf(a));
    EXPECT_TRUE(m_pManager->Reset(3));
    EXPECT_TRUE(m_pManager->GetBonuses().empty());
}

TEST_F(CityBonusComponent, TheManagerShowsTheFirstHundredBonusesAsProperties)
{
    // One building more than the property paths reach.
    for (u32 i = 0; i < 101; ++i)
        Building(scBonusPercents().Tokens({{"Gold", 1.0f}}));
    ASSERT_EQ(101u, m_pManager->GetBonuses().size());
    m_pManager->ComputeCityBonus();
    // The limit of a hundred applies to the property paths; the totals count the last building as
    // well.
    EXPECT_FLOAT_EQ(101.0f, m_pManager->GetTokens("Gold"));
    const struct
    {
        const char* path;
        // The number in a path is the list index plus one, with at least two digits: 01 is index 0
        // and 100 is index 99, while 1 and 00 lead nowhere.
        s32 index; // -1: no such path
    } cases[] = {{"CityBonus/01", 0},   {"CityBonus/02", 1},  {"CityBonus/99", 98}, {"CityBonus/100", 99},
                 {"CityBonus/101", -1}, {"CityBonus/00", -1}, {"CityBonus/1", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        mpProperty* node = m_pManager->GetProperty(c.path);
        if (c.index < 0)
        {
            EXPECT_EQ(nullptr, node);
            continue;
        }
        ASSERT_NE(nullptr, node);
        // The node is not tied to a component: GetInstance finds it through the manager it is
        // handed.
        EXPECT_EQ(static_cast<void*>(m_pManager->GetBonuses()[c.index]),
                  node->GetInstance(static_cast<void*>(m_pManager.get())));
    }
    mpProperty* global = m_pManager->GetProperty("CityBonus/CitizenGlobalSatRichness");
    ASSERT_NE(nullptr, global);
    ASSERT_NE(nullptr, global->GetVariable(m_pManager.get()));
    // With a shorter list the paths past its end show nothing.
    ceTestWorld::DestroyEntities(m_vEntities);
    // The node for the path is still there with an empty list, but its instance is null, so a
    // caller must check the instance and not just the node.
    mpProperty* first = m_pManager->GetProperty("CityBonus/01");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(nullptr, first->GetInstance(static_cast<void*>(m_pManager.get())));
}
