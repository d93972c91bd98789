#pragma once
// Shared state of the Direct3D 11 / DXGI stand-in: counters, failure switches, ids,
// the call log and the resource objects that the device and the context both handle.
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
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
    std::atomic<bool> m_bPadRowPitch{false};
    std::atomic<bool> m_bLogCalls{true};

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
    std::set<std::string, std::less<>> m_Names; // interned names, never removed
};

State& GetState();

// The failure set for a call by name, S_OK when none.
HRESULT InjectedFailure(const char* call);
void Log(const tfD3D11Call& call);
// A copy of the name that lives as long as the program, one per distinct name.
const char* InternName(const char* name);

inline uint32_t IdOf(const IUnknown* object) { return object ? object->TfId() : 0; }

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

// The bytes of one subresource, zeros when made. Large ones are pages taken from the system
// as they are first written: bytes nobody wrote cost no memory and read as zeros, and Discard
// gives written pages back at a cost that follows what was written, not the size.
class ByteStore
{
public:
    // Sizes from this one on are mapped pages; smaller ones are on the heap.
    static constexpr size_t k_MappedFrom = 64u * 1024u;

    ByteStore() = default;
    ByteStore(const ByteStore& other);
    ByteStore(ByteStore&& other) noexcept;
    ByteStore& operator=(const ByteStore& other);
    ByteStore& operator=(ByteStore&& other) noexcept;
    ~ByteStore();

    // size bytes, each of the value.
    void assign(size_t size, uint8_t value);
    uint8_t* data() { return m_pBytes; }
    const uint8_t* data() const { return m_pBytes; }
    size_t size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    // Every byte back to zero; mapped pages go back to the system.
    void Discard();
    // Whether the bytes are mapped pages.
    bool IsMapped() const { return m_bMapped; }

private:
    void Release();

    uint8_t* m_pBytes = nullptr;
    size_t m_uSize = 0;
    bool m_bMapped = false;
};

// One subresource: its bytes and layout.
struct Subresource
{
    UINT m_uWidth = 0;
    UINT m_uHeight = 0;
    UINT m_uRowPitch = 0;
    UINT m_uRowCount = 0; // rows of one slice
    UINT m_uDepth = 1;    // slices (volume levels); their bytes follow each other
    ByteStore m_vBytes;
    bool m_bMapped = false;
};

// What buffers and textures share: usage rules and subresources.
struct ResourceData
{
    ResourceData() = default;
    ResourceData(const ResourceData&) = delete;
    ResourceData& operator=(const ResourceData&) = delete;
    ~ResourceData();                // tells the back end its mirror can go
    void* m_pBackendData = nullptr; // the back end's mirror of the resource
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
    std::vector<Subresource> m_vSubresources; // index = mip + slice * mip levels (volumes: mip)
};

// Access to the data behind an ID3D11Resource made here; null for anything else.
ResourceData* DataOf(ID3D11Resource* resource);

// A 2D texture in the given description (already checked), with zeroed bytes.
ID3D11Texture2D* NewTexture2D(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc);
// Full mip count of a size (1x1 included; volumes count their depth too).
UINT FullMipCount(UINT width, UINT height, UINT depth = 1);

// A view's resource and the subresources it addresses.
struct ViewData
{
    ID3D11Resource* m_pResource = nullptr; // with a reference
    D3D11_VIEW_DESC m_Desc{};
};
ViewData* ViewDataOf(ID3D11View* view);

// Shader objects: the stage and the compiled bytes as given.
enum ShaderStage : uint32_t
{
    SHADER_VERTEX = 0,
    SHADER_PIXEL = 1,
    SHADER_GEOMETRY = 2,
};
struct ShaderData
{
    ShaderStage m_eStage = SHADER_VERTEX;
    std::vector<uint8_t> m_vCode;
};
ShaderData* ShaderDataOf(ID3D11DeviceChild* shader);

// An input layout's elements (semantic names kept in m_vNames).
struct LayoutData
{
    std::vector<D3D11_INPUT_ELEMENT_DESC> m_vElements;
    std::vector<std::string> m_vNames;
};
LayoutData* LayoutDataOf(ID3D11InputLayout* layout);

// Description behind a state object made here (null for anything else).
const D3D11_RASTERIZER_DESC* RasterizerDescOf(ID3D11RasterizerState* state);
const D3D11_BLEND_DESC* BlendDescOf(ID3D11BlendState* state);
const D3D11_DEPTH_STENCIL_DESC* DepthStencilDescOf(ID3D11DepthStencilState* state);
const D3D11_SAMPLER_DESC* SamplerDescOf(ID3D11SamplerState* state);

// What one shader stage sees.
struct StageState
{
    ID3D11ShaderResourceView* const* m_ppViews = nullptr; // D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT
    ID3D11SamplerState* const* m_ppSamplers = nullptr;    // D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT
    ID3D11Buffer* const* m_ppConstantBuffers = nullptr;   // D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT
};

// The context's bound state, handed to the back end at each draw.
struct PipelineState
{
    const D3D11_VIEWPORT* m_pViewports = nullptr;
    UINT m_uViewports = 0;
    const D3D11_RECT* m_pScissors = nullptr;
    UINT m_uScissors = 0;
    ID3D11RenderTargetView* const* m_ppTargets = nullptr; // D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT
    ID3D11DepthStencilView* m_pDepth = nullptr;
    ID3D11Buffer* const* m_ppVertexBuffers = nullptr; // D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT
    const UINT* m_pStrides = nullptr;
    const UINT* m_pOffsets = nullptr;
    ID3D11Buffer* m_pIndexBuffer = nullptr;
    DXGI_FORMAT m_eIndexFormat = DXGI_FORMAT_UNKNOWN;
    UINT m_uIndexOffset = 0;
    ID3D11InputLayout* m_pLayout = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY m_eTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ID3D11RasterizerState* m_pRasterizer = nullptr;
    ID3D11BlendState* m_pBlend = nullptr;
    const float* m_pBlendFactor = nullptr;
    UINT m_uSampleMask = 0xFFFFFFFFu;
    ID3D11DepthStencilState* m_pDepthState = nullptr;
    UINT m_uStencilRef = 0;
    ID3D11VertexShader* m_pVertexShader = nullptr;
    ID3D11PixelShader* m_pPixelShader = nullptr;
    ID3D11GeometryShader* m_pGeometryShader = nullptr;
    StageState m_aStages[3]; // by ShaderStage
};

// The back end behind the context. With none set the context keeps every byte on the CPU (the
// reference the context's own tests read); a drawing back end mirrors resources, draws, and
// keeps both copies in step through the hooks below; the null one keeps no texels at all.
class Backend
{
public:
    virtual ~Backend() = default;
    // Each draw with the bound state.
    virtual void OnDraw(const tfD3D11Call& draw) {}
    virtual void Draw(const tfD3D11Call& draw, const PipelineState& state) { OnDraw(draw); }
    // True when the back end cleared the target itself (the CPU bytes are then stale until read).
    virtual bool ClearTarget(ResourceData& data, const D3D11_VIEW_DESC& view, const float colour[4]) { return false; }
    virtual bool ClearDepth(ResourceData& data, const D3D11_VIEW_DESC& view, UINT flags, float depth, uint8_t stencil)
    {
        return false;
    }
    // True when the back end copied the whole of src into dst itself, or resolved the one
    // subresource of src into the one of dst (the CPU bytes of dst are then stale until read);
    // false leaves the copy to the CPU bytes.
    virtual bool CopyOnGpu(ResourceData& dst, ResourceData& src) { return false; }
    virtual bool ResolveOnGpu(ResourceData& dst, ResourceData& src) { return false; }
    // Before the CPU reads or partly rewrites the bytes; after it wrote them.
    virtual void BeforeCpuAccess(ResourceData& data) {}
    virtual void AfterCpuWrite(ResourceData& data) {}
    virtual void ResourceGone(ResourceData& data) {}
    // False for a back end that keeps no texels: the context then neither fills nor copies
    // texture bytes (clears, copies, updates, initial data), and what the CPU reads of a texture
    // is zeros.
    virtual bool KeepsTexels() const { return true; }
    // The renderer and the driver a drawing back end draws with; empty for one that draws nothing.
    virtual std::string DrawingAdapter() const { return {}; }
};
void SetBackend(Backend* backend);
Backend* GetBackend();
// The back end that draws nothing and keeps no texels: its calls are logged, its clears and
// copies cost the same at any size, and a texture read on the CPU gives zeros.
Backend* GetNullBackend();
// Whether the back end in use keeps no bytes for this resource (a texture under the null one).
bool DropsTexels(const ResourceData& data);
// The call-log record of a read that answered zeros for want of texels: "ZeroReadBack", the
// resource's id as its object.
void LogZeroReadBack(uint32_t resource);

ID3D11DeviceContext* NewContext(ID3D11Device* device);
ID3D11Device* NewDevice(D3D_FEATURE_LEVEL level);
// The device forgets its immediate context (called as the context goes).
void ForgetContext(ID3D11Device* device);
} // namespace tfD3D11
