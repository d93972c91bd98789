#pragma once
// The miniquad renderer: flat coloured, textured quads of four vertices drawn through a shared
// index buffer of 75 quads, with the icon atlas of the miniquads. The display draws the vehicles'
// ground shadows with one (technique "tMinishadows").
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgSpriteQuad.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "mmMatrix44.h"
#include "taAtlas.h"

typedef dgTRenderChunk<dgTStaticBatch<dgSpriteQuad>, dgDynamicVertexBufferBatchRenderer> ggMiniquadChunk;

class ggMiniquadRenderer : public dgTStaticBatchChunkRenderer<ggMiniquadChunk>
{
public:
    static constexpr s32 k_iChunkCapacity = 75;
    static constexpr const char* k_szAtlasPath = "Data/Engine/Miniquads/MiniquadsAtlas.xml";

    // 75 quads a chunk, their index buffer (0, 1, 2, 0, 2, 3 advanced by 4 a quad), the
    // "Miniquads" shader (compiled when an engine runs) and the atlas. False when the atlas does
    // not read (its Error is logged); the renderer still draws untextured rectangles then.
    bool Init();
    // An empty shader and no index buffer.
    void Release();
    // The four vertices of an L x W quad centred on M's translation in M's axes (L along the
    // first, W along the second), with the rectangle's corners and the colour.
    static void WriteQuad(const mmMatrix44& M, dgSpriteQuad& space, f32 L, f32 W, const mgColor& colour,
                          const dgTexRect& rect);

    const taAtlas& GetAtlas() const { return m_Atlas; }

private:
    taAtlas m_Atlas;
};
