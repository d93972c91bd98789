#pragma once
// The drawing back end of the Direct3D 11 stand-in: OpenGL 4.5 core through EGL's surfaceless
// platform (Mesa's llvmpipe when there is no GPU). Resources are mirrored as GL objects, draws
// run for real, and reading a resource on the CPU (Map of a staging copy, Present's reader)
// gives the drawn pixels.
#include <cstdint>
#include <string>
#include <vector>

// Picks the back end by the value of the "Render/Backend" setting: "gl" (the default, also for an
// empty or null name) or "null" (the call log alone: no texels are kept, clears and copies cost
// the same at any size, and reading a texture back gives zeros). When GL cannot start, one warning naming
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

// ---- Draw recorder ----
// What the GL back end issued for one clear or draw, in GL names, so that a frame drawn through
// the stand-in can be issued again by GL calls alone (a measurement's peer). The names stay valid
// while the stand-in's objects live, in the back end's context.
struct tfD3D11GlAttribute
{
    uint32_t m_uLocation = 0, m_uBinding = 0, m_uType = 0, m_uOffset = 0;
    int32_t m_iSize = 0;
    bool m_bNormalized = false, m_bInteger = false;
};
struct tfD3D11GlVertexBinding
{
    uint32_t m_uSlot = 0, m_uBuffer = 0, m_uStride = 0, m_uDivisor = 0;
    int64_t m_iOffset = 0;
};
struct tfD3D11GlUniforms
{
    int32_t m_iBinding = -1;  // a uniform block's binding, or -1
    int32_t m_iLocation = -1; // else a vec4 array's location
    std::vector<uint8_t> m_vBytes;
};
struct tfD3D11GlTexture
{
    uint32_t m_uUnit = 0, m_uTexture = 0, m_uSampler = 0;
};
struct tfD3D11GlFixedState
{
    // Each value as the back end set it: enables as 0/1, enums and factors as GL takes them.
    uint32_t m_uPolygonMode = 0, m_uCull = 0, m_uCullFace = 0, m_uFrontFace = 0, m_uDepthClamp = 0;
    uint32_t m_uPolygonOffset = 0, m_uScissor = 0, m_uBlend = 0, m_uColourMask = 0, m_uAlphaToCoverage = 0;
    uint32_t m_uDepthTest = 0, m_uDepthFunc = 0, m_uDepthMask = 0, m_uSampleMask = 0;
    uint32_t m_auBlend[6] = {}; // source and destination colour and alpha factors, colour and alpha equations
    int32_t m_aiScissor[4] = {};
    float m_afOffset[2] = {}, m_afBlendColour[4] = {}, m_afViewport[4] = {}, m_afDepthRange[2] = {};
    bool operator==(const tfD3D11GlFixedState&) const = default;
};
struct tfD3D11GlDraw
{
    enum Kind : uint8_t
    {
        E_DRAW,
        E_CLEAR_COLOUR,
        E_CLEAR_DEPTH,
    };
    Kind m_eKind = E_DRAW;
    uint32_t m_uFramebuffer = 0;
    float m_afClear[4] = {}; // colour, or depth then stencil
    uint32_t m_uClearFlags = 0;
    uint32_t m_uProgram = 0;
    std::vector<tfD3D11GlAttribute> m_vAttributes;
    std::vector<tfD3D11GlVertexBinding> m_vBindings;
    std::vector<tfD3D11GlUniforms> m_vUniforms;
    std::vector<tfD3D11GlTexture> m_vTextures;
    tfD3D11GlFixedState m_Fixed;
    uint32_t m_uMode = 0, m_uIndexBuffer = 0, m_uIndexType = 0; // index type 0: not indexed
    int64_t m_iIndexOffset = 0;
    int32_t m_iCount = 0, m_iInstances = 1, m_iFirst = 0, m_iBaseVertex = 0;
    uint32_t m_uBaseInstance = 0;
};
// Starts recording (earlier records dropped) or stops it; records are kept until taken.
void tfD3D11GlRecordDraws(bool on);
std::vector<tfD3D11GlDraw> tfD3D11GlTakeDraws();
