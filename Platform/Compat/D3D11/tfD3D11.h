#pragma once
// Headless stand-in for the Direct3D 11 and DXGI calls the engine makes.
//
// One virtual adapter with one output showing a 1920x1080 desktop at 60 Hz.
// Factories, adapters, outputs, devices, contexts and swap chains are plain
// reference-counted objects living in memory; nothing is drawn. A swap chain
// is bound to a window of the Win32 stand-in and moves/sizes it the way DXGI
// would (ResizeTarget, full-screen state).
//
// Reference counts: every child holds one reference on its parent (output on
// adapter, adapter on factory, context and swap chain on device), so a parent
// outlives its children; Release returns the new count of the object itself.
#include <cstdint>

#include "tfD3D11Fwd.h"
#include "tfWin32.h"

typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef uint64_t SIZE_T;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DXGI_ERROR_INVALID_CALL ((HRESULT)0x887A0001)
#define DXGI_ERROR_NOT_FOUND ((HRESULT)0x887A0002)
#define DXGI_ERROR_MORE_DATA ((HRESULT)0x887A0003)
#define DXGI_ERROR_UNSUPPORTED ((HRESULT)0x887A0004)
#define DXGI_ERROR_NOT_CURRENTLY_AVAILABLE ((HRESULT)0x887A0022)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---- DXGI values ----
enum DXGI_MODE_SCANLINE_ORDER : uint32_t
{
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
    DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE = 1,
    DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST = 2,
    DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST = 3,
};

enum DXGI_MODE_SCALING : uint32_t
{
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
    DXGI_MODE_SCALING_CENTERED = 1,
    DXGI_MODE_SCALING_STRETCHED = 2,
};

enum DXGI_SWAP_EFFECT : uint32_t
{
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
};

typedef UINT DXGI_USAGE;
#define DXGI_USAGE_SHADER_INPUT 0x00000010u
#define DXGI_USAGE_RENDER_TARGET_OUTPUT 0x00000020u

// GetDisplayModeList flags.
#define DXGI_ENUM_MODES_INTERLACED 1u
#define DXGI_ENUM_MODES_SCALING 2u

// Swap-chain flags.
#define DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH 2u

// MakeWindowAssociation flags.
#define DXGI_MWA_NO_WINDOW_CHANGES 1u
#define DXGI_MWA_NO_ALT_ENTER 2u
#define DXGI_MWA_NO_PRINT_SCREEN 4u

struct DXGI_RATIONAL
{
    UINT Numerator;
    UINT Denominator;
};

struct DXGI_MODE_DESC
{
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
};

struct DXGI_SAMPLE_DESC
{
    UINT Count;
    UINT Quality;
};

struct DXGI_SWAP_CHAIN_DESC
{
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};

struct DXGI_ADAPTER_DESC1
{
    char16_t Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    UINT Flags;
};

struct DXGI_OUTPUT_DESC
{
    char16_t DeviceName[32];
    RECT DesktopCoordinates;
    BOOL AttachedToDesktop;
};

// ---- Direct3D 11 values ----
enum D3D_DRIVER_TYPE : uint32_t
{
    D3D_DRIVER_TYPE_UNKNOWN = 0,
    D3D_DRIVER_TYPE_HARDWARE = 1,
    D3D_DRIVER_TYPE_REFERENCE = 2,
    D3D_DRIVER_TYPE_NULL = 3,
    D3D_DRIVER_TYPE_SOFTWARE = 4,
    D3D_DRIVER_TYPE_WARP = 5,
};

enum D3D_FEATURE_LEVEL : uint32_t
{
    D3D_FEATURE_LEVEL_10_0 = 0xa000,
    D3D_FEATURE_LEVEL_10_1 = 0xa100,
    D3D_FEATURE_LEVEL_11_0 = 0xb000,
};

#define D3D11_SDK_VERSION 7u
#define D3D11_CREATE_DEVICE_SINGLETHREADED 0x1u
#define D3D11_CREATE_DEVICE_DEBUG 0x2u

// ---- Interfaces ----
class IUnknown
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDXGIOutput;
class IDXGIAdapter1;
class IDXGISwapChain;
class ID3D11DeviceContext;

class IDXGIOutput : public IUnknown
{
public:
    virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* pDesc) = 0;
    // Two-call pattern: null pDesc gives the count; a too small *pNumModes fills that many and
    // answers DXGI_ERROR_MORE_DATA. Only modes of the given format are listed.
    virtual HRESULT GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT Flags, UINT* pNumModes,
                                       DXGI_MODE_DESC* pDesc) = 0;
};

class IDXGIAdapter1 : public IUnknown
{
public:
    virtual HRESULT EnumOutputs(UINT Output, IDXGIOutput** ppOutput) = 0;
    virtual HRESULT GetDesc1(DXGI_ADAPTER_DESC1* pDesc) = 0;
};
typedef IDXGIAdapter1 IDXGIAdapter;

class IDXGISwapChain : public IUnknown
{
public:
    // Counts the presents (tfD3D11GetPresentCount); fails when the window is gone.
    virtual HRESULT Present(UINT SyncInterval, UINT Flags) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) = 0;
    // Width or height 0 takes the window's client size; BufferCount 0 and
    // DXGI_FORMAT_UNKNOWN keep the current values.
    virtual HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                  UINT SwapChainFlags) = 0;
    // Windowed: the window's client area takes the mode's size, and the mode becomes the one
    // full screen will use. Full screen: the output switches to the mode and the window covers it.
    virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* pNewTargetParameters) = 0;
    // Entering full screen moves the window over the target mode (the desktop mode when
    // ResizeTarget was never called); leaving it only changes the state.
    virtual HRESULT SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) = 0;
    // ppTarget may be null; otherwise it receives the output (with a reference) in full screen.
    virtual HRESULT GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) = 0;
};

class IDXGIFactory1 : public IUnknown
{
public:
    virtual HRESULT EnumAdapters1(UINT Adapter, IDXGIAdapter1** ppAdapter) = 0;
    // pDevice must be a device made by D3D11CreateDevice; the window must exist.
    virtual HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain) = 0;
    virtual HRESULT MakeWindowAssociation(HWND WindowHandle, UINT Flags) = 0;
};
typedef IDXGIFactory1 IDXGIFactory;

class ID3D11Device : public IUnknown
{
public:
    virtual void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) = 0;
    virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
};

class ID3D11DeviceContext : public IUnknown
{
public:
    virtual void GetDevice(ID3D11Device** ppDevice) = 0;
    virtual void ClearState() = 0;
    virtual void Flush() = 0;
};

// The typed form of the factory creation (no interface identifiers here).
HRESULT CreateDXGIFactory1(IDXGIFactory1** ppFactory);

// With an adapter the driver type must be D3D_DRIVER_TYPE_UNKNOWN (E_INVALIDARG otherwise).
// The first requested feature level at or below 11.0 is granted (11.0 when none is given).
HRESULT D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                          const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                          ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                          ID3D11DeviceContext** ppImmediateContext);
