#pragma once
// Our compiled-shader container: SPIR-V plus what reflection answers. Written by D3DCompile,
// read by D3DReflect and by the GL back end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum tfShaderStage : uint32_t
{
    TF_STAGE_VERTEX = 0,
    TF_STAGE_PIXEL = 1,
    TF_STAGE_GEOMETRY = 2,
};

struct tfShaderVariable
{
    std::string m_sName;
    std::string m_sTypeName;
    uint32_t m_uOffset = 0; // in the buffer (top level) or in the parent structure (members)
    uint32_t m_uSize = 0;   // bytes, without the padding after the last element
    uint32_t m_uClass = 0;  // D3D_SHADER_VARIABLE_CLASS
    uint32_t m_uType = 0;   // D3D_SHADER_VARIABLE_TYPE
    uint32_t m_uRows = 1;
    uint32_t m_uColumns = 1;
    uint32_t m_uElements = 0;
    std::vector<tfShaderVariable> m_vMembers;
};

struct tfShaderConstantBuffer
{
    std::string m_sName;
    uint32_t m_uSlot = 0;
    uint32_t m_uSize = 0; // a multiple of 16
    std::vector<tfShaderVariable> m_vVariables;
};

struct tfShaderBinding
{
    std::string m_sName;
    uint32_t m_uType = 0; // D3D_SHADER_INPUT_TYPE
    uint32_t m_uSlot = 0;
    uint32_t m_uCount = 1;
    uint32_t m_uDimension = 0; // D3D_SRV_DIMENSION for textures
};

struct tfShaderParameter
{
    std::string m_sSemantic; // without its index: "TEXCOORD"
    uint32_t m_uIndex = 0;
    uint32_t m_uRegister = 0;
    uint32_t m_uSystemValue = 0;   // D3D_NAME
    uint32_t m_uComponentType = 0; // D3D_REGISTER_COMPONENT_TYPE
    uint32_t m_uMask = 0;
    int32_t m_iLocation = -1; // SPIR-V location; -1 for built-ins
};

struct tfShaderBlob
{
    uint32_t m_uStage = TF_STAGE_VERTEX;
    uint32_t m_uMajor = 5;
    uint32_t m_uMinor = 0;
    std::vector<uint32_t> m_vSpirv;
    std::vector<tfShaderConstantBuffer> m_vBuffers;
    std::vector<tfShaderBinding> m_vBindings;
    std::vector<tfShaderParameter> m_vInputs;
    std::vector<tfShaderParameter> m_vOutputs;
};

// SPIR-V binding numbers of the three register classes (register + base).
enum : uint32_t
{
    TF_BINDING_CBUFFER_BASE = 0,
    TF_BINDING_SAMPLER_BASE = 200,
    TF_BINDING_TEXTURE_BASE = 400,
};

std::vector<uint8_t> tfShaderBlobWrite(const tfShaderBlob& blob);
// False for bytes that are not a whole, well-formed container.
bool tfShaderBlobRead(const void* data, size_t size, tfShaderBlob& blob);
// Splits "TEXCOORD12" into "TEXCOORD" and 12.
void tfSplitSemantic(const std::string& full, std::string& name, uint32_t& index);
