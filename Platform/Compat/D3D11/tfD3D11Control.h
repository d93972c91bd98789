#pragma once
// Control of the headless Direct3D 11 / DXGI stand-in, for tests.
#include <string>
#include <vector>

#include "tfD3D11.h"

// Failure switches (all off after tfD3D11Reset).
void tfD3D11SetCreateDeviceFails(bool fails);  // D3D11CreateDevice answers E_FAIL
void tfD3D11SetCreateFactoryFails(bool fails); // CreateDXGIFactory1 answers E_FAIL
void tfD3D11SetResizeTargetFails(bool fails);  // IDXGISwapChain::ResizeTarget answers DXGI_ERROR_INVALID_CALL
void tfD3D11SetFullscreenFails(bool fails);    // SetFullscreenState(TRUE) answers DXGI_ERROR_NOT_CURRENTLY_AVAILABLE
// Any call by its log name ("CreateTexture2D", "ResizeBuffers", "GetDisplayModeList", "EnumAdapters1"...)
// answers hr from now on (S_OK clears it); the failure is logged like a real result.
void tfD3D11SetCallFails(const char* call, HRESULT hr);
// Textures created from now on have row pitches rounded up to a multiple of 256 bytes,
// as a driver may map them.
void tfD3D11SetPadRowPitch(bool pad);
// Outputs of the virtual adapter (1 by default; 0: no display attached).
void tfD3D11SetOutputCount(UINT count);
// Replaces the output's mode list: GetDisplayModeList then gives exactly these records, whatever
// the format asked (so a filter sees foreign formats and scaled modes too). Count 0 lists nothing.
void tfD3D11SetModes(const DXGI_MODE_DESC* modes, UINT count);
// Back to the built-in list (sizes from 640x480 to the 1920x1080 desktop, per listed format).
void tfD3D11UseDefaultModes();
// Replaces the adapter description given by GetDesc1.
void tfD3D11SetAdapterDesc(const DXGI_ADAPTER_DESC1& desc);

// No back end, as at start: the context keeps every byte on the CPU and draws nothing (the
// reference the stand-in's own tests read back). tfD3D11SelectBackend chooses a back end again.
void tfD3D11UseCpuReference();

// The renderer and the driver the drawing back end in use draws with, as the GL strings give them
// ("llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6"); empty under the null back
// end or none. Unlike the adapter description (the stand-in's own), it names the real hardware.
std::string tfD3D11DrawingAdapter();

// Clears the switches, the mode list, the adapter, the counters and the call log. Objects
// still alive stay valid.
void tfD3D11Reset();
// Presents of every swap chain since the last reset.
uint64_t tfD3D11GetPresentCount();
// Stand-in objects currently alive (factories, adapters, outputs, devices, contexts, swap chains,
// resources, views, states, layouts).
int tfD3D11GetLiveObjectCount();
// True once two threads were inside calls of one immediate context at the same time.
bool tfD3D11WasContextShared();

// Hands the back buffer to the reader at every successful Present (null: no reader). The
// bytes are the buffer's rows, top first, in its format; they are valid during the call only.
typedef void (*tfD3D11PresentReader)(void* user, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch,
                                     DXGI_FORMAT format);
void tfD3D11SetPresentReader(tfD3D11PresentReader reader, void* user);

// ---- Call log ----
// One record per call of a context, a device, a swap chain, a factory or an output.
struct tfD3D11Call
{
    const char* m_pCall = nullptr; // the method's name, "DrawIndexed"
    uint32_t m_uObject = 0;        // id of the object called
    uint32_t m_aIds[4] = {};       // ids of the objects passed, in order (0: null)
    int64_t m_aArgs[6] = {};       // numeric arguments, in order
    HRESULT m_Result = S_OK;       // void calls: S_OK, or E_INVALIDARG when the call was ignored
    // Bound state, recorded at draws.
    uint32_t m_uTopology = 0;
    uint32_t m_uInputLayout = 0;
    uint32_t m_uIndexBuffer = 0;
    uint32_t m_uVertexBuffer0 = 0;
    uint32_t m_uRenderTarget0 = 0;
    uint32_t m_uDepthStencil = 0;
    // The technique named on the context at a draw (the effect pass applied last), or null.
    const char* m_pTechnique = nullptr;
};
// The recorded calls since the last clear, oldest first (the newest 65536 are kept).
std::vector<tfD3D11Call> tfD3D11GetCallLog();
// Calls named so since the last clear (counts beyond the kept records too).
uint64_t tfD3D11CountCalls(const char* call);
void tfD3D11ClearCallLog();
// Recording on (the default, and after tfD3D11Reset) or off: off, calls are neither kept
// nor counted nor watched for a shared context (tfD3D11WasContextShared), so that
// measurements see the calls' own work only.
void tfD3D11SetCallLogging(bool on);

// The virtual desktop.
enum : UINT
{
    TF_D3D11_DESKTOP_WIDTH = 1920,
    TF_D3D11_DESKTOP_HEIGHT = 1080,
    TF_D3D11_DESKTOP_REFRESH = 60,
};
