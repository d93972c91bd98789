#pragma once
// A chunk renderer with a single dynamic-batch chunk, made at construction, whose batch grows
// without limit: the owner's shapes attach to GetBatch, show themselves and fill their records
// every frame; Reset hides them all again.
#include "dgTChunkRenderer.h"

template <class TChunk, class TBase = dgChunkRendererBase>
class dgTDynamicBatchChunkRenderer : public dgTChunkRenderer<TChunk, TBase>
{
public:
    dgTDynamicBatchChunkRenderer()
    {
        OX_ASSERT_TEXT(this->m_Chunks.empty(), "GAMEGRAPHICS", "m_Chunks.empty()", "setup at init only...");
        if (TChunk* chunk = this->GetAvailableChunk())
            chunk->GetBatch()->SetAutoGrow(true);
    }

    // The batch the shapes attach to; null only when the chunk could not be made.
    typename TChunk::Batch* GetBatch() const
    {
        return this->m_Chunks.empty() ? nullptr : this->m_Chunks[0]->GetBatch();
    }
};
