// The job step on the transport demo city: the transport manager's lines are
// walked one per step from the saved cursor, the homes and job providers
// plugged on each are searched together, residents of two cultures keep a
// path between home and job, and workers whose path went missing get one back
// when their job provider's line comes up.
#include <gtest/gtest.h>

#include "pesPathRulesDemoWorld.h"

namespace
{
// Two homes and two job providers at road ends far apart, residents of both
// cultures, every other one with the direction flag: the jobs per culture
// are exactly the residents per culture.
class PathRulesDemoJobStep : public pesPathRulesDemoWorld
{
protected:
    void SetUp() override
    {
        pesPathRulesDemoWorld::SetUp();
        m_pWestHome = HomeAt(0, 0);
        m_pNorthHome = HomeAt(4, 1);
        m_pEastFirm = FirmAt(2, 1, 2, 1);
        m_pSouthFirm = FirmAt(3, 0, 1, 1);
        const struct
        {
            sczCoCitizenHome* home;
            u32 culture;
        } residents[] = {{m_pWestHome, 0}, {m_pWestHome, 1}, {m_pNorthHome, 0}, {m_pNorthHome, 0}, {m_pNorthHome, 1}};
        for (const auto& r : residents)
            m_vpResidents.push_back(Resident(r.culture, r.home, m_vpResidents.size() % 2 == 1));
    }
    // A turn of job steps.
    void OneTurn() { JobSteps(k_StepsPerTurn + 1); }

    sczCoCitizenHome* m_pWestHome = nullptr;
    sczCoCitizenHome* m_pNorthHome = nullptr;
    sczCoJobProvider* m_pEastFirm = nullptr;
    sczCoJobProvider* m_pSouthFirm = nullptr;
    std::vector<sczCoCitizen*> m_vpResidents;
};
} // namespace

TEST_F(PathRulesDemoJobStep, EveryResidentTakesAJobItReachesAndKeepsItsPath)
{
    ASSERT_EQ(24u, LineCount());
    for (sczCoJobProvider* firm : {m_pEastFirm, m_pSouthFirm})
        ASSERT_TRUE(PositionOf(firm)->GetPlug()->IsConnected(-1));
    OneTurn();
    for (u32 i = 0; i < (u32)m_vpResidents.size(); ++i)
    {
        SCOPED_TRACE(i);
        sczCoCitizen* resident = m_vpResidents[i];
        ASSERT_TRUE(resident->HasJob());
        EXPECT_EQ(2, resident->GetJobState());
        // With the flag the path runs from the job to the home (key 1).
        const bool reverse = resident->GetAlternate();
        const stPath* path = PathOf(resident, reverse ? 1 : 0);
        ASSERT_NE(nullptr, path);
        EXPECT_EQ(nullptr, PathOf(resident, reverse ? 0 : 1));
        stConnectorBase* home = DoorOf(resident->GetHome());
        stConnectorBase* job = DoorOf(resident->GetJob());
        EXPECT_EQ(reverse ? job : home, path->GetSource()->GetOwner());
        EXPECT_EQ(reverse ? home : job, path->GetDestination()->GetOwner());
        // Both doors are road ends across the grid: at least a block's drive.
        EXPECT_GT(PathsOf(resident)->ComputeTotalCost(), 5.0f);
    }
    for (sczCoJobProvider* firm : {m_pEastFirm, m_pSouthFirm})
        for (u32 culture = 0; culture < 2; ++culture)
            EXPECT_EQ(0u, firm->GetFreeJobCountForCulture(culture)) << culture;
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(PathRulesDemoJobStep, TheCursorStopsPastTheFirstSearchedLineThenIdlesToTheTurnEnd)
{
    // Lines before the west home's need no search and do not end a step;
    // the home's line does. The lines after it need none either, so the
    // second step runs to the end and idles one step at a time until the
    // turn's step count, then road 0 is handled at once.
    const u32 homeLine = LineIndexOf(m_pWestHome);
    const u32 northLine = LineIndexOf(m_pNorthHome);
    ASSERT_LT(homeLine, northLine);
    std::vector<u32> expected = {homeLine + 1, northLine + 1};
    for (u32 idle = LineCount() + 1; idle <= k_StepsPerTurn; ++idle)
        expected.push_back(idle);
    expected.push_back(1);
    expected.push_back(homeLine + 1);
    std::vector<u32> cursors;
    for (u32 i = 0; i < (u32)expected.size(); ++i)
    {
        JobSteps(1);
        cursors.push_back(m_pRules->GetJobCursor());
    }
    EXPECT_EQ(expected, cursors);
}

TEST_F(PathRulesDemoJobStep, AWorkerWhosePathWentMissingGetsItBackOnTheLineItsDirectionNames)
{
    // A worker with the direction flag is searched for from its job
    // provider's line, which then ends the step; one without is not (that
    // line needs no search) and gets its home-to-job path back when its
    // home's line, further on, comes up.
    OneTurn();
    for (u32 resident : {0u, 1u, 3u, 4u})
    {
        SCOPED_TRACE(resident);
        sczCoCitizen* worker = m_vpResidents[resident];
        sczCoJobProvider* job = worker->GetJob();
        ASSERT_NE(nullptr, job);
        const bool flagged = worker->GetAlternate();
        const f32 cost = PathsOf(worker)->ComputeTotalCost();
        PathsOf(worker)->ClearPaths();
        const u32 jobLine = LineIndexOf(job);
        const u32 homeLine = LineIndexOf(worker->GetHome());
        ASSERT_LT(jobLine, homeLine);
        m_pRules->SetCursors(jobLine, 0);
        JobSteps(1);
        EXPECT_EQ((flagged ? jobLine : homeLine) + 1, m_pRules->GetJobCursor());
        EXPECT_EQ(job, worker->GetJob());
        const stPath* path = PathOf(worker, flagged ? 1 : 0);
        ASSERT_NE(nullptr, path);
        stConnectorBase* home = DoorOf(worker->GetHome());
        EXPECT_EQ(flagged ? DoorOf(job) : home, path->GetSource()->GetOwner());
        EXPECT_EQ(flagged ? home : DoorOf(job), path->GetDestination()->GetOwner());
        EXPECT_NEAR(cost, PathsOf(worker)->ComputeTotalCost(), 1e-3f);
    }
}

TEST_F(PathRulesDemoJobStep, ASavedCursorBeyondTheLinesAndTheStepsWrapsToRoadZero)
{
    const struct
    {
        u32 saved, after;
    } rows[] = {{k_StepsPerTurn, 1}, {1000, 1}, {k_StepsPerTurn - 1, k_StepsPerTurn}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.saved);
        m_pRules->SetCursors(row.saved, 0);
        JobSteps(1);
        EXPECT_EQ(row.after, m_pRules->GetJobCursor());
    }
}

TEST_F(PathRulesDemoJobStep, ResidentsWhoseCulturesReachNoJobAreReleasedJoblessAndCounted)
{
    // Search times all 0, or missing, search no vehicle: the residents are
    // released when their home's line comes up, find nothing, and are
    // counted jobless with state 1, their jobs free again. With the times
    // back, the next turn employs them again.
    OneTurn();
    const u32 vehicles = m_pTracks->GetVehicleTypeCount();
    const std::vector<scuConfigCulture*> cultures = {m_pCultures->GetConfigCultures()[0],
                                                     m_pCultures->GetConfigCultures()[1]};
    for (u32 kept : {vehicles, 0u})
    {
        SCOPED_TRACE(kept);
        for (u32 richness : {1u, 2u})
            ASSERT_EQ(0u, m_pCitizens->GetNbJoblessOfRichness(richness));
        for (scuConfigCulture* culture : cultures)
            culture->m_vMaxTimeSearchByVehicle.assign(kept, 0.0f);
        OneTurn();
        for (sczCoCitizen* resident : m_vpResidents)
        {
            EXPECT_FALSE(resident->HasJob());
            EXPECT_EQ(1, resident->GetJobState());
            EXPECT_TRUE(PathsOf(resident)->GetPaths().empty());
        }
        EXPECT_EQ(3u, m_pCitizens->GetNbJoblessOfRichness(1));
        EXPECT_EQ(2u, m_pCitizens->GetNbJoblessOfRichness(2));
        EXPECT_EQ(2u, m_pEastFirm->GetFreeJobCountForCulture(0));
        EXPECT_EQ(1u, m_pSouthFirm->GetFreeJobCountForCulture(1));
        for (scuConfigCulture* culture : cultures)
            culture->m_vMaxTimeSearchByVehicle.assign(vehicles, 3600.0f);
        OneTurn();
        for (sczCoCitizen* resident : m_vpResidents)
            EXPECT_EQ(2, resident->GetJobState());
    }
}
