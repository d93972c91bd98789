/*
 * Binds one batch to one shader and issues its triangle-list draws. SetBatch links the two,
 * BeginRender puts the index buffer on the device, and RenderPasses then opens the technique and
 * draws the batch once for each pass. RenderPasses does not bind the index buffer itself, so
 * BeginRender has to come first when there is one. The vertices must likewise be bound by then, as
 * nothing here does it.
 */
#include "dgBatchRenderer.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "dgBatch.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mmMatrix44.h"
#include "oxLog.h"

namespace
{
constexpr u32 k_uTriangleList = 4;
}

dgBatchRenderer::~dgBatchRenderer()
{
    m_pIndexBuffer.reset();
    m_pShader.reset();
}

void dgBatchRenderer::SetBatch(dgBatch* batch)
{
    // Checked with the new batch bound: the vertex-buffer renderers unbind before they bind, so
    // a check before the store would never see the batch being bound.
    m_pBatch = batch;
    OX_ASSERT_TEXT(Invariant(), "GAMEGRAPHICS", "Invariant()", "invariant");
    // Null has no back pointer to write. The batch bound before is not touched, so it still names
    // this renderer after an unbind.
    if (batch)
        batch->SetRenderer(this);
}

void dgBatchRenderer::UnbindBatch(dgBatch* batch)
{
    OX_ASSERT_TEXT(m_pBatch == batch, "GAMEGRAPHICS", "m_pBatch == _pBatch", "warning");
    SetBatch(nullptr);
}

void dgBatchRenderer::ClearBatch()
{
    if (m_pBatch)
        m_pBatch->Clear();
}

bool dgBatchRenderer::BeginRender()
{
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWorldMatrix(mmMatrix44(true));
    if (m_pIndexBuffer)
        m_pIndexBuffer->Set();
    return true;
}

void dgBatchRenderer::DrawIndexedPrimitive()
{
    OX_ASSERT_TEXT(m_pBatch != nullptr, "GAMEGRAPHICS", "m_pBatch != NULL", "%s", "");
    OX_ASSERT_TEXT(m_pIndexBuffer != nullptr, "GAMEGRAPHICS", "m_pIndexBuffer != NULL",
                   "DrawIndexedPrimitive need index buffer");
    OX_ASSERT_TEXT(Invariant(), "GAMEGRAPHICS", "Invariant()", "invariant");
    DeviceContext* context = mgDevCtx();
    if (!m_pBatch || !m_pIndexBuffer || !context)
        return;
    // The batch's current count, not its capacity: 10 quads of 2 triangles give 20 primitives and
    // draw 60 indices from the start of the buffer, even when the buffer has room for 50 quads.
    const s32 primitives = m_pBatch->GetPrimitiveCount();
    context->SetPrimitiveTopology(k_uTriangleList);
    context->DrawIndexed((u32)primitives * 3, 0, 0);
    AddDrawStatistics((u32)primitives);
}

void dgBatchRenderer::AddDrawStatistics(u32 primitives) const
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "GAMEGRAPHICS", "m_pShader != NULL", "%s", "");
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgStats* stats = engine ? engine->GetStats() : nullptr;
    if (!stats || !m_pShader)
        return;
    // The statistics count triangles as a third of the indices handed in.
    stats->AddPrimitive(oxFixedString(m_pShader->GetDisplayName().c_str()), primitives * 3);
}

void dgBatchRenderer::RenderPasses(const mgRenderContext* context)
{
    DeviceContext* device = mgDevCtx();
    if (!m_pShader || !m_pBatch || !device)
        return;
    // BeginTechnique uses the shader without a test, so the check above must stay ahead of it.
    // With 0 passes the loop is skipped, but End still closes the technique.
    const u32 passes = BeginTechnique(context);
    for (u32 pass = 0; pass < passes; ++pass)
    {
        m_pShader->BeginPass(pass, GetVertexDeclaration());
        if (m_pIndexBuffer)
            DrawIndexedPrimitive();
        else
        {
            device->SetPrimitiveTopology(k_uTriangleList);
            device->Draw((u32)m_pBatch->GetPrimitiveCount() * 3, 0);
        }
        m_pShader->EndPass();
    }
    m_pShader->End();
}

u32 dgBatchRenderer::BeginTechnique(const mgRenderContext* context)
{
    if (m_szTechniqueName)
        return m_pShader->BeginWithTechniqueName(context, m_szTechniqueName);
    if (!m_bFirstTechniqueWhenUnnamed)
        return m_pShader->Begin(context);
    if (const char* selected = m_pShader->GetSelectorTechnique())
        return m_pShader->BeginWithTechniqueName(context, selected);
    // The effect's first technique, the one the effect factory made it with.
    const WrapperDx11::EffectPtr effect = m_pShader->GetEffect();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    return m_pShader->Begin(context, fx ? fx->GetTechniqueByIndex(0) : nullptr);
}

void dgBatchRenderer::SetIndexBuffer(const boost::shared_ptr<WrapperDx11::IndexBuffer>& indexBuffer)
{
    m_pIndexBuffer = indexBuffer;
    // Called only for its report: the answer is always true and the new buffer stays set either
    // way.
    Invariant();
}

bool dgBatchRenderer::Invariant() const
{
    if (m_pBatch && m_pIndexBuffer)
    {
        const s32 MaxBatchPrimitiveCount = m_pBatch->GetMaxPrimitiveCount();
        // Three indices make one triangle, so 300 indices hold 100 triangles. The batch's maximum
        // is compared, not its present fill, so a buffer that is too short shows up at binding
        // time.
        const s32 MaxIndexPrimitiveCount = (s32)(m_pIndexBuffer->GetCount() / 3);
        OX_ASSERT_TEXT(MaxBatchPrimitiveCount <= MaxIndexPrimitiveCount, "GAMEGRAPHICS",
                       "MaxBatchPrimitiveCount <= MaxIndexPrimitiveCount", "Invariant");
    }
    return true;
}
