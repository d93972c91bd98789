// The stand-in device: buffers, 2D textures and volumes with real bytes, views over their
// subresources, state objects, input layouts and the debug layer.
#include "tfD3D11Internal.h"

namespace tfD3D11
{
namespace
{
// What every resource kind answers: its dimension, its description and its data.
template <class Interface, class Desc, D3D11_RESOURCE_DIMENSION Dimension>
class ResourceImpl : public DeviceChild<Interface>
{
public:
    // The description is copied, so the caller's struct may go once the constructor returns;
    // derived constructors may then adjust m_Desc without touching the caller's.
    ResourceImpl(ID3D11Device* device, const Desc& desc) : DeviceChild<Interface>(device), m_Desc(desc)
    {
        // Set here from the template argument, so m_Data and GetType cannot disagree; CreateView
        // reads it to tell buffers from textures.
        m_Data.m_eDimension = Dimension;
    }
    void GetType(D3D11_RESOURCE_DIMENSION* p) override
    {
        if (p)
            *p = Dimension;
    }
    // For textures this reports the real mip count even when the creator passed 0, because the
    // constructors write the resolved count back into m_Desc.
    void GetDesc(Desc* p) override
    {
        if (p)
            *p = m_Desc;
    }
    // Public because DataOf hands out its address; that pointer is good only while the resource
    // object lives.
    ResourceData m_Data;

protected:
    Desc m_Desc;
};

// A buffer is stored as a single subresource with one row of ByteWidth bytes. Its format, mip
// count and array size keep the ResourceData defaults (unknown, 1 and 1), which is what lets
// CreateView run the same range checks on buffers as on textures.
class BufferImpl final : public ResourceImpl<ID3D11Buffer, D3D11_BUFFER_DESC, D3D11_RESOURCE_DIMENSION_BUFFER>
{
public:
    BufferImpl(ID3D11Device* device, const D3D11_BUFFER_DESC& desc) : ResourceImpl(device, desc)
    {
        m_Data.m_eUsage = desc.Usage;
        m_Data.m_uBindFlags = desc.BindFlags;
        m_Data.m_uCpuAccess = desc.CPUAccessFlags;
        m_Data.m_uMiscFlags = desc.MiscFlags;
        Subresource sub;
        sub.m_uWidth = desc.ByteWidth;
        sub.m_uHeight = 1;
        sub.m_uRowPitch = desc.ByteWidth;
        sub.m_uRowCount = 1;
        // Zero fill gives a buffer made without initial data defined contents; CreateBuffer
        // overwrites all of it when data is given.
        sub.m_vBytes.assign(desc.ByteWidth, 0);
        m_Data.m_vSubresources.push_back(std::move(sub));
    }
};

// Lays out one Subresource per mip of each array slice. It checks nothing itself: sizes, format
// and mip count must have passed CreateTexture2D's tests or be known good to the caller of
// NewTexture2D.
class Texture2DImpl final
    : public ResourceImpl<ID3D11Texture2D, D3D11_TEXTURE2D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE2D>
{
public:
    Texture2DImpl(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc) : ResourceImpl(device, desc)
    {
        // Must come before the loops and the copy into m_Data: a count of 0 asks for the full
        // chain, and left at 0 it would create no subresources. A 256x64 texture gets 9 levels.
        if (m_Desc.MipLevels == 0)
            m_Desc.MipLevels = FullMipCount(desc.Width, desc.Height);
        ResourceData& d = m_Data;
        d.m_eUsage = desc.Usage;
        d.m_uBindFlags = desc.BindFlags;
        d.m_uCpuAccess = desc.CPUAccessFlags;
        d.m_uMiscFlags = desc.MiscFlags;
        d.m_eFormat = desc.Format;
        d.m_uMipLevels = m_Desc.MipLevels;
        d.m_uArraySize = desc.ArraySize;
        d.m_uSampleCount = desc.SampleDesc.Count;
        // Slices outside and mips inside gives the index order mip + slice * mips that the rest of
        // the code relies on. With 3 mips, slice 1 mip 2 lands at 2 + 1 * 3 = 5. Initial data
        // records are read in this order too.
        for (UINT slice = 0; slice < desc.ArraySize; ++slice)
            for (UINT mip = 0; mip < m_Desc.MipLevels; ++mip)
            {
                Subresource sub;
                // The shift reaches 0 on the shorter side of a non-square chain, so it is held at
                // 1. An 8x2 texture has levels 8x2, 4x1, 2x1 and 1x1.
                sub.m_uWidth = desc.Width >> mip ? desc.Width >> mip : 1;
                sub.m_uHeight = desc.Height >> mip ? desc.Height >> mip : 1;
                tfDxgiComputePitch(desc.Format, sub.m_uWidth, sub.m_uHeight, sub.m_uRowPitch, sub.m_uRowCount);
                // Rounds the pitch up to a multiple of 256: 100 becomes 256, 256 stays, 257
                // becomes 512. The switch is read as each level is laid out, so textures made
                // earlier keep their pitch. Code that walks the rows has to step by m_uRowPitch
                // and not by the width in bytes.
                if (GetState().m_bPadRowPitch.load())
                    sub.m_uRowPitch = (sub.m_uRowPitch + 255u) / 256u * 256u;
                // The cast must precede the multiplication. A 16384x16384 level at 16 bytes per
                // pixel has a pitch of 262144, and 262144 * 16384 is 2^32, which would wrap to 0
                // in 32 bits.
                sub.m_vBytes.assign((size_t)sub.m_uRowPitch * sub.m_uRowCount, 0);
                d.m_vSubresources.push_back(std::move(sub));
            }
    }
};

// A volume has one subresource per mip, holding all depth slices of that level one after another.
// There is no array size here, so the index is simply the mip.
class Texture3DImpl final
    : public ResourceImpl<ID3D11Texture3D, D3D11_TEXTURE3D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE3D>
{
public:
    Texture3DImpl(ID3D11Device* device, const D3D11_TEXTURE3D_DESC& desc) : ResourceImpl(device, desc)
    {
        // Depth takes part in the count: a 4x4x16 volume has 5 levels, where a 4x4 texture has 3.
        if (m_Desc.MipLevels == 0)
            m_Desc.MipLevels = FullMipCount(desc.Width, desc.Height, desc.Depth);
        ResourceData& d = m_Data;
        d.m_eUsage = desc.Usage;
        d.m_uBindFlags = desc.BindFlags;
        d.m_uCpuAccess = desc.CPUAccessFlags;
        d.m_uMiscFlags = desc.MiscFlags;
        d.m_eFormat = desc.Format;
        d.m_uMipLevels = m_Desc.MipLevels;
        for (UINT mip = 0; mip < m_Desc.MipLevels; ++mip)
        {
            Subresource sub;
            sub.m_uWidth = desc.Width >> mip ? desc.Width >> mip : 1;
            sub.m_uHeight = desc.Height >> mip ? desc.Height >> mip : 1;
            // Depth halves with each level like width and height, unlike the slice count of an
            // array, which is the same for each mip.
            sub.m_uDepth = desc.Depth >> mip ? desc.Depth >> mip : 1;
            tfDxgiComputePitch(desc.Format, sub.m_uWidth, sub.m_uHeight, sub.m_uRowPitch, sub.m_uRowCount);
            sub.m_vBytes.assign((size_t)sub.m_uRowPitch * sub.m_uRowCount * sub.m_uDepth, 0);
            d.m_vSubresources.push_back(std::move(sub));
        }
    }
};

// Copies one initial-data record into a subresource: rows at the source pitch, slices at the
// source slice pitch; false when the record is short of a row or a slice. Without copy the
// record is only checked (a back end that keeps no texels).
bool CopyInitialData(Subresource& dst, DXGI_FORMAT format, const D3D11_SUBRESOURCE_DATA& src, bool copy)
{
    // The bytes of a row, without the padding a padded pitch adds.
    UINT rowBytes = 0;
    UINT rows = 0;
    // The tight row size is worked out again from the format because dst.m_uRowPitch may be
    // padded; demanding or copying the padded size would read past the end of a tightly packed
    // source row.
    tfDxgiComputePitch(format, dst.m_uWidth, dst.m_uHeight, rowBytes, rows);
    // Larger source pitches are fine, smaller ones are refused. The slice pitch counts only when
    // there is more than one slice, so 2D callers may leave it 0. With a source pitch of 256 and
    // 64 rows, a volume level needs a slice pitch of at least 16384.
    if (!src.pSysMem || src.SysMemPitch < rowBytes ||
        (dst.m_uDepth > 1 && src.SysMemSlicePitch < (size_t)src.SysMemPitch * rows))
        return false;
    // Placed after the checks so that a back end without texels refuses the same bad records as
    // one that keeps them.
    if (!copy)
        return true;
    // Source and destination step by their own pitches; just rowBytes are copied per row, and any
    // padding in the destination stays zero.
    const size_t slicePitch = (size_t)dst.m_uRowPitch * dst.m_uRowCount;
    for (UINT z = 0; z < dst.m_uDepth; ++z)
        for (UINT row = 0; row < dst.m_uRowCount; ++row)
            std::memcpy(dst.m_vBytes.data() + z * slicePitch + (size_t)row * dst.m_uRowPitch,
                        static_cast<const uint8_t*>(src.pSysMem) + (size_t)z * src.SysMemSlicePitch +
                            (size_t)row * src.SysMemPitch,
                        rowBytes);
    return true;
}

// One class template serves the render target, depth stencil and shader resource views. The
// description it stores is the one CreateView has already resolved, so default counts have been
// replaced by real ones.
template <class Interface>
class ViewImpl final : public DeviceChild<Interface>
{
public:
    ViewImpl(ID3D11Device* device, ID3D11Resource* resource, const D3D11_VIEW_DESC& desc)
        : DeviceChild<Interface>(device)
    {
        m_Data.m_pResource = resource;
        // This reference keeps the resource alive as long as the view, even after the application
        // has released its own. The resource must not be null; CreateView has checked that before
        // it gets here.
        m_Data.m_pResource->AddRef();
        m_Data.m_Desc = desc;
    }
    void GetResource(ID3D11Resource** pp) override
    {
        if (!pp)
            return;
        // The caller receives a reference of its own and has to release it.
        m_Data.m_pResource->AddRef();
        *pp = m_Data.m_pResource;
    }
    void GetDesc(D3D11_VIEW_DESC* p) override
    {
        if (p)
            *p = m_Data.m_Desc;
    }
    ViewData m_Data;

private:
    // Gives back the reference taken in the constructor. The base destructor runs after this one,
    // so the view still holds its device while the resource may be destroyed.
    ~ViewImpl() override { m_Data.m_pResource->Release(); }
};

// Rasterizer, blend, depth stencil and sampler states differ only in interface and description, so
// a single immutable holder covers them. DescOf must name the same pair of template arguments to
// find the object again.
template <class Interface, class Desc>
class StateImpl final : public DeviceChild<Interface>
{
public:
    StateImpl(ID3D11Device* device, const Desc& desc) : DeviceChild<Interface>(device), m_Desc(desc) {}
    void GetDesc(Desc* p) override
    {
        if (p)
            *p = m_Desc;
    }
    // A reference into the object, valid only while the state object lives.
    const Desc& DescRef() const { return m_Desc; }

private:
    Desc m_Desc;
};

// Keeps its own copy of the elements and of their semantic names, since the caller's array and
// strings need not outlive the creation call.
class InputLayoutImpl final : public DeviceChild<ID3D11InputLayout>
{
public:
    InputLayoutImpl(ID3D11Device* device, const D3D11_INPUT_ELEMENT_DESC* elements, UINT count) : DeviceChild(device)
    {
        m_Data.m_vNames.reserve(count);
        for (UINT i = 0; i < count; ++i)
            m_Data.m_vNames.push_back(elements[i].SemanticName ? elements[i].SemanticName : "");
        // A second loop on purpose: the pointers are taken once m_vNames has reached its final
        // size. Adding a name later could move the strings, and short ones hold their characters
        // inside the string object, so the SemanticName pointers would dangle.
        for (UINT i = 0; i < count; ++i)
        {
            m_Data.m_vElements.push_back(elements[i]);
            m_Data.m_vElements.back().SemanticName = m_Data.m_vNames[i].c_str();
        }
    }
    // The elements point into m_vNames of this same object. A copy of the struct would still point
    // at the names here, so use it in place through LayoutDataOf.
    LayoutData m_Data;
};

// Holds the stage and a private copy of the bytecode, which is neither parsed nor checked here.
// The interface type makes each stage a separate class, which ShaderDataOf depends on.
template <class Interface>
class ShaderImpl final : public DeviceChild<Interface>
{
public:
    ShaderImpl(ID3D11Device* device, ShaderStage stage, const void* code, SIZE_T length)
        : DeviceChild<Interface>(device)
    {
        m_Data.m_eStage = stage;
        // Needs a non-null pointer and a valid length; CreateShader has refused the other cases.
        // The caller may free its buffer afterwards.
        m_Data.m_vCode.assign(static_cast<const uint8_t*>(code), static_cast<const uint8_t*>(code) + length);
    }
    ShaderData m_Data;
};

class DeviceImpl;

// A separate object for each QueryInterface call, not a part of the device. It holds the device,
// so a debug pointer still in use keeps the device alive.
class DebugImpl final : public RefCounted<ID3D11Debug>
{
public:
    explicit DebugImpl(ID3D11Device* device) : m_pDevice(device) { m_pDevice->AddRef(); }
    HRESULT ReportLiveDeviceObjects(D3D11_RLDO_FLAGS Flags) override
    {
        tfD3D11Call call;
        call.m_pCall = "ReportLiveDeviceObjects";
        call.m_uObject = TfId();
        // The report is one log record with the count of live objects in argument 0. The count
        // covers everything derived from RefCounted, so the device and this debug object are
        // themselves in it.
        call.m_aArgs[0] = GetState().m_iLive.load();
        call.m_aArgs[1] = Flags;
        Log(call);
        return S_OK;
    }

private:
    ~DebugImpl() override { m_pDevice->Release(); }
    ID3D11Device* m_pDevice;
};

// The common exit of the creation calls: it applies a failure injected for the call's name, stores
// the result and logs the record. Each path must go through it exactly once, as each pass adds a
// log entry, and m_pCall must be set before.
HRESULT Finish(tfD3D11Call& call, HRESULT hr)
{
    // Only a call that would succeed can be made to fail, so a bad argument keeps its own error
    // code. S_FALSE counts as success, so check-only calls can be failed as well.
    if (SUCCEEDED(hr))
    {
        const HRESULT injected = InjectedFailure(call.m_pCall);
        if (FAILED(injected))
            hr = injected;
    }
    call.m_Result = hr;
    Log(call);
    return hr;
}

// A format with no table entry, or with an entry of zero bits per pixel, is refused. When this
// returns true the format info is known to be non-null, which CreateTexture2D uses later.
bool FormatKnown(DXGI_FORMAT format)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
    return info && info->m_uBitsPerPixel != 0;
}

// The usage rules of creation shared by buffers and textures.
bool UsageAllowed(D3D11_USAGE usage, UINT bind, UINT cpu, bool hasData)
{
    // Immutable resources need their data now, since nothing may write them afterwards. Staging
    // resources need some CPU access and may not be bound at all.
    switch (usage)
    {
    case D3D11_USAGE_DEFAULT:
        return cpu == 0;
    case D3D11_USAGE_IMMUTABLE:
        return cpu == 0 && hasData;
    case D3D11_USAGE_DYNAMIC:
        // An equality and not a bit test: read and write access together is refused for dynamic
        // resources.
        return cpu == D3D11_CPU_ACCESS_WRITE && (bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)) == 0;
    case D3D11_USAGE_STAGING:
        return bind == 0 && cpu != 0;
    }
    // Reached for a usage value outside the enumeration, which callers can pass by a cast.
    return false;
}

// The creation methods share one order: start the log record, null the output, check the
// arguments, answer S_FALSE if there is no output pointer, then pass through Finish. Except for
// textures, the object is made only after Finish succeeds, so a failure leaves nothing to clean
// up. The new object's first reference goes to the caller.
class DeviceImpl final : public RefCounted<ID3D11Device>
{
public:
    explicit DeviceImpl(D3D_FEATURE_LEVEL level) : m_eLevel(level) {}

    void GetImmediateContext(ID3D11DeviceContext** pp) override
    {
        if (!pp)
            return;
        // A living context is shared and gets another reference. Otherwise a new one is made and
        // its pointer handed out without a further AddRef, because the device keeps no reference
        // of its own.
        if (m_pContext)
            m_pContext->AddRef();
        else
            m_pContext = NewContext(this);
        *pp = m_pContext;
    }
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_eLevel; }
    // Has to run as the context goes; without it the next GetImmediateContext would call AddRef on
    // a destroyed object.
    void ForgetContext() { m_pContext = nullptr; }

    HRESULT QueryInterface(TF_IID riid, void** ppv) override
    {
        if (!ppv)
            return E_INVALIDARG;
        *ppv = nullptr;
        // The debug layer is the sole interface answered here; the output is already null when any
        // other id is refused.
        if (riid != IID_ID3D11Debug)
            return E_NOINTERFACE;
        *ppv = static_cast<ID3D11Debug*>(new DebugImpl(this));
        return S_OK;
    }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInit,
                         ID3D11Buffer** ppBuffer) override
    {
        tfD3D11Call call;
        call.m_pCall = "CreateBuffer";
        call.m_uObject = TfId();
        if (ppBuffer)
            *ppBuffer = nullptr;
        if (!pDesc)
            return Finish(call, E_INVALIDARG);
        call.m_aArgs[0] = pDesc->ByteWidth;
        call.m_aArgs[1] = pDesc->Usage;
        call.m_aArgs[2] = pDesc->BindFlags;
        call.m_aArgs[3] = pDesc->CPUAccessFlags;
        // Constant buffers must be a multiple of 16 bytes: 20 is refused, 32 passes. An initial
        // data record without a pointer is an error and is not treated as no data.
        if (pDesc->ByteWidth == 0 ||
            !UsageAllowed(pDesc->Usage, pDesc->BindFlags, pDesc->CPUAccessFlags, pInit != nullptr) ||
            (pInit && !pInit->pSysMem) ||
            ((pDesc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && pDesc->ByteWidth % 16 != 0))
            return Finish(call, E_INVALIDARG);
        // A null output pointer asks for a check of the arguments alone, so the answer is S_FALSE
        // and nothing is allocated.
        if (!ppBuffer)
            return Finish(call, S_FALSE);
        HRESULT hr = Finish(call, S_OK);
        if (FAILED(hr))
            return hr;
        BufferImpl* buffer = new BufferImpl(this, *pDesc);
        // Reads ByteWidth bytes and ignores the record's pitches. Buffers keep their bytes under
        // every back end, so DropsTexels is not consulted.
        if (pInit)
            std::memcpy(buffer->m_Data.m_vSubresources[0].m_vBytes.data(), pInit->pSysMem, pDesc->ByteWidth);
        *ppBuffer = buffer;
        call.m_aIds[0] = buffer->TfId();
        return S_OK;
    }

    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInit,
                            ID3D11Texture2D** ppTexture) override
    {
        tfD3D11Call call;
        call.m_pCall = "CreateTexture2D";
        call.m_uObject = TfId();
        if (ppTexture)
            *ppTexture = nullptr;
        if (!pDesc)
            return Finish(call, E_INVALIDARG);
        const D3D11_TEXTURE2D_DESC& d = *pDesc;
        call.m_aArgs[0] = d.Width;
        call.m_aArgs[1] = d.Height;
        call.m_aArgs[2] = d.MipLevels;
        call.m_aArgs[3] = d.ArraySize;
        call.m_aArgs[4] = d.Format;
        call.m_aArgs[5] = d.SampleDesc.Count;
        const bool cube = (d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
        const bool multisampled = d.SampleDesc.Count > 1;
        // A mip count of 0 passes and means the full chain. The upper bound also keeps the shifts
        // in Texture2DImpl valid: 16384 allows 15 levels, so the largest shift is 14.
        bool ok = d.Width >= 1 && d.Height >= 1 && d.Width <= 16384 && d.Height <= 16384 && d.ArraySize >= 1 &&
                  d.ArraySize <= 2048 && FormatKnown(d.Format) && d.SampleDesc.Count >= 1 && d.SampleDesc.Count <= 32 &&
                  d.MipLevels <= FullMipCount(d.Width, d.Height) &&
                  UsageAllowed(d.Usage, d.BindFlags, d.CPUAccessFlags, pInit != nullptr);
        // Cube maps are arrays of six faces (or multiples), square.
        if (cube)
            ok = ok && d.ArraySize % 6 == 0 && d.Width == d.Height;
        // One level, no initial data and no CPU access for multisampled textures.
        if (multisampled)
            ok = ok && d.MipLevels == 1 && !pInit && d.Usage == D3D11_USAGE_DEFAULT && !cube;
        // The info may be null for an unknown format; the test of ok comes first below and keeps
        // it from being read in that case.
        const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(d.Format);
        if (ok && info->m_uBlockBytes && (d.BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)))
            ok = false;
        if (!ok)
            return Finish(call, E_INVALIDARG);
        if (!ppTexture)
            return Finish(call, S_FALSE);
        // FinishTexture takes over the new texture's only reference and either hands it out or
        // releases it.
        return FinishTexture(call, new Texture2DImpl(this, d), d.Format, pInit, ppTexture);
    }

    // Fills a new texture from its initial data (one record per subresource) and hands it out,
    // or releases it when a record is short or the call fails.
    template <class Impl, class Interface>
    HRESULT FinishTexture(tfD3D11Call& call, Impl* texture, DXGI_FORMAT format, const D3D11_SUBRESOURCE_DATA* pInit,
                          Interface** ppTexture)
    {
        std::vector<Subresource>& subs = texture->m_Data.m_vSubresources;
        // Without texels the records are still checked, but no bytes are copied.
        const bool copy = !DropsTexels(texture->m_Data);
        // pInit must have as many records as there are subresources, counted after a mip count of
        // 0 is resolved. A 4x4 array of 2 slices with 0 mips needs 3 * 2 = 6.
        for (size_t i = 0; pInit && i < subs.size(); ++i)
            if (!CopyInitialData(subs[i], format, pInit[i], copy))
            {
                // This is the sole reference, so the partly filled texture is destroyed here and
                // gives back its hold on the device.
                texture->Release();
                return Finish(call, E_INVALIDARG);
            }
        // Comes after the copy so that a short record is logged once, as E_INVALIDARG. The price
        // is that an injected failure finds a finished texture, which must be released.
        const HRESULT hr = Finish(call, S_OK);
        if (FAILED(hr))
        {
            texture->Release();
            return hr;
        }
        *ppTexture = texture;
        return S_OK;
    }

    HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInit,
                            ID3D11Texture3D** ppTexture) override
    {
        tfD3D11Call call;
        call.m_pCall = "CreateTexture3D";
        call.m_uObject = TfId();
        if (ppTexture)
            *ppTexture = nullptr;
        if (!pDesc)
            return Finish(call, E_INVALIDARG);
        const D3D11_TEXTURE3D_DESC& d = *pDesc;
        call.m_aArgs[0] = d.Width;
        call.m_aArgs[1] = d.Height;
        call.m_aArgs[2] = d.Depth;
        call.m_aArgs[3] = d.MipLevels;
        call.m_aArgs[4] = d.Format;
        // Direct3D 11 volumes stop at 2048 on each side; the stand-in keeps them as shader resources.
        const bool ok = d.Width >= 1 && d.Height >= 1 && d.Depth >= 1 && d.Width <= 2048 && d.Height <= 2048 &&
                        d.Depth <= 2048 && FormatKnown(d.Format) &&
                        d.MipLevels <= FullMipCount(d.Width, d.Height, d.Depth) &&
                        !(d.BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)) &&
                        !(d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) &&
                        UsageAllowed(d.Usage, d.BindFlags, d.CPUAccessFlags, pInit != nullptr);
        if (!ok)
            return Finish(call, E_INVALIDARG);
        if (!ppTexture)
            return Finish(call, S_FALSE);
        // Initial data is one record per mip, and here the slice pitch matters for levels deeper
        // than one slice.
        return FinishTexture(call, new Texture3DImpl(this, d), d.Format, pInit, ppTexture);
    }

    // Resolves the defaults of a view description, checks the range against the resource, and
    // stores the resolved form in the view. bindFlag does double duty: the resource must have been
    // created with it, and it decides whether the view may span several mips.
    template <class Interface>
    HRESULT CreateView(const char* name, UINT bindFlag, ID3D11Resource* pResource, const D3D11_VIEW_DESC* pDesc,
                       Interface** ppView)
    {
        tfD3D11Call call;
        call.m_pCall = name;
        call.m_uObject = TfId();
        call.m_aIds[0] = IdOf(pResource);
        if (ppView)
            *ppView = nullptr;
        // DataOf gives null for a resource that was not made here, which is refused like a null
        // one.
        ResourceData* data = pResource ? DataOf(pResource) : nullptr;
        if (!data || !(data->m_uBindFlags & bindFlag))
            return Finish(call, E_INVALIDARG);
        D3D11_VIEW_DESC desc{};
        if (pDesc)
            desc = *pDesc;
        else
            desc.MipLevels = (UINT)-1;
        if (desc.Format == DXGI_FORMAT_UNKNOWN)
            desc.Format = data->m_eFormat;
        // Both 0 and -1 mean all levels from the first one on: 10 mips starting at 3 give 7. A
        // start past the end gives 0 and not a wrapped difference.
        if (desc.MipLevels == (UINT)-1 || desc.MipLevels == 0)
            desc.MipLevels = data->m_uMipLevels > desc.MostDetailedMip ? data->m_uMipLevels - desc.MostDetailedMip : 0;
        // Here 0 stands for the remaining slices; 6 slices starting at 2 give 4.
        if (desc.ArraySize == 0)
            desc.ArraySize = data->m_uArraySize > desc.FirstArraySlice ? data->m_uArraySize - desc.FirstArraySlice : 0;
        // Target and depth views address a single level. A start past the end is still caught
        // below: with 4 mips and a start of 4, 4 + 1 exceeds 4.
        if (bindFlag != D3D11_BIND_SHADER_RESOURCE)
            desc.MipLevels = 1;
        // Logged after the defaults are filled in, so the record shows what the view really
        // covers.
        call.m_aArgs[0] = desc.Format;
        call.m_aArgs[1] = desc.MostDetailedMip;
        call.m_aArgs[2] = desc.FirstArraySlice;
        call.m_aArgs[3] = desc.ArraySize;
        const tfDxgiFormatInfo* viewInfo = tfDxgiGetFormatInfo(desc.Format);
        const tfDxgiFormatInfo* resInfo = tfDxgiGetFormatInfo(data->m_eFormat);
        bool ok = desc.MipLevels >= 1 && desc.MostDetailedMip + desc.MipLevels <= data->m_uMipLevels &&
                  desc.ArraySize >= 1 && desc.FirstArraySlice + desc.ArraySize <= data->m_uArraySize;
        // Buffers are viewed as raw bytes; textures in their own typeless family.
        if (data->m_eDimension != D3D11_RESOURCE_DIMENSION_BUFFER)
            ok = ok && viewInfo && resInfo && viewInfo->m_uBitsPerPixel &&
                 (desc.Format == data->m_eFormat || viewInfo->m_eTypeless == resInfo->m_eTypeless);
        if (!ok)
            return Finish(call, E_INVALIDARG);
        if (!ppView)
            return Finish(call, S_FALSE);
        const HRESULT hr = Finish(call, S_OK);
        if (FAILED(hr))
            return hr;
        *ppView = new ViewImpl<Interface>(this, pResource, desc);
        return S_OK;
    }

    HRESULT CreateRenderTargetView(ID3D11Resource* r, const D3D11_VIEW_DESC* d, ID3D11RenderTargetView** pp) override
    {
        return CreateView("CreateRenderTargetView", D3D11_BIND_RENDER_TARGET, r, d, pp);
    }
    HRESULT CreateDepthStencilView(ID3D11Resource* r, const D3D11_VIEW_DESC* d, ID3D11DepthStencilView** pp) override
    {
        return CreateView("CreateDepthStencilView", D3D11_BIND_DEPTH_STENCIL, r, d, pp);
    }
    HRESULT CreateShaderResourceView(ID3D11Resource* r, const D3D11_VIEW_DESC* d,
                                     ID3D11ShaderResourceView** pp) override
    {
        return CreateView("CreateShaderResourceView", D3D11_BIND_SHADER_RESOURCE, r, d, pp);
    }

    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pElements, UINT count, const void* pCode, SIZE_T length,
                              ID3D11InputLayout** pp) override
    {
        tfD3D11Call call;
        call.m_pCall = "CreateInputLayout";
        call.m_uObject = TfId();
        call.m_aArgs[0] = count;
        call.m_aArgs[1] = (int64_t)length;
        if (pp)
            *pp = nullptr;
        // A layout with no elements is allowed, but shader bytecode is required even then; its
        // bytes are not compared with the elements.
        if ((count && !pElements) || count > 32 || !pCode || length == 0)
            return Finish(call, E_INVALIDARG);
        for (UINT i = 0; i < count; ++i)
            if (!pElements[i].SemanticName || pElements[i].InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT)
                return Finish(call, E_INVALIDARG);
        if (!pp)
            return Finish(call, S_FALSE);
        const HRESULT hr = Finish(call, S_OK);
        if (SUCCEEDED(hr))
            *pp = new InputLayoutImpl(this, pElements, count);
        return hr;
    }

    // Shared by the four state kinds. A null description is an error here, not a request for
    // default state.
    template <class Interface, class Desc>
    HRESULT CreateState(const char* name, const Desc* pDesc, Interface** pp)
    {
        tfD3D11Call call;
        call.m_pCall = name;
        call.m_uObject = TfId();
        if (pp)
            *pp = nullptr;
        if (!pDesc)
            return Finish(call, E_INVALIDARG);
        if (!pp)
            return Finish(call, S_FALSE);
        const HRESULT hr = Finish(call, S_OK);
        if (SUCCEEDED(hr))
            *pp = new StateImpl<Interface, Desc>(this, *pDesc);
        return hr;
    }
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* d, ID3D11RasterizerState** pp) override
    {
        // Dropping the local pointer sends a bad description down the null path of CreateState, so
        // it is refused and logged there. The range tests rely on the lowest and highest
        // enumerators being the ones named.
        if (d && (d->FillMode < D3D11_FILL_WIREFRAME || d->FillMode > D3D11_FILL_SOLID ||
                  d->CullMode < D3D11_CULL_NONE || d->CullMode > D3D11_CULL_BACK))
            d = nullptr;
        return CreateState("CreateRasterizerState", d, pp);
    }
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* d, ID3D11BlendState** pp) override
    {
        return CreateState("CreateBlendState", d, pp);
    }
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* d, ID3D11DepthStencilState** pp) override
    {
        return CreateState("CreateDepthStencilState", d, pp);
    }
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* d, ID3D11SamplerState** pp) override
    {
        return CreateState("CreateSamplerState", d, pp);
    }

    template <class Interface>
    HRESULT CreateShader(const char* name, ShaderStage stage, const void* code, SIZE_T length,
                         ID3D11ClassLinkage* linkage, Interface** pp)
    {
        tfD3D11Call call;
        call.m_pCall = name;
        call.m_uObject = TfId();
        call.m_aArgs[0] = (int64_t)length;
        if (pp)
            *pp = nullptr;
        // Class linkage is not supported, so it must be null. The size limit is 2^28 bytes, and
        // exactly that many still pass.
        if (!code || length == 0 || linkage || length > (SIZE_T(1) << 28))
            return Finish(call, E_INVALIDARG);
        if (!pp)
            return Finish(call, S_FALSE);
        const HRESULT hr = Finish(call, S_OK);
        if (SUCCEEDED(hr))
            *pp = new ShaderImpl<Interface>(this, stage, code, length);
        return hr;
    }
    HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                               ID3D11VertexShader** pp) override
    {
        return CreateShader("CreateVertexShader", SHADER_VERTEX, code, length, linkage, pp);
    }
    HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                              ID3D11PixelShader** pp) override
    {
        return CreateShader("CreatePixelShader", SHADER_PIXEL, code, length, linkage, pp);
    }
    HRESULT CreateGeometryShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                 ID3D11GeometryShader** pp) override
    {
        return CreateShader("CreateGeometryShader", SHADER_GEOMETRY, code, length, linkage, pp);
    }

private:
    D3D_FEATURE_LEVEL m_eLevel;
    ID3D11DeviceContext* m_pContext = nullptr; // weak: the context holds the device, not the reverse
};
} // namespace

UINT FullMipCount(UINT width, UINT height, UINT depth)
{
    // The longest side sets the length of the chain, as shorter sides stay at 1.
    UINT size = width > height ? width : height;
    size = size > depth ? size : depth;
    UINT count = 1;
    // Counts halvings down to 1: 300 goes 150, 75, 37, 18, 9, 4, 2, 1, so 8 steps and 9 levels. A
    // size of 0 skips the loop and gives 1.
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// The implementation classes are private to this source, so others reach the data through here. A
// null argument fails each cast and gives null. No reference is added, and a new resource kind
// needs its own branch.
ResourceData* DataOf(ID3D11Resource* resource)
{
    if (auto* b = dynamic_cast<BufferImpl*>(resource))
        return &b->m_Data;
    if (auto* t = dynamic_cast<Texture2DImpl*>(resource))
        return &t->m_Data;
    if (auto* v = dynamic_cast<Texture3DImpl*>(resource))
        return &v->m_Data;
    return nullptr;
}

// Each view kind is a separate instantiation with its own m_Data and no shared base that holds it,
// hence one cast per kind.
ViewData* ViewDataOf(ID3D11View* view)
{
    if (auto* v = dynamic_cast<ViewImpl<ID3D11RenderTargetView>*>(view))
        return &v->m_Data;
    if (auto* v = dynamic_cast<ViewImpl<ID3D11DepthStencilView>*>(view))
        return &v->m_Data;
    if (auto* v = dynamic_cast<ViewImpl<ID3D11ShaderResourceView>*>(view))
        return &v->m_Data;
    return nullptr;
}

// The same scheme for shaders; a new stage needs a branch here as well as a Create method.
ShaderData* ShaderDataOf(ID3D11DeviceChild* shader)
{
    if (auto* v = dynamic_cast<ShaderImpl<ID3D11VertexShader>*>(shader))
        return &v->m_Data;
    if (auto* p = dynamic_cast<ShaderImpl<ID3D11PixelShader>*>(shader))
        return &p->m_Data;
    if (auto* g = dynamic_cast<ShaderImpl<ID3D11GeometryShader>*>(shader))
        return &g->m_Data;
    return nullptr;
}

LayoutData* LayoutDataOf(ID3D11InputLayout* layout)
{
    auto* l = dynamic_cast<InputLayoutImpl*>(layout);
    return l ? &l->m_Data : nullptr;
}

// The description type cannot be deduced from the interface, so the callers below spell out both
// arguments. The pair must match the one CreateState used, or the cast fails and gives null.
template <class Interface, class Desc>
static const Desc* DescOf(Interface* state)
{
    auto* s = dynamic_cast<StateImpl<Interface, Desc>*>(state);
    return s ? &s->DescRef() : nullptr;
}
const D3D11_RASTERIZER_DESC* RasterizerDescOf(ID3D11RasterizerState* s)
{
    return DescOf<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>(s);
}
const D3D11_BLEND_DESC* BlendDescOf(ID3D11BlendState* s) { return DescOf<ID3D11BlendState, D3D11_BLEND_DESC>(s); }
const D3D11_DEPTH_STENCIL_DESC* DepthStencilDescOf(ID3D11DepthStencilState* s)
{
    return DescOf<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>(s);
}
const D3D11_SAMPLER_DESC* SamplerDescOf(ID3D11SamplerState* s)
{
    return DescOf<ID3D11SamplerState, D3D11_SAMPLER_DESC>(s);
}

// Goes past CreateTexture2D: no argument checks, no log record and no injected failure. The caller
// owns the one reference returned.
ID3D11Texture2D* NewTexture2D(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc)
{
    return new Texture2DImpl(device, desc);
}

ID3D11Device* NewDevice(D3D_FEATURE_LEVEL level) { return new DeviceImpl(level); }

// Clears the device's weak pointer and releases nothing. A null or foreign device is ignored.
void ForgetContext(ID3D11Device* device)
{
    if (auto* d = dynamic_cast<DeviceImpl*>(device))
        d->ForgetContext();
}
} // namespace tfD3D11
