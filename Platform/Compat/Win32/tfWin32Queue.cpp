// The process message queue, key state, the headless end of a run and the test controls.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "oxInterrupt.h"
#include "oxLog.h"
#include "tfWin32Backend.h"
#include "tfWin32Control.h"
#include "tfWin32Internal.h"

namespace
{
// A steady clock cannot jump when the system time is changed, so message times and wait deadlines
// keep their order.
typedef std::chrono::steady_clock Clock;

// Waiters wake at least this often to look at the signal flag (a handler cannot notify).
const std::chrono::milliseconds kSignalPollSlice(50);

// One queue serves every window and thread. `lock` guards both `messages` and `blockedWaiters`;
// code that posts must not already hold it, because std::mutex is not recursive.
struct MessageQueue
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<MSG> messages;
    int blockedWaiters = 0;
};

// The function-local static is built on first use, so the queue is ready even when another static
// initialiser posts a message.
MessageQueue& Queue()
{
    static MessageQueue s_Queue;
    return s_Queue;
}

// Two views of the same keys: `asyncState` changes as soon as input is injected, `state` only when
// the matching message is dispatched. A loop that lags behind therefore sees `state` as it was at
// the message it is handling.
struct KeyTable
{
    std::mutex lock;
    BYTE state[256] = {};      // bit 0x80 down, bit 0x01 toggled
    BYTE asyncState[256] = {}; // bit 0x80 down
};

KeyTable& Keys()
{
    static KeyTable s_Keys;
    return s_Keys;
}

// Counts the PeekMessageW calls that found nothing, each taken as one frame; GetMessageW does not
// touch it.
std::atomic<uint64_t> s_uFrameCount{0};
// One-shot latch: the frame limit posts its WM_CLOSE messages once, until tfWin32Reset clears it.
std::atomic<bool> s_bQuitAfterFramesDone{false};
// Set by the signal handler and consumed by HandleCloseSignal on a thread that runs the message
// loop.
std::atomic<bool> s_bCloseSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal flag must be lock-free");

std::mutex s_SignalLock;
// s_OldInt and s_OldTerm hold meaningful handlers only while this is true; all three are guarded
// by s_SignalLock.
bool s_bSignalsInstalled = false;
struct sigaction s_OldInt;
struct sigaction s_OldTerm;

const Clock::time_point s_StartTime = Clock::now();

// Milliseconds since the program's static initialisation. The cast to 32 bits wraps after about
// 49.7 days, so compare two times by unsigned subtraction.
DWORD NowMs()
{
    return (DWORD)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s_StartTime).count();
}

// A null `hWnd` accepts messages of any window, the value -1 only those without a window, and
// another handle only its own. The range test is inclusive, and 0 for both ends means no range:
// 0x100 to 0x108 passes WM_KEYDOWN (0x100) but not WM_MOUSEMOVE (0x200).
bool Matches(const MSG& m, HWND hWnd, UINT filterMin, UINT filterMax)
{
    if (hWnd == (HWND)(intptr_t)-1)
    {
        if (m.hwnd != nullptr)
            return false;
    }
    else if (hWnd && m.hwnd != hWnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return m.message >= filterMin && m.message <= filterMax;
}

// Takes (or copies) the first matching message; the queue lock must be held.
bool TakeMessage(MessageQueue& q, MSG* out, HWND hWnd, UINT filterMin, UINT filterMax, bool remove)
{
    // Scanning from the front keeps posting order among the messages that match; those skipped
    // stay where they are.
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it)
    {
        if (!Matches(*it, hWnd, filterMin, filterMax))
            continue;
        if (out)
            *out = *it;
        // The erase invalidates the iterator, which is harmless only because the function returns
        // right after it.
        if (remove)
            q.messages.erase(it);
        return true;
    }
    return false;
}

// The first SIGINT or SIGTERM asks the run to end (the scripts stop at their next instruction
// check, the loop closes the windows); a second one before the process ended ends it at once.
void OnCloseSignal(int signal)
{
    // A false result means an interrupt was already pending, so this is the repeated signal.
    if (!oxRequestInterrupt(signal))
    {
        // Only calls permitted inside a signal handler are used here: write and _exit rather than
        // stdio and exit, which could deadlock on a lock the interrupted thread holds. The `- 1`
        // leaves out the terminating zero.
        static const char kText[] = "Interrupted again: the game ends at once, nothing more is saved\n";
        const ssize_t written = write(2, kText, sizeof(kText) - 1);
        (void)written;
        // Follows the shell convention for a process ended by a signal: with SIGINT (2) recorded
        // the exit status is 130.
        _exit(128 + oxGetInterruptSignal());
    }
    // Relaxed order is enough because the flag publishes no other data. The condition variable may
    // not be notified from a handler, so waiters find the flag at their next poll, within about 50
    // ms.
    s_bCloseSignalled.store(true, std::memory_order_relaxed);
}

void PostCloseToTopLevelWindows()
{
    for (HWND hwnd : tfWin32Detail::GetClosableTopLevelWindows())
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void HandleCloseSignal()
{
    // The exchange reads and clears in one step, so when several threads run loops, one signal
    // posts one round of WM_CLOSE.
    if (s_bCloseSignalled.exchange(false))
    {
        OX_INFO(TF_WIN32_LOG_MODULE, "Close requested by a signal: closing the windows");
        PostCloseToTopLevelWindows();
    }
}

int GenericKey(int vk)
{
    switch (vk)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// Left-hand key of a generic modifier (what a generic key event is taken to be).
int LeftKey(int vk)
{
    switch (vk)
    {
    case VK_SHIFT:
        return VK_LSHIFT;
    case VK_CONTROL:
        return VK_LCONTROL;
    case VK_MENU:
        return VK_LMENU;
    default:
        return vk;
    }
}

// The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone. Caps
// Lock pressed, released, pressed and released goes 0x81, 0x01, 0x80, 0x00.
void SetKeyBits(BYTE* table, int vk, bool down, bool withToggle)
{
    vk &= 0xFF;
    bool wasDown = (table[vk] & 0x80) != 0;
    if (down)
    {
        if (withToggle && !wasDown)
            table[vk] ^= 0x01;
        table[vk] |= 0x80;
    }
    else
        table[vk] &= (BYTE)~0x80;
}

// A modifier event updates its generic key and its sided key.
void UpdateKey(BYTE* table, int vk, bool down, bool withToggle)
{
    // For a sided key the generic code differs from the code itself; for any other key the two are
    // equal and the code below the block runs.
    int generic = GenericKey(vk & 0xFF);
    if (generic != (vk & 0xFF))
    {
        SetKeyBits(table, vk, down, withToggle);
        bool otherSideDown = false;
        if (!down)
        {
            // The generic key stays down while the other side is held. With both Shift keys down,
            // releasing VK_LSHIFT gives left = VK_LSHIFT and other = VK_RSHIFT, still down, so
            // VK_SHIFT remains down. This relies on each right-hand code being the left-hand code
            // plus one.
            int left = LeftKey(generic);
            int other = (vk & 0xFF) == left ? left + 1 : left;
            otherSideDown = (table[other] & 0x80) != 0;
        }
        SetKeyBits(table, generic, down || otherSideDown, withToggle);
        return;
    }
    SetKeyBits(table, vk, down, withToggle);
    // Reached for generic modifiers and ordinary keys; LeftKey returns an ordinary key unchanged,
    // which skips the block.
    int left = LeftKey(vk & 0xFF);
    if (left != (vk & 0xFF))
    {
        SetKeyBits(table, left, down, withToggle);
        // A generic release does not say which side went up, so both sides are cleared; otherwise
        // the right-hand key could stay down for good.
        if (!down)
            SetKeyBits(table, left + 1, false, withToggle);
    }
}

bool IsDown(const BYTE* table, int vk) { return (table[vk & 0xFF] & 0x80) != 0; }

// Key and button state follows the input messages as they are handled.
void TrackInput(const MSG& m)
{
    // Both tables change under one lock, so a reader never sees a message half applied. The toggle
    // is kept in `state` only.
    KeyTable& k = Keys();
    std::lock_guard<std::mutex> g(k.lock);
    int button = 0;
    bool down = false;
    switch (m.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        UpdateKey(k.state, (int)m.wParam, true, true);
        UpdateKey(k.asyncState, (int)m.wParam, true, false);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        UpdateKey(k.state, (int)m.wParam, false, true);
        UpdateKey(k.asyncState, (int)m.wParam, false, false);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        button = VK_LBUTTON, down = true;
        break;
    case WM_LBUTTONUP:
        button = VK_LBUTTON;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        button = VK_RBUTTON, down = true;
        break;
    case WM_RBUTTONUP:
        button = VK_RBUTTON;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        button = VK_MBUTTON, down = true;
        break;
    case WM_MBUTTONUP:
        button = VK_MBUTTON;
        break;
    default:
        return;
    }
    // Reached by the mouse button cases alone; key cases and unrelated messages have returned
    // above.
    SetKeyBits(k.state, button, down, true);
    SetKeyBits(k.asyncState, button, down, false);
}

// Character of a key on a US layout, 0 when the key gives none.
char16_t KeyToChar(int vk, bool shift, bool control, bool capsLock)
{
    // Virtual-key codes of letters are their upper-case ASCII codes. With Ctrl they give control
    // characters, 'C' becoming 3. Otherwise Shift and Caps Lock cancel each other, and adding 32
    // makes lower case: 0x41 becomes 0x61.
    if (vk >= 'A' && vk <= 'Z')
    {
        if (control)
            return (char16_t)(vk - 'A' + 1);
        bool upper = shift != capsLock;
        return (char16_t)(upper ? vk : vk + 32);
    }
    // With Ctrl held, nothing but a letter gives a character.
    if (control)
        return 0;
    // The digit indexes the string of shifted signs, which starts at '0': Shift with '2' takes
    // index 2, the '@'.
    if (vk >= '0' && vk <= '9')
        return shift ? (char16_t)u")!@#$%^&*("[vk - '0'] : (char16_t)vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return (char16_t)(u'0' + (vk - VK_NUMPAD0));
    struct Pair
    {
        int vk;
        char16_t plain;
        char16_t shifted;
    };
    static const Pair kKeys[] = {
        {VK_SPACE, u' ', u' '},     {VK_RETURN, u'\r', u'\r'},  {VK_BACK, 0x08, 0x08},       {VK_TAB, u'\t', u'\t'},
        {VK_ESCAPE, 0x1B, 0x1B},    {VK_MULTIPLY, u'*', u'*'},  {VK_ADD, u'+', u'+'},        {VK_SUBTRACT, u'-', u'-'},
        {VK_DECIMAL, u'.', u'.'},   {VK_DIVIDE, u'/', u'/'},    {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'},
        {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
        {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},     {VK_OEM_5, u'\\', u'|'},     {VK_OEM_6, u']', u'}'},
        {VK_OEM_7, u'\'', u'"'},
    };
    for (const Pair& p : kKeys)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    // Arrows, function keys and modifiers end here, and TranslateMessage then posts nothing for
    // them.
    return 0;
}

void PostAtFront(const MSG& m)
{
    MessageQueue& q = Queue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.messages.push_front(m);
    }
    // Notified after the lock is released, so a woken thread does not at once block on it again.
    // All waiters are woken because each may filter for different messages.
    q.posted.notify_all();
}

bool PostRaw(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Time and cursor position are stamped before the lock is taken, and describe the moment of
    // posting rather than of reading. Callers must have set the cursor position first if the
    // message depends on it.
    MSG m = {};
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = NowMs();
    m.pt = tfWin32Detail::GetCursorScreenPos();
    MessageQueue& q = Queue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.messages.push_back(m);
    }
    q.posted.notify_all();
    return true;
}

// The window's WM_MOUSEMOVE still last in the queue takes the new position (true), so that
// moves faster than the loop reads them never pile up.
bool MergeMove(HWND hwnd, WPARAM keys, LPARAM position)
{
    MessageQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.lock);
    // Only the very last message may be changed. Looking further back would carry a move past a
    // click or key press queued after it, and the click would then be read at the wrong point in
    // the path.
    if (q.messages.empty() || q.messages.back().message != WM_MOUSEMOVE || q.messages.back().hwnd != hwnd)
        return false;
    MSG& last = q.messages.back();
    last.wParam = keys;
    last.lParam = position;
    last.time = NowMs();
    // This runs with the queue lock held, so GetCursorScreenPos must not post or read messages.
    last.pt = tfWin32Detail::GetCursorScreenPos();
    return true;
}

// Reads `asyncState`, since the flags in a mouse message describe the buttons at the time of the
// input and not at its dispatch. Takes the key lock itself, so the caller must not hold it.
WPARAM MouseKeyFlags()
{
    KeyTable& k = Keys();
    std::lock_guard<std::mutex> g(k.lock);
    WPARAM flags = 0;
    if (IsDown(k.asyncState, VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(k.asyncState, VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(k.asyncState, VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsDown(k.asyncState, VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(k.asyncState, VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}
} // namespace

namespace tfWin32Detail
{
// Removes the messages addressed to exactly this handle and keeps the order of the rest, including
// quit messages, which carry a null window.
void DropQueuedMessages(HWND hwnd)
{
    MessageQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.lock);
    q.messages.erase(
        std::remove_if(q.messages.begin(), q.messages.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
        q.messages.end());
}
} // namespace tfWin32Detail

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle is accepted and queues a message that belongs to no window.
    if (hWnd && !IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostRaw(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

// The quit message joins the back of the queue, so messages posted earlier are still handled
// first. The exit code is sign-extended into wParam: -1 reads back as -1.
void PostQuitMessage(int nExitCode) { PostRaw(nullptr, WM_QUIT, (WPARAM)(intptr_t)nExitCode, 0); }

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // `found` tells an unknown window, which sets the error, from a live window without a
    // procedure, which just yields 0. The procedure runs directly on the calling thread, bypassing
    // the queue and the key tracking of DispatchMessageW.
    bool found = false;
    WNDPROC proc = tfWin32Detail::GetLiveWindowProc(hWnd, &found);
    if (!found)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return proc ? proc(hWnd, Msg, wParam, lParam) : 0;
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    // Done before the queue is read, so the WM_CLOSE messages it posts can be returned by this
    // same call.
    HandleCloseSignal();
    tfWin32Detail::LogDeferredReports();
    // Must run without the queue lock: pumping posts messages, and PostRaw takes that lock.
    tfWin32Detail::GetWindowBackend().Pump();
    MessageQueue& q = Queue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        if (TakeMessage(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0))
            return TRUE;
    }
    // Nothing waiting: the loop runs one frame.
    uint64_t frames = ++s_uFrameCount;
    // A limit of 0 or less disables this. With a limit of 3, the first two empty peeks only count
    // and the third posts WM_CLOSE. The latch comes last in the condition, so it is not set before
    // the limit is reached. This call still returns FALSE; the closes are found by the next one.
    int quitAfter = tfWin32Detail::GetQuitAfterFrames();
    if (quitAfter > 0 && frames >= (uint64_t)quitAfter && !s_bQuitAfterFramesDone.exchange(true))
    {
        OX_INFO(TF_WIN32_LOG_MODULE, "Platform/QuitAfterFrames: %d frames done, closing the windows", quitAfter);
        PostCloseToTopLevelWindows();
    }
    return FALSE;
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg || (hWnd && hWnd != (HWND)(intptr_t)-1 && !IsWindow(hWnd)))
    {
        // The error depends on which check failed; a null `lpMsg` takes precedence over a bad
        // window.
        SetLastError(lpMsg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    MessageQueue& q = Queue();
    for (;;)
    {
        // Repeated on every pass, so signals and system events are noticed even if no thread of
        // this process posts anything.
        HandleCloseSignal();
        tfWin32Detail::GetWindowBackend().Pump();
        std::unique_lock<std::mutex> g(q.lock);
        // Returns 0 for WM_QUIT, which ends the usual `while (GetMessage(...))` loop; the message
        // is removed all the same.
        if (TakeMessage(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
            return lpMsg->message == WM_QUIT ? 0 : 1;
        ++q.blockedWaiters;
        // The wait releases the lock while it sleeps. A timeout, a spurious wake or a message the
        // filter rejects all just lead to another pass.
        q.posted.wait_for(g, kSignalPollSlice);
        --q.blockedWaiters;
    }
}

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    bool shift, control, caps;
    {
        KeyTable& k = Keys();
        std::lock_guard<std::mutex> g(k.lock);
        // Uses `state`, which reflects the messages dispatched so far: a Shift press handled
        // before this key counts, one still queued behind it does not.
        shift = IsDown(k.state, VK_SHIFT);
        // Ctrl is ignored for a system key, so with Alt also held the key gives its normal
        // character instead of a control character.
        control = IsDown(k.state, VK_CONTROL) && lpMsg->message == WM_KEYDOWN;
        caps = (k.state[VK_CAPITAL] & 0x01) != 0;
    }
    // With a back end that delivers text, 'A' gives 'a' (0x61) and is left to it, while Enter
    // (0x0D) or Ctrl+C (3) lies below 0x20 and is still posted here.
    char16_t c = KeyToChar((int)(lpMsg->wParam & 0xFF), shift, control, caps);
    // A system that delivers typed text sends the printable characters itself.
    if (!c || (c >= 0x20 && c != 0x7F && tfWin32Detail::GetWindowBackend().DeliversText()))
        return FALSE;
    // The character comes right after its key-down, before anything queued later.
    MSG m = *lpMsg;
    // The copy keeps the key-down's window, lParam and time; only message and wParam change.
    m.message = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = c;
    PostAtFront(m);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* lpMsg)
{
    // Messages without a window, such as WM_QUIT, have no procedure to go to.
    if (!lpMsg || !lpMsg->hwnd)
        return 0;
    // A key released over a window that is gone must still read as released.
    TrackInput(*lpMsg);
    bool found = false;
    WNDPROC proc = tfWin32Detail::GetLiveWindowProc(lpMsg->hwnd, &found);
    if (!found || !proc)
        return 0;
    return proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask)
{
    if (nCount != 0)
    {
        // Only the queue can be waited on here.
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const bool wakeOnMessages = (dwWakeMask & QS_ALLINPUT) != 0;
    const bool infinite = dwMilliseconds == INFINITE;
    // For an infinite wait the deadline is a placeholder that is never compared.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : dwMilliseconds);
    MessageQueue& q = Queue();
    tfWin32Detail::WindowBackend& backend = tfWin32Detail::GetWindowBackend();
    std::unique_lock<std::mutex> g(q.lock);
    for (;;)
    {
        // The system's events become messages while the queue is waited on.
        g.unlock();
        backend.Pump();
        g.lock();
        // Messages already queued count as well as new ones. The close flag is only looked at, not
        // cleared, so that the next PeekMessageW or GetMessageW still turns it into WM_CLOSE. It
        // ends the wait whatever the wake mask is.
        if ((wakeOnMessages && !q.messages.empty()) || s_bCloseSignalled.load(std::memory_order_relaxed))
            return WAIT_OBJECT_0 + nCount;
        std::chrono::milliseconds slice = kSignalPollSlice;
        if (!infinite)
        {
            Clock::time_point now = Clock::now();
            // Tested after the queue, so a timeout of 0 still polls once before giving up.
            if (now >= deadline)
                return WAIT_TIMEOUT;
            // The cast drops fractions, so 0.4 ms left would become a wait of 0 and spin; the
            // added millisecond prevents that. With 120 ms left the slice stays at 50.
            slice = std::min(slice, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                        std::chrono::milliseconds(1));
        }
        ++q.blockedWaiters;
        q.posted.wait_for(g, slice);
        --q.blockedWaiters;
    }
}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg)
    {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are reserved for the system: 0xF063 is masked to 0xF060, SC_CLOSE.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            // Sent to the window's own procedure rather than destroying it here, so the program
            // can refuse or ask first.
            SendMessageW(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            tfWin32Detail::SetMinimized(hWnd, true);
            return 0;
        case SC_RESTORE:
            tfWin32Detail::SetMinimized(hWnd, false);
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

SHORT GetKeyState(int nVirtKey)
{
    KeyTable& k = Keys();
    std::lock_guard<std::mutex> g(k.lock);
    BYTE s = k.state[nVirtKey & 0xFF];
    // A held and toggled key (0x81) gives 0x8001; the top bit makes the SHORT negative, which is
    // how callers test for down.
    return (SHORT)(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vKey)
{
    KeyTable& k = Keys();
    std::lock_guard<std::mutex> g(k.lock);
    // Only the down bit is reported; no record of presses since the last call is kept.
    return (SHORT)((k.asyncState[vKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

// ---- controls ----

uint64_t tfWin32GetFrameCount() { return s_uFrameCount.load(); }

void tfWin32InstallCloseSignals()
{
    std::lock_guard<std::mutex> g(s_SignalLock);
    // A second installation would save OnCloseSignal itself as the old handler, and removal would
    // then put it back instead of the original.
    if (s_bSignalsInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls interrupted by the signal resume where they can instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &s_OldInt);
    sigaction(SIGTERM, &action, &s_OldTerm);
    s_bSignalsInstalled = true;
}

void tfWin32RemoveCloseSignals()
{
    std::lock_guard<std::mutex> g(s_SignalLock);
    if (!s_bSignalsInstalled)
        return;
    sigaction(SIGINT, &s_OldInt, nullptr);
    sigaction(SIGTERM, &s_OldTerm, nullptr);
    s_bSignalsInstalled = false;
}

void tfWin32Reset()
{
    // The queue is cleared after back end and windows are reset, so messages those steps may post
    // are dropped too. Waiter counts belong to threads still waiting and are left alone, as are
    // installed signal handlers.
    tfWin32Detail::ResetWindowBackend();
    tfWin32Detail::ResetWindows();
    tfWin32SetDisplay(true, 1920, 1080, 60, 32);
    {
        MessageQueue& q = Queue();
        std::lock_guard<std::mutex> g(q.lock);
        q.messages.clear();
    }
    {
        KeyTable& k = Keys();
        std::lock_guard<std::mutex> g(k.lock);
        std::fill(std::begin(k.state), std::end(k.state), 0);
        std::fill(std::begin(k.asyncState), std::end(k.asyncState), 0);
    }
    s_uFrameCount.store(0);
    s_bQuitAfterFramesDone.store(false);
    s_bCloseSignalled.store(false);
    oxClearInterrupt();
    tfWin32Detail::ResetQuitAfterFramesOverride();
    tfWin32Detail::ResetGdi();
    tfWin32Detail::ResetSystem();
    tfWin32Detail::ResetClipboard();
    SetLastError(0);
}

void tfWin32InjectKey(HWND hwnd, int vk, bool down)
{
    vk &= 0xFF;
    bool wasDown, altDown;
    {
        KeyTable& k = Keys();
        std::lock_guard<std::mutex> g(k.lock);
        // Read before the update below, since it decides the repeat bit.
        wasDown = IsDown(k.asyncState, vk);
        bool isAlt = GenericKey(vk) == VK_MENU;
        // Alt counts as held for its own press and release, so both become system messages.
        altDown = isAlt || IsDown(k.asyncState, VK_MENU);
        // Only `asyncState` changes now; `state` follows when the posted message is dispatched.
        UpdateKey(k.asyncState, vk, down, false);
    }
    bool system = altDown || vk == VK_F10;
    // The low word is the repeat count, 1. Bit 24 marks an extended key, 29 Alt held, 30 already
    // down before, 31 a release. Pressing F with Alt held gives 0x20000001, releasing it
    // 0xE0000001.
    LPARAM lParam = 1;
    // The right-hand Ctrl and Alt are extended keys; a sided modifier arrives as its generic key.
    if (vk == VK_RCONTROL || vk == VK_RMENU)
        lParam |= (LPARAM)1 << 24;
    if (altDown)
        lParam |= (LPARAM)1 << 29;
    if (down)
    {
        if (wasDown)
            lParam |= (LPARAM)1 << 30;
    }
    else
        lParam |= ((LPARAM)1 << 30) | ((LPARAM)1 << 31);
    UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageW(hwnd, msg, (WPARAM)GenericKey(vk), lParam);
}

void tfWin32InjectMouse(HWND hwnd, UINT msg, int x, int y, int wheel)
{
    // Merging is off, so each injected move stays a message of its own.
    tfWin32Detail::PostMouseInput(hwnd, msg, x, y, wheel, false);
}

bool tfWin32GetDisplayModes(std::vector<tfWin32DisplayMode>& modes)
{
    modes.clear();
    return tfWin32Detail::GetWindowBackend().DisplayModes(modes);
}

bool tfWin32IsWindowShown(HWND hwnd) { return tfWin32Detail::GetWindowBackend().Shows(hwnd); }

bool tfWin32PresentPixels(HWND hwnd, const uint8_t* rgba, UINT width, UINT height, UINT rowPitch)
{
    // Rows may be padded, but a pitch below four bytes per pixel would make the back end read past
    // each row.
    if (!rgba || !width || !height || rowPitch < width * 4 || !IsWindow(hwnd))
        return false;
    return tfWin32Detail::GetWindowBackend().Present(hwnd, rgba, width, height, rowPitch);
}

void tfWin32Detail::PostMouseInput(HWND hwnd, UINT msg, int x, int y, int wheel, bool mergeMoves)
{
    // Coordinates come in relative to the client area. The screen position is stored first because
    // PostRaw and MergeMove stamp it into the message.
    POINT screen = {x, y};
    ClientToScreen(hwnd, &screen);
    tfWin32Detail::SetCursorScreenPos(screen);
    {
        // The button state changes before the flags are built, so a WM_LBUTTONDOWN carries
        // MK_LBUTTON and its WM_LBUTTONUP does not. The scope ends before MouseKeyFlags, which
        // takes the same lock.
        KeyTable& k = Keys();
        std::lock_guard<std::mutex> g(k.lock);
        switch (msg)
        {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetKeyBits(k.asyncState, VK_LBUTTON, true, false);
            break;
        case WM_LBUTTONUP:
            SetKeyBits(k.asyncState, VK_LBUTTON, false, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            SetKeyBits(k.asyncState, VK_RBUTTON, true, false);
            break;
        case WM_RBUTTONUP:
            SetKeyBits(k.asyncState, VK_RBUTTON, false, false);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            SetKeyBits(k.asyncState, VK_MBUTTON, true, false);
            break;
        case WM_MBUTTONUP:
            SetKeyBits(k.asyncState, VK_MBUTTON, false, false);
            break;
        default:
            break;
        }
    }
    WPARAM keys = MouseKeyFlags();
    // The wheel message differs from the others: its position is in screen coordinates and the
    // signed delta is in the high word, -120 becoming 0xFF88.
    if (msg == WM_MOUSEWHEEL)
        PostMessageW(hwnd, msg, MAKEWPARAM(keys, (WORD)(short)wheel), MAKELPARAM(screen.x, screen.y));
    else if (mergeMoves && msg == WM_MOUSEMOVE && MergeMove(hwnd, keys, MAKELPARAM(x, y)))
        return;
    else
        PostMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
}

// Sets both views at once without posting a message, so no window hears of the change.
void tfWin32SetKeyState(int vk, bool down)
{
    KeyTable& k = Keys();
    std::lock_guard<std::mutex> g(k.lock);
    UpdateKey(k.state, vk, down, true);
    UpdateKey(k.asyncState, vk, down, false);
}

int tfWin32GetBlockedWaiters()
{
    MessageQueue& q = Queue();
    // The count changes only under this lock, so a non-zero result means a thread really has
    // entered its wait and a message posted now will wake it.
    std::lock_guard<std::mutex> g(q.lock);
    return q.blockedWaiters;
}
