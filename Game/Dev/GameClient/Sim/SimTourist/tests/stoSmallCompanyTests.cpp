#include <gtest/gtest.h>

#include <lua.h>
#include <lauxlib.h>

#include "cmeMessage.h"
#include "scBudgetManager.h"
#include "scuCultureManager.h"
#include "stoBooksWorld.h"

namespace
{
class SmallCompanyBooks : public stoBooksWorld
{
protected:
    // An entity with a small company and a company agent, the parts added, joined
    // to a company of its own.
    ceEntity* NewBuilding(std::vector<std::string> parts, f32 upkeep = 0.0f,
                          const std::vector<cePrototypeSection*>& sections = {})
    {
        parts.insert(parts.end(), {"STOCOGEMTOURISMSMALLCOMPANY", "SGMCOCOMPANYAGENT", "SACOSIMALERT"});
        std::vector<cePrototypeSection*> all = sections;
        all.push_back(Upkeep(upkeep));
        ceEntity* entity = NewEntity(parts, all);
        JoinCompany(entity);
        return entity;
    }
    static stoCoGemTourismSmallCompany* Books(const ceEntity* entity)
    {
        return Of<stoCoGemTourismSmallCompany>(entity);
    }
    static stoBooksAccount* AccountOf(const ceEntity* entity)
    {
        return static_cast<stoBooksAccount*>(Books(entity)->GetAccount());
    }
    static stoGemCashFlowRecord Record(f32 gu, f32 tsu, f32 hs, f32 as, f32 bs, f32 ms, f32 hsales, f32 asales,
                                       f32 gross)
    {
        stoGemCashFlowRecord r;
        r.m_fGlobalUpkeeps = gu;
        r.m_fTimeSlotUpkeeps = tsu;
        r.m_fHotelSalaries = hs;
        r.m_fActivitySalaries = as;
        r.m_fBarrackSalaries = bs;
        r.m_fMiscSalaries = ms;
        r.m_fHotelSales = hsales;
        r.m_fActivitySales = asales;
        r.m_fGrossBalance = gross;
        return r;
    }
    static void ExpectRecord(const stoGemCashFlowRecord& expected, const stoGemCashFlowRecord& actual)
    {
        const f32 stoGemCashFlowRecord::*fields[] = {
            &stoGemCashFlowRecord::m_fGlobalUpkeeps,   &stoGemCashFlowRecord::m_fTimeSlotUpkeeps,
            &stoGemCashFlowRecord::m_fHotelSalaries,   &stoGemCashFlowRecord::m_fActivitySalaries,
            &stoGemCashFlowRecord::m_fBarrackSalaries, &stoGemCashFlowRecord::m_fMiscSalaries,
            &stoGemCashFlowRecord::m_fHotelSales,      &stoGemCashFlowRecord::m_fActivitySales,
            &stoGemCashFlowRecord::m_fBarrackSales,    &stoGemCashFlowRecord::m_fMiscSales,
            &stoGemCashFlowRecord::m_fGrossBalance};
        for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i)
            EXPECT_EQ(expected.*fields[i], actual.*fields[i]) << "field " << i;
    }
};

// 100 a month is 3.3333333 a day: whole units accrue, the fraction is carried and
// moves as a unit once it reaches 1. A negative monthly upkeep books nothing and is
// reported once; a carry read below 0 starts again from 0.
TEST_F(SmallCompanyBooks, DailyAccrualCarriesTheFractions)
{
    struct Row
    {
        const char* name;
        f32 perMonth;
        f32 carryBefore;
        u32 days;
        f32 accrued;
        f32 carry;
        u32 errors;
    };
    const Row rows[] = {
        {"three days", 100.0f, 0.0f, 3, 9.0f, 0.99999976f, 0}, {"four days", 100.0f, 0.0f, 4, 13.0f, 0.33333302f, 0},
        {"a whole amount", 60.0f, 0.0f, 5, 10.0f, 0.0f, 0},    {"negative upkeep", -30.0f, 0.0f, 4, 0.0f, 0.0f, 1},
        {"negative carry", 15.0f, -0.25f, 1, 0.0f, 0.5f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        auto* books = Books(NewBuilding({}, row.perMonth));
        books->SetAccrued(0.0f, row.carryBefore, 0.0f, 0.0f);
        for (u32 day = 0; day < row.days; ++day)
            books->OnNewDay(day + 1 == 30);
        EXPECT_EQ(row.accrued, books->GetAccruedUpkeep());
        EXPECT_EQ(row.carry, books->GetUpkeepCarry());
        EXPECT_GE(books->GetUpkeepCarry(), 0.0f);
        EXPECT_EQ(row.errors, m_pLog->Count(oxLogType_ERROR));
    }
}

// Salaries follow the budget manager's salary of the job provider: 90 a month is 3
// a day; a negative salary books nothing and is reported once.
TEST_F(SmallCompanyBooks, DailySalariesFromTheBudgetManager)
{
    struct Row
    {
        const char* name;
        f32 salary; // per job of the one culture
        f32 accrued;
        u32 errors;
    };
    const Row rows[] = {{"45 for each of 2 workers", 45.0f, 6.0f, 0}, {"negative salary", -300.0f, 0.0f, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto cultures = std::make_unique<scuCultureManager>();
        scuConfigCulture culture;
        culture.m_uIndex = 0;
        culture.m_uRichness = 1;
        culture.m_fStandardSalary = row.salary;
        cultures->AddConfigCulture(culture);
        scuCultureManager::s_uNbCultures = 1;
        auto budget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(budget->Init());
        ceEntity* entity = NewBuilding({"STOCOGEMTOURISMJOBPROVIDER"});
        stoGemTourismJob job; // two workers of type 1
        job.m_uTypeId = 1;
        job.m_uMaxWorkers = 2;
        job.m_uCurrentJobs = 2;
        Of<stoCoGemTourismJobProvider>(entity)->m_vJobs.push_back(job);
        m_pLog->Clear();
        Books(entity)->OnNewDay(false);
        Books(entity)->OnNewDay(false);
        EXPECT_EQ(row.accrued, Books(entity)->GetAccruedSalaries());
        EXPECT_EQ(0.0f, Books(entity)->GetSalaryCarry());
        EXPECT_EQ(row.errors, m_pLog->Count(oxLogType_ERROR));
        budget->Exit();
        budget.reset();
        cultures.reset();
        scuCultureManager::s_uNbCultures = 0;
    }
}

// The cash flow of each kind of building: the accrued salaries go to the column
// of each of its kinds, or to MiscSalaries for none; the building's cashed income
// and slot upkeep are taken and reset; the account books the entity.
TEST_F(SmallCompanyBooks, CashFlowByBuildingKind)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> parts;
        stoGemCashFlowRecord expected;
    };
    const std::vector<Row> rows = {
        {"activity outside any domain", {"STOCOTOURISTACTIVITY"}, Record(10, 20, 0, 30, 0, 0, 0, 120, 60)},
        {"hotel and activity",
         {"STOCOTOURISTHOTEL", "STOCOTOURISTACTIVITY"},
         Record(10, 20, 30, 30, 0, 0, 50, 120, 80)},
        {"barrack", {"STOCOWORKERBARRACK"}, Record(10, 0, 0, 0, 30, 0, 0, 0, -40)},
        {"none of the three", {}, Record(10, 0, 0, 0, 0, 30, 0, 0, -40)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<cePrototypeSection*> sections;
        for (const std::string& part : row.parts)
            if (part == "STOCOTOURISTACTIVITY")
                sections.push_back(ActivitySection(20));
        ceEntity* entity = NewBuilding(row.parts, 0.0f, sections);
        auto* activity = Of<stoCoTouristActivity>(entity);
        auto* hotel = Of<stoCoTouristHotel>(entity);
        if (activity)
        {
            activity->AddIncome(120.0);
            activity->AddUpkeep(20.0);
        }
        if (hotel)
            hotel->AddIncome(50.0);
        auto* books = Books(entity);
        books->SetAccrued(10.0f, 0.5f, 30.0f, 0.25f);
        books->UpdateCashFlow();
        ExpectRecord(row.expected, books->GetLastCashFlow());
        ExpectRecord(row.expected, books->GetCurrentPeriod());
        ExpectRecord(row.expected, books->GetOwnCurrentPeriod());
        EXPECT_EQ(0.0f, books->GetAccruedUpkeep());
        EXPECT_EQ(0.0f, books->GetAccruedSalaries());
        EXPECT_EQ(0.5f, books->GetUpkeepCarry());
        EXPECT_EQ(0.25f, books->GetSalaryCarry());
        if (activity)
        {
            EXPECT_EQ(0.0, activity->GetIncomeToBeCashed());
            EXPECT_EQ(0.0, activity->GetUpkeepToBePaid());
        }
        if (hotel)
        {
            EXPECT_EQ(0.0, hotel->GetIncomeToBeCashed());
        }
        ASSERT_EQ(1u, AccountOf(entity)->m_vpEntities.size());
        EXPECT_EQ(entity, AccountOf(entity)->m_vpEntities[0]);
        // A second gathering adds only what came since.
        books->UpdateCashFlow();
        EXPECT_EQ(row.expected.m_fGrossBalance, books->GetCurrentPeriod().m_fGrossBalance);
        EXPECT_EQ(0.0f, books->GetLastCashFlow().m_fGrossBalance);
    }
}

// Without an account nothing is gathered and the accrued amounts keep growing.
TEST_F(SmallCompanyBooks, WithoutAccountNothingIsGathered)
{
    ceEntity* entity = NewEntity({"STOCOGEMTOURISMSMALLCOMPANY", "SGMCOCOMPANYAGENT"}, {Upkeep(90.0f)});
    auto* books = Books(entity);
    books->OnNewDay(false);
    books->UpdateCashFlow();
    EXPECT_EQ(3.0f, books->GetAccruedUpkeep());
    EXPECT_EQ(0.0f, books->GetCurrentPeriod().m_fGlobalUpkeeps);
}

// A member of a domain hands its cash flow to the domain's company, which gathers
// its members' when it gathers its own and hands the sum to the account.
TEST_F(SmallCompanyBooks, DomainGathersItsMembersAndHandsTheSumOn)
{
    auto* domainSection = new stoPsGemDomain();
    domainSection->m_strName = "Peak";
    ceEntity* domainEntity = NewBuilding({"STOCOGEMDOMAIN", "STOCOTOURISTACTIVITY", "STOCOGEMTOURISMJOBPROVIDER"}, 0.0f,
                                         {domainSection, ActivitySection(20)});
    auto* domain = Of<stoCoGemDomain>(domainEntity);
    ceEntity* member = NewBuilding({"STOCOTOURISTACTIVITY"}, 0.0f, {ActivitySection(10, 1, "Peak")});
    auto* activity = Of<stoCoTouristActivity>(member);
    domain->OnChildAdded(member, activity, nullptr);
    ASSERT_EQ(domain, activity->GetParentDomain());
    activity->AddIncome(40.0);
    Books(member)->SetAccrued(5.0f, 0.0f, 0.0f, 0.0f);
    Books(domainEntity)->SetAccrued(7.0f, 0.0f, 0.0f, 0.0f);

    Books(domainEntity)->UpdateCashFlow();
    EXPECT_EQ(35.0f, Books(member)->GetCurrentPeriod().m_fGrossBalance);
    EXPECT_EQ(28.0f, Books(domainEntity)->GetCurrentPeriod().m_fGrossBalance);
    EXPECT_EQ(-7.0f, Books(domainEntity)->GetOwnCurrentPeriod().m_fGrossBalance);
    EXPECT_TRUE(AccountOf(member)->m_vpEntities.empty());
    ASSERT_EQ(1u, AccountOf(domainEntity)->m_vpEntities.size());
}

// A park entrance its domain refuses: every period but the total is emptied, the
// accrued amounts stay and nothing is handed on.
TEST_F(SmallCompanyBooks, RefusedParkEntranceKeepsOnlyItsTotal)
{
    auto* section = new stoPsParkEntrance();
    section->m_bDomainEnabled = true;
    section->m_strParentDomain = "Peak";
    ceEntity* entity =
        NewEntity({"STOCOPARKENTRANCE", "STOCOGEMTOURISMSMALLCOMPANY", "SGMCOCOMPANYAGENT"}, {section, Upkeep(0.0f)});
    // Another relevant member listed first: the company's entrance is that one.
    stoBooksCompany* company = JoinCompany(NewEntity({"STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"}));
    Join(entity, company);
    auto* books = Books(entity);
    books->SetAccrued(4.0f, 0.5f, 6.0f, 0.0f);
    books->EditCurrentPeriod().m_fGrossBalance = 9.0f;
    books->EditPreviousPeriod().m_fGrossBalance = 3.0f;
    books->ResetCashFlow();
    books->EditCurrentPeriod().m_fHotelSales = 2.0f;
    books->UpdateCashFlow();
    EXPECT_EQ(0.0f, books->GetCurrentPeriod().m_fHotelSales);
    EXPECT_EQ(0.0f, books->GetPreviousPeriod().m_fGrossBalance);
    EXPECT_EQ(0.0f, books->GetOwnPreviousPeriod().m_fGrossBalance);
    EXPECT_EQ(9.0f, books->GetTotalPeriod().m_fGrossBalance);
    EXPECT_EQ(4.0f, books->GetAccruedUpkeep());
    EXPECT_EQ(6.0f, books->GetAccruedSalaries());
    EXPECT_TRUE(company->Books()->m_vpEntities.empty());
}

// The turn end rolls the periods; "CompanyDifficulty" shows for a losing building
// while the setting is on, but not for a full barrack.
TEST_F(SmallCompanyBooks, ResetCashFlowRollsThePeriodsAndTheDifficultyAlert)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> parts;
        u32 places; // of the barrack's worker type
        bool setting;
        f32 balance;
        bool shown;
    };
    const std::vector<Row> rows = {
        {"hotel, setting on", {"STOCOTOURISTHOTEL"}, 0, true, -5.0f, true},
        {"hotel, setting off", {"STOCOTOURISTHOTEL"}, 0, false, -5.0f, false},
        {"hotel in profit", {"STOCOTOURISTHOTEL"}, 0, true, 5.0f, false},
        {"barrack with free places", {"STOCOWORKERBARRACK"}, 2, true, -5.0f, true},
        {"full barrack", {"STOCOWORKERBARRACK"}, 0, true, -5.0f, false},
        {"no tourism building", {}, 0, true, -5.0f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<cePrototypeSection*> sections;
        if (row.places)
        {
            auto* barrack = new stoPsWorkerBarrack();
            stoBarrackTypeProto type;
            type.m_uTypeId = 1;
            type.m_uMaxWorkers = row.places;
            barrack->m_vTypes.push_back(type);
            sections.push_back(barrack);
        }
        ceEntity* entity = NewBuilding(row.parts, 0.0f, sections);
        m_pTourism->SetShowCompanyDifficultyIcon(row.setting);
        // Shown before: the turn end must take it away when it does not apply.
        Of<saCoSimAlert>(entity)->Add(oxFixedString("CompanyDifficulty"), nullptr);
        auto* books = Books(entity);
        books->EditCurrentPeriod().m_fGrossBalance = 7.0f;
        books->ResetCashFlow();
        books->EditCurrentPeriod().m_fGrossBalance = row.balance;
        books->EditCurrentPeriod().m_fHotelSales = 1.0f;
        books->ResetCashFlow();
        EXPECT_EQ(row.balance, books->GetPreviousPeriod().m_fGrossBalance);
        EXPECT_EQ(7.0f + row.balance, books->GetTotalPeriod().m_fGrossBalance);
        EXPECT_EQ(0.0f, books->GetCurrentPeriod().m_fHotelSales);
        EXPECT_EQ(row.shown ? std::vector<std::string>{"CompanyDifficulty"} : std::vector<std::string>{},
                  AlertNames(entity));
    }
}

// A domain's own activity with dynamic parameters: the upkeep grows with the
// capacity above the section's; without electricity it adds nothing.
TEST_F(SmallCompanyBooks, ExtraMonthlyUpkeepFollowsTheCapacityAboveTheSection)
{
    struct Row
    {
        const char* name;
        f32 electricity;
        u32 maxClients;
        f32 extra;
    };
    const Row rows[] = {
        {"60 of 40", 100.0f, 60, 120.0f},
        {"no electricity", 0.0f, 60, 0.0f},
        {"below the section", 100.0f, 30, 0.0f},
    };
    stoPsDynamicActivityParameters dynamic;
    dynamic.m_bDefined = true;
    dynamic.m_fUpkeepIncreasePercentage = 2.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ceEntity* entity = NewBuilding({"STOCOTOURISTACTIVITY"}, 300.0f, {ActivitySection(40)});
        auto* activity = Of<stoCoTouristActivity>(entity);
        activity->SetDynamicParameters(&dynamic);
        activity->SetElecCoverage(row.electricity);
        activity->SetWasteCoverage(100.0f);
        activity->SetNbMaxClients(row.maxClients);
        EXPECT_EQ(row.extra, Books(entity)->GetExtraMonthlyUpkeep());
        activity->SetDynamicParameters(nullptr);
    }
}

// The company line is looked up once; once its entity has left the company it is
// dropped, never read, and not looked up again.
TEST_F(SmallCompanyBooks, CompanyLineIsDroppedWhenItLeaves)
{
    ceEntity* entity = NewBuilding({});
    sgmCompany* company = Of<sgmCoCompanyAgent>(entity)->GetCompany();
    ceEntity* lineEntity = NewEntity({"STCOTRANSPORTLINE", "SGMCOCOMPANYAGENT"});
    Join(lineEntity, company);
    auto* books = Books(entity);
    EXPECT_EQ(0.0f, books->GetExtraMonthlyUpkeep());
    EXPECT_EQ(1, books->GetLineSearchState());
    EXPECT_EQ(Of<stCoTransportLine>(lineEntity), books->GetCompanyLine());
    // The line goes first, as the city's gems manager takes its agent out.
    company->RemoveMember(Of<sgmCoCompanyAgent>(lineEntity));
    lineEntity->Disable();
    lineEntity->Destroy();
    books->OnNewDay(false);
    EXPECT_EQ(nullptr, books->GetCompanyLine());
    EXPECT_EQ(-1, books->GetLineSearchState());
    // A line joining later is not looked for.
    Join(NewEntity({"STCOTRANSPORTLINE", "SGMCOCOMPANYAGENT"}), company);
    EXPECT_EQ(0.0f, books->GetExtraMonthlyUpkeep());
    EXPECT_EQ(nullptr, books->GetCompanyLine());
}

// The Lua table "GemCompany": three periods by their keys and the accrued upkeep.
TEST_F(SmallCompanyBooks, LuaTableHoldsThePeriodsAndTheUpkeep)
{
    auto* books = Books(NewBuilding({}));
    books->EditCurrentPeriod().m_fHotelSales = 12.0f;
    books->EditPreviousPeriod().m_fGrossBalance = -3.0f;
    books->SetAccrued(8.0f, 0.0f, 0.0f, 0.0f);
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    cmeMessage message(13, books->GetEntity());
    message.SetParam<lua_State*>(0, L);
    books->OnMessage(0, message);
    lua_getfield(L, -1, "GemCompany");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "Upkeep");
    EXPECT_EQ(8.0, lua_tonumber(L, -1));
    lua_pop(L, 1);
    const struct
    {
        const char* table;
        const char* key;
        f64 value;
    } reads[] = {{"CurrentPeriod", "HotelSales", 12.0},
                 {"PreviousPeriod", "GrossBalance", -3.0},
                 {"TotalPeriod", "MiscSales", 0.0}};
    for (const auto& read : reads)
    {
        lua_getfield(L, -1, read.table);
        ASSERT_TRUE(lua_istable(L, -1)) << read.table;
        lua_getfield(L, -1, read.key);
        EXPECT_TRUE(lua_isnumber(L, -1)) << read.key;
        EXPECT_EQ(read.value, lua_tonumber(L, -1)) << read.key;
        lua_pop(L, 2);
    }
    lua_close(L);
}

// The property paths of the section and the three periods.
TEST_F(SmallCompanyBooks, PropertyPaths)
{
    auto* books = Books(NewBuilding({}, 45.5f));
    books->EditCurrentPeriod().m_fActivitySales = 3.5f;
    books->EditPreviousPeriod().m_fGrossBalance = -2.0f;
    EXPECT_EQ("45.5", stoPropertyText(*books, "GemTourismSmallCompany/Prototype/UpkeepCostPerMonth"));
    EXPECT_EQ("3.5", stoPropertyText(*books, "GemTourismSmallCompany/CurrentPeriod/ActivitySales"));
    EXPECT_EQ("-2", stoPropertyText(*books, "GemTourismSmallCompany/PreviousPeriod/GrossBalance"));
    EXPECT_EQ("0", stoPropertyText(*books, "GemTourismSmallCompany/TotalPeriod/GrossBalance"));
    EXPECT_FALSE(stoSetPropertyText(*books, "GemTourismSmallCompany/CurrentPeriod/ActivitySales", "9"));
}
} // namespace
