/*
 * Gathers boxes in a batch and draws them with one shader. The constructor binds the batch once,
 * AddBox fills it and Draw uploads what it holds.
 */
#include "dgBoxRenderer.h"

#include "Effect.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "oxMem.h"

dgBoxRenderer::dgBoxRenderer(const char* effect)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && engine->GetDeviceContext() && engine->GetEffectFactory())
    {
        m_pShader.reset(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        m_pShader->Create(oxString(effect), oxString(), false);
        m_Renderer.SetShader(m_pShader);
    }
    m_Batch.Reserve(64);
    // Bound once: the vertex buffer grows with the batch at each draw.
    if (m_pShader)
        m_Renderer.SetBatch(&m_Batch);
}

// Unbinds while both members are still alive; the batch is declared before the renderer and so is
// destroyed after it.
dgBoxRenderer::~dgBoxRenderer() { m_Renderer.SetBatch(nullptr); }

void dgBoxRenderer::AddBox(const mmMatrix44& transform, const P3f& size, const mgColor& colour)
{
    m_Batch.EmplaceGeometry(transform, size, colour);
}

bool dgBoxRenderer::Draw(const mgRenderContext* context)
{
    // The shader stays null when construction found no engine, device context or effect factory.
    if (!m_pShader || m_Batch.IsEmpty())
        return false;
    m_Renderer.SetTechniqueName(m_sTechnique.IsEmpty() ? nullptr : m_sTechnique.c_str());
    return m_Renderer.Render(context);
}
