#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mgEngineDx.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxCriticalSection.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
// The filter the application installs.
bool AcceptVideoMode(const DXGI_MODE_DESC& mode)
{
    return mode.Format == DXGI_FORMAT_R8G8B8A8_UNORM && mode.Width >= 800 && mode.Height >= 600 &&
           mode.Scaling == DXGI_MODE_SCALING_UNSPECIFIED;
}

class EngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfWin32Reset();
        tfD3D11Reset();
        ASSERT_EQ(nullptr, mgEngineDx::s_GetInstance());
        m_pEngine = OX_NEW(2) mgEngineDx();
        m_pEngine->Init();
    }

    void TearDown() override
    {
        OX_DELETE(m_pEngine);
        EXPECT_EQ(nullptr, mgEngineDx::s_GetInstance());
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
        tfD3D11Reset();
        tfWin32Reset();
    }

    // A window as the application makes it: style 0, 1 x 1 client, not shown.
    HWND MakeWindow()
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"EngineTestClass";
        RegisterClassExW(&wc);
        RECT rc{0, 0, 1, 1};
        AdjustWindowRect(&rc, 0, FALSE);
        return CreateWindowExW(0, u"EngineTestClass", u"Townforge", 0, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                               nullptr, nullptr, nullptr, nullptr);
    }

    // Device and swap chain the way the start-up makes them.
    HWND StartEngine()
    {
        HWND hWnd = MakeWindow();
        EXPECT_NE(nullptr, hWnd);
        mgVideoSettings settings;
        settings.m_bWindowed = true;
        settings.m_uViewportWidth = settings.m_uResolutionWidth = 800;
        settings.m_uViewportHeight = settings.m_uResolutionHeight = 600;
        m_pEngine->SetVideoSettings(settings);
        m_pEngine->SetVideoModeFilter(AcceptVideoMode);
        EXPECT_TRUE(m_pEngine->CreateDevice());
        EXPECT_TRUE(m_pEngine->CreateSwapChain(hWnd));
        return hWnd;
    }

    static RECT WindowRect(HWND hWnd)
    {
        RECT rc{};
        GetWindowRect(hWnd, &rc);
        return rc;
    }

    static RECT ClientRect(HWND hWnd)
    {
        RECT rc{};
        GetClientRect(hWnd, &rc);
        return rc;
    }

    bool SwapChainFullscreen() const
    {
        BOOL fullscreen = FALSE;
        m_pEngine->GetSwapChain()->GetFullscreenState(&fullscreen, nullptr);
        return fullscreen != FALSE;
    }

    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

TEST_F(EngineTest, GlobalAccessorReportsAMissingEngine)
{
    EXPECT_EQ(m_pEngine, g_pEngine);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
    const s32 registered = oxGlobals::GetObjects()->GetCount();
    EXPECT_EQ(m_pEngine, mgEngineDx::s_CreateIfAbsent()) << "an existing engine is kept";
    EXPECT_EQ(registered, oxGlobals::GetObjects()->GetCount());

    mgEngineDx* engine = m_pEngine;
    m_pEngine = nullptr;
    OX_DELETE(engine);
    EXPECT_EQ(nullptr, g_pEngine);
    ASSERT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    const tfRecordingLog::Record& r = m_Log.m_Records.back();
    EXPECT_EQ("CORE", r.m_sModule);
    EXPECT_EQ("g_pEng != 0", r.m_sCondition);
    EXPECT_EQ("Global graph object is not initialized", r.m_sText);

    m_pEngine = OX_NEW(2) mgEngineDx();
    EXPECT_EQ(m_pEngine, g_pEngine);
}

TEST_F(EngineTest, ASecondEngineIsReportedAndHandsTheRoleBack)
{
    mgEngineDx* second = OX_NEW(2) mgEngineDx();
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "Global graph object is already initialized"));
    EXPECT_EQ(second, g_pEngine);
    OX_DELETE(second);
    EXPECT_EQ(m_pEngine, g_pEngine);
}

TEST_F(EngineTest, DesktopModeIsTheVirtualDesktopOrFails)
{
    struct Case
    {
        const char* m_pName;
        UINT m_uOutputs;
        bool m_bFactoryFails;
        bool m_bWithDevice;
        bool m_bExpected;
    };
    const Case cases[] = {
        {"before the device", 1, false, false, true},
        {"with the device", 1, false, true, true},
        {"no display", 0, false, false, false},
        {"no factory", 1, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        tfD3D11Reset();
        if (c.m_bWithDevice)
        {
            ASSERT_TRUE(m_pEngine->CreateDevice());
        }
        tfD3D11SetOutputCount(c.m_uOutputs);
        tfD3D11SetCreateFactoryFails(c.m_bFactoryFails);
        u32 w = 7, h = 7, hz = 7;
        DXGI_FORMAT format = DXGI_FORMAT_B5G6R5_UNORM;
        EXPECT_EQ(c.m_bExpected, m_pEngine->GetDesktopMode(w, h, hz, format));
        EXPECT_EQ(c.m_bExpected ? 1920u : 0u, w);
        EXPECT_EQ(c.m_bExpected ? 1080u : 0u, h);
        EXPECT_EQ(c.m_bExpected ? 60u : 0u, hz);
        EXPECT_EQ(c.m_bExpected ? DXGI_FORMAT_R8G8B8A8_UNORM : DXGI_FORMAT_UNKNOWN, format);
        m_pEngine->Shutdown();
    }
}

TEST_F(EngineTest, DeviceCreationFailuresAreLogged)
{
    struct Case
    {
        void (*m_pArrange)();
        const char* m_pMessage;
    };
    const Case cases[] = {
        {[] { tfD3D11SetCreateFactoryFails(true); }, "CreateDXGIFactory1 Failed!"},
        {[] { tfD3D11SetOutputCount(0); }, "m_pDXGIAdapter->EnumOutputs Failed!"},
        {[] { tfD3D11SetCreateDeviceFails(true); }, "D3D11CreateDevice Failed!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pMessage);
        tfD3D11Reset();
        m_Log.Clear();
        c.m_pArrange();
        EXPECT_FALSE(m_pEngine->CreateDevice());
        EXPECT_FALSE(m_pEngine->HasDevice());
        const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ERROR, c.m_pMessage);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ("GRAPH3D", r->m_sModule);
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount()) << "a failed creation keeps nothing";
    }
    tfD3D11Reset();
    EXPECT_TRUE(m_pEngine->CreateDevice());
    EXPECT_NE(nullptr, m_pEngine->GetDX11Device());
    EXPECT_NE(nullptr, m_pEngine->GetDX11Context());
}

TEST_F(EngineTest, VideoModeFilterKeepsOnlyAcceptedModes)
{
    ASSERT_TRUE(m_pEngine->CreateDevice());
    const u32 all = m_pEngine->GetVideoModeCount();
    std::vector<DXGI_MODE_DESC> listed(all);
    for (u32 i = 0; i < all; ++i)
        ASSERT_TRUE(m_pEngine->GetVideoMode(i, listed[i]));
    size_t accepted = 0;
    for (const DXGI_MODE_DESC& m : listed)
        accepted += AcceptVideoMode(m);
    ASSERT_GT(accepted, 0u);
    ASSERT_LT(accepted, listed.size()) << "the unfiltered list holds modes the filter refuses";

    m_pEngine->SetVideoModeFilter(AcceptVideoMode);
    ASSERT_EQ(accepted, m_pEngine->GetVideoModeCount());
    // The kept modes, in list order.
    size_t next = 0;
    for (u32 i = 0; i < m_pEngine->GetVideoModeCount(); ++i)
    {
        DXGI_MODE_DESC mode{};
        ASSERT_TRUE(m_pEngine->GetVideoMode(i, mode));
        EXPECT_TRUE(AcceptVideoMode(mode));
        while (next < listed.size() && !AcceptVideoMode(listed[next]))
            ++next;
        ASSERT_LT(next, listed.size());
        EXPECT_EQ(listed[next].Width, mode.Width);
        EXPECT_EQ(listed[next].Height, mode.Height);
        EXPECT_EQ(listed[next].RefreshRate.Numerator, mode.RefreshRate.Numerator);
        ++next;
    }
    DXGI_MODE_DESC outside{};
    EXPECT_FALSE(m_pEngine->GetVideoMode(m_pEngine->GetVideoModeCount(), outside));

    // A filter installed before the device applies to the list read later.
    m_pEngine->Shutdown();
    m_pEngine->SetVideoModeFilter([](const DXGI_MODE_DESC& m) { return m.Width == 1920; });
    ASSERT_TRUE(m_pEngine->CreateDevice());
    EXPECT_GT(m_pEngine->GetVideoModeCount(), 0u);
    for (u32 i = 0; i < m_pEngine->GetVideoModeCount(); ++i)
    {
        DXGI_MODE_DESC mode{};
        m_pEngine->GetVideoMode(i, mode);
        EXPECT_EQ(1920u, mode.Width);
    }
}

TEST_F(EngineTest, SwapChainNeedsADeviceAndAWindow)
{
    HWND hWnd = MakeWindow();
    EXPECT_FALSE(m_pEngine->CreateSwapChain(hWnd));
    ASSERT_TRUE(m_pEngine->CreateDevice());
    EXPECT_FALSE(m_pEngine->CreateSwapChain(nullptr));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));

    m_pEngine->SetViewport(0, 0, 1024, 768);
    ASSERT_TRUE(m_pEngine->CreateSwapChain(hWnd));
    EXPECT_EQ(hWnd, m_pEngine->GetWindow());
    EXPECT_EQ(1024u, m_pEngine->GetBackBufferWidth());
    EXPECT_EQ(768u, m_pEngine->GetBackBufferHeight());
    const mgScreenRect rect = m_pEngine->GetScreenRect();
    EXPECT_EQ(0.f, rect.m_fLeft);
    EXPECT_EQ(0.f, rect.m_fTop);
    EXPECT_EQ(1024.f, rect.m_fRight);
    EXPECT_EQ(768.f, rect.m_fBottom);
    EXPECT_FALSE(IsWindowVisible(hWnd)) << "the window is shown by the first layout, not here";

    EXPECT_EQ(0u, tfD3D11GetPresentCount());
    EXPECT_TRUE(m_pEngine->Present());
    EXPECT_EQ(1u, tfD3D11GetPresentCount());
}

TEST_F(EngineTest, ToggleFullScreenTwiceReturnsToTheWindowedLayout)
{
    HWND hWnd = StartEngine();
    // Start-up with a windowed setting: clear the flag, then toggle into windowed mode.
    m_pEngine->SetResolution(1280, 720);
    m_pEngine->SetViewport(0, 0, 1280, 720);
    m_pEngine->SetWindowed(false);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    ASSERT_TRUE(m_pEngine->IsWindowed());
    const LONG_PTR windowedStyle = GetWindowLongPtrW(hWnd, GWL_STYLE);
    EXPECT_EQ((LONG_PTR)(WS_OVERLAPPEDWINDOW | WS_VISIBLE), windowedStyle);
    EXPECT_TRUE(IsWindowVisible(hWnd));
    const RECT windowedRect = WindowRect(hWnd);
    const RECT client = ClientRect(hWnd);
    EXPECT_EQ(1280, client.right - client.left);
    EXPECT_EQ(720, client.bottom - client.top);
    EXPECT_EQ(1280u, m_pEngine->GetBackBufferWidth());
    EXPECT_FALSE(SwapChainFullscreen());

    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_FALSE(m_pEngine->IsWindowed());
    EXPECT_EQ((LONG_PTR)(WS_POPUP | WS_SYSMENU | WS_VISIBLE), GetWindowLongPtrW(hWnd, GWL_STYLE));
    EXPECT_TRUE(SameRect(RECT{0, 0, 1280, 720}, WindowRect(hWnd)));
    EXPECT_TRUE(SwapChainFullscreen());
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_TRUE(SameRect(RECT{0, 0, 1280, 720}, clip));
    EXPECT_EQ(1280u, m_pEngine->GetBackBufferWidth());
    EXPECT_EQ(720u, m_pEngine->GetBackBufferHeight());

    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(m_pEngine->IsWindowed());
    EXPECT_EQ(windowedStyle, GetWindowLongPtrW(hWnd, GWL_STYLE));
    EXPECT_TRUE(SameRect(windowedRect, WindowRect(hWnd)));
    EXPECT_FALSE(SwapChainFullscreen());
    GetClipCursor(&clip);
    EXPECT_TRUE(SameRect(RECT{0, 0, 1920, 1080}, clip)) << "the cursor is free again";
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

namespace
{
// What the application's window procedure does on WM_SIZE.
LRESULT CALLBACK ApplicationLikeProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (msg == WM_SIZE && engine && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) && LOWORD(lParam) &&
        HIWORD(lParam))
    {
        s32 x, y;
        u32 w, h;
        engine->GetViewport(x, y, w, h);
        engine->SetViewport(x, y, LOWORD(lParam), HIWORD(lParam));
        engine->ResizeSwapChain();
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
} // namespace

TEST_F(EngineTest, WindowedSizeSurvivesTheSizeMessagesOfFullScreen)
{
    HWND hWnd = StartEngine();
    SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)&ApplicationLikeProc);
    m_pEngine->SetResolution(1920, 1080);
    m_pEngine->SetViewport(0, 0, 1024, 768);
    m_pEngine->SetWindowed(false);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    const RECT windowed = WindowRect(hWnd);

    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    s32 x, y;
    u32 w, h;
    m_pEngine->GetViewport(x, y, w, h);
    EXPECT_EQ(1920u, w) << "the size messages of full screen reached the engine";
    EXPECT_EQ(1920u, m_pEngine->GetBackBufferWidth());

    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(SameRect(windowed, WindowRect(hWnd)));
    m_pEngine->GetViewport(x, y, w, h);
    EXPECT_EQ(1024u, w);
    EXPECT_EQ(768u, h);
    EXPECT_EQ(1024u, m_pEngine->GetBackBufferWidth());
    EXPECT_EQ(768u, m_pEngine->GetBackBufferHeight());
}

TEST_F(EngineTest, ToggleIntoFullScreenFromTheBareWindowKeepsTheViewport)
{
    HWND hWnd = StartEngine();
    m_pEngine->SetResolution(1920, 1080);
    m_pEngine->SetViewport(0, 0, 1024, 768);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen()); // start-up with the full-screen setting
    EXPECT_FALSE(m_pEngine->IsWindowed());
    s32 x = -1, y = -1;
    u32 w = 0, h = 0;
    m_pEngine->GetViewport(x, y, w, h);
    EXPECT_EQ(1024u, w) << "the 1 x 1 start-up window is not taken as the windowed size";
    EXPECT_EQ(768u, h);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    const RECT client = ClientRect(hWnd);
    EXPECT_EQ(1024, client.right - client.left);
    EXPECT_EQ(768, client.bottom - client.top);
}

TEST_F(EngineTest, SwapChainFailuresWhileTogglingAreLogged)
{
    StartEngine();
    m_pEngine->SetResolution(1024, 768);

    tfD3D11SetResizeTargetFails(true);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR, "Swap chain : Error resizing target"));
    EXPECT_FALSE(m_pEngine->IsWindowed()) << "full screen goes on in the current display mode";
    EXPECT_TRUE(SwapChainFullscreen());
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    tfD3D11Reset();
    m_Log.Clear();

    tfD3D11SetFullscreenFails(true);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ERROR, "Swap chain : Error changing Fullscreen state");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("GRAPH3D", r->m_sModule);
    EXPECT_TRUE(m_pEngine->IsWindowed()) << "back to a usable window";
    EXPECT_EQ((LONG_PTR)(WS_OVERLAPPEDWINDOW | WS_VISIBLE), GetWindowLongPtrW(m_pEngine->GetWindow(), GWL_STYLE));
    EXPECT_FALSE(SwapChainFullscreen());
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_TRUE(SameRect(RECT{0, 0, 1920, 1080}, clip));
}

TEST_F(EngineTest, ToggleWithoutWindowOnlyFlipsTheFlag)
{
    EXPECT_TRUE(m_pEngine->IsWindowed());
    EXPECT_FALSE(m_pEngine->ToggleFullScreen());
    EXPECT_FALSE(m_pEngine->IsWindowed());
    EXPECT_FALSE(m_pEngine->GetVideoSettings().m_bWindowed);
}

TEST_F(EngineTest, ResizeSwapChainNotifiesAroundTheResize)
{
    StartEngine();
    std::vector<std::string> journal;
    const u32 lost = m_pEngine->ConnectOnLostDevice([&] {
        journal.push_back("lost " + std::to_string(m_pEngine->GetBackBufferWidth()));
    });
    m_pEngine->ConnectOnWindowResize([&] {
        journal.push_back("resized " + std::to_string(m_pEngine->GetBackBufferWidth()));
    });
    EXPECT_NE(0u, lost);

    m_pEngine->SetViewport(0, 0, 640, 480);
    ASSERT_TRUE(m_pEngine->ResizeSwapChain());
    EXPECT_EQ((std::vector<std::string>{"lost 800", "resized 640"}), journal);
    EXPECT_EQ(480u, m_pEngine->GetBackBufferHeight());

    m_pEngine->Disconnect(lost);
    journal.clear();
    m_pEngine->SetViewport(0, 0, 320, 240);
    ASSERT_TRUE(m_pEngine->ResizeSwapChain());
    EXPECT_EQ((std::vector<std::string>{"resized 320"}), journal);

    // The device's release is announced too.
    m_pEngine->ConnectOnLostDevice([&] { journal.push_back("released"); });
    journal.clear();
    m_pEngine->Shutdown();
    EXPECT_EQ((std::vector<std::string>{"released"}), journal);
    EXPECT_FALSE(m_pEngine->ResizeSwapChain());
}

TEST_F(EngineTest, ShutdownLeavesFullScreenAndReleasesEverything)
{
    HWND hWnd = StartEngine();
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_GT(tfD3D11GetLiveObjectCount(), 0);
    m_pEngine->Shutdown();
    EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
    EXPECT_FALSE(m_pEngine->HasDevice());
    EXPECT_EQ(nullptr, m_pEngine->GetSwapChain());
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_TRUE(SameRect(RECT{0, 0, 1920, 1080}, clip));
    EXPECT_TRUE(IsWindow(hWnd)) << "the window belongs to the application";
    m_pEngine->Shutdown(); // twice is harmless
}

TEST_F(EngineTest, FocusCallbacksFireOnChangeOnly)
{
    std::string journal;
    m_pEngine->SetFocusCallbacks([&] { journal += "+"; }, [&] { journal += "-"; });
    EXPECT_FALSE(m_pEngine->HasFocus());
    const bool steps[] = {false, true, true, false, false, true};
    for (bool focus : steps)
    {
        m_pEngine->SetFocus(focus);
        EXPECT_EQ(focus, m_pEngine->HasFocus());
    }
    EXPECT_EQ("+-+", journal);

    m_pEngine->SetFocusCallbacks(nullptr, nullptr); // no callbacks: nothing to call
    m_pEngine->SetFocus(false);
    EXPECT_FALSE(m_pEngine->HasFocus());
}

TEST_F(EngineTest, ActiveFlagAndDisplaySwitches)
{
    EXPECT_TRUE(m_pEngine->IsActive()) << "no WM_SIZE arrives headless";
    m_pEngine->SetActive(false);
    EXPECT_FALSE(m_pEngine->IsActive());
    m_pEngine->SetActive(true);
    EXPECT_TRUE(m_pEngine->IsActive());

    EXPECT_TRUE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_INTERFACE_ADVANCE));
    EXPECT_TRUE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_INTERFACE_DRAW));
    m_pEngine->SetDisplaySwitch(mgEngineDx::E_DISPLAY_INTERFACE_DRAW, false);
    EXPECT_TRUE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_INTERFACE_ADVANCE));
    EXPECT_FALSE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_INTERFACE_DRAW));
    EXPECT_FALSE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_DEFAULT));
    m_pEngine->Init();
    EXPECT_EQ((u32)mgEngineDx::E_DISPLAY_DEFAULT, m_pEngine->GetDisplaySwitches());
}

TEST_F(EngineTest, FrameRateIsSampledAfterMoreThanASecond)
{
    u64 now = 5000;
    m_pEngine->SetClock([&] { return now; });
    EXPECT_EQ(0.f, m_pEngine->GetAverageFps());
    m_pEngine->StartFpsSampling(true, 16);

    struct Step
    {
        u32 m_uFrames;  // frames ended in the step; the last one ends it
        u64 m_uSpanMs;  // time the step covers
        u32 m_uSamples; // samples after it
        f32 m_fFps;     // current rate after it
    };
    const Step steps[] = {
        {10, 1000, 0, 0.f},   // exactly 1000 ms: no measure yet
        {1, 250, 1, 8.8f},    // 11 frames over 1250 ms
        {30, 1500, 2, 20.f},  // 30 frames over 1500 ms
        {5, 900, 2, 20.f},    // not yet
    };
    for (const Step& s : steps)
    {
        const u64 start = now;
        for (u32 i = 1; i <= s.m_uFrames; ++i)
        {
            m_pEngine->BeginScene();
            EXPECT_TRUE(m_pEngine->IsInScene());
            now = i == s.m_uFrames ? start + s.m_uSpanMs : start;
            m_pEngine->EndScene();
            EXPECT_FALSE(m_pEngine->IsInScene());
        }
        EXPECT_EQ(s.m_uSamples, m_pEngine->GetFpsSampleCount());
        EXPECT_FLOAT_EQ(s.m_fFps, m_pEngine->GetFps());
    }
    EXPECT_FLOAT_EQ((8.8f + 20.f) / 2.f, m_pEngine->GetAverageFps());

    // Restarting clears the samples; with sampling off the rate is still measured.
    m_pEngine->StartFpsSampling(false, 0);
    EXPECT_EQ(0.f, m_pEngine->GetAverageFps());
    now += 2000;
    m_pEngine->EndScene();
    EXPECT_EQ(0u, m_pEngine->GetFpsSampleCount());
    EXPECT_FLOAT_EQ(6.f * 1000.f / 2900.f, m_pEngine->GetFps());
}

TEST_F(EngineTest, ServicesOfTheStartUp)
{
    m_pEngine->SetShaderCacheFolder("/tmp/x/live/shadercache");
    EXPECT_STREQ("/tmp/x/live/shadercache", m_pEngine->GetShaderCacheFolder());
    m_pEngine->SetShaderCacheFolder(nullptr);
    EXPECT_STREQ("", m_pEngine->GetShaderCacheFolder());

    oxCriticalSectionScope lock(m_pEngine->GetDeviceContextLock()); // re-entrant: Present may take it too
    StartEngine();
    EXPECT_TRUE(m_pEngine->Present());
    m_pEngine->RestoreRenderStates();
}
