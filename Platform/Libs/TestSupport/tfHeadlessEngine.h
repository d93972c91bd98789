#pragma once
// The engine started on the headless stand-ins, for tests of the engine and of the
// game code above it: the stand-ins reset, a window of the given class and a small
// R8G8B8A8 back buffer. False when the engine does not start.
#include "mgEngineDx.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

inline bool tfStartHeadlessEngine(const char16_t* windowClass, mgEngineDx*& engine, HWND& window)
{
    tfWin32Reset();
    tfD3D11Reset();
    engine = OX_NEW(2) mgEngineDx();
    engine->CreateControllers();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = windowClass;
    RegisterClassExW(&wc);
    window =
        CreateWindowExW(0, windowClass, u"t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    mgVideoSettings s;
    s.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    s.m_uWindowWidth = 64;
    s.m_uWindowHeight = 32;
    engine->SetVideoSettings(s);
    return engine->Init(&window);
}
