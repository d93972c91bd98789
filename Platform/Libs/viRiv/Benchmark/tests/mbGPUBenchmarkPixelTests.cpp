// The hardware benchmark's graphics tests drawn for real on the GL back end and read back:
// the vertex test's spheres over its red clear, the pixel tests' render texture, and the engine's states bound
// again after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceContext.h"
#include "mbBenchmarkTestFixture.h"
#include "mbGPUBenchmark.h"
#include "mgEngineDx.h"
#include "mgGlPixelFixture.h"

namespace
{
typedef std::vector<std::vector<std::string>> BenchPixels;

class GPUBenchmarkPixelTest : public mgGlPixelTestOn<BenchmarkTest>
{};
} // namespace

TEST_F(GPUBenchmarkPixelTest, TheVertexTestDrawsSixteenSpheresOverItsRedClear)
{
    // The vertex test clears and draws into the bound target: a square one, as its camera's aspect.
    auto target = MakeTarget(64, 64, DXGI_FORMAT_D24_UNORM_S8_UINT);
    mbGPUBenchmark gpu(mbTestStepping(100000000));
    target->BeginScene(nullptr, true, true, false);
    EXPECT_GT(gpu.RunVertexShader20(), 0u);
    target->EndScene();
    const BenchPixels pixels = Read(*target);
    ASSERT_EQ(64u, pixels.size());
    const std::string blue = Text(0, 0, 255, 255);
    const std::string red = Text(255, 0, 0, 255);
    // Centres 0.5 and 1.5 units off the camera's axis, 10 units away under a 45-degree field:
    // 32 +- 32 x {0.5, 1.5} / (10 tan 22.5) pixels, both ways (the sphere is 3.5 pixels wide).
    const u32 centres[4] = {20, 28, 35, 43};
    for (u32 y : centres)
        for (u32 x : centres)
            EXPECT_EQ(blue, pixels[y][x]) << x << "," << y;
    struct Point
    {
        const char* m_pName;
        u32 m_uX;
        u32 m_uY;
    };
    const Point clear[] = {
        {"top left", 0, 0},     {"top right", 63, 0},    {"bottom left", 0, 63},       {"bottom right", 63, 63},
        {"the middle", 32, 32}, {"between two", 24, 20}, {"outside the grid", 12, 20},
    };
    for (const Point& p : clear)
        EXPECT_EQ(red, pixels[p.m_uY][p.m_uX]) << p.m_pName;
}

TEST_F(GPUBenchmarkPixelTest, ThePixelTestsFillTheirRenderTextureWithTheQuadsColour)
{
    mbGPUBenchmark gpu(mbTestStepping(100000000));
    struct Case
    {
        const char* m_pName;
        u32 (mbGPUBenchmark::*m_pRun)(u32*);
        std::string m_sColour;
    };
    const Case cases[] = {
        {"pixel test 2.0", &mbGPUBenchmark::RunPixelShader20, Text(0, 255, 0, 255)},
        {"pixel test 3.0", &mbGPUBenchmark::RunPixelShader30, Text(255, 255, 255, 255)},
    };
    // The quad covers the engine's viewport (the 64 x 32 back buffer) of the 512 x 512 texture;
    // the rest keeps the clear colour.
    const mgViewport& viewport = m_pEngine->GetViewport();
    ASSERT_EQ(64.f, viewport.m_fWidth);
    ASSERT_EQ(32.f, viewport.m_fHeight);
    const std::string grey = Text(128, 128, 128, 128);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_GT((gpu.*c.m_pRun)(nullptr), 0u);
        ASSERT_NE(nullptr, gpu.GetTarget());
        const BenchPixels pixels = Read(*gpu.GetTarget());
        ASSERT_EQ((size_t)mbGPUBenchmark::k_TargetSize, pixels.size());
        for (u32 y = 0; y < mbGPUBenchmark::k_TargetSize; ++y)
            for (u32 x = 0; x < mbGPUBenchmark::k_TargetSize; ++x)
                ASSERT_EQ(x < 64 && y < 32 ? c.m_sColour : grey, pixels[y][x]) << x << "," << y;
    }
}

TEST_F(GPUBenchmarkPixelTest, EachTestLeavesTheEnginesStatesBound)
{
    // The vertex tests cull back faces and every test sets its own depth state: whatever is drawn
    // after the benchmark takes the engine's states, not the benchmark's.
    mbGPUBenchmark gpu(mbTestStepping(100000000));
    ID3D11DeviceContext* context = m_pEngine->GetDeviceContext()->GetDX11DeviceContext();
    struct Case
    {
        const char* m_pName;
        u32 (mbGPUBenchmark::*m_pRun)(u32*);
    };
    const Case cases[] = {
        {"vertex test 2.0", &mbGPUBenchmark::RunVertexShader20},
        {"vertex test 3.0", &mbGPUBenchmark::RunVertexShader30},
        {"pixel test 2.0", &mbGPUBenchmark::RunPixelShader20},
        {"pixel test 3.0", &mbGPUBenchmark::RunPixelShader30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_GT((gpu.*c.m_pRun)(nullptr), 0u);
        ID3D11RasterizerState* rasterizer = nullptr;
        ID3D11BlendState* blend = nullptr;
        ID3D11DepthStencilState* depth = nullptr;
        f32 factor[4] = {};
        UINT mask = 0, stencilRef = 0;
        context->RSGetState(&rasterizer);
        context->OMGetBlendState(&blend, factor, &mask);
        context->OMGetDepthStencilState(&depth, &stencilRef);
        EXPECT_EQ(m_pEngine->GetRasterizerState(), rasterizer);
        EXPECT_EQ(m_pEngine->GetBlendState(), blend);
        EXPECT_EQ(m_pEngine->GetDepthStencilState(), depth);
        for (IUnknown* state : {(IUnknown*)rasterizer, (IUnknown*)blend, (IUnknown*)depth})
            if (state)
                state->Release();
    }
}
