#pragma once
// Control of the headless Win32 stand-in, for the process entry and tests.
#include <vector>

#include "tfWin32.h"

// Builds the 16-bit command line from UTF-8 argv (elements with blanks or quotes are quoted
// so that CommandLineToArgvW gives them back) and reads the platform settings from it:
// "Platform/QuitAfterFrames=N" closes the windows after N frames of the message loop.
void tfWin32SetCommandLine(int argc, char** argv);

// Starts the window back end that "Platform/Window" of the command line names: "auto" (also when
// absent) takes windows on the display through SDL when DISPLAY or WAYLAND_DISPLAY names one and
// SDL opens it with a real video driver, else stays headless with a Warning naming the reason;
// "sdl" insists on the display: without one it logs the Error and answers false (the process
// then ends with exit code 1); "headless" keeps windows as objects with a message queue.
bool tfWin32StartWindowBackend();
// The same with the value given (null or empty: "auto"). Tests start here; tfWin32Reset goes back
// to headless.
bool tfWin32SelectWindowBackend(const char* mode);
// "headless" or "sdl".
const char* tfWin32GetWindowBackendName();
// A mode of the display windows are on.
struct tfWin32DisplayMode
{
    DWORD width = 0;
    DWORD height = 0;
    DWORD frequency = 0;
};
// The modes of the display, each size and rate once, when windows are on a display; false headless.
bool tfWin32GetDisplayModes(std::vector<tfWin32DisplayMode>& modes);

// True when the window is on the display (so presenting to it is worth reading the frame back).
// Shows an image of RGBA8 pixels (rows top first) in the window on the display; false when the
// window is not on one (headless, child window, window gone). The Direct3D swap chain presents here.
bool tfWin32IsWindowShown(HWND hwnd);
bool tfWin32PresentPixels(HWND hwnd, const uint8_t* rgba, UINT width, UINT height, UINT rowPitch);

// Overrides the command line's frame count (0: run until closed; negative: use the command line).
void tfWin32SetQuitAfterFrames(int frames);
// Frames so far: PeekMessageW calls that found no message.
uint64_t tfWin32GetFrameCount();

// SIGINT and SIGTERM record the interrupt (oxInterrupt.h) and make the next PeekMessageW post
// WM_CLOSE to the top-level windows; a second one before the process ended ends it at once
// (exit code 128 + the first signal's number).
void tfWin32InstallCloseSignals();
// Puts back the handlers that were there before the install.
void tfWin32RemoveCloseSignals();

// Destroys every window and class without messages, empties the queue, clears key and cursor
// state, counters, hooks, the recorded interrupt, the frame-count override and the last error
// of the caller.
void tfWin32Reset();

// Posts the messages a real key press or release makes (WM_SYSKEY* while Alt is down, bit 29
// of lParam with Alt, bit 30 for a held key, bit 31 on release); the async state changes at once.
void tfWin32InjectKey(HWND hwnd, int vk, bool down);
// Posts a mouse message at client position (x, y) of hwnd; WM_MOUSEWHEEL carries the wheel
// delta and screen coordinates, as the system does. Buttons and cursor position follow.
void tfWin32InjectMouse(HWND hwnd, UINT msg, int x, int y, int wheel);
// Sets a key's state directly (both the GetKeyState and the GetAsyncKeyState tables).
void tfWin32SetKeyState(int vk, bool down);

// Answers message boxes in tests: return 0 to take the default answer.
typedef int (*tfWin32MessageBoxHook)(void* user, HWND hwnd, LPCWSTR text, LPCWSTR caption, UINT type);
void tfWin32SetMessageBoxHook(tfWin32MessageBoxHook hook, void* user);

// Blits recorded by BitBlt.
struct tfWin32BlitRecord
{
    HDC hdcDest = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    HDC hdcSrc = nullptr;
    int xSrc = 0;
    int ySrc = 0;
    DWORD rop = 0;
    HGDIOBJ srcBitmap = nullptr; // bitmap selected into the source context at the time
};
uint64_t tfWin32GetBlitCount();
tfWin32BlitRecord tfWin32GetLastBlit();

// When false, GetProcAddress no longer finds SetLayeredWindowAttributes (an older system).
void tfWin32SetLayeredWindowsSupported(bool supported);

// Number of threads blocked in MsgWaitForMultipleObjects or GetMessageW right now (lets a test
// post from another thread once the main one really waits).
int tfWin32GetBlockedWaiters();
// Live windows, for tests.
int tfWin32GetWindowCount();

// The display seen by EnumDisplayDevicesA / EnumDisplaySettingsA: with a primary device, its current
// mode; without one the enumeration ends with no primary device. Reset: a primary 1920x1080, 60 Hz, 32 bits.
void tfWin32SetDisplay(bool hasPrimary, DWORD width, DWORD height, DWORD frequency, DWORD bitsPerPixel);

// The clipboard's text (null leaves it without text); how many times it was opened
// since the text was set or the stand-in reset; while busy, OpenClipboard fails as when another program holds it.
void tfWin32SetClipboardText(const char* text);
int tfWin32GetClipboardOpenCount();
void tfWin32SetClipboardBusy(bool busy);
