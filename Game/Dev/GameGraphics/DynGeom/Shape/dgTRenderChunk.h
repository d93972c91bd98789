#pragma once
// One chunk of a chunk renderer: a batch of fixed capacity and the batch renderer that uploads
// and draws it, both owned.
#include <boost/shared_ptr.hpp>

#include "oxMem.h"
#include "oxTypes.h"

class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class IndexBuffer;
}

template <class TBatch, class TBatchRenderer>
class dgTRenderChunk
{
public:
    typedef TBatch Batch;
    typedef TBatchRenderer Renderer;

    dgTRenderChunk() : m_pRenderer(OX_NEW(22) TBatchRenderer()), m_pBatch(OX_NEW(22) TBatch()) {}
    dgTRenderChunk(const dgTRenderChunk&) = delete;
    dgTRenderChunk& operator=(const dgTRenderChunk&) = delete;

    virtual void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) { m_pRenderer->SetShader(shader); }
    virtual void SetIndexBuffer(const boost::shared_ptr<WrapperDx11::IndexBuffer>& indexBuffer)
    {
        m_pRenderer->SetIndexBuffer(indexBuffer);
    }
    virtual void Clear() { m_pBatch->Clear(); }
    // Room for capacity records, then the renderer binds the batch (declaration and buffer).
    virtual void Init(s32 capacity)
    {
        Clear();
        m_pBatch->Reserve(capacity);
        m_pRenderer->SetBatch(m_pBatch);
    }
    virtual bool IsFull() const { return m_pBatch->IsFull(); }
    virtual bool IsEmpty() const { return m_pBatch->IsEmpty(); }
    // True when the chunk was drawn.
    virtual bool Render(const mgRenderContext* context) { return m_pRenderer->Render(context); }
    virtual ~dgTRenderChunk()
    {
        OX_DELETE(m_pRenderer);
        m_pBatch->Clear();
        OX_DELETE(m_pBatch);
    }

    TBatch* GetBatch() const { return m_pBatch; }
    TBatchRenderer* GetRenderer() const { return m_pRenderer; }

private:
    TBatchRenderer* m_pRenderer;
    TBatch* m_pBatch;
};
