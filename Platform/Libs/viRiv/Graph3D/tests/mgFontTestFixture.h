/*
 * Builds font files in memory, writes them to the test temp folder and loads them through the
 * engine's font controller, so that tests can work out expected sizes and pixels from the formulas
 * that made the file. Load turns a font description into bytes, a path and a font; the draw
 * counters or the last vertex batch then show what drawing did. SetUp has to run first, because it
 * fetches the controller that Load uses.
 */
#pragma once
// Small font files written byte by byte, and an engine on the headless stand-ins with an
// injected clock to load, draw and measure them.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "VertexBuffer.h"
#include "mgEngineTestFixture.h"
#include "mgFontCtrl.h"
#include "mgStats.h"
#include "oxFixedString.h"

struct mgFontFixtureGlyph
{
    char16_t m_Char;
    // x1 and y1 are exclusive: {4, 0, 7, h} is 3 wide.
    uint16_t m_aRect[4]; // x0 y0 x1 y1
};

struct mgFontFixtureFile
{
    uint32_t m_uVersion = 1;
    uint32_t m_uWidth = 12;
    uint32_t m_uHeight = 4;
    uint32_t m_uFontHeight = 4;
    uint32_t m_uAscent = 3;
    uint32_t m_uMaxWidth = 4;
    uint32_t m_uMaxHeight = 4;
    std::vector<mgFontFixtureGlyph> m_vGlyphs;

    // Coverage of the bitmap pixel (x, y): 10 at the origin, so that pixel is 0xAFFF.
    static uint32_t Coverage(uint32_t x, uint32_t y) { return (x * 3 + y * 5 + 10) % 16; }
    // The top four bits carry the coverage. Column 2 of row 0 gives 16 % 16 = 0, and then the
    // whole word is 0, not 0x0FFF.
    static uint16_t Pixel(uint32_t x, uint32_t y)
    {
        const uint32_t c = Coverage(x, y);
        return c ? (uint16_t)((c << 12) | 0xFFF) : 0;
    }

    // 'A' 4 wide, 'B' 3, '*' 2 and code point 200 3 wide, all h tall.
    static mgFontFixtureFile Small(uint16_t h = 4)
    {
        // The default width of 12 is exactly the four glyphs side by side, 4 + 3 + 2 + 3. h must
        // be at least 1, or the ascent wraps round.
        mgFontFixtureFile f;
        f.m_uHeight = f.m_uFontHeight = f.m_uMaxHeight = h;
        f.m_uAscent = h - 1u;
        f.m_vGlyphs = {{u'A', {0, 0, 4, h}}, {u'B', {4, 0, 7, h}}, {u'*', {7, 0, 9, h}}, {200, {9, 0, 12, h}}};
        return f;
    }

    // Little-endian: seven header values, the glyph count and codes, the count again and the
    // rectangles, then the bitmap row by row. Small() gives 28 + 4 + 8 + 4 + 32 + 96 = 172 bytes.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> b;
        auto u32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back((uint8_t)(v >> (8 * i)));
        };
        auto u16 = [&b](uint16_t v) {
            b.push_back((uint8_t)v);
            b.push_back((uint8_t)(v >> 8));
        };
        u32(m_uVersion);
        u32(m_uWidth);
        u32(m_uHeight);
        u32(m_uFontHeight);
        u32(m_uAscent);
        u32(m_uMaxWidth);
        u32(m_uMaxHeight);
        u32((uint32_t)m_vGlyphs.size());
        for (const mgFontFixtureGlyph& g : m_vGlyphs)
            u16((uint16_t)g.m_Char);
        u32((uint32_t)m_vGlyphs.size());
        for (const mgFontFixtureGlyph& g : m_vGlyphs)
            for (uint16_t v : g.m_aRect)
                u16(v);
        for (uint32_t y = 0; y < m_uHeight; ++y)
            for (uint32_t x = 0; x < m_uWidth; ++x)
                u16(Pixel(x, y));
        return b;
    }
};

inline std::string mgWriteFontFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

class mgFontTest : public mgEngineTest
{
protected:
    explicit mgFontTest(const char16_t* windowClass = u"FontTestClass") : mgEngineTest(windowClass) {}

    void SetUp() override
    {
        mgEngineTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so m_pEngine can't be
        // relied on here.
        if (HasFatalFailure())
            return;
        // The clock reads m_uNow at each call, so a test moves time by changing that field.
        m_pEngine->SetClock([this] { return m_uNow; });
        m_pCtrl = m_pEngine->GetFontCtrl();
        ASSERT_NE(nullptr, m_pCtrl);
        m_pCtrl->SetUseTextCache(false);
    }

    mgFontDx* Load(const mgFontFixtureFile& file, const char* name = "fixture.fnt", u32 textureSize = 256,
                   u32 maxTextures = 1, bool preload = false)
    {
        const std::string path = mgWriteFontFile(name, file.Bytes());
        return m_pCtrl->LoadFont(path.c_str(), textureSize, 0, maxTextures, preload);
    }
    // Draw calls and triangles counted under the fonts' name since the last reset.
    mgStatsPrimitives Drawn() { return m_pEngine->GetStats()->m_Primitives[oxFixedString("mgFont")]; }
    void ResetDrawn() { m_pEngine->GetStats()->ResetCounters(); }
    // The vertices of the font's last batch.
    static std::vector<mgFontDx::Vertex> Vertices(const mgFontDx& font)
    {
        // Sized for the whole buffer, so a result is either empty or k_VertexCapacity long,
        // however few vertices the batch had.
        std::vector<mgFontDx::Vertex> v(mgFontDx::k_VertexCapacity);
        if (!font.GetVertexBuffer() || !font.GetVertexBuffer()->ReadBack(v.data()))
            v.clear();
        return v;
    }

    u64 m_uNow = 1000;
    mgFontCtrl* m_pCtrl = nullptr;
};
