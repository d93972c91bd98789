// The sample city in a 1024 x 768 window on a virtual display, read back from the screen: the
// game camera looks down on the city, every road section of the grid is road grey where the
// camera's own matrices (logged as the run ends) put it, the blocks between the roads are the
// terrain's green, the land shows no water and no sky; the keys and the wheel the shipped action
// maps bind move, turn and zoom the camera, and the roads are then where the moved camera puts them;
// the quick-shot key writes the frame to the pictures folder. The heads-up bar shows the cash
// and date texts, its Roads button opens the road menu, and the menu's Road row opens the road
// tool, with which three clicks on the free ground east of the town lay a road that is then
// drawn where the camera puts it and that the run's command record holds.
// Without Xvfb the tests are skipped with a message; without GL they are skipped too.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

#include "TestSupport/tfXvfbDisplay.h"
#include "amaProcessRun.h"
#include "oxTypes.h"
#include "tfD3D11Gl.h"

namespace
{
constexpr int k_Width = 1024;
constexpr int k_Height = 768;
constexpr double k_Pi = 3.14159265358979323846;
// A script the window runs add to the sample city's scripts: it stops the day's clock.
constexpr const char* k_HoldTheDay = "HoldTheDay.lua";

struct Colour
{
    int r = 0, g = 0, b = 0;
};

// The road effect draws unlit: its RoadColor (0.4, 0.4, 0.45) reaches the screen as it is.
bool IsRoadGrey(const Colour& c)
{
    return std::abs(c.r - 102) <= 8 && std::abs(c.g - 102) <= 8 && std::abs(c.b - 115) <= 8;
}
// The terrain's grass: green at least three times red and blue. The lit grass is (32, 232, ...);
// the dusk's (12, 50, 2) passes too.
bool IsTerrainGreen(const Colour& c) { return c.g >= 16 && c.g >= 3 * c.r && c.g >= 3 * c.b; }
// The water's and the sky's colours: blue well above red and above green.
bool IsBlue(const Colour& c) { return c.b > c.r + 40 && c.b > c.g + 10; }

// A PNG file a run left in the Screenshots folder of its pictures folder, with its size.
struct Shot
{
    fs::path m_Path;
    int m_iWidth = 0, m_iHeight = 0;
};

// One run in the window: the last picture of the window taken while it was on the screen, the
// frame's rectangle inside it, and the camera the run ended with.
struct WindowRun
{
    RunResult m_Result;
    bool m_bShown = false;
    std::vector<uint8_t> m_Pixels; // the screen, RGBA rows top first
    int m_iScreenWidth = 0;
    int m_iLeft = 0, m_iTop = 0, m_iRight = 0, m_iBottom = 0; // the drawn frame, screen pixels
    std::string m_sCamera;
    std::array<double, 3> m_Eye{}, m_Pivot{};
    std::array<double, 16> m_View{}, m_Projection{};
    bool m_bCamera = false;
    std::vector<Shot> m_vShots; // the quick shots the run took
    fs::path m_Home;            // the run's home folder

    Colour At(int x, int y) const
    {
        Colour c;
        if (x < 0 || y < 0 || x >= m_iScreenWidth || m_Pixels.empty())
            return c;
        const size_t at = ((size_t)y * (size_t)m_iScreenWidth + (size_t)x) * 4;
        if (at + 2 >= m_Pixels.size())
            return c;
        c.r = m_Pixels[at];
        c.g = m_Pixels[at + 1];
        c.b = m_Pixels[at + 2];
        return c;
    }
    // The screen pixel of a world point through the run's view and projection (row vectors,
    // D3D order); false behind the eye or outside the frame.
    bool PixelOf(double x, double y, double z, double& u, double& v) const
    {
        const double point[4] = {x, y, z, 1.0};
        double eye[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                eye[c] += point[r] * m_View[r * 4 + c];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                clip[c] += eye[r] * m_Projection[r * 4 + c];
        if (clip[3] <= 1e-6)
            return false;
        const double w = m_iRight - m_iLeft, h = m_iBottom - m_iTop;
        u = m_iLeft + (clip[0] / clip[3] + 1.0) * 0.5 * w;
        v = m_iTop + (1.0 - clip[1] / clip[3]) * 0.5 * h;
        return u >= m_iLeft + 2 && u < m_iRight - 2 && v >= m_iTop + 2 && v < m_iBottom - 2;
    }
    Colour AtWorld(double x, double y, bool& inside) const
    {
        double u = 0, v = 0;
        inside = PixelOf(x, y, 0.0, u, v);
        return inside ? At((int)std::floor(u), (int)std::floor(v)) : Colour{};
    }
    // As AtWorld, with the rows the heads-up panel's bar covers (44 of its movie's 720 units,
    // scaled to the frame's height) counted as outside: the interface is drawn over the city.
    Colour SeenWorld(double x, double y, bool& inside) const
    {
        double u = 0, v = 0;
        inside = PixelOf(x, y, 0.0, u, v) && v >= m_iTop + (m_iBottom - m_iTop) * 44.0 / 720.0 + 1.0;
        return inside ? At((int)std::floor(u), (int)std::floor(v)) : Colour{};
    }
    // The screen row of the horizon straight ahead (far along the view's level forward axis).
    double HorizonRow() const
    {
        const double forward[2] = {m_Pivot[0] - m_Eye[0], m_Pivot[1] - m_Eye[1]};
        const double length = std::hypot(forward[0], forward[1]);
        double u = 0, v = 0;
        if (length < 1e-6)
            return -1e9;
        const double far = 1e6 / length;
        PixelOf(m_Eye[0] + forward[0] * far, m_Eye[1] + forward[1] * far, 0.0, u, v);
        return v;
    }
};

// The centre of every road section of the sample grid: five roads each way from -200 to 200,
// cut by the crossings into four sections of 100 m.
std::vector<std::array<double, 2>> RoadSectionCentres()
{
    std::vector<std::array<double, 2>> out;
    for (const double line : {-200.0, -100.0, 0.0, 100.0, 200.0})
        for (const double along : {-150.0, -50.0, 50.0, 150.0})
        {
            out.push_back({along, line}); // east-west
            out.push_back({line, along}); // north-south
        }
    return out;
}

// Points on the roads: every section's centre, and 25 m out from each crossing along each of its
// roads (past the crossing's own paving), so a close camera too has road points in its frame.
std::vector<std::array<double, 2>> RoadPoints()
{
    std::vector<std::array<double, 2>> out = RoadSectionCentres();
    for (const double x : {-200.0, -100.0, 0.0, 100.0, 200.0})
        for (const double y : {-200.0, -100.0, 0.0, 100.0, 200.0})
            for (const std::array<double, 2>& arm :
                 {std::array<double, 2>{25.0, 0.0}, {-25.0, 0.0}, {0.0, 25.0}, {0.0, -25.0}})
                if (std::fabs(x + arm[0]) <= 200.0 && std::fabs(y + arm[1]) <= 200.0)
                    out.push_back({x + arm[0], y + arm[1]});
    return out;
}

// The middle of each of the sixteen blocks between the roads (the shop, the factory and the
// town hall stand 35 m from the middles of their blocks).
std::vector<std::array<double, 2>> BlockMiddles()
{
    std::vector<std::array<double, 2>> out;
    for (const double x : {-150.0, -50.0, 50.0, 150.0})
        for (const double y : {-150.0, -50.0, 50.0, 150.0})
            out.push_back({x, y});
    return out;
}

bool ParseCamera(const std::string& log, WindowRun& run)
{
    const std::string label = "v3CameraManager: the camera <";
    const size_t at = log.rfind(label);
    if (at == std::string::npos)
        return false;
    const size_t end = log.find('\n', at);
    std::string line = log.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at);
    const size_t close = line.find('>');
    if (close == std::string::npos || line.find("stops with eye") == std::string::npos)
        return false;
    run.m_sCamera = line.substr(0, close);
    for (char& c : line)
        if (c == '(' || c == ')' || c == ',' || c == ';')
            c = ' ';
    std::istringstream in(line.substr(close + 1));
    std::string word;
    while (in >> word && word != "eye")
        ;
    for (double& value : run.m_Eye)
        if (!(in >> value))
            return false;
    if (!(in >> word) || word != "pivot")
        return false;
    for (double& value : run.m_Pivot)
        if (!(in >> value))
            return false;
    if (!(in >> word) || word != "view")
        return false;
    for (double& value : run.m_View)
        if (!(in >> value))
            return false;
    if (!(in >> word) || word != "projection")
        return false;
    for (double& value : run.m_Projection)
        if (!(in >> value))
            return false;
    return true;
}

// The drawn frame inside the window: the window's pixels that are not its black margin.
void FindFrame(WindowRun& run, int x, int y, int w, int h)
{
    auto dark = [&](int px, int py) {
        const Colour c = run.At(px, py);
        return c.r + c.g + c.b < 12;
    };
    run.m_iLeft = x;
    while (run.m_iLeft < x + w / 2 && dark(run.m_iLeft, y + h / 2))
        ++run.m_iLeft;
    run.m_iRight = x + w;
    while (run.m_iRight > x + w / 2 && dark(run.m_iRight - 1, y + h / 2))
        --run.m_iRight;
    run.m_iTop = y;
    while (run.m_iTop < y + h / 2 && dark(x + w / 2, run.m_iTop))
        ++run.m_iTop;
    run.m_iBottom = y + h;
    while (run.m_iBottom > y + h / 2 && dark(x + w / 2, run.m_iBottom - 1))
        --run.m_iBottom;
}

// The PNG files a run left in the Screenshots folder of its pictures folder.
std::vector<Shot> FindShots(const fs::path& home)
{
    std::vector<Shot> out;
    const fs::path folder = home / "pictures/Kestrel Softworks/Townforge/Screenshots";
    if (!fs::exists(folder))
        return out;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string bytes = ReadFile(entry.path());
        Shot shot;
        shot.m_Path = entry.path();
        // The PNG signature, then the IHDR chunk's big-endian width and height.
        if (bytes.size() >= 24 && bytes.compare(1, 3, "PNG") == 0)
        {
            auto be = [&](size_t at) {
                return (int)(((u32)(u8)bytes[at] << 24) | ((u32)(u8)bytes[at + 1] << 16) |
                             ((u32)(u8)bytes[at + 2] << 8) | (u32)(u8)bytes[at + 3]);
            };
            shot.m_iWidth = be(16);
            shot.m_iHeight = be(20);
        }
        out.push_back(shot);
    }
    return out;
}

// The sample city started in a 1024 x 768 window. Without input it plays 60 frames; with input
// it plays until the city is on the screen, the input was sent, the camera settled and the
// window was closed.
WindowRun RunInWindow(tfXvfbDisplay& display, const std::string& name,
                      const std::function<void(tfXvfbDisplay&, unsigned long, int, int)>& input = nullptr,
                      const std::vector<std::string>& more = {})
{
    WindowRun out;
    ProcessRun run(name);
    run.CopyData();
    // The day's clock turns on the real clock and the tests read the city's colours: on a loaded
    // machine the slow frames of a window run reached the night. The clock stands for these runs.
    WriteFile(run.GetInstall() / "Data/Level/Sample" / k_HoldTheDay, "Time:SetRasterPause(ERaster_NIGHTDAY, true)\n");
    std::vector<std::string> arguments = {"Platform/Window=sdl",
                                          "Game/StartCity=Data/Level/Sample/City.cfg",
                                          "Game/CityScripts=Data/Level/Sample",
                                          "Game/RandomSeed=88",
                                          "Application/ScreenWidth=" + std::to_string(k_Width),
                                          "Application/ScreenHeight=" + std::to_string(k_Height),
                                          input ? "Platform/QuitAfterFrames=0" : "Platform/QuitAfterFrames=60"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    std::atomic<bool> done{false};
    std::thread game([&] {
        out.m_Result = run.Run(arguments);
        done.store(true);
    });
    int x = 0, y = 0, w = 0, h = 0;
    const auto start = std::chrono::steady_clock::now();
    auto grab = [&](unsigned long window) {
        std::vector<uint8_t> pixels;
        int sw = 0, sh = 0, wx = 0, wy = 0, ww = 0, wh = 0;
        if (!display.IsMapped(window) || !display.GetOrigin(window, &wx, &wy) || !display.GetSize(window, &ww, &wh) ||
            !display.ReadScreen(pixels, &sw, &sh) || !display.IsMapped(window))
            return false;
        out.m_Pixels.swap(pixels);
        out.m_iScreenWidth = sw;
        x = wx;
        y = wy;
        w = ww;
        h = wh;
        out.m_bShown = true;
        return true;
    };
    // The start camera looks along the grid's middle east-west road: once most of the
    // window's middle row is road grey, the city is made and drawn.
    auto cityShown = [&] {
        int grey = 0;
        for (int u = x; out.m_bShown && u < x + w; ++u)
            grey += IsRoadGrey(out.At(u, y + h / 2)) ? 1 : 0;
        return grey > w / 4;
    };
    unsigned long window = 0;
    while (!done.load() && std::chrono::steady_clock::now() - start < std::chrono::seconds(240))
    {
        window = window ? window : display.FindWindow("Townforge");
        if (window)
            grab(window);
        if (input && cityShown())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (input && window && !done.load())
    {
        display.Focus(window);
        display.MoveTo(x + w / 2, y + h / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        input(display, window, x + w / 2, y + h / 2);
        // The camera's blends settle within a few seconds of game frames.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        grab(window);
        display.RequestClose(window);
    }
    game.join();
    if (out.m_bShown)
        FindFrame(out, x, y, w, h);
    EXPECT_NE(std::string::npos, out.m_Result.m_sLog.find(std::string(k_HoldTheDay) + "\" run"))
        << "the day's clock was not held\n"
        << out.m_Result.m_sLog;
    out.m_bCamera = ParseCamera(out.m_Result.m_sLog, out);
    out.m_vShots = FindShots(run.GetHome());
    out.m_Home = run.GetHome();
    return out;
}

class SampleCityWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!tfD3D11GlAvailable(&why))
            GTEST_SKIP() << "no GL 4.5 context here: " << why;
        TF_START_XVFB_OR_SKIP(m_Display, 1280, 1024);
    }
    tfXvfbDisplay m_Display;
};

// Every road point in the frame is road grey, every block's middle terrain green, and nothing of
// the land is blue (water or sky); the camera is the GAME one, above the grid's middle.
void ExpectTheCity(const WindowRun& run, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(run.m_bShown) << "the window never appeared";
    ASSERT_TRUE(run.m_bCamera) << "the run logged no camera at its end\n" << run.m_Result.m_sConsole;
    u32 roads = 0;
    for (const auto& [x, y] : RoadPoints())
    {
        bool inside = false;
        const Colour c = run.SeenWorld(x, y, inside);
        if (!inside)
            continue;
        ++roads;
        EXPECT_TRUE(IsRoadGrey(c)) << "road at " << x << ", " << y << ": " << c.r << " " << c.g << " " << c.b;
    }
    EXPECT_GT(roads, 0u) << "no road in the frame";
    for (const auto& [x, y] : BlockMiddles())
    {
        bool inside = false;
        const Colour c = run.SeenWorld(x, y, inside);
        if (inside)
        {
            EXPECT_TRUE(IsTerrainGreen(c)) << "block at " << x << ", " << y << ": " << c.r << " " << c.g << " " << c.b;
        }
    }
    // The drawn ground is 1024 m a side around the city: nowhere on it water or sky.
    for (double x = -490.0; x <= 490.0; x += 35.0)
        for (double y = -490.0; y <= 490.0; y += 35.0)
        {
            bool inside = false;
            const Colour c = run.SeenWorld(x, y, inside);
            if (inside)
            {
                EXPECT_FALSE(IsBlue(c)) << "the ground at " << x << ", " << y << " is blue: " << c.r << " " << c.g
                                        << " " << c.b;
            }
        }
    // Above the horizon straight ahead, no ground.
    const double horizon = run.HorizonRow();
    for (int v = run.m_iTop + 2; v < std::min<double>(horizon - 4.0, run.m_iBottom - 2); v += 8)
    {
        const Colour c = run.At((run.m_iLeft + run.m_iRight) / 2, v);
        EXPECT_FALSE(IsTerrainGreen(c) || IsRoadGrey(c)) << "ground above the horizon at row " << v;
    }
}
} // namespace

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

// The pixels of a box of the screen (clipped to both readings) whose colour moved by more than 30
// in the sum of its channels from one reading of the screen to the other.
int CountChanged(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, int screenWidth, int left, int top,
                 int width, int height)
{
    int changed = 0;
    for (int y = std::max(top, 0); y < top + height; ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, screenWidth); ++x)
        {
            const size_t at = ((size_t)y * (size_t)screenWidth + (size_t)x) * 4;
            if (at + 2 < from.size() && at + 2 < to.size() &&
                std::abs(from[at] - to[at]) + std::abs(from[at + 1] - to[at + 1]) +
                        std::abs(from[at + 2] - to[at + 2]) >
                    30)
                ++changed;
        }
    return changed;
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

namespace
{
// The pixels of a rectangle of the screen that pass a test.
int CountIn(const std::vector<uint8_t>& rgba, int screenWidth, int left, int top, int width, int height,
            const std::function<bool(const Colour&)>& test)
{
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
        {
            const size_t at = ((size_t)y * (size_t)screenWidth + (size_t)x) * 4;
            if (x < 0 || y < 0 || at + 2 >= rgba.size())
                continue;
            count += test(Colour{rgba[at], rgba[at + 1], rgba[at + 2]}) ? 1 : 0;
        }
    return count;
}

// The number of times a text occurs in another.
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
} // namespace

// The heads-up bar in the window: its cash text is drawn in its yellow and its date text in its
// light grey; a click on Roads opens the menu list under the bar and a click on its Road row opens
// the road tool. Three clicks on the free ground east of the town (the start, a point on the way,
// the end: the road tool's three clicks) lay a road: the ground there is the terrain's green before
// and road grey after, and the run's command record holds the opened road class and the clicks.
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
        // Movie units (1280 x 720) to the screen.
        const auto screenX = [&](double x) { return left + (int)std::lround(x * k_Width / 1280.0); };
        const auto screenY = [&](double y) { return top + (int)std::lround(y * k_Height / 720.0); };
        // The mouse moved there in steps, so the game sees it move, then a press and a release.
        int mouseX = cx, mouseY = cy;
        const auto clickAt = [&](int x, int y) {
            for (int step = 1; step <= 8; ++step)
            {
                d.MoveTo(mouseX + (x - mouseX) * step / 8, mouseY + (y - mouseY) * step / 8);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            mouseX = x;
            mouseY = y;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            d.Button(1, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            d.Button(1, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        };
        std::vector<uint8_t> bar, menu;
        int sw = 0, sh = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!d.ReadScreen(bar, &sw, &sh))
            return;
        // The cash text's yellow (FFD860) and the date text's light grey (E0E8F0), in their fields.
        cashPixels = CountIn(bar, sw, screenX(20), screenY(7), screenX(240) - screenX(20), screenY(37) - screenY(7),
                             [](const Colour& c) { return c.r > 180 && c.g > 150 && c.b < 130; });
        datePixels = CountIn(bar, sw, screenX(250), screenY(7), screenX(620) - screenX(250), screenY(37) - screenY(7),
                             [](const Colour& c) { return c.r > 170 && c.g > 170 && c.b > 170; });
        clickAt(screenX(860), screenY(22));
        // The open list (640, 48, 260 x 64 for its two rows) changed the city under it. A loaded
        // machine draws the list some frames after the click, so the screen is read until it shows
        // or twenty seconds have passed.
        const auto clicked = std::chrono::steady_clock::now();
        do
        {
            if (!d.ReadScreen(menu, &sw, &sh))
                return;
            menuChanged = CountChanged(bar, menu, sw, screenX(640), screenY(48), screenX(900) - screenX(640),
                                       screenY(112) - screenY(48));
            if (menuChanged > list / 2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() - clicked < std::chrono::seconds(20));
        if (const char* keep = std::getenv("TF_KEEP_MENU_SHOT"); keep && *keep)
        {
            tfXvfbDisplay::s_WritePng(keep, menu, sw, sh);
            std::cout << "the window with the open road menu: " << keep << std::endl;
        }
        clickAt(screenX(720), screenY(64));
        for (const auto& [x, y] : pixels)
            clickAt(left + x, top + y);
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
