// The beach rules' day cycle: the days immigration runs on, the first call
// after Ignite, the hotel night paid before the check-out, the visit order by
// richness, the day judgement, the hourly spending statistics, the departure
// counters and a tourist of an unknown richness.
#include <string>
#include <vector>

#include "pesBeachRulesWorld.h"

namespace
{
// The rules are already ignited when a test body begins. Process sends one process step through
// the rules at a chosen turn and step. MarkDeparture and ImmigrationRan use the total departure
// counter of richness 2 (index 1) as a probe: set to 1 before a call, it reads 0 afterwards only
// if that call reached an immigration run.
class BeachTourismDay : public pesBeachRulesWorld
{
protected:
    void SetUp() override
    {
        // Start works on the world the base SetUp builds, so the base call has to come first.
        pesBeachRulesWorld::SetUp();
        ASSERT_TRUE(Start());
    }
    // One process call at that turn and step of the city clock.
    void Process(u32 turn, u32 step)
    {
        // A failed ASSERT in a void helper leaves only the helper: the calling test is marked
        // failed but goes on to its next statement.
        ASSERT_TRUE(RunStep(m_pRules->GetStepName(pesManagerTourist::E_STEP_PROCESS).c_str(), turn, step));
    }
    // A departure waits to be published: an immigration run publishes and clears it.
    void MarkDeparture() { m_pRules->m_auTotalDepartures[1] = 1; }
    // Only meaningful after MarkDeparture, because a counter that was never raised is zero too and
    // would read as a run.
    bool ImmigrationRan() const { return m_pRules->m_auTotalDepartures[1] == 0; }
};
} // namespace

// Each row plays nine days of two calls, at step 0 and step 1, and collects the days whose first
// call immigrated. By day, a frequency of 3 gives the multiples 3, 6 and 9 and a frequency of 0
// gives none; by turn, each day immigrates whatever the frequency.
TEST_F(BeachTourismDay, ImmigrationRunsOnTheFirstCallOfTheConfiguredDays)
{
    struct Row
    {
        const char* name;
        u32 frequency;
        bool byTurn;
        std::vector<u32> days;
    };
    const std::vector<Row> rows = {
        {"every third day", 3, false, {3, 6, 9}},
        {"by turn", 3, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"frequency 0 never by day", 0, false, {}},
        {"frequency 0 by turn", 0, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    // SetUp has already started the rules. They are stopped here so that each row makes its own
    // Start and its day counter begins again, as the comparison with day below requires.
    m_pRules->Stop();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Start());
        // Set after Start, so that nothing Start loads can replace the row's values.
        Params().m_uTouristImmigrationFrequency = row.frequency;
        Params().m_bTouristImmigrationByTurn = row.byTurn;
        std::vector<u32> days;
        for (u32 day = 1; day <= 9; ++day)
        {
            // Raised again before both calls, since a run clears it. Without the second raise, the
            // zero left by the day's first call would look like another run.
            MarkDeparture();
            Process(day, 0);
            EXPECT_EQ(day, m_pRules->GetDayCounter());
            if (ImmigrationRan())
                days.push_back(day);
            // Later calls of the day never immigrate.
            MarkDeparture();
            Process(day, 1);
            EXPECT_FALSE(ImmigrationRan()) << day;
        }
        EXPECT_EQ(row.days, days);
        m_pRules->Stop();
    }
}

// The rules come up in the middle of a turn, at step 5. That first call immigrates although no day
// has begun, so the day counter stays at 0, and the next step does not immigrate again.
TEST_F(BeachTourismDay, TheFirstCallAfterIgniteImmigratesWithoutANewDay)
{
    Params().m_uTouristImmigrationFrequency = 7;
    MarkDeparture();
    Process(4, 5);
    EXPECT_EQ(0u, m_pRules->GetDayCounter());
    EXPECT_TRUE(ImmigrationRan());
    // The hour step went up by one for the one call made; it does not take over the clock's step
    // 5.
    EXPECT_EQ(1u, m_pRules->GetHourStep());
    MarkDeparture();
    Process(4, 6);
    EXPECT_FALSE(ImmigrationRan());
}

// A night costs 50. The tourist with 50.0 is left with 0 and checks out in the same OnNewDay; the
// one with 50.5 keeps 0.5 and stays. If the check-out came before the payment, the first would
// still hold 50 when examined and would stay another day.
TEST_F(BeachTourismDay, TheNightIsPaidBeforeTheCheckOutSoNoMoneyLeftLeavesTheSameDay)
{
    struct Row
    {
        f64 money;
        u32 left;
    };
    for (const Row& row : {Row{50.0, 1}, Row{50.5, 0}})
    {
        SCOPED_TRACE(row.money);
        stoCoTouristHotel* hotel = NewHotel(2);
        hotel->SetPriceForTourist(50.0);
        // The stay of 10 days is far from over, so money is what decides between the two rows.
        stoCoTourist* tourist = NewTourist(2, 10, row.money);
        m_pSet->SetTouristHotel(tourist, hotel);
        OpenDay(tourist, 10.0);
        m_pRules->OnNewDay(false);
        // The rows expect 1 and then 0, so a count carried over from the earlier day change would
        // fail here as well.
        EXPECT_EQ(row.left, m_pRules->m_uNbLeavingTourists);
        EXPECT_EQ(row.left == 0, m_pSet->HasTourist(tourist));
        // The tourist is read even after it has left the set, so the test relies on the check-out
        // not freeing the object in this world.
        EXPECT_DOUBLE_EQ(row.money - 50.0, tourist->GetStay().m_dCurrentMoney);
        // The night is spent from the new day's budget.
        ASSERT_EQ(2u, tourist->GetStay().m_Planning.GetNbDaysPassed());
        // The last entry is the day OnNewDay has just opened, the second after the one from
        // OpenDay, so the price is booked there and not on the closed day.
        EXPECT_DOUBLE_EQ(50.0, tourist->GetStay().m_Planning.m_vDays.back().m_dMoneySpent);
        // A tourist that checked out is no longer in the set; the one that stayed is removed by
        // hand.
        if (row.left == 0)
            m_pSet->RemoveTourist(tourist);
    }
}

// Two tourists compete for an activity that can serve one of them, so whoever is visited first
// gets it. The poorer one is made first and wins in list order; with the option at 1 the tourist
// of richness 4 goes ahead of the one of richness 2.
TEST_F(BeachTourismDay, TheVisitOrderIsTheListsUnlessTheRichestGoFirst)
{
    Params().m_uTouristImmigrationFrequency = 0;
    ForceAllLayers(100.0f);
    struct Row
    {
        u32 highestFirst;
        bool poorerServed;
    };
    for (const Row& row : {Row{0, true}, Row{1, false}})
    {
        SCOPED_TRACE(row.highestFirst);
        Params().m_uActivityHighestRichnessFirst = row.highestFirst;
        stoCoTouristHotel* hotel = NewHotel(2);
        stoCoTouristActivity* activity = NewActivity({{8, 12}}, {0, 0, 0, 0, 0}, 1, 10.0f);
        activity->GetSection()->m_uEntertainmentPoints = 1000;
        Serve(activity, 1);
        stoCoTourist* poorer = NewTourist(2);
        stoCoTourist* richer = NewTourist(4);
        for (stoCoTourist* tourist : {poorer, richer})
        {
            m_pSet->SetTouristHotel(tourist, hotel);
            OpenDay(tourist, 100.0);
        }
        // The first row's process call moved the hour step on. Without the reset, the second row
        // would run at a later hour than the slot's start at 8.
        m_pRules->m_uHourStep = 0; // hour 8 again
        Process(1, 1);
        const u32 poorerVisits = poorer->GetStay().m_Planning.m_vDays.back().GetNbActivity();
        const u32 richerVisits = richer->GetStay().m_Planning.m_vDays.back().GetNbActivity();
        EXPECT_EQ(row.poorerServed ? 1u : 0u, poorerVisits);
        EXPECT_EQ(row.poorerServed ? 0u : 1u, richerVisits);
        // One visit in both rows: the figure does not add up from one row to the next.
        EXPECT_EQ(1u, m_pRules->m_uNbActivityProcessed);
        for (stoCoTourist* tourist : {poorer, richer})
            m_pSet->RemoveTourist(tourist);
        // The activity goes as well, or the second row would have two of them and both tourists
        // could be served.
        m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
    }
}

// The figures are filled with non-zero values first, so a zero afterwards must come from OnNewDay.
// With no tourists there is nothing to take a mean of, and the result has to be a plain 0.
TEST_F(BeachTourismDay, ADayWithoutTouristsLeavesTheDayFiguresAtZero)
{
    m_pRules->m_fTouristActivitiesDaySatisfaction = 5.0f;
    m_pRules->m_fMostImportantActivityDonePerDay = 5.0f;
    for (oxVector<f32>& hour : m_pRules->m_avMoneySpentByHour)
        for (f32& entry : hour)
            entry = 7.0f;
    m_pRules->OnNewDay(false);
    EXPECT_EQ(0.0f, m_pRules->m_fTouristActivitiesDaySatisfaction);
    EXPECT_EQ(0.0f, m_pRules->m_fMostImportantActivityDonePerDay);
    for (const oxVector<f32>& hour : m_pRules->m_avMoneySpentByHour)
    {
        // The hours are zeroed, not emptied: each keeps its four entries.
        ASSERT_EQ(4u, hour.size());
        for (f32 entry : hour)
            EXPECT_EQ(0.0f, entry);
    }
}

// A tourist without visits still counts in the mean: 15 and 0 are divided by two tourists, not by
// the one who had visits.
TEST_F(BeachTourismDay, TheDayIsJudgedFromAnEighthOfTheVisitsSatisfactions)
{
    stoCoTouristHotel* hotel = NewHotel(2);
    stoCoTouristActivity* activity = NewActivity({{8, 12}}, {0, 0, 0, 0, 0});
    struct Row
    {
        std::vector<f32> visits;
    };
    // Two tourists: (80 + 40) / 8 = 15 and 0 / 8, a mean of 7.5.
    for (const std::vector<f32>& visits : {std::vector<f32>{80.0f, 40.0f}, std::vector<f32>{}})
    {
        stoCoTourist* tourist = NewTourist(2, 10, 500.0);
        m_pSet->SetTouristHotel(tourist, hotel);
        OpenDay(tourist, 100.0);
        // Book hands back the visit itself, so its satisfaction is written directly and no
        // activity has to be played through.
        for (f32 satisfaction : visits)
            Book(tourist, activity, 8, 12).m_Satisfaction.m_fGlobalActivity = satisfaction;
    }
    m_pRules->OnNewDay(false);
    EXPECT_FLOAT_EQ(7.5f, m_pRules->m_fTouristActivitiesDaySatisfaction);
    for (stoCoTourist* tourist : m_pSet->GetTourists())
        EXPECT_EQ(2u, tourist->GetStay().m_Planning.GetNbDaysPassed());
}

// For richness 2 the shares are 50/100 and 100/100, a mean of 0.75, stored as 75. Richness 1 keeps
// its bare share of 0.5, and richness 5 has no entry.
TEST_F(BeachTourismDay, HourlySpendingIsAHundredTimesTheMeanShareAboveRichnessOne)
{
    stoCoTouristHotel* hotel = NewHotel(2);
    stoCoTouristActivity* activity = NewActivity({{8, 12}}, {0, 0, 0, 0, 0});
    struct Row
    {
        u32 richness;
        f64 spent; // of a budget of 100, booked 8 to 12
    };
    const std::vector<Row> rows = {{2, 50.0}, {2, 100.0}, {1, 50.0}, {5, 100.0}};
    for (const Row& row : rows)
    {
        stoCoTourist* tourist = NewTourist(row.richness);
        m_pSet->SetTouristHotel(tourist, hotel);
        OpenDay(tourist, 100.0);
        Book(tourist, activity, 8, 12).m_dMoneySpent = row.spent;
    }
    m_pRules->UpdateSpendingByHour();
    struct Expect
    {
        u32 hour;
        f32 r1, r2, r3;
    };
    // Hour 7 lies before the booking and shows nothing. Hour 8 shows the whole amount at once, and
    // hour 23 still shows it although the visit ended at 12.
    for (const Expect& e : {Expect{7, 0.0f, 0.0f, 0.0f}, Expect{8, 0.5f, 75.0f, 0.0f}, Expect{23, 0.5f, 75.0f, 0.0f}})
    {
        SCOPED_TRACE(e.hour);
        const oxVector<f32>& hour = m_pRules->m_avMoneySpentByHour[e.hour];
        ASSERT_EQ(4u, hour.size());
        EXPECT_FLOAT_EQ(e.r1, hour[0]);
        EXPECT_FLOAT_EQ(e.r2, hour[1]);
        EXPECT_FLOAT_EQ(e.r3, hour[2]);
        // Also shows that the tourist of richness 5 was not counted under the last entry.
        EXPECT_FLOAT_EQ(0.0f, hour[3]);
    }
    // Loops over a copy, because RemoveTourist changes the list the set returns.
    for (stoCoTourist* tourist : oxVector<stoCoTourist*>(m_pSet->GetTourists()))
        m_pSet->RemoveTourist(tourist);
}

// The threshold is inclusive: at 40, a stay of 40.0 counts as satisfied and 39.9 does not.
// Thresholds and counters are indexed by richness minus one, so index 3 belongs to richness 4.
// Richness 0 and 5 lie outside the tables and must leave all of them alone.
TEST_F(BeachTourismDay, DeparturesCountAsSatisfiedFromTheirRichnessThreshold)
{
    Params().m_afTouristDepartureSatisfactionThreshold[1] = 40.0f;
    Params().m_afTouristDepartureSatisfactionThreshold[3] = 60.0f;
    struct Row
    {
        u32 richness;
        f32 stay;
        u32 satisfied, unsatisfied, total; // of that richness
    };
    const std::vector<Row> rows = {
        {2, 40.0f, 1, 0, 1}, {2, 39.9f, 0, 1, 1}, {4, 59.0f, 0, 1, 1},
        {4, 60.0f, 1, 0, 1}, {0, 90.0f, 0, 0, 0}, {5, 90.0f, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        // Packs both values into one trace number: richness 4 with a stay of 59 shows as 4590.
        SCOPED_TRACE(row.richness * 1000 + (u32)(row.stay * 10));
        for (u32 r = 0; r < 4; ++r)
            m_pRules->m_auSatisfiedDepartures[r] = m_pRules->m_auUnsatisfiedDepartures[r] =
                m_pRules->m_auTotalDepartures[r] = 0;
        stoCoTourist* tourist = NewTourist(row.richness, 10, 100.0, row.stay);
        m_pRules->CountDeparture(tourist);
        u32 sum = 0;
        for (u32 r = 0; r < 4; ++r)
            sum += m_pRules->m_auTotalDepartures[r];
        EXPECT_EQ(row.total, sum);
        // Richness 0 would wrap the unsigned index and 5 would read past the fourth entry, so for
        // those two only the sum is checked.
        if (row.richness >= 1 && row.richness <= 4)
        {
            EXPECT_EQ(row.satisfied, m_pRules->m_auSatisfiedDepartures[row.richness - 1]);
            EXPECT_EQ(row.unsatisfied, m_pRules->m_auUnsatisfiedDepartures[row.richness - 1]);
        }
        m_pSet->RemoveTourist(tourist);
    }
}

// The check-out still returns 1 and takes the tourist out of the set, but logs one assert naming
// the richness and leaves the four departure totals at zero.
TEST_F(BeachTourismDay, ATouristOfAnUnknownRichnessIsReportedAndLeavesUncounted)
{
    stoCoTouristHotel* hotel = NewHotel(2);
    stoCoTourist* odd = NewTourist(5, 0, 100.0);
    m_pSet->SetTouristHotel(odd, hotel);
    OpenDay(odd, 10.0); // a day past its stay of 0 days
    m_pRules->m_bNewTourismImmigration = true;
    EXPECT_EQ(1u, m_pRules->CheckOutAllLeavingTourists());
    EXPECT_FALSE(m_pSet->HasTourist(odd));
    EXPECT_EQ(1u,
              m_pLog->CountAsserts("pesManagerTourist::CheckOutAllLeavingTourists : found tourist with richness=5"));
    for (u32 r = 0; r < 4; ++r)
        EXPECT_EQ(0u, m_pRules->m_auTotalDepartures[r]);
}
