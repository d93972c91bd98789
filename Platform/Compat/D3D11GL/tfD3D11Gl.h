#pragma once
// The drawing back end of the Direct3D 11 stand-in: OpenGL 4.5 core through EGL's surfaceless
// platform (Mesa's llvmpipe when there is no GPU). Resources are mirrored as GL objects, draws
// run for real, and reading a resource on the CPU (Map of a staging copy, Present's reader)
// gives the drawn pixels.
#include <cstdint>
#include <string>

// Picks the back end by the value of the "Render/Backend" setting: "gl" (the default, also for an
// empty or null name) or "null" (the call log alone). When GL cannot start, one warning naming
// what is missing is logged and the null back end stays. Returns the name of the back end in use.
const char* tfD3D11SelectBackend(const char* name);

// True when a GL 4.5 context can be made here; otherwise why not.
bool tfD3D11GlAvailable(std::string* whyNot);

// GL errors seen since the back end started (each is also logged with the call's name).
uint64_t tfD3D11GlErrorCount();
// The renderer string of the context ("llvmpipe ..."), empty without one.
std::string tfD3D11GlRenderer();
// BC1 to BC3 go up as S3TC when the context offers it, else decoded on the CPU; tests force the
// second path for textures made from now on.
void tfD3D11GlDecodeBlocksOnCpu(bool always);
