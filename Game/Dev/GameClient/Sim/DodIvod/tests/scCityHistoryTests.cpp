// The city history: the Lua bonuses of the city information, the history's
// property paths and Lua export, the figures gathered from the managers, and the
// faults the gathering meets in the city's data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "csLuaState.h"
#include "csScriptManager.h"
#include "sbSimLinks.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"
#include "scCityHistoryTestSupport.h"
#include "scCityManager.h"
#include "scFirmsStats.h"
#include "scHistoCity.h"
#include "scHistoFigures.h"
#include "scHistoStep.h"
#include "scHistoryManager.h"
#include "sczSatisfactionSummary.h"
#include "scuCultureManager.h"
#include "srsResourceType.h"

namespace
{
// A city of its own: cultures of the given richness ids, a budget from a design,
// a script manager and a city manager (not initialised) for the city information.
class CityHistoryCity : public scBudgetTest
{
protected:
    // Runs after failed tests too, so each part is taken down only if it was made. The budget and
    // city go before the cultures, the script manager after them, and the base fixture last.
    void TearDown() override
    {
        if (m_pBudget)
            m_pBudget->Exit();
        m_pBudget.reset();
        m_pCity.reset();
        if (m_pCultures)
        {
            m_pCultures->Stop();
            m_pCultures->Exit();
        }
        m_pCultures.reset();
        if (m_bScripts)
            csScriptManager::s_DestroyInstance();
        scBudgetTest::TearDown();
    }
    void MakeCultures(const std::vector<u32>& ids)
    {
        const std::filesystem::path folder = m_Install / "cultures";
        std::filesystem::create_directories(folder);
        // Writes one file per id, with the position as index and the id as richness. Each stream
        // is a temporary that closes at the end of its statement, so the files are complete on
        // disk before the manager ignites.
        for (u32 i = 0; i < (u32)ids.size(); ++i)
            std::ofstream(folder / ("Culture" + std::to_string(i) + ".xml"))
                << "<Culture><Index>" << i << "</Index><Richness>" << ids[i] << "</Richness></Culture>";
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(folder.string().c_str());
        m_pCultures->Init();
        ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
        // Checks that every file gave a richness of its own; the tests rely on this count for the
        // size of the lists they expect.
        ASSERT_EQ(ids.size(), m_pCultures->GetNbRichness());
    }
    // The game's city design with each text of cut removed.
    void MakeBudget(const std::vector<std::string>& cut = {})
    {
        std::string design = GameDesign("City");
        for (const std::string& text : cut)
        {
            const size_t at = design.find(text);
            // If the design's wording changes, a cut would otherwise remove nothing and the fault
            // tests would run on an intact design. Just the first occurrence of each text is
            // erased.
            ASSERT_NE(std::string::npos, at) << text;
            design.erase(at, text.size());
        }
        // Both designs have to be in place before the budget manager's Init, which the city
        // account checked below depends on.
        WriteDesign("City", design);
        WriteDesign("Company", GameDesign("Company"));
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        ASSERT_NE(nullptr, m_pBudget->GetCityAccount());
    }
    void MakeScripts(const char* text)
    {
        ASSERT_NE(nullptr, csScriptManager::s_CreateInstance());
        // The flag is set before the script runs, so that TearDown destroys the shared instance
        // even when the text fails to run.
        m_bScripts = true;
        if (text)
        {
            ASSERT_TRUE(csScriptManager::s_FindInstance()->GetLuaState()->DoString(text));
        }
    }
    // The count function stands in for the culture manager, so the city information can be sized
    // without calling MakeCultures. It captures the number by value because it outlives this call.
    // The records then have the ids 1 to cultures.
    void MakeCity(u32 cultures)
    {
        m_pCity = std::make_unique<scCityManager>(nullptr);
        m_pCity->GetCityInfos().SetCultureCountFunction([cultures] { return cultures; });
        m_pCity->GetCityInfos().FitToCultures();
    }
    // Needs MakeScripts first, because the instance is dereferenced without a check.
    lua_State* L() const { return csScriptManager::s_FindInstance()->GetLuaState()->GetCState(); }
    static oxFixedString Name(const char* text)
    {
        oxFixedString name;
        name = text;
        return name;
    }

    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<scCityManager> m_pCity;
    // The script manager is a shared instance and not a member, so this flag is what tells
    // TearDown that there is one to destroy.
    bool m_bScripts = false;
};

class CityHistoryInfo : public CityHistoryCity
{};
class CityHistoryHistory : public CityHistoryCity
{};
class CityHistoryFaults : public CityHistoryCity
{};
// These tests call the filling functions directly on plain records and need no managers, so the
// simpler base fixture is enough.
class CityHistoryFigures : public sbSimTest
{};
} // namespace

// The bonuses are read from Lua and copied into each record. A missing number counts as 0 without
// an error, while a missing table, a raised Lua error or a missing state gives 0 and one error for
// each of the two values.
TEST_F(CityHistoryInfo, TheLuaBonusesReachEveryRecord)
{
    const struct
    {
        const char* name;
        const char* script; // null: no script manager
        f32 prices;
        f32 bonus;
        const char* error; // a part of each error, "" for none
        size_t errors;
    } cases[] = {
        {"both", "Citizens = {Satisfaction = {PricesBonusMalus = 40, GlobalSatResBonusMalus = -3}}", 40, -3, "", 0},
        {"no PricesBonusMalus", "Citizens = {Satisfaction = {GlobalSatResBonusMalus = 5}}", 0, 5, "", 0},
        {"no Citizens", "Citizens = nil", 0, 0, "Lua Citizens is null", 2},
        {"no Satisfaction", "Citizens = {Satisfaction = 3}", 0, 0, "Lua Satisfaction is null", 2},
        {"a Lua error",
         "Citizens = {Satisfaction = setmetatable({}, {__index = function() error('broken table') end})}", 0, 0,
         "broken table", 2},
        {"no Lua state", nullptr, 0, 0, "pState is null", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.script)
            MakeScripts(c.script);
        MakeCity(4);
        // The records start with other numbers, so a 0 afterwards shows that a failed read
        // overwrites the old bonus and does not leave it standing.
        for (u32 id = 1; id <= 4; ++id)
        {
            m_pCity->GetCityInfo(id)->m_fPricesSat = 55.0f;
            m_pCity->GetCityInfo(id)->m_fCitizenGlobalSatBonusRes = 66.0f;
        }
        tfRecordingLog log;
        m_pCity->UpdateCitizenBonusFromLUA();
        for (u32 id = 1; id <= 4; ++id)
        {
            EXPECT_EQ(c.prices, m_pCity->GetCityInfo(id)->m_fPricesSat) << id;
            EXPECT_EQ(c.bonus, m_pCity->GetCityInfo(id)->m_fCitizenGlobalSatBonusRes) << id;
        }
        EXPECT_EQ(c.errors, log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
        if (c.errors)
        {
            // Comparing this count with the same total as above means that every logged error must
            // carry the expected text.
            EXPECT_EQ(c.errors, log.CountIf([&](const tfRecordingLog::Record& r) {
                return r.m_sText.find(c.error) != std::string::npos;
            }));
        }
        // Each case begins without a city and without a script manager; the last one depends on
        // that for its missing state. Clearing the flag keeps TearDown from destroying the
        // instance a second time.
        m_pCity.reset();
        if (m_bScripts)
            csScriptManager::s_DestroyInstance();
        m_bScripts = false;
    }
}

TEST_F(CityHistoryInfo, EachValueIsReadOnceForFourRecords)
{
    // The Satisfaction table stays empty, so each lookup reaches __index, which counts it by key
    // and answers 7. A count of 1 with four records filled shows that the value is read once and
    // then copied, not fetched per record.
    MakeScripts("reads = {} Citizens = {Satisfaction = setmetatable({}, {__index = function(t, k) "
                "reads[k] = (reads[k] or 0) + 1 return 7 end})}");
    MakeCity(4);
    m_pCity->UpdateCitizenBonusFromLUA();
    lua_getglobal(L(), "reads");
    EXPECT_EQ(1.0, scHistoLuaNumber(L(), -1, "PricesBonusMalus"));
    EXPECT_EQ(1.0, scHistoLuaNumber(L(), -1, "GlobalSatResBonusMalus"));
    lua_pop(L(), 1);
    for (u32 id = 1; id <= 4; ++id)
        EXPECT_EQ(7.0f, m_pCity->GetCityInfo(id)->m_fPricesSat);
}

TEST_F(CityHistoryFaults, CityInformationOfAnIdOutsideTheCulturesIsNullAndLogged)
{
    MakeCity(4);
    // Ids start at 1, so with four cultures 0 and 5 lie just outside the range. The largest u32
    // would pass a signed comparison as -1.
    const struct
    {
        u32 id;
        bool found;
    } cases[] = {{0, false}, {1, true}, {4, true}, {5, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        tfRecordingLog log;
        EXPECT_EQ(c.found, m_pCity->GetCityInfo(c.id) != nullptr);
        EXPECT_EQ(c.found ? 0u : 1u, log.Count(oxLogType_ERROR));
    }
}

namespace
{
// A property path: whether it names a node, and its number (NaN: no value).
struct scPathCase
{
    const char* path;
    bool node;
    double value;
};
// Looks at the node and the value separately, because a path may name a node that currently has no
// value. NaN is unequal even to itself, so that case needs isnan in place of EXPECT_EQ.
template <class T>
void scExpectPaths(T& object, const std::vector<scPathCase>& cases)
{
    for (const scPathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.node, object.GetProperty(c.path) != nullptr);
        const double value = scHistoPropertyNumber(object, c.path);
        if (std::isnan(c.value))
        {
            EXPECT_TRUE(std::isnan(value));
        }
        else
        {
            EXPECT_EQ(c.value, value);
        }
    }
}
} // namespace

// Path numbers start at 1, so T2 is FirmsType[1]. A node can exist beyond the current list: T3 and
// R10 are found but have no value with two entries, while T11 and R11 are not found at all.
TEST_F(CityHistoryHistory, PathsStopAtTheEndsOfTheirLists)
{
    scHistoryManager history;
    ASSERT_TRUE(history.Init());
    // The test fills the current step directly through this reference, and the paths, which start
    // at the manager, must arrive at the same record.
    scHistoStep& step = *history.GetCityHistory().GetCurrentStep();
    step.FirmsType.resize(2);
    step.FirmsType[1].m_uNbFirm = 8;
    step.CitizenRichness.resize(2);
    step.CitizenRichness[1].NbCitizen = 12;
    step.Money.Cash = 250.0;
    history.GetCityHistory().GetGlobals().CurrentTurn = 3;
    const std::vector<scPathCase> cases = {
        {"HistoCity/Globals/CurrentTurn", true, 3},
        {"HistoCity/CurrentStep/Money/Cash", true, 250},
        {"HistoCity/CurrentStep/FirmsType/T2/NbFirm", true, 8},
        {"HistoCity/CurrentStep/FirmsType/T3/NbFirm", true, std::nan("")},
        {"HistoCity/CurrentStep/FirmsType/T11/NbFirm", false, std::nan("")},
        {"HistoCity/CurrentStep/CitizenRichness/R2/NbCitizen", true, 12},
        {"HistoCity/CurrentStep/CitizenRichness/R10/NbCitizen", true, std::nan("")},
        {"HistoCity/CurrentStep/CitizenRichness/R11/NbCitizen", false, std::nan("")},
        {"HistoCity/CurrentStep/TouristAll/NbTourist", false, std::nan("")},
    };
    scExpectPaths(history, cases);
    history.Exit();
}

// Steps behave like the other lists: S2 is Step[1], S3 and S64 name nodes without a value when
// there are two steps, and S65 names nothing. S1 exists and was left alone, so its Cash is a real
// 0 and not NaN.
TEST_F(CityHistoryHistory, ATurnReachesItsNumberAndEachOfItsSteps)
{
    scHistoTurn turn;
    turn.TurnNumber = 6;
    turn.Step.resize(2);
    turn.Step[1].Money.Cash = 75.0;
    turn.Step[1].CitizenRichness.resize(1);
    turn.Step[1].CitizenRichness[0].NbCitizen = 9;
    const std::vector<scPathCase> cases = {
        {"TurnNumber", true, 6},
        {"Step/S2/Money/Cash", true, 75},
        {"Step/S2/CitizenRichness/R1/NbCitizen", true, 9},
        {"Step/S1/Money/Cash", true, 0},
        {"Step/S3/Money/Cash", true, std::nan("")},
        {"Step/S64/Money/Cash", true, std::nan("")},
        {"Step/S65/Money/Cash", false, std::nan("")},
    };
    scExpectPaths(turn, cases);
    // The turn number can be shown through its path, but its variable must be flagged as
    // read-only.
    EXPECT_TRUE(turn.GetProperty("TurnNumber")->GetRawVariable()->HasFlag(mpEFlag_READONLY));
}

namespace
{
// Each row sets this before exporting, and the function below hands it out as the input manager's
// answer.
f32 s_fSecondsSinceUserEvent = 0.0f;
f32 SecondsSinceUserEvent() { return s_fSecondsSinceUserEvent; }
} // namespace

TEST_F(CityHistoryHistory, GlobalsShowTheSecondsSinceTheLastUserEvent)
{
    MakeScripts("Sim = {}");
    scHistoCity city;
    city.Init();
    lua_getglobal(L(), "Sim");
    const int sim = lua_gettop(L());
    sbSimLinks& links = sbSimLinks::s_Get();
    // The links are one shared object, so the previous function is kept here and put back at the
    // end. The loop uses EXPECT and not ASSERT, so a failed row does not skip that step.
    const sbSimLinks::SecondsSinceUserEventFn kept = links.m_pfnSecondsSinceUserEvent;
    struct Row
    {
        bool linked;
        f32 seconds;  // the input manager's answer
        double shown; // "Globals/CPUDeltaTimeLastUserEvent"
    };
    // All three rows export into the same Lua table. The first has no function linked and must
    // show 0 instead of 12.5; the next two show that each export asks again and replaces the
    // earlier number.
    for (const Row& row : {Row{false, 12.5f, 0.0}, Row{true, 12.5f, 12.5}, Row{true, 0.25f, 0.25}})
    {
        SCOPED_TRACE(row.seconds);
        links.m_pfnSecondsSinceUserEvent = row.linked ? &SecondsSinceUserEvent : nullptr;
        s_fSecondsSinceUserEvent = row.seconds;
        city.ExportToLua(L(), sim);
        EXPECT_EQ(row.shown, scHistoLuaNumber(L(), sim, "Globals/CPUDeltaTimeLastUserEvent"));
    }
    links.m_pfnSecondsSinceUserEvent = kept;
    lua_pop(L(), 1);
}

// The script puts its own entries in Sim beforehand: index 5, beyond the two exported levels, and
// Money.Extra. Both must outlive two exports, while Cash follows the record from 10 to 20.
TEST_F(CityHistoryHistory, ASecondExportKeepsWhatItDoesNotOverwrite)
{
    MakeScripts("Sim = {CitizenRichness = {[5] = {Kept = 1}}, Money = {Extra = 7}}");
    scHistoCity city;
    city.Init();
    scHistoStep& step = *city.GetCurrentStep();
    step.CitizenRichness.resize(2);
    step.CitizenRichness[1].NbCitizen = 30;
    step.Money.Cash = 10.0;
    lua_getglobal(L(), "Sim");
    const int sim = lua_gettop(L());
    for (double cash : {10.0, 20.0})
    {
        SCOPED_TRACE(cash);
        step.Money.Cash = cash;
        city.ExportToLua(L(), sim);
        // An export has to leave the Lua stack as it found it; the test goes on using sim as an
        // absolute index afterwards.
        EXPECT_EQ(sim, lua_gettop(L()));
        EXPECT_EQ(cash, scHistoLuaNumber(L(), sim, "Money/Cash"));
        EXPECT_EQ(7.0, scHistoLuaNumber(L(), sim, "Money/Extra"));
        // The numeric keys are fetched by hand because scHistoLuaNumber looks up string keys. With
        // entry 5 pushed, the list is at -2, and entry 2 is CitizenRichness[1], as Lua counts from
        // 1. The three pushed values are popped together.
        lua_getfield(L(), sim, "CitizenRichness");
        lua_rawgeti(L(), -1, 5);
        EXPECT_EQ(1.0, scHistoLuaNumber(L(), -1, "Kept"));
        lua_rawgeti(L(), -2, 2);
        EXPECT_EQ(30.0, scHistoLuaNumber(L(), -1, "NbCitizen"));
        lua_pop(L(), 3);
        EXPECT_EQ(0.0, scHistoLuaNumber(L(), sim, "Globals/CurrentTurn"));
        EXPECT_EQ(0.0, scHistoLuaNumber(L(), sim, "TouristAll/TouristSatisfaction/Park"));
        // The last two checks ask just that the numbers are present, since NaN stands for a
        // missing step in the path.
        EXPECT_FALSE(std::isnan(scHistoLuaNumber(L(), sim, "AllFirms/NbFirm")));
        EXPECT_FALSE(std::isnan(scHistoLuaNumber(L(), sim, "CitizenAll/CitizenSatisfaction/Global")));
    }
    lua_pop(L(), 1);
}

TEST_F(CityHistoryHistory, IgnitionPublishesSimAndKeepsWhatTheScriptsPutThere)
{
    MakeScripts("Sim = {Kept = 4, OnPreUpdate = function(self) end}");
    scHistoCity city;
    city.Init();
    city.Ignite();
    lua_getglobal(L(), "Sim");
    EXPECT_EQ(4.0, scHistoLuaNumber(L(), -1, "Kept"));
    lua_getfield(L(), -1, "OnPreUpdate");
    EXPECT_TRUE(lua_isfunction(L(), -1));
    lua_getfield(L(), -2, "__object");
    // __object holds the address of the csScriptTarget base, which can differ from that of the
    // scHistoCity itself. The cast to the base must come before the one to void* for the pointers
    // to match.
    EXPECT_EQ(static_cast<void*>(static_cast<csScriptTarget*>(&city)), lua_touserdata(L(), -1));
    lua_pop(L(), 3);
    city.Stop();
}

TEST_F(CityHistoryHistory, ASaveRightAfterInitHoldsNoTurn)
{
    scHistoCity city;
    // Turns are put in before Init so that the empty save also shows that Init drops them.
    city.GetTurns().resize(3);
    city.Init();
    city.GetStepRecord().Money.Cash = 5.0;
    auto out = NewWriter();
    ASSERT_TRUE(city.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    ASSERT_LE(4u, bytes.size());
    // The number of turns is the last thing saved, so a history without turns ends in four zero
    // bytes. The size check above keeps end() - 4 inside the buffer.
    EXPECT_EQ(std::vector<u8>(4, 0), std::vector<u8>(bytes.end() - 4, bytes.end()));
    scHistoCity loaded;
    loaded.Init();
    // Loading has to replace the turns already there, not add to them or leave them: two go in and
    // none remain. The Cash of 5 coming back shows that the step record was loaded as well.
    loaded.GetTurns().resize(2);
    auto in = ReaderOf(*out);
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_TRUE(loaded.GetTurns().empty());
    EXPECT_EQ(5.0, loaded.GetStepRecord().Money.Cash);
}

// The order matters: the cultures, budget and city must exist before FetchManagers links them, and
// Update then gathers from those links. The account lines are set beforehand with different
// amounts, so a mixed-up category would show.
TEST_F(CityHistoryHistory, AnUpdateGathersTheCityFigures)
{
    MakeCultures({1, 2, 3, 4});
    MakeBudget();
    MakeCity(4);
    m_pCity->GetCityInfo(2)->m_fImmigrationRate = 0.5f;
    scCityAccount& account = *m_pBudget->GetCityAccount();
    account.SetLine(Name("DEBT"), Name(""), 30.0);
    account.SetLine(Name("CITIZENTAX"), Name("R1"), 4.0);
    account.SetLine(Name("CITIZENTAX"), Name("R3"), 6.0);
    account.SetLine(Name("UPKEEP"), Name("TRANSPORT_ROAD"), 9.0);
    SetTurn(7);
    scHistoCity city;
    city.Init();
    tfRecordingLog log;
    city.FetchManagers();
    EXPECT_TRUE(city.IsLinked());
    ASSERT_TRUE(city.Update(0, 0));
    // Later updates refill this same step, so the reference also serves the checks after the
    // second and third Update.
    const scHistoStep& step = *city.GetCurrentStep();
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(7u, city.GetGlobals().CurrentTurn);
    EXPECT_EQ(30.0, step.Money.DebtRepayment);
    EXPECT_EQ(step.Money.DebtRepayment, step.Money.DebtCount);
    // The citizen tax is the sum over the richness lines: 4 for R1 and 6 for R3 make 10, and the
    // levels without an amount add nothing.
    EXPECT_EQ(10.0, step.Money.TotalCitizenIncomeTax);
    EXPECT_EQ(9.0, step.Money.PublicServicesExpense);
    EXPECT_EQ(account.GetMoney(), step.Money.Cash);
    EXPECT_EQ(step.Money.Cash + step.Money.CashFlow, step.Money.NextTurnForecastBalance);
    ASSERT_EQ(4u, step.TouristRichness.size());
    EXPECT_EQ(100.0f, step.TouristRichness[3].Satisfaction.Park);
    EXPECT_EQ(100.0f, step.TouristAll.Satisfaction.Hotel);
    ASSERT_EQ(4u, step.CitizenRichness.size());
    // Without citizens there is nothing to average, and satisfaction is recorded as 100 instead of
    // a division by 0.
    EXPECT_EQ(100.0f, step.CitizenAll.Satisfaction.Prices); // no citizens
    EXPECT_TRUE(step.FirmsType.empty());

    // The firm statistics are copied, the list fitted to the firm types.
    scFirmsStats& firms = m_pBudget->GetFirmsStats();
    firms.GetFirmTypes().resize(2);
    firms.GetFirmTypes()[1].m_uNbFirm = 6;
    firms.GetAllFirms().m_uNbFirm = 9;
    firms.GetAllFirms().m_dSales = 12.5;
    ASSERT_TRUE(city.Update(0, 0));
    ASSERT_EQ(2u, step.FirmsType.size());
    EXPECT_EQ(6u, step.FirmsType[1].m_uNbFirm);
    EXPECT_EQ(9u, step.FirmsAll.m_uNbFirm);
    EXPECT_EQ(12.5, step.FirmsAll.m_dSales);
    // The list must shrink with the firm types too, or an entry for a type that no longer exists
    // would stay in the record.
    firms.GetFirmTypes().resize(1);
    ASSERT_TRUE(city.Update(0, 0));
    EXPECT_EQ(1u, step.FirmsType.size());
}

TEST_F(CityHistoryFaults, MissingCategoriesAndTaxLinesCountZeroLoggedOnce)
{
    MakeCultures({1, 2, 3, 4});
    // Removes the DEBT category and two of the citizen tax lines, which makes three things that
    // FetchManagers cannot find: one category and the lines R2 and R4.
    MakeBudget({"<Category>DEBT<Type>EXPENSE</Type></Category>", "<SubCategory>R2</SubCategory>",
                "<SubCategory>R4</SubCategory>"});
    MakeCity(4);
    scHistoCity city;
    city.Init();
    tfRecordingLog log;
    city.FetchManagers();
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "scHistoCity::FetchManagers : no budget category \"DEBT\" in the city "
                                             "account, counted as 0"));
    EXPECT_EQ(2u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("in the budget category \"CITIZENTAX\"") != std::string::npos;
    }));
    // Missing entries are reported when the managers are fetched, and the two updates must add
    // nothing to this count; otherwise the same fault would be logged on every update.
    const size_t fetched = log.Count(oxLogType_ERROR);
    EXPECT_EQ(3u, fetched);
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(city.Update(0, 0));
    EXPECT_EQ(fetched, log.Count(oxLogType_ERROR));
    const scHistoStep& step = *city.GetCurrentStep();
    EXPECT_EQ(0.0, step.Money.DebtRepayment);
    EXPECT_EQ(0.0, step.Money.DebtCount);
    ASSERT_EQ(4u, step.CitizenRichness.size());
    // R2 and R4 have no tax line and count as 0. R1 and R3 still have theirs, but no amount was
    // set here, so they are 0 as well.
    for (const scHistoCitizen& record : step.CitizenRichness)
        EXPECT_EQ(0.0, record.TotalIncomeTax);
}

TEST_F(CityHistoryFaults, AScriptTableThatRaisesEndsTheExportLogged)
{
    // Money is empty, so the first value written to it calls __newindex and raises. The export
    // must catch that error, since it would otherwise leave through the calling C++ code.
    MakeScripts("Sim = {Money = setmetatable({}, {__newindex = function() error('read-only money') end})}");
    scHistoCity city;
    city.Init();
    city.GetCurrentStep()->TouristAll.NbTourist = 3;
    lua_getglobal(L(), "Sim");
    const int top = lua_gettop(L());
    tfRecordingLog log;
    city.ExportToLua(L(), top);
    // Even when the export breaks off in the middle of a table, the stack has to return to its
    // earlier height.
    EXPECT_EQ(top, lua_gettop(L()));
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("read-only money") != std::string::npos;
    }));
    // The parts before "Money" were exported.
    EXPECT_EQ(3.0, scHistoLuaNumber(L(), top, "TouristAll/NbTourist"));
    lua_pop(L(), 1);
}

TEST_F(CityHistoryFaults, RichnessIdsOutsideTheListAreSkipped)
{
    // Three ids make a list for 1 to 3, so id 4 has no place in it although it is one of the
    // cultures. It is logged once and skipped, and both richness lists keep three records.
    MakeCultures({1, 3, 4});
    MakeBudget();
    MakeCity(3);
    scHistoCity city;
    city.Init();
    tfRecordingLog log;
    city.FetchManagers();
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("richness id 4 is not among 1 to 3, skipped") != std::string::npos;
    }));
    ASSERT_TRUE(city.Update(0, 0));
    EXPECT_EQ(3u, city.GetCurrentStep()->CitizenRichness.size());
    EXPECT_EQ(3u, city.GetCurrentStep()->TouristRichness.size());
}

// Satisfaction is weighted by the citizens of each level: 25 at 40 and 75 at 80 give (1000 + 6000)
// / 100 = 70. In the third case the level with 10 has no citizens and does not pull the result
// down. With a total of 0 the result is 100.
TEST_F(CityHistoryFigures, TheWholeCityAveragesOverItsCitizens)
{
    const struct
    {
        const char* name;
        std::vector<u32> citizens;
        std::vector<f32> prices;
        u32 total;
        f32 expected;
        f32 reputation;
        f32 rate;
    } cases[] = {
        {"no citizens", {0, 0}, {40, 80}, 0, 100, 100, 0},
        {"25 and 75", {25, 75}, {40, 80}, 100, 70, 0, 0},
        {"an empty level adds nothing", {25, 0, 75}, {40, 10, 80}, 100, 70, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const u32 n = (u32)c.citizens.size();
        // The vector gets its full size at once, because the pointers collected below would dangle
        // if it grew.
        std::vector<scCityInfo> infos(n);
        oxVector<const scCityInfo*> pointers;
        oxVector<scHistoCitizen> richness(n);
        for (u32 i = 0; i < n; ++i)
        {
            infos[i].m_fPricesSat = c.prices[i];
            infos[i].m_fLifeCostSat = c.prices[i];
            infos[i].m_fTaxesSat = c.prices[i];
            pointers.push_back(&infos[i]);
            richness[i].NbCitizen = c.citizens[i];
            richness[i].NbTotalHomeSlot = 2;
            richness[i].TotalIncomeTax = 1.5;
        }
        scHistoCitizen all;
        scHistoAverageCitizens(all, richness, n, pointers, c.total);
        EXPECT_FLOAT_EQ(c.expected, all.Satisfaction.Prices);
        EXPECT_FLOAT_EQ(c.expected, all.Satisfaction.LifeCost);
        EXPECT_FLOAT_EQ(c.expected, all.Satisfaction.Taxes);
        EXPECT_FLOAT_EQ(c.reputation, all.PercentReputation);
        EXPECT_FLOAT_EQ(c.rate, all.ImmigrationRate);
        // Slots and taxes are plain sums over the levels, not weighted by citizens: three levels
        // give 6 slots and 4.5 of tax, even if a level is empty.
        EXPECT_EQ(2 * n, all.NbTotalHomeSlot);
        EXPECT_DOUBLE_EQ(1.5 * n, all.TotalIncomeTax);
    }
}

TEST_F(CityHistoryFigures, LayersPastTheSixthRecordZero)
{
    sczSatisfactionSummary summary;
    // Every category gets a different number, so the check on L6 shows which one it took: the
    // sixth, 10 + 5 = 15.
    for (u32 k = 0; k < sczSatisfactionSummary::E_CATEGORY_COUNT; ++k)
        summary.Categories[k] = 10.0f + (f32)k;
    summary.Prices = 4.0f;
    oxVector<oxFixedString> layers;
    for (const char* name : {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"})
    {
        oxFixedString layer;
        layer = name;
        layers.push_back(layer);
    }
    const struct
    {
        bool allSeven;
        f32 prices;
    } cases[] = {{true, 4.0f}, {false, 0.0f}};
    // Layers are matched to categories by their position in the list. L7 and L8 have no category
    // left and still get an entry, with 0. The flag decides whether Prices is taken from the
    // summary or recorded as 0; the layers come out the same either way.
    for (const auto& c : cases)
    {
        scHistoCitizen record;
        scHistoFillSatisfaction(record, &summary, layers, c.allSeven);
        ASSERT_EQ(8u, record.Satisfaction.LayerSat.size());
        EXPECT_EQ(15.0f, *record.Satisfaction.FindLayer("L6"));
        EXPECT_EQ(0.0f, *record.Satisfaction.FindLayer("L7"));
        EXPECT_EQ(0.0f, *record.Satisfaction.FindLayer("L8"));
        EXPECT_EQ(c.prices, record.Satisfaction.Prices);
    }
}

// The forecast balance is money plus cash flow, 100 - 30 = 70, and the forecast incomes and
// expenses repeat the current ones. A single Debt figure feeds both DebtRepayment and DebtCount.
TEST_F(CityHistoryFigures, MoneyFollowsTheAccountAndItsCategories)
{
    scHistoMoneySource source;
    source.Money = 100.0;
    source.CashFlow = -30.0;
    source.Income = 12.0;
    source.Expense = 42.0;
    source.Debt = 8.0;
    source.Upkeep = 5.0;
    source.CitizenTax = 7.0;
    source.FirmTax = 3.0;
    source.Demand = 11;
    scHistoMoney money;
    // Import and export start at 9 to show that filling sets them to 0 and does not skip them.
    money.ImportExpense = 9.0;
    money.ExportIncome = 9.0;
    scHistoFillMoney(money, source);
    const struct
    {
        const char* name;
        f64 value;
        f64 expected;
    } cases[] = {
        {"balance", money.NextTurnForecastBalance, 70.0},
        {"incomes", money.NextTurnForecastIncomes, money.CityIncome},
        {"expenses", money.NextTurnForecastExpenses, money.CityExpense},
        {"debt count", money.DebtCount, 8.0},
        {"debt", money.DebtRepayment, 8.0},
        {"upkeep", money.PublicServicesExpense, 5.0},
        {"import", money.ImportExpense, 0.0},
        {"export", money.ExportIncome, 0.0},
        {"citizen tax", money.TotalCitizenIncomeTax, 7.0},
        {"firm tax", money.TotalFirmTaxOnBenefit, 3.0},
        {"demand", (f64)money.ResourceTotalQtyDemand, 11.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.value) << c.name;
}

// First row: demand 15 less production 10 leaves 5 unsatisfied, production 10 less use 4 leaves 6
// over, and the contracts are 5 - 2 = 3 and 3 - 1 = 2. In the second row each difference is
// negative and must become 0, as it would wrap to a huge number in the unsigned fields.
TEST_F(CityHistoryFigures, ResourceDifferencesAreNeverNegative)
{
    const struct
    {
        s32 produced;
        s32 used;
        s32 demand;
        s32 imported;
        s32 importBase;
        s32 exported;
        s32 exportBase;
        u32 unsatisfied;
        u32 over;
        u32 importContract;
        u32 exportContract;
    } cases[] = {
        {10, 4, 15, 5, 2, 3, 1, 5, 6, 3, 2},
        {4, 10, 2, 1, 5, 0, 7, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.produced);
        srsResourceType type("wood");
        srsResourceTypeState& s = type.GetState();
        s.m_iCityProductionCurrent = c.produced;
        s.m_iCityConsumptionCurrent = c.used;
        s.m_iCityConsumptionTotalDemand = c.demand;
        s.m_iCityImport = c.imported;
        // Step counters 2 and 3 hold the import and export amounts that are subtracted from the
        // current ones to get the contract quantities.
        s.m_aiStepCounters[2] = c.importBase;
        s.m_iCityExport = c.exported;
        s.m_aiStepCounters[3] = c.exportBase;
        scHistoResourceData line;
        scHistoFillResource(line, type);
        EXPECT_EQ(c.unsatisfied, line.UnsatisfiedDemand);
        EXPECT_EQ(c.over, line.Overproduction);
        EXPECT_EQ(c.importContract, line.QtyImportContract);
        EXPECT_EQ(c.exportContract, line.QtyExportContract);
        EXPECT_STREQ("wood", line.ResourceName.c_str());
        EXPECT_EQ(5.0, line.UnitaryPrice);
    }
}

TEST_F(CityHistoryFigures, TouristsOfALevelHaveNoHotelOrActivityValue)
{
    scHistoTourist level;
    // Hotel starts at 9 so that the expected 0 proves that filling a level clears it. The city
    // record takes Stay from the 55 passed in and has 100 for the other three values.
    level.Satisfaction.Hotel = 9.0f;
    scHistoFillRichnessTourist(level, 3, 4);
    scHistoTourist all;
    scHistoFillCityTourist(all, 7, 8, 55.0f);
    const struct
    {
        const char* name;
        const scHistoTourist& record;
        f32 park, stay, hotel, activities;
        u32 tourists, slots;
    } cases[] = {{"level", level, 100, 0, 0, 0, 3, 4}, {"city", all, 100, 55, 100, 100, 7, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.park, c.record.Satisfaction.Park);
        EXPECT_EQ(c.stay, c.record.Satisfaction.Stay);
        EXPECT_EQ(c.hotel, c.record.Satisfaction.Hotel);
        EXPECT_EQ(c.activities, c.record.Satisfaction.Activities);
        EXPECT_EQ(c.tourists, c.record.NbTourist);
        EXPECT_EQ(c.slots, c.record.HotelSlotCount);
    }
}
