// The sample city in a 1024 x 768 window on a virtual display, read back from the screen: the
// game camera looks down on the city, every road section of the grid is road grey where the
// camera's own matrices (logged as the run ends) put it, the blocks between the roads are the
// terrain's green, the land shows no water and no sky; the keys and the wheel the shipped action
// maps bind move, turn and zoom the camera, and the roads are then where the moved camera puts them;
// the quick-shot key writes the frame, heads-up bar included, to the pictures folder. The heads-up
// bar shows the cash and date texts, its Roads button opens the road menu, and the menu's Road row
// opens the road tool, with which three clicks on the free ground east of the town lay a road that
// is then drawn where the camera puts it and that the run's command record holds.
// Without Xvfb the tests are skipped with a message; without GL they are skipped too.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "amaPictureRead.h"
#include "amaWindowRun.h"

using namespace amaWindow;

// The game camera's start: the whole grid in the frame, seen from the south at 900 m.
TEST_F(SampleCityWindow, TheGameCameraShowsTheRoadGridOnTheGreenGround)
{
    const WindowRun run = RunInWindow(m_Display, "sample_city_window_view");
    ASSERT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    EXPECT_EQ("GAME", run.m_sCamera);
    EXPECT_NEAR(0.0, run.m_Pivot[0], 1.0);
    EXPECT_NEAR(0.0, run.m_Pivot[1], 1.0);
    EXPECT_LT(run.m_Eye[1], -100.0) << "the camera looks north from the south";
    EXPECT_GT(run.m_Eye[2], 300.0) << "the camera is high above the city";
    ExpectTheCity(run, "start");
    u32 roads = 0;
    for (const auto& [x, y] : RoadSectionCentres())
    {
        bool inside = false;
        run.AtWorld(x, y, inside);
        roads += inside ? 1u : 0u;
    }
    EXPECT_EQ(RoadSectionCentres().size(), roads) << "the start frame holds the whole grid";
}

// Holds the keys, pressed in their order, at least 400 ms and until a hundredth of the window's
// pixels below the heads-up bar changed (the roads moved in the view; the street traffic alone
// changes far fewer), at most five seconds: a loaded machine's frame can outlast a short press,
// and a key released before the game's next frame moves nothing.
void HoldUntilTheViewMoves(tfXvfbDisplay& d, std::initializer_list<unsigned long> keys, int cx, int cy)
{
    const int left = cx - k_Width / 2, top = cy - k_Height / 2 + k_Height * 44 / 720;
    const int width = k_Width, height = k_Height - k_Height * 44 / 720;
    std::vector<uint8_t> start, now;
    int sw = 0, sh = 0;
    const bool read = d.ReadScreen(start, &sw, &sh);
    for (const unsigned long key : keys)
        d.Key(key, true);
    const auto pressed = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    while (read && std::chrono::steady_clock::now() - pressed < std::chrono::seconds(5) && d.ReadScreen(now, &sw, &sh))
    {
        if (CountChanged(start, now, sw, left, top, width, height) > width * height / 100)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        d.Key(*key, false);
}

// Each binding of the shipped maps, pressed in the window: the camera it moves or the camera it
// steps to, and the picture is then the moved camera's.
TEST_F(SampleCityWindow, TheBoundKeysAndTheWheelMoveAndZoomTheCamera)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_before");
    ASSERT_TRUE(before.m_bCamera);
    const struct
    {
        const char* name;
        std::function<void(tfXvfbDisplay&, unsigned long, int, int)> input;
        const char* camera; // the camera afterwards
        int dx, dy;         // the sign of the target's move east and north
        bool zoom;          // the camera steps to the next one in
        bool shot;          // a quick shot of the frame is taken
        bool turn;          // the camera turns around the point it looks at
    } rows[] = {
        {"Up scrolls north",
         [](tfXvfbDisplay& d, unsigned long, int cx, int cy) { HoldUntilTheViewMoves(d, {XK_Up}, cx, cy); }, "GAME", 0,
         1, false, false, false},
        {"Right scrolls east",
         [](tfXvfbDisplay& d, unsigned long, int cx, int cy) { HoldUntilTheViewMoves(d, {XK_Right}, cx, cy); }, "GAME",
         1, 0, false, false, false},
        {"the wheel back steps in to the street camera",
         [](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
             d.MoveTo(cx, cy);
             std::this_thread::sleep_for(std::chrono::milliseconds(200));
             d.Button(5, true);
             d.Button(5, false);
         },
         "STREET", 0, 0, true, false, false},
        {"F11 takes the quick shot",
         [](tfXvfbDisplay& d, unsigned long, int, int) {
             d.Key(XK_F11, true);
             std::this_thread::sleep_for(std::chrono::milliseconds(100));
             d.Key(XK_F11, false);
         },
         "GAME", 0, 0, false, true, false},
        {"Ctrl+Right turns the camera around its target",
         [](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
             HoldUntilTheViewMoves(d, {XK_Control_L, XK_Right}, cx, cy);
         },
         "GAME", 0, 0, false, false, true},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const WindowRun after =
            RunInWindow(m_Display, "sample_city_window_input_" + std::to_string(index++), row.input);
        ASSERT_TRUE(after.m_bCamera) << after.m_Result.m_sConsole;
        EXPECT_EQ(0, after.m_Result.m_iExitCode) << after.m_Result.m_sConsole;
        EXPECT_EQ(row.camera, after.m_sCamera);
        const double moveX = after.m_Pivot[0] - before.m_Pivot[0], moveY = after.m_Pivot[1] - before.m_Pivot[1];
        if (row.dx != 0 || row.dy != 0)
        {
            // The step: the held key's frames at the camera's strafe speed, along one axis.
            EXPECT_GT(moveX * row.dx + moveY * row.dy, 5.0) << moveX << ", " << moveY;
            EXPECT_LT(std::fabs(moveX * row.dy) + std::fabs(moveY * row.dx), 1.0) << moveX << ", " << moveY;
            // The roads moved on the screen against the step: a section in both frames.
            double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
            ASSERT_TRUE(before.PixelOf(0.0, 50.0, 0.0, u0, v0));
            ASSERT_TRUE(after.PixelOf(0.0, 50.0, 0.0, u1, v1));
            EXPECT_LT((u1 - u0) * row.dx - (v1 - v0) * row.dy, -2.0) << u0 << "," << v0 << " -> " << u1 << "," << v1;
        }
        else if (row.zoom)
        {
            // The zoom: the street camera stands 60 m from the target instead of 900 m, so the
            // roads near the target are spread wider by about that factor.
            const double before0 = std::hypot(before.m_Eye[0] - before.m_Pivot[0], before.m_Eye[1] - before.m_Pivot[1],
                                              before.m_Eye[2] - before.m_Pivot[2]);
            const double after0 = std::hypot(after.m_Eye[0] - after.m_Pivot[0], after.m_Eye[1] - after.m_Pivot[1],
                                             after.m_Eye[2] - after.m_Pivot[2]);
            EXPECT_NEAR(900.0 / 60.0, before0 / after0, 1.0);
            double a0 = 0, b0 = 0, a1 = 0, b1 = 0, c0 = 0, d0 = 0, c1 = 0, d1 = 0;
            const double px = after.m_Pivot[0], py = after.m_Pivot[1];
            ASSERT_TRUE(before.PixelOf(px - 5.0, py, 0.0, a0, b0) && before.PixelOf(px + 5.0, py, 0.0, c0, d0));
            ASSERT_TRUE(after.PixelOf(px - 5.0, py, 0.0, a1, b1) && after.PixelOf(px + 5.0, py, 0.0, c1, d1));
            EXPECT_GT(std::hypot(c1 - a1, d1 - b1) / std::hypot(c0 - a0, d0 - b0), 5.0);
        }
        else
        {
            // Nothing moved the camera's target.
            EXPECT_NEAR(0.0, std::hypot(moveX, moveY), 0.01) << moveX << ", " << moveY;
            // The heading from the eye to the target: turned, or as it was.
            const double headingBefore =
                std::atan2(before.m_Pivot[1] - before.m_Eye[1], before.m_Pivot[0] - before.m_Eye[0]);
            const double headingAfter =
                std::atan2(after.m_Pivot[1] - after.m_Eye[1], after.m_Pivot[0] - after.m_Eye[0]);
            const double turned = std::fabs(std::remainder(headingAfter - headingBefore, 2.0 * k_Pi)) * 180.0 / k_Pi;
            if (row.turn)
            {
                EXPECT_GT(turned, 2.0);
                // The roads near the target turned with it on the screen: a point east of the
                // target is elsewhere in the frame.
                double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
                ASSERT_TRUE(before.PixelOf(50.0, 0.0, 0.0, u0, v0));
                ASSERT_TRUE(after.PixelOf(50.0, 0.0, 0.0, u1, v1));
                EXPECT_GT(std::hypot(u1 - u0, v1 - v0), 2.0) << u0 << "," << v0 << " -> " << u1 << "," << v1;
            }
            else
                EXPECT_LT(turned, 0.01);
        }
        if (row.shot)
        {
            // One picture of the frame as the window shows it, below the pictures folder.
            ASSERT_EQ(1u, after.m_vShots.size());
            const Shot& shot = after.m_vShots.front();
            EXPECT_EQ("gamescreen0001.png", shot.m_Path.filename().string());
            EXPECT_EQ(after.m_iRight - after.m_iLeft, shot.m_iWidth);
            EXPECT_EQ(after.m_iBottom - after.m_iTop, shot.m_iHeight);
            // The frame as the player sees it: the heads-up bar's cash text in its yellow and its
            // date text in its light grey, as the window shows them.
            std::vector<uint8_t> picture;
            unsigned width = 0, height = 0;
            ASSERT_TRUE(amaDecodedRgba(shot.m_Path, picture, width, height)) << shot.m_Path;
            ASSERT_EQ(std::make_pair((unsigned)k_Width, (unsigned)k_Height), std::make_pair(width, height));
            const int field = (k_Width * 200 / 1280) * (k_Height * 30 / 720);
            EXPECT_GT(CountCashPixels(picture, (int)width, MovieToScreen{0, 0}), field / 50)
                << "no cash text in the picture";
            EXPECT_GT(CountDatePixels(picture, (int)width, MovieToScreen{0, 0}), field / 50)
                << "no date text in the picture";
            // TF_KEEP_WINDOW_SHOT names a file to keep the picture in, for a look at it.
            if (const char* keep = std::getenv("TF_KEEP_WINDOW_SHOT"); keep && *keep)
            {
                fs::copy_file(shot.m_Path, keep, fs::copy_options::overwrite_existing);
                std::cout << "the quick shot of the window: " << keep << std::endl;
            }
        }
        else
            EXPECT_TRUE(after.m_vShots.empty()) << after.m_vShots.front().m_Path;
        ExpectTheCity(after, row.name);
    }
}

// The screen-mode keys in the running game, each pressed again and again, with the window's size
// on the display before the first press and after each: F2 with the shipped
// "Application/Win32FullScreen" 0 refuses full screen and the window keeps the asked client area;
// with 1 the game starts in full screen and each press goes to the window of the asked size and
// back to full screen. Alt+Enter goes to full screen and back to the window's size, twice.
TEST_F(SampleCityWindow, TheScreenModeKeysToggleFullScreenAndBackToTheAskedSize)
{
    const char W = 'W', F = 'F'; // the asked window, full screen
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
        bool alt; // Alt+Enter, else F2
        std::vector<char> sizes;
    } rows[] = {
        {"F2, shipped 0: the window stays", {}, false, {W, W, W, W}},
        {"F2, 1: full screen and back", {"Application/Win32FullScreen=1"}, false, {F, W, F, W}},
        {"Alt+Enter: full screen and back, twice", {}, true, {W, F, W, F, W}},
    };
    int index = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<int, int>> sizes;
        const size_t presses = row.sizes.size() - 1;
        const bool alt = row.alt;
        const auto press = [&sizes, presses, alt](tfXvfbDisplay& d, unsigned long window, int, int) {
            auto size = [&] {
                int w = 0, h = 0;
                d.GetSize(window, &w, &h);
                sizes.emplace_back(w, h);
            };
            size();
            for (size_t i = 0; i < presses; ++i)
            {
                d.Focus(window);
                if (alt)
                    d.Key(XK_Alt_L, true);
                d.Key(alt ? XK_Return : XK_F2, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                d.Key(alt ? XK_Return : XK_F2, false);
                if (alt)
                    d.Key(XK_Alt_L, false);
                // The mode change and the frames after it.
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                size();
            }
        };
        const WindowRun run =
            RunInWindow(m_Display, "sample_city_window_mode_" + std::to_string(index++), press, row.arguments);
        ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
        EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
        ASSERT_EQ(row.sizes.size(), sizes.size());
        // Full screen fills the display, whose one mode is 1280 x 1024.
        for (size_t i = 0; i < sizes.size(); ++i)
            EXPECT_EQ(row.sizes[i] == W ? std::make_pair(k_Width, k_Height) : std::make_pair(1280, 1024), sizes[i])
                << (i == 0 ? "before the first press" : "after press " + std::to_string(i));
    }
}

// The heads-up bar in the window: its cash text is drawn in its yellow and its date text in its
// light grey; a click on Roads opens the menu list under the bar and a click on its Road row opens
// the road tool. Three clicks on the free ground east of the town (the start, a point on the way,
// the end: the road tool's three clicks) lay a road: the ground there is the terrain's green before
// and road grey after, and the run's command record holds the opened road class, the clicks and
// the closing of the tool by Options' Close.
// TF_KEEP_MENU_SHOT names a PNG file to keep the window with the open menu in, for a look at it.
TEST_F(SampleCityWindow, TheHeadsUpBarsRoadItemOpensTheRoadToolThatLaysARoadWithTheMouse)
{
    const WindowRun before = RunInWindow(m_Display, "sample_city_window_hud_before");
    ASSERT_TRUE(before.m_bCamera) << before.m_Result.m_sConsole;
    // The road's clicked points and the points of its way checked on the screen, on the placement
    // rules' 20 m build grid the clicks snap to: 60 m east of the grid, 60 m north of its south road.
    const std::array<std::array<double, 2>, 3> clicks = {{{260.0, -140.0}, {320.0, -140.0}, {380.0, -140.0}}};
    const std::array<std::array<double, 2>, 3> along = {{{280.0, -140.0}, {320.0, -140.0}, {360.0, -140.0}}};
    // The clicks' pixels and those of the way's points, from the frame's corner.
    std::array<std::array<int, 2>, 3> pixels{}, alongPixels{};
    for (size_t i = 0; i < clicks.size(); ++i)
    {
        double u = 0, v = 0;
        ASSERT_TRUE(before.PixelOf(clicks[i][0], clicks[i][1], 0.0, u, v)) << "click " << i << " outside the frame";
        pixels[i] = {(int)std::lround(u) - before.m_iLeft, (int)std::lround(v) - before.m_iTop};
        ASSERT_TRUE(before.PixelOf(along[i][0], along[i][1], 0.0, u, v)) << "point " << i << " outside the frame";
        alongPixels[i] = {(int)std::floor(u) - before.m_iLeft, (int)std::floor(v) - before.m_iTop};
    }
    for (const auto& [x, y] : along)
    {
        bool inside = false;
        const Colour c = before.SeenWorld(x, y, inside);
        ASSERT_TRUE(inside) << x << ", " << y;
        ASSERT_TRUE(IsTerrainGreen(c)) << "the ground at " << x << ", " << y << " before: " << c.r << " " << c.g << " "
                                       << c.b;
    }

    int cashPixels = 0, datePixels = 0, menuChanged = 0;
    const int list = (k_Width * 260 / 1280) * (k_Height * 64 / 720); // the road list's pixels
    const auto input = [&](tfXvfbDisplay& d, unsigned long, int cx, int cy) {
        const int left = cx - k_Width / 2, top = cy - k_Height / 2;
        const MovieToScreen movie{left, top};
        Mouse mouse{d, cx, cy};
        std::vector<uint8_t> bar, menu;
        int sw = 0, sh = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!d.ReadScreen(bar, &sw, &sh))
            return;
        cashPixels = CountCashPixels(bar, sw, movie);
        datePixels = CountDatePixels(bar, sw, movie);
        // The open list changed the city under it.
        menuChanged = OpenTheMenu(d, mouse, movie, k_RoadsButton, bar, menu);
        if (menu.empty())
            return;
        if (const char* keep = std::getenv("TF_KEEP_MENU_SHOT"); keep && *keep)
        {
            tfXvfbDisplay::s_WritePng(keep, menu, sw, sh);
            std::cout << "the window with the open road menu: " << keep << std::endl;
        }
        mouse.ClickAt(movie.X(k_FirstRowX), movie.Y(k_FirstRowY));
        for (const auto& [x, y] : pixels)
            mouse.ClickAt(left + x, top + y);
        // A loaded machine lays the road some frames after the last click: the run goes on until
        // the way's points show road grey or twenty seconds have passed.
        const auto laid = std::chrono::steady_clock::now();
        std::vector<uint8_t> screen;
        while (std::chrono::steady_clock::now() - laid < std::chrono::seconds(20) && d.ReadScreen(screen, &sw, &sh))
        {
            int grey = 0;
            for (const auto& [x, y] : alongPixels)
                grey += CountIn(screen, sw, left + x, top + y, 1, 1, IsRoadGrey);
            if (grey == (int)alongPixels.size())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The tool stays open for the next road, its start cube at the cursor over the city:
        // Options' Close closes it.
        std::vector<uint8_t> city;
        if (d.ReadScreen(city, &sw, &sh) && OpenTheMenu(d, mouse, movie, k_OptionsButton, city, menu) > 0)
            mouse.ClickAt(movie.X(k_FirstRowX), movie.Y(k_FirstRowY));
    };
    const WindowRun run =
        RunInWindow(m_Display, "sample_city_window_hud_road", input, {"Game/RecordCommands=HudRoad.xml"});
    ASSERT_TRUE(run.m_bShown) << "the window never appeared\n" << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sConsole;
    const int field = (k_Width * 200 / 1280) * (k_Height * 30 / 720);
    EXPECT_GT(cashPixels, field / 50) << "the cash text is not drawn";
    EXPECT_GT(datePixels, field / 50) << "the date text is not drawn";
    EXPECT_GT(menuChanged, list / 2) << "the road menu did not open under the bar";

    // The record of the run's commands, written as the game stops: the road class opened, then
    // the three clicks on the ground, pressed and released.
    const std::string record = ReadFile(run.m_Home / "state/Kestrel Softworks/Townforge/Commands.xml");
    ASSERT_FALSE(record.empty()) << run.m_Result.m_sLog;
    const size_t opened = record.find("<PlacementClass>data/design/buildings/construction/road/r_road.class<");
    EXPECT_NE(std::string::npos, opened) << record;
    EXPECT_EQ(3u, Occurrences(record.substr(opened == std::string::npos ? 0 : opened), "MOUSEDOWNLEFT")) << record;
    EXPECT_NE(std::string::npos, record.find("<PlacementClass>close<", opened == std::string::npos ? 0 : opened))
        << "Options' Close did not close the tool\n"
        << record;
    EXPECT_EQ(std::string::npos, run.m_Result.m_sLog.find("Can't open placement")) << run.m_Result.m_sLog;

    // The laid road where the camera, unmoved, puts it.
    ASSERT_TRUE(run.m_bCamera) << run.m_Result.m_sConsole;
    for (const auto& [x, y] : along)
    {
        bool inside = false;
        const Colour c = run.SeenWorld(x, y, inside);
        ASSERT_TRUE(inside) << x << ", " << y;
        EXPECT_TRUE(IsRoadGrey(c)) << "the ground at " << x << ", " << y << " after: " << c.r << " " << c.g << " "
                                   << c.b;
    }
    ExpectTheCity(run, "after the road");
}
