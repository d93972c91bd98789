#pragma once
// The circle batch the layer render target draws: circle quads kept in chunks of static batches,
// each chunk drawn through a dynamic vertex buffer.
#include "dgCircle.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"

typedef dgTRenderChunk<dgTStaticBatch<dgCircleQuad>, dgDynamicVertexBufferBatchRenderer> dlaLayerCircleChunk;
class dlaLayerCircleRenderer : public dgTStaticBatchChunkRenderer<dlaLayerCircleChunk>
{};
