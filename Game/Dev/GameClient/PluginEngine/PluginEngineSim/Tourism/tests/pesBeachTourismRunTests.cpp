// Thirty seeded days of a small beach domain through the registered steps: a
// golden daily trace of arrivals, departures, spending and satisfaction, and
// the same last fifteen days from a rules manager saved at day 15 and loaded.
#include <cstdio>
#include <string>
#include <vector>

#include "cbSave.h"
#include "pesBeachRulesWorld.h"
#include "pesGoldenTrace.h"
#include "sgmCoCompanyAgent.h"

namespace
{
// The rules are saved after day 15, so days 16 to 30 run on the reloaded manager. A day makes 16
// process calls, at hours 0 to 15.
constexpr u32 kRunDays = 30;
constexpr u32 kRunSaveDay = 15;
constexpr u32 kRunHours = 16;

// Builds a small domain and drives it through the clock by the registered step names, not by
// calling the rules directly. Each day becomes one line of text, and the lines together are the
// trace that both tests compare with the golden file. Any change to the hotels, the activities,
// the forced layers or the order of the steps can therefore change the expected trace.
class BeachTourismRun : public pesBeachRulesWorld
{
protected:
    void SetUp() override
    {
        pesBeachRulesWorld::SetUp();
        UseEntityManager();
        ASSERT_TRUE(Start());
        // Comes after Start, which reads the settings file, so that the values forced here are the
        // ones that stay.
        Configure();
        // Three hotels of the domain's company (their guests' days are judged) and
        // six activities along the beach.
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        ceEntityPattern* companyHotels =
            m_pWorld->AddPattern("AGENTHOTEL", {"STOCOTOURISTHOTEL", "SBCOENTITYPOSITION", "SGMCOCOMPANYAGENT"});
        struct Hotel
        {
            u32 richness, beds;
            f64 price;
            f32 x;
        };
        // The hotels offer 12 + 6 + 3 = 21 beds for richness 2 to 4. There is none for richness 1,
        // and the trace line prints no R1 count.
        for (const Hotel& h : {Hotel{2, 12, 30.0, 0.0f}, Hotel{3, 6, 60.0, 200.0f}, Hotel{4, 3, 110.0, 400.0f}})
        {
            ceEntityPrototype* prototype = m_pWorld->AddPrototype(companyHotels);
            auto* section = new stoPsTouristHotel();
            section->m_uRichness = h.richness;
            section->m_uMaxTourist = h.beds;
            prototype->AddSection(section);
            auto* hotel = Of<stoCoTouristHotel>(NewEntity(prototype));
            hotel->SetPriceForTourist(h.price);
            Place(hotel->GetEntity(), h.x, 0.0f);
        }
        struct Activity
        {
            std::vector<std::pair<u32, u32>> slots;
            std::vector<u32> taste;
            u32 clients;
            f32 price;
            u32 fun;
            f32 x;
        };
        const std::vector<Activity> activities = {
            {{{8, 10}, {10, 12}, {14, 16}}, {3, 1, 1, 1, 2}, 4, 12.0f, 60, 50.0f},
            {{{9, 12}, {13, 16}}, {1, 3, 1, 2, 2}, 3, 18.0f, 80, 150.0f},
            {{{8, 11}, {12, 15}, {16, 19}}, {1, 1, 3, 1, 3}, 3, 25.0f, 90, 250.0f},
            {{{10, 13}, {17, 20}}, {2, 2, 1, 3, 3}, 2, 35.0f, 70, 350.0f},
            {{{11, 14}, {18, 21}}, {2, 1, 2, 2, 4}, 2, 60.0f, 120, 450.0f},
            {{{8, 9}, {12, 13}, {19, 22}}, {1, 2, 1, 1, 2}, 5, 6.0f, 30, 100.0f},
        };
        for (const Activity& a : activities)
        {
            stoCoTouristActivity* activity = NewActivity(a.slots, a.taste, a.clients, a.price, {"SBCOENTITYPOSITION"});
            activity->GetSection()->m_uEntertainmentPoints = a.fun;
            activity->GetSection()->m_uRedundancyMalus = 3;
            activity->GetSection()->m_fCustomerMaxPrice = a.price * 2.0f;
            // Called once the section's fields are written, so that it works from the final
            // values.
            activity->GetSection()->UpdateMainAttractiveness();
            activity->SetPrice(a.price);
            Place(activity->GetEntity(), a.x, 0.0f);
        }
    }
    // The domain's settings: immigration every other day, services at every building.
    void Configure()
    {
        // Sets all layers first; the two lines below then lower supply to 60 and greenery to 80.
        // In the other order both would end at 100.
        ForceAllLayers(100.0f);
        Params().m_afHotelLayersForceValue[pesManagerTourist::E_LAYER_SUPPLY] = 60.0f;
        Params().m_afHotelLayersForceValue[pesManagerTourist::E_LAYER_GREENERY] = 80.0f;
        Params().m_uTouristImmigrationFrequency = 2;
        Params().m_uTouristImmigrationMostSatisfiedSampleSize = 4;
    }
    void Step(u32 step, u32 turn, u32 at)
    {
        // Fails when the step cannot be run under its registered name. The assertion leaves this
        // helper only, so the rest of the day still runs.
        ASSERT_TRUE(RunStep(m_pRules->GetStepName(step).c_str(), turn, at)) << step;
    }
    // One day (turn) of sixteen process calls, the capacity steps after the first; its trace line.
    std::string Day(u32 day)
    {
        f64 spent = 0.0;
        for (u32 hour = 0; hour < kRunHours; ++hour)
        {
            Step(pesManagerTourist::E_STEP_PROCESS, day, hour);
            // Added up after each process call and before the other steps of the first hour run,
            // so the sum covers what each of the sixteen calls leaves in the field.
            spent += m_pRules->m_dMoneySpentByTourists;
            if (hour == 0)
                for (u32 step = pesManagerTourist::E_STEP_HOTELS_CAPACITY; step <= pesManagerTourist::E_STEP_EXPENSES;
                     ++step)
                    Step(step, day, hour);
        }
        // Slot 0 takes a richness above 4 and keeps the index inside the array. Such a tourist
        // appears in the printed total but in no richness count.
        u32 byRichness[5] = {};
        for (const stoCoTourist* tourist : m_pSet->GetTourists())
            ++byRichness[tourist->GetRichnessId() <= 4 ? tourist->GetRichnessId() : 0];
        // snprintf cuts a longer line at 319 characters. That would lose the newline at its end,
        // by which Lines finds the end of a day.
        char line[320];
        std::snprintf(line, sizeof(line),
                      "day %02u: arrived %u failed %u left %u tourists %u (R2 %u R3 %u R4 %u) spent %.2f "
                      "day satisfaction %.2f main %.2f stay %.2f hotels %.2f population %u\n",
                      day, m_pRules->m_uNbIncommingTourists, m_pRules->m_uNbFailedIncommingTourists,
                      m_pRules->m_uNbLeavingTourists, m_pSet->GetNbTourists(), byRichness[2], byRichness[3],
                      byRichness[4], spent, m_pRules->m_fTouristActivitiesDaySatisfaction,
                      m_pRules->m_fMostImportantActivityDonePerDay, m_pSet->GetAverageStaySatisfaction(),
                      m_pRules->m_fHotelSatisfaction, m_pRules->m_uTotalPopulation);
        return line;
    }
    // The rules' chunk written, a new rules manager ignited and the chunk read into it.
    void SaveAndReload()
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        // The chunk is written while the old manager is still running, before Stop and Exit take
        // its state down.
        ASSERT_TRUE(m_pRules->SceneSerialize(*out, save));
        m_pRules->Stop();
        m_pRules->Exit();
        m_pRules = std::make_unique<pesManagerTourist>();
        // The domain name must precede Init, which names the tables after it. The random source is
        // the same object as before, so its sequence goes on where day 15 left it.
        m_pRules->SetDomainName("GemBeach");
        m_pRules->SetRandom(&m_Random);
        ASSERT_TRUE(m_pRules->Init());
        // An ignite starts the counters again, so the chunk is read after it; otherwise the loaded
        // counters would be lost. The tourist set and its tourists are not replaced, only the
        // rules are.
        ASSERT_TRUE(Start());
        Configure();
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        ASSERT_TRUE(m_pRules->SceneSerialize(*in, load));
        // The reader must end exactly at the chunk's end, which shows that reading consumes as
        // many bytes as writing produced.
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
        {
            // Keeps the newline with its line, so "a\nb\n" gives "a\n" and "b\n". Text after the
            // last newline is dropped.
            lines.push_back(text.substr(start, end - start + 1));
            start = end + 1;
        }
        return lines;
    }
    static std::string Golden() { return TF_TEST_DATA_DIR "/beach_tourism_run_30_days.txt"; }
};
} // namespace

TEST_F(BeachTourismRun, ThirtySeededDaysMatchTheGoldenTrace)
{
    std::string trace;
    for (u32 day = 1; day <= kRunDays; ++day)
        trace += Day(day);
    // An answer of true ends the test here. The checks below run only on false and judge the new
    // trace by itself.
    if (pesRewriteOrCompareTrace(Golden().c_str(), trace))
        return;
    // The domain lived: tourists came on some days and left on others.
    u32 quietArrivals = 0;
    u32 quietDepartures = 0;
    for (const std::string& line : Lines(trace))
    {
        // The spaces on both sides make the match exact: "arrived 10" is not taken for a quiet
        // day.
        quietArrivals += line.find(" arrived 0 ") != std::string::npos ? 1 : 0;
        quietDepartures += line.find(" left 0 ") != std::string::npos ? 1 : 0;
    }
    // Fewer than 30 quiet days means that tourists arrived on at least one day.
    EXPECT_LT(quietArrivals, kRunDays);
    EXPECT_LT(quietDepartures, kRunDays);
}

TEST_F(BeachTourismRun, RulesSavedAtDayFifteenAndLoadedRunTheSameLastFifteenDays)
{
    std::string trace;
    for (u32 day = 1; day <= kRunDays; ++day)
    {
        trace += Day(day);
        if (day == kRunSaveDay)
            SaveAndReload();
    }
    // Opened as binary, so the line ends are compared just as they are stored.
    std::ifstream in(Golden(), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream golden;
    golden << in.rdbuf();
    const std::vector<std::string> expected = Lines(golden.str());
    const std::vector<std::string> lines = Lines(trace);
    // Must hold before the loop, which indexes both lists up to 29.
    ASSERT_EQ(expected.size(), lines.size());
    // The index counts from 0, so it starts at 15 with the line of day 16, the first day run by
    // the reloaded rules.
    for (u32 day = kRunSaveDay; day < kRunDays; ++day)
        EXPECT_EQ(expected[day], lines[day]);
}
