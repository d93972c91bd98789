// The road tool's preview in the sample city's window, read back from the screen: the road tool
// opened through the heads-up bar, a click at the start and one on the way, then the mouse moved
// to the end without a click. After the first click the guide line joins the start to the cursor;
// after the second, before the third, the road's way from the start to the cursor is on the
// screen in the preview's blues (its axis and its outline's two sides), where the ground showed
// none of them before; the third click then lays the road there.
// TF_KEEP_PREVIEW_SHOT names a PNG file to keep the window with the preview in, for a look at it.
#include <gtest/gtest.h>

#include "amaWindowRun.h"

using namespace amaWindow;

namespace
{
class SampleCityWindowPreview : public SampleCityWindow
{};

// The preview's blues: its edge colour (0, 0, 255) and its light guide colour (64, 128, 255), well
// apart from the ground's green, the roads' grey and the sea's and sky's paler blues.
bool IsPreviewBlue(const Colour& c) { return c.b > 200 && c.r < 100 && c.b > c.g + 60; }

// The preview's pixels on the screen from a to b (pixels from the frame's corner at left, top) in
// a band 16 pixels each side of the way, which holds the road's outline beside its axis.
int CountAlongTheWay(const std::vector<uint8_t>& screen, int width, int left, int top, const std::array<int, 2>& a,
                     const std::array<int, 2>& b)
{
    const int x0 = std::min(a[0], b[0]), x1 = std::max(a[0], b[0]);
    const int y0 = std::min(a[1], b[1]) - 16, y1 = std::max(a[1], b[1]) + 16;
    return CountIn(screen, width, left + x0, top + y0, x1 - x0, y1 - y0, IsPreviewBlue);
}
} // namespace

TEST_F(SampleCityWindowPreview, TheRoadToolShowsTheRoadAfterTheSecondClickBeforeTheThird)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_preview_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    // On the placement rules' 20 m grid, east of the town: the start, the point on the way and
    // the end, with the way checked from 25 m after the start (the start cube ends 5 m after it)
    // to 15 m before the end (the cursor stands there).
    const std::array<std::array<double, 2>, 5> world = {
        {{260.0, -140.0}, {320.0, -140.0}, {380.0, -140.0}, {285.0, -140.0}, {365.0, -140.0}}};
    std::array<std::array<int, 2>, 5> pixels{};
    for (size_t i = 0; i < world.size(); ++i)
    {
        double u = 0, v = 0;
        ASSERT_TRUE(before.PixelOf(world[i][0], world[i][1], 0.0, u, v)) << "point " << i << " outside the frame";
        pixels[i] = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
    }
    const int ground =
        CountAlongTheWay(before.m_Pixels, before.m_iScreenWidth, before.m_iLeft, before.m_iTop, pixels[3], pixels[4]);
    EXPECT_EQ(0, ground) << "the ground along the way shows the preview's blues before the tool is open";

    // A line of the preview covers most of the way's columns: after the first click the guide
    // from the start to the cursor, after the second the road's axis and its outline's two sides.
    const int columns = std::abs(pixels[4][0] - pixels[3][0]);
    int menuChanged = 0, afterFirst = 0, afterSecond = 0;
    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        const MovieToScreen movie{left, top};
        Mouse mouse{d, cx, cy};
        std::vector<uint8_t> bar, menu, screen;
        int sw = 0, sh = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!d.ReadScreen(bar, &sw, &sh))
            return;
        menuChanged = OpenTheMenu(d, mouse, movie, k_RoadsButton, bar, menu);
        if (menu.empty())
            return;
        mouse.ClickAt(movie.X(k_FirstRowX), movie.Y(k_FirstRowY));
        // The screen read until the way shows more of the preview than asked or ten seconds have
        // passed: a loaded machine draws the preview some frames after the mouse moved.
        const auto readTheWay = [&](int& count, int asked) {
            const auto moved = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - moved < std::chrono::seconds(10) &&
                   d.ReadScreen(screen, &sw, &sh))
            {
                count = CountAlongTheWay(screen, sw, left, top, pixels[3], pixels[4]);
                if (count > asked)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        };
        // The start, then the cursor on the way: the guide line from the start to the cursor.
        mouse.ClickAt(left + pixels[0][0], top + pixels[0][1]);
        mouse.MoveTo(left + pixels[2][0], top + pixels[2][1]);
        readTheWay(afterFirst, columns / 2);
        // The point on the way, then the cursor at the end, not clicked: the road's preview.
        mouse.ClickAt(left + pixels[1][0], top + pixels[1][1]);
        mouse.MoveTo(left + pixels[2][0], top + pixels[2][1]);
        readTheWay(afterSecond, 2 * columns);
        if (const char* keep = std::getenv("TF_KEEP_PREVIEW_SHOT"); keep && *keep)
        {
            tfXvfbDisplay::s_WritePng(keep, screen, sw, sh);
            std::cout << "the window with the road's preview: " << keep << std::endl;
        }
        // The third click lays the road; the run goes on until the way is road grey or twenty
        // seconds have passed.
        mouse.ClickAt(left + pixels[2][0], top + pixels[2][1]);
        const auto laid = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - laid < std::chrono::seconds(20) && d.ReadScreen(screen, &sw, &sh))
        {
            if (CountIn(screen, sw, left + pixels[1][0], top + pixels[1][1], 1, 1, IsRoadGrey) == 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    };
    const WindowRun run = RunInWindow(m_Display, "sample_city_window_preview_road", input);
    ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    const int list = (k_Width * 260 / 1280) * (k_Height * 64 / 720);
    ASSERT_GT(menuChanged, list / 2) << "the road menu did not open under the bar";
    std::cout << "the preview's pixels along the way: " << afterFirst << " after the first click, " << afterSecond
              << " after the second, over " << columns << " columns" << std::endl;
    EXPECT_GT(afterFirst, columns / 2) << "no guide line from the start to the cursor after the first click";
    EXPECT_GT(afterSecond, 2 * columns) << "no road drawn from the start to the cursor after the second click";

    // The third click laid the road where the preview showed it.
    ASSERT_TRUE(run.m_bCamera) << run.m_Result.m_sConsole;
    for (const auto& [x, y] : {world[3], world[1], world[4]})
    {
        bool inside = false;
        const Colour c = run.SeenWorld(x, y, inside);
        ASSERT_TRUE(inside) << x << ", " << y;
        EXPECT_TRUE(IsRoadGrey(c)) << "the ground at " << x << ", " << y << " after: " << c.r << " " << c.g << " "
                                   << c.b;
    }
}
