#pragma once
// Shared state of the Direct3D 11 / DXGI stand-in: counters, failure switches, ids,
// the call log and the resource objects that the device and the context both handle.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tfD3D11Control.h"

namespace tfD3D11
{
struct State
{
    std::atomic<bool> m_bCreateDeviceFails{false};
    std::atomic<bool> m_bCreateFactoryFails{false};
    std::atomic<bool> m_bResizeTargetFails{false};
    std::atomic<bool> m_bFullscreenFails{false};
    std::atomic<UINT> m_uOutputCount{1};
    std::atomic<uint64_t> m_uPresents{0};
    std::atomic<int> m_iLive{0};
    std::atomic<uint32_t> m_uNextId{1};
    std::atomic<bool> m_bContextShared{false};
    std::atomic<bool> m_bAnyCallFails{false};

    std::mutex m_Lock; // guards what follows
    std::vector<std::pair<std::string, HRESULT>> m_vFailingCalls;
    bool m_bCustomModes = false;
    std::vector<DXGI_MODE_DESC> m_vModes;
    bool m_bCustomAdapter = false;
    DXGI_ADAPTER_DESC1 m_Adapter{};
    std::vector<tfD3D11Call> m_vLog; // ring of the newest records
    size_t m_uLogNext = 0;
    uint64_t m_uLogTotal = 0;
    std::vector<std::pair<const char*, uint64_t>> m_vCallCounts;
};

State& GetState();

// The failure set for a call by name, S_OK when none.
HRESULT InjectedFailure(const char* call);
void Log(const tfD3D11Call& call);

inline uint32_t IdOf(const IUnknown* object)
{
    return object ? object->TfId() : 0;
}

// Reference counting and ids shared by every stand-in object.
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
    uint32_t TfId() const override { return m_uId; }
    ULONG RefCount() const { return m_uRef.load(); }

protected:
    RefCounted() : m_uId(GetState().m_uNextId++) { ++GetState().m_iLive; }
    ~RefCounted() override { --GetState().m_iLive; }

private:
    std::atomic<ULONG> m_uRef{1};
    uint32_t m_uId;
};

// Child objects hold one reference on their device.
template <class Interface>
class DeviceChild : public RefCounted<Interface>
{
public:
    explicit DeviceChild(ID3D11Device* device) : m_pDevice(device)
    {
        if (m_pDevice)
            m_pDevice->AddRef();
    }
    void GetDevice(ID3D11Device** ppDevice) override
    {
        if (!ppDevice)
            return;
        if (m_pDevice)
            m_pDevice->AddRef();
        *ppDevice = m_pDevice;
    }
    ID3D11Device* Device() const { return m_pDevice; }

protected:
    ~DeviceChild() override
    {
        if (m_pDevice)
            m_pDevice->Release();
    }

private:
    ID3D11Device* m_pDevice;
};

// One subresource: its bytes and layout.
struct Subresource
{
    UINT m_uWidth = 0;
    UINT m_uHeight = 0;
    UINT m_uRowPitch = 0;
    UINT m_uRowCount = 0;
    std::vector<uint8_t> m_vBytes;
    bool m_bMapped = false;
};

// What buffers and textures share: usage rules and subresources.
struct ResourceData
{
    D3D11_RESOURCE_DIMENSION m_eDimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    D3D11_USAGE m_eUsage = D3D11_USAGE_DEFAULT;
    UINT m_uBindFlags = 0;
    UINT m_uCpuAccess = 0;
    UINT m_uMiscFlags = 0;
    DXGI_FORMAT m_eFormat = DXGI_FORMAT_UNKNOWN; // buffers: unknown
    UINT m_uMipLevels = 1;
    UINT m_uArraySize = 1;
    UINT m_uSampleCount = 1; // stored as one sample whatever the count
    float m_fMinLod = 0.f;
    std::vector<Subresource> m_vSubresources; // index = mip + slice * mip levels
};

// Access to the data behind an ID3D11Resource made here; null for anything else.
ResourceData* DataOf(ID3D11Resource* resource);

// A 2D texture in the given description (already checked), with zeroed bytes.
ID3D11Texture2D* NewTexture2D(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc);
// Full mip count of a size (1x1 included).
UINT FullMipCount(UINT width, UINT height);

// A view's resource and the subresources it addresses.
struct ViewData
{
    ID3D11Resource* m_pResource = nullptr; // with a reference
    D3D11_VIEW_DESC m_Desc{};
};
ViewData* ViewDataOf(ID3D11View* view);

// The back end behind the context: nothing yet. A drawing back end receives each draw
// with the bound state here.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual void OnDraw(const tfD3D11Call& draw) = 0;
};
void SetBackend(Backend* backend);
Backend* GetBackend();

ID3D11DeviceContext* NewContext(ID3D11Device* device);
ID3D11Device* NewDevice(D3D_FEATURE_LEVEL level);
// The device forgets its immediate context (called as the context goes).
void ForgetContext(ID3D11Device* device);
} // namespace tfD3D11
