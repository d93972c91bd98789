// Window classes, windows, geometry, cursor and focus of the headless stand-in.
// Windows live in a table keyed by handle value; window procedures are always called
// with the table unlocked, so they may call back into any function here.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tfWin32Backend.h"
#include "tfWin32Control.h"
#include "tfWin32Cursor.h"
#include "tfWin32Internal.h"

namespace
{
// Keeps a simulated desktop in one process-wide table: registered classes, windows, focus,
// activation and the cursor. Calls look a window up by handle, change its record under the table
// lock, and then send messages or report the new shape to the window back end once their own guard
// is released. Only windows marked as mirrored are reported, and that is decided once, when
// creation ends. Changes that come from the back end enter through the System... functions, which
// update the record without reporting it back. Window sizes are stored as outer sizes, and client
// areas are derived from them through the frame sizes.
const int kScreenWidth = 1920;
const int kScreenHeight = 1080;
const int kTaskBarHeight = 40;
const int kCaption = 23;
const int kSizingFrame = 8;
const int kDialogFrame = 3;
const int kThinBorder = 1;
const int kMenuBar = 20;
const int kDefaultX = 100;
const int kDefaultY = 100;
const int kDefaultWidth = 800;
const int kDefaultHeight = 600;

// A registered class. Windows hold a raw pointer to it, so it must outlive them; the windows
// counter enforces this when a class is unregistered. The name strings are owned here because wc
// points into them.
struct ClassRec
{
    std::u16string name;
    std::u16string menuName;
    ATOM atom = 0;
    WNDCLASSEXW wc = {};
    int windows = 0;
};

// One live window. x and y are screen coordinates, except for a WS_CHILD window with a parent,
// where they are relative to the parent's client area. Width and height include the frame.
struct WindowRec
{
    HWND handle = nullptr;
    ClassRec* cls = nullptr;
    WNDPROC proc = nullptr;
    std::u16string title;
    // Held without WS_VISIBLE and WS_MINIMIZE. Those two live in the bools below and are merged
    // back in when the style is read, so there is one source for each.
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    std::vector<BYTE> extra;
    bool visible = false;
    bool minimized = false;
    // Set when destruction begins. The record stays in the table until the destroy messages have
    // been handled, and this flag stops a second destruction and further shape reports meanwhile.
    bool destroying = false;
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 0;
    DWORD layeredFlags = 0;
    bool mirrored = false; // shown by the window back end (a top-level window with a caption)
};

struct WindowTable
{
    // Recursive because functions that hold it call others that take it again, as
    // SetWindowLongLocked does with GetWindowLongPtrW.
    std::recursive_mutex lock;
    std::map<uintptr_t, std::unique_ptr<WindowRec>> windows; // creation order
    std::vector<std::unique_ptr<ClassRec>> classes;
    // Atoms start at 0xC000 and fit in 16 bits, which lets FindClassRec tell them from name
    // pointers.
    ATOM nextAtom = 0xC000;
    HWND focus = nullptr;
    HWND active = nullptr;
    POINT cursor = {kScreenWidth / 2, kScreenHeight / 2};
    bool clipped = false;
    RECT clip = {0, 0, kScreenWidth, kScreenHeight};
    int cursorShowCount = 0;
    HCURSOR currentCursor = nullptr;
};

WindowTable& Windows()
{
    static WindowTable s_Table;
    return s_Table;
}

typedef std::lock_guard<std::recursive_mutex> WindowGuard;

// The caller must hold the table lock, and the returned pointer is only good while it does:
// another thread may erase the record afterwards. Leaves the last error alone.
WindowRec* FindWindowRec(HWND hwnd)
{
    WindowTable& t = Windows();
    auto it = t.windows.find((uintptr_t)hwnd);
    return it == t.windows.end() ? nullptr : it->second.get();
}

WindowRec* FindOrFail(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Accepts a name or an atom passed in place of the pointer. The atom test must come first, because
// such a value cannot be dereferenced as a string. The caller holds the table lock.
ClassRec* FindClassRec(LPCWSTR name)
{
    WindowTable& t = Windows();
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name))
    {
        ATOM atom = (ATOM)(uintptr_t)name;
        for (auto& c : t.classes)
            if (c->atom == atom)
                return c.get();
        return nullptr;
    }
    std::u16string wanted(name);
    for (auto& c : t.classes)
        if (tfWin32Detail::EqualsNoCase(c->name, wanted))
            return c.get();
    return nullptr;
}

// Non-client sizes of a style (see AdjustWindowRect in the header).
RECT FrameInsets(DWORD style, bool menu)
{
    RECT r = {0, 0, 0, 0};
    bool child = (style & WS_CHILD) != 0;
    bool popup = (style & WS_POPUP) != 0;
    // A window that is neither popup nor child gets a caption even when its style does not ask for
    // one.
    bool caption = (style & WS_CAPTION) == WS_CAPTION || (!popup && !child);
    int frame = 0;
    // The widest frame wins; frames do not add up. A captioned window with WS_THICKFRAME has 8 on
    // each side and 8 + 23 = 31 at the top, or 51 with a menu bar.
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if ((style & WS_DLGFRAME) || caption)
        frame = kDialogFrame;
    else if (style & WS_BORDER)
        frame = kThinBorder;
    r.left = r.right = r.top = r.bottom = frame;
    if (caption)
        r.top += kCaption;
    if (menu)
        r.top += kMenuBar;
    return r;
}

// Outer size minus the frame, never negative. A captioned sizing window of 800 x 600 without a
// menu has a client area of 784 x 561.
void ClientSize(const WindowRec& w, int& cx, int& cy)
{
    if (w.minimized)
    {
        cx = cy = 0;
        return;
    }
    RECT in = FrameInsets(w.style, w.menu != nullptr && !(w.style & WS_CHILD));
    cx = std::max(0, w.width - (int)in.left - (int)in.right);
    cy = std::max(0, w.height - (int)in.top - (int)in.bottom);
}

// Screen position of the window's top-left corner (children sit in their parent's client area).
POINT WindowOrigin(const WindowRec& w)
{
    POINT p = {w.x, w.y};
    // Recurses up the chain of parents. A child at (10, 20) inside a captioned sizing window at
    // (100, 100) ends up at (100 + 8 + 10, 100 + 31 + 20) = (118, 151). A window that has a parent
    // but lacks WS_CHILD already holds screen coordinates.
    if ((w.style & WS_CHILD) && w.parent)
    {
        if (WindowRec* parent = FindWindowRec(w.parent))
        {
            POINT o = WindowOrigin(*parent);
            RECT in = FrameInsets(parent->style, parent->menu != nullptr && !(parent->style & WS_CHILD));
            p.x += o.x + in.left;
            p.y += o.y + in.top;
        }
    }
    return p;
}

POINT ClientOrigin(const WindowRec& w)
{
    POINT o = WindowOrigin(w);
    RECT in = FrameInsets(w.style, w.menu != nullptr && !(w.style & WS_CHILD));
    o.x += in.left;
    o.y += in.top;
    return o;
}

// The geometry queries: under the table lock, fill(window, *out) for a live window and a
// place to write; FALSE (with the handle error for an unknown window) otherwise.
template <class T, class Fill>
BOOL QueryWindow(HWND hwnd, T* out, Fill fill)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hwnd);
    if (!w || !out)
        return FALSE;
    fill(*w, *out);
    return TRUE;
}

// Moves a point by the client origin: +1 from client to screen, -1 back.
BOOL ShiftByClientOrigin(HWND hwnd, LPPOINT point, int sign)
{
    return QueryWindow(hwnd, point, [sign](const WindowRec& w, POINT& p) {
        // With a client origin of (108, 131), the screen point (150, 150) becomes the client point
        // (42, 19).
        const POINT o = ClientOrigin(w);
        p.x += sign * o.x;
        p.y += sign * o.y;
    });
}

// A null procedure counts as one that returns 0, so creating a window of such a class still
// succeeds.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Sends WM_SIZE with the current client size (0 x 0 when minimised).
void SendSize(HWND hwnd, WPARAM kind)
{
    int cx = 0, cy = 0;
    {
        // The size is read under the lock, but the message goes out after the block ends, because
        // the handler may call back into this table from any thread. A window that has gone by now
        // gets no message.
        WindowGuard g(Windows().lock);
        WindowRec* w = FindWindowRec(hwnd);
        if (!w)
            return;
        ClientSize(*w, cx, cy);
    }
    SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(cx, cy));
}

POINT ClampToRect(POINT p, const RECT& r)
{
    // Right and bottom are exclusive, so the full screen allows x up to 1919 and y up to 1079. The
    // inner max keeps the upper bound from falling below the lower one for an empty rectangle,
    // which std::clamp requires; the point then lands on the top-left corner.
    p.x = std::clamp<LONG>(p.x, r.left, std::max(r.left, r.right - 1));
    p.y = std::clamp<LONG>(p.y, r.top, std::max(r.top, r.bottom - 1));
    return p;
}

RECT ScreenRect() { return RECT{0, 0, kScreenWidth, kScreenHeight}; }

bool IsTopLevel(const WindowRec& w) { return !(w.style & WS_CHILD) && !w.parent; }

// Snapshot for the back end, so it can be used after the lock is released. Unlike ClientSize, it
// gives the full client size even for a minimised window and passes the minimised state
// separately.
tfWin32Detail::WindowShape ShapeOf(const WindowRec& w)
{
    tfWin32Detail::WindowShape shape;
    shape.title = w.title;
    shape.style = w.style;
    shape.exStyle = w.exStyle;
    shape.classStyle = w.cls ? w.cls->wc.style : 0;
    shape.clientOrigin = ClientOrigin(w);
    RECT in = FrameInsets(w.style, w.menu != nullptr);
    shape.clientWidth = std::max(0, w.width - (int)in.left - (int)in.right);
    shape.clientHeight = std::max(0, w.height - (int)in.top - (int)in.bottom);
    shape.visible = w.visible;
    shape.minimized = w.minimized;
    return shape;
}
} // namespace

namespace tfWin32Detail
{
// Reports a window to the back end as new or changed. The mirrored decision is taken only with
// created set, so changes made while WM_CREATE runs are not sent one by one but are part of the
// first report. A window created without a title stays unreported even if it gets one later.
void NotifyWindowShape(HWND hwnd, bool created)
{
    WindowShape shape;
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindWindowRec(hwnd);
        if (!w || w->destroying)
            return;
        if (created)
            w->mirrored = IsTopLevel(*w) && !w->title.empty();
        if (!w->mirrored)
            return;
        shape = ShapeOf(*w);
    }
    WindowBackend& backend = GetWindowBackend();
    if (created)
        backend.WindowCreated(hwnd, shape);
    else
        backend.WindowChanged(hwnd, shape);
}

// The back end gives the client origin, while the record holds the outer corner, so the frame is
// subtracted: a client origin of (108, 131) gives (100, 100) for a captioned sizing window.
void SystemMovedWindow(HWND hwnd, POINT clientOrigin)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !IsTopLevel(*w))
        return;
    RECT in = FrameInsets(w->style, w->menu != nullptr);
    w->x = clientOrigin.x - in.left;
    w->y = clientOrigin.y - in.top;
}

void SystemResizedWindow(HWND hwnd, int clientWidth, int clientHeight)
{
    bool resized = false;
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindWindowRec(hwnd);
        if (!w || !IsTopLevel(*w))
            return;
        RECT in = FrameInsets(w->style, w->menu != nullptr);
        const int width = std::max(0, clientWidth) + in.left + in.right;
        const int height = std::max(0, clientHeight) + in.top + in.bottom;
        // Compared before the new size is stored. A minimised window takes the size silently,
        // since its client area counts as 0 x 0 until it is restored.
        resized = (width != w->width || height != w->height) && !w->minimized;
        w->width = width;
        w->height = height;
    }
    if (resized)
        SendSize(hwnd, SIZE_RESTORED);
}
} // namespace tfWin32Detail

// ---- internal entry points shared with the queue ----
namespace tfWin32Detail
{
// found separates an unknown window from a live one whose procedure is null, since both return
// nullptr.
WNDPROC GetLiveWindowProc(HWND hwnd, bool* found)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindWindowRec(hwnd);
    if (found)
        *found = w != nullptr;
    return w ? w->proc : nullptr;
}

// Returns copies of the handles, so the caller can send messages with the table unlocked. Windows
// already being destroyed, and those without a procedure to answer, are left out.
std::vector<HWND> GetClosableTopLevelWindows()
{
    WindowGuard g(Windows().lock);
    std::vector<HWND> out;
    for (auto& it : Windows().windows)
    {
        WindowRec& w = *it.second;
        if (!w.destroying && w.proc && !(w.style & WS_CHILD) && !w.parent)
            out.push_back(w.handle);
    }
    return out;
}

void SetMinimized(HWND hwnd, bool minimized)
{
    bool changed = false;
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindWindowRec(hwnd);
        if (!w)
            return;
        // Without a change there is no report and no WM_SIZE, so repeated minimise or restore
        // calls are harmless to the window procedure.
        changed = w->minimized != minimized;
        w->minimized = minimized;
    }
    if (changed)
    {
        NotifyWindowShape(hwnd, false);
        SendSize(hwnd, minimized ? SIZE_MINIMIZED : SIZE_RESTORED);
    }
}

POINT GetCursorScreenPos()
{
    WindowGuard g(Windows().lock);
    return Windows().cursor;
}

void SetCursorScreenPos(POINT p)
{
    WindowGuard g(Windows().lock);
    WindowTable& t = Windows();
    // While a clip is set the cursor cannot leave it; otherwise the screen is the limit.
    t.cursor = ClampToRect(p, t.clipped ? t.clip : ScreenRect());
}

// Drops the whole table without sending messages or telling the back end. Atoms are not restarted,
// so one from before the reset does not match a class registered after it.
void ResetWindows()
{
    WindowTable& t = Windows();
    WindowGuard g(t.lock);
    t.windows.clear();
    t.classes.clear();
    t.focus = nullptr;
    t.active = nullptr;
    t.cursor = POINT{kScreenWidth / 2, kScreenHeight / 2};
    t.clipped = false;
    t.clip = ScreenRect();
    t.cursorShowCount = 0;
    t.currentCursor = nullptr;
}
void DeactivateWindow(HWND hwnd)
{
    {
        WindowTable& t = Windows();
        WindowGuard g(t.lock);
        // Does nothing unless the window is the active one, so a late notice for a window that
        // already lost activation cannot clear its successor.
        if (t.active != hwnd)
            return;
        t.active = nullptr;
    }
    // The active handle is already cleared here, so a handler that asks for the active window gets
    // null. Focus goes last and sends WM_KILLFOCUS to its holder.
    SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(nullptr);
}
} // namespace tfWin32Detail

ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx)
{
    // A class name has to be a real, non-empty string: an atom in its place is refused before the
    // first character is read.
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXW) || !lpwcx->lpszClassName ||
        IS_INTRESOURCE(lpwcx->lpszClassName) || !lpwcx->lpszClassName[0])
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowTable& t = Windows();
    WindowGuard g(t.lock);
    if (FindClassRec(lpwcx->lpszClassName))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<ClassRec>();
    c->name = lpwcx->lpszClassName;
    // The copied structure still points at the caller's strings, which may go away after the call.
    // The name pointers are therefore redirected to the record's own strings; the record is on the
    // heap and does not move when the vector grows.
    c->wc = *lpwcx;
    if (lpwcx->lpszMenuName && !IS_INTRESOURCE(lpwcx->lpszMenuName))
    {
        c->menuName = lpwcx->lpszMenuName;
        c->wc.lpszMenuName = c->menuName.c_str();
    }
    c->wc.lpszClassName = c->name.c_str();
    c->atom = t.nextAtom++;
    ATOM atom = c->atom;
    t.classes.push_back(std::move(c));
    return atom;
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance)
{
    WindowTable& t = Windows();
    WindowGuard g(t.lock);
    ClassRec* c = FindClassRec(lpClassName);
    if (!c)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Erasing a class in use would leave its windows with a dangling cls pointer.
    if (c->windows > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    t.classes.erase(std::find_if(t.classes.begin(), t.classes.end(),
                                 [c](const std::unique_ptr<ClassRec>& p) { return p.get() == c; }));
    return TRUE;
}

// Builds the record under the lock, then runs WM_CREATE unlocked, and only then reports the window
// to the back end. The handle is already in the table during WM_CREATE, so the procedure can use
// it in other calls.
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    HWND hwnd = nullptr;
    WNDPROC proc = nullptr;
    CREATESTRUCTW cs = {};
    // The desktop as parent makes a top-level window.
    if (hWndParent == GetDesktopWindow())
        hWndParent = nullptr;
    {
        WindowTable& t = Windows();
        WindowGuard g(t.lock);
        ClassRec* c = FindClassRec(lpClassName);
        if (!c)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (hWndParent && !FindWindowRec(hWndParent))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto w = std::make_unique<WindowRec>();
        w->handle = (HWND)tfWin32Detail::NewHandleValue();
        w->cls = c;
        w->proc = c->wc.lpfnWndProc;
        w->title = tfWin32Detail::ToU16(lpWindowName);
        // The two state bits are split off here and kept as visible and minimized; the
        // CREATESTRUCTW below still carries the style as passed.
        w->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE);
        w->exStyle = dwExStyle;
        // X alone decides whether both coordinates take defaults, and nWidth alone does so for
        // both sizes. With X at CW_USEDEFAULT the value of Y is ignored and the window opens at
        // (100, 100).
        w->x = X == CW_USEDEFAULT ? kDefaultX : X;
        w->y = X == CW_USEDEFAULT ? kDefaultY : Y;
        w->width = nWidth == CW_USEDEFAULT ? kDefaultWidth : std::max(0, nWidth);
        w->height = nWidth == CW_USEDEFAULT ? kDefaultHeight : std::max(0, nHeight);
        w->parent = hWndParent;
        // For a child the hMenu argument carries its identifier, not a menu, so it must not count
        // as a menu bar in the frame sizes.
        if (dwStyle & WS_CHILD)
            w->id = (LONG_PTR)hMenu;
        else
            w->menu = hMenu;
        w->instance = hInstance;
        w->extra.assign((size_t)std::max(0, c->wc.cbWndExtra), 0);
        w->visible = (dwStyle & WS_VISIBLE) != 0;
        w->minimized = (dwStyle & WS_MINIMIZE) != 0;
        // Paired with the decrement in DestroyWindow; together they decide when the class can be
        // unregistered.
        ++c->windows;
        hwnd = w->handle;
        proc = w->proc;

        cs.lpCreateParams = lpParam;
        cs.hInstance = hInstance;
        cs.hMenu = hMenu;
        cs.hwndParent = hWndParent;
        cs.cy = w->height;
        cs.cx = w->width;
        cs.y = w->y;
        cs.x = w->x;
        cs.style = (LONG)dwStyle;
        cs.lpszName = lpWindowName;
        cs.lpszClass = lpClassName;
        cs.dwExStyle = dwExStyle;
        t.windows[(uintptr_t)hwnd] = std::move(w);
    }
    LRESULT created = CallProc(proc, hwnd, WM_CREATE, 0, (LPARAM)&cs);
    // A result of -1 rejects the window. DestroyWindow runs the normal teardown with its messages,
    // and the error is set afterwards so that nothing in that teardown replaces it.
    if (created == -1)
    {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The procedure may have destroyed the window while it was being created.
    if (!IsWindow(hwnd))
        return nullptr;
    tfWin32Detail::NotifyWindowShape(hwnd, true);
    return hwnd;
}

// Tears a window down in a fixed order: back end, WM_DESTROY, children, WM_NCDESTROY, then the
// record. A parent thus sees WM_DESTROY before its children and WM_NCDESTROY after them. The lock
// is taken in short stretches so that each message goes out without it.
BOOL DestroyWindow(HWND hWnd)
{
    WindowTable& t = Windows();
    bool mirrored = false;
    {
        WindowGuard g(t.lock);
        WindowRec* w = FindOrFail(hWnd);
        if (!w)
            return FALSE;
        // A handler that destroys its own window again during teardown gets success here instead
        // of endless recursion.
        if (w->destroying)
            return TRUE;
        w->destroying = true;
        mirrored = w->mirrored;
    }
    if (mirrored)
        tfWin32Detail::GetWindowBackend().WindowDestroyed(hWnd);
    SendMessageW(hWnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        WindowGuard g(t.lock);
        // Handles are collected first because destroying a child erases from this map and runs its
        // procedure. The match is on the parent handle alone, so windows without WS_CHILD go with
        // their parent too.
        for (auto& it : t.windows)
            if (it.second->parent == hWnd)
                children.push_back(it.second->handle);
    }
    for (HWND child : children)
        DestroyWindow(child);
    SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
    {
        WindowGuard g(t.lock);
        // Looked up again because the lock was released in between and handlers ran; the record
        // may no longer be there.
        auto it = t.windows.find((uintptr_t)hWnd);
        if (it != t.windows.end())
        {
            --it->second->cls->windows;
            t.windows.erase(it);
        }
        if (t.focus == hWnd)
            t.focus = nullptr;
        if (t.active == hWnd)
            t.active = nullptr;
    }
    // Comes last so that messages queued by the handlers above are discarded as well.
    tfWin32Detail::DropQueuedMessages(hWnd);
    return TRUE;
}

// Stays true throughout teardown, until the record is erased. It does not set the last error, so
// it suits plain checks.
BOOL IsWindow(HWND hWnd)
{
    WindowGuard g(Windows().lock);
    return FindWindowRec(hWnd) != nullptr;
}

BOOL IsWindowVisible(HWND hWnd)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindWindowRec(hWnd);
    return w && w->visible;
}

BOOL IsIconic(HWND hWnd)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindWindowRec(hWnd);
    return w && w->minimized;
}

// A null class or title matches everything. Class names ignore case, titles must match exactly,
// and windows with a parent or in teardown are skipped. The first match in handle order is
// returned.
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName)
{
    WindowTable& t = Windows();
    WindowGuard g(t.lock);
    ClassRec* c = nullptr;
    if (lpClassName)
    {
        c = FindClassRec(lpClassName);
        if (!c)
            return nullptr;
    }
    for (auto& it : t.windows)
    {
        WindowRec& w = *it.second;
        if (w.parent || w.destroying)
            continue;
        if (c && w.cls != c)
            continue;
        if (lpWindowName && w.title != lpWindowName)
            continue;
        return w.handle;
    }
    return nullptr;
}

HWND GetParent(HWND hWnd)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hWnd);
    return w ? w->parent : nullptr;
}

HWND GetDesktopWindow()
{
    // A fixed value that is never a window of the table: the desktop has no procedure.
    return (HWND)(uintptr_t)0x8000;
}

// Zero can be a stored value as well as a failure, so only the last error tells them apart, and it
// is not cleared on success.
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hWnd);
    if (!w)
        return 0;
    switch (nIndex)
    {
    case GWL_STYLE:
        return (LONG_PTR)(w->style | (w->visible ? WS_VISIBLE : 0u) | (w->minimized ? WS_MINIMIZE : 0u));
    case GWL_EXSTYLE:
        return (LONG_PTR)w->exStyle;
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_WNDPROC:
        return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE:
        return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT:
        return (LONG_PTR)w->parent;
    case GWLP_ID:
        return w->id;
    default:
        break;
    }
    // The sign is tested before the cast, since a negative index would become huge. With 16 extra
    // bytes and an 8-byte LONG_PTR, indexes 0 to 8 are valid. memcpy is used because the index
    // need not be aligned.
    if (nIndex >= 0 && (size_t)nIndex + sizeof(LONG_PTR) <= w->extra.size())
    {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + nIndex, sizeof(v));
        return v;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

namespace
{
LONG_PTR SetWindowLongLocked(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hWnd);
    if (!w)
        return 0;
    // Reads the old value through the getter, which takes the lock a second time on this thread.
    // For an index that neither function knows, both set the same error.
    LONG_PTR previous = GetWindowLongPtrW(hWnd, nIndex);
    switch (nIndex)
    {
    case GWL_STYLE:
        // Visibility follows the new style, but the minimised state does not: that changes through
        // SetMinimized, which also sends WM_SIZE.
        w->style = (DWORD)dwNewLong & ~(WS_VISIBLE | WS_MINIMIZE);
        w->visible = ((DWORD)dwNewLong & WS_VISIBLE) != 0;
        return previous;
    case GWL_EXSTYLE:
        w->exStyle = (DWORD)dwNewLong;
        return previous;
    case GWLP_USERDATA:
        w->userData = dwNewLong;
        return previous;
    case GWLP_WNDPROC:
        w->proc = (WNDPROC)dwNewLong;
        return previous;
    case GWLP_HINSTANCE:
        w->instance = (HINSTANCE)dwNewLong;
        return previous;
    case GWLP_ID:
        w->id = dwNewLong;
        return previous;
    default:
        break;
    }
    if (nIndex >= 0 && (size_t)nIndex + sizeof(LONG_PTR) <= w->extra.size())
    {
        std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
        return previous;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}
} // namespace

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    // The locked part is a separate function so that the guard is gone before the back end is
    // called. Only the two styles affect the reported shape. An unknown window is ignored by the
    // report.
    const LONG_PTR previous = SetWindowLongLocked(hWnd, nIndex, dwNewLong);
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
        tfWin32Detail::NotifyWindowShape(hWnd, false);
    return previous;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindOrFail(hWnd);
        if (!w)
            return FALSE;
        w->title = tfWin32Detail::ToU16(lpString);
    }
    tfWin32Detail::NotifyWindowShape(hWnd, false);
    return TRUE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hWnd);
    if (!w || !lpString || nMaxCount <= 0)
        return 0;
    // One place is kept for the terminator, so longer titles are cut: "Settings" with nMaxCount 5
    // gives "Sett" and returns 4.
    int n = std::min<int>((int)w->title.size(), nMaxCount - 1);
    std::copy(w->title.begin(), w->title.begin() + n, lpString);
    lpString[n] = 0;
    return n;
}

// Stores position, size, topmost state and visibility in one locked step, then reports the shape
// once. The back end hears of the new size before the procedure gets WM_SIZE.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    bool resized = false;
    bool minimized = false;
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindOrFail(hWnd);
        if (!w)
            return FALSE;
        if (!(uFlags & SWP_NOMOVE))
        {
            w->x = X;
            w->y = Y;
        }
        if (!(uFlags & SWP_NOSIZE))
        {
            cx = std::max(0, cx);
            cy = std::max(0, cy);
            // Must be worked out before the record is overwritten, so that a call with an
            // unchanged size sends no WM_SIZE.
            resized = cx != w->width || cy != w->height;
            w->width = cx;
            w->height = cy;
        }
        if (!(uFlags & SWP_NOZORDER))
        {
            // Only the two topmost markers have an effect; no stacking order is kept, so other
            // values are ignored.
            if (hWndInsertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (hWndInsertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
        }
        if (uFlags & SWP_SHOWWINDOW)
            w->visible = true;
        // Checked after the show flag, so hiding wins if both are given.
        if (uFlags & SWP_HIDEWINDOW)
            w->visible = false;
        minimized = w->minimized;
    }
    tfWin32Detail::NotifyWindowShape(hWnd, false);
    // While minimised the new size is only stored; WM_SIZE with the real client size follows when
    // SetMinimized restores the window.
    if (resized && !minimized)
        SendSize(hWnd, SIZE_RESTORED);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    bool wasVisible = false;
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindOrFail(hWnd);
        if (!w)
            return FALSE;
        wasVisible = w->visible;
        // Every command but SW_HIDE makes the window visible, minimising included. The return
        // value is the visibility from before the call, not success.
        w->visible = nCmdShow != SW_HIDE;
    }
    tfWin32Detail::NotifyWindowShape(hWnd, false);
    // The listed commands also change the minimised state, which reports the shape again and sends
    // WM_SIZE if it really changed. Others, such as SW_SHOW, leave that state as it is.
    switch (nCmdShow)
    {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        tfWin32Detail::SetMinimized(hWnd, true);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        tfWin32Detail::SetMinimized(hWnd, false);
        break;
    default:
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd)
{
    bool visible = false;
    {
        WindowGuard g(Windows().lock);
        WindowRec* w = FindOrFail(hWnd);
        if (!w)
            return FALSE;
        visible = w->visible;
    }
    // No dirty area is tracked, as InvalidateRect only checks the handle, so each call on a
    // visible window sends WM_PAINT.
    if (visible)
        SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) { return hWnd == nullptr || IsWindow(hWnd); }

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    return QueryWindow(hWnd, lpRect, [](const WindowRec& w, RECT& r) {
        int cx = 0, cy = 0;
        ClientSize(w, cx, cy);
        r = RECT{0, 0, cx, cy};
    });
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    return QueryWindow(hWnd, lpRect, [](const WindowRec& w, RECT& r) {
        const POINT o = WindowOrigin(w);
        // Built from the screen origin, so a child also gets screen coordinates rather than its
        // stored relative ones.
        r = RECT{o.x, o.y, o.x + w.width, o.y + w.height};
    });
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu)
{
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The inverse of ClientSize. A client area of (0, 0, 800, 600) with a caption and sizing frame
    // grows to (-8, -31, 808, 608), which is 816 x 639. The extended style adds nothing to the
    // frame.
    RECT in = FrameInsets(dwStyle, bMenu != FALSE);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) { return ShiftByClientOrigin(hWnd, lpPoint, -1); }

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) { return ShiftByClientOrigin(hWnd, lpPoint, +1); }

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    // Left and top belong to the rectangle, right and bottom do not, so adjoining rectangles never
    // share a point and an empty one contains none.
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

// Returns the same constants that FrameInsets uses, so sizes computed from these metrics agree
// with the window geometry. Unknown indexes yield 0.
int GetSystemMetrics(int nIndex)
{
    switch (nIndex)
    {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
        return kScreenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return kScreenHeight;
    case SM_CYFULLSCREEN:
        // The screen less the task bar, 1080 - 40 = 1040. The width is not reduced.
        return kScreenHeight - kTaskBarHeight;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kThinBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    case SM_CYMENU:
        return kMenuBar;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

BOOL ClipCursor(const RECT* lpRect)
{
    WindowTable& t = Windows();
    WindowGuard g(t.lock);
    if (!lpRect)
    {
        t.clipped = false;
        t.clip = ScreenRect();
        tfWin32Detail::GetWindowBackend().CursorClipped(nullptr);
        return TRUE;
    }
    RECT r = *lpRect;
    // Left and top are clamped first because they serve as lower bounds for right and bottom. An
    // inverted input collapses to an empty rectangle: left 500 and right 400 become 500 and 500,
    // and the cursor is held at x = 500.
    r.left = std::clamp<LONG>(r.left, 0, kScreenWidth);
    r.right = std::clamp<LONG>(r.right, r.left, kScreenWidth);
    r.top = std::clamp<LONG>(r.top, 0, kScreenHeight);
    r.bottom = std::clamp<LONG>(r.bottom, r.top, kScreenHeight);
    t.clipped = true;
    t.clip = r;
    // The cursor is pulled inside at once, not at its next move.
    t.cursor = ClampToRect(t.cursor, r);
    tfWin32Detail::GetWindowBackend().CursorClipped(&r);
    return TRUE;
}

BOOL GetClipCursor(LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    WindowGuard g(Windows().lock);
    *lpRect = Windows().clip;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A back end that knows the real position has priority; the table's own position is used when
    // it returns false.
    if (!tfWin32Detail::GetWindowBackend().GetCursorScreenPos(*lpPoint))
        *lpPoint = tfWin32Detail::GetCursorScreenPos();
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    // The position is clamped when stored, then read back, so the back end gets the clamped point
    // and not the raw arguments.
    tfWin32Detail::SetCursorScreenPos(POINT{X, Y});
    tfWin32Detail::GetWindowBackend().CursorMoved(tfWin32Detail::GetCursorScreenPos());
    return TRUE;
}

int ShowCursor(BOOL bShow)
{
    int count = 0;
    {
        WindowGuard g(Windows().lock);
        // A counter, not a switch: it starts at 0 and the cursor shows while it is 0 or more. Two
        // hides bring it to -2, and two shows are needed before the cursor returns.
        count = bShow ? ++Windows().cursorShowCount : --Windows().cursorShowCount;
    }
    tfWin32Detail::GetWindowBackend().CursorShown(count >= 0);
    return count;
}

namespace
{
std::atomic<uint64_t> s_uSetCursorCalls{0};
} // namespace

uint64_t tfWin32GetSetCursorCount() { return s_uSetCursorCalls.load(); }

HCURSOR SetCursor(HCURSOR hCursor)
{
    // Counts every call, including those that set the same cursor again; the back end is told only
    // when the handle changes.
    ++s_uSetCursorCalls;
    HCURSOR previous = nullptr;
    {
        WindowGuard g(Windows().lock);
        previous = Windows().currentCursor;
        Windows().currentCursor = hCursor;
    }
    if (previous != hCursor)
        tfWin32Detail::GetWindowBackend().CursorSet(hCursor);
    return previous;
}

HCURSOR GetCursor()
{
    WindowGuard g(Windows().lock);
    return Windows().currentCursor;
}

ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hWnd);
    if (!w)
        return 0;
    if (nIndex != GCLP_HCURSOR || !w->cls)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const ULONG_PTR previous = (ULONG_PTR)w->cls->wc.hCursor;
    // The cursor belongs to the class, so this changes it for all windows of that class. Other
    // indexes are refused.
    w->cls->wc.hCursor = (HCURSOR)dwNewLong;
    return previous;
}

ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hWnd);
    if (!w)
        return 0;
    if (nIndex != GCLP_HCURSOR || !w->cls)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return (ULONG_PTR)w->cls->wc.hCursor;
}

// Moves the focus and tells the loser before the winner. Null is accepted and just removes the
// focus. A null result can mean failure or that nothing had the focus.
HWND SetFocus(HWND hWnd)
{
    HWND previous = nullptr;
    {
        WindowTable& t = Windows();
        WindowGuard g(t.lock);
        if (hWnd && !FindOrFail(hWnd))
            return nullptr;
        previous = t.focus;
        if (previous == hWnd)
            return previous;
        // Stored before any message is sent, so a WM_KILLFOCUS handler that calls GetFocus already
        // sees the new holder.
        t.focus = hWnd;
    }
    // The old holder may have been destroyed since the lock was released.
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, (WPARAM)hWnd, 0);
    if (hWnd)
        SendMessageW(hWnd, WM_SETFOCUS, (WPARAM)previous, 0);
    return previous;
}

HWND GetFocus()
{
    WindowGuard g(Windows().lock);
    return Windows().focus;
}

HWND GetActiveWindow()
{
    WindowGuard g(Windows().lock);
    return Windows().active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Activation comes before focus: the old window gets WM_ACTIVATE with WA_INACTIVE, the new one
// WA_ACTIVE, and then SetFocus sends its own pair. For a window that is already active only the
// focus step runs.
BOOL SetForegroundWindow(HWND hWnd)
{
    HWND previous = nullptr;
    {
        WindowTable& t = Windows();
        WindowGuard g(t.lock);
        if (!FindOrFail(hWnd))
            return FALSE;
        previous = t.active;
        t.active = hWnd;
    }
    if (previous != hWnd)
    {
        if (previous && IsWindow(previous))
            SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, (LPARAM)hWnd);
        SendMessageW(hWnd, WM_ACTIVATE, WA_ACTIVE, (LPARAM)previous);
    }
    SetFocus(hWnd);
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hwnd);
    if (!w)
        return FALSE;
    // The window must already have WS_EX_LAYERED. The values are stored for the getter below and
    // are not reported to the back end.
    if (!(w->exStyle & WS_EX_LAYERED))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w->layeredKey = crKey;
    w->layeredAlpha = bAlpha;
    w->layeredFlags = dwFlags;
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags)
{
    WindowGuard g(Windows().lock);
    WindowRec* w = FindOrFail(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    // Each output is optional, so a caller can ask for just one value.
    if (pcrKey)
        *pcrKey = w->layeredKey;
    if (pbAlpha)
        *pbAlpha = w->layeredAlpha;
    if (pdwFlags)
        *pdwFlags = w->layeredFlags;
    return TRUE;
}

int tfWin32GetWindowCount()
{
    WindowGuard g(Windows().lock);
    // Counts every record, children and windows still in teardown included.
    return (int)Windows().windows.size();
}
