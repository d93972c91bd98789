#include "lgPassRenderer.h"

#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mmMatrix44.h"

lgPassRenderer::lgPassRenderer() : m_DepthBias(0.0f, -0.01f) { m_DepthBias.SetEnabled(true); }

void lgPassRenderer::Render(sgRenderContext& context)
{
    if (!GetShader())
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
    {
        lndPassRenderer::Render(context);
        return;
    }
    const mmMatrix44 kept = engine->GetProjMatrix();
    const bool adjust = m_DepthBias.IsEnabled();
    if (adjust)
    {
        // The camera's orthographic switch, as the projection in use tells it: a perspective
        // projection carries -1 (right-handed) in _34, an orthographic one 0.
        mgCameraMdl camera;
        camera.m_bOrtho = kept.m[11] == 0.0f;
        mmMatrix44 biased = kept;
        m_DepthBias.Adjust(biased, &camera);
        engine->SetProjMatrix(biased);
    }
    engine->SetWorldMatrix(mmMatrix44(true));
    lndPassRenderer::Render(context);
    if (adjust)
        engine->SetProjMatrix(kept);
}
