#pragma once
// A chunk renderer over static batches: every frame its owner asks Draw for one record per
// item and fills it at once, renders, then resets.
#include <utility>

#include "dgTChunkRenderer.h"

template <class TChunk, class TBase = dgChunkRendererBase>
class dgTStaticBatchChunkRenderer : public dgTChunkRenderer<TChunk, TBase>
{
public:
    typedef typename TChunk::Batch::Geometry TGeometry;

    // The render chunk records go to: the first chunk with room from the current one on (the
    // list grown when none is left); null, reported "Draw Failed", when none can be had.
    TChunk* GetCurrentChunk()
    {
        TChunk* chunk = this->GetAvailableChunk();
        OX_ASSERT_TEXT(chunk != nullptr, "GAMEGRAPHICS", "Assert", "Draw Failed");
        return chunk;
    }
    // A new default record in the current chunk; null (reported) when none can be had.
    TGeometry* Draw()
    {
        TChunk* chunk = GetCurrentChunk();
        return chunk ? chunk->GetBatch()->AppendGeometry() : nullptr;
    }
    // The same with the record made from the arguments, written once instead of made default
    // and filled again.
    template <class... TArgs>
    TGeometry* DrawEmplaced(TArgs&&... args)
    {
        TChunk* chunk = GetCurrentChunk();
        return chunk ? chunk->GetBatch()->EmplaceGeometry(std::forward<TArgs>(args)...) : nullptr;
    }
};
