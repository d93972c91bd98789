// The city account: tax rates, the lines it books each update, the firm
// immigration curve, the design sections it reads and its chunk.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxString.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"
#include "TestSupport/scCityAccountOwners.h"

namespace
{
// Each account here is built from design text: the game's file or a patched copy of it is written
// to the test's own folder, and Init then reads it from there.
class CityAccountTest : public scBudgetTest
{
protected:
    // The game's City.xml with the City section replaced (when given).
    std::string CityDesign(const std::string& citySection) const
    {
        std::string text = GameDesign("City");
        const size_t begin = text.find("<City>");
        const size_t end = text.find("</City>");
        // Without both tags the text comes back unchanged, since the cuts below would otherwise
        // use a position that was not found.
        if (begin == std::string::npos || end == std::string::npos)
            return text;
        // The 7 is the length of the closing tag, so the cut starts just behind it. The other
        // sections of the file stay as the game has them.
        return text.substr(0, begin) + citySection + text.substr(end + 7);
    }
    // Writes the general rate, then one numbered element per entry, counted from 1: {"1", "2"}
    // with general "7" gives OnCitizenSalary 7, R1 1 and R2 2. Rates are passed as text so that a
    // row can also hold one that is no number.
    static std::string Rates(const std::vector<const char*>& rates, const char* general = "10")
    {
        std::string text = "<City><InitTaxPercent><OnCitizenSalary>" + std::string(general) + "</OnCitizenSalary>";
        for (size_t i = 0; i < rates.size(); ++i)
            text += "<OnCitizenSalaryR" + std::to_string(i + 1) + ">" + rates[i] + "</OnCitizenSalaryR" +
                    std::to_string(i + 1) + ">";
        return text + "</InitTaxPercent></City>";
    }
    std::unique_ptr<scCityAccount> NewCity(const std::string& design)
    {
        // The file must be in place before Init, which reads it. Each call overwrites the design
        // of the call before.
        WriteDesign("City", design);
        auto city = std::make_unique<scCityAccount>();
        // A failed Init is recorded, but the account is still returned. Tests that expect a
        // refusal build their account themselves instead.
        EXPECT_TRUE(city->Init());
        return city;
    }
    static oxFixedString N(const char* text) { return oxFixedString(text); }
    // Copies the rates into a standard vector so that a whole row can be compared in one
    // assertion.
    static std::vector<f32> RatesOf(const scCityAccount& city)
    {
        return std::vector<f32>(city.GetPercentTaxOnSalary().begin(), city.GetPercentTaxOnSalary().end());
    }
};
} // namespace

TEST_F(CityAccountTest, GameDesignFile)
{
    auto city = NewCity(GameDesign("City"));
    EXPECT_TRUE(city->IsKindOf(0));
    EXPECT_TRUE(city->IsKindOf(1));
    EXPECT_FALSE(city->IsKindOf(2));
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    // The categories exist as soon as the design is loaded, before any line has been booked.
    for (const char* name : {"CITIZENTAX", "FIRMTAX", "UPKEEP", "DEBT"})
        EXPECT_NE(nullptr, city->FindCategory(N(name))) << name;
    oxVector<oxFixedString> lines;
    city->GetSubCategoryNames(N("CITIZENTAX"), lines);
    // The citizen tax has one line for each of the four richness levels and a last one with an
    // empty name. The comparison covers the order too.
    EXPECT_EQ((oxVector<oxFixedString>{N("R1"), N("R2"), N("R3"), N("R4"), N("")}), lines);
    EXPECT_EQ(4u, city->GetPercentTaxOnSalary().size());
    EXPECT_EQ(2u, city->GetAllowedLoans().size());
    EXPECT_FALSE(city->GetFirmImmigrationRequirementPoints().empty());
}

TEST_F(CityAccountTest, TaxRates)
{
    auto city = NewCity(GameDesign("City"));
    struct Row
    {
        // Richness ids count from 1, so 2 is the second rate of the list.
        u32 id;
        f32 percent;
        f64 stored;
    };
    // Rates are held within 0 to 100: 150 is stored as 100 and -5 as 0, while a NaN, which no
    // comparison would catch, ends up as 0. 12.25 is exact in a float, so it can be compared as a
    // double.
    for (const Row& row : std::vector<Row>{
             {2, 150.0f, 100.0}, {2, -5.0f, 0.0}, {3, 12.25f, 12.25}, {4, std::numeric_limits<f32>::quiet_NaN(), 0.0}})
    {
        city->SetCitizenTaxOnSalary(row.id, row.percent);
        EXPECT_DOUBLE_EQ(row.stored, city->GetCitizenTaxOnSalaryPercent(row.id)) << row.percent;
    }
    // Sets the four levels and the default rate together; the default is what a level without a
    // rate of its own takes.
    city->SetAllCitizenTaxOnSalary(12.5f);
    EXPECT_EQ((std::vector<f32>{12.5f, 12.5f, 12.5f, 12.5f}), RatesOf(*city));
    EXPECT_FLOAT_EQ(12.5f, city->GetDefaultTaxOnSalaryPercent());
    // Ids 0 and past the levels: reported, 0, nothing stored.
    for (u32 id : {0u, 5u})
    {
        // Cleared for each id, so that the asserts found below belong to this id and not to the
        // one before.
        m_pLog->Clear();
        EXPECT_DOUBLE_EQ(0.0, city->GetCitizenTaxOnSalaryPercent(id));
        city->SetCitizenTaxOnSalary(id, 50.0f);
        EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "scCityAccount::GetCitizenTaxOnSalaryPercent: invalid richness id",
                                "m_vPercentTaxOnSalary.size() > uRichnessIndex"));
        EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "scCityAccount::SetCitizenTaxOnSalary: invalid richness id"));
        // The rejected 50 has reached no level: all four still hold 12.5.
        EXPECT_EQ((std::vector<f32>{12.5f, 12.5f, 12.5f, 12.5f}), RatesOf(*city));
    }
}

TEST_F(CityAccountTest, UpdateLinesBooksTaxesAndUpkeep)
{
    auto city = NewCity(CityDesign(Rates({"10", "20", "30", "40"})));
    // The four numbers are the standard salaries of richness 1 to 4. The owners are never handed
    // to the city, which finds them itself, so they have to stay alive over both updates.
    scCityAccountOwners owners({50.0f, 80.0f, 100.0f, 200.0f});
    owners.SetCitizens(1, 1000); // no citizen of richness 2: nothing booked
    owners.SetCitizens(3, 7);
    // This amount enters the cash flow directly and belongs to no line, which is why it shows up
    // in neither the income nor the expense.
    city->SetTokenBonusMalusCashFlow(7.0);
    std::vector<f64> received;
    // Connected before the first update to catch each emission. One UpdateLines gives one signal,
    // carrying the finished cash flow with the token amount included.
    city->GetCashFlowSignal().connect([&](f64 cashFlow) { received.push_back(cashFlow); });
    city->ResetTurn();
    city->UpdateLines();
    // For R1, 1000 citizens x 50 x 10 / 100 = 5000; for R3, 7 x 100 x 30 / 100 = 210. R2 has a
    // salary and a rate but nobody to pay, so its line is 0.
    struct Row
    {
        const char* category;
        const char* line;
        f64 amount;
    };
    // citizens x standard salary x rate / 100; the empty road, route and zone owners cost 0.
    const std::vector<Row> rows = {{"CITIZENTAX", "R1", 5000.0},
                                   {"CITIZENTAX", "R2", 0.0},
                                   {"CITIZENTAX", "R3", 210.0},
                                   {"UPKEEP", "TRANSPORT_ROAD", 0.0},
                                   {"UPKEEP", "TRANSPORT_BUS", 0.0},
                                   {"UPKEEP", "CITY_ZONE", 0.0},
                                   {"DEBT", "", 0.0}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(row.amount, city->GetLine(N(row.category), N(row.line))) << row.category << row.line;
    EXPECT_DOUBLE_EQ(5210.0, city->GetIncome());
    EXPECT_DOUBLE_EQ(0.0, city->GetExpense());
    // Income 5210 less expense 0, plus the 7 of the tokens, gives 5217.
    EXPECT_DOUBLE_EQ(5210.0 + 7.0, city->GetCashFlow());
    EXPECT_EQ((std::vector<f64>{city->GetCashFlow()}), received);
    // After a single update the mean has one sample and equals the cash flow.
    EXPECT_DOUBLE_EQ(city->GetCashFlow(), city->GetAvgCashFlowThisTurn());
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
    // A second update of the turn: another sample, the mean of both.
    owners.SetCitizens(3, 0);
    city->SetTokenBonusMalusCashFlow(0.0);
    city->ResetTurn();
    city->UpdateLines();
    EXPECT_DOUBLE_EQ(5000.0, city->GetCashFlow());
    // ResetTurn does not drop the samples: the mean takes in 5217 from the first update and 5000
    // from the second, giving 5108.5.
    EXPECT_DOUBLE_EQ((5217.0 + 5000.0) / 2.0, city->GetAvgCashFlowThisTurn());
    EXPECT_EQ(2u, received.size());
}

// A city without one of the owners books that owner's line as 0 and says so once.
TEST_F(CityAccountTest, MissingOwnerIsAnErrorOnceAndItsLineIsZero)
{
    struct Row
    {
        const char* owner;
        // Destroys one owner after all of them were set up, so the manager is already gone when
        // the first update looks for it.
        std::function<void(scCityAccountOwners&)> drop;
        // The citizen tax needs both the culture and the history manager and is 0 without either.
        // The other three owners have no part in it, so 100 x 50 x 10 / 100 = 500 is still booked.
        f64 citizenTax;
    };
    const std::vector<Row> rows = {
        {"culture manager", [](scCityAccountOwners& o) { o.m_pCultures.reset(); }, 0.0},
        {"history manager", [](scCityAccountOwners& o) { o.m_pHistory.reset(); }, 0.0},
        {"transport manager", [](scCityAccountOwners& o) { o.m_pRoads.reset(); }, 500.0},
        {"route manager", [](scCityAccountOwners& o) { o.m_pRoutes.reset(); }, 500.0},
        {"construction manager", [](scCityAccountOwners& o) { o.m_pConstruction.reset(); }, 500.0},
    };
    for (const Row& row : rows)
    {
        auto city = NewCity(CityDesign(Rates({"10", "20", "30", "40"})));
        scCityAccountOwners owners({50.0f, 80.0f, 100.0f, 200.0f});
        owners.SetCitizens(1, 100);
        row.drop(owners);
        // Cleared after the design is loaded, so only messages from the updates are counted.
        m_pLog->Clear();
        // The second update meets the same gap and must stay silent, hence one error after two
        // rounds.
        for (int update = 0; update < 2; ++update)
        {
            city->ResetTurn();
            city->UpdateLines();
        }
        EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR)) << row.owner;
        EXPECT_TRUE(m_pLog->Has(
            oxLogType_ERROR, ("scCityAccount::UpdateLines: no " + std::string(row.owner) + "; its line is 0").c_str()))
            << row.owner;
        EXPECT_DOUBLE_EQ(row.citizenTax, city->GetLine(N("CITIZENTAX"), N("R1"))) << row.owner;
        EXPECT_DOUBLE_EQ(row.citizenTax, city->GetIncome()) << row.owner;
    }
}

TEST_F(CityAccountTest, FirmImmigrationRequirement)
{
    // The second point is written in lower case and is ignored, as tag names are case-sensitive.
    // Its values of 7 and 7 would bend the curve below 100 citizens if it were read.
    auto city = NewCity(CityDesign(
        "<City><FirmImmigration><Requirement><CityFirmSatisfaction CitizenMax=\"100\" Val=\"10\"/>"
        "<cityfirmsatisfaction CitizenMax=\"7\" Val=\"7\"/><CityFirmSatisfaction CitizenMax=\"300\" Val=\"50\"/>"
        "</Requirement></FirmImmigration></City>"));
    struct Row
    {
        u32 citizens;
        f32 requirement;
    };
    // The curve runs straight from 0 at no citizens through the points and stays flat after the
    // last. 50 citizens lie halfway to (100, 10) and give 5; 200 lie halfway between (100, 10) and
    // (300, 50) and give 30.
    for (const Row& row : std::vector<Row>{{0, 0}, {50, 5}, {200, 30}, {300, 50}, {100000, 50}})
        EXPECT_FLOAT_EQ(row.requirement, city->GetFirmImmigrationRequirement(row.citizens)) << row.citizens;
    // Without any point the requirement is 100 for each count. 4000000000 is beyond a signed
    // 32-bit integer, so the count has to remain unsigned on its way through.
    auto none = NewCity(CityDesign("<City/>"));
    for (u32 citizens : {0u, 50u, 4000000000u})
        EXPECT_FLOAT_EQ(100.0f, none->GetFirmImmigrationRequirement(citizens));
}

TEST_F(CityAccountTest, DesignSections)
{
    struct Row
    {
        const char* what;
        std::string city;
        std::string credit;
        bool ok;
        // Empty when Init must refuse the design: such an account is left with no rates and no
        // offers.
        std::vector<f32> rates;
        size_t offers;
        // Part of a message that must appear exactly once. A null here or in the error field skips
        // that check; it does not claim that the log is empty.
        const char* warning;
        const char* error;
    };
    const std::string loan = "<DirectMoneyForPlayer>10</DirectMoneyForPlayer>";
    // Offers are read in number order up to the first gap, so 1, 2 and 4 give two. Missing rates
    // take the general one, here 7. A negative wait only warns, whereas a negative count, a
    // repayment of "nan" or text that is no number makes Init fail.
    const std::vector<Row> rows = {
        {"offers 1, 2 and 4",
         Rates({"1", "2", "3", "4"}),
         "<Credit><AllowedLoan1>" + loan + "</AllowedLoan1><AllowedLoan2/><AllowedLoan4/></Credit>",
         true,
         {1, 2, 3, 4},
         2,
         nullptr,
         nullptr},
        {"two rates for four levels",
         Rates({"1", "2"}, "7"),
         "",
         true,
         {1, 2, 7, 7},
         0,
         "2 tax rates on salary",
         nullptr},
        {"negative wait",
         Rates({"1", "2", "3", "4"}),
         "<Credit><AllowedLoan1><ReactiveLoanNbTurnAfterRepayed>-1</ReactiveLoanNbTurnAfterRepayed></AllowedLoan1>"
         "</Credit>",
         true,
         {1, 2, 3, 4},
         1,
         "waits -1 turns",
         nullptr},
        {"bad repayment",
         Rates({"1", "2", "3", "4"}),
         "<Credit><AllowedLoan1><RepaymentByTurn>nan</RepaymentByTurn></AllowedLoan1></Credit>",
         false,
         {},
         0,
         nullptr,
         "<RepaymentByTurn> holds <nan>"},
        {"negative count",
         Rates({"1", "2", "3", "4"}),
         "<Credit><AllowedLoan1><RepaymentNbTurn>-3</RepaymentNbTurn></AllowedLoan1></Credit>",
         false,
         {},
         0,
         nullptr,
         "<RepaymentNbTurn> holds <-3>"},
        {"bad rate", Rates({"1", "x"}), "", false, {}, 0, nullptr, "<Budget/City/InitTaxPercent/OnCitizenSalaryR2>"},
        {"bad point",
         "<City><FirmImmigration><Requirement><CityFirmSatisfaction CitizenMax=\"many\"/>"
         "</Requirement></FirmImmigration></City>",
         "",
         false,
         {},
         0,
         nullptr,
         "CitizenMax <many>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        // The City section is replaced first and the Credit section is then located in the result,
        // because the first change shifts its position.
        std::string text = CityDesign(row.city);
        const size_t credit = text.find("<Credit>");
        const size_t creditEnd = text.find("</Credit>");
        // The 9 is the length of the closing Credit tag. An empty row text takes the section out
        // altogether, which leaves no offers.
        text = text.substr(0, credit) + row.credit + text.substr(creditEnd + 9);
        WriteDesign("City", text);
        // Built here and not through NewCity, which expects Init to succeed, while some of these
        // rows must fail.
        scCityAccount city;
        EXPECT_EQ(row.ok, city.Init());
        EXPECT_EQ(row.rates, RatesOf(city));
        EXPECT_EQ(row.offers, city.GetAllowedLoans().size());
        if (row.warning)
        {
            EXPECT_EQ(1u, Warnings(row.warning));
        }
        if (row.error)
        {
            EXPECT_EQ(1u, Errors(row.error));
        }
        // Only a row with offers has a first entry to look at. It covers the wait of -1, which is
        // accepted but not stored as a negative number.
        if (row.ok && row.offers)
        {
            EXPECT_GE(city.GetAllowedLoans()[0].m_iReactiveLoanNbTurnAfterRepayed, 0);
        }
    }
}

TEST_F(CityAccountTest, MissingCitySection)
{
    std::string text = GameDesign("City");
    // Cuts out the whole City section, closing tag included, and leaves the rest of the file as it
    // is.
    text = text.substr(0, text.find("<City>")) + text.substr(text.find("</City>") + 7);
    WriteDesign("City", text);
    scCityAccount city;
    // A missing City section is reported by an assert but does not fail the load: the Credit
    // section is still read and gives its two offers.
    EXPECT_TRUE(city.Init());
    EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT,
                            "scCityAccount::LoadProto: invalid Account proto : Budget/City node is missing",
                            "pCityNode"));
    EXPECT_EQ(2u, city.GetAllowedLoans().size());
}

TEST_F(CityAccountTest, PropertyPaths)
{
    scBudgetManager manager;
    // The design can be written after the manager is constructed, because the city account and its
    // file are dealt with in Init.
    WriteDesign("City", GameDesign("City"));
    ASSERT_TRUE(manager.Init());
    scCityAccount* city = manager.GetCityAccount();
    ASSERT_NE(nullptr, city);
    // Looks the path up again at each call and gives null when there is no node, so that callers
    // test a single pointer.
    auto Variable = [&](const char* path) {
        mpProperty* node = manager.GetProperty(path);
        return node ? node->GetVariable(&manager) : nullptr;
    };
    auto Text = [&](const char* path) {
        mpBaseVariable* variable = Variable(path);
        oxString text;
        return variable && variable->ToString(text) ? std::string(text.c_str()) : std::string("<none>");
    };
    // These figures come from the game's own City.xml, so a change to the loan offers there has to
    // be followed here.
    EXPECT_EQ("50000", Text("CityAccount/Credit/AllowedLoan1/DirectMoneyForPlayer"));
    EXPECT_EQ("20", Text("CityAccount/Credit/AllowedLoan2/RepaymentNbTurn"));
    // The design holds two offers, so a third one has no value to show.
    EXPECT_EQ("<none>", Text("CityAccount/Credit/AllowedLoan3/RepaymentNbTurn"));
    EXPECT_EQ("City", Text("CityAccount/_Name"));
    // Read-only paths keep their value; the others take it.
    struct Row
    {
        const char* path;
        const char* value;
        // Reads the figure from the account itself, past the property, to show where the write
        // arrived. The bankruptcy turns are the exception and are read back through their path.
        std::function<f64()> read;
        f64 expected;
    };
    const std::vector<Row> rows = {
        {"CityAccount/Credit/AllowedLoan1/RepaymentByTurn", "1",
         [&] { return city->GetAllowedLoans()[0].m_dRepaymentByTurn; }, 6000.0},
        {"CityAccount/TokenBonusMalusCashFlow", "5", [&] { return city->GetTokenBonusMalusCashFlow(); }, 0.0},
        {"CityAccount/ResidenceRent/R3", "250.5", [&] { return city->GetResidenceRent(3); }, 250.5},
        {"CityAccount/FirmBankrupt/NbTurn", "6", [&] { return std::stod(Text("CityAccount/FirmBankrupt/NbTurn")); },
         6.0},
        {"CityAccount/Money", "77", [&] { return city->GetMoney(); }, 77.0}};
    for (const Row& row : rows)
    {
        mpBaseVariable* variable = Variable(row.path);
        ASSERT_NE(nullptr, variable) << row.path;
        // The result is not checked here, because for read-only paths the test is that the figure
        // stays: 6000 for the repayment and 0 for the token cash flow.
        variable->FromString(oxString(row.value));
        EXPECT_DOUBLE_EQ(row.expected, row.read()) << row.path;
    }
    EXPECT_DOUBLE_EQ(250.5, city->GetResidenceRent(3));
    // Only R3 was written, so levels 4 and 1 still read 0.
    EXPECT_DOUBLE_EQ(0.0, city->GetResidenceRent(4));
    EXPECT_EQ("0", Text("CityAccount/ResidenceRent/R1"));
    EXPECT_DOUBLE_EQ(77.0, city->GetMoney());
    // Levels count from 1: a rent of 9 for level 0 is not stored, and reading that level gives 0.
    city->SetResidenceRent(0, 9.0);
    EXPECT_DOUBLE_EQ(0.0, city->GetResidenceRent(0));
    manager.Exit();
}

TEST_F(CityAccountTest, SavedRatesMeetTheLevels)
{
    // A chunk of version 3 holds no rates: four design rates stay, else all take the saved default.
    struct Row
    {
        const char* what;
        std::vector<const char*> design;
        std::vector<f32> expected;
    };
    // The first row keeps its design rates and changes only the default. The second has none of
    // its own, so all four levels take the saved 6.5 in place of the general 3.
    const std::vector<Row> rows = {{"four design rates", {"1", "2", "3", "4"}, {1, 2, 3, 4}},
                                   {"no design rate", {}, {6.5f, 6.5f, 6.5f, 6.5f}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto city = NewCity(CityDesign(Rates(row.design, "3")));
        if (row.design.empty())
            city->SetCitizenTaxOnSalary(1, 99.0f); // filled rates do not survive the load
        // The token cash flow, an empty base chunk (version 0), the unused float and the default rate.
        auto whole = NewWriter();
        {
            // The chunk is written by hand in the order the account reads it: token, base chunk,
            // two floats. The braces end the inner tag before the floats are written, and the
            // outer one before the stream is read.
            cbSerializeTag chunk(*whole, 3);
            f64 token = 4.0;
            whole->Serialize(&token, 8, 1);
            {
                cbSerializeTag base(*whole, 0);
            }
            f32 unused = 0.0f, rate = 6.5f;
            whole->SerializeF32(unused);
            whole->SerializeF32(rate);
        }
        auto in = ReaderOf(*whole);
        ASSERT_TRUE(city->Serialize(*in, nullptr));
        EXPECT_EQ(row.expected, RatesOf(*city));
        EXPECT_FLOAT_EQ(6.5f, city->GetDefaultTaxOnSalaryPercent());
        EXPECT_DOUBLE_EQ(4.0, city->GetTokenBonusMalusCashFlow());
        // The whole stream has been consumed; a field read too many or too few would leave the
        // position off the end.
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
}

TEST_F(CityAccountTest, SavedRatesComeBackWhateverTheLevelCount)
{
    // The first rate is set to 7 and the account saved in a city of some richness levels,
    // then loaded in a city of as many or more: every saved rate comes back (a design
    // file may list more rates than the city has levels), a level past them takes the
    // default rate (3).
    struct Row
    {
        const char* what;
        std::vector<const char*> design;
        // The number of richness levels comes from the culture manager alive at the time, not from
        // the count of rates in the design.
        u32 savedLevels, loadedLevels;
        std::vector<f32> expected;
    };
    const std::vector<Row> rows = {
        {"four design rates in a city of two levels", {"1", "2", "3", "4"}, 2, 2, {7, 2, 3, 4}},
        {"two rates loaded in a city of four levels", {"1", "2"}, 2, 4, {7, 2, 3, 3}},
        {"four rates in a city of four levels", {"1", "2", "3", "4"}, 4, 4, {7, 2, 3, 4}},
    };
    // Builds one culture per level, with the index counted from 0 and the richness from 1, so two
    // levels give richness 1 and 2.
    auto Cultures = [](u32 levels) {
        auto cultures = std::make_unique<scuCultureManager>();
        for (u32 i = 0; i < levels; ++i)
        {
            scuConfigCulture culture;
            culture.m_uIndex = i;
            culture.m_uRichness = i + 1;
            cultures->AddConfigCulture(culture);
        }
        return cultures;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto out = NewWriter();
        {
            // Declared before the city, so the cultures outlive it, and enclosed with it in this
            // block, so they are gone before the second manager is made for loading.
            auto cultures = Cultures(row.savedLevels);
            auto city = NewCity(CityDesign(Rates(row.design, "3")));
            // The 7 marks what was saved. The design gives 1 for this level again on the loading
            // side, so a 7 there can only come from the chunk.
            city->SetCitizenTaxOnSalary(1, 7.0f);
            ASSERT_TRUE(city->Serialize(*out, nullptr));
        }
        auto cultures = Cultures(row.loadedLevels);
        auto city = NewCity(CityDesign(Rates(row.design, "3")));
        auto in = ReaderOf(*out);
        ASSERT_TRUE(city->Serialize(*in, nullptr));
        // With two saved rates and four levels, 7 and 2 come from the chunk and levels 3 and 4
        // take the default of 3.
        EXPECT_EQ(row.expected, RatesOf(*city));
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
}

// Sums past the largest double (the trade cash, the money of the account below it) make amounts
// the reader refuses: the city account is then not written, with an error, and a finite account
// next to it still is.
TEST_F(CityAccountTest, AnAmountThatIsNoFiniteNumberIsNotWritten)
{
    // The largest finite double. Doubling it or adding it to itself overflows to infinity, while
    // the value alone is still a legal amount.
    const f64 big = std::numeric_limits<f64>::max();
    const struct
    {
        const char* what;
        std::function<void(scCityAccount&)> change;
        // Null means that the write must succeed. The two messages differ because the trade cash
        // is checked by the city account and the money by the base account.
        const char* error;
    } rows[] = {
        {"largest trade cash", [&](scCityAccount& c) { c.SetTradeCash(big); }, nullptr},
        {"trade cash past the largest", [&](scCityAccount& c) { c.SetTradeCash(big * 2.0); },
         "scCityAccount::Serialize: the city account holds an amount that is no finite number"},
        {"money past the largest",
         [&](scCityAccount& c) {
             c.SetMoney(big);
             c.AddMoney(big);
         },
         "scBudgetAccount::Serialize: account <City> holds an amount that is no finite number"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        auto city = NewCity(GameDesign("City"));
        row.change(*city);
        auto out = NewWriter();
        EXPECT_EQ(row.error == nullptr, city->Serialize(*out, nullptr));
        if (row.error)
        {
            // A refused write leaves nothing to read back, so the row ends here after its single
            // error.
            EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, row.error));
            continue;
        }
        auto back = NewCity(GameDesign("City"));
        auto in = ReaderOf(*out);
        ASSERT_TRUE(back->Serialize(*in, nullptr));
        // The largest double comes back exactly, which shows that the check refuses only what is
        // not finite and not what is merely large.
        EXPECT_DOUBLE_EQ(big, back->GetTradeCash());
    }
}
