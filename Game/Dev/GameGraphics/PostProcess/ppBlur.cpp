/*
 * Blurs a render texture in place with two full-screen passes and keeps the shader and its tap
 * arrays in step with the settings. The setters only store values and raise m_bDirty; Update,
 * called first by Render, compiles a missing shader, recomputes the arrays and hands them to the
 * shader parameter. SetShader is the one place where the shader changes, and it runs the same
 * handler as an effect reload, so parameter, arrays and technique are set up alike in both cases.
 */
#include "ppBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "dgFullScreenQuadCtrl.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgScopedRenderObject.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "ppPostProcessParam.h"

ppBlur::ppBlur() { SetKernelSize(ppCMaxKernelSize); }

ppBlur::~ppBlur() { SetShader(boost::shared_ptr<ShaderDx11::Shader>()); }

void ppBlur::SetKernelSize(u32 size)
{
    // The asserts report the size as it was asked for; the code below then corrects it. 14 becomes
    // 15, 21 is cut to 15 and 0 becomes 1. The maximum is itself odd, so the increment cannot pass
    // the end of the tap arrays.
    const u32 _KernelSize = size;
    OX_ASSERT_TEXT(_KernelSize % 2 == 1, "GAMEGRAPHIC", "_KernelSize % 2 == 1", "impair only");
    OX_ASSERT_TEXT(_KernelSize <= ppCMaxKernelSize, "GAMEGRAPHIC", "_KernelSize <= ppCMaxKernelSize", "Kernel max...");
    if (size == m_uKernelSize)
        return;
    u32 kernel = std::min(size, ppCMaxKernelSize);
    if (kernel % 2 == 0)
        ++kernel;
    const bool changed = kernel != m_uKernelSize;
    m_uKernelSize = kernel;
    std::snprintf(m_szKernelSize, sizeof(m_szKernelSize), "%i", (int)kernel);
    // The size is a compile-time macro: only a new one recompiles.
    if (changed && m_pShader)
    {
        // The old shader is dropped before the new one is compiled. CreateShader binds the arrays
        // as they stand, still computed for the old size, which is why the dirty flag is raised
        // afterwards.
        SetShader(boost::shared_ptr<ShaderDx11::Shader>());
        CreateShader();
    }
    m_bDirty = true;
}

void ppBlur::SetSigma(f32 sigma)
{
    m_fSigma = sigma;
    m_bDirty = true;
}

void ppBlur::SetStep(f32 step)
{
    m_fStep = step;
    m_bDirty = true;
}

void ppBlur::s_ComputeDeltaUVs(f32* deltaUVs, u32 count, f32 step)
{
    const u32 _Count = count;
    OX_ASSERT_TEXT(_Count % 2 == 1, "GAMEGRAPHIC", "_Count % 2 == 1", "impair only");
    // With count 5, half is 3: taps 0 to 2 give 0, +1 and +2 steps, and taps 3 and 4 give -1 and
    // -2 steps.
    const u32 half = (count + 1) / 2;
    for (u32 tap = 0; tap < count; ++tap)
        deltaUVs[tap] = tap < half ? step * (f32)tap : -step * (f32)(tap - half + 1);
}

void ppBlur::s_ComputeWeights(f32* weights, u32 count, f32 sigma)
{
    const u32 _Count = count;
    OX_ASSERT_TEXT(_Count % 2 == 1, "GAMEGRAPHIC", "_Count % 2 == 1", "impair only");
    const u32 half = (count + 1) / 2;
    const f32 twoPi = 6.2831855f;
    // Sigma is a divisor here and in the exponent, so it must not be 0. For sigma 1 the centre
    // weighs 0.39894, and five taps add up to about 0.991, so a small kernel darkens the image
    // slightly.
    const f32 scale = 1.f / std::sqrt(twoPi * sigma * sigma);
    for (u32 tap = 0; tap < count; ++tap)
    {
        const f32 x = tap < half ? (f32)tap : (f32)(tap - half + 1);
        weights[tap] = std::exp(-x * x / (2.f * sigma * sigma)) * scale;
    }
}

void ppBlur::CreateShader()
{
    // The deleter pairs OX_DELETE with OX_NEW, as boost's default would call plain delete.
    ShaderDx11::shdFXMacroPtr macros(OX_NEW(25) ShaderDx11::shdFXMacro(),
                                     [](ShaderDx11::shdFXMacro* p) { OX_DELETE(p); });
    macros->Set("KERNELSIZE", m_szKernelSize);
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(25) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->CreateWithMacros(oxString("GaussianBlur"), macros, oxString(), false);
    ++m_uCompiles;
    SetShader(shader);
}

void ppBlur::SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader)
{
    // m_pParam is a raw pointer obtained from the shader, so it is cleared before that shader is
    // released. The old reload callback, which captures this, is cut off at the same time; passing
    // an empty pointer therefore serves as the unload.
    m_pParam = nullptr;
    m_ReloadConnection.disconnect();
    m_pShader = shader;
    if (!m_pShader)
        return;
    // Connected after the shader's own reload handler, which rebuilds the parameters first.
    if (const boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader->GetEffect())
        m_ReloadConnection = effect->ConnectOnReload([this] { OnShaderReloaded(); });
    OnShaderReloaded();
}

void ppBlur::OnShaderReloaded()
{
    // The cast gives null when the parameter is absent or of another type, and Render then draws
    // nothing.
    m_pParam = m_pShader ? dynamic_cast<ppBlurParam*>(m_pShader->FindParam("BlurWeights")) : nullptr;
    BindArrays();
    if (const boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader ? m_pShader->GetEffect() : nullptr;
        effect && effect->GetFX())
        effect->SetTechnique("tBlurHorizontal");
}

void ppBlur::BindArrays()
{
    if (!m_pParam)
        return;
    oxVector<f32> weights(m_afWeights, m_afWeights + m_uKernelSize);
    oxVector<f32> deltaUVs(m_afDeltaUVs, m_afDeltaUVs + m_uKernelSize);
    m_pParam->SetWeights(weights, deltaUVs);
}

void ppBlur::Update()
{
    if (!m_pShader)
        CreateShader();
    if (!m_bDirty)
        return;
    // The arrays stay in the members, so clearing the flag is right even without a parameter:
    // OnShaderReloaded binds them again once there is one.
    s_ComputeDeltaUVs(m_afDeltaUVs, m_uKernelSize, m_fStep);
    s_ComputeWeights(m_afWeights, m_uKernelSize, m_fSigma);
    BindArrays();
    m_bDirty = false;
}

void ppBlur::DrawPass(const boost::shared_ptr<mgRenderTextureDx>& into)
{
    // The pass's description on the stack: nothing cleared, the whole target.
    mgScopedRenderObject description;
    description.m_pTarget = into;
    if (!description.BeginTarget())
        return;
    // Without the quad control the target is still begun and ended, but its content stays as it
    // was.
    if (dgFullScreenQuadCtrl* quad = dgFullScreenQuadCtrl::s_GetInstance(); quad && m_pShader)
    {
        quad->SetShader(m_pShader);
        quad->Render(nullptr);
    }
    description.EndTarget();
}

void ppBlur::Render(const boost::shared_ptr<mgRenderTextureDx>& target,
                    const boost::shared_ptr<mgRenderTextureDx>& scratch)
{
    Update();
    if (!m_pParam || !target || !scratch)
        return;
    const boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader->GetEffect();
    if (!effect || !effect->GetFX())
        return;
    // The technique is set on every call because the previous call left the vertical one selected.
    effect->SetTechnique("tBlurHorizontal");
    m_pParam->SetTexture(target);
    DrawPass(scratch);
    m_pParam->SetTexture(scratch);
    effect->SetTechnique("tBlurVertical");
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The first pass read target as a shader input, and Direct3D 11 does not let a resource be
    // input and render target at once. The inputs are unbound before target is drawn into.
    if (DeviceContext* device = engine ? engine->GetDeviceContext() : nullptr)
        device->ClearPSResources();
    DrawPass(target);
    // The parameter would otherwise keep a reference to scratch after the blur is done.
    m_pParam->SetTexture(WrapperDx11::TexturePtr());
}
