// The engine's windows on a virtual X display: the window it opens itself, and the game's
// own window put in its windowed state at the start (a full-screen toggle from full screen),
// show a client area of the size asked, and full screen and back gives that size again. Without Xvfb the test is skipped with a message.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfXvfbDisplay.h"
#include "mgEngineDx.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
class EngineWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TF_START_XVFB_OR_SKIP(m_Display, 1600, 1200);
        tfEnsureStringTable();
        tfWin32Reset();
        tfD3D11Reset();
        ASSERT_TRUE(tfWin32SelectWindowBackend("sdl"));
        ASSERT_STREQ("sdl", tfWin32GetWindowBackendName());
        m_pEngine = OX_NEW(2) mgEngineDx();
        m_pEngine->CreateControllers();
    }

    void TearDown() override
    {
        if (m_pEngine)
            OX_DELETE(m_pEngine);
        tfD3D11Reset();
        tfWin32Reset();
        m_Display.Stop();
    }

    // The size on the screen of the window of that title, after the messages were handled.
    bool ScreenSize(const char* title, int& width, int& height)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        const unsigned long window = m_Display.FindWindow(title);
        return window != 0 && m_Display.GetSize(window, &width, &height);
    }

    void AskSize(u32 width, u32 height)
    {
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

    tfXvfbDisplay m_Display;
    mgEngineDx* m_pEngine = nullptr;
};
} // namespace

TEST_F(EngineWindowTest, TheEnginesOwnWindowHasTheAskedClientArea)
{
    AskSize(1024, 768);
    ASSERT_TRUE(m_pEngine->InitDXGI());
    ASSERT_TRUE(m_pEngine->Begin3D(nullptr));
    int width = 0, height = 0;
    ASSERT_TRUE(ScreenSize(mgEngineDx::GetWindowName(), width, height));
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);
    m_pEngine->ReleaseDevice();
}

// As the game starts: a window of its own, the screen size set as the window's, and the
// windowed state reached by a toggle from full screen.
TEST_F(EngineWindowTest, AWindowMadeWindowedByTheToggleHasTheAskedClientArea)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"EngineWindowTestClass";
    RegisterClassExW(&wc);
    HWND hWnd =
        CreateWindowExW(0, u"EngineWindowTestClass", u"Townforge", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);
    AskSize(800, 600);
    ASSERT_TRUE(m_pEngine->InitDXGI());
    ASSERT_TRUE(m_pEngine->Create3D(&hWnd));
    for (const auto& size : {std::pair<u32, u32>{1024, 1024}, std::pair<u32, u32>{640, 480}})
    {
        m_pEngine->SetWindowRect(0, 0, size.first, size.second);
        m_pEngine->SetWindowed(false);
        m_pEngine->ToggleFullScreen();
        ASSERT_TRUE(m_pEngine->IsWindowed());
        int width = 0, height = 0;
        ASSERT_TRUE(ScreenSize("Townforge", width, height));
        EXPECT_EQ((int)size.first, width);
        EXPECT_EQ((int)size.second, height);
        RECT client{};
        GetClientRect(hWnd, &client);
        EXPECT_EQ((LONG)size.first, client.right - client.left);
        EXPECT_EQ((LONG)size.second, client.bottom - client.top);
    }
    // Full screen (Alt+Enter) and back, twice: the window has its size again, though the
    // display has no mode of that size.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(m_pEngine->ToggleFullScreen());
        ASSERT_FALSE(m_pEngine->IsWindowed());
        ASSERT_TRUE(m_pEngine->ToggleFullScreen());
        ASSERT_TRUE(m_pEngine->IsWindowed());
        int width = 0, height = 0;
        ASSERT_TRUE(ScreenSize("Townforge", width, height));
        EXPECT_EQ(640, width) << round;
        EXPECT_EQ(480, height) << round;
    }
    m_pEngine->ReleaseDevice();
    DestroyWindow(hWnd);
}
