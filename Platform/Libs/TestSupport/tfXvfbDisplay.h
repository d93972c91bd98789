#pragma once
// A virtual X display for windowed tests: the fixture starts "Xvfb" on a free display number,
// points DISPLAY at it (and SDL at its X11 driver), sends real X events through XTest and
// reads the screen back. Without Xvfb installed the test is skipped with a message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class tfXvfbDisplay
{
public:
    tfXvfbDisplay() = default;
    tfXvfbDisplay(const tfXvfbDisplay&) = delete;
    tfXvfbDisplay& operator=(const tfXvfbDisplay&) = delete;
    ~tfXvfbDisplay() { Stop(); }

    // True when an Xvfb program is on the PATH.
    static bool s_IsInstalled();
    // Starts Xvfb with one screen of width x height at 24 bits (a white root window, so that
    // windows stand out in a picture of the screen) and connects to it; false with the
    // reason. DISPLAY names it until Stop.
    bool Start(int width, int height, std::string* why);
    // Disconnects, ends Xvfb and puts DISPLAY back.
    void Stop();
    const std::string& GetName() const { return m_sName; }

    // XTest input, in the order given; every call flushes and waits for the server.
    bool Key(unsigned long keysym, bool down);
    bool MoveTo(int rootX, int rootY);
    bool Button(unsigned button, bool down);

    // A top-level window by its title (0 when there is none).
    unsigned long FindWindow(const std::string& title);
    bool Focus(unsigned long window);
    // Gives the focus to the root window (the window loses it).
    bool FocusRoot();
    bool Resize(unsigned long window, int width, int height);
    // What a window manager sends when the close button is pressed (WM_DELETE_WINDOW).
    bool RequestClose(unsigned long window);
    bool IsMapped(unsigned long window);
    bool GetSize(unsigned long window, int* width, int* height);
    // Where the window's top left pixel is on the screen (root coordinates).
    bool GetOrigin(unsigned long window, int* x, int* y);

    // The screen's pixels in a rectangle of root coordinates, RGBA8 rows top first (alpha 255).
    bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba);
    // The whole screen's pixels (as ReadPixels) and its size.
    bool ReadScreen(std::vector<uint8_t>& rgba, int* width, int* height);
    // RGBA8 rows top first as a PNG file.
    static bool s_WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

private:
    int m_iPid = -1;
    void* m_pConnection = nullptr; // Display*
    std::string m_sName;
    std::string m_sOldDisplay;
    bool m_bHadDisplay = false;
};

// Starts a display in a fixture's SetUp, or skips the test when Xvfb is missing.
#define TF_START_XVFB_OR_SKIP(display, width, height)                                             \
    do                                                                                            \
    {                                                                                             \
        if (!tfXvfbDisplay::s_IsInstalled())                                                      \
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed test is skipped"; \
        std::string xvfbWhy;                                                                      \
        ASSERT_TRUE((display).Start((width), (height), &xvfbWhy)) << xvfbWhy;                     \
    } while (0)
