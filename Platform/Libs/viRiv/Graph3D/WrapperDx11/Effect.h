#pragma once
// The engine's handle on one effect: the framework effect, the current technique and pass,
// the input layouts made per pass, and what the effect factory needs to reload it in place
// (file name, macro list, the include files it depends on). Held by boost::shared_ptr; the
// factory hands out one per (file, macros) and reloads it without changing that pointer.
#include <unordered_map>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>

#include "mmPntFwd.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "shdFXMacro.h"
#include "tfEffects11.h"

class mmMatrix44;

namespace WrapperDx11
{
class Texture;
class VertexDeclaration;

class Effect
{
public:
    typedef boost::signals2::signal<void()> ReloadSignal;

    static boost::shared_ptr<Effect> s_Create();

    Effect();
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // ---- Techniques and passes ----
    HRESULT SetTechnique(const char* name);
    HRESULT SetTechnique(ID3DX11EffectTechnique* technique);
    // True when the effect has a valid technique of that name.
    bool ValidateTechnique(const char* name);
    // Pass count of the current technique.
    u32 Begin();
    // Selects pass n, binds its input layout (made from the declaration on the pass's first
    // use, null without a declaration) and applies the pass under the device-context lock.
    void BeginPass(u32 index, VertexDeclaration* declaration);
    void CommitChanges();
    void CommitCBufferChanges();
    const D3DX11_TECHNIQUE_DESC& GetTechniqueDesc() const { return m_TechniqueDesc; }
    ID3DX11EffectTechnique* GetCurrentTechnique() const { return m_pCurrentEffectTechnique; }
    s32 GetCurrentPass() const { return m_iCurrentPass; }
    void SetCurrentPass(s32 pass) { m_iCurrentPass = pass; }

    // ---- Variables ----
    ID3DX11EffectVariable* GetVariableByNameChecked(const char* name);
    ID3DX11EffectVectorVariable* GetVectorVariable(const char* name);
    ID3DX11EffectMatrixVariable* AsMatrixVariable(ID3DX11EffectVariable* variable);
    ID3DX11EffectMatrixVariable* GetMatrixVariable(const char* name);
    void SetVectorArray(const char* name, const f32* vectors, u32 count);
    void SetMatrix(const char* name, const f32* matrix);
    void SetMatrixArray(ID3DX11EffectVariable* variable, const mmMatrix44* matrices, u32 count);
    void SetMatrixArray(const char* name, const mmMatrix44* matrices, u32 count);
    void SetRawValue(ID3DX11EffectVariable* variable, const void* data, u32 size);
    void SetRawValue(const char* name, const void* data, u32 size);
    void SetVector3(ID3DX11EffectVariable* variable, const P3f& value);
    void SetVector2(ID3DX11EffectVariable* variable, const P2f& value);
    void SetFloat(const char* name, f32 value);
    void SetFloatVector(const char* name, const f32* values, u32 count);
    // The texture's shader-resource view, or null for an empty pointer.
    void SetTexture(ID3DX11EffectVariable* variable, const boost::shared_ptr<Texture>& texture);
    void SetTexture(const char* name, const boost::shared_ptr<Texture>& texture);

    // ---- Reload ----
    boost::signals2::connection ConnectOnReload(const ReloadSignal::slot_type& slot)
    {
        return m_OnReload.connect(slot);
    }
    void FireReload() { m_OnReload(); }
    bool IsReloadable() const { return m_bReloadable; }
    void SetReloadable(bool reloadable) { m_bReloadable = reloadable; }

    // ---- What the factory keeps ----
    ID3DX11Effect* GetFX() const { return m_pfx.get(); }
    // Takes the framework effect (its reference); the input layouts of the old one are dropped.
    void SetFX(ID3DX11Effect* effect);
    const oxString& GetFileName() const { return m_FileName; }
    void SetFileName(const oxString& name) { m_FileName = name; }
    const ShaderDx11::shdFXMacroPtr& GetMacros() const { return m_pMacros; }
    void SetMacros(const ShaderDx11::shdFXMacroPtr& macros) { m_pMacros = macros; }
    oxVString& GetDependencies() { return m_Dependencies; }

private:
    void ReleaseLayouts();

    boost::shared_ptr<ID3DX11Effect> m_pfx;
    D3DX11_TECHNIQUE_DESC m_TechniqueDesc{};
    ID3DX11EffectTechnique* m_pCurrentEffectTechnique = nullptr;
    std::unordered_map<ID3DX11EffectPass*, ID3D11InputLayout*> m_InputLayouts;
    s32 m_iCurrentPass = -1;
    ReloadSignal m_OnReload;
    oxString m_FileName;
    ShaderDx11::shdFXMacroPtr m_pMacros;
    oxVString m_Dependencies;
    bool m_bReloadable = true;
};

typedef boost::shared_ptr<Effect> EffectPtr;
} // namespace WrapperDx11
