// The activity component: bookings in its slots with the coverages and the
// parent domain's slots, the price, the maximum of clients, the money of a day
// and the daily and monthly figures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "stoCoGemDomain.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"
#include "stoRecordTestSupport.h"

namespace
{
stTimeSlot ActivityHours(u32 start, u32 end)
{
    stTimeSlot slot;
    slot.m_uStartTime = start;
    slot.m_uEndTime = end;
    return slot;
}

class TouristActivityTest : public stoRecordTest
{
protected:
    void SetUp() override
    {
        stoRecordTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pSections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemDomain>("STOCOGEMDOMAIN", stoCoGemDomain::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY"}, {"STOCOGEMDOMAIN"});
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pSections->Exit();
        m_pSections.reset();
        m_pWorld.reset();
        stoRecordTest::TearDown();
    }

    // An activity whose section has these slots (open unless told), capacity and prices.
    stoCoTouristActivity* NewActivity(const std::vector<stTimeSlot>& slots, u32 capacity = 20, f32 price = 12.5f,
                                      bool domainEnabled = false, bool withDomain = false)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(
            m_pPattern, withDomain ? std::vector<std::string>{"STOCOGEMDOMAIN"} : std::vector<std::string>{});
        auto* section = new stoPsTouristActivity();
        section->m_vTimeSlots.assign(slots.begin(), slots.end());
        section->m_uCustomerCapacity = capacity;
        section->m_fCustomerPrice = price;
        section->m_fCustomerMinPrice = 1.0f;
        section->m_fCustomerMaxPrice = 50.0f;
        section->m_bDomainEnabled = domainEnabled;
        prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return static_cast<stoCoTouristActivity*>(entity->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE));
    }
    // Served by both services, with max clients per slot.
    static void Serve(stoCoTouristActivity* activity, u32 max)
    {
        activity->SetElecCoverage(100.0f);
        activity->SetWasteCoverage(100.0f);
        activity->SetNbMaxClients(max);
    }
    // A member of a domain whose own activity has the given slots.
    stoCoTouristActivity* NewMember(const std::vector<stTimeSlot>& parentSlots, const stTimeSlot& own)
    {
        stoCoTouristActivity* parent = NewActivity(parentSlots, 20, 12.5f, false, true);
        Serve(parent, 20);
        stoCoTouristActivity* member = NewActivity({own}, 20, 12.5f, true);
        Serve(member, 10);
        member->SetParentDomain(
            static_cast<stoCoGemDomain*>(parent->GetEntity()->GetComponent(stoCoGemDomain::E_COMPONENT_TYPE)));
        return member;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

const stTimeSlot kMorning = ActivityHours(9, 12);
const stTimeSlot kAfternoon = ActivityHours(13, 17);

stTimeSlot ClosedHours(u32 start, u32 end)
{
    stTimeSlot slot = ActivityHours(start, end);
    slot.m_bClosed = true;
    return slot;
}
} // namespace

TEST_F(TouristActivityTest, NewActivityTakesTheSection)
{
    stoCoTouristActivity* activity = NewActivity({kMorning, kAfternoon});
    EXPECT_EQ(12.5, activity->GetPrice());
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
    const std::vector<Row> rows = {
        {-1.0f, -1.0f, false}, {100.0f, 0.0f, false}, {0.0f, 50.0f, false}, {100.0f, 100.0f, true}};
    for (const Row& row : rows)
    {
        stoCoTouristActivity* activity = NewActivity({kMorning});
        activity->SetNbMaxClients(5);
        activity->SetElecCoverage(row.elec);
        activity->SetWasteCoverage(row.waste);
        EXPECT_EQ(5u, activity->GetNbMaxClients());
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
    const std::vector<Row> rows = {
        {"open", kMorning, false, true, 1, 12.5},
        {"closed", kAfternoon, false, false, 0, 0.0},
        {"closed forced", kAfternoon, true, true, 0, 0.0},
        {"no such slot", ActivityHours(9, 13), true, false, 0, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoTouristActivity* activity = NewActivity({kMorning, ClosedHours(13, 17)});
        Serve(activity, 5);
        EXPECT_EQ(row.booked, activity->SubscribeTourist(row.slot, 2, row.forced));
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
    stoCoTouristActivity* activity = NewActivity({kMorning}, 4);
    Serve(activity, 2);
    EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    EXPECT_TRUE(activity->HasRoomAtTime(10));
    EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    EXPECT_FALSE(activity->HasRoomInSlot(kMorning));
    EXPECT_FALSE(activity->SubscribeTourist(kMorning, 1, true));
    EXPECT_EQ(50.0f, activity->GetSlotFillRate(9));
    EXPECT_EQ(0.0f, activity->GetSlotFillRate(10));
}

// A richness outside 1 to 4 is asserted: the visit is booked and charged, never
// counted by richness.
TEST_F(TouristActivityTest, UnknownRichnessIsNotCounted)
{
    for (u32 richness : {0u, 5u, 0xFFFFFFFFu})
    {
        m_pLog->Clear();
        stoCoTouristActivity* activity = NewActivity({kMorning});
        Serve(activity, 5);
        EXPECT_TRUE(activity->SubscribeTourist(kMorning, richness, false));
        EXPECT_EQ(1u, m_pLog->CountAsserts());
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
    const std::vector<Row> rows = {
        {"parent closed 9-12", ClosedHours(9, 12), false, 0},
        // Asked by hour the parent is open, but it has no slot of the same hours.
        {"parent open 8-17", ActivityHours(8, 17), false, 10},
        {"parent open 9-12", ActivityHours(9, 12), true, 10},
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
    Serve(orphan, 10);
    EXPECT_FALSE(orphan->HasRoomInSlot(kMorning));
    EXPECT_TRUE(orphan->IsSlotClosed(kMorning, false));
    EXPECT_EQ(nullptr, orphan->FindSlotAtTime(10, true));
    EXPECT_EQ(0u, orphan->GetTouristCapacityPerDay());
}

TEST_F(TouristActivityTest, NewDayClosesTheDay)
{
    stTimeSlot paid = kMorning;
    paid.m_dUpkeepCost = 4.0;
    stTimeSlot closed = ClosedHours(13, 17);
    closed.m_dUpkeepCost = 100.0;
    stoCoTouristActivity* activity = NewActivity({paid, closed});
    Serve(activity, 5);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    activity->AddSatisfaction(60.0f);
    activity->AddSatisfaction(90.0f);
    activity->OnNewDay(false);
    EXPECT_EQ(3u, activity->GetNumberOfClientsYesterday());
    EXPECT_EQ(37.5, activity->GetIncomeYesterday());
    EXPECT_EQ(0u, activity->GetNumberOfClientsToday());
    EXPECT_EQ(4.0, activity->GetUpkeepToBePaid());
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
        EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1 + day % 4, false));
        activity->AddSatisfaction((f32)day);
        sum += (f32)day;
        activity->OnNewDay(day == 30);
    }
    EXPECT_EQ(30u, activity->GetTotalTouristsLastMonth());
    EXPECT_EQ(0u, activity->GetTotalTouristsThisMonth());
    EXPECT_EQ(sum / 30.0f, activity->GetSatisfactionLastMonth());
    EXPECT_EQ(0u, activity->GetClientsOfRichness(1));
    EXPECT_EQ(20u * 2u * 30u, activity->GetMonthlyCapacity());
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
        activity->SetDynamicParameters(nullptr);
    }
}

// A lowered maximum cuts the open slots; a slot above it is reported and never
// has negative room.
TEST_F(TouristActivityTest, LoweredMaximumLeavesNoNegativeRoom)
{
    stoCoTouristActivity* activity = NewActivity({kMorning, ClosedHours(13, 17)});
    Serve(activity, 5);
    for (u32 i = 0; i < 4; ++i)
        activity->SubscribeTourist(kMorning, 1, false);
    for (u32 i = 0; i < 3; ++i)
        activity->SubscribeTourist(kAfternoon, 1, true);
    activity->SetNbMaxClients(2);
    EXPECT_EQ(2u, activity->GetTimeSlots()[0].GetTouristToday());
    EXPECT_EQ(3u, activity->GetTimeSlots()[1].GetTouristToday());
    m_pLog->Clear();
    EXPECT_EQ(5u, activity->GetAvgTouristPerSlotToday());
    EXPECT_EQ(1u, m_pLog->CountAsserts());
    EXPECT_FALSE(activity->HasRoomInSlot(kMorning));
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
    activity->SetDynamicParameters(&parameters);
    Serve(activity, 3);
    EXPECT_TRUE(activity->SubscribeTourist(kMorning, 1, false));
    EXPECT_EQ(0.0f, activity->GetSlotFillRate(9));
    activity->SetDynamicParameters(nullptr);
}
