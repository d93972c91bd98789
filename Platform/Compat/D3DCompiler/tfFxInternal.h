#pragma once
// Inside the effect front end: the parse of the effect part, and the shader compiles it asks for.
#include <string>
#include <vector>

#include "tfEffectBlob.h"
#include "tfFxPreprocessor.h"

namespace tfFx
{
// A shader a pass compiles: entry point and profile, named where the pass asks for it.
struct ShaderRequest
{
    std::string m_sEntry;
    std::string m_sProfile;
    Token m_At;
};

struct Parsed
{
    tfEffectBlob m_Blob; // everything but the shaders' code and slots
    std::vector<ShaderRequest> m_vShaders;
    std::vector<bool> m_vCut; // per preprocessed token: not handed to the stage compiler
};

// Parses techniques, state blocks, sampler values, annotations, initial values and the layout
// of the constant buffers. False with "file(line,col): error: ..." in error.
bool Parse(const Preprocessed& pp, bool rowMajor, Parsed& out, std::string& error);

// The whole front end: D3DCompile with an "fx_" target lands here.
HRESULT CompileEffect(const void* src, SIZE_T size, const char* name, const D3D_SHADER_MACRO* defines,
                      ID3DInclude* include, UINT flags1, ID3DBlob** code, ID3DBlob** errors);
} // namespace tfFx
