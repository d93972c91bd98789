#include <gtest/gtest.h>

#include <cstring>

#include "tfWin32TestUtil.h"

namespace
{
class Win32Ansi : public tfWin32Test
{};

TEST_F(Win32Ansi, AnsiClassesAndWindowsAreTheWideOnes)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Ansi Class";
    ASSERT_NE(0, RegisterClassExA(&wc));
    EXPECT_EQ(0, RegisterClassExA(&wc)) << "registered once";
    HWND hwnd = CreateWindowExA(0, "ansi class", "Caption", WS_OVERLAPPEDWINDOW, 30, 40, 320, 240, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    char16_t title[32] = {};
    GetWindowTextW(hwnd, title, 32);
    EXPECT_EQ(std::u16string(u"Caption"), title);
    EXPECT_EQ((LONG_PTR)WS_OVERLAPPEDWINDOW, GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW);

    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(30, placement.rcNormalPosition.left);
    EXPECT_EQ(40 + 240, placement.rcNormalPosition.bottom);
    EXPECT_FALSE(GetWindowPlacement(nullptr, &placement));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA("Ansi Class", nullptr));
}

TEST_F(Win32Ansi, DisplayEnumerationFindsThePrimaryDeviceOrNone)
{
    struct Case
    {
        bool primary;
        DWORD width, height, hz, bits;
    };
    const Case cases[] = {{true, 1920, 1080, 60, 32}, {true, 1024, 768, 75, 16}, {false, 800, 600, 60, 32}};
    for (const Case& c : cases)
    {
        tfWin32SetDisplay(c.primary, c.width, c.height, c.hz, c.bits);
        DISPLAY_DEVICEA device{};
        device.cb = sizeof(device);
        ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 0, &device, 0));
        EXPECT_EQ(c.primary, (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0);
        EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 1, &device, 0)) << "one device";
        DEVMODEA mode{};
        ASSERT_TRUE(EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode));
        EXPECT_EQ(c.width, mode.dmPelsWidth);
        EXPECT_EQ(c.height, mode.dmPelsHeight);
        EXPECT_EQ(c.hz, mode.dmDisplayFrequency);
        EXPECT_EQ(c.bits, mode.dmBitsPerPel);
    }
}
} // namespace
