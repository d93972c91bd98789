#pragma once
// The vertex-buffer batch renderer whose buffer is dynamic (written by the CPU every frame) and
// refreshed from the batch before each draw; nothing to upload draws nothing.
#include "dgVertexBufferBatchRenderer.h"

class dgDynamicVertexBufferBatchRenderer : public dgVertexBufferBatchRenderer
{
public:
    bool Render(const mgRenderContext* context) override;
    WrapperDx11::VertexBufferPtr CreateVertexBuffer(u32 count, u32 stride) override;
};
