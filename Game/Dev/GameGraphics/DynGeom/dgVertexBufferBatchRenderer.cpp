/*
 * Copies a batch's records into a vertex buffer and binds that buffer as the stream for drawing.
 * SetBatch builds the declaration and sizes the buffer, MakeVertexBufferUpTodate fills it from the
 * batch's current bytes, and Render draws only when a shader and a buffer are both there. These
 * steps share m_pBatch and the buffer, whose stride has to match the bound batch's vertex size.
 */
#include "dgVertexBufferBatchRenderer.h"

#include <cstring>

#include "Shader.h"
#include "dgBatch.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
constexpr u32 k_uMapWriteDiscard = 4;
}

dgVertexBufferBatchRenderer::dgVertexBufferBatchRenderer() : m_pDeclaration(OX_NEW(22) WrapperDx11::VertexDeclaration())
{}

dgVertexBufferBatchRenderer::~dgVertexBufferBatchRenderer()
{
    m_pVertexBuffer.reset();
    m_pDeclaration = WrapperDx11::VertexDeclarationPtr();
}

// m_pBatch is cleared before anything can fail, so an early return leaves no batch bound. The old
// buffer goes even when it is large enough, because EnsureVertexBuffer compares vertex counts and
// not strides.
void dgVertexBufferBatchRenderer::SetBatch(dgBatch* batch)
{
    m_pBatch = nullptr;
    m_pDeclaration->Clear();
    m_pVertexBuffer.reset();
    if (!batch)
        return;
    m_pDeclaration->Clear();
    if (!batch->BuildVertexDeclaration(*m_pDeclaration))
    {
        m_pDeclaration->Clear();
        return;
    }
    // Has to come before EnsureVertexBuffer, which takes the vertex size from m_pBatch.
    dgBatchRenderer::SetBatch(batch);
    EnsureVertexBuffer(batch->GetVertexCapacity());
}

void dgVertexBufferBatchRenderer::EnsureVertexBuffer(s32 count)
{
    OX_ASSERT_TEXT(m_pBatch != nullptr, "CORE", "m_pBatch != 0", "%s", "");
    if (!m_pBatch || count <= 0)
        return;
    if (m_pVertexBuffer && m_pVertexBuffer->GetCount() >= (u32)count)
        return;
    m_pVertexBuffer.reset();
    m_pVertexBuffer = CreateVertexBuffer((u32)count, (u32)m_pBatch->GetVertexSize());
}

void dgVertexBufferBatchRenderer::CopyVertices(void* destination, const void* source, s32 size,
                                               const mgRenderCopyValue*)
{
    std::memcpy(destination, source, (size_t)size);
}

bool dgVertexBufferBatchRenderer::MakeVertexBufferUpTodate(const mgRenderCopyValue* value)
{
    bool canRender = false;
    if (m_pBatch)
    {
        // The batch may have grown since SetBatch, so the buffer is checked against the vertices
        // now in use.
        EnsureVertexBuffer(m_pBatch->GetVertexCount());
        const s32 size = m_pBatch->GetDataSize();
        if (m_pVertexBuffer && size > 0)
        {
            // Discarding leaves the earlier contents undefined, hence the whole batch is written
            // on each upload.
            if (void* destination = m_pVertexBuffer->Lock(k_uMapWriteDiscard))
            {
                // Catching here lets Unlock run even when an overriding CopyVertices throws.
                try
                {
                    CopyVertices(destination, m_pBatch->GetData(), size, value);
                    canRender = true;
                }
                catch (...)
                {
                    OX_ERROR("LIVE", "[dgVertexBufferBatchRenderer] [EXCEPTION] MakeVertexBufferUpTodate : undefined "
                                     "exception.");
                    canRender = false;
                }
                m_pVertexBuffer->Unlock();
            }
        }
    }
    OX_ASSERT_TEXT(canRender ? m_pBatch != nullptr : true, "CORE", "canRender ? m_pBatch != 0 : true", "%s", "");
    return canRender;
}

bool dgVertexBufferBatchRenderer::BeginRender()
{
    dgBatchRenderer::BeginRender();
    if (!m_pVertexBuffer)
        return false;
    m_pVertexBuffer->SetStream(0, 0);
    return true;
}

bool dgVertexBufferBatchRenderer::Render(const mgRenderContext* context)
{
    if (!m_pShader || !BeginRender())
        return false;
    RenderPasses(context);
    return true;
}
