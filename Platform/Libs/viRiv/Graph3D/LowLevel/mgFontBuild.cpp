// Fonts: writing a font file from a system font. fontconfig resolves the face, FreeType
// renders each character into the packed bitmap.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

#include <algorithm>

#include <string>
#include <vector>

#include "mgFontCtrl.h"
#include "oxFile.h"
#include "oxLog.h"

namespace
{
// Turns a font name and a list of characters into one block of bytes and writes it to disk in the
// layout that mgFontDx::LoadFile parses. BuildFont checks its arguments, asks FindFace for a face
// path and sizes that face to the wanted cell height. It then lays the characters left to right in
// rows on a grey sheet, keeping one rectangle per character in charMap order. Header, tables and
// pixels are assembled after FreeType has been shut down. Page size, page limit and style flags
// come from the font object, so they must be set before the call.
const char* const s_FontBuildModule = "GRAPH3D";

// The face file of the family with the style; empty (with the Error) when another family
// would stand in for it.
std::string FindFace(const char* fontName, bool bold, bool italic)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontName));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch: they apply the configured rules and fill in
    // the properties the pattern left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (!match)
        return file;
    bool sameFamily = false;
    FcChar8* family = nullptr;
    // fontconfig answers with its nearest font even when the family is absent, so the match alone
    // proves nothing. A face can list several family names; one equal to the request, ignoring
    // case, is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        sameFamily |= strcasecmp(reinterpret_cast<const char*>(family), fontName) == 0;
    FcChar8* path = nullptr;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    // The path string belongs to the match, so it is copied into file before the pattern is
    // destroyed.
    FcPatternDestroy(match);
    return file;
}

struct PackedGlyph
{
    // Left, top, right, bottom in sheet pixels; right and bottom lie one past the cell.
    u16 m_aRect[4];
};

void PutU32(std::vector<u8>& out, u32 v)
{
    // Lowest byte first, whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01,
    // which ReadU32 puts back together.
    for (int i = 0; i < 4; ++i)
        out.push_back((u8)(v >> (8 * i)));
}

void PutU16(std::vector<u8>& out, u16 v)
{
    out.push_back((u8)v);
    out.push_back((u8)(v >> 8));
}

// The file pixel of a grey coverage given to red, green and blue alike.
u16 FilePixel(u8 grey)
{
    // The sum runs from 0 to 253 and its upper four bits become the pixel's top nibble, with the
    // other twelve bits set. Grey 128 gives 32 + 32 + 64 = 128, level 8, pixel 0x8FFF; grey 255
    // gives 0xFFFF. Below 16 the whole pixel is 0.
    const u32 level = (u32)(grey >> 2) + (u32)(grey >> 2) + (u32)(grey >> 1);
    return level < 16 ? 0 : (u16)((level / 16) * 4096 + 0xFFF);
}
} // namespace

bool mgFontDx::BuildFont(const char* fileName, const char* fontName, const oxUniString& charMap, u32 height,
                         u32 quality)
{
    const bool noFile = !fileName || !fileName[0];
    const bool noName = !fontName || !fontName[0];
    OX_ASSERT_TEXT(!noFile, "CORE", "!FileName.IsEmpty()", "mgFontDx::BuildFont() ERROR, FileName is an EMPTY string");
    OX_ASSERT_TEXT(!charMap.IsEmpty(), "CORE", "!CharMap.IsEmpty()",
                   "mgFontDx::BuildFont() ERROR, CharMap is an EMPTY string");
    OX_ASSERT_TEXT(!noName, "CORE", "!FontName.IsEmpty()", "mgFontDx::BuildFont() ERROR, FontName is an EMPTY string");
    OX_ASSERT_TEXT(height > 0, "CORE", "Height > 0", "mgFontDx::BuildFont() ERROR, Font height <= 0");
    if (noFile || noName || charMap.IsEmpty() || height == 0 || height > 0xFFFF || m_uTexWidth == 0)
        return false;
    m_uFontHeight = height;

    const std::string face = FindFace(fontName, (m_uStyleFlags & 1) != 0, (m_uStyleFlags & 2) != 0);
    if (face.empty())
    {
        OX_ERROR(s_FontBuildModule, "mgFontDx::BuildFont() ERROR, Unable to create the font, font %s not found",
                 fontName);
        return false;
    }
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        OX_ERROR(s_FontBuildModule, "mgFontDx::BuildFont() ERROR, Unable to create the font");
        return false;
    }
    // The height is the cell's, ascent plus descent, as the font was asked for.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType sizes are in 1/64 pixel, so a height of 20 is passed as 1280.
    request.height = (FT_Long)height << 6;
    if (FT_New_Face(library, face.c_str(), 0, &ftFace) != 0 || FT_Request_Size(ftFace, &request) != 0)
    {
        OX_ERROR(s_FontBuildModule, "mgFontDx::BuildFont() ERROR, Unable to create the font");
        if (ftFace)
            FT_Done_Face(ftFace);
        FT_Done_FreeType(library);
        return false;
    }
    // Rounds from 1/64 pixel to the nearest whole pixel: 1000 becomes 1032 >> 6 = 16. This is the
    // baseline's distance from the top of each cell.
    const s32 ascent = (s32)((ftFace->size->metrics.ascender + 32) >> 6);
    const FT_Int32 loadFlags = FT_LOAD_RENDER | (quality == 3 ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);

    const u32 rowsAvailable = m_uTexHeight * m_uMaxNbTextures;
    std::vector<u8> grey((size_t)m_uTexWidth * rowsAvailable, 0);
    std::vector<PackedGlyph> glyphs;
    u32 penX = 0, penY = 0, maxWidth = 0, lastBottom = 0;
    bool fits = rowsAvailable > 0;
    for (u32 i = 0; i < charMap.GetLength() && fits; ++i)
    {
        const char16_t ch = charMap[i];
        const bool loaded = FT_Load_Char(ftFace, ch, loadFlags) == 0;
        const FT_GlyphSlot slot = ftFace->glyph;
        // A character that fails to load still gets a rectangle, of zero width, so that rectangle
        // i keeps belonging to charMap[i].
        const u32 width = loaded ? (u32)((slot->advance.x + 32) >> 6) : 0;
        // One empty column follows each cell and one empty row follows each line, which keeps
        // neighbouring glyphs apart.
        if (penX + width + 1 > m_uTexWidth)
        {
            penY += height + 1;
            penX = 0;
        }
        if (width + 1 > m_uTexWidth || penY + height + 1 > rowsAvailable)
        {
            OX_ASSERT_TEXT(false, "CORE", "y+size.cy < m_TexHeight * m_MaxNbTextures",
                           "mgFontDx::BuildFont(), Bitmap too small for this font");
            fits = false;
            break;
        }
        // The glyph's picture, kept inside its own cell.
        const FT_Bitmap& bitmap = slot->bitmap;
        for (u32 row = 0; loaded && row < bitmap.rows; ++row)
        {
            // bitmap_top counts upwards from the baseline. With ascent 16 and bitmap_top 12, the
            // picture's first row lands on cell row 4.
            const s32 cy = ascent - slot->bitmap_top + (s32)row;
            if (cy < 0 || cy >= (s32)height)
                continue;
            for (u32 column = 0; column < bitmap.width; ++column)
            {
                const s32 cx = slot->bitmap_left + (s32)column;
                if (cx < 0 || cx >= (s32)width)
                    continue;
                const u8* line = bitmap.buffer + (ptrdiff_t)row * bitmap.pitch;
                // Monochrome bitmaps pack eight pixels to a byte, leftmost in the highest bit:
                // column 10 is byte 1, shifted right by 5. Other glyphs are read as one grey byte
                // per pixel.
                const u8 value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                     ? (u8)(((line[column >> 3] >> (7 - (column & 7))) & 1) ? 255 : 0)
                                     : line[column];
                grey[(size_t)(penY + cy) * m_uTexWidth + penX + cx] = value;
            }
        }
        glyphs.push_back(PackedGlyph{{(u16)penX, (u16)penY, (u16)(penX + width), (u16)(penY + height)}});
        maxWidth = std::max(maxWidth, width);
        lastBottom = penY + height;
        penX += width + 1;
    }
    // The loop leaves through fits instead of returning, so this release serves success and
    // failure alike.
    FT_Done_Face(ftFace);
    FT_Done_FreeType(library);
    if (!fits)
        return false;

    // Rounds up to whole pages. With pages of 256 rows, lastBottom 300 gives 512, and so does 255,
    // because 256 / 256 + 1 is 2. The result can therefore exceed rowsAvailable, and the pixel
    // loop writes zeros for those rows.
    const u32 bitmapHeight = m_uTexHeight * ((lastBottom + 1) / m_uTexHeight + 1);
    std::vector<u8> bytes;
    bytes.reserve(36 + 10 * glyphs.size() + 2ull * m_uTexWidth * bitmapHeight);
    // The order is fixed by the offsets LoadFile reads: eight 32-bit header values, the
    // characters, the count again, the rectangles, then the pixels.
    PutU32(bytes, 1);
    PutU32(bytes, m_uTexWidth);
    PutU32(bytes, bitmapHeight);
    PutU32(bytes, height);
    PutU32(bytes, (u32)std::max(ascent, 0));
    PutU32(bytes, maxWidth);
    PutU32(bytes, height);
    PutU32(bytes, (u32)glyphs.size());
    for (u32 i = 0; i < (u32)glyphs.size(); ++i)
        PutU16(bytes, (u16)charMap[i]);
    PutU32(bytes, (u32)glyphs.size());
    for (const PackedGlyph& g : glyphs)
        for (u16 v : g.m_aRect)
            PutU16(bytes, v);
    for (u32 y = 0; y < bitmapHeight; ++y)
        for (u32 x = 0; x < m_uTexWidth; ++x)
            PutU16(bytes, y < rowsAvailable ? FilePixel(grey[(size_t)y * m_uTexWidth + x]) : 0);

    oxFile file;
    if (!file.Open(oxString(fileName), oxString("wb")) ||
        file.Write(bytes.data(), 1, (u32)bytes.size()) != (u32)bytes.size())
    {
        file.Close(true);
        OX_ERROR(s_FontBuildModule, "mgFontDx::BuildFont() ERROR, Unable to create file %s", fileName);
        return false;
    }
    return file.Close();
}
