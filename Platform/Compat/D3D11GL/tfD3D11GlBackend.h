#pragma once
// The GL back end's own types: GL formats of the stand-in's formats, the GL mirrors of its
// resources, the draw recorder's shared state and the back end class, whose parts live in
// tfD3D11GlResources.cpp (context, mirrors and targets) and tfD3D11Gl.cpp (programs, state, draws).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <strings.h>
#include "oxLog.h"
#include "tfDirectXTex.h"
#include "tfD3D11GlInternal.h"
#include "tfD3D11Gl.h"
#include "tfD3D11Internal.h"

namespace tfD3D11Gl
{
namespace backend
{
using namespace tfD3D11;

struct GlFormat
{
    GLenum m_eInternal = 0;
    GLenum m_eFormat = 0;
    GLenum m_eType = 0;
    bool m_bCompressed = false;
    bool m_bDepth = false;
    UINT m_uBytes = 0; // bytes per texel (uncompressed)
};

inline bool FormatOf(DXGI_FORMAT f, GlFormat& out)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(f);
    if (!info)
        return false;
    auto set = [&out](GLenum i, GLenum fmt, GLenum type, UINT bytes) {
        out = GlFormat{i, fmt, type, false, false, bytes};
        return true;
    };
    auto compressed = [&out](GLenum i) {
        out = GlFormat{i, 0, 0, true, false, 0};
        return true;
    };
    auto depth = [&out](GLenum i, GLenum fmt, GLenum type, UINT bytes) {
        out = GlFormat{i, fmt, type, false, true, bytes};
        return true;
    };
    switch (f)
    {
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        return set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        return set(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    case DXGI_FORMAT_B8G8R8A8_TYPELESS:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
        return set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4);
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
        return set(GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, 4);
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return set(GL_RGBA32F, GL_RGBA, GL_FLOAT, 16);
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        return set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8);
    case DXGI_FORMAT_R16G16B16A16_UNORM:
        return set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8);
    case DXGI_FORMAT_R32G32_FLOAT:
        return set(GL_RG32F, GL_RG, GL_FLOAT, 8);
    case DXGI_FORMAT_R16G16_FLOAT:
        return set(GL_RG16F, GL_RG, GL_HALF_FLOAT, 4);
    case DXGI_FORMAT_R32_FLOAT:
        return set(GL_R32F, GL_RED, GL_FLOAT, 4);
    case DXGI_FORMAT_R16_FLOAT:
        return set(GL_R16F, GL_RED, GL_HALF_FLOAT, 2);
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_A8_UNORM:
        return set(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1);
    case DXGI_FORMAT_R8G8_UNORM:
        return set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2);
    case DXGI_FORMAT_R10G10B10A2_UNORM:
        return set(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4);
    case DXGI_FORMAT_R32_UINT:
        return set(GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4);
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_R24G8_TYPELESS:
        return depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4);
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_R32_TYPELESS:
        return depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4);
    case DXGI_FORMAT_D16_UNORM:
    case DXGI_FORMAT_R16_TYPELESS:
        return depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2);
    case DXGI_FORMAT_BC1_TYPELESS:
    case DXGI_FORMAT_BC1_UNORM:
        return compressed(0x83F1); // RGBA S3TC DXT1
    case DXGI_FORMAT_BC1_UNORM_SRGB:
        return compressed(0x8C4D);
    case DXGI_FORMAT_BC2_TYPELESS:
    case DXGI_FORMAT_BC2_UNORM:
        return compressed(0x83F2);
    case DXGI_FORMAT_BC2_UNORM_SRGB:
        return compressed(0x8C4E);
    case DXGI_FORMAT_BC3_TYPELESS:
    case DXGI_FORMAT_BC3_UNORM:
        return compressed(0x83F3);
    case DXGI_FORMAT_BC3_UNORM_SRGB:
        return compressed(0x8C4F);
    case DXGI_FORMAT_BC4_UNORM:
        return compressed(GL_COMPRESSED_RED_RGTC1);
    case DXGI_FORMAT_BC5_UNORM:
        return compressed(GL_COMPRESSED_RG_RGTC2);
    case DXGI_FORMAT_BC7_UNORM:
        return compressed(GL_COMPRESSED_RGBA_BPTC_UNORM);
    case DXGI_FORMAT_BC7_UNORM_SRGB:
        return compressed(GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM);
    default:
        return false;
    }
}

inline std::atomic<bool> s_bForceCpuDecode{false};

inline bool IsS3tc(DXGI_FORMAT f) { return f >= DXGI_FORMAT_BC1_TYPELESS && f <= DXGI_FORMAT_BC3_UNORM_SRGB; }

inline bool IsSrgb(DXGI_FORMAT f)
{
    return f == DXGI_FORMAT_BC1_UNORM_SRGB || f == DXGI_FORMAT_BC2_UNORM_SRGB || f == DXGI_FORMAT_BC3_UNORM_SRGB;
}

// A resource's GL copy and which side holds the newest bytes.
struct Mirror
{
    bool m_bDecodeOnCpu = false; // block-compressed bytes decoded to RGBA before upload
    GLuint m_uTexture = 0;
    GLuint m_uBuffer = 0;
    GLenum m_eTarget = 0;
    GlFormat m_Format;
    bool m_bCpuNewer = true;
    bool m_bGpuNewer = false;
    bool m_bUsable = false;
    // An index buffer's range check, made once per update of its bytes: the largest index of
    // each run of kIndexRun indices, read at m_uIndexWidth bytes (0: not made since the last
    // update), so that a draw reads the runs it covers instead of each of its indices.
    std::vector<uint32_t> m_vRunHighest;
    uint32_t m_uIndexWidth = 0;
};

constexpr size_t kIndexRun = 64;

inline uint32_t IndexAt(const uint8_t* bytes, size_t i, uint32_t width)
{
    uint32_t index = 0;
    std::memcpy(&index, bytes + i * width, width);
    return index;
}

// The largest of the indices first to first + count - 1 of an index buffer (each width bytes,
// the first at byte first * width); the runs' largest are made when the bytes changed since.
inline uint32_t HighestIndex(Mirror& m, const tfD3D11::ByteStore& bytes, uint32_t width, size_t first, size_t count)
{
    if (m.m_uIndexWidth != width)
    {
        const size_t n = bytes.size() / width;
        m.m_vRunHighest.assign((n + kIndexRun - 1) / kIndexRun, 0);
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t& run = m.m_vRunHighest[i / kIndexRun];
            run = std::max(run, IndexAt(bytes.data(), i, width));
        }
        m.m_uIndexWidth = width;
    }
    uint32_t highest = 0;
    size_t i = first;
    const size_t end = first + count;
    for (; i < end && i % kIndexRun != 0; ++i)
        highest = std::max(highest, IndexAt(bytes.data(), i, width));
    for (; i + kIndexRun <= end; i += kIndexRun)
        highest = std::max(highest, m.m_vRunHighest[i / kIndexRun]);
    for (; i < end; ++i)
        highest = std::max(highest, IndexAt(bytes.data(), i, width));
    return highest;
}

struct Framebuffer
{
    GLuint m_uFbo = 0;
    std::vector<GLuint> m_vTextures;
};

// The draw recorder's records (tfD3D11GlRecordDraws).
inline std::mutex s_RecordLock;
inline std::atomic<bool> s_bRecording{false}; // read unlocked first, so that draws not recorded take no lock
inline std::vector<tfD3D11GlDraw> s_vRecorded;

// The fixed-function state as the back end left it for a draw.
inline tfD3D11GlFixedState ReadFixedState()
{
    tfD3D11GlFixedState f;
    auto on = [](GLenum cap) { return glIsEnabled(cap) ? 1u : 0u; };
    auto integer = [](GLenum what) {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return (uint32_t)v;
    };
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    f.m_uPolygonMode = (uint32_t)modes[0];
    f.m_uCull = on(GL_CULL_FACE);
    f.m_uCullFace = integer(GL_CULL_FACE_MODE);
    f.m_uFrontFace = integer(GL_FRONT_FACE);
    f.m_uDepthClamp = on(GL_DEPTH_CLAMP);
    f.m_uPolygonOffset = on(GL_POLYGON_OFFSET_FILL);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f.m_afOffset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f.m_afOffset[1]);
    f.m_uScissor = on(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, f.m_aiScissor);
    f.m_uBlend = on(GL_BLEND);
    const GLenum blend[6] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,
                             GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
    for (int i = 0; i < 6; ++i)
        f.m_auBlend[i] = integer(blend[i]);
    glGetFloatv(GL_BLEND_COLOR, f.m_afBlendColour);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    f.m_uColourMask = (mask[0] ? 1u : 0u) | (mask[1] ? 2u : 0u) | (mask[2] ? 4u : 0u) | (mask[3] ? 8u : 0u);
    f.m_uAlphaToCoverage = on(GL_SAMPLE_ALPHA_TO_COVERAGE);
    GLint sampleMask = 0;
    glGetIntegeri_v(GL_SAMPLE_MASK_VALUE, 0, &sampleMask);
    f.m_uSampleMask = (uint32_t)sampleMask;
    f.m_uDepthTest = on(GL_DEPTH_TEST);
    f.m_uDepthFunc = integer(GL_DEPTH_FUNC);
    f.m_uDepthMask = integer(GL_DEPTH_WRITEMASK);
    glGetFloati_v(GL_VIEWPORT, 0, f.m_afViewport);
    glGetFloati_v(GL_DEPTH_RANGE, 0, f.m_afDepthRange);
    return f;
}

class GlBackend final : public Backend
{
public:
    bool Start(std::string& why);
    void Stop();

    void Draw(const tfD3D11Call& call, const PipelineState& state) override;
    bool ClearTarget(ResourceData& data, const D3D11_VIEW_DESC& view, const float colour[4]) override;
    bool ClearDepth(ResourceData& data, const D3D11_VIEW_DESC& view, UINT flags, float depth, uint8_t stencil) override;
    bool CopyOnGpu(ResourceData& dst, ResourceData& src) override;
    bool ResolveOnGpu(ResourceData& dst, ResourceData& src) override;
    void BeforeCpuAccess(ResourceData& data) override;
    void AfterCpuWrite(ResourceData& data) override;
    void ResourceGone(ResourceData& data) override;

    std::string DrawingAdapter() const override { return m_sRenderer + ", " + m_sDriver; }

    uint64_t m_uErrors = 0;
    std::string m_sRenderer;
    std::string m_sDriver; // the GL version string, which names the driver and its version

private:
    bool Current();
    void CheckErrors(const char* call);
    Mirror* MirrorOf(ResourceData& data);
    void Upload(ResourceData& data, Mirror& m);
    void Download(ResourceData& data, Mirror& m);
    // The texture ready to read or draw into (uploaded if the CPU side is newer).
    Mirror* Ready(ResourceData& data);
    // The two GL textures of a copy on the GPU, or false (then the CPU copies): plain 2D
    // textures of one format, the source's newest bytes on the GPU.
    bool CopyPair(ResourceData& dst, ResourceData& src, Mirror*& to, Mirror*& from);
    GLuint FramebufferFor(const std::vector<std::pair<ResourceData*, const D3D11_VIEW_DESC*>>& colour,
                          std::pair<ResourceData*, const D3D11_VIEW_DESC*> depth);
    void Attach(GLuint fbo, GLenum point, ResourceData& data, Mirror& m, const D3D11_VIEW_DESC& view);
    Program* ProgramFor(const PipelineState& state, uint32_t ids[3]);
    GLuint SamplerFor(ID3D11SamplerState* state);
    bool BindVertexInput(const PipelineState& state, const Program& program);
    // False when a vertex or instance the draw reads lies past the end of its buffer.
    void Refused(const tfD3D11Call& call)
    {
        if (m_RefusedLogged.insert(call.m_pCall).second)
            OX_ERROR("GRAPH3D", "%s reads vertices past the end of a bound vertex buffer; not drawn", call.m_pCall);
    }
    std::set<std::string> m_RefusedLogged;
    bool InRange(const PipelineState& state, uint64_t lastVertex, uint64_t lastInstance, bool any) const;
    UINT m_auSlotEnd[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};     // bytes one element reads
    UINT m_auSlotDivisor[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {}; // 0: per vertex
    bool m_abSlotUsed[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    void ApplyState(const PipelineState& state);
    void BindResources(const PipelineState& state, const Program& program);
    // The draw about to be issued, as GL names and values (the recorder's record of it).
    tfD3D11GlDraw RecordOf(const PipelineState& state, const Program& program, GLuint fbo);

    bool m_bS3tc = false;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_uVao = 0;
    GLuint m_uDefaultSampler = 0;
    GLuint m_auResolveFbo[2] = {};
    std::map<std::vector<GLuint>, Framebuffer> m_Framebuffers;
    std::map<std::vector<uint32_t>, std::unique_ptr<Program>> m_Programs;
    GLuint m_auBlockBuffers[48] = {}; // per uniform-block binding (BlockBinding)
    std::map<uint32_t, GLuint> m_Samplers;
    std::map<uint32_t, std::unique_ptr<tfShaderBlob>> m_Blobs;
    std::set<std::vector<uint32_t>> m_FailedLogged;
    std::vector<GLuint> m_vEnabledAttributes;
};
} // namespace backend
} // namespace tfD3D11Gl
