#pragma once
// Control of the headless Direct3D 11 / DXGI stand-in, for tests.
#include "tfD3D11.h"

// Failure switches (all off after tfD3D11Reset).
void tfD3D11SetCreateDeviceFails(bool fails);   // D3D11CreateDevice answers E_FAIL
void tfD3D11SetCreateFactoryFails(bool fails);  // CreateDXGIFactory1 answers E_FAIL
void tfD3D11SetResizeTargetFails(bool fails);   // IDXGISwapChain::ResizeTarget answers DXGI_ERROR_INVALID_CALL
void tfD3D11SetFullscreenFails(bool fails);     // SetFullscreenState(TRUE) answers DXGI_ERROR_NOT_CURRENTLY_AVAILABLE
// Outputs of the virtual adapter (1 by default; 0: no display attached).
void tfD3D11SetOutputCount(UINT count);

// Clears the switches and the counters. Objects still alive stay valid.
void tfD3D11Reset();
// Presents of every swap chain since the last reset.
uint64_t tfD3D11GetPresentCount();
// Stand-in objects currently alive (factories, adapters, outputs, devices, contexts, swap chains).
int tfD3D11GetLiveObjectCount();

// The virtual desktop.
enum : UINT
{
    TF_D3D11_DESKTOP_WIDTH = 1920,
    TF_D3D11_DESKTOP_HEIGHT = 1080,
    TF_D3D11_DESKTOP_REFRESH = 60,
};
