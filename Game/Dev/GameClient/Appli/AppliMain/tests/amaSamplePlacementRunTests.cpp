// Placements in the sample city by command records, in headless runs of the game. A road or a
// box zone whose network update re-levels the ground around the grid's roads and crossings it
// meets removes nothing its preview did not list, so the town hall, the shop, the factory, the
// zone plots, the bus stops and the bus line stay, and the line keeps its four stops in
// service. A house clicked onto the town hall, the shop, the factory, a bus stop or a zone
// plot never stands over it: each takes its ground. A laid road is paid at its cost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "amaPlacementRecord.h"
#include "amaProcessRun.h"
#include "oxTypes.h"

namespace
{
constexpr const char* kRoad = "Data/Design/Buildings/Construction/Road/r_Road.class";
constexpr const char* kBoxZone = "Data/Design/Buildings/Construction/Zone/ObbZone.class";
constexpr const char* kHouse = "Data/Design/Buildings/Residence/House.class";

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

TEST(SamplePlacementRun, ARoadOrABoxZoneMeetingTheGridRemovesNothingItsPreviewDidNotList)
{
    const struct
    {
        const char* name;
        std::vector<amaPlacement> placements;
        bool zone; // the zone's houses are placed
    } cases[] = {
        {"road_east_from_the_avenue_crossing", {{kRoad, {{200.0, 0.0}, {260.0, 0.0}, {320.0, 0.0}}}}, false},
        {"road_east_from_the_crossing_by_the_shops",
         {{kRoad, {{200.0, -100.0}, {260.0, -100.0}, {320.0, -100.0}}}},
         false},
        {"box_zone_with_a_side_on_the_east_road", {{kBoxZone, {{200.0, -100.0}, {200.0, 0.0}, {300.0, 0.0}}}}, true},
        {"box_zone_in_the_block_of_the_shops", {{kBoxZone, {{110.0, -90.0}, {190.0, -90.0}, {190.0, -10.0}}}}, true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const RunResult result = PlayRecord(row.name, amaRecordOf(row.placements), 3);
        EXPECT_EQ(std::string::npos, result.m_sLog.find(k_amaRemovedLine)) << result.m_sLog;
        EXPECT_NE(std::string::npos, result.m_sLog.find("vplPlacementManager: the placement of <")) << result.m_sLog;
        if (row.zone)
        {
            EXPECT_NE(std::string::npos, result.m_sLog.find(k_amaPlacedLine)) << result.m_sLog;
        }
        const std::vector<std::string> lines = MonthLinesOf(result.m_sOutput);
        ASSERT_EQ(3u, lines.size()) << result.m_sOutput;
        for (const std::string& line : lines)
        {
            EXPECT_NE(std::string::npos, line.find("transit lines 1 in service 1 ")) << line;
            EXPECT_EQ(4.0, FigureAfter(line, " stops ")) << line;
            EXPECT_EQ(7.0, FigureAfter(line, ", firms ")) << line;
        }
    }
}

// The Build menu's house (10 by 10) clicked onto a building of the sample or a bus stop: the road
// snap slides it along the road off what stands there, or the click is refused as a collision;
// either way its footprint and the building's do not overlap.
TEST(SamplePlacementRun, AHouseClickedOntoTheSampleBuildingsNeverStandsOverThem)
{
    const struct
    {
        const char* name;
        double x, y;         // the click, on the building's place
        double halfX, halfY; // the building's half footprint, along x and y
        bool refused;        // else placed beside it
    } cases[] = {
        {"town_hall", 50.0, -115.0, 6.0, 6.0, false},        {"shop", -150.0, -115.0, 6.0, 6.0, false},
        {"factory", -50.0, -115.0, 6.0, 6.0, false},         {"bus_stop_by_the_town_hall", 50.0, -85.0, 5.0, 3.0, true},
        {"residential_plot", 150.0, 115.0, 8.0, 8.0, false},
    };
    const std::string placed =
        std::string(k_amaPlacedLine) + "data/design/buildings/residence/house.class> is placed at (";
    const std::string refused = "The click places nothing <data/design/buildings/residence/house.class>: ";
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const RunResult result =
            PlayRecord(std::string("house_on_") + row.name, amaRecordOf({{kHouse, {{row.x, row.y}}}}), 1);
        const size_t at = result.m_sLog.find(placed);
        if (row.refused)
        {
            EXPECT_EQ(std::string::npos, at) << result.m_sLog;
            const size_t why = result.m_sLog.find(refused);
            ASSERT_NE(std::string::npos, why) << result.m_sLog;
            EXPECT_NE(std::string::npos, result.m_sLog.find("(ERROR_BUILDING_COLLISION at ", why)) << result.m_sLog;
            continue;
        }
        ASSERT_NE(std::string::npos, at) << result.m_sLog;
        char* end = nullptr;
        const double x = std::strtod(result.m_sLog.c_str() + at + placed.size(), &end);
        const double y = std::strtod(end + 1, nullptr);
        // Apart along x or along y, to within the collision tolerance's shrink.
        const bool apart =
            std::fabs(x - row.x) >= 5.0 + row.halfX - 0.5 || std::fabs(y - row.y) >= 5.0 + row.halfY - 0.5;
        EXPECT_TRUE(apart) << "the house stands at (" << x << ", " << y << ")";
        EXPECT_EQ(std::string::npos, result.m_sLog.find(k_amaRemovedLine)) << result.m_sLog;
    }
}

// Three clicks lay a road of 120 m from the grid's east crossing: the commit's line says what
// it cost, the road's construction cost, none in the sample, and that the account still holds
// the city's starting cash; the first month closes as the same month without the road, less the
// new sections' upkeep.
TEST(SamplePlacementRun, ALaidRoadIsPaidFromTheCityAccountAtItsCost)
{
    const RunResult road =
        PlayRecord("paid_road", amaRecordOf({{kRoad, {{200.0, 0.0}, {260.0, 0.0}, {320.0, 0.0}}}}), 1);
    const std::string committed = "vplPlacementManager: the placement of "
                                  "<data/design/buildings/construction/road/r_road.class> costs 0; "
                                  "the paying account holds 100000.00";
    EXPECT_NE(std::string::npos, road.m_sLog.find(committed)) << road.m_sLog;
    const RunResult plain = PlayRecord("paid_road_none", "", 1);
    const std::vector<std::string> with = MonthLinesOf(road.m_sOutput), without = MonthLinesOf(plain.m_sOutput);
    ASSERT_EQ(1u, with.size()) << road.m_sOutput;
    ASSERT_EQ(1u, without.size()) << plain.m_sOutput;
    const double less = FigureAfter(without[0], "cash ") - FigureAfter(with[0], "cash ");
    EXPECT_LE(0.0, less) << with[0] << "\n" << without[0];
    EXPECT_GT(100.0, less) << with[0] << "\n" << without[0];
}

// The avenue (y = 0) is 30 m wide, more than twice a house's depth: a house clicked on either of
// its sides stands beside it, its front on the avenue's border, where a narrower road's house
// stands by its own border.
TEST(SamplePlacementRun, AHouseClickedBesideTheAvenueStandsAlongItsBorder)
{
    const struct
    {
        double x, y;            // the click
        double alongX, acrossY; // where the house stands
    } cases[] = {{-45.0, 12.0, -45.0, 20.0}, {-45.0, -12.0, -45.0, -20.0}, {145.0, 20.0, 155.0, 20.0}};
    std::vector<amaPlacement> placements;
    for (const auto& row : cases)
        placements.push_back({kHouse, {{row.x, row.y}}});
    const RunResult result = PlayRecord("house_by_the_avenue", amaRecordOf(placements), 1);
    EXPECT_EQ(std::string::npos, result.m_sLog.find("The click places nothing")) << result.m_sLog;
    const std::string placed =
        std::string(k_amaPlacedLine) + "data/design/buildings/residence/house.class> is placed at (";
    size_t at = 0;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.y);
        at = result.m_sLog.find(placed, at);
        ASSERT_NE(std::string::npos, at) << result.m_sLog;
        at += placed.size();
        char* end = nullptr;
        const double x = std::strtod(result.m_sLog.c_str() + at, &end);
        const double y = std::strtod(end + 1, nullptr);
        EXPECT_NEAR(row.alongX, x, 0.05);
        EXPECT_NEAR(row.acrossY, y, 0.05);
    }
}

// A house clicked past the 1024 m square the landscape covers cannot have its ground levelled,
// and no check raises a feedback for it: the refused click's log line gives the status line the
// placement's balloon shows ("This cannot be placed here.").
TEST(SamplePlacementRun, AHouseRefusedWithoutAFeedbackLogsTheStatusLineOfItsBalloon)
{
    const RunResult result = PlayRecord("house_off_the_landscape", amaRecordOf({{kHouse, {{-700.0, 0.0}}}}), 1);
    EXPECT_EQ(std::string::npos, result.m_sLog.find(k_amaPlacedLine)) << result.m_sLog;
    const std::vector<std::string> refused =
        amaLinesFrom(result.m_sLog, "The click places nothing <data/design/buildings/residence/house.class>: ");
    ASSERT_EQ(1u, refused.size()) << result.m_sLog;
    EXPECT_NE(std::string::npos,
              refused[0].find(": This cannot be placed here. (no check of the placement named a reason)"))
        << refused[0];
}
