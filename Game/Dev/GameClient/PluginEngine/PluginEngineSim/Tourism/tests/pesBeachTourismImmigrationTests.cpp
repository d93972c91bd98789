// The beach rules' immigration: when a run passes its time check, the rate
// mode with its carried fractions, the balance mode and its default, a
// negative count, the hotel choice (scenario threshold, low-satisfaction
// entry, coverage), the newcomers' profile table and the arrivals themselves.
#include <fstream>
#include <string>
#include <vector>

#include "pesBeachRulesWorld.h"

namespace
{
// The tests set up a situation directly, by placing the clock, writing departure counters and
// rating hotels, and then call either a whole immigration run or one stage of it, such as the
// incoming count, the hotel choice or the profile table. No process step is needed in between.
class BeachTourismImmigration : public pesBeachRulesWorld
{
protected:
    void SetUp() override
    {
        pesBeachRulesWorld::SetUp();
        ASSERT_TRUE(Start());
    }
    // Moves the clock only; no rules are run by it.
    void At(u32 turn, u32 step) { Timer()->SetCounters(turn, step, 0); }
    // Richness counts from 1 and the tables from 0, so a richness of 0 would wrap the index.
    void SetDepartures(u32 richness, u32 satisfied, u32 unsatisfied, u32 total)
    {
        m_pRules->m_auSatisfiedDepartures[richness - 1] = satisfied;
        m_pRules->m_auUnsatisfiedDepartures[richness - 1] = unsatisfied;
        m_pRules->m_auTotalDepartures[richness - 1] = total;
    }
    // A hotel whose satisfaction and guests are set.
    stoCoTouristHotel* Rated(u32 richness, f32 satisfaction, u32 guests = 0)
    {
        // Ten beds, which leaves room for the few guests the tests ask for.
        stoCoTouristHotel* hotel = NewHotel(richness, 10);
        hotel->SetSatisfactionGlobalHotel(satisfaction);
        for (u32 i = 0; i < guests; ++i)
            m_pSet->SetTouristHotel(NewTourist(richness), hotel);
        return hotel;
    }
    // One scenario from key 5 on with the R2 arrival threshold, read again by a new Ignite.
    void OneScenario(f32 threshold)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Start reads it. The path is relative and depends on the working
        // directory.
        std::ofstream("Data/Config/GemBeachTourismScenarii.xml")
            << "<ScenariiList><Scenario><Name>Only</Name><CriteriaList><ParamUInt><Name>NbTourists</Name><Value>5"
               "</Value></ParamUInt></CriteriaList><ParamList><ParamFloat><Name>HotelR2Attractivity</Name><Value>"
            << threshold << "</Value></ParamFloat></ParamList></Scenario></ScenariiList>";
        m_pRules->Stop();
        ASSERT_TRUE(Start());
        // Stops the test here if the written file was not the one read; the threshold checks would
        // mean nothing then.
        ASSERT_EQ(1u, Params().GetScenarios().size());
    }
    // For counts known not to be negative: the cast would turn -2 into 4294967294. The tests of
    // negative counts call the function directly.
    u32 Incoming(u32 richness)
    {
        u32 stay = 0;
        return (u32)m_pRules->ComputeNbIncomingTourists(richness, stay);
    }
};
} // namespace

// One departure of richness 2 is the probe. A run moves it from the total counter into the leaving
// record; a refused call leaves it where it was. Turn 3, step 0 is refused on its own and accepted
// when pending is set.
TEST_F(BeachTourismImmigration, ARunPassesOnlyAtTheScheduledTurnAndStepOrWhenPending)
{
    struct Row
    {
        u32 turn, step;
        bool pending;
        bool runs;
    };
    const std::vector<Row> rows = {
        {0, 0, false, true}, {0, 5, false, false}, {3, 0, false, false}, {3, 0, true, true}, {7, 9, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.turn * 100 + row.step);
        At(row.turn, row.step);
        SetDepartures(2, 1, 0, 1);
        m_pRules->m_bImmigrationPending = row.pending;
        m_pRules->ComputeTouristImmigration();
        // Turn and step are recorded, and the pending flag is dropped, even when the call was
        // refused.
        EXPECT_EQ(row.turn, m_pRules->m_uLastImmigrationTurn);
        EXPECT_EQ(row.step, m_pRules->m_uLastImmigrationStep);
        EXPECT_EQ(row.runs ? 0u : 1u, m_pRules->m_auTotalDepartures[1]);
        EXPECT_EQ(row.runs ? 1u : 0u, m_pRules->m_aLeavingTourist[1].m_uTotal);
        EXPECT_FALSE(m_pRules->m_bImmigrationPending);
        // Cleared by hand, since a run in one row would otherwise show up as a leaving tourist in
        // the next.
        m_pRules->m_aLeavingTourist[1] = psManagerTouristImmigrationInfo();
    }
}

// Three satisfied departures out of four give a rate of 0.75. Richness 2 adds it to the
// coefficient and the higher ones multiply the two, each time scaled by the four departures.
// Richness 1 and 5 give 0.
TEST_F(BeachTourismImmigration, TheRateModeAddsForRichnessTwoAndMultipliesAbove)
{
    m_pRules->m_bNewTourismImmigration = true;
    Params().m_bTouristImmigrationByTurn = true;
    Params().m_fTouristImmigrationCoefficient = 2.0f;
    for (u32 r = 1; r <= 4; ++r)
        SetDepartures(r, 3, 1, 4);
    // Both results are whole numbers, so the fraction carried between runs plays no part here.
    struct Row
    {
        u32 richness;
        u32 incoming;
    };
    // (2 + 3/4) x 4 = 11 and 2 x 3/4 x 4 = 6; richness 1 does not immigrate.
    for (const Row& row : {Row{1, 0}, Row{2, 11}, Row{3, 6}, Row{4, 6}, Row{5, 0}})
    {
        SCOPED_TRACE(row.richness);
        EXPECT_EQ(row.incoming, Incoming(row.richness));
    }
}

// With a default of 1 and a frequency of 3, each run adds a third: 1/3 and 2/3 bring nobody, the
// third run reaches 1 and brings one tourist, and the count begins again. Frequency 0 gives no
// arrivals at all.
TEST_F(BeachTourismImmigration, WithoutDeparturesTheRateIsTheDefaultPerFrequencyCarriedFromRunToRun)
{
    m_pRules->m_bNewTourismImmigration = true;
    Params().m_bTouristImmigrationByTurn = true;
    Params().m_auTouristImmigrationDefaultIncoming[1] = 1;
    struct Row
    {
        u32 frequency;
        std::vector<u32> runs;
    };
    for (const Row& row : {Row{3, {0, 0, 1, 0, 0, 1}}, Row{1, {1, 1, 1, 1, 1, 1}}, Row{0, {0, 0, 0, 0, 0, 0}}})
    {
        SCOPED_TRACE(row.frequency);
        Params().m_uTouristImmigrationFrequency = row.frequency;
        // The carried fractions are kept in the rules, one for each richness, and would leak from
        // one row into the next.
        m_pRules->m_vfImmigrationRemainder.assign(4, 0.0f);
        std::vector<u32> runs;
        for (u32 i = 0; i < 6; ++i)
            runs.push_back(Incoming(2));
        EXPECT_EQ(row.runs, runs);
    }
}

// Half the satisfied minus half the unhappy present, plus satisfied and minus unsatisfied
// departures, is divided by the richness, and the total departures are added. Whole-number
// division applies: 5 / 2 gives 2, so 2 + 4 = 6. When all the inputs are zero, the configured
// default is used.
TEST_F(BeachTourismImmigration, TheBalanceModeWeighsPresentAndDepartedTouristsAndFallsBackToTheDefault)
{
    m_pRules->m_bNewTourismImmigration = true;
    Params().m_bTouristImmigrationByTurn = false;
    Params().m_auTouristImmigrationDefaultIncoming[1] = 2;
    Params().m_auTouristImmigrationDefaultIncoming[2] = 5;
    struct Row
    {
        const char* name;
        u32 richness;
        u32 present, unhappy;              // census
        u32 satisfied, unsatisfied, total; // departures
        s32 incoming;
    };
    const std::vector<Row> rows = {
        {"all zero: the default", 2, 0, 0, 0, 0, 0, 2},
        {"all zero, richness 3", 3, 0, 0, 0, 0, 0, 5},
        {"present and departed", 2, 8, 2, 3, 1, 4, 6},    // (4 - 1 - 1 + 3) / 2 + 4
        {"divided by the richness", 3, 8, 2, 3, 1, 4, 5}, // 5 / 3 + 4
        {"negative", 2, 0, 10, 0, 0, 0, -2},              // -5 / 2, toward zero
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The census is written directly, because only the computation is called and no run takes
        // one.
        m_pRules->m_vuSatisfiedByRichness[row.richness - 1] = row.present;
        m_pRules->m_vuUnsatisfiedByRichness[row.richness - 1] = row.unhappy;
        SetDepartures(row.richness, row.satisfied, row.unsatisfied, row.total);
        u32 stay = 0;
        EXPECT_EQ(row.incoming, m_pRules->ComputeNbIncomingTourists(row.richness, stay));
        // The stay length comes back through the second argument. Its table starts at richness 2,
        // hence minus two where the other tables use minus one.
        EXPECT_EQ(Params().m_auTouristStayDurationInDays[row.richness - 2], stay);
    }
}

// The count of -2 must end as no arrivals; taken as unsigned it would become a huge number.
TEST_F(BeachTourismImmigration, ANegativeCountArrivesNoOne)
{
    UseEntityManager();
    m_pRules->m_bNewTourismImmigration = true;
    Params().m_bTouristImmigrationByTurn = false;
    // Index 1 is richness 2. The tourists below have a stay satisfaction of 0, so all ten fall
    // under 40 and count as unhappy.
    Params().m_afTouristDepartureSatisfactionThreshold[1] = 40.0f;
    NewHotel(2, 10);
    // Ten unhappy tourists of richness 2 not lodged: (0 - 5) / 2 = -2.
    for (u32 i = 0; i < 10; ++i)
        NewListedTourist(2, 10, 500.0, 0.0f);
    At(0, 0);
    m_pRules->ComputeTouristImmigration();
    EXPECT_EQ(10u, m_pSet->GetNbTouristsOfRichness(2));
    EXPECT_EQ(0u, m_pRules->m_uNbIncommingTourists);
    // Shows that the run took place and saw the ten tourists; without this, zero arrivals could
    // also mean that the run was refused.
    EXPECT_EQ(10u, m_pRules->m_vuUnsatisfiedByRichness[1]);
}

// With a threshold of 50, the tourist at 70 is satisfied and the one at 20 is not. If the census
// were not cleared, the three runs would count 1, 2 and 3.
TEST_F(BeachTourismImmigration, TheCensusStartsFromZeroAtEachRun)
{
    Params().m_afTouristDepartureSatisfactionThreshold[2] = 50.0f;
    NewTourist(3, 10, 100.0, 70.0f);
    NewTourist(3, 10, 100.0, 20.0f);
    for (u32 run = 0; run < 3; ++run)
    {
        // Turn 0, step 0 passes the time check, so each round is a real run.
        At(0, 0);
        m_pRules->ComputeTouristImmigration();
        EXPECT_EQ(1u, m_pRules->m_vuSatisfiedByRichness[2]);
        EXPECT_EQ(1u, m_pRules->m_vuUnsatisfiedByRichness[2]);
    }
}

// With a single scenario there is nothing to interpolate between, so 60 applies both at 0
// tourists, below its key of 5, and at 20, above it. The threshold is inclusive: 60 is accepted
// and 59 is not.
TEST_F(BeachTourismImmigration, OneScenarioGivesItsValueAsTheArrivalThresholdAtEveryKey)
{
    OneScenario(60.0f);
    struct Row
    {
        f32 satisfaction;
        u32 tourists; // in the domain: the scenario key
        bool chosen;
    };
    const std::vector<Row> rows = {{59.0f, 0, false}, {60.0f, 0, true}, {59.0f, 20, false}, {61.0f, 20, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.satisfaction + row.tourists * 1000);
        // Tourists are only ever added, so the rows must be ordered by rising count. They have
        // richness 3 and no hotel, and so take no bed in the hotel under test.
        while (m_pSet->GetNbTourists() < row.tourists)
            NewTourist(3);
        stoCoTouristHotel* hotel = Rated(2, row.satisfaction);
        EXPECT_EQ(row.chosen ? hotel : nullptr, m_pRules->ChooseHotel(2));
        // Removed so that the next row has a single hotel of richness 2 to choose from.
        m_pSet->RemoveComponentFromWorld(hotel->GetEntity(), hotel);
    }
}

// With the option off, the threshold of 20 rules out the hotel rated 0, and the one rated 90 is
// taken despite its five guests. With the option on, the rating no longer matters and the hotel
// without guests wins.
TEST_F(BeachTourismImmigration, TheLowSatisfactionEntryTakesTheEmptiestHotelWhateverItsSatisfaction)
{
    Params().m_afHotelArrivalSatisfactionThreshold[1] = 20.0f;
    stoCoTouristHotel* liked = Rated(2, 90.0f, 5);
    stoCoTouristHotel* empty = Rated(2, 0.0f);
    Rated(3, 100.0f); // another richness, emptier still
    struct Row
    {
        bool lowSatisfactionEntry;
        stoCoTouristHotel* chosen;
    };
    for (const Row& row : {Row{false, liked}, Row{true, empty}})
    {
        SCOPED_TRACE(row.lowSatisfactionEntry);
        Params().m_bHotelEnterOnLowSatisfaction = row.lowSatisfactionEntry;
        EXPECT_EQ(row.chosen, m_pRules->ChooseHotel(2));
    }
}

// Electricity and waste coverage must both be at 100; even 99.9 is refused. The low-satisfaction
// entry waives the rating but not the coverage. The hotel is rated 100, so coverage alone decides.
TEST_F(BeachTourismImmigration, AHotelBelowFullCoverageNeverReceivesNewcomers)
{
    struct Row
    {
        f32 electricity, waste;
        bool lowSatisfactionEntry;
        bool chosen;
    };
    const std::vector<Row> rows = {{100.0f, 100.0f, false, true},
                                   {99.9f, 100.0f, false, false},
                                   {100.0f, 99.0f, false, false},
                                   {99.9f, 100.0f, true, false},
                                   {100.0f, 100.0f, true, true}};
    for (const Row& row : rows)
    {
        // The added 1000 keeps rows with the same coverage apart: 199.9 without the option, 1199.9
        // with it.
        SCOPED_TRACE(row.electricity + row.waste + (row.lowSatisfactionEntry ? 1000 : 0));
        Params().m_bHotelEnterOnLowSatisfaction = row.lowSatisfactionEntry;
        stoCoTouristHotel* hotel = Rated(2, 100.0f);
        hotel->SetElecCoverage(row.electricity);
        hotel->SetWasteCoverage(row.waste);
        EXPECT_EQ(row.chosen ? hotel : nullptr, m_pRules->ChooseHotel(2));
        m_pSet->RemoveComponentFromWorld(hotel->GetEntity(), hotel);
    }
}

// The sample size of 2 keeps the tourists at 90 and 80 and leaves out the one at 10. Their
// richness of 2 and 3 gives the mean 2.5, and their sociability of 1 and 3 gives 2. The table is
// sorted by falling mean.
TEST_F(BeachTourismImmigration, TheProfileTableCopiesTheMostSatisfiedTouristsAfresh)
{
    Params().m_uTouristImmigrationMostSatisfiedSampleSize = 2;
    struct Tourist
    {
        f32 day;
        u32 consumer, sociability, athletic, gluttony, richness;
    };
    for (const Tourist& t :
         {Tourist{10.0f, 1, 1, 1, 1, 4}, Tourist{90.0f, 4, 1, 2, 3, 2}, Tourist{80.0f, 4, 3, 2, 1, 3}})
    {
        stoCoTourist* tourist = NewTourist(t.richness);
        stoTouristProfile& profile = tourist->GetProfile();
        profile.m_uConsumer = t.consumer;
        profile.m_uSociability = t.sociability;
        profile.m_uAthletic = t.athletic;
        profile.m_uGluttony = t.gluttony;
        OpenDay(tourist).m_fDaySatisfaction = t.day;
    }
    // Means of the two best: 4 (two 4s), 2, 2, 2 and richness 2.5; the richness
    // entry moves up past the equal ones, not past Consumer.
    const std::vector<s32> attributes = {0, 4, 1, 2, 3};
    const std::vector<f32> means = {4.0f, 2.5f, 2.0f, 2.0f, 2.0f};
    // The second round must give the same five entries: the table is built again, not added to.
    for (u32 run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        m_pRules->PreGenerateTouristProfile();
        ASSERT_EQ(5u, m_pRules->m_vProfiles.size());
        for (u32 k = 0; k < 5; ++k)
        {
            EXPECT_EQ(attributes[k], m_pRules->m_vProfiles[k].m_iAttribute) << k;
            EXPECT_FLOAT_EQ(means[k], m_pRules->m_vProfiles[k].m_fMean) << k;
        }
        EXPECT_EQ(2, m_pRules->m_vProfiles[0].m_iNbTopValues);
    }
    // The generated levels 3, 2, 1, 1 go to the tastes in table order, one draw each.
    oxRandom expected(m_Random);
    m_pRules->GenerateProfileValues();
    // The copy of the generator is moved on by four draws. If its next value then equals that of
    // the real one, the rules drew exactly four times.
    for (u32 i = 0; i < 4; ++i)
        expected.Next();
    EXPECT_EQ(expected.Next(), m_Random.Next());
    // The richness entry, second in the table, gets 0 and uses up none of the levels.
    const std::vector<s32> generated = {3, 0, 2, 1, 1};
    for (u32 k = 0; k < 5; ++k)
        EXPECT_EQ(generated[k], m_pRules->m_vProfiles[k].m_iGeneratedValue) << k;

    // Without a sample, the table falls back to the attributes in their own order, each with a
    // mean of 2 and no top values.
    Params().m_uTouristImmigrationMostSatisfiedSampleSize = 0;
    m_pRules->PreGenerateTouristProfile();
    for (u32 k = 0; k < 5; ++k)
    {
        EXPECT_EQ((s32)k, m_pRules->m_vProfiles[k].m_iAttribute);
        EXPECT_FLOAT_EQ(2.0f, m_pRules->m_vProfiles[k].m_fMean);
        EXPECT_EQ(0, m_pRules->m_vProfiles[k].m_iNbTopValues);
    }
}

// The table is given in a mixed order, so the values must follow each entry's attribute and not
// its position: attribute 4 takes the richness 3, attribute 0 the consumer level 1, attribute 3
// the gluttony level 4.
TEST_F(BeachTourismImmigration, AnAskedProfileGoesToTheTastesItNamesWhileItsCountdownRuns)
{
    m_pRules->m_vProfiles = {{4, 0, 0.0f, 0}, {0, 0, 0.0f, 0}, {3, 0, 0.0f, 0}, {1, 0, 0.0f, 0}, {2, 0, 0.0f, 0}};
    stoTouristProfileRequest request;
    request.DurationInDays = 2;
    request.Consumer = 1;
    request.Sociability = 2;
    request.Athletic = 3;
    request.Gluttony = 4;
    request.Richness = 3;
    m_pSet->SetTouristProfileParams(request);
    m_pRules->PreGenerateTouristProfile();
    m_pRules->GenerateProfileValues();
    const std::vector<s32> generated = {3, 1, 4, 2, 3};
    for (u32 k = 0; k < 5; ++k)
        EXPECT_EQ(generated[k], m_pRules->m_vProfiles[k].m_iGeneratedValue) << k;
    At(0, 0);
    m_pRules->ComputeTouristImmigration();
    // One immigration run takes one off the countdown, from 2 to 1.
    EXPECT_EQ(1u, m_pSet->GetTouristProfileParams().DurationInDays);
}

// With nobody present and no departures, the balance mode falls back to the defaults, which ask
// for 1, 1 and 3 tourists of richness 2, 3 and 4. That fixes the numbers for the whole path from
// count to lodged tourist.
TEST_F(BeachTourismImmigration, ArrivalsTakeTheirStayMoneyProfileAndHotelAndCountPerRichness)
{
    UseEntityManager();
    m_pRules->m_bNewTourismImmigration = true;
    Params().m_bTouristImmigrationByTurn = false;
    Params().m_uTouristImmigrationMostSatisfiedSampleSize = 0;
    for (u32 r = 2; r <= 4; ++r)
        Params().m_auTouristImmigrationDefaultIncoming[r - 1] = r == 4 ? 3 : 1;
    // Indexed by richness minus two, as the check of each tourist's hotel below expects.
    stoCoTouristHotel* hotels[3] = {Rated(2, 80.0f), Rated(3, 80.0f), nullptr};
    stoCoTouristHotel* small = NewHotel(4, 2);
    small->SetSatisfactionGlobalHotel(80.0f);
    hotels[2] = small;
    At(6, 0);
    // Needed because turn 6 is not a scheduled one; the run would be refused without it.
    m_pRules->m_bImmigrationPending = true;
    m_pRules->ComputeTouristImmigration();
    // Richness 4 wanted three, the hotel had two beds: one failure.
    EXPECT_EQ(4u, m_pRules->m_uNbIncommingTourists);
    EXPECT_EQ(1u, m_pRules->m_uNbFailedIncommingTourists);
    EXPECT_EQ(4u, m_pRules->m_uTotalPopulation);
    for (u32 r = 2; r <= 4; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(r == 4 ? 2u : 1u, m_pSet->GetNbTouristsOfRichness(r));
        EXPECT_EQ(r == 4 ? 2u : 1u, m_pSet->GetNbImmigrantSinceStart(r));
    }
    for (stoCoTourist* tourist : m_pSet->GetTourists())
    {
        const u32 r = tourist->GetRichnessId();
        SCOPED_TRACE(r);
        const stoStay& stay = tourist->GetStay();
        EXPECT_EQ(hotels[r - 2], tourist->GetHotel());
        EXPECT_EQ(Params().m_auTouristStayDurationInDays[r - 2], stay.m_uStayDayDuration);
        EXPECT_DOUBLE_EQ(Params().m_adTouristInitialMoney[r - 2], stay.m_dCurrentMoney);
        EXPECT_DOUBLE_EQ(Params().m_adTouristInitialMoney[r - 2], stay.m_dInitialMoney);
        EXPECT_EQ(6u, stay.m_uArrivalTurn);
        EXPECT_EQ(6u, tourist->m_uCreationTurn);
        // The first day is opened on arrival, so a newcomer starts with one day and not with none.
        EXPECT_EQ(1u, stay.m_Planning.GetNbDaysPassed());
        EXPECT_EQ(0.0f, tourist->GetStaySatisfaction());
        // With a sample size of 0, the table keeps its attribute order, so the levels 3, 2, 1 and
        // 1 fall to the tastes in the order checked here. Consumer has the highest level and
        // becomes the preferred attractiveness.
        EXPECT_EQ(3u, tourist->GetProfile().m_uConsumer);
        EXPECT_EQ(2u, tourist->GetProfile().m_uSociability);
        EXPECT_EQ(1u, tourist->GetProfile().m_uAthletic);
        EXPECT_EQ(1u, tourist->GetProfile().m_uGluttony);
        EXPECT_EQ(stoETouristAttractiveness_Consumer, tourist->m_ePreferredAttractiveness);
    }
}

// Five tourists are wanted and the entity manager refuses to make one. A single assert shows that
// the first failure ends the loop for this richness instead of being repeated five times.
TEST_F(BeachTourismImmigration, ATouristThatCannotBeMadeIsReportedAndEndsItsRichnessRun)
{
    UseEntityManager();
    m_pEntities->m_bRefuse = true;
    m_pRules->m_bNewTourismImmigration = true;
    Params().m_bTouristImmigrationByTurn = false;
    Params().m_auTouristImmigrationDefaultIncoming[1] = 5;
    Rated(2, 80.0f);
    At(0, 0);
    m_pRules->ComputeTouristImmigration();
    EXPECT_EQ(0u, m_pRules->m_uNbIncommingTourists);
    EXPECT_EQ(0u, m_pSet->GetNbTourists());
    EXPECT_EQ(1u, m_pLog->CountAsserts("pesManagerTourist::AddNewTourist: pEntity is NULL"));
}

// AddNewTourist is called directly, with the table emptied first. Richness, hotel and stay come
// from its arguments and are still set; only the tastes, which come from the table, remain 0.
TEST_F(BeachTourismImmigration, AnEmptyProfileTableGivesAnArrivalNoTasteAndDrawsNothing)
{
    UseEntityManager();
    stoCoTouristHotel* hotel = Rated(2, 80.0f);
    m_pRules->m_vProfiles.clear();
    // A copy taken before the call: equal next values afterwards mean that nothing was drawn.
    oxRandom expected(m_Random);
    m_pRules->AddNewTourist(2, hotel, 5);
    EXPECT_EQ(expected.Next(), m_Random.Next());
    ASSERT_EQ(1u, m_pSet->GetNbTourists());
    const stoCoTourist* tourist = m_pSet->GetTourists()[0];
    const stoTouristProfile& profile = tourist->GetProfile();
    // The levels are unsigned and small, so a sum of zero means that each of the four is zero.
    EXPECT_EQ(0u, profile.m_uConsumer + profile.m_uSociability + profile.m_uAthletic + profile.m_uGluttony);
    EXPECT_EQ(2u, profile.m_uRichnessId);
    EXPECT_EQ(5u, tourist->GetStay().m_uStayDayDuration);
    EXPECT_EQ(hotel, tourist->GetHotel());
}
