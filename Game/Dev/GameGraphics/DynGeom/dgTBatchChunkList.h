#pragma once
// The chunks of a chunk renderer, owned: the current chunk is the one at the index the owner
// answers, the list grown to it on demand (a chunk kept for later frames once made).
#include "oxMem.h"
#include "oxTypes.h"
#include "oxVector.h"

template <class TChunk>
class dgTBatchChunkList
{
public:
    dgTBatchChunkList() = default;
    virtual ~dgTBatchChunkList()
    {
        for (TChunk* chunk : m_Chunks)
            OX_DELETE(chunk);
        m_Chunks.clear();
    }
    dgTBatchChunkList(const dgTBatchChunkList&) = delete;
    dgTBatchChunkList& operator=(const dgTBatchChunkList&) = delete;

    // The index of the current chunk.
    virtual s32 GetCurrentChunkIndex() const = 0;

    // Chunk i of the current index i, the list first grown to i + 1 chunks with new ones
    // (MakeChunk) when it is shorter; null for a negative index.
    TChunk* GetCurrentChunk()
    {
        const s32 index = GetCurrentChunkIndex();
        if (index < 0)
            return nullptr;
        while ((s32)m_Chunks.size() <= index)
            m_Chunks.push_back(MakeChunk());
        return m_Chunks[(size_t)index];
    }
    s32 GetChunkCount() const { return (s32)m_Chunks.size(); }
    TChunk* GetChunk(s32 index) const { return m_Chunks[(size_t)index]; }

protected:
    // A new chunk for the end of the list: default-constructed here, set up by a renderer.
    virtual TChunk* MakeChunk() { return OX_NEW(22) TChunk(); }

    oxVector<TChunk*> m_Chunks;
};
