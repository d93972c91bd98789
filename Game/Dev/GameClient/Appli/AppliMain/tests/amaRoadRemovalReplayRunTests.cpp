// The click sequences that once crashed the sample city, replayed from command records in a
// headless run that goes on for some more months: the bulldozer on the bus line's road in front of
// the town hall, the building tool's house dropped on that road, and a house whose citizens ride
// the bus line followed a month later by a road joined to the line's road beside the shop. Each
// run ends as asked (exit code 0, no crash report); the bulldozer's removes that one road piece
// at its price (the sample's data prices nothing) and leaves the bus line out of service (its
// town-hall stop reaches no road), where the run without the click keeps forty pieces and the
// line in service. Under the sanitizers a finding of the child ends it with another code and
// fails the case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "amaProcessRun.h"

namespace
{
class RoadRemovalReplayRun : public ::testing::Test
{
protected:
    RoadRemovalReplayRun()
        : m_Run(std::string("road_removal_") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        m_Run.CopyData();
    }

    // The sample city for four turns (the click's month and three more), with the record.
    RunResult Play(const char* record)
    {
        std::vector<std::string> arguments = {"Platform/QuitAfterTurns=4", "PluginEngineSim/TurnReport=1",
                                              "Game/RandomSeed=88", "Sound/SoundManager/UseSound=0"};
        if (record)
        {
            WriteFile(m_Run.GetSaves() / record, ReadFile(tfGoldenPath("AppliMain", record)));
            arguments.push_back(std::string("Game/ReplayCommands=") + record);
        }
        return m_Run.Run(arguments);
    }
    bool CrashReportLeft() const
    {
        const fs::path user = m_Run.GetHome() / "state/Kestrel Softworks/Townforge";
        if (fs::exists(user))
            for (const fs::directory_entry& entry : fs::directory_iterator(user))
                if (entry.path().filename().string().find("BugReport") != std::string::npos)
                    return true;
        return false;
    }

    ProcessRun m_Run;
};
} // namespace

TEST_F(RoadRemovalReplayRun, TheRemovalsOfTheTownHallRoadRunOnForThreeMonthsWithoutAFault)
{
    const RunResult plain = Play(nullptr);
    ASSERT_EQ(0, plain.m_iExitCode) << plain.m_sConsole;
    const std::vector<std::string> plainMonths = MonthLines(plain.m_sOutput);
    ASSERT_EQ(4u, plainMonths.size()) << plain.m_sOutput;

    const struct
    {
        const char* m_szRecord;
        bool m_bBulldozer;
        const char* m_szCommands;
    } rows[] = {
        {"commands_bulldoze_town_hall_road.xml", true, "3"},
        {"commands_house_on_town_hall_road.xml", false, "3"},
        {"commands_house_then_road_into_bus_line.xml", false, "10"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szRecord);
        const RunResult run = Play(row.m_szRecord);
        EXPECT_EQ(0, run.m_iExitCode) << run.m_sConsole;
        EXPECT_FALSE(CrashReportLeft()) << run.m_sLog;
        EXPECT_EQ(std::string::npos, run.m_sConsole.find("Sanitizer")) << run.m_sConsole;
        EXPECT_NE(std::string::npos, run.m_sLog.find(std::string("Game/ReplayCommands: replaying the ") +
                                                     row.m_szCommands + " commands of"))
            << run.m_sLog;
        const std::vector<std::string> months = MonthLines(run.m_sOutput);
        ASSERT_EQ(4u, months.size()) << run.m_sOutput;
        if (!row.m_bBulldozer)
            continue;
        // The one piece, at the price the sample's data gives the bulldozer and its roads (none:
        // the sample's tools cost nothing), so the click's month closes with the plain run's cash.
        EXPECT_NE(std::string::npos, run.m_sLog.find("vplPlacementBulldozer: 1 removed for $0: "
                                                     "data/design/buildings/construction/road/r_road.class"))
            << run.m_sLog;
        EXPECT_NE(std::string::npos,
                  run.m_sLog.find("stGemRouteManager: line 1 has no way from its stop 2 to its stop 3"))
            << run.m_sLog;
        // The month's close books its budget and nothing else: the start cash plus its income less
        // its expenses, to the cent (the line out of service makes the expenses smaller).
        const auto figure = [](const std::string& line, const char* name) {
            const size_t at = line.find(std::string(" ") + name + " ");
            return at == std::string::npos ? -1.0 : std::stod(line.substr(at + std::strlen(name) + 2));
        };
        for (const std::string* line : {&plainMonths[0], &months[0]})
        {
            ASSERT_GE(figure(*line, "cash"), 0.0) << *line;
            EXPECT_NEAR(100000.0 + figure(*line, "income") - figure(*line, "expenses"), figure(*line, "cash"), 0.005)
                << *line;
        }
        for (size_t month = 1; month < months.size(); ++month)
        {
            SCOPED_TRACE(months[month]);
            EXPECT_NE(std::string::npos, plainMonths[month].find("traffic 40 total"));
            EXPECT_NE(std::string::npos, months[month].find("traffic 39 total"));
            EXPECT_NE(std::string::npos, plainMonths[month].find("transit lines 1 in service 1 "));
            EXPECT_NE(std::string::npos, months[month].find("transit lines 1 in service 0 "));
            EXPECT_NE(std::string::npos, months[month].find(" stops 4 "));
        }
    }
}
