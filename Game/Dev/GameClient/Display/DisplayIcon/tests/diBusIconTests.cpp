// Bus-line badges: the background and digit quads of one badge (digit count, size, offsets),
// the grid of several badges, the colours, and the numbers a badge cannot show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <vector>

#include "TestSupport/tfStringTable.h"
#include "mgEngineDx.h"
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "mgShaderTestFixture.h"
#include "diBusIconManager.h"
#include "tfGFx.h"
#include "taNamedAtlas.h"

namespace
{
struct Quad
{
    P2f size, offset;
    mgColor colour;
    f32 u0, v0, u1, v1;
};

class BusIcon : public mgShaderTest
{
protected:
    BusIcon() : mgShaderTest(u"BusIcon") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_Log.Clear();
        m_pManager = std::make_unique<diBusIconManager>();
        ASSERT_TRUE(m_pManager->Init());
    }
    void TearDown() override
    {
        m_pManager->Exit();
        m_pManager.reset(); // its shader goes before the engine
        mgShaderTest::TearDown();
    }

    std::vector<Quad> Quads() const
    {
        std::vector<Quad> out;
        const diBusIconBatchRenderer* renderer = m_pManager->GetBatchRenderer();
        for (s32 c = 0; renderer && c < renderer->GetChunkCount() && c <= renderer->GetCurrentChunkIndex(); ++c)
            for (const dgBalloonQuad& q : renderer->GetChunk(c)->GetBatch()->GetRecords())
            {
                // Corner 0 is vertex 0 (top-left), corner 2 vertex 2 (bottom-right).
                const dgBalloonVertex& tl = q.m_aVertices[0];
                const dgBalloonVertex& br = q.m_aVertices[2];
                out.push_back(Quad{P2f(br.m_TexCoord1.x - tl.m_TexCoord1.x, tl.m_TexCoord1.y - br.m_TexCoord1.y),
                                   tl.m_TexCoord2, tl.m_Color, tl.m_TexCoord0.x, tl.m_TexCoord0.y, br.m_TexCoord0.x,
                                   br.m_TexCoord0.y});
            }
        return out;
    }
    taTextureRect Cell(s32 index) const { return m_pManager->GetAtlas()->GetTextureRect(index); }

    tfStringTableLog m_Log;
    std::unique_ptr<diBusIconManager> m_pManager;
    const P3f m_Stop{10.f, 2.f, -4.f};
    const P2f m_Size{8.f, 6.f};
};

TEST_F(BusIcon, OneBadgeHasItsBackgroundAndCentredDigits)
{
    struct Row
    {
        s32 number;
        std::vector<s32> digits;
        f32 scale;
        std::vector<f32> shifts; // in digit widths
    };
    const Row rows[] = {
        {7, {7}, 1.f, {0.f}},
        {42, {4, 2}, 0.75f, {0.5f, -0.5f}},
        {123, {1, 2, 3}, 0.5f, {1.f, 0.f, -1.f}},
        {999, {9, 9, 9}, 0.5f, {1.f, 0.f, -1.f}},
    };
    ASSERT_EQ(32u, m_pManager->GetAtlas()->GetTextureRectCount());
    for (const Row& row : rows)
    {
        m_pManager->AddIcon(m_Stop, row.number, mgColor(200, 30, 40, 255), m_Size);
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(1 + row.digits.size(), quads.size()) << row.number;
        // The background: cell 10 widened to two cells each way, full size, in the line colour.
        const taTextureRect bg = Cell(10);
        EXPECT_FLOAT_EQ(bg.m_fLeft, quads[0].u0);
        EXPECT_FLOAT_EQ(bg.m_fRight + (bg.m_fRight - bg.m_fLeft), quads[0].u1);
        EXPECT_FLOAT_EQ(bg.m_fBottom + (bg.m_fBottom - bg.m_fTop), quads[0].v1);
        EXPECT_FLOAT_EQ(m_Size.x, quads[0].size.x);
        EXPECT_FLOAT_EQ(m_Size.y, quads[0].size.y);
        EXPECT_EQ(mgColor(200, 30, 40, 255), quads[0].colour);
        for (size_t j = 0; j < row.digits.size(); ++j)
        {
            const Quad& digit = quads[1 + j];
            const f32 width = m_Size.x * row.scale;
            EXPECT_FLOAT_EQ(width, digit.size.x) << row.number;
            EXPECT_FLOAT_EQ(m_Size.y * row.scale, digit.size.y) << row.number;
            EXPECT_FLOAT_EQ(row.shifts[j] * width, digit.offset.x) << row.number << " digit " << j;
            EXPECT_FLOAT_EQ(0.f, digit.offset.y);
            EXPECT_FLOAT_EQ(Cell(row.digits[j]).m_fLeft, digit.u0) << row.number << " digit " << j;
            EXPECT_FLOAT_EQ(Cell(row.digits[j]).m_fTop, digit.v0);
            EXPECT_EQ(mgColor(255, 255, 255, 255), digit.colour);
        }
        m_pManager->Render(nullptr);
        EXPECT_TRUE(Quads().empty()) << "the batch is emptied after each frame";
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(BusIcon, SeveralBadgesStandInAGrid)
{
    struct Row
    {
        std::vector<s32> numbers;
        std::vector<P2f> offsets; // in badge sizes, per badge index
    };
    const Row rows[] = {
        {{3, 4}, {{0.f, 0.f}, {0.f, 2.f}}},
        {{3, 4, 5}, {{-1.f, 0.f}, {1.f, 0.f}, {-1.f, 2.f}}},
        {{1, 2, 3, 4, 5}, {{-1.f, 0.f}, {1.f, 0.f}, {-1.f, 2.f}, {1.f, 2.f}, {-1.f, 4.f}}},
        // One badge stands alone (the grid would have no column).
        {{6}, {{0.f, 0.f}}},
    };
    for (const Row& row : rows)
    {
        oxVector<s32> numbers;
        oxVector<mgColor> colours;
        for (size_t b = 0; b < row.numbers.size(); ++b)
        {
            numbers.push_back(row.numbers[b]);
            colours.push_back(mgColor((u8)(10 * b), 100, 50, 128));
        }
        m_pManager->AddIcons(m_Stop, numbers, colours, m_Size);
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(2 * row.numbers.size(), quads.size());
        // Drawn from the last badge to the first, background then digit.
        for (size_t k = 0; k < row.numbers.size(); ++k)
        {
            const size_t b = row.numbers.size() - 1 - k;
            const Quad& background = quads[2 * k];
            const Quad& digit = quads[2 * k + 1];
            EXPECT_FLOAT_EQ(row.offsets[b].x * m_Size.x, background.offset.x) << row.numbers.size() << " / " << b;
            EXPECT_FLOAT_EQ(row.offsets[b].y * m_Size.y, background.offset.y) << row.numbers.size() << " / " << b;
            EXPECT_FLOAT_EQ(background.offset.x, digit.offset.x);
            EXPECT_FLOAT_EQ(background.offset.y, digit.offset.y);
            // Alpha below 255 reaches the background unchanged; the digit stays opaque white.
            EXPECT_EQ(mgColor((u8)(10 * b), 100, 50, 128), background.colour);
            EXPECT_EQ(mgColor(255, 255, 255, 255), digit.colour);
        }
        m_pManager->Render(nullptr);
    }
}

TEST_F(BusIcon, NumbersABadgeCannotShowAreRefused)
{
    struct Row
    {
        s32 number;
        size_t quads;
        size_t errors;
    };
    const Row rows[] = {
        {-1, 1, 0},   // a background without digits
        {1000, 0, 1}, // four digits
        {-7, 0, 1},   // would split as a huge unsigned number
        {0, 2, 0},    // asserted, then drawn as "0"
    };
    for (const Row& row : rows)
    {
        m_Log.Clear();
        m_pManager->AddIcon(m_Stop, row.number, mgColor(1, 2, 3, 255), m_Size);
        EXPECT_EQ(row.quads, Quads().size()) << row.number;
        EXPECT_EQ(row.errors, m_Log.Count(oxLogType_ERROR)) << row.number;
        m_pManager->Render(nullptr);
    }
    EXPECT_NE(nullptr, m_Log.FindAssert("[diBusIconManager] Bus Line number must be > 0"));
}

class BusIconPixels : public mgGlPixelTestOn<BusIcon>
{};

// Badge "7" of 24 x 24 pixels at the middle of a 64 x 64 target: the line colour around the
// digit, the white top stroke of the seven, the clear texels beside the digit in the colour.
TEST_F(BusIconPixels, BadgeSevenIsItsLineColourAroundAWhiteDigit)
{
    mmMatrix44 identity;
    identity.SetIdentity();
    m_pEngine->SetViewMatrix(identity);
    m_pEngine->SetProjMatrix(identity);
    auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(0, 0, 0, 255));
    target->BeginScene(nullptr, true, false, false);
    m_pManager->AddIcon(P3f(0.f, 0.f, 0.5f), 7, mgColor(200, 30, 40, 255), P2f(24.f, 24.f));
    m_pManager->Render(nullptr);
    target->EndScene();
    const auto pixels = Read(*target);
    ASSERT_EQ(64u, pixels.size());
    const std::string line = Text(200, 30, 40, 255), white = Text(255, 255, 255, 255), black = Text(0, 0, 0, 255);
    // The badge spans pixels 20 to 43 each way; its cell's top stroke is texel rows 4 to 7 of
    // 32, x 8 to 23: pixel rows 23 and 24, columns 27 to 36.
    for (u32 x = 27; x < 37; ++x)
        EXPECT_EQ(white, pixels[24][x]) << x;
    // Left of the digit's box (texel columns 0 to 7) and below the seven's top bar on its left.
    for (u32 y = 21; y < 43; ++y)
        EXPECT_EQ(line, pixels[y][21]) << y;
    EXPECT_EQ(line, pixels[36][28]);
    // Outside the badge: the clear colour.
    for (u32 i = 0; i < 64; ++i)
    {
        EXPECT_EQ(black, pixels[i][10]) << i;
        EXPECT_EQ(black, pixels[10][i]) << i;
        EXPECT_EQ(black, pixels[i][50]) << i;
    }
}

// The interface draws its movies after the badges, through the same device: a movie's
// rectangle must not draw the badge batch's first quad, its background, over its digit again.
TEST_F(BusIconPixels, AMovieDrawnAfterTheBadgesLeavesTheirDigitsWhite)
{
    const std::filesystem::path movie = std::filesystem::temp_directory_path() / "tf_badge_then_movie.txt";
    {
        std::ofstream out(movie);
        out << "movie 64 64\nshape panel 0 0 64 64\n";
    }
    GFxRendererD3D11* renderer = GFxRendererD3D11::CreateRenderer();
    ASSERT_TRUE(renderer->SetDependentVideoMode(m_pEngine->GetDX11Device()));
    auto* config = new GFxRenderConfig(renderer, 0);
    GFxLoader loader(false, false, nullptr);
    auto* opener = new GFxFileOpener();
    loader.SetState(GFxState_FileOpener, opener);
    loader.SetState(GFxState_RenderConfig, config);
    opener->Release();
    config->Release();
    GFxMovieDef* def = loader.CreateMovie(movie.string().c_str());
    ASSERT_NE(nullptr, def);
    GFxMovieView* view = def->CreateInstance(true);
    ASSERT_NE(nullptr, view);

    mmMatrix44 identity;
    identity.SetIdentity();
    m_pEngine->SetViewMatrix(identity);
    m_pEngine->SetProjMatrix(identity);
    auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(0, 0, 0, 255));
    target->BeginScene(nullptr, true, false, false);
    // Half-opaque like the game's badges: a second background over the digit shows.
    m_pManager->AddIcon(P3f(0.f, 0.f, 0.5f), 7, mgColor(200, 30, 40, 230), P2f(24.f, 24.f));
    m_pManager->Render(nullptr);
    view->Display();
    target->EndScene();
    const auto pixels = Read(*target);
    ASSERT_EQ(64u, pixels.size());
    const std::string white = Text(255, 255, 255, 255);
    for (u32 x = 27; x < 37; ++x)
        EXPECT_EQ(white, pixels[24][x]) << x;

    view->Release();
    def->Release();
    renderer->ReleaseResources();
    renderer->Release();
    std::filesystem::remove(movie);
}
} // namespace
