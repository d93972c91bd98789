// The job search of a group of homes and the workers' home search of a group
// of job providers, run on a searchable street: who becomes a candidate, the
// job chosen by the culture's cost, the guided path and its direction, and the
// job states left behind.
#include <gtest/gtest.h>

#include "pesPathRulesSearchWorld.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"

class PathRulesJobSearch : public pesPathRulesSearchWorld
{
protected:
    bool SearchJobs(std::initializer_list<sczCoCitizenHome*> homes)
    {
        return m_pRules->ComputeJobsForHomes(oxVector<sczCoCitizenHome*>(homes));
    }
    bool SearchHomes(std::initializer_list<sczCoJobProvider*> firms)
    {
        return m_pRules->ComputePathsForWorkers(oxVector<sczCoJobProvider*>(firms));
    }
    // A resident whose direction flag is as asked (the flag alternates with
    // the citizens added).
    sczCoCitizen* ResidentWithFlag(u32 culture, sczCoCitizenHome* home, bool flag)
    {
        sczCoCitizen* citizen = Resident(culture, home);
        citizen->SetAlternate(flag);
        return citizen;
    }
};

TEST_F(PathRulesJobSearch, ResidentsInATokenJobOrNeedingNoRoadAreNotSearchedFor)
{
    sczCoCitizenHome* home = HomeAt(0, 1);
    FirmAt(3, {4});
    sczCoCitizen* token = Resident(0, home);
    token->SetTokenVirtualJob(true);
    sczCoCitizen* noRoad = Resident(0, home);
    noRoad->SetJobState(4);
    EXPECT_FALSE(SearchJobs({home}));
    EXPECT_FALSE(SearchJobs({}));
    EXPECT_EQ(4, noRoad->GetJobState());
    EXPECT_FALSE(noRoad->HasJob());
    EXPECT_TRUE(PathsOf(token)->GetPaths().empty());
    EXPECT_EQ(0u, m_pFinder->GetStatistics().m_uSearches);
}

TEST_F(PathRulesJobSearch, TheCheapestJobForTheCultureIsTaken)
{
    // Raw costs 2 s (20 m by car) and 5 s (50 m). The near firm's one job
    // does not cover both residents, so the search goes on to the far one.
    // Three times as attractive, the far job costs 1.67 and both take it; as
    // attractive as the near one, the first resident takes the near job.
    const struct
    {
        f32 farAttractivity;
        bool firstFar;
    } rows[] = {{1.0f, false}, {3.0f, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.farAttractivity);
        sczCoCitizenHome* home = HomeAt(0, 1, 10.0f);
        sczCoJobProvider* nearFirm = AttractiveFirmAt(0, 30.0f, 1.0f, 1);
        sczCoJobProvider* farFirm = AttractiveFirmAt(0, 60.0f, row.farAttractivity, 2);
        sczCoCitizen* first = ResidentWithFlag(0, home, false);
        sczCoCitizen* second = ResidentWithFlag(0, home, false);
        ASSERT_TRUE(SearchJobs({home}));
        EXPECT_EQ(row.firstFar ? farFirm : nearFirm, first->GetJob());
        EXPECT_EQ(farFirm, second->GetJob());
        for (sczCoCitizen* resident : {first, second})
        {
            const stPath* path = PathOf(resident, 0);
            ASSERT_NE(nullptr, path);
            EXPECT_EQ(EntranceOf(home), From(path));
            EXPECT_EQ(EntranceOf(resident->GetJob()), To(path));
            EXPECT_EQ(2, resident->GetJobState());
        }
        ClearCity(true);
    }
}

TEST_F(PathRulesJobSearch, EachResidentWeighsAtMostFifteenFreeJobsPerVehicle)
{
    // Twenty near one-job firms and a far one a hundred times as attractive,
    // for 22 residents: the search never has enough jobs and reaches them all.
    // Each resident weighs the fifteen nearest firms with a free job, in turn:
    // the far one comes among them once six near ones are taken.
    sczCoCitizenHome* home = HomeAt(0, 1, 5.0f);
    for (u32 i = 0; i < 20; ++i)
        AttractiveFirmAt(i / 5, 20.0f + (f32)(i % 5) * 15.0f, 1.0f, 1);
    sczCoJobProvider* farthest = AttractiveFirmAt(4, 90.0f, 100.0f, 1);
    std::vector<sczCoCitizen*> residents;
    for (u32 i = 0; i < 22; ++i)
        residents.push_back(ResidentWithFlag(0, home, false));
    ASSERT_TRUE(SearchJobs({home}));
    for (u32 i = 0; i < 21; ++i)
    {
        EXPECT_TRUE(residents[i]->HasJob()) << i;
        EXPECT_EQ(i == 6, farthest == residents[i]->GetJob()) << i;
    }
    EXPECT_FALSE(residents[21]->HasJob());
    EXPECT_EQ(1, residents[21]->GetJobState());
}

TEST_F(PathRulesJobSearch, TheDirectionFlagStoresThePathFromJobToHome)
{
    const struct
    {
        bool flag;
        u32 key;
    } rows[] = {{false, 0}, {true, 1}};
    sczCoCitizenHome* home = HomeAt(0, 1, 10.0f);
    sczCoCitizenHome* neighbour = HomeAt(0, 1, 20.0f);
    sczCoJobProvider* firm = FirmAt(4, {4}, 50.0f);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.flag);
        // The group's first home leads the search; the resident's own home
        // leads its path.
        sczCoCitizen* resident = ResidentWithFlag(0, neighbour, row.flag);
        ASSERT_TRUE(SearchJobs({home, neighbour}));
        ASSERT_EQ(firm, resident->GetJob());
        ASSERT_EQ(1u, PathsOf(resident)->GetPaths().size());
        const stPath* path = PathOf(resident, row.key);
        ASSERT_NE(nullptr, path);
        EXPECT_EQ(stEPathKind_CITIZEN, path->GetKind());
        EXPECT_EQ(row.flag ? EntranceOf(firm) : EntranceOf(neighbour), From(path));
        EXPECT_EQ(row.flag ? EntranceOf(neighbour) : EntranceOf(firm), To(path));
        EXPECT_EQ(2, resident->GetJobState());
        m_pManager->DoCitizenLeaveCity(resident);
    }
}

TEST_F(PathRulesJobSearch, EachCultureTakesAJobOpenToIt)
{
    sczCoCitizenHome* home = HomeAt(0, 1);
    sczCoCitizenHome* upper = HomeAt(0, 2);
    sczCoJobProvider* harbourOnly = FirmAt(1, {1, 0});
    sczCoJobProvider* both = FirmAt(2, {0, 2});
    sczCoCitizen* harbour = ResidentWithFlag(0, home, false);
    sczCoCitizen* uplands = ResidentWithFlag(1, upper, true);
    sczCoCitizen* second = ResidentWithFlag(0, home, false);
    ASSERT_TRUE(SearchJobs({home, upper}));
    EXPECT_EQ(harbourOnly, harbour->GetJob());
    EXPECT_EQ(both, uplands->GetJob());
    ASSERT_NE(nullptr, PathOf(uplands, 1));
    // The only job open to the second is taken: no job, no path.
    EXPECT_FALSE(second->HasJob());
    EXPECT_EQ(1, second->GetJobState());
    EXPECT_TRUE(PathsOf(second)->GetPaths().empty());
}

TEST_F(PathRulesJobSearch, AResidentReleasedWithoutASearchIsCountedJobless)
{
    // The job records say no job is free for the richness, even once the
    // worker is released (the firm is left out of the records): no candidate.
    sczCoCitizenHome* home = HomeAt(0, 1);
    sczCoJobProvider* firm = FirmAt(1, {2});
    sczCoCitizen* worker = ResidentWithFlag(0, home, false);
    m_pManager->SetCitizenJob(worker, firm);
    worker->SetJobState(2);
    sczCoCitizen* jobless = ResidentWithFlag(0, home, false);
    jobless->SetJobState(1);
    firm->SetStatisticsState(false, true);
    Record(1).FreeRealJobs = 0;
    ASSERT_EQ(0u, m_pManager->GetNbFreeJobOfRichness(1, true));
    EXPECT_FALSE(SearchJobs({home}));
    EXPECT_FALSE(worker->HasJob());
    EXPECT_EQ(1, worker->GetJobState());
    const oxVector<sczCoCitizen*>& listed = m_pManager->GetJoblessCitizens();
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), worker));
    EXPECT_EQ(0u, firm->GetWorkerCount());
}

TEST_F(PathRulesJobSearch, AJobWithoutAPathLeavesTheStateOfItsDirection)
{
    // A citizen without a path component takes its job but keeps no path.
    const struct
    {
        bool flag;
        s32 state;
    } rows[] = {{false, 3}, {true, 0}};
    sczCoCitizenHome* home = HomeAt(0, 1);
    sczCoJobProvider* firm = FirmAt(2, {4});
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.flag);
        sczCoCitizen* resident = NewCitizen(0);
        m_pManager->SetCitizenHome(resident, home);
        resident->SetAlternate(row.flag);
        ASSERT_TRUE(SearchJobs({home}));
        EXPECT_EQ(firm, resident->GetJob());
        EXPECT_EQ(row.state, resident->GetJobState());
        m_pManager->DoCitizenLeaveCity(resident);
    }
}

class PathRulesWorkerSearch : public PathRulesJobSearch
{};

TEST_F(PathRulesWorkerSearch, WorkersWithTheFlagGetTheirPathFromJobToHome)
{
    sczCoCitizenHome* home = HomeAt(0, 1);
    sczCoCitizenHome* other = HomeAt(2, 1);
    sczCoJobProvider* firm = FirmAt(4, {4}, 50.0f);
    sczCoJobProvider* annex = FirmAt(4, {4}, 60.0f);
    sczCoCitizen* flagged = ResidentWithFlag(0, other, true);
    sczCoCitizen* plain = ResidentWithFlag(0, home, false);
    m_pManager->SetCitizenJob(flagged, annex);
    m_pManager->SetCitizenJob(plain, annex);
    ASSERT_TRUE(SearchHomes({firm, annex}));
    const stPath* path = PathOf(flagged, 1);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(EntranceOf(annex), From(path));
    EXPECT_EQ(EntranceOf(other), To(path));
    EXPECT_EQ(2, flagged->GetJobState());
    // Without the flag the home-side search lays the path: not a candidate.
    EXPECT_TRUE(PathsOf(plain)->GetPaths().empty());
    // A complete path of key 1 needs no new search.
    EXPECT_FALSE(SearchHomes({firm, annex}));
}

TEST_F(PathRulesWorkerSearch, AWorkerWithoutHomeLosesItsJob)
{
    sczCoJobProvider* firm = FirmAt(3, {4});
    sczCoCitizen* homeless = ResidentWithFlag(0, nullptr, true);
    m_pManager->SetCitizenJob(homeless, firm);
    ASSERT_EQ(firm, homeless->GetJob());
    ASSERT_TRUE(SearchHomes({firm}));
    EXPECT_FALSE(homeless->HasJob());
    EXPECT_EQ(1, homeless->GetJobState());
    EXPECT_TRUE(PathsOf(homeless)->GetPaths().empty());
    EXPECT_EQ(0u, firm->GetWorkerCount());
}

TEST_F(PathRulesJobSearch, IgniteRegistersBothStepsAndExitLetsGoOfThem)
{
    for (const char* name : {"ComputePathJobProcess", "ComputePathFreightProcess"})
    {
        SCOPED_TRACE(name);
        scSimFunction* function = m_pClock->FindSimFunction(oxFixedString(name));
        ASSERT_NE(nullptr, function);
        EXPECT_TRUE(function->HasCallback());
    }
    m_pRules->Exit();
    for (const char* name : {"ComputePathJobProcess", "ComputePathFreightProcess"})
        EXPECT_FALSE(m_pClock->FindSimFunction(oxFixedString(name))->HasCallback()) << name;
    ASSERT_TRUE(m_pRules->Init());
}
