#pragma once
// The sample city played in a window on a virtual display, for the window tests: a run of the game
// in its own install and home with the window read back from the screen, the camera it ended with
// (from its log), the quick shots it took, and the colour tests and pixel counts the tests share.
// Without Xvfb or GL the fixture skips its tests with a message.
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

#include "TestSupport/tfXvfbDisplay.h"
#include "amaProcessRun.h"
#include "oxTypes.h"
#include "tfD3D11Gl.h"

namespace amaWindow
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
inline bool IsRoadGrey(const Colour& c)
{
    return std::abs(c.r - 102) <= 8 && std::abs(c.g - 102) <= 8 && std::abs(c.b - 115) <= 8;
}
// The terrain's grass: green at least three times red and blue. The lit grass is (32, 232, ...);
// the dusk's (12, 50, 2) passes too.
inline bool IsTerrainGreen(const Colour& c) { return c.g >= 16 && c.g >= 3 * c.r && c.g >= 3 * c.b; }
// The water's and the sky's colours: blue well above red and above green.
inline bool IsBlue(const Colour& c) { return c.b > c.r + 40 && c.b > c.g + 10; }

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
inline std::vector<std::array<double, 2>> RoadSectionCentres()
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
inline std::vector<std::array<double, 2>> RoadPoints()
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
inline std::vector<std::array<double, 2>> BlockMiddles()
{
    std::vector<std::array<double, 2>> out;
    for (const double x : {-150.0, -50.0, 50.0, 150.0})
        for (const double y : {-150.0, -50.0, 50.0, 150.0})
            out.push_back({x, y});
    return out;
}

inline bool ParseCamera(const std::string& log, WindowRun& run)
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
inline void FindFrame(WindowRun& run, int x, int y, int w, int h)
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
inline std::vector<Shot> FindShots(const fs::path& home)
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
// window was closed. A prepare step may change the run's own install (its copy of the data)
// before the game starts.
inline WindowRun RunInWindow(tfXvfbDisplay& display, const std::string& name,
                             const std::function<void(tfXvfbDisplay&, unsigned long, int, int)>& input = nullptr,
                             const std::vector<std::string>& more = {},
                             const std::function<void(const fs::path& install)>& prepare = nullptr)
{
    WindowRun out;
    ProcessRun run(name);
    run.CopyData();
    if (prepare)
        prepare(run.GetInstall());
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

// Every road point in the frame is road grey; the answer is the number of road points in the frame.
inline u32 ExpectTheRoads(const WindowRun& run)
{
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
    return roads;
}

// Every road point in the frame is road grey, every block's middle terrain green, and nothing of
// the land is blue (water or sky); the camera is the GAME one, above the grid's middle.
inline void ExpectTheCity(const WindowRun& run, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(run.m_bShown) << "the window never appeared";
    ASSERT_TRUE(run.m_bCamera) << "the run logged no camera at its end\n" << run.m_Result.m_sConsole;
    EXPECT_GT(ExpectTheRoads(run), 0u) << "no road in the frame";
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

// The pixels of a box of the screen (clipped to both readings) whose colour moved by more than 30
// in the sum of its channels from one reading of the screen to the other.
inline int CountChanged(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, int screenWidth, int left,
                        int top, int width, int height)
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

// The pixels of a rectangle of the screen that pass a test.
inline int CountIn(const std::vector<uint8_t>& rgba, int screenWidth, int left, int top, int width, int height,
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
inline size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The heads-up panel's movie units (1280 x 720) on the screen, for a frame whose top left corner
// is (left, top).
struct MovieToScreen
{
    int m_iLeft = 0, m_iTop = 0;
    int X(double x) const { return m_iLeft + (int)std::lround(x * k_Width / 1280.0); }
    int Y(double y) const { return m_iTop + (int)std::lround(y * k_Height / 720.0); }
};

// The mouse of a window test: moved to a screen point in eight steps, so that the game sees it
// move, then a button pressed and released, with pauses that a loaded machine's frames follow.
struct Mouse
{
    tfXvfbDisplay& m_Display;
    int m_iX = 0, m_iY = 0;

    void MoveTo(int x, int y)
    {
        for (int step = 1; step <= 8; ++step)
        {
            m_Display.MoveTo(m_iX + (x - m_iX) * step / 8, m_iY + (y - m_iY) * step / 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        m_iX = x;
        m_iY = y;
    }
    void ClickAt(int x, int y, unsigned button = 1)
    {
        MoveTo(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_Display.Button(button, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_Display.Button(button, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
};

// The heads-up bar's cash text's yellow (FFD860) pixels in its field, and its date text's light
// grey (E0E8F0) ones in its field, of a picture of the frame (RGBA rows top first).
inline int CountCashPixels(const std::vector<uint8_t>& rgba, int width, const MovieToScreen& movie)
{
    return CountIn(rgba, width, movie.X(20), movie.Y(7), movie.X(240) - movie.X(20), movie.Y(37) - movie.Y(7),
                   [](const Colour& c) { return c.r > 180 && c.g > 150 && c.b < 130; });
}
inline int CountDatePixels(const std::vector<uint8_t>& rgba, int width, const MovieToScreen& movie)
{
    return CountIn(rgba, width, movie.X(250), movie.Y(7), movie.X(620) - movie.X(250), movie.Y(37) - movie.Y(7),
                   [](const Colour& c) { return c.r > 170 && c.g > 170 && c.b > 170; });
}

// The heads-up bar's buttons, by their middles' movie x, and the first row of the menu list they
// open under the bar.
constexpr double k_RoadsButton = 860.0, k_OptionsButton = 1009.0;
constexpr double k_FirstRowX = 720.0, k_FirstRowY = 64.0;

// Build, then its second row, Building; the cursor to the screen point, resting there while the
// house's preview follows it, and the click that places the house there.
inline void ClickAHouseAt(Mouse& mouse, const MovieToScreen& movie, int x, int y, int restMilliseconds)
{
    mouse.ClickAt(movie.X(710), movie.Y(22));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    mouse.ClickAt(movie.X(k_FirstRowX), movie.Y(96));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    mouse.MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(restMilliseconds));
    mouse.ClickAt(x, y);
}

// A click on a heads-up bar's button, then the screen read until its open list (640, 48, 260 x 64
// movie units for its two rows) changed half of the city under it, at most twenty seconds: a
// loaded machine draws the list some frames after the click. Answers the list's changed pixels;
// menu is the last reading (empty when the screen could not be read).
inline int OpenTheMenu(tfXvfbDisplay& d, Mouse& mouse, const MovieToScreen& movie, double button,
                       const std::vector<uint8_t>& bar, std::vector<uint8_t>& menu)
{
    const int list = (k_Width * 260 / 1280) * (k_Height * 64 / 720);
    int sw = 0, sh = 0, changed = 0;
    mouse.ClickAt(movie.X(button), movie.Y(22));
    const auto clicked = std::chrono::steady_clock::now();
    do
    {
        if (!d.ReadScreen(menu, &sw, &sh))
        {
            menu.clear();
            return changed;
        }
        changed = CountChanged(bar, menu, sw, movie.X(640), movie.Y(48), movie.X(900) - movie.X(640),
                               movie.Y(112) - movie.Y(48));
        if (changed > list / 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() - clicked < std::chrono::seconds(20));
    return changed;
}
} // namespace amaWindow
