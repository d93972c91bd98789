// The application after a real start-up, each case in a child process (the
// start-up replaces the process log and owns process-wide singletons). A child
// exits with 0 when every check held, else with the number of the failed check,
// which it prints on its stderr with the values involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "WinMain.h"
#include "ainInputManager.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "camActionMapper.h"
#include "dbCursorManager.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxPath.h"
#include "tfD3D11.h"
#include "tfWin32Control.h"
#include "v3Cursor.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbStateManager.h"
#include "vbViewManager.h"
#include "TestSupport/tfChildCheck.h"
#include "TestSupport/tfFileBytes.h"
#include "amaStartApplication.h"

namespace
{

// Checks what a started application makes of its settings, window messages and keys. A scenario
// function starts it with a string of settings, drives it by direct calls, sent messages or
// injected input, and compares the state of the engine, the input manager or the view's managers
// with what is expected. It hands the application to Finish with 0 or a check number, and the
// matching test passes the result to std::exit inside EXPECT_EXIT. Input that goes through the
// message queue has to be pumped before the controller's Update, or that frame does not see it.
// The last test needs no start-up and calls a static function directly.
struct ScreenCase
{
    // Settings as "Group/Name=value", separated by spaces; also printed to tell the cases apart
    // when one fails.
    const char* m_pArguments;
    // The size expected after the start-up, which differs from the one in the arguments when that
    // holds a 0 or is cut.
    u32 m_uWidth;
    u32 m_uHeight;
    bool m_bWindowed;
    const char* m_pWarning = nullptr; // the size's Warning when it is cut, else none
};

// Warning lines of the run's log files (below the log root) that hold text.
size_t WarningLines(const std::string& text)
{
    // The files are read back from disk below, so lines still held in the log's buffers have to be
    // written out first.
    oxLog::s_GetInstance()->FlushFiles();
    size_t count = 0;
    // With an error code, a log root that cannot be opened gives an empty walk instead of an
    // exception, and the count is 0.
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(oxLog::GetLogRoot(), ec))
    {
        // The walk goes into subfolders and also yields the folders themselves, which have no text
        // to read.
        if (!entry.is_regular_file())
            continue;
        std::istringstream lines(tfReadBytes(entry.path().string()));
        // Text and severity must stand on the same line. The tab before and the space after
        // "Warning" keep the word inside a message from passing as the severity. The comparison
        // adds 0 or 1, so a line that holds the text twice counts once.
        for (std::string line; std::getline(lines, line);)
            count += line.find(text) != std::string::npos && line.find("\tWarning ") != std::string::npos;
    }
    return count;
}

// Returns 0 or the number of the failed check. The numbers identify the checks and do not follow
// their order: 4 is tested before 2.
int ScreenScenario(const ScreenCase& c)
{
    // The cases share a home: the log files of the earlier ones go first.
    std::error_code ec;
    // WarningLines counts over all files below the log root, so the cut line of the 16384 case
    // would otherwise be counted again in the 640 case and give 2 instead of 1. This has to happen
    // before the start-up opens its own log.
    std::filesystem::remove_all(oxLog::GetLogRoot(), ec);
    amaMainApplication* application = StartApplication(c.m_pArguments);
    s32 width = 0, height = 0;
    g_pEngine->GetFullScreenSize(width, height);
    if (width != (s32)c.m_uWidth || height != (s32)c.m_uHeight)
        return Finish(application, TF_CHILD_FAILED(1, "width != (s32)c.m_uWidth || height != (s32)c.m_uHeight",
                                                   width << "x" << height << " for " << c.m_pArguments));
    // Two counts, one of the general phrase and one of the case's full text. The 16384 x 600 case
    // needs 1 and 1, the 1024 x 768 case 0 and 0. A cut line with the wrong sizes in it gives 1
    // and 0 and fails on the second comparison.
    const size_t cut = WarningLines("is beyond the device's largest texture");
    const size_t warning = c.m_pWarning ? WarningLines(c.m_pWarning) : 0;
    if (cut != (c.m_pWarning ? 1u : 0u) || warning != cut)
        return Finish(application,
                      TF_CHILD_FAILED(4, "cut != (c.m_pWarning ? 1u : 0u) || warning != cut",
                                      cut << " cut lines, " << warning << " of the case's for " << c.m_pArguments));
    if (g_pEngine->IsWindowed() != c.m_bWindowed)
        return Finish(application,
                      TF_CHILD_FAILED(2, "g_pEngine->IsWindowed() != c.m_bWindowed",
                                      "windowed " << g_pEngine->IsWindowed() << " for " << c.m_pArguments));
    // F2's handler: with full screen refused by the settings it stays windowed.
    application->ToggleWin32FullScreen(camEvent());
    // Only the windowed cases judge the toggle: they fail with 3 if it left windowed mode. The
    // full-screen case ends with 0 here whatever the toggle did, since its mode was already
    // checked above.
    if (!c.m_bWindowed || !g_pEngine->IsWindowed())
        return Finish(application, c.m_bWindowed ? 3 : 0);
    return Finish(application, 0);
}

// googletest runs suites whose name ends in DeathTest before the others, so the child processes
// are started before ordinary tests have changed the parent.
TEST(amaMainApplicationDeathTest, ScreenSettingsGiveResolutionAndMode)
{
    // The virtual desktop is 1920 x 1080; a width or height of 0 takes it whole.
    const ScreenCase cases[] = {
        {"Application/ScreenWidth=0 Application/ScreenHeight=700 Application/Win32FullScreen=0", 1920, 1080, true},
        {"Application/ScreenWidth=1024 Application/ScreenHeight=0 Application/Win32FullScreen=0", 1920, 1080, true},
        {"Application/ScreenWidth=1024 Application/ScreenHeight=768 Application/Win32FullScreen=0", 1024, 768, true},
        {"Application/ScreenWidth=1280 Application/ScreenHeight=720 Application/Win32FullScreen=1", 1280, 720, false},
        // Past the device's largest texture (8192 each way) the size is cut to it.
        {"Application/ScreenWidth=16384 Application/ScreenHeight=600 Application/Win32FullScreen=0", 8192, 600, true,
         "Application/ScreenWidth and ScreenHeight: 16384 x 600 is beyond the device's largest texture (8192 "
         "x 8192), the screen is 8192 x 600"},
        {"Application/ScreenWidth=640 Application/ScreenHeight=4294967295 Application/Win32FullScreen=0", 640, 8192,
         true,
         "Application/ScreenWidth and ScreenHeight: 640 x 4294967295 is beyond the device's largest texture "
         "(8192 x 8192), the screen is 640 x 8192"},
        // The largest texture itself is taken as it is.
        {"Application/ScreenWidth=8192 Application/ScreenHeight=8192 Application/Win32FullScreen=0", 8192, 8192, true},
    };
    // The child's exit code is the scenario's result, so a failed check shows as its number.
    // EXPECT_EXIT is not fatal: the remaining cases still run after a failure.
    for (const ScreenCase& c : cases)
        EXPECT_EXIT(std::exit(ScreenScenario(c)), ::testing::ExitedWithCode(0), "") << c.m_pArguments;
}

// Starts the application on a window made beforehand. The settings ask for full screen, yet the
// run must stay windowed and offer no action to change that.
int AdoptedWindowScenario()
{
    // Zeroed first, so the members not set below are null or 0.
    WNDCLASSEXW host = {};
    host.cbSize = sizeof(host);
    host.lpfnWndProc = &DefWindowProcW;
    host.lpszClassName = u"Host";
    RegisterClassExW(&host);
    // The window must exist before the start-up, which receives its handle as the second argument.
    HWND window = CreateWindowExW(0, u"Host", u"host", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    amaMainApplication* application = StartApplication("Application/Win32FullScreen=1", window);
    if (application->IsOwnWindow() || application->GetWindow() != window)
        return Finish(application,
                      TF_CHILD_FAILED(1, "application->IsOwnWindow() || application->GetWindow() != window", ""));
    camActionMapper* mapper = application->GetMainController()->GetInputManager()->GetActionMapper();
    // The two report actions are the counterproof: without them, a mapper that had registered
    // nothing at all would also pass the test for the missing toggle.
    if (mapper->FindAction("ToggleWin32FullScreen") || !mapper->FindAction("DumpMemoryReport") ||
        !mapper->FindAction("DumpTrackAndPathReport"))
        return Finish(application,
                      TF_CHILD_FAILED(
                          2,
                          "mapper->FindAction(\"ToggleWin32FullScreen\") || !mapper->FindAction(\"DumpMemoryReport\") "
                          "|| !mapper->FindAction(\"DumpTrackAndPathReport\")",
                          ""));
    if (!g_pEngine->IsWindowed()) // no screen-mode toggle at start
        return Finish(application, TF_CHILD_FAILED(3, "!g_pEngine->IsWindowed()", ""));
    return Finish(application, 0);
}

TEST(amaMainApplicationDeathTest, AdoptedWindowGetsNoFullScreenToggle)
{
    EXPECT_EXIT(std::exit(AdoptedWindowScenario()), ::testing::ExitedWithCode(0), "");
}

// Packs a client-area point the way WM_MOUSEWHEEL carries it: in screen coordinates, x in the low
// word and y in the high one. The casts to u16 keep the low 16 bits, so a negative coordinate on a
// desktop left of or above the origin does not spill into the other word.
LPARAM ScreenPoint(HWND window, s32 x, s32 y)
{
    POINT point = {x, y};
    ClientToScreen(window, &point);
    return MAKELPARAM((u16)point.x, (u16)point.y);
}

// Uses SendMessageW, which runs the window procedure before it returns when the window belongs to
// the calling thread. Each effect can therefore be checked on the next line without pumping the
// queue.
int WindowProcedureScenario()
{
    amaMainApplication* application =
        StartApplication("Application/ScreenWidth=1024 Application/ScreenHeight=768 Application/Win32FullScreen=0");
    HWND window = application->GetWindow();
    ainInputManager* input = application->GetMainController()->GetInputManager();
    // The start-up may have queued events of its own, so the later checks count from here instead
    // of from 0.
    const u32 before = input->GetQueuedCount();

    // A wheel turn inside the client area keeps its sign; outside it is no event.
    const WPARAM down = (WPARAM)((u32)(u16)(s16)-120 << 16);
    // The high word of wParam holds the signed wheel distance: -120 is 0xFF88 as 16 bits, which
    // makes wParam 0xFF880000. The result 1 shows that the procedure took the message.
    if (SendMessageW(window, WM_MOUSEWHEEL, down, ScreenPoint(window, 10, 10)) != 1)
        return Finish(
            application,
            TF_CHILD_FAILED(1, "SendMessageW(window, WM_MOUSEWHEEL, down, ScreenPoint(window, 10, 10)) != 1", ""));
    if (input->GetQueuedCount() != before + 1)
        return Finish(application, TF_CHILD_FAILED(2, "input->GetQueuedCount() != before + 1",
                                                   input->GetQueuedCount() << " queued, " << before << " before"));
    ainInputRecord record;
    // Queue indexes start at 0, so the count taken before the message is the index of the record
    // it added. A distance read without its sign would arrive as 65416.
    if (!input->GetQueued(before, record) || record.m_oEvent.m_iWheel != -120)
        return Finish(application,
                      TF_CHILD_FAILED(3, "!input->GetQueued(before, record) || record.m_oEvent.m_iWheel != -120",
                                      "wheel " << record.m_oEvent.m_iWheel));
    // The client area is 1024 wide, so x = 1074 lies 50 pixels beyond its right edge.
    SendMessageW(window, WM_MOUSEWHEEL, down, ScreenPoint(window, 1024 + 50, 10));
    // Button messages carry client coordinates, unlike the wheel, so 2000 goes in without
    // ScreenPoint; it too is past the right edge.
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(2000, 10));
    // Still one more than at the start: neither of the two outside events was queued.
    if (input->GetQueuedCount() != before + 1)
        return Finish(application, TF_CHILD_FAILED(4, "input->GetQueuedCount() != before + 1",
                                                   input->GetQueuedCount() << " queued, " << before << " before"));

    // Minimising leaves the viewport alone and makes the application inactive.
    s32 x = 0, y = 0;
    u32 width = 0, height = 0;
    // Remembers the size before minimising. The position is read along with it, but only the size
    // is compared.
    g_pEngine->GetWindowRect(x, y, width, height);
    // The message carries a size of 0 x 0, which would show in the second reading if it were
    // applied to the viewport.
    SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
    u32 w2 = 0, h2 = 0;
    g_pEngine->GetWindowRect(x, y, w2, h2);
    if (w2 != width || h2 != height || !application->IsInactive() || g_pEngine->IsRenderable())
        return Finish(
            application,
            TF_CHILD_FAILED(5, "w2 != width || h2 != height || !application->IsInactive() || g_pEngine->IsRenderable()",
                            w2 << "x" << h2 << " inactive " << application->IsInactive()));
    // Restoring brings a new size, width in the low word and height in the high one. Both the size
    // and the active state have to follow from this one message.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    g_pEngine->GetWindowRect(x, y, w2, h2);
    if (w2 != 800 || h2 != 600 || application->IsInactive() || !g_pEngine->IsRenderable())
        return Finish(
            application,
            TF_CHILD_FAILED(6, "w2 != 800 || h2 != 600 || application->IsInactive() || !g_pEngine->IsRenderable()",
                            w2 << "x" << h2 << " inactive " << application->IsInactive()));

    // Alt+Enter toggles the screen mode and is not passed on; Alt alone opens no menu.
    const bool windowed = g_pEngine->IsWindowed();
    // Bit 29 of lParam says that Alt is held. The mode has to change although the settings start
    // this run windowed, whereas ScreenScenario expects ToggleWin32FullScreen to leave such a run
    // windowed.
    if (SendMessageW(window, WM_SYSKEYDOWN, VK_RETURN, (LPARAM)(1 << 29)) != 1 || g_pEngine->IsWindowed() == windowed)
        return Finish(application, TF_CHILD_FAILED(7,
                                                   "SendMessageW(window, WM_SYSKEYDOWN, VK_RETURN, (LPARAM)(1 << 29)) "
                                                   "!= 1 || g_pEngine->IsWindowed() == windowed",
                                                   ""));
    // Windows sends SC_KEYMENU when Alt is pressed and released alone; its default handling would
    // activate the menu. The result 1 shows that the application kept it.
    if (SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0) != 1)
        return Finish(application, TF_CHILD_FAILED(8, "SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0) != 1", ""));
    return Finish(application, 0);
}

TEST(amaMainApplicationDeathTest, WindowProcedureTurnsMessagesIntoInputAndWindowState)
{
    EXPECT_EXIT(std::exit(WindowProcedureScenario()), ::testing::ExitedWithCode(0), "");
}

// Follows one loss and one return of the focus. The order matters: part of the reaction to the
// loss comes through the queue and has to be pumped before the focus returns.
int FocusScenario()
{
    amaMainApplication* application = StartApplication("Application/Win32FullScreen=1");
    HWND window = application->GetWindow();
    if (g_pEngine->IsWindowed())
        return Finish(application, TF_CHILD_FAILED(1, "g_pEngine->IsWindowed()", ""));
    // Losing focus in full screen goes windowed and minimises the window (through the queue).
    SendMessageW(window, WM_KILLFOCUS, 0, 0);
    // These two change while the message is handled; the minimising is still waiting in the queue
    // and is checked after the pump.
    if (!g_pEngine->IsWindowed() || g_pEngine->IsActive())
        return Finish(application, TF_CHILD_FAILED(2, "!g_pEngine->IsWindowed() || g_pEngine->IsActive()", ""));
    MSG message;
    // A null window takes the messages of all windows of this thread. PeekMessageW returns at once
    // when the queue is empty, where GetMessageW would wait for ever.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    if (!application->IsInactive())
        return Finish(application, TF_CHILD_FAILED(3, "!application->IsInactive()", ""));
    // Gaining it back restores full screen, once.
    SendMessageW(window, WM_SETFOCUS, 0, 0);
    if (g_pEngine->IsWindowed() || !g_pEngine->IsActive())
        return Finish(application, TF_CHILD_FAILED(4, "g_pEngine->IsWindowed() || !g_pEngine->IsActive()", ""));
    // A second focus message without a loss in between must change nothing; if it toggled again,
    // the run would end up windowed.
    SendMessageW(window, WM_SETFOCUS, 0, 0);
    if (g_pEngine->IsWindowed())
        return Finish(application, TF_CHILD_FAILED(5, "g_pEngine->IsWindowed()", ""));
    return Finish(application, 0);
}

TEST(amaMainApplicationDeathTest, FocusLossInFullScreenMinimisesAndFocusRestoresOnce)
{
    EXPECT_EXIT(std::exit(FocusScenario()), ::testing::ExitedWithCode(0), "");
}

// The program's own bindings reach their actions through the map the starting
// view state pushed: keys posted to the window, one frame each.
int KeyBindingScenario()
{
    amaMainApplication* application = StartApplication("Application/Win32FullScreen=0");
    amaMainController* controller = application->GetMainController();
    camActionMapper* mapper = controller->GetInputManager()->GetActionMapper();
    // The bindings live in the view manager's action maps, so the input manager must use that same
    // object as its mapper; with another one the keys would not reach them.
    if (!vbViewManager::s_FindInstance() || mapper != vbViewManager::s_FindInstance()->GetActionMapManager())
        return Finish(application, TF_CHILD_FAILED(1, "mapper != the view manager's action-map manager", ""));
    controller->Update(); // the first frame enters the starting state, PLAY
    const vbActionMapManager* maps = vbActionMapManager::s_FindInstance();
    // The stack is compared whole: a missing GAME map fails, and so does a further map pushed
    // beside it.
    if (vbStateManager::s_GetCurrentStateType() != vbEStateType_PLAY ||
        maps->GetActionMapStack() != std::vector<vbEActionMap>{vbEActionMap_GAME})
        return Finish(application, TF_CHILD_FAILED(2, "state PLAY with the GAME map pushed",
                                                   "state " << vbStateManager::s_GetCurrentStateType() << ", "
                                                            << maps->GetActionMapStack().size() << " maps"));
    // The callbacks below hold references to these counters, so the counters must stay alive for
    // each frame that can call them.
    int pressed = 0;
    int held = 0;
    // Replaces only what the action does, by a count. Its key is not bound here, so F3 reaches the
    // counter only through a binding the program made itself.
    mapper->SetCallback("DumpMemoryReport", [&pressed](const camEvent&) { return ++pressed > 0; });
    // A second action of the test's own, for the held state. It needs its callback, its place in
    // the GAME map and its event before the key is pressed.
    mapper->CreateAction("HeldW");
    mapper->SetCallback("HeldW", [&held](const camEvent&) { return ++held > 0; });
    mapper->AddActionToMap("HeldW", "GAME");
    mapper->AddEvent("HeldW", camEEventFlag_HELD | camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'W'));
    HWND window = application->GetWindow();
    // One frame: first the posted messages are dispatched, which brings the keys to the window,
    // then Update handles them. The other way round, a key would take effect one frame late.
    auto frame = [&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        controller->Update();
    };
    // Press and release arrive in the same frame and must still count as one press, not be lost
    // because the key is already up again.
    tfWin32InjectKey(window, VK_F3, true);
    tfWin32InjectKey(window, VK_F3, false);
    frame();
    if (pressed != 1 || held != 0)
        return Finish(application, TF_CHILD_FAILED(3, "pressed != 1 || held != 0", pressed << " " << held));
    // The first frame takes in the press and counts 1, the second finds W still down and counts 2,
    // and the third takes in the release and adds nothing. F3 stays at its one press.
    tfWin32InjectKey(window, 'W', true);
    frame();
    frame();
    tfWin32InjectKey(window, 'W', false);
    frame();
    if (pressed != 1 || held != 2)
        return Finish(application, TF_CHILD_FAILED(4, "pressed != 1 || held != 2", pressed << " " << held));
    return Finish(application, 0);
}

TEST(amaMainApplicationDeathTest, ShippedKeyBindingsWorkInTheStartingState)
{
    EXPECT_EXIT(std::exit(KeyBindingScenario()), ::testing::ExitedWithCode(0), "");
}

// The cursor manager of the running game: made and ignited by the view manager, a
// member of the view's scene save, the mouse position handed to the display cursor
// and a held arrow key moving the game's cursor camera.
int CursorScenario()
{
    amaMainApplication* application = StartApplication("Application/Win32FullScreen=0");
    amaMainController* controller = application->GetMainController();
    // As in KeyBindingScenario, one frame has to pass before the starting state is entered.
    controller->Update();
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    vbViewManager* view = vbViewManager::s_FindInstance();
    // The null tests come first, since the later parts of the condition use both pointers.
    if (!cursors || !view || view->GetCursorManager() != cursors ||
        cursors->GetState() != cmBaseManager::E_STATE_IGNITED)
        return Finish(application, TF_CHILD_FAILED(1, "the view manager's cursor manager, ignited", ""));
    const std::vector<cmBaseManager*>& members = view->GetManagers();
    if (std::find(members.begin(), members.end(), cursors) == members.end())
        return Finish(application, TF_CHILD_FAILED(2, "the cursor manager is a member of the view domain", ""));
    // Compares pointers: the active cursor and camera must be the very objects stored under PLAY
    // and GAME.
    if (cursors->GetCursorState() != cursors->GetCursorByIndex(v3ECursorType_PLAY) ||
        cursors->GetCursorCamera() != cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME))
        return Finish(application, TF_CHILD_FAILED(3, "PLAY and GAME active", ""));
    HWND window = application->GetWindow();
    auto frame = [&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        controller->Update();
    };
    tfWin32InjectMouse(window, WM_MOUSEMOVE, 40, 30, 0);
    frame();
    dbCursorManager* display = dbCursorManager::s_FindInstance();
    // The position must come out as the client coordinates sent, (40, 30). The message prints -1
    // when there is no display cursor, so that case can be told apart.
    if (!display || display->GetCursorPosition() != P2s32(40, 30))
        return Finish(application, TF_CHILD_FAILED(4, "the mouse position reaches the display cursor",
                                                   (display ? display->GetCursorPosition().x : -1)));
    v3CursorCamera* camera = cursors->GetCursorCamera();
    // The game camera's frame decides the direction: the camera moves sideways.
    const P3f before = camera->GetPosition();
    // The key is down for two whole frames, so the movement does not depend on what the frame that
    // takes in the press does alone.
    tfWin32InjectKey(window, VK_RIGHT, true);
    frame();
    frame();
    tfWin32InjectKey(window, VK_RIGHT, false);
    frame();
    const P3f after = camera->GetPosition();
    // Only the distance counts, not its direction. Written as "not greater than 0", the test also
    // fails when a coordinate has become NaN, for which every ordered comparison is false.
    if (!((after - before).LengthSq() > 0.0f))
        return Finish(application, TF_CHILD_FAILED(5, "a held Right moves the game cursor camera",
                                                   before.x << "," << before.y << " -> " << after.x << "," << after.y));
    return Finish(application, 0);
}

TEST(amaMainApplicationDeathTest, TheCursorManagerTakesTheInputOfTheRunningGame)
{
    EXPECT_EXIT(std::exit(CursorScenario()), ::testing::ExitedWithCode(0), "");
}

// Needs neither a window nor a device, so it runs in the test process itself under a suite name
// without DeathTest.
TEST(amaMainApplication, AcceptVideoModeKeepsLargeEnoughUnscaledRgbaModes)
{
    struct Case
    {
        u32 m_uWidth, m_uHeight, m_uFormat, m_uScaling;
        bool m_bAccepted;
    };
    // 800 x 600 is the smallest size accepted. The refused rows differ from an accepted mode in
    // one point each: width 799, height 599, format 87 instead of 28, scaling 1 instead of 0. A
    // failure thus tells which condition broke.
    const Case cases[] = {
        {800, 600, 28, 0, true},  {1920, 1080, 28, 0, true}, {799, 600, 28, 0, false},
        {800, 599, 28, 0, false}, {1024, 768, 87, 0, false}, {1024, 768, 28, 1, false},
    };
    for (const Case& c : cases)
    {
        // Zeroed, so the fields a row does not give, such as the refresh rate, are 0 in all rows.
        DXGI_MODE_DESC mode = {};
        mode.Width = c.m_uWidth;
        mode.Height = c.m_uHeight;
        mode.Format = (DXGI_FORMAT)c.m_uFormat;
        mode.Scaling = (DXGI_MODE_SCALING)c.m_uScaling;
        EXPECT_EQ(c.m_bAccepted, amaMainApplication::AcceptVideoMode(mode))
            << c.m_uWidth << "x" << c.m_uHeight << " format " << c.m_uFormat << " scaling " << c.m_uScaling;
    }
}
} // namespace
