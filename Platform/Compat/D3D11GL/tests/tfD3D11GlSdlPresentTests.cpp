// Present on a window of the display: under a virtual X display the fixture starts, the frame
// drawn by the GL back end reads back from the X server equal to the back buffer, before and
// after the window is resized by the display.
#include <chrono>
#include <thread>

#include "TestSupport/tfXvfbDisplay.h"
#include "tfGlTestRig.h"
#include "tfWin32Control.h"

namespace
{
const char* kPresentQuadVs = R"(
float4 main(float2 pos : POSITION) : SV_Position { return float4(pos, 0, 1); }
)";
const char* kPresentQuadPs = R"(
float4 main(float4 pos : SV_Position) : SV_Target { return float4(1.0, 0.5, 0.25, 1.0); }
)";

// Filled by PresentSizeProc: how many WM_SIZE messages came and the lParam of the latest, with the
// client width in the low word and the height in the high word.
struct PresentSizeRecord
{
    int count = 0;
    LPARAM last = 0;
};
// Global because the window procedure is a plain function; SetUp clears it so that counts do not
// carry over between tests.
PresentSizeRecord s_PresentSizes;

// Notes the size and then passes the message on like any other, so default handling is unchanged.
LRESULT CALLBACK PresentSizeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SIZE)
    {
        ++s_PresentSizes.count;
        s_PresentSizes.last = lParam;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The back buffer as the present reader received it. The pitch is kept because rows may be longer
// than four bytes a pixel, and the comparison needs it to find the start of a row.
struct PresentFrame
{
    std::vector<uint8_t> bytes;
    UINT width = 0;
    UINT height = 0;
    UINT pitch = 0;
    static void Take(void* user, const uint8_t* data, UINT width, UINT height, UINT pitch, DXGI_FORMAT)
    {
        auto* self = static_cast<PresentFrame*>(user);
        self->bytes.assign(data, data + (size_t)pitch * height);
        self->width = width;
        self->height = height;
        self->pitch = pitch;
    }
};

// Runs the message loop until done() or two seconds pass.
template <class Done>
bool PresentLoopUntil(Done done)
{
    // The condition is tested before the clock, so one that already holds succeeds without any
    // wait. Otherwise each turn empties the message queue and sleeps for 5 ms, which lets events
    // from the display arrive.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG m;
        // PeekMessageW returns at once when the queue is empty; GetMessageW would block there and
        // the time limit would not be reached.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Holds the virtual display and the swap chain. A test makes a window and the chain for it, then
// calls DrawFrame and PresentAndCompare in turn, once for each size.
class SdlPresent : public tfGlRig
{
protected:
    void SetUp() override
    {
        tfWin32Reset();
        // The display is started before the GL rig is set up, and stopped after the rig is taken
        // down.
        TF_START_XVFB_OR_SKIP(m_Display, 800, 600);
        tfGlRig::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function only, so it has
        // to be looked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(tfWin32SelectWindowBackend("sdl"));
        s_PresentSizes = PresentSizeRecord();
    }
    void TearDown() override
    {
        // googletest runs TearDown after a failed or skipped SetUp too. The reader is removed
        // first, since a failed ASSERT on Present leaves it pointing at a local that is gone; the
        // chain is released while its device still exists.
        tfD3D11SetPresentReader(nullptr, nullptr);
        m_Chain.Reset(nullptr);
        tfGlRig::TearDown();
        tfWin32Reset();
        m_Display.Stop();
    }

    // Clears the back buffer and draws the solid quad over the NDC rectangle x in [-0.5, 0.5],
    // y in [-0.25, 0.75] (above the middle, so a frame shown upside down differs).
    void DrawFrame()
    {
        tfGlRef<ID3D11Texture2D> back;
        ASSERT_EQ(m_Chain->GetBuffer(0, &back), S_OK);
        D3D11_TEXTURE2D_DESC d{};
        // The size is taken from the buffer itself, so the same code draws at 160x120 and, after
        // the resize, at 200x100.
        back->GetDesc(&d);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(back);
        const float clear[4] = {0.2f, 0.4f, 0.6f, 1.f};
        tfGlRef<ID3DBlob> vsCode;
        tfGlRef<ID3D11VertexShader> vs;
        vs.p = VertexShader(kPresentQuadVs, &vsCode);
        tfGlRef<ID3D11PixelShader> ps;
        ps.p = PixelShader(kPresentQuadPs);
        ASSERT_TRUE(vs && ps);
        tfGlRef<ID3D11InputLayout> layout;
        layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}}, vsCode);
        const float quad[] = {-0.5f, 0.75f, 0.5f, 0.75f, -0.5f, -0.25f, 0.5f, -0.25f};
        tfGlRef<ID3D11Buffer> vb;
        vb.p = Buffer(quad, sizeof(quad), D3D11_BIND_VERTEX_BUFFER);
        BindTarget(rtv, d.Width, d.Height, clear);
        BindStrip(layout, vb, 8);
        m_Context->VSSetShader(vs, nullptr, 0);
        m_Context->PSSetShader(ps, nullptr, 0);
        m_Context->Draw(4, 0);
        // ResizeBuffers fails while anything still refers to the back buffer. Unbinding drops the
        // context's hold on the view, and the local references end with this function.
        m_Context->OMSetRenderTargets(0, nullptr, nullptr);
    }

    // Presents and compares the window's pixels on the display with the back buffer.
    void PresentAndCompare(HWND window, UINT width, UINT height)
    {
        PresentFrame capture;
        tfD3D11SetPresentReader(&PresentFrame::Take, &capture);
        ASSERT_EQ(m_Chain->Present(1, 0), S_OK);
        // Removed before the ASSERTs below, as capture lives only as long as this call.
        tfD3D11SetPresentReader(nullptr, nullptr);
        ASSERT_EQ(capture.width, width);
        ASSERT_EQ(capture.height, height);
        // The display is read in screen coordinates, so the client area's top left corner is
        // translated first; borders and title bar stay out of the comparison.
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::vector<uint8_t> screen;
        ASSERT_TRUE(m_Display.ReadPixels(origin.x, origin.y, (int)width, (int)height, screen));
        size_t different = 0;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                // The two images are addressed differently: the captured rows are pitch bytes
                // apart, the screen's rows are packed at four bytes a pixel. The fourth byte is
                // left out of the comparison.
                const uint8_t* b = &capture.bytes[(size_t)y * capture.pitch + (size_t)x * 4];
                const uint8_t* s = &screen[((size_t)y * width + x) * 4];
                different += (b[0] != s[0] || b[1] != s[1] || b[2] != s[2]) ? 1 : 0;
            }
        EXPECT_EQ(different, 0u) << "pixels of the window differ from the back buffer";
        // The frame is the drawn one: the quad above the middle, the clear colour below it.
        auto at = [&](UINT x, UINT y) {
            const uint8_t* s = &screen[((size_t)y * width + x) * 4];
            return std::to_string(s[0]) + "," + std::to_string(s[1]) + "," + std::to_string(s[2]);
        };
        // At 160x120 the quad covers rows 15 to 75, so row 30 shows it and row 112 shows the clear
        // colour. Upside down it would cover rows 45 to 105 and row 30 would fail.
        EXPECT_EQ(at(width / 2, height / 4), "255,128,64");
        EXPECT_EQ(at(width / 2, height * 15 / 16), "51,102,153");
    }

    tfXvfbDisplay m_Display;
    tfGlRef<IDXGISwapChain> m_Chain;
};

TEST_F(SdlPresent, TheWindowShowsThePresentedBackBufferBeforeAndAfterAResize)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PresentSizeProc;
    wc.lpszClassName = u"tfSdlPresent";
    RegisterClassExW(&wc);
    // The rectangle starts as the wanted client area of 160x120, and AdjustWindowRect grows it by
    // the frame, so the window made from it has a client area of that size.
    RECT r{40, 50, 40 + 160, 50 + 120};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExW(0, u"tfSdlPresent", u"SdlPresent", WS_OVERLAPPEDWINDOW, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    // The X server's identifier of the window, found by its title; 0 means not found yet. Showing
    // a window takes effect on the display some time later, hence the loop.
    unsigned long x = 0;
    ASSERT_TRUE(PresentLoopUntil([&] {
        x = m_Display.FindWindow("SdlPresent");
        return x && m_Display.IsMapped(x);
    }));
    EXPECT_TRUE(tfWin32IsWindowShown(window));

    m_Chain.Reset(SwapChain(window, 160, 120));
    ASSERT_NE(m_Chain.p, nullptr);
    DrawFrame();
    PresentAndCompare(window, 160, 120);

    // The display resizes the window; WM_SIZE tells the new client size and, as the engine does,
    // the buffers follow it.
    const int before = s_PresentSizes.count;
    // The count is noted before the resize, so an earlier WM_SIZE cannot satisfy the wait. The
    // size is checked as well, because messages with other sizes may come first.
    ASSERT_TRUE(m_Display.Resize(x, 200, 100));
    ASSERT_TRUE(PresentLoopUntil([&] {
        return s_PresentSizes.count > before && s_PresentSizes.last == MAKELPARAM(200, 100);
    })) << "WM_SIZE seen "
        << s_PresentSizes.count << " times";
    // Width and height 0 make DXGI take the window's client size, and DXGI_FORMAT_UNKNOWN keeps
    // the format. PresentAndCompare then expects 200x100, which fails if the buffers did not
    // follow the window.
    ASSERT_EQ(m_Chain->ResizeBuffers(1, 0, 0, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    DrawFrame();
    PresentAndCompare(window, 200, 100);
    DestroyWindow(window);
}

TEST_F(SdlPresent, AHeadlessWindowIsNotShownAndPresentStaysAsItWas)
{
    // Replaces the back end chosen in SetUp before the window is made. The display still runs, so
    // a window that wrongly appeared on it could be found.
    ASSERT_TRUE(tfWin32SelectWindowBackend("headless"));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"tfSdlPresentHeadless";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"tfSdlPresentHeadless", u"SdlPresent", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    int looks = 0;
    // The condition turns true at its 21st call, after 20 turns of 5 ms, so messages are handled
    // for at least a tenth of a second before the display is searched. The result carries no
    // information and is dropped.
    PresentLoopUntil([&] { return ++looks > 20; });
    EXPECT_EQ(m_Display.FindWindow("SdlPresent"), 0u);
    EXPECT_FALSE(tfWin32IsWindowShown(window));
    // One pixel with a pitch of 4 is a complete image, and presenting it to a headless window must
    // report false.
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(tfWin32PresentPixels(window, pixel, 1, 1, 4));
    DestroyWindow(window);
}
} // namespace
