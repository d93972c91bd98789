// Placements in the sample city by command records, in headless runs of the game. A laid road
// is paid: its price, the road's cost for each of its sections, leaves the city's account.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "amaPlacementRecord.h"
#include "amaProcessRun.h"

namespace
{
constexpr const char* kRoad = "Data/Design/Buildings/Construction/Road/r_Road.class";

// The sample city for that many months with a fixed seed, its month lines and its placement
// log lines, replaying the record when there is one.
RunResult PlayRecord(const std::string& name, const std::string& record, u32 months)
{
    ProcessRun run("sample_placement_" + name);
    run.CopyData();
    amaLogModuleInfo(run, "VIEWPLACEMENT");
    std::vector<std::string> arguments = {"Platform/QuitAfterTurns=" + std::to_string(months),
                                          "PluginEngineSim/TurnReport=1", "Game/RandomSeed=88"};
    if (!record.empty())
    {
        WriteFile(run.GetSaves() / "Record.xml", record);
        arguments.push_back("Game/ReplayCommands=Record.xml");
    }
    RunResult result = run.Run(arguments);
    EXPECT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    if (!record.empty())
    {
        EXPECT_NE(std::string::npos, result.m_sLog.find("Game/ReplayCommands: replaying the ")) << result.m_sLog;
    }
    return result;
}

std::vector<std::string> MonthLinesOf(const std::string& output)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = output.find("Year ", at)) != std::string::npos)
    {
        const size_t end = output.find('\n', at);
        lines.push_back(output.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The figure after the label in the line, -1 without one.
double FigureAfter(const std::string& line, const std::string& label)
{
    const size_t at = line.find(label);
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + label.size());
}
} // namespace

// Three clicks lay a road of 120 m from the grid's east crossing: three sections of the road's
// 100, paid from the city's account at the commit, as the commit's line says; the first month
// closes with that much less cash than the same month without the road, less the road's upkeep.
TEST(SamplePlacementRun, ALaidRoadIsPaidFromTheCityAccount)
{
    const RunResult road =
        PlayRecord("paid_road", amaRecordOf({{kRoad, {{200.0, 0.0}, {260.0, 0.0}, {320.0, 0.0}}}}), 1);
    const std::string committed = "vplPlacementManager: the placement of "
                                  "<data/design/buildings/construction/road/r_road.class> costs 300; "
                                  "the paying account holds ";
    const size_t at = road.m_sLog.find(committed);
    ASSERT_NE(std::string::npos, at) << road.m_sLog;
    const double left = std::atof(road.m_sLog.c_str() + at + committed.size());
    EXPECT_GT(100000.0, left);
    EXPECT_LT(90000.0, left);
    const RunResult plain = PlayRecord("paid_road_none", "", 1);
    const std::vector<std::string> with = MonthLinesOf(road.m_sOutput), without = MonthLinesOf(plain.m_sOutput);
    ASSERT_EQ(1u, with.size()) << road.m_sOutput;
    ASSERT_EQ(1u, without.size()) << plain.m_sOutput;
    const double less = FigureAfter(without[0], "cash ") - FigureAfter(with[0], "cash ");
    EXPECT_LE(300.0, less) << with[0] << "\n" << without[0];
    EXPECT_GT(300.0 + 100.0, less) << with[0] << "\n" << without[0];
}
