// The GL back end: an EGL surfaceless context, GL mirrors of the stand-in's resources kept in
// step with their CPU bytes, and draws with the bound state mapped to GL state.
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
namespace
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

bool FormatOf(DXGI_FORMAT f, GlFormat& out)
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

std::atomic<bool> s_bForceCpuDecode{false};

// A resource's GL copy and which side holds the newest bytes.
bool IsS3tc(DXGI_FORMAT f) { return f >= DXGI_FORMAT_BC1_TYPELESS && f <= DXGI_FORMAT_BC3_UNORM_SRGB; }

bool IsSrgb(DXGI_FORMAT f)
{
    return f == DXGI_FORMAT_BC1_UNORM_SRGB || f == DXGI_FORMAT_BC2_UNORM_SRGB || f == DXGI_FORMAT_BC3_UNORM_SRGB;
}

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

uint32_t IndexAt(const uint8_t* bytes, size_t i, uint32_t width)
{
    uint32_t index = 0;
    std::memcpy(&index, bytes + i * width, width);
    return index;
}

// The largest of the indices first to first + count - 1 of an index buffer (each width bytes,
// the first at byte first * width); the runs' largest are made when the bytes changed since.
uint32_t HighestIndex(Mirror& m, const tfD3D11::ByteStore& bytes, uint32_t width, size_t first, size_t count)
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
std::mutex s_RecordLock;
std::atomic<bool> s_bRecording{false}; // read unlocked first, so that draws not recorded take no lock
std::vector<tfD3D11GlDraw> s_vRecorded;

// The fixed-function state as the back end left it for a draw.
tfD3D11GlFixedState ReadFixedState()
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

bool GlBackend::Start(std::string& why)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        why = "EGL without eglGetPlatformDisplayEXT";
        return false;
    }
    m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, &major, &minor))
    {
        why = "no EGL surfaceless display (Mesa's EGL driver is missing)";
        m_Display = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        why = "EGL without desktop OpenGL";
        Stop();
        return false;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
    {
        why = "no OpenGL 4.5 core context (the GL driver is missing or too old)";
        Stop();
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_sRenderer = renderer ? renderer : "";
    const char* driver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    m_sDriver = driver ? driver : "";
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i)
    {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, (GLuint)i));
        if (e && std::strcmp(e, "GL_EXT_texture_compression_s3tc") == 0)
            m_bS3tc = true;
    }
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glCreateVertexArrays(1, &m_uVao);
    glBindVertexArray(m_uVao);
    glCreateSamplers(1, &m_uDefaultSampler);
    glSamplerParameteri(m_uDefaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_uDefaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(m_uDefaultSampler, wrap, GL_CLAMP_TO_EDGE);
    glCreateFramebuffers(2, m_auResolveFbo);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    CheckErrors("start");
    return true;
}

void GlBackend::Stop()
{
    if (m_Context != EGL_NO_CONTEXT)
    {
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
        m_Context = EGL_NO_CONTEXT;
    }
    if (m_Display != EGL_NO_DISPLAY)
    {
        eglTerminate(m_Display);
        m_Display = EGL_NO_DISPLAY;
    }
}

bool GlBackend::Current()
{
    if (eglGetCurrentContext() == m_Context)
        return true;
    return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
}

void GlBackend::CheckErrors(const char* call)
{
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    {
        ++m_uErrors;
        OX_ERROR("GRAPH3D", "OpenGL error 0x%04X in %s", (unsigned)e, call);
    }
}

Mirror* GlBackend::MirrorOf(ResourceData& data)
{
    if (data.m_pBackendData)
        return static_cast<Mirror*>(data.m_pBackendData);
    auto* m = new Mirror;
    data.m_pBackendData = m;
    if (data.m_eDimension == D3D11_RESOURCE_DIMENSION_BUFFER)
    {
        glCreateBuffers(1, &m->m_uBuffer);
        m->m_bUsable = true;
        return m;
    }
    const bool volume = data.m_eDimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    if ((data.m_eDimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D && !volume) || data.m_vSubresources.empty() ||
        !FormatOf(data.m_eFormat, m->m_Format))
        return m; // not mirrored: draws that need it skip it
    if (IsS3tc(data.m_eFormat) && (!m_bS3tc || s_bForceCpuDecode))
    {
        m->m_bDecodeOnCpu = true;
        FormatOf(IsSrgb(data.m_eFormat) ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM, m->m_Format);
    }
    const Subresource& top = data.m_vSubresources[0];
    const GLsizei w = (GLsizei)top.m_uWidth, h = (GLsizei)top.m_uHeight;
    if (volume)
        m->m_eTarget = GL_TEXTURE_3D;
    else if (data.m_uSampleCount > 1)
        m->m_eTarget = GL_TEXTURE_2D_MULTISAMPLE;
    else if ((data.m_uMiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && data.m_uArraySize == 6)
        m->m_eTarget = GL_TEXTURE_CUBE_MAP;
    else if (data.m_uArraySize > 1)
        m->m_eTarget = GL_TEXTURE_2D_ARRAY;
    else
        m->m_eTarget = GL_TEXTURE_2D;
    glCreateTextures(m->m_eTarget, 1, &m->m_uTexture);
    switch (m->m_eTarget)
    {
    case GL_TEXTURE_2D_MULTISAMPLE:
        glTextureStorage2DMultisample(m->m_uTexture, (GLsizei)data.m_uSampleCount, m->m_Format.m_eInternal, w, h,
                                      GL_TRUE);
        break;
    case GL_TEXTURE_2D_ARRAY:
        glTextureStorage3D(m->m_uTexture, (GLsizei)data.m_uMipLevels, m->m_Format.m_eInternal, w, h,
                           (GLsizei)data.m_uArraySize);
        break;
    case GL_TEXTURE_3D:
        glTextureStorage3D(m->m_uTexture, (GLsizei)data.m_uMipLevels, m->m_Format.m_eInternal, w, h,
                           (GLsizei)top.m_uDepth);
        break;
    default:
        glTextureStorage2D(m->m_uTexture, (GLsizei)data.m_uMipLevels, m->m_Format.m_eInternal, w, h);
        break;
    }
    if (data.m_eFormat == DXGI_FORMAT_A8_UNORM)
    {
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTextureParameteriv(m->m_uTexture, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    if (data.m_eFormat == DXGI_FORMAT_B8G8R8X8_UNORM)
        glTextureParameteri(m->m_uTexture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    m->m_bUsable = glGetError() == GL_NO_ERROR;
    return m;
}

void GlBackend::Upload(ResourceData& data, Mirror& m)
{
    m.m_bCpuNewer = false;
    if (!m.m_bUsable)
        return;
    if (m.m_uBuffer)
    {
        const Subresource& sub = data.m_vSubresources[0];
        glNamedBufferData(m.m_uBuffer, (GLsizeiptr)sub.m_vBytes.size(), sub.m_vBytes.data(), GL_DYNAMIC_DRAW);
        return;
    }
    if (m.m_eTarget == GL_TEXTURE_2D_MULTISAMPLE || m.m_Format.m_bDepth)
        return; // drawn on the GPU only
    for (UINT slice = 0; slice < data.m_uArraySize; ++slice)
        for (UINT mip = 0; mip < data.m_uMipLevels; ++mip)
        {
            const Subresource& sub = data.m_vSubresources[mip + slice * data.m_uMipLevels];
            const GLsizei w = (GLsizei)sub.m_uWidth, h = (GLsizei)sub.m_uHeight, depth = (GLsizei)sub.m_uDepth;
            DirectX::ScratchImage decoded;
            const uint8_t* bytes = sub.m_vBytes.data();
            UINT rowPitch = sub.m_uRowPitch;
            if (m.m_bDecodeOnCpu)
            {
                // Slice by slice into one block of RGBA rows (a volume's slices follow each other).
                const size_t slicePitch = (size_t)sub.m_uRowPitch * sub.m_uRowCount;
                std::vector<DirectX::Image> images;
                for (UINT z = 0; z < sub.m_uDepth; ++z)
                    images.push_back(DirectX::Image{sub.m_uWidth, sub.m_uHeight, data.m_eFormat, sub.m_uRowPitch,
                                                    slicePitch,
                                                    const_cast<uint8_t*>(sub.m_vBytes.data()) + z * slicePitch});
                DirectX::TexMetadata meta;
                meta.width = sub.m_uWidth;
                meta.height = sub.m_uHeight;
                meta.depth = meta.mipLevels = 1;
                meta.arraySize = sub.m_uDepth;
                meta.format = data.m_eFormat;
                const DXGI_FORMAT to =
                    IsSrgb(data.m_eFormat) ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
                if (FAILED(DirectX::Decompress(images.data(), images.size(), meta, to, decoded)) ||
                    !decoded.GetImages())
                    continue;
                bytes = decoded.GetImages()->pixels;
                rowPitch = (UINT)decoded.GetImages()->rowPitch;
            }
            if (m.m_Format.m_bCompressed)
            {
                if (m.m_eTarget == GL_TEXTURE_2D)
                    glCompressedTextureSubImage2D(m.m_uTexture, (GLint)mip, 0, 0, w, h, m.m_Format.m_eInternal,
                                                  (GLsizei)sub.m_vBytes.size(), sub.m_vBytes.data());
                else
                    glCompressedTextureSubImage3D(m.m_uTexture, (GLint)mip, 0, 0, (GLint)slice, w, h, depth,
                                                  m.m_Format.m_eInternal, (GLsizei)sub.m_vBytes.size(),
                                                  sub.m_vBytes.data());
                continue;
            }
            glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(rowPitch / m.m_Format.m_uBytes));
            if (m.m_eTarget == GL_TEXTURE_2D)
                glTextureSubImage2D(m.m_uTexture, (GLint)mip, 0, 0, w, h, m.m_Format.m_eFormat, m.m_Format.m_eType,
                                    bytes);
            else
                glTextureSubImage3D(m.m_uTexture, (GLint)mip, 0, 0, (GLint)slice, w, h, depth, m.m_Format.m_eFormat,
                                    m.m_Format.m_eType, bytes);
        }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlBackend::Download(ResourceData& data, Mirror& m)
{
    m.m_bGpuNewer = false;
    if (!m.m_bUsable || !m.m_uTexture || m.m_Format.m_bCompressed || m.m_Format.m_bDepth)
        return; // depth stays on the GPU: its CPU bytes are not refreshed
    GLuint source = m.m_uTexture;
    GLuint resolved = 0;
    const Subresource& top = data.m_vSubresources[0];
    if (m.m_eTarget == GL_TEXTURE_2D_MULTISAMPLE)
    {
        // Samples are averaged into a plain texture first (the CPU side keeps one sample).
        glCreateTextures(GL_TEXTURE_2D, 1, &resolved);
        glTextureStorage2D(resolved, 1, m.m_Format.m_eInternal, (GLsizei)top.m_uWidth, (GLsizei)top.m_uHeight);
        glNamedFramebufferTexture(m_auResolveFbo[0], GL_COLOR_ATTACHMENT0, m.m_uTexture, 0);
        glNamedFramebufferTexture(m_auResolveFbo[1], GL_COLOR_ATTACHMENT0, resolved, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitNamedFramebuffer(m_auResolveFbo[0], m_auResolveFbo[1], 0, 0, (GLint)top.m_uWidth, (GLint)top.m_uHeight, 0,
                               0, (GLint)top.m_uWidth, (GLint)top.m_uHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glNamedFramebufferTexture(m_auResolveFbo[0], GL_COLOR_ATTACHMENT0, 0, 0);
        glNamedFramebufferTexture(m_auResolveFbo[1], GL_COLOR_ATTACHMENT0, 0, 0);
        source = resolved;
    }
    for (UINT slice = 0; slice < data.m_uArraySize; ++slice)
        for (UINT mip = 0; mip < data.m_uMipLevels; ++mip)
        {
            Subresource& sub = data.m_vSubresources[mip + slice * data.m_uMipLevels];
            glPixelStorei(GL_PACK_ROW_LENGTH, (GLint)(sub.m_uRowPitch / m.m_Format.m_uBytes));
            glGetTextureSubImage(source, (GLint)mip, 0, 0, resolved ? 0 : (GLint)slice, (GLsizei)sub.m_uWidth,
                                 (GLsizei)sub.m_uHeight, (GLsizei)sub.m_uDepth, m.m_Format.m_eFormat,
                                 m.m_Format.m_eType, (GLsizei)sub.m_vBytes.size(), sub.m_vBytes.data());
        }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (resolved)
        glDeleteTextures(1, &resolved);
}

Mirror* GlBackend::Ready(ResourceData& data)
{
    Mirror* m = MirrorOf(data);
    if (m->m_bCpuNewer)
        Upload(data, *m);
    return m->m_bUsable ? m : nullptr;
}

bool GlBackend::CopyPair(ResourceData& dst, ResourceData& src, Mirror*& to, Mirror*& from)
{
    from = static_cast<Mirror*>(src.m_pBackendData);
    // Bytes newest on the CPU copy as cheaply there: the copy is uploaded when drawn with.
    if (!from || !from->m_bGpuNewer || src.m_eDimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D ||
        dst.m_eDimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D || !Current())
        return false;
    to = MirrorOf(dst);
    const auto plain = [](const Mirror& m) {
        return m.m_bUsable && m.m_uTexture && !m.m_bDecodeOnCpu && !m.m_Format.m_bCompressed && !m.m_Format.m_bDepth;
    };
    return plain(*from) && plain(*to) && from->m_Format.m_eInternal == to->m_Format.m_eInternal;
}

bool GlBackend::CopyOnGpu(ResourceData& dst, ResourceData& src)
{
    Mirror* to = nullptr;
    Mirror* from = nullptr;
    if (!CopyPair(dst, src, to, from) || to->m_eTarget != from->m_eTarget ||
        dst.m_vSubresources.size() != src.m_vSubresources.size() || dst.m_uMipLevels != src.m_uMipLevels)
        return false;
    for (size_t i = 0; i < src.m_vSubresources.size(); ++i)
        if (dst.m_vSubresources[i].m_uWidth != src.m_vSubresources[i].m_uWidth ||
            dst.m_vSubresources[i].m_uHeight != src.m_vSubresources[i].m_uHeight)
            return false;
    const uint64_t errors = m_uErrors;
    for (UINT slice = 0; slice < src.m_uArraySize; ++slice)
        for (UINT mip = 0; mip < src.m_uMipLevels; ++mip)
        {
            const Subresource& sub = src.m_vSubresources[mip + slice * src.m_uMipLevels];
            glCopyImageSubData(from->m_uTexture, from->m_eTarget, (GLint)mip, 0, 0, (GLint)slice, to->m_uTexture,
                               to->m_eTarget, (GLint)mip, 0, 0, (GLint)slice, (GLsizei)sub.m_uWidth,
                               (GLsizei)sub.m_uHeight, 1);
        }
    CheckErrors("CopyResource");
    if (m_uErrors != errors)
        return false;
    to->m_bCpuNewer = false;
    to->m_bGpuNewer = true;
    return true;
}

bool GlBackend::ResolveOnGpu(ResourceData& dst, ResourceData& src)
{
    Mirror* to = nullptr;
    Mirror* from = nullptr;
    if (!CopyPair(dst, src, to, from) || to->m_eTarget != GL_TEXTURE_2D)
        return false;
    const Subresource& sub = src.m_vSubresources[0];
    if (dst.m_vSubresources[0].m_uWidth != sub.m_uWidth || dst.m_vSubresources[0].m_uHeight != sub.m_uHeight)
        return false;
    const uint64_t errors = m_uErrors;
    const GLint w = (GLint)sub.m_uWidth, h = (GLint)sub.m_uHeight;
    if (from->m_eTarget == GL_TEXTURE_2D_MULTISAMPLE)
    {
        // The samples averaged as the read-back averages them.
        glNamedFramebufferTexture(m_auResolveFbo[0], GL_COLOR_ATTACHMENT0, from->m_uTexture, 0);
        glNamedFramebufferTexture(m_auResolveFbo[1], GL_COLOR_ATTACHMENT0, to->m_uTexture, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitNamedFramebuffer(m_auResolveFbo[0], m_auResolveFbo[1], 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        glNamedFramebufferTexture(m_auResolveFbo[0], GL_COLOR_ATTACHMENT0, 0, 0);
        glNamedFramebufferTexture(m_auResolveFbo[1], GL_COLOR_ATTACHMENT0, 0, 0);
    }
    else if (from->m_eTarget == GL_TEXTURE_2D)
        glCopyImageSubData(from->m_uTexture, GL_TEXTURE_2D, 0, 0, 0, 0, to->m_uTexture, GL_TEXTURE_2D, 0, 0, 0, 0, w, h,
                           1);
    else
        return false;
    CheckErrors("ResolveSubresource");
    if (m_uErrors != errors)
        return false;
    to->m_bCpuNewer = false;
    to->m_bGpuNewer = true;
    return true;
}

void GlBackend::BeforeCpuAccess(ResourceData& data)
{
    auto* m = static_cast<Mirror*>(data.m_pBackendData);
    if (!m || !m->m_bGpuNewer || !Current())
        return;
    Download(data, *m);
    CheckErrors("read back");
}

void GlBackend::AfterCpuWrite(ResourceData& data)
{
    if (auto* m = static_cast<Mirror*>(data.m_pBackendData))
    {
        m->m_bCpuNewer = true;
        m->m_bGpuNewer = false;
        m->m_uIndexWidth = 0;
    }
}

void GlBackend::ResourceGone(ResourceData& data)
{
    auto* m = static_cast<Mirror*>(data.m_pBackendData);
    data.m_pBackendData = nullptr;
    if (!m)
        return;
    if (Current())
    {
        for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
        {
            bool uses = false;
            for (GLuint t : it->second.m_vTextures)
                uses = uses || (t && t == m->m_uTexture);
            if (uses)
            {
                glDeleteFramebuffers(1, &it->second.m_uFbo);
                it = m_Framebuffers.erase(it);
            }
            else
                ++it;
        }
        if (m->m_uTexture)
            glDeleteTextures(1, &m->m_uTexture);
        if (m->m_uBuffer)
            glDeleteBuffers(1, &m->m_uBuffer);
    }
    delete m;
}

void GlBackend::Attach(GLuint fbo, GLenum point, ResourceData& data, Mirror& m, const D3D11_VIEW_DESC& view)
{
    if (m.m_eTarget == GL_TEXTURE_2D || m.m_eTarget == GL_TEXTURE_2D_MULTISAMPLE)
        glNamedFramebufferTexture(fbo, point, m.m_uTexture,
                                  m.m_eTarget == GL_TEXTURE_2D ? (GLint)view.MostDetailedMip : 0);
    else
        glNamedFramebufferTextureLayer(fbo, point, m.m_uTexture, (GLint)view.MostDetailedMip,
                                       (GLint)view.FirstArraySlice);
}

GLuint GlBackend::FramebufferFor(const std::vector<std::pair<ResourceData*, const D3D11_VIEW_DESC*>>& colour,
                                 std::pair<ResourceData*, const D3D11_VIEW_DESC*> depth)
{
    // Key: texture, mip and slice of each attachment.
    std::vector<GLuint> key;
    std::vector<Mirror*> mirrors;
    auto add = [&](ResourceData* d, const D3D11_VIEW_DESC* v) {
        Mirror* m = d ? Ready(*d) : nullptr;
        mirrors.push_back(m && m->m_uTexture ? m : nullptr);
        key.push_back(mirrors.back() ? m->m_uTexture : 0);
        key.push_back(v ? v->MostDetailedMip : 0);
        key.push_back(v ? v->FirstArraySlice : 0);
    };
    for (const auto& c : colour)
        add(c.first, c.second);
    add(depth.first, depth.second);
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second.m_uFbo;
    Framebuffer fb;
    glCreateFramebuffers(1, &fb.m_uFbo);
    std::vector<GLenum> draws;
    for (size_t i = 0; i < colour.size(); ++i)
    {
        if (mirrors[i])
        {
            Attach(fb.m_uFbo, GL_COLOR_ATTACHMENT0 + (GLenum)i, *colour[i].first, *mirrors[i], *colour[i].second);
            draws.push_back(GL_COLOR_ATTACHMENT0 + (GLenum)i);
        }
        else
            draws.push_back(GL_NONE);
        fb.m_vTextures.push_back(key[i * 3]);
    }
    if (Mirror* m = mirrors.back())
    {
        const GLenum point =
            m->m_Format.m_eFormat == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        Attach(fb.m_uFbo, point, *depth.first, *m, *depth.second);
        fb.m_vTextures.push_back(m->m_uTexture);
    }
    glNamedFramebufferDrawBuffers(fb.m_uFbo, (GLsizei)draws.size(), draws.data());
    if (glCheckNamedFramebufferStatus(fb.m_uFbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        glDeleteFramebuffers(1, &fb.m_uFbo);
        return 0;
    }
    m_Framebuffers[key] = fb;
    return fb.m_uFbo;
}

bool GlBackend::ClearTarget(ResourceData& data, const D3D11_VIEW_DESC& view, const float colour[4])
{
    if (!Current())
        return false;
    Mirror* m = Ready(data);
    if (!m || !m->m_uTexture || view.ArraySize != 1)
        return false;
    const GLuint fbo = FramebufferFor({{&data, &view}}, {nullptr, nullptr});
    if (!fbo)
        return false;
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(fbo, GL_COLOR, 0, colour);
    m->m_bGpuNewer = true;
    if (s_bRecording.load(std::memory_order_relaxed))
    {
        std::lock_guard<std::mutex> lock(s_RecordLock);
        tfD3D11GlDraw& record = s_vRecorded.emplace_back();
        record.m_eKind = tfD3D11GlDraw::E_CLEAR_COLOUR;
        record.m_uFramebuffer = fbo;
        std::memcpy(record.m_afClear, colour, sizeof(record.m_afClear));
    }
    CheckErrors("ClearRenderTargetView");
    return true;
}

bool GlBackend::ClearDepth(ResourceData& data, const D3D11_VIEW_DESC& view, UINT flags, float depth, uint8_t stencil)
{
    if (!Current())
        return false;
    Mirror* m = Ready(data);
    if (!m || !m->m_uTexture || !m->m_Format.m_bDepth)
        return false;
    const GLuint fbo = FramebufferFor({}, {&data, &view});
    if (!fbo)
        return false;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    const bool hasStencil = m->m_Format.m_eFormat == GL_DEPTH_STENCIL;
    if ((flags & D3D11_CLEAR_DEPTH) && (flags & D3D11_CLEAR_STENCIL) && hasStencil)
        glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, stencil);
    else if (flags & D3D11_CLEAR_DEPTH)
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
    else if ((flags & D3D11_CLEAR_STENCIL) && hasStencil)
    {
        const GLint s = stencil;
        glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &s);
    }
    m->m_bGpuNewer = true;
    if (s_bRecording.load(std::memory_order_relaxed))
    {
        std::lock_guard<std::mutex> lock(s_RecordLock);
        tfD3D11GlDraw& record = s_vRecorded.emplace_back();
        record.m_eKind = tfD3D11GlDraw::E_CLEAR_DEPTH;
        record.m_uFramebuffer = fbo;
        record.m_afClear[0] = depth;
        record.m_afClear[1] = (float)stencil;
        record.m_uClearFlags = (hasStencil ? flags : (flags & D3D11_CLEAR_DEPTH));
    }
    CheckErrors("ClearDepthStencilView");
    return true;
}

const tfShaderBlob* BlobFor(std::map<uint32_t, std::unique_ptr<tfShaderBlob>>& cache, ID3D11DeviceChild* shader)
{
    if (!shader)
        return nullptr;
    auto found = cache.find(shader->TfId());
    if (found != cache.end())
        return found->second.get();
    ShaderData* data = ShaderDataOf(shader);
    auto blob = std::make_unique<tfShaderBlob>();
    if (!data || !tfShaderBlobRead(data->m_vCode.data(), data->m_vCode.size(), *blob))
        blob.reset();
    return (cache[shader->TfId()] = std::move(blob)).get();
}

Program* GlBackend::ProgramFor(const PipelineState& state, uint32_t ids[3])
{
    std::vector<uint32_t> key = {ids[0], ids[1], ids[2]};
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return found->second.get();
    auto program = std::make_unique<Program>();
    const tfShaderBlob* vs = BlobFor(m_Blobs, state.m_pVertexShader);
    const tfShaderBlob* gs = BlobFor(m_Blobs, state.m_pGeometryShader);
    const tfShaderBlob* ps = BlobFor(m_Blobs, state.m_pPixelShader);
    std::string error;
    if ((state.m_pGeometryShader && !gs) || !BuildProgram(vs, gs, ps, *program, error))
    {
        if (error.empty())
            error = "the shader bytes are not a compiled shader of this stand-in";
        OX_ERROR("GRAPH3D", "Shader program (vertex %u, geometry %u, pixel %u) failed: %s", ids[0], ids[1], ids[2],
                 error.c_str());
        program->m_uProgram = 0;
    }
    return (m_Programs[key] = std::move(program)).get();
}

GLenum Compare(UINT f)
{
    switch (f)
    {
    case D3D11_COMPARISON_NEVER:
        return GL_NEVER;
    case D3D11_COMPARISON_EQUAL:
        return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL:
        return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER:
        return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL:
        return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL:
        return GL_GEQUAL;
    case D3D11_COMPARISON_ALWAYS:
        return GL_ALWAYS;
    default:
        return GL_LESS;
    }
}

GLenum Address(D3D11_TEXTURE_ADDRESS_MODE a)
{
    switch (a)
    {
    case D3D11_TEXTURE_ADDRESS_WRAP:
        return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

GLuint GlBackend::SamplerFor(ID3D11SamplerState* state)
{
    const D3D11_SAMPLER_DESC* d = state ? SamplerDescOf(state) : nullptr;
    if (!d)
        return m_uDefaultSampler;
    auto found = m_Samplers.find(state->TfId());
    if (found != m_Samplers.end())
        return found->second;
    GLuint s = 0;
    glCreateSamplers(1, &s);
    const bool mipLinear = d->Filter & 0x1, magLinear = d->Filter & 0x4, minLinear = d->Filter & 0x10;
    const bool anisotropic = (d->Filter & 0x55) == 0x55;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                        minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                  : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, (GLint)Address(d->AddressU));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, (GLint)Address(d->AddressV));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, (GLint)Address(d->AddressW));
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d->MipLODBias);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d->MinLOD);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d->MaxLOD);
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d->BorderColor);
    if (anisotropic)
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, (float)(d->MaxAnisotropy ? d->MaxAnisotropy : 1));
    if (d->Filter & 0x80)
    {
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, (GLint)Compare(d->ComparisonFunc));
    }
    m_Samplers[state->TfId()] = s;
    return s;
}

struct VertexFormat
{
    GLint m_iSize;
    GLenum m_eType;
    bool m_bNormalized;
    bool m_bInteger;
    UINT m_uBytes;
};

bool VertexFormatOf(DXGI_FORMAT f, VertexFormat& v)
{
    switch (f)
    {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        v = {4, GL_FLOAT, false, false, 16};
        return true;
    case DXGI_FORMAT_R32G32B32_FLOAT:
        v = {3, GL_FLOAT, false, false, 12};
        return true;
    case DXGI_FORMAT_R32G32_FLOAT:
        v = {2, GL_FLOAT, false, false, 8};
        return true;
    case DXGI_FORMAT_R32_FLOAT:
        v = {1, GL_FLOAT, false, false, 4};
        return true;
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        v = {4, GL_HALF_FLOAT, false, false, 8};
        return true;
    case DXGI_FORMAT_R16G16_FLOAT:
        v = {2, GL_HALF_FLOAT, false, false, 4};
        return true;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        v = {4, GL_UNSIGNED_BYTE, true, false, 4};
        return true;
    case DXGI_FORMAT_B8G8R8A8_UNORM:
        v = {GL_BGRA, GL_UNSIGNED_BYTE, true, false, 4};
        return true;
    case DXGI_FORMAT_R8G8B8A8_UINT:
        v = {4, GL_UNSIGNED_BYTE, false, true, 4};
        return true;
    case DXGI_FORMAT_R16G16_SNORM:
        v = {2, GL_SHORT, true, false, 4};
        return true;
    case DXGI_FORMAT_R16G16B16A16_SNORM:
        v = {4, GL_SHORT, true, false, 8};
        return true;
    case DXGI_FORMAT_R32_UINT:
        v = {1, GL_UNSIGNED_INT, false, true, 4};
        return true;
    case DXGI_FORMAT_R32_SINT:
        v = {1, GL_INT, false, true, 4};
        return true;
    case DXGI_FORMAT_R32G32_UINT:
        v = {2, GL_UNSIGNED_INT, false, true, 8};
        return true;
    case DXGI_FORMAT_R32G32B32A32_UINT:
        v = {4, GL_UNSIGNED_INT, false, true, 16};
        return true;
    default:
        return false;
    }
}

bool GlBackend::BindVertexInput(const PipelineState& state, const Program& program)
{
    for (GLuint a : m_vEnabledAttributes)
        glDisableVertexArrayAttrib(m_uVao, a);
    m_vEnabledAttributes.clear();
    LayoutData* layout = state.m_pLayout ? LayoutDataOf(state.m_pLayout) : nullptr;
    bool* slotUsed = m_abSlotUsed;
    UINT* slotDivisor = m_auSlotDivisor;
    std::fill(std::begin(m_abSlotUsed), std::end(m_abSlotUsed), false);
    std::fill(std::begin(m_auSlotDivisor), std::end(m_auSlotDivisor), 0u);
    std::fill(std::begin(m_auSlotEnd), std::end(m_auSlotEnd), 0u);
    UINT running[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (const tfShaderParameter& in : program.m_vVertexInputs)
    {
        if (in.m_iLocation < 0)
            continue;
        const D3D11_INPUT_ELEMENT_DESC* element = nullptr;
        if (layout)
        {
            std::fill(std::begin(running), std::end(running), 0u);
            for (const D3D11_INPUT_ELEMENT_DESC& e : layout->m_vElements)
            {
                VertexFormat f{};
                const bool known = VertexFormatOf(e.Format, f);
                const UINT offset = e.AlignedByteOffset == 0xFFFFFFFFu ? running[e.InputSlot] : e.AlignedByteOffset;
                running[e.InputSlot] = offset + (known ? f.m_uBytes : 0);
                if (e.SemanticIndex == in.m_uIndex && strcasecmp(e.SemanticName, in.m_sSemantic.c_str()) == 0)
                {
                    element = &e;
                    const GLuint loc = (GLuint)in.m_iLocation;
                    if (!known)
                    {
                        OX_ERROR("GRAPH3D", "Vertex format %u of %s is not drawn here", (unsigned)e.Format,
                                 e.SemanticName);
                        return false;
                    }
                    if (f.m_bInteger)
                        glVertexArrayAttribIFormat(m_uVao, loc, f.m_iSize, f.m_eType, offset);
                    else
                        glVertexArrayAttribFormat(m_uVao, loc, f.m_iSize, f.m_eType, f.m_bNormalized, offset);
                    glVertexArrayAttribBinding(m_uVao, loc, e.InputSlot);
                    glEnableVertexArrayAttrib(m_uVao, loc);
                    m_vEnabledAttributes.push_back(loc);
                    slotUsed[e.InputSlot] = true;
                    m_auSlotEnd[e.InputSlot] = std::max(m_auSlotEnd[e.InputSlot], offset + f.m_uBytes);
                    slotDivisor[e.InputSlot] =
                        e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA ? e.InstanceDataStepRate : 0;
                    break;
                }
            }
        }
        if (!element)
        {
            // Direct3D refuses such a layout; the attribute reads zero.
            glVertexAttrib4f((GLuint)in.m_iLocation, 0.f, 0.f, 0.f, 0.f);
        }
    }
    for (UINT slot = 0; slot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++slot)
    {
        if (!slotUsed[slot])
            continue;
        ID3D11Buffer* buffer = state.m_ppVertexBuffers[slot];
        ResourceData* data = buffer ? DataOf(buffer) : nullptr;
        Mirror* m = data ? Ready(*data) : nullptr;
        glVertexArrayVertexBuffer(m_uVao, slot, m ? m->m_uBuffer : 0, m ? (GLintptr)state.m_pOffsets[slot] : 0,
                                  (GLsizei)state.m_pStrides[slot]);
        glVertexArrayBindingDivisor(m_uVao, slot, slotDivisor[slot]);
        if (!m)
            return false; // no buffer bound: Direct3D would read zeros; nothing is drawn here
    }
    return true;
}

bool GlBackend::InRange(const PipelineState& state, uint64_t lastVertex, uint64_t lastInstance, bool any) const
{
    if (!any)
        return true;
    for (UINT slot = 0; slot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++slot)
    {
        if (!m_abSlotUsed[slot])
            continue;
        ResourceData* data = state.m_ppVertexBuffers[slot] ? DataOf(state.m_ppVertexBuffers[slot]) : nullptr;
        if (!data)
            return false;
        const uint64_t last = m_auSlotDivisor[slot] ? lastInstance / m_auSlotDivisor[slot] : lastVertex;
        const uint64_t end = state.m_pOffsets[slot] + last * state.m_pStrides[slot] + m_auSlotEnd[slot];
        if (end > data->m_vSubresources[0].m_vBytes.size())
            return false;
    }
    return true;
}

GLenum BlendFactor(D3D11_BLEND b, GLenum otherwise)
{
    switch (b)
    {
    case D3D11_BLEND_ZERO:
        return GL_ZERO;
    case D3D11_BLEND_ONE:
        return GL_ONE;
    case D3D11_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_BLEND_FACTOR:
        return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return otherwise;
    }
}

GLenum BlendOp(D3D11_BLEND_OP op)
{
    switch (op)
    {
    case D3D11_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
        return GL_MIN;
    case D3D11_BLEND_OP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

void GlBackend::ApplyState(const PipelineState& state)
{
    static const D3D11_RASTERIZER_DESC kRaster = {
        D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.f, 0.f, TRUE, FALSE, FALSE, FALSE};
    static const D3D11_BLEND_DESC kBlend = {};
    static const D3D11_DEPTH_STENCIL_DESC kDepth = {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE};
    const D3D11_RASTERIZER_DESC* r = state.m_pRasterizer ? RasterizerDescOf(state.m_pRasterizer) : nullptr;
    const D3D11_BLEND_DESC* b = state.m_pBlend ? BlendDescOf(state.m_pBlend) : nullptr;
    const D3D11_DEPTH_STENCIL_DESC* d = state.m_pDepthState ? DepthStencilDescOf(state.m_pDepthState) : nullptr;
    if (!r)
        r = &kRaster;
    if (!b)
        b = &kBlend;
    if (!d)
        d = &kDepth;

    glPolygonMode(GL_FRONT_AND_BACK, r->FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (r->CullMode == D3D11_CULL_NONE)
        glDisable(GL_CULL_FACE);
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(r->CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // Winding is judged on the rows as stored (top row first), as Direct3D sees them.
    glFrontFace(r->FrontCounterClockwise ? GL_CCW : GL_CW);
    if (r->DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (r->DepthBias || r->SlopeScaledDepthBias != 0.f)
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(r->SlopeScaledDepthBias, (float)r->DepthBias);
    }
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    if (r->ScissorEnable && state.m_uScissors > 0)
    {
        const D3D11_RECT& s = state.m_pScissors[0];
        glEnable(GL_SCISSOR_TEST);
        glScissor(s.left, s.top, s.right > s.left ? s.right - s.left : 0, s.bottom > s.top ? s.bottom - s.top : 0);
    }
    else if (r->ScissorEnable)
    {
        glEnable(GL_SCISSOR_TEST); // no rectangle: Direct3D draws nothing
        glScissor(0, 0, 0, 0);
    }
    else
        glDisable(GL_SCISSOR_TEST);
    if (r->MultisampleEnable)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);

    if (b->BlendEnable)
    {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(BlendFactor(b->SrcBlend, GL_ONE), BlendFactor(b->DestBlend, GL_ZERO),
                            BlendFactor(b->SrcBlendAlpha, GL_ONE), BlendFactor(b->DestBlendAlpha, GL_ZERO));
        glBlendEquationSeparate(BlendOp(b->BlendOp), BlendOp(b->BlendOpAlpha));
        const float* f = state.m_pBlendFactor;
        glBlendColor(f[0], f[1], f[2], f[3]);
    }
    else
        glDisable(GL_BLEND);
    const UINT mask = b->RenderTargetWriteMask ? b->RenderTargetWriteMask : D3D11_COLOR_WRITE_ENABLE_ALL;
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    if (b->AlphaToCoverageEnable)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_SAMPLE_MASK);
    glSampleMaski(0, state.m_uSampleMask);

    if (d->DepthEnable && state.m_pDepth)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(d->DepthFunc));
        glDepthMask(d->DepthWriteMask ? GL_TRUE : GL_FALSE);
    }
    else
        glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);

    if (state.m_uViewports > 0)
    {
        const D3D11_VIEWPORT& v = state.m_pViewports[0];
        glViewportIndexedf(0, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
        glDepthRangeIndexed(0, v.MinDepth, v.MaxDepth);
    }
    else
        glViewportIndexedf(0, 0.f, 0.f, 0.f, 0.f); // no viewport: Direct3D draws nothing
}

void GlBackend::BindResources(const PipelineState& state, const Program& program)
{
    glUseProgram(program.m_uProgram);
    for (const BufferUniform& u : program.m_vBuffers)
    {
        if (u.m_iBinding >= 0 && u.m_uStage <= 2)
        {
            // A block of mixed types: the buffer's bytes go up as they are.
            GLuint& gl = m_auBlockBuffers[u.m_iBinding];
            if (!gl)
                glCreateBuffers(1, &gl);
            ID3D11Buffer* buffer = state.m_aStages[u.m_uStage].m_ppConstantBuffers[u.m_uSlot];
            ResourceData* data = buffer ? DataOf(buffer) : nullptr;
            std::vector<uint8_t> bytes(u.m_uVec4Count * 16, 0);
            if (data && !data->m_vSubresources.empty())
            {
                const tfD3D11::ByteStore& from = data->m_vSubresources[0].m_vBytes;
                std::memcpy(bytes.data(), from.data(), std::min(from.size(), bytes.size()));
            }
            glNamedBufferData(gl, (GLsizeiptr)bytes.size(), bytes.data(), GL_STREAM_DRAW);
            glBindBufferBase(GL_UNIFORM_BUFFER, (GLuint)u.m_iBinding, gl);
            continue;
        }
        if (u.m_iLocation < 0 || u.m_uStage > 2)
            continue;
        ID3D11Buffer* buffer = state.m_aStages[u.m_uStage].m_ppConstantBuffers[u.m_uSlot];
        ResourceData* data = buffer ? DataOf(buffer) : nullptr;
        std::vector<float> values(u.m_uVec4Count * 4, 0.f);
        if (data && !data->m_vSubresources.empty())
        {
            const tfD3D11::ByteStore& bytes = data->m_vSubresources[0].m_vBytes;
            std::memcpy(values.data(), bytes.data(), std::min(bytes.size(), values.size() * 4));
        }
        glProgramUniform4fv(program.m_uProgram, u.m_iLocation, (GLsizei)u.m_uVec4Count, values.data());
    }
    for (const TexturePair& p : program.m_vPairs)
    {
        const StageState& stage = state.m_aStages[p.m_uStage];
        ID3D11ShaderResourceView* view =
            p.m_uTexture < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ? stage.m_ppViews[p.m_uTexture] : nullptr;
        ViewData* v = view ? ViewDataOf(view) : nullptr;
        ResourceData* data = v ? DataOf(v->m_pResource) : nullptr;
        Mirror* m = data ? Ready(*data) : nullptr;
        if (m && m->m_uTexture)
        {
            if (m->m_eTarget != GL_TEXTURE_2D_MULTISAMPLE)
            {
                glTextureParameteri(m->m_uTexture, GL_TEXTURE_BASE_LEVEL, (GLint)v->m_Desc.MostDetailedMip);
                glTextureParameteri(m->m_uTexture, GL_TEXTURE_MAX_LEVEL,
                                    (GLint)(v->m_Desc.MostDetailedMip + v->m_Desc.MipLevels - 1));
                glTextureParameterf(m->m_uTexture, GL_TEXTURE_MIN_LOD, data->m_fMinLod);
            }
            glBindTextureUnit((GLuint)p.m_iUnit, m->m_uTexture);
        }
        else
            glBindTextureUnit((GLuint)p.m_iUnit, 0);
        ID3D11SamplerState* sampler = p.m_iSampler >= 0 && p.m_iSampler < (int)D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT
                                          ? stage.m_ppSamplers[p.m_iSampler]
                                          : nullptr;
        glBindSampler((GLuint)p.m_iUnit, SamplerFor(sampler));
    }
}

GLenum Topology(D3D11_PRIMITIVE_TOPOLOGY t)
{
    switch (t)
    {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_NONE;
    }
}

void GlBackend::Draw(const tfD3D11Call& call, const PipelineState& state)
{
    if (!Current())
        return;
    const std::string name = call.m_pCall;
    const GLenum mode = Topology(state.m_eTopology);
    uint32_t ids[3] = {IdOf(state.m_pVertexShader), IdOf(state.m_pGeometryShader), IdOf(state.m_pPixelShader)};
    Program* program = ProgramFor(state, ids);
    const bool indexed = name.rfind("DrawIndexed", 0) == 0;
    if (!program->m_uProgram || mode == GL_NONE || name.find("Indirect") != std::string::npos || name == "DrawAuto")
    {
        // Logged once per pipeline; the draw draws nothing.
        std::vector<uint32_t> key = {ids[0], ids[1], ids[2], (uint32_t)mode, (uint32_t)name.size()};
        if (m_FailedLogged.insert(key).second && program->m_uProgram)
            OX_ERROR("GRAPH3D", "%s is not drawn by the GL back end (topology %u)", call.m_pCall,
                     (unsigned)state.m_eTopology);
        return;
    }
    // Targets.
    std::vector<std::pair<ResourceData*, const D3D11_VIEW_DESC*>> colour;
    UINT lastTarget = 0;
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        if (state.m_ppTargets[i])
            lastTarget = i + 1;
    for (UINT i = 0; i < lastTarget; ++i)
    {
        ViewData* v = state.m_ppTargets[i] ? ViewDataOf(state.m_ppTargets[i]) : nullptr;
        colour.push_back({v ? DataOf(v->m_pResource) : nullptr, v ? &v->m_Desc : nullptr});
    }
    ViewData* dv = state.m_pDepth ? ViewDataOf(state.m_pDepth) : nullptr;
    const GLuint fbo = FramebufferFor(colour, {dv ? DataOf(dv->m_pResource) : nullptr, dv ? &dv->m_Desc : nullptr});
    if (!fbo)
        return;
    if (!BindVertexInput(state, *program))
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    ApplyState(state);
    BindResources(state, *program);

    const int64_t* a = call.m_aArgs;
    if (indexed)
    {
        ResourceData* ib = state.m_pIndexBuffer ? DataOf(state.m_pIndexBuffer) : nullptr;
        Mirror* m = ib ? Ready(*ib) : nullptr;
        if (!m)
            return;
        const bool wide = state.m_eIndexFormat == DXGI_FORMAT_R32_UINT;
        const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const bool instanced = name == "DrawIndexedInstanced";
        const GLsizei count = (GLsizei)a[0];
        const GLsizei instances = instanced ? (GLsizei)a[1] : 1;
        const int64_t start = instanced ? a[2] : a[1];
        const GLint base = (GLint)(instanced ? a[3] : a[2]);
        const GLuint baseInstance = instanced ? (GLuint)a[4] : 0;
        const uint64_t end = state.m_uIndexOffset + (uint64_t)(start + count) * (wide ? 4 : 2);
        const tfD3D11::ByteStore& indexBytes = ib->m_vSubresources[0].m_vBytes;
        if (count <= 0 || start < 0 || end > indexBytes.size())
            return; // reads past the buffer: refused rather than read out of bounds
        const uint32_t width = wide ? 4 : 2;
        int64_t highest = 0;
        if (state.m_uIndexOffset % width == 0)
            highest = std::max<int64_t>(0, (int64_t)HighestIndex(*m, indexBytes, width,
                                                                 state.m_uIndexOffset / width + (size_t)start,
                                                                 (size_t)count) +
                                               base);
        else
            // An offset between indices: read index by index, the runs do not line up with them.
            for (GLsizei i = 0; i < count; ++i)
            {
                const size_t at = (size_t)(state.m_uIndexOffset + (uint64_t)(start + i) * width);
                uint32_t index = 0;
                std::memcpy(&index, indexBytes.data() + at, width);
                highest = std::max<int64_t>(highest, (int64_t)index + base);
            }
        if (highest < 0 || !InRange(state, (uint64_t)highest, baseInstance + (uint64_t)instances - 1, instances > 0))
        {
            Refused(call);
            return;
        }
        glVertexArrayElementBuffer(m_uVao, m->m_uBuffer);
        if (s_bRecording.load(std::memory_order_relaxed))
        {
            std::lock_guard<std::mutex> lock(s_RecordLock);
            tfD3D11GlDraw record = RecordOf(state, *program, fbo);
            record.m_uMode = mode;
            record.m_uIndexBuffer = m->m_uBuffer;
            record.m_uIndexType = type;
            record.m_iIndexOffset = (int64_t)(state.m_uIndexOffset + start * (wide ? 4 : 2));
            record.m_iCount = count;
            record.m_iInstances = instances;
            record.m_iBaseVertex = base;
            record.m_uBaseInstance = baseInstance;
            s_vRecorded.push_back(std::move(record));
        }
        glDrawElementsInstancedBaseVertexBaseInstance(
            mode, count, type,
            reinterpret_cast<const void*>((uintptr_t)(state.m_uIndexOffset + start * (wide ? 4 : 2))), instances, base,
            baseInstance);
    }
    else
    {
        const bool instanced = name == "DrawInstanced";
        const GLsizei count = (GLsizei)a[0];
        const GLsizei instances = instanced ? (GLsizei)a[1] : 1;
        const GLint first = (GLint)(instanced ? a[2] : a[1]);
        const GLuint baseInstance = instanced ? (GLuint)a[3] : 0;
        if (count <= 0 || instances <= 0 ||
            !InRange(state, (uint64_t)first + (uint64_t)count - 1, baseInstance + (uint64_t)instances - 1, true))
        {
            if (count > 0 && instances > 0)
                Refused(call);
            return;
        }
        if (s_bRecording.load(std::memory_order_relaxed))
        {
            std::lock_guard<std::mutex> lock(s_RecordLock);
            tfD3D11GlDraw record = RecordOf(state, *program, fbo);
            record.m_uMode = mode;
            record.m_iCount = count;
            record.m_iInstances = instances;
            record.m_iFirst = first;
            record.m_uBaseInstance = baseInstance;
            s_vRecorded.push_back(std::move(record));
        }
        glDrawArraysInstancedBaseInstance(mode, first, count, instances, baseInstance);
    }
    for (const auto& c : colour)
        if (c.first && c.first->m_pBackendData)
            static_cast<Mirror*>(c.first->m_pBackendData)->m_bGpuNewer = true;
    if (dv)
        if (ResourceData* d = DataOf(dv->m_pResource); d && d->m_pBackendData)
            static_cast<Mirror*>(d->m_pBackendData)->m_bGpuNewer = true;
    CheckErrors(call.m_pCall);
}

tfD3D11GlDraw GlBackend::RecordOf(const PipelineState& state, const Program& program, GLuint fbo)
{
    tfD3D11GlDraw record;
    record.m_uFramebuffer = fbo;
    record.m_uProgram = program.m_uProgram;
    for (GLuint loc : m_vEnabledAttributes)
    {
        tfD3D11GlAttribute a;
        a.m_uLocation = loc;
        GLint v = 0;
        glGetVertexArrayIndexediv(m_uVao, loc, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.m_iSize);
        glGetVertexArrayIndexediv(m_uVao, loc, GL_VERTEX_ATTRIB_ARRAY_TYPE, &v);
        a.m_uType = (uint32_t)v;
        glGetVertexArrayIndexediv(m_uVao, loc, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &v);
        a.m_bNormalized = v != 0;
        glGetVertexArrayIndexediv(m_uVao, loc, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &v);
        a.m_bInteger = v != 0;
        glGetVertexArrayIndexediv(m_uVao, loc, GL_VERTEX_ATTRIB_RELATIVE_OFFSET, &v);
        a.m_uOffset = (uint32_t)v;
        glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_BINDING, &v);
        a.m_uBinding = (uint32_t)v;
        record.m_vAttributes.push_back(a);
    }
    for (UINT slot = 0; slot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++slot)
    {
        if (!m_abSlotUsed[slot])
            continue;
        tfD3D11GlVertexBinding b;
        b.m_uSlot = slot;
        GLint v = 0;
        glGetIntegeri_v(GL_VERTEX_BINDING_BUFFER, slot, &v);
        b.m_uBuffer = (uint32_t)v;
        glGetInteger64i_v(GL_VERTEX_BINDING_OFFSET, slot, &b.m_iOffset);
        glGetIntegeri_v(GL_VERTEX_BINDING_STRIDE, slot, &v);
        b.m_uStride = (uint32_t)v;
        b.m_uDivisor = m_auSlotDivisor[slot];
        record.m_vBindings.push_back(b);
    }
    // The constants as BindResources sent them up.
    for (const BufferUniform& u : program.m_vBuffers)
    {
        if (u.m_uStage > 2 || (u.m_iBinding < 0 && u.m_iLocation < 0))
            continue;
        tfD3D11GlUniforms values;
        values.m_iBinding = u.m_iBinding;
        values.m_iLocation = u.m_iBinding >= 0 ? -1 : u.m_iLocation;
        values.m_vBytes.assign(u.m_uVec4Count * 16, 0);
        ID3D11Buffer* buffer = state.m_aStages[u.m_uStage].m_ppConstantBuffers[u.m_uSlot];
        ResourceData* data = buffer ? DataOf(buffer) : nullptr;
        if (data && !data->m_vSubresources.empty())
        {
            const tfD3D11::ByteStore& from = data->m_vSubresources[0].m_vBytes;
            std::memcpy(values.m_vBytes.data(), from.data(), std::min(from.size(), values.m_vBytes.size()));
        }
        record.m_vUniforms.push_back(std::move(values));
    }
    for (const TexturePair& p : program.m_vPairs)
    {
        const StageState& stage = state.m_aStages[p.m_uStage];
        ID3D11ShaderResourceView* view =
            p.m_uTexture < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ? stage.m_ppViews[p.m_uTexture] : nullptr;
        ViewData* v = view ? ViewDataOf(view) : nullptr;
        ResourceData* data = v ? DataOf(v->m_pResource) : nullptr;
        const Mirror* m = data ? static_cast<const Mirror*>(data->m_pBackendData) : nullptr;
        ID3D11SamplerState* sampler = p.m_iSampler >= 0 && p.m_iSampler < (int)D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT
                                          ? stage.m_ppSamplers[p.m_iSampler]
                                          : nullptr;
        record.m_vTextures.push_back({(uint32_t)p.m_iUnit, m ? m->m_uTexture : 0u, SamplerFor(sampler)});
    }
    record.m_Fixed = ReadFixedState();
    return record;
}

std::mutex s_Lock;
GlBackend* s_pBackend = nullptr;
std::string s_sWhyNot;
bool s_bTried = false;

GlBackend* StartOnce()
{
    if (!s_bTried)
    {
        s_bTried = true;
        auto* b = new GlBackend;
        if (b->Start(s_sWhyNot))
            s_pBackend = b;
        else
            delete b;
    }
    return s_pBackend;
}
} // namespace
} // namespace tfD3D11Gl

const char* tfD3D11SelectBackend(const char* name)
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    const std::string wanted = name && *name ? name : "gl";
    if (wanted == "null")
    {
        tfD3D11::SetBackend(tfD3D11::GetNullBackend());
        return "null";
    }
    if (wanted != "gl")
        OX_WARNING("GRAPH3D", "Render/Backend '%s' is unknown; using gl", wanted.c_str());
    if (GlBackend* b = StartOnce())
    {
        tfD3D11::SetBackend(b);
        return "gl";
    }
    OX_WARNING("GRAPH3D", "No OpenGL for drawing (%s); the null back end records calls only", s_sWhyNot.c_str());
    tfD3D11::SetBackend(tfD3D11::GetNullBackend());
    return "null";
}

bool tfD3D11GlAvailable(std::string* whyNot)
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    const bool ok = StartOnce() != nullptr;
    if (!ok && whyNot)
        *whyNot = s_sWhyNot;
    return ok;
}

uint64_t tfD3D11GlErrorCount()
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_pBackend ? s_pBackend->m_uErrors : 0;
}

void tfD3D11GlDecodeBlocksOnCpu(bool always) { tfD3D11Gl::s_bForceCpuDecode = always; }

std::string tfD3D11GlRenderer()
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_pBackend ? s_pBackend->m_sRenderer : std::string();
}

void tfD3D11GlRecordDraws(bool on)
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_RecordLock);
    if (on)
        s_vRecorded.clear();
    s_bRecording = on;
}

std::vector<tfD3D11GlDraw> tfD3D11GlTakeDraws()
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_RecordLock);
    std::vector<tfD3D11GlDraw> taken;
    taken.swap(s_vRecorded);
    return taken;
}
