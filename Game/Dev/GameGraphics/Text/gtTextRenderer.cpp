#include "gtTextRenderer.h"

#include "mgFontCtrl.h"

void gtTextRenderer::GetTextSize(const oxUniString& text, u32& width, u32& height) const
{
    width = 0;
    height = 0;
    if (!m_pFont || m_pFont->GetFontHeight() == 0 || text.IsEmpty())
        return;
    u32 size[2] = {0, 0};
    m_pFont->GetTxtSize(size, text, 0);
    width = size[0];
    height = size[1];
}

void gtTextRenderer::AddText(f32 x, f32 y, f32 depth, const mgColor& colour, const oxUniString& text)
{
    if (!m_pFont || m_pFont->GetFontHeight() == 0 || text.IsEmpty())
        return;
    oxUniString kept;
    f32 penX = x, penY = y;
    for (const char16_t* c = text.c_str(); *c && m_vGlyphs.size() < k_uMaxGlyphs; ++c)
    {
        kept.AppendChar(*c);
        if (*c == u'\n' || *c == u'\r')
        {
            penX = x;
            penY += (f32)m_pFont->GetMaxCharHeight();
            continue;
        }
        if (*c < 32)
            continue;
        const FontData* glyph = m_pFont->FindChar(*c);
        if (!glyph)
            continue;
        f32 size[2];
        m_pFont->GetCharSize(*glyph, 1.f, size);
        m_vGlyphs.push_back(gtGlyphQuad{penX, penY, penX + size[0], penY + size[1], depth, colour});
        penX += size[0];
    }
    if (!kept.IsEmpty())
        m_vPieces.push_back(Piece{x, y, depth, colour, kept});
}

void gtTextRenderer::Draw()
{
    if (!m_pFont)
        return;
    for (const Piece& piece : m_vPieces)
        m_pFont->DrawTxt(piece.m_fX, piece.m_fY, piece.m_fDepth, piece.m_Colour, piece.m_Text.c_str(), 0, 0);
}

void gtTextRenderer::Clear()
{
    m_vGlyphs.clear();
    m_vPieces.clear();
}
