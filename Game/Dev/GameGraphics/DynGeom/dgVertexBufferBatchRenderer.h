#pragma once
// A batch renderer with a vertex declaration the bound batch fills and a vertex buffer sized
// for it (grown when the batch needs more vertices, never shrunk). Before each draw the
// buffer is brought up to date from the batch's bytes through the copy step.
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "dgBatchRenderer.h"

struct mgRenderCopyValue;

class dgVertexBufferBatchRenderer : public dgBatchRenderer
{
public:
    dgVertexBufferBatchRenderer();
    ~dgVertexBufferBatchRenderer() override;

    // Binds with the batch's declaration and a buffer for its vertex capacity; a batch that
    // cannot describe its vertices stays unbound.
    void SetBatch(dgBatch* batch) override;
    bool Render(const mgRenderContext* context) override;
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() override { return m_pDeclaration.Get(); }
    bool BeginRender() override;
    virtual WrapperDx11::VertexBufferPtr CreateVertexBuffer(u32 count, u32 stride) = 0;
    // Writes size bytes of the batch into the locked buffer. The value (null without a render
    // context) is for a copy that transforms the vertices; this one copies them as they are.
    virtual void CopyVertices(void* destination, const void* source, s32 size, const mgRenderCopyValue* value);

    // Uploads the batch's bytes; true when they were written (nothing to upload: false).
    bool MakeVertexBufferUpTodate(const mgRenderCopyValue* value);
    const WrapperDx11::VertexBufferPtr& GetVertexBuffer() const { return m_pVertexBuffer; }

protected:
    void EnsureVertexBuffer(s32 count);

    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    WrapperDx11::VertexBufferPtr m_pVertexBuffer;
};
