// The beach rules' activity choice: the busy hours of a booking, the profile and
// legacy scores with their slots, no second visit of an activity in a day, ties,
// a full first slot, distances, coverage, the divisors left out at 0, the daily
// budget, the booking and the visit's entertainment and satisfaction.
#include <string>
#include <vector>

#include "pesBeachRulesWorld.h"

namespace
{
// Builds a small world with one hotel, then drives the beach rules one call at a time and checks
// what they pick, score, charge or credit. A test makes a tourist with Lodged and its activities
// with Open, then hands them to ChooseActivity, FindBestActivity, EvaluateActivity, BookActivity
// or the score and budget functions. Lodged has already opened a day, so the tests reach today as
// the last entry of the stay's planning. Tests that loop over rows keep one world for all of them:
// a row that adds activities removes them at its end, or they would compete in the next row.
class BeachTourismActivity : public pesBeachRulesWorld
{
protected:
    void SetUp() override
    {
        pesBeachRulesWorld::SetUp();
        // Both checks are fatal on purpose: after a fatal failure in SetUp the test body is
        // skipped, so no test goes on with rules that did not start or with a null tourist set.
        ASSERT_TRUE(Start());
        ASSERT_NE(nullptr, m_pRules->GetTouristSet());
        // Price terms of 0: a score is the weighted gaps alone.
        Params().m_iPenalityReadjustmentMinPrice = 0;
        Params().m_iPenalityReadjustmentMaxPrice = 0;
        Params().m_fAttractivnessPenalityMinPrice = 0.0f;
        Params().m_fAttractivnessPenalityMaxPrice = 0.0f;
        // The same 2 is the richness of the tourists Lodged creates, so hotel and guest match.
        m_pHotel = NewHotel(2);
    }
    // A tourist of richness 2 lodged in the hotel, with its taste levels and a day of that budget.
    stoCoTourist* Lodged(const std::vector<u32>& levels = {2, 2, 2, 2}, f64 budget = 100.0)
    {
        stoCoTourist* tourist = NewTourist(2);
        stoTouristProfile& profile = tourist->GetProfile();
        // The levels are read by index without a size check: a caller passes at least four, in the
        // order consumer, sociability, athletic, gluttony. The first four taste values given to
        // Open follow the same order, which is what pairs them in a score.
        profile.m_uConsumer = levels[0];
        profile.m_uSociability = levels[1];
        profile.m_uAthletic = levels[2];
        profile.m_uGluttony = levels[3];
        m_pSet->SetTouristHotel(tourist, m_pHotel);
        // The day opened here is the one the tests fetch with m_vDays.back(), and it holds no
        // booking yet.
        OpenDay(tourist, budget);
        return tourist;
    }
    // An open activity with fun points, positioned (x, 0) when placed.
    stoCoTouristActivity* Open(const std::vector<std::pair<u32, u32>>& slots, const std::vector<u32>& taste,
                               u32 clients = 10, bool placed = false, f32 x = 0.0f)
    {
        // The position component is asked for only when the activity is placed, and Place runs
        // under the same condition below, so it is never called for an entity created without one.
        stoCoTouristActivity* activity =
            NewActivity(slots, taste, clients, 10.0f,
                        placed ? std::vector<std::string>{"SBCOENTITYPOSITION"} : std::vector<std::string>{});
        // High enough that no gap score in these tests reaches it: the profile score rejects an
        // activity whose score is above its entertainment points. A test of that limit lowers the
        // value after calling Open.
        activity->GetSection()->m_uEntertainmentPoints = 100;
        // Counts only for a tourist with an earlier day that holds the same activity; in the
        // divisor test it is 4, halved to 2 by one day, then divided by 2 to give 1.
        activity->GetSection()->m_uRedundancyMalus = 4;
        Serve(activity, clients);
        if (placed)
            Place(activity->GetEntity(), x, 0.0f);
        return activity;
    }
    stoCoTouristHotel* m_pHotel = nullptr;
};
} // namespace

// The end hour of a booking is exclusive. At 11 the 8 to 12 booking still holds the tourist,
// although an activity starts at that very hour; at 12 the tourist is free and gets the one
// starting then.
TEST_F(BeachTourismActivity, ABookingKeepsTheTouristBusyUntilItsEndHour)
{
    stoCoTourist* tourist = Lodged();
    stoCoTouristActivity* morning = Open({{8, 12}}, {2, 2, 2, 2, 2});
    stoCoTouristActivity* eleven = Open({{11, 15}}, {2, 2, 2, 2, 2});
    stoCoTouristActivity* noon = Open({{12, 16}}, {2, 2, 2, 2, 2});
    Book(tourist, morning, 8, 12);
    struct Row
    {
        u32 hour;
        stoCoTouristActivity* chosen;
    };
    // The rows share one tourist and must run in hour order: the refusal at 11 must leave no
    // booking behind, since one running from 11 to 15 would keep the tourist busy at 12 as well.
    for (const Row& row : {Row{11, nullptr}, Row{12, noon}})
    {
        SCOPED_TRACE(row.hour);
        stoActivity* booking = m_pRules->ChooseActivity(tourist, row.hour);
        EXPECT_EQ(row.chosen, booking ? booking->m_pTouristActivity : nullptr);
    }
    // Checks the activity's own books too: a refused choice must not have subscribed anybody.
    EXPECT_EQ(0u, eleven->GetNumberOfClientsToday());
}

// Both modes end without a booking at hour 9, but by different ways. Profile mode finds no
// candidate at all, as the only slot starts at 10. Legacy mode does find it and returns its slot
// and score, and ChooseActivity then declines because that best slot does not start now.
TEST_F(BeachTourismActivity, ProfileModeScoresOnlySlotsStartingNowLegacyModeBooksNothingForALaterBest)
{
    struct Row
    {
        bool profile;
        bool bestFound;
    };
    for (const Row& row : {Row{true, false}, Row{false, true}})
    {
        SCOPED_TRACE(row.profile);
        m_pRules->m_bNewActivityAttractiveness = row.profile;
        // Only the first level is above 0, so the legacy sum is the single product of consumer
        // level and first taste value.
        stoCoTourist* tourist = Lodged({1, 0, 0, 0});
        stoCoTouristActivity* later = Open({{10, 12}}, {3, 0, 0, 0, 0});
        stoDayHoliday& today = tourist->GetStay().m_Planning.m_vDays.back();
        stTimeSlot slot;
        s32 score = 0;
        // The slot and the score are outputs, and they are read only when an activity came back.
        stoCoTouristActivity* best = m_pRules->FindBestActivity(tourist, today, 9, 100.0, slot, score);
        EXPECT_EQ(row.bestFound ? later : nullptr, best);
        if (best)
        {
            EXPECT_EQ(10u, slot.m_uStartTime);
            EXPECT_EQ(9, score); // 1 x 3 x booster 3, no malus at distance 0 and a wait of 1 / 3
        }
        EXPECT_EQ(nullptr, m_pRules->ChooseActivity(tourist, 9));
        EXPECT_EQ(0u, later->GetNumberOfClientsToday());
        // If the first row's activity stayed, it would tie with the second row's identical one and
        // win as the one listed first, and the comparison with the new activity would fail.
        m_pSet->RemoveComponentFromWorld(later->GetEntity(), later);
    }
}

// In profile mode the lower score is the better match, since it adds up gaps. The perfect match
// scores 0 and the other 1, so the second is taken only when today's earlier booking bars the
// first.
TEST_F(BeachTourismActivity, ProfileModeNeverChoosesAnActivityBookedTodayAgain)
{
    struct Row
    {
        bool bookedEarlier;
        bool bestChosen;
    };
    for (const Row& row : {Row{false, true}, Row{true, false}})
    {
        SCOPED_TRACE(row.bookedEarlier);
        stoCoTourist* tourist = Lodged();
        // Two slots are needed here: the earlier booking uses 8 to 9, which leaves the tourist
        // free at 10 and the 10 to 12 slot open. Only the rule against a second visit in a day can
        // then keep this activity out.
        stoCoTouristActivity* best = Open({{8, 9}, {10, 12}}, {2, 2, 2, 2, 2});
        stoCoTouristActivity* second = Open({{10, 12}}, {4, 2, 2, 2, 2});
        if (row.bookedEarlier)
            Book(tourist, best, 8, 9);
        stoActivity* booking = m_pRules->ChooseActivity(tourist, 10);
        ASSERT_NE(nullptr, booking);
        EXPECT_EQ(row.bestChosen ? best : second, booking->m_pTouristActivity);
        EXPECT_EQ(row.bestChosen ? 0u : 1u, booking->m_uAttractivenessScore);
        // Each row starts with a new tourist who has booked nothing, so an activity left over with
        // score 0 would be open to that tourist and be chosen in place of the expected one.
        m_pSet->RemoveComponentFromWorld(best->GetEntity(), best);
        m_pSet->RemoveComponentFromWorld(second->GetEntity(), second);
    }
}

// The twins differ in nothing but their place in the list. Since low scores win in profile mode
// and high ones in legacy mode, a later activity must be strictly better in the mode's own
// direction to replace the one already found.
TEST_F(BeachTourismActivity, EqualScoresChooseTheActivityListedFirst)
{
    for (const bool profile : {true, false})
    {
        SCOPED_TRACE(profile);
        m_pRules->m_bNewActivityAttractiveness = profile;
        stoCoTourist* tourist = Lodged();
        stoCoTouristActivity* first = Open({{8, 12}}, {2, 2, 2, 2, 2});
        stoCoTouristActivity* twin = Open({{8, 12}}, {2, 2, 2, 2, 2});
        // Hour 8 is the start of the slot, so the activities are candidates in profile mode as
        // well as in legacy mode.
        stoActivity* booking = m_pRules->ChooseActivity(tourist, 8);
        ASSERT_NE(nullptr, booking);
        EXPECT_EQ(first, booking->m_pTouristActivity);
        m_pSet->RemoveComponentFromWorld(first->GetEntity(), first);
        m_pSet->RemoveComponentFromWorld(twin->GetEntity(), twin);
    }
}

// A closed slot is passed over and the next one is tried, but a full slot is not: it ends the
// search for that activity even when a later slot has room.
TEST_F(BeachTourismActivity, OnlyTheFirstUsableSlotIsTriedAndItNeedsRoom)
{
    struct Row
    {
        const char* name;
        bool fillFirst;
        bool closeFirst;
        f32 electricity;
        bool candidate;
        u32 start;
    };
    // A start of 0 stands in the rows without a candidate, where the slot is not checked.
    const std::vector<Row> rows = {
        {"room in the first slot", false, false, 100.0f, true, 8},
        {"full first slot, room later", true, false, 100.0f, false, 0},
        {"closed first slot, the next one", false, true, 100.0f, true, 10},
        {"no electricity, no room anywhere", false, false, 0.0f, false, 0},
    };
    for (const bool profile : {true, false})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (profile ? " (profile)" : " (legacy)"));
            m_pRules->m_bNewActivityAttractiveness = profile;
            stoCoTourist* tourist = Lodged();
            // One place only, so the single subscription below is enough to fill the 8 to 10 slot
            // while 10 to 12 keeps its room.
            stoCoTouristActivity* activity = Open({{8, 10}, {10, 12}}, {2, 2, 2, 2, 2}, 1);
            stTimeSlot first;
            first.m_uStartTime = 8;
            first.m_uEndTime = 10;
            if (row.fillFirst)
            {
                EXPECT_TRUE(activity->SubscribeTourist(first, 2, false));
            }
            if (row.closeFirst)
                activity->SetSlotClosed(first, true);
            // Set after Open, so the row's electricity is the last value given before the
            // evaluation. At 0 no slot has room, whatever the number of subscribers.
            activity->SetElecCoverage(row.electricity);
            stoDayHoliday& today = tourist->GetStay().m_Planning.m_vDays.back();
            stTimeSlot slot;
            s32 score = -1;
            // The profile score of a slot starting later is no candidate's.
            const bool candidate = row.candidate && (!profile || row.start == 8);
            EXPECT_EQ(candidate, m_pRules->EvaluateActivity(tourist, today, 8, 100.0, activity, slot, score));
            // Tests the row's flag and not the local one: in profile mode the evaluation of the
            // closed-slot row returns false, yet it must still have written the slot starting at
            // 10 to the output.
            if (row.candidate)
            {
                EXPECT_EQ(row.start, slot.m_uStartTime);
            }
            m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
        }
}

// Near and far have equal tastes and slots, so distance alone separates them. Near is listed first
// and would win a tie, so the row in which far wins is the one that shows distance counts. The
// last row keeps the stored 400 and shows that a booking made today replaces it as the starting
// point.
TEST_F(BeachTourismActivity, DistancesRunFromTheLastBookingOrElseFromTheStoredPosition)
{
    struct Row
    {
        const char* name;
        f32 stored;
        bool bookedAtOrigin;
        bool farChosen;
    };
    const std::vector<Row> rows = {
        {"stored next to the far one", 400.0f, false, true},
        {"stored at the origin", 0.0f, false, false},
        {"stored far, last booking at the origin", 400.0f, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoTourist* tourist = Lodged();
        tourist->GetStay().m_HotelPosition = P3f{row.stored, 0.0f, 0.0f};
        // Its slot is over at 10, so it is no candidate itself; it only serves as the place the
        // tourist comes from.
        stoCoTouristActivity* before = Open({{8, 10}}, {2, 2, 2, 2, 2}, 10, true, 0.0f);
        stoCoTouristActivity* near = Open({{10, 12}}, {2, 2, 2, 2, 2}, 10, true, 0.0f);
        stoCoTouristActivity* far = Open({{10, 12}}, {2, 2, 2, 2, 2}, 10, true, 400.0f);
        if (row.bookedAtOrigin)
            Book(tourist, before, 8, 10);
        stoActivity* booking = m_pRules->ChooseActivity(tourist, 10);
        ASSERT_NE(nullptr, booking);
        EXPECT_EQ(row.farChosen ? far : near, booking->m_pTouristActivity);
        for (stoCoTouristActivity* activity : {before, near, far})
            m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
    }
}

// Each row changes one parameter and evaluates the same visit, so the difference from the 7 of the
// first row is the term that was left out: without the wait 12 - 1 - 2 = 9, without redundancy 12
// - 2 - 2 = 8, without distance 12 - 1 - 2 = 9.
TEST_F(BeachTourismActivity, ADivisorOfZeroLeavesItsTermOut)
{
    // Legacy score 1 x 4 x booster 3 = 12, less redundancy 1 (4 halved a day, / 2),
    // distance 2 (160 / 80) and wait 2 (6 / 3).
    struct Row
    {
        const char* name;
        void (*change)(pesTourismParams&);
        s32 score;
        bool candidate;
    };
    // A booster of 0 does not wipe out the score but leaves 1 x 4 = 4, less 1 + 2 + 2 = 5, which
    // gives -1. A score below 0 makes the activity no candidate, yet it is still written to the
    // output.
    const std::vector<Row> rows = {
        {"all terms", [](pesTourismParams&) {}, 7, true},
        {"wait divider 0", [](pesTourismParams& p) { p.m_uActivityWaitTimeDividerMalus = 0; }, 9, true},
        {"redundancy divider 0", [](pesTourismParams& p) { p.m_uActivityRedundancyDividerMalus = 0; }, 8, true},
        {"distance divider 0", [](pesTourismParams& p) { p.m_fActivityDistanceDividerMalus = 0.0f; }, 9, true},
        {"booster 0 counts as 1", [](pesTourismParams& p) { p.m_iActivityScoreBonusBooster = 0; }, -1, false},
        {"no malus", [](pesTourismParams& p) { p.m_bActivityApplyAttractivityMalus = false; }, 12, true},
    };
    // The maluses are tested on the legacy score, and the slot used starts at 14 while the hour is
    // 8, which profile mode would not accept as a candidate.
    m_pRules->m_bNewActivityAttractiveness = false;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        pesTourismParams& params = Params();
        // The parameters are one object shared by all rows, so the values a row may change are
        // saved first and put back at its end. The checks in between are non-fatal, so the
        // restoring lines are reached even when one fails.
        const u32 wait = params.m_uActivityWaitTimeDividerMalus;
        const u32 redundancy = params.m_uActivityRedundancyDividerMalus;
        const f32 distance = params.m_fActivityDistanceDividerMalus;
        const s32 booster = params.m_iActivityScoreBonusBooster;
        const bool malus = params.m_bActivityApplyAttractivityMalus;
        row.change(params);
        stoCoTourist* tourist = Lodged({1, 0, 0, 0});
        // Today has no booking, so the distance runs from this stored position to the activity at
        // the origin: 160, or 2 after the division by 80.
        tourist->GetStay().m_HotelPosition = P3f{160.0f, 0.0f, 0.0f};
        stoCoTouristActivity* activity = Open({{14, 16}}, {4, 0, 0, 0, 0}, 10, true, 0.0f);
        // Yesterday's visit of the same activity.
        stoDayHoliday yesterday = tourist->GetStay().m_Planning.m_vDays.back();
        // Inserted at the front, so that the last entry is still today. The copy is taken while
        // the day is empty, and the visit is then added to the front entry only.
        tourist->GetStay().m_Planning.m_vDays.insert(tourist->GetStay().m_Planning.m_vDays.begin(), yesterday);
        tourist->GetStay().m_Planning.m_vDays.front().m_vActivities.push_back(stoActivity());
        tourist->GetStay().m_Planning.m_vDays.front().m_vActivities.back().m_pTouristActivity = activity;
        // Taken after the insertion, which can move the days in memory and leave an older
        // reference dangling.
        stoDayHoliday& today = tourist->GetStay().m_Planning.m_vDays.back();
        stTimeSlot slot;
        s32 score = 0;
        EXPECT_EQ(row.candidate, m_pRules->EvaluateActivity(tourist, today, 8, 100.0, activity, slot, score));
        EXPECT_EQ(row.score, score);
        m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
        params.m_uActivityWaitTimeDividerMalus = wait;
        params.m_uActivityRedundancyDividerMalus = redundancy;
        params.m_fActivityDistanceDividerMalus = distance;
        params.m_iActivityScoreBonusBooster = booster;
        params.m_bActivityApplyAttractivityMalus = malus;
    }
}

// The money is divided by the days left, then multiplied by the consumer factor: at day 2 of 10
// that is 1000 / 8 = 125, and 125 x 1.6 = 200 for level 4. Level 0 is treated like factor 1. With
// no day left the result is the money in hand, 1000 and not 1600.
TEST_F(BeachTourismActivity, TheDailyBudgetSpreadsTheMoneyOverTheDaysLeft)
{
    struct Row
    {
        u32 consumer;
        u32 days;
        f64 budget;
    };
    // Stay of 10 days with 1000 in hand; BoostConsumer1 to 4 are 1, 1, 1.2, 1.6.
    const std::vector<Row> rows = {
        {4, 2, 200.0}, {3, 2, 150.0}, {1, 2, 125.0}, {0, 2, 125.0}, {4, 10, 1000.0}, {2, 9, 1000.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.consumer * 100 + row.days);
        stoCoTourist* tourist = NewTourist(2, 10, 1000.0);
        tourist->GetProfile().m_uConsumer = row.consumer;
        EXPECT_DOUBLE_EQ(row.budget, m_pRules->ComputeDailyBudget(tourist, row.days));
    }
    // Past the stay the unsigned divisor is huge: next to nothing a day.
    stoCoTourist* late = NewTourist(2, 10, 1000.0);
    // 10 - 11 wraps to 4294967295, and 1000 divided by it is about 0.00000023, below the bound
    // even with the highest factor of 1.6.
    EXPECT_LT(m_pRules->ComputeDailyBudget(late, 11), 1e-6);
}

TEST_F(BeachTourismActivity, ABookingPaysSubscribesAndTheVisitGivesFunAndSatisfaction)
{
    // SetUp zeroes the penalty and attractiveness terms but not these two, so the test fixes them
    // itself.
    Params().m_fSatisfactionPenalityMinPrice = 0.5f;
    Params().m_fSatisfactionPenalityMaxPrice = 1.0f;
    struct Row
    {
        u32 clients; // the slot's room; 1 fills it with this booking
        u32 fun;
        f32 satisfaction;
    };
    // Both rows pay the same and are equally satisfied; only the fun differs. A visit to a slot
    // with free places gives the full 100 points, one to a slot filled to its last place gives 90.
    for (const Row& row : {Row{10, 100, 25.0f}, Row{1, 90, 25.0f}})
    {
        SCOPED_TRACE(row.clients);
        stoCoTourist* tourist = Lodged({2, 2, 2, 2}, 100.0);
        stoCoTouristActivity* activity = Open({{8, 12}}, {2, 2, 2, 2, 2}, row.clients);
        stoDayHoliday& today = tourist->GetStay().m_Planning.m_vDays.back();
        // Both amounts are read before the booking because the checks are on differences: the
        // money spent by tourists keeps growing from row to row.
        const f64 money = tourist->GetStay().m_dCurrentMoney;
        const f64 spentBefore = m_pRules->m_dMoneySpentByTourists;
        stTimeSlot slot;
        slot.m_uStartTime = 8;
        slot.m_uEndTime = 12;
        // Books directly without a choice, so the activity and the slot are certain and the score
        // can be set by hand afterwards. The price of 10 is the one Open gives, and it must appear
        // in the booking, the day, the tourist's money and the rules' total.
        stoActivity* booking = m_pRules->BookActivity(tourist, today, activity, slot);
        ASSERT_NE(nullptr, booking);
        EXPECT_DOUBLE_EQ(10.0, booking->m_dMoneySpent);
        EXPECT_DOUBLE_EQ(10.0, today.m_dMoneySpent);
        EXPECT_DOUBLE_EQ(money - 10.0, tourist->GetStay().m_dCurrentMoney);
        EXPECT_DOUBLE_EQ(spentBefore + 10.0, m_pRules->m_dMoneySpentByTourists);
        EXPECT_EQ(1u, activity->GetNumberOfClientsToday());
        // Score 100: 0.5 (the factor at price position 0) x (100 - 50) / 100 x 100.
        booking->m_uAttractivenessScore = 100;
        // Read between booking and visit, so the difference below is what ProcessActivity alone
        // added.
        const u32 funBefore = tourist->GetStay().m_uTotalStayFun;
        m_pRules->ProcessActivity(tourist, booking);
        EXPECT_EQ(row.fun, booking->m_uFunScore);
        EXPECT_FLOAT_EQ(row.satisfaction, booking->m_Satisfaction.m_fGlobalActivity);
        EXPECT_EQ(funBefore + row.fun, tourist->GetStay().m_uTotalStayFun);
        m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
    }
}

// The gap is not symmetric. An activity above the tourist's level counts in full from the first
// step, one that is a single step below counts 0, and one further below counts whole again: 4
// against 3 gives 0, but 4 against 1 gives 3 x 2.0 = 6.
TEST_F(BeachTourismActivity, TheProfileScoreWeighsTheStrongestTasteMostAndRejectsWhatOutgrowsTheFun)
{
    // Levels 4, 3, 2, 1 give weights 2.0, 1.5, 1.0, 0.5; each term is weight x gap
    // with the price settings at 0.
    struct Row
    {
        std::vector<u32> taste;
        u32 fun;
        s32 score;
    };
    // A score of -1 marks a rejected activity and is no gap sum. The same tastes give 6 with 100
    // fun points and -1 with 5, as 6 is above 5.
    const std::vector<Row> rows = {
        {{4, 3, 2, 1, 2}, 100, 0}, // every gap 0
        {{1, 3, 2, 1, 2}, 100, 6}, // Consumer 4 against 1: gap 3 x 2.0
        {{4, 3, 2, 4, 2}, 100, 1}, // Gluttony 1 against 4: gap 3 x 0.5 = 1.5, truncated
        {{4, 3, 5, 1, 2}, 100, 3}, // Athletic 2 against 5: gap 3 x 1.0
        {{1, 3, 2, 1, 2}, 5, -1},  // 6 above 5 fun points
        {{5, 3, 2, 1, 2}, 100, 2}, // Consumer 4 against 5: gap 1 x 2.0
        {{3, 3, 2, 1, 2}, 100, 0}, // Consumer 4 against 3: one above counts 0
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.score);
        stoCoTourist* tourist = Lodged({4, 3, 2, 1});
        stoCoTouristActivity* activity = Open({{8, 12}}, row.taste);
        // Replaces the 100 set by Open, and must come before the score is computed, which compares
        // its result with this value.
        activity->GetSection()->m_uEntertainmentPoints = row.fun;
        EXPECT_EQ(row.score, m_pRules->ComputeProfileScore(tourist, activity));
        m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
    }
}
