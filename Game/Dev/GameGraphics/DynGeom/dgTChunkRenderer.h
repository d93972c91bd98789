#pragma once
// Draws an unbounded number of records of one kind by cutting them into chunks created on
// demand and kept for later frames (its chunk list). The current chunk only moves forward
// during a frame; Render draws the chunks up to it, one draw per pass each, and Reset clears
// them and starts again from the first.
#include <algorithm>

#include "dgChunkRendererBase.h"
#include "dgTBatchChunkList.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"

template <class TChunk, class TBase = dgChunkRendererBase>
class dgTChunkRenderer : public TBase, public dgTBatchChunkList<TChunk>
{
protected:
    using dgTBatchChunkList<TChunk>::m_Chunks;

public:
    typedef TChunk Chunk;
    typedef typename TChunk::Batch TBatch;

    dgTChunkRenderer() = default;

    // Hands the shader to every chunk; later chunks get it at creation.
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) override
    {
        TBase::SetShader(shader);
        for (TChunk* chunk : m_Chunks)
            chunk->SetShader(shader);
    }
    void SetIndexBuffer(const boost::shared_ptr<WrapperDx11::IndexBuffer>& indexBuffer) override
    {
        TBase::SetIndexBuffer(indexBuffer);
        for (TChunk* chunk : m_Chunks)
            chunk->SetIndexBuffer(indexBuffer);
    }
    bool IsEmpty() const override
    {
        if (m_Chunks.empty())
            return true;
        if (m_iCurrentChunk != 0)
            return false;
        return m_Chunks[0]->IsEmpty();
    }
    // Nothing when the technique could not be selected: the effect would draw another one.
    u32 DrawChunks(s32 technique, const mgRenderContext* context) override
    {
        if (technique < 0)
            return 0;
        u32 drawn = 0;
        const s32 last = std::min(m_iCurrentChunk, (s32)m_Chunks.size() - 1);
        for (s32 i = 0; i <= last; ++i)
            drawn += m_Chunks[(size_t)i]->Render(context) ? 1 : 0;
        return drawn;
    }
    void Reset() override
    {
        const s32 last = std::min(m_iCurrentChunk, (s32)m_Chunks.size() - 1);
        for (s32 i = 0; i <= last; ++i)
            m_Chunks[(size_t)i]->Clear();
        m_iCurrentChunk = 0;
    }
    // The first chunk from the current one on that is not full, created when none is left;
    // null when a new chunk is full at once.
    virtual TChunk* GetAvailableChunk()
    {
        for (;;)
        {
            const bool made = m_iCurrentChunk >= (s32)m_Chunks.size();
            TChunk* chunk = this->GetCurrentChunk();
            if (!chunk)
                return nullptr;
            if (!chunk->IsFull())
                return chunk;
            if (made)
                return nullptr;
            ++m_iCurrentChunk;
        }
    }

    s32 GetCurrentChunkIndex() const override { return m_iCurrentChunk; }

protected:
    // A chunk of the renderer's capacity with its shader and index buffer.
    TChunk* MakeChunk() override
    {
        TChunk* chunk = OX_NEW(22) TChunk();
        chunk->Init(this->m_iChunkCapacity);
        chunk->SetShader(this->m_pShader);
        chunk->SetIndexBuffer(this->m_pIndexBuffer);
        return chunk;
    }

    s32 m_iCurrentChunk = 0;
};
