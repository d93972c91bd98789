// The bulldozer in the window on the sample city, driven with real mouse events: the heads-up bar's
// Roads button opens its menu, the menu's Bulldozer row opens the bulldozer, and a click on the bus
// line's road in front of the town hall (the piece from (0, -100) to (100, -100)) removes that
// piece: the ground there shows the terrain's green where it showed road grey, the pieces beside it
// stay grey, the log says what went for what price and that the bus line is out of service (its
// leg to the town hall's stop has no way any more, as the route Parts put a line whose leg has no
// way), and the run's command record holds the opened bulldozer and the click.
// TF_KEEP_BULLDOZER_SHOT names a PNG file to keep the window after the click in, for a look at it.
// Without Xvfb the tests are skipped with a message; without GL they are skipped too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "amaWindowRun.h"

using namespace amaWindow;

namespace
{
// The removed piece's middle, and points of the pieces on either side of it on the same road.
constexpr double k_RemovedX = 50.0, k_RemovedY = -100.0;
const std::array<std::array<double, 2>, 2> k_Kept = {{{-50.0, -100.0}, {150.0, -100.0}}};

class SampleCityWindowBulldozer : public SampleCityWindow
{};
} // namespace

TEST_F(SampleCityWindowBulldozer, TheBulldozerRemovesTheRoadPieceClickedWithItsPriceAndTheBusLineStopsThere)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_bulldozer_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    double u = 0, v = 0;
    ASSERT_TRUE(before.PixelOf(k_RemovedX, k_RemovedY, 0.0, u, v)) << "the piece is outside the frame";
    const std::array<int, 2> click = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    {
        bool inside = false;
        const Colour c = before.SeenWorld(k_RemovedX, k_RemovedY, inside);
        ASSERT_TRUE(inside);
        ASSERT_TRUE(IsRoadGrey(c)) << "the piece before: " << c.r << " " << c.g << " " << c.b;
    }

    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        // Movie units (1280 x 720) to the screen.
        const auto screenX = [&](double x) { return left + (int)std::lround(x * k_Width / 1280.0); };
        const auto screenY = [&](double y) { return top + (int)std::lround(y * k_Height / 720.0); };
        Mouse mouse{d, cx, cy};
        std::vector<uint8_t> bar, menu, screen;
        int sw = 0, sh = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!d.ReadScreen(bar, &sw, &sh))
            return;
        // The Roads button, then its list (two rows of 32 under the bar from 48: Road, Bulldozer)
        // once a loaded machine has drawn it.
        mouse.ClickAt(screenX(860), screenY(22));
        const int list = (k_Width * 260 / 1280) * (k_Height * 64 / 720);
        const auto clicked = std::chrono::steady_clock::now();
        do
        {
            if (!d.ReadScreen(menu, &sw, &sh))
                return;
            if (CountChanged(bar, menu, sw, screenX(640), screenY(48), screenX(900) - screenX(640),
                             screenY(112) - screenY(48)) > list / 2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() - clicked < std::chrono::seconds(20));
        mouse.ClickAt(screenX(720), screenY(96));
        // The click on the piece; a loaded machine removes it some frames later: the run goes on
        // until its middle shows no road grey or twenty seconds have passed.
        mouse.ClickAt(left + click[0], top + click[1]);
        const auto removed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - removed < std::chrono::seconds(20) && d.ReadScreen(screen, &sw, &sh))
        {
            if (CountIn(screen, sw, left + click[0], top + click[1], 1, 1, IsRoadGrey) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The tool's cursor marker follows the mouse: the mouse rests on the bar's date, off the
        // piece, for the frames the run ends with.
        mouse.MoveTo(screenX(400), screenY(22));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        d.ReadScreen(screen, &sw, &sh);
        if (const char* keep = std::getenv("TF_KEEP_BULLDOZER_SHOT"); keep && *keep)
        {
            tfXvfbDisplay::s_WritePng(keep, screen, sw, sh);
            std::cout << "the window after the bulldozer's click: " << keep << std::endl;
        }
    };
    const WindowRun run =
        RunInWindow(m_Display, "sample_city_window_bulldozer", input, {"Game/RecordCommands=Bulldozer.xml"});
    ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    EXPECT_EQ(std::string::npos, run.m_Result.m_sLog.find("Can't open placement")) << run.m_Result.m_sLog;

    // The piece is gone where the camera, unmoved, puts it; its neighbours on the road stay.
    ASSERT_TRUE(run.m_bCamera) << run.m_Result.m_sConsole;
    {
        bool inside = false;
        const Colour c = run.SeenWorld(k_RemovedX, k_RemovedY, inside);
        ASSERT_TRUE(inside);
        EXPECT_TRUE(IsTerrainGreen(c)) << "the piece after: " << c.r << " " << c.g << " " << c.b;
    }
    for (const auto& [x, y] : k_Kept)
    {
        bool inside = false;
        const Colour c = run.SeenWorld(x, y, inside);
        ASSERT_TRUE(inside) << x << ", " << y;
        EXPECT_TRUE(IsRoadGrey(c)) << "the road at " << x << ", " << y << ": " << c.r << " " << c.g << " " << c.b;
    }
    // The one piece, at the price of the sample's data (its bulldozer and roads carry no cost).
    EXPECT_EQ(1u, Occurrences(run.m_Result.m_sLog, "vplPlacementBulldozer: 1 removed for $0: "
                                                   "data/design/buildings/construction/road/r_road.class"))
        << run.m_Result.m_sLog;

    // The record: the bulldozer opened, then the click pressed and released.
    const std::string record = ReadFile(run.m_Home / "state/Kestrel Softworks/Townforge/Commands.xml");
    ASSERT_FALSE(record.empty()) << run.m_Result.m_sLog;
    const size_t opened = record.find("<PlacementClass>data/design/buildings/construction/bulldozer.class<");
    ASSERT_NE(std::string::npos, opened) << record;
    EXPECT_EQ(1u, Occurrences(record.substr(opened), "MOUSEDOWNLEFT")) << record;

    // The bus line's leg from the shop's stop (its second) to the town hall's (its third) has no way
    // any more: the line is out of service, said once.
    EXPECT_EQ(1u, Occurrences(run.m_Result.m_sLog, "stGemRouteManager: line 1 has no way from its stop 2 to its "
                                                   "stop 3: it is out of service until it has one"))
        << run.m_Result.m_sLog;
}
