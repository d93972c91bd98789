#pragma once
// The terrain's index lists: 16-bit triangle lists in two patterns, pooled by pattern and index
// count so that every patch of one size and triangulation shares one buffer. The alternating
// pattern puts the four diagonals of each 2 x 2 block through its centre; the centre-vertex
// pattern cuts each quad into four triangles around a vertex of its own.
#include "IndexBuffer.h"
#include "oxVector.h"

class oxStreamIO;

class lndIndexBufferManager
{
public:
    lndIndexBufferManager();
    ~lndIndexBufferManager();
    lndIndexBufferManager(const lndIndexBufferManager&) = delete;
    lndIndexBufferManager& operator=(const lndIndexBufferManager&) = delete;

    // The pooled buffer of that pattern and index count, or a new one filled with the pattern
    // and appended. Two patterns can have one count (alternating 128 x 64, centre-vertex
    // 64 x 64), so both make the key. Null (with an Error) when the count is not the
    // pattern's for quadsX x quadsY, an alternating side is odd, the vertices pass 16 bits or
    // the engine makes no buffer.
    WrapperDx11::IndexBufferPtr GetIndexBuffer(bool alternate, u32 indexCount, u32 quadsX, u32 quadsY);

    // The alternating pattern of quadsX x quadsY quads (both even): 6 quadsX quadsY indices.
    static void BuildAlternating(u32 quadsX, u32 quadsY, oxVector<u16>& out);
    // The centre-vertex pattern: the (quadsX + 1)(quadsY + 1) grid vertices, then one centre
    // a quad: 12 quadsX quadsY indices.
    static void BuildCentreVertex(u32 quadsX, u32 quadsY, oxVector<u16>& out);

    void Clear();
    // A section of version 1: u32 buffer count, then each index buffer's record. A read
    // appends what it reads (a buffer's pattern is told by its second index: 1 only in the
    // alternating one); a record that does not read, or is not a 16-bit list of whole
    // triangles, empties the pool again and is reported.
    bool Serialize(oxStreamIO& stream);

    u32 GetBufferCount() const { return (u32)m_vEntries.size(); }
    const WrapperDx11::IndexBufferPtr& GetBufferAt(u32 i) const { return m_vEntries[i].m_pBuffer; }
    bool IsAlternateAt(u32 i) const { return m_vEntries[i].m_bAlternate; }

private:
    struct Entry
    {
        bool m_bAlternate;
        WrapperDx11::IndexBufferPtr m_pBuffer;
    };
    bool ReadBuffers(oxStreamIO& stream, u32 count);

    oxVector<Entry> m_vEntries;
};
