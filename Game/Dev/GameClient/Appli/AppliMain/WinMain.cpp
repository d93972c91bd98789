/*
 * Starts the game, runs it and turns the main window's messages into calls on the engine, the
 * application and the input manager. WinMain installs the crash handling unless a debugger is
 * attached, then RunApplication starts Steam and the application, runs the main loop and shuts
 * both down in reverse order. MainWndProc is handed to the application at start-up and reaches the
 * other objects through their global instances, so it checks that they live. Fatal signals and
 * escaped exceptions take separate paths that both write the log and leave through _exit.
 */
#include "WinMain.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "ainInputManager.h"
#include "amaCommandLine.h"
#include "amaMainApplication.h"
#include "amaStaticInit.h"
#include "camEvent.h"
#include "amaMainController.h"
#include "mgEngineDx.h"
#include "oxCrashReport.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxString.h"
#include "sdbSoundManager.h"
#include "tfSteamApi.h"

namespace
{
// The two start-up refusals share code 1, so an exit code alone does not tell them apart; other
// failures give -1.
enum : s32
{
    E_EXIT_STEAM = 1,
    E_EXIT_BAD_SETTING = 1,
    E_EXIT_FAILURE = -1,
};

// Set when focus was lost in full screen and the window minimised.
u8 s_bRestoreFullScreen = 0;

const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A fatal signal is this platform's structured exception: the log's pending lines are written
// out (the main log then ends with the lines the run wrote before the fault), the crash report
// is written, then the run ends as a failed one.
void CrashSignalHandler(int signal, siginfo_t* info, void*)
{
    oxLog::s_FlushFilesAfterFault();
    CrashDumpTranslator((u32)signal, info);
    // Uses _exit, as exit would run destructors and exit handlers in a process that has just
    // faulted. The mask turns -1 into 255, the value the parent process sees.
    _exit(E_EXIT_FAILURE & 0xFF);
}

// Gives null while there is no engine, so callers test the result before using it.
mgEngineDx* Engine() { return mgEngineDx::s_GetInstance(); }

void PostKey(s32 kind, WPARAM key)
{
    // Messages can arrive when there is no input manager; the key is then dropped.
    if (ainInputManager::s_HasInstance())
        ainInputManager::s_GetInstance()->OnKey(kind, key);
}

void PostMouse(s32 kind, const POINT& point, s32 wheel)
{
    if (ainInputManager::s_HasInstance())
        ainInputManager::s_GetInstance()->OnMouse(kind, point.x, point.y, wheel);
}

// Event kinds of the input manager, by message.
s32 MouseKind(UINT message)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
        return camEEventKind_MOUSEMOVE;
    case WM_LBUTTONDOWN:
        return camEEventKind_LBUTTONDOWN;
    case WM_LBUTTONUP:
        return camEEventKind_LBUTTONUP;
    case WM_LBUTTONDBLCLK:
        return camEEventKind_LBUTTONDBLCLK;
    case WM_MBUTTONDOWN:
        return camEEventKind_MBUTTONDOWN;
    case WM_MBUTTONUP:
        return camEEventKind_MBUTTONUP;
    case WM_RBUTTONDOWN:
        return camEEventKind_RBUTTONDOWN;
    case WM_RBUTTONUP:
        return camEEventKind_RBUTTONUP;
    case WM_RBUTTONDBLCLK:
        return camEEventKind_RBUTTONDBLCLK;
    default:
        // Tells ForwardMouseMessage that the message is not a button or move. The wheel is absent
        // from this list because its position and amount are decoded differently there.
        return -1;
    }
}

// Sends the terminal lines still held however the run ends (nothing once the settings were applied).
struct ConsoleRelease
{
    ConsoleRelease() = default;
    // A copy would release the lines a second time, when it is destroyed.
    ConsoleRelease(const ConsoleRelease&) = delete;
    ConsoleRelease& operator=(const ConsoleRelease&) = delete;
    ~ConsoleRelease() { oxLog::s_ReleaseConsoleLines(); }
};

s32 RunApplication(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand)
{
    amaMainApplication::HoldConsoleOutput();
    // Declared right after the hold begins, so that each return below, including the one for
    // Steam, lets the held lines out.
    ConsoleRelease release;
    OX_ASSERT(amaStaticInitDone(), "MAINAPPLICATION", "Static initialisation did not run");
    oxUniFileFunc::StoreApplicationDirName();
    oxRefreshCrashReportFolder();

    if (!SteamAPI_Init())
    {
        OutputDebugStringW(u"SteamAPI_Init() failed\n");
        MessageBoxW(nullptr, u"Steam must be running to play this game (SteamAPI_Init() failed).\n", u"Fatal Error",
                    MB_OK);
        // Nothing but the console guard needs undoing yet: the application has not been created
        // and Steam did not start.
        return E_EXIT_STEAM;
    }

    // The game plays through the default sound device unless "Platform/Sound" says otherwise.
    const oxString sound = amaCommandLine::GetOption("Platform/Sound");
    // Chosen before the application's Init; an option that is missing or empty gives "auto".
    sdbSoundManager::s_SetOutput(sound.IsEmpty() ? oxString("auto") : sound);

    amaMainApplication::RegisterAllocators();
    amaMainApplication* application = OX_NEW(1) amaMainApplication();
    application->SetInstanceHandle(GetModuleHandleW(nullptr));

    amaInitParams params;
    params.m_hInstance = instance;
    params.m_hPrevInstance = previousInstance;
    params.m_pCommandLine = commandLine;
    params.m_iShowCommand = showCommand;
    params.m_pWndProc = &MainWndProc;

    // Stays -1 if start-up fails for a reason other than a refused setting.
    s32 exitCode = E_EXIT_FAILURE;
    const bool started = application->Init(params);
    oxLog::s_ReleaseConsoleLines(); // a start-up that ended before the settings were read
    if (started)
        exitCode = application->Run();
    else
    {
        // A mistyped setting is the player's to fix, not a failure of the game.
        if (application->HasRefusedSettings())
            exitCode = E_EXIT_BAD_SETTING;
        OX_ERROR("MAINAPPLICATION", "Start-up failed: the game ends with exit code %d", exitCode);
    }

    // Runs after a failed Init too, so Shutdown has to cope with an application that is only
    // partly started. Steam is closed last, once the application is gone.
    application->Shutdown();
    OX_DELETE(application);
    SteamAPI_Shutdown();
    return exitCode;
}
} // namespace

void InstallCrashTranslator()
{
    // Comes first, so that for the signals listed above the handler set below is the one that
    // remains.
    oxInstallCrashHandler();
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &CrashSignalHandler;
    // SA_SIGINFO selects the handler form with three arguments, which supplies the siginfo_t
    // passed on to the dump. SA_RESETHAND restores the default action on entry, so a second fault
    // of the same kind inside the handler ends the process instead of entering it again.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

// From the signal handler, code is the signal number and exceptionPointers the siginfo_t of the
// fault.
void CrashDumpTranslator(u32 code, void* exceptionPointers)
{
    // The comment has to be set before the dump is written, because it is attached to the next
    // dump.
    SteamAPI_SetMiniDumpComment("Townforge mini dump\n");
    SteamAPI_WriteMiniDump(code, exceptionPointers, E_AMA_CRASH_BUILD_NUMBER);
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand)
{
    // Under a debugger neither the signal handlers nor the catch below are in the way, so a fault
    // stops where it happens.
    if (IsDebuggerPresent())
        return RunApplication(instance, previousInstance, commandLine, showCommand);

    InstallCrashTranslator();
    try
    {
        return RunApplication(instance, previousInstance, commandLine, showCommand);
    }
    catch (...)
    {
        // Does not return, which is why no exit code follows it.
        EndAfterFatalException();
    }
}

void EndAfterFatalException()
{
    // Logged before the flushes below, so that this line is written out with the rest.
    OX_ERROR("MAINAPPLICATION", "An exception left the game: it ends with exit code %d", E_EXIT_FAILURE);
    // The failed frame never finished: its locks may still be held and its objects half made.
    // The log is written out, then the process ends at once; no destructor or exit handler
    // runs, as one of them could wait for ever on such a lock.
    oxLog::s_ReleaseConsoleLines();
    if (oxLog* log = oxLog::s_GetInstance())
        log->FlushFiles();
    // _exit does not flush the C streams, so text still buffered in them would be lost without
    // these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(E_EXIT_FAILURE & 0xFF);
}

bool IsPointInClient(LPARAM lParam, POINT& point, bool screenCoordinates)
{
    // On this path point is left unset, so a caller may use it only when the result is true.
    if (amaMainApplication::IsShutDown())
    {
        amaMainApplication::s_GetInstance(); // reports the missing application
        return false;
    }
    HWND window = amaMainApplication::s_GetInstance()->GetWindow();
    OX_ASSERT(window, "APPLI", "Window handle is NULL!");
    return IsPointInWindowClient(window, lParam, point, screenCoordinates);
}

bool IsPointInWindowClient(HWND window, LPARAM lParam, POINT& point, bool screenCoordinates)
{
    if (!window)
        return false;
    point.x = (LONG)LOWORD(lParam);
    point.y = (LONG)HIWORD(lParam);
    // Wheel messages give screen positions and the other mouse messages client ones; the
    // conversion replaces the point in place.
    if (screenCoordinates)
        ScreenToClient(window, &point);
    RECT client;
    GetClientRect(window, &client);
    // The right and bottom edges do not belong to the rectangle: in a client area 800 wide, x =
    // 799 is inside and x = 800 is not.
    return PtInRect(&client, point) != FALSE;
}

// The result tells whether the message was a mouse message, not whether it was queued: one outside
// the client area is dropped and still gives true.
bool ForwardMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT point;
    if (message == WM_MOUSEWHEEL)
    {
        // The wheel amount is the signed high word. A turn of -120 arrives as 0xFF88, which would
        // read as 65416 without the cast to s16.
        if (IsPointInWindowClient(window, lParam, point, true))
            PostMouse(camEEventKind_MOUSEWHEEL, point, (s32)(s16)HIWORD(wParam));
        return true;
    }
    const s32 kind = MouseKind(message);
    if (kind < 0)
        return false;
    if (IsPointInWindowClient(window, lParam, point, false))
        PostMouse(kind, point, 0);
    return true;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // s_GetInstance reports an error when the application is gone, so IsShutDown is asked first
    // and null stands for that state.
    amaMainApplication* application = amaMainApplication::IsShutDown() ? nullptr : amaMainApplication::s_GetInstance();
    mgEngineDx* engine = Engine();

    switch (message)
    {
    case WM_DESTROY:
        if (application)
            application->NoteWindowClosed();
        // Ends the message loop, while RequestQuit below tells the game's own controller, if there
        // is one.
        PostQuitMessage(0);
        if (amaMainController::s_HasInstance())
            amaMainController::s_GetInstance()->RequestQuit(0);
        return 0;

    case WM_SIZE:
        if (application && engine)
        {
            if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            {
                engine->SetRenderable(true);
                application->SetInactive("false");
                const u32 width = LOWORD(lParam);
                const u32 height = HIWORD(lParam);
                // A size with a zero side is ignored, so the buffers are never resized to nothing
                // from here.
                if (width != 0 && height != 0)
                {
                    // In full screen the buffers take the full-screen size, and the window's
                    // rectangle stays the one the window comes back to.
                    if (engine->IsWindowed())
                    {
                        s32 x = 0, y = 0;
                        u32 oldWidth = 0, oldHeight = 0;
                        // The message brings only a size. The current position is read so that it
                        // can be stored again unchanged; the old width and height are not used.
                        engine->GetWindowRect(x, y, oldWidth, oldHeight);
                        engine->SetWindowRect(x, y, width, height);
                    }
                    engine->OnWindowResize();
                }
            }
            else if (wParam == SIZE_MINIMIZED)
            {
                // Rendering stays off until the window is restored, maximised or activated again.
                engine->SetRenderable(false);
                application->SetInactive("true");
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);

    case WM_ACTIVATE:
        if (application && engine)
        {
            // The low word is 0 when the window is being deactivated and non-zero for activation
            // by mouse or otherwise.
            if (LOWORD(wParam) != 0)
            {
                application->MuteSound(false);
                engine->SetRenderable(true);
                engine->SetActive(true);
            }
            else
            {
                application->MuteSound(true);
                // Rendering is not switched off here: a window that has merely lost activation can
                // still be visible.
                engine->SetActive(false);
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);

    case WM_SETFOCUS:
        if (engine)
        {
            engine->SetActive(true);
            // True only if the focus was lost in full screen, so a game that was already windowed
            // stays windowed.
            if (s_bRestoreFullScreen)
            {
                engine->ToggleFullScreen();
                s_bRestoreFullScreen = 0;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);

    case WM_KILLFOCUS:
        if (engine)
        {
            if (!engine->IsWindowed())
            {
                engine->ToggleFullScreen();
                // Posted rather than sent, so the window is minimised after this handler has
                // finished. The command comes back through WM_SYSCOMMAND below, which passes it to
                // the default handling.
                PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                s_bRestoreFullScreen = 1;
            }
            // After the toggle, which activates the engine again.
            engine->SetActive(false);
        }
        return DefWindowProcW(window, message, wParam, lParam);

    case WM_KEYDOWN:
        PostKey(camEEventKind_KEYDOWN, wParam);
        return 1;
    case WM_KEYUP:
        PostKey(camEEventKind_KEYUP, wParam);
        return 1;
    // A key that produces a character arrives twice, as a key-down and as this message, and the
    // two are queued as separate events.
    case WM_CHAR:
        PostKey(camEEventKind_CHAR, wParam);
        return 1;

    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is down, so this is Alt+Enter. Other system keys go to the
        // default handling, which keeps Alt+F4 working.
        if (wParam == VK_RETURN && (lParam & (1 << 29)) != 0)
        {
            if (engine)
                engine->ToggleFullScreen();
            return 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);

    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing. Swallowing this command keeps Alt or F10 from opening the window menu and
        // holding up the game.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 1;
        return DefWindowProcW(window, message, wParam, lParam);

    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    {
        if (amaMainApplication::IsShutDown())
        {
            amaMainApplication::s_GetInstance(); // reports the missing application
            return 1;
        }
        // Positions are tested against the application's main window, not the window this message
        // was sent to.
        HWND main = amaMainApplication::s_GetInstance()->GetWindow();
        OX_ASSERT(main, "APPLI", "Window handle is NULL!");
        // The result can be ignored, as the case labels above list only messages it handles.
        ForwardMouseMessage(main, message, wParam, lParam);
        return 1;
    }

    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case WM_APPCOMMAND:
        // Returning without the default handling ends these messages here; for WM_APPCOMMAND a
        // non-zero result also says that it was dealt with.
        return 1;

    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
