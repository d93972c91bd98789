#include "dgDynamicVertexBufferBatchRenderer.h"

#include "mgRenderContext.h"

bool dgDynamicVertexBufferBatchRenderer::Render(const mgRenderContext* context)
{
    if (!m_pShader)
        return false;
    // The context's copy value taken out for the copy; without a context there is none.
    mgRenderCopyValue value;
    if (context)
        value = context->m_CopyValue;
    return MakeVertexBufferUpTodate(context ? &value : nullptr) && dgVertexBufferBatchRenderer::Render(context);
}

WrapperDx11::VertexBufferPtr dgDynamicVertexBufferBatchRenderer::CreateVertexBuffer(u32 count, u32 stride)
{
    return WrapperDx11::VertexBuffer::s_Create(count, stride, "vtx/dgDynamicVertexBufferBatchRenderer", nullptr, true,
                                               false);
}
