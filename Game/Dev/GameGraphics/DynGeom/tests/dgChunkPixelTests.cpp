// Chunk renderers drawing for real on the GL back end into a 64 x 64 target, read back and
// compared pixel by pixel: sprite quads through their index buffer, billboards of which only
// the visible ones show, and two techniques drawing the same records in one frame.
#include <memory>

#include "dgDynChunkSupport.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"

namespace
{
// Fixture for the tests that compare real pixels. It supplies one render context, a helper that
// draws a frame and reads it back, and a helper that checks the result against a list of
// rectangles.
class DynChunkPixelTest : public dgTChunkTestOn<mgGlPixelTestOn<mgShaderTest>>
{
protected:
    DynChunkPixelTest() : dgTChunkTestOn<mgGlPixelTestOn<mgShaderTest>>(u"DynChunkPixelTest")
    {
        m_Context.m_uPassNumber = 1;
    }

    // Renders into a cleared 64 x 64 target and reads it back.
    template <class TDraw>
    std::vector<std::vector<std::string>> Frame(const mgColor& clear, TDraw draw)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(clear);
        target->BeginScene(nullptr, true, true, false);
        // The callback has to run between BeginScene and EndScene so that its draws land in this
        // target, and the pixels are read after the scene has ended. The tests therefore call
        // Render, and check what it returns, inside the callback.
        draw();
        target->EndScene();
        return Read(*target);
    }
    // Each pixel's expected text: the last rectangle holding its centre, else the background.
    static void ExpectRects(const std::vector<std::vector<std::string>>& pixels, const std::vector<dgTestRect>& rects,
                            const std::vector<std::string>& colours, const std::string& background)
    {
        // Guards the row indexing below. A fatal assertion leaves just this helper, so the calling
        // test carries on after it.
        ASSERT_EQ(64u, pixels.size());
        u32 wrong = 0;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                std::string expected = background;
                // Rectangles are tried in list order and a later hit replaces an earlier one. The
                // list must therefore be in drawing order, and colours needs an entry for each
                // rectangle.
                for (size_t i = 0; i < rects.size(); ++i)
                {
                    const dgTestRect& r = rects[i];
                    // A pixel is judged by its centre. For a rectangle from 4 to 20, pixel 4
                    // (centre 4.5) and pixel 19 (19.5) are inside while pixel 20 (20.5) is
                    // outside. The rectangles in these tests have whole-number edges, so no centre
                    // falls exactly on an edge.
                    if (x + 0.5f > r.m_fLeft && x + 0.5f < r.m_fRight && y + 0.5f > r.m_fTop && y + 0.5f < r.m_fBottom)
                        expected = colours[i];
                }
                // The increment sits behind the colour comparison, so wrong counts every mismatch
                // while just the first eight are printed. The check after the loops still fails on
                // the full count.
                if (pixels[y][x] != expected && wrong++ < 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << " instead of " << expected;
            }
        EXPECT_EQ(0u, wrong);
    }

    mgRenderContext m_Context;
};
} // namespace

TEST_F(DynChunkPixelTest, IndexedSpriteQuadsCoverTheirRectanglesInTheirColours)
{
    // The rectangles do not overlap, so each keeps its own colour. The last one covers the single
    // pixel 40,48, which would expose an offset of one pixel.
    const std::vector<dgTestRect> rects = {{4, 4, 20, 12, mgColor(255, 0, 0)},
                                           {30, 8, 60, 40, mgColor(0, 255, 0)},
                                           {10, 40, 26, 60, mgColor(0, 0, 255)},
                                           {40, 48, 41, 49, mgColor(255, 255, 255)}};
    dgTestSpriteRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tOne");
    // Indices for one quad are enough because no capacity is set and each sprite gets a chunk of
    // its own: four sprites end up as four chunks below.
    renderer.SetIndexBuffer(QuadIndices(1));
    const auto pixels = Frame(mgColor(9, 9, 9, 9), [&] {
        for (const dgTestRect& rect : rects)
            dgTestFill(*renderer.Draw(), rect);
        EXPECT_EQ((u32)rects.size(), renderer.Render(&m_Context));
        renderer.Reset();
    });
    ExpectRects(pixels, rects, {"255,0,0,255", "0,255,0,255", "0,0,255,255", "255,255,255,255"}, "9,9,9,9");
    EXPECT_EQ(4, renderer.GetChunkCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynChunkPixelTest, OnlyTheVisibleBillboardsOfADynamicRendererShow)
{
    struct Billboard
    {
        P3f m_Centre;
        // The expected colour follows from these two values: the first gives red, the second
        // green, and blue and alpha are full. For 0.2 and 0.6 that is 0.2 * 255 = 51 and 0.6 * 255
        // = 153.
        f32 m_fU, m_fV;
        bool m_bVisible;
        const char* m_szColour;
    };
    const Billboard billboards[] = {{P3f(12, 12, 0), 1.f, 0.f, false, "255,0,255,255"},
                                    {P3f(44, 12, 0), 0.f, 1.f, true, "0,255,255,255"},
                                    {P3f(12, 44, 0), 1.f, 1.f, false, "255,255,255,255"},
                                    {P3f(44, 44, 0), 0.2f, 0.6f, true, "51,153,255,255"}};
    dgTestBillboardRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tBillboard");
    std::vector<std::unique_ptr<dgTestBillboardShape>> shapes;
    std::vector<dgTestRect> shown;
    std::vector<std::string> colours;
    for (const Billboard& b : billboards)
    {
        shapes.push_back(std::make_unique<dgTestBillboardShape>());
        shapes.back()->SetBatch(renderer.GetBatch());
        if (b.m_bVisible)
        {
            // Half of the size 16 set below, on each side of the centre: centre 44,12 gives 36 to
            // 52 across and 4 to 20 down. The colour in this record is not used, since ExpectRects
            // takes the parallel colours list.
            shown.push_back({b.m_Centre.x - 8, b.m_Centre.y - 8, b.m_Centre.x + 8, b.m_Centre.y + 8, mgColor()});
            colours.push_back(b.m_szColour);
        }
    }
    const auto pixels = Frame(mgColor(9, 9, 9, 9), [&] {
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            shapes[i]->SetVisible(billboards[i].m_bVisible);
            // Hidden shapes are offered a record too, so a hidden billboard drawn by mistake would
            // show up as wrong pixels. Both texture corners get the same pair of values, which
            // keeps the colour constant over the quad.
            if (dgBillboardQuad* quad = shapes[i]->GetGeometryBuffer())
                quad->Set(billboards[i].m_Centre, 16.f,
                          {billboards[i].m_fU, billboards[i].m_fV, billboards[i].m_fU, billboards[i].m_fV});
        }
        EXPECT_EQ(1u, renderer.Render(&m_Context));
        renderer.Reset();
    });
    ExpectRects(pixels, shown, colours, "9,9,9,9");
    // Destroys the shapes while the renderer is still alive and before the log is checked, so a
    // report raised by their removal would be counted.
    shapes.clear();
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynChunkPixelTest, TwoTechniquesInOneFrameDrawTheSameRecordsTwice)
{
    const std::vector<dgTestRect> rects = {{8, 8, 24, 56, mgColor(102, 0, 0)}, {40, 16, 56, 32, mgColor(102, 0, 0)}};
    dgTestCircleRenderer renderer;
    renderer.SetChunkCapacity(8);
    renderer.SetShader(DynShader());
    const auto pixels = Frame(mgColor(0, 0, 0, 0), [&] {
        for (const dgTestRect& rect : rects)
            dgTestFill(*renderer.Draw(), rect);
        // The technique changes between two Render calls with no Reset in between, so the second
        // call finds the same records. The expected pixels hold 102 in both red and green, which
        // takes the result of both draws.
        renderer.SetTechniqueName("tRed");
        EXPECT_EQ(1u, renderer.Render(&m_Context));
        renderer.SetTechniqueName("tGreen");
        EXPECT_EQ(1u, renderer.Render(&m_Context));
        renderer.Reset();
    });
    ExpectRects(pixels, rects, {"102,102,0,0", "102,102,0,0"}, "0,0,0,0");
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
