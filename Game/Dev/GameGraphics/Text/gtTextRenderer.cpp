/*
 * Lays out strings as textured glyph quads in a chunked batch and draws that batch with one font's
 * page. DrawText only appends quads, so several texts can share one Render, and Clear starts the
 * next set. The font pointer is borrowed and may be null, in which case measuring gives 0 and
 * drawing does nothing. The material lives in the batch, not in this class. GetQuadCount and
 * GetQuad read the written quads back across chunks as if they were one array.
 */
#include "gtTextRenderer.h"

#include "Effect.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "oxMem.h"

gtTextRenderer::gtTextRenderer() : m_pBatch(OX_NEW(0) gtTextBatchRenderer())
{
    // Set before the first glyph is drawn, so that the chunks are made with this capacity.
    m_pBatch->SetChunkCapacity(k_iChunkCapacity);
}

gtTextRenderer::~gtTextRenderer()
{
    OX_DELETE(m_pBatch);
    m_pBatch = nullptr;
    // The font is only dropped, not deleted, because the engine's font controller owns it.
    m_pFont = nullptr;
}

void gtTextRenderer::LoadFont(const char* path, u32 flag)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgFontCtrl* fonts = engine ? engine->GetFontCtrl() : nullptr;
    // The result replaces the earlier font even when it is null, so a failed load leaves the
    // renderer without one.
    m_pFont = fonts ? fonts->LoadFont(path, k_uFontTextureSize, flag, 1, false) : nullptr;
}

void gtTextRenderer::SetMaterial(const boost::shared_ptr<ShaderDx11::Shader>& material)
{
    m_pBatch->SetShader(material);
}

const boost::shared_ptr<ShaderDx11::Shader>& gtTextRenderer::GetMaterial() const { return m_pBatch->GetShader(); }

void gtTextRenderer::GetMaxCharSize(u32& width, u32& height) const
{
    width = m_pFont ? m_pFont->GetMaxCharWidth() : 0;
    height = m_pFont ? m_pFont->GetMaxCharHeight() : 0;
}

void gtTextRenderer::GetTextSize(const oxUniString& text, u32& width, u32& height) const
{
    // Zeroed first, so that each early return leaves a valid 0 by 0 result.
    width = 0;
    height = 0;
    if (!m_pFont || m_pFont->GetFontHeight() == 0 || text.IsEmpty())
        return;
    u32 size[2] = {0, 0};
    m_pFont->GetTxtSize(size, text, 0);
    width = size[0];
    height = size[1];
}

void gtTextRenderer::DrawText(f32 x, f32 y, f32 z, const mgColor& colour, const oxUniString& text)
{
    if (!m_pFont)
        return;
    const f32 lineHeight = (f32)m_pFont->GetMaxCharHeight();
    // One size serves both u and v below, so the page is taken as square.
    const f32 pageWidth = (f32)m_pFont->GetTextureSize();
    // The pen y is the bottom edge of the glyphs on the line, in the caller's downward y.
    f32 penX = x, penY = y - lineHeight;
    for (const char16_t* c = text.c_str(); *c; ++c)
    {
        // Each of the two characters moves down by itself, so "\r\n" drops two lines.
        if (*c == u'\r' || *c == u'\n')
        {
            penX = x;
            penY += lineHeight;
            continue;
        }
        // A glyph the font knows but has not yet put on its page is put there now.
        const FontData* glyph = m_pFont->GetCharData(*c);
        // Skipped before the pen moves, so the character takes no room; the page test also guards
        // the divisions below.
        if (!glyph || !glyph->pTextureFont || pageWidth <= 0.f)
            continue;
        f32 size[2];
        m_pFont->GetCharSize(*glyph, 1.f, size);
        const f32 w = size[0], h = size[1];
        gtTextQuad* quad = m_pBatch->Draw();
        // With no quad to write into, the rest of the text is dropped.
        if (!quad)
            return;
        // Texels to 0..1: on a 256 page a glyph at texX 64 and 16 wide spans u from 0.25 to 80 /
        // 256 = 0.3125.
        const f32 uMin = (f32)glyph->texX / pageWidth, vMin = (f32)glyph->texY / pageWidth;
        const f32 uMax = ((f32)glyph->texX + w) / pageWidth, vMax = ((f32)glyph->texY + h) / pageWidth;
        // Corners run top left, bottom left, bottom right, top right. With y 40, a line height of
        // 16 and a glyph 12 high, the pen y is 24, so the quad's y runs from -24 at the bottom to
        // 12 - 24 = -12 at the top.
        const f32 xs[4] = {penX, penX, penX + w, penX + w};
        const f32 ys[4] = {h - penY, -penY, -penY, h - penY};
        const f32 us[4] = {uMin, uMin, uMax, uMax};
        const f32 vs[4] = {vMin, vMax, vMax, vMin};
        for (s32 corner = 0; corner < 4; ++corner)
        {
            gtTextVertex vertex;
            vertex.m_Position = P3f(xs[corner], ys[corner], z);
            vertex.m_Color = colour;
            vertex.m_TexCoord = P2f(us[corner], vs[corner]);
            quad->SetCorner(corner, vertex);
        }
        penX += w;
    }
}

void gtTextRenderer::Clear() { m_pBatch->Reset(); }

u32 gtTextRenderer::Render(const mgRenderContext* context)
{
    const boost::shared_ptr<ShaderDx11::Shader>& material = m_pBatch->GetShader();
    // Tested before the effect is touched, so an empty batch costs no parameter changes.
    if (!m_pFont || !material || m_pBatch->IsEmpty())
        return 0;
    WrapperDx11::Effect* effect = material->GetEffect().get();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!effect || !engine || engine->GetBackBufferWidth() == 0 || engine->GetBackBufferHeight() == 0)
        return 0;
    // Both parameters have to be set before the batch draws, as the effect is shared by all
    // renderers given this material.
    effect->SetVector("ScreenSize", P2f((f32)engine->GetBackBufferWidth(), (f32)engine->GetBackBufferHeight()));
    effect->SetTexture("TextTex", m_pFont->GetTexture());
    return m_pBatch->Render(context);
}

s32 gtTextRenderer::GetQuadCount() const
{
    s32 count = 0;
    // Chunks after the current one are kept from earlier frames and do not count. The second bound
    // stops the loop when the index has no chunk behind it.
    for (s32 i = 0; i <= m_pBatch->GetCurrentChunkIndex() && i < m_pBatch->GetChunkCount(); ++i)
        count += m_pBatch->GetChunk(i)->GetBatch()->GetGeometryCount();
    return count;
}

const gtTextQuad* gtTextRenderer::GetQuad(s32 index) const
{
    for (s32 i = 0; i <= m_pBatch->GetCurrentChunkIndex() && i < m_pBatch->GetChunkCount(); ++i)
    {
        const oxVector<gtTextQuad>& records = m_pBatch->GetChunk(i)->GetBatch()->GetRecords();
        // The index is taken relative to each chunk in turn: with 750 quads in the first, index
        // 750 becomes 0 in the second. A negative index passes this test at once and gives null.
        // The pointer goes into the chunk's own storage, so do not keep it across a Clear or more
        // drawing.
        if (index < (s32)records.size())
            return index >= 0 ? &records[(size_t)index] : nullptr;
        index -= (s32)records.size();
    }
    return nullptr;
}
