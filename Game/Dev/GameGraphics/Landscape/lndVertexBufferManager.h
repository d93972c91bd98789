#pragma once
// The terrain's vertex streams: grid buffers (u, v, u', v': a patch's planar layout and its
// geomorph targets) pooled by vertex count and shared by every patch of that size, height
// buffers (h, h') made one per patch, the declaration of the two streams, and the bytes both
// kinds have taken.
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "oxVector.h"

class oxStreamIO;

class lndVertexBufferManager
{
public:
    // Floats of one patch vertex handed to Upload: u, v, h, u', v', h'.
    enum : u32
    {
        E_FLOATS_PER_VERTEX = 6,
    };

    // Builds the declaration: stream 0 POSITION 0 (u, v) and POSITION 1 (u', v'), stream 1
    // POSITION 2 (h, h'), all of two floats.
    lndVertexBufferManager();
    ~lndVertexBufferManager();
    lndVertexBufferManager(const lndVertexBufferManager&) = delete;
    lndVertexBufferManager& operator=(const lndVertexBufferManager&) = delete;

    // A new "vtx/LandscapeHeight" buffer of stream 1's stride; the height counter grows by its
    // bytes. Null (with an Error) when the engine cannot make it.
    WrapperDx11::VertexBufferPtr CreateHeightBuffer(u32 vertexCount);
    // The pooled grid buffer of that vertex count, or a new "vtx/LandscapeGrid" buffer of
    // stream 0's stride appended to the pool (created then true, the grid counter grown).
    WrapperDx11::VertexBufferPtr GetGridBuffer(u32 vertexCount, bool& created);
    // One patch's vertices (E_FLOATS_PER_VERTEX floats each) into the grid buffer of its
    // vertex count, written only when that buffer was just made, and a new height buffer.
    // False (with an Error) when the floats are not whole vertices or a buffer cannot be
    // made or locked.
    bool Upload(const oxVector<f32>& vertices, WrapperDx11::VertexBufferPtr& grid,
                WrapperDx11::VertexBufferPtr& height);

    // Empties the pool and zeroes both counters.
    void Clear();
    // A section of version 1: u32 grid-buffer count, each grid buffer's record, then the height
    // and the grid counters. A read appends what it reads; a record that does not read or is
    // not a grid buffer empties the pool again and is reported.
    bool Serialize(oxStreamIO& stream);

    const WrapperDx11::VertexDeclarationPtr& GetDeclaration() const { return m_pDeclaration; }
    u32 GetGridStride() const { return m_pDeclaration->GetStride(0); }
    u32 GetHeightStride() const { return m_pDeclaration->GetStride(1); }
    u32 GetGridBufferCount() const { return (u32)m_vGridBuffers.size(); }
    const WrapperDx11::VertexBufferPtr& GetGridBufferAt(u32 i) const { return m_vGridBuffers[i]; }
    u32 GetHeightBytes() const { return m_uHeightBytes; }
    u32 GetGridBytes() const { return m_uGridBytes; }

private:
    bool ReadGridBuffers(oxStreamIO& stream, u32 count);

    oxVector<WrapperDx11::VertexBufferPtr> m_vGridBuffers;
    u32 m_uHeightBytes = 0;
    u32 m_uGridBytes = 0;
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
};
