/*
 * Gathers many small primitives into one dynamic vertex buffer, with an optional index buffer, and
 * draws them with a single call. AddVertices maps the buffers on demand, appends at the current
 * counts and calls Flush when a primitive would not fit. Flush unmaps, draws what was gathered and
 * resets the counts, so the last batch is drawn only if the caller ends with Flush. The mapped
 * pointers double as the "is mapped" state, and the two counts are both the write position and the
 * draw size.
 */
#include "mgVertexCache.h"

#include <cstring>

#include "DeviceContext.h"
#include "oxLog.h"
#include "mgSharedCreate.h"
#include "tfD3D11.h"

namespace
{
const char* const k_VertexCacheHeader = "Graph3D/Tools/mgVertexCache";
const char* const k_BufferName = "vtx/VertexCache";
} // namespace

// A non-null result only says that the object exists, since the answer of Init is not passed on.
// Without buffers AddVertices returns 0.
boost::shared_ptr<mgVertexCache> mgVertexCache::s_Create(u32 vertexCapacity, u32 indexCapacity, u32 stride,
                                                         u32 topology)
{
    boost::shared_ptr<mgVertexCache> cache = mgCreateShared<mgVertexCache>(k_VertexCacheHeader);
    if (cache)
        cache->Init(vertexCapacity, indexCapacity, stride, topology);
    return cache;
}

boost::shared_ptr<mgVertexCache> mgVertexCache::s_CreateForDeclaration(
    u32 vertexCapacity, u32 indexCapacity, const WrapperDx11::VertexDeclarationPtr& declaration, u32 topology)
{
    boost::shared_ptr<mgVertexCache> cache = mgCreateShared<mgVertexCache>(k_VertexCacheHeader);
    if (cache)
    {
        // Kept only for GetDeclaration; nothing in the cache binds it. A null declaration gives a
        // stride of 0.
        cache->m_pDeclaration = declaration;
        cache->Init(vertexCapacity, indexCapacity, declaration ? declaration->GetStride(0) : 0, topology);
    }
    return cache;
}

mgVertexCache::mgVertexCache() = default;

mgVertexCache::~mgVertexCache() { UnmapBuffers(); }

bool mgVertexCache::Init(u32 vertexCapacity, u32 indexCapacity, u32 stride, u32 topology)
{
    // The mapping must end while the old buffers still exist, because UnmapBuffers unlocks through
    // them.
    UnmapBuffers();
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    m_uVertexCapacity = vertexCapacity;
    m_uIndexCapacity = indexCapacity;
    m_uStride = stride;
    m_ePrimType = topology;
    m_uVertexCount = 0;
    m_uIndexCount = 0;
    // The limit holds only for indexed caches: 65536 vertices use indices 0 to 65535, one more has
    // no 16-bit index. The zeroed capacities make later non-empty adds fail the size check.
    if (indexCapacity != 0 && vertexCapacity > k_MaxIndexedVertices)
    {
        // Rebased 16-bit indices would wrap past the first 65536 vertices.
        OX_ERROR("GRAPH3D", "mgVertexCache::Init: %u vertices cannot be indexed with 16-bit indices", vertexCapacity);
        m_uVertexCapacity = 0;
        m_uIndexCapacity = 0;
        return false;
    }
    m_pVertexBuffer = WrapperDx11::VertexBuffer::s_Create(vertexCapacity, stride, k_BufferName, nullptr, true, false);
    bool made = m_pVertexBuffer && m_pVertexBuffer->GetBuffer();
    if (indexCapacity != 0)
    {
        m_pIndexBuffer = WrapperDx11::IndexBuffer::s_Create(indexCapacity, nullptr, true, false, false);
        made = made && m_pIndexBuffer && m_pIndexBuffer->GetBuffer();
    }
    return made;
}

// Can be called repeatedly, as a buffer that is already mapped keeps its pointer. Discard gives up
// the old contents, so a fresh mapping is only right with both counts at 0; Init and Flush reset
// them whenever they unmap.
bool mgVertexCache::MapBuffers()
{
    if (!m_pVertexData && m_pVertexBuffer)
        m_pVertexData = static_cast<u8*>(m_pVertexBuffer->Lock(D3D11_MAP_WRITE_DISCARD));
    OX_ASSERT_TEXT(m_pVertexData, "CORE", "m_pVertexData", "Could not Map VB.");
    if (m_pIndexBuffer && !m_pIndexData)
    {
        m_pIndexData = static_cast<u16*>(m_pIndexBuffer->Lock(D3D11_MAP_WRITE_DISCARD));
        OX_ASSERT_TEXT(m_pIndexData, "CORE", "m_pIndexData", "Could not Map IB.");
    }
    return m_pVertexData && (!m_pIndexBuffer || m_pIndexData);
}

void mgVertexCache::UnmapBuffers()
{
    if (m_pVertexData)
    {
        m_pVertexBuffer->Unlock();
        m_pVertexData = nullptr;
    }
    if (m_pIndexData)
    {
        m_pIndexBuffer->Unlock();
        m_pIndexData = nullptr;
    }
}

// Starts an empty batch. Anything gathered but not yet flushed is dropped, not drawn.
void mgVertexCache::Begin()
{
    m_uVertexCount = 0;
    m_uIndexCount = 0;
    MapBuffers();
}

u32 mgVertexCache::AddVertices(u32 n, u32 k, const void* vertices, const u16* indices, bool connectStrip)
{
    OX_ASSERT_TEXT(connectStrip == (m_ePrimType == PRIM_TOPO_TRIANGLESTRIP), "GRAPH3D",
                   "_bAddLastIndexStrip == (m_ePrimType == PRIM_TOPO_TRIANGLESTRIP)",
                   "connecting strip and with a primitive type != PRIM_TOPO_TRIANGLESTRIP");
    // Room for the two joining indices is reserved even when the batch is empty and no join will
    // be written.
    const bool joining = connectStrip && m_pIndexBuffer != nullptr;
    const u32 extra = joining ? 2 : 0;
    // The sums are taken in 64 bits so that a huge n or k cannot wrap around and seem to fit.
    if ((u64)m_uVertexCount + n > m_uVertexCapacity ||
        (m_pIndexBuffer && (u64)m_uIndexCount + k + extra > m_uIndexCapacity))
        Flush();
    // Tested after the flush and without the joining indices, as an empty batch needs none. With
    // an index capacity of 6, a strip of 6 first asks for 8, flushes, and then fits exactly.
    if (n > m_uVertexCapacity || (m_pIndexBuffer && k > m_uIndexCapacity))
    {
        OX_ERROR("GRAPH3D", "mgVertexCache::AddVertices: %u vertices / %u indices exceed the cache", n, k);
        return 0;
    }
    if (!MapBuffers())
        return 0; // nothing may be written through a missing mapping
    if (n != 0 && vertices)
        std::memcpy(m_pVertexData + (size_t)m_uVertexCount * m_uStride, vertices, (size_t)n * m_uStride);
    if (m_pIndexBuffer)
    {
        // Callers number vertices from 0 in each call; the base moves them behind those already in
        // the batch.
        const u16 base = (u16)m_uVertexCount;
        // Strip 0 1 2 3 followed by another 0 1 2 3 at base 4 becomes 0 1 2 3 3 4 4 5 6 7. Each
        // triangle across the seam repeats an index and so covers no pixels.
        if (joining && m_uIndexCount != 0 && k != 0)
        {
            // Two degenerate triangles join this strip to the previous one.
            m_pIndexData[m_uIndexCount] = m_pIndexData[m_uIndexCount - 1];
            m_pIndexData[m_uIndexCount + 1] = (u16)(indices[0] + base);
            m_uIndexCount += 2;
        }
        for (u32 i = 0; i < k && indices; ++i)
            m_pIndexData[m_uIndexCount++] = (u16)(indices[i] + base);
    }
    m_uVertexCount += n;
    return n;
}

void mgVertexCache::Flush()
{
    // Direct3D 11 does not allow drawing from a buffer that is still mapped.
    UnmapBuffers();
    DeviceContext* context = mgDevCtx();
    if (m_uVertexCount != 0 && context)
    {
        // Listeners run before the buffers and topology are bound, and the counts still hold the
        // batch during both calls.
        m_DrawSignal(true);
        if (m_pIndexBuffer)
            m_pIndexBuffer->Set();
        m_pVertexBuffer->SetStream(0, 0);
        context->SetPrimitiveTopology(m_ePrimType);
        if (m_pIndexBuffer)
            context->DrawIndexed(m_uIndexCount, 0, 0);
        else
            context->Draw(m_uVertexCount, 0);
        m_DrawSignal(false);
    }
    // Reset even when there was no context to draw with, so that batch is lost and the next starts
    // at 0.
    m_uVertexCount = 0;
    m_uIndexCount = 0;
}
