// A play of the sample city in the window with the heads-up bar and real mouse events, replayed
// headless from the command record the window wrote: Build > Building and a house put in an empty
// block, then Roads > Road and a road drawn with three clicks (its start, its direction, its end)
// in the block beside it. The window's record is stamped by the frame clock, whose steps of 0.02 s
// a headless frame (a step of the city clock) holds hundreds of; the headless run of the record
// places the same house and lays the same road as the window did, and no house where the road
// began.
// Without Xvfb or GL the test is skipped with a message.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "amaPlacementRecord.h"
#include "amaWindowRun.h"

using namespace amaWindow;

namespace
{
class SampleCityWindowReplay : public SampleCityWindow
{};
} // namespace

TEST_F(SampleCityWindowReplay, AHouseThenARoadPlayedInTheWindowReplayHeadlessAsTheyWerePlaced)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_replay_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    // The house in the empty block north-east of the town's middle; the road across the empty
    // block west of it, 40 m from its start to its end, its direction given half way.
    const std::vector<std::array<double, 2>> points = {{50.0, 50.0}, {-70.0, 60.0}, {-50.0, 60.0}, {-30.0, 60.0}};
    std::vector<std::array<int, 2>> pixels;
    for (const auto& [x, y] : points)
    {
        double u = 0, v = 0;
        ASSERT_TRUE(before.PixelOf(x, y, 0.0, u, v)) << x << ", " << y << " is out of the frame";
        pixels.push_back({(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop});
    }

    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        const MovieToScreen movie{left, top};
        Mouse mouse{d, cx, cy};
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Build, then its second row, Building; the house where the cursor shows it.
        ClickAHouseAt(mouse, movie, left + pixels[0][0], top + pixels[0][1], 1500);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Roads, then its first row, Road; the road's three clicks.
        mouse.ClickAt(movie.X(k_RoadsButton), movie.Y(22));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        mouse.ClickAt(movie.X(k_FirstRowX), movie.Y(k_FirstRowY));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (size_t click = 1; click < pixels.size(); ++click)
        {
            mouse.MoveTo(left + pixels[click][0], top + pixels[click][1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            mouse.ClickAt(left + pixels[click][0], top + pixels[click][1]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        mouse.MoveTo(left + 4, top + k_Height - 4);
    };
    const auto placementLog = [](const fs::path& install) { amaLogModuleInfo(install, "VIEWPLACEMENT"); };
    const WindowRun played =
        RunInWindow(m_Display, "sample_city_window_replay", input, {"Game/RecordCommands=Played.xml"}, placementLog);
    ASSERT_TRUE(played.m_bShown) << "the window never appeared\n" << played.m_Result.m_sConsole;
    EXPECT_EQ(0, played.m_Result.m_iExitCode) << played.m_Result.m_sConsole;
    const std::vector<std::string> houses = amaLinesFrom(played.m_Result.m_sLog, k_amaPlacedLine);
    const std::vector<std::string> roads = amaLinesFrom(played.m_Result.m_sLog, k_amaLaidLine);
    ASSERT_EQ(1u, houses.size()) << played.m_Result.m_sLog;
    EXPECT_NE(std::string::npos, houses[0].find("house.class> is placed at (45.00, 45.00, ")) << houses[0];
    ASSERT_EQ(1u, roads.size()) << played.m_Result.m_sLog;
    EXPECT_NE(std::string::npos, roads[0].find("r_road.class> is laid from (")) << roads[0];

    // The record the window left at its close: both tools opened, the house's click and the
    // road's three, each pressed and released.
    const std::string record = ReadFile(played.m_Home / "state/Kestrel Softworks/Townforge/Commands.xml");
    ASSERT_EQ(2u, Occurrences(record, "OPENPLACEMENT")) << record;
    ASSERT_EQ(8u, Occurrences(record, "CURSORPLACEMENT")) << record;

    // The record replayed headless for a month of the city clock.
    ProcessRun replay("sample_city_window_replay_headless");
    replay.CopyData();
    amaLogModuleInfo(replay, "VIEWPLACEMENT");
    WriteFile(replay.GetSaves() / "Played.xml", record);
    const RunResult replayed =
        replay.Run({"Game/ReplayCommands=Played.xml", "Platform/QuitAfterTurns=1", "Game/RandomSeed=88"});
    ASSERT_EQ(0, replayed.m_iExitCode) << replayed.m_sConsole;
    EXPECT_NE(std::string::npos, replayed.m_sLog.find("Game/ReplayCommands: replaying the 10 commands of"))
        << replayed.m_sLog;
    EXPECT_EQ(houses, amaLinesFrom(replayed.m_sLog, k_amaPlacedLine)) << replayed.m_sLog;
    EXPECT_EQ(roads, amaLinesFrom(replayed.m_sLog, k_amaLaidLine)) << replayed.m_sLog;
}
