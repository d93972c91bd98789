#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "tfWin32TestUtil.h"

namespace
{
// A steady clock never jumps when the system time is set, so the measured waits can be trusted.
typedef std::chrono::steady_clock Clock;

class Win32Queue : public tfWin32Test
{};

TEST_F(Win32Queue, MessagesComeInPostOrderAndNoRemoveLeavesThem)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    HWND b = tfMakeWindow(u"QB", tfSilentProc);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(PostMessageW(a, WM_USER + 1, 11, 0));
    ASSERT_TRUE(PostMessageW(b, WM_USER + 2, 22, 0));
    ASSERT_TRUE(PostMessage(a, WM_USER + 3, 33, 0));

    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    // The second look must give the same message, as the first one left it in place.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);

    // Window and range filters skip over what does not match and keep it queued.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 2, msg.message);
    // Both ends of the range belong to it, so equal values pick out exactly one message number.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(33u, msg.wParam);
    // The only message for b is already gone; the one still queued belongs to a and must not be
    // returned here.
    EXPECT_FALSE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));

    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(a, msg.hwnd);
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Queue, PostingToAMissingWindowFails)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    ASSERT_TRUE(DestroyWindow(a));
    // The handle is checked when posting, so a destroyed window is reported to the sender at once.
    EXPECT_FALSE(PostMessageW(a, WM_USER, 0, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    // A null window posts to the thread.
    EXPECT_TRUE(PostMessageW(nullptr, WM_USER, 0, 0));
}

TEST_F(Win32Queue, QuitIsJustAMessage)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    // Posted before the user message, and it also comes out before it: the quit message keeps its
    // place in the queue instead of waiting until the rest is empty.
    PostQuitMessage(7);
    PostMessageW(a, WM_USER, 0, 0);

    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_EQ(nullptr, msg.hwnd);
    // There is no window to call, so dispatching it does nothing and gives 0.
    EXPECT_EQ(0, DispatchMessageW(&msg));
    // The queue goes on after it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER, msg.message);

    PostMessageW(a, WM_USER + 5, 0, 0);
    PostQuitMessage(3);
    // GetMessageW gives 1 for an ordinary message and 0 for WM_QUIT, which is what ends a loop of
    // the usual form. The message is filled in both times, so the exit code can be read from
    // wParam.
    EXPECT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ((UINT)WM_USER + 5, msg.message);
    EXPECT_EQ(0, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(3u, msg.wParam);
}

TEST_F(Win32Queue, TranslateQueuesTheCharacterRightAfterItsKey)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    struct Case
    {
        int vk;
        bool shift;
        bool caps;
        char16_t expected; // 0: no character
    };
    // Shift and Caps Lock together give a small 'q'. Keys without a character, such as F1, the
    // arrows and Shift itself, must leave the queue as it was.
    const Case cases[] = {
        {'A', false, false, u'a'},        {'A', true, false, u'A'},          {'Q', false, true, u'Q'},
        {'Q', true, true, u'q'},          {'5', false, false, u'5'},         {'5', true, false, u'%'},
        {VK_SPACE, false, false, u' '},   {VK_OEM_MINUS, true, false, u'_'}, {VK_NUMPAD7, false, false, u'7'},
        {VK_RETURN, false, false, u'\r'}, {VK_F1, false, false, 0},          {VK_LEFT, true, false, 0},
        {VK_SHIFT, true, false, 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty queue and released keys. The window is made anew after
        // the reset.
        tfWin32Reset();
        a = tfMakeWindow(u"QA", tfSilentProc);
        tfWin32SetKeyState(VK_SHIFT, c.shift);
        if (c.caps)
        {
            // Press and release switch Caps Lock on without leaving it held.
            tfWin32SetKeyState(VK_CAPITAL, true);
            tfWin32SetKeyState(VK_CAPITAL, false);
        }
        PostMessageW(a, WM_KEYDOWN, (WPARAM)c.vk, 1);
        // A second key waits behind the first. The character must be put in front of it, so the
        // next peek tells the two orders apart.
        PostMessageW(a, WM_KEYDOWN, (WPARAM)'Z', 1);
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(c.expected != 0, TranslateMessage(&msg) != FALSE) << c.vk;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        if (c.expected)
        {
            EXPECT_EQ((UINT)WM_CHAR, msg.message) << c.vk;
            EXPECT_EQ((WPARAM)c.expected, msg.wParam) << c.vk;
            // The character takes over lParam from its key message, here the repeat count 1.
            EXPECT_EQ(1, msg.lParam);
        }
        else
        {
            EXPECT_EQ((UINT)WM_KEYDOWN, msg.message) << c.vk;
            EXPECT_EQ((WPARAM)'Z', msg.wParam) << c.vk;
        }
    }
    // Anything but a key-down is left alone.
    MSG up = {a, WM_KEYUP, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&up));
}

TEST_F(Win32Queue, AltKeysBecomeSystemMessages)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    tfWin32InjectKey(a, VK_MENU, true);
    tfWin32InjectKey(a, VK_RETURN, true);
    tfWin32InjectKey(a, VK_RETURN, false);
    tfWin32InjectKey(a, VK_MENU, false);
    tfWin32InjectKey(a, 'X', true);
    // Alt itself counts as a system key both going down and coming up. Once it is released, X
    // arrives as a plain key-down.
    const UINT expected[] = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP, WM_KEYDOWN};
    MSG msg;
    for (UINT want : expected)
    {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(want, msg.message);
        // Bit 29 of lParam says that Alt was held and bit 31 that the key is being released.
        bool alt = (msg.lParam >> 29) & 1;
        EXPECT_EQ(want != WM_KEYDOWN, alt) << msg.wParam;
        EXPECT_EQ(msg.message == WM_SYSKEYUP, ((msg.lParam >> 31) & 1) != 0);
    }
}

TEST_F(Win32Queue, DispatchReachesTheWindowsOwnProcedure)
{
    // Window procedures are plain function pointers and can't capture locals, so their records are
    // static. That makes them outlive a run, hence the clearing below.
    static std::vector<HWND> s_First;
    static std::vector<HWND> s_Second;
    s_First.clear();
    s_Second.clear();
    struct Procs
    {
        static LRESULT CALLBACK First(HWND h, UINT m, WPARAM, LPARAM)
        {
            // Other messages, such as those sent when a window is created, also reach the
            // procedure, so only the posted one is noted.
            if (m == WM_USER)
                s_First.push_back(h);
            return 1;
        }
        static LRESULT CALLBACK Second(HWND h, UINT m, WPARAM, LPARAM)
        {
            if (m == WM_USER)
                s_Second.push_back(h);
            return 2;
        }
    };
    HWND a = tfMakeWindow(u"First", Procs::First);
    HWND b = tfMakeWindow(u"Second", Procs::Second);
    PostMessageW(b, WM_USER, 0, 0);
    PostMessageW(a, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // b was posted to first. Each procedure returns its own number, which shows both which one ran
    // and that DispatchMessageW passes the result on.
    EXPECT_EQ(2, DispatchMessageW(&msg));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(1, DispatchMessageW(&msg));
    EXPECT_EQ(std::vector<HWND>{a}, s_First);
    EXPECT_EQ(std::vector<HWND>{b}, s_Second);

    // A message taken before its window died is dropped.
    PostMessageW(a, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(a);
    // The copy in msg still names the dead window. Dispatch must notice this and give 0 without
    // calling the procedure, so the count stays at 1.
    EXPECT_EQ(0, DispatchMessageW(&msg));
    EXPECT_EQ(1u, s_First.size());
    // And destroying a window drops what was still queued for it.
    PostMessageW(b, WM_USER, 0, 0);
    DestroyWindow(b);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Queue, WaitTimesOutOnAnEmptyQueue)
{
    Clock::time_point start = Clock::now();
    EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT));
    // One millisecond less than asked for leaves room for rounding in the timer.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));
    // A timeout of zero only looks at the queue and comes back at once.
    EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT));
    // Handles cannot be waited on.
    HANDLE h = (HANDLE)1;
    EXPECT_EQ(WAIT_FAILED, MsgWaitForMultipleObjects(1, &h, FALSE, 0, QS_ALLINPUT));
    // A queued message answers at once.
    PostMessageW(nullptr, WM_USER, 0, 0);
    // The long timeout is never used up when the test passes, as the message is already there.
    EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT));
}

TEST_F(Win32Queue, WaitWakesWhenAnotherThreadPosts)
{
    // The post comes from another thread and has no window, yet the main thread receives it: both
    // work on the same queue here.
    std::thread poster([] {
        // Post only once the main thread is really blocked in the wait.
        while (tfWin32GetBlockedWaiters() == 0)
            std::this_thread::yield();
        PostMessageW(nullptr, WM_USER + 9, 0, 0);
    });
    Clock::time_point start = Clock::now();
    DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT);
    // Joined before any check, since destroying a thread object that is still joinable ends the
    // process.
    poster.join();
    EXPECT_EQ(WAIT_OBJECT_0, result);
    // Far below the timeout of 10 seconds, so the wait was ended by the post and didn't just run
    // out.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 9, msg.message);
}

TEST_F(Win32Queue, GetMessageBlocksUntilAPost)
{
    std::thread poster([] {
        // Without this the post could come first, and GetMessageW would find it waiting without
        // ever blocking.
        while (tfWin32GetBlockedWaiters() == 0)
            std::this_thread::yield();
        PostMessageW(nullptr, WM_USER + 4, 0, 0);
    });
    MSG msg;
    EXPECT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ((UINT)WM_USER + 4, msg.message);
}

TEST_F(Win32Queue, QuitAfterThreeFramesClosesTheWindow)
{
    tfWin32SetQuitAfterFrames(3);
    HWND a = tfMakeWindow(u"QA", tfRecordingProc);
    // Called for its side effect too: it registers the class that the child window needs. The
    // window it makes is the second top-level one.
    ASSERT_NE(nullptr, tfMakeWindow(u"QChild", tfSilentProc));
    HWND child = CreateWindowExW(0, u"QChild", u"child", WS_CHILD, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
    ASSERT_TRUE(a && child);
    MSG msg;
    // Each peek that finds nothing counts as one frame, with or without removal. The third empty
    // one still returns nothing, and the close messages appear from the fourth peek on.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "WM_CLOSE came too early";
    EXPECT_EQ(3u, tfWin32GetFrameCount());

    // Only the top-level windows with a procedure are asked to close (two here).
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_CLOSE, msg.message);
    EXPECT_EQ(a, msg.hwnd);
    MSG other;
    ASSERT_TRUE(PeekMessageW(&other, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_CLOSE, other.message);
    // The child gets no message of its own; it goes down together with its parent below.
    EXPECT_NE(child, other.hwnd);
    // Handling WM_CLOSE destroys the window and leads to the WM_QUIT found next. The second close
    // message is taken but not dispatched.
    DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(child));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);

    // It happens once: later empty frames post nothing more.
    HWND b = tfMakeWindow(u"QA", tfRecordingProc);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(IsWindow(b));
}

TEST_F(Win32Queue, CloseSignalsCloseTheWindowsAtTheNextPeek)
{
    const int signals[] = {SIGTERM, SIGINT};
    for (int sig : signals)
    {
        // Clears the quit message state and windows of the previous signal, and the record is
        // emptied so that the WM_DESTROY count covers one round.
        tfWin32Reset();
        tfRecorded().clear();
        HWND a = tfMakeWindow(u"QA", tfRecordingProc);
        tfWin32InstallCloseSignals();
        // Raise returns only after the handler has run, so the handler can be removed right away;
        // the request stays pending until the next peek. With no handler in place these signals
        // would end the test program.
        raise(sig);
        tfWin32RemoveCloseSignals();
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << sig;
        EXPECT_EQ((UINT)WM_CLOSE, msg.message);
        DispatchMessageW(&msg);
        EXPECT_FALSE(IsWindow(a));
        EXPECT_EQ(1u, tfRecordedOf(WM_DESTROY).size());
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ((UINT)WM_QUIT, msg.message);
    }
}

TEST_F(Win32Queue, SignalWakesAWaitingLoop)
{
    tfMakeWindow(u"QA", tfRecordingProc);
    tfWin32InstallCloseSignals();
    raise(SIGTERM);
    tfWin32RemoveCloseSignals();
    // The signal arrived before the wait began, so the pending close must count as input and end
    // the wait at once.
    EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT));
}

TEST_F(Win32Queue, KeyStateFollowsDispatchedKeys)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    tfWin32InjectKey(a, VK_SHIFT, true);
    tfWin32InjectKey(a, 'A', true);
    // Posted but not handled: only the async state knows.
    EXPECT_GE(GetKeyState('A'), 0);
    // A negative result means the top bit of the 16-bit value is set, that is, the key is down.
    EXPECT_LT(GetAsyncKeyState('A'), 0);

    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    // The general Shift key also marks the left one as held.
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_LT(GetKeyState('A'), 0);
    // Two keys were pressed but only one makes a character. It is a capital because Shift had been
    // dispatched before A was translated.
    ASSERT_EQ(1u, tfRecordedOf(WM_CHAR).size());
    EXPECT_EQ((WPARAM)u'A', tfRecordedOf(WM_CHAR)[0].wParam);

    tfWin32InjectKey(a, 'A', false);
    tfWin32InjectKey(a, VK_SHIFT, false);
    // Releases make no characters, so TranslateMessage isn't needed in this loop.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_GE(GetKeyState('A'), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);

    // The low bit toggles with each press.
    EXPECT_EQ(0, GetKeyState(VK_CAPITAL) & 1);
    // The first press switches Caps Lock on and the second switches it off; the releases in
    // between don't change it.
    for (int i = 0; i < 2; ++i)
    {
        tfWin32InjectKey(a, VK_CAPITAL, true);
        tfWin32InjectKey(a, VK_CAPITAL, false);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        EXPECT_EQ(i == 0 ? 1 : 0, GetKeyState(VK_CAPITAL) & 1);
    }
}

TEST_F(Win32Queue, HeldKeyRepeatsCarryThePreviousStateBit)
{
    HWND a = tfMakeWindow(u"QA", tfSilentProc);
    tfWin32InjectKey(a, 'W', true);
    // No release lies between the two presses, so the second is a repeat. Bit 30 of lParam tells
    // whether the key was already down: 0 for the first and 1 for the second.
    tfWin32InjectKey(a, 'W', true);
    MSG first, second;
    ASSERT_TRUE(PeekMessageW(&first, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&second, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(0, (first.lParam >> 30) & 1);
    EXPECT_EQ(1, (second.lParam >> 30) & 1);
}

TEST_F(Win32Queue, InjectedMouseMessagesCarryPositionsAndButtons)
{
    // The window starts at (100, 200) and has no frame, so client and screen positions differ by
    // exactly that much.
    HWND a = tfMakeWindow(u"QA", tfSilentProc, WS_POPUP, 100, 200, 300, 300);
    tfWin32InjectMouse(a, WM_LBUTTONDOWN, 15, 25, 0);
    tfWin32InjectMouse(a, WM_MOUSEWHEEL, 5, 6, -120);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_LBUTTONDOWN, msg.message);
    // Button messages carry client positions, so the injected 15 and 25 come back unchanged.
    EXPECT_EQ(15, GET_X_LPARAM(msg.lParam));
    EXPECT_EQ(25, GET_Y_LPARAM(msg.lParam));
    EXPECT_EQ((WPARAM)MK_LBUTTON, msg.wParam);
    DispatchMessageW(&msg);
    // The button follows the same rule as the keys: GetKeyState knows it once the message has been
    // dispatched.
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);

    // The wheel carries a signed delta and a screen position.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(-120, GET_WHEEL_DELTA_WPARAM(msg.wParam));
    // Injected at (5, 6) in the window, which is (105, 206) on the screen. GetCursorPos must
    // report the same point, as the wheel was the last mouse input.
    EXPECT_EQ(105, GET_X_LPARAM(msg.lParam));
    EXPECT_EQ(206, GET_Y_LPARAM(msg.lParam));
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(105, cursor.x);
    EXPECT_EQ(206, cursor.y);
}
} // namespace
