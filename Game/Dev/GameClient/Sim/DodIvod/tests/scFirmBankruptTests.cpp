// A firm's failure record and the turns since its bankruptcy, and the salary costs
// of gem job providers and of job counts.
#include <gtest/gtest.h>

#include "scFirmTestSupport.h"
#include "scuCultureValueTable.h"
#include "stoCoGemTourismJobProvider.h"

namespace
{
// Builds firms and job tables on the scFirmTest fixture, calls one budget function and compares
// the numbers it returns or records. The capture test checks one record twice, so the second half
// depends on the state the first left behind. The turn test moves the active timer by hand around
// the moment the bankrupt flag is set. The salary test runs its cases in a fixed order, because
// the second one removes the cultures for good.
class FirmBankruptcy : public scFirmTest
{
protected:
    // Four cultures of richness 1 to 4.
    void AddCultures()
    {
        // Starts at 2 because the fixture already holds two cultures, which the salary test uses
        // without calling this. Index 2 gets richness 3 and index 3 gets richness 4.
        for (u32 i = 2; i < 4; ++i)
        {
            scuConfigCulture culture;
            culture.m_uIndex = i;
            culture.m_uRichness = i + 1;
            culture.m_fStandardSalary = 5.0f;
            m_pCultures->AddConfigCulture(culture);
        }
        scuCultureManager::s_uNbCultures = 4;
    }
};
} // namespace

TEST_F(FirmBankruptcy, CaptureRecordsWhyTheFirmFails)
{
    AddCultures();
    // The firm buys water (normal: not listed) and food (light under-production), and
    // sells goods (heavy over-production) and wood (light over-production).
    SetHealth("water", srsERessourceHealth_Normal);
    SetHealth("food", srsERessourceHealth_LightUnderProduction);
    SetHealth("goods", srsERessourceHealth_HeavyOverProduction);
    SetHealth("wood", srsERessourceHealth_LightOverProduction);
    Building b;
    b.jobs = {2, 0, 4, 0};
    b.needs = {"water", "food"};
    b.produces = {"goods", "wood"};
    // The capture gives back the -20 as average balance and the 2 as the number of turns found.
    scCoBudgetAgent* agent = NewFirm({}, 1, -20.0, -8.0f, 2, b);
    agent->GetCurrentTurn().m_vJobOccupancyPerCulture.assign({0.5f, 0.0f, 0.25f, 0.0f});
    agent->GetCurrentTurn().m_uProdCapacityPercent = 60;
    scBudgetAgentLayerEffect effect;
    effect.m_Layer = oxFixedString("noise");
    effect.m_fThresholdPercent = 20.0f;
    agent->GetLayerEffects().push_back(effect);
    agent->CaptureBankruptInfo();
    scBudgetAgentBankruptInfo* info = agent->GetBankruptInfo();
    ASSERT_NE(nullptr, info);
    // Occupancy 0.5 becomes 50 and 0.25 becomes 25. The second and fourth entries have 0 jobs and
    // count as 100, not 0, so a richness level without jobs does not look understaffed.
    EXPECT_EQ((oxVector<s32>{50, 100, 25, 100}), info->m_vWorkerPercentByRichness);
    const scBudgetAgentBankruptInfo::Table<s32> buy = {{oxString("food"), 1}};
    const scBudgetAgentBankruptInfo::Table<s32> sell = {{oxString("goods"), 4}, {oxString("wood"), 3}};
    EXPECT_EQ(buy, info->m_vBadResourceBuyState);
    EXPECT_EQ(sell, info->m_vBadResourceSellState);
    EXPECT_EQ(1u, info->m_vBadLayerEffects.size());
    EXPECT_EQ(60.0f, info->m_fProdPercent);
    EXPECT_EQ(2u, info->m_uNbTurnFound);
    EXPECT_TRUE(info->m_bAllNegative);
    EXPECT_DOUBLE_EQ(-20.0, info->m_dAvgBalance);
    // Only the upper bound is pinned, not the exact reason.
    EXPECT_LE(info->m_uReason, 100u);
    // A second capture reuses the record, cleared first.
    agent->GetLayerEffects().clear();
    for (const char* type : {"food", "goods", "wood"})
        SetHealth(type, srsERessourceHealth_Normal);
    agent->CaptureBankruptInfo();
    EXPECT_EQ(info, agent->GetBankruptInfo());
    EXPECT_TRUE(info->m_vBadLayerEffects.empty());
    EXPECT_TRUE(info->m_vBadResourceBuyState.empty());
}

TEST_F(FirmBankruptcy, TurnsSinceTheBankruptcy)
{
    ASSERT_TRUE(m_pTime->GetActiveTimer()->SetTurnStepCount(100));
    scCoBudgetAgent* agent = NewFirm({}, 1, 0.0, 0.0f);
    EXPECT_EQ(0xFFFFFFFFu, agent->GetNbTurnsSinceBankrupt()); // not bankrupt
    // The counters must be set before the flag, since turn 10, step 30 is the start the cases
    // below count from.
    m_pTime->GetActiveTimer()->SetCounters(10, 30, 0);
    agent->SetBankruptFlag(1);
    const struct
    {
        // Whole turns of 100 steps, rounded down: 12/29 is 199 steps after 10/30 and gives 1,
        // 12/30 is 200 and gives 2, 13/0 is 270 and still gives 2.
        u32 turn, step, turns;
    } cases[] = {{10, 30, 0}, {12, 29, 1}, {12, 30, 2}, {13, 0, 2}};
    for (const auto& c : cases)
    {
        m_pTime->GetActiveTimer()->SetCounters(c.turn, c.step, 0);
        EXPECT_EQ(c.turns, agent->GetNbTurnsSinceBankrupt()) << c.turn << " " << c.step;
    }
    // No active timer: no value, never a division by 0.
    m_pTime->Exit();
    m_pTime.reset();
    EXPECT_EQ(0xFFFFFFFFu, agent->GetNbTurnsSinceBankrupt());
    // Gives the fixture a time manager again before the test ends.
    m_pTime = std::make_unique<scTimeManager>();
    m_pTime->Init();
}

TEST_F(FirmBankruptcy, SalaryCostsOfGemJobsAndJobCounts)
{
    stoCoGemTourismJobProvider gem;
    // Three workers of type 2 (with jobs for five more, unpaid) and a hundred of a
    // type no richness level pays.
    for (const auto& [type, workers] : {std::pair<u32, u32>{2, 3}, std::pair<u32, u32>{5, 100}})
    {
        stoGemTourismJob job;
        job.m_uTypeId = type;
        job.m_uMaxWorkers = workers + 5;
        job.m_uCurrentJobs = workers;
        gem.m_vJobs.push_back(job);
    }
    scuCultureValueTableU32 counts;
    counts.GetValues().assign({3, 1});
    const struct
    {
        const char* what;
        bool cultures;
        // Gem: 3 workers at 20 make 60, and type 5 adds nothing. Counts: 3 at 10 plus 1 at 20 make
        // 50.
        f64 gem, counts;
    } cases[] = {{"two cultures of salaries 10 and 20", true, 60.0, 50.0}, {"no culture", false, 0.0, 0.0}};
    for (const auto& c : cases)
    {
        // The manager is not restored, so the case without cultures has to stay last.
        if (!c.cultures)
            m_pCultures.reset();
        EXPECT_DOUBLE_EQ(c.gem, m_pBudget->GetGemJobProviderSalaryCost(&gem)) << c.what;
        EXPECT_DOUBLE_EQ(c.counts, m_pBudget->GetSalaryCostOfJobCounts(&counts)) << c.what;
    }
    EXPECT_EQ(0.0, m_pBudget->GetGemJobProviderSalaryCost(nullptr));
    EXPECT_EQ(0.0, m_pBudget->GetSalaryCostOfJobCounts(nullptr));
}
