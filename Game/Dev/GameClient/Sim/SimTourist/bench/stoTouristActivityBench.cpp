// 20,000 bookings over 100 activities of 8 slots each (paid, counted by
// richness, the customer percentage recomputed), then the day closed, against
// the same checks and counts over plain arrays.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"

namespace
{
// Times one simulated day of bookings through the game's activity components, then through flat
// arrays, and prints the two as a ratio. The world and its 100 entities share one prototype and
// are built once, on first use. Both runs draw their slots from the same helper, so they look for
// identical hours. State carries over between iterations: in the arrays, the day close zeroes the
// day's counts, which lets the next iteration book the same slots again. Teardown runs at program
// exit, entities first, then the sections and the world they were made from.
constexpr u32 kActivities = 100;
constexpr u32 kSlots = 8;
// Each activity gets 20,000 / 100 = 200 bookings a day, 25 for each of its 8 slots. That stays
// under the 30 clients a slot may take, so the arrays refuse none; raising this above 24,000 would
// bring refusals in.
constexpr u32 kBookings = 20000;
constexpr u32 kMaxClients = 30;
constexpr f64 kPrice = 12.5;

// Hours never repeat or overlap between slots: index 0 gives 0 to 2, index 7 gives 21 to 23. A
// start and end pair therefore names one slot, which the arrays' search by hours relies on.
stTimeSlot BenchSlot(u32 index)
{
    stTimeSlot slot;
    slot.m_uStartTime = index * 3;
    slot.m_uEndTime = index * 3 + 2;
    slot.m_dUpkeepCost = 2.0;
    return slot;
}

struct stoBenchActivities
{
    stoBenchActivities()
    {
        world = std::make_unique<ceTestWorld>();
        sections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*sections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        world->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        ceEntityPrototype* prototype = world->AddPrototype(world->AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY"}));
        auto* section = new stoPsTouristActivity();
        for (u32 s = 0; s < kSlots; ++s)
            section->m_vTimeSlots.push_back(BenchSlot(s));
        section->m_uCustomerCapacity = kMaxClients;
        // 12.5 has an exact f32 form, so the narrowing leaves the same price that the arrays add
        // as f64.
        section->m_fCustomerPrice = (f32)kPrice;
        section->m_fCustomerMaxPrice = 50.0f;
        prototype->AddSection(section);
        for (u32 a = 0; a < kActivities; ++a)
        {
            entities.push_back(std::make_unique<ceEntity>());
            entities.back()->Init(prototype);
            entities.back()->Enable();
            auto* activity = static_cast<stoCoTouristActivity*>(
                entities.back()->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE));
            activity->SetElecCoverage(100.0f);
            activity->SetWasteCoverage(100.0f);
            activity->SetNbMaxClients(kMaxClients);
            // One day is closed before any booking, so the first timed iteration starts right
            // after a day close, as each later one does.
            activity->OnNewDay(false);
            activities.push_back(activity);
        }
        for (u32 s = 0; s < kSlots; ++s)
            slots.push_back(BenchSlot(s));
    }
    ~stoBenchActivities()
    {
        ceTestWorld::DestroyEntities(entities);
        sections->Exit();
        sections.reset();
        world.reset();
    }

    // Declared first, so it is built before the world and destroyed after every other member.
    tfRecordingLog log;
    std::unique_ptr<ceTestWorld> world;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> sections;
    std::vector<std::unique_ptr<ceEntity>> entities;
    // Not owned: these point into the entities above and must not be used once those are
    // destroyed.
    std::vector<stoCoTouristActivity*> activities;
    std::vector<stTimeSlot> slots;
};

stoBenchActivities& Activities()
{
    // The library may call a benchmark function several times to settle its iteration count; a
    // function static keeps the setup to one run, outside the timed loop.
    static stoBenchActivities s_Activities;
    return s_Activities;
}

void BM_ActivityBookings(benchmark::State& state)
{
    stoBenchActivities& b = Activities();
    for (auto _ : state)
    {
        u32 booked = 0;
        // The slot changes after every 100 bookings: bookings 0 to 99 take slot 0, 100 to 199 slot
        // 1, and 800 starts again at slot 0. Because 100 is a multiple of 4, an activity sees one
        // richness only: activity 5 gets 1 + 5 % 4 = 2 each time.
        for (u32 i = 0; i < kBookings; ++i)
            booked +=
                b.activities[i % kActivities]->SubscribeTourist(b.slots[(i / kActivities) % kSlots], 1 + i % 4, false);
        for (stoCoTouristActivity* activity : b.activities)
            activity->OnNewDay(false);
        benchmark::DoNotOptimize(booked);
        benchmark::DoNotOptimize(b.activities.back()->GetIncomeYesterday());
    }
}
BENCHMARK(BM_ActivityBookings)->Unit(benchmark::kMicrosecond);

// The same bookings over plain arrays: each activity's slots side by side, the
// slot found by its hours among the open ones, the full check against the
// maximum, the counts and money by richness, and the day closed.
void BM_PlainActivityArrays(benchmark::State& state)
{
    // One flat row of 800 slots: slot s of activity a sits at a * 8 + s, so activity 3's slot 2 is
    // entry 26.
    const u32 n = kActivities * kSlots;
    std::vector<u32> start(n), end(n), today(n, 0), previous(n, 0);
    std::vector<u8> open(n, 1), wasOpen(n, 1);
    std::vector<f64> upkeepCost(n, 2.0);
    std::vector<u32> clientsToday(kActivities, 0), month(kActivities, 0), clientsYesterday(kActivities, 0);
    std::vector<u32> byRichness(kActivities * 4, 0);
    std::vector<f64> income(kActivities, 0.0), incomeYesterday(kActivities, 0.0), upkeep(kActivities, 0.0);
    std::vector<f64> incomeByRichness(kActivities * 4, 0.0);
    std::vector<f32> percentage(kActivities, 0.0f);
    for (u32 i = 0; i < n; ++i)
    {
        start[i] = BenchSlot(i % kSlots).m_uStartTime;
        end[i] = BenchSlot(i % kSlots).m_uEndTime;
    }
    for (auto _ : state)
    {
        u32 booked = 0;
        for (u32 i = 0; i < kBookings; ++i)
        {
            const u32 a = i % kActivities;
            const stTimeSlot wanted = BenchSlot((i / kActivities) % kSlots);
            // n is one past the last valid index, so it serves as the mark for no matching open
            // slot.
            u32 found = n;
            for (u32 s = a * kSlots; s < (a + 1) * kSlots; ++s)
                if (open[s] && start[s] == wanted.m_uStartTime && end[s] == wanted.m_uEndTime)
                {
                    found = s;
                    break;
                }
            // The search result is tested first, since today[n] would lie outside the array.
            if (found == n || today[found] >= kMaxClients)
                continue;
            ++today[found];
            ++month[a];
            ++clientsToday[a];
            income[a] += kPrice;
            u32 openYesterday = 0;
            u32 over = 0;
            for (u32 s = a * kSlots; s < (a + 1) * kSlots; ++s)
            {
                over += today[s] > kMaxClients;
                openYesterday += wasOpen[s];
            }
            // Clients so far over the places of the slots that were open yesterday. After all 200
            // bookings this is 200 / (8 * 30) * 100, about 83.3; with no slot open yesterday it is
            // 0 instead of a division by zero.
            percentage[a] =
                openYesterday > 0 ? (f32)((f64)clientsToday[a] / ((f64)openYesterday * kMaxClients) * 100.0) : 0.0f;
            const u32 richness = 1 + i % 4;
            // Four entries per activity, richness 1 to 4 stored from 0: activity 3 with richness 4
            // uses entry 3 * 4 + 3 = 15.
            ++byRichness[a * 4 + richness - 1];
            incomeByRichness[a * 4 + richness - 1] += kPrice;
            // Adding over makes the slot scan's count part of the kept result, so the compiler
            // can't drop it. It is 0 here, because a full slot is refused before it can pass the
            // maximum.
            booked += 1 + over;
        }
        for (u32 a = 0; a < kActivities; ++a)
        {
            f64 cost = 0.0;
            for (u32 s = a * kSlots; s < (a + 1) * kSlots; ++s)
            {
                previous[s] = today[s];
                today[s] = 0;
                wasOpen[s] = open[s];
                // Only open slots cost upkeep: 8 * 2.0 = 16 per activity and day.
                cost += open[s] ? upkeepCost[s] : 0.0;
            }
            // The day's count must be copied before it is zeroed, as yesterday's income below is
            // worked out from the copy: 200 * 12.5 = 2,500.
            clientsYesterday[a] = clientsToday[a];
            clientsToday[a] = 0;
            percentage[a] = 0.0f;
            incomeYesterday[a] = clientsYesterday[a] * kPrice;
            upkeep[a] += cost;
        }
        benchmark::DoNotOptimize(booked);
        benchmark::DoNotOptimize(incomeYesterday.data());
        benchmark::DoNotOptimize(byRichness.data());
        benchmark::DoNotOptimize(incomeByRichness.data());
        benchmark::DoNotOptimize(upkeep.data());
        benchmark::DoNotOptimize(previous.data());
    }
}
BENCHMARK(BM_PlainActivityArrays)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "BM_ActivityBookings", "BM_PlainActivityArrays",
                                    "activity bookings and day close, over plain arrays");
}
