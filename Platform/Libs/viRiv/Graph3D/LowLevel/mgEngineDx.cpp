#include "mgEngineDx.h"

#include <chrono>
#include <string>
#include <vector>

#include "mgFontCtrl.h"
#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfD3D11.h"
#include "tfWin32.h"

namespace
{
mgEngineDx* s_pEngine = nullptr;

const char* const s_Module = "GRAPH3D";

// Formats whose modes are listed; the filter decides which of them the game offers.
const DXGI_FORMAT s_ModeFormats[] = {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM};

template <class T>
void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

u64 SteadyMs()
{
    using namespace std::chrono;
    return (u64)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct CallbackSlot
{
    u32 m_uId;
    mgEngineDx::Callback m_Callback;
};
} // namespace

struct mgEngineDx::Impl
{
    mgVideoSettings m_Settings;

    IDXGIFactory1* m_pFactory = nullptr;
    IDXGIAdapter1* m_pAdapter = nullptr;
    IDXGIOutput* m_pOutput = nullptr;
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    IDXGISwapChain* m_pSwapChain = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bWindowedLayoutApplied = false; // the window shows our windowed layout
    // Windowed placement kept while in full screen (the viewport follows WM_SIZE meanwhile).
    bool m_bSavedPlacement = false;
    s32 m_iSavedX = 0;
    s32 m_iSavedY = 0;
    u32 m_uSavedWidth = 0;
    u32 m_uSavedHeight = 0;

    std::vector<DXGI_MODE_DESC> m_vAllModes; // as the output listed them
    std::vector<DXGI_MODE_DESC> m_vModes;    // what the filter kept
    VideoModeFilter m_Filter;

    u32 m_uBackBufferWidth = 0;
    u32 m_uBackBufferHeight = 0;
    oxCriticalSection m_DeviceContextLock;

    Callback m_OnGainFocus;
    Callback m_OnLoseFocus;
    std::vector<CallbackSlot> m_vLostDevice;
    std::vector<CallbackSlot> m_vWindowResize;
    u32 m_uNextCallbackId = 1;

    ClockMs m_Clock;
    u64 m_uLastMeasureMs = 0;
    u32 m_uFramesSinceMeasure = 0;
    f32 m_fFps = 0.f;
    bool m_bFpsSampling = false;
    std::vector<f32> m_vFpsSamples;

    std::string m_sShaderCacheFolder;
    mgFontCtrl* m_pFontCtrl = nullptr;
    mgFontDx* m_pDebugFont = nullptr;

    u64 Now() const { return m_Clock ? m_Clock() : SteadyMs(); }

    void ApplyFilter()
    {
        m_vModes.clear();
        for (const DXGI_MODE_DESC& mode : m_vAllModes)
            if (!m_Filter || m_Filter(mode))
                m_vModes.push_back(mode);
    }

    static void Fire(const std::vector<CallbackSlot>& slots)
    {
        // A copy, so that a callback may connect or disconnect.
        const std::vector<CallbackSlot> copy = slots;
        for (const CallbackSlot& slot : copy)
            if (slot.m_Callback)
                slot.m_Callback();
    }

    // The listed mode of exactly the full-screen size (back-buffer format and highest
    // refresh preferred); a bare record of that size when the list has none.
    DXGI_MODE_DESC FullScreenMode() const
    {
        const u32 w = m_Settings.m_uResolutionWidth;
        const u32 h = m_Settings.m_uResolutionHeight;
        const DXGI_MODE_DESC* best = nullptr;
        for (const DXGI_MODE_DESC& mode : m_vModes)
        {
            if (mode.Width != w || mode.Height != h)
                continue;
            if (!best)
            {
                best = &mode;
                continue;
            }
            const bool formatBetter = mode.Format == m_Settings.m_eBackBufferFormat &&
                                      best->Format != m_Settings.m_eBackBufferFormat;
            const bool sameFormat = (mode.Format == m_Settings.m_eBackBufferFormat) ==
                                    (best->Format == m_Settings.m_eBackBufferFormat);
            const u64 hz = mode.RefreshRate.Denominator ? (u64)mode.RefreshRate.Numerator * 1000 / mode.RefreshRate.Denominator : 0;
            const u64 bestHz = best->RefreshRate.Denominator
                                   ? (u64)best->RefreshRate.Numerator * 1000 / best->RefreshRate.Denominator
                                   : 0;
            if (formatBetter || (sameFormat && hz > bestHz))
                best = &mode;
        }
        if (best)
            return *best;
        DXGI_MODE_DESC mode{};
        mode.Width = w;
        mode.Height = h;
        mode.RefreshRate = DXGI_RATIONAL{0, 1};
        mode.Format = m_Settings.m_eBackBufferFormat;
        return mode;
    }
};

mgEngineDx::mgEngineDx()
    : m_pImpl(OX_NEW(2) Impl()), m_pPrevious(s_pEngine), m_bActive(1), m_bWindowed(1), m_bFocus(0), m_bInScene(0),
      m_uDisplaySwitches(E_DISPLAY_DEFAULT)
{
    if (s_pEngine)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "g_pEng == 0",
                          "Global graph object is already initialized");
    }
    s_pEngine = this;
    m_bWindowed = m_pImpl->m_Settings.m_bWindowed ? 1 : 0;
    m_pImpl->m_pFontCtrl = OX_NEW(2) mgFontCtrl();
    m_pImpl->m_uLastMeasureMs = m_pImpl->Now();
}

mgEngineDx::~mgEngineDx()
{
    Shutdown();
    OX_DELETE(m_pImpl->m_pFontCtrl);
    OX_DELETE(m_pImpl);
    m_pImpl = nullptr;
    if (s_pEngine == this)
        s_pEngine = m_pPrevious;
}

mgEngineDx* mgEngineDx::s_GetInstance()
{
    return s_pEngine;
}

mgEngineDx* mgEngineDx::s_CreateIfAbsent()
{
    if (!s_pEngine)
        oxGlobals::Register(OX_NEW(2) mgEngineDx());
    return s_pEngine;
}

mgEngineDx* mgGetEngine()
{
    if (!s_pEngine)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "g_pEng != 0",
                          "Global graph object is not initialized");
    }
    return s_pEngine;
}

bool mgEngineDx::Init()
{
    Impl& d = *m_pImpl;
    m_bActive = 1;
    m_bInScene = 0;
    m_uDisplaySwitches = E_DISPLAY_DEFAULT;
    d.m_bFpsSampling = false;
    d.m_vFpsSamples.clear();
    d.m_fFps = 0.f;
    d.m_uFramesSinceMeasure = 0;
    d.m_uLastMeasureMs = d.Now();
    return true;
}

void mgEngineDx::Shutdown()
{
    ReleaseDevice();
    m_pImpl->m_pDebugFont = nullptr;
    m_pImpl->m_pFontCtrl->DestroyAll();
}

void mgEngineDx::ReleaseDevice()
{
    Impl& d = *m_pImpl;
    if (d.m_pDevice)
        Impl::Fire(d.m_vLostDevice);
    if (d.m_pSwapChain)
    {
        // A swap chain must leave full screen before it goes.
        BOOL fullscreen = FALSE;
        d.m_pSwapChain->GetFullscreenState(&fullscreen, nullptr);
        if (fullscreen)
        {
            d.m_pSwapChain->SetFullscreenState(FALSE, nullptr);
            ClipCursor(nullptr);
        }
        SafeRelease(d.m_pSwapChain);
    }
    if (d.m_pContext)
        d.m_pContext->ClearState();
    SafeRelease(d.m_pContext);
    SafeRelease(d.m_pDevice);
    SafeRelease(d.m_pOutput);
    SafeRelease(d.m_pAdapter);
    SafeRelease(d.m_pFactory);
    d.m_vAllModes.clear();
    d.m_vModes.clear();
    d.m_hWnd = nullptr;
    d.m_bWindowedLayoutApplied = false;
    d.m_bSavedPlacement = false;
    d.m_uBackBufferWidth = 0;
    d.m_uBackBufferHeight = 0;
}

// ---- Device ----

void mgEngineDx::SetVideoSettings(const mgVideoSettings& settings)
{
    m_pImpl->m_Settings = settings;
    m_bWindowed = settings.m_bWindowed ? 1 : 0;
}

const mgVideoSettings& mgEngineDx::GetVideoSettings() const
{
    return m_pImpl->m_Settings;
}

bool mgEngineDx::CreateDevice()
{
    Impl& d = *m_pImpl;
    if (d.m_pDevice)
        ReleaseDevice();

    if (FAILED(CreateDXGIFactory1(&d.m_pFactory)))
    {
        OX_ERROR(s_Module, "CreateDXGIFactory1 Failed!");
        return false;
    }
    if (FAILED(d.m_pFactory->EnumAdapters1(0, &d.m_pAdapter)))
    {
        OX_ERROR(s_Module, "m_pDXGIFactory->EnumAdapters1 Failed!");
        ReleaseDevice();
        return false;
    }
    if (FAILED(d.m_pAdapter->EnumOutputs(0, &d.m_pOutput)))
    {
        OX_ERROR(s_Module, "m_pDXGIAdapter->EnumOutputs Failed!");
        ReleaseDevice();
        return false;
    }

    d.m_vAllModes.clear();
    for (DXGI_FORMAT format : s_ModeFormats)
    {
        UINT count = 0;
        if (FAILED(d.m_pOutput->GetDisplayModeList(format, DXGI_ENUM_MODES_SCALING, &count, nullptr)))
        {
            OX_ERROR(s_Module, "m_pDXGIOutput->GetDisplayModeList Failed!");
            continue;
        }
        std::vector<DXGI_MODE_DESC> modes(count);
        if (count && FAILED(d.m_pOutput->GetDisplayModeList(format, DXGI_ENUM_MODES_SCALING, &count, modes.data())))
        {
            OX_ERROR(s_Module, "GetDisplayModeList for populating DXGI_MODE_DESC Array Failed!");
            continue;
        }
        modes.resize(count);
        d.m_vAllModes.insert(d.m_vAllModes.end(), modes.begin(), modes.end());
    }
    d.ApplyFilter();

    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    D3D_FEATURE_LEVEL obtained = D3D_FEATURE_LEVEL_10_0;
    if (FAILED(D3D11CreateDevice(d.m_pAdapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, levels, 3, D3D11_SDK_VERSION,
                                 &d.m_pDevice, &obtained, &d.m_pContext)))
    {
        OX_ERROR(s_Module, "D3D11CreateDevice Failed!");
        ReleaseDevice();
        return false;
    }
    return true;
}

bool mgEngineDx::CreateSwapChain(HWND hWnd)
{
    Impl& d = *m_pImpl;
    if (!d.m_pDevice)
    {
        OX_ERROR(s_Module, "CreateSwapChain(): no device (CreateDevice first)");
        return false;
    }
    if (!hWnd || !IsWindow(hWnd))
    {
        OX_ERROR(s_Module, "CreateSwapChain(): Window handle is NULL !");
        return false;
    }
    if (d.m_pSwapChain)
    {
        BOOL fullscreen = FALSE;
        d.m_pSwapChain->GetFullscreenState(&fullscreen, nullptr);
        if (fullscreen)
            d.m_pSwapChain->SetFullscreenState(FALSE, nullptr);
        SafeRelease(d.m_pSwapChain);
    }

    mgVideoSettings& s = d.m_Settings;
    s.m_bWindowed = m_bWindowed != 0;
    DXGI_SWAP_CHAIN_DESC desc{};
    if (m_bWindowed)
    {
        desc.BufferDesc.Width = s.m_uViewportWidth ? s.m_uViewportWidth : 800;
        desc.BufferDesc.Height = s.m_uViewportHeight ? s.m_uViewportHeight : 600;
        desc.BufferDesc.RefreshRate = DXGI_RATIONAL{0, 1};
        desc.BufferDesc.Format = s.m_eBackBufferFormat;
    }
    else
        desc.BufferDesc = d.FullScreenMode();
    desc.SampleDesc = DXGI_SAMPLE_DESC{s.m_uSampleCount ? s.m_uSampleCount : 1, s.m_uSampleQuality};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = hWnd;
    desc.Windowed = m_bWindowed ? TRUE : FALSE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

    // Alt+Enter belongs to the application's window procedure.
    d.m_pFactory->MakeWindowAssociation(hWnd, DXGI_MWA_NO_ALT_ENTER);
    if (FAILED(d.m_pFactory->CreateSwapChain(d.m_pDevice, &desc, &d.m_pSwapChain)))
    {
        OX_ERROR(s_Module, "CreateSwapChain Failed!");
        return false;
    }
    d.m_hWnd = hWnd;
    d.m_bWindowedLayoutApplied = false;
    d.m_bSavedPlacement = false;
    DXGI_SWAP_CHAIN_DESC created{};
    d.m_pSwapChain->GetDesc(&created);
    d.m_uBackBufferWidth = created.BufferDesc.Width;
    d.m_uBackBufferHeight = created.BufferDesc.Height;
    return true;
}

bool mgEngineDx::HasDevice() const
{
    return m_pImpl->m_pDevice != nullptr;
}

ID3D11Device* mgEngineDx::GetDX11Device() const
{
    return m_pImpl->m_pDevice;
}

ID3D11DeviceContext* mgEngineDx::GetDX11Context() const
{
    return m_pImpl->m_pContext;
}

IDXGISwapChain* mgEngineDx::GetSwapChain() const
{
    return m_pImpl->m_pSwapChain;
}

HWND mgEngineDx::GetWindow() const
{
    return m_pImpl->m_hWnd;
}

oxCriticalSection& mgEngineDx::GetDeviceContextLock()
{
    return m_pImpl->m_DeviceContextLock;
}

void mgEngineDx::RestoreRenderStates()
{
    // Nothing is bound on the headless device, so there is nothing to put back yet.
}

// ---- Video modes ----

void mgEngineDx::SetVideoModeFilter(VideoModeFilter filter)
{
    m_pImpl->m_Filter = std::move(filter);
    m_pImpl->ApplyFilter();
}

u32 mgEngineDx::GetVideoModeCount() const
{
    return (u32)m_pImpl->m_vModes.size();
}

bool mgEngineDx::GetVideoMode(u32 index, DXGI_MODE_DESC& out) const
{
    if (index >= m_pImpl->m_vModes.size())
        return false;
    out = m_pImpl->m_vModes[index];
    return true;
}

bool mgEngineDx::GetDesktopMode(u32& width, u32& height, u32& refreshRate, DXGI_FORMAT& format)
{
    width = height = refreshRate = 0;
    format = DXGI_FORMAT_UNKNOWN;

    // Works before the device exists: a factory of its own when the engine has none.
    IDXGIFactory1* factory = m_pImpl->m_pFactory;
    if (factory)
        factory->AddRef();
    else if (FAILED(CreateDXGIFactory1(&factory)))
        return false;
    IDXGIAdapter1* adapter = nullptr;
    IDXGIOutput* output = nullptr;
    bool found = false;
    DXGI_OUTPUT_DESC desc{};
    if (SUCCEEDED(factory->EnumAdapters1(0, &adapter)) && SUCCEEDED(adapter->EnumOutputs(0, &output)) &&
        SUCCEEDED(output->GetDesc(&desc)))
    {
        width = (u32)(desc.DesktopCoordinates.right - desc.DesktopCoordinates.left);
        height = (u32)(desc.DesktopCoordinates.bottom - desc.DesktopCoordinates.top);
        found = width != 0 && height != 0;
        // The desktop's refresh rate and format: its size's listed mode of highest refresh.
        UINT count = 0;
        if (found && SUCCEEDED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr)))
        {
            std::vector<DXGI_MODE_DESC> modes(count);
            if (count && SUCCEEDED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes.data())))
                for (UINT i = 0; i < count; ++i)
                {
                    const DXGI_MODE_DESC& m = modes[i];
                    if (m.Width != width || m.Height != height || m.RefreshRate.Denominator == 0)
                        continue;
                    const u32 hz = (m.RefreshRate.Numerator + m.RefreshRate.Denominator / 2) / m.RefreshRate.Denominator;
                    if (hz >= refreshRate)
                    {
                        refreshRate = hz;
                        format = m.Format;
                    }
                }
        }
    }
    SafeRelease(output);
    SafeRelease(adapter);
    SafeRelease(factory);
    if (!found)
        width = height = refreshRate = 0;
    return found;
}

// ---- Size and placement ----

void mgEngineDx::SetResolution(u32 width, u32 height)
{
    m_pImpl->m_Settings.m_uResolutionWidth = width;
    m_pImpl->m_Settings.m_uResolutionHeight = height;
}

void mgEngineDx::GetResolution(u32& width, u32& height) const
{
    width = m_pImpl->m_Settings.m_uResolutionWidth;
    height = m_pImpl->m_Settings.m_uResolutionHeight;
}

void mgEngineDx::SetViewport(s32 x, s32 y, u32 width, u32 height)
{
    mgVideoSettings& s = m_pImpl->m_Settings;
    s.m_iViewportX = x;
    s.m_iViewportY = y;
    s.m_uViewportWidth = width;
    s.m_uViewportHeight = height;
}

void mgEngineDx::GetViewport(s32& x, s32& y, u32& width, u32& height) const
{
    const mgVideoSettings& s = m_pImpl->m_Settings;
    x = s.m_iViewportX;
    y = s.m_iViewportY;
    width = s.m_uViewportWidth;
    height = s.m_uViewportHeight;
}

bool mgEngineDx::ResizeSwapChain()
{
    Impl& d = *m_pImpl;
    if (!d.m_pSwapChain)
        return false;
    const mgVideoSettings& s = d.m_Settings;
    const u32 width = m_bWindowed ? s.m_uViewportWidth : s.m_uResolutionWidth;
    const u32 height = m_bWindowed ? s.m_uViewportHeight : s.m_uResolutionHeight;

    Impl::Fire(d.m_vLostDevice);
    bool ok = true;
    {
        oxCriticalSectionScope lock(d.m_DeviceContextLock);
        if (FAILED(d.m_pSwapChain->ResizeBuffers(1, width, height, s.m_eBackBufferFormat,
                                                 m_bWindowed ? 0 : DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH)))
        {
            OX_ERROR(s_Module, "Swap chain : Error resizing buffers (%s)", m_bWindowed ? "Windowed" : "Fullscreen");
            ok = false;
        }
        DXGI_SWAP_CHAIN_DESC desc{};
        d.m_pSwapChain->GetDesc(&desc);
        d.m_uBackBufferWidth = desc.BufferDesc.Width;
        d.m_uBackBufferHeight = desc.BufferDesc.Height;
    }
    Impl::Fire(d.m_vWindowResize);
    return ok;
}

u32 mgEngineDx::GetBackBufferWidth() const
{
    return m_pImpl->m_uBackBufferWidth;
}

u32 mgEngineDx::GetBackBufferHeight() const
{
    return m_pImpl->m_uBackBufferHeight;
}

mgScreenRect mgEngineDx::GetScreenRect() const
{
    mgScreenRect rect;
    rect.m_fRight = (f32)m_pImpl->m_uBackBufferWidth;
    rect.m_fBottom = (f32)m_pImpl->m_uBackBufferHeight;
    return rect;
}

// ---- Windowed / full screen ----

bool mgEngineDx::IsWindowed() const
{
    return m_bWindowed != 0;
}

void mgEngineDx::SetWindowed(bool windowed)
{
    m_bWindowed = windowed ? 1 : 0;
    m_pImpl->m_Settings.m_bWindowed = windowed;
}

bool mgEngineDx::ToggleFullScreen()
{
    Impl& d = *m_pImpl;
    HWND hWnd = d.m_hWnd;
    if (hWnd && !IsWindow(hWnd))
        hWnd = nullptr;

    // Leaving windowed mode: keep the window's place and client size for the way back,
    // but only when it shows our windowed layout (not the bare window of start-up).
    if (m_bWindowed && hWnd && d.m_bWindowedLayoutApplied)
    {
        RECT outer{}, client{};
        if (GetWindowRect(hWnd, &outer) && GetClientRect(hWnd, &client) && client.right > client.left &&
            client.bottom > client.top)
        {
            d.m_bSavedPlacement = true;
            d.m_iSavedX = outer.left;
            d.m_iSavedY = outer.top;
            d.m_uSavedWidth = (u32)(client.right - client.left);
            d.m_uSavedHeight = (u32)(client.bottom - client.top);
        }
    }

    SetWindowed(m_bWindowed == 0);
    if (!hWnd)
        return false;
    if (m_bWindowed && d.m_bSavedPlacement)
    {
        SetViewport(d.m_iSavedX, d.m_iSavedY, d.m_uSavedWidth, d.m_uSavedHeight);
        d.m_bSavedPlacement = false;
    }
    ApplyWindowLayout();
    if (d.m_pSwapChain)
        ResizeSwapChain();
    m_bActive = 1;
    return true;
}

void mgEngineDx::ApplyWindowLayout()
{
    Impl& d = *m_pImpl;
    HWND hWnd = d.m_hWnd;
    const mgVideoSettings& s = d.m_Settings;

    if (m_bWindowed)
    {
        if (d.m_pSwapChain && FAILED(d.m_pSwapChain->SetFullscreenState(FALSE, nullptr)))
            OX_ERROR(s_Module, "Swap chain : Error changing Fullscreen state");
        const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        SetWindowLongPtrW(hWnd, GWL_STYLE, (LONG_PTR)style);
        const u32 width = s.m_uViewportWidth ? s.m_uViewportWidth : 800;
        const u32 height = s.m_uViewportHeight ? s.m_uViewportHeight : 600;
        RECT rc{0, 0, (LONG)width, (LONG)height};
        AdjustWindowRect(&rc, style, FALSE);
        SetWindowPos(hWnd, HWND_NOTOPMOST, s.m_iViewportX, s.m_iViewportY, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        ClipCursor(nullptr);
        d.m_bWindowedLayoutApplied = true;
        return;
    }

    const DWORD style = WS_POPUP | WS_VISIBLE | WS_SYSMENU;
    SetWindowLongPtrW(hWnd, GWL_STYLE, (LONG_PTR)style);
    SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, (int)s.m_uResolutionWidth, (int)s.m_uResolutionHeight,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    d.m_bWindowedLayoutApplied = false;
    if (d.m_pSwapChain)
    {
        const DXGI_MODE_DESC mode = d.FullScreenMode();
        // The display keeps its mode when the target cannot be resized; full screen still follows.
        if (FAILED(d.m_pSwapChain->ResizeTarget(&mode)))
            OX_ERROR(s_Module, "Swap chain : Error resizing target");
        if (FAILED(d.m_pSwapChain->SetFullscreenState(TRUE, d.m_pOutput)))
        {
            OX_ERROR(s_Module, "Swap chain : Error changing Fullscreen state");
            // Stay usable: back to the windowed layout rather than a borderless window
            // over a swap chain that is still windowed.
            SetWindowed(true);
            ApplyWindowLayout();
            return;
        }
    }
    RECT clip{0, 0, (LONG)s.m_uResolutionWidth, (LONG)s.m_uResolutionHeight};
    ClipCursor(&clip);
}

// ---- Focus and activity ----

void mgEngineDx::SetFocus(bool focus)
{
    if ((m_bFocus != 0) == focus)
        return;
    m_bFocus = focus ? 1 : 0;
    const Callback& callback = focus ? m_pImpl->m_OnGainFocus : m_pImpl->m_OnLoseFocus;
    if (callback)
        callback();
}

bool mgEngineDx::HasFocus() const
{
    return m_bFocus != 0;
}

void mgEngineDx::SetFocusCallbacks(Callback onGainFocus, Callback onLoseFocus)
{
    m_pImpl->m_OnGainFocus = std::move(onGainFocus);
    m_pImpl->m_OnLoseFocus = std::move(onLoseFocus);
}

bool mgEngineDx::IsActive() const
{
    return m_bActive != 0;
}

void mgEngineDx::SetActive(bool active)
{
    m_bActive = active ? 1 : 0;
}

// ---- Frame ----

void mgEngineDx::BeginScene()
{
    m_bInScene = 1;
}

void mgEngineDx::EndScene()
{
    Impl& d = *m_pImpl;
    m_bInScene = 0;
    ++d.m_uFramesSinceMeasure;
    const u64 now = d.Now();
    const u64 elapsed = now >= d.m_uLastMeasureMs ? now - d.m_uLastMeasureMs : 0;
    if (elapsed > 1000)
    {
        d.m_fFps = (f32)((f64)d.m_uFramesSinceMeasure * 1000.0 / (f64)elapsed);
        d.m_uFramesSinceMeasure = 0;
        d.m_uLastMeasureMs = now;
        if (d.m_bFpsSampling)
            d.m_vFpsSamples.push_back(d.m_fFps);
    }
}

bool mgEngineDx::Present()
{
    Impl& d = *m_pImpl;
    if (!d.m_pSwapChain)
        return false;
    oxCriticalSectionScope lock(d.m_DeviceContextLock);
    return SUCCEEDED(d.m_pSwapChain->Present(d.m_Settings.m_bVSync ? 1 : 0, 0));
}

bool mgEngineDx::IsInScene() const
{
    return m_bInScene != 0;
}

void mgEngineDx::SetClock(ClockMs clock)
{
    Impl& d = *m_pImpl;
    d.m_Clock = std::move(clock);
    d.m_uFramesSinceMeasure = 0;
    d.m_uLastMeasureMs = d.Now();
}

void mgEngineDx::StartFpsSampling(bool on, u32 reserve)
{
    Impl& d = *m_pImpl;
    d.m_bFpsSampling = on;
    d.m_vFpsSamples.clear();
    if (on)
        d.m_vFpsSamples.reserve(reserve);
}

f32 mgEngineDx::GetAverageFps() const
{
    const std::vector<f32>& samples = m_pImpl->m_vFpsSamples;
    if (samples.empty())
        return 0.f;
    f64 sum = 0.0;
    for (f32 v : samples)
        sum += v;
    return (f32)(sum / (f64)samples.size());
}

f32 mgEngineDx::GetFps() const
{
    return m_pImpl->m_fFps;
}

u32 mgEngineDx::GetFpsSampleCount() const
{
    return (u32)m_pImpl->m_vFpsSamples.size();
}

// ---- Display switches ----

u32 mgEngineDx::GetDisplaySwitches() const
{
    return m_uDisplaySwitches;
}

void mgEngineDx::SetDisplaySwitches(u32 switches)
{
    m_uDisplaySwitches = switches;
}

void mgEngineDx::SetDisplaySwitch(u32 bits, bool on)
{
    if (on)
        m_uDisplaySwitches |= bits;
    else
        m_uDisplaySwitches &= ~bits;
}

bool mgEngineDx::IsDisplaySwitchOn(u32 bits) const
{
    return bits != 0 && (m_uDisplaySwitches & bits) == bits;
}

// ---- Notifications ----

u32 mgEngineDx::ConnectOnLostDevice(Callback callback)
{
    const u32 id = m_pImpl->m_uNextCallbackId++;
    m_pImpl->m_vLostDevice.push_back(CallbackSlot{id, std::move(callback)});
    return id;
}

u32 mgEngineDx::ConnectOnWindowResize(Callback callback)
{
    const u32 id = m_pImpl->m_uNextCallbackId++;
    m_pImpl->m_vWindowResize.push_back(CallbackSlot{id, std::move(callback)});
    return id;
}

void mgEngineDx::Disconnect(u32 id)
{
    for (std::vector<CallbackSlot>* slots : {&m_pImpl->m_vLostDevice, &m_pImpl->m_vWindowResize})
        for (auto it = slots->begin(); it != slots->end(); ++it)
            if (it->m_uId == id)
            {
                slots->erase(it);
                return;
            }
}

// ---- Services ----

void mgEngineDx::SetShaderCacheFolder(const char* folder)
{
    m_pImpl->m_sShaderCacheFolder = folder ? folder : "";
}

const char* mgEngineDx::GetShaderCacheFolder() const
{
    return m_pImpl->m_sShaderCacheFolder.c_str();
}

mgFontCtrl* mgEngineDx::GetFontCtrl() const
{
    return m_pImpl->m_pFontCtrl;
}

void mgEngineDx::SetDebugFont(mgFontDx* font)
{
    if (!font)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "_pFont", "_pFont is a NULL pointer");
        return;
    }
    m_pImpl->m_pDebugFont = font;
}

mgFontDx* mgEngineDx::GetDebugFont() const
{
    return m_pImpl->m_pDebugFont;
}
