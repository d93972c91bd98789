/*
 * Runs the in-memory D3D11 and DXGI objects through their public interfaces and checks result
 * codes, descriptions, window sizes and object lifetimes. A shared fixture gives each test a fresh
 * window and reset switches; the tests then climb the chain of factory, adapter, device and swap
 * chain only as far as they need. Pointers stored in the fixture are released when the test ends,
 * while objects held in locals must be released by the test itself. Teardown then expects a live
 * object count of zero, so a forgotten release fails the test that caused it. The failure switches
 * are process-wide state, which is why they are reset both before and after a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
// Owns one reference for each non-null interface pointer below. A test that stops at a failed
// ASSERT still reaches TearDown, so whatever was created up to that point is released there.
class D3D11Test : public testing::Test
{
protected:
    void SetUp() override
    {
        tfWin32Reset();
        tfD3D11Reset();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"D3D11TestClass";
        ASSERT_NE(0, RegisterClassExW(&wc));
        m_hWnd = CreateWindowExW(0, u"D3D11TestClass", u"test", WS_OVERLAPPEDWINDOW, 10, 20, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
    }

    // The live count must be read after the last SafeRelease. Resetting does not touch that count,
    // so a leaked object cannot be hidden by the resets that follow.
    void TearDown() override
    {
        SafeRelease(m_pSwapChain);
        SafeRelease(m_pContext);
        SafeRelease(m_pDevice);
        SafeRelease(m_pAdapter);
        SafeRelease(m_pFactory);
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount()) << "every object is gone once released";
        tfD3D11Reset();
        tfWin32Reset();
    }

    // Takes the pointer by reference so that it can be nulled. A test may therefore release a
    // member early without TearDown releasing it a second time.
    template <class T>
    static void SafeRelease(T*& p)
    {
        if (p)
            p->Release();
        p = nullptr;
    }

    // Returns void because the ASSERT macros need a void function; the results go into the members
    // instead. The driver type has to be UNKNOWN here, as an explicit adapter is refused with any
    // other type.
    void CreateDevice()
    {
        ASSERT_EQ(S_OK, CreateDXGIFactory1(&m_pFactory));
        ASSERT_EQ(S_OK, m_pFactory->EnumAdapters1(0, &m_pAdapter));
        ASSERT_EQ(S_OK, D3D11CreateDevice(m_pAdapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0,
                                          D3D11_SDK_VERSION, &m_pDevice, nullptr, &m_pContext));
    }

    // The smallest description that CreateSwapChain accepts: a known format and nonzero buffer and
    // sample counts. Tests change single fields of the copy to provoke one particular refusal.
    DXGI_SWAP_CHAIN_DESC Desc(UINT width, UINT height, BOOL windowed) const
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc.Width = width;
        desc.BufferDesc.Height = height;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc.Count = 1;
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 1;
        desc.OutputWindow = m_hWnd;
        desc.Windowed = windowed;
        return desc;
    }

    void CreateSwapChain(UINT width, UINT height)
    {
        CreateDevice();
        DXGI_SWAP_CHAIN_DESC desc = Desc(width, height, TRUE);
        ASSERT_EQ(S_OK, m_pFactory->CreateSwapChain(m_pDevice, &desc, &m_pSwapChain));
    }

    static RECT ClientRect(HWND hWnd)
    {
        RECT rc{};
        GetClientRect(hWnd, &rc);
        return rc;
    }

    // Uses the usual two calls: a null buffer asks for the count, then a buffer of that size is
    // filled. An unlisted format gives count 0 and skips the second call. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    static std::vector<DXGI_MODE_DESC> Modes(IDXGIOutput* output, DXGI_FORMAT format, UINT flags)
    {
        UINT count = 0;
        EXPECT_EQ(S_OK, output->GetDisplayModeList(format, flags, &count, nullptr));
        std::vector<DXGI_MODE_DESC> modes(count);
        if (count)
        {
            EXPECT_EQ(S_OK, output->GetDisplayModeList(format, flags, &count, modes.data()));
        }
        modes.resize(count);
        return modes;
    }

    // The pointers start as null so that TearDown can run after any partial setup.
    HWND m_hWnd = nullptr;
    IDXGIFactory1* m_pFactory = nullptr;
    IDXGIAdapter1* m_pAdapter = nullptr;
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    IDXGISwapChain* m_pSwapChain = nullptr;
};
} // namespace

TEST_F(D3D11Test, OutputListsAFixedModeListPerFormat)
{
    ASSERT_EQ(S_OK, CreateDXGIFactory1(&m_pFactory));
    ASSERT_EQ(S_OK, m_pFactory->EnumAdapters1(0, &m_pAdapter));
    // A non-null start value shows that the failing call itself writes null, rather than leaving
    // the argument alone.
    IDXGIAdapter1* none = reinterpret_cast<IDXGIAdapter1*>(1);
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, m_pFactory->EnumAdapters1(1, &none));
    EXPECT_EQ(nullptr, none);
    IDXGIOutput* output = nullptr;
    ASSERT_EQ(S_OK, m_pAdapter->EnumOutputs(0, &output));

    DXGI_OUTPUT_DESC desc{};
    ASSERT_EQ(S_OK, output->GetDesc(&desc));
    EXPECT_EQ(1920, desc.DesktopCoordinates.right - desc.DesktopCoordinates.left);
    EXPECT_EQ(1080, desc.DesktopCoordinates.bottom - desc.DesktopCoordinates.top);

    struct Size
    {
        UINT w, h;
    };
    // Only these sizes are required; the list may hold more, so adding a mode does not break the
    // test.
    const Size required[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
    for (DXGI_FORMAT format : {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM})
    {
        SCOPED_TRACE(format);
        const std::vector<DXGI_MODE_DESC> plain = Modes(output, format, 0);
        for (const Size& size : required)
        {
            bool found = false;
            // Several entries can share a size at different refresh rates, so any match is enough.
            for (const DXGI_MODE_DESC& m : plain)
                found |= m.Width == size.w && m.Height == size.h;
            EXPECT_TRUE(found) << size.w << "x" << size.h;
        }
        for (const DXGI_MODE_DESC& m : plain)
        {
            EXPECT_EQ(format, m.Format);
            EXPECT_EQ(DXGI_MODE_SCALING_UNSPECIFIED, m.Scaling);
            EXPECT_LE(m.Width, 1920u);
            EXPECT_NE(0u, m.RefreshRate.Denominator);
        }
        // With scaling, the sizes below the desktop's are also offered stretched.
        const std::vector<DXGI_MODE_DESC> scaled = Modes(output, format, DXGI_ENUM_MODES_SCALING);
        // With the built-in list this is 18 against 10: both 1920x1080 entries match the desktop
        // and get no stretched twin, the other eight get one each.
        EXPECT_GT(scaled.size(), plain.size());
        size_t stretched = 0;
        for (const DXGI_MODE_DESC& m : scaled)
            stretched += m.Scaling == DXGI_MODE_SCALING_STRETCHED;
        // The whole surplus must be stretched entries, which proves that the flag adds modes
        // without dropping or repeating plain ones.
        EXPECT_EQ(scaled.size() - plain.size(), stretched);
    }
    EXPECT_TRUE(Modes(output, DXGI_FORMAT_D24_UNORM_S8_UINT, 0).empty());

    // Too small a buffer is filled and reported.
    DXGI_MODE_DESC two[2];
    // In: room for two modes. Out: the number really written, which stays 2 although more modes
    // exist.
    UINT count = 2;
    EXPECT_EQ(DXGI_ERROR_MORE_DATA, output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, two));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, nullptr, two));
    output->Release();
}

TEST_F(D3D11Test, WithoutOutputsEnumerationEnds)
{
    // The count is read when EnumOutputs is called, so the switch would also work on an adapter
    // that already exists.
    tfD3D11SetOutputCount(0);
    ASSERT_EQ(S_OK, CreateDXGIFactory1(&m_pFactory));
    ASSERT_EQ(S_OK, m_pFactory->EnumAdapters1(0, &m_pAdapter));
    IDXGIOutput* output = nullptr;
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, m_pAdapter->EnumOutputs(0, &output));
    EXPECT_EQ(nullptr, output);
}

// Table of argument combinations. A failing row must leave both out pointers null and the live
// object count unchanged; a passing row must report the chosen level through the out parameter and
// through the device.
TEST_F(D3D11Test, DeviceCreationChecksItsArguments)
{
    ASSERT_EQ(S_OK, CreateDXGIFactory1(&m_pFactory));
    ASSERT_EQ(S_OK, m_pFactory->EnumAdapters1(0, &m_pAdapter));
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1};
    const D3D_FEATURE_LEVEL level10[] = {D3D_FEATURE_LEVEL_10_0};
    // m_bFails drives the failure switch and m_Expected is the result wanted. m_eLevel is compared
    // in passing rows only, so its value in the failing rows has no effect.
    struct Case
    {
        const char* m_pName;
        bool m_bAdapter;
        D3D_DRIVER_TYPE m_eType;
        const D3D_FEATURE_LEVEL* m_pLevels;
        UINT m_uLevels;
        UINT m_uSdk;
        bool m_bFails;
        HRESULT m_Expected;
        D3D_FEATURE_LEVEL m_eLevel;
    };
    const Case cases[] = {
        {"adapter, unknown type", true, D3D_DRIVER_TYPE_UNKNOWN, levels, 2, D3D11_SDK_VERSION, false, S_OK,
         D3D_FEATURE_LEVEL_11_0},
        {"no adapter, hardware", false, D3D_DRIVER_TYPE_HARDWARE, level10, 1, D3D11_SDK_VERSION, false, S_OK,
         D3D_FEATURE_LEVEL_10_0},
        {"adapter with a type", true, D3D_DRIVER_TYPE_HARDWARE, levels, 2, D3D11_SDK_VERSION, false, E_INVALIDARG,
         D3D_FEATURE_LEVEL_10_0},
        {"no adapter, unknown type", false, D3D_DRIVER_TYPE_UNKNOWN, levels, 2, D3D11_SDK_VERSION, false, E_INVALIDARG,
         D3D_FEATURE_LEVEL_10_0},
        {"wrong SDK", true, D3D_DRIVER_TYPE_UNKNOWN, levels, 2, 6, false, E_INVALIDARG, D3D_FEATURE_LEVEL_10_0},
        {"failure switch", true, D3D_DRIVER_TYPE_UNKNOWN, levels, 2, D3D11_SDK_VERSION, true, E_FAIL,
         D3D_FEATURE_LEVEL_10_0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Set in every round, so the switch of one row cannot leak into the next.
        tfD3D11SetCreateDeviceFails(c.m_bFails);
        ID3D11Device* device = nullptr;
        ID3D11DeviceContext* context = nullptr;
        D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_10_0;
        // The factory and the adapter are already alive here, so the check compares with this
        // count and not with zero.
        const int before = tfD3D11GetLiveObjectCount();
        EXPECT_EQ(c.m_Expected, D3D11CreateDevice(c.m_bAdapter ? m_pAdapter : nullptr, c.m_eType, nullptr, 0,
                                                  c.m_pLevels, c.m_uLevels, c.m_uSdk, &device, &level, &context));
        if (FAILED(c.m_Expected))
        {
            EXPECT_EQ(nullptr, device);
            EXPECT_EQ(nullptr, context);
            EXPECT_EQ(before, tfD3D11GetLiveObjectCount());
            continue;
        }
        ASSERT_NE(nullptr, device);
        ASSERT_NE(nullptr, context);
        EXPECT_EQ(c.m_eLevel, level);
        EXPECT_EQ(c.m_eLevel, device->GetFeatureLevel());
        // The immediate context is one object per device: asking again returns the same pointer
        // with another reference, which has to be given back before the release counts below hold.
        ID3D11DeviceContext* again = nullptr;
        device->GetImmediateContext(&again);
        EXPECT_EQ(context, again);
        again->Release();
        // The context keeps the device alive: the device goes with the context's last release.
        EXPECT_EQ(1u, device->Release());
        EXPECT_EQ(0u, context->Release());
        EXPECT_EQ(before, tfD3D11GetLiveObjectCount());
    }
    tfD3D11SetCreateDeviceFails(false);
}

// The failing call must leave the member null, and one reset must be enough to make the same call
// work again.
TEST_F(D3D11Test, FactoryFailureSwitch)
{
    tfD3D11SetCreateFactoryFails(true);
    EXPECT_EQ(E_FAIL, CreateDXGIFactory1(&m_pFactory));
    EXPECT_EQ(nullptr, m_pFactory);
    tfD3D11Reset();
    EXPECT_EQ(S_OK, CreateDXGIFactory1(&m_pFactory));
}

// Covers the refusals first, while m_pSwapChain is still null, then the accepted sizes.
TEST_F(D3D11Test, SwapChainIsBoundToAnExistingWindow)
{
    CreateDevice();
    DXGI_SWAP_CHAIN_DESC desc = Desc(640, 480, TRUE);
    desc.OutputWindow = nullptr;
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_pFactory->CreateSwapChain(m_pDevice, &desc, &m_pSwapChain));
    EXPECT_EQ(nullptr, m_pSwapChain);
    desc = Desc(640, 480, TRUE);
    // The adapter is a valid COM object but no ID3D11Device, so the cast inside CreateSwapChain
    // yields null.
    EXPECT_EQ(E_INVALIDARG, m_pFactory->CreateSwapChain(m_pAdapter, &desc, &m_pSwapChain)) << "not a device";

    ASSERT_EQ(S_OK, m_pFactory->CreateSwapChain(m_pDevice, &desc, &m_pSwapChain));
    DXGI_SWAP_CHAIN_DESC got{};
    ASSERT_EQ(S_OK, m_pSwapChain->GetDesc(&got));
    EXPECT_EQ(640u, got.BufferDesc.Width);
    EXPECT_EQ(480u, got.BufferDesc.Height);
    EXPECT_EQ(m_hWnd, got.OutputWindow);

    // A size of 0 takes the window's client area.
    IDXGISwapChain* second = nullptr;
    desc = Desc(0, 0, TRUE);
    ASSERT_EQ(S_OK, m_pFactory->CreateSwapChain(m_pDevice, &desc, &second));
    second->GetDesc(&got);
    const RECT client = ClientRect(m_hWnd);
    EXPECT_EQ((UINT)(client.right - client.left), got.BufferDesc.Width);
    EXPECT_EQ((UINT)(client.bottom - client.top), got.BufferDesc.Height);
    second->Release();
}

TEST_F(D3D11Test, PresentIsCountedWhileTheWindowExists)
{
    CreateSwapChain(320, 200);
    EXPECT_EQ(0u, tfD3D11GetPresentCount());
    // Uses sync intervals 0, 1 and 0, all inside the accepted range.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(S_OK, m_pSwapChain->Present(i % 2, 0));
    EXPECT_EQ(3u, tfD3D11GetPresentCount());
    // The swap chain outlives its window. A refused Present must not raise the count, so it stays
    // at 3.
    DestroyWindow(m_hWnd);
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_pSwapChain->Present(0, 0));
    EXPECT_EQ(3u, tfD3D11GetPresentCount());
}

TEST_F(D3D11Test, ResizeBuffersKeepsWhatIsNotGiven)
{
    CreateSwapChain(320, 200);
    struct Case
    {
        UINT m_uCount, m_uWidth, m_uHeight;
        DXGI_FORMAT m_eFormat;
        UINT m_uExpCount, m_uExpWidth, m_uExpHeight;
        DXGI_FORMAT m_eExpFormat;
    };
    const RECT client = ClientRect(m_hWnd);
    const UINT cw = (UINT)(client.right - client.left), ch = (UINT)(client.bottom - client.top);
    // The rows build on each other. The second passes count 0 and an unknown format and so expects
    // the 2 buffers and the BGRA format left by the first; the third passes a zero size and
    // expects the client area.
    const Case cases[] = {
        {2, 1024, 768, DXGI_FORMAT_B8G8R8A8_UNORM, 2, 1024, 768, DXGI_FORMAT_B8G8R8A8_UNORM},
        {0, 800, 600, DXGI_FORMAT_UNKNOWN, 2, 800, 600, DXGI_FORMAT_B8G8R8A8_UNORM},
        {1, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, cw, ch, DXGI_FORMAT_R8G8B8A8_UNORM},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(S_OK, m_pSwapChain->ResizeBuffers(c.m_uCount, c.m_uWidth, c.m_uHeight, c.m_eFormat, 0));
        DXGI_SWAP_CHAIN_DESC got{};
        m_pSwapChain->GetDesc(&got);
        EXPECT_EQ(c.m_uExpCount, got.BufferCount);
        EXPECT_EQ(c.m_uExpWidth, got.BufferDesc.Width);
        EXPECT_EQ(c.m_uExpHeight, got.BufferDesc.Height);
        EXPECT_EQ(c.m_eExpFormat, got.BufferDesc.Format);
    }
}

TEST_F(D3D11Test, FullscreenStateAndTargetMoveTheWindow)
{
    CreateSwapChain(320, 200);
    BOOL fullscreen = TRUE;
    // Both arguments start with the opposite of the expected answer, so a call that wrote nothing
    // would be noticed.
    IDXGIOutput* target = reinterpret_cast<IDXGIOutput*>(1);
    ASSERT_EQ(S_OK, m_pSwapChain->GetFullscreenState(&fullscreen, &target));
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(nullptr, target);

    // Windowed: the target size is the client size.
    DXGI_MODE_DESC mode{};
    mode.Width = 1024;
    mode.Height = 768;
    mode.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    ASSERT_EQ(S_OK, m_pSwapChain->ResizeTarget(&mode));
    RECT client = ClientRect(m_hWnd);
    EXPECT_EQ(1024, client.right - client.left);
    EXPECT_EQ(768, client.bottom - client.top);

    // No size is given here: the 1024x768 remembered from the windowed ResizeTarget is used. It
    // now applies to the outer window rectangle, where before it was the client area.
    ASSERT_EQ(S_OK, m_pSwapChain->SetFullscreenState(TRUE, nullptr));
    ASSERT_EQ(S_OK, m_pSwapChain->GetFullscreenState(&fullscreen, &target));
    EXPECT_TRUE(fullscreen);
    ASSERT_NE(nullptr, target);
    // GetFullscreenState hands out a reference of its own, which would otherwise show up as a leak
    // in TearDown.
    target->Release();
    RECT outer{};
    GetWindowRect(m_hWnd, &outer);
    EXPECT_EQ(0, outer.left);
    EXPECT_EQ(1024, outer.right - outer.left) << "the window covers the target mode";
    EXPECT_EQ(768, outer.bottom - outer.top);
    DXGI_SWAP_CHAIN_DESC got{};
    m_pSwapChain->GetDesc(&got);
    EXPECT_FALSE(got.Windowed);

    // Full screen: a new target switches the mode and the window follows.
    mode.Width = 1280;
    mode.Height = 720;
    ASSERT_EQ(S_OK, m_pSwapChain->ResizeTarget(&mode));
    GetWindowRect(m_hWnd, &outer);
    EXPECT_EQ(1280, outer.right - outer.left);
    EXPECT_EQ(720, outer.bottom - outer.top);

    ASSERT_EQ(S_OK, m_pSwapChain->SetFullscreenState(FALSE, nullptr));
    m_pSwapChain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_FALSE(fullscreen);
}

// Without an earlier ResizeTarget there is no remembered mode, so the desktop size is the
// fallback.
TEST_F(D3D11Test, FullscreenWithoutTargetCoversTheDesktop)
{
    CreateSwapChain(320, 200);
    ASSERT_EQ(S_OK, m_pSwapChain->SetFullscreenState(TRUE, nullptr));
    RECT outer{};
    GetWindowRect(m_hWnd, &outer);
    EXPECT_EQ(1920, outer.right - outer.left);
    EXPECT_EQ(1080, outer.bottom - outer.top);
    m_pSwapChain->SetFullscreenState(FALSE, nullptr);
}

TEST_F(D3D11Test, SwapChainFailureSwitches)
{
    CreateSwapChain(320, 200);
    DXGI_MODE_DESC mode{};
    mode.Width = 800;
    mode.Height = 600;
    tfD3D11SetResizeTargetFails(true);
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_pSwapChain->ResizeTarget(&mode));
    tfD3D11SetFullscreenFails(true);
    EXPECT_EQ(DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, m_pSwapChain->SetFullscreenState(TRUE, nullptr));
    BOOL fullscreen = TRUE;
    // The refused switch must not have altered the state: the call has to overwrite the TRUE set
    // above with FALSE.
    m_pSwapChain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(S_OK, m_pSwapChain->SetFullscreenState(FALSE, nullptr)) << "leaving full screen always works";
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_pSwapChain->ResizeTarget(nullptr));

    // Clears the switches only. The swap chain made before the reset stays usable, which the
    // following calls rely on.
    tfD3D11Reset();
    EXPECT_EQ(S_OK, m_pSwapChain->ResizeTarget(&mode));
    EXPECT_EQ(S_OK, m_pSwapChain->SetFullscreenState(TRUE, nullptr));
    EXPECT_EQ(S_OK, m_pSwapChain->SetFullscreenState(FALSE, nullptr));
}
