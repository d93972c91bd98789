// The building tool in the window on the sample city, with the heads-up bar and real mouse events:
// Build > Building opens the house's placement; a click in the middle of an empty block puts the
// house where the cursor showed it, on the placement rules' grid (the log's placed line, the pixels
// of the drawn house, the command record's click), and no road goes; a click on the bus line's road
// in front of the town hall, where the house would stand on the bus stop's ground, is refused with
// the preview's red feedback and places and removes nothing.
// Without Xvfb or GL the tests are skipped with a message.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "amaWindowRun.h"

using namespace amaWindow;

namespace
{
class SampleCityWindowBuilding : public SampleCityWindow
{};

// The ground points (z 0) of the rays of the record's left clicks after the first text, in order.
std::vector<std::array<double, 2>> ClickedGround(const std::string& record, size_t from)
{
    std::vector<std::array<double, 2>> out;
    for (size_t at = record.find("<MouseRayP0>", from); at != std::string::npos;
         at = record.find("<MouseRayP0>", at + 1))
    {
        const size_t end = record.find("</Command>", at);
        const std::string command = record.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (command.find("MOUSEDOWNLEFT") == std::string::npos)
            continue;
        auto vector = [&](const char* tag) {
            std::array<double, 3> v{};
            const size_t start = command.find(tag);
            if (start == std::string::npos)
                return v;
            std::string text = command.substr(start + std::string(tag).size());
            for (char& c : text)
                c = c == ',' ? ' ' : c;
            std::istringstream in(text);
            in >> v[0] >> v[1] >> v[2];
            return v;
        };
        const std::array<double, 3> origin = vector("<MouseRayP0>"), direction = vector("<MouseRayVec>");
        if (std::fabs(direction[2]) < 1e-9)
            continue;
        const double t = -origin[2] / direction[2];
        out.push_back({origin[0] + t * direction[0], origin[1] + t * direction[1]});
    }
    return out;
}

// The strongly red pixels of the feedback balloon a refused placement shows.
bool IsFeedbackRed(const Colour& c) { return c.r > 170 && c.g < 90 && c.b < 90; }
// Neither the grass nor a road: a building's wall or roof.
bool IsBuilt(const Colour& c) { return !IsTerrainGreen(c) && !IsRoadGrey(c) && c.r + c.g + c.b > 120; }
} // namespace

TEST_F(SampleCityWindowBuilding, TheBuildMenusBuildingItemPutsAHouseWhereItIsClickedAndRefusesOneOnTheBusStop)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_building_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    // The empty block between the avenue and the road y = 100, east of x = 0: the house's footprint
    // of 10 m has its corner on the rules' 20 m grid, so a click at its middle puts the house at
    // (45, 45). The bus line's road in front of the town hall: the house would stand beside it, on
    // the ground of the town hall's bus stop at (50, -85).
    const std::array<double, 2> block = {50.0, 50.0}, road = {50.0, -100.0}, house = {45.0, 45.0};
    double u = 0, v = 0;
    ASSERT_TRUE(before.PixelOf(block[0], block[1], 0.0, u, v));
    const std::array<int, 2> blockPixel = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    ASSERT_TRUE(before.PixelOf(road[0], road[1], 0.0, u, v));
    const std::array<int, 2> roadPixel = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    // The house's middle, half way up its 8 m, and the ground there before.
    ASSERT_TRUE(before.PixelOf(house[0], house[1], 4.0, u, v));
    const std::array<int, 2> housePixel = {(int)std::floor(u) - before.m_iLeft, (int)std::floor(v) - before.m_iTop};
    {
        bool inside = false;
        const Colour c = before.SeenWorld(house[0], house[1], inside);
        ASSERT_TRUE(inside);
        ASSERT_TRUE(IsTerrainGreen(c)) << "the block before: " << c.r << " " << c.g << " " << c.b;
    }
    ExpectTheCity(before, "before");

    // The pixels of the box above a clicked point where the preview's feedback balloon stands.
    int validRed = -1, refusedRed = -1, built = 0;
    const auto balloonRed = [](tfXvfbDisplay& d, int x, int y) {
        std::vector<uint8_t> screen;
        int sw = 0, sh = 0;
        if (!d.ReadScreen(screen, &sw, &sh))
            return -1;
        return CountIn(screen, sw, x - 40, y - 120, 80, 120, IsFeedbackRed);
    };
    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        const auto screenX = [&](double x) { return left + (int)std::lround(x * k_Width / 1280.0); };
        const auto screenY = [&](double y) { return top + (int)std::lround(y * k_Height / 720.0); };
        Mouse mouse{d, cx, cy};
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Build, then its second row, Building.
        mouse.ClickAt(screenX(710), screenY(22));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        mouse.ClickAt(screenX(720), screenY(96));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // The preview follows the cursor into the block: valid, no red feedback.
        mouse.MoveTo(left + blockPixel[0], top + blockPixel[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        validRed = balloonRed(d, left + blockPixel[0], top + blockPixel[1]);
        mouse.ClickAt(left + blockPixel[0], top + blockPixel[1]);
        // Away from the block, the house is drawn where it was placed once its construction has
        // begun to rise; a loaded machine draws it some frames later.
        mouse.MoveTo(left + roadPixel[0], top + roadPixel[1]);
        const auto placed = std::chrono::steady_clock::now();
        std::vector<uint8_t> screen;
        int sw = 0, sh = 0;
        while (std::chrono::steady_clock::now() - placed < std::chrono::seconds(30) && d.ReadScreen(screen, &sw, &sh))
        {
            built = CountIn(screen, sw, left + housePixel[0] - 1, top + housePixel[1] - 1, 3, 3, IsBuilt);
            if (built >= 5)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // On the road in front of the town hall the preview is refused, and so is the click.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        refusedRed = balloonRed(d, left + roadPixel[0], top + roadPixel[1]);
        mouse.ClickAt(left + roadPixel[0], top + roadPixel[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        // The cursor off the city: the last frames show the city without a preview over it.
        mouse.MoveTo(left + 4, top + k_Height - 4);
    };
    // The run's log takes the placement's Info lines: each placed building and where it stands.
    const fs::path logConfig = fs::path(tfTestTempRoot()) / "sample_city_window_building_log.cfg";
    {
        std::string text = ReadFile(fs::path(TF_SOURCE_DIR) / "LogConfig.cfg");
        const size_t end = text.find("</LogConfig>");
        ASSERT_NE(std::string::npos, end);
        text.insert(end, "\t<Line ModuleName=\"VIEWPLACEMENT\" TypeMask=\"ALL\" LogDesc=\"Default\" />\n");
        WriteFile(logConfig, text);
    }
    const WindowRun run = RunInWindow(m_Display, "sample_city_window_building", input,
                                      {"Game/RecordCommands=Building.xml", "LogFilename=" + logConfig.string()});
    ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    EXPECT_EQ(std::string::npos, run.m_Result.m_sLog.find("Can't open placement")) << run.m_Result.m_sLog;

    // The record: the house's class opened, then the two clicks where the test aimed.
    const std::string record = ReadFile(run.m_Home / "state/Kestrel Softworks/Townforge/Commands.xml");
    ASSERT_FALSE(record.empty()) << run.m_Result.m_sLog;
    const size_t opened = record.find("<PlacementClass>data/design/buildings/residence/house.class<");
    ASSERT_NE(std::string::npos, opened) << record;
    const std::vector<std::array<double, 2>> clicks = ClickedGround(record, opened);
    ASSERT_EQ(2u, clicks.size()) << record;
    EXPECT_NEAR(block[0], clicks[0][0], 4.0);
    EXPECT_NEAR(block[1], clicks[0][1], 4.0);
    EXPECT_NEAR(road[0], clicks[1][0], 4.0);
    EXPECT_NEAR(road[1], clicks[1][1], 4.0);

    // The log: one house placed, at (45, 45) on the grid, removing nothing; none for the refused click.
    const std::string placedLine = "vplPlacementBuilding: the building <data/design/buildings/residence/house.class> "
                                   "is placed at (45.00, 45.00, ";
    EXPECT_EQ(1u, Occurrences(run.m_Result.m_sLog, "vplPlacementBuilding: the building <")) << run.m_Result.m_sLog;
    const size_t line = run.m_Result.m_sLog.find(placedLine);
    ASSERT_NE(std::string::npos, line) << run.m_Result.m_sLog;
    EXPECT_NE(std::string::npos, run.m_Result.m_sLog.find("; 0 entities listed with it are removed", line))
        << run.m_Result.m_sLog.substr(line, 200);

    // The pixels: a valid preview shows no red feedback, the refused one does; the house is drawn
    // where it was placed; every road of the grid is still drawn.
    EXPECT_EQ(0, validRed) << "the preview in the block shows a refusal";
    EXPECT_GT(refusedRed, 200) << "the preview on the bus stop's ground shows no refusal";
    EXPECT_GE(built, 5) << "the placed house is not drawn at (45, 45)";
    ASSERT_TRUE(run.m_bCamera) << run.m_Result.m_sConsole;
    SCOPED_TRACE("after the clicks");
    EXPECT_GT(ExpectTheRoads(run), 40u) << "the grid is in the frame";
}
