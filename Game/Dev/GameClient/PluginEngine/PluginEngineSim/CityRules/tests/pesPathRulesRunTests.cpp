// The job steps of a small city run for five turns of two steps over four
// roads: each step hands one road's groups to the job and workers' searches,
// as the job step does with the transport manager's lines, so a pass over the
// roads spans turns. Citizens arrive and a firm opens as turns pass. The turn-end list of (citizen, job, state, path
// cost) is golden, and a run whose rules manager is saved as turn 3 begins
// (its cursor mid-way along the roads) and loaded into a fresh one gives the
// same list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "pesPathRulesSearchWorld.h"

class PathRulesRun : public pesPathRulesSearchWorld
{
protected:
    static constexpr u32 k_StepsPerTurn = 2;
    static constexpr u32 k_Turns = 5;

    // One city from scratch; the list of turns 1 to 5, the rules manager saved
    // and loaded into a fresh one as turn `reloadAt` begins (0: never).
    std::string Run(u32 reloadAt)
    {
        ClearCity(true);
        m_vCitizens.clear();
        m_vFirms.clear();
        m_pRules->SetCursors(0, 0);
        m_vHomes = {HomeAt(0, 1, 20.0f), HomeAt(0, 1, 40.0f), HomeAt(1, 2, 50.0f), HomeAt(3, 1, 30.0f)};
        m_vFirms = {FirmAt(1, {2, 1}, 80.0f), FirmAt(2, {2, 2}, 50.0f), FirmAt(4, {3, 0}, 60.0f)};
        std::string out;
        for (u32 turn = 1; turn <= k_Turns; ++turn)
        {
            if (turn == reloadAt)
                Reload();
            Arrivals(turn);
            for (u32 step = 0; step < k_StepsPerTurn; ++step)
                m_pRules->AdvanceJobCursor(4, k_StepsPerTurn, [this](u32 road) { return ProcessRoad(road); });
            out += List(turn);
        }
        return out;
    }

private:
    // Turn 1: five residents; turn 2: two more and a firm near the first
    // homes; turn 3: one on the first road and one on the last, which only
    // the saved cursor tells apart; turn 4: two more.
    void Arrivals(u32 turn)
    {
        struct Arrival
        {
            u32 turn, culture, home;
        };
        static const Arrival arrivals[] = {{1, 0, 0}, {1, 0, 0}, {1, 1, 2}, {1, 0, 3}, {1, 0, 3}, {2, 0, 1},
                                           {2, 1, 2}, {3, 0, 3}, {3, 0, 0}, {4, 0, 0}, {4, 0, 3}};
        for (const Arrival& a : arrivals)
            if (a.turn == turn)
            {
                sczCoCitizen* citizen = Resident(a.culture, m_vHomes[a.home]);
                citizen->SetAlternate(m_vCitizens.size() % 2 == 1);
                m_vCitizens.push_back(citizen);
            }
        if (turn == 2)
            m_vFirms.push_back(FirmAt(0, {2, 0}, 70.0f));
    }
    // Roads 0 to 2: the street's first three metatracks; road 3: the last two.
    bool ProcessRoad(u32 road)
    {
        oxVector<smtMetaTrack*> tracks;
        for (u32 i = road; i < (road == 3 ? (u32)m_vRoad.size() : road + 1); ++i)
            tracks.push_back(m_vRoad[i]);
        pesPFJobSearchCollector& collector = m_pRules->GetCollector();
        collector.Rebuild(tracks);
        bool searched = false;
        for (const oxVector<sczCoCitizenHome*>* homes = &collector.NextHomeGroup(); !homes->empty();
             homes = &collector.NextHomeGroup())
            searched = m_pRules->ComputeJobsForHomes(*homes) || searched;
        for (const oxVector<sczCoJobProvider*>* jobs = &collector.NextJobProviderGroup(); !jobs->empty();
             jobs = &collector.NextJobProviderGroup())
            searched = m_pRules->ComputePathsForWorkers(*jobs) || searched;
        return searched;
    }
    std::string List(u32 turn)
    {
        std::string out;
        for (u32 i = 0; i < (u32)m_vCitizens.size(); ++i)
        {
            sczCoCitizen* citizen = m_vCitizens[i];
            s32 job = -1;
            for (u32 f = 0; f < (u32)m_vFirms.size(); ++f)
                if (citizen->GetJob() == m_vFirms[f])
                    job = (s32)f;
            char line[128];
            std::snprintf(line, sizeof line, "turn %u citizen %u job %d state %d cost %.3f\n", turn, i, job,
                          citizen->GetJobState(), PathsOf(citizen)->ComputeTotalCost());
            out += line;
        }
        out += "cursor " + std::to_string(m_pRules->GetJobCursor()) + "\n";
        return out;
    }
    // The rules manager's chunk into a fresh manager, as a load does.
    void Reload()
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(m_pRules->SceneSerialize(*out, save));
        m_pRules->Exit();
        m_pRules = std::make_unique<pesManagerPathfinding>();
        ASSERT_TRUE(m_pRules->Init());
        m_pRules->Ignite(cmIgniteContext());
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        ASSERT_TRUE(m_pRules->SceneSerialize(*in, load));
    }

    std::vector<sczCoCitizenHome*> m_vHomes;
    std::vector<sczCoJobProvider*> m_vFirms;
    std::vector<sczCoCitizen*> m_vCitizens;
};

TEST_F(PathRulesRun, FiveTurnsGiveTheGoldenListAndAReloadAtTurnThreeChangesNothing)
{
    const std::string straight = Run(0);
    const std::vector<u8> bytes(straight.begin(), straight.end());
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "pathrules_run.txt"), bytes);
    EXPECT_EQ(straight, Run(3));
}
