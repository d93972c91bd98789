/*
 * Opens no window at construction: the constructor only loads the bitmap and stores the colour
 * key, and Show(true) then builds a window of the bitmap's size. Show passes the object as the
 * creation parameter; WndProc picks it up at WM_CREATE, keeps it in the static s_pCurrent and
 * sends WM_PAINT on to Paint. That static is shared by all instances, so the last window created
 * receives the painting. A bitmap set while the window is up changes the stored size, but the
 * window keeps its own until the next Show(true).
 */
#include "amaSplashScreen.h"

tfSetLayeredWindowAttributesFn amaSplashScreen::s_pfnSetLayeredWindowAttributes = nullptr;
amaSplashScreen* amaSplashScreen::s_pCurrent = nullptr;

amaSplashScreen::amaSplashScreen(const char16_t* bitmapPath, COLORREF colorKey)
    : m_hWnd(nullptr)
    , m_uColorKey(0)
    , m_iWidth(0)
    , m_iHeight(0)
    , m_hBitmap(nullptr)
    , m_szClassName(u"SPLASH")
{
    // Older systems have no layered windows: the key is then ignored.
    HMODULE user32 = GetModuleHandleW(u"USER32.DLL");
    s_pfnSetLayeredWindowAttributes =
        user32 ? (tfSetLayeredWindowAttributesFn)GetProcAddress(user32, "SetLayeredWindowAttributes") : nullptr;

    LoadFromFile(bitmapPath);
    m_uColorKey = colorKey;
    ApplyColorKey();
}

amaSplashScreen::~amaSplashScreen()
{
    // The owner hides the splash first; if it did not, the window must not outlive us.
    if (m_hWnd)
        Show(false);
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    SetBitmap(nullptr);
}

void amaSplashScreen::Show(bool show)
{
    if (m_hWnd)
    {
        // The window goes before its class, because Windows refuses to unregister a class that
        // still has a window.
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    UnregisterClassW(m_szClassName, instance);
    if (!show)
        return;

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT;
    windowClass.lpfnWndProc = WndProc;
    windowClass.cbWndExtra = 30;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_WAIT);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    windowClass.lpszClassName = m_szClassName;
    if (!RegisterClassExW(&windowClass))
        return;

    // Centred in the work area; a bitmap larger than it gets a negative position.
    const s32 x = (GetSystemMetrics(SM_CXFULLSCREEN) - m_iWidth) / 2;
    // With 1000 pixels of height and a 400-pixel bitmap, y is (1000 - 400) / 2 = 300.
    const s32 y = (GetSystemMetrics(SM_CYFULLSCREEN) - m_iHeight) / 2;
    m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, m_szClassName, u"SplashScreen", WS_POPUP, x, y, m_iWidth, m_iHeight,
                             nullptr, nullptr, nullptr, this);
    if (!m_hWnd)
        return;
    ApplyColorKey();
    SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, m_iWidth, m_iHeight, 0);
    ShowWindow(m_hWnd, SW_SHOW);
    // Sends WM_PAINT straight to WndProc, so the bitmap appears even if no message loop runs yet.
    UpdateWindow(m_hWnd);
}

bool amaSplashScreen::LoadFromFile(const char16_t* path)
{
    // A failed load still reaches SetBitmap as null, so the previous bitmap is dropped either way.
    HBITMAP bitmap = path ? (HBITMAP)LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) : nullptr;
    const bool set = SetBitmap(bitmap);
    return set && bitmap != nullptr;
}

bool amaSplashScreen::SetBitmap(HBITMAP bitmap)
{
    if (m_hBitmap)
    {
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
    if (!bitmap)
        return true;
    BITMAP info = {};
    if (!GetObjectW(bitmap, sizeof(info), &info))
    {
        // Ownership passed with the call, so a handle that cannot be described is deleted here
        // too.
        DeleteObject(bitmap);
        return false;
    }
    m_hBitmap = bitmap;
    m_iWidth = info.bmWidth;
    m_iHeight = info.bmHeight;
    return true;
}

void amaSplashScreen::ApplyColorKey()
{
    if (!m_hWnd || !s_pfnSetLayeredWindowAttributes || m_uColorKey == 0)
        return;
    // The layered style must be set before the key is; the OR keeps the other extended styles.
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    s_pfnSetLayeredWindowAttributes(m_hWnd, m_uColorKey, 0, LWA_COLORKEY);
}

LRESULT CALLBACK amaSplashScreen::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
        s_pCurrent = (amaSplashScreen*)((CREATESTRUCTW*)lParam)->lpCreateParams;
    if (s_pCurrent && msg == WM_PAINT)
    {
        s_pCurrent->Paint(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void amaSplashScreen::Paint(HWND hwnd)
{
    if (!m_hBitmap)
        return;
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ previous = SelectObject(memory, m_hBitmap);
    BitBlt(hdc, 0, 0, m_iWidth, m_iHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context, since GDI does not delete a bitmap that is still
    // selected into one.
    SelectObject(memory, previous);
    DeleteDC(memory);
    EndPaint(hwnd, &paint);
}
