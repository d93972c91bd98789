// The citizen rules' clock, turns of citizens and the sound forms of the timer.
#include "TestSupport/sbChunkBytes.h"
#include "pesCitizenRulesWorld.h"

namespace
{
// A row holds the two arguments of NbStepByTurn, the period it must return and how many assertions
// that one call must log.
struct PeriodCase
{
    u32 citizens;
    u32 stepsPerTurn;
    u32 period;
    size_t asserts;
};
} // namespace

// The tests either call the rules directly or run a whole pass with RunAt, which is given a new
// step for each further pass within a test. Countdowns are set by hand beforehand, so what a pass
// does to a citizen shows in GetUpdateStep and in the count of computed citizens.
class CitizenRulesClock : public pesCitizenRulesWorld
{};

TEST_F(CitizenRulesClock, PlanningPeriodFollowsThePopulationAndTheTurn)
{
    // The period grows with the population up to the whole turn: 999 citizens still give 30, one
    // more gives 60. Zero steps per turn gives period 1 without an assertion, whatever the
    // population.
    const PeriodCase cases[] = {
        {4, 60, 1, 0},    {14, 60, 2, 0},    {49, 60, 4, 0},   {199, 60, 10, 0}, {499, 60, 20, 0},
        {999, 60, 30, 0}, {1000, 60, 60, 0}, {300, 12, 12, 3}, {0, 0, 1, 0},     {5000, 0, 1, 0},
    };
    for (const PeriodCase& c : cases)
    {
        m_pLog->Clear();
        EXPECT_EQ(c.period, pesManagerCitizen::NbStepByTurn(c.citizens, c.stepsPerTurn))
            << c.citizens << " citizens, " << c.stepsPerTurn << " steps";
        EXPECT_EQ(c.asserts, m_pLog->CountAsserts()) << c.citizens << " citizens, " << c.stepsPerTurn << " steps";
    }
    // The table only counts assertions, so the call is repeated here to check their texts. With 12
    // steps, 12 % 10 = 2 and 12 % 30 = 12, and both conditions fail.
    m_pLog->Clear();
    pesManagerCitizen::NbStepByTurn(300, 12);
    EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "NbStepByTurn is not divider of 10!", "_uNbStepByTurn % 10 == 0"));
    EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "NbStepByTurn is not divider of 30!", "_uNbStepByTurn % 30 == 0"));
}

TEST_F(CitizenRulesClock, FirstRunSeesTurnAndStepChangedThenOnlyWhatMoved)
{
    struct Row
    {
        u32 turn, step;
        bool turnChanged, stepChanged;
    };
    // The order of the rows matters, as each is compared with the one before. Turn and step are
    // judged separately: going from 3/8 to 4/8 changes the turn but not the step.
    const Row rows[] = {{3, 7, true, true}, {3, 7, false, false}, {3, 8, false, true}, {4, 8, true, false}};
    for (const Row& row : rows)
    {
        Timer()->SetCounters(row.turn, row.step, 0);
        ASSERT_TRUE(m_pRules->PreUpdateStepAndTurn());
        EXPECT_EQ(row.turnChanged, m_pRules->GetTurnChanged()) << row.turn << "/" << row.step;
        EXPECT_EQ(row.stepChanged, m_pRules->GetStepChanged()) << row.turn << "/" << row.step;
    }
    EXPECT_EQ(k_StepsPerTurn, m_pRules->GetNbStepByTurn());
    EXPECT_EQ(4u, m_pRules->GetNbRichness());
}

TEST_F(CitizenRulesClock, SmallCityCountdownsResetToExactly60)
{
    BuildCity();
    // M = 60: every reset is exactly 60, a countdown above 60 is reset at once, one
    // within counts down.
    sczCoCitizen* due = NewResident(1, m_vHomes[0]);
    sczCoCitizen* high = NewResident(1, m_vHomes[0]);
    sczCoCitizen* counting = NewResident(1, m_vHomes[0]);
    due->SetUpdateStep(0);
    high->SetUpdateStep(200);
    // 60 is the upper edge of the allowed range, so it must give 59; a reset would leave 60.
    counting->SetUpdateStep(60);
    RunAt(0, 1);
    EXPECT_EQ(60u, due->GetUpdateStep());
    EXPECT_EQ(60u, high->GetUpdateStep());
    EXPECT_EQ(59u, counting->GetUpdateStep());
    // The citizen reset from 200 is not computed: a count of 1 covers the due citizen alone.
    EXPECT_EQ(1u, m_pRules->GetComputeCitizenStateCpt());
}

TEST_F(CitizenRulesClock, FreshCountdownsFollowThePopulation)
{
    struct Row
    {
        u32 citizens;
        u32 low, high; // the fresh countdowns seen
    };
    // M = n x 255 / 40000 clamped to 60..255: 9,000 gives 57, so 60; 39,999 gives 254.
    const Row rows[] = {{9000, 60, 60}, {39999, 60, 254}};
    u32 step = 1;
    for (const Row& row : rows)
    {
        // Citizens carry over from row to row, so the rows must go up in population; the second
        // adds 30,999 to the 9,000 already there.
        while (m_pManager->GetCitizens().size() < row.citizens)
            NewCitizen(0);
        // 255 lies above both values of M, 60 and 254, so this pass resets every countdown and
        // none of the old values can blur the extremes. In the second row some 40,000 draws fall
        // on 195 possible values, about 205 on each, which is why both ends can be expected
        // exactly.
        for (sczCoCitizen* citizen : m_pManager->GetCitizens())
            citizen->SetUpdateStep(255);
        RunAt(0, step++);
        u32 low = 255, high = 0;
        for (sczCoCitizen* citizen : m_pManager->GetCitizens())
        {
            low = std::min(low, citizen->GetUpdateStep());
            high = std::max(high, citizen->GetUpdateStep());
        }
        EXPECT_EQ(row.low, low) << row.citizens;
        EXPECT_EQ(row.high, high) << row.citizens;
    }
}

// Lacking a home has an effect only when the countdown is due: the second citizen is just as
// homeless but merely goes from 5 to 4. The one who leaves counts as computed, yet keeps its 0
// because no new countdown is given.
TEST_F(CitizenRulesClock, HomelessCitizenDueLeavesTheSameStepWithoutReset)
{
    BuildCity();
    sczCoCitizen* homeless = NewResident(1, nullptr);
    sczCoCitizen* waiting = NewResident(1, nullptr);
    homeless->SetUpdateStep(0);
    waiting->SetUpdateStep(5);
    RunAt(0, 1);
    EXPECT_TRUE(homeless->HasLeft() || !homeless->GetEntity()->IsEnabled());
    EXPECT_EQ(0u, homeless->GetUpdateStep());
    EXPECT_EQ(4u, waiting->GetUpdateStep());
    EXPECT_EQ(1u, m_pRules->GetComputeCitizenStateCpt());
}

TEST_F(CitizenRulesClock, EmptyCityStillBalancesTokenJobsAndCallsHooks)
{
    struct Row
    {
        bool betterFreeJob, exchange;
        u32 betterCalls, exchangeCalls;
    };
    const Row rows[] = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 1, 0}, {false, false, 0, 0}};
    u32 step = 1;
    for (const Row& row : rows)
    {
        m_pParams->m_bWorkersEnableCheckForBetterFreeJob = row.betterFreeJob;
        m_pParams->m_bWorkersEnableJobExchange = row.exchange;
        // The hook counters keep growing over the passes, so a row compares the increase and not
        // the total.
        const u32 better = m_pRules->GetBetterFreeJobHookCalls();
        const u32 exchange = m_pRules->GetJobExchangeHookCalls();
        RunAt(0, step++);
        EXPECT_EQ(row.betterCalls, m_pRules->GetBetterFreeJobHookCalls() - better);
        EXPECT_EQ(row.exchangeCalls, m_pRules->GetJobExchangeHookCalls() - exchange);
    }
    // The balancing hands token jobs to jobless citizens as soon as there are some.
    m_pManager->SetTheoricTokenVirtualJobNumber(1, 1);
    sczCoCitizen* citizen = NewResident(1, nullptr);
    // With 10 steps to go the citizen is not due in this pass, so the token job cannot come from
    // its own turn.
    citizen->SetUpdateStep(10);
    RunAt(0, step);
    EXPECT_TRUE(citizen->IsInTokenVirtualJob());
}

TEST_F(CitizenRulesClock, WithoutTimerNothingIsDrawnOrComputed)
{
    BuildCity();
    sczCoCitizen* citizen = NewResident(1, m_vHomes[0]);
    citizen->SetUpdateStep(3);
    // A second timer makes it possible for the active timer to differ from the city's.
    m_pClock->CreateTimer(scTimerConfig("Other", "", ""));
    const oxFixedString city = m_pClock->GetSimTimerName();
    struct Row
    {
        const char* clock; // the active timer, or "" for a clock without timers
        bool runs;
        size_t missingTimer; // "NULL active or/and city timer" assertions
        bool badTimer;       // "Bad active timer" assertions
    };
    // The row without timers must stay last, because it replaces the clock and the city timer is
    // not created again. The countdown goes 3, 2, 1 and then stays at 1: a wrong active timer is
    // reported but does not stop the pass, a missing one does.
    const Row rows[] = {{"Other", true, 0, true}, {city.c_str(), true, 0, false}, {"", false, 2, false}};
    for (const Row& row : rows)
    {
        if (*row.clock)
            m_pClock->SetActiveTimer(oxFixedString(row.clock));
        else
        {
            // Resetting first destroys the old manager before the new one is constructed;
            // assignment alone would have both alive for a moment.
            m_pClock.reset();
            m_pClock = std::make_unique<scTimeManager>();
        }
        m_pLog->Clear();
        const u32 before = citizen->GetUpdateStep();
        m_pRules->ComputeCitizenProcess();
        EXPECT_EQ(row.runs ? before - 1 : before, citizen->GetUpdateStep()) << row.clock;
        // A range of one value gives 7 with or without a timer. The assertions are counted over
        // the pass and this draw together.
        EXPECT_EQ(7u, m_pRules->GetRandomNumber(7, 7)) << row.clock;
        const size_t missing = m_pLog->CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT &&
                   r.m_sText.find("NULL active or/and city timer") != std::string::npos;
        });
        const size_t bad = m_pLog->CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sText.find("Bad active timer => Other") != std::string::npos;
        });
        EXPECT_EQ(row.missingTimer, missing) << row.clock;
        EXPECT_EQ(row.badTimer, bad > 0) << row.clock;
        // The two known texts must account for all assertions, so an unexpected one fails the row.
        EXPECT_EQ(missing + bad, m_pLog->CountAsserts()) << row.clock;
    }
    m_pLog->Clear();
    // Without a timer the lower bound comes back in place of a draw.
    EXPECT_EQ(5u, m_pRules->GetRandomNumber(5, 900));
    EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "pesManagerCitizen::GetRandomNumber : NULL active or/and city timer",
                            "( m_pTimeManager->GetActiveTimer() && m_pTimeManager->GetCityTimer() )"));
}

// A loaded city's citizens go on with the countdowns their save carried; only a
// citizen of an older save without one (chunk version 2) gets a first turn drawn.
TEST_F(CitizenRulesClock, ALoadKeepsSavedCountdownsAndDrawsOnlyThoseASaveLacks)
{
    BuildCity();
    sczCoCitizen* saved = NewResident(1, nullptr);
    sczCoCitizen* older = NewResident(1, nullptr);
    saved->SetUpdateStep(142);
    auto written = sbSimTest::NewWriter();
    ASSERT_TRUE(saved->Serialize(*written, nullptr));
    // The 7 overwrites the countdown after saving, so the 142 expected at the end can come only
    // from the stream.
    saved->SetUpdateStep(7);
    auto again = sbSimTest::ReaderOf(*written);
    ASSERT_TRUE(saved->Serialize(*again, nullptr));
    const std::vector<u8> version2 = sbChunkBytes(2, [](oxStreamIO& out) {
        for (u32 word : {0u, 0u, 0u, 0u}) // culture, the dropped reference, home, job
            sbPut<u32>(out, word);
    });
    // Both citizens held 142 at some point before loading, so the different outcome is due to what
    // their streams carry.
    older->SetUpdateStep(142);
    auto old = sbSimTest::ReaderOf(version2.data(), (u32)version2.size());
    ASSERT_TRUE(older->Serialize(*old, nullptr));
    EXPECT_TRUE(saved->HasSavedUpdateStep());
    EXPECT_FALSE(older->HasSavedUpdateStep());
    m_pRules->OnNotify(pesManagerCitizen::E_NOTIFY_CITY_LOADED, 0, nullptr);
    EXPECT_EQ(142u, saved->GetUpdateStep());
    // The drawn first turn lies below the minimum countdown, so this citizen comes up sooner than
    // after a wait of that minimum.
    EXPECT_LT(older->GetUpdateStep(), (u32)pesManagerCitizen::E_COUNTDOWN_MIN);
}
