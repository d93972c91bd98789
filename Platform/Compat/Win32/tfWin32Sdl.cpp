// The SDL window back end: each top-level window with a caption is an SDL window of the same
// client size, title and style, and SDL's events become the messages a Windows system posts,
// through the same code as the test injection. SDL video starts only when this back end is
// selected, so a run without a display never touches it.
#include <SDL.h>

#include <algorithm>
#include <map>
#include <thread>

#include "oxLog.h"
#include "oxStringUtils.h"
#include "tfWin32Backend.h"
#include "tfWin32Control.h"
#include "tfWin32Cursor.h"
#include "tfWin32Internal.h"

namespace
{
using tfWin32Detail::WindowShape;

// Pairs a physical key position with the virtual-key code it produces; several positions may share
// one code, as Return and keypad Enter do.
struct KeyPair
{
    SDL_Scancode code;
    int vk;
};

// The keys that are not letters, digits, function keys or keypad digits (those go by range).
const KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

// The virtual-key code of a key by its position on the keyboard; 0 for a key Windows has none for.
int VirtualKey(SDL_Scancode code)
{
    // The range tests depend on both numberings being consecutive: the third letter position gives
    // 'A' + 2, which is 'C'.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return '1' + (code - SDL_SCANCODE_1);
    // SDL places 0 after 9 while ASCII places it before 1, so it needs its own test; the keypad 0
    // below is the same case.
    if (code == SDL_SCANCODE_0)
        return '0';
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return VK_F1 + (code - SDL_SCANCODE_F1);
    // SDL numbers F13 to F24 in a block apart from F1 to F12, whereas the virtual-key codes run
    // on: F13 is VK_F1 + 12.
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (code - SDL_SCANCODE_F13);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD1 + (code - SDL_SCANCODE_KP_1);
    if (code == SDL_SCANCODE_KP_0)
        return VK_NUMPAD0;
    for (const KeyPair& k : kKeys)
        if (k.code == code)
            return k.vk;
    return 0;
}

// Popup windows are drawn without border and cannot be resized; all others get both.
bool IsPopup(const WindowShape& shape) { return (shape.style & WS_POPUP) != 0; }

// One SDL window and the shape it is known to have. `applied` is updated from both sides, by Apply
// and by SDL's own events, so that Apply sends only real differences.
struct Mirror
{
    SDL_Window* window = nullptr;
    WindowShape applied; // what the SDL window was last given
    // Limits the warning about a failed Present to one per window instead of one per frame.
    bool surfaceFailed = false;
};

// Owns the SDL windows, the current custom cursor and one reference to SDL's video subsystem.
class SdlBackend final : public tfWin32Detail::WindowBackend
{
public:
    // The constructing thread becomes the owner; StartSdlBackend starts SDL video on that same
    // thread just before.
    SdlBackend() : m_Owner(std::this_thread::get_id()) {}

    ~SdlBackend() override
    {
        if (m_pCursor)
        {
            // The default cursor is selected first, so the one freed next is no longer in use.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(m_pCursor);
        }
        // The record is static and outlives this object, so it is reset here and does not keep a
        // pointer to a freed cursor.
        Shown() = tfWin32SdlCursorShown();
        // Windows go before the video subsystem that they depend on.
        for (auto& it : m_Windows)
            SDL_DestroyWindow(it.second.window);
        m_Windows.clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    const char* Name() const override { return "sdl"; }

    void WindowCreated(HWND hwnd, const WindowShape& shape) override
    {
        // Created hidden, so that nothing appears before Apply has brought the window to its
        // requested state.
        Uint32 flags = SDL_WINDOW_HIDDEN | (IsPopup(shape) ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
        if (shape.exStyle & WS_EX_TOOLWINDOW)
            flags |= SDL_WINDOW_SKIP_TASKBAR;
        const std::string title = tfWin32Detail::ToUtf8(shape.title.c_str());
        // A client area of zero is raised to 1 by 1, because the SDL window needs a positive size.
        SDL_Window* window = SDL_CreateWindow(title.c_str(), shape.clientOrigin.x, shape.clientOrigin.y,
                                              std::max(1, shape.clientWidth), std::max(1, shape.clientHeight), flags);
        if (!window)
        {
            OX_WARNING(TF_WIN32_LOG_MODULE, "SDL_CreateWindow(\"%s\") failed: %s; the window stays off the display",
                       title.c_str(), SDL_GetError());
            // No entry is stored, so later changes, presents and the destroy for this handle find
            // nothing and do nothing.
            return;
        }
        Mirror& m = m_Windows[hwnd];
        m.window = window;
        m.applied = shape;
        // The new SDL window is neither shown nor minimised yet. Recording that makes the Apply
        // below see a difference and show the window if the shape asks for it.
        m.applied.visible = false;
        m.applied.minimized = false;
        // SDL's events name windows by this id; without the entry they would be dropped.
        m_Ids[SDL_GetWindowID(window)] = hwnd;
        Apply(m, shape);
    }

    void WindowChanged(HWND hwnd, const WindowShape& shape) override
    {
        auto it = m_Windows.find(hwnd);
        if (it != m_Windows.end())
            Apply(it->second, shape);
    }

    void WindowDestroyed(HWND hwnd) override
    {
        auto it = m_Windows.find(hwnd);
        if (it == m_Windows.end())
            return;
        // A held move for this window is discarded, as FlushMove would otherwise post to a handle
        // that no longer exists.
        if (m_PendingMove.hwnd == hwnd)
            m_PendingMove.hwnd = nullptr;
        // The id has to be read while the SDL window still exists.
        m_Ids.erase(SDL_GetWindowID(it->second.window));
        SDL_DestroyWindow(it->second.window);
        m_Windows.erase(it);
    }

    // Typed characters arrive as SDL_TEXTINPUT, and this makes TranslateMessage leave printable
    // ones out, so they do not appear twice.
    bool DeliversText() const override { return true; }

    bool DisplayModes(std::vector<tfWin32DisplayMode>& modes) const override
    {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i)
        {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0)
                continue;
            // SDL reports a refresh rate of 0 when it is unspecified; 60 stands in for it.
            const tfWin32DisplayMode mode{(DWORD)m.w, (DWORD)m.h, (DWORD)(m.refresh_rate > 0 ? m.refresh_rate : 60)};
            bool known = false;
            // SDL lists a mode once per pixel format, but the result has no format field, so such
            // entries would look like duplicates.
            for (const tfWin32DisplayMode& k : modes)
                known = known || (k.width == mode.width && k.height == mode.height && k.frequency == mode.frequency);
            if (!known)
                modes.push_back(mode);
        }
        return !modes.empty();
    }

    bool Shows(HWND hwnd) const override { return m_Windows.count(hwnd) != 0; }

    void Pump() override
    {
        // SDL's events belong to the thread that started its video.
        if (std::this_thread::get_id() != m_Owner)
            return;
        // Events are gathered once and then only taken from SDL's queue, since SDL_PeepEvents does
        // not pump by itself; events arriving meanwhile wait for the next Pump.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            Handle(e);
        // Posts the last position if the events ended with a movement.
        FlushMove();
    }

    bool GetCursorScreenPos(POINT& point) override
    {
        // Without a window the real mouse is not consulted, and false tells the caller that no
        // position was supplied.
        if (m_Windows.empty())
            return false;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        point = POINT{x, y};
        return true;
    }

    void CursorMoved(POINT point) override
    {
        // The user's pointer is moved only while the program has a window on the display.
        if (!m_Windows.empty())
            SDL_WarpMouseGlobal(point.x, point.y);
    }

    void CursorShown(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    // A cursor read from a file becomes the window's mouse cursor; none hides it.
    void CursorSet(HCURSOR cursor) override
    {
        // Three cases follow: no cursor hides the pointer, a cursor without pixels leaves SDL's
        // cursor as it is, and one with pixels is built below.
        const tfWin32CursorImage* image = cursor ? tfWin32GetCursorImage(cursor) : nullptr;
        if (!cursor)
        {
            SDL_ShowCursor(SDL_DISABLE);
            Shown().m_bVisible = false;
            return;
        }
        if (!image || image->m_vRgba.empty())
            return; // a system cursor: SDL's own stays
        // The surface refers to the image's pixels without copying them, so the image must stay
        // alive until the surface is freed. Four bytes per pixel, without padding, give the pitch.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image->m_vRgba.data()), image->m_iWidth,
                                               image->m_iHeight, 32, image->m_iWidth * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface)
        {
            OX_ERROR(TF_WIN32_LOG_MODULE, "SetCursor: no surface for the cursor (%s)", SDL_GetError());
            return;
        }
        SDL_Cursor* made = SDL_CreateColorCursor(surface, image->m_iHotX, image->m_iHotY);
        const int width = surface->w, height = surface->h;
        // The cursor has its own copy by now, so the surface can go whether or not the cursor was
        // made; the size was read before this.
        SDL_FreeSurface(surface);
        if (!made)
        {
            OX_ERROR(TF_WIN32_LOG_MODULE, "SetCursor: SDL made no cursor (%s)", SDL_GetError());
            return;
        }
        // The new cursor is made current before the previous one is freed, so SDL never points at
        // a freed cursor.
        SDL_SetCursor(made);
        SDL_ShowCursor(SDL_ENABLE);
        if (m_pCursor)
            SDL_FreeCursor(m_pCursor);
        m_pCursor = made;
        tfWin32SdlCursorShown& shown = Shown();
        // Asks SDL which cursor is current rather than repeating `made`, so the record shows what
        // really took effect.
        shown.m_pCursor = SDL_GetCursor();
        shown.m_bVisible = true;
        shown.m_iWidth = width;
        shown.m_iHeight = height;
        shown.m_iHotX = image->m_iHotX;
        shown.m_iHotY = image->m_iHotY;
    }

    // Static, so tfWin32GetSdlCursorShown can read it even when no back end of this kind exists;
    // it then holds default values.
    static tfWin32SdlCursorShown& Shown()
    {
        static tfWin32SdlCursorShown s_Shown;
        return s_Shown;
    }

    void CursorClipped(const RECT* clip) override
    {
        for (auto& it : m_Windows)
        {
            if (!clip)
            {
                SDL_SetWindowMouseRect(it.second.window, nullptr);
                continue;
            }
            // The clip is in screen coordinates and SDL wants them relative to the window. With
            // the client origin at x = 100, a clip from 300 to 700 becomes x = 200 with width 400.
            const POINT o = it.second.applied.clientOrigin;
            const SDL_Rect r{clip->left - o.x, clip->top - o.y, clip->right - clip->left, clip->bottom - clip->top};
            SDL_SetWindowMouseRect(it.second.window, &r);
        }
    }

    bool Present(HWND hwnd, const uint8_t* rgba, UINT width, UINT height, UINT rowPitch) override
    {
        auto it = m_Windows.find(hwnd);
        if (it == m_Windows.end())
            return false;
        Mirror& m = it->second;
        // Fetched for each frame because a resize invalidates the earlier surface. It belongs to
        // the window and must not be freed here, unlike `source`.
        SDL_Surface* target = SDL_GetWindowSurface(m.window);
        // Wraps the caller's pixels without copying; the const_cast is acceptable because the
        // surface is only read from.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), (int)width, (int)height,
                                                                 32, (int)rowPitch, SDL_PIXELFORMAT_RGBA32);
        bool ok = target && source;
        if (ok)
        {
            // A surface with an alpha channel blends by default; copying instead keeps transparent
            // pixels from mixing with the previous frame.
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            // Equal sizes are copied directly; otherwise the frame is stretched to the window,
            // without keeping its aspect ratio.
            if (target->w == (int)width && target->h == (int)height)
                ok = SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
            else
                ok = SDL_BlitScaled(source, nullptr, target, nullptr) == 0;
            ok = ok && SDL_UpdateWindowSurface(m.window) == 0;
        }
        if (source)
            SDL_FreeSurface(source);
        if (!ok && !m.surfaceFailed)
        {
            m.surfaceFailed = true;
            OX_WARNING(TF_WIN32_LOG_MODULE, "The window cannot show the presented frame: %s", SDL_GetError());
        }
        return ok;
    }

private:
    void Apply(Mirror& m, const WindowShape& shape)
    {
        // A reference to the last known state, so it must be overwritten only after all
        // comparisons. Sending only differences also stops a move or resize reported by SDL from
        // being sent back to it.
        WindowShape& was = m.applied;
        if (shape.title != was.title)
            SDL_SetWindowTitle(m.window, tfWin32Detail::ToUtf8(shape.title.c_str()).c_str());
        if (IsPopup(shape) != IsPopup(was))
        {
            SDL_SetWindowBordered(m.window, IsPopup(shape) ? SDL_FALSE : SDL_TRUE);
            SDL_SetWindowResizable(m.window, IsPopup(shape) ? SDL_FALSE : SDL_TRUE);
        }
        // An empty client area is not passed on; the SDL window keeps its former size.
        if (shape.clientWidth > 0 && shape.clientHeight > 0 &&
            (shape.clientWidth != was.clientWidth || shape.clientHeight != was.clientHeight))
            SDL_SetWindowSize(m.window, shape.clientWidth, shape.clientHeight);
        if (shape.clientOrigin.x != was.clientOrigin.x || shape.clientOrigin.y != was.clientOrigin.y)
            SDL_SetWindowPosition(m.window, shape.clientOrigin.x, shape.clientOrigin.y);
        if (shape.visible != was.visible)
        {
            if (shape.visible)
                SDL_ShowWindow(m.window);
            else
                SDL_HideWindow(m.window);
        }
        // Asks SDL for the actual state, since the user may have minimised or restored the window
        // with the event still unread. Hidden windows are left alone.
        const bool minimized = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_MINIMIZED) != 0;
        if (shape.visible && shape.minimized && !minimized)
            SDL_MinimizeWindow(m.window);
        else if (shape.visible && !shape.minimized && minimized)
            SDL_RestoreWindow(m.window);
        was = shape;
    }

    HWND WindowOf(Uint32 id) const
    {
        // Null for an id not in the map, such as that of a window destroyed while its events were
        // still queued; Handle ignores those events.
        auto it = m_Ids.find(id);
        return it == m_Ids.end() ? nullptr : it->second;
    }

    // Moves are held until another event or the end of the pump: one WM_MOUSEMOVE with the
    // latest position per pump, merged with one still waiting in the queue.
    void FlushMove()
    {
        if (!m_PendingMove.hwnd)
            return;
        // Copied and cleared before posting, so the held move cannot be posted twice.
        const PendingMove move = m_PendingMove;
        m_PendingMove.hwnd = nullptr;
        tfWin32Detail::PostMouseInput(move.hwnd, WM_MOUSEMOVE, move.x, move.y, 0, true);
    }

    void Handle(const SDL_Event& e)
    {
        switch (e.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys without a virtual-key code are dropped. SDL repeats a held key as further
            // SDL_KEYDOWN events, which tfWin32InjectKey recognises because the key is already
            // down.
            if (HWND hwnd = WindowOf(e.key.windowID))
                if (const int vk = VirtualKey(e.key.keysym.scancode))
                {
                    FlushMove();
                    tfWin32InjectKey(hwnd, vk, e.type == SDL_KEYDOWN);
                }
            return;
        case SDL_TEXTINPUT:
            if (HWND hwnd = WindowOf(e.text.windowID))
            {
                // As in the other cases, the held move goes out first, so the program sees pointer
                // and other input in the order they happened.
                FlushMove();
                const char* text = e.text.text;
                // One WM_CHAR per UTF-16 unit: a character outside the basic plane arrives as two
                // messages, high surrogate first.
                for (char16_t unit : oxStringUtil::Utf8ToU16(text, SDL_strlen(text)))
                    PostMessageW(hwnd, WM_CHAR, (WPARAM)unit, 1);
            }
            return;
        case SDL_MOUSEMOTION:
            if (HWND hwnd = WindowOf(e.motion.windowID))
            {
                // A single move can be held, so one for another window must be posted before it is
                // replaced.
                if (m_PendingMove.hwnd && m_PendingMove.hwnd != hwnd)
                    FlushMove();
                m_PendingMove = PendingMove{hwnd, e.motion.x, e.motion.y};
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (HWND hwnd = WindowOf(e.button.windowID))
                if (const UINT msg = ButtonMessage(hwnd, e.button))
                {
                    FlushMove();
                    tfWin32Detail::PostMouseInput(hwnd, msg, e.button.x, e.button.y, 0, false);
                }
            return;
        case SDL_MOUSEWHEEL:
            if (HWND hwnd = WindowOf(e.wheel.windowID))
            {
                FlushMove();
                // Flipped devices report the opposite sign, which is undone here. Two notches up
                // become 240, and purely horizontal scrolling gives 0 and posts nothing.
                int y = e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    y = -y;
                if (y != 0)
                    tfWin32Detail::PostMouseInput(hwnd, WM_MOUSEWHEEL, e.wheel.mouseX, e.wheel.mouseY, y * WHEEL_DELTA,
                                                  false);
            }
            return;
        case SDL_WINDOWEVENT:
            if (HWND hwnd = WindowOf(e.window.windowID))
            {
                FlushMove();
                HandleWindowEvent(hwnd, e.window);
            }
            return;
        default:
            return;
        }
    }

    UINT ButtonMessage(HWND hwnd, const SDL_MouseButtonEvent& b)
    {
        const bool down = b.type == SDL_MOUSEBUTTONDOWN;
        auto it = m_Windows.find(hwnd);
        // SDL keeps counting clicks, so every second press is the double one: presses 1 to 4 give
        // down, double, down, double. Windows whose class lacks CS_DBLCLKS get plain presses, and
        // releases are never doubles.
        const bool doubles = down && b.clicks >= 2 && b.clicks % 2 == 0 && it != m_Windows.end() &&
                             (it->second.applied.classStyle & CS_DBLCLKS);
        switch (b.button)
        {
        case SDL_BUTTON_LEFT:
            return doubles ? WM_LBUTTONDBLCLK : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
        case SDL_BUTTON_MIDDLE:
            return doubles ? WM_MBUTTONDBLCLK : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
        case SDL_BUTTON_RIGHT:
            return doubles ? WM_RBUTTONDBLCLK : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        // Extra buttons have no message here; 0 makes Handle skip them.
        default:
            return 0;
        }
    }

    void HandleWindowEvent(HWND hwnd, const SDL_WindowEvent& w)
    {
        // The entry exists already: the handle came from m_Ids, which is filled and erased
        // together with m_Windows.
        Mirror& m = m_Windows[hwnd];
        switch (w.event)
        {
        case SDL_WINDOWEVENT_MOVED:
            // Recorded before the window system is told, so if that leads back to WindowChanged,
            // Apply finds no difference and does not move the window again.
            m.applied.clientOrigin = POINT{w.data1, w.data2};
            tfWin32Detail::SystemMovedWindow(hwnd, m.applied.clientOrigin);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m.applied.clientWidth = w.data1;
            m.applied.clientHeight = w.data2;
            tfWin32Detail::SystemResizedWindow(hwnd, w.data1, w.data2);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            m.applied.minimized = true;
            tfWin32Detail::SetMinimized(hwnd, true);
            return;
        case SDL_WINDOWEVENT_RESTORED:
        // Maximising also ends the minimised state, so both events are handled alike.
        case SDL_WINDOWEVENT_MAXIMIZED:
            m.applied.minimized = false;
            tfWin32Detail::SetMinimized(hwnd, false);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetForegroundWindow(hwnd);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            tfWin32Detail::DeactivateWindow(hwnd);
            return;
        case SDL_WINDOWEVENT_CLOSE:
            // Only asks: the window's procedure decides whether it closes.
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            // An uncovered window shows its last presented frame again (black before the first).
            if (SDL_GetWindowSurface(m.window))
                SDL_UpdateWindowSurface(m.window);
            return;
        default:
            return;
        }
    }

    // The latest movement not yet posted; a null `hwnd` means there is none.
    struct PendingMove
    {
        HWND hwnd = nullptr;
        int x = 0;
        int y = 0;
    };

    std::thread::id m_Owner;
    // Holds only windows that SDL managed to create, so Shows can answer from it.
    std::map<HWND, Mirror> m_Windows;
    SDL_Cursor* m_pCursor = nullptr; // the cursor made last, freed when replaced
    // The reverse of m_Windows, from SDL id to handle; the two must be changed together.
    std::map<Uint32, HWND> m_Ids;
    PendingMove m_PendingMove;
};
} // namespace

namespace tfWin32Detail
{
// On failure returns null with the reason in `why`, leaving SDL video stopped; on success fills
// `description`. The hints must be set before the video start or the window creation that reads
// them.
std::unique_ptr<WindowBackend> StartSdlBackend(std::string& why, std::string& description)
{
    // SIGINT and SIGTERM stay the stand-in's (they close the windows); SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is the system's own framebuffer: no probing GL window and context of SDL's
    // beside the stand-in's one GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that activates a window reaches it, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        why = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    // SDL can start on these drivers without any display, so a successful start alone does not
    // prove that windows can be seen.
    if (name.empty() || name == "offscreen" || name == "dummy")
    {
        why = "SDL found no display (video driver '" + name + "')";
        // Balances the successful start above, as no back end object exists to do it in its
        // destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_DisplayMode mode{};
    // If the desktop mode cannot be read, the display settings stay as they were. A colour depth
    // of 24 bits or more is reported as 32; a 16-bit desktop stays 16.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        tfWin32SetDisplay(true, (DWORD)mode.w, (DWORD)mode.h, (DWORD)(mode.refresh_rate > 0 ? mode.refresh_rate : 60),
                          (DWORD)SDL_BITSPERPIXEL(mode.format) >= 24 ? 32 : (DWORD)SDL_BITSPERPIXEL(mode.format));
    description = "SDL video driver '" + name + "', desktop " + std::to_string(mode.w) + "x" + std::to_string(mode.h);
    return std::make_unique<SdlBackend>();
}
} // namespace tfWin32Detail

// Returns a copy, so later cursor changes do not alter what the caller holds.
tfWin32SdlCursorShown tfWin32GetSdlCursorShown() { return SdlBackend::Shown(); }
