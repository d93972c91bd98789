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

    // A new default record in the first chunk with room; null (reported) when none can be had.
    TGeometry* Draw()
    {
        TChunk* chunk = this->GetAvailableChunk();
        if (!chunk)
        {
            OX_ASSERT_TEXT(false, "GAMEGRAPHICS", "Assert", "Draw Failed");
            return nullptr;
        }
        return chunk->GetBatch()->AppendGeometry();
    }
    // The same with the record made from the arguments, written once instead of made default
    // and filled again.
    template <class... TArgs>
    TGeometry* DrawEmplaced(TArgs&&... args)
    {
        TChunk* chunk = this->GetAvailableChunk();
        if (!chunk)
        {
            OX_ASSERT_TEXT(false, "GAMEGRAPHICS", "Assert", "Draw Failed");
            return nullptr;
        }
        return chunk->GetBatch()->EmplaceGeometry(std::forward<TArgs>(args)...);
    }
};
