// The full-screen quad drawn for real on the GL back end: it covers the whole bound target with
// texture coordinates from the top left, it is rewritten only when the target size changes,
// and it draws nothing before Init or after Exit.
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "Shader.h"
#include "dgFullScreenQuadCtrl.h"
#include "mgEngineDx.h"
#include "mgGlPixelFixture.h"
#include "mgShaderTestFixture.h"
#include "tfD3D11Control.h"

namespace
{
// The texture coordinate as red and green, blue full.
const char* const kFxQuad = R"(
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
struct VOut { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; };
VOut VS(float4 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.Pos = p; o.Uv = uv; return o; }
float4 PS(VOut i) : SV_Target { return float4(i.Uv, 1, 1); }
technique11 tUv { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

// Each test gets a new controller that has not been initialised; the tests call Init themselves,
// which lets one of them look at the state before it.
class FullScreenQuadTest : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    FullScreenQuadTest() : mgGlPixelTestOn<mgShaderTest>(u"FullScreenQuadTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgShaderTest>::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the shader is created.
        if (IsSkipped())
            return;
        const std::string name = WriteShader("dgFullScreenQuad", kFxQuad);
        m_pShader.reset(OX_NEW(25) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        m_pShader->Create(oxString(name.c_str()), oxString(), false);
        // A failed assertion leaves SetUp early with m_pQuad still null; gtest then does not run
        // the test body.
        ASSERT_TRUE(m_pShader->GetEffect());
        ASSERT_TRUE(SUCCEEDED(m_pShader->GetEffect()->SetTechnique("tUv")));
        dgFullScreenQuadCtrl::s_Create();
        m_pQuad = dgFullScreenQuadCtrl::s_GetInstance();
    }
    void TearDown() override
    {
        // The controller goes first, then the fixture's shader, and the base last. gtest runs
        // TearDown after a skipped or failed SetUp too, so this line is also reached when s_Create
        // never ran.
        dgFullScreenQuadCtrl::s_Destroy();
        m_pShader.reset();
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
    static size_t CountDraws()
    {
        // The quad is two triangles without indices, hence 6 vertices; the count leaves out draws
        // of another size.
        size_t draws = 0;
        for (const tfD3D11Call& c : tfD3D11GetCallLog())
            if (std::string(c.m_pCall) == "Draw" && c.m_aArgs[0] == 6)
                ++draws;
        return draws;
    }

    ShaderDx11::ShaderPtr m_pShader;
    dgFullScreenQuadCtrl* m_pQuad = nullptr;
};
} // namespace

TEST_F(FullScreenQuadTest, TheQuadFillsTheFrameWithCoordinatesFromTheTopLeft)
{
    // Width and height differ, so swapped axes would give wrong coordinates.
    const u32 w = 64, h = 48;
    m_pQuad->Init();
    // SetShader has to follow Init, because a shader given earlier is not kept.
    m_pQuad->SetShader(m_pShader);
    auto target = MakeTarget(w, h, DXGI_FORMAT_UNKNOWN);
    // Blue and alpha are cleared to 0 while the quad writes 255, so an uncovered pixel fails
    // wherever it is.
    target->SetClearColor(mgColor(0, 0, 0, 0));
    target->BeginScene(nullptr, true, true, false);
    EXPECT_TRUE(m_pQuad->Render(nullptr));
    target->EndScene();
    const auto pixels = Read(*target);
    // Stops here on a wrong row count, since the loops below index the rows directly.
    ASSERT_EQ(h, pixels.size());
    u32 wrong = 0;
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            // Interpolated at the pixel centre: u = (x + 0.5) / w, v = (y + 0.5) / h.
            const int r = (int)((x + 0.5f) / w * 255.f + 0.5f), g = (int)((y + 0.5f) / h * 255.f + 0.5f);
            // Pixel (0, 0) should read about 2,3,255,255: 0.5 / 64 * 255 is 1.99 and 0.5 / 48 *
            // 255 is 2.66, each rounded. The -1 start values make text that cannot be parsed count
            // as wrong.
            int pr = -1, pg = -1, pb = -1, pa = -1;
            sscanf(pixels[y][x].c_str(), "%d,%d,%d,%d", &pr, &pg, &pb, &pa);
            // One step of tolerance allows for rounding in the back end. wrong++ is reached only
            // on a mismatch, so all of them are counted but only the first eight are printed.
            if ((std::abs(pr - r) > 1 || std::abs(pg - g) > 1 || pb != 255 || pa != 255) && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << " instead of about " << r << ","
                              << g << ",255,255";
        }
    EXPECT_EQ(0u, wrong);
    EXPECT_EQ((s32)w, m_pQuad->GetBatch()->GetLastWidth());
    EXPECT_EQ((s32)h, m_pQuad->GetBatch()->GetLastHeight());
}

TEST_F(FullScreenQuadTest, TheVerticesAreWrittenOncePerTargetSize)
{
    m_pQuad->Init();
    m_pQuad->SetShader(m_pShader);
    struct Row
    {
        // m_uWrites is the running total since Init, not the writes of that row.
        u32 m_uWidth, m_uHeight, m_uWrites;
    };
    // A new size rewrites the quad, the same size again does not.
    const Row rows[] = {{32, 32, 1}, {32, 32, 1}, {16, 8, 2}, {16, 8, 2}, {32, 32, 3}};
    // Each row has a new target, so it is the size and not the target that decides. Going back to
    // 32 x 32 writes again, because only the last size is remembered.
    for (const Row& row : rows)
    {
        auto target = MakeTarget(row.m_uWidth, row.m_uHeight, DXGI_FORMAT_UNKNOWN);
        target->BeginScene(nullptr, true, true, false);
        EXPECT_TRUE(m_pQuad->Render(nullptr));
        target->EndScene();
        EXPECT_EQ(row.m_uWrites, m_pQuad->GetBatch()->GetWriteCount()) << row.m_uWidth << "x" << row.m_uHeight;
    }
    // The six vertices: corners (0, 1, 2) and (0, 2, 3) in clip space at depth 0.5.
    const dgFullScreenQuad& quad = m_pQuad->GetBatch()->GetRecords().front();
    // Columns are x, y, u, v. Clip y points up and v points down, so the bottom-left corner (-1,
    // -1) has v = 1.
    const f32 expected[6][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0},
                                {-1, -1, 0, 1}, {1, 1, 1, 0},  {1, -1, 1, 1}};
    for (int i = 0; i < 6; ++i)
    {
        // Exact comparison works because these values are all exactly representable as floats.
        EXPECT_EQ(expected[i][0], quad.m_aVertices[i].m_aPos[0]) << i;
        EXPECT_EQ(expected[i][1], quad.m_aVertices[i].m_aPos[1]) << i;
        EXPECT_EQ(0.5f, quad.m_aVertices[i].m_aPos[2]) << i;
        EXPECT_EQ(1.f, quad.m_aVertices[i].m_aPos[3]) << i;
        EXPECT_EQ(expected[i][2], quad.m_aVertices[i].m_aUv[0]) << i;
        EXPECT_EQ(expected[i][3], quad.m_aVertices[i].m_aUv[1]) << i;
    }
}

TEST_F(FullScreenQuadTest, WithoutRenderTargetZeroTheSizeIsZeroAndTheQuadIsStillDrawn)
{
    m_pQuad->Init();
    m_pQuad->SetShader(m_pShader);
    DeviceContext* device = mgEngineDx::s_GetInstance()->GetDeviceContext();
    device->SetRenderTarget(nullptr, nullptr);
    ASSERT_EQ(nullptr, device->GetRenderTarget(0));
    // Cleared after the target is unbound, so that only the calls made by Render are counted.
    tfD3D11ClearCallLog();
    EXPECT_TRUE(m_pQuad->Render(nullptr));
    EXPECT_EQ(1u, CountDraws());
    EXPECT_EQ(0, m_pQuad->GetBatch()->GetLastWidth());
    EXPECT_EQ(0, m_pQuad->GetBatch()->GetLastHeight());
    // The first Render writes the vertices even at size 0 x 0; a last size of zero must not be
    // taken to mean that nothing has changed.
    EXPECT_EQ(1u, m_pQuad->GetBatch()->GetWriteCount());
}

TEST_F(FullScreenQuadTest, BeforeInitAndAfterExitNothingHappens)
{
    auto target = MakeTarget(16, 16, DXGI_FORMAT_UNKNOWN);
    target->BeginScene(nullptr, true, true, false);
    // Cleared once for the whole sequence: of the four Render calls below only the third draws,
    // which gives the single draw expected at the end.
    tfD3D11ClearCallLog();
    m_pQuad->SetShader(m_pShader);
    EXPECT_FALSE(m_pQuad->Render(nullptr));
    EXPECT_EQ(nullptr, m_pQuad->GetBatch());
    m_pQuad->Init();
    // The shader given before Init was not kept: nothing to draw with.
    EXPECT_FALSE(m_pQuad->Render(nullptr));
    m_pQuad->SetShader(m_pShader);
    EXPECT_TRUE(m_pQuad->Render(nullptr));
    m_pQuad->Exit();
    EXPECT_EQ(nullptr, m_pQuad->GetBatch());
    EXPECT_EQ(nullptr, m_pQuad->GetRenderer());
    EXPECT_FALSE(m_pQuad->Render(nullptr));
    target->EndScene();
    EXPECT_EQ(1u, CountDraws());
    // The controller's own count outlives Exit and leaves out the calls that returned false.
    EXPECT_EQ(1u, m_pQuad->GetDrawCount());
}
