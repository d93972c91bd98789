/*
 * Supplies the storage and vertex layout of the instance batch, and the effect set-up shared by
 * the instancers. Apply remembers the last effect and technique in the context, so successive
 * buffers using the same pair skip Begin and BeginPass.
 */
#include "dtInstancingData.h"

#include "Effect.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "oxMem.h"

// Sized once to 500 * 64 = 32000 bytes; a writer must empty the batch when Advance returns true,
// as GetCurrent would then point past the end.
dtInstancingData::dtInstancingData() { m_vBytes.resize((size_t)k_Capacity * k_Stride); }

oxRefPtr<WrapperDx11::VertexDeclaration> dtInstancingData::CreateVertexDeclaration() const
{
    oxRefPtr<WrapperDx11::VertexDeclaration> declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    // Four float4 elements of 16 bytes fill the 64-byte record exactly.
    for (u32 index = 4; index < 8; ++index)
        declaration->AddStreamElement(1, WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_TEXCOORD, index,
                                      true);
    return declaration;
}

// Forgets the last effect, so the next Apply does the full set-up; camera, alpha and clip height
// keep their values.
void dtRoadRenderContext::Reset()
{
    m_uCount = 0;
    m_spInstanceStream.reset();
    m_spLastEffect.reset();
    m_spShader.reset();
    m_pRenderContext = nullptr;
    m_pLastTechnique = nullptr;
    m_pTechnique = nullptr;
    m_pMatrixArray = nullptr;
    m_pInstancer = nullptr;
}

dtRoadInstancer::dtRoadInstancer() = default;

dtRoadInstancer::~dtRoadInstancer() = default;

void dtRoadInstancer::Apply(dtRoadRenderContext& context, u32 passIndex, WrapperDx11::VertexDeclaration* declaration)
{
    m_uFlushCount = 0;
    ShaderDx11::Shader* shader = context.m_spShader.get();
    if (!shader)
        return;
    const WrapperDx11::Effect* effect = shader->PeekEffect();
    // passIndex plays no part in this comparison.
    if (effect && effect == context.m_spLastEffect.get() && context.m_pTechnique == context.m_pLastTechnique)
    {
        shader->ApplyParams(context.m_pRenderContext, true);
        return;
    }
    if (context.m_spLastEffect)
        context.m_spLastEffect->SetCurrentPass(-1);
    // Holding a shared reference keeps the effect alive, so its address stays valid for the
    // comparison above.
    context.m_spLastEffect = shader->GetEffect();
    context.m_pLastTechnique = context.m_pTechnique;
    // Null asks the shader for its own default technique.
    shader->Begin(context.m_pRenderContext, context.m_pTechnique);
    shader->BeginPass(passIndex, m_rpDeclaration ? m_rpDeclaration.Get() : declaration);
}

void dtRoadInstancer::End(dtRoadRenderContext& context)
{
    if (context.m_spLastEffect && context.m_spShader)
        context.m_spLastEffect->SetCurrentPass(-1);
}
