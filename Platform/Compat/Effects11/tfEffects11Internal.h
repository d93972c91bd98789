/*
 * Models an effect as a tree of nodes that answer through the ID3DX11 effect interfaces. FxEffect
 * owns the shared state: buffer bytes, resource views, samplers and nodes. A numeric node (FxCore)
 * holds just a buffer index and an offset into those bytes, and callers reach it through embedded
 * views that point back to it, so a write through one view shows in the others. Members, elements
 * and annotations become child nodes on first request and stay cached in their parent. A failed
 * look-up on a variable yields the effect's invalid node instead of null, so look-ups can be
 * chained and checked once with IsValid.
 */
#pragma once
// Inside the Effects 11 stand-in: the effect, its variable nodes and the typed views on them.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tfEffectBlob.h"
#include "tfEffects11.h"

namespace tfEffects11
{
class FxEffect;
struct FxCore;

// The kind decides where Bytes looks and what a write marks: a VARIABLE lies in a buffer, an
// ANNOTATION has its own bytes, a BUFFER spans a whole buffer, and INVALID fails Valid().
enum FxCoreKind : uint32_t
{
    FxCore_VARIABLE = 0,
    FxCore_ANNOTATION = 1,
    FxCore_BUFFER = 2,
    FxCore_INVALID = 3,
};

// Keeps no description of its own; GetDesc builds one from the node's m_pType or m_pAnnotation
// when asked.
class FxType final : public ID3DX11EffectType
{
public:
    explicit FxType(FxCore* core) : m_pCore(core) {}
    BOOL IsValid() override;
    HRESULT GetDesc(D3DX11_EFFECT_TYPE_DESC* pDesc) override;

private:
    FxCore* m_pCore;
};

// Every variable operation, answered for the node the view belongs to.
template <class I>
class FxView : public I
{
public:
    // Only stores the pointer, which lets a node build its views while it is still under
    // construction itself.
    explicit FxView(FxCore* core) : m_pCore(core) {}
    // Asks only whether the node is valid. The typed views override it with a class, type or kind
    // check, so a view from the wrong As call reports FALSE.
    BOOL IsValid() override;
    ID3DX11EffectType* GetType() override;
    HRESULT GetDesc(D3DX11_EFFECT_VARIABLE_DESC* pDesc) override;
    ID3DX11EffectVariable* GetAnnotationByIndex(UINT Index) override;
    ID3DX11EffectVariable* GetAnnotationByName(const char* Name) override;
    ID3DX11EffectVariable* GetMemberByIndex(UINT Index) override;
    ID3DX11EffectVariable* GetMemberByName(const char* Name) override;
    ID3DX11EffectVariable* GetElement(UINT Index) override;
    ID3DX11EffectConstantBuffer* GetParentConstantBuffer() override;
    // The As calls check no type and do not return null; they hand out the sibling view of the
    // same node.
    ID3DX11EffectScalarVariable* AsScalar() override;
    ID3DX11EffectVectorVariable* AsVector() override;
    ID3DX11EffectMatrixVariable* AsMatrix() override;
    ID3DX11EffectStringVariable* AsString() override;
    ID3DX11EffectShaderResourceVariable* AsShaderResource() override;
    ID3DX11EffectSamplerVariable* AsSampler() override;
    ID3DX11EffectConstantBuffer* AsConstantBuffer() override;
    HRESULT SetRawValue(const void* pData, UINT ByteOffset, UINT ByteCount) override;
    HRESULT GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount) override;

protected:
    FxCore* m_pCore;
};

class FxPlain final : public FxView<ID3DX11EffectVariable>
{
public:
    using FxView::FxView;
};

// Values pass through double on their way to and from the bytes, so the setter's type need not
// match the stored type: 2.7f set on an int variable is stored as 2.
class FxScalar final : public FxView<ID3DX11EffectScalarVariable>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT SetFloat(float Value) override;
    HRESULT GetFloat(float* pValue) override;
    HRESULT SetFloatArray(const float* pData, UINT Offset, UINT Count) override;
    HRESULT SetInt(int Value) override;
    HRESULT GetInt(int* pValue) override;
    HRESULT SetIntArray(const int* pData, UINT Offset, UINT Count) override;
    HRESULT SetBool(BOOL Value) override;
    HRESULT GetBool(BOOL* pValue) override;
};

// No length is passed to the single-vector calls, so the caller's array must hold at least as many
// values as the variable has columns.
class FxVector final : public FxView<ID3DX11EffectVectorVariable>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT SetFloatVector(const float* pData) override;
    HRESULT GetFloatVector(float* pData) override;
    HRESULT SetIntVector(const int* pData) override;
    HRESULT SetBoolVector(const BOOL* pData) override;
    HRESULT SetFloatVectorArray(const float* pData, UINT Offset, UINT Count) override;
};

// Callers pass and receive 4x4 floats row after row, whatever the variable's size and storage
// order; ComponentOffset does the mapping.
class FxMatrix final : public FxView<ID3DX11EffectMatrixVariable>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT SetMatrix(const float* pData) override;
    HRESULT GetMatrix(float* pData) override;
    HRESULT SetMatrixArray(const float* pData, UINT Offset, UINT Count) override;
    HRESULT SetMatrixTranspose(const float* pData) override;
    HRESULT SetMatrixTransposeArray(const float* pData, UINT Offset, UINT Count) override;
};

class FxString final : public FxView<ID3DX11EffectStringVariable>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT GetString(const char** ppString) override;
};

// The slot is the effect's m_vViews entry at the node's m_uVariable; an index outside that list
// makes the view invalid.
class FxResource final : public FxView<ID3DX11EffectShaderResourceVariable>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT SetResource(ID3D11ShaderResourceView* pResource) override;
    HRESULT GetResource(ID3D11ShaderResourceView** ppResource) override;
};

// One sampler per variable: both calls refuse an Index other than 0.
class FxSampler final : public FxView<ID3DX11EffectSamplerVariable>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT SetSampler(UINT Index, ID3D11SamplerState* pSampler) override;
    HRESULT GetSampler(UINT Index, ID3D11SamplerState** ppSampler) override;
};

class FxBufferView final : public FxView<ID3DX11EffectConstantBuffer>
{
public:
    using FxView::FxView;
    BOOL IsValid() override;
    HRESULT GetConstantBuffer(ID3D11Buffer** ppConstantBuffer) override;
};

// One variable, member, element, annotation or constant buffer of an effect.
struct FxCore
{
    FxCore(FxEffect* effect, FxCoreKind kind);

    FxEffect* m_pEffect;
    FxCoreKind m_eKind;
    std::string m_sName;
    std::string m_sSemantic;
    // Not owned: it points into a type description held elsewhere, or at m_pOwnType for an array
    // element, and must outlive the node.
    const tfEffectMember* m_pType = nullptr;    // numeric and object variables
    std::unique_ptr<tfEffectMember> m_pOwnType; // array elements: the type without the array
    // Not owned; null means no annotations. Child nodes point at its entries, so the list must not
    // be resized once one has been requested.
    const std::vector<tfEffectAnnotation>* m_pAnnotations = nullptr;
    // Annotation() sets this and leaves m_pType null, which is how Class and BaseType tell the two
    // cases apart.
    const tfEffectAnnotation* m_pAnnotation = nullptr;
    uint32_t m_uBuffer = TF_EFFECT_NONE;   // numeric variables and buffers
    // Counted from the buffer's start: a member or element adds its own offset to the parent's
    // when it is created.
    uint32_t m_uOffset = 0;                // in the buffer's bytes
    uint32_t m_uVariable = TF_EFFECT_NONE; // top-level variable (objects)
    std::vector<uint8_t> m_vOwnBytes;      // annotation values
    // The key is a kind tag from bit 40 up (1 annotation, 2 member, 3 element) with the index
    // below it. unique_ptr keeps a child at a fixed address, since callers hold pointers to its
    // views. The map fills without a lock, so look-ups on one node from several threads need
    // outside locking.
    std::map<uint64_t, std::unique_ptr<FxCore>> m_Children;
    uint32_t m_uWrites = 0; // component and raw writes, counted by MarkDirty

    // The views store this node's address, so a node must not be moved after construction: keep it
    // behind a unique_ptr or inside an object that stays put.
    FxType m_Type{this};
    FxPlain m_Plain{this};
    FxScalar m_Scalar{this};
    FxVector m_Vector{this};
    FxMatrix m_Matrix{this};
    FxString m_String{this};
    FxResource m_Resource{this};
    FxSampler m_Sampler{this};
    FxBufferView m_BufferView{this};

    bool Valid() const { return m_eKind != FxCore_INVALID; }
    uint32_t Class() const { return m_pType ? m_pType->m_uClass : (m_pAnnotation ? AnnotationClass() : 0xFFu); }
    uint32_t BaseType() const { return m_pType ? m_pType->m_uType : (m_pAnnotation ? m_pAnnotation->m_uType : 0u); }
    // Needs m_pAnnotation to be set; Class and FxType::GetDesc test it first.
    uint32_t AnnotationClass() const;
    // The bytes the node's values live in (buffer bytes or the annotation's own), and where.
    uint8_t* Bytes(uint32_t& size);
    void MarkDirty();
    FxCore* Child(uint64_t key);
    FxCore* Annotation(UINT index);
    FxCore* AnnotationByName(const char* name);
    // Component (row, column) of array element e: its byte offset from the node's start.
    bool ComponentOffset(uint32_t element, uint32_t row, uint32_t column, uint32_t& offset) const;
    HRESULT WriteComponent(uint32_t element, uint32_t row, uint32_t column, double value);
    HRESULT ReadComponent(uint32_t element, uint32_t row, uint32_t column, double& value);
};

struct FxBuffer
{
    // The variable setters change these bytes and raise m_bDirty; they leave m_pBuffer alone.
    std::vector<uint8_t> m_vBytes;
    bool m_bDirty = false;
    ID3D11Buffer* m_pBuffer = nullptr;
};

class FxPass final : public ID3DX11EffectPass
{
public:
    FxPass(FxEffect* effect, const tfEffectPass* pass, const char* technique);
    BOOL IsValid() override { return m_pPass != nullptr; }
    HRESULT GetDesc(D3DX11_PASS_DESC* pDesc) override;
    ID3DX11EffectVariable* GetAnnotationByIndex(UINT Index) override;
    ID3DX11EffectVariable* GetAnnotationByName(const char* Name) override;
    HRESULT Apply(UINT Flags, ID3D11DeviceContext* pContext) override;
    HRESULT OXApply(ID3D11DeviceContext* pContext) override { return Apply(0, pContext); }
    HRESULT OXApplyLight(ID3D11DeviceContext* pContext) override;

private:
    void BindBuffers(ID3D11DeviceContext* context, uint32_t stage, uint32_t shader);
    FxEffect* m_pEffect;
    const tfEffectPass* m_pPass;
    const char* m_szTechnique; // the name of the pass's technique, owned by the effect
    FxCore m_Annotations;
};

class FxTechnique final : public ID3DX11EffectTechnique
{
public:
    FxTechnique(FxEffect* effect, const tfEffectTechnique* technique);
    BOOL IsValid() override { return m_pTechnique != nullptr; }
    HRESULT GetDesc(D3DX11_TECHNIQUE_DESC* pDesc) override;
    ID3DX11EffectVariable* GetAnnotationByIndex(UINT Index) override;
    ID3DX11EffectVariable* GetAnnotationByName(const char* Name) override;
    ID3DX11EffectPass* GetPassByIndex(UINT Index) override;
    ID3DX11EffectPass* GetPassByName(const char* Name) override;

private:
    FxEffect* m_pEffect;
    const tfEffectTechnique* m_pTechnique;
    // Held through unique_ptr because a pass embeds a node whose views store its address; growing
    // the vector must not move it.
    std::vector<std::unique_ptr<FxPass>> m_vPasses;
    FxCore m_Annotations;
};

class FxEffect final : public ID3DX11Effect
{
public:
    FxEffect(ID3D11Device* device, std::string name);
    ~FxEffect();
    HRESULT Load(const void* data, SIZE_T size);

    ULONG AddRef() override { return ++m_uRef; }
    ULONG Release() override;
    BOOL IsValid() override { return TRUE; }
    HRESULT GetDevice(ID3D11Device** ppDevice) override;
    HRESULT GetDesc(D3DX11_EFFECT_DESC* pDesc) override;
    ID3DX11EffectConstantBuffer* GetConstantBufferByIndex(UINT Index) override;
    ID3DX11EffectConstantBuffer* GetConstantBufferByName(const char* Name) override;
    ID3DX11EffectVariable* GetVariableByIndex(UINT Index) override;
    ID3DX11EffectVariable* GetVariableByName(const char* Name) override;
    ID3DX11EffectVariable* GetVariableBySemantic(const char* Semantic) override;
    ID3DX11EffectTechnique* GetTechniqueByIndex(UINT Index) override;
    ID3DX11EffectTechnique* GetTechniqueByName(const char* Name) override;

    // GetString returns pointers into these strings, so the blob must stay unchanged while callers
    // use them.
    tfEffectBlob m_Blob;
    // Indexed by a node's m_uBuffer, in step with m_vBufferCores, where GetParentConstantBuffer
    // uses the same index.
    std::vector<FxBuffer> m_vBuffers;
    // A non-null entry set by SetResource holds a reference, which is released when the entry is
    // replaced.
    std::vector<ID3D11ShaderResourceView*> m_vViews; // per variable
    std::vector<ID3D11SamplerState*> m_vSamplers;    // per variable
    std::vector<ID3D11DeviceChild*> m_vStates;       // per state block
    std::vector<ID3D11DeviceChild*> m_vShaders;      // per shader
    std::vector<std::unique_ptr<FxCore>> m_vVariables;
    std::vector<std::unique_ptr<FxCore>> m_vBufferCores;
    std::vector<std::unique_ptr<FxTechnique>> m_vTechniques;
    // Shared result of failed variable look-ups; further member, element or annotation look-ups on
    // it lead back to it.
    FxCore m_Invalid{this, FxCore_INVALID};
    // Null data is what makes IsValid return FALSE for this technique and for the pass below.
    FxTechnique m_InvalidTechnique{this, nullptr};
    FxPass m_InvalidPass{this, nullptr, nullptr};

private:
    // Starts at 1, so the creator holds the first reference without calling AddRef.
    std::atomic<ULONG> m_uRef{1};
    ID3D11Device* m_pDevice;
    std::string m_sName;
};
} // namespace tfEffects11
