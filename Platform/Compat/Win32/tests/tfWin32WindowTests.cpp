#include <gtest/gtest.h>

#include "tfWin32TestUtil.h"

namespace
{
class Win32Window : public tfWin32Test
{};

// What CreateProbe saw during the last WM_CREATE. The two texts are copies, because the pointers
// inside the create structure are only good while that message is being handled.
struct CreateSeen
{
    bool windowExisted = false;
    CREATESTRUCTW cs = {};
    std::u16string className;
    std::u16string title;
};
// Shared by the probe and its test. Its address has a second use: passed as the creation
// parameter, it tells the probe to refuse the window.
CreateSeen g_CreateSeen;

// Copies the creation data and then hands over to tfRecordingProc. A refused WM_CREATE returns
// early and is not recorded, but the WM_DESTROY that follows is.
LRESULT CALLBACK CreateProbe(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
    {
        g_CreateSeen.windowExisted = IsWindow(hwnd) != FALSE;
        g_CreateSeen.cs = *(CREATESTRUCTW*)lParam;
        g_CreateSeen.className = g_CreateSeen.cs.lpszClass;
        g_CreateSeen.title = g_CreateSeen.cs.lpszName;
        // A parameter asking for it makes creation fail.
        if (g_CreateSeen.cs.lpCreateParams == (void*)&g_CreateSeen)
            return -1;
    }
    return tfRecordingProc(hwnd, msg, wParam, lParam);
}

TEST_F(Win32Window, CreateSendsCreateWithTheCallersParameter)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = CreateProbe;
    wc.lpszClassName = u"Probe";
    ASSERT_NE(0, RegisterClassExW(&wc));
    int marker = 0;
    // The class was registered as "Probe" and is asked for as "probe", so the lookup must ignore
    // case. The procedure still gets the caller's spelling, as checked below.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, u"probe", u"Title", WS_POPUP, 3, 4, 50, 60, nullptr, nullptr, nullptr,
                                &marker);
    ASSERT_NE(nullptr, hwnd);
    EXPECT_TRUE(g_CreateSeen.windowExisted);
    EXPECT_EQ(&marker, g_CreateSeen.cs.lpCreateParams);
    EXPECT_EQ(3, g_CreateSeen.cs.x);
    EXPECT_EQ(4, g_CreateSeen.cs.y);
    EXPECT_EQ(50, g_CreateSeen.cs.cx);
    EXPECT_EQ(60, g_CreateSeen.cs.cy);
    EXPECT_EQ((LONG)WS_POPUP, g_CreateSeen.cs.style);
    EXPECT_EQ((DWORD)WS_EX_TOOLWINDOW, g_CreateSeen.cs.dwExStyle);
    EXPECT_EQ(u"probe", g_CreateSeen.className);
    EXPECT_EQ(u"Title", g_CreateSeen.title);
    EXPECT_EQ(hwnd, FindWindowW(u"PROBE", nullptr));
    EXPECT_EQ(hwnd, FindWindowW(nullptr, u"Title"));

    // -1 from WM_CREATE: no window, and the procedure saw its WM_DESTROY.
    tfRecorded().clear();
    HWND failed = CreateWindowExW(0, u"Probe", u"X", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, &g_CreateSeen);
    EXPECT_EQ(nullptr, failed);
    EXPECT_EQ(1u, tfRecordedOf(WM_DESTROY).size());
    // The first window is still there, so a count of 1 shows that the refused one left nothing
    // behind.
    EXPECT_EQ(1, tfWin32GetWindowCount());

    EXPECT_EQ(nullptr, CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_WND_CLASS, GetLastError());
}

TEST_F(Win32Window, ClassesAreUniqueAndHeldByTheirWindows)
{
    HWND hwnd = tfMakeWindow(u"Owned", tfSilentProc);
    ASSERT_NE(nullptr, hwnd);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = tfSilentProc;
    // Differs from the registered name in case alone, so it counts as a duplicate.
    wc.lpszClassName = u"OWNED";
    EXPECT_EQ(0, RegisterClassExW(&wc));
    EXPECT_EQ((DWORD)ERROR_CLASS_ALREADY_EXISTS, GetLastError());
    // A structure without its size is refused, even though the new name is free.
    wc.cbSize = 0;
    wc.lpszClassName = u"Other";
    EXPECT_EQ(0, RegisterClassExW(&wc));

    EXPECT_FALSE(UnregisterClassW(u"Owned", nullptr));
    EXPECT_EQ((DWORD)ERROR_CLASS_HAS_WINDOWS, GetLastError());
    // The window holds its class, so the class can be removed only after this. The second removal
    // then finds nothing.
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(u"owned", nullptr));
    EXPECT_FALSE(UnregisterClassW(u"Owned", nullptr));
    EXPECT_EQ((DWORD)ERROR_CLASS_DOES_NOT_EXIST, GetLastError());
}

TEST_F(Win32Window, CloseGoesThroughDefWindowProcToDestroy)
{
    struct Case
    {
        UINT msg;
        WPARAM wParam;
    };
    // Windows keeps the low four bits of a system command for itself, so they must be masked off
    // before comparing: 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
    const Case cases[] = {{WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_SYSCOMMAND, SC_CLOSE | 0x3}};
    for (const Case& c : cases)
    {
        // Each case needs a fresh start, as the checks below expect exactly one WM_DESTROY and one
        // WM_CLOSE, and a quit message at the head of the queue.
        tfWin32Reset();
        tfRecorded().clear();
        HWND hwnd = tfMakeWindow(u"Closing", tfRecordingProc);
        SendMessageW(hwnd, c.msg, c.wParam, 0);
        EXPECT_FALSE(IsWindow(hwnd));
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(1u, tfRecordedOf(WM_DESTROY).size());
        EXPECT_EQ(hwnd, tfRecordedOf(WM_DESTROY)[0].hwnd);
        // WM_DESTROY came after WM_CLOSE.
        ASSERT_EQ(1u, tfRecordedOf(WM_CLOSE).size());
        MSG msg;
        // tfRecordingProc posts the quit message when it sees WM_DESTROY, so finding it shows that
        // the whole chain ran.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ((UINT)WM_QUIT, msg.message);
    }
    // Other messages are answered 0 and change nothing.
    HWND hwnd = tfMakeWindow(u"Closing", tfRecordingProc);
    EXPECT_EQ(0, DefWindowProcW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0));
    EXPECT_EQ(0, DefWindowProcW(hwnd, WM_USER, 1, 2));
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(Win32Window, MinimiseAndRestoreSendSizes)
{
    // A plain popup has no frame, so the client size equals the 320 x 200 given here.
    HWND hwnd = tfMakeWindow(u"Sizing", tfRecordingProc, WS_POPUP, 0, 0, 320, 200);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    RECT rc;
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(0, rc.right);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
    // The same round trip by the other route; both must send the same two sizes.
    ShowWindow(hwnd, SW_MINIMIZE);
    ShowWindow(hwnd, SW_RESTORE);

    std::vector<tfRecordedMessage> sizes = tfRecordedOf(WM_SIZE);
    ASSERT_EQ(4u, sizes.size());
    const WPARAM kinds[] = {SIZE_MINIMIZED, SIZE_RESTORED, SIZE_MINIMIZED, SIZE_RESTORED};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kinds[i], sizes[i].wParam) << i;
        // A minimised window reports a size of 0 x 0, and restoring brings back the full client
        // size.
        bool restored = kinds[i] == SIZE_RESTORED;
        EXPECT_EQ(restored ? 320 : 0, LOWORD(sizes[i].lParam)) << i;
        EXPECT_EQ(restored ? 200 : 0, HIWORD(sizes[i].lParam)) << i;
    }
    // The window was made without WS_VISIBLE, so it is the minimising and restoring that made it
    // visible, in the style bits too.
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(Win32Window, FrameSizesMatchBetweenAdjustAndClientRect)
{
    // A style and what its frame adds on each side. The caption accounts for 23 of the top inset:
    // 8 + 23 = 31 for the sizable frame and 3 + 23 = 26 for the thin one.
    struct Case
    {
        DWORD style;
        int left, top, right, bottom; // insets
    };
    const Case cases[] = {
        {WS_POPUP, 0, 0, 0, 0},
        {WS_POPUP | WS_SYSMENU, 0, 0, 0, 0},
        {WS_POPUP | WS_BORDER, 1, 1, 1, 1},
        {WS_OVERLAPPEDWINDOW, 8, 31, 8, 8},
        {WS_OVERLAPPED, 3, 26, 3, 3},
    };
    for (const Case& c : cases)
    {
        // A client area of 800 x 600 at (100, 100). For WS_OVERLAPPEDWINDOW the outer rectangle
        // becomes (92, 69) to (908, 708), or 816 x 639.
        RECT r = {100, 100, 900, 700};
        ASSERT_TRUE(AdjustWindowRect(&r, c.style, FALSE));
        EXPECT_EQ(100 - c.left, r.left) << std::hex << c.style;
        EXPECT_EQ(100 - c.top, r.top) << std::hex << c.style;
        EXPECT_EQ(900 + c.right, r.right) << std::hex << c.style;
        EXPECT_EQ(700 + c.bottom, r.bottom) << std::hex << c.style;

        tfWin32Reset();
        // Feeds the adjusted rectangle back into creation. The client area must then come out as
        // the 800 x 600 started from, so both directions have to use the same insets.
        HWND hwnd = tfMakeWindow(u"Frame", tfSilentProc, c.style, r.left, r.top, r.right - r.left, r.bottom - r.top);
        RECT client, window;
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &window);
        EXPECT_EQ(800, client.right);
        EXPECT_EQ(600, client.bottom);
        EXPECT_EQ(r.left, window.left);
        EXPECT_EQ(r.bottom, window.bottom);
        POINT p = {0, 0};
        ClientToScreen(hwnd, &p);
        // The client corner returns to (100, 100) for each style, as the frame grows outwards from
        // it.
        EXPECT_EQ(100, p.x);
        EXPECT_EQ(100, p.y);
        ScreenToClient(hwnd, &p);
        EXPECT_EQ(0, p.x);
        EXPECT_EQ(0, p.y);
    }
    RECT menu = {0, 0, 10, 10};
    AdjustWindowRect(&menu, WS_POPUP, TRUE);
    // A menu bar adds 20 above the client area, even for a style with no frame.
    EXPECT_EQ(-20, menu.top);
}

TEST_F(Win32Window, SetWindowPosMovesSizesAndRaises)
{
    HWND hwnd = tfMakeWindow(u"Pos", tfRecordingProc, WS_POPUP, 0, 0, 100, 100);
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 5, 6, 70, 80, 0));
    RECT r;
    GetWindowRect(hwnd, &r);
    // The size is added to the position: 5 + 70 = 75 and 6 + 80 = 86.
    EXPECT_EQ((RECT{5, 6, 75, 86}).right, r.right);
    EXPECT_EQ(86, r.bottom);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_EQ(1u, tfRecordedOf(WM_SIZE).size());
    EXPECT_EQ(MAKELPARAM(70, 80), tfRecordedOf(WM_SIZE)[0].lParam);

    // Flags keep what they name.
    SetWindowPos(hwnd, HWND_NOTOPMOST, 50, 50, 1, 1, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(50, r.left);
    EXPECT_EQ(120, r.right);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(1u, tfRecordedOf(WM_SIZE).size());

    // The full-screen switch changes the style; the client area follows.
    SetWindowLongPtrW(hwnd, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The new frame takes 8 + 8 from the width and 31 + 8 from the height, which leaves 800 x 600.
    SetWindowPos(hwnd, nullptr, 0, 0, 816, 639, SWP_NOZORDER);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(800, client.right);
    EXPECT_EQ(600, client.bottom);
    // A handle that belongs to no window must be refused.
    EXPECT_FALSE(SetWindowPos((HWND)(uintptr_t)0x12340, nullptr, 0, 0, 1, 1, 0));
}

TEST_F(Win32Window, LongPtrSlotsKeepTheirValues)
{
    HWND hwnd = tfMakeWindow(u"Longs", tfSilentProc, WS_POPUP);
    // Setting returns the value that was there before: 0 for a fresh slot, then 1234.
    EXPECT_EQ(0, SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1234));
    EXPECT_EQ(1234, SetWindowLongPtrW(hwnd, GWLP_USERDATA, 99));
    EXPECT_EQ(99, GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    EXPECT_EQ((LONG_PTR)WS_POPUP, GetWindowLongPtrW(hwnd, GWL_STYLE));
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
    EXPECT_EQ((LONG_PTR)WS_EX_LAYERED, GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    EXPECT_EQ((LONG_PTR)tfSilentProc, GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    // Extra bytes of the class (16 here).
    SetWindowLongPtrW(hwnd, 8, -5);
    EXPECT_EQ(-5, GetWindowLongPtrW(hwnd, 8));
    // A value is 8 bytes long, so offset 8 is the last that fits into the 16. From offset 9 it
    // would end one byte too far, and the call answers 0 with an error.
    EXPECT_EQ(0, GetWindowLongPtrW(hwnd, 9));
    EXPECT_EQ((DWORD)ERROR_INVALID_INDEX, GetLastError());
}

TEST_F(Win32Window, UpdatePaintsOnlyVisibleWindows)
{
    HWND hwnd = tfMakeWindow(u"Paint", tfSilentProc, WS_POPUP);
    UpdateWindow(hwnd);
    EXPECT_TRUE(tfRecordedOf(WM_PAINT).empty());
    // ShowWindow returns whether the window was visible before the call, not whether it worked, so
    // the first call answers FALSE and the second TRUE.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
    UpdateWindow(hwnd);
    EXPECT_EQ(1u, tfRecordedOf(WM_PAINT).size());
    ShowWindow(hwnd, SW_HIDE);
    UpdateWindow(hwnd);
    // Still the one paint from before: a hidden window gets none.
    EXPECT_EQ(1u, tfRecordedOf(WM_PAINT).size());
}

TEST_F(Win32Window, FocusMovesWithMessages)
{
    HWND a = tfMakeWindow(u"Focus", tfSilentProc);
    // Registering the class a second time is refused, but tfMakeWindow accepts that and uses the
    // existing one.
    HWND b = tfMakeWindow(u"Focus", tfSilentProc);
    // Creating the windows gave neither of them the focus, so there is no previous owner to return
    // and no WM_KILLFOCUS.
    EXPECT_EQ(nullptr, SetFocus(a));
    EXPECT_EQ(a, SetFocus(b));
    EXPECT_EQ(b, GetFocus());
    ASSERT_EQ(1u, tfRecordedOf(WM_KILLFOCUS).size());
    EXPECT_EQ(a, tfRecordedOf(WM_KILLFOCUS)[0].hwnd);
    EXPECT_EQ(2u, tfRecordedOf(WM_SETFOCUS).size());
    DestroyWindow(b);
    // Destroying the window with the focus leaves nobody with it; it does not pass to the other
    // window.
    EXPECT_EQ(nullptr, GetFocus());
}

TEST_F(Win32Window, DesktopAndCursorStayOnTheVirtualScreen)
{
    EXPECT_EQ(1920, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(1080, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(1920, GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_LT(GetSystemMetrics(SM_CYFULLSCREEN), 1080);
    EXPECT_GT(GetSystemMetrics(SM_CYFULLSCREEN), 900);

    POINT p;
    // Positions outside the screen are pulled to its edge. The last column is 1919, one less than
    // the width.
    SetCursorPos(5000, -20);
    GetCursorPos(&p);
    EXPECT_EQ(1919, p.x);
    EXPECT_EQ(0, p.y);
    RECT clip = {100, 100, 200, 150};
    // Setting the clip moves the cursor at once, from (1919, 0) to (199, 100). The right and
    // bottom edges lie outside the rectangle.
    ClipCursor(&clip);
    GetCursorPos(&p);
    EXPECT_EQ(199, p.x);
    EXPECT_EQ(100, p.y);
    // Later moves are held in the clip as well: (0, 1000) becomes (100, 149).
    SetCursorPos(0, 1000);
    GetCursorPos(&p);
    EXPECT_EQ(100, p.x);
    EXPECT_EQ(149, p.y);
    // Null lifts the clip, so the same position is now taken as given.
    ClipCursor(nullptr);
    SetCursorPos(0, 1000);
    GetCursorPos(&p);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(1000, p.y);

    // ShowCursor changes a counter that starts at 0 and returns its new value.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(0, ShowCursor(TRUE));
    RECT r = {0, 0, 10, 10};
    // The left and top edges belong to the rectangle, the right and bottom ones do not: y = 9 is
    // inside, x = 10 is outside.
    EXPECT_TRUE(PtInRect(&r, POINT{0, 9}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 5}));
}
} // namespace
