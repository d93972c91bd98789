/*
 * Drives mgEngineDx through its life against substitute Direct3D and Win32 layers that can be told
 * to fail, count calls and count live objects. A test normally goes from settings and mode filter
 * to InitDXGI, which reads the display modes, then to Create3D, which makes device, swap chain and
 * targets, and ends in ReleaseDevice or the engine's destruction. The fixture owns one engine,
 * which is also the process-wide instance, and a log that records asserts and errors. Much of what
 * is checked is therefore the wording, type and number of log records, along with the order of
 * calls. Full-screen switching, resizing, lazy matrices, console commands and window messages are
 * tested on top of that start-up.
 */
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceContext.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxError.h"
#include "oxInstruction.h"
#include "oxMem.h"
#include "oxString.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
// The filter the application installs.
bool AcceptVideoMode(const DXGI_MODE_DESC& mode)
{
    // Both limits are inclusive, so 800 by 600 itself passes. Format and scaling must match as
    // well, which the filter test uses to reject entries of sufficient size.
    return mode.Format == DXGI_FORMAT_R8G8B8A8_UNORM && mode.Width >= 800 && mode.Height >= 600 &&
           mode.Scaling == DXGI_MODE_SCALING_UNSPECIFIED;
}

// The defaults for format and scaling are those AcceptVideoMode lets through, so a test names them
// only when it wants a mode refused for that reason.
DXGI_MODE_DESC Mode(UINT w, UINT h, DXGI_FORMAT f = DXGI_FORMAT_R8G8B8A8_UNORM,
                    DXGI_MODE_SCALING scaling = DXGI_MODE_SCALING_UNSPECIFIED)
{
    DXGI_MODE_DESC m{};
    m.Width = w;
    m.Height = h;
    m.RefreshRate = DXGI_RATIONAL{60, 1};
    m.Format = f;
    m.Scaling = scaling;
    return m;
}

// Owns one engine per test. The engine makes itself the global instance when constructed and gives
// that up when destroyed, so a test that deletes it early has to clear m_pEngine and, if it goes
// on, put a new engine there for TearDown.
class EngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The substitute layers are reset before the engine is made, so that no failure switch or
        // display setting of an earlier test reaches it.
        tfWin32Reset();
        tfD3D11Reset();
        ASSERT_EQ(nullptr, mgEngineDx::s_GetInstance());
        m_pEngine = OX_NEW(2) mgEngineDx();
        // A separate step after construction. It gives the texture, camera and font controllers
        // but not the 2D and 3D shape ones, which the test of missing controllers relies on.
        m_pEngine->CreateControllers();
    }

    void TearDown() override
    {
        // The engine must be gone before the live objects are counted: what it still held would
        // otherwise look like a leak. The resets come last because they would wipe the count.
        OX_DELETE(m_pEngine);
        EXPECT_EQ(nullptr, mgEngineDx::s_GetInstance());
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
        tfD3D11Reset();
        tfWin32Reset();
    }

    // The outer size of 300 by 200 differs on purpose from the 800 by 600 of StartSettings; the
    // tests expect the back buffer to take its size from the settings and not from the window as
    // opened.
    HWND MakeWindow()
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"EngineTestClass";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, u"EngineTestClass", u"Townforge", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    }

    // The settings the application gives before the device exists.
    void StartSettings(u32 width = 800, u32 height = 600)
    {
        // Starts from the engine's present settings, so the fields not named here keep their
        // values when the whole structure is written back.
        mgVideoSettings s = m_pEngine->GetVideoSettings();
        s.m_bWindowed = 1;
        s.m_bVSync = 0;
        s.m_uWindowWidth = width;
        s.m_uWindowHeight = height;
        s.m_iFullScreenWidth = 800;
        s.m_iFullScreenHeight = 600;
        s.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
        m_pEngine->SetVideoSettings(s);
    }

    // Settings and filter go in before InitDXGI, because that is where the mode list is read and
    // filtered; a filter set later would not touch the list until the next InitDXGI. Create3D
    // takes a pointer to the handle, not the handle.
    HWND StartEngine(bool filter = true)
    {
        m_hWnd = MakeWindow();
        EXPECT_NE(nullptr, m_hWnd);
        StartSettings();
        if (filter)
            m_pEngine->SetVideoModeFilter(AcceptVideoMode);
        EXPECT_TRUE(m_pEngine->InitDXGI());
        EXPECT_TRUE(m_pEngine->Create3D(&m_hWnd));
        return m_hWnd;
    }

    // Asks the swap chain itself, since the engine's windowed flag can change without it, as when
    // there is no device. Needs a swap chain: call it after StartEngine.
    bool SwapChainFullscreen() const
    {
        BOOL fullscreen = FALSE;
        m_pEngine->GetSwapChain()->GetFullscreenState(&fullscreen, nullptr);
        return fullscreen != FALSE;
    }

    // Being a member, the log is recording before SetUp makes the engine and still records while
    // TearDown deletes it.
    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
    HWND m_hWnd = nullptr;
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
    // The object count is taken first to show that s_CreateIfAbsent registers nothing new when an
    // engine exists.
    const s32 registered = oxGlobals::GetObjects()->GetCount();
    EXPECT_EQ(m_pEngine, mgEngineDx::s_CreateIfAbsent()) << "an existing engine is kept";
    EXPECT_EQ(registered, oxGlobals::GetObjects()->GetCount());

    mgEngineDx* engine = m_pEngine;
    // Cleared before the deletion, so that TearDown does not delete the same engine again if an
    // assertion below ends the test early.
    m_pEngine = nullptr;
    OX_DELETE(engine);
    EXPECT_EQ(nullptr, g_pEngine);
    // Exactly one assert is expected because g_pEngine was read once with no engine behind it.
    // Another read in between would add a second record.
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
    // The newer engine takes over the global role despite the assert and returns it when deleted,
    // so the second must be destroyed before the first.
    EXPECT_EQ(second, g_pEngine);
    OX_DELETE(second);
    EXPECT_EQ(m_pEngine, g_pEngine);
}

TEST_F(EngineTest, MissingControllersAssertAndGiveNull)
{
    m_Log.Clear();
    EXPECT_EQ(nullptr, m_pEngine->GetShape2D());
    EXPECT_EQ(nullptr, m_pEngine->GetShape3D());
    EXPECT_NE(nullptr, m_pEngine->GetTextureCtrl());
    EXPECT_NE(nullptr, m_pEngine->GetCameraCtrl());
    EXPECT_NE(nullptr, m_pEngine->GetFontCtrl());
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "m_pShape2D is a NULL pointer, (Shape2D without 3D engine!)"));
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "m_pShape3D is a NULL pointer, (Shape3D without 3D engine!)"));
    EXPECT_FALSE(m_Log.Find(oxLogType_ASSERT, "m_pTextureCtrl is a NULL pointer, (Texture without 3D engine!)"));
    EXPECT_FALSE(m_Log.Find(oxLogType_ASSERT, "m_pCameraCtrl is a NULL pointer, (Camera without 3D engine!)"));
    // The count proves that the controllers that do exist were handed out without a report; only
    // the two shape accessors assert.
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ASSERT));
    // Without a device the texture controller goes; its accessor then reports it missing.
    m_pEngine->ReleaseDevice();
    m_Log.Clear();
    EXPECT_EQ(nullptr, m_pEngine->GetTextureCtrl());
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "m_pTextureCtrl is a NULL pointer, (Texture without 3D engine!)"));
    m_pEngine->SetFont(nullptr);
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "_pFont is a NULL pointer"));
}

TEST_F(EngineTest, DesktopModeIsThePrimaryDisplaysMode)
{
    struct Case
    {
        bool m_bPrimary;
        DWORD m_uWidth, m_uHeight, m_uHz, m_uBits;
        bool m_bExpected;
    };
    const Case cases[] = {
        {true, 1920, 1080, 60, 32, true},
        {true, 1280, 1024, 75, 16, true},
        {false, 1920, 1080, 60, 32, false}, // no primary device: all zero
    };
    for (const Case& c : cases)
    {
        tfWin32SetDisplay(c.m_bPrimary, c.m_uWidth, c.m_uHeight, c.m_uHz, c.m_uBits);
        // Preset to 7 to show that a failed query writes zeros to all four outputs and does not
        // leave the caller's values standing.
        u32 w = 7, h = 7, hz = 7, bits = 7;
        EXPECT_EQ(c.m_bExpected, m_pEngine->GetDesktopMode(w, h, hz, bits));
        EXPECT_EQ(c.m_bExpected ? c.m_uWidth : 0u, w);
        EXPECT_EQ(c.m_bExpected ? c.m_uHeight : 0u, h);
        EXPECT_EQ(c.m_bExpected ? c.m_uHz : 0u, hz);
        EXPECT_EQ(c.m_bExpected ? c.m_uBits : 0u, bits);
    }
}

TEST_F(EngineTest, DxgiStartUpFailuresAreLogged)
{
    struct Case
    {
        void (*m_pArrange)();
        bool m_bInitResult;
        const char* m_pMessage;
    };
    // Losing the factory, the adapter or the output makes InitDXGI fail. Losing the mode list is
    // logged too, but the call still answers true, so a true result does not promise that there
    // are modes.
    const Case cases[] = {
        {[] { tfD3D11SetCreateFactoryFails(true); }, false, "CreateDXGIFactory1 Failed!"},
        {[] { tfD3D11SetCallFails("EnumAdapters1", E_FAIL); }, false, "m_pDXGIFactory->EnumAdapters1 Failed!"},
        {[] { tfD3D11SetOutputCount(0); }, false, "m_pDXGIAdapter->EnumOutputs Failed!"},
        {[] { tfD3D11SetCallFails("GetDisplayModeList", E_FAIL); }, true, "m_pDXGIOutput->GetDisplayModeList Failed!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pMessage);
        // Takes back the failure arranged by the previous row; without this the rows would pile up
        // and the earliest failure would hide the later ones.
        tfD3D11Reset();
        m_Log.Clear();
        c.m_pArrange();
        EXPECT_EQ(c.m_bInitResult, m_pEngine->InitDXGI());
        const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ERROR, c.m_pMessage);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ("GRAPH3D", r->m_sModule);
        // Releasing after a start that stopped halfway must drop whatever had been created up to
        // then, which the zero count confirms for each stage.
        m_pEngine->ReleaseDevice();
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
    }
}

TEST_F(EngineTest, DeviceCreationFailureIsReportedAndShown)
{
    HWND hWnd = MakeWindow();
    StartSettings();
    ASSERT_TRUE(m_pEngine->InitDXGI());
    tfD3D11SetCreateDeviceFails(true);
    m_Log.Clear();
    EXPECT_FALSE(m_pEngine->Create3D(&hWnd));
    EXPECT_FALSE(m_pEngine->IsRenderable());
    // Matches condition and text together, since both belong to the same record. 80004005 is the
    // hexadecimal form of E_FAIL.
    const tfRecordingLog::Record* hr = m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "(((HRESULT)(hRet)) >= 0)" &&
               r.m_sText == "hr code: 80004005\n\"D3D11CreateDeviceAndSwapChain Failed!\"";
    });
    EXPECT_NE(nullptr, hr);
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR, "Failed to initialize 3D environment"));
    const tfRecordingLog::Record* shown = m_Log.Find(oxLogType_ERROR, "Failed to create D3D device");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("MAINAPPLICATION", shown->m_sModule);

    // A valid pointer to a null handle is an error here. A null pointer means something else: the
    // engine then opens a window of its own, as the last test shows.
    HWND none = nullptr;
    tfD3D11SetCreateDeviceFails(false);
    EXPECT_FALSE(m_pEngine->Begin3D(&none));
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "Begin3D(): Window handle is NULL !"));
}

TEST_F(EngineTest, StartUpBuildsTheEngineTargets)
{
    HWND hWnd = MakeWindow();
    StartSettings(0, 0); // window size 0: 800 by 600
    ASSERT_TRUE(m_pEngine->InitDXGI());
    ASSERT_TRUE(m_pEngine->Create3D(&hWnd));
    EXPECT_TRUE(m_pEngine->IsRenderable());
    EXPECT_EQ(800u, m_pEngine->GetBackBufferWidth());
    EXPECT_EQ(600u, m_pEngine->GetBackBufferHeight());
    // The colour target is multisampled, which is why Present below has to resolve it into the
    // swap chain's buffer before showing it.
    EXPECT_EQ(8u, m_pEngine->GetMultisampleCount());
    ASSERT_TRUE(m_pEngine->GetColorTarget());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, m_pEngine->GetColorTarget()->GetFormat());
    EXPECT_EQ(WrapperDx11::TextureUsage_RENDERTARGET, m_pEngine->GetColorTarget()->GetUsage());
    EXPECT_EQ(DXGI_FORMAT_D24_UNORM_S8_UINT, m_pEngine->GetDepthTarget()->GetFormat());
    DeviceContext* context = m_pEngine->GetDeviceContext();
    ASSERT_NE(nullptr, context);
    // Both targets are already bound to the context after start-up, without a call from the test.
    EXPECT_EQ(m_pEngine->GetColorTarget()->GetRenderTargetView(), context->GetRenderTarget(0));
    EXPECT_EQ(m_pEngine->GetDepthTarget()->GetDepthStencilView(), context->GetDepthStencil());
    const mgViewport expected(0.f, 0.f, 800.f, 600.f, 0.f, 1.f);
    EXPECT_TRUE(expected == m_pEngine->GetViewport());
    EXPECT_TRUE(expected == *m_pEngine->GetMainViewport());
    EXPECT_FLOAT_EQ(800.f / 600.f, m_pEngine->GetAspectRatio());
    EXPECT_STREQ("Headless Adapter", m_pEngine->GetAdapterDescription());
    u32 dedicated = 0, shared = 0;
    m_pEngine->GetVideoMemory(false, dedicated, shared);
    // The figures are in bytes: 256 << 20 is 256 MiB, and the shared part is 512 MiB.
    EXPECT_EQ(256u << 20, dedicated);
    EXPECT_EQ(512u << 20, shared);

    // Present resolves the engine target into the swap chain's buffer, without vertical sync.
    tfD3D11ClearCallLog();
    m_pEngine->Present();
    const std::vector<tfD3D11Call> log = tfD3D11GetCallLog();
    // Two calls and no more, in this order: presenting before the resolve would show the previous
    // contents of the buffer. The 0 in the Present call is the sync interval, from the vertical
    // sync that StartSettings turned off.
    ASSERT_EQ(2u, log.size());
    EXPECT_STREQ("ResolveSubresource", log[0].m_pCall);
    EXPECT_EQ(S_OK, log[0].m_Result);
    EXPECT_STREQ("Present", log[1].m_pCall);
    EXPECT_EQ(0, log[1].m_aArgs[0]);

    // A second start on the same window replaces the device and keeps the mode list.
    const int live = tfD3D11GetLiveObjectCount();
    const u32 modes = m_pEngine->GetVideoModeCount();
    ASSERT_TRUE(m_pEngine->Create3D(&hWnd));
    // The same number of live objects means that the first device and its targets were let go; a
    // leak would raise it.
    EXPECT_EQ(live, tfD3D11GetLiveObjectCount());
    EXPECT_EQ(modes, m_pEngine->GetVideoModeCount());
    EXPECT_EQ(hWnd, m_pEngine->GetWindow());
}

TEST_F(EngineTest, ReleaseDeviceTwiceAndNoLiveObjects)
{
    StartEngine();
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(SwapChainFullscreen());
    // Cleared after the toggle, so that the single SetFullscreenState counted below is the one
    // made by ReleaseDevice. A DXGI swap chain must not be released while in full screen.
    tfD3D11ClearCallLog();
    m_pEngine->ReleaseDevice();
    EXPECT_FALSE(m_pEngine->HasDevice());
    EXPECT_FALSE(m_pEngine->IsRenderable());
    EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
    EXPECT_EQ(1u, tfD3D11CountCalls("ReportLiveDeviceObjects"));
    EXPECT_EQ(1u, tfD3D11CountCalls("SetFullscreenState")) << "full screen is left before the swap chain goes";
    m_pEngine->ReleaseDevice();
    // The count stays at one: the second release finds no device and does not report again.
    EXPECT_EQ(1u, tfD3D11CountCalls("ReportLiveDeviceObjects"));
}

TEST_F(EngineTest, VideoModeSelection)
{
    struct Case
    {
        const char* m_pName;
        std::vector<DXGI_MODE_DESC> m_vModes;
        s32 m_iWidth, m_iHeight;
        bool m_bBySize;
        bool m_bClosest;
        u32 m_uIndex;
    };
    // The labels fit a score of 20000 less the differences in width and height. For 1280 by 1024,
    // 1280 by 720 is 304 off and scores 19696, while 1024 by 768 is 512 off and scores 19488. A
    // shared aspect ratio outweighs size: 1600 by 1200 is 1008 off and still beats 1024 by 760,
    // which is 8 off. A mode 30000 wide falls below zero and is never taken.
    const Case cases[] = {
        {"exact size", {Mode(1280, 960), Mode(1280, 1024)}, 1280, 1024, true, true, 1},
        {"19696 beats 19488", {Mode(1280, 720), Mode(1024, 768)}, 1280, 1024, false, true, 0},
        {"same ratio beats a closer size", {Mode(1024, 760), Mode(1600, 1200)}, 1024, 768, false, true, 1},
        {"negative score never wins", {Mode(30000, 600), Mode(1024, 768)}, 800, 600, false, true, 1},
        // Two modes 100 pixels off, one in width and one in height: the earlier one listed wins.
        {"equal scores: the wider first", {Mode(1100, 1000), Mode(1000, 1100)}, 1000, 1000, false, true, 0},
        {"equal scores: the taller first", {Mode(1000, 1100), Mode(1100, 1000)}, 1000, 1000, false, true, 0},
        {"equal scores after a lower one",
         {Mode(1200, 1000), Mode(1000, 1100), Mode(1100, 1000)},
         1000,
         1000,
         false,
         true,
         1},
        {"only negative scores", {Mode(30000, 600)}, 800, 600, false, false, 0},
        {"no mode", {}, 800, 600, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        tfD3D11SetModes(c.m_vModes.data(), (UINT)c.m_vModes.size());
        ASSERT_TRUE(m_pEngine->InitDXGI());
        ASSERT_EQ(c.m_vModes.size(), m_pEngine->GetVideoModeCount());
        m_pEngine->SetFullScreenSize(c.m_iWidth, c.m_iHeight);
        // The exact search runs first and the closest one is tried only when it fails, so
        // m_bClosest has no bearing on the row that matches exactly.
        EXPECT_EQ(c.m_bBySize, m_pEngine->SelectVideoModeBySize());
        if (!c.m_bBySize)
        {
            EXPECT_EQ(c.m_bClosest, m_pEngine->SelectClosestVideoMode());
        }
        EXPECT_EQ(c.m_uIndex, m_pEngine->GetCurrentVideoModeIndex());
        // A closest match also writes the chosen mode's size back as the full-screen size and as
        // the window size, so the size first asked for is lost. When nothing wins, the index is
        // expected to be 0.
        if (c.m_bClosest && !c.m_bBySize)
        {
            s32 w = 0, h = 0;
            m_pEngine->GetFullScreenSize(w, h);
            EXPECT_EQ((s32)c.m_vModes[c.m_uIndex].Width, w);
            EXPECT_EQ((s32)c.m_vModes[c.m_uIndex].Height, h);
            s32 x, y;
            u32 ww = 0, wh = 0;
            m_pEngine->GetWindowRect(x, y, ww, wh);
            EXPECT_EQ(c.m_vModes[c.m_uIndex].Width, ww);
        }
        // The mode list belongs to the InitDXGI that read it, so it is dropped before the next row
        // installs other modes.
        m_pEngine->ReleaseDevice();
    }
}

TEST_F(EngineTest, FilterKeepsAcceptedModesInOrderAndAnEmptyListIsReported)
{
    // The three refused entries each fail for a different reason: format, scaling, and size for
    // 640 by 480. The two that pass stand first and last, so a list that lost its order would
    // show.
    const DXGI_MODE_DESC listed[] = {
        Mode(800, 600),
        Mode(1024, 768, DXGI_FORMAT_B8G8R8A8_UNORM),
        Mode(1024, 768, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_MODE_SCALING_STRETCHED),
        Mode(640, 480),
        Mode(1280, 720),
    };
    tfD3D11SetModes(listed, 5);
    ASSERT_TRUE(m_pEngine->InitDXGI());
    EXPECT_EQ(5u, m_pEngine->GetVideoModeCount()) << "no filter keeps the list as given";
    // The filter has no effect on a list already read. Releasing and calling InitDXGI again is
    // what applies it.
    m_pEngine->ReleaseDevice();

    m_pEngine->SetVideoModeFilter(AcceptVideoMode);
    ASSERT_TRUE(m_pEngine->InitDXGI());
    ASSERT_EQ(2u, m_pEngine->GetVideoModeCount());
    EXPECT_EQ(800u, m_pEngine->GetVideoMode(0).Width);
    EXPECT_EQ(1280u, m_pEngine->GetVideoMode(1).Width);
    m_Log.Clear();
    EXPECT_EQ(800u, m_pEngine->GetVideoMode(5).Width) << "a bad index gives the first record";
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR,
                           "Bad video mode index 5 (there are only 2 available modes). Selecting lowest video mode "
                           "available..."));
    m_pEngine->ReleaseDevice();

    // Nothing accepted: a zeroed record, a report, and full screen refused.
    const DXGI_MODE_DESC foreign[] = {Mode(1024, 768, DXGI_FORMAT_B8G8R8A8_UNORM)};
    tfD3D11SetModes(foreign, 1);
    StartEngine();
    EXPECT_EQ(0u, m_pEngine->GetVideoModeCount());
    m_Log.Clear();
    // With an empty list even index 0 is out of range. The caller still gets a record, filled with
    // zeros, along with one error, so a width of 0 has to be expected from this call.
    EXPECT_EQ(0u, m_pEngine->GetVideoMode(0).Width);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // With no mode to switch to the toggle answers false and leaves both the flag and the swap
    // chain windowed.
    EXPECT_FALSE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(m_pEngine->IsWindowed());
    EXPECT_FALSE(SwapChainFullscreen());
}

// The window's client area, the size asked of it, is what each way back restores: going
// full screen keeps it, coming back puts frame and caption around it, twice over.
TEST_F(EngineTest, ToggleFullScreenAndBack)
{
    HWND hWnd = StartEngine();
    m_pEngine->SetFullScreenSize(1280, 720);
    const RECT before = [&] {
        RECT r{};
        GetWindowRect(hWnd, &r);
        return r;
    }();
    RECT clientBefore{};
    GetClientRect(hWnd, &clientBefore);
    // The client area's origin in screen coordinates. It differs from the corner of the outer
    // rectangle by the frame and caption, and the engine's window rectangle is measured from this
    // point.
    POINT originBefore{0, 0};
    ClientToScreen(hWnd, &originBefore);
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_FALSE(m_pEngine->IsWindowed());
    EXPECT_EQ((LONG_PTR)(WS_POPUP | WS_SYSMENU | WS_VISIBLE), GetWindowLongPtrW(hWnd, GWL_STYLE));
    EXPECT_TRUE(SwapChainFullscreen());
    RECT clip{};
    GetClipCursor(&clip);
    // The cursor is confined to the area of the full-screen mode, here the 1280 by 720 asked for
    // above.
    EXPECT_TRUE(SameRect(RECT{0, 0, 1280, 720}, clip));
    s32 x, y;
    u32 w, h;
    m_pEngine->GetWindowRect(x, y, w, h);
    EXPECT_EQ(originBefore.x, x) << "the client area is kept for the way back";
    EXPECT_EQ(originBefore.y, y);
    EXPECT_EQ((u32)(clientBefore.right - clientBefore.left), w);
    EXPECT_EQ((u32)(clientBefore.bottom - clientBefore.top), h);

    // The first round starts in full screen and needs one toggle to come back; the second goes
    // there and back. Frame and caption added once too often would make the window grow with each
    // trip, so a second trip is needed to see it.
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
        {
            ASSERT_TRUE(m_pEngine->ToggleFullScreen());
        }
        ASSERT_TRUE(m_pEngine->ToggleFullScreen());
        EXPECT_TRUE(m_pEngine->IsWindowed()) << round;
        EXPECT_FALSE(SwapChainFullscreen());
        EXPECT_EQ((LONG_PTR)(WS_OVERLAPPEDWINDOW | WS_VISIBLE), GetWindowLongPtrW(hWnd, GWL_STYLE));
        RECT after{};
        GetWindowRect(hWnd, &after);
        EXPECT_TRUE(SameRect(before, after)) << round;
        RECT clientAfter{};
        GetClientRect(hWnd, &clientAfter);
        EXPECT_TRUE(SameRect(clientBefore, clientAfter)) << round;
    }

    // Failures of the swap chain are reported and the toggle still answers true.
    tfD3D11SetResizeTargetFails(true);
    m_Log.Clear();
    // The result says that the switch was carried through on the engine's side, not that the swap
    // chain went along; that failure shows only in the log.
    EXPECT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("\"Swap chain : Error resizing target\"") != std::string::npos;
    }));
}

TEST_F(EngineTest, SwapChainDescriptionIsKeptAndReadBack)
{
    HWND hWnd = StartEngine();
    // A reference, so the checks below see the engine's description change without fetching it
    // again.
    const DXGI_SWAP_CHAIN_DESC& desc = m_pEngine->GetSwapChainDesc();
    // Compares the kept description with the one the swap chain gives at the moment of the call,
    // so it can be repeated after each change.
    auto sameAsSwapChain = [&] {
        DXGI_SWAP_CHAIN_DESC live{};
        m_pEngine->GetSwapChain()->GetDesc(&live);
        return live.Windowed == desc.Windowed && live.BufferDesc.Width == desc.BufferDesc.Width &&
               live.BufferDesc.Height == desc.BufferDesc.Height && live.BufferDesc.Format == desc.BufferDesc.Format &&
               live.Flags == desc.Flags && live.OutputWindow == desc.OutputWindow;
    };
    // As made: windowed, the window's size, the settings' format.
    EXPECT_EQ(hWnd, desc.OutputWindow);
    EXPECT_TRUE(desc.Windowed);
    EXPECT_EQ(800u, desc.BufferDesc.Width);
    EXPECT_EQ(600u, desc.BufferDesc.Height);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, desc.BufferDesc.Format);
    EXPECT_EQ(1u, desc.BufferCount);
    EXPECT_EQ((UINT)DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH, desc.Flags);
    EXPECT_TRUE(sameAsSwapChain());

    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_FALSE(desc.Windowed) << "read back after the toggle";
    EXPECT_TRUE(sameAsSwapChain());

    // A mode change resizes the buffers; the description follows.
    const u32 other = m_pEngine->GetCurrentVideoModeIndex() == 0 ? 1 : 0;
    const DXGI_MODE_DESC& mode = m_pEngine->GetVideoMode(other);
    ASSERT_TRUE(m_pEngine->SetVideoMode(other));
    EXPECT_EQ(mode.Width, desc.BufferDesc.Width);
    EXPECT_EQ(mode.Height, desc.BufferDesc.Height);
    EXPECT_TRUE(sameAsSwapChain());

    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(desc.Windowed);
    EXPECT_TRUE(sameAsSwapChain());
}

TEST_F(EngineTest, ToggleFullScreenWithoutAWindowSwitchesTheFlag)
{
    // No device: only the flag and the chosen mode change.
    StartSettings();
    m_pEngine->SetVideoModeFilter(AcceptVideoMode);
    ASSERT_TRUE(m_pEngine->InitDXGI());
    EXPECT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_FALSE(m_pEngine->IsWindowed());
    // The toggle picks its mode from the full-screen size in the settings, 800 by 600, even though
    // there is no swap chain to apply it to.
    EXPECT_EQ(800u, m_pEngine->GetCurrentVideoMode().Width);
    EXPECT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_TRUE(m_pEngine->IsWindowed());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(EngineTest, ToggleFullScreenAfterTheWindowWentReportsTheSwapChainFailure)
{
    HWND hWnd = StartEngine();
    ASSERT_TRUE(DestroyWindow(hWnd));
    m_Log.Clear();
    EXPECT_TRUE(m_pEngine->ToggleFullScreen());
    EXPECT_FALSE(m_pEngine->IsWindowed());
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("\"Swap chain : Error resizing target\"") != std::string::npos;
    }));
    // The flag now says full screen while the description still says windowed: after a failed
    // resize of the target the description is not refreshed, so the two can disagree.
    EXPECT_TRUE(m_pEngine->GetSwapChainDesc().Windowed) << "nothing was read back";
}

TEST_F(EngineTest, WindowResizeRebuildsTheBuffersBetweenTheSignals)
{
    HWND hWnd = StartEngine();
    std::vector<std::string> events;
    // Each event carries the number of ResizeBuffers calls made so far, which places it before or
    // after the rebuild. "lost 0" followed by "reset 1" means that listeners can let go of their
    // resources before the buffers change and make them anew afterwards.
    auto resizes = [] { return std::to_string(tfD3D11CountCalls("ResizeBuffers")); };
    tfD3D11ClearCallLog();
    // The connection is kept because this listener is taken off again for the second half of the
    // test.
    boost::signals2::connection lost = m_pEngine->ConnectOnLostDevice([&] { events.push_back("lost " + resizes()); });
    m_pEngine->ConnectOnResetDevice([&] { events.push_back("reset " + resizes()); });
    m_pEngine->ConnectOnWindowResize([&] { events.push_back("resize " + resizes()); });
    m_pEngine->SetWindowRect(0, 0, 1024, 768);
    m_pEngine->OnWindowResize();
    EXPECT_EQ((std::vector<std::string>{"lost 0", "reset 1", "resize 1"}), events);
    EXPECT_EQ(1024u, m_pEngine->GetBackBufferWidth());
    EXPECT_EQ(768u, m_pEngine->GetColorTarget()->GetHeight());
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, hWnd, WM_SIZE, WM_SIZE, PM_REMOVE)) << "resizing buffers posts no WM_SIZE";

    // A listener that resizes again from inside a signal is refused.
    lost.disconnect();
    events.clear();
    m_pEngine->ConnectOnLostDevice([&] { m_pEngine->OnWindowResize(); });
    m_Log.Clear();
    m_pEngine->OnWindowResize();
    // One call from the first resize and one from the outer call here. A nested resize that got
    // through would make it three.
    EXPECT_EQ(2u, tfD3D11CountCalls("ResizeBuffers"));
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR, "mgEngineDx::OnWindowResize: refused from inside a device signal"));
    // No "lost" entry, since that listener was disconnected; the refused inner call adds no events
    // either, and the outer one still runs to its end.
    EXPECT_EQ((std::vector<std::string>{"reset 2", "resize 2"}), events);
}

TEST_F(EngineTest, VideoModeChangesOnlyInFullScreen)
{
    StartEngine();
    std::vector<std::pair<u32, u32>> changes;
    m_pEngine->ConnectOnVideoModeChange([&](u32 w, u32 h) { changes.emplace_back(w, h); });
    ASSERT_GT(m_pEngine->GetVideoModeCount(), 2u);
    // True does not mean that the mode changed: in a window the call succeeds without doing
    // anything, and no signal is sent.
    EXPECT_TRUE(m_pEngine->SetVideoMode(1));
    EXPECT_TRUE(changes.empty()) << "windowed: nothing";
    ASSERT_TRUE(m_pEngine->ToggleFullScreen());
    const u32 current = m_pEngine->GetCurrentVideoModeIndex();
    EXPECT_TRUE(m_pEngine->SetVideoMode(current));
    EXPECT_TRUE(changes.empty()) << "the current index: nothing";
    const u32 other = current == 0 ? 1 : 0;
    EXPECT_TRUE(m_pEngine->SetVideoMode(other));
    const DXGI_MODE_DESC& mode = m_pEngine->GetVideoMode(other);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(std::make_pair(mode.Width, mode.Height), changes[0]);
    EXPECT_EQ(mode.Width, m_pEngine->GetBackBufferWidth());
}

TEST_F(EngineTest, FrameFiguresUpdateAfterMoreThanASecond)
{
    u64 now = 5000;
    // The clock reads the local variable by reference, so adding to now moves the engine's time
    // with no real waiting.
    m_pEngine->SetClock([&] { return now; });
    m_pEngine->SetFpsHistory(true, 8);
    EXPECT_EQ(0.f, m_pEngine->GetAverageFps()) << "empty history";
    struct Step
    {
        u32 m_uFrames;
        u64 m_uAdvance;
        bool m_bUpdates;
        f32 m_fFps;
    };
    // Two frames in 1000 ms change nothing and stay counted. The third ends at 1001 ms, giving 3 *
    // 1000 / 1001, about 2.997. The counter then starts again, and five frames in 2000 ms give
    // 2.5.
    const Step steps[] = {
        {2, 1000, false, 0.f},         // exactly 1000 ms: no update
        {1, 1, true, 3000.f / 1001.f}, // 1001 ms, three frames begun
        {5, 2000, true, 2.5f},
    };
    u32 history = 0;
    for (const Step& s : steps)
    {
        // Frames are counted when begun, so several can be started before the single EndScene that
        // looks at the clock.
        for (u32 i = 0; i < s.m_uFrames; ++i)
            m_pEngine->BeginScene(false);
        now += s.m_uAdvance;
        m_pEngine->EndScene();
        history += s.m_bUpdates;
        EXPECT_EQ(history, m_pEngine->GetFpsHistorySize());
        if (s.m_bUpdates)
        {
            EXPECT_FLOAT_EQ(s.m_fFps, m_pEngine->GetFps());
            EXPECT_EQ(0u, m_pEngine->GetFrameCounter());
        }
    }
    // The average is taken over the history entries, not over all frames: (2.997 + 2.5) / 2. The
    // time per frame belongs to the last period alone, 2000 ms / 5 = 400 ms.
    EXPECT_FLOAT_EQ((3000.f / 1001.f + 2.5f) / 2.f, m_pEngine->GetAverageFps());
    EXPECT_FLOAT_EQ(400.f, m_pEngine->GetMsPerFrame());
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "mgEngineDx::EndScene(): m_pFont is a null pointer"));
}

TEST_F(EngineTest, FlushInsideASceneIsReportedAndStillFlushes)
{
    StartEngine();
    m_pEngine->BeginScene(false);
    EXPECT_TRUE(m_pEngine->IsInScene());
    tfD3D11ClearCallLog();
    m_Log.Clear();
    // The argument asks for a flush. Inside an open scene that is reported, but it is carried out
    // all the same.
    m_pEngine->BeginScene(true);
    EXPECT_TRUE(
        m_Log.Find(oxLogType_ASSERT, "Pipeline should not be flushed between BeginScene() / EndScene() calls."));
    EXPECT_EQ(1u, tfD3D11CountCalls("Flush"));
    m_pEngine->EndScene();
    // One EndScene closes the scene although BeginScene ran twice: the state is a flag and not a
    // nesting count.
    EXPECT_FALSE(m_pEngine->IsInScene());
    EXPECT_FALSE(m_pEngine->GetDeviceContext()->InScene());
}

TEST_F(EngineTest, LazyTransformsEqualTheEagerProducts)
{
    mmMatrix44 world(true), view(true), proj(true);
    // Rotation and translation together make matrices for which the order of multiplication
    // matters, so a product taken the wrong way round cannot pass.
    world.RotateZ(0.3f);
    world.Translate(P3f(1.f, 2.f, 3.f));
    view.RotateX(-0.7f);
    view.Translate(P3f(-5.f, 0.5f, 10.f));
    proj.Scale(P3f(1.5f, 2.f, 0.25f));
    proj.m[11] = 1.f;
    // With 0 in the last element the projection is not affine, so a shortcut that leaves out the
    // last row or column would show in the comparison of all sixteen elements.
    proj.m[15] = 0.f;

    struct Step
    {
        char m_cWhat; // 'w' world, 'v' view, 'p' projection, 'u' push, 'o' pop
        int m_iWhich;
    };
    // The sequences change the matrices singly and in differing orders. Each is a case where a
    // cached product could be left stale, the last one by a pop that brings back earlier matrices.
    const std::vector<std::vector<Step>> sequences = {
        {{'v', 1}},
        {{'w', 1}},
        {{'p', 1}, {'w', 1}},
        {{'w', 1}, {'v', 1}, {'p', 1}},
        {{'v', 1}, {'p', 1}, {'u', 0}, {'v', 0}, {'p', 0}, {'o', 0}},
    };
    for (const auto& sequence : sequences)
    {
        mmMatrix44 w(true), v(true), p(true), savedV(true), savedP(true);
        m_pEngine->SetWorldMatrix(w);
        m_pEngine->SetViewMatrix(v);
        m_pEngine->SetProjMatrix(p);
        // Has the product worked out before the sequence begins, so that the first change must
        // invalidate a finished result and not merely fill an empty one.
        m_pEngine->GetWorldViewProjMatrix();
        for (const Step& s : sequence)
        {
            const mmMatrix44 identity(true);
            switch (s.m_cWhat)
            {
            case 'w':
                w = s.m_iWhich ? world : identity;
                m_pEngine->SetWorldMatrix(w);
                break;
            case 'v':
                v = s.m_iWhich ? view : identity;
                m_pEngine->SetViewMatrix(v);
                break;
            case 'p':
                p = s.m_iWhich ? proj : identity;
                m_pEngine->SetProjMatrix(p);
                break;
            case 'u':
                // The test's own copy of the push keeps view and projection. The current matrices
                // stay in force afterwards, which the comparison following this step confirms.
                savedV = v;
                savedP = p;
                m_pEngine->PushMatrices();
                break;
            case 'o':
                v = savedV;
                p = savedP;
                m_pEngine->PopMatrices();
                break;
            }
            // The eager product is projection * view * world, built up from the left because *=
            // multiplies on the right.
            mmMatrix44 vp = p;
            vp *= v;
            mmMatrix44 wvp = vp;
            wvp *= w;
            const mmMatrix44& lazy = m_pEngine->GetWorldViewProjMatrix();
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(wvp.m[i], lazy.m[i], 1e-4f) << "element " << i;
            // The view-projection product is read after the full one, so it is also checked when
            // it has already been used as an intermediate result.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(vp.m[i], m_pEngine->GetViewProjMatrix().m[i], 1e-4f);
        }
    }
    // The camera sits where the view's inverse puts the origin.
    mmMatrix44 at(true);
    // A view that shifts the world by (-4, -5, -6) belongs to a camera at (4, 5, 6).
    at.Translate(P3f(-4.f, -5.f, -6.f));
    m_pEngine->SetViewMatrix(at);
    EXPECT_NEAR(4.f, m_pEngine->GetCameraPosition().x, 1e-5f);
    EXPECT_NEAR(6.f, m_pEngine->GetCameraPosition().z, 1e-5f);
    m_Log.Clear();
    m_pEngine->PopMatrices();
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ASSERT)) << "popping empty stacks asserts and changes nothing";
}

TEST_F(EngineTest, TheCommandTableHasItsRowsAndEndsWithTheEndRow)
{
    // The table is compared by index, so a new command has to be added here at the same place. The
    // last row has no handler and a maximum of -1 arguments; it marks the end and must not be
    // registered as a command.
    const struct
    {
        const char* m_pName;
        s32 m_iMin, m_iMax;
        const char* m_pHelp;
    } rows[] = {
        {"mgBkColor", 1, 1, "mgBkColor Red,Green,Blue"},
        {"mgFPS", 1, 1, "(same as mgFrameRate) : mgFPS Boolean"},
        {"mgFR", 1, 1, "(same as mgFrameRate) : mgFR Boolean"},
        {"mgFrameRate", 1, 1, "mgFrameRate Boolean"},
        {"mgGfxStats", 1, 1, "mgGfxStats Boolean"},
        {"mgMemory", 1, 1, "mgMemory Boolean"},
        {"mgAlloc", 1, 1, "mgAlloc Boolean"},
        {"mgNodes", 1, 1, "mgNodes Boolean"},
        {"mgWindowName", 1, 1, "oxWindowName Name_without_space"},
        {"mgWindow", 1, 1, "mgWindow X,Y,Width,Height"},
        {"mgFullScreen", 1, 2, "mgFullScreen Boolean,novsync"},
        {"mgFullScreenSize", 1, 1, "mgFullScreenSize Width,Height"},
        {"mgSet3D", 1, 1, "mgSet3D AdapterNumber,DeviceType,VertexProcessing,Depth"},
        {"mgDebugDraw", 1, 1, "Turn on/off immediate mode (mgDebugDraw Boolean)"},
        {"mgStats", 1, 1, "mgStats Boolean"},
        {"mgEndOfList", 0, -1, ""},
    };
    const mgEngineCommand* table = mgEngineDx::GetCommandTable();
    for (u32 i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        EXPECT_STREQ(table[i].m_szName, rows[i].m_pName) << i;
        EXPECT_EQ(table[i].m_iMinArgs, rows[i].m_iMin) << rows[i].m_pName;
        EXPECT_EQ(table[i].m_iMaxArgs, rows[i].m_iMax) << rows[i].m_pName;
        EXPECT_STREQ(table[i].m_szHelp, rows[i].m_pHelp) << rows[i].m_pName;
        EXPECT_EQ(table[i].m_pHandler == nullptr, i + 1 == sizeof(rows) / sizeof(rows[0])) << rows[i].m_pName;
    }
    // The registry is global and may already exist from another test, so it is made only when
    // absent.
    if (!oxInstruction::s_GetInstance())
        InitDecodeInstruction();
    oxInstruction* registry = oxInstruction::s_GetInstance();
    ASSERT_NE(nullptr, registry);
    const u32 before = registry->GetCount();
    m_pEngine->RegisterCommands();
    for (const auto& row : rows)
        EXPECT_EQ(registry->IsRegistered(row.m_pName), std::string(row.m_pName) != "mgEndOfList") << row.m_pName;
    // An upper bound of 15, one for each row but the end row, and not an exact count: names that
    // are already in the registry need not add to it.
    EXPECT_LE(registry->GetCount(), before + 15);
}

TEST_F(EngineTest, ConsoleCommands)
{
    if (!oxInstruction::s_GetInstance())
        InitDecodeInstruction();
    m_pEngine->RegisterCommands();
    oxInstruction* table = oxInstruction::s_GetInstance();
    ASSERT_NE(nullptr, table);
    struct Case
    {
        const char* m_pLine;
        u8 m_bWindowed, m_bVSync;
        u32 m_uStatsMask;
        bool m_bShowStats;
        u32 m_uColour;
    };
    // Each starts windowed, vsync on, mask 0, statistics hidden, background grey.
    const Case cases[] = {
        {"MGFPS 1", 1, 1, 0x7, true, 0xFF808080},
        {"mgFullScreen 1,NoVsync", 0, 0, 0, false, 0xFF808080},
        {"mgFullScreen 0", 1, 1, 0, false, 0xFF808080},
        {"mgFullScreen 1 2 3", 1, 1, 0, false, 0xFF808080},     // three arguments: refused
        {"mgFullScreen x,novsync", 1, 1, 0, false, 0xFF808080}, // not a Boolean: nothing
        {"mgGfxStats 1", 1, 1, 0x3F98, true, 0xFF808080},
        {"mgGfxStats 0", 1, 1, 0, true, 0xFF808080}, // the overlay is shown whatever the argument
        {"mgBkColor 10,20,30", 1, 1, 0, false, 0xFF0A141E},
        {"mgBkColor red", 1, 1, 0, false, 0xFF808080},
        {"mgStats 1", 1, 1, 0, true, 0xFF808080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pLine);
        // The whole state a row checks is put back first, so that the rows do not depend on their
        // order.
        mgVideoSettings s = m_pEngine->GetVideoSettings();
        s.m_bWindowed = 1;
        s.m_bVSync = 1;
        m_pEngine->SetVideoSettings(s);
        m_pEngine->SetStatsMask(0);
        m_pEngine->ShowStats(false);
        table->Execute(oxString(c.m_pLine));
        m_pEngine->RegisterCommands(); // the background colour is reset below through the command itself
        EXPECT_EQ(c.m_bWindowed, m_pEngine->GetVideoSettings().m_bWindowed);
        EXPECT_EQ(c.m_bVSync, m_pEngine->GetVideoSettings().m_bVSync);
        EXPECT_EQ(c.m_uStatsMask, m_pEngine->GetStatsMask());
        EXPECT_EQ(c.m_bShowStats, m_pEngine->IsShowingStats());
        EXPECT_EQ(c.m_uColour, m_pEngine->GetBackgroundColor().GetARGB());
        // The colour is the one part not reset at the top of the loop, so it is set back here for
        // the next row; 128 is the 0x80 of the expected grey.
        table->Execute(oxString("mgBkColor 128,128,128"));
    }
    // Argument 0 clears only the graphics figures and keeps the other bits of the mask.
    m_pEngine->SetStatsMask(0xFFFFFFFFu);
    table->Execute(oxString("mgGfxStats 0"));
    EXPECT_EQ(0xFFFFFFFFu & ~0x3F98u, m_pEngine->GetStatsMask());
    table->Execute(oxString("mgGfxStats 1"));
    EXPECT_EQ(0xFFFFFFFFu, m_pEngine->GetStatsMask());
    m_pEngine->SetStatsMask(0);
    table->Execute(oxString("mgWindow 1,2,x,4"));
    s32 x, y;
    u32 w, h;
    m_pEngine->GetWindowRect(x, y, w, h);
    // The first two fields are valid numbers, so x staying 0 and not becoming 1 shows that nothing
    // is stored until the whole list has been read.
    EXPECT_EQ(0, x) << "a non-numeric field changes nothing";
    table->Execute(oxString("mgWindow 1,2,640,480"));
    m_pEngine->GetWindowRect(x, y, w, h);
    EXPECT_EQ(640u, w);
    table->Execute(oxString("mgFullScreenSize 1024,768"));
    s32 fw, fh;
    m_pEngine->GetFullScreenSize(fw, fh);
    EXPECT_EQ(1024, fw);
    // REF is stored as device type 2, and a depth of 16 bits selects the B5G6R5 back buffer
    // format.
    table->Execute(oxString("mgSet3D 0,REF,HWVP,16"));
    EXPECT_EQ(2u, m_pEngine->GetVideoSettings().m_uDeviceType);
    EXPECT_EQ(DXGI_FORMAT_B5G6R5_UNORM, m_pEngine->GetVideoSettings().m_eBackBufferFormat);
    table->Execute(oxString("mgWindowName Town"));
    EXPECT_STREQ("Town", mgEngineDx::GetWindowName());
    // The name is reached through static functions and does not go with this engine object, so it
    // is put back; the test of the engine's own window expects the title "Engine".
    mgEngineDx::SetWindowName("Engine");
    m_pEngine->ShowFrameRate(true);
    m_pEngine->ShowFrameRate(false);
    EXPECT_EQ(0u, m_pEngine->GetStatsMask() & 0x7);
    EXPECT_TRUE(m_pEngine->IsShowingStats()) << "switching a figure off leaves the overlay on";
}

TEST_F(EngineTest, EngineWindowProcedure)
{
    HWND hWnd = StartEngine();
    struct Case
    {
        bool m_bWindowed;
        WPARAM m_Command;
        LRESULT m_Expected;
    };
    // The engine answers 1 to moving, sizing and the key menu in full screen, which keeps these
    // commands from the default handling. In a window the answer is 0.
    const Case cases[] = {
        {true, SC_MOVE, 0}, {false, SC_MOVE, 1}, {false, SC_KEYMENU, 1}, {false, SC_SIZE, 1}, {true, SC_SIZE, 0},
    };
    for (const Case& c : cases)
    {
        m_pEngine->SetWindowed(c.m_bWindowed);
        EXPECT_EQ(c.m_Expected, mgEngineDx::WndProc(hWnd, WM_SYSCOMMAND, c.m_Command, 0))
            << c.m_Command << (c.m_bWindowed ? " windowed" : " full screen");
    }
    // The low word is x and the high word y. The x of 65000 shows that the word is read unsigned;
    // read as signed it would be 65000 - 65536 = -536.
    mgEngineDx::WndProc(hWnd, WM_MOUSEMOVE, 0, (LPARAM)((70 << 16) | 65000));
    EXPECT_EQ(65000, m_pEngine->GetMouseX());
    EXPECT_EQ(70, m_pEngine->GetMouseY());
    // The wheel distance is the high word and, unlike the position, signed. The casts keep the
    // bits of -120 in 16 bits before they are shifted up.
    mgEngineDx::WndProc(hWnd, WM_MOUSEWHEEL, (WPARAM)((uint32_t)(uint16_t)-120 << 16), 0);
    EXPECT_EQ(-120, m_pEngine->GetWheelDelta());
    mgEngineDx::WndProc(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(m_pEngine->IsRenderable());
    EXPECT_FALSE(m_pEngine->IsActive());
    mgEngineDx::WndProc(hWnd, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(m_pEngine->IsRenderable());
    // A size kind the system never sends is a fault of the build, and the window stays drawable.
    m_Log.Clear();
    mgEngineDx::WndProc(hWnd, WM_SIZE, 7, 0);
    EXPECT_TRUE(m_pEngine->IsRenderable());
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR_BUILD, "Mais c koi donc ce message WM_SIZE a la con"));
    EXPECT_FALSE(m_Log.Find(oxLogType_ERROR, "Mais c koi donc ce message WM_SIZE a la con"));
    mgEngineDx::WndProc(hWnd, WM_KILLFOCUS, 0, 0);
    // Losing the focus sets the mouse position to -1, so that the last position is not taken for a
    // current one.
    EXPECT_EQ(-1, m_pEngine->GetMouseX());
}

namespace
{
// Kept at file scope so that the callbacks, which capture nothing, can reach them.
int s_iActivations = 0;
int s_iDeactivations = 0;
} // namespace

TEST_F(EngineTest, ActivationCallbacksFireOnChangeOnly)
{
    // These counters outlive a single run of the test, so they start from zero here and not just
    // at their definition.
    s_iActivations = s_iDeactivations = 0;
    m_pEngine->SetActivationCallbacks([] { ++s_iActivations; }, [] { ++s_iDeactivations; });
    EXPECT_TRUE(m_pEngine->IsActive());
    m_pEngine->SetActive(true);
    // The engine starts out active, so activating it again is no change and must not call back;
    // the repeated deactivation below counts once for the same reason.
    EXPECT_EQ(0, s_iActivations);
    m_pEngine->SetActive(false);
    m_pEngine->SetActive(false);
    EXPECT_EQ(1, s_iDeactivations);
    m_pEngine->SetActive(true);
    EXPECT_EQ(1, s_iActivations);
    m_pEngine->SetDisplaySwitch(mgEngineDx::E_DISPLAY_INTERFACE_DRAW, false);
    EXPECT_FALSE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_INTERFACE_DRAW));
    EXPECT_TRUE(m_pEngine->IsDisplaySwitchOn(mgEngineDx::E_DISPLAY_INTERFACE_ADVANCE));
}

TEST_F(EngineTest, ErrorCodesReachTheEngineHandler)
{
    // Holds what the message box would have shown. The hook writes through its user pointer and
    // copies the caption, so it can still be compared after the call has returned.
    struct Shown
    {
        std::u16string m_sCaption;
        UINT m_uType = 0;
    } shown;
    tfWin32SetMessageBoxHook(
        [](void* user, HWND, LPCWSTR, LPCWSTR caption, UINT type) {
            static_cast<Shown*>(user)->m_sCaption = caption ? caption : u"";
            static_cast<Shown*>(user)->m_uType = type;
            return 0;
        },
        &shown);
    oxErrorRecord record;
    record.m_iCode = (s32)0x80000100;
    record.m_pFile = "Graph3D\\LowLevel\\mgThing.cpp";
    record.m_iLine = 42;
    record.Format("details");
    EXPECT_TRUE(mgEngineDx::OnEngineError(record));
    // The record has no name yet, so the line starts with the code in hexadecimal. The directory
    // part of the file path is cut off.
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR, "80000100 Filename = mgThing.cpp, Line = 42, Info = details"));
    EXPECT_EQ(u"Engine", shown.m_sCaption);
    EXPECT_EQ((UINT)MB_ICONERROR, shown.m_uType & MB_ICONMASK);

    // With a name the log line starts with it and not with the code, and a condition turns the
    // caption from "Engine" into the text of the failed assertion.
    record.m_pName = "Graph Error";
    record.m_pCondition = "x > 0";
    EXPECT_TRUE(mgEngineDx::OnEngineError(record));
    EXPECT_TRUE(m_Log.Find(oxLogType_ERROR, "Graph Error Filename = mgThing.cpp, Line = 42, Info = details"));
    EXPECT_EQ(u"Assertion failed : x > 0", shown.m_sCaption);
    // The hook holds the address of the local shown, so it is removed before the test returns.
    tfWin32SetMessageBoxHook(nullptr, nullptr);
    oxErrorRegistry* registry = oxErrorRegistry::s_GetInstance();
    ASSERT_NE(nullptr, registry);
    EXPECT_STREQ("Shader parsing error", registry->Lookup((s32)0x80000145).m_pName);
}

TEST_F(EngineTest, WithoutAWindowTheEngineOpensItsOwn)
{
    StartSettings(640, 480);
    ASSERT_TRUE(m_pEngine->InitDXGI());
    // A null pointer, not a pointer to a null handle, is what asks the engine to open a window
    // itself.
    ASSERT_TRUE(m_pEngine->Begin3D(nullptr));
    HWND own = m_pEngine->GetWindow();
    ASSERT_NE(nullptr, own);
    char16_t title[32] = {};
    GetWindowTextW(own, title, 32);
    EXPECT_EQ(std::u16string(u"Engine"), title);
    EXPECT_EQ((LONG_PTR)(WS_VISIBLE | WS_OVERLAPPEDWINDOW), GetWindowLongPtrW(own, GWL_STYLE));
    RECT client{};
    GetClientRect(own, &client);
    // The size in the settings is that of the client area; the outer window is larger by its frame
    // and caption.
    EXPECT_EQ(640, client.right - client.left);
    EXPECT_EQ(640u, m_pEngine->GetBackBufferWidth());
    // The window's procedure is the engine's: a destroyed window quits the loop.
    DestroyWindow(own);
    MSG message;
    // WM_QUIT belongs to the thread and not to a window, so it is looked for with a null handle;
    // the window is gone by now in any case.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    m_pEngine->ReleaseDevice();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"VIRiv Example";
    // Registering a class name that is still taken would fail and return 0, so success here shows
    // that ReleaseDevice removed the engine's own registration.
    EXPECT_NE(0, RegisterClassExW(&wc)) << "the engine's class is unregistered with the device";
}
