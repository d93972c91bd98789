// One hour of activity choice in a beach domain: 2,000 tourists, each with two
// earlier days of visits, choose among 200 activities of three slots (profile
// score with price terms, distance, wait and redundancy), against a plain loop
// scoring the same values held in arrays. Before timing both sides must choose
// the same activity with the same score for every tourist. The ratio printed is
// rules / plain loop, aimed at 2 or less. The floor, PlainScoreReadingActivitiesFloor,
// is the plain loop taking each activity's values from its component and section for
// every tourist, as any choice must (bookings change the slots between tourists): the
// price, the first slot from the hour, its room, the tastes, the fun and the malus.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pesBeachRulesWorld.h"
#include "stoTouristProfile.h"

namespace
{
// Kept at file level because tfTestTempRoot returns a pointer into it and main removes the folder
// at the end.
std::string g_BenchRoot;
}

// The frame's temporary folder: one made for this run.
const char* tfTestTempRoot()
{
    // Made on the first call and reused later. If mkdtemp fails the string stays empty, and the
    // next call tries again.
    if (g_BenchRoot.empty())
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tfbeachbench.XXXXXX").string();
        if (mkdtemp(folder.data()))
            g_BenchRoot = folder;
    }
    return g_BenchRoot.c_str();
}

namespace
{
constexpr u32 k_BenchTourists = 2000;
constexpr u32 k_BenchActivities = 200;
// 67 of the 200 activities have their first slot at 8, and 7 of those are full, which leaves 60 to
// choose from before prices are compared.
constexpr u32 k_BenchHour = 8;

// The plain side's copy of one activity.
struct pesBenchActivity
{
    s32 m_aiTaste[5];
    f64 m_dPrice;
    f32 m_fPricePercent;
    f32 m_fX;
    u32 m_uStart; // of the first usable slot
    u32 m_uFun;
    u32 m_uMalus;
    bool m_bRoom;
};
// The plain side's copy of one tourist.
struct pesBenchTourist
{
    // Consumer, sociability, athletic, gluttony and last the richness, in the same order as the
    // activity's tastes.
    s32 m_aiLevels[5];
    f32 m_fX;
    f64 m_dRemaining;
    // Activity indices booked on each earlier day, oldest first.
    std::vector<std::vector<u32>> m_vDays;
};

// A test fixture used outside a test run: the constructor and destructor call SetUp and TearDown
// themselves. It builds the component world and the plain arrays side by side from the same
// formulas, so that index a or t means the same activity or tourist on both sides.
class pesBeachBenchCity : public pesBeachRulesWorld
{
public:
    void TestBody() override {}
    pesBeachBenchCity()
    {
        SetUp();
        Start();
        ForceAllLayers(100.0f);
        stoCoTouristHotel* hotel = NewHotel(2, k_BenchTourists);
        for (u32 a = 0; a < k_BenchActivities; ++a)
        {
            // Slots starting at 8, 9 or 10 first; some full, some too dear.
            const u32 first = 8 + a % 3;
            // The first four tastes are the base-4 digits of a, each plus 1, so they vary
            // independently: a = 27 gives 4, 3, 2, 1, and the fifth is 2.
            std::vector<u32> taste = {1 + a % 4, 1 + (a / 4) % 4, 1 + (a / 16) % 4, 1 + (a / 64) % 4, 2 + a % 3};
            // Prices run from 5 to 71, while the tourists have 40 to 69 to spend, so the dearest
            // are out of reach for everyone.
            const f32 price = 5.0f + (f32)(a % 23) * 3.0f;
            stoCoTouristActivity* activity = NewActivity({{first, first + 2}, {first + 3, first + 5}, {18, 20}}, taste,
                                                         10, price, {"SBCOENTITYPOSITION"});
            stoPsTouristActivity* section = activity->GetSection();
            section->m_uEntertainmentPoints = 40 + a % 50;
            section->m_uRedundancyMalus = 1 + a % 5;
            section->m_fCustomerMaxPrice = price * 2.0f;
            activity->SetPrice(price);
            Serve(activity, 10);
            // 37 shares no factor with 1000, so the 200 positions all differ. Everything lies on
            // the x axis, which lets the plain side take a difference of x as the distance.
            const f32 x = (f32)((a * 37) % 1000);
            Place(activity->GetEntity(), x, 0.0f);
            // Every eleventh activity, 19 in all, has its first slot filled by ten subscriptions.
            const bool full = a % 11 == 0;
            if (full)
                for (u32 i = 0; i < 10; ++i)
                    activity->SubscribeTourist(section->m_vTimeSlots[0], 2, false);
            pesBenchActivity plain;
            for (u32 k = 0; k < 5; ++k)
                plain.m_aiTaste[k] = (s32)taste[k];
            plain.m_dPrice = price;
            // Read back from the component after the prices are set, so the plain side does not
            // repeat that formula.
            plain.m_fPricePercent = activity->GetPricePercent();
            plain.m_fX = x;
            plain.m_uStart = first;
            plain.m_uFun = section->m_uEntertainmentPoints;
            plain.m_uMalus = section->m_uRedundancyMalus;
            // Describes the first slot alone, which is enough because the plain loop accepts no
            // activity by a later slot.
            plain.m_bRoom = !full;
            m_vPlainActivities.push_back(plain);
            m_vpActivities.push_back(activity);
        }
        for (u32 t = 0; t < k_BenchTourists; ++t)
        {
            stoCoTourist* tourist = NewTourist(2, 10, 1000.0);
            stoTouristProfile& profile = tourist->GetProfile();
            // The different divisors keep the four levels from moving together: t = 50 gives 3, 1,
            // 4, 4.
            const u32 levels[4] = {1 + t % 4, 1 + (t / 3) % 4, 1 + (t / 7) % 4, 1 + (t / 13) % 4};
            profile.m_uConsumer = levels[0];
            profile.m_uSociability = levels[1];
            profile.m_uAthletic = levels[2];
            profile.m_uGluttony = levels[3];
            m_pSet->SetTouristHotel(tourist, hotel);
            const f32 x = (f32)((t * 53) % 1000);
            tourist->GetStay().m_HotelPosition = P3f{x, 0.0f, 0.0f};
            pesBenchTourist plain;
            for (u32 k = 0; k < 4; ++k)
                plain.m_aiLevels[k] = (s32)levels[k];
            plain.m_aiLevels[4] = 2;
            plain.m_fX = x;
            for (u32 day = 0; day < 2; ++day)
            {
                OpenDay(tourist, 100.0);
                std::vector<u32> visits;
                for (u32 v = 0; v < 2; ++v)
                {
                    // The two visits of a day lie 101 apart modulo 200, so they are different
                    // activities. For t = 30, day 1 and v = 1 the sum 342 gives activity 142.
                    const u32 a = (t * 7 + day * 31 + v * 101) % k_BenchActivities;
                    Book(tourist, m_vpActivities[a], 8 + v, 9 + v);
                    visits.push_back(a);
                }
                plain.m_vDays.push_back(visits);
            }
            // Opened after the two earlier days because Rules takes the last day of the planning
            // as today.
            stoDayHoliday& today = OpenDay(tourist, 40.0 + (f64)(t % 30));
            // Today has no visits, but its empty entry makes the redundancy loop halve the older
            // visits once more.
            plain.m_vDays.push_back({});
            plain.m_dRemaining = today.m_dMaxMoneyToSpend;
            m_vPlainTourists.push_back(plain);
            m_vpTourists.push_back(tourist);
        }
        m_vChoice.assign(k_BenchTourists, nullptr);
        m_vScore.assign(k_BenchTourists, 0);
        m_vPlainChoice.assign(k_BenchTourists, -1);
        m_vPlainScore.assign(k_BenchTourists, 0);
    }
    ~pesBeachBenchCity() override { TearDown(); }

    // The rules' choice for every tourist.
    void Rules()
    {
        for (u32 t = 0; t < k_BenchTourists; ++t)
        {
            stoCoTourist* tourist = m_vpTourists[t];
            stoDayHoliday& today = tourist->GetStay().m_Planning.m_vDays.back();
            stTimeSlot slot;
            s32 score = 0;
            // The money left is today's limit minus what was spent. The slot and the score are
            // filled in by the call.
            m_vChoice[t] = m_pRules->FindBestActivity(tourist, today, k_BenchHour,
                                                      today.m_dMaxMoneyToSpend - today.m_dMoneySpent, slot, score);
            m_vScore[t] = score;
        }
    }
    // One activity's values from its component and section, in the rules' order: the
    // price, the first slot from the hour and its room; the scoring values only when it
    // can be chosen (false when it cannot).
    bool ReadActivity(u32 a, f64 remaining, pesBenchActivity& read) const
    {
        stoCoTouristActivity* activity = m_vpActivities[a];
        read.m_dPrice = activity->GetPrice();
        // A price equal to the remaining money is still affordable.
        if (read.m_dPrice > remaining)
            return false;
        const stoPsTouristActivity* section = activity->GetSection();
        const stTimeSlot* found = nullptr;
        for (const stTimeSlot& slot : section->GetTimeSlots())
            if (slot.m_uStartTime >= k_BenchHour)
            {
                found = &slot;
                break;
            }
        // The first slot from the hour decides alone: an activity that opens at 9 is refused here,
        // even though it has a usable slot later.
        if (!found || found->m_uStartTime != k_BenchHour)
            return false;
        // HasRoomInSlot gets a copy, so the section's own slot, reached through a const pointer,
        // is not passed on.
        stTimeSlot first = *found;
        if (!activity->HasRoomInSlot(first))
            return false;
        read.m_uStart = found->m_uStartTime;
        read.m_bRoom = true;
        for (u32 k = 0; k < 5; ++k)
            read.m_aiTaste[k] = (s32)section->GetAttractiveness(k);
        read.m_fPricePercent = activity->GetPricePercent();
        // Taken from the array, so the floor does not include the cost of reading a position from
        // its component.
        read.m_fX = m_vPlainActivities[a].m_fX; // its position
        read.m_uFun = section->GetEntertainmentPoints();
        read.m_uMalus = section->GetRedundancyMalus();
        return true;
    }
    // The same scores over the arrays; with readActivities each activity's values come
    // from its component for every tourist (the floor).
    void Plain(bool readActivities = false)
    {
        const pesTourismParams& p = Params();
        const f32 richnessWeight = p.m_afProfilComparison[4];
        // The booster is a divisor further down, so 0 is replaced by 1.
        const s64 booster = p.m_iActivityScoreBonusBooster != 0 ? p.m_iActivityScoreBonusBooster : 1;
        for (u32 t = 0; t < k_BenchTourists; ++t)
        {
            const pesBenchTourist& tourist = m_vPlainTourists[t];
            // -1 means nothing is chosen yet; until then bestScore has no meaning.
            s32 best = -1;
            s32 bestScore = 0;
            for (u32 a = 0; a < k_BenchActivities; ++a)
            {
                // Left unset until ReadActivity succeeds; on false the loop moves on before any
                // field is read.
                pesBenchActivity read;
                if (readActivities && !ReadActivity(a, tourist.m_dRemaining, read))
                    continue;
                // Both branches are objects of one type, so this binds a reference and copies
                // nothing in either mode.
                const pesBenchActivity& activity = readActivities ? read : m_vPlainActivities[a];
                if (activity.m_dPrice > tourist.m_dRemaining || !activity.m_bRoom || activity.m_uStart != k_BenchHour)
                    continue;
                // Visits count less with age, halved with integer division at the start of each
                // later day. An activity with malus 5 visited on both earlier days goes 5, then 2
                // + 5 = 7, then 3 for today.
                u32 redundancy = 0;
                for (const std::vector<u32>& day : tourist.m_vDays)
                {
                    redundancy /= 2;
                    for (u32 visit : day)
                        redundancy += visit == a ? activity.m_uMalus : 0;
                }
                // The check above lets through only activities that start at the hour, so the
                // unsigned difference cannot wrap and the wait is 0.
                const s64 wait = (s64)((activity.m_uStart - k_BenchHour) / p.m_uActivityWaitTimeDividerMalus);
                const s64 distance = (s64)(std::fabs(activity.m_fX - tourist.m_fX) / p.m_fActivityDistanceDividerMalus);
                f32 sum = 0.0f;
                for (u32 k = 0; k < 5; ++k)
                {
                    const s32 difference =
                        stoProfileAttractiveness::s_ComputeGap(tourist.m_aiLevels[k], activity.m_aiTaste[k]);
                    f32 weight = richnessWeight;
                    if (k != 4)
                    {
                        // A tourist's stronger traits weigh more: 0.5, plus 0.5 for each other
                        // trait of the four that is strictly lower. Levels 3, 1, 4, 4 give weights
                        // 1, 0.5, 1.5, 1.5. Richness takes its fixed weight instead.
                        weight = 0.5f;
                        for (u32 j = 0; j < 4; ++j)
                            if (j != k && tourist.m_aiLevels[j] < tourist.m_aiLevels[k])
                                weight += 0.5f;
                    }
                    const f32 low = weight * ((f32)difference + (f32)p.m_iPenalityReadjustmentMinPrice +
                                              p.m_fAttractivnessPenalityMinPrice);
                    const f32 high = weight * ((f32)difference + (f32)p.m_iPenalityReadjustmentMaxPrice +
                                               p.m_fAttractivnessPenalityMaxPrice);
                    // The price percentage moves the penalty between its two ends: 0 gives low, 1
                    // gives high and 0.5 the middle.
                    sum += low + activity.m_fPricePercent * (high - low);
                }
                // A negative sum becomes 0, since converting a negative float to unsigned is
                // undefined. The upper limit rounds to 2147483648 as a float, which still fits
                // u32.
                const u32 total = (u32)std::clamp(sum, 0.0f, 2147483647.0f);
                // The total is a penalty: an activity whose fun is below it is dropped, while
                // equal values stay.
                if (activity.m_uFun < total)
                    continue;
                const s64 malus = p.m_bActivityApplyAttractivityMalus
                                      ? (s64)(redundancy / p.m_uActivityRedundancyDividerMalus) + distance + wait
                                      : 0;
                // Computed in 64 bits so that the product does not overflow. The booster scales
                // the malus down: a total of 30, a malus of 25 and a booster of 10 give 325 / 10 =
                // 32.
                const s32 score = (s32)(((s64)total * booster + malus) / booster);
                // The lowest score wins, and on a tie the earlier activity stays.
                if (score >= 0 && (best < 0 || score < bestScore))
                {
                    best = (s32)a;
                    bestScore = score;
                }
            }
            m_vPlainChoice[t] = best;
            m_vPlainScore[t] = bestScore;
        }
    }
    bool Agree(bool readActivities = false)
    {
        Rules();
        Plain(readActivities);
        u32 chosen = 0;
        for (u32 t = 0; t < k_BenchTourists; ++t)
        {
            const s32 index = m_vPlainChoice[t];
            // Fails when one side chose an activity and the other chose none.
            if ((index < 0) != (m_vChoice[t] == nullptr))
                return false;
            if (index >= 0 && (m_vpActivities[index] != m_vChoice[t] || m_vPlainScore[t] != m_vScore[t]))
                return false;
            chosen += index >= 0 ? 1 : 0;
        }
        // More than 1,000 tourists must have chosen, so two sides that agree on finding almost
        // nothing do not pass.
        return chosen > k_BenchTourists / 2;
    }

    std::vector<stoCoTouristActivity*> m_vpActivities;
    std::vector<stoCoTourist*> m_vpTourists;
    std::vector<pesBenchActivity> m_vPlainActivities;
    std::vector<pesBenchTourist> m_vPlainTourists;
    std::vector<stoCoTouristActivity*> m_vChoice;
    std::vector<s32> m_vScore;
    std::vector<s32> m_vPlainChoice;
    std::vector<s32> m_vPlainScore;
};

// A plain pointer, so that main decides when the city goes: before the temporary folder is
// removed.
pesBeachBenchCity* g_pCity = nullptr;

pesBeachBenchCity& City()
{
    if (!g_pCity)
        g_pCity = new pesBeachBenchCity();
    return *g_pCity;
}

void RulesChooseActivitiesForAnHour(benchmark::State& state)
{
    // Runs ahead of the timed loop, so building the city on first use and the comparison itself
    // are not measured.
    if (!City().Agree())
    {
        state.SkipWithError("the rules' choices differ from the plain loop's");
        return;
    }
    for (auto _ : state)
    {
        City().Rules();
        benchmark::DoNotOptimize(City().m_vScore[0]);
    }
    // An item is one pair of tourist and activity, 400,000 for each iteration.
    state.SetItemsProcessed(state.iterations() * k_BenchTourists * k_BenchActivities);
}

void PlainScoreOverArrays(benchmark::State& state)
{
    for (auto _ : state)
    {
        City().Plain();
        benchmark::DoNotOptimize(City().m_vPlainScore[0]);
    }
    state.SetItemsProcessed(state.iterations() * k_BenchTourists * k_BenchActivities);
}

void PlainScoreReadingActivitiesFloor(benchmark::State& state)
{
    // Compares the rules with the reading mode timed below, not with the array mode.
    if (!City().Agree(true))
    {
        state.SkipWithError("the floor's choices differ from the rules'");
        return;
    }
    for (auto _ : state)
    {
        City().Plain(true);
        benchmark::DoNotOptimize(City().m_vPlainScore[0]);
    }
    state.SetItemsProcessed(state.iterations() * k_BenchTourists * k_BenchActivities);
}
} // namespace

BENCHMARK(RulesChooseActivitiesForAnHour)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainScoreOverArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainScoreReadingActivitiesFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The two names must match the registered benchmark functions, since the ratio is looked up by
    // them. The result is kept so that the clean-up can run before returning.
    const int result =
        tfRunBenchmarksWithRatio(argc, argv, "RulesChooseActivitiesForAnHour", "PlainScoreOverArrays",
                                 "an hour of the rules' activity choice over a plain loop on arrays, at most 2 wanted");
    // Deleting null does nothing, so a run that built no city ends here without trouble.
    delete g_pCity;
    // An empty name means no folder was made, so there is nothing to remove.
    if (!g_BenchRoot.empty())
        std::filesystem::remove_all(g_BenchRoot);
    return result;
}
