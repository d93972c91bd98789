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

struct mmMatrix44;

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
    // The current pass to the device context under its lock: fully (vertex and pixel stages)
    // or only the constant buffers changed since. A missing or invalid pass is reported and
    // nothing is applied.
    void CommitChanges();
    void CommitCBufferChanges();
    const D3DX11_TECHNIQUE_DESC& GetTechniqueDesc() const { return m_TechniqueDesc; }
    ID3DX11EffectTechnique* GetCurrentTechnique() const { return m_pCurrentEffectTechnique; }
    s32 GetCurrentPass() const { return m_iCurrentPass; }
    void SetCurrentPass(s32 pass) { m_iCurrentPass = pass; }

    // ---- Variables ----
    // Views of a variable: each is returned even when it is not valid (its writes then fail);
    // a check that fails is reported. Null only when the effect holds no framework effect.
    ID3DX11EffectVariable* GetVariableByNameChecked(const char* name);
    ID3DX11EffectScalarVariable* GetScalarVariable(ID3DX11EffectVariable* variable);
    ID3DX11EffectScalarVariable* GetScalarVariable(const char* name);
    ID3DX11EffectVectorVariable* GetVectorVariable(ID3DX11EffectVariable* variable);
    ID3DX11EffectVectorVariable* GetVectorVariable(const char* name);
    ID3DX11EffectMatrixVariable* AsMatrixVariable(ID3DX11EffectVariable* variable);
    ID3DX11EffectMatrixVariable* GetMatrixVariable(const char* name);

    // Setters: one framework write each; a failed write is reported ("EffectError") and its
    // code returned. A variable that is missing or of another kind is reported by its view
    // and then by the refused write; nothing is written.
    HRESULT SetFloat(const char* name, f32 value);
    HRESULT SetFloat(ID3DX11EffectVariable* variable, f32 value);
    HRESULT SetFloatArray(const char* name, const f32* values, u32 count);
    HRESULT SetFloatArray(ID3DX11EffectVariable* variable, const f32* values, u32 count);
    HRESULT SetVector(const char* name, const P4f& value);
    HRESULT SetVector(ID3DX11EffectVariable* variable, const P4f& value);
    // Three and two floats: the rest of a wider variable keeps its value.
    HRESULT SetVector(const char* name, const P3f& value);
    HRESULT SetVector(ID3DX11EffectVariable* variable, const P3f& value);
    HRESULT SetVector(const char* name, const P2f& value);
    HRESULT SetVector(ID3DX11EffectVariable* variable, const P2f& value);
    HRESULT SetVector3(ID3DX11EffectVariable* variable, const P3f& value) { return SetVector(variable, value); }
    HRESULT SetVector2(ID3DX11EffectVariable* variable, const P2f& value) { return SetVector(variable, value); }
    // Three or four floats by name; other counts write nothing.
    HRESULT SetFloatVector(const char* name, const f32* values, u32 count);
    HRESULT SetVectorArray(const char* name, const f32* vectors, u32 count);
    HRESULT SetMatrix(const char* name, const f32* matrix);
    HRESULT SetMatrixArray(ID3DX11EffectVariable* variable, const mmMatrix44* matrices, u32 count);
    HRESULT SetMatrixArray(const char* name, const mmMatrix44* matrices, u32 count);
    HRESULT SetMatrixPointerArray(const char* name, const f32* const* matrices, u32 count);
    HRESULT SetMatrixTranspose(const char* name, const mmMatrix44* matrix);
    HRESULT SetRawValue(ID3DX11EffectVariable* variable, const void* data, u32 size);
    HRESULT SetRawValue(const char* name, const void* data, u32 size);
    // A view may be null (unbinds); the framework's answer is returned without a report.
    HRESULT SetResource(const char* name, ID3D11ShaderResourceView* view);
    // The texture's shader-resource view, or null for an empty pointer.
    HRESULT SetTexture(ID3DX11EffectVariable* variable, const boost::shared_ptr<Texture>& texture);
    HRESULT SetTexture(const char* name, const boost::shared_ptr<Texture>& texture);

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
    // The current pass, or null after reporting it missing or invalid.
    ID3DX11EffectPass* CheckedCurrentPass();
    void CommitPass(bool constantsOnly);
    // The matrix view of a name for the by-name matrix setters; null is reported.
    ID3DX11EffectMatrixVariable* CheckedMatrix(const char* name);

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
