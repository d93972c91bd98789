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
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "mgShapeCubemap.h"
#include "mgViewport.h"
#include "mmPnt.h"
#include "TestSupport/tfStringTable.h"
#include "tfD3D11Gl.h"

using namespace WrapperDx11;

namespace
{
// A quad in clip space filled with one colour, or showing a texture by its coordinates (after
// kFxPixelCommon).
const char* const kFxPixelQuad = R"(
float4 Colour;
Texture2D Source;
float4 Fill(VOut i) : SV_Target { return Colour; }
float4 Show(VOut i) : SV_Target { return Source.Sample(Point, i.Uv); }
technique11 fill { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Fill(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 show { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Show(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

// Fixture for the tests that draw a textured or filled quad. The base supplies the targets, the
// read back and the effect loading, while this class owns one effect whose two techniques, fill
// and show, are chosen by name for each draw.
class mgGlPixelTest : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    mgGlPixelTest() : mgGlPixelTestOn<mgEngineTest>(u"mgGlPixelTest") {}
    void TearDown() override
    {
        // The effect is released while the engine is still up. As a plain member it would
        // otherwise live until the fixture object is destroyed, which is after TearDown has run.
        m_pEffect.reset();
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }

    // A test must call this before DrawQuad, which dereferences m_pEffect without a check. The
    // quad source is appended to kFxPixelCommon because it uses VS, VOut, Point and the two states
    // without declaring them.
    void LoadQuadEffect()
    {
        m_pEffect = LoadPixelEffect("mgGlPixelTest", std::string(kFxPixelCommon) + kFxPixelQuad);
        ASSERT_TRUE(m_pEffect && m_pEffect->GetFX());
    }
    // The edges are in clip space, from -1 to 1 with y pointing up, so (-1, 0, 0, 1) is the top
    // left quarter of the target and (-1, -1, 1, 1) is all of it.
    void DrawQuad(const char* technique, f32 left, f32 bottom, f32 right, f32 top)
    {
        mgGlPixelTestOn<mgEngineTest>::DrawQuad(*m_pEffect, technique, left, bottom, right, top);
    }

    EffectPtr m_pEffect;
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
    // The rows share one target and their order matters. The third asks for no clear and so must
    // still find the colour left by the second, not its own green.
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
        // Read gives one entry per pixel row, so the outer size is the height and a pixel is
        // addressed as [y][x].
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
    // In the 4 x 4 target this quad covers columns 0 and 1 of rows 0 and 1. The other twelve
    // pixels keep the blue of the clear.
    DrawQuad("fill", -1, 0, 0, 1);
    source->EndScene();

    auto shown = MakeTarget(8, 8, DXGI_FORMAT_UNKNOWN);
    shown->SetClearColor(mgColor(0, 0, 0, 255));
    shown->BeginScene(nullptr, true, false, false);
    m_pEffect->SetTexture("Source", source);
    DrawQuad("show", -1, -1, 1, 1);
    // Source is set back to an empty pointer so that the effect does not go on naming the texture
    // as its input after this draw.
    m_pEffect->SetTexture("Source", boost::shared_ptr<Texture>());
    shown->EndScene();

    const auto pixels = Read(*shown);
    ASSERT_EQ(pixels.size(), 8u);
    // Each source texel covers 2 x 2 pixels here, so the red 2 x 2 corner grows to 4 x 4. Point
    // sampling keeps the border sharp, which lets the colours be compared exactly. A picture
    // flipped in either direction would put the red in another quarter and fail.
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y][x], x < 4 && y < 4 ? "255,0,0,255" : "0,0,255,255") << x << "," << y;
}

TEST_F(mgGlPixelTest, TheCubeMapViewShowsEachSliceWhereItsCentreDirectionPoints)
{
    // The custom deleter pairs OX_DELETE with OX_NEW, since the pointer's default would be a plain
    // delete.
    boost::shared_ptr<CubeTexture> cube(OX_NEW(24) CubeTexture(), [](CubeTexture* p) { OX_DELETE(p); });
    ASSERT_TRUE(cube->Create(4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, TextureUsage_RENDERTARGET));
    // Slices +X, -X, +Y, -Y, +Z, -Z.
    const f32 colours[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    // Every face is cleared through its own view with a different colour, none of them the grey of
    // the target's clear. A face drawn in the wrong cell, or a cell left empty, therefore shows up
    // as a wrong colour.
    for (u32 slice = 0; slice < 6; ++slice)
        m_pEngine->GetDeviceContext()->ClearRenderTarget(cube->GetFaceRenderTargetView(slice), colours[slice]);

    // 300 x 400 pixels divide into 3 columns and 4 rows of square cells, the grid on which the
    // unfolded cube is laid out.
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
    // The faces form a cross: column 1 holds +Z, +Y, -Z and -Y from top to bottom, and row 1 holds
    // -X, +Y and +X from left to right. With the six empty cells the table covers all twelve.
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
            // The strict comparison keeps the lower axis on a tie. The directions in the table
            // have one non-zero component each, so no tie arises.
            for (u32 c = 1; c < 3; ++c)
                if (std::abs(cell.dir[c]) > std::abs(cell.dir[axis]))
                    axis = c;
            // Slices come in pairs per axis, the positive one first. For {0, 0, -1} the axis is 2
            // and the sign adds 1, giving slice 5, whose colour reads as 255,0,255,255.
            const f32* colour = colours[axis * 2 + (cell.dir[axis] < 0 ? 1 : 0)];
            expected =
                Text((u32)(colour[0] * 255), (u32)(colour[1] * 255), (u32)(colour[2] * 255), (u32)(colour[3] * 255));
        }
        // One pixel at the centre stands for the cell, away from the borders where neighbours
        // meet. Cell 1,2 is read at row 250, column 150.
        EXPECT_EQ(pixels[cell.row * 100 + 50][cell.column * 100 + 50], expected)
            << "cell " << cell.column << "," << cell.row;
    }
}
