// Fonts: drawing text on the render target and into textures, and measuring it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "Surface.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mgStats.h"
#include "oxFixedString.h"
#include "oxLog.h"

namespace
{
// Turns 16-bit and 8-bit text into textured quads on the render target, into texels of a texture,
// or into a size in pixels. Drawing to the screen goes through DrawChars, which fills one
// FontBatch from the glyphs' page cells and draws it when the page changes or the buffer is full;
// 16-bit text tries the controller's text cache first. DrawTxtToTexture, which fills that cache,
// copies coverage from the glyph pages on the CPU instead. The three character loops handle line
// breaks, the password star and control characters in the same order, and have to stay in step for
// measured and drawn text to agree.
const char* const s_FontDrawModule = "GRAPH3D";
const HRESULT s_Fail = E_FAIL;
const DXGI_FORMAT s_Format4444 = (DXGI_FORMAT)115; // B4G4R4A4_UNORM

// The vertex batch of one DrawTxt: flushed on a change of page and when the buffer is full.
struct FontBatch
{
    DeviceContext* m_pContext;
    WrapperDx11::Effect* m_pEffect;
    WrapperDx11::VertexBuffer* m_pBuffer;
    WrapperDx11::VertexDeclaration* m_pDeclaration;
    // Null while the buffer is not mapped. DrawChars stops when a lock leaves it null, and Flush
    // then neither unlocks nor draws.
    mgFontDx::Vertex* m_pVertices = nullptr;
    u32 m_uCount = 0;
    // The page the pending vertices sample. One draw binds one page, so quads of two pages must
    // not share a batch.
    boost::shared_ptr<WrapperDx11::Texture> m_pPage;

    // Write-discard gives fresh memory in D3D11, so quads already submitted keep their vertices
    // while the same buffer is filled again from index 0. What was written but not yet drawn would
    // be lost, hence Flush draws first and relocks afterwards.
    void Lock()
    {
        m_pVertices = static_cast<mgFontDx::Vertex*>(m_pBuffer->Lock(D3D11_MAP_WRITE_DISCARD));
        m_uCount = 0;
    }
    void Flush(bool relock)
    {
        // D3D11 does not allow drawing from a mapped buffer, so the unlock comes first. It also
        // happens when no vertex was written, as for a text made of line breaks only.
        if (m_pVertices)
            m_pBuffer->Unlock();
        if (m_uCount && m_pVertices)
        {
            m_pEffect->SetTexture("FontTex", m_pPage);
            m_pEffect->BeginPass(0, m_pDeclaration);
            m_pContext->SetVertexBuffer(0, *m_pBuffer, 0);
            m_pContext->SetPrimitiveTopology(4);
            m_pContext->Draw(m_uCount, 0);
            if (mgStats* stats = mgEngineDx::s_GetInstance()->GetStats())
                stats->AddPrimitive(oxFixedString("mgFont"), m_uCount);
        }
        m_pVertices = nullptr;
        m_uCount = 0;
        if (relock)
            Lock();
    }
};

// Characters of 8-bit texts are code points 0 to 255.
inline char16_t CodeUnit(char c) { return (char16_t)(unsigned char)c; }
// With this overload DrawChars can be one template for both kinds of text. 16-bit units pass
// unchanged, so a surrogate pair is looked up as two separate characters.
inline char16_t CodeUnit(char16_t c) { return c; }
} // namespace

// Walks the text with a pen in back-buffer pixels, adds six vertices per glyph and moves the pen
// by the glyph's width. It fails before any render state is applied; a character without a glyph
// is merely left out and does not change the result.
template <class Char>
s32 mgFontDx::DrawChars(f32 x, f32 y, f32 z, const mgColor& colour, const Char* text, u32 height, u32 flags)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    OX_ASSERT_TEXT(engine && engine->GetShape2D(), "CORE", "mgEngineDx::g_pEng->GetShape2D()",
                   "Error in mgFontDx::DrawTxt -> g_pShape is not initialized");
    OX_ASSERT_TEXT(m_uFontHeight > 0, "CORE", "m_FontHeight > 0",
                   "Error in mgFontDx::DrawTxt -> invalid FontHeight = %d", (int)m_uFontHeight);
    OX_ASSERT_TEXT(text, "CORE", "_pStr", "Error in mgFontDx::DrawTxt -> NULL string");
    // The font height divides every glyph size: without it nothing is drawn.
    if (!text || m_uFontHeight == 0 || !engine)
        return s_Fail;
    DeviceContext* context = engine->GetDeviceContext();
    ShaderDx11::Shader* shader = m_pCtrl ? m_pCtrl->GetShader() : nullptr;
    WrapperDx11::Effect* effect = shader ? shader->GetEffect().get() : nullptr;
    const f32 screenW = (f32)engine->GetBackBufferWidth();
    const f32 screenH = (f32)engine->GetBackBufferHeight();
    // CreateGeometry stands last so that nothing is created for a draw that cannot happen, yet
    // ahead of the batch, which takes bare pointers to the buffer and declaration held by the
    // font.
    if (!context || !effect || screenW <= 0.f || screenH <= 0.f || !CreateGeometry())
        return s_Fail;

    context->ApplyRenderStates();
    effect->SetTechnique("t0");
    effect->Begin();
    FontBatch batch{context, effect, m_pVertexBuffer.get(), m_pDeclaration.Get(), nullptr, 0, {}};
    batch.Lock();
    // Height 0 stands for the font's own height. A font of height 16 asked for 24 gets the factor
    // 1.5, so a glyph 10 pixels wide covers 15.
    const u32 requested = height ? height : m_uFontHeight;
    const f32 factor = (f32)requested / (f32)m_uFontHeight;
    f32 penX = x;
    f32 penY = y;
    for (const Char* c = text; *c; ++c)
    {
        // Where char is signed, byte 0xE9 converted directly would become 0xFFE9; CodeUnit goes
        // through unsigned char and gives 233.
        char16_t ch = CodeUnit(*c);
        if (ch == 10 || ch == 13)
        {
            penX = x;
            penY += (f32)m_uMaxCharHeight;
            continue;
        }
        // Line breaks are dealt with before the masking, so a password keeps its lines. Control
        // characters are tested after it, so a tab shows as a star here but is skipped in plain
        // text.
        if (flags & E_FLAG_PASSWORD)
            ch = u'*';
        if (ch < 32)
            continue;
        FontData* glyph = GetCharData(ch);
        if (!glyph)
            continue;
        const mgFontTexture* page = glyph->pTextureFont;
        // A change of page, or a full buffer, draws what is pending; the first glyph only
        // names the page of the batch already locked.
        if (page->m_pTexture != batch.m_pPage || batch.m_uCount + 6 > k_VertexCapacity)
        {
            // At six vertices a glyph, 682 glyphs take 4092 of the 4096 places; the next would
            // need 4098 and starts a new batch. The flush must precede the change of m_pPage, or
            // the pending quads would be drawn with the wrong page.
            if (batch.m_uCount)
                batch.Flush(true);
            batch.m_pPage = page->m_pTexture;
        }
        // The relock gave no memory to write to, so the rest of the text is dropped.
        if (!batch.m_pVertices)
            break;
        // The size is taken at factor 1 because the texture coordinates below are built from it.
        // Scaling it earlier would make an enlarged glyph sample beyond its cell.
        f32 size[2];
        GetCharSize(*glyph, 1.f, size);
        const f32 uLeft = (f32)glyph->texX / (f32)m_uTexWidth;
        const f32 vTop = (f32)glyph->texY / (f32)m_uTexHeight;
        const f32 uRight = ((f32)glyph->texX + size[0]) / (f32)m_uTexWidth;
        const f32 vBottom = ((f32)glyph->texY + size[1]) / (f32)m_uTexHeight;
        if (requested != m_uFontHeight)
        {
            size[0] *= factor;
            size[1] *= factor;
        }
        // Pixels to clip space, with y turned over because pixel rows run downwards. On a 1920 x
        // 1080 back buffer, pen (480, 0) gives x = 0.25 * 2 - 1 = -0.5 and y = 1, the top edge.
        const f32 x0 = penX / screenW * 2.f - 1.f;
        const f32 y0 = -(penY / screenH * 2.f - 1.f);
        const f32 x1 = (penX + size[0]) / screenW * 2.f - 1.f;
        const f32 y1 = -((penY + size[1]) / screenH * 2.f - 1.f);
        // Two triangles sharing the diagonal from top left to bottom right, both wound clockwise
        // on screen; reordering one of them could get it culled.
        const f32 corners[6][4] = {{x0, y1, uLeft, vBottom}, {x0, y0, uLeft, vTop},     {x1, y1, uRight, vBottom},
                                   {x1, y0, uRight, vTop},   {x1, y1, uRight, vBottom}, {x0, y0, uLeft, vTop}};
        for (const auto& corner : corners)
        {
            Vertex& v = batch.m_pVertices[batch.m_uCount++];
            v.m_aPos[0] = corner[0];
            v.m_aPos[1] = corner[1];
            v.m_aPos[2] = z;
            v.m_aPos[3] = 1.f;
            v.m_Colour = colour;
            v.m_aUv[0] = corner[2];
            v.m_aUv[1] = corner[3];
        }
        penX += size[0];
    }
    // Draws what is left since the last full buffer or page change, and leaves the buffer unlocked
    // for the next text.
    batch.Flush(false);
    effect->SetCurrentPass(-1);
    return 0;
}

s32 mgFontDx::DrawTxt(f32 x, f32 y, f32 z, const mgColor& colour, const char* text, u32 height, u32 flags)
{
    return DrawChars(x, y, z, colour, text, height, flags);
}

s32 mgFontDx::DrawTxt(f32 x, f32 y, f32 z, const mgColor& colour, const char16_t* text, u32 height, u32 flags)
{
    return DrawChars(x, y, z, colour, text, height, flags);
}

// Goes straight to DrawTxt without the text cache. Null and empty texts return before
// NoteDrawnText, so they do not replace the last noted text.
void mgFontDx::DrawText(f32 x, f32 y, f32 z, const mgColor& colour, const char* text, u32 flags)
{
    if (!text || !*text)
        return;
    NoteDrawnText(x, y, z, colour, text);
    const s32 result = DrawTxt(x, y, z, colour, text, 0, flags);
    OX_ASSERT_TEXT(result >= 0, "CORE", "(((HRESULT)(Result)) >= 0)",
                   "mgFontDx::DrawText(): Impossible to draw text, Call Create() before ?");
}

void mgFontDx::DrawText(f32 x, f32 y, f32 z, const mgColor& colour, const oxUniString& text, u32 height, u32 flags)
{
    if (text.IsEmpty())
        return;
    // The cache key has no password flag: a plain "abc" already cached would match a password
    // "abc" and show it readable, so masked texts go round the cache.
    if (m_pCtrl && m_pCtrl->GetUseTextCache() && !(flags & E_FLAG_PASSWORD))
    {
        const u32 slot = m_pCtrl->FindTextCacheEntry(*this, colour, text, height);
        // A slot equal to the count means the text is not cached and cannot be now, for instance
        // because no slot is free; it is then drawn glyph by glyph.
        if (slot < m_pCtrl->GetTextCacheCount())
        {
            m_pCtrl->DrawTextCacheEntry(slot, x, y, z);
            return;
        }
    }
    const s32 result = DrawTxt(x, y, z, colour, text.c_str(), height, flags);
    OX_ASSERT_TEXT(result >= 0, "CORE", "(((HRESULT)(Result)) >= 0)",
                   "mgFontDx::DrawText(): Impossible to draw text, Call Create() before ?");
}

// ---- Measuring ----

s32 mgFontDx::GetTxtExtent(const char16_t* text, u32 out[2], u32 height, u32 maxChars, bool password) const
{
    // Adds up glyph widths per line and keeps the widest line. On failure it returns before
    // writing to out.
    if (!text || !out)
        return s_Fail;
    OX_ASSERT_TEXT(m_uFontHeight > 0, "CORE", "m_FontHeight > 0",
                   "Error in mgFontDx::DrawTxt -> invalid FontHeight = %d", (int)m_uFontHeight);
    if (m_uFontHeight == 0)
        return s_Fail;
    const f32 factor = (f32)(height ? height : m_uFontHeight) / (f32)m_uFontHeight;
    f32 x = 0.f;
    f32 widest = 0.f;
    u32 lines = 1;
    // The limit counts code units read, so line breaks and skipped control characters use it up as
    // well.
    for (u32 i = 0; text[i] && (maxChars == 0 || i < maxChars); ++i)
    {
        char16_t ch = text[i];
        if (ch == 10 || ch == 13)
        {
            x = 0.f;
            ++lines;
            continue;
        }
        if (password)
            ch = u'*';
        if (ch < 32)
            continue;
        // FindChar only looks the glyph up, so measuring takes no page cell and does not refresh
        // the glyph's last use.
        const FontData* glyph = FindChar(ch);
        OX_ASSERT_TEXT(glyph, "CORE", "Assert",
                       "Error in mgFontDx::GetTxtExtent -> Unknown character, Unicode value = %d", (int)ch);
        if (!glyph)
            continue;
        OX_ASSERT_TEXT(glyph->pFile, "CORE", "FontData->pFile",
                       "Error in mgFontDx::GetTxtExtent -> Unknown character, Unicode value = %d", (int)ch);
        // The width comes from the rectangle in the font file, so a glyph needs no page to be
        // measured. With x0 = 10, x1 = 22, scale 1 and factor 1.5 it adds 18 pixels.
        x += (f32)(glyph->x1 - glyph->x0) / m_fScale * factor;
        widest = std::max(widest, x);
    }
    out[0] = (u32)widest;
    // The count starts at one, so an empty string has width 0 and the height of one line.
    out[1] = m_uMaxCharHeight * lines;
    return 0;
}

void mgFontDx::GetTxtSize(u32 out[2], const oxUniString& text, u32 height, u32 offset, u32 length, bool password) const
{
    // Set first so that the early returns leave zeros. FindTextCacheEntry takes a zero size as a
    // text it cannot cache.
    out[0] = out[1] = 0;
    if (text.IsEmpty())
        return;
    // Summed in 64 bits: offset 4294967295 plus length 2 would wrap to 1 in 32 bits and pass the
    // test.
    const u64 end = (u64)offset + length;
    OX_ASSERT_TEXT(end <= text.GetLength(), "CORE", "Offset + Length <= Str.length()",
                   "mgFontDx::GetTxtSize() ERROR, invalid parameters: Offset or Length");
    if (end > text.GetLength())
        return;
    // Length 0 reaches GetTxtExtent as "no limit", so offset 2 with length 0 in a text of five
    // characters measures the last three.
    const s32 result = GetTxtExtent(text.c_str() + offset, out, height, length, password);
    OX_ASSERT(result >= 0, "CORE", "mgFontDx::GetTextSize() ERROR !");
    if (result < 0)
        out[0] = out[1] = 0;
}

// ---- Into a texture ----

void mgFontDx::DrawTxtToTexture(s32 x, s32 y, const mgColor& colour, const oxUniString& text,
                                const boost::shared_ptr<WrapperDx11::Texture>& texture, u32 height, u32 flags)
{
    if (text.IsEmpty() || !texture)
        return;
    OX_ASSERT_TEXT(m_uFontHeight > 0, "CORE", "m_FontHeight > 0",
                   "Error in mgFontDx::DrawTxt -> invalid FontHeight = %d", (int)m_uFontHeight);
    if (m_uFontHeight == 0)
        return;
    const u32 requested = height ? height : m_uFontHeight;
    OX_ASSERT_TEXT(m_uFontHeight == requested, "CORE", "m_FontHeight == LocalHeight",
                   "NOT IMPLEMENTED, Draw 2D unicode text in a texture -> Height = %d", (int)requested);
    const DXGI_FORMAT format = texture->GetFormat();
    OX_ASSERT_TEXT(format == DXGI_FORMAT_R8G8B8A8_UNORM, "CORE", "_pTexture->GetFormat() == DXGI_FORMAT_R8G8B8A8_UNORM",
                   "Error in mgFontDx::DrawTxt -> Texture color type unknown");
    // Texels of 16 bits go only into a texture whose texels are that size.
    const u32 texelSize = format == DXGI_FORMAT_R8G8B8A8_UNORM ? 4 : format == s_Format4444 ? 2 : 0;
    if (!texelSize)
        return;
    if (flags & E_FLAG_CENTRED)
    {
        u32 size[2];
        GetTxtSize(size, text, height);
        // Replaces the caller's position. A text of 100 x 20 in a 256 x 64 texture starts at (78,
        // 22). The casts to signed matter for a text wider than the texture: 64 - 100 gives -18,
        // and the bounds tests below cut both sides.
        x = ((s32)texture->GetWidth() - (s32)size[0]) / 2;
        y = ((s32)texture->GetHeight() - (s32)size[1]) / 2;
    }
    // The loop writes into this mapped surface, and the texture gets the result from the copy at
    // the end.
    WrapperDx11::SurfacePtr target = texture->ExtractMipLevel(0);
    D3D11_MAPPED_SUBRESOURCE out{};
    if (!target || !target->Map(out) || !out.pData)
        return;
    const s64 width = texture->GetWidth();
    const s64 heightTexels = texture->GetHeight();
    const f32 factor = (f32)requested / (f32)m_uFontHeight;
    // One time for the whole text, stamped on its glyphs below.
    const s64 now = Now();
    f32 penX = (f32)x;
    f32 penY = (f32)y;
    for (const char16_t* c = text.c_str(); *c; ++c)
    {
        char16_t ch = *c;
        if (ch == 10 || ch == 13)
        {
            penX = (f32)x;
            penY += (f32)m_uMaxCharHeight;
            continue;
        }
        if (flags & E_FLAG_PASSWORD)
            ch = u'*';
        if (ch < 32)
            continue;
        // FindGlyph, unlike GetCharData, tells a character the font lacks, which is reported, from
        // one that merely finds no cell, which is passed over quietly below.
        FontData* found = FindGlyph(ch);
        if (!found)
        {
            // The font file lacks the glyph: outside data, reported and passed over.
            OX_ERROR(s_FontDrawModule, "Error in mgFontDx::DrawTxt -> Unknown character, Unicode value = %d", (int)ch);
            continue;
        }
        FontData& glyph = *found;
        if (!glyph.pTextureFont && !LoadChar(ch))
            continue;
        OX_ASSERT_TEXT(glyph.pTextureFont, "CORE", "FontData->pTextureFont",
                       "Error in mgFontDx::DrawTxt -> NULL pointer");
        if (!glyph.pTextureFont)
            continue;
        // GetCharData would set this; as it is not used here, the glyph has to be marked as in use
        // by hand.
        glyph.lastUse = now;
        // Taken per glyph, since neighbouring characters may lie on different pages, and after
        // LoadChar, so that a cell just written is included.
        WrapperDx11::SurfacePtr pageSurface = glyph.pTextureFont->m_pTexture->ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE in{};
        if (pageSurface && pageSurface->Map(in) && in.pData)
        {
            // The pen keeps its fraction between glyphs and only the copy position is cut to whole
            // texels, so rounding does not add up along a line.
            const s64 startX = (s64)penX;
            const s64 startY = (s64)penY;
            for (u32 row = 0; row < (u32)(glyph.y1 - glyph.y0); ++row)
            {
                // Signed 64-bit, so a row above the texture stays negative and is skipped instead
                // of wrapping to a huge index.
                const s64 ty = startY + row;
                if (ty < 0 || ty >= heightTexels)
                    continue;
                // Rows are found by RowPitch, as a mapped row may be longer than its texels.
                const u8* src = static_cast<const u8*>(in.pData) + (size_t)(glyph.texY + row) * in.RowPitch;
                u8* dst = static_cast<u8*>(out.pData) + (size_t)ty * out.RowPitch;
                for (u32 column = 0; column < (u32)(glyph.x1 - glyph.x0); ++column)
                {
                    const s64 tx = startX + column;
                    if (tx < 0 || tx >= width)
                        continue;
                    // The first of the page texel's four bytes serves as the coverage.
                    const u8 coverage = src[4 * (glyph.texX + column)];
                    if (texelSize == 4)
                    {
                        u8* texel = dst + 4 * tx;
                        texel[0] = coverage ? colour.r : 0;
                        texel[1] = coverage ? colour.g : 0;
                        texel[2] = coverage ? colour.b : 0;
                        texel[3] = coverage;
                    }
                    else
                    {
                        // Four bits per channel, blue lowest and coverage on top as alpha. Red
                        // 255, green 128, blue 0 at coverage 255 gives 0x0F00 + 0x0080 + 0xF000 =
                        // 0xFF80.
                        const u16 value = coverage ? (u16)((colour.b >> 4) | ((colour.g >> 4) << 4) |
                                                           ((colour.r >> 4) << 8) | ((coverage >> 4) << 12))
                                                   : 0;
                        std::memcpy(dst + 2 * tx, &value, 2);
                    }
                }
            }
            pageSurface->Unmap();
        }
        // The pen advances even if the page could not be mapped, so later glyphs keep their
        // places. The width formula is that of GetTxtExtent, on which the centring relies.
        f32 advance = (f32)(glyph.x1 - glyph.x0) / m_fScale;
        if (requested != m_uFontHeight)
            advance *= factor;
        penX += advance;
    }
    // Unmapped before the copy, since D3D11 cannot copy from a resource that is still mapped.
    target->Unmap();
    target->CopyToTexture(*texture, 0);
}
