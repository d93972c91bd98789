/*
 * Drives a DeviceContext over a D3D11 device and checks both what it returns and which calls it
 * passes on to the context. The tfD3D11 functions supply the evidence: a call log, a count of live
 * objects and a check on sharing between threads. The fixture builds the device, an mgStats and
 * the wrapper for each test, and the statistics pointer is how draw and triangle counts come back.
 * Tests clear the call log just before the step they measure, so that a count covers that step
 * alone. Whatever a test creates it must release, since the teardown expects no live object.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "DeviceContext.h"
#include "mgStats.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxMem.h"
#include "tfD3D11Control.h"

namespace
{
class DeviceContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfD3D11Reset();
        ID3D11DeviceContext* context = nullptr;
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                          &m_pDevice, nullptr, &context));
        m_pStats = OX_NEW(0) mgStats();
        // The fixture keeps no pointer to the immediate context and does not release it. As
        // TearDown expects zero live objects, that release is left to the DeviceContext.
        m_pContext = OX_NEW(0) DeviceContext(context, m_pStats);
        // Cleared last, so that calls made while the device and the wrapper were set up do not
        // show in a test's counts.
        tfD3D11ClearCallLog();
    }
    void TearDown() override
    {
        // The DeviceContext goes first because it was given the statistics pointer. The device is
        // released after it, and only then can the live object count be expected to reach zero.
        OX_DELETE(m_pContext);
        OX_DELETE(m_pStats);
        m_pDevice->Release();
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
        tfD3D11Reset();
    }

    // Creates a 4x4 texture with one mip level and hands its reference to the caller, who must
    // release it or the count in TearDown fails. A failed creation is recorded and returns null.
    ID3D11Texture2D* Target(UINT bind, DXGI_FORMAT format)
    {
        D3D11_TEXTURE2D_DESC d{};
        d.Width = d.Height = 4;
        d.MipLevels = d.ArraySize = 1;
        d.Format = format;
        d.SampleDesc.Count = 1;
        d.BindFlags = bind;
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(S_OK, m_pDevice->CreateTexture2D(&d, nullptr, &t));
        return t;
    }

    tfRecordingLog m_Log;
    ID3D11Device* m_pDevice = nullptr;
    mgStats* m_pStats = nullptr;
    DeviceContext* m_pContext = nullptr;
};
} // namespace

TEST_F(DeviceContextTest, DrawsAreCountedAsTrianglesWhateverTheTopology)
{
    struct Case
    {
        const char* m_pName;
        void (*m_pDraw)(DeviceContext&);
        u32 m_uDraws, m_uTriangles;
    };
    // Triangles are the vertex or index count divided by three, rounded down, then multiplied by
    // the instances. Five indices give 1 and six over 10 instances give 2 * 10 = 20. Two vertices
    // over 9 instances give 0 and not 18 / 3 = 6, so the division has to come before the
    // multiplication. The auto and indirect draws carry no vertex count on the CPU side and leave
    // both counters alone.
    const Case cases[] = {
        {"DrawIndexed", [](DeviceContext& c) { c.DrawIndexed(5, 0, 0); }, 1, 1},
        {"DrawIndexedInstanced", [](DeviceContext& c) { c.DrawIndexedInstanced(6, 10, 0, 0, 0); }, 1, 20},
        {"Draw", [](DeviceContext& c) { c.Draw(7, 0); }, 1, 2},
        {"DrawInstanced", [](DeviceContext& c) { c.DrawInstanced(2, 9, 0, 0); }, 1, 0},
        {"DrawAuto", [](DeviceContext& c) { c.DrawAuto(); }, 0, 0},
        {"DrawInstancedIndirect", [](DeviceContext& c) { c.DrawInstancedIndirect(nullptr, 0); }, 0, 0},
        {"DrawIndexedInstancedIndirect", [](DeviceContext& c) { c.DrawIndexedInstancedIndirect(nullptr, 0); }, 0, 0},
    };
    for (const Case& c : cases)
    {
        m_pStats->ResetCounters();
        tfD3D11ClearCallLog();
        m_pContext->SetPrimitiveTopology(2); // a line list counts triangles too
        c.m_pDraw(*m_pContext);
        EXPECT_EQ(c.m_uDraws, m_pStats->m_uDrawCallCount) << c.m_pName;
        EXPECT_EQ(c.m_uTriangles, m_pStats->m_uTriangleCount) << c.m_pName;
        // The row's name is also the name looked up in the call log, so it must match the context
        // method exactly. This holds for the uncounted draws too: they still reach the context.
        EXPECT_EQ(1u, tfD3D11CountCalls(c.m_pName)) << "one context call";
    }
}

TEST_F(DeviceContextTest, TopologyOutsideOneToFiveSetsNothing)
{
    const u32 topologies[] = {0, 6, 100};
    m_pContext->SetPrimitiveTopology(5);
    for (u32 t : topologies)
    {
        m_pContext->SetPrimitiveTopology(t);
        // The log is not cleared in the loop. The one call is the valid topology 5 set before it,
        // and it stays at one as long as each bad value is dropped.
        EXPECT_EQ(1u, tfD3D11CountCalls("IASetPrimitiveTopology")) << t;
    }
    D3D11_PRIMITIVE_TOPOLOGY bound = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    m_pContext->GetDX11DeviceContext()->IAGetPrimitiveTopology(&bound);
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, bound);
}

TEST_F(DeviceContextTest, MapTypesOutsideOneToFiveBecomeZero)
{
    D3D11_BUFFER_DESC desc{64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateBuffer(&desc, nullptr, &buffer));
    struct Case
    {
        u32 m_uType;
        s64 m_iPassed;
        bool m_bData;
    };
    // Types 7 and 0 both arrive as 0, which Map refuses with E_INVALIDARG, and MapBuffer then
    // returns null. Type 4 is D3D11_MAP_WRITE_DISCARD, which a dynamic buffer with write access
    // accepts, so it passes unchanged.
    const Case cases[] = {{7, 0, false}, {0, 0, false}, {4, 4, true}};
    for (const Case& c : cases)
    {
        tfD3D11ClearCallLog();
        void* data = m_pContext->MapBuffer(buffer, c.m_uType, 0);
        EXPECT_EQ(c.m_bData, data != nullptr) << c.m_uType;
        // The log is fetched before UnmapBuffer runs, so it holds the Map call alone. The size is
        // asserted because the entry is read by index right after.
        const std::vector<tfD3D11Call> log = tfD3D11GetCallLog();
        ASSERT_EQ(1u, log.size());
        EXPECT_STREQ("Map", log[0].m_pCall);
        EXPECT_EQ(c.m_iPassed, log[0].m_aArgs[1]);
        EXPECT_EQ(c.m_bData ? S_OK : E_INVALIDARG, log[0].m_Result);
        if (data)
            m_pContext->UnmapBuffer(buffer, 0);
    }
    buffer->Release();
}

TEST_F(DeviceContextTest, NullClearsMakeNoCallAndTargetsComeWithoutReference)
{
    const f32 red[4] = {1, 0, 0, 1};
    m_pContext->ClearRenderTarget(nullptr, red);
    m_pContext->ClearDepthStencil(nullptr, 1.f, 0);
    m_pContext->Clear(red, 1.f, 0); // nothing bound: only the two getters run
    EXPECT_EQ(0u, tfD3D11CountCalls("ClearRenderTargetView"));
    EXPECT_EQ(0u, tfD3D11CountCalls("ClearDepthStencilView"));

    ID3D11Texture2D* colour = Target(D3D11_BIND_RENDER_TARGET, DXGI_FORMAT_R8G8B8A8_UNORM);
    ID3D11Texture2D* depth = Target(D3D11_BIND_DEPTH_STENCIL, DXGI_FORMAT_D24_UNORM_S8_UINT);
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateRenderTargetView(colour, nullptr, &rtv));
    ASSERT_EQ(S_OK, m_pDevice->CreateDepthStencilView(depth, nullptr, &dsv));
    m_pContext->SetRenderTarget(rtv, dsv);
    // Counted once the views are bound. The getters and Clear have to ask the context for its
    // views, which adds references, so an equal count afterwards shows that they gave them back.
    const int live = tfD3D11GetLiveObjectCount();
    EXPECT_EQ(rtv, m_pContext->GetRenderTarget(0));
    // Slot 3 is a valid index with nothing bound, so it gives null quietly, unlike index 4 further
    // down, which also raises an assert.
    EXPECT_EQ(nullptr, m_pContext->GetRenderTarget(3));
    EXPECT_EQ(dsv, m_pContext->GetDepthStencil());
    m_pContext->Clear(red, 1.f, 0);
    EXPECT_EQ(1u, tfD3D11CountCalls("ClearRenderTargetView"));
    EXPECT_EQ(1u, tfD3D11CountCalls("ClearDepthStencilView"));
    EXPECT_EQ(live, tfD3D11GetLiveObjectCount());

    m_Log.Clear();
    EXPECT_EQ(nullptr, m_pContext->GetRenderTarget(4)) << "only four views are read";
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));

    // Push and pop restore the pair; a pop with nothing pushed does nothing.
    m_pContext->PushRenderTarget();
    m_pContext->SetRenderTarget(nullptr, nullptr);
    m_pContext->PopRenderTarget();
    EXPECT_EQ(rtv, m_pContext->GetRenderTarget(0));
    // The push is balanced by now. Clearing here makes the extra pop answer for any
    // OMSetRenderTargets call that follows.
    tfD3D11ClearCallLog();
    m_pContext->PopRenderTarget();
    EXPECT_EQ(0u, tfD3D11CountCalls("OMSetRenderTargets"));
    // Unbinds the views before the test drops its own references; the views then go before the
    // textures they were made from.
    m_pContext->ClearState();
    for (IUnknown* o : std::initializer_list<IUnknown*>{dsv, rtv, depth, colour})
        o->Release();
}

TEST_F(DeviceContextTest, ViewportStack)
{
    const mgViewport a(0, 0, 640, 480, 0, 1), b(10, 20, 100, 50, 0.25f, 0.75f);
    m_pContext->SetViewport(a);
    // Saves a and binds b. The null push below adds an entry as well, hence a stack of 2 and two
    // pops to get back to a. The third pop finds the stack empty and must not touch the context.
    m_pContext->PushViewport(&b);
    mgViewport bound;
    m_pContext->GetViewport(bound);
    EXPECT_TRUE(b == bound);
    m_pContext->PushViewport(nullptr);
    EXPECT_EQ(2u, m_pContext->GetViewportStackSize());
    m_pContext->PopViewport();
    m_pContext->PopViewport();
    m_pContext->GetViewport(bound);
    EXPECT_TRUE(a == bound);
    tfD3D11ClearCallLog();
    m_pContext->PopViewport();
    EXPECT_EQ(0u, tfD3D11CountCalls("RSSetViewports"));
}

TEST_F(DeviceContextTest, FourDrawingThreadsNeverShareTheContext)
{
    std::vector<std::thread> threads;
    // Each draw has 3 indices, one triangle, so 4 * 3000 draws give 12000 for both counters. An
    // increment made without the lock could be lost and leave a total short.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 3000; ++i)
                m_pContext->DrawIndexed(3, 0, 0);
        });
    // The counters are read after the joins, so the checks need no lock of their own.
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(tfD3D11WasContextShared());
    EXPECT_EQ(12000u, m_pStats->m_uDrawCallCount) << "counted under the lock: nothing lost";
    EXPECT_EQ(12000u, m_pStats->m_uTriangleCount);
}
