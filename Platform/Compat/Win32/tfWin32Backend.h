#pragma once
// The window back end of the stand-in (not for game code): where top-level windows are shown
// and where their input comes from. The window table and the message queue stay the
// stand-in's own record in every back end; a back end mirrors the table's top-level windows
// and feeds the system's events into the queue through the same code as the test injection.
#include <memory>
#include <string>

#include "tfWin32Control.h"

namespace tfWin32Detail
{
// What a back end shows of a top-level window.
struct WindowShape
{
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD classStyle = 0;
    POINT clientOrigin = {0, 0}; // screen position of the client area
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
};

class WindowBackend
{
public:
    virtual ~WindowBackend() = default;
    virtual const char* Name() const = 0;
    // A top-level window was created, changed (title, style, place, size, visibility) or is going.
    virtual void WindowCreated(HWND hwnd, const WindowShape& shape) {}
    virtual void WindowChanged(HWND hwnd, const WindowShape& shape) {}
    virtual void WindowDestroyed(HWND hwnd) {}
    // Turns the system's pending events into messages (on the thread that started the back end).
    virtual void Pump() {}
    // True when the system delivers typed characters itself: TranslateMessage then makes only
    // the control characters (Return, Backspace, Tab, Escape, Ctrl+letter) that it gives none for.
    virtual bool DeliversText() const { return false; }
    // Cursor: false leaves the answer to the stand-in's own state.
    virtual bool GetCursorScreenPos(POINT& point) { return false; }
    virtual void CursorMoved(POINT point) {}
    virtual void CursorShown(bool shown) {}
    virtual void CursorClipped(const RECT* clip) {}
    // SetCursor changed the current cursor: its image (null for none or a cursor without one).
    virtual void CursorSet(HCURSOR cursor) {}
    // The display's modes; false when there is no display.
    virtual bool DisplayModes(std::vector<tfWin32DisplayMode>& modes) const { return false; }
    // True when the window has a counterpart on the display.
    virtual bool Shows(HWND hwnd) const { return false; }
    // Shows an image of width x height RGBA8 pixels, rows top first, in the window's client
    // area; false when the window has no real counterpart.
    virtual bool Present(HWND hwnd, const uint8_t* rgba, UINT width, UINT height, UINT rowPitch) { return false; }
};

// The back end in use (the headless one until another is selected).
WindowBackend& GetWindowBackend();
// Mirrors a window's current shape to the back end (created: a new top-level window).
void NotifyWindowShape(HWND hwnd, bool created);

// The SDL back end and a line naming its driver and desktop, or null with the reason it could not start.
std::unique_ptr<WindowBackend> StartSdlBackend(std::string& why, std::string& description);

// For the SDL back end: the system moved or sized a window, or minimised or restored it.
// The table follows without telling the back end again; WM_SIZE is sent as for SetWindowPos.
void SystemMovedWindow(HWND hwnd, POINT clientOrigin);
void SystemResizedWindow(HWND hwnd, int clientWidth, int clientHeight);
// The system took the activation away: WM_ACTIVATE (WA_INACTIVE) and WM_KILLFOCUS when it was active.
void DeactivateWindow(HWND hwnd);
// Posts a mouse message as tfWin32InjectMouse does; with mergeMoves a WM_MOUSEMOVE replaces
// the window's move still waiting at the end of the queue, as the system coalesces moves.
void PostMouseInput(HWND hwnd, UINT msg, int x, int y, int wheel, bool mergeMoves);
// The "Platform/Window" value of the command line ("auto" when absent).
std::string GetWindowModeSetting();
// Logs what the process entry's choice of back end left for the message loop (once).
void LogDeferredReports();
// Back to the headless back end (closing whatever the previous one opened).
void ResetWindowBackend();
} // namespace tfWin32Detail
