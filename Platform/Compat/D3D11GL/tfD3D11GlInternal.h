#pragma once
// Inside the GL back end: programs built from compiled shaders.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>
#include <vector>

#include "tfShaderBlob.h"

namespace tfD3D11Gl
{
// A constant buffer of one stage: a vec4 array uniform when its members share one basic type,
// else a uniform block at its own binding (members of mixed types, such as $Globals).
struct BufferUniform
{
    uint32_t m_uStage = 0;
    uint32_t m_uSlot = 0;
    std::string m_sName;
    GLint m_iLocation = -1;
    uint32_t m_uVec4Count = 0;
    GLint m_iBinding = -1;
};

// Uniform-block bindings: one per stage and constant-buffer slot.
inline GLint BlockBinding(uint32_t stage, uint32_t slot) { return (GLint)(stage * 16 + slot); }

// A texture and the sampler it is read with, on one texture unit.
struct TexturePair
{
    uint32_t m_uStage = 0;
    uint32_t m_uTexture = 0;
    int m_iSampler = -1; // -1: read without a sampler (default state)
    std::string m_sName;
    GLint m_iUnit = 0;
};

struct Program
{
    GLuint m_uProgram = 0; // 0: failed to build, draws nothing
    std::vector<BufferUniform> m_vBuffers;
    std::vector<TexturePair> m_vPairs;
    std::vector<tfShaderParameter> m_vVertexInputs;
};

// Links the stages (gs may be null). False with the compiler's or linker's text.
bool BuildProgram(const tfShaderBlob* vs, const tfShaderBlob* gs, const tfShaderBlob* ps, Program& program,
                  std::string& error);
} // namespace tfD3D11Gl
