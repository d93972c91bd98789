// The city history's gathering in a small city of citizens: the whole city's
// citizen-weighted averages and the per-richness records come from the citizen
// manager and the city information.
#include <gtest/gtest.h>

#include "../../SimCitizen/tests/sczCitizenWorld.h"
#include "scCityManager.h"
#include "scHistoCity.h"

namespace
{
class CityHistoryGather : public sczCitizenWorld
{};
} // namespace

TEST_F(CityHistoryGather, TheWholeCityWeighsEachLevelByItsCitizens)
{
    const struct
    {
        const char* name;
        u32 first;  // citizens of culture 0 (richness 1)
        u32 second; // citizens of culture 1 (richness 2)
        f32 prices;
    } cases[] = {{"25 and 75", 25, 75, 70.0f}, {"none", 0, 0, 100.0f}, {"only the first", 10, 0, 40.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scCityManager city(nullptr);
        city.GetCityInfo(1)->m_fPricesSat = 40.0f;
        city.GetCityInfo(2)->m_fPricesSat = 80.0f;
        city.GetCityInfo(2)->m_fImmigrationRate = 2.0f;
        std::vector<sczCoCitizen*> made;
        for (u32 i = 0; i < c.first; ++i)
            made.push_back(NewCitizen(0));
        for (u32 i = 0; i < c.second; ++i)
            made.push_back(NewCitizen(1));
        scHistoCity& history = m_pHistory->GetCityHistory();
        history.Init();
        history.FetchManagers();
        ASSERT_TRUE(history.Update(0, 0));
        const scHistoStep& step = *history.GetCurrentStep();
        ASSERT_EQ(4u, step.CitizenRichness.size());
        EXPECT_EQ(c.first, step.CitizenRichness[0].NbCitizen);
        EXPECT_EQ(c.second, step.CitizenRichness[1].NbCitizen);
        EXPECT_EQ(c.first + c.second, step.CitizenAll.NbCitizen);
        EXPECT_EQ(c.first + c.second, step.CitizenAll.NbJobless);
        EXPECT_EQ(c.first, step.CitizenRichness[0].NbHomeless);
        EXPECT_FLOAT_EQ(c.prices, step.CitizenAll.Satisfaction.Prices);
        EXPECT_FLOAT_EQ(c.first + c.second ? 2.0f * c.second / (c.first + c.second) : 0.0f,
                        step.CitizenAll.ImmigrationRate);
        EXPECT_EQ(2.0f, step.CitizenRichness[1].ImmigrationRate);
        EXPECT_EQ(3u, history.GetGlobals().CurrentTurn);
        EXPECT_EQ(4u, history.GetGlobals().CurrentStep);
        for (sczCoCitizen* citizen : made)
            m_pManager->DoCitizenLeaveCity(citizen);
    }
}

// The job providers keep the per-richness job records between two recomputes; the
// whole city's job figures are their sums, not the city counters of the last
// recompute (which a running city, unlike a loaded one, may never have had).
TEST_F(CityHistoryGather, TheWholeCityJobFiguresAreTheSumsOfTheRichnessRecords)
{
    scCityManager city(nullptr);
    scHistoCity& history = m_pHistory->GetCityHistory();
    history.Init();
    history.FetchManagers();
    // The first update recounts the records from the providers (none here); the records
    // filled after it are the providers' upkeep.
    ASSERT_TRUE(history.Update(0, 0));
    scHistoJobStats& jobs = history.GetJobStats();
    ASSERT_EQ(4u, jobs.GetRecordCount());
    jobs.ProviderCount = 3;
    const u32 offered[] = {6, 10, 0, 4};
    const u32 free[] = {2, 8, 0, 1};
    for (u32 r = 0; r < 4; ++r)
    {
        jobs.GetRecord(r)->OfferedJobs = jobs.GetRecord(r)->OfferedRealJobs = offered[r];
        jobs.GetRecord(r)->FreeJobs = jobs.GetRecord(r)->FreeRealJobs = free[r];
        jobs.GetRecord(r)->OccupiedJobs = offered[r] - free[r];
    }
    ASSERT_TRUE(history.Update(0, 0));
    const scHistoStep& step = *history.GetCurrentStep();
    EXPECT_EQ(20u, step.CitizenAll.NbTotalJobSlot);
    EXPECT_EQ(11u, step.CitizenAll.NbAvailableJobs);
    EXPECT_EQ(10u, step.CitizenRichness[1].NbTotalJobSlot);
    EXPECT_EQ(8u, step.CitizenRichness[1].NbAvailableJobs);
    EXPECT_EQ(20u, jobs.OfferedRealJobs);
    EXPECT_EQ(9u, jobs.OccupiedJobs);
    EXPECT_EQ(3u, jobs.ProviderCount); // counted by the recompute, not summed
}

// Job providers opened between the scene's start and the first history step count their jobs
// into the records that the first step's linking empties; that step recounts them from the
// providers, so the next hires take listed jobs the records still hold.
TEST_F(CityHistoryGather, FirmsOpenedBeforeTheFirstHistoryStepKeepTheirJobsForTheHires)
{
    scCityManager city(nullptr);
    scHistoCity& history = m_pHistory->GetCityHistory();
    history.Init();
    sczCoJobProvider* firm = NewFirm({3, 2});
    ASSERT_NE(nullptr, firm);
    ASSERT_EQ(3u, Record(1).FreeJobs);
    // The first history step: linked on the way, then updated.
    ASSERT_FALSE(history.IsLinked());
    history.FetchManagers();
    ASSERT_TRUE(history.Update(0, 0));
    const struct
    {
        u32 richness;
        u32 offered;
        u32 free;
    } before[] = {{1, 3, 3}, {2, 2, 2}};
    for (const auto& r : before)
    {
        SCOPED_TRACE(r.richness);
        EXPECT_EQ(r.offered, Record(r.richness).OfferedRealJobs);
        EXPECT_EQ(r.free, Record(r.richness).FreeRealJobs);
        EXPECT_TRUE(Record(r.richness).HasProvider(firm));
    }
    EXPECT_EQ(5u, history.GetCurrentStep()->CitizenAll.NbAvailableJobs);
    std::vector<sczCoCitizen*> hired;
    for (u32 culture : {0u, 0u, 1u})
    {
        sczCoCitizen* citizen = NewCitizen(culture);
        ASSERT_NE(nullptr, citizen);
        m_pManager->SetCitizenJob(citizen, firm);
        EXPECT_EQ(firm, citizen->GetJob());
        hired.push_back(citizen);
    }
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    EXPECT_EQ(1u, Record(1).FreeRealJobs);
    EXPECT_EQ(2u, Record(1).OccupiedRealJobs);
    EXPECT_EQ(1u, Record(2).FreeRealJobs);
    EXPECT_EQ(1u, Record(2).OccupiedRealJobs);
    for (sczCoCitizen* citizen : hired)
        m_pManager->DoCitizenLeaveCity(citizen);
}
