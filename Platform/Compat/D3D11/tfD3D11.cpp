// Headless Direct3D 11 / DXGI: one adapter, one 1920x1080 output, objects in memory.
#include "tfD3D11.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "tfD3D11Internal.h"
#include "tfWin32Control.h"

namespace tfD3D11
{
// Built on first use, so callers in other source files do not depend on the order in which globals
// are initialised.
State& GetState()
{
    static State s_State;
    return s_State;
}

// Answers S_OK when no failure is set for the call. The atomic flag lets the normal case skip the
// mutex; the list itself is read only under the lock. Must not be called with m_Lock held, because
// a std::mutex cannot be locked twice by one thread.
HRESULT InjectedFailure(const char* call)
{
    State& s = GetState();
    if (!s.m_bAnyCallFails.load(std::memory_order_relaxed))
        return S_OK;
    std::lock_guard<std::mutex> lock(s.m_Lock);
    for (const auto& entry : s.m_vFailingCalls)
        if (entry.first == call)
            return entry.second;
    return S_OK;
}

// Keeps the latest 65536 calls in a ring and a running count for each name. Both store the name's
// pointer and not its text, so the name must stay valid until the log is cleared. Takes m_Lock, so
// callers must have let go of it.
void Log(const tfD3D11Call& call)
{
    enum : size_t
    {
        E_KEPT = 65536
    };
    State& s = GetState();
    if (!s.m_bLogCalls.load(std::memory_order_relaxed))
        return;
    // While the vector still grows, m_uLogNext equals its size and wraps to 0 exactly when it is
    // full. Call 65537 then overwrites slot 0, the oldest entry, and moves m_uLogNext to 1.
    std::lock_guard<std::mutex> lock(s.m_Lock);
    if (s.m_vLog.size() < E_KEPT)
        s.m_vLog.push_back(call);
    else
        s.m_vLog[s.m_uLogNext] = call;
    s.m_uLogNext = (s.m_uLogNext + 1) % E_KEPT;
    ++s.m_uLogTotal;
    // Counts by name: names are literals, so the pointer is enough most of the time; the
    // names are compared only when no pointer matches.
    for (auto& entry : s.m_vCallCounts)
        if (entry.first == call.m_pCall)
        {
            ++entry.second;
            return;
        }
    // The same text can live at different addresses, for example as literals in two source files.
    // Without this second pass one name would be counted in two entries.
    for (auto& entry : s.m_vCallCounts)
        if (std::strcmp(entry.first, call.m_pCall) == 0)
        {
            ++entry.second;
            return;
        }
    s.m_vCallCounts.emplace_back(call.m_pCall, 1);
}

// Gives a name built at run time a lasting address, as the log needs. Equal texts return the same
// pointer, so the quick pointer match in Log also works for them.
const char* InternName(const char* name)
{
    if (!name)
        return nullptr;
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    return s.m_Names.emplace(name).first->c_str();
}
} // namespace tfD3D11

namespace
{
using namespace tfD3D11;

State& StateRef() { return GetState(); }

// The loop does not check the size of m_aArgs, so the list given must fit it; the longest one
// passed here has five values, from ResizeBuffers.
void LogResult(const char* name, const IUnknown* object, HRESULT hr, std::initializer_list<int64_t> args = {})
{
    tfD3D11Call call;
    call.m_pCall = name;
    call.m_uObject = IdOf(object);
    call.m_Result = hr;
    int i = 0;
    for (int64_t a : args)
        call.m_aArgs[i++] = a;
    Log(call);
}

// Applies an injected failure to a result about to be answered, and logs it.
HRESULT Answer(const char* name, const IUnknown* object, HRESULT hr, std::initializer_list<int64_t> args = {})
{
    // Only a success can be replaced. A call that already fails keeps its own code, so an injected
    // E_FAIL does not hide the DXGI_ERROR_NOT_FOUND that ends an enumeration.
    if (SUCCEEDED(hr))
    {
        const HRESULT injected = InjectedFailure(name);
        if (FAILED(injected))
            hr = injected;
    }
    LogResult(name, object, hr, args);
    return hr;
}

// The listed sizes; every mode is progressive.
struct ModeSize
{
    UINT m_uWidth;
    UINT m_uHeight;
    UINT m_uHz;
};
// Must stay sorted with the largest size last, because BuildModeList takes the last entry as the
// desktop's. A size may appear more than once with different rates.
const ModeSize s_ModeSizes[] = {
    {640, 480, 60},   {800, 600, 60},  {800, 600, 75},  {1024, 768, 60},  {1280, 720, 60},
    {1280, 1024, 60}, {1366, 768, 60}, {1600, 900, 60}, {1920, 1080, 50}, {1920, 1080, 60},
};

bool IsListedFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB ||
           format == DXGI_FORMAT_B8G8R8A8_UNORM;
}

// The sizes listed: the display's modes when windows are on a display (smallest first, as
// DXGI lists them), else the built-in ones; the largest is the desktop's.
std::vector<ModeSize> ListedSizes()
{
    std::vector<tfWin32DisplayMode> display;
    if (!tfWin32GetDisplayModes(display))
        return std::vector<ModeSize>(std::begin(s_ModeSizes), std::end(s_ModeSizes));
    std::vector<ModeSize> sizes;
    for (const tfWin32DisplayMode& m : display)
        sizes.push_back(ModeSize{m.width, m.height, m.frequency});
    // Orders by width, then height, then rate: 1280x720 comes before 1280x1024, and 800x600 at 60
    // before 800x600 at 75. This puts the widest mode last, where BuildModeList looks for the
    // desktop.
    std::sort(sizes.begin(), sizes.end(), [](const ModeSize& a, const ModeSize& b) {
        if (a.m_uWidth != b.m_uWidth)
            return a.m_uWidth < b.m_uWidth;
        if (a.m_uHeight != b.m_uHeight)
            return a.m_uHeight < b.m_uHeight;
        return a.m_uHz < b.m_uHz;
    });
    return sizes;
}

// An unlisted format gives an empty list, which the caller reports as zero modes and not as an
// error.
std::vector<DXGI_MODE_DESC> BuildModeList(DXGI_FORMAT format, UINT flags)
{
    std::vector<DXGI_MODE_DESC> modes;
    if (!IsListedFormat(format))
        return modes;
    const std::vector<ModeSize> sizes = ListedSizes();
    const ModeSize& desktop = sizes.back();
    for (const ModeSize& size : sizes)
    {
        DXGI_MODE_DESC mode{};
        mode.Width = size.m_uWidth;
        mode.Height = size.m_uHeight;
        mode.RefreshRate = DXGI_RATIONAL{size.m_uHz, 1};
        mode.Format = format;
        mode.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
        mode.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
        // The list stores a copy, so the same local can be changed to the stretched variant and
        // added again. Each stretched entry thus directly follows its plain one.
        modes.push_back(mode);
        // Sizes below the desktop's can also be shown stretched by the display.
        const bool native = size.m_uWidth == desktop.m_uWidth && size.m_uHeight == desktop.m_uHeight;
        if ((flags & DXGI_ENUM_MODES_SCALING) && !native)
        {
            mode.Scaling = DXGI_MODE_SCALING_STRETCHED;
            modes.push_back(mode);
        }
    }
    return modes;
}

// Cuts off text that is too long and always writes the terminator, so the capacity must be at
// least 1. With capacity 4, "abcd" becomes "abc" and a zero.
void CopyText(char16_t* out, size_t capacity, const char16_t* text)
{
    size_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i)
        out[i] = text[i];
    out[i] = 0;
}

class FactoryImpl;
class AdapterImpl;
// The callback and its argument belong together: both are written and read under m_Lock, so that
// one is never paired with the other's older value. tfD3D11Reset leaves them in place.
tfD3D11PresentReader s_pPresentReader = nullptr;
void* s_pPresentUser = nullptr;

// Holds a reference on its parent, which is the adapter for EnumOutputs and the device for
// GetFullscreenState. An output kept by the caller therefore keeps that parent alive, and an
// adapter in turn keeps its factory.
class OutputImpl final : public RefCounted<IDXGIOutput>
{
public:
    explicit OutputImpl(IUnknown* parent) : m_pParent(parent) { m_pParent->AddRef(); }

    HRESULT GetDesc(DXGI_OUTPUT_DESC* pDesc) override
    {
        if (!pDesc)
            return E_INVALIDARG;
        *pDesc = DXGI_OUTPUT_DESC{};
        CopyText(pDesc->DeviceName, 32, u"\\\\.\\DISPLAY1");
        pDesc->DesktopCoordinates = RECT{0, 0, (LONG)TF_D3D11_DESKTOP_WIDTH, (LONG)TF_D3D11_DESKTOP_HEIGHT};
        pDesc->AttachedToDesktop = TRUE;
        return S_OK;
    }

    // Modes set through tfD3D11SetModes are returned as given, whatever format and flags are asked
    // for; otherwise the list is built for the request. A null pDesc only asks for the count.
    HRESULT GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT Flags, UINT* pNumModes, DXGI_MODE_DESC* pDesc) override
    {
        if (!pNumModes)
            return DXGI_ERROR_INVALID_CALL;
        std::vector<DXGI_MODE_DESC> modes;
        {
            // The list is copied so that the lock can be dropped before Answer, which takes the
            // same mutex for the injected failures and the log.
            State& st = StateRef();
            std::lock_guard<std::mutex> lock(st.m_Lock);
            if (st.m_bCustomModes)
                modes = st.m_vModes;
        }
        if (!StateRef().m_bCustomModes)
            modes = BuildModeList(EnumFormat, Flags);
        // The logged -1 marks a count query; otherwise the room offered is logged. An injected
        // failure returns before *pNumModes or the buffer is written.
        const HRESULT injected = Answer("GetDisplayModeList", this, S_OK, {EnumFormat, Flags, pDesc ? *pNumModes : -1});
        if (FAILED(injected))
            return injected;
        if (!pDesc)
        {
            *pNumModes = (UINT)modes.size();
            return S_OK;
        }
        // Room for 2 with 10 modes copies 2, sets the count to 2 and returns DXGI_ERROR_MORE_DATA.
        // Room for 20 copies 10 and returns S_OK with the count lowered to 10.
        const UINT room = *pNumModes;
        const UINT copied = room < modes.size() ? room : (UINT)modes.size();
        for (UINT i = 0; i < copied; ++i)
            pDesc[i] = modes[i];
        *pNumModes = copied;
        return copied < modes.size() ? DXGI_ERROR_MORE_DATA : S_OK;
    }

private:
    ~OutputImpl() override { m_pParent->Release(); }
    IUnknown* m_pParent;
};

// Keeps its factory alive until the adapter itself goes.
class AdapterImpl final : public RefCounted<IDXGIAdapter1>
{
public:
    explicit AdapterImpl(IUnknown* factory) : m_pFactory(factory) { m_pFactory->AddRef(); }

    HRESULT EnumOutputs(UINT Output, IDXGIOutput** ppOutput) override
    {
        if (!ppOutput)
            return E_INVALIDARG;
        *ppOutput = nullptr;
        // With a count of 1, index 0 succeeds and index 1 ends the caller's loop. A count of 0
        // ends it at once.
        if (Output >= StateRef().m_uOutputCount.load())
            return Answer("EnumOutputs", this, DXGI_ERROR_NOT_FOUND, {Output});
        // The object is created only after Answer has agreed, so an injected failure leaves
        // nothing to release.
        const HRESULT hr = Answer("EnumOutputs", this, S_OK, {Output});
        if (SUCCEEDED(hr))
            *ppOutput = new OutputImpl(this);
        return hr;
    }

    HRESULT GetDesc1(DXGI_ADAPTER_DESC1* pDesc) override
    {
        if (!pDesc)
            return E_INVALIDARG;
        *pDesc = DXGI_ADAPTER_DESC1{};
        CopyText(pDesc->Description, 128, u"Headless Adapter");
        pDesc->VendorId = 0x1AF4;
        pDesc->DeviceId = 0x1050;
        pDesc->DedicatedVideoMemory = 256ull * 1024 * 1024;
        pDesc->SharedSystemMemory = 512ull * 1024 * 1024;
        {
            // A custom description replaces the whole default, not single fields. The lock must
            // end with this block, since Answer below takes it again.
            State& st = StateRef();
            std::lock_guard<std::mutex> lock(st.m_Lock);
            if (st.m_bCustomAdapter)
                *pDesc = st.m_Adapter;
        }
        return Answer("GetDesc1", this, S_OK);
    }

private:
    ~AdapterImpl() override { m_pFactory->Release(); }
    IUnknown* m_pFactory;
};

// Returns false and leaves both sizes untouched if the window has no client rectangle to give, so
// callers set their own defaults first.
bool ClientSize(HWND hWnd, UINT& width, UINT& height)
{
    RECT rc{};
    if (!GetClientRect(hWnd, &rc))
        return false;
    // An empty or inverted rectangle becomes 0; a plain unsigned cast would turn -5 into
    // 4294967291.
    width = rc.right > rc.left ? (UINT)(rc.right - rc.left) : 0;
    height = rc.bottom > rc.top ? (UINT)(rc.bottom - rc.top) : 0;
    return true;
}

// Keeps the device alive and owns at most one texture as back buffer, whatever BufferCount says.
// m_Desc holds the current size, format and mode; presenting, resizing and full screen all work
// from it and from the window it names.
class SwapChainImpl final : public RefCounted<IDXGISwapChain>
{
public:
    SwapChainImpl(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC& desc) : m_pDevice(device), m_Desc(desc)
    {
        m_pDevice->AddRef();
    }

    HRESULT GetBuffer(UINT Buffer, ID3D11Texture2D** ppSurface) override
    {
        if (!ppSurface)
            return Answer("GetBuffer", this, E_INVALIDARG, {Buffer});
        *ppSurface = nullptr;
        if (Buffer != 0)
            return Answer("GetBuffer", this, DXGI_ERROR_INVALID_CALL, {Buffer});
        const HRESULT hr = Answer("GetBuffer", this, S_OK, {Buffer});
        if (FAILED(hr))
            return hr;
        // Made from the current m_Desc, so the first GetBuffer after a resize yields a texture of
        // the new size. m_pBuffer keeps the creation reference, and the caller gets one of its own
        // below.
        if (!m_pBuffer)
        {
            D3D11_TEXTURE2D_DESC desc{};
            desc.Width = m_Desc.BufferDesc.Width;
            desc.Height = m_Desc.BufferDesc.Height;
            desc.MipLevels = 1;
            desc.ArraySize = 1;
            desc.Format = m_Desc.BufferDesc.Format;
            desc.SampleDesc = m_Desc.SampleDesc;
            desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
            m_pBuffer = NewTexture2D(m_pDevice, desc);
        }
        m_pBuffer->AddRef();
        *ppSurface = m_pBuffer;
        return S_OK;
    }

    HRESULT Present(UINT SyncInterval, UINT Flags) override
    {
        HRESULT hr = S_OK;
        // Intervals 0 to 4 are valid. The window is checked on each call because it can be
        // destroyed while the swap chain lives on.
        if (SyncInterval > 4 || !IsWindow(m_Desc.OutputWindow))
            hr = DXGI_ERROR_INVALID_CALL;
        hr = Answer("Present", this, hr, {SyncInterval, Flags});
        if (SUCCEEDED(hr))
        {
            // Only a successful Present is counted and passed on, so the counter matches the
            // frames offered to the reader. A frame is counted even if no back buffer was ever
            // requested; the two calls below then do nothing.
            ++StateRef().m_uPresents;
            HandToReader();
            ShowInWindow();
        }
        return hr;
    }

    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override
    {
        if (!pDesc)
            return E_INVALIDARG;
        *pDesc = m_Desc;
        return S_OK;
    }

    // On a display the window shows the back buffer, rows top first as the bytes hold them.
    void ShowInWindow()
    {
        // Without an earlier GetBuffer there is no texture, hence nothing to show.
        ResourceData* data = m_pBuffer ? DataOf(m_pBuffer) : nullptr;
        if (!data || data->m_vSubresources.empty() || !tfWin32IsWindowShown(m_Desc.OutputWindow))
            return;
        const bool rgba =
            data->m_eFormat == DXGI_FORMAT_R8G8B8A8_UNORM || data->m_eFormat == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
        const bool bgra =
            data->m_eFormat == DXGI_FORMAT_B8G8R8A8_UNORM || data->m_eFormat == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
        if (!rgba && !bgra)
            return;
        if (DropsTexels(*data))
            LogZeroReadBack(IdOf(m_pBuffer));
        // Must stay ahead of any use of m_vBytes below: the backend is told first that the CPU is
        // about to read this resource.
        if (Backend* backend = GetBackend())
            backend->BeforeCpuAccess(*data);
        const Subresource& sub = data->m_vSubresources[0];
        // RGBA bytes are already in the order the window takes, so they go out without a copy and
        // with the texture's own row pitch.
        if (rgba)
        {
            tfWin32PresentPixels(m_Desc.OutputWindow, sub.m_vBytes.data(), sub.m_uWidth, sub.m_uHeight,
                                 sub.m_uRowPitch);
            return;
        }
        // The member buffer is reused from frame to frame. Its rows are packed, so its pitch is
        // width times 4.
        m_vSwizzled.resize((size_t)sub.m_uWidth * sub.m_uHeight * 4);
        for (UINT y = 0; y < sub.m_uHeight; ++y)
            for (UINT x = 0; x < sub.m_uWidth; ++x)
            {
                // Source rows are m_uRowPitch apart, which may be more than the pixels need. With
                // width 100 and pitch 512, pixel (3, 2) is read at 2*512+12 = 1036 and written at
                // (2*100+3)*4 = 812.
                const uint8_t* in = sub.m_vBytes.data() + (size_t)y * sub.m_uRowPitch + (size_t)x * 4;
                uint8_t* out = m_vSwizzled.data() + ((size_t)y * sub.m_uWidth + x) * 4;
                // Swaps blue and red and keeps green and alpha: the bytes 10, 20, 30, 255 become
                // 30, 20, 10, 255.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
        tfWin32PresentPixels(m_Desc.OutputWindow, m_vSwizzled.data(), sub.m_uWidth, sub.m_uHeight, sub.m_uWidth * 4);
    }

    void HandToReader()
    {
        // Both values are copied under the lock and the reader is called without it, so the reader
        // may itself call functions here that take m_Lock.
        tfD3D11PresentReader reader;
        void* user;
        {
            std::lock_guard<std::mutex> lock(StateRef().m_Lock);
            reader = s_pPresentReader;
            user = s_pPresentUser;
        }
        ResourceData* data = m_pBuffer ? DataOf(m_pBuffer) : nullptr;
        if (!reader || !data || data->m_vSubresources.empty())
            return;
        if (DropsTexels(*data))
            LogZeroReadBack(IdOf(m_pBuffer));
        if (Backend* backend = GetBackend())
            backend->BeforeCpuAccess(*data);
        const Subresource& sub = data->m_vSubresources[0];
        // The reader gets the back buffer's own bytes in their own format, with no swizzle and no
        // copy. It has to respect the row pitch, and must copy what it wants to keep, since later
        // drawing can change the bytes.
        reader(user, sub.m_vBytes.data(), sub.m_uWidth, sub.m_uHeight, sub.m_uRowPitch, data->m_eFormat);
    }

    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                          UINT SwapChainFlags) override
    {
        HRESULT hr = S_OK;
        // Buffers still referenced outside the swap chain forbid the resize.
        if (!IsWindow(m_Desc.OutputWindow) || (m_pBuffer && m_pBuffer->AddRef() > 2))
            hr = DXGI_ERROR_INVALID_CALL;
        if (m_pBuffer)
            m_pBuffer->Release();
        hr = Answer("ResizeBuffers", this, hr, {BufferCount, Width, Height, NewFormat, SwapChainFlags});
        // The size, format, count and flags in m_Desc are unchanged when the call fails.
        if (FAILED(hr))
            return hr;
        // The old texture is dropped and none is made here; the next GetBuffer creates it from the
        // new description.
        if (m_pBuffer)
        {
            m_pBuffer->Release();
            m_pBuffer = nullptr;
        }
        // Each zero side is filled in on its own: width 0 and height 600 on a client area of
        // 384x261 gives 384x600.
        if (Width == 0 || Height == 0)
        {
            UINT w = 0, h = 0;
            ClientSize(m_Desc.OutputWindow, w, h);
            // An empty client area still gets a minimal buffer, as DXGI does.
            if (Width == 0)
                Width = w ? w : 8;
            if (Height == 0)
                Height = h ? h : 8;
        }
        // A count of 0 and an unknown format mean "keep the present one". The flags have no such
        // value and are always replaced.
        if (BufferCount)
            m_Desc.BufferCount = BufferCount;
        if (NewFormat != DXGI_FORMAT_UNKNOWN)
            m_Desc.BufferDesc.Format = NewFormat;
        m_Desc.BufferDesc.Width = Width;
        m_Desc.BufferDesc.Height = Height;
        m_Desc.Flags = SwapChainFlags;
        return S_OK;
    }

    // Remembers the mode and sizes the window for it; the back buffer stays as it is until
    // ResizeBuffers. In a window the mode is the client size, in full screen the outer size.
    HRESULT ResizeTarget(const DXGI_MODE_DESC* pNewTargetParameters) override
    {
        if (!pNewTargetParameters || StateRef().m_bResizeTargetFails.load())
            return Answer("ResizeTarget", this, DXGI_ERROR_INVALID_CALL);
        if (FAILED(Answer("ResizeTarget", this, S_OK,
                          {pNewTargetParameters->Width, pNewTargetParameters->Height, pNewTargetParameters->Format})))
            return InjectedFailure("ResizeTarget");
        HWND hWnd = m_Desc.OutputWindow;
        if (!IsWindow(hWnd))
            return DXGI_ERROR_INVALID_CALL;
        const DXGI_MODE_DESC& mode = *pNewTargetParameters;
        // The mode is also the one a later switch to full screen uses.
        if (mode.Width && mode.Height)
        {
            // Stored only if both sides are nonzero, so a request with a zero side cannot wipe out
            // an earlier valid target.
            m_Target = mode;
            m_bHasTarget = true;
        }
        // The window follows the remembered target, so a zero size here falls back to the earlier
        // mode, or to the desktop if there was none.
        if (m_bFullscreen)
        {
            SetWindowPos(hWnd, nullptr, 0, 0, (int)TargetWidth(), (int)TargetHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
            return S_OK;
        }
        if (mode.Width == 0 || mode.Height == 0)
            return S_OK; // windowed: a zero size keeps the window as it is
        // AdjustWindowRect grows the wanted client area by the borders and caption of the window's
        // style, without a menu. Left and top can become negative, so the outer size must be taken
        // as differences.
        RECT rc{0, 0, (LONG)mode.Width, (LONG)mode.Height};
        AdjustWindowRect(&rc, (DWORD)GetWindowLongPtrW(hWnd, GWL_STYLE), FALSE);
        SetWindowPos(hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }

    // Changes the stored state and, on entry, the window. The back buffer keeps its size, and
    // pTarget is only logged and tested for null.
    HRESULT SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) override
    {
        if (!IsWindow(m_Desc.OutputWindow))
            return DXGI_ERROR_INVALID_CALL;
        if (FAILED(Answer("SetFullscreenState", this, S_OK, {Fullscreen, (int64_t)IdOf(pTarget)})))
            return InjectedFailure("SetFullscreenState");
        // Leaving comes before the check of the full screen failure switch, so that switch cannot
        // block it. The window is neither moved nor resized on the way back.
        if (!Fullscreen)
        {
            m_bFullscreen = false;
            m_Desc.Windowed = TRUE;
            return S_OK;
        }
        // Checked before any state changes, so a refused switch leaves the swap chain windowed.
        // With no output in the system, only an explicit pTarget lets the call through.
        if (StateRef().m_bFullscreenFails.load() || (!pTarget && StateRef().m_uOutputCount.load() == 0))
            return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        m_bFullscreen = true;
        m_Desc.Windowed = FALSE;
        // The window covers the output in the target mode (the desktop's when none was set).
        SetWindowPos(m_Desc.OutputWindow, nullptr, 0, 0, (int)TargetWidth(), (int)TargetHeight(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }

    // Either pointer may be null. In full screen each call makes a new output object, which the
    // caller has to release; in a window the target is null.
    HRESULT GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) override
    {
        if (pFullscreen)
            *pFullscreen = m_bFullscreen ? TRUE : FALSE;
        if (ppTarget)
        {
            *ppTarget = nullptr;
            if (m_bFullscreen)
                *ppTarget = new OutputImpl(m_pDevice); // the output keeps the device as its parent
        }
        return S_OK;
    }

private:
    ~SwapChainImpl() override
    {
        if (m_pBuffer)
            m_pBuffer->Release();
        m_pDevice->Release();
    }

    // The remembered mode if there is one, else the desktop's size. Before any ResizeTarget this
    // gives 1920x1080.
    UINT TargetWidth() const { return m_bHasTarget && m_Target.Width ? m_Target.Width : TF_D3D11_DESKTOP_WIDTH; }
    UINT TargetHeight() const { return m_bHasTarget && m_Target.Height ? m_Target.Height : TF_D3D11_DESKTOP_HEIGHT; }

    ID3D11Device* m_pDevice;
    ID3D11Texture2D* m_pBuffer = nullptr; // buffer 0, made on the first GetBuffer
    // What GetDesc returns. Its Windowed field must change together with m_bFullscreen, as
    // SetFullscreenState does.
    DXGI_SWAP_CHAIN_DESC m_Desc;
    DXGI_MODE_DESC m_Target{};
    bool m_bHasTarget = false;
    bool m_bFullscreen = false;
    std::vector<uint8_t> m_vSwizzled; // a BGRA back buffer as RGBA for the window
};

class FactoryImpl final : public RefCounted<IDXGIFactory1>
{
public:
    HRESULT EnumAdapters1(UINT Adapter, IDXGIAdapter1** ppAdapter) override
    {
        if (!ppAdapter)
            return E_INVALIDARG;
        *ppAdapter = nullptr;
        if (Adapter != 0)
            return Answer("EnumAdapters1", this, DXGI_ERROR_NOT_FOUND, {Adapter});
        // A new adapter object is made for each successful call, so two calls return different
        // pointers, both to be released.
        const HRESULT hr = Answer("EnumAdapters1", this, S_OK, {Adapter});
        if (SUCCEEDED(hr))
            *ppAdapter = new AdapterImpl(this);
        return hr;
    }

    // Checks the arguments, builds the swap chain windowed, then fills in a zero size and enters
    // full screen through the ordinary methods. Those inner calls are logged under their own names
    // too.
    HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain) override
    {
        if (ppSwapChain)
            *ppSwapChain = nullptr;
        // The cast gives null both for a null pointer and for an object that is no device, so one
        // test below covers the two.
        ID3D11Device* device = dynamic_cast<ID3D11Device*>(pDevice);
        if (!device || !pDesc || !ppSwapChain)
            return Answer("CreateSwapChain", this, E_INVALIDARG);
        if (!IsWindow(pDesc->OutputWindow) || pDesc->BufferCount == 0 || pDesc->SampleDesc.Count == 0)
            return Answer("CreateSwapChain", this, DXGI_ERROR_INVALID_CALL);
        if (pDesc->BufferDesc.Format == DXGI_FORMAT_UNKNOWN)
            return Answer("CreateSwapChain", this, E_INVALIDARG);
        if (FAILED(
                Answer("CreateSwapChain", this, S_OK,
                       {pDesc->BufferDesc.Width, pDesc->BufferDesc.Height, pDesc->BufferDesc.Format, pDesc->Windowed})))
            return InjectedFailure("CreateSwapChain");
        // A copy, so the sizes and the mode settled on below do not change the caller's
        // description.
        DXGI_SWAP_CHAIN_DESC desc = *pDesc;
        desc.Windowed = TRUE; // full screen is entered below, like a later SetFullscreenState
        SwapChainImpl* swapChain = new SwapChainImpl(device, desc);
        // Count 0 and the unknown format keep what the description says, so only the zero sides
        // are replaced, by the window's client area.
        if (desc.BufferDesc.Width == 0 || desc.BufferDesc.Height == 0)
            swapChain->ResizeBuffers(0, desc.BufferDesc.Width, desc.BufferDesc.Height, DXGI_FORMAT_UNKNOWN, desc.Flags);
        if (!pDesc->Windowed)
        {
            // Must come before SetFullscreenState, which sizes the window from the target
            // remembered here; otherwise the window would cover the desktop size.
            swapChain->ResizeTarget(&pDesc->BufferDesc);
            const HRESULT hr = swapChain->SetFullscreenState(TRUE, nullptr);
            if (FAILED(hr))
            {
                // Drops the only reference, and with it the one on the device. *ppSwapChain is
                // still null from the start of the call.
                swapChain->Release();
                return hr;
            }
        }
        *ppSwapChain = swapChain;
        return S_OK;
    }

    HRESULT MakeWindowAssociation(HWND WindowHandle, UINT Flags) override
    {
        m_hAssociated = WindowHandle;
        m_uAssociationFlags = Flags;
        return Answer("MakeWindowAssociation", this, S_OK, {(int64_t)(intptr_t)WindowHandle, Flags});
    }

private:
    HWND m_hAssociated = nullptr;
    UINT m_uAssociationFlags = 0;
};
} // namespace

HRESULT CreateDXGIFactory1(IDXGIFactory1** ppFactory)
{
    if (!ppFactory)
        return E_INVALIDARG;
    *ppFactory = nullptr;
    if (StateRef().m_bCreateFactoryFails.load())
        return E_FAIL;
    *ppFactory = new FactoryImpl();
    return S_OK;
}

// Clears the out pointers, checks the arguments, picks a level and only then creates. The early
// refusals and the failure switch return before Answer, so they do not appear in the call log.
HRESULT D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                          const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                          ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                          ID3D11DeviceContext** ppImmediateContext)
{
    if (ppDevice)
        *ppDevice = nullptr;
    if (ppImmediateContext)
        *ppImmediateContext = nullptr;
    // An explicit adapter goes with an unknown driver type, and only then.
    if ((pAdapter != nullptr) != (DriverType == D3D_DRIVER_TYPE_UNKNOWN))
        return E_INVALIDARG;
    if (SDKVersion != D3D11_SDK_VERSION || (FeatureLevels && !pFeatureLevels))
        return E_INVALIDARG;

    // Used when the caller gives no list.
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    if (FeatureLevels)
    {
        bool found = false;
        // Takes the first level in the caller's order that is not above 11_0, not the highest one.
        // The list {11_1, 11_0, 10_1} gives 11_0; a list holding only 11_1 is refused.
        for (UINT i = 0; i < FeatureLevels && !found; ++i)
            if (pFeatureLevels[i] <= D3D_FEATURE_LEVEL_11_0)
            {
                level = pFeatureLevels[i];
                found = true;
            }
        if (!found)
            return E_INVALIDARG;
    }
    if (StateRef().m_bCreateDeviceFails.load())
        return E_FAIL;
    // Written ahead of the creation step, so a caller who passes no object pointers still learns
    // the level.
    if (pFeatureLevel)
        *pFeatureLevel = level;
    if (!ppDevice && !ppImmediateContext)
        return S_FALSE; // parameters checked, nothing created

    if (FAILED(Answer("D3D11CreateDevice", nullptr, S_OK, {DriverType, Flags, level})))
        return InjectedFailure("D3D11CreateDevice");
    // NewDevice's reference goes to the caller through ppDevice. If only the context is wanted, it
    // is released below once the context has been fetched.
    ID3D11Device* device = NewDevice(level);
    if (ppImmediateContext)
        device->GetImmediateContext(ppImmediateContext);
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release(); // the context keeps it alive
    return S_OK;
}

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                                      const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                                      const DXGI_SWAP_CHAIN_DESC* pSwapChainDesc, IDXGISwapChain** ppSwapChain,
                                      ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                                      ID3D11DeviceContext** ppImmediateContext)
{
    if (ppSwapChain)
        *ppSwapChain = nullptr;
    if (ppSwapChain && !pSwapChainDesc)
        return E_INVALIDARG;
    // The device is always requested into a local, as the swap chain needs it even if the caller
    // does not want it. The context is requested only if it will be handed over.
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    HRESULT hr = D3D11CreateDevice(pAdapter, DriverType, Software, Flags, pFeatureLevels, FeatureLevels, SDKVersion,
                                   &device, pFeatureLevel, ppImmediateContext ? &context : nullptr);
    if (FAILED(hr))
        return hr;
    if (ppSwapChain)
    {
        // The swap chain comes from the factory that made the adapter (a new one without adapter).
        IDXGIFactory1* factory = nullptr;
        // A new factory is made in either case and released right after use. That is fine because
        // the swap chain holds a reference on the device, not on the factory.
        hr = CreateDXGIFactory1(&factory);
        if (SUCCEEDED(hr))
        {
            DXGI_SWAP_CHAIN_DESC desc = *pSwapChainDesc;
            hr = factory->CreateSwapChain(device, &desc, ppSwapChain);
            factory->Release();
        }
        // Gives back what D3D11CreateDevice created, so a failed swap chain leaves no live objects
        // behind.
        if (FAILED(hr))
        {
            if (context)
                context->Release();
            device->Release();
            return hr;
        }
    }
    if (ppImmediateContext)
        *ppImmediateContext = context;
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release();
    return S_OK;
}

// Makes later calls of this name return hr until changed. An existing entry is removed first, so a
// new code replaces the old one and a success code just ends the failure.
void tfD3D11SetCallFails(const char* call, HRESULT hr)
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    auto& list = s.m_vFailingCalls;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == call)
        {
            list.erase(it);
            break;
        }
    if (FAILED(hr))
        list.emplace_back(call, hr);
    // Kept in step with the list under the lock. When the last entry goes, InjectedFailure returns
    // to its path without the mutex.
    s.m_bAnyCallFails = !list.empty();
}

// Copies the modes, so the caller's array may go afterwards. A count of 0 sets an empty list,
// which is not the same as returning to the built-in modes.
void tfD3D11SetModes(const DXGI_MODE_DESC* modes, UINT count)
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    s.m_bCustomModes = true;
    s.m_vModes.assign(modes, modes + count);
}

void tfD3D11UseDefaultModes()
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    s.m_bCustomModes = false;
    s.m_vModes.clear();
}

// Stays in force for all adapters, including existing ones, until tfD3D11Reset.
void tfD3D11SetAdapterDesc(const DXGI_ADAPTER_DESC1& desc)
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    s.m_bCustomAdapter = true;
    s.m_Adapter = desc;
}

void tfD3D11UseCpuReference() { tfD3D11::SetBackend(nullptr); }

// Empty when no backend is set, as after tfD3D11UseCpuReference.
std::string tfD3D11DrawingAdapter()
{
    const tfD3D11::Backend* backend = tfD3D11::GetBackend();
    return backend ? backend->DrawingAdapter() : std::string();
}

bool tfD3D11WasContextShared() { return StateRef().m_bContextShared.load(); }

// Returns a copy with the oldest call first.
std::vector<tfD3D11Call> tfD3D11GetCallLog()
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    // Not wrapped yet, so the storage order is already the call order. This includes the moment
    // when the ring has just become full.
    if (s.m_uLogTotal <= s.m_vLog.size())
        return s.m_vLog;
    // After a wrap the next slot to be written holds the oldest call. With 65538 calls made,
    // m_uLogNext is 2: slots 2 to the end come first, then slots 0 and 1.
    std::vector<tfD3D11Call> out(s.m_vLog.begin() + (long)s.m_uLogNext, s.m_vLog.end());
    out.insert(out.end(), s.m_vLog.begin(), s.m_vLog.begin() + (long)s.m_uLogNext);
    return out;
}

// Includes calls that have already dropped out of the ring, back to the last clearing. A name
// never logged gives 0.
uint64_t tfD3D11CountCalls(const char* call)
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    for (const auto& entry : s.m_vCallCounts)
        if (std::strcmp(entry.first, call) == 0)
            return entry.second;
    return 0;
}

void tfD3D11ClearCallLog()
{
    State& s = StateRef();
    std::lock_guard<std::mutex> lock(s.m_Lock);
    s.m_vLog.clear();
    // The position must be cleared together with the vector, since Log relies on it matching the
    // size while the ring fills.
    s.m_uLogNext = 0;
    s.m_uLogTotal = 0;
    s.m_vCallCounts.clear();
}

// Turning this off stops the counts as well as the log, because Log returns before either is
// updated.
void tfD3D11SetCallLogging(bool on) { StateRef().m_bLogCalls = on; }

void tfD3D11SetCreateDeviceFails(bool fails) { StateRef().m_bCreateDeviceFails = fails; }

void tfD3D11SetCreateFactoryFails(bool fails) { StateRef().m_bCreateFactoryFails = fails; }

void tfD3D11SetResizeTargetFails(bool fails) { StateRef().m_bResizeTargetFails = fails; }

void tfD3D11SetFullscreenFails(bool fails) { StateRef().m_bFullscreenFails = fails; }

void tfD3D11SetOutputCount(UINT count) { StateRef().m_uOutputCount = count; }

void tfD3D11SetPadRowPitch(bool pad) { StateRef().m_bPadRowPitch = pad; }

// Puts the switches, injected failures, modes, adapter description, present count and log back to
// their defaults. Existing objects, the live object count, the backend and the present reader are
// left alone.
void tfD3D11Reset()
{
    State& s = StateRef();
    s.m_bCreateDeviceFails = false;
    s.m_bCreateFactoryFails = false;
    s.m_bResizeTargetFails = false;
    s.m_bFullscreenFails = false;
    s.m_uOutputCount = 1;
    s.m_bPadRowPitch = false;
    s.m_bLogCalls = true;
    s.m_uPresents = 0;
    s.m_bContextShared = false;
    {
        // This block must end before tfD3D11ClearCallLog, which locks the same mutex and would
        // otherwise block forever.
        std::lock_guard<std::mutex> lock(s.m_Lock);
        s.m_vFailingCalls.clear();
        s.m_bAnyCallFails = false;
        s.m_bCustomModes = false;
        s.m_vModes.clear();
        s.m_bCustomAdapter = false;
    }
    tfD3D11ClearCallLog();
}

// Passing a null reader turns the hand-over off. As the reader runs outside the lock, a Present
// already under way on another thread can still use the old pair after this returns.
void tfD3D11SetPresentReader(tfD3D11PresentReader reader, void* user)
{
    std::lock_guard<std::mutex> lock(tfD3D11::GetState().m_Lock);
    s_pPresentReader = reader;
    s_pPresentUser = user;
}

// Successful presents of all swap chains together since the last reset.
uint64_t tfD3D11GetPresentCount() { return StateRef().m_uPresents.load(); }

int tfD3D11GetLiveObjectCount() { return StateRef().m_iLive.load(); }
