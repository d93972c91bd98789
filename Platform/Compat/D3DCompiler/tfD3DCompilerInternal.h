#pragma once
// Inside the compiler stand-in: the reflection pass over fresh SPIR-V.
#include <string>
#include <vector>

#include "tfD3DCompiler.h"
#include "tfShaderBlob.h"

namespace tfD3DCompiler
{
// Fills buffers, bindings and signatures of the blob from its SPIR-V.
bool Reflect(tfShaderBlob& blob, std::string& error);
ID3DBlob* NewBlob(std::vector<uint8_t> bytes);
} // namespace tfD3DCompiler
