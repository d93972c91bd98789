#pragma once
// Our compiled-effect container (target "fx_5_0"): techniques and passes, the stage containers
// of tfShaderBlob.h, variables with their layout, annotations and initial values, constant
// buffers, per-stage slots and state blocks. Written by the effect front end, read by the
// Effects 11 stand-in; the same input always gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tfD3D11.h"

enum : uint32_t
{
    TF_EFFECT_MAGIC = 0x58464654u, // "TFFX"
    TF_EFFECT_VERSION = 1u,
    TF_EFFECT_NONE = 0xFFFFFFFFu,
};

// Base types of variables (numeric ones match D3D_SHADER_VARIABLE_TYPE).
enum tfEffectType : uint32_t
{
    TF_FXTYPE_BOOL = 1,
    TF_FXTYPE_INT = 2,
    TF_FXTYPE_FLOAT = 3,
    TF_FXTYPE_STRING = 4,
    TF_FXTYPE_TEXTURE = 7,
    TF_FXTYPE_UINT = 19,
    TF_FXTYPE_SAMPLER = 21,
    TF_FXTYPE_STRUCT = 100,
};

// Variable classes (match D3D_SHADER_VARIABLE_CLASS).
enum tfEffectClass : uint32_t
{
    TF_FXCLASS_SCALAR = 0,
    TF_FXCLASS_VECTOR = 1,
    TF_FXCLASS_MATRIX_ROWS = 2,
    TF_FXCLASS_MATRIX_COLUMNS = 3,
    TF_FXCLASS_OBJECT = 4,
    TF_FXCLASS_STRUCT = 5,
};

// One annotation: numbers are kept as floats and as the integers they name.
struct tfEffectAnnotation
{
    std::string m_sName;
    uint32_t m_uType = TF_FXTYPE_FLOAT;
    std::string m_sString;
    std::vector<float> m_vFloats;
};

struct tfEffectMember
{
    std::string m_sName;
    std::string m_sTypeName;
    uint32_t m_uType = TF_FXTYPE_FLOAT;
    uint32_t m_uClass = TF_FXCLASS_SCALAR;
    uint32_t m_uRows = 1;
    uint32_t m_uColumns = 1;
    uint32_t m_uElements = 0; // 0: not an array
    uint32_t m_uOffset = 0;   // in the constant buffer, or in the parent structure for members
    uint32_t m_uSize = 0;     // bytes, without the padding after the last element
    uint32_t m_uStride = 0;   // bytes between array elements
    std::vector<tfEffectMember> m_vMembers;
};

struct tfEffectVariable
{
    tfEffectMember m_Type; // name, layout and type
    std::string m_sSemantic;
    uint32_t m_uBuffer = TF_EFFECT_NONE; // constant buffer index; NONE for objects and strings
    uint32_t m_uObject = TF_EFFECT_NONE; // sampler index for samplers
    uint32_t m_uDimension = 0;           // D3D_SRV_DIMENSION of textures
    std::string m_sString;               // value of a string variable
    std::vector<tfEffectAnnotation> m_vAnnotations;
};

struct tfEffectBuffer
{
    std::string m_sName;             // "$Globals" for the global variables
    uint32_t m_uSize = 0;            // a multiple of 16
    std::vector<uint8_t> m_vInitial; // initial values, m_uSize bytes
};

enum tfEffectStateKind : uint32_t
{
    TF_FXSTATE_BLEND = 0,
    TF_FXSTATE_DEPTH = 1,
    TF_FXSTATE_RASTER = 2,
};

struct tfEffectState
{
    std::string m_sName;
    uint32_t m_uKind = TF_FXSTATE_BLEND;
    D3D11_BLEND_DESC m_Blend{};
    D3D11_DEPTH_STENCIL_DESC m_Depth{};
    D3D11_RASTERIZER_DESC m_Raster{};
};

// Where a stage finds a buffer, a texture or a sampler.
struct tfEffectSlot
{
    uint32_t m_uKind = 0; // 0 constant buffer (index into buffers), 1 texture, 2 sampler (variable index)
    uint32_t m_uIndex = 0;
    uint32_t m_uSlot = 0;
};

struct tfEffectShader
{
    std::string m_sEntry;
    std::string m_sProfile;
    std::vector<uint8_t> m_vCode; // tfShaderBlob container
    std::vector<tfEffectSlot> m_vSlots;
};

struct tfEffectPass
{
    std::string m_sName;
    std::vector<tfEffectAnnotation> m_vAnnotations;
    uint32_t m_aShaders[3] = {TF_EFFECT_NONE, TF_EFFECT_NONE, TF_EFFECT_NONE}; // vs, ps, gs
    uint32_t m_uBlend = TF_EFFECT_NONE;                                        // state index
    float m_aBlendFactor[4] = {0, 0, 0, 0};
    uint32_t m_uSampleMask = 0xFFFFFFFFu;
    uint32_t m_uDepth = TF_EFFECT_NONE;
    uint32_t m_uStencilRef = 0;
    uint32_t m_uRaster = TF_EFFECT_NONE;
    uint32_t m_uSetMask = 0; // bits: 1 vs, 2 ps, 4 gs, 8 blend, 16 depth, 32 raster set by the pass
};

struct tfEffectTechnique
{
    std::string m_sName;
    std::vector<tfEffectAnnotation> m_vAnnotations;
    std::vector<tfEffectPass> m_vPasses;
};

struct tfEffectSampler
{
    D3D11_SAMPLER_DESC m_Desc{};
};

struct tfEffectBlob
{
    std::vector<tfEffectBuffer> m_vBuffers;
    std::vector<tfEffectVariable> m_vVariables;
    std::vector<tfEffectSampler> m_vSamplers;
    std::vector<tfEffectState> m_vStates;
    std::vector<tfEffectShader> m_vShaders;
    std::vector<tfEffectTechnique> m_vTechniques;
};

std::vector<uint8_t> tfEffectBlobWrite(const tfEffectBlob& blob);
// False for bytes that are not a whole, well-formed container of this version.
bool tfEffectBlobRead(const void* data, size_t size, tfEffectBlob& blob);
// The defaults Direct3D gives a state block or sampler no value overrides.
void tfEffectDefaultBlend(D3D11_BLEND_DESC& d);
void tfEffectDefaultDepth(D3D11_DEPTH_STENCIL_DESC& d);
void tfEffectDefaultRaster(D3D11_RASTERIZER_DESC& d);
void tfEffectDefaultSampler(D3D11_SAMPLER_DESC& d);
