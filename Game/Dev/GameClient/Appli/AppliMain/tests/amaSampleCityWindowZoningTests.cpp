// The sample city in a window, zoned with the mouse as a player would: the heads-up bar's Roads
// menu lays a road east of the town, the Build menu's Zoning row opens the box zone, and three
// clicks lay the box beside that road (a corner at the road's west end, the front's direction at
// its east end, the opposite corner to the north), the third committing it. The city then plays
// on for three months on a fast clock: the zone's roads are drawn where the camera puts them, every
// section of the town's grid is still there, and the city has more homes than the same months give
// it without the zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "amaWindowRun.h"

using namespace amaWindow;

namespace
{
class SampleCityWindowZoning : public SampleCityWindow
{};

// The month lines a run printed so far ("Year 1 month 03: ..."), from its standard output.
size_t PrintedMonths(const std::string& output) { return Occurrences(output, "Year "); }

// The residences of the n-th month line (1 for the first), -1 without one.
int ResidencesOfMonth(const std::string& output, size_t n)
{
    size_t at = std::string::npos;
    for (size_t i = 0, from = 0; i < n; ++i, from = at + 1)
        if ((at = output.find("Year ", from)) == std::string::npos)
            return -1;
    const std::string label = ", residences ";
    const size_t found = output.find(label, at);
    const size_t end = output.find('\n', at);
    return found == std::string::npos || found > end ? -1 : std::atoi(output.c_str() + found + label.size());
}
} // namespace

TEST_F(SampleCityWindowZoning, TheBuildMenusZoningItemLaysABoxZoneByARoadOnWhichHomesStandThreeMonthsLater)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_zoning_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    // The road, on the placement rules' 20 m build grid, 60 m east of the grid; the box's three
    // corners: the road's two ends, then 80 m north of its east end.
    const std::vector<std::array<double, 2>> road = {{260.0, -140.0}, {320.0, -140.0}, {380.0, -140.0}};
    const std::vector<std::array<double, 2>> corners = {{260.0, -140.0}, {380.0, -140.0}, {380.0, -60.0}};
    // Points of the zone's own roads: its blocks are 40 m deep and 40 m long with roads of 10 m
    // between them, so the box snaps to 100 m along the road and 80 m deep.
    const std::vector<std::array<double, 2>> zoneRoads = {{285.0, -60.0},  {335.0, -60.0},  {260.0, -80.0},
                                                          {360.0, -120.0}, {285.0, -100.0}, {310.0, -120.0}};
    for (const auto& [x, y] : zoneRoads)
    {
        bool inside = false;
        const Colour c = before.SeenWorld(x, y, inside);
        ASSERT_TRUE(inside) << x << ", " << y;
        ASSERT_TRUE(IsTerrainGreen(c)) << "the ground at " << x << ", " << y << " before: " << c.r << " " << c.g << " "
                                       << c.b;
    }
    auto pixelsOf = [&](const std::vector<std::array<double, 2>>& points) {
        std::vector<std::array<int, 2>> out;
        for (const auto& [x, y] : points)
        {
            double u = 0, v = 0;
            EXPECT_TRUE(before.PixelOf(x, y, 0.0, u, v)) << x << ", " << y << " outside the frame";
            out.push_back({(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop});
        }
        return out;
    };
    const std::vector<std::array<int, 2>> roadPixels = pixelsOf(road), cornerPixels = pixelsOf(corners);
    ASSERT_FALSE(HasFailure());

    const std::string name = "sample_city_window_zoning";
    const fs::path output = fs::path(tfTestTempRoot()) / ("process_" + name) / "output.txt";
    size_t zonedAt = 0, monthsAfter = 0;
    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        // Movie units (1280 x 720) to the screen.
        const auto screenX = [&](double x) { return left + (int)std::lround(x * k_Width / 1280.0); };
        const auto screenY = [&](double y) { return top + (int)std::lround(y * k_Height / 720.0); };
        Mouse mouse{d, cx, cy};
        // A menu button of the bar, then its first row: a loaded machine draws the list some
        // frames after the click.
        const auto pick = [&](double button) {
            mouse.ClickAt(screenX(button), screenY(22));
            std::this_thread::sleep_for(std::chrono::seconds(2));
            mouse.ClickAt(screenX(720), screenY(64));
        };
        pick(860); // Roads, Road
        for (const auto& [x, y] : roadPixels)
            mouse.ClickAt(left + x, top + y);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        pick(710); // Build, Zoning
        for (const auto& [x, y] : cornerPixels)
            mouse.ClickAt(left + x, top + y);
        // The mouse rests on the bar's date while the clock runs three more months.
        mouse.MoveTo(screenX(400), screenY(22));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        zonedAt = PrintedMonths(ReadFile(output));
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(180))
        {
            monthsAfter = PrintedMonths(ReadFile(output)) - zonedAt;
            if (monthsAfter >= 3)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    };
    // The city clock of this run's own install at forty times the game's speed: its fastest
    // speed's multiplier raised from 4, and a city script that picks that speed. A month of sixty
    // steps of five game seconds, at most one step a frame, then takes a few hundred frames.
    const auto fastClock = [](const fs::path& install) {
        const fs::path timer = install / "Data/Config/Time/SimTimer.cfg";
        std::string text = ReadFile(timer);
        const std::string fastest = "<Multiplier1>4</Multiplier1>";
        const size_t at = text.find(fastest);
        ASSERT_NE(std::string::npos, at) << text;
        text.replace(at, fastest.size(), "<Multiplier1>40</Multiplier1>");
        WriteFile(timer, text);
        WriteFile(install / "Data/Level/Sample/FastClock.lua", "Command:Post(\"TIME\", \"3\", \"\")\n");
    };
    const WindowRun run = RunInWindow(
        m_Display, name, input,
        {"Game/RecordCommands=Zoned.xml", "PluginEngineSim/TurnReport=1", "Platform/QuitAfterTurns=100"}, fastClock);
    ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    if (const char* keep = std::getenv("TF_KEEP_ZONE_RUN"); keep && *keep)
    {
        tfXvfbDisplay::s_WritePng(std::string(keep) + ".png", run.m_Pixels, run.m_iScreenWidth,
                                  (int)(run.m_Pixels.size() / 4 / std::max(run.m_iScreenWidth, 1)));
        WriteFile(std::string(keep) + "-log.txt", run.m_Result.m_sLog);
    }

    // The record of the run's commands: the road class and its three clicks, then the box zone
    // and its three, the last one committing it; no click was refused.
    const std::string record = ReadFile(run.m_Home / "state/Kestrel Softworks/Townforge/Commands.xml");
    ASSERT_FALSE(record.empty()) << run.m_Result.m_sLog;
    const size_t roadOpened = record.find("<PlacementClass>data/design/buildings/construction/road/r_road.class<");
    const size_t zoneOpened = record.find("<PlacementClass>data/design/buildings/construction/zone/obbzone.class<");
    ASSERT_NE(std::string::npos, roadOpened) << record;
    ASSERT_NE(std::string::npos, zoneOpened) << record;
    EXPECT_LT(roadOpened, zoneOpened);
    EXPECT_EQ(3u, Occurrences(record.substr(roadOpened, zoneOpened - roadOpened), "MOUSEDOWNLEFT")) << record;
    EXPECT_EQ(3u, Occurrences(record.substr(zoneOpened), "MOUSEDOWNLEFT")) << record;
    EXPECT_EQ(std::string::npos, run.m_Result.m_sLog.find("The click lays no zone")) << run.m_Result.m_sLog;
    EXPECT_EQ(std::string::npos, run.m_Result.m_sLog.find("Can't open placement")) << run.m_Result.m_sLog;

    // Three months after the zone, its roads are drawn where the camera, unmoved, puts them, and
    // the town's grid lost nothing to it.
    EXPECT_GE(monthsAfter, 3u) << run.m_Result.m_sOutput;
    ASSERT_TRUE(run.m_bCamera) << run.m_Result.m_sConsole;
    for (const auto& [x, y] : zoneRoads)
    {
        bool inside = false;
        const Colour c = run.SeenWorld(x, y, inside);
        ASSERT_TRUE(inside) << x << ", " << y;
        EXPECT_TRUE(IsRoadGrey(c)) << "the zone's road at " << x << ", " << y << ": " << c.r << " " << c.g << " "
                                   << c.b;
    }
    // Every section of the grid is still there: most of five points along it are road grey (the
    // town's traffic, three months on, covers some).
    for (const auto& [x, y] : RoadSectionCentres())
    {
        const bool eastWest = std::fmod(std::fabs(x) + 50.0, 100.0) < 1e-6;
        int seen = 0, grey = 0;
        for (const double step : {-30.0, -15.0, 0.0, 15.0, 30.0})
        {
            bool inside = false;
            const Colour c = run.SeenWorld(eastWest ? x + step : x, eastWest ? y : y + step, inside);
            seen += inside ? 1 : 0;
            grey += inside && IsRoadGrey(c) ? 1 : 0;
        }
        if (seen == 5)
        {
            EXPECT_GE(grey, 3) << "the grid's section at " << x << ", " << y;
        }
    }

    // Its houses are the city's homes: the last month line counts more residences than the same
    // month of the same city played without the zone (the same seed, headless).
    const size_t months = PrintedMonths(run.m_Result.m_sOutput);
    ASSERT_GE(months, 4u) << run.m_Result.m_sOutput;
    ProcessRun plain("sample_city_window_zoning_plain");
    plain.CopyData();
    const RunResult control = plain.Run(
        {"Game/RandomSeed=88", "PluginEngineSim/TurnReport=1", "Platform/QuitAfterTurns=" + std::to_string(months)});
    ASSERT_EQ(0, control.m_iExitCode) << control.m_sConsole;
    const int zoned = ResidencesOfMonth(run.m_Result.m_sOutput, months);
    const int without = ResidencesOfMonth(control.m_sOutput, months);
    ASSERT_GE(without, 0) << control.m_sOutput;
    EXPECT_GT(zoned, without) << "month " << months << "\n" << run.m_Result.m_sOutput << "\n" << control.m_sOutput;
}
