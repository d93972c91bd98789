#pragma once
// What the interface-movie manager needs of the 3D engine, which is built above
// this library: the engine side registers an implementation when it starts and
// clears it when it goes; while none is registered there is no engine.
#include <functional>

#include "oxTypes.h"

class ID3D11Device;

class ciEngineLink
{
public:
    virtual ~ciEngineLink();

    // Display switches: interface advance and interface drawing allowed.
    virtual bool CanAdvanceInterface() const = 0;
    virtual bool CanRenderInterface() const = 0;
    // The current screen rectangle {0, 0, width, height}.
    virtual void GetScreenSize(f32& width, f32& height) const = 0;
    virtual ID3D11Device* GetDX11Device() const = 0;
    virtual void LockDeviceContext() = 0;
    virtual void UnlockDeviceContext() = 0;
    // Puts the engine's render states back after the interface drew.
    virtual void RestoreRenderStates() = 0;
    // The interface renderer's two counters of the frame.
    virtual void SetInterfaceStatistics(u32 triangles, u32 primitives) = 0;
    virtual void ConnectOnLostDevice(const std::function<void()>& handler) = 0;
    virtual void ConnectOnWindowResize(const std::function<void()>& handler) = 0;

    static void s_SetInstance(ciEngineLink* engine);
    static ciEngineLink* s_GetInstance();
};
