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
// Refuses preprocessed source whose brackets do not pair or whose array dimensions hold more than
// one expression; error tells what was found.
bool CheckArrayDimensions(const std::string& text, std::string& error);
// Refuses preprocessed source that defines the entry point with a parameter that has no name;
// error tells which parameter.
bool CheckEntryPointParameters(const std::string& text, const std::string& entry, std::string& error);
} // namespace tfD3DCompiler
