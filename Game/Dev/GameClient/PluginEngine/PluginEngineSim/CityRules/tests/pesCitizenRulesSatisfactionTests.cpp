// Satisfaction of citizens, the city's reputation and migration flows, and the plan.
#include "pesCitizenRulesWorld.h"

// Checks the chain from a single citizen's satisfaction to the city's reputation, the migration
// allowed per turn and its plan per step. The first fixture prepares a city for calls to single
// computations; the second adds Settle, which creates a population with a given satisfaction and
// joblessness. ComputeCitizenFlows turns such a population into immigrant and emigrant numbers for
// the turn, and SpreadCityFlows distributes them over steps. The tests change parameters and the
// per-richness data from Info directly, then read results from there, from the citizen or from the
// plan.
class CitizenRulesSatisfaction : public pesCitizenRulesWorld
{
protected:
    void SetUp() override
    {
        pesCitizenRulesWorld::SetUp();
        BuildCity();
        // Most tests skip the full pass and call single computations, so its bookkeeping is done
        // once here. A failure at this point keeps the test body from running.
        ASSERT_TRUE(m_pRules->PreUpdateStepAndTurn());
    }
};

TEST_F(CitizenRulesSatisfaction, TaxSatisfaction)
{
    struct Row
    {
        f32 lo, hi, tax, satisfaction;
    };
    // Satisfaction falls in a straight line from 100 at the lower rate to 0 at the upper one: a
    // tax of 20 between 10 and 30 gives (30 - 20) / (30 - 10), or 50. Outside the range it stays
    // at 100 or 0. Equal bounds give 100 for any tax listed, with no division by their zero
    // distance.
    const Row rows[] = {
        {10, 10, 0, 100}, {10, 10, 50, 100}, {10, 30, 5, 100}, {10, 30, 10, 100},
        {10, 30, 20, 50}, {10, 30, 30, 0},   {10, 30, 45, 0},
    };
    for (const Row& row : rows)
    {
        m_pParams->m_fCitizenIncomeTaxesRateMin = row.lo;
        m_pParams->m_fCitizenIncomeTaxesRateMax = row.hi;
        m_pBudget->GetCityAccount()->SetCitizenTaxOnSalary(2, row.tax);
        EXPECT_FLOAT_EQ(row.satisfaction, m_pRules->ComputeTaxSatisfaction(2))
            << row.lo << " " << row.hi << " " << row.tax;
    }
    // The last row's tax of 45 and bounds 10 to 30 still apply, so the tax part is 0. Life cost is
    // not an average: prices 70 with taxes 0 give 70 and not 35.
    Info(2).m_fPricesSat = 70.0f;
    m_pRules->UpdateTaxSatisfactions();
    EXPECT_EQ(0.0f, Info(2).m_fTaxesSat);
    EXPECT_EQ(70.0f, Info(2).m_fLifeCostSat);
    Info(2).m_fPricesSat = 90.0f;
    // Makes both bounds 10, which lifts the tax part to 100; with prices at 90 the life cost is
    // then 100.
    m_pParams->m_fCitizenIncomeTaxesRateMax = 10.0f;
    m_pRules->UpdateTaxSatisfactions();
    EXPECT_EQ(100.0f, Info(2).m_fLifeCostSat);
}

TEST_F(CitizenRulesSatisfaction, JobSatisfactionByJobAndState)
{
    struct Row
    {
        const char* name;
        s32 state;
        bool token;
        f32 job;
    };
    // The token job outranks the state: state 1 alone gives 0, but with a token job it gives 30. A
    // state without a meaning here, such as 7, counts as 0.
    const Row rows[] = {
        {"token job", 1, true, 30.0f}, {"state 0", 0, false, 50.0f}, {"state 1", 1, false, 0.0f},
        {"state 2", 2, false, 30.0f},  {"state 3", 3, false, 30.0f}, {"state 4", 4, false, 100.0f},
        {"state 7", 7, false, 0.0f},
    };
    for (const Row& row : rows)
    {
        // A new citizen per row keeps the token flag of the first row out of the others.
        sczCoCitizen* citizen = NewResident(1, m_vHomes[0]);
        if (row.token)
            citizen->SetTokenVirtualJob(true);
        citizen->SetJobState(row.state);
        m_pRules->ComputeCitizenSatisfaction(citizen);
        EXPECT_EQ(row.job, citizen->GetSatisfaction().Job) << row.name;
    }
}

TEST_F(CitizenRulesSatisfaction, FailedPathDropsToStateThree)
{
    sczCoCitizen* commuter = NewCommuter(m_vHomes[0], m_vRoadFirms[0]);
    commuter->SetJobState(2);
    f32 minutes = 1.0f;
    // Asking for the travel time also changes the citizen: without a path the call returns false
    // and moves state 2 to 3.
    EXPECT_FALSE(m_pRules->GetJobTravelTime(commuter, minutes));
    EXPECT_EQ(3, commuter->GetJobState());
    // State 2 is restored to show that the satisfaction computation makes the same drop by itself
    // and then uses the value for a job without a path.
    commuter->SetJobState(2);
    m_pRules->ComputeCitizenSatisfaction(commuter);
    EXPECT_EQ(3, commuter->GetJobState());
    EXPECT_EQ(m_pParams->m_fWorkerJobSatisfJobButNoPath, commuter->GetSatisfaction().Job);
}

TEST_F(CitizenRulesSatisfaction, GlobalSatisfactionWeightsAndBonuses)
{
    struct Row
    {
        const char* name;
        f32 ws, we, wj, wt;
        f32 residenceBonus;
        bool employed;
        f32 noJobFactor;
        f32 global;
    };
    // Services 0 and environment 0 (no home satisfaction data, no objectives); job 100
    // (state 4) or 0 (no job); life cost 60.
    const Row rows[] = {
        {"all weights 0", 0, 0, 0, 0, 12.0f, true, 1.0f, 12.0f},   {"job only", 0, 0, 1, 0, 0.0f, true, 1.0f, 100.0f},
        {"job and taxes", 0, 0, 1, 1, 0.0f, true, 1.0f, 80.0f},    {"clamped", 0, 0, 1, 0, 30.0f, true, 1.0f, 100.0f},
        {"jobless factor", 0, 0, 1, 1, 10.0f, false, 0.5f, 20.0f},
    };
    // Global is the weighted mean plus the residence bonus, capped at 100. Job and taxes with
    // equal weights give (100 + 60) / 2 = 80. In the jobless row the mean is (0 + 60) / 2 = 30,
    // the bonus makes it 40 and the factor 0.5 leaves 20, so the bonus comes before the factor.
    // With all weights 0 the mean counts as 0 and the bonus alone remains.
    for (const Row& row : rows)
    {
        m_pParams->m_fCitizenSatisfactionWeightServices = row.ws;
        m_pParams->m_fCitizenSatisfactionWeightLifeEnvironment = row.we;
        m_pParams->m_fCitizenSatisfactionWeightJobTravelTime = row.wj;
        m_pParams->m_fCitizenSatisfactionWeightTaxes = row.wt;
        m_pParams->m_fWorkerJobSatisfNoJobGlobalSatFactor = row.noJobFactor;
        Info(1).m_fLifeCostSat = 60.0f;
        Info(1).m_fCitizenGlobalSatBonusRes = row.residenceBonus;
        sczCoCitizen* citizen = NewResident(1, m_vHomes[1]);
        if (row.employed)
        {
            m_pManager->SetCitizenJob(citizen, m_vNoRoadFirms[0]);
            citizen->SetJobState(4);
        }
        else
            citizen->SetJobState(1);
        m_pRules->ComputeCitizenSatisfaction(citizen);
        EXPECT_FLOAT_EQ(row.global, citizen->GetSatisfaction().Global) << row.name;
        // Gives the place in the firm back before the next row hires.
        if (row.employed)
            m_pManager->FireCitizen(citizen);
    }
}

TEST_F(CitizenRulesSatisfaction, ForcedMaximum)
{
    m_pParams->m_bCitizenForceMaxSatisfaction = true;
    sczCoCitizen* citizen = NewResident(3, m_vHomes[4]);
    m_pRules->ComputeCitizenSatisfaction(citizen);
    const sczCitizenSatisfaction& s = citizen->GetSatisfaction();
    EXPECT_EQ(100.0f, s.Global);
    EXPECT_EQ(100.0f, s.Job);
    EXPECT_EQ(100.0f, s.Environment);
    EXPECT_EQ(100.0f, s.Services);
    // Forcing sets the four values to 100 even for this citizen without a job, but the job factor
    // is 0.
    EXPECT_EQ(0.0f, s.GetJobFactor());
}

class CitizenRulesFlows : public CitizenRulesSatisfaction
{
protected:
    // n citizens of the richness id with the given global satisfaction, j of them jobless.
    void Settle(u32 richness, u32 count, u32 jobless, f32 global)
    {
        for (u32 i = 0; i < count; ++i)
        {
            sczCoCitizen* citizen = NewResident(richness, nullptr);
            // GetSatisfaction gives access to the citizen's own data, so this write stays in
            // effect.
            citizen->GetSatisfaction().Global = global;
            // A countdown of 30 keeps these citizens from coming due in the few passes the tests
            // run, so their satisfaction is not recomputed.
            citizen->SetUpdateStep(30);
        }
        // Token jobs go to all but the jobless: 400 citizens with 80 jobless need 320. The
        // subtraction is unsigned, so jobless must not exceed count.
        m_pManager->AssignTokenVirtualJobs(count - jobless, richness);
    }
};

namespace
{
// The fields up to threshold are input for one run of the flows; reputation, rate and the two
// numbers of people are the expected results.
struct FlowRow
{
    const char* name;
    u32 count, jobless;
    f32 global;
    u32 percentJoblessMax, threshold;
    f32 reputation, rate;
    u32 immigrants, emigrants;
};
// N = the row's count (the only citizens, of richness id 2); V = N / 100, M = N / 200.
const FlowRow k_FlowRows[] = {
    {"Reputation50", 400, 0, 50.0f, 20, 1000, 50.0f, 0.0f, 0, 0},
    {"Reputation100", 400, 0, 100.0f, 20, 1000, 100.0f, 1.0f, 4, 0},
    {"Reputation0", 400, 0, 0.0f, 20, 1000, 0.0f, 0.0f, 0, 2},
    {"JoblessAtTheMaximum", 400, 80, 100.0f, 20, 10, 100.0f, 0.0f, 0, 0},
    {"JoblessBelowTheThreshold", 400, 80, 100.0f, 20, 1000, 100.0f, 1.0f, 4, 0},
    {"JoblessHalfTheMaximum", 400, 40, 100.0f, 20, 10, 100.0f, 0.5f, 2, 0},
};
} // namespace

class CitizenRulesFlowTable : public CitizenRulesFlows, public ::testing::WithParamInterface<FlowRow>
{};

TEST_P(CitizenRulesFlowTable, ReputationRateAndFlows)
{
    const FlowRow& row = GetParam();
    // These arrays start with richness 1, so index 1 belongs to the richness id 2 that is settled
    // below.
    m_pParams->m_auPercentJoblessMax[1] = row.percentJoblessMax;
    m_pParams->m_auImmigrationNbCitizenThreshold[1] = row.threshold;
    m_pParams->m_auEmigrationNbCitizenThreshold[1] = 1000;
    m_pParams->m_auImmigrationMin[1] = 0;
    Settle(2, row.count, row.jobless, row.global);
    ASSERT_TRUE(m_pRules->PreUpdateStepAndTurn());
    m_pRules->ComputeCitizenFlows();
    EXPECT_FLOAT_EQ(row.reputation, Info(2).m_fReputation);
    // Joblessness lowers the rate once the population exceeds the threshold. With 40 of 400
    // jobless, 10 percent is half the allowed 20, so the rate is 0.5 and 2 of V = 4 immigrants
    // come; with a threshold of 1000 even 80 jobless change nothing. Reputation 50 is neutral, and
    // at 0 M = 2 citizens may leave.
    EXPECT_NEAR(row.rate, Info(2).m_fImmigrationRate, 1e-5f);
    EXPECT_EQ(row.immigrants, Info(2).m_uNbMaxImmigrantsThisTurn);
    EXPECT_EQ(row.emigrants, Info(2).m_uNbMaxEmigrantsThisTurn);
}

// The row name becomes part of the test name, so a new row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(CitizenRules, CitizenRulesFlowTable, ::testing::ValuesIn(k_FlowRows),
                         [](const ::testing::TestParamInfo<FlowRow>& info) { return std::string(info.param.name); });

TEST_F(CitizenRulesFlows, EmptyLevelsGetOneImmigrantWhenTheLevelBelowIsSettled)
{
    for (u32& minimum : m_pParams->m_auImmigrationMin)
        minimum = 0;
    Settle(1, 10, 0, 80.0f);
    m_pRules->ComputeCitizenFlows();
    struct Row
    {
        u32 richness, immigrants;
        f32 rate;
    };
    // N = 10: V = 0.1 for level 2 (minimum 0), so its rate is 1 / V; level 3 and 4 have
    // no settled level below.
    const Row rows[] = {{2, 1, 10.0f}, {3, 0, 0.0f}, {4, 0, 0.0f}};
    // A level without citizens reads as 50 for reputation and satisfaction. Level 2 still gets
    // someone because level 1 is settled: the rate of 10 times V = 0.1 makes exactly 1, so a rate
    // may exceed 1.
    for (const Row& row : rows)
    {
        EXPECT_EQ(50.0f, Info(row.richness).m_fReputation) << row.richness;
        EXPECT_EQ(50.0f, Info(row.richness).m_fGlobalSat) << row.richness;
        EXPECT_EQ(0.0f, Info(row.richness).m_fPricesSat) << row.richness;
        EXPECT_EQ(row.immigrants, Info(row.richness).m_uNbMaxImmigrantsThisTurn) << row.richness;
        EXPECT_FLOAT_EQ(row.rate, Info(row.richness).m_fImmigrationRate) << row.richness;
    }
}

TEST_F(CitizenRulesFlows, ZeroDividersAreAnErrorAndStopTheFlows)
{
    m_pParams->m_auImmigrationNbCitizenThreshold[0] = 1000;
    Settle(1, 400, 0, 100.0f);
    struct Row
    {
        f32 immigration, emigration;
        bool error;
    };
    // A zero in either divider blocks immigration too, even if only the emigration one is 0. The
    // last row shows that valid dividers restore the flow.
    const Row rows[] = {{0.0f, 200.0f, true}, {100.0f, 0.0f, true}, {100.0f, 200.0f, false}};
    for (const Row& row : rows)
    {
        m_pLog->Clear();
        m_pParams->m_fDividerPopImmigrants = row.immigration;
        m_pParams->m_fDividerPopEmmigrants = row.emigration;
        m_pRules->ComputeCitizenFlows();
        EXPECT_EQ(row.error ? 1u : 0u, m_pLog->Count(oxLogType_ERROR)) << row.immigration << " " << row.emigration;
        EXPECT_EQ(row.error, Info(1).m_uNbMaxImmigrantsThisTurn == 0) << row.immigration << " " << row.emigration;
        // The reputation does not depend on the dividers and is there even when the flows stop.
        EXPECT_EQ(100.0f, Info(1).m_fReputation);
    }
}

TEST_F(CitizenRulesFlows, PlanIndexesAreCheckedBothWays)
{
    m_pRules->SpreadCityFlows(0, 0);
    struct Row
    {
        u32 richness, step;
        bool valid;
    };
    // Valid are richness 1 to 4 and steps 0 to 59, tried at both ends and just outside.
    const Row rows[] = {{1, 0, true}, {4, 59, true}, {0, 0, false}, {5, 0, false}, {1, 60, false}, {2, 1000, false}};
    for (const Row& row : rows)
    {
        m_pLog->Clear();
        // 70000 exceeds 16 bits and must be held at 65535; wrapping round would give 4464.
        m_pRules->SetNbMaxImmigrantsThisStepByRichness(row.richness, row.step, 70000);
        m_pRules->SetNbMaxEmigrantsThisStepByRichness(row.richness, row.step, 3);
        EXPECT_EQ(row.valid ? 65535u : 0u, m_pRules->GetNbMaxImmigrantsThisStepByRichness(row.richness, row.step));
        EXPECT_EQ(row.valid ? 3u : 0u, m_pRules->GetNbMaxEmigrantsThisStepByRichness(row.richness, row.step));
        // An invalid index is reported by each of the two setters and two getters, which makes 4
        // errors, and the getters answer 0.
        EXPECT_EQ(row.valid ? 0u : 4u, m_pLog->Count(oxLogType_ERROR)) << row.richness << "/" << row.step;
    }
}

TEST_F(CitizenRulesFlows, SpreadPutsEveryDrawBetweenTheBounds)
{
    struct Row
    {
        u32 first, last;
    };
    // Both bounds belong to the range, so a first step equal to the last puts the whole quota on
    // that step.
    const Row rows[] = {{0, 0}, {10, 14}, {30, 59}, {59, 59}};
    for (u32 r = 1; r <= 4; ++r)
    {
        // The totals differ by level and direction, so quotas credited to the wrong level would
        // show.
        Info(r).m_uNbMaxImmigrantsThisTurn = 50 * r;
        Info(r).m_uNbMaxEmigrantsThisTurn = 7 * r;
    }
    for (const Row& row : rows)
    {
        // Each call replaces the previous plan; leftovers from the row before would break the zero
        // check outside the bounds or the totals.
        m_pRules->SpreadCityFlows(row.first, row.last);
        for (u32 r = 1; r <= 4; ++r)
        {
            u32 immigrants = 0, emigrants = 0;
            for (u32 step = 0; step < k_StepsPerTurn; ++step)
            {
                const u32 in = m_pRules->GetNbMaxImmigrantsThisStepByRichness(r, step);
                const u32 out = m_pRules->GetNbMaxEmigrantsThisStepByRichness(r, step);
                if (step < row.first || step > row.last)
                {
                    EXPECT_EQ(0u, in + out) << row.first << "-" << row.last << " step " << step;
                }
                immigrants += in;
                emigrants += out;
            }
            EXPECT_EQ(50 * r, immigrants);
            EXPECT_EQ(7 * r, emigrants);
        }
    }
}

TEST_F(CitizenRulesFlows, QuotaOfThePeriodsLastStepIsLostWhenTheNextPeriodRebuilds)
{
    // 3 citizens: period 1, so each step starts a period spreading over [s, s + 1].
    Settle(1, 3, 0, 100.0f);
    // Three citizens alone would allow almost no immigration. The large minimum gives enough draws
    // for both steps to be practically certain of a share.
    m_pParams->m_auImmigrationMin[0] = 500;
    m_pParams->m_auImmigrationNbCitizenThreshold[0] = 1000;
    RunAt(0, 10);
    ASSERT_EQ(1u, m_pRules->GetPlanningPeriod());
    const u32 atNext = m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, 11);
    const u32 total = Info(1).m_uNbMaxImmigrantsThisTurn;
    ASSERT_GT(atNext, 0u);
    EXPECT_EQ(total, m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, 10) + atNext);
    // Step 11 begins a new period, which spreads over 11 and 12.
    RunAt(0, 11);
    // The rebuilt plan holds only the new period's draws: the earlier quota for 11 is gone.
    const u32 rebuilt =
        m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, 11) + m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, 12);
    EXPECT_EQ(Info(1).m_uNbMaxImmigrantsThisTurn, rebuilt);
    // The step already played is cleared as well, so the plan keeps no record of past quotas.
    EXPECT_EQ(0u, m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, 10));
}
