// The 2D shape drawer on the headless device: what reaches its caches and its quad, and
// drawn for real on the GL back end into a 64 x 32 target, the back buffer's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Surface.h"
#include "Texture.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgShape2D.h"
#include "mgTextureCtrl.h"
#include "mgVertexCache.h"
#include "tfD3D11Control.h"

namespace
{
// Checks the 2D shape drawer from two sides: cache vertex counts, the last quad, logged asserts
// and device call counts on one fixture, and pixels read back from a target on another that puts
// the GL pixel fixture over the same setup. Both take the shape object from the engine in SetUp.
// Textures come from Ramp or Solid, whose texels are known, so an expected value can be computed
// from a coordinate. Plain rectangles and lines are drawn between Begin and End of the shape,
// while textured rectangles are drawn directly.
class Shape2DTest : public mgEngineTest
{
protected:
    Shape2DTest() : mgEngineTest(u"Shape2DTestClass") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the engine is used.
        if (HasFatalFailure())
            return;
        m_pShape = m_pEngine->GetShape2D();
        ASSERT_NE(nullptr, m_pShape);
    }
    // A 64 x 32 texture whose texel (x, y) is (x * 4, y * 8, 200, 255).
    boost::shared_ptr<WrapperDx11::Texture> Ramp()
    {
        // With 64 columns and 32 rows the largest values are 63 * 4 = 252 and 31 * 8 = 248, so
        // both fit a byte and every texel has a colour of its own.
        auto t = m_pEngine->GetTextureCtrl()->CreateDynamicTexture(64, 32, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
        WrapperDx11::SurfacePtr s = t->ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE m{};
        // If the level can't be mapped, the texture is returned without the ramp, and the tests
        // that look at texels fail on their own comparisons.
        if (!s || !s->Map(m) || !m.pData)
            return t;
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                // Rows are stepped by RowPitch, which the device chooses and which may be larger
                // than the 64 * 4 bytes of texels in a row.
                u8* texel = static_cast<u8*>(m.pData) + y * m.RowPitch + 4 * x;
                texel[0] = (u8)(x * 4);
                texel[1] = (u8)(y * 8);
                texel[2] = 200;
                texel[3] = 255;
            }
        // The level is unmapped before the copy, since D3D11 doesn't let a mapped resource take
        // part in one. The copy then puts the written texels into level 0 of the texture.
        s->Unmap();
        s->CopyToTexture(*t, 0);
        return t;
    }

    // A 64 x 32 texture of one colour.
    boost::shared_ptr<WrapperDx11::Texture> Solid(u8 r, u8 g, u8 b)
    {
        // Same size and format as Ramp, so that swapping one for the other changes only the
        // texture bound and leaves the texture coordinates as they were.
        auto t = m_pEngine->GetTextureCtrl()->CreateDynamicTexture(64, 32, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
        WrapperDx11::SurfacePtr s = t->ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!s || !s->Map(m) || !m.pData)
            return t;
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                u8* texel = static_cast<u8*>(m.pData) + y * m.RowPitch + 4 * x;
                texel[0] = r;
                texel[1] = g;
                texel[2] = b;
                texel[3] = 255;
            }
        s->Unmap();
        s->CopyToTexture(*t, 0);
        return t;
    }

    // Taken from the engine in SetUp and not deleted by the fixture; null if SetUp stops early.
    mgShape2D* m_pShape = nullptr;
};
} // namespace

TEST_F(Shape2DTest, RectanglesFillTheCachesWithWhatTheyAskFor)
{
    const mgColor red(255, 0, 0);
    struct Case
    {
        const char* m_pName;
        // A null colour leaves that part of the rectangle out.
        const mgColor* m_pOutline;
        const mgColor* m_pFill;
        // Four sides as separate lines of two vertices give 8; the fill is two triangles of three
        // vertices, which gives 6.
        u32 m_uLineVertices;
        u32 m_uTriangleVertices;
    };
    const Case cases[] = {
        {"no colours draws nothing", nullptr, nullptr, 0, 0},
        {"outline", &red, nullptr, 8, 0},
        {"fill", nullptr, &red, 0, 6},
        {"both", &red, &red, 8, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_pShape->Begin();
        m_pShape->DrawRect(10.f, 10.f, 20.f, 5.f, 0.f, c.m_pOutline, c.m_pFill);
        EXPECT_EQ(c.m_uLineVertices, m_pShape->GetLineCache()->GetVertexCount());
        EXPECT_EQ(c.m_uTriangleVertices, m_pShape->GetTriangleCache()->GetVertexCount());
        m_pShape->End();
        // End must leave nothing to draw in the line cache, otherwise the counts of the next case
        // would include vertices of this one.
        EXPECT_FALSE(m_pShape->GetLineCache()->CanDraw());
    }
    // For a rectangle of 1 x 1 at (10, 10) all five outline points fall on that pixel: the outline
    // runs through the last pixel covered, not through the edge after it.
    P2f points[5];
    mgShape2D::s_OutlinePoints(10.f, 10.f, 1.f, 1.f, points);
    for (const P2f& p : points)
        EXPECT_TRUE(p.x == 10.f && p.y == 10.f) << p.x << "," << p.y;
}

TEST_F(Shape2DTest, TexturedRectangleCorners)
{
    auto texture = Ramp();
    ASSERT_TRUE(texture);
    // Tiled over 64 x 32 pixels: one texel per pixel, up to the last one's left edge.
    m_pShape->DrawRectTextured(P2f(0, 0), P2f(63, 31), 0.f, texture, true, nullptr);
    // This pointer is kept and read again after later draws, so the test relies on the quad being
    // rewritten in place.
    const mgShape2D::QuadVertex* q = m_pShape->GetLastQuad();
    // Strip order: top-left, bottom-left, top-right, bottom-right.
    EXPECT_FLOAT_EQ(63.f / 64.f, q[3].m_aUv[0]);
    EXPECT_FLOAT_EQ(31.f / 32.f, q[3].m_aUv[1]);
    EXPECT_FLOAT_EQ(0.f, q[0].m_aUv[0]);
    EXPECT_FLOAT_EQ(-1.f, q[0].m_aPos[0]);
    EXPECT_FLOAT_EQ(1.f, q[0].m_aPos[1]);
    EXPECT_FLOAT_EQ(1.f, q[0].m_aColour[3]) << "white without corner colours";
    m_pShape->DrawRectTextured(P2f(0, 0), P2f(63, 31), 0.f, texture, false, nullptr);
    EXPECT_FLOAT_EQ(1.f, m_pShape->GetLastQuad()[3].m_aUv[0]) << "stretched";

    const mgColor corners[4] = {mgColor(255, 0, 0), mgColor(0, 255, 0), mgColor(0, 0, 255), mgColor(0, 0, 0, 0)};
    // The corner colours are given as top-left, top-right and so on, while the strip goes down
    // before it goes right. Green, corners[1], therefore arrives in q[2].
    m_pShape->DrawRectTexturedRotated(8.f, 4.f, 16.f, 8.f, 0.5f, texture, 16.f, 8.f, 0.f, false, corners);
    // Copies 40 consecutive floats from the first position on, across the vertex borders. The
    // count depends on the layout of QuadVertex and has to follow a change to it.
    std::vector<f32> rotated(&q[0].m_aPos[0], &q[0].m_aPos[0] + 40);
    EXPECT_FLOAT_EQ(1.f, q[2].m_aColour[1]) << "the top-right corner is third in the strip";
    m_pShape->DrawRectTextured(8.f, 4.f, 16.f, 8.f, 0.5f, texture, false, corners);
    EXPECT_EQ(rotated, std::vector<f32>(&q[0].m_aPos[0], &q[0].m_aPos[0] + 40)) << "angle 0 is the plain rectangle";
    // A quarter turn about the origin takes (2, 0) to (0, 2). The angle is a rounded float, hence
    // the small tolerance.
    const P2f turned = mgShape2D::s_Rotate(P2f(2.f, 0.f), 0.f, 0.f, 1.5707963f);
    EXPECT_NEAR(0.f, turned.x, 1e-6f);
    EXPECT_NEAR(2.f, turned.y, 1e-6f);
}

TEST_F(Shape2DTest, ATexturedRectangleDrawnAgainWithTheSameVerticesIsNotCopiedAgain)
{
    auto ramp = Ramp();
    auto red = Solid(255, 0, 0);
    const mgColor blue[4] = {mgColor(0, 0, 255), mgColor(0, 0, 255), mgColor(0, 0, 255), mgColor(0, 0, 255)};
    struct Row
    {
        const char* what;
        f32 x, z;
        bool otherTexture, colours;
        // Expected number of copies, and also of maps, for the second draw of the row.
        u64 copies;
    } rows[] = {
        {"the same rectangle", 30.f, 0.f, false, false, 0},
        {"the same rectangle with another texture", 30.f, 0.f, true, false, 0},
        {"moved by one pixel", 31.f, 0.f, false, false, 1},
        {"other depth", 30.f, 0.5f, false, false, 1},
        {"corner colours", 30.f, 0.f, false, true, 1},
    };
    tfD3D11SetCallLogging(true);
    for (const Row& row : rows)
    {
        // Draws the base rectangle first in every row, so the held vertices are the same whatever
        // the previous row left behind. Its calls are then cleared from the log, and only the
        // second draw is counted.
        m_pShape->DrawRectTexturedSub(8.f, 4.f, 10.f, 6.f, 30.f, 20.f, 10.f, 6.f, 0.f, ramp, nullptr);
        tfD3D11ClearCallLog();
        m_pShape->DrawRectTexturedSub(8.f, 4.f, 10.f, 6.f, row.x, 20.f, 10.f, 6.f, row.z, row.otherTexture ? red : ramp,
                                      row.colours ? blue : nullptr);
        // Only vertices decide about a copy: another texture gives 0, while a new position, depth
        // or corner colour gives 1.
        EXPECT_EQ(row.copies, tfD3D11CountCalls("CopyResource")) << row.what;
        EXPECT_EQ(row.copies, tfD3D11CountCalls("Map")) << row.what;
        EXPECT_EQ(1u, tfD3D11CountCalls("Draw")) << row.what;
        EXPECT_EQ(1u, tfD3D11CountCalls("PSSetShaderResources")) << row.what << ": the texture is bound each time";
    }
}

TEST_F(Shape2DTest, ANegativeDepthIsReportedAndKept)
{
    auto texture = Ramp();
    const mgColor red(255, 0, 0);
    m_pShape->Begin();
    m_pShape->DrawRect(0.f, 0.f, 4.f, 4.f, -1.f, &red, &red);
    // The vertices still arrive in full, 6 and 8, so a negative depth is logged but doesn't drop
    // the shape.
    EXPECT_EQ(6u, m_pShape->GetTriangleCache()->GetVertexCount());
    EXPECT_EQ(8u, m_pShape->GetLineCache()->GetVertexCount());
    m_pShape->End();
    m_pShape->DrawRectTexturedSub(0.f, 0.f, 4.f, 4.f, 0.f, 0.f, 4.f, 4.f, -1.f, texture, nullptr);
    EXPECT_FLOAT_EQ(-1.f, m_pShape->GetLastQuad()[0].m_aPos[2]);
    for (const char* text :
         {"DrawRectPrivate() : Z is < 0 !", "DrawLine() : Z is < 0 !", "DrawRectTexturedPriv() : Z is < 0 !"})
        EXPECT_NE(nullptr, m_Log.Find(oxLogType_ASSERT, text)) << text;
    // Empties the log so that the next search can only find what the line drawn outside Begin and
    // End reports.
    m_Log.Clear();
    m_pShape->DrawLine(P2f(0, 0), P2f(1, 1), 0.f, red);
    EXPECT_NE(nullptr, m_Log.Find(oxLogType_ASSERT, "Trying to draw line without calling DrawLineBegin."));
    m_pShape->End();
}

namespace
{
typedef std::vector<std::vector<std::string>> Pixels;
const char* const k_Black = "0,0,0,255";

class Shape2DPixelTest : public mgGlPixelTestOn<Shape2DTest>
{
protected:
    // The target is cleared to opaque black, which is k_Black as text, so pixels the callback
    // doesn't touch compare equal to it. Reading waits until EndScene.
    template <class Draw>
    Pixels Drawn(Draw draw)
    {
        auto target = MakeTarget(64, 32, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        draw();
        target->EndScene();
        return Read(*target);
    }
};
} // namespace

TEST_F(Shape2DPixelTest, AFilledRectangleCoversExactlyItsPixels)
{
    const mgColor green(0, 255, 0);
    const Pixels pixels = Drawn([&] {
        m_pShape->Begin();
        m_pShape->DrawRect(10.f, 10.f, 20.f, 5.f, 0.f, nullptr, &green);
        m_pShape->End();
    });
    ASSERT_EQ(32u, pixels.size());
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            // Width 20 from x = 10 ends at column 29 and height 5 from y = 10 at row 14: the
            // centre 29.5 lies inside the right edge at 30, the centre 30.5 outside.
            const bool inside = x >= 10 && x <= 29 && y >= 10 && y <= 14;
            ASSERT_EQ(inside ? "0,255,0,255" : k_Black, pixels[y][x]) << x << "," << y;
        }
}

TEST_F(Shape2DPixelTest, ALineThroughRowCentresColoursThatRowOnly)
{
    const mgColor white(255, 255, 255);
    const Pixels pixels = Drawn([&] {
        m_pShape->Begin();
        m_pShape->DrawLine(P2f(5.f, 20.5f), P2f(40.f, 20.5f), 0.f, white);
        m_pShape->End();
    });
    ASSERT_EQ(32u, pixels.size());
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            // Row 20 is compared only between the line's ends, for columns 6 to 39; what happens
            // at the end points and beyond them in that row is left open. All other rows must stay
            // black.
            if (y == 20 && x > 5 && x < 40)
            {
                ASSERT_EQ("255,255,255,255", pixels[y][x]) << x;
            }
            else if (y != 20)
            {
                ASSERT_EQ(k_Black, pixels[y][x]) << x << "," << y;
            }
        }
}

TEST_F(Shape2DPixelTest, TexturedRectanglesMapTexelsToPixels)
{
    auto texture = Ramp();
    const Pixels sub = Drawn(
        [&] { m_pShape->DrawRectTexturedSub(8.f, 4.f, 10.f, 6.f, 30.f, 20.f, 10.f, 6.f, 0.f, texture, nullptr); });
    ASSERT_EQ(32u, sub.size());
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            const bool inside = x >= 30 && x < 40 && y >= 20 && y < 26;
            // The source rectangle starts at texel (8, 4) and the target at pixel (30, 20), so
            // pixel (39, 25) shows texel (17, 9), which is 68,72,200,255. Left of or above the
            // rectangle the unsigned subtraction may wrap, but the text is used only inside.
            const std::string texel = Text((x - 30 + 8) * 4, (y - 20 + 4) * 8, 200, 255);
            ASSERT_EQ(inside ? texel : std::string(k_Black), sub[y][x]) << x << "," << y;
        }
    const Pixels plain = Drawn([&] { m_pShape->DrawRectTextured(4.f, 4.f, 20.f, 10.f, 0.f, texture, true, nullptr); });
    const Pixels turned = Drawn(
        [&] { m_pShape->DrawRectTexturedRotated(4.f, 4.f, 20.f, 10.f, 0.f, texture, 9.f, 9.f, 0.f, true, nullptr); });
    // At angle 0 the rotation centre (9, 9) must have no effect.
    EXPECT_EQ(plain, turned);
    EXPECT_EQ(Text(0, 0, 200, 255), plain[4][4]);
}

TEST_F(Shape2DPixelTest, ARectangleDrawnAgainFromTheHeldVerticesShowsItsOwnTexture)
{
    auto ramp = Ramp();
    auto red = Solid(255, 0, 0);
    auto green = Solid(0, 255, 0);
    struct Row
    {
        f32 x;
        boost::shared_ptr<WrapperDx11::Texture> texture;
        // Text expected at the rectangle's top-left pixel, which shows source texel (8, 4); in the
        // ramp that is 32,32,200,255.
        std::string texel;
    } rows[] = {{30.f, red, Text(255, 0, 0, 255)},
                {30.f, green, Text(0, 255, 0, 255)},
                {12.f, green, Text(0, 255, 0, 255)},
                {12.f, ramp, Text(8 * 4, 4 * 8, 200, 255)}};
    // The order of the rows matters: the second and fourth repeat the position before them with
    // another texture, and the third moves the rectangle but keeps the texture. A stale texture or
    // stale vertices would show in the pixels.
    for (const Row& row : rows)
    {
        const Pixels drawn = Drawn([&] {
            m_pShape->DrawRectTexturedSub(8.f, 4.f, 10.f, 6.f, row.x, 20.f, 10.f, 6.f, 0.f, row.texture, nullptr);
        });
        ASSERT_EQ(32u, drawn.size());
        const u32 left = (u32)row.x;
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const bool inside = x >= left && x < left + 10 && y >= 20 && y < 26;
                if (!inside)
                {
                    ASSERT_EQ(std::string(k_Black), drawn[y][x]) << row.x << ": " << x << "," << y;
                }
            }
        EXPECT_EQ(row.texel, drawn[20][left]) << row.x;
    }
}
