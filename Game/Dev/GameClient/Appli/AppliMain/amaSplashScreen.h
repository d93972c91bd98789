#pragma once
// Borderless topmost window that shows one bitmap while the application starts.
#include "oxTypes.h"
#include "tfWin32.h"

class amaSplashScreen
{
public:
    // Loads the bitmap (a missing or broken file leaves a splash without bitmap, 0 x 0).
    amaSplashScreen(const char16_t* bitmapPath, COLORREF colorKey);
    virtual ~amaSplashScreen();
    amaSplashScreen(const amaSplashScreen&) = delete;
    amaSplashScreen& operator=(const amaSplashScreen&) = delete;

    // Destroys the current window (and its class); with true, creates and shows a new one.
    void Show(bool show);
    // False when the file could not be loaded as a bitmap.
    bool LoadFromFile(const char16_t* path);
    // Takes ownership; null leaves the splash without bitmap (size unchanged).
    bool SetBitmap(HBITMAP bitmap);
    // Makes the key colour transparent; only with a window and a non-zero key.
    void ApplyColorKey();

    HWND GetWindow() const { return m_hWnd; }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    COLORREF GetColorKey() const { return m_uColorKey; }
    s32 GetWidth() const { return m_iWidth; }
    s32 GetHeight() const { return m_iHeight; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HWND hwnd);

    HWND m_hWnd;
    COLORREF m_uColorKey;
    s32 m_iWidth;
    s32 m_iHeight;
    HBITMAP m_hBitmap;
    const char16_t* m_szClassName;

    static tfSetLayeredWindowAttributesFn s_pfnSetLayeredWindowAttributes;
    static amaSplashScreen* s_pCurrent;
};
