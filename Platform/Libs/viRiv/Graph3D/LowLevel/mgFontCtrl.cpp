#include "mgFontCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const s_FontCtrlModule = "GRAPH3D";
const u32 s_FontFileVersion = 1;
const u32 s_HeaderSize = 32; // version .. character count
const u32 s_Allocator = 2;   // "_GRAPHIC"

u32 ReadU32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

u16 ReadU16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }
} // namespace

struct mgFontDx::GlyphMap
{
    std::unordered_map<char16_t, Glyph> m_Map;
};

mgFontDx::mgFontDx(u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload)
    : m_uTextureSize(textureSize)
    , m_uStyleFlags(styleFlags)
    , m_uMaxTextures(maxTextures)
    , m_bPreload(preload)
    , m_pGlyphs(OX_NEW(s_Allocator) GlyphMap())
{}

mgFontDx::~mgFontDx()
{
    OX_DELETE(m_pGlyphs);
    std::free(m_pLastText);
}

u32 mgFontDx::GetGlyphCount() const { return (u32)m_pGlyphs->m_Map.size(); }

bool mgFontDx::GetGlyph(char16_t ch, Glyph& out) const
{
    auto it = m_pGlyphs->m_Map.find(ch);
    if (it == m_pGlyphs->m_Map.end())
        return false;
    out = it->second;
    return true;
}

bool mgFontDx::LoadFile(const char* fileName)
{
    if (!fileName || !fileName[0])
    {
        OX_ERROR(s_FontCtrlModule, "can't open file %s", "(empty name)");
        return false;
    }
    oxFile file;
    if (!file.Open(oxString(fileName), oxString("rb")))
    {
        OX_ERROR(s_FontCtrlModule, "can't open file %s", fileName);
        return false;
    }
    const u32 size = file.GetSize();
    std::vector<u8> bytes(size);
    const bool read = size == 0 || file.Read(bytes.data(), 1, size) == size;
    file.Close();
    if (!read)
    {
        OX_ERROR(s_FontCtrlModule, "can't open file %s", fileName);
        return false;
    }
    if (size < 4 || ReadU32(bytes.data()) != s_FontFileVersion)
    {
        OX_ERROR(s_FontCtrlModule, "Incorrect font version, (%s)", fileName);
        return false;
    }
    // Every table must lie inside the file: a cut or forged count is refused, not read past.
    if (size < s_HeaderSize)
    {
        OX_ERROR(s_FontCtrlModule, "Truncated font file, (%s)", fileName);
        return false;
    }
    const u8* p = bytes.data();
    const u32 fontHeight = ReadU32(p + 12);
    const u32 ascent = ReadU32(p + 16);
    const u32 maxWidth = ReadU32(p + 20);
    const u32 maxHeight = ReadU32(p + 24);
    const u64 count = ReadU32(p + 28);
    const u64 charsEnd = s_HeaderSize + 2 * count;
    if (charsEnd + 4 > size || ReadU32(p + charsEnd) != count || charsEnd + 4 + 8 * count > size)
    {
        OX_ERROR(s_FontCtrlModule, "Truncated font file, (%s)", fileName);
        return false;
    }

    if (maxWidth == 0 && maxHeight == 0)
    {
        OX_ERROR(s_FontCtrlModule, "mgFontDx::LoadFile() ERROR, Font size = 0");
        return false;
    }
    m_uMaxCharWidth = maxWidth;
    m_uMaxCharHeight = maxHeight;
    m_uFontHeight = fontHeight;
    m_uAscent = ascent;

    const u8* chars = p + s_HeaderSize;
    const u8* rects = p + charsEnd + 4;
    for (u64 i = 0; i < count; ++i)
    {
        Glyph g;
        g.m_uX0 = ReadU16(rects + 8 * i);
        g.m_uY0 = ReadU16(rects + 8 * i + 2);
        g.m_uX1 = ReadU16(rects + 8 * i + 4);
        g.m_uY1 = ReadU16(rects + 8 * i + 6);
        m_pGlyphs->m_Map[(char16_t)ReadU16(chars + 2 * i)] = g;
    }
    return true;
}

struct mgFontCtrl::Fonts
{
    std::vector<mgFontDx*> m_vFonts;
};

mgFontCtrl::mgFontCtrl() : m_pFonts(OX_NEW(s_Allocator) Fonts()) {}

mgFontCtrl::~mgFontCtrl()
{
    DestroyAll();
    OX_DELETE(m_pFonts);
}

mgFontDx* mgFontCtrl::CreateFont(const char* fileName, u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload)
{
    mgFontDx* font = OX_NEW(s_Allocator) mgFontDx(textureSize, styleFlags, maxTextures, preload);
    if (!font->LoadFile(fileName))
    {
        OX_DELETE(font);
        return nullptr;
    }
    m_pFonts->m_vFonts.push_back(font);
    return font;
}

void mgFontCtrl::DestroyFont(mgFontDx* font)
{
    auto& fonts = m_pFonts->m_vFonts;
    auto it = std::find(fonts.begin(), fonts.end(), font);
    if (it == fonts.end())
        return;
    fonts.erase(it);
    OX_DELETE(font);
}

void mgFontCtrl::DestroyAll()
{
    for (mgFontDx* font : m_pFonts->m_vFonts)
        OX_DELETE(font);
    m_pFonts->m_vFonts.clear();
}

u32 mgFontCtrl::GetFontCount() const { return (u32)m_pFonts->m_vFonts.size(); }

bool mgFontCtrl::Owns(const mgFontDx* font) const
{
    const auto& fonts = m_pFonts->m_vFonts;
    return font && std::find(fonts.begin(), fonts.end(), font) != fonts.end();
}

void mgFontDx::DrawText(f32, f32, const mgColor&, const char* text)
{
    if (!text || !*text)
        return;
    ++m_uDrawnTexts;
    std::free(m_pLastText);
    m_pLastText = strdup(text);
}

const char* mgFontDx::GetLastDrawnText() const { return m_pLastText ? m_pLastText : ""; }
