// Fonts: the controller, reading font files and putting glyphs on texture pages.
#include "mgFontCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Effect.h"
#include "Shader.h"
#include "Surface.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxFile.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Loads font files into a character map and hands out glyphs that are copied to texture pages when
// first needed. mgFontCtrl::CreateFont builds a font, sets its page layout and calls LoadFile,
// which records where each glyph's pixels lie in the file bytes kept in memory. GetCharData is the
// way in for drawing: it calls LoadChar to find a cell, WriteCell fills that cell, and the glyph
// is stamped with the time. When the pages are full, LoadChar takes the cell of a glyph left
// unused for a while. Fonts register with their controller on construction, and it deletes those
// still registered when it is destroyed.
const char* const s_FontModule = "GRAPH3D";
const u32 s_FontFileVersion = 1;
const u32 s_HeaderSize = 32; // version .. character count
const u32 s_Allocator = 26;  // "Graph fonts"
// Age beyond which a glyph may lose its cell. In lastUse, 0 means exempt from ageing and -1 means
// its cell may be taken; other values are times from Now().
const s64 s_GlyphAgeMs = 5000;

u32 ReadU32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

u16 ReadU16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }
} // namespace

// Ordered by code unit: "table order" is the same on every run.
struct mgFontDx::GlyphMap
{
    // Map entries keep their address when others are added, so a pointer returned by GetCharData
    // stays valid. Loading another file with the same character overwrites the entry in place.
    std::map<char16_t, FontData> m_Map;
};

mgFontDx::mgFontDx(mgFontCtrl* ctrl) : m_pCtrl(ctrl), m_pCharMap(OX_NEW(s_Allocator) GlyphMap())
{
    if (m_pCtrl)
        m_pCtrl->RegisterFont(this);
}

mgFontDx::~mgFontDx()
{
    // While the controller is deleting its fonts it walks m_vFonts, and unregistering here would
    // erase from that list during the walk.
    if (m_pCtrl && !m_pCtrl->m_bDying)
        m_pCtrl->UnregisterFont(this);
    // The font owns its pages and files; glyph entries merely point into them.
    for (mgFontTexture* page : m_vPages)
        OX_DELETE(page);
    for (mgFontFile* file : m_vFiles)
        OX_DELETE(file);
    OX_DELETE(m_pCharMap);
}

// Stores the values without touching existing pages. LoadFile divides the page into cells from
// these sizes, so it must come after this call.
void mgFontDx::Set(u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload)
{
    OX_ASSERT_TEXT(textureSize >= 64, "CORE", "TextureSize >= 64", "mgFontDx::Set(), Texture size too small");
    m_uTexWidth = m_uTexHeight = textureSize;
    m_uStyleFlags = styleFlags;
    m_uMaxNbTextures = maxTextures;
    m_bPreload = preload;
}

s64 mgFontDx::Now() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? (s64)engine->GetTimeMs() : oxGlobals::GetTime();
}

u32 mgFontDx::GetGlyphCount() const { return (u32)m_pCharMap->m_Map.size(); }

const FontData* mgFontDx::FindChar(char16_t ch) const
{
    auto it = m_pCharMap->m_Map.find(ch);
    return it == m_pCharMap->m_Map.end() ? nullptr : &it->second;
}

FontData* mgFontDx::FindGlyph(char16_t ch)
{
    auto it = m_pCharMap->m_Map.find(ch);
    return it == m_pCharMap->m_Map.end() ? nullptr : &it->second;
}

// Reads the whole file and checks its tables before any glyph is added. It may be called for
// several files: they share one cell size, and a later file replaces characters already known.
bool mgFontDx::LoadFile(const char* fileName)
{
    OX_ASSERT_TEXT(fileName && fileName[0], "CORE", "!FileName.empty()",
                   "mgFontDx::LoadFile() ERROR, FileName is an EMPTY string");
    const char* name = fileName ? fileName : "";
    oxFile file;
    if (!name[0] || !file.Open(oxString(name), oxString("rb")))
    {
        OX_ERROR(s_FontModule, "can't open file %s", name);
        return false;
    }
    const u32 size = file.GetSize();
    mgFontFile* data = OX_NEW(s_Allocator) mgFontFile();
    data->m_vBytes.resize(size);
    const bool read = size == 0 || file.Read(data->m_vBytes.data(), 1, size) == size;
    file.Close();
    // Until data is pushed into m_vFiles this method owns it, so every refusal after the
    // allocation goes through here to free it.
    auto fail = [&](bool result) {
        OX_DELETE(data);
        return result;
    };
    if (!read)
    {
        OX_ERROR(s_FontModule, "can't open file %s", name);
        return fail(false);
    }
    const u8* p = data->m_vBytes.data();
    // The size test comes first because an empty file leaves no bytes to read a version from.
    if (size < 4 || ReadU32(p) != s_FontFileVersion)
    {
        OX_ERROR(s_FontModule, "Incorrect font version, (%s)", name);
        return fail(false);
    }
    // Every table must lie inside the file: a cut or forged count is refused, not read past.
    if (size < s_HeaderSize)
    {
        OX_ERROR(s_FontModule, "Truncated font file, (%s)", name);
        return fail(false);
    }
    data->m_uWidth = ReadU32(p + 4);
    data->m_uHeight = ReadU32(p + 8);
    const u32 fontHeight = ReadU32(p + 12);
    const u32 ascent = ReadU32(p + 16);
    const u32 maxWidth = ReadU32(p + 20);
    const u32 maxHeight = ReadU32(p + 24);
    const u64 count = ReadU32(p + 28);
    // Computed in 64 bits so that a huge count cannot wrap round to a small offset. For two
    // characters the table ends at 32 + 4 = 36 and the bitmap starts at 36 + 4 + 16 = 56.
    const u64 charsEnd = s_HeaderSize + 2 * count;
    data->m_uBitmapOffset = charsEnd + 4 + 8 * count;
    const u64 bitmapBytes = 2ull * data->m_uWidth * data->m_uHeight;
    // The first comparison guards the read of the repeated count, which has to equal the one in
    // the header.
    if (charsEnd + 4 > size || ReadU32(p + charsEnd) != count || data->m_uBitmapOffset + bitmapBytes > size)
    {
        OX_ERROR(s_FontModule, "Truncated font file, (%s)", name);
        return fail(false);
    }
    // A zero dimension and a cell larger than the page are divisors of the page layout.
    const u32 cellWidth = std::max(m_uMaxCharWidth, maxWidth);
    u32 cellHeight = m_uMaxCharHeight ? m_uMaxCharHeight : maxHeight;
    if (cellWidth == 0 || cellHeight == 0)
    {
        OX_ERROR(s_FontModule, "mgFontDx::LoadFile() ERROR, Font size = 0");
        return fail(false);
    }
    if (cellWidth > m_uTexWidth || cellHeight > m_uTexHeight)
    {
        OX_ERROR(s_FontModule, "mgFontDx::LoadFile() ERROR, glyph cell %ux%u larger than the page (%s)", cellWidth,
                 cellHeight, name);
        return fail(false);
    }
    OX_ASSERT_TEXT(m_uMaxCharHeight == 0 || m_uMaxCharHeight == maxHeight, "CORE", "m_MaxCharDim.y == MaxSize.y",
                   "Error in mgFontDx::LoadFile -> incompatible font height");
    m_uMaxCharWidth = cellWidth;
    m_uMaxCharHeight = cellHeight;
    m_uFontHeight = fontHeight;
    m_uAscent = ascent;
    // Both quotients are at least 1 after the checks above. A 256 x 256 page with 12 x 20 cells
    // holds 12 rows of 21, so 252 glyphs.
    m_uMaxCharPerTexture = (m_uTexHeight / m_uMaxCharHeight) * (m_uTexWidth / m_uMaxCharWidth);
    // From here the font owns the data, and glyph entries may point to it.
    m_vFiles.push_back(data);

    // Preloaded glyphs start with 0, the stamp that the ageing pass in LoadChar skips.
    const s64 now = m_bPreload ? 0 : Now();
    const u8* chars = p + s_HeaderSize;
    const u8* rects = p + charsEnd + 4;
    for (u64 i = 0; i < count; ++i)
    {
        FontData g;
        g.x0 = ReadU16(rects + 8 * i);
        g.y0 = ReadU16(rects + 8 * i + 2);
        g.x1 = ReadU16(rects + 8 * i + 4);
        g.y1 = ReadU16(rects + 8 * i + 6);
        const char16_t ch = (char16_t)ReadU16(chars + 2 * i);
        // A rectangle reversed, outside the bitmap or larger than the cell would be read
        // past the file or written past its cell.
        if (g.x1 < g.x0 || g.y1 < g.y0 || g.x1 > data->m_uWidth || g.y1 > data->m_uHeight ||
            (u32)(g.x1 - g.x0) > m_uMaxCharWidth || (u32)(g.y1 - g.y0) > m_uMaxCharHeight)
        {
            OX_ERROR(s_FontModule, "Font %s: glyph %d has a bad rectangle (%d, %d)-(%d, %d); left out", name, (int)ch,
                     (int)g.x0, (int)g.y0, (int)g.x1, (int)g.y1);
            // A bad rectangle costs that one character; the rest of the file still loads and the
            // result stays true.
            continue;
        }
        g.lastUse = now;
        g.pFile = data;
        // Has to be looked up before the assignment below, which creates the entry if it is
        // missing.
        auto it = m_pCharMap->m_Map.find(ch);
        const bool known = it != m_pCharMap->m_Map.end();
        // A glyph replaced keeps no cell of the earlier file's picture.
        m_pCharMap->m_Map[ch] = g;
        // The result is not needed: a glyph that gets no cell here is tried again by GetCharData.
        if (m_bPreload && !known)
            LoadChar(ch);
    }
    return true;
}

mgFontTexture* mgFontDx::CreatePage()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    if (!textures)
        return nullptr;
    // The texture comes first, so a failure leaves no page to free. The caller takes ownership of
    // the returned page.
    boost::shared_ptr<WrapperDx11::Texture> texture =
        textures->CreateDynamicTexture(m_uTexWidth, m_uTexHeight, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
    if (!texture)
        return nullptr;
    mgFontTexture* page = OX_NEW(s_Allocator) mgFontTexture();
    page->m_pTexture = texture;
    page->m_uWidth = m_uTexWidth;
    page->m_uHeight = m_uTexHeight;
    page->m_fScale = m_fScale;
    return page;
}

// Gives a glyph a cell in one of three ways: the next slot of the current page, the first slot of
// a new page, or the cell of an aged glyph once the page limit is reached. A glyph already on a
// page returns true at once.
bool mgFontDx::LoadChar(char16_t ch)
{
    auto it = m_pCharMap->m_Map.find(ch);
    OX_ASSERT_TEXT(it != m_pCharMap->m_Map.end(), "CORE", "Iter != m_CharMap.end()",
                   "Error in mgFontDx::LoadChar() -> Unknown character, Unicode value = %d", (int)ch);
    OX_ASSERT(m_uMaxCharPerTexture != 0, "CORE", "mgFontDx::LoadChar() called before LoadFile() ?");
    if (it == m_pCharMap->m_Map.end() || m_uMaxCharPerTexture == 0)
        return false;
    FontData& glyph = it->second;
    if (glyph.pTextureFont)
        return true;
    const u32 perRow = m_uTexWidth / m_uMaxCharWidth;
    const bool takeOver = !(m_uSlot < m_uMaxCharPerTexture && m_pCurrentPage) && m_vPages.size() >= m_uMaxNbTextures;
    if (!(m_uSlot < m_uMaxCharPerTexture && m_pCurrentPage))
    {
        if (takeOver)
        {
            const s64 now = Now();
            if (!m_bPreload)
                for (auto& entry : m_pCharMap->m_Map)
                {
                    FontData& g = entry.second;
                    // A glyph last used at 1000 is marked at 6001 but not at 6000. With preloading
                    // on this pass is skipped, so nothing is marked here.
                    if (g.pTextureFont && g.lastUse != 0 && now - g.lastUse > s_GlyphAgeMs)
                        g.lastUse = -1;
                }
            FontData* freed = nullptr;
            // The map is ordered by character, so the marked glyph with the lowest code is taken,
            // not the one unused longest.
            for (auto& entry : m_pCharMap->m_Map)
                if (entry.second.lastUse == -1 && entry.second.pTextureFont)
                {
                    freed = &entry.second;
                    break;
                }
            if (!freed)
            {
                // The font file's cells and the text decide this: an Error, and the glyph is not drawn.
                if (!m_bNoCellReported)
                    OX_ERROR(s_FontModule, "mgFontDx::LoadChar -> unable to find a free position in any texture");
                // The same glyph may be asked for again at every draw, so the flag keeps the log
                // to one message.
                m_bNoCellReported = true;
                return false;
            }
            m_pCurrentPage = freed->pTextureFont;
            // Reverses the placement in WriteCell. With 12 x 20 cells, 21 to a row, a cell at
            // (108, 20) is slot 1 * 21 + 9 = 30.
            m_uSlot = (freed->texY / m_uMaxCharHeight) * perRow + freed->texX / m_uMaxCharWidth;
            // Without a page the old glyph counts as unplaced, and GetCharData will load it afresh
            // when it is next drawn.
            freed->pTextureFont = nullptr;
            freed->texX = freed->texY = 0;
            glyph.lastUse = now;
        }
        else
        {
            mgFontTexture* page = CreatePage();
            if (!page)
            {
                OX_ERROR(s_FontModule, "mgFontDx::LoadChar -> the glyph page could not be made");
                return false;
            }
            m_vPages.push_back(page);
            m_pCurrentPage = page;
            m_uSlot = 0;
        }
    }
    OX_ASSERT_TEXT(glyph.pFile, "CORE", "FontData.pFile", "Error in mgFontDx::LoadChar -> pFile = NULL");
    if (!glyph.pFile || !WriteCell(glyph, m_uSlot))
        return false;
    // After a takeover the slots that follow may still be in use, so the page is marked full and
    // the next call searches again.
    m_uSlot = takeOver ? m_uMaxCharPerTexture : m_uSlot + 1;
    return true;
}

// Converts the glyph's file pixels into the cell for this slot on the current page. The glyph's
// position and page are set after mapping has succeeded, so a failed map leaves it unplaced.
bool mgFontDx::WriteCell(FontData& glyph, u32 slot)
{
    const u32 perRow = m_uTexWidth / m_uMaxCharWidth;
    const u32 texX = (slot % perRow) * m_uMaxCharWidth;
    const u32 texY = (slot / perRow) * m_uMaxCharHeight;
    WrapperDx11::Texture& texture = *m_pCurrentPage->m_pTexture;
    WrapperDx11::SurfacePtr surface = texture.ExtractMipLevel(0);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (!surface || !surface->Map(mapped) || !mapped.pData)
        return false;
    const mgFontFile& file = *glyph.pFile;
    const u32 width = glyph.x1 - glyph.x0;
    for (u32 y = glyph.y0; y < glyph.y1; ++y)
    {
        // Steps by RowPitch because mapped rows can be longer than the page width times 4.
        u8* row = static_cast<u8*>(mapped.pData) + (size_t)(texY + y - glyph.y0) * mapped.RowPitch + texX * 4;
        const u8* pixels = file.m_vBytes.data() + file.m_uBitmapOffset + 2ull * ((u64)y * file.m_uWidth + glyph.x0);
        for (u32 x = 0; x < width; ++x)
        {
            const u16 pixel = ReadU16(pixels + 2 * x);
            // Each 4-bit channel moves to the top of its byte, so the highest value is 240. The
            // top nibble, where BuildFont stores the coverage, goes to byte 0: pixel 0x8FFF
            // becomes 80 F0 F0 F0.
            row[4 * x + 0] = (u8)(((pixel >> 12) & 0xF) << 4);
            row[4 * x + 1] = (u8)((pixel & 0xF) << 4);
            row[4 * x + 2] = (u8)(((pixel >> 4) & 0xF) << 4);
            row[4 * x + 3] = (u8)(((pixel >> 8) & 0xF) << 4);
        }
        // Blanks the columns to the right of a narrow glyph, where a wider one may have stood
        // before.
        std::memset(row + 4 * width, 0, 4 * (size_t)(m_uMaxCharWidth - width));
    }
    glyph.texX = (u16)texX;
    glyph.texY = (u16)texY;
    glyph.pTextureFont = m_pCurrentPage;
    // Direct3D 11 does not copy from a resource that is still mapped, so the unmap has to come
    // first.
    surface->Unmap();
    surface->CopyToTexture(texture, 0);
    return true;
}

// Returns null for a character that no loaded file contains or that finds no cell. The returned
// entry belongs to the font.
FontData* mgFontDx::GetCharData(char16_t ch)
{
    auto it = m_pCharMap->m_Map.find(ch);
    OX_ASSERT_TEXT(it != m_pCharMap->m_Map.end(), "CORE", "Iter != m_CharMap.end()",
                   "Error in mgFontDx::DrawTxt -> Unknown character, Unicode value = %d", (int)ch);
    if (it == m_pCharMap->m_Map.end())
        return nullptr;
    // A glyph put on a page now is drawn now, preloading or not.
    if (!it->second.pTextureFont && !LoadChar(ch))
        return nullptr;
    OX_ASSERT_TEXT(it->second.pTextureFont, "CORE", "pFontData->pTextureFont",
                   "Error in mgFontDx::DrawTxt -> NULL pointer");
    if (!it->second.pTextureFont)
        return nullptr;
    // Stamping at every request is what keeps glyphs in current use from being taken over.
    it->second.lastUse = Now();
    return &it->second;
}

// Writes left, top, right, bottom as fractions of the page. A 10 x 20 glyph at (108, 20) on a 256
// page with scale 1 gives 0.422, 0.078, 0.461, 0.156. A glyph without a page gives four zeros.
void mgFontDx::GetCharUV(const FontData& glyph, f32 out[4]) const
{
    const mgFontTexture* page = glyph.pTextureFont;
    OX_ASSERT_TEXT(page != nullptr, "CORE", "pTextureFont != 0", "precondition");
    if (!page || !page->m_uWidth || !page->m_uHeight)
    {
        out[0] = out[1] = out[2] = out[3] = 0.f;
        return;
    }
    const f32 w = (f32)page->m_uWidth;
    const f32 h = (f32)page->m_uHeight;
    out[0] = (f32)glyph.texX / w;
    out[1] = (f32)glyph.texY / h;
    out[2] = ((f32)glyph.texX + (f32)(glyph.x1 - glyph.x0) / page->m_fScale) / w;
    out[3] = ((f32)glyph.texY + (f32)(glyph.y1 - glyph.y0) / page->m_fScale) / h;
}

void mgFontDx::GetCharSize(const FontData& glyph, f32 factor, f32 out[2]) const
{
    // A glyph not yet on a page is measured with the font's own scale, so text can be measured
    // without loading it.
    const f32 scale = glyph.pTextureFont ? glyph.pTextureFont->m_fScale : m_fScale;
    out[0] = (f32)(glyph.x1 - glyph.x0) / scale;
    out[1] = (f32)(glyph.y1 - glyph.y0) / scale;
    if (factor != 1.f)
    {
        out[0] *= factor;
        out[1] *= factor;
    }
}

boost::shared_ptr<WrapperDx11::Texture> mgFontDx::GetTexture() const
{
    // This is the page written last; a given glyph may lie on another one, found through its
    // pTextureFont.
    return m_pCurrentPage ? m_pCurrentPage->m_pTexture : boost::shared_ptr<WrapperDx11::Texture>();
}

u32 mgFontDx::GetAscent(u32 height) const
{
    if (height == 0 || m_uFontHeight == 0)
        return m_uAscent;
    // Scales the stored ascent and drops the fraction: font height 20, ascent 16 and a wanted
    // height of 30 give 24. A height of 0 asks for the unscaled value.
    return (u32)((f32)height / (f32)m_uFontHeight * (f32)m_uAscent);
}

bool mgFontDx::CreateGeometry()
{
    // The buffer alone marks the geometry as made, so repeated calls cost nothing. If its creation
    // fails, the next call tries again.
    if (m_pVertexBuffer)
        return true;
    m_pVertexBuffer =
        WrapperDx11::VertexBuffer::s_Create(k_VertexCapacity, k_VertexSize, "Font/vtx", nullptr, true, false);
    if (!m_pVertexBuffer)
        return false;
    m_pDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(s_Allocator) WrapperDx11::VertexDeclaration());
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_POSITION);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
    return true;
}

// Draws nothing; it counts the call and keeps the latest text, place and colour.
void mgFontDx::NoteDrawnText(f32 x, f32 y, f32 z, const mgColor& colour, const char* text)
{
    ++m_uDrawnTexts;
    m_LastText = text;
    m_afLastPlace[0] = x;
    m_afLastPlace[1] = y;
    m_afLastPlace[2] = z;
    m_LastColour = colour;
}

// ---- Controller ----

mgFontCtrl::mgFontCtrl() { m_vTextCache.assign(m_uCacheCount, nullptr); }

mgFontCtrl::~mgFontCtrl()
{
    // Set before DestroyAll, which puts back the value it found, so the flag stays raised to the
    // end of the destructor.
    m_bDying = true;
    DestroyAll();
    DestroyTextCacheEntries(0);
    m_pShader.reset();
}

// The controller keeps ownership of the result, and DestroyFont gives it up early. A font whose
// file fails to load is deleted, which also takes it off the list its constructor put it on.
mgFontDx* mgFontCtrl::CreateFont(const char* fileName, u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload)
{
    mgFontDx* font = OX_NEW(s_Allocator) mgFontDx(this);
    font->Set(textureSize, styleFlags, maxTextures, preload);
    if (!font->LoadFile(fileName))
    {
        OX_DELETE(font);
        return nullptr;
    }
    return font;
}

// The font is registered, but neither Set nor LoadFile has been called on it.
mgFontDx* mgFontCtrl::CreateEmptyFont() { return OX_NEW(s_Allocator) mgFontDx(this); }

void mgFontCtrl::RegisterFont(mgFontDx* font)
{
    // A font listed twice would be deleted twice by DestroyAll.
    if (font && std::find(m_vFonts.begin(), m_vFonts.end(), font) == m_vFonts.end())
        m_vFonts.push_back(font);
}

void mgFontCtrl::UnregisterFont(mgFontDx* font)
{
    // Cached text entries record their font, so they are dropped while it still exists.
    ForgetFontEntries(font);
    m_vFonts.erase(std::remove(m_vFonts.begin(), m_vFonts.end(), font), m_vFonts.end());
}

void mgFontCtrl::DestroyFont(mgFontDx* font)
{
    // The pointer is just compared with the list, so null or a font of another controller is left
    // alone.
    if (Owns(font))
        OX_DELETE(font); // unregisters itself
}

void mgFontCtrl::DestroyAll()
{
    // Entries record their font: they go with it.
    DestroyTextCacheEntries(0);
    m_vTextCache.assign(m_uCacheCount, nullptr);
    const bool dying = m_bDying;
    // Makes the font destructors leave m_vFonts alone during the loop. The old value is restored
    // afterwards, so fonts can again register and unregister normally.
    m_bDying = true;
    for (mgFontDx* font : m_vFonts)
        OX_DELETE(font);
    m_vFonts.clear();
    m_bDying = dying;
}

bool mgFontCtrl::Owns(const mgFontDx* font) const
{
    return font && std::find(m_vFonts.begin(), m_vFonts.end(), font) != m_vFonts.end();
}

bool mgFontCtrl::CreateShader()
{
    // The custom deleter pairs OX_NEW with OX_DELETE; the default one would call plain delete.
    m_pShader.reset(OX_NEW(22) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Font"), oxString(), false);
    WrapperDx11::Effect* effect = m_pShader->GetEffect().get();
    if (!effect || FAILED(effect->SetTechnique("t0")))
    {
        OX_ERROR(s_FontModule, "mgFontCtrl::CreateShader: the effect Font could not be made");
        // Dropped on failure, so a shader that is kept has its technique selected.
        m_pShader.reset();
        return false;
    }
    return true;
}

void mgFontCtrl::ReleaseShader() { m_pShader.reset(); }
