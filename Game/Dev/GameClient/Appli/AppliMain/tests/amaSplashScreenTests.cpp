/*
 * Checks amaSplashScreen by writing .bmp files to the test temp folder, building a splash from a
 * path and a colour key, showing and hiding it, and reading the outcome back through Win32 calls
 * and the tfWin32 counters. The window, blit and layered-window state is shared by the tests, so
 * the fixture resets it on both sides of a test. GetWindow gives a handle between Show(true) and
 * Show(false); the tests keep a copy of it to see that the window is really gone afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "amaSplashScreen.h"
#include "oxLog.h"
#include "oxStringUtils.h"
#include "TestSupport/tfTestSupport.h"
#include "tfWin32Control.h"

namespace
{
// Appends the low bytes of v, least significant first, which is the order .bmp fields use on any
// host. Put(b, 54, 4) appends 54, 0, 0, 0.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// Writes a 24-bit .bmp of the given size (zeroed pixels) and returns its path.
std::u16string WriteBmp(const std::string& name, int32_t width, int32_t height)
{
    // Rows of a .bmp are padded to a multiple of four bytes. Width 10 needs 30 bytes of pixels:
    // (240 + 31) / 32 = 8 words, so 32 bytes.
    const uint32_t rowBytes = ((uint32_t)width * 24 + 31) / 32 * 4;
    // A negative height marks a bitmap stored top row first. The sizes need the magnitude, while
    // the header field below keeps the sign.
    const uint32_t rows = (uint32_t)(height < 0 ? -height : height);
    std::vector<uint8_t> b = {'B', 'M'};
    Put(b, 54 + rowBytes * rows, 4);
    Put(b, 0, 4);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    Put(b, 54, 4);
    Put(b, 40, 4);
    Put(b, (uint32_t)width, 4);
    Put(b, (uint32_t)height, 4);
    Put(b, 1, 2);
    Put(b, 24, 2);
    // 30 bytes are written by now, so 24 more end the headers at 54, the pixel offset given above.
    b.resize(b.size() + 24, 0); // compression .. colours used: all zero
    b.resize(54 + rowBytes * rows, 0);
    std::string path = std::string(tfTestTempRoot()) + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the caller opens it.
    std::ofstream(path, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
    return oxStringUtil::Utf8ToU16(path.c_str(), path.size());
}

// Writes a file that exists and starts with the BM signature but has no usable headers, so a load
// has to fail on the contents and not on opening.
std::u16string WriteBroken(const std::string& name)
{
    std::string path = std::string(tfTestTempRoot()) + "/" + name;
    std::ofstream(path, std::ios::binary) << "BM not really a bitmap";
    return oxStringUtil::Utf8ToU16(path.c_str(), path.size());
}

class amaSplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { tfWin32Reset(); }
    void TearDown() override { tfWin32Reset(); }

    // The top left corner that centres a window of this size in the full-screen client area. It
    // goes negative when the window is larger than the area, and the division rounds towards zero.
    static POINT ExpectedPosition(int width, int height)
    {
        return POINT{(GetSystemMetrics(SM_CXFULLSCREEN) - width) / 2, (GetSystemMetrics(SM_CYFULLSCREEN) - height) / 2};
    }
};

TEST_F(amaSplashScreenTest, ShowsACentredTopmostWindowPaintedWithTheBitmap)
{
    std::u16string path = WriteBmp("splash_small.bmp", 200, 100);
    amaSplashScreen splash(path.c_str(), 0);
    EXPECT_EQ(200, splash.GetWidth());
    EXPECT_EQ(100, splash.GetHeight());
    splash.Show(true);

    HWND hwnd = splash.GetWindow();
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(hwnd, FindWindowW(u"SPLASH", u"SplashScreen"));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // Showing the window adds WS_VISIBLE, so that bit is masked out before the rest of the style
    // is compared.
    EXPECT_EQ((LONG_PTR)WS_POPUP, GetWindowLongPtrW(hwnd, GWL_STYLE) & ~(LONG_PTR)WS_VISIBLE);
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_FALSE(ex & WS_EX_LAYERED);

    RECT r;
    ASSERT_TRUE(GetWindowRect(hwnd, &r));
    POINT at = ExpectedPosition(200, 100);
    EXPECT_EQ(at.x, r.left);
    EXPECT_EQ(at.y, r.top);
    EXPECT_EQ(200, r.right - r.left);
    EXPECT_EQ(100, r.bottom - r.top);

    // One blit of the whole bitmap at the corner of the window.
    EXPECT_EQ(1u, tfWin32GetBlitCount());
    tfWin32BlitRecord blit = tfWin32GetLastBlit();
    EXPECT_EQ((HGDIOBJ)splash.GetBitmap(), blit.srcBitmap);
    EXPECT_EQ(0, blit.x);
    EXPECT_EQ(0, blit.y);
    EXPECT_EQ(200, blit.cx);
    EXPECT_EQ(100, blit.cy);
    EXPECT_EQ((DWORD)SRCCOPY, blit.rop);

    splash.Show(false);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, splash.GetWindow());
    // The class went with the window.
    EXPECT_FALSE(UnregisterClassW(u"SPLASH", nullptr));
    // Read straight after the failed call, since a later Win32 call may overwrite the error. It
    // tells a class that is gone from one that could not be unregistered for another reason.
    EXPECT_EQ((DWORD)ERROR_CLASS_DOES_NOT_EXIST, GetLastError());
}

TEST_F(amaSplashScreenTest, BitmapLargerThanTheWorkAreaGetsANegativePosition)
{
    // The excess of 580 and 161 pixels puts the corner at -290 and -80. The odd 161 also checks
    // the rounding: -161 / 2 is -80.
    const int width = GetSystemMetrics(SM_CXFULLSCREEN) + 580;
    const int height = GetSystemMetrics(SM_CYFULLSCREEN) + 161;
    // Stored top row first. The splash still has to use the positive height for its window and its
    // position.
    std::u16string path = WriteBmp("splash_huge.bmp", width, -height);
    amaSplashScreen splash(path.c_str(), 0);
    splash.Show(true);
    RECT r;
    ASSERT_TRUE(GetWindowRect(splash.GetWindow(), &r));
    POINT at = ExpectedPosition(width, height);
    EXPECT_LT(r.left, 0);
    EXPECT_LT(r.top, 0);
    EXPECT_EQ(at.x, r.left);
    EXPECT_EQ(at.y, r.top);
    EXPECT_EQ(width, r.right - r.left);
    EXPECT_EQ(height, r.bottom - r.top);
    splash.Show(false);
}

TEST_F(amaSplashScreenTest, ShowingTwiceReplacesTheWindow)
{
    std::u16string path = WriteBmp("splash_twice.bmp", 64, 32);
    amaSplashScreen splash(path.c_str(), 0);
    splash.Show(true);
    HWND first = splash.GetWindow();
    // Shown again without hiding first: the old window must be destroyed, not left behind, and the
    // new one painted once more, which makes two blits in total.
    splash.Show(true);
    HWND second = splash.GetWindow();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(1, tfWin32GetWindowCount());
    EXPECT_EQ(2u, tfWin32GetBlitCount());
    splash.Show(false);
    EXPECT_EQ(0, tfWin32GetWindowCount());
}

TEST_F(amaSplashScreenTest, ColourKeyMakesTheWindowLayeredOnlyWhenSetAndSupported)
{
    struct Case
    {
        COLORREF key;
        bool supported;
        bool layered;
    };
    // Key 0 means no key, so black cannot be keyed out. RGB(0, 0, 1) is the near-black neighbour
    // that does count as a key. Without system support the key is still stored, but the window
    // stays a plain one.
    const Case cases[] = {
        {0, true, false},
        {RGB(255, 0, 255), true, true},
        {RGB(0, 0, 1), true, true},
        {RGB(255, 0, 255), false, false},
    };
    std::u16string path = WriteBmp("splash_key.bmp", 16, 16);
    for (const Case& c : cases)
    {
        // The fixture resets once per test, not per pass of this loop.
        tfWin32Reset();
        tfWin32SetLayeredWindowsSupported(c.supported);
        amaSplashScreen splash(path.c_str(), c.key);
        EXPECT_EQ(c.key, splash.GetColorKey());
        splash.Show(true);
        HWND hwnd = splash.GetWindow();
        ASSERT_NE(nullptr, hwnd);
        EXPECT_EQ(c.layered, (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0) << c.key;
        // Start values that differ from the expected ones, so an output the call left untouched
        // shows up as a failure.
        COLORREF key = 0;
        BYTE alpha = 1;
        DWORD flags = 0;
        EXPECT_EQ(c.layered, GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) != FALSE);
        if (c.layered)
        {
            EXPECT_EQ(c.key, key);
            EXPECT_EQ(0, alpha);
            EXPECT_EQ((DWORD)LWA_COLORKEY, flags);
        }
        splash.Show(false);
    }
}

TEST_F(amaSplashScreenTest, MissingOrBrokenBitmapGivesAnEmptyWindowAndStartUpGoesOn)
{
    const std::string missing = std::string(tfTestTempRoot()) + "/no_such_splash.bmp";
    const std::u16string paths[] = {
        oxStringUtil::Utf8ToU16(missing.c_str(), missing.size()),
        WriteBroken("splash_broken.bmp"),
        u"",
    };
    for (const std::u16string& path : paths)
    {
        tfWin32Reset();
        amaSplashScreen splash(path.c_str(), 0);
        // A failed load leaves the splash usable: no bitmap and a size of 0 x 0, yet Show still
        // makes a window.
        EXPECT_EQ(nullptr, splash.GetBitmap());
        splash.Show(true);
        HWND hwnd = splash.GetWindow();
        ASSERT_NE(nullptr, hwnd);
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(0, r.right - r.left);
        EXPECT_EQ(0, r.bottom - r.top);
        // Nothing to paint.
        EXPECT_EQ(0u, tfWin32GetBlitCount());
        splash.Show(false);
        EXPECT_FALSE(IsWindow(hwnd));
    }
}

TEST_F(amaSplashScreenTest, SetBitmapReplacesAndOwnsTheBitmap)
{
    std::u16string first = WriteBmp("splash_a.bmp", 10, 20);
    std::u16string second = WriteBmp("splash_b.bmp", 30, 40);
    amaSplashScreen splash(first.c_str(), 0);
    HBITMAP old = splash.GetBitmap();
    ASSERT_NE(nullptr, old);
    EXPECT_TRUE(splash.LoadFromFile(second.c_str()));
    EXPECT_EQ(30, splash.GetWidth());
    EXPECT_EQ(40, splash.GetHeight());
    BITMAP info;
    // GetObjectW answers 0 for a handle that no longer names a GDI object, which is how the
    // deletion is seen.
    EXPECT_EQ(0, GetObjectW(old, sizeof(info), &info)) << "the previous bitmap was not deleted";

    // Null: no bitmap, size kept.
    HBITMAP current = splash.GetBitmap();
    EXPECT_TRUE(splash.SetBitmap(nullptr));
    EXPECT_EQ(nullptr, splash.GetBitmap());
    EXPECT_EQ(30, splash.GetWidth());
    EXPECT_EQ(0, GetObjectW(current, sizeof(info), &info));

    // A handle that is no bitmap is refused.
    EXPECT_FALSE(splash.SetBitmap((HBITMAP)GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(nullptr, splash.GetBitmap());

    EXPECT_FALSE(splash.LoadFromFile(u"no/such/file.bmp"));
    EXPECT_EQ(30, splash.GetWidth());
}

TEST_F(amaSplashScreenTest, DestroyingAShownSplashTakesItsWindowAlong)
{
    std::u16string path = WriteBmp("splash_gone.bmp", 8, 8);
    // Declared outside the block so that the handle can be examined after the splash is destroyed,
    // still shown, at the block's end.
    HWND hwnd = nullptr;
    {
        amaSplashScreen splash(path.c_str(), 0);
        splash.Show(true);
        hwnd = splash.GetWindow();
        ASSERT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(0, tfWin32GetWindowCount());
}
} // namespace
