/*
 * Checks the plug-in's company account against the books of the buildings it sums up, over a
 * simulated run. The fixture sets up the property manager, the books world and one company in that
 * order; NewGemBuilding then creates each building, joins it to the company and files its books.
 * ExpectLinesAreThePeriods does the comparison, and SaveAll writes the books for the round trip.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mpPropertyManager.h"
#include "pesGemCompanyAccount.h"
#include "stoBooksWorld.h"

namespace
{
// The gem's top-level company with the plug-in's gem company account.
class pesBooksGemCompany : public sgmCompany
{
public:
    // The account knows its company before Init runs. m_pAccount then holds it until the
    // destructor calls DestroyAccount.
    pesBooksGemCompany()
    {
        SetTopLevel(true);
        auto* account = new pesGemCompanyAccount(oxFixedString("GemSki"));
        account->SetCompany(this);
        account->Init();
        m_pAccount = account;
    }
    ~pesBooksGemCompany() override { DestroyAccount(); }
    pesGemCompanyAccount* Account() const { return static_cast<pesGemCompanyAccount*>(GetAccount()); }
};

class SmallCompanyGemRun : public stoBooksWorld
{
protected:
    void SetUp() override
    {
        // A property manager that already exists in the process is used as it is; the flag makes
        // TearDown destroy only one created here.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        stoBooksWorld::SetUp();
        m_pCompany = std::make_unique<pesBooksGemCompany>();
    }
    // Undoes SetUp in an order that matters: the members leave the company while their world still
    // exists, the company goes after the world, and the property manager last.
    void TearDown() override
    {
        m_pCompany->DetachAll();
        stoBooksWorld::TearDown();
        m_pCompany.reset();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
    }
    // A building of the gem's company with its books filed in the tourism set.
    ceEntity* NewGemBuilding(std::vector<std::string> parts, f32 upkeep, std::vector<cePrototypeSection*> sections)
    {
        // Every building gets the books, the company agent and an alert component on top of the
        // parts asked for.
        parts.insert(parts.end(), {"STOCOGEMTOURISMSMALLCOMPANY", "SGMCOCOMPANYAGENT", "SACOSIMALERT"});
        sections.push_back(Upkeep(upkeep));
        ceEntity* entity = NewEntity(parts, sections);
        Join(entity, m_pCompany.get());
        // Creation order decides the order in which the books are saved and loaded later.
        m_vpBooks.push_back(Of<stoCoGemTourismSmallCompany>(entity));
        m_pTourism->GetCurrentTouristSet()->AddComponentToWorld(entity, m_vpBooks.back());
        return entity;
    }
    static f64 Line(const scBudgetAccount& account, const char* category, const char* line)
    {
        return account.GetLine(oxFixedString(category), oxFixedString(line));
    }
    // The account's tourism lines against the sum of the current periods handed to it.
    void ExpectLinesAreThePeriods(const std::vector<stoCoGemTourismSmallCompany*>& handed) const
    {
        f64 building = 0.0, slots = 0.0, salaries = 0.0, hotel = 0.0, activity = 0.0;
        for (const stoCoGemTourismSmallCompany* books : handed)
        {
            const stoCashFlowPeriod& p = books->GetCurrentPeriod();
            building += p.m_fGlobalUpkeeps;
            slots += p.m_fTimeSlotUpkeeps;
            // The cast makes the whole sum run in double, so adding the four float salaries loses
            // no precision to float rounding before the comparison.
            salaries += (f64)p.m_fHotelSalaries + p.m_fActivitySalaries + p.m_fBarrackSalaries + p.m_fMiscSalaries;
            hotel += p.m_fHotelSales;
            activity += p.m_fActivitySales;
        }
        const pesGemCompanyAccount& account = *m_pCompany->Account();
        EXPECT_DOUBLE_EQ(building, Line(account, "UPKEEP", "BUILDING"));
        EXPECT_DOUBLE_EQ(slots, Line(account, "UPKEEP", "TIMESLOT"));
        EXPECT_DOUBLE_EQ(salaries, Line(account, "UPKEEP", "SALARY"));
        EXPECT_DOUBLE_EQ(hotel, Line(account, "SALES", "HOTEL"));
        EXPECT_DOUBLE_EQ(activity, Line(account, "SALES", "ACTIVITY"));
    }
    // Every company's chunk in set order, with one save.
    std::vector<u8> SaveAll(const std::vector<stoCoGemTourismSmallCompany*>& books) const
    {
        return Written([&](oxStreamIO& out, cbSave& save) {
            for (stoCoGemTourismSmallCompany* b : books)
                EXPECT_TRUE(b->Serialize(out, &save));
        });
    }

    std::unique_ptr<pesBooksGemCompany> m_pCompany;
    std::vector<stoCoGemTourismSmallCompany*> m_vpBooks;
    bool m_bOwnsProperties = false;
};

// A ski gem with a domain (its own activity and a member activity), a hotel and a
// barrack runs 60 days with a budget turn every 30: after every budget line update
// the account's lines are the current periods of the companies it was handed (the
// member's inside its domain's); the books save, load and save to the same bytes.
TEST_F(SmallCompanyGemRun, AccountLinesAreTheSmallCompaniesPeriods)
{
    auto* domainSection = new stoPsGemDomain();
    domainSection->m_strName = "Peak";
    ceEntity* domainEntity = NewGemBuilding({"STOCOGEMDOMAIN", "STOCOTOURISTACTIVITY", "STOCOGEMTOURISMJOBPROVIDER"},
                                            300.0f, {domainSection, ActivitySection(20)});
    auto* domain = Of<stoCoGemDomain>(domainEntity);
    m_pTourism->GetCurrentTouristSet()->AddComponentToWorld(domainEntity, domain);
    ceEntity* member = NewGemBuilding({"STOCOTOURISTACTIVITY"}, 90.0f, {ActivitySection(10, 1, "Peak")});
    domain->OnChildAdded(member, Of<stoCoTouristActivity>(member), nullptr);
    ASSERT_EQ(domain, Of<stoCoTouristActivity>(member)->GetParentDomain());
    ceEntity* hotel = NewGemBuilding({"STOCOTOURISTHOTEL"}, 150.0f, {});
    ceEntity* barrack = NewGemBuilding({"STOCOWORKERBARRACK"}, 61.0f, {});
    // The member is left out because its figures are already inside the domain's period; listing
    // it would count them twice.
    const std::vector<stoCoGemTourismSmallCompany*> handed = {Of<stoCoGemTourismSmallCompany>(domainEntity),
                                                              Of<stoCoGemTourismSmallCompany>(hotel),
                                                              Of<stoCoGemTourismSmallCompany>(barrack)};
    pesGemCompanyAccount& account = *m_pCompany->Account();
    f64 previousTurnGross = 0.0;
    for (u32 step = 0; step < 60; ++step)
    {
        SCOPED_TRACE(step);
        // True on steps 29 and 59, the last days of the two 30-day periods.
        for (stoCoGemTourismSmallCompany* books : m_vpBooks)
            books->OnNewDay(step % 30 == 29);
        // The amount grows with the step so that the two turns differ: the domain takes 810 in
        // steps 0 to 29 and 1710 in steps 30 to 59.
        Of<stoCoTouristActivity>(domainEntity)->AddIncome(12.5 + step);
        // Seven a day gives 14 on step 31, the second day of the second period, as 31 % 30 + 1 is
        // 2.
        Of<stoCoTouristActivity>(member)->AddIncome(7.0);
        Of<stoCoTouristActivity>(member)->AddUpkeep(2.25);
        Of<stoCoTouristHotel>(hotel)->AddIncome(40.0);
        // The lines are compared with whole periods, so they must be rebuilt each day and not
        // added to yesterday's.
        account.ResetTurn();
        account.UpdateLines();
        ExpectLinesAreThePeriods(handed);
        // The member's sales reach the account through its domain.
        EXPECT_DOUBLE_EQ(7.0 * (step % 30 + 1) +
                             Of<stoCoGemTourismSmallCompany>(domainEntity)->GetOwnCurrentPeriod().m_fActivitySales,
                         Line(account, "SALES", "ACTIVITY"));
        if (step % 30 == 29)
        {
            // Summed before ApplyTurnCashFlow, which closes the period: the same amount must then
            // stand in the previous periods and zero in the current ones.
            f64 gross = 0.0;
            for (const stoCoGemTourismSmallCompany* books : handed)
                gross += books->GetCurrentPeriod().m_fGrossBalance;
            account.ApplyTurnCashFlow();
            f64 previous = 0.0;
            for (const stoCoGemTourismSmallCompany* books : handed)
            {
                previous += books->GetPreviousPeriod().m_fGrossBalance;
                EXPECT_EQ(0.0f, books->GetCurrentPeriod().m_fGrossBalance);
            }
            EXPECT_DOUBLE_EQ(gross, previous);
            EXPECT_NE(previousTurnGross, gross);
            previousTurnGross = gross;
        }
    }
    // 30 days of 300 a month: 300 of upkeep in the domain's own books each turn.
    EXPECT_EQ(300.0f, Of<stoCoGemTourismSmallCompany>(domainEntity)->GetOwnPreviousPeriod().m_fGlobalUpkeeps);
    // The last turn closed on step 59, so the full month is in the previous period.
    EXPECT_EQ(61.0f, Of<stoCoGemTourismSmallCompany>(barrack)->GetPreviousPeriod().m_fGlobalUpkeeps);

    const std::vector<u8> saved = SaveAll(m_vpBooks);
    // Fresh books with no building behind them, so equal bytes show that the load restored
    // everything the save writes.
    std::vector<std::unique_ptr<stoCoGemTourismSmallCompany>> loaded;
    std::vector<stoCoGemTourismSmallCompany*> loadedBooks;
    for (size_t i = 0; i < m_vpBooks.size(); ++i)
    {
        loaded.push_back(std::make_unique<stoCoGemTourismSmallCompany>());
        loadedBooks.push_back(loaded.back().get());
    }
    EXPECT_TRUE(ReadBack(saved, [&](oxStreamIO& in, cbSave& save) {
        bool ok = true;
        // Serialize stands left of the && so that the remaining books are still read after one
        // fails.
        for (stoCoGemTourismSmallCompany* b : loadedBooks)
            ok = b->Serialize(in, &save) && ok;
        return ok;
    }));
    EXPECT_EQ(saved, SaveAll(loadedBooks));
}
} // namespace
