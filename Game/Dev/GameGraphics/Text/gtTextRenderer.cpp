#include "gtTextRenderer.h"

#include "Effect.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "oxMem.h"

gtTextRenderer::gtTextRenderer() : m_pBatch(OX_NEW(0) gtTextBatchRenderer())
{
    m_pBatch->SetChunkCapacity((s32)k_uMaxGlyphs);
    m_pBatch->SetTechniqueName("t0");
}

gtTextRenderer::~gtTextRenderer()
{
    OX_DELETE(m_pBatch);
    m_pShader.reset();
}

void gtTextRenderer::SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader)
{
    m_pShader = shader;
    m_pBatch->SetShader(m_pShader);
}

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
    const f32 pageWidth = (f32)m_pFont->GetTextureSize();
    f32 penX = x, penY = y;
    for (const char16_t* c = text.c_str(); *c && m_vGlyphs.size() < k_uMaxGlyphs; ++c)
    {
        if (*c == u'\n' || *c == u'\r')
        {
            penX = x;
            penY += (f32)m_pFont->GetMaxCharHeight();
            continue;
        }
        if (*c < 32)
            continue;
        // A glyph the font knows but has not yet put on its page is put there now.
        const FontData* glyph = m_pFont->GetCharData(*c);
        if (!glyph || !glyph->pTextureFont || pageWidth <= 0.f)
            continue;
        f32 size[2];
        m_pFont->GetCharSize(*glyph, 1.f, size);
        gtTextQuad* quad = m_pBatch->Draw();
        if (!quad)
            break;
        const dgTexRect uv{(f32)glyph->texX / pageWidth, (f32)glyph->texY / pageWidth,
                           ((f32)glyph->texX + size[0]) / pageWidth, ((f32)glyph->texY + size[1]) / pageWidth};
        const gtGlyphQuad box{penX, penY, penX + size[0], penY + size[1], depth, colour};
        // Corners 0 to 3: top-left, bottom-left, bottom-right, top-right; the shader takes y up.
        const f32 xs[4] = {box.m_fLeft, box.m_fLeft, box.m_fRight, box.m_fRight};
        const f32 ys[4] = {-box.m_fTop, -box.m_fBottom, -box.m_fBottom, -box.m_fTop};
        for (s32 corner = 0; corner < 4; ++corner)
        {
            dgQuadVertex vertex;
            vertex.m_Position = P3f(xs[corner], ys[corner], depth);
            vertex.m_Color = colour;
            vertex.m_TexCoord = dgGetRectCorner(uv, corner);
            quad->SetCorner(corner, vertex);
        }
        m_vGlyphs.push_back(box);
        penX += size[0];
    }
}

void gtTextRenderer::Draw()
{
    if (!m_pFont || !m_pShader || m_vGlyphs.empty())
        return;
    WrapperDx11::Effect* effect = m_pShader->GetEffect().get();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!effect || !engine || engine->GetBackBufferWidth() == 0 || engine->GetBackBufferHeight() == 0)
        return;
    effect->SetVector("ScreenSize", P2f((f32)engine->GetBackBufferWidth(), (f32)engine->GetBackBufferHeight()));
    effect->SetTexture("TextTex", m_pFont->GetTexture());
    m_pBatch->Render(nullptr);
}

void gtTextRenderer::Clear()
{
    m_vGlyphs.clear();
    m_pBatch->Reset();
}
