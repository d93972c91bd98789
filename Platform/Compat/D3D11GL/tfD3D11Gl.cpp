// The GL back end's shader programs, samplers, vertex input and fixed state, and its draws with the
// bound state mapped to GL state; its entry points.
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

#include "tfD3D11GlBackend.h"

namespace tfD3D11Gl
{
namespace backend
{
// Turns Direct3D draw calls and the pipeline state bound for them into OpenGL draws. Draw takes a
// linked program from a cache, gets a framebuffer, sets up vertex input, fixed state, constants
// and textures, checks that the vertex data lies inside its buffers, and then issues one GL call.
// BindVertexInput has to come before InRange and RecordOf, which read the slot tables it fills.
// Shader blobs, programs and samplers are built once and found again by id. The free functions at
// the end start the back end at most once under a lock and choose it or the null one; recorded
// draws have their own lock.
const tfShaderBlob* BlobFor(std::map<uint32_t, std::unique_ptr<tfShaderBlob>>& cache, ID3D11DeviceChild* shader)
{
    if (!shader)
        return nullptr;
    auto found = cache.find(shader->TfId());
    if (found != cache.end())
        return found->second.get();
    ShaderData* data = ShaderDataOf(shader);
    auto blob = std::make_unique<tfShaderBlob>();
    // A shader that cannot be read is stored as null, so later calls find that entry and do not
    // parse the bytes again.
    if (!data || !tfShaderBlobRead(data->m_vCode.data(), data->m_vCode.size(), *blob))
        blob.reset();
    return (cache[shader->TfId()] = std::move(blob)).get();
}

// Returns the program for one combination of vertex, geometry and pixel shader, building it at
// first use. The result is not null: a failed build is cached as well, with program name 0, so it
// is tried and logged once. `ids` must be the ids of the shaders in `state`, since they alone form
// the key.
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
    // A null geometry blob can mean that none is bound or that the bound one is unreadable. The
    // second case has to fail here, or the program would be linked without a stage the caller
    // asked for.
    if ((state.m_pGeometryShader && !gs) || !BuildProgram(vs, gs, ps, *program, error))
    {
        if (error.empty())
            error = "the shader bytes are not a compiled shader of this stand-in";
        OX_ERROR("GRAPH3D", "Shader program (vertex %u, geometry %u, pixel %u) failed: %s", ids[0], ids[1], ids[2],
                 error.c_str());
        // Draw tests for this 0 and skips the draw.
        program->m_uProgram = 0;
    }
    return (m_Programs[key] = std::move(program)).get();
}

// Values without a case of their own, D3D11_COMPARISON_LESS among them, give GL_LESS, which is
// Direct3D's default depth test.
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

// Clamp has no case of its own and shares the edge clamp with unknown values.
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

// Keeps one GL sampler per state id. Direct3D state objects cannot change after creation, so a
// cached sampler never needs updating. A null state or one without a description gets the default
// sampler.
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
    // A set bit means linear: 0x1 between mips, 0x4 for magnifying, 0x10 for minifying. Filter
    // 0x14 is therefore linear inside a level but takes the nearest mip, giving
    // GL_LINEAR_MIPMAP_NEAREST and GL_LINEAR.
    const bool mipLinear = d->Filter & 0x1, magLinear = d->Filter & 0x4, minLinear = d->Filter & 0x10;
    // Anisotropic filtering is 0x55: the three linear bits (0x15) plus 0x40. All four must be set,
    // hence the comparison with the whole mask.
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
    // GL raises an error for an anisotropy below 1, so 0 becomes 1.
    if (anisotropic)
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, (float)(d->MaxAnisotropy ? d->MaxAnisotropy : 1));
    // Bit 0x80 marks the comparison filters. For the others the compare mode stays off, and
    // ComparisonFunc has no effect.
    if (d->Filter & 0x80)
    {
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, (GLint)Compare(d->ComparisonFunc));
    }
    m_Samplers[state->TfId()] = s;
    return s;
}

// How GL reads one vertex element. m_bInteger chooses the call that sets the format, and m_uBytes
// is the element's size, used for appended offsets and for the range check.
struct VertexFormat
{
    GLint m_iSize;
    GLenum m_eType;
    bool m_bNormalized;
    bool m_bInteger;
    UINT m_uBytes;
};

// Returns false and leaves `v` untouched for a format not listed here.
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
        // GL_BGRA stands where the component count goes and makes GL swap red and blue while
        // fetching. GL accepts it only with normalized data, so the flag must stay true.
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

// Matches each input of the program with a layout element by semantic, describes it in the shared
// vertex array, then attaches the buffers of the slots in use. False means the draw must be
// dropped: a needed format is unknown or a needed slot has no buffer.
bool GlBackend::BindVertexInput(const PipelineState& state, const Program& program)
{
    // The same vertex array serves each draw, so attributes enabled for the last one would
    // otherwise stay on with their old format and slot.
    for (GLuint a : m_vEnabledAttributes)
        glDisableVertexArrayAttrib(m_uVao, a);
    m_vEnabledAttributes.clear();
    LayoutData* layout = state.m_pLayout ? LayoutDataOf(state.m_pLayout) : nullptr;
    bool* slotUsed = m_abSlotUsed;
    UINT* slotDivisor = m_auSlotDivisor;
    // These three tables describe the current draw only. InRange and RecordOf read them
    // afterwards, so they are cleared before the early returns below.
    std::fill(std::begin(m_abSlotUsed), std::end(m_abSlotUsed), false);
    std::fill(std::begin(m_auSlotDivisor), std::end(m_auSlotDivisor), 0u);
    std::fill(std::begin(m_auSlotEnd), std::end(m_auSlotEnd), 0u);
    UINT running[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (const tfShaderParameter& in : program.m_vVertexInputs)
    {
        // An input without a location has no attribute to feed.
        if (in.m_iLocation < 0)
            continue;
        const D3D11_INPUT_ELEMENT_DESC* element = nullptr;
        if (layout)
        {
            // The layout is walked from its start for each input, so the running offsets start
            // again at zero too.
            std::fill(std::begin(running), std::end(running), 0u);
            for (const D3D11_INPUT_ELEMENT_DESC& e : layout->m_vElements)
            {
                VertexFormat f{};
                const bool known = VertexFormatOf(e.Format, f);
                // 0xFFFFFFFF means "append after the previous element of this slot". A three-float
                // position followed by an appended two-float element gets offsets 0 and 12, and
                // the slot's running offset ends at 20. Slots count separately.
                const UINT offset = e.AlignedByteOffset == 0xFFFFFFFFu ? running[e.InputSlot] : e.AlignedByteOffset;
                running[e.InputSlot] = offset + (known ? f.m_uBytes : 0);
                // Semantic names match without regard to case, as in Direct3D, so "Position" finds
                // "POSITION". The index must match as well.
                if (e.SemanticIndex == in.m_uIndex && strcasecmp(e.SemanticName, in.m_sSemantic.c_str()) == 0)
                {
                    element = &e;
                    const GLuint loc = (GLuint)in.m_iLocation;
                    // An unknown format matters only when the program reads that element; one it
                    // does not read is passed over.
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
                    // The Direct3D slot number doubles as the GL binding index, so the buffers
                    // attached below reach the right attributes.
                    glVertexArrayAttribBinding(m_uVao, loc, e.InputSlot);
                    glEnableVertexArrayAttrib(m_uVao, loc);
                    m_vEnabledAttributes.push_back(loc);
                    slotUsed[e.InputSlot] = true;
                    // Keeps the furthest byte read within one vertex of this slot: elements of 12
                    // bytes at 0 and 8 bytes at 12 give 20. InRange adds it to the start of the
                    // last vertex.
                    m_auSlotEnd[e.InputSlot] = std::max(m_auSlotEnd[e.InputSlot], offset + f.m_uBytes);
                    // A divisor of 0 makes GL step the slot once per vertex.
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
        // A slot that no attribute reads may be empty without stopping the draw.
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

// Tells whether the last vertex and instance a draw reads still lie inside each used buffer. Call
// it after BindVertexInput for the same draw. `any` is false for a draw that reads nothing, and
// then the other numbers are not looked at.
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
        // The last vertex counts only up to its furthest element, not a full stride. With offset
        // 0, stride 20, last vertex 3 and slot end 20 the end is 60 + 20 = 80, so a buffer of 80
        // bytes passes and one of 79 does not.
        const uint64_t end = state.m_pOffsets[slot] + last * state.m_pStrides[slot] + m_auSlotEnd[slot];
        if (end > data->m_vSubresources[0].m_vBytes.size())
            return false;
    }
    return true;
}

// `otherwise` is returned for a factor not listed. ApplyState passes one for a source and zero for
// a destination, which together write the source colour unblended.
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

// Addition is both Direct3D's default and the answer for an unknown value.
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

// Sets the state afresh for each draw from the bound state objects, so a draw does not depend on
// what the previous one switched on. Draw binds the framebuffer before calling it.
void GlBackend::ApplyState(const PipelineState& state)
{
    // Direct3D's defaults, used when no state object is bound: solid fill, back faces culled,
    // depth clip on, blending off, and a depth test of "less" with writes on.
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
    // The two switches are opposites: GL clips by depth unless clamping is enabled, so depth clip
    // on means clamp off.
    if (r->DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (r->DepthBias || r->SlopeScaledDepthBias != 0.f)
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // GL takes the slope factor first and the constant bias second.
        glPolygonOffset(r->SlopeScaledDepthBias, (float)r->DepthBias);
    }
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    if (r->ScissorEnable && state.m_uScissors > 0)
    {
        const D3D11_RECT& s = state.m_pScissors[0];
        glEnable(GL_SCISSOR_TEST);
        // glScissor raises an error on a negative size, so an inverted rectangle becomes an empty
        // one: left 10 and right 4 give width 0. The top goes in unflipped because rows are stored
        // top row first.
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
        // The constant colour matters only to the two BLEND_FACTOR factors, but it is set whenever
        // blending is on so that no older value remains.
        glBlendColor(f[0], f[1], f[2], f[3]);
    }
    else
        glDisable(GL_BLEND);
    const UINT mask = b->RenderTargetWriteMask ? b->RenderTargetWriteMask : D3D11_COLOR_WRITE_ENABLE_ALL;
    // Bits 0 to 3 are red, green, blue and alpha: a mask of 7 writes the colour and leaves alpha
    // alone.
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    if (b->AlphaToCoverageEnable)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // The mask test stays enabled, so m_uSampleMask applies to each draw; with all bits set it
    // removes nothing.
    glEnable(GL_SAMPLE_MASK);
    glSampleMaski(0, state.m_uSampleMask);

    // Turning the GL depth test off also stops depth writes, which is what Direct3D does with
    // DepthEnable false. The write mask therefore needs no setting in the other branch.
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

// Sends the constants, textures and samplers that the program declares. Constants go either into a
// uniform block or into a plain vec4 array, depending on whether the program gave them a binding;
// slots it does not use are not touched.
void GlBackend::BindResources(const PipelineState& state, const Program& program)
{
    glUseProgram(program.m_uProgram);
    for (const BufferUniform& u : program.m_vBuffers)
    {
        if (u.m_iBinding >= 0 && u.m_uStage <= 2)
        {
            // A block of mixed types: the buffer's bytes go up as they are.
            GLuint& gl = m_auBlockBuffers[u.m_iBinding];
            // One GL buffer per binding point is created at first use and refilled by later draws.
            if (!gl)
                glCreateBuffers(1, &gl);
            ID3D11Buffer* buffer = state.m_aStages[u.m_uStage].m_ppConstantBuffers[u.m_uSlot];
            ResourceData* data = buffer ? DataOf(buffer) : nullptr;
            // Starts as zeros so that a missing or short constant buffer reads as zero. With 4
            // vectors declared (64 bytes) and 48 bytes bound, the last vector is zero; of a longer
            // buffer only the first 64 bytes are taken.
            std::vector<uint8_t> bytes(u.m_uVec4Count * 16, 0);
            if (data && !data->m_vSubresources.empty())
            {
                const tfD3D11::ByteStore& from = data->m_vSubresources[0].m_vBytes;
                std::memcpy(bytes.data(), from.data(), std::min(from.size(), bytes.size()));
            }
            // Giving the buffer new storage each time lets earlier draws still in the GL queue
            // keep the old contents.
            glNamedBufferData(gl, (GLsizeiptr)bytes.size(), bytes.data(), GL_STREAM_DRAW);
            glBindBufferBase(GL_UNIFORM_BUFFER, (GLuint)u.m_iBinding, gl);
            continue;
        }
        if (u.m_iLocation < 0 || u.m_uStage > 2)
            continue;
        ID3D11Buffer* buffer = state.m_aStages[u.m_uStage].m_ppConstantBuffers[u.m_uSlot];
        ResourceData* data = buffer ? DataOf(buffer) : nullptr;
        // The same zero filling as for a block, counted in floats: four to a vector, four bytes
        // each.
        std::vector<float> values(u.m_uVec4Count * 4, 0.f);
        if (data && !data->m_vSubresources.empty())
        {
            const tfD3D11::ByteStore& bytes = data->m_vSubresources[0].m_vBytes;
            std::memcpy(values.data(), bytes.data(), std::min(bytes.size(), values.size() * 4));
        }
        glProgramUniform4fv(program.m_uProgram, u.m_iLocation, (GLsizei)u.m_uVec4Count, values.data());
    }
    // Direct3D binds textures and samplers separately, while a GL texture unit holds one of each.
    // Each pair the shader uses thus has a unit of its own, and one texture may sit on several
    // units.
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
            // A multisampled texture has a single level, so there is no mip range to choose.
            if (m->m_eTarget != GL_TEXTURE_2D_MULTISAMPLE)
            {
                // The view's mip range is kept on the texture itself, so it is set again at each
                // bind in case another view changed it. A first mip of 2 with 3 levels gives base
                // 2 and maximum 4.
                glTextureParameteri(m->m_uTexture, GL_TEXTURE_BASE_LEVEL, (GLint)v->m_Desc.MostDetailedMip);
                glTextureParameteri(m->m_uTexture, GL_TEXTURE_MAX_LEVEL,
                                    (GLint)(v->m_Desc.MostDetailedMip + v->m_Desc.MipLevels - 1));
                glTextureParameterf(m->m_uTexture, GL_TEXTURE_MIN_LOD, data->m_fMinLod);
            }
            glBindTextureUnit((GLuint)p.m_iUnit, m->m_uTexture);
        }
        else
            glBindTextureUnit((GLuint)p.m_iUnit, 0);
        // A negative or too large sampler index gives null here, and SamplerFor answers that with
        // the default sampler.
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

// Carries out one recorded call in order: program, targets, vertex input, state, resources, range
// check, GL draw. Each step that fails returns before the GL call, and the targets are then not
// marked as changed.
void GlBackend::Draw(const tfD3D11Call& call, const PipelineState& state)
{
    if (!Current())
        return;
    const std::string name = call.m_pCall;
    const GLenum mode = Topology(state.m_eTopology);
    uint32_t ids[3] = {IdOf(state.m_pVertexShader), IdOf(state.m_pGeometryShader), IdOf(state.m_pPixelShader)};
    Program* program = ProgramFor(state, ids);
    // The prefix covers the plain and the instanced call. It also fits the indirect one, which the
    // next test turns away.
    const bool indexed = name.rfind("DrawIndexed", 0) == 0;
    if (!program->m_uProgram || mode == GL_NONE || name.find("Indirect") != std::string::npos || name == "DrawAuto")
    {
        // Logged once per pipeline; the draw draws nothing.
        std::vector<uint32_t> key = {ids[0], ids[1], ids[2], (uint32_t)mode, (uint32_t)name.size()};
        // insert reports true only for a new key, which limits the log to once per combination. A
        // program that failed to build is left out because ProgramFor has already logged it.
        if (m_FailedLogged.insert(key).second && program->m_uProgram)
            OX_ERROR("GRAPH3D", "%s is not drawn by the GL back end (topology %u)", call.m_pCall,
                     (unsigned)state.m_eTopology);
        return;
    }
    // Targets.
    std::vector<std::pair<ResourceData*, const D3D11_VIEW_DESC*>> colour;
    // Ends up one past the last bound target, so trailing empty slots are dropped while gaps stay.
    // With targets 0 and 2 bound the list has 3 entries, the middle one null, and target 2 keeps
    // its index.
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
    // Fills the slot tables that both InRange and RecordOf use further down.
    if (!BindVertexInput(state, *program))
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    ApplyState(state);
    BindResources(state, *program);

    // The arguments are in Direct3D order: DrawIndexed has count, start and base vertex, while
    // DrawIndexedInstanced puts the instance count second and the first instance last.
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
        // One past the last index byte: 16-bit indices from start 6 with count 6 and no offset end
        // at 12 * 2 = 24. The result is used only after the count and start have been checked too.
        const uint64_t end = state.m_uIndexOffset + (uint64_t)(start + count) * (wide ? 4 : 2);
        const tfD3D11::ByteStore& indexBytes = ib->m_vSubresources[0].m_vBytes;
        if (count <= 0 || start < 0 || end > indexBytes.size())
            return; // reads past the buffer: refused rather than read out of bounds
        const uint32_t width = wide ? 4 : 2;
        int64_t highest = 0;
        // HighestIndex takes its start in whole indices from the beginning of the buffer, so the
        // byte offset has to divide evenly. Offset 12 with 16-bit indices and start 6 gives 6 + 6
        // = 12.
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
                // memcpy can read from an unaligned address. For 16-bit indices it fills the low
                // half of the zeroed value on a little-endian machine.
                std::memcpy(&index, indexBytes.data() + at, width);
                // The base vertex is added before comparing, since GL fetches the sum: index 7
                // with base 100 reads vertex 107.
                highest = std::max<int64_t>(highest, (int64_t)index + base);
            }
        // With no instances the sum for the last instance would wrap around, but `any` is then
        // false and InRange does not read it.
        if (highest < 0 || !InRange(state, (uint64_t)highest, baseInstance + (uint64_t)instances - 1, instances > 0))
        {
            Refused(call);
            return;
        }
        // The index buffer binding belongs to the vertex array, so it is attached there and
        // replaces the one from the previous indexed draw.
        glVertexArrayElementBuffer(m_uVao, m->m_uBuffer);
        // Recording comes after the checks, so the list holds only draws that go on to GL. The
        // flag is a cheap first test; the lock guards the list.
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
        // With an element buffer attached, the pointer argument is a byte offset into it: offset
        // 12 plus start 6 of 16-bit indices gives 24.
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
        // Count and instances are tested first, because for 0 the subtraction of 1 would wrap to a
        // huge number. An empty draw leaves silently, and only a non-empty one that is out of
        // range goes to Refused.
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
    // The GL copy of each target now holds newer pixels than the bytes on the CPU side, and the
    // flag records that. It is set only once the draw has been issued.
    for (const auto& c : colour)
        if (c.first && c.first->m_pBackendData)
            static_cast<Mirror*>(c.first->m_pBackendData)->m_bGpuNewer = true;
    if (dv)
        if (ResourceData* d = DataOf(dv->m_pResource); d && d->m_pBackendData)
            static_cast<Mirror*>(d->m_pBackendData)->m_bGpuNewer = true;
    CheckErrors(call.m_pCall);
}

// Describes the draw about to be issued. Attributes and fixed state are read back from GL, so the
// record shows what GL holds, while constants are copied from the CPU bytes. BindVertexInput,
// ApplyState and BindResources must have run for this draw.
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
        // Unlike the queries above, this one and the binding queries below name no vertex array
        // and read the bound one, so m_uVao has to be bound.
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
        // A binding wins over a location, as in BindResources, so a block is recorded with
        // location -1.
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
        // Takes the mirror as it stands, without Ready, so that recording does not itself trigger
        // an upload.
        const Mirror* m = data ? static_cast<const Mirror*>(data->m_pBackendData) : nullptr;
        ID3D11SamplerState* sampler = p.m_iSampler >= 0 && p.m_iSampler < (int)D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT
                                          ? stage.m_ppSamplers[p.m_iSampler]
                                          : nullptr;
        // The sampler was created while the resources were bound, so this finds the cached one.
        record.m_vTextures.push_back({(uint32_t)p.m_iUnit, m ? m->m_uTexture : 0u, SamplerFor(sampler)});
    }
    record.m_Fixed = ReadFixedState();
    return record;
}

// Guards the three variables below; the public functions that use them take it first.
std::mutex s_Lock;
GlBackend* s_pBackend = nullptr;
std::string s_sWhyNot;
bool s_bTried = false;

// Starts the GL back end on the first call and returns the same answer from then on. A failure is
// remembered as well, with its reason in s_sWhyNot, and is not tried again. The caller must hold
// s_Lock.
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
} // namespace backend
using namespace backend;
} // namespace tfD3D11Gl

// Installs a back end and returns the name of the one really in use, which may differ from the
// name asked for: "gl" comes back as "null" when GL cannot start. A null or empty name means "gl",
// and an unknown one does too, after a warning.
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

// Answers by really starting the back end, so the first call does that work. It does not install
// it; tfD3D11SelectBackend does. The reason is written only on failure and only when `whyNot` is
// given.
bool tfD3D11GlAvailable(std::string* whyNot)
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    const bool ok = StartOnce() != nullptr;
    if (!ok && whyNot)
        *whyNot = s_sWhyNot;
    return ok;
}

// The count runs over the life of the back end, so compare two readings to judge a stretch of
// work. It is 0 while no back end has started.
uint64_t tfD3D11GlErrorCount()
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_pBackend ? s_pBackend->m_uErrors : 0;
}

void tfD3D11GlDecodeBlocksOnCpu(bool always) { tfD3D11Gl::s_bForceCpuDecode = always; }

// Empty until the GL back end has started; asking does not start it.
std::string tfD3D11GlRenderer()
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_pBackend ? s_pBackend->m_sRenderer : std::string();
}

// Turning recording on drops what an earlier run left. Turning it off keeps the list, so the draws
// can still be taken afterwards.
void tfD3D11GlRecordDraws(bool on)
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_RecordLock);
    if (on)
        s_vRecorded.clear();
    s_bRecording = on;
}

// Hands over the recorded draws and leaves the list empty. The swap copies nothing, so the lock is
// held only briefly, and recording goes on if it was on.
std::vector<tfD3D11GlDraw> tfD3D11GlTakeDraws()
{
    using namespace tfD3D11Gl;
    std::lock_guard<std::mutex> lock(s_RecordLock);
    std::vector<tfD3D11GlDraw> taken;
    taken.swap(s_vRecorded);
    return taken;
}
