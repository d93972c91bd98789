#pragma once
// The benchmarks' engine: HOME and the XDG folders below a root folder, the string table,
// a 64x64 window of its own class and a device on the headless stand-in.
#include <cstdlib>
#include <filesystem>

#include "mgEngineDx.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfWin32.h"

inline mgEngineDx* mgBenchStartEngine(const std::filesystem::path& root, const char16_t* windowClass)
{
    std::filesystem::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "home/.local/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    mgEngineDx* engine = OX_NEW(2) mgEngineDx();
    engine->CreateControllers();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = windowClass;
    RegisterClassExW(&wc);
    HWND window =
        CreateWindowExW(0, windowClass, u"b", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    mgVideoSettings s;
    s.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    s.m_uWindowWidth = 64;
    s.m_uWindowHeight = 64;
    engine->SetVideoSettings(s);
    engine->Init(&window);
    return engine;
}
