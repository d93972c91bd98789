#pragma once
// The 3D engine on the headless stand-ins, started once and kept for the whole run (mesh
// files make GPU buffers and shaders while they are read).
#include "mgEngineDx.h"
#include "oxMem.h"
#include "tfD3D11.h"
#include "tfWin32.h"

inline mgEngineDx* tfFuzzStartEngine()
{
    static mgEngineDx* s_pEngine = nullptr;
    if (s_pEngine)
        return s_pEngine;
    s_pEngine = OX_NEW(2) mgEngineDx();
    s_pEngine->CreateControllers();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FuzzMesh";
    RegisterClassExW(&wc);
    HWND window =
        CreateWindowExW(0, u"FuzzMesh", u"f", WS_OVERLAPPEDWINDOW, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    mgVideoSettings settings;
    settings.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    settings.m_uWindowWidth = 64;
    settings.m_uWindowHeight = 32;
    s_pEngine->SetVideoSettings(settings);
    s_pEngine->Init(&window);
    return s_pEngine;
}
