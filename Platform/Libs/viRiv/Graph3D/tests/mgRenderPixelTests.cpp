// Render textures and the cube-map view drawn for real on the GL back end and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CubeTexture.h"
#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "Surface.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineTestFixture.h"
#include "mgRenderTextureDx.h"
#include "mgShapeCubemap.h"
#include "mgViewport.h"
#include "mmPnt.h"
#include "TestSupport/tfStringTable.h"
#include "tfD3D11Gl.h"

using namespace WrapperDx11;

namespace
{
// A quad in clip space filled with one colour, or showing a texture by its coordinates.
const char* const kFxPixelQuad = R"(
float4 Colour;
Texture2D Source;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
struct VOut { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; };
VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.Pos = float4(p, 1); o.Uv = uv; return o; }
float4 Fill(VOut i) : SV_Target { return Colour; }
float4 Show(VOut i) : SV_Target { return Source.Sample(Point, i.Uv); }
technique11 fill { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Fill(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 show { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Show(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

class mgGlPixelTest : public mgEngineTest
{
protected:
    mgGlPixelTest() : mgEngineTest(u"mgGlPixelTest") {}
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        std::string why;
        if (!tfD3D11GlAvailable(&why))
            GTEST_SKIP() << "no OpenGL here: " << why;
        ASSERT_STREQ(tfD3D11SelectBackend("gl"), "gl");
        m_bGl = true;
        m_uGlErrors = tfD3D11GlErrorCount();
        tfEnsureStringTable(); // vertex buffer names are interned
        mgEngineTest::SetUp();
    }
    void TearDown() override
    {
        if (!m_bGl)
            return;
        m_pEffect.reset();
        m_pDeclaration = oxRefPtr<VertexDeclaration>();
        mgEngineTest::TearDown();
        EXPECT_EQ(tfD3D11GlErrorCount(), m_uGlErrors) << "GL errors during the test";
        tfD3D11SelectBackend("null");
    }

    static boost::shared_ptr<mgRenderTextureDx> MakeTarget(u32 w, u32 h, DXGI_FORMAT depth)
    {
        boost::shared_ptr<mgRenderTextureDx> t(OX_NEW(24) mgRenderTextureDx(),
                                               [](mgRenderTextureDx* p) { OX_DELETE(p); });
        EXPECT_TRUE(t->Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, depth));
        return t;
    }
    // Level 0 as rows of "r,g,b,a" texts, top row first.
    static std::vector<std::vector<std::string>> Read(const Texture& t)
    {
        std::vector<std::vector<std::string>> out;
        SurfacePtr s = t.ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!s || !s->Map(m) || !m.pData)
            return out;
        for (u32 y = 0; y < t.GetHeight(); ++y)
        {
            out.emplace_back();
            const uint8_t* row = static_cast<const uint8_t*>(m.pData) + (size_t)y * m.RowPitch;
            for (u32 x = 0; x < t.GetWidth(); ++x)
                out.back().push_back(Text(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]));
        }
        s->Unmap();
        return out;
    }
    static std::string Text(u32 r, u32 g, u32 b, u32 a)
    {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a);
    }
    void LoadQuadEffect()
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("mgGlPixelTest_" + std::to_string(::getpid()) + ".fx");
        std::ofstream(path) << kFxPixelQuad;
        m_pEffect = m_pEngine->GetEffectFactory()->Create(oxString(path.string().c_str()), ShaderDx11::shdFXMacroPtr());
        std::filesystem::remove(path);
        ASSERT_TRUE(m_pEffect && m_pEffect->GetFX());
        m_pDeclaration = oxRefPtr<VertexDeclaration>(OX_NEW(1) VertexDeclaration());
        m_pDeclaration->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
        m_pDeclaration->AddElement(VertexType_FLOAT2, VertexUsage_TEXCOORD);
    }
    // The clip-space rectangle (left, bottom) to (right, top); texture coordinates 0 to 1 from its
    // top left corner.
    void DrawQuad(const char* technique, f32 left, f32 bottom, f32 right, f32 top)
    {
        const f32 v[6 * 5] = {left, top,    0, 0, 0, right, top, 0, 1, 0, left,  bottom, 0, 0, 1,
                              left, bottom, 0, 0, 1, right, top, 0, 1, 0, right, bottom, 0, 1, 1};
        boost::shared_ptr<VertexBuffer> vb = VertexBuffer::s_Create(6, 20, "PixelQuad", v, false, false);
        ASSERT_TRUE(vb);
        DeviceContext* context = m_pEngine->GetDeviceContext();
        context->ApplyRenderStates();
        context->SetVertexBuffer(0, *vb, 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        ASSERT_EQ(m_pEffect->SetTechnique(technique), S_OK);
        const u32 passes = m_pEffect->Begin();
        for (u32 pass = 0; pass < passes; ++pass)
        {
            m_pEffect->BeginPass(pass, m_pDeclaration.Get());
            context->Draw(6, 0);
        }
    }

    bool m_bGl = false;
    uint64_t m_uGlErrors = 0;
    EffectPtr m_pEffect;
    oxRefPtr<VertexDeclaration> m_pDeclaration;
};
} // namespace

TEST_F(mgGlPixelTest, BeginSceneClearsTheWholeTargetOnlyWhenAsked)
{
    auto target = MakeTarget(8, 4, DXGI_FORMAT_D24_UNORM_S8_UINT);
    // A small viewport does not limit the clear; without clearColour the last content stays.
    const mgViewport corner(0, 0, 2, 2, 0, 1);
    struct Row
    {
        mgColor colour;
        bool clear;
        const mgViewport* viewport;
        const char* expected;
    };
    const Row rows[] = {{mgColor(255, 0, 0, 255), true, nullptr, "255,0,0,255"},
                        {mgColor(10, 128, 250, 64), true, &corner, "10,128,250,64"},
                        {mgColor(0, 255, 0, 255), false, nullptr, "10,128,250,64"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        target->SetClearColor(row.colour);
        target->BeginScene(row.viewport, row.clear, true, false);
        target->EndScene();
        const auto pixels = Read(*target);
        ASSERT_EQ(pixels.size(), 4u);
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 8; ++x)
                EXPECT_EQ(pixels[y][x], row.expected) << x << "," << y;
    }
}

TEST_F(mgGlPixelTest, ARenderTextureDrawnIntoIsSampledAsDrawn)
{
    LoadQuadEffect();
    // Source: blue, its top left quarter red; shown through the whole of a larger target.
    auto source = MakeTarget(4, 4, DXGI_FORMAT_UNKNOWN);
    source->SetClearColor(mgColor(0, 0, 255, 255));
    source->BeginScene(nullptr, true, false, false);
    const f32 red[4] = {1, 0, 0, 1};
    m_pEffect->SetFloatVector("Colour", red, 4);
    DrawQuad("fill", -1, 0, 0, 1);
    source->EndScene();

    auto shown = MakeTarget(8, 8, DXGI_FORMAT_UNKNOWN);
    shown->SetClearColor(mgColor(0, 0, 0, 255));
    shown->BeginScene(nullptr, true, false, false);
    m_pEffect->SetTexture("Source", source);
    DrawQuad("show", -1, -1, 1, 1);
    m_pEffect->SetTexture("Source", boost::shared_ptr<Texture>());
    shown->EndScene();

    const auto pixels = Read(*shown);
    ASSERT_EQ(pixels.size(), 8u);
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y][x], x < 4 && y < 4 ? "255,0,0,255" : "0,0,255,255") << x << "," << y;
}

TEST_F(mgGlPixelTest, TheCubeMapViewShowsEachSliceWhereItsCentreDirectionPoints)
{
    boost::shared_ptr<CubeTexture> cube(OX_NEW(24) CubeTexture(), [](CubeTexture* p) { OX_DELETE(p); });
    ASSERT_TRUE(cube->Create(4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, TextureUsage_RENDERTARGET));
    // Slices +X, -X, +Y, -Y, +Z, -Z.
    const f32 colours[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    for (u32 slice = 0; slice < 6; ++slice)
        m_pEngine->GetDeviceContext()->ClearRenderTarget(cube->GetFaceRenderTargetView(slice), colours[slice]);

    auto target = MakeTarget(300, 400, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(20, 20, 20, 255));
    target->BeginScene(nullptr, true, false, false);
    mgShapeCubemap view;
    ASSERT_TRUE(view.Init());
    view.Draw(P2f(0.f, 0.f), P2f(300.f, 400.f), 0.5f, cube);
    target->EndScene();
    const auto pixels = Read(*target);
    ASSERT_EQ(pixels.size(), 400u);

    // Cells of 100 x 100; the direction at each face cell's centre, the empty cells keep the clear.
    struct Cell
    {
        u32 column, row;
        bool face;
        f32 dir[3];
    };
    const Cell cells[] = {{1, 0, true, {0, 0, 1}},  {1, 2, true, {0, 0, -1}}, {0, 1, true, {-1, 0, 0}},
                          {2, 1, true, {1, 0, 0}},  {1, 1, true, {0, 1, 0}},  {1, 3, true, {0, -1, 0}},
                          {0, 0, false, {0, 0, 0}}, {2, 0, false, {0, 0, 0}}, {0, 2, false, {0, 0, 0}},
                          {2, 2, false, {0, 0, 0}}, {0, 3, false, {0, 0, 0}}, {2, 3, false, {0, 0, 0}}};
    for (const Cell& cell : cells)
    {
        std::string expected = "20,20,20,255";
        if (cell.face)
        {
            // The slice a direction selects: its largest axis, then its sign.
            u32 axis = 0;
            for (u32 c = 1; c < 3; ++c)
                if (std::abs(cell.dir[c]) > std::abs(cell.dir[axis]))
                    axis = c;
            const f32* colour = colours[axis * 2 + (cell.dir[axis] < 0 ? 1 : 0)];
            expected =
                Text((u32)(colour[0] * 255), (u32)(colour[1] * 255), (u32)(colour[2] * 255), (u32)(colour[3] * 255));
        }
        EXPECT_EQ(pixels[cell.row * 100 + 50][cell.column * 100 + 50], expected)
            << "cell " << cell.column << "," << cell.row;
    }
}
