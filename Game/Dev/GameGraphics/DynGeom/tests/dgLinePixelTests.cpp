// Lines and arrows drawn for real on the GL back end through the game's "Shape" effect into a
// 64 x 64 target seen from above (world x to the right, y down, one unit a pixel) and read
// back: 51 line quads in two chunks through the shared index buffer, the colour running from
// the first to the second one, and an arrow whose tail fades in, whose body is a band of the
// atlas and whose scaled head narrows to its tip on the first point.
#include <algorithm>
#include <memory>
#include <sstream>

#include "Shader.h"
#include "dgArrowManager.h"
#include "dgLineRendererFactory.h"
#include "dgRainbowArrow.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"

namespace
{
const char* const kClear = "0,0,0,0";

class LinesPixel : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    LinesPixel() : mgGlPixelTestOn<mgShaderTest>(u"LinesPixelTest") {}
    void TearDown() override
    {
        dgArrowManager::Destroy();
        dgLineRendererFactory::Destroy();
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }

    // Clears, places the pixel space through the engine's view and projection, draws and reads.
    template <class TDraw>
    std::vector<std::vector<std::string>> Frame(TDraw draw)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        mmMatrix44 projection;
        projection.SetZero();
        projection.m[0] = 1.f / 32.f;  // clip x = x / 32 - 1
        projection.m[5] = -1.f / 32.f; // clip y = 1 - y / 32
        projection.m[12] = -1.f;
        projection.m[13] = 1.f;
        projection.m[14] = 0.5f;
        projection.m[15] = 1.f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        mgDevCtx()->ApplyRenderStates();
        draw();
        target->EndScene();
        return Read(*target);
    }
    static u32 Red(const std::string& pixel) { return (u32)std::stoul(pixel.substr(0, pixel.find(','))); }

    mgRenderContext m_Context;
};
class ArrowsPixel : public LinesPixel
{};
} // namespace

TEST_F(LinesPixel, FiftyOneLinesInTwoChunksCoverTheirRowsInTheirColours)
{
    dgLineRendererFactory* factory = dgLineRendererFactory::Create();
    std::unique_ptr<dgLineRenderer, void (*)(dgLineRenderer*)> renderer(
        factory->CreateRenderer("Shape", "tShape", "", ""), [](dgLineRenderer* p) { OX_DELETE(p); });
    ASSERT_TRUE(renderer);
    const dgTexRect whole{0.f, 0.f, 1.f, 1.f};
    auto colour = [](u32 row) { return mgColor((u8)(row * 5), (u8)(255 - row * 5), 7); };
    const auto pixels = Frame([&] {
        for (u32 row = 0; row < 51; ++row)
        {
            dgLineQuad* quad = renderer->Draw();
            ASSERT_NE(nullptr, quad);
            const f32 y = (f32)row + 0.5f;
            dgLineRendererFactory::AddLineQuad(quad->m_aVertices, P3f(0, y, 0), P3f(64, y, 0), 1.f, colour(row),
                                               colour(row), 0.f, whole, P3f(0, 0, 1));
        }
        EXPECT_EQ(2u, renderer->Render(&m_Context));
        renderer->Reset();
    });
    ASSERT_EQ(64u, pixels.size());
    EXPECT_EQ(2, renderer->GetChunkCount());
    u32 wrong = 0;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            const mgColor c = colour(y);
            const std::string expected = y < 51 ? Text(c.r, c.g, c.b, 255) : kClear;
            if (pixels[y][x] != expected && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << " instead of " << expected;
        }
    EXPECT_EQ(0u, wrong);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(LinesPixel, TheColourRunsFromTheFirstAtTheStartToTheSecondAtTheEnd)
{
    dgLineRendererFactory* factory = dgLineRendererFactory::Create();
    std::unique_ptr<dgLineRenderer, void (*)(dgLineRenderer*)> renderer(
        factory->CreateRenderer("Shape", "tShape", "", ""), [](dgLineRenderer* p) { OX_DELETE(p); });
    const auto pixels = Frame([&] {
        dgLineRendererFactory::AddLineQuad(renderer->Draw()->m_aVertices, P3f(0, 32, 0), P3f(64, 32, 0), 16.f,
                                           mgColor(255, 0, 0), mgColor(0, 0, 255), 0.f, dgTexRect{0, 0, 1, 1},
                                           P3f(0, 0, 1));
        renderer->Render(&m_Context);
    });
    ASSERT_EQ(64u, pixels.size());
    EXPECT_EQ(kClear, pixels[23][32]);
    EXPECT_EQ(kClear, pixels[40][32]);
    std::vector<u32> reds;
    for (u32 x = 0; x < 64; x += 9)
        reds.push_back(Red(pixels[32][x]));
    EXPECT_GT(reds.front(), 240u);
    EXPECT_LT(reds.back(), 20u);
    EXPECT_TRUE(std::is_sorted(reds.rbegin(), reds.rend())) << "red falls from the start to the end";
}

TEST_F(ArrowsPixel, AnArrowShowsItsFadingTailItsBandAndItsScaledHead)
{
    dgLineRendererFactory::Create();
    dgArrowManager* arrows = dgArrowManager::Create();
    dgRainbowArrow* arrow = arrows->CreateArrow();
    // Three flat segments from the second point (56, 32) to the first (8, 32): tail 56 to 44,
    // body 44 to 20, head 20 to 8.
    arrow->SetSegmentCount(3);
    arrow->SetArcHeight(0.f);
    arrow->SetPoints(P3f(8, 32, 0), P3f(56, 32, 0));
    arrow->SetColor(mgColor(255, 0, 0));
    arrow->SetWidth(20.f);
    arrow->SetHeadScale(2.f);
    const auto pixels = Frame([&] {
        EXPECT_EQ(1u, arrows->Render(&m_Context));
        arrows->Clear();
    });
    ASSERT_EQ(64u, pixels.size());
    // The body: the middle 60 % of the width (y 26 to 38) in the arrow's colour.
    for (u32 y : {27u, 32u, 37u})
        EXPECT_EQ("255,0,0,255", pixels[y][32]) << y;
    for (u32 y : {24u, 40u, 10u})
        EXPECT_EQ(kClear, pixels[y][32]) << y;
    // The tail: clear at its start, rising towards the body.
    EXPECT_LT(Red(pixels[32][55]), 40u);
    EXPECT_GT(Red(pixels[32][45]), 200u);
    EXPECT_LT(Red(pixels[32][55]), Red(pixels[32][50]));
    EXPECT_LT(Red(pixels[32][50]), Red(pixels[32][45]));
    // The head, twice as wide: full width at its base, only the middle near the tip.
    EXPECT_EQ("255,0,0,255", pixels[47][19]);
    EXPECT_EQ("255,0,0,255", pixels[17][19]);
    EXPECT_EQ(kClear, pixels[47][10]);
    EXPECT_EQ("255,0,0,255", pixels[32][10]);
    EXPECT_EQ(kClear, pixels[32][6]);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
