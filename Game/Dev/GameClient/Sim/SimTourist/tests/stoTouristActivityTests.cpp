// The activity component: bookings in its slots with the coverages and the
// parent domain's slots, the price, the maximum of clients, the money of a day
// and the daily and monthly figures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"
#include "stoActivityWorld.h"

namespace
{
// The expected numbers below rest on the defaults of NewActivity: a section capacity of 20, a
// price of 12.5 and a price range that ends at 50. A new activity has a maximum of 0 clients, so a
// test that books on one first calls Serve, or sets the maximum and both coverages itself.
class TouristActivityTest : public stoActivityWorld
{};

// These two serve both as slots to build an activity from and as keys to ask for one. A slot is
// found by its hours, so a changed copy of kMorning, with another upkeep or unlock cost, is still
// reached through kMorning.
const stTimeSlot kMorning = stoActivityHours(9, 12);
const stTimeSlot kAfternoon = stoActivityHours(13, 17);
} // namespace

TEST_F(TouristActivityTest, NewActivityTakesTheSection)
{
    stoCoTouristActivity* activity = NewActivity({kMorning, kAfternoon});
    EXPECT_EQ(12.5, activity->GetPrice());
    // The percentage is the price over the top of the range: 12.5 / 50 = 0.25.
    EXPECT_EQ(0.25f, activity->GetPricePercent());
    EXPECT_EQ(20u, activity->GetCapacity());
    EXPECT_EQ(0u, activity->GetNbMaxClients());
    ASSERT_EQ(2u, activity->GetTimeSlots().size());
    EXPECT_EQ(13u, activity->GetTimeSlots()[1].m_uStartTime);
}

// Until both services cover it, nobody can be booked; the maximum still shows.
TEST_F(TouristActivityTest, UncoveredActivityRefusesBookings)
{
    struct Row
    {
        f32 elec, waste;
        bool booked;
    };
    // Either coverage at 0 is enough to refuse, whichever of the two it is. The last row is the
    // only one where both are above 0.
    const std::vector<Row> rows = {
        {-1.0f, -1.0f, false}, {100.0f, 0.0f, false}, {0.0f, 50.0f, false}, {100.0f, 100.0f, true}};
    for (const Row& row : rows)
    {
        stoCoTouristActivity* activity = NewActivity({kMorning});
        activity->SetNbMaxClients(5);
        activity->SetElecCoverage(row.elec);
        activity->SetWasteCoverage(row.waste);
        EXPECT_EQ(5u, activity->GetNbMaxClients());
        // GetNbMaxClients keeps the 5 that was set, whereas the effective maximum falls to 0
        // without coverage. Code that wants to know whether a visit is possible must ask for the
        // effective one.
        EXPECT_EQ(row.booked ? 5u : 0u, activity->GetEffectiveMaxClients());
        EXPECT_EQ(row.booked, activity->HasRoomInSlot(kMorning));
        EXPECT_EQ(row.booked, activity->SubscribeTourist(kMorning, 1, false));
    }
}

TEST_F(TouristActivityTest, BookingsCountAndChargeUnlessForced)
{
    struct Row
    {
        const char* name;
        stTimeSlot slot;
        bool forced;
        bool booked;
        u32 clients;
        f64 income;
    };
    // Forcing gets a visit past a closed slot, but such a visit brings no client count and no
    // income. It does not get past a missing slot: 9-13 starts with the morning slot but ends an
    // hour later, so it matches nothing.
    const std::vector<Row> rows = {
        {"open", kMorning, false, true, 1, 12.5},
        {"closed", kAfternoon, false, false, 0, 0.0},
        {"closed forced", kAfternoon, true, true, 0, 0.0},
        {"no such slot", stoActivityHours(9, 13), true, false, 0, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoTouristActivity* activity = NewActivity({kMorning, stoClosedHours(13, 17)});
        Serve(activity, 5);
        EXPECT_EQ(row.booked, activity->SubscribeTourist(row.slot, 2, row.forced));
        // The slots are summed because a forced visit shows up only there. In "closed forced" the
        // sum is 1 while the counters of the activity stay at 0.
        u32 booked = 0;
        for (const stoTimeSlotActivity& slot : activity->GetTimeSlots())
            booked += slot.GetTouristToday();
        EXPECT_EQ(row.booked ? 1u : 0u, booked);
        EXPECT_EQ(row.clients, activity->GetNumberOfClientsToday());
        EXPECT_EQ(row.clients, activity->GetTotalTouristsThisMonth());
        EXPECT_EQ(row.clients, activity->GetClientsOfRichness(2));
        EXPECT_EQ(row.income, activity->GetIncomeToBeCashed());
    }
}

TEST_F(TouristActivityTest, SlotFillsUpToTheMaximum)
{
    // The section capacity is 4 and the maximum 2, kept apart so that the checks below show which
    // of them limits the bookings and which one the fill rate is measured against.
    stoCoTouristActivity* activity = NewActivity({kMorning}, 4);
    Serve(activity, 2);
    EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    // Any hour inside the slot will do here, not just its start. The check stands between the two
    // bookings because the second one takes the last place.
    EXPECT_TRUE(activity->HasRoomAtTime(10));
    EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    EXPECT_FALSE(activity->HasRoomInSlot(kMorning));
    // The maximum holds for forced bookings too; forcing only overrides a closed slot.
    EXPECT_FALSE(activity->SubscribeTourist(kMorning, 1, true));
    // Two visitors against the section capacity of 4 give 50 percent; against the maximum of 2 it
    // would be 100. The slot is looked up by its starting hour, so hour 10 finds none and gives 0,
    // although HasRoomAtTime accepts it.
    EXPECT_EQ(50.0f, activity->GetSlotFillRate(9));
    EXPECT_EQ(0.0f, activity->GetSlotFillRate(10));
}

// A richness outside 1 to 4 is asserted: the visit is booked and charged, never
// counted by richness.
TEST_F(TouristActivityTest, UnknownRichnessIsNotCounted)
{
    for (u32 richness : {0u, 5u, 0xFFFFFFFFu})
    {
        // Cleared in each pass, so that the count below covers one booking and not the asserts of
        // the earlier richness values.
        m_pLog->Clear();
        stoCoTouristActivity* activity = NewActivity({kMorning});
        Serve(activity, 5);
        EXPECT_TRUE(activity->SubscribeTourist(kMorning, richness, false));
        EXPECT_EQ(1u, m_pLog->CountAsserts());
        // The total includes the visit but the four figures by richness do not, so their sum can
        // be lower than the total.
        EXPECT_EQ(12.5, activity->GetIncomeToBeCashed());
        for (u32 id = 1; id <= 4; ++id)
        {
            EXPECT_EQ(0u, activity->GetClientsOfRichness(id));
            EXPECT_EQ(0.0, activity->GetIncomeOfRichness(id));
        }
    }
}

TEST_F(TouristActivityTest, ParentDomainSlotsGateTheMember)
{
    struct Row
    {
        const char* name;
        stTimeSlot parent;
        bool room;
        u32 capacity;
    };
    // The two questions treat the parent differently. For room, the parent needs an open slot with
    // exactly the member's hours. For the capacity per day, it is enough that the parent is open
    // during them, so the 8-17 row has a capacity of 10 and still no room.
    const std::vector<Row> rows = {
        {"parent closed 9-12", stoClosedHours(9, 12), false, 0},
        // Asked by hour the parent is open, but it has no slot of the same hours.
        {"parent open 8-17", stoActivityHours(8, 17), false, 10},
        {"parent open 9-12", stoActivityHours(9, 12), true, 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoTouristActivity* member = NewMember({row.parent}, kMorning);
        EXPECT_EQ(row.room, member->HasRoomInSlot(kMorning));
        EXPECT_EQ(row.capacity, member->GetTouristCapacityPerDay());
    }
    // A member of a domain without its activity gives the negative answers.
    stoCoTouristActivity* orphan = NewActivity({kMorning}, 20, 12.5f, true);
    // Served with coverage and a maximum of 10, so that the refusals below can only come from the
    // missing parent activity.
    Serve(orphan, 10);
    EXPECT_FALSE(orphan->HasRoomInSlot(kMorning));
    // The orphan's own slot is open; without the parent it is reported as closed all the same.
    EXPECT_TRUE(orphan->IsSlotClosed(kMorning, false));
    EXPECT_EQ(nullptr, orphan->FindSlotAtTime(10, true));
    EXPECT_EQ(0u, orphan->GetTouristCapacityPerDay());
}

TEST_F(TouristActivityTest, NewDayClosesTheDay)
{
    stTimeSlot paid = kMorning;
    paid.m_dUpkeepCost = 4.0;
    stTimeSlot closed = stoClosedHours(13, 17);
    closed.m_dUpkeepCost = 100.0;
    // The closed slot has an upkeep of 100, so that counting it by mistake would show: the day
    // must cost 4, not 104.
    stoCoTouristActivity* activity = NewActivity({paid, closed});
    Serve(activity, 5);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    activity->AddSatisfaction(60.0f);
    activity->AddSatisfaction(90.0f);
    // The argument tells whether the day also ends the month. With false the daily figures move to
    // yesterday and start again, while the total of the month stays at 3.
    activity->OnNewDay(false);
    EXPECT_EQ(3u, activity->GetNumberOfClientsYesterday());
    EXPECT_EQ(37.5, activity->GetIncomeYesterday());
    EXPECT_EQ(0u, activity->GetNumberOfClientsToday());
    EXPECT_EQ(4.0, activity->GetUpkeepToBePaid());
    // The satisfaction of the day is divided by its clients and not by the number of values added:
    // (60 + 90) / 3 = 50, where the mean of the two values would be 75.
    EXPECT_EQ(50.0f, activity->GetSatisfaction());
    EXPECT_EQ(3u, activity->GetTimeSlots()[0].GetTouristPreviousDay());
    EXPECT_TRUE(activity->GetTimeSlots()[0].m_bWasOpenYesterday);
    EXPECT_FALSE(activity->GetTimeSlots()[1].m_bWasOpenYesterday);
    EXPECT_EQ(3u, activity->GetTotalTouristsThisMonth());
}

TEST_F(TouristActivityTest, ThirtiethDayClosesTheMonth)
{
    stoCoTouristActivity* activity = NewActivity({kMorning, kAfternoon});
    Serve(activity, 5);
    f32 sum = 0.0f;
    for (u32 day = 1; day <= 30; ++day)
    {
        // The richness runs through 2, 3, 4, 1, so it stays within 1 to 4 and raises no assert.
        EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1 + day % 4, false));
        activity->AddSatisfaction((f32)day);
        sum += (f32)day;
        activity->OnNewDay(day == 30);
    }
    EXPECT_EQ(30u, activity->GetTotalTouristsLastMonth());
    EXPECT_EQ(0u, activity->GetTotalTouristsThisMonth());
    // With one client a day, the satisfaction of each day equals its number. The sum is 465, and
    // 465 / 30 = 15.5.
    EXPECT_EQ(sum / 30.0f, activity->GetSatisfactionLastMonth());
    EXPECT_EQ(0u, activity->GetClientsOfRichness(1));
    // The section capacity of 20 counts here, not the maximum of 5 given to Serve: 20 places in 2
    // slots over 30 days make 1200.
    EXPECT_EQ(20u * 2u * 30u, activity->GetMonthlyCapacity());
    // The expected value is 0.25. It is compared with a tolerance because the order of the float
    // operations may change the last digits.
    EXPECT_FLOAT_EQ(30.0f / 30.0f * 0.125f * 2.0f, activity->GetAvgTouristsPerDayLastMonth());
}

TEST_F(TouristActivityTest, MaximumOfClientsKeepsToTheSection)
{
    struct Row
    {
        const char* name;
        bool dynamic;
        u32 asked;
        u32 kept;
        size_t asserts;
    };
    // The section capacity of 20 is a hard limit only without dynamic parameters: 50 is then cut
    // to 20 and asserted. With them, 50 is kept and nothing is reported.
    const std::vector<Row> rows = {
        {"within", false, 15, 15, 0},
        {"above without dynamic parameters", false, 50, 20, 1},
        {"above with dynamic parameters", true, 50, 50, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        stoCoTouristActivity* activity = NewActivity({kMorning});
        stoPsDynamicActivityParameters parameters;
        if (row.dynamic)
            activity->SetDynamicParameters(&parameters);
        activity->SetNbMaxClients(row.asked);
        EXPECT_EQ(row.kept, activity->GetNbMaxClients());
        EXPECT_EQ(row.asserts, m_pLog->CountAsserts());
        // The parameters are a local of this pass, while the activity is not destroyed here, so
        // the pointer is taken back before they go out of scope. The same holds wherever a test
        // sets them.
        activity->SetDynamicParameters(nullptr);
    }
}

// A lowered maximum cuts the open slots; a slot above it is reported and never
// has negative room.
TEST_F(TouristActivityTest, LoweredMaximumLeavesNoNegativeRoom)
{
    stoCoTouristActivity* activity = NewActivity({kMorning, stoClosedHours(13, 17)});
    Serve(activity, 5);
    for (u32 i = 0; i < 4; ++i)
        activity->SubscribeTourist(kMorning, 1, false);
    // Only forced visits get into the closed slot. They are needed because lowering the maximum
    // does not cut a closed slot, which leaves it with 3 visitors above a maximum of 2.
    for (u32 i = 0; i < 3; ++i)
        activity->SubscribeTourist(kAfternoon, 1, true);
    activity->SetNbMaxClients(2);
    EXPECT_EQ(2u, activity->GetTimeSlots()[0].GetTouristToday());
    EXPECT_EQ(3u, activity->GetTimeSlots()[1].GetTouristToday());
    m_pLog->Clear();
    // The expected 5 is 2 + 3, the visitors of both slots together and not their mean. The single
    // assert comes from the closed slot, which holds more than the maximum.
    EXPECT_EQ(5u, activity->GetAvgTouristPerSlotToday());
    EXPECT_EQ(1u, m_pLog->CountAsserts());
    EXPECT_FALSE(activity->HasRoomInSlot(kMorning));
    // The slot holds 3 of 2. Taken as an unsigned difference, 2 - 3 would wrap to a huge number of
    // free places and let the visit in, so even a forced one must be refused.
    EXPECT_FALSE(activity->SubscribeTourist(kAfternoon, 1, true));
}

TEST_F(TouristActivityTest, PriceStaysInTheSectionRange)
{
    struct Row
    {
        f64 asked;
        f64 price;
        f32 percent;
    };
    // The upper bound is included: 50 is accepted and 50.5 is not. A refused price is not moved to
    // the nearest bound; the old 12.5 stays, and with it the percentage of 0.25.
    const std::vector<Row> rows = {{25.0, 25.0, 0.5f}, {0.5, 12.5, 0.25f}, {50.0, 50.0, 1.0f}, {50.5, 12.5, 0.25f}};
    for (const Row& row : rows)
    {
        stoCoTouristActivity* activity = NewActivity({kMorning});
        activity->SetPrice(row.asked);
        EXPECT_EQ(row.price, activity->GetPrice()) << row.asked;
        EXPECT_EQ(row.percent, activity->GetPricePercent()) << row.asked;
    }
}

// A section capacity of 0 gives a fill rate of 0, never a division by zero.
TEST_F(TouristActivityTest, FillRateOfNoCapacityIsZero)
{
    stoCoTouristActivity* activity = NewActivity({kMorning}, 0);
    stoPsDynamicActivityParameters parameters;
    // Needed before Serve: without dynamic parameters the maximum of 3 would be cut to the section
    // capacity of 0, and the booking below would be refused before the fill rate mattered.
    activity->SetDynamicParameters(&parameters);
    Serve(activity, 3);
    EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    EXPECT_EQ(0.0f, activity->GetSlotFillRate(9));
    activity->SetDynamicParameters(nullptr);
}

TEST_F(TouristActivityTest, UnlockingPaysThroughTheCompanyAccount)
{
    struct Row
    {
        const char* name;
        bool agent;
        bool company;
        // In the two rows with a message the slot is still unlocked; only the payment is left out,
        // with one error in the log.
        const char* message; // null: paid
    };
    const std::vector<Row> rows = {
        {"paid", true, true, nullptr},
        {"no agent", false, false,
         "stoCoTouristActivity::UnlockTimeSlot : Can't find company component for an activity"},
        {"no company", true, false,
         "stoCoTouristActivity::UnlockTimeSlot : Can't find company account for an activity"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stTimeSlot locked = kMorning;
        locked.m_bUnlocked = false;
        locked.m_dUnlockCost = 250.0;
        stoCoTouristActivity* activity =
            NewActivity({locked}, 20, 12.5f, false,
                        row.agent ? std::vector<std::string>{"SGMCOCOMPANYAGENT"} : std::vector<std::string>{});
        sgmCompany company;
        // The account exists in each row, even where the activity has no link to the company, so
        // that the unchanged balance can be checked there as well.
        company.CreateAccount();
        if (row.company)
            Of<sgmCoCompanyAgent>(activity)->SetCompany(&company);
        const f64 before = company.GetAccount()->GetMoney();
        m_pLog->Clear();
        EXPECT_FALSE(activity->IsSlotUnlocked(kMorning));
        activity->UnlockTimeSlot(kMorning);
        EXPECT_TRUE(activity->IsSlotUnlocked(kMorning));
        // Twice: nothing more happens and nothing more is paid.
        activity->UnlockTimeSlot(kMorning);
        EXPECT_EQ(row.message ? before : before - 250.0, company.GetAccount()->GetMoney());
        // The number of errors is checked as well as the text, so a second message from the
        // repeated unlocking would fail the test.
        EXPECT_EQ(row.message ? 1u : 0u, m_pLog->CountFrom(oxLogType_ERROR, "AppliMain"));
        if (row.message)
        {
            EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, row.message));
        }
        company.DestroyAccount();
    }
}

// Closing on the first step of a 60-step turn gives back 29 steps of the maximum;
// opening adds them again.
TEST_F(TouristActivityTest, ClosingASlotLowersTheMonthlyCapacity)
{
    // The clock is not handed to the activity. Creating the manager and making its timer active is
    // all this test does to provide the turn and the step that SetSlotClosed depends on, so it
    // comes first.
    scTimeManager clock;
    clock.CreateTimer(scTimerConfig("City", "", ""));
    clock.SetActiveTimer(oxFixedString("City"));
    clock.GetActiveTimer()->SetTurnStepCount(60);
    clock.GetActiveTimer()->SetCounters(1, 0, 0);
    stoCoTouristActivity* activity = NewActivity({kMorning, kAfternoon});
    Serve(activity, 5);
    activity->OnNewDay(true);
    EXPECT_EQ(20u * 2u * 30u, activity->GetMonthlyCapacity());
    EXPECT_TRUE(activity->SetSlotClosed(kMorning, true));
    // The steps are multiplied by the maximum of 5 and not by the section capacity of 20: 1200 -
    // 29 * 5 = 1055.
    EXPECT_EQ(1200u - 29u * 5u, activity->GetMonthlyCapacity());
    EXPECT_TRUE(activity->IsSlotClosed(kMorning, false));
    // Already closed: nothing changes.
    EXPECT_TRUE(activity->SetSlotClosed(kMorning, true));
    EXPECT_EQ(1200u - 29u * 5u, activity->GetMonthlyCapacity());
    // The return value is the resulting state of the slot and not a sign of success: false means
    // that it is now open.
    EXPECT_FALSE(activity->SetSlotClosed(kMorning, false));
    EXPECT_EQ(1200u, activity->GetMonthlyCapacity());
    EXPECT_TRUE(activity->GetTimeSlots()[0].m_bWasOpenYesterday);
    // At the turn's last step no steps are left: the capacity never wraps.
    clock.GetActiveTimer()->SetCounters(1, 59, 0);
    EXPECT_TRUE(activity->SetSlotClosed(kAfternoon, true));
    EXPECT_EQ(1200u, activity->GetMonthlyCapacity());
}

TEST_F(TouristActivityTest, TryVisitBooksANeededAffordableSlot)
{
    struct Row
    {
        const char* name;
        f32 money;
        f32 fun;
        u32 hour;
        bool domain;
        bool visited;
    };
    // The hour must be the start of a slot, so 10 finds none although it lies within 9-12. An
    // activity outside a domain refuses the visit even when the money, the need and the hour are
    // right.
    const std::vector<Row> rows = {
        {"visits", 20.0f, 80.0f, 9, true, true},
        {"too poor", 12.0f, 80.0f, 9, true, false},
        {"no need", 20.0f, 40.0f, 9, true, false},
        {"no slot at that hour", 20.0f, 80.0f, 10, true, false},
        {"no hour given", 20.0f, 80.0f, 0xFFFFFFFFu, true, false},
        {"no domain", 20.0f, 80.0f, 9, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoTouristActivity* activity = row.domain ? NewMember({kMorning}, kMorning) : NewActivity({kMorning});
        Serve(activity, 5);
        // These are the changes a visit makes to the gauges of the tourist, by position: the first
        // goes from 80 to 50, the last from 60 to 70. The need is judged by the first gauge, the
        // only one that differs between the rows.
        activity->GetSection()->m_vGauges = {-30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f};
        oxVector<f32> gauges(6, 60.0f);
        gauges[0] = row.fun;
        f32 money = row.money;
        EXPECT_EQ(row.visited, activity->TryVisit(gauges, money, 1, row.hour));
        // Money and gauges are passed by reference and change only on a visit: 20 - 12.5 = 7.5. A
        // refused visit must leave both as they were, since the caller goes on using them.
        EXPECT_EQ(row.visited ? row.money - 12.5f : row.money, money);
        EXPECT_EQ(row.visited ? row.fun - 30.0f : row.fun, gauges[0]);
        EXPECT_EQ(row.visited ? 70.0f : 60.0f, gauges[5]);
        EXPECT_EQ(row.visited ? 1u : 0u, activity->GetNumberOfClientsToday());
    }
}

TEST_F(TouristActivityTest, CapacityFollowsTheStaff)
{
    struct Row
    {
        const char* name;
        bool manager;
        u32 current;
        u32 max;
        u32 clients;
    };
    const std::vector<Row> rows = {
        {"half the weighted staff", true, 1, 2, 10},
        {"full staff", true, 2, 2, 20},
        // No jobs asked: the staff does not limit the capacity.
        {"no jobs", true, 0, 0, 20},
        {"no manager: weights 0", false, 0, 2, 20},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Owned by the pass, so the manager of one row is gone before the next. The last row
        // depends on this, as it must run without one.
        std::unique_ptr<stoTouristManager> manager;
        if (row.manager)
        {
            manager = std::make_unique<stoTouristManager>();
            manager->CreateTouristSet("GemSki");
            manager->GetTouristSet("GemSki")->Ignite(0);
            ASSERT_TRUE(manager->SetCurrentTouristSet("GemSki"));
            // The weights go by job type, starting at 1, so only type 2 counts, with weight 3.
            // With 1 of 2 places filled, 1 * 3 / (2 * 3) is one half, and half of 20 is 10
            // clients.
            manager->SetActivityWorkersInfluence(true, {0, 3, 0, 0});
        }
        stoCoTouristActivity* activity = NewActivity({kMorning}, 20, 12.5f, false, {"STOCOGEMTOURISMJOBPROVIDER"});
        stoCoGemTourismJobProvider* jobs = Of<stoCoGemTourismJobProvider>(activity);
        jobs->m_vJobs.push_back(stoGemTourismJob{2, row.max, {}});
        // Seven empty places of type 1, which has weight 0. If they counted, "full staff" could
        // not reach 20.
        jobs->m_vJobs.push_back(stoGemTourismJob{1, 7, {}});
        for (u32 i = 0; i < row.current; ++i)
            jobs->AddWorker(2, activity);
        activity->UpdateCapacity();
        // The staff changes the maximum of clients only; the capacity of the section stays as it
        // is.
        EXPECT_EQ(20u, activity->GetCapacity());
        EXPECT_EQ(row.clients, activity->GetNbMaxClients());
    }
    // Without a job provider nothing changes.
    stoCoTouristActivity* bare = NewActivity({kMorning});
    bare->SetNbMaxClients(3);
    bare->UpdateCapacity();
    EXPECT_EQ(3u, bare->GetNbMaxClients());
}

TEST_F(TouristActivityTest, DomainMembersShareTheDomainCoverage)
{
    stoCoTouristActivity* member = NewMember({kMorning}, kMorning);
    stoCoTouristActivity* parent = member->GetParentActivity();
    ASSERT_NE(nullptr, parent);
    parent->SetHealthCoverage(40.0f);
    parent->SetSecurityCoverage(30.0f);
    // Within a domain these four values must have no effect: the member goes on reading the
    // coverages of its parent.
    member->SetElecCoverage(5.0f);
    member->SetWasteCoverage(5.0f);
    member->SetHealthCoverage(5.0f);
    member->SetSecurityCoverage(5.0f);
    EXPECT_EQ(100.0f, member->GetElecCoverage());
    EXPECT_EQ(100.0f, member->GetWasteCoverage());
    EXPECT_EQ(40.0f, member->GetHealthCoverage());
    EXPECT_EQ(30.0f, member->GetSecurityCoverage());
    member->ClearParentDomain();
    member->SetElecCoverage(5.0f);
    member->SetHealthCoverage(5.0f);
    // Outside the domain the member has its own coverages again, but they are kept differently: an
    // electricity value of 5 reads back as 0, while a health value of 5 stays 5.
    EXPECT_EQ(0.0f, member->GetElecCoverage());
    EXPECT_EQ(5.0f, member->GetHealthCoverage());
}

TEST_F(TouristActivityTest, PropertiesShowTheActivityAndItsSection)
{
    stoCoTouristActivity* activity = NewActivity({kMorning, stoClosedHours(13, 17)});
    Serve(activity, 5);
    activity->SubscribeTourist(kMorning, 1, false);
    struct Row
    {
        const char* path;
        const char* text;
    };
    // The slots are numbered from 1 in the paths, so TimeSlot1 is the entry at index 0, and
    // TimeSlot3 has no value with two slots. MaxCustomerCapacityPerDay includes the closed slot:
    // 20 * 2 = 40.
    const std::vector<Row> rows = {
        {"Activity/NbMaxClients", "5"},           {"Activity/NumberOfClientsToday", "1"},
        {"Activity/IncomeToBeCashed", "12.5"},    {"Activity/TimeSlot1/TouristToday", "1"},
        {"Activity/TimeSlot2/Closed", "1"},       {"Activity/TimeSlot3/StartTime", "<no value>"},
        {"ActivityProto/CustomerCapacity", "20"}, {"ActivityProto/MaxCustomerCapacityPerDay", "40"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, stoPropertyText(*activity, row.path)) << row.path;
    // The price is written through SetPrice: outside the range it stays.
    EXPECT_TRUE(stoSetPropertyText(*activity, "Activity/Price", "20"));
    // 20 / 50 = 0.4: writing the property also updates the percentage.
    EXPECT_EQ(0.4f, activity->GetPricePercent());
    EXPECT_FALSE(stoSetPropertyText(*activity, "Activity/Price", "99"));
    EXPECT_EQ(20.0, activity->GetPrice());
    // Refused although 9 lies within the section capacity of 20: the maximum can be read through
    // its path but not written.
    EXPECT_FALSE(stoSetPropertyText(*activity, "Activity/NbMaxClients", "9"));
    EXPECT_TRUE(stoSetPropertyText(*activity, "Activity/TimeSlot1/UpkeepCost", "7"));
    EXPECT_EQ(7.0, activity->GetOpenSlotsUpkeep());
}
