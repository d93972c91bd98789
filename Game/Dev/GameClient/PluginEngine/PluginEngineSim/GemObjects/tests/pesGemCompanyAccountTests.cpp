#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mpPropertyManager.h"
#include "pesGemCompany.h"
#include "pesGemCompanyAccount.h"
#include "pesPluginPools.h"
#include "scBudgetTestSupport.h"

namespace
{
// A small gem tourism company as far as the account reads it.
class pesTestSmallCompany : public ceComponent, public pesGemCompanyPeriodSource
{
public:
    static constexpr const char* s_szPoolName = "STOCOGEMTOURISMSMALLCOMPANY";
    // Binds to the pool registered under this name at the time of construction, so the same class
    // can end up in different pools.
    pesTestSmallCompany() { BindPool(s_szPoolName); }
    const pesGemCompanyPeriod& GetCurrentPeriod() const override { return m_Period; }
    pesGemCompanyPeriod m_Period;
};

// Another component type that happens to carry the same record.
class pesTestOtherComponent : public pesTestSmallCompany
{};

// Has the same upkeep lines but no SALES category, so the two sales amounts of a period find no
// line to go to.
constexpr const char* kNoSalesDesign = "<Budget><Money>1000</Money><Categories>"
                                       "<Category>EXPORT<Type>INCOME</Type></Category>"
                                       "<Category>UPKEEP<Type>EXPENSE</Type><SubCategory>BUILDING</SubCategory>"
                                       "<SubCategory>TIMESLOT</SubCategory><SubCategory>SALARY</SubCategory>"
                                       "<SubCategory>ROAD</SubCategory></Category>"
                                       "</Categories></Budget>";

class GemCompanyAccount : public scBudgetTest
{
protected:
    void SetUp() override
    {
        // The budget classes' property sets are the manager's to free.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        // Creates the property manager only if none exists yet, and remembers it so that TearDown
        // destroys only a manager made here.
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        scBudgetTest::SetUp();
        WriteDesign("GemSki", GameDesign("GemSki"));
        WriteDesign("NoSales", kNoSalesDesign);
        m_pSmall = std::make_unique<pesComponentPool<pesTestSmallCompany>>(pesTestSmallCompany::s_szPoolName, "small");
        // The account tells small companies by the type id of their pool, not by their class, so
        // the pool needs this id before components are made.
        m_pSmall->SetTypeId(pesGemCompanyAccount::E_SMALL_COMPANY_TYPE);
        m_pSmall->Init();
        m_pCompany = std::make_unique<sgmCompany>();
        // UpdateLines acts only for a top-level company, so this is the usual state and the flag
        // test clears it itself.
        m_pCompany->SetTopLevel(true);
    }
    void TearDown() override
    {
        // The components have to go while their pool is still initialised; only then may the pool
        // leave the registry and be freed.
        while (m_pSmall->GetComponentCount() > 0)
            m_pSmall->DestroyComponent(m_pSmall->GetComponent(0));
        m_pSmall->Exit();
        m_pSmall.reset();
        m_pCompany.reset();
        scBudgetTest::TearDown();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
    }
    // The name selects the budget design of the same name written in SetUp. The account gets a
    // plain pointer to the fixture's company and must not outlive it.
    std::unique_ptr<pesGemCompanyAccount> MakeAccount(const char* name)
    {
        auto account = std::make_unique<pesGemCompanyAccount>(oxFixedString(name));
        EXPECT_TRUE(account->Init());
        account->SetCompany(m_pCompany.get());
        return account;
    }
    // The pool owns the result and TearDown destroys it, so tests can pass it on without keeping
    // it.
    pesTestSmallCompany* Small(const pesGemCompanyPeriod& period)
    {
        auto* company = static_cast<pesTestSmallCompany*>(m_pSmall->CreateComponent(nullptr, nullptr));
        company->m_Period = period;
        return company;
    }
    static f64 Line(const scBudgetAccount& account, const char* category, const char* line)
    {
        return account.GetLine(oxFixedString(category), oxFixedString(line));
    }
    // Every line the account writes, in one row.
    static std::vector<f64> Lines(const scBudgetAccount& account)
    {
        // Keep this order, since the expected rows are written against it: building, time slot,
        // salary, road, then hotel and activity sales. A line that the design lacks reads as 0.
        return {Line(account, "UPKEEP", "BUILDING"), Line(account, "UPKEEP", "TIMESLOT"),
                Line(account, "UPKEEP", "SALARY"),   Line(account, "UPKEEP", "ROAD"),
                Line(account, "SALES", "HOTEL"),     Line(account, "SALES", "ACTIVITY")};
    }

    std::unique_ptr<pesComponentPool<pesTestSmallCompany>> m_pSmall;
    std::unique_ptr<sgmCompany> m_pCompany;
    bool m_bOwnsProperties = false;
};

// The four pay amounts end up added together in one salary line, while the other arguments each
// have a line of their own.
pesGemCompanyPeriod Period(f32 upkeep, f32 slot, f32 hotelPay, f32 activityPay, f32 barrackPay, f32 miscPay,
                           f32 hotelSales, f32 activitySales)
{
    pesGemCompanyPeriod period;
    period.m_fGlobalUpkeeps = upkeep;
    period.m_fTimeSlotUpkeeps = slot;
    period.m_fHotelSalaries = hotelPay;
    period.m_fActivitySalaries = activityPay;
    period.m_fBarrackSalaries = barrackPay;
    period.m_fMiscSalaries = miscPay;
    period.m_fHotelSales = hotelSales;
    period.m_fActivitySales = activitySales;
    // Never booked.
    period.m_fBarrackSales = 999.0f;
    // Far larger than the amounts the tests use, so a field booked by mistake would show in the
    // compared lines at once.
    period.m_fMiscSales = 999.0f;
    period.m_fGrossBalance = 999.0f;
    return period;
}
} // namespace

TEST_F(GemCompanyAccount, OnlySmallTourismCompaniesAreBooked)
{
    auto account = MakeAccount("GemSki");
    pesComponentPool<pesTestOtherComponent> others(pesTestSmallCompany::s_szPoolName, "other");
    // The stranger carries a valid period and a matching pool name, so this differing type id is
    // what must get it refused.
    others.SetTypeId(65);
    // The other pool takes the registry name while it is initialised, so its components bind to it.
    m_pSmall->Exit();
    others.Init();
    auto* stranger = static_cast<pesTestOtherComponent*>(others.CreateComponent(nullptr, nullptr));
    stranger->m_Period = Period(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_FALSE(account->AddEntityLines(stranger));
    // The cast gives the null a component type for the call. Null is refused like a stranger and
    // books nothing.
    EXPECT_FALSE(account->AddEntityLines(static_cast<ceComponent*>(nullptr)));
    EXPECT_EQ((std::vector<f64>{0, 0, 0, 0, 0, 0}), Lines(*account));
    // The borrowed name is given back in reverse order: component, then pool, then the small pool
    // again, which TearDown expects to find initialised.
    others.DestroyComponent(stranger);
    others.Exit();
    m_pSmall->Init();
}

TEST_F(GemCompanyAccount, SalariesSumAndSmallCompaniesAddUp)
{
    auto account = MakeAccount("GemSki");
    EXPECT_TRUE(account->AddEntityLines(Small(Period(10, 20, 1.5f, 2.25f, 3, 4, 100, 50))));
    // Salaries are 1.5 + 2.25 + 3 + 4 = 10.75. The amounts are exact in binary, so the lines can
    // be compared without a tolerance.
    EXPECT_EQ((std::vector<f64>{10, 20, 10.75, 0, 100, 50}), Lines(*account));
    EXPECT_TRUE(account->AddEntityLines(Small(Period(1, 2, 0.5f, 0, 0, 0.25f, 5, 6))));
    // The second company adds to the lines and does not replace them: 10.75 + 0.5 + 0.25 = 11.5.
    EXPECT_EQ((std::vector<f64>{11, 22, 11.5, 0, 105, 56}), Lines(*account));
    // The lines feed the totals: sales are income, upkeeps expense.
    account->UpdateTotals();
    // Income is 105 + 56 = 161 and expense is 11 + 22 + 11.5 = 44.5.
    EXPECT_EQ(161.0, account->GetIncome());
    EXPECT_EQ(44.5, account->GetExpense());
}

TEST_F(GemCompanyAccount, WithoutSalesTheIncomeComesFromTheOtherCategories)
{
    auto account = MakeAccount("NoSales");
    // False means that at least one line could not be booked. It does not mean nothing was, so a
    // caller must not book the same period again.
    EXPECT_FALSE(account->AddEntityLines(Small(Period(10, 20, 1, 1, 1, 1, 300, 200))));
    // The upkeep lines were still booked; no sales line exists.
    EXPECT_EQ((std::vector<f64>{10, 20, 4, 0, 0, 0}), Lines(*account));
    account->AddToLine(oxFixedString("EXPORT"), oxFixedString(""), 70.0);
    // Clears the upkeep lines, 34 in all, before the totals are formed. The export line is not a
    // tourism line and keeps its 70, which becomes the whole income and cash flow.
    account->UpdateLines();
    EXPECT_EQ(70.0, account->GetIncome());
    EXPECT_EQ(0.0, account->GetExpense());
    EXPECT_EQ(70.0, account->GetCashFlow());
}

TEST_F(GemCompanyAccount, UpdateLinesZeroesTheTourismLinesOnlyForAFlaggedCompany)
{
    const struct
    {
        bool m_bFlag;
        std::vector<f64> m_vLines;
        f64 m_dIncome;
    } rows[] = {
        {true, {0, 0, 0, 0, 0, 0}, 0.0},
        {false, {5, 6, 4, 0, 7, 8}, -1.0},
    };
    for (const auto& row : rows)
    {
        m_pCompany->SetTopLevel(row.m_bFlag);
        auto account = MakeAccount("GemSki");
        account->AddEntityLines(Small(Period(5, 6, 1, 1, 1, 1, 7, 8)));
        // A value the lines cannot produce here: it survives only if UpdateLines leaves the totals
        // alone.
        account->SetCashFlow(-1.0);
        account->UpdateLines();
        EXPECT_EQ(row.m_vLines, Lines(*account)) << row.m_bFlag;
        // Flag clear: totals untouched (still the initial zeros and the set cash flow).
        EXPECT_EQ(row.m_bFlag ? 0.0 : -1.0, account->GetCashFlow()) << row.m_bFlag;
        EXPECT_EQ(0.0, account->GetIncome()) << row.m_bFlag;
    }
}

TEST_F(GemCompanyAccount, EndTurnAveragesTheSamplesIntoTheMoney)
{
    auto account = MakeAccount("GemSki");
    const f64 start = account->GetMoney();
    // The last sample belongs to the turn that is beginning. It is left out of the mean and kept,
    // so the money grows by (10 + 30) / 2 = 20.
    account->SetCashFlowSamples(oxVector<f64>{10.0, 30.0, 99.0});
    account->EndTurn();
    EXPECT_EQ(start + 20.0, account->GetMoney());
    EXPECT_EQ((oxVector<f64>{99.0}), account->GetCashFlowSamples());
    // The budget manager's turn end is the same operation.
    account->SetCashFlowSamples(oxVector<f64>{4.0, 0.0});
    // Of the samples 4 and 0 only the 4 counts, so the money goes from 20 to 24 above the start; a
    // mean over both would give 22.
    account->ApplyTurnCashFlow();
    EXPECT_EQ(start + 24.0, account->GetMoney());
}

TEST_F(GemCompanyAccount, TheGemCompanyOwnsAGemAccountInTheGemPool)
{
    pesGemCompany company(nullptr);
    company.CreateAccount();
    auto* account = dynamic_cast<pesGemCompanyAccount*>(company.GetAccount());
    ASSERT_NE(nullptr, account);
    EXPECT_STREQ("Company", account->GetName().c_str());
    EXPECT_EQ(&company, account->GetCompany());
    // A second call must keep the existing account, or pointers to it and the money booked on it
    // would be lost.
    company.CreateAccount();
    EXPECT_EQ(account, company.GetAccount());
    company.DestroyAccount();
    EXPECT_EQ(nullptr, company.GetAccount());
    // Destroyed with its account, the company frees it.
    company.CreateAccount();
}
