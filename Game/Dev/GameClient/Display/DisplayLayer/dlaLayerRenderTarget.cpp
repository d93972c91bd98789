/*
 * Draws the batched circles from above into a square texture and blurs it for the intensity modes.
 * A Select call chooses effect, technique and blur; then each frame runs SetBounds, BeginRender,
 * DrawCircles and EndRender in that order, with m_bBound telling the later steps whether the
 * target was really opened. Textures are created on demand and dropped with the device, while
 * effects are loaded by the Select calls and dropped by ReleaseEffects. The circle batch is owned
 * here and lent to the displays.
 */
#include "dlaLayerRenderTarget.h"

#include <algorithm>
#include <cmath>

#include "Effect.h"
#include "Shader.h"
#include "dlaLayerCircleRenderer.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "ppBlur.h"
#include "ppPostProcessManager.h"

namespace
{
// An effect of Data/Shader; empty (reported) when the engine, the file or its compile is missing.
boost::shared_ptr<ShaderDx11::Shader> dlaLoadEffect(const char* name)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // With no engine, device context or effect factory the result is empty and nothing is logged.
    if (!engine || !engine->GetDeviceContext() || !engine->GetEffectFactory())
        return boost::shared_ptr<ShaderDx11::Shader>();
    // The deleter pairs OX_NEW with OX_DELETE; the default one would call plain delete.
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(2) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(name), oxString(), false);
    if (!shader->GetEffect() || !shader->GetEffect()->GetFX())
    {
        OX_ERROR("DISPLAY", "dlaLayerRenderTarget: the effect \"%s\" could not be loaded", name);
        return boost::shared_ptr<ShaderDx11::Shader>();
    }
    return shader;
}

boost::shared_ptr<mgRenderTextureDx> dlaMakeTarget(u32 size)
{
    boost::shared_ptr<mgRenderTextureDx> target(OX_NEW(2) mgRenderTextureDx(),
                                                [](mgRenderTextureDx* p) { OX_DELETE(p); });
    if (!target->Create(size, size, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_UNKNOWN))
        return boost::shared_ptr<mgRenderTextureDx>();
    target->SetClearColor(mgColor(0, 0, 0, 0));
    // Cleared at once, so the texture reads as fully transparent before any circle has been drawn.
    target->Clear();
    return target;
}
} // namespace

dlaLayerRenderTarget::dlaLayerRenderTarget() = default;

dlaLayerRenderTarget::~dlaLayerRenderTarget()
{
    if (m_pCircles)
        OX_DELETE(m_pCircles);
    m_pCircles = nullptr;
}

void dlaLayerRenderTarget::CreateCircleRenderer()
{
    if (m_pCircles)
        OX_DELETE(m_pCircles);
    m_pCircles = OX_NEW(2) dlaLayerCircleRenderer();
    m_pCircles->SetChunkCapacity(s_iCircleChunkCapacity);
    // The effect chosen before a new batch (Ignite after Stop) goes on drawing it.
    if (m_pSelected)
    {
        m_pCircles->SetShader(m_pSelected);
        m_pCircles->SetTechniqueName(m_szTechnique);
    }
}

u32 dlaLayerRenderTarget::GetTextureSize() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return 0;
    const mgViewport& viewport = engine->GetViewport();
    const f32 side = std::min(viewport.m_fWidth, viewport.m_fHeight);
    // A viewport of no size, a negative or a non-finite one gives no target.
    if (!(side >= 1.f) || !std::isfinite(side))
        return 0;
    // The smaller viewport side sets the square: 1920 x 1080 gives 1080, unless m_uMaxSize is
    // lower.
    return std::min((u32)side, m_uMaxSize);
}

void dlaLayerRenderTarget::CreateTargets()
{
    const u32 size = GetTextureSize();
    if (size == 0)
        return;
    m_pRenderTarget = dlaMakeTarget(size);
    m_pSecondTarget = m_pRenderTarget ? dlaMakeTarget(size) : boost::shared_ptr<mgRenderTextureDx>();
    // Both targets exist or neither does, so code that finds the first one can count on the second
    // for the blur.
    if (!m_pSecondTarget)
    {
        OX_ERROR("DISPLAY", "dlaLayerRenderTarget: no %u x %u layer target could be made", size, size);
        m_pRenderTarget.reset();
    }
}

void dlaLayerRenderTarget::ReleaseTargets()
{
    m_pRenderTarget.reset();
    m_pSecondTarget.reset();
}

// The camera hangs at the top of the box and looks straight down at its centre. A box of 1000 x
// 800 with z from 0 to 100 puts it at (500, 400, 100), with an ortho height of 1000 so that the
// longer side fits the square.
void dlaLayerRenderTarget::SetBounds(const mmAABB& box)
{
    const f32 cx = (box.p0.x + box.p1.x) * 0.5f;
    const f32 cy = (box.p0.y + box.p1.y) * 0.5f;
    m_Camera.m_Position = P3f(cx, cy, box.p1.z);
    m_Camera.m_Target = P3f(cx, cy, box.p0.z);
    // The view runs along z, so the up vector has to be another axis; y keeps the map's y
    // direction upright.
    m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    // The bottom of the box lies exactly its height away; the extra tenth keeps it inside the far
    // plane (height 100, far about 110).
    m_Camera.m_fFar = (box.p1.z - box.p0.z) * 1.1f;
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = std::max(box.p1.x - box.p0.x, box.p1.y - box.p0.y);
}

void dlaLayerRenderTarget::LoadEffects()
{
    // Each effect is tested on its own, so a retry loads only what is missing.
    if (!m_pCircleLayerEffect)
        m_pCircleLayerEffect = dlaLoadEffect("CircleLayer");
    if (!m_pSelectionEffect)
        m_pSelectionEffect = dlaLoadEffect("CircleSelection");
}

bool dlaLayerRenderTarget::HasEffects() const { return m_pCircleLayerEffect && m_pSelectionEffect; }

void dlaLayerRenderTarget::ReleaseEffects()
{
    m_pCircleLayerEffect.reset();
    m_pSelectionEffect.reset();
    // The selection and the batch hold references to an effect as well; both are dropped so that
    // it can be freed. DrawCircles then draws nothing until the next Select.
    m_pSelected.reset();
    if (m_pCircles)
        m_pCircles->SetShader(boost::shared_ptr<ShaderDx11::Shader>());
}

void dlaLayerRenderTarget::Select(const boost::shared_ptr<ShaderDx11::Shader>* effect, const char* technique, bool blur)
{
    m_ClearColor = mgColor(0, 0, 0, 0);
    // May be empty when loading failed; DrawCircles tests for that. The choice is also kept for a
    // batch made later by CreateCircleRenderer.
    m_pSelected = *effect;
    m_szTechnique = technique;
    m_bBlur = blur;
    if (m_pCircles)
    {
        m_pCircles->SetShader(m_pSelected);
        m_pCircles->SetTechniqueName(technique);
    }
}

void dlaLayerRenderTarget::SelectSum()
{
    if (!HasEffects())
        LoadEffects();
    Select(&m_pCircleLayerEffect, "tCircleLayerSum", true);
}

void dlaLayerRenderTarget::SelectMax()
{
    if (!HasEffects())
        LoadEffects();
    Select(&m_pCircleLayerEffect, "tCircleLayerMax", true);
}

void dlaLayerRenderTarget::SelectSelection()
{
    if (!HasEffects())
        LoadEffects();
    // The selection circles are left unblurred, unlike the sum and max modes.
    Select(&m_pSelectionEffect, "tCircleSelection", false);
}

void dlaLayerRenderTarget::BeginRender()
{
    // Stays false if the target or the engine is missing, and DrawCircles and EndRender then leave
    // the device alone.
    m_bBound = false;
    if (!m_pRenderTarget)
        CreateTargets();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!m_pRenderTarget || !engine)
        return;
    m_pRenderTarget->SetClearColor(m_ClearColor);
    m_pRenderTarget->BeginScene(nullptr, true, false, false);
    // Saved before the camera overwrites them; EndRender pops them, so the two calls must stay
    // paired.
    engine->PushMatrices();
    m_Camera.Activate();
    m_bBound = true;
}

void dlaLayerRenderTarget::DrawCircles()
{
    if (!m_pCircles)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (m_bBound && engine && m_pSelected && m_pSelected->GetEffect())
    {
        // Read here because the engine's matrix is that of the layer camera only after BeginRender
        // has activated it.
        m_pSelected->GetEffect()->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
        m_pCircles->Render(nullptr);
    }
    // Runs even when nothing could be drawn; otherwise circles would pile up from frame to frame.
    m_pCircles->Reset();
}

void dlaLayerRenderTarget::EndRender()
{
    if (!m_pRenderTarget)
    {
        OX_ASSERT_TEXT(false, "CORE", "m_pRenderTarget != 0", "no layer target");
        return;
    }
    if (!m_bBound)
        return;
    m_bBound = false;
    m_pRenderTarget->EndScene();
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->PopMatrices();
    if (!m_bBlur)
        return;
    ppPostProcessManager* post = ppPostProcessManager::s_GetInstance();
    ppBlur* blur = post ? post->GetBlur() : nullptr;
    if (!blur)
        return;
    blur->SetKernelSize((u32)m_iBlurKernelSize);
    // Turns a step in texels into a share of the texture: a step of 2 on a width of 1000 gives
    // 0.002. The width is at least 1, as GetTextureSize returns no smaller size for a target.
    blur->SetStep(m_fBlurStep / (f32)m_pRenderTarget->GetWidth());
    blur->SetSigma(m_fBlurScale);
    blur->Render(m_pRenderTarget, m_pSecondTarget);
}

boost::shared_ptr<WrapperDx11::Texture> dlaLayerRenderTarget::GetTexture()
{
    if (!m_pRenderTarget)
        CreateTargets();
    // Still empty when no target could be made, so callers check HasTargets first.
    return m_pRenderTarget;
}
