#pragma once
// The single Direct3D 11 engine object of the process.
//
// The application creates it from pool 2 ("_GRAPHIC") during core start-up
// (s_CreateIfAbsent registers it as a core global, so the core destroys it last) and
// calls CreateControllers; it then hands it its video settings and video-mode filter,
// InitDXGI and Create3D for its window. Everything else reaches it through g_pEngine.
//
// Headless note: on this platform no WM_SIZE arrives before the first frame, so the
// renderable flag becomes true as soon as the device exists.
#include <deque>
#include <functional>

#include <boost/shared_ptr.hpp>

#include "mgViewport.h"
#include "mmMatrix44.h"
#include "mpColor.h"
#include "oxGlobals.h"
#include "oxSignalsFwd.h"
#include "oxTypes.h"
#include "tfD3D11Fwd.h"
#include "tfWin32Fwd.h"

class oxVString;

// One row of the engine's console command table: name, handler of the parsed argument list,
// minimum and maximum argument counts (-1: no maximum) and help text. The table ends with the
// row named "mgEndOfList", whose handler is null.
struct mgEngineCommand
{
    char m_szName[32];
    void (*m_pHandler)(const oxVString& words, void* userData);
    s32 m_iMinArgs;
    s32 m_iMaxArgs;
    char m_szHelp[256];
};

struct DXGI_SWAP_CHAIN_DESC;

class oxCriticalSection;
class mgFontCtrl;
class mgFontDx;
class mgStats;
class DeviceContext;
class mgShape2D;
class mgShape3D;
class mgTextureCtrl;
class mgCameraCtrl;
class mgVideoLink;
class mgEngineBank;
class mshBank;
class mshMeshLoader;
class motActorMotionBank;
struct oxErrorRecord;
class oxVString;
class EffectInclude;
class shdFXMacroMap;
namespace WrapperDx11
{
class Texture;
class EffectFactory;
} // namespace WrapperDx11
namespace ShaderDx11
{
class Parser;
} // namespace ShaderDx11

// What the engine is created with; copied in and out whole.
struct mgVideoSettings
{
    u32 m_uAdapter = 0;
    u32 m_uDeviceType = 1; // 0 "UNK", 1 "HAL", 2 "REF"; stored only
    u8 m_bWindowed = 1;
    u8 m_bVSync = 1;
    s32 m_iWindowX = 0;
    s32 m_iWindowY = 0;
    u32 m_uWindowWidth = 0; // 0: 800 by 600 at Begin3D
    u32 m_uWindowHeight = 0;
    s32 m_iFullScreenWidth = 0;
    s32 m_iFullScreenHeight = 0;
    u8 m_bReserved = 1;
    s32 m_iReservedA = 16;
    s32 m_iReservedB = 0;
    DXGI_FORMAT m_eBackBufferFormat = static_cast<DXGI_FORMAT>(0);
    s32 m_iReservedC = 0;
    s32 m_iReservedD = 0;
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
    typedef void (*ActivationCallback)();
    typedef std::function<void()> Callback;
    typedef std::function<void(u32, u32)> VideoModeCallback;
    typedef std::function<u64()> ClockMs; // milliseconds of a monotonic clock

    mgEngineDx();
    ~mgEngineDx() override;
    mgEngineDx(const mgEngineDx&) = delete;
    mgEngineDx& operator=(const mgEngineDx&) = delete;

    // The engine, null when none exists (no report; g_pEngine reports).
    static mgEngineDx* s_GetInstance();
    // Creates the engine from pool 2 and registers it as a core global when none exists.
    static mgEngineDx* s_CreateIfAbsent();

    // ---- Life cycle ----
    // Viewports, the controllers that need no device, then the console commands.
    void CreateControllers();
    // Hands every row of the command table before its end row to the core instruction registry.
    void RegisterCommands();
    // The command table, its end row included.
    static const mgEngineCommand* GetCommandTable();
    // Factory, first adapter, first output and the filtered mode list. Errors on "GRAPH3D".
    bool InitDXGI();
    // Begin3D; on failure a message box "Failed to create D3D device" and a report.
    bool Create3D(HWND* window);
    // Device, swap chain, engine targets and the controllers that need the device. Without a
    // window pointer the engine opens a window of its own.
    virtual bool Begin3D(HWND* window);
    // InitDXGI, then Begin3D when it succeeded.
    bool Init(HWND* window);
    // Device and swap chain in one call; negative on failure (HRESULT assertion).
    s32 CreateDevice();
    s32 CreateBackBuffers();
    void ReleaseBackBuffers();
    // Releases everything the device owns (a second call does nothing).
    void ReleaseDevice();

    // ---- Device ----
    ID3D11Device* GetDX11Device() const { return m_pDevice; }
    DeviceContext* GetDeviceContext() const { return m_pDeviceContext; }
    IDXGISwapChain* GetSwapChain() const { return m_pSwapChain; }
    // The swap chain's description: as made, then as read back from the swap chain after
    // each full-screen toggle and video-mode change.
    const DXGI_SWAP_CHAIN_DESC& GetSwapChainDesc() const { return *m_pSwapChainDesc; }
    // The swap chain's buffer 0; null without back buffers.
    ID3D11Texture2D* GetBackBuffer() const { return m_pBackBuffer; }
    HWND GetWindow() const { return m_hWnd; }
    bool HasDevice() const { return m_pDevice != nullptr; }
    // Dedicated video memory and shared system memory (bytes, clamped to 32 bits) taken at
    // InitDXGI; from the description itself or from the copy made then.
    void GetVideoMemory(bool fromDescription, u32& dedicated, u32& shared) const;
    const char* GetAdapterDescription() const;
    u32 GetVendorId() const;
    u32 GetDeviceId() const;
    u32 GetMaxTextureWidth() const { return 8192; }
    u32 GetMaxTextureHeight() const { return 8192; }
    u32 GetMaxAnisotropy() const { return 16; }
    bool IsHardwareInstancingSupported() const { return true; }
    u32 GetMultisampleCount() const { return m_uMultisampleCount; }
    ID3D11RasterizerState* GetRasterizerState() const { return m_pRasterizerState; }
    ID3D11BlendState* GetBlendState() const { return m_pBlendState; }
    const f32* GetBlendFactor() const { return m_afBlendFactor; }
    u32 GetSampleMask() const { return m_uSampleMask; }
    ID3D11DepthStencilState* GetDepthStencilState() const { return m_pDepthStencilState; }
    u32 GetStencilRef() const { return m_uStencilRef; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetColorTarget() const;
    const boost::shared_ptr<WrapperDx11::Texture>& GetDepthTarget() const;

    // ---- Settings and video modes ----
    void SetVideoSettings(const mgVideoSettings& settings) { m_Settings = settings; }
    const mgVideoSettings& GetVideoSettings() const { return m_Settings; }
    void SetWindowRect(s32 x, s32 y, u32 width, u32 height);
    void GetWindowRect(s32& x, s32& y, u32& width, u32& height) const;
    void SetFullScreenSize(s32 width, s32 height);
    void GetFullScreenSize(s32& width, s32& height) const;
    void Set3D(u32 adapter, const char* deviceType, u32 depth, s32 a, s32 b);
    // The primary display's current mode; all 0 and false without a primary device.
    bool GetDesktopMode(u32& width, u32& height, u32& refreshRate, u32& bitsPerPixel);
    // Keeps only the modes the filter accepts (set before InitDXGI).
    void SetVideoModeFilter(VideoModeFilter filter) { m_VideoModeFilter = std::move(filter); }
    void EnumDisplayModes();
    u32 GetVideoModeCount() const { return m_uModeCount; }
    // A bad index reports and gives the first record; with no mode at all, a zeroed record.
    const DXGI_MODE_DESC& GetVideoMode(u32 index) const;
    const DXGI_MODE_DESC& GetCurrentVideoMode() const { return GetVideoMode(m_uCurrentMode); }
    u32 GetCurrentVideoModeIndex() const { return m_uCurrentMode; }
    bool HasVideoMode(u32 width, u32 height) const;
    bool SelectVideoModeBySize();
    bool SelectClosestVideoMode();
    // Windowed <-> full screen. False when no mode fits a full-screen request. Without a
    // window only the swap chain is switched, and the answer is true.
    bool ToggleFullScreen();
    bool IsWindowed() const { return m_Settings.m_bWindowed != 0; }
    void SetWindowed(bool windowed) { m_Settings.m_bWindowed = windowed ? 1 : 0; }
    bool SetVideoMode(u32 index);
    // Rebuilds the back buffers for the window (or full-screen) size between the lost-device
    // and reset-device signals. Refused (with a report) from inside one of the signals.
    void OnWindowResize();
    u32 GetBackBufferWidth() const { return m_uBackBufferWidth; }
    u32 GetBackBufferHeight() const { return m_uBackBufferHeight; }
    // {0, 0, back-buffer width, back-buffer height}.
    mgScreenRect GetScreenRect() const;

    // ---- Activity ----
    // Focus: the activation callbacks run on a change only.
    void SetActive(bool active);
    bool IsActive() const { return m_bActive != 0; }
    // Test seam: only tests hear the focus changes; the game reads IsActive and IsRenderable.
    void SetActivationCallbacks(ActivationCallback onActivate, ActivationCallback onDeactivate);
    // False while there is no device or the window is minimised; the host skips frames then.
    bool IsRenderable() const { return m_bRenderable != 0; }
    void SetRenderable(bool renderable) { m_bRenderable = renderable ? 1 : 0; }
    bool IsInScene() const { return m_bInScene != 0; }
    void ClearInScene() { m_bInScene = 0; }
    void SetInScene(bool inScene) { m_bInScene = inScene ? 1 : 0; }

    // ---- Frame ----
    virtual void BeginScene(bool flush);
    virtual void EndScene();
    void Present();
    void FlushPipeline();
    void ResolveBackBuffer();
    void UpdateFrameStats();
    // Replaces the millisecond clock of the frame figures (empty: the core clock).
    void SetClock(ClockMs clock);
    u64 GetTimeMs() const;
    void SetFpsHistory(bool on, u32 capacity);
    f32 GetAverageFps() const;
    f32 GetFps() const { return m_fFps; }
    f32 GetMsPerFrame() const { return m_fMsPerFrame; }
    u32 GetFpsHistorySize() const { return (u32)m_vFpsHistory.size(); }
    u32 GetFrameCounter() const { return m_uFrameCounter; }

    // ---- Transforms ----
    void SetWorldMatrix(const mmMatrix44& m);
    void SetViewMatrix(const mmMatrix44& m);
    void SetProjMatrix(const mmMatrix44& m);
    const mmMatrix44& GetWorldMatrix() const { return m_World; }
    const mmMatrix44& GetViewMatrix() const { return m_View; }
    const mmMatrix44& GetInvViewMatrix() const { return m_InvView; }
    const mmMatrix44& GetProjMatrix() const { return m_Proj; }
    const P3f& GetCameraPosition() const { return m_CameraPos; }
    const P3f& GetViewDirection() const { return m_ViewDir; }
    const mmMatrix44& GetViewProjMatrix();
    const mmMatrix44& GetWorldViewProjMatrix();
    const P3f& GetObjectSpaceViewDir();
    void PushMatrices();
    void PopMatrices();

    // ---- Viewports ----
    // Reads the bound viewport from the context.
    const mgViewport& GetViewport();
    f32 GetAspectRatio();
    mgViewport* GetMainViewport() const { return m_pMainViewport; }
    mgViewport* GetFullViewport() const { return m_pFullViewport; }
    void SetMainViewport(const mgViewport& viewport);

    // ---- Signals (each connects and fires under its own lock) ----
    boost::signals2::connection ConnectOnLostDevice(const Callback& callback);
    boost::signals2::connection ConnectOnResetDevice(const Callback& callback);
    boost::signals2::connection ConnectOnWindowResize(const Callback& callback);
    boost::signals2::connection ConnectOnVideoModeChange(const VideoModeCallback& callback);
    virtual void OnLostDevice();
    virtual void OnResetDevice();

    // ---- Statistics ----
    mgStats* GetStats() const { return m_pStats.get(); }
    void ShowStats(bool on) { m_bShowStats = on; }
    bool IsShowingStats() const { return m_bShowStats; }
    void ShowFrameRate(bool on);
    void ShowMemoryStats(bool on);
    void ShowAllocatorStats(bool on);
    void ShowNodeAllocatorStats(bool on);
    void SetStatsFlag(u32 mask, bool on);
    u32 GetStatsMask() const;
    void SetStatsMask(u32 mask);
    void AddStatsLog(const char* text);

    // ---- Controllers ----
    // Asserts "_pFont is a NULL pointer" and keeps the current font for a null one.
    void SetFont(mgFontDx* font);
    mgFontDx* GetFont() const;
    mgFontCtrl* GetFontCtrl() const;
    mgShape2D* GetShape2D() const;
    mgShape3D* GetShape3D() const;
    mgTextureCtrl* GetTextureCtrl() const;
    mgCameraCtrl* GetCameraCtrl() const;
    // The movie player's link to this engine, registered by CreateControllers.
    mgVideoLink* GetVideoLink() const { return m_pVideoLink; }
    // From Begin3D to ReleaseDevice; null outside.
    mgEngineBank* GetEngineBank() const { return m_pEngineBank; }
    mshBank* GetMeshBank() const;
    // Null without engine bank, or when no maker of the motion bank is installed.
    motActorMotionBank* GetMotionBank() const;
    void OnEngineBankDeviceChanged();
    // Made by CreateControllers; its workers are stopped before the shader parser goes.
    mshMeshLoader* GetMeshLoader() const { return m_pMeshLoader; }
    // Forwards to the effect factory (EffectFactory::SetCacheFolder) when it exists.
    void SetShaderCacheFolder(const char* folder);
    const char* GetShaderCacheFolder() const;
    // Made by CreateControllers (the include handler by the constructor); null before.
    WrapperDx11::EffectFactory* GetEffectFactory() const { return m_pEffectFactory; }
    EffectInclude* GetEffectInclude() const { return m_pEffectInclude; }
    shdFXMacroMap* GetFXMacroMap() const { return m_pFXMacroMap; }
    // The effect parser with the parameter and selector factories; made by CreateControllers.
    ShaderDx11::Parser* GetShaderParser() const { return m_pShaderParser; }

    // ---- Display switches ----
    u32 GetDisplaySwitches() const { return m_uDisplaySwitches; }
    void SetDisplaySwitches(u32 switches) { m_uDisplaySwitches = switches; }
    void SetDisplaySwitch(u32 bits, bool on);
    bool IsDisplaySwitchOn(u32 bits) const { return bits != 0 && (m_uDisplaySwitches & bits) == bits; }

    // ---- Engine window, commands, errors ----
    bool CreateEngineWindow();
    static intptr_t WndProc(HWND window, u32 message, uintptr_t wParam, intptr_t lParam);
    static bool OnEngineError(const oxErrorRecord& record);
    static const char* GetWindowName();
    static void SetWindowName(const char* name);
    const mgColor& GetBackgroundColor() const { return m_BackgroundColor; }
    bool IsDebugDraw() const { return m_bDebugDraw != 0; }
    void SetDebugDraw(bool on) { m_bDebugDraw = on ? 1 : 0; }
    s32 GetMouseX() const { return m_iMouseX; }
    s32 GetMouseY() const { return m_iMouseY; }
    s32 GetWheelDelta() const { return m_iWheelDelta; }

    // The command handlers read their values from the comma-separated first argument.
    static void CmdBkColor(const oxVString& words, void*);
    static void CmdFrameRate(const oxVString& words, void*);
    static void CmdGfxStats(const oxVString& words, void*);
    static void CmdMemory(const oxVString& words, void*);
    static void CmdAlloc(const oxVString& words, void*);
    static void CmdNodes(const oxVString& words, void*);
    static void CmdWindowName(const oxVString& words, void*);
    static void CmdWindow(const oxVString& words, void*);
    static void CmdFullScreen(const oxVString& words, void*);
    static void CmdFullScreenSize(const oxVString& words, void*);
    static void CmdSet3D(const oxVString& words, void*);
    static void CmdDebugDraw(const oxVString& words, void*);
    static void CmdStats(const oxVString& words, void*);

private:
    struct Signals;

    void RegisterErrorCodes();
    void ReleaseStates();
    void ReleaseSwapChainAndContext();
    void ReleaseD3DDevice();

    // Engine-window input.
    s32 m_iMouseX = 0;
    s32 m_iMouseY = 0;
    s32 m_iWheelDelta = 0;
    ActivationCallback m_pOnActivate = nullptr;
    ActivationCallback m_pOnDeactivate = nullptr;
    VideoModeFilter m_VideoModeFilter;
    Signals* m_pSignals;

    // Frame state.
    u8 m_bInScene = 0;
    u8 m_bDebugDraw = 0;
    u32 m_uFrameCounter = 0;
    u64 m_uLastStatsTime = 0;
    f32 m_fFps = 0.f;
    f32 m_fMsPerFrame = 0.f;
    f32 m_fElapsed = 0.f;
    bool m_bFpsHistory = false;
    std::deque<f32> m_vFpsHistory;
    bool m_bShowStats = false;
    u8 m_bActive = 1;
    ClockMs m_Clock;
    u64 m_uLastUpkeep = 0;
    bool m_bUpkeepStarted = false;

    // Controllers.
    mgFontDx* m_pFont = nullptr;
    mgCameraCtrl* m_pCameraCtrl = nullptr;
    mgVideoLink* m_pVideoLink = nullptr;
    mgTextureCtrl* m_pTextureCtrl = nullptr;
    mgShape2D* m_pShape2D = nullptr;
    mgShape3D* m_pShape3D = nullptr;
    mgFontCtrl* m_pFontCtrl = nullptr;
    mgEngineBank* m_pEngineBank = nullptr;
    mshMeshLoader* m_pMeshLoader = nullptr;
    EffectInclude* m_pEffectInclude = nullptr;
    WrapperDx11::EffectFactory* m_pEffectFactory = nullptr;
    shdFXMacroMap* m_pFXMacroMap = nullptr;
    ShaderDx11::Parser* m_pShaderParser = nullptr;
    mgViewport* m_pFullViewport = nullptr;
    mgViewport* m_pMainViewport = nullptr;
    mgViewport m_Viewport;
    mgColor m_BackgroundColor;

    u32 m_uBackBufferWidth = 0;
    u32 m_uBackBufferHeight = 0;
    u8 m_bRenderable = 0;
    u32 m_uWindowStyle = 0;
    mgVideoSettings m_Settings;
    HWND m_hWnd = nullptr;
    bool m_bWindowClassRegistered = false;
    u32 m_uDedicatedVideoMemory = 0;
    u32 m_uSharedSystemMemory = 0;
    boost::shared_ptr<mgStats> m_pStats;

    // Transforms.
    mmMatrix44 m_World;
    mmMatrix44 m_View;
    mmMatrix44 m_InvView;
    P3f m_CameraPos;
    P3f m_ViewDir;
    P3f m_ObjectViewDir;
    bool m_bObjectViewDirDirty = true;
    mmMatrix44 m_Proj;
    mmMatrix44 m_ViewProj;
    mmMatrix44 m_WorldViewProj;
    bool m_bWorldChanged = true;
    bool m_bViewProjChanged = true;
    std::deque<mmMatrix44> m_ViewMatrixStack;
    std::deque<mmMatrix44> m_ProjMatrixStack;

    // DXGI and Direct3D.
    IDXGIFactory1* m_pDXGIFactory = nullptr;
    IDXGIAdapter1* m_pDXGIAdapter = nullptr;
    IDXGIOutput* m_pDXGIOutput = nullptr;
    struct AdapterInfo;
    AdapterInfo* m_pAdapterInfo;
    u32 m_uModeCount = 0;
    u32 m_uCurrentMode = 0;
    DXGI_MODE_DESC* m_pModes = nullptr;
    IDXGISwapChain* m_pSwapChain = nullptr;
    DXGI_SWAP_CHAIN_DESC* m_pSwapChainDesc;
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pImmediateContext = nullptr;
    boost::shared_ptr<WrapperDx11::Texture>* m_pColorTarget;
    boost::shared_ptr<WrapperDx11::Texture>* m_pDepthTarget;
    ID3D11Texture2D* m_pBackBuffer = nullptr;
    ID3D11RasterizerState* m_pRasterizerState = nullptr;
    ID3D11BlendState* m_pBlendState = nullptr;
    f32 m_afBlendFactor[4] = {1.f, 1.f, 1.f, 1.f};
    u32 m_uSampleMask = 0xFFFFFFFFu;
    ID3D11DepthStencilState* m_pDepthStencilState = nullptr;
    u32 m_uStencilRef = 0;
    u32 m_uMultisampleCount = 1;
    DeviceContext* m_pDeviceContext = nullptr;

    u32 m_uDisplaySwitches = E_DISPLAY_DEFAULT;
    mgEngineDx* m_pPrevious; // an engine made while another exists (tests) hands the role back
};

// The engine; reports "Global graph object is not initialized" (condition "g_pEng != 0")
// and answers null when there is none.
mgEngineDx* mgGetEngine();
#define g_pEngine (mgGetEngine())
