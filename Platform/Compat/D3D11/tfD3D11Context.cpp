// The stand-in immediate context: bound state, real byte moves (map, copy, clear,
// resolve) under the usage rules, and one call-log record per call.
#include <cmath>

#include "tfD3D11Internal.h"
#include "tfD3D11Technique.h"

namespace tfD3D11
{
namespace
{
// Clamps to 0..1 and rounds to nearest, so 0.5 gives 127.5 and then 128.
uint8_t ToUnorm8(float v)
{
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0 and
    // does not reach lround.
    if (!(v > 0.f))
        return 0;
    if (v >= 1.f)
        return 255;
    return (uint8_t)std::lround(v * 255.f);
}

// Applies the sRGB transfer curve to a linear value and then quantises it: 0.5 becomes about
// 0.735, stored as 188.
uint8_t ToSrgb8(float v)
{
    if (!(v > 0.f))
        return 0;
    if (v >= 1.f)
        return 255;
    // The curve has a straight segment near black and a power segment above it; the two range
    // tests before it keep pow away from negative and NaN input.
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
    return ToUnorm8(s);
}

// Converts a 32-bit float to a 16-bit half by moving its bits, rounding exact halves away from
// zero. For 1.0 the rebased exponent is 15 and the mantissa 0, which gives 0x3C00.
uint16_t ToHalf(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // Swaps the float exponent bias of 127 for the half bias of 15. The result may fall outside
    // 1..30, and the branches below sort out those cases.
    const int32_t exponent = (int32_t)((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // An all-ones exponent means infinity or NaN. Infinity keeps a zero mantissa, while a NaN gets
    // a mantissa bit set so that it does not turn into infinity.
    if (((bits >> 23) & 0xFF) == 0xFF)
        return (uint16_t)(sign | 0x7C00u | (mantissa ? 0x200u : 0));
    // Too large for a half, so it becomes a signed infinity: 65536 is 2^16, its rebased exponent
    // is 31, and the result is 0x7C00.
    if (exponent >= 31)
        return (uint16_t)(sign | 0x7C00u);
    // Too small for a normal half: the value is stored as a subnormal, counted in steps of 2^-24.
    if (exponent <= 0)
    {
        // Below 2^-25 even rounding up cannot reach the smallest subnormal, so just the sign is
        // left.
        if (exponent < -10)
            return (uint16_t)sign;
        // A subnormal has no implied leading one, so the float's hidden bit is made explicit
        // before shifting. For 2^-15 the exponent is 0, the shift is 14, and 0x800000 >> 14 gives
        // 0x200.
        mantissa |= 0x800000u;
        const uint32_t shift = (uint32_t)(14 - exponent);
        uint32_t half = mantissa >> shift;
        // Rounds on the last bit shifted out. At the smallest exponent, -10, the shift is 24 and
        // this bit alone turns 2^-25 into the half value 1.
        if ((mantissa >> (shift - 1)) & 1u)
            ++half;
        return (uint16_t)(sign | half);
    }
    uint32_t half = sign | ((uint32_t)exponent << 10) | (mantissa >> 13);
    // A carry out of the mantissa runs into the exponent, which is the wanted result: 65520 gives
    // 0x7BFF, and the increment makes it 0x7C00, infinity.
    if (mantissa & 0x1000u)
        ++half;
    return (uint16_t)half;
}

// One texel of a colour in a render-target format; false for formats not drawn to here.
bool EncodeColour(DXGI_FORMAT format, const float c[4], std::vector<uint8_t>& out)
{
    // Cleared up front, so a refused format leaves the caller with an empty texel and not an
    // earlier one.
    out.clear();
    auto put = [&out](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    switch (format)
    {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    // A typeless format says nothing about how its bits are read, so it is encoded like plain
    // UNORM.
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
        out = {ToUnorm8(c[0]), ToUnorm8(c[1]), ToUnorm8(c[2]), ToUnorm8(c[3])};
        return true;
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        // The curve applies to the three colour channels; alpha stays linear in sRGB formats.
        out = {ToSrgb8(c[0]), ToSrgb8(c[1]), ToSrgb8(c[2]), ToUnorm8(c[3])};
        return true;
    case DXGI_FORMAT_B8G8R8A8_UNORM:
        // Bytes are listed in memory order, so the BGRA formats put blue, c[2], first.
        out = {ToUnorm8(c[2]), ToUnorm8(c[1]), ToUnorm8(c[0]), ToUnorm8(c[3])};
        return true;
    case DXGI_FORMAT_B8G8R8X8_UNORM:
        // The X byte is written as 255 whatever alpha was passed.
        out = {ToUnorm8(c[2]), ToUnorm8(c[1]), ToUnorm8(c[0]), 255};
        return true;
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
        out = {ToSrgb8(c[2]), ToSrgb8(c[1]), ToSrgb8(c[0]), ToUnorm8(c[3])};
        return true;
    case DXGI_FORMAT_R8_UNORM:
        out = {ToUnorm8(c[0])};
        return true;
    case DXGI_FORMAT_R8G8_UNORM:
        out = {ToUnorm8(c[0]), ToUnorm8(c[1])};
        return true;
    case DXGI_FORMAT_A8_UNORM:
        out = {ToUnorm8(c[3])};
        return true;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        // Float formats take the colour as it is, with no clamping, so values outside 0..1 survive
        // the clear.
        put(c, 16);
        return true;
    case DXGI_FORMAT_R32G32_FLOAT:
        put(c, 8);
        return true;
    case DXGI_FORMAT_R32_FLOAT:
        put(c, 4);
        return true;
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
    case DXGI_FORMAT_R16G16_FLOAT:
    case DXGI_FORMAT_R16_FLOAT:
    {
        const int n = format == DXGI_FORMAT_R16G16B16A16_FLOAT ? 4 : format == DXGI_FORMAT_R16G16_FLOAT ? 2 : 1;
        for (int i = 0; i < n; ++i)
        {
            const uint16_t h = ToHalf(c[i]);
            put(&h, 2);
        }
        return true;
    }
    case DXGI_FORMAT_R10G10B10A2_UNORM:
    {
        // Clamps to 0..1 and scales to the channel's largest integer, 1023 for the ten-bit
        // channels and 3 for the two-bit alpha.
        auto q = [](float v, float m) { return (uint32_t)std::lround((v < 0.f ? 0.f : v > 1.f ? 1.f : v) * m); };
        // Red sits in the lowest ten bits and alpha in the top two: opaque red packs to
        // 0xC00003FF.
        const uint32_t v = q(c[0], 1023.f) | (q(c[1], 1023.f) << 10) | (q(c[2], 1023.f) << 20) | (q(c[3], 3.f) << 30);
        put(&v, 4);
        return true;
    }
    default:
        return false;
    }
}

// Repeats one encoded texel over the rows of a subresource. The texel's length is the step between
// texels, so it must match the format the bytes are stored in.
void FillSubresource(Subresource& sub, const std::vector<uint8_t>& texel)
{
    const size_t n = texel.size();
    for (UINT row = 0; row < sub.m_uRowCount; ++row)
    {
        // Rows start at multiples of the pitch, which may be wider than the texels; padding after
        // the last texel is left untouched.
        uint8_t* p = sub.m_vBytes.data() + (size_t)row * sub.m_uRowPitch;
        for (UINT x = 0; x < sub.m_uWidth; ++x)
            std::memcpy(p + (size_t)x * n, texel.data(), n);
    }
}

// Two formats match if they are equal or share a typeless parent, as R8G8B8A8_UNORM and its sRGB
// twin do. A format without an info entry matches only itself.
bool SameFamily(DXGI_FORMAT a, DXGI_FORMAT b)
{
    if (a == b)
        return true;
    const tfDxgiFormatInfo* ia = tfDxgiGetFormatInfo(a);
    const tfDxgiFormatInfo* ib = tfDxgiGetFormatInfo(b);
    return ia && ib && ia->m_eTypeless == ib->m_eTypeless;
}

// Whole-resource copies use this to refuse a resource while the bytes of one of its subresources
// are in a caller's hands through Map.
bool AnyMapped(const ResourceData& d)
{
    for (const Subresource& s : d.m_vSubresources)
        if (s.m_bMapped)
            return true;
    return false;
}

template <class T>
void Bind(T*& slot, T* object)
{
    // The new object is referenced before the old one is released. If both are the same object and
    // the slot holds its last reference, the other order would destroy it before it is stored
    // again.
    if (object)
        object->AddRef();
    if (slot)
        slot->Release();
    slot = object;
}

template <class T>
void HandOut(T* object, T** out)
{
    // Getters treat a null out pointer as "not wanted". Otherwise the caller receives its own
    // reference and must release it, or gets null when the slot is empty.
    if (!out)
        return;
    if (object)
        object->AddRef();
    *out = object;
}

// Slots hold raw COM pointers, and each non-null one owns a reference taken through Bind and given
// back by Bind or Unbind. Public entry points, SetTechnique aside, open a Guard that records the
// call. Work on resource bytes is offered to the back end where it has a matching operation, and
// otherwise done on the CPU copy.
class ContextImpl final : public DeviceChild<ID3D11DeviceContext>
{
public:
    explicit ContextImpl(ID3D11Device* device) : DeviceChild(device) {}

    // ---- State ----
    void ClearState() override
    {
        Guard g(this, "ClearState");
        Unbind();
        // Draws after this carry no pass name. The cached m_pNamed stays, since it is a lookup
        // shortcut and not bound state.
        m_pTechnique = nullptr;
    }
    // Sets the pass name that later draws copy into their records. A null name, or logging being
    // off, clears it, so a name set while logging was off does not appear once logging starts.
    void SetTechnique(const char* name)
    {
        // The name only matters to the log; the last one interned is kept, so that applying
        // the same pass again costs one comparison.
        if (!name || !GetState().m_bLogCalls.load(std::memory_order_relaxed))
        {
            m_pTechnique = nullptr;
            return;
        }
        // Names are compared by content, because the caller's pointer may differ or be reused. The
        // interned pointer is what gets stored, so the caller's string need not outlive the call.
        if (!m_pNamed || std::strcmp(m_pNamed, name) != 0)
            m_pNamed = InternName(name);
        m_pTechnique = m_pNamed;
    }
    void Flush() override { Guard g(this, "Flush"); }

    void RSSetViewports(UINT n, const D3D11_VIEWPORT* p) override
    {
        Guard g(this, "RSSetViewports");
        g.Arg(0, n);
        // Sixteen is Direct3D 11's viewport limit. A null array is accepted with a count of zero,
        // which empties the list; a refused call leaves the previous viewports bound.
        if (n > 16 || (n && !p))
        {
            g.Fail();
            return;
        }
        m_vViewports.assign(p, p + n);
        if (n)
        {
            // The record holds the first viewport only, with fractions cut off: a TopLeftX of 0.5
            // is logged as 0.
            g.Arg(1, (int64_t)p[0].TopLeftX);
            g.Arg(2, (int64_t)p[0].TopLeftY);
            g.Arg(3, (int64_t)p[0].Width);
            g.Arg(4, (int64_t)p[0].Height);
        }
    }
    void RSGetViewports(UINT* pn, D3D11_VIEWPORT* p) override
    {
        Guard g(this, "RSGetViewports");
        if (!pn)
            return;
        // A null array asks for the number of bound viewports and nothing else.
        if (!p)
        {
            *pn = (UINT)m_vViewports.size();
            return;
        }
        // Slots past the bound viewports read as zero.
        for (UINT i = 0; i < *pn; ++i)
            p[i] = i < m_vViewports.size() ? m_vViewports[i] : D3D11_VIEWPORT{};
        // Logs the count the caller asked for, so it must run before the count is lowered. With
        // one viewport bound and room for four, the log says 4, entries 1 to 3 read as zero, and
        // the caller gets back 1.
        g.Arg(0, *pn);
        if (*pn > m_vViewports.size())
            *pn = (UINT)m_vViewports.size();
    }
    void RSSetState(ID3D11RasterizerState* s) override
    {
        Guard g(this, "RSSetState");
        g.Id(0, s);
        Bind(m_pRasterizer, s);
    }
    void RSGetState(ID3D11RasterizerState** pp) override
    {
        Guard g(this, "RSGetState");
        HandOut(m_pRasterizer, pp);
    }
    void OMSetRenderTargets(UINT n, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* dsv) override
    {
        Guard g(this, "OMSetRenderTargets");
        g.Arg(0, n);
        if (n > D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT || (n && !views))
        {
            g.Fail();
            return;
        }
        // Runs over all slots and not just the first n, because a call replaces the whole set:
        // slots from n upward are unbound.
        for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        {
            ID3D11RenderTargetView* v = i < n ? views[i] : nullptr;
            // Three targets at most are logged, as the fourth id belongs to the depth view.
            if (i < 3)
                g.Id(i, v);
            Bind(m_apRtv[i], v);
        }
        g.Id(3, dsv);
        Bind(m_pDsv, dsv);
    }
    void OMGetRenderTargets(UINT n, ID3D11RenderTargetView** views, ID3D11DepthStencilView** dsv) override
    {
        Guard g(this, "OMGetRenderTargets");
        g.Arg(0, n);
        // Entries past the slot count are not written, whatever n says.
        if (views)
            for (UINT i = 0; i < n && i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
                HandOut(m_apRtv[i], &views[i]);
        HandOut(m_pDsv, dsv);
    }
    void OMSetBlendState(ID3D11BlendState* s, const float f[4], UINT mask) override
    {
        Guard g(this, "OMSetBlendState");
        g.Id(0, s);
        g.Arg(0, mask);
        Bind(m_pBlend, s);
        // A null factor means 1 for each channel, the same values a new or cleared context has.
        for (int i = 0; i < 4; ++i)
            m_afBlendFactor[i] = f ? f[i] : 1.f;
        m_uSampleMask = mask;
    }
    void OMGetBlendState(ID3D11BlendState** pp, float f[4], UINT* mask) override
    {
        Guard g(this, "OMGetBlendState");
        HandOut(m_pBlend, pp);
        if (f)
            for (int i = 0; i < 4; ++i)
                f[i] = m_afBlendFactor[i];
        if (mask)
            *mask = m_uSampleMask;
    }
    void OMSetDepthStencilState(ID3D11DepthStencilState* s, UINT ref) override
    {
        Guard g(this, "OMSetDepthStencilState");
        g.Id(0, s);
        g.Arg(0, ref);
        Bind(m_pDepthState, s);
        m_uStencilRef = ref;
    }
    void OMGetDepthStencilState(ID3D11DepthStencilState** pp, UINT* ref) override
    {
        Guard g(this, "OMGetDepthStencilState");
        HandOut(m_pDepthState, pp);
        if (ref)
            *ref = m_uStencilRef;
    }

    // ---- Clears ----
    void ClearRenderTargetView(ID3D11RenderTargetView* rtv, const float c[4]) override
    {
        Guard g(this, "ClearRenderTargetView");
        g.Id(0, rtv);
        ViewData* view = rtv ? ViewDataOf(rtv) : nullptr;
        ResourceData* data = view ? DataOf(view->m_pResource) : nullptr;
        std::vector<uint8_t> texel;
        // The view's format picks the encoding, not the resource's, so one texture cleared through
        // a UNORM and an sRGB view gets different bytes. The tests run left to right, which keeps
        // null data and a null colour out of EncodeColour.
        if (!data || !c || !EncodeColour(view->m_Desc.Format, c, texel))
        {
            g.Fail();
            return;
        }
        // Logged in 255ths without clamping: 0.5 is recorded as 128 and 2.0 as 510.
        for (int i = 0; i < 4; ++i)
            g.Arg(i, (int64_t)std::lround(c[i] * 255.f));
        Backend* backend = GetBackend();
        // A back end that returns true has done the clear itself. On false the clear goes to the
        // CPU copy, with the back end told before and after the bytes change.
        if (backend && backend->ClearTarget(*data, view->m_Desc, c))
            return;
        if (backend)
            backend->BeforeCpuAccess(*data);
        // Subresources are ordered mip by mip within each array slice. With 5 mips, mip 1 of slice
        // 2 is at 1 + 2 * 5 = 11.
        for (UINT s = 0; s < view->m_Desc.ArraySize; ++s)
            FillSubresource(data->m_vSubresources[view->m_Desc.MostDetailedMip +
                                                  (view->m_Desc.FirstArraySlice + s) * data->m_uMipLevels],
                            texel);
        if (backend)
            backend->AfterCpuWrite(*data);
    }
    void ClearDepthStencilView(ID3D11DepthStencilView* dsv, UINT flags, float depth, uint8_t stencil) override
    {
        Guard g(this, "ClearDepthStencilView");
        g.Id(0, dsv);
        g.Arg(0, flags);
        // Depth is logged in millionths, because record arguments are integers: 0.5 becomes
        // 500000.
        g.Arg(1, (int64_t)std::lround(depth * 1000000.f));
        g.Arg(2, stencil);
        ViewData* view = dsv ? ViewDataOf(dsv) : nullptr;
        ResourceData* data = view ? DataOf(view->m_pResource) : nullptr;
        // The negated range test also refuses NaN. Depth is checked even when the flags ask for
        // stencil alone.
        if (!data || !(depth >= 0.f && depth <= 1.f))
        {
            g.Fail();
            return;
        }
        if (Backend* backend = GetBackend())
            if (backend->ClearDepth(*data, view->m_Desc, flags, depth, stencil))
                return;
        // Depth and stencil are cleared independently. A D24S8 texel counts as written whole only
        // when both flags are set; with one flag, each texel keeps its own other part and has to
        // be read and merged separately.
        const bool d = flags & D3D11_CLEAR_DEPTH;
        const bool st = flags & D3D11_CLEAR_STENCIL;
        const DXGI_FORMAT format = view->m_Desc.Format;
        // Formats whose texel the clear writes whole: the first texel is made, then copied.
        const bool whole = (format == DXGI_FORMAT_D32_FLOAT && d) || (format == DXGI_FORMAT_D16_UNORM && d) ||
                           (format == DXGI_FORMAT_D24_UNORM_S8_UINT && d && st);
        for (UINT s = 0; s < view->m_Desc.ArraySize; ++s)
        {
            Subresource& sub = data->m_vSubresources[view->m_Desc.MostDetailedMip +
                                                     (view->m_Desc.FirstArraySlice + s) * data->m_uMipLevels];
            const UINT bpp = tfDxgiGetFormatInfo(view->m_Desc.Format)->m_uBitsPerPixel / 8;
            for (UINT row = 0; row < sub.m_uRowCount; ++row)
                for (UINT x = 0; x < sub.m_uWidth; ++x)
                {
                    // Texel 0 of the row has been encoded by now, so the rest is filled by copying
                    // the finished part, doubling it each time. For a width of 10 the filled
                    // length goes 1, 2, 4, 8, 10.
                    if (whole && x == 1)
                    {
                        uint8_t* first = sub.m_vBytes.data() + (size_t)row * sub.m_uRowPitch;
                        for (UINT done = 1; done < sub.m_uWidth;)
                        {
                            // Limits the last copy to what is left of the row, and since it does
                            // not exceed the finished part, source and destination do not overlap.
                            const UINT n = std::min(done, sub.m_uWidth - done);
                            std::memcpy(first + (size_t)done * bpp, first, (size_t)n * bpp);
                            done += n;
                        }
                        // Leaves the texel loop, as this row is complete; the next row encodes its
                        // own first texel.
                        break;
                    }
                    uint8_t* p = sub.m_vBytes.data() + (size_t)row * sub.m_uRowPitch + (size_t)x * bpp;
                    switch (view->m_Desc.Format)
                    {
                    case DXGI_FORMAT_D24_UNORM_S8_UINT:
                    {
                        uint32_t v;
                        std::memcpy(&v, p, 4);
                        // Depth fills the low 24 bits and stencil the top 8. Depth 1 with stencil
                        // 1 gives 0x01FFFFFF; the masks keep whichever part was not asked for.
                        if (d)
                            v = (v & 0xFF000000u) | ((uint32_t)std::lround(depth * 16777215.0) & 0xFFFFFFu);
                        if (st)
                            v = (v & 0x00FFFFFFu) | ((uint32_t)stencil << 24);
                        std::memcpy(p, &v, 4);
                        break;
                    }
                    case DXGI_FORMAT_D32_FLOAT:
                        if (d)
                            std::memcpy(p, &depth, 4);
                        break;
                    case DXGI_FORMAT_D16_UNORM:
                        if (d)
                        {
                            const uint16_t v = (uint16_t)std::lround(depth * 65535.0);
                            std::memcpy(p, &v, 2);
                        }
                        break;
                    case DXGI_FORMAT_D32_FLOAT_S8X24_UINT:
                        // The float takes bytes 0 to 3 and stencil takes byte 4; the remaining
                        // three bytes are padding and are left as they were.
                        if (d)
                            std::memcpy(p, &depth, 4);
                        if (st)
                            p[4] = stencil;
                        break;
                    default:
                        break;
                    }
                }
        }
    }

    // ---- Input assembler and shader resources ----
    void PSSetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView* const* views) override
    {
        Guard g(this, "PSSetShaderResources");
        g.Arg(0, start);
        g.Arg(1, n);
        if (start + n > D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT || (n && !views))
        {
            g.Fail();
            return;
        }
        for (UINT i = 0; i < n; ++i)
        {
            // The record takes the ids of the first four views in the call, counted from start;
            // the others are bound but not logged.
            if (i < 4)
                g.Id(i, views[i]);
            Bind(m_aStage[SHADER_PIXEL].m_apViews[start + i], views[i]);
        }
    }
    void IASetInputLayout(ID3D11InputLayout* l) override
    {
        Guard g(this, "IASetInputLayout");
        g.Id(0, l);
        Bind(m_pLayout, l);
    }
    void IASetIndexBuffer(ID3D11Buffer* b, DXGI_FORMAT f, UINT offset) override
    {
        Guard g(this, "IASetIndexBuffer");
        g.Id(0, b);
        g.Arg(0, f);
        g.Arg(1, offset);
        // The format matters only when there is a buffer, so a null buffer unbinds with whatever
        // format is passed. A refused call keeps the old buffer, format and offset together.
        if (b && f != DXGI_FORMAT_R16_UINT && f != DXGI_FORMAT_R32_UINT)
        {
            g.Fail();
            return;
        }
        Bind(m_pIndexBuffer, b);
        m_eIndexFormat = f;
        m_uIndexOffset = offset;
    }
    void IASetVertexBuffers(UINT start, UINT n, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override
    {
        Guard g(this, "IASetVertexBuffers");
        g.Arg(0, start);
        g.Arg(1, n);
        if (start + n > D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT || (n && (!buffers || !strides || !offsets)))
        {
            g.Fail();
            return;
        }
        for (UINT i = 0; i < n; ++i)
        {
            if (i < 4)
                g.Id(i, buffers[i]);
            // The first buffer's stride and offset stand for the call in the record.
            if (i == 0)
            {
                g.Arg(2, strides[0]);
                g.Arg(3, offsets[0]);
            }
            // Buffer, stride and offset share one slot index and must change together, since draws
            // hand the three arrays to the back end side by side.
            Bind(m_apVertexBuffers[start + i], buffers[i]);
            m_auStrides[start + i] = strides[i];
            m_auOffsets[start + i] = offsets[i];
        }
    }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY t) override
    {
        Guard g(this, "IASetPrimitiveTopology");
        g.Arg(0, t);
        m_eTopology = t;
    }
    void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* p) override
    {
        Guard g(this, "IAGetPrimitiveTopology");
        if (p)
            *p = m_eTopology;
    }

    // ---- Byte moves ----
    HRESULT Map(ID3D11Resource* r, UINT index, D3D11_MAP type, UINT flags, D3D11_MAPPED_SUBRESOURCE* out) override
    {
        Guard g(this, "Map");
        g.Id(0, r);
        g.Arg(0, index);
        g.Arg(1, type);
        g.Arg(2, flags);
        // Zeroed before the checks, so a failed Map leaves the caller with a null pData.
        if (out)
            *out = D3D11_MAPPED_SUBRESOURCE{};
        ResourceData* data = r ? DataOf(r) : nullptr;
        if (!data || index >= data->m_vSubresources.size() || !out)
            return g.Result(E_INVALIDARG);
        Subresource& sub = data->m_vSubresources[index];
        // A subresource can be mapped once at a time; other subresources of the same resource are
        // not affected.
        bool ok = !sub.m_bMapped;
        const bool read = type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE;
        const bool write = type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE;
        switch (data->m_eUsage)
        {
        case D3D11_USAGE_DYNAMIC:
            // Dynamic resources are write-only here: discard works for buffers and textures,
            // no-overwrite for buffers alone, and plain read or write maps are refused.
            ok = ok && (data->m_uCpuAccess & D3D11_CPU_ACCESS_WRITE) &&
                 (type == D3D11_MAP_WRITE_DISCARD ||
                  (type == D3D11_MAP_WRITE_NO_OVERWRITE && data->m_eDimension == D3D11_RESOURCE_DIMENSION_BUFFER));
            break;
        case D3D11_USAGE_STAGING:
            // Staging resources take plain read, write or both, and each direction needs its
            // matching CPU access flag.
            ok = ok && (read || write) && (!read || (data->m_uCpuAccess & D3D11_CPU_ACCESS_READ)) &&
                 (!write || (data->m_uCpuAccess & D3D11_CPU_ACCESS_WRITE));
            break;
        // Default and immutable resources cannot be mapped.
        default:
            ok = false;
            break;
        }
        if (!ok)
            return g.Result(E_INVALIDARG);
        // Comes after the validation, so an injected failure hits just those calls that would have
        // succeeded, and before the mapped flag is set, so no Unmap is owed.
        const HRESULT injected = InjectedFailure("Map");
        if (FAILED(injected))
            return g.Result(injected);
        if (read && DropsTexels(*data))
            LogZeroReadBack(IdOf(r));
        // The two modes left out are write-only promises: the caller does not rely on reading the
        // contents, so the back end is not asked to prepare the CPU bytes.
        if (type != D3D11_MAP_WRITE_DISCARD && type != D3D11_MAP_WRITE_NO_OVERWRITE)
            if (Backend* backend = GetBackend())
                backend->BeforeCpuAccess(*data);
        sub.m_bMapped = true;
        // The caller gets the stored bytes themselves, not a copy. Writes land at once, and Unmap
        // has nothing to move.
        out->pData = sub.m_vBytes.data();
        out->RowPitch = sub.m_uRowPitch;
        // The size of one slice: a pitch of 256 with 64 rows gives 16384.
        out->DepthPitch = sub.m_uRowPitch * sub.m_uRowCount;
        return S_OK;
    }
    void Unmap(ID3D11Resource* r, UINT index) override
    {
        Guard g(this, "Unmap");
        g.Id(0, r);
        g.Arg(0, index);
        ResourceData* data = r ? DataOf(r) : nullptr;
        // Unmapping something that is not mapped is recorded as a failure and does not reach the
        // back end.
        if (!data || index >= data->m_vSubresources.size() || !data->m_vSubresources[index].m_bMapped)
        {
            g.Fail();
            return;
        }
        data->m_vSubresources[index].m_bMapped = false;
        // The map type is not kept, so the back end is told of a write after a read-only map as
        // well.
        if (Backend* backend = GetBackend())
            backend->AfterCpuWrite(*data);
    }
    void UpdateSubresource(ID3D11Resource* r, UINT index, const D3D11_BOX* box, const void* src, UINT rowPitch,
                           UINT depthPitch) override
    {
        Guard g(this, "UpdateSubresource");
        g.Id(0, r);
        g.Arg(0, index);
        g.Arg(1, rowPitch);
        g.Arg(2, depthPitch);
        ResourceData* data = r ? DataOf(r) : nullptr;
        // Updates go to default-usage, single-sampled resources without a depth-stencil binding;
        // the other usages are written through Map or not at all.
        if (!data || !src || index >= data->m_vSubresources.size() || data->m_eUsage != D3D11_USAGE_DEFAULT ||
            data->m_uSampleCount > 1 || (data->m_uBindFlags & D3D11_BIND_DEPTH_STENCIL))
        {
            g.Fail();
            return;
        }
        // A back end that keeps no texels takes the update as recorded.
        if (DropsTexels(*data))
            return;
        Subresource& sub = data->m_vSubresources[index];
        D3D11_BOX whole{0, 0, 0, sub.m_uWidth, sub.m_uHeight, sub.m_uDepth};
        Backend* backend = GetBackend();
        if (backend)
            backend->BeforeCpuAccess(*data);
        // CopyRect checks the box and the pitches before it writes, so on failure the bytes are
        // unchanged and the back end is not told of a write.
        if (!CopyRect(sub, data->m_eFormat, box ? *box : whole, static_cast<const uint8_t*>(src), rowPitch, depthPitch))
            g.Fail();
        else if (backend)
            backend->AfterCpuWrite(*data);
    }
    void CopyResource(ID3D11Resource* dst, ID3D11Resource* src) override
    {
        Guard g(this, "CopyResource");
        g.Id(0, dst);
        g.Id(1, src);
        ResourceData* d = dst ? DataOf(dst) : nullptr;
        ResourceData* s = src ? DataOf(src) : nullptr;
        // Both sides must agree in dimension, subresource count, sample count and format family.
        // Copying a resource onto itself, into an immutable one, or with either side mapped is
        // refused.
        if (!d || !s || d == s || d->m_eUsage == D3D11_USAGE_IMMUTABLE || d->m_eDimension != s->m_eDimension ||
            d->m_vSubresources.size() != s->m_vSubresources.size() || d->m_uSampleCount != s->m_uSampleCount ||
            !SameFamily(d->m_eFormat, s->m_eFormat) || AnyMapped(*d) || AnyMapped(*s))
        {
            g.Fail();
            return;
        }
        // Sizes are compared for every subresource before the first byte moves, so a mismatch in a
        // late mip cannot leave a half-copied destination.
        for (size_t i = 0; i < d->m_vSubresources.size(); ++i)
            if (d->m_vSubresources[i].m_vBytes.size() != s->m_vSubresources[i].m_vBytes.size())
            {
                g.Fail();
                return;
            }
        Backend* backend = GetBackend();
        // A back end that holds both on the GPU copies there: no read-back, no upload.
        if (backend && backend->CopyOnGpu(*d, *s))
            return;
        // Just the source is prepared for reading, as every byte of the destination is about to be
        // replaced.
        if (backend)
            backend->BeforeCpuAccess(*s);
        for (size_t i = 0; i < d->m_vSubresources.size(); ++i)
            d->m_vSubresources[i].m_vBytes = s->m_vSubresources[i].m_vBytes;
        if (backend)
            backend->AfterCpuWrite(*d);
    }
    void CopySubresourceRegion(ID3D11Resource* dst, UINT di, UINT x, UINT y, UINT z, ID3D11Resource* src, UINT si,
                               const D3D11_BOX* box) override
    {
        Guard g(this, "CopySubresourceRegion");
        g.Id(0, dst);
        g.Id(1, src);
        g.Arg(0, di);
        g.Arg(1, x);
        g.Arg(2, y);
        g.Arg(3, z);
        g.Arg(4, si);
        ResourceData* d = dst ? DataOf(dst) : nullptr;
        ResourceData* s = src ? DataOf(src) : nullptr;
        // Copies within one resource are allowed between different subresources. The mapped test
        // covers the two subresources involved, not the whole resources.
        if (!d || !s || di >= d->m_vSubresources.size() || si >= s->m_vSubresources.size() ||
            d->m_eUsage == D3D11_USAGE_IMMUTABLE || d->m_eDimension != s->m_eDimension ||
            d->m_eDimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D || !SameFamily(d->m_eFormat, s->m_eFormat) ||
            d->m_uSampleCount > 1 || s->m_uSampleCount > 1 || d->m_vSubresources[di].m_bMapped ||
            s->m_vSubresources[si].m_bMapped || (d == s && di == si))
        {
            g.Fail();
            return;
        }
        const Subresource& ss = s->m_vSubresources[si];
        // Without a box the whole source subresource is copied. Volumes were refused above, so one
        // slice is enough.
        D3D11_BOX whole{0, 0, 0, ss.m_uWidth, ss.m_uHeight, 1};
        const D3D11_BOX b = box ? *box : whole;
        if (b.right > ss.m_uWidth || b.bottom > ss.m_uHeight || b.left >= b.right || b.top >= b.bottom)
        {
            // An empty or outside box copies nothing (Direct3D ignores it).
            g.Fail();
            return;
        }
        // Source bytes at the box origin, read through the source pitch.
        const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(s->m_eFormat);
        // Block formats count in 4x4 blocks: with a pitch of 256 and 16-byte blocks, left 8 and
        // top 4 give 256 + 2 * 16 = 288. For a 32-bit format, left 3 and top 2 give 512 + 12 =
        // 524. Buffers use left as a byte offset.
        size_t offset = 0;
        if (s->m_eDimension == D3D11_RESOURCE_DIMENSION_BUFFER)
            offset = b.left;
        else if (info->m_uBlockBytes)
            offset = (size_t)(b.top / 4) * ss.m_uRowPitch + (size_t)(b.left / 4) * info->m_uBlockBytes;
        else
            offset = (size_t)b.top * ss.m_uRowPitch + (size_t)b.left * info->m_uBitsPerPixel / 8;
        // The target has the source box's size, moved to x, y. It is not compared with the
        // destination here; CopyRect does that.
        D3D11_BOX target{x, y, 0, x + (b.right - b.left), y + (b.bottom - b.top), 1};
        if (DropsTexels(*d))
            return;
        Backend* backend = GetBackend();
        if (backend)
        {
            // The destination is prepared too, because a partial copy keeps the texels around the
            // box and these must be current in the CPU bytes.
            backend->BeforeCpuAccess(*s);
            backend->BeforeCpuAccess(*d);
        }
        // A slice pitch of 0 is enough, since CopyRect looks at it only when more than one slice
        // is copied.
        if (!CopyRect(d->m_vSubresources[di], d->m_eFormat, target, ss.m_vBytes.data() + offset, ss.m_uRowPitch, 0))
            g.Fail();
        else if (backend)
            backend->AfterCpuWrite(*d);
    }
    void ResolveSubresource(ID3D11Resource* dst, UINT di, ID3D11Resource* src, UINT si, DXGI_FORMAT f) override
    {
        Guard g(this, "ResolveSubresource");
        g.Id(0, dst);
        g.Id(1, src);
        g.Arg(0, di);
        g.Arg(1, si);
        g.Arg(2, f);
        ResourceData* d = dst ? DataOf(dst) : nullptr;
        ResourceData* s = src ? DataOf(src) : nullptr;
        // Multisampled data is held as one sample, so a resolve is a copy; a single-sampled
        // source is tolerated as a copy too (the engine resolves unconditionally).
        if (!d || !s || di >= d->m_vSubresources.size() || si >= s->m_vSubresources.size() || d->m_uSampleCount > 1 ||
            d->m_eDimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D || !SameFamily(d->m_eFormat, f) ||
            !SameFamily(s->m_eFormat, f) ||
            d->m_vSubresources[di].m_vBytes.size() != s->m_vSubresources[si].m_vBytes.size())
        {
            g.Fail();
            return;
        }
        if (DropsTexels(*d))
            return;
        Backend* backend = GetBackend();
        // ResolveOnGpu takes whole resources and no indices, so it is offered the work only if
        // each side has a single subresource.
        if (backend && d->m_vSubresources.size() == 1 && s->m_vSubresources.size() == 1 &&
            backend->ResolveOnGpu(*d, *s))
            return;
        if (backend)
        {
            // The destination may have other subresources that this copy leaves alone, so its CPU
            // bytes are brought up to date before the write is reported.
            backend->BeforeCpuAccess(*s);
            backend->BeforeCpuAccess(*d);
        }
        d->m_vSubresources[di].m_vBytes = s->m_vSubresources[si].m_vBytes;
        if (backend)
            backend->AfterCpuWrite(*d);
    }
    void SetResourceMinLOD(ID3D11Resource* r, float lod) override
    {
        Guard g(this, "SetResourceMinLOD");
        g.Id(0, r);
        // Logged in thousandths of a mip level: 1.5 is recorded as 1500.
        g.Arg(0, (int64_t)std::lround(lod * 1000.f));
        if (ResourceData* data = r ? DataOf(r) : nullptr)
            data->m_fMinLod = lod;
        else
            g.Fail();
    }

    // ---- Draws ----
    void Draw(UINT count, UINT start) override { DrawCall("Draw", {count, start}); }
    void DrawAuto() override { DrawCall("DrawAuto", {}); }
    void DrawIndexed(UINT count, UINT start, int32_t base) override { DrawCall("DrawIndexed", {count, start, base}); }
    void DrawIndexedInstanced(UINT count, UINT instances, UINT start, int32_t base, UINT startInstance) override
    {
        DrawCall("DrawIndexedInstanced", {count, instances, start, base, startInstance});
    }
    // For indirect draws the counts live in the argument buffer, so the record holds the buffer's
    // id and the byte offset instead.
    void DrawIndexedInstancedIndirect(ID3D11Buffer* args, UINT offset) override
    {
        DrawCall("DrawIndexedInstancedIndirect", {offset}, args);
    }
    void DrawInstanced(UINT count, UINT instances, UINT start, UINT startInstance) override
    {
        DrawCall("DrawInstanced", {count, instances, start, startInstance});
    }
    void DrawInstancedIndirect(ID3D11Buffer* args, UINT offset) override
    {
        DrawCall("DrawInstancedIndirect", {offset}, args);
    }

private:
    // While recording is on: marks the context busy for one call (two threads inside at once
    // raise the shared flag) and writes the call's record when it ends.
    class Guard
    {
    public:
        // The recording flag is read once and kept for the Guard's lifetime. If logging is
        // switched during a call, the destructor still undoes exactly what the constructor did and
        // the inside count stays balanced.
        Guard(ContextImpl* c, const char* name)
            : m_pContext(c)
            , m_bRecording(GetState().m_bLogCalls.load(std::memory_order_relaxed))
        {
            // fetch_add returns the count before the increment, so a non-zero value means another
            // Guard is open. One guarded method must therefore not call another on the same
            // context, or a single thread would raise the flag.
            if (m_bRecording && c->m_iInside.fetch_add(1, std::memory_order_acq_rel) != 0)
                GetState().m_bContextShared = true;
            m_Call.m_pCall = name;
            m_Call.m_uObject = c->TfId();
        }
        ~Guard()
        {
            if (!m_bRecording)
                return;
            // The record is written on the way out, when the arguments and result are filled in,
            // and before this call stops counting as inside.
            Log(m_Call);
            m_pContext->m_iInside.fetch_sub(1, std::memory_order_acq_rel);
        }
        // The index is not checked. Callers here use up to five arguments, indices 0 to 4.
        void Arg(int i, int64_t v) { m_Call.m_aArgs[i] = v; }
        void Id(int i, const IUnknown* o) { m_Call.m_aIds[i] = IdOf(o); }
        // Marks the record alone; a void call has no other way to report a refusal. Methods
        // returning an HRESULT use Result, which stores the code and passes it back.
        void Fail() { m_Call.m_Result = E_INVALIDARG; }
        HRESULT Result(HRESULT hr)
        {
            m_Call.m_Result = hr;
            return hr;
        }
        tfD3D11Call& Call() { return m_Call; }

    private:
        ContextImpl* m_pContext;
        bool m_bRecording;
        tfD3D11Call m_Call;
    };

    // Shared body of the draw entry points: logs the arguments in the order given, adds a snapshot
    // of the key bindings, and hands the full state to the back end if there is one.
    void DrawCall(const char* name, std::initializer_list<int64_t> args, ID3D11Buffer* argsBuffer = nullptr)
    {
        Guard g(this, name);
        int i = 0;
        for (int64_t a : args)
            g.Arg(i++, a);
        g.Id(0, argsBuffer);
        tfD3D11Call& c = g.Call();
        // Ids and the topology are copied by value, so the record still describes this draw after
        // the bindings change.
        c.m_uTopology = m_eTopology;
        c.m_uInputLayout = IdOf(m_pLayout);
        c.m_uIndexBuffer = IdOf(m_pIndexBuffer);
        c.m_uVertexBuffer0 = IdOf(m_apVertexBuffers[0]);
        c.m_uRenderTarget0 = IdOf(m_apRtv[0]);
        c.m_uDepthStencil = IdOf(m_pDsv);
        c.m_pTechnique = m_pTechnique;
        if (Backend* backend = GetBackend())
        {
            // The state points into this context's own arrays and adds no references. It describes
            // the bindings during the call and must not be kept after it.
            PipelineState p;
            p.m_pViewports = m_vViewports.data();
            p.m_uViewports = (UINT)m_vViewports.size();
            p.m_pScissors = m_vScissors.data();
            p.m_uScissors = (UINT)m_vScissors.size();
            p.m_ppTargets = m_apRtv;
            p.m_pDepth = m_pDsv;
            p.m_ppVertexBuffers = m_apVertexBuffers;
            p.m_pStrides = m_auStrides;
            p.m_pOffsets = m_auOffsets;
            p.m_pIndexBuffer = m_pIndexBuffer;
            p.m_eIndexFormat = m_eIndexFormat;
            p.m_uIndexOffset = m_uIndexOffset;
            p.m_pLayout = m_pLayout;
            p.m_eTopology = m_eTopology;
            p.m_pRasterizer = m_pRasterizer;
            p.m_pBlend = m_pBlend;
            p.m_pBlendFactor = m_afBlendFactor;
            p.m_uSampleMask = m_uSampleMask;
            p.m_pDepthState = m_pDepthState;
            p.m_uStencilRef = m_uStencilRef;
            p.m_pVertexShader = m_pVs;
            p.m_pPixelShader = m_pPs;
            p.m_pGeometryShader = m_pGs;
            // Stages keep the order of m_aStage, which the setters index with the SHADER_
            // constants.
            for (int st = 0; st < 3; ++st)
                p.m_aStages[st] =
                    StageState{m_aStage[st].m_apViews, m_aStage[st].m_apSamplers, m_aStage[st].m_apBuffers};
            // Runs while the Guard is open, so the draw reaches the back end before its record is
            // logged.
            backend->Draw(c, p);
        }
    }

    // ---- Shader stages ----
    template <class T>
    void SetShader(const char* name, T*& slot, T* shader, UINT instances)
    {
        Guard g(this, name);
        g.Id(0, shader);
        // The class instance count is logged and has no other effect; the public setters drop the
        // instance array itself.
        g.Arg(0, instances);
        // Every shader change also clears the pass name, even when the same shader is set again.
        // Code applying a named pass has to call SetTechnique after its shaders.
        Bind(slot, shader);
        // A shader set directly is no longer the named pass's.
        m_pTechnique = nullptr;
    }
    void SetBuffers(const char* name, int stage, UINT start, UINT n, ID3D11Buffer* const* buffers)
    {
        Guard g(this, name);
        g.Arg(0, start);
        g.Arg(1, n);
        // Testing start first and then comparing n with the remaining slots avoids an unsigned sum
        // that could wrap. With 14 slots, start 12 and n 4 is refused because 4 > 2.
        if (start > D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT ||
            n > D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT - start || (n && !buffers))
        {
            g.Fail();
            return;
        }
        for (UINT i = 0; i < n; ++i)
        {
            if (i < 4)
                g.Id(i, buffers[i]);
            ResourceData* d = buffers[i] ? DataOf(buffers[i]) : nullptr;
            // The buffer must have been created with the constant-buffer flag. A bad entry empties
            // its own slot and marks the record as failed, while the other entries in the call are
            // still bound.
            if (buffers[i] && (!d || !(d->m_uBindFlags & D3D11_BIND_CONSTANT_BUFFER)))
            {
                g.Fail(); // Direct3D binds nothing in that slot
                Bind(m_aStage[stage].m_apBuffers[start + i], (ID3D11Buffer*)nullptr);
                continue;
            }
            Bind(m_aStage[stage].m_apBuffers[start + i], buffers[i]);
        }
    }
    void SetViews(const char* name, int stage, UINT start, UINT n, ID3D11ShaderResourceView* const* views)
    {
        Guard g(this, name);
        g.Arg(0, start);
        g.Arg(1, n);
        // Same wrap-free range test as for constant buffers. A refused call changes no slot, and a
        // null entry inside an accepted one unbinds its slot.
        if (start > D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ||
            n > D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT - start || (n && !views))
        {
            g.Fail();
            return;
        }
        for (UINT i = 0; i < n; ++i)
        {
            if (i < 4)
                g.Id(i, views[i]);
            Bind(m_aStage[stage].m_apViews[start + i], views[i]);
        }
    }
    void SetSamplers(const char* name, int stage, UINT start, UINT n, ID3D11SamplerState* const* samplers)
    {
        Guard g(this, name);
        g.Arg(0, start);
        g.Arg(1, n);
        if (start > D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT || n > D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT - start ||
            (n && !samplers))
        {
            g.Fail();
            return;
        }
        for (UINT i = 0; i < n; ++i)
        {
            if (i < 4)
                g.Id(i, samplers[i]);
            Bind(m_aStage[stage].m_apSamplers[start + i], samplers[i]);
        }
    }

public:
    void VSSetShader(ID3D11VertexShader* s, ID3D11ClassInstance* const*, UINT n) override
    {
        SetShader("VSSetShader", m_pVs, s, n);
    }
    void PSSetShader(ID3D11PixelShader* s, ID3D11ClassInstance* const*, UINT n) override
    {
        SetShader("PSSetShader", m_pPs, s, n);
    }
    void GSSetShader(ID3D11GeometryShader* s, ID3D11ClassInstance* const*, UINT n) override
    {
        SetShader("GSSetShader", m_pGs, s, n);
    }
    void VSSetConstantBuffers(UINT start, UINT n, ID3D11Buffer* const* b) override
    {
        SetBuffers("VSSetConstantBuffers", SHADER_VERTEX, start, n, b);
    }
    void PSSetConstantBuffers(UINT start, UINT n, ID3D11Buffer* const* b) override
    {
        SetBuffers("PSSetConstantBuffers", SHADER_PIXEL, start, n, b);
    }
    void GSSetConstantBuffers(UINT start, UINT n, ID3D11Buffer* const* b) override
    {
        SetBuffers("GSSetConstantBuffers", SHADER_GEOMETRY, start, n, b);
    }
    void VSSetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView* const* v) override
    {
        SetViews("VSSetShaderResources", SHADER_VERTEX, start, n, v);
    }
    void VSSetSamplers(UINT start, UINT n, ID3D11SamplerState* const* s) override
    {
        SetSamplers("VSSetSamplers", SHADER_VERTEX, start, n, s);
    }
    void PSSetSamplers(UINT start, UINT n, ID3D11SamplerState* const* s) override
    {
        SetSamplers("PSSetSamplers", SHADER_PIXEL, start, n, s);
    }
    void RSSetScissorRects(UINT n, const D3D11_RECT* rects) override
    {
        Guard g(this, "RSSetScissorRects");
        g.Arg(0, n);
        // Follows the viewport rules: sixteen at most, the whole list is replaced, and a count of
        // zero empties it.
        if (n > 16 || (n && !rects))
        {
            g.Fail();
            return;
        }
        m_vScissors.assign(rects, rects + n);
        if (n)
        {
            g.Arg(1, rects[0].left);
            g.Arg(2, rects[0].top);
            g.Arg(3, rects[0].right);
            g.Arg(4, rects[0].bottom);
        }
    }

private:
    // Copies a rectangle of texels (blocks for BC formats) from rows at srcPitch into the subresource.
    // Copies a box of texels in; a volume's box also names its slices (front to back), read
    // srcDepthPitch apart. Single-slice resources ignore front and back.
    static bool CopyRect(Subresource& dst, DXGI_FORMAT format, const D3D11_BOX& box, const uint8_t* src, UINT srcPitch,
                         UINT srcDepthPitch)
    {
        // The box must be non-empty and lie inside the destination; false means nothing was
        // written.
        if (box.right > dst.m_uWidth || box.bottom > dst.m_uHeight || box.left >= box.right || box.top >= box.bottom)
            return false;
        if (format == DXGI_FORMAT_UNKNOWN) // buffer: bytes
        {
            // For a buffer, left and right are byte offsets and the pitches are not used, but top
            // and bottom still had to pass the test above.
            std::memcpy(dst.m_vBytes.data() + box.left, src, box.right - box.left);
            return true;
        }
        // A single-slice resource uses slice 0 whatever the box says, which is why callers may
        // leave front and back loosely set.
        UINT front = 0, back = 1;
        if (dst.m_uDepth > 1)
        {
            front = box.front;
            back = box.back;
            if (back > dst.m_uDepth || front >= back)
                return false;
        }
        const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
        UINT left = box.left, top = box.top, right = box.right, bottom = box.bottom;
        size_t unit = info->m_uBitsPerPixel / 8;
        // Turns texel edges into block edges, rounding the far edges up so that partly covered
        // blocks are copied whole: right 10 becomes 3 blocks, and a mip 2 texels wide still takes
        // one. Near edges round down, so they are expected to be multiples of 4.
        if (info->m_uBlockBytes)
        {
            left /= 4;
            top /= 4;
            right = (right + 3) / 4;
            bottom = (bottom + 3) / 4;
            unit = info->m_uBlockBytes;
        }
        const size_t rowBytes = (size_t)(right - left) * unit;
        // The source pitch must hold a full row, even if one row is copied. The slice pitch counts
        // only when there are several slices, and must then cover all the rows of one.
        if (srcPitch < rowBytes || (back - front > 1 && srcDepthPitch < (size_t)srcPitch * (bottom - top)))
            return false;
        const size_t slicePitch = (size_t)dst.m_uRowPitch * dst.m_uRowCount;
        // Destination offsets count from the start of the subresource, source offsets from the
        // box's own corner, so src must point at the first texel to copy.
        for (UINT z = front; z < back; ++z)
            for (UINT row = top; row < bottom; ++row)
                std::memcpy(dst.m_vBytes.data() + z * slicePitch + (size_t)row * dst.m_uRowPitch + left * unit,
                            src + (size_t)(z - front) * srcDepthPitch + (size_t)(row - top) * srcPitch, rowBytes);
        return true;
    }

    // Drops every reference the context holds and puts viewports, scissors, topology, blend
    // factor, sample mask and stencil reference back to their initial values. ClearState and the
    // destructor share it, so a new bound slot has to be added here or its reference leaks.
    void Unbind()
    {
        // The loops take the slots by reference so that Bind nulls the real ones. The casts are
        // needed because a bare nullptr gives the template no type to deduce.
        for (auto& v : m_apRtv)
            Bind(v, (ID3D11RenderTargetView*)nullptr);
        for (auto& st : m_aStage)
        {
            for (auto& v : st.m_apViews)
                Bind(v, (ID3D11ShaderResourceView*)nullptr);
            for (auto& v : st.m_apSamplers)
                Bind(v, (ID3D11SamplerState*)nullptr);
            for (auto& v : st.m_apBuffers)
                Bind(v, (ID3D11Buffer*)nullptr);
        }
        Bind(m_pVs, (ID3D11VertexShader*)nullptr);
        Bind(m_pPs, (ID3D11PixelShader*)nullptr);
        Bind(m_pGs, (ID3D11GeometryShader*)nullptr);
        m_vScissors.clear();
        for (auto& b : m_apVertexBuffers)
            Bind(b, (ID3D11Buffer*)nullptr);
        Bind(m_pDsv, (ID3D11DepthStencilView*)nullptr);
        Bind(m_pRasterizer, (ID3D11RasterizerState*)nullptr);
        Bind(m_pBlend, (ID3D11BlendState*)nullptr);
        Bind(m_pDepthState, (ID3D11DepthStencilState*)nullptr);
        Bind(m_pLayout, (ID3D11InputLayout*)nullptr);
        Bind(m_pIndexBuffer, (ID3D11Buffer*)nullptr);
        m_vViewports.clear();
        m_eTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        for (float& f : m_afBlendFactor)
            f = 1.f;
        m_uSampleMask = 0xFFFFFFFFu;
        m_uStencilRef = 0;
    }

    // Private, so a context cannot be deleted through its own type. Bound objects are released
    // first, while the base part that Device() reads is still alive.
    ~ContextImpl() override
    {
        Unbind();
        ForgetContext(Device());
    }

    // Number of Guards now open on this context; it moves only for calls that are being recorded.
    std::atomic<int> m_iInside{0};
    std::vector<D3D11_VIEWPORT> m_vViewports;
    ID3D11RenderTargetView* m_apRtv[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    ID3D11DepthStencilView* m_pDsv = nullptr;
    // Bindings of one shader stage, each non-null pointer owning a reference.
    struct Stage
    {
        ID3D11ShaderResourceView* m_apViews[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
        ID3D11SamplerState* m_apSamplers[D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT] = {};
        ID3D11Buffer* m_apBuffers[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
    };
    // Indexed by SHADER_VERTEX, SHADER_PIXEL and SHADER_GEOMETRY; DrawCall and Unbind walk all
    // three.
    Stage m_aStage[3];
    ID3D11VertexShader* m_pVs = nullptr;
    ID3D11PixelShader* m_pPs = nullptr;
    ID3D11GeometryShader* m_pGs = nullptr;
    std::vector<D3D11_RECT> m_vScissors;
    // Strides and offsets are in bytes and run parallel to m_apVertexBuffers, slot by slot.
    UINT m_auStrides[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_auOffsets[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    ID3D11Buffer* m_apVertexBuffers[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    ID3D11Buffer* m_pIndexBuffer = nullptr;
    DXGI_FORMAT m_eIndexFormat = DXGI_FORMAT_UNKNOWN;
    UINT m_uIndexOffset = 0;
    ID3D11InputLayout* m_pLayout = nullptr;
    ID3D11RasterizerState* m_pRasterizer = nullptr;
    ID3D11BlendState* m_pBlend = nullptr;
    float m_afBlendFactor[4] = {1.f, 1.f, 1.f, 1.f};
    // All bits set, so that no sample is masked out by default.
    UINT m_uSampleMask = 0xFFFFFFFFu;
    ID3D11DepthStencilState* m_pDepthState = nullptr;
    UINT m_uStencilRef = 0;
    D3D11_PRIMITIVE_TOPOLOGY m_eTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    const char* m_pTechnique = nullptr; // interned, or null
    // Outlives m_pTechnique being cleared, so that returning to the same pass skips InternName.
    const char* m_pNamed = nullptr;     // the last name interned for this context
};

// Shared by all contexts and not owned: nothing here deletes it or guards it with a lock. Null
// means the work is done on the CPU bytes alone.
Backend* s_pBackend = nullptr;
} // namespace

ID3D11DeviceContext* NewContext(ID3D11Device* device) { return new ContextImpl(device); }

// Takes effect from the next GetBackend call. Resources destroyed later report to whichever back
// end is installed at that moment.
void SetBackend(Backend* backend) { s_pBackend = backend; }

Backend* GetBackend() { return s_pBackend; }

ResourceData::~ResourceData()
{
    // Just resources the back end attached data to are reported. This runs in the destructor's
    // body, before the members are destroyed, so the back end can still read them.
    if (m_pBackendData && s_pBackend)
        s_pBackend->ResourceGone(*this);
}
} // namespace tfD3D11

void tfD3D11SetTechnique(ID3D11DeviceContext* context, const char* name)
{
    // The cast yields null for a null context or another implementation of the interface, and the
    // call then does nothing.
    if (auto* impl = dynamic_cast<tfD3D11::ContextImpl*>(context))
        impl->SetTechnique(name);
}
