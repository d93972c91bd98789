#pragma once
// Text in the 3D view with one bitmap font: every drawable character of a text becomes one
// glyph quad of a chunked batch (750 glyphs a chunk, more chunks as needed, kept for later
// frames), drawn at once with the font's page bound as "TextTex" and emptied by Clear. The
// caller's y grows downwards and is negated in the quads; the pen starts one line height above
// the given point, moves right by each glyph's width and back to the start x one line lower at
// each carriage return or line feed (each counts); characters the font lacks take no room.
#include <boost/shared_ptr.hpp>

#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "gtTextVertex.h"
#include "oxString.h"
#include "oxTypes.h"

class mgFontDx;
class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}

typedef dgTRenderChunk<dgTStaticBatch<gtTextQuad>, dgDynamicVertexBufferBatchRenderer> gtTextChunk;
typedef dgTStaticBatchChunkRenderer<gtTextChunk> gtTextBatchRenderer;

class gtTextRenderer
{
public:
    static constexpr s32 k_iChunkCapacity = 750;
    // The page size the font is asked for.
    static constexpr u32 k_uFontTextureSize = 256;

    gtTextRenderer();
    virtual ~gtTextRenderer();
    gtTextRenderer(const gtTextRenderer&) = delete;
    gtTextRenderer& operator=(const gtTextRenderer&) = delete;

    // The font of the file from the engine's font controller (pages of 256 texels, the style
    // flag, one page); none when the file does not load or there is no engine. The controller
    // owns the font.
    void LoadFont(const char* path, u32 flag);
    void SetFont(mgFontDx* font) { m_pFont = font; }
    mgFontDx* GetFont() const { return m_pFont; }

    // The font's largest character width and height (the height is the line height); 0 by 0
    // without a font.
    void GetMaxCharSize(u32& width, u32& height) const;
    // The text's width and height as the font measures it; 0 by 0 without a font or text.
    void GetTextSize(const oxUniString& text, u32& width, u32& height) const;
    // One glyph quad per drawable character at the pen, in the colour; nothing without a font.
    void DrawText(f32 x, f32 y, f32 z, const mgColor& colour, const oxUniString& text);
    // Empties the batch; its chunks stay for the next frames.
    void Clear();

    // The text shader (its technique is the shader's default one).
    void SetMaterial(const boost::shared_ptr<ShaderDx11::Shader>& material);
    const boost::shared_ptr<ShaderDx11::Shader>& GetMaterial() const;
    // The batch drawn with the font's page as "TextTex" (and the back buffer's size as
    // "ScreenSize"); nothing without a font or a material. The number of chunks drawn.
    u32 Render(const mgRenderContext* context);

    gtTextBatchRenderer* GetBatchRenderer() const { return m_pBatch; }
    // The glyph quads written since the last clear, chunk after chunk.
    s32 GetQuadCount() const;
    const gtTextQuad* GetQuad(s32 index) const;

private:
    mgFontDx* m_pFont = nullptr;
    gtTextBatchRenderer* m_pBatch = nullptr;
};
