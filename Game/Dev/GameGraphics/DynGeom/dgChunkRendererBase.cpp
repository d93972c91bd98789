/*
 * Selects the named technique on the shader's effect and passes the result to DrawChunks, which
 * draws nothing here and is overridden by the chunk renderers. The pass variant filters by render
 * pass first.
 */
#include "dgChunkRendererBase.h"

#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "mgRenderContext.h"
#include "oxLog.h"

dgChunkRendererBase::~dgChunkRendererBase()
{
    m_pIndexBuffer.reset();
    m_pShader.reset();
}

u32 dgChunkRendererBase::Render(const mgRenderContext* context)
{
    if (!m_pShader)
        return 0;
    HRESULT technique = S_OK;
    if (m_szTechniqueName)
    {
        boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader->GetEffect();
        // E_FAIL is negative, which dgTChunkRenderer takes as a reason to draw no chunk.
        technique = effect ? effect->SetTechnique(m_szTechniqueName) : E_FAIL;
    }
    return DrawChunks(technique, context);
}

u32 dgChunkRendererBase::DrawChunks(s32, const mgRenderContext*) { return 0; }

void dgChunkRendererBase::SetChunkCapacity(s32 capacity)
{
    OX_ASSERT_TEXT(capacity >= 1, "GAMEGRAPHICS", "_iCapacity >= 1", "chunk capacity %d below 1: taken as 1", capacity);
    m_iChunkCapacity = capacity >= 1 ? capacity : 1;
}

u32 dgPassChunkRendererBase::Render(const mgRenderContext* context)
{
    // A mask of 6 draws in passes 2 and 4 but not in 1; the initial mask 0 draws in none.
    if (!context || (context->m_uPassNumber & m_uPassMask) == 0)
        return 0;
    return dgChunkRendererBase::Render(context);
}
