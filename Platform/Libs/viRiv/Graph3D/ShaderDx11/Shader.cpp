/*
 * Loads the effect a material names and drives it through a draw. Init stores the material and
 * options, and Load then builds the macro list, obtains the effect from the factory, picks the
 * selector and has the parser fill the parameter list. At draw time Begin asks the selector, sets
 * the technique, applies parameters and render states and starts the effect. A reload signal from
 * the effect runs Load again with the stored options, so material, texture folder and skinning
 * request must stay in the shader. Bones travel separately, from SetBones through a dedicated
 * parameter.
 */
#include "Shader.h"

#include <strings.h>

#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "Param.h"
#include "Parser.h"
#include "mgEngineDx.h"
#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "shdStdmat.h"
#include "tfEffects11.h"

using namespace WrapperDx11;

namespace ShaderDx11
{
namespace
{
// Guards connecting and disconnecting the effect-reload connections of every shader.
oxCriticalSection& GlobalShaderLock()
{
    static oxCriticalSection s_Lock;
    return s_Lock;
}

// Indexed by material texture slot, so the order matters: slot 0 is "DiffTex" and slot 2 is
// "NormTex".
constexpr const char* s_SlotNames[] = {"DiffTex",      "OpaTex",       "NormTex",      "ReflMaskTex", "SelfIllumTex",
                                       "SpecLevelTex", "SpecPowerTex", "SpecColorTex", "LightmapTex", "DisplaceTex"};

// Writes the owner's bone palette to "SkinMatrixArray".
class SkinParam : public Param
{
public:
    // Only the address of the palette is kept, so the vector must outlive this parameter. SetBones
    // may refill it freely, since its contents are read anew at each Set.
    explicit SkinParam(const oxVector<mmMatrix44>* palette) : m_pPalette(palette) {}
    void Set(Effect& effect) override
    {
        // With no bones the variable keeps its present contents.
        if (!m_pPalette->empty())
            effect.SetMatrixArray(m_pVariable, m_pPalette->data(), (u32)m_pPalette->size());
    }

private:
    const oxVector<mmMatrix44>* m_pPalette;
};

// Effects11 answers an unknown name with an invalid object, not null, so IsValid decides. A null
// effect gives false.
bool HasVariable(const EffectPtr& effect, const char* name)
{
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    ID3DX11EffectVariable* variable = fx ? fx->GetVariableByName(name) : nullptr;
    return variable && variable->IsValid();
}
} // namespace

Shader::Shader() : m_ResourceName("UnknownShader") {}

Shader::~Shader()
{
    DeleteParams(m_vParams);
    OX_DELETE(m_pSkinParam);
    m_pSkinParam = nullptr;
    oxCriticalSectionScope guard(GlobalShaderLock());
    // The reload slot captures this shader's address, so the connection must not outlast the
    // shader.
    m_ReloadConnection.disconnect();
}

void Shader::DeleteParams(oxVector<Param*>& params)
{
    for (Param* param : params)
        OX_DELETE(param);
    params.clear();
}

void Shader::Init(const boost::shared_ptr<shdStdmat>& material, const shdFXMacroPtr& macros,
                  const oxString& textureFolder, bool skinned, bool reloadOnChange)
{
    OX_ASSERT_TEXT(!m_spStdMat, "CORE", "0 == m_spStdMat",
                   "Shader::Init : This shader has already been initialized...");
    // Both members end up with the same material: this one is passed to the selector and tested
    // for a repeated Init, while m_pMaterial supplies the shader name and the parameters in Load.
    m_spStdMat = material;
    OX_ASSERT_TEXT(m_spStdMat, "CORE", "0 != m_spStdMat", "Shader::Init : Wrong parameter...");
    m_pMaterial = material;
    m_TextureFolder = textureFolder;
    m_bSkinnedRequest = skinned;
    Load(reloadOnChange, macros);
}

void Shader::InitFromMaterial(const boost::shared_ptr<shdStdmat>& material, const oxString& textureFolder, bool skinned,
                              bool reloadOnChange)
{
    Init(material, shdFXMacroPtr(), textureFolder, skinned, reloadOnChange);
}

void Shader::CreateWithMacros(const oxString& shaderName, const shdFXMacroPtr& macros, const oxString& textureFolder,
                              bool skinned)
{
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    if (material)
        material->m_ShaderName = shaderName.c_str();
    Init(material, macros, textureFolder, skinned, true);
}

void Shader::Create(const oxString& shaderName, const oxString& textureFolder, bool skinned)
{
    CreateWithMacros(shaderName, shdFXMacroPtr(), textureFolder, skinned);
}

void Shader::Load(bool reloadOnChange, const shdFXMacroPtr& macros)
{
    oxString name(m_pMaterial ? m_pMaterial->m_ShaderName.c_str() : "");
    // A material without a usable name still gets an effect: empty or "undefined" in any case
    // leads to "Data/Shader/#Default.fx".
    if (name.IsEmpty() || strcasecmp(name.c_str(), "undefined") == 0)
        name = "#Default";
    oxString path("Data/Shader/");
    path += name;
    path += ".fx";
    if (m_pMaterial)
        m_DisplayName = name;

    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // A list of our own: the caller's list is not changed by the skinning define.
    shdFXMacroPtr list(OX_NEW(25) shdFXMacro(), [](shdFXMacro* p) { OX_DELETE(p); });
    // The caller's macros replace the engine's global ones and are not merged with them. A caller
    // that passes its own list must include any global define it needs.
    if (macros)
        *list = *macros;
    else if (engine && engine->GetFXMacroMap())
        *list = *engine->GetFXMacroMap()->ToMacroList();
    if (m_bSkinnedRequest)
        list->Set("_SKINNING", "true");

    EffectFactory* factory = engine ? engine->GetEffectFactory() : nullptr;
    m_pEffect = factory ? factory->Create(path, list) : EffectPtr();
    // Skinning and packing follow from what the effect declares, not from the request. A shader
    // asked to be skinned whose effect has no "SkinMatrixArray" counts as unskinned.
    m_bSkinning = HasVariable(m_pEffect, "SkinMatrixArray");
    m_bPacked = HasVariable(m_pEffect, "decompressSize");

    Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    if (parser && parser->GetSelectorFactory())
        m_pSelector = parser->GetSelectorFactory()->Create(name, m_pMaterial);
    // The parser adds to m_vParams without clearing it, so a repeated Load needs an empty list;
    // OnEffectReloaded sees to that.
    if (parser)
        parser->ParseEffectForParams(m_pEffect, m_pMaterial, m_TextureFolder, m_vParams);

    if (m_bSkinning)
    {
        // The effect and its FX object need no test here, because m_bSkinning is true only when
        // HasVariable found the variable through them.
        ID3DX11EffectVariable* skin = m_pEffect->GetFX()->GetVariableByName("SkinMatrixArray");
        OX_ASSERT_TEXT(skin && skin->IsValid(), "CORE", "hSkinMatrix", "Skin matrix fx handle not found.");
        // The previous skin parameter is bound to a variable of the earlier load, so it is
        // replaced rather than kept.
        OX_DELETE(m_pSkinParam);
        m_pSkinParam = OX_NEW(25) SkinParam(&m_vPalette);
        m_pSkinParam->SetVariable(skin);
        m_pSkinParam->SetName(oxString("SkinMatrixArray"));
    }
    if (reloadOnChange && m_pEffect)
    {
        oxCriticalSectionScope guard(GlobalShaderLock());
        // Dropping the earlier connection first keeps a single reload slot per shader.
        m_ReloadConnection.disconnect();
        m_ReloadConnection = m_pEffect->ConnectOnReload([this] { OnEffectReloaded(); });
    }
}

void Shader::OnEffectReloaded()
{
    if (!IsReady())
        return;
    oxVector<Param*> old;
    // The old parameters are set aside so that Load fills an empty list, and they are deleted once
    // the new ones exist.
    old.swap(m_vParams);
    // False leaves the existing reload connection in place, so later reloads still arrive. The
    // effect's own macros are passed so that the same variant is requested again.
    Load(false, m_pEffect->GetMacros());
    DeleteParams(old);
}

bool Shader::Select(const mgRenderContext* context) { return !m_pSelector || m_pSelector->Select(context, m_spStdMat); }

// A null context skips the selector and always draws. A null technique keeps the effect's current
// one. Parameters and render states are applied before the effect begins, and the result is the
// effect's pass count.
u32 Shader::Begin(const mgRenderContext* context, ID3DX11EffectTechnique* technique)
{
    if (!m_pEffect)
        return 0;
    if (context && !Select(context))
        return 0;
    if (technique)
        m_pEffect->SetTechnique(technique);
    ApplyParams(context, false);
    if (DeviceContext* deviceContext = mgDevCtx())
        deviceContext->ApplyRenderStates();
    return m_pEffect->Begin();
}

u32 Shader::BeginWithTechniqueName(const mgRenderContext* context, const char* technique)
{
    ID3DX11Effect* fx = m_pEffect ? m_pEffect->GetFX() : nullptr;
    return Begin(context, fx && technique ? fx->GetTechniqueByName(technique) : nullptr);
}

u32 Shader::BeginForContext(const mgRenderContext* context)
{
    // A selector that names no technique gives null, which leaves the current technique in use.
    return BeginWithTechniqueName(context, GetSelectorTechnique());
}

void Shader::BeginPass(u32 pass, VertexDeclaration* declaration)
{
    if (m_pEffect)
        m_pEffect->BeginPass(pass, declaration);
}

void Shader::ApplyParams(const mgRenderContext* context, bool perDrawOnly)
{
    if (!m_pEffect)
        return;
    for (Param* param : m_vParams)
    {
        // Breaking instead of skipping relies on the parser putting per-draw parameters first.
        if (perDrawOnly && !param->IsPerDraw())
            break;
        param->Apply(*m_pEffect, this, context);
    }
}

void Shader::CommitChanges()
{
    if (m_pEffect)
        m_pEffect->CommitChanges();
}

void Shader::CommitCBufferChanges()
{
    if (m_pEffect)
        m_pEffect->CommitCBufferChanges();
}

// A matrix's place in the palette is its place in the index list, not its bone number: indices 4,
// 0, 7 over eight matrices give entries 0, 1 and 2 holding matrices 4, 0 and 7.
void Shader::SetBones(const oxVector<mmMatrix44>& matrices, const oxVector<u32>& indices)
{
    m_vPalette.clear();
    m_vPalette.reserve(indices.size());
    for (u32 index : indices)
    {
        if (index >= matrices.size())
        {
            OX_ERROR("GRAPH3D", "Shader::SetBones : bone index %u is not below the %u matrices; skipped", index,
                     (u32)matrices.size());
            continue;
        }
        m_vPalette.push_back(matrices[index]);
    }
    // The skin parameter is not in m_vParams, so ApplyParams does not reach it and the palette is
    // written to the effect here.
    if (m_pSkinParam && m_pEffect)
        m_pSkinParam->Set(*m_pEffect);
}

EffectPtr Shader::GetEffect()
{
    if (m_pEffect)
        m_pEffect->SetCurrentPass(-1);
    return m_pEffect;
}

ID3DX11EffectTechnique* Shader::GetCurrentTechnique() const
{
    return m_pEffect ? m_pEffect->GetCurrentTechnique() : nullptr;
}

const char* Shader::GetSelectorTechnique() const { return m_pSelector ? m_pSelector->GetTechniqueName() : nullptr; }

bool Shader::IsReady() const { return m_pEffect && m_pEffect->IsReloadable(); }

void Shader::SetEffectReloadable(bool reloadable)
{
    if (m_pEffect)
        m_pEffect->SetReloadable(reloadable);
}

// The whole list is searched so that the last of several equal names wins, the same one TakeParam
// would remove. A null name matches nothing.
Param* Shader::FindParam(const char* name) const
{
    Param* found = nullptr;
    for (Param* param : m_vParams)
        if (name && strcasecmp(param->GetName().c_str(), name) == 0)
            found = param;
    return found;
}

void Shader::AppendParam(Param* param)
{
    if (param)
        m_vParams.push_back(param);
}

Param* Shader::TakeParam(const char* name)
{
    // The decrement inside the condition visits size - 1 down to 0 without wrapping the unsigned
    // index, and an empty list ends at once.
    for (u32 i = (u32)m_vParams.size(); i-- > 0;)
        if (name && strcasecmp(m_vParams[i]->GetName().c_str(), name) == 0)
        {
            Param* found = m_vParams[i];
            // Erasing keeps the order of the rest, so the per-draw parameters stay in front.
            m_vParams.erase(m_vParams.begin() + i);
            return found;
        }
    return nullptr;
}

oxString Shader::GetMaterialShaderName() const
{
    // This is the name as the material holds it, so it can be empty where GetDisplayName gives
    // "#Default". Without a material the result is "UnknownShader".
    return m_pMaterial ? oxString(m_pMaterial->m_ShaderName.c_str()) : m_ResourceName;
}

const char* Shader::GetTextureSlotName(u32 slot)
{
    // The bound follows the table's size: slot 9 gives "DisplaceTex", and 10 or more gives an
    // empty string, not null.
    return slot < sizeof(s_SlotNames) / sizeof(s_SlotNames[0]) ? s_SlotNames[slot] : "";
}
} // namespace ShaderDx11
