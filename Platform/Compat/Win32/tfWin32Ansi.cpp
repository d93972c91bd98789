// ANSI forms of the window calls, window placement and display enumeration.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "tfWin32.h"
#include "tfWin32Control.h"

namespace
{
// Zero-extends each byte to one 16-bit unit, so bytes 0x80 to 0xFF become U+0080 to U+00FF. UTF-8
// is not decoded: the two bytes C3 A9 give two units. Null and "" both give an empty string, so a
// caller that must keep them apart tests its own pointer.
std::u16string Widen(const char* text)
{
    std::u16string out;
    // Without the unsigned step a platform with signed char would extend the sign: 0xE9 would
    // become 0xFFE9 instead of 0x00E9.
    if (text)
        for (; *text; ++text)
            out.push_back((char16_t)(unsigned char)*text);
    return out;
}

struct Display
{
    // Held for a whole read or write of the fields, so an enumeration call reports one consistent
    // mode and not parts of two.
    std::mutex lock;
    bool hasPrimary = true;
    DWORD width = 1920;
    DWORD height = 1080;
    DWORD frequency = 60;
    DWORD bits = 32;
};

Display& GetDisplay()
{
    static Display s_Display;
    return s_Display;
}

// Cuts text that does not fit. capacity must be at least 1, since capacity - 1 would wrap round at
// 0.
void CopyText(char* out, size_t capacity, const char* text)
{
    std::strncpy(out, text, capacity - 1);
    // strncpy writes no terminator when the text fills all the room it is given.
    out[capacity - 1] = 0;
}
} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXA) || !lpwcx->lpszClassName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // wc points into these two strings, so they have to stay alive until RegisterClassExW has
    // returned.
    const std::u16string name = Widen(lpwcx->lpszClassName);
    const std::u16string menu = Widen(lpwcx->lpszMenuName);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = lpwcx->style;
    wc.lpfnWndProc = lpwcx->lpfnWndProc;
    wc.cbClsExtra = lpwcx->cbClsExtra;
    wc.cbWndExtra = lpwcx->cbWndExtra;
    wc.hInstance = lpwcx->hInstance;
    wc.hIcon = lpwcx->hIcon;
    wc.hCursor = lpwcx->hCursor;
    wc.hbrBackground = lpwcx->hbrBackground;
    // Widen turns null into an empty string; testing the original pointer keeps "no menu" distinct
    // from an empty name.
    wc.lpszMenuName = lpwcx->lpszMenuName ? menu.c_str() : nullptr;
    wc.lpszClassName = name.c_str();
    wc.hIconSm = lpwcx->hIconSm;
    return RegisterClassExW(&wc);
}

BOOL UnregisterClassA(const char* lpClassName, HINSTANCE hInstance)
{
    const std::u16string name = Widen(lpClassName);
    return UnregisterClassW(name.c_str(), hInstance);
}

HWND CreateWindowExA(DWORD dwExStyle, const char* lpClassName, const char* lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    const std::u16string className = Widen(lpClassName);
    const std::u16string title = Widen(lpWindowName);
    // A null title stays null, while a null class name is passed on as an empty string.
    return CreateWindowExW(dwExStyle, className.c_str(), lpWindowName ? title.c_str() : nullptr, dwStyle, X, Y, nWidth,
                           nHeight, hWndParent, hMenu, hInstance, lpParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, Msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) { return GetWindowLongPtrW(hWnd, nIndex); }

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return SetWindowLongPtrW(hWnd, nIndex, dwNewLong);
}

int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, UINT uType)
{
    const std::u16string text = Widen(lpText);
    const std::u16string caption = Widen(lpCaption);
    // A null caption is passed on as null, but a null text becomes an empty one.
    return MessageBoxW(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl || !IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    lpwndpl->flags = 0;
    // Just two states are told apart: a window that is not minimised is reported as normal. The
    // length field of the structure is neither checked nor written.
    lpwndpl->showCmd = IsIconic(hWnd) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    lpwndpl->rcNormalPosition = rc;
    return TRUE;
}

BOOL EnumDisplayDevicesA(const char* lpDevice, DWORD iDevNum, DISPLAY_DEVICEA* lpDisplayDevice, DWORD)
{
    // Index 0 is the one valid index, so a caller that counts up from 0 stops at 1. Asking about a
    // named device also answers FALSE.
    if (lpDevice || !lpDisplayDevice || iDevNum != 0)
        return FALSE;
    Display& d = GetDisplay();
    std::lock_guard<std::mutex> guard(d.lock);
    // The caller's size field is carried across the clearing of the structure below.
    const DWORD cb = lpDisplayDevice->cb;
    *lpDisplayDevice = DISPLAY_DEVICEA{};
    lpDisplayDevice->cb = cb;
    // EnumDisplaySettingsA compares against this same name, so a caller can pass it straight back;
    // change both together.
    CopyText(lpDisplayDevice->DeviceName, sizeof(lpDisplayDevice->DeviceName), "\\\\.\\DISPLAY1");
    CopyText(lpDisplayDevice->DeviceString, sizeof(lpDisplayDevice->DeviceString), "Headless Display");
    // One device; without a primary display it is merely attached.
    lpDisplayDevice->StateFlags =
        DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (d.hasPrimary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
    return TRUE;
}

BOOL EnumDisplaySettingsA(const char* lpszDeviceName, DWORD iModeNum, DEVMODEA* lpDevMode)
{
    // The current mode, the registry mode and mode 0 all describe the same settings. Mode 1
    // answers FALSE, which ends a counting loop after one mode.
    if (!lpDevMode || (iModeNum != ENUM_CURRENT_SETTINGS && iModeNum != ENUM_REGISTRY_SETTINGS && iModeNum != 0))
        return FALSE;
    // A null name means the one display; any other name must match exactly, including case.
    if (lpszDeviceName && std::strcmp(lpszDeviceName, "\\\\.\\DISPLAY1") != 0)
        return FALSE;
    Display& d = GetDisplay();
    std::lock_guard<std::mutex> guard(d.lock);
    *lpDevMode = DEVMODEA{};
    CopyText(lpDevMode->dmDeviceName, sizeof(lpDevMode->dmDeviceName), "Headless Display");
    lpDevMode->dmSize = sizeof(DEVMODEA);
    lpDevMode->dmBitsPerPel = d.bits;
    lpDevMode->dmPelsWidth = d.width;
    lpDevMode->dmPelsHeight = d.height;
    lpDevMode->dmDisplayFrequency = d.frequency;
    return TRUE;
}

// Stores the values as given, without a range check; later enumeration calls report them
// unchanged.
void tfWin32SetDisplay(bool hasPrimary, DWORD width, DWORD height, DWORD frequency, DWORD bitsPerPixel)
{
    Display& d = GetDisplay();
    std::lock_guard<std::mutex> guard(d.lock);
    d.hasPrimary = hasPrimary;
    d.width = width;
    d.height = height;
    d.frequency = frequency;
    d.bits = bitsPerPixel;
}
