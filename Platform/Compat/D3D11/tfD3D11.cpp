// Headless Direct3D 11 / DXGI: one adapter, one 1920x1080 output, objects in memory.
#include "tfD3D11.h"

#include <atomic>
#include <vector>

#include "tfD3D11Control.h"

namespace
{
struct StandInState
{
    std::atomic<bool> m_bCreateDeviceFails{false};
    std::atomic<bool> m_bCreateFactoryFails{false};
    std::atomic<bool> m_bResizeTargetFails{false};
    std::atomic<bool> m_bFullscreenFails{false};
    std::atomic<UINT> m_uOutputCount{1};
    std::atomic<uint64_t> m_uPresents{0};
    std::atomic<int> m_iLive{0};
};

StandInState& State()
{
    static StandInState s_State;
    return s_State;
}

// Reference counting shared by every stand-in object.
template <class Interface>
class RefCounted : public Interface
{
public:
    ULONG AddRef() override { return ++m_uRef; }
    ULONG Release() override
    {
        const ULONG left = --m_uRef;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() { ++State().m_iLive; }
    ~RefCounted() override { --State().m_iLive; }

private:
    std::atomic<ULONG> m_uRef{1};
};

// The listed sizes; every mode is progressive.
struct ModeSize
{
    UINT m_uWidth;
    UINT m_uHeight;
    UINT m_uHz;
};
const ModeSize s_ModeSizes[] = {
    {640, 480, 60},   {800, 600, 60},   {800, 600, 75},  {1024, 768, 60}, {1280, 720, 60},
    {1280, 1024, 60}, {1366, 768, 60},  {1600, 900, 60}, {1920, 1080, 50}, {1920, 1080, 60},
};

bool IsListedFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB ||
           format == DXGI_FORMAT_B8G8R8A8_UNORM;
}

std::vector<DXGI_MODE_DESC> BuildModeList(DXGI_FORMAT format, UINT flags)
{
    std::vector<DXGI_MODE_DESC> modes;
    if (!IsListedFormat(format))
        return modes;
    for (const ModeSize& size : s_ModeSizes)
    {
        DXGI_MODE_DESC mode{};
        mode.Width = size.m_uWidth;
        mode.Height = size.m_uHeight;
        mode.RefreshRate = DXGI_RATIONAL{size.m_uHz, 1};
        mode.Format = format;
        mode.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
        mode.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
        modes.push_back(mode);
        // Sizes below the desktop's can also be shown stretched by the display.
        const bool native = size.m_uWidth == TF_D3D11_DESKTOP_WIDTH && size.m_uHeight == TF_D3D11_DESKTOP_HEIGHT;
        if ((flags & DXGI_ENUM_MODES_SCALING) && !native)
        {
            mode.Scaling = DXGI_MODE_SCALING_STRETCHED;
            modes.push_back(mode);
        }
    }
    return modes;
}

void CopyText(char16_t* out, size_t capacity, const char16_t* text)
{
    size_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i)
        out[i] = text[i];
    out[i] = 0;
}

class FactoryImpl;
class AdapterImpl;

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

    HRESULT GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT Flags, UINT* pNumModes, DXGI_MODE_DESC* pDesc) override
    {
        if (!pNumModes)
            return DXGI_ERROR_INVALID_CALL;
        const std::vector<DXGI_MODE_DESC> modes = BuildModeList(EnumFormat, Flags);
        if (!pDesc)
        {
            *pNumModes = (UINT)modes.size();
            return S_OK;
        }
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

class AdapterImpl final : public RefCounted<IDXGIAdapter1>
{
public:
    explicit AdapterImpl(IUnknown* factory) : m_pFactory(factory) { m_pFactory->AddRef(); }

    HRESULT EnumOutputs(UINT Output, IDXGIOutput** ppOutput) override
    {
        if (!ppOutput)
            return E_INVALIDARG;
        *ppOutput = nullptr;
        if (Output >= State().m_uOutputCount.load())
            return DXGI_ERROR_NOT_FOUND;
        *ppOutput = new OutputImpl(this);
        return S_OK;
    }

    HRESULT GetDesc1(DXGI_ADAPTER_DESC1* pDesc) override
    {
        if (!pDesc)
            return E_INVALIDARG;
        *pDesc = DXGI_ADAPTER_DESC1{};
        CopyText(pDesc->Description, 128, u"Headless Adapter");
        pDesc->DedicatedVideoMemory = 256ull * 1024 * 1024;
        pDesc->SharedSystemMemory = 512ull * 1024 * 1024;
        return S_OK;
    }

private:
    ~AdapterImpl() override { m_pFactory->Release(); }
    IUnknown* m_pFactory;
};

class DeviceImpl;

class ContextImpl final : public RefCounted<ID3D11DeviceContext>
{
public:
    explicit ContextImpl(DeviceImpl* device);
    void GetDevice(ID3D11Device** ppDevice) override;
    void ClearState() override {}
    void Flush() override {}

private:
    ~ContextImpl() override;
    DeviceImpl* m_pDevice;
};

class DeviceImpl final : public RefCounted<ID3D11Device>
{
public:
    explicit DeviceImpl(D3D_FEATURE_LEVEL level) : m_eLevel(level) {}

    void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) override
    {
        if (!ppImmediateContext)
            return;
        if (m_pContext)
            m_pContext->AddRef();
        else
            m_pContext = new ContextImpl(this);
        *ppImmediateContext = m_pContext;
    }
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_eLevel; }

    void ForgetContext() { m_pContext = nullptr; }

private:
    D3D_FEATURE_LEVEL m_eLevel;
    ContextImpl* m_pContext = nullptr; // weak: the context holds the device, not the reverse
};

ContextImpl::ContextImpl(DeviceImpl* device) : m_pDevice(device)
{
    m_pDevice->AddRef();
}

ContextImpl::~ContextImpl()
{
    m_pDevice->ForgetContext();
    m_pDevice->Release();
}

void ContextImpl::GetDevice(ID3D11Device** ppDevice)
{
    if (!ppDevice)
        return;
    m_pDevice->AddRef();
    *ppDevice = m_pDevice;
}

bool ClientSize(HWND hWnd, UINT& width, UINT& height)
{
    RECT rc{};
    if (!GetClientRect(hWnd, &rc))
        return false;
    width = rc.right > rc.left ? (UINT)(rc.right - rc.left) : 0;
    height = rc.bottom > rc.top ? (UINT)(rc.bottom - rc.top) : 0;
    return true;
}

class SwapChainImpl final : public RefCounted<IDXGISwapChain>
{
public:
    SwapChainImpl(DeviceImpl* device, const DXGI_SWAP_CHAIN_DESC& desc) : m_pDevice(device), m_Desc(desc)
    {
        m_pDevice->AddRef();
    }

    HRESULT Present(UINT SyncInterval, UINT Flags) override
    {
        if (SyncInterval > 4)
            return DXGI_ERROR_INVALID_CALL;
        if (!IsWindow(m_Desc.OutputWindow))
            return DXGI_ERROR_INVALID_CALL;
        ++State().m_uPresents;
        return S_OK;
    }

    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override
    {
        if (!pDesc)
            return E_INVALIDARG;
        *pDesc = m_Desc;
        return S_OK;
    }

    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat, UINT SwapChainFlags) override
    {
        if (!IsWindow(m_Desc.OutputWindow))
            return DXGI_ERROR_INVALID_CALL;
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
        if (BufferCount)
            m_Desc.BufferCount = BufferCount;
        if (NewFormat != DXGI_FORMAT_UNKNOWN)
            m_Desc.BufferDesc.Format = NewFormat;
        m_Desc.BufferDesc.Width = Width;
        m_Desc.BufferDesc.Height = Height;
        m_Desc.Flags = SwapChainFlags;
        return S_OK;
    }

    HRESULT ResizeTarget(const DXGI_MODE_DESC* pNewTargetParameters) override
    {
        if (!pNewTargetParameters || State().m_bResizeTargetFails.load())
            return DXGI_ERROR_INVALID_CALL;
        HWND hWnd = m_Desc.OutputWindow;
        if (!IsWindow(hWnd))
            return DXGI_ERROR_INVALID_CALL;
        const DXGI_MODE_DESC& mode = *pNewTargetParameters;
        // The mode is also the one a later switch to full screen uses.
        if (mode.Width && mode.Height)
        {
            m_Target = mode;
            m_bHasTarget = true;
        }
        if (m_bFullscreen)
        {
            SetWindowPos(hWnd, nullptr, 0, 0, (int)TargetWidth(), (int)TargetHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
            return S_OK;
        }
        if (mode.Width == 0 || mode.Height == 0)
            return S_OK; // windowed: a zero size keeps the window as it is
        RECT rc{0, 0, (LONG)mode.Width, (LONG)mode.Height};
        AdjustWindowRect(&rc, (DWORD)GetWindowLongPtrW(hWnd, GWL_STYLE), FALSE);
        SetWindowPos(hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }

    HRESULT SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) override
    {
        if (!IsWindow(m_Desc.OutputWindow))
            return DXGI_ERROR_INVALID_CALL;
        if (!Fullscreen)
        {
            m_bFullscreen = false;
            m_Desc.Windowed = TRUE;
            return S_OK;
        }
        if (State().m_bFullscreenFails.load() || (!pTarget && State().m_uOutputCount.load() == 0))
            return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        m_bFullscreen = true;
        m_Desc.Windowed = FALSE;
        // The window covers the output in the target mode (the desktop's when none was set).
        SetWindowPos(m_Desc.OutputWindow, nullptr, 0, 0, (int)TargetWidth(), (int)TargetHeight(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }

    HRESULT GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) override
    {
        if (pFullscreen)
            *pFullscreen = m_bFullscreen ? TRUE : FALSE;
        if (ppTarget)
        {
            *ppTarget = nullptr;
            if (m_bFullscreen)
                *ppTarget = new OutputImpl(m_pDevice);
        }
        return S_OK;
    }

private:
    ~SwapChainImpl() override { m_pDevice->Release(); }

    UINT TargetWidth() const { return m_bHasTarget && m_Target.Width ? m_Target.Width : TF_D3D11_DESKTOP_WIDTH; }
    UINT TargetHeight() const { return m_bHasTarget && m_Target.Height ? m_Target.Height : TF_D3D11_DESKTOP_HEIGHT; }

    DeviceImpl* m_pDevice;
    DXGI_SWAP_CHAIN_DESC m_Desc;
    DXGI_MODE_DESC m_Target{};
    bool m_bHasTarget = false;
    bool m_bFullscreen = false;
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
            return DXGI_ERROR_NOT_FOUND;
        *ppAdapter = new AdapterImpl(this);
        return S_OK;
    }

    HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain) override
    {
        if (ppSwapChain)
            *ppSwapChain = nullptr;
        DeviceImpl* device = dynamic_cast<DeviceImpl*>(pDevice);
        if (!device || !pDesc || !ppSwapChain)
            return E_INVALIDARG;
        if (!IsWindow(pDesc->OutputWindow) || pDesc->BufferCount == 0 || pDesc->SampleDesc.Count == 0)
            return DXGI_ERROR_INVALID_CALL;
        if (pDesc->BufferDesc.Format == DXGI_FORMAT_UNKNOWN)
            return E_INVALIDARG;
        DXGI_SWAP_CHAIN_DESC desc = *pDesc;
        desc.Windowed = TRUE; // full screen is entered below, like a later SetFullscreenState
        SwapChainImpl* swapChain = new SwapChainImpl(device, desc);
        if (desc.BufferDesc.Width == 0 || desc.BufferDesc.Height == 0)
            swapChain->ResizeBuffers(0, desc.BufferDesc.Width, desc.BufferDesc.Height, DXGI_FORMAT_UNKNOWN, desc.Flags);
        if (!pDesc->Windowed)
        {
            swapChain->ResizeTarget(&pDesc->BufferDesc);
            const HRESULT hr = swapChain->SetFullscreenState(TRUE, nullptr);
            if (FAILED(hr))
            {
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
        return S_OK;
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
    if (State().m_bCreateFactoryFails.load())
        return E_FAIL;
    *ppFactory = new FactoryImpl();
    return S_OK;
}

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

    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    if (FeatureLevels)
    {
        bool found = false;
        for (UINT i = 0; i < FeatureLevels && !found; ++i)
            if (pFeatureLevels[i] <= D3D_FEATURE_LEVEL_11_0)
            {
                level = pFeatureLevels[i];
                found = true;
            }
        if (!found)
            return E_INVALIDARG;
    }
    if (State().m_bCreateDeviceFails.load())
        return E_FAIL;
    if (pFeatureLevel)
        *pFeatureLevel = level;
    if (!ppDevice && !ppImmediateContext)
        return S_FALSE; // parameters checked, nothing created

    DeviceImpl* device = new DeviceImpl(level);
    if (ppImmediateContext)
        device->GetImmediateContext(ppImmediateContext);
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release(); // the context keeps it alive
    return S_OK;
}

void tfD3D11SetCreateDeviceFails(bool fails)
{
    State().m_bCreateDeviceFails = fails;
}

void tfD3D11SetCreateFactoryFails(bool fails)
{
    State().m_bCreateFactoryFails = fails;
}

void tfD3D11SetResizeTargetFails(bool fails)
{
    State().m_bResizeTargetFails = fails;
}

void tfD3D11SetFullscreenFails(bool fails)
{
    State().m_bFullscreenFails = fails;
}

void tfD3D11SetOutputCount(UINT count)
{
    State().m_uOutputCount = count;
}

void tfD3D11Reset()
{
    StandInState& s = State();
    s.m_bCreateDeviceFails = false;
    s.m_bCreateFactoryFails = false;
    s.m_bResizeTargetFails = false;
    s.m_bFullscreenFails = false;
    s.m_uOutputCount = 1;
    s.m_uPresents = 0;
}

uint64_t tfD3D11GetPresentCount()
{
    return State().m_uPresents.load();
}

int tfD3D11GetLiveObjectCount()
{
    return State().m_iLive.load();
}
