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

// Entries can be null, because BeginPass also stores the result of a failed layout creation.
void Effect::ReleaseLayouts()
{
    for (auto& entry : m_InputLayouts)
        if (entry.second)
            entry.second->Release();
    m_InputLayouts.clear();
}

// Takes over the caller's reference: no AddRef is made, and the deleter calls Release when the
// last shared pointer goes.
void Effect::SetFX(ID3DX11Effect* effect)
{
    // Layouts are keyed by pass pointers that belong to the old effect. Kept ones could be matched
    // by a new pass at the same address.
    ReleaseLayouts();
    m_pCurrentEffectTechnique = nullptr;
    m_TechniqueDesc = D3DX11_TECHNIQUE_DESC{};
    // With -1 no pass is current, so a commit before the next BeginPass finds no valid one.
    m_iCurrentPass = -1;
    if (effect)
        m_pfx.reset(effect, [](ID3DX11Effect* e) { e->Release(); });
    else
        m_pfx.reset();
}

// The technique is owned by the effect and only pointed to here. Its description is fetched now
// because Begin takes the pass count from it.
HRESULT Effect::SetTechnique(ID3DX11EffectTechnique* technique)
{
    m_pCurrentEffectTechnique = technique;
    // The effects framework answers an unknown name with an invalid object, not null, so both
    // cases are tested.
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

// Looks the technique up without selecting it, so the current technique and pass stay as they are.
bool Effect::ValidateTechnique(const char* name)
{
    ID3DX11EffectTechnique* technique = m_pfx ? m_pfx->GetTechniqueByName(name) : nullptr;
    OX_ASSERT_TEXT(technique, "CORE", "pEffectTechnique", "ValidateTechnique");
    return technique && technique->IsValid();
}

// Sends nothing to the device. The caller runs BeginPass for indices 0 up to the returned count
// minus one, so SetTechnique must have come first.
u32 Effect::Begin()
{
    OX_ASSERT_TEXT(m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid(), "CORE",
                   "m_pCurrentEffectTechnique && m_pCurrentEffectTechnique->IsValid()", "%s",
                   m_pCurrentEffectTechnique ? "Technique not valid." : "Technique not set.");
    return m_TechniqueDesc.Passes;
}

// Finds the pass, gets an input layout for it, binds that and applies the pass. An invalid
// technique or pass returns early and leaves the previous current pass in place.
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
        // The key is the pass alone, so the first declaration used with a pass fixes its layout
        // until SetFX or destruction. A cached null from a failed creation is tried again.
        auto found = m_InputLayouts.find(pass);
        layout = found == m_InputLayouts.end() ? nullptr : found->second;
        if (!layout && engine && engine->GetDX11Device())
        {
            // Direct3D 11 checks a layout against the input signature of the vertex shader, which
            // is why each pass needs its own.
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
        // Without a declaration this binds a null layout, so the one from an earlier pass does not
        // linger.
        context->SetInputLayout(layout);
        // Apply works on the raw device context, so the wrapper's lock is taken by hand around it.
        context->Lock();
        const HRESULT hr = pass->Apply(0, context->GetDX11DeviceContext());
        context->Unlock();
        MG_CHECK_HR(hr, "\"Effect::BeginPass error\"");
    }
    // Remembered for CommitChanges and CommitCBufferChanges, which apply this same pass again.
    m_iCurrentPass = (s32)index;
}

// Shared guard of the commits. A current pass of -1 becomes 4294967295 when cast, which is beyond
// any real pass, so the framework hands back an invalid one and the answer is null.
ID3DX11EffectPass* Effect::CheckedCurrentPass()
{
    ID3DX11EffectPass* pass =
        m_pCurrentEffectTechnique ? m_pCurrentEffectTechnique->GetPassByIndex((u32)m_iCurrentPass) : nullptr;
    OX_ASSERT_TEXT(pass && pass->IsValid(), "CORE", "pEffectPass && pEffectPass->IsValid()",
                   pass ? "EffectPass at index %d is not valid!" : "EffectPass at index %d is NULL!", m_iCurrentPass);
    return pass && pass->IsValid() ? pass : nullptr;
}

// Applies the current pass again so that variables changed since BeginPass take effect. The input
// layout is not touched. The flag picks the lighter framework call and the matching error text.
void Effect::CommitPass(bool constantsOnly)
{
    // Nothing to apply without a valid pass: the report is the answer.
    ID3DX11EffectPass* pass = CheckedCurrentPass();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!pass || !context)
        return;
    context->Lock();
    const HRESULT hr = constantsOnly ? pass->OXApplyLight(context->GetDX11DeviceContext())
                                     : pass->OXApply(context->GetDX11DeviceContext());
    if (constantsOnly)
        MG_CHECK_HR(hr, "\"Effect::CommitCBufferChanges error\"");
    else
        MG_CHECK_HR(hr, "\"Effect::CommitChanges error\"");
    context->Unlock();
}

void Effect::CommitChanges() { CommitPass(false); }

void Effect::CommitCBufferChanges() { CommitPass(true); }

// Null only when no effect is set. A name that is not found is reported and comes back as an
// invalid but usable object, so callers can go on and have their write refused.
ID3DX11EffectVariable* Effect::GetVariableByNameChecked(const char* name)
{
    if (!m_pfx)
        return nullptr;
    ID3DX11EffectVariable* variable = m_pfx->GetVariableByName(name ? name : "");
    OX_ASSERT_TEXT(variable->IsValid(), "CORE", "pVar->IsValid()", "Variable not found '%s' in fx '%s'",
                   name ? name : "", m_FileName.c_str());
    return variable;
}

// The As... calls of the framework never return null; a variable of another kind gives an invalid
// view. That view is returned after the report, and writes through it fail.
ID3DX11EffectScalarVariable* Effect::GetScalarVariable(ID3DX11EffectVariable* variable)
{
    if (!variable)
        return nullptr;
    ID3DX11EffectScalarVariable* scalar = variable->AsScalar();
    if (!scalar->IsValid())
    {
        D3DX11_EFFECT_VARIABLE_DESC desc{};
        variable->GetDesc(&desc);
        // The name can be null here, since the description stays zeroed when the variable itself
        // is invalid.
        OX_ASSERT_TEXT(false, "CORE", "Assert", "Variable '%s' is not a scalar in fx '%s'", desc.Name ? desc.Name : "",
                       m_FileName.c_str());
    }
    return scalar;
}

// Goes around the other overload for a missing variable, which would report the same problem a
// second time.
ID3DX11EffectScalarVariable* Effect::GetScalarVariable(const char* name)
{
    ID3DX11EffectVariable* variable = GetVariableByNameChecked(name);
    // A missing variable has been reported once; its refused write says the rest.
    if (variable && !variable->IsValid())
        return variable->AsScalar();
    return GetScalarVariable(variable);
}

// Unlike the overload by name, this one also reports an invalid variable, as no lookup has done so
// before.
ID3DX11EffectVectorVariable* Effect::GetVectorVariable(ID3DX11EffectVariable* variable)
{
    if (!variable)
        return nullptr;
    ID3DX11EffectVectorVariable* vector = variable->AsVector();
    OX_ASSERT_TEXT(vector->IsValid(), "CORE", "pEffectVectorVar->IsValid()", "Variable is not a vector in fx '%s'",
                   m_FileName.c_str());
    return vector;
}

ID3DX11EffectVectorVariable* Effect::GetVectorVariable(const char* name)
{
    ID3DX11EffectVariable* variable = GetVariableByNameChecked(name);
    if (!variable)
        return nullptr;
    ID3DX11EffectVectorVariable* vector = variable->AsVector();
    // Passes quietly when the variable itself is missing, because the lookup has already reported
    // that. Only a real variable of another kind is reported here.
    OX_ASSERT_TEXT(vector->IsValid() || !variable->IsValid(), "CORE", "pEffectVectorVar->IsValid()",
                   "Variable '%s' is not a vector in fx '%s'", name ? name : "", m_FileName.c_str());
    return vector;
}

// Stays silent for an invalid variable: the lookup by name has reported it, and SetMatrixArray
// makes its own check.
ID3DX11EffectMatrixVariable* Effect::AsMatrixVariable(ID3DX11EffectVariable* variable)
{
    if (!variable)
        return nullptr;
    ID3DX11EffectMatrixVariable* matrix = variable->AsMatrix();
    if (!matrix->IsValid() && variable->IsValid())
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

// Adds a report for the case in which the lookup is silent: the matrix is null only when no effect
// is set.
ID3DX11EffectMatrixVariable* Effect::CheckedMatrix(const char* name)
{
    ID3DX11EffectMatrixVariable* matrix = GetMatrixVariable(name);
    OX_ASSERT_TEXT(matrix, "CORE", "pEffectMatrixVar", "Variable not found '%s' in fx '%s'", name ? name : "",
                   m_FileName.c_str());
    return matrix;
}

namespace
{
// The failure of a write is reported with the setters' common message and handed back.
HRESULT EffectChecked(HRESULT hr)
{
    MG_CHECK_HR(hr, "EffectError");
    return hr;
}
// Raw bytes through a typed view: a view of the wrong kind refuses them like its typed writes.
HRESULT RawThroughView(ID3DX11EffectVariable* view, const f32* values, u32 bytes)
{
    return view->IsValid() ? view->SetRawValue(values, 0, bytes) : E_FAIL;
}
} // namespace

// The typed setters share one pattern. A null view, meaning no effect or no variable, gives E_FAIL
// without an EffectError report; an invalid view lets the framework refuse the write, which is
// reported. Values are stored in the effect and reach the device with the next BeginPass or
// commit.
HRESULT Effect::SetFloat(const char* name, f32 value)
{
    ID3DX11EffectScalarVariable* v = GetScalarVariable(name);
    return v ? EffectChecked(v->SetFloat(value)) : E_FAIL;
}

HRESULT Effect::SetFloat(ID3DX11EffectVariable* variable, f32 value)
{
    ID3DX11EffectScalarVariable* v = GetScalarVariable(variable);
    return v ? EffectChecked(v->SetFloat(value)) : E_FAIL;
}

// Writes count floats starting at the first array element.
HRESULT Effect::SetFloatArray(const char* name, const f32* values, u32 count)
{
    ID3DX11EffectScalarVariable* v = GetScalarVariable(name);
    return v && values ? EffectChecked(v->SetFloatArray(values, 0, count)) : E_FAIL;
}

HRESULT Effect::SetFloatArray(ID3DX11EffectVariable* variable, const f32* values, u32 count)
{
    ID3DX11EffectScalarVariable* v = GetScalarVariable(variable);
    return v && values ? EffectChecked(v->SetFloatArray(values, 0, count)) : E_FAIL;
}

HRESULT Effect::SetVector(const char* name, const P4f& value)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(name);
    // The framework reads four floats from this address, so x, y, z and w must lie next to each
    // other in P4f.
    return v ? EffectChecked(v->SetFloatVector(&value.x)) : E_FAIL;
}

HRESULT Effect::SetVector(ID3DX11EffectVariable* variable, const P4f& value)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(variable);
    return v ? EffectChecked(v->SetFloatVector(&value.x)) : E_FAIL;
}

// Written as 12 raw bytes, three floats of 4 bytes. SetFloatVector would read 16 and run past the
// end of a P3f.
HRESULT Effect::SetVector(const char* name, const P3f& value)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(name);
    return v ? EffectChecked(RawThroughView(v, &value.x, 12)) : E_FAIL;
}

HRESULT Effect::SetVector(ID3DX11EffectVariable* variable, const P3f& value)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(variable);
    return v ? EffectChecked(RawThroughView(v, &value.x, 12)) : E_FAIL;
}

// Only 8 bytes are written, so the third and fourth components of a wider variable keep their
// earlier values.
HRESULT Effect::SetVector(const char* name, const P2f& value)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(name);
    return v ? EffectChecked(RawThroughView(v, &value.x, 8)) : E_FAIL;
}

HRESULT Effect::SetVector(ID3DX11EffectVariable* variable, const P2f& value)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(variable);
    return v ? EffectChecked(RawThroughView(v, &value.x, 8)) : E_FAIL;
}

// Accepts only 3 or 4 floats; a count of 2 gives E_FAIL although SetVector has a P2f form. With 3,
// a fourth component in the effect is left unchanged.
HRESULT Effect::SetFloatVector(const char* name, const f32* values, u32 count)
{
    if (!values)
        return E_FAIL;
    if (count == 4)
        return SetVector(name, P4f(values[0], values[1], values[2], values[3]));
    if (count == 3)
        return SetVector(name, P3f(values[0], values[1], values[2]));
    return E_FAIL;
}

// The count is in vectors of four floats each, so a count of 2 reads 8 floats.
HRESULT Effect::SetVectorArray(const char* name, const f32* vectors, u32 count)
{
    ID3DX11EffectVectorVariable* v = GetVectorVariable(name);
    return v && vectors ? EffectChecked(v->SetFloatVectorArray(vectors, 0, count)) : E_FAIL;
}

// The pointer must lead to 16 floats.
HRESULT Effect::SetMatrix(const char* name, const f32* matrix)
{
    ID3DX11EffectMatrixVariable* m = GetMatrixVariable(name);
    return m && matrix ? EffectChecked(m->SetMatrix(matrix)) : E_FAIL;
}

HRESULT Effect::SetMatrixArray(ID3DX11EffectVariable* variable, const mmMatrix44* matrices, u32 count)
{
    ID3DX11EffectMatrixVariable* m = AsMatrixVariable(variable);
    // The variable is dereferenced only when m is non-null, which implies that the variable is
    // non-null too.
    OX_ASSERT_TEXT(m && variable->IsValid(), "CORE", "pEffectMatrixVar", "Variable not found in fx '%s'",
                   m_FileName.c_str());
    // Passes the floats of the first matrix and lets the framework run on through the rest, so
    // mmMatrix44 must hold its 16 floats and nothing else.
    return m && matrices ? EffectChecked(m->SetMatrixArray(matrices->m, 0, count)) : E_FAIL;
}

HRESULT Effect::SetMatrixArray(const char* name, const mmMatrix44* matrices, u32 count)
{
    ID3DX11EffectMatrixVariable* m = CheckedMatrix(name);
    return m && matrices ? EffectChecked(m->SetMatrixArray(matrices->m, 0, count)) : E_FAIL;
}

// For matrices scattered in memory, where SetMatrixArray needs them in one block. A null array is
// accepted with a count of 0 and gives S_OK.
HRESULT Effect::SetMatrixPointerArray(const char* name, const f32* const* matrices, u32 count)
{
    ID3DX11EffectMatrixVariable* m = CheckedMatrix(name);
    if (!m || (!matrices && count))
        return E_FAIL;
    // The framework takes one matrix per element; each pointer is written to its own element.
    for (u32 i = 0; i < count; ++i)
    {
        // Stops at the first failure without undoing earlier writes: with a null pointer at index
        // 2 of 4, elements 0 and 1 are already set and 3 is never reached.
        const HRESULT hr = matrices[i] ? m->SetMatrixArray(matrices[i], i, 1) : E_INVALIDARG;
        if (hr < 0)
            return EffectChecked(hr);
    }
    return S_OK;
}

// The framework transposes while storing, so the caller's matrix is not changed.
HRESULT Effect::SetMatrixTranspose(const char* name, const mmMatrix44* matrix)
{
    ID3DX11EffectMatrixVariable* m = CheckedMatrix(name);
    return m && matrix ? EffectChecked(m->SetMatrixTranspose(matrix->m)) : E_FAIL;
}

// Copies size bytes to the start of the variable with no check of its type, so the data must
// already have the layout the shader expects.
HRESULT Effect::SetRawValue(ID3DX11EffectVariable* variable, const void* data, u32 size)
{
    return variable && data ? EffectChecked(variable->SetRawValue(data, 0, size)) : E_FAIL;
}

HRESULT Effect::SetRawValue(const char* name, const void* data, u32 size)
{
    return SetRawValue(GetVariableByNameChecked(name), data, size);
}

// A null view is passed on and clears the slot. Unlike the value setters, the result is returned
// without the EffectError report.
HRESULT Effect::SetResource(const char* name, ID3D11ShaderResourceView* view)
{
    if (!m_pfx)
        return E_FAIL;
    ID3DX11EffectVariable* variable = m_pfx->GetVariableByName(name ? name : "");
    OX_ASSERT_TEXT(variable->IsValid(), "CORE", "pEffectVar->IsValid()", "Variable not found '%s' in fx '%s'",
                   name ? name : "", m_FileName.c_str());
    return variable->AsShaderResource()->SetResource(view);
}

// An empty texture pointer binds a null view, so the shader does not keep the texture set before.
HRESULT Effect::SetTexture(ID3DX11EffectVariable* variable, const boost::shared_ptr<Texture>& texture)
{
    if (!variable)
        return E_FAIL;
    ID3D11ShaderResourceView* view = texture ? texture->GetShaderResourceView() : nullptr;
    return variable->AsShaderResource()->SetResource(view);
}

// Works through SetResource, so a missing variable is reported there; the overload above has no
// such check.
HRESULT Effect::SetTexture(const char* name, const boost::shared_ptr<Texture>& texture)
{
    return SetResource(name, texture ? texture->GetShaderResourceView() : nullptr);
}
} // namespace WrapperDx11
