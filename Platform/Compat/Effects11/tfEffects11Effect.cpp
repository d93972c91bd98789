// The effect of the Effects 11 stand-in: device objects made from the container at creation,
// techniques and passes that bind them.
#include <strings.h>

#include "tfD3D11Technique.h"
#include "tfEffects11Internal.h"

namespace tfEffects11
{
namespace
{
void FxReleaseChild(ID3D11DeviceChild*& child)
{
    if (child)
        child->Release();
    child = nullptr;
}
} // namespace

// ---- Effect ----
FxEffect::FxEffect(ID3D11Device* device, std::string name) : m_pDevice(device), m_sName(std::move(name))
{
    m_pDevice->AddRef();
}

FxEffect::~FxEffect()
{
    for (FxBuffer& b : m_vBuffers)
        if (b.m_pBuffer)
            b.m_pBuffer->Release();
    for (ID3D11ShaderResourceView* v : m_vViews)
        if (v)
            v->Release();
    for (ID3D11SamplerState* s : m_vSamplers)
        if (s)
            s->Release();
    for (ID3D11DeviceChild*& s : m_vStates)
        FxReleaseChild(s);
    for (ID3D11DeviceChild*& s : m_vShaders)
        FxReleaseChild(s);
    m_pDevice->Release();
}

ULONG FxEffect::Release()
{
    const ULONG left = --m_uRef;
    if (!left)
        delete this;
    return left;
}

HRESULT FxEffect::Load(const void* data, SIZE_T size)
{
    if (!tfEffectBlobRead(data, (size_t)size, m_Blob))
        return E_INVALIDARG;
    for (uint32_t b = 0; b < m_Blob.m_vBuffers.size(); ++b)
    {
        FxBuffer buffer;
        buffer.m_vBytes = m_Blob.m_vBuffers[b].m_vInitial;
        if (!buffer.m_vBytes.empty())
        {
            D3D11_BUFFER_DESC desc{};
            desc.ByteWidth = (UINT)buffer.m_vBytes.size();
            desc.Usage = D3D11_USAGE_DEFAULT;
            desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
            D3D11_SUBRESOURCE_DATA init{buffer.m_vBytes.data(), 0, 0};
            const HRESULT hr = m_pDevice->CreateBuffer(&desc, &init, &buffer.m_pBuffer);
            if (FAILED(hr))
                return hr;
        }
        m_vBuffers.push_back(std::move(buffer));
        auto core = std::make_unique<FxCore>(this, FxCore_BUFFER);
        core->m_sName = m_Blob.m_vBuffers[b].m_sName;
        core->m_uBuffer = b;
        m_vBufferCores.push_back(std::move(core));
    }
    m_vViews.assign(m_Blob.m_vVariables.size(), nullptr);
    m_vSamplers.assign(m_Blob.m_vVariables.size(), nullptr);
    for (uint32_t v = 0; v < m_Blob.m_vVariables.size(); ++v)
    {
        const tfEffectVariable& var = m_Blob.m_vVariables[v];
        auto core = std::make_unique<FxCore>(this, FxCore_VARIABLE);
        core->m_pType = &var.m_Type;
        core->m_sName = var.m_Type.m_sName;
        core->m_sSemantic = var.m_sSemantic;
        core->m_pAnnotations = &var.m_vAnnotations;
        core->m_uBuffer = var.m_uBuffer;
        core->m_uOffset = var.m_uBuffer == TF_EFFECT_NONE ? 0 : var.m_Type.m_uOffset;
        core->m_uVariable = v;
        m_vVariables.push_back(std::move(core));
        if (var.m_Type.m_uType == TF_FXTYPE_SAMPLER && var.m_uObject < m_Blob.m_vSamplers.size())
        {
            const HRESULT hr =
                m_pDevice->CreateSamplerState(&m_Blob.m_vSamplers[var.m_uObject].m_Desc, &m_vSamplers[v]);
            if (FAILED(hr))
                return hr;
        }
    }
    for (const tfEffectState& s : m_Blob.m_vStates)
    {
        ID3D11DeviceChild* state = nullptr;
        HRESULT hr = E_FAIL;
        if (s.m_uKind == TF_FXSTATE_BLEND)
        {
            ID3D11BlendState* made = nullptr;
            hr = m_pDevice->CreateBlendState(&s.m_Blend, &made);
            state = made;
        }
        else if (s.m_uKind == TF_FXSTATE_DEPTH)
        {
            ID3D11DepthStencilState* made = nullptr;
            hr = m_pDevice->CreateDepthStencilState(&s.m_Depth, &made);
            state = made;
        }
        else
        {
            ID3D11RasterizerState* made = nullptr;
            hr = m_pDevice->CreateRasterizerState(&s.m_Raster, &made);
            state = made;
        }
        m_vStates.push_back(state);
        if (FAILED(hr))
            return hr;
    }
    for (const tfEffectShader& s : m_Blob.m_vShaders)
    {
        ID3D11DeviceChild* shader = nullptr;
        HRESULT hr = E_FAIL;
        const char kind = s.m_sProfile.empty() ? '?' : s.m_sProfile[0];
        if (kind == 'v')
        {
            ID3D11VertexShader* made = nullptr;
            hr = m_pDevice->CreateVertexShader(s.m_vCode.data(), s.m_vCode.size(), nullptr, &made);
            shader = made;
        }
        else if (kind == 'p')
        {
            ID3D11PixelShader* made = nullptr;
            hr = m_pDevice->CreatePixelShader(s.m_vCode.data(), s.m_vCode.size(), nullptr, &made);
            shader = made;
        }
        else if (kind == 'g')
        {
            ID3D11GeometryShader* made = nullptr;
            hr = m_pDevice->CreateGeometryShader(s.m_vCode.data(), s.m_vCode.size(), nullptr, &made);
            shader = made;
        }
        m_vShaders.push_back(shader);
        if (FAILED(hr))
            return hr;
    }
    // A pass's stage must run a shader of that stage.
    for (const tfEffectTechnique& t : m_Blob.m_vTechniques)
        for (const tfEffectPass& p : t.m_vPasses)
            for (int s = 0; s < 3; ++s)
                if (p.m_aShaders[s] != TF_EFFECT_NONE && m_Blob.m_vShaders[p.m_aShaders[s]].m_sProfile[0] != "vpg"[s])
                    return E_INVALIDARG;
    for (const tfEffectTechnique& t : m_Blob.m_vTechniques)
        m_vTechniques.push_back(std::make_unique<FxTechnique>(this, &t));
    return S_OK;
}

HRESULT FxEffect::GetDevice(ID3D11Device** ppDevice)
{
    if (!ppDevice)
        return E_INVALIDARG;
    m_pDevice->AddRef();
    *ppDevice = m_pDevice;
    return S_OK;
}

HRESULT FxEffect::GetDesc(D3DX11_EFFECT_DESC* pDesc)
{
    if (!pDesc)
        return E_INVALIDARG;
    *pDesc = D3DX11_EFFECT_DESC{};
    pDesc->ConstantBuffers = (UINT)m_vBufferCores.size();
    pDesc->GlobalVariables = (UINT)m_vVariables.size();
    pDesc->Techniques = (UINT)m_vTechniques.size();
    return S_OK;
}

ID3DX11EffectConstantBuffer* FxEffect::GetConstantBufferByIndex(UINT Index)
{
    return Index < m_vBufferCores.size() ? &m_vBufferCores[Index]->m_BufferView : &m_Invalid.m_BufferView;
}

ID3DX11EffectConstantBuffer* FxEffect::GetConstantBufferByName(const char* Name)
{
    for (auto& core : m_vBufferCores)
        if (Name && core->m_sName == Name)
            return &core->m_BufferView;
    return &m_Invalid.m_BufferView;
}

ID3DX11EffectVariable* FxEffect::GetVariableByIndex(UINT Index)
{
    return Index < m_vVariables.size() ? &m_vVariables[Index]->m_Plain : &m_Invalid.m_Plain;
}

ID3DX11EffectVariable* FxEffect::GetVariableByName(const char* Name)
{
    for (auto& core : m_vVariables)
        if (Name && core->m_sName == Name)
            return &core->m_Plain;
    return &m_Invalid.m_Plain;
}

ID3DX11EffectVariable* FxEffect::GetVariableBySemantic(const char* Semantic)
{
    for (auto& core : m_vVariables)
        if (Semantic && !core->m_sSemantic.empty() && strcasecmp(core->m_sSemantic.c_str(), Semantic) == 0)
            return &core->m_Plain;
    return &m_Invalid.m_Plain;
}

ID3DX11EffectTechnique* FxEffect::GetTechniqueByIndex(UINT Index)
{
    return Index < m_vTechniques.size() ? m_vTechniques[Index].get() : &m_InvalidTechnique;
}

ID3DX11EffectTechnique* FxEffect::GetTechniqueByName(const char* Name)
{
    for (size_t i = 0; Name && i < m_Blob.m_vTechniques.size(); ++i)
        if (m_Blob.m_vTechniques[i].m_sName == Name)
            return m_vTechniques[i].get();
    return &m_InvalidTechnique;
}

// ---- Technique ----
FxTechnique::FxTechnique(FxEffect* effect, const tfEffectTechnique* technique)
    : m_pEffect(effect)
    , m_pTechnique(technique)
    , m_Annotations(effect, technique ? FxCore_VARIABLE : FxCore_INVALID)
{
    if (!technique)
        return;
    m_Annotations.m_pAnnotations = &technique->m_vAnnotations;
    for (const tfEffectPass& p : technique->m_vPasses)
        m_vPasses.push_back(std::make_unique<FxPass>(effect, &p, technique->m_sName.c_str()));
}

HRESULT FxTechnique::GetDesc(D3DX11_TECHNIQUE_DESC* pDesc)
{
    if (!pDesc || !m_pTechnique)
        return E_FAIL;
    pDesc->Name = m_pTechnique->m_sName.c_str();
    pDesc->Passes = (UINT)m_pTechnique->m_vPasses.size();
    pDesc->Annotations = (UINT)m_pTechnique->m_vAnnotations.size();
    return S_OK;
}

ID3DX11EffectVariable* FxTechnique::GetAnnotationByIndex(UINT Index)
{
    return &m_Annotations.Annotation(Index)->m_Plain;
}

ID3DX11EffectVariable* FxTechnique::GetAnnotationByName(const char* Name)
{
    return &m_Annotations.AnnotationByName(Name)->m_Plain;
}

ID3DX11EffectPass* FxTechnique::GetPassByIndex(UINT Index)
{
    return Index < m_vPasses.size() ? m_vPasses[Index].get() : &m_pEffect->m_InvalidPass;
}

ID3DX11EffectPass* FxTechnique::GetPassByName(const char* Name)
{
    for (size_t i = 0; Name && m_pTechnique && i < m_pTechnique->m_vPasses.size(); ++i)
        if (m_pTechnique->m_vPasses[i].m_sName == Name)
            return m_vPasses[i].get();
    return &m_pEffect->m_InvalidPass;
}

// ---- Pass ----
FxPass::FxPass(FxEffect* effect, const tfEffectPass* pass, const char* technique)
    : m_pEffect(effect)
    , m_pPass(pass)
    , m_szTechnique(technique)
    , m_Annotations(effect, pass ? FxCore_VARIABLE : FxCore_INVALID)
{
    if (pass)
        m_Annotations.m_pAnnotations = &pass->m_vAnnotations;
}

HRESULT FxPass::GetDesc(D3DX11_PASS_DESC* pDesc)
{
    if (!pDesc || !m_pPass)
        return E_FAIL;
    *pDesc = D3DX11_PASS_DESC{};
    pDesc->Name = m_pPass->m_sName.c_str();
    pDesc->Annotations = (UINT)m_pPass->m_vAnnotations.size();
    if (m_pPass->m_aShaders[0] != TF_EFFECT_NONE)
    {
        const std::vector<uint8_t>& code = m_pEffect->m_Blob.m_vShaders[m_pPass->m_aShaders[0]].m_vCode;
        pDesc->pIAInputSignature = code.data();
        pDesc->IAInputSignatureSize = code.size();
    }
    pDesc->StencilRef = m_pPass->m_uStencilRef;
    pDesc->SampleMask = m_pPass->m_uSampleMask;
    for (int i = 0; i < 4; ++i)
        pDesc->BlendFactor[i] = m_pPass->m_aBlendFactor[i];
    return S_OK;
}

ID3DX11EffectVariable* FxPass::GetAnnotationByIndex(UINT Index) { return &m_Annotations.Annotation(Index)->m_Plain; }

ID3DX11EffectVariable* FxPass::GetAnnotationByName(const char* Name)
{
    return &m_Annotations.AnnotationByName(Name)->m_Plain;
}

void FxPass::BindBuffers(ID3D11DeviceContext* context, uint32_t stage, uint32_t shader)
{
    for (const tfEffectSlot& slot : m_pEffect->m_Blob.m_vShaders[shader].m_vSlots)
    {
        if (slot.m_uKind != 0)
            continue;
        FxBuffer& buffer = m_pEffect->m_vBuffers[slot.m_uIndex];
        if (buffer.m_bDirty && buffer.m_pBuffer)
        {
            context->UpdateSubresource(buffer.m_pBuffer, 0, nullptr, buffer.m_vBytes.data(), 0, 0);
            buffer.m_bDirty = false;
        }
        if (slot.m_uSlot >= D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT)
            continue;
        if (stage == 0)
            context->VSSetConstantBuffers(slot.m_uSlot, 1, &buffer.m_pBuffer);
        else if (stage == 1)
            context->PSSetConstantBuffers(slot.m_uSlot, 1, &buffer.m_pBuffer);
        else
            context->GSSetConstantBuffers(slot.m_uSlot, 1, &buffer.m_pBuffer);
    }
}

HRESULT FxPass::Apply(UINT Flags, ID3D11DeviceContext* pContext)
{
    (void)Flags;
    if (!m_pPass || !pContext)
        return E_FAIL;
    const tfEffectPass& p = *m_pPass;
    for (uint32_t s = 0; s < 3; ++s)
    {
        if (!(p.m_uSetMask & (1u << s)))
            continue;
        ID3D11DeviceChild* shader =
            p.m_aShaders[s] == TF_EFFECT_NONE ? nullptr : m_pEffect->m_vShaders[p.m_aShaders[s]];
        if (s == 0)
            pContext->VSSetShader(static_cast<ID3D11VertexShader*>(shader), nullptr, 0);
        else if (s == 1)
            pContext->PSSetShader(static_cast<ID3D11PixelShader*>(shader), nullptr, 0);
        else
            pContext->GSSetShader(static_cast<ID3D11GeometryShader*>(shader), nullptr, 0);
    }
    auto state = [this](uint32_t index) { return index == TF_EFFECT_NONE ? nullptr : m_pEffect->m_vStates[index]; };
    if (p.m_uSetMask & 8)
        pContext->OMSetBlendState(static_cast<ID3D11BlendState*>(state(p.m_uBlend)), p.m_aBlendFactor, p.m_uSampleMask);
    if (p.m_uSetMask & 16)
        pContext->OMSetDepthStencilState(static_cast<ID3D11DepthStencilState*>(state(p.m_uDepth)), p.m_uStencilRef);
    if (p.m_uSetMask & 32)
        pContext->RSSetState(static_cast<ID3D11RasterizerState*>(state(p.m_uRaster)));
    for (uint32_t s = 0; s < 3; ++s)
    {
        if (p.m_aShaders[s] == TF_EFFECT_NONE)
            continue;
        BindBuffers(pContext, s, p.m_aShaders[s]);
        for (const tfEffectSlot& slot : m_pEffect->m_Blob.m_vShaders[p.m_aShaders[s]].m_vSlots)
        {
            if (slot.m_uKind == 1 && s < 2)
            {
                ID3D11ShaderResourceView* view = m_pEffect->m_vViews[slot.m_uIndex];
                if (s == 0)
                    pContext->VSSetShaderResources(slot.m_uSlot, 1, &view);
                else
                    pContext->PSSetShaderResources(slot.m_uSlot, 1, &view);
            }
            else if (slot.m_uKind == 2 && s < 2 && slot.m_uSlot < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT)
            {
                ID3D11SamplerState* sampler = m_pEffect->m_vSamplers[slot.m_uIndex];
                if (s == 0)
                    pContext->VSSetSamplers(slot.m_uSlot, 1, &sampler);
                else
                    pContext->PSSetSamplers(slot.m_uSlot, 1, &sampler);
            }
        }
    }
    // The draws that follow are the technique's in the device's call log.
    tfD3D11SetTechnique(pContext, m_szTechnique);
    return S_OK;
}

HRESULT FxPass::OXApplyLight(ID3D11DeviceContext* pContext)
{
    if (!m_pPass || !pContext)
        return E_FAIL;
    for (uint32_t s = 0; s < 3; ++s)
        if (m_pPass->m_aShaders[s] != TF_EFFECT_NONE)
            BindBuffers(pContext, s, m_pPass->m_aShaders[s]);
    return S_OK;
}
} // namespace tfEffects11

UINT TFEffectVariableWriteCount(ID3DX11Effect* pEffect, const char* Name)
{
    // Every effect of this stand-in is an FxEffect.
    tfEffects11::FxEffect* effect = static_cast<tfEffects11::FxEffect*>(pEffect);
    for (size_t i = 0; effect && Name && i < effect->m_vVariables.size(); ++i)
        if (effect->m_vVariables[i]->m_sName == Name)
            return effect->m_vVariables[i]->m_uWrites;
    return 0;
}

HRESULT D3DX11CreateEffectFromMemory(const void* pData, SIZE_T DataLength, UINT FXFlags, ID3D11Device* pDevice,
                                     ID3DX11Effect** ppEffect, const char* srcName)
{
    (void)FXFlags;
    if (ppEffect)
        *ppEffect = nullptr;
    if (!pData || !pDevice || !ppEffect)
        return E_INVALIDARG;
    auto* effect = new tfEffects11::FxEffect(pDevice, srcName ? srcName : "D3DX11Effect");
    const HRESULT hr = effect->Load(pData, DataLength);
    if (FAILED(hr))
    {
        effect->Release();
        return hr;
    }
    *ppEffect = effect;
    return S_OK;
}
