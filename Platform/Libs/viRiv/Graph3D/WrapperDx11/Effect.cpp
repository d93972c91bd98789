// Technique and pass selection, per-pass input layouts and the typed variable setters.
#include "Effect.h"

#include "DeviceContext.h"
#include "Texture.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "mgSharedCreate.h"
#include "mmMatrix44.h"
#include "mmPnt.h"

namespace WrapperDx11
{
namespace
{
const char* const s_EffectHeader = "Graph3D/WrapperDx11/Effect";
}

boost::shared_ptr<Effect> Effect::s_Create() { return mgCreateShared<Effect>(s_EffectHeader); }

Effect::Effect() = default;

Effect::~Effect() { ReleaseLayouts(); }

void Effect::ReleaseLayouts()
{
    for (auto& entry : m_InputLayouts)
        if (entry.second)
            entry.second->Release();
    m_InputLayouts.clear();
}

void Effect::SetFX(ID3DX11Effect* effect)
{
    ReleaseLayouts();
    m_pCurrentEffectTechnique = nullptr;
    m_TechniqueDesc = D3DX11_TECHNIQUE_DESC{};
    m_iCurrentPass = -1;
    if (effect)
        m_pfx.reset(effect, [](ID3DX11Effect* e) { e->Release(); });
    else
        m_pfx.reset();
}

HRESULT Effect::SetTechnique(ID3DX11EffectTechnique* technique)
{
    m_pCurrentEffectTechnique = technique;
    const bool valid = technique && technique->IsValid();
    OX_ASSERT_TEXT(valid, "CORE", "m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid()", "%s",
                   technique ? "Technique not valid." : "SetTechnique failed.");
    if (!technique)
        return E_FAIL;
    return technique->GetDesc(&m_TechniqueDesc);
}

HRESULT Effect::SetTechnique(const char* name)
{
    return SetTechnique(m_pfx ? m_pfx->GetTechniqueByName(name) : nullptr);
}

bool Effect::ValidateTechnique(const char* name)
{
    ID3DX11EffectTechnique* technique = m_pfx ? m_pfx->GetTechniqueByName(name) : nullptr;
    OX_ASSERT_TEXT(technique, "CORE", "pEffectTechnique", "ValidateTechnique");
    return technique && technique->IsValid();
}

u32 Effect::Begin()
{
    OX_ASSERT_TEXT(m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid(), "CORE",
                   "m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid()", "%s",
                   m_pCurrentEffectTechnique ? "Technique not valid." : "Technique not set.");
    return m_TechniqueDesc.Passes;
}

void Effect::BeginPass(u32 index, VertexDeclaration* declaration)
{
    const bool valid = m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid();
    OX_ASSERT_TEXT(valid, "CORE", "m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid()", "%s",
                   m_pCurrentEffectTechnique ? "Technique not valid." : "Technique not set.");
    if (!valid)
        return;
    ID3DX11EffectPass* pass = m_pCurrentEffectTechnique->GetPassByIndex(index);
    OX_ASSERT_TEXT(pass && pass->IsValid(), "CORE", "pEffectPass && pEffectPass->IsValid()",
                   pass ? "EffectPass at index %d is not valid!" : "EffectPass at index %d is NULL!", (int)index);
    if (!pass || !pass->IsValid())
        return;
    ID3D11InputLayout* layout = nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (declaration)
    {
        auto found = m_InputLayouts.find(pass);
        layout = found == m_InputLayouts.end() ? nullptr : found->second;
        if (!layout && engine && engine->GetDX11Device())
        {
            D3DX11_PASS_DESC desc{};
            pass->GetDesc(&desc);
            const HRESULT hr =
                engine->GetDX11Device()->CreateInputLayout(declaration->GetPtr(), declaration->GetNbElement(),
                                                           desc.pIAInputSignature, desc.IAInputSignatureSize, &layout);
            MG_CHECK_HR(hr, "\"Error creating input layout\"");
            m_InputLayouts[pass] = layout;
        }
    }
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (context)
    {
        context->SetInputLayout(layout);
        context->Lock();
        const HRESULT hr = pass->Apply(0, context->GetDX11DeviceContext());
        context->Unlock();
        MG_CHECK_HR(hr, "\"Effect::BeginPass error\"");
    }
    m_iCurrentPass = (s32)index;
}

void Effect::CommitChanges()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context || !m_pCurrentEffectTechnique || m_iCurrentPass < 0)
        return;
    context->Lock();
    m_pCurrentEffectTechnique->GetPassByIndex((u32)m_iCurrentPass)->OXApply(context->GetDX11DeviceContext());
    context->Unlock();
}

void Effect::CommitCBufferChanges()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context || !m_pCurrentEffectTechnique || m_iCurrentPass < 0)
        return;
    context->Lock();
    m_pCurrentEffectTechnique->GetPassByIndex((u32)m_iCurrentPass)->OXApplyLight(context->GetDX11DeviceContext());
    context->Unlock();
}

ID3DX11EffectVariable* Effect::GetVariableByNameChecked(const char* name)
{
    if (!m_pfx)
        return nullptr;
    ID3DX11EffectVariable* variable = m_pfx->GetVariableByName(name);
    OX_ASSERT_TEXT(variable->IsValid(), "CORE", "pEffectVar->IsValid()", "Variable not found '%s' in fx '%s'",
                   name ? name : "", m_FileName.c_str());
    return variable;
}

ID3DX11EffectVectorVariable* Effect::GetVectorVariable(const char* name)
{
    ID3DX11EffectVariable* variable = GetVariableByNameChecked(name);
    if (!variable)
        return nullptr;
    ID3DX11EffectVectorVariable* vector = variable->AsVector();
    OX_ASSERT_TEXT(vector->IsValid(), "CORE", "pEffectVectorVar->IsValid()", "Variable '%s' is not a vector in fx '%s'",
                   name ? name : "", m_FileName.c_str());
    return vector;
}

ID3DX11EffectMatrixVariable* Effect::AsMatrixVariable(ID3DX11EffectVariable* variable)
{
    if (!variable)
        return nullptr;
    ID3DX11EffectMatrixVariable* matrix = variable->AsMatrix();
    if (!matrix->IsValid())
    {
        D3DX11_EFFECT_VARIABLE_DESC desc{};
        variable->GetDesc(&desc);
        OX_ASSERT_TEXT(false, "CORE", "Assert", "Variable '%s' is not a matrix in fx '%s'", desc.Name ? desc.Name : "",
                       m_FileName.c_str());
    }
    return matrix;
}

ID3DX11EffectMatrixVariable* Effect::GetMatrixVariable(const char* name)
{
    return AsMatrixVariable(GetVariableByNameChecked(name));
}

void Effect::SetVectorArray(const char* name, const f32* vectors, u32 count)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(name);
    if (v)
        MG_CHECK_HR(v->SetFloatVectorArray(vectors, 0, count), "EffectError");
}

void Effect::SetMatrix(const char* name, const f32* matrix)
{
    ID3DX11EffectMatrixVariable* m = GetMatrixVariable(name);
    if (m)
        MG_CHECK_HR(m->SetMatrix(matrix), "EffectError");
}

void Effect::SetMatrixArray(ID3DX11EffectVariable* variable, const mmMatrix44* matrices, u32 count)
{
    OX_ASSERT_TEXT(variable && variable->IsValid(), "CORE", "pEffectMatrixVar", "Variable not found in fx '%s'",
                   m_FileName.c_str());
    if (!variable || !matrices)
        return;
    MG_CHECK_HR(variable->AsMatrix()->SetMatrixArray(matrices->m, 0, count), "EffectError");
}

void Effect::SetMatrixArray(const char* name, const mmMatrix44* matrices, u32 count)
{
    SetMatrixArray(m_pfx ? m_pfx->GetVariableByName(name) : nullptr, matrices, count);
}

void Effect::SetRawValue(ID3DX11EffectVariable* variable, const void* data, u32 size)
{
    if (variable)
        MG_CHECK_HR(variable->SetRawValue(data, 0, size), "EffectError");
}

void Effect::SetRawValue(const char* name, const void* data, u32 size)
{
    SetRawValue(GetVariableByNameChecked(name), data, size);
}

void Effect::SetVector3(ID3DX11EffectVariable* variable, const P3f& value)
{
    if (variable)
        MG_CHECK_HR(variable->SetRawValue(&value.x, 0, 12),
                    "pEffectVectorVar->SetRawValue((const f32*)&pP3f, 0, sizeof(P3f))");
}

void Effect::SetVector2(ID3DX11EffectVariable* variable, const P2f& value)
{
    if (variable)
        MG_CHECK_HR(variable->SetRawValue(&value.x, 0, 8), "pEffectVectorVar->SetRawValue((const f32*)&pP2f, 0, 2)");
}

void Effect::SetFloat(const char* name, f32 value)
{
    ID3DX11EffectVariable* v = GetVariableByNameChecked(name);
    if (v)
        MG_CHECK_HR(v->AsScalar()->SetFloat(value), "pEffectScalarVar->SetFloat(Value)");
}

void Effect::SetFloatVector(const char* name, const f32* values, u32 count)
{
    ID3DX11EffectVariable* v = GetVariableByNameChecked(name);
    if (v && values && (count == 3 || count == 4))
        MG_CHECK_HR(v->SetRawValue(values, 0, count * 4), "pEffectVectorVar->SetFloatVector(pValues)");
}

void Effect::SetTexture(ID3DX11EffectVariable* variable, const boost::shared_ptr<Texture>& texture)
{
    if (!variable)
        return;
    ID3D11ShaderResourceView* view = texture ? texture->GetShaderResourceView() : nullptr;
    MG_CHECK_HR(variable->AsShaderResource()->SetResource(view), "pEffectVar->AsShaderResource()->SetResource(pView)");
}

void Effect::SetTexture(const char* name, const boost::shared_ptr<Texture>& texture)
{
    ID3DX11EffectVariable* variable = GetVariableByNameChecked(name);
    if (variable && variable->IsValid())
        SetTexture(variable, texture);
}
} // namespace WrapperDx11
