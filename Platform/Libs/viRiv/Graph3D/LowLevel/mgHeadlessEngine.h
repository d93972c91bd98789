#pragma once
// An engine with its controllers and a device on the headless stand-ins, drawing into a window
// of its own class (benchmarks, fuzz harnesses and the tests of libraries above the engine).
// The caller deletes it; a failed start is reported by the engine and the engine returned all the same
// (started, when given, tells). The window is handed out when asked for.
#include "mgEngineDx.h"
#include "oxMem.h"
#include "tfD3D11.h"
#include "tfWin32.h"

inline mgEngineDx* mgStartHeadlessEngine(const char16_t* windowClass, u32 width, u32 height, HWND* windowOut = nullptr,
                                         bool* started = nullptr)
{
    mgEngineDx* engine = OX_NEW(2) mgEngineDx();
    engine->CreateControllers();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = windowClass;
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, windowClass, u"e", WS_OVERLAPPEDWINDOW, 0, 0, (int)width, (int)height, nullptr,
                                  nullptr, nullptr, nullptr);
    mgVideoSettings s;
    s.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    s.m_uWindowWidth = width;
    s.m_uWindowHeight = height;
    engine->SetVideoSettings(s);
    const bool ok = engine->Init(&window);
    if (started)
        *started = ok;
    if (windowOut)
        *windowOut = window;
    return engine;
}
