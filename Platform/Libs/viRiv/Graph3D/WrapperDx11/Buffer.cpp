/*
 * Wraps one ID3D11Buffer whose usage, bind and CPU access flags come from a table indexed by kind.
 * Create is the one place that makes the Direct3D object, and Map, Unmap and CopyFrom go through
 * the current device context. Since static and dynamic kinds cannot be read by the CPU, ReadBack
 * copies into a temporary staging Buffer and maps that. SerializeContents builds on both: saving
 * reads the bytes back, loading passes the stored bytes to Create.
 */
#include "Buffer.h"

#include <cstring>
#include <vector>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "oxBuffer.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "tfD3D11.h"

namespace WrapperDx11
{
namespace
{
struct KindDesc
{
    D3D11_USAGE m_eUsage;
    UINT m_uBind;
    UINT m_uCpu;
};
// Indexed by BufferKind, so the rows must stay in the order of that enum. Direct3D 11 wants no
// bind flags on staging buffers, no CPU access on default ones and no CPU reads on dynamic ones.
const KindDesc k_Kinds[BufferKind_COUNT] = {
    {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE},
    {D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0},
    {D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE},
    {D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0},
    {D3D11_USAGE_DYNAMIC, D3D11_BIND_INDEX_BUFFER, D3D11_CPU_ACCESS_WRITE},
};
} // namespace

Buffer::~Buffer() { Release(); }

void Buffer::Release()
{
    if (m_pBuffer)
    {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
}

bool Buffer::Create(const void* data, u32 elementSize, u32 count, u32 kind)
{
    // The old buffer goes first, so any failure below leaves the object without one.
    Release();
    // The product is taken in 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32 bits
    // and pass. Testing the kind here also guards the table lookups below.
    if (kind >= BufferKind_COUNT || elementSize == 0 || (u64)elementSize * count > 0xFFFFFFFFu)
    {
        OX_ERROR("GRAPH3D", "Buffer::Create: refused kind %u with %u elements of %u bytes", kind, count, elementSize);
        return false;
    }
    // Set before the device is asked, so GetByteSize can be non-zero while there is no buffer.
    // ReadBack tests the pointer for that reason.
    m_uElementSize = elementSize;
    m_uCount = count;
    m_uKind = kind;

    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = elementSize * count;
    desc.Usage = k_Kinds[kind].m_eUsage;
    desc.BindFlags = k_Kinds[kind].m_uBind;
    desc.CPUAccessFlags = k_Kinds[kind].m_uCpu;
    desc.MiscFlags = 0;
    desc.StructureByteStride = 0;

    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    if (!device)
    {
        OX_ERROR("GRAPH3D", "Buffer::Create: no device");
        return false;
    }
    HRESULT hr;
    if (data)
    {
        D3D11_SUBRESOURCE_DATA init{};
        init.pSysMem = data;
        hr = device->CreateBuffer(&desc, &init, &m_pBuffer);
        MG_CHECK_HR(hr, "g_pEngine->GetDX11Device()->CreateBuffer(&Desc, &InitData, &m_pBuffer) "
                        "(\"Failed to create index buffer with data\")");
    }
    else
    {
        hr = device->CreateBuffer(&desc, nullptr, &m_pBuffer);
        MG_CHECK_HR(hr, "g_pEngine->GetDX11Device()->CreateBuffer(&Desc, NULL, &m_pBuffer) "
                        "(\"Failed to create index buffer\")");
    }
    if (FAILED(hr))
        m_pBuffer = nullptr;
    return m_pBuffer != nullptr;
}

// The map type must suit the kind: reading works only on staging buffers, discarding writes only
// on dynamic ones. Pair each non-null result with one Unmap.
void* Buffer::Map(u32 mapType)
{
    DeviceContext* context = mgDevCtx();
    if (!m_pBuffer || !context)
        return nullptr;
    return context->MapBuffer(m_pBuffer, mapType, 0);
}

void Buffer::Unmap()
{
    DeviceContext* context = mgDevCtx();
    if (m_pBuffer && context)
        context->UnmapBuffer(m_pBuffer, 0);
}

void Buffer::CopyFrom(Buffer& source, u32 sourceOffset, u32 size, u32 destinationOffset)
{
    DeviceContext* context = mgDevCtx();
    if (!context || !m_pBuffer || !source.m_pBuffer)
        return;
    // A whole-resource copy needs source and destination of equal size, as ReadBack arranges.
    if (sourceOffset == 0 && size == 0 && destinationOffset == 0)
    {
        context->CopyResource(m_pBuffer, source.m_pBuffer);
        return;
    }
    // The right edge is exclusive: offset 16 and size 32 give 16 to 48. Buffers are
    // one-dimensional, but the other two axes must still span 0 to 1, as an empty box copies
    // nothing.
    D3D11_BOX box{};
    box.left = sourceOffset;
    box.right = sourceOffset + size;
    box.top = 0;
    box.bottom = 1;
    box.front = 0;
    box.back = 1;
    context->CopySubresourceRegion(m_pBuffer, 0, destinationOffset, 0, 0, source.m_pBuffer, 0, &box);
}

bool Buffer::ReadBack(void* out)
{
    const u32 bytes = GetByteSize();
    // An empty buffer counts as read, and out is not touched.
    if (bytes == 0)
        return true;
    if (!m_pBuffer)
        return false;
    // Has the same element size and count, so the whole-resource copy matches. Its destructor
    // releases it on every return path.
    Buffer staging;
    if (!staging.Create(nullptr, m_uElementSize, m_uCount, BufferKind_STAGING))
        return false;
    staging.CopyFrom(*this, 0, 0, 0);
    const void* data = staging.Map(D3D11_MAP_READ);
    if (!data)
    {
        OX_ERROR("GRAPH3D", "Buffer: the staging copy cannot be read");
        return false;
    }
    std::memcpy(out, data, bytes);
    staging.Unmap();
    return true;
}

// Saving ignores the three numbers and writes only the bytes, so the caller has to keep element
// size, count and kind itself and supply them when loading.
bool Buffer::SerializeContents(oxStreamIO& stream, u32 elementSize, u32 count, u32 kind)
{
    oxBuffer block;
    if (!stream.IsLoading())
    {
        std::vector<u8> bytes(GetByteSize());
        if (!ReadBack(bytes.data()))
            return false;
        block.Copy(bytes.data(), (u32)bytes.size());
        return block.Serialize(stream);
    }
    Release();
    if (!block.Serialize(stream))
        return false;
    // Create reads element size × count bytes from the block, so a shorter block would be read
    // past its end. 10 elements of 12 bytes need exactly 120.
    if (kind >= BufferKind_COUNT || elementSize == 0 || (u64)elementSize * count != block.GetSize())
    {
        OX_ERROR("GRAPH3D", "Buffer: stored block of %u bytes does not hold %u elements of %u bytes (kind %u)",
                 block.GetSize(), count, elementSize, kind);
        return false;
    }
    return Create(block.GetData(), elementSize, count, kind);
}
} // namespace WrapperDx11
