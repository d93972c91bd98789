// Font files, glyph pages, text drawing and measuring, on the headless device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Surface.h"
#include "TestSupport/tfGolden.h"
#include "Texture.h"
#include "mgFontTestFixture.h"
#include "oxMem.h"

namespace
{
// Takes bitmap fonts from a font file through glyph pages to drawn quads and measured text. Most
// tests build a small file image, load it through the font controller, then compare the glyph
// table, page texels, vertices or log records with values worked out by hand. A glyph in the table
// has no page until it is asked for or preloaded, so the order of LoadChar, GetCharData and
// DrawTxt calls decides which cell it gets. The log, the draw counters and the clock m_uNow are
// shared by the steps of a test, so they are cleared or moved just before the step being checked.
class FontTest : public mgFontTest
{
protected:
    // Reports of the engine's module as errors, with the text when given.
    bool HasError(const std::string& text = std::string()) const
    {
        // Both error types count, but only from the engine's module. Assert records do not match,
        // so tests that expect one look it up with m_Log.Find instead.
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return (r.m_iType == oxLogType_ERROR || r.m_iType == oxLogType_ERROR_BUILD) && r.m_sModule == "GRAPH3D" &&
                   (text.empty() || r.m_sText == text);
        }) > 0;
    }
    // The texel of a page as four bytes.
    static std::vector<uint8_t> Texel(const mgFontTexture& page, u32 x, u32 y)
    {
        // Reads mip 0 through an extracted surface. A failed extraction or mapping gives an empty
        // vector, which can't equal the four bytes a test expects, so the test fails instead of
        // reading through null.
        WrapperDx11::SurfacePtr s = page.m_pTexture->ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!s || !s->Map(m) || !m.pData)
            return {};
        // Rows are RowPitch bytes apart, which may be more than 4 bytes times the width. Texel (5,
        // 2) lies at 2 * RowPitch + 20.
        const uint8_t* t = static_cast<const uint8_t*>(m.pData) + (size_t)y * m.RowPitch + 4 * x;
        // The bytes are copied before Unmap because the mapped pointer is not valid after it.
        std::vector<uint8_t> out(t, t + 4);
        s->Unmap();
        return out;
    }
    // One cell per page (the cell is 40 x 40 on 64 x 64 pages), 'A' and 'B' 2 x 2.
    static mgFontFixtureFile WideCells()
    {
        mgFontFixtureFile f;
        f.m_uWidth = 4;
        f.m_uHeight = 2;
        // The cell follows the declared largest glyph, not the pictures: 64 / 40 = 1 in each
        // direction. Every glyph therefore needs a page of its own, and two letters are enough to
        // reach a page limit.
        f.m_uMaxWidth = f.m_uMaxHeight = 40;
        f.m_vGlyphs = {{u'A', {0, 0, 2, 2}}, {u'B', {2, 0, 4, 2}}};
        return f;
    }
};
} // namespace

TEST_F(FontTest, LoadsTheGlyphTableOfAFontFile)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(256u, font->GetTextureSize());
    EXPECT_EQ(1u, font->GetMaxTextures());
    EXPECT_FALSE(font->IsPreloaded());
    EXPECT_EQ(4u, font->GetFontHeight());
    EXPECT_EQ(3u, font->GetAscent());
    // The ascent scales with the height asked for: 3 * 8 / 4 = 6.
    EXPECT_EQ(6u, font->GetAscent(8));
    EXPECT_EQ(4u, font->GetMaxCharWidth());
    EXPECT_EQ(4u, font->GetMaxCharHeight());
    // Cells are 4 x 4 on a 256 x 256 page, so 256 / 4 = 64 in each direction.
    EXPECT_EQ(64u * 64u, font->GetMaxCharPerTexture());
    EXPECT_EQ(4u, font->GetGlyphCount());
    const FontData* b = font->FindChar(u'B');
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(4, b->x0);
    // The right edge is exclusive: 'B' covers columns 4 to 6 and is 7 - 4 = 3 pixels wide. Later
    // widths and texture rectangles rest on this.
    EXPECT_EQ(7, b->x1);
    EXPECT_EQ(nullptr, b->pTextureFont) << "glyphs go on pages when first asked for";
    EXPECT_EQ(nullptr, font->FindChar(u'C'));
    EXPECT_TRUE(m_pCtrl->Owns(font));
    EXPECT_FALSE(HasError());

    m_pEngine->SetFont(font);
    EXPECT_EQ(font, m_pEngine->GetFont());
    // The font is destroyed with the device, so from here the pointer must not be used; only the
    // controller and the engine are asked.
    m_pEngine->ReleaseDevice(); // fonts go with the engine's resources
    EXPECT_EQ(0u, m_pCtrl->GetFontCount());
    EXPECT_EQ(nullptr, m_pEngine->GetFont());
}

TEST_F(FontTest, BadFontFilesGiveNullAndAnError)
{
    std::vector<uint8_t> cut = mgFontFixtureFile::Small().Bytes();
    cut.resize(40); // inside the rectangle table
    std::vector<uint8_t> forged = mgFontFixtureFile::Small().Bytes();
    forged[28] = 0xFF; // a character count far past the end
    forged[29] = 0xFF;
    std::vector<uint8_t> mismatch = mgFontFixtureFile::Small().Bytes();
    // Small() has four glyphs, so a rectangle count of 3 contradicts the character count.
    mismatch[40] = 3; // the rectangle count differs from the character count
    std::vector<uint8_t> noBitmap = mgFontFixtureFile::Small().Bytes();
    // The bitmap ends the file, so losing two bytes leaves the header and both tables whole and
    // only the pixels short.
    noBitmap.resize(noBitmap.size() - 2);
    mgFontFixtureFile v2 = mgFontFixtureFile::Small();
    v2.m_uVersion = 2;
    mgFontFixtureFile flat = mgFontFixtureFile::Small();
    flat.m_uMaxHeight = 0; // a divisor of the page layout
    mgFontFixtureFile huge = mgFontFixtureFile::Small();
    // The page asked for below is 256 wide, and 256 / 300 leaves no room for even one cell in a
    // row.
    huge.m_uMaxWidth = 300; // a cell wider than the page
    const std::string root = tfTestTempRoot();
    const std::string missing = root + "/Data/Fonte/none.fnt";
    struct Case
    {
        const char* m_pName;
        std::string m_sPath;
        std::string m_sMessage; // empty: any error of the engine's module
    };
    // The bad files are written while this table is built, before any is loaded. The expected
    // messages contain full paths, so they rely on mgWriteFontFile putting its files directly
    // under the temporary root. The empty file gets the version message because it holds no
    // version to read.
    const Case cases[] = {
        {"missing", missing, "can't open file " + missing},
        {"version 2", mgWriteFontFile("v2.fnt", v2.Bytes()), "Incorrect font version, (" + root + "/v2.fnt)"},
        {"empty", mgWriteFontFile("empty.fnt", {}), "Incorrect font version, (" + root + "/empty.fnt)"},
        {"zero size", mgWriteFontFile("flat.fnt", flat.Bytes()), "mgFontDx::LoadFile() ERROR, Font size = 0"},
        {"cell past the page", mgWriteFontFile("huge.fnt", huge.Bytes()), ""},
        {"cut", mgWriteFontFile("cut.fnt", cut), ""},
        {"forged count", mgWriteFontFile("forged.fnt", forged), ""},
        {"count mismatch", mgWriteFontFile("mismatch.fnt", mismatch), ""},
        {"bitmap cut", mgWriteFontFile("nobitmap.fnt", noBitmap), ""},
        {"no name", "", "can't open file "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Without this, an error left by the previous case would satisfy a case whose expected
        // message is empty.
        m_Log.Clear();
        EXPECT_EQ(nullptr, m_pCtrl->LoadFont(c.m_sPath.c_str(), 256, 1, 1, false));
        EXPECT_TRUE(HasError(c.m_sMessage));
    }
    // A failed load must leave no half-read font registered in the controller.
    EXPECT_EQ(0u, m_pCtrl->GetFontCount());
}

TEST_F(FontTest, BadGlyphRectanglesAreLeftOutAndReported)
{
    mgFontFixtureFile f = mgFontFixtureFile::Small();
    f.m_vGlyphs.push_back({u'r', {3, 0, 1, 4}});   // reversed
    f.m_vGlyphs.push_back({u'o', {10, 0, 13, 4}}); // right of the bitmap
    f.m_vGlyphs.push_back({u'w', {0, 0, 6, 4}});   // wider than the declared largest glyph
    f.m_vGlyphs.push_back({u't', {0, 0, 2, 5}});   // below the bitmap
    mgFontDx* font = Load(f);
    ASSERT_NE(nullptr, font);
    // A bad rectangle costs only its own glyph: the load succeeds and the four good glyphs stay.
    EXPECT_EQ(4u, font->GetGlyphCount());
    for (char16_t c : {u'r', u'o', u'w', u't'})
        EXPECT_EQ(nullptr, font->FindChar(c)) << (char)c;
    // One error for each of the four glyphs left out, recognised by a part of its text.
    EXPECT_EQ(4u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("bad rectangle") != std::string::npos;
    }));
}

TEST_F(FontTest, ASecondFileKeepsTheHeightAndWidensTheCell)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    mgFontFixtureFile taller = mgFontFixtureFile::Small(6);
    taller.m_vGlyphs = {{u'C', {0, 0, 4, 4}}};
    // Loading into an existing font adds to its table. The different height is reported as an
    // assert, yet the call returns true and 'C' is kept, as the final count shows.
    EXPECT_TRUE(font->LoadFile(mgWriteFontFile("taller.fnt", taller.Bytes()).c_str()));
    EXPECT_EQ(4u, font->GetMaxCharHeight()) << "the first height is kept";
    EXPECT_NE(nullptr, m_Log.Find(oxLogType_ASSERT, "Error in mgFontDx::LoadFile -> incompatible font height"));
    mgFontFixtureFile wider = mgFontFixtureFile::Small();
    wider.m_uWidth = 16;
    wider.m_uMaxWidth = 8;
    wider.m_vGlyphs = {{u'D', {0, 0, 8, 4}}};
    EXPECT_TRUE(font->LoadFile(mgWriteFontFile("wider.fnt", wider.Bytes()).c_str()));
    EXPECT_EQ(8u, font->GetMaxCharWidth());
    // The cell is now 8 wide and still 4 high, giving 256 / 8 = 32 columns and 256 / 4 = 64 rows.
    EXPECT_EQ(64u * 32u, font->GetMaxCharPerTexture());
    // Four glyphs from the first file, plus 'C' and 'D'.
    EXPECT_EQ(6u, font->GetGlyphCount());
}

TEST_F(FontTest, AGlyphOnItsPageKeepsTheFileNibblesShiftedUp)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(font->LoadChar(u'A'));
    ASSERT_TRUE(font->LoadChar(u'B'));
    ASSERT_EQ(1u, font->GetPageCount());
    const mgFontTexture& page = *font->GetPage(0);
    // Each 4-bit value n becomes the byte n << 4, so 0xA gives 0xA0 and a full 0xF gives 0xF0, not
    // 0xFF. The coverage is in the first byte.
    EXPECT_EQ((std::vector<uint8_t>{0xA0, 0xF0, 0xF0, 0xF0}), Texel(page, 0, 0)) << "pixel 0xAFFF";
    // 'B' takes the second cell; its picture starts at bitmap column 4.
    const FontData* b = font->FindChar(u'B');
    EXPECT_EQ(4, b->texX);
    EXPECT_EQ(0, b->texY);
    // The second cell starts at page column 4, and the picture of 'B' starts at bitmap column 4
    // too, so (5, 2) names the same pixel in the page and in the file.
    const uint32_t c = mgFontFixtureFile::Coverage(5, 2);
    // A pixel without coverage is zero in all four bytes; any coverage sets the other three to
    // 0xF0.
    const uint8_t low = c ? 0xF0 : 0;
    EXPECT_EQ((std::vector<uint8_t>{(uint8_t)(c << 4), low, low, low}), Texel(page, 5, 2));
    // 'B' fills page columns 4 to 6 of a cell that runs to column 7, so this texel belongs to the
    // cell but not to the glyph.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Texel(page, 7, 0)) << "the cell beyond a narrow glyph is cleared";
}

TEST_F(FontTest, GlyphsUnusedFor5000MsGiveUpTheirCell)
{
    mgFontDx* font = Load(WideCells(), "wide.fnt", 64, 1, false);
    ASSERT_NE(nullptr, font);
    ASSERT_EQ(1u, font->GetMaxCharPerTexture());
    ASSERT_NE(nullptr, font->GetCharData(u'A'));
    // Exactly 5000 ms is the boundary: the glyph still holds its cell here, and the single
    // millisecond added further down frees it.
    m_uNow += 5000;
    EXPECT_FALSE(font->LoadChar(u'B')) << "A was asked for 5000 ms ago: still in use";
    // The repeated call fails as well, but must not add a second error.
    EXPECT_FALSE(font->LoadChar(u'B'));
    // Reported once (the text is drawn again each frame), as an Error: the file decides it.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "mgFontDx::LoadChar -> unable to find a free position in any texture"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    m_uNow += 1;
    EXPECT_TRUE(font->LoadChar(u'B'));
    // 'A' loses its page but stays in the table, so it can be loaded again later.
    EXPECT_EQ(nullptr, font->FindChar(u'A')->pTextureFont);
    EXPECT_NE(nullptr, font->FindChar(u'B')->pTextureFont);
    EXPECT_EQ(1u, font->GetPageCount());

    // Removes the first font's error, which has the same text as the one expected from the
    // preloaded font.
    m_Log.Clear();
    mgFontDx* preloaded = Load(WideCells(), "wide2.fnt", 64, 1, true);
    ASSERT_NE(nullptr, preloaded);
    EXPECT_NE(nullptr, preloaded->FindChar(u'A')->pTextureFont);
    EXPECT_EQ(nullptr, preloaded->FindChar(u'B')->pTextureFont) << "a full preloading font takes no cell";
    // Age does not free cells in a preloaded font: 'A' keeps the only one even after 100000 ms, so
    // 'B' still finds no place.
    m_uNow += 100000;
    EXPECT_FALSE(preloaded->LoadChar(u'B'));
    EXPECT_TRUE(HasError("mgFontDx::LoadChar -> unable to find a free position in any texture"));
}

// A font file found by fuzzing whose cells fill two 64 x 64 pages before its text is drawn: the
// glyphs left over are not drawn, with one Error; the process went on (it was ended by an
// ErrorBuild).
TEST_F(FontTest, TextNeedingMoreCellsThanThePagesHoldIsDrawnInPartWithOneError)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tfReadGolden(TF_TEST_DATA_DIR "/font_cells_fill_the_pages.fnt", bytes));
    const std::string path = mgWriteFontFile("full.fnt", bytes);
    mgFontDx* font = m_pCtrl->LoadFont(path.c_str(), 64, 0, 2, false);
    ASSERT_NE(nullptr, font);
    // Collects up to 600 characters the font really has, so that a missing glyph is due to full
    // pages and not to an unknown character. It starts at 1 because 0 would end the string.
    std::u16string text;
    for (char16_t c = 1; c < 0xFFFF && text.size() < 600; ++c)
        if (font->FindChar(c))
            text += c;
    m_Log.Clear();
    // Three frames show that the error is given once for the font's text, not once per drawing.
    for (int frame = 0; frame < 3; ++frame)
        font->DrawTxt(3.f, 5.f, 0.f, mgColor(255, 255, 255), oxUniString(text.c_str()).c_str(), 0, 0);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "mgFontDx::LoadChar -> unable to find a free position in any texture"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    EXPECT_EQ(2u, font->GetPageCount());
}

TEST_F(FontTest, DrawTxtDrawsOneQuadPerGlyphInBatchesPerPage)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    // Two pages of one cell each: 'A' and 'B' always lie on different pages, so each change of
    // letter ends a batch.
    mgFontDx* paged = Load(WideCells(), "wide.fnt", 64, 2, false);
    ASSERT_TRUE(font && paged);
    const std::string many(700, 'A');
    struct Case
    {
        const char* m_pName;
        mgFontDx* m_pFont;
        std::string m_sText;
        u32 m_uDraws;
        u32 m_uTriangles;
        u32 m_uLocks; // of the vertex buffer: one, and one more after each batch drawn before the end
    };
    // Each glyph is two triangles, so "AB" gives 4. "ABAB" changes page at every letter: 4 draws,
    // and 1 + 3 = 4 locks. "AABB" changes once: 2 draws and 2 locks. Text with nothing to draw
    // still locks the buffer once. The 700 letters share a page but not one buffer: 2 draws, 1400
    // triangles. Byte 200 must be read as unsigned, or it would not find its glyph.
    const Case cases[] = {
        {"two letters", font, "AB", 1, 4, 1},         {"control characters alone", font, "\x01\x02\x1f", 0, 0, 1},
        {"line breaks alone", font, "\r\n", 0, 0, 1}, {"unknown characters are left out", font, "AZB", 1, 4, 1},
        {"byte 200", font, "\xC8", 1, 2, 1},          {"alternating pages", paged, "ABAB", 4, 8, 4},
        {"grouped pages", paged, "AABB", 2, 8, 2},    {"a full buffer is drawn and restarted", font, many, 2, 1400, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Drawn once first: the glyphs' pages are filled then, not in the draw counted.
        EXPECT_EQ(0, c.m_pFont->DrawTxt(10.f, 20.f, 0.f, mgColor(255, 255, 255), c.m_sText.c_str(), 0, 0));
        ResetDrawn();
        tfD3D11ClearCallLog();
        EXPECT_EQ(0, c.m_pFont->DrawTxt(10.f, 20.f, 0.f, mgColor(255, 255, 255), c.m_sText.c_str(), 0, 0));
        EXPECT_EQ(c.m_uDraws, Drawn().m_uPrimitives);
        EXPECT_EQ(c.m_uTriangles, Drawn().m_uTriangles);
        // Calls are counted by name, whatever resource is mapped, so filling a page inside the
        // counted draw would spoil this number.
        EXPECT_EQ(c.m_uLocks, tfD3D11CountCalls("Map"));
    }
}

TEST_F(FontTest, DrawTxtPlacesGlyphsLineByLine)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    // The back buffer is 64 x 32: clip x = px / 32 - 1, clip y = 1 - py / 16.
    auto clipX = [](f32 px) { return px / 32.f - 1.f; };
    auto clipY = [](f32 py) { return 1.f - py / 16.f; };
    ASSERT_EQ(0, font->DrawTxt(10.f, 8.f, 0.5f, mgColor(1, 2, 3, 4), "A\r\nB", 0, 0));
    std::vector<mgFontDx::Vertex> v = Vertices(*font);
    // Six vertices per glyph: glyph n starts at vertex 6 * n, so vertex 7 is the top-left corner
    // of the second glyph.
    ASSERT_GE(v.size(), 12u);
    // Vertex 1 is a glyph's top-left corner; 'B' is two lines (8 pixels) below 'A'.
    EXPECT_FLOAT_EQ(clipX(10.f), v[1].m_aPos[0]);
    EXPECT_FLOAT_EQ(clipY(8.f), v[1].m_aPos[1]);
    EXPECT_FLOAT_EQ(clipX(10.f), v[7].m_aPos[0]);
    // '\r' and '\n' each move down one line of 4 pixels: 8 + 2 * 4 = 16.
    EXPECT_FLOAT_EQ(clipY(16.f), v[7].m_aPos[1]);
    EXPECT_FLOAT_EQ(0.5f, v[0].m_aPos[2]);
    EXPECT_FLOAT_EQ(1.f, v[0].m_aPos[3]);
    EXPECT_EQ(mgColor(1, 2, 3, 4), v[0].m_Colour);

    // Double height: quads twice the size, the same texture rectangles, the same line advance.
    ASSERT_EQ(0, font->DrawTxt(10.f, 8.f, 0.f, mgColor(), "A\nA", 8, 0));
    // In a quad, vertex 0 lies on the bottom edge and vertex 2 on the right. At height 8 the
    // factor is 8 / 4 = 2, so 'A' reaches x = 10 + 8 and y = 8 + 8, while the next line starts at
    // 8 + 4 because the advance is not scaled.
    std::vector<mgFontDx::Vertex> d = Vertices(*font);
    EXPECT_FLOAT_EQ(clipX(18.f), d[2].m_aPos[0]) << "8 wide";
    EXPECT_FLOAT_EQ(clipY(16.f), d[0].m_aPos[1]) << "8 tall";
    EXPECT_FLOAT_EQ(clipY(12.f), d[7].m_aPos[1]) << "the next line 4 pixels down";
    EXPECT_FLOAT_EQ(4.f / 256.f, d[2].m_aUv[0]);
    EXPECT_FLOAT_EQ(4.f / 256.f, d[0].m_aUv[1]);

    // Flag 8: every character, control characters included, is the asterisk glyph.
    ResetDrawn();
    ASSERT_EQ(0, font->DrawTxt(0.f, 0.f, 0.f, mgColor(), "A\x01", 0, mgFontDx::E_FLAG_PASSWORD));
    EXPECT_EQ(4u, Drawn().m_uTriangles);
    f32 star[4];
    // Asked after the drawing, which put the star on a page; GetCharUV gives zeros for a glyph
    // that has none.
    font->GetCharUV(*font->FindChar(u'*'), star);
    std::vector<mgFontDx::Vertex> s = Vertices(*font);
    EXPECT_FLOAT_EQ(star[0], s[0].m_aUv[0]);
    EXPECT_FLOAT_EQ(star[0], s[6].m_aUv[0]);
    EXPECT_FLOAT_EQ(clipX(2.f), s[6].m_aPos[0]) << "the second star follows the first";
}

TEST_F(FontTest, WithoutFontHeightNothingIsDrawnOrMeasured)
{
    mgFontFixtureFile f = mgFontFixtureFile::Small();
    // A zero font height does not stop the load, unlike a zero largest glyph height. Drawing and
    // measuring refuse it instead.
    f.m_uFontHeight = 0;
    mgFontDx* font = Load(f);
    ASSERT_NE(nullptr, font);
    ResetDrawn();
    EXPECT_EQ(E_FAIL, font->DrawTxt(0.f, 0.f, 0.f, mgColor(), "AB", 0, 0));
    u32 size[2] = {7, 7};
    EXPECT_EQ(E_FAIL, font->GetTxtExtent(u"AB", size, 0, 0, false));
    EXPECT_EQ(0u, Drawn().m_uPrimitives);
    EXPECT_NE(nullptr, m_Log.Find(oxLogType_ASSERT, "Error in mgFontDx::DrawTxt -> invalid FontHeight = 0"));
}

TEST_F(FontTest, TextExtents)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    struct Case
    {
        const char16_t* m_pText;
        u32 m_uHeight;
        u32 m_uMaxChars;
        bool m_bPassword;
        u32 m_uWidth;
        u32 m_uLines;
    };
    // 'A' is 4 wide, 'B' 3 and the asterisk 2. At height 6 the width 7 * 6 / 4 = 10.5 is cut to
    // 10. A limit of 0 characters means no limit; 1 measures 'A' alone. Password text is two
    // asterisks, 2 + 2 = 4. Several lines give the widest one, here "BB" with 6, and "\r\n" counts
    // as two breaks, so three lines. Control and unknown characters add no width, and empty text
    // is still one line high.
    const Case cases[] = {
        {u"AB", 0, 0, false, 7, 1},     {u"AB", 8, 0, false, 14, 1},    {u"AB", 6, 0, false, 10, 1},
        {u"AB", 0, 1, false, 4, 1},     {u"AB", 0, 0, true, 4, 1},      {u"A\nBB", 0, 0, false, 6, 2},
        {u"A\r\nB", 0, 0, false, 4, 3}, {u"A\x01Z", 0, 0, false, 4, 1}, {u"", 0, 0, false, 0, 1},
    };
    for (const Case& c : cases)
    {
        u32 size[2] = {99, 99};
        ASSERT_EQ(0, font->GetTxtExtent(c.m_pText, size, c.m_uHeight, c.m_uMaxChars, c.m_bPassword));
        EXPECT_EQ(c.m_uWidth, size[0]) << c.m_uHeight << " " << c.m_uMaxChars;
        // The height is 4 per line even when 8 or 6 was asked for, matching the unscaled line
        // advance of DrawTxt.
        EXPECT_EQ(4u * c.m_uLines, size[1]);
    }
    EXPECT_NE(nullptr,
              m_Log.Find(oxLogType_ASSERT, "Error in mgFontDx::GetTxtExtent -> Unknown character, Unicode value = 90"));
    u32 size[2];
    EXPECT_EQ(E_FAIL, font->GetTxtExtent(nullptr, size, 0, 0, false));
    // Offset 2 and length 1 select the second 'A', 4 wide. In the next call offset 1 and length 2
    // pass the end of the two-character text, so the width is 0 and an assert is logged.
    font->GetTxtSize(size, oxUniString(u"ABAB"), 0, 2, 1);
    EXPECT_EQ(4u, size[0]);
    font->GetTxtSize(size, oxUniString(u"AB"), 0, 1, 2);
    EXPECT_EQ(0u, size[0]);
    EXPECT_NE(nullptr,
              m_Log.Find(oxLogType_ASSERT, "mgFontDx::GetTxtSize() ERROR, invalid parameters: Offset or Length"));
}

TEST_F(FontTest, GlyphTextureRectangles)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    // Starts at ones so that the zeros expected next must have been written by GetCharUV.
    f32 uv[4] = {1, 1, 1, 1};
    font->GetCharUV(*font->FindChar(u'A'), uv);
    EXPECT_EQ((std::vector<f32>{0, 0, 0, 0}), std::vector<f32>(uv, uv + 4)) << "no page yet";
    EXPECT_NE(nullptr, m_Log.Find(oxLogType_ASSERT, "precondition"));
    struct Case
    {
        char16_t m_Char;
        f32 m_aUv[4];
    };
    // Loaded in this order, each into the next 4 x 4 cell.
    const Case cases[] = {
        {u'B', {0.f, 0.f, 3.f / 256, 4.f / 256}},
        {u'A', {4.f / 256, 0.f, 8.f / 256, 4.f / 256}},
        {200, {8.f / 256, 0.f, 11.f / 256, 4.f / 256}},
    };
    for (const Case& c : cases)
    {
        // GetCharData is what puts the glyph on a page; GetCharUV only reads the place. The right
        // edge follows the glyph, not the cell: 'B' ends at 3 / 256 though its cell is 4 wide.
        ASSERT_NE(nullptr, font->GetCharData(c.m_Char));
        font->GetCharUV(*font->FindChar(c.m_Char), uv);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.m_aUv[i], uv[i]) << (int)c.m_Char << " " << i;
    }
    f32 size[2];
    // 'B' is 3 x 4 pixels, doubled to 6 x 8.
    font->GetCharSize(*font->FindChar(u'B'), 2.f, size);
    EXPECT_EQ((std::vector<f32>{6.f, 8.f}), std::vector<f32>(size, size + 2));
}

TEST_F(FontTest, BuildFontWritesAFileThatReloads)
{
    const std::string root = tfTestTempRoot();
    // This font only produces the file; the result is checked on a second font loaded from it.
    mgFontDx* writer = m_pCtrl->CreateEmptyFont();
    writer->Set(256, 0, 1, false);
    const std::string path = root + "/ab.fnt";
    ASSERT_TRUE(writer->BuildFont(path.c_str(), "DejaVu Sans Mono", oxUniString(u"AB"), 16, 0));
    mgFontDx* font = m_pCtrl->LoadFont(path.c_str(), 256, 0, 1, false);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(16u, font->GetFontHeight());
    EXPECT_EQ(16u, font->GetMaxCharHeight());
    EXPECT_EQ(2u, font->GetGlyphCount());
    const FontData* a = font->FindChar(u'A');
    const FontData* b = font->FindChar(u'B');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->x1 - a->x0, b->x1 - b->x0) << "a monospaced face";
    EXPECT_EQ(a->x1 + 1, b->x0) << "one pixel between glyphs";
    EXPECT_GT(font->GetAscent(), 8u);
    // Something of each letter is covered.
    ASSERT_NE(nullptr, font->GetCharData(u'A'));
    // 'A' is the only glyph asked for so far, so it lies in the first cell and the loops can start
    // at texel (0, 0).
    WrapperDx11::SurfacePtr s = font->GetPage(0)->m_pTexture->ExtractMipLevel(0);
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_TRUE(s && s->Map(m) && m.pData);
    u32 covered = 0;
    for (u32 y = 0; y < 16; ++y)
        for (u32 x = 0; x < (u32)(a->x1 - a->x0); ++x)
            covered += static_cast<const uint8_t*>(m.pData)[y * m.RowPitch + 4 * x] != 0;
    s->Unmap();
    EXPECT_GT(covered, 10u);

    struct Case
    {
        const char* m_pName;
        const char* m_pFace;
        const char16_t* m_pChars;
        u32 m_uHeight;
        const char* m_pMessage;
    };
    const Case failures[] = {
        {"another family", "No Such Family Here", u"AB", 16,
         "mgFontDx::BuildFont() ERROR, Unable to create the font, font No Such Family Here not found"},
        {"characters that do not fit", "DejaVu Sans Mono", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 120, nullptr},
    };
    for (const Case& c : failures)
    {
        SCOPED_TRACE(c.m_pName);
        const std::string out = root + "/failed.fnt";
        // A file left by an earlier case or run would make the check for an unwritten file fail.
        std::remove(out.c_str());
        EXPECT_FALSE(writer->BuildFont(out.c_str(), c.m_pFace, oxUniString(c.m_pChars), c.m_uHeight, 0));
        EXPECT_EQ(nullptr, std::fopen(out.c_str(), "rb")) << "no file written";
        if (c.m_pMessage)
        {
            EXPECT_TRUE(HasError(c.m_pMessage));
        }
    }
    EXPECT_TRUE(writer->BuildFont(path.c_str(), "dejavu sans mono", oxUniString(u"AB"), 16, 3))
        << "the family without case, monochrome";
}

TEST_F(FontTest, NullDebugFontIsReportedAndIgnored)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    m_pEngine->SetFont(font);
    // A real font is set first, so the last check shows that the null call leaves the current font
    // in place.
    m_pEngine->SetFont(nullptr);
    const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ASSERT, "_pFont is a NULL pointer");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("_pFont", r->m_sCondition);
    EXPECT_EQ(font, m_pEngine->GetFont());
}

TEST_F(FontTest, TheControllerDestroysItsFonts)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small(), "h4.fnt", 256, 1, true);
    ASSERT_NE(nullptr, font);
    // All four glyphs are in the table, and preloading has given 'B' a page without any
    // GetCharData or LoadChar call.
    EXPECT_EQ(4u, font->GetGlyphCount());
    EXPECT_NE(nullptr, font->FindChar(u'B')->pTextureFont) << "preloaded";
    // The font is gone after this call; the pointer serves only to ask the controller whether it
    // still knows it.
    m_pCtrl->DestroyFont(font);
    EXPECT_EQ(0u, m_pCtrl->GetFontCount());
    EXPECT_FALSE(m_pCtrl->Owns(font));
}

TEST_F(FontTest, TheStatisticsPrinterDrawsShadowAndText)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small());
    ASSERT_NE(nullptr, font);
    mgStatsPrinter printer;
    printer.SetFont(font);
    printer.Print("AB\nB");
    // Reset after Print, so the counts below belong to Flush alone.
    ResetDrawn();
    printer.Flush();
    // Black at +1, white on top: two batches of three glyphs.
    EXPECT_EQ(2u, Drawn().m_uPrimitives);
    EXPECT_EQ(12u, Drawn().m_uTriangles);
    EXPECT_EQ(1u, printer.GetLine());
    std::vector<mgFontDx::Vertex> v = Vertices(*font);
    // The vertices read back are those of the last batch, so white here proves that the text is
    // drawn after its shadow. Its left edge is at pixel 5.
    EXPECT_EQ(mgColor(255, 255, 255), v[0].m_Colour);
    EXPECT_FLOAT_EQ(5.f / 32.f - 1.f, v[1].m_aPos[0]);
}
