// The SDL window back end under a virtual X display the fixture starts: windows open on the
// display, and real X events (XTest) arrive as the messages the injection functions make.
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfXvfbDisplay.h"
#include "tfWin32TestUtil.h"

namespace
{
// A steady clock, so a change of the system time can neither cut short nor stretch the waits
// below.
typedef std::chrono::steady_clock Clock;

// Both ranges include their end values. WM_CHAR lies in the key range and WM_MOUSEWHEEL in the
// mouse range, so characters and wheel turns count as input, while focus, size and paint messages
// do not.
bool IsInput(UINT msg)
{
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

// The messages of the kinds keep(msg) accepts, in order.
template <class Keep>
std::vector<tfRecordedMessage> Filtered(const std::vector<tfRecordedMessage>& all, Keep keep)
{
    // The result is a copy, so a caller may clear the shared record afterwards and still hold what
    // it filtered. The key and mouse tests depend on that.
    std::vector<tfRecordedMessage> out;
    for (const tfRecordedMessage& m : all)
        if (keep(m.msg))
            out.push_back(m);
    return out;
}

std::vector<tfRecordedMessage> InputOf(const std::vector<tfRecordedMessage>& all) { return Filtered(all, IsInput); }

// Runs the message loop as the game does until done() holds for what the window received, or
// three seconds pass.
template <class Done>
bool LoopUntil(Done done)
{
    // done() is asked only when the queue is empty: a removed message is dispatched and the loop
    // goes straight on to the next. A condition that looks for one message therefore also sees
    // those queued behind it, such as the WM_CHAR that TranslateMessage posts after a key down.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end)
    {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&m);
            DispatchMessageW(&m);
            continue;
        }
        if (done(tfRecorded()))
            return true;
        // An empty queue may just mean that the X server has not delivered yet, so the loop naps
        // for 5 ms instead of spinning. The next PeekMessageW gives the back end another chance to
        // fetch events.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, since the last messages dispatched may have met the
    // condition without done() having been asked again.
    return done(tfRecorded());
}

bool Received(const std::vector<tfRecordedMessage>& all, UINT msg)
{
    for (const tfRecordedMessage& m : all)
        if (m.msg == msg)
            return true;
    return false;
}

size_t InputCount(const std::vector<tfRecordedMessage>& all) { return InputOf(all).size(); }

// Compares kind, wParam and lParam position by position. The window handle is left out, and a
// failure names the case and the index of the message.
void ExpectSameMessages(const std::vector<tfRecordedMessage>& real, const std::vector<tfRecordedMessage>& injected,
                        const std::string& what)
{
    // Must be the fatal form: it leaves this function when the counts differ, so the loop cannot
    // index past the end of the shorter list. The calling test itself carries on.
    ASSERT_EQ(real.size(), injected.size()) << what;
    for (size_t i = 0; i < real.size(); ++i)
    {
        EXPECT_EQ(real[i].msg, injected[i].msg) << what << " #" << i;
        EXPECT_EQ(real[i].wParam, injected[i].wParam) << what << " #" << i;
        EXPECT_EQ(real[i].lParam, injected[i].lParam) << what << " #" << i;
    }
}

// Gives each test its own virtual display with the SDL back end selected. A test that needs input
// calls OpenFocusedWindow first, which fills m_uXWindow and m_Origin and leaves the record empty.
class SdlWindow : public tfWin32Test
{
protected:
    void SetUp() override
    {
        // The base reset comes first; run later, it would act on a back end already chosen for
        // this test.
        tfWin32Test::SetUp();
        TF_START_XVFB_OR_SKIP(m_Display, 1024, 768);
        // The back end is asked for by name, because "auto" may settle for headless and the tests
        // would then wait for events that cannot come.
        ASSERT_TRUE(tfWin32SelectWindowBackend("sdl"));
        ASSERT_STREQ(tfWin32GetWindowBackendName(), "sdl");
    }

    void TearDown() override
    {
        // The reset runs while the X server is still up, since losing the server under an open
        // connection is a fatal error for an X client. GoogleTest calls TearDown even when SetUp
        // skipped or failed, so both calls must cope with a display that did not start.
        tfWin32Reset();
        m_Display.Stop();
    }

    // A shown, focused window of client size 640 x 480 at (50, 60) and its X window.
    HWND OpenFocusedWindow(const char16_t* title = u"Test")
    {
        // The wanted client area, which AdjustWindowRect widens to the outer rectangle that window
        // creation expects. With the frame of this style (8 left, 31 top, 8 right, 8 bottom) it
        // becomes (42, 29) to (698, 548), so the window is made 656 x 519.
        RECT r{50, 60, 50 + 640, 60 + 480};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        HWND hwnd = tfMakeWindow(u"SdlTestClass", tfRecordingProc, WS_OVERLAPPEDWINDOW, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top);
        // The caption is how the X window is found below, so it has to be set before the search
        // and be the only one of its kind on the display.
        SetWindowTextW(hwnd, title);
        ShowWindow(hwnd, SW_SHOW);
        // Cleared first, so that a search that finds nothing leaves 0 for the check below and not
        // the id from an earlier call.
        m_uXWindow = 0;
        // The condition also does the work: it stores the id it finds. It goes on until the window
        // is mapped, as X refuses the input focus to a window that is not viewable.
        LoopUntil([&](const std::vector<tfRecordedMessage>&) {
            m_uXWindow = m_Display.FindWindow(tfTestUtf8(title));
            return m_uXWindow != 0 && m_Display.IsMapped(m_uXWindow);
        });
        EXPECT_NE(m_uXWindow, 0u);
        // X sends key events to the window with the input focus, so the tests set it through the
        // display and wait until WM_SETFOCUS shows that the back end has noticed.
        m_Display.Focus(m_uXWindow);
        LoopUntil([](const std::vector<tfRecordedMessage>& all) { return Received(all, WM_SETFOCUS); });
        POINT origin{0, 0};
        // The origin is asked for, not assumed to be (50, 60), so pointer positions built from it
        // follow the window if it ends up elsewhere.
        ClientToScreen(hwnd, &origin);
        m_Origin = origin;
        // Drops the messages of creation, showing and focus, so that the counts in the tests start
        // from zero.
        tfRecorded().clear();
        return hwnd;
    }

    // Encodes each UTF-16 unit by itself into one, two or three bytes, so the text must stay
    // within the Basic Multilingual Plane. U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3
    // and 0x80 | 0x29 gives 0xA9.
    static std::string tfTestUtf8(const char16_t* text)
    {
        std::string out;
        for (; *text; ++text)
        {
            const char16_t c = *text;
            if (c < 0x80)
                out += (char)c;
            else if (c < 0x800)
            {
                out += (char)(0xC0 | (c >> 6));
                out += (char)(0x80 | (c & 0x3F));
            }
            else
            {
                out += (char)(0xE0 | (c >> 12));
                out += (char)(0x80 | ((c >> 6) & 0x3F));
                out += (char)(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    tfXvfbDisplay m_Display;
    // The X id of the window OpenFocusedWindow made last, or 0 when none was found.
    unsigned long m_uXWindow = 0;
    // Top left corner of the client area on the screen. Adding a client position to it gives the
    // place to move the X pointer to.
    POINT m_Origin{0, 0};
};

TEST_F(SdlWindow, OpensHiddenThenShownAtItsClientSizeWithItsCaption)
{
    RECT r{0, 0, 800, 600};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd =
        tfMakeWindow(u"SdlTestClass", tfRecordingProc, WS_OVERLAPPEDWINDOW, 20, 30, r.right - r.left, r.bottom - r.top);
    ASSERT_NE(hwnd, nullptr);
    // A caption beyond ASCII arrives as UTF-8.
    SetWindowTextW(hwnd, u"Townforge \u00E9t\u00E9");
    unsigned long x = 0;
    // Stores the id while testing it, so x keeps the match or stays 0 after the time limit. The
    // caption is searched as UTF-8 bytes, which this source file must therefore be saved and
    // compiled as.
    LoopUntil([&](const std::vector<tfRecordedMessage>&) { return (x = m_Display.FindWindow("Townforge été")) != 0; });
    ASSERT_NE(x, 0u) << "no X window with the caption";
    EXPECT_FALSE(m_Display.IsMapped(x)) << "shown before ShowWindow";
    // True before ShowWindow: this call tells whether the window has a counterpart on the display,
    // not whether that one is visible. The mapped state checked above is the visible part.
    EXPECT_TRUE(tfWin32IsWindowShown(hwnd));

    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(LoopUntil([&](const std::vector<tfRecordedMessage>&) { return m_Display.IsMapped(x); }));
    int width = 0, height = 0;
    ASSERT_TRUE(m_Display.GetSize(x, &width, &height));
    // The X window has the size of the client area. The outer size asked for was 816 x 639, so
    // these checks would fail if the frame were counted in.
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // A child window and a top-level window without a caption stay off the display.
    HWND child = CreateWindowExW(0, u"SdlTestClass", u"Child", WS_CHILD, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
    HWND bare = CreateWindowExW(0, u"SdlTestClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(tfWin32IsWindowShown(child));
    EXPECT_FALSE(tfWin32IsWindowShown(bare));

    DestroyWindow(hwnd);
    EXPECT_FALSE(tfWin32IsWindowShown(hwnd));
    // The X server handles the removal in its own time, so the test polls until the caption is
    // gone.
    EXPECT_TRUE(
        LoopUntil([&](const std::vector<tfRecordedMessage>&) { return m_Display.FindWindow("Townforge été") == 0; }));
}

// One key as the display knows it and as the injection takes it. vk is the argument for
// tfWin32InjectKey, not an expected wParam: the test compares the two recordings with each other.
// group serves only the failure text.
struct KeyCase
{
    const char* group;
    unsigned long keysym;
    int vk;
};

// Every mapped key group, each key pressed and released on the display and then injected.
const KeyCase kKeyCases[] = {
    {"letter", XK_a, 'A'},
    {"letter", XK_z, 'Z'},
    {"digit", XK_0, '0'},
    {"digit", XK_7, '7'},
    {"function key", XK_F1, VK_F1},
    {"function key", XK_F12, VK_F12},
    {"arrow", XK_Left, VK_LEFT},
    {"arrow", XK_Up, VK_UP},
    {"arrow", XK_Right, VK_RIGHT},
    {"arrow", XK_Down, VK_DOWN},
    {"escape", XK_Escape, VK_ESCAPE},
    {"return", XK_Return, VK_RETURN},
    {"space", XK_space, VK_SPACE},
    {"shift", XK_Shift_L, VK_LSHIFT},
    {"shift", XK_Shift_R, VK_RSHIFT},
    {"ctrl", XK_Control_L, VK_LCONTROL},
    {"ctrl", XK_Control_R, VK_RCONTROL},
    {"alt", XK_Alt_L, VK_LMENU},
    {"keypad", XK_KP_0, VK_NUMPAD0},
    {"keypad", XK_KP_9, VK_NUMPAD9},
    {"keypad", XK_KP_Add, VK_ADD},
    {"keypad", XK_KP_Enter, VK_RETURN},
};

// Takes in the system variants because Alt is reported through them. WM_CHAR is left out, so a key
// that types text still counts as two messages.
bool IsKey(UINT msg) { return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP; }

std::vector<tfRecordedMessage> KeysOf(const std::vector<tfRecordedMessage>& all) { return Filtered(all, IsKey); }

TEST_F(SdlWindow, KeysOnTheDisplayArriveAsTheInjectedKeyMessages)
{
    HWND hwnd = OpenFocusedWindow();
    for (const KeyCase& k : kKeyCases)
    {
        const std::string what = std::string(k.group) + " vk " + std::to_string(k.vk);
        // Starts each key from an empty record, so the wait for two messages cannot be met by the
        // key before.
        tfRecorded().clear();
        ASSERT_TRUE(m_Display.Key(k.keysym, true)) << what << ": no key code on the display";
        // The release also matters for the cases that follow: a Shift, Ctrl or Alt left down would
        // change the messages of the next key.
        ASSERT_TRUE(m_Display.Key(k.keysym, false));
        // Two messages, the down and the up.
        EXPECT_TRUE(LoopUntil([](const std::vector<tfRecordedMessage>& all) { return KeysOf(all).size() >= 2; }))
            << what;
        const std::vector<tfRecordedMessage> real = KeysOf(tfRecorded());

        // The real messages are already copied, so the record can be emptied and used again for
        // the injected pair. Without this the second list would hold both.
        tfRecorded().clear();
        tfWin32InjectKey(hwnd, k.vk, true);
        tfWin32InjectKey(hwnd, k.vk, false);
        LoopUntil([](const std::vector<tfRecordedMessage>& all) { return KeysOf(all).size() >= 2; });
        ExpectSameMessages(real, KeysOf(tfRecorded()), what);
    }
}

TEST_F(SdlWindow, TypedTextArrivesAsCharactersOnceEach)
{
    OpenFocusedWindow();
    m_Display.Key(XK_a, true);
    m_Display.Key(XK_a, false);
    // Shift stays down around the b, so the character must come out as a capital. The key and its
    // shift state have to reach the text path together.
    m_Display.Key(XK_Shift_L, true);
    m_Display.Key(XK_b, true);
    m_Display.Key(XK_b, false);
    m_Display.Key(XK_Shift_L, false);
    m_Display.Key(XK_4, true);
    m_Display.Key(XK_4, false);
    // Return makes its control character through TranslateMessage, as without a display.
    m_Display.Key(XK_Return, true);
    m_Display.Key(XK_Return, false);
    // Five keys, counting Shift, each with a down and an up, make ten key messages. The queue is
    // empty whenever this is asked, so characters posted along the way are in the record too.
    LoopUntil([&](const std::vector<tfRecordedMessage>& all) { return KeysOf(all).size() >= 10; });
    const std::vector<tfRecordedMessage> chars = Filtered(tfRecorded(), [](UINT msg) { return msg == WM_CHAR; });
    // Four characters from five keys, as Shift types nothing. If text came both from the display
    // and from translating the key down, there would be more.
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].wParam, (WPARAM)u'a');
    EXPECT_EQ(chars[1].wParam, (WPARAM)u'B');
    EXPECT_EQ(chars[2].wParam, (WPARAM)u'4');
    EXPECT_EQ(chars[3].wParam, (WPARAM)u'\r');
    for (const tfRecordedMessage& c : chars)
        EXPECT_EQ(c.lParam, 1);
}

// One X button and the messages it stands for. X reports wheel steps as buttons 4 and 5; for these
// up is 0, meaning no message for the release, and wheel holds the signed turn that is injected.
struct MouseCase
{
    const char* what;
    unsigned button; // X button
    UINT down;
    UINT up;
    int wheel;
};

TEST_F(SdlWindow, MouseOnTheDisplayArrivesAsTheInjectedMouseMessages)
{
    HWND hwnd = OpenFocusedWindow();
    // A move first, so that buttons happen at a known place.
    m_Display.MoveTo(m_Origin.x + 30, m_Origin.y + 40);
    EXPECT_TRUE(LoopUntil([](const std::vector<tfRecordedMessage>& all) { return InputCount(all) >= 1; }));
    const std::vector<tfRecordedMessage> move = InputOf(tfRecorded());
    tfRecorded().clear();
    // The injection takes client coordinates, while the X pointer was moved in screen coordinates.
    // With the origin at (50, 60) the pointer goes to (80, 100), which is the same spot as client
    // (30, 40).
    tfWin32InjectMouse(hwnd, WM_MOUSEMOVE, 30, 40, 0);
    LoopUntil([](const std::vector<tfRecordedMessage>& all) { return InputCount(all) >= 1; });
    ExpectSameMessages(move, InputOf(tfRecorded()), "move");

    const MouseCase cases[] = {
        {"left", 1, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},  {"middle", 2, WM_MBUTTONDOWN, WM_MBUTTONUP, 0},
        {"right", 3, WM_RBUTTONDOWN, WM_RBUTTONUP, 0}, {"wheel up", 4, WM_MOUSEWHEEL, 0, 120},
        {"wheel down", 5, WM_MOUSEWHEEL, 0, -120},
    };
    for (const MouseCase& c : cases)
    {
        tfRecorded().clear();
        m_Display.Button(c.button, true);
        m_Display.Button(c.button, false);
        // A button gives a down and an up. A wheel step gives one message, although the display
        // sends a press and a release for it as well; waiting for two would run into the time
        // limit.
        const size_t count = c.up ? 2 : 1;
        EXPECT_TRUE(LoopUntil([&](const std::vector<tfRecordedMessage>& all) { return InputCount(all) >= count; }))
            << c.what;
        const std::vector<tfRecordedMessage> real = InputOf(tfRecorded());

        tfRecorded().clear();
        tfWin32InjectMouse(hwnd, c.down, 30, 40, c.wheel);
        if (c.up)
            tfWin32InjectMouse(hwnd, c.up, 30, 40, 0);
        LoopUntil([&](const std::vector<tfRecordedMessage>& all) { return InputCount(all) >= count; });
        ExpectSameMessages(real, InputOf(tfRecorded()), c.what);
    }
    POINT cursor{0, 0};
    ASSERT_TRUE(GetCursorPos(&cursor));
    // The cursor position is in screen coordinates, so the origin has to be added to the client
    // position.
    EXPECT_EQ(cursor.x, m_Origin.x + 30);
    EXPECT_EQ(cursor.y, m_Origin.y + 40);
}

TEST_F(SdlWindow, MovesFasterThanTheLoopReadsThemAreOneMessageWithTheLatestPosition)
{
    HWND hwnd = OpenFocusedWindow();
    // The message loop does not run between the moves, so they pile up. The last one, i = 59, goes
    // to client (69, 49), since 59 / 2 is 29.
    for (int i = 0; i < 60; ++i)
        m_Display.MoveTo(m_Origin.x + 10 + i, m_Origin.y + 20 + i / 2);
    // Give SDL time to receive them all; every look at the queue pumps the display's events.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    MSG m;
    int moves = 0;
    LPARAM last = 0;
    // Looks several times with pauses, so that a move that arrives late would still be counted and
    // show up as a second message.
    for (int i = 0; i < 5; ++i)
    {
        // The filter takes mouse moves of this window and leaves other messages in the queue.
        // Nothing is dispatched; the position is read from the message itself.
        while (PeekMessageW(&m, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
        {
            ++moves;
            last = m.lParam;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(last, MAKELPARAM(10 + 59, 20 + 59 / 2));
}

TEST_F(SdlWindow, FocusResizeAndCloseOnTheDisplayArriveAsWindowMessages)
{
    HWND hwnd = OpenFocusedWindow();
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);

    // Giving the focus to the root window takes it away from the test window without the need for
    // a second one.
    m_Display.FocusRoot();
    EXPECT_TRUE(LoopUntil([](const std::vector<tfRecordedMessage>& all) { return Received(all, WM_KILLFOCUS); }));
    const std::vector<tfRecordedMessage> lost = tfRecordedOf(WM_ACTIVATE);
    ASSERT_EQ(lost.size(), 1u);
    // The low word holds the activation state; the high word is kept apart because it tells
    // whether the window is minimised.
    EXPECT_EQ(LOWORD(lost[0].wParam), WA_INACTIVE);
    EXPECT_EQ(GetFocus(), nullptr);

    // Emptied so that the count of WM_ACTIVATE below covers the regained focus and not the loss
    // before it.
    tfRecorded().clear();
    m_Display.Focus(m_uXWindow);
    EXPECT_TRUE(LoopUntil([](const std::vector<tfRecordedMessage>& all) { return Received(all, WM_SETFOCUS); }));
    const std::vector<tfRecordedMessage> gained = tfRecordedOf(WM_ACTIVATE);
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(LOWORD(gained[0].wParam), WA_ACTIVE);

    tfRecorded().clear();
    m_Display.Resize(m_uXWindow, 500, 300);
    EXPECT_TRUE(LoopUntil([](const std::vector<tfRecordedMessage>& all) { return Received(all, WM_SIZE); }));
    const std::vector<tfRecordedMessage> sizes = tfRecordedOf(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // A resize may be reported in more than one step, so the last WM_SIZE is the one that must
    // carry the final size.
    EXPECT_EQ(sizes.back().wParam, (WPARAM)SIZE_RESTORED);
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(500, 300));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 300);

    tfRecorded().clear();
    m_Display.RequestClose(m_uXWindow);
    // Waits for the end of the chain: the request becomes WM_CLOSE, tfRecordingProc hands that to
    // DefWindowProcW, and the window is destroyed there. A procedure that kept WM_CLOSE to itself
    // would leave the window open.
    EXPECT_TRUE(LoopUntil([](const std::vector<tfRecordedMessage>& all) { return Received(all, WM_DESTROY); }));
    EXPECT_TRUE(Received(tfRecorded(), WM_CLOSE));
    EXPECT_FALSE(IsWindow(hwnd));
}

// The choice of back end without a display (no Xvfb needed).
class SdlWindowChoice : public tfWin32Test
{
protected:
    void SetUp() override
    {
        tfWin32Test::SetUp();
        // SDL finds an X or a Wayland display through these variables, so both must go for the
        // machine to look as if it had none.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer getenv
            // returned.
            m_Saved.push_back({name, value ? value : "", value != nullptr});
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would find no display if
        // the variables were not put back. One that was not set before stays unset.
        for (const Saved& s : m_Saved)
            if (s.had)
                setenv(s.name.c_str(), s.value.c_str(), 1);
        tfWin32Test::TearDown();
    }
    struct Saved
    {
        std::string name;
        std::string value;
        // Tells a variable that was set to an empty text from one that was not set; value is empty
        // for both.
        bool had;
    };
    std::vector<Saved> m_Saved;
};

TEST_F(SdlWindowChoice, AutoWithoutADisplayRunsHeadlessAndSaysWhy)
{
    // Has to exist before the back end is chosen, or the Warning would be logged with nobody
    // recording it.
    tfRecordingLog log;
    EXPECT_TRUE(tfWin32SelectWindowBackend("auto"));
    EXPECT_STREQ(tfWin32GetWindowBackendName(), "headless");
    EXPECT_EQ(log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("no display") != std::string::npos &&
               r.m_sText.find("running headless") != std::string::npos;
    }),
              1u);
    // Windows keep working as objects.
    HWND hwnd = tfMakeWindow(u"SdlChoiceClass", tfRecordingProc);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(tfWin32IsWindowShown(hwnd));
}

TEST_F(SdlWindowChoice, SdlWithoutADisplayIsAnError)
{
    tfRecordingLog log;
    // Unlike "auto", a back end asked for by name does not quietly fall back: the call fails with
    // one error. The name stays "headless".
    EXPECT_FALSE(tfWin32SelectWindowBackend("sdl"));
    EXPECT_STREQ(tfWin32GetWindowBackendName(), "headless");
    EXPECT_EQ(log.Count(oxLogType_ERROR), 1u);
}

TEST_F(SdlWindowChoice, TheCommandLineSettingChoosesAndHeadlessNeverOpensTheDisplay)
{
    tfRecordingLog log;
    const char* headless[] = {"townforge", "Platform/Window=headless"};
    tfWin32SetCommandLine(2, const_cast<char**>(headless));
    EXPECT_TRUE(tfWin32StartWindowBackend());
    EXPECT_STREQ(tfWin32GetWindowBackendName(), "headless");
    EXPECT_EQ(log.Count(oxLogType_WARNING), 0u);

    // Spelt in another case on purpose. The start can fail here only if the setting was
    // recognised, as the same start without a setting succeeds below.
    const char* sdl[] = {"townforge", "platform/window=SDL"};
    tfWin32SetCommandLine(2, const_cast<char**>(sdl));
    EXPECT_FALSE(tfWin32StartWindowBackend());

    // Without the setting: auto, and its Warning waits for the message loop (the log configuration
    // and the terminal's level are read by then), once.
    const char* none[] = {"townforge"};
    tfWin32SetCommandLine(1, const_cast<char**>(none));
    // Drops what the earlier starts logged, so that the counts below belong to this start alone.
    log.Clear();
    EXPECT_TRUE(tfWin32StartWindowBackend());
    EXPECT_STREQ(tfWin32GetWindowBackendName(), "headless");
    EXPECT_EQ(log.Count(oxLogType_WARNING), 0u);
    MSG m;
    // The first look at the queue brings out the delayed Warning; the second must not repeat it.
    PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
    PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(log.CountIf([](const tfRecordingLog::Record& r) {
        // Comparing with 0 asks for the text at the very start of the message, not just somewhere
        // in it.
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("Platform/Window=auto: no display") == 0;
    }),
              1u);
}
} // namespace
