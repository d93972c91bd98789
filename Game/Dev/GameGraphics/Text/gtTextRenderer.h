#pragma once
// Text in the 3D view with one bitmap font: texts handed at a screen anchor (pixels, depth)
// become glyph quads, at most k_uMaxGlyphs a frame, drawn with the font by Draw and forgotten by
// Clear. Measuring and glyph placement are the font's: glyphs advance by their width, a line
// break starts a new line one glyph height lower.
#include "mpColor.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mgFontDx;

// One glyph quad: its screen rectangle (pixels, right and bottom exclusive), depth and colour.
struct gtGlyphQuad
{
    f32 m_fLeft = 0.f;
    f32 m_fTop = 0.f;
    f32 m_fRight = 0.f;
    f32 m_fBottom = 0.f;
    f32 m_fDepth = 0.f;
    mgColor m_Colour;
};

class gtTextRenderer
{
public:
    static constexpr u32 k_uMaxGlyphs = 750;

    void SetFont(mgFontDx* font) { m_pFont = font; }
    mgFontDx* GetFont() const { return m_pFont; }

    // Width and height in pixels; 0 by 0 without a font.
    void GetTextSize(const oxUniString& text, u32& width, u32& height) const;
    // The text's glyph quads at the anchor; glyphs past the frame's limit are left out.
    void AddText(f32 x, f32 y, f32 depth, const mgColor& colour, const oxUniString& text);
    // Draws the frame's texts with the font.
    void Draw();
    void Clear();

    const oxVector<gtGlyphQuad>& GetGlyphs() const { return m_vGlyphs; }

private:
    struct Piece
    {
        f32 m_fX, m_fY, m_fDepth;
        mgColor m_Colour;
        oxUniString m_Text;
    };

    mgFontDx* m_pFont = nullptr;
    oxVector<gtGlyphQuad> m_vGlyphs;
    oxVector<Piece> m_vPieces;
};
