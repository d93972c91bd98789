#include "dgDynamicVertexBufferBatchRenderer.h"

bool dgDynamicVertexBufferBatchRenderer::Render(const mgRenderContext* context)
{
    if (!m_pShader)
        return false;
    return MakeVertexBufferUpTodate(context) && dgVertexBufferBatchRenderer::Render(context);
}

WrapperDx11::VertexBufferPtr dgDynamicVertexBufferBatchRenderer::CreateVertexBuffer(u32 count, u32 stride)
{
    return WrapperDx11::VertexBuffer::s_Create(count, stride, "vtx/dgDynamicVertexBufferBatchRenderer", nullptr, true,
                                               false);
}
