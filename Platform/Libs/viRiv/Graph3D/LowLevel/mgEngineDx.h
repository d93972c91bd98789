#pragma once
// The single Direct3D 11 engine object of the process.
//
// The application creates it from pool 2 ("_GRAPHIC") during core start-up
// (s_CreateIfAbsent registers it as a core global, so the core destroys it
// last), hands it its video settings and video-mode filter, then creates the
// device and the swap chain for its window. Everything else reaches it through
// g_pEngine.
//
// Headless note: on this platform no WM_SIZE arrives before the first frame, so
// the active flag is true from construction (the window procedure still clears
// it on minimise).
#include <cstdint>
#include <functional>

#include "oxGlobals.h"
#include "oxTypes.h"
#include "tfD3D11Fwd.h"
#include "tfWin32Fwd.h"

struct DXGI_MODE_DESC;
class IDXGIFactory1;
class IDXGIAdapter1;
class IDXGIOutput;
class IDXGISwapChain;
class ID3D11Device;
class ID3D11DeviceContext;
class oxCriticalSection;
class mgFontCtrl;
class mgFontDx;

// What the engine is created with; copied in whole before the device exists.
struct mgVideoSettings
{
    u32 m_uAdapter = 0;
    bool m_bWindowed = true;
    bool m_bVSync = false;
    // Windowed placement: window position and client size (the engine viewport).
    s32 m_iViewportX = 0;
    s32 m_iViewportY = 0;
    u32 m_uViewportWidth = 800;
    u32 m_uViewportHeight = 600;
    // Full-screen size (the resolution).
    u32 m_uResolutionWidth = 800;
    u32 m_uResolutionHeight = 600;
    DXGI_FORMAT m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    u32 m_uSampleCount = 1;
    u32 m_uSampleQuality = 0;
};

// Screen rectangle in pixels, as floats.
struct mgScreenRect
{
    f32 m_fLeft = 0.f;
    f32 m_fTop = 0.f;
    f32 m_fRight = 0.f;
    f32 m_fBottom = 0.f;
};

class mgEngineDx : public oxGlobalObject
{
public:
    // Global display switches.
    enum : u32
    {
        E_DISPLAY_INTERFACE_ADVANCE = 0x1, // the interface movies may advance
        E_DISPLAY_INTERFACE_DRAW = 0x2,    // the interface movies may be drawn
        E_DISPLAY_DEFAULT = E_DISPLAY_INTERFACE_ADVANCE | E_DISPLAY_INTERFACE_DRAW,
    };

    typedef std::function<bool(const DXGI_MODE_DESC&)> VideoModeFilter;
    typedef std::function<void()> Callback;
    typedef std::function<u64()> ClockMs; // milliseconds of a monotonic clock

    mgEngineDx();
    ~mgEngineDx() override;
    mgEngineDx(const mgEngineDx&) = delete;
    mgEngineDx& operator=(const mgEngineDx&) = delete;

    // The engine, null when none exists (no report; g_pEngine reports).
    static mgEngineDx* s_GetInstance();
    // Creates the engine from pool 2 and registers it as a core global when none exists.
    static mgEngineDx* s_CreateIfAbsent();

    // Life cycle. Init resets the run state (frame counters, switches); Shutdown
    // releases the swap chain (leaving full screen first), context, device and DXGI
    // objects and the fonts. Both may be called again.
    bool Init();
    void Shutdown();

    // ---- Device ----
    void SetVideoSettings(const mgVideoSettings& settings);
    const mgVideoSettings& GetVideoSettings() const;
    // DXGI factory, first adapter, device and the filtered mode list of the first
    // output. Errors on module "GRAPH3D".
    bool CreateDevice();
    // Swap chain for the window, windowed or full screen as the settings say.
    bool CreateSwapChain(HWND hWnd);
    bool HasDevice() const;
    ID3D11Device* GetDX11Device() const;
    ID3D11DeviceContext* GetDX11Context() const;
    IDXGISwapChain* GetSwapChain() const;
    HWND GetWindow() const;
    // Guards every use of the immediate context.
    oxCriticalSection& GetDeviceContextLock();
    // Puts the engine's render states back after the interface kit drew.
    void RestoreRenderStates();

    // ---- Video modes ----
    // Keeps only the modes the filter accepts (applied again to a list already read).
    void SetVideoModeFilter(VideoModeFilter filter);
    u32 GetVideoModeCount() const;
    bool GetVideoMode(u32 index, DXGI_MODE_DESC& out) const;
    // The desktop's current mode (first output of the first adapter); false when there
    // is no adapter or output.
    bool GetDesktopMode(u32& width, u32& height, u32& refreshRate, DXGI_FORMAT& format);

    // ---- Size and placement ----
    void SetResolution(u32 width, u32 height);
    void GetResolution(u32& width, u32& height) const;
    void SetViewport(s32 x, s32 y, u32 width, u32 height);
    void GetViewport(s32& x, s32& y, u32& width, u32& height) const;
    // Resizes the back buffers to the viewport (windowed) or the resolution (full
    // screen): lost-device callbacks first, window-resize callbacks after.
    bool ResizeSwapChain();
    u32 GetBackBufferWidth() const;
    u32 GetBackBufferHeight() const;
    // {0, 0, back-buffer width, back-buffer height}.
    mgScreenRect GetScreenRect() const;

    // ---- Windowed / full screen ----
    // Flips the windowed flag and applies it: window style, position and size, swap
    // chain state, cursor clipping. False only when there is no window to apply it to.
    bool ToggleFullScreen();
    bool IsWindowed() const;
    void SetWindowed(bool windowed);

    // ---- Focus and activity ----
    void SetFocus(bool focus);
    bool HasFocus() const;
    void SetFocusCallbacks(Callback onGainFocus, Callback onLoseFocus);
    bool IsActive() const;
    void SetActive(bool active);

    // ---- Frame ----
    void BeginScene();
    // Counts the frame; more than 1000 ms after the last measure the frame rate is
    // computed (and kept as a sample while sampling is on).
    void EndScene();
    bool Present();
    bool IsInScene() const;
    // Replaces the clock of the frame-rate measure (empty: the steady clock); the measure restarts.
    void SetClock(ClockMs clock);
    void StartFpsSampling(bool on, u32 reserve);
    f32 GetAverageFps() const;
    f32 GetFps() const;
    u32 GetFpsSampleCount() const;

    // ---- Display switches ----
    u32 GetDisplaySwitches() const;
    void SetDisplaySwitches(u32 switches);
    void SetDisplaySwitch(u32 bits, bool on);
    bool IsDisplaySwitchOn(u32 bits) const;

    // ---- Notifications ----
    // Each returns an id for Disconnect (never 0).
    u32 ConnectOnLostDevice(Callback callback);
    u32 ConnectOnWindowResize(Callback callback);
    void Disconnect(u32 id);

    // ---- Services ----
    void SetShaderCacheFolder(const char* folder);
    const char* GetShaderCacheFolder() const;
    // The font controller exists from construction to destruction.
    mgFontCtrl* GetFontCtrl() const;
    // Installs the debug font (not owned: the font controller owns fonts). Null reports
    // "_pFont is a NULL pointer" and keeps the current one.
    void SetDebugFont(mgFontDx* font);
    void SetFont(mgFontDx* font) { SetDebugFont(font); }
    mgFontDx* GetDebugFont() const;

private:
    struct Impl;

    void ApplyWindowLayout();
    void ReleaseDevice();

    Impl* m_pImpl;
    mgEngineDx* m_pPrevious; // an engine made while another exists (tests) hands the role back
    u8 m_bActive;
    u8 m_bWindowed;
    u8 m_bFocus;
    u8 m_bInScene;
    u32 m_uDisplaySwitches;
};

// The engine; reports "Global graph object is not initialized" (condition "g_pEng != 0")
// and answers null when there is none.
mgEngineDx* mgGetEngine();
#define g_pEngine (mgGetEngine())
