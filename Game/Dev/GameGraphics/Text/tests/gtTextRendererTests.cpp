// The text renderer on the debug font: the glyph quads DrawText writes (corners, texture
// rectangle, colour), line breaks counted one by one, characters the font lacks taking no room,
// texts that add nothing, measures with and without a font, chunks of 750 glyphs reused after
// a clear, the text entries' defaults, and the letter "A" drawn for real on the GL back end.
#include <gtest/gtest.h>

#include <string>

#include "Shader.h"
#include "gtTextEntryList.h"
#include "gtTextRenderer.h"
#include "mgFontTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "oxMem.h"

namespace
{
const char* const k_szDebugFont = "Data/Fonte/debug.fnt";

// Gives each test its own renderer with the debug font loaded, without a text manager or a
// material.
class TextRenderer : public mgFontTest
{
protected:
    TextRenderer() : mgFontTest(u"TextRenderer") {}
    void SetUp() override
    {
        mgFontTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pRenderer = std::make_unique<gtTextRenderer>();
        m_pRenderer->LoadFont(k_szDebugFont, 0);
        ASSERT_NE(nullptr, m_pRenderer->GetFont()) << k_szDebugFont;
        m_pRenderer->GetMaxCharSize(m_uMaxWidth, m_uLine);
        ASSERT_GT(m_uLine, 0u);
        // Drops whatever the setup logged, so a test starts with an empty log.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The renderer goes first, as it holds a pointer to a font it does not own.
        m_pRenderer.reset();
        mgFontTest::TearDown();
    }
    // The glyph's size and texture rectangle as the font gives them.
    struct GlyphBox
    {
        f32 w, h, uMin, vMin, uMax, vMax;
    };
    // Works out the expected box from the font alone, independently of DrawText, so the two can be
    // compared.
    GlyphBox Box(char16_t c) const
    {
        mgFontDx& font = *m_pRenderer->GetFont();
        const FontData* glyph = font.GetCharData(c);
        // EXPECT does not stop the function, so the null glyph still has to be handled before it
        // is read.
        EXPECT_NE(nullptr, glyph);
        if (!glyph)
            return {};
        f32 size[2];
        font.GetCharSize(*glyph, 1.f, size);
        const f32 page = (f32)font.GetTextureSize();
        return {size[0],
                size[1],
                glyph->texX / page,
                glyph->texY / page,
                (glyph->texX + size[0]) / page,
                (glyph->texY + size[1]) / page};
    }
    // Corner k of a quad: vertex 0, 1, 2 or 5.
    static const gtTextVertex& Corner(const gtTextQuad& quad, s32 k)
    {
        // A quad stores its corners as 0, 1, 2, 0, 2, 3, so corner 3 is found only at vertex 5.
        static constexpr s32 k_aiVertex[4] = {0, 1, 2, 5};
        return quad.m_aVertices[k_aiVertex[k]];
    }

    std::unique_ptr<gtTextRenderer> m_pRenderer;
    u32 m_uMaxWidth = 0, m_uLine = 0;
};
} // namespace

TEST_F(TextRenderer, AGlyphQuadHasTheCornersAndRectangleOfThePen)
{
    // Four different channel values, so a swapped channel would be noticed.
    const mgColor colour(10, 20, 30, 40);
    m_pRenderer->DrawText(5.f, 40.f, 0.25f, colour, oxUniString(u"A"));
    ASSERT_EQ(1, m_pRenderer->GetQuadCount());
    const gtTextQuad& quad = *m_pRenderer->GetQuad(0);
    const GlyphBox a = Box(u'A');
    const f32 H = (f32)m_uLine;
    // The pen starts one line height above the given y.
    const f32 px = 5.f, py = 40.f - H;
    // Position x and y, then u and v, for top left, bottom left, bottom right and top right. The y
    // values are negated, so the top is the larger one, while v grows downwards on the page.
    const f32 expected[4][4] = {{px, a.h - py, a.uMin, a.vMin},
                                {px, -py, a.uMin, a.vMax},
                                {px + a.w, -py, a.uMax, a.vMax},
                                {px + a.w, a.h - py, a.uMax, a.vMin}};
    for (s32 k = 0; k < 4; ++k)
    {
        const gtTextVertex& v = Corner(quad, k);
        EXPECT_FLOAT_EQ(expected[k][0], v.m_Position.x) << k;
        EXPECT_FLOAT_EQ(expected[k][1], v.m_Position.y) << k;
        EXPECT_FLOAT_EQ(0.25f, v.m_Position.z) << k;
        EXPECT_FLOAT_EQ(expected[k][2], v.m_TexCoord.x) << k;
        EXPECT_FLOAT_EQ(expected[k][3], v.m_TexCoord.y) << k;
    }
    for (const gtTextVertex& v : quad.m_aVertices)
        EXPECT_EQ(colour, v.m_Color);
    // The two triangles are corners (0, 1, 2) and (0, 2, 3).
    for (const auto& [first, second] : {std::pair{0, 3}, std::pair{2, 4}})
    {
        const gtTextVertex &p = quad.m_aVertices[first], &q = quad.m_aVertices[second];
        EXPECT_EQ(p.m_Position, q.m_Position) << first;
        EXPECT_EQ(p.m_TexCoord, q.m_TexCoord) << first;
        EXPECT_EQ(p.m_Color, q.m_Color) << first;
    }
}

// Compares the last glyph with the first to see how far the pen travelled between them.
TEST_F(TextRenderer, LineBreaksAndUnknownCharactersMoveThePenAsCounted)
{
    const GlyphBox a = Box(u'A');
    struct Row
    {
        const char16_t* text;
        s32 quads;
        f32 secondX;     // of the last glyph, from the start x, in widths of "A"
        f32 secondLines; // lines below the first glyph
    };
    const Row rows[] = {
        {u"", 0, 0.f, 0.f},
        {u"\n", 0, 0.f, 0.f},
        {u"\r\n\n\r", 0, 0.f, 0.f},
        {u"AB", 2, 1.f, 0.f},
        {u"A\nB", 2, 0.f, 1.f},
        {u"A\rB", 2, 0.f, 1.f},
        // Carriage return and line feed each count.
        {u"A\r\nB", 2, 0.f, 2.f},
        // A character the font lacks takes no room.
        {u"A\uE000B", 2, 1.f, 0.f},
        {u"\uE000\uE001", 0, 0.f, 0.f},
    };
    for (const Row& row : rows)
    {
        // Tags a failure with the length of the text, as the text itself may hold unprintable
        // characters.
        SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)).size());
        m_pRenderer->Clear();
        m_pRenderer->DrawText(3.f, 50.f, 0.f, mgColor(255, 255, 255), oxUniString(row.text));
        ASSERT_EQ(row.quads, m_pRenderer->GetQuadCount());
        // With fewer than two glyphs there is no distance to measure.
        if (row.quads < 2)
            continue;
        // Corner 1 is the bottom left, which lies exactly on the pen, so differing glyph heights
        // do not disturb the comparison.
        const gtTextVertex& first = Corner(*m_pRenderer->GetQuad(0), 1);
        const gtTextVertex& last = Corner(*m_pRenderer->GetQuad(row.quads - 1), 1);
        EXPECT_FLOAT_EQ(3.f + row.secondX * a.w, last.m_Position.x);
        // One line lower in the caller's y is one line height lower in the output's.
        EXPECT_FLOAT_EQ(first.m_Position.y - row.secondLines * (f32)m_uLine, last.m_Position.y);
    }
}

TEST_F(TextRenderer, MeasuresAndDrawingNeedAFont)
{
    // Nonzero start values show that an empty text writes 0 instead of leaving the outputs alone.
    u32 width = 7, height = 7;
    m_pRenderer->GetTextSize(oxUniString(u""), width, height);
    EXPECT_EQ(0u, width);
    EXPECT_EQ(0u, height);
    m_pRenderer->GetTextSize(oxUniString(u"AB"), width, height);
    // The width is the plain sum of the glyph widths, which matches how DrawText moves the pen.
    EXPECT_FLOAT_EQ(Box(u'A').w + Box(u'B').w, (f32)width);
    EXPECT_EQ(m_pRenderer->GetFont()->GetFontHeight(), height);
    EXPECT_GT(m_uMaxWidth, 0u);

    // A second renderer whose font fails to load; it must stay usable and do nothing.
    gtTextRenderer bare;
    bare.LoadFont("Data/Fonte/missing.fnt", 0);
    EXPECT_EQ(nullptr, bare.GetFont());
    // The outputs still hold the size of "AB" from above, so 0 here has to come from this call.
    bare.GetMaxCharSize(width, height);
    EXPECT_EQ(0u, width + height);
    bare.GetTextSize(oxUniString(u"AB"), width, height);
    EXPECT_EQ(0u, width + height);
    bare.DrawText(0.f, 0.f, 0.f, mgColor(), oxUniString(u"AB"));
    EXPECT_EQ(0, bare.GetQuadCount());
    ShaderDx11::ShaderPtr shader(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString("Text"), oxString(), false);
    // The material is kept even without a font, so a result of 0 from Render does not come from a
    // missing shader.
    bare.SetMaterial(shader);
    EXPECT_EQ(shader, bare.GetMaterial());
    EXPECT_EQ(0u, bare.Render(nullptr));
}

TEST_F(TextRenderer, GlyphsFillChunksOf750AndTheNextFrameReusesTheFirst)
{
    // One glyph more than a chunk holds, which forces a second chunk with a single quad in it.
    const std::u16string many(751, u'A');
    m_pRenderer->DrawText(0.f, 0.f, 0.f, mgColor(), oxUniString(many.c_str()));
    gtTextBatchRenderer& batch = *m_pRenderer->GetBatchRenderer();
    EXPECT_EQ(751, m_pRenderer->GetQuadCount());
    ASSERT_EQ(2, batch.GetChunkCount());
    EXPECT_EQ(750, batch.GetChunk(0)->GetBatch()->GetGeometryCount());
    EXPECT_EQ(1, batch.GetChunk(1)->GetBatch()->GetGeometryCount());
    m_pRenderer->Clear();
    // The count is 0 although both chunks still exist, since Clear rewinds the batch and keeps its
    // chunks.
    EXPECT_EQ(0, m_pRenderer->GetQuadCount());
    m_pRenderer->DrawText(0.f, 0.f, 0.f, mgColor(), oxUniString(u"AA"));
    EXPECT_EQ(2, batch.GetChunkCount()) << "no chunk is made";
    // Writing starts again at the first chunk, not after the one last used.
    EXPECT_EQ(0, batch.GetCurrentChunkIndex());
    EXPECT_EQ(2, batch.GetChunk(0)->GetBatch()->GetGeometryCount());
    // The storage keeps its full size while only two of its quads are in use.
    EXPECT_EQ(750, batch.GetChunk(0)->GetBatch()->GetGeometryCapacity());
}

// Needs no font or engine, so it runs without the fixture.
TEST(TextRendererEntries, ANewEntryCentresRaisesAndShadowsAndSetMakesItAWorldEntry)
{
    gtTextEntry entry;
    // 0x0B is centre 1, raise 2 and shadow 8. Set adds the world bit 4, which makes 0x0F.
    EXPECT_EQ(0x0B, entry.m_uFlags);
    EXPECT_EQ(mgColor(0, 0, 0, 255), entry.m_ShadowColour);
    EXPECT_EQ(0, entry.m_uSceneDepth);
    EXPECT_EQ(0.f, entry.m_Offset.x + entry.m_Offset.y);
    entry.Set(P3f(1, 2, 3), mgColor(9, 8, 7, 6), oxUniString(u"x"));
    EXPECT_EQ(0x0F, entry.m_uFlags);

    gtTextEntryList list;
    // Both bytes are above 0x7F, so treating them as signed or as UTF-8 would give other
    // characters.
    gtTextEntry& added = list.Add(P3f(4, 5, 6), mgColor(1, 2, 3, 4), "\xE9t\xE9");
    EXPECT_EQ(0x0F, added.m_uFlags);
    EXPECT_EQ(oxUniString(u"\u00E9t\u00E9"), added.m_Text) << "each byte one character code";
    // The reference is changed before the next Add, because a growing vector may move its entries.
    added.m_uFlags &= (u8)~gtTextEntry::E_RAISE;
    list.Add(P3f(7, 8, 9), mgColor(), oxUniString(u"y"));
    ASSERT_EQ(2u, list.GetEntries().size());
    // 0x0F without the raise bit 2 is 0x0D, so the change reached the stored entry and not a copy.
    EXPECT_EQ(0x0D, list.GetEntries()[0].m_uFlags) << "the caller changes the entry it was given";
    EXPECT_EQ(P3f(7, 8, 9), list.GetEntries()[1].m_Position);
    list.Clear();
    EXPECT_TRUE(list.GetEntries().empty());
}

namespace
{
// The same fixture with a render target that can be read back as pixels.
class TextRendererPixels : public mgGlPixelTestOn<TextRenderer>
{};
} // namespace

// Compares the drawn letter texel by texel with the font page, which catches a glyph that is
// shifted, flipped or scaled.
TEST_F(TextRendererPixels, TheLetterAMatchesItsGlyphTexelsOnTheFontPage)
{
    ShaderDx11::ShaderPtr shader(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString("Text"), oxString(), false);
    m_pRenderer->SetMaterial(shader);
    // The glyph's top-left corner at pixel (20, 6): drawn one line height above the given y.
    const GlyphBox a = Box(u'A');
    const f32 left = 20.f, top = 6.f;
    auto target = MakeTarget(64, 32, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(0, 0, 0, 255));
    target->BeginScene(nullptr, true, false, false);
    // DrawText takes off one line height, leaving the pen at top + a.h, the glyph's bottom edge;
    // its top is then at row 6.
    m_pRenderer->DrawText(left, top + a.h + (f32)m_uLine, 0.f, mgColor(255, 255, 255, 255), oxUniString(u"A"));
    mgRenderContext context;
    // One glyph needs one chunk, and Render returns the number of chunks drawn.
    EXPECT_EQ(1u, m_pRenderer->Render(&context));
    target->EndScene();
    const auto pixels = Read(*target);
    // Read after drawing, because a glyph may be put on the page only when it is first asked for.
    const auto page = Read(*m_pRenderer->GetFont()->GetTexture());
    ASSERT_EQ(32u, pixels.size());
    ASSERT_FALSE(page.empty());
    const FontData& glyph = *m_pRenderer->GetFont()->GetCharData(u'A');
    u32 wrong = 0, lit = 0;
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            // The right and bottom edges are left out, so the offsets used below stay within the
            // glyph's rectangle on the page.
            const bool inside = x >= left && x < left + a.w && y >= top && y < top + a.h;
            // White text over black: the texel's coverage (red) is the pixel's level.
            u32 level = 0;
            // Outside the box the expected level stays 0, so stray pixels count as wrong too.
            if (inside)
                level = (u32)std::stoul(page[glyph.texY + (u32)(y - top)][glyph.texX + (u32)(x - left)]);
            const u32 red = (u32)std::stoul(pixels[y][x]);
            lit += red > 0 ? 1 : 0;
            // One step of rounding is allowed either way. The lower bound is written as red + 1 <
            // level because level - 1 would wrap around at 0. Each mismatch is counted, but only
            // the first eight are printed.
            if ((red > level + 1 || red + 1 < level) && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << ", texel level " << level;
        }
    EXPECT_EQ(0u, wrong);
    // A blank page and a blank target would agree everywhere, so some lit pixels are required as
    // well.
    EXPECT_GT(lit, 5u) << "the letter's strokes";
}
