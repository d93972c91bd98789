// The GL back end's context, its GL mirrors of the stand-in's resources kept in step with their
// CPU bytes, copies, resolves and the render targets' framebuffers and clears.
#include <algorithm>
#include <cstring>
#include <string>

#include "oxLog.h"
#include "tfD3D11GlBackend.h"

namespace tfD3D11Gl
{
namespace backend
{

// Brings up a surfaceless EGL display and a desktop GL 4.5 core context, then sets the GL state
// the rest of the back end relies on. On failure it returns false with the reason in why, and
// leaves neither a context nor a display behind.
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
        // Reset here rather than through Stop, which would call eglTerminate on a display that
        // never initialised.
        m_Display = EGL_NO_DISPLAY;
        return false;
    }
    // Must come before eglCreateContext: EGL starts out bound to OpenGL ES and would read the
    // attributes for that API.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        why = "EGL without desktop OpenGL";
        Stop();
        return false;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is chosen because the context is made current without surfaces; drawing goes to
    // framebuffer objects only.
    m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
    {
        why = "no OpenGL 4.5 core context (the GL driver is missing or too old)";
        Stop();
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and building a std::string from null is undefined.
    m_sRenderer = renderer ? renderer : "";
    const char* driver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    m_sDriver = driver ? driver : "";
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i)
    {
        // A core profile has no single extension string, so the names are fetched by index. The
        // result decides in MirrorOf whether S3TC blocks go to GL as they are.
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, (GLuint)i));
        if (e && std::strcmp(e, "GL_EXT_texture_compression_s3tc") == 0)
            m_bS3tc = true;
    }
    // Gives D3D's clip space: depth runs from 0 to 1 and the first row is the top one. Upload and
    // Download can therefore move rows in their stored order without flipping them.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // A core profile refuses draws with no vertex array bound, so one stays bound from here on.
    glCreateVertexArrays(1, &m_uVao);
    glBindVertexArray(m_uVao);
    glCreateSamplers(1, &m_uDefaultSampler);
    glSamplerParameteri(m_uDefaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_uDefaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(m_uDefaultSampler, wrap, GL_CLAMP_TO_EDGE);
    // Index 0 takes the source and index 1 the destination of a multisample resolve. Download and
    // ResolveOnGpu attach their textures for one blit and detach them again.
    glCreateFramebuffers(2, m_auResolveFbo);
    // GL writes to sRGB formats without encoding unless this is on, whereas D3D encodes according
    // to the view's format.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // The default alignment of 4 would round row strides up: a 5-byte row would be stepped over as
    // 8 bytes. With 1, the row length alone sets the stride.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    CheckErrors("start");
    return true;
}

// Can be called on a half-started back end, as Start does, or twice, since each handle is reset
// once released. The context is unbound first because EGL puts off destroying one that is still
// current. GL objects go with the context.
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

// Makes the context current on the calling thread if it isn't already. The EGL query comes first
// to spare the costlier switch.
bool GlBackend::Current()
{
    if (eglGetCurrentContext() == m_Context)
        return true;
    return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
}

// Loops because GL can hold several error flags at once. Each error raises m_uErrors, which lets
// CopyOnGpu and ResolveOnGpu compare the count before and after their calls to detect failure.
void GlBackend::CheckErrors(const char* call)
{
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    {
        ++m_uErrors;
        OX_ERROR("GRAPH3D", "OpenGL error 0x%04X in %s", (unsigned)e, call);
    }
}

// Returns the resource's mirror, creating it on first use, and never null. The mirror is hung on
// the resource before anything can fail, so an unsupported or failed one is found again with
// m_bUsable false instead of being retried at each draw. ResourceGone frees it.
Mirror* GlBackend::MirrorOf(ResourceData& data)
{
    if (data.m_pBackendData)
        return static_cast<Mirror*>(data.m_pBackendData);
    auto* m = new Mirror;
    data.m_pBackendData = m;
    if (data.m_eDimension == D3D11_RESOURCE_DIMENSION_BUFFER)
    {
        // Only the name is made here; Upload gives the buffer its storage and size.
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
        // Without driver support the texture is stored as plain RGBA8, and Upload decompresses the
        // blocks into it. The sRGB variant is kept so that sampling still converts to linear.
        m->m_bDecodeOnCpu = true;
        FormatOf(IsSrgb(data.m_eFormat) ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM, m->m_Format);
    }
    const Subresource& top = data.m_vSubresources[0];
    const GLsizei w = (GLsizei)top.m_uWidth, h = (GLsizei)top.m_uHeight;
    // The order of the tests matters: sample count is looked at before the cube flag, and the cube
    // flag before the array size. A cube resource with 12 slices fails the test for six and
    // becomes a 2D array.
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
    // Plain 2D textures and cube maps; for a cube this one call allocates all six faces.
    default:
        glTextureStorage2D(m->m_uTexture, (GLsizei)data.m_uMipLevels, m->m_Format.m_eInternal, w, h);
        break;
    }
    if (data.m_eFormat == DXGI_FORMAT_A8_UNORM)
    {
        // The alpha is held in the red channel, so a sample must read as (0, 0, 0, red), as D3D
        // returns for A8. The swizzle affects sampling only, not uploads or read-backs.
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTextureParameteriv(m->m_uTexture, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // The fourth byte of this format is undefined padding, and D3D reads its alpha as 1.
    if (data.m_eFormat == DXGI_FORMAT_B8G8R8X8_UNORM)
        glTextureParameteri(m->m_uTexture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    m->m_bUsable = glGetError() == GL_NO_ERROR;
    return m;
}

// Sends the whole resource to GL, every slice and mip. The flag is cleared before the early
// returns, so a mirror that can't take the bytes isn't tried again until the next CPU write. The
// context must be current.
void GlBackend::Upload(ResourceData& data, Mirror& m)
{
    m.m_bCpuNewer = false;
    if (!m.m_bUsable)
        return;
    if (m.m_uBuffer)
    {
        const Subresource& sub = data.m_vSubresources[0];
        // Respecifying the storage, rather than writing into it, lets GL keep the old contents
        // alive for draws still in flight. It also sizes the buffer on its first upload.
        glNamedBufferData(m.m_uBuffer, (GLsizeiptr)sub.m_vBytes.size(), sub.m_vBytes.data(), GL_DYNAMIC_DRAW);
        return;
    }
    if (m.m_eTarget == GL_TEXTURE_2D_MULTISAMPLE || m.m_Format.m_bDepth)
        return; // drawn on the GPU only
    for (UINT slice = 0; slice < data.m_uArraySize; ++slice)
        for (UINT mip = 0; mip < data.m_uMipLevels; ++mip)
        {
            // D3D's subresource order: all mips of slice 0, then all mips of slice 1. With 3 mips,
            // slice 2 mip 1 is index 1 + 2 * 3 = 7.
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
                // The depth slices are described as an array of 2D images with one mip, matching
                // the images list built above.
                meta.arraySize = sub.m_uDepth;
                meta.format = data.m_eFormat;
                const DXGI_FORMAT to =
                    IsSrgb(data.m_eFormat) ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
                // If a level fails to decode it is skipped and the remaining levels still go up.
                if (FAILED(DirectX::Decompress(images.data(), images.size(), meta, to, decoded)) ||
                    !decoded.GetImages())
                    continue;
                // decoded owns these pixels, so it has to stay in scope until the upload call
                // below.
                bytes = decoded.GetImages()->pixels;
                rowPitch = (UINT)decoded.GetImages()->rowPitch;
            }
            // Blocks are sent unchanged. GL checks the byte count against the level's dimensions,
            // so block rows must lie in m_vBytes without padding.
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
            // GL counts row length in texels, not bytes: a pitch of 1024 with 4 bytes per texel
            // gives 256. This skips whatever padding follows each row.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(rowPitch / m.m_Format.m_uBytes));
            if (m.m_eTarget == GL_TEXTURE_2D)
                glTextureSubImage2D(m.m_uTexture, (GLint)mip, 0, 0, w, h, m.m_Format.m_eFormat, m.m_Format.m_eType,
                                    bytes);
            else
                glTextureSubImage3D(m.m_uTexture, (GLint)mip, 0, 0, (GLint)slice, w, h, depth, m.m_Format.m_eFormat,
                                    m.m_Format.m_eType, bytes);
        }
    // Row length is context-wide state; left set, it would skew the next upload that assumes tight
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// The reverse of Upload: refreshes every subresource's CPU bytes from the texture. The flag is
// cleared first, so formats that can't be read back aren't tried again on each access.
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
        // Blits obey the scissor test, so a rectangle left from an earlier draw would cut the
        // resolve short.
        glDisable(GL_SCISSOR_TEST);
        glBlitNamedFramebuffer(m_auResolveFbo[0], m_auResolveFbo[1], 0, 0, (GLint)top.m_uWidth, (GLint)top.m_uHeight, 0,
                               0, (GLint)top.m_uWidth, (GLint)top.m_uHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // A texture still attached to a framebuffer keeps its storage after deletion, so both are
        // detached before resolved is deleted below.
        glNamedFramebufferTexture(m_auResolveFbo[0], GL_COLOR_ATTACHMENT0, 0, 0);
        glNamedFramebufferTexture(m_auResolveFbo[1], GL_COLOR_ATTACHMENT0, 0, 0);
        source = resolved;
    }
    for (UINT slice = 0; slice < data.m_uArraySize; ++slice)
        for (UINT mip = 0; mip < data.m_uMipLevels; ++mip)
        {
            Subresource& sub = data.m_vSubresources[mip + slice * data.m_uMipLevels];
            glPixelStorei(GL_PACK_ROW_LENGTH, (GLint)(sub.m_uRowPitch / m.m_Format.m_uBytes));
            // The byte count is passed so that GL raises an error instead of writing past the end
            // of m_vBytes. The resolved texture has one layer, hence z offset 0.
            glGetTextureSubImage(source, (GLint)mip, 0, 0, resolved ? 0 : (GLint)slice, (GLsizei)sub.m_uWidth,
                                 (GLsizei)sub.m_uHeight, (GLsizei)sub.m_uDepth, m.m_Format.m_eFormat,
                                 m.m_Format.m_eType, (GLsizei)sub.m_vBytes.size(), sub.m_vBytes.data());
        }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (resolved)
        glDeleteTextures(1, &resolved);
}

// The way to get a mirror for use by the GPU: creates it if needed and uploads pending CPU bytes.
// Null means GL can't hold this resource. The context must already be current.
Mirror* GlBackend::Ready(ResourceData& data)
{
    Mirror* m = MirrorOf(data);
    if (m->m_bCpuNewer)
        Upload(data, *m);
    return m->m_bUsable ? m : nullptr;
}

// Decides whether a copy may run on the GPU and hands back both mirrors. On false, to or from may
// still be null or unsuitable, so callers must not use them.
bool GlBackend::CopyPair(ResourceData& dst, ResourceData& src, Mirror*& to, Mirror*& from)
{
    // Read directly rather than through MirrorOf: a source without a mirror has no GPU pixels to
    // copy.
    from = static_cast<Mirror*>(src.m_pBackendData);
    // Bytes newest on the CPU copy as cheaply there: the copy is uploaded when drawn with.
    if (!from || !from->m_bGpuNewer || src.m_eDimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D ||
        dst.m_eDimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D || !Current())
        return false;
    // MirrorOf and not Ready, as uploading the destination's old bytes just before overwriting
    // them would be wasted work.
    to = MirrorOf(dst);
    const auto plain = [](const Mirror& m) {
        return m.m_bUsable && m.m_uTexture && !m.m_bDecodeOnCpu && !m.m_Format.m_bCompressed && !m.m_Format.m_bDepth;
    };
    // Equal internal formats are required, so the texels move without conversion.
    return plain(*from) && plain(*to) && from->m_Format.m_eInternal == to->m_Format.m_eInternal;
}

// Copies the whole resource texture to texture. Both must agree in target, mip count, subresource
// count and the size of each level; otherwise it returns false before touching anything.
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
    // The count is kept so that any GL error reported below turns the result into false and leaves
    // the destination's flags as they were.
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
    // The whole destination was overwritten, so pending CPU bytes are obsolete and must not be
    // uploaded over the copy. BeforeCpuAccess fetches the new pixels when the CPU asks for them.
    to->m_bCpuNewer = false;
    to->m_bGpuNewer = true;
    return true;
}

// Resolves the top level into a plain 2D texture. A source that isn't multisampled is copied
// instead, and cube, array or volume textures are refused.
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

// Brings the CPU bytes up to date if the GPU drew or copied into the resource since the last
// read-back; otherwise it costs only a flag test. If the context can't be made current, the flag
// stays set and a later call tries again.
void GlBackend::BeforeCpuAccess(ResourceData& data)
{
    auto* m = static_cast<Mirror*>(data.m_pBackendData);
    if (!m || !m->m_bGpuNewer || !Current())
        return;
    Download(data, *m);
    CheckErrors("read back");
}

// Marks the CPU bytes as the newest, so the next Ready uploads them. Dropping the GPU flag
// matters: a later BeforeCpuAccess would otherwise read the old texture back over what was just
// written.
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
        // Framebuffers that use the texture go first. The cache is keyed by texture name and GL
        // may hand a deleted name out again, so a stale entry could match an unrelated new
        // texture.
        for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
        {
            bool uses = false;
            // The test for zero keeps a buffer's mirror, whose texture name is 0, from matching
            // the empty attachments recorded as 0.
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

// Plain and multisampled textures attach whole, the latter at level 0 since they have no other.
// For the rest one layer is chosen, because glNamedFramebufferTexture would attach all the layers
// at once.
void GlBackend::Attach(GLuint fbo, GLenum point, ResourceData& data, Mirror& m, const D3D11_VIEW_DESC& view)
{
    if (m.m_eTarget == GL_TEXTURE_2D || m.m_eTarget == GL_TEXTURE_2D_MULTISAMPLE)
        glNamedFramebufferTexture(fbo, point, m.m_uTexture,
                                  m.m_eTarget == GL_TEXTURE_2D ? (GLint)view.MostDetailedMip : 0);
    else
        glNamedFramebufferTextureLayer(fbo, point, m.m_uTexture, (GLint)view.MostDetailedMip,
                                       (GLint)view.FirstArraySlice);
}

// Finds or builds the framebuffer for a set of attachments. Entries stay cached until ResourceGone
// drops one of their textures. Returns 0 if GL finds the combination incomplete; that result isn't
// cached, so the next call tries again.
GLuint GlBackend::FramebufferFor(const std::vector<std::pair<ResourceData*, const D3D11_VIEW_DESC*>>& colour,
                                 std::pair<ResourceData*, const D3D11_VIEW_DESC*> depth)
{
    // Key: texture, mip and slice of each attachment.
    std::vector<GLuint> key;
    std::vector<Mirror*> mirrors;
    // Adds three key values per attachment, so two colour targets and depth make nine. A missing
    // or unusable one still takes its place with texture 0, which keeps the positions aligned with
    // the colour list.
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
        // Colour i's texture name is at every third position: i = 2 reads key[6].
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
    // Attach binds a single slice, so a view over several slices would be cleared only in part; it
    // is refused instead.
    if (!m || !m->m_uTexture || view.ArraySize != 1)
        return false;
    const GLuint fbo = FramebufferFor({{&data, &view}}, {nullptr, nullptr});
    if (!fbo)
        return false;
    // GL clears obey the scissor test and write masks, while D3D clears ignore both. The state
    // isn't put back afterwards, so a draw has to set its own.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(fbo, GL_COLOR, 0, colour);
    // Ready has already uploaded any pending CPU bytes, so from here the texture alone holds the
    // newest contents.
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
    // As with the colour clear, a mask left off by an earlier draw would silently suppress the
    // clear.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    const bool hasStencil = m->m_Format.m_eFormat == GL_DEPTH_STENCIL;
    // Both parts are cleared in one call when asked for and present. On a depth-only format, a
    // request for both falls through to the depth clear, and one for stencil alone clears nothing.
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
        // Records only what could be cleared: the stencil flag is dropped when the format has
        // none.
        record.m_uClearFlags = (hasStencil ? flags : (flags & D3D11_CLEAR_DEPTH));
    }
    CheckErrors("ClearDepthStencilView");
    return true;
}

} // namespace backend
} // namespace tfD3D11Gl
