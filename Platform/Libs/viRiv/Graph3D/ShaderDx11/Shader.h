#pragma once
// What meshes, shapes and renderers draw with: one shared effect chosen by a standard
// material's shader name ("Data/Shader/<name>.fx"), the parameters that feed its variables
// (per-draw ones first), the render-pass selector of its name and, when skinned, the bone
// palette. It rebuilds its parameters in place when its effect reloads.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "RenderPassSelectorCreator.h"
#include "mmMatrix44.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "shdFXMacro.h"

class mgRenderContext;
class shdStdmat;
class ID3DX11EffectTechnique;
namespace WrapperDx11
{
class Effect;
class VertexDeclaration;
} // namespace WrapperDx11

namespace ShaderDx11
{
class Param;

class Shader
{
public:
    Shader();
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Init(const boost::shared_ptr<shdStdmat>& material, const shdFXMacroPtr& macros, const oxString& textureFolder,
              bool skinned, bool reloadOnChange);
    void InitFromMaterial(const boost::shared_ptr<shdStdmat>& material, const oxString& textureFolder, bool skinned,
                          bool reloadOnChange);
    // A new material carrying the name, then Init with reloading.
    void CreateWithMacros(const oxString& shaderName, const shdFXMacroPtr& macros, const oxString& textureFolder,
                          bool skinned);
    void Create(const oxString& shaderName, const oxString& textureFolder, bool skinned);

    bool Select(const mgRenderContext* context);
    // 0 passes when the selector rejects the render context (the effect is left alone).
    u32 Begin(const mgRenderContext* context, ID3DX11EffectTechnique* technique = nullptr);
    u32 BeginWithTechniqueName(const mgRenderContext* context, const char* technique);
    // With the technique the selector names.
    u32 BeginForContext(const mgRenderContext* context);
    void BeginPass(u32 pass, WrapperDx11::VertexDeclaration* declaration);
    void EndPass() {}
    void End() {}
    // All parameters, or only the leading per-draw ones.
    void ApplyParams(const mgRenderContext* context, bool perDrawOnly);
    void CommitChanges();
    void CommitCBufferChanges();
    // The palette: the matrices at the listed indices; an index not below the matrix count is
    // skipped with a report.
    void SetBones(const oxVector<mmMatrix44>& matrices, const oxVector<u32>& indices);

    // Sets the effect's current pass index to -1 first.
    boost::shared_ptr<WrapperDx11::Effect> GetEffect();
    // The effect, without touching its state (for readers that only compare effects).
    const WrapperDx11::Effect* PeekEffect() const { return m_pEffect.get(); }
    ID3DX11EffectTechnique* GetCurrentTechnique() const;
    const char* GetSelectorTechnique() const;
    bool IsReady() const;
    void SetEffectReloadable(bool reloadable);
    // The last parameter of that name (without case), or null.
    Param* FindParam(const char* name) const;
    // Appends a parameter made with OX_NEW; the shader owns it from now on (it is deleted with
    // the others, and dropped when the effect reloads and the list is rebuilt from the effect).
    void AppendParam(Param* param);
    // Takes the last parameter of that name (without case) out of the list; the caller owns it
    // and deletes it with OX_DELETE. Null when there is none.
    Param* TakeParam(const char* name);
    oxString GetMaterialShaderName() const;
    // The material the shader was initialised with (empty before Init).
    const boost::shared_ptr<shdStdmat>& GetMaterial() const { return m_spStdMat; }
    static const char* GetTextureSlotName(u32 slot);

    const oxString& GetDisplayName() const { return m_DisplayName; }
    const oxVector<Param*>& GetParams() const { return m_vParams; }
    const RenderPassSelectorPtr& GetSelector() const { return m_pSelector; }
    bool IsSkinning() const { return m_bSkinning; }
    bool IsPacked() const { return m_bPacked; }
    Param* GetSkinParam() const { return m_pSkinParam; }
    const oxVector<mmMatrix44>& GetBonePalette() const { return m_vPalette; }

    void OnEffectReloaded();

private:
    void Load(bool reloadOnChange, const shdFXMacroPtr& macros);
    void DeleteParams(oxVector<Param*>& params);

    oxString m_DisplayName;
    boost::shared_ptr<shdStdmat> m_spStdMat;
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
    oxVector<Param*> m_vParams;
    RenderPassSelectorPtr m_pSelector;
    bool m_bSkinning = false;
    bool m_bPacked = false;
    Param* m_pSkinParam = nullptr;
    oxVector<mmMatrix44> m_vPalette;
    boost::signals2::connection m_ReloadConnection;
    boost::shared_ptr<shdStdmat> m_pMaterial;
    oxString m_TextureFolder;
    bool m_bSkinnedRequest = false;
    oxString m_ResourceName;
};
typedef boost::shared_ptr<Shader> ShaderPtr;
} // namespace ShaderDx11
