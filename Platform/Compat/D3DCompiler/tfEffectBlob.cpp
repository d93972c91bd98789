// The compiled-effect container, field by field in little-endian 32-bit words.
#include "tfEffectBlob.h"

#include <cfloat>
#include <cstring>

namespace
{
// Turns a tfEffectBlob into bytes and back. The write side appends each field to one growing byte
// vector; the read side moves a cursor over the caller's bytes and stops at the first field that
// does not fit or breaks a rule. No tags separate the fields, so the two sides must name them in
// exactly the same order, and a field added to one needs its twin in the other. Tables are mostly
// stored ahead of the records that index them, which lets the reader check an index as soon as it
// is read. The tfEffectDefault functions stand apart and fill Direct3D descriptions with starting
// values.
class FxBlobWriter
{
public:
    // Shifting instead of copying memory fixes the byte order whatever the host: 0x01020304 is
    // stored as 04 03 02 01.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_v.push_back((uint8_t)(v >> (8 * i)));
    }
    void F32(float f)
    {
        uint32_t v;
        // The bit pattern is copied, not the value converted, so extremes such as -FLT_MAX and NaN
        // payloads survive the round trip. 1.0f becomes the word 0x3F800000.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // The length comes first and no terminator follows, so an empty string takes four bytes and
    // embedded zeros are kept.
    void Str(const std::string& s)
    {
        U32((uint32_t)s.size());
        m_v.insert(m_v.end(), s.begin(), s.end());
    }
    void Bytes(const std::vector<uint8_t>& b)
    {
        U32((uint32_t)b.size());
        m_v.insert(m_v.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> m_v;
};

// A bounds-checked cursor over memory it does not own, which must outlive it. The invariant is m_i
// <= m_n: each read tests what is left before it advances, so m_n - m_i cannot wrap below zero.
// After a failed read the cursor may already stand past a length word, so callers give up instead
// of retrying.
class FxBlobReader
{
public:
    FxBlobReader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool U32(uint32_t& v)
    {
        if (m_n - m_i < 4)
            return false;
        // The casts widen each byte before its shift; without them a top byte of 0x80 or more
        // would be shifted into the sign bit of an int.
        v = (uint32_t)m_p[m_i] | (uint32_t)m_p[m_i + 1] << 8 | (uint32_t)m_p[m_i + 2] << 16 |
            (uint32_t)m_p[m_i + 3] << 24;
        m_i += 4;
        return true;
    }
    bool F32(float& f)
    {
        uint32_t v;
        if (!U32(v))
            return false;
        std::memcpy(&f, &v, 4);
        return true;
    }
    bool Str(std::string& s)
    {
        uint32_t n;
        // The length is compared with the remaining bytes and not added to the cursor, so a huge n
        // cannot overflow the test. With 10 bytes left after the length word, n = 10 passes and n
        // = 11 fails.
        if (!U32(n) || n > m_n - m_i)
            return false;
        s.assign((const char*)m_p + m_i, n);
        m_i += n;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& b)
    {
        uint32_t n;
        if (!U32(n) || n > m_n - m_i)
            return false;
        b.assign(m_p + m_i, m_p + m_i + n);
        m_i += n;
        return true;
    }
    // A count of records each at least minBytes long must fit in what is left.
    bool Count(uint32_t& n, size_t minBytes) { return U32(n) && (uint64_t)n * minBytes <= m_n - m_i; }
    bool AtEnd() const { return m_i == m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_i = 0;
};

void FxWriteAnnotations(FxBlobWriter& w, const std::vector<tfEffectAnnotation>& list)
{
    w.U32((uint32_t)list.size());
    for (const tfEffectAnnotation& a : list)
    {
        w.Str(a.m_sName);
        w.U32(a.m_uType);
        w.Str(a.m_sString);
        w.U32((uint32_t)a.m_vFloats.size());
        for (float f : a.m_vFloats)
            w.F32(f);
    }
}

bool FxReadAnnotations(FxBlobReader& r, std::vector<tfEffectAnnotation>& list)
{
    uint32_t n;
    // The smallest annotation is 16 bytes: two empty strings, the type and the float count, four
    // bytes each.
    if (!r.Count(n, 16))
        return false;
    list.resize(n);
    for (tfEffectAnnotation& a : list)
    {
        uint32_t k;
        if (!r.Str(a.m_sName) || !r.U32(a.m_uType) || !r.Str(a.m_sString) || !r.Count(k, 4))
            return false;
        a.m_vFloats.resize(k);
        for (float& f : a.m_vFloats)
            if (!r.F32(f))
                return false;
    }
    return true;
}

// Writes the tree parent first, with the child count as the last word before the children, so the
// reader can size m_vMembers before it recurses.
void FxWriteMember(FxBlobWriter& w, const tfEffectMember& m)
{
    w.Str(m.m_sName);
    w.Str(m.m_sTypeName);
    for (uint32_t v : {m.m_uType, m.m_uClass, m.m_uRows, m.m_uColumns, m.m_uElements, m.m_uOffset, m.m_uSize,
                       m.m_uStride, (uint32_t)m.m_vMembers.size()})
        w.U32(v);
    for (const tfEffectMember& c : m.m_vMembers)
        FxWriteMember(w, c);
}

// Reads what FxWriteMember wrote. The variable itself is depth 0 and members are accepted down to
// depth 8; the limit bounds the recursion, which the input would otherwise control. The minimum of
// 44 bytes is two empty strings (8) plus nine words (36).
bool FxReadMember(FxBlobReader& r, tfEffectMember& m, int depth)
{
    uint32_t n;
    if (depth > 8 || !r.Str(m.m_sName) || !r.Str(m.m_sTypeName) || !r.U32(m.m_uType) || !r.U32(m.m_uClass) ||
        !r.U32(m.m_uRows) || !r.U32(m.m_uColumns) || !r.U32(m.m_uElements) || !r.U32(m.m_uOffset) ||
        !r.U32(m.m_uSize) || !r.U32(m.m_uStride) || !r.Count(n, 44))
        return false;
    // No numeric type has more than four rows or columns, so later code can rely on that range.
    // Zero is let through.
    if (m.m_uRows > 4 || m.m_uColumns > 4)
        return false;
    m.m_vMembers.resize(n);
    for (tfEffectMember& c : m.m_vMembers)
        if (!FxReadMember(r, c, depth + 1))
            return false;
    return true;
}

// All three descriptions are written whatever m_uKind says, so everything after the name has a
// fixed size and the reader needs no branch on the kind.
void FxWriteState(FxBlobWriter& w, const tfEffectState& s)
{
    w.Str(s.m_sName);
    w.U32(s.m_uKind);
    const D3D11_BLEND_DESC& b = s.m_Blend;
    for (uint32_t v : {(uint32_t)b.AlphaToCoverageEnable, (uint32_t)b.IndependentBlendEnable, (uint32_t)b.BlendEnable,
                       b.RenderTargetWriteMask, (uint32_t)b.SrcBlend, (uint32_t)b.DestBlend, (uint32_t)b.BlendOp,
                       (uint32_t)b.SrcBlendAlpha, (uint32_t)b.DestBlendAlpha, (uint32_t)b.BlendOpAlpha})
        w.U32(v);
    const D3D11_DEPTH_STENCIL_DESC& d = s.m_Depth;
    for (uint32_t v : {(uint32_t)d.DepthEnable, d.DepthWriteMask, d.DepthFunc, (uint32_t)d.StencilEnable})
        w.U32(v);
    const D3D11_RASTERIZER_DESC& r = s.m_Raster;
    w.U32(r.FillMode);
    w.U32(r.CullMode);
    w.U32((uint32_t)r.FrontCounterClockwise);
    // The signed bias travels as its unsigned bit pattern: -1 is stored as 0xFFFFFFFF and the
    // reader's int32_t cast brings it back.
    w.U32((uint32_t)r.DepthBias);
    w.F32(r.DepthBiasClamp);
    w.F32(r.SlopeScaledDepthBias);
    for (BOOL v : {r.DepthClipEnable, r.ScissorEnable, r.MultisampleEnable, r.AntialiasedLineEnable})
        w.U32((uint32_t)v);
}

bool FxReadState(FxBlobReader& r, tfEffectState& s)
{
    uint32_t v[18];
    if (!r.Str(s.m_sName) || !r.U32(s.m_uKind) || s.m_uKind > TF_FXSTATE_RASTER)
        return false;
    // The first 14 words are the blend fields (v[0] to v[9]) and the depth fields (v[10] to
    // v[13]). The last four entries of v wait until the rasterizer's mixed integers and floats
    // have been read, because that is where they lie in the stream.
    for (int i = 0; i < 14; ++i)
        if (!r.U32(v[i]))
            return false;
    D3D11_BLEND_DESC& b = s.m_Blend;
    b.AlphaToCoverageEnable = (BOOL)v[0];
    b.IndependentBlendEnable = (BOOL)v[1];
    b.BlendEnable = (BOOL)v[2];
    b.RenderTargetWriteMask = v[3];
    b.SrcBlend = (D3D11_BLEND)v[4];
    b.DestBlend = (D3D11_BLEND)v[5];
    b.BlendOp = (D3D11_BLEND_OP)v[6];
    b.SrcBlendAlpha = (D3D11_BLEND)v[7];
    b.DestBlendAlpha = (D3D11_BLEND)v[8];
    b.BlendOpAlpha = (D3D11_BLEND_OP)v[9];
    D3D11_DEPTH_STENCIL_DESC& d = s.m_Depth;
    d.DepthEnable = (BOOL)v[10];
    d.DepthWriteMask = v[11];
    d.DepthFunc = v[12];
    d.StencilEnable = (BOOL)v[13];
    D3D11_RASTERIZER_DESC& ra = s.m_Raster;
    uint32_t fill, cull, ccw, bias;
    if (!r.U32(fill) || !r.U32(cull) || !r.U32(ccw) || !r.U32(bias) || !r.F32(ra.DepthBiasClamp) ||
        !r.F32(ra.SlopeScaledDepthBias))
        return false;
    ra.FillMode = (D3D11_FILL_MODE)fill;
    ra.CullMode = (D3D11_CULL_MODE)cull;
    ra.FrontCounterClockwise = (BOOL)ccw;
    ra.DepthBias = (int32_t)bias;
    for (int i = 14; i < 18; ++i)
        if (!r.U32(v[i]))
            return false;
    ra.DepthClipEnable = (BOOL)v[14];
    ra.ScissorEnable = (BOOL)v[15];
    ra.MultisampleEnable = (BOOL)v[16];
    ra.AntialiasedLineEnable = (BOOL)v[17];
    return true;
}

// A sampler is always 13 words, 52 bytes, which is the minimum tfEffectBlobRead passes to Count.
// Adding a field changes that number too.
void FxWriteSampler(FxBlobWriter& w, const D3D11_SAMPLER_DESC& d)
{
    for (uint32_t v : {(uint32_t)d.Filter, (uint32_t)d.AddressU, (uint32_t)d.AddressV, (uint32_t)d.AddressW})
        w.U32(v);
    w.F32(d.MipLODBias);
    w.U32(d.MaxAnisotropy);
    w.U32(d.ComparisonFunc);
    for (float f : d.BorderColor)
        w.F32(f);
    w.F32(d.MinLOD);
    w.F32(d.MaxLOD);
}

bool FxReadSampler(FxBlobReader& r, D3D11_SAMPLER_DESC& d)
{
    // The enum fields are read into plain integers first, since U32 needs a uint32_t reference,
    // and are cast only once all of them have arrived.
    uint32_t f, u, v, wa, aniso, cmp;
    if (!r.U32(f) || !r.U32(u) || !r.U32(v) || !r.U32(wa) || !r.F32(d.MipLODBias) || !r.U32(aniso) || !r.U32(cmp))
        return false;
    d.Filter = (D3D11_FILTER)f;
    d.AddressU = (D3D11_TEXTURE_ADDRESS_MODE)u;
    d.AddressV = (D3D11_TEXTURE_ADDRESS_MODE)v;
    d.AddressW = (D3D11_TEXTURE_ADDRESS_MODE)wa;
    d.MaxAnisotropy = aniso;
    d.ComparisonFunc = (D3D11_COMPARISON_FUNC)cmp;
    for (float& c : d.BorderColor)
        if (!r.F32(c))
            return false;
    return r.F32(d.MinLOD) && r.F32(d.MaxLOD);
}

// TF_EFFECT_NONE means "no reference" and passes even for an empty table. With three entries, 0 to
// 2 and NONE pass and 3 fails.
bool FxIndexOk(uint32_t index, size_t count) { return index == TF_EFFECT_NONE || index < count; }
} // namespace

// The sections go out as buffers, variables, samplers, states, shaders and techniques, each led by
// its count. Nothing is validated here, so the caller must supply indices and sizes that
// tfEffectBlobRead will accept.
std::vector<uint8_t> tfEffectBlobWrite(const tfEffectBlob& blob)
{
    FxBlobWriter w;
    w.U32(TF_EFFECT_MAGIC);
    w.U32(TF_EFFECT_VERSION);
    w.U32((uint32_t)blob.m_vBuffers.size());
    for (const tfEffectBuffer& b : blob.m_vBuffers)
    {
        w.Str(b.m_sName);
        w.U32(b.m_uSize);
        w.Bytes(b.m_vInitial);
    }
    w.U32((uint32_t)blob.m_vVariables.size());
    for (const tfEffectVariable& v : blob.m_vVariables)
    {
        FxWriteMember(w, v.m_Type);
        w.Str(v.m_sSemantic);
        w.U32(v.m_uBuffer);
        w.U32(v.m_uObject);
        w.U32(v.m_uDimension);
        w.Str(v.m_sString);
        FxWriteAnnotations(w, v.m_vAnnotations);
    }
    w.U32((uint32_t)blob.m_vSamplers.size());
    for (const tfEffectSampler& s : blob.m_vSamplers)
        FxWriteSampler(w, s.m_Desc);
    w.U32((uint32_t)blob.m_vStates.size());
    for (const tfEffectState& s : blob.m_vStates)
        FxWriteState(w, s);
    w.U32((uint32_t)blob.m_vShaders.size());
    for (const tfEffectShader& s : blob.m_vShaders)
    {
        w.Str(s.m_sEntry);
        w.Str(s.m_sProfile);
        w.Bytes(s.m_vCode);
        w.U32((uint32_t)s.m_vSlots.size());
        for (const tfEffectSlot& slot : s.m_vSlots)
        {
            w.U32(slot.m_uKind);
            w.U32(slot.m_uIndex);
            w.U32(slot.m_uSlot);
        }
    }
    w.U32((uint32_t)blob.m_vTechniques.size());
    for (const tfEffectTechnique& t : blob.m_vTechniques)
    {
        w.Str(t.m_sName);
        FxWriteAnnotations(w, t.m_vAnnotations);
        w.U32((uint32_t)t.m_vPasses.size());
        for (const tfEffectPass& p : t.m_vPasses)
        {
            w.Str(p.m_sName);
            FxWriteAnnotations(w, p.m_vAnnotations);
            // The shader array has a fixed length of three, so no count is written for it.
            for (uint32_t s : p.m_aShaders)
                w.U32(s);
            w.U32(p.m_uBlend);
            for (float f : p.m_aBlendFactor)
                w.F32(f);
            w.U32(p.m_uSampleMask);
            w.U32(p.m_uDepth);
            w.U32(p.m_uStencilRef);
            w.U32(p.m_uRaster);
            w.U32(p.m_uSetMask);
        }
    }
    return w.m_v;
}

// The result is built in place, so after a false return blob may hold the records read so far and
// must not be used. Old contents are dropped first, even when data is null.
bool tfEffectBlobRead(const void* data, size_t size, tfEffectBlob& blob)
{
    blob = tfEffectBlob();
    if (!data)
        return false;
    FxBlobReader r(static_cast<const uint8_t*>(data), size);
    uint32_t magic, version, n;
    if (!r.U32(magic) || magic != TF_EFFECT_MAGIC || !r.U32(version) || version != TF_EFFECT_VERSION)
        return false;
    if (!r.Count(n, 12))
        return false;
    blob.m_vBuffers.resize(n);
    // The initial values must cover the buffer exactly and the size must be a multiple of 16, the
    // size of one constant register: 32 bytes pass, 20 do not.
    for (tfEffectBuffer& b : blob.m_vBuffers)
        if (!r.Str(b.m_sName) || !r.U32(b.m_uSize) || !r.Bytes(b.m_vInitial) || b.m_vInitial.size() != b.m_uSize ||
            b.m_uSize % 16)
            return false;
    if (!r.Count(n, 60))
        return false;
    blob.m_vVariables.resize(n);
    for (tfEffectVariable& v : blob.m_vVariables)
    {
        if (!FxReadMember(r, v.m_Type, 0) || !r.Str(v.m_sSemantic) || !r.U32(v.m_uBuffer) || !r.U32(v.m_uObject) ||
            !r.U32(v.m_uDimension) || !r.Str(v.m_sString) || !FxReadAnnotations(r, v.m_vAnnotations))
            return false;
        if (!FxIndexOk(v.m_uBuffer, blob.m_vBuffers.size()))
            return false;
        // A variable's bytes lie inside its buffer.
        if (v.m_uBuffer != TF_EFFECT_NONE &&
            (uint64_t)v.m_Type.m_uOffset + v.m_Type.m_uSize > blob.m_vBuffers[v.m_uBuffer].m_uSize)
            return false;
    }
    if (!r.Count(n, 52))
        return false;
    blob.m_vSamplers.resize(n);
    for (tfEffectSampler& s : blob.m_vSamplers)
        if (!FxReadSampler(r, s.m_Desc))
            return false;
    // Variables come before samplers in the stream, so their sampler indices can only be checked
    // now that the sampler table is known.
    for (const tfEffectVariable& v : blob.m_vVariables)
        if (v.m_Type.m_uType == TF_FXTYPE_SAMPLER && !FxIndexOk(v.m_uObject, blob.m_vSamplers.size()))
            return false;
    if (!r.Count(n, 80))
        return false;
    blob.m_vStates.resize(n);
    for (tfEffectState& s : blob.m_vStates)
        if (!FxReadState(r, s))
            return false;
    if (!r.Count(n, 16))
        return false;
    blob.m_vShaders.resize(n);
    for (tfEffectShader& s : blob.m_vShaders)
    {
        uint32_t k;
        if (!r.Str(s.m_sEntry) || !r.Str(s.m_sProfile) || !r.Bytes(s.m_vCode) || !r.Count(k, 12))
            return false;
        s.m_vSlots.resize(k);
        for (tfEffectSlot& slot : s.m_vSlots)
        {
            if (!r.U32(slot.m_uKind) || !r.U32(slot.m_uIndex) || !r.U32(slot.m_uSlot) || slot.m_uKind > 2)
                return false;
            // The table a slot indexes depends on its kind: 0 points into the buffers, 1 and 2
            // into the variables. Unlike the indices of a pass, TF_EFFECT_NONE is refused here,
            // because a slot must name a resource.
            const size_t limit = slot.m_uKind == 0 ? blob.m_vBuffers.size() : blob.m_vVariables.size();
            if (slot.m_uIndex >= limit || slot.m_uSlot >= D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
                return false;
        }
    }
    if (!r.Count(n, 12))
        return false;
    blob.m_vTechniques.resize(n);
    for (tfEffectTechnique& t : blob.m_vTechniques)
    {
        uint32_t k;
        // A pass takes at least 60 bytes: an empty name and annotation list (8), three shader
        // indices (12), the blend state index (4), four blend factors (16) and five more words
        // (20).
        if (!r.Str(t.m_sName) || !FxReadAnnotations(r, t.m_vAnnotations) || !r.Count(k, 60))
            return false;
        t.m_vPasses.resize(k);
        for (tfEffectPass& p : t.m_vPasses)
        {
            if (!r.Str(p.m_sName) || !FxReadAnnotations(r, p.m_vAnnotations))
                return false;
            for (uint32_t& s : p.m_aShaders)
                if (!r.U32(s) || !FxIndexOk(s, blob.m_vShaders.size()))
                    return false;
            if (!r.U32(p.m_uBlend))
                return false;
            for (float& f : p.m_aBlendFactor)
                if (!r.F32(f))
                    return false;
            if (!r.U32(p.m_uSampleMask) || !r.U32(p.m_uDepth) || !r.U32(p.m_uStencilRef) || !r.U32(p.m_uRaster) ||
                !r.U32(p.m_uSetMask))
                return false;
            if (!FxIndexOk(p.m_uBlend, blob.m_vStates.size()) || !FxIndexOk(p.m_uDepth, blob.m_vStates.size()) ||
                !FxIndexOk(p.m_uRaster, blob.m_vStates.size()))
                return false;
        }
    }
    // Bytes left over after the last technique make the container invalid, even though every field
    // was read.
    return r.AtEnd();
}

void tfEffectDefaultBlend(D3D11_BLEND_DESC& d)
{
    // Clearing the structure leaves blending, alpha to coverage and independent blending off. The
    // factors and operations below must still be set, as zero is not a member of those Direct3D
    // enums.
    d = D3D11_BLEND_DESC{};
    d.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    d.SrcBlend = d.SrcBlendAlpha = D3D11_BLEND_ONE;
    d.DestBlend = d.DestBlendAlpha = D3D11_BLEND_ZERO;
    d.BlendOp = d.BlendOpAlpha = D3D11_BLEND_OP_ADD;
}

void tfEffectDefaultDepth(D3D11_DEPTH_STENCIL_DESC& d)
{
    // Stencil stays disabled through the zero fill; only the depth test and depth writes are
    // switched on.
    d = D3D11_DEPTH_STENCIL_DESC{};
    d.DepthEnable = TRUE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    d.DepthFunc = D3D11_COMPARISON_LESS;
}

void tfEffectDefaultRaster(D3D11_RASTERIZER_DESC& d)
{
    // The zero fill gives no depth bias, no scissor test and clockwise front faces, so only the
    // fields whose default is not zero follow.
    d = D3D11_RASTERIZER_DESC{};
    d.FillMode = D3D11_FILL_SOLID;
    d.CullMode = D3D11_CULL_BACK;
    d.DepthClipEnable = TRUE;
}

void tfEffectDefaultSampler(D3D11_SAMPLER_DESC& d)
{
    d = D3D11_SAMPLER_DESC{};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    for (float& c : d.BorderColor)
        c = 1.f;
    // The widest float range leaves the mip level unclamped; zeros in both fields would pin
    // sampling to the top level.
    d.MinLOD = -FLT_MAX;
    d.MaxLOD = FLT_MAX;
}
