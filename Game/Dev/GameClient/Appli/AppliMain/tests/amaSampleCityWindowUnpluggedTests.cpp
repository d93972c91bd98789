// A house placed in the window in the middle of an empty block of the sample city reaches no
// road, so its entrance carries the red box of an unplugged building. That box stands at the
// house's entrance, where the house was clicked, and never at the world's origin (the avenue's
// crossing at (0, 0)), whose deck stays grey frame after frame while the house stands.
// Without Xvfb or GL the test is skipped with a message.
#include <gtest/gtest.h>

#include <algorithm>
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
class SampleCityWindowUnplugged : public SampleCityWindow
{};

// The red of the unplugged box, lit or in shade; no road, ground, tree or house of the sample city
// has it.
bool IsMarkerRed(const Colour& c) { return c.r > 170 && c.g < 80 && c.b < 80; }
} // namespace

TEST_F(SampleCityWindowUnplugged, TheRedBoxOfAnUnpluggedHouseStandsAtTheHouseNotAtTheOrigin)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_unplugged_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    // The block between the avenue and the road y = 100, east of x = 0: the house lands at
    // (45, 45), 45 m from every road. The box is 4.5 m across on the ground: its middle is 2 m up.
    const std::array<double, 2> block = {50.0, 50.0}, house = {45.0, 45.0};
    double u = 0, v = 0;
    ASSERT_TRUE(before.PixelOf(block[0], block[1], 0.0, u, v));
    const std::array<int, 2> blockPixel = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    ASSERT_TRUE(before.PixelOf(0.0, 0.0, 2.0, u, v));
    const std::array<int, 2> originPixel = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    ASSERT_TRUE(before.PixelOf(house[0], house[1], 2.0, u, v));
    const std::array<int, 2> housePixel = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    // Nothing red at the crossing before any house is placed.
    ASSERT_EQ(0, CountIn(before.m_Pixels, before.m_iScreenWidth, before.m_iLeft + originPixel[0] - 6,
                         before.m_iTop + originPixel[1] - 6, 13, 13, IsMarkerRed));

    constexpr int k_Frames = 6;
    std::vector<int> originRed, houseRed;
    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        const MovieToScreen movie{left, top};
        Mouse mouse{d, cx, cy};
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Build, then its second row, Building; a click in the block.
        ClickAHouseAt(mouse, movie, left + blockPixel[0], top + blockPixel[1], 2500);
        // The cursor off the city; the house's alert is raised within a second or so of the click.
        mouse.MoveTo(left + 4, top + k_Height - 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        std::vector<uint8_t> screen;
        int sw = 0, sh = 0;
        for (int frame = 0; frame < k_Frames && d.ReadScreen(screen, &sw, &sh); ++frame)
        {
            originRed.push_back(
                CountIn(screen, sw, left + originPixel[0] - 6, top + originPixel[1] - 6, 13, 13, IsMarkerRed));
            houseRed.push_back(
                CountIn(screen, sw, left + housePixel[0] - 30, top + housePixel[1] - 30, 61, 61, IsMarkerRed));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    };
    // The run's log takes the placement's Info lines: the placed house and where it stands.
    const WindowRun run = RunInWindow(m_Display, "sample_city_window_unplugged", input, {},
                                      [](const fs::path& install) { amaLogModuleInfo(install, "VIEWPLACEMENT"); });
    ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    ASSERT_NE(std::string::npos,
              run.m_Result.m_sLog.find("vplPlacementBuilding: the building <data/design/buildings/residence/"
                                       "house.class> is placed at (45.00, 45.00, "))
        << run.m_Result.m_sLog;
    ASSERT_EQ((size_t)k_Frames, originRed.size());

    // The crossing at the origin shows no box in any frame (a red car crossing it may be seen
    // in one); the box is drawn at the house.
    const int redFrames = (int)std::count_if(originRed.begin(), originRed.end(), [](int n) { return n >= 4; });
    EXPECT_LE(redFrames, 1) << "the origin shows the red box in " << redFrames << " of " << k_Frames
                            << " frames; its most red pixels " << *std::max_element(originRed.begin(), originRed.end());
    EXPECT_GT(*std::max_element(houseRed.begin(), houseRed.end()), 0) << "no red box at the house";
}
