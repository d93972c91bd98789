#pragma once
// Control of the shader compiler stand-in, for tests.
#include <cstdint>

// Compiles answered from the in-memory cache (same source, macros, entry, target and flags,
// no include opened) since the last clear.
uint64_t tfD3DCompilerCacheHits();
void tfD3DCompilerClearCache();
