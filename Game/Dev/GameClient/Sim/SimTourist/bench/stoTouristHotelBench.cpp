// The hotels' satisfaction pass (the five terms, two coverages and the global
// value: (3 x the lodged tourists' mean stay satisfaction + the terms' mean) / 4
// while both coverages are full) and sim-info
// pass over 200 hotels lodging 20,000 tourists, against one loop over the same
// figures in plain arrays that takes the same decisions. A hotel keeps its mean
// while none of its tourists' stays is written; a third run writes one stay
// before each pass, so that its hotel takes its mean again, and a fourth times
// that run and the plain arrays in turn.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "saCoSimAlert.h"
#include "sbSimLinks.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoPsTouristHotel.h"

namespace
{
constexpr u32 kHotels = 200;
constexpr u32 kGuests = 100;
constexpr u32 kTerms = 5;

// Counts what the passes post.
class stoBenchSimInfo : public ceComponent
{
public:
    // The name must match the pool added for this class in the setup below.
    stoBenchSimInfo() { BindPool("VINCOSIMINFO"); }
    u32 m_uMessages = 0;
};

// Zeroing here makes the counter hold the messages posted since the last clear, not a total over
// all passes.
void BenchClear(ceComponent* simInfo) { static_cast<stoBenchSimInfo*>(simInfo)->m_uMessages = 0; }
// The text is ignored and success is always reported, so the pass pays for posting but not for
// storing messages.
bool BenchAdd(ceComponent* simInfo, const char*)
{
    ++static_cast<stoBenchSimInfo*>(simInfo)->m_uMessages;
    return true;
}

// The figures the satisfaction pass gives each hotel.
f32 Term(u32 hotel, u32 term) { return (f32)((hotel * 7 + term * 13) % 100); }
// Hotel 0 has electricity at 90 and hotel 8 has waste at 90, as (8 + 1) % 9 is 0. Two neighbouring
// numbers can't both divide by 9, so a hotel lacks at most one coverage. In all, 45 of the 200
// hotels are not fully covered.
f32 Coverage(u32 hotel, u32 which) { return (hotel + which) % 9 == 0 ? 90.0f : 100.0f; }
// Cycles through 0 to 100. As 101 is not a divisor of the 100 guests, the cycle shifts from hotel
// to hotel: hotel 0 has a mean of 49.5, hotel 1 (100, then 0 to 98) 49.51.
f32 Stay(u32 tourist) { return (f32)(tourist % 101); }

struct stoBenchHotels
{
    stoBenchHotels()
    {
        world = std::make_unique<ceTestWorld>();
        sections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*sections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        world->AddPool<stoCoTourist>("STOCOTOURIST", stoCoTourist::E_COMPONENT_TYPE);
        world->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        world->AddPool<stoBenchSimInfo>("VINCOSIMINFO", 11);
        world->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        world->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        clock = std::make_unique<scTimeManager>();
        clock->CreateTimer(scTimerConfig("City", "", ""));
        // The timer must be made active before the next line, which sets the step count through
        // GetActiveTimer.
        clock->SetActiveTimer(oxFixedString("City"));
        clock->GetActiveTimer()->SetTurnStepCount(8);
        // These links are global, so the destructor sets them back to null before it takes the
        // entities and pools down.
        sbSimLinks::s_Get().m_pfnClearSimInfo = &BenchClear;
        sbSimLinks::s_Get().m_pfnAddSimInfoMessage = &BenchAdd;
        ceEntityPattern* pattern =
            world->AddPattern("HOTEL", {"STOCOTOURISTHOTEL", "VINCOSIMINFO", "SACOSIMALERT", "SCNCOCONSTRUCTIONSTATE"});
        ceEntityPrototype* prototype = world->AddPrototype(pattern);
        auto* section = new stoPsTouristHotel();
        // Ten places more than guests, so no hotel is full; the arrays' beds use the same sum.
        section->m_uMaxTourist = kGuests + 10;
        section->m_dDefaultPriceForTourist = 20.0;
        prototype->AddSection(section);
        ceEntityPrototype* touristPrototype = world->AddPrototype(world->AddPattern("TOURIST", {"STOCOTOURIST"}));
        for (u32 h = 0; h < kHotels; ++h)
        {
            ceEntity* entity = NewEntity(prototype);
            // The components are fetched by type number and cast without a run-time check, so each
            // number must belong to the class named in its cast.
            auto* state = static_cast<scnCoConstructionState*>(entity->GetComponent(14));
            state->SetState(scnEConstructionState_CONSTRUCTING);
            state->SetState(scnEConstructionState_NORMAL);
            hotels.push_back(static_cast<stoCoTouristHotel*>(entity->GetComponent(47)));
            for (u32 g = 0; g < kGuests; ++g)
            {
                auto* tourist = static_cast<stoCoTourist*>(NewEntity(touristPrototype)->GetComponent(46));
                // The tourist number h * kGuests + g is also the index of this stay in the arrays'
                // stays, which gives both sides the same guests in each hotel.
                tourist->SetSatisfaction(Stay(h * kGuests + g), 0.0f);
                tourist->SetHotel(hotels.back());
            }
        }
    }
    ~stoBenchHotels()
    {
        sbSimLinks::s_Get().m_pfnClearSimInfo = nullptr;
        sbSimLinks::s_Get().m_pfnAddSimInfoMessage = nullptr;
        ceTestWorld::DestroyEntities(entities);
        clock.reset();
        sections->Exit();
        sections.reset();
        world.reset();
    }
    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        entities.push_back(std::make_unique<ceEntity>());
        entities.back()->Init(prototype);
        entities.back()->Enable();
        return entities.back().get();
    }

    tfRecordingLog log;
    std::unique_ptr<ceTestWorld> world;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> sections;
    std::unique_ptr<scTimeManager> clock;
    std::vector<std::unique_ptr<ceEntity>> entities;
    std::vector<stoCoTouristHotel*> hotels;
};

stoBenchHotels& Hotels()
{
    static stoBenchHotels s_Hotels;
    return s_Hotels;
}

// The first loop finishes the satisfaction of all hotels before the second updates any sim info,
// the same split the arrays use. UpdateSimInfo receives the address of turn, so the caller's
// variable has to live through the call.
void RunHotelPasses(stoBenchHotels& b, const u32& turn)
{
    for (u32 h = 0; h < kHotels; ++h)
    {
        stoCoTouristHotel* hotel = b.hotels[h];
        hotel->SetSatisfactionEntertainment(Term(h, 0));
        hotel->SetSatisfactionGreenery(Term(h, 1));
        hotel->SetSatisfactionHealthServices(Term(h, 2));
        hotel->SetSatisfactionSecurity(Term(h, 3));
        hotel->SetSatisfactionSupply(Term(h, 4));
        hotel->SetElecCoverage(Coverage(h, 0));
        hotel->SetWasteCoverage(Coverage(h, 1));
        const f32 terms = (hotel->GetSatisfactionEntertainment() + hotel->GetSatisfactionGreenery() +
                           hotel->GetSatisfactionHealthServices() + hotel->GetSatisfactionSecurity() +
                           hotel->GetSatisfactionSupply()) /
                          (f32)kTerms;
        // An exact comparison works here because the coverages are set to 90 or 100, both exact in
        // f32.
        const bool served = hotel->GetElecCoverage() == 100.0f && hotel->GetWasteCoverage() == 100.0f;
        // Stay satisfaction weighs three parts and the terms one. For hotel 1 the terms 7, 20, 33,
        // 46 and 59 average 33, giving (3 * 49.51 + 33) / 4, about 45.38. A hotel short of either
        // coverage gets 0.
        hotel->SetSatisfactionGlobalHotel(served ? (3.0f * hotel->GetAverageTouristSatisfaction() + terms) * 0.25f
                                                 : 0.0f);
    }
    for (stoCoTouristHotel* hotel : b.hotels)
        hotel->UpdateSimInfo(&turn);
    benchmark::DoNotOptimize(b.hotels.back()->GetSatisfactionGlobalHotel());
}

// The tourists' stays unchanged between passes: each hotel keeps its mean.
void BM_HotelPasses(benchmark::State& state)
{
    stoBenchHotels& b = Hotels();
    const u32 turn = 5;
    for (auto _ : state)
        RunHotelPasses(b, turn);
}
BENCHMARK(BM_HotelPasses)->Unit(benchmark::kMicrosecond);

// One stay written (the same value) before each pass, as a tourist's day ends:
// that tourist's hotel takes its mean again from its tourists.
void BM_HotelPassesAfterAStayWrite(benchmark::State& state)
{
    stoBenchHotels& b = Hotels();
    const u32 turn = 5;
    stoCoTourist* tourist = b.hotels.front()->GetTourists().front();
    for (auto _ : state)
    {
        // Writing back the current value leaves every result as it was, so the added time comes
        // from the write and the new mean, not from different decisions.
        tourist->GetSatisfaction().m_fStay = tourist->GetStaySatisfaction();
        RunHotelPasses(b, turn);
    }
}
BENCHMARK(BM_HotelPassesAfterAStayWrite)->Unit(benchmark::kMicrosecond);

// The same figures and decisions in plain arrays: terms and coverages per hotel,
// each hotel's guests' stay satisfaction side by side.
struct stoPlainHotels
{
    // The round brackets matter for guests and beds: they mean a count and a fill value, while
    // braces would make a list of two numbers.
    stoPlainHotels()
        : terms(kHotels * kTerms)
        , coverage(kHotels * 2)
        , global(kHotels)
        , stays(kHotels * kGuests)
        , guests(kHotels, kGuests)
        , beds(kHotels, kGuests + 10)
        , messages(kHotels)
        , alerts(kHotels)
        , levels(kHotels)
    {
        for (u32 i = 0; i < kHotels * kGuests; ++i)
            stays[i] = Stay(i);
    }
    void Run()
    {
        for (u32 h = 0; h < kHotels; ++h)
        {
            f32 sum = 0.0f;
            for (u32 t = 0; t < kTerms; ++t)
                sum += (terms[h * kTerms + t] = Term(h, t));
            coverage[h * 2] = Coverage(h, 0);
            coverage[h * 2 + 1] = Coverage(h, 1);
            // Summed in f64 and narrowed once at the end, so the additions lose nothing in f32
            // rounding.
            f64 stay = 0.0;
            for (u32 g = 0; g < guests[h]; ++g)
                stay += stays[h * kGuests + g];
            // A hotel without guests counts as 100, which also avoids dividing by zero.
            const f32 average = guests[h] ? (f32)(stay / guests[h]) : 100.0f;
            const bool served = coverage[h * 2] == 100.0f && coverage[h * 2 + 1] == 100.0f;
            f32 value = served ? (3.0f * average + sum / (f32)kTerms) * 0.25f : 0.0f;
            // NaN has to be caught first, since fmax and fmin would return their other argument
            // and hide it. The result is then held within 0 to 100.
            value = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 100.0f);
            // The fraction is cut off, not rounded: hotel 1's 45.38 becomes 45. Adding 0.0f turns
            // a negative zero into a plain one.
            global[h] = std::trunc(value) + 0.0f;
        }
        for (u32 h = 0; h < kHotels; ++h)
        {
            // Hotel 0 as an example: its terms 0, 13, 26 and 39 are under 40, which makes 4; the
            // two fixed messages, the electricity one and the free beds one bring it to 8.
            u32 posted = 0;
            for (u32 t = 0; t < kTerms; ++t)
                posted += terms[h * kTerms + t] < 40.0f;
            ++posted; // more tourists or full
            const bool served = coverage[h * 2] == 100.0f && coverage[h * 2 + 1] == 100.0f;
            const f32 satisfaction = served ? global[h] : 0.0f;
            // Three levels: under 40 is 0, 40 up to but not including 60 is 1, and 60 or more is
            // 2. Hotel 1 with 45 gets 1; an uncovered hotel gets 0.
            levels[h] = satisfaction < 40.0f ? 0 : (satisfaction < 60.0f ? 1 : 2);
            ++posted; // the satisfaction level's message
            posted += coverage[h * 2] != 100.0f;
            posted += coverage[h * 2 + 1] != 100.0f;
            messages[h] = posted + (guests[h] < beds[h]);
            // Electricity is tested first, so it would win if both coverages were short. Hotel 0
            // gets 1, hotel 8 gets 2, a fully covered hotel 0.
            alerts[h] = coverage[h * 2] != 100.0f ? 1 : (coverage[h * 2 + 1] != 100.0f ? 2 : 0);
        }
        benchmark::DoNotOptimize(messages.data());
        benchmark::DoNotOptimize(alerts.data());
        benchmark::DoNotOptimize(levels.data());
        benchmark::DoNotOptimize(global.data());
    }

    std::vector<f32> terms, coverage, global, stays;
    std::vector<u32> guests, beds, messages;
    std::vector<u8> alerts, levels;
};

void BM_PlainHotelArrays(benchmark::State& state)
{
    stoPlainHotels plain;
    for (auto _ : state)
        plain.Run();
}
BENCHMARK(BM_PlainHotelArrays)->Unit(benchmark::kMicrosecond);

// The pass after a stay write and the plain arrays in turn: counter "ratio".
void BM_AfterAStayWriteInTurn(benchmark::State& state)
{
    stoBenchHotels& b = Hotels();
    stoPlainHotels plain;
    const u32 turn = 5;
    stoCoTourist* tourist = b.hotels.front()->GetTourists().front();
    // Each side times itself by thread CPU time and returns the result. Taking them in turn lets a
    // slow spell of the machine fall on both. The stay write is inside the timed part, as it is in
    // the separate run above.
    tfBenchSidesInTurn(
        state,
        [&] {
            return tfTimeThreadCPU([&] {
                tourist->GetSatisfaction().m_fStay = tourist->GetStaySatisfaction();
                RunHotelPasses(b, turn);
            });
        },
        [&] { return tfTimeThreadCPU([&] { plain.Run(); }); });
}
BENCHMARK(BM_AfterAStayWriteInTurn)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The reporter has to be the one given to the run, because PrintRatio looks up the two
    // benchmarks by name among the results it received.
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("BM_HotelPasses", "BM_PlainHotelArrays",
                        "hotel satisfaction and sim-info passes, over plain arrays");
    reporter.PrintRatio("BM_HotelPassesAfterAStayWrite", "BM_PlainHotelArrays",
                        "the same passes after one stay write, over plain arrays");
    return 0;
}
