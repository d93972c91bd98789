#pragma once
// Stand-in for the run-time shader compiler and its reflection: HLSL of shader models 4 and 5
// (vertex, pixel, geometry profiles) compiled to SPIR-V, wrapped in our own container with the
// reflection data and signatures. The GL back end of the Direct3D 11 stand-in draws with it.
#include "tfD3D11.h"

class ID3DBlob : public IUnknown
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};
typedef ID3DBlob ID3D10Blob;

struct D3D_SHADER_MACRO
{
    const char* Name;
    const char* Definition;
};

enum D3D_INCLUDE_TYPE : uint32_t
{
    D3D_INCLUDE_LOCAL = 0,
    D3D_INCLUDE_SYSTEM = 1,
};

// The caller's include handler: Open hands out the bytes of a file, Close takes them back.
class ID3DInclude
{
public:
    virtual HRESULT Open(D3D_INCLUDE_TYPE IncludeType, const char* pFileName, const void* pParentData,
                         const void** ppData, UINT* pBytes) = 0;
    virtual HRESULT Close(const void* pData) = 0;

protected:
    ~ID3DInclude() = default;
};

#define D3DCOMPILE_DEBUG 0x1u
#define D3DCOMPILE_SKIP_OPTIMIZATION 0x4u
#define D3DCOMPILE_PACK_MATRIX_ROW_MAJOR 0x8u
#define D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR 0x10u
#define D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY 0x1000u

// Compiles the source for a "vs_4_0", "vs_5_0", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0" (and 4_1)
// target. On failure the error blob holds "<name>(<line>): error: <text>" lines.
// The target "fx_5_0" compiles a whole effect file (no entry point) into the container of
// tfEffectBlob.h; its errors read "<file>(<line>,<column>): error: <text>".
HRESULT D3DCompile(const void* pSrcData, SIZE_T SrcDataSize, const char* pSourceName, const D3D_SHADER_MACRO* pDefines,
                   ID3DInclude* pInclude, const char* pEntrypoint, const char* pTarget, UINT Flags1, UINT Flags2,
                   ID3DBlob** ppCode, ID3DBlob** ppErrorMsgs);
HRESULT D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob);

// ---- Reflection ----
enum D3D_SHADER_VARIABLE_CLASS : uint32_t
{
    D3D_SVC_SCALAR = 0,
    D3D_SVC_VECTOR = 1,
    D3D_SVC_MATRIX_ROWS = 2,
    D3D_SVC_MATRIX_COLUMNS = 3,
    D3D_SVC_OBJECT = 4,
    D3D_SVC_STRUCT = 5,
};

enum D3D_SHADER_VARIABLE_TYPE : uint32_t
{
    D3D_SVT_VOID = 0,
    D3D_SVT_BOOL = 1,
    D3D_SVT_INT = 2,
    D3D_SVT_FLOAT = 3,
    D3D_SVT_UINT = 19,
    D3D_SVT_DOUBLE = 39,
};

enum D3D_SHADER_INPUT_TYPE : uint32_t
{
    D3D_SIT_CBUFFER = 0,
    D3D_SIT_TBUFFER = 1,
    D3D_SIT_TEXTURE = 2,
    D3D_SIT_SAMPLER = 3,
};

enum D3D_SRV_DIMENSION : uint32_t
{
    D3D_SRV_DIMENSION_UNKNOWN = 0,
    D3D_SRV_DIMENSION_TEXTURE1D = 2,
    D3D_SRV_DIMENSION_TEXTURE2D = 4,
    D3D_SRV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D_SRV_DIMENSION_TEXTURE2DMS = 6,
    D3D_SRV_DIMENSION_TEXTURE3D = 8,
    D3D_SRV_DIMENSION_TEXTURECUBE = 9,
};

enum D3D_NAME : uint32_t
{
    D3D_NAME_UNDEFINED = 0,
    D3D_NAME_POSITION = 1,
    D3D_NAME_VERTEX_ID = 6,
    D3D_NAME_PRIMITIVE_ID = 7,
    D3D_NAME_INSTANCE_ID = 8,
    D3D_NAME_IS_FRONT_FACE = 9,
    D3D_NAME_TARGET = 64,
    D3D_NAME_DEPTH = 65,
};

enum D3D_REGISTER_COMPONENT_TYPE : uint32_t
{
    D3D_REGISTER_COMPONENT_UNKNOWN = 0,
    D3D_REGISTER_COMPONENT_UINT32 = 1,
    D3D_REGISTER_COMPONENT_SINT32 = 2,
    D3D_REGISTER_COMPONENT_FLOAT32 = 3,
};

struct D3D11_SHADER_DESC
{
    UINT Version; // high 16 bits: 0xFFFE vertex, 0xFFFF pixel, 0x4753 geometry; then major, minor
    const char* Creator;
    UINT Flags;
    UINT ConstantBuffers;
    UINT BoundResources;
    UINT InputParameters;
    UINT OutputParameters;
};

struct D3D11_SHADER_BUFFER_DESC
{
    const char* Name;
    UINT Type; // 0: constant buffer
    UINT Variables;
    UINT Size; // bytes, a multiple of 16
    UINT uFlags;
};

struct D3D11_SHADER_VARIABLE_DESC
{
    const char* Name;
    UINT StartOffset;
    UINT Size;
    UINT uFlags;
    const void* DefaultValue;
};

struct D3D11_SHADER_TYPE_DESC
{
    D3D_SHADER_VARIABLE_CLASS Class;
    D3D_SHADER_VARIABLE_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements; // 0: not an array
    UINT Members;
    UINT Offset; // from the start of the parent structure
    const char* Name;
};

struct D3D11_SHADER_INPUT_BIND_DESC
{
    const char* Name;
    D3D_SHADER_INPUT_TYPE Type;
    UINT BindPoint;
    UINT BindCount;
    UINT uFlags;
    UINT ReturnType;
    D3D_SRV_DIMENSION Dimension;
    UINT NumSamples;
};

struct D3D11_SIGNATURE_PARAMETER_DESC
{
    const char* SemanticName;
    UINT SemanticIndex;
    UINT Register;
    D3D_NAME SystemValueType;
    D3D_REGISTER_COMPONENT_TYPE ComponentType;
    uint8_t Mask;
    uint8_t ReadWriteMask;
    UINT Stream;
};

// Reflection objects live as long as the reflection interface that handed them out; asked for
// something missing they answer a null object whose GetDesc fails with E_FAIL.
class ID3D11ShaderReflectionType
{
public:
    virtual HRESULT GetDesc(D3D11_SHADER_TYPE_DESC* pDesc) = 0;
    virtual ID3D11ShaderReflectionType* GetMemberTypeByIndex(UINT Index) = 0;
    virtual ID3D11ShaderReflectionType* GetMemberTypeByName(const char* Name) = 0;
    virtual const char* GetMemberTypeName(UINT Index) = 0;

protected:
    ~ID3D11ShaderReflectionType() = default;
};

class ID3D11ShaderReflectionVariable
{
public:
    virtual HRESULT GetDesc(D3D11_SHADER_VARIABLE_DESC* pDesc) = 0;
    virtual ID3D11ShaderReflectionType* GetType() = 0;

protected:
    ~ID3D11ShaderReflectionVariable() = default;
};

class ID3D11ShaderReflectionConstantBuffer
{
public:
    virtual HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* pDesc) = 0;
    virtual ID3D11ShaderReflectionVariable* GetVariableByIndex(UINT Index) = 0;
    virtual ID3D11ShaderReflectionVariable* GetVariableByName(const char* Name) = 0;

protected:
    ~ID3D11ShaderReflectionConstantBuffer() = default;
};

class ID3D11ShaderReflection : public IUnknown
{
public:
    virtual HRESULT GetDesc(D3D11_SHADER_DESC* pDesc) = 0;
    virtual ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT Index) = 0;
    virtual ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(const char* Name) = 0;
    virtual HRESULT GetResourceBindingDesc(UINT ResourceIndex, D3D11_SHADER_INPUT_BIND_DESC* pDesc) = 0;
    virtual HRESULT GetInputParameterDesc(UINT ParameterIndex, D3D11_SIGNATURE_PARAMETER_DESC* pDesc) = 0;
    virtual HRESULT GetOutputParameterDesc(UINT ParameterIndex, D3D11_SIGNATURE_PARAMETER_DESC* pDesc) = 0;
    virtual ID3D11ShaderReflectionVariable* GetVariableByName(const char* Name) = 0;
};

// Reflects a blob made by D3DCompile; riid must be IID_ID3D11ShaderReflection. Foreign or damaged
// bytes answer E_INVALIDARG.
HRESULT D3DReflect(const void* pSrcData, SIZE_T SrcDataSize, TF_IID riid, void** ppReflector);
