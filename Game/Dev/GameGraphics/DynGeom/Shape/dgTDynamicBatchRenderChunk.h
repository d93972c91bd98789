#pragma once
// A chunk whose batch is a dynamic batch that shapes attach to, drawn by the sorted renderer.
// Destroying it with visible shapes is reported; the batch then invalidates every handle.
#include "dgTDynamicBatch.h"
#include "dgTRenderChunk.h"
#include "dgTSortedDynamicVertexBufferBatchRenderer.h"

template <class TGeometry>
class dgTDynamicBatchRenderChunk
    : public dgTRenderChunk<dgTDynamicBatch<TGeometry>, dgTSortedDynamicVertexBufferBatchRenderer<TGeometry>>
{
public:
    ~dgTDynamicBatchRenderChunk() override
    {
        const bool bNoMoreShapeRegistered = this->GetBatch()->GetGeometryCount() == 0;
        OX_ASSERT_TEXT(bNoMoreShapeRegistered, "DISPLAY", "bNoMoreShapeRegistered",
                       "ERROR: Must unregister each shape from the render system before killing...");
    }
};
