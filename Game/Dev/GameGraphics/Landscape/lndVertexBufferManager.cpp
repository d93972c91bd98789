/*
 * Splits each patch's vertices into two streams, so that patches with equal vertex counts share
 * one planar layout and own just their heights. Upload drives the work: it asks the pool for a
 * grid buffer, makes a height buffer, then locks, fills and unlocks them. Strides come from the
 * declaration built in the constructor, so buffer creation, byte counting and the check on loaded
 * buffers agree on one layout. Serialize stores the pool and both byte counters; height buffers
 * are counted here but not kept.
 */
#include "lndVertexBufferManager.h"

#include "lndSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

using WrapperDx11::VertexBuffer;
using WrapperDx11::VertexBufferPtr;

namespace
{
const u32 k_VertexManagerVersion = 1;
const char* const k_GridBufferName = "vtx/LandscapeGrid";
const char* const k_HeightBufferName = "vtx/LandscapeHeight";
// Write-discard.
const u32 k_LandscapeMapWrite = 4;

// A buffer the engine made with its device resource.
VertexBufferPtr LandscapeMakeBuffer(u32 count, u32 stride, const char* name)
{
    VertexBufferPtr buffer = VertexBuffer::s_Create(count, stride, name, nullptr, true, false);
    // The object can exist without its device resource, so both are tested and callers need only a
    // null check.
    if (!buffer || !buffer->GetBuffer())
    {
        OX_ERROR("LANDSCAPE", "lndVertexBufferManager: the engine made no %s buffer of %u vertices", name, count);
        return VertexBufferPtr();
    }
    return buffer;
}
} // namespace

lndVertexBufferManager::lndVertexBufferManager() : m_pDeclaration(OX_NEW(2) WrapperDx11::VertexDeclaration())
{
    // The float pairs fix the strides: two on stream 0 give 16 bytes, one on stream 1 gives 8.
    // Upload's write loop relies on this, so change the two together.
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 1);
    m_pDeclaration->AddStreamElement(1, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 2);
}

lndVertexBufferManager::~lndVertexBufferManager() = default;

VertexBufferPtr lndVertexBufferManager::CreateHeightBuffer(u32 vertexCount)
{
    VertexBufferPtr buffer = LandscapeMakeBuffer(vertexCount, GetHeightStride(), k_HeightBufferName);
    // Nothing is subtracted when a patch drops its buffer; the counter falls only through Clear or
    // a read.
    if (buffer)
        m_uHeightBytes += vertexCount * GetHeightStride();
    return buffer;
}

VertexBufferPtr lndVertexBufferManager::GetGridBuffer(u32 vertexCount, bool& created)
{
    created = false;
    // The vertex count is the whole key: a second patch of equal count gets the first one's
    // layout, so equal counts must mean equal u, v, u', v'.
    for (const VertexBufferPtr& buffer : m_vGridBuffers)
        if (buffer->GetCount() == vertexCount)
            return buffer;
    VertexBufferPtr buffer = LandscapeMakeBuffer(vertexCount, GetGridStride(), k_GridBufferName);
    if (!buffer)
        return buffer;
    m_uGridBytes += vertexCount * GetGridStride();
    m_vGridBuffers.push_back(buffer);
    created = true;
    return buffer;
}

bool lndVertexBufferManager::Upload(const oxVector<f32>& vertices, VertexBufferPtr& grid, VertexBufferPtr& height)
{
    if (vertices.empty() || vertices.size() % E_FLOATS_PER_VERTEX != 0 ||
        vertices.size() / E_FLOATS_PER_VERTEX > 0xFFFFFFFFu)
    {
        OX_ERROR("LANDSCAPE", "lndVertexBufferManager::Upload: %u floats are no whole number of patch vertices",
                 (u32)vertices.size());
        return false;
    }
    // For example, 54 floats make 9 vertices: 18 floats of heights and, for a new grid buffer, 36
    // of layout.
    const u32 count = (u32)(vertices.size() / E_FLOATS_PER_VERTEX);
    bool created = false;
    grid = GetGridBuffer(count, created);
    height = CreateHeightBuffer(count);
    if (!grid || !height)
        return false;
    f32* heights = static_cast<f32*>(height->Lock(k_LandscapeMapWrite));
    // A pooled buffer already holds its layout and other patches draw from it, so it is neither
    // locked nor discarded.
    f32* layout = created ? static_cast<f32*>(grid->Lock(k_LandscapeMapWrite)) : nullptr;
    const bool locked = heights && (!created || layout);
    if (locked)
        for (u32 i = 0; i < count; ++i)
        {
            const f32* v = vertices.data() + (size_t)i * E_FLOATS_PER_VERTEX;
            heights[2 * i] = v[2];
            heights[2 * i + 1] = v[5];
            if (layout)
            {
                layout[4 * i] = v[0];
                layout[4 * i + 1] = v[1];
                layout[4 * i + 2] = v[3];
                layout[4 * i + 3] = v[4];
            }
        }
    // Each buffer is unlocked on its own test, because one lock can succeed while the other fails.
    if (heights)
        height->Unlock();
    if (layout)
        grid->Unlock();
    if (!locked)
        OX_ERROR("LANDSCAPE", "lndVertexBufferManager::Upload: the buffers of %u vertices cannot be locked", count);
    return locked;
}

void lndVertexBufferManager::Clear()
{
    m_vGridBuffers.clear();
    m_uHeightBytes = 0;
    m_uGridBytes = 0;
}

bool lndVertexBufferManager::ReadGridBuffers(oxStreamIO& stream, u32 count)
{
    // Buffers are appended as they read: the stored count reserves nothing.
    for (u32 i = 0; i < count; ++i)
    {
        VertexBufferPtr buffer = VertexBuffer::s_Create();
        if (!buffer || !buffer->Serialize(stream))
        {
            OX_ERROR("LANDSCAPE", "lndVertexBufferManager::Serialize: grid buffer %u of %u does not read", i, count);
            return false;
        }
        // A record can read well and still hold another vertex layout, which stream 0 could not
        // use.
        if (buffer->GetStride() != GetGridStride())
        {
            OX_ERROR("LANDSCAPE", "lndVertexBufferManager::Serialize: grid buffer %u has a stride of %u, not %u", i,
                     buffer->GetStride(), GetGridStride());
            return false;
        }
        m_vGridBuffers.push_back(buffer);
    }
    return true;
}

bool lndVertexBufferManager::Serialize(oxStreamIO& stream)
{
    lndSection section(stream, k_VertexManagerVersion);
    u32 count = GetGridBufferCount();
    if (!section.SerializeCount(count, "lndVertexBufferManager::Serialize"))
        return false;
    bool ok = true;
    if (stream.IsLoading())
        ok = ReadGridBuffers(stream, count);
    else
        for (const VertexBufferPtr& buffer : m_vGridBuffers)
            ok = ok && buffer->Serialize(stream);
    // Locals keep the members untouched until the whole record has proved good.
    u32 heightBytes = m_uHeightBytes, gridBytes = m_uGridBytes;
    if (ok && (stream.SerializeU32(heightBytes) != 1 || stream.SerializeU32(gridBytes) != 1))
    {
        OX_ERROR("LANDSCAPE", "lndVertexBufferManager::Serialize: the record ends before its byte counters");
        ok = false;
    }
    if (stream.IsLoading())
    {
        if (ok && !section.EndsHere())
            ok = false;
        // This also drops grid buffers that were pooled before the read began.
        if (!ok)
            Clear();
        // The stored counters replace the current ones, while the buffers read were appended.
        m_uHeightBytes = ok ? heightBytes : 0;
        m_uGridBytes = ok ? gridBytes : 0;
    }
    return ok;
}
