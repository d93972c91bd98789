// The font controller's text cache on the headless device, with an injected clock; and text
// drawn for real on the GL back end, glyph by glyph and from the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Surface.h"
#include "Texture.h"
#include "mgFontTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgShape2D.h"
#include "mgTextureCtrl.h"

namespace
{
// Turns the cache on, which the base fixture leaves off, and uses a font 11 tall: two lines (22)
// fit the cache height of 32 and three (33) do not.
class TextCacheTest : public mgFontTest
{
protected:
    TextCacheTest() : mgFontTest(u"TextCacheTestClass") {}
    void SetUp() override
    {
        mgFontTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pCtrl->SetUseTextCache(true);
        m_pFont = Load(mgFontFixtureFile::Small(11));
        ASSERT_NE(nullptr, m_pFont);
    }
    // Draws the text; true when it came from the cache (no glyph batch was drawn).
    bool DrawnCached(const char16_t* text, const mgColor& colour = mgColor(255, 255, 255), mgFontDx* font = nullptr,
                     u32 flags = 0)
    {
        // The counters are cleared first so that only this draw is measured. The draw that fills
        // an entry also counts as cached, since it adds no glyph primitives. Text with no visible
        // glyphs would give true as well, which is why tests check Entries too.
        ResetDrawn();
        (font ? font : m_pFont)->DrawText(0.f, 0.f, 0.f, colour, oxUniString(text), 0, flags);
        return Drawn().m_uPrimitives == 0;
    }
    // Counts slots that hold a text. A slot never used has no entry object, while a cleared one
    // keeps its object with an empty text; neither is counted.
    u32 Entries() const
    {
        u32 n = 0;
        for (u32 i = 0; i < m_pCtrl->GetTextCacheCount(); ++i)
            n += m_pCtrl->GetTextCacheEntry(i) && !m_pCtrl->GetTextCacheEntry(i)->m_Text.IsEmpty();
        return n;
    }

    mgFontDx* m_pFont = nullptr;
};
} // namespace

TEST_F(TextCacheTest, WhatFitsIsCachedAndWhatDoesNotIsDrawnGlyphByGlyph)
{
    ASSERT_EQ(1024u, m_pCtrl->GetTextCacheWidth());
    ASSERT_EQ(32u, m_pCtrl->GetTextCacheHeight());
    // 'A' is 4 wide, 'B' 3 and '*' 2; lines are 11 tall.
    const std::u16string wide1024(256, u'A');
    // Built in place: GCC 12 warns falsely on the concatenated temporary in some unity batches.
    std::u16string wide1025(255, u'A');
    // 255 * 4 + 3 + 2 = 1025, one more than the cache is wide, where 256 * 4 = 1024 just fits.
    wide1025.append(u"B*");
    struct Case
    {
        const char* m_pName;
        std::u16string m_Text;
        u32 m_uFlags;
        bool m_bCached;
    };
    const Case cases[] = {
        {"1024 wide", wide1024, 0, true},
        {"1025 wide", wide1025, 0, false},
        {"22 tall", u"A\nA", 0, true},
        {"33 tall", u"A\nA\nA", 0, false},
        {"flag 8 is drawn as stars", u"AB", mgFontDx::E_FLAG_PASSWORD, false},
    };
    // Each text is drawn twice: one that fits must be served from the cache again, and one that
    // doesn't must not have got in through the first attempt.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(c.m_bCached, DrawnCached(c.m_Text.c_str(), mgColor(255, 255, 255), nullptr, c.m_uFlags));
        EXPECT_EQ(c.m_bCached, DrawnCached(c.m_Text.c_str(), mgColor(255, 255, 255), nullptr, c.m_uFlags))
            << "drawn again";
    }
    // Only the 1024 wide and the 22 tall text leave an entry, and their second draws add none.
    EXPECT_EQ(2u, Entries());
}

// Each step changes one part of what identifies an entry and expects one more; repeating an
// earlier combination must leave the count alone.
TEST_F(TextCacheTest, EntriesAreToldApartByColourFontAndCase)
{
    mgFontDx* other = Load(mgFontFixtureFile::Small(11), "other.fnt");
    ASSERT_NE(nullptr, other);
    EXPECT_TRUE(DrawnCached(u"AB"));
    EXPECT_TRUE(DrawnCached(u"AB"));
    EXPECT_EQ(1u, Entries());
    EXPECT_TRUE(DrawnCached(u"AB", mgColor(255, 0, 0)));
    EXPECT_EQ(2u, Entries()) << "two colours";
    EXPECT_TRUE(DrawnCached(u"AB", mgColor(255, 255, 255), other));
    EXPECT_EQ(3u, Entries()) << "two fonts";
    EXPECT_TRUE(DrawnCached(u"Ab")); // another case ('b' is not in the font, nothing of it is drawn)
    EXPECT_EQ(4u, Entries());
    EXPECT_TRUE(DrawnCached(u"AB"));
    EXPECT_EQ(4u, Entries());
    // Only the entry made with this font goes, 4 to 3. The pointer must not be used after this.
    m_pCtrl->DestroyFont(other);
    EXPECT_EQ(3u, Entries()) << "a font's entries go with it";
}

TEST_F(TextCacheTest, SlotsFreeAfter500MsWithoutADraw)
{
    std::vector<std::u16string> texts;
    // Texts of 1 to 17 letters, all different and at most 17 * 4 = 68 wide, so none is refused for
    // its size.
    for (u32 i = 0; i < 17; ++i)
        texts.push_back(std::u16string(i + 1, u'A'));
    for (u32 i = 0; i < 16; ++i)
        ASSERT_TRUE(DrawnCached(texts[i].c_str())) << i;
    EXPECT_FALSE(DrawnCached(texts[16].c_str())) << "a seventeenth text while all 16 are in use";
    // The clock goes 1000, 1400, 1600, 2000. Drawing texts 1 to 15 again at 1400 renews their last
    // use, while text 0 stays at 1000.
    m_uNow += 400;
    for (u32 i = 1; i < 16; ++i)
        ASSERT_TRUE(DrawnCached(texts[i].c_str()));
    m_uNow += 200; // the first text was drawn 600 ms ago, the others 200 ms ago
    // Taken before the update, to check afterwards that clearing the slot left its texture in
    // place.
    auto texture = m_pCtrl->GetTextCacheEntry(0)->m_pTexture;
    m_pCtrl->UpdateTextCache();
    EXPECT_EQ(15u, Entries());
    EXPECT_TRUE(m_pCtrl->GetTextCacheEntry(0)->m_Text.IsEmpty());
    EXPECT_EQ(-1, m_pCtrl->GetTextCacheEntry(0)->m_iLastUse);
    EXPECT_EQ(texture, m_pCtrl->GetTextCacheEntry(0)->m_pTexture) << "the texture is kept";
    EXPECT_TRUE(DrawnCached(texts[16].c_str()));
    EXPECT_TRUE(m_pCtrl->GetTextCacheEntry(0)->m_Text == oxUniString(texts[16].c_str())) << "in the cleared slot";
    // At 2000 slot 0 was last used at 1600, the other fifteen at 1400, so only slot 0 is within
    // the 500 ms.
    m_uNow += 400;
    m_pCtrl->UpdateTextCache();
    EXPECT_EQ(1u, Entries()) << "the text drawn 400 ms ago is kept, those drawn 600 ms ago are cleared";
    EXPECT_FALSE(m_pCtrl->GetTextCacheEntry(0)->m_Text.IsEmpty());
}

TEST_F(TextCacheTest, SizeAndCount)
{
    ASSERT_TRUE(DrawnCached(u"AB"));
    m_pCtrl->SetTextCacheSize(1024, 32);
    EXPECT_EQ(1u, Entries()) << "the same size keeps the entries";
    // The width is limited to 8192. A real change of size drops the entries but not the number of
    // slots.
    m_pCtrl->SetTextCacheSize(10000, 32);
    EXPECT_EQ(8192u, m_pCtrl->GetTextCacheWidth());
    EXPECT_EQ(nullptr, m_pCtrl->GetTextCacheEntry(0)) << "reset";
    EXPECT_EQ(16u, m_pCtrl->GetTextCacheCount());
    // Fills slots 0, 1 and 2, so that cutting the count to 2 has one entry to drop.
    for (const char16_t* text : {u"A", u"AA", u"AAA"})
        ASSERT_TRUE(DrawnCached(text));
    m_pCtrl->SetTextCacheCount(2);
    EXPECT_EQ(2u, Entries()) << "the entry beyond the slots is gone";
    // Growing again adds empty slots; it brings nothing back.
    m_pCtrl->SetTextCacheCount(4);
    EXPECT_EQ(nullptr, m_pCtrl->GetTextCacheEntry(3));
    // Slot 1 still holding "AA" shows that the first two entries kept their places through both
    // changes of count.
    m_pCtrl->DumpTextCache();
    EXPECT_NE(std::string::npos, std::string(m_pEngine->GetStats()->GetLog().c_str()).find("[ 1] Txt=AA T = "));
}

TEST_F(TextCacheTest, CentredTextStartsHalfTheFreeSpaceIn)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small(10), "ten.fnt");
    ASSERT_NE(nullptr, font);
    const oxUniString text(u"AAAAAAAAAAAAAAAAAAAAAAAAA\nA"); // 100 x 20
    u32 size[2];
    font->GetTxtSize(size, text, 0);
    ASSERT_EQ(100u, size[0]);
    ASSERT_EQ(20u, size[1]);
    // The free space is 1024 - 100 by 32 - 20, so centred text starts at (462, 6).
    auto texture = m_pEngine->GetTextureCtrl()->CreateDynamicTexture(1024, 32, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
    font->DrawTxtToTexture(0, 0, mgColor(10, 20, 30), text, texture, 0, mgFontDx::E_FLAG_CENTRED);
    WrapperDx11::SurfacePtr s = texture->ExtractMipLevel(0);
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_TRUE(s && s->Map(m) && m.pData);
    auto texel = [&](u32 x, u32 y) {
        // Rows are RowPitch bytes apart, which may be more than 4 * width, so the address can't be
        // worked out from the width alone.
        const uint8_t* t = static_cast<const uint8_t*>(m.pData) + y * m.RowPitch + 4 * x;
        return std::vector<uint8_t>(t, t + 4);
    };
    // Glyph pixel (0, 0) has coverage 10; nothing is written above or left of the start.
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 0xA0}), texel(462, 6));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), texel(461, 6));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), texel(462, 5));
    s->Unmap();

    // Texels past the texture's edges are left out.
    auto small = m_pEngine->GetTextureCtrl()->CreateDynamicTexture(6, 6, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
    // Starting at x = -2 cuts off two glyph columns, so column 2 lands on texel 0 of row 3. The
    // next draw loses its top five rows and begins at x = 4, so it leaves the texel checked below
    // alone.
    font->DrawTxtToTexture(-2, 3, mgColor(1, 2, 3), oxUniString(u"AAA"), small, 0, 0);
    font->DrawTxtToTexture(4, -5, mgColor(1, 2, 3), oxUniString(u"AAA"), small, 0, 0);
    WrapperDx11::SurfacePtr t = small->ExtractMipLevel(0);
    ASSERT_TRUE(t && t->Map(m) && m.pData);
    const uint8_t* corner = static_cast<const uint8_t*>(m.pData) + 3 * m.RowPitch;
    const uint32_t c = mgFontFixtureFile::Coverage(2, 0);
    EXPECT_EQ(c ? 1 : 0, corner[0]) << "bitmap column 2 of the first A at texel 0";
    t->Unmap();

    // A character the font file lacks is an Error, passed over; the rest is drawn.
    m_Log.Clear();
    // The log was cleared just before, so the messages found below come from this draw. 'Z' is
    // code point 90.
    auto other = m_pEngine->GetTextureCtrl()->CreateDynamicTexture(32, 32, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
    font->DrawTxtToTexture(0, 0, mgColor(10, 20, 30), oxUniString(u"ZA"), other, 0, 0);
    EXPECT_NE(nullptr,
              m_Log.Find(oxLogType_ERROR, "Error in mgFontDx::DrawTxt -> Unknown character, Unicode value = 90"));
    EXPECT_EQ(nullptr,
              m_Log.Find(oxLogType_ERROR_BUILD, "Error in mgFontDx::DrawTxt -> Unknown character, Unicode value = 90"));
    WrapperDx11::SurfacePtr u = other->ExtractMipLevel(0);
    ASSERT_TRUE(u && u->Map(m) && m.pData);
    // Looks for a non-zero alpha byte anywhere, so the check doesn't depend on where the A lands
    // after the missing Z.
    bool drawn = false;
    for (u32 y = 0; y < 32 && !drawn; ++y)
        for (u32 x = 0; x < 32 && !drawn; ++x)
            drawn = static_cast<const uint8_t*>(m.pData)[y * m.RowPitch + 4 * x + 3] != 0;
    EXPECT_TRUE(drawn) << "the A after the unknown Z";
    u->Unmap();
}

namespace
{
typedef std::vector<std::vector<std::string>> Pixels;

// Runs the cache fixture on the GL back end. Drawn here returns pixels and hides the counter
// function of the same name; DrawnCached still calls the counter one, as it was bound in the base
// class.
class TextPixelTest : public mgGlPixelTestOn<TextCacheTest>
{
protected:
    template <class Draw>
    Pixels Drawn(Draw draw)
    {
        auto target = MakeTarget(64, 32, DXGI_FORMAT_UNKNOWN);
        // Opaque black, so a pixel without text reads 0, 0, 0, 255 and blended text shows its
        // coverage directly.
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        draw();
        target->EndScene();
        return Read(*target);
    }
};
} // namespace

TEST_F(TextPixelTest, GlyphCoverageBecomesTheColoursAlpha)
{
    mgFontDx* font = Load(mgFontFixtureFile::Small(), "pixels.fnt");
    ASSERT_NE(nullptr, font);
    struct Case
    {
        mgColor m_Colour;
        // Which channels of the colour are 255; the others are 0 and must stay black.
        bool m_abChannel[3];
    };
    const Case cases[] = {{mgColor(255, 255, 255), {true, true, true}}, {mgColor(255, 0, 0), {true, false, false}}};
    for (const Case& c : cases)
    {
        const Pixels pixels = Drawn([&] { font->DrawTxt(10.f, 20.f, 0.f, c.m_Colour, "AB", 0, 0); });
        ASSERT_EQ(32u, pixels.size());
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                // "AB" is bitmap columns 0 to 6 of rows 0 to 3, from pixel (10, 20).
                const bool inside = x >= 10 && x < 17 && y >= 20 && y < 24;
                // Coverage 10 at the first glyph pixel gives 160, so white text reads 160, 160,
                // 160 there and red text 160, 0, 0. The target's alpha stays 255.
                const u32 v = inside ? mgFontFixtureFile::Coverage(x - 10, y - 20) * 16 : 0;
                ASSERT_EQ(Text(c.m_abChannel[0] ? v : 0, c.m_abChannel[1] ? v : 0, c.m_abChannel[2] ? v : 0, 255),
                          pixels[y][x])
                    << x << "," << y;
            }
    }
}

// Draws the same two lines at the same place with the cache off and then on, and compares whole
// frames. The text is 9 wide and 22 tall, so it fits the cache.
TEST_F(TextPixelTest, CachedAndGlyphDrawsGiveTheSamePixels)
{
    const oxUniString text(u"AB*\nBA");
    const mgColor colour(200, 100, 50);
    m_pCtrl->SetUseTextCache(false);
    const Pixels glyphs = Drawn([&] { m_pFont->DrawText(3.f, 2.f, 0.f, colour, text, 0, 0); });
    m_pCtrl->SetUseTextCache(true);
    const Pixels cached = Drawn([&] { m_pFont->DrawText(3.f, 2.f, 0.f, colour, text, 0, 0); });
    // Shows that the second frame did go through the cache; otherwise two glyph draws would be
    // compared.
    EXPECT_EQ(1u, Entries());
    EXPECT_EQ(glyphs, cached);
    // An empty scene has to differ, or two blank frames would pass the comparison above.
    EXPECT_NE(glyphs, Drawn([] {})) << "something was drawn";
}
