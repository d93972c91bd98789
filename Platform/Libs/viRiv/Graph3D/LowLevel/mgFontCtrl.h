#pragma once
// Bitmap fonts (.fnt files) and the engine's font controller, which creates and
// owns them. What is here reads a font file's glyph table; glyph pages and text
// drawing come with the renderer.
//
// Font file, little-endian: version (1), bitmap width, bitmap height, font height,
// ascent, largest glyph width, largest glyph height (u32 each), n, n UTF-16 code
// units, n again, n rectangles x0 y0 x1 y1 (u16 each), then the 16-bit bitmap.
#include "mpColor.h"
#include "oxTypes.h"

class mgFontCtrl;

class mgFontDx
{
public:
    struct Glyph
    {
        u16 m_uX0 = 0;
        u16 m_uY0 = 0;
        u16 m_uX1 = 0;
        u16 m_uY1 = 0;
    };

    ~mgFontDx(); // fonts are destroyed by their controller

    u32 GetTextureSize() const { return m_uTextureSize; }
    u32 GetStyleFlags() const { return m_uStyleFlags; }
    u32 GetMaxTextures() const { return m_uMaxTextures; }
    bool IsPreloaded() const { return m_bPreload; }
    u32 GetFontHeight() const { return m_uFontHeight; }
    u32 GetAscent() const { return m_uAscent; }
    u32 GetMaxCharWidth() const { return m_uMaxCharWidth; }
    u32 GetMaxCharHeight() const { return m_uMaxCharHeight; }
    u32 GetGlyphCount() const;
    // False when the character is not in the font.
    bool GetGlyph(char16_t ch, Glyph& out) const;
    // Draws text at a screen position. Glyph pages and the font shader come with the font
    // renderer; until then the texts are only counted and the last one kept.
    void DrawText(f32 x, f32 y, const mgColor& colour, const char* text);
    u32 GetDrawnTextCount() const { return m_uDrawnTexts; }
    const char* GetLastDrawnText() const;

private:
    friend class mgFontCtrl;
    struct GlyphMap;

    mgFontDx(u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload);
    mgFontDx(const mgFontDx&) = delete;
    mgFontDx& operator=(const mgFontDx&) = delete;

    // Reads the glyph table of the file.
    bool LoadFile(const char* fileName);

    u32 m_uTextureSize;
    u32 m_uStyleFlags; // bit 0 bold, bit 1 italic
    u32 m_uMaxTextures;
    bool m_bPreload;
    u32 m_uFontHeight = 0;
    u32 m_uAscent = 0;
    u32 m_uMaxCharWidth = 0;
    u32 m_uMaxCharHeight = 0;
    GlyphMap* m_pGlyphs;
    u32 m_uDrawnTexts = 0;
    char* m_pLastText = nullptr;
};

class mgFontCtrl
{
public:
    mgFontCtrl();
    ~mgFontCtrl();
    mgFontCtrl(const mgFontCtrl&) = delete;
    mgFontCtrl& operator=(const mgFontCtrl&) = delete;

    // A new font read from the file, owned by the controller; null (with an Error on
    // "GRAPH3D") when the file is missing or not a font file.
    mgFontDx* CreateFont(const char* fileName, u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload);
    mgFontDx* LoadFont(const char* fileName, u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload)
    {
        return CreateFont(fileName, textureSize, styleFlags, maxTextures, preload);
    }
    // Destroys the font when the controller owns it.
    void DestroyFont(mgFontDx* font);
    void DestroyAll();
    u32 GetFontCount() const;
    bool Owns(const mgFontDx* font) const;

private:
    struct Fonts;
    Fonts* m_pFonts;
};
