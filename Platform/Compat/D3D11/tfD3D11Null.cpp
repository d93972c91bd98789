// The subresource byte store and the null back end, which draws nothing and keeps no texels.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "tfD3D11Internal.h"

namespace tfD3D11
{
// Holds the bytes of a subresource in heap blocks below k_MappedFrom and in anonymous mappings
// from that size up, and builds on them a back end that accepts texture work without doing it. The
// mapped flag travels with the pointer and size, since it alone tells Release how to give the
// memory back. NullBackend calls Discard around CPU access, so textures read as zeros, while
// buffers keep their bytes throughout.
ByteStore::ByteStore(const ByteStore& other) { *this = other; }

// Leaves the source empty, so its destructor finds a null pointer and frees nothing.
ByteStore::ByteStore(ByteStore&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr))
    , m_uSize(std::exchange(other.m_uSize, 0))
    , m_bMapped(std::exchange(other.m_bMapped, false))
{}

ByteStore& ByteStore::operator=(const ByteStore& other)
{
    if (this == &other)
        return *this;
    // A block of the right size is reused. Otherwise assign frees the old one first, so a failed
    // allocation leaves this store empty.
    if (m_uSize != other.m_uSize)
        assign(other.m_uSize, 0);
    if (m_uSize)
        std::memcpy(m_pBytes, other.m_pBytes, m_uSize);
    return *this;
}

ByteStore& ByteStore::operator=(ByteStore&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_pBytes = std::exchange(other.m_pBytes, nullptr);
        m_uSize = std::exchange(other.m_uSize, 0);
        m_bMapped = std::exchange(other.m_bMapped, false);
    }
    return *this;
}

ByteStore::~ByteStore() { Release(); }

void ByteStore::Release()
{
    if (!m_pBytes)
        return;
    // munmap needs the length, so m_uSize must stay intact until this call is done.
    if (m_bMapped)
        munmap(m_pBytes, m_uSize);
    else
        std::free(m_pBytes);
    m_pBytes = nullptr;
    m_uSize = 0;
    m_bMapped = false;
}

void ByteStore::assign(size_t size, uint8_t value)
{
    Release();
    if (size == 0)
        return;
    if (size >= k_MappedFrom)
    {
        // Fresh anonymous pages read as zeros and take memory only once written.
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        m_pBytes = static_cast<uint8_t*>(pages);
        m_bMapped = true;
    }
    else
    {
        m_pBytes = static_cast<uint8_t*>(std::calloc(size, 1));
        if (!m_pBytes)
            throw std::bad_alloc();
    }
    // Set only after the allocation succeeded, so a throw above leaves a null pointer with size 0.
    m_uSize = size;
    // Both allocators deliver zeros, so a zero fill is skipped and a large mapping stays
    // unwritten.
    if (value != 0)
        std::memset(m_pBytes, value, size);
}

// Zeroes the contents but keeps the pointer and size valid. Heap blocks, and mappings for which
// madvise fails, are cleared by hand.
void ByteStore::Discard()
{
    if (!m_pBytes)
        return;
    // Private anonymous pages given back read as zeros again.
    if (!m_bMapped || madvise(m_pBytes, m_uSize, MADV_DONTNEED) != 0)
        std::memset(m_pBytes, 0, m_uSize);
}

namespace
{
bool IsTexture(const ResourceData& data) { return data.m_eDimension != D3D11_RESOURCE_DIMENSION_BUFFER; }

class NullBackend final : public Backend
{
public:
    bool ClearTarget(ResourceData& data, const D3D11_VIEW_DESC&, const float*) override { return IsTexture(data); }
    bool ClearDepth(ResourceData& data, const D3D11_VIEW_DESC&, UINT, float, uint8_t) override
    {
        return IsTexture(data);
    }
    bool CopyOnGpu(ResourceData& dst, ResourceData&) override { return IsTexture(dst); }
    bool ResolveOnGpu(ResourceData& dst, ResourceData&) override { return IsTexture(dst); }
    // A texture read on the CPU reads zeros.
    void BeforeCpuAccess(ResourceData& data) override
    {
        if (!IsTexture(data))
            return;
        for (Subresource& sub : data.m_vSubresources)
            sub.m_vBytes.Discard();
    }
    // What the CPU wrote into a texture (through Map) is dropped.
    void AfterCpuWrite(ResourceData& data) override
    {
        if (!IsTexture(data))
            return;
        for (Subresource& sub : data.m_vSubresources)
            sub.m_vBytes.Discard();
    }
    bool KeepsTexels() const override { return false; }
};

NullBackend s_NullBackend;
} // namespace

Backend* GetNullBackend() { return &s_NullBackend; }

void LogZeroReadBack(uint32_t resource)
{
    tfD3D11Call call;
    call.m_pCall = "ZeroReadBack";
    call.m_uObject = resource;
    Log(call);
}

// False while no back end is set, and for buffers under every back end.
bool DropsTexels(const ResourceData& data)
{
    const Backend* backend = GetBackend();
    return backend && !backend->KeepsTexels() && IsTexture(data);
}
} // namespace tfD3D11
