// Ten turns of the fixture city with the city timer's generator seeded: the trace of
// every step (citizens computed, jobs held, job states, satisfactions, the plan)
// must match the golden file byte for byte. TF_UPDATE_GOLDEN=1 rewrites the file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pesGoldenTrace.h"
#include "pesCitizenRulesWorld.h"

namespace
{
// Plays a fixed city for ten turns of 60 steps and writes one text line per step, 600 in all, to
// compare with a stored file. The test sets the weights, taxes and residents, then alternates
// RunAt, which moves the clock and runs the rules, with TraceStep, which only reads the outcome.
// The base class seeds the random generator, so the order in which citizens are created and steps
// are run is part of the expected result.
constexpr const char* k_GoldenFile = TF_TEST_DATA_DIR "/citizen_rules_trace.txt";
constexpr u32 k_Turns = 10;
} // namespace

class CitizenRulesTrace : public pesCitizenRulesWorld
{
protected:
    std::string TraceStep(u32 turn, u32 step)
    {
        u32 jobs = 0;
        u32 states[pesManagerCitizen::E_JOB_STATE_COUNT] = {};
        f64 global = 0.0, job = 0.0;
        for (const sczCoCitizen* citizen : m_pManager->GetCitizens())
        {
            jobs += citizen->HasJob() ? 1u : 0u;
            const s32 state = citizen->GetJobState();
            // A state outside the table is not counted, so the five counts can add up to less than
            // n.
            if (state >= 0 && state < pesManagerCitizen::E_JOB_STATE_COUNT)
                ++states[state];
            global += citizen->GetSatisfaction().Global;
            job += citizen->GetSatisfaction().Job;
        }
        char line[512];
        s32 n = std::snprintf(line, sizeof(line),
                              "%u.%02u n=%u computed=%u jobs=%u states=%u/%u/%u/%u/%u "
                              "global=%.3f job=%.3f period=%u plan=",
                              turn, step, (u32)m_pManager->GetCitizens().size(), m_pRules->GetComputeCitizenStateCpt(),
                              jobs, states[0], states[1], states[2], states[3], states[4], global, job,
                              m_pRules->GetPlanningPeriod());
        // snprintf returns the length it wanted to write, which can exceed the buffer. The test on
        // n keeps the offset inside the line and the remaining size from wrapping around.
        for (u32 r = 1; r <= 4 && n > 0 && n < (s32)sizeof(line); ++r)
            n += std::snprintf(line + n, sizeof(line) - n, "%u:%u ",
                               m_pRules->GetNbMaxImmigrantsThisStepByRichness(r, step),
                               m_pRules->GetNbMaxEmigrantsThisStepByRichness(r, step));
        return std::string(line) + "\n";
    }
};

TEST_F(CitizenRulesTrace, TenTurnsMatchTheGoldenTrace)
{
    BuildCity();
    m_pParams->m_fCitizenSatisfactionWeightServices = 1.0f;
    m_pParams->m_fCitizenSatisfactionWeightLifeEnvironment = 1.0f;
    m_pParams->m_fCitizenSatisfactionWeightJobTravelTime = 2.0f;
    m_pParams->m_fCitizenSatisfactionWeightTaxes = 1.0f;
    m_pParams->m_fCitizenIncomeTaxesRateMin = 5.0f;
    m_pParams->m_fCitizenIncomeTaxesRateMax = 25.0f;
    m_pBudget->GetCityAccount()->SetAllCitizenTaxOnSalary(10.0f);
    // Richness id r gets 2 + r residents, spread in turn over its two homes: 3 for id 1 up to 6
    // for id 4. That is at most three in a home of four, so nobody exceeds the places.
    for (u32 r = 1; r <= 4; ++r)
        for (u32 i = 0; i < 2 + r; ++i)
            NewResident(r, m_vHomes[(r - 1) * 2 + i % 2]);
    NewResident(2, nullptr);
    m_pRules->OnNotify(pesManagerCitizen::E_NOTIFY_CITY_LOADED, 0, nullptr);
    std::string trace;
    for (u32 turn = 0; turn < k_Turns; ++turn)
        for (u32 step = 0; step < k_StepsPerTurn; ++step)
        {
            RunAt(turn, step);
            trace += TraceStep(turn, step);
        }
    // After a rewrite there was nothing to compare, so the test counts as skipped, not passed.
    if (pesRewriteOrCompareTrace(k_GoldenFile, trace))
        GTEST_SKIP() << "golden trace rewritten";
    // The trace is not empty of events: jobs were taken and a homeless citizen left.
    EXPECT_NE(std::string::npos, trace.find("jobs=1"));
}
