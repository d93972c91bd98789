/*
 * Hands the post-process inputs to the effect when a shader's parameters are applied, and
 * registers the creators of both parameter types. The blur parameter extends the texture one, so a
 * single object feeds a whole blur pass.
 */
#include "ppPostProcessParam.h"

#include "Effect.h"
#include "ParamFactory.h"
#include "ggParamCreator.h"

void ppPostProcessParam::Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader*, const mgRenderContext*)
{
    if (m_pTexture)
        effect.SetTexture("InputTex", m_pTexture);
}

void ppBlurParam::Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader* shader, const mgRenderContext* context)
{
    // The texture is bound first, even when the arrays are still empty.
    ppPostProcessParam::Apply(effect, shader, context);
    if (m_vWeights.empty() || m_vDeltaUVs.empty())
        return;
    // Both arrays are written or neither, since each weight belongs to the offset at the same
    // index.
    effect.SetFloatArray("BlurWeights", m_vWeights.data(), (u32)m_vWeights.size());
    effect.SetFloatArray("BlurDeltaUVs", m_vDeltaUVs.data(), (u32)m_vDeltaUVs.size());
}

void ppRegisterPostProcessParams(ShaderDx11::ParamFactory& factory)
{
    factory.RegisterCreator(oxString("InputTexture"), ggTParamCreator<ppPostProcessParam>::s_Create());
    factory.RegisterCreator(oxString("BlurWeights"), ggTParamCreator<ppBlurParam>::s_Create());
}
