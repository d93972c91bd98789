// The Gaussian blur: its kernel-size rules, its tap offsets and weights, and its two passes drawn
// for real on the GL back end through the full-screen quad with Data/Shader/GaussianBlur.fx.
#include <cmath>
#include <string>
#include <vector>

#include "Effect.h"
#include "Parser.h"
#include "Shader.h"
#include "TestSupport/tfRecordingLog.h"
#include "dgFullScreenQuadCtrl.h"
#include "mgEngineDx.h"
#include "mgGlPixelFixture.h"
#include "mgShaderTestFixture.h"
#include "ppBlur.h"
#include "ppPostProcessManager.h"
#include "ppPostProcessParam.h"

namespace
{
// A minimal effect that passes positions through and paints white. Culling and depth are off, so
// neither the winding nor the depth of the quad can reject it.
const char* const kFxWhite = R"(
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 tWhite { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

// Gives each test a fresh manager, blur and full-screen quad on top of the pixel fixture. The log
// records asserts, so a test can check that a call reported exactly what it should.
class BlurTest : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    BlurTest() : mgGlPixelTestOn<mgShaderTest>(u"BlurTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgShaderTest>::SetUp();
        // A skipped test creates none of the singletons, and m_pBlur stays null.
        if (IsSkipped())
            return;
        // The creators are registered before anything compiles the blur shader, because ppBlur
        // looks for its "BlurWeights" parameter as the type registered here.
        ppPostProcessManager::RegisterParameters();
        dgFullScreenQuadCtrl::s_Create();
        dgFullScreenQuadCtrl::s_GetInstance()->Init();
        ppPostProcessManager::s_Create();
        m_pBlur = ppPostProcessManager::s_GetInstance()->GetBlur();
    }
    void TearDown() override
    {
        ppPostProcessManager::s_Destroy();
        dgFullScreenQuadCtrl::s_Destroy();
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
    // The red channels of the texture, row by row.
    static std::vector<std::vector<int>> Reds(const WrapperDx11::Texture& texture)
    {
        std::vector<std::vector<int>> out;
        for (const auto& row : Read(texture))
        {
            out.emplace_back();
            // std::stoi stops at the first character that is not part of the number, so only the
            // leading channel of the pixel's text is read.
            for (const std::string& pixel : row)
                out.back().push_back(std::stoi(pixel));
        }
        return out;
    }
    // Rounds to the nearest byte: 0.39894 gives 101.73 and so 102.
    static int Byte(f32 value) { return (int)std::lround(value * 255.f); }

    tfRecordingLog m_Log;
    ppBlur* m_pBlur = nullptr;
};
} // namespace

TEST_F(BlurTest, KernelSizesAreOddAndAtMostFifteen)
{
    struct Row
    {
        u32 m_uSize;
        u32 m_uKernel;
        const char* m_szAssert; // expected assertion text, or null
    };
    // Each bad size breaks just one rule: 14 is even but below the maximum, 21 is too large but
    // odd. The rows share one blur, so the first two also start from a kernel that is already 15.
    const Row rows[] = {
        {14, 15, "impair only"}, {21, 15, "Kernel max..."}, {5, 5, nullptr},
        {4, 5, "impair only"},   {1, 1, nullptr},           {15, 15, nullptr},
    };
    EXPECT_EQ(15u, m_pBlur->GetKernelSize());
    EXPECT_STREQ("15", m_pBlur->GetKernelSizeText());
    for (const Row& row : rows)
    {
        m_Log.Clear();
        m_pBlur->SetKernelSize(row.m_uSize);
        EXPECT_EQ(row.m_uKernel, m_pBlur->GetKernelSize()) << row.m_uSize;
        EXPECT_EQ(std::to_string(row.m_uKernel), m_pBlur->GetKernelSizeText()) << row.m_uSize;
        if (row.m_szAssert)
            EXPECT_EQ(1u, m_Log.CountAsserts(row.m_szAssert)) << row.m_uSize;
        else
            EXPECT_EQ(0u, m_Log.CountAsserts()) << row.m_uSize;
    }
}

TEST_F(BlurTest, OnlyANewKernelSizeRecompilesTheShader)
{
    // The first Update compiles the shader; before it there is none, and a new size would not
    // compile anything.
    m_pBlur->Update();
    ASSERT_TRUE(m_pBlur->GetShader());
    ASSERT_TRUE(m_pBlur->GetParam()) << "GaussianBlur declares a BlurWeights parameter";
    const u32 compiles = m_pBlur->GetCompileCount();
    const ShaderDx11::Shader* first = m_pBlur->GetShader().get();
    // 15 is the size the constructor set, so this returns early, while sigma and step merely mark
    // the arrays as stale.
    m_pBlur->SetKernelSize(15);
    m_pBlur->SetSigma(2.f);
    m_pBlur->SetStep(0.5f);
    EXPECT_EQ(compiles, m_pBlur->GetCompileCount());
    EXPECT_EQ(first, m_pBlur->GetShader().get());
    // With a shader present the new size recompiles at once, without waiting for Update, and
    // leaves sigma and step alone.
    m_pBlur->SetKernelSize(5);
    EXPECT_EQ(compiles + 1, m_pBlur->GetCompileCount());
    ASSERT_TRUE(m_pBlur->GetParam());
    EXPECT_EQ(2.f, m_pBlur->GetSigma());
    EXPECT_EQ(0.5f, m_pBlur->GetStep());
}

TEST_F(BlurTest, TapsRunFromTheCentreThenUpThenDown)
{
    struct Row
    {
        u32 m_uCount;
        f32 m_fSigma, m_fStep;
        std::vector<f32> m_vDeltas, m_vWeights;
    };
    // The last row shows sigma at work: 1 / sqrt(2 pi * 4) is 0.19947, and one step away exp(-1/8)
    // brings it down to 0.17603. The step changes the offsets but not the weights, which count
    // distance in whole steps.
    const Row rows[] = {
        {5, 1.f, 0.25f, {0.f, 0.25f, 0.5f, -0.25f, -0.5f}, {0.39894f, 0.24197f, 0.05399f, 0.24197f, 0.05399f}},
        {1, 1.f, 1.f, {0.f}, {0.39894f}},
        {3, 2.f, 1.f, {0.f, 1.f, -1.f}, {0.19947f, 0.17603f, 0.17603f}},
    };
    for (const Row& row : rows)
    {
        f32 deltas[ppCMaxKernelSize] = {}, weights[ppCMaxKernelSize] = {};
        ppBlur::s_ComputeDeltaUVs(deltas, row.m_uCount, row.m_fStep);
        ppBlur::s_ComputeWeights(weights, row.m_uCount, row.m_fSigma);
        for (u32 i = 0; i < row.m_uCount; ++i)
        {
            EXPECT_FLOAT_EQ(row.m_vDeltas[i], deltas[i]) << row.m_uCount << " tap " << i;
            EXPECT_NEAR(row.m_vWeights[i], weights[i], 1e-5f) << row.m_uCount << " tap " << i;
        }
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// A single white pixel makes the blur write its own kernel into the image, so every pixel can be
// compared with a product of two weights.
TEST_F(BlurTest, AWhiteDotBlurredWithKernelFiveReadsBackTheGaussianWeights)
{
    const u32 size = 16, centre = 8;
    auto target = MakeTarget(size, size, DXGI_FORMAT_UNKNOWN);
    auto scratch = MakeTarget(size, size, DXGI_FORMAT_UNKNOWN);
    WrapperDx11::EffectPtr white = LoadEffect("ppWhite", kFxWhite);
    ASSERT_TRUE(white);
    target->SetClearColor(mgColor(0, 0, 0, 0));
    target->BeginScene(nullptr, true, false, false);
    // The one pixel (8, 8) of the 16 x 16 target.
    DrawQuad(*white, "tWhite", 0.f, -0.125f, 0.125f, 0.f);
    target->EndScene();
    // Confirms that the dot landed on the expected pixel before the blur is judged by it.
    ASSERT_EQ(255, Reds(*target)[centre][centre]);

    m_pBlur->SetKernelSize(5);
    // One step is 1/16 in texture coordinates, exactly one texel, so every tap reads a single
    // pixel. Sigma keeps its default of 1, which the weights below assume.
    m_pBlur->SetStep(1.f / size);
    m_pBlur->Render(target, scratch);
    const f32 g[3] = {0.39894f, 0.24197f, 0.05399f};
    const auto blurred = Reds(*target);
    const auto horizontal = Reds(*scratch);
    u32 wrong = 0;
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x)
        {
            // Kernel five reaches two pixels each way, so from distance 3 on the expected value is
            // 0. At the centre the scratch should read 102 and the target 0.39894 squared times
            // 255, about 41.
            const int dx = std::abs((int)x - (int)centre), dy = std::abs((int)y - (int)centre);
            const f32 gx = dx < 3 ? g[dx] : 0.f, gy = dy < 3 ? g[dy] : 0.f;
            // The scratch holds the horizontal pass: the dot's row only.
            const int h = Byte(dy == 0 ? gx : 0.f), v = Byte(gx * gy);
            // One level of difference is allowed for rounding. The counter rises on every
            // mismatch, but only the first eight are printed.
            if ((std::abs(horizontal[y][x] - h) > 1 || std::abs(blurred[y][x] - v) > 1) && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": scratch " << horizontal[y][x] << " (" << h
                              << "), target " << blurred[y][x] << " (" << v << ")";
        }
    EXPECT_EQ(0u, wrong);
    EXPECT_EQ(nullptr, m_pBlur->GetParam()->GetTexture()) << "the input is released after the passes";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// A single tap has no neighbours to mix in, so each pass just multiplies the image by the centre
// weight.
TEST_F(BlurTest, KernelOneScalesTheImageTwice)
{
    auto target = MakeTarget(8, 8, DXGI_FORMAT_UNKNOWN);
    auto scratch = MakeTarget(8, 8, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(200, 200, 200, 200));
    // The empty scene is enough to fill the target with its clear colour.
    target->BeginScene(nullptr, true, false, false);
    target->EndScene();
    m_pBlur->SetKernelSize(1);
    m_pBlur->Render(target, scratch);
    // 200 * 0.39894 rounds to 80. The second pass starts from that stored byte, not from the exact
    // product, and so gives 32.
    const int once = (int)std::lround(200 * 0.39894f);
    for (const auto& row : Reds(*scratch))
        for (int red : row)
            EXPECT_NEAR(once, red, 1);
    for (const auto& row : Reds(*target))
        for (int red : row)
            EXPECT_NEAR(std::lround(once * 0.39894f), red, 1);
}

TEST_F(BlurTest, WithoutTheFullScreenQuadNothingIsDrawn)
{
    auto target = MakeTarget(4, 4, DXGI_FORMAT_UNKNOWN);
    auto scratch = MakeTarget(4, 4, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(200, 0, 0, 255));
    target->BeginScene(nullptr, true, false, false);
    target->EndScene();
    // The quad goes after the target has been filled, and TearDown then calls s_Destroy a second
    // time.
    dgFullScreenQuadCtrl::s_Destroy();
    // Both passes still begin and end their targets, so an unchanged 200 also shows that the
    // passes clear nothing.
    m_pBlur->Render(target, scratch);
    for (const auto& row : Reds(*target))
        for (int red : row)
            EXPECT_EQ(200, red);
}
