/*
 * Fills, pools and stores the terrain's index buffers. GetIndexBuffer searches the pool and, on a
 * miss, checks the request, runs one of the two builders into a temporary array and hands that to
 * the engine. Serialize writes the pool or refills it through ReadBuffers. The record carries no
 * pattern flag, so the builders' vertex order is part of the file format too.
 */
#include "lndIndexBufferManager.h"

#include "lndSection.h"
#include "oxLog.h"
#include "oxStreamIO.h"

using WrapperDx11::IndexBuffer;
using WrapperDx11::IndexBufferPtr;

namespace
{
const u32 k_IndexManagerVersion = 1;

// Appends one triangle of vertices (x, y) of a grid with rowLength vertices a row.
void LandscapeTriangle(oxVector<u16>& out, u32 rowLength, u32 ax, u32 ay, u32 bx, u32 by, u32 cx, u32 cy)
{
    out.push_back((u16)(ax + ay * rowLength));
    out.push_back((u16)(bx + by * rowLength));
    out.push_back((u16)(cx + cy * rowLength));
}
} // namespace

lndIndexBufferManager::lndIndexBufferManager() = default;

lndIndexBufferManager::~lndIndexBufferManager() = default;

// Lays eight triangles round the middle vertex of each 2 x 2 block. A 2 x 2 grid has rows of 3
// vertices, so its list starts 0, 1, 4 and holds 24 indices. An odd side would leave its last
// quads without triangles, which is why GetIndexBuffer refuses one.
void lndIndexBufferManager::BuildAlternating(u32 quadsX, u32 quadsY, oxVector<u16>& out)
{
    out.clear();
    out.reserve((size_t)6 * quadsX * quadsY);
    const u32 row = quadsX + 1;
    for (u32 i = 0; i + 1 < quadsY; i += 2)
        for (u32 j = 0; j + 1 < quadsX; j += 2)
        {
            const u32 mx = j + 1, my = i + 1;
            // Must stay first, with (j + 1, i) second: at the origin that is index 1, by which
            // ReadBuffers knows this pattern.
            LandscapeTriangle(out, row, j, i, j + 1, i, mx, my);
            LandscapeTriangle(out, row, j, i, mx, my, j, i + 1);
            LandscapeTriangle(out, row, j + 1, i, j + 2, i, mx, my);
            LandscapeTriangle(out, row, mx, my, j + 2, i, j + 2, i + 1);
            LandscapeTriangle(out, row, j, i + 1, mx, my, j, i + 2);
            LandscapeTriangle(out, row, j, i + 2, mx, my, j + 1, i + 2);
            LandscapeTriangle(out, row, mx, my, j + 2, i + 1, j + 2, i + 2);
            LandscapeTriangle(out, row, mx, my, j + 2, i + 2, j + 1, i + 2);
        }
}

void lndIndexBufferManager::BuildCentreVertex(u32 quadsX, u32 quadsY, oxVector<u16>& out)
{
    out.clear();
    out.reserve((size_t)12 * quadsX * quadsY);
    const u32 row = quadsX + 1;
    const u32 centres = row * (quadsY + 1);
    for (u32 r = 0; r < quadsY; ++r)
        for (u32 c = 0; c < quadsX; ++c)
        {
            // Corners a, b, d, e and the centre z, numbered after the whole grid. One quad has
            // corners 0 to 3 and centre 4: 0 4 2, 0 1 4, 1 3 4, 4 3 2. The list's second index is
            // thus a centre, never 1.
            const u16 a = (u16)(c + r * row), b = (u16)(a + 1), d = (u16)(a + row), e = (u16)(d + 1);
            const u16 z = (u16)(centres + r * quadsX + c);
            for (u16 index : {a, z, d, a, b, z, b, e, z, z, e, d})
                out.push_back(index);
        }
}

IndexBufferPtr lndIndexBufferManager::GetIndexBuffer(bool alternate, u32 indexCount, u32 quadsX, u32 quadsY)
{
    for (const Entry& entry : m_vEntries)
        if (entry.m_bAlternate == alternate && entry.m_pBuffer->GetCount() == indexCount)
            return entry.m_pBuffer;
    const u64 quads = (u64)quadsX * quadsY;
    // With 0x10000 vertices the highest index is 65535, the last a u16 holds. Centre-vertex 180 x
    // 180 needs 32761 + 32400 = 65161 and fits; 181 x 181 needs 65885 and does not.
    const u64 vertices = (u64)(quadsX + 1) * (quadsY + 1) + (alternate ? 0 : quads);
    const bool fits = quads > 0 && indexCount == (alternate ? 6 : 12) * quads && vertices <= 0x10000u &&
                      (!alternate || (quadsX % 2 == 0 && quadsY % 2 == 0));
    if (!fits)
    {
        OX_ERROR("LANDSCAPE",
                 "lndIndexBufferManager::GetIndexBuffer: %u indices do not make the %s pattern of %u x %u quads with "
                 "16-bit indices",
                 indexCount, alternate ? "alternating" : "centre-vertex", quadsX, quadsY);
        return IndexBufferPtr();
    }
    oxVector<u16> indices;
    if (alternate)
        BuildAlternating(quadsX, quadsY, indices);
    else
        BuildCentreVertex(quadsX, quadsY, indices);
    IndexBufferPtr buffer = IndexBuffer::s_Create(indexCount, indices.data(), false, false, false);
    // A failed buffer is not pooled, so the next request tries again.
    if (!buffer || !buffer->GetBuffer())
    {
        OX_ERROR("LANDSCAPE", "lndIndexBufferManager::GetIndexBuffer: the engine made no buffer of %u indices",
                 indexCount);
        return IndexBufferPtr();
    }
    m_vEntries.push_back(Entry{alternate, buffer});
    return buffer;
}

void lndIndexBufferManager::Clear() { m_vEntries.clear(); }

bool lndIndexBufferManager::ReadBuffers(oxStreamIO& stream, u32 count)
{
    // Buffers are appended as they read: the stored count reserves nothing.
    for (u32 i = 0; i < count; ++i)
    {
        IndexBufferPtr buffer = IndexBuffer::s_Create();
        if (!buffer || !buffer->Serialize(stream))
        {
            OX_ERROR("LANDSCAPE", "lndIndexBufferManager::Serialize: index buffer %u of %u does not read", i, count);
            return false;
        }
        oxVector<u16> indices;
        // Checked before the read back: the target array holds u16, which 32-bit indices would
        // overrun, and the pattern test below needs indices[1] to exist.
        if (buffer->Is32Bit() || buffer->GetCount() < 6 || buffer->GetCount() % 3 != 0)
        {
            OX_ERROR("LANDSCAPE",
                     "lndIndexBufferManager::Serialize: index buffer %u holds %u indices of %u bytes, no 16-bit "
                     "triangle list",
                     i, buffer->GetCount(), buffer->GetElementSize());
            return false;
        }
        indices.resize(buffer->GetCount());
        if (!buffer->ReadBack(indices.data()))
        {
            OX_ERROR("LANDSCAPE", "lndIndexBufferManager::Serialize: index buffer %u cannot be read back", i);
            return false;
        }
        m_vEntries.push_back(Entry{indices[1] == 1, buffer});
    }
    return true;
}

bool lndIndexBufferManager::Serialize(oxStreamIO& stream)
{
    lndSection section(stream, k_IndexManagerVersion);
    u32 count = GetBufferCount();
    if (!section.SerializeCount(count, "lndIndexBufferManager::Serialize"))
        return false;
    if (!stream.IsLoading())
    {
        for (const Entry& entry : m_vEntries)
            if (!entry.m_pBuffer->Serialize(stream))
                return false;
        return true;
    }
    // Clear also drops entries pooled before the load, since the ones read were appended behind
    // them.
    const bool ok = ReadBuffers(stream, count) && section.EndsHere();
    if (!ok)
        Clear();
    return ok;
}
