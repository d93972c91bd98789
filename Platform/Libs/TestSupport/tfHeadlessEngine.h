#pragma once
// The engine started on the headless stand-ins, for tests of the engine and of the
// game code above it: the stand-ins reset, a window of the given class and a small
// R8G8B8A8 back buffer (64 x 32 unless asked otherwise). False when the engine does not start.
#include "TestSupport/tfStringTable.h"
#include "mgHeadlessEngine.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

inline bool tfStartHeadlessEngine(const char16_t* windowClass, mgEngineDx*& engine, HWND& window, u32 width = 64,
                                  u32 height = 32)
{
    tfWin32Reset();
    tfD3D11Reset();
    // The engine's own shaders are found by interned names, as in the program.
    tfEnsureStringTable();
    bool started = false;
    engine = mgStartHeadlessEngine(windowClass, width, height, &window, &started);
    return started;
}
