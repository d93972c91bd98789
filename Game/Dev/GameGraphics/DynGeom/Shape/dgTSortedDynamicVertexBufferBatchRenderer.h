#pragma once
// The batch renderer of dynamic-batch chunks: its copy step needs the render context's copy
// value (none, for a null context, is reported as "cannot sort") and writes the visible
// records in batch order.
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "oxLog.h"

template <class TGeometry>
class dgTSortedDynamicVertexBufferBatchRenderer : public dgDynamicVertexBufferBatchRenderer
{
public:
    void CopyVertices(void* destination, const void* source, s32 size,
                      const mgRenderCopyValue* _pUpdateContext) override
    {
        OX_ASSERT_TEXT(_pUpdateContext != nullptr, "GAMEGRAPHICS", "_pUpdateContext != NULL", "cannot sort");
        dgDynamicVertexBufferBatchRenderer::CopyVertices(destination, source, size, _pUpdateContext);
    }
};
