#pragma once
// Stand-in for the Effects 11 framework: effects created from the container of our effect front
// end (D3DCompile, target "fx_5_0"), with techniques, passes, typed variables and annotations.
// Looking up a name the effect lacks gives an invalid object, never null; its setters fail.
// Pass::Apply binds the pass's shaders and states, the samplers and resources its stages read
// and the constant buffers changed since they were last sent; OXApply does the same on the
// given context, OXApplyLight only the constant buffers. Only the effect is reference counted;
// its techniques, passes and variables live as long as it does.
#include "tfD3D11.h"

class ID3DX11Effect;
class ID3DX11EffectConstantBuffer;
class ID3DX11EffectScalarVariable;
class ID3DX11EffectVectorVariable;
class ID3DX11EffectMatrixVariable;
class ID3DX11EffectStringVariable;
class ID3DX11EffectShaderResourceVariable;
class ID3DX11EffectSamplerVariable;

struct D3DX11_EFFECT_DESC
{
    UINT ConstantBuffers;
    UINT GlobalVariables;
    UINT InterfaceVariables;
    UINT Techniques;
    UINT Groups;
};

struct D3DX11_TECHNIQUE_DESC
{
    const char* Name;
    UINT Passes;
    UINT Annotations;
};

struct D3DX11_PASS_DESC
{
    const char* Name;
    UINT Annotations;
    const uint8_t* pIAInputSignature; // the vertex shader's code (our container holds its inputs)
    SIZE_T IAInputSignatureSize;
    UINT StencilRef;
    UINT SampleMask;
    float BlendFactor[4];
};

struct D3DX11_EFFECT_VARIABLE_DESC
{
    const char* Name;
    const char* Semantic;
    UINT Flags;
    UINT Annotations;
    UINT BufferOffset;
    UINT ExplicitBindPoint;
};

// Class and Type use the numbers of D3D_SHADER_VARIABLE_CLASS and D3D_SHADER_VARIABLE_TYPE
// (strings 4, textures 7, samplers 21).
struct D3DX11_EFFECT_TYPE_DESC
{
    const char* TypeName;
    UINT Class;
    UINT Type;
    UINT Elements;
    UINT Members;
    UINT Rows;
    UINT Columns;
    UINT PackedSize;
    UINT UnpackedSize;
    UINT Stride;
};

class ID3DX11EffectType
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDesc(D3DX11_EFFECT_TYPE_DESC* pDesc) = 0;

protected:
    ~ID3DX11EffectType() = default;
};

class ID3DX11EffectVariable
{
public:
    virtual BOOL IsValid() = 0;
    virtual ID3DX11EffectType* GetType() = 0;
    virtual HRESULT GetDesc(D3DX11_EFFECT_VARIABLE_DESC* pDesc) = 0;
    virtual ID3DX11EffectVariable* GetAnnotationByIndex(UINT Index) = 0;
    virtual ID3DX11EffectVariable* GetAnnotationByName(const char* Name) = 0;
    virtual ID3DX11EffectVariable* GetMemberByIndex(UINT Index) = 0;
    virtual ID3DX11EffectVariable* GetMemberByName(const char* Name) = 0;
    virtual ID3DX11EffectVariable* GetElement(UINT Index) = 0;
    virtual ID3DX11EffectConstantBuffer* GetParentConstantBuffer() = 0;
    virtual ID3DX11EffectScalarVariable* AsScalar() = 0;
    virtual ID3DX11EffectVectorVariable* AsVector() = 0;
    virtual ID3DX11EffectMatrixVariable* AsMatrix() = 0;
    virtual ID3DX11EffectStringVariable* AsString() = 0;
    virtual ID3DX11EffectShaderResourceVariable* AsShaderResource() = 0;
    virtual ID3DX11EffectSamplerVariable* AsSampler() = 0;
    virtual ID3DX11EffectConstantBuffer* AsConstantBuffer() = 0;
    // Bytes in the constant buffer's layout, from the start of the variable.
    virtual HRESULT SetRawValue(const void* pData, UINT ByteOffset, UINT ByteCount) = 0;
    virtual HRESULT GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount) = 0;

protected:
    ~ID3DX11EffectVariable() = default;
};

class ID3DX11EffectScalarVariable : public ID3DX11EffectVariable
{
public:
    virtual HRESULT SetFloat(float Value) = 0;
    virtual HRESULT GetFloat(float* pValue) = 0;
    virtual HRESULT SetFloatArray(const float* pData, UINT Offset, UINT Count) = 0;
    virtual HRESULT SetInt(int Value) = 0;
    virtual HRESULT GetInt(int* pValue) = 0;
    virtual HRESULT SetIntArray(const int* pData, UINT Offset, UINT Count) = 0;
    virtual HRESULT SetBool(BOOL Value) = 0;
    virtual HRESULT GetBool(BOOL* pValue) = 0;

protected:
    ~ID3DX11EffectScalarVariable() = default;
};

class ID3DX11EffectVectorVariable : public ID3DX11EffectVariable
{
public:
    virtual HRESULT SetFloatVector(const float* pData) = 0;
    virtual HRESULT GetFloatVector(float* pData) = 0;
    virtual HRESULT SetIntVector(const int* pData) = 0;
    virtual HRESULT SetBoolVector(const BOOL* pData) = 0;
    virtual HRESULT SetFloatVectorArray(const float* pData, UINT Offset, UINT Count) = 0;

protected:
    ~ID3DX11EffectVectorVariable() = default;
};

// Matrices are given as 16 floats, row after row; SetMatrix stores them in the variable's
// layout (transposed for column-major variables), SetMatrixTranspose the other way round.
class ID3DX11EffectMatrixVariable : public ID3DX11EffectVariable
{
public:
    virtual HRESULT SetMatrix(const float* pData) = 0;
    virtual HRESULT GetMatrix(float* pData) = 0;
    virtual HRESULT SetMatrixArray(const float* pData, UINT Offset, UINT Count) = 0;
    virtual HRESULT SetMatrixTranspose(const float* pData) = 0;
    virtual HRESULT SetMatrixTransposeArray(const float* pData, UINT Offset, UINT Count) = 0;

protected:
    ~ID3DX11EffectMatrixVariable() = default;
};

class ID3DX11EffectStringVariable : public ID3DX11EffectVariable
{
public:
    virtual HRESULT GetString(const char** ppString) = 0;

protected:
    ~ID3DX11EffectStringVariable() = default;
};

class ID3DX11EffectShaderResourceVariable : public ID3DX11EffectVariable
{
public:
    // The effect holds a reference on the view until it is replaced or the effect goes.
    virtual HRESULT SetResource(ID3D11ShaderResourceView* pResource) = 0;
    virtual HRESULT GetResource(ID3D11ShaderResourceView** ppResource) = 0;

protected:
    ~ID3DX11EffectShaderResourceVariable() = default;
};

class ID3DX11EffectSamplerVariable : public ID3DX11EffectVariable
{
public:
    virtual HRESULT SetSampler(UINT Index, ID3D11SamplerState* pSampler) = 0;
    virtual HRESULT GetSampler(UINT Index, ID3D11SamplerState** ppSampler) = 0;

protected:
    ~ID3DX11EffectSamplerVariable() = default;
};

class ID3DX11EffectConstantBuffer : public ID3DX11EffectVariable
{
public:
    virtual HRESULT GetConstantBuffer(ID3D11Buffer** ppConstantBuffer) = 0;

protected:
    ~ID3DX11EffectConstantBuffer() = default;
};

class ID3DX11EffectPass
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDesc(D3DX11_PASS_DESC* pDesc) = 0;
    virtual ID3DX11EffectVariable* GetAnnotationByIndex(UINT Index) = 0;
    virtual ID3DX11EffectVariable* GetAnnotationByName(const char* Name) = 0;
    virtual HRESULT Apply(UINT Flags, ID3D11DeviceContext* pContext) = 0;
    // The engine's two extra pass operations: apply on the given context; constant buffers only.
    virtual HRESULT OXApply(ID3D11DeviceContext* pContext) = 0;
    virtual HRESULT OXApplyLight(ID3D11DeviceContext* pContext) = 0;

protected:
    ~ID3DX11EffectPass() = default;
};

class ID3DX11EffectTechnique
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDesc(D3DX11_TECHNIQUE_DESC* pDesc) = 0;
    virtual ID3DX11EffectVariable* GetAnnotationByIndex(UINT Index) = 0;
    virtual ID3DX11EffectVariable* GetAnnotationByName(const char* Name) = 0;
    virtual ID3DX11EffectPass* GetPassByIndex(UINT Index) = 0;
    virtual ID3DX11EffectPass* GetPassByName(const char* Name) = 0;

protected:
    ~ID3DX11EffectTechnique() = default;
};

class ID3DX11Effect : public IUnknown
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDevice(ID3D11Device** ppDevice) = 0;
    virtual HRESULT GetDesc(D3DX11_EFFECT_DESC* pDesc) = 0;
    virtual ID3DX11EffectConstantBuffer* GetConstantBufferByIndex(UINT Index) = 0;
    virtual ID3DX11EffectConstantBuffer* GetConstantBufferByName(const char* Name) = 0;
    virtual ID3DX11EffectVariable* GetVariableByIndex(UINT Index) = 0;
    virtual ID3DX11EffectVariable* GetVariableByName(const char* Name) = 0;
    virtual ID3DX11EffectVariable* GetVariableBySemantic(const char* Semantic) = 0;
    virtual ID3DX11EffectTechnique* GetTechniqueByIndex(UINT Index) = 0;
    virtual ID3DX11EffectTechnique* GetTechniqueByName(const char* Name) = 0;
};

// Test aid of this stand-in: how many component or raw writes reached the named top-level
// variable since the effect was made (a float4 written whole counts 4); 0 for an unknown name.
UINT TFEffectVariableWriteCount(ID3DX11Effect* pEffect, const char* Name);

// Creates an effect from the bytes D3DCompile made for "fx_5_0". Foreign, damaged or older
// bytes, or a device that refuses a shader or state, answer E_INVALIDARG or the device's result
// and no effect. srcName defaults to "D3DX11Effect".
HRESULT D3DX11CreateEffectFromMemory(const void* pData, SIZE_T DataLength, UINT FXFlags, ID3D11Device* pDevice,
                                     ID3DX11Effect** ppEffect, const char* srcName = nullptr);
