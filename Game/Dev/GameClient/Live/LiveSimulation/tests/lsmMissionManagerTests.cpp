#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "lsmMission.h"
#include "lsmMissionManager.h"
#include "oxMem.h"

namespace
{
// Counts how far each mission got through its stages when it is freed.
class CountedMission : public lsmMission
{
public:
    CountedMission(const char* name, std::vector<std::string>& ended) : lsmMission(name), m_rEnded(ended)
    {
        Init();
        Start();
    }
    ~CountedMission() override { m_rEnded.push_back(GetName().c_str()); }

private:
    std::vector<std::string>& m_rEnded;
};

std::vector<std::string> MissionNames(const oxVector<lsmMission*>& list)
{
    std::vector<std::string> names;
    for (lsmMission* mission : list)
        names.push_back(mission->GetName().c_str());
    return names;
}
} // namespace

TEST(lsmMissionManager, StopMissionsByNameFilter)
{
    using Names = std::vector<std::string>;
    const struct
    {
        const char* m_pFilter;
        Names m_vStopped;
        Names m_vLeft;
    } rows[] = {
        {"Tuto", {"TutoRoad", "CityTutoEnd"}, {"Harbour"}},      {"", {"TutoRoad", "Harbour", "CityTutoEnd"}, {}},
        {nullptr, {"TutoRoad", "Harbour", "CityTutoEnd"}, {}},   {"tuto", {}, {"TutoRoad", "Harbour", "CityTutoEnd"}},
        {"Nothing", {}, {"TutoRoad", "Harbour", "CityTutoEnd"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pFilter ? row.m_pFilter : "(null)");
        tfStringTableLog log;
        std::vector<std::string> ended;
        {
            lsmMissionManager missions;
            EXPECT_EQ(&missions, lsmMissionManager::s_GetInstance());
            EXPECT_STREQ("lsmMissionManager", missions.GetName().c_str());
            for (const char* name : {"TutoRoad", "Harbour", "CityTutoEnd"})
                missions.AddMission(OX_NEW(1) CountedMission(name, ended));
            missions.AddMission(OX_NEW(1) CountedMission("TutoSuspended", ended), lsmMissionManager::E_LIST_SUSPENDED);

            missions.StopMissions(row.m_pFilter);
            EXPECT_EQ(row.m_vStopped, ended);
            EXPECT_EQ(row.m_vLeft, MissionNames(missions.GetMissions(lsmMissionManager::E_LIST_RUNNING)));
            // Suspended missions are not running: a stop leaves them.
            EXPECT_EQ(Names{"TutoSuspended"}, MissionNames(missions.GetMissions(lsmMissionManager::E_LIST_SUSPENDED)));
        }
        // Every stage was walked back: no state report from a mission freed too early.
        for (const tfRecordingLog::Record& r : log.m_Records)
            ADD_FAILURE() << r.m_sText;
        EXPECT_EQ(row.m_vLeft.size() + row.m_vStopped.size() + 1, ended.size());
    }
}
