// The seeded demo city run for five turns of three job steps: homes and job
// providers at road ends, residents of two cultures arriving turn by turn and
// a job provider opening at turn 2. The turn-end list of (citizen, job,
// state, path cost) is golden; the whole city saved and loaded as turn 3
// begins (buildings, roads, citizens, the citizen manager's and the rules'
// chunks) gives the same list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "oxRandom.h"
#include "pesPathRulesDemoWorld.h"

namespace
{
class PathRulesDemoRun : public pesPathRulesDemoWorld
{
protected:
    static constexpr u32 k_RunSteps = 3;
    static constexpr u32 k_RunTurns = 5;

    void SetUp() override
    {
        pesPathRulesDemoWorld::SetUp();
        m_pClock->GetActiveTimer()->SetTurnStepCount(k_RunSteps);
    }

    // The list of turns 1 to 5; with reloadAt, the city saved and loaded as
    // that turn begins.
    std::string Run(u32 reloadAt)
    {
        oxSeededRandom::s_GetGlobal().SetSeed(86);
        const struct
        {
            u32 road, end;
        } homes[] = {{0, 0}, {4, 1}, {1, 0}, {5, 0}};
        for (const auto& h : homes)
            Keep(m_vHomeAt, HomeAt(h.road, h.end));
        Keep(m_vFirmAt, FirmAt(2, 1, 2, 1));
        Keep(m_vFirmAt, FirmAt(3, 0, 2, 1, 2.0f));
        std::string out;
        for (u32 turn = 1; turn <= k_RunTurns; ++turn)
        {
            if (turn == reloadAt)
                Reload();
            Arrivals(turn);
            JobSteps(k_RunSteps);
            out += List(turn);
        }
        return out;
    }

    // The citizens after the buildings and roads, as their homes list them;
    // then the citizen manager's and the rules' chunks.
    void AddCityEntities(std::vector<ceEntity*>& out) const override
    {
        for (u32 h = 0; h < (u32)m_vHomeAt.size(); ++h)
            for (sczCoCitizen* resident : Home(h)->GetResidents())
                out.push_back(resident->GetEntity());
    }
    bool SerializeCityScene(oxStreamIO& stream, cbSave& save) override
    {
        const bool citizens = m_pCitizens->SceneSerialize(stream, save);
        return m_pRules->SceneSerialize(stream, save) && citizens;
    }
    std::vector<cmBaseManager*> Managers() const override
    {
        std::vector<cmBaseManager*> managers = pesPathRulesDemoWorld::Managers();
        managers.push_back(m_pCitizens.get());
        managers.push_back(m_pRules.get());
        return managers;
    }

private:
    template <class Component>
    void Keep(std::vector<u32>& at, Component* component)
    {
        ASSERT_TRUE(PositionOf(component)->GetPlug()->IsConnected(-1));
        at.push_back((u32)m_vpBuildings.size() - 1);
    }
    sczCoCitizenHome* Home(u32 h) const
    {
        return static_cast<sczCoCitizenHome*>(
            m_vpBuildings[m_vHomeAt[h]]->GetEntity()->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
    }
    sczCoJobProvider* Firm(u32 f) const
    {
        return static_cast<sczCoJobProvider*>(
            m_vpBuildings[m_vFirmAt[f]]->GetEntity()->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
    }
    // Turn 1: four residents; turn 2: two more and a job provider east of
    // the southern road; turn 3: two more; turn 4: three, one more of the second culture than its jobs.
    void Arrivals(u32 turn)
    {
        const struct
        {
            u32 turn, culture, home;
        } arrivals[] = {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 2}, {2, 1, 1}, {2, 0, 3},
                        {3, 0, 3}, {3, 1, 2}, {4, 0, 0}, {4, 1, 3}, {4, 1, 1}};
        for (const auto& a : arrivals)
            if (a.turn == turn)
                Resident(a.culture, Home(a.home), (m_uArrivals++ % 2) == 1);
        if (turn == 2)
            Keep(m_vFirmAt, FirmAt(0, 1, 3, 2));
    }
    std::string List(u32 turn) const
    {
        std::string out;
        for (u32 h = 0; h < (u32)m_vHomeAt.size(); ++h)
        {
            const oxVector<sczCoCitizen*>& residents = Home(h)->GetResidents();
            for (u32 r = 0; r < (u32)residents.size(); ++r)
            {
                const sczCoCitizen* citizen = residents[r];
                s32 job = -1;
                for (u32 f = 0; f < (u32)m_vFirmAt.size(); ++f)
                    if (citizen->GetJob() == Firm(f))
                        job = (s32)f;
                char line[160];
                std::snprintf(line, sizeof line, "turn %u home %u resident %u culture %u job %d state %d cost %.3f\n",
                              turn, h, r, citizen->GetCultureIndex(), job, citizen->GetJobState(),
                              PathsOf(citizen)->ComputeTotalCost());
                out += line;
            }
        }
        out += "cursor " + std::to_string(m_pRules->GetJobCursor()) + "\n";
        return out;
    }
    // The whole city saved, then loaded into the emptied scene; the rules'
    // cursor comes back from the save alone.
    void Reload()
    {
        const std::vector<u8> bytes = SaveCity();
        const u32 cursor = m_pRules->GetJobCursor();
        for (stCoPath* paths : m_pPathfinder->GetPathComponents())
            paths->ClearPaths();
        m_pRules->SetCursors(0, 0);
        ASSERT_TRUE(LoadCity(bytes));
        EXPECT_EQ(cursor, m_pRules->GetJobCursor());
        // Jobs open with a job provider's construction state, which these
        // have not: they open again as they did when placed.
        for (u32 f = 0; f < (u32)m_vFirmAt.size(); ++f)
            Firm(f)->OpenJobs();
        EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
    }

    std::vector<u32> m_vHomeAt;
    std::vector<u32> m_vFirmAt;
    u32 m_uArrivals = 0;
};
} // namespace

TEST_F(PathRulesDemoRun, FiveTurnsGiveTheGoldenList)
{
    const std::string straight = Run(0);
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "pathrules_demo_run.txt"),
                   std::vector<u8>(straight.begin(), straight.end()));
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(PathRulesDemoRun, TheCitySavedAndLoadedAtTurnThreeGivesTheSameList)
{
    const std::string reloaded = Run(3);
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "pathrules_demo_run.txt"),
                   std::vector<u8>(reloaded.begin(), reloaded.end()));
}
