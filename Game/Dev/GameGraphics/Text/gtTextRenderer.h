#pragma once
// Text in the 3D view with one bitmap font: texts handed at a screen anchor (pixels, depth)
// become glyph quads, at most k_uMaxGlyphs a frame, written into a batch drawn by Draw through
// the text shader (the font's page bound as "TextTex") and forgotten by Clear. Measuring and
// glyph placement are the font's: glyphs advance by their width, a line break starts a new line
// one glyph height lower.
#include <boost/shared_ptr.hpp>

#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgSpriteQuad.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mgFontDx;
namespace ShaderDx11
{
class Shader;
}

// A glyph as the batch holds it: six vertices, back-buffer pixels with y negated.
typedef dgTQuadGeometry<dgQuadVertex> gtTextQuad;
typedef dgTRenderChunk<dgTStaticBatch<gtTextQuad>, dgDynamicVertexBufferBatchRenderer> gtTextChunk;
typedef dgTStaticBatchChunkRenderer<gtTextChunk> gtTextBatchRenderer;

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

    gtTextRenderer();
    ~gtTextRenderer();
    gtTextRenderer(const gtTextRenderer&) = delete;
    gtTextRenderer& operator=(const gtTextRenderer&) = delete;

    void SetFont(mgFontDx* font) { m_pFont = font; }
    mgFontDx* GetFont() const { return m_pFont; }

    // Width and height in pixels; 0 by 0 without a font.
    void GetTextSize(const oxUniString& text, u32& width, u32& height) const;
    // The text's glyph quads at the anchor; glyphs past the frame's limit are left out.
    void AddText(f32 x, f32 y, f32 depth, const mgColor& colour, const oxUniString& text);
    // Draws the frame's glyphs through the shader, the font's page as "TextTex"; nothing
    // without a font or a shader.
    void Draw();
    void Clear();

    // The text shader, shared by the renderers of every channel.
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader);
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }

    const oxVector<gtGlyphQuad>& GetGlyphs() const { return m_vGlyphs; }
    gtTextBatchRenderer* GetBatchRenderer() const { return m_pBatch; }

private:
    mgFontDx* m_pFont = nullptr;
    gtTextBatchRenderer* m_pBatch = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxVector<gtGlyphQuad> m_vGlyphs;
};
